// An alert shown inside a settings page, drawn by the page's alert look:
// one button ("Dismiss", result 1), or two (the safe one first, result 0,
// then the action, result 1). Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class AlertWindowLookAndFeel;

// The alert, modal, centred in page; answered (when given) with the result
// unless the page is gone by then.
juce::Component* showPageAlert(juce::Component& page, AlertWindowLookAndFeel& look, const juce::String& message,
                               const juce::String& button1, const juce::String& button2 = {},
                               std::function<void(int)> answered = {});
