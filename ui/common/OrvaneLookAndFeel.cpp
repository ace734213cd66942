/*
 * Draws the program's JUCE controls: JUCE calls these overrides while it paints and lays out
 * components. The constructor fills the colour table once; after that most methods look colours up
 * by id on the component, and the rest use the constants below or GetUIColour. A component picks a
 * variant through its component ID, or sets a font size or corner size as a property, and one with
 * neither gets the default look. Text goes through getAppFont, and the typeface behind a font is
 * resolved and cached in getTypefaceForFont, the one place here that takes a lock.
 */
#include "ui/common/OrvaneLookAndFeel.h"

#include "ui/common/AppFont.h"
#include "ui/common/ColourScheme.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/UIColours.h"

#include <algorithm>

namespace {

// First argument of getAppFont, as is bold.
constexpr int regular = 0;
constexpr int bold = 1;
// 128 of 255, so about half opaque.
constexpr juce::uint8 disabledAlpha = 0x80;

// Component IDs read only here.
const juce::String lumaraStyle { "LumaraStyle" };
const juce::String mixaraStyle { "MixaraStyle" };
const juce::String colourFilterStyle { "ColourFilter" };

const juce::Colour alertBackground { 0xff232323 };
const juce::Colour switchOn { 0xff65c979 };
const juce::Colour verticalSliderTrack { 0xffd3d3d3 };
const juce::Colour sliderThumbShadow { 0x4c000000 };
const juce::Colour callOutShadow { 0x40000000 };

// RGB each multiplied and truncated; alpha unchanged.
juce::Colour scaled(juce::Colour c, float factor)
{
    // The product has to stay below 256, since converting a larger float to uint8 is undefined;
    // the callers pass factors below 1. Example: 200 * 0.9090909 = 181.8 becomes 181.
    const auto channel = [factor](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * factor); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha());
}

// Replaces the alpha instead of multiplying it: a colour with alpha 0x55 comes out opaque on an
// enabled component and at 0x80 on a disabled one.
juce::Colour withEnabledAlpha(juce::Colour c, const juce::Component& component)
{
    return c.withAlpha(component.isEnabled() ? juce::uint8 { 0xff } : disabledAlpha);
}

// Null when the component has no such property. The pointer leads into the component's own
// property set, so use it at once and do not keep it.
const juce::var* property(const juce::Component& component, const juce::String& key)
{
    return component.getProperties().getVarPointer(juce::Identifier(key));
}

// A missing property, and also a stored 0, gives the default of 4. Square corners therefore need a
// negative value: -1 is clamped to 0.
float cornerSizeOf(const juce::Component& component)
{
    if (const auto* value = property(component, StyleKeys::cornerSizeKey))
    {
        const auto size = static_cast<double>(*value);
        if (size != 0.0)
            return std::max(0.0f, static_cast<float>(size));
    }
    return 4.0f;
}

// The base is the top edge of the box when pointing down and the bottom edge otherwise; the tip is
// centred on the opposite edge.
juce::Path triangle(juce::Rectangle<float> box, bool pointingDown)
{
    juce::Path p;
    if (pointingDown)
        p.addTriangle(box.getX(), box.getY(), box.getRight(), box.getY(), box.getCentreX(), box.getBottom());
    else
        p.addTriangle(box.getX(), box.getBottom(), box.getRight(), box.getBottom(), box.getCentreX(), box.getY());
    return p;
}

} // namespace

namespace {

// JUCE's own choice on Linux for the default sans-serif family
// (Font::getDefaultTypefaceForFont): the first of its preferred families
// among the installed sans-serif ones (those naming "Sans", "Verdana",
// "Arial" or "Ubuntu", in name order), matched whole, then as a prefix, then
// anywhere, else the first of them.
juce::String defaultSansFamily()
{
    juce::StringArray sans;
    for (const auto& family : juce::Font::findAllTypefaceNames())
        for (const char* mark : { "Sans", "Verdana", "Arial", "Ubuntu" })
            if (family.containsIgnoreCase(mark))
            {
                sans.addIfNotAlreadyThere(family);
                // One matching mark is enough to take the family.
                break;
            }
    const char* const preferred[] = { "Verdana", "Bitstream Vera Sans", "Luxi Sans", "Liberation Sans", "DejaVu Sans",
                                      "Sans" };
    for (const char* choice : preferred)
        if (sans.contains(choice, true))
            return choice;
    // The preferred names form the outer loop, so their order outranks that of the installed
    // families. With only "DejaVu Sans Mono" and "Liberation Sans Narrow" installed, this pass
    // returns the second, because "Liberation Sans" comes before "DejaVu Sans".
    for (const char* choice : preferred)
        for (const auto& name : sans)
            if (name.startsWithIgnoreCase(choice))
                return name;
    // The last choice, "Sans", accepts any family with that word in it, such as "Noto Sans" when
    // nothing better is there.
    for (const char* choice : preferred)
        for (const auto& name : sans)
            if (name.containsIgnoreCase(choice))
                return name;
    // Reached when no collected name contains a preferred one, for example with "Arial" alone. An
    // empty list yields an empty string here, which the caller checks for.
    return sans[0];
}

} // namespace

