// The kit's buttons and label drawn into software snapshots: faces, pressed
// and disabled states, texts and their colours, geometry, and the degenerate
// sizes that must draw nothing rather than divide by zero.
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/sync/SyncTestSupport.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/AppFont.h"
#include "ui/console/kit/buttons/BackArrowButton.h"
#include "ui/console/kit/buttons/BasicMxButton.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/buttons/PlusMinusButton.h"
#include "ui/console/kit/buttons/ShowSelectButton.h"
#include "ui/console/kit/buttons/TextButtonWithGradient.h"
#include "ui/console/kit/images/DeviceImages.h"
#include "ui/console/kit/labels/MultilineLabel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using drawing::argbAt;
using drawing::near;
using drawing::snapshot;

// Setting the state draws the held look without firing a click. Going back to normal afterwards
// lets a test take further snapshots of the same button.
juce::Image pressed(juce::Button& b)
{
    b.setState(juce::Button::buttonDown);
    auto shot = snapshot(b);
    b.setState(juce::Button::buttonNormal);
    return shot;
}

// A square drawing of one colour, as the pages' icons are.
std::unique_ptr<juce::Drawable> squareIcon(juce::uint32 argb, float w = 20.0f, float h = 20.0f)
{
    // The path starts at the origin and fills w by h, so those two numbers are the drawable's
    // natural size for whatever scales it.
    auto d = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    p.addRectangle(0.0f, 0.0f, w, h);
    d->setPath(p);
    d->setFill(juce::Colour(argb));
    return d;
}

// The point height whose font is px pixels high.
float pointHeightForPixels(float px)
{
    // Pixel height grows in proportion to point height, so one probe gives the ratio. If 100
    // points were 125 pixels high, 16 pixels would need 100 * 16 / 125 = 12.8 points.
    const auto probe = getAppFont(0, 1.0f).withPointHeight(100.0f);
    return 100.0f * px / probe.getHeight();
}

// Only alpha counts, so a pixel with any visible trace of colour makes the image not blank. An
// image without pixels is blank.
bool blank(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

} // namespace

TEST(CloseWindowButton, DarkFaceWhiteCrossFadedWhenHeldOrAParentIsDisabled)
{
    juce::Component parent;
    CloseWindowButton b;
    parent.addAndMakeVisible(b);
    b.setBounds(0, 0, 41, 41);
    auto shot = snapshot(b);
    EXPECT_EQ(argbAt(shot, 20, 3), 0xFF1D1D1Du);
    // At an odd size of 41, pixel 20 is the exact middle. (23, 23) is three steps along the
    // diagonal, while (20, 23) is straight below and misses both strokes.
    EXPECT_EQ(argbAt(shot, 20, 20), 0xFFFFFFFFu) << "the X crosses at the centre";
    EXPECT_EQ(argbAt(shot, 23, 23), 0xFFFFFFFFu) << "an arm";
    EXPECT_EQ(argbAt(shot, 20, 23), 0xFF1D1D1Du) << "between the arms";

    // 0xB2 is 178 of 255, an opacity of about 0.7.
    EXPECT_TRUE(near(pressed(b).getPixelAt(20, 3), 0xB21D1D1D, 1));
    // Only the parent is disabled. A JUCE component counts as disabled when a parent is, and the
    // button is back in its normal state after the pressed snapshot, so this fade comes from the
    // parent alone.
    parent.setEnabled(false);
    EXPECT_TRUE(near(snapshot(b).getPixelAt(20, 3), 0xB21D1D1D, 1));
}

TEST(BackArrowButton, HeldLightensTheFaceAndGreysTheArrow)
{
    BackArrowButton b;
    b.setBounds(0, 0, 40, 40);
    const auto up = snapshot(b);
    EXPECT_EQ(argbAt(up, 30, 3), 0xFF1D1D1Du);
    // (14, 15) lies on the upper arm from (10, 20).
    EXPECT_EQ(argbAt(up, 14, 15), 0xFFFFFFFFu);
    // The same point on the lower arm. Pixel centres 15.5 and 24.5 lie equally far from the middle
    // at 20, hence 24 and not 25.
    EXPECT_EQ(argbAt(up, 14, 24), 0xFFFFFFFFu);
    EXPECT_EQ(argbAt(up, 25, 20), 0xFF1D1D1Du) << "the arrow opens to the right";
    const auto down = pressed(b);
    EXPECT_EQ(argbAt(down, 30, 3), 0xFF5D5D5Du);
    EXPECT_EQ(argbAt(down, 14, 15), 0xFFB6B6B6u);
}

