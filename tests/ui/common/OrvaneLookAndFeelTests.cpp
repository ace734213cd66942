// The application look and feel, probed on software-rendered snapshots.
#include "ui/common/OrvaneLookAndFeel.h"

#include "tests/support/MessagePump.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"

#include <gtest/gtest.h>

namespace {

using drawing::argbAt;
using drawing::hex;
using drawing::near;
using drawing::snapshot;

class OrvaneLookAndFeelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The language is a global, so it is reset in case another test in the same program
        // changed it.
        currentLanguage = {};
        // Components without a look and feel of their own use the default one, so the snapshots
        // below are drawn by this object without setting it on every component.
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    }
    void TearDown() override
    {
        // JUCE gets its own default back before the member is destroyed, as a look and feel must
        // no longer be in use by then.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        // Passing null also deletes the mappings a test installed, so its translations do not
        // reach the next one.
        juce::LocalisedStrings::setCurrentMappings(nullptr);
    }

    OrvaneLookAndFeel lookAndFeel;
};

// Paints only the text, so text pixels can be probed without a background.
struct TextOnlyButton : juce::TextButton
{
    using juce::TextButton::TextButton;
    void paintButton(juce::Graphics& g, bool over, bool down) override
    {
        // JUCE passes in the button's state, so a state forced with setState() arrives here as
        // down. The background call that TextButton would make first is left out.
        getLookAndFeel().drawButtonText(g, *this, over, down);
    }
};

// The most opaque pixel: where text covers a whole pixel.
juce::Colour mostOpaque(const juce::Image& image)
{
    // Starts fully transparent and replaces only on a higher alpha, so the first of several equal
    // pixels wins and an empty image gives transparent black. Edge pixels of a glyph have a lower
    // alpha and lose to a covered one.
    juce::Colour best(0u);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt(x, y);
    return best;
}

TEST_F(OrvaneLookAndFeelTest, ButtonBackgroundDarkensWhenDownAndHalvesAlphaWhenDisabled)
{
    // Down divides each channel by 1.1: 255 becomes 231 (0xe7) and 228 becomes 207 (0xcf).
    // Disabled sets the alpha to 0x80 and does not scale it, as the translucent row shows: 0x20
    // halved would be 0x10, but 0x80 is expected. The two effects add up in "disabled and down".
    const struct
    {
        const char* what;
        juce::uint32 colour;
        juce::Button::ButtonState state;
        bool buttonEnabled;
        bool parentEnabled;
        juce::uint32 expected;
    } cases[] = {
        { "normal", 0xff3d8ae4, juce::Button::buttonNormal, true, true, 0xff3d8ae4 },
        { "hover changes nothing", 0xff3d8ae4, juce::Button::buttonOver, true, true, 0xff3d8ae4 },
        { "down", 0xff3d8ae4, juce::Button::buttonDown, true, true, 0xff377dcf },
        { "disabled", 0xff3d8ae4, juce::Button::buttonNormal, false, true, 0x803d8ae4 },
        { "parent disabled", 0xff3d8ae4, juce::Button::buttonNormal, true, false, 0x803d8ae4 },
        { "disabled and down", 0xff3d8ae4, juce::Button::buttonDown, false, true, 0x80377dcf },
        { "translucent disabled", 0x20ffffff, juce::Button::buttonNormal, false, true, 0x80ffffff },
        { "white down", 0xffffffff, juce::Button::buttonDown, true, true, 0xffe7e7e7 },
    };
    for (const auto& c : cases)
    {
        juce::Component parent;
        juce::TextButton button;
        parent.setBounds(0, 0, 60, 30);
        parent.addAndMakeVisible(button);
        button.setBounds(0, 0, 60, 30);
        button.setColour(juce::TextButton::buttonColourId, juce::Colour(c.colour));
        button.setEnabled(c.buttonEnabled);
        // A JUCE component counts as enabled only if its parents are too, so in one row the
        // button's own flag is true and it must still look disabled.
        parent.setEnabled(c.parentEnabled);
        // Set after the two setEnabled() calls, since a change of enablement makes a button work
        // out its state anew and would drop a forced one.
        button.setState(c.state);
        const auto pixel = snapshot(button).getPixelAt(30, 15);
        // The image stores colours multiplied by their alpha, so reading back a half transparent
        // pixel can be off by rounding. The tolerance of 2 absorbs this.
        EXPECT_TRUE(near(pixel, c.expected, 2)) << c.what << ": " << hex(pixel);
    }
}

TEST_F(OrvaneLookAndFeelTest, CornerSizeComesFromThePropertyUnlessAbsentOrZero)
{
    // Pixel (3, 3) lies inside a corner of radius 4 and outside one of 12;
    // (0, 0) is covered only by a square corner.
    const struct
    {
        const char* what;
        juce::var corner; // void: no property
        bool filledAt33;
        bool filledAt00;
    } cases[] = {
        { "absent", juce::var(), true, false },
        { "zero", juce::var(0.0), true, false },
        { "12", juce::var(12.0), false, false },
        { "negative reads as square", juce::var(-5.0), true, true },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setBounds(0, 0, 60, 30);
        button.setColour(juce::TextButton::buttonColourId, juce::Colours::white);
        // A void value stands for a property that is not set at all, while 0.0 is really set. Both
        // must give the default radius, so a square corner is reached with a negative value and
        // not with zero.
        if (!c.corner.isVoid())
            button.getProperties().set(juce::Identifier(StyleKeys::cornerSizeKey), c.corner);
        const auto image = snapshot(button);
        // With radius 12 the arc's centre is (12, 12) and the pixel's is (3.5, 3.5), about 12.02
        // away, so the pixel is not fully covered. With radius 4 it lies well inside.
        EXPECT_EQ(image.getPixelAt(3, 3).getAlpha() == 0xff, c.filledAt33) << c.what;
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha() > 0xc0, c.filledAt00) << c.what;
        // About 7.8 from the centre of the 12 pixel corner, so it is filled in all the rows. This
        // tells a larger corner from a button that was not drawn.
        EXPECT_EQ(argbAt(image, 6, 6), 0xffffffffu) << c.what;
    }
}

