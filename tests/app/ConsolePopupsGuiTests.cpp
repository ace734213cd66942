// The console popups of the whole program in process, on the virtual display
// with a simulated console on the virtual HID backend: where each lies and
// how its backdrop dims what is below, the channel configuration following
// the console's selection and model, the calling dialog and the rating queue
// following the console's calling nodes, and the interaction flag, which is
// false exactly while a popup that owns it is open.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/popups/AudioSetupOverlay.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/popups/EffectsPopup.h"
#include "app/popups/LicencesTreeDevicePop.h"
#include "app/popups/PresentInfoPopup.h"
#include "app/popups/ResetTreeDevicePop.h"
#include "app/popups/SIPCallRatingPopup.h"
#include "app/popups/SIPConfigPopup.h"
#include "app/popups/TidelConfigPopup.h"
#include "app/popups/TidelInfoPop.h"
#include "app/popups/UnrecognizedUSBMicPopup.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "session/OrvanePropertyEngine.h"
#include "session/OrvaneSession.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "ui/console/kit/buttons/BackArrowButton.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "tests/support/BackendPump.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/RefusedJsonShapes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SpawnedTool.h"
#include "tests/support/TempFolder.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/ChanPadsDisplay.h"
#include "ui/console/channels/SourceBlockMic.h"
#include "ui/console/channels/SourceSetupBase.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/processing/processors/ZarnexProcessingUI.h"
#include "ui/console/processing/processors/ZarnexProcessorPower.h"
#include "ui/console/processing/processors/ZarnexProcessorSelector.h"
#include "ui/console/processing/tab/ProcessingAdvancedControls.h"
#include "ui/console/processing/tab/SourceProcessing.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using namespace SyncIds;
using Nav = SIPUtils::SIPNavigation;

const Nav home { SIPUtils::SIPConfigNav(0) };
const Nav incomingCallPage { SIPUtils::SIPConfigNav(0), SIPUtils::SIPConfigNav(8) };

class ConsolePopups : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        ASSERT_TRUE(app_test::writeSettingsFile(settingsFile, {}));
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        platform->hid = &backend;
        fake = platform.get();
        app = app_test::makeApplication(std::move(platform));
        main = app_test::startMainComponent(*app);
        ASSERT_NE(main, nullptr);
        engine = app->engineObject();
    }

    void TearDown() override
    {
        checkFlag();
        app_test::endApplication(app);
    }

    // Plugs a unit (a simulated console when model is given) and waits until
    // the program's HID table lists it; its UID as a console of that kind.
    UID plug(std::uint16_t productId, const std::string& serial, std::shared_ptr<hidsim::FakeConsole> model = nullptr)
    {
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = productId;
        const int id = HidDevices::MakeDeviceId(desc.vendorId, desc.productId, desc.serial);
        units.push_back(backend.plug({ desc, std::move(model) }));
        EXPECT_TRUE(testing_support::pumpFlushingUntil(
            backend, [&] { return engine->hidDevices->Contains(id); }, testing_support::boundedWaitMs(10000)));
        const auto model2 = consoleModelOf(productId);
        const auto kind = model2 == ConsoleModel::compact    ? BaseSessionInfo::MixaraCompact
                          : model2 == ConsoleModel::flagship ? BaseSessionInfo::MixaraStudio
                                                             : BaseSessionInfo::Tidel;
        return UID(kind, id);
    }

    // The console (the flagship unless told), current and in sync.
    UID plugCurrentConsole(std::uint16_t productId = ProductIds::mixaraStudio)
    {
        const auto uid = plug(productId, "MXS-P", console);
        // Its record first: making it current then starts its synchronisation.
        EXPECT_TRUE(testing_support::pumpFlushingUntil(
            backend, [&] { return engine->session->FindDevice(uid) != nullptr; },
            testing_support::boundedWaitMs(10000)));
        engine->currentDevice.set(uid);
        EXPECT_TRUE(testing_support::pumpFlushingUntil(
            backend, [&] { return engine->session->FindDevice(uid)->info.console.commsActive.get(); },
            testing_support::boundedWaitMs(15000)));
        settle();
        return uid;
    }

    void settle()
    {
        testing_support::pumpFlushing(backend, 4, 15);
        console->processPending();
    }

    [[nodiscard]] bool until(const std::function<bool()>& c)
    {
        return testing_support::pumpFlushingUntil(
            backend,
            [&] {
                console->processPending();
                return c();
            },
            10000);
    }

    juce::ValueTree consoleNode(const juce::Identifier& type, int index = 0)
    {
        return synctree::getChildOfTypeAtIndex(console->tree(), type, index);
    }

    void consoleSelects(int channel)
    {
        consoleNode(SYSTEM).setProperty(systemChannelSelected, channel, nullptr);
        ASSERT_TRUE(until([&] { return main->propertyEngine->currentChannel->selectedChannel.Get() == channel; }));
    }

    // A one-shot text on the console's calling node, as the console sends it.
    void consoleSignals(const juce::Identifier& name, const juce::String& text)
    {
        flip = !flip;
        consoleNode(SIPCALLING)
            .setProperty(name, juce::var(EncodeSignalVar(juce::var(text), juce::var(flip))), nullptr);
    }

    // The main window as the X server shows it, kept as a screenshot.
    juce::Image grab(const char* name)
    {
        auto* window = app->mainWindowObject();
        window->toFront(false);
        pumpFor(300);
        const auto image = testing_support::grabPeer(*window->getPeer());
        if (image.isValid())
            testing_support::keepScreenshot(image, name);
        return image;
    }

    // A click on the middle of a component, through the window's peer.
    void clickOn(juce::Component& c)
    {
        auto* peer = main->getPeer();
        ASSERT_NE(peer, nullptr);
        ASSERT_TRUE(c.isShowing());
        testing_support::clickThroughPeer(
            *peer, peer->getComponent().getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat());
    }

    // Every popup that clears the interaction flag while it is open.
    std::vector<juce::Component*> blockingPopups() const
    {
        return { main->chanConfigPopup.get(),       main->tidelConfigPopup.get(), main->effectsPopup.get(),
                 main->updatePrompt.get(),          main->savePresetPopup.get(),  main->deletePresetPopup.get(),
                 main->messagePopup.get(),          main->presentInfoPopup.get(), main->resetTreeDevicePop.get(),
                 main->licencesTreeDevicePop.get(), main->tidelInfoPop.get(),     main->unrecognizedUSBMicPopup.get() };
    }

    // The flag is false exactly while one of them is open.
    void checkFlag()
    {
        if (main == nullptr)
            return;
        bool anyOpen = false;
        for (auto* p : blockingPopups())
            anyOpen = anyOpen || p->isVisible();
        EXPECT_EQ(engine->interactionEnabled.get(), !anyOpen);
    }

    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    hidsim::VirtualHidBackend backend; // outlives the program, which talks to it
    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(quietTree());
    std::vector<hidsim::UnitHandle> units;
    FakeShellPlatform* fake = nullptr;
    std::unique_ptr<OrvaneApplication> app;
    OrvaneEngine* engine = nullptr;
    MainComponent* main = nullptr;
    bool flip = false;

