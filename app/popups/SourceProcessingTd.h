// The streaming console's channel pages inside its channel configuration:
// the input setup and the per-source processing tab; the processor page is
// ZarnexProcessingTd.
//
// Stand-ins: each only fills its bounds dark grey and binds nothing on the
// console. The processing tab carries only the advanced-mode rule the
// configuration relies on (switching off asks for the confirmation, except on
// channel 6) and the advanced flag loaded from the channel's bundle; it has
// no toggle, bypass or controls to click, and counts the resets it is asked
// for instead of resetting the channel.
#pragma once

#include "app/popups/StandInContent.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "session/OrvanePropertyEngine.h"
#include "ui/console/processing/ZarnexProcessingUI.h"

class SyncMultiClient;
namespace MxSyncTypes {
struct Radio;
struct FxPresets;
} // namespace MxSyncTypes

class SourceSetupTd final : public StandInContent
{
public:
    SourceSetupTd(SyncMultiClient& client, Property_Base<int>& selectedChannel, ProcessingProperties& bundleA,
                  ProcessingProperties& bundleB, Property_Base<bool>& flagA, sigslot::signal<juce::Colour>& colour,
                  MxSyncTypes::Radio& radio, Property_Base<int>& hostedProduct, Property_Base<bool>& flagB)
        : StandInContent("SourceSetupTd")
    {
        juce::ignoreUnused(client, selectedChannel, bundleA, bundleB, flagA, colour, radio, hostedProduct, flagB);
    }
};

class SourceProcessingTd final : public StandInContent
{
public:
    SourceProcessingTd(SyncMultiClient& client, ProcessingProperties& a, ProcessingProperties& b,
                       Property_Base<int>& hostedProduct, MxSyncTypes::FxPresets& presets, sigslot::signal<>& reset,
                       Property_Base<BaseSessionInfo::UID>& currentDevice, Property_Base<int>& channel,
                       Property_Base<bool>& confirmationShown, Property_Base<bool>& advancedFlag)
        : StandInContent("SourceProcessingTd"),
          bundleA(a),
          bundleB(b),
          selectedChannel(channel),
          confirmation(confirmationShown),
          advanced(advancedFlag)
    {
        juce::ignoreUnused(client, hostedProduct, presets, currentDevice);
        resetConnection = reset.connect([this] { ++resets; });
        channelConnection = selectedChannel.changed.connect([this](int) { LoadAdvanced(); });
        LoadAdvanced();
    }

    // The advanced toggle switched by the user: on at once; off at once on
    // channel 6, else only after the confirmation.
    void RequestAdvanced(bool on)
    {
        if (on || selectedChannel.get() == 6)
            advanced.set(on);
        else
            confirmation.set(true);
    }

    int resets = 0;

private:
    void LoadAdvanced()
    {
        auto& bundle = selectedChannel.get() == 6 ? bundleB : bundleA;
        advanced.set(bundle.channel.dsp.advanced.get());
    }

    ProcessingProperties& bundleA;
    ProcessingProperties& bundleB;
    Property_Base<int>& selectedChannel;
    Property_Base<bool>& confirmation;
    Property_Base<bool>& advanced;
    sigslot::scoped_connection resetConnection, channelConnection;
};
