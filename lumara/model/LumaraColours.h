// The palette of the video-console windows: interface colours and the
// colours in which the Scene Builder's pads show the console's own buttons.
// Entries that share a value stay separate names, since they change for
// different reasons.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace LumaraColours {

// One opaque ARGB colour built on first use, so that a static initialiser of
// any file reads it whole.
#define LUMARA_COLOUR(name, argb) \
    inline const juce::Colour& name() \
    { \
        static const juce::Colour colour { static_cast<juce::uint32>(argb) }; \
        return colour; \
    }

LUMARA_COLOUR(panelBackground, 0xFF383838)
LUMARA_COLOUR(surfaceBlack, 0xFF000000)
LUMARA_COLOUR(titleBar, 0xFF2C2C2C)
LUMARA_COLOUR(calloutBackground, 0xFF383838)
LUMARA_COLOUR(stripBackground, 0xFF171717)
LUMARA_COLOUR(dialogBackground, 0xFF343437)
LUMARA_COLOUR(addButton, 0xFF375266)
LUMARA_COLOUR(alertRed, 0xFFFF0055)
LUMARA_COLOUR(accentCyan, 0xFF1FD6EF)
LUMARA_COLOUR(keyBlue, 0xFF143FD6)
LUMARA_COLOUR(confirmGreen, 0xFF1FEF81)
LUMARA_COLOUR(keyGreen, 0xFF46D614)
LUMARA_COLOUR(processingLime, 0xFFBDFF00)
LUMARA_COLOUR(outlineYellow, 0xFFFFDF37)
LUMARA_COLOUR(inactiveGrey, 0xFF575757)
LUMARA_COLOUR(buttonSilver, 0xFFB9C1CF)
LUMARA_COLOUR(buttonRed, 0xFFFF005C)
LUMARA_COLOUR(buttonGreen, 0xFF1FEF81)
LUMARA_COLOUR(buttonYellow, 0xFFFFDF37)
LUMARA_COLOUR(buttonCyan, 0xFF1FD6EF)
LUMARA_COLOUR(buttonPink, 0xFFEC78FF)
LUMARA_COLOUR(textLightGrey, 0xFFB7B7B7)
LUMARA_COLOUR(buttonDarkGreen, 0xFF356846)
LUMARA_COLOUR(textGrey, 0xFF6C6C6C)
LUMARA_COLOUR(buttonPurple, 0xFFB946FF)
LUMARA_COLOUR(buttonDarkPurple, 0xFF8932BF)

#undef LUMARA_COLOUR

} // namespace LumaraColours
