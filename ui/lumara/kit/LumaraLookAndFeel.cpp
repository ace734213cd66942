/*
 * Draws the console's JUCE widgets: buttons, toggles, menus, combo boxes, sliders, scroll bars and
 * call-out boxes. The constructor stores default colours; where drawing asks the widget for a
 * colour, one set on that widget wins over the default. Variations travel with the widget: its
 * component ID picks the outlined or the background-less style, and its properties carry font and
 * corner sizes, read by fontSizeOf() and cornerSizeOf(). OutlinedPopupMenuLookAndFeel paints menus
 * as a framed variant with fixed colours.
 */
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include "ui/common/AppFont.h"
#include "ui/common/ClosingWindowWatch.h"
#include "ui/common/StyleKeys.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr juce::uint32 lumaraSeparatorColour = 0xff383838;
constexpr juce::uint32 lumaraCallOutFill = 0xff383838;
constexpr float lumaraTrackHeight = 4.29f;

// A widget's drawing area: its bounds half a pixel in, never negative.
juce::Rectangle<float> lumaraInsetBounds(const juce::Component& c)
{
    // A widget of 100 x 40 gives 0.5, 0.5, 99 x 39. A one pixel line centred on that edge then
    // covers whole pixels, from 0 to 1, and is neither blurred nor cut off.
    return { 0.5f, 0.5f, static_cast<float>(std::max(0, c.getWidth() - 1)),
             static_cast<float>(std::max(0, c.getHeight() - 1)) };
}

// Full or about half opacity (0x80 of 0xff). Callers pass it to withAlpha(), which replaces a
// colour's own alpha instead of scaling it, so a translucent colour set on an enabled widget is
// drawn opaque there.
juce::uint8 lumaraEnabledAlpha(bool enabled)
{
    return enabled ? juce::uint8 { 0xff } : juce::uint8 { 0x80 };
}

// No corner means square edges; a corner of 0 takes the rounded path with a radius of 0.
void lumaraFillBox(juce::Graphics& g, juce::Rectangle<float> r, std::optional<float> corner)
{
    if (corner)
        g.fillRoundedRectangle(r, *corner);
    else
        g.fillRect(r);
}

bool lumaraIsVertical(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
           || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
}

} // namespace

LumaraLookAndFeel::LumaraLookAndFeel()
{
    const struct
    {
        int id;
        juce::uint32 argb;
    } colours[] = {
        { juce::PopupMenu::backgroundColourId, 0xff2c2c2c },
        { juce::PopupMenu::textColourId, 0xffffffff },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff383838 },
        { juce::PopupMenu::headerTextColourId, 0xffffffff },
        { juce::ToggleButton::tickDisabledColourId, 0xffffffff },
        { juce::ScrollBar::thumbColourId, 0xff6c6c6c },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::TextEditor::highlightColourId, 0x802f6fd0 },
        { juce::CaretComponent::caretColourId, 0xffffffff },
        { juce::DrawableButton::backgroundColourId, 0x00000000 },
        { juce::DrawableButton::backgroundOnColourId, 0x00000000 },
        { juce::Label::textColourId, 0xffffffff },
    };
    for (const auto& c : colours)
        setColour(c.id, juce::Colour(c.argb));
}

// Returns nothing when the property is absent, so that each caller can choose its own default. A
// value that is not finite becomes 0, which the font code later raises to the least height.
std::optional<float> LumaraLookAndFeel::fontSizeOf(const juce::Component& c)
{
    const auto* value = c.getProperties().getVarPointer(juce::Identifier(StyleKeys::fontSizeKey));
    if (value == nullptr)
        return std::nullopt;
    const auto size = static_cast<float>(static_cast<double>(*value));
    return std::isfinite(size) ? size : 0.0f;
}

// A stored 0 or false counts as no corner at all, like an absent property. A result of 0 therefore
// comes from values that are set but unusable as a radius: -3 or NaN gives 0, while 6 gives 6.
std::optional<float> LumaraLookAndFeel::cornerSizeOf(const juce::Component& c)
{
    const auto* value = c.getProperties().getVarPointer(juce::Identifier(StyleKeys::cornerSizeKey));
    if (value == nullptr || !static_cast<bool>(*value))
        return std::nullopt;
    const auto size = static_cast<float>(static_cast<double>(*value));
    return std::isfinite(size) ? std::max(0.0f, size) : 0.0f;
}

void LumaraLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                      bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.fillAll(bar.findColour(juce::ScrollBar::backgroundColourId));
    g.setColour(bar.findColour(juce::ScrollBar::thumbColourId));
    // The thumb is drawn one pixel in on all sides. thumbStart is already a position along the
    // bar, so x or y is added only across it: start 20 and size 50 in a vertical bar 10 wide at x
    // 0 fill 1, 21, 8 x 48.
    if (vertical)
        g.fillRect(x + 1, thumbStart + 1, std::max(0, width - 2), std::max(0, thumbSize - 2));
    else
        g.fillRect(thumbStart + 1, y + 1, std::max(0, thumbSize - 2), std::max(0, height - 2));
}

void LumaraLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool, bool down)
{
    if (button.getWidth() <= 0 || button.getHeight() <= 0)
        return;
    const auto bounds = lumaraInsetBounds(button);
    const auto base = down ? backgroundColour.darker(0.4f) : backgroundColour;
    const auto corner = cornerSizeOf(button);

    if (button.getComponentID() != StyleKeys::outlinedStyle)
    {
        // The filled style has rounded corners even without the property: a missing corner and a
        // corner of 0 both become 4.
        const float radius = corner && *corner != 0.0f ? *corner : 4.0f;
        g.setColour(base);
        // Buttons joined to a neighbour lose the corners on the shared side, so a row looks like
        // one piece. With only the left side connected, both left corners are square and both
        // right ones round.
        if (button.getConnectedEdgeFlags() != 0)
        {
            const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
            const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
            juce::Path path;
            path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), radius,
                                     radius, !(left || top), !(right || top), !(left || bottom), !(right || bottom));
            g.fillPath(path);
            return;
        }
        g.fillRoundedRectangle(bounds, radius);
        // The fill ends half a pixel inside the widget; this line in the same colour extends it to
        // the widget's edge.
        g.drawRoundedRectangle(bounds, radius, 1.0f);
        return;
    }

    // The outlined style takes its frame colour from the text colour of the current toggle state,
    // so frame and label match. Disabling halves its alpha and pressing darkens it.
    auto line = button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                          : juce::TextButton::textColourOffId);
    if (!button.isEnabled())
        line = line.withMultipliedAlpha(0.5f);
    if (down)
        line = line.darker(0.4f);
    g.setColour(line);
    // With a transparent background the frame has to be stroked. The method below fills the whole
    // box with the line colour and covers the middle, and a transparent cover would leave it
    // solid.
    if (base.getAlpha() == 0)
    {
        if (corner)
            g.drawRoundedRectangle(bounds, *corner, 1.0f);
        else
            g.drawRect(bounds, 1.0f);
        return;
    }
    lumaraFillBox(g, bounds, corner);
    // The cover lies one pixel further in on each side: at a width of 100 the line colour spans
    // 0.5 to 99.5 and the cover 1.5 to 98.5. It uses the undarkened colour, so a press shows in
    // the frame alone.
    g.setColour(backgroundColour);
    lumaraFillBox(
        g, { 1.5f, 1.5f, std::max(0.0f, bounds.getWidth() - 2.0f), std::max(0.0f, bounds.getHeight() - 2.0f) }, corner);
}

juce::Font LumaraLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    // A size from the property is in points, while the fallback is a pixel height of 0.7 times the
    // button's: 28 for a button 40 high. Symbol buttons use the application font, and only that
    // branch needs the clamp to 0.1 here, as the Lumara font functions raise small heights
    // themselves.
    const auto size = fontSizeOf(button);
    const float height = 0.7f * static_cast<float>(std::max(0, buttonHeight));
    if (button.getProperties().contains(juce::Identifier(StyleKeys::symbolsKey)))
        return size ? getAppFont(1, 1.0f).withPointHeight(std::max(0.1f, *size))
                    : getAppFont(1, std::max(0.1f, height));
    return size ? GetLumaraFont(*size) : GetLumaraFontOfHeight(height);
}

void LumaraLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const int height = button.getHeight();
    const int width = button.getWidth();
    if (width <= 0 || height <= 0)
        return;
    // The box stops growing at a button height of 24. A button 30 high gives t = 24, a box of 20
    // at x 4 and y 5, and text from x 35 to 2 pixels before the right edge.
    const int t = std::min(height, 24);
    const float box = static_cast<float>(std::max(0, t - 4));
    drawTickBox(g, button, 4.0f, static_cast<float>((height - (t - 4)) / 2), box, box, button.getToggleState(),
                button.isEnabled(), highlighted, down);
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(GetLumaraFontOfHeight(static_cast<float>(height)));
    // Has to follow setColour(), which would otherwise set the opacity back to that of the colour.
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    g.drawFittedText(button.getButtonText(), { t + 11, 4, std::max(0, width - t - 13), std::max(0, height - 8) },
                     juce::Justification::centredLeft, 10);
}

void LumaraLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                    bool ticked, bool, bool, bool)
{
    const auto alpha = lumaraEnabledAlpha(component.isEnabled());
    auto outline = component.findColour(juce::ToggleButton::tickDisabledColourId);
    g.setColour(component.isEnabled() ? outline : outline.withAlpha(alpha));
    g.drawRect(juce::Rectangle<float>(x, y, std::max(0.0f, w), std::max(0.0f, h)), 2.0f);
    // A box of 20 leaves 12 x 10 for the tick. A box 10 high or less leaves nothing, and then the
    // outline is drawn alone even when ticked.
    const juce::Rectangle<float> tickArea(x + 4.0f, y + 5.0f, std::max(0.0f, w - 8.0f), std::max(0.0f, h - 10.0f));
    if (!ticked || tickArea.isEmpty())
        return;
    auto tickColour = component.findColour(juce::ToggleButton::tickColourId);
    g.setColour(component.isEnabled() ? tickColour : tickColour.withAlpha(alpha));
    const auto tick = getTickShape(0.75f);
    // False lets the tick stretch to fill the area without keeping its proportions.
    g.fillPath(tick, tick.getTransformToScaleToFit(tickArea, false));
}

void LumaraLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.setColour(findColour(juce::PopupMenu::backgroundColourId));
    g.fillRect(0, 0, width, height);
}

void LumaraLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                                          const juce::String&, const juce::Drawable* icon,
                                          const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour(juce::Colour(lumaraSeparatorColour));
        g.fillRect(area);
        return;
    }
    auto colour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    // The highlight replaces an item's own text colour, and an inactive item is never highlighted,
    // just dimmed to half its alpha. Ticks, submenu marks and shortcut texts are not drawn.
    if (isActive && isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(area);
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        colour = colour.withMultipliedAlpha(isActive ? 1.0f : 0.5f);
    }

    auto rest = area;
    rest.removeFromLeft(std::min(10, rest.getWidth()));
    // Text starts at 10 without an icon and at 10 + 11 + 24 + 22 = 67 with one. The icon is
    // centred in its strip and in the full row height.
    if (icon != nullptr)
    {
        rest.removeFromLeft(std::min(11, rest.getWidth()));
        const auto strip = rest.removeFromLeft(std::min(24, rest.getWidth()));
        const juce::Rectangle<int> iconBox(strip.getX() + (strip.getWidth() - 24) / 2,
                                           area.getY() + (area.getHeight() - 24) / 2, 24, 24);
        icon->drawWithin(g, iconBox.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        rest.removeFromLeft(std::min(22, rest.getWidth()));
    }
    if (rest.isEmpty() || text.isEmpty())
        return;
    g.setColour(colour);
    g.setFont(getPopupMenuFont());
    g.drawText(text, rest, juce::Justification::centredLeft, true);
}

void LumaraLookAndFeel::preparePopupMenuWindow(juce::Component& window)
{
    juce::LookAndFeel_V4::preparePopupMenuWindow(window);
    ClosingWindowWatch::watch(window);
}

juce::Font LumaraLookAndFeel::getPopupMenuFont()
{
    return GetLumaraFont(16.0f);
}

void LumaraLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                  int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 2;
        return;
    }
    auto font = getPopupMenuFont();
    // The font is capped so that 1.3 times its height fits the standard item height: a standard
    // height of 26 allows 20 pixels. Zero or less means no cap. The row height stays 36 either
    // way.
    const float most = static_cast<float>(standardMenuItemHeight) / 1.3f;
    if (standardMenuItemHeight > 0 && font.getHeight() > most)
        font.setHeight(most);
    idealHeight = 36;
    // The text width is rounded up and padded by 72: a text of 100.2 gives 173. That also covers
    // the 67 pixels an item with an icon uses before its text.
    idealWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(text))) + 2 * 36;
}

void LumaraLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                     int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    if (width <= 0 || height <= 0)
        return;
    if (box.getComponentID() == StyleKeys::outlinedStyle)
    {
        juce::LookAndFeel_V4::drawComboBox(g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
        return;
    }
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId).withAlpha(lumaraEnabledAlpha(box.isEnabled())));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 3.0f);

    // The arrow is centred in a zone up to 30 wide at the right edge, and the button rectangle
    // passed in is not used for it. A box of 100 x 30 puts it at 70 + 9 = 79 across and 11 down,
    // the halves being whole-number divisions.
    const int a = std::min(30, width);
    const juce::Rectangle<float> arrow(static_cast<float>(width - a + (a - 11) / 2),
                                       static_cast<float>((height - 8) / 2), 11.0f, 8.0f);
    juce::Path triangle;
    // A unit triangle with its point down, stretched to the 11 x 8 arrow area.
    triangle.addTriangle(0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(triangle, triangle.getTransformToScaleToFit(arrow, false));
}

juce::Font LumaraLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return GetLumaraFont(fontSizeOf(box).value_or(14.0f));
}

juce::Label* LumaraLookAndFeel::createComboBoxTextBox(juce::ComboBox&)
{
    auto* label = new juce::Label(juce::String(), juce::String());
    // A scale of 1 forbids squeezing, so a text that is too long is shortened with an ellipsis.
    // The combo box takes ownership of the returned label.
    label->setMinimumHorizontalScale(1.0f);
    return label;
}

void LumaraLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                         juce::Slider& slider)
{
    // The track comes first so that the thumb lies on top of it.
    drawLinearSliderBackground(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void LumaraLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float, float, juce::Slider::SliderStyle style,
                                                   juce::Slider& slider)
{
    const auto alpha = lumaraEnabledAlpha(slider.isEnabled());
    // An upright groove 5 wide around the centre line, with no filled part to show the value.
    if (style == juce::Slider::LinearVertical)
    {
        g.setColour(juce::Colours::lightgrey.withAlpha(alpha));
        const float cx = static_cast<float>(x + width / 2);
        g.fillRoundedRectangle(cx - 2.5f, static_cast<float>(y), 5.0f, static_cast<float>(std::max(0, height)), 2.5f);
        return;
    }
    // The track is centred on the middle row: at y 0 and height 20 its top is 10 - 2.145 = 7.855.
    // A radius of half its height makes the ends round.
    const float top = static_cast<float>(y + height / 2) - lumaraTrackHeight / 2.0f;
    const float left = static_cast<float>(x);
    g.setColour(slider.findColour(juce::Slider::backgroundColourId).withAlpha(alpha));
    g.fillRoundedRectangle(left, top, static_cast<float>(std::max(0, width)), lumaraTrackHeight,
                           lumaraTrackHeight / 2.0f);
    // max also turns a NaN position into an empty track.
    const float filled = std::max(0.0f, sliderPos - left);
    g.setColour(slider.findColour(juce::Slider::trackColourId).withAlpha(alpha));
    // The filled part is capped at the track's width: a position of 250 with left 10 and width 200
    // asks for 240 and gets 200.
    g.fillRoundedRectangle(left, top, std::min(filled, static_cast<float>(std::max(0, width))), lumaraTrackHeight,
                           lumaraTrackHeight / 2.0f);
}

void LumaraLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // A NaN or infinite position has no place on the track, so no thumb is drawn.
    if (!std::isfinite(sliderPos))
        return;
    // The value serves as the side of the square thumb, half of it on each side of the position:
    // 100 gives 91.5 to 108.5. For vertical styles sliderPos is a y coordinate, otherwise an x.
    const float d = static_cast<float>(getSliderThumbRadius(slider));
    auto colour = slider.findColour(juce::Slider::thumbColourId);
    if (!slider.isEnabled())
        colour = colour.darker(0.6f);
    g.setColour(colour);
    if (lumaraIsVertical(style))
        g.fillRoundedRectangle(static_cast<float>(x) + (static_cast<float>(width) - d) / 2.0f, sliderPos - d / 2.0f, d,
                               d, 2.0f);
    else
        g.fillRoundedRectangle(sliderPos - d / 2.0f, static_cast<float>(y) + (static_cast<float>(height) - d) / 2.0f, d,
                               d, 2.0f);
}

