// The USB microphones' processing sub-pages on the program's session
// (records made to look connected): layout, stepping between pages, the
// controls following the record and the writes back on the owner's tick;
// drawing probed on snapshots.
#include "tests/session/ProgramSessionFixture.h"

#include "ui/mics/usb/InputProcessingPanel.h"
#include "ui/processing/ParameterRotary.h"

#include "tests/support/MessagePump.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using K = BaseSessionInfo;
using UID = BaseSessionInfo::UID;
using PanelID = InputProcessingPanel::PanelID;

// Three pages built on the same two properties: setting uid chooses the device for all of them,
// and an arrow on any page writes the shared page value. No owner is present, so a test that
// expects a knob to reach the record has to call Commit() itself or through a timer.
class InputProcessingPanelTest : public session_test::ProgramSessionFixture
{
protected:
    void SetUp() override
    {
        ProgramSessionFixture::SetUp();
        compressor = std::make_unique<InputCompressorPanel>(*session, uid, page);
        gate = std::make_unique<InputNoiseGatePanel>(*session, uid, page);
        highPass = std::make_unique<InputHighPassPanel>(*session, uid, page);
        for (auto* p : pagesAll())
            p->setBounds(0, 0, 703, 316);
    }

    void TearDown() override
    {
        // The pages hold on to the session, so they go before the base fixture's teardown.
        compressor.reset();
        gate.reset();
        highPass.reset();
        ProgramSessionFixture::TearDown();
    }

    std::vector<InputProcessingPanel*> pagesAll() { return { compressor.get(), gate.get(), highPass.get() }; }

    // Declared ahead of the pages, so that both properties outlive the pages built on them.
    Property_Base<UID> uid {};
    // Starts on a page that none of the arrows tested here leads to.
    Property_Base<PanelID> page { PanelID::DepthSparklePunch };
    std::unique_ptr<InputCompressorPanel> compressor;
    std::unique_ptr<InputNoiseGatePanel> gate;
    std::unique_ptr<InputHighPassPanel> highPass;
};

TEST_F(InputProcessingPanelTest, ControlsSitWhereThePageWasDrawn)
{
    for (auto* p : pagesAll())
    {
        EXPECT_EQ(p->power().getBounds(), juce::Rectangle<int>(263, 7, 86, 280));
        EXPECT_EQ(p->navigationBar().getBounds(), juce::Rectangle<int>(378, 28, 312, 40));
        EXPECT_EQ(p->navigationBar().leftButton.getBounds(), juce::Rectangle<int>(0, 0, 40, 40));
        EXPECT_EQ(p->navigationBar().rightButton.getBounds(), juce::Rectangle<int>(272, 0, 40, 40));
        EXPECT_EQ(p->power().button.getBounds(), juce::Rectangle<int>(14, 110, 57, 57));
    }
    // Two a row, rows 53 high with 10 between them.
    for (auto* p :
         { static_cast<InputProcessingPanel*>(compressor.get()), static_cast<InputProcessingPanel*>(gate.get()) })
        for (size_t i = 0; i < p->rotaryCount(); ++i)
            EXPECT_EQ(p->rotary(i).getBounds(),
                      juce::Rectangle<int>(i % 2 == 0 ? 390 : 532, 91 + 63 * static_cast<int>(i / 2), 142, 53))
                << i;
    // An odd count leaves the last row half filled: the compressor's fifth knob has i = 4, so it
    // sits at x 390 and y 91 + 63 * 2 = 217. The gate's sixth fills the place beside it at x 532.
    EXPECT_EQ(compressor->rotaryCount(), 5u);
    EXPECT_EQ(gate->rotaryCount(), 6u);

    // A hidden rotary takes the place before it and uses none.
    compressor->rotary(1).setVisible(false);
    // Hiding a child does not by itself make JUCE lay the parent out again, so the test asks for
    // it.
    compressor->resized();
    EXPECT_EQ(compressor->rotary(1).getBounds(), compressor->rotary(0).getBounds());
    // Knob 2 moves up into the second place of the first row; without the gap closing it would
    // stay at (390, 154).
    EXPECT_EQ(compressor->rotary(2).getBounds(), juce::Rectangle<int>(532, 91, 142, 53));

    EXPECT_EQ(highPass->firstToggle.getBounds(), juce::Rectangle<int>(463, 122, 36, 36));
    EXPECT_EQ(highPass->firstLabel.getBounds(), juce::Rectangle<int>(514, 122, 90, 36));
    EXPECT_EQ(highPass->secondToggle.getBounds(), juce::Rectangle<int>(463, 175, 36, 36));
    EXPECT_EQ(highPass->secondLabel.getBounds(), juce::Rectangle<int>(514, 175, 90, 36));

    const auto shot = drawing::snapshot(*gate);
    window_testing::keepShot(shot, "input-noise-gate.png");
    EXPECT_EQ(drawing::hex(shot.getPixelAt(20, 20)), "ffd4d7d6");
    EXPECT_EQ(drawing::hex(shot.getPixelAt(20, 300)), "ff6d6f6e");
    EXPECT_EQ(drawing::hex(shot.getPixelAt(56, 142)), "ff262813") << "the logo's plate";
    // Three pixels inside the bar's left edge, at half its height.
    EXPECT_EQ(drawing::hex(shot.getPixelAt(381, 48)), "ff000000") << "the navigation bar";
    int lime = 0; // the upper-case title
    // The scan covers the space between the two arrow buttons, which end at x 418 and begin again
    // at 650. Matching pixels are counted with a tolerance and a low threshold, because smoothed
    // letters differ from one font renderer to another.
    for (int x = 420; x < 650; ++x)
        for (int y = 38; y < 58; ++y)
            lime += drawing::near(shot.getPixelAt(x, y), 0xffbdff00, 8) ? 1 : 0;
    EXPECT_GT(lime, 20);
    // The stored title keeps its mixed case; the capitals exist only in the drawing.
    EXPECT_EQ(gate->navigationBar().title, "Noise Gate");
}

