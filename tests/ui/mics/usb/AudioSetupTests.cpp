// The USB microphones' audio set-up card on the program's session (records
// made to look connected): the page machine, the 32-bit notice, the 50 ms
// commit on a manual clock, the gain panel, the exciter page; drawing probed
// on snapshots.
#include "tests/session/ProgramSessionFixture.h"

#include "ui/common/TitleBarButtons.h"
#include "ui/mics/usb/AudioSetupComponent.h"
#include "ui/mics/usb/BrambleUsbSettings.h"
#include "ui/mics/usb/DepthSparklePunchPanel.h"
#include "ui/mics/usb/InputZarnexExciterPanel.h"
#include "ui/mics/usb/UnrecognizedUSBMicComponent.h"
#include "ui/processing/ParameterRotary.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using K = BaseSessionInfo;
using UID = BaseSessionInfo::UID;
using PanelID = InputProcessingPanel::PanelID;

// The card is steered from outside through two properties, shown and settingsDevice, and its time
// comes from cardClock, so a test picks the device, opens the card and steps its commit without
// waiting in real time.
class AudioSetupTest : public session_test::ProgramSessionFixture
{
protected:
    // The base set-up runs first because the card's constructor is handed *session. The card
    // starts hidden with a default UID, so each test connects its records and opens the card
    // itself.
    void SetUp() override
    {
        ProgramSessionFixture::SetUp();
        card = std::make_unique<AudioSetupComponent>(*session, shown, settingsDevice, cardClock);
        card->setBounds(0, 0, 780, 422);
    }

    void TearDown() override
    {
        // The card was built on the session, so it goes before the base class tears its side down.
        card.reset();
        ProgramSessionFixture::TearDown();
    }

    // Which page shows: 0-3 a processor page, 4 the main page.
    int pageOnView()
    {
        // The order gives the returned index: 0 compressor, 1 noise gate, 2 high pass, 3 exciter,
        // 4 main. The modulo sums in the stepping test rely on the first four standing in this
        // order.
        std::vector<juce::Component*> pages { &card->compressorPage(), &card->noiseGatePage(), &card->highPassPage(),
                                              &card->exciterPage(), &card->mainPage() };
        // -1 means that no page shows. The first visible page sets the index and a second turns it
        // into 99, which sticks: with pages 0 and 4 both visible, seen goes 0, then 99, and no
        // expected value matches.
        int seen = -1;
        for (int i = 0; i < 5; ++i)
            if (pages[static_cast<size_t>(i)]->isVisible())
                seen = seen == -1 ? i : 99; // two at once is a fault
        return seen;
    }

    // Declared ahead of the card along with the device and the clock: members are destroyed in
    // reverse order, so what the card was constructed with outlives it even without TearDown.
    Property_Base<bool> shown { false };
    Property_Base<UID> settingsDevice {};
    ManualClock cardClock;
    std::unique_ptr<AudioSetupComponent> card;
};

