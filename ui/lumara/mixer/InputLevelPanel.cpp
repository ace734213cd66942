/*
 * Steps a gain value by one with a minus and a plus button and paints it between its heading and
 * unit. A click only sets gain; the signals of gain and range then lead to UpdateButtons, which
 * enables the buttons by the limits and repaints. The limits apply to the stored gain, while the
 * number shown has displayOffset added.
 */
#include "ui/lumara/mixer/InputLevelPanel.h"

#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/mixer/LumaraAudioSourceButton.h"
#include "ui/lumara/mixer/MixerArtwork.h"

#include <algorithm>

namespace {

void styleStepper(ColouredDrawableButton& button, const char* svg)
{
    auto image = recolouredIcon(svg, juce::Colours::black, juce::Colours::white);
    button.setImages(image.get());
    button.setOpaque(false);
    button.setColours(juce::Colour(0xff404245), juce::Colour(0xff404245), juce::Colour(0x00000000),
                      juce::Colour(0x00000000));
    button.repeatWhileHeld.set(true);
}

} // namespace

InputLevelPanel::InputLevelPanel(Property_Base<bool>& hold, Clock& clock)
    : keepOpen(hold),
      minusButton(ColouredDrawableButton::insetRoundedRectangle, clock),
      plusButton(ColouredDrawableButton::insetRoundedRectangle, clock)
{
    styleStepper(minusButton, mixer_artwork::minus);
    styleStepper(plusButton, mixer_artwork::plus);
    minusButton.addListener(this);
    plusButton.addListener(this);
    addAndMakeVisible(minusButton);
    addAndMakeVisible(plusButton);
    own.push_back(gain.changed.connect([this](int) { UpdateButtons(); }));
    own.push_back(range.changed.connect([this](std::pair<int, int>) { UpdateButtons(); }));
    // The offset changes only the number shown, not the limits, so a repaint is enough.
    own.push_back(displayOffset.changed.connect([this](int) { repaint(); }));
    // The signals report later changes only, so the first button states are set here.
    UpdateButtons();
}

InputLevelPanel::~InputLevelPanel()
{
    // The connections call into this panel, so they are cut before anything else is taken down.
    own.clear();
    minusButton.removeListener(this);
    plusButton.removeListener(this);
}

void InputLevelPanel::UpdateButtons()
{
    const auto [low, high] = range.get();
    // Back to what it was, not to false: a menu or dialog may hold it.
    const bool held = keepOpen.get();
    // keepOpen reads true for as long as the buttons' enabled states change, so whoever looks at
    // it during setEnabled finds the panel held.
    keepOpen.set(true);
    // At the lower limit only plus works, at the upper only minus: with 0 to 60 and a gain of 0,
    // minus is disabled.
    minusButton.setEnabled(low < gain.get());
    plusButton.setEnabled(gain.get() < high);
    keepOpen.set(held);
    repaint();
}

void InputLevelPanel::buttonClicked(juce::Button* button)
{
    if (button != &minusButton && button != &plusButton)
        return;
    const auto [low, high] = range.get();
    int candidate = gain.get() + (button == &plusButton ? 1 : -1);
    // Not std::clamp: an owner may set a range whose ends are crossed.
    if (candidate < low)
        candidate = low;
    // Tested last, so the upper end wins when the ends are crossed: with low 5 and high 3, minus
    // at a gain of 6 gives 5, then 3.
    if (candidate > high)
        candidate = high;
    // A gain beyond the limits is brought back by the next click: with 0 to 10, minus at 12 gives
    // 11, then 10. UpdateButtons follows from the signal.
    gain.set(candidate);
}

// The box sits below a 20-pixel heading and a 10-pixel gap, so its top is at 30 when there is
// room; at a height of 25 it is at 25. The box keeps its full size in a smaller panel.
juce::Rectangle<int> InputLevelPanel::valueBox() const
{
    auto area = getLocalBounds();
    area.removeFromTop(std::min(area.getHeight(), 20));
    area.removeFromTop(std::min(area.getHeight(), 10));
    const auto band = area.removeFromTop(std::min(area.getHeight(), boxHeight));
    return { (getWidth() - boxWidth) / 2, band.getY(), boxWidth, boxHeight };
}

void InputLevelPanel::paint(juce::Graphics& g)
{
    auto area = getLocalBounds();
    g.setColour(juce::Colours::white);
    g.setFont(GetLumaraFont(17.0f));
    g.drawText(juce::String("Gain").toUpperCase(), area.removeFromTop(std::min(area.getHeight(), 20)),
               juce::Justification::centred, true);
    // Takes off the same gap and band as valueBox does, so that "dB" lands below the box; a change
    // to one must be made in the other.
    area.removeFromTop(std::min(area.getHeight(), 10));
    area.removeFromTop(std::min(area.getHeight(), boxHeight));
    const auto box = valueBox();
    g.setColour(juce::Colour(0xff000000));
    g.fillRoundedRectangle(box.toFloat(), 3.0f);

    // Disabling dims the number and the unit, which is drawn in the same colour; the heading above
    // is already painted in full white.
    const auto text = isEnabled() ? juce::Colours::white : juce::Colours::white.withAlpha(juce::uint8(0x80));
    g.setColour(text);
    g.setFont(GetLumaraFont(24.0f));
    g.drawText(juce::String(gain.get() + displayOffset.get()), box, juce::Justification::centred, false);
    area.removeFromTop(std::min(area.getHeight(), 5));
    g.setFont(GetLumaraFont(16.0f));
    g.drawText("dB", area, juce::Justification::centred, false);
}

void InputLevelPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = (h - buttonSize) / 2 + 8;
    // Normally a column is as wide as a button, which puts minus at 0 and plus at w - buttonSize.
    // In a panel narrower than a button the column is the whole width and the buttons are centred
    // on it.
    const int column = std::min(w, buttonSize);
    minusButton.setBounds((column - buttonSize) / 2, top, buttonSize, buttonSize);
    plusButton.setBounds(w - column + (column - buttonSize) / 2, top, buttonSize, buttonSize);
}

void InputLevelPanel::enablementChanged()
{
    // paint picks the text colour by the enabled state, so a change of it needs a new drawing.
    repaint();
}
