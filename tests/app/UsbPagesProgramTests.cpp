// The USB microphones' pages in the running program, every product taken
// on: a Sable 2 on the simulated desk with its sound card's input gain, its
// tile clicked through the window's peer, the page's faces read back from
// the X server, a drag in the input-level call-out reaching the sound card
// in whole decibels while the unit hears nothing, and the pad reaching the
// unit as its setting byte.
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/popups/AudioSetupOverlay.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Threads.h"
#include "tools/SimulatedDesk.h"
#include "tools/UsbMicrophoneUnit.h"
#include "ui/common/TitleBarButtons.h"
#include "ui/mics/controls/InputLevelControl.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/usb/BrambleUsbSettings.h"
#include "ui/mics/usb/DepthSparklePunchPanel.h"
#include "ui/mics/usb/FindDeviceRecord.h"
#include "ui/mics/usb/Sable2Settings.h"
#include "ui/processing/ParameterRotary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace usb_pages_program_test {

using UID = BaseSessionInfo::UID;
namespace P = ProductIds;

// Fixture for driving the program as a user would: a plugged unit gets a tile, a click on the tile
// binds the settings page, and later clicks on the page's controls go through the same window
// peer. Steps that change something are followed by a bounded wait, because their effects arrive
// through posted messages and the backend's queue and not by the time the call returns.
class UsbPagesProgram : public app_test::ProgramOnDesk
{
protected:
    UsbPagesProgram() : ProgramOnDesk(false) {}

    void configure(FakeShellPlatform& platform) override
    {
        // Only the hook is set here. The lambda reads app when the platform calls it, so it does
        // not need the application object to exist yet at this point.
        platform.onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };
    }

    // The condition is evaluated again and again while messages and the backend are pumped, so it
    // must be fit to repeat. False means the time ran out, which is why the result may not be
    // dropped.
    [[nodiscard]] bool until(const std::function<bool()>& c, int ms = testing_support::boundedWaitMs())
    {
        return testing_support::pumpFlushingUntil(backend, c, ms);
    }

    // The window's peer takes positions in the window's own coordinates, so a component's local
    // point has to be converted first. This suits components inside the main window; a call-out
    // box has a peer of its own and needs the conversion done against the box.
    juce::Point<float> inWindow(juce::Component& c, juce::Point<int> at)
    {
        return app->mainWindowObject()->getLocalPoint(&c, at).toFloat();
    }

    // The unit's tile, once its comms answered, clicked through the window's
    // peer; passes once the settings page follows that unit.
    testing::AssertionResult openUnitPage(const UID& uid)
    {
        // The list is held by reference, so the wait below sees tiles that are added later. Only
        // the first tile is looked at and clicked, so the unit to open must be the first in the
        // sidebar.
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        // The empty check comes first because the rest indexes tiles[0]. A tile with the right UID
        // is not enough: it must also be an OrvaneDevice and enabled, or the click would come too
        // early.
        if (!until([&] {
                return !tiles.isEmpty() && tiles[0]->uid == uid && dynamic_cast<OrvaneDevice*>(tiles[0]) != nullptr
                       && tiles[0]->isEnabled();
            }))
            return testing::AssertionFailure() << "no tile of an answering unit";
        testing_support::clickThroughPeer(*app->mainWindowObject()->getPeer(), inWindow(*tiles[0], { 250, 75 }));
        if (!until([&] { return engine->settingsPageDevice.get() == uid; }, 5000))
            return testing::AssertionFailure() << "the settings page did not follow the tile's click";
        return testing::AssertionSuccess();
    }
};

