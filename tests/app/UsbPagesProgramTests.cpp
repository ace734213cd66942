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
#include <memory>
#include <string>

namespace usb_pages_program_test {

using UID = BaseSessionInfo::UID;
namespace P = ProductIds;

class UsbPagesProgram : public app_test::ProgramOnDesk
{
protected:
    UsbPagesProgram() : ProgramOnDesk(false) {}

    void configure(FakeShellPlatform& platform) override
    {
        platform.onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };
    }

    bool until(const std::function<bool()>& c, int ms = 20000)
    {
        return testing_support::pumpFlushingUntil(backend, c, ms);
    }

    juce::Point<float> inWindow(juce::Component& c, juce::Point<int> at)
    {
        return app->mainWindowObject()->getLocalPoint(&c, at).toFloat();
    }

    // The unit's tile, once its comms answered, clicked through the window's
    // peer; passes once the settings page follows that unit.
    testing::AssertionResult openUnitPage(const UID& uid)
    {
        auto& tiles = main->sidebar->getDeviceList().getTiles();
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
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::sable2);
    const sim::SimulatedUnit sable { "sable-2", "Sable 2", sim::Attachment::hid,
                                     P::sable2, "S2-1",    [unit] { return unit; } };
    auto& card = desk.gains.addUnit({ makerUsbVendorId, P::sable2, sable.serial });
    card.ranges[0] = { -10.0f, 30.0f };
    card.gains[0] = 10.3f;
    desk.plug(sable);
    const UID uid(BaseSessionInfo::Sable2, HidDevices::MakeDeviceId(makerUsbVendorId, P::sable2, sable.serial));
    ASSERT_TRUE(openUnitPage(uid));
    auto* window = app->mainWindowObject();
    auto& peer = *window->getPeer();
    auto& page = main->rightPanel->getSettingsPage().getSable2Settings();
    ASSERT_TRUE(until([&] { return page.isShowing(); }, 5000));
    auto& level = *page.levelControl(0);
    ASSERT_TRUE(until([&] { return level.level.get() == 50; }, 5000)) << "10.3 dB in -10..30";
    // The session may hand the card its own value back; the page writes no
    // rounded gain of its own.
    for (const auto& [element, db] : card.writes)
        EXPECT_FLOAT_EQ(db, 10.3f) << "opening the page wrote " << db << " dB to element " << element;

    // The five faces where the page put them, each in its frame.
    juce::Image shot;
    const auto firstFace = window->getLocalPoint(page.getRows()[0].control, juce::Point<int>(4, 50));
    ASSERT_TRUE(until(
        [&] {
            shot = grabMainWindow("usb-pages-sable2.png");
            return shot.isValid() && testing_support::near(shot.getPixelAt(firstFace.x, firstFace.y), 0xff444548, 3);
        },
        10000))
        << "the page painted";
    for (const auto& row : page.getRows())
    {
        const auto at = window->getLocalPoint(row.control, juce::Point<int>(4, 50));
        EXPECT_TRUE(testing_support::near(shot.getPixelAt(at.x, at.y), 0xff444548, 3)) << at.toString();
        const auto edge = window->getLocalPoint(row.control, juce::Point<int>(0, 28));
        EXPECT_TRUE(testing_support::near(shot.getPixelAt(edge.x, edge.y), 0xff656565, 3)) << edge.toString();
    }

