// The program's only main window: titled with the program's name, drawing
// its own title bar, not resizable, holding the main component. Closing it
// quits the program.
#pragma once

#include "app/OrvaneApplication.h"
#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ApplicationSettings;
class OrvaneEngine;
class OutputDeviceWatcher;

class OrvaneApplication::MainWindow final : public juce::DocumentWindow
{
public:
    static constexpr int titleBarHeight = 71;

    MainWindow(const juce::String& name, OrvaneEngine& engine, OutputDeviceWatcher& watcher,
               ApplicationSettings& settings, sigslot::signal_st<>& restartRequested);
    ~MainWindow() override;

    // The title bar's colour; the main component sets it, every change repaints.
    Property_Base<juce::Colour> titleColour {juce::Colour(0x00000000)};
    // True while the main component shows one of its modal windows.
    Property_Base<bool> windowBusy {false};

    void closeButtonPressed() override;
    void maximiseButtonPressed() override {}
    void activeWindowStatusChanged() override;
    void resized() override;
    void moved() override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    // No frame around the content: the window is exactly the title bar over
    // the main component, 1200 x 720.
    juce::BorderSize<int> getBorderThickness() override { return {}; }

    int repaintsAskedFor() const { return titleRepaints; }

private:
    void OnTitleColourChanged(const juce::Colour&);
    void enableTitleBarButtons();

    int titleRepaints = 0;
    sigslot::scoped_connection titleColourConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};
