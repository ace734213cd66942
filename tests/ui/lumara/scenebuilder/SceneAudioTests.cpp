// The inspector's scene audio switches on a fake video console: which mask
// the previewed item picks, a switch reaching the console as its mask with
// the high bits kept, the rows from the sources' positions and the height,
// and the links held only while shown.
#include "ui/lumara/scenebuilder/SceneAudioPanel.h"

#include "lumara/model/LumaraInfo.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/lumara/kit/TextToggle.h"

#include <gtest/gtest.h>

namespace {

using R = juce::Rectangle<int>;
using testing_support::pumpFor;

// The fixture keeps one panel alive between the rig's set-up and tear-down. The panel starts
// hidden, so a test that needs working switches first sets shown to true.
class SceneAudio : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        panel = std::make_unique<SceneAudioPanel>(*session);
        // A width of 232 leaves rows of 226 after 3 pixels on either side, the figure the bounds
        // test expects.
        panel->setSize(232, 300);
        // Three sources on the console, in rows 0 to 2.
        for (int i = 0; i < 3; ++i)
        {
            auto& s = model().audioSources[std::size_t(i)];
            s.enabled.set(true);
            s.position.set(i);
            s.name.set("MIC " + std::to_string(i + 1));
        }
        bind();
        panel->target.set(uid);
    }
    void TearDown() override
    {
        // The panel was built on the rig's session, so it must be gone before the rig takes that
        // down.
        panel.reset();
        LumaraConsoleRig::TearDown();
    }
    // The index is the source's number and not its row: moving source 2 to another row moves
    // toggle(2) with it.
    TextToggle& toggle(int i) { return *panel->toggles[std::size_t(i)]; }
    auto& settings() { return model().mixerSettings; }
    std::unique_ptr<SceneAudioPanel> panel;
};

TEST_F(SceneAudio, ThePreviewedItemPicksItsMaskAndOthersThePlaceholder)
{
    auto& s = settings();
    // Scene masks get bits 0 to 6, media masks bits 8 to 14 and input masks bits 16 to 22, so no
    // two masks share a value.
    for (std::size_t k = 0; k < 7; ++k)
    {
        s.scene_audio_mask[k].set(1u << k);
        s.media_audio_mask[k].set(1u << (k + 8));
        s.input_audio_mask[k].set(1u << (k + 16));
    }
    // Those sends are in before the log is cleared below.
    ASSERT_TRUE(awaitSent("/audio_settings/scene_audio_mask", 7));
    ASSERT_TRUE(awaitSent("/audio_settings/media_audio_mask", 7));
    ASSERT_TRUE(awaitSent("/audio_settings/input_audio_mask", 6)); // the console has six inputs
    // An empty UID yields the placeholder. It is kept by reference because the cases compare
    // addresses, which tells masks apart even when their values are equal.
    auto& placeholder = SceneAudioMask(*session, BaseSessionInfo::UID());
    const struct
    {
        // Scenes are 0 to 6, inputs -65 to -60 and media -1065 to -1059. The index is the distance
        // from the lowest number: -60 + 65 = 5, -1059 + 1065 = 6. The numbers just outside each
        // range must give the placeholder.
        int previewed;
        Property_Base<std::uint64_t>* mask;
    } cases[] = {
        { 2, &s.scene_audio_mask[2] },
        { 0, &s.scene_audio_mask[0] },
        { 6, &s.scene_audio_mask[6] },
        { -65, &s.input_audio_mask[0] },
        { -60, &s.input_audio_mask[5] },
        { -1065, &s.media_audio_mask[0] },
        { -1059, &s.media_audio_mask[6] },
        { 7, &placeholder },
        { -66, &placeholder },
        { -59, &placeholder },
        { -1066, &placeholder },
        { -2065, &placeholder },
        { -1, &placeholder },
        { -9999, &placeholder },
    };
    for (const auto& c : cases)
    {
        model().selectedScene.set(c.previewed);
        EXPECT_EQ(&SceneAudioMask(*session, uid), c.mask) << c.previewed;
    }
    // The placeholder is never sent: switching while an overlay is previewed.
    panel->shown.set(true);
    model().selectedScene.set(-2062);
    osc.clearLog();
    // A set bit means switched off: turning source 1 off sets bit 1, giving 0b10, and turning it
    // on again clears it. Both directions are tried, as either could cause a send.
    toggle(1).state.set(false);
    EXPECT_EQ(placeholder.get(), 0b10u);
    toggle(1).state.set(true);
    pumpFor(150);
    // rfind with position 0 can match only at the start, so npos means that the address does not
    // begin with the prefix.
    for (const auto& m : osc.messages())
        EXPECT_EQ(m.address.rfind("/audio_settings/", 0), std::string::npos)
            << m.address << " " << (m.arguments.empty() ? "" : m.arguments[0].text);
}

