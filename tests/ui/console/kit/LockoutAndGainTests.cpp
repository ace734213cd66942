// The lockout veils and the input gain control: geometry, texts and drawing
// in software snapshots; the gain control's requests and readout.
#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/AppFont.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/buttons/PlusMinusButton.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/widgets/InputGainSetup.h"
#include "ui/console/kit/windows/LockoutOverlays.h"

#include <gtest/gtest.h>

namespace {

using drawing::argbAt;
using drawing::near;
using drawing::snapshot;

// Sends widget announcements to a fake for one scope. The fake is a member, so it is built before
// the constructor body registers it and destroyed after the destructor body has cleared the global
// pointer. Declare this before the widget under test, so the widget is destroyed first. Leaving
// the scope sets the announcer to null and does not restore an earlier one.
struct AnnouncerInstalled
{
    AnnouncerInstalled() { setWidgetAnnouncer(&fake); }
    ~AnnouncerInstalled() { setWidgetAnnouncer(nullptr); }
    FakeAccessibilityAnnouncer fake;
};

} // namespace

TEST(LockoutOverlays, EachTypeHasItsIconAndMessageAndOthersAnEmptyVeil)
{
    struct Case
    {
        int type;
        const char* message;
        bool icon;
    };
    const Case cases[] = {
        { LockoutOverlays::Recording, "RECORDING IN PROGRESS", true },
        { LockoutOverlays::ShowImport, "SHOW IMPORT IN PROGRESS", true },
        { LockoutOverlays::ShowExport, "SHOW EXPORT IN PROGRESS", true },
        { LockoutOverlays::ShowCreation, "SHOW CREATION IN PROGRESS", true },
        { 9, "", false },
        { -1, "", false },
    };
    // Types 9 and -1 have no entry of their own and must still build an overlay, with an empty
    // message and no icon. The message settings below hold for them too.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        LockoutOverlays overlay(c.type);
        auto& content = overlay.getContent();
        EXPECT_EQ(content.message->text, c.message);
        EXPECT_EQ(overlay.getDescription(), c.message);
        EXPECT_EQ(content.icon != nullptr, c.icon);
        EXPECT_EQ(content.message->maxLines, 2);
        EXPECT_FLOAT_EQ(content.message->fontHeight, 36.0f);
        // The overlay's own description already holds the same text, so the label stays out of the
        // accessibility tree and the message is not offered twice.
        EXPECT_FALSE(content.message->isAccessible());
    }
}

TEST(LockoutOverlays, ShowsThroughItsSignalAndDrawsTheVeilIconAndMessage)
{
    LockoutOverlays overlay(LockoutOverlays::Recording);
    EXPECT_FALSE(overlay.isVisible());
    overlay.setBounds(0, 0, 800, 600);
    auto& content = overlay.getContent();
    // Icon and message are both centred across the 800 pixels: 360 + 80 / 2 = 400 and 256 + 288 /
    // 2 = 400. The icon ends at y = 221 + 80 = 301, above the message that starts at 330.
    EXPECT_EQ(content.iconArea, juce::Rectangle<int>(360, 221, 80, 80));
    EXPECT_EQ(content.message->getBounds(), juce::Rectangle<int>(256, 330, 288, 150));
    overlay.shown(true);
    EXPECT_TRUE(overlay.isVisible());

    const auto shot = snapshot(content);
    // An alpha of 0xCC is 204 of 255, so the veil is black at 0.8. The corner lies clear of icon
    // and message.
    EXPECT_TRUE(near(shot.getPixelAt(5, 5), 0xCC000000, 1)) << drawing::hex(shot.getPixelAt(5, 5));
    // Four pixels below the icon's top edge at 221, on its vertical axis; the next check is at its
    // centre, 221 + 40 = 261.
    EXPECT_GT(shot.getPixelAt(400, 225).getRed(), 0xD0) << "the red record disc";
    EXPECT_EQ(argbAt(shot, 400, 261), 0xFF000000u) << "its black middle";
    int white = 0;
    // The loops cover exactly the message's bounds. The red disc ends above them, so its high red
    // values cannot be counted as white text.
    for (int y = 330; y < 480; ++y)
        for (int x = 256; x < 544; ++x)
            white += shot.getPixelAt(x, y).getRed() > 0xF0;
    EXPECT_GT(white, 200) << "the message";
    overlay.shown(false);
    EXPECT_FALSE(overlay.isVisible());

    LockoutOverlays empty(9);
    empty.setBounds(0, 0, 800, 600);
    // With neither icon nor text, a grid over the whole area must show the same veil.
    const auto veil = snapshot(empty.getContent());
    for (int y = 0; y < 600; y += 13)
        for (int x = 0; x < 800; x += 13)
            ASSERT_TRUE(near(veil.getPixelAt(x, y), 0xCC000000, 1)) << x << "," << y;
}

