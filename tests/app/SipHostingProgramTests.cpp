// Hosting through the running program: a fake flagship console (firmware
// 1.6.0) on Wi-Fi with calling slot 1 (source 16) on its selected channel 1
// and the portal host set before start. The processing tab's calling link
// opens the dialog on its home page, "Hosting" on the hosting page, whose
// button turns the console's hosting on, and the QR code on the window's
// grab reads back as the join address. "Advanced" leads to the settings
// panel's "Parlo" page. The slot's session about to expire brings the
// dialog up on the warning; Extend through the peer reaches the console.
// Then what the console may send wrong: a code no QR code holds, a state
// text of a megabyte, the console unplugged while the warning shows.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/popups/SIPConfigPopup.h"
#include "app/settings/SettingsPage.h"
#include "assembly/OrvaneEngine.h"
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/console/calling/hosting/QrReadBack.h"
#include "tests/ui/console/channels/ConsoleSources.h"
#include "tools/FakeConsole.h"
#include "ui/console/calling/advanced/SIPAdvanced.h"
#include "ui/console/calling/dialog/SIPConfigComp.h"
#include "ui/console/calling/dialog/SIPConfigHome.h"
#include "ui/console/calling/dialog/SIPTimeout.h"
#include "ui/console/calling/hosting/SIPHostControl.h"
#include "ui/console/calling/hosting/SIPHostingPage.h"
#include "ui/console/channels/ChanConfigCompBase.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/kit/buttons/BasicMxButton.h"
#include "ui/console/processing/tab/SourceProcessingMx.h"
#include "ui/console/settings/DeviceConfigPanel.h"

#include <gtest/gtest.h>

namespace hosting_story {

using namespace SyncIds;
using app_test::child;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;

class HostingInProgram : public app_test::ProgramOnDesk
{
protected:
    static juce::ValueTree consoleTree()
    {
        auto tree = app_test::callingConsoleTree({ { 1, 16 } });
        tree.getChildWithName(NETWORK)
            .setProperty(ipAddress, "", nullptr)
            .setProperty(wifiIpAddress, "192.168.4.20", nullptr)
            .setProperty(cellIpAddress, "", nullptr);
        tree.getChildWithName(SIPCALLING)
            .setProperty(sipKelmCode, "ZX9K2A", nullptr)
            .setProperty(sipCallHostingEnabled, false, nullptr)
            .setProperty(sipCallHostingToggleEnabled, true, nullptr);
        tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 1, nullptr);
        return tree;
    }

    std::map<juce::String, juce::String> settings() const override
    {
        return { { "CallingPortalHost", "portal.example" } };
    }

    void plugAndOpen()
    {
        auto desc = hidsim::FakeConsole::consoleDescription("MXS-HOST");
        desc.productId = 48;
        desc.releaseNumber = 0x0160;
        unit = backend.plug({ desc, console });
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate, 30000, 30000));
        ASSERT_TRUE(syncedAndShown(*console, 30000));
        ASSERT_TRUE(until([&] { return main->chanConfigPopup->isVisible() && tab().isShowing(); }));
    }

    // Each click given a few rounds to go through.
    void clickCentre(juce::Component& c)
    {
        ProgramOnDesk::clickCentre(c);
        settle();
    }
    bool consoleHolds(const std::function<bool()>& c) { return untilConsoleHolds(*console, c); }

    SourceProcessingMx& tab()
    {
        return dynamic_cast<SourceProcessingMx&>(*main->chanConfigPopup->flagshipPage->processingTab);
    }
    SIPConfigComp& dialog() { return *main->sipConfigPopup->content; }
    juce::ValueTree slot(int s) { return child(console->tree(), SIPCALLSLOTS, s); }
    juce::ValueTree calling() { return console->tree().getChildWithName(SIPCALLING); }
    bool extendSent(int s) { return DecodeSignalVar(slot(s).getProperty(sipSlotCallExtend)).first == juce::var(true); }

    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(consoleTree());
    hidsim::UnitHandle unit {};
};

