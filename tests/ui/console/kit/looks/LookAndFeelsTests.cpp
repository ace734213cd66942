// The console and effect-knob look-and-feels, drawn through JUCE's own
// paint of real sliders and combo boxes, and their menu items and slider
// tracks drawn directly into images where JUCE would call them.
#include "tests/ui/common/Drawing.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/ASLookAndFeel.h"
#include "ui/console/kit/looks/BrightnessConfigLookAndFeel.h"
#include "ui/console/kit/looks/ColorsSliderLookAndFeel.h"
#include "ui/console/kit/looks/EchoLookAndFeel.h"
#include "ui/console/kit/looks/MXSLookAndFeel.h"
#include "ui/console/kit/looks/MasterProcessorLookAndFeel.h"
#include "ui/console/kit/looks/MixStripLookAndFeel.h"
#include "ui/console/kit/looks/ReverbLookAndFeel.h"
#include "ui/console/kit/looks/RobotLookAndFeel.h"
#include "ui/console/kit/looks/TidelLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using drawing::argbAt;
using drawing::near;
using S = juce::Slider::SliderStyle;

// Each call starts from a cleared image, so alpha 0 means that the callback left the pixel alone.
// The Graphics ends with the call, so a callback must not keep it.
juce::Image draw(int w, int h, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    paint(g);
    return image;
}

// Callers pass a tolerance of 0 where the blended pixels along an edge should not count.
int countNear(const juce::Image& image, juce::uint32 argb, int tolerance = 2)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += near(image.getPixelAt(x, y), argb, tolerance) ? 1 : 0;
    return n;
}

// The total is taken from the image passed in, so this also works on a clipped part of a larger
// drawing.
bool nothingDrawn(const juce::Image& image)
{
    return countNear(image, 0x00000000, 0) == image.getWidth() * image.getHeight();
}

// A real slider of the style at 200 x 30, with the look installed.
struct SliderOn
{
    // The look must be declared before this object, so that it is still alive when the destructor
    // takes it off the slider. With no text box the whole area belongs to the track.
    SliderOn(juce::LookAndFeel& lf, S style, int w = 200, int h = 30)
    {
        slider.setSliderStyle(style);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        slider.setLookAndFeel(&lf);
        slider.setBounds(0, 0, w, h);
    }
    // This body runs before the slider member is destroyed. JUCE asserts when a look and feel is
    // destroyed while something still refers to it.
    ~SliderOn() { slider.setLookAndFeel(nullptr); }
    juce::Slider slider;
};

} // namespace

TEST(MXSLookAndFeel, MenuItemsHighlightInactiveAtLowOpacityAndSeparatorsBelowTheTopRow)
{
    MXSLookAndFeel lf;
    const juce::Colour white(0xFFFFFFFF);
    // Draws one item 200 wide with the four flags a test varies. There is no submenu, no shortcut
    // text and no icon, and the text colour is white, so brightness in the image tells how opaque
    // the text is.
    const auto item = [&](int h, bool separator, bool active, bool highlighted, bool ticked) {
        return draw(200, h, [&](juce::Graphics& g) {
            lf.drawPopupMenuItem(g, { 0, 0, 200, h }, separator, active, highlighted, ticked, false, "WWWWWW", {},
                                 nullptr, &white);
        });
    };
    // The item is highlighted but not active, and the highlight gradient is still expected. Both
    // samples are at x 150, right of the text, in the first and last row.
    const auto inactive = item(30, false, false, true, false);
    EXPECT_TRUE(near(inactive.getPixelAt(150, 0), 0xFF202020, 2)) << drawing::hex(inactive.getPixelAt(150, 0));
    EXPECT_TRUE(near(inactive.getPixelAt(150, 29), 0xFF2F2F2F, 2)) << drawing::hex(inactive.getPixelAt(150, 29));
    // White at 0.3 over a background between 0x20 and 0x2F gives roughly 0x63 to 0x6D. The
    // background alone stays below 0x40, and opaque text would reach 0xFF, so the two limits tell
    // all three cases apart.
    int brightest = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 150; ++x)
            brightest = juce::jmax(brightest, int(inactive.getPixelAt(x, y).getRed()));
    EXPECT_GT(brightest, 0x40) << "the text is drawn";
    EXPECT_LT(brightest, 0x80) << "at 0.3";

    // The top row of a separator stays clear, so at height 1 no row is left to fill. At height 4,
    // rows 1 to 3 are filled.
    EXPECT_TRUE(nothingDrawn(item(1, true, true, false, false))) << "a separator 1 high";
    const auto separator = item(4, true, true, false, false);
    EXPECT_EQ(argbAt(separator, 10, 0), 0u);
    EXPECT_EQ(argbAt(separator, 10, 1), 0xFF494949u);
    EXPECT_EQ(argbAt(separator, 10, 3), 0xFF494949u);

    // The two items differ only in the ticked flag and must match pixel for pixel. The assert
    // stops at the first difference instead of reporting up to 6000 of them.
    const auto plain = item(30, false, true, false, false), ticked = item(30, false, true, false, true);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(plain.getPixelAt(x, y), ticked.getPixelAt(x, y)) << "no tick at " << x << "," << y;
    EXPECT_TRUE(nothingDrawn(plain.getClippedImage({ 0, 0, 37, 30 }))) << "the left margin stays clear";
}

