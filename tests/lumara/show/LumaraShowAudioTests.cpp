/*
 * Checks what LoadAudioMixer makes of an "AudioMixer" section in a cereal XML document, from
 * complete sections to unreadable numbers and very long lists. Small builders produce the
 * elements, Section joins them with defaults that a test can override, and loadMixer parses the
 * document and hands it to the loader. Models usually go through prime() first, so that the expect
 * helpers can tell loaded, reset and untouched values apart. Builders and helpers share the
 * functions that compute fixture values, and several tests replace exact fragments of the built
 * text, so a changed fixture value has to fit all of these.
 */
#include "lumara/model/LumaraInfo.h"
#include "lumara/show/LumaraShowAudio.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempFolder.h"

#include <cereal/archives/xml.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace lumara_show_audio_tests {

namespace {

using Source = LumaraInfo::AudioSource;
using MixerSettings = LumaraInfo::MixerSettingsInfo;

// The case with 20 items touches slots up to 25 directly, so the count has to stay above that.
constexpr int sourceCount = LumaraInfo::audioSourceCount;

// --- watching properties ---

// Counts the changes every property of a model reports, through the model's
// own whole-model watch: a property reports each change before and after it,
// so its post-change notices count every change.
struct Notices
{
    // The callback captures this, so a Notices has to stay at the address where it was built.
    explicit Notices(LumaraInfo& model) : connections(watchEveryPropertyChange(model, [this] { ++count; })) {}

    // Declared before the connections: it is zero before the first callback can run, and on
    // destruction the connections go first, so no callback reaches a dead counter.
    int count = 0;
    std::vector<sigslot::scoped_connection> connections;
};

// Whether every property of the source equals a fresh source's of that
// slot: copying it into a fresh model's source of that slot changes nothing.
bool equalsFreshSource(const Source& s, int slot)
{
    // The slot matters because a source's index equals its slot: compared with a fresh source of
    // another slot, an untouched one would differ.
    const auto fresh = std::make_unique<LumaraInfo>();
    // Watching starts after construction, so only the changes made by Assign are counted.
    Notices n(*fresh);
    fresh->audioSources[std::size_t(slot)].Assign(s);
    // Only properties report changes. A plain field such as version is not covered here, so
    // callers that care about it compare it themselves.
    return n.count == 0;
}

// Works like equalsFreshSource: assigning settings that are at their defaults to fresh settings
// reports no change. The plain version field is outside this comparison too.
bool settingsAtDefaults(const MixerSettings& s)
{
    const auto fresh = std::make_unique<LumaraInfo>();
    Notices n(*fresh);
    fresh->mixerSettings.Assign(s);
    return n.count == 0;
}

// --- archives ---

std::string el(const std::string& name, const std::string& content)
{
    // The content goes in unescaped. That allows nesting, and it lets a test pass references such
    // as &amp; through to the parser.
    return "<" + name + ">" + content + "</" + name + ">";
}

// An array as a cereal writer names its items.
std::string items(const std::vector<std::string>& contents)
{
    // The contents "1" and "2" give <value0>1</value0><value1>2</value1>. An empty vector gives an
    // empty string, and so an empty list element around it.
    std::string out;
    for (std::size_t i = 0; i < contents.size(); ++i)
        out += el("value" + std::to_string(i), contents[i]);
    return out;
}

std::string flag(bool b)
{
    // Lower case matters: the loader reads "TRUE" as false, which NumbersReadByTheirKind checks.
    return b ? "true" : "false";
}

// Mix send j of slot s: level -(s + j + 0.5), exact in a float.
std::string mixLevelText(int s, int j)
{
    // Slot 1, send 2 gives "-3.5". The sign and the fraction are joined as text, which holds only
    // while s + j is not negative. expectSourceLoaded computes the same value as a float.
    return "-" + std::to_string(s + j) + ".5";
}

// The stream mix (send 0) is unmuted, so that linked sends that the
// archive does not carry keep their own mute.
bool mixMute(int j)
{
    // True for sends 2, 5, 8 and 11.
    return j % 3 == 2;
}
bool mixDisabled(int j)
{
    // True for the odd sends.
    return j % 2 == 1;
}
bool mixLink(int j)
{
    // True for sends 1, 5, 9 and 13. Send 1 has to stay linked for
    // AMixSendTakesItsLinkBeforeItsLevel.
    return j % 4 == 1;
}

std::string mixItem(int s, int j)
{
    // The link comes last in the text, although the load has to apply it before the level.
    return el("level", mixLevelText(s, j)) + el("mute", flag(mixMute(j))) + el("disabled", flag(mixDisabled(j)))
           + el("link", flag(mixLink(j)));
}

std::string mixesOf(int slot, int count)
{
    // The count may differ from the model's 14 sends: tests pass 3, 16 and 10000 to check short
    // and overlong lists. The slot only shifts the levels.
    std::vector<std::string> sends;
    for (int j = 0; j < count; ++j)
        sends.push_back(mixItem(slot, j));
    return el("mixes", items(sends));
}

std::string processingOf(int slot)
{
    // The slot changes only depth, sparkle and punch; slot 0 gives 1, 2 and 3. The fractions used
    // here, such as 0.375 and 150.5, are exact in a float, so the checks can compare with plain
    // equality. For slot 0 the dsp text has to match dspOfVersion1 character for character,
    // because one case searches for it.
    return el("channelprocessing",
              el("dsp", el("version", "1") + el("depth", std::to_string(slot + 1))
                            + el("sparkle", std::to_string(slot + 2)) + el("punch", std::to_string(slot + 3))
                            + el("advanced", "true") + el("enabled", "true"))
                  + el("eq", el("on", "true") + el("lowOn", "true") + el("lowShelf", "150.5") + el("lowGain", "-3.25")
                                 + el("lowQ", "0.75") + el("midOn", "false") + el("midBell", "800")
                                 + el("midGain", "2.5") + el("midQ", "1.5") + el("highOn", "true")
                                 + el("highBell", "9000") + el("highGain", "-1.5") + el("highQ", "0.5"))
                  + el("hpf", el("on", "true") + el("frequency", "90") + el("slope", "18"))
                  + el("noiseGate", el("on", "true") + el("threshold", "-50") + el("attack", "12") + el("hold", "80")
                                        + el("release", "400") + el("range", "30") + el("hysteresis", "0.375"))
                  + el("compressor", el("on", "true") + el("threshold", "-30") + el("ratio", "3.5") + el("attack", "2")
                                         + el("release", "50") + el("gain", "4"))
                  + el("deesser", el("on", "true") + el("threshold", "-25") + el("ratio", "4") + el("attack", "1.5")
                                      + el("release", "300") + el("gain", "1") + el("frequency", "6000"))
                  + el("exciter", el("on", "true") + el("aGTune", "4000") + el("aGMix", "60") + el("dWDrive", "40")
                                      + el("dWTune", "100"))
                  + el("panning", el("on", "true") + el("pan", "30") + el("panL", "10") + el("panR", "90")));
}

std::string sourceName(int slot)
{
    // Differs from the "Old" that prime() sets, so a name shows whether its source was loaded.
    return "Input " + std::to_string(slot);
}

std::string txrfidOf(int slot)
{
    // Slot 3 gives "TX-0003"; sourceItem writes it for slots 3 and 4 only.
    return "TX-000" + std::to_string(slot);
}

// The contents of a complete, enabled source item of version 2 for a slot.
std::string sourceItem(int slot)
{
    // Positions run against the slots, 32 for slot 0 and 31 for slot 1, so a position cannot be
    // mistaken for the slot number. The source's own version and level stand before the mixes and
    // the dsp, which use the same element names; tests that replace the first match rely on this
    // order.
    std::string item = el("version", "2") + el("enabled", "true") + el("position", std::to_string(32 - slot))
                       + el("name", sourceName(slot)) + el("level", std::to_string(slot - 20))
                       + el("listen", flag(slot % 2 == 0)) + el("type", std::to_string(slot % 7))
                       + el("p48", flag(slot % 3 == 0)) + mixesOf(slot, 14) + processingOf(slot);
    // The loader reads this element only for slots 3 and 4, so a complete item of another slot
    // does not carry it.
    if (slot == 3 || slot == 4)
        item += el("nonvolatilewireless", el("txrfid", txrfidOf(slot)));
    return item;
}

// The shortest item that loads without a fallback. It also serves as filler for long lists.
const std::string disabledItem = el("version", "2") + el("enabled", "false");

std::vector<std::string> sourceItems(int count)
{
    // Item s is built for slot s, which is also the slot that the loader puts it into.
    std::vector<std::string> out;
    for (int s = 0; s < count; ++s)
        out.push_back(sourceItem(s));
    return out;
}

std::uint64_t sceneMaskOf(int k)
{
    // Gives 10, 20, 30 and so on. As multiples of ten, these never equal the 99 that prime() puts
    // into the masks.
    return std::uint64_t(k + 1) * 10;
}

std::string maskList(const std::string& name, int count)
{
    // A count of 0 gives an empty list element rather than none, which the case without mask items
    // needs.
    std::vector<std::string> values;
    for (int k = 0; k < count; ++k)
        values.push_back(std::to_string(sceneMaskOf(k)));
    return el(name, items(values));
}

int outputMixOf(int k)
{
    // Cycles through 2, 3 and 4. Entry 0 is 2 and so differs from the primed 3; the case for
    // settings of version 1 looks at that entry.
    return k % 3 + 2;
}

std::string outputMixes(int count)
{
    // Tests swap this list for a longer one by searching for outputMixes(13), so settingsRecord
    // has to build it with the same call.
    std::vector<std::string> values;
    for (int k = 0; k < count; ++k)
        values.push_back(std::to_string(outputMixOf(k)));
    return el("outputmixselections", items(values));
}

// The largest unsigned 64-bit value. It shows that masks are read at full width and not through a
// signed or floating-point type.
const std::string allOnes = "18446744073709551615";

// "audiosettings" as a writer of that record version writes it.
std::string settingsRecord(int version, int maskItems = 7)
{
    // These elements are common to the record versions built here. The conditions below add or
    // drop the rest, so version 1 ends with little more than this line, while version 9 has the
    // longest set.
    std::string s = el("version", std::to_string(version)) + el("phones1type", "1") + el("phones2type", "2")
                    + el("rec_multi", "1") + el("usb_multi", "2") + el("fixed_level", "true");
    // Version 3 adds nothing of its own here, so a record of version 3 differs from one of version
    // 2 only in its number.
    if (version >= 2)
        s += outputMixes(13);
    if (version >= 4)
        s += el("rec_bypass_proc", "true");
    if (version >= 5)
        s += el("hdmi_out_enabled", "true");
    // The three mask lists come together from version 6 on.
    if (version >= 6)
    {
        // Only this list takes its length from maskItems. The two after it keep seven items, so
        // they show whether reading went on correctly after a short or overlong list.
        s += maskList("scenes_audio_masks", maskItems);
        s += el("media_audio_masks", items({ "1", "2", "3", "4", "5", "6", "7" }));
        // The first and last entries carry distinct values, so the checks at both ends notice a
        // shifted list.
        s += el("inputs_audio_masks", items({ allOnes, "0", "0", "0", "0", "0", "9" }));
    }
    // The one element that newer versions drop. Version 6 is the only one that has both the masks
    // and this element, and version 7 has neither this nor usb_bypass_proc.
    if (version <= 6)
        s += el("mics_disabled", "true");
    if (version >= 8)
        s += el("usb_bypass_proc", "true");
    if (version >= 9)
        s += el("pgm_record_mode", "2");
    return el("audiosettings", s);
}

// Gain 5 differs from the compressor's 4 and the deesser's 1, so a search for that element in a
// whole document lands in this record and not in a source's processing.
const std::string masterRecords = el("masterlevelon", el("on", "true") + el("threshold", "-35") + el("ratio", "4")
                                                          + el("attack", "3") + el("release", "80") + el("gain", "5"))
                                  + el("masteraudiodelay",
                                       el("on", "true") + el("displayUnit", "0") + el("valueMs", "120"));

std::uint64_t linksMaskOf(int k)
{
    // A single bit: item 0 gives bit 20, and item 12 gives bit 32, which no longer fits 32 bits.
    // The modulo keeps the shift below 64, beyond which it would be undefined, for the list of
    // 10000 items. A single bit can never equal the primed 77.
    return std::uint64_t(1) << ((k + 20) % 64);
}

std::string switchingItems(int count)
{
    // Enabled alternates and starts with true, and priority cycles through 0, 1 and 2, so
    // neighbouring items differ in each field.
    std::vector<std::string> values;
    for (int k = 0; k < count; ++k)
        values.push_back(el("enabled", flag(k % 2 == 0)) + el("priority", std::to_string(k % 3))
                         + el("links_mask", std::to_string(linksMaskOf(k))));
    return el("autoswitch_items", items(values));
}

std::string switchingRecord(int count = 13)
{
    // The model holds 13 items, and larger counts test the surplus. A min_hold of 3 differs from
    // the primed 4.
    return el("autoswitching", el("version", "1") + el("min_hold", "3") + switchingItems(count));
}

// An "AudioMixer" element; an empty part is left out.
struct Section
{
    // Kept as text, so that a test can clear it and leave the element out altogether.
    std::string version = "4";
    // Two sources by default, so slots from 2 on keep their primed values and show that the load
    // stops at the end of the list.
    std::vector<std::string> sources = sourceItems(2);
    std::string settings = settingsRecord(9);
    std::string master = masterRecords;
    std::string switching = switchingRecord();