TEST_F(UsbPagesProgram, ASable2PageDragsTheGainInWholeDecibelsAndItsPadReachesTheUnit)
{
    // The lambda in the SimulatedUnit hands out this same shared object, so what the program
    // writes to the plugged unit can be read back here through unit, as the pad's setting is at
    // the end.
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::sable2);
    const sim::SimulatedUnit sable { "sable-2", "Sable 2", sim::Attachment::hid,
                                     P::sable2, "S2-1",    [unit] { return unit; } };
    // The sound card's entry is found by vendor, product and serial, so these must match the
    // plugged unit. It is filled in before the plug, so the range and gain are there when the
    // program first looks.
    auto& card = desk.gains.addUnit({ makerUsbVendorId, P::sable2, sable.serial });
    card.ranges[0] = { -10.0f, 30.0f };
    // A fractional gain on purpose: 10.3 dB lies 20.3 of 40 dB up the range, about 50.75 %, and
    // the page is expected to hold level 50. If the page wrote its own rounded value back, the
    // card would see something other than 10.3 and the loop below would fail.
    card.gains[0] = 10.3f;
    desk.plug(sable);
    const UID uid(BaseSessionInfo::Sable2, HidDevices::MakeDeviceId(makerUsbVendorId, P::sable2, sable.serial));
    ASSERT_TRUE(openUnitPage(uid));
    auto* window = app->mainWindowObject();
    auto& peer = *window->getPeer();
    auto& page = main->rightPanel->getSettingsPage().getSable2Settings();
    ASSERT_TRUE(until([&] { return page.isShowing(); }, testing_support::boundedWaitMs(5000)));
    auto& level = *page.levelControl(0);
    ASSERT_TRUE(until([&] { return level.level.get() == 50; }, testing_support::boundedWaitMs(5000)))
        << "10.3 dB in -10..30";
    // The session may hand the card its own value back; the page writes no
    // rounded gain of its own.
    for (const auto& [element, db] : card.writes)
        EXPECT_FLOAT_EQ(db, 10.3f) << "opening the page wrote " << db << " dB to element " << element;

    // The five faces where the page put them, each in its frame.
    juce::Image shot;
    const auto firstFace = window->getLocalPoint(page.getRows()[0].control, juce::Point<int>(4, 50));
    // Showing does not mean painted, so the window is grabbed anew until the first row's face has
    // its colour. The grab that passed stays in shot and serves the checks of all rows below.
    ASSERT_TRUE(until(
        [&] {
            shot = grabMainWindow("usb-pages-sable2.png");
            return shot.isValid() && testing_support::near(shot.getPixelAt(firstFace.x, firstFace.y), 0xff444548, 3);
        },
        testing_support::boundedWaitMs(10000)))
        << "the page painted";
    // Two points per row: one inside the face, and one on its left edge at x = 0 where the frame's
    // lighter grey must show. Both allow a difference of 3 in the colour.
    for (const auto& row : page.getRows())
    {
        const auto at = window->getLocalPoint(row.control, juce::Point<int>(4, 50));
        EXPECT_TRUE(testing_support::near(shot.getPixelAt(at.x, at.y), 0xff444548, 3)) << at.toString();
        const auto edge = window->getLocalPoint(row.control, juce::Point<int>(0, 28));
        EXPECT_TRUE(testing_support::near(shot.getPixelAt(edge.x, edge.y), 0xff656565, 3)) << edge.toString();
    }

    // The call-out opened by a click; its slider dragged through its own peer.
    // Without a window manager the X server can leave the process unfocused
    // for a moment while the box's window maps, and JUCE then dismisses the
    // call-out: a drag so cut short is made again on a box opened again. The
    // box is looked up at each step, never kept across a dispatch.
    const auto before = backend.outputLog().size();
    // Both counts are taken once, before any attempt, so the writes of a drag that was cut short
    // are held to the same rules as those of the one that succeeds.
    const auto writesBefore = card.writes.size();
    auto& slider = level.callout.slider;
    // Sends one mouse event at the place of a slider value and reports false if the box or its
    // peer has gone, so that a dismissed call-out ends the attempt instead of being dereferenced.
    const auto sendToSlider = [&](double value, int modifiers) {
        auto* box = level.callout.findParentComponentOfClass<juce::CallOutBox>();
        if (box == nullptr || box->getPeer() == nullptr)
            return false;
        // A position left of the slider's start is clamped to 0, so the event still lands on the
        // slider.
        const int x = slider.getPositionOfValue(value) > 0 ? int(slider.getPositionOfValue(value)) : 0;
        const auto at = box->getLocalPoint(&slider, juce::Point<int>(x, slider.getHeight() / 2)).toFloat();
        testing_support::sendMouse(*box->getPeer(), at, modifiers);
        return true;
    };
    // One whole attempt: open the box if it is closed, wait for its peer, hover and press at 50,
    // then move through 52, 56 and so on to 80 and let go. Any step that finds the box gone
    // returns false, and the caller may start over.
    const auto dragFromFiftyToEighty = [&] {
        if (!level.isCalloutOpen())
            testing_support::clickThroughPeer(peer, inWindow(level, level.getLocalBounds().getCentre()));
        if (!until([&] { return level.isCalloutOpen() && level.callout.getPeer() != nullptr; }, 5000))
            return false;
        if (!sendToSlider(50.0, 0) || !sendToSlider(50.0, juce::ModifierKeys::leftButtonModifier))
            return false;
        for (double v = 52.0; v <= 80.0; v += 4.0)
        {
            if (!sendToSlider(v, juce::ModifierKeys::leftButtonModifier))
                return false;
            // The program's clock is manual, so time passes for it only here: eight moves of 25 ms
            // make 200 ms of drag. Pumping after each step lets the work that the step posted run
            // before the next move.
            fake->manualClock.advance(25);
            if (!testing_support::pumpPosted())
                return false;
        }
        // The release counts too: if the box vanished after the last move, this is false and the
        // attempt is made again.
        const bool released = sendToSlider(80.0, 0);
        fake->manualClock.advance(25);
        return released;
    };
    bool dragged = false;
    for (int attempt = 0; attempt < 3 && !dragged; ++attempt)
        dragged = dragFromFiftyToEighty();
    ASSERT_TRUE(dragged) << "the call-out stayed open through a drag";
    // Level 80 stands for -10 + 0.8 * 40 = 22 dB. The bound of 10.5 only proves that the gain has
    // left its starting 10.3; the first whole step up, 11 dB, already passes.
    ASSERT_TRUE(until([&] { return card.writes.size() > writesBefore && card.gains[0] > 10.5f; },
                      testing_support::boundedWaitMs(5000)));
    // The moves do not fall on whole decibels by themselves: level 52 is 10.8 dB and level 56 is
    // 12.4 dB. Writes equal to their own rounding therefore show that the drag was rounded on its
    // way to the card.
    for (auto i = writesBefore; i < card.writes.size(); ++i)
    {
        const auto [element, db] = card.writes[i];
        EXPECT_EQ(element, 0);
        EXPECT_EQ(db, std::round(db)) << "whole decibels only";
    }
    const auto log = backend.outputLog();
    // The gain belongs to the sound card, so the drag must not send the unit a report whose first
    // byte is 0 to 5. The message may index bytes[0], since the check can fail only on a report
    // that is not empty.
    for (auto i = before; i < log.size(); ++i)
        EXPECT_TRUE(log[i].bytes.empty() || log[i].bytes[0] > 5)
            << "no setting reached the unit: " << int(log[i].bytes[0]);
    // Closed before the pad is clicked, since a JUCE call-out that is still open can take a click
    // outside it as its dismissal.
    level.closeCallout();

    // The pad through the peer: the unit's setting 0, then the page shows it.
    auto& pad = *page.switchFor(UsbSettingsPage::Setting::pad);
    testing_support::clickThroughPeer(peer, inWindow(pad, pad.getLocalBounds().getCentre()));
    // The order follows the round trip: first the unit must hold the value, then the button must
    // read "On".
    EXPECT_TRUE(until([&] { return unit->setting(0) == 1; }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(until([&] { return pad.getButtonText() == "On"; }, testing_support::boundedWaitMs(5000)));
}

TEST_F(UsbPagesProgram, ALinnetsAudioSetupWritesTheCompressorAndGivesWayTo32Bit)
{
    // The unit is given its settings before it is plugged, so the program's first read finds them.
    // The wait on the record's compressor further down is what shows that this read has finished.
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::linnetFifthGen);
    unit->setSetting(13, 1);               // processing on
    unit->setZarnexParameter(0, 0, { 1 }); // the first chain's compressor enabled
    const sim::SimulatedUnit linnet { "linnet-5th-gen",  "Linnet 5th Gen", sim::Attachment::hid,
                                      P::linnetFifthGen, "L5-1",           [unit] { return unit; } };
    auto& card = desk.gains.addUnit({ makerUsbVendorId, P::linnetFifthGen, linnet.serial });
    card.ranges[0] = { 0.0f, 40.0f };
    card.gains[0] = 20.0f;
    desk.plug(linnet);
    const UID uid(BaseSessionInfo::LinnetFifthGen,
                  HidDevices::MakeDeviceId(makerUsbVendorId, P::linnetFifthGen, linnet.serial));
    ASSERT_TRUE(openUnitPage(uid));
    auto* window = app->mainWindowObject();
    auto& peer = *window->getPeer();
    auto& page = main->rightPanel->getSettingsPage().getLinnetSettings();
    ASSERT_TRUE(until([&] { return page.isShowing(); }, testing_support::boundedWaitMs(5000)));
    // The record is looked up once and kept as a plain pointer for the rest of the test, which is
    // possible because the unit stays plugged throughout.
    auto* record = FindDeviceRecord(*engine->session, uid);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(until([&] { return record->zarnexFx[0].compressor.get().enabled; })) << "the unit's chain read";

    // "Audio Setup" through the peer opens the overlay on this microphone.
    auto& button = page.audioSetupButton();
    testing_support::clickThroughPeer(peer, inWindow(button, button.getLocalBounds().getCentre()));
    auto& overlay = *main->audioSetupOverlay;
    ASSERT_TRUE(until([&] { return overlay.isShowing(); }, testing_support::boundedWaitMs(5000)));
    auto& setup = *overlay.content;
    EXPECT_EQ(setup.mainPage().deviceUID.get(), uid);
    EXPECT_EQ(setup.deviceName(), "Linnet 5th Gen");

    auto& advanced = setup.mainPage().advancedButton();
    testing_support::clickThroughPeer(peer, inWindow(advanced, advanced.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return unit->setting(11) == 1; })) << "advanced mode on the unit";
    auto& compressorToggle = setup.mainPage().processorToggle(0);
    // A click goes to a place in the window and not to a component, so the toggle must be showing
    // first; otherwise whatever lies at that point would get the click.
    ASSERT_TRUE(until([&] { return compressorToggle.isShowing(); }, testing_support::boundedWaitMs(5000)));
    testing_support::clickThroughPeer(peer, inWindow(compressorToggle, compressorToggle.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return setup.compressorPage().isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_FALSE(setup.closeButton().isVisible());

    // A threshold drag down from 0 dB: the unit hears compressor writes only, and none once
    // the knob rests.
    auto& knob = setup.compressorPage().rotary(0);
    ASSERT_TRUE(knob.isEnabled());
    const float before = record->zarnexFx[0].compressor.get().threshold;
    // Clears what opening the pages and switching to advanced mode may have written, so the loop
    // below judges the drag alone.
    unit->clearZarnexWrites();
    const auto at = inWindow(knob, { knob.getWidth() / 4, knob.getHeight() / 2 });
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    for (int dy = 5; dy <= 40; dy += 5)
    {
        testing_support::sendMouse(peer, at.translated(0, float(dy)), juce::ModifierKeys::leftButtonModifier);
        testing_support::pumpFlushing(backend, 2, 30);
    }
    testing_support::sendMouse(peer, at.translated(0, 40), 0);
    // The drag is followed in two stages: first the record's threshold must differ from its old
    // value, then the unit must have received a write. A failure thus tells which half of the path
    // stopped.
    ASSERT_TRUE(until([&] { return record->zarnexFx[0].compressor.get().threshold != before; },
                      testing_support::boundedWaitMs(5000)))
        << "knob " << knob.value.get() << " slider " << knob.getValue() << " was " << before << " at " << at.toString()
        << " showing " << knob.isShowing() << " commit " << setup.isCommitting();
    ASSERT_TRUE(until([&] { return !unit->zarnexWrites().empty(); }, testing_support::boundedWaitMs(5000)));
    // Gives commits still on their way time to land before they are counted. A late one would
    // otherwise look like a write from the resting knob in the comparison below.
    testing_support::pumpFlushing(backend, 10, 30);
    const auto settled = unit->zarnexWrites().size();
    for (const auto& [report, bytes] : unit->zarnexWrites())
    {
        EXPECT_EQ(report, 4);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], 0) << "only the first chain's compressor";
    }
    testing_support::pumpFlushing(backend, 10, 50);
    EXPECT_EQ(unit->zarnexWrites().size(), settled) << "a resting knob writes nothing";

    // The unit turns 32-bit on: back to the main page, covered by the notice.
    unit->setFloatMode(1);
    ASSERT_TRUE(until([&] { return setup.floatNotice().isShowing(); }));
    EXPECT_TRUE(setup.mainPage().isVisible());
    EXPECT_FALSE(setup.compressorPage().isVisible());
    juce::Image shot;
    const auto textRow = window->getLocalPoint(&setup.floatNotice(), juce::Point<int>(0, 155));
    int brightest = 0;
    ASSERT_TRUE(until(
        [&] {
            shot = grabMainWindow("usb-pages-linnet-32-bit.png");
            if (!shot.isValid())
                return false;
            // Reset for each grab, or a bright pixel from a frame taken before the notice was
            // painted would stay as the maximum and break the upper bound below.
            brightest = 0;
            for (int x = textRow.x + 15; x < textRow.x + 330; ++x)
                for (int y = textRow.y - 60; y < textRow.y + 60; ++y)
                    brightest = std::max(brightest, int(shot.getPixelAt(x, y).getRed()));
            // A black body shows that the cover is painted, and a pixel of at least 0x50 shows
            // that its text is too. Either alone could pass on a half-painted frame.
            const auto body = shot.getPixelAt(textRow.x + 5, textRow.y - 50);
            return body == juce::Colour(0xff000000) && brightest >= 0x50;
        },
        testing_support::boundedWaitMs(10000)))
        << "the notice painted";
    // 40 % of 255 is 102, or 0x66, so 0x68 leaves two steps for rounding. Text drawn at full white
    // would fail.
    EXPECT_LE(brightest, 0x68) << "white at 40 % over black";

    auto& close = setup.closeButton();
    testing_support::clickThroughPeer(peer, inWindow(close, close.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return !overlay.isVisible(); }, testing_support::boundedWaitMs(5000)));
    // Closing must also unbind the setup from the microphone, not merely hide the overlay.
    EXPECT_TRUE(setup.mainPage().deviceUID.get().isNone());
}

} // namespace usb_pages_program_test