TEST(OnOffButton, FollowsItsPropertyWithTheGreenGradientAndGreyOff)
{
    Property_Base<bool> state(false);
    // The button follows the property it is given, so the property is declared first and outlives
    // it.
    OnOffButton b(state);
    b.setBounds(0, 0, 80, 30); // after construction, as owners do
    EXPECT_EQ(b.label.getText(), "OFF");
    auto off = snapshot(b);
    EXPECT_EQ(argbAt(off, 2, 15), 0xFF414141u);
    EXPECT_EQ(argbAt(off, 78, 2), 0xFF414141u);
    // 0x33 is 51 of 255, or 0.2, and 0x41 is 65: 65 * 0.8 = 52 = 0x34.
    EXPECT_TRUE(near(pressed(b).getPixelAt(2, 15), 0xFF343434, 1)) << "black 0x33 over the grey";

    state.set(true);
    // The label has changed by the time set returns; no message loop has to run.
    EXPECT_EQ(b.label.getText(), "ON");
    auto on = snapshot(b);
    // The first and last rows hold the ends of the vertical gradient, with a small tolerance as
    // pixel centres fall just inside them.
    EXPECT_TRUE(near(on.getPixelAt(40, 0), 0xFF86DD51, 4)) << drawing::hex(on.getPixelAt(40, 0));
    EXPECT_TRUE(near(on.getPixelAt(40, 29), 0xFF42BD2B, 4)) << drawing::hex(on.getPixelAt(40, 29));
    EXPECT_EQ(state.get(), true) << "the button never writes its state";
}

TEST(OnOffButton, OnlyTheYellowOnColourTakesDarkText)
{
    struct Case
    {
        juce::uint32 colour;
        bool on;
        juce::uint32 text;
    };
    // The text turns dark only when the yellow is actually on the face. Switched off, the face is
    // grey and the text stays white, and the bright green keeps white text in both states.
    const Case cases[] = {
        { 0xFFFFE600, true, 0xFF131313 },
        { 0xFFFFE600, false, 0xFFFFFFFF },
        { 0xFF24FF00, true, 0xFFFFFFFF },
        { 0xFF24FF00, false, 0xFFFFFFFF },
    };
    for (const auto& c : cases)
    {
        Property_Base<bool> state(c.on);
        OnOffButton b(state);
        b.setBounds(0, 0, 80, 30);
        // The state is fixed before construction and the colour comes last, so setting the colour
        // has to choose the text colour again by itself.
        b.SetColour(juce::Colour(c.colour));
        EXPECT_EQ(b.label.findColour(juce::Label::textColourId).getARGB(), c.text) << std::hex << c.colour << c.on;
        if (c.on)
        {
            const auto shot = snapshot(b);
            EXPECT_TRUE(near(shot.getPixelAt(40, 0), c.colour, 3)) << drawing::hex(shot.getPixelAt(40, 0));
            // JUCE's darker(0.4) divides each channel by 1.4, so a red of 255 ends at 182 in the
            // bottom row.
            EXPECT_TRUE(near(shot.getPixelAt(40, 29), juce::Colour(c.colour).darker(0.4f).getARGB(), 6))
                << drawing::hex(shot.getPixelAt(40, 29));
        }
    }
}

TEST(DeviceConfigButton, DiscRingAndFaceAreCentredAndTheIconFitsHalfTheDisc)
{
    DeviceConfigButton b;
    b.icon = squareIcon(0xFFFF0000, 24.0f, 12.0f);
    // The icon's size must be known before the bounds are set, because the icon area is worked out
    // during layout.
    b.iconSize = { 24.0f, 12.0f };
    b.setBounds(0, 0, 80, 40);
    // The disc takes the shorter side, 40, and is centred: (80 - 40) / 2 = 20. Ring and face are
    // 0.81 and 0.77 of it, giving 32.4 and 30.8.
    EXPECT_EQ(b.outerArea, juce::Rectangle<float>(20.0f, 0.0f, 40.0f, 40.0f));
    EXPECT_FLOAT_EQ(b.ringArea.getWidth(), 32.4f);
    EXPECT_EQ(b.ringArea.getCentre(), juce::Point<float>(40.0f, 20.0f));
    EXPECT_FLOAT_EQ(b.faceArea.getWidth(), 30.8f);
    // The icon may fill half the disc, 20 pixels. Its longer side sets the scale, 20 / 24, so 24
    // by 12 becomes 20 by 10 around the centre (40, 20).
    EXPECT_EQ(b.iconArea, juce::Rectangle<float>(30.0f, 15.0f, 20.0f, 10.0f));
    EXPECT_EQ(argbAt(snapshot(b), 40, 20), 0xFFFF0000u);

    // A size of zero leaves nothing to scale by. The area must come out empty, with no NaN from a
    // division reaching the drawing code.
    b.iconSize = {};
    // The width differs by one pixel on purpose: JUCE does not call resized when the size stays
    // the same.
    b.setBounds(0, 0, 81, 40); // lays out again
    EXPECT_TRUE(b.iconArea.isEmpty());
    EXPECT_FALSE(std::isnan(b.iconArea.getX()));
}

