// The microphone tile and its chooser on the property engine over a session
// with a simulated flagship console: cards, clicks and the scroll on a
// manual clock, the gain table, the switches, the wireless card and the
// pairing panel, each edit checked in the console's own tree.
#include "tests/ui/console/channels/ConsoleTileFixture.h"

#include "session/OrvanePropertyEngine.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/Tidel.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/MicSelectButton.h"
#include "ui/console/channels/MicSelector.h"
#include "ui/console/channels/SourceBlockMic.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/channels/WirelessPairing.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/widgets/InputGainSetup.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <gtest/gtest.h>

namespace {
using namespace tile_test;
using namespace SyncIds;
} // namespace

// A card has two numbers: its place on the strip, which indexes buttons, and the console's type
// value, which card() takes. They part from the fifth place on, where type 11 sits: buttons[9] and
// card(8) are the same card.
TEST_F(MicTile, CardsInTheirOrderAndPlaces)
{
    auto& chooser = *tile->chooser;
    const int values[12] = { 0, 1, 2, 3, 11, 4, 5, 6, 7, 8, 9, 10 };
    const char* labels[12] = { "Line-in", "Instrument", "Dynamic", "Condenser", "WIRELESS", "Bramble",
                               "Bittern", "Plover",     "Linnet",  "Linnet-A",  "RE20",     "SM7B" };
    for (int k = 0; k < 12; ++k)
    {
        SCOPED_TRACE(k);
        auto& b = *chooser.buttons[static_cast<size_t>(k)];
        EXPECT_EQ(b.type, values[k]);
        EXPECT_EQ(b.label.getText(), labels[k]);
        EXPECT_EQ(b.getX(), 109 + 132 * k);
        EXPECT_EQ(b.getWidth(), 127);
        EXPECT_NE(b.icon, nullptr);
    }
    // Cards are 127 px wide with gaps of 5, hence the step of 132. The last one starts at 109 +
    // 132 * 11 = 1561 and ends at 1688; a right margin of 109, the same as on the left, makes
    // 1797.
    EXPECT_EQ(chooser.content.getWidth(), 1797);
    EXPECT_EQ(chooser.getBounds(), tile->topArea);
    EXPECT_TRUE(chooser.card(2).isSelected) << "the console's type 2";
}

// A click writes the card's value into the console's tree; a card that moved
// with the strip by 7 px between press and release writes nothing, 6 px does.
TEST_F(MicTile, ClicksWriteTheTypeUnlessTheStripScrolled)
{
    auto& chooser = *tile->chooser;
    // The handler is called directly, without a mouse, so the card has not moved and the type goes
    // out. The fixture starts source 1 at type 2, so 3 and then 11 are real changes to wait for.
    chooser.buttonClicked(&chooser.card(3));
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputMicrophoneType)) == 3; }));
    chooser.buttonClicked(&chooser.card(11));
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputMicrophoneType)) == 11; }));

    clock2.advance(700); // the scroll of the last change is over
    // The order of the two cases matters. The refused click comes first, while the tree still
    // holds 11, so a stray write of 2 would show. After the 6 px case the tree holds 2 and could
    // not tell a refusal from a write.
    for (const auto& [shift, writes] : { std::pair { 7, false }, { 6, true } })
    {
        SCOPED_TRACE(shift);
        chooser.viewport.setViewPosition(200, 0);
        auto& dynamic = chooser.card(2);
        // Press and release name the same point of the card, so what differs between them is the
        // strip's position: 200 to 207 in the first case, 200 to 206 in the second.
        dynamic.mouseDown(testing_support::pressAt(dynamic, { 5.0f, 5.0f }));
        chooser.viewport.setViewPosition(200 + shift, 0);
        dynamic.mouseUp(testing_support::pressAt(dynamic, { 5.0f, 5.0f }));
        EXPECT_EQ(dynamic.moved, !writes);
        chooser.buttonClicked(&dynamic);
        // A refused click gives nothing to wait for, so the traffic is drained before the tree is
        // read. Without this, an unchanged 11 could just mean that the write had not arrived yet.
        settle();
        EXPECT_EQ(int(consoleSource(1).getProperty(inputMicrophoneType)), writes ? 2 : 11);
    }
}

