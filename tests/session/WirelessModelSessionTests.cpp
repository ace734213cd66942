// Every wireless model class through the real session on a simulated unit:
// plugged, the record shows what the unit holds; an edit on the record
// reaches the unit as the model's own write; unplugged, the record goes.
#include "tests/session/SessionTestSupport.h"

#include "devices/wireless/WirelessDevices.h"
#include "tests/support/MessagePump.h"
#include "tools/WirelessReceiverUnit.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo;
using Bytes = std::vector<std::uint8_t>;

// One row of the model table. The cases fill it by position, so a new member in the middle shifts
// the meaning of each initialiser after it.
struct ModelCase
{
    // Shown in failures and, stripped to letters and digits, used as the test's name. Two cases
    // must therefore differ in more than spaces and punctuation.
    const char* name;
    std::uint16_t product;
    // Together with the id made from product and serial this forms the uid the record is looked up
    // by.
    std::uint32_t kind;
    // The firmware release decides the report length for some models: the Airlet 2 cases pair
    // 0x0233 with 36 bytes and 0x0232 with 27, and the Minnow transmitter does the same at 0x0111
    // and 0x0110.
    std::uint16_t release;
    // The length in bytes that the simulated unit is built with and that each report-9 request to
    // it must have.
    std::size_t payload;
    bool receiver;
    // What the unit holds before it is plugged.
    std::function<void(hidsim::WirelessUnit&)> holds;
    // What the record must show once synchronised.
    std::function<void(const SessionInfo&)> shows;
    // An edit on the record and the write (prefix) it must send.
    std::function<void(SessionInfo&)> edit;
    // The command, then 0 for a write (a read has 1 there), then the value: { 4, 0, 5 } sets
    // command 4 to 5. An empty prefix means that no report-9 request may go out at all.
    Bytes write;
};

// Gives the simulated unit its replies to the two queries about updates. It has to run before the
// unit is plugged, since that is when they are asked.
void answersArrivalQueries(hidsim::WirelessUnit& unit)
{
    unit.setUpdateReply('6', Bytes { 0 }); // no over-the-air update running
    unit.setUpdateReply('8', Bytes { 1 }); // no update flag
}