TEST_F(InputProcessingPanelTest, ArrowsStepThroughThePages)
{
    // Right steps forward round compressor, noise gate, high-pass, exciter.
    struct Step
    {
        InputProcessingPanel* from;
        PanelID left, right;
    };
    // Each page steps from its own place in the ring, not from the current value of page. After
    // the compressor's right arrow page is NoiseGate, yet its left arrow gives Exciter and not
    // Compressor. The ring closes at the exciter, reached leftwards from the compressor and
    // rightwards from high-pass.
    for (const auto& s : std::vector<Step> { { compressor.get(), PanelID::Exciter, PanelID::NoiseGate },
                                             { highPass.get(), PanelID::NoiseGate, PanelID::Exciter },
                                             { gate.get(), PanelID::Compressor, PanelID::HighPass } })
    {
        s.from->navigationBar().rightButton.triggerClick();
        // JUCE's triggerClick() only posts the click, so the queue has to run before its effect
        // can be read. This holds for every triggered click in these tests.
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_EQ(page.get(), s.right) << s.from->navigationBar().title;
        s.from->navigationBar().leftButton.triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_EQ(page.get(), s.left) << s.from->navigationBar().title;
    }
}

TEST_F(InputProcessingPanelTest, CompressorKnobsWorkOnlyOnTheParameterLayout)
{
    auto& r = connect(0, UID(K::BrambleUsb, 5));
    CompressorParams p;
    // The one mode in which the knobs work; the table further down sets it against 0 and 1.
    p.mode = 2;
    p.enabled = true;
    p.threshold = -20.0f;
    p.ratio = 2.0f;
    p.attack = 1.0f;
    p.release = 50.0f;
    p.gain = 3.0f;
    r.zarnexFx[0].compressor.set(p);
    uid.set(r.uid);
    compressor->shown.set(true);
    EXPECT_TRUE(compressor->power().on.get());
    EXPECT_FLOAT_EQ(compressor->rotary(1).value.get(), 2.0f);

    // Stands in for the owner's tick. It is a local, so it stops before TearDown destroys the page
    // it commits.
    ClockTimer commits(clock, [this] { compressor->Commit(); });
    commits.start(50);
    compressor->rotary(1).value.set(3.5f);
    EXPECT_FLOAT_EQ(r.zarnexFx[0].compressor.get().ratio, 2.0f) << "nothing before the tick";
    clock.advance(50);
    EXPECT_FLOAT_EQ(r.zarnexFx[0].compressor.get().ratio, 3.5f);

    struct Layout
    {
        int mode;
        bool enabled, knobs;
    };
    // The knobs need both mode 2 and the enable flag; each of the other rows lacks exactly one of
    // them. The last row leaves the compressor off in mode 2, and the power click below relies on
    // that to turn it on.
    for (const auto& l :
         { Layout { 0, true, false }, Layout { 1, true, false }, Layout { 2, true, true }, Layout { 2, false, false } })
    {
        // Changes a copy of the current parameters, so the ratio of 3.5 committed above survives
        // for the check at the end.
        auto q = r.zarnexFx[0].compressor.get();
        q.mode = l.mode;
        q.enabled = l.enabled;
        r.zarnexFx[0].compressor.set(q);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(compressor->rotary(i).isEnabled(), l.knobs) << "mode " << l.mode << " knob " << i;
    }

    // The power switch writes the flag, keeping the rest.
    compressor->power().button.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_TRUE(r.zarnexFx[0].compressor.get().enabled);
    EXPECT_EQ(r.zarnexFx[0].compressor.get().mode, 2);
    EXPECT_FLOAT_EQ(r.zarnexFx[0].compressor.get().ratio, 3.5f);
}

