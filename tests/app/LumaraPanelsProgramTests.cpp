// The video console's equaliser panel in the running program, the console a
// fake on loopback: the panel chained to source 1 of the console's record as
// its owner chains it and committed from a 33 ms timer on a manual clock;
// LOW GAIN held and LOW Q turned through the panel's window's peer leave as
// one OSC message, and the console's own message moves the knob without
// being sent back.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "common/Chain.h"
#include "session/OrvaneSession.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/SimulatedDesk.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/processing/ZarnexEQPanel.h"
#include "ui/processing/ParameterRotaryWithHold.h"
#include "ui/processing/PointerControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using testing_support::sendMouse;

// Leaves the display's pointer where it is.
struct StillPointer final : PointerControl
{
    void hide(juce::Component&) override {}
    void restore(juce::Component&, juce::Point<int>) override {}
};

class LumaraPanelsInProgram : public app_test::StageOnDesk
{
protected:
    // Its tile clicked through the main window's peer, on line.
    void selectStage()
    {
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        ASSERT_TRUE(pumpUntil([&] { return tiles.size() == 1 && tiles[0]->isEnabled(); },
                              testing_support::boundedWaitMs(15000)));
        auto* window = app->mainWindowObject();
        const auto at = window->getLocalPoint(tiles[0], juce::Point<int>(150, 45));
        testing_support::clickThroughPeer(*window->getPeer(), at.toFloat());
        ASSERT_TRUE(pumpUntil([&] { return engine->currentDevice.get() == tiles[0]->uid; },
                              testing_support::boundedWaitMs(5000)));
        ASSERT_TRUE(pumpUntil([&] { return fake().hasPeer() && fake().messageCount() >= 4; },
                              testing_support::boundedWaitMs(8000)));
        ASSERT_TRUE(fake().sendMessage({ "/device/name", { std::string("Stage") } }));
        record = engine->session->FindDevice(tiles[0]->uid);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return record->info.lumaraOnline.get(); }, testing_support::boundedWaitMs(8000)));
    }

    std::size_t logged(const std::string& address) const
    {
        const auto all = desk.consoles.front()->osc.messages();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const auto& m) { return m.address == address; }));
    }

    Session::Device* record = nullptr;
};

} // namespace

TEST_F(LumaraPanelsInProgram, AnEqualiserEditLeavesAsOneMessageAndTheConsolesReplyMovesTheKnobWithoutAnEcho)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    auto& eq = record->info.lumara->audioSources[1].channelProcessing.eq;

    ManualClock clock;
    window_testing::HostWindow host(0xff202020, 640, 360);
    ZarnexEQPanel panel(GetLumaraFont(16.0f), clock);
    StillPointer still;
    for (auto* r : { panel.lowGainRotary.get(), panel.lowQRotary.get() })
        r->setPointerControl(still);
    // Chained as the processing view chains the selected source.
    std::vector<sigslot::scoped_connection> keep;
    chain(eq.on, panel.power, &keep);
    chain(eq.lowOn, panel.lowOn, &keep);
    chain(eq.lowShelf, panel.lowFrequency, &keep);
    chain(eq.lowGain, panel.lowGain, &keep);
    chain(eq.lowQ, panel.lowQ, &keep);
    chain(eq.midOn, panel.midOn, &keep);
    chain(eq.midBell, panel.midFrequency, &keep);
    chain(eq.midGain, panel.midGain, &keep);
    chain(eq.midQ, panel.midQ, &keep);
    chain(eq.highOn, panel.highOn, &keep);
    chain(eq.highBell, panel.highFrequency, &keep);
    chain(eq.highGain, panel.highGain, &keep);
    chain(eq.highQ, panel.highQ, &keep);
    // The console switches the equaliser and its low band on.
    ASSERT_TRUE(fake().sendMessage({ "/audioProcessing/2/eq/on", { std::int32_t(1) } }));
    ASSERT_TRUE(fake().sendMessage({ "/audioProcessing/2/eq/low_on", { std::int32_t(1) } }));
    ASSERT_TRUE(
        pumpUntil([&] { return panel.power.get() && panel.lowOn.get(); }, testing_support::boundedWaitMs(5000)));

    host.addAndMakeVisible(panel);
    panel.setBounds(15, 9, 609, 342);
    panel.connected.set(true);
    ASSERT_TRUE(host.showOnDisplay());
    ClockTimer commit(clock, [&] { panel.StoreValues(); });
    commit.start(33);
    pumpFor(200);
    fake().clearLog();

    auto& peer = *host.getPeer();
    const auto knob = [&](ParameterRotary& r) {
        return host.getLocalPoint(&r, juce::Point<int>(r.getHeight() / 2, r.getHeight() / 2)).toFloat();
    };
    // LOW GAIN held still for half a second shows LOW Q in its place.
    const auto gainAt = knob(*panel.lowGainRotary);
    sendMouse(peer, gainAt, 0);
    sendMouse(peer, gainAt, juce::ModifierKeys::leftButtonModifier);
    clock.advance(500);
    sendMouse(peer, gainAt, 0);
    ASSERT_TRUE(panel.lowQRotary->isVisible());
    ASSERT_FALSE(panel.lowGainRotary->isVisible());

    // LOW Q turned up by a drag; the record has it only after the tick.
    const float heldQ = eq.lowQ.get();
    const auto qAt = knob(*panel.lowQRotary);
    sendMouse(peer, qAt, 0);
    sendMouse(peer, qAt, juce::ModifierKeys::leftButtonModifier);
    for (int dy = 5; dy <= 40; dy += 5)
        sendMouse(peer, qAt - juce::Point<float>(0.0f, float(dy)), juce::ModifierKeys::leftButtonModifier);
    sendMouse(peer, qAt - juce::Point<float>(0.0f, 40.0f), 0);
    const float turned = panel.lowQRotary->value.get();
    ASSERT_GT(turned, heldQ);
    EXPECT_EQ(eq.lowQ.get(), heldQ);
    clock.advance(33);
    EXPECT_EQ(eq.lowQ.get(), turned);
    ASSERT_TRUE(
        pumpUntil([&] { return logged("/audioProcessing/2/eq/low_q") >= 1; }, testing_support::boundedWaitMs(5000)));
    clock.advance(33 * 5);
    pumpFor(300);
    EXPECT_EQ(logged("/audioProcessing/2/eq/low_q"), 1u);
    const auto sent = fake().messages();
    for (const auto& m : sent)
        if (m.address == "/audioProcessing/2/eq/low_q")
        {
            ASSERT_EQ(m.arguments.size(), 1u);
            EXPECT_FLOAT_EQ(static_cast<float>(m.arguments[0].number), turned);
        }
    host.save(host.grab(), "lumara-equaliser-low-q.png");

    // The console's own value moves the knob; the ticks send nothing back.
    fake().clearLog();
    ASSERT_TRUE(fake().sendMessage({ "/audioProcessing/2/eq/low_q", { 2.5f } }));
    ASSERT_TRUE(pumpUntil([&] { return panel.lowQRotary->value.get() == 2.5f; }, testing_support::boundedWaitMs(5000)));
    clock.advance(33 * 5);
    pumpFor(300);
    EXPECT_EQ(eq.lowQ.get(), 2.5f);
    EXPECT_EQ(logged("/audioProcessing/2/eq/low_q"), 0u);
    panel.connected.set(false);
}
