// How a wireless page asks the user to confirm: the real form shows a JUCE
// alert (drawn by the associated component's look and feel) and answers
// with its button's result; tests put their own answerer in its place.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Confirmation
{
public:
    using Answer = std::function<void(int result)>;

    virtual ~Confirmation() = default;
    virtual void ask(const juce::MessageBoxOptions& options, Answer answer) = 0;
};

// juce::AlertWindow::showAsync.
Confirmation& alertConfirmation();
