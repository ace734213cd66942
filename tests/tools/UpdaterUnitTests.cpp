// The simulated units the firmware updaters are tested on: a microphone with
// a USB bootloader and the unit that takes its image over its own link.
#include "tests/support/HidUnits.h"
#include "tests/support/UnitDeviceBench.h"
#include "tools/OtaUnit.h"
#include "tools/UsbBootloaderUnit.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace hidsim;
using Bytes = std::vector<std::uint8_t>;
using Fault = RequestReplyModel::Fault;

namespace {

hid::DeviceDesc desc(std::uint16_t productId, std::uint16_t release = 0x0100)
{
    testing_support::HidUnitShape shape;
    shape.releaseNumber = release;
    return testing_support::unitDesc(productId, "UNIT-1", shape);
}

Bytes head(Bytes bytes, std::size_t length)
{
    bytes.resize(length, 0);
    return bytes;
}

// A unit on the backend with a device open on its current plug.
class UpdaterUnitBench : public testing_support::UnitDeviceBench
{
protected:
    void plug(std::shared_ptr<UnitModel> model, hid::DeviceDesc d)
    {
        handle = backend.plug({ std::move(d), std::move(model) });
        reopen();
    }
    // Writes the report (padded to length) and answers the replies' first
    // `keep` bytes.
    std::vector<Bytes> ask(std::uint8_t reportId, Bytes request, std::size_t length, std::size_t keep = 8)
    {
        request.resize(length, 0);
        EXPECT_TRUE(device->write(reportId, request.data(), request.size()));
        return takeHeads(keep);
    }
};

UsbBootloaderUnit::Config bootloaderConfig()
{
    UsbBootloaderUnit::Config c;
    c.normalProductId = 53;
    c.bootloaderProductId = 54;
    c.blockSizeField = 0x00050010; // block size 16; the upper half is not the size
    c.normalRelease = 0x0110;
    c.bootloaderRelease = 0x0100;
    return c;
}

} // namespace

TEST_F(UpdaterUnitBench, BootloaderUnitRestartsIntoItsBootloaderTakesBlocksAndComesBackWithThem)
{
    auto unit = std::make_shared<UsbBootloaderUnit>(bootloaderConfig());
    plug(unit, desc(53, 0x0109));

    // 'R' without report id: no reply, off the bus, back under the bootloader id.
    EXPECT_TRUE(ask(0, { 'R' }, 9).empty());
    EXPECT_FALSE(backend.isPlugged(handle));
    passMs(300);
    ASSERT_TRUE(backend.isPlugged(handle));
    EXPECT_EQ(backend.description(handle)->productId, 54);
    EXPECT_EQ(backend.description(handle)->serial, "UNIT-1");
    EXPECT_EQ(backend.description(handle)->releaseNumber, 0x0100);
    EXPECT_TRUE(unit->inBootloader());
    reopen();

    EXPECT_EQ(ask(2, { 'I' }, 9), std::vector<Bytes> { (Bytes { 'I', 'A', 1, 0, 0x10, 0, 5, 0 }) });
    const Bytes first(16, 0x11), second(16, 0x22);
    EXPECT_EQ(ask(2, { 'E', 1, 0 }, 9, 2), std::vector<Bytes> { (Bytes { 'E', 'A' }) });
    EXPECT_EQ(ask(3, second, 16, 2), std::vector<Bytes> { (Bytes { 'P', 'A' }) });
    EXPECT_EQ(ask(2, { 'E', 0, 0 }, 9, 2), std::vector<Bytes> { (Bytes { 'E', 'A' }) });
    EXPECT_EQ(ask(3, first, 16, 2), std::vector<Bytes> { (Bytes { 'P', 'A' }) });
    EXPECT_EQ(unit->announcedBlocks(), (std::vector<std::uint16_t> { 1, 0 }));
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(unit->receivedImage(), both);

    // Back on the normal firmware, which holds what it received.
    EXPECT_TRUE(ask(2, { 'R' }, 9).empty());
    passMs(300);
    EXPECT_EQ(backend.description(handle)->productId, 53);
    EXPECT_EQ(backend.description(handle)->releaseNumber, 0x0110);
    EXPECT_FALSE(unit->inBootloader());
    EXPECT_EQ(unit->installedImage(), both);
    EXPECT_EQ(unit->restarts(), 2);
}

