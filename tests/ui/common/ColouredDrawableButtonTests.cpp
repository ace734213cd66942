/*
 * Checks how a drawable button paints its layers, sizes its icon margin, repeats clicks while held
 * and takes recoloured icons. The paint and icon tests run tables of cases, each building a fresh
 * button, putting it into one state and reading one pixel of a snapshot. The repeat test moves a
 * manual clock and pumps posted messages, so it can compare click times exactly. The last tests
 * give the icon helper plain JUCE buttons, to see what happens to the caller's images.
 */
#include "ui/common/ColouredDrawableButton.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/common/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using widget_tests::near;
using widget_tests::snapshot;

const juce::Colour white(0xffffffff);
const juce::Colour black(0xff000000);
const juce::Colour red(0xffff0000);
const juce::Colour green(0xff00ff00);
const juce::Colour blue(0xff0000ff);
// Alpha 0 stands for no colour: a plate is then not painted and an icon is not recoloured. As the
// off colour it also hides the on colour of a toggled button.
const juce::Colour none(0x00000000);

// One button state and the pixel it must give. The probe is in the button's own 40 by 40
// coordinates, and the expected colour is the final one, already blended over the white
// background.
struct PaintCase
{
    std::string name;
    int shape;
    juce::Colour off, on, plate;
    bool toggled;
    juce::Button::ButtonState state;
    bool disabled;
    bool parentDisabled;
    juce::Point<int> probe;
    juce::Colour expected;
};

TEST(ColouredDrawableButton, PaintsItsLayersByStateShapeAndEnablement)
{
    const auto o = juce::Button::buttonNormal;
    const juce::Point<int> centre(20, 20);
    // Half alpha over white gives 127 in the channels the colour lacks, so green turns into
    // 0xff7fff7f. The down case divides each channel by 1.4 and drops the fraction: 200 gives 142
    // (0x8e) and 100 gives 71 (0x47).
    const std::vector<PaintCase> cases = {
        { "transparent off colour hides the on state", 0, none, red, none, true, o, false, false, centre, white },
        { "transparent off colour hides the off state", 0, none, red, none, false, o, false, false, centre, white },
        { "on colour when toggled on", 0, green, red, none, true, o, false, false, centre, red },
        { "off colour when toggled off", 0, green, red, none, false, o, false, false, centre, green },
        { "own alpha replaced when enabled", 0, green.withAlpha(juce::uint8(0x40)), red, none, false, o, false, false,
          centre, green },
        { "half alpha when disabled", 0, green, red, none, false, o, true, false, centre, juce::Colour(0xff7fff7f) },
        { "half alpha when an ancestor is disabled", 0, green, red, none, false, o, false, true, centre,
          juce::Colour(0xff7fff7f) },
        { "plate without state shape", 0, none, red, blue, false, o, false, false, centre, blue },
        { "plate at half alpha when disabled", 0, none, red, blue.withAlpha(juce::uint8(0x20)), false, o, true, false,
          centre, juce::Colour(0xff7f7fff) },
        { "inset shape leaves the plate's top row", 0, green, red, blue, false, o, false, false, { 20, 0 }, blue },
        { "inset shape over the plate", 0, green, red, blue, false, o, false, false, centre, green },
        { "rectangle reaches the corner", 1, green, red, none, false, o, false, false, { 0, 0 }, green },
        { "ellipse leaves the corner", 2, green, red, none, false, o, false, false, { 1, 1 }, white },
        { "ellipse fills the middle", 2, green, red, none, false, o, false, false, centre, green },
        { "unknown shape draws no state shape", 3, green, red, blue, false, o, false, false, centre, blue },
        { "down divides by 1.4, truncated", 0, juce::Colour(0xffc86464), red, none, false, juce::Button::buttonDown,
          false, false, centre, juce::Colour(0xff8e4747) },
        { "highlight changes nothing", 0, green, red, none, false, juce::Button::buttonOver, false, false, centre,
          green },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // JUCE counts a component as disabled when its parent is, even though its own flag stays
        // enabled. The button needs a real parent for the ancestor case to reach it that way.
        juce::Component parent;
        parent.setSize(40, 40);
        ColouredDrawableButton button(c.shape);
        parent.addAndMakeVisible(button);
        button.setSize(40, 40);
        button.setColours(c.off, c.on, c.plate, white);
        button.setToggleState(c.toggled, juce::dontSendNotification);
        button.setEnabled(!c.disabled);
        parent.setEnabled(!c.parentDisabled);
        // Set last, since a change of enablement makes JUCE's Button work out its state anew from
        // the mouse and would overwrite one set earlier.
        button.setState(c.state);
        const auto image = snapshot(button);
        EXPECT_PRED3(near, image.getPixelAt(c.probe.x, c.probe.y), c.expected, 2);
    }
}

