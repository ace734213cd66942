/*
 * Draws a combo box and its popup menu from the state JUCE passes to each call, keeping only the
 * submenu arrow, which the constructor loads and recolours once. The menu font method serves both
 * the drawing here and JUCE's own measuring of the items, so a change of size there alters the
 * menu's layout too. Components using an instance must let go of it before it is destroyed.
 */
#include "ui/lumara/video/PopupLookAndFeel.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/video/VideoArtwork.h"

namespace {

constexpr juce::uint32 frameGrey = 0xff414141, currentGreen = 0xff1fef81;

} // namespace

PopupLookAndFeel::PopupLookAndFeel() : subMenuArrow(createDrawableFromSvg(video_artwork::subMenuArrow))
{
    // The arrow may be null; items are then drawn without it.
    if (subMenuArrow != nullptr)
        subMenuArrow->replaceColour(juce::Colours::black, juce::Colours::white);
}

PopupLookAndFeel::~PopupLookAndFeel() = default;

void PopupLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.setColour(juce::Colour(frameGrey));
    g.fillRect(0, 0, width, height);
    g.setColour(juce::Colours::black);
    // Black laid over the grey leaves a 2-px frame. A menu under 4 px wide or high gets an empty
    // inner area, not a negative one.
    g.fillRect(2, 2, std::max(width - 4, 0), std::max(height - 4, 0));
}

void PopupLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool isActive,
                                         bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                         const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isActive && isHighlighted)
    {
        g.setColour(juce::Colour(frameGrey));
        g.fillRect(area);
    }
    const auto base = juce::Colour(isTicked ? currentGreen : 0xffffffff);
    // Inactive items are drawn at half strength: 255 * 0.5 rounds to 128.
    const int alpha = std::min(255, juce::roundToInt(float(base.getAlpha()) * (isActive ? 1.0f : 0.5f)));
    g.setColour(base.withAlpha(juce::uint8(alpha)));
    g.setFont(getPopupMenuFont());
    auto textArea = area.withTrimmedLeft(std::min(10, area.getWidth()));
    // One line at a smallest scale of 1.0: text that is too long is cut short, never squeezed.
    g.drawFittedText(text, textArea, juce::Justification::centredLeft, 1, 1.0f);

    if (hasSubMenu && subMenuArrow != nullptr)
    {
        // The arrow's 7 px end 15 px short of the right edge. For an item 200 x 24 at the origin
        // the strip runs from 178 to 185 and the 7 x 10 box starts at y = 7.
        auto strip = textArea.withTrimmedRight(std::min(15, textArea.getWidth()));
        strip = strip.removeFromRight(std::min(7, strip.getWidth()));
        const juce::Rectangle<int> box(strip.getX() + (strip.getWidth() - 7) / 2,
                                       strip.getY() + (area.getHeight() - 10) / 2, 7, 10);
        subMenuArrow->drawWithin(g, box.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
}

juce::Font PopupLookAndFeel::getPopupMenuFont()
{
    return getAppFont(0, 1.0f).withPointHeight(15.0f);
}

void PopupLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, float(width), float(height), 3.0f);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    // The 2-px line is centred on its path, so the path runs 1 px in to keep the whole line inside
    // the box.
    g.drawRoundedRectangle(1.0f, 1.0f, float(std::max(width - 2, 0)), float(std::max(height - 2, 0)), 3.0f, 2.0f);

    // Placed from the right edge, not from the button area JUCE passes. In a box 165 x 40 it runs
    // from (138, 18) down to (145, 23) and up to (152, 18).
    const int cy = height / 2;
    juce::Path chevron;
    chevron.startNewSubPath(float(width - 27), float(cy - 2));
    chevron.lineTo(float(width - 20), float(cy + 3));
    chevron.lineTo(float(width - 13), float(cy - 2));
    // isEnabled() is false under a disabled parent too.
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath(chevron, juce::PathStrokeType(2.0f));
}

juce::Font PopupLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return getAppFont(0, 1.0f).withPointHeight(15.0f);
}
