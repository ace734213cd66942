// The sidebar tiles' small icons: SVG texts of our own, compiled in. Colours
// the tiles recolour are named beside each text.
#pragma once

#include <memory>
#include <string_view>

namespace juce {
class Colour;
class Drawable;
class Font;
} // namespace juce

namespace tile_icons {

// 24 x 14, #848484.
extern const std::string_view batteryOutline;
// 18 x 10, one #65C979 rectangle.
extern const std::string_view batteryFill;
// 20 x 12, black (replaced by the tile's text colour).
extern const std::string_view txBadge;
extern const std::string_view rxBadge;
// 16 x 17, white.
extern const std::string_view gear;
// 16 x 15, #A6A6A6.
extern const std::string_view pencil;
// 39 x 23: a #FF0000 pill with a white arrow up.
extern const std::string_view updatePill;
// 32 x 38, #E3E3E3 and white in two linear gradients: a USB stick.
extern const std::string_view usbStorage;
// 58 x 43: a microSD card.
extern const std::string_view microSdCard;
// 12 x 17 and 12 x 15, white: a console's first volume (its card) and the others.
extern const std::string_view firstVolume;
extern const std::string_view otherVolume;

} // namespace tile_icons

// The drawable of one of the texts above (never null for them).
std::unique_ptr<juce::Drawable> makeTileIcon(std::string_view svg);

// The TX or RX badge of a device kind, with black replaced by colour; null
// for kinds without a role text.
std::unique_ptr<juce::Drawable> makeKindBadge(int kind, juce::Colour colour);

// The tiles' typeface at a size in points: the program's font, bold or regular.
juce::Font tileFont(bool bold, float points);
