// The demo's units in the whole program, plugged as scripts/demo plugs them
// (out of their box, as start-up builds the engine, every product taken on,
// the consoles' volumes and the video console's file service on the desk):
// for every page family its tile is clicked through the window's peer, its
// page shows with nothing locking it and no control drawn empty, and one
// setting changed on the page reaches the unit as exactly that setting and
// value, once, which the unit tells as the demo's --log does; the page then
// shows it, also after the unit has answered the program's next reads.
#include "tests/app/FileServiceOnLoopback.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/popups/AudioSetupOverlay.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/recordings/RecordingsPanel.h"
#include "app/settings/LumaraAudioMixerComponent.h"
#include "app/settings/LumaraAudioMixerWindow.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "library/OrvaneContents.h"
#include "session/OrvaneSession.h"
#include "session/PadAssigner.h"
#include "tests/support/BackendPump.h"
#include "tests/support/Descriptors.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"
#include "tests/support/Threads.h"
#include "tools/SimulatedDesk.h"
#include "ui/console/device/AudioSetupPanel.h"
#include "ui/console/device/ChanStrip.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/PadBankPanel.h"
#include "ui/console/kit/windows/LockoutOverlays.h"
#include "ui/console/pads/PadsModeOverlay.h"
#include "ui/console/tidel/MixProfileSelector.h"
#include "ui/console/tidel/TidelQuickSetup.h"
#include "ui/lumara/media/MediaLibraryPanel.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/Strip.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/usb/AudioSetupComponent.h"
#include "ui/mics/usb/BrambleUsbSettings.h"
#include "ui/mics/usb/KarstMiniSettings.h"
#include "ui/mics/usb/QuillonPlusSettings.h"
#include "ui/mics/usb/Sable2Settings.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "ui/mics/wireless/MinnowSettings.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/VesperSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace demo_units_program_test {

using UID = BaseSessionInfo::UID;
using Setting = UsbSettingsPage::Setting;

// How a family's page is opened and what on it is changed.
enum class Steps
{
    console,      // home, then the input setup: strip 1's source unassigned
    streaming,    // home: a quick setup preset
    videoConsole, // Scene Builder with its media, Audio Mixer: a strip muted
    usbSwitch,    // a switch of the page
    audioSetup,   // "Audio Setup", then the gain's step up
    airlet,       // the backlight
    minnow,       // the transmitter's Levelmate
    vesper,       // the backlight dimmed
    pipit,        // the first transmitter's LEDs
    chargeCase,   // the receiver in the case's tile, then its page's dimming
    transmitterDisk, // the recordings on its disk, then its settings (the tile's toggle): its LEDs
};

struct Family
{
    const char* name;
    const char* unit;
    Steps steps;
    Setting setting = Setting::none; // usbSwitch
    // What the unit tells after its name, as the demo's --log: "what = value"
    // exactly, and once; without " = " the start of a line (the video
    // console's addresses, whose value the console reports back itself).
    const char* told = "";
    // What the page shows of the setting once the unit has answered; null:
    // not looked at.
    const char* shows = nullptr;
    // The program's read of the setting, when it reads it again (the report
    // and the request's first bytes): the page is looked at again once the
    // unit has answered three of them since the click.
    std::uint8_t answerReport = 0;
    std::vector<std::uint8_t> answerStarts = {};
};

// A failure names the family, not its bytes.
void PrintTo(const Family& f, std::ostream* os)
{
    *os << f.name;
}