TEST_F(SceneAudio, ASwitchSetsItsBitAndTheConsoleHearsTheMaskWithItsHighBitsKept)
{
    model().selectedScene.set(2);
    // From the console: 0b101 with bits 33 and 63 set.
    ASSERT_TRUE(tell(
        { "/audio_settings/scene_audio_mask", { std::int32_t(2), std::int32_t(0b101), std::int32_t(0x80000002u) } },
        [&] { return settings().scene_audio_mask[2].get() != 0; }));
    panel->shown.set(true);
    EXPECT_FALSE(toggle(0).state.get());
    EXPECT_TRUE(toggle(1).state.get());
    EXPECT_FALSE(toggle(2).state.get());
    // Bit 32 is the lowest of the high half and is clear, though its neighbour 33 is set. A shift
    // done in 32 bits would get this switch wrong.
    EXPECT_TRUE(toggle(32).state.get());
    osc.clearLog();
    toggle(1).state.set(false);
    // 0b101 with bit 1 added is 7, and the high half 0x80000002 is untouched.
    EXPECT_EQ(settings().scene_audio_mask[2].get(), 0x8000000200000007ull);
    ASSERT_TRUE(awaitSent("/audio_settings/scene_audio_mask", 1));
    const auto m = sent("/audio_settings/scene_audio_mask").back();
    ASSERT_EQ(m.arguments.size(), 3u);
    EXPECT_EQ(m.arguments[0].text, "2");
    EXPECT_EQ(m.arguments[1].text, "7");
    // The text may be signed or unsigned. Reading it as 64 bits and cutting it to 32 gives the
    // same bits for -2147483646 and 2147483650.
    EXPECT_EQ(std::uint32_t(std::stoll(m.arguments[2].text)), 0x80000002u);
    // A console change moves the switches and sends nothing back.
    osc.clearLog();
    ASSERT_TRUE(tell({ "/audio_settings/scene_audio_mask", { std::int32_t(2), std::int32_t(0), std::int32_t(0) } },
                     [&] { return settings().scene_audio_mask[2].get() == 0; }));
    EXPECT_TRUE(toggle(0).state.get());
    // A send that must not happen cannot be awaited, so the test gives one time to arrive before
    // looking at the log.
    pumpFor(150);
    EXPECT_TRUE(sent("/audio_settings/scene_audio_mask").empty());
    // Another previewed scene: its own mask.
    settings().scene_audio_mask[4].set(0b10);
    model().selectedScene.set(4);
    EXPECT_TRUE(toggle(0).state.get());
    EXPECT_FALSE(toggle(1).state.get());
}

TEST_F(SceneAudio, RowsFollowPositionsAndTheHeightCountsTheEnabledSources)
{
    panel->shown.set(true);
    // The height is 9 plus 26 for each enabled source, here 87.
    EXPECT_EQ(panel->contentHeight.get(), 9 + 26 * 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(toggle(i).isVisible()) << i;
        EXPECT_EQ(toggle(i).getBounds(), R(3, 9 + 26 * i, 226, 18)) << i;
        EXPECT_EQ(toggle(i).text.get(), "MIC " + juce::String(i + 1));
    }
    EXPECT_FALSE(toggle(3).isVisible());
    testing_support::keepScreenshot(drawing::snapshot(*panel), "scene-audio.png");

    auto& sources = model().audioSources;
    sources[1].enabled.set(false);
    EXPECT_FALSE(toggle(1).isVisible());
    // The height counts enabled sources and not the lowest row in use, so it drops to 61 while
    // source 2 stays in row 2.
    EXPECT_EQ(panel->contentHeight.get(), 9 + 26 * 2);
    EXPECT_EQ(toggle(2).getY(), 9 + 52) << "the others keep their rows";
    sources[2].position.set(-1);
    EXPECT_EQ(toggle(2).getY(), -17);
    // 26 times this position does not fit in an int. Only the sign of the result is checked, not
    // an exact place.
    sources[2].position.set(2147483647);
    EXPECT_GT(toggle(2).getY(), 0) << "a row far down, never wrapped round";
    sources[0].name.set("VOX\nA");
    EXPECT_EQ(toggle(0).text.get(), juce::String("VOX\nA"));

    // Hidden: renames and masks wait until shown again.
    panel->shown.set(false);
    EXPECT_FALSE(panel->isVisible());
    sources[0].name.set("LEAD");
    model().selectedScene.set(3);
    settings().scene_audio_mask[3].set(0b1);
    EXPECT_EQ(toggle(0).text.get(), juce::String("VOX\nA"));
    EXPECT_TRUE(toggle(0).state.get());
    // Showing the panel again must read the current name, scene and mask afresh, since no change
    // signal comes for what happened while it was hidden.
    panel->shown.set(true);
    EXPECT_EQ(toggle(0).text.get(), "LEAD");
    EXPECT_FALSE(toggle(0).state.get());
    // Taking 3 pixels from either side of 4 would give -2, so the width has to stop at 0.
    panel->setSize(4, 300);
    EXPECT_EQ(toggle(0).getWidth(), 0);
}

TEST_F(SceneAudio, LinksAreHeldOnlyWhileShownWithATarget)
{
    auto& sources = model().audioSources;
    // Adds up the listeners on the signals the panel may use. Other listeners are counted too, so
    // the checks compare with a baseline taken while the panel is hidden.
    const auto counts = [&] {
        std::size_t n = model().selectedScene.changed.slot_count();
        for (auto& s : sources)
            n += s.enabled.changed.slot_count() + s.name.changed.slot_count() + s.position.changed.slot_count();
        return n;
    };
    const auto unbound = counts();
    panel->target.set(uid);
    EXPECT_EQ(counts(), unbound) << "hidden: nothing";
    panel->shown.set(true);
    // One link for the previewed scene, plus enabled, name and position for each of 33 sources,
    // makes 100.
    EXPECT_EQ(counts(), unbound + 1 + 33 * 3) << "one link per source property and the preview";
    panel->target.set(BaseSessionInfo::UID());
    EXPECT_EQ(counts(), unbound);
    panel->target.set(uid);
    EXPECT_EQ(counts(), unbound + 1 + 33 * 3);
    panel->shown.set(false);
    EXPECT_EQ(counts(), unbound);
    // A console without a record: its placeholder model has no source enabled.
    panel->target.set(BaseSessionInfo::UID(BaseSessionInfo::Lumara, 77));
    panel->shown.set(true);
    // No enabled source leaves just the fixed 9 pixels of the height.
    EXPECT_EQ(panel->contentHeight.get(), 9);
    panel.reset();
    EXPECT_EQ(counts(), unbound);
}

} // namespace
