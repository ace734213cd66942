// The effects page in a window on the virtual display, on the simulated
// flagship console: LEVEL dragged through the peer reaches the console's
// EFFECTS_PARAMETERS of the selected channel, the console's echoOn comes
// back to the switch, and the power switches speak only while they show.
// On the channel configuration page: the page's effect type opens the
// panels, a click on the reverb switch reaches the console, Done closes
// them. Photographed.
#include "tests/ui/console/channels/ChanConfigPageFixture.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"
#include "ui/console/processing/effects/ChannelEffects.h"

#include <gtest/gtest.h>

namespace {

using namespace tile_test;
using namespace SyncIds;
using drawing::near;
using testing_support::sendMouse;

class EffectsOnScreen : public MicTile
{
protected:
    void SetUp() override
    {
        // The simulator's effect values are arbitrary: give channel 3 real ones.
        child(console->tree(), EFFECTS_PARAMETERS, 3)
            .setProperty(echoOn, false, nullptr)
            .setProperty(echoMix, 0.25f, nullptr)
            .setProperty(echoDelay, 0.5f, nullptr)
            .setProperty(echoDecay, 0.5f, nullptr)
            .setProperty(echoLowCut, 0.5f, nullptr)
            .setProperty(echoHighCut, 0.5f, nullptr)
            .setProperty(reverbOn, false, nullptr)
            .setProperty(reverbMix, 0.5f, nullptr)
            .setProperty(reverbLowCut, 0.5f, nullptr)
            .setProperty(reverbHighCut, 0.5f, nullptr)
            .setProperty(reverbModel, 0.4f, nullptr);
        MicTile::SetUp();
        if (HasFatalFailure())
            return;
        setWidgetAnnouncer(&announcer);
        page = std::make_unique<ChannelEffects>(session->GetSyncClient(), type);
        page->setBounds(10, 10, 780, 341);
        window.addAndMakeVisible(*page);
        ASSERT_TRUE(window.showOnDisplay());
        ASSERT_TRUE(until([&] { return page->echo->Record() != nullptr && page->echo->Record()->index == 3; }));
        settle();
    }

    void TearDown() override
    {
        page.reset();
        setWidgetAnnouncer(nullptr);
        MicTile::TearDown();
    }

    juce::ValueTree consoleFx() { return child(console->tree(), EFFECTS_PARAMETERS, 3); }
    juce::Point<float> inWindow(juce::Component& c)
    {
        return window.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    }

    FakeAccessibilityAnnouncer announcer;
    Property_Base<int> type { 2 };
    window_testing::HostWindow window { 0xFF2D2D2D, 800, 361 };
    std::unique_ptr<ChannelEffects> page;
};

TEST_F(EffectsOnScreen, LevelDraggedReachesTheConsoleAndEchoOnComesBack)
{
    type.set(0);
    ASSERT_TRUE(page->echo->isShowing());
    auto& peer = *window.getPeer();
    const auto at = inWindow(page->echo->knobs[ChannelEcho::level]);
    sendMouse(peer, at, 0);
    sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    for (int dy = 10; dy <= 60; dy += 10)
        sendMouse(peer, at.translated(0.0f, -float(dy)), juce::ModifierKeys::leftButtonModifier);
    sendMouse(peer, at.translated(0.0f, -60.0f), 0);
    ASSERT_TRUE(until([&] { return static_cast<float>(consoleFx()[echoMix]) > 0.25f; }));
    const float sent = static_cast<float>(consoleFx()[echoMix]);
    EXPECT_LE(sent, 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(page->echo->knobs[ChannelEcho::level].getValue()), sent);

    // The console turns the echo on: the lever follows and says so once.
    announcer.made.clear();
    consoleFx().setProperty(echoOn, true, nullptr);
    ASSERT_TRUE(until([&] { return page->echo->powerSwitch.IsOn(); }));
    settle();
    ASSERT_EQ(announcer.made.size(), 1u);
    EXPECT_EQ(announcer.made[0].text, "Power switch is On. Click to turn off.");
    EXPECT_EQ(announcer.made[0].priority, AccessibilityAnnouncer::Priority::medium);
    const auto shot = window.grab();
    ASSERT_TRUE(shot.isValid());
    window.save(shot, "effects-echo.png");
    const auto dot = page->echo->dots[0].getCentre().toInt() + page->getPosition();
    EXPECT_TRUE(near(shot.getPixelAt(dot.x, dot.y), 0xFFFFDA1B, 12)) << drawing::hex(shot.getPixelAt(dot.x, dot.y));

    // A click through the peer turns it off on the console, then on screen.
    window.click(inWindow(page->echo->powerSwitch).toInt());
    ASSERT_TRUE(until([&] { return !static_cast<bool>(consoleFx()[echoOn]); }));
    ASSERT_TRUE(until([&] { return !page->echo->powerSwitch.IsOn(); }));
    ASSERT_EQ(announcer.made.size(), 2u);
    EXPECT_EQ(announcer.made[1].text, "Power switch is Off. Click to turn on.");
}

TEST_F(EffectsOnScreen, AHiddenSwitchSaysNothing)
{
    type.set(0); // the reverb panel stays hidden
    announcer.made.clear();
    consoleFx().setProperty(reverbOn, true, nullptr);
    ASSERT_TRUE(until([&] { return page->reverb->powerSwitch.IsOn(); }));
    settle();
    EXPECT_TRUE(announcer.made.empty());
    EXPECT_EQ(page->reverb->powerSwitch.getDescription(), "Power switch is On. Click to turn off.");

    type.set(1);
    ASSERT_TRUE(page->reverb->isShowing());
    consoleFx().setProperty(reverbOn, false, nullptr);
    ASSERT_TRUE(until([&] { return !page->reverb->powerSwitch.IsOn(); }));
    settle();
    ASSERT_EQ(announcer.made.size(), 1u);
    EXPECT_EQ(announcer.made[0].text, "Power switch is Off. Click to turn on.");
    EXPECT_EQ(page->reverb->labels[ChannelReverb::roomName].getText(), juce::String("LARGE ROOM"));
    // Grabbed once the panel shows, its switch off: the thumb in the lower
    // half of the black slot, none of it in the upper.
    auto& power = page->reverb->powerSwitch;
    const auto upper = window.grabPoint(power, { power.getWidth() / 2, power.getHeight() / 4 });
    const auto lower = window.grabPoint(power, { power.getWidth() / 2, power.getHeight() * 3 / 4 });
    const auto drawnOff = [&](const juce::Image& s) {
        return near(s.getPixelAt(70, 28), 0xFFEDEDED, 12) && s.getPixelAt(lower.x, lower.y).getBrightness() > 0.75f
               && s.getPixelAt(upper.x, upper.y).getBrightness() < 0.2f;
    };
    const auto shot = window.grabUntil(drawnOff);
    ASSERT_TRUE(shot.isValid());
    window.save(shot, "effects-reverb.png");
    EXPECT_TRUE(near(shot.getPixelAt(10 + 60, 10 + 18), 0xFFEDEDED, 12)) << drawing::hex(shot.getPixelAt(70, 28));
    EXPECT_GT(shot.getPixelAt(lower.x, lower.y).getBrightness(), 0.75f)
        << drawing::hex(shot.getPixelAt(lower.x, lower.y));
    EXPECT_LT(shot.getPixelAt(upper.x, upper.y).getBrightness(), 0.2f)
        << drawing::hex(shot.getPixelAt(upper.x, upper.y));
}

// The page's own effects view: its effect type opens the panels of the
// console's selected channel, Done takes the page back to its main view.
bool same(const juce::var& a, const juce::var& b)
{
    return a == b;
}

class EffectsInTheConfigPage : public ChanConfigPageTile
{
protected:
    void SetUp() override
    {
        child(console->tree(), EFFECTS_PARAMETERS, 3).setProperty(reverbOn, false, nullptr);
        child(console->tree(), CHANNEL, 3).setProperty(channelBypassProcessing, false, nullptr); // effects enabled
        MicTile::SetUp();
        if (HasFatalFailure())
            return;
        makePage(10, 10);
        window.addAndMakeVisible(*page);
        ASSERT_TRUE(until([&] { return page->BoundSource() == 1; }));
        ASSERT_TRUE(window.showOnDisplay());
    }

