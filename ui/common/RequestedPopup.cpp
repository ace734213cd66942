#include "ui/common/RequestedPopup.h"

#include "common/ThreadChecks.h"
#include "ui/common/UIColours.h"

RequestedPopup::RequestedPopup(const juce::String& name, Property_Base<bool>* flag, Look l)
    : juce::Component(name), interactionEnabled(flag), look(l)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setTitle(name);
    setVisible(false);
    setOpaque(false);
    setWantsKeyboardFocus(true);
    showConnection = show.connect([this](bool b) { applyShow(b); });
}

RequestedPopup::RequestedPopup(const juce::String& name, Property_Base<bool>* flag)
    : RequestedPopup(name, flag, Look { 0, 0, 0 })
{
}

RequestedPopup::~RequestedPopup() = default;

void RequestedPopup::applyShow(bool shown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Closing a closed popup leaves the flag to whichever popup is open.
    if (!shown && !isVisible())
        return;
    if (shown)
        aboutToShow();
    if (interactionEnabled != nullptr)
        interactionEnabled->set(!shown);
    setVisible(shown);
    if (shown && isShowing())
        grabKeyboardFocus();
}

void RequestedPopup::setContent(juce::Component* c)
{
    if (content != nullptr)
        removeChildComponent(content);
    content = c;
    if (content != nullptr)
    {
        addAndMakeVisible(content);
        content->setBounds(getContentBounds());
    }
}

juce::Rectangle<int> RequestedPopup::getContentBounds() const
{
    return getLocalBounds().withSizeKeepingCentre(look.contentWidth, look.contentHeight);
}

void RequestedPopup::paint(juce::Graphics& g)
{
    if (look.backdropAlpha != 0)
        g.fillAll(GetUIColour(0).withAlpha(look.backdropAlpha));
}

void RequestedPopup::resized()
{
    if (content != nullptr)
        content->setBounds(getContentBounds());
}

bool RequestedPopup::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    // Taken even when inert: Escape means nothing to what lies below.
    if (onEscape)
        onEscape();
    return true;
}
