// The video console's typeface, look and feels and alert look: shapes probed
// on snapshots against JUCE drawing the expected shape itself, the built font
// file read back by fontTools, the alerts answered through their peer.
#include "ui/lumara/kit/AlertWindowLookAndFeel.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <thread>

namespace {

using drawing::argbAt;
using drawing::hex;
using drawing::snapshot;

// The keys the tests set on components, built from the same StyleKeys texts they hand to the look.
// A property set under another spelling would simply count as absent.
const juce::Identifier fontSizeId(StyleKeys::fontSizeKey);
const juce::Identifier cornerSizeId(StyleKeys::cornerSizeKey);
const juce::Identifier symbolsId(StyleKeys::symbolsKey);

// First in the binary, so that these threads are the typeface's first users.
TEST(LumaraFont, EightThreadsAtFirstUseShareOneTypeface)
{
    // Sized before the threads start, so each thread writes its own element and the vector never
    // moves. That is why no lock is needed. The index is captured by value because the loop
    // variable changes while the threads run.
    std::vector<juce::Typeface*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = GetLumaraFont(16.0f).getTypefacePtr().get(); });
    // Joining comes before the reads below: it makes the threads' writes visible here and keeps
    // the captured vector alive until the last one is done.
    for (auto& t : threads)
        t.join();
    // A set drops equal pointers, so eight callers given one typeface leave a size of 1. A
    // typeface made twice in a race would leave 2 or more.
    EXPECT_EQ(std::set<juce::Typeface*>(seen.begin(), seen.end()).size(), 1u);
    // The font asked for by height must come from the same typeface as the one asked for by
    // points.
    EXPECT_EQ(GetLumaraFontOfHeight(12.0f).getTypefacePtr().get(), seen[0]);
}

TEST(LumaraFont, BuiltFileAsFontToolsReadsIt)
{
    // Prints three lines: the vertical metrics, the names under IDs 1, 4 and 6, and the coverage.
    // The range runs from 0x0E01 to 0x0E5B, 91 code points, of which Unicode assigns 87, so a
    // count of 87 means the whole Thai block is there.
    const char* script = R"py(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
h = f["hhea"]; o = f["OS/2"]; c = f.getBestCmap(); n = f["name"]
print(f["head"].unitsPerEm, h.ascent, h.descent, h.lineGap, o.sTypoAscender, o.sTypoDescender, o.sTypoLineGap,
      o.usWinAscent, o.usWinDescent)
print("|".join(n.getDebugName(i) for i in (1, 4, 6)))
print(sum(1 for u in range(0x0E01, 0x0E5C) if u in c), int(0x4E00 in c), int(0x1EA0 in c))
)py";
    // With -c, Python puts the first argument after the script into sys.argv[1], so the font's
    // path must follow the script directly.
    auto python = testing_support::TestProcess::start({ "/usr/bin/python3", "-c", script, ORVANE_LUMARA_FONT });
    ASSERT_NE(python, nullptr);
    const auto output = python->exchange({}, 30000, 4096);
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(python->wait(testing_support::boundedWaitMs(5000)), 0);
    EXPECT_EQ(*output, "1000 1000 -250 0 1000 -250 0 1000 250\n"
                       "Lumara Sans|Lumara Sans|LumaraSans-Regular\n"
                       "87 0 1\n");
}

TEST(LumaraFont, PointsAreFourFifthsOfTheHeightAndBadHeightsAreClamped)
{
    // GetLumaraFont takes points and GetLumaraFontOfHeight takes JUCE's height: 16 points / 0.8
    // give a height of 20, while a height of 20 stays 20. Mixing up the two makes text a fifth
    // smaller or a quarter larger.
    EXPECT_FLOAT_EQ(GetLumaraFont(16.0f).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ(GetLumaraFontOfHeight(20.0f).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ(GetLumaraFont(16.0f).getTypefacePtr()->getHeightToPointsFactor(), 0.8f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Both functions share one expected height per row, since these inputs lie so far outside the
    // range that the 0.8 makes no difference. Zero, negatives, NaN and minus infinity end at 0.1,
    // while infinity and 1e9 end at 10000.
    const struct
    {
        float points;
        float height;
    } cases[] = {
        { 0.0f, 0.1f }, { -3.0f, 0.1f }, { nan, 0.1f }, { -inf, 0.1f }, { inf, 10000.0f }, { 1e9f, 10000.0f }
    };
    // Made before the loop so that it covers all the calls in it. The right height is not enough:
    // a bad size must be clamped before JUCE asserts on it.
    drawing::AssertionWatch watch;
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(GetLumaraFont(c.points).getHeight(), c.height) << c.points;
        EXPECT_FLOAT_EQ(GetLumaraFontOfHeight(c.points).getHeight(), c.height) << c.points;
    }
    EXPECT_FALSE(watch.assertionRaised());
}

TEST(LumaraFont, ThaiHasGlyphsAndChineseNone)
{
    const auto font = GetLumaraFont(16.0f);
    for (const auto& [text, drawn] :
         { std::pair { juce::String(juce::CharPointer_UTF8("\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8"
                                                           "\xb1\xe0\xb8\xaa\xe0\xb8\x94"
                                                           "\xe0\xb8\xb5")),
                       true },
           std::pair { juce::String(juce::CharPointer_UTF8("\xe4\xb8\xad\xe6\x96\x87")), false } })
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(font, text, 0.0f, 20.0f);
        // Without a glyph the loop below would check nothing and pass, so an empty arrangement
        // stops the test here.
        ASSERT_GT(glyphs.getNumGlyphs(), 0) << text;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            juce::Path path;
            glyphs.getGlyph(i).createPath(path);
            // A character the font lacks still takes a place in the arrangement, but its outline
            // is empty. The path therefore tells drawn from missing where the glyph count can't.
            EXPECT_EQ(!path.isEmpty(), drawn) << text << " glyph " << i;
        }
    }
}

