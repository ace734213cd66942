// What the firmware updater tests share: the bench of backend, HID table,
// downloader (thread not started, built-in images from a table of the
// test's own) and an unstarted "Firmware Updater" thread on one stepping
// clock; images as streams; and the slices of a run as its thread would run
// them, each followed by what it posted and the clock moving by its pause.
#pragma once

#include "engine/HidDevices.h"
#include "platform/net/FakeHttpsFetcher.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tests/support/OutputLog.h"
#include "tests/support/TestBytes.h"
#include "tests/update/firmware/UpdateFailurePrinting.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"
#include "update/updaters/FirmwareUpdater.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace updater_test {

using Bytes = std::vector<std::uint8_t>;
using testing_support::readBytes;
using testing_support::writeBytes;

inline Bytes noise(std::size_t bytes, unsigned seed = 7)
{
    return testing_support::noise(bytes, seed);
}

// A stream that hands its bytes out at most `part` at a time, as a file or
// socket stream may, and is no memory stream.
class PartialStream final : public juce::InputStream
{
public:
    explicit PartialStream(Bytes data, int part = 100) : bytes(std::move(data)), partSize(part) {}

    juce::int64 getTotalLength() override { return juce::int64(bytes.size()); }
    bool isExhausted() override { return position >= bytes.size(); }
    int read(void* destination, int wanted) override
    {
        const auto n = std::min<std::size_t>(
            { std::size_t(std::max(wanted, 0)), std::size_t(partSize), bytes.size() - position });
        std::copy_n(bytes.begin() + std::ptrdiff_t(position), n, static_cast<std::uint8_t*>(destination));
        position += n;
        return int(n);
    }
    juce::int64 getPosition() override { return juce::int64(position); }
    bool setPosition(juce::int64 p) override
    {
        position = std::size_t(std::clamp<juce::int64>(p, 0, juce::int64(bytes.size())));
        return true;
    }

private:
    Bytes bytes;
    std::size_t position = 0;
    int partSize;
};

inline std::unique_ptr<juce::InputStream> imageStream(const Bytes& bytes)
{
    return std::make_unique<PartialStream>(bytes);
}

// The final states a run reported, in order, and the signals' order.
struct Ends
{
    std::vector<FirmwareUpdater::State> states;
    void follow(FirmwareUpdater& updater)
    {
        links.emplace_back(updater.finished.connect([this](FirmwareUpdater::State s) { states.push_back(s); }));
    }
    std::vector<sigslot::scoped_connection> links;
};

// Every value a property took, in order.
template <typename T>
struct Values
{
    std::vector<T> seen;
    template <typename Property>
    void follow(Property& p)
    {
        link = p.changed.connect([this](const T& v) { seen.push_back(v); });
    }
    sigslot::scoped_connection link;
};

class UpdaterBench : public ::testing::Test
{
protected:
    UpdaterBench() : clock(0) {}

    // The downloader, once the test's images are in the table.
    FirmwareDataOTA& downloader()
    {
        if (!firmwareData)
        {
            FirmwareDataOTAOptions options;
            options.fetcher = &fetcher;
            options.clock = &clock;
            options.images = &images;
            options.startThread = false;
            firmwareData = std::make_unique<FirmwareDataOTA>(allowServerFirmware, "", "", "", options);
        }
        return *firmwareData;
    }

    // Built-in images of the listed names and sizes; the bytes live as long as the bench.
    const Bytes& addBuiltIn(const std::string& name, std::size_t size, unsigned seed)
    {
        imageBytes.push_back(std::make_unique<Bytes>(noise(size, seed)));
        EXPECT_TRUE(images.add(name, imageBytes.back()->data(), size)) << name;
        return *imageBytes.back();
    }

    // Plugs model as a unit of the maker; its device id.
    int plug(std::uint16_t productId, std::shared_ptr<hidsim::UnitModel> model, const std::string& serial,
             std::uint16_t release = 0x0100)
    {
        testing_support::HidUnitShape shape;
        shape.releaseNumber = release;
        handle = backend.plug({ testing_support::unitDesc(productId, serial, shape), std::move(model) });
        table->Refresh();
        return HidDevices::MakeDeviceId(shape.vendorId, productId, serial);
    }
    static int idOf(std::uint16_t productId, const std::string& serial)
    {
        return HidDevices::MakeDeviceId(makerUsbVendorId, productId, serial);
    }

    // One slice as the thread would run it: its posts land, then the clock
    // moves on by the pause it answered (running the table's refresh).
    template <typename Updater>
    int slice(Updater& updater)
    {
        const int ms = updater.useTimeSlice();
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
        clock.advance(std::max(ms, 0));
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the pause after the slice posted";
        return ms;
    }

    // One slice, then its pause in steps of the table's refresh, each
    // step's replies and restarts delivered before the next: the table
    // follows the units as closely as it would.
    int steppedSlice(juce::TimeSliceClient& client)
    {
        const int ms = client.useTimeSlice();
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
        for (int left = std::max(ms, 0); left > 0; left -= 250)
        {
            clock.advance(std::min(left, 250));
            EXPECT_TRUE(testing_support::pumpPosted()) << "what the refresh step posted";
        }
        return ms;
    }

    // Slices while the updater is registered with the thread (at most
    // maxSlices), then lets its end notices land.
    template <typename Updater>
    void runWhileRegistered(Updater& updater, int maxSlices = 400)
    {
        for (int i = 0; i < maxSlices && thread.contains(&updater); ++i)
            slice(updater);
        // Twice: an end notice may post one more.
        ASSERT_TRUE(testing_support::pumpPosted()) << "the updater's end notices";
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the end notices posted";
    }

    std::int64_t now() const { return clock.nowMs(); }

    // The writes to reportId, in order; with command, only those whose first byte it is.
    std::vector<hidsim::OutputRecord> writes(std::uint8_t reportId, std::optional<std::uint8_t> command = {}) const
    {
        return testing_support::writesTo(backend, reportId, command);
    }

    // Whether the downloader may fetch firmware of products other than the
    // consoles (without a manifest every such fetch fails).
    bool allowServerFirmware = false;

    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    std::unique_ptr<HidDevices> table = std::make_unique<HidDevices>(backend, clock);
    FakeHttpsFetcher fetcher;
    FirmwareImageTable images;
    std::vector<std::unique_ptr<Bytes>> imageBytes;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    juce::TimeSliceThread thread { "Firmware Updater" }; // never started
    hidsim::UnitHandle handle;
};

} // namespace updater_test
