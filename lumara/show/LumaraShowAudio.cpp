/*
 * Loads the audio mixer part of a show archive into the model, in archive order, with the version
 * numbers found on the way deciding which elements are asked for. LoadAudioMixer enters the
 * section and hands it to readSection, which works through the sources, the audio settings, the
 * master compressor and delay, and the automatic switching. Failures travel up as false, so the
 * first one ends the section and fallBack takes over. Sources, mix sends, output mix selections
 * and switching items are collected first and copied once their whole list has read; other
 * settings reach the model as they are read.
 */
#include "lumara/show/LumaraShowAudio.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/show/ShowArchiveReading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

namespace sa = show_archive;

using Archive = cereal::XMLInputArchive;
using Source = LumaraInfo::AudioSource;
using MixerSettings = LumaraInfo::MixerSettingsInfo;
using AutoSwitching = LumaraInfo::AutoSwitchingInfo;

// These limits decide how many items of a list are kept, not how many are read. The loops run to
// the archive's own count, so a surplus item that does not read still fails its list.
constexpr std::size_t sourceCapacity = static_cast<std::size_t>(LumaraInfo::audioSourceCount);
constexpr std::size_t mixCapacity = LumaraInfo::audioMixCount;
constexpr std::size_t outputMixCapacity = MixerSettings::outputMixCount;
constexpr std::size_t switchingCapacity = AutoSwitching::itemCount;

// Leaves the element whose values were all read; a failed read stays inside.
bool leaveWhenRead(Archive& archive, bool read)
{
    // Callers put their whole chain of reads into the argument, so it has run before this body
    // starts, and && has stopped it at the first element that failed.
    if (!read)
        return false;
    sa::leave(archive);
    return true;
}

// --- one audio source ---

bool readMixSend(Archive& archive, AudioMixSend& send)
{
    if (!sa::enterNextItem(archive))
        return false;
    return leaveWhenRead(archive, sa::setFloat(archive, "level", send.level) && sa::setBool(archive, "mute", send.mute)
                                      && sa::setBool(archive, "disabled", send.disabled)
                                      && sa::setBool(archive, "link", send.link));
}

// Collects the sends before touching the source, so a send that fails leaves source.mixes as it
// was. With 16 items, sends holds 14, and items 14 and 15 go to the scratch send; with 3 items,
// mixes 0 to 2 are assigned and the rest keep their values.
bool loadMixes(Archive& archive, Source& source)
{
    if (!sa::enter(archive, "mixes"))
        return false;
    const std::size_t count = sa::itemCount(archive);
    // The count comes from the archive, so it is capped before memory is taken for it.
    std::vector<AudioMixSend> sends(std::min(count, mixCapacity));
    // Sends past the source's 14 are read into one scratch send: an item's
    // reading depends on its own elements only.
    AudioMixSend dropped;
    for (std::size_t j = 0; j < count; ++j)
        if (!readMixSend(archive, j < sends.size() ? sends[j] : dropped))
            return false;
    // Assign sets the link first: the source's reaction to a link change
    // takes the stream mix's level and mute, which the send's own values
    // then replace.
    for (std::size_t j = 0; j < sends.size(); ++j)
        source.mixes[j].Assign(sends[j]);
    sa::leave(archive);
    return true;
}

// While the record is read, macroGroup holds its version. A version 0 record has no "enabled"
// element, so dsp.processing keeps the value it came with; from version 1 on, a missing "enabled"
// fails the record. On success macroGroup becomes 1 whichever version was read.
bool loadDsp(Archive& archive, AudioChannelProcessing::Dsp& dsp)
{
    if (!sa::enter(archive, "dsp"))
        return false;
    dsp.macroGroup = sa::readVersion(archive);
    if (!(sa::setByte(archive, "depth", dsp.depth) && sa::setByte(archive, "sparkle", dsp.sparkle)
          && sa::setByte(archive, "punch", dsp.punch) && sa::setBool(archive, "advanced", dsp.advanced)))
        return false;
    if (dsp.macroGroup >= 1 && !sa::setBool(archive, "enabled", dsp.processing))
        return false;
    dsp.macroGroup = 1;
    sa::leave(archive);
    return true;
}

