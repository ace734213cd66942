// The USB microphones' Depth, Sparkle and Punch panel in the running program:
// every product taken on, a Bramble USB plugged on the virtual HID backend,
// the panel in a window of its own on the program's session, used through
// its peer with its 50 ms commits on a manual clock. A knob dragged reaches
// the unit as its macro bytes; the macro worker's processor write shows as
// a lit toggle once Advanced is on. Then the worker storing while the panel
// is bound and unbound a thousand times (a case for the thread sanitizer).
#include "tests/app/ProgramOnDesk.h"

#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "session/OrvaneSession.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/SimulatedDesk.h"
#include "tools/UsbMicrophoneUnit.h"
#include "ui/common/OrvaneLookAndFeel.h"
#include "ui/mics/usb/DepthSparklePunchPanel.h"
#include "ui/mics/usb/FindDeviceRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace usb_processing_program_test {

using UID = BaseSessionInfo::UID;
namespace P = ProductIds;

// The unit's Zarnex command of the first chain's Deepwell, and its enable.
constexpr std::uint8_t deepwellCommand = 3;
constexpr std::uint8_t enableParameter = 0;

class UsbProcessingProgram : public app_test::ProgramOnDesk
{
protected:
    UsbProcessingProgram() : ProgramOnDesk(false) {}

    void configure(FakeShellPlatform& platform) override
    {
        // After start-up narrows the products, before the engine reads them.
        platform.onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };
    }

    void SetUp() override
    {
        ProgramOnDesk::SetUp();
        if (HasFatalFailure())
            return;
        const auto* bramble = sim::findSimulatedUnit("bramble-usb");
        ASSERT_NE(bramble, nullptr);
        unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb);
        unit->setSetting(13, 1); // processing on
        handle = backend.plug({ sim::SimulatedDesk::descriptionOf(*bramble), unit });
        uid = UID(BaseSessionInfo::BrambleUsb,
                  HidDevices::MakeDeviceId(makerUsbVendorId, P::brambleUsb, bramble->serial));
        ASSERT_TRUE(until([&] {
            auto* r = FindDeviceRecord(*engine->session, uid);
            return r != nullptr && r->depthSparklePunch.processing.get();
        })) << "the unit's record with its processing read";
        record = FindDeviceRecord(*engine->session, uid);

        panel = std::make_unique<DepthSparklePunchPanel>(*engine->session, clock);
        panel->setBounds(20, 20, 345, 316);
        window.setLookAndFeel(&look);
        window.addAndMakeVisible(*panel);
        ASSERT_TRUE(window.showOnDisplay());
        commits.start(50);
    }

    void TearDown() override
    {
        commits.stop();
        window.removeAllChildren();
        panel.reset();
        window.setLookAndFeel(nullptr);
        ProgramOnDesk::TearDown();
    }

    [[nodiscard]] bool until(const std::function<bool()>& c, int ms = testing_support::boundedWaitMs())
    {
        return testing_support::pumpFlushingUntil(backend, c, ms);
    }

    void show()
    {
        panel->deviceUID.set(uid);
        panel->shown.set(true);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    }

    // The unit's writes of report 8 since the last call, as "[b0,b1,...]"
    // without their trailing zeros.
    std::vector<std::string> settingWrites()
    {
        std::vector<std::string> out;
        const auto log = backend.outputLog();
        for (std::size_t i = seen; i < log.size(); ++i)
        {
            if (log[i].reportId != 8)
                continue;
            auto bytes = log[i].bytes;
            while (bytes.size() > 1 && bytes.back() == 0)
                bytes.pop_back();
            std::string s = "[";
            for (std::size_t k = 0; k < bytes.size(); ++k)
                s += (k != 0 ? "," : "") + std::to_string(bytes[k]);
            out.push_back(s + "]");
        }
        seen = log.size();
        return out;
    }

    juce::Point<float> inPeer(juce::Component& c) const
    {
        return window.grabPoint(c, c.getLocalBounds().getCentre()).toFloat();
    }

    ManualClock clock;
    ClockTimer commits { clock, [this] { panel->CommitRotaries(); } };
    OrvaneLookAndFeel look;
    window_testing::HostWindow window { 0xff2b2b2b, 400, 360 };
    std::unique_ptr<DepthSparklePunchPanel> panel;
    std::shared_ptr<hidsim::UsbMicrophoneUnit> unit;
    hidsim::UnitHandle handle {};
    UID uid;
    SessionInfo* record = nullptr;
    std::size_t seen = 0;
};

