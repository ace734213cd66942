// The advanced calling settings in the running program: a fake console at
// firmware 1.6.0 on the virtual HID backend, "Device Configuration", System,
// "Parlo"; the jitter range and the SIP account password edited through the
// window's peer and read back from the console's own tree, the console's own
// change shown, and the page idle while nothing changes. Secrets are
// compared, never printed.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/advanced/GroupPageSelector.h"
#include "ui/console/calling/advanced/SIPAdvanced.h"
#include "ui/console/calling/advanced/SettingGroupPage.h"
#include "ui/console/calling/advanced/SipAdvancedRows.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/kit/buttons/BasicMxButton.h"
#include "ui/console/settings/DeviceConfigPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

class SipAdvancedInProgram : public app_test::ProgramOnDesk
{
protected:
    static juce::ValueTree consoleTree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree(7);
        app_test::putConsoleAtRest(tree);
        tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, true, nullptr);
        tree.getChildWithName(SIPADVANCED)
            .setProperty(receiveJitterBufferMin, 200, nullptr)
            .setProperty(receiveJitterBufferMax, 1000, nullptr)
            .setProperty(sipAccountPassword, "old-secret", nullptr)
            .setProperty(sipUnitName, "Desk A", nullptr);
        return tree;
    }

    void SetUp() override
    {
        ProgramOnDesk::SetUp();
        if (HasFatalFailure())
            return;
        console = std::make_shared<hidsim::FakeConsole>(consoleTree());
        auto desc = hidsim::FakeConsole::consoleDescription("MXS-SIP");
        desc.productId = 48;
        desc.releaseNumber = 0x0160;
        unit = backend.plug({ desc, console });
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate, 30000, 30000));
        ASSERT_TRUE(syncedAndShown(*console, 30000));
        ASSERT_TRUE(until([&] { return consoleSettings().homePage != nullptr && consoleSettings().homePage->isShowing(); }));
        clickCentre(*consoleSettings().homePage->deviceConfigTile);
        ASSERT_TRUE(until([&] { return engine->uiMode.get() == MXSUIMode::DeviceConfig; }));
    }

    MXSSettings& consoleSettings() { return main->rightPanel->getSettingsPage().getConsoleSettings(); }
    DeviceConfigPanel& panel() { return *consoleSettings().configPanel; }
    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }

    void clickCentre(juce::Component& c)
    {
        const auto p = app->mainWindowObject()->getLocalPoint(&c, c.getLocalBounds().getCentre());
        testing_support::clickThroughPeer(peer(), p.toFloat());
        settle();
    }
    void type(const juce::String& text)
    {
        for (auto ch : text)
            peer().handleKeyPress(juce::KeyPress(int(ch), 0, ch));
        peer().handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        settle();
    }

    [[nodiscard]] bool until(const std::function<bool()>& c)
    {
        return pumpFlushingUntil(backend, c, testing_support::boundedWaitMs(30000));
    }
    void settle() { testing_support::pumpFlushing(backend, 4, 15); }
    juce::ValueTree advanced() { return console->tree().getChildWithName(SIPADVANCED); }
    bool consoleHolds(const std::function<bool()>& c) { return untilConsoleHolds(*console, c); }

    template <typename Row>
    Row& row(SIPAdvanced& d, int page, size_t cell)
    {
        auto& p = d.getGroupPage(page);
        juce::Component* c = nullptr;
        if (auto* grid = dynamic_cast<SettingGroupPage*>(&p))
            c = grid->cell(cell);
        auto* r = dynamic_cast<Row*>(c);
        EXPECT_NE(r, nullptr) << page << ":" << cell;
        return *r;
    }

    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
};

} // namespace

