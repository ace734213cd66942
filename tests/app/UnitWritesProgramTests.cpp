// One action, one write, counted at the unit: the whole program on the desk's
// units as they come out of their box, each family's page (the Vesper and
// third-generation Airlet, Airlet II and Minnow receivers, the Karst Mini,
// the Quillon Plus) reached from its tile and every action of the page
// clicked through the window's peers; the settings the unit tells (as the
// demo's --log does) from one action until the program has settled after it
// are exactly the values the action must send, worked out from the unit as
// it comes out of its box, each once, in order. Then nothing unasked: every unit of
// the desk plugged, no click, the clock stepped through the arrivals and two
// periods of the longest schedule, and each unit told only what its arrival
// and its polls ask for.
#include "tests/app/MainComponentOnEngine.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "session/OrvaneSession.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tools/FakeConsole.h"
#include "tools/SettingObserver.h"
#include "tools/SimulatedDesk.h"
#include "tools/SteppingClock.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"
#include "ui/mics/controls/DirectMonitorControl.h"
#include "ui/mics/controls/HpfControl.h"
#include "ui/mics/usb/KarstMiniSettings.h"
#include "ui/mics/usb/QuillonPlusSettings.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "ui/mics/wireless/MinnowSettings.h"
#include "ui/mics/wireless/VesperGainModePopover.h"
#include "ui/mics/wireless/VesperRoutingPopup.h"
#include "ui/mics/wireless/VesperSettings.h"
#include "ui/mics/wireless/VesperTimeCodePanel.h"
#include "ui/mics/wireless/WirelessButtonModePopOver.h"
#include "ui/mics/wireless/WirelessTxPairing.h"
#include "ui/mics/wireless/WirelessVolumeButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace unit_writes_program_test {

using UID = BaseSessionInfo::UID;
using Lines = std::vector<std::string>;

// "parameter 5 = 03 01", as the unit tells a write of these bytes.
std::string told(const std::string& what, std::vector<std::uint8_t> bytes)
{
    return what + " = " + sim::settingBytesText(bytes.data(), bytes.size());
}

std::string parameter(int command, std::vector<std::uint8_t> bytes)
{
    return told("parameter " + std::to_string(command), std::move(bytes));
}

std::string setting(int command, std::uint8_t value)
{
    return told("setting " + std::to_string(command), { value });
}

// One click or two on a page, and what the unit must then receive.
struct Action
{
    const char* name;
    std::function<void()> act;
    Lines expected;
};

const auto& itemsOf(VesperSettings::GainModePopover& chooser)
{
    return chooser.items;
}

const auto& itemsOf(WirelessButtonModePopOver& chooser)
{
    return chooser.getItems();
}

class UnitWritesProgram : public app_test::ProgramOnDesk
{
protected:
    UnitWritesProgram() : ProgramOnDesk(false) {}

    void SetUp() override
    {
        desk.logSettings([this](const std::string& name, const std::string& what, const std::string& value) {
            std::lock_guard<std::mutex> lock(toldMutex);
            toldByUnit[name].push_back(what + " = " + value);
        });
        ProgramOnDesk::SetUp();
    }