const std::vector<ModelCase>& modelCases()
{
    // Built once and returned by reference, so begin() and end() taken from two separate calls
    // belong to the same vector, which the find_if further down relies on.
    static const std::vector<ModelCase> cases {
        { "Airlet2Rx",
          P::airlet2RxC,
          K::Airlet2Rx,
          0x0233,
          36,
          true,
          [](hidsim::WirelessUnit& u) {
              // Command numbers belong to the model and do not carry over: command 4 is the
              // backlight here, part of the button mode on the Vesper transmitter and the mute
              // lock on the Sedge.
              u.setByte(4, 3);  // backlight
              u.setByte(10, 1); // marker button
              u.setByte(7, 1);  // safety channel
          },
          [](const SessionInfo& r) {
              EXPECT_EQ(r.backlightLevel.get(), 3);
              EXPECT_EQ(int(r.buttonMode.get()), 1);
              EXPECT_EQ(r.safetyChannel.get(), 1);
          },
          [](SessionInfo& r) { r.backlightLevel.set(5); },
          { 4, 0, 5 } },
        { "Airlet2Rx, old firmware",
          P::airlet2RxC,
          K::Airlet2Rx,
          0x0232,
          27,
          true,
          [](hidsim::WirelessUnit& u) { u.setByte(4, 2); },
          [](const SessionInfo& r) { EXPECT_EQ(r.backlightLevel.get(), 2); },
          [](SessionInfo& r) { r.backlightLevel.set(6); },
          { 4, 0, 6 } },
        { "Airlet2Tx",
          P::airlet2TxB,
          K::Airlet2Tx,
          0x0233,
          36,
          false,
          [](hidsim::WirelessUnit& u) {
              u.setByte(14, 9); // lav gain
              u.setByte(12, 1); // LEDs low
          },
          [](const SessionInfo& r) {
              EXPECT_EQ(r.lavGain.get(), 9);
              EXPECT_EQ(int(r.ledBrightness.get()), 1);
          },
          [](SessionInfo& r) { r.lavGain.set(4); },
          { 14, 0, 4 } },
        { "Airlet2Tx, old firmware",
          P::airlet2TxB,
          K::Airlet2Tx,
          0x0232,
          27,
          false,
          [](hidsim::WirelessUnit& u) { u.setByte(14, 7); },
          [](const SessionInfo& r) { EXPECT_EQ(r.lavGain.get(), 7); },
          [](SessionInfo& r) { r.lavGain.set(3); },
          { 14, 0, 3 } },
        { "MinnowRx",
          P::minnowRx,
          K::MinnowRx,
          0x0111,
          36,
          true,
          [](hidsim::WirelessUnit& u) {
              u.setByte(18, 1); // its own microphone on
              u.setByte(24, 2); // the first transmitter paired
          },
          [](const SessionInfo& r) {
              // The switch is worked out from two replies: with the microphone on and one
              // transmitter paired there are two sources to split. Setting just one of the two
              // bytes above would not exercise that.
              EXPECT_EQ(r.pairingValue.get(), 1);
              EXPECT_TRUE(r.pairingSwitch.get()) << "one paired transmitter and the receiver's microphone";
          },
          [](SessionInfo& r) { r.pairingValue.set(0); },
          { 18, 0, 0 } },
        { "MinnowTx",
          P::minnowTx,
          K::MinnowTx,
          0x0111,
          36,
          false,
          [](hidsim::WirelessUnit& u) {
              // An entry with two bytes behind one command. The first is the mode that shows
              // checks; the 5 after it is held by the unit but not looked at.
              u.setEntry(21, { 1, 5 }); // dynamic Levelmate
              u.setByte(12, 254);
          },
          [](const SessionInfo& r) {
              EXPECT_EQ(int(r.levelmateMode.get()), 1);
              // A raw brightness such as 254 reaches the record unchanged, while the edits use
              // named levels: ledsLow goes out as 1 and, in the next case, ledsBright as 223.
              EXPECT_EQ(int(r.ledBrightness.get()), 254);
          },
          [](SessionInfo& r) { r.ledBrightness.set(WirelessDevice::ledsLow); },
          { 12, 0, 1 } },
        { "MinnowTx, old firmware",
          P::minnowTx,
          K::MinnowTx,
          0x0110,
          27,
          false,
          [](hidsim::WirelessUnit& u) { u.setByte(12, 2); },
          [](const SessionInfo& r) { EXPECT_EQ(int(r.ledBrightness.get()), 2); },
          [](SessionInfo& r) { r.ledBrightness.set(WirelessDevice::ledsBright); },
          { 12, 0, 223 } },
        { "VesperRx",
          P::vesperRx,
          K::VesperRx,
          0x0100,
          36,
          true,
          [](hidsim::WirelessUnit& u) {
              u.setByte(19, 1);                           // record button
              u.setByte(36, 1);                           // plug-in detection
              u.setByte(37, 2);                           // high-pass 150 Hz
              // The first byte is the frame rate code 2. The four after it are the position,
              // lowest byte first: 0x80 and 0xBB make 0xBB80, which is 48000, the count the record
              // shows for one second.
              u.setEntry(40, { 0x02, 0x80, 0xBB, 0, 0 }); // 25 fps at one second
              u.setByte(39, 0x81);                        // timecode on, TC 1
          },
          [](const SessionInfo& r) {
              // The record's button mode is not the byte the unit holds: 1 under command 19
              // appears as mode 3.
              EXPECT_EQ(int(r.buttonMode.get()), 3);
              EXPECT_TRUE(r.chargeCaseSwitch3.get());
              EXPECT_EQ(int(r.highPass[0].get()), 2);
              EXPECT_EQ(int(r.timecodeFrameRate.get()), 2);
              EXPECT_EQ(r.chargeCaseValue.get(), 48000u);
              // One reply feeds two members: the switch tells that timecode is on, and
              // chargeCaseByte keeps the whole 0x81.
              EXPECT_TRUE(r.chargeCaseSwitch1.get());
              EXPECT_EQ(r.chargeCaseByte.get(), 0x81);
          },
          [](SessionInfo& r) { r.chargeCaseSwitch3.set(false); },
          { 36, 0, 0 } },
        { "VesperRx, third-generation Airlet without timecode",
          P::airlet3Rx,
          K::Airlet3Rx,
          0x0100,
          36,
          true,
          [](hidsim::WirelessUnit& u) {
              u.setByte(36, 1);
              // Both timecode commands stay without a reply, so the plug-in detection shown below
              // proves that the rest of the reading does not wait for them.
              u.setSilent(39);
              u.setSilent(40);
          },
          [](const SessionInfo& r) { EXPECT_TRUE(r.chargeCaseSwitch3.get()) << "timecode is optional there"; },
          [](SessionInfo& r) { r.chargeCaseSwitch3.set(false); },
          { 36, 0, 0 } },
        { "VesperTx",
          P::vesperTx,
          K::VesperTx,
          0x0100,
          36,
          false,
          [](hidsim::WirelessUnit& u) {
              // Two commands decide the mode together. Command 10 is not set here and counts as 0,
              // and with command 4 at 0 as well the record shows mode 2.
              u.setByte(4, 0);  // with command 10 at 0: mute
              u.setByte(35, 1); // time-out
              u.setByte(37, 1); // high-pass 75 Hz
              u.setByte(33, 1); // dropout protection
          },
          [](const SessionInfo& r) {
              EXPECT_EQ(int(r.buttonMode.get()), 2);
              EXPECT_TRUE(r.timeoutEnabled.get());
              EXPECT_TRUE(r.dropoutEnabled.get());
              EXPECT_EQ(int(r.highPass[0].get()), 1);
          },
          [](SessionInfo& r) { r.timeoutEnabled.set(false); },
          { 35, 0, 0 } },
        { "Sedge",
          P::sedge,
          K::Sedge,
          0x0100,
          36,
          false,
          [](hidsim::WirelessUnit& u) {
              u.setByte(10, 1);
              u.setByte(37, 2);
              u.setByte(35, 1);
              u.setByte(4, 1);
              // Three values share this one command, so an edit of the second must send all three.
              // Setting it to 7 gives { 11, 0, 1, 7, 3 }, with the 1 and the 3 taken from what the
              // unit already held.
              u.setEntry(11, { 1, 2, 3 });
          },
          [](const SessionInfo& r) {
              EXPECT_EQ(int(r.buttonMode.get()), 1);
              EXPECT_EQ(int(r.highPass[0].get()), 2);
              EXPECT_TRUE(r.timeoutEnabled.get());
              EXPECT_TRUE(r.lockMute.get());
              EXPECT_EQ(r.dropoutValue1.get(), 1);
              EXPECT_EQ(r.dropoutValue2.get(), 2);
              EXPECT_EQ(r.dropoutValue3.get(), 3);
          },
          [](SessionInfo& r) { r.dropoutValue2.set(7); },
          { 11, 0, 1, 7, 3 } },
        { "PipitRx",
          P::pipitRx,
          K::PipitRx,
          0x0100,
          36,
          true,
          [](hidsim::WirelessUnit& u) {
              u.setByte(20, 1);  // merged
              // The record holds a gain step, not the unit's number: 16 under command 62 is shown
              // as 2. The next case gets the same step from 18 under command 65 and writes
              // coarseMid there as 12.
              u.setByte(62, 16); // high output gain
          },
          [](const SessionInfo& r) {
              EXPECT_EQ(int(r.routing.get()), 1);
              EXPECT_EQ(int(r.coarseGain.get()), 2) << "the record ends with the first channel's gain";
          },
          [](SessionInfo& r) { r.routing.set(VesperRx::routingSplit); },
          { 20, 0, 0 } },
        { "PipitRx with the extra output",
          P::pipitCameraRx,
          K::PipitCameraRx,
          0x0100,
          36,
          true,
          [](hidsim::WirelessUnit& u) { u.setByte(65, 18); },
          [](const SessionInfo& r) { EXPECT_EQ(int(r.secondCoarseGain.get()), 2); },
          [](SessionInfo& r) { r.secondCoarseGain.set(WirelessDevice::coarseMid); },
          { 65, 0, 12 } },
        { "PipitTx",
          P::pipitTx,
          K::PipitTx,
          0x0100,
          36,
          false,
          [](hidsim::WirelessUnit&) {},
          [](const SessionInfo&) {},
          [](SessionInfo& r) { r.name.set("Pocket"); },
          {} },
        { "CorvidIIRx",
          P::corvidIIRx,
          K::CorvidIIRx,
          0x0100,
          36,
          true,
          [](hidsim::WirelessUnit& u) {
              u.setByte(0, 77);
              // The unit is given a name on purpose, so that the empty name expected below shows
              // that it was not asked for, rather than that there was none.
              u.setText(3, "Kit");
          },
          [](const SessionInfo& r) {
              EXPECT_EQ(r.wirelessStatus.get(), 77);
              EXPECT_TRUE(r.name.get().isEmpty()) << "its name is never read";
          },
          [](SessionInfo&) {},
          {} },
        { "CorvidIITx",
          P::corvidIITx,
          K::CorvidIITx,
          0x0100,
          36,
          false,
          [](hidsim::WirelessUnit& u) { u.setByte(0, 64); },
          [](const SessionInfo& r) { EXPECT_EQ(r.wirelessStatus.get(), 64); },
          [](SessionInfo&) {},
          {} },
    };
    return cases;
}

