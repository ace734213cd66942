/*
 * Paints the two buttons: paintFace fills the rounded face and leaves the glyph's colour set in
 * the Graphics, so each paintButton calls it before drawing its lines.
 */
#include "ui/common/TitleBarButtons.h"

#include "ui/common/UIColours.h"

namespace {

constexpr float glyphThickness = 1.5f;

// Paints the face and sets the glyph's colour.
void paintFace(juce::Graphics& g, const juce::Button& button, bool down)
{
    const bool dimmed = down || !button.isEnabled();
    // withAlpha replaces the colour's own alpha: 0xb2 is 178 of 255, about 70 percent.
    const auto dim = [dimmed](juce::Colour c) { return dimmed ? c.withAlpha(juce::uint8 { 0xb2 }) : c; };
    g.setColour(dim(GetUIColour(125)));
    g.fillRoundedRectangle(button.getLocalBounds().toFloat(), 10.0f);
    g.setColour(dim(GetUIColour(126)));
}

} // namespace

CloseButton::CloseButton(const juce::String& name) : juce::Button(name) {}

void CloseButton::paintButton(juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    paintFace(g, *this, shouldDrawButtonAsDown);
    const auto w = static_cast<float>(getWidth());
    const auto cx = w / 2.0f;
    const auto cy = static_cast<float>(getHeight()) / 2.0f;
    // The cross grows with the width: 3.7 either way from the centre at 26 wide, 7.4 at 52. The
    // height only moves its centre.
    const auto s = (w / 26.0f) * 3.7f;
    g.drawLine(cx - s, cy - s, cx + s, cy + s, glyphThickness);
    g.drawLine(cx - s, cy + s, cx + s, cy - s, glyphThickness);
}

MinimiseButton::MinimiseButton(const juce::String& name) : juce::Button(name) {}

void MinimiseButton::paintButton(juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    paintFace(g, *this, shouldDrawButtonAsDown);
    const auto cx = static_cast<float>(getWidth()) / 2.0f;
    const auto cy = static_cast<float>(getHeight()) / 2.0f;
    constexpr float half = 3.7f; // the same at every size
    g.drawLine(cx - half, cy + half, cx + half, cy + half, glyphThickness);
}