// JUCE does not paint what lies behind an opaque component, so the button has to fill its whole
// area itself. The white expected at an ellipse's corner is its own background showing.
TEST(ColouredDrawableButton, IsOpaque)
{
    ColouredDrawableButton button(0);
    EXPECT_TRUE(button.isOpaque());
}

struct MarginCase
{
    int width, height;
    float proportion;
    int indent;
};

// The margin follows the larger side whichever way the button lies: 40 by 20 gives 40 * 0.125 = 5,
// while 20 by 44 gives 5.5 and so 6. At 0.28 a side of 40 gives 11.2, rounded down to 11.
TEST(ColouredDrawableButton, IconMarginIsTheRoundedProportionOfTheLargerSide)
{
    const std::vector<MarginCase> cases = {
        { 40, 40, 0.125f, 5 }, { 40, 40, 0.28f, 11 },
        { 40, 20, 0.125f, 5 }, { 20, 44, 0.125f, 6 }, // 5.5 rounds away from zero
        { 1, 1, 0.125f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.proportion));
        ColouredDrawableButton button(0);
        button.edgeIndentProportion.set(c.proportion);
        button.setSize(c.width, c.height);
        EXPECT_EQ(button.getEdgeIndent(), c.indent);
    }
}

TEST(ColouredDrawableButton, ChangingTheProportionMovesTheMarginAtOnce)
{
    ColouredDrawableButton button(0);
    button.setSize(40, 40);
    // No proportion has been set yet, so this also pins the default, which gives the same 5 as
    // 0.125 does.
    ASSERT_EQ(button.getEdgeIndent(), 5);
    button.edgeIndentProportion.set(0.28f);
    EXPECT_EQ(button.getEdgeIndent(), 11);
    auto icon = widget_tests::blackSquareIcon();
    ASSERT_NE(icon, nullptr);
    // The second icon is a temporary, destroyed at the end of this statement, so the button cannot
    // rely on a reference to it.
    SetDrawableButtonImages(button, icon, widget_tests::blackSquareIcon(), none, none, none);
    // A margin of 11 on both sides leaves 40 - 22 = 18 for the image.
    EXPECT_EQ(button.getImageBounds(), juce::Rectangle<float>(11.0f, 11.0f, 18.0f, 18.0f));
}

TEST(ColouredDrawableButton, RepeatTimerSpeedsUpFromTheEleventhRepeat)
{
    ManualClock clock;
    ColouredDrawableButton button(0, clock);
    button.repeatWhileHeld.set(true);
    std::vector<std::int64_t> clicks;
    button.onClick = [&] { clicks.push_back(clock.nowMs()); };
    clock.advance(ColouredDrawableButton::holdDelayMs);
    // Calling the callback directly starts the repeating without waiting for a real timer. Clicks
    // after this come only from the pumped messages below.
    button.timerCallback(ColouredDrawableButton::holdTimer); // as the hold delay ends
    EXPECT_TRUE(clicks.empty()) << "the hold delay itself does not click";
    // Clicks are stamped with the manual clock, so the step limits how exact the times can be. Ten
    // divides both 140 and 60, so no expected time falls between two steps.
    while (clock.nowMs() < 2100)
    {
        clock.advance(10);
        ASSERT_TRUE(testing_support::pumpPosted());
    }
    // The first loop gives 440, 580 and so on up to 1840. The gap after that eleventh click is
    // already the short one, giving 1900, 1960, 2020 and 2080, fifteen clicks in all.
    std::vector<std::int64_t> expected;
    for (std::int64_t t = 440; t <= 1840; t += 140)
        expected.push_back(t); // eleven at 140 ms
    for (std::int64_t t = 1900; t <= 2100; t += 60)
        expected.push_back(t);
    EXPECT_EQ(clicks, expected);
    EXPECT_EQ(button.getRepeatCount(), static_cast<int>(expected.size()));
}

