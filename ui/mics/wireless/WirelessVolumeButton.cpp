/*
 * Steps an integer between 0 and maximum through two small buttons that never see the mouse
 * themselves. The control takes a press, passes it to the button of the half that was hit, and
 * that button's click comes back to buttonClicked, which sets value. The change signal of value
 * then updates the digits, the description and which button is enabled, so a step and a value set
 * by the owner take the same path.
 */
#include "ui/mics/wireless/WirelessVolumeButton.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/UIColours.h"
#include "ui/mics/wireless/WirelessStepIcons.h"

#include <algorithm>

WirelessVolumeButton::WirelessVolumeButton(const juce::String& unitText, int maximumValue, Clock& clock)
    : maximum(maximumValue),
      unitLabel({}, unitText),
      minusButton(std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle, clock)),
      plusButton(std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle, clock))
{
    const auto style = [this](juce::Label& label, float height) {
        label.setFont(getAppFont(0, height));
        label.setColour(juce::Label::textColourId, GetUIColour(24));
        label.setJustificationType(juce::Justification::centred);
        label.setInterceptsMouseClicks(false, false);
        label.setAccessible(false);
        addAndMakeVisible(label);
    };
    style(valueLabel, 20.0f);
    style(unitLabel, 10.0f);

    const auto setUp = [this](ColouredDrawableButton& b, bool plus, const char* description) {
        setStepIcon(b, plus, GetUIColour(24));
        b.setOpaque(false); // transparent colours: only the symbol over the tile
        b.repeatWhileHeld.set(true);
        b.setInterceptsMouseClicks(false, false); // presses land on this control, which hands them on
        b.addListener(this);
        b.setDescription(TRANS(description));
        addAndMakeVisible(b);
    };
    setUp(*minusButton, false, "Minus");
    setUp(*plusButton, true, "Plus");

    // The link reports later changes only, so the starting value is shown by a direct call.
    shown = value.changed.connect([this](int v) { OnValueChanged(v); });
    OnValueChanged(value.get());
}

WirelessVolumeButton::~WirelessVolumeButton()
{
    minusButton->removeListener(this);
    plusButton->removeListener(this);
}

void WirelessVolumeButton::OnValueChanged(int v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    valueLabel.setText(juce::String(v), juce::dontSendNotification);
    // At either end the button that would leave the range is disabled: with maximum 10, a value of
    // 10 disables plus and 0 disables minus.
    minusButton->setEnabled(v > minimum);
    plusButton->setEnabled(v < maximum);
    setDescription("Volume " + juce::String(v));
}

void WirelessVolumeButton::buttonClicked(juce::Button* b)
{
    int v = value.get();
    if (b == minusButton.get())
        --v;
    else if (b == plusButton.get())
        ++v;
    // The clamp also pulls in a value set out of range from outside: with maximum 10 and value 15,
    // minus gives 14, which becomes 10. std::clamp needs its bounds in order, so maximum must not
    // be below 0.
    value.set(std::clamp(v, minimum, maximum));
}

void WirelessVolumeButton::mouseDown(const juce::MouseEvent& e)
{
    // The middle pixel counts as left: at width 60, x 30 lowers and x 31 raises.
    if (e.x <= getWidth() / 2)
        minusButton->mouseDown(e);
    else
        plusButton->mouseDown(e);
}

void WirelessVolumeButton::mouseUp(const juce::MouseEvent& e)
{
    // Both buttons get the release, because the pointer may have moved to the other half since the
    // press; otherwise the pressed button would stay down and go on repeating.
    minusButton->mouseUp(e);
    plusButton->mouseUp(e);
}

void WirelessVolumeButton::enablementChanged()
{
    // This local hides the member connection of the same name.
    const bool shown = isEnabled();
    for (juce::Component* c :
         { static_cast<juce::Component*>(&valueLabel), static_cast<juce::Component*>(&unitLabel),
           static_cast<juce::Component*>(minusButton.get()), static_cast<juce::Component*>(plusButton.get()) })
        c->setVisible(shown);
}

void WirelessVolumeButton::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float r = 0.08f * h;
    g.setColour(GetUIColour(22));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, r);
    g.setColour(GetUIColour(14));
    // Inset by one pixel, so the first fill remains as a thin border. The sizes stop at 0 for a
    // tile under 2 pixels.
    g.fillRoundedRectangle(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f), r);
}

void WirelessVolumeButton::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    valueLabel.setBounds(0, 12, w, 18);
    unitLabel.setBounds(0, 32, w, 12);
    // The buttons keep 3 pixels from the edges. In a 60 by 60 tile a and b are 54, both buttons
    // are 10 by 10 at y 47, minus starts at x 3 and plus at x 47, ending at 57.
    const int a = std::max(w - 6, 0);
    const int b = std::max(h - 6, 0);
    const int bw = std::min(a, 10);
    const int bh = std::min(b, 10);
    const int top = b - bh + 3;
    minusButton->setBounds(3, top, bw, bh);
    plusButton->setBounds(a - std::min(a - bw, 10) + 3, top, bw, bh);
}
