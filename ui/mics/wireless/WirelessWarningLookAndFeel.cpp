/*
 * Builds and paints alert windows around a single warning icon that this object owns and lends to
 * one window at a time. createAlertWindow makes the window, moves the icon into it, adds the
 * buttons and places the icon last. JUCE then calls drawAlertBox and getWidthsForTextButtons on
 * the window's look and feel, which is taken from the associated component. releaseIcon takes the
 * icon back, before it is lent again and before it is destroyed.
 */
#include "ui/mics/wireless/WirelessWarningLookAndFeel.h"

#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view warningSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 56 47">
<path d="M25.4 6.1 a3 3 0 0 1 5.2 0 l21 36.4 a3 3 0 0 1 -2.6 4.5 h-42 a3 3 0 0 1 -2.6 -4.5 z" fill="none"
 stroke="#FFDF37" stroke-width="3" stroke-linejoin="round"/>
<path d="M26.9 20.5 a1.5 1.5 0 0 1 3 0 V33 h-3 z" fill="#FFDF37"/>
<circle cx="28.4" cy="37.5" r="1.5" fill="#FFDF37"/>
</svg>)";

const juce::Colour warningBackground { 0xff232323 };
const juce::Colour warningCancelColour { 0xffcd5e46 };

} // namespace

WirelessWarningLookAndFeel::WirelessWarningLookAndFeel() : warningIcon(createDrawableFromSvg(warningSvg))
{
    // An empty drawable stands in when the SVG cannot be read, so the other methods may use
    // warningIcon without a null check.
    if (warningIcon == nullptr)
        warningIcon = std::make_unique<juce::DrawableComposite>();
    warningIcon->setSize(54, 47);
}

WirelessWarningLookAndFeel::~WirelessWarningLookAndFeel()
{
    // A window still open would otherwise keep a pointer to the icon in its list of custom
    // components after the icon is deleted.
    releaseIcon();
}

void WirelessWarningLookAndFeel::releaseIcon()
{
    auto* parent = warningIcon->getParentComponent();
    if (parent == nullptr)
        return;
    // An AlertWindow holds its custom components in a list besides having them as children, so
    // they must leave through removeCustomComponent. The loop runs backwards because a removal
    // shifts the later indices.
    if (auto* alert = dynamic_cast<juce::AlertWindow*>(parent))
        for (int i = alert->getNumCustomComponents(); --i >= 0;)
            if (alert->getCustomComponent(i) == warningIcon.get())
                alert->removeCustomComponent(i);
    // Covers a parent that is not an alert window; after the loop above the icon normally has
    // none.
    if (warningIcon->getParentComponent() != nullptr)
        warningIcon->getParentComponent()->removeChildComponent(warningIcon.get());
}

juce::AlertWindow* WirelessWarningLookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                                                 const juce::String& button1,
                                                                 const juce::String& button2, const juce::String&,
                                                                 juce::MessageBoxIconType iconType, int numButtons,
                                                                 juce::Component* associatedComponent)
{
    // Ownership of the window passes to the caller.
    auto* window = new juce::AlertWindow(title, message, iconType, associatedComponent);
    // Without this the window would use the default look, and the box and button overrides here
    // would not be reached.
    if (associatedComponent != nullptr)
        window->setLookAndFeel(&associatedComponent->getLookAndFeel());
    // The icon is lent (a window never deletes its custom components); the
    // newest window takes it from the last.
    releaseIcon();
    window->addCustomComponent(warningIcon.get());

    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    const juce::KeyPress enter(juce::KeyPress::returnKey);
    // The numbers are the values the window returns. With two buttons Escape answers 0 and Return
    // 1; a single button answers 1 to both.
    if (numButtons == 2)
    {
        window->addButton(button1, 0, escape);
        window->addButton(button2, 1, enter);
    }
    else if (numButtons == 1)
    {
        window->addButton(button1, 1, escape, enter);
    }
    // A focused button would take Return for itself ("Cancel" first): the
    // keys go to the window, which answers by the buttons' shortcuts.
    for (auto* child : window->getChildren())
        if (dynamic_cast<juce::TextButton*>(child) != nullptr)
            child->setWantsKeyboardFocus(false);

    const int w = window->getWidth();
    const int h = window->getHeight();
    const int m = std::min(h, 15);
    // Placed last, since adding components and buttons makes the window lay itself out again and
    // move the icon. The icon is centred across the window and within a band of up to 60 pixels
    // below a 15 pixel margin: a 400 by 200 window puts it at x 173, y 21.
    warningIcon->setBounds((w - 54) / 2, m + (std::min(h - m, 60) - 47) / 2, 54, 47);
    return window;
}

void WirelessWarningLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                              const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    g.fillAll(warningBackground);
    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    // The text moves down 15 pixels to leave room for the icon.
    textLayout.draw(g, textArea.toFloat().translated(0.0f, 15.0f));
}

juce::Array<int> WirelessWarningLookAndFeel::getWidthsForTextButtons(juce::AlertWindow&,
                                                                     const juce::Array<juce::TextButton*>& buttons)
{
    juce::Array<int> widths;
    for (auto* button : buttons)
    {
        if (button != nullptr)
        {
            const auto text = button->getButtonText();
            // Buttons are recognised by their translated caption, so callers must pass captions
            // translated the same way; a button with another caption keeps its colours.
            const bool cancel = text == TRANS("Cancel");
            if (cancel || text == TRANS("Continue"))
            {
                const auto colour = cancel ? warningCancelColour : GetUIColour(43);
                button->setColour(juce::TextButton::buttonColourId, colour);
                button->setColour(juce::TextButton::buttonOnColourId, colour);
                button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
                button->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
            }
        }
        // Added for a null button too, so that widths stay in step with the buttons by index.
        widths.add(112);
    }
    return widths;
}
