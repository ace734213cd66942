// The warning before a console's factory reset: "Continue" asks the console
// to reset itself, "Cancel" only closes. Built once by the main component as
// a hidden child, shown and hidden through its show signal, which also
// clears the interaction flag while it is open; Escape leaves it open.
// Message thread only.
#pragma once

#include "app/popups/DialogButton.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"
#include "ui/common/WrappedTextLabel.h"

#include <memory>

namespace MxSyncTypes {
struct SystemUpdate;
} // namespace MxSyncTypes

class ResetTreeDeviceComp final : public juce::Component
{
public:
    static constexpr float cornerSize = 12.0f;

    ResetTreeDeviceComp(sigslot::signal<bool>& show, MxSyncTypes::SystemUpdate& systemUpdate);

    void paint(juce::Graphics& g) override;
    void resized() override;

    DialogButton continueButton;
    DialogButton cancelButton;
    juce::Label title;
    WrappedTextLabel message;
};

// The face of the reset warning and the notices viewer: console colour 130
// down to the same colour darkened by 1/1.4, rounded.
void paintConsoleDialogFace(juce::Graphics& g, juce::Rectangle<float> bounds, float cornerSize);

class ResetTreeDevicePop final : public RequestedPopup
{
public:
    ResetTreeDevicePop(MxSyncTypes::SystemUpdate& systemUpdate, Property_Base<bool>& interactionEnabled);
    ~ResetTreeDevicePop() override;

    std::unique_ptr<ResetTreeDeviceComp> content;
};
