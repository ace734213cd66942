// The diagnostics wizard on the system clock, units simulated on the virtual
// HID backend, the self-check job on a started thread. In one run:
//   diagnosis  one passing Vesper transmitter from "Begin" to the report, its
//              buttons pressed as soon as a run waits for them: the wall time
//              beside the sum of the job's own run times, and the longest gap
//              between the ticks of a 10 ms message-thread timer
//   accept     a silent unit accepted by the wait step: the longest gap while
//              its update question is out (on a worker)
//   anchor     the same question asked on the message thread, as a
//              synchronous isFirmwareUpdateRequired would
//
// Built with -DORVANE_BENCHMARKS=ON, run under a display (scripts/sandbox):
//   build/<dir>/tests/ui/mics/ui_mics_diagnostics_benchmark
#include "tests/session/IsolatedSessionEnvironment.h"

#include "common/Clock.h"
#include "devices/wireless/Airlet2Checker.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "tests/support/HidUnits.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessUnit.h"
#include "ui/mics/diagnostics/WaitForDevicePanel.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class IdleUpdater final : public FirmwareUpdater
{
public:
    using FirmwareUpdater::FirmwareUpdater;
    void FlashTarget() override {}
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override {}
};

std::shared_ptr<hidsim::WirelessUnit> unitModel(bool silent)
{
    auto unit = std::make_shared<hidsim::WirelessUnit>();
    unit->setUpdateReply('8', Bytes { 1 });
    unit->setUpdateReply('6', silent ? std::nullopt : std::optional<Bytes>(Bytes { 0 }));
    unit->setUpdateReply('w', Bytes { 0 });
    unit->setRadioId(0x12345678);
    return unit;
}

