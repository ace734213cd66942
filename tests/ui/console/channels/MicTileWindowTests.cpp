// The microphone tile in a window on the virtual display, on the simulated
// console: cards, switches and gain buttons clicked through the window's
// peer, each edit found in the console's tree; photographed wired, pairing
// and connected.
#include "tests/ui/console/channels/ConsoleTileFixture.h"

#include "sync/records/ConsoleRecords.h"
#include "sync/records/PadRecords.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/channels/ChanPadsDisplay.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/MicSelectButton.h"
#include "ui/console/channels/MicSelector.h"
#include "ui/console/channels/SourceBlockUSB2.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/buttons/PlusMinusButton.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <gtest/gtest.h>

// With its underlying type given, the enum can be held by value and cast from a number without its
// enumerators.
enum class MXSUIMode : int;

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
        // A failed assertion in the base SetUp returns from that function alone. Without this
        // check the code below would go on with a tile that may not exist.
        if (HasFatalFailure())
            return;
        window.addAndMakeVisible(*tile);
        tile->setTopLeftPosition(28, 20);
        ASSERT_TRUE(window.showOnDisplay());
    }

    void TearDown() override
    {
        // The tile is taken out of the window before the base fixture destroys it.
        window.removeAllChildren();
        MicTile::TearDown();
    }

    juce::Point<int> centreOf(juce::Component& c) { return window.grabPoint(c, c.getLocalBounds().getCentre()); }

    // Pumps messages and grabs again until the picture satisfies the caller. The last picture is
    // returned even when the wait runs out, so the caller's own check can report the colour it
    // found. A non-void function cannot use ASSERT, hence EXPECT.
    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            shot = window.grab();
            return shot.isValid() && ready(shot);
        })) << "the window as the grab's probes wait for it";
        return shot;
    }

    // The tile of 344 x 317 at (28, 20) leaves equal margins: 28 + 344 + 28 = 400 and 20 + 317 +
    // 20 = 357.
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

    // With the strip scrolled to Dynamic, Condenser runs from 259 to 386 px in the view, past the
    // tile's width of 344. The click therefore goes 20 px into the card and not at its centre.
    window.click(window.grabPoint(chooser.card(3), { 20, 40 }));
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputMicrophoneType)) == 3; }));

    window.click(centreOf(*tile->phantomPower->toggle));
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputPower)) == 1; }));
    for (int i = 0; i < 3; ++i)
        window.click(centreOf(*tile->gainSetup->increaseButton));
    // Three clicks from the starting gain of 10 make 13. Only the final value is awaited, so a
    // lost click would leave the wait unfulfilled.
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputMicrophoneGain)) == 13; }));
    // The change to Condenser started a scroll on the manual clock; 700 ms ends it before the
    // picture is taken.
    clock2.advance(700);
    // P48 on: the channel colour at the switch's top, darkening downwards.
    auto& p48 = *tile->phantomPower->toggle;
    const int row = 3;
    const auto lit = window.grabPoint(p48, { p48.getWidth() / 2, row });
    // The expected colour is taken from the switch's own gradient at the probed row. The cast to
    // double matters: a whole-number division of 3 by the height would give 0, the top of the
    // gradient.
    const auto face = p48.onGradient.getColourAtPosition(double(row) / p48.getHeight()).getARGB();
    shot = grabWhen([&](const juce::Image& s) { return near(s.getPixelAt(lit.x, lit.y), face, 2); });
    window.save(shot, "mic-tile-condenser-p48.png");
    EXPECT_TRUE(near(shot.getPixelAt(lit.x, lit.y), face, 2))
        << drawing::hex(shot.getPixelAt(lit.x, lit.y)) << " for " << drawing::hex(juce::Colour(face));
    // The tolerance is wider here because row 3 is already a little darker than the pure channel
    // colour.
    EXPECT_TRUE(near(juce::Colour(face), 0xFF59DD20, 8)) << "in the channel colour";
}

TEST_F(MicTileOnScreen, PairingThenConnectedByThePeer)
{
    makeWireless();
    window.click(centreOf(*tile->pairButton));
    ASSERT_TRUE(until([&] { return int(consoleRadio().getProperty(radioPair)) == 1; }));
    ASSERT_TRUE(until([&] { return tile->statusLabel->isVisible(); }));
    clock2.advance(700); // the strip has scrolled to the wireless card; the icon blinks
    const auto pair = window.grabPoint(*tile->pairButton, { tile->pairButton->getWidth() / 2, 1 });
    // The probe on the button's second row waits for its face while pairing, when the button is
    // disabled.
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
    // The battery arrives separately from the state that shows the Levelmate button. A level of 80
    // becomes 0.8, so more than 0.7 means the card has it and the photograph will too.
    ASSERT_TRUE(
        until([&] { return tile->levelmateButton->isVisible() && tile->chooser->card(11).battery.get() > 0.7f; }));
    const auto levelmate = centreOf(*tile->levelmateButton);
    // The button is 39 px high with its centre at row 19, so 18 px up is row 1, clear of the
    // label.
    shot = grabWhen(
        [&](const juce::Image& s) { return near(s.getPixelAt(levelmate.x, levelmate.y - 18), 0xFFDDDDDD, 3); });
    window.save(shot, "mic-tile-connected.png");
    window.click(levelmate);
    ASSERT_TRUE(until([&] { return int(consoleTx(0).getProperty(txLevelmate)) == 1; }));
}