private:
    // A console tree whose flags open nothing when the program first reads
    // it: no unsupported microphone, no reset asked for.
    static juce::ValueTree quietTree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree();
        tree.getChildWithName(SYSTEM)
            .setProperty(usbHostUnspportedFirmware, false, nullptr)
            .setProperty(updateResetDeviceRequested, false, nullptr);
        // Not recording or moving a show: the device page's veils stay down.
        tree.getChildWithName(RECORDER).setProperty(recordState, 0, nullptr);
        tree.getChildWithName(PADRECORDER).setProperty(padRecordState, 0, nullptr);
        tree.getChildWithName(SHOWCONTROL)
            .setProperty(showControlImport, -1, nullptr)
            .setProperty(showControlLockoutOrvane, false, nullptr);
        return tree;
    }
};

// The brightest red value in an area of an image.
int brightestIn(const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max(best, int(image.getPixelAt(x, y).getRed()));
    return best;
}

// The popup painted alone over the dark grey the stand-ins paint.
juce::Image overGrey(juce::Component& popup)
{
    juce::Image image(juce::Image::ARGB, popup.getWidth(), popup.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xff212121));
    popup.paintEntireComponent(g, true);
    return image;
}

} // namespace

TEST_F(ConsolePopups, EachPopupCentresItsContentOverItsAreaOnItsBackdrop)
{
    struct Case
    {
        const char* what;
        RequestedPopup* popup;
        juce::Rectangle<int> area, content;
        juce::uint32 backdrop;
        bool standIn;
    };
    const juce::Rectangle<int> right(311, 0, 889, 649), full(0, 0, 1200, 649);
    const Case cases[] = {
        { "channel", main->chanConfigPopup.get(), right, { 365, 114, 780, 421 }, 0xff0d0d0d, false },
        { "calling", main->sipConfigPopup.get(), right, { 365, 114, 780, 421 }, 0xff0d0d0d, false },
        { "rating", main->sipCallRatingPopup.get(), right, { 365, 114, 780, 421 }, 0xff0d0d0d, false },
        { "streaming channel", main->tidelConfigPopup.get(), right, { 365, 114, 780, 421 }, 0xff0d0d0d, false },
        { "microphone notice", main->unrecognizedUSBMicPopup.get(), right, { 365, 114, 780, 421 }, 0xff0d0d0d, false },
        { "audio setup", main->audioSetupOverlay.get(), full, { 210, 113, 780, 422 }, 0xff0d0d0d, false },
        { "effects", main->effectsPopup.get(), full, { 209, 110, 781, 428 }, 0xff141414, false },
        { "presentation", main->presentInfoPopup.get(), full, { 248, 74, 703, 500 }, 0xff101010, false },
        { "reset warning", main->resetTreeDevicePop.get(), full, { 365, 221, 469, 206 }, 0xff101010, false },
        { "notices", main->licencesTreeDevicePop.get(), full, { 200, -25, 800, 700 }, 0xff101010, false },
        { "information", main->tidelInfoPop.get(), full, { 327, 191, 545, 266 }, 0xff101010, false },
    };
    ASSERT_EQ(main->getLocalBounds(), full);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Hidden popups build their content when first shown.
        c.popup->ensureContent();
        EXPECT_EQ(c.popup->getBounds(), c.area);
        EXPECT_EQ(c.popup->getContentBounds() + c.popup->getPosition(), c.content);
        ASSERT_EQ(c.popup->getNumChildComponents(), 1);
        EXPECT_EQ(c.popup->getChildComponent(0)->getBounds() + c.popup->getPosition(), c.content);

        const auto image = overGrey(*c.popup);
        const auto outside = c.content.getPosition() - c.popup->getPosition() + juce::Point<int>(-2, 30);
        EXPECT_TRUE(testing_support::near(image.getPixelAt(outside.x, outside.y), c.backdrop, 1))
            << image.getPixelAt(outside.x, outside.y).toString();
        const auto inside = c.content.getCentre() - c.popup->getPosition();
        if (c.standIn)
        {
            EXPECT_TRUE(testing_support::near(image.getPixelAt(inside.x, inside.y), 0xff212121, 0));
        }
    }
    EXPECT_EQ(main->chanConfigPopup->getTitle(), "Channel Configuration");
    EXPECT_EQ(main->sipConfigPopup->getTitle(), "SIPConfig");
    EXPECT_EQ(main->sipCallRatingPopup->getTitle(), "SIPCallRating");
    EXPECT_EQ(main->tidelConfigPopup->getTitle(), "Tidel Channel Configuration");
    EXPECT_EQ(main->unrecognizedUSBMicPopup->getTitle(), "Unrecognized USB Mic Popup");
}

// Each model's page is built when first shown or asked for, not at start-up
// (nor torn down at the close unless it was); its overwrite prompt clears
// the interaction flag from then on, and nothing on it is left held down.
TEST_F(ConsolePopups, TheChannelPagesAreBuiltWhenFirstNeededAndTheirPromptThenOwnsTheFlag)
{
    auto& popup = *main->chanConfigPopup;
    EXPECT_EQ(popup.flagshipPage.ifMade(), nullptr);
    EXPECT_EQ(popup.compactPage.ifMade(), nullptr);
    plugCurrentConsole();
    consoleSelects(3);
    ASSERT_TRUE(until([&] { return popup.isVisible(); }));
    ASSERT_NE(popup.flagshipPage.ifMade(), nullptr);
    EXPECT_EQ(popup.compactPage.ifMade(), nullptr) << "the other model's page";
    popup.show(false);
    ASSERT_NE(popup.compactSetup(), nullptr); // built off the screen
    for (ChanConfigCompBase* page : { static_cast<ChanConfigCompBase*>(popup.flagshipPage.ifMade()),
                                      static_cast<ChanConfigCompBase*>(popup.compactPage.ifMade()) })
    {
        ASSERT_NE(page, nullptr);
        EXPECT_NE(page->backButton->getState(), juce::Button::buttonDown);
        auto& prompt = *page->overwriteDialog;
        prompt.show(true);
        EXPECT_FALSE(engine->interactionEnabled.get());
        prompt.show(false);
        EXPECT_TRUE(engine->interactionEnabled.get());
    }
}