TEST_F(AudioSetupTest, PagesStepByArrowsAndReturnToTheMainPage)
{
    connect(0, UID(K::BrambleUsb, 3));
    settingsDevice.set(UID(K::BrambleUsb, 3));
    shown.set(true);
    // Writing this property stands in for a click on the main page. The page change is checked
    // straight after the write, with no pumping, so it has to happen inside set().
    auto& page = card->mainPage().requestedPage;
    EXPECT_EQ(pageOnView(), 4);
    EXPECT_TRUE(card->closeButton().isVisible());
    EXPECT_FALSE(card->backButton().isVisible());

    page.set(PanelID::Compressor); // the main page's processor click
    EXPECT_EQ(pageOnView(), 0);
    EXPECT_TRUE(card->compressorPage().shown.get());
    EXPECT_FALSE(card->mainPage().shown.get());
    EXPECT_FALSE(card->closeButton().isVisible()) << "closes only from the main page";
    EXPECT_TRUE(card->backButton().isVisible());

    std::vector<InputProcessingPanel*> order { &card->compressorPage(), &card->noiseGatePage(), &card->highPassPage(),
                                               &card->exciterPage() };
    // From i = 0 to 3 the expected pages are 1, 2, 3, 0. The last step wraps, which leaves the
    // compressor page open for the loop to the left.
    for (int i = 0; i < 4; ++i) // right: forward round the cycle
    {
        order[static_cast<size_t>(i)]->navigationBar().rightButton.triggerClick();
        // triggerClick() posts a message instead of calling the handler, so the queue has to be
        // pumped before the result is there to check.
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_EQ(pageOnView(), (i + 1) % 4) << "right from " << i;
    }
    for (int i = 0; i < 4; ++i) // left: backward
    {
        // Gives 0, 3, 2, 1, the page each left click starts from. Adding 3 modulo 4 is one step
        // back without going negative: from 0 it expects 3, from 3 it expects 2.
        const int from = (4 - i) % 4;
        order[static_cast<size_t>(from)]->navigationBar().leftButton.triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_EQ(pageOnView(), (from + 3) % 4) << "left from " << from;
    }

    // Reopens a processor page, so that the back button has somewhere to return from.
    page.set(PanelID::NoiseGate);
    card->backButton().triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(pageOnView(), 4);
    EXPECT_TRUE(card->mainPage().shown.get());

    // A device change and a reopening both start on the main page.
    connect(1, UID(K::LinnetFifthGen, 4));
    // Leaves the main page first; otherwise the device change below could not show that it resets
    // the page.
    page.set(PanelID::Exciter);
    settingsDevice.set(UID(K::LinnetFifthGen, 4));
    EXPECT_EQ(pageOnView(), 4);
    EXPECT_EQ(card->deviceName(), "Linnet 5th Gen");
    page.set(PanelID::HighPass);
    // Hiding does two things here: the main page's device becomes none and the open processor
    // page's own shown flag drops. Reopening has to restore the device from settingsDevice, which
    // has not changed meanwhile.
    shown.set(false);
    EXPECT_TRUE(card->mainPage().deviceUID.get().isNone()) << "hidden, the card lets go of the device";
    EXPECT_FALSE(card->highPassPage().shown.get());
    shown.set(true);
    EXPECT_EQ(pageOnView(), 4);
    EXPECT_EQ(card->mainPage().deviceUID.get(), UID(K::LinnetFifthGen, 4));

    // The close button hides the overlay.
    card->closeButton().triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // The property the test uses to open the card is also the one the card writes, so whoever
    // shares it learns of the closing.
    EXPECT_FALSE(shown.get());
}

