// One input's strip on the streaming console's audio setup page: its icon,
// a link button, the stream-mix fader (the console's TIDELSTREAMMIX record)
// beside the headphone-mix fader (the device record's channel level), and
// on the microphone and USB 2 strips a configuration button. While active
// a 10 ms poll writes what the faders moved; the strips never write on a
// slider notification. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/console/tidel/TidelFader.h"
#include "ui/console/tidel/TidelMixPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class HidDevices;
class Session;
struct ConsoleChannelInfo;

class TidelChanStrip : public juce::Component,
                       public juce::Slider::Listener,
                       public juce::Button::Listener,
                       public SyncPropertyBase<float>::Listener
{
public:
    using UID = BaseSessionInfo::UID;

    TidelChanStrip(SyncMultiClient& client, TidelMix::ChanTypeTd type, sigslot::signal<>& mixEdited,
                   HidDevices& hidDevices, Property_Base<UID>& currentDevice, Session& deviceSession,
                   Clock& clock = systemClock());
    ~TidelChanStrip() override;

    // The device record's link flag of this input, mirrored for the icon.
    Property_Base<bool> linked { false };
    // True runs the 10 ms poll; set by the page while it is shown.
    Property_Base<bool> active { false };

    class LinkButton final : public juce::Button
    {
    public:
        LinkButton();
        void setLinked(bool linked);
        void resized() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

        std::unique_ptr<juce::Drawable> icon;
        juce::Rectangle<int> iconArea;
    };

    class ConfigButton final : public juce::Button
    {
    public:
        ConfigButton();
        void resized() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

        std::unique_ptr<juce::Drawable> icon;
        juce::Rectangle<int> iconArea;
    };

    // Sends both fader values at once (a linked input's headphone level
    // with them) and polls on while active.
    void SendNow();
    bool isPolling() const { return timer.isRunning(); }

    void paint(juce::Graphics&) override;
    void resized() override;

    virtual void OnStreamFaderCommandClick() {}
    virtual void OnHeadphoneFaderCommandClick() {}
    void sliderValueChanged(juce::Slider*) override {}
    void sliderDragEnded(juce::Slider*) override;
    void buttonClicked(juce::Button*) override;
    virtual void timerCallback();
    void OnChanged(SyncPropertyBase<float>& p) override;
    void OnCurrentDeviceChanged(UID uid);

    const TidelMix::ChanTypeTd type;

protected:
    // The device record's channel of this input while the current device is
    // a streaming console; nothing otherwise.
    ConsoleChannelInfo* channelRecord();
    bool onStreamingConsole() const { return currentDevice.get().kind() == BaseSessionInfo::Tidel; }
    void paintStrip(juce::Graphics&, juce::Colour panel, float iconOpacity);
    void showHeadphoneLevel(float v);

    MxSyncTypes::TidelStreamMix streamMix;
    HidDevices& hidDevices;
    Property_Base<UID>& currentDevice;
    Session& deviceSession;

    std::unique_ptr<juce::Drawable> typeIcon, streamIcon, headphoneIcon;

public:
    TidelFader streamFader, headphoneFader;
    LinkButton linkButton;
    juce::Rectangle<int> footerArea, panelArea, typeIconArea, streamIconArea, headphoneIconArea;

protected:
    double lastStreamLevel = 0.0, lastHeadphoneLevel = 0.0;
    sigslot::signal<>& mixEdited;
    sigslot::scoped_connection streamClick, headphoneClick, headphoneLevelLink, linkFlagLink;
    sigslot::scoped_connection linkedShown, activeTimer;
    ClockTimer timer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TidelChanStrip)
};

// Combo Input, Headset, Wireless Microphone: a configuration button that
// requests the input's configuration window, the reset gesture and an
// enabled state that follows the console's microphone selection.
class MicTdChanStrip final : public TidelChanStrip
{
public:
    MicTdChanStrip(SyncMultiClient& client, TidelMix::ChanTypeTd type, sigslot::signal<>& mixEdited,
                   Property_Base<int>& configChannel, HidDevices& hidDevices, Property_Base<UID>& currentDevice,
                   Session& deviceSession, Clock& clock = systemClock());

    void SetChannelEnabled(bool e);
    bool isChannelEnabled() const { return enabled; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void OnStreamFaderCommandClick() override;
    void OnHeadphoneFaderCommandClick() override;

    ConfigButton configButton;

private:
    bool enabled = true;
};

// USB 2: a configuration button shown by the flag's next change.
class Usb2TdChanStrip final : public TidelChanStrip
{
public:
    Usb2TdChanStrip(SyncMultiClient& client, TidelMix::ChanTypeTd type, sigslot::signal<>& mixEdited,
                    Property_Base<int>& configChannel, Property_Base<bool>& usb2ConfigVisible, HidDevices& hidDevices,
                    Property_Base<UID>& currentDevice, Session& deviceSession, Clock& clock = systemClock());

    void resized() override;

    ConfigButton configButton;

private:
    sigslot::scoped_connection configShown;
};
