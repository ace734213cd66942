// The whole content of the main window.
//
// Stand-in: a 1200 x 649 page with the no-device text. It keeps the
// references the real one takes, sets the title colour for an empty device
// list, and builds the overlays and windows the shared dialogs give: the
// program-update overlay and the progress overlay (hidden children at full
// size), the firmware update, factory-reset and on-board recordings windows
// (opened on request; while the firmware or factory-reset window is shown
// the window is busy, and while the factory reset is shown the session takes
// on no new HID device). The device sidebar, the right-hand
// panel, the other popups and windows, the shared user-interface state, the
// keyboard handling and the readiness timer are not here yet.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ApplicationSettings;
class FactoryResetWindow;
class FirmwareUpdateWindow;
class OnboardRecordingsWindow;
class OrvaneEngine;
class OrvaneUpdateWindow;
class OutputDeviceWatcher;
class ProgressOverlay;

class MainComponent final : public juce::Component
{
public:
    static constexpr int defaultWidth = 1200;
    static constexpr int defaultHeight = 649;
    // Console user-interface colour 32: the title bar while no device is listed.
    static constexpr juce::uint32 noDeviceTitleColour = 0xff212121;

    MainComponent(OrvaneEngine& engine, ApplicationSettings& settings, OutputDeviceWatcher& watcher,
                  Property_Base<bool>& windowBusy, sigslot::signal_st<>& restartRequested,
                  Property_Base<juce::Colour>& titleColour);
    ~MainComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Sets the factory-reset wizard's first step from the device count and
    // opens its window.
    void OnFactoryResetRequested();
    // Opens the firmware update window, or brings it to the front.
    void ShowFirmwareUpdateWindow();

    OrvaneEngine& engine;
    ApplicationSettings& settings;
    OutputDeviceWatcher& outputDeviceWatcher;
    Property_Base<bool>& windowBusy;
    sigslot::signal_st<>& restartRequested;
    Property_Base<juce::Colour>& titleColour;

    sigslot::signal_st<> factoryResetRequest;
    sigslot::signal<> showFirmwareWindowRequest;

    std::unique_ptr<ProgressOverlay> progressOverlay;
    std::unique_ptr<FirmwareUpdateWindow> firmwareUpdateWindow;
    std::unique_ptr<FactoryResetWindow> factoryResetWindow;
    std::unique_ptr<OrvaneUpdateWindow> updateWindow;
    std::unique_ptr<OnboardRecordingsWindow> onboardRecordingsWindow;

private:
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
