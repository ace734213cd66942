#include "ui/lumara/kit/LMRProgressOverlay.h"

#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"

LMRProgressOverlay::LMRProgressOverlay()
{
    setVisible(false);
    setInterceptsMouseClicks(true, true);
    shownConnection = shown.changed.connect([this](bool b) { setVisible(b); });
    titleConnection = title.changed.connect([this](const juce::String&) { repaint(); });
}

LMRProgressOverlay::~LMRProgressOverlay() = default;

void LMRProgressOverlay::paint(juce::Graphics& g)
{
    // The title is the console's text: one plain line, cut with an ellipsis.
    g.fillAll(juce::Colour(dimColour));
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 18.0f));
    g.drawText(shownDeviceText(title.get()), getLocalBounds().withSizeKeepingCentre(std::min(getWidth(), 600), 30),
               juce::Justification::centred, true);
}