// Walks the notice through its cases: 32-bit mode on before opening, switched on while a processor
// page is open, switched off, and a change to devices that have no notice.
TEST_F(AudioSetupTest, NoticeCoversTheMainPageOnlyWhileALinnetIsIn32Bit)
{
    auto& linnet = connect(0, UID(K::LinnetFifthGen, 1));
    connect(1, UID(K::BrambleUsb, 2));
    auto& page = card->mainPage().requestedPage;

    linnet.linnetSwitch.set(true); // before opening
    settingsDevice.set(UID(K::LinnetFifthGen, 1));
    shown.set(true);
    EXPECT_TRUE(card->floatNotice().isVisible());
    EXPECT_EQ(pageOnView(), 4);

    linnet.linnetSwitch.set(false);
    page.set(PanelID::Compressor);
    EXPECT_FALSE(card->floatNotice().isVisible());
    // Switching to 32-bit must also leave the compressor page, since the notice lies over the main
    // page and the processor pages stay hidden under it.
    linnet.linnetSwitch.set(true); // while a processor page is open
    EXPECT_EQ(pageOnView(), 4);
    EXPECT_TRUE(card->floatNotice().isVisible());
    linnet.linnetSwitch.set(false);
    EXPECT_FALSE(card->floatNotice().isVisible());
    EXPECT_EQ(pageOnView(), 4) << "turning it off keeps the page";
    page.set(PanelID::NoiseGate);
    // The switch is already off, so this repeats the same value. It must not act as a mode change
    // and throw the user back from the noise gate page, index 1.
    linnet.linnetSwitch.set(false);
    EXPECT_EQ(pageOnView(), 1);

    // A Bramble never shows it, also right after a Linnet in 32-bit mode.
    linnet.linnetSwitch.set(true);
    // The Linnet's switch stays on while the device is swapped behind a hidden card, so a notice
    // left over from the previous device would show on reopening.
    shown.set(false);
    settingsDevice.set(UID(K::BrambleUsb, 2));
    shown.set(true);
    EXPECT_FALSE(card->floatNotice().isVisible());
    // No record was connected for this UID. The card is still shown, so it is the kind of device,
    // not hiding, that must stop the commit.
    settingsDevice.set(UID(K::Tidel, 9)); // no processing: hidden, timer stopped
    EXPECT_FALSE(card->floatNotice().isVisible());
    EXPECT_FALSE(card->isCommitting());
    EXPECT_EQ(card->deviceName(), "Bramble USB") << "keeps the last microphone's picture";

    const auto shot = drawing::snapshot(*card);
    window_testing::keepShot(shot, "audio-setup-card.png");
    // Two points in one column, a lighter green at y 89 and a darker one at y 232. The green
    // channel falls from 0xb4 to 0x82, far more than the tolerance of 6, so a flat fill would fail
    // one of them.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(200, 89), 0xff3eb420, 6)) << drawing::hex(shot.getPixelAt(200, 89));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(200, 232), 0xff1a8200, 6)) << drawing::hex(shot.getPixelAt(200, 232));
}

TEST_F(AudioSetupTest, NoticeTextIsWhiteAtFortyPercent)
{
    auto& linnet = connect(0, UID(K::LinnetFifthGen, 1));
    linnet.linnetSwitch.set(true);
    settingsDevice.set(UID(K::LinnetFifthGen, 1));
    shown.set(true);
    const auto shot = drawing::snapshot(card->floatNotice());
    window_testing::keepShot(shot, "audio-setup-float-notice.png");
    // Glyph edges are blended with the background and come out darker than the text colour, so the
    // brightest pixel is taken as the text's own level. Red alone is enough for white on black,
    // where the channels are equal.
    int brightest = 0;
    for (int y = 46; y < 264; ++y)
        for (int x = 15; x < 330; ++x)
            brightest = std::max(brightest, static_cast<int>(shot.getPixelAt(x, y).getRed()));
    // White at 0x66 over black is at most 0x66.
    EXPECT_GE(brightest, 0x60);
    // 40% of 255 is 102, or 0x66. The upper bound leaves one level for rounding and the lower one,
    // 0x60, a little for strokes that do not fill a whole pixel.
    EXPECT_LE(brightest, 0x67);
    EXPECT_EQ(drawing::hex(shot.getPixelAt(5, 120)), "ff000000") << "the body";
}

