// The console device page on the program's session over the virtual HID
// backend with fake consoles: the pages built per model and firmware, the
// sub-page the UI mode shows, exits, the veils the console's recording and
// show moves raise, and the home tiles, drawn and clicked through the peer
// of a window on the virtual display.
#include "assembly/OrvaneEngine.h"
#include "audio/export/PadAssigner.h"
#include "audio/playback/FilePlayer.h"
#include "engine/KnownUsbDevices.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/ProgramSessionFixture.h"
#include "tests/support/BackendPump.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/FakeConsole.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/DeviceConfigPanel.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/kit/LockoutOverlays.h"
#include "ui/console/kit/MxDialogPopup.h"
#include "ui/console/kit/ShowSelectButton.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace SyncIds;
using UID = BaseSessionInfo::UID;
using Mode = MXSUIMode;
using Model = MXSSettings::Model;
namespace P = ProductIds;

juce::ValueTree quietConsoleTree()
{
    auto tree = hidsim::FakeConsole::makeConsoleTree();
    tree.getChildWithName(RECORDER).setProperty(recordState, 0, nullptr);
    tree.getChildWithName(PADRECORDER).setProperty(padRecordState, 0, nullptr);
    tree.getChildWithName(SHOWCONTROL)
        .setProperty(showControlImport, -1, nullptr)
        .setProperty(showControlLockoutOrvane, false, nullptr);
    tree.getChildWithName(SYSTEM)
        .setProperty(disableAllPhysicalButtons, false, nullptr)
        .setProperty(transferModeType, 0, nullptr);
    return tree;
}

// The references the page takes, made as the engine makes them.
struct PageInputs
{
    explicit PageInputs(OrvaneSession& s)
        : session(s),
          client(s.GetSyncClient()),
          padAssigner(s, formats),
          player(playerThread, formats),
          soundPads(client),
          brightness(client),
          currentShow(client),
          padRecorder(client),
          miscSystem(client),
          volumes(client),
          networkData(client),
          output(client),
          masterChannel(client),
          recorder(client),
          selectedBank(client, std::vector<juce::Identifier> { GUI }, SyncIds::selectedBank, 0),
          streamMixes(client)
    {
    }

    std::unique_ptr<MXSSettings> makePage()
    {
        return std::make_unique<MXSSettings>(
            backRequest, channelConfigRequest, client, formats, uiMode, brightness, soundPads, currentShow, padRecorder,
            session, currentDevice, session.GetHidDevices(), padAssigner, networkData, miscSystem, volumes, output,
            masterChannel, recorder, transferExit, editedPad, editedEffect, player, interactionEnabled, reselectRequest,
            configTab, configButton, streamMixes, presentInfoRequest, mixType, resetTreeRequest, licencesRequest,
            tidelInfoRequest, selectedBank, lockoutSignal, tidelSelectedChannel, tidelCustomMix, consoleChannelBound);
    }

    OrvaneSession& session;
    SyncMultiClient& client;
    juce::AudioFormatManager formats;
    PadAssigner padAssigner;
    juce::TimeSliceThread playerThread { "player" };
    FilePlayer player;
    MxSyncTypes::SoundPads soundPads;
    MxSyncTypes::Brightness brightness;
    MxSyncTypes::CurrentShow currentShow;
    MxSyncTypes::SoundPadsRecorder padRecorder;
    MxSyncTypes::MiscSystem miscSystem;
    MxSyncTypes::StorageVolumes volumes;
    Mx2NetworkData networkData;
    MxSyncTypes::Output output;
    MxSyncTypes::MasterChannel<false> masterChannel;
    MxSyncTypes::Recorder recorder;
    SyncProperty<int> selectedBank;
    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19> streamMixes;