TEST_F(ConsolePopups, TheConsolesSelectionOpensTheConfigurationOfItsModelAndAPageSelectsOnTheConsole)
{
    plugCurrentConsole();
    auto& popup = *main->chanConfigPopup;
    const auto before = grab("popup-channel-configuration-closed.png");
    consoleSelects(3);
    ASSERT_TRUE(until([&] { return popup.isVisible(); }));
    EXPECT_FALSE(engine->interactionEnabled.get());
    EXPECT_EQ(popup.getChildComponent(0), popup.flagshipPage.get());
    EXPECT_EQ(popup.flagshipPage->sourceSetup.get(), popup.flagshipSetup());
    // The real input setup, with the flagship's own microphone tile, 8 pads
    // a bank and the console's name in the USB tile's instructions.
    EXPECT_NE(dynamic_cast<SourceBlockMicMXS*>(popup.flagshipSetup()->micBlock.get()), nullptr);
    EXPECT_EQ(popup.flagshipSetup()->padsDisplay->padsPerBank, 8);
    EXPECT_TRUE(popup.flagshipSetup()->digitalBlocks[1]->instruction.getText().contains("Mixara Studio Main"));
    EXPECT_EQ(popup.currentChannel->selectedChannel.Get(), 3) << "its own mirror";
    checkFlag();

    // As the X server shows it: the backdrop over the right-hand area, the
    // page's face in the middle (between its panels, half-way down its
    // gradient), the page's name below dimmed to 40 %.
    const auto shot = grab("popup-channel-configuration.png");
    ASSERT_TRUE(shot.isValid() && before.isValid());
    constexpr int top = OrvaneApplication::MainWindow::titleBarHeight;
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(755, top + 324), 0xff373737, 2))
        << shot.getPixelAt(755, top + 324).toString();
    const juce::Rectangle<int> name(331, top + 22, 100, 20);
    const int lit = brightestIn(before, name), dimmed = brightestIn(shot, name);
    EXPECT_GE(lit, 0x1c) << "something to dim: at least the device page's gradient";
    EXPECT_NEAR(dimmed, lit * 0x66 / 0xff, 2);
    EXPECT_NEAR(brightestIn(shot, { 312, top + 114, 52, 421 }),
                brightestIn(before, { 312, top + 114, 52, 421 }) * 0x66 / 0xff, 1);

    // A page's request selects on the console.
    main->channelConfigRequest(5);
    ASSERT_TRUE(until([&] { return int(consoleNode(SYSTEM).getProperty(systemChannelSelected)) == 5; }));
    EXPECT_TRUE(popup.isVisible());

    // Channels the console has not: nothing written, still open.
    for (const int bad : { -1, 9, 42 })
    {
        SCOPED_TRACE(bad);
        console->clearReceivedMessages();
        main->channelConfigRequest(bad);
        settle();
        EXPECT_EQ(int(consoleNode(SYSTEM).getProperty(systemChannelSelected)), 5);
    }

    // A compact console's record swaps the page and keeps it open.
    const auto compact = plug(ProductIds::mixaraCompact, "MXC-P");
    popup.OnCurrentDeviceChanged(compact);
    EXPECT_TRUE(popup.isVisible());
    ASSERT_EQ(popup.getChildComponent(0), popup.compactPage.get());
    EXPECT_EQ(popup.compactPage->getBounds(), juce::Rectangle<int>(54, 114, 780, 421));
    EXPECT_EQ(popup.compactPage->sourceSetup.get(), popup.compactSetup());
    auto& setup = *popup.compactSetup();
    EXPECT_TRUE(setup.digitalBlocks[1]->instruction.getText().contains("Mixara Compact Main"));
    EXPECT_EQ(dynamic_cast<SourceBlockMicMXS*>(setup.micBlock.get()), nullptr) << "the compact's own tile";
    EXPECT_NE(setup.micBlock, nullptr);
    EXPECT_EQ(setup.padsDisplay->padsPerBank, 6);
    ASSERT_NE(setup.headsetBlock, nullptr);
    EXPECT_EQ(int(setup.headsetBlock->sourceType), 2);

    // Another console's record keeps the page (a product the program does
    // not take on never has a record).
    popup.OnCurrentDeviceChanged(plug(ProductIds::tidel, "TD-P"));
    EXPECT_EQ(popup.getChildComponent(0), popup.compactPage.get());
    EXPECT_TRUE(popup.isVisible());

    // A current device without a HID record closes it and frees the pages.
    engine->currentDevice.set(UID(BaseSessionInfo::MixaraStudio, 4242));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(engine->interactionEnabled.get());
}

TEST_F(ConsolePopups, APressOutsideThePageHidesBothPagesColourSelectorsUnlessBlocked)
{
    auto& popup = *main->chanConfigPopup;
    int flagship = 0, compact = 0;
    sigslot::scoped_connection a = popup.flagshipPage->hideColourSelector.connect([&] { ++flagship; });
    sigslot::scoped_connection b = popup.compactPage->hideColourSelector.connect([&] { ++compact; });
    main->channelConfigRequest(2);
    auto* peer = main->getPeer();
    ASSERT_NE(peer, nullptr);
    pumpFor(100);
    const auto click = [&](int x, int y) {
        testing_support::clickThroughPeer(*peer,
                                          peer->getComponent().getLocalPoint(main, juce::Point<int>(x, y)).toFloat());
    };
    click(330, 50);
    EXPECT_EQ(flagship, 1);
    EXPECT_EQ(compact, 1);
    // On the page itself nothing from the popup: the processing tab and the
    // input setup dismiss through the page's own signal alone.
    click(865, 314);
    EXPECT_EQ(flagship, 2);
    EXPECT_EQ(compact, 1);
    click(700, 300);
    EXPECT_EQ(flagship, 3);
    EXPECT_EQ(compact, 1);
    popup.compactPage->hideColourSelector.block();
    click(1190, 640);
    EXPECT_EQ(flagship, 4);
    EXPECT_EQ(compact, 1);
}

// Escape on the channel configuration is its page's close button: the
// window closes through its show signal and the console's selection is
// cleared (kept on board type 2). On the calling dialog it does nothing.
TEST_F(ConsolePopups, EscapeIsTheConfigurationsCloseButtonAndNothingOnTheCallingDialog)
{
    plugCurrentConsole();
    auto* peer = main->getPeer();
    ASSERT_NE(peer, nullptr);
    auto& popup = *main->chanConfigPopup;
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    for (const int board : { 1, 2 })
    {
        SCOPED_TRACE(board);
        consoleNode(SYSTEM).setProperty(boardType, board, nullptr);
        ASSERT_TRUE(until([&] { return popup.flagshipPage->boardType.Get() == board; }));
        consoleSelects(3);
        ASSERT_TRUE(until([&] { return popup.isVisible(); }));
        ASSERT_TRUE(pumpUntil([&] { return popup.hasKeyboardFocus(true); }, testing_support::boundedWaitMs(3000)));
        int closes = 0;
        sigslot::scoped_connection counting = popup.show.connect([&](bool b) { closes += b ? 0 : 1; });
        // With a modifier it is not Escape alone.
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
        EXPECT_TRUE(popup.isVisible());
        peer->handleKeyPress(escape);
        EXPECT_FALSE(popup.isVisible());
        EXPECT_EQ(closes, 1);
        checkFlag();
        EXPECT_TRUE(until(
            [&] { return int(consoleNode(SYSTEM).getProperty(systemChannelSelected)) == (board == 2 ? 3 : -1); }));
    }

    auto& calling = *main->sipConfigPopup;
    main->sipNavigation.set(home);
    calling.show(true);
    ASSERT_TRUE(pumpUntil([&] { return calling.hasKeyboardFocus(true); }, testing_support::boundedWaitMs(3000)));
    int requests = 0;
    sigslot::scoped_connection counting = calling.show.connect([&](bool) { ++requests; });
    peer->handleKeyPress(escape);
    pumpFor(50);
    EXPECT_TRUE(calling.isVisible());
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(main->sipNavigation.get(), home);
    calling.show(false);
}