TEST_F(MicTile, TheSelectedCardTakesTheChannelColourAndYellowTakesDarkText)
{
    auto& chooser = *tile->chooser;
    auto& dynamic = chooser.card(2);
    EXPECT_EQ(dynamic.fillColour.getARGB(), 0xFF59DD20u);
    // The snapshot paints the card, so the probes near its top edge check what is drawn and not
    // just the fillColour field.
    auto shot = drawing::snapshot(dynamic);
    EXPECT_EQ(drawing::argbAt(shot, 60, 2), 0xFF59DD20u);
    EXPECT_EQ(drawing::argbAt(drawing::snapshot(chooser.card(3)), 60, 2), 0xFF252525u);
    EXPECT_EQ(dynamic.label.findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
    // The colour is set on the engine's own property, and its listeners run inside set(), so the
    // labels can be read without pumping. Condenser is not selected, is not filled with the colour
    // and keeps its white text.
    engine->sourceColour.set(juce::Colour(0xFFFFE600));
    EXPECT_EQ(dynamic.label.findColour(juce::Label::textColourId).getARGB(), 0xFF131313u);
    EXPECT_EQ(chooser.card(3).label.findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
}

// The scroll eases in and out over 600 ms of the injected clock and stops;
// nothing ticks once it has.
TEST_F(MicTile, TheScrollEasesToItsTargetAndStops)
{
    auto& chooser = *tile->chooser;
    clock2.advance(700);
    EXPECT_FALSE(chooser.scrolling());
    // Starting at 0 leaves no offset to add: the expected position is simply the eased share of
    // the target.
    chooser.viewport.setViewPosition(0, 0);
    engine->channelProcessing.microphoneType.set(8); // "Linnet-A", card 9
    ASSERT_TRUE(chooser.scrolling());
    // Type 8 sits at place 9, so its card starts at 109 + 132 * 9 = 1297 and the target is 1170,
    // which leaves the card 127 px from the left edge of the view.
    const int target = chooser.card(8).getX() - 127;
    EXPECT_EQ(chooser.scrollTarget, target);
    // The two samples lie on either side of t = 0.5, where the curve changes its formula. At 165
    // ms t is 0.275 and e is 0.15125, which gives 176 px; at 330 ms t is 0.55 and e is 0.595,
    // which gives 696 px. Fractions are cut off, not rounded.
    const auto at = [&](double t) {
        const double e = t < 0.5 ? 2 * t * t : (4 - 2 * t) * t - 1;
        return static_cast<int>(e * target);
    };
    clock2.advance(33 * 5); // 165 ms
    EXPECT_EQ(chooser.viewport.getViewPositionX(), at(165.0 / 600));
    clock2.advance(33 * 5); // 330 ms
    EXPECT_EQ(chooser.viewport.getViewPositionX(), at(330.0 / 600));
    // The end time must be capped. Put into the curve as it is, 627 ms gives t = 1.045 and e of
    // about 0.996, and the strip would rest at 1165 instead of 1170.
    clock2.advance(33 * 9); // 627 ms
    EXPECT_EQ(chooser.viewport.getViewPositionX(), target);
    EXPECT_FALSE(chooser.scrolling());
    EXPECT_EQ(clock2.runningTimers(), 0u);

    // The last card cannot reach its target: the scroll ends at 600 ms.
    engine->channelProcessing.microphoneType.set(10);
    clock2.advance(33 * 19);
    EXPECT_FALSE(chooser.scrolling());
    EXPECT_EQ(clock2.runningTimers(), 0u);
}

TEST_F(MicTile, TheWirelessCardFollowsOnlyTheTransmitterWithTheInputsSerial)
{
    auto& w = tile->chooser->card(11);
    EXPECT_EQ(w.label.getText(), "WIRELESS");
    EXPECT_FLOAT_EQ(w.animationOpacity, 0.5f) << "idle: the static icon at half";
    EXPECT_NE(w.icon, nullptr);

    // Both transmitters are connected but differ in serial and type, so a mix-up shows: serial BBB
    // must bring up the second one's model, battery and signal.
    consoleTx(0)
        .setProperty(txConnected, true, nullptr)
        .setProperty(txDeviceSN, "AAA", nullptr)
        .setProperty(txDeviceType, 1, nullptr);
    consoleTx(1)
        .setProperty(txConnected, true, nullptr)
        .setProperty(txDeviceSN, "BBB", nullptr)
        .setProperty(txDeviceType, 2, nullptr)
        .setProperty(txBatteryLevel, 50, nullptr)
        .setProperty(txSignalQuality, 30, nullptr);
    consoleSource(1).setProperty(inputWirelessSN, "BBB", nullptr);
    // The values arrive as separate property changes, so the wait asks for the three together.
    // Waiting for the connection alone could end with the battery or signal still at its old
    // value.
    ASSERT_TRUE(until([&] { return w.isConnected.get() && w.battery.get() == 0.5f && w.signal.get() == 0.3f; }));
    settle();
    EXPECT_EQ(w.label.getText(), "Minnow");
    EXPECT_FLOAT_EQ(w.battery.get(), 0.5f);
    EXPECT_FLOAT_EQ(w.signal.get(), 0.3f);
    EXPECT_FLOAT_EQ(w.animationOpacity, -1.0f) << "connected: no pairing icon";
    // One arc, in the lower half of the signal area.
    EXPECT_NEAR(w.status.signalArea.getHeight(), 0.5f * 0.8f * 25.0f, 0.01f);

    // The recording flag alone is not followed; the next watched change reads it.
    radio->tx1->txRecord.Set(true);
    EXPECT_FALSE(w.isRecording.get());
    consoleTx(1).setProperty(txBatteryLevel, 250, nullptr); // clamped
    ASSERT_TRUE(until([&] { return w.isRecording.get(); }));
    // A level of 250 is 2.5 as a fraction and is cut to 1, so the battery cannot be drawn beyond
    // full.
    EXPECT_FLOAT_EQ(w.battery.get(), 1.0f);

    // Models through their table: 9 and -5 name no model.
    for (int bad : { 9, -5 })
    {
        // One value lies past the table's end and one below zero, so the model lookup has to hold
        // at both ends. The transmitter is still matched here, yet the card has no icon; the
        // unmatched card further down gets the generic icon back.
        consoleTx(1).setProperty(txDeviceType, bad, nullptr);
        ASSERT_TRUE(until([&] { return w.label.getText() == "WIRELESS"; })) << bad;
        EXPECT_EQ(w.icon, nullptr) << bad;
    }

    // No match, serial cleared: the generic card.
    consoleSource(1).setProperty(inputWirelessSN, "", nullptr);
    ASSERT_TRUE(until([&] { return !w.isConnected.get(); }));
    EXPECT_EQ(w.label.getText(), "WIRELESS");
    EXPECT_NE(w.icon, nullptr);
    EXPECT_FLOAT_EQ(w.battery.get(), 0.0f);
}

TEST_F(MicTile, ThePairingIconBlinksOnlyWhileTheReceiverPairs)
{
    auto& w = tile->chooser->card(11);
    consoleRadio().setProperty(radioPair, 1, nullptr);
    ASSERT_TRUE(until([&] { return w.isPairing.get(); }));
    EXPECT_FLOAT_EQ(w.animationOpacity, 0.25f);
    // The opacity moves on once per 125 ms and has four steps, so 0.25 returns after 500 ms. Zero
    // is one of the steps and differs from -1, which the card uses for no pairing icon.
    for (float next : { 0.5f, 0.75f, 0.0f, 0.25f })
    {
        clock2.advance(125);
        EXPECT_FLOAT_EQ(w.animationOpacity, next);
    }
    // The card stops blinking at 0 as well as at -1, although pairingView still counts 0 as
    // pairing. Pairing is switched on again at the end of a pass so that the next stop value meets
    // a running blink, whose timer must then be gone.
    for (int stop : { 0, -1 })
    {
        consoleRadio().setProperty(radioPair, stop, nullptr);
        ASSERT_TRUE(until([&] { return !w.isPairing.get(); })) << stop;
        EXPECT_EQ(clock2.runningTimers(), 0u) << stop;
        consoleRadio().setProperty(radioPair, 1, nullptr);
        ASSERT_TRUE(until([&] { return w.isPairing.get(); }));
    }
}

// The gain buttons step the property the input mode names, within its range,
// on the flagship's combo sources (2 included) and nowhere else.
TEST_F(MicTile, GainTableByInputModeAndSource)
{
    // The two tiles work on a local model instead of the engine's properties, so a case can set a
    // start value without a round trip to the console. Model, source, mode and colour are declared
    // before the tiles that follow them, and so outlive them.
    ProcessingProperties model;
    Property_Base<InputSourceType> source { InputSourceType { 0 } };
    Property_Base<InputModeType> mode { InputModeType { 0 } };
    Property_Base<bool> f1 { false }, f2 { false }, f3 { false };
    Property_Base<juce::Colour> colour;
    auto& client = session->GetSyncClient();
    SourceBlockMicMXS flagship(client, model, model, f1, f2, f3, colour, *radio, source, mode, colour.changed,
                               model.microphoneType, clock2);
    SourceBlockMic compact(client, model, model, f1, f2, f3, colour, *radio, source, mode, colour.changed,
                           model.microphoneType, clock2);
    struct Case
    {
        int mode, source;
        bool onFlagship;
        int start, delta, expected;
        // The pointer to member names the property that should move; the loop uses it to set the
        // start value, count the changes and read the result.
        Property_Base<int> ProcessingProperties::*property;
    };
    // Mode 0 steps microphoneGain from 0 to 76 and mode 1 instrumentGain. Modes 2 to 4 share
    // digitalGain with different limits: 76 at the top in mode 2, -12 to 12 in mode 3, -24 to 0 in
    // mode 4. The stepped value is clamped, so 300 - 1 = 299 ends at 0. Source 2 steps on the
    // flagship but not on the compact tile, source 6 steps on the compact one, and source 7 on
    // neither.
    const Case cases[] = {
        { 0, 0, true, 75, 1, 76, &ProcessingProperties::microphoneGain },
        { 0, 0, true, 76, 1, 76, &ProcessingProperties::microphoneGain },
        { 0, 0, true, 0, -1, 0, &ProcessingProperties::microphoneGain },
        { 1, 3, true, 10, 1, 11, &ProcessingProperties::instrumentGain },
        { 2, 1, true, 76, 1, 76, &ProcessingProperties::digitalGain },
        { 3, 0, true, -12, -1, -12, &ProcessingProperties::digitalGain },
        { 3, 0, true, 12, -1, 11, &ProcessingProperties::digitalGain },
        { 4, 0, true, 0, 1, 0, &ProcessingProperties::digitalGain },
        { 4, 0, true, -24, -1, -24, &ProcessingProperties::digitalGain },
        { 4, 0, true, 300, -1, 0, &ProcessingProperties::digitalGain }, // off the range: clamped in
        { 0, 2, true, 5, 1, 6, &ProcessingProperties::microphoneGain },
        { 0, 2, false, 5, 1, 5, &ProcessingProperties::microphoneGain },
        { 0, 7, false, 5, 1, 5, &ProcessingProperties::microphoneGain },
        { 0, 7, true, 5, 1, 5, &ProcessingProperties::microphoneGain },
        { 0, -1, true, 5, 1, 5, &ProcessingProperties::microphoneGain },
        { 0, 6, false, 5, -1, 4, &ProcessingProperties::microphoneGain },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.source << " " << c.onFlagship << " " << c.start);
        mode.set(InputModeType { c.mode });
        source.set(InputSourceType { c.source });
        (model.*c.property).set(c.start);
        int writes = 0;
        // The counter is connected after the start value is set, so that change is not counted.
        // The connection is declared after writes and is therefore dropped before it at the end of
        // the pass.
        sigslot::scoped_connection counted = (model.*c.property).changed.connect([&](int) { ++writes; });
        SourceBlockMic& t = c.onFlagship ? flagship : compact;
        (c.delta > 0 ? t.gainSetup->increaseRequested : t.gainSetup->decreaseRequested)();
        EXPECT_EQ((model.*c.property).get(), c.expected);
        // A press at a limit, or on a source the tile does not step, must raise no change signal
        // at all; an unchanged value alone would not prove that.
        EXPECT_EQ(writes, c.expected == c.start ? 0 : 1);
        // The widget shows the property the mode names even where its buttons have no effect, as
        // with source 7.
        EXPECT_EQ(t.gainSetup->gain.get(), c.mode == 0   ? model.microphoneGain.get()
                                           : c.mode == 1 ? model.instrumentGain.get()
                                                         : model.digitalGain.get());
    }
}

TEST_F(MicTile, SwitchesByTypeAndPhantomPowerReachesTheConsole)
{
    struct Case
    {
        int type;
        bool switches, pairing;
    };
    // Types 2 and 10 are the ends of the run with the two switches; 1, 11 and 12 lie just outside
    // it. Type 11 trades the gain for the pair button because no transmitter is paired here; once
    // one is connected the gain returns. Type 12 belongs to no card and leaves the gain alone on
    // show.
    for (const auto& c : { Case { 0, false, false }, Case { 1, false, false }, Case { 2, true, false },
                           Case { 10, true, false }, Case { 11, false, true }, Case { 12, false, false } })
    {
        SCOPED_TRACE(c.type);
        consoleSource(1).setProperty(inputMicrophoneType, c.type, nullptr);
        ASSERT_TRUE(until([&] { return engine->channelProcessing.microphoneType.get() == c.type; }));
        EXPECT_EQ(tile->phantomPower->isVisible(), c.switches);
        EXPECT_EQ(tile->phaseFlip->isVisible(), c.switches);
        EXPECT_EQ(tile->pairButton->isVisible(), c.pairing);
        EXPECT_EQ(tile->gainSetup->isVisible(), !c.pairing);
    }
    // The last case left type 12, which hides the switches, so a type that shows them has to come
    // back before the toggle is tried.
    consoleSource(1).setProperty(inputMicrophoneType, 2, nullptr);
    ASSERT_TRUE(until([&] { return tile->phantomPower->isVisible(); }));
    EXPECT_EQ(tile->phantomPower->getBounds(), juce::Rectangle<int>(21, 272, 131, 38));
    EXPECT_EQ(tile->phantomPower->toggle->getDescription(), "OFF");
    tile->phantomPower->toggle->onClick();
    // The edit is looked for in the console's tree, not in the engine's property, so it must have
    // crossed the session to count.
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputPower)) == 1; }));
    tile->gainSetup->increaseRequested();
    ASSERT_TRUE(until([&] { return int(consoleSource(1).getProperty(inputMicrophoneGain)) == 11; }));
    EXPECT_EQ(tile->gainSetup->readout.getText(), "11dB");

    // A selection of -1 keeps the records.
    auto kept = tile->sourceRecord;
    // No channel means no source to look up. The tile must then hold on to the record it had,
    // which is why the record itself is compared and not just its source number.
    consoleSelects(-1);
    settle();
    EXPECT_EQ(tile->sourceRecord, kept);
    EXPECT_EQ(tile->chooser->inputSource->source, 1);
}