    sigslot::signal_st<> backRequest, transferExit;
    sigslot::signal_st<int> channelConfigRequest;
    Property_Base<MXSUIMode> uiMode { MXSUIMode::Home };
    Property_Base<UID> currentDevice;
    Property_Base<int> editedPad { 0 }, tidelSelectedChannel { 0 };
    Property_Base<EffectType> editedEffect { noEffectEdited };
    Property_Base<bool> interactionEnabled { true }, consoleChannelBound { false };
    Property_Base<std::pair<UID, bool>> reselectRequest;
    Property_Base<ConfigTabType> configTab;
    Property_Base<ConfigButtonType> configButton;
    sigslot::signal<bool> presentInfoRequest, resetTreeRequest, tidelInfoRequest, lockoutSignal;
    Property_Base<MixType> mixType;
    Property_Base<unsigned char> licencesRequest { 0 };
    Property_Base<juce::String> tidelCustomMix;
};

class DevicePage : public session_test::ProgramSessionFixture
{
protected:
    void SetUp() override
    {
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        ProgramSessionFixture::SetUp();
        inputs = std::make_unique<PageInputs>(*program);
    }

    void TearDown() override
    {
        page.reset();
        inputs.reset();
        ProgramSessionFixture::TearDown();
    }

    // A console of that product and release plugged and listed.
    UID plugConsole(std::uint16_t productId, std::uint16_t release = 0x0100, const std::string& serial = "MX-1")
    {
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = productId;
        desc.releaseNumber = release;
        consoles.push_back(std::make_shared<hidsim::FakeConsole>(quietConsoleTree()));
        units.push_back(plug(desc, consoles.back()));
        tick();
        tick();
        return UID(deviceKindForProductId(productId), idOf(productId, serial));
    }

    MXSSettings& build(UID current)
    {
        inputs->currentDevice.set(current);
        page = inputs->makePage();
        page->setBounds(0, 0, 1000, 600);
        return *page;
    }

    bool until(const std::function<bool()>& c) { return testing_support::pumpFlushingUntil(backend, c, 10000); }

    // The first console's tree, edited as the console would.
    juce::ValueTree consoleNode(const juce::Identifier& type)
    {
        return consoles.front()->tree().getChildWithName(type);
    }

    std::unique_ptr<PageInputs> inputs;
    std::vector<std::shared_ptr<hidsim::FakeConsole>> consoles;
    std::vector<hidsim::UnitHandle> units;
    std::unique_ptr<MXSSettings> page;
};

template <typename T>
bool is(const juce::Component* c)
{
    return c != nullptr && typeid(*c) == typeid(T);
}

// What the factory builds for each model and firmware.
struct FactoryCase
{
    std::uint16_t productId;
    std::uint16_t release;
    const std::type_info& home;
    const std::type_info& editor;
    const std::type_info& bank;
    int columns;
    bool presenter;
    int bankPads, bankColumns, banks;
    int effectButtonsShown, effectButtons;
    int backChannels;
    bool tidelAudio;
    const char* continueText;
    const char* message;
};

const char* const studioContinue = "Continue: Your Mixara Studio will be placed into Transfer Mode.";
const char* const studioMessage = "Your Mixara Studio will be\n placed into Transfer Mode";
const char* const compactContinue = "Continue: Your Mixara Compact will be placed into Transfer Mode.";
const char* const compactMessage = "Your Mixara Compact will be\n placed into Transfer Mode";
const char* const tidelContinue = "Continue: Your Tidel will be placed into Transfer Mode.";
const char* const tidelMessage = "Your Tidel will be\n placed into Transfer Mode";

#define STUDIO(id) \
    FactoryCase \
    { \
        id, 0x0100, typeid(MXSHomePanelMXSCompact), typeid(CustomizePadsPageMXS), typeid(PadBankPanelMXS), 8, false, \
            64, 8, 8, 4, 4, 4, false, studioContinue, studioMessage \
    }
#define COMPACT(id) \
    FactoryCase \
    { \
        id, 0x0100, typeid(MXSHomePanelMXSCompact), typeid(CustomizePadsPageCompact), typeid(PadBankPanelCompact), 6, \
            false, 48, 6, 8, 2, 2, 2, false, compactContinue, compactMessage \
    }

