// The hosting views in a window on the virtual display: their buttons
// clicked through the peer, the QR code read back by zbarimg from the
// window's grab, and the offline notice as drawn.
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/console/calling/hosting/QrReadBack.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/hosting/CallingPortal.h"
#include "ui/console/calling/hosting/SIPHostControl.h"
#include "ui/console/calling/hosting/SIPHostingPage.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using testing_support::countNear;

// Each test starts from the same fake console: hosting off, its toggle enabled, one code, and a
// Wi-Fi address as the only address. The tests act on the window and on client.tree, then check
// both, so a click has to travel through the tree and back into the view.
struct HostingWindow : ::testing::Test
{
    HostingWindow()
    {
        // Set before a test builds its view. The destructor sets it back to empty, so the host
        // does not carry over into whatever test runs next.
        setCallingPortalHost("portal.example");
        client.tree = hidsim::FakeConsole::makeConsoleTree(7);
        calling()
            .setProperty(sipKelmCode, "ZX9K2A", nullptr)
            .setProperty(sipCallHostingEnabled, false, nullptr)
            .setProperty(sipCallHostingToggleEnabled, true, nullptr);
        // The Wi-Fi address alone keeps the console online. Blanking that one property is
        // therefore enough to reach the offline state.
        network()
            .setProperty(ipAddress, "", nullptr)
            .setProperty(wifiIpAddress, "192.168.4.20", nullptr)
            .setProperty(cellIpAddress, "", nullptr);
    }
    ~HostingWindow() override { setCallingPortalHost({}); }

    juce::ValueTree calling() { return client.tree.getChildWithName(SIPCALLING); }
    juce::ValueTree network() { return client.tree.getChildWithName(NETWORK); }

    // What zbarimg last read on the window where view drew its QR code,
    // waiting for expected (the window may not have repainted yet).
    std::string qrOnScreen(juce::Component& view, juce::Rectangle<int> area, const std::string& expected,
                           const char* shotName)
    {
        // Kept outside the lambda so that the last reading survives a timeout and shows up in the
        // caller's comparison.
        std::string text = "(nothing)";
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            shot = window.grab();
            // area is in the view's own coordinates; grabPoint of the view's origin shifts it to
            // where the view lies in the grab. An invalid grab leaves the previous reading as it
            // was.
            if (shot.isValid())
                text = qr_read_back::decode(shot, area + window.grabPoint(view, {})).value_or("(nothing)");
            return text == expected;
        })) << shotName
            << ": the code read as " << expected;
        // Saved whether or not the wait succeeded, so a failed reading leaves its picture behind.
        window.save(shot, shotName);
        return text;
    }

    // Members are destroyed in reverse order, so the client outlives the window. A view built
    // inside a test goes before both.
    SyncMultiClient client;
    window_testing::HostWindow window { 0xff202020, 800, 401 };
    juce::Image shot;
};

TEST_F(HostingWindow, PanelEnablesHostingThroughThePeerAndShowsTheJoinAddressAsQr)
{
    if (!qr_read_back::available())
        GTEST_SKIP() << "zbarimg is not installed (zbar-tools)";
    // Declared ahead of the panel that is handed them, so they are destroyed after it.
    Property_Base<SIPUtils::SIPNavigation> pages;
    sigslot::signal_st<bool> openSettings;
    SIPHostControl panel(client, pages, openSettings);
    panel.setBounds(10, 10, 600, 300);
    window.addAndMakeVisible(panel);
    ASSERT_TRUE(window.showOnDisplay());

    auto& enable = *panel.enableButton;
    ASSERT_TRUE(enable.isShowing());
    // Waits for the first paint before clicking. The probe sits 12 px in from the button's left
    // edge at half height, and the colour may be off by 3.
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        const auto face = window.grabPoint(enable, { 12, enable.getHeight() / 2 });
        return shot.isValid() && drawing::near(shot.getPixelAt(face.x, face.y), GetUIColour(112).getARGB(), 3);
    })) << "the button's face";
    window.save(shot, "hosting-panel-off.png");

    window.click(window.grabPoint(enable, enable.getLocalBounds().getCentre()));
    // The panel's mode is what is waited for; the tree is then read without another wait, so the
    // property must already be true when the mode changes.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return panel.mode.get() == SIPHostControl::Mode::HostingOn; }));
    EXPECT_EQ(juce::var(true), calling().getProperty(sipCallHostingEnabled));
    EXPECT_FALSE(enable.isVisible());
    EXPECT_EQ("https://portal.example/ZX9K2A",
              qrOnScreen(panel, panel.qrArea, "https://portal.example/ZX9K2A", "hosting-panel-on.png"));

    // The code changes on the console's side while hosting is on. The label is polled first, then
    // the QR code by its own wait, because the repaint can come later than the text.
    calling().setProperty(sipKelmCode, "QQ77MM", nullptr);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return panel.codeLabel.getText() == "QQ77MM"; }));
    EXPECT_EQ("https://portal.example/QQ77MM",
              qrOnScreen(panel, panel.qrArea, "https://portal.example/QQ77MM", "hosting-panel-new-code.png"));
    // The window belongs to the fixture and the panel to this test, so the panel is detached while
    // both still exist.
    window.removeAllChildren();
}