    std::string text() const
    {
        // Unlike the other parts, audiosources is written even when its list is empty. To drop the
        // element, a test has to edit the finished text.
        return el("AudioMixer", (version.empty() ? "" : el("version", version)) + el("audiosources", items(sources))
                                    + settings + master + switching);
    }
};

std::string document(const std::string& sections)
{
    // cereal's XML archives expect a root element named cereal, so a section without it would fail
    // when the archive is opened.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cereal>\n" + sections + "\n</cereal>\n";
}

// The first occurrence of from replaced; a fixture that lacks it fails.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Later matches stay as they are. Callers depend on the wanted element being the first one
    // with that exact text.
    const auto at = text.find(from);
    if (at == std::string::npos)
    {
        // This failure is not fatal: the unchanged text goes on into the test, whose own checks
        // may then fail as well.
        ADD_FAILURE() << "fixture lacks " << from;
        return text;
    }
    return text.replace(at, from.size(), to);
}

std::string without(const std::string& text, const std::string& part)
{
    // The part has to occur exactly as given, since replaced() reports a failure otherwise.
    return replaced(text, part, "");
}

// Opens the document and reads its audio mixer; false when it cannot be
// entered. A document that cereal rejects fails the test.
bool loadMixer(LumaraInfo& model, const std::string& text)
{
    std::istringstream in(text);
    // Declared outside the try block, so that only the parsing is guarded. An exception leaving
    // LoadAudioMixer would not be reported as a rejected fixture.
    std::unique_ptr<cereal::XMLInputArchive> archive;
    try
    {
        archive = std::make_unique<cereal::XMLInputArchive>(in);
    }
    catch (const std::exception& e)
    {
        // The recorded failure tells this false from the one that means the section could not be
        // entered.
        ADD_FAILURE() << "cereal rejects the fixture: " << e.what();
        return false;
    }
    // True means only that the section was entered. A load that ended in the fallback returns true
    // too, so callers have to check the model as well.
    return LoadAudioMixer(*archive, model);
}