const FactoryCase factoryCases[] = {
    STUDIO(48),
    STUDIO(55),
    STUDIO(114),
    STUDIO(120),
    COMPACT(79),
    COMPACT(80),
    COMPACT(115),
    COMPACT(121),
    { 56, 0x0114, typeid(MXSHomePanelTidel), typeid(CustomizePadsPageTidel_Legacy), typeid(PadBankPanelTidel_Legacy), 4,
      true, 8, 4, 1, 0, 0, 0, true, tidelContinue, tidelMessage },
    { 56, 0x0115, typeid(MXSHomePanelTidel), typeid(CustomizePadsPageTidel), typeid(PadBankPanelTidel), 4, true, 64, 4,
      15, 0, 0, 0, true, tidelContinue, tidelMessage },
    { 85, 0x0200, typeid(MXSHomePanelTidel), typeid(CustomizePadsPageTidel), typeid(PadBankPanelTidel), 4, true, 64, 4,
      15, 0, 0, 0, true, tidelContinue, tidelMessage },
};

class PageFactory : public DevicePage, public ::testing::WithParamInterface<FactoryCase>
{
};

} // namespace

TEST_P(PageFactory, BuildsTheModelsPages)
{
    const auto& c = GetParam();
    auto& p = build(plugConsole(c.productId, c.release));
    EXPECT_EQ(p.productId.get(), c.productId);
    ASSERT_NE(p.homePage, nullptr);
    EXPECT_EQ(typeid(*p.homePage), c.home);
    EXPECT_EQ(p.inputSetupPage, nullptr) << "the input setup is not built yet";
    EXPECT_EQ(p.tidelAudioPage != nullptr, c.tidelAudio);
    ASSERT_NE(p.padEditorPage, nullptr);
    auto& editor = *p.padEditorPage;
    EXPECT_EQ(typeid(editor), c.editor);
    EXPECT_EQ(editor.padColumns, c.columns);
    EXPECT_EQ(editor.presenter, c.presenter);
    ASSERT_NE(editor.bankView, nullptr);
    EXPECT_EQ(typeid(*editor.bankView), c.bank);
    EXPECT_EQ(editor.bankView->padCount, c.bankPads);
    EXPECT_EQ(editor.bankView->columns, c.bankColumns);
    EXPECT_EQ(editor.bankView->banks, c.banks);
    EXPECT_EQ(editor.bankView->getParentComponent(), &editor);
    EXPECT_EQ(editor.modeOverlay.continueButton.getDescription(), c.continueText);
    EXPECT_EQ(editor.modeOverlay.message, c.message);

    ASSERT_NE(editor.fxPage, nullptr);
    EXPECT_EQ(int(editor.fxPage->buttons.size()), c.effectButtons);
    int shownButtons = 0;
    for (auto& b : editor.fxPage->buttons)
        shownButtons += b->isVisible() ? 1 : 0;
    EXPECT_EQ(shownButtons, c.effectButtonsShown);
    ASSERT_NE(editor.mixerPage, nullptr);
    if (c.backChannels > 0)
    {
        ASSERT_NE(editor.mixerPage->backChannel, nullptr);
        auto& buttons = editor.mixerPage->backChannel->buttons;
        ASSERT_EQ(int(buttons.size()), c.backChannels);
        for (int i = 0; i < c.backChannels; ++i)
        {
            EXPECT_EQ(buttons[size_t(i)]->index, i);
            EXPECT_EQ(buttons[size_t(i)]->active, i == 0);
        }
    }
    else
    {
        EXPECT_EQ(editor.mixerPage->backChannel, nullptr);
        ASSERT_NE(editor.bankView->presentationSelector, nullptr);
        EXPECT_EQ(editor.bankView->presentationSelector->getParentComponent() == editor.bankView.get(), c.bankPads == 8)
            << "only the legacy bank view holds the selector as a child";
        EXPECT_EQ(editor.presenterModeCalls, 1);
        auto* home = dynamic_cast<MXSHomePanelTidel*>(p.homePage.get());
        ASSERT_NE(home->quickSetup, nullptr);
        EXPECT_TRUE(home->quickSetup->isVisible());
    }
    editor.bankView->padSelected(5);
    EXPECT_EQ(editor.lastPadSelected, 5);
    for (juce::Component* slot : { (juce::Component*) p.homePage.get(), (juce::Component*) p.padEditorPage.get() })
        EXPECT_EQ(slot->getParentComponent(), &p);
}

