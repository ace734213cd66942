// The USB microphones and the interface through the real session: what the
// program sends from the plug on, what lands in the device record, and what
// a change of the record sends back, byte for byte as the unit sees it.
#include "tests/session/SessionTestSupport.h"

#include "devices/usb/UsbMicrophones.h"
#include "tests/support/MessagePump.h"
#include "tools/UsbMicrophoneUnit.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;
using Unit = hidsim::UsbMicrophoneUnit;
using Fault = hidsim::RequestReplyModel::Fault;

// One write as "report:[b0,b1,...]" without its trailing zeros, and its length.
std::string text(const hidsim::OutputRecord& r)
{
    // Dropping trailing zeros also drops a value of zero, so a setting switched off reads as its
    // number alone: the bytes 3, 0, 0 become "8:[3]" on report 8. The first byte is kept even when
    // it is 0, which is why a write of 0 to setting 0 still shows as "10:[0]".
    std::size_t end = r.bytes.size();
    while (end > 1 && r.bytes[end - 1] == 0)
        --end;
    std::string s = std::to_string(r.reportId) + ":[";
    for (std::size_t i = 0; i < end; ++i)
        s += (i != 0 ? "," : "") + std::to_string(r.bytes[i]);
    return s + "]";
}

class UsbMicrophoneSessionTest : public SessionFixture
{
protected:
    // Plugs a unit with its model, lets the table announce it, and answers
    // the record it got.
    SessionInfo& arrive(std::uint16_t productId, std::uint32_t kind, const std::string& serial,
                        std::shared_ptr<Unit> model, std::uint16_t release = 0x0100)
    {
        // Call start() first, since the lookup goes through the running session. The id is worked
        // out from product and serial, so the serial must be the one the unit is plugged with. A
        // second call replaces unit and id but leaves seen alone, so the new unit's plug traffic
        // turns up in the next sent().
        unit = model;
        plug(unitDesc(productId, serial, release), model);
        tick();
        id = idOf(productId, serial);
        auto* record = session->FindDevice(UID(kind, id));
        EXPECT_NE(record, nullptr);
        return record->info;
    }

    // What was written since the last call, as text, every write checked
    // for its payload length by report.
    std::vector<std::string> sent()
    {
        // Reports 4 and 6 must carry 28 bytes and the others 27. The length is checked here
        // because the text form hides it: two writes that differ only in trailing zeros look the
        // same.
        std::vector<std::string> out;
        const auto log = backend.outputLog();
        for (std::size_t i = seen; i < log.size(); ++i)
        {
            const auto& r = log[i];
            const std::size_t expected = r.reportId == 4 || r.reportId == 6 ? 28 : 27;
            EXPECT_EQ(r.bytes.size(), expected) << text(r);
            out.push_back(text(r));
        }
        // Moving the mark makes each call return only the writes that are new. Tests also call
        // sent() and ignore the result to discard the plug reads before they look at a change.
        seen = log.size();
        return out;
    }

    // The flush comes first so that what it posts is delivered by the pump in the same call. A
    // failed ASSERT returns from this helper only, and the calling test runs on.
    void settle()
    {
        backend.flush();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the backend handed over";
    }

    // The model and id belong to the latest arrival; seen is the number of log entries that sent()
    // has already returned.
    std::shared_ptr<Unit> unit;
    int id = 0;
    std::size_t seen = 0;
};

// A gate hold and release inside their range on a parameter-message unit (a
// zeroed unit reads as hold 0, which the program repairs with writes).
void seedGate(Unit& unit, std::uint8_t chain = 0)
{
    // Times are stored as the fraction 1 / (seconds * 48000), scaled by 2^31 and cut to an
    // integer. A hold of 0.1 gives 2^31 / 4800 = 447392 at index 3, and a release of 0.2 gives
    // 2^31 / 9600 = 223696 at index 4. Each chain takes four processor numbers with the gate
    // second, so chain 0 uses 1 and chain 1 uses 5.
    const double q = 2147483648.0;
    unit.setZarnexInt32(std::uint8_t(chain * 4 + 1), 3, std::int32_t(1.0 / (0.1 * 48000.0) * q));
    unit.setZarnexInt32(std::uint8_t(chain * 4 + 1), 4, std::int32_t(1.0 / (0.2 * 48000.0) * q));
}

