// The wireless pages' shared controls on the virtual display: steppers
// pressed and held through their window's peer on a manual clock, setting
// buttons' texts probed on snapshots, the warning look's alerts answered by
// keys, the call-out chooser opened and closed.
#include "ui/mics/controls/HpfControl.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/wireless/CalloutChooser.h"
#include "ui/mics/wireless/Confirmation.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/VesperSettings.h"
#include "ui/mics/wireless/WirelessFineGainButton.h"
#include "ui/mics/wireless/WirelessPresetGainButton.h"
#include "ui/mics/wireless/WirelessRowLayout.h"
#include "ui/mics/wireless/WirelessVolumeButton.h"
#include "ui/mics/wireless/WirelessWarningLookAndFeel.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpPosted;
using testing_support::pumpUntil;
using testing_support::sendMouse;
using testing_support::showOnDesktop;

// A component on the desktop of its own, each at a new place so the mouse
// enters it afresh.
[[nodiscard]] juce::ComponentPeer* place(juce::Component& c)
{
    // The counter runs on for as long as the test program does, so controls placed by different
    // tests get different places as well.
    static int n = 0;
    // The places form a grid 12 wide and 6 high with 70 pixels between neighbours, enough to keep
    // 56-pixel controls apart: n = 13 gives (170, 170), and n = 72 comes round to (100, 100)
    // again.
    const juce::Point<int> at(100 + 70 * (n % 12), 100 + 70 * (n / 12 % 6));
    ++n;
    return showOnDesktop(c, at);
}

// Presses at a point for holdMs on clock, then releases.
void hold(juce::ComponentPeer& peer, ManualClock& clock, juce::Point<float> at, int holdMs)
{
    // The pointer moves in with no button down first, so the control sees a mouse already over it
    // when the press arrives.
    sendMouse(peer, at, 0);
    sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    // The clock moves in steps of 10 ms and the posted messages are handled after each step, so a
    // repeat due at 440 is handled while the clock reads 440 and not at the end of the hold. With
    // holdMs 0 the loop is skipped and press and release share one clock time.
    for (int t = 0; t < holdMs; t += 10)
    {
        clock.advance(10);
        // The ASSERT macros leave the function with a plain return, so hold has to return void.
        ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
    }
    sendMouse(peer, at, 0);
    ASSERT_TRUE(pumpPosted()) << "what the mouse events posted";
}

// The step is what the record holds; number is the text of the value label without its sign, which
// is a label of its own. The last two fields say whether the minus and plus buttons are enabled.
struct FineCase
{
    int step;
    std::string number;
    bool sign, minus, plus;
};

TEST(WirelessFineGainButton, ShowsTheStepAsDecibelsWithItsSignAndLimits)
{
    // The number is 3 times the distance to step 10: step 1 gives 27, step 4 gives 18, step 9
    // gives 3. Step 10 is 0 and loses the sign. Step 12 lies above the range, so no number is
    // shown, plus is off, and minus stays on as the way back.
    const std::vector<FineCase> cases = {
        { 0, "30", true, false, true }, { 1, "27", true, true, true },   { 4, "18", true, true, true },
        { 9, "3", true, true, true },   { 10, "0", false, true, false }, { 12, "", true, true, false },
    };
    WirelessFineGainButton fine;
    fine.setSize(56, 56);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        fine.fineGain.set(WirelessDeviceTypes::OutputFineGain(c.step));
        EXPECT_EQ(fine.getValueLabel().getText().toStdString(), c.number);
        EXPECT_EQ(fine.getMinusSignLabel().isVisible(), c.sign);
        EXPECT_EQ(fine.getMinusButton().isEnabled(), c.minus);
        EXPECT_EQ(fine.getPlusButton().isEnabled(), c.plus);
    }
    // The description speaks the sign as a word: step 4 reads "Negative 18", while step 10 leaves
    // the word out.
    fine.fineGain.set(WirelessDeviceTypes::OutputFineGain(4));
    window_testing::keepShot(drawing::snapshot(fine), "fine-gain-4.png");
    EXPECT_EQ(fine.getDescription(), "Output Gain Fine Negative 18 decibels");
    fine.fineGain.set(WirelessDeviceTypes::OutputFineGain(10));
    EXPECT_EQ(fine.getDescription(), "Output Gain Fine 0 decibels");
}

