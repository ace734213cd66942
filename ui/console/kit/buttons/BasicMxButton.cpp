/*
 * The three text constructors meet in the one that takes an attributed string, which also sets the
 * accessible description. Both button types share paintFace() and then draw their own content over
 * it.
 */
#include "ui/console/kit/buttons/BasicMxButton.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

namespace {

// A null text becomes an empty string. The font's first height of 1 is a placeholder that
// withPointHeight() replaces.
juce::AttributedString oneRun(const char* t, bool bold, juce::Colour colour, float pointHeight)
{
    juce::AttributedString s;
    s.append(juce::String::fromUTF8(t != nullptr ? t : ""), getAppFont(bold ? 1 : 0, 1.0f).withPointHeight(pointHeight),
             colour);
    return s;
}

} // namespace

BasicMxButton::BasicMxButton(const juce::AttributedString& t, juce::Colour first, juce::Colour second)
    : juce::Button({}), firstColour(first), secondColour(second), text(t)
{
    setOpaque(false);
    setDescription(text.getText());
}

BasicMxButton::BasicMxButton(const char* t, bool bold, juce::Colour textColour, juce::Colour first, juce::Colour second,
                             float pointHeight)
    : BasicMxButton(oneRun(t, bold, textColour, pointHeight), first, second)
{
}

BasicMxButton::BasicMxButton(const char* t, juce::Colour first, juce::Colour second)
    : BasicMxButton(t, false, GetUIColour(64), first, second, 16.0f)
{
}

void BasicMxButton::SetText(const char* t, juce::Colour c)
{
    // The whole string is replaced, so earlier colours and fonts are lost, and the description has
    // to be set again.
    text = oneRun(t, false, c, 16.0f);
    setDescription(text.getText());
    repaint();
}

void BasicMxButton::SetTextColour(juce::Colour c)
{
    text.setColour(c);
    repaint();
}

void BasicMxButton::paintFace(juce::Graphics& g)
{
    g.setGradientFill(juce::ColourGradient(firstColour, 0.0f, 0.0f, secondColour, 0.0f, float(getHeight()), false));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerSize);
}

void BasicMxButton::paintButton(juce::Graphics& g, bool, bool down)
{
    paintFace(g);
    // Set at each paint because SetText() or an owner may have put in a new string without it.
    text.setJustification(juce::Justification::centred);
    text.draw(g, getLocalBounds().toFloat());
    if (down)
    {
        // Drawn last, so this roughly 30% black (0x4C of 255) darkens the text as well as the
        // face.
        g.setColour(juce::Colours::black.withAlpha(juce::uint8(0x4C)));
        g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerSize);
    }
}

DrawableMxButton::DrawableMxButton(std::unique_ptr<juce::Drawable> i, juce::Colour first, juce::Colour second)
    : BasicMxButton(juce::AttributedString(), first, second), icon(std::move(i))
{
}

void DrawableMxButton::paintButton(juce::Graphics& g, bool, bool down)
{
    paintFace(g);
    if (icon == nullptr)
        return;
    const float w = float(getWidth()), h = float(getHeight());
    // At 60 by 40 with a proportion of 0.5 the square is 20 wide, placed at (20, 10).
    const float s = juce::jmin(w, h) * iconProportion;
    // Held, or not to be used (the button or a parent disabled): faded.
    icon->drawWithin(g, { (w - s) / 2.0f, (h - s) / 2.0f, s, s }, juce::RectanglePlacement::centred,
                     down || !isEnabled() ? 0.4f : 1.0f);
}
