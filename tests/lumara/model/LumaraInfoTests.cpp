/*
 * Checks that a fresh console model holds fixed defaults and record counts, that moving it carries
 * values but no slots, and that a lookup by UID gives either the record's own model or one shared
 * default. Values are stored through a property's set and observed through its changed signal or
 * through a notifier that groups several properties. The lookup tests work on the same default
 * model for the whole run, so they rely on each miss undoing what was written before it. The last
 * tests watch a whole model for changes and link two models with chain.
 */
#include "lumara/model/LumaraInfo.h"
#include "tests/lumara/model/ConsoleRecordStandIn.h"
#include "tests/support/CountingNew.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using E = LumaraEnums;

// --- a fresh model's root members, as the model's description gives them ---

TEST(LumaraInfoModel, FreshRootMembersHoldTheirDefaults)
{
    const auto model = std::make_unique<LumaraInfo>();
    const LumaraInfo& m = *model;
    struct Case
    {
        const char* member;
        // One integer type carries plain numbers, flags and enums, so enums are cast through int,
        // and a text or container is compared by its emptiness, with 1 for empty.
        std::int64_t actual;
        std::int64_t expected;
    };
    const Case cases[] = {
        { "version", m.version, 11 },
        { "mixerSettings.version", m.mixerSettings.version, 9 },
        { "autoSwitching.version", m.autoSwitching.version, 1 },
        { "ndiSender.version", m.ndiSender.version, 1 },
        { "ndiGeneral.version", m.ndiGeneral.version, 1 },
        { "developerVersion", m.developerVersion, 2 },
        { "deviceSettings.time24H", m.deviceSettings.time24H.get(), 0 },
        { "deviceSettings.time_zone", m.deviceSettings.time_zone.get(), 0 },
        { "audioDelay.on", m.audioDelay.on.get(), 0 },
        { "audioDelay.displayUnit", int(m.audioDelay.displayUnit.get()), 1 },
        { "audioDelay.valueMs", m.audioDelay.valueMs.get(), 0 },
        { "unsavedScene", m.unsavedScene.get(), 0 },
        { "uiButtonMode", int(m.uiButtonMode.get()), 0 },
        { "targetLock", int(m.targetLock.get()), 0 },
        { "outputsNote is empty", m.outputsNote.get().isEmpty(), 1 },
        { "activeTimes record time is empty", m.activeTimes.get().first.isEmpty(), 1 },
        { "activeTimes live time is empty", m.activeTimes.get().second.isEmpty(), 1 },
        { "menuSelected is empty", m.menuSelected.get().isEmpty(), 1 },
        { "valueMap is empty", m.valueMap.get().empty(), 1 },
        { "ndiStreams is empty", m.ndiStreams.get().empty(), 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.member;
    EXPECT_EQ(m.valueMap.get().max_load_factor(), 1.0f);
}

TEST(LumaraInfoModel, VideoInputsAndAudioSourcesAreNumberedBySlot)
{
    // Here the default depends on the slot: element 5 starts at 5. Filling a record with a plain
    // default-built one would lose that number, so whatever resets or moves a model has to keep it
    // per slot.
    const auto m = std::make_unique<LumaraInfo>();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m->videoSources[std::size_t(i)].index.get(), i) << "video input " << i;
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(m->audioSources[std::size_t(i)].index.get(), i) << "audio source " << i;
}

TEST(LumaraInfoModel, RecordCountsAreFixed)
{
    const auto m = std::make_unique<LumaraInfo>();
    struct Case
    {
        const char* records;
        std::size_t actual;
        std::size_t expected;
    };
    const Case cases[] = {
        { "scenes", m->scenes.size(), 7 },
        { "mediaScenes", m->mediaScenes.size(), 7 },
        { "overlays", m->overlays.size(), 7 },
        { "videoSources", m->videoSources.size(), 6 },
        { "audioSources", m->audioSources.size(), 33 },
        { "ndiSources", m->ndiSources.size(), 4 },
        { "buttons", m->buttons.size(), 112 },
        { "disks", m->disks.size(), 2 },
        { "stream profiles", m->streams.profiles.size(), 25 },
        { "automatic-switching items", m->autoSwitching.items.size(), 13 },
        { "output-mix selections", m->mixerSettings.outputmix_selection.size(), 13 },
        { "scene audio masks", m->mixerSettings.scene_audio_mask.size(), 7 },
        { "media audio masks", m->mixerSettings.media_audio_mask.size(), 7 },
        { "input audio masks", m->mixerSettings.input_audio_mask.size(), 7 },
        { "status pairs", m->buttonLights.pairs.size(), 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.records;
    EXPECT_NE(&m->editScene, &m->scenes[6]) << "the edit scene stands outside the array";
}

TEST(LumaraInfoModel, OnlyThePictureInPictureElementSignalLocks)
{
    // These are compile-time checks on the types. A recursive mutex lets several threads use the
    // signal and lets the thread that holds it lock it again; the null mutex locks nothing, so
    // signals that carry it have to stay on one thread.
    static_assert(
        std::is_same_v<decltype(LumaraInfo::DeviceSettings::sendPipLayoutElement),
                       sigslot::signal_base<std::recursive_mutex, std::pair<int, LumaraInfo::PipLayoutElement>>>);
    static_assert(std::is_same_v<decltype(LumaraInfo::version), int>);
    static_assert(std::is_same_v<decltype(LumaraInfo::switchingMode)::mutex_type, sigslot::detail::null_mutex>);
    static_assert(std::is_same_v<decltype(LumaraInfo::loadShow),
                                 sigslot::signal_base<sigslot::detail::null_mutex, juce::String>>);
    // With copying ruled out, values pass between models by move or through chain, and a model
    // taken by value by mistake does not compile.
    static_assert(!std::is_copy_constructible_v<LumaraInfo>);
    static_assert(!std::is_copy_assignable_v<LumaraInfo>);
    SUCCEED();
}

// 8 scenes with 2 groups, 7 media scenes, 7 overlays, 6 video inputs with 3,
// the NDI sender with 1; the members that feed them, one slot each (a
// layer's source feeds both scene groups).
TEST(LumaraInfoModel, FortyNineGroupsWithSixHundredEightSubscriptions)
{
    const auto m = std::make_unique<LumaraInfo>();
    std::set<const HoldableOnChange*> groups;
    std::size_t subscriptions = 0;
    const auto group = [&](const std::shared_ptr<HoldableOnChange>& g) {
        // ASSERT_NE leaves just this lambda, not the test, so a null notifier is reported and the
        // walk goes on without storing it.
        ASSERT_NE(g, nullptr);
        groups.insert(g.get());
    };
    // Adds up the slots on each property's changed signal. The model is fresh and the test
    // connects nothing, so the slots counted are the ones the model made itself.
    const auto fed = [&](const auto&... properties) { ((subscriptions += properties.changed.slot_count()), ...); };

    std::vector<const LumaraInfo::Scene*> scenes;
    for (const auto& s : m->scenes)
        scenes.push_back(&s);
    scenes.push_back(&m->editScene);
    for (const auto* s : scenes)
    {
        group(s->layer_notifier);
        group(s->look_notifier);
        fed(s->border_enable, s->border_size, s->border_colour, s->border_colour_hold, s->corner_radius);
        for (const auto& layer : s->layers)
            fed(layer.id, layer.source, layer.transform);
    }
    for (const auto& s : m->mediaScenes)
    {
        group(s.notifier);
        fed(s.file_path, s.next_scene_type);
    }
    for (const auto& o : m->overlays)
    {
        group(o.notifier);
        fed(o.source, o.transform);
    }
    for (const auto& v : m->videoSources)
    {
        group(v.key_notifier);
        group(v.chroma_notifier);
        group(v.luma_notifier);
        fed(v.key_mode, v.key_colour);
        fed(v.chroma_hue, v.chroma_a, v.chroma_b, v.chroma_key_lift, v.chroma_key_gain, v.chroma_luma_sup,
            v.chroma_luma_comp, v.chroma_ycbcr_gain_x, v.chroma_ycbcr_gain_y, v.chroma_ycbcr_gain_z, v.chroma_lift,
            v.chroma_box_invert, v.chroma_box_gain, v.chroma_box_softness, v.chroma_box_edge_x, v.chroma_box_edge_y,
            v.chroma_box_edge_width, v.chroma_box_edge_height, v.chroma_box_edge_corner_radius);
        fed(v.luma_key_lift, v.luma_key_gain, v.luma_ycbcr_gain_x, v.luma_ycbcr_gain_y, v.luma_ycbcr_gain_z,
            v.luma_lift, v.luma_box_gain, v.luma_box_softness, v.luma_box_edge_x, v.luma_box_edge_y,
            v.luma_box_edge_width, v.luma_box_edge_height, v.luma_box_edge_corner_radius, v.luma_key_invert,
            v.luma_matte_mode);
    }
    group(m->ndiSender.multicast_notifier);
    fed(m->ndiSender.connection, m->ndiSender.multicastIP, m->ndiSender.multicastNetmask, m->ndiSender.multicastTTL);

    EXPECT_EQ(groups.size(), 49u);
    // Each scene has 5 border and corner slots and 10 layers with 4 slots each, 45 in all, so
    // eight scenes give 360. Media scenes and overlays give 14 each, six video inputs with 2 + 19
    // + 15 slots give 216, and the sender gives 4: 360 + 28 + 216 + 4 = 608.
    EXPECT_EQ(subscriptions, 608u);
}

// --- moving ---

TEST(LumaraInfoModel, MoveTakesValuesAndTextsAndNoSlots)
{
    auto source = std::make_unique<LumaraInfo>();
    source->version = 5;
    source->developerVersion = 7;
    source->deviceSettings.name.set("Studio");
    source->menuSelected.set("audio");
    source->showName.set("Morning show");
    source->outputsNote.set("note");
    source->network.wiredAddress.set("10.0.0.2");
    source->switchingMode.set(E::SwitchingModeType(2));
    source->buttons[7].colour.set(4);
    source->audioSources[3].level.set(-12);
    source->audioSources[3].name.set("Host");
    source->scenes[2].name.set("Wide");
    source->videoSources[1].chroma_a.set(0.75f);
    source->ndiSources[0].ptz.focus.set(0.25f);
    source->valueMap.set({ { "k", juce::var(3) } });
    source->ndiStreams.set({ { "cam", { "a", "b" } } });

    int heard = 0;
    // One slot type for all of them.
    const auto hear = [&heard](const auto&...) { ++heard; };
    source->deviceSettings.name.changed.connect(hear);
    source->switchingMode.changed.connect(hear);
    source->buttons[7].colour.changed.connect(hear);
    source->audioSources[3].level.changed.connect(hear);
    source->scenes[2].name.changed.connect(hear);
    source->scenes[2].look_notifier->changed.connect(hear);
    source->requestShow.connect(hear);
    source->loadShow.connect(hear);
    source->createSceneA.connect(hear);
    source->factoryReset.connect(hear);
    source->deviceSettings.sendPipLayoutElement.connect(hear);

    const auto target = std::make_unique<LumaraInfo>(std::move(*source));
    EXPECT_EQ(target->version, 5);
    EXPECT_EQ(target->developerVersion, 7);
    EXPECT_EQ(target->deviceSettings.name.get(), "Studio");
    EXPECT_EQ(target->menuSelected.get(), "audio");
    EXPECT_EQ(target->showName.get(), "Morning show");
    EXPECT_EQ(target->outputsNote.get(), "note");
    EXPECT_EQ(target->network.wiredAddress.get(), "10.0.0.2");
    EXPECT_EQ(int(target->switchingMode.get()), 2);
    EXPECT_EQ(target->buttons[7].colour.get(), 4);
    EXPECT_EQ(target->audioSources[3].level.get(), -12);
    EXPECT_EQ(target->audioSources[3].name.get(), "Host");
    EXPECT_EQ(target->scenes[2].name.get(), "Wide");
    EXPECT_EQ(target->videoSources[1].chroma_a.get(), 0.75f);
    EXPECT_EQ(target->ndiSources[0].ptz.focus.get(), 0.25f);
    EXPECT_EQ(target->valueMap.get().size(), 1u);
    EXPECT_EQ(target->ndiStreams.get().at("cam").size(), 2u);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(target->audioSources[std::size_t(i)].index.get(), i);

    struct Text
    {
        const char* member;
        bool empty;
    };
    // The standard leaves a moved-from std::string valid but unspecified, so an emptied source is
    // a promise the model itself makes. Rows hold the finished bool because the members use two
    // different string types.
    const Text texts[] = {
        { "deviceSettings.name", source->deviceSettings.name.get().isEmpty() },
        { "menuSelected", source->menuSelected.get().isEmpty() },
        { "showName", source->showName.get().isEmpty() },
        { "outputsNote", source->outputsNote.get().isEmpty() },
        { "network.wiredAddress", source->network.wiredAddress.get().isEmpty() },
        { "audioSources[3].name", source->audioSources[3].name.get().empty() },
    };
    for (const auto& t : texts)
        EXPECT_TRUE(t.empty) << t.member << " is left empty in the source";

    // Values are changed here, such as Studio to Other and -12 to 0, because storing the value
    // already held notifies nobody and would let the test pass for the wrong reason.
    target->deviceSettings.name.set("Other");
    target->switchingMode.set(E::SwitchingModeType(1));
    target->buttons[7].colour.set(1);
    target->audioSources[3].level.set(0);
    target->scenes[2].name.set("Close");
    target->scenes[2].border_size.set(9);
    // The requests hold no value; calling one runs its slots. A slot carried over by the move
    // would raise heard at once, so these calls show that the connections stayed behind.
    target->requestShow();
    target->loadShow("show");
    target->createSceneA(1);
    target->factoryReset();
    target->deviceSettings.sendPipLayoutElement(std::make_pair(0, LumaraInfo::PipLayoutElement {}));
    EXPECT_EQ(heard, 0) << "no slot of the source follows the target";
}

TEST(LumaraInfoModel, MovedModelKeepsItsOwnReactions)
{
    auto source = std::make_unique<LumaraInfo>();
    const auto target = std::make_unique<LumaraInfo>(std::move(*source));

    auto& audio = target->audioSources[5];
    // Mix 3 follows mix 0 through a reaction inside the model. After the move that reaction must
    // act on the target's own members; one still bound to the source would leave mixes[3] here
    // unmuted.
    audio.mixes[0].mute.set(true);
    EXPECT_TRUE(audio.mixes[3].mute.get()) << "a linked send follows the stream mix";

    int layerNotices = 0;
    target->scenes[0].layer_notifier->changed.connect([&] { ++layerNotices; });
    target->scenes[0].layers[2].id.set(2);
    EXPECT_EQ(layerNotices, 1);
}

TEST(LumaraInfoModel, DestroyingTheModelEndsEverySlot)
{
    // Declared outside the block so that they outlive the model. Each one stands for a different
    // kind of slot: a property's, a bare request's and a group notifier's.
    sigslot::scoped_connection property, request, group;
    {
        LumaraInfo m;
        property = m.deviceSettings.brightness.changed.connect([](float) {});
        request = m.requestPipLayouts.connect([] {});
        group = m.videoSources[0].key_notifier->changed.connect([] {});
        EXPECT_TRUE(property.valid());
    }
    // A connection refers weakly to a slot owned by its signal, so once the model is destroyed
    // valid() turns false and the scoped connections have nothing left to disconnect.
    EXPECT_FALSE(property.valid());
    EXPECT_FALSE(request.valid());
    EXPECT_FALSE(group.valid());
}

TEST(LumaraInfoModel, MoveAssignmentTakesValuesSilentlyAndKeepsTheTargetsSlots)
{
    auto source = std::make_unique<LumaraInfo>();
    auto target = std::make_unique<LumaraInfo>();
    source->version = 3;
    source->menuSelected.set("video");
    source->audioSources[1].channelProcessing.eq.lowGain.set(4.0f);
    int heard = 0;
    target->menuSelected.changed.connect([&](const juce::String&) { ++heard; });

    *target = std::move(*source);
    // The menu has gone from empty to video without a call, so code that displays the target has
    // to refresh itself after an assignment. A move-built model starts without the source's slots;
    // an assigned one keeps its own.
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(target->version, 3);
    EXPECT_EQ(target->menuSelected.get(), "video");
    EXPECT_EQ(target->audioSources[1].channelProcessing.eq.lowGain.get(), 4.0f);
    target->menuSelected.set("show");
    EXPECT_EQ(heard, 1) << "the target's slots stay";
}

// --- audio source names ---

TEST(LumaraInfoModel, AudioSourceNamesFallBackToTheSlotsDefault)
{
    auto m = std::make_unique<LumaraInfo>();
    struct Case
    {
        int slot;
        std::string text;
        std::string expected;
    };
    // Empty text asks for the slot's built-in name, and other text is stored as it is. The rows
    // take slots from the COMBO, HDMI, USB and NETWORK names, which are numbered separately: slot
    // 9 is HDMI 1 and slot 32 is NETWORK 4.
    const Case cases[] = {
        { 0, "", "COMBO 1" },    { 2, "", "COMBO 1 + 2" }, { 9, "", "HDMI 1" },
        { 32, "", "NETWORK 4" }, { 4, "Guest", "Guest" },  { 23, "", "USB 4" },
    };
    for (const auto& c : cases)
    {
        m->SetAudioSourceName(c.slot, c.text);
        EXPECT_EQ(m->audioSources[std::size_t(c.slot)].name.get(), c.expected) << "slot " << c.slot;
    }

    int changes = 0;
    for (auto& s : m->audioSources)
        s.name.changed.connect([&](const std::string&) { ++changes; });
    // 33 and -1 are the nearest numbers outside the 33 slots. They have to be turned away before
    // the array is indexed, and must not be clamped to slot 32 or 0.
    m->SetAudioSourceName(33, "x");
    m->SetAudioSourceName(-1, "x");
    EXPECT_EQ(changes, 0) << "slots outside 0 to 32 change nothing";
}

// --- lookup ---

TEST(LumaraInfoLookup, HitGivesTheRecordsModelAndTheFirstOfTwoEqualUidsWins)
{
    std::vector<Record> records(3);
    records[0].info.uid = { 9, 1 };
    records[1].info.uid = { 9, 2 };
    records[2].info.uid = { 9, 2 };
    EXPECT_EQ(&GetLumaraInfo(records.begin(), records.end(), ConsoleUid { 9, 1 }), &records[0].info.lumara);
    EXPECT_EQ(&GetLumaraInfo(records.begin(), records.end(), ConsoleUid { 9, 2 }), &records[1].info.lumara);
}

TEST(LumaraInfoLookup, MissAndEmptyListShareOneDefaultModel)
{
    std::vector<Record> records(2);
    records[0].info.uid = { 9, 1 };
    records[1].info.uid = { 9, 2 };
    auto& miss = GetLumaraInfo(records.begin(), records.end(), ConsoleUid { 9, 3 });
    // Record 0 has the same second number, 1, but 9 as its first, so a comparison of the second
    // number alone would wrongly find it.
    auto& otherKind = GetLumaraInfo(records.begin(), records.end(), ConsoleUid { 8, 1 });
    std::vector<Record> none;
    auto& empty = GetLumaraInfo(none.begin(), none.end(), ConsoleUid { 9, 1 });
    EXPECT_EQ(&miss, &otherKind) << "both halves of the UID must match";
    EXPECT_EQ(&miss, &empty);
    EXPECT_NE(&miss, &records[0].info.lumara);
    EXPECT_NE(&miss, &records[1].info.lumara);
    // Holds whatever tests ran before on this shared model, because a miss undoes earlier writes
    // before it returns.
    EXPECT_TRUE(miss.HasDefaultValues());
    EXPECT_EQ(miss.version, 11);
}

TEST(LumaraInfoLookup, HitAndCleanMissAllocateNothing)
{
    std::vector<Record> records(4);
    for (int i = 0; i < 4; ++i)
        records[std::size_t(i)].info.uid = { 9, i };
    // The first miss in a program builds the default model and allocates. Doing it here keeps that
    // cost out of the count, even when this test runs alone.
    GetLumaraInfo(records.begin(), records.end(), ConsoleUid { 9, 99 }); // the default model exists

    const auto before = testing_support::allocationCount();
    // Hits and misses alternate, and nothing is written in between, so each miss finds the default
    // model unchanged and has nothing to reset. The expectation stands after the loop, so
    // allocations made by gtest stay out of the count.
    for (int i = 0; i < 100; ++i)
    {
        GetLumaraInfo(records.begin(), records.end(), ConsoleUid { 9, i % 4 });
        GetLumaraInfo(records.begin(), records.end(), ConsoleUid { 9, 99 });
    }
    EXPECT_EQ(testing_support::allocationCount(), before);
}

// A write through a miss (a page of a console that has just left) must not
// reach the next page that misses.
TEST(LumaraInfoLookup, WriteThroughAMissIsNotSeenByTheNextMiss)
{
    std::vector<Record> none;
    // The return type is spelled out because deduction would drop the reference and ask for a copy
    // of the model, which is deleted.
    const auto lookup = [&]() -> LumaraInfo& { return GetLumaraInfo(none.begin(), none.end(), ConsoleUid {}); };
    struct Case
    {
        const char* write;
        void (*apply)(LumaraInfo&);
        bool (*atDefault)(const LumaraInfo&);
    };
    const Case cases[] = {
        { "device name", [](LumaraInfo& m) { m.deviceSettings.name.set("Left"); },
          [](const LumaraInfo& m) { return m.deviceSettings.name.get().isEmpty(); } },
        { "deep processing value", [](LumaraInfo& m) { m.audioSources[32].channelProcessing.eq.lowGain.set(20.0f); },
          [](const LumaraInfo& m) {
              return m.audioSources[32].channelProcessing.eq.lowGain.get()
                     == LumaraInfo().audioSources[32].channelProcessing.eq.lowGain.get();
          } },
        { "scene layer source",
          [](LumaraInfo& m) {
              MultiLayerSource s;
              s.kind = 2;
              s.id = 4;
              m.editScene.layers[9].source.set(s);
          },
          [](const LumaraInfo& m) { return m.editScene.layers[9].source.get() == MultiLayerSource {}; } },
        { "stream key", [](LumaraInfo& m) { m.streams.profiles[24].stream_key.set("secret-key"); },
          [](const LumaraInfo& m) { return m.streams.profiles[24].stream_key.get().isEmpty(); } },
        { "audio source index", [](LumaraInfo& m) { m.audioSources[7].index.set(0); },
          [](const LumaraInfo& m) { return m.audioSources[7].index.get() == 7; } },
        { "version slot", [](LumaraInfo& m) { m.developerVersion = 5; },
          [](const LumaraInfo& m) { return m.developerVersion == 2; } },
        { "value map", [](LumaraInfo& m) { m.valueMap.set({ { "x", juce::var(1) } }); },
          [](const LumaraInfo& m) { return m.valueMap.get().empty(); } },
        { "NDI stream list", [](LumaraInfo& m) { m.ndiStreams.set({ { "cam", {} } }); },
          [](const LumaraInfo& m) { return m.ndiStreams.get().empty(); } },
    };
    // Rows cover the ends of arrays, nested records and values of different kinds.
    // developerVersion is written by plain assignment and not through set, yet it has to come back
    // as well.
    for (const auto& c : cases)
    {
        auto& first = lookup();
        c.apply(first);
        // The reset belongs to the lookup, not to the write: the written value stays in the shared
        // model until this second miss puts it back.
        auto& next = lookup();
        // One address means that a page still holding a reference from an earlier miss keeps a
        // valid object, and also that it sees the values change back under it.
        EXPECT_EQ(&next, &first) << c.write << ": one object for the program's life";
        EXPECT_TRUE(c.atDefault(next)) << c.write;
        EXPECT_TRUE(next.HasDefaultValues()) << c.write;
    }
}

TEST(LumaraInfoLookup, ResetOfAMissNotifiesOnlyWhatWasWrittenAndKeepsSlots)
{
    std::vector<Record> none;
    auto& page = GetLumaraInfo(none.begin(), none.end(), ConsoleUid {});
    std::vector<juce::String> names;
    int others = 0;
    // Scoped connections are needed here: the shared model outlives the test, and the slots refer
    // to local variables. A plain connection would leave them on the model, and a later write
    // would call into a stack frame that has gone.
    sigslot::scoped_connection a = page.deviceSettings.name.changed.connect(
        [&](const juce::String& v) { names.push_back(v); });
    sigslot::scoped_connection b = page.menuSelected.changed.connect([&](const juce::String&) { ++others; });

    page.deviceSettings.name.set("Gone");
    page.deviceSettings.name.set(""); // back at its default: nothing left to undo
    GetLumaraInfo(none.begin(), none.end(), ConsoleUid {});
    // Two stores gave two notices, and the lookup after them added none, since the name was
    // already at its default.
    EXPECT_EQ(names, (std::vector<juce::String> { "Gone", "" }));

    page.deviceSettings.name.set("Gone again");
    GetLumaraInfo(none.begin(), none.end(), ConsoleUid {});
    EXPECT_EQ(names, (std::vector<juce::String> { "Gone", "", "Gone again", "" }))
        << "the page bound to the default model hears it return to its default";
    EXPECT_EQ(others, 0);
    EXPECT_TRUE(a.valid()) << "the reset keeps the page's slots";
}

// --- the whole-model watch ---

TEST(LumaraInfoWatch, HearsEachStoredChangeOfAnyMemberAfterItUntilItsConnectionsEnd)
{
    LumaraInfo m;
    std::vector<juce::String> seen; // the menu as each notice finds it
    // The callback reads the model during the notice. It finds video already on the first one, so
    // the notice comes after the value is stored. The returned connections hold the watch open and
    // have to be kept as long as it is wanted.
    auto connections = watchEveryPropertyChange(m, [&] { seen.push_back(m.menuSelected.get()); });
    m.menuSelected.set("video");
    m.deviceSettings.brightness.set(0.5f);
    m.audioSources[1].channelProcessing.eq.lowGain.set(4.0f);
    m.network.wifiEnabled.set(true);
    m.network.wifiEnabled.set(true); // the value it holds: no change
    // Five stores give four entries: the menu, the brightness, the gain and the first wifi write.
    // The menu stays at video throughout, which is why the entries are alike.
    EXPECT_EQ(seen, (std::vector<juce::String> { "video", "video", "video", "video" }));

    connections.clear();
    m.menuSelected.set("show");
    EXPECT_EQ(seen.size(), 4u) << "ended connections hear nothing";
}

// --- the model link, a few members by hand ---

TEST(LumaraInfoChain, LinksTheListedMembersBothWaysAndUnchainEndsThem)
{
    auto device = std::make_unique<LumaraInfo>();
    auto session = std::make_unique<LumaraInfo>();
    device->deviceSettings.name.set("Console");
    device->buttons[100].flash.set(true);
    // Linking starts with a one-way copy from the first argument to the second; after that,
    // changes travel both ways. Swapping the arguments would give the device the session's empty
    // name.
    chain(*device, *session);
    EXPECT_EQ(session->deviceSettings.name.get(), "Console") << "the session side takes the device's values";
    EXPECT_TRUE(session->buttons[100].flash.get());

    struct Case
    {
        const char* member;
        void (*write)(LumaraInfo&);
        bool (*written)(const LumaraInfo&);
    };
    const Case cases[] = {
        { "name", [](LumaraInfo& m) { m.deviceSettings.name.set("N"); },
          [](const LumaraInfo& m) { return m.deviceSettings.name.get() == "N"; } },
        { "uiButtonMode", [](LumaraInfo& m) { m.uiButtonMode.set(E::eButtonMode(4)); },
          [](const LumaraInfo& m) { return int(m.uiButtonMode.get()) == 4; } },
        { "button colour", [](LumaraInfo& m) { m.buttons[0].colour.set(3); },
          [](const LumaraInfo& m) { return m.buttons[0].colour.get() == 3; } },
        { "button lit", [](LumaraInfo& m) { m.buttons[111].lit.set(true); },
          [](const LumaraInfo& m) { return m.buttons[111].lit.get(); } },
        { "audio source name", [](LumaraInfo& m) { m.audioSources[32].name.set("Net"); },
          [](const LumaraInfo& m) { return m.audioSources[32].name.get() == "Net"; } },
        { "sceneTransitionStatus",
          [](LumaraInfo& m) {
              m.sceneTransitionStatus.set({ 1, 2, 3, 4 });
          },
          [](const LumaraInfo& m) { return m.sceneTransitionStatus.get().fourth == 4; } },
        { "switchingMode", [](LumaraInfo& m) { m.switchingMode.set(E::SwitchingModeType(3)); },
          [](const LumaraInfo& m) { return int(m.switchingMode.get()) == 3; } },
        { "menuSelected", [](LumaraInfo& m) { m.menuSelected.set("audio"); },
          [](const LumaraInfo& m) { return m.menuSelected.get() == "audio"; } },
    };
    for (const auto& c : cases)
    {
        // Each row gets new pairs, so no value left by another row can pass for a linked one.
        auto fromDevice = std::make_unique<LumaraInfo>();
        auto fromSession = std::make_unique<LumaraInfo>();
        chain(*fromDevice, *fromSession);
        c.write(*fromDevice);
        EXPECT_TRUE(c.written(*fromSession)) << c.member << " reaches the session side";
        // The way back needs a pair of its own: in the first pair both sides already hold the
        // written value, so storing it again would prove nothing.
        auto back = std::make_unique<LumaraInfo>();
        auto front = std::make_unique<LumaraInfo>();
        chain(*back, *front);
        c.write(*front);
        EXPECT_TRUE(c.written(*back)) << c.member << " reaches the device side";
    }

    device->pipLayouts.set("not linked");
    EXPECT_TRUE(session->pipLayouts.get().isEmpty()) << "members outside the list are not linked";
    unchain(*device, *session);
    device->deviceSettings.name.set("Later");
    // Unlinking neither clears nor follows: the session keeps the last value it received.
    EXPECT_EQ(session->deviceSettings.name.get(), "Console");
}

} // namespace