// The five states of a wireless input, from the radio record's values.
TEST_F(MicTile, PairingStatesAsTheTable)
{
    using wireless_pairing::State;
    auto& r = *radio;
    struct Case
    {
        int pair;
        const char *serial0, *serial1;
        bool connected0;
        const char* unpair;
        const char* serial;
        State state;
        const char *pairText, *status;
        bool enabled;
    };
    // The rows show what takes precedence. A radioPair of 0 or more is pairing, even with a
    // connected transmitter. Otherwise a serial on the input is connected or disconnected, and one
    // that neither transmitter has, such as C beside A and B, is disconnected. An input without a
    // serial is free while a transmitter slot is empty and full when both are taken. In the last
    // row radioUnpair names A, one of the two, and the button is enabled although the text stays
    // the same.
    const Case cases[] = {
        { 1, "A", "", true, "", "A", State::pairing, "Searching...", "Power on TX and press power button\nonce more",
          false },
        { 0, "", "", false, "", "", State::pairing, "Searching...", "Power on TX and press power button\nonce more",
          false },
        { -1, "A", "", true, "", "A", State::connected, "Unpair", "", true },
        { -1, "A", "", false, "", "A", State::disconnected, "Unpair", "TX Disconnected", true },
        { -1, "A", "B", true, "", "C", State::disconnected, "Unpair", "TX Disconnected", true },
        { -1, "", "", false, "", "", State::free, "Pair New Device", "No Device Paired", true },
        { -1, "A", "", true, "", "", State::free, "Pair New Device", "No Device Paired", true },
        { -1, "A", "B", true, "", "", State::full, "Pair New Device", "Two transmitters already paired", false },
        { -1, "A", "B", true, "A", "", State::full, "Pair New Device", "Two transmitters already paired", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pair << " " << c.serial0 << "/" << c.serial1 << " " << c.serial);
        // The six values are written in each pass, so no row inherits a state from the one before.
        // The view is computed from the record at the call, without waiting for the console.
        r.radioPair.Set(c.pair);
        r.radioUnpair.Set(c.unpair);
        r.tx0->txDeviceSN.Set(c.serial0);
        r.tx0->txConnected.Set(c.connected0);
        r.tx1->txDeviceSN.Set(c.serial1);
        r.tx1->txConnected.Set(false);
        const auto v = wireless_pairing::pairingView(r, c.serial);
        EXPECT_EQ(v.state, c.state);
        EXPECT_EQ(v.pairText, c.pairText);
        EXPECT_EQ(v.statusText, c.status);
        EXPECT_EQ(v.pairEnabled, c.enabled);
        EXPECT_EQ(v.showGain, c.state == State::connected);
        EXPECT_EQ(v.showLevelmate, c.state == State::connected);
        EXPECT_EQ(v.showStatus, c.state != State::connected);
    }
}

