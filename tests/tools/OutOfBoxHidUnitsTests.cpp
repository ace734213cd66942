// The table's HID units other than the consoles (microphones, the interface,
// wireless receivers and transmitters, the charge case) as each comes out of
// its box, read with the requests the program's device objects make of them:
// every value a unit reports is one its model gives a meaning to and its
// pages show, its processing chain reads without a repair, and a unit's
// clock is the local wall clock and runs.
#include "devices/common/HidRequest.h"
#include "devices/usb/ZarnexFx.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/MessagePump.h"
#include "tools/SimulatedDesk.h"
#include "tools/UsbMicrophoneUnit.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace P = ProductIds;

// Inclusive ranges of what a value may be.
struct Range
{
    // Both ends belong to the range. A missing reply byte is read as -1 by the checks below, so a
    // range that started below 0 would let a short reply pass.
    int low, high;
};
using Ranges = std::vector<Range>;

const Ranges flag { { 0, 1 } };
const Ranges percent { { 0, 100 } };
const Ranges highPass { { 0, 2 } };
// Two exact values, each written as a range of one. A value between them, such as 240, is refused,
// which a single range from 223 to 254 would not do.
const Ranges plainLeds { { 223, 223 }, { 254, 254 } };
const Ranges pairing { { 0, 2 } };
const Ranges monitorLevel { { 0, 100 } };
// Auto, Dynamic, Off; with a manual gain also off at step m - 2.
const Ranges levelmate { { 0, 2 } };
// Mode m from 2 up stands for off at gain step m - 2: mode 2 is step 0 and mode 32 is step 30, the
// top of manualGain. A change to the highest step of one list has to be made in the other too.
const Ranges levelmateWithGain { { 0, 32 } };
const Ranges manualGain { { 0, 30 } };

// True when one of the ranges holds the value. An empty list allows nothing.
bool within(int value, const Ranges& ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [value](Range r) { return value >= r.low && value <= r.high; });
}

// Reads four bytes at the offset, lowest byte first: 10 0E 00 00 in hex gives 0x0E10, or 3600.
// Bytes past the end of the buffer count as zero, so a short reply gives a smaller number instead
// of an out-of-bounds read.
std::uint32_t le32(const Bytes& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4 && at + k < b.size(); ++k)
        v |= std::uint32_t(b[at + k]) << (8 * k);
    return v;
}

// What a reply must hold; empty when it does, else what is wrong.
using Judge = std::function<std::string(const Bytes& reply)>;

// Makes a judge for a single byte. Both arguments are captured by value because the judge is
// stored in a Reading and runs long after this call has returned.
Judge byteIn(std::size_t at, Ranges allowed)
{
    return [at, allowed](const Bytes& r) -> std::string {
        // A reply too short to hold the byte gives -1, which no range here allows, so it is
        // reported as a wrong value.
        const int v = at < r.size() ? r[at] : -1;
        return within(v, allowed) ? "" : "byte " + std::to_string(at) + " is " + std::to_string(v);
    };
}

// The 22 bytes of a name: 7-bit text up to its first zero, or none.
Judge asciiName(std::size_t at)
{
    return [at](const Bytes& r) -> std::string {
        // Stops at the first zero, so whatever follows the terminator is not judged and an empty
        // name passes. Control characters below 0x20 are refused as well as bytes with the top bit
        // set.
        for (std::size_t k = at; k < std::min(r.size(), at + 21) && r[k] != 0; ++k)
            if (r[k] >= 0x80 || r[k] < 0x20)
                return "a name byte of " + std::to_string(r[k]);
        return "";
    };
}

// One value of a unit: the request that reads it and what the reply holds.
struct Reading
{
    // The readings are built by position in braces, so the order of these fields matters: a field
    // added in the middle would shift the values in each of those lists.
    std::string what;
    std::uint8_t reportId;
    // Only the leading bytes, starting with the command. The fixture's judge() pads them with
    // zeros to the payload size, and the report id travels apart from them.
    Bytes request;
    Judge fits;
    // Size of both the request and the reply buffer. The default suits the report 9 parameters;
    // readings made on other reports give their own size.
    std::size_t payload = 36;
};

