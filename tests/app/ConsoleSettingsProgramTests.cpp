// The console settings panel in the running program: a fake console on the
// virtual HID backend, its tile and then "Device Configuration" clicked
// through the window's peer; tabs, page list and pages used through the peer,
// every write read back from the console's own tree (JUCE's synchroniser),
// the console's changes and a whole resend of its tree coming back to the
// panel, and what the console may send that the panel must take as empty.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/settings/DeviceConfigPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace SyncIds;
using drawing::near;
using testing_support::pumpFlushingUntil;

struct ConsoleOfStory
{
    std::uint16_t productId;
    const char* name; // as the MIDI page and the network foot line name it
};

void PrintTo(const ConsoleOfStory& c, std::ostream* os)
{
    *os << "product " << c.productId;
}

class ConsoleSettingsInProgram : public app_test::ProgramOnDesk
{
protected:
    // The random start values the story depends on set first.
    static juce::ValueTree consoleTree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree(5);
        app_test::putConsoleAtRest(tree);
        tree.getChildWithName(SYSTEM)
            .setProperty(systemMidiControl, false, nullptr)
            .setProperty(systemRecButtonSetting, 0, nullptr)
            .setProperty(systemHapticSetting, 0, nullptr);
        tree.getChildWithName(GUI).setProperty(metering, 0, nullptr);
        tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, true, nullptr);
        return tree;
    }

    // The console plugged at firmware 1.6.0 and its home page shown.
    void selectConsole(std::uint16_t productId)
    {
        console = std::make_shared<hidsim::FakeConsole>(consoleTree());
        auto desc = hidsim::FakeConsole::consoleDescription("MXS-SET");
        desc.productId = productId;
        desc.releaseNumber = 0x0160;
        unit = backend.plug({ desc, console });
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate, 30000, 30000));
        ASSERT_TRUE(syncedAndShown(*console, 30000));
        ASSERT_TRUE(until([&] { return page().homePage != nullptr && page().homePage->isShowing(); }));
    }

    // "Device Configuration" on the home page.
    void openSettings()
    {
        clickCentre(*page().homePage->deviceConfigTile);
        ASSERT_TRUE(until([&] { return engine->uiMode.get() == MXSUIMode::DeviceConfig; }));
    }

    MXSSettings& page() { return main->rightPanel->getSettingsPage().getConsoleSettings(); }
    DeviceConfigPanel& panel() { return *page().configPanel; }
    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }

    juce::Point<int> at(juce::Component& c, juce::Point<int> p)
    {
        return app->mainWindowObject()->getLocalPoint(&c, p);
    }
    void click(juce::Component& c, juce::Point<int> p)
    {
        testing_support::clickThroughPeer(peer(), at(c, p).toFloat());
    }
    void clickCentre(juce::Component& c)
    {
        click(c, c.getLocalBounds().getCentre());
        settle();
    }

    // Generous: a round trip through the simulated console under a sanitizer.
    [[nodiscard]] bool until(const std::function<bool()>& c)
    {
        return pumpFlushingUntil(backend, c, testing_support::boundedWaitMs(30000));
    }
    void settle() { testing_support::pumpFlushing(backend, 4, 15); }

    juce::ValueTree node(const juce::Identifier& type) { return console->tree().getChildWithName(type); }
    bool consoleHolds(const std::function<bool()>& c) { return untilConsoleHolds(*console, c); }
    // The console's own change: shown once c holds, and nothing sent back.
    void consoleSets(const juce::Identifier& type, const juce::Identifier& p, const juce::var& v,
                     const std::function<bool()>& shown)
    {
        ASSERT_TRUE(settleWith(*console));
        console->clearReceivedMessages();
        node(type).setProperty(p, v, nullptr);
        EXPECT_TRUE(until(shown)) << p.toString();
        settle();
        console->processPending();
        EXPECT_TRUE(console->receivedMessages().empty()) << p.toString() << " sent back";
    }

    // The whole tree sent again, as after a reconnect; in once a change sent
    // after it has arrived. What the program then fills into the console's
    // tree (nodes the session's records miss) is taken in and forgotten.
    void resync(
        DeviceConfigButton& midiButton, const std::function<bool()>& applied = [] { return true; })
    {
        // The simulated console sends the whole tree at once, faster than any
        // USB line; on a loaded machine that can overrun the program's input
        // queue, whose reader then drops the message and what follows until
        // the line has been quiet for a second. So the quiet second is waited
        // out, and a tree that did not arrive is sent again (three times at most).
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const auto fullSyncs = console->counters().fullSyncsSent;
            console->sendFullSync();
            EXPECT_EQ(console->counters().fullSyncsSent, fullSyncs + 1);
            testing_support::pumpFlushing(backend, 100, 15);
            if (pumpFlushingUntil(backend, applied, 3000))
                break;
        }
        const bool flipped = !bool(node(SYSTEM)[systemMidiControl]);
        node(SYSTEM).setProperty(systemMidiControl, flipped, nullptr);
        EXPECT_TRUE(until([&] { return midiButton.isOn == flipped; }));
        ASSERT_TRUE(settleWith(*console));
        console->clearReceivedMessages();
    }

    std::vector<std::string> rowTexts()
    {
        std::vector<std::string> texts;
        for (auto* e : panel().pageList->placedEntries())
            texts.push_back(e->label.getText().toStdString());
        return texts;
    }

    std::vector<std::string> announced()
    {
        std::vector<std::string> texts;
        for (const auto& a : fake->announcer.made)
            texts.push_back(a.text);
        fake->announcer.made.clear();
        return texts;
    }

    // The window as the X server shows it, kept under name once ready says it is drawn.
    juce::Image shot(const char* name, const std::function<bool(const juce::Image&)>& ready)
    {
        return grabWindowUntil(name, ready);
    }

    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
};