// --- the model before a load ---

// Values that neither a fresh model nor the fixtures hold, so that what a
// load keeps can be told from what it sets or resets.
void prime(LumaraInfo& m)
{
    // The plain version fields are left alone here; a case that depends on one sets it in its own
    // preparation.
    for (int s = 0; s < sourceCount; ++s)
    {
        auto& src = m.audioSources[std::size_t(s)];
        src.enabled.set(true);
        // Runs from 50 upwards, clear of the fixtures' 32 down to 0 and of the -1 for an item
        // without a position.
        src.position.set(50 + s);
        src.name.set("Old");
        src.level.set(7);
        src.listen.set(true);
        src.p48.set(true);
        // The archive does not carry this value, so a loaded source must show 0 again.
        src.sceneMuteMs.set(5);
        src.sceneMute.set(true);
        // Positive, while the fixtures' send levels are all negative.
        src.mixes[5].level.set(3.5f);
        // Sends are linked by default, so a send that falls back to its defaults has to turn this
        // on again.
        src.mixes[5].link.set(false);
        src.channelProcessing.eq.lowGain.set(5.5f);
        src.channelProcessing.dsp.depth.set(9);
        // This, usbPid and, outside slots 3 and 4, txrfid are not read from an item. They show
        // whether a load replaces the whole source or only the elements it found.
        src.wireless.batteryLevel.set(50);
        src.usbPid.set(77);
        src.txrfid.set("OLD");
    }
    auto& settings = m.mixerSettings;
    settings.phones1type.set(LumaraInfo::HeadphoneType { 3 });
    // Record versions 6 and 7 do not carry this flag, and their cases expect this true to survive
    // the load.
    settings.usb_bypass_proc.set(true);
    for (auto& p : settings.outputmix_selection)
        p.set(LumaraInfo::OutputMixSelection { 3 });
    // One value for all three lists: an entry that still holds 99 was not written.
    for (auto* masks : { &settings.scene_audio_mask, &settings.media_audio_mask, &settings.input_audio_mask })
        for (auto& p : *masks)
            p.set(99);
    // From here on the values show whether the load reached the parts that come after the
    // settings.
    m.masterLevelon.threshold.set(-1.0f);
    m.audioDelay.valueMs.set(999);
    m.autoSwitching.min_hold.set(LumaraInfo::AutoSwitchingMinHold { 4 });
    // Has several bits set, whereas linksMaskOf gives a single one.
    for (auto& item : m.autoSwitching.items)
        item.links_mask.set(77);
}

// Expects the slot to hold exactly what sourceItem(slot) wrote, with fresh values for the rest. It
// fits only sources from unmodified items, or from edits that must make no difference.
void expectSourceLoaded(const Source& s, int slot)
{
    SCOPED_TRACE("source " + std::to_string(slot));
    // A load ends at version 2 whatever version the item had, so this says nothing about the
    // version that was read.
    EXPECT_EQ(s.version, 2);
    EXPECT_TRUE(s.enabled.get());
    EXPECT_EQ(s.position.get(), 32 - slot);
    EXPECT_EQ(s.name.get(), sourceName(slot));
    EXPECT_EQ(s.level.get(), slot - 20);
    EXPECT_EQ(s.listen.get(), slot % 2 == 0);
    EXPECT_EQ(int(s.type.get()), slot % 7);
    EXPECT_EQ(s.p48.get(), slot % 3 == 0);
    for (int j = 0; j < 14; ++j)
    {
        const auto& mix = s.mixes[std::size_t(j)];
        // Exact equality is right here, because each level ends in one half.
        EXPECT_EQ(mix.level.get(), -(float(slot + j) + 0.5f)) << "send " << j;
        EXPECT_EQ(mix.mute.get(), mixMute(j)) << "send " << j;
        EXPECT_EQ(mix.disabled.get(), mixDisabled(j)) << "send " << j;
        EXPECT_EQ(mix.link.get(), mixLink(j)) << "send " << j;
    }
    const auto& c = s.channelProcessing;
    // The dsp version shows up in macroGroup, and the archive's enabled element in processing.
    EXPECT_EQ(c.dsp.macroGroup, 1);
    EXPECT_EQ(int(c.dsp.depth.get()), slot + 1);
    EXPECT_EQ(int(c.dsp.sparkle.get()), slot + 2);
    EXPECT_EQ(int(c.dsp.punch.get()), slot + 3);
    EXPECT_TRUE(c.dsp.advanced.get());
    EXPECT_TRUE(c.dsp.processing.get());
    // From here on one or more values stand for each block. A value from a later block also shows
    // that the blocks before it were read without a failure.
    EXPECT_EQ(c.eq.lowShelf.get(), 150.5f);
    EXPECT_EQ(c.eq.lowGain.get(), -3.25f);
    EXPECT_FALSE(c.eq.midOn.get());
    EXPECT_EQ(c.eq.highQ.get(), 0.5f);
    EXPECT_EQ(c.hpf.slope.get(), 18.0f);
    EXPECT_EQ(c.noiseGate.hysteresis.get(), 0.375f);
    EXPECT_EQ(c.compressor.gain.get(), 4.0f);
    EXPECT_EQ(c.deesser.frequency.get(), 6000.0f);
    EXPECT_EQ(c.exciter.dWTune.get(), 100.0f);
    EXPECT_EQ(c.panning.panR.get(), 90.0f);
    // Not in the archive: it has to be the slot's own index even after the source was replaced.
    EXPECT_EQ(s.index.get(), slot);
    // What the archive does not carry takes a fresh source's values.
    EXPECT_EQ(s.sceneMuteMs.get(), 0u);
    EXPECT_EQ(s.wireless.batteryLevel.get(), 0);
    EXPECT_EQ(s.usbPid.get(), 0);
    // Outside slots 3 and 4 the text must be empty, so the primed "OLD" has to be gone.
    EXPECT_TRUE(s.txrfid.get() == ((slot == 3 || slot == 4) ? txrfidOf(slot) : std::string()));
}

void expectSettingsLoaded(const MixerSettings& s)
{
    // The version after a load is 9 even when an older record was read, as the cases for versions
    // 1, 6 and 7 show.
    EXPECT_EQ(s.version, 9);
    EXPECT_EQ(int(s.phones1type.get()), 1);
    EXPECT_EQ(int(s.phones2type.get()), 2);
    EXPECT_EQ(int(s.rec_multi.get()), 1);
    EXPECT_EQ(int(s.usb_multi.get()), 2);
    EXPECT_TRUE(s.fixed_level.get());
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(int(s.outputmix_selection[std::size_t(k)].get()), outputMixOf(k)) << "mix " << k;
    EXPECT_TRUE(s.rec_bypass_proc.get());
    EXPECT_TRUE(s.hdmi_out_enabled.get());
    for (int k = 0; k < 7; ++k)
    {
        // Scene masks are 10 to 70 and media masks 1 to 7, so mixing up the lists would show.
        EXPECT_EQ(s.scene_audio_mask[std::size_t(k)].get(), sceneMaskOf(k));
        EXPECT_EQ(s.media_audio_mask[std::size_t(k)].get(), std::uint64_t(k + 1));
    }
    EXPECT_EQ(s.input_audio_mask[0].get(), ~std::uint64_t(0));
    EXPECT_EQ(s.input_audio_mask[6].get(), 9u);
}