const Family families[] = {
    { "MixaraStudio", "mixara-studio", Steps::console, Setting::none, "CHANNEL[0].channelInputSource = -1",
      "no source" },
    { "MixaraCompact", "mixara-compact", Steps::console, Setting::none, "CHANNEL[0].channelInputSource = -1",
      "no source" },
    { "Tidel", "tidel", Steps::streaming, Setting::none, "AUDIO.activeTidelMixPreset = 3", "chosen" },
    { "Lumara", "stage", Steps::videoConsole, Setting::none, "/submix/stream/1/mute" },
    { "KarstMini", "karst-mini", Steps::usbSwitch, Setting::channelMode, "setting 0 = 1", "Split" },
    { "Sable2", "sable-2", Steps::usbSwitch, Setting::pad, "setting 0 = 1", "On" },
    { "QuillonPlus", "quillon-plus", Steps::usbSwitch, Setting::noiseGate, "processor 1 parameter 0 = 1", "On" },
    { "BrambleUsb", "bramble-usb", Steps::audioSetup, Setting::none, "input gain 0 = 21.0 dB", "21" },
    { "Linnet", "linnet-5th-gen", Steps::audioSetup, Setting::none, "input gain 0 = 21.0 dB", "21" },
    { "Airlet2", "airlet-2-rx", Steps::airlet, Setting::none, "parameter 4 = 0", "Off", 9, { 4, 1, 0 } },
    { "Minnow", "minnow-rx", Steps::minnow, Setting::none, "parameter 22 = 1", "Dynamic", 9, { 11, 1, 0 } },
    { "Vesper", "vesper-rx", Steps::vesper, Setting::none, "parameter 4 = 0", "Auto", 9, { 4, 1, 0 } },
    { "Airlet3", "airlet-3-rx", Steps::vesper, Setting::none, "parameter 4 = 0", "Auto", 9, { 4, 1, 0 } },
    { "Pipit", "pipit-rx", Steps::pipit, Setting::none, "parameter 61 = 01 01", "Dim", 1, { 'U', 1 } },
    { "ChargeCase", "vesper-case", Steps::chargeCase, Setting::none, "parameter 4 = 0", "Auto", 9, { 4, 1, 0 } },
    { "TransmitterDisk", "airlet-2-tx", Steps::transmitterDisk, Setting::none, "parameter 12 = 254", "Dim" },
};