TEST_F(ConsolePopups, LeavingAdvancedOffersTheSaveDialogOnEveryMixerConsoleOnly)
{
    auto& save = *main->savePresetPopup;
    for (const std::uint16_t pid : { 48, 55, 79, 80, 114, 115, 120, 121, 56 })
    {
        SCOPED_TRACE(pid);
        const auto uid = plug(pid, "LA-" + std::to_string(pid));
        engine->currentDevice.set(uid);
        main->channelConfigRequest(0);
        main->leaveAdvancedRequest(true);
        EXPECT_FALSE(main->chanConfigPopup->isVisible());
        EXPECT_EQ(save.isVisible(), pid != 56);
        checkFlag();
        main->leaveAdvancedRequest(false);
        EXPECT_FALSE(save.isVisible());
    }
    // Without a HID record the dialog is sent away.
    engine->currentDevice.set(UID(BaseSessionInfo::MixaraStudio, 4242));
    save.show(true);
    int closes = 0;
    sigslot::scoped_connection counting = save.show.connect([&](bool b) { closes += b ? 0 : 1; });
    main->leaveAdvancedRequest(true);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(save.isVisible());
}

TEST_F(ConsolePopups, AnIncomingCallOpensTheCallingPageAndAnswersReturnItHome)
{
    plugCurrentConsole();
    auto& calling = *main->sipConfigPopup;
    auto& chanConfig = *main->chanConfigPopup;
    consoleSelects(2);
    ASSERT_TRUE(until([&] { return chanConfig.isVisible(); }));

    int chanCloses = 0;
    sigslot::scoped_connection counting = chanConfig.show.connect([&](bool b) { chanCloses += b ? 0 : 1; });
    consoleSignals(sipIncomingCallDetails, R"({"caller": "Studio B"})");
    ASSERT_TRUE(until([&] { return calling.isVisible(); }));
    EXPECT_FALSE(chanConfig.isVisible());
    EXPECT_EQ(chanCloses, 1) << "closed through its show signal";
    EXPECT_EQ(main->sipNavigation.get(), incomingCallPage);
    checkFlag();

    // The answers as Python's json module writes them; only a rejected call
    // closes the dialog, every answer returns it home.
    testing_support::SpawnedTool python;
    ASSERT_TRUE(
        python.start(juce::StringArray { "python3", "-c",
                                         "import json\n"
                                         "for v in [{'sip_slot': -1}, {'sip_slot': 2}, {}, [1]]: print(json.dumps(v))\n"
                                         "print(json.dumps({'sip_slot': -1, 'pad': 'x' * 70000}))\n"
                                         "print('[' * 100 + ']' * 100)\n" }));
    auto lines = juce::StringArray::fromLines(python.readAllProcessOutput().trim());
    ASSERT_EQ(lines.size(), 6);
    lines.insert(5, "not JSON {");
    const bool closes[] = { true, false, false, false, false, false, false };
    for (int i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(lines[i].substring(0, 40));
        calling.show(true);
        main->sipNavigation.set(incomingCallPage);
        consoleSignals(sipIncomingCallAccept, lines[i]);
        ASSERT_TRUE(until([&] { return main->sipNavigation.get() == home; }));
        EXPECT_EQ(calling.isVisible(), !closes[i]);
    }

    // A change of the channel or of its source closes an open dialog, home.
    calling.show(true);
    main->sipNavigation.set(incomingCallPage);
    consoleSelects(4);
    ASSERT_TRUE(until([&] { return !calling.isVisible(); }));
    EXPECT_EQ(main->sipNavigation.get(), home);
    calling.show(true);
    main->sipNavigation.set(incomingCallPage);
    synctree::getChildOfTypeAtIndex(console->tree(), CHANNEL, 4)
        .setProperty(
            channelInputSource,
            (int(synctree::getChildOfTypeAtIndex(console->tree(), CHANNEL, 4).getProperty(channelInputSource)) + 1) % 4,
            nullptr);
    ASSERT_TRUE(until([&] { return !calling.isVisible(); }));
    EXPECT_EQ(main->sipNavigation.get(), home);

    // Hidden, the same changes do nothing.
    main->sipNavigation.set(incomingCallPage);
    consoleSelects(1);
    consoleSignals(sipIncomingCallAccept, R"({"sip_slot": -1})");
    settle();
    EXPECT_EQ(main->sipNavigation.get(), incomingCallPage);
    EXPECT_FALSE(calling.isVisible());
}