class SettingsStory : public ConsoleSettingsInProgram, public testing::WithParamInterface<ConsoleOfStory>
{
};

} // namespace

// The story on the flagship and the compact console.
TEST_P(SettingsStory, MidiMeteringAndAResyncThroughTheRunningProgram)
{
    const auto model = GetParam();
    const juce::String shotPrefix = "console-settings-" + juce::String(model.productId) + "-";
    const auto keep = [&](const char* what, const std::function<bool(const juce::Image&)>& ready) {
        return shot((shotPrefix + what + ".png").toRawUTF8(), ready);
    };
    ASSERT_NO_FATAL_FAILURE(selectConsole(model.productId));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    auto& p = panel();
    ASSERT_TRUE(until([&] { return p.isShowing() && p.panelShown.get(); }));
    EXPECT_EQ(p.configButton.get(), ConfigPages::brightness) << "the host's Display tab to start";

    // System → MIDI, with "Parlo" listed at 1.6.0.
    clickCentre(*p.systemTab);
    EXPECT_EQ(p.configButton.get(), ConfigPages::midi);
    ASSERT_TRUE(p.midiPage->isShowing());
    EXPECT_EQ(rowTexts(), (std::vector<std::string> { "MIDI", "Information", "Network", "Parlo" }));
    const juce::String lead = "Allow bi-directional MIDI communication between your computer and ";
    EXPECT_EQ(p.midiPage->description->text, lead + model.name + ".");
    ASSERT_NE(p.networkPage, nullptr);
    EXPECT_TRUE(p.networkPage->footLabel.getText().endsWith(model.name));

    auto& button = *p.midiPage->midiButton;
    // The top of the button's outer disc: white while on, black while off.
    const auto rim = at(button, { button.getWidth() / 2, int(button.outerArea.getY()) + 3 });
    const auto faceIs = [&](juce::uint32 argb) {
        return [&, argb](const juce::Image& s) { return near(s.getPixelAt(rim.x, rim.y), argb, 40); };
    };
    announced();
    clickCentre(button);
    ASSERT_TRUE(consoleHolds([&] { return bool(node(SYSTEM)[systemMidiControl]); }));
    ASSERT_TRUE(until([&] { return button.isOn; }));
    EXPECT_EQ(announced(), std::vector<std::string> { "MIDI Control active" });
    auto image = keep("midi-on", faceIs(0xFFFFFFFF));
    EXPECT_TRUE(near(image.getPixelAt(rim.x, rim.y), 0xFFFFFFFF, 40)) << drawing::hex(image.getPixelAt(rim.x, rim.y));

    consoleSets(SYSTEM, systemMidiControl, false, [&] { return !button.isOn; });
    image = keep("midi-off", faceIs(0xFF000000));
    EXPECT_TRUE(near(image.getPixelAt(rim.x, rim.y), 0xFF000000, 40)) << drawing::hex(image.getPixelAt(rim.x, rim.y));
    EXPECT_EQ(announced(), std::vector<std::string> { "MIDI Control inactive" });

    // Display → Brightness, then Metering → Broadcast.
    clickCentre(*p.displayTab);
    EXPECT_EQ(p.configButton.get(), ConfigPages::brightness);
    EXPECT_TRUE(p.brightnessPage->isShowing());
    clickCentre(*p.pageList->entryFor(ConfigPages::metering));
    ASSERT_TRUE(p.meteringPage->isShowing());
    clickCentre(*p.meteringPage->broadcastButton);
    ASSERT_TRUE(consoleHolds([&] { return int(node(GUI)[metering]) == 1; }));
    ASSERT_TRUE(until([&] { return p.meteringPage->broadcastButton->selected; }));
    keep("metering-broadcast", [](const juce::Image&) { return true; });

    // A newer listed version, then the whole tree again (as after a
    // reconnect): the user stays on Metering.
    consoleSets(SYSTEM, systemFirmwareVersion, "1.6.1", [] { return true; });
    resync(button);
    EXPECT_EQ(p.configButton.get(), ConfigPages::metering);
    EXPECT_TRUE(p.meteringPage->isShowing());
    EXPECT_TRUE(p.meteringPage->broadcastButton->selected);
    EXPECT_TRUE(announced().empty()) << "the MIDI page is hidden";

    // Below 1.6.0 "Parlo" leaves the System list.
    consoleSets(SYSTEM, systemFirmwareVersion, "1.5.0", [&] { return !p.pageList->isCallingListed(); });
    clickCentre(*p.systemTab);
    EXPECT_EQ(rowTexts(), (std::vector<std::string> { "MIDI", "Information", "Network" }));
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

INSTANTIATE_TEST_SUITE_P(Consoles, SettingsStory,
                         testing::Values(ConsoleOfStory { 48, "Mixara Studio" },
                                         ConsoleOfStory { 79, "Mixara Compact" }),
                         [](const testing::TestParamInfo<ConsoleOfStory>& info) {
                             return std::string(info.param.productId == 48 ? "Flagship" : "Compact");
                         });

// The streaming console has settings of its own: the panel never shows.
TEST_F(ConsoleSettingsInProgram, TheStreamingConsoleNeverShowsThePanel)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole(56));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(until([&] { return page().tidelSettings->isShowing(); }));
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(panel().panelShown.get());
    panel().configTab.set(ConfigTabs::system);
    settle();
    EXPECT_FALSE(panel().isVisible());
}