TEST_F(OrvaneLookAndFeelTest, OutlinedStyleStrokesAnInsetOutlineAndOnlyItsExactId)
{
    // The ids differ only in the case of their first letter, and the comparison below minds case.
    // The one that is not the key gets the ordinary filled button.
    for (const char* id : { "outlinedStyle", "OutlinedStyle" })
    {
        juce::TextButton button;
        button.setBounds(0, 0, 60, 30);
        button.setComponentID(id);
        button.setColour(juce::TextButton::buttonColourId, juce::Colours::white);
        const auto image = snapshot(button);
        const bool outlined = juce::String(id) == StyleKeys::outlinedStyle;
        EXPECT_EQ(argbAt(image, 30, 15), outlined ? 0u : 0xffffffffu) << id;
        EXPECT_EQ(argbAt(image, 30, 1), 0xffffffffu) << id << ": the line covers x/y 0 to 2";
        // The first row clear of the line. Together with the row at y 1 it bounds the line's
        // thickness from both sides, and the centre above shows that nothing is filled.
        EXPECT_EQ(argbAt(image, 30, 3), outlined ? 0u : 0xffffffffu) << id;
    }
}

TEST_F(OrvaneLookAndFeelTest, FamiliesOfTheTypefaceAreInstalled)
{
    // Font measurements below would otherwise be a fallback's.
    const auto installed = juce::Font::findAllTypefaceNames();
    for (const auto& family : requiredAppFontFamilies())
        EXPECT_TRUE(installed.contains(juce::String(family))) << family << " (scripts/install-fonts)";
}

TEST_F(OrvaneLookAndFeelTest, NamesThatLeadToOneFontFaceShareOneTypeface)
{
    // Each typeface is a font file read into memory; the cache's keys are
    // the names asked for, so only the look and feel can tell that two
    // lead to the same face.
    juce::Typeface::clearTypefaceCache();
    const auto bold = getAppFontFamilyName(true, {});
    const auto styles = juce::Font::findAllTypefaceStyles(bold);
    ASSERT_FALSE(styles.isEmpty());
    // The first request, by a style that exists, loads the face. Its pointer is what the later
    // request must return.
    const auto named = juce::Font(bold, styles[0], 12.0f).getTypefacePtr();
    ASSERT_NE(named, nullptr);
    const char* const absentStyle = "No Such Style";
    ASSERT_FALSE(styles.contains(absentStyle));
    // Pointers are compared, not names, because a second copy of the same file would have the same
    // name. The height differs on purpose: a typeface does not depend on it.
    EXPECT_EQ(juce::Font(bold, absentStyle, 20.0f).getTypefacePtr(), named) << "a style the family lacks";

    // A drawing's text without a family: JUCE's own default, read once.
    const auto placeholder = juce::Font(14.0f).getTypefacePtr();
    ASSERT_NE(placeholder, nullptr);
    // The name and style that the default resolved to. Asking for them outright is another route
    // to the same face and must not load it again.
    const auto family = placeholder->getName();
    EXPECT_EQ(juce::Font(family, placeholder->getStyle(), 9.0f).getTypefacePtr(), placeholder) << family;
    EXPECT_EQ(juce::Font(16.0f).getTypefacePtr(), placeholder);
}

TEST_F(OrvaneLookAndFeelTest, TextButtonFontFollowsPropertyThenIdThenHeight)
{
    // The names below are only meaningful for installed families; a missing
    // one would silently draw in a fallback.
    const auto installed = juce::Font::findAllTypefaceNames();
    ASSERT_TRUE(installed.contains(getAppFontFamilyName(false, {}))
                && installed.contains(getAppFontFamilyName(true, {})));
    // The property wins over the id and also changes the weight: "diagnosticsStyle" alone is bold
    // at 13, but with a property of 20 it is regular at 20. Without a property, a known id sets
    // either the weight or the height, and other buttons get bold text scaled from the button,
    // here 22 for a height of 40. Ids with a different first letter are treated as unknown.
    const struct
    {
        const char* id;
        double fontSize; // < 0: no property
        int buttonHeight;
        bool bold;
        float height;
    } cases[] = {
        { "", -1, 40, true, 22.0f },
        { "regularFontStyle", -1, 40, false, 22.0f },
        { "RegularFontStyle", -1, 40, true, 22.0f },
        { "diagnosticsStyle", -1, 40, true, 13.0f },
        { "DiagnosticsStyle", -1, 40, true, 22.0f },
        { "fixed17PointHeightStyle", -1, 40, true, 17.0f },
        { "diagnosticsStyle", 20.0, 40, false, 20.0f },
        { "regularFontStyle", 20.0, 40, false, 20.0f },
        { "fixed17PointHeightStyle", 14.0, 40, false, 14.0f },
        { "", -1, 0, true, 0.0f },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setComponentID(c.id);
        // The property is left off when the row holds a negative size, since a stored negative
        // number would be a different case.
        if (c.fontSize >= 0)
            button.getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), c.fontSize);
        const auto font = lookAndFeel.getTextButtonFont(button, c.buttonHeight);
        // The expected height is read from a font that getAppFont() makes, so whatever it does to
        // a requested height applies to both sides.
        const auto expected = getAppFont(c.bold ? 1 : 0, c.height);
        EXPECT_EQ(font.getTypefaceName(), getAppFontFamilyName(c.bold, {})) << c.id << " " << c.fontSize;
        EXPECT_FLOAT_EQ(font.getHeight(), expected.getHeight()) << c.id << " " << c.fontSize;
    }
}