TEST(MXSLookAndFeel, ComboBoxFaceArrowAndTextPlace)
{
    MXSLookAndFeel lf;
    juce::ComboBox box;
    box.setLookAndFeel(&lf);
    box.addItem("Interview", 1);
    box.setBounds(0, 0, 200, 30);
    const auto shot = drawing::snapshot(box);
    // Column 100 is clear of the rounded corners and the arrow, and no item is selected, so no
    // text lies on it. Rows 1 and 28 are one row in from the edges, close to the ends of the
    // gradient.
    EXPECT_TRUE(near(shot.getPixelAt(100, 1), 0xFF424242, 3)) << drawing::hex(shot.getPixelAt(100, 1));
    EXPECT_TRUE(near(shot.getPixelAt(100, 28), 0xFF2D2D2D, 3)) << drawing::hex(shot.getPixelAt(100, 28));
    EXPECT_EQ(argbAt(shot, 185, 13), 0xFF747474u) << "the down arrow";
    // The icon is looked at only after the snapshot, since painting is what fills it in. The
    // assert guards the dereference below.
    ASSERT_NE(lf.comboArrowIcon, nullptr);
    EXPECT_EQ(lf.comboArrowIcon->getDrawableBounds(), juce::Rectangle<float>(0, 0, 10, 8));
    auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
    ASSERT_NE(label, nullptr);
    // The label ends at x 17 + 170 = 187, 13 short of the right side, and leaves one row free
    // above and below.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(17, 1, 170, 28));
    box.setLookAndFeel(nullptr);
}

TEST(MXSLookAndFeel, LinearSliderTrackAndThumb)
{
    MXSLookAndFeel lf;
    SliderOn s(lf, S::LinearHorizontal);
    s.slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xFFFF0000));
    // At the maximum the thumb sits at the right end, which leaves the left 150 pixels showing
    // only the track.
    s.slider.setValue(s.slider.getMaximum());
    const auto shot = drawing::snapshot(s.slider);
    // A disc 19 across covers about 283 pixels, and its blended rim does not count as exact red.
    // More than 200 shows that it is full size, and fewer than 19 * 19 = 361 that it is not a
    // square.
    EXPECT_GT(countNear(shot, 0xFFFF0000, 0), 200) << "a 19 px thumb";
    EXPECT_LT(countNear(shot, 0xFFFF0000, 0), 19 * 19);
    EXPECT_TRUE(near(shot.getPixelAt(40, 14), 0xFFFFFFFF, 40)) << drawing::hex(shot.getPixelAt(40, 14));
    // Centred on y 15, a track 3.6 wide reaches from 13.2 to 16.8, so rows 0 to 10 must be clear.
    EXPECT_TRUE(nothingDrawn(shot.getClippedImage({ 0, 0, 150, 11 }))) << "a track 3.6 wide";
}

