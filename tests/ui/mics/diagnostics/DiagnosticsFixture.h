// The diagnostics wizard on a real session and the real self-check job over
// the virtual HID backend. The job's thread is not started: the tests run
// its slices, the stepping clock advanced by what each answers, so every run
// is deterministic. The test plays the window: it sets the shown flag and
// the session's hold as the main component would.
#pragma once

#include "devices/wireless/Airlet2Checker.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "tests/session/IsolatedSessionEnvironment.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessUnit.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace diagnostics_test {

namespace P = ProductIds;
using Mode = WirelessDiagnosticsComponent::ModeType;
using Info = WirelessDiagnosticsComponent::Info;
using State = Airlet2Checker::State;
using Bytes = std::vector<std::uint8_t>;

class IdleUpdater : public FirmwareUpdater
{
public:
    using FirmwareUpdater::FirmwareUpdater;
    void FlashTarget() override {}
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override {}
};

class DiagnosticsFixture : public ::testing::Test
{
protected:
    DiagnosticsFixture()
    {
        table = std::make_unique<HidDevices>(backend, clock, firmwareTables.recognisedProducts);
        firmwareData = std::make_unique<FirmwareDataOTA>(false, manifest, manifest, manifest);
        updater = std::make_unique<IdleUpdater>(*firmwareData);
        session = std::make_unique<Session>(*table, *updater, firmwareTables, sleepFlag,
                                            session_test::isolatedSessionEnvironment(gains, &clock));
        Airlet2Checker::Options options;
        options.randomRadioId = [] { return 0x0A0B0C0Du; };
        options.findVolume = [](const std::string&) { return std::string(); };
        checker = std::make_unique<Airlet2Checker>(*table, jobThread, options);
        endingsLink = checker->finished.connect([this](State s) { endings.push_back(s); });
        wizard = std::make_unique<WirelessDiagnosticsComponent>(*table, *session, *checker, firmwareUpdateRequested,
                                                                shown.changed);
        exitLink = wizard->exitRequested.connect([this] { ++exits; });
    }

    ~DiagnosticsFixture() override
    {
        wizard.reset();
        checker.reset();
        session.reset();
        updater.reset();
        table.reset();
    }

    // As the window opens and closes it, with the session's hold.
    void open()
    {
        session->suspended.set(true);
        shown.set(true);
    }
    void close()
    {
        shown.set(false);
        session->suspended.set(false);
    }

    static std::string serialOf(std::uint16_t productId, int n = 1)
    {
        return "WD-" + std::to_string(productId) + "-" + std::to_string(n);
    }
    static int idOf(std::uint16_t productId, int n = 1)
    {
        return HidDevices::MakeDeviceId(makerUsbVendorId, productId, serialOf(productId, n));
    }

    // A healthy unit: no update flag, no transfer running, a valid battery
    // profile and radio id; version 1.2.3. The table announces it.
    std::shared_ptr<hidsim::WirelessUnit> healthyModel()
    {
        auto unit = std::make_shared<hidsim::WirelessUnit>();
        unit->setUpdateReply('8', Bytes { 1 });
        unit->setUpdateReply('6', Bytes { 0 });
        unit->setUpdateReply('w', Bytes { 0 });
        unit->setUpdateReply('v', Bytes {});
        unit->setRadioId(0x12345678);
        return unit;
    }
    hidsim::UnitHandle plug(std::uint16_t productId, int n = 1, std::shared_ptr<hidsim::WirelessUnit> model = nullptr,
                            std::uint16_t release = 0x0123)
    {
        testing_support::HidUnitShape shape;
        shape.releaseNumber = release;
        if (!model)
            model = healthyModel();
        models[idOf(productId, n)] = model;
        auto unit = backend.plug({ testing_support::unitDesc(productId, serialOf(productId, n), shape), model });
        tick();
        return unit;
    }
    void unplug(hidsim::UnitHandle unit)
    {
        backend.unplug(unit);
        tick();
    }

    // One HID refresh (250 ms) and whatever was posted meanwhile.
    void tick()
    {
        clock.advance(250);
        backend.flush();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the backend handed over";
    }

    // One slice of the checker as its thread would run it.
    int slice()
    {
        const int ms = checker->useTimeSlice();
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
        clock.advance(ms);
        return ms;
    }
    // Slices until the checker has ended once more; the state it ended in.
    std::optional<State> runToEnd(int maxSlices = 400)
    {
        const auto before = endings.size();
        for (int i = 0; i < maxSlices && endings.size() == before; ++i)
            slice();
        if (endings.size() == before)
            return std::nullopt;
        return endings.back();
    }

    // A press and release of the button on the state byte's bit, as the
    // unit's button bridge reports them.
    void press(hidsim::UnitHandle unit, int bit)
    {
        ASSERT_TRUE(backend.inject(unit, 9, Bytes { 28, 'A', 0 }));
        ASSERT_TRUE(backend.inject(unit, 9, Bytes { 28, 'A', std::uint8_t(1u << bit) }));
        backend.flush();
    }

    Mode mode() const { return wizard->mode.get(); }

    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    usbaudio::FakeInputGainBackend gains;
    FirmwareTables firmwareTables;
    juce::String manifest;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<IdleUpdater> updater;
    juce::TimeSliceThread jobThread { "diagnostics jobs" };
    Property_Base<bool> sleepFlag { false };
    std::unique_ptr<HidDevices> table;
    std::unique_ptr<Session> session;
    std::unique_ptr<Airlet2Checker> checker;
    std::vector<State> endings;
    sigslot::scoped_connection endingsLink;
    std::map<int, std::shared_ptr<hidsim::WirelessUnit>> models;

    sigslot::signal<> firmwareUpdateRequested;
    Property_Base<bool> shown { false };
    std::unique_ptr<WirelessDiagnosticsComponent> wizard;
    int exits = 0;
    sigslot::scoped_connection exitLink;
};

} // namespace diagnostics_test
