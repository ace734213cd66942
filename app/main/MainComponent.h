// The whole content of the main window.
//
// Stand-in: a 1200 x 649 page with the no-device text. The device sidebar,
// the right-hand panel, every overlay, popup and secondary window, the
// shared user-interface state, the keyboard handling and the readiness timer
// are not here yet. It keeps the references the real one takes and sets the
// title colour for an empty device list.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ApplicationSettings;
class OrvaneEngine;
class OutputDeviceWatcher;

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

    void paint(juce::Graphics& g) override;

    OrvaneEngine& engine;
    ApplicationSettings& settings;
    OutputDeviceWatcher& outputDeviceWatcher;
    Property_Base<bool>& windowBusy;
    sigslot::signal_st<>& restartRequested;
    Property_Base<juce::Colour>& titleColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
