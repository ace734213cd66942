// The Vesper receiver's page in the whole program on the virtual display,
// every product taken on: its tile clicked through the window's peer shows
// the page with a sub-page per transmitter behind it; a click on the page
// reaches the unit model as its write, the routing window's choice is sent,
// and a transmitter leaving the unit shrinks the page.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "session/OrvaneSession.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tools/SimulatedDesk.h"
#include "tools/WirelessReceiverUnit.h"
#include "ui/mics/wireless/VesperRoutingPopup.h"
#include "ui/mics/wireless/VesperSettings.h"
#include "ui/mics/wireless/VesperTimeCodePanel.h"

#include "tests/support/Threads.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include <algorithm>
#include <memory>
#include <vector>

namespace vesper_page_program_test {

using UID = BaseSessionInfo::UID;
using Bytes = std::vector<std::uint8_t>;
namespace P = ProductIds;

class VesperPageProgram : public app_test::ProgramOnDesk
{
protected:
    VesperPageProgram() : ProgramOnDesk(false) {}

    void configure(FakeShellPlatform& platform) override
    {
        platform.onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };
    }

    [[nodiscard]] bool until(const std::function<bool()>& condition,
                             int timeoutMs = testing_support::boundedWaitMs(20000))
    {
        return testing_support::pumpFlushingUntil(backend, condition, timeoutMs);
    }

    void clickOn(juce::Component& c, juce::Point<int> at)
    {
        auto* window = app->mainWindowObject();
        testing_support::clickThroughPeer(*window->getPeer(), window->getLocalPoint(&c, at).toFloat());
    }

    static bool wrote(const hidsim::WirelessUnit& unit, std::uint8_t command)
    {
        for (const auto& w : unit.parameterWrites())
            if (!w.empty() && w[0] == command)
                return true;
        return false;
    }

    static hidsim::WirelessReceiverUnit::Transmitter transmitter(std::uint16_t product, std::uint32_t serial)
    {
        hidsim::WirelessReceiverUnit::Transmitter tx;
        tx.serial = serial;
        tx.version = 0x0111;
        tx.productId = product;
        tx.name = "TX";
        return tx;
    }
};

