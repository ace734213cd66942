// The streaming console's channel configuration window in the running
// program: which input tile shows over configured channel, the console's
// selected channel and the combo input's instrument setting; the road from
// a microphone strip's configuration button and back; channels the window
// does not configure; the tiles' models and records rebuilt by an unplug
// while the wireless tile blinks.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/popups/TidelConfigPopup.h"
#include "app/settings/SettingsPage.h"
#include "assembly/OrvaneEngine.h"
#include "session/OrvaneSession.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tools/FakeConsole.h"
#include "ui/console/channels/SourceBlockTdBase.h"
#include "ui/console/channels/SourceBlockTdWifi.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/tidel/CustomMixDialogs.h"
#include "ui/console/tidel/TidelAudioSetup.h"
#include "ui/console/tidel/TidelChanStrip.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace SyncIds;
using app_test::child;
using testing_support::pumpFlushingUntil;

// Each test starts with one streaming console plugged, selected and synced. A test then writes on
// two sides: the fake console's tree, through system() and comboInput(), as the device would, and
// main->tidelSelectedChannel, as the program's own pages would. It then pumps until the popup
// shows what the two together ask for. console and unit name the console plugged last, so after a
// second plugConsole() the helpers work on the new one.
class TidelInputSetupInProgram : public app_test::ProgramOnDesk
{
protected:
    void SetUp() override
    {
        ProgramOnDesk::SetUp();
        // A failed ASSERT inside the base SetUp returns from that function alone, so without this
        // check the lines below would go on with a program that never came up.
        if (HasFatalFailure())
            return;
        plugConsole("TD-INPUTS");
        // The order matters: the console's tile has to be listed before it can be selected, and
        // the wait for the sync is for the console then current.
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate));
        ASSERT_TRUE(syncedAndShown(*console));
    }

    // Only plugs the console; the caller waits for its tile and its sync. It overwrites console
    // and unit, so a test that must still unplug the earlier console copies unit first, as the
    // fifty-switch test does.
    void plugConsole(const char* serial)
    {
        auto tree = hidsim::FakeConsole::makeStreamingConsoleTree();
        app_test::putConsoleAtRest(tree);
        // Preset -1 is the custom mix. It goes into the tree before the fake console is built on
        // it, so the console is never plugged with another preset.
        tree.getChildWithName(AUDIO).setProperty(activeTidelMixPreset, -1, nullptr);
        console = std::make_shared<hidsim::FakeConsole>(tree);
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = 56;
        desc.releaseNumber = 0x0115;
        unit = backend.plug({ desc, console });
    }

    TidelConfigPopup& popup() { return *main->tidelConfigPopup; }
    SourceSetupTd& setup() { return *popup().content->sourceSetup; }
    // Looked up anew on each call, so it follows console after a replug. A ValueTree is a handle
    // on shared data, so setting a property on the returned temporary changes the console's own
    // tree.
    juce::ValueTree system() { return console->tree().getChildWithName(SYSTEM); }
    juce::ValueTree comboInput() { return child(console->tree(), INPUTSOURCE, 0); }
    // Turns a point inside c into main window coordinates, which the peer's click helper works in.
    // The result holds for the layout at the moment of the call, so wait until c is showing first.
    juce::Point<float> at(juce::Component& c, juce::Point<int> inC)
    {
        return app->mainWindowObject()->getLocalPoint(&c, inC).toFloat();
    }
    // Pumps messages and flushes the backend until c holds or the time runs out. A timeout shows
    // only as a false result, so callers wrap it in an assertion.
    bool until(const std::function<bool()>& c, int ms = testing_support::boundedWaitMs()) { return pumpFlushingUntil(backend, c, ms); }

    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit;
};

} // namespace