// What the console may send that the pages must take as empty or
// unselected: nothing is written back, no JUCE assertion fires.
TEST_F(ConsoleSettingsInProgram, BadValuesFromTheConsoleAreShownEmptyAndNotWrittenBack)
{
    drawing::AssertionWatch watch;
    ASSERT_NO_FATAL_FAILURE(selectConsole(48));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    auto& p = panel();
    ASSERT_TRUE(until([&] { return p.isShowing(); }));
    ASSERT_TRUE(p.pageList->isCallingListed());
    const int deviceId = engine->currentDevice.get().unit();

    // Version texts far past any version, as large as the simulator's
    // unpaced reports fit the HID input queue (1024 reports); the panel's
    // own test takes 1 MB. Held whole, not listed; nothing sent back.
    for (const char* start : { "1.6.", "2" })
    {
        SCOPED_TRACE(start);
        const auto huge = juce::String(start) + juce::String::repeatedString("9", 200 << 10);
        consoleSets(SYSTEM, systemFirmwareVersion, huge, [&] { return p.pageList->firmwareVersion.Get() == huge; });
        EXPECT_FALSE(p.pageList->isCallingListed());
        consoleSets(SYSTEM, systemFirmwareVersion, "1.6.0", [&] { return p.pageList->isCallingListed(); });
    }
    consoleSets(SYSTEM, systemFirmwareVersion, juce::String::repeatedString("7", 200 << 10),
                [&] { return !p.pageList->isCallingListed(); });
    p.configTab.set(ConfigTabs::system);
    EXPECT_EQ(rowTexts(), (std::vector<std::string> { "MIDI", "Information", "Network" }));
    EXPECT_EQ(engine->hidDevices->GetInputStats(deviceId).value_or(HidInputStats {}).overrun, 0u);

    auto& meter = *p.meteringPage;
    auto& rec = *p.recButtonPage;
    const auto noStyle = [&] { return !meter.defaultButton->selected && !meter.broadcastButton->selected; };
    struct Step
    {
        const char* what;
        ConfigButtonType page;
        juce::Identifier type, property;
        juce::var value;
        std::function<bool()> shown;
    };
    const Step steps[] = {
        { "metering -1", ConfigPages::metering, GUI, metering, -1, noStyle },
        { "metering 1", ConfigPages::metering, GUI, metering, 1, [&] { return meter.broadcastButton->selected; } },
        { "metering 2^31-1", ConfigPages::metering, GUI, metering, std::numeric_limits<int>::max(), noStyle },
        { "REC button 9", ConfigPages::recButton, SYSTEM, systemRecButtonSetting, 9,
          [&] { return !rec.buttons[0]->isOn && !rec.buttons[1]->isOn; } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        p.configButton.set(step.page);
        consoleSets(step.type, step.property, step.value, step.shown);
    }
    testing_support::keepScreenshot(testing_support::grabPeer(peer()), "console-settings-bad-rec-button.png");

    // A tree without the NETWORK node: the page shows no address.
    p.configButton.set(ConfigPages::network);
    ASSERT_NE(p.networkPage, nullptr);
    auto& network = *p.networkPage;
    console->tree().removeChild(node(NETWORK), nullptr);
    resync(*p.midiPage->midiButton, [&] {
        return std::all_of(network.gridValues.begin(), network.gridValues.end(),
                           [](auto& v) { return v.getText() == " - "; });
    });
    for (auto& v : network.gridValues)
        EXPECT_EQ(v.getText(), " - ");
    EXPECT_TRUE(network.primaryDnsValue.getText().isEmpty());
    EXPECT_TRUE(network.secondaryDnsValue.getText().isEmpty());
    // The records bind by making the node again, with their defaults only:
    // no address is made up.
    const auto made = node(NETWORK);
    for (int i = 0; i < made.getNumProperties(); ++i)
    {
        const auto value = made[made.getPropertyName(i)].toString();
        EXPECT_TRUE(value.isEmpty() || value == "0") << made.getPropertyName(i).toString() << " " << value;
    }
    EXPECT_EQ(p.configButton.get(), ConfigPages::network);
    testing_support::keepScreenshot(testing_support::grabPeer(peer()), "console-settings-no-network.png");
    EXPECT_EQ(console->counters().changesRefused, 0u);
    EXPECT_FALSE(watch.assertionRaised());
}
