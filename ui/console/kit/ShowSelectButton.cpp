/*
 * The name is not kept here: a change of the property only asks for a repaint, and painting reads
 * the current value.
 */
#include "ui/console/kit/ShowSelectButton.h"

#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/MXSLookAndFeel.h"

// The show must outlive the button, which keeps a reference to it and is registered as a listener
// until destruction.
ShowSelectButton::ShowSelectButton(MxSyncTypes::CurrentShow& show)
    : juce::Button({}), currentShow(show), ownLookAndFeel(MXSLookAndFeel::makeForShowSelect())
{
    setLookAndFeel(ownLookAndFeel.get());
    currentShow.currentShowName.AddListener(this);
}

ShowSelectButton::~ShowSelectButton()
{
    currentShow.currentShowName.RemoveListener(this);
    // Detached before ownLookAndFeel is destroyed, since the component does not own the look and
    // feel it points to.
    setLookAndFeel(nullptr);
}

juce::String ShowSelectButton::getShowName() const
{
    return currentShow.currentShowName.Get();
}

void ShowSelectButton::OnChanged(SyncPropertyBase<juce::String>&)
{
    repaint();
}

void ShowSelectButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // The look and feel in force can be replaced from outside; one of another type gives null, and
    // the fixed colours, height 14 and centred text apply.
    const auto* mxs = dynamic_cast<const MXSLookAndFeel*>(&getLookAndFeel());
    const bool on = down || getToggleState();
    const auto background = mxs != nullptr ? mxs->getBackgroundColour(on) : GetUIColour(45);
    const auto text = mxs != nullptr ? mxs->getTextColour(on) : juce::Colours::white;
    const float height = mxs != nullptr ? mxs->getTextHeight() : 14.0f;
    const bool centred = mxs == nullptr || mxs->isCentred();

    const auto area = getLocalBounds().toFloat();
    g.setColour(background);
    g.fillRoundedRectangle(area, juce::jmin(4.0f, area.getHeight() / 2.0f));
    g.setColour(text);
    g.setFont(getAppFont(0, height));
    g.drawText(getShowName(), getLocalBounds().reduced(6, 0),
               centred ? juce::Justification::centred : juce::Justification::centredLeft, true);
}
