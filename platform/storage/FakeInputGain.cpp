/*
 * Simulates USB audio units whose gain a test can read, change and make fail. The backend and the
 * devices it opens share each Unit through a shared_ptr, so a change made by the test shows at
 * once in devices already open. Removing a unit clears its alive flag before dropping it from the
 * list, which is how open devices learn of it.
 */
#include "platform/storage/FakeInputGain.h"

#include <algorithm>

namespace usbaudio {

namespace {

class FakeDevice final : public InputGainDevice
{
public:
    explicit FakeDevice(std::shared_ptr<FakeInputGainBackend::Unit> u) : unit(std::move(u)) {}

    bool isAlive() override { return unit->alive; }

    std::optional<GainRange> inputGainRange(int element) override
    {
        const auto it = unit->ranges.find(element);
        if (!unit->alive || it == unit->ranges.end())
            return std::nullopt;
        return it->second;
    }

    std::optional<float> inputGainDb(int element) override
    {
        if (!unit->alive || unit->failReads || unit->ranges.count(element) == 0)
            return std::nullopt;
        const auto it = unit->gains.find(element);
        // A control never written reads as its minimum. The count check above ensures that
        // operator[] finds an entry and adds none.
        return it == unit->gains.end() ? unit->ranges[element].minDb : it->second;
    }

    bool setInputGainDb(int element, float db) override
    {
        // This also covers a dead unit and an unknown element; failReads has no effect on writes.
        const auto range = inputGainRange(element);
        if (!range || unit->failWrites)
            return false;
        // With a range of 0 to 40 dB, a request for 55 is stored and recorded as 40, and still
        // succeeds.
        const float value = std::clamp(db, range->minDb, range->maxDb);
        unit->gains[element] = value;
        unit->writes.emplace_back(element, value);
        return true;
    }

private:
    std::shared_ptr<FakeInputGainBackend::Unit> unit;
};

} // namespace

FakeInputGainBackend::Unit& FakeInputGainBackend::addUnit(const UsbAudioKey& key)
{
    removeUnit(key);
    units.push_back(Entry { key, std::make_shared<Unit>() });
    // The Unit lives on the heap, so this reference survives growth of the list.
    return *units.back().unit;
}

void FakeInputGainBackend::removeUnit(const UsbAudioKey& key)
{
    for (auto it = units.begin(); it != units.end();)
    {
        if (it->key == key)
        {
            it->unit->alive = false;
            it = units.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

FakeInputGainBackend::Unit* FakeInputGainBackend::unit(const UsbAudioKey& key)
{
    for (auto& e : units)
        if (e.key == key)
            return e.unit.get();
    return nullptr;
}

std::unique_ptr<InputGainDevice> FakeInputGainBackend::open(const UsbAudioKey& key)
{
    // Counts attempts, including those that find no unit.
    ++openCount;
    for (auto& e : units)
        if (e.key == key && e.unit->alive)
            return std::make_unique<FakeDevice>(e.unit);
    return nullptr;
}

} // namespace usbaudio
