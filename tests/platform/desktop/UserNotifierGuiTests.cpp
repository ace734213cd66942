// LinuxUserNotifier shows a real JUCE alert window under the test display.
#include "platform/desktop/LinuxUserNotifier.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace {

// Runs inside the box's modal loop: reads the box, then presses its button.
// Gives up after ten seconds so a box that never shows cannot hang the test.
struct BoxReader : juce::Timer
{
    juce::String title, description, button;
    int buttons = 0;
    bool found = false;
    int ticks = 0;

    void timerCallback() override
    {
        if (auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()))
        {
            found = true;
            title = box->getName();
            description = box->getDescription();
            buttons = box->getNumButtons();
            for (auto* child : box->getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*>(child))
                    button = b->getButtonText();
            stopTimer();
            box->exitModalState(0);
        }
        else if (++ticks > 200)
        {
            stopTimer();
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        }
    }
};

TEST(LinuxUserNotifier, ShowsAModalWarningAndReturnsWhenItIsDismissed)
{
    BoxReader reader;
    reader.startTimer(50);
    LinuxUserNotifier().showBlockingWarning("Error", "Missing fonts, please reinstall Mixara App");
    reader.stopTimer();

    ASSERT_TRUE(reader.found);
    EXPECT_EQ(reader.title, "Error");
    EXPECT_EQ(reader.description, "Error. Missing fonts, please reinstall Mixara App");
    EXPECT_EQ(reader.buttons, 1);
    EXPECT_EQ(reader.button, "OK");
}

} // namespace