TEST_F(UsbProcessingProgram, DepthReachesTheUnitAndAdvancedShowsTheWorkersDeepwellLit)
{
    show();
    ASSERT_FALSE(record->depthSparklePunch.advanced.get());
    ASSERT_TRUE(panel->depthRotary().isVisible());
    ASSERT_TRUE(panel->depthRotary().isEnabled());
    ASSERT_EQ(unit->macro(0), 0);
    ASSERT_EQ(unit->zarnexParameter(deepwellCommand, enableParameter)[0], 0) << "Deepwell off before";
    settingWrites();

    // Depth dragged up through the peer in steps, all within one period;
    // the unit hears only of the last value, at the next tick.
    auto& peer = *window.getPeer();
    auto& depth = panel->depthRotary();
    std::vector<int> passed;
    depth.onValueChange = [&] { passed.push_back(static_cast<int>(depth.getValue())); };
    const auto knob = inPeer(depth);
    testing_support::sendMouse(peer, knob, 0);
    testing_support::sendMouse(peer, knob, juce::ModifierKeys::leftButtonModifier);
    for (int dy = 4; dy <= 16; dy += 4)
        testing_support::sendMouse(peer, knob.translated(0, float(-dy)), juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(peer, knob.translated(0, -16), 0);
    depth.onValueChange = nullptr;
    const int dragged = static_cast<int>(depth.getValue());
    ASSERT_GT(dragged, 0) << "the drag moved the knob";
    EXPECT_GE(passed.size(), 2u) << "the knob passed several values";
    testing_support::pumpFlushing(backend, 3, 20);
    EXPECT_EQ(record->depthSparklePunch.depth.get(), 0) << "nothing before the tick";
    EXPECT_EQ(unit->macro(0), 0);

    clock.advance(50);
    ASSERT_TRUE(until([&] { return unit->macro(0) == dragged; })) << "the unit holds " << int(unit->macro(0));
    EXPECT_EQ(record->depthSparklePunch.depth.get(), dragged);
    int macroWrites = 0;
    for (const auto& w : settingWrites())
        if (w.rfind("[12,0,", 0) == 0)
        {
            ++macroWrites;
            EXPECT_EQ(w, "[12,0,0," + std::to_string(dragged) + "]");
        }
    EXPECT_EQ(macroWrites, 1);

    // In simple mode the macro worker turns Depth into Deepwell on the unit.
    ASSERT_TRUE(until([&] {
        return unit->zarnexParameter(deepwellCommand, enableParameter)[0] == 1
               && record->zarnexFx[0].deepwell.get().enabled;
    })) << "the worker's Deepwell write";

    // Advanced through the bar: the unit's flag, and Deepwell's ring lit.
    testing_support::clickThroughPeer(peer, inPeer(panel->advancedButton()));
    ASSERT_TRUE(until([&] { return unit->setting(11) == 1; })) << "advanced mode on the unit";
    EXPECT_TRUE(record->depthSparklePunch.advanced.get());
    auto& deepwell = panel->processorToggle(4);
    ASSERT_TRUE(until([&] { return deepwell.isVisible() && deepwell.getToggleState(); }));
    juce::Image shot;
    const auto ring = window.grabPoint(deepwell, { 1, 30 });
    ASSERT_TRUE(until([&] {
        shot = window.grab();
        return shot.isValid() && shot.getPixelAt(ring.x, ring.y) == juce::Colour(0xFF24FF00);
    })) << (shot.isValid() ? shot.getPixelAt(ring.x, ring.y).toDisplayString(true) : juce::String("no grab"));
    window.save(shot, "program-usb-processing-advanced.png");
    const auto lamp = window.grabPoint(*panel, { 307, 263 + 28 });
    EXPECT_EQ(shot.getPixelAt(lamp.x, lamp.y), juce::Colour(0xFF24FF00)) << "the Advanced lamp";
    EXPECT_FALSE(panel->depthRotary().isVisible());
}

// The macro worker posts its stores while the panel is bound and unbound
// over and over; once it is quiet, the panel bound again shows what the
// record holds, also what changed while it was unbound.
TEST_F(UsbProcessingProgram, TheWorkerStoresWhileThePanelIsBoundAndUnboundAThousandTimes)
{
    auto& macros = record->depthSparklePunch;
    for (int round = 0; round < 1000; ++round)
    {
        panel->deviceUID.set(uid);
        panel->shown.set(true);
        const auto v = static_cast<unsigned char>(round % 101);
        switch (round % 3)
        {
            case 0: macros.depth.set(v); break;
            case 1: macros.sparkle.set(v); break;
            default: macros.punch.set(v); break;
        }
        backend.flush();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        panel->shown.set(round % 2 == 0);
        if (round % 5 == 0)
            panel->deviceUID.set(UID());
        backend.flush();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }

    // Quiet: the worker's last stores are in and the unit holds the macros.
    ASSERT_TRUE(until([&] {
        return unit->macro(0) == macros.depth.get() && unit->macro(1) == macros.sparkle.get()
               && unit->macro(2) == macros.punch.get();
    }));
    testing_support::pumpFlushing(backend, 10, 20);

    // Changed while unbound: Depth through the worker, the compressor by hand.
    panel->shown.set(false);
    macros.depth.set(77);
    auto compressor = record->zarnexFx[0].compressor.get();
    compressor.enabled = false;
    record->zarnexFx[0].compressor.set(compressor);
    ASSERT_TRUE(until([&] { return unit->macro(0) == 77; }));
    testing_support::pumpFlushing(backend, 10, 20);
    ASSERT_FALSE(record->zarnexFx[0].compressor.get().enabled) << "the worker left the compressor alone";

    show();
    testing_support::pumpFlushing(backend, 3, 20);
    EXPECT_EQ(static_cast<int>(panel->depthRotary().getValue()), 77);
    EXPECT_EQ(static_cast<int>(panel->sparkleRotary().getValue()), macros.sparkle.get());
    EXPECT_EQ(static_cast<int>(panel->punchRotary().getValue()), macros.punch.get());
    const auto& fx = record->zarnexFx[0];
    const bool enabled[] = { fx.compressor.get().enabled, fx.noiseGate.get().enabled, false, fx.airglow.get().enabled,
                             fx.deepwell.get().enabled };
    for (int i : { 0, 1, 3, 4 })
        EXPECT_EQ(panel->processorToggle(i).getToggleState(), enabled[i]) << "toggle " << i;
    EXPECT_TRUE(fx.deepwell.get().enabled && fx.airglow.get().enabled) << "the worker mapped Depth and Sparkle";
    EXPECT_FALSE(panel->processorToggle(0).getToggleState()) << "the compressor as switched off while unbound";
}

} // namespace usb_processing_program_test
