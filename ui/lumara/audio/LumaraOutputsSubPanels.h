// The audio outputs page's sub-pages: headphone types per output, the fixed
// monitor level, whether HDMI carries the live mix, and the multitrack
// routing to the recordings and over USB. Each binds to the console the
// target names (HDMI only while shown); a choice that would disturb the
// listener or the USB link asks first. Choice buttons follow the console,
// never a click. All in LumaraOutputsPanel.cpp; message thread only.
#pragma once

#include "lumara/model/LumaraEnums.h"
#include "ui/common/LookAndFeelWithGradients.h"
#include "ui/lumara/audio/LumaraOutputsPanel.h"
#include "ui/lumara/kit/AlertWindowLookAndFeel.h"
#include "ui/processing/ToggleWithHold.h"

#include <array>

class LumaraInfo;

class LumaraOutputsPanel::HeadphonesPanel final : public juce::Component, private juce::Button::Listener
{
public:
    using Type = LumaraEnums::HeadphoneType;

    // One type's picture in a framed tile, white while it is the output's.
    class Button final : public juce::Button
    {
    public:
        explicit Button(Type type);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        std::unique_ptr<juce::Drawable> icon;
        int iconWidth, iconHeight;
    };

    HeadphonesPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~HeadphonesPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Output 0 or 1, type column 0 to 2.
    Button& getButton(int output, int type) { return *buttons[size_t(output * 3 + type)]; }
    // The open question's text; empty while none is open.
    juce::String getQuestion() const { return openAlert != nullptr ? question : juce::String(); }

private:
    void buttonClicked(juce::Button* b) override;
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void ShowType(int output, Type t);
    void SwitchWithWarning(int output, Type n);

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    std::array<std::unique_ptr<Button>, 6> buttons;
    AlertWindowLookAndFeel alertLookAndFeel;
    juce::Component::SafePointer<juce::Component> openAlert;
    juce::String question;
    sigslot::scoped_connection targetConnection;
    std::array<sigslot::scoped_connection, 2> typeConnections;
};

class LumaraOutputsPanel::MonitorPanel final : public juce::Component, private juce::Button::Listener
{
public:
    MonitorPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~MonitorPanel() override;

    void resized() override;

    ToggleWithHold& getToggle() { return fixedLevelToggle; }

private:
    void buttonClicked(juce::Button* b) override;
    void OnTargetChanged(BaseSessionInfo::UID uid);

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    ToggleWithHold fixedLevelToggle;
    juce::Label titleLabel, descriptionLabel;
    sigslot::scoped_connection targetConnection, levelConnection;
};

class LumaraOutputsPanel::HDMIOutputPanel final : public juce::Component, private juce::Button::Listener
{
public:
    HDMIOutputPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~HDMIOutputPanel() override;

    // Shown and bound while true; the outputs page drives it.
    Property_Base<bool> visible { false };

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton& getOffButton() { return offButton; }
    juce::TextButton& getLiveMixButton() { return liveMixButton; }

private:
    void buttonClicked(juce::Button* b) override;
    void OnVisibleChanged(bool v);
    void OnTargetChanged(BaseSessionInfo::UID uid);

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    juce::Label titleLabel;
    juce::TextButton offButton { "Off" }, liveMixButton { "LIVE MIX" };
    LookAndFeelWithGradients buttonLookAndFeel;
    sigslot::scoped_connection visibleConnection, targetConnection, hdmiConnection;
};

class LumaraOutputsPanel::MultitrackPanel final : public juce::Component, private juce::Button::Listener
{
public:
    enum class Mode
    {
        Recording = 0,
        Usb = 1
    };
    using Type = LumaraEnums::MultitrackType;

    MultitrackPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~MultitrackPanel() override;

    // The destination shown.
    Property_Base<Mode> mode { Mode::Recording };

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton& getRecordingButton() { return recordingButton; }
    juce::TextButton& getUsbButton() { return usbButton; }
    // Off, pre-fader, post-fader.
    juce::TextButton& getTypeButton(Type t);
    ToggleWithHold& getBypassToggle(Mode destination) { return destination == Mode::Usb ? usbBypass : recBypass; }
    juce::Label& getBypassLabel() { return bypassLabel; }
    // The caption drawn under the type buttons.
    juce::String getCaption() const;
    // The open question's text; empty while none is open.
    juce::String getQuestion() const { return openAlert != nullptr ? question : juce::String(); }

private:
    void buttonClicked(juce::Button* b) override;
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnModeChanged(Mode m);
    void UpdateButtons();
    void UpdateEnabling();
    void SetType(Type t);

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    juce::TextButton recordingButton { "Recording" }, usbButton { "USB" };
    juce::TextButton offButton { "Off" }, preFaderButton { "Pre-fader" }, postFaderButton { "Post-fader" };
    std::unique_ptr<juce::Drawable> warningIcon;
    ToggleWithHold recBypass, usbBypass;
    juce::Label bypassLabel;
    LookAndFeelWithGradients buttonLookAndFeel;
    AlertWindowLookAndFeel alertLookAndFeel;
    Type shownType = Type::off;
    BaseSessionInfo::UID bound;
    juce::Component::SafePointer<juce::Component> openAlert;
    juce::String question;
    sigslot::scoped_connection targetConnection, modeConnection;
    std::array<sigslot::scoped_connection, 6> consoleConnections;
};
