// Texts that come from devices and the network (names, addresses, versions)
// as the tiles show them: plain text on one line. Message thread or any.
#pragma once

#include "records/FirmwareVersion.h"
#include "ui/common/ShownDeviceText.h"

#include <juce_core/juce_core.h>

// "major.minor.patch" in decimal.
juce::String firmwareVersionText(const FirmwareVersion& v);
