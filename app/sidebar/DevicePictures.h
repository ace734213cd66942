// A device kind's vocabulary for the user interface: its picture, the role
// text of a wireless unit and the name shown when a device has none of its
// own. Message thread.
#pragma once

#include "session/BaseSessionInfo.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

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
// A PNG picture is an image drawable whose pixels every such drawable of that
// picture shares: draw it, never paint into it.
std::unique_ptr<juce::Drawable> getDevicePicture(BaseSessionInfo::UID uid, HidDevices& hid, Session& session);

// The built-in bytes (PNG or SVG text) getDevicePicture draws for a kind, the
// video console's model and the product id of the unit's HID device (none
// when it has no HID entry); empty when there is no picture. The bytes live
// as long as the program.
std::string_view getDevicePictureData(std::uint32_t kind, int model, std::optional<int> productId);