TEST(DeviceConfigButton, ShadedFaceDarkenedWhileHeldOverTheRingAndTheOnDisc)
{
    DeviceConfigButton b;
    b.setBounds(0, 0, 200, 200);
    const auto off = snapshot(b);
    EXPECT_EQ(argbAt(off, 100, 2), 0xFF000000u) << "off disc";
    // On a disc of 200 the ring is 162 wide and starts at (200 - 162) / 2 = 19; the face is 154
    // wide and starts at 23. Rows 24 and 176 therefore lie just inside the face's top and bottom.
    EXPECT_EQ(argbAt(off, 100, 21), 0xFF414141u) << "ring between 19 and 23";
    EXPECT_TRUE(near(off.getPixelAt(100, 24), 0xFF2D2D2D, 2)) << drawing::hex(off.getPixelAt(100, 24));
    EXPECT_TRUE(near(off.getPixelAt(100, 176), 0xFF696969, 4)) << drawing::hex(off.getPixelAt(100, 176));
    const auto down = pressed(b);
    // Holding darkens the face to about 0.7 of its shade: 0x2D is 45, and 45 * 0.7 is about 32 =
    // 0x20.
    EXPECT_TRUE(near(down.getPixelAt(100, 24), 0xFF202020, 2)) << drawing::hex(down.getPixelAt(100, 24));

    b.isOn = true;
    const auto on = snapshot(b);
    // The disc is flat black when off but shaded when on, from white at the top to a light grey at
    // the bottom.
    EXPECT_TRUE(near(on.getPixelAt(100, 1), 0xFFFFFFFF, 3)) << drawing::hex(on.getPixelAt(100, 1));
    EXPECT_TRUE(near(on.getPixelAt(100, 198), 0xFFB6B6B6, 3)) << drawing::hex(on.getPixelAt(100, 198));
}

TEST(DeviceConfigPropertyButton, AClickSelectsOnceAndIsOnFollows)
{
    DeviceConfigPropertyButton b;
    int emitted = 0;
    sigslot::scoped_connection c = b.selected.changed.connect([&](bool) { ++emitted; });
    b.onClick();
    EXPECT_TRUE(b.selected.get());
    EXPECT_TRUE(b.isOn);
    EXPECT_EQ(emitted, 1);
    // A click sets the property to true and does not toggle it, so a second click changes nothing.
    // Deselecting is left to the owner, and isOn follows that as well.
    b.onClick();
    EXPECT_EQ(emitted, 1) << "clicked while selected emits nothing";
    b.selected.set(false);
    EXPECT_FALSE(b.isOn);
}

TEST(KitButtons, PressedFacesAsEachButtonDrawsThem)
{
    // Equal colours at both ends make the gradient flat, so one pixel near the left edge gives the
    // exact face colour at any height.
    const juce::Colour top(0xFF606060), foot(0xFF606060);
    TextButtonWithGradient text("Apply");
    text.firstColour.set(top);
    text.secondColour.set(foot);
    text.setBounds(0, 0, 120, 40);
    EXPECT_EQ(argbAt(snapshot(text), 4, 20), 0xFF606060u);
    EXPECT_EQ(argbAt(pressed(text), 4, 20), 0xFF606060u) << "unchanged when pressed";

    BasicMxButton basic("OK", top, foot);
    basic.setBounds(0, 0, 120, 40);
    EXPECT_EQ(argbAt(snapshot(basic), 4, 20), 0xFF606060u);
    // 0x4C is 76 of 255 and 0x60 is 96: 96 * (1 - 76 / 255) is about 67 = 0x43.
    EXPECT_TRUE(near(pressed(basic).getPixelAt(4, 20), 0xFF434343, 1)) << "black 0x4C over";

    DrawableMxButton drawable(squareIcon(0xFFFFFFFF), top, foot);
    drawable.setBounds(0, 0, 120, 40);
    EXPECT_EQ(argbAt(snapshot(drawable), 4, 20), 0xFF606060u);
    EXPECT_EQ(argbAt(snapshot(drawable), 60, 20), 0xFFFFFFFFu) << "icon in the middle";
    const auto held = pressed(drawable);
    EXPECT_EQ(argbAt(held, 4, 20), 0xFF606060u) << "face unchanged";
    // White at 0.4 over the face: 255 * 0.4 + 96 * 0.6 = 159.6, close to 0x9F. Here the icon shows
    // the press, not the face.
    EXPECT_TRUE(near(held.getPixelAt(60, 20), 0xFF9F9F9F, 2))
        << "icon at 0.4: " << drawing::hex(held.getPixelAt(60, 20));
}

