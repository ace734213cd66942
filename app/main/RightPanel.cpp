#include "app/main/RightPanel.h"

#include "app/ApplicationSettings.h"
#include "app/recordings/RecordingsPanel.h"
#include "app/settings/SettingsPage.h"
#include "assembly/OrvaneEngine.h"
#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

RightPanel::RightPanel(
    OrvaneSession& s, HidDevices& hid, FilePlayer& player, juce::AudioFormatManager& formats, Property_Base<UID>& page,
    AudioExporter& exporter, Property_Base<UID>& currentDevice, OrvaneContents& contents,
    Airlet2DiskFormatter& diskFormatter, sigslot::signal<>& firmwareUpdateRequest,
    sigslot::signal<>& wirelessDiagnosticsRequest, sigslot::signal_st<>& backRequest,
    sigslot::signal_st<int>& channelConfigRequest, SyncMultiClient& client, Property_Base<MXSUIMode>& uiMode,
    MxSyncTypes::Brightness& brightness, MxSyncTypes::SoundPads& pads, MxSyncTypes::Shows& shows,
    MxSyncTypes::CurrentShow& currentShow, MxSyncTypes::SoundPadsRecorder& padRecorder, PadAssigner& padAssigner,
    Mx2NetworkData& networkData, MxSyncTypes::MiscSystem& miscSystem, MxSyncTypes::StorageVolumes& volumes,
    MxSyncTypes::Output& output, MxSyncTypes::MasterChannel<false>& masterChannel, MxSyncTypes::Recorder& recorder,
    Property_Base<int>& editedPad, Property_Base<EffectType>& editedEffect, Property_Base<bool>& interactionEnabled,
    ApplicationSettings& settings, Property_Base<bool>& audioSetupShown,
    Property_Base<std::pair<UID, bool>>& reselectRequest, Property_Base<ConfigTabType>& configTab,
    Property_Base<ConfigButtonType>& configButton, Property_Base<UID>& pendingDevice,
    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMixes, sigslot::signal<bool>& presentInfoRequest,
    Property_Base<MixType>& mixType, sigslot::signal<bool>& resetTreeRequest,
    Property_Base<unsigned char>& licencesRequest, sigslot::signal<bool>& tidelInfoRequest,
    FirmwareDataOTA& firmwareData, SyncProperty<int>& selectedBank, sigslot::signal<bool>& chanConfigShow,
    Property_Base<int>& tidelSelectedChannel, Property_Base<LumaraUIMode>& lumaraUIMode,
    Property_Base<juce::String>& lumaraProgressText, Property_Base<bool>& consoleChannelBound)
    : session(s), pageDevice(page), currentDevice(currentDevice), uiMode(uiMode), settings(settings)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    settingsPage = std::make_unique<SettingsPage>(
        s, hid, diskFormatter, firmwareUpdateRequest, wirelessDiagnosticsRequest, backRequest, channelConfigRequest,
        client, formats, uiMode, brightness, pads, shows, currentShow, padRecorder, currentDevice, padAssigner,
        networkData, miscSystem, volumes, output, masterChannel, recorder, clearSelection, editedPad, editedEffect,
        player, interactionEnabled, audioSetupShown, reselectRequest, configTab, configButton, pendingDevice,
        streamMixes, presentInfoRequest, mixType, resetTreeRequest, licencesRequest, tidelInfoRequest, firmwareData,
        selectedBank, chanConfigShow, tidelSelectedChannel, lumaraUIMode, lumaraProgressText, settings,
        consoleChannelBound);
    recordingsPanel = std::make_unique<RecordingsPanel>(s, currentDevice, hid, player, formats, nextMarker,
                                                        previousMarker, markerSearch, exporter, contents,
                                                        clearSelection, settings, interactionEnabled);
    selectDeviceLabel.setText(TRANS("Select a device to get started"), juce::dontSendNotification);
    selectDeviceLabel.setFont(getAppFont(0, 14.0f));
    selectDeviceLabel.setJustificationType(juce::Justification::centred);
    setOpaque(true);
    addChildComponent(selectDeviceLabel);
    addChildComponent(*recordingsPanel);
    addChildComponent(*settingsPage);

    settingsPage->currentDevice.set(pageDevice.get());
    connections.emplace_back(followUid(pageDevice, settingsPage->currentDevice));
    const auto update = [this] { UpdateVisibility(); };
    connections.emplace_back(session.deviceChanged.connect([update](UID) { update(); }));
    connections.emplace_back(contents.selectedIndex.changed.connect([update](int) { update(); }));
    connections.emplace_back(currentDevice.changed.connect([update](UID) { update(); }));
    connections.emplace_back(pageDevice.changed.connect([update](UID) { update(); }));
    connections.emplace_back(uiMode.changed.connect([update](MXSUIMode) { update(); }));
    connections.emplace_back(settings.localContentsPath.changed.connect([update](const juce::String&) { update(); }));
    UpdateVisibility();
}

RightPanel::~RightPanel()
{
    connections.clear();
}

void RightPanel::UpdateVisibility()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto page = pageDevice.get();
    const auto current = currentDevice.get();
    const bool library = current == RecordingsPanel::localLibraryDevice;
    const bool consoleRecordings = isConsoleKind(page.kind()) && uiMode.get() == MXSUIMode::Transfer;
    settingsPage->setVisible(!consoleRecordings && !page.isNone());
    // Transmitter kinds 8, 16, 20 and 21 bind the panel but do not show it.
    constexpr std::uint32_t recordingKinds[] = { BaseSessionInfo::ConsoleVolume, BaseSessionInfo::Airlet2Tx,
                                                 BaseSessionInfo::VesperTx, BaseSessionInfo::Airlet3Tx,
                                                 BaseSessionInfo::Sedge };
    const bool recordingsKind = std::find(std::begin(recordingKinds), std::end(recordingKinds), current.kind())
                                != std::end(recordingKinds);
    recordingsPanel->setVisible(consoleRecordings || recordingsKind || library);
    const bool anyConnected = std::any_of(session.devices().begin(), session.devices().end(),
                                          [](const Session::Device& d) { return d.info.connected.get(); });
    selectDeviceLabel.setVisible(current.isNone() && page.isNone()
                                 && (anyConnected || settings.localContentsPath.get().isNotEmpty()));
}

void RightPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void RightPanel::resized()
{
    for (juce::Component* child :
         std::initializer_list<juce::Component*> { &selectDeviceLabel, recordingsPanel.get(), settingsPage.get() })
        child->setBounds(getLocalBounds());
}
