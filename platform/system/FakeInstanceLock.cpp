/*
 * Imitates named locks inside one process with three multisets of names and a log of attempts, all
 * in one State under one mutex. acquire first uses up a planned failure, then refuses a name that
 * is in ours or elsewhere, and otherwise enters it in ours and returns a FakeHold that takes it
 * out again when destroyed.
 */
#include "platform/system/FakeInstanceLock.h"

class FakeInstanceLock::FakeHold final : public InstanceLock::Hold
{
public:
    FakeHold(std::shared_ptr<State> s, std::string n) : state(std::move(s)), name(std::move(n)) {}
    ~FakeHold() override
    {
        // The mutex lives in the shared State, which the state member keeps alive until this guard
        // has let go.
        std::lock_guard<std::mutex> lock(state->mutex);
        if (auto it = state->ours.find(name); it != state->ours.end())
            state->ours.erase(it);
    }

private:
    std::shared_ptr<State> state; // a hold may outlive the fake
    std::string name;
};

FakeInstanceLock::FakeInstanceLock() : state(std::make_shared<State>()) {}
FakeInstanceLock::~FakeInstanceLock() = default;

InstanceLock::Result FakeInstanceLock::acquire(const std::string& name, int timeoutMs)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    if (auto it = state->broken.find(name); it != state->broken.end())
    {
        // Only one entry goes, so two failToOpen calls make the next two acquires of the name
        // fail.
        state->broken.erase(it);
        state->attempts.push_back({name, timeoutMs, false});
        return {nullptr, Refusal::unusable, unusableProblem(name)};
    }
    // The timeout is only recorded: a name in use is refused at once, without waiting.
    const bool free = state->ours.count(name) == 0 && state->elsewhere.count(name) == 0;
    state->attempts.push_back({name, timeoutMs, free});
    if (!free)
        return {nullptr, Refusal::heldElsewhere, {}};
    state->ours.insert(name);
    return {std::make_unique<FakeHold>(state, name)};
}

std::string FakeInstanceLock::unusableProblem(const std::string& name)
{
    return "/fake/" + name + ".lock: Permission denied";
}

void FakeInstanceLock::holdElsewhere(const std::string& name)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->elsewhere.insert(name);
}

void FakeInstanceLock::releaseElsewhere(const std::string& name)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    // Erasing by iterator removes one entry, so a name held twice with holdElsewhere needs two
    // releases.
    if (auto it = state->elsewhere.find(name); it != state->elsewhere.end())
        state->elsewhere.erase(it);
}

void FakeInstanceLock::failToOpen(const std::string& name)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->broken.insert(name);
}

bool FakeInstanceLock::isHeldByUs(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->ours.count(name) != 0;
}

std::vector<FakeInstanceLock::Attempt> FakeInstanceLock::attempts() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->attempts;
}
