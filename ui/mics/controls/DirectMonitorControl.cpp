/*
 * Shows the monitoring state and level as a button face and edits both in a call-out. The control
 * owns the two properties and the call-out works on references to them, so a value set on either
 * side comes back through the changed signals: the face repaints, and the call-out's toggle and
 * slider follow. A click closes the box if one is open, takes the colours afresh, launches the box
 * and then raises calloutOpened.
 */
#include "ui/mics/controls/DirectMonitorControl.h"

#include "common/ThreadChecks.h"
#include "ui/common/UIColours.h"
#include "ui/mics/controls/InputLevelControl.h"

namespace {

std::unique_ptr<juce::Drawable> tinted(bool on)
{
    auto icon = levelcontrol::headphonesIcon(on);
    icon->replaceColour(juce::Colours::white, on ? GetUIColour(24) : GetUIColour(64));
    return icon;
}

} // namespace

DirectMonitorCallout::DirectMonitorCallout(Property_Base<bool>& e, Property_Base<unsigned char>& l)
    : enabled(e), level(l)
{
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // Whole steps from 0 to 100, so the cast to unsigned char at the end of a drag loses nothing.
    slider.setRange(0.0, 100.0, 1.0);
    slider.addListener(this);
    toggle.addListener(this);
    toggle.setToggleState(enabled.get(), juce::dontSendNotification);
    addAndMakeVisible(slider);
    addAndMakeVisible(toggle);
    links[0] = level.changed.connect([this](unsigned char v) { OnLevelChanged(v); });
    links[1] = enabled.changed.connect([this](bool on) { OnEnabledChanged(on); });
    // The connections bring later changes only; these two calls show the values as they stand now.
    // dragging is still false here, so the level reaches the slider.
    OnEnabledChanged(enabled.get());
    OnLevelChanged(level.get());
    lookAndFeelChanged();
}

DirectMonitorCallout::~DirectMonitorCallout()
{
    slider.removeListener(this);
    toggle.removeListener(this);
}

// A value that comes in during a drag is dropped, not kept for later: the slider stays under the
// user's hand.
void DirectMonitorCallout::OnLevelChanged(unsigned char v)
{
    // A drag in progress is never overridden.
    if (!dragging)
        slider.setValue(v, juce::dontSendNotification);
}

void DirectMonitorCallout::OnEnabledChanged(bool on)
{
    toggle.setToggleState(on, juce::dontSendNotification);
    slider.setEnabled(on);
    slider.setAlpha(on ? 1.0f : 0.5f);
}

void DirectMonitorCallout::buttonClicked(juce::Button*)
{
    // Only the property is written here; the toggle and the slider's enabling follow in
    // OnEnabledChanged, as they do for a change from elsewhere.
    enabled.set(!enabled.get());
}

void DirectMonitorCallout::sliderDragEnded(juce::Slider*)
{
    // Cleared before the level is set, so that OnLevelChanged lets the resulting change through to
    // the slider.
    dragging = false;
    if (enabled.get())
        level.set(static_cast<unsigned char>(slider.getValue()));
}

void DirectMonitorCallout::lookAndFeelChanged()
{
    slider.setColour(juce::Slider::backgroundColourId, GetUIColour(29));
    slider.setColour(juce::Slider::trackColourId, GetUIColour(44));
    slider.setColour(juce::Slider::thumbColourId, GetUIColour(29));
    auto off = tinted(false);
    auto on = tinted(true);
    // The first four images are for the off state, the last four for on. The button keeps copies,
    // so both drawables may end with this method.
    toggle.setImages(off.get(), off.get(), off.get(), off.get(), on.get(), on.get(), on.get(), on.get());
    toggle.setColours(GetUIColour(2), GetUIColour(2), GetUIColour(2), GetUIColour(14));
    toggle.repaint();
}

void DirectMonitorCallout::resized()
{
    // At 240 x 40 the toggle takes the left 40 pixels and the slider gets x 40, y 5, width 200,
    // height 30.
    const int t = juce::jmin(getWidth(), 40);
    toggle.setBounds(0, 0, t, getHeight());
    slider.setBounds(t, (getHeight() - 30) / 2, getWidth() - t, 30);
}

DirectMonitorControl::DirectMonitorControl() : juce::Button({})
{
    links[0] = level.changed.connect([this](unsigned char) { repaint(); });
    links[1] = enabled.changed.connect([this](bool on) { UpdateIcon(on); });
    UpdateIcon(enabled.get());
}

DirectMonitorControl::~DirectMonitorControl()
{
    // callout is a member, so its box is closed and lets go of it before it is destroyed.
    levelcontrol::closeBox(callout);
}

void DirectMonitorControl::UpdateIcon(bool on)
{
    icon = tinted(on);
    repaint();
}

bool DirectMonitorControl::isCalloutOpen() const
{
    return levelcontrol::boxOf(callout) != nullptr;
}

void DirectMonitorControl::closeCallout()
{
    levelcontrol::closeBox(callout);
}

void DirectMonitorControl::clicked()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A box still open is closed first, or it would stay behind empty when callout moves to the
    // new one.
    levelcontrol::closeBox(callout);
    callout.lookAndFeelChanged();
    levelcontrol::launch(callout, *this, DirectMonitorCallout::width, DirectMonitorCallout::height);
    calloutOpened();
}

void DirectMonitorControl::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    // The cast picks the 0 to 255 overload of withAlpha, not the one taking a fraction.
    const auto wedge = GetUIColour(24).withAlpha(static_cast<juce::uint8>(enabled.get() ? 0xff : 0x80));
    levelcontrol::paintFace(g, *this, highlighted, level.get(), wedge, icon.get());
}
