#include "app/MainWindow.h"

#include "app/OrvaneLookAndFeelWithTitlebar.h"
#include "app/main/MainComponent.h"
#include "assembly/OrvaneEngine.h"
#include "platform/desktop/WindowSizeHints.h"
#include "session/OrvaneSession.h"

#include <cstddef>

// The program's icon at 128 px, rendered at build time from
// resources/AppIcon.svg as the desktop's icon theme gets it.
extern const unsigned char programIconPng[];
extern const std::size_t programIconPngSize;

OrvaneApplication::MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(name, juce::Colour(0x00000000), juce::DocumentWindow::allButtons, true)
{
    setWantsKeyboardFocus(false);
    setUsingNativeTitleBar(false);
    setTitleBarHeight(titleBarHeight);
    centreWithSize(MainComponent::defaultWidth, titleBarHeight + MainComponent::defaultHeight);
    // The one size for JUCE's own resizing; the window manager hears of it
    // with every move and resize.
    setResizeLimits(getWidth(), getHeight(), getWidth(), getHeight());
    oneSize = { getWidth(), getHeight() };
    normalPosition = earlierPosition = getPosition();
    setVisible(true);
    holdSizeAtWindowManager(*this);
}

void OrvaneApplication::MainWindow::SetContent(OrvaneEngine& engine, OutputDeviceWatcher& watcher,
                                               ApplicationSettings& settings, sigslot::signal_st<>& restartRequested)
{
    lookAndFeel = std::make_unique<OrvaneLookAndFeelWithTitlebar>(
        titleColour, engine.backRequest, engine.settingsPageShown, engine.uiMode, *engine.currentShow,
        engine.currentDevice, engine.settingsPageDevice, engine.interactionEnabled, engine.navigationLockText);
    setLookAndFeel(lookAndFeel.get());

    setContentOwned(new MainComponent(engine, *engine.session, settings, watcher, windowBusy, restartRequested,
                                      engine.session->GetSyncClient(), *engine.brightness, *engine.soundPads,
                                      *engine.currentShow, *engine.padRecorder, titleColour),
                    true);
    enableTitleBarButtons();
    titleColourConnection = titleColour.changed.connect(&MainWindow::OnTitleColourChanged, this);
}

void OrvaneApplication::MainWindow::UpdateManifestRead()
{
    if (auto* content = dynamic_cast<MainComponent*>(getContentComponent()))
        content->OnUpdateManifestRead();
}

OrvaneApplication::MainWindow::~MainWindow()
{
    // Off the screen first: each child taken from a window that shows asks
    // the X server whether the window is minimised, a round trip a child.
    removeFromDesktop();
    // The content holds references to this window's values, so it goes
    // before them rather than in the base destructor after them.
    clearContentComponent();
    // Buttons made anew by the default look and feel; the panel goes now.
    setLookAndFeel(nullptr);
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
    // that never takes keyboard focus never is. The maximise button's place
    // holds the navigation panel, whose buttons work whatever the window's
    // state; the panel itself takes no clicks.
    for (auto* b : { getMinimiseButton(), getCloseButton(), getMaximiseButton() })
        if (b != nullptr)
            b->setEnabled(true);
}

void OrvaneApplication::MainWindow::resized()
{
    juce::DocumentWindow::resized();
    // Back to the one size after a window manager that ignored the hint.
    if (auto* c = getConstrainer())
        c->checkComponentBounds(this);
    holdSizeAtWindowManager(*this);
    keepPlaceAtWindowManager();
}

void OrvaneApplication::MainWindow::moved()
{
    juce::DocumentWindow::moved();
    holdSizeAtWindowManager(*this);
    keepPlaceAtWindowManager();
}

void OrvaneApplication::MainWindow::keepPlaceAtWindowManager()
{
    const bool atOneSize = getWidth() == oneSize.x && getHeight() == oneSize.y;
    if (!isFullScreenAtWindowManager(*this))
    {
        // Back from full screen, the window manager's late reports of the
        // full-screen place and size are not the window's own (and the one
        // size put back at such a place would move the window there): it asks
        // for its place again until it is seen there, for a few reports at
        // most, in case the window manager keeps it elsewhere. A size the
        // window does not take starts that too: it is the window manager's
        // (a report of the full-screen frame later still, a maximising), and
        // so is the place that came with it.
        if (!atOneSize && oneSize.x > 0 && returnsLeft == 0)
            returnsLeft = maxReturns;
        if (returnsLeft > 0)
        {
            if (atOneSize && getPosition() == normalPosition)
                returnsLeft = 0;
            else
            {
                --returnsLeft;
                setBounds(normalPosition.x, normalPosition.y, oneSize.x, oneSize.y);
            }
            return;
        }
        // A window manager going full screen moves the window before it
        // resizes it (and before the state shows): only a place at the one
        // size is the window's own.
        if (atOneSize && getPosition() != normalPosition)
        {
            earlierPosition = normalPosition;
            normalPosition = getPosition();
        }
        return;
    }
    // The window manager's move may have come before the state showed, so
    // that it was taken for the window's own: the full-screen corner is then
    // the place just recorded, and the one before it the window's.
    if (returnsLeft == 0 && getPosition() == normalPosition)
        normalPosition = earlierPosition;
    returnsLeft = maxReturns;
    // The move first: a window manager takes a move asked for in full
    // screen as the place to go back to.
    setTopLeftPosition(normalPosition);
    dropFullScreenAtWindowManager(*this);
}

void OrvaneApplication::MainWindow::parentHierarchyChanged()
{
    // Also when the window has been put on the desktop anew.
    juce::DocumentWindow::parentHierarchyChanged();
    holdSizeAtWindowManager(*this);
    // A new peer after the first paint; before it, the paint sets the icon.
    if (painted)
        showIconAtWindowManager();
}

void OrvaneApplication::MainWindow::showIconAtWindowManager()
{
    // Decoded and sent after the window is mapped and painted: a taskbar
    // shows it a frame later, and the mapping waits for neither.
    if (!icon.isValid())
        icon = juce::ImageFileFormat::loadFrom(programIconPng, programIconPngSize);
    // On the peer (_NET_WM_ICON), not DocumentWindow::setIcon, which only
    // draws it in a title bar of JUCE's own.
    if (auto* peer = getPeer(); peer != nullptr && icon.isValid())
        peer->setIcon(icon);
}

void OrvaneApplication::MainWindow::paint(juce::Graphics& g)
{
    juce::DocumentWindow::paint(g);
    // JUCE's first paint of a new window sets its bounds once more, which
    // replaces the size hint without a call to moved() or resized(); by the
    // time the window itself paints, that is done and the hint can follow.
    if (!painted)
    {
        painted = true;
        holdSizeAtWindowManager(*this);
        showIconAtWindowManager();
    }
    // The content is opaque: a paint of the whole window paints here the
    // whole title bar.
    if (g.getClipBounds().contains(getTitleBarArea()))
        ++paintsInFull;
}

void OrvaneApplication::MainWindow::OnTitleColourChanged(const juce::Colour&)
{
    ++titleRepaints;
    repaint();
}