TEST_F(OrvaneLookAndFeelTest, ComboBoxAndAlertFontsAreRegularOrBoldAtFixedHeights)
{
    juce::ComboBox box;
    EXPECT_FLOAT_EQ(lookAndFeel.getComboBoxFont(box).getHeight(), 14.0f);
    EXPECT_EQ(lookAndFeel.getComboBoxFont(box).getTypefaceName(), getAppFontFamilyName(false, {}));
    // The same box is asked again, so the font is worked out from the property at each call and
    // not kept from the first.
    box.getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), 19.0);
    EXPECT_FLOAT_EQ(lookAndFeel.getComboBoxFont(box).getHeight(), 19.0f);

    // The fonts are fetched while the table is built. None of them takes a component, so no
    // property can alter their heights.
    const struct
    {
        juce::Font font;
        bool bold;
        float height;
    } cases[] = {
        { lookAndFeel.getAlertWindowTitleFont(), true, 18.0f },
        { lookAndFeel.getAlertWindowMessageFont(), false, 18.0f },
        { lookAndFeel.getAlertWindowFont(), false, 14.0f },
        { lookAndFeel.getPopupMenuFont(), false, 17.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.font.getTypefaceName(), getAppFontFamilyName(c.bold, {}));
        EXPECT_FLOAT_EQ(c.font.getHeight(), c.height);
    }
}

TEST_F(OrvaneLookAndFeelTest, ButtonTextDarkensWhenDownAndHalvesAlphaWhenDisabled)
{
    // Text darkens more than the background does: 255 / 1.4 is 182 (0xb6). As with the background,
    // disabling sets the alpha to 0x80 whatever it was, so even fully transparent text becomes
    // visible.
    const struct
    {
        const char* what;
        juce::uint32 colour;
        bool down;
        bool enabled;
        juce::uint32 expected;
    } cases[] = {
        { "normal", 0xffffffff, false, true, 0xffffffff },
        { "down", 0xffffffff, true, true, 0xffb6b6b6 },
        { "disabled", 0xffffffff, false, false, 0x80ffffff },
        { "transparent disabled", 0x00ffffff, false, false, 0x80ffffff },
    };
    for (const auto& c : cases)
    {
        // Large capitals with thick stems cover some pixels completely, and mostOpaque() needs
        // such a pixel to find the text's colour unmixed.
        TextOnlyButton button("MMMM");
        button.setBounds(0, 0, 120, 40);
        button.setColour(juce::TextButton::textColourOffId, juce::Colour(c.colour));
        button.setEnabled(c.enabled);
        button.setState(c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto pixel = mostOpaque(snapshot(button));
        EXPECT_TRUE(near(pixel, c.expected, 2)) << c.what << ": " << hex(pixel);
    }
    TextOnlyButton on("MMMM");
    on.setBounds(0, 0, 120, 40);
    // The on and off text colours are separate ids. This button sets only the on colour, so red
    // can appear only if the toggle state is taken into account.
    on.setToggleState(true, juce::dontSendNotification);
    on.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffff0000));
    EXPECT_TRUE(near(mostOpaque(snapshot(on)), 0xffff0000, 2)) << "the on colour while on";
}

// The leftmost and rightmost x of row y whose pixel is exactly colour.
std::pair<int, int> extentOnRow(const juce::Image& image, int y, juce::uint32 colour)
{
    // Both stay -1 when the colour is absent. The match is exact and includes alpha, so blended
    // edge pixels do not count and callers allow a pixel or two. The last x is inclusive, which
    // makes the width last + 1 - first. Gaps in between go unnoticed.
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, y).getARGB() == colour)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    return { first, last };
}

