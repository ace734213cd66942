// The look of the wireless pages' warnings and confirmations: the program's
// look and feel, but an alert opened with the page (or a child) as its
// associated component gets a yellow warning triangle at the top, a dark
// box, its message 15 pixels lower, 112-pixel buttons, a red "Cancel" and a
// blue "Continue". The page sets it on itself and outlives every alert that
// uses it. Message thread only.
#pragma once

#include "ui/common/OrvaneLookAndFeel.h"

#include <memory>

class WirelessWarningLookAndFeel : public OrvaneLookAndFeel
{
public:
    WirelessWarningLookAndFeel();
    ~WirelessWarningLookAndFeel() override;

    // Two buttons: the first answers 0 and Escape, the second 1 and Return;
    // one button answers 1 to both keys; any other count gets no button.
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
                                         juce::Component* associatedComponent) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    juce::Array<int> getWidthsForTextButtons(juce::AlertWindow&, const juce::Array<juce::TextButton*>&) override;

    juce::Component& getWarningIcon() { return *warningIcon; }

private:
    void releaseIcon();

    std::unique_ptr<juce::Drawable> warningIcon;
};