    void configure(FakeShellPlatform& platform) override
    {
        platform.gains = &desk.loggedGains();
        platform.onEngineEnvironment = [this] {
            auto& tables = *app->firmwareTablesObject();
            sim::recogniseEveryProduct(tables);
            desk.requireFirmware(tables);
        };
    }

    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        testing_support::pumpFor(50);
        ProgramOnDesk::TearDown();
        desk.unplugAll();
    }

    // The table's unit plugged and its tile clicked; its record.
    SessionInfo& plugAndSelect(const char* name)
    {
        unitName = name;
        const auto& u = *sim::findSimulatedUnit(name);
        desk.plug(u);
        // A receiver's poll reads its first transmitter's status every time.
        if (auto receiver = std::dynamic_pointer_cast<hidsim::WirelessReceiverUnit>(desk.modelOf(u)))
            unitPolls = [receiver] { return receiver->statusReads(0); };
        uid = { deviceKindForProductId(u.productId),
                HidDevices::MakeDeviceId(makerUsbVendorId, u.productId, u.serial) };
        EXPECT_TRUE(selectTileOf(uid));
        return engine->session->GetDevice(uid);
    }

    SettingsPage& settingsPage() { return main->rightPanel->getSettingsPage(); }

    // What the unit told from line `from` up to line `to` (all it told so
    // far by default), but for its periodic lines.
    Lines told(std::size_t from, std::size_t to = std::size_t(-1))
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        const auto& all = toldByUnit[unitName];
        Lines out;
        for (auto i = from; i < std::min(to, all.size()); ++i)
            if (std::find(periodic.begin(), periodic.end(), all[i]) == periodic.end())
                out.push_back(all[i]);
        return out;
    }
    std::size_t toldCount()
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        return toldByUnit[unitName].size();
    }

    // The program's rounds after an action, which bound what the action
    // answers for. In each the engine's HID list is refreshed once more
    // (every 250 ms on the message thread, whose polls of 500 and 1000 ms
    // tick on the same wake-ups) and, in the first three, a unit the program
    // polls answers its next poll; then what they posted has run. Five
    // refreshes: every poll of the message thread has run once since the
    // action. Three polls: a poll's answer that set something going (a
    // presence published, a value stored) has been acted on by the poll
    // after the next.
    testing::AssertionResult settled()
    {
        for (int round = 1; round <= 5; ++round)
        {
            const auto refreshes = backend.enumerations();
            const bool pollsToo = unitPolls && round <= 3;
            const int polls = pollsToo ? unitPolls() : 0;
            if (!until([&] { return backend.enumerations() > refreshes && (!pollsToo || unitPolls() > polls); }))
                return testing::AssertionFailure() << "round " << round << " of the program's polls did not come";
            if (!testing_support::pumpPosted())
                return testing::AssertionFailure() << "what round " << round << " posted did not run";
        }
        return testing::AssertionSuccess();
    }

    // Each action on its own: what the unit tells from the end of the action
    // before (or of the setting up) until the program has settled after it,
    // the last action as the others; nothing falls between two actions.
    void runActions(const std::vector<Action>& actions)
    {
        ASSERT_TRUE(settled()) << "after the setting up";
        auto mark = toldCount();
        for (const auto& a : actions)
        {
            SCOPED_TRACE(a.name);
            a.act();
            if (HasFatalFailure())
                return;
            // The unit's periodic lines are no answer to the action.
            EXPECT_TRUE(until([&] { return told(mark).size() >= a.expected.size(); }))
                << ::testing::PrintToString(told(mark));
            ASSERT_TRUE(settled());
            const auto end = toldCount();
            EXPECT_EQ(told(mark, end), a.expected);
            mark = end;
        }
    }

    // A click at the centre of c through the peer of the window it shows in.
    void clickIn(juce::Component& c, std::optional<juce::Point<int>> at = std::nullopt)
    {
        auto* top = c.getTopLevelComponent();
        ASSERT_NE(top->getPeer(), nullptr);
        testing_support::clickThroughPeer(
            *top->getPeer(), top->getLocalPoint(&c, at.value_or(c.getLocalBounds().getCentre())).toFloat());
    }

    // The chooser's call-out opened from button, the item for mode clicked.
    template <typename Chooser>
    void choose(juce::Button& button, Chooser& chooser, int mode)
    {
        clickIn(button);
        waitFor([&] { return chooser.getBox() != nullptr && chooser.isShowing(); }, "the chooser");
        for (const auto& item : itemsOf(chooser))
            if (int(item->mode) == mode)
            {
                clickIn(*item);
                break;
            }
        waitFor([&] { return chooser.getBox() == nullptr; }, "the chooser closed");
    }

    // Waits until the program has taken what came before.
    void waitFor(const std::function<bool()>& condition, const char* what) { ASSERT_TRUE(until(condition)) << what; }

    std::mutex toldMutex;
    std::map<std::string, Lines> toldByUnit;
    std::string unitName;
    UID uid;
    // How many polls the unit has answered; none for a unit the program does not poll.
    std::function<int()> unitPolls;
    // What the unit receives on its own schedule, whatever is clicked: no
    // action's write (each has its own test).
    Lines periodic;
};

// --- the Vesper receiver ------------------------------------------------------------