void expectMasterLoaded(const LumaraInfo& m)
{
    // Values from both records are checked, since the delay is read after the master level and can
    // fail on its own.
    EXPECT_TRUE(m.masterLevelon.on.get());
    EXPECT_EQ(m.masterLevelon.threshold.get(), -35.0f);
    EXPECT_EQ(m.masterLevelon.gain.get(), 5.0f);
    EXPECT_TRUE(m.audioDelay.on.get());
    EXPECT_EQ(int(m.audioDelay.displayUnit.get()), 0);
    EXPECT_EQ(m.audioDelay.valueMs.get(), 120);
}

void expectSwitchingLoaded(const LumaraInfo& m, int count = 13)
{
    // Like the other records, this one ends at its current version, even when version 0 was read.
    EXPECT_EQ(m.autoSwitching.version, 1);
    EXPECT_EQ(int(m.autoSwitching.min_hold.get()), 3);
    // A smaller count limits the check to the leading items.
    for (int k = 0; k < count; ++k)
    {
        const auto& item = m.autoSwitching.items[std::size_t(k)];
        EXPECT_EQ(item.enabled.get(), k % 2 == 0) << "item " << k;
        EXPECT_EQ(int(item.priority.get()), k % 3) << "item " << k;
        EXPECT_EQ(item.links_mask.get(), linksMaskOf(k)) << "item " << k;
    }
}

// The fallback: every source disabled, the audio settings at their defaults.
void expectFallback(const LumaraInfo& m)
{
    // Enabled is the only source property that the fallback has to change. The others depend on
    // how far the load got, so each case checks them itself.
    for (int s = 0; s < sourceCount; ++s)
        EXPECT_FALSE(m.audioSources[std::size_t(s)].enabled.get()) << "source " << s;
    EXPECT_TRUE(settingsAtDefaults(m.mixerSettings));
}

// Sources, master, delay and switching as prime() left them (but enabled).
void expectSourcesKept(const LumaraInfo& m, int from = 0)
{
    // Looks at the sources only; expectMasterKept and expectSwitchingKept cover the other parts.
    // Enabled is left out because the fallback turns it off. A start above 0 skips the slots that
    // the case loaded.
    for (int s = from; s < sourceCount; ++s)
    {
        const auto& src = m.audioSources[std::size_t(s)];
        EXPECT_EQ(src.position.get(), 50 + s) << "source " << s;
        EXPECT_EQ(src.name.get(), "Old") << "source " << s;
        EXPECT_EQ(src.channelProcessing.eq.lowGain.get(), 5.5f) << "source " << s;
        EXPECT_EQ(src.mixes[5].level.get(), 3.5f) << "source " << s;
    }
}

void expectMasterKept(const LumaraInfo& m)
{
    // One value from each of the two records, since a failing load can change the first and leave
    // the second.
    EXPECT_EQ(m.masterLevelon.threshold.get(), -1.0f);
    EXPECT_EQ(m.audioDelay.valueMs.get(), 999);
}

void expectSwitchingKept(const LumaraInfo& m)
{
    // min_hold and the items are separate checks because a failure among the items leaves an
    // already read min_hold in place.
    EXPECT_EQ(int(m.autoSwitching.min_hold.get()), 4);
    for (const auto& item : m.autoSwitching.items)
        EXPECT_EQ(item.links_mask.get(), 77u);
}

// Plain function pointers, so the lambdas in the table cannot capture anything. Data that a row
// needs has to come from the builders or from constants.
struct Case
{
    const char* name;
    std::string (*text)(); // the whole document
    void (*expect)(const LumaraInfo&);
    void (*before)(LumaraInfo&); // null: the primed model as it is
    // The expected result of loadMixer. It is true for the fallback rows as well, because their
    // section was found.
    bool entered;
};

template <typename Change>
Section sectionWith(Change change)
{
    // Starts from a complete section of version 4, so a change names only what differs. As a
    // template it also takes lambdas with captures, as docWithSource0 and wirelessSources pass
    // them.
    Section s;
    change(s);
    return s;
}

std::string doc(const Section& s)
{
    return document(s.text());
}

std::string docWithSource0(const std::string& item)
{
    // With a single source in the list, slots 1 and up keep their primed values.
    return doc(sectionWith([&](Section& s) { s.sources = { item }; }));
}

// Has to equal the dsp contents of processingOf(0), order included, or replaced() will not find
// it.
const std::string dspOfVersion1 = el("version", "1") + el("depth", "1") + el("sparkle", "2") + el("punch", "3")
                                  + el("advanced", "true") + el("enabled", "true");

std::string wirelessSources(const std::string& slot3)
{
    return doc(sectionWith([&](Section& s) {
        // Six items, so that two complete ones follow slot 3 and reveal a reader that lost its
        // place in it.
        s.sources = sourceItems(6);
        s.sources[3] = slot3;
    }));
}

void expectWirelessDefaults(const LumaraInfo& m)
{
    const auto& s = m.audioSources[3];
    // The name shows that the item itself was applied; only its wireless part is at the defaults.
    EXPECT_EQ(s.name.get(), sourceName(3));
    EXPECT_TRUE(s.txrfid.get().empty());
    EXPECT_EQ(s.wireless.batteryLevel.get(), 0);
    // The item ended in its place: the next ones read normally.
    expectSourceLoaded(m.audioSources[4], 4);
    expectSourceLoaded(m.audioSources[5], 5);
    expectSettingsLoaded(m.mixerSettings);
}