TEST_F(VesperPageProgram, TheReceiversPageShowsItsTransmittersSendsItsSettingsAndShrinks)
{
    auto model = std::make_shared<hidsim::WirelessReceiverUnit>();
    model->setTransmitter(0, transmitter(86, 0x1001));
    model->setTransmitter(1, transmitter(99, 0x1002));
    const auto uid = plugWirelessUnit(P::vesperRx, "VRX-1", model);
    ASSERT_EQ(uid.kind(), BaseSessionInfo::VesperRx);
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = main->rightPanel->getSettingsPage().getVesperSettings();
    ASSERT_TRUE(until([&] { return page.isShowing() && page.getTransmitterPage(1) != nullptr; })) << page.getHeight();
    EXPECT_EQ(page.getHeight(), 963);
    auto* first = page.getTransmitterPage(0);
    auto* second = page.getTransmitterPage(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page.getBadge(), "RX");
    EXPECT_EQ(first->getBadge(), "TX 1");
    EXPECT_EQ(second->getBadge(), "TX 2");
    EXPECT_FALSE(first->getMuteButton().isVisible());
    EXPECT_TRUE(second->getMuteButton().isVisible());
    testing_support::pumpFor(300);
    const auto shot = grabMainWindow("program-vesper-receiver.png");
    const auto pill = app->mainWindowObject()->getLocalPoint(&page, juce::Point<int>(20, 18));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(pill.x, pill.y), 0xffffffff, 3))
        << shot.getPixelAt(pill.x, pill.y).toDisplayString(true);
    // The sub-pages lie below the window's fold: probed on their own drawing.
    for (auto* sub : { first, second })
    {
        const auto own = sub->createComponentSnapshot(sub->getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(testing_support::near(own.getPixelAt(20, 18), 0xffffffff, 3))
            << own.getPixelAt(20, 18).toDisplayString(true);
    }

    // Dim: the receiver's backlight write.
    model->clearParameterWrites();
    clickOn(page.getDimButton(), { 28, 28 });
    ASSERT_TRUE(until([&] { return wrote(*model, 4); })) << ::testing::PrintToString(model->parameterWrites());

    // The routing window: TC 2 applied sends the timecode control.
    auto& record = engine->session->GetDevice(uid);
    record.chargeCaseSwitch1.set(true);
    model->clearParameterWrites();
    clickOn(page.getRoutingButton(), { 28, 28 });
    auto& popup = page.getRoutingPopup();
    ASSERT_TRUE(until([&] { return popup.isShowing(); }));
    EXPECT_TRUE(popup.isAlwaysOnTop());
    auto* peer = popup.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto at = [&](juce::Component& c) {
        return popup.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    };
    testing_support::pumpFor(300);
    testing_support::clickThroughPeer(*peer, at(*popup.getContent().getItems()[4]));
    testing_support::clickThroughPeer(*peer, at(popup.getContent().getApplyButton()));
    ASSERT_TRUE(until([&] { return !popup.isOnDesktop() && record.routing.get() == VesperRxTypes::routingTc2; }));
    ASSERT_TRUE(until([&] { return wrote(*model, 39); })) << ::testing::PrintToString(model->parameterWrites());
    EXPECT_FALSE(page.getGainModeButton().isEnabled());

    // Timecode off asks first: Escape sends nothing, Return the off write.
    const auto alert = [] { return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()); };
    for (const int key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        model->clearParameterWrites();
        clickOn(page.getTimeCodePanel().getTimecodeToggle(), { 23, 13 });
        ASSERT_TRUE(until([&] { return alert() != nullptr && alert()->isShowing(); }));
        alert()->getPeer()->handleKeyPress(juce::KeyPress(key));
        if (key == juce::KeyPress::escapeKey)
        {
            testing_support::pumpFor(500);
            EXPECT_FALSE(wrote(*model, 39));
            EXPECT_TRUE(record.chargeCaseSwitch1.get());
        }
        else
        {
            ASSERT_TRUE(until([&] { return wrote(*model, 39); })) << ::testing::PrintToString(model->parameterWrites());
            EXPECT_FALSE(record.chargeCaseSwitch1.get());
        }
    }

    // The unit reports the headphone gain mode: its volume takes the output's place.
    model->setByte(5, 3);
    ASSERT_TRUE(until([&] { return page.getHeadphoneVolume().isShowing(); }));
    EXPECT_FALSE(page.getOutputGainButton().isVisible());
    EXPECT_EQ(page.getHeadphoneVolume().getBounds(), juce::Rectangle<int>(271, 88, 56, 56));
    testing_support::pumpFor(300);
    grabMainWindow("program-vesper-headphone.png");

    // The Sedge leaves the receiver: one sub-page less.
    model->removeTransmitter(1);
    ASSERT_TRUE(until([&] { return page.getTransmitterPage(1) == nullptr; }));
    EXPECT_EQ(page.getHeight(), 963 - 209);
}