// Settles the family first, then the style, and only then looks in the cache, so that fonts which
// end up with the same face share one entry. Height is not part of the key: 13 and 18 point text
// of one family and style use the same typeface.
juce::Typeface::Ptr OrvaneLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // A copy, so the caller's font keeps its own name and style.
    juce::Font resolved(font);
    // The default name is a placeholder and not an installed family, so it has to be replaced
    // before styles can be looked up.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        // The installed list does not change while the program runs.
        static const juce::String sans = defaultSansFamily();
        if (sans.isEmpty())
            return juce::LookAndFeel_V4::getTypefaceForFont(font);
        resolved.setTypefaceName(sans);
    }
    const auto family = resolved.getTypefaceName();
    const auto styles = juce::Font::findAllTypefaceStyles(family);
    // A style the family lacks is replaced by the first one it has. If no styles are reported at
    // all, the requested one is kept.
    if (!styles.isEmpty() && !styles.contains(resolved.getTypefaceStyle()))
        resolved.setTypefaceStyle(styles[0]);

    // Held through lookup and creation, so two threads asking for the same face cannot both create
    // it or change the map at the same time.
    const juce::ScopedLock lock(facesLock);
    // The first request for a key inserts a null entry, which is filled just below. If creation
    // returns null, the entry stays null and the next call tries again.
    auto& face = faces[{ family, resolved.getTypefaceStyle() }];
    if (face == nullptr)
        face = juce::LookAndFeel_V4::getTypefaceForFont(resolved);
    return face;
}

OrvaneLookAndFeel::OrvaneLookAndFeel() : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme())
{
    // Runs after the base constructor has set the dark scheme, so what it sets replaces JUCE's
    // colours.
    ApplyColourScheme(*this);
}

void OrvaneLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                      int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool,
                                      bool)
{
    g.setColour(scrollbar.findColour(juce::ScrollBar::backgroundColourId));
    g.fillRect(x, y, width, height);
    g.setColour(scrollbar.findColour(juce::ScrollBar::thumbColourId));
    // The thumb is inset by one pixel on each side. A size of 2 or less leaves nothing to draw,
    // and the clamp keeps it from going negative.
    if (isScrollbarVertical)
        g.fillRect(x + 1, thumbStartPosition + 1, std::max(width - 2, 0), std::max(thumbSize - 2, 0));
    else
        g.fillRect(thumbStartPosition + 1, y + 1, std::max(thumbSize - 2, 0), std::max(height - 2, 0));
}

void OrvaneLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool, bool shouldDrawButtonAsDown)
{
    auto colour = backgroundColour;
    if (!button.isEnabled())
        colour = colour.withAlpha(disabledAlpha);
    // Darkens the pressed button. It can follow the disabled step because scaled leaves the alpha
    // alone.
    if (shouldDrawButtonAsDown)
        colour = scaled(colour, 0.9090909f);

    const auto corner = cornerSizeOf(button);
    const auto w = static_cast<float>(button.getWidth());
    const auto h = static_cast<float>(button.getHeight());
    g.setColour(colour);
    // The 2 pixel line is centred on its path, so an inset of 1 keeps its outer edge on the
    // button's bounds: a 100 x 30 button gets a 98 x 28 path at (1, 1). The outline takes the
    // background colour, and the inside stays unpainted.
    if (button.getComponentID() == StyleKeys::outlinedStyle)
        g.drawRoundedRectangle(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f), corner, 2.0f);
    else
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, corner);
}