namespace usb_pages_program_test {

namespace {

// The message thread's wake-ups and CPU per idle second, and the HID reports
// sent in one idle minute on the program's clock.
struct IdleFigures
{
    double wakeups = 0, cpuMsPerSecond = 0;
    std::size_t reportsPerMinute = 0;
    // Less the Linnet's own float-mode query (report 2, command 0x4E), which
    // its device object sends on a timer of its own whatever the pages do.
    std::size_t otherReportsPerMinute = 0;
};

// Counts the calling thread only, so it has to be called on the message thread to measure that
// thread. The value means something only as a difference between two calls.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

} // namespace

class UsbPagesIdle : public UsbPagesProgram
{
protected:
    // Works in two phases on two clocks. Reports are counted over a minute of the manual clock,
    // 600 steps of 100 ms; wake-ups and CPU are then taken over three real seconds in which the
    // manual clock stands still.
    IdleFigures measure(const char* key)
    {
        testing_support::pumpFlushing(backend, 4, 100);
        IdleFigures f;
        const auto reportsBefore = backend.outputLog().size();
        for (int step = 0; step < 600; ++step)
        {
            fake->manualClock.advance(100);
            EXPECT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
        }
        // Hands over reports still queued in the backend before the log is read, so that those of
        // the last steps are counted as well.
        backend.flush();
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the backend handed over";
        const auto log = backend.outputLog();
        f.reportsPerMinute = log.size() - reportsBefore;
        for (auto i = reportsBefore; i < log.size(); ++i)
            if (!(log[i].reportId == 2 && !log[i].bytes.empty() && log[i].bytes[0] == 0x4E))
                ++f.otherReportsPerMinute;
        constexpr int seconds = 3;
        const double cpuBefore = threadCpuMs();
        f.wakeups = testing_support::idleWakeups(seconds).messageThread;
        f.cpuMsPerSecond = (threadCpuMs() - cpuBefore) / seconds;
        // The key must differ between calls within one test, because GoogleTest keeps only the
        // last value recorded under a name.
        RecordProperty(std::string(key) + "_wakeups", std::to_string(f.wakeups));
        RecordProperty(std::string(key) + "_cpu_ms_per_s", std::to_string(f.cpuMsPerSecond));
        RecordProperty(std::string(key) + "_reports_per_minute", std::to_string(f.reportsPerMinute));
        std::cout << key << ": " << f.wakeups << " message-thread wake-ups/s, " << f.cpuMsPerSecond << " ms CPU/s, "
                  << f.reportsPerMinute << " HID reports per idle minute ("
                  << f.otherReportsPerMinute << " but the float-mode query)\n";
        return f;
    }