// The second request byte is 1 for a read. The clock test at the end sends 0 there to write, with
// the value starting at byte 2, the same place where a read's value comes back.
Reading parameter(std::string what, std::uint8_t command, Judge fits)
{
    return { std::move(what), 9, { command, 1, 0 }, std::move(fits) };
}
Reading parameter(std::string what, std::uint8_t command, Ranges allowed)
{
    return parameter(std::move(what), command, byteIn(2, std::move(allowed)));
}

// The receiver's output gain: a listed mode and a level that mode has.
Reading outputGain(Ranges modes)
{
    // Mode is in reply byte 2 and level in byte 3, and they are judged together because the mode
    // decides the allowed levels. Level 11 fits mode 2, which takes 0 to 255, but is wrong in mode
    // 1, which stops at 10.
    return parameter("output gain", 5, [modes](const Bytes& r) -> std::string {
        const int mode = r.size() > 2 ? r[2] : -1, level = r.size() > 3 ? r[3] : -1;
        if (!within(mode, modes))
            return "mode " + std::to_string(mode);
        const Ranges levels = mode == 0   ? Ranges { { 0, 2 } }
                              : mode == 2 ? Ranges { { 0, 255 } }
                                          : Ranges { { 0, 10 } };
        return within(level, levels) ? "" : "level " + std::to_string(level) + " in mode " + std::to_string(mode);
    });
}

// Levelmate [mode, manual level].
Reading levelmateOf(std::uint8_t command, Ranges modes)
{
    // An empty string from a judge means that it fits, so the manual level in byte 3 is looked at
    // only once the mode has passed. With levelmateWithGain, mode 5 and level 31 gives "byte 3 is
    // 31".
    return parameter("Levelmate", command, [modes](const Bytes& r) -> std::string {
        const auto mode = byteIn(2, modes)(r);
        return mode.empty() ? byteIn(3, manualGain)(r) : mode;
    });
}

// The transmitter in slot n of a receiver: none, or one of its system with
// every status field in range, and its name.
std::vector<Reading> throughTransmitter(int n, std::vector<int> products, Ranges levelmateModes)
{
    // Slot 0 is read with commands 11 (status) and 15 (name), slot 1 with 12 and 16. On other
    // units some of these numbers read a setting of the unit itself: 12 is the LEDs of a
    // transmitter. A command therefore has a meaning only together with the product it is sent to.
    const auto c = std::uint8_t(11 + n);
    Judge status = [products, levelmateModes](const Bytes& r) -> std::string {
        // Status fields are counted from 0 after the two leading reply bytes, so field 23 is reply
        // byte 25. A field beyond the reply gives -1 and fails its range.
        const auto field = [&](std::size_t k) { return int(k + 2 < r.size() ? r[k + 2] : -1); };
        // The product id lies low byte first in fields 23 and 24: 0x34 and 0x12 make 0x1234. The
        // shift binds tighter than the bitwise or, so no brackets are needed.
        const int product = field(23) | field(24) << 8;
        // An empty slot is a valid answer. It has to be accepted before the other checks, since a
        // slot with no transmitter would fail the serial and version check.
        if (product == 0)
            return "";
        if (std::find(products.begin(), products.end(), product) == products.end())
            return "product " + std::to_string(product);
        if (le32(r, 2) == 0 || (field(8) | field(9) << 8) == 0)
            return "no serial or version";
        // The offsets here are field numbers as the field lambda counts them, not reply bytes. The
        // last entry allows six values, as many as two switch states and three filters can make.
        const struct
        {
            std::size_t at;
            const char* what;
            Ranges allowed;
        } fields[] = {
            { 14, "lock-mute", flag },
            { 15, "backup flag", flag },
            { 16, "parameter 6", flag },
            { 17, "always flag", flag },
            { 18, "LEDs", plainLeds },
            { 20, "marker flag", flag },
            { 21, "lavalier gain", flag },
            { 22, "battery", percent },
            { 25, "Levelmate", levelmateModes },
            { 26, "button flag", flag },
            { 27, "manual gain", manualGain },
            // The time-out switch and a listed high-pass filter.
            { 28, "time-out and filter", { { 0, 5 } } },
        };
        // The first field out of range ends the check, so one faulty status may hide further ones
        // behind it.
        for (const auto& f : fields)
            if (!within(field(f.at), f.allowed))
                return std::string(f.what) + " " + std::to_string(field(f.at));
        return "";
    };
    return { parameter("transmitter " + std::to_string(n) + " status", c, status),
             parameter("transmitter " + std::to_string(n) + " name", std::uint8_t(15 + n), asciiName(2)) };
}