TEST(ColorsSliderLookAndFeel, TypesChooseTheSwatches)
{
    ColorsSliderLookAndFeel lf;
    EXPECT_EQ(lf.numColours, 12);
    EXPECT_EQ(lf.colours.front().getARGB(), 0xFFDD1919u);
    struct Case
    {
        int type;
        int count;
        juce::uint32 first;
    };
    // The same object goes through all the types in turn, so the counts also show that each call
    // replaces the list instead of adding to it. Types -1, 7 and 9 fall back to the 12 colours the
    // look starts with, yet colourType keeps the number it was given.
    for (const auto& c : { Case { 5, 13, 0xFF59DD20 }, Case { 0, 13, 0xFFD43580 }, Case { 3, 13, 0xFFFDBA0E },
                           Case { 6, 13, 0xFF00C0E0 }, Case { -1, 12, 0xFFDD1919 }, Case { 9, 12, 0xFFDD1919 },
                           Case { 7, 12, 0xFFDD1919 } })
    {
        lf.SetColourType(c.type);
        EXPECT_EQ(lf.colourType, c.type);
        EXPECT_EQ(lf.numColours, c.count) << c.type;
        EXPECT_EQ(lf.colours.size(), std::size_t(c.count)) << c.type;
        EXPECT_EQ(lf.colours.front().getARGB(), c.first) << c.type;
        EXPECT_EQ(lf.colours.back().getARGB(), 0xFFFF00E5u) << c.type;
    }
}

TEST(ColorsSliderLookAndFeel, ThumbStaysOnTheStripInTheColourUnderIt)
{
    ColorsSliderLookAndFeel lf;
    SliderOn s(lf, S::LinearHorizontal);
    // The position goes straight to the paint method and not through the slider's value, so places
    // beyond the ends of the strip can be tried too.
    const auto at = [&](float pos) {
        return draw(200, 30, [&](juce::Graphics& g) {
            lf.drawLinearSlider(g, 0, 0, 200, 30, pos, 0, 0, S::LinearHorizontal, s.slider);
        });
    };
    // Position 5 is too far left for the thumb, which is held further in, yet does not reach x 28.
    const auto low = at(5.0f);
    // Above the 5 px strip only the thumb draws.
    EXPECT_EQ(argbAt(low, 17, 7), 0xFFDD1919u) << "at x 17 in the first colour";
    EXPECT_EQ(argbAt(low, 28, 7), 0u);
    // Position 500 lies far beyond the 200 wide strip, so the thumb is held at 0 + 200 - 7 = 193.
    // That also keeps it away from x 100, where a bare swatch is read below: swatches are 200 / 12
    // = 16.67 wide, so number 6 starts there.
    const auto high = at(500.0f);
    EXPECT_EQ(argbAt(high, 193, 7), 0xFFFF00E5u) << "never past x + w - 7, in the last colour";
    EXPECT_EQ(argbAt(high, 199, 4), 0u);
    EXPECT_EQ(argbAt(high, 100, 15), lf.colours[6].getARGB()) << "swatch 6 of 12 at x 100";

    const auto mid = at(100.0f);
    EXPECT_EQ(argbAt(mid, 100, 7), lf.colours[5].getARGB()) << "(int) ((100 - 10) / 16.67) = 5";

    // The list and numColours are separate fields, so a change made by hand must set both. With 16
    // swatches each is 12.5 wide: x 195 falls in number 15 and x 3 in number 0.
    lf.colours.clear();
    for (std::size_t i = 0; i < SelectableColours.size(); ++i)
        lf.colours.push_back(SelectableColours[i]);
    lf.numColours = 16;
    const auto sixteen = at(100.0f);
    EXPECT_EQ(argbAt(sixteen, 195, 15), 0xFFFF00E5u);
    EXPECT_EQ(argbAt(sixteen, 3, 15), 0xFFD43580u);

    // The list is emptied first while numColours still says 16, so the paint must not trust the
    // count alone. Then the count is 0 as well, where a swatch width of 200 / numColours would
    // have no meaning. Neither may raise a JUCE assertion.
    drawing::AssertionWatch watch;
    lf.colours.clear();
    EXPECT_TRUE(nothingDrawn(at(100.0f))) << "an empty list draws nothing";
    lf.numColours = 0;
    EXPECT_TRUE(nothingDrawn(at(100.0f)));
    EXPECT_FALSE(watch.assertionRaised());
}

