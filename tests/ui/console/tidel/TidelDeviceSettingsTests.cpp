// The streaming console's settings page on the simulated console (product
// 56): its layout at several sizes, the two requests its buttons raise, the
// button lights' slider following the console and a drag through the peer
// reaching the console's GUI node.
#include "tests/ui/console/tidel/TidelConsoleFixture.h"

#include "sync/records/ConsoleRecords.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/settings/display/BrightnessConfig.h"
#include "ui/console/tidel/TidelDeviceSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace tidel_test;
using R = juce::Rectangle<int>;

// Runs the settings page in a real window over the simulated console and checks both directions of
// the brightness path. The fixture builds the brightness record from the sync client, then the
// page over that record, and collects what the two request signals send. Tests change the
// console's GUI node and look at the slider, or drag the slider through the window's peer and look
// at the node. A change travels asynchronously, so helpers wait for it to arrive and then settle
// before anything is compared.
class DeviceSettings : public TidelConsole
{
protected:
    void SetUp() override
    {
        TidelConsole::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the page would be built with no current console.
        if (HasFatalFailure())
            return;
        brightness = std::make_unique<MxSyncTypes::Brightness>(client());
        page = std::make_unique<TidelDeviceSettings>(*brightness, accessible, resetRequest, infoRequest);
        // The connections are scoped and declared after the signals and vectors, so they are cut
        // before the things the lambdas use are destroyed.
        links.push_back(resetRequest.connect([this](bool v) { resets.push_back(v); }));
        links.push_back(infoRequest.connect([this](bool v) { infos.push_back(v); }));
        page->setBounds(0, 0, 800, 600);
        window.addAndMakeVisible(*page);
        ASSERT_TRUE(window.showOnDisplay());
        settle();
    }

    void TearDown() override
    {
        // The page leaves the window before it is destroyed, and it goes before the brightness
        // record it was built over.
        window.removeAllChildren();
        page.reset();
        brightness.reset();
    }

    juce::ValueTree gui() { return console->tree().getChildWithName(SyncIds::GUI); }
    void consoleSets(int inactive, int active)
    {
        gui().setProperty(SyncIds::inactiveButtonsBrightness, inactive, nullptr);
        gui().setProperty(SyncIds::activeButtonsBrightness, active, nullptr);
        // Both values are awaited, since one may arrive before the other and a test would then
        // compare a half-changed pair.
        ASSERT_TRUE(until([&] {
            return brightness->inactiveButtonsBrightness.Get() == inactive
                   && brightness->activeButtonsBrightness.Get() == active;
        }));
        settle();
    }
    juce::Slider& slider() { return page->buttonBrightness->slider; }
    // Where the slider draws value v, in the window.
    juce::Point<float> thumbAt(double v)
    {
        // The x comes from the slider's own mapping of value to position, so drags stay right if
        // the track's insets change.
        const auto x = juce::roundToInt(slider().getPositionOfValue(v));
        return window.grabPoint(slider(), { x, slider().getHeight() / 2 }).toFloat();
    }

    std::unique_ptr<MxSyncTypes::Brightness> brightness;
    Property_Base<bool> accessible { true };
    sigslot::signal<bool> resetRequest, infoRequest;
    std::vector<bool> resets, infos;
    std::vector<sigslot::scoped_connection> links;
    window_testing::HostWindow window { 0xFF131313, 800, 600 };
    std::unique_ptr<TidelDeviceSettings> page;
};