// A table of plain rows: each text, check and preparation is a function of
// its own, which keeps this file quick to compile.
const Case edgeCases[] = {
    { "complete section of version 4 loads every part", [] { return doc(Section {}); },
      [](const LumaraInfo& m) {
          expectSourceLoaded(m.audioSources[0], 0);
          expectSourceLoaded(m.audioSources[1], 1);
          // The section holds two items, so the sources from slot 2 on must be untouched.
          expectSourcesKept(m, 2);
          expectSettingsLoaded(m.mixerSettings);
          expectMasterLoaded(m);
          expectSwitchingLoaded(m);
      },
      nullptr, true },
    { "version 1 disables every source and resets the settings, nothing else",
      [] { return doc(sectionWith([](Section& s) { s.version = "1"; })); },
      [](const LumaraInfo& m) {
          // In the fallback the sources lose only their enabled state, so the primed values
          // checked next are still there although the section holds other ones.
          expectFallback(m);
          expectSourcesKept(m);
          expectMasterKept(m);
          expectSwitchingKept(m);
      },
      nullptr, true },
    { "a section without version falls back", [] { return doc(sectionWith([](Section& s) { s.version.clear(); })); },
      [](const LumaraInfo& m) {
          expectFallback(m);
          expectSourcesKept(m);
          expectMasterKept(m);
      },
      nullptr, true },
    { "version 2 loads sources and settings and leaves master, delay and switching",
      [] {
          return doc(sectionWith([](Section& s) {
              s.version = "2";
              // With these parts removed, a loader that looked for them at version 2 would fail
              // and fall back, which the checks below would show.
              s.master.clear();
              s.switching.clear();
          }));
      },
      [](const LumaraInfo& m) {
          expectSourceLoaded(m.audioSources[0], 0);
          expectSettingsLoaded(m.mixerSettings);
          expectMasterKept(m);
          expectSwitchingKept(m);
      },
      nullptr, true },
    { "version 3 loads master and delay and leaves the switching",
      [] {
          return doc(sectionWith([](Section& s) {
              s.version = "3";
              // Version 3 must not need the switching, so its absence must not cause a fallback.
              s.switching.clear();
          }));
      },
      [](const LumaraInfo& m) {
          expectMasterLoaded(m);
          expectSwitchingKept(m);
      },
      nullptr, true },
    { "20 items change sources 0 to 19; the pass numbers the older enabled ones after them",
      [] { return doc(sectionWith([](Section& s) { s.sources = sourceItems(20); })); },
      [](const LumaraInfo& m) {
          for (int s = 0; s < 20; ++s)
              expectSourceLoaded(m.audioSources[std::size_t(s)], s);
          // Numbering starts at 0 and counts only sources that are enabled and older than version
          // 2: slot 21 takes 0, slot 22 is skipped, slot 23 takes 1 and slot 25 takes 2.
          EXPECT_EQ(m.audioSources[21].position.get(), 0);
          EXPECT_EQ(m.audioSources[23].position.get(), 1);
          EXPECT_EQ(m.audioSources[25].position.get(), 2);
          // Disabled or of version 2: not numbered.
          EXPECT_EQ(m.audioSources[22].position.get(), 72);
          EXPECT_EQ(m.audioSources[20].position.get(), 70);
          for (int s = 20; s < sourceCount; ++s)
              EXPECT_EQ(m.audioSources[std::size_t(s)].name.get(), "Old");
      },
      [](LumaraInfo& m) {
          // The section's 20 items cover slots 0 to 19, so these versions are still in place when
          // the pass runs.
          for (int s : { 21, 22, 23, 25 })
              m.audioSources[std::size_t(s)].version = 1;
          m.audioSources[22].enabled.set(false);
      },
      true },
    { "a disabled item needs only version and enabled and gives a fresh source",
      [] { return docWithSource0(disabledItem); },
      [](const LumaraInfo& m) {
          // Checked apart from the comparison with a fresh source, which does not see plain
          // fields.
          EXPECT_EQ(m.audioSources[0].version, 2);
          EXPECT_TRUE(equalsFreshSource(m.audioSources[0], 0));
          expectSettingsLoaded(m.mixerSettings);
      },
      [](LumaraInfo& m) { m.audioSources[0].version = 0; }, true },
    { "an item of version 1 has no position: it takes -1",
      [] {
          // The first version element is the item's own; the one in the dsp comes later and stays.
          return docWithSource0(
              without(replaced(sourceItem(0), el("version", "2"), el("version", "1")), el("position", "32")));
      },
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.audioSources[0].position.get(), -1);
          EXPECT_EQ(m.audioSources[0].version, 2);
          // Version 1 still reads the mixes: slot 0, send 2 has level -(0 + 2 + 0.5).
          EXPECT_EQ(m.audioSources[0].mixes[2].level.get(), -2.5f);
      },
      nullptr, true },
    { "an item without version reads as version 0: no position and no mixes",
      [] { return docWithSource0(without(sourceItem(0), el("version", "2"))); },
      [](const LumaraInfo& m) {
          const auto& s = m.audioSources[0];
          EXPECT_EQ(s.version, 2);
          // The text still holds position 32 and the full mixes. Version 0 passes over them, so
          // the defaults appear here and in the sends.
          EXPECT_EQ(s.position.get(), -1);
          EXPECT_EQ(s.name.get(), sourceName(0));
          EXPECT_EQ(s.mixes[2].level.get(), 0.0f);
          // The fixture's send 2 is unlinked, so true can only be the default.
          EXPECT_TRUE(s.mixes[2].link.get());
          // The processing does not depend on the item's version.
          EXPECT_EQ(s.channelProcessing.eq.lowShelf.get(), 150.5f);
      },
      nullptr, true },
    { "three mixes set sends 0 to 2; sends 3 to 13 take the defaults",
      [] { return docWithSource0(replaced(sourceItem(0), mixesOf(0, 14), mixesOf(0, 3))); },
      [](const LumaraInfo& m) {
          const auto& s = m.audioSources[0];
          for (int j = 0; j < 3; ++j)
          {
              EXPECT_EQ(s.mixes[std::size_t(j)].level.get(), -(float(j) + 0.5f));
              EXPECT_EQ(s.mixes[std::size_t(j)].link.get(), mixLink(j));
              EXPECT_EQ(s.mixes[std::size_t(j)].disabled.get(), mixDisabled(j));
          }
          for (std::size_t j = 3; j < 14; ++j)
          {
              // Send 5 was primed to 3.5 and unlinked, so this also shows that absent sends are
              // reset rather than kept.
              EXPECT_EQ(s.mixes[j].level.get(), 0.0f) << j;
              EXPECT_FALSE(s.mixes[j].mute.get()) << j;
              EXPECT_FALSE(s.mixes[j].disabled.get()) << j;
              EXPECT_TRUE(s.mixes[j].link.get()) << j;
          }
      },
      nullptr, true },
    { "three mixes under a muted stream mix: the linked later sends follow its mute",
      [] {
          // The inner replacement hits the first mute element, which is the one of send 0, the
          // stream mix.
          return docWithSource0(replaced(sourceItem(0), mixesOf(0, 14),
                                         replaced(mixesOf(0, 3), el("mute", "false"), el("mute", "true"))));
      },
      [](const LumaraInfo& m) {
          const auto& s = m.audioSources[0];
          EXPECT_TRUE(s.mixes[0].mute.get());
          for (std::size_t j = 3; j < 14; ++j)
          {
              // These sends are linked by default and so take the stream mix's mute. Their level
              // still ends at the default 0, not at the stream mix's -0.5.
              EXPECT_TRUE(s.mixes[j].mute.get()) << j;
              EXPECT_EQ(s.mixes[j].level.get(), 0.0f) << j;
          }
      },
      nullptr, true },
    { "sixteen mixes set the 14 sends and read the rest",
      [] { return docWithSource0(replaced(sourceItem(0), mixesOf(0, 14), mixesOf(0, 16))); },
      [](const LumaraInfo& m) { expectSourceLoaded(m.audioSources[0], 0); }, nullptr, true },
    { "depth 300 keeps its low 8 bits: 44",
      [] { return docWithSource0(replaced(sourceItem(0), el("depth", "1"), el("depth", "300"))); },
      [](const LumaraInfo& m) { EXPECT_EQ(int(m.audioSources[0].channelProcessing.dsp.depth.get()), 44); }, nullptr,
      true },
    { "a dsp without version reads no enabled and ends at version 1",
      [] {
          return docWithSource0(
              replaced(sourceItem(0), dspOfVersion1,
                       el("depth", "1") + el("sparkle", "2") + el("punch", "3") + el("advanced", "true")));
      },
      [](const LumaraInfo& m) {
          const auto& dsp = m.audioSources[0].channelProcessing.dsp;
          EXPECT_EQ(dsp.macroGroup, 1);
          // Without a version the dsp counts as older than the enabled element, so processing ends
          // at false, while advanced is still read.
          EXPECT_FALSE(dsp.processing.get());
          EXPECT_TRUE(dsp.advanced.get());
          expectSettingsLoaded(m.mixerSettings);
      },
      nullptr, true },
    { "settings of version 6 read the masks and mics_disabled",
      [] { return doc(sectionWith([](Section& s) { s.settings = settingsRecord(6); })); },
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.mixerSettings.version, 9);
          EXPECT_EQ(m.mixerSettings.scene_audio_mask[6].get(), sceneMaskOf(6));
          EXPECT_EQ(m.mixerSettings.input_audio_mask[0].get(), ~std::uint64_t(0));
          // Still enabled, which rules out the fallback.
          EXPECT_TRUE(m.audioSources[0].enabled.get());
          EXPECT_TRUE(m.mixerSettings.usb_bypass_proc.get()); // not read: kept
      },
      nullptr, true },
    { "settings of version 6 without mics_disabled fall back",
      [] {
          // Version 6 demands this element, so leaving it out counts as a failure of the whole
          // section.
          return doc(
              sectionWith([](Section& s) { s.settings = without(settingsRecord(6), el("mics_disabled", "true")); }));
      },
      [](const LumaraInfo& m) { expectFallback(m); }, nullptr, true },
    { "settings of version 7 read neither mics_disabled nor usb_bypass_proc",
      [] { return doc(sectionWith([](Section& s) { s.settings = settingsRecord(7); })); },
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.mixerSettings.version, 9);
          EXPECT_TRUE(m.mixerSettings.usb_bypass_proc.get());
          EXPECT_EQ(int(m.mixerSettings.pgm_record_mode.get()), 0);
          EXPECT_EQ(m.mixerSettings.media_audio_mask[3].get(), 4u);
          // The switching follows the settings, so this shows that reading went on past them.
          expectSwitchingLoaded(m);
      },
      nullptr, true },
    { "settings of version 1 read no output mixes and no masks",
      [] { return doc(sectionWith([](Section& s) { s.settings = settingsRecord(1); })); },
      [](const LumaraInfo& m) {
          EXPECT_EQ(m.mixerSettings.version, 9);
          // The primed value: the selections are kept, not reset, when the record has no list.
          EXPECT_EQ(int(m.mixerSettings.outputmix_selection[0].get()), 3);
          EXPECT_EQ(m.mixerSettings.scene_audio_mask[0].get(), 99u);
          EXPECT_TRUE(m.mixerSettings.fixed_level.get());
      },
      nullptr, true },
    { "three mask items set entries 0 to 2; the later entries keep their values",
      [] { return doc(sectionWith([](Section& s) { s.settings = settingsRecord(9, 3); })); },
      [](const LumaraInfo& m) {
          // Short mask lists behave differently from short mix lists: entries without an item keep
          // their old value here, while sends without an item take their defaults.
          const auto& masks = m.mixerSettings.scene_audio_mask;
          for (std::size_t k = 0; k < 3; ++k)
              EXPECT_EQ(masks[k].get(), sceneMaskOf(int(k)));
          for (std::size_t k = 3; k < 7; ++k)
              EXPECT_EQ(masks[k].get(), 99u);
      },
      nullptr, true },
    { "nine mask items set the seven entries and are all read",
      [] { return doc(sectionWith([](Section& s) { s.settings = settingsRecord(9, 9); })); },
      [](const LumaraInfo& m) {
          // The lists after the long one have to load as well, so the two surplus items must not
          // be taken for something else.
          expectSettingsLoaded(m.mixerSettings);
          expectSwitchingLoaded(m);
      },
      nullptr, true },
    { "no mask items leave the entries as they were",
      [] { return doc(sectionWith([](Section& s) { s.settings = settingsRecord(9, 0); })); },
      [](const LumaraInfo& m) {
          for (const auto& p : m.mixerSettings.scene_audio_mask)
              EXPECT_EQ(p.get(), 99u);
          // The next list still loads, so an empty list is no failure.
          EXPECT_EQ(m.mixerSettings.media_audio_mask[0].get(), 1u);
      },
      nullptr, true },
    { "fifteen output mixes set the 13 selections",
      [] {
          return doc(sectionWith(
              [](Section& s) { s.settings = replaced(settingsRecord(9), outputMixes(13), outputMixes(15)); }));
      },
      [](const LumaraInfo& m) { expectSettingsLoaded(m.mixerSettings); }, nullptr, true },
    { "a delay without valueMs falls back after sources and settings were loaded",
      [] {
          return doc(sectionWith([](Section& s) {
              s.version = "3";
              // The record keeps its on and displayUnit elements, so the load fails only at the
              // last value of the delay.
              s.master = without(masterRecords, el("valueMs", "120"));
              s.switching.clear();
          }));
      },
      [](const LumaraInfo& m) {
          expectFallback(m);
          // The loaded values other than enabled stay.
          EXPECT_EQ(m.audioSources[1].name.get(), sourceName(1));
          EXPECT_EQ(m.audioSources[1].position.get(), 31);
          // The master level comes before the delay and was already applied when the delay failed,
          // whereas the delay's own value keeps the primed 999.
          EXPECT_EQ(m.masterLevelon.threshold.get(), -35.0f);
          EXPECT_EQ(m.audioDelay.valueMs.get(), 999);
      },
      nullptr, true },
    { "a failure in the switching still disables all sources and resets the settings",
      [] {
          return doc(sectionWith([](Section& s) {
              // Item 5 has bit 25 set, so its mask text occurs once and only that item is broken.
              s.switching = replaced(switchingRecord(), el("links_mask", std::to_string(linksMaskOf(5))), "");
          }));
      },
      [](const LumaraInfo& m) {
          expectFallback(m);
          expectMasterLoaded(m);
          // Read before the items: set. The items: none applied.
          EXPECT_EQ(int(m.autoSwitching.min_hold.get()), 3);
          // Items 0 to 4 were complete, yet they keep the primed 77 as well: the list is applied
          // as a whole or not at all.
          for (const auto& item : m.autoSwitching.items)
              EXPECT_EQ(item.links_mask.get(), 77u);
      },
      nullptr, true },
    { "fourteen switching items set the 13 items",
      [] { return doc(sectionWith([](Section& s) { s.switching = switchingRecord(14); })); },
      [](const LumaraInfo& m) { expectSwitchingLoaded(m); }, nullptr, true },
    { "switching of version 0 has no min_hold and ends at version 1",
      [] {
          return doc(sectionWith(
              [](Section& s) { s.switching = el("autoswitching", el("version", "0") + switchingItems(13)); }));
      },
      [](const LumaraInfo& m) {
          // The primed value, since version 0 has no such element to read.
          EXPECT_EQ(int(m.autoSwitching.min_hold.get()), 4);
          EXPECT_EQ(m.autoSwitching.version, 1);
          EXPECT_EQ(m.autoSwitching.items[4].links_mask.get(), linksMaskOf(4));
      },
      [](LumaraInfo& m) { m.autoSwitching.version = 0; }, true },
    { "a wireless slot without nonvolatilewireless keeps a fresh wireless part",
      [] { return wirelessSources(without(sourceItem(3), el("nonvolatilewireless", el("txrfid", txrfidOf(3))))); },
      expectWirelessDefaults, nullptr, true },
    { "a nonvolatilewireless without txrfid ends its item in place",
      [] { return wirelessSources(without(sourceItem(3), el("txrfid", txrfidOf(3)))); }, expectWirelessDefaults,
      nullptr, true },
    { "nonvolatilewireless is read only for slots 3 and 4",
      [] { return docWithSource0(sourceItem(0) + el("nonvolatilewireless", el("txrfid", "TX-X"))); },
      [](const LumaraInfo& m) { EXPECT_TRUE(m.audioSources[0].txrfid.get().empty()); }, nullptr, true },
    { "values are trimmed and their references expanded",
      [] {
          // The inner call changes the name and the outer one the level. Both add white space
          // around the value, and the name adds a numeric reference as well.
          return docWithSource0(replaced(
              replaced(sourceItem(0), el("name", sourceName(0)), el("name", "\n   A &amp; B &lt;&#x263A;&gt;  \t")),
              el("level", "-20"), el("level", "\r\n   -20  \r\n")));
      },
      [](const LumaraInfo& m) {
          // Only the outer white space goes; the blanks inside stay. The bytes E2 98 BA are U+263A
          // in UTF-8.
          EXPECT_EQ(m.audioSources[0].name.get(), "A & B <\xE2\x98\xBA>");
          EXPECT_EQ(m.audioSources[0].level.get(), -20);
      },
      nullptr, true },
    { "elements in another order are found by name",
      [] {
          // Works because sourceItem writes name and level next to each other.
          return docWithSource0(replaced(sourceItem(0), el("name", sourceName(0)) + el("level", "-20"),
                                         el("level", "-20") + el("name", sourceName(0))));
      },
      [](const LumaraInfo& m) { expectSourceLoaded(m.audioSources[0], 0); }, nullptr, true },
    { "a missing source element falls back and applies no source",
      [] { return docWithSource0(without(sourceItem(0), el("p48", "true"))); },
      [](const LumaraInfo& m) {
          // The item's other elements were complete, but none may reach the model: apart from
          // enabled, the sources stay as primed.
          expectFallback(m);
          expectSourcesKept(m);
          expectMasterKept(m);
      },
      nullptr, true },
    { "a section without audiosources falls back",
      [] {
          // Both tags are renamed, so the document stays well-formed and only the lookup by name
          // fails.
          return document(
              replaced(replaced(Section {}.text(), "<audiosources>", "<sources>"), "</audiosources>", "</sources>"));
      },
      [](const LumaraInfo& m) {
          expectFallback(m);
          expectSourcesKept(m);
      },
      nullptr, true },
    { "a document without AudioMixer is not entered and changes nothing", [] { return document(el("version", "11")); },
      [](const LumaraInfo& m) {
          // Here even the fallback must not run, so enabled and the settings keep their primed
          // values.
          expectSourcesKept(m);
          EXPECT_TRUE(m.audioSources[0].enabled.get());
          EXPECT_EQ(int(m.mixerSettings.phones1type.get()), 3);
      },
      nullptr, false },
};