class VesperWrites : public UnitWritesProgram
{
protected:
    VesperSettings& page() { return settingsPage().getVesperSettings(); }

    // The routing window from the routing button (or the timecode panel's
    // "Timecode Modes"), a routing chosen and applied.
    void applyRouting(VesperRxTypes::RoutingType routing, bool fromTimecodePanel = false)
    {
        auto& popup = page().getRoutingPopup();
        if (fromTimecodePanel)
            clickIn(page().getTimeCodePanel().getModesButton());
        else
            clickIn(page().getRoutingButton());
        waitFor([&] { return popup.isShowing() && popup.getPeer() != nullptr; }, "the routing window");
        for (const auto& item : popup.getContent().getItems())
            if (item->type == routing)
                clickIn(*item);
        waitFor([&] { return popup.routing.get() == routing; }, "the routing chosen");
        clickIn(popup.getContent().getApplyButton());
        waitFor([&] { return !popup.isOnDesktop() && record->routing.get() == routing; }, "the routing applied");
    }

    void clickTimecodeSwitch(bool confirm)
    {
        clickIn(page().getTimeCodePanel().getTimecodeToggle());
        if (!confirm)
            return;
        const auto alert = [] {
            return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        };
        waitFor([&] { return alert() != nullptr && alert()->getPeer() != nullptr; }, "the question");
        alert()->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    }

    // The receiver page's table on the unit `name` as it comes out of its box
    // (two transmitters paired, merged outputs, the manual gain at -12 dB,
    // never dimming, plug-in detection on, the button doing nothing, the
    // timecode off at 24 frames from 0); the timecode rows with the panel.
    void runReceiverPage(const char* name, bool timecodePanel)
    {
        record = &plugAndSelect(name);
        ASSERT_FALSE(HasFatalFailure());
        auto& p = page();
        waitFor([&] { return p.isShowing() && p.getBadge() == "RX" && p.getTransmitterPage(1) != nullptr; },
                "the page with both transmitters");
        ASSERT_FALSE(HasFatalFailure());
        auto& r = *record;
        // From split outputs.
        ASSERT_EQ(r.routing.get(), VesperRxTypes::routingMerged);
        applyRouting(VesperRxTypes::routingSplit);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(r.outputGainMode.get(), 1) << "Manual";
        ASSERT_FALSE(r.chargeCaseSwitch1.get()) << "the timecode off";
        auto& unpair = settingsPage().getPairingRow(1).getActionLabel();

        std::vector<Action> actions {
            { "Routing: Safety, then Apply",
              [&] { applyRouting(VesperRxTypes::routingSafety); },
              { parameter(7, { 1 }), parameter(6, { 1 }), parameter(20, { 0 }) } },
            { "Routing: Merged, then Apply",
              [&] { applyRouting(VesperRxTypes::routingMerged); },
              { parameter(7, { 0 }) } },
            { "Routing: Split, then Apply",
              [&] { applyRouting(VesperRxTypes::routingSplit); },
              { parameter(6, { 0 }), parameter(20, { 1 }) } },
        };
        if (timecodePanel)
            actions.insert(actions.end(),
                           {
                               // The settings as the unit holds them, then the switch.
                               { "the timecode switch on",
                                 [&] {
                                     clickTimecodeSwitch(false);
                                     waitFor([&] { return r.chargeCaseSwitch1.get(); }, "timecode on");
                                 },
                                 { parameter(40, { 0, 0, 0, 0, 0 }), parameter(39, { 0x80 }) } },
                               { "Timecode Modes: TC 2, then Apply",
                                 [&] { applyRouting(VesperRxTypes::routingTc2, true); },
                                 { parameter(39, { 0x82 }), parameter(6, { 4 }), parameter(20, { 0 }) } },
                               { "the timecode switch off, confirmed",
                                 [&] {
                                     clickTimecodeSwitch(true);
                                     waitFor([&] { return !r.chargeCaseSwitch1.get(); }, "timecode off");
                                 },
                                 { parameter(39, { 0 }), parameter(6, { 1 }), parameter(20, { 0 }) } },
                           });
        actions.insert(
            actions.end(),
            {
                // Manual to Headset: the headset level, which the unit never
                // told (its gain read carried the manual mode's), is 0.
                { "Gain Mode: Headset",
                  [&] { choose(p.getGainModeButton(), p.getGainModePopover(), 4); },
                  { parameter(5, { 4, 0 }) } },
                { "its volume one step up",
                  [&] {
                      auto& volume = p.getHeadsetVolume();
                      const int before = volume.value.get();
                      clickIn(volume, juce::Point<int>(volume.getWidth() - 8, volume.getHeight() / 2));
                      waitFor([&] { return volume.value.get() == before + 1; }, "the volume");
                  },
                  { parameter(5, { 4, 1 }) } },
                // Never dimming to dimming.
                { "Dim (Backlight)", [&] { clickIn(p.getDimButton()); }, { parameter(4, { 0 }) } },
                { "Plug-in Detect: off", [&] { clickIn(p.getPlugInButton()); }, { parameter(36, { 0 }) } },
                { "the button: MARKER",
                  [&] { choose(p.getButtonModeButton(), p.getButtonModePopOver(), WirelessDeviceTypes::buttonMarker); },
                  { parameter(10, { 1 }), parameter(19, { 0 }) } },
                // The slot unpaired, then the notice that its transmitter is
                // absent, once.
                { "TX2: Unpair",
                  [&] {
                      waitFor([&] { return unpair.isShowing() && unpair.getText() == "Unpair"; }, "Unpair offered");
                      clickIn(unpair, juce::Point<int>(5, 10));
                      waitFor([&] { return r.secondPairingState.get() == WirelessDeviceTypes::notPaired; },
                              "the slot unpaired");
                  },
                  { parameter(25, { 0 }), parameter(27, { 0 }) } },
            });
        runActions(actions);
    }

