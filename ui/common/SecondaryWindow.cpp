#include "ui/common/SecondaryWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

void openSecondaryWindow(juce::TopLevelWindow& window, int desktopStyleFlags, juce::Component* over)
{
    if (!(window.isOnDesktop() && window.isVisible()))
    {
        window.addToDesktop(desktopStyleFlags);
        window.setAlwaysOnTop(true);
        window.centreAroundComponent(over, window.getWidth(), window.getHeight());
        window.setVisible(true);
    }
    window.toFront(true);
}