// The font size property wins over the component ID, and the ID over the height. Without either,
// the size follows the button: 26 pixels high gives 26 * 0.55 = 14.3, bold unless the ID asks for
// regular.
juce::Font OrvaneLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    if (const auto* size = property(button, StyleKeys::fontSizeKey))
        return getAppFont(regular, static_cast<float>(static_cast<double>(*size)));
    const auto& id = button.getComponentID();
    if (id == StyleKeys::diagnosticsStyle)
        return getAppFont(bold, 13.0f);
    if (id == StyleKeys::fixed17PointHeightStyle)
        return getAppFont(bold, 17.0f);
    return getAppFont(id == StyleKeys::regularFontStyle ? regular : bold, static_cast<float>(buttonHeight) * 0.55f);
}

void OrvaneLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    auto colour = button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId);
    if (shouldDrawButtonAsDown)
        colour = scaled(colour, 0.714286f);
    if (!button.isEnabled())
        colour = colour.withAlpha(disabledAlpha);

    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.setColour(colour);
    // With a minimum scale of 1 the text is not squeezed; a caption too long for the single line
    // is cut short with an ellipsis.
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

void OrvaneLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Only the switch style is drawn here. Other toggles go to JUCE, which calls back into
    // drawTickBox below for the box.
    if (button.getComponentID() != StyleKeys::iosStyle)
    {
        juce::LookAndFeel_V4::drawToggleButton(g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const bool on = button.getToggleState();
    const int w = button.getWidth();
    const int h = button.getHeight();
    g.setColour(on ? switchOn : GetUIColour(38));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), static_cast<float>(h) * 0.5f);

    // The knob keeps 2 pixels clear of the edge. On a 50 x 30 button the inner area is 46 x 26 and
    // the knob 26 wide: it sits at x = 2 when off and at x = 2 + 46 - 26 = 22 when on, ending at
    // 48.
    const int innerW = std::max(w - 4, 0);
    const int innerH = std::max(h - 4, 0);
    const int knob = std::min(innerW, innerH);
    const int x = on ? 2 + innerW - knob : 2;
    g.setColour(on ? juce::Colours::white : juce::Colours::black);
    g.fillEllipse(static_cast<float>(x), 2.0f, static_cast<float>(knob), static_cast<float>(innerH));
}

void OrvaneLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                    bool ticked, bool, bool, bool)
{
    // The "tick disabled" colour serves as the fill of the box, ticked or not; the tick itself has
    // its own colour below.
    g.setColour(component.findColour(juce::ToggleButton::tickDisabledColourId));
    g.fillRoundedRectangle(x, y, w, h, 4.0f);
    if (!ticked)
        return;

    const juce::Rectangle<float> area(x + 3.0f, y + 4.0f, std::max(w - 6.0f, 0.0f), std::max(h - 8.0f, 0.0f));
    if (area.isEmpty())
        return; // nothing to stretch the tick into
    const auto tick = getTickShape(0.75f);
    g.setColour(component.findColour(juce::ToggleButton::tickColourId));
    // The tick is stretched to the area without keeping its proportions, so the height given to
    // getTickShape has no effect on its size. A 20 x 20 box holds a tick of 14 x 12.
    g.fillPath(tick, tick.getTransformToScaleToFit(area, false));
}

// Builds the window and its buttons; the caller takes over the returned pointer. The result codes
// depend on the number of buttons: a single one returns 0, two return 0 and 1, three return 1, 2
// and 0. Code that reads the result relies on this mapping, so keep it when changing the keys.
juce::AlertWindow* OrvaneLookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                                        const juce::String& button1, const juce::String& button2,
                                                        const juce::String& button3, juce::MessageBoxIconType iconType,
                                                        int numButtons, juce::Component* associatedComponent)
{
    auto* window = new juce::AlertWindow(title, message, iconType, associatedComponent);
    // Before the buttons are added: their sizes and colours come from it.
    if (associatedComponent != nullptr)
        window->setLookAndFeel(&associatedComponent->getLookAndFeel());

    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    const juce::KeyPress enter(juce::KeyPress::returnKey);
    // The shortcut is the lower-case first letter. An empty caption gives an invalid key press,
    // which no key matches.
    const auto firstLetter = [](const juce::String& text) {
        return text.isEmpty() ? juce::KeyPress()
                              : juce::KeyPress(static_cast<int>(juce::CharacterFunctions::toLowerCase(text[0])), 0, 0);
    };

    if (numButtons == 1)
    {
        window->addButton(button1, 0, escape, enter);
    }
    else if (numButtons == 2)
    {
        // Escape belongs to the first button and Enter to the second.
        window->addButton(button1, 0, escape);
        window->addButton(button2, 1, enter);
    }
    else if (numButtons == 3)
    {
        const auto key1 = firstLetter(button1);
        auto key2 = firstLetter(button2);
        // Two captions with the same first letter cannot share a key: with "Save" and "Skip", S
        // triggers the first and the second has no shortcut.
        if (key2 == key1)
            key2 = juce::KeyPress();
        window->addButton(button1, 1, key1);
        window->addButton(button2, 2, key2);
        window->addButton(button3, 0, escape);
    }
    return window;
}

void OrvaneLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                     juce::TextLayout& textLayout)
{
    // Only the background and the text are painted; the icon type given to the window leaves no
    // mark here.
    g.fillAll(alertBackground);
    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    textLayout.draw(g, textArea.toFloat());
}

// Besides giving the widths, this colours the buttons that stand for a main action. JUCE calls it
// for the whole row each time a button is added, so it must give the same result when it is
// repeated.
juce::Array<int> OrvaneLookAndFeel::getWidthsForTextButtons(juce::AlertWindow&,
                                                            const juce::Array<juce::TextButton*>& buttons)
{
    const auto colourButton = [](juce::TextButton& button, juce::Colour colour) {
        button.setColour(juce::TextButton::buttonColourId, colour);
        button.setColour(juce::TextButton::buttonOnColourId, colour);
        button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    };

    juce::Array<int> widths;
    for (auto* button : buttons)
    {
        if (button != nullptr)
        {
            const auto text = button->getButtonText();
            // Captions are compared in translated form, because that is what the button shows. A
            // button with another caption keeps its colours.
            if (text == TRANS("DELETE"))
                colourButton(*button, GetUIColour(26));
            else if (text == TRANS("LANGUAGE_RESTART_NOW") || text == TRANS("Continue"))
                colourButton(*button, GetUIColour(43));
        }
        // Added for a null entry too, so that the widths stay in step with the buttons by index.
        widths.add(112);
    }
    return widths;
}

int OrvaneLookAndFeel::getAlertWindowButtonHeight()
{
    return 26;
}

juce::Font OrvaneLookAndFeel::getAlertWindowTitleFont()
{
    return getAppFont(bold, 18.0f);
}

juce::Font OrvaneLookAndFeel::getAlertWindowMessageFont()
{
    return getAppFont(regular, 18.0f);
}

juce::Font OrvaneLookAndFeel::getAlertWindowFont()
{
    return getAppFont(regular, 14.0f);
}

void OrvaneLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (editor.getComponentID() != lumaraStyle)
    {
        juce::LookAndFeel_V4::fillTextEditorBackground(g, width, height, editor);
        return;
    }
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 4.0f);
}

void OrvaneLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (editor.getComponentID() != lumaraStyle)
    {
        juce::LookAndFeel_V4::drawTextEditorOutline(g, width, height, editor);
        return;
    }
    // A read-only or disabled editor keeps the plain outline even when it holds the focus. The
    // argument true also counts focus in a child component.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly() && editor.isEnabled();
    auto colour = editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                            : juce::TextEditor::outlineColourId);
    if (!editor.isEnabled())
        colour = colour.withAlpha(disabledAlpha);
    g.setColour(colour);
    // Half a pixel of inset centres the 1 pixel line on the outermost pixels, so it is not blurred
    // over two rows or cut off at the edge.
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(static_cast<float>(width) - 1.0f, 0.0f),
                           std::max(static_cast<float>(height) - 1.0f, 0.0f), 3.0f, 1.0f);
}

void OrvaneLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    // findColour gives black for an id the table lacks.
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

void OrvaneLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                          const juce::String& text, const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        const int areaHeight = std::max(area.getHeight(), 0);
        // The row of the line, centred in the item: for a height of 9 it is 4, with four rows
        // above and four below. A height of 0 gives row 0 and a line of height 0, so nothing is
        // drawn.
        const int k = std::clamp(juce::roundToInt(static_cast<float>(areaHeight) * 0.5f - 0.5f), 0, areaHeight);
        g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha(juce::uint8 { 0x4c }));
        g.fillRect(area.getX(), area.getY() + k, area.getWidth(), std::min(1, areaHeight - k));
        return;
    }

    // An item's own colour replaces the standard text colour, but gives way to the highlight
    // colour below.
    const auto baseColour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    auto r = area.reduced(1);
    // An inactive item is not highlighted under the mouse; it falls to the other branch and is
    // drawn at half alpha.
    if (isActive && isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour(baseColour.withMultipliedAlpha(isActive ? 1.0f : 0.5f));
    }

    // The side margin is a twentieth of the width, at most 5: an item 80 wide gets 4, one of 100
    // or more gets 5.
    r.reduce(std::min(5, area.getWidth() / 20), 0);
    auto font = getPopupMenuFont();
    // Keeps the text inside a low row. A 24 pixel item leaves 22 after the inset, and 22 / 1.3 =
    // 16.9, so the 17 point menu font is reduced slightly.
    const auto maxFontHeight = static_cast<float>(r.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight(maxFontHeight);
    g.setFont(font);

    // This column is cut off whether or not there is something to put in it, so that ticked and
    // unticked items start their text at the same x.
    const auto iconArea = r.removeFromLeft(juce::roundToInt(maxFontHeight)).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
        // An icon pushes the text further right by half a column.
        r.removeFromLeft(juce::roundToInt(maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        constexpr float dot = 6.0f;
        g.fillEllipse(juce::Rectangle<float>(dot, dot).withCentre(iconArea.getCentre()));
    }

    if (hasSubMenu)
    {
        // Measured from the full-size menu font, not the reduced one, so the arrow is the same
        // size in low rows.
        const auto arrow = 0.6f * getPopupMenuFont().getAscent();
        const auto x = static_cast<float>(r.removeFromRight(static_cast<int>(arrow)).getX());
        const auto centreY = static_cast<float>(r.getCentreY());
        juce::Path path;
        // An open chevron pointing right, as high as arrow and 0.6 of it wide, so it fits into the
        // strip just removed.
        path.startNewSubPath(x, centreY - arrow * 0.5f);
        path.lineTo(x + arrow * 0.6f, centreY);
        path.lineTo(x, centreY + arrow * 0.5f);
        g.strokePath(path, juce::PathStrokeType(2.0f));
    }

    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    // The shortcut shares the rectangle of the item text and is aligned to its other side. Its
    // size is taken from the reduced font, so it shrinks along with a low row.
    if (shortcutKeyText.isNotEmpty())
    {
        auto small = font;
        small.setHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font OrvaneLookAndFeel::getPopupMenuFont()
{
    return getAppFont(regular, 17.0f);
}

void OrvaneLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                     juce::ComboBox& box)
{
    // The table's background has alpha 0x55; it never shows.
    const auto background = withEnabledAlpha(box.findColour(juce::ComboBox::backgroundColourId), box);
    const auto arrowColour = box.findColour(juce::ComboBox::arrowColourId);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const auto& id = box.getComponentID();

    if (id == mixaraStyle)
    {
        g.setColour(background);
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, h * 0.5f);
        // Width of the arrow's area at the right end: at least 30, but not more than the box. A
        // 120 x 24 box gets 30, which puts the 10 pixel arrow at x = 90 + 10 = 100 and y = 7.
        const int b = std::min(width, std::max(30, static_cast<int>(h * 0.76f)));
        g.setColour(arrowColour);
        g.fillPath(triangle(
            { static_cast<float>((width - b) + (b - 10) / 2), static_cast<float>((height - 10) / 2), 10.0f, 10.0f },
            true));
        return;
    }
    if (id == lumaraStyle)
    {
        g.setColour(background);
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);
        const int b = std::min(width, 30);
        g.setColour(arrowColour);
        // In a 120 x 24 box the arrow lands at x = 90 + 19 / 2 = 99, with the half pixel dropped,
        // and y = 8.
        g.fillPath(triangle(
            { static_cast<float>((width - b) + (b - 11) / 2), static_cast<float>((height - 8) / 2), 11.0f, 8.0f },
            true));
        return;
    }

    const auto outline = box.findColour(juce::ComboBox::outlineColourId);
    if (outline.getAlpha() != 0)
    {
        g.setColour(outline);
        g.drawRect(0, 0, width, height, 1);
    }
    g.setColour(background);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);

    // The button part at the right end, at least 18 wide: a height of 24 gives 24 * 0.76 = 18, a
    // height of 40 gives 30.
    const int b = std::min(width, std::max(18, static_cast<int>(h * 0.76f)));
    {
        juce::Graphics::ScopedSaveState state(g);
        // Everything left of the button part is clipped away, and then the full rounded shape is
        // filled again, so the right corners match those of the background. In a 120 x 24 box the
        // button colour starts at x = 103. The saved state ends with this block, which lifts the
        // clip before the arrows are drawn.
        g.excludeClipRegion({ -1, -1, std::max(width - b, 0) + 2, height + 2 });
        g.setColour(box.findColour(juce::ComboBox::buttonColourId));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);
    }

    // The two halves of the height; for an odd height the extra row goes to top.
    const auto top = static_cast<float>(height - height / 2);
    const auto bottom = static_cast<float>(height / 2);
    const auto arrowX = static_cast<float>(width - b) + 0.35f * static_cast<float>(b);
    const auto arrowW = 0.3f * static_cast<float>(b);
    g.setColour(arrowColour);
    // The arrows lie symmetrically about the middle. For a height of 24 both halves are 12: the
    // upper arrow spans 5.4 to 10.2 and the lower one 13.8 to 18.6, each 1.8 away from row 12.
    const juce::Rectangle<float> down(arrowX, 1.15f * top, arrowW, std::max(bottom - 0.6f * top, 0.0f));
    const juce::Rectangle<float> up(arrowX, 0.45f * top, arrowW, std::max(0.4f * top, 0.0f));
    // In a very low box the clamps leave a height of 0, and that arrow is left out.
    if (!down.isEmpty())
        g.fillPath(triangle(down, true));
    if (!up.isEmpty())
        g.fillPath(triangle(up, false));
}

