// The simulated Pipit unit that kits are updated through: its image slots
// and version words, both kinds of transfer, restarts, and its faults.
#include "tests/support/HidUnits.h"
#include "tests/support/UnitDeviceBench.h"
#include "tools/PipitKitUnit.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace hidsim;
using Bytes = std::vector<std::uint8_t>;
using Slot = PipitKitUnit::Slot;
using Fault = RequestReplyModel::Fault;

namespace {

// The description that is plugged in and the model behind it both take this product id, so the two
// agree, and it is what the restart test expects to find again on the bus.
constexpr std::uint16_t pipitRx = 106;

// The fixture plugs the default release, 0x0300, and the transmitter test expects that same number
// after its restart, so a new default has to be changed there too.
hid::DeviceDesc desc(std::uint16_t release = 0x0300)
{
    testing_support::HidUnitShape shape;
    shape.releaseNumber = release;
    return testing_support::unitDesc(pipitRx, "PIPIT-1", shape);
}

Bytes sequence(std::size_t n, std::uint8_t first)
{
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::uint8_t(first + i);
    // The cast wraps at 256: from a first byte of 1, index 254 holds 255 and index 255 holds 0.
    // Chunks that start with different bytes differ at each index, so swapped or misplaced chunks
    // show up in an image comparison.
    return out;
}

// Each test gets its own plugged and opened unit. A test drives it from two sides: through the
// device with send and command, as a host would, and directly through unit, to script its answers
// and read what it stored. An empty result from send means that the unit gave no reply.
class PipitKitBench : public testing_support::UnitDeviceBench
{
protected:
    PipitKitBench()
    {
        // The unit member is declared last in the class, yet its initialiser has run before this
        // body, so there is a model to plug here.
        handle = backend.plug({ desc(), unit });
        reopen();
    }
    // Writes the report as it is and answers the replies' first keep bytes.
    std::vector<Bytes> send(std::uint8_t reportId, const Bytes& bytes, std::size_t keep = 8)
    {
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(device->write(reportId, bytes.data(), bytes.size()));
        return takeHeads(keep);
    }
    // A 16-byte report-1 command.
    std::vector<Bytes> command(std::uint8_t c, std::uint8_t value = 0, std::size_t keep = 8)
    {
        // The unused bytes stay zero: command('T', 2) writes 'T', 2 and fourteen zeros.
        Bytes payload(16, 0);
        payload[0] = c;
        payload[1] = value;
        return send(1, payload, keep);
    }

