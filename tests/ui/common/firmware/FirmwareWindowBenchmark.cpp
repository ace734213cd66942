// The firmware window open with 8 battery rows, 2 of them on silent units:
// the longest gap between the ticks of a 10 ms message-thread timer. Side by
// side in one run:
//   worker     the window as built: each row reads its battery on a worker
//   anchor     the same window, and every 500 ms each row's unit asked on the
//              message thread, as a synchronous query per tick would
// Units are simulated on the virtual HID backend with the system clock; a
// silent unit never answers, so each query on it waits out its 2000 ms.
//
// Built with -DORVANE_BENCHMARKS=ON, run under a display (scripts/sandbox):
//   build/<dir>/tests/ui/common/ui_common_firmware_benchmark [seconds]
#include "tests/session/IsolatedSessionEnvironment.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"

#include "common/Clock.h"
#include "devices/wireless/Airlet2FactoryResetter.h"
#include "devices/wireless/WirelessDevice.h"
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "tests/support/HidUnits.h"
#include "tools/HidUnitModels.h"
#include "tools/VirtualHidBackend.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class IdleUpdater final : public FirmwareUpdater
{
public:
    using FirmwareUpdater::FirmwareUpdater;
    void FlashTarget() override {}
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override {}
};

struct Result
{
    std::int64_t longestGapMs = 0;
    int ticks = 0;
    int rowsChecked = 0;
};

Result runOnce(int seconds, bool synchronousAnchor)
{
    Clock& clock = systemClock();
    hidsim::VirtualHidBackend backend { clock };
    FirmwareTables tables;
    HidDevices table(backend, clock, tables.recognisedProducts);
    FirmwareDataOTAOptions options;
    options.startThread = false;
    FirmwareDataOTA data(false, "", "", "", options);
    IdleUpdater updater(data);
    juce::TimeSliceThread resetThread("reset");
    Airlet2FactoryResetter resetter(table, resetThread);
    usbaudio::FakeInputGainBackend gains;
    Property_Base<bool> sleepFlag { false };

    std::vector<std::shared_ptr<hidsim::RequestReplyModel>> models;
    std::vector<int> ids;
    for (int i = 0; i < 8; ++i)
    {
        auto model = std::make_shared<hidsim::RequestReplyModel>();
        model->setResponder([](std::uint8_t reportId, const std::vector<std::uint8_t>& request) {
            const std::uint8_t command = request.empty() ? 0 : request[0];
            if (reportId == 9 && command == 0)
                return std::vector<std::uint8_t> { 50 };
            // An update under way, so the session builds no object polling the unit.
            return std::vector<std::uint8_t> { std::uint8_t(command == '6' || command == '8' ? 1 : 0) };
        });
        if (i < 2)
            model->setSilent(0);
        models.push_back(model);
        const std::string serial = "TX" + std::to_string(i);
        backend.plug({ testing_support::unitDesc(68, serial, { .vendorId = makerUsbVendorId }), model });
        ids.push_back(HidDevices::MakeDeviceId(makerUsbVendorId, 68, serial));
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(600); // the table lists them

    const auto env = session_test::isolatedSessionEnvironment(gains);
    Session session(table, updater, tables, sleepFlag, env);
    auto window = std::make_unique<FirmwareUpdateWindow>(session, table, updater, resetter, data);
    window->open(nullptr);

    Result result;
    std::int64_t last = clock.nowMs();
    ClockTimer ticker(clock, [&] {
        const auto now = clock.nowMs();
        result.longestGapMs = std::max(result.longestGapMs, now - last);
        last = now;
        ++result.ticks;
    });
    const std::int64_t end = clock.nowMs() + std::int64_t(seconds) * 1000;
    ClockTimer anchor(clock, [&] {
        for (const int id : ids)
        {
            if (clock.nowMs() >= end)
                return;
            bool low = false;
            QueryWirelessBatteryLow(id, low, table);
        }
    });
    ticker.start(10);
    if (synchronousAnchor)
        anchor.start(500);
    while (clock.nowMs() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    ticker.stop();
    anchor.stop();
    for (const auto& row : window->getContent().getRows())
        result.rowsChecked += row->getBatteryState() == FirmwareUpdateItem::BatteryState::Checked ? 1 : 0;
    window.reset();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    juce::ScopedJuceInitialiser_GUI gui;
    const auto worker = runOnce(seconds, false);
    const auto anchor = runOnce(seconds, true);
    std::printf("%d s, 8 battery rows, 2 silent units, 10 ms message-thread timer\n", seconds);
    std::printf("%-8s longest gap %6lld ms  ticks %6d  rows checked %d\n", "worker",
                static_cast<long long>(worker.longestGapMs), worker.ticks, worker.rowsChecked);
    std::printf("%-8s longest gap %6lld ms  ticks %6d  rows checked %d\n", "anchor",
                static_cast<long long>(anchor.longestGapMs), anchor.ticks, anchor.rowsChecked);
    return 0;
}