// The values go straight into eq, so a failure halfway leaves it partly filled. That does not
// reach the model: the block belongs to one of the temporary sources of LoadAudioSources, which
// are dropped when an item fails. The other processing blocks of a source work the same way.
bool loadEq(Archive& archive, EQInfo& eq)
{
    if (!sa::enter(archive, "eq"))
        return false;
    return leaveWhenRead(
        archive, sa::setBool(archive, "on", eq.on) && sa::setBool(archive, "lowOn", eq.lowOn)
                     && sa::setFloat(archive, "lowShelf", eq.lowShelf) && sa::setFloat(archive, "lowGain", eq.lowGain)
                     && sa::setFloat(archive, "lowQ", eq.lowQ) && sa::setBool(archive, "midOn", eq.midOn)
                     && sa::setFloat(archive, "midBell", eq.midBell) && sa::setFloat(archive, "midGain", eq.midGain)
                     && sa::setFloat(archive, "midQ", eq.midQ) && sa::setBool(archive, "highOn", eq.highOn)
                     && sa::setFloat(archive, "highBell", eq.highBell) && sa::setFloat(archive, "highGain", eq.highGain)
                     && sa::setFloat(archive, "highQ", eq.highQ));
}

bool loadHpf(Archive& archive, HPFInfo& hpf)
{
    if (!sa::enter(archive, "hpf"))
        return false;
    return leaveWhenRead(archive, sa::setBool(archive, "on", hpf.on)
                                      && sa::setFloat(archive, "frequency", hpf.frequency)
                                      && sa::setFloat(archive, "slope", hpf.slope));
}

bool loadNoiseGate(Archive& archive, NoiseGateInfo& gate)
{
    if (!sa::enter(archive, "noiseGate"))
        return false;
    return leaveWhenRead(
        archive, sa::setBool(archive, "on", gate.on) && sa::setFloat(archive, "threshold", gate.threshold)
                     && sa::setFloat(archive, "attack", gate.attack) && sa::setFloat(archive, "hold", gate.hold)
                     && sa::setFloat(archive, "release", gate.release) && sa::setFloat(archive, "range", gate.range)
                     && sa::setFloat(archive, "hysteresis", gate.hysteresis));
}

bool loadDeesser(Archive& archive, DeesserInfo& deesser)
{
    if (!sa::enter(archive, "deesser"))
        return false;
    return leaveWhenRead(
        archive, sa::setBool(archive, "on", deesser.on) && sa::setFloat(archive, "threshold", deesser.threshold)
                     && sa::setFloat(archive, "ratio", deesser.ratio) && sa::setFloat(archive, "attack", deesser.attack)
                     && sa::setFloat(archive, "release", deesser.release) && sa::setFloat(archive, "gain", deesser.gain)
                     && sa::setFloat(archive, "frequency", deesser.frequency));
}

bool loadExciter(Archive& archive, ExciterInfo& exciter)
{
    if (!sa::enter(archive, "exciter"))
        return false;
    return leaveWhenRead(archive, sa::setBool(archive, "on", exciter.on)
                                      && sa::setFloat(archive, "aGTune", exciter.aGTune)
                                      && sa::setFloat(archive, "aGMix", exciter.aGMix)
                                      && sa::setFloat(archive, "dWDrive", exciter.dWDrive)
                                      && sa::setFloat(archive, "dWTune", exciter.dWTune));
}

bool loadPanning(Archive& archive, PanningInfo& panning)
{
    if (!sa::enter(archive, "panning"))
        return false;
    return leaveWhenRead(archive, sa::setBool(archive, "on", panning.on) && sa::setFloat(archive, "pan", panning.pan)
                                      && sa::setFloat(archive, "panL", panning.panL)
                                      && sa::setFloat(archive, "panR", panning.panR));
}

// One failed block fails the whole chain, and with it the source item, the source list and the
// section. The compressor goes through LoadCompressor because the master compressor has the same
// elements under another name.
bool loadChannelProcessing(Archive& archive, AudioChannelProcessing& processing)
{
    if (!sa::enter(archive, "channelprocessing"))
        return false;
    return leaveWhenRead(archive,
                         loadDsp(archive, processing.dsp) && loadEq(archive, processing.eq)
                             && loadHpf(archive, processing.hpf) && loadNoiseGate(archive, processing.noiseGate)
                             && LoadCompressor(archive, "compressor", processing.compressor)
                             && loadDeesser(archive, processing.deesser) && loadExciter(archive, processing.exciter)
                             && loadPanning(archive, processing.panning));
}

