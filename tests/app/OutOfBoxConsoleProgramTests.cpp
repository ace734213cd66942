// The flagship console as the demo plugs it, out of its box, in the running
// program: its fader 9 plays calling slot 1, so the console's selection of
// that channel opens the call panel. A quick dial placed there rings, goes
// on air with the peer's code and ends on the dialog's home page as the
// console answers; the processing tab's hosting panel shows the console's
// code with the QR code of its join address; the home page's "Hosting" and
// "Advanced" are open and lead to the hosting page and to the calling
// settings under their page selector.
#include "tests/app/ProgramOnDesk.h"

#include "app/main/RightPanel.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/popups/SIPConfigPopup.h"
#include "app/settings/SettingsPage.h"
#include "sync/records/CallingRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsoleCalling.h"
#include "tools/OutOfBoxConsole.h"
#include "ui/console/calling/advanced/GroupPageSelector.h"
#include "ui/console/calling/advanced/SIPAdvanced.h"
#include "ui/console/calling/common/SIPCallButton.h"
#include "ui/console/calling/dialog/ParloSlot.h"
#include "ui/console/calling/dialog/SIPConfigComp.h"
#include "ui/console/calling/dialog/SIPConfigHome.h"
#include "ui/console/calling/hosting/SIPHostControl.h"
#include "ui/console/calling/hosting/SIPHostingPage.h"
#include "ui/console/calling/placing/SIPBookEntryPage.h"
#include "ui/console/calling/placing/SIPMakeACall.h"
#include "ui/console/calling/placing/SIPPhoneBookItem.h"
#include "ui/console/channels/ChanConfigCompBase.h"
#include "ui/console/channels/SIPCallingDisplay.h"
#include "ui/console/channels/SourceSetupBase.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/kit/buttons/BasicMxButton.h"
#include "ui/console/processing/tab/SourceProcessingMx.h"
#include "ui/console/settings/DeviceConfigPanel.h"

#include <gtest/gtest.h>

namespace out_of_box_console {

using namespace SyncIds;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;
using State = SIPUtils::SlotState;

class OutOfBoxStudioInProgram : public app_test::ProgramOnDesk
{
protected:
    std::map<juce::String, juce::String> settings() const override
    {
        return { { "CallingPortalHost", "portal.example" } };
    }

    void SetUp() override
    {
        ProgramOnDesk::SetUp();
        if (HasFatalFailure())
            return;
        const auto& studio = *sim::findSimulatedUnit("mixara-studio");
        desk.plug(studio);
        console = std::dynamic_pointer_cast<hidsim::OutOfBoxConsole>(desk.modelOf(studio));
        ASSERT_NE(console, nullptr);
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate, 30000, 30000));
        ASSERT_TRUE(syncedAndShown(*console, 30000));

        // The console's own selection of fader 9, Parlo 1's: its window.
        console->tree().getChildWithName(SYSTEM).setProperty(systemChannelSelected, 8, nullptr);
        ASSERT_TRUE(until([&] { return main->chanConfigPopup->isVisible() && callPanel().isShowing(); }));
    }

    void TearDown() override
    {
        ProgramOnDesk::TearDown();
        desk.unplugAll();
    }

    ChanConfigCompBase& channelWindow() { return *main->chanConfigPopup->flagshipPage; }
    SIPCallingDisplay& callPanel()
    {
        return *dynamic_cast<SourceSetupBase&>(*channelWindow().sourceSetup).callingDisplay;
    }
    SIPConfigComp& calling() { return *main->sipConfigPopup->content; }
    juce::String slotState(int slot)
    {
        return app_test::child(console->tree(), SIPCALLSLOTS, slot)[sipSlotCallState].toString();
    }

    std::shared_ptr<hidsim::OutOfBoxConsole> console;
};

