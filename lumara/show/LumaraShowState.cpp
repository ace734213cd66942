/*
 * Restores the model from a show archive whose top version number tells which sections it holds.
 * LoadShowState goes through the sections in a fixed order and resets the matching part of the
 * model when one fails, then hands over to LoadAudioMixer. Video inputs, overlays and NDI sources
 * share loadArraySection, which reads into temporary records and copies them at the end; the
 * single NDI records are filled in place. The text parsers at the end turn stored texts into model
 * values and also serve the item readers.
 */
#include "lumara/show/LumaraShowState.h"

#include "common/ThreadChecks.h"
#include "lumara/model/HoldableOnChange.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraParameterNames.h"
#include "lumara/show/LumaraShowAudio.h"
#include "lumara/show/ShowArchiveReading.h"

#include <cereal/archives/xml.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

using namespace show_archive;

namespace {

using FloatMember = Property_Base<float> LumaraInfo::VideoSource::*;

// Each "Since" number is the first archive version that holds the section. A version 8 archive is
// asked for video inputs, overlays and NDI sources, but not for the sender, the receiver, the
// general NDI settings or "Developer". The receiver and the general settings share one number.
constexpr int videoInputsSince = 7;
constexpr int overlaysSince = 6;
constexpr int ndiSourcesSince = 8;
constexpr int ndiSenderSince = 10;
constexpr int ndiReceiverSince = 11;
constexpr int developerSince = 9;
constexpr int developerUpdateMode = 3;
// What the model's version becomes after a load that got through, whichever version the archive
// had.
constexpr int loadedVersion = 11;

// Ties an element name to the member it fills, so that long runs of floats can be read by
// setFloats from a table. The array sizes below must match their rows: a spare row would hold a
// null name and a null member pointer, and setFloats would use both.
struct NamedFloat
{
    const char* name;
    FloatMember member;
};

using Source = LumaraInfo::VideoSource;

// Before and after "chroma_box_invert" (and the dropped "chroma_box_enable").
const std::array<NamedFloat, 11> chromaKeyFloats { {
    { "chroma_hue", &Source::chroma_hue },
    { "chroma_a", &Source::chroma_a },
    { "chroma_b", &Source::chroma_b },
    { "chroma_key_lift", &Source::chroma_key_lift },
    { "chroma_key_gain", &Source::chroma_key_gain },
    { "chroma_luma_sup", &Source::chroma_luma_sup },
    { "chroma_luma_comp", &Source::chroma_luma_comp },
    { "chroma_ycbcr_gain_x", &Source::chroma_ycbcr_gain_x },
    { "chroma_ycbcr_gain_y", &Source::chroma_ycbcr_gain_y },
    { "chroma_ycbcr_gain_z", &Source::chroma_ycbcr_gain_z },
    { "chroma_lift", &Source::chroma_lift },
} };

const std::array<NamedFloat, 7> chromaBoxFloats { {
    { "chroma_box_gain", &Source::chroma_box_gain },
    { "chroma_box_softness", &Source::chroma_box_softness },
    { "chroma_box_edge_x", &Source::chroma_box_edge_x },
    { "chroma_box_edge_y", &Source::chroma_box_edge_y },
    { "chroma_box_edge_width", &Source::chroma_box_edge_width },
    { "chroma_box_edge_height", &Source::chroma_box_edge_height },
    { "chroma_box_edge_corner_radius", &Source::chroma_box_edge_corner_radius },
} };

// One table is enough here, since the two luma flags are read after all the floats; the chroma
// flags sit between two runs.
const std::array<NamedFloat, 13> lumaFloats { {
    { "luma_key_lift", &Source::luma_key_lift },
    { "luma_key_gain", &Source::luma_key_gain },
    { "luma_ycbcr_gain_x", &Source::luma_ycbcr_gain_x },
    { "luma_ycbcr_gain_y", &Source::luma_ycbcr_gain_y },
    { "luma_ycbcr_gain_z", &Source::luma_ycbcr_gain_z },
    { "luma_lift", &Source::luma_lift },
    { "luma_box_gain", &Source::luma_box_gain },
    { "luma_box_softness", &Source::luma_box_softness },
    { "luma_box_edge_x", &Source::luma_box_edge_x },
    { "luma_box_edge_y", &Source::luma_box_edge_y },
    { "luma_box_edge_width", &Source::luma_box_edge_width },
    { "luma_box_edge_height", &Source::luma_box_edge_height },
    { "luma_box_edge_corner_radius", &Source::luma_box_edge_corner_radius },
} };

// Reads the table in row order and stops at the first float that fails, so earlier rows are
// already set then. N is deduced, which lets tables of different length share this function.
template <std::size_t N>
bool setFloats(cereal::XMLInputArchive& archive, Source& source, const std::array<NamedFloat, N>& floats)
{
    for (const auto& [name, member] : floats)
        if (!setFloat(archive, name, source.*member))
            return false;
    return true;
}

// Reads the inside of one item; entering and leaving it is loadArraySection's part, so the early
// returns here need no leave. The key mode decides how much follows: nothing for none, four shared
// elements for other modes, and then the chroma or luma values.
bool readVideoInput(cereal::XMLInputArchive& archive, Source& source)
{
    using KeyMode = LumaraInfo::KeyModeType;
    source.version = readVersion(archive);
    if (!setText(archive, "name", source.name))
        return false;
    juce::String type;
    if (!readText(archive, "type", type))
        return false;
    // A type text the parser does not know becomes none and the item goes on; only a missing text
    // fails it.
    source.type.set(parseVideoInputType(type));
    // A text outside the table leaves the fresh record's none, so no key
    // element is read for it.
    if (!setEnumFromText(archive, "key_mode", source.key_mode, KeyModeTypeNames(), KeyMode::none))
        return false;

    // The mode is taken back from the record, not from the text, so the branches below follow the
    // value that was really stored.
    const KeyMode mode = source.key_mode.get();
    if (mode == KeyMode::none)
        return true;
    if (!setUnsigned(archive, "key_colour", source.key_colour)
        || !ParseMultiLayerSource(archive, "key_layer", source.key_layer)
        || !setBool(archive, "key_advanced", source.key_advanced) || !setBool(archive, "key_bypass", source.key_bypass))
        return false;

    if (mode == KeyMode::chroma)
    {
        if (!setFloats(archive, source, chromaKeyFloats))
            return false;
        // Version 0 items have this flag between the two float tables. It must be present there,
        // though its value goes nowhere.
        bool boxEnable = false; // an older item's flag, no longer kept
        if (source.version < 1 && !readBool(archive, "chroma_box_enable", boxEnable))
            return false;
        if (!setBool(archive, "chroma_box_invert", source.chroma_box_invert))
            return false;
        return setFloats(archive, source, chromaBoxFloats);
    }
    if (mode == KeyMode::luma)
        return setFloats(archive, source, lumaFloats) && setBool(archive, "luma_key_invert", source.luma_key_invert)
               && setBool(archive, "luma_matte_mode", source.luma_matte_mode);
    // Reached for a mode other than none, chroma and luma: it has the shared key elements and
    // nothing more.
    return true;
}

// An overlay item has no version of its own, so all five elements are required. The transform is
// stored as one text and taken apart by ParseTransformInfo.
bool readOverlay(cereal::XMLInputArchive& archive, LumaraInfo::OverlayScene& overlay)
{
    if (!setText(archive, "name", overlay.name) || !ParseMultiLayerSource(archive, "source", overlay.source))
        return false;
    juce::String transform;
    if (!readText(archive, "transform", transform))
        return false;
    overlay.transform.set(ParseTransformInfo(transform));
    return setBool(archive, "fade_enable", overlay.fade_enable) && setInt(archive, "fade_ms", overlay.fade_ms);
}

// Handles three layouts. Version 0 has "name" and "address", version 1 puts "ptzEnabled" before
// them, and from version 2 on the two texts are joined in "nameAndAddress".
bool readNdiSource(cereal::XMLInputArchive& archive, LumaraInfo::NDISource& source)
{
    source.version = readVersion(archive);
    if (source.version >= 1 && !setBool(archive, "ptzEnabled", source.ptz_enabled))
        return false;
    if (source.version <= 1)
    {
        juce::String name;
        juce::String address;
        if (!readText(archive, "name", name) || !readText(archive, "address", address))
            return false;
        // The port is cut off here for the older layouts; the address in a joined text is taken as
        // it stands.
        source.nameAndAddress.set({ name, addressWithoutPort(address) });
        return true;
    }
    juce::String text;
    if (!readText(archive, "nameAndAddress", text))
        return false;
    source.nameAndAddress.set(parseNameAndAddress(text));
    return true;
}

// The common procedure of the array sections: every item is read into a
// fresh record, and only when all have read are the first ones copied into
// the model. Items past the model's capacity are read into one fresh record
// each and dropped, so a long array costs no more memory than a short one.
// makeTemporaries builds the kept records; readItem reads one; apply copies.
template <typename Record, typename Make, typename Read, typename Apply>
bool loadArraySection(cereal::XMLInputArchive& archive, const char* name, std::size_t capacity, Make makeTemporaries,
                      Read readItem, Apply apply)
{
    // With 10 items and room for 4, items 0 to 3 are kept and 4 to 9 are read and dropped. A
    // failure in any of the 10 returns before apply has run once, and the caller decides what
    // happens to the model.
    if (!enter(archive, name))
        return false;
    const std::size_t count = itemCount(archive);
    std::vector<Record> temporaries = makeTemporaries(std::min(count, capacity));
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!enterNextItem(archive))
            return false;
        if (i < temporaries.size())
        {
            if (!readItem(archive, temporaries[i]))
                return false;
        }
        else
        {
            Record dropped;
            if (!readItem(archive, dropped))
                return false;
        }
        leave(archive);
    }
    // The index stays below the capacity because no more records than that were asked for. When
    // the archive has fewer items than the model has places, the later places keep their values.
    for (std::size_t i = 0; i < temporaries.size(); ++i)
        apply(i, temporaries[i]);
    leave(archive);
    return true;
}

