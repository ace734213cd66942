/*
 * Keeps the effect parameters in params in step with a USB microphone, for one chain of four
 * processors. The device's ids and version choose a wire format through zarnexGeneration, and the
 * free functions convert record fields to wire numbers and back. Switching active on or changing
 * targetId drops the old unit, reads the new one into params and only then links params to the
 * Send methods. Each processor has an image of what the unit is taken to hold, guarded by
 * sendLock, so that a send leaves out what has not changed.
 */
#include "devices/usb/ZarnexFx.h"

#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// --- product rules ------------------------------------------------------------

namespace {

// Packs a version into one number that compares in release order: 2.1.3 gives 2 * 65536 + 1 * 256
// + 3 = 131331. The order holds only while minor and patch stay below 256.
constexpr std::uint32_t version(std::uint32_t major, std::uint32_t minor, std::uint32_t patch)
{
    return major * 65536 + minor * 256 + patch;
}

// "From" thresholds: the rule holds at that version and above.
constexpr std::uint32_t always = 0;
// Works as a "from" threshold because no packed version in practical use reaches the largest
// 32-bit number. In a "below" column the same value has the opposite effect and matches every such
// version.
constexpr std::uint32_t never = std::numeric_limits<std::uint32_t>::max();

// One row per product, read by zarnexGeneration. Product 28 shows how the thresholds combine:
// 1.0.3 uses blocks and compressor layout 1, 1.0.4 uses parameter messages with compact values and
// layout 2, and 1.0.5 keeps those messages but sends the full values.
struct ProductRule
{
    std::uint16_t productId;
    std::uint8_t reportId; // 0: none
    std::uint32_t chainFrom;
    std::uint32_t parameterMessagesFrom;
    std::uint32_t compactValuesBelow; // never: always compact, always: never
    std::uint32_t layout2From;
    // Has no effect in rows whose layout2From is always, since every version is then at or above
    // 0.
    int layoutBelow; // compressor layout below layout2From
};

// clang-format off
constexpr ProductRule productRules[] = {
    // id  report chain             parameter messages compact below       layout 2 from     below
    { 21,  4,     version(1, 1, 9), version(2, 1, 3),  version(2, 1, 3),   version(2, 1, 3), 1 },
    { 26,  4,     version(2, 0, 4), never,             never,              never,            1 },
    { 28,  4,     always,           version(1, 0, 4),  version(1, 0, 5),   version(1, 0, 4), 1 },
    { 35,  6,     always,           never,             never,              never,            1 },
    { 51,  4,     always,           always,            always,             always,           0 },
    { 53,  4,     always,           always,            always,             always,           0 },
    { 56,  0,     never,            never,             always,             always,           0 },
    { 57,  0,     never,            never,             always,             always,           0 },
    { 58,  4,     always,           always,            always,             always,           0 },
    { 60,  4,     always,           always,            always,             always,           0 },
    { 62,  4,     always,           always,            always,             always,           0 },
    { 74,  4,     always,           always,            always,             always,           0 },
    { 76,  4,     always,           always,            always,             always,           0 },
    { 84,  4,     always,           always,            always,             always,           0 },
    { 85,  0,     never,            never,             always,             always,           0 },
};
// clang-format on

} // namespace

// Finds the row of the product and applies its thresholds to the packed version v. Another vendor
// or an unlisted product gets the default-built generation.
ZarnexGeneration zarnexGeneration(std::uint16_t vendorId, std::uint16_t productId, std::uint32_t v)
{
    ZarnexGeneration g;
    if (vendorId != makerUsbVendorId)
        return g;
    for (const ProductRule& r : productRules)
    {
        if (r.productId != productId)
            continue;
        g.reportId = r.reportId;
        // A product without a report has no way to carry the chain, so report 0 rules the chain
        // out whatever the version.
        g.chain = r.reportId != 0 && v >= r.chainFrom;
        g.parameterMessages = v >= r.parameterMessagesFrom;
        // The one threshold that works downwards. With always (0) the test is false for every v,
        // as an unsigned number is never below 0.
        g.compactValues = v < r.compactValuesBelow;
        g.compressorLayout = v >= r.layout2From ? 2 : r.layoutBelow;
        break;
    }
    return g;
}

// --- conversions --------------------------------------------------------------

