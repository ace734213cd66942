// Steps the video-console window tests share: the Scene Builder closed by
// Ctrl+W through its peer and brought back by its tab, centred on the page.
#pragma once

#include "app/settings/LumaraSceneBuilderWindow.h"
#include "app/settings/LumaraSettings.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace app_test {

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
        5000));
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