TEST_F(AudioSetupTest, CommitWritesOnlyThePageOnViewAndOnlyChanges)
{
    auto& r = connect(0, UID(K::BrambleUsb, 3));
    // Mode and enable are given non-default looking values on the record before the card opens, so
    // a page that failed to take them over would differ from the record and write during the idle
    // stretch.
    CompressorParams layout; // only the parameter layout carries the knobs
    layout.mode = 2;
    layout.enabled = true;
    r.zarnexFx[0].compressor.set(layout);
    int compressorWrites = 0, gateWrites = 0, macroWrites = 0;
    std::vector<sigslot::scoped_connection> links;
    // Connected after the record was filled, so that write is not counted. The lambdas hold
    // references to the counters, which are declared before links and therefore outlive the
    // connections.
    links.emplace_back(r.zarnexFx[0].compressor.changed.connect([&](CompressorParams) { ++compressorWrites; }));
    links.emplace_back(r.zarnexFx[0].noiseGate.changed.connect([&](NoiseGateParams) { ++gateWrites; }));
    links.emplace_back(r.depthSparklePunch.depth.changed.connect([&](unsigned char) { ++macroWrites; }));
    settingsDevice.set(UID(K::BrambleUsb, 3));
    shown.set(true);
    EXPECT_TRUE(card->isCommitting());

    card->mainPage().requestedPage.set(PanelID::Compressor);
    // Forty commit periods of 50 ms. Opening a page and leaving it alone must not count as an
    // edit.
    cardClock.advance(2000);
    EXPECT_EQ(compressorWrites + gateWrites + macroWrites, 0) << "idle for 2 s";

    card->compressorPage().rotary(0).value.set(-30.0f);
    // This page has an unsent edit too, but the compressor is on view. Its counter must still be 0
    // after 550 ms, which shows that the commit looks at the open page alone.
    card->noiseGatePage().rotary(0).value.set(-30.0f); // not on view
    cardClock.advance(50);
    EXPECT_EQ(compressorWrites, 1);
    EXPECT_EQ(r.zarnexFx[0].compressor.get().threshold, -30.0f);
    // Ten more periods with the knob still at -30: once written, the value equals the record's and
    // is not sent again.
    cardClock.advance(500);
    EXPECT_EQ(compressorWrites, 1);
    EXPECT_EQ(gateWrites, 0);

    // The macro knobs sit on the main page, so this request moves the commit from the compressor
    // to them.
    card->mainPage().requestedPage.set(PanelID::DepthSparklePunch);
    card->mainPage().depthRotary().setValue(40.0);
    cardClock.advance(50);
    EXPECT_EQ(macroWrites, 1);

    settingsDevice.set(UID(K::KarstMini, 1)); // another kind stops the commit
    EXPECT_FALSE(card->isCommitting());
    // Moves the knob after the commit has stopped. The count staying at 1 shows that the edit does
    // not reach the earlier microphone's record.
    card->mainPage().depthRotary().setValue(60.0);
    cardClock.advance(500);
    EXPECT_EQ(macroWrites, 1);
}

