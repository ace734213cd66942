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

    // Why a lock was not taken.
    enum class Refusal
    {
        none,          // it was taken
        heldElsewhere, // another holder, in this process or another, has it
        unusable       // the lock could not be created or opened safely
    };

    struct Result
    {
        std::unique_ptr<Hold> hold; // set when taken
        Refusal refusal = Refusal::none;
        // unusable: what could not be used and why, for the user (the lock
        // file, or the folders tried when none could hold it).
        std::string problem;
    };

    virtual ~InstanceLock() = default;

    // Takes the lock called name, trying for up to timeoutMs (0: a single
    // try; a negative time counts as 0, so no caller can wait forever). An
    // unusable lock is reported at once, without waiting: it is never taken
    // as held by someone else.
    virtual Result acquire(const std::string& name, int timeoutMs) = 0;

    // acquire's hold alone: nullptr for either refusal.
    std::unique_ptr<Hold> tryAcquire(const std::string& name, int timeoutMs) { return acquire(name, timeoutMs).hold; }
};
