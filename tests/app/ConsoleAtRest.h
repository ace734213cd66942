// A simulated console's tree as the program stories start it: firmware
// 1.6.0, no reset asked, its buttons and USB host as usual, not recording
// or moving a show (the device page's veils stay down), outputs unshared.
#pragma once

#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"

#include <juce_data_structures/juce_data_structures.h>

namespace app_test {

// The index-th child of that type under root.
inline juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

inline void putConsoleAtRest(juce::ValueTree tree)
{
    using namespace SyncIds;
    tree.getChildWithName(SYSTEM)
        .setProperty(updateResetDeviceRequested, false, nullptr)
        .setProperty(usbHostUnspportedFirmware, false, nullptr)
        .setProperty(disableAllPhysicalButtons, false, nullptr)
        .setProperty(systemFirmwareVersion, "1.6.0", nullptr);
    tree.getChildWithName(RECORDER).setProperty(recordState, 0, nullptr);
    tree.getChildWithName(PADRECORDER).setProperty(padRecordState, 0, nullptr);
    tree.getChildWithName(SHOWCONTROL)
        .setProperty(showControlImport, -1, nullptr)
        .setProperty(showControlLockoutOrvane, false, nullptr);
    tree.getChildWithName(OUTPUT).setProperty(outputMultiMode, 0, nullptr);
}

} // namespace app_test
