// The channel window's tests start a simulated console's tree so: every
// channel on a combo input, channel 3 on source 1 (0xFF59DD20, a dynamic
// microphone), the four combo inputs quiet and no transmitter paired.
#pragma once

#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tile_test {

inline void setQuietSources(juce::ValueTree tree)
{
    using namespace SyncIds;
    const auto child = [](const juce::ValueTree& parent, const juce::Identifier& type, int index) {
        return synctree::getChildOfTypeAtIndex(parent, type, index);
    };
    for (int c = 0; c < 9; ++c)
        child(tree, CHANNEL, c).setProperty(channelInputSource, c % 4, nullptr);
    child(tree, CHANNEL, 3).setProperty(channelInputSource, 1, nullptr);
    for (int s = 0; s < 4; ++s)
        child(tree, INPUTSOURCE, s)
            .setProperty(inputMicrophoneType, 2, nullptr)
            .setProperty(inputType, 0, nullptr)
            .setProperty(inputMicrophoneGain, 10, nullptr)
            .setProperty(inputPower, 0, nullptr)
            .setProperty(inputWirelessSN, "", nullptr);
    child(tree, INPUTSOURCE, 1).setProperty(inputColour, "ff59dd20", nullptr);
    auto radio = tree.getChildWithName(RADIO);
    radio.setProperty(radioPair, -1, nullptr).setProperty(radioUnpair, "", nullptr);
    for (int i = 0; i < 2; ++i)
        child(radio, RADIOTX, i)
            .setProperty(txConnected, false, nullptr)
            .setProperty(txDeviceSN, "", nullptr)
            .setProperty(txRecord, false, nullptr)
            .setProperty(txRemoteMute, false, nullptr)
            .setProperty(txPad, false, nullptr);
}

} // namespace tile_test
