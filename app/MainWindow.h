// The program's only main window: titled with the program's name, its title
// bar drawn by its own look and feel (with the navigation panel in the
// maximise button's place), not resizable, maximised or full-screen (a
// state the window manager gives it is taken off again), holding the main
// component, and showing the program's icon to the window manager. Closing
// it quits the program.
//
// Made in two steps, so that the window manager maps it while start-up
// builds the engine: the constructor puts the empty window on the screen at
// its one size, and SetContent gives it its look and its main component
// before the message loop first runs. Nothing paints it in between, so its
// first paint, the only one of start-up, shows it whole.
#pragma once

#include "app/OrvaneApplication.h"
#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ApplicationSettings;
class OrvaneLookAndFeelWithTitlebar;
class OrvaneEngine;
class OutputDeviceWatcher;

class OrvaneApplication::MainWindow final : public juce::DocumentWindow
{
public:
    static constexpr int titleBarHeight = 71;

    // Shown, centred at 1200 x 720, without content yet.
    explicit MainWindow(const juce::String& name);
    ~MainWindow() override;

    // The title bar's look and the main component; once, before the message
    // loop runs again.
    void SetContent(OrvaneEngine& engine, OutputDeviceWatcher& watcher, ApplicationSettings& settings,
                    sigslot::signal_st<>& restartRequested);
    // The updater has taken the devices manifest fetched after start-up:
    // the content takes its limits and offers its update.
    void UpdateManifestRead();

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
    void paint(juce::Graphics&) override;
    // No frame around the content: the window is exactly the title bar over
    // the main component, 1200 x 720.
    juce::BorderSize<int> getBorderThickness() override { return {}; }

    int repaintsAskedFor() const { return titleRepaints; }
    // Paints of the whole window so far.
    int wholePaints() const { return paintsInFull; }
    OrvaneLookAndFeelWithTitlebar& titleBarLookAndFeel() const { return *lookAndFeel; }

private:
    void OnTitleColourChanged(const juce::Colour&);
    void enableTitleBarButtons();
    // The program's icon on the window for the window manager and taskbars.
    void showIconAtWindowManager();
    // Takes off a full-screen or maximised state the window manager gave
    // the window, back at its last place of its own.
    void keepPlaceAtWindowManager();

    juce::Image icon; // decoded at the first paint
    juce::Point<int> oneSize;
    juce::Point<int> normalPosition;
    juce::Point<int> earlierPosition; // the place before normalPosition
    // Reports left in which the window, back from full screen, asks for its
    // place again.
    static constexpr int maxReturns = 32;
    int returnsLeft = 0;
    int titleRepaints = 0;
    bool painted = false;
    int paintsInFull = 0;
    // The destructor takes it off the window, which deletes the panel made
    // from it, before titleColour and the look and feel itself go.
    std::unique_ptr<OrvaneLookAndFeelWithTitlebar> lookAndFeel;
    sigslot::scoped_connection titleColourConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};