    std::shared_ptr<PipitKitUnit> unit = std::make_shared<PipitKitUnit>(pipitRx);
};

TEST_F(PipitKitBench, VersionQueryAnswersEachSlotsWordLittleEndianAndASilentTransmitterNothing)
{
    unit->setVersionWord(Slot::tx1, 0x0205);
    // Four different bytes show both the width and the order of the word: 0x01020304 comes back as
    // 04 03 02 01, while 0x0205 comes back as 05 02 00 00.
    unit->setVersionWord(Slot::tx2, 0x01020304);
    unit->setVersionWord(Slot::rx, 0x0213);
    // The parentheses around the inner Bytes are needed: the preprocessor would otherwise split
    // the macro's arguments at the commas between the braces.
    EXPECT_EQ(command('U', 1, 12), std::vector<Bytes> { (Bytes { 'U', 'A', 0x05, 0x02, 0, 0, 0, 0, 0, 0, 0, 0 }) });
    EXPECT_EQ(command('U', 2, 6), std::vector<Bytes> { (Bytes { 'U', 'A', 0x04, 0x03, 0x02, 0x01 }) });
    EXPECT_EQ(command('U', 3, 6), std::vector<Bytes> { (Bytes { 'U', 'A', 0x13, 0x02, 0, 0 }) });
    // The value selects the slot: 1 and 2 are the transmitters and 3 is the unit itself. A number
    // outside these gets silence, not a refusal.
    EXPECT_TRUE(command('U', 4).empty());
    EXPECT_TRUE(command('U', 0).empty());

    unit->setSilent(Slot::tx2, true);
    EXPECT_TRUE(command('U', 2).empty());
    EXPECT_EQ(command('U', 1, 3).size(), 1u);
    unit->setSilent(Slot::rx, true); // the unit itself always answers
    EXPECT_EQ(command('U', 3, 3).size(), 1u);
    EXPECT_EQ(ids, (std::vector<std::uint8_t>(ids.size(), 1)));
}

TEST_F(PipitKitBench, LinkPollTellsWhichTransmitterIsLinkedOnlyDuringItsTransfer)
{
    EXPECT_EQ(command('5', 0, 3), std::vector<Bytes> { (Bytes { '5', 'A', 0 }) });
    EXPECT_EQ(command('T', 2, 2), std::vector<Bytes> { (Bytes { 'T', 'A' }) });
    EXPECT_EQ(command('5', 0, 3), std::vector<Bytes> { (Bytes { '5', 'A', 2 }) });
    // A second open needs no close or restart before it; the poll follows the newest transfer.
    EXPECT_EQ(command('T', 1, 2), std::vector<Bytes> { (Bytes { 'T', 'A' }) });
    EXPECT_EQ(command('5', 0, 3), std::vector<Bytes> { (Bytes { '5', 'A', 1 }) });
    unit->setSilent(Slot::tx1, true);
    EXPECT_EQ(command('5', 0, 3), std::vector<Bytes> { (Bytes { '5', 'A', 0 }) });
    EXPECT_EQ(command('O', 0, 2), std::vector<Bytes> { (Bytes { 'O', 'A' }) });
    EXPECT_EQ(command('5', 0, 3), std::vector<Bytes> { (Bytes { '5', 'A', 0 }) });
    EXPECT_TRUE(command('T', 3).empty()) << "only the two transmitters";
    // Transfers are recorded in the order they were opened, and the refused 'T' 3 leaves no entry.
    EXPECT_EQ(unit->transfersBegun(), (std::vector<Slot> { Slot::tx2, Slot::tx1, Slot::rx }));
}

TEST_F(PipitKitBench, TransmitterChunksAreAppendedAndTakenAtTheRestartWithTheNextWord)
{
    unit->setVersionWord(Slot::tx1, 0x0204);
    unit->setNextVersionWord(Slot::tx1, 0x0205);
    unit->setRestartOffMs(700);
    command('T', 1);
    const Bytes a = sequence(2016, 1), b = sequence(2016, 7);
    // Bytes 4 and 5 carry the next offset with the high byte first, unlike the version words:
    // 0x07E0 is 2016, and after the second chunk 0x0FC0 is 4032.
    EXPECT_EQ(send(65, a), std::vector<Bytes> { (Bytes { 'A', 0, 0, 0, 0x07, 0xE0, 0, 0 }) });
    EXPECT_EQ(send(65, b), std::vector<Bytes> { (Bytes { 'A', 0, 0, 0, 0x0F, 0xC0, 0, 0 }) });
    EXPECT_EQ(ids, (std::vector<std::uint8_t> { 1, 1, 1 })) << "the open and both chunks answered on report 1";
    EXPECT_TRUE(send(7, a).empty()) << "the own image's report during a transmitter's transfer";

    EXPECT_TRUE(command('R').empty());
    EXPECT_FALSE(backend.isPlugged(handle));
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    // The image is already installed while the unit is still off the bus. Its being exactly a and
    // b also shows that the chunk sent on report 7 was not appended.
    EXPECT_EQ(unit->installedImage(Slot::tx1), both);
    EXPECT_TRUE(unit->installedImage(Slot::tx2).empty());
    EXPECT_EQ(unit->versionWord(Slot::tx1), 0x0205u);
    EXPECT_EQ(unit->restarts(), 1);
    EXPECT_FALSE(unit->openTransfer().has_value());

    // Checks both sides of the 700 ms limit: still away after 699, back with one more.
    passMs(699);
    EXPECT_FALSE(backend.isPlugged(handle));
    passMs(1);
    ASSERT_TRUE(backend.isPlugged(handle));
    EXPECT_EQ(backend.description(handle)->productId, pipitRx);
    EXPECT_EQ(backend.description(handle)->serial, "PIPIT-1");
    EXPECT_EQ(backend.description(handle)->releaseNumber, 0x0300) << "a transmitter image leaves the unit's own";
}

TEST_F(PipitKitBench, OwnImageChunksLandAtTheOffsetsItAsksForAndItsReleaseChangesWithIt)
{
    unit->setNextReleaseNumber(0x0310);
    // Each reply names the place of the following chunk: a lands at 0 and is answered 0x1200
    // (4608), b lands there and is answered 0x0600 (1536), c lands at 1536. The script is then
    // used up, so the reply is the end of c, 0x0C00 (3072).
    unit->askOffsets({ 4608, 1536 });
    command('O');
    const Bytes a = sequence(1536, 1), b = sequence(1536, 2), c = sequence(1536, 3);
    // First at 0, then the scripted ones, then its own again (the end of the last).
    EXPECT_EQ(send(7, a), std::vector<Bytes> { (Bytes { 'A', 0, 0, 0, 0x12, 0x00, 0, 0 }) });
    EXPECT_EQ(send(7, b), std::vector<Bytes> { (Bytes { 'A', 0, 0, 0, 0x06, 0x00, 0, 0 }) });
    EXPECT_EQ(send(7, c), std::vector<Bytes> { (Bytes { 'A', 0, 0, 0, 0x0C, 0x00, 0, 0 }) });
    const auto chunks = unit->chunks();
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].offset, 0u);
    EXPECT_EQ(chunks[1].offset, 4608u);
    EXPECT_EQ(chunks[2].offset, 1536u);
    EXPECT_TRUE(send(65, a).empty()) << "a transmitter's report during the own transfer";

    // The size is the end of the furthest chunk, 4608 + 1536. No chunk covers bytes 3072 to 4607,
    // and these are expected to be zero.
    Bytes image(6144, 0);
    std::copy(a.begin(), a.end(), image.begin());
    std::copy(c.begin(), c.end(), image.begin() + 1536);
    std::copy(b.begin(), b.end(), image.begin() + 4608);
    command('R');
    EXPECT_EQ(unit->installedImage(Slot::rx), image);
    passMs(2000);
    ASSERT_TRUE(backend.isPlugged(handle));
    EXPECT_EQ(backend.description(handle)->releaseNumber, 0x0310);
}

