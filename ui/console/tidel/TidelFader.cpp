/*
 * Wraps a JUCE slider as a level fader and listens to the slider's mouse events, so held and
 * commandClicked come from presses on it.
 */
#include "ui/console/tidel/TidelFader.h"

#include "common/ThreadChecks.h"

TidelFader::TidelFader() : slider(juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    slider.setLookAndFeel(&look);
    slider.setRange(0.0, 1.0, 0.01);
    slider.setValue(0.0, juce::dontSendNotification);
    addAndMakeVisible(slider);
    slider.addMouseListener(this, true);
}

TidelFader::~TidelFader()
{
    slider.removeMouseListener(this);
    slider.setLookAndFeel(nullptr);
}

void TidelFader::resized()
{
    slider.setBounds(getLocalBounds());
}

void TidelFader::mouseDown(const juce::MouseEvent&)
{
    held = true;
}

void TidelFader::mouseUp(const juce::MouseEvent&)
{
    // Cleared before the signal, because the strip's OnChanged ignores console changes while held.
    held = false;
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isCommandDown())
        commandClicked();
}
