/*
 * Shows a gain step as decibels and turns presses on its two halves into steps up or down. A press
 * lands on this control, which passes it to the minus or plus button; that button's click comes
 * back through buttonClicked and sets fineGain. The property's changed signal then runs
 * ShowFineGain, so a step by hand and a value set from outside take the same path to the display.
 */
#include "ui/mics/wireless/WirelessFineGainButton.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/UIColours.h"
#include "ui/mics/wireless/WirelessStepIcons.h"

#include <algorithm>
#include <cmath>

namespace {

// The labels let the mouse through, so that a press on the digits still reaches the control. They
// are hidden from accessibility because the control's own description speaks the value.
void styleFineGainLabel(juce::Label& label, float points, juce::Justification justification)
{
    label.setFont(getAppFont(0, 1.0f).withPointHeight(points));
    label.setColour(juce::Label::textColourId, GetUIColour(24));
    label.setJustificationType(justification);
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
}

} // namespace

WirelessFineGainButton::WirelessFineGainButton(Clock& clock)
    : unitLabel({}, "dB"),
      minusButton(std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle, clock)),
      plusButton(std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle, clock))
{
    minusSignLabel.setText("-", juce::dontSendNotification);
    styleFineGainLabel(valueLabel, 20.0f, juce::Justification::centred);
    styleFineGainLabel(minusSignLabel, 20.0f, juce::Justification::centredRight);
    styleFineGainLabel(unitLabel, 10.0f, juce::Justification::centred);
    addAndMakeVisible(valueLabel);
    addAndMakeVisible(minusSignLabel);
    addAndMakeVisible(unitLabel);

    const auto setUp = [this](ColouredDrawableButton& b, const char* description) {
        b.setOpaque(false); // transparent colours: only the symbol over the tile
        b.repeatWhileHeld.set(true);
        b.setInterceptsMouseClicks(false, false); // presses land on this control, which hands them on
        b.addListener(this);
        b.setDescription(TRANS(description));
        addAndMakeVisible(b);
    };
    setUp(*minusButton, "Fine Gain Minus");
    setUp(*plusButton, "Fine Gain Plus");

    shown = fineGain.changed.connect([this](WirelessDeviceTypes::OutputFineGain v) { ShowFineGain(v); });
    // The property already holds 10 and sends no signal for it, so the first display is made by
    // hand.
    ShowFineGain(WirelessDeviceTypes::OutputFineGain(10));
    lookAndFeelChanged();
}

WirelessFineGainButton::~WirelessFineGainButton()
{
    minusButton->removeListener(this);
    plusButton->removeListener(this);
}

// Step 0 gives "-30", step 7 gives "-9" and step 10 gives "0".
juce::String WirelessFineGainButton::stepText(int step)
{
    if (step < 0 || step > 10)
        return {};
    return juce::String(3 * step - 30);
}

void WirelessFineGainButton::ShowFineGain(WirelessDeviceTypes::OutputFineGain step)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int v = step;
    // The sign has its own label, so the digits alone are centred: step 7 shows "9" with the sign
    // beside it, step 10 shows "0" without one.
    const auto number = stepText(v).removeCharacters("-");
    valueLabel.setText(number, juce::dontSendNotification);
    minusSignLabel.setVisible(v != 10);
    minusButton->setEnabled(v > 0);
    plusButton->setEnabled(v < 10);

    auto description = TRANS("Output Gain Fine") + " ";
    if (v != 10)
        description << TRANS("Negative") << " ";
    description << number << " " << TRANS("decibels");
    setDescription(description);
    // Nothing is announced while the control is off screen, as during construction.
    if (isShowing())
        if (auto* handler = getAccessibilityHandler())
            handler->postAnnouncement(description, juce::AccessibilityHandler::AnnouncementPriority::medium);
    // The place of the sign depends on the width of the new digits.
    resized();
}

void WirelessFineGainButton::mouseDown(const juce::MouseEvent& e)
{
    // The exact middle counts as minus: at width 56, x 28 steps down and x 29 steps up.
    if (e.x > getWidth() / 2)
        plusButton->mouseDown(e);
    else
        minusButton->mouseDown(e);
}

void WirelessFineGainButton::mouseUp(const juce::MouseEvent& e)
{
    // The pointer may have crossed the middle during the hold, so both buttons get the release and
    // the pressed one cannot go on repeating.
    minusButton->mouseUp(e);
    plusButton->mouseUp(e);
}

void WirelessFineGainButton::buttonClicked(juce::Button* b)
{
    const int d = b == minusButton.get() ? -1 : b == plusButton.get() ? 1 : 0;
    // Clamping makes a further step at either end set the value already held.
    fineGain.set(WirelessDeviceTypes::OutputFineGain(std::clamp(static_cast<int>(fineGain.get()) + d, 0, 10)));
}

void WirelessFineGainButton::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float corner = h * 0.08f;
    g.setColour(GetUIColour(22));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, corner);
    g.setColour(GetUIColour(14));
    g.fillRoundedRectangle(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f), corner);
}

void WirelessFineGainButton::resized()
{
    const int w = getWidth();
    const int tw = static_cast<int>(std::ceil(valueLabel.getFont().getStringWidthFloat(valueLabel.getText())));
    valueLabel.setBounds(0, 12, w, 18);
    // The sign is right-aligned and its label reaches 5 pixels into the digits' space, which makes
    // up for the label's side border. At width 56 with digits 22 wide it ends at 22, while the
    // digits start at 17.
    minusSignLabel.setBounds(0, 12, std::max((w - tw) / 2 + 5, 0), 18);
    unitLabel.setBounds(0, 32, w, 12);

    auto inner = getLocalBounds().reduced(3);
    auto strip = inner.removeFromBottom(std::min(10, inner.getHeight()));
    minusButton->setBounds(strip.removeFromLeft(std::min(10, strip.getWidth())));
    plusButton->setBounds(strip.removeFromRight(std::min(10, strip.getWidth())));
}

void WirelessFineGainButton::lookAndFeelChanged()
{
    const auto c = GetUIColour(24);
    // The colour is fixed in the images, so a new look needs new icons.
    setStepIcon(*minusButton, false, c);
    setStepIcon(*plusButton, true, c);
}