    SessionInfo* record = nullptr;
};

TEST_F(VesperWrites, EachActionOfTheVesperReceiversPageSendsItsValuesOnce)
{
    runReceiverPage("vesper-rx", true);
}

// The same page without the timecode panel.
TEST_F(VesperWrites, EachActionOfTheThirdGenerationAirletReceiversPageSendsItsValuesOnce)
{
    runReceiverPage("airlet-3-rx", false);
}

// --- the Karst Mini -------------------------------------------------------------------

TEST_F(UnitWritesProgram, EachActionOfTheKarstMinisPageSendsItsValuesOnce)
{
    auto& r = plugAndSelect("karst-mini");
    ASSERT_FALSE(HasFatalFailure());
    auto& page = settingsPage().getKarstMiniSettings();
    waitFor([&] { return page.isShowing() && page.switchFor(UsbSettingsPage::Setting::channelMode) != nullptr; },
            "the page");
    auto& mode = *page.switchFor(UsbSettingsPage::Setting::channelMode);
    // From merged with the second monitoring pair on, as stereo left back.
    const auto clickMode = [&](KarstMiniTypes::ChannelModeType to) {
        clickIn(mode);
        waitFor([&] { return r.karstMiniChannelMode.get() == to; }, "the mode");
    };
    while (r.karstMiniChannelMode.get() != KarstMiniTypes::stereoInput1)
    {
        const auto next = KarstMiniTypes::ChannelModeType((int(r.karstMiniChannelMode.get()) + 1) % 3);
        clickMode(next);
        ASSERT_FALSE(HasFatalFailure());
    }
    clickMode(KarstMiniTypes::merged);
    ASSERT_FALSE(HasFatalFailure());
    auto& monitor = *page.monitorControl();

    const std::vector<Action> actions {
        { "Mode: Merged to Split", [&] { clickMode(KarstMiniTypes::split); }, { setting(0, 1) } },
        { "Mode: Split to Stereo", [&] { clickMode(KarstMiniTypes::stereoInput1); }, { setting(0, 2), setting(5, 0) } },
        // The second pair back on at its level, 0 out of the box.
        { "Mode: Stereo to Merged",
          [&] { clickMode(KarstMiniTypes::merged); },
          { setting(0, 0), setting(6, 0), setting(5, 1) } },
        { "Input 1 HPF", [&] { clickIn(*page.highPassControl(0)); }, { setting(3, 1) } },
        { "Input 2 HPF", [&] { clickIn(*page.highPassControl(1)); }, { setting(4, 1) } },
        { "Direct Monitor: on",
          [&] {
              clickIn(monitor);
              waitFor([&] { return monitor.isCalloutOpen() && monitor.callout.isShowing(); }, "the call-out");
              clickIn(monitor.callout.toggle);
              waitFor([&] { return monitor.enabled.get(); }, "monitoring on");
              monitor.closeCallout();
          },
          // Its level, 0 out of the box, then the switch.
          { setting(2, 0), setting(1, 1) } },
    };
    runActions(actions);
}