TEST_F(ConsolePopups, TheAnsweredSlotIsReadOnlyFromABoundedObject)
{
    struct Case
    {
        juce::String text;
        std::optional<int> slot;
    };
    const Case cases[] = {
        { R"({"sip_slot": -1})", -1 },
        { R"({"sip_slot": 2})", 2 },
        { "{}", 0 },
        { R"({"sip_slot": 3})", std::nullopt },
        { R"({"sip_slot": -2})", std::nullopt },
        { R"({"sip_slot": 99999999999})", std::nullopt },
        { R"({"sip_slot": "1"})", std::nullopt },
        { R"({"sip_slot": 1.5})", std::nullopt },
        { "[1]", std::nullopt },
        { "", std::nullopt },
        { juce::String::repeatedString("[", 100) + juce::String::repeatedString("]", 100), std::nullopt },
        { R"({"sip_slot": -1, "pad": ")" + juce::String::repeatedString("x", 70000) + "\"}", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(answeredSipSlot(c.text), c.slot) << c.text.substring(0, 40);
}

// Every refused shape answers no slot, told once a minute.
TEST(AnsweredSipSlot, RefusedTextsAnswerNothingAndAreToldOnceAMinute)
{
    testing_support::expectRefusedShapesReadAsUnreadable(
        [](const std::string& text, RefusedTextNotices& notices) {
            const auto slot = answeredSipSlot(juce::String::fromUTF8(text.data(), int(text.size())), notices);
            EXPECT_TRUE(!slot.has_value() || *slot == 1);
            return !slot.has_value();
        },
        "an answer to an incoming call from the console", "the answer is passed over");
}

TEST_F(ConsolePopups, EndedCallsQueueForARatingThatMovesOnWhenTheRatedSlotTakesACall)
{
    plugCurrentConsole();
    auto& rating = *main->sipCallRatingPopup;
    // The main window answers each request to show by closing it at once.
    int shows = 0, closes = 0;
    sigslot::scoped_connection heard = rating.show.connect([&](bool b) { ++(b ? shows : closes); });
    const auto slotState = [&](int slot, const char* state) {
        synctree::getChildOfTypeAtIndex(console->tree(), SIPCALLSLOTS, slot)
            .setProperty(sipSlotCallState, state, nullptr);
        ASSERT_TRUE(until([&] { return rating.callSlots[size_t(slot)]->sipSlotCallState.Get() == state; }));
    };

    // A call that only connected queues nothing.
    slotState(2, "Connecting");
    slotState(2, "");
    EXPECT_EQ(shows + closes, 0);
    EXPECT_EQ(rating.ratedSlot(), -1);

    // Slots 0 and 1 end active calls: 0 is rated, 1 waits; one show request.
    slotState(0, "Active");
    slotState(1, R"({"state": "Active"})");
    slotState(0, "");
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(closes, 1);
    slotState(1, "");
    EXPECT_EQ(rating.ratedSlot(), 0);
    EXPECT_EQ(rating.queuedSlots(), std::deque<int> { 1 });
    EXPECT_EQ(shows, 1);

    // Slot 0 takes a call: 1 is rated; then slot 1 takes one: nothing left.
    slotState(0, "Connecting");
    EXPECT_EQ(rating.ratedSlot(), 1);
    EXPECT_TRUE(rating.queuedSlots().empty());
    slotState(1, "Active");
    EXPECT_EQ(rating.ratedSlot(), -1);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(closes, 2) << "the popup's own request to close";
    EXPECT_EQ(rating.lastStates(), (std::array<int, 3> { 1, 2, 0 }));

    // The popup stays closed: its answer reaches nothing yet.
    EXPECT_FALSE(rating.isVisible());
    EXPECT_TRUE(engine->interactionEnabled.get());
}

TEST_F(ConsolePopups, ALostSelectionClosesTheConfiguration)
{
    plugCurrentConsole();
    auto& popup = *main->chanConfigPopup;
    const auto before = grab("popup-channel-configuration-closed.png");
    consoleSelects(3);
    ASSERT_TRUE(until([&] { return popup.isVisible(); }));
    consoleSelects(-1);
    ASSERT_TRUE(until([&] { return !popup.isVisible(); }));
    checkFlag();

    // Already closed: nothing is sent.
    int closes = 0;
    sigslot::scoped_connection counting = popup.show.connect([&](bool b) { closes += b ? 0 : 1; });
    main->propertyEngine->selectionCleared();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(popup.isVisible());
    popup.show.block();
    main->propertyEngine->selectionCleared();
    EXPECT_EQ(closes, 1) << "blocked";
    popup.show.unblock();
}

// The console's selection is held against its model's channels: the
// compact's 4 and 5, or a number past the nine, open no window, neither when
// the console reports it nor when the microphone notice gives way.
TEST_F(ConsolePopups, ASelectionOutsideTheConsolesModelOpensNoWindow)
{
    plugCurrentConsole(ProductIds::mixaraCompact);
    auto& popup = *main->chanConfigPopup;
    consoleSelects(3);
    ASSERT_TRUE(until([&] { return popup.isVisible(); }));
    ASSERT_EQ(popup.getChildComponent(0), popup.compactPage.get());
    for (const int bad : { 4, 5, 9, 12 })
    {
        SCOPED_TRACE(bad);
        popup.show(false);
        consoleSelects(bad);
        settle();
        EXPECT_FALSE(popup.isVisible());
        main->channelConfigRequest(bad);
        EXPECT_FALSE(popup.isVisible());
        main->unrecognizedUSBMicPopup->show(true);
        main->unrecognizedUSBMicPopup->show(false);
        EXPECT_FALSE(popup.isVisible()) << "the notice gone";
        checkFlag();
    }
    // A channel of the compact: the notice gives the window back.
    consoleSelects(6);
    ASSERT_TRUE(until([&] { return popup.isVisible(); }));
    main->unrecognizedUSBMicPopup->show(true);
    EXPECT_FALSE(popup.isVisible());
    main->unrecognizedUSBMicPopup->show(false);
    EXPECT_TRUE(popup.isVisible());
    main->channelConfigRequest(4);
    settle();
    EXPECT_EQ(int(consoleNode(SYSTEM).getProperty(systemChannelSelected)), 6) << "nothing written";
    popup.show(false);
}

TEST_F(ConsolePopups, TheCallingPopupsAndTheAudioSetupLeaveTheFlagAlone)
{
    main->audioSetupOverlay->shown.set(true);
    EXPECT_TRUE(main->audioSetupOverlay->isVisible());
    main->sipConfigPopup->show(true);
    EXPECT_TRUE(engine->interactionEnabled.get());
    main->audioSetupOverlay->shown.set(false);
    main->sipConfigPopup->show(false);
    EXPECT_FALSE(main->audioSetupOverlay->isVisible());
    EXPECT_TRUE(engine->interactionEnabled.get());
}

TEST_F(ConsolePopups, UnpluggingTheConsoleWithItsConfigurationOpenClosesIt)
{
    const auto uid = plugCurrentConsole();
    consoleSelects(6);
    ASSERT_TRUE(until([&] { return main->chanConfigPopup->isVisible(); }));
    main->sipConfigPopup->show(true);
    main->channelConfigRequest(6);
    backend.unplug(units.front());
    ASSERT_TRUE(testing_support::pumpFlushingUntil(
        backend, [&] { return !engine->hidDevices->Contains(uid.unit()); }, testing_support::boundedWaitMs(10000)));
    ASSERT_TRUE(pumpUntil([&] { return engine->currentDevice.get() != uid; }, testing_support::boundedWaitMs(10000)));
    EXPECT_FALSE(main->chanConfigPopup->isVisible());
    EXPECT_FALSE(main->sipConfigPopup->isVisible());
    checkFlag();
}

TEST_F(ConsolePopups, TheEffectEditorFollowsTheEditedEffectAndEscapeEndsTheEditing)
{
    auto& popup = *main->effectsPopup;
    auto& effect = main->editedEffect;
    int requests = 0;
    sigslot::scoped_connection counting = popup.show.connect([&](bool) { ++requests; });
    struct Step
    {
        int value;
        bool shown;
        int requests;
    };
    // 6 is the none value; a new effect while one is edited asks nothing.
    const Step steps[] = { { 6, false, 0 }, { 3, true, 1 }, { 4, true, 1 }, { 6, false, 2 }, { 2, true, 3 } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.value);
        effect.setAlways(EffectType(step.value));
        EXPECT_EQ(popup.isVisible(), step.shown);
        EXPECT_EQ(requests, step.requests);
        checkFlag();
    }
    ASSERT_TRUE(pumpUntil([&] { return popup.hasKeyboardFocus(true); }, testing_support::boundedWaitMs(3000)));
    main->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(effect.get(), noEffectEdited);
    EXPECT_FALSE(popup.isVisible());
    effect.set(EffectType(2));
    EXPECT_TRUE(popup.isVisible()) << "the same request opens it again";
    effect.set(noEffectEdited);
}