TEST_F(AudioSetupTest, GainStepsStayInRangeAndShowWholeDecibels)
{
    auto& r = connect(0, UID(K::BrambleUsb, 3));
    auto& info = r.audioInputGain[0];
    // Range -10 to 30 in steps of 4, starting at the minimum: one step up gives -6, and from 28 a
    // step would give 32, which is cut to 30.
    info.inputGainMin.set(-10.0f);
    info.inputGainMax.set(30.0f);
    info.inputGainStep.set(4.0f);
    info.inputGain.set(-10.0f);
    info.hasInputGain.set(true);
    settingsDevice.set(UID(K::BrambleUsb, 3));
    shown.set(true);
    auto& panel = card->gainPanel();
    EXPECT_FALSE(panel.decrease.isEnabled()) << "at the minimum";
    EXPECT_TRUE(panel.increase.isEnabled());
    panel.increase.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(info.inputGain.get(), -6.0f) << "one step";
    info.inputGain.set(28.0f);
    panel.increase.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(info.inputGain.get(), 30.0f) << "a step past the maximum lands on it";
    EXPECT_FALSE(panel.increase.isEnabled());

    struct Case
    {
        float gain;
        const char* text;
    };
    // Halves round away from zero: 2.5 reads 3 and -2.5 reads -3, where rounding to even would
    // give 2 and -2. Zero comes last on purpose for the check below, which expects the text to
    // stay at "0".
    for (const auto& c : std::vector<Case> { { 2.5f, "3" }, { -2.5f, "-3" }, { 10.4f, "10" }, { 0.0f, "0" } })
    {
        info.inputGain.set(c.gain);
        EXPECT_EQ(panel.valueText, c.text) << c.gain;
    }
    info.inputGain.set(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(panel.valueText, "0") << "NaN is ignored";
    info.inputGain.set(5.0f);
    // Plain clamping would turn 5 plus infinity into the maximum, 30. The gain staying at 5 shows
    // that the step itself is checked before it is used.
    info.inputGainStep.set(std::numeric_limits<float>::infinity());
    panel.increase.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(info.inputGain.get(), 5.0f) << "an unusable step writes nothing";
    // The buttons mirror each other in the 344 px wide panel: 68 px are free on the left, and 344
    // - (251 + 25) = 68 on the right.
    EXPECT_EQ(panel.decrease.getBounds(), juce::Rectangle<int>(68, 45, 25, 25));
    EXPECT_EQ(panel.increase.getBounds(), juce::Rectangle<int>(251, 45, 25, 25));
    EXPECT_TRUE(panel.decrease.repeatWhileHeld.get());
}

// Two clocks run here. Repeats follow the manual card clock, while JUCE's button flash and the
// pointer handling need a real window and real time on the message loop.
TEST_F(AudioSetupTest, AHeldGainButtonRepeatsOnTheCardsClock)
{
    auto& r = connect(0, UID(K::BrambleUsb, 3));
    auto& info = r.audioInputGain[0];
    info.inputGainMin.set(0.0f);
    info.inputGainMax.set(40.0f);
    info.inputGainStep.set(1.0f);
    info.inputGain.set(10.0f);
    settingsDevice.set(UID(K::BrambleUsb, 3));
    shown.set(true);
    window_testing::HostWindow window { 0xff2b2b2b, 800, 440 };
    card->setTopLeftPosition(10, 10); // the window shows its fill at (2, 2)
    window.addAndMakeVisible(*card);
    ASSERT_TRUE(window.showOnDisplay());
    auto& peer = *window.getPeer();
    auto& increase = card->gainPanel().increase;
    // JUCE asks the display where the pointer is when a repeat's flash ends
    // (100 ms on, however long the press): the display's own pointer rests
    // on the button, or the press would end there and its release click
    // nothing. Its arrival is handled before the press.
    const struct Parked
    {
        // A destructor does this because a failing ASSERT returns from the test at once; the
        // pointer is moved off the button on that path as well, and before the window is
        // destroyed.
        ~Parked() { testing_support::parkPointer(); }
    } parked;
    // Taken after the window is on the display, since the button's screen position depends on
    // where the window ended up.
    const auto onScreen = increase.getScreenBounds().getCentre();
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", "--sync", std::to_string(onScreen.x),
                                          std::to_string(onScreen.y) },
                                        testing_support::boundedWaitMs(10000)),
              0);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return increase.isOver(); }, testing_support::boundedWaitMs(5000)))
        << "the pointer's arrival";
    const auto at = window.grabPoint(increase, increase.getLocalBounds().getCentre()).toFloat();
    // A move with no button down comes first, then the press at the same point, as a real mouse
    // would report it.
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    // Fifty steps of 10 ms, with the queue emptied after each, so a repeat takes effect at its own
    // time and not in one batch at the end. They stop at 500 ms, past the first repeat at 440 ms.
    for (int t = 0; t < 500; t += 10)
    {
        cardClock.advance(10);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
    }
    EXPECT_EQ(info.inputGain.get(), 11.0f) << "one repeat 300 + 140 ms in";
    // Held past the flash, as on a loaded machine.
    testing_support::pumpFor(300);
    // No buttons down in the event means release. With the pointer still over the button this
    // counts as a normal click, so the gain goes from 11 to 12 on top of the repeat.
    testing_support::sendMouse(peer, at, 0);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
    EXPECT_EQ(info.inputGain.get(), 12.0f) << "and the release's click";
    cardClock.advance(1000);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
    EXPECT_EQ(info.inputGain.get(), 12.0f) << "released, nothing repeats";
    // The window is local to the test and the card belongs to the fixture, so the card is taken
    // out before the window goes.
    window.removeChildComponent(card.get());
}

