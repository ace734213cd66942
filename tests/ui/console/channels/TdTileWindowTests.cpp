// The streaming console's tiles in a window on the virtual display: gain
// ranges through the peer's clicks, the recoloured pictures and their
// boxes, the USB 2 column and offset, and the wireless tile's states on the
// simulated console's radio.
#include "tests/ui/console/channels/ConsoleTileFixture.h"

#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/InstToggle.h"
#include "ui/console/channels/SourceBlockTdBase.h"
#include "ui/console/channels/SourceBlockTdWifi.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/buttons/PlusMinusButton.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <gtest/gtest.h>

namespace {

using namespace tile_test;
using namespace SyncIds;
using drawing::near;

// Whether any pixel of the picture box is near the colour.
bool boxHas(const juce::Image& shot, juce::Rectangle<int> box, juce::uint32 argb)
{
    // getBottom and getRight are one past the box, so both loops stop before them. The box must be
    // in the image's coordinates: callers add the tile's position. An empty box gives false.
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (near(shot.getPixelAt(x, y), argb, 6))
                return true;
    return false;
}

// Puts four tiles side by side in one window. Mic, instrument and headset share model, while USB 2
// works on hosted. The wireless tile needs the session's client, so the tests that use it build
// their own.
class TdTiles : public MicTile
{
protected:
    void SetUp() override
    {
        MicTile::SetUp();
        // A fatal failure in the base SetUp does not stop this function by itself.
        if (HasFatalFailure())
            return;
        for (auto* t : { static_cast<juce::Component*>(&mic), static_cast<juce::Component*>(&inst),
                         static_cast<juce::Component*>(&headset), static_cast<juce::Component*>(&usb2) })
            window.addAndMakeVisible(*t);
        // Each tile starts 354 after the last, its width of 344 plus a gap of 10. The fourth ends
        // at 1072 + 344 = 1416, inside the window's 1430.
        mic.setBounds(10, 10, 344, 317);
        inst.setBounds(364, 10, 344, 317);
        headset.setBounds(718, 10, 344, 317);
        usb2.setBounds(1072, 10, 344, 317);
        // The clicks and grabs need a window that is really up, so a test must not start without
        // one.
        ASSERT_TRUE(window.showOnDisplay());
    }

    void TearDown() override
    {
        // Detaches the tiles without deleting them; they are members of the fixture.
        window.removeAllChildren();
        MicTile::TearDown();
    }

    // Sends real clicks to the window at the button's centre, so hit testing and the button's own
    // handling are covered as well. The tile must be in the window.
    void clickGain(SourceBlockBase& tile, bool up, int times)
    {
        auto& b = up ? *tile.gainSetup->increaseButton : *tile.gainSetup->decreaseButton;
        for (int i = 0; i < times; ++i)
            window.click(window.grabPoint(b, b.getLocalBounds().getCentre()));
    }

    // Drawing reaches the display some time after a change, so this grabs again until the caller's
    // probe accepts the picture. On a timeout the expectation fails and the last grab is still
    // returned, perhaps an invalid one. ASSERT cannot be used in a function that returns a value.
    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            shot = window.grab();
            return shot.isValid() && ready(shot);
        })) << "the window as the grab's probes wait for it";
        return shot;
    }

    // Declared before the tiles built on them, so these properties outlive the tiles.
    ProcessingProperties model, hosted;
    sigslot::signal_st<juce::Colour> colour;
    Property_Base<bool> padAvailable { false }, hostedOffset { false };
    Property_Base<int> pageSource { 0 }, product { 65535 };
    SourceBlockTdMic mic { model, colour };
    SourceBlockTdInst inst { model };
    SourceBlockTdHeadset headset { model };
    SourceBlockTdUSB2 usb2 { hosted, colour, padAvailable, hostedOffset, pageSource, product };
    // Declared last and so destroyed first, while the tiles are still alive.
    window_testing::HostWindow window { 0xFF131313, 1430, 337 };
};

} // namespace

