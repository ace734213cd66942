// A device kind's vocabulary for the user interface: its picture, the role
// text of a wireless unit and the name shown when a device has none of its
// own. Message thread.
#pragma once

#include "session/BaseSessionInfo.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace juce {
class Drawable;
}
class HidDevices;
class Session;

// "TX" or "RX" for the wireless kinds that carry one, else empty.
juce::String getDeviceRoleText(int kind);

// The kind's default name for a wireless unit or video console whose own
// name is empty; the given name in every other case.
juce::String getDeviceKindName(const juce::String& name, int kind);

// The product's built-in picture, or null (a device whose HID entry is gone).
std::unique_ptr<juce::Drawable> getDevicePicture(BaseSessionInfo::UID uid, HidDevices& hid, Session& session);