TEST_F(UpdaterUnitBench, BootloaderAnswersOnlyItsOwnCommandsAndTheNormalFirmwareOnlyTheMicrophone)
{
    auto c = bootloaderConfig();
    c.startsInBootloader = true;
    auto unit = std::make_shared<UsbBootloaderUnit>(c);
    plug(unit, desc(54));
    EXPECT_TRUE(ask(8, { 0, 1 }, 27).empty()); // a microphone read
    EXPECT_TRUE(ask(2, { 'Q' }, 9).empty());
    EXPECT_EQ(ask(2, { 'W', 0x34, 0x12 }, 9, 2), std::vector<Bytes> { (Bytes { 'W', 'A' }) });
    EXPECT_EQ(unit->announcedSize(), std::optional<std::uint16_t>(0x1234));

    ask(2, { 'R' }, 9);
    passMs(300);
    reopen();
    unit->setSetting(0, 7);
    EXPECT_EQ(ask(8, { 0, 1 }, 27, 3), std::vector<Bytes> { (Bytes { 0, 'A', 7 }) });
    EXPECT_TRUE(ask(2, { 'I' }, 9).empty());
    EXPECT_TRUE(ask(3, Bytes(16, 1), 16).empty());
}

TEST_F(UpdaterUnitBench, UpdateModeRestartsUnderTheSameIdUnlessRefused)
{
    auto c = bootloaderConfig();
    c.startsInBootloader = true;
    auto unit = std::make_shared<UsbBootloaderUnit>(c);
    plug(unit, desc(54));
    const auto before = backend.description(handle)->osUniqueId;

    unit->addFault(Fault::negative().onlyFor('U'));
    EXPECT_EQ(ask(2, { 'U' }, 9, 2), std::vector<Bytes> { (Bytes { 'U', 'N' }) });
    EXPECT_TRUE(backend.isPlugged(handle));

    // Acknowledged first, then off the bus.
    EXPECT_EQ(ask(2, { 'U' }, 9, 2), std::vector<Bytes> { (Bytes { 'U', 'A' }) });
    EXPECT_FALSE(backend.isPlugged(handle));
    passMs(300);
    EXPECT_EQ(backend.description(handle)->productId, 54);
    EXPECT_NE(backend.description(handle)->osUniqueId, before);
}

TEST_F(UpdaterUnitBench, OldBootloaderKeepsItsFirstImageApartAndComesBackUpdated)
{
    auto c = bootloaderConfig();
    c.startsInBootloader = true;
    c.oldBootloader = true;
    c.updatedBootloaderRelease = 0x0103;
    auto unit = std::make_shared<UsbBootloaderUnit>(c);
    plug(unit, desc(54, 0x0100));

    ask(2, { 'E', 0, 0 }, 9);
    ask(3, Bytes(16, 0x5A), 16);
    ask(2, { 'R' }, 9);
    passMs(300);
    EXPECT_EQ(unit->secondImage(), Bytes(16, 0x5A));
    EXPECT_TRUE(unit->inBootloader());
    EXPECT_EQ(backend.description(handle)->productId, 54);
    EXPECT_EQ(backend.description(handle)->releaseNumber, 0x0103);
    EXPECT_TRUE(unit->receivedImage().empty()); // the restarted bootloader starts empty
}

TEST_F(UpdaterUnitBench, BlocksTakeTheFaultsScriptedForTheirReply)
{
    auto c = bootloaderConfig();
    c.startsInBootloader = true;
    auto unit = std::make_shared<UsbBootloaderUnit>(c);
    plug(unit, desc(54));

    unit->addFault(Fault::drop().onlyFor(UsbBootloaderUnit::blockReply));
    EXPECT_TRUE(ask(3, Bytes(16, 1), 16).empty());
    EXPECT_EQ(unit->blocksReceived(), 0);
    unit->addFault(Fault::negative().onlyFor(UsbBootloaderUnit::blockReply));
    EXPECT_EQ(ask(3, Bytes(16, 2), 16, 2), std::vector<Bytes> { (Bytes { 'P', 'N' }) });
    EXPECT_EQ(ask(3, Bytes(16, 3), 16, 2), std::vector<Bytes> { (Bytes { 'P', 'A' }) });
    EXPECT_EQ(unit->receivedImage(), Bytes(16, 3));

    // A block size of 0 is told as it is.
    unit->setBlockSizeField(0);
    EXPECT_EQ(ask(2, { 'I' }, 9), std::vector<Bytes> { (Bytes { 'I', 'A', 1, 0, 0, 0, 0, 0 }) });
}