// The page shown with its two sub-pages and nothing changing: no wake-up of
// the message thread beyond those with no page, counted as scripts/wakeups
// counts, side by side in one run. Each is counted twice, alternated, and
// the lower count of each compared: a timer the page leaves running is in
// both of its counts, while the receiver's polls, which a loaded machine
// can split into twice the wake-ups for a while, seldom burst in both.
TEST_F(VesperPageProgram, TheShownPageAtRestWakesTheMessageThreadNoMoreThanNoPage)
{
    auto model = std::make_shared<hidsim::WirelessReceiverUnit>();
    model->setTransmitter(0, transmitter(86, 0x2001));
    model->setTransmitter(1, transmitter(99, 0x2002));
    const auto uid = plugWirelessUnit(P::vesperRx, "VRX-2", model);
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = main->rightPanel->getSettingsPage().getVesperSettings();
    ASSERT_TRUE(until([&] { return page.isShowing() && page.getTransmitterPage(1) != nullptr; }));
    const auto countAtRest = [&] {
        testing_support::pumpFlushing(backend, 4, 250);
        return testing_support::idleWakeups(4);
    };
    const auto showPage = [&](bool on) {
        engine->currentDevice.set(on ? uid : UID());
        engine->settingsPageDevice.set(on ? uid : UID());
        return until([&] { return page.isShowing() == on && (!on || page.getTransmitterPage(1) != nullptr); });
    };
    std::vector<testing_support::WakeupRates> shown, none;
    shown.push_back(countAtRest());
    ASSERT_TRUE(showPage(false));
    none.push_back(countAtRest());
    ASSERT_TRUE(showPage(true));
    shown.push_back(countAtRest());
    ASSERT_TRUE(showPage(false));
    none.push_back(countAtRest());
    const auto lowest = [](const std::vector<testing_support::WakeupRates>& counts) {
        return std::min(counts[0].messageThread, counts[1].messageThread);
    };
    for (const auto& [key, counts] : { std::pair { "vesper_page_shown", &shown }, std::pair { "no_page", &none } })
    {
        RecordProperty(std::string(key) + "_message_thread", std::to_string(lowest(*counts)));
        for (const auto& r : *counts)
            std::cout << key << ": " << r.process << " wake-ups/s in the process, " << r.messageThread
                      << " on the message thread\n";
    }
    EXPECT_LE(lowest(shown), lowest(none) + testing_support::idleWakeupNoise);
}

// The receiver unplugged while its page, the gain-mode call-out, the routing
// window and a timecode question are open, then 200 re-targets between a
// receiver, its transmitter and nothing: under the address sanitizer,
// nothing outlives what it points at.
TEST_F(VesperPageProgram, UnpluggedWithItsWindowsOpenThenTwoHundredReTargets)
{
    auto model = std::make_shared<hidsim::WirelessReceiverUnit>();
    model->setTransmitter(0, transmitter(86, 0x3001));
    hidsim::UnitHandle first {};
    const auto uid = plugWirelessUnit(P::vesperRx, "VRX-3", model, &first);
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = main->rightPanel->getSettingsPage().getVesperSettings();
    ASSERT_TRUE(until([&] { return page.isShowing(); }));
    clickOn(page.getGainModeButton(), { 28, 28 });
    testing_support::pumpFlushing(backend, 3, 30);
    clickOn(page.getRoutingButton(), { 28, 28 });
    ASSERT_TRUE(until([&] { return page.getRoutingPopup().isShowing(); }));
    engine->session->GetDevice(uid).chargeCaseSwitch1.set(true);
    clickOn(page.getTimeCodePanel().getTimecodeToggle(), { 23, 13 });
    testing_support::pumpFlushing(backend, 3, 30);
    backend.unplug(first);
    ASSERT_TRUE(until([&] { return engine->settingsPageDevice.get() != uid; }));
    EXPECT_TRUE(until([&] { return !page.getRoutingPopup().isOnDesktop(); }));

    auto again = std::make_shared<hidsim::WirelessReceiverUnit>();
    again->setTransmitter(0, transmitter(86, 0x3002));
    const auto rx = plugWirelessUnit(P::vesperRx, "VRX-4", again);
    ASSERT_TRUE(selectTileOf(rx));
    const UID tx(BaseSessionInfo::PairedTx1, rx.unit());
    for (int i = 0; i < 200; ++i)
    {
        const UID targets[] = { rx, tx, UID() };
        engine->settingsPageDevice.set(targets[i % 3]);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    }
    app->mainWindowObject()->closeButtonPressed();
    testing_support::pumpFlushing(backend, 3, 20);
}

} // namespace vesper_page_program_test