TEST_F(OutOfBoxStudioInProgram, AQuickDialRingsGoesOnAirAndEndsAsTheConsoleAnswers)
{
    ASSERT_TRUE(until([&] { return callPanel().slotState.get() == State::Ready; }));
    clickCentre(*callPanel().joinButton);
    ASSERT_TRUE(until([&] { return calling().makeACall->isShowing(); }));
    // The console's phone book, its entries by name.
    auto& row = *calling().makeACall->rows[0];
    EXPECT_EQ(row.caption.getText(), "Studio B\nB7X2KQ");
    clickCentre(row);
    auto& entry = *calling().bookEntry;
    ASSERT_TRUE(until([&] { return entry.isShowing() && entry.callButton->isShowing(); }));
    clickCentre(*entry.callButton);
    ASSERT_TRUE(until([&] { return calling().home->isShowing(); }));
    EXPECT_EQ(main->sipNavigation.get(), Nav { SIPConfigNav::Home });

    // It rings on slot 1, then goes on air with the peer, who hosts.
    auto& tile = *calling().home->slots[0];
    ASSERT_TRUE(until([&] { return tile.slotState.get() == State::Connecting; }, testing_support::boundedWaitMs(5000)))
        << slotState(0);
    EXPECT_EQ(tile.button->text.getText(), "Cancel");
    ASSERT_TRUE(until([&] { return tile.slotState.get() == State::Connected; },
                      testing_support::boundedWaitMs(hidsim::FakeConsoleCalling::ringMs + 5000)))
        << slotState(0);
    EXPECT_EQ(tile.statusText.getText(), "B7X2KQ\nis Hosting");
    EXPECT_EQ(tile.button->text.getText(), "ON AIR\nDisconnect");
    grabMainWindow("out-of-box-studio-on-air.png");

    // Disconnect: the console ends it, the slot is ready for the next.
    clickCentre(*tile.button);
    ASSERT_TRUE(until([&] { return tile.slotState.get() == State::Ready; }, testing_support::boundedWaitMs(5000)))
        << slotState(0);
    EXPECT_EQ(tile.statusText.getText(), "Ready");
    EXPECT_EQ(parseSipSlotCallReason(slotState(0)), 5) << slotState(0);
}

TEST_F(OutOfBoxStudioInProgram, HostingAndAdvancedAreOpenAndLeadToTheHostingPageAndThePageSelector)
{
    // The processing tab's hosting panel: the console hosts, its code and
    // the QR code of its join address.
    auto& tab = dynamic_cast<SourceProcessingMx&>(*channelWindow().processingTab);
    auto& hosting = *tab.hostingControl;
    ASSERT_TRUE(until([&] { return hosting.isShowing() && hosting.mode.get() == SIPHostControl::Mode::HostingOn; }));
    EXPECT_EQ(hosting.codeLabel.getText(), "K7M2QX");
    EXPECT_TRUE(hosting.qrVisible && hosting.qrImage != nullptr);

    // "Parlo Configuration": the dialog's home page, its two ways on open.
    clickCentre(*tab.callingLink);
    ASSERT_TRUE(until([&] { return main->sipConfigPopup->isVisible() && calling().home->isShowing(); }));
    auto& home = *calling().home;
    for (auto* button : { home.hosting.get(), home.advanced.get() })
    {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->getAlpha(), 1.0f);
    }

    clickCentre(*home.hosting);
    auto& page = *calling().hostingPage;
    ASSERT_TRUE(until([&] { return page.isShowing(); }));
    EXPECT_EQ(main->sipNavigation.get(), (Nav { SIPConfigNav::Home, SIPConfigNav::Hosting }));
    EXPECT_EQ(page.codeLabel.getText(), "K7M2QX");
    EXPECT_TRUE(page.codeLabel.isVisible());
    EXPECT_NE(page.qrImage, nullptr);
    EXPECT_TRUE(page.hostingButton->isEnabled());

    // Back home, then "Advanced": System's "Parlo", its first group page
    // under the page selector.
    clickCentre(calling().back);
    ASSERT_TRUE(until([&] { return home.isShowing(); }));
    clickCentre(*home.advanced);
    ASSERT_TRUE(until([&] { return !main->sipConfigPopup->isVisible(); }));
    auto& settings = main->rightPanel->getSettingsPage().getConsoleSettings();
    auto& advanced = *settings.configPanel->callingPage;
    ASSERT_TRUE(until([&] { return advanced.isShowing(); }));
    EXPECT_EQ(engine->uiMode.get(), MXSUIMode::DeviceConfig);
    EXPECT_TRUE(advanced.getSelector().isShowing());
    EXPECT_TRUE(advanced.getGroupPage(0).isShowing());
    grabMainWindow("out-of-box-studio-calling-settings.png");
}

} // namespace out_of_box_console