std::vector<std::string> zarnexParameterReads(int report, int chain)
{
    // Compressor 0..5, noise gate 0..6, Airglow 0..3, Deepwell 0..2.
    std::vector<std::string> out;
    // These are last indices, not counts, so a chain gives 6 + 7 + 4 + 3 = 20 reads. Index 0 is
    // left out of the string because text() drops trailing zeros: the gate of chain 0 on report 4
    // starts with "4:[1,3]" and goes on with "4:[1,3,1]".
    const int last[] = { 5, 6, 3, 2 };
    for (int processor = 0; processor < 4; ++processor)
        for (int index = 0; index <= last[processor]; ++index)
            out.push_back(std::to_string(report) + ":[" + std::to_string(chain * 4 + processor) + ",3"
                          + (index != 0 ? "," + std::to_string(index) : std::string()) + "]");
    return out;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    // The first list is taken by value, so the caller's own list stays as it was. Order matters,
    // as the results are compared element by element.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(UsbMicrophoneSessionTest, BrambleFromPlugToRecordAndBack)
{
    // The model is filled before it is plugged, so that the plug reads already return these
    // values. The gate is seeded too, because repair writes would add entries to the exact list
    // expected below.
    auto model = std::make_shared<Unit>(P::brambleUsb);
    model->setSetting(1, 1);  // high pass on
    model->setSetting(3, 1);  // monitoring on
    model->setSetting(4, 33); // monitoring level
    model->setSetting(8, 1);  // muted
    model->setMacro(0, 21);
    model->setMacro(1, 22);
    model->setMacro(2, 23);
    model->setSetting(11, 1); // advanced
    model->setSetting(13, 1); // processing
    model->setZarnexParameter(1, 0, { 1 }); // gate on
    seedGate(*model);
    start();
    auto& r = arrive(P::brambleUsb, BaseSessionInfo::BrambleUsb, "BR-S", model);
    settle();

    // The whole list is compared, so an extra, missing or reordered request fails. The processing
    // parameters come first, then the three macros by index, then the single settings.
    EXPECT_EQ(sent(), joined(zarnexParameterReads(4, 0),
                             { "8:[12,1]", "8:[12,1,1]", "8:[12,1,2]", "8:[11,1]", "8:[13,1]", "8:[8,1]", "8:[3,1]",
                               "8:[4,1]", "8:[1,1]" }));
    EXPECT_TRUE(r.zarnexFx[0].noiseGate.get().enabled);
    EXPECT_EQ(r.zarnexFx[0].compressor.get().mode, 2);
    EXPECT_EQ(r.depthSparklePunch.depth.get(), 21);
    EXPECT_EQ(r.depthSparklePunch.sparkle.get(), 22);
    EXPECT_EQ(r.depthSparklePunch.punch.get(), 23);
    EXPECT_TRUE(r.depthSparklePunch.advanced.get());
    EXPECT_TRUE(r.depthSparklePunch.processing.get());
    EXPECT_TRUE(r.brambleUsbSwitch[1].get()) << "muted";
    EXPECT_FALSE(r.brambleUsbSwitch[0].get()) << "identify is never read";
    EXPECT_TRUE(r.inputControl[0].inputSwitch.get());
    EXPECT_EQ(r.inputControl[0].inputLevel.get(), 33);
    EXPECT_EQ(r.highPass[0].get(), highPass75Hz);

    clock.advance(500);
    settle();
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[8,1]" }) << "the mute is polled every 500 ms";

    // The unit's 1 was read as highPass75Hz above, and 150 Hz is sent as that same 1, so the exact
    // frequency does not reach this unit.
    r.highPass[0].set(highPass150Hz);
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[1,0,1]" }) << "this model knows only off and on";
    r.brambleUsbSwitch[0].set(true);
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[5,0,1]" });
    r.brambleUsbSwitch[1].set(false);
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[8]" });
    r.inputControl[0].inputSwitch.set(false);
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[3]" });
    r.inputControl[0].inputLevel.set(40);
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[4,0,40]" });
    // The level was already sent while the switch was off, yet switching on sends the 40 again
    // ahead of the switch.
    r.inputControl[0].inputSwitch.set(true);
    EXPECT_EQ(sent(), (std::vector<std::string> { "8:[4,0,40]", "8:[3,0,1]" })) << "the level goes first";

    // The gate record is set as a whole, but only the field that changed is sent: processor 1,
    // index 4. The test checks just the start of the text, as the bytes after it hold the encoded
    // release.
    auto gate = r.zarnexFx[0].noiseGate.get();
    gate.release = 0.5f;
    r.zarnexFx[0].noiseGate.set(gate);
    const auto release = sent();
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].rfind("4:[1,2,4,", 0), 0u) << release[0];

    // Simple mode: the product's macros are mapped by the worker, whose
    // records come back to the message thread.
    const auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    // The results arrive asynchronously, so the wait flushes and pumps until all five values have
    // landed. Leaving advanced mode also replaces the macros read from the unit: depth was 21 and
    // is 75 afterwards, which gives the drive of 67.5, or 0.9 times the depth.
    r.depthSparklePunch.advanced.set(false);
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        backend.flush();
        return near(r.zarnexFx[0].deepwell.get().drive, 67.5f) && near(r.zarnexFx[0].airglow.get().harmonics, 72.0f)
               && near(r.zarnexFx[0].noiseGate.get().threshold, -38.0f)
               // The gate's threshold is this model's default as well, so the
               // range and the compressor tell that Punch's pass has stored.
               && near(r.zarnexFx[0].noiseGate.get().range, -9.1f)
               && near(r.zarnexFx[0].compressor.get().threshold, -25.2f);
    }));
    const auto simple = sent();
    ASSERT_FALSE(simple.empty());
    EXPECT_EQ(simple[0], "8:[11]");
    EXPECT_EQ(r.depthSparklePunch.depth.get(), 75);

    // The same factor applies to the new depth: 30 gives a drive of 27. The wait ends once the
    // record holds that value, and settle() then delivers what is still posted before the writes
    // are read.
    r.depthSparklePunch.depth.set(30);
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        backend.flush();
        return near(r.zarnexFx[0].deepwell.get().drive, 27.0f);
    }));
    settle();
    const auto depth = sent();
    ASSERT_FALSE(depth.empty());
    EXPECT_EQ(depth[0], "8:[12,0,0,30]");
    // With two entries or more, the last write is a different one from the macro write checked
    // above.
    ASSERT_FALSE(depth.size() < 2);
    EXPECT_EQ(depth.back().rfind("4:[3,2,1,", 0), 0u) << "the worker's Deepwell drive, 27 % as step 68";
    EXPECT_EQ(depth.back().substr(depth.back().size() - 4), ",68]") << depth.back();

    r.depthSparklePunch.advanced.set(true);
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[11,0,1]" });
    r.depthSparklePunch.processing.set(false);
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[13]" });
}