// The smallest system's transmitter n.
Reading microStatus(int n)
{
    // Unlike a slot read by throughTransmitter, an absent transmitter is a failure here: a zero
    // serial at bytes 2 to 5 is reported. The slot is sent counting from 1, so n = 0 asks for 1.
    return { "transmitter " + std::to_string(n) + " status",
             1,
             { 'U', std::uint8_t(n + 1) },
             [](const Bytes& r) -> std::string {
                 if (le32(r, 2) == 0)
                     return "no transmitter";
                 for (const auto& judge :
                      { byteIn(9, percent), byteIn(10, { { 0, 3 } }), byteIn(11, { { 0, 0 }, { 3, 3 }, { 6, 6 } }) })
                     if (const auto wrong = judge(r); !wrong.empty())
                         return wrong;
                 return "";
             },
             16 };
}

// The local wall clock of now, read as seconds since 1970 in UTC.
std::uint32_t localWallClockNow()
{
    const auto now = juce::Time::getCurrentTime();
    // Adding the offset turns the UTC instant into what the wall clock shows. At 12:00 UTC in a
    // zone two hours ahead, 7200 is added and the result reads as 14:00; zones behind UTC have a
    // negative offset.
    return std::uint32_t(now.toMilliseconds() / 1000 + now.getUTCOffsetSeconds());
}

Reading wallClock()
{
    return parameter("clock", 1, [](const Bytes& r) -> std::string {
        // Both times are widened to signed 64 bits so that a clock running behind gives a negative
        // difference. Subtracting them as unsigned 32-bit values would wrap to a huge number.
        const auto clock = std::int64_t(le32(r, 2)), now = std::int64_t(localWallClockNow());
        // A minute of slack covers the time between the unit's start and this read. A unit keeping
        // UTC in a zone two hours off would be 7200 seconds out and fail.
        return std::abs(clock - now) <= 60 ? "" : "clock " + std::to_string(clock) + ", now " + std::to_string(now);
    });
}

// What every wireless unit answers: its arrival's queries, its battery,
// clock, name and power toggle (none of which the smallest receiver is asked).
std::vector<Reading> wirelessUnitReadings(std::uint16_t productId)
{
    // These are one-letter commands on report 1 with an 8-byte payload, unlike the numbered
    // parameters on report 9. The value is still in reply byte 2.
    std::vector<Reading> r {
        { "update flag", 1, { '8' }, byteIn(2, { { 1, 1 } }), 8 },
        { "update running", 1, { '6' }, byteIn(2, { { 0, 0 } }), 8 },
        { "battery profile", 1, { 'w' }, byteIn(2, { { 0, 0 } }), 8 },
    };
    if (productId != P::pipitRx && productId != P::vesperChargeCase)
    {
        r.push_back(parameter("battery", 0, percent));
        r.push_back(wallClock());
        r.push_back(parameter("name", 3, asciiName(2)));
        r.push_back({ "power toggle", 1, { 'B' }, byteIn(2, flag), 8 });
    }
    if (isWirelessTransmitter(productId))
        r.push_back({ "radio id",
                      15,
                      { 0, 1 },
                      [](const Bytes& reply) -> std::string {
                          // This value starts at byte 3, one later than in the other wireless
                          // replies. All zeros, all ones and 0xFFFF0000 are refused as not being
                          // an id.
                          const auto id = le32(reply, 3);
                          return id == 0 || id == 0xFFFFFFFFu || id == 0xFFFF0000u ? "no radio id" : "";
                      },
                      62 });
    return r;
}