// One press on a 56-pixel-wide stepper: the value before it, where and how long it is held on the
// manual clock, and the value after it. Both steppers' tests use it.
struct PressCase
{
    std::string name;
    int from;
    float x;
    int holdMs;
    int to;
};

TEST(WirelessFineGainButton, PressesThroughThePeerStepWithinTheRangeAndRepeatWhileHeld)
{
    // Pixels 28 and 29 pin the border between the two halves. From 12 a single minus lands on 10,
    // not 11, because the result is brought into the range. In the 3 s case 19 repeats would fit
    // before the release even at 140 ms apart, so the limit of 10 is what ends the climb.
    const std::vector<PressCase> cases = {
        { "the middle pixel is minus", 5, 28.0f, 0, 4 },
        { "right of the middle is plus", 5, 29.0f, 0, 6 },
        { "minus at 0 stays", 0, 5.0f, 0, 0 },
        { "plus at 10 stays", 10, 50.0f, 0, 10 },
        { "above the range a minus gives 10", 12, 5.0f, 0, 10 },
        // repeats at 440, 580, 720, 860, the release at 900
        { "held plus from 0 for 0.9 s", 0, 50.0f, 900, 5 },
        { "held plus from 0 for 3 s ends at 10", 0, 50.0f, 3000, 10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        // The control takes its repeat times from this clock, so the length of a hold depends on
        // the steps in hold and not on how fast the machine runs.
        WirelessFineGainButton fine(clock);
        fine.setSize(56, 56);
        fine.fineGain.set(WirelessDeviceTypes::OutputFineGain(c.from));
        std::vector<int> seen;
        // Connected after the starting value is set, so seen holds changes made by the press
        // alone. The connection is declared after the vector and is therefore cut before the
        // vector is destroyed.
        sigslot::scoped_connection watch = fine.fineGain.changed.connect(
            [&](WirelessDeviceTypes::OutputFineGain v) { seen.push_back(v); });
        auto* peer = place(fine);
        ASSERT_NE(peer, nullptr);
        hold(*peer, clock, { c.x, 30.0f }, c.holdMs);
        EXPECT_EQ(static_cast<int>(fine.fineGain.get()), c.to);
        // The release has to stop the repeat timer; one left running would go on stepping the
        // value with the clock.
        EXPECT_EQ(clock.runningTimers(), 0u);
        if (c.from == c.to)
        {
            EXPECT_TRUE(seen.empty()); // a press at the limit tells the page nothing
        }
    }
}

TEST(WirelessVolumeButton, StepsWithinItsRangeShowsOutsideValuesAndHoldsRepeat)
{
    // The maximum is the 30 given to the constructor below. The case starting at 35 shows that a
    // value from outside is kept until a press, and that one minus then gives 30 and not 34.
    const std::vector<PressCase> cases = {
        { "the middle lowers", 5, 28.0f, 0, 4 },
        { "right of the middle raises", 5, 29.0f, 0, 6 },
        { "minus at 0 stays", 0, 5.0f, 0, 0 },
        { "plus at the maximum stays", 30, 50.0f, 0, 30 },
        { "one minus above the maximum gives the maximum", 35, 5.0f, 0, 30 },
        // 440, 580, 720 ... then from the eleventh repeat 60 ms apart: 16 clicks by 2.1 s
        { "held plus for 2.1 s", 0, 50.0f, 2100, 16 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        WirelessVolumeButton volume("dB", 30, clock);
        volume.setSize(56, 56);
        volume.value.set(c.from);
        EXPECT_EQ(volume.getValueLabel().getText(), juce::String(c.from)); // unclamped
        // The buttons follow the raw value: at 35 minus is enabled and plus is not, just as at 30.
        EXPECT_EQ(volume.getMinusButton().isEnabled(), c.from > 0);
        EXPECT_EQ(volume.getPlusButton().isEnabled(), c.from < 30);
        // Times are recorded instead of values, so the test checks the rhythm of the repeats as
        // well as their number.
        std::vector<std::int64_t> changedAt;
        sigslot::scoped_connection watch = volume.value.changed.connect(
            [&](int) { changedAt.push_back(clock.nowMs()); });
        auto* peer = place(volume);
        ASSERT_NE(peer, nullptr);
        hold(*peer, clock, { c.x, 30.0f }, c.holdMs);
        EXPECT_EQ(volume.value.get(), c.to);
        EXPECT_EQ(volume.getDescription(), "Volume " + juce::String(c.to));
        if (c.from == c.to)
        {
            EXPECT_TRUE(changedAt.empty());
        }
        if (c.holdMs > 0)
        {
            std::vector<std::int64_t> want;
            // The step is chosen after the push, from the count so far. Ten steps of 140 lead from
            // 440 to the eleventh repeat at 1840; from there 60 apart come 1900, 1960, 2020 and
            // 2080. The next, 2140, is past the release at 2100, which makes 15 repeats and one
            // click for the release. The times are compared with nowMs() directly, so a new clock
            // has to start at 0.
            for (std::int64_t t = 440; t < c.holdMs; t += want.size() < 11 ? 140 : 60)
                want.push_back(t);
            want.push_back(c.holdMs); // the release's own click
            EXPECT_EQ(changedAt, want);
        }
    }
}

TEST(WirelessVolumeButton, DisabledShowsOnlyItsTile)
{
    WirelessVolumeButton volume("dB", 30);
    volume.setBounds(0, 0, 56, 56);
    volume.value.set(12);
    // Taken before the control is disabled, so both pictures show the same value of 12 and differ
    // by the enabled state alone.
    const auto enabled = drawing::snapshot(volume);
    volume.setEnabled(false);
    const auto disabled = drawing::snapshot(volume);
    window_testing::keepShot(enabled, "volume-12.png");
    window_testing::keepShot(disabled, "volume-disabled.png");
    for (auto* child : volume.getChildren())
        EXPECT_FALSE(child->isVisible());
    // The border and the face stay; digits and symbols go.
    EXPECT_TRUE(drawing::near(disabled.getPixelAt(0, 28), 0xff656565)) << drawing::hex(disabled.getPixelAt(0, 28));
    // Both counters count pixels that differ from the face colour, faceOnly in the disabled
    // picture and digits in the enabled one. A count of 0 therefore means a bare tile, and the 40
    // proves that the same area does hold drawing when enabled.
    int faceOnly = 0, digits = 0;
    for (int y = 5; y < 51; ++y) // clear of the rounded corners
        for (int x = 5; x < 51; ++x)
        {
            faceOnly += drawing::near(disabled.getPixelAt(x, y), 0xff444548) ? 0 : 1;
            digits += drawing::near(enabled.getPixelAt(x, y), 0xff444548) ? 0 : 1;
        }
    EXPECT_EQ(faceOnly, 0);
    EXPECT_GT(digits, 40);
    // The symbols lie on the face: between the minus bar and the edge of its
    // 10 x 10 box the tile shows through.
    EXPECT_TRUE(drawing::near(enabled.getPixelAt(5, 45), 0xff444548)) << drawing::hex(enabled.getPixelAt(5, 45));
    // The pixel three in and three down from the box's corner is on the bar. The wider tolerance
    // of 40 allows for a blended edge.
    EXPECT_TRUE(drawing::near(enabled.getPixelAt(8, 48), 0xff4681cd, 40)) << drawing::hex(enabled.getPixelAt(8, 48));
}

// The rows holding light pixels, on a black button without a state face.
std::pair<int, int> lightRows(const juce::Image& image, int& brightest)
{
    // Rows are scanned downwards, so the first hit fixes top and the latest hit is bottom. With no
    // light pixel both stay -1, and the callers' lower limits for top then fail.
    int top = -1, bottom = -1;
    brightest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int v = image.getPixelAt(x, y).getRed();
            // Taken before the threshold test, so a picture too faint to have any light rows still
            // reports how bright it got.
            brightest = std::max(brightest, v);
            if (v > 0x30)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    return { top, bottom };
}

// Checks that a button type puts its text within the 12 rows from textY on, and how bright that
// text is. B needs setColours and the usual button calls. For 37 the text has to stay within rows
// 37 to 48.
template <typename B>
void checkTextRow(int textY)
{
    juce::Component parent;
    parent.setSize(56, 56);
    B button;
    // The first three colours are fully transparent and the last is black, so whatever lightRows
    // finds is the text.
    button.setColours(juce::Colour(0), juce::Colour(0), juce::Colour(0), juce::Colours::black);
    button.setButtonText("HHHHH");
    button.setBounds(0, 0, 56, 56);
    parent.addAndMakeVisible(button);
    // Only the parent is disabled; the button's own flag stays set. A JUCE component counts as
    // enabled only if its parents are too, and the text has to follow that.
    for (const bool parentEnabled : { true, false })
    {
        SCOPED_TRACE(parentEnabled ? "enabled" : "under a disabled parent");
        parent.setEnabled(parentEnabled);
        int brightest = 0;
        const auto shot = drawing::snapshot(button);
        window_testing::keepShot(
            shot, ("text-" + std::to_string(textY) + (parentEnabled ? "" : "-disabled") + ".png").c_str());
        const auto [top, bottom] = lightRows(shot, brightest);
        EXPECT_GE(top, textY);
        EXPECT_LE(bottom, textY + 11);
        // White at half alpha over black comes to about 0x80, which the range up to 0x81 takes in.
        // The lower end leaves room for thin strokes that do not reach full strength.
        if (parentEnabled)
            EXPECT_GE(brightest, 0xe0);
        else
            EXPECT_TRUE(brightest >= 0x60 && brightest <= 0x81) << brightest;
    }
}

TEST(SettingsButtons, TextSitsOnItsRowAtHalfAlphaUnderADisabledParent)
{
    {
        SCOPED_TRACE("SettingsButton at 37");
        checkTextRow<SettingsButton>(37);
    }
    {
        SCOPED_TRACE("WirelessPresetGainButton at 15");
        checkTextRow<WirelessPresetGainButton>(15);
    }
    // The icon's box begins at row 33, below the text rows 15 to 26 checked above, so the two
    // cannot overlap.
    WirelessPresetGainButton preset;
    preset.setSize(56, 56);
    EXPECT_EQ(preset.getImageBounds(), juce::Rectangle<float>(22.0f, 33.0f, 10.0f, 10.0f));
}

TEST(SettingsButtons, AClickFlipsTheToggleState)
{
    // A new button starts switched off, so a true state after one click means exactly one kind of
    // change took place: the click itself flipped it.
    SettingsButton button;
    button.setSize(56, 56);
    auto* peer = place(button);
    ASSERT_NE(peer, nullptr);
    testing_support::clickThroughPeer(*peer, { 28.0f, 28.0f });
    ASSERT_TRUE(pumpPosted()) << "what the click posted";
    EXPECT_TRUE(button.getToggleState());
}

TEST(HpfControl, DrawsItsGlyphInTheBandBelow32AboveTheLast10)
{
    // The control is 60 high: rows 32 to 49 are the band and rows 50 to 59 the last ten. A variant
    // that drew nothing would give a top of -1 and fail the first check.
    for (const int variant : { 0, 1, 2 })
    {
        SCOPED_TRACE(variant);
        HpfControl control(variant);
        control.setColours(juce::Colour(0), juce::Colour(0), juce::Colour(0), juce::Colours::black);
        control.setBounds(0, 0, 56, 60);
        int brightest = 0;
        const auto shot = drawing::snapshot(control);
        window_testing::keepShot(shot, ("hpf-" + std::to_string(variant) + ".png").c_str());
        const auto [top, bottom] = lightRows(shot, brightest);
        EXPECT_GE(top, 32);
        EXPECT_LE(bottom, 49);
        EXPECT_GE(bottom - top, 14); // fills most of the 18-pixel band
        EXPECT_GE(brightest, 0xf0);  // drawn white
    }
}

// A row of n controls, 56 wide and 78 from start to start, takes 78 * n - 22 pixels, and half of
// what is left over is the start. Six controls take 446, so a width of 600 gives 154 / 2 = 77;
// five take 368, so 530 gives 81.
TEST(WirelessRowLayout, CentresNControls78Apart)
{
    struct Row
    {
        int width, n, x;
    };
    for (const auto& r :
         std::vector<Row> { { 446, 6, 0 }, { 600, 6, 77 }, { 530, 5, 81 }, { 56, 1, 0 }, { 100, 1, 22 } })
        EXPECT_EQ(wirelessRowStart(r.width, r.n), r.x) << r.width << " " << r.n;
}

// Checked when compiling: the two settings pages have to name one and the same look type, and
// giving either a type of its own stops the build here.
static_assert(std::is_same_v<PipitSettings::LookAndFeel, VesperSettings::LookAndFeel>);

// The alert window now modal over the host, if any.
juce::AlertWindow* openAlert()
{
    // The cast gives null both when nothing is modal and when the modal component is of another
    // type, so callers have one case to test.
    return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
}

// The buttons are listed in the order they are added, and result is the number the answer callback
// has to receive for the key.
struct AlertCase
{
    std::string name;
    std::vector<juce::String> buttons;
    int key;
    int result;
};

TEST(WirelessWarningLookAndFeel, AlertsOverThePageTakeTheWarningFormAndAnswerKeys)
{
    // With two buttons Escape answers 0, the first button, and Return answers 1. With a single
    // button both keys answer 1, so a caller cannot take Escape on such an alert for a cancel.
    const std::vector<AlertCase> cases = {
        { "two buttons, Escape", { "Cancel", "Continue" }, juce::KeyPress::escapeKey, 0 },
        { "two buttons, Return", { "Cancel", "Continue" }, juce::KeyPress::returnKey, 1 },
        { "one button, Escape", { "Continue" }, juce::KeyPress::escapeKey, 1 },
        { "one button, Return", { "Continue" }, juce::KeyPress::returnKey, 1 },
    };
    // Declared before the host, so the look is still there when the host is destroyed, also when
    // an ASSERT ends the test early.
    WirelessWarningLookAndFeel look;
    window_testing::HostWindow host(0xff2b2b2b, 600, 400);
    host.setLookAndFeel(&look);
    ASSERT_TRUE(host.showOnDisplay());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto options = juce::MessageBoxOptions()
                           .withMessage("Changing the recording mode restarts the transmitter.")
                           .withAssociatedComponent(&host);
        // withButton returns a changed copy and leaves its object alone, so the result has to be
        // assigned back.
        for (const auto& b : c.buttons)
            options = options.withButton(b);
        std::optional<int> answer;
        alertConfirmation().ask(options, [&](int r) { answer = r; });
        // The alert is waited for until it is showing, because the positions and pixels checked
        // below need an open window.
        ASSERT_TRUE(pumpUntil([] { return openAlert() != nullptr && openAlert()->isShowing(); },
                              testing_support::boundedWaitMs(10000)));
        auto* alert = openAlert();
        EXPECT_EQ(&alert->getLookAndFeel(), &look);
        EXPECT_EQ(look.getWarningIcon().getParentComponent(), alert);
        // The icon is 54 by 47, centred across and 21 from the top; an alert 400 wide would have
        // it at x = 173.
        EXPECT_EQ(look.getWarningIcon().getBounds(), juce::Rectangle<int>((alert->getWidth() - 54) / 2, 21, 54, 47));

        // The first probe is the alert's own background near its left edge. The buttons found
        // below add one probe each.
        std::vector<std::pair<juce::Point<int>, juce::uint32>> probes { { { 3, alert->getHeight() / 2 }, 0xff232323 } };
        int buttons = 0;
        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child))
            {
                SCOPED_TRACE(button->getButtonText());
                ++buttons;
                EXPECT_EQ(button->getWidth(), 112);
                EXPECT_EQ(button->findColour(juce::TextButton::textColourOffId), juce::Colours::white);
                const auto want = button->getButtonText() == "Cancel" ? 0xffcd5e46u : 0xff3d8ae4u;
                // With a width of 112, 40 left of the centre is 16 pixels inside the left edge, on
                // the button's face beside its caption.
                probes.push_back({ button->getBounds().getCentre() - juce::Point<int>(40, 0), want });
            }
        EXPECT_EQ(buttons, static_cast<int>(c.buttons.size()));
        // Probed on what the X server shows; a grab taken before the window
        // is drawn shows what lay there before it.
        juce::Image shot;
        const auto file = juce::File::createTempFile("alert.png");
        const bool drawn = pumpUntil(
            [&] {
                // Each try grabs the window anew and passes when all probes match. After a
                // time-out shot still holds the last grab, so the loop below can name the probe
                // that missed and the colour found there.
                shot = window_testing::grabWindow(*alert->getPeer(), file);
                for (const auto& [at, want] : probes)
                    if (!shot.isValid() || !drawing::near(shot.getPixelAt(at.x, at.y), want, 8))
                        return false;
                return true;
            },
            10000);
        file.deleteFile();
        for (const auto& [at, want] : probes)
            EXPECT_TRUE(shot.isValid() && drawing::near(shot.getPixelAt(at.x, at.y), want, 8))
                << at.toString() << " " << drawing::hex(shot.getPixelAt(at.x, at.y));
        EXPECT_TRUE(drawn);
        // Escape and Return cases with the same buttons look alike, so one picture of each form is
        // kept.
        if (c.key == juce::KeyPress::returnKey)
            window_testing::keepShot(shot,
                                     c.buttons.size() == 2 ? "warning-two-buttons.png" : "warning-one-button.png");

        // The alert is deleted once it is answered, so from the key press on it is watched through
        // this pointer and the raw one is left alone. The answer may come before the window is
        // gone, hence two waits.
        juce::Component::SafePointer<juce::Component> closing(alert);
        alert->getPeer()->handleKeyPress(juce::KeyPress(c.key));
        ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }, testing_support::boundedWaitMs(10000)));
        EXPECT_EQ(*answer, c.result);
        // Gone before the next one opens where it was.
        ASSERT_TRUE(pumpUntil([&] { return closing == nullptr; }, testing_support::boundedWaitMs(10000)));
    }
    // A JUCE look should no longer be in use by a component when it is destroyed.
    host.setLookAndFeel(nullptr);
}