// The longest gap between the ticks of a 10 ms timer while until() is false.
std::int64_t longestGapWhile(Clock& clock, const std::function<bool()>& until, int limitMs)
{
    std::int64_t longest = 0, last = clock.nowMs();
    ClockTimer ticker(clock, [&] {
        const auto now = clock.nowMs();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(10);
    const auto end = clock.nowMs() + limitMs;
    while (!until() && clock.nowMs() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    ticker.stop();
    return longest;
}

struct Bench
{
    Clock& clock = systemClock();
    hidsim::VirtualHidBackend backend { clock };
    FirmwareTables tables;
    HidDevices table { backend, clock, tables.recognisedProducts };
    std::unique_ptr<FirmwareDataOTA> data;
    std::unique_ptr<IdleUpdater> updater;
    usbaudio::FakeInputGainBackend gains;
    Property_Base<bool> sleepFlag { false };
    std::unique_ptr<Session> session;
    juce::TimeSliceThread jobThread { "diagnostics" };
    std::unique_ptr<Airlet2Checker> checker;
    sigslot::signal<> firmwareUpdateRequested;
    Property_Base<bool> shown { false };
    std::unique_ptr<WirelessDiagnosticsComponent> wizard;

    Bench()
    {
        FirmwareDataOTAOptions options;
        options.startThread = false;
        data = std::make_unique<FirmwareDataOTA>(false, "", "", "", options);
        updater = std::make_unique<IdleUpdater>(*data);
        session = std::make_unique<Session>(table, *updater, tables, sleepFlag,
                                            session_test::isolatedSessionEnvironment(gains));
        checker = std::make_unique<Airlet2Checker>(table, jobThread);
        jobThread.startThread();
        wizard = std::make_unique<WirelessDiagnosticsComponent>(table, *session, *checker, firmwareUpdateRequested,
                                                                shown.changed);
        session->suspended.set(true);
        shown.set(true);
        wizard->mode.set(WirelessDiagnosticsComponent::WaitForDevice);
    }
    ~Bench()
    {
        wizard.reset();
        jobThread.stopThread(3000);
        checker.reset();
        session.reset();
    }

    hidsim::UnitHandle plug(const std::string& serial, bool silent)
    {
        return backend.plug({ testing_support::unitDesc(ProductIds::vesperTx, serial), unitModel(silent) });
    }
};

} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    Bench bench;
    auto& wait = bench.wizard->waitForDevicePanel();
    auto& clock = bench.clock;

    // accept: the silent unit; its question waits out the unit's time-outs.
    auto silent = bench.plug("SILENT", true);
    bool asked = false;
    const auto acceptStart = clock.nowMs();
    const auto acceptGap = longestGapWhile(
        clock,
        [&] {
            asked = asked || wait.awaitingAnswer();
            return asked && !wait.awaitingAnswer();
        },
        20000);
    const auto acceptMs = clock.nowMs() - acceptStart;
    bench.backend.unplug(silent);

    // anchor: the same question on the message thread, the wait step away
    // so that only the anchor asks.
    bench.wizard->mode.set(WirelessDiagnosticsComponent::Prompt);
    auto silentAgain = bench.plug("SILENT-2", true);
    const int silentId = HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::vesperTx, "SILENT-2");
    juce::MessageManager::getInstance()->runDispatchLoopUntil(600);
    bool answered = false;
    std::int64_t anchorCallMs = 0;
    const bool listed = bench.table.Contains(silentId);
    ClockTimer asking(clock, [&] {
        asking.stop();
        const auto t0 = clock.nowMs();
        isFirmwareUpdateRequired(silentId, bench.table, bench.tables);
        anchorCallMs = clock.nowMs() - t0;
        answered = true;
    });
    asking.start(50);
    const auto anchorGap = longestGapWhile(
        clock, [&] { return answered; }, 20000);
    bench.backend.unplug(silentAgain);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(600);
    bench.wizard->mode.set(WirelessDiagnosticsComponent::WaitForDevice);

    // diagnosis: one passing transmitter, from Begin to the report.
    auto unit = bench.plug("PASSING", false);
    longestGapWhile(
        clock, [&] { return wait.beginButton().isVisible(); }, 20000);
    std::int64_t runSum = 0, runStart = 0;
    sigslot::scoped_connection starts = bench.checker->started.connect([&] { runStart = clock.nowMs(); });
    sigslot::scoped_connection ends = bench.checker->finished.connect(
        [&](Airlet2Checker::State) { runSum += clock.nowMs() - runStart; });
    int pressedRun = -1, runs = 0;
    sigslot::scoped_connection counting = bench.checker->started.connect([&] { ++runs; });
    ClockTimer presser(clock, [&] {
        if (bench.checker->state() == Airlet2Checker::waitingForPress && pressedRun != runs)
        {
            pressedRun = runs;
            bench.backend.inject(unit, 9, { 28, 'A', 0 });
            bench.backend.inject(unit, 9, { 28, 'A', 0xFF });
        }
    });
    presser.start(5);
    const auto begin = clock.nowMs();
    bench.wizard->mode.set(WirelessDiagnosticsComponent::FirmwareIntegrityCheck);
    const auto diagnosisGap = longestGapWhile(
        clock, [&] { return bench.wizard->mode.get() == WirelessDiagnosticsComponent::Report; }, 60000);
    const auto wallMs = clock.nowMs() - begin;
    presser.stop();
    const auto& info =
        bench.wizard->results[HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::vesperTx, "PASSING")];

    std::printf(
        "diagnosis  wall %6lld ms  checker runs %d, their sum %6lld ms  longest tick gap %4lld ms  "
        "passed: %s\n",
        static_cast<long long>(wallMs), runs, static_cast<long long>(runSum), static_cast<long long>(diagnosisGap),
        info.buttons && info.buttons->isEmpty() && info.firmwareIntegrity && info.memoryAndSettings ? "yes" : "no");
    std::printf("accept     %6lld ms until answered  longest tick gap %4lld ms\n", static_cast<long long>(acceptMs),
                static_cast<long long>(acceptGap));
    std::printf(
        "anchor     the question on the message thread (unit listed: %s) took %lld ms  longest tick gap %4lld ms\n",
        listed ? "yes" : "no", static_cast<long long>(anchorCallMs), static_cast<long long>(anchorGap));
    return 0;
}
