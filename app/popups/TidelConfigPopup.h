// The channel configuration of the streaming console over the right-hand
// area: the input setup and processing tab of the selected channel, its
// processor pages in advanced mode, and the confirmation shown before
// advanced mode is left. It is open exactly while the selected channel is
// one the streaming console configures (0, 1, 2 or 6) and then clears the
// interaction flag; every close sets the selected channel to -1. Built once
// by the main component as a hidden child, its pages when first shown.
// Message thread only.
#pragma once

#include "app/popups/SourceProcessingTd.h"
#include "common/MadeOnFirstUse.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/RequestedPopup.h"
#include "ui/console/kit/buttons/BackArrowButton.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"

#include <memory>

class OrvanePropertyEngine;
class SyncMultiClient;
namespace MxSyncTypes {
struct Radio;
struct FxPresets;
} // namespace MxSyncTypes

// The confirmation that leaving advanced mode resets the channel: "Cancel"
// keeps advanced mode, "Clear" resets the channel and leaves it.
class LeaveAdvancedTdOverlay final : public juce::Component
{
public:
    static constexpr int buttonWidth = 209, buttonHeight = 69, buttonGap = 12, bottomMargin = 20;

    LeaveAdvancedTdOverlay(sigslot::signal<>& reset, Property_Base<bool>& confirmationShown,
                           Property_Base<bool>& advanced);

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton clearButton { "Clear" };

private:
    // The top band that holds the warning icon.
    int bandHeight() const { return std::min(getHeight(), 150); }
};

class TidelConfigComp final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr int buttonWidth = 38, buttonHeight = 28;

    TidelConfigComp(SyncMultiClient& client, Property_Base<int>& selectedChannel, OrvanePropertyEngine& engine,
                    MxSyncTypes::Radio& radio, MxSyncTypes::FxPresets& presets, Property_Base<UID>& currentDevice);
    ~TidelConfigComp() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    Property_Base<ChannelProcessorType> processorSelection { ChannelProcessorType::None };
    Property_Base<bool> confirmationShown { false };
    Property_Base<bool> advanced { false };
    sigslot::signal_st<juce::Colour> colourSignal;
    // Asks the processing tab to reset all the channel's parameters.
    sigslot::signal<> resetSignal;

    Property_Base<int>& selectedChannel;
    ProcessingProperties& bundleA;
    ProcessingProperties& bundleB;

    CloseWindowButton closeButton;
    BackArrowButton backButton;
    std::unique_ptr<SourceSetupTd> sourceSetup;
    std::unique_ptr<SourceProcessingTd> processingTab;
    std::unique_ptr<LeaveAdvancedTdOverlay> confirmation;
    std::unique_ptr<ZarnexProcessingTd> processorPage;

private:
    // Which children show, from the confirmation and the processor selection.
    void Update();
    // The advanced flag into the selected channel's bundle: A for channels 0
    // to 3, B for 6, nowhere for any other.
    void OnAdvancedChanged(bool on);

    juce::Rectangle<int> overlayArea, setupArea, tabArea;
    std::vector<sigslot::scoped_connection> connections;
};

class TidelConfigPopup final : public RequestedPopup
{
public:
    // selectedChannel: the channel whose configuration is open, -1 for none.
    TidelConfigPopup(SyncMultiClient& client, Property_Base<int>& selectedChannel, OrvanePropertyEngine& propertyEngine,
                     MxSyncTypes::Radio& radio, MxSyncTypes::FxPresets& presets,
                     Property_Base<BaseSessionInfo::UID>& currentDevice, Property_Base<bool>& interactionEnabled);
    ~TidelConfigPopup() override;

    // Whether the popup shows for a selected channel.
    static bool isConfiguredChannel(int channel);

    MadeOnFirstUse<TidelConfigComp> content;

private:
    void aboutToShow() override { content.get(); }

    std::vector<sigslot::scoped_connection> connections;
};