// --- the Quillon Plus ------------------------------------------------------------------

// A processor's switch as the unit tells it: its parameter 0.
std::string processorSwitch(int processor, bool on)
{
    return "processor " + std::to_string(processor) + " parameter 0 = " + (on ? "1" : "0");
}

TEST_F(UnitWritesProgram, EachActionOfTheQuillonPlussPageSendsItsValuesOnce)
{
    auto& r = plugAndSelect("quillon-plus");
    ASSERT_FALSE(HasFatalFailure());
    auto& page = settingsPage().getQuillonPlusSettings();
    using S = UsbSettingsPage::Setting;
    waitFor([&] { return page.isShowing() && page.switchFor(S::noiseGate) != nullptr; }, "the page");
    auto& fx = r.zarnexFx[0];
    // Out of its box every processor holds the settings its switch puts
    // back: a switch sends the switch alone, the second click too.
    ASSERT_FALSE(fx.noiseGate.get().enabled);
    ASSERT_FALSE(fx.compressor.get().enabled);
    ASSERT_FALSE(fx.airglow.get().enabled);
    ASSERT_FALSE(fx.deepwell.get().enabled);
    const auto clickSwitch = [&](S s, const auto& enabled, bool to) {
        return [&, s, to] {
            clickIn(*page.switchFor(s));
            waitFor([&] { return enabled() == to; }, "the processor switched");
        };
    };
    const auto gate = [&] { return fx.noiseGate.get().enabled; };
    const auto compressor = [&] { return fx.compressor.get().enabled; };
    const auto airglow = [&] { return fx.airglow.get().enabled; };
    const auto deepwell = [&] { return fx.deepwell.get().enabled; };
    auto& save = settingsPage().getSaveToMicrophoneButton();

    const std::vector<Action> actions {
        { "Noise Gate on", clickSwitch(S::noiseGate, gate, true), { processorSwitch(1, true) } },
        { "Noise Gate off", clickSwitch(S::noiseGate, gate, false), { processorSwitch(1, false) } },
        { "Compressor on", clickSwitch(S::compressor, compressor, true), { processorSwitch(0, true) } },
        { "Compressor off", clickSwitch(S::compressor, compressor, false), { processorSwitch(0, false) } },
        { "Airglow on", clickSwitch(S::airglow, airglow, true), { processorSwitch(2, true) } },
        { "Airglow off", clickSwitch(S::airglow, airglow, false), { processorSwitch(2, false) } },
        { "Deepwell on", clickSwitch(S::deepwell, deepwell, true), { processorSwitch(3, true) } },
        { "Deepwell off", clickSwitch(S::deepwell, deepwell, false), { processorSwitch(3, false) } },
        { "HPF", [&] { clickIn(*page.highPassControl(0)); }, { setting(1, 1) } },
        { "Save to Microphone",
          [&] {
              waitFor([&] { return save.isShowing() && save.isEnabled(); }, "the save button");
              clickIn(save);
          },
          { setting(10, 0) } },
    };
    runActions(actions);
}

// --- the Airlet II and Minnow receivers -----------------------------------------------

// Command 6 with the split flag after it.
Lines outputModeWrites(unsigned char mode)
{
    return { parameter(6, { mode }), parameter(20, { std::uint8_t(mode == 0 ? 1 : 0) }) };
}