// The paired transmitter of a wireless slot. Without the record, or without
// the id in it, the wireless part stays at its defaults and the item goes on;
// a record without its id is left again so that the item ends in its place.
void loadWireless(Archive& archive, Source& source)
{
    // Nothing was entered in this case, so the return must not pass the leave at the end; an extra
    // leave would step out of the source item itself.
    if (!sa::enter(archive, "nonvolatilewireless"))
    {
        source.wireless.Reset();
        return;
    }
    if (!sa::setText(archive, "txrfid", source.txrfid))
        source.wireless.Reset();
    sa::leave(archive);
}

// Reads one source in the layout of its own version: "mixes" is there from version 1 and
// "position" from version 2. Elements that an older item lacks are not asked for, and the fresh
// source keeps its defaults for them. The caller must have set the index before this runs.
bool readSourceItem(Archive& archive, Source& source)
{
    if (!sa::enterNextItem(archive))
        return false;
    source.version = sa::readVersion(archive);
    if (!sa::setBool(archive, "enabled", source.enabled))
        return false;
    // For a source that is switched off nothing after "enabled" is read. The item still counts as
    // read, so the list goes on with the next one and this source keeps the defaults of a fresh
    // one.
    if (!source.enabled.get())
    {
        source.version = 2;
        sa::leave(archive);
        return true;
    }
    if (source.version >= 2 && !sa::setInt(archive, "position", source.position))
        return false;
    if (!(sa::setText(archive, "name", source.name) && sa::setInt(archive, "level", source.level)
          && sa::setBool(archive, "listen", source.listen) && sa::setEnumFromInt(archive, "type", source.type)
          && sa::setBool(archive, "p48", source.p48)))
        return false;
    if (source.version >= 1 && !loadMixes(archive, source))
        return false;
    if (!loadChannelProcessing(archive, source.channelProcessing))
        return false;
    source.version = 2;
    // The slot is the number LoadAudioSources gave the temporary source, counted from 0, so the
    // fourth and fifth items of the list are the ones that may carry a wireless record.
    const int slot = source.index.get();
    if (slot == 3 || slot == 4)
        loadWireless(archive, source);
    sa::leave(archive);
    return true;
}

// --- audio settings ---

bool loadOutputMixSelections(Archive& archive, MixerSettings& settings)
{
    // Values past the capacity are read but not stored, and one that is no number fails the
    // section even there. The selections are set after the whole list has read; if the list is
    // short, the later ones keep their values.
    if (!sa::enter(archive, "outputmixselections"))
        return false;
    const std::size_t count = sa::itemCount(archive);
    std::vector<int> selections;
    selections.reserve(std::min(count, outputMixCapacity));
    for (std::size_t k = 0; k < count; ++k)
    {
        int value = 0;
        // The null name is passed because the entries of this list are taken one after another,
        // not looked up by name.
        if (!sa::readInt(archive, nullptr, value))
            return false;
        if (k < outputMixCapacity)
            selections.push_back(value);
    }
    for (std::size_t k = 0; k < selections.size(); ++k)
        settings.outputmix_selection[k].set(static_cast<LumaraInfo::OutputMixSelection>(selections[k]));
    sa::leave(archive);
    return true;
}

// The model's mask lists have a fixed length, since bridges and links hold
// their entries: items past it are read and dropped, and entries past the
// last item keep their values.
template <typename MaskList>
bool loadMaskList(Archive& archive, const char* name, MaskList& masks)
{
    // Unlike the output mix selections, each mask is set as soon as it is read. A failure at item
    // 5 leaves masks 0 to 4 changed, until fallBack resets the settings as a whole.
    if (!sa::enter(archive, name))
        return false;
    const std::size_t count = sa::itemCount(archive);
    for (std::size_t k = 0; k < count; ++k)
    {
        std::uint64_t value = 0;
        if (!sa::readU64(archive, nullptr, value))
            return false;
        if (k < masks.size())
            masks[k].set(value);
    }
    sa::leave(archive);
    return true;
}