// The other tiles side by side: Bluetooth with a connected phone, the USB 2
// tile hosting a microphone, the pads of bank 1.
TEST_F(MicTileOnScreen, DigitalUsb2AndPadsTiles)
{
    auto& c = session->GetSyncClient();
    auto root = console->tree();
    // Pad types run through 1 to 5 and colour indices through 0 to 11, so the 24 pads cover each
    // colour index twice.
    for (int i = 0; i < 24; ++i)
        child(root.getChildWithName(SOUNDPADS), PAD, i)
            .setProperty(padName, "Pad_" + juce::String(i), nullptr)
            .setProperty(padType, 1 + i % 5, nullptr)
            .setProperty(padColourIndex, i % 12, nullptr);
    root.getChildWithName(GUI).setProperty(selectedBank, 1, nullptr);
    root.getChildWithName(NETWORK).setProperty(btConnectedAddress, "aa:bb - Jo's Phone", nullptr);
    settle();
    // The records and properties are declared before the tiles built on them, so the tiles are
    // destroyed first.
    Mx2NetworkData network(c);
    MxSyncTypes::SoundPads pads(c);
    SyncProperty<int> bank(c, std::vector<juce::Identifier> { GUI }, selectedBank, 0);
    sigslot::signal_st<bool> shown;
    Property_Base<MXSUIMode> uiMode { MXSUIMode(1) };
    Property_Base<ConfigTabType> tab { ConfigTabType(0) };
    Property_Base<ConfigButtonType> button { ConfigButtonType(0) };
    Property_Base<MixType> mix { MixType(0) };
    ConsoleNavigation nav { shown, uiMode, tab, button, mix };
    auto& e = *engine;
    SourceBlockDigital bluetooth(c, e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.hostedGain,
                                 e.hostedOffset, e.sourceColour, *radio, InputSourceType { 10 }, network,
                                 "Mixara Studio", nav);
    SourceBlockUSB2 usb2(c, e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.hostedGain,
                         e.hostedOffset, e.sourceColour, *radio, e.usb2HostedProductId, e.sourceColour.changed, network,
                         "Mixara Studio", nav, e.padAvailable);
    ChanPadsDisplayMXS padsDisplay(pads, bank, shown, uiMode);
    // The microphone tile leaves the window but stays alive, owned by the fixture.
    window.removeAllChildren();
    // Three tiles of 344 px with gaps of 14 and margins of 20 fill the width: 20 + 344 + 14 + 344
    // + 14 + 344 + 20 = 1100.
    window.setSize(1100, 357);
    // The three tiles have different types, and a braced list needs one, hence the casts to their
    // common base.
    for (auto* t : { static_cast<juce::Component*>(&bluetooth), static_cast<juce::Component*>(&usb2),
                     static_cast<juce::Component*>(&padsDisplay) })
        window.addAndMakeVisible(*t);
    bluetooth.setBounds(20, 20, 344, 317);
    usb2.setBounds(378, 20, 344, 317);
    padsDisplay.setBounds(736, 20, 344, 317);
    e.sourceColour.set(juce::Colour(0xFF00C0E0));
    e.usb2HostedProductId.set(ProductIds::linnetFifthGenB);
    // The name stays the same but the address differs, because a ValueTree reports no change for
    // an equal value. The tile, which now exists, gets a real update and must cut the name out
    // behind the dash.
    root.getChildWithName(NETWORK).setProperty(btConnectedAddress, "cc:dd - Jo's Phone", nullptr);
    ASSERT_TRUE(until([&] { return bluetooth.connectedName == "Jo's Phone"; }));
    const auto panel = window.grabPoint(usb2, { 112, 100 });
    const auto ready = grabWhen(
        [&](const juce::Image& s) { return s.getPixelAt(panel.x, panel.y) == juce::Colour(0xFF00C0E0); });
    window.save(ready, "digital-usb2-pads.png");
    EXPECT_EQ(ready.getPixelAt(panel.x, panel.y), juce::Colour(0xFF00C0E0));
    // The tiles are locals of this test while the window lives on in the fixture, so it lets go of
    // them before they are destroyed.
    window.removeAllChildren();
}
