// The gain stepper: its enable rule bracketed by keepOpen, stepping and
// clamping, the held repeat on a manual clock, and its drawing compared with
// JUCE's own drawing of the expected box and texts.
#include "ui/lumara/mixer/InputLevelPanel.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The geometry below follows from this size: the 94 px box starts at x = (176 - 94) / 2 = 41. Some
// probes use literal coordinates, such as the dB rectangle starting at x = 40, so changing the
// size means revisiting them.
constexpr int width = 176, height = 100;

// Logs keepOpen and the buttons' enabled states in the order they change.
class EnableLog final : public juce::ComponentListener
{
public:
    // The panel must outlive the log, since the destructor still reaches its buttons to
    // unregister. State set before construction goes unrecorded, which lets a test prepare a range
    // first.
    explicit EnableLog(InputLevelPanel& p) : panel(p)
    {
        panel.minusButton.addComponentListener(this);
        panel.plusButton.addComponentListener(this);
        keep = panel.keepOpen.changed.connect(
            [this](bool on) { lines.push_back(on ? "keepOpen on" : "keepOpen off"); });
    }
    ~EnableLog() override
    {
        panel.minusButton.removeComponentListener(this);
        panel.plusButton.removeComponentListener(this);
    }
    // JUCE calls this synchronously from setEnabled, and only when the state really flips, so a
    // missing line means the button kept its state.
    void componentEnablementChanged(juce::Component& c) override
    {
        const std::string name = &c == &panel.minusButton ? "minus" : "plus";
        // The flag is read at the moment of the change, so "minus on held" shows that keepOpen was
        // raised before the button flipped, not merely at some time during the update.
        lines.push_back(name + (c.isEnabled() ? " on" : " off") + (panel.keepOpen.get() ? " held" : " unheld"));
    }

    InputLevelPanel& panel;
    std::vector<std::string> lines;
    sigslot::scoped_connection keep;
};

// The value box with the text JUCE draws for it, in the colour given.
juce::Image expectedBox(const juce::String& text, juce::Colour colour)
{
    // Starts cleared to transparent, so the corners outside the rounded rectangle stay empty.
    juce::Image image(juce::Image::ARGB, InputLevelPanel::boxWidth, InputLevelPanel::boxHeight, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xff000000));
    g.fillRoundedRectangle(image.getBounds().toFloat(), 3.0f);
    g.setColour(colour);
    g.setFont(GetLumaraFont(24.0f));
    g.drawText(text, image.getBounds(), juce::Justification::centred, false);
    return image;
}

// Takes a fresh snapshot per call, so it reflects the panel's present state, including a disabled
// parent. One pixel off by more than the tolerance of 2 fails it, so text, font, position and
// colour are checked together.
bool boxShows(InputLevelPanel& panel, const juce::String& text, juce::Colour colour = juce::Colours::white)
{
    const auto shot = drawing::snapshot(panel);
    const auto box = panel.valueBox();
    const auto expected = expectedBox(text, colour);
    // Inside the rounded corners, whose edge pixels round apart between
    // positions.
    for (int y = 3; y < box.getHeight() - 3; ++y)
        for (int x = 3; x < box.getWidth() - 3; ++x)
            if (!drawing::near(shot.getPixelAt(box.getX() + x, box.getY() + y), expected.getPixelAt(x, y).getARGB(), 2))
                return false;
    return true;
}

// The brightest red channel drawn in r, and the highest alpha.
std::pair<int, int> brightest(const juce::Image& image, juce::Rectangle<int> r)
{
    int red = 0, alpha = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            red = std::max(red, int(image.getPixelAt(x, y).getRed()));
            alpha = std::max(alpha, int(image.getPixelAt(x, y).getAlpha()));
        }
    return { red, alpha };
}

} // namespace

class GainStepper : public ::testing::Test
{
protected:
    void SetUp() override { panel.setSize(width, height); }

    // keepOpen and clock must stay declared before panel: members are initialised in this order
    // and panel's initialiser takes both. They are also destroyed after it.
    Property_Base<bool> keepOpen { false };
    ManualClock clock;
    InputLevelPanel panel { keepOpen, clock };
};

TEST_F(GainStepper, ButtonsAreEnabledTowardsTheRangeOnly)
{
    struct Row
    {
        int low, high, gain;
        bool minus, plus;
    };
    // Minus is enabled while gain > low, plus while gain < high. So -30 in -24..0 enables plus
    // alone, and 5 in that range minus alone.
    const Row rows[] = {
        { 0, 76, 76, true, false }, { 0, 76, 0, false, true },    { 0, 76, 30, true, true },
        { 0, 0, 0, false, false },  { -24, 0, -30, false, true }, { -24, 0, 5, true, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.low << ".." << row.high << " at " << row.gain);
        // The panel is shared by the rows, so the new range first meets the previous row's gain;
        // the checks wait until both are set.
        panel.range.set({ row.low, row.high });
        panel.gain.set(row.gain);
        EXPECT_EQ(panel.minusButton.isEnabled(), row.minus);
        EXPECT_EQ(panel.plusButton.isEnabled(), row.plus);
    }
}