class DemoUnitsInProgram : public app_test::ProgramOnDesk,
                           public app_test::FileServiceOnLoopback,
                           public testing::WithParamInterface<Family>
{
protected:
    const Family& family() const { return current != nullptr ? *current : GetParam(); }
    const sim::SimulatedUnit& unit() const { return *sim::findSimulatedUnit(family().unit); }

    void SetUp() override
    {
        if (family().steps == Steps::videoConsole || !plugAtStart)
        {
            // The demo's file service, its media as the demo writes them.
            startFileService();
            if (HasFatalFailure())
                return;
            const auto media = juce::File(server.local(server.home() + "/media"));
            ASSERT_TRUE(media.createDirectory());
            sim::AnsweringVideoConsole::writeOutOfBoxMedia(media);
            desk.serveMediaFrom(server.home() + "/media", media);
        }
        desk.keepVolumesIn(folder.getChildFile("volumes"));
        desk.logSettings([this](const std::string& name, const std::string& what, const std::string& value) {
            std::lock_guard<std::mutex> lock(toldMutex);
            told.push_back(name + ": " + what + " = " + value);
        });
        ProgramOnDesk::SetUp();
    }

    void configure(FakeShellPlatform& platform) override
    {
        platform.gains = &desk.loggedGains();
        if (const auto roots = desk.volumeRoots(); !roots.empty())
            platform.volumeRootFolders = roots;
        for (const auto& u : sim::simulatedUnits())
            if (u.attachment == sim::Attachment::hid && isConsoleDevice(u.productId))
                platform.deviceVolumes[u.serial] = desk.volumeOf(u.serial).getFullPathName().toStdString();

        // As the demo's shell: every product taken on, the firmware the
        // tables require given, the unit plugged before the engine is built.
        platform.onEngineEnvironment = [this] {
            auto& tables = *app->firmwareTablesObject();
            sim::recogniseEveryProduct(tables);
            desk.requireFirmware(tables);
            if (plugAtStart)
                plugUnit();
        };
    }

    void plugUnit()
    {
        desk.plug(unit());
        // A transmitter's disk by its identifier, the radio id in hexadecimal.
        const auto disk = juce::String::toHexString(int(sim::SimulatedDesk::radioIdOf(unit()))).toStdString();
        fake->transmitterVolumes[disk] = desk.transmitterVolume(disk);
    }

    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        testing_support::pumpFor(50);
        ProgramOnDesk::TearDown();
        desk.unplugAll();
        server.stop();
        configHome.reset();
    }

    SettingsPage& settingsPage() { return main->rightPanel->getSettingsPage(); }

    // The unit's HID record, as the program names it.
    UID uidOf(const sim::SimulatedUnit& u) const
    {
        return { deviceKindForProductId(u.productId),
                 HidDevices::MakeDeviceId(makerUsbVendorId, u.productId, u.serial) };
    }

    // Whether the unit told the family's setting since from: that line
    // exactly, or for one without a value a line that starts with it.
    bool toldSince(std::size_t from, const std::string& name, const std::string& what)
    {
        return toldTimes(from, name, what) > 0;
    }
    int toldTimes(std::size_t from, const std::string& name, const std::string& what)
    {
        const auto line = name + ": " + what;
        const bool exact = what.find(" = ") != std::string::npos;
        std::lock_guard<std::mutex> lock(toldMutex);
        int times = 0;
        for (auto i = from; i < told.size(); ++i)
            if (exact ? told[i] == line : told[i].rfind(line, 0) == 0)
                ++times;
        return times;
    }
    // The program's requests of the family's answer read since the log held from.
    int answerReadsSince(std::size_t from) const
    {
        const auto& starts = family().answerStarts;
        int reads = 0;
        const auto log = backend.outputLog();
        for (auto i = from; i < log.size(); ++i)
            if (log[i].reportId == family().answerReport && log[i].bytes.size() >= starts.size()
                && std::equal(starts.begin(), starts.end(), log[i].bytes.begin()))
                ++reads;
        return reads;
    }
    // The page's setting buttons on the screen that show no value: a value
    // the unit reports outside what the page lists.
    static juce::String controlsDrawnEmpty(juce::Component& page)
    {
        juce::StringArray empty;
        const std::function<void(juce::Component&)> look = [&](juce::Component& c) {
            if (auto* b = dynamic_cast<SettingsButton*>(&c);
                b != nullptr && b->isShowing() && b->getButtonText().isEmpty())
                empty.add(b->getDescription().isNotEmpty() ? b->getDescription() : b->getName());
            for (auto* child : c.getChildren())
                look(*child);
        };
        look(page);
        return empty.joinIntoString(", ");
    }
    void expectNoControlDrawnEmpty(juce::Component& page)
    {
        EXPECT_TRUE(until([&] { return controlsDrawnEmpty(page).isEmpty(); }, testing_support::boundedWaitMs(5000)))
            << "drawn empty: " << controlsDrawnEmpty(page);
    }
    // What a button shows.
    static std::function<juce::String()> textOf(juce::Component& c)
    {
        return [&c] {
            auto* b = dynamic_cast<juce::Button*>(&c);
            return b != nullptr ? b->getButtonText() : juce::String("(no button)");
        };
    }

    std::size_t toldCount()
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        return told.size();
    }
    std::string toldLines()
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        std::string all;
        for (const auto& line : told)
            all += line + "\n";
        return all;
    }

    // Nothing over the page: no modal box, no syncing veil, and the point at
    // its centre is the page's own.
    testing::AssertionResult pageIsFree(juce::Component& page)
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            return testing::AssertionFailure() << "a modal " << modal->getName() << " is open";
        if (main->syncingOverlay->isVisible())
            return testing::AssertionFailure() << "the syncing veil is up";
        auto* window = app->mainWindowObject();
        const auto centre = window->getLocalPoint(&page, page.getLocalBounds().getCentre());
        auto* hit = window->getComponentAt(centre);
        if (hit != &page && !page.isParentOf(hit))
            return testing::AssertionFailure()
                   << "the page's centre is covered by " << (hit != nullptr ? typeid(*hit).name() : "nothing");
        return testing::AssertionSuccess();
    }

    // Clicks c through the peer of the window it shows in.
    void clickIn(juce::Component& c)
    {
        auto* top = c.getTopLevelComponent();
        testing_support::clickThroughPeer(*top->getPeer(),
                                          top->getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat());
    }

    void keep(const std::string& name)
    {
        testing_support::pumpFlushing(backend, 3, 60);
        // One run through every family keeps the pictures of none.
        if (current != nullptr)
            return;
        if (const auto shot = testing_support::grabPeer(windowPeer()); shot.isValid())
            testing_support::keepScreenshot(shot, name.c_str());
    }

    // The steps of each family: its page open and free, its setting changed.
    void openConsole();
    void openStreamingConsole();
    void openVideoConsole();
    void openUsbPage();
    void openAudioSetup();
    void openWirelessPage(juce::Component& page, juce::Component& toClick);
    void openChargeCase();
    void openTransmitterDisk();
    // The family's page open and free; control is what changes its setting.
    void openPage();

    // The family the steps follow, in place of the test's parameter.
    const Family* current = nullptr;
    // False: no unit is plugged before the engine is built.
    bool plugAtStart = true;

    std::mutex toldMutex;
    std::vector<std::string> told;
    // What the family's steps leave to be clicked: it changes the setting.
    juce::Component* control = nullptr;
    // What the page shows of that setting (the family's shows).
    std::function<juce::String()> shown;
};