// The top row of white message text left of the centred icon.
int firstTextRow(const juce::Image& image)
{
    // A pixel counts when red, green and blue are all high, so the coloured button faces do not.
    // The scan covers the first 60 columns and returns -1 if they hold no text.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < 60; ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (p.getRed() > 0xa0 && p.getGreen() > 0xa0 && p.getBlue() > 0xa0)
                return y;
        }
    return -1;
}

// Two alerts with the same message and buttons differ only in their look, so the distance between
// their first text rows is the shift the warning look adds. Comparing them keeps the test free of
// the font's own measures.
TEST(WirelessWarningLookAndFeel, DrawsTheMessage15PixelsBelowItsTextArea)
{
    WirelessWarningLookAndFeel warning;
    OrvaneLookAndFeel plain;
    const juce::String message = "Formatting erases every recording on the transmitter.";
    std::unique_ptr<juce::AlertWindow> warned(
        warning.createAlertWindow({}, message, "Cancel", "Continue", {}, juce::MessageBoxIconType::NoIcon, 2, nullptr));
    warned->setLookAndFeel(&warning);
    std::unique_ptr<juce::AlertWindow> unwarned(
        plain.createAlertWindow({}, message, "Cancel", "Continue", {}, juce::MessageBoxIconType::NoIcon, 2, nullptr));
    unwarned->setLookAndFeel(&plain);
    const auto shot = drawing::snapshot(*warned);
    EXPECT_TRUE(drawing::near(shot.getPixelAt(2, 2), 0xff232323)) << drawing::hex(shot.getPixelAt(2, 2));
    const int plainRow = firstTextRow(drawing::snapshot(*unwarned));
    // Without this a plain window lacking text would turn the wanted row into -1 + 15 = 14.
    ASSERT_GE(plainRow, 0);
    EXPECT_EQ(firstTextRow(shot), plainRow + 15);
}