    // The call-out opened by a click; its slider dragged through its own peer.
    testing_support::clickThroughPeer(peer, inWindow(level, level.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return level.isCalloutOpen(); }, 5000));
    auto* box = level.callout.findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(until([&] { return box->getPeer() != nullptr; }, 5000));
    auto& boxPeer = *box->getPeer();
    auto& slider = level.callout.slider;
    const auto sliderAt = [&](double value) {
        const int x = slider.getPositionOfValue(value) > 0 ? int(slider.getPositionOfValue(value)) : 0;
        return box->getLocalPoint(&slider, juce::Point<int>(x, slider.getHeight() / 2)).toFloat();
    };
    const auto before = backend.outputLog().size();
    const auto writesBefore = card.writes.size();
    testing_support::sendMouse(boxPeer, sliderAt(50.0), 0);
    testing_support::sendMouse(boxPeer, sliderAt(50.0), juce::ModifierKeys::leftButtonModifier);
    for (double v = 52.0; v <= 80.0; v += 4.0)
    {
        testing_support::sendMouse(boxPeer, sliderAt(v), juce::ModifierKeys::leftButtonModifier);
        fake->manualClock.advance(25);
        testing_support::pumpPosted();
    }
    testing_support::sendMouse(boxPeer, sliderAt(80.0), 0);
    fake->manualClock.advance(25);
    ASSERT_TRUE(until([&] { return card.writes.size() > writesBefore && card.gains[0] > 10.5f; }, 5000));
    for (auto i = writesBefore; i < card.writes.size(); ++i)
    {
        const auto [element, db] = card.writes[i];
        EXPECT_EQ(element, 0);
        EXPECT_EQ(db, std::round(db)) << "whole decibels only";
    }
    const auto log = backend.outputLog();
    for (auto i = before; i < log.size(); ++i)
        EXPECT_TRUE(log[i].bytes.empty() || log[i].bytes[0] > 5)
            << "no setting reached the unit: " << int(log[i].bytes[0]);
    level.closeCallout();

    // The pad through the peer: the unit's setting 0, then the page shows it.
    auto& pad = *page.switchFor(UsbSettingsPage::Setting::pad);
    testing_support::clickThroughPeer(peer, inWindow(pad, pad.getLocalBounds().getCentre()));
    EXPECT_TRUE(until([&] { return unit->setting(0) == 1; }, 5000));
    EXPECT_TRUE(until([&] { return pad.getButtonText() == "On"; }, 5000));
}

TEST_F(UsbPagesProgram, ALinnetsAudioSetupWritesTheCompressorAndGivesWayTo32Bit)
{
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
    ASSERT_TRUE(until([&] { return page.isShowing(); }, 5000));
    auto* record = FindDeviceRecord(*engine->session, uid);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(until([&] { return record->zarnexFx[0].compressor.get().enabled; })) << "the unit's chain read";

    // "Audio Setup" through the peer opens the overlay on this microphone.
    auto& button = page.audioSetupButton();
    testing_support::clickThroughPeer(peer, inWindow(button, button.getLocalBounds().getCentre()));
    auto& overlay = *main->audioSetupOverlay;
    ASSERT_TRUE(until([&] { return overlay.isShowing(); }, 5000));
    auto& setup = *overlay.content;
    EXPECT_EQ(setup.mainPage().deviceUID.get(), uid);
    EXPECT_EQ(setup.deviceName(), "Linnet 5th Gen");

    auto& advanced = setup.mainPage().advancedButton();
    testing_support::clickThroughPeer(peer, inWindow(advanced, advanced.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return unit->setting(11) == 1; })) << "advanced mode on the unit";
    auto& compressorToggle = setup.mainPage().processorToggle(0);
    ASSERT_TRUE(until([&] { return compressorToggle.isShowing(); }, 5000));
    testing_support::clickThroughPeer(peer, inWindow(compressorToggle, compressorToggle.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return setup.compressorPage().isShowing(); }, 5000));
    EXPECT_FALSE(setup.closeButton().isVisible());

    // A threshold drag down from 0 dB: the unit hears compressor writes only, and none once
    // the knob rests.
    auto& knob = setup.compressorPage().rotary(0);
    ASSERT_TRUE(knob.isEnabled());
    const float before = record->zarnexFx[0].compressor.get().threshold;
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
    ASSERT_TRUE(until([&] { return record->zarnexFx[0].compressor.get().threshold != before; }, 5000))
        << "knob " << knob.value.get() << " slider " << knob.getValue() << " was " << before << " at " << at.toString()
        << " showing " << knob.isShowing() << " commit " << setup.isCommitting();
    ASSERT_TRUE(until([&] { return !unit->zarnexWrites().empty(); }, 5000));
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
            brightest = 0;
            for (int x = textRow.x + 15; x < textRow.x + 330; ++x)
                for (int y = textRow.y - 60; y < textRow.y + 60; ++y)
                    brightest = std::max(brightest, int(shot.getPixelAt(x, y).getRed()));
            const auto body = shot.getPixelAt(textRow.x + 5, textRow.y - 50);
            return body == juce::Colour(0xff000000) && brightest >= 0x50;
        },
        10000))
        << "the notice painted";
    EXPECT_LE(brightest, 0x68) << "white at 40 % over black";

    auto& close = setup.closeButton();
    testing_support::clickThroughPeer(peer, inWindow(close, close.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return !overlay.isVisible(); }, 5000));
    EXPECT_TRUE(setup.mainPage().deviceUID.get().isNone());
}

} // namespace usb_pages_program_test