std::vector<Reading> vesperTransmitterReadings(bool sedge)
{
    std::vector<Reading> r { levelmateOf(21, levelmateWithGain),      parameter("LEDs", 12, plainLeds),
                             parameter("recording quality", 6, flag), parameter("always recording", 13, flag),
                             parameter("backup recording", 5, flag),  parameter("button recording", 19, flag),
                             parameter("drop-out markers", 33, flag), parameter("marker button", 10, flag),
                             parameter("mute button", 4, flag),       parameter("high-pass filter", 37, highPass),
                             parameter("time-out", 35, flag) };
    // The charge case setting is left out for the sedge, and the rest of the list is shared by the
    // three transmitters that use it.
    if (!sedge)
        r.push_back(parameter("charge case", 32, flag));
    return r;
}

std::vector<Reading> vesperReceiverReadings(std::uint16_t transmitter)
{
    // The gain modes start at 1 here, so mode 0 is wrong although outputGain knows levels for it.
    // In the timecode list the second six values are the first six plus 128: 6 becomes 134.
    // Timecode control allows 0 to 31 with or without 128, so 133 (128 + 5) fits and 64 does not.
    std::vector<Reading> r {
        outputGain({ { 1, 4 } }),
        parameter("output mode", 6, flag),
        parameter("safety channel", 7, flag),
        parameter("first slot", 24, pairing),
        parameter("second slot", 25, pairing),
        parameter("backlight", 4, flag),
        levelmateOf(21, levelmateWithGain),
        parameter("charge case", 32, flag),
        parameter("marker button", 10, flag),
        parameter("record button", 19, flag),
        parameter("plug-in detection", 36, flag),
        parameter("high-pass filter", 37, highPass),
        // A frame rate's code, and the real-time bit.
        parameter("timecode", 40,
                  byteIn(2, { { 0, 0 },
                              { 2, 2 },
                              { 6, 6 },
                              { 8, 8 },
                              { 12, 12 },
                              { 14, 14 },
                              { 128, 128 },
                              { 130, 130 },
                              { 134, 134 },
                              { 136, 136 },
                              { 140, 140 },
                              { 142, 142 } })),
        // Timecode on (bit 7) and the routings' bits 0-4.
        parameter("timecode control", 39, { { 0, 31 }, { 128, 159 } }),
    };
    for (int n = 0; n < 2; ++n)
        for (auto& reading : throughTransmitter(n, { transmitter }, levelmateWithGain))
            r.push_back(std::move(reading));
    return r;
}

std::vector<Reading> readingsOf(std::uint16_t productId)
{
    auto r = wirelessUnitReadings(productId);
    // Takes the list by value so that its readings can be moved out, and appends them to the
    // common ones already in r.
    const auto add = [&r](std::vector<Reading> more) {
        for (auto& reading : more)
            r.push_back(std::move(reading));
    };
    switch (productId)
    {
        case P::airlet2RxC:
            add({ outputGain({ { 0, 2 } }), parameter("output mode", 6, flag), parameter("backlight", 4, flag),
                  parameter("marker button", 10, flag), parameter("safety channel", 7, flag) });
            for (int n = 0; n < 2; ++n)
                add(throughTransmitter(n, { P::airlet2Tx, P::airlet2TxB, P::airlet2TxC }, levelmate));
            break;
        case P::airlet2TxC:
            add({ parameter("recording quality", 6, flag), parameter("always recording", 13, flag),
                  parameter("backup recording", 5, flag), parameter("button recording", 15, flag),
                  parameter("marker button", 10, flag), parameter("second button", 4, flag),
                  parameter("lavalier gain", 14, flag), parameter("LEDs", 12, plainLeds) });
            break;
        case P::minnowRx:
            add({ outputGain({ { 0, 2 } }), parameter("output mode", 6, flag), levelmateOf(21, levelmate),
                  parameter("LEDs", 17, plainLeds), parameter("its microphone", 18, flag),
                  parameter("first slot", 24, pairing), parameter("second slot", 25, pairing) });
            for (int n = 0; n < 2; ++n)
                add(throughTransmitter(n, { P::minnowTx }, levelmate));
            break;
        case P::minnowTx:
            add({ parameter("recording quality", 6, flag), levelmateOf(21, levelmate),
                  parameter("LEDs", 12, plainLeds) });
            break;
        case P::vesperRx: add(vesperReceiverReadings(P::vesperTx)); break;
        case P::airlet3Rx: add(vesperReceiverReadings(P::airlet3Tx)); break;
        case P::vesperTx:
        case P::airlet3Tx: add(vesperTransmitterReadings(false)); break;
        case P::sedge: add(vesperTransmitterReadings(true)); break;
        case P::pipitRx:
            add({ parameter("routing", 20, flag), parameter("LEDs", 61, { { 0, 3 } }),
                  parameter("output gain", 62, { { 10, 10 }, { 14, 14 }, { 16, 16 } }), microStatus(0),
                  microStatus(1) });
            break;
        // A product without a case is judged on the common readings alone. A new unit therefore
        // passes without its own settings being looked at until it gets a case here.
        default: break;
    }
    return r;
}

