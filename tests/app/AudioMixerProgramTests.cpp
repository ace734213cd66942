// The video console's audio mixer in the running program: "Stage" on line
// at 127.0.0.2 reports three sources, the settings page's "Audio Mixer" tab
// opens the window through the peer, a fader clicked and dragged there
// reaches the fake console as OSC, and what the console sends back moves the
// strip.
#include "tests/app/StageTabOnDesk.h"

#include "app/settings/LumaraAudioMixerWindow.h"
#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/MeterComponent.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/mixer/LumaraAudioProcessingOverlay.h"
#include "ui/lumara/mixer/MixSelectors.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/NewStripPopover.h"
#include "ui/lumara/mixer/RecStreamViewPanel.h"
#include "ui/lumara/mixer/Strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;

// Keyboard modifiers held for mouse events handed to a peer (the peer takes
// only the buttons from the event).
struct HeldKeys
{
    explicit HeldKeys(int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(flags); }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

class AudioMixerInProgram : public app_test::StageTabOnDesk
{
protected:
    LumaraAudioMixerWindow& window() { return *page().audioMixerWindow; }
    MixerPanel& panel() { return *window().content->mixerPanel; }
    Strip& strip(int i) { return *panel().strips[std::size_t(i)]; }
    juce::Point<float> inWindow(juce::Component& c, juce::Point<int> p)
    {
        return window().getLocalPoint(&c, p).toFloat();
    }
    LumaraInfo& model() { return GetLumaraInfo(*engine->session, stage); }
    // The fake's value of the last message under address; NaN before any.
    double lastValue(const std::string& address)
    {
        const auto found = sent(address);
        return found.empty() || found.back().arguments.empty() ? std::nan("") : found.back().arguments[0].number;
    }
};

TEST_F(AudioMixerInProgram, AFaderDraggedInTheWindowReachesTheConsoleAndTheConsolesLevelComesBack)
{
    selectStage();
    if (HasFatalFailure())
        return;
    // The console reports COMBO 1, WIRELESS 1 and USB 1 at places 0, 1, 2.
    struct Reported
    {
        int type, position;
        const char* name;
    };
    for (const auto& r : { Reported { 0, 0, "LECTERN" }, Reported { 3, 1, "HOST" }, Reported { 20, 2, "LAPTOP" } })
    {
        const auto base = "/audioSource/" + std::to_string(r.type + 1);
        ASSERT_TRUE(console().osc.sendMessage({ base + "/position", { std::int32_t(r.position) } }));
        ASSERT_TRUE(console().osc.sendMessage({ base + "/name", { std::string(r.name) } }));
        ASSERT_TRUE(console().osc.sendMessage({ base + "/enable", { std::int32_t(1) } }));
    }
    ASSERT_TRUE(
        pumpUntil([&] { return model().audioSources[20].enabled.get(); }, testing_support::boundedWaitMs(5000)));

    ASSERT_TRUE(openAudioMixerFromTab());
    auto* peer = window().getPeer();
    ASSERT_NE(peer, nullptr);
    auto& content = *window().content;
    EXPECT_EQ(content.mixerPanel->getBounds(), juce::Rectangle<int>(26, 99, 1145, 518));
    EXPECT_EQ(content.recStreamPanel->getBounds(), juce::Rectangle<int>(939, 22, 232, 66));
    EXPECT_EQ(content.titleLabel.getBounds(), juce::Rectangle<int>(26, 22, 913, 66));
    for (int t : { 0, 3, 20 })
        EXPECT_TRUE(strip(t).isVisible()) << t;
    EXPECT_EQ(strip(0).getX(), 0);
    EXPECT_LT(strip(0).getX(), strip(3).getX());
    EXPECT_LT(strip(3).getX(), strip(20).getX());
    EXPECT_EQ(strip(3).nameEditor->name.get(), "HOST");
    pumpFor(300);
    console().osc.clearLog();

    // Ctrl-click on COMBO 1's fader: unity, once, without a drag.
    auto& fader = strip(0).levelSlider;
    const auto low = inWindow(fader, { 8, fader.getHeight() - 30 });
    testing_support::sendMouse(*peer, low, 0);
    {
        HeldKeys ctrl(juce::ModifierKeys::commandModifier);
        testing_support::sendMouse(*peer, low, juce::ModifierKeys::leftButtonModifier);
        testing_support::sendMouse(*peer, low, 0);
    }
    const std::string level = "/submix/stream/1/level";
    ASSERT_TRUE(console().osc.waitFor([&] { return !sent(level).empty(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_NEAR(lastValue(level), 0.709, 1e-6);
    EXPECT_EQ(sent(level).front().tags, "f");
    pumpFor(200);
    EXPECT_EQ(sent(level).size(), 1u) << "once";

    // Dragged to the top: 1.0 and 6.0dB, at the console too.
    testing_support::sendMouse(*peer, low, juce::ModifierKeys::leftButtonModifier);
    for (int y = fader.getHeight() - 40; y >= -20; y -= 20)
        testing_support::sendMouse(*peer, inWindow(fader, { 8, y }), juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(*peer, inWindow(fader, { 8, -20 }), 0);
    EXPECT_FLOAT_EQ(model().audioSources[0].mixes[0].level.get(), 1.0f);
    EXPECT_EQ(strip(0).levelLabel.getText(), "6.0dB");
    ASSERT_TRUE(console().osc.waitFor([&] { return lastValue(level) == 1.0; }, testing_support::boundedWaitMs(5000)));
    testing_support::keepScreenshot(window().createComponentSnapshot(window().getLocalBounds()), "audio-mixer-top.png");

    // The console's own value comes back to the strip, and its renaming.
    ASSERT_TRUE(console().osc.sendMessage({ level, { 0.5f } }));
    ASSERT_TRUE(
        pumpUntil([&] { return strip(0).levelLabel.getText() == "-6.0dB"; }, testing_support::boundedWaitMs(5000)))
        << strip(0).levelLabel.getText();
    EXPECT_NEAR(strip(0).levelSlider.getValue(), 0.5, 1e-6);
    ASSERT_TRUE(console().osc.sendMessage({ "/audioSource/1/name", { std::string("PULPIT") } }));
    ASSERT_TRUE(
        pumpUntil([&] { return strip(0).nameEditor->name.get() == "PULPIT"; }, testing_support::boundedWaitMs(5000)));

    // The console's meter values move the strips' bars on the display: a
    // pixel near each bar's foot turns from the empty track to the gradient's
    // green at the next tick.
    const auto barFoot = [&](const juce::Image& shot, int t) {
        auto& meter = *strip(t).meter;
        const auto at = window().getLocalPoint(&meter, juce::Point<int>(1, meter.getHeight() - 20));
        return shot.getPixelAt(at.x, at.y);
    };
    const auto quiet = testing_support::grabPeer(*peer);
    ASSERT_TRUE(quiet.isValid());
    for (int t : { 0, 3, 20 })
        EXPECT_TRUE(testing_support::near(barFoot(quiet, t), 0xff282828, 6))
            << t << " " << barFoot(quiet, t).toString();
    const std::array<float, 4> loud { 0.5f, 0.6f, 0.5f, 0.6f };
    ASSERT_TRUE(console().osc.sendMessage(
        sim::FakeVideoConsole::meterValues({ 0.5f, 0.6f, 0.5f, 0.6f }, 0, { { 0, loud }, { 3, loud }, { 20, loud } })));
    auto& meters = engine->session->GetLumaraMetersClient(stage);
    ASSERT_TRUE(
        pumpUntil([&] { return meters.channelLevels[0][20][3].load() == 0.6f; }, testing_support::boundedWaitMs(5000)));
    ProgramOnDesk::fake->manualClock.advance(MixerPanel::meterPeriodMs);
    pumpFor(100);
    const auto metered = testing_support::grabPeer(*peer);
    ASSERT_TRUE(metered.isValid());
    testing_support::keepScreenshot(metered, "audio-mixer-metered.png");
    for (int t : { 0, 3, 20 })
    {
        const auto c = barFoot(metered, t);
        EXPECT_TRUE(c.getGreen() > 0xc0 && c.getRed() < 0x80 && c.getBlue() < 0x40) << t << " " << c.toString();
    }

    // A busy text covers the window with no way to close it.
    engine->lumaraProgressText.set("LOADING SHOW");
    EXPECT_TRUE(content.progressOverlay.isVisible());
    EXPECT_EQ(content.progressOverlay.title.get(), "LOADING SHOW");
    EXPECT_FALSE(content.progressOverlay.closable.get());
    engine->lumaraProgressText.set("");
    EXPECT_FALSE(content.progressOverlay.isVisible());

    // Recording on the console takes the editing away.
    model().record.set(true);
    EXPECT_FALSE(panel().newStripButton->isEnabled());
    EXPECT_FALSE(strip(0).editable.get());

    // The gear on COMBO 1 opens the processing view on it, next steps to
    // WIRELESS 1, and a click on the veil beside the frame closes it.
    auto& view = *panel().processingOverlay;
    auto& gear = strip(0).sourceButton;
    testing_support::clickThroughPeer(*peer, inWindow(gear, gear.getLocalBounds().getCentre()));
    ASSERT_TRUE(pumpUntil([&] { return view.isVisible(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(int(view.mode.get()), int(LumaraAudioProcessingOverlay::Source));
    EXPECT_EQ(int(view.selectedSource.get()), 0);
    auto& navigation = *view.component->navigation;
    ASSERT_TRUE(navigation.nextButton.isEnabled());
    testing_support::clickThroughPeer(
        *peer, inWindow(navigation.nextButton, navigation.nextButton.getLocalBounds().getCentre()));
    EXPECT_EQ(int(view.selectedSource.get()), 3);
    EXPECT_EQ(navigation.nameEditor->name.get(), "HOST");
    testing_support::clickThroughPeer(*peer, inWindow(view, { 10, view.getHeight() - 10 }));
    EXPECT_FALSE(view.isVisible());

    // "USB 1 CHAT" chosen in the real menu: the console is asked for that
    // mix's meters, and MIX MINUS sends the mix's output selection.
    const auto mixes = mixMenuFor(record->lumaraModel.get());
    const auto row = std::find(mixes.begin(), mixes.end(), LumaraEnums::MixType::usb1chat) - mixes.begin();
    ASSERT_LT(row, std::ptrdiff_t(mixes.size()));
    console().osc.clearLog();
    auto& selector = *panel().mixSelector;
    ASSERT_TRUE(testing_support::takeForeground(*peer));
    testing_support::clickThroughPeer(*peer, inWindow(selector, selector.getLocalBounds().getCentre()));
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    ASSERT_TRUE(testing_support::clickMenuRow(int(row)));
    ASSERT_TRUE(pumpUntil([&] { return panel().currentMix.get() == LumaraEnums::MixType::usb1chat; },
                          testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(selector.getCaption(), "USB 1 CHAT");
    const auto masksWithMix = [&](int m) {
        for (const auto& message : sent("/meters/masks"))
            if (!message.arguments.empty() && !message.arguments[0].blob.empty()
                && message.arguments[0].blob[0] == std::uint8_t(m))
                return true;
        return false;
    };
    EXPECT_TRUE(console().osc.waitFor([&] { return masksWithMix(7); }, testing_support::boundedWaitMs(5000)));
    // A fresh console carries the mix minus there: CUSTOM first, then back.
    auto& outputs = *panel().outputMixSelector;
    ASSERT_TRUE(outputs.mixMinusButton.isShowing());
    const std::string selection = "/audio_settings/outputmix_selection";
    for (const auto& [button, value] :
         { std::pair { &outputs.customButton, 2.0 }, std::pair { &outputs.mixMinusButton, 1.0 } })
    {
        console().osc.clearLog();
        testing_support::clickThroughPeer(*peer, inWindow(*button, button->getLocalBounds().getCentre()));
        ASSERT_TRUE(
            console().osc.waitFor([&] { return !sent(selection).empty(); }, testing_support::boundedWaitMs(5000)))
            << value;
        const auto chosen = sent(selection).back();
        ASSERT_EQ(chosen.arguments.size(), 2u) << chosen.tags;
        EXPECT_EQ(chosen.arguments[0].number, 7.0) << "USB 1 CHAT's output";
        EXPECT_EQ(chosen.arguments[1].number, value);
    }
    EXPECT_EQ(int(model().mixerSettings.outputmix_selection[6].get()), 1);

    // Closed: the window's target goes and the meters ask for no mix.
    window().closeButtonPressed();
    EXPECT_TRUE(window().device.get().isNone());
    EXPECT_EQ(int(engine->session->GetLumaraMetersClient(stage).mix.get()), 14);
    EXPECT_FALSE(panel().isMeterTimerRunning()) << "a closed window wakes nothing";
}

} // namespace
