// The microphone tile in a window on the virtual display, on the simulated
// console: cards, switches and gain buttons clicked through the window's
// peer, each edit found in the console's tree; photographed wired, pairing
// and connected.
#include "tests/ui/console/channels/ConsoleTileFixture.h"

#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/MicSelectButton.h"
#include "ui/console/channels/MicSelector.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/InputGainSetup.h"
#include "ui/console/kit/OnOffButton.h"
#include "ui/console/kit/PlusMinusButton.h"

#include <gtest/gtest.h>

namespace {

using namespace tile_test;
using namespace SyncIds;
using drawing::near;

class MicTileOnScreen : public MicTile
{
protected:
    void SetUp() override
    {
        MicTile::SetUp();
        if (HasFatalFailure())
            return;
        window.addAndMakeVisible(*tile);
        tile->setTopLeftPosition(28, 20);
        ASSERT_TRUE(window.showOnDisplay());
    }

    void TearDown() override
    {
        window.removeAllChildren();
        MicTile::TearDown();
    }

    juce::Point<int> centreOf(juce::Component& c) { return window.grabPoint(c, c.getLocalBounds().getCentre()); }

    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        testing_support::pumpUntil([&] {
            shot = window.grab();
            return shot.isValid() && ready(shot);
        });
        return shot;
    }

    window_testing::HostWindow window { 0xFF131313, 400, 357 };
};

} // namespace

TEST_F(MicTileOnScreen, CardsSwitchesAndGainByThePeer)
{
    auto& chooser = *tile->chooser;
    const auto dynamic = centreOf(chooser.card(2));
    auto shot = grabWhen(
        [&](const juce::Image& s) { return s.getPixelAt(dynamic.x, dynamic.y - 40) == juce::Colour(0xFF59DD20); });
    window.save(shot, "mic-tile-dynamic.png");
    EXPECT_EQ(shot.getPixelAt(dynamic.x, dynamic.y - 40), juce::Colour(0xFF59DD20)) << "Dynamic in the channel colour";

    window.click(window.grabPoint(chooser.card(3), { 20, 40 }));
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputMicrophoneType)) == 3; }));

    window.click(centreOf(*tile->phantomPower->toggle));
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputPower)) == 1; }));
    for (int i = 0; i < 3; ++i)
        window.click(centreOf(*tile->gainSetup->increaseButton));
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputMicrophoneGain)) == 13; }));
    clock2.advance(700);
    shot = grabWhen([&](const juce::Image& s) {
        const auto p = centreOf(*tile->phantomPower->toggle);
        return near(s.getPixelAt(p.x, p.y - 17), 0xFF59DD20, 3);
    });
    window.save(shot, "mic-tile-condenser-p48.png");
}

TEST_F(MicTileOnScreen, PairingThenConnectedByThePeer)
{
    makeWireless();
    window.click(centreOf(*tile->pairButton));
    ASSERT_TRUE(until([&] { return int(consoleRadio().getProperty(radioPair)) == 1; }));
    ASSERT_TRUE(until([&] { return tile->statusLabel->isVisible(); }));
    clock2.advance(700); // the strip has scrolled to the wireless card; the icon blinks
    const auto pair = window.grabPoint(*tile->pairButton, { tile->pairButton->getWidth() / 2, 1 });
    auto shot = grabWhen([&](const juce::Image& s) { return near(s.getPixelAt(pair.x, pair.y), 0xFF2D2D2D, 3); });
    window.save(shot, "mic-tile-pairing.png");
    EXPECT_TRUE(near(shot.getPixelAt(pair.x, pair.y), 0xFF2D2D2D, 3)) << drawing::hex(shot.getPixelAt(pair.x, pair.y));

    consoleTx(0)
        .setProperty(txConnected, true, nullptr)
        .setProperty(txDeviceSN, "SN1", nullptr)
        .setProperty(txDeviceType, 1, nullptr)
        .setProperty(txLevelmate, 0, nullptr)
        .setProperty(txBatteryLevel, 80, nullptr)
        .setProperty(txSignalQuality, 90, nullptr)
        .setProperty(txRecord, true, nullptr);
    consoleSource(1).setProperty(inputWirelessSN, "SN1", nullptr);
    consoleRadio().setProperty(radioPair, -1, nullptr);
    ASSERT_TRUE(
        until([&] { return tile->levelmateButton->isVisible() && tile->chooser->card(11).battery.get() > 0.7f; }));
    const auto levelmate = centreOf(*tile->levelmateButton);
    shot = grabWhen(
        [&](const juce::Image& s) { return near(s.getPixelAt(levelmate.x, levelmate.y - 18), 0xFFDDDDDD, 3); });
    window.save(shot, "mic-tile-connected.png");
    window.click(levelmate);
    ASSERT_TRUE(until([&] { return int(consoleTx(0).getProperty(txLevelmate)) == 1; }));
}