class LumaraLookTest : public testing::Test
{
protected:
    // The language is a global, so it is reset before each test and a value set by an earlier test
    // in the binary can't carry over.
    void SetUp() override { currentLanguage = {}; }

    // Belongs to the fixture, so it outlives the components made inside a test body. Those that
    // are given it are set back to nullptr before they go.
    LumaraLookAndFeel look;
};

// What JUCE draws for the expected shape, on an image of the same size.
template <typename Draw>
juce::Image reference(int w, int h, Draw draw)
{
    // The image starts cleared to transparent, so pixels that neither side paints compare equal.
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    draw(g);
    return image;
}

// The first pixel that differs, as text; empty when none does.
std::string firstDifference(const juce::Image& actual, const juce::Image& expected)
{
    // Sizes are compared first because a pixel read outside an image comes back transparent and
    // could pass for a match.
    if (actual.getBounds() != expected.getBounds())
        return "sizes differ";
    // The comparison is exact, antialiased edges included, so the expected shapes must use the
    // very coordinates and drawing calls that give the same coverage. Comparing the result with an
    // empty string makes a failure print the pixel and both colours.
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
            if (actual.getPixelAt(x, y) != expected.getPixelAt(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + hex(actual.getPixelAt(x, y))
                       + " for " + hex(expected.getPixelAt(x, y));
    return {};
}

bool blank(const juce::Image& image)
{
    // Looks at alpha alone: a fully transparent pixel counts as blank whatever its colour.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

TEST_F(LumaraLookTest, ButtonShapesFollowStyleCornerStateAndEnabling)
{
    constexpr int w = 60, h = 30;
    // The half-pixel inset puts a 1 px stroke exactly on the outermost pixels: a line centred on x
    // = 0.5 covers 0 to 1, and at the right edge, 59.5, it covers 59 to 60.
    const juce::Rectangle<float> bounds(0.5f, 0.5f, w - 1.0f, h - 1.0f);
    // One pixel further in on each side than the bounds: 1.5 to 58.5 inside 0.5 to 59.5. Filling
    // this over the first fill leaves a ring 1 px wide.
    const juce::Rectangle<float> inner(1.5f, 1.5f, w - 3.0f, h - 3.0f);
    // Fill and stroke share one colour: the fill ends at 0.5 and the stroke carries it to the
    // edge. The returned lambda copies its captures, as it is run long after this call has ended.
    const auto plain = [bounds](juce::uint32 colour, float corner) {
        return [=](juce::Graphics& g) {
            g.setColour(juce::Colour(colour));
            g.fillRoundedRectangle(bounds, corner);
            g.drawRoundedRectangle(bounds, corner, 1.0f);
        };
    };
    // The border is what remains of the first fill once the second covers its middle, so this
    // holds for an opaque fill. A corner of 0 means square here, while the plain style falls back
    // to 4.
    const auto outlined = [bounds, inner](juce::uint32 line, juce::uint32 fill, float corner) {
        return [=](juce::Graphics& g) {
            g.setColour(juce::Colour(line));
            corner > 0 ? g.fillRoundedRectangle(bounds, corner) : g.fillRect(bounds);
            g.setColour(juce::Colour(fill));
            corner > 0 ? g.fillRoundedRectangle(inner, corner) : g.fillRect(inner);
        };
    };
    // For a fill with no alpha the two nested fills would leave the whole shape in the line's
    // colour, so the border is stroked by itself.
    const std::function<void(juce::Graphics&)> borderOnly = [bounds](juce::Graphics& g) {
        g.setColour(juce::Colour(0xff20e0a0));
        g.drawRect(bounds, 1.0f);
    };
    // An empty corner leaves the property unset. The pressed plain colour is darker(0.4), which
    // divides each channel by 1.4 and drops the fraction: 0x3d is 61, 61 / 1.4 is 43.6, giving
    // 0x2b. Disabling halves the alpha of an outlined border, 0xff to 0x80, and leaves a plain
    // button as it was.
    const struct
    {
        const char* what;
        const char* id;
        juce::var corner;
        juce::uint32 fill;
        bool down, enabled;
        std::function<void(juce::Graphics&)> expected;
    } cases[] = {
        { "plain, corner 0", "", 0.0, 0xff3d8ae4, false, true, plain(0xff3d8ae4, 4.0f) },
        { "plain, corner 3", "", 3.0, 0xff3d8ae4, false, true, plain(0xff3d8ae4, 3.0f) },
        { "plain pressed", "", {}, 0xff3d8ae4, true, true, plain(0xff2b62a2, 4.0f) },
        { "plain disabled unchanged", "", {}, 0xff3d8ae4, false, false, plain(0xff3d8ae4, 4.0f) },
        { "outlined square", "outlinedStyle", {}, 0xff101010, false, true, outlined(0xff20e0a0, 0xff101010, 0) },
        { "outlined, corner 3", "outlinedStyle", 3.0, 0xff101010, false, true, outlined(0xff20e0a0, 0xff101010, 3) },
        { "outlined pressed keeps its fill",
          "outlinedStyle",
          {},
          0xff101010,
          true,
          true,
          outlined(0xff20e0a0 /* darker below */, 0xff101010, 0) },
        { "outlined disabled: half the border's alpha",
          "outlinedStyle",
          {},
          0xff101010,
          false,
          false,
          outlined(0x8020e0a0, 0xff101010, 0) },
        { "transparent outlined: the border alone", "outlinedStyle", {}, 0x00101010, false, true, borderOnly },
        { "an ID near the key is plain", "OutlinedStyle", {}, 0xff3d8ae4, false, true, plain(0xff3d8ae4, 4.0f) },
    };
    for (const auto& c : cases)
    {
        // Enabling is set on the parent, so the look has to go by the state the button inherits
        // and not just by the button's own flag.
        juce::Component parent;
        juce::TextButton button;
        parent.setBounds(0, 0, w, h);
        parent.addAndMakeVisible(button);
        button.setLookAndFeel(&look);
        button.setBounds(0, 0, w, h);
        button.setComponentID(c.id);
        // An empty value skips the property altogether, so these rows test an absent key and not a
        // key holding nothing.
        if (!c.corner.isVoid())
            button.getProperties().set(cornerSizeId, c.corner);
        button.setColour(juce::TextButton::buttonColourId, juce::Colour(c.fill));
        button.setColour(juce::TextButton::textColourOffId, juce::Colour(0xff20e0a0));
        button.setState(c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        parent.setEnabled(c.enabled);
        auto expected = reference(w, h, c.expected);
        // Replaces the table's entry for the pressed outlined button: the border is darkened by
        // 0.4 and the fill stays 0xff101010.
        if (c.down && juce::String(c.id) == "outlinedStyle")
            expected = reference(w, h, outlined(juce::Colour(0xff20e0a0).darker(0.4f).getARGB(), 0xff101010, 0));
        EXPECT_EQ(firstDifference(snapshot(button), expected), "") << c.what;
        button.setLookAndFeel(nullptr);
    }
}

TEST_F(LumaraLookTest, AnIdChangedAwayFromOutlinedDrawsPlainAtTheNextPaint)
{
    juce::TextButton button;
    button.setLookAndFeel(&look);
    button.setBounds(0, 0, 40, 20);
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff3d8ae4));
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    button.setComponentID(StyleKeys::outlinedStyle);
    // Pixel 1 spans 1 to 2 and the inner fill begins at 1.5, so half of it shows the border and
    // the colour can't be the pure fill. Row 10 is halfway down, clear of the corners.
    EXPECT_NE(argbAt(snapshot(button), 1, 10), 0xff3d8ae4u) << "the border";
    // Nothing but the ID changes between the two snapshots, so the look must read it at each paint
    // and not keep a style from an earlier one.
    button.setComponentID({});
    EXPECT_EQ(argbAt(snapshot(button), 1, 10), 0xff3d8ae4u) << "filled to the edge";
    button.setLookAndFeel(nullptr);
}

TEST_F(LumaraLookTest, StyleKeysAreReadAsTheirRulesSay)
{
    const struct
    {
        // The value is read as a number. Zero counts as no corner, and so do "0" and "abc", which
        // also convert to 0. A negative value is present but becomes 0, and true converts to 1.
        // Callers thus get either nothing, and use their own default, or a size that is not
        // negative.
        juce::var value;
        bool cornerPresent;
        float corner;
    } corners[] = {
        { 0.0, false, 0 }, { "abc", false, 0 }, { "0", false, 0 },      { "3", true, 3 },
        { 3.0, true, 3 },  { -2.0, true, 0 },   { 2.14f, true, 2.14f }, { true, true, 1 },
    };
    for (const auto& c : corners)
    {
        juce::Component component;
        component.getProperties().set(cornerSizeId, c.value);
        const auto corner = LumaraLookAndFeel::cornerSizeOf(component);
        EXPECT_EQ(corner.has_value(), c.cornerPresent) << c.value.toString();
        // Dereferencing an empty optional is undefined, so a wrong presence is reported by the
        // check above and the value is not read.
        if (corner && c.cornerPresent)
        {
            EXPECT_FLOAT_EQ(*corner, c.corner) << c.value.toString();
        }
    }
    // Unlike the corner, the font size goes by presence alone: zero, text, false and even an empty
    // value count once the key is set. The two readers can't be merged into one rule.
    for (const auto& value : { juce::var(0.0), juce::var("abc"), juce::var(false), juce::var() })
    {
        juce::Component component;
        component.getProperties().set(fontSizeId, value);
        EXPECT_TRUE(LumaraLookAndFeel::fontSizeOf(component).has_value()) << "counts whatever its value";
    }
    EXPECT_FALSE(LumaraLookAndFeel::fontSizeOf(juce::Component()).has_value());

    // Single-precision values as the pages store them, read back as doubles.
    const struct
    {
        // Widening a float to a double keeps the float's rounding: 2.14f reads back as 2.140000105
        // to nine decimals. The text is compared up to the length of the expected prefix.
        float stored;
        const char* readBack;
    } fractions[] = { { 2.14f, "2.1400001" }, { 2.78f, "2.7799999" }, { 11.14f, "11.140000" } };
    for (const auto& f : fractions)
    {
        juce::Component component;
        component.getProperties().set(cornerSizeId, static_cast<double>(f.stored));
        const double read = component.getProperties()[cornerSizeId];
        char text[32];
        std::snprintf(text, sizeof text, "%.9f", read);
        EXPECT_EQ(std::string(text).substr(0, std::strlen(f.readBack)), f.readBack);
        // Compared exactly: a float widened to double and narrowed again is the same float, so
        // storing a corner as a double loses nothing.
        EXPECT_EQ(*LumaraLookAndFeel::cornerSizeOf(component), f.stored);
    }
}

TEST_F(LumaraLookTest, TextButtonAndComboFontsFollowTheKeys)
{
    juce::TextButton button;
    // With no font size key the height follows the button: 0.7 * 30 = 21.
    EXPECT_FLOAT_EQ(look.getTextButtonFont(button, 30).getHeight(), 21.0f) << "0.7 of the height";
    EXPECT_EQ(look.getTextButtonFont(button, 30).getTypefacePtr(), GetLumaraFont(10).getTypefacePtr());
    // With the key set the button's height no longer counts: 16 points / 0.8 = 20, not 21.
    button.getProperties().set(fontSizeId, 16.0);
    EXPECT_FLOAT_EQ(look.getTextButtonFont(button, 30).getHeight(), 20.0f) << "16 points";
    // The key is set to false on purpose: being there is enough to switch to the app font.
    button.getProperties().set(symbolsId, false);
    const auto symbols = look.getTextButtonFont(button, 30);
    EXPECT_EQ(symbols.getTypefaceName(), getAppFont(1, 10).getTypefaceName()) << "presence counts";
    // Worked out by the app font itself, since how many points make a height depends on the
    // typeface and the 0.8 of this font need not hold there.
    EXPECT_FLOAT_EQ(symbols.getHeight(), getAppFont(1, 1.0f).withPointHeight(16.0f).getHeight());
    // The symbols key is still set, so this shows that the height falls back to 0.7 of the button
    // for that font too.
    button.getProperties().remove(fontSizeId);
    EXPECT_FLOAT_EQ(look.getTextButtonFont(button, 30).getHeight(), 21.0f);

    juce::ComboBox box;
    // A combo box without the key uses 14 points whatever its own height.
    EXPECT_FLOAT_EQ(look.getComboBoxFont(box).getHeight(), GetLumaraFont(14).getHeight());
    box.getProperties().set(fontSizeId, 16.0);
    EXPECT_FLOAT_EQ(look.getComboBoxFont(box).getHeight(), 20.0f);
    // The look hands over a new label that the caller owns, so it is taken into a unique_ptr. A
    // minimum scale of 1 means its text is never squeezed to fit.
    std::unique_ptr<juce::Label> label(look.createComboBoxTextBox(box));
    EXPECT_EQ(label->getMinimumHorizontalScale(), 1.0f);
}

TEST_F(LumaraLookTest, PlainComboIsFlatWithASolidArrowAndDimsWhenDisabled)
{
    // One box wider than its height and one narrower, because the arrow's square takes the smaller
    // of the two.
    for (const int w : { 120, 20 })
    {
        juce::ComboBox box;
        box.setLookAndFeel(&look);
        box.setBounds(0, 0, w, 30);
        box.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff204060));
        box.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xffffffff));
        box.setEnabled(false);
        juce::Image image(juce::Image::ARGB, w, 30, true);
        {
            // The context ends with this block, so that all drawing has reached the image before
            // its pixels are compared.
            juce::Graphics g(image);
            look.drawComboBox(g, w, 30, false, 0, 0, w, 30, box);
        }
        // The arrow sits in a square at the right end. For 120 wide the square is 30 and the arrow
        // starts at 120 - 30 + 19 / 2 = 99; for 20 wide it is 20 and the start is 20 - 20 + 9 / 2
        // = 4. Both halves are integer divisions that drop the fraction.
        const int a = std::min(30, w);
        const auto expected = reference(w, 30, [&](juce::Graphics& g) {
            // Disabling halves the background's alpha, 0xff to 0x80, while the arrow below stays
            // fully white.
            g.setColour(juce::Colour(0x80204060));
            g.fillRoundedRectangle(0, 0, static_cast<float>(w), 30, 3.0f);
            juce::Path t;
            // A unit triangle pointing down, stretched to 11 by 8. The false in the transform lets
            // it lose its proportions; keeping them would give a smaller arrow.
            t.addTriangle(0, 0, 1, 0, 0.5f, 1);
            g.setColour(juce::Colours::white);
            g.fillPath(t, t.getTransformToScaleToFit(
                              juce::Rectangle<float>(static_cast<float>(w - a + (a - 11) / 2), 11, 11, 8), false));
        });
        EXPECT_EQ(firstDifference(image, expected), "") << w;
        box.setLookAndFeel(nullptr);
    }
}

