// Built-in SVG texts made into drawables.
#pragma once

#include <memory>
#include <string_view>

namespace juce {
class Drawable;
}

// The drawable of an SVG document, or none when the text is not SVG. Each
// text is parsed once, and what is returned (and every copy of it, as a
// juce::DrawableButton makes of its images) paints that one drawing: a
// picture hundreds of buttons carry is parsed and held once. replaceColour
// on it gives it a recoloured drawing of its own, likewise shared by every
// drawable recoloured alike. Message thread only.
std::unique_ptr<juce::Drawable> createDrawableFromSvg(std::string_view svgText);