TEST(InputGainSetup, LaysOutCaptionButtonsAndReadout)
{
    InputGainSetup gain;
    gain.setBounds(0, 0, 300, 100);
    EXPECT_EQ(gain.levelLabel.getBounds(), juce::Rectangle<int>(0, 0, 300, 28));
    // The buttons mirror each other: 54 pixels lie left of the first, and 300 - (224 + 22) = 54
    // right of the second. Caption and buttons share the height, 28 + 72 = 100.
    EXPECT_EQ(gain.decreaseButton->getBounds(), juce::Rectangle<int>(54, 28, 22, 72));
    EXPECT_EQ(gain.increaseButton->getBounds(), juce::Rectangle<int>(224, 28, 22, 72));
    // The readout keeps fractions while the buttons have whole pixels. It runs from 75.7 to 75.7 +
    // 148.6 = 224.3, the gap between them.
    EXPECT_NEAR(gain.readoutArea.getX(), 75.7f, 0.01f);
    EXPECT_NEAR(gain.readoutArea.getWidth(), 148.6f, 0.01f);
    EXPECT_EQ(gain.levelLabel.getText(), "Level");
    EXPECT_EQ(gain.decreaseButton->getDescription(), "Decrease gain");
    EXPECT_EQ(gain.increaseButton->getDescription(), "Increase gain");
}

TEST(InputGainSetup, ReadoutFollowsGainAndOffsetAndStaysEmptyUntilNotified)
{
    AnnouncerInstalled announcer;
    InputGainSetup gain;
    gain.setBounds(0, 0, 300, 100);
    EXPECT_TRUE(gain.readout.getText().isEmpty());
    gain.gain.set(0);
    EXPECT_TRUE(gain.readout.getText().isEmpty()) << "an unchanged 0 emits nothing";
    gain.gain.notify();
    EXPECT_EQ(gain.readout.getText(), "0dB");

    struct Case
    {
        int gain;
        bool offset;
        const char* shown;
    };
    // The offset adds 22 to the shown number: -12 + 22 = 10 and -30 + 22 = -8. The first two cases
    // share a gain, so in the second only the offset's change can rebuild the text.
    const Case cases[] = { { -12, false, "-12dB" }, { -12, true, "10dB" }, { -30, true, "-8dB" }, { 5, false, "5dB" } };
    for (const auto& c : cases)
    {
        gain.offsetReadout.set(c.offset); // the offset alone rebuilds
        gain.gain.set(c.gain);
        EXPECT_EQ(gain.readout.getText(), c.shown) << c.gain << " " << c.offset;
    }
    gain.gain.set(-30);
    gain.offsetReadout.set(false);
    EXPECT_EQ(gain.readout.getText(), "-30dB") << "the offset alone rebuilt it";

    // The number large, the unit at half its size.
    ASSERT_EQ(gain.readout.getNumAttributes(), 2);
    EXPECT_FLOAT_EQ(gain.readout.getAttribute(1).font.getHeight(),
                    getAppFont(0, 1.0f).withPointHeight(20.0f).getHeight());
    EXPECT_EQ(gain.readout.getAttribute(0).colour.getARGB(), 0xFFFFFFFFu);
    EXPECT_TRUE(announcer.fake.made.empty()) << "nothing is announced while the control is not showing";

    // 2147483647 + 22 does not fit an int, so the sum has to be formed in a wider type to read
    // 2147483669.
    gain.gain.set(std::numeric_limits<int>::max());
    gain.offsetReadout.set(true);
    EXPECT_EQ(gain.readout.getText(), "2147483669dB") << "no overflow";
}

TEST(InputGainSetup, PlusAndMinusOnlyAsk)
{
    InputGainSetup gain;
    gain.setBounds(0, 0, 300, 100);
    // A gain other than the initial 0 fills the readout, so a click that altered the number would
    // show up between the two snapshots.
    gain.gain.set(-12);
    int more = 0, less = 0;
    // The connections are declared after the counters and the control, so they disconnect before
    // anything their lambdas or signals use is destroyed.
    sigslot::scoped_connection a = gain.increaseRequested.connect([&] { ++more; });
    sigslot::scoped_connection b = gain.decreaseRequested.connect([&] { ++less; });
    const auto before = snapshot(gain);
    gain.increaseButton->onClick();
    gain.increaseButton->onClick();
    gain.decreaseButton->onClick();
    EXPECT_EQ(more, 2);
    EXPECT_EQ(less, 1);
    // Whoever handles the request has to set the gain; the control neither changes the value
    // itself nor redraws in anticipation.
    EXPECT_EQ(gain.gain.get(), -12);
    const auto after = snapshot(gain);
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 300; x += 3)
            ASSERT_EQ(before.getPixelAt(x, y), after.getPixelAt(x, y)) << x << "," << y;
}