TEST_F(GainStepper, AFreshStepperWithAnEmptyRangeHasBothButtonsDisabled)
{
    EXPECT_FALSE(panel.minusButton.isEnabled());
    EXPECT_FALSE(panel.plusButton.isEnabled());
    EXPECT_FALSE(keepOpen.get());
}

TEST_F(GainStepper, ClicksStepByOneAndAGainOutsideTheRangeLandsOnTheNearestBound)
{
    struct Row
    {
        int low, high, gain;
        bool plus;
        int after;
    };
    // The step is taken first and then clamped: 60 - 1 = 59 lands on 41. A gain beyond the bound
    // can therefore move against the button, as -40 does: minus gives -41, which clamps up to -12.
    const Row rows[] = {
        { 0, 76, 10, true, 11 },    { 0, 76, 10, false, 9 }, { 0, 76, 76, true, 76 },  { 0, 76, 0, false, 0 },
        { -24, 0, -30, true, -24 }, { -24, 0, 5, false, 0 }, { 0, 41, 60, false, 41 }, { -12, 12, -40, false, -12 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.low << ".." << row.high << " at " << row.gain);
        panel.range.set({ row.low, row.high });
        panel.gain.set(row.gain);
        // Calling the handler directly bypasses the enabled state, so the clamp is tested even
        // where the button is disabled, as for plus at 76.
        panel.buttonClicked(row.plus ? &panel.plusButton : &panel.minusButton);
        EXPECT_EQ(panel.gain.get(), row.after);
    }
}

TEST_F(GainStepper, StepsDownToTheBottomOfANegativeRangeAndShowsIt)
{
    panel.range.set({ -24, 0 });
    // From 0, 24 clicks reach the bottom; the other six must leave the gain there.
    for (int i = 0; i < 30; ++i)
        panel.buttonClicked(&panel.minusButton);
    EXPECT_EQ(panel.gain.get(), -24);
    EXPECT_FALSE(panel.minusButton.isEnabled());
    EXPECT_TRUE(boxShows(panel, "-24"));
    EXPECT_FALSE(boxShows(panel, "-23")) << "the probe tells texts apart";
}

TEST_F(GainStepper, TheDisplayOffsetIsOnlyAddedWhereTheGainIsShown)
{
    panel.range.set({ 0, 41 });
    panel.displayOffset.set(22);
    EXPECT_TRUE(boxShows(panel, "22"));
    panel.buttonClicked(&panel.plusButton);
    // An offset leaking into the stored gain would give 23 here, which the range 0..41 would not
    // clamp away.
    EXPECT_EQ(panel.gain.get(), 1);
    EXPECT_TRUE(boxShows(panel, "23"));
    panel.gain.set(41);
    EXPECT_TRUE(boxShows(panel, "63"));
    EXPECT_FALSE(panel.plusButton.isEnabled());
}

TEST_F(GainStepper, KeepOpenIsHeldExactlyAroundEachEnableChange)
{
    panel.range.set({ 0, 76 });
    // Created after the range is set, so enabling plus for 0..76 is not in the log.
    EnableLog log(panel);
    panel.gain.set(76);
    EXPECT_EQ(log.lines,
              (std::vector<std::string> { "keepOpen on", "minus on held", "plus off held", "keepOpen off" }));
    log.lines.clear();
    // The range does not pull the gain along: it stays 76, above the new high of 0. Neither button
    // flips, yet the keepOpen bracket still runs.
    panel.range.set({ 0, 0 });
    EXPECT_EQ(log.lines, (std::vector<std::string> { "keepOpen on", "keepOpen off" }))
        << "gain above the range: minus stays enabled, plus disabled";
    log.lines.clear();
    panel.gain.set(0);
    EXPECT_EQ(log.lines, (std::vector<std::string> { "keepOpen on", "minus off held", "keepOpen off" }));
    log.lines.clear();
    panel.displayOffset.set(5);
    EXPECT_TRUE(log.lines.empty()) << "the offset only repaints";

    // Held by a menu or dialog meanwhile: still held after the change.
    keepOpen.set(true);
    // Drops the line logged by the test's own set(true), leaving what the gain change causes.
    log.lines.clear();
    panel.gain.set(5);
    EXPECT_EQ(log.lines, (std::vector<std::string> { "minus on held" }));
    EXPECT_TRUE(keepOpen.get());
}