// A microphone command's read: reply byte 2.
Reading setting(std::uint8_t reportId, std::string what, std::uint8_t command, Ranges allowed)
{
    return { std::move(what), reportId, { command, 1 }, byteIn(2, std::move(allowed)), 27 };
}

std::vector<Reading> microphoneReadingsOf(std::uint16_t productId)
{
    const std::uint8_t report = productId == P::karstMini ? 10 : 8;
    const auto macros = [report] {
        std::vector<Reading> r;
        // The macro's index goes in request byte 2, and its value is judged at reply byte 3, not
        // at byte 2 as for a plain setting.
        for (std::uint8_t i = 0; i < 3; ++i)
            r.push_back({ "macro " + std::to_string(i), report, { 12, 1, i }, byteIn(3, percent), 27 });
        r.push_back(setting(report, "advanced", 11, flag));
        r.push_back(setting(report, "processing", 13, flag));
        return r;
    };
    switch (productId)
    {
        case P::karstMini:
            return { setting(report, "channel mode", 0, { { 0, 2 } }),    setting(report, "monitor 1", 1, flag),
                     setting(report, "monitor level 1", 2, monitorLevel), setting(report, "monitor 2", 5, flag),
                     setting(report, "monitor level 2", 6, monitorLevel), setting(report, "high-pass 1", 3, highPass),
                     setting(report, "high-pass 2", 4, highPass) };
        case P::sable2:
            return { setting(report, "pad", 0, flag), setting(report, "high-pass", 1, highPass),
                     setting(report, "HF boost", 2, flag), setting(report, "monitor", 3, flag),
                     setting(report, "monitor level", 4, monitorLevel) };
        case P::quillonPlus:
            return { setting(report, "high-pass", 1, highPass), setting(report, "monitor", 3, flag),
                     setting(report, "monitor level", 4, monitorLevel) };
        case P::brambleUsb:
        {
            // It knows the filter only off or on.
            auto r = macros();
            for (auto& s : { setting(report, "mute", 8, flag), setting(report, "monitor", 3, flag),
                             setting(report, "monitor level", 4, monitorLevel), setting(report, "high-pass", 1, flag) })
                r.push_back(s);
            return r;
        }
        case P::linnetFifthGen:
        {
            auto r = macros();
            r.push_back(setting(report, "high-pass", 1, highPass));
            // Asked on report 2, whereas the other settings of this microphone use report 8, so it
            // cannot be built with setting() and the shared report number.
            r.push_back({ "32-bit mode", 2, { 0x4E, 1 }, byteIn(2, flag), 27 });
            return r;
        }
        // The empty list also serves as the answer to isMicrophone(). A microphone without a case
        // here would be taken for a wireless unit and sent to readingsOf().
        default: return {};
    }
}

