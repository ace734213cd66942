/*
 * Binds the console's system, output, show, storage, update, recorder, preset and network nodes to
 * typed members. The path given to a member decides what it shares: MiscSystem, SystemUpdate and
 * DateTime all sit on SYSTEM, with no index. Shows and FxPresets are keyed lists whose entries are
 * built from a path, an ordinal and a key. Storage volumes are built one per index and carry,
 * beside their single properties, a five-part state whose text form toTreeText and fromTreeText
 * must write and read in the same field order.
 */
#include "sync/records/ConsoleRecords.h"

#include <cstdlib>

using namespace SyncIds;

namespace MxSyncTypes {

namespace {
using Path = std::vector<juce::Identifier>;
}

// Defaults written as Type {} are value-initialised, which for an enumeration means the value 0,
// whatever name that has. Reordering such an enumeration would therefore change what an unset
// property reads as.
MiscSystem::MiscSystem(SyncMultiClient& c)
    : transferModeType(c, Path { SYSTEM }, SyncIds::transferModeType, TransferModeType {}),
      disableAllPhysicalButtons(c, Path { SYSTEM }, SyncIds::disableAllPhysicalButtons, false),
      usb1Connected(c, Path { SYSTEM }, SyncIds::usb1Connected, false),
      systemRecButtonSetting(c, Path { SYSTEM }, SyncIds::systemRecButtonSetting, RecButtonMode {}),
      boardType(c, Path { SYSTEM }, SyncIds::boardType, MxBoardConfig::HostType {}),
      quorumMode(c, Path { SYSTEM }, SyncIds::quorumMode, false),
      presenterMode(c, Path { SYSTEM }, SyncIds::presenterMode, false),
      presenterSoftware(c, Path { SYSTEM }, SyncIds::presenterSoftware, PresenterSoftwareType {}),
      usbHostUnspportedFirmware(c, Path { SYSTEM }, SyncIds::usbHostUnspportedFirmware, false)
{
}

// index picks the HEADPHONE node for both members. The default juce::Colour() is transparent
// black, so an unset colour has zero alpha and draws nothing.
Headphone::Headphone(SyncMultiClient& c, int index)
    : headphoneType(c, index, Path { HEADPHONE }, SyncIds::headphoneType, HeadphonesType {}),
      headphoneColour(c, index, Path { HEADPHONE }, SyncIds::headphoneColour, juce::Colour())
{
}

// outputMultiMode and recordingMultitrackMode share the type OutputMultiModeType but are separate
// properties, as are their two bypass switches. Setting the one for the output doesn't touch the
// one for the recording.
Output::Output(SyncMultiClient& c)
    : outputMonAutoMute(c, Path { OUTPUT }, SyncIds::outputMonAutoMute, false),
      outputMonAutoMuteActive(c, Path { OUTPUT }, SyncIds::outputMonAutoMuteActive, false),
      outputMonMute(c, Path { OUTPUT }, SyncIds::outputMonMute, false),
      outputMonFixed(c, Path { OUTPUT }, SyncIds::outputMonFixed, false),
      outputMonLevel(c, Path { OUTPUT }, SyncIds::outputMonLevel, 0.0f),
      outputBTAutoMute(c, Path { OUTPUT }, SyncIds::outputBTAutoMute, false),
      outputBTAutoMuteActive(c, Path { OUTPUT }, SyncIds::outputBTAutoMuteActive, false),
      outputBTMute(c, Path { OUTPUT }, SyncIds::outputBTMute, false),
      outputBTLevel(c, Path { OUTPUT }, SyncIds::outputBTLevel, 0.0f),
      outputMultiMode(c, Path { OUTPUT }, SyncIds::outputMultiMode, OutputMultiModeType {}),
      outputMultiBypass(c, Path { OUTPUT }, SyncIds::outputMultiBypass, false),
      recordingMultitrackMode(c, Path { OUTPUT }, SyncIds::recordingMultitrackMode, OutputMultiModeType {}),
      recordingProcessingBypass(c, Path { OUTPUT }, SyncIds::recordingProcessingBypass, false),
      outputPrefader(c, Path { OUTPUT }, SyncIds::outputPrefader, false),
      recordingCompressionQuality(c, Path { OUTPUT }, SyncIds::recordingCompressionQuality, CompressionQualityType {})
{
    // The slots come first in the record but are filled here, before use.
    for (size_t i = 0; i < headphones.size(); ++i)
        headphones[i].emplace(c, static_cast<int>(i));
    // A mix-minus is a single property rather than a record, so the slot is built directly from
    // path, name and default. Its nodes are under MIXMINUSES, not under OUTPUT like the members
    // above.
    for (size_t i = 0; i < mixMinuses.size(); ++i)
        mixMinuses[i].emplace(c, static_cast<int>(i), Path { MIXMINUSES }, outputMixMinus, MixMinusType {});
}

// No explicit reset order is needed here, unlike in SIPCalling: the headphones and mix-minuses go
// when their arrays do.
Output::~Output() = default;

// All of these sit on the GUI node. The numeric defaults are 0, so by value alone a reader can't
// tell an unset level from one really set to 0.
Brightness::Brightness(SyncMultiClient& c)
    : autoBrightness(c, Path { GUI }, SyncIds::autoBrightness, false),
      screenBrightness(c, Path { GUI }, SyncIds::screenBrightness, 0),
      inactiveButtonsBrightness(c, Path { GUI }, SyncIds::inactiveButtonsBrightness, 0),
      activeButtonsBrightness(c, Path { GUI }, SyncIds::activeButtonsBrightness, 0),
      screenDimAfterSeconds(c, Path { GUI }, SyncIds::screenDimAfterSeconds, 0),
      screenTouched(c, Path { GUI }, SyncIds::screenTouched, false)
{
}

// With ordinal 2 and key 17, all seven members address the node at position 2, and only showUID
// takes the 17. The 0LL keeps the default of showLastModification a 64-bit value like its
// property.
Show::Show(SyncMultiClient& c, const Path& path, int ordinal, int key)
    : showName(c, ordinal, path, SyncIds::showName, juce::String()),
      showUUID(c, ordinal, path, SyncIds::showUUID, juce::String()),
      showIcon(c, ordinal, path, SyncIds::showIcon, 0),
      showSnapshotIndex(c, ordinal, path, SyncIds::showSnapshotIndex, 0),
      showStorageType(c, ordinal, path, SyncIds::showStorageType, 0),
      showLastModification(c, ordinal, path, SyncIds::showLastModification, 0LL),
      showUID(c, ordinal, path, SyncIds::showUID, key)
{
}

// The last argument names the property that identifies an entry. Look a show up by its showUID,
// not by its position in the list.
Shows::Shows(SyncMultiClient& c) : SyncArray::Indexed<Show>(c, Path { SHOWS, SHOW }, showUID) {}

// This node has its own name, icon and UUID and is no reference into Shows. The list's key,
// showUID, isn't among them.
CurrentShow::CurrentShow(SyncMultiClient& c)
    : currentShowName(c, Path { CURRENTSHOW }, SyncIds::currentShowName, juce::String()),
      currentShowIcon(c, Path { CURRENTSHOW }, SyncIds::currentShowIcon, 0),
      currentShowUUID(c, Path { CURRENTSHOW }, SyncIds::currentShowUUID, juce::String())
{
}

// The first three take -1 as their default, which leaves 0 free as a real value; the plain
// switches start at false. Code that tests these three for "nothing set" must compare with -1, not
// with 0.
ShowControl::ShowControl(SyncMultiClient& c)
    : showControlImport(c, Path { SHOWCONTROL }, SyncIds::showControlImport, -1),
      showControlDelete(c, Path { SHOWCONTROL }, SyncIds::showControlDelete, -1),
      showControlExportImport(c, Path { SHOWCONTROL }, SyncIds::showControlExportImport, -1),
      showControlExport(c, Path { SHOWCONTROL }, SyncIds::showControlExport, false),
      showControlNewFromDefault(c, Path { SHOWCONTROL }, SyncIds::showControlNewFromDefault, false),
      showControlNewFromDefaultMuted(c, Path { SHOWCONTROL }, SyncIds::showControlNewFromDefaultMuted, false),
      showControlUpdating(c, Path { SHOWCONTROL }, SyncIds::showControlUpdating, false),
      showControlLockoutOrvane(c, Path { SHOWCONTROL }, SyncIds::showControlLockoutOrvane, false),
      showControlProgress(c, Path { SHOWCONTROL }, SyncIds::showControlProgress, 0.0),
      showControlLastError(c, Path { SHOWCONTROL }, SyncIds::showControlLastError, 0)
{
}

// padRecordStateRequest, padRecordClear and padRecordMemoryFull are given no default here, so an
// unset one reads as whatever its own type supplies.
SoundPadsRecorder::SoundPadsRecorder(SyncMultiClient& c)
    : padRecordState(c, Path { PADRECORDER }, SyncIds::padRecordState, 0),
      padRecordIdx(c, Path { PADRECORDER }, SyncIds::padRecordIdx, 0),
      padRecordStateRequest(c, Path { PADRECORDER }, SyncIds::padRecordStateRequest),
      padRecordSeconds(c, Path { PADRECORDER }, SyncIds::padRecordSeconds, 0.0f),
      padRecordClear(c, Path { PADRECORDER }, SyncIds::padRecordClear),
      padRecordMemoryFull(c, Path { PADRECORDER }, SyncIds::padRecordMemoryFull)
{
}

namespace {

// The variant's index picks the format, and std::get then asks for the type by name. The order
// bool, double, string, long long is thus a rule: if the alternatives were reordered, std::get
// would throw. A bool true gives "1", and a long long 64000000000 is written with all its digits.
juce::String fieldText(const StorageVolume::State_t::Field& f)
{
    switch (f.index())
    {
        case 0: return std::get<bool>(f) ? "1" : "0";
        case 1: return syncvalue::formatNumber(std::get<double>(f));
        case 2: return std::get<juce::String>(f);
        case 3: return juce::String(static_cast<juce::int64>(std::get<long long>(f)));
    }
    // A valueless variant has an index outside the four cases and is written as an empty piece.
    return {};
}

// The field's present alternative, not the text, decides how the piece is read, so f must already
// hold a value of the right kind. Each case assigns that same kind back: case 0 stores the result
// of the comparison, a bool, and case 3 the integer itself.
void parseField(StorageVolume::State_t::Field& f, const juce::String& piece)
{
    switch (f.index())
    {
        case 0: f = syncvalue::parseLeadingInteger(piece) != 0; break;
        case 1: f = piece.getDoubleValue(); break;
        case 2: f = piece; break;
        case 3: f = syncvalue::parseLeadingInteger(piece); break;
    }
}

} // namespace

juce::String StorageVolume::State_t::toTreeText() const
{
    juce::StringArray pieces;
    // This order is the text format and has to match the list in fromTreeText. If the first two
    // fields hold whole numbers and the rest switches, a volume could read "1000|400|1|1|0".
    for (const auto* f : { &capacity, &free, &inserted, &mounted, &formatted })
        pieces.add(fieldText(*f));
    return pieces.joinIntoString("|");
}

StorageVolume::State_t StorageVolume::State_t::fromTreeText(const juce::String& text)
{
    State_t state;
    // Without this test, a text with no separator would be taken as the capacity, and the other
    // four fields would be parsed from empty text.
    if (!text.containsChar('|'))
        return state;
    juce::StringArray pieces;
    pieces.addTokens(text, "|", "");
    int i = 0;
    for (auto* f : { &state.capacity, &state.free, &state.inserted, &state.mounted, &state.formatted })
    {
        // A missing piece is parsed as empty text and overwrites the default, unlike in
        // ChannelProcessingPreset, where the slot is left alone. With "1000|400", the last three
        // fields are parsed from nothing. A sixth piece would be ignored.
        parseField(*f, i < pieces.size() ? pieces[i] : juce::String());
        ++i;
    }
    return state;
}

// i is kept in index and also picks the STORAGEVOLUME node below SYSTEM. Capacity, free space and
// the three flags exist twice, inside storageVolumeState and as properties of their own; nothing
// here copies one into the other, so a reader has to choose its source.
StorageVolume::StorageVolume(SyncMultiClient& c, int i)
    : index(i),
      storageVolumeName(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeName, juce::String()),
      storageVolumeState(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeState, State_t {}),
      storageVolumeCapacity(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeCapacity, 0LL),
      storageVolumeFree(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeFree, 0LL),
      storageVolumeInserted(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeInserted, false),
      storageVolumeMounted(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeMounted, false),
      storageVolumeFormatted(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeFormatted, false),
      storageVolumeRecDestination(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeRecDestination, false),
      storageVolumeErase(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeErase, false),
      storageVolumeEject(c, i, Path { SYSTEM, STORAGEVOLUME }, SyncIds::storageVolumeEject, false)
{
}

StorageVolumes::StorageVolumes(SyncMultiClient& c)
{
    // The volume's index is its position in the array, so volumes[i] and the node number agree.
    for (size_t i = 0; i < volumes.size(); ++i)
        volumes[i].emplace(c, static_cast<int>(i));
}

// Returns the combined state by value, not the separate capacity and flag properties. A later
// change in the tree doesn't alter a result already taken.
StorageVolume::State_t GetStorageVolumeState(const StorageVolume& volume) { return volume.storageVolumeState.Get(); }

// disableAllPhysicalButtons is bound here and in MiscSystem with the same path and name, so both
// members stand for one property. Their defaults have to agree, or the two records would read an
// unset value differently.
SystemUpdate::SystemUpdate(SyncMultiClient& c)
    : appUpdateAvailable(c, Path { SYSTEM }, SyncIds::appUpdateAvailable, false),
      osUpdateAvailable(c, Path { SYSTEM }, SyncIds::osUpdateAvailable, false),
      updateDownloaded(c, Path { SYSTEM }, SyncIds::updateDownloaded, false),
      updateDownloadProgress(c, Path { SYSTEM }, SyncIds::updateDownloadProgress, 0),
      updateInstalledProgress(c, Path { SYSTEM }, SyncIds::updateInstalledProgress, 0),
      downloadInitiateRequested(c, Path { SYSTEM }, SyncIds::downloadInitiateRequested, false),
      downloadCancelRequested(c, Path { SYSTEM }, SyncIds::downloadCancelRequested, false),
      updateCheckRequested(c, Path { SYSTEM }, SyncIds::updateCheckRequested, false),
      updateChecking(c, Path { SYSTEM }, SyncIds::updateChecking, false),
      updateNoInternet(c, Path { SYSTEM }, SyncIds::updateNoInternet, false),
      updateInitiateRequested(c, Path { SYSTEM }, SyncIds::updateInitiateRequested, false),
      updateComplete(c, Path { SYSTEM }, SyncIds::updateComplete, false),
      updateRebootRequested(c, Path { SYSTEM }, SyncIds::updateRebootRequested, false),
      updateResetDeviceRequested(c, Path { SYSTEM }, SyncIds::updateResetDeviceRequested, false),
      updateResetAppRequested(c, Path { SYSTEM }, SyncIds::updateResetAppRequested, false),
      updateResetAfterFWURequested(c, Path { SYSTEM }, SyncIds::updateResetAfterFWURequested, false),
      updateVersion(c, Path { SYSTEM }, SyncIds::updateVersion, juce::String()),
      updateViaUSB(c, Path { SYSTEM }, SyncIds::updateViaUSB, false),
      powerOffRequest(c, Path { SYSTEM }, SyncIds::powerOffRequest, false),
      systemBetaMode(c, Path { SYSTEM }, SyncIds::systemBetaMode, false),
      disableAllHeadphoneOutputs(c, Path { SYSTEM }, SyncIds::disableAllHeadphoneOutputs, false),
      disableAllLineoutOutputs(c, Path { SYSTEM }, SyncIds::disableAllLineoutOutputs, false),
      disableAllPhysicalButtons(c, Path { SYSTEM }, SyncIds::disableAllPhysicalButtons, false)
{
}

// Holds only settings; no member carries the time itself.
DateTime::DateTime(SyncMultiClient& c)
    : systemDateTime24h(c, Path { SYSTEM }, SyncIds::systemDateTime24h, false),
      systemDateTimezone(c, Path { SYSTEM }, SyncIds::systemDateTimezone, 0),
      systemDateTimeOnHome(c, Path { SYSTEM }, SyncIds::systemDateTimeOnHome, false),
      systemDateTimeDaylightSavings(c, Path { SYSTEM }, SyncIds::systemDateTimeDaylightSavings, false)
{
}

// The current state and the requested one are separate properties, so writing requestRecordState
// doesn't itself change recordState. The time is 64-bit: a 32-bit count of milliseconds would
// overflow after about 24.8 days.
Recorder::Recorder(SyncMultiClient& c)
    : recordState(c, Path { RECORDER }, SyncIds::recordState, 0),
      recordTimeMs(c, Path { RECORDER }, SyncIds::recordTimeMs, 0LL),
      requestRecordState(c, Path { RECORDER }, SyncIds::requestRecordState, 0),
      requestDropMarker(c, Path { RECORDER }, SyncIds::requestDropMarker, 0LL),
      recordBytesPerSecond(c, Path { RECORDER }, SyncIds::recordBytesPerSecond, 0)
{
}

// The default contents are a default-constructed preset, so an entry without contents of its own
// reads as the 52 default values with an empty name. key goes to fxPresetIdx alone.
FxPreset::FxPreset(SyncMultiClient& c, const Path& path, int ordinal, int key)
    : fxPresetContents(c, ordinal, path, SyncIds::fxPresetContents, MxSyncEffects::ChannelProcessingPreset {}),
      fxPresetIdx(c, ordinal, path, SyncIds::fxPresetIdx, key)
{
}

FxPresets::FxPresets(SyncMultiClient& c) : SyncArray::Indexed<FxPreset>(c, Path { FXPRESETS, FXPRESET }, fxPresetIdx) {}

// A single path step plus index: each record holds the level of one TIDELSTREAMMIX node.
TidelStreamMix::TidelStreamMix(SyncMultiClient& c, int index)
    : streammixmixLevel(c, index, Path { TIDELSTREAMMIX }, SyncIds::streammixmixLevel, 0.0f)
{
}

} // namespace MxSyncTypes

