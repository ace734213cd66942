/*
 * Draws the opening text above two stacked buttons, each of which does nothing but set the mode it
 * was given; the panel holds no state of its own.
 */
#include "ui/mics/diagnostics/PromptPanel.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"

WirelessDiagnosticsComponent::PromptPanel::PromptPanel(Property_Base<std::recursive_mutex, ModeType>& mode)
{
    styleDiagnosticsButton(ready, 0xff5394f6);
    styleDiagnosticsButton(notReady);
    // The handlers keep a reference to mode, not a copy, so it must outlive this panel.
    ready.onClick = [&mode] { mode.set(WaitForDevice); };
    notReady.onClick = [&mode] { mode.set(Warning); };
    addAndMakeVisible(ready);
    addAndMakeVisible(notReady);
}

void WirelessDiagnosticsComponent::PromptPanel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 12.0f));
    g.drawMultiLineText(introText, 21, 30, getWidth() - 42, juce::Justification::centred, 0.0f);
}

void WirelessDiagnosticsComponent::PromptPanel::resized()
{
    notReady.setBounds(diagnosticsButtonRow(getLocalBounds(), 0));
    ready.setBounds(diagnosticsButtonRow(getLocalBounds(), 1));
}
