// The REC and stream view on a fake video console: its layout and colours on
// snapshots, a click reaching the console once per two seconds, the
// console's times and flags shown, and a panel that follows no console.
#include "ui/lumara/mixer/RecStreamViewPanel.h"

#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"

#include <gtest/gtest.h>

namespace {

using drawing::argbAt;
using testing_support::keepScreenshot;
using testing_support::pumpUntil;

class RecStreamView : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void make()
    {
        panel = std::make_unique<RecStreamViewPanel>(*session, target);
        panel->setSize(300, 100);
    }
    void TearDown() override
    {
        panel.reset();
        LumaraConsoleRig::TearDown();
    }
    // A click on the button through the panel's peer.
    void click(juce::Button& button)
    {
        auto* peer = panel->getPeer();
        ASSERT_NE(peer, nullptr);
        testing_support::clickThroughPeer(*peer, button.getBounds().getCentre().toFloat());
        testing_support::pumpFor(20);
    }

    std::unique_ptr<RecStreamViewPanel> panel;
};

} // namespace

TEST_F(RecStreamView, LaysOutTheButtonsAndTimeBoxesAndColoursTheTimesByTheFlags)
{
    make();
    EXPECT_EQ(panel->getRecordButton().getBounds(), juce::Rectangle<int>(0, 0, 84, 49));
    EXPECT_EQ(panel->getStreamButton().getBounds(), juce::Rectangle<int>(0, 51, 84, 49));
    // Unbound: both times empty, nothing shown of a console.
    EXPECT_TRUE(panel->getRecordTime().isEmpty());
    EXPECT_TRUE(panel->getRecordButton().isEnabled());

    bind();
    // The console's default times are empty: both boxes show zero.
    EXPECT_EQ(panel->getRecordTime(), "00:00:00");
    EXPECT_EQ(panel->getStreamTime(), "00:00:00");
    ASSERT_TRUE(tell({ "/show/activeTimes", { std::string("00:00:00"), std::string("00:01:05") } },
                     [&] { return panel->getRecordTime() == "00:01:05"; }));
    EXPECT_TRUE(panel->getRecordButton().getToggleState());
    EXPECT_FALSE(panel->getStreamButton().getToggleState());

    const auto image = drawing::snapshot(*panel);
    keepScreenshot(image, "rec-stream-view-recording.png");
    // Box corners are rounded: probe inside the boxes, off the text.
    EXPECT_EQ(argbAt(image, 90, 4), 0xff131313u);
    EXPECT_EQ(argbAt(image, 90, 55), 0xff131313u);
    EXPECT_EQ(argbAt(image, 86, 20), 0x00000000u); // the 3-pixel gap is not painted
    EXPECT_EQ(argbAt(image, 5, 5), 0xffff0055u);   // REC on
    EXPECT_EQ(argbAt(image, 5, 56), 0xff575757u);  // stream off
    EXPECT_EQ(argbAt(image, 0, 25), 0xff686868u);  // the border
    // The text colours: somewhere in each box the time's colour.
    const auto holds = [&](juce::Rectangle<int> box, juce::uint32 colour) {
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (argbAt(image, x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(holds({ 87, 0, 213, 49 }, 0xffff0055u));
    EXPECT_FALSE(holds({ 87, 0, 213, 49 }, 0xff6c6c6cu));
    EXPECT_TRUE(holds({ 87, 51, 213, 49 }, 0xff6c6c6cu));
}

TEST_F(RecStreamView, ClicksWithinTwoSecondsOfAnyClickAreIgnored)
{
    make();
    bind();
    ASSERT_TRUE(tell({ "/show/recordEnabled", { std::int32_t(1) } }, [&] { return model().recordEnabled.get(); }));
    ASSERT_TRUE(tell({ "/show/liveEnabled", { std::int32_t(1) } }, [&] { return model().liveEnabled.get(); }));
    ASSERT_NE(testing_support::showOnDesktop(*panel, { 40, 40 }), nullptr);

    click(panel->getRecordButton());
    click(panel->getRecordButton());
    clock.advance(1000);
    click(panel->getStreamButton());
    ASSERT_TRUE(awaitSent("/show/record", 1));
    testing_support::pumpFor(200);
    const auto records = sent("/show/record");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].tags, "i");
    EXPECT_EQ(records[0].arguments[0].number, 1);
    EXPECT_TRUE(sent("/show/live").empty());
    EXPECT_TRUE(panel->getRecordButton().getToggleState()); // the model's answer

    // Two seconds after the first click the lock is over.
    clock.advance(1000);
    click(panel->getStreamButton());
    ASSERT_TRUE(awaitSent("/show/live", 1));
    EXPECT_TRUE(model().live.get());
}

TEST_F(RecStreamView, ADisabledButtonTakesNoClickButStillShowsTheFlag)
{
    make();
    bind();
    ASSERT_NE(testing_support::showOnDesktop(*panel, { 40, 40 }), nullptr);
    // The console's default: recording may not be switched.
    EXPECT_FALSE(panel->getRecordButton().isEnabled());
    click(panel->getRecordButton());
    testing_support::pumpFor(200);
    EXPECT_TRUE(sent("/show/record").empty());
    EXPECT_FALSE(model().record.get());

    ASSERT_TRUE(tell({ "/show/record", { std::int32_t(1) } }, [&] { return model().record.get(); }));
    EXPECT_TRUE(panel->getRecordButton().getToggleState());
    const auto image = drawing::snapshot(*panel);
    keepScreenshot(image, "rec-stream-view-disabled-recording.png");
    EXPECT_EQ(argbAt(image, 3, 3), 0xffff0055u);
}

TEST_F(RecStreamView, TargetToNoneKeepsWhatItShowedAndFollowsNoMore)
{
    make();
    bind();
    ASSERT_TRUE(tell({ "/show/activeTimes", { std::string("00:00:07"), std::string("00:00:09") } },
                     [&] { return panel->getRecordTime() == "00:00:09"; }));
    target.set(noDeviceUid);
    model().activeTimes.set({ "01:00:00", "02:00:00" });
    EXPECT_EQ(panel->getRecordTime(), "00:00:09");
    EXPECT_EQ(panel->getStreamTime(), "00:00:07");
    EXPECT_TRUE(panel->getRecordButton().getToggleState());
}

TEST_F(RecStreamView, NarrowerThanTheTimeColumnDrawsNoBoxes)
{
    make();
    panel->setSize(60, 100);
    bind();
    EXPECT_EQ(panel->getRecordButton().getBounds(), juce::Rectangle<int>(0, 0, 60, 49));
    const auto image = drawing::snapshot(*panel);
    EXPECT_EQ(argbAt(image, 0, 25), 0xff686868u);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_NE(argbAt(image, x, y), 0xff131313u) << x << ", " << y;
}
