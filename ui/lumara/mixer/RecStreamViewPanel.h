// The REC and stream buttons with their elapsed times, for the console that
// its window shows. Both the Scene Builder and the audio mixer own one. A
// click only flips the session-side model's record or live flag; the
// buttons follow the model, so they show the console's answer. After any
// click both buttons ignore clicks for two seconds. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

class Session;

class RecStreamViewPanel final : public juce::Component, private juce::Button::Listener
{
public:
    // Follows target from its first change on; until then it shows nothing
    // of a console (both buttons off and enabled, both times empty).
    RecStreamViewPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~RecStreamViewPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // A button whose toggle state the panel sets from the model.
    class RecStreamButton final : public juce::DrawableButton
    {
    public:
        RecStreamButton();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    RecStreamButton& getRecordButton() { return *recordButton; }
    RecStreamButton& getStreamButton() { return *streamButton; }
    const juce::String& getRecordTime() const { return recordTime; }
    const juce::String& getStreamTime() const { return streamTime; }

    static constexpr int clickLockMs = 2000;

private:
    void buttonClicked(juce::Button* button) override;
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnActiveTimesChanged(std::pair<juce::String, juce::String> times);
    void OnRecordChanged(bool on);
    void OnRecordEnabledChanged(bool enabled);
    void OnLiveChanged(bool on);
    void OnLiveEnabledChanged(bool enabled);

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    std::unique_ptr<RecStreamButton> recordButton;
    std::unique_ptr<RecStreamButton> streamButton;
    juce::String recordTime;
    juce::String streamTime;
    std::vector<sigslot::scoped_connection> connections;
    // One-shot: running while clicks are ignored.
    ClockTimer clickLock;
    sigslot::scoped_connection targetConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RecStreamViewPanel)
};