TEST_F(ConsolePopups, TheNoticesOpenOnTheirSectionAndAreReadOnce)
{
    auto& popup = *main->licencesTreeDevicePop;
    auto& comp = *popup.content;
    for (const unsigned char page : { 0, 3, 255 })
    {
        main->licencesRequest.setAlways(page);
        EXPECT_FALSE(popup.isVisible()) << int(page);
    }
    EXPECT_EQ(popup.noticesReads(), 0) << "nothing read before the first opening";
    const juce::String closing[] = { noticesClosingSection("https://opensource.kelm.example/mixara-studio"),
                                     noticesClosingSection("https://opensource.kelm.example/mixara-compact") };
    for (const int page : { 1, 2, 1 })
    {
        SCOPED_TRACE(page);
        main->licencesRequest.setAlways((unsigned char) (page));
        ASSERT_TRUE(popup.isVisible());
        checkFlag();
        const size_t shown = size_t(page - 1), other = 1 - shown;
        EXPECT_TRUE(comp.titles[shown].isVisible());
        EXPECT_FALSE(comp.titles[other].isVisible());
        ASSERT_NE(comp.boxes[shown], nullptr);
        EXPECT_TRUE(comp.boxes[shown]->isVisible());
        EXPECT_FALSE(comp.boxes[other]->isVisible());
        EXPECT_TRUE(comp.boxes[shown]->getText().endsWith(closing[shown]));
        EXPECT_TRUE(comp.boxes[shown]->getText().startsWith("Open-source components"));
        if (page == 2)
        {
            EXPECT_TRUE(grab("popup-notices.png").isValid());
        }
        // Escape does not close it; "Done" does, and its boxes go with it.
        main->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_TRUE(popup.isVisible());
        clickOn(comp.doneButton);
        EXPECT_FALSE(popup.isVisible());
        EXPECT_EQ(comp.boxes[0], nullptr);
        checkFlag();
    }
    EXPECT_EQ(popup.noticesReads(), 1);

    // The closing section as written, with its typos.
    EXPECT_EQ(noticesClosingSection("L"),
              juce::String("\n\nSOURCE CODE MODIFICATIONS\n=========================\n\nCertain components included in "
                           "this product have been modified from theiroriginal versions. In compliance with the "
                           "respective open source licenses,the source code for these modifications is made "
                           "available.\n\nYou can access the modified source code at the following location: L"));
    EXPECT_EQ(consoleNoticesText(0), "");
    EXPECT_EQ(consoleNoticesText(3), "");
}

TEST_F(ConsolePopups, TheResetWarningContinuesOnTheConsoleOrOnlyCloses)
{
    plugCurrentConsole();
    auto& popup = *main->resetTreeDevicePop;
    auto& comp = *popup.content;
    const auto flagOnConsole = [&] { return bool(consoleNode(SYSTEM).getProperty(updateResetDeviceRequested)); };
    ASSERT_FALSE(flagOnConsole());
    EXPECT_EQ(comp.title.getText(), "Warning");
    EXPECT_EQ(comp.message.getText(), "This will clear all mixer settings, FLEX Pads and\nunit configurations.");
    EXPECT_EQ(comp.continueButton.getBounds(), juce::Rectangle<int>(73, 139, 158, 37));
    EXPECT_EQ(comp.cancelButton.getBounds(), juce::Rectangle<int>(237, 139, 158, 37));

    // "Cancel" sends nothing.
    main->resetTreeRequest(true);
    ASSERT_TRUE(popup.isVisible());
    main->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(popup.isVisible()) << "Escape leaves it open";
    settle();
    console->clearReceivedMessages();
    clickOn(comp.cancelButton);
    EXPECT_FALSE(popup.isVisible());
    checkFlag();
    settle();
    EXPECT_TRUE(console->receivedMessages().empty());

    main->resetTreeRequest(true);
    EXPECT_TRUE(grab("popup-reset-warning.png").isValid());
    clickOn(comp.continueButton);
    EXPECT_FALSE(popup.isVisible());
    checkFlag();
    ASSERT_TRUE(until(flagOnConsole));
}

TEST_F(ConsolePopups, TheMicrophoneNoticeOpensOnTheConsolesFlagBecomingTrue)
{
    plugCurrentConsole();
    auto& popup = *main->unrecognizedUSBMicPopup;
    const auto setFlag = [&](bool on) {
        consoleNode(SYSTEM).setProperty(usbHostUnspportedFirmware, on, nullptr);
        ASSERT_TRUE(until([&] { return popup.miscSystem->usbHostUnspportedFirmware.Get() == on; }));
    };
    setFlag(false);
    EXPECT_FALSE(popup.isVisible());
    setFlag(true);
    EXPECT_TRUE(popup.isVisible());
    checkFlag();
    const auto shot = grab("popup-microphone-notice.png");
    EXPECT_TRUE(shot.isValid());

    // Escape leaves it; "Dismiss" closes it and leaves the console's flag.
    ASSERT_TRUE(pumpUntil([&] { return popup.hasKeyboardFocus(true); }, testing_support::boundedWaitMs(3000)));
    main->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(popup.isVisible());
    clickOn(popup.content->dismissButton);
    EXPECT_FALSE(popup.isVisible());
    checkFlag();
    settle();
    EXPECT_TRUE(bool(consoleNode(SYSTEM).getProperty(usbHostUnspportedFirmware)));

    // A notice built while the flag is already true stays closed.
    Property_Base<bool> flag { true };
    UnrecognizedUSBMicPopup late(engine->session->GetSyncClient(), flag);
    EXPECT_TRUE(late.miscSystem->usbHostUnspportedFirmware.Get());
    settle();
    EXPECT_FALSE(late.isVisible());
}

TEST_F(ConsolePopups, TheStreamingConsolesConfigurationShowsForItsFourChannelsOnly)
{
    auto& popup = *main->tidelConfigPopup;
    auto& channel = main->tidelSelectedChannel;
    for (const int n : { 0, 1, 2, 6, -1, 3, 4, 5, 7, 100, INT_MAX, INT_MIN })
    {
        SCOPED_TRACE(n);
        channel.set(-1);
        channel.set(n);
        EXPECT_EQ(popup.isVisible(), n == 0 || n == 1 || n == 2 || n == 6);
        checkFlag();
    }
    // The hosted device no longer supported: back to no channel.
    channel.set(2);
    auto& supported = main->propertyEngine->usb2HostedSupported;
    supported.set(true);
    EXPECT_EQ(channel.get(), 2);
    supported.set(false);
    EXPECT_EQ(channel.get(), -1);
    EXPECT_FALSE(popup.isVisible());
    checkFlag();

    // Escape and the close button close it through the channel.
    for (const bool escape : { true, false })
    {
        channel.set(1);
        ASSERT_TRUE(pumpUntil([&] { return popup.hasKeyboardFocus(true); }, testing_support::boundedWaitMs(3000)));
        if (escape)
            main->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
        else
            clickOn(popup.content->closeButton);
        EXPECT_EQ(channel.get(), -1);
        EXPECT_FALSE(popup.isVisible());
    }
}

