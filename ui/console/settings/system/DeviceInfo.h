// The Information page of the console settings: the console's firmware
// version and serial number (SYSTEM, shown as plain one-line text), "Reset
// Device", which asks the main component for the factory-reset warning, and
// "Licence Information", which asks for the console's open-source notices.
// Nothing here writes the console; the reset request is the warning's.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DeviceInfo final : public juce::Component
{
public:
    class ContentComponent final : public juce::Component, private SyncPropertyBase<juce::String>::Listener
    {
    public:
        explicit ContentComponent(SyncMultiClient& client);
        ~ContentComponent() override;

        void resized() override;

        SyncProperty<juce::String> firmwareVersion, serialNumber;
        juce::Label firmwareCaption, serialCaption, firmwareValue, serialValue;

    private:
        void OnChanged(SyncPropertyBase<juce::String>& p) override;
    };

    // A button of the page: a grey gradient face with a caption over it.
    class PageButton : public juce::Button
    {
    public:
        explicit PageButton(const char* text);

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label label;
    };

    class ResetButton final : public PageButton
    {
    public:
        ResetButton() : PageButton("Reset Device") {}
    };

    class LicenceInfoButton final : public PageButton
    {
    public:
        LicenceInfoButton() : PageButton("Licence Information") {}
    };

    DeviceInfo(SyncMultiClient& client, sigslot::signal<bool>& showResetDialog,
               Property_Base<unsigned char>& noticesSelector, Property_Base<bool>& controlsAccessible);
    ~DeviceInfo() override;

    void resized() override;

    static constexpr int contentWidth = 566, contentHeight = 200;

    std::unique_ptr<ContentComponent> content;
    juce::Viewport viewport;
    juce::Component holder;
    std::unique_ptr<ResetButton> resetButton;
    std::unique_ptr<LicenceInfoButton> licenceButton;

private:
    sigslot::scoped_connection accessibilityLink;
};