// For records that need no number of their own; the video inputs use their own maker instead.
template <typename Record>
std::vector<Record> freshRecords(std::size_t count)
{
    return std::vector<Record>(count);
}

bool loadVideoInputs(cereal::XMLInputArchive& archive, LumaraInfo& model)
{
    // The temporaries carry the model's numbers, so the copy keeps each
    // input's index.
    const auto numbered = [](std::size_t count) {
        // Records for surplus items are built by loadArraySection without a number, which is
        // enough because they are not copied into the model.
        std::vector<Source> records(count);
        for (std::size_t i = 0; i < count; ++i)
            records[i].index.set(static_cast<int>(i));
        return records;
    };
    return loadArraySection<Source>(archive, "VideoInputs", model.videoSources.size(), numbered, readVideoInput,
                                    [&](std::size_t i, const Source& s) { model.videoSources[i].Assign(s); });
}

bool loadOverlays(cereal::XMLInputArchive& archive, LumaraInfo& model)
{
    using Overlay = LumaraInfo::OverlayScene;
    return loadArraySection<Overlay>(archive, "Overlays", model.overlays.size(), freshRecords<Overlay>, readOverlay,
                                     [&](std::size_t i, const Overlay& o) { model.overlays[i].Assign(o); });
}

bool loadNdiSources(cereal::XMLInputArchive& archive, LumaraInfo& model)
{
    using Ndi = LumaraInfo::NDISource;
    return loadArraySection<Ndi>(archive, "NDISources", model.ndiSources.size(), freshRecords<Ndi>, readNdiSource,
                                 [&](std::size_t i, const Ndi& n) { model.ndiSources[i].Assign(n); });
}