TEST_F(TdTiles, GainRangesByThePeer)
{
    int writes = 0;
    sigslot::scoped_connection counted = model.microphoneGain.changed.connect([&](int) { ++writes; });
    model.microphoneGain.set(75);
    // Setting 75 was itself counted, so the counter starts afresh before the clicks.
    writes = 0;
    clickGain(mic, true, 3);
    EXPECT_EQ(model.microphoneGain.get(), 76);
    // Three clicks from 75 give one change, to 76; the two clicks at the limit emit nothing.
    EXPECT_EQ(writes, 1);
    model.microphoneGain.set(0);
    writes = 0;
    clickGain(mic, false, 1);
    EXPECT_EQ(writes, 0) << "0 - 1 emits nothing";
    EXPECT_EQ(mic.gainSetup->readout.getText(), "0dB");

    model.microphoneGain.set(39);
    clickGain(headset, true, 3);
    // Same property as the mic tile but another limit: 39 stops at 40 here, where the mic tile
    // would go on to 76.
    EXPECT_EQ(model.microphoneGain.get(), 40) << "the headset shares the microphone gain, to 40";
    model.instrumentGain.set(75);
    clickGain(inst, true, 2);
    EXPECT_EQ(model.instrumentGain.get(), 76);

    hosted.digitalGain.set(39);
    clickGain(usb2, true, 2);
    EXPECT_EQ(hosted.digitalGain.get(), 40);
    hostedOffset.set(true);
    // The offset needs both hostedOffset and page source 6; pageSource is still 0 here. With both,
    // 40 reads 40 + 22 = 62 and the gain itself stays 40.
    EXPECT_EQ(usb2.gainSetup->readout.getText(), "40dB") << "no offset off selector 6";
    pageSource.set(6);
    EXPECT_EQ(usb2.gainSetup->readout.getText(), "62dB");
    hostedOffset.set(false);
    EXPECT_EQ(usb2.gainSetup->readout.getText(), "40dB");

    MxSyncTypes::Radio r(session->GetSyncClient());
    SourceBlockTdWifi wifi(model, session->GetSyncClient(), r, clock2);
    model.microphoneGain.set(12);
    // This tile is in no window, so its requests are called directly. Its range on the shared
    // microphone gain is -24 to 12.
    wifi.gainSetup->increaseRequested();
    EXPECT_EQ(model.microphoneGain.get(), 12);
    model.microphoneGain.set(-24);
    wifi.gainSetup->decreaseRequested();
    EXPECT_EQ(model.microphoneGain.get(), -24);
}

TEST_F(TdTiles, RecolouredPicturesTheirBoxesAndTheUsb2Column)
{
    // Set before the grab, so that the device's name is there to be drawn.
    product.set(ProductIds::linnetFifthGenB);
    // pictureBox is relative to its tile; adding the tile's position turns it into window
    // coordinates for the grab.
    const auto micBox = mic.pictureBox + mic.getPosition();
    const auto usb2Name = usb2.nameLabel.getBounds() + usb2.getPosition();
    // Waits for the pink and for the white name, so a half-drawn window is not taken for the
    // result.
    const auto shot = grabWhen(
        [&](const juce::Image& s) { return boxHas(s, micBox, 0xFFD43580) && boxHas(s, usb2Name, 0xFFFFFFFF); });
    // Saved before the checks, so the picture is there to look at when one of them fails.
    window.save(shot, "td-tiles.png");
    EXPECT_TRUE(boxHas(shot, micBox, 0xFFD43580)) << "microphone black turned pink";
    EXPECT_TRUE(boxHas(shot, inst.pictureBox + inst.getPosition(), 0xFF00CBF8)) << "instrument white turned cyan";
    EXPECT_TRUE(boxHas(shot, headset.pictureBox + headset.getPosition(), 0xFFFFFFFF)) << "headset drawn white";
    EXPECT_EQ(mic.pictureBox.getHeight(), 75);

    // A top area under 75: the box keeps its 75, centred on what is left.
    mic.setSize(344, 200);
    EXPECT_EQ(mic.pictureBox.getHeight(), 75);
    EXPECT_LT(mic.pictureBox.getY(), 0);

    // The USB 2 column stays about 128 wide on a narrower tile.
    usb2.setSize(100, 317);
    EXPECT_EQ(usb2.nameLabel.getWidth(), 128);
    // The column stays centred and overhangs both sides: (100 - 128) / 2 = -14.
    EXPECT_EQ(usb2.nameLabel.getX(), -14);
    EXPECT_EQ(usb2.nameLabel.getText(), "Linnet 5th Gen");
    // The first turn also shows that the picture and name of the device set before are dropped.
    for (int unknown : { 0, 65535, 75 })
    {
        product.set(unknown);
        EXPECT_EQ(usb2.picture, nullptr) << unknown;
        EXPECT_TRUE(usb2.nameLabel.getText().isEmpty()) << unknown;
    }
    padAvailable.set(true);
    EXPECT_TRUE(usb2.padSwitch->isVisible()) << "the switch works without a known device";
}