TEST_F(LumaraLookTest, PopupMenuItemsSeparatorsAndSizes)
{
    int w = 0, h = 0;
    look.getIdealPopupMenuItemSize({}, true, 20, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(50, 2));
    for (const int standard : { 0, 12, 40 })
    {
        // The standard height limits the font but not the row: the row stays 36 high, and the
        // width is the text rounded up plus 72.
        look.getIdealPopupMenuItemSize("ABOUT", false, standard, w, h);
        auto font = GetLumaraFont(16);
        // The font is 20 high. A standard of 12 caps it at 12 / 1.3 = 9.2, a standard of 40 allows
        // 30.8 and changes nothing, and 0 means no cap. The text must be measured after the cap,
        // or the width would be too large for a small standard.
        if (standard > 0 && font.getHeight() > standard / 1.3f)
            font.setHeight(standard / 1.3f);
        EXPECT_EQ(h, 36) << standard;
        EXPECT_EQ(w, static_cast<int>(std::ceil(font.getStringWidthFloat("ABOUT"))) + 72) << standard;
    }

    // Draws one active item without a submenu, shortcut, icon or text colour of its own, so two
    // images can differ only by the flags and the text passed in.
    const auto item = [this](bool separator, bool highlighted, bool ticked, const juce::String& text) {
        juce::Image image(juce::Image::ARGB, 120, 36, true);
        juce::Graphics g(image);
        look.drawPopupMenuItem(g, { 0, 0, 120, 36 }, separator, true, highlighted, ticked, false, text, {}, nullptr,
                               nullptr);
        return image;
    };
    // A separator takes the whole of the area it is given, with no inset line.
    EXPECT_EQ(firstDifference(item(true, false, false, {}),
                              reference(120, 36, [](juce::Graphics& g) { g.fillAll(juce::Colour(0xff383838)); })),
              "");
    EXPECT_EQ(firstDifference(item(false, false, true, "ABOUT"), item(false, false, false, "ABOUT")), "")
        << "a tick changes nothing";
    EXPECT_EQ(argbAt(item(false, true, false, "ABOUT"), 2, 2), 0xff383838u) << "highlight";
}

