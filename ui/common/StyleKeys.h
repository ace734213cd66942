// The style keys: texts by which a page asks the look and feel for a variant
// of a standard control without a look-and-feel class of its own.
//
// Component-ID keys are compared with the control's component ID, whole and
// case-sensitive. Property keys name an entry of the control's component
// properties (juce::Identifier made from the text).
#pragma once

#include <juce_core/juce_core.h>

namespace StyleKeys {

// Component IDs of text buttons: the text's weight and height.
inline const juce::String regularFontStyle { "regularFontStyle" };
inline const juce::String diagnosticsStyle { "diagnosticsStyle" };
inline const juce::String fixed17PointHeightStyle { "fixed17PointHeightStyle" };

// Property (double) of text buttons and combo boxes: regular text at that
// height, ahead of the three font styles above.
inline const juce::String fontSizeKey { "fontSizeKey" };

// Property (double) of text buttons: corner size; absent or zero means 4.
inline const juce::String cornerSizeKey { "cornerSizeKey" };

// Component ID of text buttons: a rounded outline in place of the fill.
inline const juce::String outlinedStyle { "outlinedStyle" };

// Property (any value: only its presence counts) of the video console's
// text buttons: the bold application font in place of the console's own
// typeface, for scripts that typeface lacks.
inline const juce::String symbolsKey { "symbolsKey" };

// Component ID of call-out boxes: nothing drawn behind the content.
inline const juce::String noBgStyle { "noBgStyle" };

// Component ID of toggle buttons: drawn as a switch.
inline const juce::String iosStyle { "iosStyle" };

// Properties (integer ARGB) read by LookAndFeelWithGradients: the upper and
// lower colours of the background while the button is on or off.
inline const juce::String gradientTopOnKey { "gradientTopOnKey" };
inline const juce::String gradientBottomOnKey { "gradientBottomOnKey" };
inline const juce::String gradientTopOffKey { "gradientTopOffKey" };
inline const juce::String gradientBottomOffKey { "gradientBottomOffKey" };

} // namespace StyleKeys