// What is wrong with the chain's records as the program reads them; empty when nothing.
std::string processingOutOfRange(const AllAudioFxParams& params, int layout)
{
    std::string wrong;
    // Adds to the text instead of stopping, so one run shows each value that is out. The condition
    // is written as a negation so that a NaN, which fails both comparisons, is reported. The
    // margin of 0.001 absorbs rounding: an attack of 0.0995 passes against a lower limit of 0.1.
    const auto expect = [&wrong](const char* what, double v, double low, double high) {
        if (!(v >= low - 1e-3 && v <= high + 1e-3))
            wrong += std::string(what) + " " + std::to_string(v) + "; ";
    };
    const auto c = params.compressor.get();
    if (c.mode != layout)
        wrong += "compressor layout " + std::to_string(c.mode) + "; ";
    // The two layouts keep their values in separate fields, so only the set belonging to the
    // layout in use is judged.
    if (c.mode == 2)
    {
        expect("threshold", c.threshold, -60, 0);
        expect("ratio", c.ratio, 1.5, 4.5);
        expect("attack", c.attack, 0.1, 10);
        expect("release", c.release, 5, 200);
        expect("gain", c.gain, 0, 9);
    }
    else if (c.mode == 1)
    {
        expect("threshold", c.blockThreshold, -60, 0);
        expect("ratio", c.blockRatio, 1, 20);
        expect("gain", c.blockGain, 0, 9);
    }
    const auto g = params.noiseGate.get();
    expect("gate threshold", g.threshold, -99, 0);
    expect("gate attack", g.attack, 0.1, 1000);
    expect("gate hold", g.hold, 0.05, 2.1);
    expect("gate release", g.release, 0.05, 2.1);
    expect("gate range", g.range, -99, 0);
    expect("gate hysteresis", g.hysteresis, 0, 1);
    const auto a = params.airglow.get();
    expect("harmonics", a.harmonics, 0, 100);
    expect("Airglow tune", a.tune, 600, 5000);
    expect("Airglow aux", a.aux, 0, 255);
    const auto d = params.deepwell.get();
    expect("drive", d.drive, 0, 100);
    expect("Deepwell tune", d.tune, 60, 312);
    return wrong;
}

class OutOfBoxHidUnits : public testing::Test
{
protected:
    OutOfBoxHidUnits() : table(std::make_unique<HidDevices>(desk.backend)) {}

    // The unit (and its parts) plugged and listed; its device id.
    int plug(const sim::SimulatedUnit& unit)
    {
        desk.plug(unit);
        table->Refresh();
        return idOf(unit);
    }
    static int idOf(const sim::SimulatedUnit& unit)
    {
        // Worked out from the unit's description and not looked up, so it also gives the id of a
        // part that was plugged along with its unit.
        return HidDevices::MakeDeviceId(makerUsbVendorId, unit.productId, unit.serial);
    }

    // Each reading's reply judged; what was wrong, one line each.
    std::string judge(int id, const std::vector<Reading>& readings)
    {
        std::string wrong;
        // Holds the device open for the whole run of readings and lets go of it when the function
        // returns.
        HidDeviceHandle open(*table, id);
        for (const auto& reading : readings)
        {
            Bytes request = reading.request;
            request.resize(reading.payload, 0);
            // A fresh zeroed buffer for each reading, so that no byte of an earlier reply can be
            // judged as part of this one.
            Bytes reply(reading.payload, 0);
            const auto answer = hidrequest::exchange(*table, id, reading.reportId, request.data(), request.size(),
                                                     reply.data(), reply.size(), 2000);
            // Acknowledgement comes first because the untouched buffer is all zeros, and zero is a
            // valid value for many settings. Without this check a silent unit would seem to report
            // them correctly.
            if (!answer.acknowledged(reply.data()))
                wrong += reading.what + ": not answered\n";
            else if (const auto w = reading.fits(reply); !w.empty())
                wrong += reading.what + ": " + w + "\n";
        }
        return wrong;
    }

    // Declared before the table, which is built on its backend: members are constructed in this
    // order and destroyed in reverse, so the desk outlives the table.
    sim::SimulatedDesk desk { false };
    std::unique_ptr<HidDevices> table;
};

bool isMicrophone(std::uint16_t productId)
{
    return !microphoneReadingsOf(productId).empty();
}