TEST_F(LumaraLookTest, OutlinedMenuIsBlackWithBottomCornersRoundedAndTickedTextGreen)
{
    OutlinedPopupMenuLookAndFeel outlined;
    juce::Image background(juce::Image::ARGB, 80, 40, true);
    {
        juce::Graphics g(background);
        outlined.drawPopupMenuBackground(g, 80, 40);
    }
    const auto expected = reference(80, 40, [](juce::Graphics& g) {
        // Black goes over the full rectangle first, so the area outside the rounded corners is
        // opaque black and not see-through.
        g.fillAll(juce::Colours::black);
        juce::Path p;
        // The four flags are top left, top right, bottom left and bottom right: the top corners
        // stay square, the bottom ones get a radius of 3.
        p.addRoundedRectangle(0.5f, 0.5f, 79, 39, 3, 3, false, false, true, true);
        g.setColour(juce::Colour(0xffb7b7b7));
        g.strokePath(p, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    });
    EXPECT_EQ(firstDifference(background, expected), "");
    EXPECT_NE(argbAt(background, 0, 0), 0xff000000u) << "square top corner";
    // The curve's centre is at (3.5, 36.5) and its stroke reaches 3.5 from there. The nearest
    // point of this pixel is about 3.54 away, so the black behind it shows unmixed.
    EXPECT_EQ(argbAt(background, 0, 39), 0xff000000u) << "rounded bottom corner";

    juce::Image item(juce::Image::ARGB, 120, 36, true);
    {
        juce::Graphics g(item);
        outlined.drawPopupMenuItem(g, { 0, 0, 120, 36 }, false, true, true, true, false, "MMMM", {}, nullptr, nullptr);
    }
    // The highlight runs from column 1 to 118 of 120, one pixel in on each side. Filling from 0
    // would paint over the menu's own outline at every highlighted item.
    EXPECT_EQ(argbAt(item, 0, 10), 0u) << "the outline's column is free";
    EXPECT_EQ(argbAt(item, 1, 10), 0xff575757u);
    EXPECT_EQ(argbAt(item, 118, 10), 0xff575757u);
    bool green = false;
    // Searches for one pixel in the exact green, as the letters' edges are blended with the
    // highlight. The wide strokes of the M's leave some pixels fully covered.
    for (int x = 7; x < 60 && !green; ++x)
        for (int y = 0; y < 36 && !green; ++y)
            green = argbAt(item, x, y) == 0xff1fef81u;
    EXPECT_TRUE(green) << "ticked text";
}

TEST_F(LumaraLookTest, SliderThumbTrackFrameAndScrollbar)
{
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setColour(juce::Slider::backgroundColourId, juce::Colour(0xff404040));
    slider.setColour(juce::Slider::trackColourId, juce::Colour(0xff1fef81));
    slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xffffffff));
    // The value handed to JUCE is 17, while the thumb drawn below is a square 17 wide, 8.5 to each
    // side of the position.
    EXPECT_EQ(look.getSliderThumbRadius(slider), 17);
    juce::Image image(juce::Image::ARGB, 100, 30, true);
    {
        juce::Graphics g(image);
        // Calls the look directly with its own area and a position of 60, so the slider needs no
        // bounds or range and supplies just its colours.
        look.drawLinearSlider(g, 0, 0, 100, 30, 60.0f, 0, 100, juce::Slider::LinearHorizontal, slider);
    }
    const auto expected = reference(100, 30, [](juce::Graphics& g) {
        g.setColour(juce::Colour(0xff404040));
        // The track is 4.29 high around the middle, y = 15, with ends rounded by half of that. The
        // second fill covers it up to the position, 60, and the thumb goes on top from 51.5 to
        // 68.5, so the order of the three matters.
        g.fillRoundedRectangle(0, 15 - 2.145f, 100, 4.29f, 2.145f);
        g.setColour(juce::Colour(0xff1fef81));
        g.fillRoundedRectangle(0, 15 - 2.145f, 60, 4.29f, 2.145f);
        g.setColour(juce::Colours::white);
        g.fillRoundedRectangle(60 - 8.5f, 6.5f, 17, 17, 2.0f);
    });
    EXPECT_EQ(firstDifference(image, expected), "");

    juce::Image frame(juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g(frame);
        look.drawResizableFrame(g, 20, 20, juce::BorderSize<int>(3));
    }
    // Centre and corner have the same faint black: the frame is a tint over the whole area, not
    // just over the 3 px border.
    EXPECT_EQ(argbAt(frame, 10, 10), 0x03000000u);
    EXPECT_EQ(argbAt(frame, 0, 0), 0x03000000u);
}