// Runs the rows in order, each on a model of its own, so no row sees what another one loaded.
TEST(LumaraShowAudio, EdgeCasesOfTheAudioMixerSection)
{
    for (const Case& c : edgeCases)
    {
        SCOPED_TRACE(c.name);
        auto model = std::make_unique<LumaraInfo>();
        prime(*model);
        // Runs after prime(), so that a row can override primed values.
        if (c.before != nullptr)
            c.before(*model);
        // EXPECT rather than ASSERT: the row's own checks and the rows after it still run when the
        // result differs.
        EXPECT_EQ(loadMixer(*model, c.text()), c.entered);
        c.expect(*model);
    }
}

// --- numbers ---

struct NumberCase
{
    std::string element; // the fixture's element, replaced with the bad text
    // More than a label: the test below compares it to decide where to search, so renaming a kind
    // means changing both places.
    std::string kind;
    std::vector<std::string> texts;
};

TEST(LumaraShowAudio, NumbersThatDoNotReadFallBackLikeAMissingElement)
{
    const std::string full = doc(Section {});
    // The texts include the first values out of range: 2147483648 and -2147483649 for int,
    // 4294967296 for a byte read as unsigned, and 18446744073709551616 for 64 bits. The value 1e99
    // is too large for a float.
    const std::vector<NumberCase> cases {
        { el("level", "-20"), "int (source level)", { "abc", "", "99999999999", "nan", "-2147483649", "+" } },
        { el("position", "32"), "int (position)", { "abc", "", "2147483648" } },
        { el("valueMs", "120"), "int (delay)", { "abc", "", "99999999999" } },
        { el("value0", std::to_string(outputMixOf(0))), "int (output mix item)", { "abc", "" } },
        { el("depth", "1"), "byte (read as unsigned)", { "abc", "", "99999999999", "-1", "4294967296" } },
        { el("links_mask", std::to_string(linksMaskOf(0))),
          "u64 (switching)",
          { "abc", "", "18446744073709551616", "-1", "nan" } },
        { el("value0", allOnes), "u64 (mask item)", { "abc", "", "99999999999999999999" } },
        { el("lowShelf", "150.5"), "float (eq)", { "abc", "", "1e99", "-1e99", "nan", "inf" } },
        { el("gain", "5"), "float (master)", { "abc", "", "1e99", "nan" } },
        { el("level", mixLevelText(0, 0)), "float (mix send)", { "abc", "", "1e99", "nan" } },
    };
    for (const auto& c : cases)
        for (const auto& text : c.texts)
        {
            SCOPED_TRACE(c.kind + " \"" + text + "\"");
            std::string broken = full;
            // The mix level and the output mix item share their names with
            // earlier elements: find them inside their parents.
            std::size_t from = 0;
            if (c.kind == "float (mix send)")
                from = full.find("<mixes>");
            else if (c.kind == "int (output mix item)")
                from = full.find("<outputmixselections>");
            else if (c.kind == "u64 (mask item)")
                from = full.find("<inputs_audio_masks>");
            const auto at = full.find(c.element, from);
            // Also catches a parent that was not found. Going on would make replace() throw,
            // because npos is past the end of the text.
            ASSERT_NE(at, std::string::npos);
            // For "<level>-20</level>" the first '>' is at 6, so five characters from 1 on give
            // "level".
            const auto name = c.element.substr(1, c.element.find('>') - 1);
            // Replaces at the position found above. The helper replaced() would take the first
            // match in the document, which may lie in another element.
            broken.replace(at, c.element.size(), el(name, text));

            auto model = std::make_unique<LumaraInfo>();
            prime(*model);
            EXPECT_TRUE(loadMixer(*model, broken));
            expectFallback(*model);
        }
}

