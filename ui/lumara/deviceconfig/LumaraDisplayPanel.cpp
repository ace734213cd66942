/*
 * Ties the slider both ways to the brightness of the device that target names. A target change
 * rebinds the panel in OnTargetChanged; from then on the model's reports move the slider silently,
 * while the user's moves merely start the timer, whose tick does the writing. StartIfDiffering is
 * the shared gate that starts the timer when slider and model disagree. The bound flag guards the
 * device lookups, since target may name no device.
 */
#include "ui/lumara/deviceconfig/LumaraDisplayPanel.h"

#include "common/Clock.h"
#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"

namespace {

constexpr const char* displayIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="37" viewBox="0 0 58 37">
<path fill="#ffffff" fill-rule="evenodd" d="M0 0h58v31H0zM3 3v25h52V3zM20 33h18v4H20z"/>
<circle cx="29" cy="15.5" r="5" fill="#ffffff"/></svg>)";
constexpr const char* smallSunSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="18" viewBox="0 0 18 18">
<circle cx="9" cy="9" r="4" fill="#ffffff"/>
<path stroke="#ffffff" stroke-width="1.5" d="M9 0v3M9 15v3M0 9h3M15 9h3M2.6 2.6l2.1 2.1M13.3 13.3l2.1 2.1M2.6 15.4l2.1-2.1M13.3 4.7l2.1-2.1"/></svg>)";
constexpr const char* largeSunSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="38" height="38" viewBox="0 0 38 38">
<circle cx="19" cy="19" r="9" fill="#ffffff"/>
<path stroke="#ffffff" stroke-width="3" d="M19 0v6M19 32v6M0 19h6M32 19h6M5.6 5.6l4.2 4.2M28.2 28.2l4.2 4.2M5.6 32.4l4.2-4.2M28.2 9.8l4.2-4.2"/></svg>)";

} // namespace

LumaraDisplayPanel::LumaraDisplayPanel(Session& s, Property_Base<UID>& t)
    : session(s),
      target(t),
      displayIcon(createDrawableFromSvg(displayIconSvg)),
      smallSun(createDrawableFromSvg(smallSunSvg)),
      largeSun(createDrawableFromSvg(largeSunSvg)),
      caption({}, "Level"),
      timer(std::make_unique<ClockTimer>(s.clock(), [this] { timerCallback(); }))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    caption.setFont(getAppFont(0, 16.0f));
    caption.setColour(juce::Label::textColourId, juce::Colours::white);
    caption.setJustificationType(juce::Justification::centred);
    slider.setRange(0.0, 100.0, 1.0);
    slider.setColour(juce::Slider::backgroundColourId, juce::Colour(0xff2d2d2d));
    slider.setColour(juce::Slider::trackColourId, juce::Colour(0xffffffff));
    slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xffffffff));
    // A user's move only wakes the timer; the tick samples the slider. A drag
    // keeps it ticking, so its writes keep the period.
    slider.onValueChange = [this] { StartIfDiffering(); };
    // Starts the timer even while slider and model agree, so that ticks run through the whole
    // drag. With no device bound there is nothing to write to.
    slider.onDragStart = [this] {
        dragging = true;
        if (bound && !timer->isRunning())
            timer->start(periodMs);
    };
    // With dragging cleared, a tick still to come writes the final position and then lets the
    // timer rest. StartIfDiffering covers the case where the timer is not running.
    slider.onDragEnd = [this] {
        dragging = false;
        StartIfDiffering();
    };

    for (juce::Component* c :
         { static_cast<juce::Component*>(displayIcon.get()), static_cast<juce::Component*>(smallSun.get()),
           static_cast<juce::Component*>(largeSun.get()), static_cast<juce::Component*>(&caption),
           static_cast<juce::Component*>(&slider) })
        if (c != nullptr)
            addAndMakeVisible(c);

    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
}

LumaraDisplayPanel::~LumaraDisplayPanel()
{
    targetConnection.disconnect();
    brightnessConnection.disconnect();
    timer->stop();
}

bool LumaraDisplayPanel::isTimerRunning() const
{
    return timer->isRunning();
}

void LumaraDisplayPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    brightnessConnection.disconnect();
    // A pending tick would write the old device's slider value to the new target, because
    // timerCallback looks the device up afresh.
    timer->stop();
    bound = !uid.isNone();
    if (!bound)
        return;
    auto& brightness = GetLumaraInfo(session, uid).deviceSettings.brightness;
    brightnessConnection = brightness.changed.connect([this](float v) { OnBrightnessChanged(v); });
    OnBrightnessChanged(brightness.get());
}

void LumaraDisplayPanel::OnBrightnessChanged(float v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    slider.setValue(double(v), juce::dontSendNotification);
    // A value the slider rounded or clamped goes back at the next tick.
    StartIfDiffering();
}

// The slider holds whole numbers from 0 to 100, which a float stores exactly, so the comparison
// settles: a model value of 42.4 shows as 42, differs, and one tick writes 42 back.
void LumaraDisplayPanel::StartIfDiffering()
{
    if (!bound || timer->isRunning())
        return;
    if (float(slider.getValue()) != GetLumaraInfo(session, target.get()).deviceSettings.brightness.get())
        timer->start(periodMs);
}

void LumaraDisplayPanel::timerCallback()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Stopped before the write, because the write can lead back through OnBrightnessChanged to
    // StartIfDiffering, which does nothing while the timer runs.
    if (!dragging || !bound)
        timer->stop();
    if (!bound)
        return;
    GetLumaraInfo(session, target.get()).deviceSettings.brightness.set(float(slider.getValue()));
}

void LumaraDisplayPanel::resized()
{
    const auto area = getLocalBounds();
    // The nominal rectangles are fixed positions cut to the panel's bounds. In a panel 160 wide
    // the small sun keeps 7 of its 17 pixels of width and is scaled down to fit them.
    const auto place = [&](juce::Component* c, juce::Rectangle<int> nominal) {
        const auto r = nominal.getIntersection(area);
        if (c == nullptr)
            return;
        // A drawable is scaled by a transform, since new bounds alone would not resize its
        // picture. For an empty rectangle the && skips the fitting and the drawable is hidden.
        if (auto* d = dynamic_cast<juce::Drawable*>(c))
            d->setVisible(!r.isEmpty() && (d->setTransformToFit(r.toFloat(), juce::RectanglePlacement::centred), true));
        else
            c->setBounds(r);
    };
    place(displayIcon.get(), { 44, 64, 58, 37 });
    place(smallSun.get(), { 153, 74, 17, 17 });
    place(&slider, { 170, 64, 388, 37 });
    place(largeSun.get(), { 567, 64, 37, 37 });
    place(&caption, { 5, 109, 137, 27 });
}
