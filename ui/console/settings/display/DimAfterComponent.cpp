/*
 * Offers the dimming times as a row of buttons that share one property. A click writes the
 * button's seconds to that property, and the property's notification then tells each button
 * whether it is the selected one, so a change made elsewhere moves the selection the same way. The
 * buttons keep a reference to the property and remove themselves from it when destroyed, so it
 * must outlive them.
 */
#include "ui/console/settings/display/DimAfterComponent.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/settings/display/BrightnessIcons.h"

namespace {

// Seconds, in order from left to right. The component reads one entry per button by index, so this
// count and that of its button array must stay equal.
constexpr std::array<int, 6> dimChoices { 30, 60, 300, 900, 1800, 0 };
constexpr int dimCaptionWidth = 146, dimRowEndMargin = 48, dimButtonWidth = 57, dimButtonHeight = 42;

// Labels sit on top of the button, so they must let the mouse through or they would swallow its
// clicks. They are hidden from screen readers because the button's own description already says
// the same.
void styleDimLabel(juce::Label& l, float points)
{
    l.setFont(getAppFont(0, 1.0f).withPointHeight(points));
    l.setJustificationType(juce::Justification::centred);
    l.setColour(juce::Label::textColourId, GetUIColour(64));
    l.setEditable(false);
    l.setWantsKeyboardFocus(false);
    l.setInterceptsMouseClicks(false, false);
    l.setAccessible(false);
}

} // namespace

DimAfterButton::DimAfterButton(SyncProperty<int>& p, int seconds)
    : juce::Button({}), property(p), isNever(seconds == 0), choiceSeconds(seconds)
{
    setOpaque(false);
    property.AddListener(this);
    // Writes the property and leaves the selection alone; that moves in OnChanged.
    onClick = [this] { property.Set(choiceSeconds); };
    styleDimLabel(numberLabel, 16.0f);
    styleDimLabel(unitLabel, 12.0f);
    juce::String description = "Dim after ";
    if (isNever)
    {
        unitLabel.setText(TRANS("Never"), juce::dontSendNotification);
        description << "Never";
    }
    else
    {
        // 30 gives "30 sec", 60 gives "1 min" and 1800 gives "30 min". The division drops a
        // remainder, so a choice of 90 would read "1 min"; new choices above 59 should be whole
        // minutes.
        const bool minutes = seconds > 59;
        const int n = minutes ? seconds / 60 : seconds;
        numberLabel.setText(juce::String(n), juce::dontSendNotification);
        unitLabel.setText(TRANS(minutes ? "min" : "sec"), juce::dontSendNotification);
        description << n << (!minutes ? " seconds" : n == 1 ? " minute" : " minutes");
        addAndMakeVisible(numberLabel);
    }
    addAndMakeVisible(unitLabel);
    // The finished sentence is the translation key, so each choice needs its own entry, such as
    // "Dim after 5 minutes".
    setDescription(TRANS(description));
    // Takes over the present value. Nothing is announced, as the button has no parent yet and so
    // isn't showing.
    OnChanged(property);
}

DimAfterButton::~DimAfterButton()
{
    property.RemoveListener(this);
}

void DimAfterButton::OnChanged(SyncPropertyBase<int>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool was = selected;
    selected = property.Get() == choiceSeconds;
    const auto text = GetUIColour(selected ? 65 : 64);
    numberLabel.setColour(juce::Label::textColourId, text);
    unitLabel.setColour(juce::Label::textColourId, text);
    // Speaks on the step from unselected to selected, so a repeated notification of the same value
    // stays silent.
    if (selected && !was && isShowing())
        widgetAnnouncer().announce((getDescription() + " selected.").toStdString(),
                                   AccessibilityAnnouncer::Priority::medium);
    repaint();
}

void DimAfterButton::resized()
{
    const int w = getWidth(), h = getHeight();
    if (isNever)
    {
        unitLabel.setBounds(getLocalBounds());
        return;
    }
    // Number and unit meet at the middle: at a height of 42 the number takes 7 to 21 and the unit
    // 21 to 42. An odd pixel goes to the unit.
    const int numberHeight = juce::jmin(h / 2, 14);
    numberLabel.setBounds(0, h / 2 - numberHeight, w, numberHeight);
    unitLabel.setBounds(0, h / 2, w, h - h / 2);
}

void DimAfterButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(GetUIColour(1));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    const auto inner = juce::Rectangle<int>(2, 2, juce::jmax(getWidth() - 4, 0), juce::jmax(getHeight() - 4, 0));
    // When selected, the inner area has the outer colour and the button looks solid; otherwise a
    // 2-px border remains.
    g.setColour(GetUIColour(selected ? 1 : 0));
    g.fillRoundedRectangle(inner.toFloat(), 4.0f);
}

DimAfterComponent::DimAfterComponent(MxSyncTypes::Brightness& brightness)
{
    setOpaque(false);
    for (size_t k = 0; k < buttons.size(); ++k)
    {
        buttons[k] = std::make_unique<DimAfterButton>(brightness.screenDimAfterSeconds, dimChoices[k]);
        addAndMakeVisible(*buttons[k]);
    }
    icon = brightness_icons::makeDim();
    styleDimLabel(caption, 16.0f);
    caption.setText(TRANS("Dim After"), juce::dontSendNotification);
    addAndMakeVisible(caption);
}

DimAfterComponent::~DimAfterComponent() = default;

void DimAfterComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int column = juce::jmin(w, dimCaptionWidth);
    // A row lower than the icon shifts it up to stay centred: at height 20 it starts at -4 and
    // ends at 24.
    const int iconTop = h < 28 ? -(28 - h) / 2 : 0;
    iconArea = { (column - 28) / 2, iconTop, 28, 28 };
    const int iconBand = juce::jmin(h, 28);
    caption.setBounds(0, iconBand, column, h - iconBand);

    const int rowEnd = juce::jmax(dimCaptionWidth, w - dimRowEndMargin);
    // Spare width is split over the five gaps: at width 640 the row ends at 592, leaving 104 px
    // and gaps of 20. Without spare width the gap is 0.
    const int gap = juce::jmax(0, (rowEnd - dimCaptionWidth - 6 * dimButtonWidth) / 5);
    int x = dimCaptionWidth;
    for (auto& b : buttons)
    {
        // Buttons that no longer fit are cut at the row's end. At width 400 the row ends at 352,
        // so three are full, the fourth gets 35 px and the last two get none.
        const int bw = juce::jlimit(0, dimButtonWidth, rowEnd - x);
        b->setBounds(x, 0, bw, juce::jmin(h, dimButtonHeight));
        x += bw + gap;
    }
}

void DimAfterComponent::paint(juce::Graphics& g)
{
    icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