TEST(LumaraShowAudio, NumbersReadByTheirKind)
{
    struct Row
    {
        std::string from, to;
        void (*expect)(const LumaraInfo&);
    };
    // Integers read as far as their digits go: " +17 dB" gives 17, and "1e99" stops at the e and
    // gives 1. The byte takes the low 8 bits of 4294967295, which is 255.
    const std::vector<Row> rows {
        { el("level", "-20"), el("level", " +17 dB"),
          [](const LumaraInfo& m) { EXPECT_EQ(m.audioSources[0].level.get(), 17); } },
        { el("level", "-20"), el("level", "1e99"),
          [](const LumaraInfo& m) { EXPECT_EQ(m.audioSources[0].level.get(), 1); } },
        { el("level", "-20"), el("level", "-2147483648"),
          [](const LumaraInfo& m) { EXPECT_EQ(m.audioSources[0].level.get(), -2147483647 - 1); } },
        { el("depth", "1"), el("depth", "4294967295"),
          [](const LumaraInfo& m) { EXPECT_EQ(int(m.audioSources[0].channelProcessing.dsp.depth.get()), 255); } },
        { el("lowShelf", "150.5"), el("lowShelf", "99999999999"),
          [](const LumaraInfo& m) { EXPECT_EQ(m.audioSources[0].channelProcessing.eq.lowShelf.get(), 1e11f); } },
        { el("lowShelf", "150.5"), el("lowShelf", "1e-40"),
          [](const LumaraInfo& m) {
              EXPECT_EQ(m.audioSources[0].channelProcessing.eq.lowShelf.get(), 1e-40f);
              // 1e-40 is below the smallest normal float. If such values were flushed to zero,
              // both sides of the comparison above could be zero, so this line asks for more than
              // that.
              EXPECT_GT(m.audioSources[0].channelProcessing.eq.lowShelf.get(), 0.0f);
          } },
        { el("listen", "true"), el("listen", "TRUE"),
          [](const LumaraInfo& m) {
              // "TRUE" is simply not true. Unlike an unreadable number it causes no fallback, as
              // the enabled source shows.
              EXPECT_FALSE(m.audioSources[0].listen.get());
              EXPECT_TRUE(m.audioSources[0].enabled.get());
          } },
    };
    const std::string full = docWithSource0(sourceItem(0));
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.to);
        auto model = std::make_unique<LumaraInfo>();
        prime(*model);
        EXPECT_TRUE(loadMixer(*model, replaced(full, r.from, r.to)));
        r.expect(*model);
    }
}

