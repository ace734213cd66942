// The file chooser window as a user works it: found as the modal component,
// its file field clicked with the display's own pointer, a path typed on the
// display's keyboard (xdotool: the keys go wherever the X server's focus is,
// so a window that keeps or takes the focus is caught), its Open button
// clicked with the pointer; or worked by the keyboard alone.
#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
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

inline juce::FileBrowserComponent* browserOf(juce::FileChooserDialogBox& window)
{
    return dynamic_cast<juce::FileBrowserComponent*>(window.getContentComponent()->getChildComponent(0));
}

// The browser's file field ("file:").
inline juce::TextEditor* fileFieldOf(juce::FileChooserDialogBox& window)
{
    auto* browser = browserOf(window);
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

// A click with the display's pointer at a point of the screen. A pointer
// already there is not moved: xdotool's --sync would wait seconds for a
// motion that never comes.
inline bool clickWithDisplayPointer(juce::Point<int> at)
{
    return (juce::Desktop::getMousePosition() == at
            || runXdotool({ "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y) }))
           && runXdotool({ "click", "1" });
}

// The same at c's centre, once it has painted.
inline bool clickWithDisplayPointer(juce::Component& c)
{
    if (auto* peer = c.getPeer())
        peer->performAnyPendingRepaintsNow();
    return clickWithDisplayPointer(c.getScreenBounds().getCentre());
}

// The chooser window c opens, clicked with the display's pointer; null when
// the click failed or no window came.
inline juce::FileChooserDialogBox* chooserWindowOpenedBy(juce::Component& c)
{
    return clickWithDisplayPointer(c) ? awaitChooserWindow() : nullptr;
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

// Answers the chooser window by the display's keyboard alone, as a user
// who never reaches for the pointer: once the window has opened with its
// file field focused, each step's text (none for an empty one) is typed and
// then Return pressed, each Return but the last entering a folder.
// Before the last Return the window's picture is kept as shot. Success
// once the window has answered and gone.
inline testing::AssertionResult answerByKeys(juce::FileChooserDialogBox& window, const std::vector<juce::String>& steps,
                                             const juce::String& shot)
{
    juce::Component::SafePointer<juce::Component> alive(&window);
    auto* field = fileFieldOf(window);
    if (field == nullptr)
        return testing::AssertionFailure() << "no file field";
    if (!pumpUntil([&] { return field->hasKeyboardFocus(false); }, boundedWaitMs(5000)))
        return testing::AssertionFailure() << "the window opened without its file field focused";
    const auto shown = [&] { return "\"" + (alive != nullptr ? field->getText() : juce::String("(gone)")) + "\""; };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (steps[i].isNotEmpty() && !runXdotool({ "type", "--delay", "20", steps[i].toStdString() }))
            return testing::AssertionFailure() << "xdotool could not type step " << i + 1;
        if (!pumpUntil([&] { return alive != nullptr && field->getText() == steps[i]; }, boundedWaitMs(10000)))
            return testing::AssertionFailure() << "after step " << i + 1 << " the field shows " << shown();
        if (i + 1 == steps.size())
        {
            // The last names the answer, so Open takes it too.
            auto* open = openButtonOf(window);
            if (open == nullptr || !pumpUntil([&] { return open->isEnabled(); }, boundedWaitMs(5000)))
                return testing::AssertionFailure() << "Open is not offered for " << shown();
            keepScreenshot(window.createComponentSnapshot(window.getLocalBounds()), shot);
        }
        if (!runXdotool({ "key", "Return" }))
            return testing::AssertionFailure() << "xdotool could not press Return";
        // A Return before the last enters a folder: the field is left empty
        // for the next name. (The editor hands its Return on in a message of
        // its own, which keys typed meanwhile would overtake.)
        if (i + 1 < steps.size()
            && !pumpUntil([&] { return alive != nullptr && field->getText().isEmpty(); }, boundedWaitMs(10000)))
            return testing::AssertionFailure()
                   << "after the Return of step " << i + 1 << " the field shows " << shown();
    }
    if (!pumpUntil([&] { return alive == nullptr; }, boundedWaitMs(10000)))
        return testing::AssertionFailure()
               << "the window is still open in " << browserOf(window)->getRoot().getFullPathName()
               << ", its field showing " << shown();
    return testing::AssertionSuccess();
}

// Closes, when it goes, a chooser window a failed case left open: a modal
// window would keep every later window of the process from the pointer.
// Done once the window is deleted, which the modal manager does after the
// window's answer has run, so the chooser takes the next question.
struct ClosesLeftChooserWindow
{
    ~ClosesLeftChooserWindow()
    {
        if (auto* window = dynamic_cast<juce::FileChooserDialogBox*>(juce::Component::getCurrentlyModalComponent()))
        {
            juce::Component::SafePointer<juce::Component> alive(window);
            window->exitModalState(0);
            EXPECT_TRUE(pumpUntil([&] { return alive == nullptr; }));
        }
    }
};

} // namespace testing_support
