/*
 * Builds the main window without an application object and checks its title, fixed size and
 * desktop presence.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace {

TEST(MainWindow, TitledFixedSizeAndVisible)
{
    orvane::MainWindow window(orvane::kProgramName);
    window.setVisible(true);
    EXPECT_EQ(window.getName(), juce::String("Mixara App"));
    EXPECT_FALSE(window.isResizable());
    EXPECT_TRUE(window.isOnDesktop());
    // Fatal on null, because the width check dereferences this pointer.
    ASSERT_NE(window.getContentComponent(), nullptr);
    EXPECT_EQ(window.getContentComponent()->getWidth(), 1200);
}

} // namespace
