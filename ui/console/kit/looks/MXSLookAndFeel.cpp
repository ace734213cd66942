/*
 * Paints combo boxes, their pop-up menus and linear sliders with vertical gradients. JUCE calls
 * the draw methods at paint time with sizes and positions already worked out. The gradients of
 * menus and boxes come from four members filled from the palette in the constructor, while the
 * rest is looked up at each paint. Only drawComboBox keeps state between paints: a parsed arrow
 * and the direction it was parsed for.
 */
#include "ui/console/kit/looks/MXSLookAndFeel.h"

#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/ConsoleArrows.h"

namespace {

constexpr float trackWidth = 3.6f;

// Both ends sit at x = 0, so the colour depends on y alone and one gradient fits a shape at any x
// and of any width.
juce::ColourGradient vertical(juce::Colour top, float y1, juce::Colour bottom, float y2)
{
    return juce::ColourGradient(top, 0.0f, y1, bottom, 0.0f, y2, false);
}

} // namespace

MXSLookAndFeel::MXSLookAndFeel()
    : comboTopColour(GetUIColour(161)),
      comboBottomColour(GetUIColour(162)),
      menuTopColour(GetUIColour(161)),
      menuBottomColour(GetUIColour(162))
{
    // No native alert windows exist on Linux; kept for the other systems.
    setUsingNativeAlertWindows(true);
}

MXSLookAndFeel::~MXSLookAndFeel() = default;

std::unique_ptr<MXSLookAndFeel> MXSLookAndFeel::makeForShowSelect()
{
    return std::make_unique<MXSLookAndFeel>();
}

void MXSLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.setGradientFill(vertical(menuTopColour, 0.0f, menuBottomColour, float(height)));
    g.fillRect(0, 0, width, height);
}

void MXSLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                       bool isActive, bool isHighlighted, bool, bool hasSubMenu,
                                       const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable*, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour(GetUIColour(163));
        g.fillRect(area.withTrimmedTop(1));
        return;
    }
    auto colour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    if (isHighlighted)
    {
        g.setGradientFill(vertical(GetUIColour(162).darker(0.4f), float(area.getY()), GetUIColour(161).darker(0.4f),
                                   float(area.getBottom())));
        g.fillRect(area);
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(colour);
    // setOpacity acts on the colour set last, so it has to come after setColour. The arrow and
    // both texts then fade together.
    if (!isActive)
        g.setOpacity(0.3f);

    auto font = getPopupMenuFont();
    // The text may take at most 1/1.3 of the row: in a row 26 high a font of 24 is cut to 20,
    // while one of 16 stays as it is.
    const float maxHeight = float(area.getHeight()) / 1.3f;
    if (font.getHeight() > maxHeight)
        font.setHeight(maxHeight);
    g.setFont(font);

    auto r = area;
    // Leaves a left margin of 5/4 of the row height in integer arithmetic, so a height of 22 gives
    // 27. jmin keeps it within a very narrow row. Ticks and icons are not drawn, so the margin
    // stays blank.
    r.removeFromLeft(juce::jmin(area.getWidth(), area.getHeight() * 5 / 4));
    if (hasSubMenu)
    {
        // Measured on the menu font before the cap above, so the arrow does not shrink in low
        // rows. An ascent of 20 gives a = 12: a strip 12 wide, and an arrow 7.2 wide and 12 high.
        // Taking the strip out of r first keeps the texts off the arrow.
        const float a = 0.6f * getPopupMenuFont().getAscent();
        const auto strip = r.removeFromRight(static_cast<int>(a));
        const float x0 = float(strip.getX());
        const float cy = float(area.getY()) + float(area.getHeight()) / 2.0f;
        juce::Path arrow;
        arrow.addTriangle(x0, cy - a / 2.0f, x0, cy + a / 2.0f, x0 + 0.6f * a, cy);
        g.fillPath(arrow);
    }
    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty())
    {
        auto small = font;
        small.setHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void MXSLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box)
{
    g.setGradientFill(vertical(comboTopColour, 0.0f, comboBottomColour, float(height)));
    g.fillRoundedRectangle(0.0f, 0.0f, float(width), float(height), 14.0f);
    // Parsed again only when the arrow turns: one parse a paint cost a
    // panel of combo boxes most of its paint time.
    const bool up = box.isPopupActive();
    // One arrow serves every box that shares this look, so an open and a closed box painted in
    // turn swap it. The null test covers the first paint and tries again after a parse that gave
    // no drawable.
    if (comboArrowIcon == nullptr || up != comboArrowUp)
    {
        comboArrowIcon = createDrawableFromSvg(up ? consoleArrowUpSvg : consoleArrowDownSvg);
        comboArrowUp = up;
    }
    if (comboArrowIcon != nullptr)
        comboArrowIcon->drawWithin(g, { float(width) - 20.0f, 0.0f, 11.0f, float(height) },
                                   juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize, 1.0f);
}

void MXSLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(17, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void MXSLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                      juce::Slider& slider)
{
    if (slider.isBar())
    {
        LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }
    using S = juce::Slider::SliderStyle;
    const bool twoValues = style == S::TwoValueVertical || style == S::TwoValueHorizontal;
    const bool threeValues = style == S::ThreeValueVertical || style == S::ThreeValueHorizontal;
    const bool horizontal = slider.isHorizontal();
    const float fx = float(x), fy = float(y), fw = float(width), fh = float(height);

    const juce::Point<float> start(horizontal ? fx : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : fh + fy);
    const juce::Point<float> end(horizontal ? fw + fx : start.x, horizontal ? start.y : fy);
    juce::Point<float> minPoint, maxPoint, thumbPoint;
    if (twoValues || threeValues)
    {
        // As JUCE places them: the cross axis from the component's own origin.
        minPoint = { horizontal ? minSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : minSliderPos };
        if (threeValues)
            thumbPoint = { horizontal ? sliderPos : fw * 0.5f, horizontal ? fh * 0.5f : sliderPos };
        maxPoint = { horizontal ? maxSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : maxSliderPos };
    }
    else
    {
        minPoint = start;
        maxPoint = { horizontal ? sliderPos : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : sliderPos };
    }

    // White above the track's line, grey below it.
    const float top = juce::jmin(start.y, end.y);
    // The gradient spans just the stroke's thickness: a horizontal line at y 20 fades from 18.2 to
    // 21.8. In a vertical slider top is the line's upper end, so whatever lies more than 1.8 below
    // it takes the second colour.
    g.setGradientFill(vertical(GetUIColour(164), top - 1.8f, GetUIColour(165), top + 1.8f));
    const juce::PathStrokeType stroke(trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path background;
    background.startNewSubPath(start);
    background.lineTo(end);
    g.strokePath(background, stroke);
    juce::Path value;
    // The value line runs from the low end to the thumb with one value, from min to max with two,
    // and from min to the thumb with three.
    value.startNewSubPath(minPoint);
    value.lineTo(threeValues ? thumbPoint : maxPoint);
    g.strokePath(value, stroke);

    const auto thumbColour = slider.findColour(juce::Slider::thumbColourId);
    if (!twoValues)
    {
        g.setColour(thumbColour);
        g.fillEllipse(juce::Rectangle<float>(19.0f, 19.0f).withCentre(threeValues ? thumbPoint : maxPoint));
    }
    if (twoValues || threeValues)
    {
        // The pointers are 7.2 px across, so stepping back by 3.6 centres them on their positions;
        // sr gets smaller once the cross size is under 9. Min lies above or left of the track, max
        // below or right. In a horizontal slider 20 high at y 0, min starts at y 2.8 and max at y
        // 10.
        const float sr = juce::jmin(trackWidth, (horizontal ? fh : fw) * 0.4f);
        const float size = trackWidth * 2.0f;
        if (horizontal)
        {
            drawPointer(g, minSliderPos - sr, juce::jmax(0.0f, fy + fh * 0.5f - size), size, thumbColour, 2);
            drawPointer(g, maxSliderPos - trackWidth, juce::jmin(fy + fh - size, fy + fh * 0.5f), size, thumbColour, 4);
        }
        else
        {
            drawPointer(g, juce::jmax(0.0f, fx + fw * 0.5f - size), minSliderPos - trackWidth, size, thumbColour, 1);
            drawPointer(g, juce::jmin(fx + fw - size, fx + fw * 0.5f), maxSliderPos - sr, size, thumbColour, 3);
        }
    }
}

// The empty body leaves resizable frames without a border.
void MXSLookAndFeel::drawResizableFrame(juce::Graphics&, int, int, const juce::BorderSize<int>&) {}
