/*
 * A child label does all the visible drawing. The property's listener callback cleans the name and
 * puts it in the label, which is also where getShowName() reads it, so callers get the cleaned
 * text. The arrow follows the toggle state.
 */
#include "ui/console/kit/buttons/ShowSelectButton.h"

#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/labels/KitLabels.h"
#include "ui/console/kit/looks/ConsoleArrows.h"
#include "ui/console/kit/looks/MXSLookAndFeel.h"

ShowSelectButton::ShowSelectButton(SyncProperty<juce::String>& name)
    : juce::Button("Current Show"), currentShowName(name), lookAndFeel(MXSLookAndFeel::makeForShowSelect())
{
    setOpaque(false);
    setClickingTogglesState(true);
    setToggleState(false, juce::dontSendNotification);
    // Clicks would toggle an arrow nobody sees and open nothing.
    setInterceptsMouseClicks(false, false);
    currentShowName.AddListener(this);

    makeButtonLabel(label, juce::Justification::centredLeft);
    label.setColour(juce::Label::textColourId, GetUIColour(1));
    addAndMakeVisible(label);

    menu.addItem(1, TRANS("EDIT_SHOW"));
    menu.addSeparator();
    menu.addItem(2, TRANS("CHANGE_SHOW") + "...");
    menu.addSeparator();
    menu.addItem(3, TRANS("MANAGE_SHOWS"));
    menu.setLookAndFeel(lookAndFeel.get());
    rebuildArrow();

    // Called by hand once the label is ready, so that a name already held by the property shows
    // without waiting for a change.
    OnChanged(currentShowName);
}

ShowSelectButton::ShowSelectButton(MxSyncTypes::CurrentShow& currentShow)
    : ShowSelectButton(currentShow.currentShowName)
{
}

ShowSelectButton::~ShowSelectButton()
{
    currentShowName.RemoveListener(this);
    // lookAndFeel is declared after menu and so destroyed before it; the menu must let go of it
    // first.
    menu.setLookAndFeel(nullptr);
}

void ShowSelectButton::rebuildArrow()
{
    arrowUp = getToggleState();
    arrowIcon = createDrawableFromSvg(arrowUp ? consoleArrowUpSvg : consoleArrowDownSvg);
}

void ShowSelectButton::buttonStateChanged()
{
    // This callback also runs for hover and press changes, so the SVG is parsed again only when
    // the toggle state differs from the arrow's.
    if (getToggleState() != arrowUp)
        rebuildArrow();
}

void ShowSelectButton::resized()
{
    const int w = getWidth(), h = getHeight();
    // The arrow's strip is 5% of the width, rounded down: a width of 250 gives 12 and leaves 238
    // for the label.
    const int d = juce::jmin(w, static_cast<int>(float(w) * 0.05f));
    iconArea = { w - d, 0, d, h };
    label.setBounds(0, 0, w - d, h);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(float(h) * 0.7f));
}

// Left empty on purpose of layout: the label is a child component and paints itself.
void ShowSelectButton::paintButton(juce::Graphics&, bool, bool) {}

void ShowSelectButton::OnChanged(SyncPropertyBase<juce::String>& property)
{
    // Compares addresses, so only the property this button was built on can change the label.
    if (&property != &currentShowName)
        return;
    // Get() reads the cache under the property's shared lock. The console's
    // name for the show, as plain text on one line.
    const auto name = shownDeviceText(currentShowName.Get());
    label.setText(name, juce::dontSendNotification);
    setDescription(TRANS("Current Show") + " " + name);
}