// Plug reads of the other models, each with what a change of the record
// sends. Values are read into the record before the changes.
struct PlugCase
{
    // The name serves as the test's suffix and as part of the unit's serial. GoogleTest accepts
    // only unique names made of letters, digits and underscores.
    const char* name;
    std::uint16_t product;
    std::uint32_t kind;
    std::vector<std::string> plugReads;

    // GoogleTest finds this by argument-dependent lookup and prints the short name instead of a
    // dump of the object's bytes.
    friend void PrintTo(const PlugCase& c, std::ostream* os) { *os << c.name; }
};

class UsbMicrophonePlugTest : public UsbMicrophoneSessionTest, public ::testing::WithParamInterface<PlugCase>
{
};

TEST_P(UsbMicrophonePlugTest, ReadsTheUnitInItsOrder)
{
    // The gate is seeded for all models alike, including those whose expected list has no
    // parameter reads.
    const auto& c = GetParam();
    start();
    auto model = std::make_shared<Unit>(c.product);
    seedGate(*model);
    arrive(c.product, c.kind, std::string("PL-") + c.name, model);
    settle();
    EXPECT_EQ(sent(), c.plugReads);
}

// Alpha and Beta share this list, while Gamma has its own, as it skips setting 8 and reads 2 last.
// It is defined ahead of the instantiation because that uses it by name.
const std::vector<std::string> orcaReads = joined(zarnexParameterReads(4, 0), { "8:[8,1]", "8:[1,1]", "8:[3,1]", "8:[4,1]" });