TEST_F(UnitWritesProgram, EachActionOfTheAirletIIReceiversPageSendsItsValuesOnce)
{
    // The presence command every 61st poll with the first transmitter in touch.
    periodic = { parameter(26, { 0 }) };
    auto& r = plugAndSelect("airlet-2-rx");
    ASSERT_FALSE(HasFatalFailure());
    auto& page = settingsPage().getAirlet2Settings();
    waitFor([&] { return page.isShowing() && page.getBacklightButton().isShowing(); }, "the page");
    // A click that changes a value of the record, once it has.
    const auto clickChanging = [&](juce::Button& b, const auto& value) {
        return [&] {
            const auto before = value.get();
            clickIn(b);
            waitFor([&] { return value.get() != before; }, "the record changed");
        };
    };
    const auto gainMode = clickChanging(page.getGainModeButton(), r.outputGainMode);
    const auto outputMode = clickChanging(page.getModeButton(), r.receiverSetting);
    const auto safety = clickChanging(page.getSafetyChannelButton(), r.safetyChannel);
    // Out of its box split, the fine gain at -12 dB (step 6) and the
    // backlight on.
    ASSERT_EQ(r.receiverSetting.get(), 0);
    ASSERT_EQ(r.outputGainMode.get(), WirelessDeviceTypes::gainFine);
    ASSERT_EQ(int(r.outputFineGain.get()), 6);
    auto model = std::dynamic_pointer_cast<hidsim::WirelessUnit>(desk.modelOf(*sim::findSimulatedUnit("airlet-2-rx")));
    ASSERT_NE(model, nullptr);

    const std::vector<Action> actions {
        // From fine to coarse: the fine step 6 is the coarse gain 1 (mid).
        { "Gain Mode: coarse", gainMode, { parameter(5, { 0, 1 }) } },
        // Mid to high; high is the fine step 10 (0 dB).
        { "Gain: a step", clickChanging(page.getGainButton(), r.coarseGain), { parameter(5, { 0, 2 }) } },
        { "Gain Mode: fine", gainMode, { parameter(5, { 1, 10 }) } },
        // The camera output, which the program never sends, chosen on the
        // unit itself: shown, and a click steps on to coarse, the fine step
        // 10 being the coarse gain 2 (high).
        { "the camera output chosen on the unit, then Gain Mode: coarse",
          [&] {
              model->setEntry(5, { 2, 10 });
              waitFor([&] { return page.getPresetGainButton().isShowing(); }, "the camera output shown");
              ASSERT_EQ(page.getGainModeButton().getButtonText(), "Camera");
              gainMode();
          },
          { parameter(5, { 0, 2 }) } },
        { "Mode: merged", outputMode, outputModeWrites(1) },
        { "Safety Channel on", safety, { parameter(7, { 1 }) } },
        { "Safety Channel off", safety, { parameter(7, { 0 }) } },
        { "Mode: split", outputMode, outputModeWrites(0) },
        { "Backlight off", clickChanging(page.getBacklightButton(), r.backlightLevel), { parameter(4, { 0 }) } },
        { "the button: MARKER",
          clickChanging(page.getButtonModeButton(), r.buttonMode),
          { parameter(10, { 1 }), parameter(4, { 1 }) } },
    };
    runActions(actions);
}

TEST_F(UnitWritesProgram, EachActionOfTheMinnowReceiversPageSendsItsValuesOnce)
{
    periodic = { parameter(26, { 0 }) };
    auto& r = plugAndSelect("minnow-rx");
    ASSERT_FALSE(HasFatalFailure());
    auto& page = settingsPage().getMinnowSettings();
    waitFor([&] { return page.isShowing() && page.getMicButton().isShowing() && page.getTxBlock(0).isShowing(); },
            "the page");
    // Out of its box: one transmitter paired and the receiver's own
    // microphone off, so there is one source and the outputs are merged.
    ASSERT_EQ(r.pairingValue.get(), 0);
    ASSERT_EQ(r.receiverSetting.get(), 1);
    const auto micTo = [&](unsigned char on) {
        return [&, on] {
            clickIn(page.getMicButton());
            waitFor([&] { return r.pairingValue.get() == on; }, "the microphone");
        };
    };

    // Out of its box the LEDs bright (223), the coarse gain low and
    // Levelmate on Auto, its transmitter's too.
    const std::vector<Action> actions {
        { "LEDs: brightest", [&] { clickIn(page.getLedsButton()); }, { parameter(17, { 254 }) } },
        { "Level: mid", [&] { clickIn(page.getGainButton()); }, { parameter(5, { 0, 1 }) } },
        { "the receiver's microphone on", micTo(1), { parameter(18, { 1 }) } },
        { "Mode: split, with two sources",
          [&] {
              waitFor([&] { return page.getModeButton().isShowing(); }, "the mode offered");
              clickIn(page.getModeButton());
              waitFor([&] { return r.receiverSetting.get() == 0; }, "split");
          },
          outputModeWrites(0) },
        { "the receiver's microphone off: one source, merged",
          micTo(0),
          { parameter(18, { 0 }), parameter(6, { 1 }), parameter(20, { 0 }) } },
        { "Levelmate: Dynamic", [&] { clickIn(page.getLevelmateButton()); }, { parameter(21, { 1 }) } },
        { "the transmitter's Levelmate: Dynamic",
          [&] { clickIn(page.getTxBlock(0).getLevelmateButton()); },
          { parameter(22, { 1 }) } },
    };
    runActions(actions);
}

