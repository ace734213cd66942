#include "ui/lumara/kit/AlertWindowLookAndFeel.h"

#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"

#include <algorithm>
#include <cmath>

namespace {

struct AlertButtonStyle
{
    const char* texts[3];
    const juce::String* componentId;
    juce::uint32 buttonColour;
    int width;
};

// Tested in this order; the first entry also styles texts of no entry.
const AlertButtonStyle alertButtonStyles[] = {
    { { "Cancel" }, &StyleKeys::outlinedStyle, 0xff5a5a5a, 172 },
    { { "Continue", "Download", "Replace" }, &StyleKeys::diagnosticsStyle, 0xff3d8ae4, 172 },
    { { "Dismiss" }, &StyleKeys::diagnosticsStyle, 0xffff0055, 350 },
    { { "OK" }, &StyleKeys::diagnosticsStyle, 0xff308fff, 350 },
    { { "Reset", "Erase", "Eject" }, &StyleKeys::diagnosticsStyle, 0xffff0055, 172 },
};

const AlertButtonStyle* alertStyleFor(const juce::String& text)
{
    for (const auto& style : alertButtonStyles)
        for (const char* t : style.texts)
            if (t != nullptr && text == t)
                return &style;
    return nullptr;
}

} // namespace

AlertWindowLookAndFeel::AlertWindowLookAndFeel(std::unique_ptr<juce::Drawable> i, std::pair<int, int> iconSize)
    : icon(std::move(i)), iconWidth(std::max(0, iconSize.first)), iconHeight(std::max(0, iconSize.second))
{
    if (icon == nullptr)
        return;
    icon->replaceColour(juce::Colour(0xffffdf37), juce::Colour(0xffff0055));
    icon->setSize(iconWidth, iconHeight);
}

AlertWindowLookAndFeel::~AlertWindowLookAndFeel()
{
    // An alert still open must not keep a pointer to the deleted icon.
    if (icon != nullptr)
        if (auto* parent = icon->getParentComponent())
            parent->removeChildComponent(icon.get());
}

juce::Rectangle<int> AlertWindowLookAndFeel::iconBoundsIn(int w, int h, int iconW, int iconH)
{
    const int top = std::min(h, 15);
    const int band = std::min(h - top, 60);
    return { (w - iconW) / 2, top + (band - iconH) / 2, iconW, iconH };
}

juce::AlertWindow* AlertWindowLookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                                             const juce::String& button1, const juce::String& button2,
                                                             const juce::String&, juce::MessageBoxIconType iconType,
                                                             int numButtons, juce::Component* associatedComponent)
{
    auto* window = new juce::AlertWindow(title, message, iconType, associatedComponent);
    // Before the buttons are added: their sizes and colours come from it.
    window->setLookAndFeel(associatedComponent != nullptr ? &associatedComponent->getLookAndFeel()
                                                          : static_cast<juce::LookAndFeel*>(this));
    if (icon != nullptr)
        window->addCustomComponent(icon.get());

    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    const juce::KeyPress enter(juce::KeyPress::returnKey);
    if (numButtons == 1)
    {
        window->addButton(button1, 1, escape, enter);
    }
    else if (numButtons == 2)
    {
        window->addButton(button1, 0, escape);
        window->addButton(button2, 1, enter);
    }
    // A focused button would take Return for itself (the safe "Cancel", the
    // first in the focus order): keys go to the window's shortcuts instead.
    for (auto* child : window->getChildren())
        if (dynamic_cast<juce::Button*>(child) != nullptr)
            child->setWantsKeyboardFocus(false);
    if (icon != nullptr)
        icon->setBounds(iconBoundsIn(window->getWidth(), window->getHeight(), iconWidth, iconHeight));
    return window;
}

int AlertWindowLookAndFeel::textOffsetIn(int h, int textAreaTop, float firstLineTop, bool withIcon)
{
    constexpr int offset = 15;
    if (!withIcon)
        return offset;
    const int top = std::min(h, 15);
    const int bandBottom = top + std::min(h - top, 60);
    return std::max(offset, bandBottom - textAreaTop - int(std::floor(firstLineTop)));
}

void AlertWindowLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                          const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    g.fillAll(juce::Colour(0xff232323));
    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    // JUCE puts the message after two empty lines, which would print its
    // first line across the icon: the text goes below the icon's band.
    float firstLineTop = 0.0f;
    for (int i = 0; i < textLayout.getNumLines(); ++i)
        if (const auto& line = textLayout.getLine(i); line.getLineBoundsX().getLength() > 0.5f)
        {
            firstLineTop = line.getLineBoundsY().getStart();
            break;
        }
    const bool withIcon = icon != nullptr && icon->getParentComponent() == &alert;
    const int dy = textOffsetIn(alert.getHeight(), textArea.getY(), firstLineTop, withIcon);
    textLayout.draw(g, textArea.translated(0, dy).toFloat());
}

juce::Array<int> AlertWindowLookAndFeel::getWidthsForTextButtons(juce::AlertWindow&,
                                                                 const juce::Array<juce::TextButton*>& buttons)
{
    juce::Array<int> widths;
    for (auto* button : buttons)
    {
        if (button == nullptr)
        {
            widths.add(0);
            continue;
        }
        button->setComponentID(StyleKeys::diagnosticsStyle);
        const auto* found = alertStyleFor(button->getButtonText());
        // A text of no entry would get no width (JUCE then sizes it 0 wide,
        // out of reach): it takes the safe choice's look, filled.
        const auto& style = found != nullptr ? *found : alertButtonStyles[0];
        if (found != nullptr)
            button->setComponentID(*style.componentId);
        button->getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), 14.0);
        button->getProperties().set(juce::Identifier(StyleKeys::cornerSizeKey), 10.0);
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(style.buttonColour));
        button->setColour(juce::TextButton::buttonOnColourId, juce::Colour(style.buttonColour));
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        widths.add(style.width);
    }
    return widths;
}

int AlertWindowLookAndFeel::getAlertWindowButtonHeight()
{
    return 42;
}

juce::Font AlertWindowLookAndFeel::getAlertWindowMessageFont()
{
    return getAppFont(1, 16.0f);
}