int LumaraLookAndFeel::getSliderThumbRadius(juce::Slider&)
{
    // JUCE's own slider layout also insets the thumb's travel by this value, so changing it alters
    // the usable track as well as the thumb's size.
    return 17;
}

void LumaraLookAndFeel::drawResizableFrame(juce::Graphics& g, int w, int h, const juce::BorderSize<int>&)
{
    // Black at alpha 3 of 255, hardly visible, laid over the whole component and not just its
    // border.
    g.setColour(juce::Colour(0x03000000));
    g.fillRect(0, 0, std::max(0, w), std::max(0, h));
}

void LumaraLookAndFeel::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                 juce::Image& cachedImage)
{
    if (box.getComponentID() == StyleKeys::noBgStyle)
        return;
    // The blurred shadow is costly, so it is rendered once into the image the box keeps and reused
    // at later paints. An empty box is skipped because an image needs a size above zero.
    if (cachedImage.isNull() && box.getWidth() > 0 && box.getHeight() > 0)
    {
        cachedImage = juce::Image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadow(cachedImage);
        juce::DropShadow(juce::Colour(0x40000000), 40, {}).drawForPath(shadow, path);
    }
    // Drawing an image uses the opacity of the current colour; opaque black makes sure the shadow
    // appears at its full strength.
    g.setColour(juce::Colours::black);
    if (cachedImage.isValid())
        g.drawImageAt(cachedImage, 0, 0);
    g.setColour(juce::Colour(lumaraCallOutFill));
    // Filled after the shadow, which also spreads inside the outline and would otherwise darken
    // the body.
    g.fillPath(path);
}

void OutlinedPopupMenuLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.setColour(juce::Colour(0xff000000));
    g.fillRect(0, 0, width, height);
    if (width <= 1 || height <= 1)
        return;
    juce::Path outline;
    // The top corners are square and the bottom ones have a radius of 3. Half a pixel in, the one
    // pixel stroke falls on whole pixels. The black fill beneath stays a full rectangle.
    outline.addRoundedRectangle(0.5f, 0.5f, static_cast<float>(width - 1), static_cast<float>(height - 1), 3.0f, 3.0f,
                                false, false, true, true);
    g.setColour(juce::Colour(0xffb7b7b7));
    g.strokePath(outline, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void OutlinedPopupMenuLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                     bool, const juce::String& text, const juce::String&,
                                                     const juce::Drawable*, const juce::Colour*)
{
    if (isActive && isHighlighted)
    {
        g.setColour(juce::Colour(0xff575757));
        // One pixel is left free on each side so that the highlight does not cover the frame drawn
        // by drawPopupMenuBackground().
        g.fillRect(area.getX() + 1, area.getY(), std::max(0, area.getWidth() - 2), std::max(0, area.getHeight()));
    }
    const int indent = std::min(7, area.getWidth());
    // A separator leaves its row without text or line.
    if (isSeparator || text.isEmpty() || area.getWidth() - indent <= 0 || area.getHeight() <= 0)
        return;
    // A ticked item is marked by green text instead of a tick, and an inactive one keeps its
    // colour at half alpha. The item's icon and own text colour are ignored.
    g.setColour(juce::Colour(isTicked ? 0xff1fef81 : 0xffffffff).withMultipliedAlpha(isActive ? 1.0f : 0.5f));
    g.setFont(GetLumaraFont(16.0f));
    g.drawText(text,
               juce::Rectangle<int>(area.getX() + indent, area.getY(), area.getWidth() - indent, area.getHeight()),
               juce::Justification::centredLeft, true);
}