// The parameter comes in through WithParamInterface because SessionFixture already is the test
// fixture. The TEST_F that shares this class has no parameter, so it must pick its case itself and
// not call GetParam.
class WirelessModelSessionTest : public SessionFixture, public ::testing::WithParamInterface<ModelCase>
{
protected:
    // Polls of the device object, each followed by what it posted.
    void poll(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            // The order matters: the clock lets the poll fall due, the flush lets the backend work
            // through what was sent, and the pump then runs what was posted back. A failed
            // assertion here ends this helper, not the test that called it.
            clock.advance(500);
            backend.flush();
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the backend handed over";
        }
    }

    // The case's unit, holding its values, plugged into a new session and
    // synchronised; the record it got, or null.
    Session::Device* plugCase(const ModelCase& c, const std::string& serial)
    {
        // Both branches end up as the base pointer, so later code handles receivers and
        // transmitters alike.
        unit = c.receiver ? std::make_shared<hidsim::WirelessReceiverUnit>(c.payload)
                          : std::make_shared<hidsim::WirelessUnit>(c.payload);
        // The replies and held values must be in place before the plug, because the session starts
        // reading the unit when it arrives.
        answersArrivalQueries(*unit);
        c.holds(*unit);
        start();
        handle = plug(unitDesc(c.product, serial, c.release), unit);
        tick();
        auto* record = session->FindDevice(UID(c.kind, idOf(c.product, serial)));
        // A missing record is passed back as null and not asserted here, since a function that
        // returns a value cannot use the ASSERT macros. The caller has to check it.
        if (record != nullptr)
            poll(2);
        return record;
    }

    std::shared_ptr<hidsim::WirelessUnit> unit;
    hidsim::UnitHandle handle;

    std::vector<hidsim::OutputRecord> reportsSince(std::size_t from, std::uint8_t reportId) const
    {
        // Works on the log as it stands now. An index taken from the log's size before an action
        // leaves just what came after it, and nothing new gives an empty result.
        std::vector<hidsim::OutputRecord> out;
        const auto log = backend.outputLog();
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].reportId == reportId)
                out.push_back(log[i]);
        return out;
    }
};

