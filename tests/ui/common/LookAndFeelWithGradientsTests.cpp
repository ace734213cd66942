/*
 * Renders text buttons through LookAndFeelWithGradients and reads pixels back, to pin down when a
 * pair of gradient colours kept in a button's properties replaces its plain colours. The fixture
 * shares one look and feel and one 80 x 40 button; a test stores colours under the style keys,
 * sets the toggle or mouse state and then probes the column at x 40. Each probe takes a new
 * snapshot, so it shows the state of that moment. The last tests cover the text's alpha on
 * disabled buttons and drawing at zero size.
 */
#include "ui/common/LookAndFeelWithGradients.h"

#include "tests/ui/common/Drawing.h"
#include "ui/common/StyleKeys.h"

#include <gtest/gtest.h>

namespace {

using drawing::hex;
using drawing::near;
using drawing::snapshot;

// Four distinct opaque colours, so a probed pixel tells which source it came from and the plain
// ones can be compared exactly.
constexpr juce::uint32 red = 0xffff0000;
constexpr juce::uint32 blue = 0xff0000ff;
constexpr juce::uint32 plainOff = 0xff00ff00;
constexpr juce::uint32 plainOn = 0xffffff00;

class GradientButton : public testing::Test
{
protected:
    GradientButton()
    {
        button.setLookAndFeel(&lookAndFeel);
        button.setBounds(0, 0, 80, 40);
        button.setColour(juce::TextButton::buttonColourId, juce::Colour(plainOff));
        button.setColour(juce::TextButton::buttonOnColourId, juce::Colour(plainOn));
    }
    // The button is declared after the look and feel and so is destroyed first; letting go of the
    // pointer here keeps teardown independent of that order.
    ~GradientButton() override { button.setLookAndFeel(nullptr); }

    void setKey(const juce::String& key, juce::var value) { button.getProperties().set(juce::Identifier(key), value); }
    // Rows 0 and 39 are the two ends of the 40 rows. The button has no text, so no glyph can cover
    // a probe.
    juce::Colour top() { return snapshot(button).getPixelAt(40, 0); }
    juce::Colour bottom() { return snapshot(button).getPixelAt(40, 39); }
    juce::Colour middle() { return snapshot(button).getPixelAt(40, 20); }