INSTANTIATE_TEST_SUITE_P(Models, PageFactory, ::testing::ValuesIn(factoryCases));

TEST_F(DevicePage, AnotherHidDeviceGetsNoPagesAndHidesBothPanels)
{
    units.push_back(plug(session_test::unitDesc(P::karstMini, "KM-1")));
    tick();
    inputs->uiMode.set(Mode::DeviceConfig);
    auto& p = build(UID(deviceKindForProductId(P::karstMini), idOf(P::karstMini, "KM-1")));
    EXPECT_EQ(p.productId.get(), P::karstMini);
    EXPECT_EQ(p.homePage, nullptr);
    EXPECT_EQ(p.padEditorPage, nullptr);
    EXPECT_EQ(p.tidelAudioPage, nullptr);
    EXPECT_FALSE(p.configPanel->isVisible());
    EXPECT_FALSE(p.tidelSettings->isVisible());
}

TEST_F(DevicePage, WithoutHidInfoThePagesGoAndModesAreIgnoredUntilALaterSuccess)
{
    const auto uid = plugConsole(P::mixaraStudio);
    auto& p = build(uid);
    ASSERT_NE(p.homePage, nullptr);
    inputs->currentDevice.set(UID(1, 4711));
    EXPECT_EQ(p.homePage, nullptr);
    EXPECT_EQ(p.padEditorPage, nullptr);
    EXPECT_EQ(p.productId.get(), P::mixaraStudio);
    inputs->uiMode.set(Mode::DeviceConfig);
    EXPECT_FALSE(p.configPanel->isVisible()) << "the mode no longer reaches the page";
    inputs->currentDevice.set(uid);
    EXPECT_TRUE(p.configPanel->isVisible());
}

TEST_F(DevicePage, TheSameConsoleAgainGetsNewPagesAndStreamingSwapsTheAudioSlots)
{
    const auto studio = plugConsole(P::mixaraStudio, 0x0100, "MX-1");
    const auto tidel = plugConsole(P::tidel, 0x0115, "TD-1");
    inputs->uiMode.set(Mode::Pads);
    auto& p = build(studio);
    const auto* firstEditor = p.padEditorPage.get();
    inputs->currentDevice.setAlways(studio);
    ASSERT_NE(p.padEditorPage, nullptr);
    EXPECT_NE(p.padEditorPage.get(), firstEditor);
    EXPECT_TRUE(p.padEditorPage->isVisible());
    EXPECT_EQ(p.tidelAudioPage, nullptr);
    inputs->currentDevice.set(tidel);
    EXPECT_NE(p.tidelAudioPage, nullptr);
    EXPECT_EQ(p.inputSetupPage, nullptr);
    inputs->currentDevice.set(studio);
    EXPECT_EQ(p.tidelAudioPage, nullptr);
}

TEST_F(DevicePage, ConsoleFlagOnTheCurrentConsoleOnly)
{
    const auto a = plugConsole(P::mixaraStudio, 0x0100, "MX-1");
    const auto b = plugConsole(P::mixaraCompact, 0x0100, "MC-1");
    auto flag = [&](UID u) { return session->FindDevice(u)->info.console.consoleFlag.get(); };
    build(a);
    EXPECT_TRUE(flag(a));
    EXPECT_FALSE(flag(b));
    inputs->currentDevice.set(b);
    EXPECT_FALSE(flag(a));
    EXPECT_TRUE(flag(b));
}