INSTANTIATE_TEST_SUITE_P(
    Models, UsbMicrophonePlugTest,
    ::testing::Values(
        PlugCase { "Linnet", P::linnetFifthGenB, BaseSessionInfo::LinnetFifthGen,
                   joined(zarnexParameterReads(4, 0),
                          { "8:[12,1]", "8:[12,1,1]", "8:[12,1,2]", "8:[11,1]", "8:[13,1]", "8:[1,1]" }) },
        PlugCase { "OrcaAlpha", P::orcaAlpha, BaseSessionInfo::OrcaAlpha, orcaReads },
        PlugCase { "OrcaBeta", P::orcaBeta, BaseSessionInfo::OrcaBeta, orcaReads },
        PlugCase { "OrcaGamma", P::orcaGamma, BaseSessionInfo::OrcaGamma,
                   joined(zarnexParameterReads(4, 0), { "8:[1,1]", "8:[3,1]", "8:[4,1]", "8:[2,1]" }) },
        PlugCase { "KarstMini", P::karstMini, BaseSessionInfo::KarstMini,
                   { "10:[0,1]", "10:[1,1]", "10:[2,1]", "10:[5,1]", "10:[6,1]", "10:[3,1]", "10:[4,1]" } },
        PlugCase { "QuillonPlus", P::quillonPlus, BaseSessionInfo::QuillonPlus,
                   joined(zarnexParameterReads(4, 0), { "8:[1,1]", "8:[3,1]", "8:[4,1]" }) },
        PlugCase { "Sable2", P::sable2, BaseSessionInfo::Sable2,
                   { "8:[0,1]", "8:[1,1]", "8:[2,1]", "8:[3,1]", "8:[4,1]" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbMicrophoneSessionTest, LinnetPollsItsFloatModeAndNeverWritesIt)
{
    // The first sent() discards the plug reads, so after 100 ms on the test clock only the poll is
    // left. The mode of 1 in the model must then show as true in the record.
    auto model = std::make_shared<Unit>(P::linnetFifthGenB);
    model->setFloatMode(1);
    start();
    auto& r = arrive(P::linnetFifthGenB, BaseSessionInfo::LinnetFifthGen, "LN-S", model);
    settle();
    sent();
    clock.advance(100);
    settle();
    EXPECT_EQ(sent(), std::vector<std::string> { "2:[78,1]" });
    EXPECT_TRUE(r.linnetSwitch.get());
    r.linnetSwitch.set(false);
    EXPECT_TRUE(sent().empty()) << "the float mode is the unit's to report";
}

TEST_F(UsbMicrophoneSessionTest, OrcaOnTheResetListIsResetFirstAndProcessingEditsReachNothing)
{
    start();
    // The id has to be on the list before the unit arrives, since the reset is expected ahead of
    // the first read. It can be worked out early because it depends only on product and serial, so
    // both calls must use the same "OA-R".
    session->postUpdateDeviceIds = { idOf(P::orcaAlpha, "OA-R") };
    auto model = std::make_shared<Unit>(P::orcaAlpha);
    auto& r = arrive(P::orcaAlpha, BaseSessionInfo::OrcaAlpha, "OA-R", model);
    settle();
    const auto reads = sent();
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads[0], "8:[9]");
    EXPECT_EQ(model->resetCount(), 1);

    // The edit is made on the record as a page would make it, and the empty log shows that it
    // stops short of the unit.
    auto compressor = r.zarnexFx[0].compressor.get();
    compressor.threshold = -33.0f;
    r.zarnexFx[0].compressor.set(compressor);
    EXPECT_TRUE(sent().empty()) << "the session builds the series with processing off";
}

TEST_F(UsbMicrophoneSessionTest, QuillonSavesAndKarstSendsItsModeRule)
{
    start();
    auto& q = arrive(P::quillonPlus, BaseSessionInfo::QuillonPlus, "QP-S", std::make_shared<Unit>(P::quillonPlus));
    settle();
    sent();
    q.quillonPlus.processingRequest();
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[10]" });

    // The second unit joins the same session, and the log is shared, so the earlier traffic has to
    // be taken with sent() first.
    auto karstUnit = std::make_shared<Unit>(P::karstMini);
    karstUnit->setSetting(5, 1); // second monitoring on
    karstUnit->setSetting(6, 12);
    auto& k = arrive(P::karstMini, BaseSessionInfo::KarstMini, "KM-S", karstUnit);
    settle();
    sent();
    // The second monitor follows the mode, once: its record, chained to
    // it, takes the switch without sending it again.
    k.karstMiniChannelMode.set(KarstMiniTypes::stereoInput1);
    EXPECT_EQ(sent(), (std::vector<std::string> { "10:[0,0,2]", "10:[5]" }));
    EXPECT_FALSE(k.inputControl[1].inputSwitch.get());
    // Going back to merged turns the second monitor on again. Its level of 12, read at the plug,
    // is sent before the switch, in the same order as on the Bramble USB.
    k.karstMiniChannelMode.set(KarstMiniTypes::merged);
    EXPECT_EQ(sent(), (std::vector<std::string> { "10:[0]", "10:[6,0,12]", "10:[5,0,1]" }));
    EXPECT_TRUE(k.inputControl[1].inputSwitch.get());
}

} // namespace
