// The console's processor control sets on bare processing models: which
// model each edits, what a knob writes, the on-state faces, the grid, the
// equaliser's hold and double-click through a window's peer on a manual
// clock, the exciter curve and the high-pass faces.
#include "ui/console/processing/controls/CompressorControls.h"
#include "ui/console/processing/controls/DeEssControls.h"
#include "ui/console/processing/controls/EQControls.h"
#include "ui/console/processing/controls/ExciterControls.h"
#include "ui/console/processing/controls/HighPassControls.h"
#include "ui/console/processing/controls/NoiseGateControls.h"
#include "ui/console/processing/controls/PanningControls.h"

#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

using testing_support::sendMouse;
using EqMode = MxSyncTypes::EqParam::EQParamMode;

// Returns a complete record in layout 2, the one the compressor knobs show. The tests repeat these
// numbers as literals (threshold -20, ratio 3, gain 2), so changing one here means changing the
// expectations too.
CompressorParams consoleCompressor(bool on)
{
    CompressorParams r;
    r.mode = 2;
    r.enabled = on;
    r.threshold = -20.0f;
    r.ratio = 3.0f;
    r.attack = 0.7f;
    r.release = 50.0f;
    r.gain = 2.0f;
    return r;
}

// The two models and the engine's flags, as the engine holds them.
struct Models
{
    Models()
    {
        // Both models start with equal records. A test that then changes one can tell from the
        // knobs which model is being shown.
        channel.channel.fx.compressor.set(consoleCompressor(true));
        hosted.channel.fx.compressor.set(consoleCompressor(true));
    }
    // Tests declare this struct before the control set built on it. Locals are destroyed in
    // reverse order, so the set goes first and its models and flags are still alive while it is
    // torn down.
    ProcessingProperties channel, hosted;
    Property_Base<bool> usb2Selected { false }, hostedSupported { false }, singleFilter { false }, splitPan { false };
    // Starts at -1, which the Tidel sets treat as the channel's model; input 6 picks the hosted
    // one.
    Property_Base<int> tidelInput { -1 };
    GUIInfo gui;

    // The hosted model needs both flags, so each call crosses over once. Turning on takes effect
    // at the second assignment, turning off at the first, and the model never flips back in
    // between.
    void selectHosted(bool on)
    {
        hostedSupported.set(on);
        usb2Selected.set(on);
    }
};

