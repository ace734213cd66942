#include "ui/console/device/MXSSettings.h"

MXSSettings::MXSSettings(
    sigslot::signal_st<>& backRequest, sigslot::signal_st<int>& channelConfigRequest, SyncMultiClient& client,
    juce::AudioFormatManager& formats, Property_Base<MXSUIMode>& uiMode, MxSyncTypes::Brightness& brightness,
    MxSyncTypes::SoundPads& pads, MxSyncTypes::CurrentShow& currentShow, MxSyncTypes::SoundPadsRecorder& padRecorder,
    OrvaneSession& session, Property_Base<UID>& currentDevice, HidDevices& hid, PadAssigner& padAssigner,
    Mx2NetworkData& networkData, MxSyncTypes::MiscSystem& miscSystem, MxSyncTypes::StorageVolumes& volumes,
    MxSyncTypes::Output& output, MxSyncTypes::MasterChannel<false>& masterChannel, MxSyncTypes::Recorder& recorder,
    sigslot::signal_st<>& clearSelection, Property_Base<int>& editedPad, Property_Base<EffectType>& editedEffect,
    FilePlayer& player, Property_Base<bool>& interactionEnabled, Property_Base<std::pair<UID, bool>>& reselectRequest,
    Property_Base<ConfigTabType>& configTab, Property_Base<ConfigButtonType>& configButton,
    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMixes, sigslot::signal<bool>& presentInfoRequest,
    Property_Base<MixType>& mixType, sigslot::signal<bool>& resetTreeRequest,
    Property_Base<unsigned char>& licencesRequest, sigslot::signal<bool>& tidelInfoRequest,
    SyncProperty<int>& selectedBank, sigslot::signal<bool>& chanConfigShow, Property_Base<int>& tidelSelectedChannel,
    Property_Base<juce::String>& tidelCustomMix, Property_Base<bool>& consoleChannelBound)
{
    juce::ignoreUnused(backRequest, channelConfigRequest, client, formats, uiMode, brightness, pads, currentShow,
                       padRecorder, session, currentDevice, hid, padAssigner, networkData, miscSystem, volumes, output,
                       masterChannel, recorder, clearSelection, editedPad, editedEffect, player, interactionEnabled,
                       reselectRequest, configTab, configButton, streamMixes, presentInfoRequest, mixType,
                       resetTreeRequest, licencesRequest, tidelInfoRequest, selectedBank, chanConfigShow,
                       tidelSelectedChannel, tidelCustomMix, consoleChannelBound);
    setOpaque(true);
}

MXSSettings::~MXSSettings() = default;

void MXSSettings::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}
