#include "ui/lumara/kit/LMRProgressOverlay.h"

#include "ui/common/ShownDeviceText.h"
#include "ui/common/StyleKeys.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>
#include <cmath>

LMRProgressOverlay::LMRProgressOverlay()
{
    setVisible(false);
    setInterceptsMouseClicks(true, true);
    bar.setPercentageDisplay(false);
    bar.setColour(juce::ProgressBar::foregroundColourId, juce::Colour(0xffec78ff));
    addChildComponent(bar);
    closeButton.getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), 14.0);
    closeButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff4a4a4a));
    closeButton.onClick = [this] { shown.set(false); };
    addChildComponent(closeButton);

    connections[0] = shown.changed.connect([this](bool) { applyVisibility(); });
    const auto again = [this](bool) {
        shown.notify();
        repaint();
    };
    connections[1] = closable.changed.connect(again);
    connections[2] = hideBar.changed.connect(again);
    connections[3] = title.changed.connect([this](const juce::String&) { repaint(); });
    const auto toBar = [this](float p) {
        // Not a number is of no known value; the bar shows 0 to 1.
        barValue = std::isnan(p) ? -1.0 : std::clamp(static_cast<double>(p), -1.0, 1.0);
    };
    connections[4] = progress.changed.connect(toBar);
    toBar(progress.get());
    applyVisibility();
}

LMRProgressOverlay::~LMRProgressOverlay() = default;

void LMRProgressOverlay::applyVisibility()
{
    // A visible bar runs its 30 ms timer even under a hidden parent.
    bar.setVisible(shown.get() && !closable.get() && !hideBar.get());
    closeButton.setVisible(closable.get());
    setVisible(shown.get());
}

void LMRProgressOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(dimColour));
    g.setColour(juce::Colours::white);
    g.setFont(GetLumaraFont(16.0f));
    const auto text = shownDeviceText(title.get());
    if (bar.isVisible())
        g.drawText(text, bar.getBounds().translated(0, -21), juce::Justification::centred, true);
    else
        g.drawFittedText(text, { 80, 80, std::max(0, getWidth() - 160), std::max(0, getHeight() - 160) },
                         juce::Justification::centred, 4, 1.0f);
}

void LMRProgressOverlay::resized()
{
    const int w = std::max(0, getWidth() - 40);
    const int h = std::max(0, getHeight() - 40);
    bar.setBounds(20, 20 + (h - 5) / 2, w, 5);
    const int r = h - std::min(h, 20);
    const int m = std::min(r, 34);
    closeButton.setBounds(20 + (w - 172) / 2, 20 + r - m - (34 - m) / 2, 172, 34);
}