    std::shared_ptr<hidsim::UsbMicrophoneUnit> plugUnit(std::uint16_t product, const char* model, const char* name,
                                                        const char* serial, std::uint32_t kind, UID& uid)
    {
        auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(product);
        const sim::SimulatedUnit simulated { model, name, sim::Attachment::hid, product, serial, [unit] { return unit; } };
        auto& card = desk.gains.addUnit({ makerUsbVendorId, product, serial });
        card.ranges[0] = { 0.0f, 40.0f };
        card.gains[0] = 20.0f;
        // Handles are kept by serial for unplug, so a serial used twice would replace the earlier
        // handle. The tests give each plugged unit a new one.
        handles[serial] = desk.plug(simulated);
        uid = UID(kind, HidDevices::MakeDeviceId(makerUsbVendorId, product, serial));
        return unit;
    }
    // The serial must be one that plugUnit has stored: operator[] would otherwise insert an empty
    // handle and pass that on.
    void unplug(const std::string& serial) { backend.unplug(handles[serial]); }

    std::map<std::string, hidsim::UnitHandle> handles;
};

// Bound pages at rest send nothing and wake the message thread no more than
// with no page bound; the Karst Mini's pump runs only while a call-out is
// open. Figures printed and recorded, side by side in one run.
TEST_F(UsbPagesIdle, BoundPagesAtRestSendNoReportAndWakeNoMoreThanUnbound)
{
    UID karstUid;
    auto karst = plugUnit(P::karstMini, "karst-mini", "Karst Mini", "K-1", BaseSessionInfo::KarstMini, karstUid);
    ASSERT_TRUE(openUnitPage(karstUid));
    auto& page = main->rightPanel->getSettingsPage().getKarstMiniSettings();
    ASSERT_TRUE(until([&] { return page.isShowing(); }, testing_support::boundedWaitMs(5000)));
    const auto bound = measure("karst_mini_bound");
    EXPECT_EQ(bound.reportsPerMinute, 0u);
    EXPECT_FALSE(page.isPumpRunning());

    auto& level = *page.levelControl(0);
    testing_support::clickThroughPeer(*app->mainWindowObject()->getPeer(),
                                      inWindow(level, level.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return level.isCalloutOpen(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(page.isPumpRunning());
    const auto open = measure("karst_mini_callout_open");
    level.closeCallout();
    ASSERT_TRUE(until([&] { return !page.isPumpRunning(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(open.reportsPerMinute, 0u) << "the pump copies the slider: equal values write nothing";

    engine->currentDevice.set(BaseSessionInfo::UID());
    engine->settingsPageDevice.set(BaseSessionInfo::UID());
    ASSERT_TRUE(until([&] { return !page.isShowing(); }, testing_support::boundedWaitMs(5000)));
    const auto unbound = measure("no_page_bound");
    EXPECT_LE(bound.wakeups, unbound.wakeups + testing_support::idleWakeupNoise);
    EXPECT_EQ(unbound.reportsPerMinute, 0u);
}

TEST_F(UsbPagesIdle, TheLinnetsPageAndAudioSetupAtRestAddNoReportAndOnlyTheCommitsWakeUps)
{
    UID uid;
    auto unit = plugUnit(P::linnetFifthGen, "linnet-5th-gen", "Linnet 5th Gen", "L5-2", BaseSessionInfo::LinnetFifthGen,
                         uid);
    unit->setSetting(13, 1);
    ASSERT_TRUE(openUnitPage(uid));
    auto& page = main->rightPanel->getSettingsPage().getLinnetSettings();
    ASSERT_TRUE(until([&] { return page.isShowing(); }, testing_support::boundedWaitMs(5000)));
    const auto pageOnly = measure("linnet_page");
    auto& button = page.audioSetupButton();
    testing_support::clickThroughPeer(*app->mainWindowObject()->getPeer(),
                                      inWindow(button, button.getLocalBounds().getCentre()));
    auto& overlay = *main->audioSetupOverlay;
    ASSERT_TRUE(until([&] { return overlay.isShowing(); }, testing_support::boundedWaitMs(5000)));
    const auto shown = measure("linnet_audio_setup_shown");
    // The overlay is hidden and both device targets are cleared, so the last measurement runs with
    // neither page nor overlay and can serve as the baseline.
    main->audioSetupOverlay->shown.set(false);
    engine->currentDevice.set(BaseSessionInfo::UID());
    engine->settingsPageDevice.set(BaseSessionInfo::UID());
    ASSERT_TRUE(until([&] { return !page.isShowing() && !overlay.isVisible(); }, testing_support::boundedWaitMs(5000)));
    const auto unbound = measure("linnet_no_page_bound");
    // The unit's own float-mode query goes on with or without a page (on
    // its own timer, so its count follows the run's speed); the pages add
    // no report of their own.
    for (const auto* f : { &pageOnly, &shown, &unbound })
        EXPECT_EQ(f->otherReportsPerMinute, 0u);
    // Also guards the zero checks above: the log does carry traffic during the idle minute, so a
    // count of no other reports is not just an empty log.
    EXPECT_GT(unbound.reportsPerMinute, 0u) << "the query goes on without a page";
    // The overlay's 50 ms commit while shown: some 20 a second, no more.
    EXPECT_LE(shown.wakeups, pageOnly.wakeups + 20.0 + testing_support::idleWakeupNoise);
    EXPECT_LE(pageOnly.wakeups, unbound.wakeups + testing_support::idleWakeupNoise);
}

// Each unit unplugged with its page, a call-out or the audio setup open,
// then many target switches between two units: under the address
// sanitizer, nothing outlives what it points at.
TEST_F(UsbPagesIdle, UnplugsWithCallOutsAndTheOverlayOpenThenTwoHundredTargetSwitches)
{
    UID karstUid, linnetUid;
    auto karst = plugUnit(P::karstMini, "karst-mini", "Karst Mini", "K-2", BaseSessionInfo::KarstMini, karstUid);
    ASSERT_TRUE(openUnitPage(karstUid));
    auto& karstPage = main->rightPanel->getSettingsPage().getKarstMiniSettings();
    ASSERT_TRUE(until([&] { return karstPage.isShowing(); }, testing_support::boundedWaitMs(5000)));
    auto& level = *karstPage.levelControl(0);
    testing_support::clickThroughPeer(*app->mainWindowObject()->getPeer(),
                                      inWindow(level, level.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return level.isCalloutOpen(); }, testing_support::boundedWaitMs(5000)));
    unplug("K-2");
    // Nothing here closes the call-out or changes the target; the unplug alone must bring about
    // both.
    ASSERT_TRUE(until([&] { return !level.isCalloutOpen() && engine->settingsPageDevice.get() != karstUid; }));

    auto linnet = plugUnit(P::linnetFifthGen, "linnet-5th-gen", "Linnet 5th Gen", "L5-3",
                           BaseSessionInfo::LinnetFifthGen, linnetUid);
    ASSERT_TRUE(openUnitPage(linnetUid));
    auto& linnetPage = main->rightPanel->getSettingsPage().getLinnetSettings();
    ASSERT_TRUE(until([&] { return linnetPage.isShowing(); }, testing_support::boundedWaitMs(5000)));
    auto& button = linnetPage.audioSetupButton();
    testing_support::clickThroughPeer(*app->mainWindowObject()->getPeer(),
                                      inWindow(button, button.getLocalBounds().getCentre()));
    auto& overlay = *main->audioSetupOverlay;
    ASSERT_TRUE(until([&] { return overlay.isShowing(); }, testing_support::boundedWaitMs(5000)));
    unplug("L5-3");
    ASSERT_TRUE(until([&] { return !overlay.isVisible(); }));

    // Two units by turns, 200 times.
    karst = plugUnit(P::karstMini, "karst-mini", "Karst Mini", "K-3", BaseSessionInfo::KarstMini, karstUid);
    linnet = plugUnit(P::linnetFifthGen, "linnet-5th-gen", "Linnet 5th Gen", "L5-4", BaseSessionInfo::LinnetFifthGen,
                      linnetUid);
    ASSERT_TRUE(until([&] { return main->sidebar->getDeviceList().getTiles().size() == 2; }));
    // Even rounds choose the Karst Mini and odd ones the Linnet, so the last round, 199, leaves
    // the Linnet as the target, as checked after the loop.
    for (int i = 0; i < 200; ++i)
    {
        const auto uid = i % 2 == 0 ? karstUid : linnetUid;
        engine->settingsPageDevice.set(uid);
        engine->currentDevice.set(uid);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    }
    EXPECT_EQ(engine->settingsPageDevice.get(), linnetUid);
    // The window is closed while a page is still bound, so the close path also runs with live
    // units, and the pumping lets what it posted be carried out.
    app->mainWindowObject()->closeButtonPressed();
    testing_support::pumpFlushing(backend, 3, 20);
}

} // namespace usb_pages_program_test
