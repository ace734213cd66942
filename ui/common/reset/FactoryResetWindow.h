// The factory-reset wizard: makes sure exactly one of the maker's devices is
// connected, shows it, asks for confirmation, re-installs its firmware
// through the firmware updater and then resets a wireless unit's settings
// through the wireless resetter, or writes a USB microphone's factory
// settings into its session record once it is back. Message thread only;
// the updater's and resetter's signals may come from any thread and are
// handed over through a poster.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "engine/HidDevices.h"
#include "platform/system/MessageThreadPoster.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/WrappedTextLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Airlet2FactoryResetter;
class FirmwareUpdater;
class Session;

class FactoryResetComponent : public juce::Component, public juce::Button::Listener
{
public:
    enum State : std::int32_t
    {
        UnplugAll = 0,
        ConnectDevice = 1,
        Ready = 2,
        Confirm = 3,
        FirmwareUpdate = 4,
        Resetting = 5,
        Error = 6,
        Complete = 7,
    };

    // How long a USB microphone may take to come back after its update, and
    // how often its record is looked at meanwhile.
    static constexpr int microphoneReturnLimitMs = 15000;
    static constexpr int microphonePollMs = 100;

    Property_Base<State> state { ConnectDevice };
    sigslot::signal_st<> closeRequested; // "CANCEL" and "DONE"

    // How a connected id's HID information is read: the table's, unless a
    // test stands in for a device whose information cannot be read.
    std::function<std::optional<HidDeviceInfo>(int id)> readDeviceInfo;

    FactoryResetComponent(HidDevices& hidDevices, Airlet2FactoryResetter& resetter, FirmwareUpdater& updater,
                          Session& session, Property_Base<bool>& busy, Clock& clock = systemClock());
    ~FactoryResetComponent() override;

    // Connected devices, less the ids whose product is never reset here;
    // ids without HID information count.
    int CountDevices() const;

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;

    // For the window and for tests.
    BaseSessionInfo::UID targetDevice() const { return targetUid; }
    double progress() const { return progressValue; }
    bool hasPicture() const { return stateImage != nullptr; }
    juce::String titleText() const { return titleLabel.getText(); }
    juce::String messageText() const { return messageBox.getText(); }
    juce::String deviceName() const { return deviceNameLabel.getText(); }
    juce::String versionText() const { return versionLabel.getText(); }
    juce::String statusText() const { return statusLabel.getText(); }
    juce::TextButton& cancel() { return cancelButton; }
    juce::TextButton& imSure() { return imSureButton; }
    juce::TextButton& factoryReset() { return factoryResetButton; }
    juce::TextButton& done() { return doneButton; }
    juce::Component& main() { return mainPage; }
    juce::Component& progressView() { return progressPage; }
    juce::Label& nameLabel() { return deviceNameLabel; }

    // The fixed box the step's picture is drawn in.
    static juce::Rectangle<int> pictureBox() { return { 15, 13, 102, 102 }; }

private:
    void OnStateChanged(State s);
    void OnDevicesChanged();
    // The first connected id with HID information whose product is reset
    // here (its information into targetInfo); 0 when none.
    int FindTargetDevice();
    void ChooseStepPicture(State s, int device);
    void OnUpdaterStateChanged();
    void OnUpdaterFinished(int result);
    void OnResetterFinished(int result);
    void StartWaitingForMicrophone();
    void OnMicrophoneTick();
    void StopWaitingForMicrophone();
    void ShowProgressBar(bool shown);

    HidDevices& hidDevices;
    Airlet2FactoryResetter& resetter;
    FirmwareUpdater& updater;
    Session& session;
    Property_Base<bool>& busy;
    Clock& clock;

    juce::Component mainPage;
    juce::Label titleLabel;
    WrappedTextLabel messageBox;
    juce::Label deviceNameLabel;
    juce::Label versionLabel;
    juce::TextButton cancelButton, imSureButton, factoryResetButton, doneButton;
    juce::Component progressPage;
    double progressValue = 0.0; // before the bar, which reads it
    juce::Label progressTitleLabel;
    juce::Label inProgressLabel;
    // Only while a job runs: JUCE's bar ticks every 30 ms whenever it is
    // visible, under a hidden page too, and until its first tick shows the
    // value it drew last; made anew, it starts from the job's value.
    std::optional<juce::ProgressBar> progressBar;
    juce::Label statusLabel;
    std::unique_ptr<juce::Drawable> stateImage;
    BaseSessionInfo::UID targetUid;
    std::optional<HidDeviceInfo> targetInfo;
    std::int64_t updateFinishedMs = 0;
    ClockTimer microphoneTimer;

    // The updater's and the resetter's signals arrive through it; it ends
    // before the links below, so nothing posted runs after destruction.
    MessageThreadPoster poster;
    std::vector<sigslot::scoped_connection> links;
};

class FactoryResetWindow : public juce::DocumentWindow
{
public:
    // Desktop style: drop shadow, in the task bar, no native title bar.
    static constexpr int desktopStyleFlags = juce::ComponentPeer::windowHasDropShadow
                                             | juce::ComponentPeer::windowAppearsOnTaskbar;

    Property_Base<bool> shown { false };
    Property_Base<bool> busy { false };

    FactoryResetWindow(HidDevices& hidDevices, Airlet2FactoryResetter& resetter, FirmwareUpdater& updater,
                       Session& session, Clock& clock = systemClock());
    ~FactoryResetWindow() override;

    // Steps 4 and 5 offer no way out, so neither does the title bar.
    void closeButtonPressed() override {}

    // The owner's opening: the step from the device count (both signals even
    // when unchanged), on the desktop, always on top, centred on over (or on
    // the screen without one), in front; then shown. Already open, it is
    // only brought to the front.
    void Open(juce::Component* over);

    FactoryResetComponent& component() { return *content; }

private:
    void OnCloseRequested();

    std::unique_ptr<FactoryResetComponent> content;
    sigslot::scoped_connection closeLink;
};