TEST_F(TdTiles, TheWirelessTileOnTheConsolesRadio)
{
    // Clears the fixture's tiles away, since the wireless tile takes the place of the first one.
    window.removeAllChildren();
    // Type 11 makes the tile wireless; type 2 near the end of this test does not.
    model.microphoneType.set(11);
    SourceBlockTdWifi wifi(model, session->GetSyncClient(), *radio, clock2);
    window.addAndMakeVisible(wifi);
    wifi.setBounds(10, 10, 344, 317);
    const auto tx0 = consoleTx(0);
    const auto source2 = consoleSource(2);

    // radioPair 0: the pairing texts, and no blinking.
    consoleRadio().setProperty(radioPair, 0, nullptr);
    ASSERT_TRUE(until([&] { return wifi.pairButton->label.getText() == "Searching..."; }));
    // 0 gives the searching text but does not count as pairing, so no blink timer runs.
    EXPECT_FALSE(wifi.pairing.get());
    EXPECT_FLOAT_EQ(wifi.overlayOpacity, 0.5f);
    EXPECT_EQ(clock2.runningTimers(), 0u);
    // With 2 the tile is pairing and the blink runs on clock2; the overlay is still at 0.5 after
    // 125.
    consoleRadio().setProperty(radioPair, 2, nullptr);
    ASSERT_TRUE(until([&] { return wifi.pairing.get(); }));
    clock2.advance(125);
    EXPECT_FLOAT_EQ(wifi.overlayOpacity, 0.5f);
    consoleRadio().setProperty(radioPair, -1, nullptr);
    ASSERT_TRUE(until([&] { return !wifi.pairing.get(); }));
    // The end of pairing must also stop the timer, not just hide the blinking.
    EXPECT_EQ(clock2.runningTimers(), 0u);

    // Connected: the model's picture, gain and Levelmate.
    consoleTx(0)
        .setProperty(txConnected, true, nullptr)
        .setProperty(txDeviceSN, "T1", nullptr)
        .setProperty(txDeviceType, 2, nullptr)
        .setProperty(txLevelmate, 0, nullptr)
        .setProperty(txBatteryLevel, 60, nullptr)
        .setProperty(txSignalQuality, 80, nullptr);
    // The serial T1 on source 2 is what ties the tile to the transmitter with the same serial.
    consoleSource(2).setProperty(inputWirelessSN, "T1", nullptr);
    // The battery level of 60 is held as the fraction 0.6.
    ASSERT_TRUE(until([&] { return wifi.connected.get() && wifi.battery.get() == 0.6f; }));
    EXPECT_TRUE(wifi.gainSetup->isVisible());
    EXPECT_TRUE(wifi.levelmateButton->isVisible());
    EXPECT_EQ(wifi.lastType, 2);
    // One pixel below the button's top edge at half its width, in the coordinates of the grab.
    const auto plate = window.grabPoint(*wifi.levelmateButton, { wifi.levelmateButton->getWidth() / 2, 1 });
    const auto connectedShot = grabWhen(
        [&](const juce::Image& s) { return near(s.getPixelAt(plate.x, plate.y), 0xFFDDDDDD, 3); });
    window.save(connectedShot, "td-wireless-connected.png");
    EXPECT_TRUE(near(connectedShot.getPixelAt(plate.x, plate.y), 0xFFDDDDDD, 3)) << "Levelmate Auto, active";
    // Each click moves one step on and wraps: 0 to 1, 1 to 2, 2 to 0. Waiting for the console
    // after each click keeps the steps apart.
    for (int expected : { 1, 2, 0 })
    {
        wifi.levelmateButton->onClick();
        ASSERT_TRUE(until([&] { return int(consoleTx(0).getProperty(txLevelmate)) == expected; })) << expected;
    }

    // Switched off: disconnected, the model's picture kept; serial cleared: generic.
    consoleTx(0).setProperty(txConnected, false, nullptr);
    ASSERT_TRUE(until([&] { return wifi.statusLabel->text == "TX Disconnected"; }));
    // The serial is still on the source, so the button offers to unpair although the transmitter
    // is off.
    EXPECT_EQ(wifi.pairButton->label.getText(), "Unpair");
    EXPECT_FALSE(wifi.gainSetup->isVisible());
    EXPECT_EQ(wifi.lastType, 2);
    consoleSource(2).setProperty(inputWirelessSN, "", nullptr);
    ASSERT_TRUE(until([&] { return wifi.lastType == -1; }));
    // Type -1 stands for no known model, yet a picture is still shown.
    EXPECT_NE(wifi.transmitterPicture, nullptr);

    // Pairing writes channel 2's source as the click reads it.
    child(console->tree(), CHANNEL, 2).setProperty(channelInputSource, 7, nullptr);
    // The click sends the source that the channel record holds at that moment, so the record must
    // have 7 before the button is pressed.
    ASSERT_TRUE(until([&] { return int(wifi.channel->channelInputSource.Get()) == 7; }));
    wifi.pairButton->onClick();
    ASSERT_TRUE(until([&] { return int(consoleRadio().getProperty(radioPair)) == 7; }));

    // Not wireless: gain, label and Levelmate hidden; clicks ignored.
    consoleRadio().setProperty(radioPair, -1, nullptr);
    // Waits until the pairing text is gone, so that radioPair rests at -1 and a write by the click
    // below would show.
    ASSERT_TRUE(until([&] { return !wifi.statusLabel->text.startsWith("Power"); }));
    model.microphoneType.set(2);
    EXPECT_FALSE(wifi.gainSetup->isVisible());
    EXPECT_FALSE(wifi.statusLabel->isVisible());
    EXPECT_FALSE(wifi.levelmateButton->isVisible());
    wifi.pairButton->onClick();
    // Gives a wrong write time to reach the console before the value is read.
    settle();
    EXPECT_EQ(int(consoleRadio().getProperty(radioPair)), -1);
    juce::ignoreUnused(tx0, source2);
    // wifi is local and ends with this test, before the window does, so it is detached while both
    // exist.
    window.removeAllChildren();
}