namespace {

struct ModeCase
{
    Model model;
    int mode;
    bool home, pads, config, tidelSettings, tidelAudio;
};

std::uint16_t productOf(Model m)
{
    switch (m)
    {
        case Model::flagship: return P::mixaraStudio;
        case Model::compact: return P::mixaraCompact;
        case Model::streaming: return P::tidel;
        default: return P::karstMini;
    }
}

// Mode by model: what shows.
const ModeCase modeCases[] = {
    { Model::flagship, 0, true, false, false, false, false },
    { Model::flagship, 1, false, false, false, false, false },
    { Model::flagship, 2, false, false, false, false, false },
    { Model::flagship, 3, false, true, false, false, false },
    { Model::flagship, 4, false, false, true, false, false },
    { Model::flagship, 5, false, false, false, false, false },
    { Model::compact, 0, true, false, false, false, false },
    { Model::compact, 3, false, true, false, false, false },
    { Model::compact, 4, false, false, true, false, false },
    { Model::streaming, 0, true, false, false, false, false },
    { Model::streaming, 1, false, false, false, false, true },
    { Model::streaming, 2, false, false, false, false, false },
    { Model::streaming, 3, false, true, false, false, false },
    { Model::streaming, 4, false, false, false, true, false },
    { Model::streaming, 5, false, false, false, false, false },
    { Model::none, 4, false, false, false, false, false },
    { Model::none, 1, false, false, false, false, false },
};

} // namespace

TEST_F(DevicePage, TheUIModeShowsItsPageForEachModel)
{
    std::vector<UID> uids;
    for (auto m : { Model::flagship, Model::compact, Model::streaming })
        uids.push_back(plugConsole(productOf(m), 0x0115, "S" + std::to_string(int(m))));
    units.push_back(plug(session_test::unitDesc(P::karstMini, "KM-1")));
    tick();
    uids.push_back(UID(deviceKindForProductId(P::karstMini), idOf(P::karstMini, "KM-1")));
    auto& p = build(uids.front());

    int tabPre = 0, tabPost = 0, buttonPre = 0, buttonPost = 0;
    std::vector<std::string> order;
    sigslot::scoped_connection links[] = {
        inputs->configTab.changing.connect([&](ConfigTabType) { ++tabPre, order.push_back("tab"); }),
        inputs->configTab.changed.connect([&](ConfigTabType) { ++tabPost; }),
        inputs->configButton.changing.connect([&](ConfigButtonType) { ++buttonPre, order.push_back("button"); }),
        inputs->configButton.changed.connect([&](ConfigButtonType) { ++buttonPost; }),
    };
    for (const auto& c : modeCases)
    {
        SCOPED_TRACE(testing::Message() << "model " << int(c.model) << " mode " << c.mode);
        inputs->uiMode.set(Mode::Home);
        inputs->currentDevice.set(uids[size_t(c.model == Model::none ? 3 : int(c.model) - 1)]);
        int dialogCloses = 0;
        sigslot::scoped_connection dialog;
        if (p.padEditorPage != nullptr)
        {
            p.padEditorPage->dialog->shown(true);
            dialog = p.padEditorPage->dialog->shown.connect([&](bool b) { dialogCloses += b ? 0 : 1; });
        }
        tabPre = tabPost = buttonPre = buttonPost = 0;
        order.clear();
        inputs->uiMode.setAlways(Mode(c.mode));
        if (p.padEditorPage != nullptr)
        {
            EXPECT_EQ(dialogCloses, 1);
            EXPECT_FALSE(p.padEditorPage->dialog->isVisible());
            EXPECT_EQ(p.padEditorPage->isVisible(), c.pads);
        }
        EXPECT_EQ(p.homePage != nullptr && p.homePage->isVisible(), c.home);
        EXPECT_EQ(p.configPanel->isVisible(), c.config);
        EXPECT_EQ(p.configPanel->shown.get(), c.config);
        EXPECT_EQ(p.tidelSettings->isVisible(), c.tidelSettings);
        if (p.tidelAudioPage != nullptr)
        {
            EXPECT_EQ(p.tidelAudioPage->isVisible(), c.tidelAudio);
            EXPECT_EQ(p.tidelAudioPage->shown.get(), c.tidelAudio);
        }
        const int renotified = c.config ? 1 : 0;
        EXPECT_EQ(tabPre, renotified);
        EXPECT_EQ(tabPost, renotified);
        EXPECT_EQ(buttonPre, renotified);
        EXPECT_EQ(buttonPost, renotified);
        if (c.config)
        {
            EXPECT_EQ(order, (std::vector<std::string> { "tab", "button" }));
        }
    }
}