TEST_F(PipitKitBench, ExpectedSizeEndsTheTransferWithSD)
{
    // 4032 is two chunks of 2016, so the second one completes the image and is answered 'S', 'D'
    // in place of an offset.
    unit->expectImageBytes(Slot::tx2, 4032);
    command('T', 2);
    EXPECT_EQ(send(65, sequence(2016, 0), 2), std::vector<Bytes> { (Bytes { 'A', 0 }) });
    EXPECT_EQ(send(65, sequence(2016, 0), 2), std::vector<Bytes> { (Bytes { 'S', 'D' }) });
}

TEST_F(PipitKitBench, ReplacedChunkAnswersApplyToTheirSlotAndCountAndTheTransferIsNotTaken)
{
    struct Case
    {
        const char* name;
        // No value stands for a unit that stays silent, which differs from a short answer: a lone
        // 'N' is seen as 'N', 0 because replies are padded.
        std::optional<Bytes> answer;
        std::vector<Bytes> seen;
    };
    for (const auto& c :
         { Case { "none", std::nullopt, {} }, Case { "failure code", Bytes { 'S', 'X' }, { Bytes { 'S', 'X' } } },
           Case { "another byte", Bytes { 'N' }, { Bytes { 'N', 0 } } } })
    {
        SCOPED_TRACE(c.name);
        unit->replaceChunkAnswers(Slot::tx1, 1, c.answer);
        command('O');
        EXPECT_EQ(send(7, sequence(1536, 0), 2).size(), 1u) << "another slot's chunks keep their answers";
        // Read anew in each round, since the previous round ended by installing an image. The
        // failed chunk starts at 50 and the good one at 0, so a failed chunk that was installed
        // would be noticed.
        const Bytes before = unit->installedImage(Slot::tx1);
        command('T', 1);
        EXPECT_EQ(send(65, sequence(2016, 50), 2), c.seen);
        command('R');
        EXPECT_EQ(unit->installedImage(Slot::tx1), before);
        passMs(2000);
        // The restart took the unit off the bus, so the device is opened again before the next
        // command.
        reopen();
        command('T', 1);
        EXPECT_EQ(send(65, sequence(2016, 0), 2), std::vector<Bytes> { (Bytes { 'A', 0 }) }) << "count used up";
        command('R');
        EXPECT_EQ(unit->installedImage(Slot::tx1), sequence(2016, 0));
        passMs(2000);
        reopen();
    }
}

