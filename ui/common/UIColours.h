// The palette: the numbered UI colours and the selectable colours that
// channels, pads and headphones are coloured from. Constants; any thread.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

// UI colour number index (0 to 269). Numbers without a colour and every
// number above 269 give transparent black. Constant time, no allocation.
juce::Colour GetUIColour(unsigned int index);

// A fixed list of ARGB colours, read by index; an index past the end gives
// transparent black. Constant-initialised, so safe from static initialisers.
struct SelectableColourList
{
    static constexpr std::size_t count = 16;
    std::uint32_t argb[count];

    constexpr std::size_t size() const { return count; }
    juce::Colour operator[](std::size_t index) const { return juce::Colour(index < count ? argb[index] : 0u); }
};

// Entries 4 to 15 are the twelve channel and pad colours (colour index i is
// entry 4 + i); 0 to 3 are four further colours the headphone picker and the
// colour slider may offer ahead of them.
inline constexpr SelectableColourList SelectableColours { {
    0xffd43580, 0xff59dd20, 0xff00c0e0, 0xfffdba0e, // 0-3
    0xffdd1919, 0xffff7a00, 0xffffb800, 0xffffe600, // 4-7
    0xff7ecc00, 0xff00b800, 0xff00daa6, 0xff00cbf8, // 8-11
    0xff0047ff, 0xff7000ff, 0xffad00ff, 0xffff00e5, // 12-15
} };