juce::Font OrvaneLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // The same property that sets a text button's font size.
    if (const auto* size = property(box, StyleKeys::fontSizeKey))
        return getAppFont(regular, static_cast<float>(static_cast<double>(*size)));
    return getAppFont(regular, 14.0f);
}

// The target area is moved up by the height of the box. A menu that opens below its target
// therefore starts at the top edge of the box and covers it, instead of hanging underneath.
juce::PopupMenu::Options OrvaneLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label)
{
    // The target component first: it would reset the target area.
    return juce::PopupMenu::Options()
        .withTargetComponent(&box)
        .withTargetScreenArea(box.getScreenBounds().translated(0, -box.getHeight()))
        .withItemThatMustBeVisible(box.getSelectedId())
        .withMinimumWidth(box.getWidth())
        .withMaximumNumColumns(1)
        .withStandardItemHeight(label.getHeight());
}

void OrvaneLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds().toFloat();
    g.setColour(label.findColour(juce::Label::backgroundColourId));
    g.fillRoundedRectangle(bounds, 4.0f);

    // Multiplies the alpha, unlike withEnabledAlpha, so a transparent outline stays invisible: 200
    // at half strength becomes 100, and 0 stays 0.
    const auto withAlphaTimes = [](juce::Colour c, float a) {
        return c.withAlpha(static_cast<juce::uint8>(std::min(255, juce::roundToInt(c.getAlpha() * a))));
    };

    // During editing the label's text editor shows the text, so it is not drawn a second time
    // underneath.
    if (!label.isBeingEdited())
    {
        const float a = label.isEnabled() ? 1.0f : 0.5f;
        g.setColour(withAlphaTimes(label.findColour(juce::Label::textColourId), a));
        const auto font = getLabelFont(label);
        g.setFont(font);
        const auto textArea = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // As many whole lines as fit: a 40 pixel area with a 14 pixel font allows 2. An area lower
        // than one line gives 0, which the call below raises to 1. The check avoids dividing by a
        // zero font height.
        const int lines = font.getHeight() > 0.0f
                              ? static_cast<int>(static_cast<float>(textArea.getHeight()) / font.getHeight())
                              : 1;
        g.drawFittedText(label.getText(), textArea, label.getJustificationType(), std::max(1, lines),
                         label.getMinimumHorizontalScale());
        g.setColour(withAlphaTimes(label.findColour(juce::Label::outlineColourId), a));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    // Uses the colour that was set last above.
    g.drawRoundedRectangle(bounds, 4.0f, 1.0f);
}

void OrvaneLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                         juce::Slider& slider)
{
    // The track goes first, so that the thumb covers the end of its filled part.
    drawLinearSliderBackground(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void OrvaneLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float, float, juce::Slider::SliderStyle style,
                                                   juce::Slider& slider)
{
    // The vertical track is a single bar, 5 wide, with no filled part up to the position.
    if (style == juce::Slider::LinearVertical)
    {
        g.setColour(withEnabledAlpha(verticalSliderTrack, slider));
        g.fillRoundedRectangle(static_cast<float>(x + width / 2) - 2.5f, static_cast<float>(y), 5.0f,
                               static_cast<float>(std::max(height, 0)), 2.5f);
        return;
    }
    constexpr float thickness = 4.29f;
    // Half the thickness, which makes the ends fully round.
    constexpr float radius = 2.145f;
    const auto top = static_cast<float>(y + height / 2) - radius;
    const auto left = static_cast<float>(x);
    g.setColour(withEnabledAlpha(slider.findColour(juce::Slider::backgroundColourId), slider));
    g.fillRoundedRectangle(left, top, static_cast<float>(std::max(width, 0)), thickness, radius);
    g.setColour(withEnabledAlpha(slider.findColour(juce::Slider::trackColourId), slider));
    // The filled part runs from the left end to the position and overlays the track. A position
    // left of x is clamped to zero width.
    g.fillRoundedRectangle(left, top, std::max(sliderPos - left, 0.0f), thickness, radius);
}

void OrvaneLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The value is used as the diameter: the thumb is 25 pixels across, not 50.
    const auto d = static_cast<float>(getSliderThumbRadius(slider));
    const bool vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
                          || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
    // A vertical slider's position is a y coordinate: the thumb follows it
    // along the track, centred across it.
    const auto box = vertical ? juce::Rectangle<float>(static_cast<float>(x) + (static_cast<float>(width) - d) / 2.0f,
                                                       sliderPos - d / 2.0f, d, d)
                              : juce::Rectangle<float>(sliderPos - d / 2.0f,
                                                       static_cast<float>(y) + (static_cast<float>(height) - d) / 2.0f,
                                                       d, d);
    juce::Path circle;
    circle.addEllipse(box);
    // Painted before the thumb, with a blur radius of 4 and no offset, so the shadow shows evenly
    // all round.
    juce::DropShadow(sliderThumbShadow, 4, {}).drawForPath(g, circle);

    // The disc is 1 pixel smaller than its box on each side, 23 in 25, which leaves a thin rim of
    // shadow around it.
    const auto inner = std::max(d - 2.0f, 0.0f);
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    g.fillEllipse(box.getX() + 1.0f, box.getY() + 1.0f, inner, inner);
}

int OrvaneLookAndFeel::getSliderThumbRadius(juce::Slider&)
{
    return 25;
}

void OrvaneLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics& g, int w, int h, int, int,
                                                   const juce::Image*, bool)
{
    // Only the flat bar is painted; title and icon are ignored. Call-out boxes below use the same
    // colour entry.
    g.setColour(GetUIColour(46));
    g.fillRect(0, 0, w, h);
}

void OrvaneLookAndFeel::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                 juce::Image& cachedImage)
{
    // Blurring the shadow is slow, so it is rendered into the box's cached image and reused until
    // that image is cleared. A box without area is skipped, as an image needs a positive size.
    if (cachedImage.isNull() && box.getWidth() > 0 && box.getHeight() > 0)
    {
        cachedImage = juce::Image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics(cachedImage);
        juce::DropShadow(callOutShadow, 40, {}).drawForPath(shadowGraphics, path);
    }

    // Such a box gets neither shadow nor fill, so its content appears on its own.
    if (box.getComponentID() == colourFilterStyle)
        return;

    // Still null for a box without area. The shadow goes down first and the fill covers the part
    // under the shape.
    if (cachedImage.isValid())
        g.drawImageAt(cachedImage, 0, 0);
    g.setColour(GetUIColour(46));
    g.fillPath(path);
}