TEST_F(LumaraLookTest, CallOutShadowIsMadeOncePerPathAndNoBgDrawsNothing)
{
    juce::Component parent;
    parent.setBounds(0, 0, 300, 300);
    juce::Component content;
    content.setSize(100, 60);
    juce::CallOutBox box(content, { 140, 10, 20, 20 }, &parent);
    juce::Path path;
    // Taking a quarter off each side leaves room around the path, inside the box, for the shadow
    // to fall in.
    path.addRectangle(box.getLocalBounds().reduced(box.getWidth() / 4, box.getHeight() / 4).toFloat());
    const auto centre = path.getBounds().getCentre().toInt();
    // Five pixels up and left of the path's corner, outside the filled shape, so alpha found there
    // can only come from the shadow.
    const auto shadowPoint = path.getBounds().toNearestInt().getTopLeft().translated(-5, -5);

    // Starts null. The first paint fills it through the reference, and the caller keeps it between
    // paints.
    juce::Image cached;
    juce::Image target(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g(target);
        look.drawCallOutBoxBackground(box, g, path, cached);
    }
    ASSERT_TRUE(cached.isValid());
    // The pixel data's address tells whether the image was replaced: a shadow made again in a new
    // image would have other data, even if it looked the same.
    const auto* pixels = cached.getPixelData();
    EXPECT_EQ(argbAt(target, centre.x, centre.y), 0xff383838u);
    EXPECT_GT(target.getPixelAt(shadowPoint.x, shadowPoint.y).getAlpha(), 0) << "the shadow";
    EXPECT_LE(target.getPixelAt(shadowPoint.x, shadowPoint.y).getAlpha(), 0x40);
    {
        juce::Graphics g(target);
        look.drawCallOutBoxBackground(box, g, path, cached);
    }
    // The second paint goes over the first one's pixels, so the target says nothing here and just
    // the cached image is compared.
    EXPECT_EQ(cached.getPixelData(), pixels) << "a second paint draws no shadow";

    box.setComponentID(StyleKeys::noBgStyle);
    // Must still be null afterwards: with this ID the look returns before making a shadow, so it
    // neither draws nor spends the work.
    juce::Image none;
    juce::Image empty(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g(empty);
        look.drawCallOutBoxBackground(box, g, path, none);
    }
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(blank(empty));
}

