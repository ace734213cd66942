// The video console's display page: one brightness slider, 0 to 100. A
// 100 ms timer on the session clock copies the slider into the model, so a
// drag writes at most ten times a second; it runs only while the slider
// differs from the model (a drag, or a value it rounded or clamped) and
// stops after the tick that writes, or after a drag's last. Message thread
// only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ClockTimer;
class Session;

class LumaraDisplayPanel final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr int periodMs = 100;

    LumaraDisplayPanel(Session& session, Property_Base<UID>& target);
    ~LumaraDisplayPanel() override;

    void resized() override;

    juce::Slider& getSlider() { return slider; }
    juce::Label& getCaption() { return caption; }
    bool isTimerRunning() const;

private:
    void OnTargetChanged(UID uid);
    void OnBrightnessChanged(float v);
    void StartIfDiffering();
    void timerCallback();

    Session& session;
    Property_Base<UID>& target;
    std::unique_ptr<juce::Drawable> displayIcon, smallSun, largeSun;
    juce::Label caption;
    juce::Slider slider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    std::unique_ptr<ClockTimer> timer;
    bool bound = false, dragging = false;
    sigslot::scoped_connection targetConnection, brightnessConnection;
};
