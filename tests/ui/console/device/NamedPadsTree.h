// The console tree the pad bank's tests and benchmarks start from.
#pragma once

#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsole.h"

#include <functional>
#include <vector>

namespace pad_bank_test {

// The sound pads at indices, named "Pad_<i>", of the type typeOf gives, in
// colours 0 to 11 in turn, idle with the envelope 0 to 4 s; bank 0 shown,
// outside presenter mode, transfer mode 2.
inline juce::ValueTree namedPadsTree(std::uint32_t seed, const std::vector<int>& indices,
                                     const std::function<int(int)>& typeOf)
{
    using namespace SyncIds;
    auto t = hidsim::FakeConsole::makeConsoleTree(seed);
    auto pads = t.getChildWithName(SOUNDPADS);
    pads.removeAllChildren(nullptr);
    for (const int i : indices)
    {
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, i, nullptr)
            .setProperty(padType, typeOf(i), nullptr)
            .setProperty(padName, "Pad_" + juce::String(i), nullptr)
            .setProperty(padColourIndex, i % 12, nullptr)
            .setProperty(padActive, false, nullptr)
            .setProperty(padProgress, 0.0, nullptr)
            .setProperty(padEnvStart, 0.0, nullptr)
            .setProperty(padEnvStop, 4.0, nullptr);
        pads.appendChild(pad, nullptr);
    }
    t.getChildWithName(SYSTEM).setProperty(transferModeType, 2, nullptr).setProperty(presenterMode, false, nullptr);
    t.getChildWithName(GUI).setProperty(selectedBank, 0, nullptr);
    return t;
}

} // namespace pad_bank_test