TEST_F(DevicePage, ExitClearsThePanelAndLeavesTransferAndPadsModes)
{
    const auto uid = plugConsole(P::mixaraStudio);
    auto& p = build(uid);
    auto& transferMode = session->FindDevice(uid)->info.console.transferMode;
    int padsExits = 0, transferExits = 0;
    sigslot::scoped_connection a = p.padsExitSignal.connect([&] { ++padsExits; });
    sigslot::scoped_connection b = inputs->transferExit.connect([&] { ++transferExits; });
    for (int mode : { 0, 1, 4, 3, 2 })
    {
        SCOPED_TRACE(mode);
        inputs->uiMode.set(Mode(mode));
        p.configPanel->shown.set(true);
        transferMode.set(TransferModeType(2));
        inputs->backRequest();
        EXPECT_FALSE(p.configPanel->shown.get());
        EXPECT_EQ(padsExits, mode == 3 ? 1 : 0);
        EXPECT_EQ(transferExits, mode == 2 ? 1 : 0);
        EXPECT_EQ(int(transferMode.get()), mode == 2 || mode == 3 ? 0 : 2);
        padsExits = transferExits = 0;
    }
}

TEST_F(DevicePage, TheConsolesRecordingAndShowMovesRaiseTheirVeils)
{
    const auto uid = plugConsole(P::mixaraStudio);
    auto& p = build(uid);
    ASSERT_TRUE(until([&] { return session->FindDevice(uid)->info.console.commsActive.get(); }));
    ASSERT_TRUE(until([&] { return consoles.front()->counters().fullSyncsSent > 0; }));

    std::vector<std::string> log;
    std::vector<sigslot::scoped_connection> links;
    links.emplace_back(inputs->lockoutSignal.connect([&](bool b) { log.push_back(b ? "lock+" : "lock-"); }));
    for (int i = 0; i < 4; ++i)
        links.emplace_back(p.overlays[size_t(i)]->shown.connect(
            [&log, i](bool b) { log.push_back(std::to_string(i) + (b ? "+" : "-")); }));

    auto consoleSets = [&](const juce::Identifier& type, const juce::Identifier& name, juce::var v) {
        log.clear();
        consoleNode(type).setProperty(name, v, nullptr);
        juce::ValueTree node = inputs->client.tree.getChildWithName(type);
        EXPECT_TRUE(until([&] { return node.getProperty(name) == v; })) << name.toString();
        testing_support::pumpPosted();
        return log;
    };
    using Log = std::vector<std::string>;
    const Log locked { "lock-", "0-", "0+" };
    EXPECT_EQ(consoleSets(RECORDER, recordState, 1), locked);
    EXPECT_TRUE(p.overlays[0]->isVisible());
    EXPECT_EQ(consoleSets(RECORDER, recordState, 2), locked) << "every locked change hides and shows again";
    EXPECT_EQ(consoleSets(RECORDER, recordState, 3), Log { "0-" });
    EXPECT_FALSE(p.overlays[0]->isVisible());
    EXPECT_EQ(consoleSets(PADRECORDER, padRecordState, 1), locked);
    EXPECT_EQ(consoleSets(PADRECORDER, padRecordState, 0), Log { "0-" });

    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlImport, 0), Log { "1+" });
    EXPECT_TRUE(p.overlays[1]->isVisible());
    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlImport, -1), Log { "1-" });
    EXPECT_FALSE(p.overlays[1]->isVisible());
    consoleSets(SHOWCONTROL, showControlImport, 4);
    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlImport, -5), Log { "1-" });
    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlLockoutOrvane, true), Log { "2+" });
    EXPECT_TRUE(p.overlays[2]->isVisible());
    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlLockoutOrvane, false), Log { "2-" });
    EXPECT_FALSE(p.overlays[3]->isVisible());

    consoleSets(RECORDER, recordState, 1);
    auto& comms = session->FindDevice(uid)->info.console.commsActive;
    log.clear();
    comms.set(false);
    EXPECT_TRUE(log.empty());
    comms.set(true);
    EXPECT_EQ(log, locked) << "the link's return checks again";
}