// Runs nine console states against four configured channels, 36 combinations in all. For
// configured 0, 1 and 2 the tile depends on the console's selection alone: configured 2 with
// selection 0 still shows the microphone tile. Configured 6 shows the second USB tile whatever the
// console has selected.
TEST_F(TidelInputSetupInProgram, TheTileFollowsChannelSelectionAndInstrument)
{
    auto& s = setup();
    // Expected tile per console selection; instrument only matters on 0.
    struct Case
    {
        int selected;
        int instrument;
        juce::Component* shown;
    };
    // The third row repeats the first, so the way back from instrument to microphone is covered
    // too. Row { 1, 1 } shows that the instrument setting does not disturb the headset tile.
    // Selections 3 to 5 have no tile, though the window itself must stay open.
    const Case cases[] = {
        { 0, 0, s.micBlock.get() },
        { 0, 1, s.instBlock.get() },
        { 0, 0, s.micBlock.get() },
        { 1, 0, s.headsetBlock.get() },
        { 1, 1, s.headsetBlock.get() },
        { 2, 0, s.wifiBlock.get() },
        { 3, 0, nullptr },
        { 4, 1, nullptr },
        { 5, 0, nullptr },
    };
    for (const auto& k : cases)
    {
        // Both properties change before any configured channel is set. The inner loop ends on 6,
        // so from the second row on these changes arrive while the second USB tile is up, and the
        // step back to 0 must pick up the new state.
        system().setProperty(systemChannelSelected, k.selected, nullptr);
        comboInput().setProperty(inputMicrophoneType, k.instrument, nullptr);
        for (const int configured : { 0, 1, 2, 6 })
        {
            main->tidelSelectedChannel.set(configured);
            juce::Component* expected = configured == 6 ? s.usb2Block.get() : k.shown;
            // GoogleTest evaluates the streamed message only on failure, so this runs after the
            // wait has timed out and names the tile that was left. typeid on the dereferenced
            // pointer gives the tile's real class, not the base.
            const auto shownName = [&] {
                const auto* tile = s.visibleTile();
                return tile != nullptr ? typeid(*tile).name() : "none";
            };
            // The window must be showing even where expected is null; otherwise a closed window
            // would pass as "no tile".
            ASSERT_TRUE(until([&] { return popup().isShowing() && s.visibleTile() == expected; }))
                << "configured " << configured << ", selected " << k.selected << ", instrument " << k.instrument
                << ": shown " << shownName();
            if (k.selected == 0 && configured == 0)
                grabWindowUntil(k.instrument == 1 ? "tidel-input-setup-instrument" : "tidel-input-setup-microphone",
                                [](const juce::Image&) { return true; });
            if (expected != nullptr)
            {
                // The tiles share one size, whichever of them is up, so a swap does not change the
                // room taken in the window.
                EXPECT_EQ(expected->getWidth(), 344);
                EXPECT_EQ(expected->getHeight(), 317);
            }
        }
    }
}

// The configured channel stays; the combo input's switch alone changes the tile.
TEST_F(TidelInputSetupInProgram, SwitchingTheComboInputChangesItsTileAtOnce)
{
    // The test first settles on the microphone tile, so that in the loop below the instrument
    // property is the one thing that changes.
    auto& s = setup();
    system().setProperty(systemChannelSelected, 0, nullptr);
    comboInput().setProperty(inputMicrophoneType, 0, nullptr);
    main->tidelSelectedChannel.set(0);
    ASSERT_TRUE(until([&] { return popup().isShowing() && s.visibleTile() == s.micBlock.get(); }));
    for (const int instrument : { 1, 0, 1, 0 })
    {
        comboInput().setProperty(inputMicrophoneType, instrument, nullptr);
        // Waits for the model's value, not for the tile. The tile is then read with no further
        // pumping, so it must have changed together with the property and not at some later
        // message.
        ASSERT_TRUE(until([&] { return s.sourceProperties.microphoneType.get() == instrument; })) << instrument;
        // The two blocks are of different classes, and the conditional operator needs one common
        // pointer type, hence the casts to Component.
        EXPECT_EQ(s.visibleTile(), instrument == 1 ? static_cast<juce::Component*>(s.instBlock.get())
                                                   : static_cast<juce::Component*>(s.micBlock.get()))
            << instrument;
    }
}

// A negative selection names no channel. Unlike 3 to 5, which clear the tile, it must leave the
// last one standing, here the headset's.
TEST_F(TidelInputSetupInProgram, ANegativeConsoleSelectionKeepsTheTile)
{
    auto& s = setup();
    system().setProperty(systemChannelSelected, 1, nullptr);
    main->tidelSelectedChannel.set(1);
    ASSERT_TRUE(until([&] { return s.visibleTile() == s.headsetBlock.get(); }));
    system().setProperty(systemChannelSelected, -3, nullptr);
    // Proves that -3 has reached the program's record. Without this wait an unchanged tile could
    // merely mean that the change was still on its way.
    ASSERT_TRUE(until([&] { return main->propertyEngine->currentChannel->selectedChannel.Get() == -3; }));
    // A reaction that must not happen cannot be waited for, so late messages get 100 ms to do
    // their damage before the check.
    testing_support::pumpFor(100);
    EXPECT_EQ(s.visibleTile(), s.headsetBlock.get());
    EXPECT_TRUE(popup().isShowing());
}