TEST_F(ConsolePopups, LeavingAdvancedOnTheStreamingConsoleAsksFirstExceptOnChannelSix)
{
    auto& popup = *main->tidelConfigPopup;
    auto& comp = *popup.content;
    auto& tab = *comp.processingTab;
    auto& channel = main->tidelSelectedChannel;
    auto& a = main->propertyEngine->channelProcessing.channel.dsp.advanced;
    auto& b = main->propertyEngine->usb2HostedProcessing.channel.dsp.advanced;
    int resets = 0;
    sigslot::scoped_connection resetCount = comp.resetSignal.connect([&] { ++resets; });
    const auto clickToggle = [&] { clickOn(*tab.advancedToggle); };

    // The layout at 780 by 421.
    EXPECT_EQ(comp.getBounds(), juce::Rectangle<int>(54, 114, 780, 421));
    EXPECT_EQ(comp.confirmation->getBounds(), juce::Rectangle<int>(40, 80, 703, 317));
    EXPECT_EQ(comp.sourceSetup->getBounds(), juce::Rectangle<int>(40, 80, 344, 317));
    EXPECT_EQ(comp.processingTab->getBounds(), juce::Rectangle<int>(399, 80, 344, 317));
    EXPECT_EQ(comp.confirmation->cancelButton.getBounds(), juce::Rectangle<int>(136, 228, 209, 69));
    EXPECT_EQ(comp.confirmation->clearButton.getBounds(), juce::Rectangle<int>(357, 228, 209, 69));

    channel.set(2);
    ASSERT_TRUE(until([&] { return tab.advancedToggle->isShowing(); }));
    clickToggle();
    EXPECT_TRUE(comp.advanced.get());
    EXPECT_TRUE(a.get());
    clickToggle();
    EXPECT_TRUE(comp.confirmationShown.get());
    EXPECT_TRUE(comp.confirmation->isVisible());
    EXPECT_FALSE(comp.closeButton.isVisible());
    EXPECT_FALSE(comp.backButton.isVisible());
    EXPECT_FALSE(comp.sourceSetup->isVisible());
    const auto shot = grab("popup-streaming-leave-advanced.png");
    ASSERT_TRUE(shot.isValid());

    // The face: colour 137 along the top, 138 along the bottom, rounded.
    const auto face = comp.createComponentSnapshot(comp.getLocalBounds());
    EXPECT_TRUE(testing_support::near(face.getPixelAt(20, 0), GetUIColour(137).getARGB(), 2));
    EXPECT_TRUE(testing_support::near(face.getPixelAt(20, 420), GetUIColour(138).getARGB(), 2));
    EXPECT_EQ(face.getPixelAt(0, 0).getAlpha(), 0) << "a rounded corner";

    clickOn(comp.confirmation->cancelButton);
    EXPECT_FALSE(comp.confirmationShown.get());
    EXPECT_TRUE(comp.advanced.get()) << "Cancel keeps advanced mode";
    EXPECT_TRUE(comp.closeButton.isVisible());
    EXPECT_EQ(resets, 0);

    clickToggle();
    clickOn(comp.confirmation->clearButton);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(comp.advanced.get());
    EXPECT_FALSE(comp.confirmationShown.get());
    EXPECT_FALSE(a.get());

    // Channel 6 leaves at once; its flag lives in the second bundle. The
    // hosted device has a basic mode (74), else advanced stays on.
    main->propertyEngine->usb2HostedProductId.set(74);
    channel.set(6);
    ASSERT_TRUE(until([&] { return tab.advancedToggle->isShowing(); }));
    // The engine may have put a hosted device in advanced mode already.
    if (!comp.advanced.get())
        clickToggle();
    EXPECT_TRUE(b.get());
    clickToggle();
    EXPECT_FALSE(comp.confirmationShown.get());
    EXPECT_FALSE(b.get());

    // Into bundle A for 0 to 3, B for 6, nowhere for the others.
    for (const int n : { 0, 1, 2, 3, 4, 5, 6, 7 })
    {
        SCOPED_TRACE(n);
        channel.set(n);
        a.set(false);
        b.set(false);
        comp.advanced.set(false);
        comp.advanced.set(true);
        EXPECT_EQ(a.get(), n <= 3);
        EXPECT_EQ(b.get(), n == 6);
    }
    channel.set(-1);
}

// The streaming console's processor page gets the size it is drawn for,
// its foot on the window's: its two long grooves end where its light display
// ends, and the band below, the page's own dark face, is clear of them.
TEST_F(ConsolePopups, TheStreamingConsolesProcessorPageKeepsItsGroovesOutOfItsLowerBand)
{
    plugCurrentConsole(ProductIds::tidel);
    auto& comp = *main->tidelConfigPopup->content;
    main->tidelSelectedChannel.set(1);
    comp.processorSelection.set(ChannelProcessorType::Compressor);
    auto& page = *comp.processorPage;
    ASSERT_TRUE(until([&] { return page.isShowing(); }));
    EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(22, 75, 735, 346));

    auto* peer = main->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto inPeer = [&](int x, int y) { return peer->getComponent().getLocalPoint(&page, juce::Point<int>(x, y)); };
    const auto display = inPeer(150, 300);
    auto shot = grab("tidel-processor-page.png");
    ASSERT_TRUE(shot.isValid());
    ASSERT_TRUE(until([&] {
        shot = grab("tidel-processor-page.png");
        return shot.isValid() && testing_support::near(shot.getPixelAt(display.x, display.y), 0xFFD4D7D6, 8);
    }));
    const auto brightness = [&](juce::Point<int> p) { return shot.getPixelAt(p.x, p.y).getBrightness(); };
    for (const int groove : { 277, 386 })
    {
        SCOPED_TRACE(groove);
        EXPECT_GT(brightness(inPeer(groove, 305)), 0.7f) << "the groove across the display";
        // The band is the page's lowest 32 pixels, whatever its height.
        for (const int up : { 31, 29, 27, 20, 2 })
            EXPECT_LT(brightness(inPeer(groove, page.getHeight() - up)), 0.3f) << up << " above the foot";
    }
    EXPECT_LT(brightness(inPeer(150, page.getHeight() - 31)), 0.3f) << "the display ends above the band";
    comp.processorSelection.set(ChannelProcessorType::None);
    main->tidelSelectedChannel.set(-1);
}

TEST_F(ConsolePopups, TheInformationShowsTheConsolesTextsAsOneLineOfPlainText)
{
    auto& comp = *main->tidelInfoPop->content;
    EXPECT_EQ(comp.values[2].getText(), "#") << "no BUILD node";
    plugCurrentConsole();
    auto build = consoleNode(BUILD);
    ASSERT_TRUE(build.isValid());
    build.setProperty(buildMixerVersion, "4.2", nullptr).setProperty(buildMixerModulesGitSha, "a1b2c3", nullptr);
    ASSERT_TRUE(until([&] { return comp.values[2].getText() == "4.2#a1b2c3"; }));

    main->tidelInfoRequest(true);
    EXPECT_TRUE(main->tidelInfoPop->isVisible());
    checkFlag();
    // Hostile texts: controls, a right-to-left override, line breaks, 10 KB.
    const juce::String hostile = juce::String::repeatedString("A\x01", 2500) + juce::String::charToString(0x202e)
                                 + "B\nC" + juce::String::repeatedString("D", 5000);
    consoleNode(SYSTEM).setProperty(systemSerialNumber, hostile, nullptr);
    ASSERT_TRUE(until([&] { return comp.values[1].getText().length() == hostile.length(); }));
    const auto shown = comp.values[1].getText();
    EXPECT_FALSE(shown.containsAnyOf(juce::String("\n\x01") + juce::String::charToString(0x202e)));
    EXPECT_TRUE(shown.containsChar(0xfffd));
    grab("popup-streaming-information.png");
    clickOn(comp.closeButton);
    EXPECT_FALSE(main->tidelInfoPop->isVisible());
    checkFlag();
}

