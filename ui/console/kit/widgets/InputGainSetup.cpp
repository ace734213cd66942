/*
 * Shows a gain between a decrease and an increase button, under a caption. The buttons do not
 * touch the gain here: a click just calls decreaseRequested or increaseRequested, and the readout
 * follows when gain or offsetReadout reports a change. UpdateReadout builds the text, resized sets
 * its area, and paint draws the one in the other.
 */
#include "ui/console/kit/widgets/InputGainSetup.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/buttons/PlusMinusButton.h"

namespace {
// What an offset readout adds to the gain.
constexpr int readoutOffset = 22;
} // namespace

InputGainSetup::InputGainSetup()
    : decreaseButton(std::make_unique<PlusMinusButton>(1)), increaseButton(std::make_unique<PlusMinusButton>(0))
{
    setOpaque(false);
    levelLabel.setFont(getAppFont(0, 1.0f).withPointHeight(18.5f));
    levelLabel.setOpaque(false);
    levelLabel.setEditable(false, false, false);
    levelLabel.setJustificationType(juce::Justification::centred);
    levelLabel.setColour(juce::Label::textColourId, GetUIColour(64));
    levelLabel.setText(TRANS("Level"), juce::dontSendNotification);
    addAndMakeVisible(levelLabel);

    decreaseButton->onClick = [this] { decreaseRequested(); };
    decreaseButton->setDescription(TRANS("Decrease gain"));
    increaseButton->onClick = [this] { increaseRequested(); };
    increaseButton->setDescription(TRANS("Increase gain"));
    addAndMakeVisible(*decreaseButton);
    addAndMakeVisible(*increaseButton);

    gainConnection = gain.changed.connect([this](int value) { UpdateReadout(value); });
    // Switching the offset leaves gain alone, so the current gain is passed again to rebuild the
    // text.
    offsetConnection = offsetReadout.changed.connect([this](bool) { UpdateReadout(gain.get()); });
}

InputGainSetup::~InputGainSetup() = default;

void InputGainSetup::UpdateReadout(int value)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // In 64 bits: an offset past INT_MAX must not overflow.
    const auto shown = static_cast<long long>(value) + (offsetReadout.get() ? readoutOffset : 0);
    const auto font = getAppFont(0, 1.0f);
    // append adds to what is there, so the text is emptied first. A gain of 30 reads 30, or 52
    // with the offset on, followed by the unit at half the height.
    readout = {};
    readout.append(juce::String(shown), font.withPointHeight(readoutFontHeight));
    readout.append(TRANS("dB"), font.withPointHeight(readoutFontHeight * 0.5f));
    readout.setJustification(juce::Justification::centred);
    readout.setColour(GetUIColour(64));
    repaint();
    // A widget that is not on screen is updated silently.
    if (isShowing())
        widgetAnnouncer().announce((juce::String(value) + TRANS("dB")).toStdString(),
                                   AccessibilityAnnouncer::Priority::medium);
}

void InputGainSetup::paint(juce::Graphics& g)
{
    readout.draw(g, readoutArea);
}

void InputGainSetup::resized()
{
    const float w = float(getWidth()), h = float(getHeight());
    // At 200 by 100, margins of 36 leave 128, the caption takes the top 28, each button is 14.464
    // wide before rounding, and the readout gets 99.072 by 72 between them. The jmax calls keep
    // sizes from going below zero.
    const float m = 0.18f * w;
    const float iw = juce::jmax(w - 2.0f * m, 0.0f);
    const float lh = juce::jmin(h, 0.28f * h);
    levelLabel.setBounds(juce::Rectangle<float>(0.0f, 0.0f, w, lh).toNearestInt());
    const float rh = juce::jmax(h - lh, 0.0f);
    const float bw = juce::jmin(iw, 0.113f * iw);
    decreaseButton->setBounds(juce::Rectangle<float>(m, lh, bw, rh).toNearestInt());
    const float bw2 = juce::jmin(iw - bw, 0.113f * iw);
    increaseButton->setBounds(juce::Rectangle<float>(m + iw - bw2, lh, bw2, rh).toNearestInt());
    readoutArea = { m + bw, lh, iw - bw - bw2, rh };
}