TEST_F(TidelInputSetupInProgram, AStripsConfigurationButtonOpensTheWindowAndClosingClearsIt)
{
    system().setProperty(systemChannelSelected, 0, nullptr);
    // The strips live on the audio setup page. The page pointer can be null until that page is
    // made, so the condition below tests it before asking whether the page is showing.
    engine->uiMode.set(MXSUIMode::AudioSetup);
    auto& settingsPage = main->rightPanel->getSettingsPage().getConsoleSettings();
    ASSERT_TRUE(
        until([&] { return settingsPage.tidelAudioPage != nullptr && settingsPage.tidelAudioPage->isShowing(); },
              testing_support::boundedWaitMs(10000)));
    // strip() is used here through its base type, and the configuration button belongs to the
    // microphone strip. The pointer cast turns a strip of another class into a null that the
    // assertion can report.
    auto* strip = dynamic_cast<MicTdChanStrip*>(&settingsPage.tidelAudioPage->strip(0));
    ASSERT_NE(strip, nullptr);
    auto& button = strip->configButton;
    auto& peer = windowPeer();
    // The first pass closes the window by Escape, the second by its close button. The second pass
    // also shows that the strip's button opens the window again after a close.
    for (const bool byEscape : { true, false })
    {
        ASSERT_TRUE(until([&] { return button.isShowing(); }));
        testing_support::clickThroughPeer(peer, at(button, button.getLocalBounds().getCentre()));
        ASSERT_TRUE(until([&] { return popup().isShowing(); })) << "reopened: " << !byEscape;
        EXPECT_EQ(main->tidelSelectedChannel.get(), 0);
        EXPECT_EQ(setup().visibleTile(), setup().micBlock.get());
        if (byEscape)
        {
            // The peer hands a key press to the component with keyboard focus, so the popup must
            // hold the focus for Escape to reach it.
            popup().grabKeyboardFocus();
            peer.handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
        }
        else
        {
            auto& close = popup().content->closeButton;
            testing_support::clickThroughPeer(peer, at(close, close.getLocalBounds().getCentre()));
        }
        ASSERT_TRUE(until([&] { return !popup().isVisible(); })) << "by escape: " << byEscape;
        // Closing must also write back -1, the value for no channel, and not merely hide the
        // window.
        EXPECT_EQ(main->tidelSelectedChannel.get(), -1);
    }
}

TEST_F(TidelInputSetupInProgram, ChannelsTheWindowDoesNotConfigureLeaveItHidden)
{
    // These values lie between and beyond the configurable 0, 1, 2 and 6, with both ends of int
    // for code that would compute with the channel or index by it.
    for (const int channel : { 3, 5, 7, 100, INT_MAX, INT_MIN })
    {
        main->tidelSelectedChannel.set(channel);
        testing_support::pumpFor(50);
        EXPECT_FALSE(popup().isVisible()) << channel;
    }
    // Channel 2 is configurable and must still open the window; if it did not, the checks above
    // would have passed on a window that cannot open at all.
    main->tidelSelectedChannel.set(2);
    EXPECT_TRUE(until([&] { return popup().isShowing(); }));
}

