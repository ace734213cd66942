// The video page's four sub-pages. Each binds to the console of target at
// the target's next change (never at construction), drops that binding at
// the change after, and writes the user's choices into the session-side
// model; confirmations and refusals are alerts drawn by the page's look and
// feel, whose answers look the console up again. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraTypes.h"
#include "ui/lumara/video/LumaraVideoPanel.h"
#include "ui/processing/ToggleWithHold.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class LookAndFeelWithGradients;
class LumaraInfo;
class VideoOutputItem;

// A page laid out top down: each step takes its amount or what is left of
// the height, whichever is smaller, and gives the step's top and height.
struct TopDownSteps
{
    const int height;
    int y = 0;
    std::pair<int, int> take(int amount)
    {
        const int got = std::clamp(height - y, 0, amount);
        const int at = y;
        y += got;
        return { at, got };
    }
};

// Frame-rate ids below it are the rates up to 30 fps, which ISO recording
// allows.
inline constexpr int isoFrameRateLimit = 31;

// One alert of a sub-page at a time: a newer one closes the older, and the
// sub-page's end closes it; answers reach a sub-page still alive only.
class VideoPageAlert
{
public:
    ~VideoPageAlert();
    // button2 empty: one button, answering 1; else button1 answers 0.
    void show(juce::Component& page, const juce::String& message, const juce::String& button1,
              const juce::String& button2 = {}, std::function<void(int)> answered = {});
    void close();
    juce::Component* get() const { return open.getComponent(); }

private:
    juce::Component::SafePointer<juce::Component> open;
};

class LumaraVideoPanel::OutputsPanel final : public juce::Component
{
public:
    OutputsPanel(Session& session, Property_Base<UID>& target);
    ~OutputsPanel() override;

    void OnTargetChanged(UID uid);
    void OnSwitchingModeChanged(LumaraEnums::SwitchingModeType m);
    void OnModelChanged(LumaraBoardConfig::Model m);
    void UpdateNdiAvailability();
    void resized() override;

    // HDMI A, HDMI B, USB 1, NDI.
    VideoOutputItem& getRow(int index) { return *rows[size_t(index)]; }
    juce::Label& getNdiNotice() { return ndiNotice; }
    juce::Label& getTitle() { return title; }

private:
    Session& session;
    Property_Base<UID>& target;
    juce::Label title;
    std::array<std::unique_ptr<VideoOutputItem>, 4> rows;
    juce::Label ndiNotice;
    std::vector<sigslot::scoped_connection> connections;
    sigslot::scoped_connection targetConnection;
};

class LumaraVideoPanel::FrameRatePanel final : public juce::Component
{
public:
    FrameRatePanel(Session& session, Property_Base<UID>& target);
    ~FrameRatePanel() override;

    void OnTargetChanged(UID uid);
    void OnFrameRateChanged(int rate);
    void UpdateEnabling();
    void OnRateButtonClicked(int id);
    void paint(juce::Graphics& g) override;
    void resized() override;

    // In the table's id order.
    const std::vector<std::unique_ptr<juce::TextButton>>& getRateButtons() const { return rateButtons; }
    juce::Component* getAlert() const { return alert.get(); }

private:
    // Whether id may be chosen against the console's ISO recording.
    static bool Allowed(const LumaraInfo& info, int id);

    Session& session;
    Property_Base<UID>& target;
    juce::Label title;
    std::vector<std::unique_ptr<juce::TextButton>> rateButtons;
    std::unique_ptr<juce::Drawable> warningIcon;
    bool recordingNow = false;
    const juce::String keyIdName { "keyID" };
    VideoPageAlert alert;
    sigslot::scoped_connection frameRateConnection, recordConnection, liveConnection, targetConnection;
};

class LumaraVideoPanel::SwitchingPanel final : public juce::Component, private juce::Button::Listener
{
public:
    SwitchingPanel(Session& session, Property_Base<UID>& target);
    ~SwitchingPanel() override;

    void OnTargetChanged(UID uid);
    void OnSwitchingModeChanged(LumaraEnums::SwitchingModeType m);
    void paint(juce::Graphics& g) override;
    void resized() override;

    ToggleWithHold& getInstantToggle() { return instantToggle; }
    ToggleWithHold& getStudioToggle() { return studioToggle; }

private:
    void buttonClicked(juce::Button* b) override;

    Session& session;
    Property_Base<UID>& target;
    juce::Label title;
    ToggleWithHold instantToggle;
    juce::Label instantLabel;
    std::unique_ptr<juce::Drawable> instantIcon;
    ToggleWithHold studioToggle;
    juce::Label studioLabel;
    std::unique_ptr<juce::Drawable> studioIcon;
    sigslot::scoped_connection modeConnection, targetConnection;
};

class LumaraVideoPanel::RecordingPanel final : public juce::Component, private juce::Button::Listener
{
public:
    RecordingPanel(Session& session, Property_Base<UID>& target);
    ~RecordingPanel() override;

    void OnTargetChanged(UID uid);
    void OnVideoInRecChanged(bool v);
    void OnRecordChanged(bool r);
    void OnPgmRecordModeChanged(LumaraEnums::PgmRecordQuality q);
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Label& getIsoLabel() { return isoLabel; }
    juce::ToggleButton& getIsoSwitch() { return isoSwitch; }
    juce::TextButton& getNormalButton() { return normalButton; }
    juce::TextButton& getHighButton() { return highButton; }
    int getShownQuality() const { return shownQuality; }
    juce::Component* getAlert() const { return alert.get(); }

private:
    void buttonClicked(juce::Button* b) override;

    Session& session;
    Property_Base<UID>& target;
    juce::Label title, isoLabel;
    juce::ToggleButton isoSwitch;
    juce::Label qualityLabel;
    juce::TextButton normalButton, highButton;
    std::unique_ptr<LookAndFeelWithGradients> buttonLookAndFeel;
    int shownQuality = 0;
    VideoPageAlert alert;
    sigslot::scoped_connection videoInRecConnection, recordConnection, qualityConnection, targetConnection;
};
