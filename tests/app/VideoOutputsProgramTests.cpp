// The video console's video page in the running program, the console a fake
// of model 0 on loopback selected by its tile, on the device configuration
// tab built on the program's session: a camera chosen for USB 1 through its
// menu, a frame rate confirmed, the studio switching mode, and ISO recording
// refused at 50 frames; each reaches the fake as bytes, and the fake's
// answers come back onto the page, seen in the window's grabs.
#include "tests/app/StageTabOnDesk.h"

#include "lumara/model/LumaraInfo.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"
#include "ui/lumara/video/LumaraVideoPanel.h"
#include "ui/lumara/video/LumaraVideoSubPages.h"
#include "ui/lumara/video/VideoOutputItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using SM = LumaraDeviceConfig::SubMode;

class VideoPageInProgram : public app_test::StageTabOnDesk
{
protected:
    void SetUp() override
    {
        StageTabOnDesk::SetUp();
        if (HasFatalFailure())
            return;
        announceAs("LMR-A", "0");
    }
    // Each message the console read at address, as "tags value".
    std::vector<std::string> wire(const std::string& address) const
    {
        std::vector<std::string> found;
        for (const auto& m : sent(address))
            found.push_back(m.tags + " " + (m.arguments.empty() ? std::string() : m.arguments[0].text));
        return found;
    }
    [[nodiscard]] bool awaitWire(const std::string& address, const std::vector<std::string>& expected)
    {
        const bool arrived = pumpUntil([&] { return wire(address).size() >= expected.size(); },
                                       testing_support::boundedWaitMs(5000));
        pumpFor(300);
        return arrived && wire(address) == expected;
    }
    juce::AlertWindow* openAlert()
    {
        juce::AlertWindow* found = nullptr;
        if (!pumpUntil([&] {
                found = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
                return found != nullptr && found->isShowing();
            }))
            return nullptr;
        return found;
    }
    static void answer(juce::AlertWindow& alert, int key)
    {
        alert.getPeer()->handleKeyPress(juce::KeyPress(key));
        ASSERT_TRUE(pumpUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }))
            << "the answered alert gone";
    }
    juce::uint32 probe(juce::Component& c, juce::Point<int> at)
    {
        const auto shot = testing_support::grabPeer(hostPeer());
        const auto p = inPeer(c, at).roundToInt();
        return shot.isValid() ? shot.getPixelAt(p.x, p.y).getARGB() : 0u;
    }
};