TEST_F(MicTile, LevelmateStepsAndLabels)
{
    using wireless_pairing::nextLevelmate;
    // Type 2 counts 0, 1, 2 and back to 0. The types in the loop below use 22 as their third value
    // instead, and a 2 found there returns to 0. A value outside the cycle, such as -3, gives no
    // step.
    EXPECT_EQ(nextLevelmate(2, 0), 1);
    EXPECT_EQ(nextLevelmate(2, 1), 2);
    EXPECT_EQ(nextLevelmate(2, 2), 0);
    for (int type : { 1, 3, 4, 5, 6 })
    {
        EXPECT_EQ(nextLevelmate(type, 0), 1) << type;
        EXPECT_EQ(nextLevelmate(type, 1), 22) << type;
        EXPECT_EQ(nextLevelmate(type, 22), 0) << type;
        EXPECT_EQ(nextLevelmate(type, 2), 0) << type;
        EXPECT_EQ(nextLevelmate(type, -3), std::nullopt) << type;
    }
    for (int type : { 0, 7, 9, -1 })
        EXPECT_EQ(nextLevelmate(type, 0), std::nullopt) << type;
    using wireless_pairing::levelmateLabel;
    EXPECT_EQ(levelmateLabel(1, 0, false), std::pair(juce::String("Levelmate: Auto"), true));
    EXPECT_EQ(levelmateLabel(3, 1, false), std::pair(juce::String("Levelmate: Dynamic"), true));
    EXPECT_EQ(levelmateLabel(6, 22, false), std::pair(juce::String("Levelmate: Off"), false));
    // Type 0 is labelled from the last argument and ignores the level: level 1 with false still
    // reads "PAD: Off". It has a label but no Levelmate step, as the loop above shows.
    EXPECT_EQ(levelmateLabel(0, 0, true), std::pair(juce::String("PAD: On"), true));
    EXPECT_EQ(levelmateLabel(0, 1, false), std::pair(juce::String("PAD: Off"), false));
    EXPECT_EQ(levelmateLabel(7, 0, false), std::pair(juce::String(), false));
}

