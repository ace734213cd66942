// The preset row and the preset grid on the simulated streaming console:
// clicks through the peer write the console's active preset, every value
// from the console selects and marks, and bad values select nothing.
#include "tests/ui/console/tidel/TidelConsoleFixture.h"

#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/tidel/MixProfileSelector.h"

#include <gtest/gtest.h>

namespace {

using namespace tidel_test;
using drawing::near;

// Runs the preset row and the preset grid, bound to one client, against the simulated console's
// AUDIO node. A click passes through the window's peer to a button, reaches the node, and comes
// back as the selection; consoleSets starts at the node and waits until both widgets hold the
// value. The tests then read the selection, the grid's flags, its pixels and the bounds. SetUp
// shows both widgets in one window, and TearDown takes them out of it before destroying them.
class MixProfiles : public TidelConsole
{
protected:
    void SetUp() override
    {
        TidelConsole::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the widgets would be built on a half-made session.
        if (HasFatalFailure())
            return;
        selector = std::make_unique<MixProfileSelector>(client());
        table = std::make_unique<MixProfileTable>(client());
        window.addAndMakeVisible(*selector);
        window.addAndMakeVisible(*table);
        selector->setBounds(10, 10, 835, 49);
        table->setBounds(10, 80, 306, 124);
        ASSERT_TRUE(window.showOnDisplay());
    }

    void TearDown() override
    {
        window.removeAllChildren();
        selector.reset();
        table.reset();
    }

    juce::ValueTree audio() { return console->tree().getChildWithName(SyncIds::AUDIO); }
    int consolePreset() { return int(audio()[SyncIds::activeTidelMixPreset]); }
    void consoleSets(int v)
    {
        audio().setProperty(SyncIds::activeTidelMixPreset, v, nullptr);
        // Both widgets must have the value before a test reads either. A failure here leaves only
        // this helper, and the calling test goes on.
        ASSERT_TRUE(until([&] { return selector->activePreset.Get() == v && table->activePreset.Get() == v; }));
        testing_support::pumpFor(10);
    }
    std::vector<int> selected()
    {
        std::vector<int> s;
        for (int i = 0; i < 4; ++i)
            if (selector->presetButtons[static_cast<std::size_t>(i)]->selected.get())
                s.push_back(i);
        if (selector->customButton->selected.get())
            s.push_back(-1);
        return s;
    }
    MixProfileButton& button(int preset)
    {
        return preset < 0 ? *selector->customButton : *selector->presetButtons[static_cast<std::size_t>(preset)];
    }

    std::unique_ptr<MixProfileSelector> selector;
    std::unique_ptr<MixProfileTable> table;
    window_testing::HostWindow window { 0xFF131313, 860, 220 };
};

} // namespace

TEST_F(MixProfiles, AClickWritesThePresetAndTheSelectedOneWritesNothing)
{
    consoleSets(0);
    for (int preset : { 3, -1, 1 })
    {
        window.click(window.grabPoint(button(preset), button(preset).getLocalBounds().getCentre()));
        ASSERT_TRUE(until([&] { return consolePreset() == preset; })) << preset;
        ASSERT_TRUE(until([&] { return selected() == std::vector<int> { preset }; })) << preset;
    }
    // Late messages from the loop's clicks must be in before the list is cleared, or they would be
    // counted against the next click, on button 1, which the loop left selected.
    settle();
    console->clearReceivedMessages();
    window.click(window.grabPoint(button(1), button(1).getLocalBounds().getCentre()));
    settle();
    EXPECT_TRUE(console->receivedMessages().empty()) << "the selected preset writes nothing";
    EXPECT_EQ(button(2).getDescription(), "Video Call Mix Profile");
}

TEST_F(MixProfiles, TheGridMarksWhatEachPresetMixes)
{
    struct Case
    {
        int preset;
        std::array<bool, 10> on; // stream mic, pads, HDMI, USB 1, USB 2; then headphones
        std::vector<int> selected;
    };
    // Indexes 0 to 4 are the stream mix and 5 to 9 the headphones: preset 1 drops the pads from
    // both, at 1 and 6. Values 4, 9 and -7 light the whole grid as -1 does, but select no button.
    const Case cases[] = {
        { 0, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, { 0 } },   { 1, { 1, 0, 1, 1, 1, 1, 0, 1, 1, 1 }, { 1 } },
        { 2, { 1, 1, 0, 0, 0, 1, 1, 0, 1, 0 }, { 2 } },   { 3, { 1, 1, 0, 0, 1, 1, 1, 1, 1, 1 }, { 3 } },
        { -1, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, { -1 } }, { 4, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, {} },
        { 9, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, {} },      { -7, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preset);
        consoleSets(c.preset);
        EXPECT_EQ(table->enabled, c.on);
        EXPECT_EQ(selected(), c.selected);
    }

    consoleSets(2);
    juce::Image shot;
    const auto origin = window.grabPoint(*table, {});
    // Cells run row by row, six to a row, so 6 + 3 is row 1, column 3. Adding the origin turns
    // table coordinates into those of the grabbed image.
    const auto hdmiStream = table->cells[6 + 3].toNearestInt() + origin;
    const auto micStream = table->cells[6 + 1].toNearestInt() + origin;
    const auto has = [&](juce::Rectangle<int> box, juce::uint32 argb) {
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (near(shot.getPixelAt(x, y), argb, 40))
                    return true;
        return false;
    };
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && has(hdmiStream, 0xFFFF0000);
    })) << "the red loudspeaker";
    window.save(shot, "tidel-mix-profiles.png");
    EXPECT_TRUE(has(hdmiStream, 0xFFFF0000)) << "a red loudspeaker for HDMI in the stream mix";
    EXPECT_TRUE(has(micStream, 0xFF05FF00)) << "a green tick for the microphone";
    EXPECT_FALSE(has(micStream, 0xFFFF0000));
}

TEST_F(MixProfiles, PresetButtonsAre159WideAndTenApart)
{
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(button(k).getBounds(), juce::Rectangle<int>(169 * k, 0, 159, 49)) << k;
    EXPECT_EQ(button(-1).getBounds(), juce::Rectangle<int>(676, 0, 159, 49));
    // Button 2 ends at 338 + 159 = 497 and still fits in 500; button 3 would start at 507, so it
    // and the custom button get no width.
    selector->setSize(500, 49);
    EXPECT_EQ(button(2).getRight(), 497);
    EXPECT_EQ(button(3).getWidth(), 0);
    EXPECT_EQ(button(-1).getWidth(), 0);
    EXPECT_EQ(table->cells[17], juce::Rectangle<float>(252, 82, 50, 40)) << "(306 - 4) / 6, (124 - 4) / 3";
    EXPECT_EQ(table->iconAreas[4].getCentre(), table->cells[3].getCentre()) << "HDMI heads column 3";
}