TEST_F(LumaraLookTest, ZeroSizesAndEmptyTextsDrawNothingAndRaiseNoAssertion)
{
    drawing::AssertionWatch watch;
    OutlinedPopupMenuLookAndFeel outlined;
    // The image has a size while the things drawn have none, so a stray pixel or a fill that
    // ignores the given bounds would show up here.
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g(image);
        // Never given bounds, so it is 0 by 0, and so are the toggle, combo box and slider below.
        // Insetting such a rectangle by a pixel makes its size negative, which the look has to
        // cope with.
        juce::TextButton button;
        button.setComponentID(StyleKeys::outlinedStyle);
        look.drawButtonBackground(g, button, juce::Colours::red, false, true);
        button.setComponentID({});
        look.drawButtonBackground(g, button, juce::Colours::red, false, false);
        juce::ToggleButton toggle;
        look.drawToggleButton(g, toggle, false, false);
        juce::ComboBox box;
        look.drawComboBox(g, 0, 0, false, 0, 0, 0, 0, box);
        look.drawPopupMenuItem(g, {}, false, true, true, false, false, {}, {}, nullptr, nullptr);
        outlined.drawPopupMenuItem(g, {}, false, true, true, false, false, "X", {}, nullptr, nullptr);
        outlined.drawPopupMenuBackground(g, 0, 0);
        juce::Slider slider;
        // A slider with an empty range can give a position that is not a number, as 0 / 0 does, so
        // NaN is passed in directly.
        look.drawLinearSlider(g, 0, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0,
                              juce::Slider::LinearHorizontal, slider);
        look.drawResizableFrame(g, 0, 0, {});
    }
    {
        // fillAll covers the context's clip whatever the bar's size: only
        // the assertions count here.
        juce::Image scratch(juce::Image::ARGB, 4, 4, true);
        juce::Graphics g(scratch);
        juce::ScrollBar bar(true);
        look.drawScrollbar(g, bar, 0, 0, 0, 0, true, 0, 0, false, false);
    }
    EXPECT_TRUE(blank(image));
    EXPECT_FALSE(watch.assertionRaised());
}

// An icon in the pages' yellow, as their SVG texts draw it.
std::unique_ptr<juce::Drawable> yellowIcon()
{
    // The view box is the same 54 by 47 that the tests pass as the icon's size, so the triangle is
    // drawn unscaled and the probed points stay inside it.
    return createDrawableFromSvg(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="54" height="47"
        viewBox="0 0 54 47"><path d="M27 0 L54 47 L0 47 Z" fill="#ffdf37"/></svg>)svg");
}

juce::AlertWindow* openAlert()
{
    // The alert is a window of its own on the desktop, not a child of the host, so the desktop's
    // list is searched, from its last entry down. The pointer is borrowed and ends with the alert
    // once it is answered.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
            return alert;
    return nullptr;
}