struct ImageCase
{
    std::string name;
    bool toggled;
    juce::Button::ButtonState state;
    bool disabled;
    juce::Colour expected;
};

// A failed ASSERT returns from this helper only: the remaining cases are skipped, but the calling
// test carries on after the call.
void expectIconColours(juce::Colour off, juce::Colour on, juce::Colour down, const std::vector<ImageCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ColouredDrawableButton button(0);
        button.setSize(40, 40);
        // With no state colour and no plate, the icon lies straight on white, so the probed pixel
        // shows the icon's colour alone.
        button.setColours(none, none, none, white);
        auto offIcon = widget_tests::blackSquareIcon();
        auto onIcon = widget_tests::blackSquareIcon();
        ASSERT_NE(offIcon, nullptr);
        SetDrawableButtonImages(button, offIcon, onIcon, off, on, down);
        button.setToggleState(c.toggled, juce::dontSendNotification);
        button.setEnabled(!c.disabled);
        button.setState(c.state);
        ASSERT_NE(button.getCurrentImage(), nullptr);
        EXPECT_PRED3(near, snapshot(button).getPixelAt(20, 20), c.expected, 2);
    }
}

// The down colour wins whether or not the button is toggled. Disabled icons keep their off or on
// colour at half alpha, so red over white reads 0xffff7f7f.
TEST(SetDrawableButtonImages, RecoloursEachOfTheEightStates)
{
    const auto n = juce::Button::buttonNormal, over = juce::Button::buttonOver, down = juce::Button::buttonDown;
    expectIconColours(red, blue, green,
                      {
                          { "normal", false, n, false, red },
                          { "over", false, over, false, red },
                          { "down", false, down, false, green },
                          { "disabled", false, n, true, juce::Colour(0xffff7f7f) },
                          { "normal on", true, n, false, blue },
                          { "over on", true, over, false, blue },
                          { "down on", true, down, false, green },
                          { "disabled on", true, n, true, juce::Colour(0xff7f7fff) },
                      });
}

// The disabled icons stay fully black here, not a half blend with white, so the fading comes only
// together with a recolour.
TEST(SetDrawableButtonImages, TransparentColoursLeaveAllEightStatesBlack)
{
    const auto n = juce::Button::buttonNormal, over = juce::Button::buttonOver, down = juce::Button::buttonDown;
    expectIconColours(none, none, none,
                      {
                          { "normal", false, n, false, black },
                          { "over", false, over, false, black },
                          { "down", false, down, false, black },
                          { "disabled", false, n, true, black },
                          { "normal on", true, n, false, black },
                          { "over on", true, over, false, black },
                          { "down on", true, down, false, black },
                          { "disabled on", true, n, true, black },
                      });
}

TEST(SetDrawableButtonImages, RecoloursTheCallersImagesInPlace)
{
    juce::DrawableButton button("", juce::DrawableButton::ImageFitted);
    auto offIcon = widget_tests::blackSquareIcon();
    auto onIcon = widget_tests::blackSquareIcon();
    ASSERT_NE(offIcon, nullptr);
    // The off icon must end up red although green is passed for the down state, so the down colour
    // may not be left behind in the caller's image.
    SetDrawableButtonImages(button, offIcon, onIcon, red, none, green);
    const auto colourOf = [](juce::Drawable& d) {
        // The image starts out transparent, so an icon that drew nothing would not pass for a
        // black one.
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        juce::Graphics g(image);
        d.draw(g, 1.0f);
        return image.getPixelAt(10, 10);
    };
    EXPECT_EQ(colourOf(*offIcon), red);
    EXPECT_EQ(colourOf(*onIcon), black); // a transparent on colour keeps it black
}

// Either image may be the empty one, and the valid one must not be set alone. The second call can
// reuse the button because the first has to leave it without images.
TEST(SetDrawableButtonImages, MissingImageLeavesTheButtonUnchanged)
{
    juce::DrawableButton button("", juce::DrawableButton::ImageFitted);
    auto offIcon = widget_tests::blackSquareIcon();
    std::unique_ptr<juce::Drawable> onIcon;
    SetDrawableButtonImages(button, offIcon, onIcon, red, blue, green);
    EXPECT_EQ(button.getNormalImage(), nullptr);
    SetDrawableButtonImages(button, onIcon, offIcon, red, blue, green);
    EXPECT_EQ(button.getNormalImage(), nullptr);
}

} // namespace