TEST_F(InputProcessingPanelTest, GateRangeShowsPositiveAndWritesNegative)
{
    auto& r = connect(0, UID(K::LinnetFifthGen, 6));
    NoiseGateParams p;
    p.enabled = true;
    p.range = -40.0f;
    p.hysteresis = 0.5f;
    r.zarnexFx[0].noiseGate.set(p);
    uid.set(r.uid);
    gate->shown.set(true);
    // The knob shows the range without its sign: -40 in the record reads 40, and 25 on the knob is
    // written back as -25.
    EXPECT_FLOAT_EQ(gate->rotary(4).value.get(), 40.0f);
    gate->rotary(4).value.set(25.0f);
    gate->Commit();
    EXPECT_FLOAT_EQ(r.zarnexFx[0].noiseGate.get().range, -25.0f);
    // Committing one knob must leave the other parameters as they were.
    EXPECT_FLOAT_EQ(r.zarnexFx[0].noiseGate.get().hysteresis, 0.5f);

    // Reads the record again, because p still holds the range from before the commit.
    p = r.zarnexFx[0].noiseGate.get();
    p.enabled = false;
    r.zarnexFx[0].noiseGate.set(p);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(gate->rotary(i).isEnabled()) << i;
    EXPECT_FALSE(gate->power().on.get());
}

TEST_F(InputProcessingPanelTest, HighPassOffersTheUnitsCutOffs)
{
    auto& bramble = connect(0, UID(K::BrambleUsb, 7));
    auto& linnet = connect(1, UID(K::LinnetFifthGen, 8));
    uid.set(bramble.uid);
    highPass->shown.set(true);
    EXPECT_EQ(highPass->firstLabel.getText(), "60 Hz");
    // This unit has a single cut-off, so the second toggle is hidden.
    EXPECT_FALSE(highPass->secondToggle.isVisible());

    // The page is still shown, so a new UID alone must rebind it and change its labels.
    uid.set(linnet.uid);
    EXPECT_EQ(highPass->firstLabel.getText(), "75 Hz");
    EXPECT_EQ(highPass->secondLabel.getText(), "150 Hz");
    EXPECT_TRUE(highPass->secondToggle.isVisible());

    linnet.highPass[0].set(highPass150Hz);
    EXPECT_TRUE(highPass->secondToggle.getToggleState());
    EXPECT_TRUE(highPass->power().on.get());
    // Clicking the toggle that is already lit switches the filter off; it does not choose 150 Hz
    // again. The power light follows, as it is on for any cut-off and off for none.
    highPass->secondToggle.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(linnet.highPass[0].get(), highPassOff);
    EXPECT_FALSE(highPass->power().on.get());
    highPass->firstToggle.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(linnet.highPass[0].get(), highPass75Hz);
    EXPECT_TRUE(highPass->power().on.get());

    // Power on from off takes the first cut-off, whatever was stored before.
    linnet.highPass[0].set(highPass150Hz);
    // The first click turns 150 Hz off, the second turns the filter on again at 75 Hz.
    highPass->power().button.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(linnet.highPass[0].get(), highPassOff);
    highPass->power().button.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(linnet.highPass[0].get(), highPass75Hz);
}

TEST_F(InputProcessingPanelTest, HiddenPagesFollowNothingAndMissesWriteNothing)
{
    auto& a = connect(0, UID(K::BrambleUsb, 9));
    auto& b = connect(1, UID(K::LinnetFifthGen, 10));
    // Both gates get different thresholds, -30 and -50, so the value on the knob tells which
    // record the page is bound to.
    NoiseGateParams p;
    p.threshold = -30.0f;
    a.zarnexFx[0].noiseGate.set(p);
    p.threshold = -50.0f;
    b.zarnexFx[0].noiseGate.set(p);
    uid.set(a.uid);
    gate->shown.set(true);
    EXPECT_FLOAT_EQ(gate->rotary(0).value.get(), -30.0f);
    gate->shown.set(false);
    uid.set(b.uid);
    EXPECT_FLOAT_EQ(gate->rotary(0).value.get(), -30.0f) << "hidden: kept";
    // The old record changes while the page is hidden. A binding that hiding failed to drop would
    // move the knob here.
    a.zarnexFx[0].noiseGate.set(NoiseGateParams {});
    EXPECT_FLOAT_EQ(gate->rotary(0).value.get(), -30.0f) << "hidden: unbound";
    gate->shown.set(true);
    EXPECT_FLOAT_EQ(gate->rotary(0).value.get(), -50.0f);

    // A UID of no record: unbound, and neither commit nor power writes.
    uid.set(UID(K::BrambleUsb, 99));
    // -12 was given to neither record, so finding it on any device would prove a stray write.
    gate->rotary(0).value.set(-12.0f);
    gate->Commit();
    gate->power().button.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    for (auto& d : session->devices())
    {
        EXPECT_NE(d.info.zarnexFx[0].noiseGate.get().threshold, -12.0f);
        // The power click must not have turned on any gate, neither on the record bound last nor
        // on the one before.
        EXPECT_FALSE(d.info.zarnexFx[0].noiseGate.get().enabled);
    }
}

} // namespace