void DemoUnitsInProgram::openConsole()
{
    ASSERT_TRUE(selectTileOf(uidOf(unit())));
    auto& page = settingsPage().getConsoleSettings();
    ASSERT_TRUE(until([&] {
        return page.homePage != nullptr && page.isShowing() && page.homePage->isShowing()
               && !main->syncingOverlay->isVisible();
    }));
    for (const auto& veil : page.overlays)
        EXPECT_FALSE(veil->isVisible());
    ASSERT_TRUE(pageIsFree(*page.homePage));
    keep(std::string("demo-") + family().name + "-home.png");

    clickCentre(*page.homePage->audioSetupTile);
    ASSERT_TRUE(until([&] { return page.inputSetupPage != nullptr && page.inputSetupPage->isShowing(); },
                      testing_support::boundedWaitMs(5000)));
    auto* setup = dynamic_cast<AudioSetupPanel*>(page.inputSetupPage.get());
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(pageIsFree(*setup));
    auto& strip = *setup->strips[0];
    // The cross shows while the pointer is over the strip.
    testing_support::sendMouse(windowPeer(), at(strip, { 39, 110 }).toFloat(), 0);
    testing_support::sendMouse(windowPeer(), at(strip, { 39, 111 }).toFloat(), 0);
    ASSERT_TRUE(until([&] { return strip.unassignButton->isVisible(); }, testing_support::boundedWaitMs(5000)));
    keep(std::string("demo-") + family().name + "-input-setup.png");
    control = strip.unassignButton.get();
    shown = [&strip] {
        return strip.sourcePicture == nullptr && strip.colour == ChanStrip::noSourceColour ? "no source" : "a source";
    };
}

void DemoUnitsInProgram::openStreamingConsole()
{
    ASSERT_TRUE(selectTileOf(uidOf(unit())));
    auto& page = settingsPage().getConsoleSettings();
    const auto home = [&] { return dynamic_cast<MXSHomePanelTidel*>(page.homePage.get()); };
    ASSERT_TRUE(until([&] {
        return home() != nullptr && home()->quickSetup != nullptr && home()->quickSetup->isShowing()
               && !main->syncingOverlay->isVisible();
    }));
    for (const auto& veil : page.overlays)
        EXPECT_FALSE(veil->isVisible());
    ASSERT_TRUE(pageIsFree(*home()));
    keep("demo-Tidel-home.png");
    auto& preset = *home()->quickSetup->presetButtons[3];
    control = &preset;
    shown = [&preset] { return preset.selected.get() ? "chosen" : "not chosen"; };
}