namespace {

using Message = ZarnexFx::Message;

// These four go into byte 1 of a message. A block carries all the fields of a processor at once, a
// parameter message just the one named by its index.
constexpr std::uint8_t blockWrite = 0;
constexpr std::uint8_t blockRead = 1;
constexpr std::uint8_t parameterWrite = 2;
constexpr std::uint8_t parameterRead = 3;

// The numbers are part of the protocol: command() adds them to four times the chain index, so they
// must stay 0 to 3 in this order.
enum Processor : int
{
    compressorProcessor = 0,
    noiseGateProcessor = 1,
    airglowProcessor = 2,
    deepwellProcessor = 3,
};

constexpr double sampleRate = 48000.0;
constexpr double blockScale = 65536.0;
// 2 to the power of 31. A fraction of exactly 1.0 lands one past the largest int32, and saturate
// brings it down to 2147483647.
constexpr double q31Scale = 2147483648.0;

// Float to int32, truncating toward zero and saturating at both ends; NaN
// gives 0 (encoders clamp NaN away before this, so only bad arithmetic gets here).
std::int32_t saturate(double v)
{
    if (std::isnan(v))
        return 0;
    // Both limits are tested before the cast, because casting a double that does not fit an int32
    // is undefined behaviour in C++.
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// A record field held to its range; NaN takes the range's lower bound, so no
// NaN ever reaches the wire.
double clampField(float v, double low, double high)
{
    // std::clamp would let NaN through, since every comparison with NaN is false, so it is caught
    // first.
    if (std::isnan(v))
        return low;
    return std::clamp(static_cast<double>(v), low, high);
}

// A control step 0..255 from its unclamped real value.
int stepOf(double x)
{
    // The fraction is cut off, not rounded: 127.5 gives 127. The functions that read a step back
    // count on this and aim for the middle of the step.
    return std::clamp(saturate(x), 0, 255);
}

// Writes the value least significant byte first: 65536 goes out as 0, 0, 1, 0. The shifts work on
// the unsigned form so that negative values keep their two's complement bytes.
void put32(Message& m, std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i)
        m[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t get32(const Message& m, std::size_t at)
{
    std::uint32_t u = 0;
    // Each byte is widened to 32 bits before the shift; as a plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    for (std::size_t i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(m[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

std::int32_t tableValue(const ZarnexTables::Table& t, int step)
{
    return t[static_cast<std::size_t>(std::clamp(step, 0, 255))];
}

// Compressor, parameter layout.
int thresholdStep(float threshold)
{
    // The scale runs backwards: 0 dB gives step 0, -60 dB step 255 and -30 dB step 127.
    return stepOf((1.0 - (clampField(threshold, -60.0, 0.0) + 60.0) / 60.0) * 255.0);
}
// Linear over 1.5 to 4.5. This step goes to the unit as it is, with no table in between, so a
// ratio of 3.0 is sent as 127.
std::uint8_t ratioByte(float ratio)
{
    return static_cast<std::uint8_t>(stepOf((clampField(ratio, 1.5, 4.5) - 1.5) / 3.0 * 255.0));
}
// Logarithmic over the two decades from 0.1 to 10, hence the factor 0.5: an attack of 1.0 is one
// decade up and gives 0.5 * 255, step 127.
int attackStep(float attack)
{
    return stepOf(std::log10(clampField(attack, 0.1, 10.0) / 0.1) * 0.5 * 255.0);
}
// Logarithmic like the attack; 1.60206 is the number of decades from 5 to 200. A release of 50 is
// one decade up and gives 255 / 1.60206, step 159.
int releaseStep(float release)
{
    return stepOf(std::log10(clampField(release, 5.0, 200.0) / 5.0) / 1.60206 * 255.0);
}
int gainStep(float gain)
{
    return stepOf(clampField(gain, 0.0, 9.0) / 9.0 * 255.0);
}

// Compressor, block layout, always 16.16. The fields have no documented
// range; ratio is held at 1 and above and attack and release at 0 and above,
// their coefficients capped at 1 (the attack's cap as the unit defines it,
// the release's so that 0 s cannot overflow).
std::int32_t blockFixed(float v)
{
    // A field without a range has no lower bound for NaN to fall back on, so NaN is sent as 0
    // here.
    return saturate(std::isnan(v) ? 0.0 : static_cast<double>(v) * blockScale);
}
std::int32_t blockRatioValue(float ratio)
{
    // Holding the ratio at 1 or above keeps the slope within 0 to 1. A ratio of 1 gives 0, a ratio
    // of 4 gives 0.75 * 65536 = 49152, and an infinite ratio gives 65536.
    const double r = clampField(ratio, 1.0, std::numeric_limits<double>::infinity());
    return saturate((1.0 - 1.0 / r) * blockScale);
}
std::int32_t cappedCoefficient(double c)
{
    // Written as a negated test so that NaN takes the cap too, along with the infinity that a time
    // of 0 produces.
    return !(c <= 1.0) ? static_cast<std::int32_t>(blockScale) : saturate(c * blockScale);
}
// The coefficient is 8 divided by the attack time in samples. 10 ms is 480 samples, and 8 / 480 *
// 65536 gives 1092. Below 8 samples, about 0.167 ms, the cap applies.
std::int32_t blockAttackValue(float attackMs)
{
    const double a = clampField(attackMs, 0.0, std::numeric_limits<double>::infinity());
    return cappedCoefficient(8.0 / (a / 1000.0 * sampleRate));
}
// The same idea with 7 in place of 8 and the time in seconds instead of milliseconds: 0.1 s is
// 4800 samples and gives 95.
std::int32_t blockReleaseValue(float releaseSeconds)
{
    const double r = clampField(releaseSeconds, 0.0, std::numeric_limits<double>::infinity());
    return cappedCoefficient(7.0 / (r * sampleRate));
}

// The block layout read back: each converted field at the middle of the span
// of reals that truncate to the device's number, so that writing what was
// read gives the same number again. Numbers beyond what a write can give are
// held to the nearest one it can.
float readBlockFixed(std::int32_t v)
{
    // No half step is added here: v / 65536 is the very value that multiplies back to v, as long
    // as a float can hold it exactly.
    return static_cast<float>(v / blockScale);
}
float readBlockRatio(std::int32_t v)
{
    // The upper limit is 65535 because a slope of 1 or more would make the divisor below zero or
    // negative. 49152 reads as about 4.0001, which is written as 49152 again.
    const double slope = (std::clamp(v, 0, 65535) + 0.5) / blockScale;
    return static_cast<float>(1.0 / (1.0 - slope));
}
double readCoefficient(std::int32_t v)
{
    // The added half also keeps the result above zero, so the two callers can divide by it even
    // when the unit reports 0.
    return (std::clamp(v, 0, 65536) + 0.5) / blockScale;
}
float readBlockAttack(std::int32_t v)
{
    // Inverse of blockAttackValue: 1092 becomes 1092.5 / 65536 and reads as about 9.998 ms, which
    // gives 1092 again.
    return static_cast<float>(8.0 / (readCoefficient(v) * sampleRate) * 1000.0);
}
float readBlockRelease(std::int32_t v)
{
    return static_cast<float>(7.0 / (readCoefficient(v) * sampleRate));
}

// Noise gate. Threshold and range are held to -100..0 dB (the floor a read
// gives, and full scale), hold and release to the 0.05..2.1 s a unit keeps.
constexpr double gateFloorDb = -100.0;
constexpr double gateAttackMinMs = 0.1, gateAttackMaxMs = 1000.0;
constexpr double gateTimeMin = 0.05, gateTimeMax = 2.1;
// The coefficients that gateAttack computes for 1000 ms and for 0.1 ms, before scaling. They must
// be worked out anew if the attack range, its formula or the sample rate changes.
constexpr double attackCoefficientMin = 0.00010416124, attackCoefficientMax = 0.61639196;

// Turns decibels into an amplitude and scales it by q: -20 dB is 0.1, which is 6553 in 16.16. 0 dB
// is exactly 1.0 and saturates under the 2^31 scale.
std::int32_t gateLevel(float db, double q)
{
    return saturate(std::pow(10.0, clampField(db, gateFloorDb, 0.0) / 20.0) * q);
}
// Derives a one-pole style coefficient from the angle 5000 / (attack in ms * 48000), using its
// cosine c. A longer attack means a smaller angle and a smaller coefficient. gateAttackOf solves
// the same equation backwards, so the two must change together.
std::int32_t gateAttack(float attackMs, double q)
{
    const double a = clampField(attackMs, gateAttackMinMs, gateAttackMaxMs);
    const double c = std::cos(1.0 / ((a / 1000.0) / 5.0) / sampleRate);
    // The expression under the root equals (c - 1) * (c - 3), which is zero or more for any
    // cosine. Near c = 1 rounding can push it slightly below zero, and std::max keeps the root
    // from giving NaN.
    const double x = (c - 1.0) + std::sqrt(std::max(0.0, c * c - 4.0 * c + 3.0));
    return saturate(x * q);
}
std::int32_t gateTime(float seconds, double q)
{
    // The coefficient is one over the time in samples: 0.1 s gives 1 / 4800, which is 13 in 16.16.
    // The clamp keeps the divisor away from zero.
    return saturate(1.0 / (clampField(seconds, gateTimeMin, gateTimeMax) * sampleRate) * q);
}
// Maps 0..1 to a level of -1 to -8 dB and sends its amplitude, so 0.5 stands for -4.5 dB.
std::int32_t gateHysteresis(float h, double q)
{
    return saturate(std::pow(10.0, (-7.0 * clampField(h, 0.0, 1.0) - 1.0) / 20.0) * q);
}

double gateDbOf(double x)
{
    // 0.00001 is -100 dB. Returning the floor here also keeps zero and negative numbers away from
    // the logarithm.
    if (x < 0.00001)
        return gateFloorDb;
    return std::min(0.0, 20.0 * std::log10(x));
}
double readGateDb(std::int32_t v, double q)
{
    return gateDbOf(v / q);
}
// Solves the equation of gateAttack for the cosine: with b = x + 1, c = (3 - b * b) / (4 - 2 * b).
// As the coefficient is held to its range first, b stays below 2 and the divisor above zero.
double gateAttackOf(double x)
{
    const double a = std::clamp(x, attackCoefficientMin, attackCoefficientMax);
    const double b = a + 1.0;
    const double c = std::clamp((3.0 - b * b) / (4.0 - 2.0 * b), -1.0, 1.0);
    const double angle = std::acos(c);
    // An angle of 0 would divide by zero below. It stands for an endlessly long attack, so the
    // longest one is given.
    if (!(angle > 0.0))
        return gateAttackMaxMs;
    return std::clamp(1.0 / (angle * sampleRate) * 5000.0, gateAttackMinMs, gateAttackMaxMs);
}
// 0 for a zero (or negative) coefficient.
double gateTimeOf(double x)
{
    return x > 0.0 ? 1.0 / (x * sampleRate) : 0.0;
}
// Undoes gateHysteresis: -4.5 dB gives (1 - 4.5) / -7 = 0.5. Levels outside -8 to -1 dB go to the
// nearer end, 1 or 0.
double gateHysteresisOf(double x)
{
    const double d = gateDbOf(x);
    if (d < -8.0)
        return 1.0;
    if (d > -1.0)
        return 0.0;
    return (1.0 + d) / -7.0;
}

// Airglow and Deepwell.
int amountStep(float percent)
{
    // Shared by Airglow harmonics and Deepwell drive: 50 percent gives step 127, 100 percent step
    // 255.
    return stepOf(clampField(percent, 0.0, 100.0) / 100.0 * 255.0);
}
int airglowTuneStep(float hz)
{
    return stepOf((clampField(hz, 600.0, 5000.0) - 600.0) / 4400.0 * 255.0);
}
std::uint8_t deepwellTuneByte(float hz)
{
    return static_cast<std::uint8_t>(stepOf((clampField(hz, 60.0, 312.0) - 60.0) / 252.0 * 255.0));
}
std::uint8_t auxByte(float aux)
{
    return static_cast<std::uint8_t>(stepOf(clampField(aux, 0.0, 255.0)));
}

// --- reading back -----------------------------------------------------------

// A unit's number stands for the span of values a write turns into it. Read
// back, it gives the shortest decimal of the field's range in that span: a
// multiple of the largest power of ten the span holds one of, the nearer to
// mid (a value inside the span) of two. What the program wrote reads back
// as itself, so a default written again sends nothing, and what was read
// writes the same number again. A span finer than a float's step holds no
// such float: mid.
template <typename WritesBack>
float simplestInSpan(double mid, double low, double high, WritesBack writesBack)
{
    // The candidate is tested as a float, because that is how the record stores it; the conversion
    // alone can move a value into the neighbouring step.
    const auto fits = [&](double c) { return c >= low && c <= high && writesBack(static_cast<float>(c)); };
    const double m = std::clamp(mid, low, high);
    // Zero is tried first as the simplest value of all. It must also be kept from the logarithm
    // below.
    if (fits(0.0))
        return 0.0f;
    if (m != 0.0 && std::isfinite(m))
    {
        // Starts one power of ten above the value and gets ten times finer with each pass. Amount
        // step 100 has its middle at 39.41: of 0, 100, 30, 40 and 39 none is written as 100 again,
        // and 39.4 is the first that is.
        const int top = static_cast<int>(std::floor(std::log10(std::abs(m)))) + 1;
        for (int place = top; place > top - 10; --place)
        {
            const double scale = std::pow(10.0, -place);
            // floor rounds toward minus infinity, so below really is the lower neighbour for
            // negative decibel values as well.
            const double k = std::floor(m * scale);
            const double below = k / scale, above = (k + 1.0) / scale;
            const bool belowFirst = m - below <= above - m;
            if (fits(belowFirst ? below : above))
                return static_cast<float>(belowFirst ? below : above);
            if (fits(belowFirst ? above : below))
                return static_cast<float>(belowFirst ? above : below);
        }
    }
    return static_cast<float>(m);
}

// The noise gate's fractions; values held at the ends of their ranges (the
// floor, a coefficient beyond its clamp, an out-of-range time) read as they are.
float readGateLevel(std::int32_t v, double q)
{
    // The span test makes no sense at the two ends, where many numbers clamp to one value, so
    // those return early. Elsewhere v + 0.5 is the middle of the span: 6553 in 16.16 is about
    // -20.0001 dB and reads as -20.
    const double plain = readGateDb(v, q);
    if (plain <= gateFloorDb || plain >= 0.0)
        return static_cast<float>(plain);
    return simplestInSpan(gateDbOf((v + 0.5) / q), gateFloorDb, 0.0, [&](float db) { return gateLevel(db, q) == v; });
}
float readGateAttack(std::int32_t v, double q)
{
    const double x = v / q;
    // Beyond either limit, writing the value back could not give v again, so the search is skipped
    // and the end of the range is returned.
    if (x <= attackCoefficientMin || x >= attackCoefficientMax)
        return static_cast<float>(gateAttackOf(x));
    return simplestInSpan(gateAttackOf((v + 0.5) / q), gateAttackMinMs, gateAttackMaxMs,
                          [&](float ms) { return gateAttack(ms, q) == v; });
}
float readGateTime(std::int32_t v, double q)
{
    const double plain = gateTimeOf(v / q);
    // A time outside the range is returned unclamped on purpose: readNoiseGate recognises a unit
    // that lost its settings by it. A coefficient of 0 arrives here as 0 s.
    if (plain < gateTimeMin || plain > gateTimeMax)
        return static_cast<float>(plain);
    return simplestInSpan(gateTimeOf((v + 0.5) / q), gateTimeMin, gateTimeMax,
                          [&](float s) { return gateTime(s, q) == v; });
}
float readGateHysteresis(std::int32_t v, double q)
{
    const double d = readGateDb(v, q);
    if (d < -8.0 || d > -1.0)
        return static_cast<float>(gateHysteresisOf(v / q));
    return simplestInSpan(gateHysteresisOf((v + 0.5) / q), 0.0, 1.0,
                          [&](float h) { return gateHysteresis(h, q) == v; });
}

// The compressor's parameter layout, from its control steps.
float readThreshold(int step)
{
    // Step 127 has its middle at -60 * 127.5 / 255 = -30 and reads as -30. For step 255 the middle
    // lies past -60 and simplestInSpan clamps it back.
    return simplestInSpan(-60.0 * (step + 0.5) / 255.0, -60.0, 0.0, [&](float t) { return thresholdStep(t) == step; });
}
float readRatio(std::uint8_t b)
{
    return simplestInSpan((b + 0.5) / 255.0 * 3.0 + 1.5, 1.5, 4.5, [&](float r) { return ratioByte(r) == b; });
}
float readAttack(int step)
{
    // Undoes the logarithm of attackStep: step 127 gives 0.1 * 10^1, an attack of 1.0.
    return simplestInSpan(0.1 * std::pow(10.0, 2.0 * (step + 0.5) / 255.0), 0.1, 10.0,
                          [&](float a) { return attackStep(a) == step; });
}
float readRelease(int step)
{
    return simplestInSpan(5.0 * std::pow(10.0, 1.60206 * (step + 0.5) / 255.0), 5.0, 200.0,
                          [&](float r) { return releaseStep(r) == step; });
}
float readGain(int step)
{
    return simplestInSpan(9.0 * (step + 0.5) / 255.0, 0.0, 9.0, [&](float g) { return gainStep(g) == step; });
}

// Airglow and Deepwell, from their bytes.
float readAmount(std::uint8_t b)
{
    return simplestInSpan((b + 0.5) / 255.0 * 100.0, 0.0, 100.0, [&](float p) { return amountStep(p) == b; });
}
float readAirglowTune(std::uint8_t b)
{
    return simplestInSpan((b + 0.5) / 255.0 * 4400.0 + 600.0, 600.0, 5000.0,
                          [&](float hz) { return airglowTuneStep(hz) == b; });
}
float readDeepwellTune(std::uint8_t b)
{
    return simplestInSpan((b + 0.5) / 255.0 * 252.0 + 60.0, 60.0, 312.0,
                          [&](float hz) { return deepwellTuneByte(hz) == b; });
}

// Values begin at byte 3. The remaining bytes are zero, and a block write uses the index position
// for the enabled flag.
Message request(std::uint8_t command, std::uint8_t sub, std::uint8_t index = 0)
{
    Message m {};
    m[0] = command;
    m[1] = sub;
    m[2] = index;
    return m;
}

// One parameter write: its message, or nothing when the index has none.
struct Parameter
{
    bool exists = false;
    Message message {};
};

// Builds the write for one index. Index 0 is the enabled flag in both layouts; the meaning of the
// others depends on the mode. Layout 2 looks its control steps up in the tables, apart from the
// ratio, while layout 1 sends 16.16 numbers and a final flag byte.
Parameter compressorParameter(std::uint8_t command, const CompressorParams& r, int index, const ZarnexTables& t)
{
    Parameter p { true, request(command, parameterWrite, static_cast<std::uint8_t>(index)) };
    Message& m = p.message;
    if (index == 0)
    {
        m[3] = r.enabled ? 1 : 0;
        return p;
    }
    if (r.mode == 2)
    {
        switch (index)
        {
            case 1: put32(m, 3, tableValue(t.threshold, thresholdStep(r.threshold))); return p;
            case 2: m[3] = ratioByte(r.ratio); return p;
            case 3: put32(m, 3, tableValue(t.attack, attackStep(r.attack))); return p;
            case 4: put32(m, 3, tableValue(t.release, releaseStep(r.release))); return p;
            case 5: put32(m, 3, tableValue(t.gain, gainStep(r.gain))); return p;
            default: return {};
        }
    }
    if (r.mode == 1)
    {
        switch (index)
        {
            case 1: put32(m, 3, blockFixed(r.blockThreshold)); return p;
            case 2: put32(m, 3, blockRatioValue(r.blockRatio)); return p;
            case 3: put32(m, 3, blockAttackValue(r.blockAttack)); return p;
            case 4: put32(m, 3, blockFixed(r.blockFourth)); return p;
            case 5: put32(m, 3, blockReleaseValue(r.blockRelease)); return p;
            case 6: put32(m, 3, blockFixed(r.blockGain)); return p;
            case 7: m[3] = r.blockFlag; return p;
            default: return {};
        }
    }
    return {};
}

// Counts index 0 as well. For any other mode the result is 0, so not even the enabled flag is read
// or sent.
int compressorParameterCount(int mode)
{
    return mode == 2 ? 6 : mode == 1 ? 8 : 0;
}

bool compressorParameterDiffers(const CompressorParams& a, const CompressorParams& b, int index)
{
    if (index == 0)
        return a.enabled != b.enabled;
    // Records of different layouts have no fields in common to compare, so every index past the
    // flag counts as changed.
    if (a.mode != b.mode)
        return true;
    const auto differ = [](float x, float y) { return !sameParamValue(x, y); };
    if (a.mode == 2)
    {
        switch (index)
        {
            case 1: return differ(a.threshold, b.threshold);
            case 2: return differ(a.ratio, b.ratio);
            case 3: return differ(a.attack, b.attack);
            case 4: return differ(a.release, b.release);
            case 5: return differ(a.gain, b.gain);
            default: return false;
        }
    }
    switch (index)
    {
        case 1: return differ(a.blockThreshold, b.blockThreshold);
        case 2: return differ(a.blockRatio, b.blockRatio);
        case 3: return differ(a.blockAttack, b.blockAttack);
        case 4: return differ(a.blockFourth, b.blockFourth);
        case 5: return differ(a.blockRelease, b.blockRelease);
        case 6: return differ(a.blockGain, b.blockGain);
        case 7: return a.blockFlag != b.blockFlag;
        default: return false;
    }
}

// The six 32-bit values of the gate in index order.
std::array<std::int32_t, 6> gateValues(const NoiseGateParams& r, double q)
{
    // Entry i belongs to parameter index i + 1, as index 0 is the enabled flag. In a block the
    // same entry sits at byte 3 + 4 * i.
    return { gateLevel(r.threshold, q), gateAttack(r.attack, q), gateTime(r.hold, q),
             gateTime(r.release, q),    gateLevel(r.range, q),   gateHysteresis(r.hysteresis, q) };
}

bool gateParameterDiffers(const NoiseGateParams& a, const NoiseGateParams& b, int index)
{
    switch (index)
    {
        case 0: return a.enabled != b.enabled;
        case 1: return !sameParamValue(a.threshold, b.threshold);
        case 2: return !sameParamValue(a.attack, b.attack);
        case 3: return !sameParamValue(a.hold, b.hold);
        case 4: return !sameParamValue(a.release, b.release);
        case 5: return !sameParamValue(a.range, b.range);
        case 6: return !sameParamValue(a.hysteresis, b.hysteresis);
        default: return false;
    }
}

// Airglow harmonics or Deepwell drive as index 1.
void putAmount(Message& m, float percent, bool compact, const ZarnexTables& t)
{
    const int s = amountStep(percent);
    // The full form carries the table value in bytes 3 to 6 and the bare step in byte 7.
    // readAmount needs only the step, which saves a search through the table when reading.
    if (compact)
        m[3] = static_cast<std::uint8_t>(s);
    else
    {
        put32(m, 3, tableValue(t.percent, s));
        m[7] = static_cast<std::uint8_t>(s);
    }
}

Parameter airglowParameter(std::uint8_t command, const AirglowParams& r, int index, bool compact, const ZarnexTables& t)
{
    Parameter p { true, request(command, parameterWrite, static_cast<std::uint8_t>(index)) };
    Message& m = p.message;
    switch (index)
    {
        case 0: m[3] = r.enabled ? 1 : 0; return p;
        case 1: putAmount(m, r.harmonics, compact, t); return p;
        case 2:
        {
            const int s = airglowTuneStep(r.tune);
            if (compact)
                m[3] = static_cast<std::uint8_t>(s);
            else
            {
                // Two table values fill bytes 3 to 10 and the step follows in byte 11, which a
                // reply returns in byte 10.
                put32(m, 3, tableValue(t.tuneA, s));
                put32(m, 7, tableValue(t.tuneB, s));
                m[11] = static_cast<std::uint8_t>(s);
            }
            return p;
        }
        // Index 3, which readAirglow reads as aux, has no write message; aux goes out only in a
        // block.
        default: return {};
    }
}

Parameter deepwellParameter(std::uint8_t command, const DeepwellParams& r, int index, bool compact,
                            const ZarnexTables& t)
{
    Parameter p { true, request(command, parameterWrite, static_cast<std::uint8_t>(index)) };
    Message& m = p.message;
    switch (index)
    {
        case 0: m[3] = r.enabled ? 1 : 0; return p;
        case 1: putAmount(m, r.drive, compact, t); return p;
        // The tune is a single byte in both the compact and the full form, unlike that of Airglow.
        case 2: m[3] = deepwellTuneByte(r.tune); return p;
        default: return {};
    }
}

// Serves Airglow and Deepwell alike, with the amount being harmonics or drive. It does not look at
// aux, which parameter writes do not carry.
bool enhancerDiffers(bool enabledA, float amountA, float tuneA, bool enabledB, float amountB, float tuneB, int index)
{
    switch (index)
    {
        case 0: return enabledA != enabledB;
        case 1: return !sameParamValue(amountA, amountB);
        case 2: return !sameParamValue(tuneA, tuneB);
        default: return false;
    }
}

} // namespace

// --- the object ---------------------------------------------------------------

struct ZarnexFx::Wire
{
    // The same number that attachedId uses for "no unit".
    int id = -1;
    int productId = 0;
    ZarnexGeneration generation;
    double q = blockScale; // the fraction scale of the generation
};

ZarnexFx::ZarnexFx(HidDevices& devices, int index, const ZarnexTables& deviceTables)
    : chainIndex(index), hidDevices(devices), tables(deviceTables)
{
    // All attaching and detaching starts from this signal; the target is not followed until active
    // reports true.
    active.changed.connect([this](bool on) { OnActiveChanged(on); });
}

ZarnexFx::~ZarnexFx()
{
    // Cleared first, so that a SendToAttached from here on finds no unit. The links go before the
    // handle so that a parameter change no longer starts a send.
    attachedId.store(-1);
    targetLink.disconnect();
    compressorLink.disconnect();
    noiseGateLink.disconnect();
    airglowLink.disconnect();
    deepwellLink.disconnect();
    handle.reset();
}

// Looks at the current target afresh on each call, so a new target or a unit that has gone is
// noticed at once.
std::optional<ZarnexFx::Wire> ZarnexFx::wire() const
{
    return wireFor(targetId.get());
}

std::optional<ZarnexFx::Wire> ZarnexFx::attachedWire() const
{
    // Loaded once, so that the test and the lookup use the same id even if another thread changes
    // it in between.
    const int id = attachedId.load();
    if (id == -1)
        return std::nullopt;
    return wireFor(id);
}

// Gives nothing for an unknown device or a product without a report. The other methods therefore
// need only test for a missing wire and, where it matters, for the chain.
std::optional<ZarnexFx::Wire> ZarnexFx::wireFor(int id) const
{
    const auto info = hidDevices.GetDeviceInfo(id);
    if (!info)
        return std::nullopt;
    Wire w;
    w.id = id;
    w.productId = info->productId;
    w.generation = zarnexGeneration(info->vendorId, info->productId,
                                    version(info->versionMajor, info->versionMinor, info->versionPatch));
    if (w.generation.reportId == 0)
        return std::nullopt;
    // Only the noise gate uses this scale; the block layout of the compressor is 16.16 in every
    // generation.
    w.q = w.generation.parameterMessages ? q31Scale : blockScale;
    return w;
}

ZarnexGeneration ZarnexFx::TargetGeneration() const
{
    const auto w = wire();
    return w ? w->generation : ZarnexGeneration {};
}

bool ZarnexFx::UsesParameterMessages() const
{
    return TargetGeneration().parameterMessages;
}

bool ZarnexFx::UsesCompactValues() const
{
    return TargetGeneration().compactValues;
}

std::uint8_t ZarnexFx::command(int processor) const
{
    // Each chain takes four command numbers in a row: the noise gate of chain 1 is 1 * 4 + 1 = 5.
    return static_cast<std::uint8_t>(chainIndex * 4 + processor);
}

// Sends one message and waits for its reply. replyEnd is one past the last reply byte the caller
// will use: 2 for a plain acknowledgement, 6 for a 32-bit value in bytes 2 to 5. A reply too short
// for that counts as a failure, so stale bytes in the buffer are not taken for data.
bool ZarnexFx::transact(const Wire& w, const Message& req, Message& reply, std::size_t replyEnd)
{
    const hidrequest::Reply r = hidrequest::exchange(hidDevices, w.id, w.generation.reportId, req.data(), req.size(),
                                                     reply.data(), reply.size(), replyTimeoutMs);
    return r.acknowledged(reply.data()) && r.reaches(replyEnd);
}

bool ZarnexFx::Exchange(const Message& req, Message& reply)
{
    const auto w = wire();
    if (!w)
        return false;
    return transact(*w, req, reply, 2);
}

// The value in a parameter reply starts at byte 2, one earlier than in the matching write.
bool ZarnexFx::readParameter(const Wire& w, int processor, int index, Message& reply, std::size_t valueEnd)
{
    return transact(w, request(command(processor), parameterRead, static_cast<std::uint8_t>(index)), reply, valueEnd);
}

// --- attaching ------------------------------------------------------------------

void ZarnexFx::OnActiveChanged(bool on)
{
    // Runs for on and off alike, so switching on twice cannot leave two sets of links behind.
    attachedId.store(-1);
    targetLink.disconnect();
    compressorLink.disconnect();
    noiseGateLink.disconnect();
    airglowLink.disconnect();
    deepwellLink.disconnect();
    if (!on)
        return;
    targetLink = targetId.changed.connect([this](int id) { OnTargetChanged(id); });
    // The link reports only later changes, so the target that is already set is handled here.
    OnTargetChanged(targetId.get());
}

// The order matters: the old unit is withdrawn and its images marked invalid, then the new one is
// opened and read, then params is linked, and its id is published last.
void ZarnexFx::OnTargetChanged(int id)
{
    attachedId.store(-1);
    handle.reset();
    compressorLink.disconnect();
    noiseGateLink.disconnect();
    airglowLink.disconnect();
    deepwellLink.disconnect();
    {
        // Waits out a send of another thread to the unit before.
        std::lock_guard<std::mutex> lock(sendLock);
        // With an invalid image the next send cannot skip anything, as nothing is known about the
        // new unit yet.
        deviceCompressor.valid = false;
        deviceNoiseGate.valid = false;
        deviceAirglow.valid = false;
        deviceDeepwell.valid = false;
    }

    const auto w = wire();
    // wire() reads targetId again. If it has moved on since this signal was raised, this call is
    // out of date and attaches nothing.
    if (!w || w->id != id || !w->generation.chain)
        return;
    handle = std::make_unique<HidDeviceHandle>(hidDevices, id);
    ReadAll();
    // After the read, so what came from the unit is not sent back to it.
    compressorLink = params.compressor.changed.connect([this](const CompressorParams& r) { SendCompressor(r); });
    noiseGateLink = params.noiseGate.changed.connect([this](const NoiseGateParams& r) { SendNoiseGate(r); });
    airglowLink = params.airglow.changed.connect([this](const AirglowParams& r) { SendAirglow(r); });
    deepwellLink = params.deepwell.changed.connect([this](const DeepwellParams& r) { SendDeepwell(r); });
    // From here on SendToAttached reaches the unit; until then it returns false.
    attachedId.store(id);
}

// --- reading --------------------------------------------------------------------

void ZarnexFx::ReadAll()
{
    const auto w = wire();
    if (!w || !w->generation.chain)
        return;
    // Stops at the first failure, so a unit that does not answer costs one failed exchange and not
    // one for every remaining processor.
    if (readCompressor(*w) && readNoiseGate(*w) && readAirglow(*w))
        readDeepwell(*w);
}

// Reads into a local record and touches the image and params only when everything has arrived; a
// failure halfway leaves both as they were.
bool ZarnexFx::readCompressor(const Wire& w)
{
    CompressorParams r;
    r.mode = w.generation.compressorLayout;
    Message reply {};
    if (w.generation.parameterMessages)
    {
        const int count = compressorParameterCount(r.mode);
        for (int index = 0; index < count; ++index)
        {
            // The enabled flag, the ratio of layout 2 and the flag of layout 1 are single bytes,
            // so their replies need to reach only byte 2.
            const bool oneByte = index == 0 || (r.mode == 2 && index == 2) || (r.mode == 1 && index == 7);
            if (!readParameter(w, compressorProcessor, index, reply, oneByte ? 3 : 6))
                return false;
            const std::uint8_t byte = reply[2];
            const std::int32_t value = get32(reply, 2);
            if (index == 0)
                r.enabled = byte != 0;
            else if (r.mode == 2)
            {
                switch (index)
                {
                    // The unit reports table values, so each is first looked up as a control step
                    // and then read as the simplest field value for that step. The ratio is
                    // already a step.
                    case 1: r.threshold = readThreshold(stepAtLeast(tables.threshold, value)); break;
                    case 2: r.ratio = readRatio(byte); break;
                    case 3: r.attack = readAttack(stepAtMost(tables.attack, value)); break;
                    case 4: r.release = readRelease(stepAtMost(tables.release, value)); break;
                    case 5: r.gain = readGain(stepAtLeast(tables.gain, value)); break;
                    default: break;
                }
            }
            else
            {
                switch (index)
                {
                    case 1: r.blockThreshold = readBlockFixed(value); break;
                    case 2: r.blockRatio = readBlockRatio(value); break;
                    case 3: r.blockAttack = readBlockAttack(value); break;
                    case 4: r.blockFourth = readBlockFixed(value); break;
                    case 5: r.blockRelease = readBlockRelease(value); break;
                    case 6: r.blockGain = readBlockFixed(value); break;
                    case 7: r.blockFlag = byte; break;
                    default: break;
                }
            }
        }
    }
    else
    {
        if (!transact(w, request(command(compressorProcessor), blockRead), reply, messageLength))
            return false;
        if (r.mode == 1)
        {
            // Block replies use the same offsets as block writes: the flag in byte 2, then six
            // 32-bit values from byte 3, and the last flag in byte 27.
            r.enabled = reply[2] != 0;
            r.blockThreshold = readBlockFixed(get32(reply, 3));
            r.blockRatio = readBlockRatio(get32(reply, 7));
            r.blockAttack = readBlockAttack(get32(reply, 11));
            r.blockFourth = readBlockFixed(get32(reply, 15));
            r.blockRelease = readBlockRelease(get32(reply, 19));
            r.blockGain = readBlockFixed(get32(reply, 23));
            r.blockFlag = reply[27];
        }
    }
    {
        std::lock_guard<std::mutex> lock(sendLock);
        // Stored before params is set: a change handler that sends the same record back then finds
        // no difference. The lock is released first, because SendCompressor takes sendLock itself
        // and a std::mutex cannot be locked twice by one thread.
        deviceCompressor = { r, true };
    }
    params.compressor.set(r);
    return true;
}

bool ZarnexFx::readNoiseGate(const Wire& w)
{
    NoiseGateParams r;
    Message reply {};
    bool repair = false;
    if (w.generation.parameterMessages)
    {
        // All seven replies are collected before any is decoded, with the enabled flag in entry 0.
        std::array<std::int32_t, 7> values {};
        for (int index = 0; index < 7; ++index)
        {
            if (!readParameter(w, noiseGateProcessor, index, reply, index == 0 ? 3 : 6))
                return false;
            values[static_cast<std::size_t>(index)] = index == 0 ? reply[2] : get32(reply, 2);
        }
        // A unit keeps hold and release within 0.05..2.1 s; outside it has
        // lost its settings, and the gate goes back to the product's.
        const auto held = [&repair](double seconds) {
            // The stored floats of the range ends do not trigger this: 0.05 as a float is slightly
            // above the double and 2.1 slightly below. Once repair is set the returned time no
            // longer matters, as the defaults replace the whole record.
            if (seconds < gateTimeMin)
            {
                repair = true;
                return gateTimeMin;
            }
            if (seconds > gateTimeMax)
            {
                repair = true;
                return 2.0;
            }
            return seconds;
        };
        r.enabled = values[0] != 0;
        r.threshold = readGateLevel(values[1], w.q);
        r.attack = readGateAttack(values[2], w.q);
        r.hold = static_cast<float>(held(readGateTime(values[3], w.q)));
        r.release = static_cast<float>(held(readGateTime(values[4], w.q)));
        r.range = readGateLevel(values[5], w.q);
        r.hysteresis = readGateHysteresis(values[6], w.q);
    }
    else
    {
        // The last of the six values starts at byte 23, so the reply has to reach 27.
        if (!transact(w, request(command(noiseGateProcessor), blockRead), reply, 27))
            return false;
        r.enabled = reply[2] != 0;
        r.threshold = readGateLevel(get32(reply, 3), w.q);
        r.attack = readGateAttack(get32(reply, 7), w.q);
        r.hold = readGateTime(get32(reply, 11), w.q);
        r.release = readGateTime(get32(reply, 15), w.q);
        r.range = readGateLevel(get32(reply, 19), w.q);
        r.hysteresis = readGateHysteresis(get32(reply, 23), w.q);
    }
    {
        std::lock_guard<std::mutex> lock(sendLock);
        if (repair)
        {
            Property_Base<NoiseGateParams> defaults; // all zero: the gate switched off
            // The defaults depend on the product id, which Wire carries for this purpose.
            ApplyNoiseGateDefaults(defaults, w.productId);
            // The unit holds none of what was read: every parameter goes.
            deviceNoiseGate.valid = false;
            // Called with sendLock already held, as sendNoiseGateTo expects; SendNoiseGate would
            // try to lock it a second time.
            sendNoiseGateTo(w, defaults.get());
            r = defaults.get();
        }
        deviceNoiseGate = { r, true };
    }
    params.noiseGate.set(r);
    return true;
}

bool ZarnexFx::readAirglow(const Wire& w)
{
    AirglowParams r;
    Message reply {};
    const bool compact = w.generation.compactValues;
    if (w.generation.parameterMessages)
    {
        // In the full form the step follows the table values: one of them for the amount, so byte
        // 6, and two for the tune, so byte 10. The table values themselves are not decoded.
        const std::size_t amountAt = compact ? 2 : 6;
        const std::size_t tuneAt = compact ? 2 : 10;
        if (!readParameter(w, airglowProcessor, 0, reply, 3))
            return false;
        r.enabled = reply[2] != 0;
        if (!readParameter(w, airglowProcessor, 1, reply, amountAt + 1))
            return false;
        r.harmonics = readAmount(reply[amountAt]);
        if (!readParameter(w, airglowProcessor, 2, reply, tuneAt + 1))
            return false;
        r.tune = readAirglowTune(reply[tuneAt]);
        if (!readParameter(w, airglowProcessor, 3, reply, 3))
            return false;
        r.aux = reply[2];
    }
    else
    {
        // The block holds four single bytes, flag, harmonics, tune and aux, in bytes 2 to 5.
        if (!transact(w, request(command(airglowProcessor), blockRead), reply, 6))
            return false;
        r.enabled = reply[2] != 0;
        r.harmonics = readAmount(reply[3]);
        r.tune = readAirglowTune(reply[4]);
        r.aux = reply[5];
    }
    {
        std::lock_guard<std::mutex> lock(sendLock);
        deviceAirglow = { r, true };
    }
    params.airglow.set(r);
    return true;
}

bool ZarnexFx::readDeepwell(const Wire& w)
{
    DeepwellParams r; // aux is never read and stays 0
    Message reply {};
    if (w.generation.parameterMessages)
    {
        // Only the drive has a full form here; the tune is found in byte 2 either way.
        const std::size_t amountAt = w.generation.compactValues ? 2 : 6;
        if (!readParameter(w, deepwellProcessor, 0, reply, 3))
            return false;
        r.enabled = reply[2] != 0;
        if (!readParameter(w, deepwellProcessor, 1, reply, amountAt + 1))
            return false;
        r.drive = readAmount(reply[amountAt]);
        if (!readParameter(w, deepwellProcessor, 2, reply, 3))
            return false;
        r.tune = readDeepwellTune(reply[2]);
    }
    else
    {
        // Asks for the reply only up to the tune in byte 4.
        if (!transact(w, request(command(deepwellProcessor), blockRead), reply, 5))
            return false;
        r.enabled = reply[2] != 0;
        r.drive = readAmount(reply[3]);
        r.tune = readDeepwellTune(reply[4]);
    }
    {
        std::lock_guard<std::mutex> lock(sendLock);
        deviceDeepwell = { r, true };
    }
    params.deepwell.set(r);
    return true;
}

// --- sending --------------------------------------------------------------------

bool ZarnexFx::SendCompressor(const CompressorParams& record)
{
    // Sends to whatever unit is the target now, which is how the link from params reaches it. The
    // wire is looked up before the lock is taken, so the lock covers only the comparison, the
    // messages and the image.
    const auto w = wire();
    if (!w || !w->generation.chain)
        return false;
    std::lock_guard<std::mutex> lock(sendLock);
    return sendCompressorTo(*w, record);
}

// Goes by attachedId instead of targetId, so it works only for a unit whose attaching has
// finished, and fails while a new target is still being read.
bool ZarnexFx::SendToAttached(const CompressorParams& record)
{
    const auto w = attachedWire();
    if (!w || !w->generation.chain)
        return false;
    std::lock_guard<std::mutex> lock(sendLock);
    return sendCompressorTo(*w, record);
}

// The caller must hold sendLock, since the image is compared and replaced here. After a failure
// the image stays as it was, so a retry with the same record sends every changed parameter again,
// including those that had got through.
bool ZarnexFx::sendCompressorTo(const Wire& w, const CompressorParams& record)
{
    Message reply {};
    if (w.generation.parameterMessages)
    {
        const int count = compressorParameterCount(record.mode);
        for (int index = 0; index < count; ++index)
        {
            // Moving one control thus costs one message, while an invalid image sends the complete
            // set.
            if (deviceCompressor.valid && !compressorParameterDiffers(record, deviceCompressor.record, index))
                continue;
            const Parameter p = compressorParameter(command(compressorProcessor), record, index, tables);
            if (p.exists && !transact(w, p.message, reply, 2))
                return false;
        }
    }
    else if (!(deviceCompressor.valid && deviceCompressor.record == record) && record.mode == 1)
    {
        // A block cannot be sent in part, so one changed field sends them all. The offsets have to
        // match those in readCompressor.
        Message m = request(command(compressorProcessor), blockWrite, record.enabled ? 1 : 0);
        put32(m, 3, blockFixed(record.blockThreshold));
        put32(m, 7, blockRatioValue(record.blockRatio));
        put32(m, 11, blockAttackValue(record.blockAttack));
        put32(m, 15, blockFixed(record.blockFourth));
        put32(m, 19, blockReleaseValue(record.blockRelease));
        put32(m, 23, blockFixed(record.blockGain));
        m[27] = record.blockFlag;
        if (!transact(w, m, reply, 2))
            return false;
    }
    // Reached when everything needed was acknowledged, or when nothing had to be sent.
    deviceCompressor = { record, true };
    return true;
}

bool ZarnexFx::SendNoiseGate(const NoiseGateParams& record)
{
    const auto w = wire();
    if (!w || !w->generation.chain)
        return false;
    std::lock_guard<std::mutex> lock(sendLock);
    return sendNoiseGateTo(*w, record);
}

bool ZarnexFx::SendToAttached(const NoiseGateParams& record)
{
    const auto w = attachedWire();
    if (!w || !w->generation.chain)
        return false;
    std::lock_guard<std::mutex> lock(sendLock);
    return sendNoiseGateTo(*w, record);
}

// Also used by readNoiseGate for the repair. The caller holds sendLock, and the wire supplies the
// scale: 2^31 with parameter messages, 16.16 with blocks.
bool ZarnexFx::sendNoiseGateTo(const Wire& w, const NoiseGateParams& record)
{
    Message reply {};
    const auto values = gateValues(record, w.q);
    if (w.generation.parameterMessages)
    {
        for (int index = 0; index < 7; ++index)
        {
            if (deviceNoiseGate.valid && !gateParameterDiffers(record, deviceNoiseGate.record, index))
                continue;
            Message m = request(command(noiseGateProcessor), parameterWrite, static_cast<std::uint8_t>(index));
            // The flag is not among the six values, so index 1 takes values[0].
            if (index == 0)
                m[3] = record.enabled ? 1 : 0;
            else
                put32(m, 3, values[static_cast<std::size_t>(index - 1)]);
            if (!transact(w, m, reply, 2))
                return false;
        }
    }
    else if (!(deviceNoiseGate.valid && deviceNoiseGate.record == record))
    {
        Message m = request(command(noiseGateProcessor), blockWrite, record.enabled ? 1 : 0);
        // Puts the values at bytes 3, 7, 11, 15, 19 and 23, where the block read expects them.
        for (std::size_t i = 0; i < values.size(); ++i)
            put32(m, 3 + 4 * i, values[i]);
        if (!transact(w, m, reply, 2))
            return false;
    }
    deviceNoiseGate = { record, true };
    return true;
}

bool ZarnexFx::SendAirglow(const AirglowParams& record)
{
    const auto w = wire();
    if (!w || !w->generation.chain)
        return false;
    std::lock_guard<std::mutex> lock(sendLock);
    return sendAirglowTo(*w, record);
}

bool ZarnexFx::SendToAttached(const AirglowParams& record)
{
    const auto w = attachedWire();
    if (!w || !w->generation.chain)
        return false;
    std::lock_guard<std::mutex> lock(sendLock);
    return sendAirglowTo(*w, record);
}

// Needs sendLock held, like the other functions that send to a given wire.
bool ZarnexFx::sendAirglowTo(const Wire& w, const AirglowParams& record)
{
    Message reply {};
    if (w.generation.parameterMessages)
    {
        const AirglowParams& image = deviceAirglow.record;
        // Covers flag, harmonics and tune. A record that differs only in aux sends nothing here,
        // though the image still takes it over.
        for (int index = 0; index < 3; ++index)
        {
            if (deviceAirglow.valid
                && !enhancerDiffers(record.enabled, record.harmonics, record.tune, image.enabled, image.harmonics,
                                    image.tune, index))
                continue;
            const Parameter p = airglowParameter(command(airglowProcessor), record, index, w.generation.compactValues,
                                                 tables);
            if (p.exists && !transact(w, p.message, reply, 2))
                return false;
        }
    }
    else if (!(deviceAirglow.valid && deviceAirglow.record == record))
    {
        // The block form always carries bare steps, whatever compactValues says, and is the only
        // one that includes aux.
        Message m = request(command(airglowProcessor), blockWrite, record.enabled ? 1 : 0);
        m[3] = static_cast<std::uint8_t>(amountStep(record.harmonics));
        m[4] = static_cast<std::uint8_t>(airglowTuneStep(record.tune));
        m[5] = auxByte(record.aux);
        if (!transact(w, m, reply, 2))
            return false;
    }
    deviceAirglow = { record, true };
    return true;
}

bool ZarnexFx::SendDeepwell(const DeepwellParams& record)
{
    const auto w = wire();
    if (!w || !w->generation.chain)
        return false;
    std::lock_guard<std::mutex> lock(sendLock);
    return sendDeepwellTo(*w, record);
}

bool ZarnexFx::SendToAttached(const DeepwellParams& record)
{
    const auto w = attachedWire();
    if (!w || !w->generation.chain)
        return false;
    std::lock_guard<std::mutex> lock(sendLock);
    return sendDeepwellTo(*w, record);
}

// Follows sendAirglowTo with drive in place of harmonics, under the same rule that the caller
// holds sendLock.
bool ZarnexFx::sendDeepwellTo(const Wire& w, const DeepwellParams& record)
{
    Message reply {};
    if (w.generation.parameterMessages)
    {
        const DeepwellParams& image = deviceDeepwell.record;
        for (int index = 0; index < 3; ++index)
        {
            if (deviceDeepwell.valid
                && !enhancerDiffers(record.enabled, record.drive, record.tune, image.enabled, image.drive, image.tune,
                                    index))
                continue;
            const Parameter p = deepwellParameter(command(deepwellProcessor), record, index, w.generation.compactValues,
                                                  tables);
            if (p.exists && !transact(w, p.message, reply, 2))
                return false;
        }
    }
    else if (!(deviceDeepwell.valid && deviceDeepwell.record == record))
    {
        Message m = request(command(deepwellProcessor), blockWrite, record.enabled ? 1 : 0);
        m[3] = static_cast<std::uint8_t>(amountStep(record.drive));
        m[4] = deepwellTuneByte(record.tune);
        // A read does not fetch aux, so what is sent here comes from the record alone.
        m[5] = auxByte(record.aux);
        if (!transact(w, m, reply, 2))
            return false;
    }
    deviceDeepwell = { record, true };
    return true;
}
