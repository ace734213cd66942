/*
 * Draws a half-transparent veil with a centred panel and turns a click on its button into a mode
 * request. The owner drives visibility by firing `shown`, which this object itself listens to, so
 * other listeners of that signal stay in step. The click sets the device's transferMode property;
 * nothing here hides the veil in reply, so that takes another `shown` with false. Painting and
 * button layout both start from panelOrigin(), which keeps the drawn panel and the real button
 * together.
 */
#include "ui/console/pads/PadsModeOverlay.h"

#include "records/ConsoleTypes.h"
#include "session/PadAssigner.h"
#include "session/Session.h"
#include "session/SessionInfo.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"

#include <cstring>

namespace {

constexpr int panelWidth = 336, panelHeight = 236;

// Two opposite arrows, our own drawing at the 47 x 40 view box.
constexpr const char* transferIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 47 40">
<path fill="none" stroke="#FFFFFF" stroke-width="3" d="M4 12h36M32 4l8 8-8 8M43 28H7M15 20l-8 8 8 8"/></svg>)";

} // namespace

PadsModeOverlay::PadsModeOverlay(Session& s, Property_Base<BaseSessionInfo::UID>& device)
    : session(s),
      currentDevice(device),
      icon(createDrawableFromSvg(transferIcon))
{
    setOpaque(false);
    setInterceptsMouseClicks(true, true);
    for (const auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
        continueButton.setColour(id, juce::Colour(0xFFD6D6D6));
    for (const auto id : { juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        continueButton.setColour(id, juce::Colours::black);
    // The record is looked up at click time, since the current device may have changed or gone;
    // without one the click does nothing.
    continueButton.onClick = [this] {
        if (auto* record = session.FindDevice(currentDevice.get()))
            record->info.console.transferMode.set(TransferModeType(padTransferMode));
    };
    addAndMakeVisible(continueButton);
    shownLink = shown.connect([this](bool show) { setVisible(show); });
}

PadsModeOverlay::~PadsModeOverlay()
{
    shownLink.disconnect();
}

juce::Point<int> PadsModeOverlay::panelOrigin() const
{
    // An overlay of 600 x 400 puts the panel at (132, 82).
    return { (getWidth() - panelWidth) / 2, (getHeight() - panelHeight) / 2 };
}

void PadsModeOverlay::paint(juce::Graphics& g)
{
    const auto [px, py] = panelOrigin();
    g.fillAll(juce::Colours::black.withAlpha(juce::uint8(0x80)));
    g.setColour(juce::Colour(0xFF3A3A3A));
    g.fillRoundedRectangle(juce::Rectangle<int>(px, py, panelWidth, panelHeight).toFloat(), 12.0f);
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<int>(px + 145, py + 16, 46, 39).toFloat(),
                         juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colour(0xFF2B2B2B));
    g.fillRect(px, py + 71, panelWidth, 1);
    g.setColour(juce::Colour(0xFF505050));
    g.fillRect(px, py + 72, panelWidth, 1);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 18.0f));
    // py + 110 is the baseline of the first line, not the top of the text.
    g.drawMultiLineText(message, px + 13, py + 110, 310, juce::Justification::centred, 0.0f);
}

void PadsModeOverlay::resized()
{
    const auto [px, py] = panelOrigin();
    // 29 + 278 + 29 fills the panel's width of 336.
    continueButton.setBounds(px + 29, py + 186, 278, 34);
}
