#include "app/MainWindow.h"

#include "ui/common/AppFont.h"
#include "platform/system/WindowSizeHints.h"
#include "app/main/MainComponent.h"

OrvaneApplication::MainWindow::MainWindow(const juce::String& name, OrvaneEngine& engine, OutputDeviceWatcher& watcher,
                                          ApplicationSettings& settings, sigslot::signal_st<>& restartRequested)
    : juce::DocumentWindow(name, juce::Colour(0x00000000), juce::DocumentWindow::allButtons, true)
{
    setWantsKeyboardFocus(false);
    setUsingNativeTitleBar(false);
    setTitleBarHeight(titleBarHeight);

    setContentOwned(new MainComponent(engine, settings, watcher, windowBusy, restartRequested, titleColour), true);
    centreWithSize(getWidth(), getHeight());
    // The one size for JUCE's own resizing; the window manager hears of it
    // with every move and resize.
    setResizeLimits(getWidth(), getHeight(), getWidth(), getHeight());
    enableTitleBarButtons();
    setVisible(true);
    // JUCE's first paint of a new window sets its bounds once more, which
    // replaces the size hint without a call to moved() or resized(); painted
    // now, the hint can follow it.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
    holdSizeAtWindowManager(*this);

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

void OrvaneApplication::MainWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    enableTitleBarButtons();
}

void OrvaneApplication::MainWindow::enableTitleBarButtons()
{
    // JUCE enables the buttons only while the window is active, and a window
    // that never takes keyboard focus never is. Maximise stays dimmed: the
    // window has one size.
    if (auto* b = getMinimiseButton())
        b->setEnabled(true);
    if (auto* b = getCloseButton())
        b->setEnabled(true);
    if (auto* b = getMaximiseButton())
        b->setEnabled(false);
}

void OrvaneApplication::MainWindow::resized()
{
    juce::DocumentWindow::resized();
    // Back to the one size after a window manager that ignored the hint.
    if (auto* c = getConstrainer())
        c->checkComponentBounds(this);
    holdSizeAtWindowManager(*this);
}

void OrvaneApplication::MainWindow::moved()
{
    juce::DocumentWindow::moved();
    holdSizeAtWindowManager(*this);
}

void OrvaneApplication::MainWindow::parentHierarchyChanged()
{
    // Also when the window has been put on the desktop anew.
    juce::DocumentWindow::parentHierarchyChanged();
    holdSizeAtWindowManager(*this);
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