// Under ASan: the wireless tile's blink timer and bindings outlive neither
// the console's records nor the window's models across an unplug and a new
// console.
TEST_F(TidelInputSetupInProgram, AnUnplugWhileTheWirelessTileBlinksLeavesNothingDangling)
{
    // This reference is kept over the unplug and compared again after the second console is in, so
    // the test also demands that the window keep the same tile object.
    auto& wifi = *setup().wifiBlock;
    system().setProperty(systemChannelSelected, 2, nullptr);
    comboInput().setProperty(inputMicrophoneType, 0, nullptr);
    child(console->tree(), INPUTSOURCE, 2).setProperty(inputMicrophoneType, 11, nullptr);
    main->tidelSelectedChannel.set(2);
    ASSERT_TRUE(until([&] { return popup().isShowing() && setup().visibleTile() == &wifi; }));
    console->tree().getChildWithName(RADIO).setProperty(radioPair, 2, nullptr);
    // The pairing state must have reached the tile before the clock moves, so that the unplug
    // comes while the tile is blinking.
    ASSERT_TRUE(until([&] { return wifi.pairing.get(); }));
    fake->manualClock.advance(125);

    backend.unplug(unit);
    ASSERT_TRUE(until([&] { return !popup().isVisible(); }, testing_support::boundedWaitMs(10000)));
    // Time on the manual clock passes only through advance(). Moving it after the unplug fires a
    // timer that is still running, and that is when a stale pointer would be touched.
    fake->manualClock.advance(500);
    testing_support::pumpFor(100);

    // Plugging under another serial replaces console and with it the tree, so the channel
    // selection below has to be set again on the new one.
    plugConsole("TD-INPUTS-2");
    ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate));
    ASSERT_TRUE(syncedAndShown(*console));
    system().setProperty(systemChannelSelected, 2, nullptr);
    main->tidelSelectedChannel.set(2);
    ASSERT_TRUE(until([&] { return popup().isShowing() && setup().visibleTile() == &wifi; }));
    fake->manualClock.advance(500);
    testing_support::pumpFor(100);
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

// Under ASan: fifty switches between two streaming consoles while the audio
// setup shows (its strips polling on the clock), then the current console
// unplugged with the channel window and the save dialog open.
TEST_F(TidelInputSetupInProgram, FiftySwitchesWithStripsPollingThenAnUnplugUnderTheWindowAndADialog)
{
    // Both are copied before plugConsole() runs: it overwrites unit, and the current device
    // changes in the loop below.
    const auto first = engine->currentDevice.get();
    const auto firstUnit = unit;
    plugConsole("TD-INPUTS-2");
    BaseSessionInfo::UID second;
    ASSERT_TRUE(until(
        [&] {
            // Finds the newcomer by exclusion: same kind, connected, and not the first. A default
            // UID means that it is not listed yet, so the wait goes on.
            for (auto& d : engine->session->devices())
                if (d.info.uid.kind() == first.kind() && d.info.uid != first && d.info.connected.get())
                    second = d.info.uid;
            return second != BaseSessionInfo::UID();
        },
        testing_support::boundedWaitMs(10000)));
    auto& settings = main->rightPanel->getSettingsPage().getConsoleSettings();
    const auto audioShown = [&] { return settings.tidelAudioPage != nullptr && settings.tidelAudioPage->isShowing(); };
    // Even passes select the second console and odd passes the first, so pass 49 ends on the
    // first, the one unplugged later.
    for (int i = 0; i < 50; ++i)
    {
        engine->currentDevice.set(i % 2 == 0 ? second : first);
        engine->uiMode.set(MXSUIMode::AudioSetup);
        // Seven steps of 10 ms let the strips poll a few times per switch. Posted messages are
        // drained after each step, so one step's work does not pile up behind the next.
        for (int tick = 0; tick < 7; ++tick)
        {
            fake->manualClock.advance(10);
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
        }
        // Waits for the page on passes 9, 19, 29, 39 and 49 only. The other switches follow
        // without that wait and may catch a page half built.
        if (i % 10 == 9)
        {
            ASSERT_TRUE(until(audioShown, testing_support::boundedWaitMs(10000))) << i;
        }
    }
    ASSERT_EQ(engine->currentDevice.get(), first);
    ASSERT_TRUE(until(audioShown, testing_support::boundedWaitMs(10000)));
    // Taken after the last switch, once the page is known to show; an earlier reference might
    // belong to a page that is gone.
    auto& audio = *settings.tidelAudioPage;
    main->tidelSelectedChannel.set(0);
    ASSERT_TRUE(until([&] { return popup().isShowing(); }));
    // triggerClick() posts the click instead of running it, so the dialog appears only after some
    // pumping.
    audio.saveNewButton->triggerClick();
    ASSERT_TRUE(until([&] { return audio.saveDialog != nullptr && audio.saveDialog->isVisible(); }));

    // By now unit names the second console; firstUnit is the current one, with the window and the
    // dialog open over it.
    backend.unplug(firstUnit);
    ASSERT_TRUE(until([&] { return !popup().isVisible(); }, testing_support::boundedWaitMs(10000)));
    // Half a second of manual time in 10 ms steps, for strip polls that outlived their console to
    // show themselves.
    for (int tick = 0; tick < 50; ++tick)
    {
        fake->manualClock.advance(10);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
    }
    testing_support::pumpFor(100);
}
