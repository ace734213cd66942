#include "app/main/RightPanel.h"

#include "app/settings/SettingsPage.h"
#include "app/sidebar/DevicePictures.h"
#include "app/sidebar/DeviceTexts.h"
#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"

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
    : session(s), pageDevice(page)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::ignoreUnused(exporter, contents);
    settingsPage = std::make_unique<SettingsPage>(
        s, hid, diskFormatter, firmwareUpdateRequest, wirelessDiagnosticsRequest, backRequest, channelConfigRequest,
        client, formats, uiMode, brightness, pads, shows, currentShow, padRecorder, currentDevice, padAssigner,
        networkData, miscSystem, volumes, output, masterChannel, recorder, clearSelection, editedPad, editedEffect,
        player, interactionEnabled, audioSetupShown, reselectRequest, configTab, configButton, pendingDevice,
        streamMixes, presentInfoRequest, mixType, resetTreeRequest, licencesRequest, tidelInfoRequest, firmwareData,
        selectedBank, chanConfigShow, tidelSelectedChannel, lumaraUIMode, lumaraProgressText, settings,
        consoleChannelBound);
    setOpaque(true);
    addAndMakeVisible(*settingsPage);
    settingsPage->currentDevice.set(pageDevice.get());
    pageDeviceConnection = pageDevice.changed.connect([this](UID uid) {
        settingsPage->currentDevice.set(uid);
        OnNameChanged();
    });
    // A renamed or refilled record changes the name shown.
    deviceChangedConnection = session.deviceChanged.connect([this](UID uid) {
        if (uid == pageDevice.get())
            OnNameChanged();
    });
    OnNameChanged();
}

void RightPanel::OnNameChanged()
{
    // Screen readers hear the same plain line the panel shows.
    setDescription(deviceNameText());
    repaint();
}

RightPanel::~RightPanel() = default;

juce::String RightPanel::deviceNameText() const
{
    const auto uid = pageDevice.get();
    if (uid == UID())
        return {};
    auto* device = session.FindDevice(uid);
    if (device == nullptr)
        return {};
    return shownDeviceText(getDeviceKindName(device->info.name.get(), int(uid.kind())));
}

void RightPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
    const auto name = deviceNameText();
    if (name.isEmpty())
        return;
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 20.0f));
    g.drawText(name, getLocalBounds().reduced(20, 0).withHeight(60), juce::Justification::centredLeft, true);
}

void RightPanel::resized()
{
    settingsPage->setBounds(getLocalBounds());
}
