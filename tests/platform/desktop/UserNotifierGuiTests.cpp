// LinuxUserNotifier shows a real JUCE alert window under the test display.
#include "platform/desktop/LinuxUserNotifier.h"

#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>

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

// Runs inside the box's modal loop: once the box is on the screen, takes it
// as the X server shows it, then presses its button.
struct BoxGrabber : juce::Timer
{
    juce::Image shot;
    juce::Colour background;
    int ticks = 0;

    void timerCallback() override
    {
        auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (box != nullptr && box->isShowing() && box->getPeer() != nullptr)
        {
            background = box->findColour(juce::AlertWindow::backgroundColourId);
            const auto id = std::to_string(reinterpret_cast<std::uintptr_t>(box->getPeer()->getNativeHandle()));
            auto grab = testing_support::grabWindow(id);
            // Drawn: the right-hand middle, away from text and icon, has the box's colour.
            if (grab.isValid() && grab.getPixelAt(grab.getWidth() - 6, grab.getHeight() / 2) == background)
            {
                shot = grab;
                stopTimer();
                box->exitModalState(0);
                return;
            }
        }
        if (++ticks > 1200) // a minute and more: grabs are slow on a loaded machine
        {
            stopTimer();
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        }
    }
};

// The warning triangle as the X server shows the box: all of it inside the
// box, off its edges, its apex above the middle of its base. (JUCE's own box
// drew it 13 px over the top and left edges, which cut its top off.)
TEST(LinuxUserNotifier, DrawsTheWarningTriangleWhole)
{
    BoxGrabber grabber;
    grabber.startTimer(50);
    LinuxUserNotifier().showBlockingWarning("Error",
                                            "Kelm Convoy is running, please close it before running Mixara App.");
    grabber.stopTimer();
    ASSERT_TRUE(grabber.shot.isValid()) << "the box was not grabbed";
    testing_support::keepScreenshot(grabber.shot, "warning-box.png");

    // The triangle's faint orange over the box's slate: far more red than blue.
    const auto& shot = grabber.shot;
    const auto isIcon = [&](int x, int y) {
        const auto c = shot.getPixelAt(x, y);
        return c.getRed() > c.getBlue() + 40;
    };
    int left = shot.getWidth(), right = -1, top = shot.getHeight(), bottom = -1, count = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            if (isIcon(x, y))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                ++count;
            }
    ASSERT_GT(count, 400) << "no triangle";
    EXPECT_GE(left, 4) << "cut by the left edge";
    EXPECT_GE(top, 4) << "cut by the top edge";
    EXPECT_LE(right, shot.getWidth() - 5);
    EXPECT_LE(bottom, shot.getHeight() - 5);

    int apexLeft = right, apexRight = left;
    for (int x = left; x <= right; ++x)
        if (isIcon(x, top))
        {
            apexLeft = std::min(apexLeft, x);
            apexRight = std::max(apexRight, x);
        }
    EXPECT_LE(apexRight - apexLeft, (right - left) / 4) << "the top is cut flat";
    EXPECT_NEAR((apexLeft + apexRight) / 2.0, (left + right) / 2.0, 2.0) << "the apex is off the base's middle";
    // An equilateral-looking triangle: about as tall as it is wide.
    EXPECT_GT(bottom - top, (right - left) * 3 / 4);
}

} // namespace
