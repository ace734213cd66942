/*
 * Draws a two-state control in one of two styles and flips its state on a mouse press. The press
 * changes the state property, whose signal runs OnStateChanged to pick the arrow and repaint;
 * changes made by an owner take the same path. The layout is computed afresh from size, indent and
 * state at each paint, so nothing needs a resized() step.
 */
#include "ui/lumara/kit/TextToggle.h"

#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>

namespace {

constexpr const char* toggleArrowDown = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="7"
    viewBox="0 0 9 7"><path d="M0 0 L8.44 0 L4.22 6.28 Z" fill="#000000"/></svg>)svg";
constexpr const char* toggleArrowRight = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="9"
    viewBox="0 0 7 9"><path d="M0 0 L6.28 4.22 L0 8.44 Z" fill="#000000"/></svg>)svg";

} // namespace

TextToggle::TextToggle(Style s) : style(s)
{
    textConnection = text.changed.connect([this](const juce::String&) { repaint(); });
    stateConnection = state.changed.connect([this](bool on) { OnStateChanged(on); });
    lookConnections[0] = justification.changed.connect([this](juce::Justification) { repaint(); });
    lookConnections[1] = textIndent.changed.connect([this](int) { repaint(); });
    lookConnections[2] = backgroundColour.changed.connect([this](juce::Colour) { repaint(); });
    // Called once by hand, as the connection reports later changes only; without it a disclosure
    // header would have no arrow until its first flip.
    OnStateChanged(state.get());
    setColour(juce::Label::textColourId, juce::Colours::white);
}

TextToggle::~TextToggle() = default;

void TextToggle::OnStateChanged(bool on)
{
    if (style == Style::Disclosure)
    {
        arrow = createDrawableFromSvg(on ? toggleArrowDown : toggleArrowRight);
        // The arrows are drawn in black and recoloured here. A drawable that could not be made
        // stays null, and paint then leaves the arrow out.
        if (arrow != nullptr)
            arrow->replaceColour(juce::Colours::black, juce::Colours::white);
    }
    repaint();
}

void TextToggle::mouseDown(const juce::MouseEvent&)
{
    if (isEnabled())
        state.set(!state.get());
}

void TextToggle::enablementChanged()
{
    setAlpha(isEnabled() ? 1.0f : 0.5f);
}

juce::Rectangle<int> TextToggle::getCaptionArea() const
{
    const int w = getWidth();
    // The indent is capped so that the caption never starts past its right margin. At a width of
    // 200, an indent of 20 gives left 31 and a caption 158 wide; at 100, an indent of 500 gives
    // left 89 and width 0.
    const int left = 11 + std::min(std::max(0, w - 22), std::max(0, textIndent.get()));
    return { left, 0, std::max(0, w - 11 - left), getHeight() };
}

juce::Rectangle<int> TextToggle::getArrowBox() const
{
    const auto caption = getCaptionArea();
    const int cell = std::min(caption.getWidth(), 10);
    // The arrow sits in the last 10 pixels of the caption area, over the caption rather than
    // beside it. At a width of 200 the cell starts at 179, and the closed arrow, 8 wide, at 180.
    // In a cell narrower than the arrow the offset turns negative, so the arrow stays centred and
    // sticks out on both sides.
    const int cellX = caption.getRight() - cell;
    const int boxW = state.get() ? 10 : 8;
    const int boxH = state.get() ? 8 : 10;
    return { cellX + (cell - boxW) / 2, (getHeight() - boxH) / 2, boxW, boxH };
}

void TextToggle::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    const auto textColour = findColour(juce::Label::textColourId);
    g.setFont(GetLumaraFont(16.0f));
    if (style == Style::Disclosure)
    {
        g.setColour(backgroundColour.get());
        g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 3.0f);
        const auto caption = getCaptionArea();
        if (!caption.isEmpty())
        {
            g.setColour(textColour);
            g.drawText(text.get(), caption, justification.get(), true);
        }
        if (arrow != nullptr)
            arrow->drawWithin(g, getArrowBox().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    g.setColour(textColour);
    g.drawText(text.get(), getLocalBounds(), juce::Justification::centredLeft, true);
    // Flush right where the 37 pixel track fits. A narrower control centres it instead: a width of
    // 27 gives -5, cutting 5 pixels off each end.
    const int trackX = w < 37 ? (w - 37) / 2 : w - 37;
    const int trackY = (h - 18) / 2;
    g.setColour(juce::Colour(state.get() ? 0xff1fef81 : 0xff6c6c6c));
    g.fillRoundedRectangle(static_cast<float>(trackX), static_cast<float>(trackY), 37.0f, 18.0f, 2.0f);
    g.setColour(juce::Colours::white);
    // The knob is 16 wide with a margin of 1 inside the track, so when on it starts at 37 - 16 - 1
    // = 20.
    g.fillRoundedRectangle(static_cast<float>(trackX + (state.get() ? 20 : 1)), static_cast<float>(trackY + 1), 16.0f,
                           16.0f, 2.0f);
}
