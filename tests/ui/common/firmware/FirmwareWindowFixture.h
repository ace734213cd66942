// The firmware window over a session on the virtual HID backend: a
// recording firmware updater, an inert video-console discovery the test
// fills, and a stand-in for the console updater that reports its start inside
// the call, as the real one does.
#pragma once

#include "tests/session/IsolatedSessionEnvironment.h"
#include "tests/session/SettleArrivals.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"

#include "devices/wireless/Airlet2FactoryResetter.h"
#include "devices/wireless/WirelessRxDevice.h"
#include "devices/wireless/WirelessTxDevice.h"
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "lumara/link/LumaraDevices.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tools/HidUnitModels.h"
#include "tools/OtaUnit.h"
#include "tools/SteppingClock.h"
#include "tools/UsbBootloaderUnit.h"
#include "tools/VirtualHidBackend.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"
#include "update/manifest/FirmwareTables.h"
#include "update/manifest/UpdateConstants.h"
#include "update/updaters/GenericFirmwareUpdater.h"
#include "update/updaters/LumaraFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace firmware_window_tests {

using UID = BaseSessionInfo::UID;

// A firmware updater that records what it is asked and reports only when
// the test says so, as the real one reports from its own thread.
class RecordingUpdater final : public FirmwareUpdater
{
public:
    explicit RecordingUpdater(FirmwareDataOTA& data) : FirmwareUpdater(data)
    {
        link = targetId.changed.connect([this](int id) {
            if (id != -1)
                targets.push_back(id);
        });
    }
    void FlashTarget() override { flashes.push_back(targetId.get()); }
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override {}

    void start() { started(Updating); }
    // The real updater clears its target before it reports the end.
    void finish(State s)
    {
        targetId.set(-1);
        finished(s);
    }

    std::vector<int> targets;
    std::vector<int> flashes;
    sigslot::scoped_connection link;
};

inline hid::DeviceDesc unit(std::uint16_t productId, std::string serial, std::uint16_t release = 0x0100)
{
    return testing_support::unitDesc(productId, std::move(serial),
                                     { .vendorId = makerUsbVendorId, .releaseNumber = release });
}

class FirmwareWindowTest : public ::testing::Test
{
protected:
    FirmwareWindowTest()
    {
        table = std::make_unique<HidDevices>(backend, clock, tables.recognisedProducts);
        FirmwareDataOTAOptions options;
        options.startThread = false;
        options.clock = &clock;
        options.images = &images;
        firmwareData = std::make_unique<FirmwareDataOTA>(false, "", "", "", options);
        updater = std::make_unique<RecordingUpdater>(*firmwareData);
        resetter = std::make_unique<Airlet2FactoryResetter>(*table, resetThread);
    }
    ~FirmwareWindowTest() override
    {
        window.reset();
        session.reset();
        realUpdater.reset();
        resetter.reset();
        updater.reset();
        table.reset();
    }

    // A microphone of the maker with a USB bootloader, coming back from its
    // update with firmware 1.0.9; its HID id.
    int plugBootloaderUnit(const std::string& serial, std::shared_ptr<hidsim::UsbBootloaderUnit>& made)
    {
        hidsim::UsbBootloaderUnit::Config c;
        c.normalRelease = 0x0109;
        made = std::make_shared<hidsim::UsbBootloaderUnit>(c);
        return plug({ unit(53, serial), made });
    }
    // Its built-in image, as the downloader offers it for product 53.
    const std::vector<std::uint8_t>& addMicrophoneImage() { return addImage("Quillonplus_v1.0.9.bin"); }
    // A built-in image of that name at its listed size.
    const std::vector<std::uint8_t>& addImage(const char* name)
    {
        const auto* row = findBuiltInImage(name);
        imageBytes.push_back(std::make_unique<std::vector<std::uint8_t>>(row != nullptr ? row->bytes : 0));
        auto& bytes = *imageBytes.back();
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(i * 7 + 3);
        EXPECT_TRUE(images.add(name, bytes.data(), bytes.size())) << name;
        return bytes;
    }
    // Runs the real updater's thread by hand, slice by slice, with the clock
    // moving by each pause, until done (at most maxSteps slices or ticks).
    [[nodiscard]] bool runRealUpdaterUntil(const std::function<bool()>& done, int maxSteps = 4000)
    {
        for (int i = 0; i < maxSteps; ++i)
        {
            if (!testing_support::pumpPosted())
                return false;
            if (done())
                return true;
            auto* current = dynamic_cast<juce::TimeSliceClient*>(realUpdater->currentUpdater());
            if (current != nullptr && realUpdater->updaterThread().contains(current))
                clock.advance(std::max(current->useTimeSlice(), 1));
            else
                clock.advance(50);
        }
        return testing_support::pumpPosted() && done();
    }

    // With the program's own front updater in place of the recording one.
    // startThread: on its own thread, else run by hand (runRealUpdaterUntil).
    void startSessionWithRealUpdater(bool startThread = false)
    {
        GenericFirmwareUpdaterOptions options;
        options.startThread = startThread;
        realUpdater = std::make_unique<GenericFirmwareUpdater>(*firmwareData, *table, options);
        startSession(realUpdater.get());
    }

