// The simulated unit's loader channel: what it answers, what it writes to its
// flash, what it records as wrong, and the faults a test can script.
#include "tests/support/HidUnits.h"
#include "tests/support/TestBytes.h"
#include "tests/support/UnitDeviceBench.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessLoaderUnit.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace hidsim;
using testing_support::Bytes;
using testing_support::noise;
using Unit = WirelessLoaderUnit;
using Flash = Unit::Flash;

namespace {

Bytes le32(std::uint32_t v)
{
    return { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24) };
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes head(const Bytes& b, std::size_t n)
{
    Bytes out(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
    out.resize(n, 0);
    return out;
}

Bytes announce(std::uint8_t command, std::uint32_t start, std::uint32_t length, bool erase = false)
{
    return cat({ { command }, le32(start), le32(length), { 1, std::uint8_t(erase ? 1 : 0), 0 } });
}

Bytes dataReport(const Bytes& bytes)
{
    auto r = cat({ { std::uint8_t(bytes.size()), std::uint8_t(bytes.size() >> 8) }, bytes });
    r.resize(Unit::dataReportBytes, 0);
    return r;
}

Bytes programPacket(const Bytes& program)
{
    auto p = cat({ { std::uint8_t(program.size()), std::uint8_t(program.size() >> 8) }, program });
    std::uint8_t sum = 0;
    for (auto b : program)
        sum ^= b;
    p.push_back(sum);
    return p;
}

class LoaderUnitBench : public testing_support::UnitDeviceBench
{
protected:
    void plug(std::shared_ptr<UnitModel> model)
    {
        handle = backend.plug({ testing_support::unitDesc(31, "LOADER-1"), std::move(model) });
        reopen();
    }
    bool write(std::uint8_t reportId, Bytes request, std::size_t length)
    {
        request.resize(std::max(request.size(), length), 0);
        const bool ok = device->write(reportId, request.data(), request.size());
        backend.flush();
        return ok;
    }
    // The replies to one loader command, each cut to keep bytes.
    std::vector<Bytes> command(const Bytes& request, std::size_t keep = 14)
    {
        write(Unit::loaderReport, request, 16);
        return takeHeads(keep);
    }
    std::vector<Bytes> data(const Bytes& bytes, std::size_t keep = 14)
    {
        write(Unit::dataReport, dataReport(bytes), Unit::dataReportBytes);
        return takeHeads(keep);
    }

    std::shared_ptr<Unit> unit = std::make_shared<Unit>(64 * 1024, 32 * 1024);
};

Bytes reply(std::uint8_t c, std::uint8_t a, Bytes data = {})
{
    return head(cat({ { c, a }, data }), 14);
}

Bytes credit(std::uint32_t received, std::uint32_t written, std::uint32_t address)
{
    return cat({ { 'C', 0 }, le32(received), le32(written), le32(address) });
}

} // namespace

TEST_F(LoaderUnitBench, FlashIsErasedAndOfWholePages)
{
    auto odd = std::make_shared<Unit>(1000, 0);
    EXPECT_EQ(odd->flashSize(Flash::radio), 768u);
    EXPECT_EQ(odd->flashSize(Flash::dsp), 0u);
    EXPECT_EQ(odd->flashContents(Flash::radio), Bytes(768, 0xFF));
    EXPECT_TRUE(odd->flashRange(Flash::radio, 512, 257).empty());
    odd->setFlash(Flash::radio, 760, Bytes(20, 1)); // cut at the end
    EXPECT_EQ(odd->flashRange(Flash::radio, 760, 8), Bytes(8, 1));
}

TEST_F(LoaderUnitBench, LoaderPathAndReadyPolls)
{
    plug(unit);
    EXPECT_EQ(command({ 'U', 'X' }), std::vector<Bytes> { reply('U', 'N') });
    EXPECT_FALSE(unit->loaderPathStarted());
    EXPECT_EQ(command({ 'U', 'S' }), std::vector<Bytes> { reply('U', 'A') });
    EXPECT_TRUE(unit->loaderPathStarted());

    unit->setReadyAfterPolls(2);
    std::vector<std::uint8_t> ready;
    for (int i = 0; i < 4; ++i)
        ready.push_back(command({ 'F' }).at(0)[2]);
    EXPECT_EQ(ready, (std::vector<std::uint8_t> { 0, 0, 1, 1 }));
    unit->setReadyAfterPolls(std::nullopt);
    EXPECT_EQ(command({ 'F' }).at(0)[2], 0);
    EXPECT_EQ(unit->readyPolls(), 5);
}

TEST_F(LoaderUnitBench, ChecksumOfAFlashRange)
{
    plug(unit);
    const Bytes check { '1', '2', '3', '4', '5', '6', '7', '8', '9' };
    unit->setFlash(Flash::radio, 0x100, check);
    unit->setFlash(Flash::dsp, 0x40, check);
    EXPECT_EQ(command(cat({ { 'A' }, le32(0x100), le32(9) })),
              std::vector<Bytes> { reply('A', 'A', le32(0xCBF43926)) });
    EXPECT_EQ(command(cat({ { 'V' }, le32(0x40), le32(9) })), std::vector<Bytes> { reply('V', 'A', le32(0xCBF43926)) });
    EXPECT_EQ(command(cat({ { 'A' }, le32(0), le32(0) })), std::vector<Bytes> { reply('A', 'A', le32(0)) });

    unit->setWrongChecksums('A', 1);
    EXPECT_NE(command(cat({ { 'A' }, le32(0x100), le32(9) })),
              std::vector<Bytes> { reply('A', 'A', le32(0xCBF43926)) });
    EXPECT_EQ(command(cat({ { 'A' }, le32(0x100), le32(9) })),
              std::vector<Bytes> { reply('A', 'A', le32(0xCBF43926)) });

    // Past the flash's end: refused and recorded.
    EXPECT_EQ(command(cat({ { 'V' }, le32(32 * 1024 - 8), le32(9) })), std::vector<Bytes> { reply('V', 'N') });
    EXPECT_EQ(unit->protocolFaults().size(), 1u);
}

TEST_F(LoaderUnitBench, SegmentWriteIsAcknowledgedCreditedWrittenAndAcknowledgedWithItsStart)
{
    plug(unit);
    EXPECT_EQ(command(announce('N', 0x200, 512)), (std::vector<Bytes> { reply('N', 'A'), credit(0, 0, 0x200) }));
    const Bytes image = noise(512, 1);
    EXPECT_TRUE(data(Bytes(image.begin(), image.begin() + 500)).empty());
    EXPECT_EQ(data(Bytes(image.begin() + 500, image.end())), std::vector<Bytes> { reply('N', 'A', le32(0x200)) });
    EXPECT_EQ(unit->flashRange(Flash::radio, 0x200, 512), image);
    EXPECT_EQ(unit->flashRange(Flash::dsp, 0x200, 512), Bytes(512, 0xFF));

    const auto writes = unit->segmentWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].flash, Flash::radio);
    EXPECT_EQ(writes[0].start, 0x200u);
    EXPECT_EQ(writes[0].length, 512u);
    EXPECT_EQ(writes[0].flag1, 1);
    EXPECT_TRUE(writes[0].complete);
    EXPECT_EQ(writes[0].reportCounts, (std::vector<std::size_t> { 500, 12 }));
    EXPECT_TRUE(unit->protocolFaults().empty());

    // A DSP write ('P') goes to the DSP flash and is acknowledged with 'P'.
    EXPECT_EQ(command(announce('P', 0, 256)), (std::vector<Bytes> { reply('P', 'A'), credit(0, 0, 0) }));
    EXPECT_EQ(data(Bytes(256, 7)), std::vector<Bytes> { reply('P', 'A', le32(0)) });
    EXPECT_EQ(unit->flashRange(Flash::dsp, 0, 256), Bytes(256, 7));
}

