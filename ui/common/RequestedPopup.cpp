#include "ui/common/RequestedPopup.h"

#include "common/ThreadChecks.h"

RequestedPopup::RequestedPopup(const juce::String& name, Property_Base<bool>* flag)
    : juce::Component(name), interactionEnabled(flag)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setVisible(false);
    showConnection = show.connect([this](bool b) { applyShow(b); });
}

RequestedPopup::~RequestedPopup() = default;

void RequestedPopup::applyShow(bool shown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (interactionEnabled != nullptr)
        interactionEnabled->set(!shown);
    setVisible(shown);
}
