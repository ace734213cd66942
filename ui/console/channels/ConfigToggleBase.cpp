/*
 * Lays out and wires the switch rows. The switch is built on the row's `state` property, a click
 * inverts that property, and the colour signal recolours the switch. The functions in switch_rows
 * hold the shared geometry and font set-up, so that other rows can match without deriving from the
 * base.
 */
#include "ui/console/channels/ConfigToggleBase.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/labels/KitLabels.h"

#include <algorithm>

namespace switch_rows {

constexpr int switchWidth = 78;

// The row is a copy, so the caller's rectangle is untouched. A row 200 wide gives the switch 78
// and leaves 122; one 50 wide gives it all 50 and leaves an empty caption.
juce::Rectangle<int> switchArea(juce::Rectangle<int> row)
{
    return row.removeFromRight(std::min(row.getWidth(), switchWidth));
}

juce::Rectangle<int> restArea(juce::Rectangle<int> row)
{
    row.removeFromRight(std::min(row.getWidth(), switchWidth));
    return row;
}

void setUpSwitch(OnOffButton& toggle)
{
    toggle.fontHeight = 16.0f;
    toggle.label.setFont(getAppFont(0, 1.0f).withPointHeight(toggle.fontHeight));
    // Laid out again after the font height has been changed.
    toggle.resized();
}

} // namespace switch_rows

ConfigToggleBase::ConfigToggleBase(sigslot::signal_st<juce::Colour>& colour)
    : toggle(std::make_unique<OnOffButton>(state))
{
    setOpaque(false);
    switch_rows::setUpSwitch(*toggle);
    toggle->onClick = [this] { state.set(!state.get()); };
    addAndMakeVisible(*toggle);
    colourConnection = colour.connect([this](juce::Colour c) { SetColour(c); });
}

ConfigToggleBase::~ConfigToggleBase() = default;

void ConfigToggleBase::SetColour(juce::Colour c)
{
    toggle->SetColour(c);
}

void ConfigToggleBase::resized()
{
    toggle->setBounds(switch_rows::switchArea(getLocalBounds()));
    captionArea = switch_rows::restArea(getLocalBounds());
}

MicConfigToggle::MicConfigToggle(sigslot::signal_st<juce::Colour>& colour, const juce::String& text)
    : ConfigToggleBase(colour)
{
    makeButtonLabel(caption);
    caption.setText(text, juce::dontSendNotification);
    caption.setFont(getAppFont(0, 1.0f).withPointHeight(18.5f));
    caption.setColour(juce::Label::textColourId, GetUIColour(1));
    addAndMakeVisible(caption);
}

void MicConfigToggle::resized()
{
    // Must come first, as it sets captionArea.
    ConfigToggleBase::resized();
    caption.setBounds(captionArea);
}