// Writes straight into the settings it is given and relies on fallBack to undo a half-read block.
// Elements newer than the archive's version are skipped and keep the model's values. A version 3
// block, for example, has the five first elements, the output mix selections and "mics_disabled";
// a version 7 block adds the two flags and the masks but no longer has "mics_disabled".
bool loadAudioSettings(Archive& archive, MixerSettings& settings)
{
    if (!sa::enter(archive, "audiosettings"))
        return false;
    settings.version = sa::readVersion(archive);
    const int version = settings.version;
    if (!(sa::setEnumFromInt(archive, "phones1type", settings.phones1type)
          && sa::setEnumFromInt(archive, "phones2type", settings.phones2type)
          && sa::setEnumFromInt(archive, "rec_multi", settings.rec_multi)
          && sa::setEnumFromInt(archive, "usb_multi", settings.usb_multi)
          && sa::setBool(archive, "fixed_level", settings.fixed_level)))
        return false;
    if (version >= 2 && !loadOutputMixSelections(archive, settings))
        return false;
    if (version >= 4 && !sa::setBool(archive, "rec_bypass_proc", settings.rec_bypass_proc))
        return false;
    if (version >= 5 && !sa::setBool(archive, "hdmi_out_enabled", settings.hdmi_out_enabled))
        return false;
    if (version >= 6
        && !(loadMaskList(archive, "scenes_audio_masks", settings.scene_audio_mask)
             && loadMaskList(archive, "media_audio_masks", settings.media_audio_mask)
             && loadMaskList(archive, "inputs_audio_masks", settings.input_audio_mask)))
        return false;
    // The value is dropped, but the element is still required up to version 6: without it the
    // block counts as failed.
    if (version <= 6)
    {
        bool micsDisabled = false; // no longer used
        if (!sa::readBool(archive, "mics_disabled", micsDisabled))
            return false;
    }
    if (version >= 8 && !sa::setBool(archive, "usb_bypass_proc", settings.usb_bypass_proc))
        return false;
    if (version >= 9 && !sa::setEnumFromInt(archive, "pgm_record_mode", settings.pgm_record_mode))
        return false;
    settings.version = 9;
    sa::leave(archive);
    return true;
}

// --- master delay and automatic switching ---

bool loadAudioDelay(Archive& archive, LumaraInfo::AudioDelay& delay)
{
    // This and the master compressor lie outside what fallBack resets. If a later element of the
    // section fails, the values read here stay in the model.
    if (!sa::enter(archive, "masteraudiodelay"))
        return false;
    return leaveWhenRead(archive, sa::setBool(archive, "on", delay.on)
                                      && sa::setEnumFromInt(archive, "displayUnit", delay.displayUnit)
                                      && sa::setInt(archive, "valueMs", delay.valueMs));
}

// Holds one item until the whole list has read. The priority stays a plain number here and becomes
// the enum when the item is applied.
struct SwitchingItem
{
    bool enabled = false;
    int priority = 0;
    std::uint64_t linksMask = 0;
};

bool readSwitchingItem(Archive& archive, SwitchingItem& item)
{
    if (!sa::enterNextItem(archive))
        return false;
    return leaveWhenRead(archive, sa::readBool(archive, "enabled", item.enabled)
                                      && sa::readInt(archive, "priority", item.priority)
                                      && sa::readU64(archive, "links_mask", item.linksMask));
}

// The version and "min_hold", which exists from version 1, go straight into the model, while the
// items wait in temporaries. A failed item therefore leaves switching.items untouched but not the
// two values before it.
bool loadAutoSwitching(Archive& archive, AutoSwitching& switching)
{
    if (!sa::enter(archive, "autoswitching"))
        return false;
    switching.version = sa::readVersion(archive);
    if (switching.version >= 1 && !sa::setEnumFromInt(archive, "min_hold", switching.min_hold))
        return false;
    if (!sa::enter(archive, "autoswitch_items"))
        return false;
    const std::size_t count = sa::itemCount(archive);
    std::vector<SwitchingItem> items(std::min(count, switchingCapacity));
    SwitchingItem dropped;
    for (std::size_t k = 0; k < count; ++k)
        if (!readSwitchingItem(archive, k < items.size() ? items[k] : dropped))
            return false;
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        auto& target = switching.items[k];
        target.enabled.set(items[k].enabled);
        target.priority.set(static_cast<LumaraInfo::AutoSwitchingPriority>(items[k].priority));
        target.links_mask.set(items[k].linksMask);
    }
    // Two elements are open at this point: the item list, closed here, and "autoswitching", closed
    // after the version is raised.
    sa::leave(archive);
    switching.version = 1;
    sa::leave(archive);
    return true;
}

// --- the section ---