TEST(KitButtons, TextButtonWithGradientShadesFromTheFirstColourDown)
{
    TextButtonWithGradient b("x");
    b.setBounds(0, 0, 120, 100);
    // The colours are set after the bounds, so the gradient has to be taken from the properties
    // when drawing.
    b.firstColour.set(juce::Colour(0xFF000000));
    b.secondColour.set(juce::Colour(0xFFFFFFFF));
    const auto shot = snapshot(b);
    EXPECT_LT(shot.getPixelAt(2, 20).getRed(), shot.getPixelAt(2, 80).getRed());
}

TEST(PlusMinusButton, SignsByKindAndTheFaceAloneForOtherKinds)
{
    // Kinds 0 and 1 carry a sign. 5 and -1 stand for unknown kinds, which get no icon and show the
    // plain face at the centre.
    for (const int kind : { 0, 1, 5, -1 })
    {
        PlusMinusButton b(kind);
        b.colour = juce::Colour(0xFF202020);
        b.setBounds(0, 0, 40, 40);
        EXPECT_EQ(b.icon != nullptr, kind == 0 || kind == 1) << kind;
        const auto shot = snapshot(b);
        EXPECT_EQ(argbAt(shot, 20, 20), kind == 0 || kind == 1 ? 0xFFFFFFFFu : 0xFF202020u) << kind;
        EXPECT_EQ(argbAt(shot, 1, 1), kind == 0 ? 0xFF202020u : argbAt(shot, 1, 1)) << kind;
    }
    PlusMinusButton plus(0);
    plus.setBounds(0, 0, 40, 40);
    EXPECT_EQ(argbAt(snapshot(plus), 20, 20), 0xFFFFFFFFu) << "the black sign turned white";
    const auto faded = pressed(plus).getPixelAt(20, 20);
    // 0x66 is 102 of 255, or 0.4. Red stays at 0xFF, so holding changes the opacity and not the
    // colour.
    EXPECT_NEAR(faded.getAlpha(), 0x66, 2) << "faded while held: " << drawing::hex(faded);
    EXPECT_EQ(faded.getRed(), 0xFF);
}

TEST(MultilineLabel, LinesThatFitTheHeightAndNothingWithoutRoom)
{
    // A new label for each call, so no setting carries over. The text is far too long for one line
    // of 120 pixels, which makes the number of lines visible in the picture.
    const auto draw = [](int height, int maxLines, float fontHeight) {
        MultilineLabel label;
        label.text = "one two three four five six seven eight nine ten eleven twelve";
        label.fontHeight = fontHeight;
        label.maxLines = maxLines;
        label.setBounds(0, 0, 120, height);
        return snapshot(label);
    };
    const float px16 = pointHeightForPixels(16.0f);
    // The line counts below rest on a line of exactly 16 pixels, so the test stops here if the
    // font does not give that.
    ASSERT_EQ(std::ceil(getAppFont(0, 1.0f).withPointHeight(px16).getHeight()), 16.0f);
    // A maxLines of 0 means as many whole lines as the height holds. An explicit 2 is not cut down
    // to that number, so its picture differs.
    const auto asFit = draw(30, 0, px16);
    EXPECT_FALSE(blank(asFit));
    const auto one = draw(30, 1, px16);
    const auto two = draw(30, 2, px16);
    // The loops use the first image's size, so both images must have the same dimensions.
    const auto same = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(same(asFit, one)) << "30 / 16 is one line";
    EXPECT_FALSE(same(asFit, two));

    // The watch starts just before the degenerate cases: 10 / 16 is no whole line, then a font
    // height of zero, then a negative one with lines requested. Each must draw nothing and raise
    // no assertion on the way.
    drawing::AssertionWatch watch;
    EXPECT_TRUE(blank(draw(10, 0, px16))) << "no line fits";
    EXPECT_TRUE(blank(draw(30, 0, 0.0f)));
    EXPECT_TRUE(blank(draw(30, 3, -4.0f)));
    EXPECT_FALSE(watch.assertionRaised());
}

