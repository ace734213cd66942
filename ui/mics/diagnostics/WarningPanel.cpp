/*
 * Draws the warning's icon, title and text and offers two ways on: Go Back sets the mode to
 * Prompt, while Exit Diagnostics raises exitRequested and leaves the mode alone.
 */
#include "ui/mics/diagnostics/WarningPanel.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/mics/diagnostics/DiagnosticsPictures.h"

WirelessDiagnosticsComponent::WarningPanel::WarningPanel(Property_Base<std::recursive_mutex, ModeType>& mode,
                                                         sigslot::signal_st<>& exitRequested)
    : warningIcon(createDrawableFromSvg(diagnostics_pictures::warning()))
{
    styleDiagnosticsButton(goBack);
    styleDiagnosticsButton(exitDiagnostics);
    goBack.onClick = [&mode] { mode.set(Prompt); };
    exitDiagnostics.onClick = [&exitRequested] { exitRequested(); };
    addAndMakeVisible(goBack);
    addAndMakeVisible(exitDiagnostics);
}

WirelessDiagnosticsComponent::WarningPanel::~WarningPanel() = default;

void WirelessDiagnosticsComponent::WarningPanel::paint(juce::Graphics& g)
{
    // The text starts at 39 + 57 + 31 = 127, and keeps that place when the icon could not be made.
    constexpr int iconX = 39, iconY = 34, iconW = 57, iconH = 50, textX = iconX + iconW + 31;
    if (warningIcon)
        warningIcon->drawWithin(g, juce::Rectangle<float>(iconX, iconY, iconW, iconH),
                                juce::RectanglePlacement::centred, 1.0f);
    // 166 is the 127 left of the text plus a right margin of 39, equal to the icon's left one; a
    // change to the icon's constants must be carried over here by hand.
    const int textWidth = getWidth() - 166;
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 14.0f));
    g.drawText(titleText, textX, 21, textWidth, 20, juce::Justification::centredLeft, true);
    g.setFont(getAppFont(0, 12.0f));
    g.drawMultiLineText(bodyText, textX, 64, textWidth, juce::Justification::left, 3.0f);
}

void WirelessDiagnosticsComponent::WarningPanel::resized()
{
    goBack.setBounds(diagnosticsButtonRow(getLocalBounds(), 0));
    exitDiagnostics.setBounds(diagnosticsButtonRow(getLocalBounds(), 1));
}