TEST_F(LoaderUnitBench, CreditsFollowTheWindow)
{
    struct Case
    {
        std::uint32_t window;
        Bytes afterFirstBurst; // the credit once 14000 bytes are in
    };
    for (const Case& c : { Case { 15000, credit(14000, 14000, 0) }, Case { 5000, credit(14000, 4000, 0) } })
    {
        SCOPED_TRACE(c.window);
        unit->setCreditWindow(c.window);
        plug(unit);
        command(announce('N', 0, 64 * 256));
        std::vector<Bytes> seen;
        for (std::size_t sent = 0; sent < 14000; sent += 1000)
            for (auto& r : data(Bytes(1000, 1)))
                seen.push_back(r);
        EXPECT_EQ(seen, std::vector<Bytes> { c.afterFirstBurst });
        backend.unplug(handle);
    }

    // Every 2000 bytes when told so.
    unit->setCreditWindow(15000);
    unit->setCreditInterval(2000);
    plug(unit);
    command(announce('N', 0, 64 * 256));
    EXPECT_TRUE(data(Bytes(1000, 1)).empty());
    EXPECT_EQ(data(Bytes(1000, 1)), std::vector<Bytes> { credit(2000, 2000, 0) });
}

TEST_F(LoaderUnitBench, ScriptedCreditFaults)
{
    using CF = Unit::CreditFault;
    struct Case
    {
        const char* name;
        CF fault;
        std::vector<Bytes> reports; // after the announcement's reply, cut to 14 bytes
        std::vector<std::size_t> lengths;
    };
    const std::uint32_t s = 0x1000;
    const Case cases[] = {
        { "another segment's", CF::foreignAddress, { credit(0, 0, s + 0x1000) }, { 64 } },
        { "address 0", CF::zeroAddress, { credit(0, 0, 0) }, { 64 } },
        { "written past sent", CF::writtenPastSent, { credit(20000, 20000, s) }, { 64 } },
        { "received below written", CF::receivedBelowWritten, { credit(0, 1, s) }, { 64 } },
        { "near 2^32", CF::wrappedCounters, { credit(0xFFFFF000u, 0xFFFFF000u, s) }, { 64 } },
        { "1 byte", CF::oneByte, { head({ 'C' }, 14) }, { 1 } },
        { "none", CF::silence, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit->setCreditFault(c.fault, Unit::CreditFaultMode::instead);
        plug(unit);
        write(Unit::loaderReport, announce('N', s, 256), 16);
        auto got = take();
        ASSERT_FALSE(got.empty());
        got.erase(got.begin());
        std::vector<Bytes> cut;
        std::vector<std::size_t> lengths;
        for (auto& r : got)
        {
            lengths.push_back(r.size());
            cut.push_back(head(r, 14));
        }
        EXPECT_EQ(cut, c.reports);
        EXPECT_EQ(lengths, c.lengths);
        backend.unplug(handle);
    }

    // Before each true one, and at a length of the test's choice.
    unit->setCreditFault(CF::foreignAddress, Unit::CreditFaultMode::before);
    unit->setCreditReportBytes(20);
    plug(unit);
    write(Unit::loaderReport, announce('N', s, 256), 16);
    auto got = take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], head(credit(0, 0, s + 0x1000), 20));
    EXPECT_EQ(got[2], head(credit(0, 0, s), 20));
    const auto credits = unit->creditReports();
    ASSERT_GE(credits.size(), 2u);
    EXPECT_EQ((std::vector<Bytes> { credits.end() - 2, credits.end() }), (std::vector<Bytes> { got[1], got[2] }));
}

