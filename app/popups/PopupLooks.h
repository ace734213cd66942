// The backdrop and content size of every console popup, in one place.
#pragma once

#include "ui/common/RequestedPopup.h"

namespace PopupLooks {

using Look = RequestedPopup::Look;

// The channel configurations, the calling dialogs and the microphone notice.
inline constexpr Look channel { 0x99, 780, 421 };
inline constexpr Look audioSetup { 0x99, 780, 422 };
inline constexpr Look effects { 0x66, 781, 428 };
inline constexpr Look presentInfo { 0x80, 703, 500 };
inline constexpr Look resetLockout { 0x80, 468, 206 };
inline constexpr Look resetWarning { 0x80, 469, 206 };
inline constexpr Look notices { 0x80, 800, 700 };
inline constexpr Look streamingInfo { 0x80, 545, 266 };

} // namespace PopupLooks