// Follows the two enables in both directions: from the page to the record by the toggles and the
// power switch, and from the record back to the page when the device changes by itself.
TEST_F(AudioSetupTest, ExciterTogglesAndPowerWriteTheirEnables)
{
    auto& r = connect(0, UID(K::LinnetFifthGen, 3));
    auto& fx = r.zarnexFx[0];
    AirglowParams a;
    a.enabled = true;
    a.tune = 3500.0f;
    a.harmonics = 85.0f;
    DeepwellParams d;
    d.enabled = true;
    d.tune = 90.0f;
    d.drive = 80.0f;
    fx.airglow.set(a);
    fx.deepwell.set(d);
    int airglowWrites = 0, deepwellWrites = 0;
    std::vector<sigslot::scoped_connection> links;
    links.emplace_back(fx.airglow.changed.connect([&](AirglowParams) { ++airglowWrites; }));
    links.emplace_back(fx.deepwell.changed.connect([&](DeepwellParams) { ++deepwellWrites; }));
    settingsDevice.set(UID(K::LinnetFifthGen, 3));
    shown.set(true);
    card->mainPage().requestedPage.set(PanelID::Exciter);
    auto& page = card->exciterPage();
    using E = InputZarnexExciterPanel;
    EXPECT_EQ(page.rotary(E::airglowTune).value.get(), 3500.0f);
    EXPECT_EQ(page.rotary(E::deepwellDrive).value.get(), 80.0f);

    // Twenty commit periods with the knobs as loaded. The values read back must equal the
    // record's, or the page would write by merely being open.
    cardClock.advance(1000);
    EXPECT_EQ(airglowWrites + deepwellWrites, 0) << "equal values write nothing";

    // The clock is not advanced before the checks: the toggle writes its enable directly, unlike
    // the knobs, which wait for the commit.
    page.airglowToggle.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_FALSE(fx.airglow.get().enabled);
    EXPECT_TRUE(fx.deepwell.get().enabled) << "the toggle leaves the other alone";
    EXPECT_EQ(deepwellWrites, 0);
    EXPECT_FALSE(page.rotary(E::airglowTune).isEnabled());
    EXPECT_FALSE(page.rotary(E::airglowHarmonics).isEnabled());
    EXPECT_TRUE(page.rotary(E::deepwellTune).isEnabled());
    // The power switch reads on while at least one of the two effects is enabled.
    EXPECT_TRUE(page.power().on.get()) << "Deepwell is still on";

    // The device turning Deepwell off moves the switch without writing back.
    auto off = fx.deepwell.get();
    off.enabled = false;
    fx.deepwell.set(off);
    EXPECT_FALSE(page.power().on.get());
    // Starts from the record's current value, so that the enable is the one field that differs.
    a = fx.airglow.get();
    a.enabled = true; // the device turns Airglow back on
    fx.airglow.set(a);
    EXPECT_TRUE(page.power().on.get());
    // The power switch has just gone on by following Airglow. Had that been treated as the user's
    // action, it would have enabled Deepwell too, as it does further down.
    EXPECT_FALSE(fx.deepwell.get().enabled) << "following the record wrote an enable";

    // Setting the switch itself is the user's route, and it writes both enables, off and then on,
    // again without waiting for the commit.
    page.power().on.set(false); // the user's switch
    EXPECT_FALSE(fx.airglow.get().enabled);
    EXPECT_FALSE(fx.deepwell.get().enabled);
    page.power().on.set(true);
    EXPECT_TRUE(fx.airglow.get().enabled);
    EXPECT_TRUE(fx.deepwell.get().enabled);

    page.rotary(E::deepwellTune).value.set(110.0f);
    cardClock.advance(50);
    EXPECT_EQ(fx.deepwell.get().tune, 110.0f);
    EXPECT_EQ(page.deepwellToggle.getBounds(), juce::Rectangle<int>(398, 103, 36, 36));
    EXPECT_EQ(page.airglowToggle.getBounds(), juce::Rectangle<int>(540, 103, 36, 36));
    EXPECT_EQ(page.navigationBar().title, "Exciter");

    const auto shot = drawing::snapshot(*card);
    window_testing::keepShot(shot, "audio-setup-exciter.png");
}