TEST_F(LoaderUnitBench, ScriptedAcknowledgementFaults)
{
    using AF = Unit::AcknowledgeFault;
    struct Case
    {
        AF fault;
        std::vector<Bytes> reports;
    };
    const Case cases[] = {
        { AF::none, { reply('P', 'A', le32(0x100)) } },
        { AF::foreignAddress, { reply('P', 'A', le32(0x1100)) } },
        { AF::otherCommand, { reply('N', 'A', le32(0x100)) } },
        { AF::shortReport, { { 'P', 'A' } } },
        { AF::silence, {} },
    };
    plug(unit);
    for (const auto& c : cases)
    {
        unit->setAcknowledgeFault(c.fault);
        command(announce('P', 0x100, 256));
        EXPECT_EQ(data(Bytes(256, 3)), c.reports);
    }
}

TEST_F(LoaderUnitBench, EraseClearsTheRadioFlashAndAcknowledgesAddressZero)
{
    plug(unit);
    unit->setFlash(Flash::radio, 0, noise(4096, 2));
    unit->setFlash(Flash::dsp, 0, Bytes(16, 0));
    EXPECT_EQ(command(announce('N', 0, 0, true)), (std::vector<Bytes> { reply('N', 'A'), reply('N', 'A', le32(0)) }));
    EXPECT_EQ(unit->flashContents(Flash::radio), Bytes(64 * 1024, 0xFF));
    EXPECT_EQ(unit->flashRange(Flash::dsp, 0, 16), Bytes(16, 0)); // the DSP flash stays
    EXPECT_EQ(unit->eraseCount(), 1);
    ASSERT_EQ(unit->segmentWrites().size(), 1u);
    EXPECT_TRUE(unit->segmentWrites()[0].erase);

    // The DSP flash has no erase of its own.
    EXPECT_EQ(command(announce('P', 0, 0, true)), std::vector<Bytes> { reply('P', 'N') });
    EXPECT_EQ(unit->protocolFaults().size(), 1u);
}