// The console selects a channel, Escape closes its configuration, a call
// comes in, and a page's reset request ends with the console asked to reset.
TEST_F(ConsolePopups, UserStoryFromTheConsolesSelectionToItsReset)
{
    plugCurrentConsole();
    consoleSelects(3);
    ASSERT_TRUE(until([&] { return main->chanConfigPopup->isVisible(); }));
    EXPECT_FALSE(engine->interactionEnabled.get());
    ASSERT_TRUE(
        pumpUntil([&] { return main->chanConfigPopup->hasKeyboardFocus(true); }, testing_support::boundedWaitMs(3000)));
    main->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(main->chanConfigPopup->isVisible());
    EXPECT_TRUE(engine->interactionEnabled.get());

    consoleSignals(sipIncomingCallDetails, "Studio B");
    ASSERT_TRUE(until([&] { return main->sipConfigPopup->isVisible(); }));
    EXPECT_EQ(main->sipNavigation.get(), incomingCallPage);
    main->sipConfigPopup->show(false);

    main->resetTreeRequest(true);
    ASSERT_TRUE(main->resetTreeDevicePop->isVisible());
    checkFlag();
    clickOn(main->resetTreeDevicePop->content->continueButton);
    ASSERT_TRUE(until([&] { return bool(consoleNode(SYSTEM).getProperty(updateResetDeviceRequested)); }));
    checkFlag();
}

TEST_F(ConsolePopups, TheVideoConsolesProgressOverlayDrawsItsTitleAsOnePlainLine)
{
    auto& overlay = *main->lumaraProgressOverlay;
    const auto litIn = [&](const juce::Image& image) {
        return brightestIn(image, image.getBounds().withSizeKeepingCentre(600, 30));
    };
    engine->lumaraProgressText.set("Uploading show");
    ASSERT_TRUE(overlay.isVisible());
    const auto shot = overlay.createComponentSnapshot(overlay.getLocalBounds());
    testing_support::keepScreenshot(shot, "lumara-progress-title.png");
    EXPECT_GT(litIn(shot), 0xc0) << "the title in white";
    EXPECT_EQ(brightestIn(shot, { 0, 0, 1200, 100 }), 0) << "nothing else but the veil";

    // A console's text with a line break stays on its line.
    engine->lumaraProgressText.set("first\nsecond");
    EXPECT_EQ(overlay.title.get(), "first\nsecond");
    engine->lumaraProgressText.set({});
    EXPECT_FALSE(overlay.isVisible());
}

// Many device changes with popups open, the window closed at the end: run
// under the sanitizers, nothing is left reading a gone device or popup.
TEST_F(ConsolePopups, ManyDeviceChangesWithPopupsOpenLeaveNothingBehind)
{
    const auto studio = plugCurrentConsole();
    const auto compact = plug(ProductIds::mixaraCompact, "MXC-M");
    const UID gone(BaseSessionInfo::MixaraStudio, 4242);
    const UID devices[] = { studio, compact, gone, UID() };
    for (int i = 0; i < 200; ++i)
    {
        main->channelConfigRequest(i % 9);
        main->tidelSelectedChannel.set(i % 3);
        main->sipConfigPopup->show(true);
        main->licencesRequest.setAlways((unsigned char) (1 + i % 2));
        main->editedEffect.set(EffectType(i % 6));
        engine->currentDevice.set(devices[i % 4]);
        if (i % 20 == 0)
            settle();
        checkFlag();
    }
    engine->currentDevice.set(studio);
    settle();
    app->mainWindowObject()->closeButtonPressed();
    EXPECT_EQ(fake->stopRequests, 1);
    main = nullptr;
    app_test::endApplication(app);
}

// The user's road to a channel's compressor: the processor page opened on
// the selected channel, its power button switching the console's compressor,
// the console's own change lighting the lamp, the arrows stepping on.
TEST_F(ConsolePopups, TheProcessorPageSwitchesTheChannelsCompressorOnTheConsoleAndFollowsItBack)
{
    consoleNode(CHANNEL, 3)
        .setProperty(channelAdvancedProcessing, true, nullptr)
        .setProperty(channelBypassProcessing, false, nullptr)
        .setProperty(channelInputSource, 2, nullptr)
        .setProperty(compressorOn, true, nullptr);
    // A microphone with processing of its own on USB 2, which channel 3 does not listen to.
    consoleNode(SYSTEM).setProperty(usbHostOnUsb2, 74, nullptr);
    consoleNode(CHANNEL, 9).setProperty(compressorOn, true, nullptr);
    plugCurrentConsole();
    auto& popup = *main->chanConfigPopup;
    consoleSelects(3);
    ASSERT_TRUE(until([&] { return popup.isVisible(); }));
    auto& config = *popup.flagshipPage;
    // The compressor button of the advanced controls on the channel's processing tab.
    auto* tab = dynamic_cast<SourceProcessing*>(config.processingTab.get());
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->advancedControls, nullptr);
    auto& compressorButton = *tab->advancedControls->buttons[ProcessingAdvancedControls::compressor];
    ASSERT_TRUE(until([&] { return compressorButton.isShowing(); }));
    clickOn(compressorButton);
    ASSERT_TRUE(until([&] { return config.processorPage.get() == 3; }));
    auto* page = dynamic_cast<ZarnexProcessingMx*>(config.processorView.get());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(until([&] { return page->isShowing() && page->compressorGraph.isVisible(); }));
    EXPECT_EQ(page->getBounds().getPosition(), juce::Point<int>(22, 75));
    auto& selector = static_cast<ZarnexProcessorSelectorBase&>(*page->selector);
    EXPECT_EQ(selector.title.getText(), " COMPRESSOR ");
    auto& power = static_cast<ZarnexProcessorPowerBase&>(*page->processorPower);
    EXPECT_TRUE(power.lampOn);

    auto* peer = main->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto inPeer = [&](juce::Component& c, juce::Point<int> p) {
        return peer->getComponent().getLocalPoint(&c, p);
    };
    const auto lampAt = inPeer(power, power.indicatorBounds.getCentre());
    clickOn(power.powerButton);
    ASSERT_TRUE(until([&] { return !bool(consoleNode(CHANNEL, 3).getProperty(compressorOn)); }));
    EXPECT_TRUE(bool(consoleNode(CHANNEL, 9).getProperty(compressorOn))) << "the hosted device's block";
    ASSERT_TRUE(until([&] { return page->deactivated.isVisible() && !power.lampOn; }));
    auto off = grab("processor-page-compressor-off.png");
    ASSERT_TRUE(off.isValid());
    EXPECT_TRUE(testing_support::near(off.getPixelAt(lampAt.x, lampAt.y), 0xff262626, 2))
        << off.getPixelAt(lampAt.x, lampAt.y).toString();

    // The console switches it on again with a new threshold.
    consoleNode(CHANNEL, 3).setProperty(compressorOn, true, nullptr).setProperty(compressorThreshold, 0.5, nullptr);
    ASSERT_TRUE(until([&] { return power.lampOn && page->compressorGraph.isVisible(); }));
    EXPECT_FLOAT_EQ(page->compressorGraph.threshold.get(),
                    main->propertyEngine->channelProcessing.channel.fx.compressor.get().threshold);
    auto on = grab("processor-page-compressor-on.png");
    ASSERT_TRUE(on.isValid());
    EXPECT_TRUE(testing_support::near(on.getPixelAt(lampAt.x, lampAt.y), 0xffb7e23b, 2))
        << on.getPixelAt(lampAt.x, lampAt.y).toString();

    for (int i = 0; i < 3; ++i)
        clickOn(selector.next);
    EXPECT_EQ(selector.title.getText(), "PANNING");
    EXPECT_EQ(config.processorPage.get(), 6);
    grab("processor-page-panning.png");
}