TEST_P(WirelessModelSessionTest, PlugSyncEditAndUnplug)
{
    const auto& c = GetParam();
    auto* record = plugCase(c, "W-1");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->device, nullptr);
    // Copied by value, because the record may be gone after the unplug, when this uid is used to
    // look for it.
    const UID uid = record->info.uid;
    c.shows(record->info);

    // Every report-9 request goes out at the unit's own length.
    for (const auto& r : reportsSince(0, 9))
        ASSERT_EQ(r.bytes.size(), c.payload) << "command " << int(r.bytes.at(0));

    // Marks the end of the log before the edit, so the reads of the plug and the polls are not
    // taken for its write.
    const auto before = backend.outputLog().size();
    c.edit(record->info);
    backend.flush();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the backend handed over";
    const auto writes = reportsSince(before, 9);
    if (c.write.empty())
    {
        EXPECT_TRUE(writes.empty()) << "nothing a page sets reaches this unit";
    }
    else
    {
        ASSERT_FALSE(writes.empty());
        // Compares the first write's leading bytes and leaves the rest of the report alone. The
        // longest prefix in the table has five bytes and the shortest report 27, so the range
        // stays inside the report.
        const Bytes head(writes.front().bytes.begin(), writes.front().bytes.begin() + long(c.write.size()));
        EXPECT_EQ(head, c.write);
    }

    backend.unplug(handle);
    tick();
    EXPECT_EQ(session->FindDevice(uid), nullptr);
}

TEST_P(WirelessModelSessionTest, ValuesKeptThroughAnUnansweredPoll)
{
    const auto& c = GetParam();
    auto* record = plugCase(c, "W-2");
    ASSERT_NE(record, nullptr);
    // The fault is set after the values have been synchronised. What is checked at the end is the
    // state once the unit answers again, not the record during the gap.
    unit->addFault(hidsim::RequestReplyModel::Fault::drop(8));
    poll(3);
    unit->clearFaults();
    poll(2);
    c.shows(record->info);
}