juce::TextButton* alertButton(juce::AlertWindow& window, const juce::String& text)
{
    // The text must match exactly, case included; nullptr when no button has it.
    for (auto* child : window.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

TEST(AlertWindowLook, IconIsCentredInItsBandAndRecoloured)
{
    // Centred across: (400 - 54) / 2 = 173.
    EXPECT_EQ(AlertWindowLookAndFeel::iconBoundsIn(400, 200, 54, 47), juce::Rectangle<int>(173, 21, 54, 47));
    // In a window only 10 high the band has no height left. Integer division makes (0 - 47) / 2
    // into -23, so the icon starts at -13, partly above the window.
    EXPECT_EQ(AlertWindowLookAndFeel::iconBoundsIn(400, 10, 54, 47).getY(), 10 + (0 - 47) / 2) << "short window";
    AlertWindowLookAndFeel look(yellowIcon(), { 54, 47 });
    ASSERT_NE(look.getIcon(), nullptr);
    juce::Image image(juce::Image::ARGB, 54, 47, true);
    {
        juce::Graphics g(image);
        look.getIcon()->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    // A point low in the triangle, where it is wide, so the pixel is fully covered and shows the
    // new colour unmixed in place of the yellow.
    EXPECT_EQ(argbAt(image, 27, 40), 0xffff0055u);
    // A look without an icon must still build its window. The caller owns the window it gets back.
    AlertWindowLookAndFeel none(nullptr, { 54, 47 });
    std::unique_ptr<juce::AlertWindow> window(
        none.createAlertWindow({}, "M", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
    EXPECT_EQ(window->getNumButtons(), 1);
}

// JUCE's message begins two empty lines down its text area (10 px from the
// top); the text goes where its first printed line clears the icon's band.
TEST(AlertWindowLook, TheTextStartsBelowTheIconsBand)
{
    const struct
    {
        // The offset is the band's foot less the area's top and the first line's whole part, but
        // at least 15. For 44: 75 - 10 - 44 = 21. For 80 this is negative, so 15 stays. For 43.6
        // the whole part is 43, giving 22, and the line lands at 75.6, below the foot and not
        // above it.
        int h, areaTop;
        float firstLine;
        bool icon;
        int offset;
    } cases[] = {
        { 200, 10, 44.0f, true, 21 },  // lands at 75, the band's foot
        { 200, 10, 44.0f, false, 15 }, // no icon: as the look always drew it
        { 200, 10, 80.0f, true, 15 },  // already below
        { 40, 10, 0.0f, true, 30 },    // a short window: its band ends at 40
        { 200, 10, 43.6f, true, 22 },  // a fraction rounds down, the line below
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlertWindowLookAndFeel::textOffsetIn(c.h, c.areaTop, c.firstLine, c.icon), c.offset)
            << c.h << " " << c.firstLine;
}

TEST(AlertWindowLook, ButtonsTakeWidthColoursAndStylesByExactText)
{
    AlertWindowLookAndFeel look(nullptr, { 54, 47 });
    const struct
    {
        // The text alone picks the style, colour and width, so changing a button's wording by one
        // letter or by case moves it to the last rows' grey and 172.
        const char* text;
        const char* id;
        juce::uint32 colour;
        int width;
    } cases[] = {
        { "Cancel", "outlinedStyle", 0xff5a5a5a, 172 },
        { "Continue", "diagnosticsStyle", 0xff3d8ae4, 172 },
        { "Download", "diagnosticsStyle", 0xff3d8ae4, 172 },
        { "Replace", "diagnosticsStyle", 0xff3d8ae4, 172 },
        { "Dismiss", "diagnosticsStyle", 0xffff0055, 350 },
        { "OK", "diagnosticsStyle", 0xff308fff, 350 },
        { "Reset", "diagnosticsStyle", 0xffff0055, 172 },
        { "Erase", "diagnosticsStyle", 0xffff0055, 172 },
        { "Eject", "diagnosticsStyle", 0xffff0055, 172 },
        // Not in the table (case matters): still a button one can press.
        { "ok", "diagnosticsStyle", 0xff5a5a5a, 172 },
        { "CANCEL", "diagnosticsStyle", 0xff5a5a5a, 172 },
        { "Later", "diagnosticsStyle", 0xff5a5a5a, 172 },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<juce::AlertWindow> window(
            look.createAlertWindow({}, "M", c.text, {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
        auto* b = alertButton(*window, c.text);
        ASSERT_NE(b, nullptr) << c.text;
        EXPECT_EQ(b->getComponentID(), c.id) << c.text;
        EXPECT_EQ(b->getWidth(), c.width) << c.text;
        EXPECT_EQ(b->getHeight(), 42) << c.text;
        EXPECT_EQ(b->findColour(juce::TextButton::buttonColourId).getARGB(), c.colour) << c.text;
        // The toggled-on colour equals the normal one, so the button looks the same in both
        // states.
        EXPECT_EQ(b->findColour(juce::TextButton::buttonOnColourId).getARGB(), c.colour) << c.text;
        EXPECT_EQ(b->findColour(juce::TextButton::textColourOffId), juce::Colours::white) << c.text;
        EXPECT_EQ(static_cast<double>(b->getProperties()[fontSizeId]), 14.0) << c.text;
        EXPECT_EQ(static_cast<double>(b->getProperties()[cornerSizeId]), 10.0) << c.text;
        // A single button answers 1, the result the tests on the display wait for.
        EXPECT_EQ(b->getCommandID(), 1) << c.text;
    }
    EXPECT_EQ(look.getAlertWindowMessageFont().getHeight(), 16.0f);
    EXPECT_TRUE(look.getAlertWindowMessageFont().getTypefaceName().endsWith("B"));
}

class AlertOnDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        // JUCE asks the associated component's look to build the alert, so the look is set on the
        // host before any alert is shown.
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
    }
    void TearDown() override
    {
        // A test that stopped halfway leaves its alert up and modal. It is ended here and the
        // messages are pumped, so that it is gone before the look that drew it.
        if (auto* alert = openAlert())
            alert->exitModalState(-1);
        testing_support::pumpFor(50);
        // The look is declared after the host and so destroyed before it; the host must let go of
        // it first.
        host.setLookAndFeel(nullptr);
    }

    // Shows the alert the pages show; the alert window once it is up.
    juce::AlertWindow* show(std::vector<juce::String> buttons)
    {
        auto options = juce::MessageBoxOptions()
                           .withIconType(juce::MessageBoxIconType::NoIcon)
                           .withMessage("Are you sure you want to continue?")
                           .withAssociatedComponent(&host);
        for (const auto& b : buttons)
            options = options.withButton(b);
        // Reset before each alert, or the answer to the one before would count as the answer to
        // this one. -1 can't be mistaken for a button, as those give 0 or 1.
        result = -1;
        juce::AlertWindow::showAsync(options, [this](int r) { result = r; });
        // The condition looks the alert up again each time, since it may not exist yet. If it
        // never shows, the failure is recorded and nullptr may be returned, so a caller should
        // check before using it.
        EXPECT_TRUE(testing_support::pumpUntil([] { return openAlert() != nullptr && openAlert()->isShowing(); }))
            << "the alert on the display";
        testing_support::pumpFor(100);
        return openAlert();
    }

    [[nodiscard]] bool answered()
    {
        // Answers are 0 and up, so the -1 used to close a leftover alert does not count as one.
        return testing_support::pumpUntil([this] { return result >= 0; }, testing_support::boundedWaitMs(5000));
    }

    window_testing::HostWindow host { 0xff101820, 800, 500 };
    AlertWindowLookAndFeel look { yellowIcon(), { 54, 47 } };
    int result = -1;
};

TEST_F(AlertOnDisplay, CancelAndEraseSideBySideAnswerByClickAndKey)
{
    auto* alert = show({ "Cancel", "Erase" });
    ASSERT_NE(alert, nullptr);
    auto* cancel = alertButton(*alert, "Cancel");
    auto* erase = alertButton(*alert, "Erase");
    ASSERT_TRUE(cancel != nullptr && erase != nullptr);
    EXPECT_LT(cancel->getX(), erase->getX());
    EXPECT_EQ(cancel->getWidth(), 172);
    EXPECT_EQ(erase->getWidth(), 172);
    // The look's one icon is placed in the alert as a child, so it is found through the look and
    // its bounds are relative to the alert.
    EXPECT_EQ(look.getIcon()->getParentComponent(), alert);
    EXPECT_EQ(look.getIcon()->getBounds(),
              AlertWindowLookAndFeel::iconBoundsIn(alert->getWidth(), alert->getHeight(), 54, 47));

    // Paints what is still pending, so that the grabbed window holds the finished alert and not an
    // earlier state.
    testing_support::paintPendingNow();
    const auto shot = window_testing::grabWindow(*alert->getPeer(), juce::File::createTempFile("alert.png"));
    ASSERT_TRUE(shot.isValid());
    window_testing::keepShot(shot, "alert-cancel-erase.png");
    EXPECT_EQ(argbAt(shot, 3, 3), 0xff232323u) << "the box, square";
    const auto icon = look.getIcon()->getBounds().getCentre();
    // 15 px below the icon's centre, where the triangle is wide and the pixel is fully covered.
    EXPECT_EQ(argbAt(shot, icon.x, icon.y + 15), 0xffff0055u) << "the icon in red";
    // Compared with a tolerance, as the rounded outline is antialiased and its edge pixels are
    // blends.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(cancel->getX() + 1, cancel->getBounds().getCentreY()), 0xff5a5a5a, 40))
        << "the outline";
    // A point inside the button, away from its border and its centred text: the outlined button
    // shows the window's colour there, the filled one its own.
    EXPECT_EQ(argbAt(shot, cancel->getX() + 20, cancel->getY() + 8), 0xff232323u) << "not filled";
    EXPECT_EQ(argbAt(shot, erase->getX() + 20, erase->getY() + 8), 0xffff0055u) << "filled";

    // The answered alert and its buttons are gone; the next one lays out alike.
    const auto eraseCentre = erase->getBounds().getCentre();
    window_testing::clickThroughPeer(*alert->getPeer(), cancel->getBounds().getCentre());
    ASSERT_TRUE(answered());
    EXPECT_EQ(result, 0);
    // Clicks the new alert at the place remembered from the first one, since that alert's button
    // pointers are no longer valid.
    window_testing::clickThroughPeer(*show({ "Cancel", "Erase" })->getPeer(), eraseCentre);
    ASSERT_TRUE(answered());
    EXPECT_EQ(result, 1);
    // With two buttons the first answers 0 and the second 1. Escape gives the first and return the
    // second, so the order in which the buttons are passed decides what the keys do.
    for (const auto& [key, expected] :
         { std::pair { juce::KeyPress::escapeKey, 0 }, std::pair { juce::KeyPress::returnKey, 1 } })
    {
        show({ "Cancel", "Erase" })->getPeer()->handleKeyPress(juce::KeyPress(key));
        ASSERT_TRUE(answered());
        EXPECT_EQ(result, expected) << key;
    }
}

TEST_F(AlertOnDisplay, OneButtonAnswersOneToBothKeysAndItsClick)
{
    // Two texts from the table of wide buttons and one that is not in it: the answer must not
    // depend on the text.
    for (const char* text : { "Dismiss", "OK", "Later" })
    {
        for (const auto key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
        {
            // Each answer closes its alert, so a new one is shown for each key and again for the
            // click.
            show({ text })->getPeer()->handleKeyPress(juce::KeyPress(key));
            ASSERT_TRUE(answered()) << text;
            // A lone button answers 1 even to escape, whereas with two buttons escape gives 0. A
            // caller can't tell from 1 alone which key was pressed.
            EXPECT_EQ(result, 1) << text;
        }
        auto* alert = show({ text });
        auto* button = alertButton(*alert, text);
        EXPECT_EQ(button->getWidth(), juce::String(text) == "Later" ? 172 : 350);
        if (juce::String(text) == "OK")
        {
            testing_support::paintPendingNow();
            const auto shot = window_testing::grabWindow(*alert->getPeer(), juce::File::createTempFile("ok.png"));
            window_testing::keepShot(shot, "alert-ok.png");
            EXPECT_EQ(argbAt(shot, button->getX() + 20, button->getY() + 8), 0xff308fffu);
        }
        window_testing::clickThroughPeer(*alert->getPeer(), button->getBounds().getCentre());
        ASSERT_TRUE(answered()) << text;
        EXPECT_EQ(result, 1) << text;
    }
}

} // namespace
