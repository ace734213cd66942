// The factory-reset wizard on a real session over the virtual HID backend,
// with the real wireless resetter (its job thread never started: the test
// runs its slices) and an updater that only records what it was asked, so
// the test raises the updater's signals itself.
#pragma once

#include "devices/wireless/Airlet2FactoryResetter.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "tests/session/IsolatedSessionEnvironment.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tools/SteppingClock.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/reset/FactoryResetWindow.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace factory_reset_test {

namespace P = ProductIds;
using UID = BaseSessionInfo::UID;
using Step = FactoryResetComponent::State;

class RecordingUpdater : public FirmwareUpdater
{
public:
    using FirmwareUpdater::FirmwareUpdater;
    void FlashTarget() override { ++flashCalls; }
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override { ++retryCalls; }
    int flashCalls = 0;
    int retryCalls = 0;
};

class FactoryResetFixture : public ::testing::Test
{
protected:
    FactoryResetFixture()
    {
        table = std::make_unique<HidDevices>(backend, clock, firmwareTables.recognisedProducts);
        firmwareData = std::make_unique<FirmwareDataOTA>(false, devicesManifest, flagshipManifest, compactManifest);
        updater = std::make_unique<RecordingUpdater>(*firmwareData);
        resetter = std::make_unique<Airlet2FactoryResetter>(*table, jobThread);
        const auto env = session_test::isolatedSessionEnvironment(gains, &clock);
        session = std::make_unique<Session>(*table, *updater, firmwareTables, sleepFlag, env);
    }

    ~FactoryResetFixture() override
    {
        wizard.reset();
        window.reset();
        session.reset();
        resetter.reset();
        updater.reset();
        table.reset();
    }

    // The wizard alone; the test plays the owner.
    FactoryResetComponent& makeWizard()
    {
        wizard = std::make_unique<FactoryResetComponent>(*table, *resetter, *updater, *session, busy, clock);
        return *wizard;
    }

    // The owner's opening: the step from the count, always notified, and
    // the session's hold while the wizard is shown.
    void open(FactoryResetComponent& w)
    {
        w.state.setAlways(w.CountDevices() == 0 ? Step::ConnectDevice : Step::UnplugAll);
        session->suspended.set(true);
    }

    static std::string serialOf(std::uint16_t productId) { return "FR-" + std::to_string(productId); }
    static int idOf(std::uint16_t productId)
    {
        return HidDevices::MakeDeviceId(makerUsbVendorId, productId, serialOf(productId));
    }

    // Plugs a unit (a USB microphone model for the microphones) and lets the
    // table announce it.
    hidsim::UnitHandle plug(std::uint16_t productId, std::shared_ptr<hidsim::UnitModel> model = nullptr)
    {
        auto unit = backend.plug({ testing_support::unitDesc(productId, serialOf(productId)), std::move(model) });
        tick();
        return unit;
    }

    void unplug(hidsim::UnitHandle unit)
    {
        backend.unplug(unit);
        tick();
    }

    // One HID refresh (250 ms), then whatever was posted meanwhile.
    void tick()
    {
        clock.advance(250);
        backend.flush();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the refresh posted";
    }

    static void pump() { ASSERT_TRUE(testing_support::pumpPosted()) << "what the wizard posted"; }

    // From an opened wizard with the one device plugged: "FACTORY_RESET",
    // "IM_SURE", then the updater's first state report.
    void confirmAndStartUpdate(FactoryResetComponent& w)
    {
        w.buttonClicked(&w.factoryReset());
        w.buttonClicked(&w.imSure());
        updater->stateChanged(FirmwareUpdater::Updating);
        pump();
    }

    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    usbaudio::FakeInputGainBackend gains;
    FirmwareTables firmwareTables;
    juce::String devicesManifest, flagshipManifest, compactManifest;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<RecordingUpdater> updater;
    juce::TimeSliceThread jobThread { "reset jobs" };
    Property_Base<bool> sleepFlag { false };
    std::unique_ptr<HidDevices> table;
    std::unique_ptr<Airlet2FactoryResetter> resetter;
    std::unique_ptr<Session> session;
    Property_Base<bool> busy { false };
    std::unique_ptr<FactoryResetComponent> wizard;
    std::unique_ptr<FactoryResetWindow> window;
};

} // namespace factory_reset_test
