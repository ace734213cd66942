// The multitrack page of the console settings: three tabs ("Recording",
// "USB 1 Output", "USB 1 Input") over one destination panel at a time. The
// "USB 1 Input" tab is offered from console firmware 1.4.0 on; when it goes
// while its panel shows, the page falls back to "Recording". Message thread
// only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

class RecorderPanel;
class SyncMultiClient;
class USBInPanel;
class USBOutPanel;

class MultitrackConfig final : public juce::Component, private SyncPropertyBase<juce::String>::Listener
{
public:
    // The destination shown.
    enum MultiModeType : int
    {
        recording = 0,
        usbOutput = 1,
        usbInput = 2,
    };

    // A tab: a rounded gradient face with its title. Not a toggle: a click
    // runs onClick, and the page selects it.
    class DestinationButton final : public juce::Button
    {
    public:
        explicit DestinationButton(int kind); // a MultiModeType; another kind has no title

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        // Recolours, repaints, and announces a selection while showing.
        void SetSelected(bool selected);

        const int kind;
        juce::Label title;
        juce::Colour upperColour, lowerColour;
    };

    // The caller keeps every referenced object alive for the page's lifetime.
    MultitrackConfig(MxSyncTypes::Output& output, sigslot::signal_st<std::function<void()>>& confirmRequest,
                     Property_Base<bool>& controlsAccessible,
                     Property_Base<std::pair<BaseSessionInfo::UID, bool>>& reconnectMarker,
                     Property_Base<BaseSessionInfo::UID>& currentDevice, sigslot::signal_st<juce::String>& warningText,
                     SyncMultiClient& client);
    ~MultitrackConfig() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void ShowDestination(MultiModeType d);

    Property_Base<MultiModeType> destination { recording };
    std::unique_ptr<DestinationButton> recordingTab, usbOutputTab, usbInputTab;
    std::unique_ptr<RecorderPanel> recorderPanel;
    std::unique_ptr<USBOutPanel> usbOutPanel;
    std::unique_ptr<USBInPanel> usbInPanel;
    SyncProperty<juce::String> firmwareVersion;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;

    sigslot::scoped_connection destinationLink, accessibleLink;
};
