/*
 * Asks for confirmation before a console reset and draws the gradient face that the notices viewer
 * shares. Both buttons close the popup through its show signal, and Continue then also sets the
 * reset flag in the console's system record. The popup owns the content and passes it references
 * to both, so the signal and the record must outlive it.
 */
#include "app/popups/ResetTreeDevicePop.h"

#include "app/popups/PopupLooks.h"
#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/UIColours.h"

void paintConsoleDialogFace(juce::Graphics& g, juce::Rectangle<float> bounds, float cornerSize)
{
    // The gradient follows the given bounds, from the plain colour at the top edge to its darker
    // shade at the bottom.
    const auto top = GetUIColour(130);
    g.setGradientFill(juce::ColourGradient::vertical(top, bounds.getY(), top.darker(0.4f), bounds.getBottom()));
    g.fillRoundedRectangle(bounds, cornerSize);
}

ResetTreeDeviceComp::ResetTreeDeviceComp(sigslot::signal<bool>& show, MxSyncTypes::SystemUpdate& systemUpdate)
    : continueButton(juce::translate("Continue"), GetUIColour(1), GetUIColour(65)),
      cancelButton(juce::translate("Cancel"), GetUIColour(133), GetUIColour(64))
{
    setOpaque(false);
    title.setText(juce::translate("Warning"), juce::dontSendNotification);
    title.setFont(getAppFont(1, 19.0f));
    title.setJustificationType(juce::Justification::centred);
    title.setColour(juce::Label::textColourId, GetUIColour(64));
    message.setText(juce::translate("This will clear all mixer settings, FLEX Pads and\nunit configurations."),
                    juce::dontSendNotification);
    message.setFont(getAppFont(0, 16.0f));
    message.setJustificationType(juce::Justification::centredTop);
    message.setColour(juce::Label::textColourId, GetUIColour(64));
    message.setColour(juce::Label::backgroundColourId, GetUIColour(2));
    message.setColour(juce::Label::outlineColourId, GetUIColour(2));
    // The console resets itself on the flag, which also opens the lockout.
    continueButton.onClick = [&show, &systemUpdate] {
        // Closing comes first, so the warning is already told to hide when the flag opens the
        // lockout.
        show(false);
        systemUpdate.updateResetDeviceRequested.Set(true);
    };
    cancelButton.onClick = [&show] { show(false); };
    // The list is typed as base pointers because the buttons and labels have different classes.
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &continueButton, &cancelButton, &title, &message })
        addAndMakeVisible(c);
}

void ResetTreeDeviceComp::paint(juce::Graphics& g)
{
    paintConsoleDialogFace(g, getLocalBounds().toFloat(), cornerSize);
}

void ResetTreeDeviceComp::resized()
{
    // At 469 by 206, half is 234 and y is 139. Continue spans x 73 to 231 and Cancel starts at
    // 237, leaving a gap of 6 pixels at the middle. Narrower windows shrink the buttons below 158.
    const int w = getWidth(), h = getHeight(), half = w / 2;
    const int y = h - 30 - 37;
    const int continueWidth = std::min(half - 3, 158);
    continueButton.setBounds(half - 3 - continueWidth, y, continueWidth, 37);
    cancelButton.setBounds(half + 3, y, std::min(w - half - 3, 158), 37);
    title.setBounds(0, 30, w, 30);
    // The message ends where the buttons begin: 60 + 79 gives 139 at height 206.
    message.setBounds(0, 60, w, h - 127);
}

ResetTreeDevicePop::ResetTreeDevicePop(MxSyncTypes::SystemUpdate& systemUpdate, Property_Base<bool>& interactionEnabled)
    : RequestedPopup({}, &interactionEnabled, PopupLooks::resetWarning)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    content = std::make_unique<ResetTreeDeviceComp>(show, systemUpdate);
    setContent(content.get());
}

ResetTreeDevicePop::~ResetTreeDevicePop()
{
    // The base class outlives the content member, so its pointer is cleared before the content is
    // destroyed.
    setContent(nullptr);
}
