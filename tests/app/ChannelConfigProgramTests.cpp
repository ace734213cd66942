// The channel configuration window in the running program: a fake console
// on the virtual HID backend selects channel 3 (source 1, 0xFF59DD20, a
// dynamic microphone), the window opens over the device page and its input
// tiles are used through the window's peer, each edit read back from the
// console's own tree; the console's changes (wireless, Bluetooth, another
// source) come back to the tiles. Bad values from the console are shown
// clamped or empty and never written back.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/ChannelRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/console/channels/ConsoleSources.h"
#include "tools/FakeConsole.h"
#include "ui/console/channels/ChanPadsDisplay.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/MicSelectButton.h"
#include "ui/console/channels/MicSelector.h"
#include "ui/console/channels/PageDots.h"
#include "ui/console/channels/SourceBlockDigital.h"
#include "ui/console/channels/SourceBlockMic.h"
#include "ui/console/channels/SourceSetupBase.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/buttons/PlusMinusButton.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using app_test::child;
using drawing::near;
using testing_support::pumpFlushingUntil;

class ChannelConfigInProgram : public app_test::ProgramOnDesk
{
protected:
    // Every channel on a combo input, channel 3 on source 1 and selected.
    static juce::ValueTree consoleTree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree(3);
        app_test::putConsoleAtRest(tree);
        tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 3, nullptr);
        tile_test::setQuietSources(tree);
        return tree;
    }

    // The console plugged and its tile clicked; waits until the window is open.
    void openOnConsole(std::uint16_t productId)
    {
        auto desc = hidsim::FakeConsole::consoleDescription("MXS-CHAN");
        desc.productId = productId;
        unit = backend.plug({ desc, console });
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate, 30000));
        ASSERT_TRUE(until([&] { return console->counters().fullSyncsSent > 0 && popup().isVisible(); }))
            << "the console's selection opens the window";
    }

    ChanConfigPopup& popup() { return *main->chanConfigPopup; }
    SourceSetupMXS& setup() { return *popup().flagshipSetup(); }
    SourceBlockMic& mic() { return static_cast<SourceBlockMic&>(*setup().micBlock); }
    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }

    juce::Point<int> at(juce::Component& c, juce::Point<int> p)
    {
        return app->mainWindowObject()->getLocalPoint(&c, p);
    }
    juce::Point<int> centreOf(juce::Component& c) { return at(c, c.getLocalBounds().getCentre()); }
    void click(juce::Component& c, juce::Point<int> p)
    {
        testing_support::clickThroughPeer(peer(), at(c, p).toFloat());
    }
    void clickCentre(juce::Component& c) { click(c, c.getLocalBounds().getCentre()); }

    // The program's clock a 33 ms step at a time past the chooser's 600 ms
    // scroll, then the scroll itself ended: the chooser runs on the engine's
    // clock, which a loaded machine may run behind, and a click during it
    // lands on whichever card passes by.
    void scrollTime()
    {
        for (int t = 0; t < 700; t += 33)
        {
            fake->manualClock.advance(33);
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
        }
        EXPECT_TRUE(until([&] { return !mic().chooser->scrolling(); })) << "the chooser still scrolls";
    }

    // Generous: a round trip through the simulated console under a sanitizer.
    [[nodiscard]] bool until(const std::function<bool()>& c)
    {
        return pumpFlushingUntil(backend, c, testing_support::boundedWaitMs(30000));
    }
    void settle() { testing_support::pumpFlushing(backend, 4, 15); }

    // The window as the X server shows it (the title bar above the content),
    // kept under name, once ready says it is drawn.
    juce::Image shot(const char* name, const std::function<bool(const juce::Image&)>& ready)
    {
        return grabWindowUntil(name, ready);
    }

    juce::ValueTree node(const juce::Identifier& type) { return console->tree().getChildWithName(type); }
    juce::ValueTree source(int s) { return child(console->tree(), INPUTSOURCE, s); }
    juce::ValueTree tx(int i) { return child(node(RADIO), RADIOTX, i); }
    int sourceValue(int s, const juce::Identifier& name) { return int(source(s).getProperty(name)); }
    bool consoleHolds(const std::function<bool()>& c) { return untilConsoleHolds(*console, c); }

    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(consoleTree());
    hidsim::UnitHandle unit {};
};

} // namespace

