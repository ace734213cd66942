// The references the console device page takes, made as the engine makes
// them, over a session's sync client: for the page's tests and benchmarks.
#pragma once

#include "assembly/OrvaneEngine.h"
#include "audio/playback/FilePlayer.h"
#include "session/OrvaneSession.h"
#include "session/PadAssigner.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/console/device/MXSSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace device_page_test {

using UID = BaseSessionInfo::UID;

// Holds the objects behind the references the device page is built from, so a test can build a
// page, change one input and watch the page react. The sync records are made over the session's
// client, while the UI state and the signals start as plain values owned here. makePage passes
// these members on to the page, so a page has to be destroyed before this object, and this object
// before the session it was made from.
struct PageInputs
{
    explicit PageInputs(OrvaneSession& s)
        : session(s),
          client(s.GetSyncClient()),
          padAssigner(s, formats),
          player(playerThread, formats),
          soundPads(client),
          brightness(client),
          currentShow(client),
          padRecorder(client),
          miscSystem(client),
          volumes(client),
          networkData(client),
          output(client),
          masterChannel(client),
          recorder(client),
          selectedBank(client, std::vector<juce::Identifier> { SyncIds::GUI }, SyncIds::selectedBank, 0),
          streamMixes(client)
    {
    }

    // The page reads its inputs while it is being built, so a test sets the current device and the
    // UI mode first. A second call makes another page over the same inputs, with whatever state
    // the first one left in them.
    std::unique_ptr<MXSSettings> makePage()
    {
        return std::make_unique<MXSSettings>(
            backRequest, channelConfigRequest, client, formats, uiMode, brightness, soundPads, currentShow, padRecorder,
            session, currentDevice, session.GetHidDevices(), padAssigner, networkData, miscSystem, volumes, output,
            masterChannel, recorder, transferExit, editedPad, editedEffect, player, interactionEnabled, reselectRequest,
            configTab, configButton, streamMixes, presentInfoRequest, mixType, resetTreeRequest, licencesRequest,
            tidelInfoRequest, selectedBank, lockoutSignal, tidelSelectedChannel, tidelCustomMix, consoleChannelBound);
    }

    OrvaneSession& session;
    SyncMultiClient& client;
    // Declared ahead of padAssigner and player, which take it in their initialisers; members are
    // built in declaration order.
    juce::AudioFormatManager formats;
    PadAssigner padAssigner;
    // Must stay above player, which is built with it. Nothing here starts the thread.
    juce::TimeSliceThread playerThread { "player" };
    FilePlayer player;
    MxSyncTypes::SoundPads soundPads;
    MxSyncTypes::Brightness brightness;
    MxSyncTypes::CurrentShow currentShow;
    MxSyncTypes::SoundPadsRecorder padRecorder;
    MxSyncTypes::MiscSystem miscSystem;
    MxSyncTypes::StorageVolumes volumes;
    Mx2NetworkData networkData;
    MxSyncTypes::Output output;
    MxSyncTypes::MasterChannel<false> masterChannel;
    MxSyncTypes::Recorder recorder;
    SyncProperty<int> selectedBank;
    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19> streamMixes;

    sigslot::signal_st<> backRequest, transferExit;
    sigslot::signal_st<int> channelConfigRequest;
    Property_Base<MXSUIMode> uiMode { MXSUIMode::Home };
    Property_Base<UID> currentDevice;
    // Building a pad editor outside transfer mode sets editedPad to -1, so a test that needs a
    // chosen pad sets it after makePage.
    Property_Base<int> editedPad { 0 }, tidelSelectedChannel { 0 };
    Property_Base<EffectType> editedEffect { noEffectEdited };
    Property_Base<bool> interactionEnabled { true }, consoleChannelBound { false };
    Property_Base<std::pair<UID, bool>> reselectRequest;
    Property_Base<ConfigTabType> configTab;
    Property_Base<ConfigButtonType> configButton;
    sigslot::signal<bool> presentInfoRequest, resetTreeRequest, tidelInfoRequest, lockoutSignal;
    Property_Base<MixType> mixType;
    Property_Base<unsigned char> licencesRequest { 0 };
    Property_Base<juce::String> tidelCustomMix;
};

} // namespace device_page_test