TEST_F(GainStepper, BoxButtonsAndTextsSitAtTheirPlaces)
{
    EXPECT_EQ(panel.valueBox(), juce::Rectangle<int>((width - 94) / 2, 30, 94, 45));
    // Integer division: 73 / 2 = 36, plus 8 gives 44.
    const int top = (height - 27) / 2 + 8;
    EXPECT_EQ(panel.minusButton.getBounds(), juce::Rectangle<int>(0, top, 27, 27));
    EXPECT_EQ(panel.plusButton.getBounds(), juce::Rectangle<int>(width - 27, top, 27, 27));
    EXPECT_FALSE(panel.minusButton.isOpaque());
    EXPECT_EQ(panel.minusButton.getOffColour(), juce::Colour(0xff404245));
    EXPECT_EQ(panel.plusButton.getOnColour(), juce::Colour(0xff404245));
    EXPECT_EQ(panel.plusButton.getPlateColour(), juce::Colour(0x00000000));
    EXPECT_EQ(panel.plusButton.getBackgroundColour(), juce::Colour(0x00000000));

    const auto shot = drawing::snapshot(panel);
    testing_support::keepScreenshot(shot, "gain-stepper.png");
    // One row below the box's top edge at y = 30, clear of the corners and above the digits.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(width / 2, 31), 0xff000000)) << drawing::hex(shot.getPixelAt(88, 31));
    EXPECT_EQ(shot.getPixelAt((width - 94) / 2 - 1, 50).getAlpha(), 0) << "nothing left of the box";
    EXPECT_EQ(brightest(shot, { 0, 0, width, 20 }).second, 0xff) << "the caption";
    // Starts below the box, which ends at y = 75. The bound lies above the half alpha used for a
    // disabled unit.
    EXPECT_GT(brightest(shot, { 40, 80, 96, 20 }).second, 0x80) << "dB below the box";

    // Narrow: the buttons' columns overlap, nothing is placed left of 0.
    panel.setSize(20, 40);
    EXPECT_EQ(panel.minusButton.getX(), -3);
    EXPECT_EQ(panel.plusButton.getX(), -3);
}

TEST_F(GainStepper, ValueAndUnitAreDrawnAtHalfAlphaWhileDisabled)
{
    panel.range.set({ 0, 76 });
    panel.gain.set(8);
    // Local, so it is destroyed before the fixture's panel; addAndMakeVisible does not take
    // ownership.
    juce::Component parent;
    parent.addAndMakeVisible(panel);
    const auto unit = juce::Rectangle<int>(0, 80, width, 20);
    const auto enabled = drawing::snapshot(panel);
    EXPECT_EQ(brightest(enabled, panel.valueBox()).first, 0xff);
    EXPECT_EQ(brightest(enabled, unit).second, 0xff);
    // Disabling the parent leaves the panel's own flag alone; isEnabled() also asks the ancestors.
    parent.setEnabled(false);
    EXPECT_FALSE(panel.plusButton.isEnabled()) << "through the parent";
    const auto disabled = drawing::snapshot(panel);
    testing_support::keepScreenshot(disabled, "gain-stepper-disabled.png");
    EXPECT_TRUE(boxShows(panel, "8", juce::Colours::white.withAlpha(juce::uint8(0x80))));
    EXPECT_EQ(brightest(disabled, unit).second, 0x80);
    EXPECT_EQ(brightest(disabled, { 0, 0, width, 20 }).second, 0xff) << "the caption stays white";
}

TEST_F(GainStepper, AHeldButtonRepeatsAfter300ThenEvery140AndFasterFromTheEleventh)
{
    panel.range.set({ 0, 76 });
    std::vector<std::int64_t> steps;
    // Stamps each gain change with the manual clock. Declared after steps, so it disconnects
    // before the vector it writes to is gone.
    sigslot::scoped_connection watch = panel.gain.changed.connect([&](int) { steps.push_back(clock.nowMs()); });
    panel.plusButton.mouseDown(testing_support::pressAt(panel.plusButton, { 5.0f, 5.0f }));
    // The expected times are multiples of 10, so a 10 ms advance can meet them exactly. Pumping
    // after each advance lets posted work run before time moves on; otherwise steps would be
    // stamped late.
    while (clock.nowMs() < 2100)
    {
        clock.advance(10);
        ASSERT_TRUE(testing_support::pumpPosted());
    }
    panel.plusButton.mouseUp(testing_support::pressAt(panel.plusButton, { 5.0f, 5.0f }));
    ASSERT_TRUE(testing_support::pumpPosted());
    std::vector<std::int64_t> expected;
    // Eleven steps, at 440, 580 and so on up to 1840: the first comes one interval after the 300
    // ms delay, not at its end.
    for (std::int64_t t = 300 + 140; t <= 300 + 11 * 140; t += 140)
        expected.push_back(t);
    // Four steps 60 ms apart: 1900, 1960, 2020 and 2080.
    for (std::int64_t t = 300 + 11 * 140 + 60; t < 2100; t += 60)
        expected.push_back(t);
    expected.push_back(2100); // the release clicks once more, as for any button
    EXPECT_EQ(steps, expected);
    // 11 + 4 + 1 = 16, well below 76, so no step was lost to the clamp.
    EXPECT_EQ(panel.gain.get(), int(expected.size()));
    const auto after = panel.gain.get();
    // Longer than the initial delay plus an interval, so a repeat still running would be due.
    clock.advance(500);
    testing_support::pumpFor(20);
    EXPECT_EQ(panel.gain.get(), after) << "released: no more repeats";
}
