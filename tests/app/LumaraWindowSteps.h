// Steps the video-console window tests share: the Scene Builder closed by
// Ctrl+W through its peer and brought back by its tab, centred on the page;
// the menu windows showing, and a click with the display's own pointer.
#pragma once

#include "app/settings/LumaraSceneBuilderWindow.h"
#include "app/settings/LumaraSettings.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace app_test {

using testing_support::menuWindowsShown;

// The main window, whose peer main is, minimised by the window manager
// (xdotool) and off the screen, so that grabs of the video console's windows
// show them and not the main window where it lies over them: JUCE hears that
// it is minimised before the window manager has taken it off.
inline void minimiseOutOfTheWay(juce::ComponentPeer& main)
{
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xdotool", "windowminimize", testing_support::windowIdOf(main) },
                                        testing_support::boundedWaitMs(10000)),
              0);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return main.isMinimised(); }, testing_support::boundedWaitMs(5000)))
        << "the main window minimised";
    ASSERT_TRUE(testing_support::pumpUntil([&] { return testing_support::viewableOnServer(main) == false; },
                                           testing_support::boundedWaitMs(5000)))
        << "the main window still on the screen";
}

// A click with the display's own pointer (xdotool) at c's centre.
inline void clickWithPointer(juce::Component& c)
{
    const auto at = c.getScreenBounds().getCentre();
    ASSERT_EQ(testing_support::runToEnd(
                  { "/usr/bin/xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1" },
                  testing_support::boundedWaitMs(10000)),
              0);
}

// clickTab clicks one of the page's tabs; stage is the console it is bound to.
inline void closeByCtrlWAndReopenCentred(LumaraSettings& page, const std::function<void(int)>& clickTab,
                                         const BaseSessionInfo::UID& stage)
{
    using testing_support::pumpUntil;
    auto& builder = *page.sceneBuilderWindow;
    // The key goes to the focused component: the window's own, not one a
    // window closing just before left behind.
    builder.toFront(true);
    ASSERT_TRUE(pumpUntil(
        [&] {
            builder.grabKeyboardFocus();
            return builder.hasKeyboardFocus(false);
        },
        testing_support::boundedWaitMs(5000)));
    builder.getPeer()->handleKeyPress(juce::KeyPress('w', juce::ModifierKeys::commandModifier, 'w'));
    ASSERT_TRUE(pumpUntil([&] { return !builder.isOnDesktop(); }));
    EXPECT_EQ(builder.device.get(), BaseSessionInfo::UID());
    clickTab(LumaraSettings::sceneBuilderTab);
    ASSERT_TRUE(pumpUntil([&] { return builder.isShowing(); }));
    EXPECT_EQ(builder.device.get(), stage);
    const auto area =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(builder.getScreenBounds())->totalArea;
    const auto centred = builder.getBounds().withCentre(page.getScreenBounds().getCentre()).constrainedWithin(area);
    EXPECT_LE(std::abs(builder.getX() - centred.getX()), 16);
    EXPECT_LE(std::abs(builder.getY() - centred.getY()), 16);
}

} // namespace app_test
