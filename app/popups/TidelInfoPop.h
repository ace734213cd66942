// The streaming console's device information: its firmware version, serial
// number and mixer build, read from the console's tree and shown as plain
// one-line texts. Built once by the main component as a hidden child, shown
// and hidden through its show signal, which also clears the interaction flag
// while it is open. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/tree/SyncProperty.h"
#include "ui/common/RequestedPopup.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"

#include <array>
#include <memory>

class SyncMultiClient;

class TidelInfoComp final : public juce::Component, private SyncPropertyBase<juce::String>::Listener
{
public:
    static constexpr int closeButtonSize = 34;

    TidelInfoComp(SyncMultiClient& client, sigslot::signal<bool>& show);
    ~TidelInfoComp() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    SyncProperty<juce::String> systemFirmwareVersion;
    SyncProperty<juce::String> systemSerialNumber;
    SyncProperty<juce::String> buildMixerVersion;
    SyncProperty<juce::String> buildMixerModulesGitSha;

    CloseWindowButton closeButton;
    juce::Label heading;
    // Firmware version, serial number, mixer build.
    std::array<juce::Label, 3> names;
    std::array<juce::Label, 3> values;

private:
    void OnChanged(SyncPropertyBase<juce::String>&) override;
    void Fill();
};

class TidelInfoPop final : public RequestedPopup
{
public:
    TidelInfoPop(SyncMultiClient& client, Property_Base<bool>& interactionEnabled);
    ~TidelInfoPop() override;

    std::unique_ptr<TidelInfoComp> content;
};
