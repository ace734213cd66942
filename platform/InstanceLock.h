// Named locks shared by every process of one user: the program's own
// single-instance lock and the check for the maker's sibling programs.
#pragma once

#include <memory>
#include <string>

class InstanceLock
{
public:
    // A lock taken; destroying it releases the lock.
    class Hold
    {
    public:
        virtual ~Hold() = default;
    };

    virtual ~InstanceLock() = default;

    // Takes the lock called name, trying for up to timeoutMs (0: a single
    // try; a negative time counts as 0, so no caller can wait forever).
    // nullptr when another holder, in this process or another, has it, and
    // also when the lock cannot be taken safely: failing to open the lock
    // counts as not held by us, never as held.
    virtual std::unique_ptr<Hold> tryAcquire(const std::string& name, int timeoutMs) = 0;
};