TEST_F(DeviceSettings, LayoutClampsToWhatIsLeft)
{
    struct Case
    {
        int w, h;
        R panel, slider, reset, info;
    };
    // The buttons are up to 228 wide with 10 between them and are centred as a pair: (800 - 228 -
    // 10 - 228) / 2 = 167, and the second starts at 167 + 228 + 10 = 405. At 400 they share what
    // is left, (400 - 10) / 2 = 195 each. The slider is inset by 100 on both sides, so its width
    // is 0 from 200 downwards.
    const Case cases[] = {
        { 800, 600, { 0, 104, 800, 382 }, { 100, 258, 600, 73 }, { 167, 510, 228, 47 }, { 405, 510, 228, 47 } },
        { 400, 600, { 0, 104, 400, 382 }, { 100, 258, 200, 73 }, { 0, 510, 195, 47 }, { 205, 510, 195, 47 } },
        // 104 + 382 + 24 leaves 20 for the buttons.
        { 800, 530, { 0, 104, 800, 382 }, { 100, 258, 600, 73 }, { 167, 510, 228, 20 }, { 405, 510, 228, 20 } },
        // Nothing left under the title: the slider keeps its height, the rest is 0.
        { 150, 100, { 0, 100, 150, 0 }, { 100, 104, 0, 73 }, { 0, 100, 70, 0 }, { 80, 100, 70, 0 } },
        { 0, 0, { 0, 0, 0, 0 }, { 100, 4, 0, 73 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        page->setSize(c.w, c.h);
        EXPECT_EQ(page->panelArea, c.panel) << c.w << " x " << c.h;
        EXPECT_EQ(page->buttonBrightness->getBounds(), c.slider) << c.w << " x " << c.h;
        EXPECT_EQ(page->resetButton.getBounds(), c.reset) << c.w << " x " << c.h;
        EXPECT_EQ(page->infoButton.getBounds(), c.info) << c.w << " x " << c.h;
        // The title's left edge is capped at the page's width, so at width 0 it is an empty box at
        // 0 and not one starting at 37.
        EXPECT_EQ(page->title.getBounds(), R(std::min(c.w, 37), 0, std::max(c.w - 37, 0), std::min(c.h, 104)));
    }
}

TEST_F(DeviceSettings, ButtonsRaiseOnlyTheirOwnRequest)
{
    EXPECT_EQ(page->title.getText(), "Device Configuration | Tidel");
    EXPECT_EQ(page->infoButton.label.getText(), "Device Information");
    EXPECT_EQ(page->infoButton.getDescription(), "Device Information");
    window.click(window.grabPoint(page->infoButton, page->infoButton.getLocalBounds().getCentre()));
    testing_support::pumpFor(20);
    EXPECT_EQ(infos, std::vector<bool> { true });
    EXPECT_TRUE(resets.empty());

    window.click(window.grabPoint(page->resetButton, page->resetButton.getLocalBounds().getCentre()));
    testing_support::pumpFor(20);
    EXPECT_EQ(resets, std::vector<bool> { true });
    EXPECT_EQ(infos.size(), 1u);
}

TEST_F(DeviceSettings, LeavesTheAccessibilityTreeWhileAPopupCoversTheView)
{
    // Nothing is pumped between setting the flag and asking, so the page has to answer with the
    // new value at once.
    accessible.set(false);
    EXPECT_FALSE(page->isAccessible());
    accessible.set(true);
    EXPECT_TRUE(page->isAccessible());
}

TEST_F(DeviceSettings, ConsoleBrightnessMovesTheThumbsWithoutWritingBack)
{
    // The slider snaps to its own 1 % steps of 2.55.
    const double step = 2.55;
    // 40 lies between the multiples 38.25 and 40.8 of the step, hence a tolerance of one step and
    // not equality.
    consoleSets(40, 200);
    EXPECT_NEAR(slider().getMinValue(), 40.0, step);
    EXPECT_NEAR(slider().getMaxValue(), 200.0, step);
    // The log is cleared once the first change has settled, so a message found later can only come
    // from the second one. Its lower value, 150, is below the old upper value, 200, so the thumbs
    // don't cross whichever arrives first.
    console->clearReceivedMessages();
    consoleSets(150, 220);
    EXPECT_NEAR(slider().getMinValue(), 150.0, step);
    EXPECT_NEAR(slider().getMaxValue(), 220.0, step);
    EXPECT_TRUE(console->receivedMessages().empty()) << "the console's values are not sent back";
}

TEST_F(DeviceSettings, ADragThroughThePeerWritesTheConsole)
{
    consoleSets(40, 200);
    // The drag passes about 180, 160 and 140 on its way, and any of them may reach the console
    // first. The wait therefore ends at the first value that isn't 200, and settle brings in the
    // last one before it is compared.
    dragThroughPeer(*window.getPeer(), thumbAt(200.0), thumbAt(120.0));
    ASSERT_TRUE(until([&] { return int(gui()[SyncIds::activeButtonsBrightness]) != 200; }));
    settle();
    EXPECT_NEAR(int(gui()[SyncIds::activeButtonsBrightness]), 120, 3);
    EXPECT_NEAR(int(gui()[SyncIds::inactiveButtonsBrightness]), 40, 3) << "the other thumb stays";

    // 80 stays below the 120 left by the first drag, so neither thumb pushes the other.
    dragThroughPeer(*window.getPeer(), thumbAt(40.0), thumbAt(80.0));
    ASSERT_TRUE(until([&] { return int(gui()[SyncIds::inactiveButtonsBrightness]) != 40; }));
    settle();
    EXPECT_NEAR(int(gui()[SyncIds::inactiveButtonsBrightness]), 80, 3);
    EXPECT_NEAR(int(gui()[SyncIds::activeButtonsBrightness]), 120, 3);
}

TEST_F(DeviceSettings, PanelAndButtonsDrawTheirGradients)
{
    consoleSets(40, 200);
    juce::Image shot;
    // The window may not have been drawn yet, so it is grabbed again until the panel's top shows.
    // A timeout doesn't end the test: the last picture is still saved.
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && drawing::near(shot.getPixelAt(5, 105), 0xFF424242, 3);
    })) << "the panel's top";
    window.save(shot, "tidel-device-settings.png");
    // The panel covers rows 104 to 485 and the button rows 510 to 556 from x = 167. The samples
    // lie a row or two inside those edges, which is why the gradient's end colours get a tolerance
    // of 3 while the flat background gets none.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(5, 105), 0xFF424242, 3)) << "panel top";
    EXPECT_TRUE(drawing::near(shot.getPixelAt(5, 484), 0xFF2D2D2D, 3)) << "panel bottom";
    EXPECT_TRUE(drawing::near(shot.getPixelAt(5, 495), 0xFF131313, 0)) << "below the panel";
    EXPECT_TRUE(drawing::near(shot.getPixelAt(180, 511), 0xFF424242, 3)) << "button top";
    EXPECT_TRUE(drawing::near(shot.getPixelAt(180, 555), 0xFF2D2D2D, 3)) << "button bottom";
    EXPECT_TRUE(drawing::near(shot.getPixelAt(166, 530), 0xFF131313, 0)) << "left of the button";
}

} // namespace