TEST(CalloutChooser, OneBoxAtATimeTheContentOutlivesEveryBox)
{
    window_testing::HostWindow host(0xff2b2b2b, 600, 400);
    ASSERT_TRUE(host.showOnDisplay());
    // Owned by this test and standing on the stack, so a box that deleted its content would break
    // the program here.
    juce::Component content;
    content.setSize(116, 152);
    // Declared outside the block, so the last box can still be watched after the chooser has been
    // destroyed.
    juce::Component::SafePointer<juce::CallOutBox> lastBox;
    {
        CalloutChooser chooser;
        auto* first = &chooser.show(content, { 100, 100, 40, 40 }, &host);
        juce::Component::SafePointer<juce::CallOutBox> firstBox(first);
        ASSERT_TRUE(pumpUntil([&] { return firstBox != nullptr && firstBox->isShowing(); }));
        EXPECT_TRUE(content.isShowing());

        // Shown while the first box is open: the content moves to the new box at once, and the old
        // box is deleted later from the message loop. The content has to be showing still after
        // that deletion.
        auto* second = &chooser.show(content, { 200, 100, 40, 40 }, &host);
        juce::Component::SafePointer<juce::CallOutBox> secondBox(second);
        ASSERT_TRUE(pumpUntil([&] { return firstBox == nullptr; })); // the old box deleted
        EXPECT_TRUE(secondBox != nullptr && secondBox->isShowing());
        EXPECT_TRUE(chooser.isOpen());
        EXPECT_TRUE(content.isShowing());

        chooser.close();
        EXPECT_FALSE(chooser.isOpen());
        ASSERT_TRUE(pumpUntil([&] { return secondBox == nullptr; }));
        EXPECT_EQ(content.getParentComponent(), nullptr); // lent back, not deleted

        chooser.show(content, { 100, 100, 40, 40 }, &host);
        juce::Component::SafePointer<juce::CallOutBox> thirdBox(chooser.getBox());
        ASSERT_TRUE(pumpUntil([&] { return thirdBox != nullptr && thirdBox->isShowing(); }));
        // The name marks this very component, and reading it back after the chooser and its box
        // are gone shows that it survived both.
        content.setName("kept");
        lastBox = thirdBox;
    }
    // the chooser's end closes its box
    ASSERT_TRUE(pumpUntil([&] { return lastBox == nullptr; }));
    EXPECT_EQ(content.getParentComponent(), nullptr);
    EXPECT_EQ(content.getName(), "kept");
}

} // namespace