TEST_F(PipitKitBench, RepeatedOffsetIsAskedForAgainAndAgain)
{
    // With true the last scripted offset is repeated without end. Otherwise the third chunk,
    // landing at 0, would be answered with its end, 1536, and the transfer would move on.
    unit->askOffsets({ 1536, 0 }, true);
    command('O');
    const std::vector<Bytes> expected {
        { 'A', 0, 0, 0, 0x06, 0x00 }, { 'A', 0, 0, 0, 0, 0 }, { 'A', 0, 0, 0, 0, 0 }, { 'A', 0, 0, 0, 0, 0 }
    };
    for (const auto& e : expected)
        EXPECT_EQ(send(7, sequence(1536, 9), 6), std::vector<Bytes> { e });
}

TEST_F(PipitKitBench, LeavesTheBusOnTheGivenChunkOfItsSlotAndStartsAfreshWhenBack)
{
    unit->unplugOnChunk(Slot::tx2, 3);
    command('T', 1);
    // Four chunks are more than the three that trigger the unplugging, so this would fail if
    // chunks of other slots were counted.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(send(65, sequence(63, 0), 1).size(), 1u) << "another slot";
    command('T', 2);
    EXPECT_EQ(send(65, sequence(63, 0), 1).size(), 1u);
    EXPECT_EQ(send(65, sequence(63, 0), 1).size(), 1u);
    EXPECT_TRUE(send(65, sequence(63, 0), 1).empty());
    EXPECT_FALSE(backend.isPlugged(handle));
    EXPECT_EQ(unit->receivedImage().size(), 126u) << "the third chunk was not taken";

    ASSERT_TRUE(backend.replug(handle));
    EXPECT_FALSE(unit->openTransfer().has_value());
    EXPECT_TRUE(unit->receivedImage().empty());
    // Being unplugged and replugged is not counted as a restart, and unlike 'R' it discards what
    // was received.
    EXPECT_EQ(unit->restarts(), 0);
}

TEST_F(PipitKitBench, RequestFaultsApplyToItsCommandsButNotToChunks)
{
    unit->addFault(Fault::negative(1).onlyFor('O'));
    EXPECT_EQ(command('O', 0, 2), std::vector<Bytes> { (Bytes { 'O', 'N' }) });
    EXPECT_FALSE(unit->openTransfer().has_value()) << "a refused open begins nothing";
    // A dropped command gets no reply and has no effect either. The fault is used up by that one
    // command, so the next 'O' succeeds.
    unit->addFault(Fault::drop(1));
    command('O');
    EXPECT_FALSE(unit->openTransfer().has_value());
    EXPECT_EQ(command('O', 0, 2), std::vector<Bytes> { (Bytes { 'O', 'A' }) });
    // An unfiltered fault would match the image byte 'O' of a chunk if chunks met it.
    unit->addFault(Fault::drop(1));
    EXPECT_EQ(send(7, Bytes(1536, 'O'), 1), std::vector<Bytes> { (Bytes { 'A' }) });
    // The fault is still waiting after the chunk, so the chunk neither met it nor used it up.
    EXPECT_EQ(unit->pendingFaults(), 1u);
}

TEST_F(PipitKitBench, WirelessUnitRequestsStillReachTheStore)
{
    unit->setRadioId(0x11223344);
    // The radio id starts at the fourth byte of the reply, low byte first.
    EXPECT_EQ(send(15, { 0, 1 }, 7), std::vector<Bytes> { (Bytes { 0, 'A', 0, 0x44, 0x33, 0x22, 0x11 }) });
    unit->setPowerToggle(1);
    EXPECT_EQ(command('B', 0, 3), std::vector<Bytes> { (Bytes { 'B', 'A', 1 }) });
    // Two requests were sent, but one alone is recorded as an update request.
    EXPECT_EQ(unit->updateRequests().size(), 1u);
}

} // namespace