TEST_F(AudioSetupTest, ControlsSitWhereTheCardWasDrawn)
{
    connect(0, UID(K::BrambleUsb, 3));
    settingsDevice.set(UID(K::BrambleUsb, 3));
    shown.set(true);
    EXPECT_EQ(card->closeButton().getBounds(), juce::Rectangle<int>(21, 11, 34, 34));
    // Same rectangle as the close button: the two take turns, close on the main page and back on a
    // processor page.
    EXPECT_EQ(card->backButton().getBounds(), juce::Rectangle<int>(21, 11, 34, 34));
    EXPECT_EQ(card->gainPanel().getBounds(), juce::Rectangle<int>(40, 249, 344, 162));
    EXPECT_EQ(card->mainPage().getBounds(), juce::Rectangle<int>(399, 80, 345, 316));
    // Same rectangle as the main page, so the notice covers it exactly and leaves the gain panel
    // free.
    EXPECT_EQ(card->floatNotice().getBounds(), juce::Rectangle<int>(399, 80, 345, 316));
    // The processor pages start at the gain panel's left edge, x 40, and reach x 743, so they lie
    // across both the gain panel and the main page.
    for (auto* p : std::vector<juce::Component*> { &card->compressorPage(), &card->noiseGatePage(),
                                                   &card->highPassPage(), &card->exciterPage() })
        EXPECT_EQ(p->getBounds(), juce::Rectangle<int>(40, 80, 703, 316));
    const auto shot = drawing::snapshot(*card);
    window_testing::keepShot(shot, "audio-setup-bramble.png");
    EXPECT_EQ(drawing::hex(shot.getPixelAt(45, 150)), "ff000000") << "the left box";
}

} // namespace

namespace {

// A picture of one flat colour, to tell it from the band.
std::unique_ptr<juce::Drawable> flatPicture()
{
    // With one colour throughout, the exact match on the button's photograph holds wherever the
    // picture is scaled or cropped to.
    auto d = std::make_unique<juce::DrawableRectangle>();
    d->setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 259.0f, 151.0f)));
    d->setFill(juce::FillType(juce::Colour(0xff2050c0)));
    return d;
}

TEST(BrambleUsbPage, DrawsBadgeNameAndButtonAndOpensTheSetup)
{
    Property_Base<bool> request { false };
    BrambleUsbSettings page(request, "Bramble USB", flatPicture());
    page.setBounds(0, 0, 600, 400);
    EXPECT_EQ(page.audioSetupButton().getBounds(), juce::Rectangle<int>(22, 124, 258, 184));

    const auto shot = drawing::snapshot(page);
    window_testing::keepShot(shot, "bramble-usb-page.png");
    EXPECT_EQ(drawing::hex(shot.getPixelAt(5, 5)), "ff212121");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(59, 22), 0xff3eb420, 30)) << "the badge's rim, top centre";
    // Counts nearly white pixels instead of comparing glyphs, so the check does not hang on a
    // particular font. The loop after it makes sure that the columns left of x 115 hold no such
    // white.
    int nameInk = 0; // white text right of x 115, on the badge's rows
    for (int y = 21; y < 103; ++y)
        for (int x = 115; x < 300; ++x)
            nameInk += shot.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT(nameInk, 40);
    for (int x = 100; x < 115; ++x) // between the badge and the name
        for (int y = 21; y < 103; ++y)
            ASSERT_LT(shot.getPixelAt(x, y).getBrightness(), 0.99f) << "the name starts at 115: " << x << "," << y;
    EXPECT_EQ(drawing::hex(shot.getPixelAt(150, 190)), "ff2050c0") << "the photograph above the band";

    // The band: 34 px at the foot, its top colour 0xFF414141, 5/7 on hover.
    auto& button = page.audioSetupButton();
    // Paints the button straight into an empty image, so hover is just an argument and no mouse is
    // needed. Row 150 is the band's first: 184 - 34 = 150.
    const auto band = [&button](bool hover) {
        juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g(image);
        button.paintButton(g, hover, false);
        return image.getPixelAt(5, 150);
    };
    EXPECT_TRUE(drawing::near(band(false), 0xff414141, 2)) << drawing::hex(band(false));
    // Five sevenths of 0x41: 65 * 5 / 7 is about 46, or 0x2e.
    EXPECT_TRUE(drawing::near(band(true), 0xff2e2e2e, 2)) << drawing::hex(band(true));

    button.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_TRUE(request.get());
    // A second click must leave the request true; a button that toggled it would close the card
    // here.
    button.triggerClick(); // already shown: stays so
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_TRUE(request.get());

    // Narrow or long: the name gets what width is left, nothing breaks.
    BrambleUsbSettings narrow(request, juce::String::repeatedString("Bramble ", 40), flatPicture());
    // The name starts at x 115, so the widths 1, 50 and 110 leave it no room at all, and 300
    // leaves 185 px for a text of 320 characters. Painting has to get through each of them.
    for (int w : { 1, 50, 110, 300 })
    {
        narrow.setBounds(0, 0, w, 400);
        const auto small = drawing::snapshot(narrow);
        EXPECT_EQ(small.getWidth(), w);
    }
}

} // namespace

