// The diagnostics wizard's built-in drawings, SVG texts compiled into the
// program. The chip, gear and finger are each drawn in one base colour, so a
// view recolours them by replacing that colour.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string_view>

namespace diagnostics_pictures {

// A laptop with three wireless units before it, 446 x 129.
std::string_view header();
// An amber triangle with an exclamation mark, 59 x 52.
std::string_view warning();
// A chip outline, 34 x 40, in chipBase.
std::string_view chip();
// A gear, 41 x 41, in gearBase.
std::string_view gear();
// A pressing finger, 19 x 22, in fingerBase.
std::string_view finger();
// A red arrow pointing down, 24 x 16, and up, 24 x 17.
std::string_view arrowDown();
std::string_view arrowUp();

inline constexpr juce::uint32 chipBase = 0xff505050;
inline constexpr juce::uint32 gearBase = 0xff505050;
inline constexpr juce::uint32 fingerBase = 0xff8d8d8d;

} // namespace diagnostics_pictures