    LookAndFeelWithGradients lookAndFeel;
    juce::TextButton button;
};

TEST_F(GradientButton, OffPairOnlyDrawsWhileOffAndFallsBackWhileOn)
{
    // A var has no unsigned 32-bit type, so the colour goes in as a negative int: 0xffff0000
    // becomes -65536.
    setKey(StyleKeys::gradientTopOffKey, static_cast<int>(red));
    setKey(StyleKeys::gradientBottomOffKey, static_cast<int>(blue));
    // The end rows sample the gradient slightly inside its ends. Over 40 rows a channel changes by
    // about 6 a row, so a tolerance of 8 accepts the end row but not the plain green.
    EXPECT_TRUE(near(top(), red, 8)) << hex(top());
    EXPECT_TRUE(near(bottom(), blue, 8)) << hex(bottom());

    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(middle().getARGB(), plainOn);
    EXPECT_EQ(top().getARGB(), plainOn);
}

TEST_F(GradientButton, OnPairDrawsWhileOnAndLooksTheSameHoveredOrPressed)
{
    // The reverse of the off pair's colours, blue on top.
    setKey(StyleKeys::gradientTopOnKey, static_cast<int>(blue));
    setKey(StyleKeys::gradientBottomOnKey, static_cast<int>(red));
    button.setToggleState(true, juce::dontSendNotification);
    const auto normal = snapshot(button);
    EXPECT_TRUE(near(normal.getPixelAt(40, 0), blue, 8));
    for (auto state : { juce::Button::buttonOver, juce::Button::buttonDown })
    {
        button.setState(state);
        const auto image = snapshot(button);
        for (int y : { 0, 20, 39 })
            EXPECT_EQ(image.getPixelAt(40, y), normal.getPixelAt(40, y)) << state << " y " << y;
    }
    button.setToggleState(false, juce::dontSendNotification);
    // The loop leaves the button pressed, so the state is reset before the plain off colour is
    // compared exactly.
    button.setState(juce::Button::buttonNormal);
    EXPECT_EQ(middle().getARGB(), plainOff) << "no off pair";
}

TEST_F(GradientButton, AZeroOrMissingColourFallsBack)
{
    const struct
    {
        const char* what;
        juce::var topValue;
        // A void var means that the key is not set at all.
        juce::var bottomValue;
    } cases[] = {
        { "top zero", juce::var(0), juce::var(static_cast<int>(blue)) },
        { "bottom zero", juce::var(static_cast<int>(red)), juce::var(0) },
        { "bottom missing", juce::var(static_cast<int>(red)), juce::var() },
    };
    for (const auto& c : cases)
    {
        // Not clear(): the button's own colours live among its properties.
        button.getProperties().remove(juce::Identifier(StyleKeys::gradientBottomOffKey));
        // The top key is overwritten in every case, but the bottom key is not. Without the removal
        // above, "bottom missing" would still find the 0 stored by "bottom zero" and never test an
        // absent key.
        setKey(StyleKeys::gradientTopOffKey, c.topValue);
        if (!c.bottomValue.isVoid())
            setKey(StyleKeys::gradientBottomOffKey, c.bottomValue);
        EXPECT_EQ(middle().getARGB(), plainOff) << c.what;
        EXPECT_EQ(top().getARGB(), plainOff) << c.what;
    }
}

TEST_F(GradientButton, GradientColoursStoredAsWideIntegersToo)
{
    // As an int64 the same colour is the positive 4294901760, not -65536; both have to give the
    // same red.
    setKey(StyleKeys::gradientTopOffKey, static_cast<juce::int64>(red));
    setKey(StyleKeys::gradientBottomOffKey, static_cast<juce::int64>(blue));
    EXPECT_TRUE(near(top(), red, 8)) << hex(top());
}

// Paints only the text.
struct TextOnly : juce::TextButton
{
    using juce::TextButton::TextButton;
    // Skips the background, so the snapshot is transparent except for the glyphs and their alpha
    // can be read directly.
    void paintButton(juce::Graphics& g, bool over, bool down) override
    {
        getLookAndFeel().drawButtonText(g, *this, over, down);
    }
};

TEST_F(GradientButton, DisabledTextTakesAlpha80WhateverItHad)
{
    const struct
    {
        juce::uint32 colour;
        bool enabled;
        bool down;
        juce::uint32 expected;
    } cases[] = {
        { 0xffffffff, true, false, 0xffffffff },  { 0xffffffff, true, true, 0xffffffff }, // not darkened here
        { 0xffffffff, false, false, 0x80ffffff }, { 0x20ffffff, false, false, 0x80ffffff },
        { 0x00ffffff, false, false, 0x80ffffff },
    };
    for (const auto& c : cases)
    {
        TextOnly text("MMMM");
        text.setLookAndFeel(&lookAndFeel);
        text.setBounds(0, 0, 120, 40);
        text.setColour(juce::TextButton::textColourOffId, juce::Colour(c.colour));
        text.setEnabled(c.enabled);
        text.setState(c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto image = snapshot(text);
        // Glyph edges are antialiased, so the pixel of highest alpha stands for the text colour.
        // If no text is drawn this stays at alpha 0 and the comparison fails.
        juce::Colour best(0u);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt(x, y);
        EXPECT_TRUE(near(best, c.expected, 2)) << hex(juce::Colour(c.colour)) << ": " << hex(best);
        text.setLookAndFeel(nullptr);
    }
}

TEST_F(GradientButton, ZeroSizeRaisesNoAssertion)
{
    setKey(StyleKeys::gradientTopOffKey, static_cast<int>(red));
    setKey(StyleKeys::gradientBottomOffKey, static_cast<int>(blue));
    drawing::AssertionWatch watch;
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    for (auto size : { juce::Point<int>(0, 0), juce::Point<int>(10, 0), juce::Point<int>(0, 10) })
    {
        button.setSize(size.x, size.y);
        // Called directly rather than through a snapshot, so the drawing code runs even when the
        // button has no area. The image behind g is a real 10 x 10.
        lookAndFeel.drawButtonBackground(g, button, juce::Colours::white, false, false);
        lookAndFeel.drawButtonText(g, button, false, false);
    }
    EXPECT_FALSE(watch.assertionRaised());
}

} // namespace