// --- nothing unasked -----------------------------------------------------------------

// The program (engine and main component) on the desk's units on a stepping
// clock: each unit plugged as it comes out of its box, no click anywhere.
class UnitsLeftAlone : public app_test::MainComponentOnEngine
{
protected:
    void SetUp() override
    {
        desk.logSettings([this](const std::string& name, const std::string& what, const std::string& value) {
            std::lock_guard<std::mutex> lock(toldMutex);
            toldByUnit[name].push_back(what + " = " + value);
        });
        otherBackend = &desk.backend;
        otherGains = &desk.loggedGains();
        sim::recogniseEveryProduct(tables);
        desk.requireFirmware(tables);
        MainComponentOnEngine::SetUp();
    }

    void TearDown() override
    {
        MainComponentOnEngine::TearDown();
        desk.unplugAll();
    }

    // The clock moved by ms in steps of a HID refresh, everything posted
    // on the way taken.
    void step(std::int64_t ms)
    {
        for (std::int64_t done = 0; done < ms; done += 250)
        {
            clock.advance(250);
            ASSERT_TRUE(session_test::settleArrivals(*session)) << "the step's arrivals taken up";
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the arrivals posted";
        }
    }

    std::map<std::string, Lines> told()
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        return toldByUnit;
    }

    sim::SimulatedDesk desk { clock, false };
    std::mutex toldMutex;
    std::map<std::string, Lines> toldByUnit;
};

// What a unit left alone is told, worked out from the unit as it comes out
// of its box (a model fresh from the table), each line by what asks for it.
// A clock's value stands as "(the local time)".
Lines toldWhenLeftAlone(const sim::SimulatedUnit& u, int keepAlivePeriods)
{
    using K = BaseSessionInfo;
    const auto model = u.model ? u.model() : nullptr;
    const auto kind = deviceKindForProductId(u.productId);
    Lines lines;
    // A USB microphone's noise gate is repaired (put back to the product's
    // defaults, switched off) only when the unit answers a hold or release
    // the gate cannot have: checked on its own below.
    auto* wireless = dynamic_cast<hidsim::WirelessUnit*>(model.get());
    // Consoles are synced once chosen, the others set nothing; a unit of
    // the wireless kinds but the charge case gets its device object.
    const bool wirelessKind = (kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 23);
    if (wireless == nullptr || !wirelessKind)
        return lines;
    const std::string clock = " = (the local time)";
    auto* receiver = dynamic_cast<hidsim::WirelessReceiverUnit*>(wireless);
    const bool micro = kind == K::PipitRx || kind == K::PipitCameraRx || kind == K::PipitCameraKitRx;
    const bool keepsAlive = kind == K::Airlet2Rx || kind == K::MinnowRx;
    bool present[2] = { false, false };
    if (receiver != nullptr)
    {
        for (int n = 0; n < 2; ++n)
        {
            present[n] = receiver->transmitter(n).productId != 0;
            // Its first poll finds a slot empty: the absent notice, once.
            if (!present[n] && !micro)
                lines.push_back(parameter(26 + n, { 0 }));
        }
        // With one source, the Minnow receiver merges its outputs at its
        // synchronisation, unless the unit has them merged already.
        const bool mic = wireless->byte(18) == 1, merged = wireless->byte(6) == 1;
        if (kind == K::MinnowRx && !merged && !((present[0] && present[1]) || ((present[0] || present[1]) && mic)))
            for (auto& l : outputModeWrites(1))
                lines.push_back(l);
        // Each transmitter's record takes the local time, forwarded to it.
        for (int n = 0; n < 2; ++n)
            if (present[n])
                lines.push_back("parameter " + std::to_string(13 + n) + "." + std::to_string(6 + n) + clock);
    }
    // Every wireless unit's record takes the local time at arrival.
    lines.push_back("parameter 1" + clock);
    // A second-generation transmitter or a Sedge is switched to its disk.
    if (kind == K::Airlet2Tx || kind == K::Sedge)
        lines.push_back("disk = offered on USB");
    // The presence command for each transmitter in touch, every 61st poll.
    if (keepsAlive)
        for (int period = 0; period < keepAlivePeriods; ++period)
            for (int n = 0; n < 2; ++n)
                if (present[n])
                    lines.push_back(parameter(26 + n, { 0 }));
    return lines;
}