TEST(BrightnessConfigLookAndFeel, OnlyHorizontalStylesDrawTrackAndSilverThumb)
{
    BrightnessConfigLookAndFeel lf;
    // ThreeValueHorizontal is among the styles that draw nothing, so lying horizontally is not
    // enough. The smallest and largest positions are set to 50 and 150, so that a style with
    // several thumbs has somewhere to put them.
    for (const auto style : { S::LinearVertical, S::ThreeValueHorizontal, S::LinearBar, S::TwoValueVertical })
    {
        SliderOn s(lf, style);
        EXPECT_TRUE(nothingDrawn(draw(200, 30, [&](juce::Graphics& g) {
            lf.drawLinearSlider(g, 0, 0, 200, 30, 100.0f, 50.0f, 150.0f, style, s.slider);
        }))) << int(style);
    }
    SliderOn s(lf, S::LinearHorizontal);
    const auto shot = draw(200, 30, [&](juce::Graphics& g) {
        lf.drawLinearSlider(g, 0, 0, 200, 30, 100.0f, 0, 0, S::LinearHorizontal, s.slider);
    });
    // The thumb is centred at (100, 15). The disc has radius 10 and starts at x 90, so x 91 is
    // just inside it, while x 89 lies only in the ring of radius 11. The tolerances are wider near
    // the edges, where colours blend.
    EXPECT_TRUE(near(shot.getPixelAt(100, 15), 0xFFC1C1C1, 6)) << drawing::hex(shot.getPixelAt(100, 15));
    EXPECT_TRUE(near(shot.getPixelAt(91, 15), 0xFFFFFFFF, 24)) << drawing::hex(shot.getPixelAt(91, 15));
    EXPECT_TRUE(near(shot.getPixelAt(89, 15), 0xFF414141, 12)) << "the 22 px ring round the 20 px disc";
    // Row 3 is 12 above the centre, just outside the radius of 11.
    EXPECT_EQ(argbAt(shot, 100, 3), 0u) << "no wider than 22";
    // x 40 is left of the thumb and x 160 right of it, both well clear of the ring, so each shows
    // one part of the track alone.
    EXPECT_EQ(argbAt(shot, 40, 15), 0xFFFFFFFFu) << "value track";
    EXPECT_EQ(argbAt(shot, 160, 15), 0xFF202020u) << "background track";
}

TEST(MixStripLookAndFeel, TheLinkedStretchRunsFromTheMarkToTheCap)
{
    // The look is built on these two properties, so they are declared first and outlive it.
    Property_Base<float> anchor(0.5f);
    Property_Base<bool> linked(true);
    MixStripLookAndFeel lf(anchor, linked);
    SliderOn s(lf, S::LinearVertical, 40, 200);
    s.slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xFFEEEEEE));
    const auto at = [&](float pos) {
        return draw(40, 200, [&](juce::Graphics& g) {
            lf.drawLinearSlider(g, 0, 0, 40, 200, pos, 0, 0, S::LinearVertical, s.slider);
        });
    };
    // The anchor 0.5 of a height of 200 is y 100. A cap at the same place leaves a stretch of no
    // length, so no blue may appear.
    EXPECT_EQ(countNear(at(100.0f), 0xFF00A3FF, 0), 0) << "on the anchor";
    // With the cap at y 40 the blue runs from there down to the mark at 100: row 70 lies in it and
    // row 110 is past its end.
    const auto up = at(40.0f);
    EXPECT_EQ(argbAt(up, 20, 70), 0xFF00A3FFu);
    EXPECT_EQ(argbAt(up, 20, 110), 0xFF000000u) << "below the mark";
    EXPECT_EQ(argbAt(up, 20, 100), 0xFF949494u) << "the mark";
    // A cap 27 wide centred on x 20 spans 6.5 to 33.5, so x 7 is inside and x 5 outside. At 6 high
    // round y 40 it spans 37 to 43, so row 42 is inside and row 44 outside.
    EXPECT_EQ(argbAt(up, 7, 40), 0xFFEEEEEEu) << "cap 27 wide";
    EXPECT_EQ(argbAt(up, 5, 40), 0u);
    EXPECT_EQ(argbAt(up, 20, 42), 0xFFEEEEEEu);
    EXPECT_NE(argbAt(up, 20, 44), 0xFFEEEEEEu) << "6 high";
    // The look is not told of the change: the next paint must read the property's new value.
    linked.set(false);
    EXPECT_EQ(countNear(at(40.0f), 0xFF00A3FF, 0), 0);
    // JUCE shortens the thumb's travel by this radius at both ends of the slider, so changing it
    // moves every position along the track.
    EXPECT_EQ(lf.getSliderThumbRadius(s.slider), 6);
}

