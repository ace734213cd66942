// The file chooser window as a user works it: found as the modal component,
// its file field clicked with the display's own pointer, a path typed on the
// display's keyboard (xdotool: the keys go wherever the X server's focus is,
// so a window that keeps or takes the focus is caught), its Open button
// clicked with the pointer.
#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace testing_support {

// The chooser window on the screen, or null.
inline juce::FileChooserDialogBox* chooserWindowShown()
{
    auto* window = dynamic_cast<juce::FileChooserDialogBox*>(juce::Component::getCurrentlyModalComponent());
    return window != nullptr && window->isShowing() && window->getPeer() != nullptr ? window : nullptr;
}

// Waits for the chooser window until the X server shows it, where the window
// manager placed it and JUCE has heard so, as a click by screen point needs;
// null when none came.
inline juce::FileChooserDialogBox* awaitChooserWindow()
{
    juce::FileChooserDialogBox* window = nullptr;
    if (!pumpUntil([&] { return (window = chooserWindowShown()) != nullptr; }, boundedWaitMs(10000)))
        return nullptr;
    return awaitShownByXServer(*window, boundedWaitMs(10000)) ? window : nullptr;
}

// The browser's file field ("file:").
inline juce::TextEditor* fileFieldOf(juce::FileChooserDialogBox& window)
{
    auto* browser = dynamic_cast<juce::FileBrowserComponent*>(window.getContentComponent()->getChildComponent(0));
    if (browser == nullptr)
        return nullptr;
    for (auto* c : browser->getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*>(c))
            return editor;
    return nullptr;
}

// The button that answers ("Open").
inline juce::Button* openButtonOf(juce::FileChooserDialogBox& window)
{
    for (auto* c : window.getContentComponent()->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(c); b != nullptr && b->getButtonText() == "Open")
            return b;
    return nullptr;
}

// xdotool with args; true when it ran and succeeded.
inline bool runXdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "/usr/bin/xdotool");
    return runToEnd(args, boundedWaitMs(20000)) == 0;
}

// A click with the display's pointer at a point of the screen.
inline bool clickWithDisplayPointer(juce::Point<int> at)
{
    return runXdotool({ "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y) })
           && runXdotool({ "click", "1" });
}

// The same at c's centre, once it has painted.
inline bool clickWithDisplayPointer(juce::Component& c)
{
    if (auto* peer = c.getPeer())
        peer->performAnyPendingRepaintsNow();
    return clickWithDisplayPointer(c.getScreenBounds().getCentre());
}

// Clicks the field, selects what it holds and types path over it; true once
// the field shows path.
inline bool typeIntoFileField(juce::FileChooserDialogBox& window, const juce::String& path)
{
    auto* field = fileFieldOf(window);
    if (field == nullptr || !clickWithDisplayPointer(*field))
        return false;
    if (!pumpUntil([&] { return field->hasKeyboardFocus(false); }, boundedWaitMs(5000)))
        return false;
    if (!runXdotool({ "key", "ctrl+a" }) || !runXdotool({ "type", "--delay", "20", path.toStdString() }))
        return false;
    return pumpUntil([&] { return field->getText() == path; }, boundedWaitMs(10000));
}

// Clicks Open once it is enabled; true once the window has answered and gone.
inline bool clickOpen(juce::FileChooserDialogBox& window)
{
    juce::Component::SafePointer<juce::Component> alive(&window);
    auto* open = openButtonOf(window);
    if (open == nullptr || !pumpUntil([&] { return open->isEnabled(); }, boundedWaitMs(5000)))
        return false;
    // The modal manager deletes it once it has answered.
    return clickWithDisplayPointer(*open) && pumpUntil([&] { return alive == nullptr; });
}

// Closes, when it goes, a chooser window a failed case left open: a modal
// window would keep every later window of the process from the pointer.
struct ClosesLeftChooserWindow
{
    ~ClosesLeftChooserWindow()
    {
        if (auto* window = dynamic_cast<juce::FileChooserDialogBox*>(juce::Component::getCurrentlyModalComponent()))
        {
            window->exitModalState(0);
            EXPECT_TRUE(pumpUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        }
    }
};

} // namespace testing_support
