// The view model the console pages share. It follows the current device,
// the channel selected on the console and that channel's input source, and
// keeps two processing records (the selected channel's, and the hosted
// device's on the second USB port) linked both ways with the session's copy
// of the current console. It also owns the channel table, the current
// channel, the calling record and the phone book, which it listens to.
//
// Message thread only. Console numbers used as indices are range-checked:
// a selection or a source the console has no node for binds nothing.
#pragma once

#include "records/ConsoleModels.h"
#include "session/Session.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"

#include <memory>
#include <vector>

// What the processing pages edit: the source-level values of an input
// (shaped like SourceInfo, without the USB host setting) and a channel's
// whole processing chain.
struct ProcessingProperties
{
    ProcessingProperties() = default;
    ProcessingProperties(const ProcessingProperties&) = delete;
    ProcessingProperties& operator=(const ProcessingProperties&) = delete;

    Property_Base<float> level { 0.0f };
    Property_Base<bool> link { false };
    Property_Base<bool> power { false };
    Property_Base<bool> phaseFlip { false };
    Property_Base<int> digitalGain { 0 };
    Property_Base<int> instrumentGain { 0 };
    Property_Base<int> microphoneGain { 0 };
    Property_Base<int> microphoneType { 0 }; // an InputComboType value
    // A hosted device's pad; linked to nothing, as no console key carries it.
    Property_Base<bool> pad { false };
    ChannelProcessingProperties channel;
};

// The streaming console's part of the first record with this UID (both
// halves compared), else one shared default built on first use.
TidelSessionInfo& getTidelSessionInfo(const Session::Device* first, const Session::Device* last, BaseSessionInfo::UID uid);
TidelSessionInfo& getTidelSessionInfo(std::vector<Session::Device>& devices, BaseSessionInfo::UID uid);

// Unassigns every console channel (0 to 8) whose source is one of these; a
// stereo pair also takes the channels on its two combo inputs.
void clearChannelsUsingSources(SyncMultiClient& client, const std::vector<InputSourceType>& sources);

class OrvanePropertyEngine : public SyncPropertyBase<int>::Listener,
                             public SyncPropertyBase<InputModeType>::Listener,
                             public SyncPropertyBase<juce::Colour>::Listener,
                             public SyncPropertyBase<InputSourceType>::Listener,
                             public SyncPropertyBase<juce::String>::Listener,
                             public SyncMultiClient::Listener
{
public:
    using UID = BaseSessionInfo::UID;
    using ChannelSignal = sigslot::signal_st<int>;

    // currentDevice is the engine's current-device property; channelSelected
    // the main window's signal, told the number of each channel selected.
    OrvanePropertyEngine(Property_Base<UID>& currentDevice, Session& session, SyncMultiClient& client,
                         ChannelSignal& channelSelected);
    ~OrvanePropertyEngine() override;

    OrvanePropertyEngine(const OrvanePropertyEngine&) = delete;
    OrvanePropertyEngine& operator=(const OrvanePropertyEngine&) = delete;

    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<InputModeType>& property) override;
    void OnChanged(SyncPropertyBase<juce::Colour>& property) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void OnCommsStopped() override;

    void OnCurrentDeviceChanging(UID uid);
    void OnCurrentDeviceChanged(UID uid);
    void OnUsb2HostedProductChanged(int productId);
    void OnSourceColourEdited(juce::Colour colour);

    sigslot::signal_st<> selectionCleared;
    Property_Base<int> usb2HostedProductId { 65535 }; // 65535: nothing hosted
    Property_Base<bool> usb2MainSelected { false };
    Property_Base<bool> usb2HostedSupported { false };
    Property_Base<bool> usb2HostedFlagA { false };
    Property_Base<bool> usb2HostedFlagB { false };
    Property_Base<bool> nonComboSource { false };
    // What the input tiles show of a hosted device: its own gain (the hosted
    // model's digitalGain, meaningful only for the devices hosted with their
    // processing), that gain shown plus 22, and its pad switch. No console
    // key tells the offset or a pad, so those two stay false.
    Property_Base<bool> hostedGain { false };
    Property_Base<bool> hostedOffset { false };
    Property_Base<bool> padAvailable { false };
    Property_Base<juce::Colour> sourceColour { juce::Colour() };
    GUIInfo gui;
    ProcessingProperties channelProcessing;
    ProcessingProperties usb2HostedProcessing;
    Property_Base<InputSourceType> currentSource { InputSources::None };
    Property_Base<InputModeType> currentInputMode { noInputMode };
    Property_Base<juce::String> incomingCallDetails;

    Session& session;
    SyncMultiClient& client;
    ChannelSignal& channelSelected;
    std::unique_ptr<MxSyncTypes::ChannelTable> channels;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    std::unique_ptr<MxSyncTypes::InputSource> sourceRecord;
    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    MxSyncTypes::SIPPhoneBookEntries phoneBook;
    UID device { noDeviceUid }; // the console whose record the bindings use
    bool callHostingLatched = false;
    std::vector<sigslot::scoped_connection> bindings;

private:
    void ReleaseBindings();
    void BindConsole();
    void BindStreamingConsole();
    void BindHosted(ConsoleChannelInfo& hostedSource, ChannelProcessingProperties& hostedChannel);
    void BindChannel(ConsoleChannelInfo& source, ChannelProcessingProperties& channel,
                     std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3>& eqModes);
    // The selection steps: the source record, the source flags and the
    // bindings; channelSelected is told only of a new selection.
    void Reselect(bool selectionChanged);
    void DetachSource();
    void AttachSource();
    void ReplaceSource(InputSourceType source);
    // The selected channel's source, or none when no channel is selected.
    InputSourceType SelectedSource() const;

    Property_Base<UID>& currentDevice;
    std::vector<sigslot::scoped_connection> links;
};
