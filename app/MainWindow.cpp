#include "app/MainWindow.h"

#include "app/AppFont.h"
#include "app/main/MainComponent.h"

OrvaneApplication::MainWindow::MainWindow(const juce::String& name, OrvaneEngine& engine, OutputDeviceWatcher& watcher,
                                          ApplicationSettings& settings,
                                          sigslot::signal_base<sigslot::detail::null_mutex>& restartRequested)
    : juce::DocumentWindow(name, juce::Colour(0x00000000), juce::DocumentWindow::allButtons, true)
{
    setWantsKeyboardFocus(false);
    setUsingNativeTitleBar(false);
    setTitleBarHeight(titleBarHeight);

    setContentOwned(new MainComponent(engine, settings, watcher, windowBusy, restartRequested, titleColour), true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);

    titleColourConnection = titleColour.changed.connect(&MainWindow::OnTitleColourChanged, this);
}

OrvaneApplication::MainWindow::~MainWindow()
{
    // The content holds references to this window's values, so it goes
    // before them rather than in the base destructor after them.
    clearContentComponent();
}

void OrvaneApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void OrvaneApplication::MainWindow::OnTitleColourChanged(const juce::Colour&)
{
    ++titleRepaints;
    repaint();
}

void OrvaneApplication::MainWindow::paint(juce::Graphics& g)
{
    // Until the program's title-bar look and feel exists: the bar in the
    // title colour with the window's name, the buttons drawn by JUCE.
    const auto bar = getTitleBarArea();
    g.setColour(titleColour.get());
    g.fillRect(bar);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 20.0f));
    g.drawText(getName(), bar, juce::Justification::centred, true);
}