namespace {

TEST(UnrecognizedUsbMicCard, LaysOutAndPaintsTheNotice)
{
    sigslot::signal<bool> show;
    // Logs each value the card sends, so the final comparison catches a wrong value as well as a
    // doubled or absent signal.
    std::vector<bool> asked;
    sigslot::scoped_connection link = show.connect([&asked](bool v) { asked.push_back(v); });
    UnrecognizedUSBMicComponent card(show);
    card.setBounds(0, 0, 780, 421);
    // The parts are stacked from y 20: 20 + 75 = 95, 95 + 150 = 245, and the button ends at 295.
    // The button is 40% of the width, 312 of 780, which leaves 234 on either side.
    EXPECT_EQ(card.pictureArea, juce::Rectangle<int>(0, 20, 780, 75));
    EXPECT_EQ(card.textArea, juce::Rectangle<int>(0, 95, 780, 150));
    EXPECT_EQ(card.dismissButton.getBounds(), juce::Rectangle<int>(234, 245, 312, 50));

    const auto shot = drawing::snapshot(card);
    window_testing::keepShot(shot, "usb-mic-notice-card.png");
    EXPECT_EQ(shot.getPixelAt(0, 0).getAlpha(), 0) << "rounded corner";
    EXPECT_EQ(drawing::hex(shot.getPixelAt(100, 10)), "ff000000");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(365, 88), 0xffffdf37, 4)) << drawing::hex(shot.getPixelAt(365, 88));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(250, 270), 0xffc69b02, 24)) << drawing::hex(shot.getPixelAt(250, 270));
    // Two lines of white text in the text area, a gap between them.
    std::vector<int> inkRows;
    // Collects the rows that hold bright pixels; runs of neighbouring rows then stand for lines of
    // text.
    for (int y = 95; y < 245; ++y)
    {
        int ink = 0;
        for (int x = 0; x < 780; ++x)
            ink += shot.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
        if (ink > 0)
            inkRows.push_back(y);
    }
    ASSERT_FALSE(inkRows.empty());
    int groups = 1;
    // A new line begins where more than two rows are skipped. Rows 110, 111, 113 are one group, as
    // a thin stroke may drop a row, while a jump from 113 to 120 starts another.
    for (size_t i = 1; i < inkRows.size(); ++i)
        groups += inkRows[i] - inkRows[i - 1] > 2 ? 1 : 0;
    EXPECT_EQ(groups, 2);

    card.dismissButton.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(asked, std::vector<bool> { false });

    // Smaller than its parts: nothing negative, nothing outside.
    card.setBounds(0, 0, 100, 60);
    // The picture's 20 + 75 px already exceed the height of 60, so nothing is left for the text
    // and the button, and their heights stop at 0 instead of going negative.
    EXPECT_EQ(card.textArea.getHeight(), 0);
    EXPECT_EQ(card.dismissButton.getHeight(), 0);
    // The side margin scales with the card: 30 of 100, as 234 is of 780. A fixed width of 312
    // would have put the left edge outside.
    EXPECT_EQ(card.dismissButton.getBounds().getX(), 30);
}

} // namespace