// Fills the model's sender directly, so a failure can leave new and old values mixed;
// LoadShowState then resets the whole record. A version 0 sender has nothing but "outputType", and
// its other members keep their values.
bool loadNdiSender(cereal::XMLInputArchive& archive, LumaraInfo::NDISenderInfo& sender)
{
    if (!enter(archive, "NDISender"))
        return false;
    sender.version = readVersion(archive);
    if (!setEnumFromText(archive, "outputType", sender.outputType, VideoOutputTypeNames(),
                         LumaraInfo::VideoOutputType {}))
        return false;
    if (sender.version >= 1)
    {
        // One notice for the whole batch, also when it stops early.
        const HoldableOnChange::Hold hold(*sender.multicast_notifier, true);
        // An enum written as {} in these calls is the one with value zero; connection and bitrate
        // name theirs. The chain ends at the first text that is missing.
        const bool read = setText(archive, "multicastIP", sender.multicastIP)
                          && setText(archive, "multicastNetmask", sender.multicastNetmask)
                          && setText(archive, "multicastTTL", sender.multicastTTL)
                          && setEnumFromText(archive, "connection", sender.connection, NDIConnectionTypeNames(),
                                             LumaraInfo::NDIConnectionType::tcp)
                          && setEnumFromText(archive, "hx", sender.hx, NDISenderHxTypeNames(),
                                             LumaraInfo::NDISenderHxType {})
                          && setEnumFromText(archive, "videoCodec", sender.videoCodec, NDISenderVideoCodecTypeNames(),
                                             LumaraInfo::NDISenderVideoCodecType {})
                          && setEnumFromText(archive, "bitrate", sender.bitrate, NDISenderBitrateTypeNames(),
                                             LumaraInfo::NDISenderBitrateType::medium)
                          && setEnumFromText(archive, "audioCodec", sender.audioCodec, NDISenderAudioCodecTypeNames(),
                                             LumaraInfo::NDISenderAudioCodecType {})
                          && setText(archive, "groupNames", sender.groupNames);
        if (!read)
            return false;
    }
    sender.version = 1;
    leave(archive);
    return true;
}