TEST_F(VideoPageInProgram, OutputsFrameRateSwitchingAndRecordingReachTheConsoleAndBack)
{
    openTabOnStage(0);
    if (HasFatalFailure())
        return;
    auto& video = tab().getVideoPanel();
    ASSERT_TRUE(pumpUntil([&] { return video.isShowing(); }, testing_support::boundedWaitMs(5000)));

    // Outputs: the third camera for USB 1, through its menu.
    click(tab().getSubModeButton(SM::outputs));
    auto& usb1 = video.getOutputsPanel().getRow(2);
    ASSERT_TRUE(pumpUntil([&] { return usb1.isShowing() && usb1.getComboBox().getNumItems() == 3 + 6; },
                          testing_support::boundedWaitMs(5000)));
    console().osc.clearLog();
    ASSERT_TRUE(testing_support::takeForeground(*usb1.getPeer()));
    const auto at = usb1.getComboBox().getScreenBounds().getCentre();
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y) },
                                        testing_support::boundedWaitMs(10000)),
              0);
    pumpFor(100);
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xdotool", "click", "1" }, testing_support::boundedWaitMs(10000)),
              0);
    // Off the menu before it opens, so that the keys start from the current choice.
    ASSERT_EQ(
        testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", "0", "0" }, testing_support::boundedWaitMs(10000)),
        0);
    auto* menu = testing_support::openMenuWindow();
    ASSERT_NE(menu, nullptr);
    pumpFor(300);
    // From "Program": Multi-view, Camera 1, 2, 3 ("Preview", passed over,
    // cannot be chosen in the console's instant switching mode).
    EXPECT_FALSE(usb1.getComboBox().isItemEnabled(3));
    for (int i = 0; i < 4; ++i)
        menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
    menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    // Once, though two tabs show the outputs (the frame's and this one): the
    // other tab's row takes the console's member's change and hands nothing
    // back.
    EXPECT_TRUE(awaitWire("/show/usbOut/1", { "s camera3" })) << ::testing::PrintToString(wire("/show/usbOut/1"));
    EXPECT_EQ(usb1.getComboBox().getText(), "Camera 3");
    // The console names the camera: the box shows the name.
    ASSERT_TRUE(console().osc.sendMessage({ "/videoIn/3/name", { std::string("Lectern") } }));
    ASSERT_TRUE(
        pumpUntil([&] { return usb1.getComboBox().getText() == "Lectern"; }, testing_support::boundedWaitMs(5000)));
    pumpFor(200);
    testing_support::keepScreenshot(testing_support::grabPeer(hostPeer()), "video-page-outputs");

    // Frame rate 50, confirmed.
    click(tab().getSubModeButton(SM::frameRate));
    auto& rates = video.getFrameRatePanel().getRateButtons();
    ASSERT_TRUE(pumpUntil([&] { return rates[5]->isShowing(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_EQ(rates[5]->getButtonText(), "50fps");
    console().osc.clearLog();
    click(*rates[5]);
    auto* question = openAlert();
    ASSERT_NE(question, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectTextClearOfIcon(*question, "frame-rate"));
    answer(*question, juce::KeyPress::returnKey);
    EXPECT_TRUE(awaitWire("/show/frameRate", { "i 50" }));
    // The console's value recolours the buttons: 50 fps white on the grab.
    ASSERT_TRUE(pumpUntil(
        [&] {
            return probe(*rates[5], { 4, 20 }) == 0xffffffffu;
        },
        testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(probe(*rates[4], { 4, 20 }), 0xff333333u);
    pumpFor(300); // the answered question's window off the display
    testing_support::keepScreenshot(testing_support::grabPeer(hostPeer()), "video-page-frame-rate-50");

    // Switching: Studio sends the left studio mode; the ring follows.
    click(tab().getSubModeButton(SM::switching));
    auto& switching = video.getSwitchingPanel();
    ASSERT_TRUE(
        pumpUntil([&] { return switching.getStudioToggle().isShowing(); }, testing_support::boundedWaitMs(5000)));
    console().osc.clearLog();
    click(switching.getStudioToggle());
    EXPECT_TRUE(awaitWire("/show/switchingMode", { "s studioLeft" }));
    ASSERT_TRUE(pumpUntil(
        [&] {
            return probe(switching.getStudioToggle(), { 2, 30 }) == 0xff1fef81u;
        },
        testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(probe(switching.getInstantToggle(), { 2, 30 }), 0xff000000u);

    // Recording: ISO at 50 frames is refused, nothing sent.
    click(tab().getSubModeButton(SM::recording));
    auto& recording = video.getRecordingPanel();
    ASSERT_TRUE(pumpUntil([&] { return recording.getIsoSwitch().isShowing(); }, testing_support::boundedWaitMs(5000)));
    console().osc.clearLog();
    click(recording.getIsoSwitch());
    auto* refusal = openAlert();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->getDescription(), ". ISO not available above 30FPS");
    testing_support::keepScreenshot(testing_support::grabPeer(*refusal->getPeer()), "video-page-iso-refused");
    answer(*refusal, juce::KeyPress::escapeKey);
    pumpFor(300);
    EXPECT_TRUE(wire("/show/videoInRec").empty());
    EXPECT_FALSE(recording.getIsoSwitch().getToggleState());
}

} // namespace