TEST_F(SipAdvancedInProgram, JitterAndPasswordReachTheConsoleAndItsOwnChangeComesBack)
{
    auto& p = panel();
    clickCentre(*p.systemTab);
    ASSERT_TRUE(until([&] { return p.pageList->isCallingListed(); }));
    clickCentre(*p.pageList->entryFor(ConfigPages::calling));
    auto& d = *p.callingPage;
    ASSERT_TRUE(until([&] { return d.isShowing(); }));
    EXPECT_EQ(d.currentPage.get(), 0);

    // Shown and nothing changing: no timer of its own runs.
    settle();
    const auto timers = fake->manualClock.runningTimers();
    auto& caller = row<SipStringItem>(d, 0, 2);
    EXPECT_EQ(caller.getLabel().getText(), "Desk A");

    // The console's own change reaches the row.
    advanced().setProperty(sipUnitName, "Desk B", nullptr);
    ASSERT_TRUE(until([&] { return caller.getLabel().getText() == "Desk B"; }));

    // Two pages on: the jitter range.
    clickCentre(d.getSelector().getNextArrow());
    clickCentre(d.getSelector().getNextArrow());
    ASSERT_EQ(d.currentPage.get(), 2);
    auto& jitter = row<SipJitterItem>(d, 2, 1);
    EXPECT_EQ(jitter.getRangeButton().text.getText(), "200 - 1000");
    clickCentre(jitter.getRangeButton());
    ASSERT_EQ(jitter.boxMode.get(), SipJitterItem::BoxMode::Edit);
    clickCentre(jitter.getUpperLabel());
    type("2500");
    clickCentre(jitter.getLowerLabel());
    type("300");
    EXPECT_EQ(jitter.getLowerLabel().getText(), "300");
    EXPECT_EQ(jitter.getUpperLabel().getText(), "2500");
    EXPECT_EQ(int(advanced()[receiveJitterBufferMax]), 1000); // nothing before Done
    clickCentre(jitter.getDoneButton());
    ASSERT_TRUE(consoleHolds([&] {
        return int(advanced()[receiveJitterBufferMin]) == 300 && int(advanced()[receiveJitterBufferMax]) == 2500;
    }));
    ASSERT_TRUE(until([&] { return jitter.getRangeButton().text.getText() == "300 - 2500"; }));

    // The account password: six dots, a new text written once.
    clickCentre(d.getSelector().getNextArrow());
    ASSERT_EQ(d.currentPage.get(), 3);
    auto& password = row<SipStringItem>(d, 3, 2);
    EXPECT_TRUE(password.getLabel().getText() == sipMaskText());
    console->processPending();
    console->clearReceivedMessages();
    clickCentre(password.getLabel());
    ASSERT_NE(password.getLabel().getCurrentTextEditor(), nullptr);
    EXPECT_TRUE(password.getLabel().getCurrentTextEditor()->getText().isEmpty());
    type("s3cret");
    ASSERT_TRUE(consoleHolds([&] { return advanced()[sipAccountPassword].toString() == "s3cret"; }));
    settle();
    console->processPending();
    EXPECT_EQ(console->receivedMessages().size(), 1u); // one change, the password alone
    const auto* handler = password.getLabel().getAccessibilityHandler();
    EXPECT_FALSE(password.getLabel().getText().contains("s3cret"));
    EXPECT_TRUE(handler == nullptr
                || !(handler->getTitle().contains("s3cret") || handler->getDescription().contains("s3cret")));
    EXPECT_TRUE(password.getLabel().getText() == sipMaskText());
    const auto dot = app->mainWindowObject()->getLocalPoint(&d.getSelector(), d.getSelector().getDots()[3].getCentre());
    const auto shot = grabWindowUntil("sip-advanced-program-account.png", [&](const juce::Image& image) {
        return drawing::near(image.getPixelAt(dot.x, dot.y), GetUIColour(158).getARGB(), 8);
    });
    EXPECT_TRUE(drawing::near(shot.getPixelAt(dot.x, dot.y), GetUIColour(158).getARGB(), 8));

    // Idle again: the timers are those from before (the editor's are gone).
    settle();
    EXPECT_EQ(fake->manualClock.runningTimers(), timers);
}
