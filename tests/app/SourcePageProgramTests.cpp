// A source's settings page in the running program: "Stage" on line at
// 127.0.0.2, the mixer window opened from the settings page's tab, a strip's
// gear clicked through the peer; the input type chosen in the real menu and
// phantom power reach the fake console as OSC, and what the console reports
// of a hosted USB device and a wireless transmitter shows on the page.
#include "tests/app/StageTabOnDesk.h"

#include "app/settings/LumaraAudioMixerWindow.h"
#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/mixer/InputLevelPanel.h"
#include "ui/lumara/mixer/InputTypeWidgets.h"
#include "ui/lumara/mixer/LumaraAudioProcessingOverlay.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/Strip.h"
#include "ui/lumara/mixer/USBHostingWidgets.h"
#include "ui/lumara/mixer/ZarnexProcessingPanel.h"
#include "ui/lumara/processing/ZarnexBasePanel.h"
#include "ui/processing/ParameterRotary.h"
#include "ui/processing/ToggleWithHold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;

// Drives one settings page from both ends: mouse and key events go in through the mixer window's
// peer, and OSC messages go in from the fake console. Outgoing edits are read back from the fake's
// log with sent() or wire(), incoming reports from the shared LumaraInfo model and the page's
// widgets. openMixer() has to come first, since window(), panel() and view() dereference what it
// opens; openSource() then brings up a strip's page. Model indices start at 0 and OSC addresses at
// 1, so audioSources[23] is "/usbHostingAudioSource/24".
class SourcePageInProgram : public app_test::StageTabOnDesk
{
protected:
    LumaraAudioMixerWindow& window() { return *page().audioMixerWindow; }
    MixerPanel& panel() { return *window().content->mixerPanel; }
    LumaraAudioProcessingOverlay& view() { return *panel().processingOverlay; }
    LumaraAudioProcessingComponent::SourcePanel& sourcePage() { return *view().component->sourcePanel; }
    LumaraInfo& model() { return GetLumaraInfo(*engine->session, stage); }
    juce::Point<float> inWindow(juce::Component& c, juce::Point<int> p)
    {
        return window().getLocalPoint(&c, p).toFloat();
    }
    void clickInWindow(juce::Component& c)
    {
        // The peer takes window coordinates, so c must lie inside the mixer window; the click goes
        // to whatever is on top at c's centre, which need not be c.
        testing_support::clickThroughPeer(*window().getPeer(), inWindow(c, c.getLocalBounds().getCentre()));
    }
    // Turns the logged messages for one address into text such as "/audioSource/1/type ,i 3", so a
    // single comparison covers type tag, value, count and order.
    std::vector<std::string> wire(const std::string& address) const
    {
        std::vector<std::string> lines;
        for (const auto& m : sent(address))
            lines.push_back(testing_support::describeMessage(m));
        return lines;
    }
    // The condition must still be false when this is called: pumpUntil would otherwise return
    // before the message has arrived, and the test would go on with the old state. A failed send
    // returns false without waiting.
    [[nodiscard]] bool tell(const sim::FakeVideoConsole::Message& m, const std::function<bool()>& arrived)
    {
        return console().osc.sendMessage(m) && pumpUntil(arrived, testing_support::boundedWaitMs(5000));
    }
    // The mixer window shown with COMBO 1, USB 4 and WIRELESS 1 in its strips.
    void openMixer()
    {
        // A fatal assertion inside a helper leaves just that helper, so the caller has to look at
        // HasFatalFailure() itself before going on.
        selectStage();
        if (HasFatalFailure())
            return;
        // Pairs of model index and strip position. Index 23 goes out as "/audioSource/24" and
        // takes the second strip, position 1.
        for (auto [type, position] : { std::pair { 0, 0 }, std::pair { 23, 1 }, std::pair { 3, 2 } })
        {
            const auto base = "/audioSource/" + std::to_string(type + 1);
            ASSERT_TRUE(console().osc.sendMessage({ base + "/position", { std::int32_t(position) } }));
            ASSERT_TRUE(console().osc.sendMessage({ base + "/type", { std::int32_t(0) } }));
            ASSERT_TRUE(console().osc.sendMessage({ base + "/enable", { std::int32_t(1) } }));
        }
        // WIRELESS 1 is the last source sent, so its enabled flag stands for the whole batch
        // having been taken in.
        ASSERT_TRUE(
            pumpUntil([&] { return model().audioSources[3].enabled.get(); }, testing_support::boundedWaitMs(5000)));
        ASSERT_TRUE(openAudioMixerFromTab());
        ASSERT_NE(window().getPeer(), nullptr);
        pumpFor(300);
        // Empties the log of traffic from the opening, so that later checks on sent() and wire()
        // see what the test's own actions caused.
        console().osc.clearLog();
    }
    // Clicks c through the peer, the program in the foreground, and waits
    // for the menu it opens; a menu closed at once is opened again. Null
    // when no menu stays up.
    juce::Component::SafePointer<juce::Component> openMenuOf(juce::Component& c)
    {
        // The menu is held by SafePointer because JUCE deletes a menu window when it is dismissed;
        // after the 300 ms of pumping the pointer is either null or still good to use.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // An older menu must be gone first, or openMenuWindow() could hand back that one
            // instead of the menu this click opens.
            if (!pumpUntil([] { return !menuShowing(); }))
                return {};
            if (auto* peer = c.getPeer())
            {
                // JUCE closes popup menus when the program is not the foreground process, so the
                // window is brought forward before the click.
                EXPECT_TRUE(testing_support::takeForeground(*peer)) << "the program in the foreground";
            }
            clickInWindow(c);
            juce::Component::SafePointer<juce::Component> menu(testing_support::openMenuWindow());
            pumpFor(300);
            if (menu != nullptr && menu->isShowing())
                return menu;
        }
        return {};
    }
    // Clicks c until done holds; a press can be lost to another test's
    // pointer on the shared display.
    bool clickUntil(juce::Component& c, const std::function<bool()>& done)
    {
        // done has to come true within 1500 ms of a click that lands. After that the click is
        // repeated, and on a toggle a second click would undo the first. False means a menu stayed
        // up or three clicks had no effect.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!pumpUntil([] { return !menuShowing(); }))
                return false;
            clickInWindow(c);
            if (pumpUntil(done, 1500))
                return true;
        }
        return false;
    }
    static bool menuShowing()
    {
        auto& desktop = juce::Desktop::getInstance();
        // JUCE puts each popup menu on the desktop as its own component named "menu", so submenus
        // count here too.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent(i)->getName() == "menu" && desktop.getComponent(i)->isShowing())
                return true;
        return false;
    }
    void openSource(int source)
    {
        clickInWindow(panel().strips[std::size_t(source)]->sourceButton);
        // The strip index and the source number are the same value here. Visibility alone would
        // not do, as the page could be open on another source.
        ASSERT_TRUE(pumpUntil([&] { return view().isVisible() && int(view().selectedSource.get()) == source; },
                              testing_support::boundedWaitMs(5000)));
        ASSERT_TRUE(sourcePage().active.get());
    }
};

