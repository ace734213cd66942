// In-process USB audio units with input gain controls, for tests. Message
// thread only, like the real backend's users.
#pragma once

#include "platform/storage/InputGain.h"

#include <map>
#include <utility>
#include <vector>

namespace usbaudio {

class FakeInputGainBackend final : public InputGainBackend
{
public:
    struct Unit
    {
        std::map<int, GainRange> ranges; // elements with an input volume in dB
        std::map<int, float> gains;      // their current values
        bool alive = true;               // false: unplugged, or another unit now
        bool failReads = false;
        bool failWrites = false;
        std::vector<std::pair<int, float>> writes; // every successful setInputGainDb
    };

    // Adds (or replaces) a unit; the test changes it through the answer.
    Unit& addUnit(const UsbAudioKey& key);
    // Unplugs: devices opened on it stop being alive, open() finds nothing.
    void removeUnit(const UsbAudioKey& key);
    Unit* unit(const UsbAudioKey& key);

    std::unique_ptr<InputGainDevice> open(const UsbAudioKey& key) override;
    int opens() const { return openCount; }

private:
    struct Entry
    {
        UsbAudioKey key;
        std::shared_ptr<Unit> unit;
    };
    std::vector<Entry> units;
    int openCount = 0;
};

} // namespace usbaudio
