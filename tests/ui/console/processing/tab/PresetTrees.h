// The console trees the processing tests start from: the simulated
// console's tree with a preset list of their own.
#pragma once

#include "sync/records/ChannelProcessingPreset.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsole.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace processing_test {

inline juce::ValueTree nodeOf(const juce::ValueTree& root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

// The simulated console's tree with channel 2 selected and source 2's
// microphone a condenser (type 3).
inline juce::ValueTree channelTwoOnACondenser()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(3);
    t.getChildWithName(SyncIds::SYSTEM).setProperty(SyncIds::systemChannelSelected, 2, nullptr);
    nodeOf(t, SyncIds::INPUTSOURCE, 2).setProperty(SyncIds::inputMicrophoneType, 3, nullptr);
    return t;
}

// The tree's preset list replaced by presets 0 to count - 1, named "P<i>"
// unless shape, given each index and preset, says otherwise.
inline void putPresets(juce::ValueTree tree, int count,
                       const std::function<void(int, MxSyncEffects::ChannelProcessingPreset&)>& shape = {})
{
    auto list = tree.getChildWithName(SyncIds::FXPRESETS);
    list.removeAllChildren(nullptr);
    for (int i = 0; i < count; ++i)
    {
        MxSyncEffects::ChannelProcessingPreset p;
        p.name = "P" + juce::String(i);
        if (shape)
            shape(i, p);
        list.appendChild(juce::ValueTree(SyncIds::FXPRESET)
                             .setProperty(SyncIds::fxPresetIdx, i, nullptr)
                             .setProperty(SyncIds::fxPresetContents, p.toTreeText(), nullptr),
                         nullptr);
    }
}

} // namespace processing_test