// The tile's buttons on the console: pairing, unpairing and Levelmate; and a
// new source on the selected channel moves the serial the tile works on.
TEST_F(MicTile, PairUnpairAndLevelmateReachTheConsole)
{
    makeWireless();
    EXPECT_EQ(tile->pairButton->label.getText(), "Pair New Device");
    EXPECT_EQ(tile->statusLabel->text, "No Device Paired");
    tile->pairButton->onClick();
    ASSERT_TRUE(until([&] { return int(consoleRadio().getProperty(radioPair)) == 1; }));
    ASSERT_TRUE(until([&] { return tile->pairButton->label.getText() == "Searching..."; }));
    EXPECT_FALSE(tile->pairButton->isEnabled());

    // The transmitter and the input's serial are filled in while radioPair is still 1, which keeps
    // the panel searching. Setting it to -1 afterwards lets the panel go straight to connected.
    consoleTx(0)
        .setProperty(txConnected, true, nullptr)
        .setProperty(txDeviceSN, "SN1", nullptr)
        .setProperty(txDeviceType, 1, nullptr)
        .setProperty(txLevelmate, 0, nullptr);
    consoleSource(1).setProperty(inputWirelessSN, "SN1", nullptr);
    consoleRadio().setProperty(radioPair, -1, nullptr);
    ASSERT_TRUE(until([&] { return tile->gainSetup->isVisible(); }));
    EXPECT_TRUE(tile->levelmateButton->isVisible());
    EXPECT_EQ(tile->levelmateButton->label.getText(), "Levelmate: Auto");
    EXPECT_EQ(tile->levelmateButton->fillColour.getARGB(), 0xFFDDDDDDu);
    EXPECT_FALSE(tile->statusLabel->isVisible());
    EXPECT_EQ(tile->levelmateButton->getBounds(), juce::Rectangle<int>(11, 272, 150, 39));

    // The transmitter is of type 1 and starts at 0, so three clicks run the full cycle. Waiting
    // for each value keeps the next click from stepping from an old one.
    for (int expected : { 1, 22, 0 })
    {
        tile->levelmateButton->onClick();
        ASSERT_TRUE(until([&] { return int(consoleTx(0).getProperty(txLevelmate)) == expected; })) << expected;
    }

    // Unpairing takes two writes: the radio is told which serial to drop, and the input's own
    // serial is cleared.
    tile->pairButton->onClick(); // "Unpair"
    ASSERT_TRUE(until([&] { return consoleRadio().getProperty(radioUnpair).toString() == "SN1"; }));
    ASSERT_TRUE(until([&] { return consoleSource(1).getProperty(inputWirelessSN).toString().isEmpty(); }));

    // A serial of neither transmitter: "Unpair" starts a pairing.
    consoleSource(1).setProperty(inputWirelessSN, "ELSE", nullptr);
    ASSERT_TRUE(until([&] { return tile->statusLabel->text == "TX Disconnected"; }));
    EXPECT_EQ(tile->pairButton->label.getText(), "Unpair");
    // The panel searches for 5 as it does for 1, so it is the sign of radioPair that counts and
    // not the exact value.
    consoleRadio().setProperty(radioPair, 5, nullptr);
    ASSERT_TRUE(until([&] { return tile->pairButton->label.getText() == "Searching..."; }));
    consoleRadio().setProperty(radioPair, -1, nullptr);
    ASSERT_TRUE(until([&] { return tile->pairButton->label.getText() == "Unpair"; }));
    tile->pairButton->onClick();
    ASSERT_TRUE(until([&] { return int(consoleRadio().getProperty(radioPair)) == 1; }));

    // The console moves channel 3 to source 0: its serial is the one cleared.
    consoleRadio().setProperty(radioPair, -1, nullptr);
    consoleSource(0).setProperty(inputMicrophoneType, 11, nullptr).setProperty(inputWirelessSN, "SN1", nullptr);
    // The old source gets a serial of its own as a witness: if the tile still worked on source 1,
    // the unpairing below would clear SN9.
    consoleSource(1).setProperty(inputWirelessSN, "SN9", nullptr);
    child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 0, nullptr);
    // The tile and its chooser hold separate input records, and both must have moved before the
    // click.
    ASSERT_TRUE(until([&] { return tile->sourceRecord->source == 0 && tile->chooser->inputSource->source == 0; }));
    ASSERT_TRUE(until([&] { return tile->pairButton->label.getText() == "Unpair" && tile->gainSetup->isVisible(); }));
    EXPECT_TRUE(tile->chooser->card(11).isConnected.get());
    tile->pairButton->onClick();
    ASSERT_TRUE(until([&] { return consoleSource(0).getProperty(inputWirelessSN).toString().isEmpty(); }));
    EXPECT_EQ(consoleSource(1).getProperty(inputWirelessSN).toString(), "SN9");
}

TEST_F(MicTile, NonWirelessInputsIgnorePairingClicks)
{
    // Traffic from the setup must arrive before the log is cleared, or it would be counted against
    // the clicks. The second settle gives a wrongly sent message time to show up.
    settle();
    console->clearReceivedMessages();
    // Both handlers are called directly, so it is their own check of the input's type that keeps
    // them quiet, not the buttons being hidden.
    tile->pairButton->onClick();
    tile->levelmateButton->onClick();
    settle();
    EXPECT_TRUE(console->receivedMessages().empty());
    EXPECT_EQ(int(consoleRadio().getProperty(radioPair)), -1);
}