// This record is outside MxSyncTypes, where the Path alias isn't visible, so the paths are written
// as plain braces. All the connections share the one NETWORK node and are told apart only by the
// prefix of the property name. Addresses are kept as text and not checked here, with an empty
// string as the default.
Mx2NetworkData::Mx2NetworkData(SyncMultiClient& c)
    : ipAddress(c, { NETWORK }, SyncIds::ipAddress, juce::String()),
      subnetMask(c, { NETWORK }, SyncIds::subnetMask, juce::String()),
      gateway(c, { NETWORK }, SyncIds::gateway, juce::String()),
      primaryDns(c, { NETWORK }, SyncIds::primaryDns, juce::String()),
      secondaryDns(c, { NETWORK }, SyncIds::secondaryDns, juce::String()),
      wifiIpAddress(c, { NETWORK }, SyncIds::wifiIpAddress, juce::String()),
      wifiSubnetMask(c, { NETWORK }, SyncIds::wifiSubnetMask, juce::String()),
      wifiGateway(c, { NETWORK }, SyncIds::wifiGateway, juce::String()),
      wifiDHCP(c, { NETWORK }, SyncIds::wifiDHCP, false),
      cellUSBFound(c, { NETWORK }, SyncIds::cellUSBFound, false),
      cellIpAddress(c, { NETWORK }, SyncIds::cellIpAddress, juce::String()),
      cellSubnetMask(c, { NETWORK }, SyncIds::cellSubnetMask, juce::String()),
      cellGateway(c, { NETWORK }, SyncIds::cellGateway, juce::String()),
      btConnectedAddress(c, { NETWORK }, SyncIds::btConnectedAddress, juce::String())
{
}