// One page object serves the whole run, and the steps build on each other: phantom power needs the
// Condenser chosen before it, the threshold needs the compressor on, and the simple amounts need
// ADVANCED to have been on. p, peer and proc refer into the mixer window, so they must not be used
// once it is closed at the end.
TEST_F(SourcePageInProgram, TheGearOpensThePageWhoseEditsAndReportsTravelToAndFromTheConsole)
{
    openMixer();
    if (HasFatalFailure())
        return;
    openSource(0);
    if (HasFatalFailure())
        return;
    auto& p = sourcePage();
    auto* peer = window().getPeer();
    EXPECT_TRUE(p.typeSelector->isShowing());
    EXPECT_EQ(p.typeSelector->comboBox.getText(), "LINE-IN");

    // Condenser from the real menu: three rows below Line-in.
    auto& box = p.typeSelector->comboBox;
    // Selector ids are one above the console's type numbers: Condenser has id 4 and travels as 3.
    // The loop condition keeps a further attempt from moving three rows on from Condenser when the
    // choice did go through.
    for (int attempt = 0; attempt < 3 && box.getSelectedId() != 4; ++attempt)
    {
        auto menu = openMenuOf(box);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(view().isVisible()) << "the menu leaves the page open";
        EXPECT_TRUE(sourcePage().keepOpen.get()) << "held while the menu is up";
        // The menu can close between key presses, so the pointer is tested again before each use
        // of its peer.
        for (int i = 0; i < 3 && menu != nullptr; ++i)
            menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
        if (menu != nullptr)
            menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        if (pumpUntil([&] { return box.getSelectedId() == 4; }, 1000))
            break;
    }
    ASSERT_TRUE(pumpUntil([&] { return !sent("/audioSource/1/type").empty(); }, testing_support::boundedWaitMs(5000)));
    // Waiting on after the first message gives a duplicate time to turn up; the comparison below
    // demands exactly one.
    pumpFor(300);
    EXPECT_EQ(wire("/audioSource/1/type"), (std::vector<std::string> { "/audioSource/1/type ,i 3" }));
    EXPECT_TRUE(view().isVisible()) << "choosing leaves the page open";
    EXPECT_EQ(box.getText(), "CONDENSER");

    // Condenser offers phantom power; its toggle through the peer.
    ASSERT_TRUE(pumpUntil([&] { return p.p48Toggle->isShowing(); }, testing_support::boundedWaitMs(2000)));
    ASSERT_TRUE(clickUntil(*p.p48Toggle, [&] { return !sent("/audioSource/1/p48").empty(); }));
    pumpFor(200);
    EXPECT_EQ(wire("/audioSource/1/p48"), (std::vector<std::string> { "/audioSource/1/p48 ,i 1" }));
    EXPECT_TRUE(p.p48Toggle->getToggleState());

    // ADVANCED on, COMPRESSOR from the selector's menu, THRESHOLD dragged.
    auto& proc = *p.processingPanel;
    auto& processing = model().audioSources[0].channelProcessing;
    ASSERT_TRUE(clickUntil(*proc.advancedToggle, [&] { return processing.dsp.advanced.get(); }));
    for (int attempt = 0; attempt < 3 && !proc.compressorPanel->isShowing(); ++attempt)
    {
        auto typeMenu = openMenuOf(*proc.typeSelector);
        ASSERT_NE(typeMenu, nullptr);
        EXPECT_TRUE(view().isVisible()) << "the type menu leaves the page open";
        if (typeMenu != nullptr)
        {
            EXPECT_TRUE(testing_support::clickRowOfMenuWindow(*typeMenu, 3)) << "the menu's COMPRESSOR row";
        }
        if (pumpUntil([&] { return proc.compressorPanel->isShowing(); }, 1000))
            break;
    }
    ASSERT_TRUE(pumpUntil([&] { return proc.compressorPanel->isShowing(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_TRUE(view().isVisible());
    // Processing and the compressor on, through their toggles.
    ASSERT_TRUE(clickUntil(*proc.processingToggle, [&] { return processing.dsp.processing.get(); }));
    ASSERT_TRUE(clickUntil(*proc.activeToggle, [&] { return processing.compressor.on.get(); }));
    pumpFor(300);
    // Drops what the toggles sent, so the threshold and dsp messages looked at from here on come
    // from the drag and from leaving ADVANCED.
    console().osc.clearLog();
    auto& knob = *proc.compressorPanel->thresholdRotary;
    ASSERT_TRUE(knob.isEnabled());
    // Half the height is used for x as well, which puts the point in the square at the component's
    // left end rather than at the centre of its full width.
    const juce::Point<int> grip(knob.getHeight() / 2, knob.getHeight() / 2); // on the knob
    testing_support::sendMouse(*peer, inWindow(knob, grip), 0);
    testing_support::sendMouse(*peer, inWindow(knob, grip), juce::ModifierKeys::leftButtonModifier);
    for (int dy = 5; dy <= 40; dy += 5)
    {
        testing_support::sendMouse(*peer, inWindow(knob, grip.translated(0, -dy)),
                                   juce::ModifierKeys::leftButtonModifier);
        pumpFor(80); // a meter tick takes the turned knob into the record
    }
    // The release is at the last drag position, 40 pixels up, so letting go does not turn the knob
    // any further.
    testing_support::sendMouse(*peer, inWindow(knob, grip.translated(0, -40)), 0);
    const std::string threshold = "/audioProcessing/1/comp/threshold";
    ASSERT_TRUE(pumpUntil([&] { return !sent(threshold).empty(); }, testing_support::boundedWaitMs(3000)));
    pumpFor(400);
    const auto thresholds = sent(threshold);
    ASSERT_FALSE(thresholds.empty());
    // Neighbouring messages must differ in value; the same threshold sent twice in a row fails
    // here.
    for (std::size_t i = 1; i < thresholds.size(); ++i)
        EXPECT_NE(thresholds[i].arguments[0].number, thresholds[i - 1].arguments[0].number) << "one a change";
    EXPECT_FLOAT_EQ(float(thresholds.back().arguments[0].number), processing.compressor.threshold.get());
    EXPECT_GT(processing.compressor.threshold.get(), -20.0f) << "turned up";

    // ADVANCED off, confirmed: the Condenser's simple amounts at the console.
    ASSERT_TRUE(clickUntil(*proc.advancedToggle, [&] { return p.dialogues.isVisible(); }));
    EXPECT_TRUE(view().isVisible()) << "the dialog leaves the page open";
    ASSERT_TRUE(clickUntil(p.dialogues.getOkButton(), [&] { return !processing.dsp.advanced.get(); }));
    ASSERT_TRUE(
        pumpUntil([&] { return !sent("/audioProcessing/1/dsp/punch").empty(); }, testing_support::boundedWaitMs(3000)));
    pumpFor(300);
    // NaN stands for "nothing sent": it equals no number, so a missing message fails the EXPECT_EQ
    // below instead of calling back() on an empty vector.
    const auto last = [&](const std::string& address) {
        const auto found = sent(address);
        return found.empty() ? std::nan("") : found.back().arguments[0].number;
    };
    EXPECT_EQ(last("/audioProcessing/1/dsp/depth"), 70.0);
    EXPECT_EQ(last("/audioProcessing/1/dsp/sparkle"), 75.0);
    EXPECT_EQ(last("/audioProcessing/1/dsp/punch"), 70.0);
    EXPECT_EQ(last("/audioProcessing/1/dsp/advanced"), 0.0);
    EXPECT_TRUE(view().isVisible());

    // A hosted Bramble on USB 4: its plate, gain 22 to 63 and OFF / 60Hz.
    ASSERT_TRUE(tell({ "/usbHostingAudioSource/24/pid", { std::int32_t(74) } },
                     [&] { return model().audioSources[23].usbPid.get() == 74; }));
    // Setting the property updates the page within the call, so the checks that follow need no
    // pumping.
    view().selectedSource.set(LumaraEnums::AudioSourceType(23));
    ASSERT_TRUE(p.usbTypePanel->isShowing());
    EXPECT_EQ(p.usbTypePanel->deviceName.toUpperCase(), "BRAMBLE USB");
    auto& stepper = *p.gainStepper;
    // The stepper counts from 0 and displayOffset shifts what is shown. With 22 at the bottom and
    // a range of 0 to 41, the top reads 22 + 41 = 63.
    EXPECT_EQ(stepper.gain.get() + stepper.displayOffset.get(), 22);
    EXPECT_EQ(stepper.range.get(), std::pair(0, 41));
    ASSERT_TRUE(p.hpfPanel->isShowing());
    EXPECT_EQ(p.hpfPanel->state.getText(), "OFF");
    ASSERT_TRUE(clickUntil(*p.hpfPanel, [&] { return !sent("/usbHostingAudioSource/24/hpf").empty(); }));
    EXPECT_EQ(p.hpfPanel->state.getText(), "60Hz");
    ASSERT_TRUE(clickUntil(*p.hpfPanel, [&] { return p.hpfPanel->state.getText() == "OFF"; })) << "two steps only";
    // Calls the button's handler directly, 41 times for the 41 steps of the range; the last one
    // reaches the top and disables the plus button.
    for (int i = 0; i < 41; ++i)
        stepper.buttonClicked(&stepper.plusButton);
    EXPECT_EQ(stepper.gain.get() + stepper.displayOffset.get(), 63);
    EXPECT_FALSE(stepper.plusButton.isEnabled());

    // The device wants new firmware: the notice covers the page.
    ASSERT_TRUE(tell({ "/usbHostingAudioSource/24/update_required", { std::int32_t(1) } },
                     [&] { return p.updateOverlay->isShowing(); }));
    const auto covered = stepper.getScreenBounds().getCentre();
    // findComponentAt returns the topmost component, so getting the overlay at the stepper's
    // centre shows that a click there would no longer reach the stepper.
    EXPECT_EQ(juce::Desktop::getInstance().findComponentAt(covered), p.updateOverlay.get());
    testing_support::keepScreenshot(testing_support::grabPeer(*peer), "source-page-update-required.png");
    ASSERT_TRUE(tell({ "/usbHostingAudioSource/24/update_required", { std::int32_t(0) } },
                     [&] { return !p.updateOverlay->isVisible(); }));

    // A wireless receiver instead: USB 4 may be split again.
    EXPECT_FALSE(p.unlinkButton->isVisible());
    ASSERT_TRUE(
        tell({ "/usbHostingAudioSource/24/pid", { std::int32_t(70) } }, [&] { return p.unlinkButton->isShowing(); }));
    EXPECT_EQ(p.usbTypePanel->deviceName, "Minnow");

    // WIRELESS 1 with a transmitter in range, half charged, signal 60.
    for (const sim::FakeVideoConsole::Message& m : std::initializer_list<sim::FakeVideoConsole::Message> {
             { "/wirelessAudioSource/4/state", { std::int32_t(2) } },
             { "/wirelessAudioSource/4/type", { std::int32_t(2) } },
             { "/wirelessAudioSource/4/battery_level", { std::int32_t(50) } },
             { "/wirelessAudioSource/4/signal_quality", { std::int32_t(60) } },
             { "/wirelessAudioSource/4/connected", { std::int32_t(1) } } })
        ASSERT_TRUE(console().osc.sendMessage(m));
    // connected is sent last, so once it is in the model the state, type, battery and signal
    // before it can be read as well.
    ASSERT_TRUE(pumpUntil([&] { return model().audioSources[3].wireless.connected.get(); },
                          testing_support::boundedWaitMs(5000)));
    view().selectedSource.set(LumaraEnums::AudioSourceType(3));
    EXPECT_EQ(p.deviceLabel.getText(), "Minnow");
    // The full bar is 15.25 wide, so 50 percent gives 7.625.
    EXPECT_TRUE(p.batterySvg.contains("width=\"7.625000\""));
    // Counts the paths in the SVG: removing "<path" shortens the text by 5 characters for each, so
    // a difference of 10 means two.
    EXPECT_EQ(p.signalSvg.length() - p.signalSvg.replace("<path", "").length(), 2 * 5) << "two arcs";
    pumpFor(300);
    const auto grab = testing_support::grabPeer(*peer);
    testing_support::keepScreenshot(grab, "source-page-wireless-in-program.png");
    ASSERT_TRUE(grab.isValid());
    // Screen coordinates less the peer component's screen position give pixel positions in the
    // grab.
    const auto label = p.deviceLabel.getScreenBounds() - peer->getComponent().getScreenPosition();
    // Measured back from the label's right edge: 18 for the signal, a gap of 8, then 22 for the
    // battery. With the right edge at 200, the battery covers 152 to 174 and the signal starts at
    // 182.
    const juce::Rectangle<int> battery(label.getRight() - 18 - 8 - 22, label.getY(), 22, label.getHeight());
    int green = 0, white = 0;
    for (int y = label.getY(); y < label.getBottom(); ++y)
        for (int x = battery.getX(); x < label.getRight(); ++x)
        {
            const auto c = grab.getPixelAt(x, y);
            // Each comparison adds 0 or 1. Green counts inside the battery's box, and bright
            // unsaturated pixels count inside the signal's last 18 columns.
            green += x < battery.getRight() && drawing::near(c, 0xff00f89a, 40);
            white += x >= label.getRight() - 18 && c.getBrightness() > 0.8f && c.getSaturation() < 0.1f;
        }
    EXPECT_GT(green, 10) << "the battery's bar";
    EXPECT_GT(white, 10) << "the signal's dot and arcs";

    // Bad reports: clamped or shown empty, never a crash.
    ASSERT_TRUE(tell({ "/wirelessAudioSource/4/battery_level", { std::int32_t(150) } },
                     [&] { return p.batterySvg.contains("width=\"15.250000\""); }));
    ASSERT_TRUE(tell({ "/usbHostingAudioSource/24/pid", { std::int32_t(65535) } },
                     [&] { return model().audioSources[23].usbPid.get() == 65535; }));
    // The model keeps 255 as it came, and the page has to cope: further down the selector shows id
    // 0, JUCE's value for no selection, and phantom power is hidden.
    ASSERT_TRUE(tell({ "/audioSource/1/type", { std::int32_t(255) } },
                     [&] { return int(model().audioSources[0].type.get()) == 255; }));
    // NaN is not equal even to itself, so its arrival has to be tested with isnan; waiting for
    // equality would time out.
    ASSERT_TRUE(tell({ "/audioProcessing/1/comp/threshold", { std::numeric_limits<float>::quiet_NaN() } },
                     [&] { return std::isnan(model().audioSources[0].channelProcessing.compressor.threshold.get()); }));
    view().selectedSource.set(LumaraEnums::AudioSourceType(23));
    EXPECT_EQ(p.usbTypePanel->deviceName, "");
    view().selectedSource.set(LumaraEnums::AudioSourceType(0));
    EXPECT_EQ(p.typeSelector->comboBox.getSelectedId(), 0);
    EXPECT_FALSE(p.p48Toggle->isVisible());
    pumpFor(200);

    // Closing the window with the page open lets go of the console.
    const auto mask = engine->session->GetLumaraMetersClient(stage).sourceMask2.get();
    EXPECT_NE(mask & 1ull, 0ull);
    // The page is still open on source 0 here; pumping afterwards runs what the close has queued
    // while the fixture's objects still exist.
    window().closeButtonPressed();
    pumpFor(100);
}

} // namespace