TEST(TidelLookAndFeel, MarksAtTheUnityPointTrackAndCap)
{
    TidelLookAndFeel lf;
    SliderOn s(lf, S::LinearVertical, 40, 200);
    const auto shot = draw(40, 200, [&](juce::Graphics& g) {
        lf.drawLinearSlider(g, 0, 0, 40, 200, 150.0f, 0, 0, S::LinearVertical, s.slider);
    });
    // 0.291 * 200 = 58.2, so row 58 lies on the marks. The cap is drawn at 150, far enough away
    // not to be mistaken for them.
    EXPECT_EQ(argbAt(shot, 1, 58), 0xFFFFFFFFu) << "left mark at 0.291 of the height";
    EXPECT_EQ(argbAt(shot, 38, 58), 0xFFFFFFFFu) << "right mark";
    EXPECT_EQ(argbAt(shot, 1, 64), 0u);
    EXPECT_EQ(argbAt(shot, 20, 20), 0xFF000000u) << "track";
    EXPECT_EQ(argbAt(shot, 12, 150), 0xFFFFFFFFu) << "cap";
}

TEST(ASLookAndFeel, ValueRingOnlyWithTheArcAndTheButtonFont)
{
    ASLookAndFeel lf;
    SliderOn s(lf, S::RotaryHorizontalVerticalDrag, 200, 200);
    lf.valueArcColour = juce::Colour(0xFF00FF00);
    // Draws afresh at each call from the look's current fields, so a change to one shows in the
    // next call. At proportion 1 the arc covers the full sweep from -2.5 to 2.5, including the
    // top, which is angle 0.
    const auto knob = [&] {
        return draw(200, 200,
                    [&](juce::Graphics& g) { lf.drawRotarySlider(g, 0, 0, 200, 200, 1.0f, -2.5f, 2.5f, s.slider); });
    };
    // d 150 from (25, 25): the ring is 7.5 wide at the top.
    EXPECT_EQ(argbAt(knob(), 100, 28), 0xFF00FF00u);
    EXPECT_TRUE(near(knob().getPixelAt(100, 100), 0xFF363636, 3)) << "the face's middle";
    // Without the arc the same pixel at the top shows the ring's dark ground, and the arc colour
    // is nowhere in the image.
    lf.showValueArc = false;
    EXPECT_EQ(argbAt(knob(), 100, 28), 0xFF202020u);
    EXPECT_EQ(countNear(knob(), 0xFF00FF00, 0), 0);

    juce::TextButton button;
    // Both heights pass through the same conversion from points, so this checks that a button 30
    // high gets 22 points. Only the height is compared, not the typeface.
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(button, 30).getHeight(),
                    getAppFont(0, 1.0f).withPointHeight(22.0f).getHeight());
}

