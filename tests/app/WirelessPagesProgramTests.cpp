// The wireless pages in the whole program on the virtual display, every
// product taken on: a tile clicked through the window's peer shows its page,
// a click on the page reaches the unit model as its write, a value the unit
// changes is shown; the pairing row's "Unpair" sent to the receiver.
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
#include "session/OrvaneSession.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tools/SimulatedDesk.h"
#include "tools/WirelessReceiverUnit.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "ui/mics/wireless/MinnowSettings.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/WirelessTxPairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace wireless_pages_program_test {

using UID = BaseSessionInfo::UID;
using Bytes = std::vector<std::uint8_t>;
namespace P = ProductIds;

class WirelessPagesProgram : public app_test::ProgramOnDesk
{
protected:
    WirelessPagesProgram() : ProgramOnDesk(false) {}

    std::map<juce::String, juce::String> settings() const override { return { { "HelpHost", "h.example" } }; }

    void configure(FakeShellPlatform& platform) override
    {
        platform.onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };
    }

    bool until(const std::function<bool()>& condition, int timeoutMs = testing_support::boundedWaitMs())
    {
        return testing_support::pumpFlushingUntil(backend, condition, timeoutMs);
    }

    SettingsPage& settingsPage() { return main->rightPanel->getSettingsPage(); }

    void clickOn(juce::Component& c, juce::Point<int> at)
    {
        auto* window = app->mainWindowObject();
        testing_support::clickThroughPeer(*window->getPeer(), window->getLocalPoint(&c, at).toFloat());
    }
    juce::Image grab(const char* name) { return grabMainWindow(name); }
    // A write that starts with these bytes (the rest of the report is padding).
    bool wrote(const hidsim::WirelessUnit& unit, const Bytes& prefix)
    {
        for (const auto& w : unit.parameterWrites())
            if (w.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), w.begin()))
                return true;
        return false;
    }

};

TEST_F(WirelessPagesProgram, TheAirletReceiversPageSendsTheBacklightAndShowsTheUnitsGain)
{
    auto model = std::make_shared<hidsim::WirelessUnit>();
    const auto uid = plugWirelessUnit(P::airlet2RxC, "ARX-1", model);
    ASSERT_EQ(uid.kind(), BaseSessionInfo::Airlet2Rx);
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = settingsPage().getAirlet2Settings();
    ASSERT_TRUE(until([&] { return page.isShowing() && page.getHeight() == 276; }));
    EXPECT_EQ(page.getWidth(), settingsPage().getWidth());
    testing_support::pumpFor(300);
    const auto shot = grab("program-airlet-receiver.png");
    const auto header = app->mainWindowObject()->getLocalPoint(&page, juce::Point<int>(8, 8));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(header.x, header.y), 0xff444548, 3))
        << shot.getPixelAt(header.x, header.y).toDisplayString(true);

    model->clearParameterWrites();
    const bool wasOn = engine->session->GetDevice(uid).backlightLevel.get() != 0;
    clickOn(page.getBacklightButton(), { 28, 28 });
    ASSERT_TRUE(until([&] {
        return wrote(*model, { 4, 0, std::uint8_t(wasOn ? 0 : 1) });
    })) << ::testing::PrintToString(model->parameterWrites());

    // the unit raises its coarse gain: the page shows "High"
    model->setEntry(5, { 0, 2 });
    ASSERT_TRUE(until([&] { return page.getGainButton().getButtonText() == "High"; }));
}

TEST_F(WirelessPagesProgram, TheMinnowReceiversPageShowsItsTransmitterAndTheRowUnpairsIt)
{
    auto model = std::make_shared<hidsim::WirelessReceiverUnit>();
    hidsim::WirelessReceiverUnit::Transmitter tx;
    tx.serial = 0x1234;
    tx.version = 0x0111;
    tx.productId = 68;
    tx.name = "Boom";
    model->setTransmitter(0, tx);
    model->setByte(24, 2); // the first slot paired
    const auto uid = plugWirelessUnit(P::minnowRx, "MRX-9", model);
    ASSERT_EQ(uid.kind(), BaseSessionInfo::MinnowRx);
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = settingsPage().getMinnowSettings();
    ASSERT_TRUE(until([&] { return page.isShowing() && page.getHeight() == 230; }));
    ASSERT_TRUE(until([&] { return !page.getTxBlock(0).targetDevice.get().isNone(); }));
    EXPECT_TRUE(page.getTxBlock(0).getLevelmateButton().isVisible());

    auto& row = settingsPage().getPairingRow(0);
    ASSERT_TRUE(row.isShowing());
    ASSERT_TRUE(until([&] { return row.getActionLabel().getText() == "Unpair"; }));
    testing_support::pumpFor(300);
    const auto shot = grab("program-minnow-receiver.png");
    const auto header = app->mainWindowObject()->getLocalPoint(&page, juce::Point<int>(8, 8));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(header.x, header.y), 0xff444548, 3))
        << shot.getPixelAt(header.x, header.y).toDisplayString(true);

    model->clearParameterWrites();
    clickOn(row.getActionLabel(), { 5, 10 });
    ASSERT_TRUE(until([&] {
        return wrote(*model, { 24, 0, 0 });
    })) << ::testing::PrintToString(model->parameterWrites());
}

TEST_F(WirelessPagesProgram, APipitTransmittersChangeIsAppliedOnceAfterContinue)
{
    auto model = sim::pipitKit();
    model->removeTransmitter(1);
    const auto uid = plugWirelessUnit(P::pipitRx, "PRX-9", model);
    ASSERT_EQ(uid.kind(), BaseSessionInfo::PipitRx);
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = settingsPage().getPipitSettings();
    ASSERT_TRUE(until([&] { return page.isShowing() && page.getHeight() == 297; }));
    auto* sub = page.getTransmitterPage(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getTitle(), "TX 1");
    testing_support::pumpFor(300);
    const auto shot = grab("program-pipit-receiver.png");
    const auto pill = app->mainWindowObject()->getLocalPoint(&page, juce::Point<int>(20, 18));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(pill.x, pill.y), 0xffffffff, 3))
        << shot.getPixelAt(pill.x, pill.y).toDisplayString(true);

    // the sub-page's LEDs go to the unit at once
    model->clearParameterWrites();
    clickOn(sub->getLedsButton(), { 28, 28 });
    ASSERT_TRUE(until([&] { return !model->parameterWrites().empty(); }));
    // a recording mode chosen elsewhere waits for Apply
    engine->session->GetDevice(sub->targetDevice.get()).recordingMode.set(WirelessTxDeviceTypes::recordingAlways);
    ASSERT_TRUE(until([&] { return sub->getApplyButton().isShowing(); }));
    model->clearParameterWrites();
    clickOn(sub->getApplyButton(), { 50, 12 });
    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE(until([&] {
        alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        return alert != nullptr && alert->isShowing();
    }));
    EXPECT_TRUE(model->parameterWrites().empty()) << "nothing before Continue";
    alert->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(until([&] { return !model->parameterWrites().empty(); }));
    EXPECT_FALSE(sub->getApplyButton().isVisible());
    testing_support::pumpFor(1000);
    const auto writes = model->parameterWrites();
    auto sorted = writes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each setting sent once";
}

} // namespace wireless_pages_program_test
