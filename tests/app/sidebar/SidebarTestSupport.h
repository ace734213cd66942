// The sidebar's fixture: the tiles' one on the program's own session, with
// the USB list, the settings and the signals the sidebar is built with.
#pragma once

#include "tests/app/sidebar/TileTestSupport.h"
#include "tests/app/sidebar/UsbListSupport.h"

#include "app/ApplicationSettings.h"
#include "assembly/OrvaneEngine.h"
#include "devices/wireless/Airlet2DiskJobs.h"
#include "engine/OutputDeviceWatcher.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "session/OrvaneSession.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace sidebar_tests {

// The tiles' fixture on the program's own session, with the settings, the
// USB list, the volumes and the signals the sidebar is built with.
class SidebarTest : public tile_tests::TileTest, protected tile_tests::SyncedVolumes
{
protected:
    ~SidebarTest() override
    {
        session.reset();
        formatter.reset();
        usb.detector.reset();
        usb.usbDetector.reset();
    }

    // 32 devices with records, in four kinds, and 8 beyond the session's
    // pool, seen only over HID.
    void arriveFortyDevices()
    {
        const std::uint16_t products[] = { ProductIds::sable2, ProductIds::karstMini, ProductIds::vesperChargeCase,
                                           ProductIds::mixaraStudio };
        for (int i = 0; i < 32; ++i)
            arrive(products[i % 4], "U-" + std::to_string(i));
        for (int i = 0; i < 8; ++i)
            arrive(ProductIds::sable2, "EXTRA-" + std::to_string(i));
    }

    void SetUp() override
    {
        formatter = std::make_unique<Airlet2DiskFormatter>(*table, jobs);
        SessionEnvironment env;
        env.clock = &clock;
        env.inputGain = &gains;
        env.volumeRoots = std::vector<std::string> {};
        env.isMountedVolumeOfDevice = [](const std::string&, const std::string&) { return false; };
        env.findTransmitterVolume = [](const std::string&) { return std::string(); };
        program = new OrvaneSession(*table, *updater, tables, sleepFlag, *formatter, env);
        session.reset(program);
    }

    // The main component's refresh: every change of the session or the HID
    // table may change the list.
    void followSession()
    {
        links.emplace_back(session->deviceChanged.connect([this](BaseSessionInfo::UID) { deviceListChanged(); }));
        links.emplace_back(table->deviceAdded.connect([this](int) { deviceListChanged(); }));
        links.emplace_back(table->deviceRemoved.connect([this](int) { deviceListChanged(); }));
    }

    juce::TimeSliceThread jobs { "sidebar test jobs" };
    std::unique_ptr<Airlet2DiskFormatter> formatter;
    OrvaneSession* program = nullptr;
    UsbList usb { clock };
    testing_support::TempFolder folder;
    FakeAudioSystem audio { { "Speakers" }, "Speakers" };
    OutputDeviceWatcher watcher { audio, {} };
    ApplicationSettings appSettings { watcher, clock, juce::File(folder.file("Mixara App.settings")) };
    Property_Base<MXSUIMode> uiMode { MXSUIMode::Home };
    sigslot::signal<> deviceListChanged;
    sigslot::signal<> firmwareRequest;
    sigslot::signal<> programRequest;
    std::vector<sigslot::scoped_connection> links;
};

} // namespace sidebar_tests