    void TearDown() override
    {
        window.removeAllChildren();
        ChanConfigPageTile::TearDown();
    }

    window_testing::HostWindow window { 0xFF131313, 800, 441 };
};

TEST_F(EffectsInTheConfigPage, TheReverbOpensSwitchesOnTheConsoleAndDoneCloses)
{
    auto* effects = dynamic_cast<ChannelEffects*>(page->effectsView.get());
    ASSERT_NE(effects, nullptr);
    page->effectsPage.set(1);
    ASSERT_TRUE(effects->reverb->isShowing());
    EXPECT_FALSE(effects->echo->isVisible());
    ASSERT_NE(effects->reverb->Record(), nullptr);
    EXPECT_EQ(effects->reverb->Record()->index, 3);
    EXPECT_FALSE(page->closeButton->isVisible());
    ASSERT_TRUE(page->effectsView->isEnabled());

    auto& sw = effects->reverb->powerSwitch;
    const juce::var channel2 = child(console->tree(), EFFECTS_PARAMETERS, 2)[reverbOn];
    window.click(window.grabPoint(sw, sw.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return static_cast<bool>(child(console->tree(), EFFECTS_PARAMETERS, 3)[reverbOn]); }));
    ASSERT_TRUE(until([&] { return sw.IsOn(); }));
    EXPECT_TRUE(same(child(console->tree(), EFFECTS_PARAMETERS, 2)[reverbOn], channel2)) << "only channel 3";
    // The X server shows the repaint when it gets to it: a slow run takes
    // more than one grab.
    const auto thumb = window.grabPoint(sw, { sw.getWidth() / 2, sw.getHeight() / 4 });
    juce::Image shot;
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        settle();
        shot = window.grab();
        if (shot.isValid() && shot.getPixelAt(thumb.x, thumb.y).getBrightness() > 0.7f)
            break;
    }
    ASSERT_TRUE(shot.isValid());
    window.save(shot, "config-page-reverb.png");
    EXPECT_GT(shot.getPixelAt(thumb.x, thumb.y).getBrightness(), 0.7f)
        << drawing::hex(shot.getPixelAt(thumb.x, thumb.y));

    window.click(window.grabPoint(effects->done, effects->done.getLocalBounds().getCentre()));
    EXPECT_EQ(page->effectsPage.get(), 2);
    EXPECT_FALSE(page->effectsView->isVisible());
    EXPECT_TRUE(page->closeButton->isVisible());
}

} // namespace