// This record has no version, so both elements are required whenever the section is read.
bool loadNdiReceiver(cereal::XMLInputArchive& archive, LumaraInfo::NDIReceiverInfo& receiver)
{
    if (!enter(archive, "NDIReceiver"))
        return false;
    if (!setEnumFromText(archive, "connection", receiver.connection, NDIConnectionTypeNames(),
                         LumaraInfo::NDIConnectionType::tcp)
        || !setText(archive, "groupNames", receiver.groupNames))
        return false;
    leave(archive);
    return true;
}

bool loadNdiGeneral(cereal::XMLInputArchive& archive, LumaraInfo::NDIGeneralInfo& general)
{
    if (!enter(archive, "NDIGeneral"))
        return false;
    general.version = readVersion(archive);
    // Version 0 wrote the key under a misspelt name.
    const char* keyName = general.version >= 1 ? "bridgeEncryptionKey" : "bridgeEncriptionKey";
    // Both spellings of the key's name fill the same member. The name has to fit the version: a
    // key under the other spelling is not looked for, and a missing element fails the whole group.
    if (!setText(archive, "discoveryIP", general.discoveryIP)
        || !setBool(archive, "discoveryEnable", general.discoveryEnable)
        || !setText(archive, "bridgeName", general.bridgeName) || !setText(archive, "bridgeIP", general.bridgeIP)
        || !setText(archive, "bridgePort", general.bridgePort)
        || !setText(archive, keyName, general.bridgeEncryptionKey)
        || !setBool(archive, "bridgeEnable", general.bridgeEnable))
        return false;
    general.version = 1;
    leave(archive);
    return true;
}

// The older home of the NDI settings: read as the version asks, applied
// nowhere.
bool loadDeveloper(cereal::XMLInputArchive& archive, int& developerVersion)
{
    // Version 0 has all the elements below, version 1 all but the first two, and from version 2 on
    // none is read. The version itself does go into the caller's variable: 2 after a full read,
    // the archive's number after a failure further down.
    if (!enter(archive, "Developer"))
        return false;
    developerVersion = readVersion(archive);
    // Scratch values, overwritten by one read after another; what counts is that each element is
    // present and reads.
    bool flag = false;
    int number = 0;
    std::string text;
    if (developerVersion <= 0
        && (!readBool(archive, "ndiSenderEnable", flag) || !readInt(archive, "ndiSenderVideoSource", number)))
        return false;
    if (developerVersion <= 1)
    {
        if (!readBool(archive, "ndiDiscoveryEnable", flag) || !readText(archive, "ndiDiscoveryIP", text)
            || !readBool(archive, "ndiBridgeEnable", flag))
            return false;
        for (const char* name :
             { "ndiBridgeName", "ndiBridgeIP", "ndiBridgePort", "ndiBridgeEncriptionKey", "ndiSenderGroupNames" })
            if (!readText(archive, name, text))
                return false;
        for (const char* name :
             { "ndiSenderHx", "ndiSenderVideoCodec", "ndiSenderAudioCodec", "ndiSenderBitrate", "ndiSenderConnection" })
            if (!readInt(archive, name, number))
                return false;
        // The receiver's connection is read as a text, while the sender's above is read as a
        // number.
        for (const char* name : { "ndiSenderMulticastIP", "ndiSenderMulticastNetmask", "ndiSenderMulticastTTL",
                                  "ndiReceiverGroupNames", "ndiReceiverConnection" })
            if (!readText(archive, name, text))
                return false;
    }
    developerVersion = 2;
    leave(archive);
    return true;
}

} // namespace