TEST(RobotLookAndFeel, SnapsToStartMiddleOrEnd)
{
    struct Case
    {
        float angle, shown;
    };
    // For the range -2 to 2 the middle is 0 and the changes come at the quarter points: -0.9 and
    // 0.9 go to 0, -1.1 goes to the start, and 1.0, exactly three quarters along, already goes to
    // the end. Angles outside the range, such as 2.5 and -3, come back unchanged.
    for (const auto& c : { Case { -1.1f, -2.0f }, Case { -0.9f, 0.0f }, Case { 0.9f, 0.0f }, Case { 1.0f, 2.0f },
                           Case { -2.0f, -2.0f }, Case { 2.0f, 2.0f }, Case { 2.5f, 2.5f }, Case { -3.0f, -3.0f } })
        EXPECT_FLOAT_EQ(RobotLookAndFeel::snappedAngle(c.angle, -2.0f, 2.0f), c.shown) << c.angle;

    RobotLookAndFeel lf;
    SliderOn s(lf, S::RotaryHorizontalVerticalDrag, 100, 100);
    // Proportion 0.3 of -2..2 is -0.8: shown straight up.
    const auto shot = draw(
        100, 100, [&](juce::Graphics& g) { lf.drawRotarySlider(g, 0, 0, 100, 100, 0.3f, -2.0f, 2.0f, s.slider); });
    EXPECT_TRUE(near(shot.getPixelAt(50, 22), 0xFFCC0A0A, 2))
        << "the pointer up: " << drawing::hex(shot.getPixelAt(50, 22));
    // Turned by -0.8, a point 28 from the centre would lie near (30, 30), so red here would mean
    // that the angle was not snapped.
    EXPECT_FALSE(near(shot.getPixelAt(30, 28), 0xFFCC0A0A, 40)) << "not turned";
}

TEST(EffectKnobs, EchoTicksAndPointerAtTheMinimum)
{
    EchoLookAndFeel lf;
    SliderOn s(lf, S::RotaryHorizontalVerticalDrag, 200, 200);
    const float start = juce::degreesToRadians(-135.0f), end = juce::degreesToRadians(135.0f);
    const auto shot = draw(
        200, 200, [&](juce::Graphics& g) { lf.drawRotarySlider(g, 0, 0, 200, 200, 0.0f, start, end, s.slider); });
    // 19 ticks at 15 degrees make 18 steps, which is the full 270 from -135 to 135. Angle 0 points
    // up and grows clockwise, hence plus sine for x and minus cosine for y: tick 0 is read at (35,
    // 165) and tick 9 at (100, 8).
    for (int i = 0; i < 19; ++i)
    {
        const float a = juce::degreesToRadians(-135.0f + 15.0f * float(i));
        const int px = juce::roundToInt(100.0f + 92.0f * std::sin(a)),
                  py = juce::roundToInt(100.0f - 92.0f * std::cos(a));
        EXPECT_TRUE(near(shot.getPixelAt(px, py), 0xFFFFDA1B, 8))
            << "tick " << i << " " << drawing::hex(shot.getPixelAt(px, py));
    }
    // The picture's pointer bar turned to -135 degrees about (100, 103).
    const float a = start;
    // A point 30 along the bar at -135 degrees comes to about (79, 124). Only the red channel is
    // compared, which is enough to tell the bright bar from a dark face.
    const auto bright = shot.getPixelAt(juce::roundToInt(100.0f + 30.0f * std::sin(a)),
                                        juce::roundToInt(103.0f - 30.0f * std::cos(a)));
    EXPECT_GT(bright.getRed(), 0xB0) << drawing::hex(bright);
}

TEST(EffectKnobs, MasterProcessorRingGrowsFromTheStart)
{
    MasterProcessorLookAndFeel lf;
    SliderOn s(lf, S::RotaryHorizontalVerticalDrag, 200, 200);
    const auto at = [&](float p) {
        return draw(200, 200,
                    [&](juce::Graphics& g) { lf.drawRotarySlider(g, 0, 0, 200, 200, p, -2.5f, 2.5f, s.slider); });
    };
    // At proportion 0 the arc would start and end at the same angle, so not one pixel of its
    // colour may appear.
    EXPECT_EQ(countNear(at(0.0f), 0xFFBDFF00, 0), 0) << "no ring at the minimum";
    const auto full = at(1.0f);
    // From the centre at y 100, row 8 is 92 away, inside the band from 84 to 100, and row 20 is 80
    // away, short of it.
    EXPECT_EQ(argbAt(full, 100, 8), 0xFFBDFF00u) << "between 0.84 and 1 of the radius";
    EXPECT_NE(argbAt(full, 100, 20), 0xFFBDFF00u) << "inside 0.84";
}

