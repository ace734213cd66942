// Built-in SVG texts made into drawables.
#pragma once

#include <memory>
#include <string_view>

namespace juce {
class Drawable;
}

// The drawable of an SVG document, or none when the text is not SVG.
std::unique_ptr<juce::Drawable> createDrawableFromSvg(std::string_view svgText);