TEST_F(HostingInProgram, HostingWithItsQrCodeTheAdvancedPageAndExtend)
{
    if (!qr_read_back::available())
        GTEST_SKIP() << "zbarimg is not installed (zbar-tools)";
    ASSERT_NO_FATAL_FAILURE(plugAndOpen());

    // A calling source on a channel switched hosting on; the console turns
    // it off again.
    ASSERT_TRUE(consoleHolds([&] { return bool(calling()[sipCallHostingEnabled]); }));
    calling().setProperty(sipCallHostingEnabled, false, nullptr);

    // The channel's Parlo tab: the hosting panel, hosting off.
    clickCentre(*tab().parloTabButton);
    ASSERT_TRUE(until([&] { return tab().hostingControl->enableButton->isShowing(); }));

    // Its link opens the dialog on the home page; "Hosting" on the hosting page.
    clickCentre(*tab().callingLink);
    ASSERT_TRUE(until([&] { return main->sipConfigPopup->isVisible() && dialog().home->isShowing(); }));
    clickCentre(*dialog().home->hosting);
    auto& page = *dialog().hostingPage;
    ASSERT_TRUE(until([&] { return page.isShowing(); }));
    EXPECT_EQ(page.portalLine.getText(), "on portal.example");
    settle();
    const auto timers = fake->manualClock.runningTimers();

    clickCentre(*page.hostingButton);
    ASSERT_TRUE(consoleHolds([&] { return bool(calling()[sipCallHostingEnabled]); }));
    ASSERT_TRUE(until([&] { return page.joinLine.isShowing() && page.codeLabel.getText() == "ZX9K2A"; }));
    EXPECT_EQ(page.hostingButton->text.getText(), "Turn Off Hosting");
    std::string read = "(nothing)";
    grabWindowUntil("hosting-program-page.png", [&](const juce::Image& image) {
        read = qr_read_back::decode(image, page.qrArea + at(page, {})).value_or("(nothing)");
        return read == "https://portal.example/ZX9K2A";
    });
    EXPECT_EQ(read, "https://portal.example/ZX9K2A");
    // The panel behind the dialog follows the console too.
    EXPECT_EQ(tab().hostingControl->mode.get(), SIPHostControl::Mode::HostingOn);

    // Shown and nothing changing: no timer of its own.
    settle();
    EXPECT_EQ(fake->manualClock.runningTimers(), timers);

    // "Advanced": the settings panel on System, "Parlo".
    clickCentre(dialog().back);
    ASSERT_TRUE(until([&] { return dialog().home->isShowing(); }));
    clickCentre(*dialog().home->advanced);
    auto& panel = *main->rightPanel->getSettingsPage().getConsoleSettings().configPanel;
    ASSERT_TRUE(until([&] { return panel.callingPage != nullptr && panel.callingPage->isShowing(); }));
    EXPECT_EQ(engine->uiMode.get(), MXSUIMode::DeviceConfig);
    EXPECT_FALSE(main->sipConfigPopup->isVisible());

    // The session on slot 1 is about to expire: the warning names it, over
    // the settings panel.
    slot(0).setProperty(sipSlotCallState, "Expiring", nullptr);
    ASSERT_TRUE(until([&] { return main->sipConfigPopup->isVisible() && dialog().timeout->isShowing(); }));
    EXPECT_EQ(main->sipNavigation.get().back(), SIPConfigNav::Timeout);
    ASSERT_FALSE(dialog().timeout->expiringSlots.get().empty());
    EXPECT_EQ(dialog().timeout->expiringSlots.get().front(), 0);
    clickCentre(*dialog().timeout->extendButton);
    ASSERT_TRUE(consoleHolds([&] { return extendSent(0); }));
    EXPECT_FALSE(extendSent(1) || extendSent(2));
    ASSERT_TRUE(until([&] { return !main->sipConfigPopup->isVisible(); }));
    EXPECT_EQ(main->sipNavigation.get(), Nav { SIPConfigNav::Home });
}

TEST_F(HostingInProgram, WhatTheConsoleSendsWrongLeavesThePagesAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(plugAndOpen());
    clickCentre(*tab().parloTabButton);
    clickCentre(*tab().callingLink);
    ASSERT_TRUE(until([&] { return dialog().home->isShowing(); }));
    clickCentre(*dialog().home->hosting);
    auto& page = *dialog().hostingPage;
    ASSERT_TRUE(until([&] { return page.isShowing() && page.qrImage != nullptr; }));

    // A code no QR code holds: the page drops its image and goes on.
    const auto longCode = juce::String::repeatedString("K", 3000);
    calling().setProperty(sipKelmCode, longCode, nullptr);
    ASSERT_TRUE(until([&] { return page.codeLabel.getText() != "ZX9K2A"; }));
    EXPECT_EQ(page.qrImage, nullptr);
    EXPECT_EQ(tab().hostingControl->qrImage, nullptr);
    calling().setProperty(sipKelmCode, "QQ77", nullptr);
    ASSERT_TRUE(until([&] { return page.qrImage != nullptr && page.codeLabel.getText() == "QQ77"; }));

    // The warning for slot 1; a megabyte of state text on slot 3 adds none.
    slot(0).setProperty(sipSlotCallState, "Expiring", nullptr);
    ASSERT_TRUE(until([&] { return dialog().timeout->isShowing(); }));
    slot(2).setProperty(sipSlotCallState, juce::String::repeatedString("{\"state\":\"Expiring\"}", 50000), nullptr);
    settle();
    settle();
    EXPECT_EQ(dialog().timeout->expiringSlots.get().size(), 1u);

    // Unplugged while the warning shows: the program goes on.
    backend.unplug(unit);
    ASSERT_TRUE(until([&] { return main->sidebar->getDeviceList().getTiles().isEmpty(); }));
    settle();
}

} // namespace hosting_story