TEST_F(OutOfBoxHidUnits, EveryValueAUnitReportsIsOneItsPagesShow)
{
    int units = 0;
    for (const auto& unit : sim::simulatedUnits())
    {
        // A part comes with its unit; a unit in its bootloader has no settings.
        if (unit.attachment != sim::Attachment::hid || sim::inBootloader(unit) || isConsoleDevice(unit.productId)
            || unit.partOf != nullptr)
            continue;
        SCOPED_TRACE(unit.name);
        const int id = plug(unit);
        const auto readings = isMicrophone(unit.productId) ? microphoneReadingsOf(unit.productId)
                                                           : readingsOf(unit.productId);
        // The text is compared with an empty string instead of testing a flag, so a failure prints
        // each faulty reading of the unit at once.
        EXPECT_EQ(judge(id, readings), "");
        ++units;
        for (const auto* part : sim::partsOf(unit))
        {
            SCOPED_TRACE(part->name);
            EXPECT_EQ(judge(idOf(*part), readingsOf(part->productId)), "");
            ++units;
        }
    }
    // Guards against a loop that skips too much: with no units judged, each expectation above
    // would hold without having tested anything. Parts count towards the number.
    EXPECT_GE(units, 17) << "every microphone, the interface, every wireless unit and the charge case";
}

TEST_F(OutOfBoxHidUnits, EachMicrophonesProcessingReadsInRangeWithoutARepair)
{
    for (const char* name : { "karst-mini", "sable-2", "quillon-plus", "bramble-usb", "linnet-5th-gen" })
    {
        SCOPED_TRACE(name);
        const auto& unit = *sim::findSimulatedUnit(name);
        const int id = plug(unit);
        auto model = std::dynamic_pointer_cast<hidsim::UsbMicrophoneUnit>(desk.modelOf(unit));
        ASSERT_NE(model, nullptr);
        // The karst mini has two processing chains, each read through its own ZarnexFx; the others
        // have one.
        const int chains = unit.productId == P::karstMini ? 2 : 1;
        for (int chain = 0; chain < chains; ++chain)
        {
            SCOPED_TRACE(chain);
            ZarnexFx fx(*table, chain);
            // The target has to be set before active, since turning active on is what attaches to
            // the device and reads the chain.
            fx.targetId.setAlways(id);
            fx.active.set(true); // attaches: the whole chain read
            EXPECT_EQ(processingOutOfRange(fx.params, fx.TargetGeneration().compressorLayout), "");
            // Each processor comes off, as its page shows.
            EXPECT_FALSE(fx.params.compressor.get().enabled);
            EXPECT_FALSE(fx.params.noiseGate.get().enabled);
            fx.active.set(false);
        }
        // Checked as well as the ranges because a gate value that had been repaired could read as
        // in range afterwards. The model's record of writes shows whether that happened, and it is
        // read once all chains are done.
        EXPECT_TRUE(model->zarnexWrites().empty()) << "a noise gate out of range is repaired by a write";
    }
}

TEST_F(OutOfBoxHidUnits, AWirelessUnitsClockRunsOnFromWhatItWasSetTo)
{
    const auto& unit = *sim::findSimulatedUnit("vesper-tx");
    const int id = plug(unit);
    HidDeviceHandle open(*table, id);
    const auto clock = [&] {
        // Braces make a list of three bytes, while the parentheses make 36 zeros. If the exchange
        // fails, the reply stays zero and the clock reads as 0, which falls short of the time set
        // below.
        Bytes request { 1, 1, 0 }, reply(36, 0);
        request.resize(36, 0);
        hidrequest::exchange(*table, id, 9, request.data(), request.size(), reply.data(), reply.size(), 2000);
        return le32(reply, 2);
    };
    // Set as the program sets it, an hour back.
    Bytes write { 1, 0 };
    // An hour is far more than the minute allowed below, so a unit that ignored the write and kept
    // the present time would read about 3600 seconds too high and fail.
    const auto set = localWallClockNow() - 3600;
    // Lowest byte first, the order in which le32 reads it back.
    for (int k = 0; k < 4; ++k)
        write.push_back(std::uint8_t(set >> (8 * k)));
    write.resize(36, 0);
    Bytes reply(36, 0);
    ASSERT_TRUE(hidrequest::exchange(*table, id, 9, write.data(), write.size(), reply.data(), reply.size(), 250)
                    .acknowledged(reply.data()));
    const auto first = clock();
    EXPECT_GE(first, set);
    EXPECT_LE(first, set + 60);
    // The clock counts whole seconds, so two reads in a row may well be equal. It is polled until
    // it has moved past the first value, for a limited time.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return clock() > first; }, testing_support::boundedWaitMs(3000)))
        << "a second later it reads a second on";
}

} // namespace