void DemoUnitsInProgram::openVideoConsole()
{
    // Its tile once the console has answered.
    UID stage;
    ASSERT_TRUE(until([&] {
        for (auto* tile : main->sidebar->getDeviceList().getTiles())
            if (tile->uid.kind() == BaseSessionInfo::Lumara && tile->isEnabled())
                stage = tile->uid;
        return !stage.isNone();
    }));
    ASSERT_TRUE(selectTileOf(stage));
    auto& record = engine->session->GetDevice(stage);
    ASSERT_TRUE(until([&] { return record.lumaraOnline.get() && !main->syncingOverlay->isVisible(); },
                      testing_support::boundedWaitMs(15000)))
        << "the console's answers completed the sync";
    auto& page = settingsPage().getLumaraSettings();
    ASSERT_TRUE(until([&] { return page.isShowing(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(pageIsFree(page));
    auto& model = GetLumaraInfo(*engine->session, stage);
    ASSERT_TRUE(until([&] { return model.showName.get() == "Default Show"; }, testing_support::boundedWaitMs(5000)))
        << "the show arrived";
    keep("demo-Lumara-page.png");

    // The Scene Builder lists the media its file service holds.
    clickCentre(*page.tabs[size_t(LumaraSettings::sceneBuilderTab)]);
    ASSERT_TRUE(until([&] { return page.sceneBuilderWindow != nullptr && page.sceneBuilderWindow->isShowing(); },
                      testing_support::boundedWaitMs(5000)));
    auto& library = page.sceneBuilderWindow->content->library();
    ASSERT_TRUE(until([&] { return library.getTiles().size() == 3; }, testing_support::boundedWaitMs(30000)))
        << library.getTiles().size() << " media tiles; " << server.log();
    EXPECT_EQ(library.getTiles().count("Title Card.png"), 1u);
    // Its own drawing: the X server may show the main window over it.
    auto& builder = *page.sceneBuilderWindow;
    testing_support::keepScreenshot(builder.createComponentSnapshot(builder.getLocalBounds()),
                                    "demo-Lumara-scene-builder.png");
    page.sceneBuilderWindow->setVisible(false);

    // The Audio Mixer shows the console's sources; a strip's mute goes to it.
    clickCentre(*page.tabs[size_t(LumaraSettings::audioMixerTab)]);
    ASSERT_TRUE(until([&] { return page.audioMixerWindow != nullptr && page.audioMixerWindow->isShowing(); },
                      testing_support::boundedWaitMs(5000)));
    auto& strip = *page.audioMixerWindow->content->mixerPanel->strips[0];
    ASSERT_TRUE(until([&] { return strip.isShowing(); }, testing_support::boundedWaitMs(5000)))
        << "the console's first source";
    auto& mixer = *page.audioMixerWindow;
    testing_support::keepScreenshot(mixer.createComponentSnapshot(mixer.getLocalBounds()),
                                    "demo-Lumara-audio-mixer.png");
    control = strip.muteButton.get();
}

void DemoUnitsInProgram::openUsbPage()
{
    ASSERT_TRUE(selectTileOf(uidOf(unit())));
    UsbSettingsPage* page = nullptr;
    switch (unit().productId)
    {
        case ProductIds::karstMini: page = &settingsPage().getKarstMiniSettings(); break;
        case ProductIds::sable2: page = &settingsPage().getSable2Settings(); break;
        default: page = &settingsPage().getQuillonPlusSettings(); break;
    }
    ASSERT_TRUE(until([&] { return page->isShowing(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(pageIsFree(*page));
    expectNoControlDrawnEmpty(*page);
    keep(std::string("demo-") + family().name + ".png");
    control = page->switchFor(family().setting);
    ASSERT_NE(control, nullptr);
    shown = textOf(*control);
}

void DemoUnitsInProgram::openAudioSetup()
{
    ASSERT_TRUE(selectTileOf(uidOf(unit())));
    auto& page = unit().productId == ProductIds::brambleUsb ? settingsPage().getBrambleUsbSettings()
                                                            : settingsPage().getLinnetSettings();
    ASSERT_TRUE(until([&] { return page.isShowing(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(pageIsFree(page));
    keep(std::string("demo-") + family().name + ".png");
    clickCentre(page.audioSetupButton());
    auto& overlay = *main->audioSetupOverlay;
    ASSERT_TRUE(until([&] { return overlay.isShowing(); }, testing_support::boundedWaitMs(5000)));
    auto& gain = overlay.content->gainPanel();
    ASSERT_TRUE(until([&] { return gain.increase.isShowing() && gain.increase.isEnabled(); },
                      testing_support::boundedWaitMs(5000)))
        << "the sound card's gain range";
    keep(std::string("demo-") + family().name + "-audio-setup.png");
    control = &gain.increase;
    shown = [&gain] { return gain.valueText; };
}

void DemoUnitsInProgram::openWirelessPage(juce::Component& page, juce::Component& toClick)
{
    ASSERT_TRUE(until([&] { return page.isShowing() && toClick.isShowing(); }));
    ASSERT_TRUE(pageIsFree(page));
    expectNoControlDrawnEmpty(page);
    keep(std::string("demo-") + family().name + ".png");
    control = &toClick;
    shown = textOf(toClick);
}

void DemoUnitsInProgram::openChargeCase()
{
    VesperCCDevice* caseTile = nullptr;
    ASSERT_TRUE(until([&] {
        for (auto* tile : main->sidebar->getDeviceList().getTiles())
            if (auto* c = dynamic_cast<VesperCCDevice*>(tile); c != nullptr && c->getCasedTile(0) != nullptr)
                caseTile = c;
        return caseTile != nullptr && caseTile->getCasedTile(0)->isEnabled();
    })) << "the case's tile holding its receiver";
    keep("demo-ChargeCase-tiles.png");
    auto& docked = *caseTile->getCasedTile(0);
    const auto uid = docked.uid;
    clickCentre(docked);
    ASSERT_TRUE(until([&] { return engine->settingsPageDevice.get() == uid; }, testing_support::boundedWaitMs(5000)));
    auto& page = settingsPage().getVesperSettings();
    openWirelessPage(page, page.getDimButton());
}

void DemoUnitsInProgram::openTransmitterDisk()
{
    // Offered on USB, it shows its disk: the recordings view.
    OrvaneDevice* tile = nullptr;
    ASSERT_TRUE(until([&] {
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        tile = tiles.size() == 1 ? dynamic_cast<OrvaneDevice*>(tiles[0]) : nullptr;
        const auto* record = tile != nullptr ? engine->session->FindDevice(tile->uid) : nullptr;
        return tile != nullptr && tile->isEnabled() && record != nullptr
               && record->info.massStorageVolume.get().isNotEmpty();
    })) << "its disk found";
    clickCentre(*tile);
    auto& list = main->rightPanel->getRecordingsPanel().GetListPanel().GetList();
    ASSERT_TRUE(until([&] { return list.items.size() == 2 && !engine->contents->loading.get(); },
                      testing_support::boundedWaitMs(20000)))
        << list.items.size() << " recordings listed";
    ASSERT_TRUE(pageIsFree(main->rightPanel->getRecordingsPanel()));
    keep("demo-TransmitterDisk.png");
    // The tile's toggle: its settings in place of its recordings.
    auto& toggle = tile->getSettingsButton();
    ASSERT_TRUE(until([&] { return toggle.isShowing(); }, testing_support::boundedWaitMs(5000)));
    clickIn(toggle);
    auto& page = settingsPage().getAirlet2Settings();
    openWirelessPage(page, page.getLedsButton());
}

void DemoUnitsInProgram::openPage()
{
    switch (family().steps)
    {
        case Steps::console: openConsole(); break;
        case Steps::streaming: openStreamingConsole(); break;
        case Steps::videoConsole: openVideoConsole(); break;
        case Steps::usbSwitch: openUsbPage(); break;
        case Steps::audioSetup: openAudioSetup(); break;
        case Steps::airlet:
        {
            ASSERT_TRUE(selectTileOf(uidOf(unit())));
            auto& page = settingsPage().getAirlet2Settings();
            openWirelessPage(page, page.getBacklightButton());
            break;
        }
        case Steps::minnow:
        {
            ASSERT_TRUE(selectTileOf(uidOf(unit())));
            auto& page = settingsPage().getMinnowSettings();
            ASSERT_TRUE(until([&] { return !page.getTxBlock(0).targetDevice.get().isNone(); }))
                << "its transmitter in touch";
            openWirelessPage(page, page.getTxBlock(0).getLevelmateButton());
            break;
        }
        case Steps::vesper:
        {
            ASSERT_TRUE(selectTileOf(uidOf(unit())));
            auto& page = settingsPage().getVesperSettings();
            openWirelessPage(page, page.getDimButton());
            break;
        }
        case Steps::pipit:
        {
            ASSERT_TRUE(selectTileOf(uidOf(unit())));
            auto& page = settingsPage().getPipitSettings();
            ASSERT_TRUE(until([&] { return page.getTransmitterPage(0) != nullptr; })) << "its transmitters in touch";
            openWirelessPage(page, page.getTransmitterPage(0)->getLedsButton());
            break;
        }
        case Steps::chargeCase: openChargeCase(); break;
        case Steps::transmitterDisk: openTransmitterDisk(); break;
    }
}

TEST_P(DemoUnitsInProgram, ItsPageOpensFromTheMainWindowFreeAndASettingReachesTheUnitAndShowsItsAnswer)
{
    if (HasFatalFailure())
        return;
    openPage();
    if (HasFatalFailure())
        return;
    ASSERT_NE(control, nullptr);
    // What the unit tells from the page's own start stays before this line.
    testing_support::pumpFlushing(backend, 4, 50);
    const auto before = toldCount();
    const auto readsFrom = backend.outputLog().size();
    clickIn(*control);
    const auto name = family().steps == Steps::chargeCase ? std::string("vesper-rx-docked")
                                                          : std::string(family().unit);
    EXPECT_TRUE(until([&] { return toldSince(before, name, family().told); }, testing_support::boundedWaitMs(10000)))
        << "told since the click:\n"
        << toldLines();
    if (family().shows != nullptr)
    {
        ASSERT_TRUE(shown);
        EXPECT_TRUE(until([&] { return shown() == family().shows; }, testing_support::boundedWaitMs(5000)))
            << "the page shows \"" << shown() << "\"";
        // A unit that did not keep the value answers the old one, which the page then shows.
        if (family().answerReport != 0)
        {
            EXPECT_TRUE(until([&] { return answerReadsSince(readsFrom) >= 3; }, testing_support::boundedWaitMs(10000)))
                << "the program reads the setting again";
            testing_support::pumpFlushing(backend, 3, 20);
            EXPECT_EQ(shown(), family().shows) << "after the unit's answer";
        }
    }
    if (std::string(family().told).find(" = ") != std::string::npos)
    {
        EXPECT_EQ(toldTimes(before, name, family().told), 1) << "told since the click:\n" << toldLines();
    }
    // The video console keeps the value and reports it back, as it does; it
    // tells of the setting as it takes the message, and keeps it after.
    if (family().steps == Steps::videoConsole)
    {
        const auto& answers = *desk.consoles.front()->answers;
        EXPECT_TRUE(until([&] { return answers.valueAt(family().told) == std::vector<std::string> { "1" }; },
                          testing_support::boundedWaitMs(5000)))
            << "kept: " << answers.valueAt(family().told).size() << " values";
    }
}

INSTANTIATE_TEST_SUITE_P(Families, DemoUnitsInProgram, testing::ValuesIn(families),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// The whole program at rest, counted in this process (the simulators' own
// threads and descriptors with it): with no unit, and again once every
// family's page has been opened from its tile and left, its unit unplugged.
// The pages built on the way stay, hidden, and hold no timer, thread or
// descriptor: the timers left are the device lists' looks.
// JUCE's loop polls every descriptor it holds at each wake-up, and a
// desktop's soft limit is 1,024 descriptors.
class ProgramAtRest : public DemoUnitsInProgram
{
protected:
    ProgramAtRest() { plugAtStart = false; }

    struct Counts
    {
        int descriptors = 0, timerfds = 0, armedTimerfds = 0;
        std::size_t timers = 0, threads = 0, heldButtons = 0;
    };

    // After a second of nothing happening.
    Counts countedAtRest()
    {
        testing_support::pumpFlushing(backend, 10, 100);
        auto open = testing_support::openDescriptors();
        return { open["all"], open["timerfd"], testing_support::armedTimerfds(), runningMessageThreadTimers(),
                 threadsOfOurOwn(), heldButtons() };
    }

    // Buttons down with no mouse down: JUCE keeps a 100 ms timer for each
    // until it paints it released, which one off the screen never is. In
    // the window and in the channel pages, which are the popup's children
    // only while they show.
    std::size_t heldButtons() const
    {
        std::size_t held = 0;
        const std::function<void(juce::Component&)> look = [&](juce::Component& c) {
            if (auto* b = dynamic_cast<juce::Button*>(&c); b != nullptr && b->getState() == juce::Button::buttonDown)
                ++held;
            for (auto* child : c.getChildren())
                look(*child);
        };
        look(*main);
        auto& popup = *main->chanConfigPopup;
        for (juce::Component* page : { static_cast<juce::Component*>(popup.flagshipPage.ifMade()),
                                       static_cast<juce::Component*>(popup.compactPage.ifMade()) })
            if (page != nullptr && page->getParentComponent() == nullptr)
                look(*page);
        return held;
    }

    // The process's threads but the software renderer's (one or two for
    // each processor, llvmpipe's own and those it starts from JUCE's render
    // thread, which take its name): their number is the machine's.
    static std::size_t threadsOfOurOwn()
    {
        std::size_t count = 0;
        bool renderer = false;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
        {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            if (name.rfind("llvmpipe-", 0) == 0 || name.find(":disk$") != std::string::npos)
                continue;
            if (name == "OpenGL Renderer")
            {
                if (renderer)
                    continue;
                renderer = true;
            }
            ++count;
        }
        return count;
    }

    // The limits, each with what it measured when it was set.
    static void expectWithinLimits(const Counts& c, const char* when)
    {
        EXPECT_LE(c.descriptors, 24) << when << " (measured: 11)";
        EXPECT_LE(c.timerfds, 1) << when << ": every timer shares one";
        // The device lists' looks (HID every 250 ms, volumes 500 ms, USB
        // 1000 ms) and the video consoles' search while none is listed.
        EXPECT_LE(c.timers, 4u) << when << " (measured: 4, then 3)";
        EXPECT_LE(c.armedTimerfds, 1) << when;
        EXPECT_LE(c.threads, 12u) << when << " (measured: 9, then 10)";
        EXPECT_EQ(c.heldButtons, 0u) << when << ": each holds one of JUCE's timers";
    }

    // The family's unit unplugged and its tile gone, what its page opened closed.
    void leave()
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        if (main->audioSetupOverlay->isVisible())
            main->audioSetupOverlay->show(false);
        if (family().steps == Steps::videoConsole)
        {
            auto& lumara = settingsPage().getLumaraSettings();
            if (lumara.sceneBuilderWindow != nullptr)
                lumara.sceneBuilderWindow->setVisible(false);
            if (lumara.audioMixerWindow != nullptr)
                lumara.audioMixerWindow->setVisible(false);
        }
        desk.unplugAll();
        ASSERT_TRUE(until([&] { return main->sidebar->getDeviceList().getTiles().isEmpty(); }, 30000))
            << family().name << "'s tile stays";
    }
};

TEST_P(ProgramAtRest, HoldsFewDescriptorsTimersAndThreadsWithoutAUnitAndAfterEveryFamilysPage)
{
    if (HasFatalFailure())
        return;
    const auto bare = countedAtRest();
    expectWithinLimits(bare, "no unit yet");

    for (const auto& f : families)
    {
        current = &f;
        plugUnit();
        openPage();
        ASSERT_FALSE(HasFatalFailure()) << f.name;
        leave();
        ASSERT_FALSE(HasFatalFailure()) << f.name;
    }
    current = nullptr;
    const auto after = countedAtRest();
    expectWithinLimits(after, "every family's page opened and left");
    EXPECT_LE(after.descriptors, bare.descriptors + 4) << "what the pages hold once left";
    std::printf("at rest: %d descriptors (%d timerfd), %zu timers, %zu threads; after every family: %d (%d), %zu, %zu\n",
                bare.descriptors, bare.timerfds, bare.timers, bare.threads, after.descriptors, after.timerfds,
                after.timers, after.threads);
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramAtRest, testing::Values(families[0]),
                         [](const testing::TestParamInfo<Family>&) { return std::string("EveryFamily"); });

// The flagship console's pads, as the demo plugs it.
class DemoPadsInProgram : public DemoUnitsInProgram
{
};

TEST_P(DemoPadsInProgram, ASoundDroppedOnAnEmptyPadLandsOnThePadStorageAndThePadNamesIt)
{
    if (HasFatalFailure())
        return;
    const auto uid = uidOf(unit());
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = settingsPage().getConsoleSettings();
    ASSERT_TRUE(until([&] {
        return page.homePage != nullptr && page.homePage->isShowing() && !main->syncingOverlay->isVisible();
    }));
    clickCentre(*page.homePage->padsTile);
    ASSERT_TRUE(until([&] { return page.padEditorPage != nullptr && page.padEditorPage->isShowing(); },
                      testing_support::boundedWaitMs(5000)));
    auto& editor = *page.padEditorPage;

    // Its storage offered once asked ("Continue"), found by the volume scan.
    ASSERT_TRUE(
        until([&] { return editor.modeOverlay.continueButton.isShowing(); }, testing_support::boundedWaitMs(5000)));
    clickCentre(editor.modeOverlay.continueButton);
    auto& console = engine->session->GetDevice(uid).console;
    const auto pads = desk.volumeOf(unit().serial).getChildFile("pads");
    ASSERT_TRUE(until([&] {
        return int(console.transferMode.get()) == padTransferMode && console.consoleText.get() == pads.getFullPathName();
    })) << "mode " << int(console.transferMode.get()) << ", storage " << console.consoleText.get();

    const auto sound = folder.getChildFile("Door Bell.wav");
    const auto made = testing_support::runCapturing({ "/usr/bin/sox", "-n", "-r", "44100", "-b", "16", "-c", "2",
                                                      sound.getFullPathName().toStdString(), "synth", "1", "sine",
                                                      "880" });
    ASSERT_EQ(made.status, std::optional<int>(0)) << made.output;
    ASSERT_NE(editor.bankView, nullptr);
    auto& bank = *editor.bankView;
    // Pads 0 to 3 hold the console's own sounds; pad 4 is empty.
    ASSERT_TRUE(until([&] { return bank.tiles.size() > 4 && bank.tiles[4]->isShowing(); },
                      testing_support::boundedWaitMs(5000)));
    auto& tile = *bank.tiles[4];
    const auto before = toldCount();
    const juce::ComponentPeer::DragInfo drop { { sound.getFullPathName() }, {}, at(tile, { 52, 50 }) };
    ASSERT_TRUE(windowPeer().handleDragMove(drop));
    windowPeer().handleDragDrop(drop);

    ASSERT_TRUE(until([&] { return toldSince(before, "mixara-studio", "SOUNDPADS.PAD[4].padFilePath = /Application/emmc-data/pads/5/sound.wav"); }, 60000))
        << toldLines();
    EXPECT_TRUE(pads.getChildFile("5").getChildFile("sound.wav").existsAsFile());
    // The name may follow the path in a later exchange.
    EXPECT_TRUE(until([&] { return toldSince(before, "mixara-studio", "SOUNDPADS.PAD[4].padName = Door Bell"); },
                      testing_support::boundedWaitMs(5000)))
        << toldLines();
    ASSERT_TRUE(until([&] { return tile.getNameText() == "Door Bell"; }, testing_support::boundedWaitMs(5000)));
    keep("demo-MixaraStudio-pads.png");
}

INSTANTIATE_TEST_SUITE_P(Pads, DemoPadsInProgram, testing::Values(families[0]),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace demo_units_program_test