TEST_F(ChannelConfigInProgram, TheStoryOfAChannelThroughTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(openOnConsole(48));
    ASSERT_EQ(popup().getChildComponent(0), popup().flagshipPage.get());
    auto& page = *popup().flagshipPage;
    ASSERT_TRUE(until([&] { return mic().isVisible() && mic().chooser->card(2).isSelected; }))
        << "the microphone tile, Dynamic selected";

    // The window open: the fourth dot and the Dynamic card in the channel colour.
    auto& dots = *page.pageDots;
    const auto dot = at(dots, dots.dots[3].getCentre().toInt().translated(0, -1));
    scrollTime(); // the chooser's scroll to the selected card
    const auto dynamic = at(mic().chooser->card(2), { 8, 8 });
    auto image = shot("channel-config-open.png", [&](const juce::Image& s) {
        return near(s.getPixelAt(dot.x, dot.y), 0xFF59DD20, 30)
               && s.getPixelAt(dynamic.x, dynamic.y) == juce::Colour(0xFF59DD20);
    });
    EXPECT_TRUE(near(image.getPixelAt(dot.x, dot.y), 0xFF59DD20, 30)) << drawing::hex(image.getPixelAt(dot.x, dot.y));
    EXPECT_EQ(image.getPixelAt(dynamic.x, dynamic.y), juce::Colour(0xFF59DD20)) << "Dynamic selected";
    // The tiles' timers, the scroll done: the program's timers now, to
    // come back to once pairing has ended.
    const auto idleTimers = fake->manualClock.runningTimers();

    // Condenser, P48 and three steps up reach the console's source 1.
    click(mic().chooser->card(3), { 20, 40 });
    ASSERT_TRUE(consoleHolds([&] { return sourceValue(1, inputMicrophoneType) == 3; }));
    ASSERT_TRUE(until([&] { return mic().phantomPower->isVisible(); }));
    clickCentre(*mic().phantomPower->toggle);
    ASSERT_TRUE(consoleHolds([&] { return sourceValue(1, inputPower) == 1; }));
    for (int i = 0; i < 3; ++i)
    {
        clickCentre(*mic().gainSetup->increaseButton);
        ASSERT_TRUE(consoleHolds([&] { return sourceValue(1, inputMicrophoneGain) == 11 + i; }));
    }
    scrollTime(); // the chooser scrolls to Condenser
    // P48 on: the channel colour at the switch's top, darkening downwards.
    auto& toggle = *mic().phantomPower->toggle;
    const int row = 3;
    const auto p48 = at(toggle, { toggle.getWidth() / 2, row });
    const auto face = toggle.onGradient.getColourAtPosition(double(row) / toggle.getHeight()).getARGB();
    EXPECT_TRUE(near(juce::Colour(face), 0xFF59DD20, 8)) << "in the channel colour";
    const auto p48Shot = shot("channel-config-condenser-p48.png",
                              [&](const juce::Image& s) { return near(s.getPixelAt(p48.x, p48.y), face, 2); });
    EXPECT_TRUE(near(p48Shot.getPixelAt(p48.x, p48.y), face, 2))
        << drawing::hex(p48Shot.getPixelAt(p48.x, p48.y)) << " for " << drawing::hex(juce::Colour(face));

    // A colour pick: written to the console, the swatch recoloured.
    clickCentre(*page.colourButton);
    ASSERT_TRUE(until([&] { return page.colourSelector->isVisible(); }));
    auto& selector = *page.colourSelector;
    click(selector, { selector.getWidth() * 3 / 4, selector.getHeight() / 2 });
    ASSERT_TRUE(until([&] { return selector.slider.getValue() > 0.0; }));
    const auto picked = selector.lookAndFeel.colours[size_t(selector.slider.getValue())];
    ASSERT_NE(picked.getARGB(), 0xFF59DD20u);
    ASSERT_TRUE(consoleHolds([&] { return source(1)[inputColour].toString().equalsIgnoreCase(picked.toString()); }));
    const auto swatch = at(*page.colourButton, page.colourButton->swatchArea.getCentre());
    image = shot("channel-config-colour.png",
                 [&](const juce::Image& s) { return near(s.getPixelAt(swatch.x, swatch.y), picked.getARGB(), 30); });
    EXPECT_TRUE(near(image.getPixelAt(swatch.x, swatch.y), picked.getARGB(), 30));
    click(page, { 500, 10 }); // elsewhere: the selector goes
    ASSERT_TRUE(until([&] { return !selector.isVisible(); }));

    // The console makes the input wireless: pairing from the window, then
    // the transmitter connected with its gain and Levelmate.
    source(1).setProperty(inputMicrophoneType, 11, nullptr);
    ASSERT_TRUE(until([&] { return mic().wireless && mic().pairButton->isShowing(); }));
    clickCentre(*mic().pairButton);
    ASSERT_TRUE(consoleHolds([&] { return int(node(RADIO)[radioPair]) == 1; }));
    ASSERT_TRUE(until([&] { return mic().chooser->card(11).blink.isRunning(); })) << "the pairing blink";
    tx(0)
        .setProperty(txConnected, true, nullptr)
        .setProperty(txDeviceSN, "SN1", nullptr)
        .setProperty(txDeviceType, 1, nullptr)
        .setProperty(txLevelmate, 0, nullptr)
        .setProperty(txBatteryLevel, 80, nullptr)
        .setProperty(txSignalQuality, 90, nullptr);
    source(1).setProperty(inputWirelessSN, "SN1", nullptr);
    node(RADIO).setProperty(radioPair, -1, nullptr);
    ASSERT_TRUE(until([&] { return mic().levelmateButton->isShowing() && mic().gainSetup->isShowing(); }))
        << "connected: Levelmate and the gain";
    scrollTime();
    EXPECT_EQ(fake->manualClock.runningTimers(), idleTimers) << "no blink or scroll left running";
    const auto levelmate = centreOf(*mic().levelmateButton).translated(0, -18);
    shot("channel-config-wireless.png",
         [&](const juce::Image& s) { return near(s.getPixelAt(levelmate.x, levelmate.y), 0xFFDDDDDD, 3); });
    for (const int expected : { 1, 22, 0 })
    {
        clickCentre(*mic().levelmateButton);
        ASSERT_TRUE(consoleHolds([&] { return int(tx(0)[txLevelmate]) == expected; })) << expected;
        settle();
    }

    // Bluetooth on the channel: its tile, then the connected phone's name.
    child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 10, nullptr);
    auto& bluetooth = *setup().digitalBlocks[0];
    ASSERT_EQ(int(bluetooth.sourceType), 10);
    ASSERT_TRUE(until([&] { return bluetooth.isShowing() && !mic().isVisible(); }));
    const auto text = bluetooth.textArea + at(bluetooth, {});
    const auto instructions = shot("channel-config-bluetooth-none.png", [](const juce::Image&) { return true; });
    node(NETWORK).setProperty(btConnectedAddress, "aa:bb - Jo's Phone", nullptr);
    ASSERT_TRUE(until([&] { return bluetooth.connectedName == "Jo's Phone"; }));
    // The name in the instructions' place, as drawn.
    const auto differs = [&](const juce::Image& s) {
        for (int y = text.getY(); y < text.getBottom(); ++y)
            for (int x = text.getX(); x < text.getRight(); ++x)
                if (s.getPixelAt(x, y) != instructions.getPixelAt(x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE(differs(shot("channel-config-bluetooth.png", differs)));

    // "Next channel" selects on the console; the close button clears it.
    clickCentre(*page.nextButton);
    ASSERT_TRUE(consoleHolds([&] { return int(node(SYSTEM)[systemChannelSelected]) == 4; }));
    ASSERT_TRUE(until([&] { return mic().isVisible() && popup().isVisible(); })) << "channel 4 on a combo input";
    clickCentre(*page.closeButton);
    ASSERT_TRUE(consoleHolds([&] { return int(node(SYSTEM)[systemChannelSelected]) == -1; }));
    EXPECT_TRUE(until([&] { return !popup().isVisible(); }));
}

TEST_F(ChannelConfigInProgram, TheCompactConsolesHeadsetTile)
{
    child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 2, nullptr);
    ASSERT_NO_FATAL_FAILURE(openOnConsole(79));
    ASSERT_EQ(popup().getChildComponent(0), popup().compactPage.get());
    auto& compact = *popup().compactSetup();
    ASSERT_TRUE(until([&] { return compact.headsetBlock->isShowing() && !compact.micBlock->isVisible(); }));
    const auto tile = centreOf(*compact.headsetBlock);
    shot("channel-config-compact-headset.png",
         [&](const juce::Image& img) { return img.getPixelAt(tile.x, tile.y).getAlpha() == 0xff; });
    EXPECT_FALSE(compact.micBlock->isVisible());
}

// What the console may send that the tiles must take as clamped or empty:
// nothing is written back, no JUCE assertion fires, the window stays usable.
TEST_F(ChannelConfigInProgram, BadValuesFromTheConsoleAreShownAndNotWrittenBack)
{
    drawing::AssertionWatch watch;
    ASSERT_NO_FATAL_FAILURE(openOnConsole(48));
    ASSERT_TRUE(until([&] { return mic().isVisible(); }));
    auto pads = node(SOUNDPADS);
    const juce::String controls = juce::String::charToString(juce::juce_wchar(7)) + "Pad\r\n\t"
                                  + juce::String::charToString(juce::juce_wchar(27)) + "[2J";
    for (int i = 0; i < 24; ++i)
        child(pads, PAD, i)
            .setProperty(padName, i % 2 == 0 ? controls : juce::String::repeatedString("W", 300), nullptr)
            .setProperty(padType, i % 3 == 0 ? 9 : -2, nullptr)
            .setProperty(padColourIndex, 12 + i, nullptr);
    settle();
    const auto applied = console->counters().changesApplied;

    struct Step
    {
        const char* what;
        std::function<void()> send;
        std::function<bool()> shown; // how the tiles take it
    };
    auto& card = mic().chooser->card(11);
    auto& display = *setup().padsDisplay;
    const auto noSlots = [&] {
        for (int k = 0; k < display.padsPerBank; ++k)
            if (display.padNumberOf(k) != -1)
                return false;
        return true;
    };
    const Step steps[] = {
        { "a microphone type past the table", [&] { source(1).setProperty(inputMicrophoneType, 12, nullptr); },
          [&] { return mic().isVisible() && !mic().wireless; } },
        { "wireless with a transmitter of an unknown type",
          [&] {
              source(1).setProperty(inputMicrophoneType, 11, nullptr).setProperty(inputWirelessSN, "SN1", nullptr);
              tx(0)
                  .setProperty(txDeviceSN, "SN1", nullptr)
                  .setProperty(txConnected, true, nullptr)
                  .setProperty(txDeviceType, 9, nullptr)
                  .setProperty(txBatteryLevel, 400, nullptr)
                  .setProperty(txSignalQuality, -30, nullptr);
          },
          [&] { return mic().wireless && card.battery.get() == 1.0f && card.signal.get() == 0.0f; } },
        { "a negative transmitter type", [&] { tx(0).setProperty(txDeviceType, -5, nullptr); },
          [&] { return mic().wireless && card.isConnected.get(); } },
        { "a serial of neither transmitter", [&] { source(1).setProperty(inputWirelessSN, "NOBODY", nullptr); },
          [&] { return !card.isConnected.get(); } },
        { "the pads source with bank -1",
          [&] {
              child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 11, nullptr);
              node(GUI).setProperty(selectedBank, -1, nullptr);
          },
          [&] { return display.isVisible() && noSlots(); } },
        { "bank 2^30", [&] { node(GUI).setProperty(selectedBank, 1 << 30, nullptr); }, noSlots },
        { "bank 1 of pads of unknown types and colours", [&] { node(GUI).setProperty(selectedBank, 1, nullptr); },
          [&] {
              for (int k = 0; k < display.padsPerBank; ++k)
                  if (display.padNumberOf(k) != 8 + k || display.slotTypes[size_t(k)] != 0
                      || display.slotIcons[size_t(k)] != nullptr || display.nameLabels[size_t(k)].getText().isEmpty())
                      return false;
              return true;
          } },
        { "a source without its node",
          [&] { child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 25, nullptr); },
          [&] { return !mic().isVisible() && !display.isVisible(); } },
        { "a channel without its node", [&] { node(SYSTEM).setProperty(systemChannelSelected, 12, nullptr); },
          [] { return true; } },
        { "back on channel 3, a combo input",
          [&] {
              child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 1, nullptr);
              node(SYSTEM).setProperty(systemChannelSelected, 3, nullptr);
          },
          [&] { return mic().isVisible(); } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.send();
        EXPECT_TRUE(until(step.shown));
        settle();
        EXPECT_EQ(console->counters().changesApplied, applied) << "nothing written back";
    }

    shot("channel-config-bad-input.png", [](const juce::Image&) { return true; });
    EXPECT_FALSE(watch.assertionRaised());
}

