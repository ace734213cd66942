// The video console's picture-in-picture layouts, read from its layout
// document: groups of layouts, each layout a list of rectangles with an SVG
// icon made from them.
//
// The document is console text, read by the bounded XML reader
// (common/XmlReader.h) under its size bound and 64 levels of nesting; the
// numbers of groups, layouts and rectangles are capped while it is read.
#pragma once

#include "common/sigslot.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <vector>

class LumaraLayouts
{
public:
    static constexpr std::size_t maxTextBytes = std::size_t { 1 } << 20; // of the document's UTF-8 form
    static constexpr std::size_t maxGroups = 64;
    static constexpr std::size_t maxLayouts = 1024;  // in all groups together
    static constexpr std::size_t maxElements = 8192; // in all layouts together
    // Positions and crop edges beyond this many pixels, and scales above this
    // many per cent, are refused: icon sizes stay within int.
    static constexpr int maxCoordinate = 65536;
    static constexpr float maxScalePercent = 10000.0f;

    // One rectangle of a layout, in pixels of the 1920 x 1080 frame.
    struct Element
    {
        juce::String name;
        int left = 0;
        int top = 0;
        int cropL = 0;
        int cropT = 0;
        int cropR = 1920;
        int cropB = 1080;
        int height = -1;
        float scale = 1.0f; // the attribute is in per cent
        juce::String iconColour;

        bool operator==(const Element&) const = default;
    };

    struct Layout
    {
        juce::String name;
        std::vector<Element> elements; // in document order
        juce::String icon;             // SVG text, 1920 x 1080

        bool operator==(const Layout&) const = default;
    };

    struct Group
    {
        juce::String name;
        std::vector<Layout> layouts;

        bool operator==(const Group&) const = default;
    };

    std::vector<Group> layoutGroups;

    // Rebuilds layoutGroups from the console's layout document: "LayoutGroup"
    // elements (anywhere), their "Layout" children, and those layouts'
    // "Rectangle" children; a missing attribute takes the default. On any
    // failure the table is left empty and the result says why; an empty
    // text gives an empty table. Message thread only.
    juce::Result ReadLayouts(const juce::String& text);

    // After every ReadLayouts, refused documents included: the table may be new.
    sigslot::signal_st<> layoutsRead;

private:
    juce::Result ReadDocument(const juce::String& text);
};

// A layout's icon: a 1920 x 1080 SVG with one unfilled rectangle per element
// at (left, top), (cropR - cropL) x scale wide and (cropB - cropT) x scale
// high (truncated; a negative size drawn as 0), stroked in the element's icon
// colour 50 pixels wide.
juce::String makeLayoutIcon(const std::vector<LumaraLayouts::Element>& elements);

// Where a new picture-in-picture layer goes: the scale and top-left corner of
// the second element of the console's first layout (counted over all groups).
struct PipPlacement
{
    float scale = 0.0f;
    int left = 0;
    int top = 0;

    bool operator==(const PipPlacement&) const = default;
};

// Nothing while the first layout has fewer than two elements or there is no
// layout at all.
std::optional<PipPlacement> defaultPipPlacement(const LumaraLayouts& layouts);