TEST_F(HostingWindow, PanelWithoutAnAddressDrawsTheOfflineIconAlone)
{
    // Hosting is on here, so the missing address alone has to keep the QR code away.
    calling().setProperty(sipCallHostingEnabled, true, nullptr);
    network().setProperty(wifiIpAddress, "", nullptr);
    Property_Base<SIPUtils::SIPNavigation> pages;
    sigslot::signal_st<bool> openSettings;
    SIPHostControl panel(client, pages, openSettings);
    panel.setBounds(10, 10, 600, 300);
    window.addAndMakeVisible(panel);
    ASSERT_TRUE(window.showOnDisplay());
    // Areas are relative to the panel, so its position is added: the square at 40,60 is looked for
    // at 50,70 in the grab.
    const auto icon = panel.offlineIconArea + panel.getPosition();
    const auto qr = juce::Rectangle<int>(40, 60, 90, 90) + panel.getPosition();
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        // Waiting for the icon gives the two zero counts below their meaning: on a window not yet
        // painted they would hold without proving anything.
        return shot.isValid() && countNear(shot, icon, juce::Colours::white.getARGB(), 24) > 100;
    })) << "the crossed-out cloud";
    window.save(shot, "hosting-panel-offline.png");
    EXPECT_EQ(0, countNear(shot, qr, juce::Colours::black.getARGB(), 24)) << "no QR code while offline";
    // icon is already in window coordinates, so the strip from the panel's top at y = 10 down to
    // the icon is icon.getY() - 10 high.
    EXPECT_EQ(0, countNear(shot, { 10, 10, 600, icon.getY() - 10 }, juce::Colours::white.getARGB(), 24))
        << "nothing above the icon";
    window.removeAllChildren();
}

TEST_F(HostingWindow, PageTurnsHostingOnThroughThePeerAndShowsTheJoinAddressAsQr)
{
    if (!qr_read_back::available())
        GTEST_SKIP() << "zbarimg is not installed (zbar-tools)";
    MxSyncTypes::SIPCalling record(client);
    SIPHostingPage page(record);
    page.setBounds(10, 10, 780, 381);
    window.addAndMakeVisible(page);
    ASSERT_TRUE(window.showOnDisplay());
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        // More than 50 pixels near the text's colour show that the line is painted, which the
        // check for no black pixels below relies on.
        return shot.isValid()
               && countNear(shot, page.offLine.getBounds() + page.getPosition(), GetUIColour(64).getARGB(), 24) > 50;
    })) << "the off line";
    window.save(shot, "hosting-page-off.png");
    EXPECT_EQ(0, countNear(shot, page.qrArea + page.getPosition(), juce::Colours::black.getARGB(), 24))
        << "no QR code while off";

    // The same button turns hosting on and later off, so one reference serves both clicks.
    auto& button = *page.hostingButton;
    window.click(window.grabPoint(button, button.getLocalBounds().getCentre()));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return page.joinLine.isVisible(); }));
    EXPECT_EQ(juce::var(true), calling().getProperty(sipCallHostingEnabled));
    EXPECT_EQ("https://portal.example/ZX9K2A",
              qrOnScreen(page, page.qrArea, "https://portal.example/ZX9K2A", "hosting-page-on.png"));

    // The second click takes the way back: the off line must return and the tree must hold false
    // again.
    window.click(window.grabPoint(button, button.getLocalBounds().getCentre()));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return page.offLine.isVisible(); }));
    EXPECT_EQ(juce::var(false), calling().getProperty(sipCallHostingEnabled));
    window.removeAllChildren();
}

} // namespace