TEST_F(DevicePage, HomeTilesLayOutDrawAndSetTheModeThroughThePeer)
{
    const auto uid = plugConsole(P::mixaraStudio);
    auto& p = build(uid);
    ASSERT_TRUE(until([&] { return consoles.front()->counters().fullSyncsSent > 0; }));
    // The window's own fill shows round the page, where it looks for it.
    window_testing::HostWindow window(0xff0a0a0a, 1020, 620);
    window.addAndMakeVisible(p);
    p.setBounds(10, 10, 1000, 600);
    p.shown.set(true);
    ASSERT_TRUE(window.showOnDisplay());

    auto* home = dynamic_cast<MXSHomePanelMXSCompact*>(p.homePage.get());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(home->columnWidth, 322);
    EXPECT_EQ(home->audioSetupTile->getBounds(), juce::Rectangle<int>(49, 141, 258, 184));
    EXPECT_EQ(home->deviceConfigTile->getBounds(), juce::Rectangle<int>(371, 141, 258, 184));
    EXPECT_EQ(home->padsTile->getBounds(), juce::Rectangle<int>(693, 141, 258, 184));
    EXPECT_EQ(home->transferTile->getBounds(), juce::Rectangle<int>(49, 345, 258, 184));
    EXPECT_EQ(home->showIconArea, juce::Rectangle<int>(36, 25, 81, 81));
    EXPECT_EQ(home->showSelectButton->getBounds(), juce::Rectangle<int>(127, 49, 240, 33));
    EXPECT_EQ(home->padsTile->tileLabel.getText(), "Customize FLEX Pads");
    EXPECT_EQ(home->padsTile->getDescription(), "Customize FLEX Pads");

    consoleNode(CURRENTSHOW).setProperty(currentShowIcon, 5, nullptr);
    ASSERT_TRUE(until([&] { return home->showIcon != nullptr; }));
    // Picture 5's blue, somewhere in the icon's square, once the server has the repaint.
    auto iconShown = [](const juce::Image& image) {
        for (int y = 35; y < 35 + 81; y += 4)
            for (int x = 46; x < 46 + 81; x += 4)
                if (drawing::near(image.getPixelAt(x, y), 0xff3d8ae4, 6))
                    return true;
        return false;
    };
    juce::Image shot;
    EXPECT_TRUE(testing_support::pumpUntil([&] { return iconShown(shot = window.grab()); }, 10000));
    ASSERT_TRUE(shot.isValid());
    window.save(shot, "device-home-flagship.png");
    // The label band of the audio tile: 0xFF414141 at its top, 0xFF2D2D2D at its foot.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(70, 10 + 141 + 150), 0xFF414141, 2));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(70, 10 + 141 + 183), 0xFF2D2D2D, 2));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(510, 10), 0xFF212121, 2));

    int modeChanges = 0;
    sigslot::scoped_connection heard = inputs->uiMode.changed.connect([&](MXSUIMode) { ++modeChanges; });
    window.click(window.grabPoint(*home->padsTile, { 129, 90 }));
    EXPECT_TRUE(until([&] { return inputs->uiMode.get() == Mode::Pads; }));
    EXPECT_EQ(modeChanges, 1);
    EXPECT_TRUE(p.padEditorPage->isVisible());
    EXPECT_FALSE(home->isVisible());
    home->padsTile->triggerClick();
    testing_support::pumpPosted();
    EXPECT_EQ(modeChanges, 1) << "the present mode's tile emits nothing";

    consoleNode(CURRENTSHOW).setProperty(currentShowIcon, 36, nullptr);
    ASSERT_TRUE(until([&] { return home->showIcon == nullptr; }));
    consoleNode(CURRENTSHOW).setProperty(currentShowIcon, 0, nullptr);
    ASSERT_TRUE(until([&] { return home->showIcon != nullptr; }));
    consoleNode(CURRENTSHOW).setProperty(currentShowIcon, -1, nullptr);
    ASSERT_TRUE(until([&] { return home->showIcon == nullptr; }));
}