// What an older section, or one that does not read to its end, leaves: every
// source disabled (its other values stay) and the audio settings at their
// defaults.
void fallBack(LumaraInfo& model)
{
    // When the failure came after the source list was copied, these sources already hold the
    // archive's names and levels; they keep them and are switched off.
    for (auto& source : model.audioSources)
        source.enabled.set(false);
    const MixerSettings defaults;
    model.mixerSettings.Assign(defaults);
}

// False for a section older than version 2 and at the first element that is
// missing or does not read; the archive then stays where reading stopped.
bool readSection(Archive& archive, LumaraInfo& model)
{
    // Version 2 has the sources and the audio settings, version 3 adds the master compressor and
    // the delay, and version 4 the automatic switching. A version 1 section returns before any
    // inner element is entered, and the caller falls back.
    const int version = sa::readVersion(archive);
    if (version < 2)
        return false;
    // LoadAudioSources expects the element to be entered already and does not leave it, so both
    // steps belong here.
    if (!sa::enter(archive, "audiosources") || !LoadAudioSources(archive, model.audioSources))
        return false;
    sa::leave(archive);

    // Sources the archive did not cover still carry an older version: they
    // get their mixer strips in slot order.
    int position = 0;
    // This must follow the copying of the sources, since it tests their version and enabled flag
    // in the model. Disabled sources use up no position: if 30 and 32 are enabled and 31 is not,
    // and no earlier source qualifies, 30 gets 0 and 32 gets 1.
    for (auto& source : model.audioSources)
        if (source.version <= 1 && source.enabled.get())
            source.position.set(position++);

    if (!loadAudioSettings(archive, model.mixerSettings))
        return false;
    if (version >= 3
        && !(LoadCompressor(archive, "masterlevelon", model.masterLevelon)
             && loadAudioDelay(archive, model.audioDelay)))
        return false;
    if (version >= 4 && !loadAutoSwitching(archive, model.autoSwitching))
        return false;
    return true;
}

} // namespace

// Serves both the "compressor" block of a source and the master compressor. The values are written
// as they are read: if "ratio" fails, "on" and "threshold" are already new, while attack, release
// and gain have not been touched.
bool LoadCompressor(cereal::XMLInputArchive& archive, const char* name, LevelonInfo& compressor)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!sa::enter(archive, name))
        return false;
    return leaveWhenRead(
        archive,
        sa::setBool(archive, "on", compressor.on) && sa::setFloat(archive, "threshold", compressor.threshold)
            && sa::setFloat(archive, "ratio", compressor.ratio) && sa::setFloat(archive, "attack", compressor.attack)
            && sa::setFloat(archive, "release", compressor.release) && sa::setFloat(archive, "gain", compressor.gain));
}

// All or nothing: a failure in any item, even the last or a surplus one, returns before the copy
// loop, so the sources passed in stay as they were.
bool LoadAudioSources(cereal::XMLInputArchive& archive,
                      std::array<LumaraAudioRecords::AudioSource, LumaraAudioRecords::audioSourceCount>& sources)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const std::size_t count = sa::itemCount(archive);
    const std::size_t kept = std::min(count, sourceCapacity);
    std::vector<Source> temporaries;
    // Reserving first means emplace_back does not reallocate, so no source already built is moved
    // to new storage.
    temporaries.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
    {
        temporaries.emplace_back();
        // The number must be set before the item is read, because readSourceItem decides by it
        // whether to look for the wireless record.
        temporaries.back().index.set(static_cast<int>(i));
    }
    // Items past the model's 33 go through one scratch source: what an item
    // reads depends on its own elements only (extra items have slot 0, so no
    // wireless record), and nothing of them is applied.
    Source dropped;
    for (std::size_t i = 0; i < count; ++i)
        if (!readSourceItem(archive, i < kept ? temporaries[i] : dropped))
            return false;
    for (std::size_t i = 0; i < kept; ++i)
        sources[i].Assign(temporaries[i]);
    return true;
}

// The result tells whether the section was there, not whether it was read well. When "AudioMixer"
// cannot be entered the model is left alone: fallBack runs for a section that was entered and then
// failed or was too old.
bool LoadAudioMixer(cereal::XMLInputArchive& archive, LumaraInfo& model)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!sa::enter(archive, "AudioMixer"))
        return false;
    if (!readSection(archive, model))
        fallBack(model);
    // After a failure this leaves the element where reading stopped, as the
    // rest of the show state does; nothing is read after this section.
    sa::leave(archive);
    return true;
}
