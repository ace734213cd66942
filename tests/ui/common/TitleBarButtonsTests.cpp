/*
 * Renders the close and minimise buttons to images and judges them by single pixels, each chosen
 * to lie wholly on the face or wholly on the glyph. One test covers the button states, one
 * compares sizes, and one calls the painting directly on buttons that have no size. Expected
 * colours are met within a small tolerance where blending rounds.
 */
#include "ui/common/TitleBarButtons.h"

#include "tests/ui/common/Drawing.h"

#include <gtest/gtest.h>

namespace {

using drawing::hex;
using drawing::near;
using drawing::snapshot;

// Face pixel (13, 3): inside the rounded face, off the glyph.
// Glyph pixels: the close cross's diagonal at (11, 11), the minimise bar at
// (12, 16) (y 15.95 to 17.45).
TEST(TitleBarButtons, FaceAndGlyphAreDimmedWhenPressedOrDisabledNotWhenHovered)
{
    const struct
    {
        const char* what;
        juce::Button::ButtonState state;
        // Kept apart from the state because juce::Button has no disabled state: a disabled button
        // is a normal one with this flag off.
        bool enabled;
        bool dimmed;
    } cases[] = {
        { "normal", juce::Button::buttonNormal, true, false },
        { "hovered", juce::Button::buttonOver, true, false },
        { "pressed", juce::Button::buttonDown, true, true },
        { "disabled", juce::Button::buttonNormal, false, true },
    };
    for (const auto& c : cases)
    {
        CloseButton close("Quit");
        MinimiseButton minimise("Minimise");
        for (auto [button, glyph] : { std::pair<juce::Button*, juce::Point<int>> { &close, { 11, 11 } },
                                      std::pair<juce::Button*, juce::Point<int>> { &minimise, { 12, 16 } } })
        {
            button->setBounds(0, 0, 26, 26);
            button->setEnabled(c.enabled);
            // Set after the enablement, because juce::Button works out its state again when that
            // changes.
            button->setState(c.state);
            const auto image = snapshot(*button);
            const auto face = image.getPixelAt(13, 3);
            // Alpha 0xb2 is 178 of 255, about 70 %, and the grey itself stays 0x1d.
            EXPECT_TRUE(near(face, c.dimmed ? 0xb21d1d1d : 0xff1d1d1d, 2)) << c.what << " face " << hex(face);

            // Over black, a glyph at alpha 0xb2 over the face at 0xb2.
            juce::Image onBlack(juce::Image::ARGB, 26, 26, false);
            // The image is created uncleared, so its pixels are undefined until this fill.
            onBlack.clear(onBlack.getBounds(), juce::Colours::black);
            {
                juce::Graphics g(onBlack);
                g.drawImageAt(image, 0, 0);
            }
            const auto pixel = onBlack.getPixelAt(glyph.x, glyph.y);
            // Dimmed, the face gives 29 x 0.7, about 20; white at 70 % over that gives 178 + 6 =
            // 184, which is 0xb8.
            EXPECT_TRUE(near(pixel, c.dimmed ? 0xffb8b8b8 : 0xffffffff, 3)) << c.what << " glyph " << hex(pixel);
        }
    }
}

TEST(TitleBarButtons, CloseGlyphScalesWithWidthMinimiseDoesNot)
{
    CloseButton close("Quit");
    close.setBounds(0, 0, 52, 52);
    // s = 7.4: the diagonal runs from (18.6, 18.6); (19, 19) is on it,
    // (17, 17) beyond its end.
    auto image = snapshot(close);
    EXPECT_EQ(image.getPixelAt(19, 19).getARGB(), 0xffffffffu);
    EXPECT_TRUE(near(image.getPixelAt(16, 16), 0xff1d1d1d, 2)) << hex(image.getPixelAt(16, 16));

    MinimiseButton minimise("Minimise");
    minimise.setBounds(0, 0, 52, 52);
    image = snapshot(minimise);
    // Bar from x 22.3 to 29.7 at y 29.7, whatever the size.
    EXPECT_EQ(image.getPixelAt(26, 29).getARGB(), 0xffffffffu);
    // A bar that doubled with the width would run from 18.6 to 33.4 and cover both of these
    // pixels.
    EXPECT_TRUE(near(image.getPixelAt(20, 29), 0xff1d1d1d, 2));
    EXPECT_TRUE(near(image.getPixelAt(31, 29), 0xff1d1d1d, 2));
}

TEST(TitleBarButtons, ZeroSizeRaisesNoAssertion)
{
    // Must exist before the painting it watches. The buttons never get bounds, and paintButton is
    // called directly because JUCE would not paint an empty component.
    drawing::AssertionWatch watch;
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(image);
    CloseButton close({});
    MinimiseButton minimise({});
    close.paintButton(g, false, true);
    minimise.paintButton(g, true, false);
    EXPECT_FALSE(watch.assertionRaised());
}

} // namespace