TEST_F(LoaderUnitBench, WrongWritesAreRecordedAndNotTaken)
{
    struct Case
    {
        const char* name;
        Bytes announcement;
        std::vector<Bytes> dataReports; // raw, after the announcement
        std::size_t faults;
    };
    const Case cases[] = {
        { "past the flash's end", announce('N', 63 * 1024, 2048), {}, 1 },
        { "start not on a page", announce('N', 0x10, 256), {}, 1 },
        { "length not of pages", announce('N', 0, 100), {}, 1 },
        { "count above 1070", announce('N', 0, 2048), { cat({ { 0x2F, 0x04 }, Bytes(1070, 1) }) }, 1 },
        { "count past the report", announce('N', 0, 2048), { { 0x10, 0x00, 1, 2, 3 } }, 1 },
        { "past the announced length", announce('N', 0, 256), { dataReport(Bytes(300, 1)) }, 1 },
        // 15001 bytes before any credit but the first: over the unit's buffer.
        { "over the buffer",
          announce('N', 0, 64 * 256),
          { dataReport(Bytes(1000, 1)), dataReport(Bytes(1000, 1)), dataReport(Bytes(1000, 1)),
            dataReport(Bytes(1000, 1)), dataReport(Bytes(1000, 1)), dataReport(Bytes(1000, 1)),
            dataReport(Bytes(1000, 1)), dataReport(Bytes(1000, 1)), dataReport(Bytes(1000, 1)),
            dataReport(Bytes(1000, 1)), dataReport(Bytes(1000, 1)), dataReport(Bytes(1000, 1)),
            dataReport(Bytes(1000, 1)), dataReport(Bytes(1000, 1)), dataReport(Bytes(1001, 1)) },
          1 },
    };
    unit->setCreditInterval(64 * 256); // no credit within the burst
    plug(unit);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit->clearProtocolFaults();
        unit->setFlash(Flash::radio, 0, Bytes(64 * 1024, 0xFF));
        write(Unit::loaderReport, c.announcement, 16);
        for (const auto& r : c.dataReports)
            write(Unit::dataReport, r, 0);
        take();
        EXPECT_EQ(unit->protocolFaults().size(), c.faults);
        if (c.dataReports.size() == 1)
        {
            EXPECT_EQ(unit->flashRange(Flash::radio, 0, 256), Bytes(256, 0xFF));
        }
    }

    // Data with no write and no loader path (a refused announcement ends the open write).
    write(Unit::loaderReport, announce('N', 0x10, 256), 16);
    take();
    unit->clearProtocolFaults();
    write(Unit::dataReport, dataReport(Bytes(10, 1)), 0);
    EXPECT_EQ(unit->protocolFaults().size(), 1u);
    EXPECT_TRUE(take().empty());
}

