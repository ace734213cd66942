// The hint shown before a directly connected transmitter is put into mass
// storage: its recordings are best reached through the charge case. The
// user confirms with "Continue" and may tick "Don't ask me again", after
// which such transmitters are mounted without asking. The window runs by
// itself from the session's list of transmitters offered for mounting.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/OrvaneLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class OrvaneSession;

class OnboardRecordingsComponent : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int width = 468;
    static constexpr int height = 200;
    static constexpr juce::uint32 backgroundColour = 0xff232323;
    static constexpr juce::uint32 continueColour = 0xff3d8ae4;

    // dontAskAutomount: the persisted setting; currentDevice: the device whose
    // recordings the recordings panel shows; shown: the window's visibility.
    OnboardRecordingsComponent(OrvaneSession& session, Property_Base<bool>& dontAskAutomount,
                               Property_Base<BaseSessionInfo::UID>& currentDevice, Property_Base<bool>& shown);
    ~OnboardRecordingsComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    void OnMountCandidatesChanged(const std::vector<BaseSessionInfo::UID>& candidates);
    // Asks every listed transmitter's volume up, then shows the one
    // connected device when it is such a transmitter.
    void MountTransmitters();

    juce::ToggleButton dontAskToggle { "Don't ask me again" };
    juce::TextButton continueButton { "Continue" };

private:
    OrvaneSession& session;
    Property_Base<bool>& dontAskAutomount;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    Property_Base<bool>& shown;
    sigslot::scoped_connection shownConnection, candidatesConnection;
};

// The title bar in one flat colour, nothing on it.
class OnboardRecordingsLookAndFeel : public OrvaneLookAndFeel
{
public:
    static constexpr juce::uint32 titleBarColour = 0xff232323;

    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
};

class OnboardRecordingsWindow : public juce::DocumentWindow
{
public:
    static constexpr int titleBarHeight = 27;
    // A drop shadow; no native title bar, not in the task bar.
    static constexpr int desktopStyleFlags = juce::ComponentPeer::windowHasDropShadow;

    OnboardRecordingsWindow(OrvaneSession& session, Property_Base<bool>& dontAskAutomount,
                            Property_Base<BaseSessionInfo::UID>& currentDevice);
    ~OnboardRecordingsWindow() override;

    // Nothing: the dialog closes through "Continue" or by itself.
    void closeButtonPressed() override;
    // No frame: the title bar and the panel fill the window.
    juce::BorderSize<int> getBorderThickness() override;
    int getDesktopWindowStyleFlags() const override { return desktopStyleFlags; }

    void OnShownChanged(bool isShown);

    Property_Base<bool> shown { false };
    OnboardRecordingsComponent& component() { return *panel; }

private:
    std::unique_ptr<OnboardRecordingsComponent> panel;
    std::unique_ptr<OnboardRecordingsLookAndFeel> lookAndFeel;
    sigslot::scoped_connection shownConnection;
};
