// In-process InstanceLock: a set of held names. Tests hold a name "in
// another process" with holdElsewhere and read the attempts made.
#pragma once

#include "platform/system/InstanceLock.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

class FakeInstanceLock final : public InstanceLock
{
public:
    struct Attempt
    {
        std::string name;
        int timeoutMs = 0;
        bool taken = false;
    };

    FakeInstanceLock();
    ~FakeInstanceLock() override;

    Result acquire(const std::string& name, int timeoutMs) override;

    void holdElsewhere(const std::string& name);
    void releaseElsewhere(const std::string& name);
    // The next acquire of name fails as an unusable lock file would, with
    // unusableProblem(name) as its problem.
    void failToOpen(const std::string& name);
    static std::string unusableProblem(const std::string& name);

    bool isHeldByUs(const std::string& name) const;
    std::vector<Attempt> attempts() const;

private:
    class FakeHold;
    struct State
    {
        mutable std::mutex mutex;
        std::multiset<std::string> ours, elsewhere, broken;
        std::vector<Attempt> attempts;
    };
    std::shared_ptr<State> state;
};
