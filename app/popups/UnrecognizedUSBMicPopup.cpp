#include "app/popups/UnrecognizedUSBMicPopup.h"

#include "app/popups/PopupLooks.h"
#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

namespace {

constexpr int micIconWidth = 56, micIconHeight = 47, micButtonWidth = 209, micButtonHeight = 50;

} // namespace

UnrecognizedUSBMicComponent::UnrecognizedUSBMicComponent(sigslot::signal<bool>& show)
    : dismissButton(juce::translate("Dismiss"))
{
    setOpaque(false);
    dismissButton.setColour(juce::TextButton::buttonColourId, GetUIColour(118));
    dismissButton.setColour(juce::TextButton::textColourOffId, GetUIColour(64));
    dismissButton.setDescription(dismissButton.getButtonText());
    dismissButton.onClick = [&show] { show(false); };
    addAndMakeVisible(dismissButton);
}

void UnrecognizedUSBMicComponent::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(0));
    const auto icon =
        juce::Rectangle<float>(float(micIconWidth), float(micIconHeight)).withCentre({ getWidth() / 2.0f, 100.0f });
    juce::Path p;
    p.addTriangle(icon.getCentreX(), icon.getY(), icon.getRight(), icon.getBottom(), icon.getX(), icon.getBottom());
    g.setColour(GetUIColour(118));
    g.fillPath(p);
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 18.0f));
    g.drawFittedText(juce::translate("The firmware of your USB device is not fully compatible.\nPlease update your "
                                     "firmware using Orvane to continue."),
                     juce::Rectangle<int>(20, 140, getWidth() - 40, 80), juce::Justification::centred, 2);
}

void UnrecognizedUSBMicComponent::resized()
{
    dismissButton.setBounds((getWidth() - micButtonWidth) / 2, getHeight() - 40 - micButtonHeight, micButtonWidth,
                            micButtonHeight);
}

UnrecognizedUSBMicPopup::UnrecognizedUSBMicPopup(SyncMultiClient& client, Property_Base<bool>& interactionEnabled)
    : RequestedPopup("Unrecognized USB Mic Popup", &interactionEnabled, PopupLooks::channel)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    miscSystem = std::make_unique<MxSyncTypes::MiscSystem>(client);
    content = std::make_unique<UnrecognizedUSBMicComponent>(show);
    setContent(content.get());
    // No first look: only a change to true opens the notice.
    lastFlag = miscSystem->usbHostUnspportedFirmware.Get();
    miscSystem->usbHostUnspportedFirmware.AddListener(this);
}

UnrecognizedUSBMicPopup::~UnrecognizedUSBMicPopup()
{
    miscSystem->usbHostUnspportedFirmware.RemoveListener(this);
    setContent(nullptr);
}

void UnrecognizedUSBMicPopup::OnChanged(SyncPropertyBase<bool>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool flag = property.Get();
    const bool raised = flag && !lastFlag;
    lastFlag = flag;
    if (raised)
        show(true);
}
