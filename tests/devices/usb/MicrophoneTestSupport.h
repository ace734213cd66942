// A bench for the USB microphone and interface objects: the virtual backend
// and the HID table on one stepping clock (ticks run inside advance() on the
// test thread), simulated units, and the commands the object wrote.
#pragma once

#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/HidUnits.h"
#include "tools/HidUnitModels.h"
#include "tools/SteppingClock.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mic_test {

// A microphone command as written: [command, byte 1, byte 2]; every later
// byte of the 27-byte payload must be zero.
using Command = std::vector<std::uint8_t>;
using Commands = std::vector<Command>;

inline Command write(std::uint8_t command, std::uint8_t value)
{
    return { command, 0, value };
}
inline Command read(std::uint8_t command)
{
    return { command, 1, 0 };
}
inline Command reset()
{
    return { 9, 0, 0 };
}

struct Unit
{
    hidsim::UnitHandle handle;
    std::shared_ptr<hidsim::UsbMicrophoneUnit> model;
    int id = -1;
};

using hidsim::badReplies;
using hidsim::BadReply;

class MicrophoneTest : public ::testing::Test
{
protected:
    MicrophoneTest() : table(std::make_unique<HidDevices>(backend, clock)) {}

    // A unit of its own serial unless one is given.
    Unit plug(std::uint16_t productId, std::string serial = {}, std::uint16_t vendorId = makerUsbVendorId)
    {
        if (serial.empty())
            serial = "UNIT-" + std::to_string(++plugged);
        Unit unit;
        unit.model = std::make_shared<hidsim::UsbMicrophoneUnit>(productId);
        unit.handle = backend.plug(
            { testing_support::unitDesc(productId, serial, { .vendorId = vendorId }), unit.model });
        unit.id = HidDevices::MakeDeviceId(vendorId, productId, serial);
        table->Refresh();
        return unit;
    }

    // The unit leaves and comes back under the same id.
    void replug(const Unit& unit)
    {
        table->Refresh();
        backend.replug(unit.handle);
        table->Refresh();
    }

    static bool isMicrophoneReport(std::uint8_t reportId) { return reportId == 8 || reportId == 10; }
    static bool isZarnexReport(std::uint8_t reportId) { return reportId == 4 || reportId == 6; }

    // The microphone commands written since the log was last cleared.
    Commands sent() const
    {
        Commands out;
        for (const auto& r : backend.outputLog())
        {
            if (!isMicrophoneReport(r.reportId))
                continue;
            EXPECT_EQ(r.bytes.size(), 27u);
            EXPECT_TRUE(std::all_of(r.bytes.begin() + std::min<std::ptrdiff_t>(3, r.bytes.size()), r.bytes.end(),
                                    [](std::uint8_t b) { return b == 0; }))
                << "payload past byte 2 is zero";
            Command c(r.bytes.begin(), r.bytes.begin() + std::min<std::ptrdiff_t>(3, r.bytes.size()));
            c.resize(3, 0);
            out.push_back(std::move(c));
        }
        return out;
    }

    Commands takeSent()
    {
        auto out = sent();
        backend.clearOutputLog();
        return out;
    }

    // The writes among sent(): anything but a read.
    Commands writesSent() const
    {
        Commands out;
        for (auto& c : sent())
            if (c[1] != 1)
                out.push_back(c);
        return out;
    }

    // Clock times at which command went out.
    std::vector<std::int64_t> timesOf(const Command& command) const
    {
        std::vector<std::int64_t> out;
        for (const auto& r : backend.outputLog())
            if (isMicrophoneReport(r.reportId) && r.bytes.size() >= 3
                && Command(r.bytes.begin(), r.bytes.begin() + 3) == command)
                out.push_back(r.timeMs);
        return out;
    }

    // Requests on the processing chain's reports written between two
    // microphone commands (by their place in the log).
    std::size_t zarnexRequestsBetween(const Command& first, const Command& second) const
    {
        std::size_t count = 0;
        bool inside = false;
        for (const auto& r : backend.outputLog())
        {
            if (isMicrophoneReport(r.reportId) && r.bytes.size() >= 3)
            {
                const Command c(r.bytes.begin(), r.bytes.begin() + 3);
                if (!inside && c == first)
                    inside = true;
                else if (inside && c == second)
                    return count;
            }
            else if (inside && isZarnexReport(r.reportId))
                ++count;
        }
        return 0;
    }

    static std::size_t count(const Commands& commands, const Command& command)
    {
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
    }

    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    std::unique_ptr<HidDevices> table;
    int plugged = 0;
};

} // namespace mic_test