// The tiles' buttons that lead elsewhere close the window and set the main
// window's navigation: Output Routing to the console settings at the
// source's mix, Configure FLEX Pads to the pad customisation.
TEST_F(ChannelConfigInProgram, TheTilesWayOutsCloseTheWindowOntoTheirPages)
{
    ASSERT_NO_FATAL_FAILURE(openOnConsole(48));
    struct Case
    {
        int source;
        std::function<juce::Component&()> button;
        MXSUIMode mode;
        int mix; // -1: left alone
    };
    const Case cases[] = {
        { 10, [&]() -> juce::Component& { return *setup().digitalBlocks[0]->routingButton; }, MXSUIMode::DeviceConfig,
          6 },
        { 7, [&]() -> juce::Component& { return *setup().digitalBlocks[1]->routingButton; }, MXSUIMode::DeviceConfig,
          7 },
        { 11, [&]() -> juce::Component& { return *setup().padsDisplay->configureButton; }, MXSUIMode::Pads, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        engine->uiMode.set(MXSUIMode {});
        main->mixType.set(MixType(0));
        child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, c.source, nullptr);
        if (!popup().isVisible())
            main->channelConfigRequest(3);
        ASSERT_TRUE(until([&] { return popup().isVisible() && c.button().isShowing(); }));
        clickCentre(c.button());
        ASSERT_TRUE(until([&] { return !popup().isVisible(); }));
        EXPECT_EQ(engine->uiMode.get(), c.mode);
        if (c.mix >= 0)
        {
            EXPECT_EQ(int(main->mixType.get()), c.mix);
            EXPECT_EQ(int(main->configTab.get()), 0);
            EXPECT_EQ(int(main->configButton.get()), 2);
        }
    }
}