// A unit that does not take the timecode commands where they are optional
// leaves a doubt at each reading, not a silence: it is read again once at
// most, not at every refresh, and its polls go on.
TEST_F(WirelessModelSessionTest, AUnitThatDoesNotTakeTheOptionalTimecodeIsNotReadOverAndOver)
{
    // The case is found by its name, so renaming it in the table means renaming it here; otherwise
    // find_if returns end() and there is no case to use.
    const auto& c = *std::find_if(modelCases().begin(), modelCases().end(), [](const ModelCase& m) {
        return std::string(m.name) == "VesperRx, third-generation Airlet without timecode";
    });
    auto* record = plugCase(c, "W-T");
    ASSERT_NE(record, nullptr);
    poll(10);
    int timecodeReads = 0;
    // Counts the reads of command 40: the second byte is 1 for a read, and each match adds one.
    for (const auto& r : reportsSince(0, 9))
        timecodeReads += r.bytes.at(0) == 40 && r.bytes.at(1) == 1;
    // The lower bound keeps the test honest: without it a session that does not ask for timecode
    // at all would pass the limit below.
    EXPECT_GE(timecodeReads, 1);
    EXPECT_LE(timecodeReads, 2) << "the reading at the plug and at most one more";
    // Two commands without a reply must not make the whole unit count as one that has stopped
    // answering.
    EXPECT_TRUE(table->IsAnswering(record->info.uid.unit()));
    c.shows(record->info);
}

// The test framework wants names of letters, digits and underscores, so other characters are
// dropped: "MinnowTx, old firmware" becomes MinnowTxoldfirmware. The cast is needed because
// isalnum is undefined for negative values.
INSTANTIATE_TEST_SUITE_P(EveryModel, WirelessModelSessionTest, ::testing::ValuesIn(modelCases()),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

} // namespace

namespace {

// A Vesper transmitter whose charge-case reply says it sits in its case is on
// its disk already: the disk switch asks it nothing.
class ChargeCaseSessionTest : public SessionFixture
{
};

TEST_F(ChargeCaseSessionTest, AVesperTransmitterInItsCaseGetsNoDiskSwitchRequest)
{
    // The round out of the case is the control: it shows that the same steps do send a request, so
    // the zero of the first round has a meaning.
    for (const bool inCase : { true, false })
    {
        SCOPED_TRACE(inCase ? "in its case" : "out of its case");
        auto unit = std::make_shared<hidsim::WirelessUnit>();
        answersArrivalQueries(*unit);
        // The first byte is the flag that differs between the rounds and is read back through
        // chargeCaseSwitch4. The four bytes after it stay the same.
        unit->setEntry(32, { std::uint8_t(inCase ? 1 : 0), 0x78, 0x56, 0x34, 0x12 });
        start();
        const std::string serial = inCase ? "VT-C" : "VT-O";
        const auto handle = plug(unitDesc(P::vesperTx, serial), unit);
        tick();
        auto* record = session->FindDevice(UID(K::VesperTx, idOf(P::vesperTx, serial)));
        ASSERT_NE(record, nullptr);
        for (int i = 0; i < 2; ++i)
        {
            clock.advance(500);
            backend.flush();
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the backend handed over";
        }
        // Checked before the disk is asked for, since the count below says nothing if the session
        // has not yet learned where the transmitter sits.
        ASSERT_EQ(record->info.chargeCaseSwitch4.get(), inCase);
        EXPECT_FALSE(record->info.chargeCaseSwitch1.get()) << "a transmitter's first switch is linked to nothing";

        // The queries at arrival are logged with the update requests as well, so the log is
        // emptied before the switch.
        unit->clearUpdateRequests();
        record->info.massStorageState.set(massStorageRequested);
        // Eight steps of 500 ms give the switch four seconds to send its request, and a repeated
        // one would be counted too.
        for (int i = 0; i < 8; ++i)
            clock.advance(500);
        int requests = 0;
        // An empty request is skipped before its first byte is looked at.
        for (const auto& r : unit->updateRequests())
            requests += !r.empty() && r[0] == 'Q';
        EXPECT_EQ(requests, inCase ? 0 : 1);
        backend.unplug(handle);
        tick();
        // Each round starts a session of its own, so the old one goes after the session has seen
        // the unplug.
        session.reset();
    }
}

} // namespace