TEST(LumaraShowAudio, AnItemVersionThatDoesNotReadCountsAsVersionZero)
{
    auto model = std::make_unique<LumaraInfo>();
    prime(*model);
    // Unlike the other unreadable numbers, a bad item version causes no fallback; the item reads
    // just as it would without a version.
    ASSERT_TRUE(loadMixer(*model, docWithSource0(replaced(sourceItem(0), el("version", "2"), el("version", "two")))));
    const auto& s = model->audioSources[0];
    EXPECT_TRUE(s.enabled.get());
    EXPECT_EQ(s.version, 2);
    EXPECT_EQ(s.position.get(), -1);
    // The fixture's send 0 has -0.5, so 0 shows that the mixes were passed over.
    EXPECT_EQ(s.mixes[0].level.get(), 0.0f);
    EXPECT_EQ(s.name.get(), sourceName(0));
    expectSettingsLoaded(model->mixerSettings);
}

TEST(LumaraShowAudio, DecimalPointsReadUnderADecimalCommaLocale)
{
    // Declared before the locale, which is given its path, so the folder is destroyed after it.
    const testing_support::TempFolder dir;
    const testing_support::CommaLocale comma(juce::File(dir.path()));
    // Without an active comma locale the checks below would pass without proving anything.
    ASSERT_TRUE(comma.isActive());
    auto model = std::make_unique<LumaraInfo>();
    const auto item = replaced(sourceItem(0), el("level", mixLevelText(0, 0)), el("level", "0.25"));
    ASSERT_TRUE(loadMixer(*model, docWithSource0(item)));
    // A reader that followed the locale would stop at the point and give 0 here, and 150 for the
    // 150.5 below.
    EXPECT_EQ(model->audioSources[0].mixes[0].level.get(), 0.25f);
    EXPECT_EQ(model->audioSources[0].channelProcessing.noiseGate.hysteresis.get(), 0.375f);
    EXPECT_EQ(model->audioSources[0].channelProcessing.eq.lowShelf.get(), 150.5f);
}

// --- copies ---

TEST(LumaraShowAudio, TheSameSectionLoadedTwiceNotifiesNoProperty)
{
    // A full set of sources, a disabled item between enabled ones, and a version that leads to the
    // fallback. The last one shows that repeating the fallback is silent too.
    const std::vector<std::string> sections {
        doc(sectionWith([](Section& s) { s.sources = sourceItems(sourceCount); })),
        doc(sectionWith([](Section& s) {
            s.sources = { sourceItem(0), disabledItem, sourceItem(2) };
        })),
        doc(sectionWith([](Section& s) { s.version = "1"; })),
    };
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        SCOPED_TRACE("section " + std::to_string(i));
        auto model = std::make_unique<LumaraInfo>();
        prime(*model);
        ASSERT_TRUE(loadMixer(*model, sections[i]));
        // Watching starts after the first load, which changes the primed values and is expected to
        // notify.
        const Notices notices(*model);
        ASSERT_TRUE(loadMixer(*model, sections[i]));
        EXPECT_EQ(notices.count, 0);
    }
}

TEST(LumaraShowAudio, AllSourcesLoadIntoTheirSlots)
{
    auto model = std::make_unique<LumaraInfo>();
    prime(*model);
    ASSERT_TRUE(loadMixer(*model, doc(sectionWith([](Section& s) { s.sources = sourceItems(sourceCount); }))));
    // Covers slots 3 and 4 with their wireless part, and position 0 in the last slot.
    for (int s = 0; s < sourceCount; ++s)
        expectSourceLoaded(model->audioSources[std::size_t(s)], s);
}

// A send takes the stream mix's level and mute when its link is set; the
// copy sets the link first, so the send ends at its own level, not the
// stream mix's.
TEST(LumaraShowAudio, AMixSendTakesItsLinkBeforeItsLevel)
{
    auto model = std::make_unique<LumaraInfo>();
    auto& send = model->audioSources[0].mixes[1];
    // The link is on by default. Turned off here, it changes during the load and so gives a
    // notice.
    send.link.set(false);
    std::vector<std::string> order;
    // Listens before the link changes, while the level is watched after its change. A level change
    // caused by the link itself therefore comes after "link".
    sigslot::scoped_connection a = send.link.changing.connect([&](bool) { order.push_back("link"); });
    sigslot::scoped_connection b = send.level.changed.connect([&](float) { order.push_back("level"); });
    // Send 1 of the fixture is linked.
    ASSERT_TRUE(mixLink(1));
    ASSERT_TRUE(loadMixer(*model, docWithSource0(sourceItem(0))));
    EXPECT_EQ(send.level.get(), -1.5f);
    EXPECT_EQ(send.mute.get(), mixMute(1));
    // front() and back() are undefined on an empty vector, so the test has to stop here.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "link");
    // Only the ends are compared, because setting the link can write the stream mix's level in
    // between. The last level notice belongs to the send's own value.
    EXPECT_EQ(order.back(), "level");
}

// --- sizes ---

// Work that grew with the square of the items would take minutes here; the
// bound only catches that, not speed, which a sanitizer build on two cores
// divides many times over (the load's speed is a benchmark's matter).
constexpr double itemsGuardSeconds = 20.0;

// The time since start, also kept in the test's XML report.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::testing::Test::RecordProperty("loadMs", static_cast<int>(seconds * 1000.0));
    return seconds;
}

TEST(LumaraShowAudio, TenThousandSourceItemsApplyTheFirst33)
{
    std::vector<std::string> sources = sourceItems(sourceCount);
    // Items 33 to 9999 are disabled ones. If any of them reached a slot, that source would no
    // longer match.
    sources.resize(10000, disabledItem);
    auto model = std::make_unique<LumaraInfo>();
    prime(*model);
    // Built before the clock starts, so the time covers parsing and loading but not the making of
    // the text.
    const std::string text = doc(sectionWith([&](Section& s) { s.sources = sources; }));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(loadMixer(*model, text));
    EXPECT_LT(secondsSince(start), itemsGuardSeconds);
    for (int s = 0; s < sourceCount; ++s)
        expectSourceLoaded(model->audioSources[std::size_t(s)], s);
    expectSettingsLoaded(model->mixerSettings);
    expectSwitchingLoaded(*model);
}

TEST(LumaraShowAudio, TenThousandMixItemsSetThe14Sends)
{
    auto model = std::make_unique<LumaraInfo>();
    prime(*model);
    // Each surplus send has a level and flags of its own, so one written over the first 14 would
    // show.
    const std::string text = docWithSource0(replaced(sourceItem(0), mixesOf(0, 14), mixesOf(0, 10000)));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(loadMixer(*model, text));
    EXPECT_LT(secondsSince(start), itemsGuardSeconds);
    expectSourceLoaded(model->audioSources[0], 0);
    // The settings follow the source, so the long list must have been left at its end.
    expectSettingsLoaded(model->mixerSettings);
}

TEST(LumaraShowAudio, TenThousandItemsInTheSettingsAndSwitchingListsKeepTheirCapacities)
{
    auto model = std::make_unique<LumaraInfo>();
    prime(*model);
    const std::string text = doc(sectionWith([](Section& s) {
        // Enlarges the scene masks and the output mixes. The other two mask lists keep seven items
        // and follow the long one.
        s.settings = replaced(settingsRecord(9, 10000), outputMixes(13), outputMixes(10000));
        s.switching = switchingRecord(10000);
    }));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(loadMixer(*model, text));
    EXPECT_LT(secondsSince(start), itemsGuardSeconds);
    // The leading items have the same values whatever the count, so the checks for normal sections
    // fit here as well.
    expectSettingsLoaded(model->mixerSettings);
    expectSwitchingLoaded(*model);
}

} // namespace

} // namespace lumara_show_audio_tests
