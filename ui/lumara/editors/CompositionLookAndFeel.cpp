/*
 * Draws popup-menu items and linear sliders for the composition panel by overriding hooks that
 * JUCE calls on a look-and-feel. Item positions are fixed offsets from the item's edges and are
 * chosen to suit the size that getIdealPopupMenuItemSize reports, so the two belong together. The
 * slider's background and thumb are drawn by separate calls, with the thumb's width taken from
 * getSliderThumbRadius.
 */
#include "ui/lumara/editors/CompositionLookAndFeel.h"

#include "ui/common/SvgDrawable.h"

#include <algorithm>

namespace {

const juce::Colour separatorGrey { 0xff383838 };

const char* const rightArrowSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="9" viewBox="0 0 7 9">
<path d="M0 0l7 4.5L0 9z" fill="#000000"/></svg>)svg";

} // namespace

// The arrow's source is black and is recoloured once here to show on a dark menu. The drawable may
// be null, in which case submenu items go without an arrow.
CompositionLookAndFeel::CompositionLookAndFeel() : subMenuArrow(createDrawableFromSvg(rightArrowSvg))
{
    if (subMenuArrow)
        subMenuArrow->replaceColour(juce::Colours::black, juce::Colours::white);
}

CompositionLookAndFeel::~CompositionLookAndFeel() = default;

void CompositionLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                               const juce::String& text, const juce::String&,
                                               const juce::Drawable* icon, const juce::Colour*)
{
    // A separator fills its whole area and returns, so none of the item drawing below applies to
    // it.
    if (isSeparator)
    {
        g.setColour(separatorGrey);
        g.fillRect(area);
        return;
    }
    if (isActive && isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(area);
    }
    auto colour = isTicked ? juce::Colours::yellow : findColour(juce::PopupMenu::textColourId);
    const float alphaScale = isActive ? 1.0f : 0.5f;
    // Scales the alpha the colour already has instead of replacing it: an opaque 255 becomes 128
    // on a disabled item. The cap keeps the result within a byte. Icon and arrow are drawn at full
    // opacity in either state.
    colour = colour.withAlpha(
        static_cast<juce::uint8>(std::min(255, juce::roundToInt(colour.getAlpha() * alphaScale))));

    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // In an item 119 wide, an icon without text starts at 35, which centres it. With text it
    // starts at 17 and ends at 65, clear of the text column at 93.
    const int iconX = text.isEmpty() ? x + (w - 48) / 2 : x + 17;
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<float>(float(iconX), float(y + (h - 27) / 2), 48.0f, 27.0f),
                         juce::RectanglePlacement::centred, 1.0f);
    if (text.isNotEmpty())
    {
        g.setColour(colour);
        g.setFont(getPopupMenuFont());
        g.drawText(text, juce::Rectangle<int>(x + 93, y, std::max(0, w - 93), h), juce::Justification::centredLeft,
                   true);
    }
    // The arrow keeps 15 pixels free on the right, so at a width of 119 it spans 97 to 104.
    if (hasSubMenu && subMenuArrow)
        subMenuArrow->drawWithin(g, juce::Rectangle<float>(float(x + w - 15 - 7), float(y + (h - 10) / 2), 7.0f, 10.0f),
                                 juce::RectanglePlacement::centred, 1.0f);
}

void CompositionLookAndFeel::getIdealPopupMenuItemSize(const juce::String&, bool isSeparator, int, int& idealWidth,
                                                       int& idealHeight)
{
    // The width ignores the text, so a long label does not widen the item but is shortened with an
    // ellipsis when drawn.
    idealWidth = itemWidth;
    idealHeight = isSeparator ? 2 : itemHeight;
}

void CompositionLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height, float,
                                                        float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The panel behind the track uses the slider's full size, not the track area passed in: a grey
    // shape with a black one inset by 1 leaves a thin border. The track is one colour along its
    // whole length, so the thumb alone shows the value.
    const int sw = slider.getWidth(), sh = slider.getHeight();
    g.setColour(separatorGrey);
    g.fillRoundedRectangle(0.0f, 0.0f, float(sw), float(sh), 3.5f);
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(1.0f, 1.0f, float(std::max(sw - 2, 0)), float(std::max(sh - 2, 0)), 3.5f);
    g.setColour(separatorGrey);
    g.fillRoundedRectangle(float(x), float(y + height / 2) - 2.145f, float(width), 4.29f, 2.145f);
}

void CompositionLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int, int y, int, int height, float sliderPos,
                                                   float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The radius serves here as the full width: at position 50 the bar runs from 46 to 54. In a
    // height of 30 it starts 6 below y.
    const float r = float(getSliderThumbRadius(slider));
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(sliderPos - r / 2.0f, float(y + (height - 18) / 2), r, 18.0f, 2.0f);
}

// JUCE's stock slider layout also insets the track by this number, so a changed value alters both
// the thumb's width and its travel.
int CompositionLookAndFeel::getSliderThumbRadius(juce::Slider&)
{
    return 8;
}