TEST_F(OrvaneLookAndFeelTest, IosStyleSwitchPlacesItsKnobByState)
{
    // The knob is 4 pixels less than the height and sits 2 pixels from the edge. Off, its left is
    // 2. On, it is width - height + 2, so 50 - 30 + 2 = 22, and 40 - 20 + 2 = 22 as well.
    const struct
    {
        int w, h;
        bool on;
        int knobLeft, knobDiameter;
    } cases[] = {
        { 50, 30, false, 2, 26 },
        { 50, 30, true, 22, 26 },
        { 40, 20, false, 2, 16 },
        { 40, 20, true, 22, 16 },
    };
    for (const auto& c : cases)
    {
        juce::ToggleButton toggle("text is not drawn");
        toggle.setComponentID(StyleKeys::iosStyle);
        toggle.setBounds(0, 0, c.w, c.h);
        toggle.setToggleState(c.on, juce::dontSendNotification);
        const auto image = snapshot(toggle);
        const juce::uint32 track = c.on ? 0xff65c979 : 0xff787c7c;
        const juce::uint32 knob = c.on ? 0xffffffff : 0xff000000;
        // The middle row crosses the knob at its widest, so the extent found there is its
        // diameter.
        const auto [left, right] = extentOnRow(image, c.h / 2, knob);
        EXPECT_NEAR(left, c.knobLeft, 1) << c.w << "x" << c.h << " on " << c.on;
        EXPECT_NEAR(right + 1 - left, c.knobDiameter, 2) << c.w << "x" << c.h << " on " << c.on;
        // The knob is a circle: as tall as it is wide, from y = 2.
        juce::Image column = image.getClippedImage({ left + c.knobDiameter / 2, 0, 1, c.h }).createCopy();
        // The column was cut through the middle of the knob as measured, not as expected, so a
        // knob that is off by a pixel is still crossed near its full height.
        int top = -1, bottom = -1;
        for (int y = 0; y < c.h; ++y)
            if (column.getPixelAt(0, y).getARGB() == knob)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        EXPECT_NEAR(top, 2, 1);
        EXPECT_NEAR(bottom + 1 - top, c.knobDiameter, 2);
        // Track outside the knob, rounded ends.
        const int trackX = c.on ? 6 : c.w - 6;
        // The probe lies on the side that the knob has left: at x 6 while on, where the knob
        // begins at 22, or 6 from the right end while off, at 44 for the wide switch, whose knob
        // ends at 28.
        EXPECT_EQ(argbAt(image, trackX, c.h / 2), track) << c.w << "x" << c.h << " on " << c.on;
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "corner radius half the height";
    }
}

TEST_F(OrvaneLookAndFeelTest, ToggleWithAnotherIdKeepsTheStandardLook)
{
    juce::ToggleButton toggle;
    // Differs from the style's id only in case, which must not be enough to turn the toggle into a
    // switch.
    toggle.setComponentID("IosStyle");
    toggle.setBounds(0, 0, 50, 30);
    const auto image = snapshot(toggle);
    // A first x of -1 means that the track's colour occurs nowhere on the middle row.
    EXPECT_EQ(extentOnRow(image, 15, 0xff787c7c).first, -1) << "no switch track";
}