// Loads what the archive's version promises and leaves the rest of the model alone. A section that
// is too new for the archive keeps the model's values, while one that should be there and fails is
// reset.
void LoadShowState(cereal::XMLInputArchive& archive, LumaraInfo& model)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The qualified name selects the version member of the HeadMembers base. It is a reference, so
    // the archive's number stands in the model while the sections load.
    int& version = model.lumara_model::HeadMembers::version;
    // With version 0 none of the version tests below passes, and the audio mixer is the one
    // section still tried.
    if (!readInt(archive, "version", version))
        version = 0;

    // Each test reads the version again; it holds the archive's until the end.
    if (version >= videoInputsSince && !loadVideoInputs(archive, model))
        for (auto& source : model.videoSources)
            source.Reset();
    // Overlays came one version before the video inputs although they are read after them, so a
    // version 6 archive has this section and not the one above.
    if (version >= overlaysSince && !loadOverlays(archive, model))
        for (auto& overlay : model.overlays)
            overlay.Reset();
    if (version >= ndiSourcesSince && !loadNdiSources(archive, model))
        for (auto& source : model.ndiSources)
            source.Reset();
    if (version >= ndiSenderSince && !loadNdiSender(archive, model.ndiSender))
        model.ndiSender.Reset();
    // The two records fail separately: a receiver that does not read is reset, and the general
    // settings are tried all the same.
    if (version >= ndiReceiverSince)
    {
        if (!loadNdiReceiver(archive, model.ndiReceiver))
            model.ndiReceiver.Reset();
        if (!loadNdiGeneral(archive, model.ndiGeneral))
            model.ndiGeneral.Reset();
    }
    // The update mode comes from the model as it is, not from this archive. The result is ignored
    // because the section changes nothing in the model but developerVersion, so there is nothing
    // to reset.
    if (version >= developerSince && static_cast<int>(model.deviceSettings.updateMode.get()) == developerUpdateMode)
        loadDeveloper(archive, model.developerVersion);

    // False means that "AudioMixer" could not be entered. The model then keeps the archive's
    // version number, or 0 if it had none that reads, while sections that failed and were reset do
    // not prevent the new number.
    if (!LoadAudioMixer(archive, model))
        return;
    version = loadedVersion;
}

// Fails only when the text cannot be read, and then leaves the member alone. The result of the
// parser is stored without a further test.
bool ParseMultiLayerSource(cereal::XMLInputArchive& archive, const char* name, Property_Base<MultiLayerSource>& member)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::String text;
    if (!readText(archive, name, text))
        return false;
    member.set(parseMultiLayerSourceText(text));
    return true;
}

// Expects a kind and a number from 1 to 4 with one space between them; a third word is ignored.
// HDMI 1 to 4 give the values 0 to 3, UVC 4 to 7 and NDI 8 to 11, so UVC 1 gives 1 + 3 = 4. The
// casts rely on the enum keeping its types in that order.
LumaraEnums::VideoSourceType parseVideoInputType(const juce::String& text)
{
    using Type = LumaraEnums::VideoSourceType;
    // The views below point into this string, so it has to live as long as they do.
    const std::string utf8 = text.toStdString();
    const std::string_view whole(utf8);
    const std::size_t firstSpace = whole.find(' ');
    const std::string_view kind = whole.substr(0, firstSpace);
    std::string_view numberText;
    if (firstSpace != std::string_view::npos)
    {
        numberText = whole.substr(firstSpace + 1);
        numberText = numberText.substr(0, numberText.find(' '));
    }
    // No number, or two spaces in a row, leaves nothing to read here; the 0 that replaces a
    // missing value then falls out of the range below.
    const int number = readIntText(numberText).value_or(0);
    if (number < 1 || number > 4)
        return Type::none;
    if (kind == LumaraParameterNames::hdmi().toStdString())
        return static_cast<Type>(number - 1);
    if (kind == LumaraParameterNames::uvc().toStdString())
        return static_cast<Type>(number + 3);
    if (kind == LumaraParameterNames::ndi().toStdString())
        return static_cast<Type>(number + 7);
    return Type::none;
}

// Splits at the first separator. In "Cam A#|#host" it is found at 5 and is 3 long, so the address
// starts at 8; a second separator would stay in the address. A text without one is taken as a name
// with an empty address.
std::pair<juce::String, juce::String> parseNameAndAddress(const juce::String& text)
{
    static const juce::String separator("#|#");
    const int at = text.indexOf(separator);
    if (at < 0)
        return { text, juce::String() };
    return { text.substring(0, at), text.substring(at + separator.length()) };
}

// Cuts at the first colon: "host:80" gives "host", and a text without a colon comes back whole.
juce::String addressWithoutPort(const juce::String& address)
{
    return address.upToFirstOccurrenceOf(":", false, false);
}
