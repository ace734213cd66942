/*
 * Puts a view in a small always-on-top desktop window and lets one signal decide its closing. The
 * close button and a change of target console both emit closeRequested; its handler takes the
 * window off the desktop unless the view's overlay shows. The same overlay property disables and
 * dims the close button, so what the user sees matches what the handler does. isOpen is set last
 * on opening and closing, so its listeners find the window already in its new state.
 */
#include "ui/lumara/shows/LumaraShowWindow.h"

#include "common/ThreadChecks.h"
#include "ui/common/TitleBarButtons.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/shows/LumaraShowComponent.h"

void LumaraShowWindow::LookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics& g, int w, int h,
                                                               int, int, const juce::Image*, bool)
{
    g.setColour(juce::Colours::black);
    g.fillRect(0, 0, w, h);
}

juce::Button* LumaraShowWindow::LookAndFeel::createDocumentWindowButton(int buttonType)
{
    // The window takes ownership of the button returned here.
    return buttonType == juce::DocumentWindow::closeButton ? new CloseButton({}) : nullptr;
}

void LumaraShowWindow::LookAndFeel::positionDocumentWindowButtons(juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                                  int, int titleBarH, juce::Button*, juce::Button*,
                                                                  juce::Button* closeButton, bool)
{
    // In the 28 pixel title bar this gives (28 - 18) / 2 = 5, so the button sits 5 pixels from
    // both the left and the top.
    if (closeButton != nullptr)
        closeButton->setBounds(titleBarX + 5, titleBarY + (titleBarH - 18) / 2, 18, 18);
}

LumaraShowWindow::LumaraShowWindow(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                                   Property_Base<bool>& available, Property_Base<juce::String>& busyText)
    : juce::DocumentWindow({}, juce::Colours::transparentBlack, juce::DocumentWindow::closeButton, false),
      content(std::make_unique<LumaraShowComponent>(session, target, available, busyText)),
      lookAndFeel(std::make_unique<LookAndFeel>())
{
    // DocumentWindow builds its title bar buttons through its look, so this is what brings in the
    // custom close button.
    setLookAndFeel(lookAndFeel.get());
    setUsingNativeTitleBar(false);
    setTitleBarHeight(titleBarHeight);
    setResizable(false, false);
    // The window only borrows the view, which the content member owns; true makes the window take
    // the view's size.
    setContentNonOwned(content.get(), true);
    connections.emplace_back(closeRequested.connect([this] { OnCloseRequested(); }));
    // Ahead of the view, which hides its overlay at a target change: a
    // shown overlay keeps the window open.
    connections.emplace_back(target.changed.connect([this](BaseSessionInfo::UID) { closeRequested(); }, -1));
    connections.emplace_back(content->getOverlay().shown.changed.connect([this](bool s) { OnOverlayShown(s); }));
}

LumaraShowWindow::~LumaraShowWindow()
{
    // The order matters: signals are cut first, then the borrowed view is let go while it still
    // exists, then the look is detached before its member is destroyed.
    connections.clear();
    clearContentComponent();
    setLookAndFeel(nullptr);
}

void LumaraShowWindow::open(juce::Component& anchor)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A window that is already open keeps its place and is only raised.
    if (!isOnDesktop() || !isVisible())
    {
        addToDesktop(getDesktopWindowStyleFlags());
        setAlwaysOnTop(true);
        auto* top = anchor.getTopLevelComponent();
        const auto over = top != nullptr ? top->getScreenBounds() : anchor.getScreenBounds();
        auto bounds = getBounds().withCentre(over.getCentre());
        // Without a matching display the centred bounds are used as they are.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(over))
            bounds = bounds.constrainedWithin(display->userArea);
        setBounds(bounds);
        setVisible(true);
    }
    toFront(true);
    isOpen.set(true);
}

void LumaraShowWindow::closeButtonPressed()
{
    closeRequested();
}

void LumaraShowWindow::OnCloseRequested()
{
    // A transfer or its outcome keeps the window open.
    if (content->getOverlay().shown.get())
        return;
    removeFromDesktop();
    setVisible(false);
    isOpen.set(false);
}

void LumaraShowWindow::OnOverlayShown(bool shown)
{
    if (auto* close = getCloseButton())
    {
        close->setEnabled(!shown);
        close->setAlpha(shown ? 0.5f : 1.0f);
    }
}
