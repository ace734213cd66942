// The multitrack page's "USB 1 Output" and "USB 1 Input" panels. Both edit
// OUTPUT outputMultiMode, which packs two choices: the value modulo 3 is
// what USB 1 sends as multitrack (off, pre-fader, post-fader), 3 to 5 mean
// the four expanded USB 1 inputs. A change that interrupts USB audio goes
// to the settings panel as a warning text and then an action it runs on
// "Apply"; the action arms the reconnect marker so the console is made
// current again when it comes back. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/settings/output/RecorderPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

class SyncMultiClient;

// The dialog messages, shown as they stand.
extern const char* const interruptWarning;
extern const char* const unassignWarning;

class USBPanelBase : public juce::Component, protected SyncPropertyBase<OutputMultiModeType>::Listener
{
public:
    using UID = BaseSessionInfo::UID;
    using ReconnectMarker = Property_Base<std::pair<UID, bool>>;

    USBPanelBase(MxSyncTypes::Output& output, sigslot::signal_st<std::function<void()>>& confirmRequest,
                 ReconnectMarker& reconnectMarker, Property_Base<UID>& currentDevice,
                 sigslot::signal_st<juce::String>& warningText);

    // Applies target to p, or asks the settings panel first.
    virtual void SwitchWarning(SyncPropertyBase<OutputMultiModeType>* p, OutputMultiModeType target) = 0;

    MxSyncTypes::Output& output;
    sigslot::signal_st<std::function<void()>>& confirmRequest;
    ReconnectMarker& reconnectMarker;
    Property_Base<UID>& currentDevice;
    sigslot::signal_st<juce::String>& warningText;

protected:
    void OnChanged(SyncPropertyBase<OutputMultiModeType>& property) override = 0;
};

class USBOutPanel final : public USBPanelBase, private SyncPropertyBase<bool>::Listener
{
public:
    USBOutPanel(MxSyncTypes::Output& output, sigslot::signal_st<std::function<void()>>& confirmRequest,
                ReconnectMarker& reconnectMarker, Property_Base<UID>& currentDevice,
                sigslot::signal_st<juce::String>& warningText);
    ~USBOutPanel() override;

    void SwitchWarning(SyncPropertyBase<OutputMultiModeType>* p, OutputMultiModeType target) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void UpdateDescription();

    MultitrackChoice choice;

private:
    void OnChanged(SyncPropertyBase<OutputMultiModeType>& property) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void Choose(int outputChoice);
};

class USBInPanel final : public USBPanelBase, private juce::Button::Listener
{
public:
    USBInPanel(MxSyncTypes::Output& output, sigslot::signal_st<std::function<void()>>& confirmRequest,
               ReconnectMarker& reconnectMarker, Property_Base<UID>& currentDevice,
               sigslot::signal_st<juce::String>& warningText, SyncMultiClient& client);
    ~USBInPanel() override;

    void SwitchWarning(SyncPropertyBase<OutputMultiModeType>* p, OutputMultiModeType target) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    SyncMultiClient& client;
    std::unique_ptr<MultiButton> standardButton, expandedButton;
    juce::AttributedString infoText;
    juce::Rectangle<int> textArea;

private:
    void OnChanged(SyncPropertyBase<OutputMultiModeType>& property) override;
    void buttonClicked(juce::Button* b) override;
};