// A noise gate's hold or release (Q1.31, seconds as 1 / (x * 48000)) the gate
// cannot have, as the program's read takes them.
bool gateOutOfRange(const hidsim::UsbMicrophoneUnit& unit)
{
    for (const std::uint8_t index : { 3, 4 })
    {
        const auto bytes = unit.zarnexParameter(1, index);
        const auto raw = std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8
                                      | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
        const double x = raw / 2147483648.0;
        const double seconds = x == 0.0 ? 0.0 : 1.0 / (x * 48000.0);
        if (seconds < 0.05 || seconds > 2.1)
            return true;
    }
    return false;
}

TEST_F(UnitsLeftAlone, EachUnitIsToldOnlyWhatItsArrivalAndItsPollsAskFor)
{
    for (const auto& u : sim::simulatedUnits())
        if (u.attachment == sim::Attachment::hid && u.partOf == nullptr)
            desk.plug(u);
    // Taken on, then two periods of the longest schedule: the presence
    // command of every 61st poll of 500 ms.
    step(5000);
    step(2 * 61 * 500);
    auto all = told();

    // Every clock written holds the session's local time: the clock's UTC
    // seconds moved by the zone, at most 14 hours either way.
    const auto utcSeconds = clock.wallMs() / 1000;
    for (auto& [name, lines] : all)
        for (auto& line : lines)
            for (const char* what : { "parameter 1 = ", "parameter 13.6 = ", "parameter 14.7 = " })
                if (line.rfind(what, 0) == 0)
                {
                    unsigned int b[4] = {};
                    ASSERT_EQ(std::sscanf(line.c_str() + std::strlen(what), "%x %x %x %x", &b[0], &b[1], &b[2], &b[3]),
                              4)
                        << line;
                    const auto seconds = std::int64_t(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
                    EXPECT_LE(std::abs(seconds - utcSeconds), 14 * 3600) << name << ": " << line;
                    line = std::string(what).substr(0, std::strlen(what) - 3) + " = (the local time)";
                }

    for (const auto& u : sim::simulatedUnits())
    {
        if (u.attachment != sim::Attachment::hid)
            continue;
        SCOPED_TRACE(u.name);
        const auto& lines = all[u.name];
        auto fresh = u.model ? u.model() : nullptr;
        if (auto* microphone = dynamic_cast<hidsim::UsbMicrophoneUnit*>(fresh.get()))
        {
            // Nothing, or the noise gate's repair: its seven parameters once
            // each, in order, the gate off.
            if (lines.empty())
                continue;
            EXPECT_TRUE(gateOutOfRange(*microphone)) << "a gate the unit may have is repaired";
            ASSERT_EQ(lines.size(), 7u) << testing::PrintToString(lines);
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(lines[i].rfind("processor 1 parameter " + std::to_string(i) + " = ", 0), 0u) << lines[i];
            EXPECT_EQ(lines[0], "processor 1 parameter 0 = 0");
            continue;
        }
        EXPECT_EQ(lines, toldWhenLeftAlone(u, 2));
    }
}

} // namespace unit_writes_program_test