TEST(EffectKnobs, ReverbStyleTwoInAWideAreaIsCentredWithItsPointer)
{
    ReverbLookAndFeel lf(2);
    SliderOn s(lf, S::RotaryHorizontalVerticalDrag, 100, 60);
    const auto shot = draw(
        100, 60, [&](juce::Graphics& g) { lf.drawRotarySlider(g, 0, 0, 100, 60, 0.5f, -2.5f, 2.5f, s.slider); });
    // Proportion 0.5 is the middle of the sweep, angle 0, so the pointer stands upright on x 50.
    // It spans about 48.1 to 51.9 across and ends near y 23.8, which is why row 22 is white and
    // row 26 is not.
    EXPECT_EQ(argbAt(shot, 50, 12), 0xFFFFFFFFu) << "pointer from the rim";
    EXPECT_EQ(argbAt(shot, 49, 22), 0xFFFFFFFFu) << "3.81 thick, 23.79 long";
    EXPECT_NE(argbAt(shot, 50, 26), 0xFFFFFFFFu);
    // The knob uses the largest square that fits, 60 by 60, centred in the width of 100. It runs
    // from x 20 to 80, so x 18 and 82 stay clear.
    EXPECT_EQ(argbAt(shot, 18, 30), 0u) << "the square starts at x 20";
    EXPECT_NE(argbAt(shot, 22, 30), 0u);
    EXPECT_EQ(argbAt(shot, 82, 30), 0u);
}

TEST(KitLookAndFeels, TakenOffBeforeTheyGoInEitherOrderOfDestruction)
{
    Property_Base<float> anchor(0.5f);
    Property_Base<bool> linked(false);
    // Functions instead of finished looks, so that every pass gets a new one to destroy. The mix
    // strip's entry captures the two properties by reference, so they must outlive this list.
    const std::vector<std::function<std::unique_ptr<juce::LookAndFeel>()>> looks = {
        [] { return std::make_unique<MXSLookAndFeel>(); },
        [] { return std::make_unique<BrightnessConfigLookAndFeel>(); },
        [] { return std::make_unique<ColorsSliderLookAndFeel>(); },
        [] { return std::make_unique<ASLookAndFeel>(); },
        [&] { return std::make_unique<MixStripLookAndFeel>(anchor, linked); },
        [] { return std::make_unique<TidelLookAndFeel>(); },
        [] { return std::make_unique<ReverbLookAndFeel>(0); },
        [] { return std::make_unique<EchoLookAndFeel>(); },
        [] { return std::make_unique<RobotLookAndFeel>(); },
        [] { return std::make_unique<MasterProcessorLookAndFeel>(); },
    };
    drawing::AssertionWatch watch;
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (const bool lookFirst : { true, false })
        {
            auto look = looks[i]();
            auto slider = std::make_unique<juce::Slider>();
            slider->setLookAndFeel(look.get());
            slider->setBounds(0, 0, 80, 80);
            // Painting once makes the look do real work for the slider before it is taken off.
            drawing::snapshot(*slider);
            // Once the slider has let go of the look, neither refers to the other, and that is
            // what lets the two be destroyed in either order.
            slider->setLookAndFeel(nullptr);
            // When lookFirst is true the look goes before the slider; otherwise the slider goes
            // first and the last reset destroys the look. Resetting an already empty pointer does
            // nothing, so the same two lines serve both orders.
            if (lookFirst)
                look.reset();
            slider.reset();
            look.reset();
        }
    EXPECT_FALSE(watch.assertionRaised());
}
