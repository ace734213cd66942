// The firmware window's colours and look and feel: flat rounded text buttons
// in each button's own colour with bold centred captions, and a light scroll
// bar track with a dark thumb. Everything else is LookAndFeel_V4's.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace firmware_colours {
inline constexpr juce::uint32 grey = 0xFFC4C4C4;
inline constexpr juce::uint32 white = 0xFFFFFFFF;
inline constexpr juce::uint32 grey2 = 0xFFC4C4C4;
inline constexpr juce::uint32 blue = 0xFF5394F6;
inline constexpr juce::uint32 darkGrey = 0xFF7A7A7A;
inline constexpr juce::uint32 red = 0xFFC20000;
inline constexpr juce::uint32 green = 0xFF10C200;
inline constexpr juce::uint32 orange = 0xFFFF9900;
inline constexpr juce::uint32 scrollTrack = 0xFFD9D9D9;
inline constexpr juce::uint32 scrollThumb = 0xFF747474;
} // namespace firmware_colours

class FirmwareWindowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool highlighted,
                              bool down) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    // The face colour drawButtonBackground fills: half alpha when disabled,
    // 10 % darker while pressed.
    static juce::Colour faceColour(juce::Colour background, bool enabled, bool down);
    // The caption's height for a button of this height.
    static float captionHeight(int buttonHeight);
};