TEST(CompressorControls, EditsTheCurrentModelOnlyAndSendsNothingForAnEqualValue)
{
    Models m;
    CompressorControlsMx set(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    int channelChanges = 0, hostedChanges = 0;
    // The counters are declared before the connections that capture them. The connections
    // therefore disconnect first at the end of the test, and no slot can touch a dead counter.
    sigslot::scoped_connection a = m.channel.channel.fx.compressor.changed.connect(
        [&](const auto&) { ++channelChanges; });
    sigslot::scoped_connection b = m.hosted.channel.fx.compressor.changed.connect(
        [&](const auto&) { ++hostedChanges; });
    EXPECT_EQ(set.threshold->valueLabel.getText(), "-20.0dB");
    EXPECT_EQ(set.ratio->valueLabel.getText(), "3.0:1");

    // Knob positions run from 0 to 1. The expected values fit a linear range of -60 to 0 dB: 0.5
    // gives -60 + 30 = -30, and 0.25 further down gives -60 + 15 = -45.
    set.threshold->setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ(m.channel.channel.fx.compressor.get().threshold, -30.0f);
    // A knob edits one field of a shared record, so the write must carry the other fields over; a
    // rebuilt record would lose the mode.
    EXPECT_EQ(m.channel.channel.fx.compressor.get().mode, 2);
    EXPECT_EQ(channelChanges, 1);
    // Both knob and model already hold -30, so the change count must stay at 1.
    set.threshold->value.set(-30.0f);
    EXPECT_EQ(channelChanges, 1);

    // Only both flags pick the hosted model; either alone keeps the channel's.
    m.usb2Selected.set(true);
    set.gain->setValue(1.0, juce::sendNotificationSync);
    EXPECT_EQ(m.channel.channel.fx.compressor.get().gain, 9.0f);
    m.hostedSupported.set(true);
    EXPECT_EQ(set.gain->value.get(), 2.0f); // shows the hosted record at once
    set.threshold->setValue(0.25, juce::sendNotificationSync);
    EXPECT_EQ(m.hosted.channel.fx.compressor.get().threshold, -45.0f);
    // The channel model keeps the -30 written before the switch, which shows that the -45 went to
    // one model and not to both.
    EXPECT_EQ(m.channel.channel.fx.compressor.get().threshold, -30.0f);
    EXPECT_EQ(hostedChanges, 1);

    // The channel model's changes no longer reach the knobs.
    auto r = m.channel.channel.fx.compressor.get();
    r.ratio = 4.0f;
    m.channel.channel.fx.compressor.set(r);
    EXPECT_EQ(set.ratio->value.get(), 3.0f);
}

TEST(CompressorControls, OffDisablesAndFadesTheFiveAndRecordsOfOtherLayoutsShowAndWriteNothing)
{
    Models m;
    CompressorControlsMx set(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    auto& record = m.channel.channel.fx.compressor;
    record.set(consoleCompressor(false));
    for (auto* k : { set.threshold.get(), set.ratio.get(), set.attack.get(), set.release.get(), set.gain.get() })
    {
        EXPECT_FALSE(k->isEnabled());
        // JUCE keeps a component's alpha in eight bits, so a fade can come back slightly rounded.
        // Half a step is about 0.002, which the 0.005 tolerance covers; full opacity is exact and
        // is compared with equality.
        EXPECT_NEAR(k->getAlpha(), 0.4f, 0.005f);
    }
    record.set(consoleCompressor(true));
    for (auto* k : { set.threshold.get(), set.ratio.get(), set.attack.get(), set.release.get(), set.gain.get() })
    {
        EXPECT_TRUE(k->isEnabled());
        EXPECT_EQ(k->getAlpha(), 1.0f);
    }
    EXPECT_EQ(set.threshold->value.get(), -20.0f);

    for (int mode : { 0, 1 })
    {
        CompressorParams other;
        other.mode = mode;
        other.threshold = -5.0f;
        // Both threshold fields get -5, so the knob would move whichever of them it read from a
        // record of another layout. It must stay at the -20 of the last layout 2 record.
        other.blockThreshold = -5.0f;
        record.set(other);
        EXPECT_EQ(set.threshold->value.get(), -20.0f) << mode;
        int changes = 0;
        sigslot::scoped_connection c = record.changed.connect([&](const auto&) { ++changes; });
        set.threshold->setValue(0.9, juce::sendNotificationSync);
        EXPECT_EQ(changes, 0) << mode;
        // Puts the knob back by hand, since the ignored record will not do it. Otherwise the next
        // pass would begin with the knob at the 0.9 position and its check for -20 would fail.
        set.threshold->value.set(-20.0f);
    }
}

TEST(ControlGrid, RowsOf58WithGapsOf11BelowAnEighteenPixelMargin)
{
    Models m;
    CompressorControlsMx set(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    // The odd width shows where the spare pixel goes: 301 / 2 is 150 for the left column and the
    // right one takes 151. Rows start at 18, 18 + 58 + 11 = 87 and 87 + 69 = 156.
    set.setSize(301, 250);
    EXPECT_EQ(set.threshold->getBounds(), juce::Rectangle<int>(0, 18, 150, 58));
    EXPECT_EQ(set.ratio->getBounds(), juce::Rectangle<int>(150, 18, 151, 58));
    EXPECT_EQ(set.attack->getBounds(), juce::Rectangle<int>(0, 87, 150, 58));
    EXPECT_EQ(set.release->getBounds(), juce::Rectangle<int>(150, 87, 151, 58));
    EXPECT_EQ(set.gain->getBounds(), juce::Rectangle<int>(0, 156, 150, 58));
    // Five knobs leave the sixth cell, bottom right, empty. No child of any kind may reach into
    // it.
    for (auto* c : set.getChildren())
        EXPECT_FALSE(c->getBounds().intersects(juce::Rectangle<int>(150, 156, 151, 58))) << c->getName();

    // Too small a set shrinks to nothing, never to negative sizes.
    set.setSize(1, 250);
    // A width of 1 halves to 0 for the left column, where these three knobs sit. The right column
    // keeps the one pixel, so its knobs are left out here.
    for (auto* k : { set.threshold.get(), set.attack.get(), set.gain.get() })
        EXPECT_EQ(k->getWidth(), 0);
    // A height of 10 is less than the 18 pixel margin, so no row has any room left.
    set.setSize(300, 10);
    for (auto* c : set.getChildren())
    {
        EXPECT_EQ(c->getHeight(), 0);
        EXPECT_GE(c->getWidth(), 0);
    }
    const auto tiny = controlGrid(-5, -5);
    // A rectangle with a negative width also counts as empty in JUCE, so the width is checked
    // separately to rule that out.
    for (const auto& row : tiny)
        EXPECT_TRUE(row.first.isEmpty() && row.second.isEmpty() && row.first.getWidth() >= 0);
}

TEST(DeEssControls, OffFadesTheWholeSetAndRebindingKeepsOneLinkPerKnob)
{
    Models m;
    DeEssControlsMx set(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    // These are borrowed pointers; the set owns the knobs and must outlive the list.
    const auto knobs = { set.threshold.get(), set.ratio.get(), set.attack.get(),
                         set.release.get(),   set.gain.get(),  set.frequency.get() };
    // Here the set itself fades as one component, unlike the compressor, where each knob is faded
    // and the set is not.
    EXPECT_NEAR(set.getAlpha(), 0.4f, 0.005f); // the model starts off
    m.channel.channel.deesser.on.set(true);
    EXPECT_EQ(set.getAlpha(), 1.0f);
    for (auto* k : knobs)
        EXPECT_TRUE(k->isEnabled());
    m.channel.channel.deesser.on.set(false);
    EXPECT_NEAR(set.getAlpha(), 0.4f, 0.005f);
    for (auto* k : knobs)
    {
        EXPECT_FALSE(k->isEnabled());
        EXPECT_NEAR(k->getAlpha(), 0.5f, 0.005f); // the rotary's own, not a second fade
    }

    // Slot counts are taken on both ends of the link, knob and model, before rebinding. If
    // UpdateChains connected again without dropping the old link, a count would grow with each
    // call and one edit would be handled several times.
    const auto slots = set.threshold->value.changed.slot_count();
    const auto modelSlots = m.channel.channel.deesser.threshold.changed.slot_count();
    set.UpdateChains();
    set.UpdateChains();
    EXPECT_EQ(set.threshold->value.changed.slot_count(), slots);
    EXPECT_EQ(m.channel.channel.deesser.threshold.changed.slot_count(), modelSlots);

    // To the hosted model and back: a knob then edits only the channel model.
    m.selectHosted(true);
    m.selectHosted(false);
    // The hosted value is read rather than assumed, so the check holds whatever the model's
    // default is.
    const float hostedFrequency = m.hosted.channel.deesser.frequency.get();
    set.frequency->setValue(1.0, juce::sendNotificationSync);
    EXPECT_EQ(m.channel.channel.deesser.frequency.get(), 8000.0f);
    EXPECT_EQ(m.hosted.channel.deesser.frequency.get(), hostedFrequency);
    // The other direction: a change in the hosted model must not reach a knob that has gone back
    // to the channel's.
    m.hosted.channel.deesser.threshold.set(-7.0f);
    EXPECT_NE(set.threshold->value.get(), -7.0f);
}

TEST(NoiseGateControls, HoldAndReleaseInMillisecondsAndTheRangeNegated)
{
    Models m;
    NoiseGateControlsMx set(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    NoiseGateParams r;
    r.enabled = true;
    // The record holds times in seconds and the range as a negative number, while the knobs work
    // in milliseconds and positive numbers: 0.5 becomes 500, 0.2 becomes 200 and -30 becomes 30.
    r.hold = 0.5f;
    r.release = 0.2f;
    r.range = -30.0f;
    r.attack = 1.0f;
    m.channel.channel.fx.noiseGate.set(r);
    EXPECT_EQ(set.hold->value.get(), 500.0f);
    EXPECT_EQ(set.release->value.get(), 200.0f);
    EXPECT_EQ(set.range->value.get(), 30.0f);
    // The label shows neither the stored -30 nor the knob's 30; a knob value of 30 reads as
    // -70.0dB.
    EXPECT_EQ(set.range->valueLabel.getText(), "-70.0dB");
    EXPECT_FALSE(set.range->inverted);
    set.hold->value.set(120.0f);
    // 120 ms divided by 1000 has no exact binary form, so this compares as nearly equal floats.
    // Negating 45 is exact and needs no tolerance.
    EXPECT_FLOAT_EQ(m.channel.channel.fx.noiseGate.get().hold, 0.12f);
    set.range->value.set(45.0f);
    EXPECT_EQ(m.channel.channel.fx.noiseGate.get().range, -45.0f);
    // Starts from the stored record so that the hold and range just written stay in place and the
    // on-state is the one field that changes.
    r = m.channel.channel.fx.noiseGate.get();
    r.enabled = false;
    m.channel.channel.fx.noiseGate.set(r);
    for (auto* c : set.getChildren())
    {
        EXPECT_FALSE(c->isEnabled());
        EXPECT_NEAR(c->getAlpha(), 0.4f, 0.005f);
    }
}

TEST(PanningControls, AlwaysTheChannelModelWithSplitKnobsForStereoSources)
{
    Models m;
    m.channel.channel.panning.pan.set(0.5f);
    m.channel.channel.panning.on.set(true);
    // Both flags are on before the set is built. Any other processor set would now edit the hosted
    // model; this one must still write to the channel's.
    m.selectHosted(true);
    PanningControlsMx set(m.splitPan, m.channel, m.usb2Selected, m.hostedSupported);
    set.setSize(300, 120);
    EXPECT_EQ(set.pan->valueLabel.getText(), "C");
    const float hostedPan = m.hosted.channel.panning.pan.get();
    // The knob counts in percent and the model from 0 to 1, so 25 is stored as 0.25. The model's
    // middle, 0.5, is labelled "C".
    set.pan->value.set(25.0f);
    EXPECT_EQ(m.channel.channel.panning.pan.get(), 0.25f);
    EXPECT_EQ(m.hosted.channel.panning.pan.get(), hostedPan);
    EXPECT_TRUE(set.pan->isVisible());
    // A single knob 76 wide is centred in 300: (300 - 76) / 2 = 112. The top 25 pixels stay free,
    // leaving 120 - 25 = 95 of height.
    EXPECT_EQ(set.pan->getBounds(), juce::Rectangle<int>(112, 25, 76, 95));

    m.splitPan.set(true);
    EXPECT_FALSE(set.pan->isVisible());
    EXPECT_TRUE(set.left->isVisible() && set.right->isVisible());
    // Split knobs are 58 wide and each is centred in its own half: 46 on the left, 150 + 46 = 196
    // on the right.
    EXPECT_EQ(set.left->getBounds(), juce::Rectangle<int>((150 - 58) / 2, 25, 58, 95));
    EXPECT_EQ(set.right->getBounds(), juce::Rectangle<int>(150 + (300 - 150 - 58) / 2, 25, 58, 95));
    m.channel.channel.panning.panR.set(0.75f);
    // The label gives the distance from the middle as a share of one side: 0.75 is 0.25 past the
    // centre out of 0.5, hence 50%.
    EXPECT_EQ(set.right->valueLabel.getText(), "R: 50%");

    m.channel.channel.panning.on.set(false);
    // The hidden single knob is checked with the split pair, so whichever face is shown later
    // already has the right state.
    for (auto* k : { set.pan.get(), set.left.get(), set.right.get() })
    {
        EXPECT_FALSE(k->isEnabled());
        EXPECT_NEAR(k->getAlpha(), 0.4f, 0.005f);
    }

    m.splitPan.set(false);
    set.setSize(50, 80);
    // A set narrower than its knob still centres it: (50 - 76) / 2 = -13, so the knob hangs over
    // both edges instead of being clamped to 0.
    EXPECT_EQ(set.pan->getX(), (50 - 76) / 2);
    PanningControlsTd td(m.tidelInput, m.channel);
    // Input 6 would pick the hosted model in the other Tidel sets; panning keeps to the channel's.
    m.tidelInput.set(6);
    td.pan->value.set(100.0f);
    EXPECT_EQ(m.channel.channel.panning.pan.get(), 1.0f);
}

TEST(ProcessorControlSets, TidelSetsUseTheHostedModelOnInputSixOnly)
{
    Models m;
    CompressorControlsTd set(m.tidelInput, m.channel, m.hosted);
    // Input 6 has to come last. Every input writes its own value, -(input + 2), so the channel
    // model is left with -44 from input 42, and the final check proves that the -8 written on
    // input 6 did not land there.
    for (int input : { -1, 0, 5, 7, 9, 42, 6 })
    {
        m.tidelInput.set(input);
        set.threshold->value.set(-1.0f * static_cast<float>(input + 2));
        const bool hosted = input == 6;
        EXPECT_EQ((hosted ? m.hosted : m.channel).channel.fx.compressor.get().threshold,
                  -1.0f * static_cast<float>(input + 2))
            << input;
    }
    EXPECT_EQ(m.channel.channel.fx.compressor.get().threshold, -44.0f);
}

TEST(ProcessorControlSets, NonFiniteModelValuesPutKnobsAtAnEndAndWriteNothingBack)
{
    Models m;
    CompressorControlsMx comp(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    DeEssControlsMx deess(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    NoiseGateControlsMx gate(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    int writes = 0;
    sigslot::scoped_connection a = m.channel.channel.fx.compressor.changed.connect([&](const auto&) { ++writes; });
    auto r = consoleCompressor(true);
    r.threshold = nan;
    r.gain = inf;
    m.channel.channel.fx.compressor.set(r);
    // The one write is the test's own. Moving the knob to an end must not store the clamped value
    // over what the model holds.
    EXPECT_EQ(writes, 1);
    // NaN compares false with every number, so a plain range check can let it through; the
    // expected result is the low end. Infinity has a direction, so the gain goes to the top.
    EXPECT_EQ(comp.threshold->getValue(), 0.0);
    EXPECT_EQ(comp.gain->getValue(), 1.0);
    EXPECT_FALSE(comp.threshold->valueLabel.getText().containsIgnoreCase("nan"));
    m.channel.channel.deesser.threshold.set(-inf);
    EXPECT_EQ(writes, 1);
    // The counter above listens to the compressor alone, so for the de-esser the untouched -inf is
    // the proof that nothing was written back.
    EXPECT_EQ(m.channel.channel.deesser.threshold.get(), -inf);
    EXPECT_EQ(deess.threshold->getValue(), 0.0);
    NoiseGateParams g;
    g.hold = nan;
    g.range = inf;
    m.channel.channel.fx.noiseGate.set(g);
    EXPECT_EQ(gate.hold->getValue(), 0.0);
    EXPECT_EQ(gate.range->getValue(), 0.0); // −inf dB of range reads as the knob's low end
}

// The equaliser set in a window of its own, pressed through its peer.
class EQGestures : public ::testing::Test
{
protected:
    // The equaliser and all three bands are switched on first, because a disabled knob ignores the
    // gestures. The set gets the manual clock, so hold times pass when a test advances it and not
    // in real time.
    void SetUp() override
    {
        m.channel.channel.eq.on.set(true);
        for (auto* f : { &m.channel.channel.eq.lowOn, &m.channel.channel.eq.midOn, &m.channel.channel.eq.highOn })
            f->set(true);
        set = std::make_unique<EQControlsMx>(m.gui, m.channel, m.hosted, m.usb2Selected, m.hostedSupported, clock);
        set->setSize(300, 250);
        peer = testing_support::showOnDesktop(*set, { 200, 200 });
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise use a
        // null peer. TearDown still runs.
        ASSERT_NE(peer, nullptr);
        // Parks the pointer in a corner with no button down, so each test starts from the same
        // mouse state.
        sendMouse(*peer, { 1.0f, 1.0f }, 0);
    }
    void TearDown() override
    {
        if (set != nullptr)
            set->removeFromDesktop();
    }
    // Moves to the spot with no button before pressing, so the press begins there and is not seen
    // as a drag from the last position. Each press needs a matching release.
    void press(juce::Point<float> at)
    {
        sendMouse(*peer, at, 0);
        sendMouse(*peer, at, juce::ModifierKeys::leftButtonModifier);
    }
    void release(juce::Point<float> at) { sendMouse(*peer, at, 0); }

    Models m;
    // Declared before the set, so it is destroyed after it; the same goes for the models.
    ManualClock clock;
    std::unique_ptr<EQControlsMx> set;
    juce::ComponentPeer* peer = nullptr;
    // Row 2 (mid band): gain/Q cell (150, 87), its knob the cell's left 58 px.
    const juce::Point<float> midGain { 179.0f, 116.0f };
    // The same row's frequency knob, in the left column: 0 + 29 across and 87 + 29 = 116 down.
    const juce::Point<float> midBell { 29.0f, 116.0f };
};

TEST_F(EQGestures, HoldSwapsOnTheThirtyFifthTickOnce)
{
    press(midGain);
    // The hold is counted in 30 ms ticks. 34 of them make 1020 ms and change nothing; the next
    // one, at 1050 ms, swaps gain (mode 0) for Q (mode 1).
    clock.advance(34 * 30);
    EXPECT_EQ(static_cast<int>(m.gui.mid().get()), 0);
    clock.advance(30);
    EXPECT_EQ(static_cast<int>(m.gui.mid().get()), 1);
    EXPECT_TRUE(set->bands[1].q->isVisible());
    EXPECT_FALSE(set->bands[1].gain->isVisible());
    int changes = 0;
    sigslot::scoped_connection c = m.gui.mid().changed.connect([&](EqMode) { ++changes; });
    // Another 100 ticks with the button still down. A hold that started over would swap again
    // about every 35 ticks.
    clock.advance(3000);
    EXPECT_EQ(changes, 0);
    release(midGain);
    EXPECT_EQ(clock.runningTimers(), 0u);
}

TEST_F(EQGestures, FivePixelsKeepTheHoldSixCancelItAndTurnTheKnob)
{
    press(midGain);
    // The distance is measured diagonally: 3 across and 4 down is exactly 5 pixels, still within
    // the hold's limit.
    sendMouse(*peer, midGain + juce::Point<float>(3.0f, 4.0f), juce::ModifierKeys::leftButtonModifier);
    clock.advance(1050);
    EXPECT_EQ(static_cast<int>(m.gui.mid().get()), 1);
    release(midGain);
    // Back to the gain face, so the second press lands on the gain knob and not on the Q knob now
    // in its place.
    m.gui.mid().set(static_cast<EqMode>(0));

    const float before = m.channel.channel.eq.midGain.get();
    press(midGain);
    // Moves up in steps of 2 as a real drag would. The steps at 2 and 4 are within the limit, the
    // one at 6 cancels the hold, and the rest turn the knob.
    for (int dy = 2; dy <= 30; dy += 2)
        sendMouse(*peer, midGain - juce::Point<float>(0.0f, static_cast<float>(dy)),
                  juce::ModifierKeys::leftButtonModifier);
    clock.advance(2000);
    EXPECT_EQ(static_cast<int>(m.gui.mid().get()), 0);
    EXPECT_NE(m.channel.channel.eq.midGain.get(), before);
    // Released where the drag ended, so that letting go adds no further turn.
    release(midGain - juce::Point<float>(0.0f, 30.0f));
}

TEST_F(EQGestures, DoubleClickSwapsAtOnceOnGainAndQButNotOnAFrequency)
{
    testing_support::doubleClickThroughPeer(*peer, midBell);
    EXPECT_EQ(static_cast<int>(m.gui.mid().get()), 0);
    // This lands at (219, 156), outside the gain knob, which ends at x = 208. Without it the next
    // clicks could be counted as part of the previous series.
    testing_support::clickThroughPeer(*peer, midGain + juce::Point<float>(40.0f, 40.0f)); // away, a new click series
    testing_support::doubleClickThroughPeer(*peer, midGain);
    EXPECT_EQ(static_cast<int>(m.gui.mid().get()), 1);
    // The first press of a double click starts a hold as well; none may be left running to swap
    // the face back later.
    EXPECT_EQ(clock.runningTimers(), 0u);
    EXPECT_TRUE(set->bands[1].q->isVisible());
}

TEST(EQControls, ModesFromTheConsoleAndBandStates)
{
    Models m;
    ManualClock clock;
    // The mid band is left off on purpose, so the loop below can tell a band's own switch from the
    // equaliser's.
    m.channel.channel.eq.on.set(true);
    m.channel.channel.eq.lowOn.set(true);
    m.channel.channel.eq.highOn.set(true);
    EQControlsMx set(m.gui, m.channel, m.hosted, m.usb2Selected, m.hostedSupported, clock);
    EXPECT_TRUE(set.bands[0].gain->isVisible());
    m.gui.low().set(static_cast<EqMode>(1));
    EXPECT_FALSE(set.bands[0].gain->isVisible());
    EXPECT_TRUE(set.bands[0].q->isVisible());
    // Mode 2 shows neither gain nor Q, which leaves the band with its frequency alone.
    m.gui.high().set(static_cast<EqMode>(2));
    EXPECT_FALSE(set.bands[2].gain->isVisible() || set.bands[2].q->isVisible());

    // Mid off alone: only its three knobs.
    for (std::size_t b = 0; b < 3; ++b)
        for (ParameterRotary* k : { static_cast<ParameterRotary*>(set.bands[b].frequency.get()),
                                    static_cast<ParameterRotary*>(set.bands[b].gain.get()),
                                    static_cast<ParameterRotary*>(set.bands[b].q.get()) })
        {
            EXPECT_EQ(k->isEnabled(), b != 1);
            EXPECT_NEAR(k->getAlpha(), b != 1 ? 1.0f : 0.4f, 0.005f);
        }
    m.channel.channel.eq.on.set(false);
    for (auto& b : set.bands)
        EXPECT_FALSE(b.frequency->isEnabled() || b.gain->isEnabled() || b.q->isEnabled());

    // The link works in both directions even with the equaliser off: the label follows the model,
    // and a value set from code is stored. The top of this knob is 2000.
    m.channel.channel.eq.midBell.set(700.0f);
    EXPECT_EQ(set.bands[1].frequency->valueLabel.getText(), "700.0Hz");
    set.bands[1].frequency->setValue(1.0, juce::sendNotificationSync);
    EXPECT_EQ(m.channel.channel.eq.midBell.get(), 2000.0f);
}

// The curve's points: start, the two curve ends and the line's end.
std::vector<juce::Point<float>> pointsOf(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    // The iterator's fields are valid after next() has returned true, so it is called before each
    // read.
    for (juce::Path::Iterator i(path); i.next();)
    {
        if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(i.x1, i.y1);
        else if (i.elementType == juce::Path::Iterator::quadraticTo)
            points.emplace_back(i.x2, i.y2);
    }
    return points;
}

TEST(ExciterGraph, CurveCornersFollowTheTunesAndALiftFollowsTheDrive)
{
    struct Case
    {
        float drive, dwTune, mix, agTune;
        float y0, xb, xa, y3;
    };
    // W 400, H 200: mid 100, q 50, span 160.
    const std::vector<Case> cases = {
        { 0.0f, 60.0f, 0.0f, 5000.0f, 100.0f, 10.0f, 390.0f, 100.0f },
        { 100.0f, 312.0f, 0.0f, 600.0f, 50.0f, 170.0f, 230.0f, 100.0f },
        { 50.0f, 186.0f, 100.0f, 2800.0f, 75.0f, 90.0f, 310.0f, 50.0f },
    };
    Models m;
    ExciterGraphNonAudioMx graph(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    graph.setSize(400, 200); // a resize alone draws the curve for the new size
    for (const auto& c : cases)
    {
        m.channel.channel.fx.deepwell.set({ true, c.drive, c.dwTune, 0.0f });
        m.channel.channel.fx.airglow.set({ true, c.mix, c.agTune, 0.0f });
        const auto p = pointsOf(graph.path);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p[0], juce::Point<float>(0.0f, c.y0));
        // The corner positions come from divisions and need a tolerance. The heights in these
        // cases are exact in a float and are compared directly.
        EXPECT_NEAR(p[1].x, c.xb, 1e-3);
        EXPECT_EQ(p[1].y, 100.0f);
        EXPECT_NEAR(p[2].x, c.xa, 1e-3);
        EXPECT_EQ(p[3], juce::Point<float>(400.0f, c.y3));
    }
    // With no drive and no mix both ends sit on the middle line, so the path is flat and its
    // bounds have no height. The pixel sampled below is then certain to be on the stroke.
    m.channel.channel.fx.deepwell.set({ true, 0.0f, 60.0f, 0.0f });
    m.channel.channel.fx.airglow.set({ true, 0.0f, 600.0f, 0.0f });
    EXPECT_EQ(graph.path.getBounds(), juce::Rectangle<float>(0.0f, 100.0f, 400.0f, 0.0f));
    auto shot = drawing::snapshot(graph);
    EXPECT_TRUE(drawing::near(shot.getPixelAt(200, 100), 0xffbdff00));
    testing_support::keepScreenshot(shot, "exciter-curve.png");

    graph.setSize(300, 100);
    EXPECT_EQ(graph.path.getBounds().getRight(), 300.0f);

    // Off: no stroke, "Deactivated" instead.
    m.channel.channel.fx.airglow.set({ false, 0.0f, 600.0f, 0.0f });
    EXPECT_TRUE(graph.stateLabel.isVisible());
    EXPECT_EQ(graph.stateLabel.getText(), "Deactivated");
    EXPECT_EQ(graph.stateLabel.findColour(juce::Label::textColourId).getARGB(), 0xff5f5f5fu);
    EXPECT_EQ(graph.stateLabel.getFont().getHeight(), 46.0f);
    graph.stateLabel.setVisible(false); // only the curve's own pixels
    shot = drawing::snapshot(graph);
    int lime = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            lime += shot.getPixelAt(x, y).getGreen() > 0x80;
    EXPECT_EQ(lime, 0);
}

TEST(ExciterControls, OffDisablesAtFullOpacityAndAnEqualValueStoresNothing)
{
    Models m;
    ExciterControlsMx set(m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    set.setSize(300, 220);
    m.channel.channel.fx.airglow.set({ true, 40.0f, 3000.0f, 7.0f });
    // The two halves have separate switches: this one is off while the other stays on, so a shared
    // on-state would show up in the checks below.
    m.channel.channel.fx.deepwell.set({ false, 60.0f, 100.0f, 3.0f });
    EXPECT_EQ(set.harmonics->value.get(), 40.0f);
    EXPECT_TRUE(set.airglowTune->isEnabled());
    EXPECT_FALSE(set.drive->isEnabled());
    // Unlike the other sets, an off knob here is disabled but not faded.
    EXPECT_EQ(set.drive->getAlpha(), 1.0f);
    int changes = 0;
    sigslot::scoped_connection c = m.channel.channel.fx.airglow.changed.connect([&](const auto&) { ++changes; });
    set.harmonics->value.set(40.0f);
    EXPECT_EQ(changes, 0);
    set.harmonics->setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ(m.channel.channel.fx.airglow.get().harmonics, 50.0f);
    // No knob was turned for this field, so the 7 must survive a write that stores the whole
    // record.
    EXPECT_EQ(m.channel.channel.fx.airglow.get().aux, 7.0f);
    // The titles take the first grid row, which pushes the knobs down to the rows at 87 and 156.
    EXPECT_EQ(set.deepwellTitle.getY(), 18);
    EXPECT_EQ(set.airglowTitle.getX(), 150);
    EXPECT_EQ(set.deepwellTune->getBounds(), juce::Rectangle<int>(0, 87, 150, 58));
    EXPECT_EQ(set.harmonics->getBounds(), juce::Rectangle<int>(150, 156, 150, 58));
}

struct HighPassCase
{
    const char* name;
    // These two are the inputs; the three below are the faces expected to be visible. In each case
    // exactly one of them is.
    bool hosted, single;
    bool knobs, sixty, twoSwitches;
};

TEST(HighPassControls, FacesFollowTheModelAndTheHostedDevice)
{
    const HighPassCase cases[] = {
        { "console channel", false, false, true, false, false },
        { "console channel, single flag", false, true, true, false, false },
        { "hosted single-filter device", true, true, false, true, false },
        { "hosted device", true, false, false, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Models m;
        SyncMultiClient client;
        // The flags are set before the controls are built, so this checks the face chosen on
        // construction and not a later change.
        m.singleFilter.set(c.single);
        m.selectHosted(c.hosted);
        HighPassControlsMx set(client, m.singleFilter, m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
        EXPECT_EQ(set.frequency->isVisible(), c.knobs);
        EXPECT_EQ(set.slope->isVisible(), c.knobs);
        EXPECT_EQ(set.switch60.isVisible(), c.sixty);
        EXPECT_EQ(set.label60.isVisible(), c.sixty);
        EXPECT_EQ(set.switch75.isVisible(), c.twoSwitches);
        EXPECT_EQ(set.switch150.isVisible(), c.twoSwitches);
        EXPECT_EQ(set.label150.isVisible(), c.twoSwitches);
    }
}

TEST(HighPassControls, SwitchesToggleTheHostedModelAndTheSixtyHertzSwitchStaysUsable)
{
    Models m;
    SyncMultiClient client;
    // A tree with a selected channel is put in place before the set is built. ValueTree is a
    // handle to shared data, so changing system later changes this same tree.
    client.tree = juce::ValueTree("ROOT");
    auto system = juce::ValueTree(SyncIds::SYSTEM);
    system.setProperty(SyncIds::systemChannelSelected, 3, nullptr);
    client.tree.appendChild(system, nullptr);
    m.selectHosted(true);
    HighPassControlsMx set(client, m.singleFilter, m.channel, m.hosted, m.usb2Selected, m.hostedSupported);
    auto& hosted = m.hosted.channel.hpf;
    EXPECT_FALSE(set.switch75.isEnabled()); // the filter starts off
    EXPECT_NEAR(set.label75.getAlpha(), 0.4f, 0.005f);
    EXPECT_NEAR(set.frequency->getAlpha(), 0.4f, 0.005f);
    // This switch is what turns the filter on, so it has to stay usable while the filter is off;
    // otherwise there would be no way back on.
    EXPECT_TRUE(set.switch60.isEnabled());
    EXPECT_EQ(set.switch60.getAlpha(), 1.0f);
    // Calls the handler directly, without a mouse.
    set.switch60.onClick();
    EXPECT_TRUE(hosted.on.get());
    EXPECT_FALSE(m.channel.channel.hpf.on.get());
    EXPECT_TRUE(set.switch75.isEnabled());
    set.switch75.onClick();
    EXPECT_TRUE(hosted.option1.get());
    set.switch75.onClick();
    EXPECT_FALSE(hosted.option1.get());
    EXPECT_FALSE(m.channel.channel.hpf.option1.get());
    EXPECT_EQ(set.switch150.getDescription(), "150Hz");

    // Back on the channel: neither model reaches the other through the set.
    m.selectHosted(false);
    m.channel.channel.hpf.on.set(true);
    EXPECT_TRUE(hosted.on.get());
    // The two models now differ, hosted off and channel on, so the switch can show selected only
    // if it follows the channel's.
    hosted.on.set(false);
    EXPECT_TRUE(set.switch60.selected.get());

    // The slope stores only its four detents.
    std::set<float> slopes;
    // Sweeps the knob through 101 positions and collects each slope stored. A std::set drops
    // duplicates and compares exactly, so a single value between the detents would make it differ.
    for (int i = 100; i >= 0; --i)
    {
        set.slope->setValue(i / 100.0, juce::sendNotificationSync);
        slopes.insert(m.channel.channel.hpf.slope.get());
    }
    EXPECT_EQ(slopes, (std::set<float> { 6.0f, 12.0f, 18.0f, 24.0f }));

    // A console report of "no channel" keeps the binding.
    system.setProperty(SyncIds::systemChannelSelected, -1, nullptr);
    // The reaction to the tree change is posted as a message. It has to be delivered before the
    // check, or the binding would be tested before anything could have broken it.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    m.channel.channel.hpf.frequency.set(90.0f);
    EXPECT_EQ(set.frequency->value.get(), 90.0f);
}

} // namespace