    void startSession(FirmwareUpdater* front = nullptr)
    {
        FirmwareUpdater& used = front != nullptr ? *front : *updater;
        const auto env = session_test::isolatedSessionEnvironment(gains, &clock);
        session = std::make_unique<Session>(*table, used, tables, sleepFlag, env);
        EXPECT_TRUE(session_test::settleArrivals(*session));
        window = std::make_unique<FirmwareUpdateWindow>(*session, *table, used, *resetter, *firmwareData,
                                                        [this](const std::string& line) { notices.push_back(line); });
        content().startConsoleUpdate = [this](int id) {
            consoleStarts.push_back(id);
            auto& console = session->GetLumaraUpdater();
            console.targetId.set(id);
            console.started(FirmwareUpdater::Updating); // reported inside the call, as the real one does
        };
        // As the stand-in updater, every console's package can be had.
        content().consolePackageProblem = [](int) { return UpdateFailure::none; };
    }

    FirmwareUpdateComponent& content() { return window->getContent(); }

    // Plugs the unit and lets the table list it; its HID id.
    int plug(hid::DeviceDesc desc) { return plug({ std::move(desc), nullptr }); }
    int plug(hidsim::UnitSpec desc)
    {
        const auto before = collectDeviceIds(*table);
        handles.push_back(backend.plug(std::move(desc)));
        tick();
        for (const int id : collectDeviceIds(*table))
            if (std::find(before.begin(), before.end(), id) == before.end())
                return id;
        ADD_FAILURE() << "not listed";
        return -1;
    }
    // A wireless unit answering the battery query with level, or silent.
    // Unless takenOn, it reports an update under way ('6'), so the session
    // builds no device object polling it and only the window asks it.
    int plugWireless(std::uint16_t productId, const std::string& serial, int level, bool silent = false,
                     bool takenOn = false)
    {
        auto model = std::make_shared<hidsim::RequestReplyModel>();
        // Battery (command 0 of report 9) at level; '8' (update flag) 1;
        // everything else 0.
        model->setResponder([level, takenOn](std::uint8_t reportId, const std::vector<std::uint8_t>& request) {
            const std::uint8_t command = request.empty() ? 0 : request[0];
            if (reportId == 9 && command == 0)
                return std::vector<std::uint8_t> { std::uint8_t(level) };
            if (command == '6')
                return std::vector<std::uint8_t> { std::uint8_t(takenOn ? 0 : 1) };
            return std::vector<std::uint8_t> { std::uint8_t(command == '8' ? 1 : 0) };
        });
        if (silent)
            model->setSilent(0);
        models.push_back(model);
        return plug({ unit(productId, serial), model });
    }
    // Past the battery check's delay, until every battery row has its reading.
    void settleBattery(int ms = 2000)
    {
        for (int t = 0; t < ms; t += 250)
            tick();
        ASSERT_TRUE(testing_support::pumpUntil([this] {
            for (const auto& row : content().getRows())
                if (row->getBatteryState() == FirmwareUpdateItem::BatteryState::Checking)
                {
                    tick();
                    return false;
                }
            return true;
        })) << "every battery row's reading";
    }
    void unplug(std::size_t index) { backend.unplug(handles.at(index)); }
    void tick() { clock.advance(250); }

    void addConsole(int index, const juce::String& version, int model = 0, const juce::String& serial = "LMR1")
    {
        LumaraDevices::Record record;
        record.name = "Console " + juce::String(index);
        record.serialNumber = serial;
        record.softwareVersion = version;
        record.model = model;
        session->GetLumaraDevices().SetDevice(index, record);
        session->GetLumaraDevices().deviceFound(index);
    }
    void finishConsole(FirmwareUpdater::State s)
    {
        auto& console = session->GetLumaraUpdater();
        console.targetId.set(-1);
        console.finished(s);
    }

    std::vector<UID> rowUids()
    {
        std::vector<UID> out;
        for (const auto& row : content().getRows())
            out.push_back(row->uid);
        return out;
    }

    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    usbaudio::FakeInputGainBackend gains;
    FirmwareTables tables;
    Property_Base<bool> sleepFlag { false };
    juce::TimeSliceThread resetThread { "reset" };
    std::unique_ptr<HidDevices> table;
    FirmwareImageTable images;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> imageBytes;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<RecordingUpdater> updater;
    std::unique_ptr<GenericFirmwareUpdater> realUpdater;
    std::unique_ptr<Airlet2FactoryResetter> resetter;
    std::unique_ptr<Session> session;
    std::unique_ptr<FirmwareUpdateWindow> window;
    std::vector<hidsim::UnitHandle> handles;
    std::vector<std::shared_ptr<hidsim::RequestReplyModel>> models;
    std::vector<int> consoleStarts;
    std::vector<std::string> notices; // the window's lines of failed updates
};

} // namespace firmware_window_tests