// An alert window's button by its text.
juce::TextButton* buttonNamed(juce::AlertWindow& window, const juce::String& text)
{
    // An alert's children need not all be buttons, so the others are passed over by the cast. The
    // first match is returned, still owned by the window, and null means that no button has the
    // text.
    for (auto* child : window.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

TEST_F(OrvaneLookAndFeelTest, AlertButtonsTakeResultsAndKeysByCount)
{
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    const juce::KeyPress enter(juce::KeyPress::returnKey);
    // A lone button answers 0 and takes both keys. Two answer 0 and 1, with Escape on the first.
    // Three answer 1, 2 and 0, with Escape on the last and the lower-case first letters on the
    // others. In the last row "skip" begins with the letter that "Save" already has, so it gets no
    // key. Unused entries stay empty and are not visited.
    const struct
    {
        int count;
        const char* texts[3];
        struct Expected
        {
            int result;
            std::vector<juce::KeyPress> keys;
        } buttons[3];
    } cases[] = {
        { 1, { "OK", "", "" }, { { 0, { escape, enter } } } },
        { 2, { "Cancel", "Apply", "" }, { { 0, { escape } }, { 1, { enter } } } },
        { 3,
          { "Save", "Discard", "Cancel" },
          { { 1, { juce::KeyPress('s') } }, { 2, { juce::KeyPress('d') } }, { 0, { escape } } } },
        { 3, { "Save", "skip", "Cancel" }, { { 1, { juce::KeyPress('s') } }, { 2, {} }, { 0, { escape } } } },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<juce::AlertWindow> window(
            lookAndFeel.createAlertWindow("Title", "Message", c.texts[0], c.texts[1], c.texts[2],
                                          juce::MessageBoxIconType::NoIcon, c.count, nullptr));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->getNumButtons(), c.count);
        std::vector<juce::Button*> buttons;
        for (auto* child : window->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*>(child))
                buttons.push_back(b);
        // Compares the buttons found among the children with the window's own count, so one that
        // was added but not counted would show.
        ASSERT_EQ(static_cast<int>(buttons.size()), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            auto* button = buttonNamed(*window, c.texts[i]);
            ASSERT_NE(button, nullptr) << c.texts[i];
            // An alert's button carries its result as its command id, which allows the check
            // without running the alert.
            EXPECT_EQ(button->getCommandID(), c.buttons[i].result) << c.count << " buttons: " << c.texts[i];
            EXPECT_EQ(button->getWidth(), 112);
            EXPECT_EQ(button->getHeight(), 26);
            // All five keys are tried on each button, so a key that should be absent is checked as
            // well. 'c' belongs to none of them: "Cancel" answers to Escape and not to its first
            // letter.
            for (const auto& key : { escape, enter, juce::KeyPress('s'), juce::KeyPress('d'), juce::KeyPress('c') })
            {
                const bool expected = std::find(c.buttons[i].keys.begin(), c.buttons[i].keys.end(), key)
                                      != c.buttons[i].keys.end();
                EXPECT_EQ(button->isRegisteredForShortcut(key), expected)
                    << c.count << " buttons: " << c.texts[i] << " key " << key.getTextDescription();
            }
        }
    }
    // A count outside 1 to 3 adds no button, although three texts are passed.
    std::unique_ptr<juce::AlertWindow> none(
        lookAndFeel.createAlertWindow("T", "M", "a", "b", "c", juce::MessageBoxIconType::NoIcon, 4, nullptr));
    EXPECT_EQ(none->getNumButtons(), 0);
}

TEST_F(OrvaneLookAndFeelTest, TwoButtonAlertAnswersZeroForEscapeAndOneForReturn)
{
    for (const auto& [key, expected] : { std::pair { juce::KeyPress(juce::KeyPress::escapeKey), 0 },
                                         std::pair { juce::KeyPress(juce::KeyPress::returnKey), 1 } })
    {
        // A plain pointer, because the modal state below takes over the deletion. The window must
        // not be touched once messages have been pumped.
        auto* window = lookAndFeel.createAlertWindow("Title", "Message", "Cancel", "Apply", {},
                                                     juce::MessageBoxIconType::NoIcon, 2, nullptr);
        // A value that neither button returns, so the wait below can tell that no answer has come
        // yet.
        int result = -1;
        // The last argument has the window deleted when it is dismissed. The callback writes to a
        // local, which is why the loop waits for it before going on.
        window->enterModalState(false, juce::ModalCallbackFunction::create([&result](int r) { result = r; }), true);
        // Called through the base class, and the virtual call still reaches the alert's own key
        // handling. The result follows later as a message, hence the pump.
        static_cast<juce::Component*>(window)->keyPressed(key);
        EXPECT_TRUE(testing_support::pumpUntil([&result] { return result >= 0; }));
        EXPECT_EQ(result, expected) << key.getTextDescription();
    }
}

TEST_F(OrvaneLookAndFeelTest, AlertButtonsAreColouredOnlyForTheExactTranslatedText)
{
    // JUCE takes ownership of the mappings, and TearDown() removes them. They have to be in place
    // before the alerts are created, as the button texts are compared with translated words.
    juce::LocalisedStrings::setCurrentMappings(
        new juce::LocalisedStrings("\"DELETE\" = \"LOESCHEN\"\n\"Continue\" = \"Weiter\"\n", false));
    // With "DELETE" translated, the original word is an ordinary text and gets no colour. A longer
    // text or another case does not match either. "LANGUAGE_RESTART_NOW" has no translation here,
    // so it stands for itself and matches.
    const struct
    {
        const char* text;
        bool coloured;
        juce::uint32 colour;
    } cases[] = {
        { "LOESCHEN", true, 0xffcd5e46 }, { "DELETE", false, 0 },         { "LOESCHEN ALLES", false, 0 },
        { "loeschen", false, 0 },         { "Weiter", true, 0xff3d8ae4 }, { "LANGUAGE_RESTART_NOW", true, 0xff3d8ae4 },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<juce::AlertWindow> window(lookAndFeel.createAlertWindow(
            "Title", "Message", c.text, {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
        auto* button = buttonNamed(*window, c.text);
        ASSERT_NE(button, nullptr);
        // Asks whether the colour was set on this button. findColour() alone would also return a
        // colour inherited from the look and feel, so an uncoloured button could not be recognised
        // by it.
        EXPECT_EQ(button->isColourSpecified(juce::TextButton::buttonColourId), c.coloured) << c.text;
        if (!c.coloured)
            continue;
        EXPECT_EQ(button->findColour(juce::TextButton::buttonColourId).getARGB(), c.colour) << c.text;
        // The on colours are set along with the off ones, so the button looks the same in either
        // toggle state.
        EXPECT_EQ(button->findColour(juce::TextButton::buttonOnColourId).getARGB(), c.colour) << c.text;
        EXPECT_EQ(button->findColour(juce::TextButton::textColourOffId), juce::Colours::white);
        EXPECT_EQ(button->findColour(juce::TextButton::textColourOnId), juce::Colours::white);
    }
}

TEST_F(OrvaneLookAndFeelTest, AlertBoxIsFilledFlat)
{
    // An icon is requested on purpose, to show that the box is drawn without one.
    std::unique_ptr<juce::AlertWindow> window(lookAndFeel.createAlertWindow(
        "Title", "Message", "OK", {}, {}, juce::MessageBoxIconType::WarningIcon, 1, nullptr));
    // Replaces the size that the alert worked out from its texts, so that the probed points do not
    // depend on font measurements.
    window->setSize(300, 150);
    const auto image = snapshot(*window);
    EXPECT_EQ(argbAt(image, 0, 0), 0xff232323u) << "no corners";
    EXPECT_EQ(argbAt(image, 10, 140), 0xff232323u) << "no icon, no outline";
}

struct CallOutContent : juce::Component
{
};

TEST_F(OrvaneLookAndFeelTest, CallOutShadowIsMadeOnceAndColourFilterPaintsNothing)
{
    juce::Component parent;
    parent.setBounds(0, 0, 300, 300);
    CallOutContent content;
    content.setSize(100, 60);
    juce::CallOutBox box(content, { 140, 10, 20, 20 }, &parent);
    // The path below is inset by a quarter of the box, at least 10 pixels for a size over 40. That
    // leaves room for the shadow's probe, 5 pixels outside the path.
    ASSERT_GT(box.getWidth(), 40);
    ASSERT_GT(box.getHeight(), 40);
    juce::Path path;
    path.addRectangle(box.getLocalBounds().reduced(box.getWidth() / 4, box.getHeight() / 4).toFloat());

    for (const char* id : { "ColourFilter", "colourFilter" })
    {
        box.setComponentID(id);
        const bool filter = juce::String(id) == "ColourFilter";
        // A fresh null image for each id, so the first call has to make the shadow. The look and
        // feel fills it through the reference, and the caller keeps it between paints.
        juce::Image cached;
        juce::Image target(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        {
            juce::Graphics g(target);
            lookAndFeel.drawCallOutBoxBackground(box, g, path, cached);
        }
        ASSERT_TRUE(cached.isValid()) << id;
        EXPECT_EQ(cached.getBounds(), box.getLocalBounds());
        // Identifies the image made by the first call. If the second call made another, cached
        // would refer to different pixel data.
        const auto* pixels = cached.getPixelData();
        const auto centre = path.getBounds().getCentre().toInt();
        const auto shadowPoint = path.getBounds().toNearestInt().getTopLeft().translated(-5, -5);
        // The cached image is made under both ids. The filter id only keeps it, and the fill, from
        // being painted on the target.
        EXPECT_GT(cached.getPixelAt(shadowPoint.x, shadowPoint.y).getAlpha(), 0) << id << ": the shadow";

        {
            juce::Graphics g(target);
            lookAndFeel.drawCallOutBoxBackground(box, g, path, cached);
        }
        EXPECT_EQ(cached.getPixelData(), pixels) << id << ": made once";

        if (filter)
        {
            // Every pixel is looked at, because a faint shadow anywhere would already count as
            // painting. Both calls drew on this same target.
            bool anyPainted = false;
            for (int y = 0; y < target.getHeight(); ++y)
                for (int x = 0; x < target.getWidth(); ++x)
                    anyPainted = anyPainted || target.getPixelAt(x, y).getAlpha() != 0;
            EXPECT_FALSE(anyPainted) << id;
        }
        else
        {
            // The centre shows the box's own fill and the point outside the path shows the shadow,
            // so both layers reached the target.
            EXPECT_EQ(argbAt(target, centre.x, centre.y), 0xff1e1e1eu) << id;
            EXPECT_GT(target.getPixelAt(shadowPoint.x, shadowPoint.y).getAlpha(), 0) << id;
        }
    }
}

TEST_F(OrvaneLookAndFeelTest, ComboBoxBackgroundIsOpaqueAndArrowFollowsTheStyle)
{
    juce::ComboBox plain;
    plain.setBounds(0, 0, 120, 30);
    // The outline is hidden first so that the corner pixel shows the background's shape alone. It
    // is then turned red to show that the outline does reach the corner.
    plain.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    auto image = snapshot(plain);
    EXPECT_EQ(argbAt(image, 20, 15), 0xff000000u) << "0x55000000 with alpha forced";
    EXPECT_LT(image.getPixelAt(0, 0).getAlpha(), 0x10) << "no outline under the corner";
    plain.setColour(juce::ComboBox::outlineColourId, juce::Colours::red);
    EXPECT_TRUE(near(snapshot(plain).getPixelAt(0, 0), 0xffff0000, 12)) << "an outline shows at the corner";

    juce::ComboBox pill;
    pill.setComponentID("MixaraStyle");
    pill.setBounds(0, 0, 20, 20);
    image = snapshot(pill);
    // The whole width is the arrow column: the 10-pixel arrow at x 5 to 15.
    EXPECT_EQ(argbAt(image, 10, 6), 0xffddddddu);
    // The pixels next to the arrow on either side still show the background. At y 6 the arrow
    // therefore reaches neither x 4 nor x 15, which bounds it to its 10 pixels.
    EXPECT_EQ(image.getPixelAt(4, 6).getARGB(), 0xff000000u);
    EXPECT_EQ(image.getPixelAt(15, 6).getARGB(), 0xff000000u);
}

TEST_F(OrvaneLookAndFeelTest, ComboBoxMenuOpensOverTheBox)
{
    juce::Component parent;
    parent.setBounds(0, 0, 300, 200);
    juce::ComboBox box;
    parent.addAndMakeVisible(box);
    box.setBounds(10, 50, 150, 24);
    box.addItem("one", 1);
    // The id differs from the item's position, so the check on the visible item below can tell one
    // from the other.
    box.addItem("two", 7);
    box.setSelectedId(7, juce::dontSendNotification);
    juce::Label label;
    label.setSize(150, 22);
    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu(box, label);
    // The target is moved up by the box's height of 24. A menu opens below its target, and the
    // moved target's bottom edge is the box's top, so the menu covers the box and does not hang
    // under it.
    EXPECT_EQ(options.getTargetScreenArea(), box.getScreenBounds().translated(0, -24));
    EXPECT_EQ(options.getTargetComponent(), &box);
    EXPECT_EQ(options.getItemThatMustBeVisible(), 7);
    EXPECT_EQ(options.getMinimumWidth(), 150);
    EXPECT_EQ(options.getMaximumNumColumns(), 1);
    // The row height is the label's 22 and not the box's 24, while the minimum width above is the
    // box's.
    EXPECT_EQ(options.getStandardItemHeight(), 22);
}

TEST_F(OrvaneLookAndFeelTest, PopupItemTickIsADotAndSeparatorSpansTheWidth)
{
    juce::Image image(juce::Image::ARGB, 200, 30, true);
    {
        juce::Graphics g(image);
        lookAndFeel.drawPopupMenuItem(g, { 0, 0, 200, 30 }, false, true, false, true, false, "", "", nullptr, nullptr);
    }
    // Icon column: round(28 / 1.3) = 22 pixels from x 6; the dot is centred.
    EXPECT_EQ(argbAt(image, 17, 15), 0xffffffffu) << "dot centre";
    // The column's centre is 6 + 22 / 2 = 17, so a dot 6 pixels across covers x 14 to 20 and y 12
    // to 18. Both this point and the next lie just outside it.
    EXPECT_EQ(image.getPixelAt(17, 10).getAlpha(), 0) << "6 pixels across";
    EXPECT_EQ(image.getPixelAt(12, 15).getAlpha(), 0);

    // Nine pixels high, so a line one pixel thick has an exact middle row at y 4. The rows above
    // and below it must stay empty.
    juce::Image separator(juce::Image::ARGB, 200, 9, true);
    {
        juce::Graphics g(separator);
        lookAndFeel.drawPopupMenuItem(g, { 0, 0, 200, 9 }, true, true, false, false, false, "", "", nullptr, nullptr);
    }
    // Both end pixels are included, as the line has no margin at the sides.
    for (int x : { 0, 100, 199 })
        EXPECT_EQ(argbAt(separator, x, 4), 0x4cffffffu) << x;
    EXPECT_EQ(separator.getPixelAt(100, 3).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(100, 5).getAlpha(), 0);
}

TEST_F(OrvaneLookAndFeelTest, SliderThumbIsACircleOnThePosition)
{
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setColour(juce::Slider::thumbColourId, juce::Colours::red);
    juce::Image image(juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g(image);
        // The position is passed in pixels, not as a value of the slider, so the slider's own
        // range and bounds play no part.
        lookAndFeel.drawLinearSliderThumb(g, 0, 0, 200, 40, 100.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal,
                                          slider);
    }
    const auto [left, right] = extentOnRow(image, 20, 0xffff0000);
    // Box 87.5 to 112.5; the fill is moved by 1 and 2 smaller.
    EXPECT_NEAR(left, 89, 1);
    // The fill runs from 88.5 to 111.5, so the last fully covered pixel is 110. Pixel 111 is half
    // covered and does not match the exact colour.
    EXPECT_NEAR(right, 110, 1);
    // The same number as the full width of the box above, 112.5 - 87.5.
    EXPECT_EQ(lookAndFeel.getSliderThumbRadius(slider), 25);
}

TEST_F(OrvaneLookAndFeelTest, VerticalSliderThumbFollowsThePositionAlongTheTrack)
{
    juce::Slider slider(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setColour(juce::Slider::thumbColourId, juce::Colours::red);
    juce::Image image(juce::Image::ARGB, 40, 200, true);
    {
        juce::Graphics g(image);
        // Goes through the whole slider drawing and not just the thumb's, so the track and the
        // choice of axis are tested too.
        lookAndFeel.drawLinearSlider(g, 0, 0, 40, 200, 60.0f, 0.0f, 200.0f, juce::Slider::LinearVertical, slider);
    }
    EXPECT_EQ(argbAt(image, 20, 60), 0xffff0000u) << "thumb centred on y 60";
    EXPECT_EQ(argbAt(image, 20, 150), 0xffd3d3d3u) << "the vertical track elsewhere";
    // The middle of the track, where a thumb placed without regard to the position would be likely
    // to show.
    EXPECT_NE(argbAt(image, 20, 100), 0xffff0000u);
}

TEST_F(OrvaneLookAndFeelTest, ScrollbarThumbIsInsetByOnePixel)
{
    juce::ScrollBar bar(true);
    bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colours::blue);
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colours::red);
    juce::Image image(juce::Image::ARGB, 12, 100, true);
    {
        juce::Graphics g(image);
        // The thumb is given as y 20 to 50. One pixel less on each side leaves x 1 to 11 and y 21
        // to 49, so (1, 21) and (10, 48) are its corner pixels and must be fully red, which also
        // rules out rounded corners. The last two flags report the mouse over and down, and the
        // colour must not change for them.
        lookAndFeel.drawScrollbar(g, bar, 0, 0, 12, 100, true, 20, 30, true, true);
    }
    const struct
    {
        int x, y;
        juce::uint32 expected;
    } probes[] = {
        { 0, 30, 0xff0000ff },  { 1, 21, 0xffff0000 }, { 1, 20, 0xff0000ff }, { 10, 48, 0xffff0000 },
        { 11, 48, 0xff0000ff }, { 5, 49, 0xff0000ff }, { 5, 90, 0xff0000ff },
    };
    for (const auto& p : probes)
        EXPECT_EQ(argbAt(image, p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(OrvaneLookAndFeelTest, DisabledLabelTextTakesHalfItsAlpha)
{
    for (bool enabled : { true, false })
    {
        // No colours are set, so both the text's white and the absence of a background come from
        // the look and feel. The latter is what lets mostOpaque() find the text.
        juce::Label label("label", "MMMM");
        label.setBounds(0, 0, 100, 30);
        label.setEnabled(enabled);
        const auto pixel = mostOpaque(snapshot(label));
        EXPECT_TRUE(near(pixel, enabled ? 0xffffffff : 0x80ffffff, 2)) << enabled << ": " << hex(pixel);
    }
}

TEST_F(OrvaneLookAndFeelTest, TitleBarIsOneFlatColour)
{
    // Kept off the desktop, since only its title bar is drawn, into an image. The red background
    // is there to show up if the bar used the window's colour.
    juce::DocumentWindow window("Title", juce::Colours::red, juce::DocumentWindow::allButtons, false);
    juce::Image image(juce::Image::ARGB, 300, 30, true);
    {
        juce::Graphics g(image);
        lookAndFeel.drawDocumentWindowTitleBar(window, g, 300, 30, 0, 300, nullptr, true);
    }
    for (int x : { 0, 150, 299 })
        EXPECT_EQ(argbAt(image, x, 15), 0xff1e1e1eu);
}

TEST_F(OrvaneLookAndFeelTest, ZeroSizesAndBadValuesRaiseNoAssertion)
{
    // Made before the first drawing call and asked once at the end. What is painted does not
    // matter here, only that JUCE accepts the sizes passed to it.
    drawing::AssertionWatch watch;
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);

    juce::TextButton button("text");
    button.getProperties().set(juce::Identifier(StyleKeys::cornerSizeKey), -20.0);
    // A negative font size is present as a property, unlike in the font table above, where a
    // negative number means that none is set.
    button.getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), -3.0);
    lookAndFeel.drawButtonBackground(g, button, juce::Colours::white, true, true);
    lookAndFeel.drawButtonText(g, button, false, true);
    button.setComponentID(StyleKeys::outlinedStyle);
    lookAndFeel.drawButtonBackground(g, button, juce::Colours::white, false, false);

    // Never given bounds, so the first drawing has no size at all. At 3 by 2 the knob's usual size
    // of height - 4 would come out as -2, which must not reach JUCE as a bad rectangle.
    juce::ToggleButton toggle;
    toggle.setComponentID(StyleKeys::iosStyle);
    toggle.setToggleState(true, juce::dontSendNotification);
    lookAndFeel.drawToggleButton(g, toggle, false, false);
    toggle.setSize(3, 2);
    lookAndFeel.drawToggleButton(g, toggle, false, false);
    lookAndFeel.drawTickBox(g, toggle, 0, 0, 0, 0, true, true, false, false);
    lookAndFeel.drawTickBox(g, toggle, 0, 0, 5, 7, true, true, false, false);

    juce::ComboBox box;
    // One pass for each way the box can be drawn, first without a size and then at 5 by 3, too
    // small for its arrow column.
    for (const char* id : { "", "MixaraStyle", "LumaraStyle" })
    {
        box.setComponentID(id);
        lookAndFeel.drawComboBox(g, 0, 0, false, 0, 0, 0, 0, box);
        lookAndFeel.drawComboBox(g, 5, 3, false, 0, 0, 0, 0, box);
    }
    juce::TextEditor editor;
    editor.setComponentID("LumaraStyle");
    lookAndFeel.fillTextEditorBackground(g, 0, 0, editor);
    lookAndFeel.drawTextEditorOutline(g, 0, 0, editor);
    juce::Label label;
    lookAndFeel.drawLabel(g, label);
    lookAndFeel.drawPopupMenuItem(g, {}, true, true, false, false, false, "", "", nullptr, nullptr);
    // Ticked, highlighted, with a submenu and a shortcut text, so the various parts of an item are
    // laid out in an empty rectangle.
    lookAndFeel.drawPopupMenuItem(g, {}, false, true, true, true, true, "item", "Ctrl+X", nullptr, nullptr);
    juce::Slider slider;
    // The position lies outside a track whose two ends coincide, so a proportion taken along the
    // track would divide by zero.
    lookAndFeel.drawLinearSlider(g, 0, 0, 0, 0, -5.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    lookAndFeel.drawLinearSlider(g, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
    juce::ScrollBar scrollbar(true);
    lookAndFeel.drawScrollbar(g, scrollbar, 0, 0, 0, 0, true, 0, 0, false, false);

    juce::Component parent;
    parent.setBounds(0, 0, 100, 100);
    CallOutContent content;
    juce::CallOutBox callOut(content, { 10, 10, 1, 1 }, &parent);
    // The constructor gives the box a size from its content, so the empty size has to be set
    // afterwards.
    callOut.setSize(0, 0);
    juce::Image cached;
    lookAndFeel.drawCallOutBoxBackground(callOut, g, {}, cached);
    // The shadow is skipped rather than made empty, so a later paint at a real size still finds
    // null and makes the image then.
    EXPECT_TRUE(cached.isNull()) << "no image of no size";

    EXPECT_FALSE(watch.assertionRaised());
}

#if JUCE_DEBUG
// Raises a JUCE assertion on purpose (its line is printed): the watch's own check.
TEST(AssertionWatch, SeesAnAssertion)
{
    // The assertion macro does nothing in a build without assertions, so this check is compiled
    // for debug builds only. It shows that a quiet watch in the other tests means that no
    // assertion was raised.
    drawing::AssertionWatch watch;
    jassertfalse;
    EXPECT_TRUE(watch.assertionRaised(false));
}
#endif

} // namespace