TEST_F(LoaderUnitBench, RamProgramsAreTakenWholeWithTheirXor)
{
    plug(unit);
    command({ 'U', 'S' });
    const Bytes stub = noise(76, 3);
    write(Unit::dataReport, programPacket(stub), Unit::dataReportBytes);
    EXPECT_EQ(take(), std::vector<Bytes> { head({ 'U', 'A', 0 }, 64) });

    const Bytes loader = noise(9872, 4);
    const Bytes packet = programPacket(loader);
    for (std::size_t at = 0; at < packet.size(); at += 1072)
    {
        EXPECT_EQ(unit->programBytesPending(), at);
        write(Unit::dataReport,
              Bytes(packet.begin() + std::ptrdiff_t(at),
                    packet.begin() + std::ptrdiff_t(std::min(at + 1072, packet.size()))),
              Unit::dataReportBytes);
    }
    EXPECT_EQ(take(), std::vector<Bytes> { head({ 'U', 'A', 1 }, 64) });
    EXPECT_EQ(unit->ramPrograms(), (std::vector<Bytes> { stub, loader }));
    EXPECT_EQ(unit->programBytesPending(), 0u);

    Bytes bad = programPacket(stub);
    bad.back() ^= 1;
    write(Unit::dataReport, bad, Unit::dataReportBytes);
    EXPECT_EQ(take(), std::vector<Bytes> { head({ 'U', 'N' }, 64) });
    EXPECT_EQ(unit->ramPrograms().size(), 2u);
    EXPECT_EQ(unit->protocolFaults().size(), 1u);
}

TEST_F(LoaderUnitBench, SilenceRefusalLatencyAndLeaving)
{
    plug(unit);
    unit->setLoaderSilent('F');
    EXPECT_TRUE(command({ 'F' }).empty());
    unit->setLoaderSilent('F', false);
    unit->setLoaderRefuses('A');
    EXPECT_EQ(command(cat({ { 'A' }, le32(0), le32(0) })), std::vector<Bytes> { reply('A', 'N') });

    // The reply and the credit after it come late, and in order.
    unit->setLoaderLatency(50);
    EXPECT_TRUE(command(announce('N', 0, 2048)).empty());
    clock.advance(49);
    EXPECT_TRUE(take().empty());
    clock.advance(1);
    std::vector<Bytes> late;
    for (const auto& r : take())
        late.push_back(head(r, 14));
    EXPECT_EQ(late, (std::vector<Bytes> { reply('N', 'A'), credit(0, 0, 0) }));

    unit->setUnplugAfterDataReports(2);
    data(Bytes(100, 1));
    EXPECT_TRUE(backend.isPlugged(handle));
    data(Bytes(100, 1));
    EXPECT_FALSE(backend.isPlugged(handle));
}

TEST_F(LoaderUnitBench, OtherReportsAreTheWirelessUnits)
{
    plug(unit);
    unit->setPowerToggle(1);
    write(WirelessUnit::updateReport, { 'B' }, 16);
    const auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(head(got[0], 3), (Bytes { 'B', 'A', 1 }));
    EXPECT_TRUE(unit->loaderCommands().empty());
}

namespace {

class CountingUnit final : public WirelessLoaderUnit
{
public:
    using WirelessLoaderUnit::WirelessLoaderUnit;
    int segments = 0;
    int programs = 0;

protected:
    void segmentWritten(const SegmentWrite&) override { ++segments; }
    void programReceived(std::size_t) override { ++programs; }
};

} // namespace

TEST_F(LoaderUnitBench, SubclassHearsOfWholeSegmentsAndPrograms)
{
    auto counting = std::make_shared<CountingUnit>(4096, 4096);
    plug(counting);
    write(Unit::loaderReport, announce('N', 0, 512), 16);
    write(Unit::dataReport, dataReport(Bytes(256, 1)), 0);
    EXPECT_EQ(counting->segments, 0);
    write(Unit::dataReport, dataReport(Bytes(256, 1)), 0);
    EXPECT_EQ(counting->segments, 1);
    write(Unit::loaderReport, { 'U', 'S' }, 16);
    write(Unit::dataReport, programPacket(Bytes(5, 9)), Unit::dataReportBytes);
    EXPECT_EQ(counting->programs, 1);
}