TEST(MultilineLabel, SetTextIsTheDescriptionToo)
{
    MultilineLabel label;
    label.SetText("Grüße");
    // The text has to be decoded as UTF-8. ü and ß take two bytes each, so reading byte by byte
    // would give seven characters and not five.
    EXPECT_EQ(label.text, juce::String::fromUTF8("Grüße"));
    EXPECT_EQ(label.getDescription(), label.text);
}

TEST(ShowSelectButton, NamesTheShowInWhiteAndDrawsNoFace)
{
    juce::ValueTree root("Mixara");
    root.appendChild(juce::ValueTree(SyncIds::CURRENTSHOW).setProperty(SyncIds::currentShowName, "Interview", nullptr),
                     nullptr);
    // Each object here is built on the one before it, from the tree through the client and the
    // record to the button's property, so the order of declaration matters.
    synctest::SyncedClient console(root);
    MxSyncTypes::CurrentShow show(console.client);
    ShowSelectButton b(show.currentShowName);
    b.setBounds(0, 0, 200, 30);
    EXPECT_EQ(b.label.getText(), "Interview");
    EXPECT_EQ(b.getDescription(), "Current Show Interview");
    // The label takes the first 190 pixels and the icon area the last 10. That strip stays
    // reserved although the arrow is loaded and not drawn.
    EXPECT_EQ(b.iconArea, juce::Rectangle<int>(190, 0, 10, 30));
    EXPECT_EQ(b.label.getBounds(), juce::Rectangle<int>(0, 0, 190, 30));
    EXPECT_FLOAT_EQ(b.label.getFont().getHeight(), getAppFont(0, 1.0f).withPointHeight(21.0f).getHeight());
    EXPECT_FALSE(b.label.isAccessible());
    ASSERT_NE(b.arrowIcon, nullptr);

    const auto shot = snapshot(b);
    int white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto c = shot.getPixelAt(x, y);
            // Only fully opaque white is counted. Antialiased edges may be translucent, but equal
            // red, green and blue are still required of them, so a tinted face or icon would fail.
            white += c.getAlpha() == 0xFF && c.getRed() == 0xFF && c.getGreen() == 0xFF && c.getBlue() == 0xFF;
            EXPECT_TRUE(c.getAlpha() == 0 || (c.getRed() == c.getGreen() && c.getGreen() == c.getBlue()))
                << "only white text on nothing";
        }
    EXPECT_GT(white, 20);
    EXPECT_EQ(argbAt(shot, 195, 15), 0u) << "the arrow is not drawn";

    // The show's icon changing is not the name; the name is.
    console.client.tree.getChildWithName(SyncIds::CURRENTSHOW).setProperty(SyncIds::currentShowIcon, 4, nullptr);
    console.client.tree.getChildWithName(SyncIds::CURRENTSHOW).setProperty(SyncIds::currentShowName, "Late", nullptr);
    // The change reaches the button through the message loop, so the test pumps messages until the
    // label shows it instead of checking at once.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return b.label.getText() == "Late"; }));
    EXPECT_EQ(b.getDescription(), "Current Show Late");

    // A name from the console is plain text on one line, in the label and
    // in what a screen reader hears.
    const auto hostile = juce::String("A\tB\nC") + juce::String::charToString(0x202E) + "D";
    // Tab, newline and the right-to-left override U+202E each become one U+FFFD. They are replaced
    // and not dropped, so the letters around them do not run together.
    const auto shown = juce::String("A") + juce::String::charToString(0xFFFD) + "B" + juce::String::charToString(0xFFFD)
                       + "C" + juce::String::charToString(0xFFFD) + "D";
    console.client.tree.getChildWithName(SyncIds::CURRENTSHOW).setProperty(SyncIds::currentShowName, hostile, nullptr);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return b.label.getText() == shown; })) << b.label.getText();
    EXPECT_EQ(b.getDescription(), "Current Show " + shown);
}

TEST(ShowPictures, EachCallBuildsANewPictureAndTheOldNameIsTheSame)
{
    const auto a = CreateShowImage(7), b = CreateShowImage(7);
    // Both pictures are alive at once, so different addresses prove separate objects. Each caller
    // owns its own picture and can change it without affecting another.
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(CreateDeviceImage(7), nullptr);
    // Numbers without a picture, too high or negative, give null and not a substitute, so callers
    // have to check the result.
    EXPECT_EQ(CreateShowImage(36), nullptr);
    EXPECT_EQ(CreateShowImage(-1), nullptr);
}