TEST_F(DevicePage, TilesFollowTheButtonsSwitchAndTransferNeedsAVolumeOrTransferMode)
{
    auto& p = build(plugConsole(P::mixaraCompact));
    ASSERT_TRUE(until([&] { return consoles.front()->counters().fullSyncsSent > 0; }));
    auto* home = dynamic_cast<MXSHomePanelMXSCompact*>(p.homePage.get());
    ASSERT_NE(home, nullptr);
    auto& volume = *inputs->volumes.volumes[0];
    auto consoleSets = [&](const juce::Identifier& name, juce::var v) {
        const bool isVolume = name == storageVolumeState;
        auto node = isVolume ? consoleNode(SYSTEM).getChildWithName(STORAGEVOLUME) : consoleNode(SYSTEM);
        node.setProperty(name, v, nullptr);
        EXPECT_TRUE(until([&] {
            if (isVolume)
                return volume.storageVolumeState.Get()
                       == MxSyncTypes::StorageVolume::State_t::fromTreeText(v.toString());
            return inputs->client.tree.getChildWithName(SYSTEM).getProperty(name) == v;
        })) << name.toString();
        testing_support::pumpPosted();
    };
    std::vector<MXSHomePanel::HomeButton*> tiles { home->audioSetupTile.get(), home->padsTile.get(),
                                                   home->deviceConfigTile.get(), home->transferTile.get() };
    struct Case
    {
        bool buttonsOff;
        const char* volume;
        int transferMode;
        bool transferOn;
    };
    const Case cases[] = {
        { false, "100|50|0|0|0", 0, false }, { false, "100|50|1|1|1", 0, true }, { false, "garbage", 0, false },
        { false, "1|2|x|y|z", 0, false },    { false, "100|50|0|0|0", 1, true }, { false, "100|50|0|0|0", 2, false },
        { true, "100|50|1|1|1", 1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.buttonsOff << " " << c.volume << " " << c.transferMode);
        consoleSets(storageVolumeState, c.volume);
        consoleSets(transferModeType, c.transferMode);
        consoleSets(disableAllPhysicalButtons, c.buttonsOff);
        for (auto* t : tiles)
        {
            const bool on = t == home->transferTile.get() ? c.transferOn : !c.buttonsOff;
            EXPECT_EQ(t->isEnabled(), on) << t->tileLabel.getText();
            EXPECT_NEAR(t->getAlpha(), on ? 1.0f : 0.5f, 0.01f);
        }
    }
}

TEST_F(DevicePage, ThePageIsAGradientFromGreyToBlack)
{
    auto& p = build(plugConsole(P::mixaraStudio));
    inputs->uiMode.set(Mode::Transfer);
    const auto shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "device-page-transfer.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(500, 0), 0xFF212121, 2));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(500, 599), 0xFF000000, 2));
}