TEST_F(UpdaterUnitBench, UnitWithoutBootloaderIdTakesTheImageOnItsNormalId)
{
    UsbBootloaderUnit::Config c;
    c.normalProductId = 34;
    c.bootloaderProductId = UsbBootloaderUnit::noBootloaderId;
    c.blockSizeField = 8;
    auto unit = std::make_shared<UsbBootloaderUnit>(c);
    plug(unit, desc(34));
    EXPECT_EQ(ask(2, { 'W', 16, 0 }, 9, 2), std::vector<Bytes> { (Bytes { 'W', 'A' }) });
    ask(3, Bytes(8, 1), 8);
    ask(3, Bytes(8, 2), 8);
    Bytes image(16, 2);
    std::fill_n(image.begin(), 8, 1);
    EXPECT_EQ(unit->receivedImage(), image);
    EXPECT_FALSE(unit->inBootloader());
}

TEST_F(UpdaterUnitBench, OtaUnitCountsTheBytesAndInstallsTheImageAtItsRestart)
{
    auto unit = std::make_shared<OtaUnit>();
    plug(unit, desc(OtaUnit::productId));

    EXPECT_EQ(ask(2, { 'W', 0x00, 0x06, 0, 0 }, 12, 2), std::vector<Bytes> { (Bytes { 'W', 'A' }) });
    Bytes image;
    for (const std::size_t n : { 1024u, 512u })
    {
        Bytes report { std::uint8_t(n), std::uint8_t(n >> 8) };
        for (std::size_t i = 0; i < n; ++i)
            report.push_back(std::uint8_t(i * 7 + n));
        image.insert(image.end(), report.begin() + 2, report.end());
        const auto replies = ask(4, report, 1026, 6);
        ASSERT_EQ(replies.size(), 1u);
        if (n == 1024)
            EXPECT_EQ(replies[0], (Bytes { 'C', 'A', 0x00, 0x04, 0, 0 }));
        else
            EXPECT_EQ(replies[0], (Bytes { 'W', 'A', 0, 0, 0, 0 }));
    }
    EXPECT_EQ(unit->receivedImage(), image);

    EXPECT_TRUE(ask(2, { 'R' }, 12).empty());
    passMs(300);
    EXPECT_EQ(backend.description(handle)->productId, OtaUnit::productId);
    EXPECT_EQ(unit->installedImage(), image);
}

TEST_F(UpdaterUnitBench, OtaUnitScriptsItsCountsAndDropsReportsThatDoNotFit)
{
    auto unit = std::make_shared<OtaUnit>();
    plug(unit, desc(OtaUnit::productId));
    const Bytes chunk = head({ 0x00, 0x04 }, 1026);

    ask(2, { 'W', 0x00, 0x10, 0, 0 }, 12);
    unit->setCountReply(OtaUnit::CountReply::smaller);
    EXPECT_EQ(ask(4, chunk, 1026, 6), std::vector<Bytes> { (Bytes { 'C', 'A', 0xFF, 0x03, 0, 0 }) });
    unit->setCountReply(OtaUnit::CountReply::none);
    EXPECT_TRUE(ask(4, chunk, 1026).empty());
    EXPECT_EQ(unit->dataReports(), 2);

    // Above 1024 bytes, more than it holds, more than announced: dropped.
    unit->setCountReply(OtaUnit::CountReply::exact);
    EXPECT_TRUE(ask(4, head({ 0x01, 0x04 }, 1026), 1026).empty());
    EXPECT_TRUE(ask(4, { 0x00, 0x04, 1, 2 }, 4).empty());
    ask(2, { 'W', 10, 0, 0, 0 }, 12);
    EXPECT_TRUE(ask(4, head({ 11, 0 }, 1026), 1026).empty());
    EXPECT_EQ(unit->dataReports(), 2);

    // An empty image is complete at once; a huge one is not taken.
    EXPECT_EQ(ask(2, { 'W', 0, 0, 0, 0 }, 12, 2), (std::vector<Bytes> { { 'W', 'A' }, { 'W', 'A' } }));
    EXPECT_TRUE(ask(2, { 'W', 0, 0, 0, 0x10 }, 12).empty());
}
