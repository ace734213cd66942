// The simulated wireless unit's update channel: what it answers on report 1,
// how it asks for the main image on report 7, how it commits, confirms and
// reverts images across its own restarts, and the faults a test can script.
#include "tests/support/HidUnits.h"
#include "tests/support/TestBytes.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessUpdateUnit.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

using namespace hidsim;
using testing_support::Bytes;
using testing_support::noise;
using Unit = WirelessUpdateUnit;
using Fault = Unit::ImageFault;

namespace {

constexpr std::size_t inputBytes = 64; // the shape's 65 less the report id

Bytes padded(Bytes bytes, std::size_t n = inputBytes)
{
    bytes.resize(n, 0);
    return bytes;
}

Bytes be32(std::uint32_t v)
{
    return { std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v) };
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The unit's answers to a chunk, as it pads them.
Bytes asks(std::uint32_t offset)
{
    return padded(cat({ { 'A', 0 }, be32(offset) }));
}
Bytes ends(std::uint8_t code = 'D')
{
    return padded({ 'S', code });
}

struct Report
{
    std::uint8_t reportId = 0;
    Bytes bytes;
    bool operator==(const Report&) const = default;
};

class UpdateUnitBench : public ::testing::Test
{
protected:
    UpdateUnitBench() { EXPECT_TRUE(backend.start()); }

    Unit& make(Unit::Config config = {})
    {
        unit = std::make_shared<Unit>(config);
        unit->setActiveImage(oldImage);
        testing_support::HidUnitShape shape;
        shape.releaseNumber = config.releaseNumber;
        handle = backend.plug({ testing_support::unitDesc(config.productId, "WU-1", shape), unit });
        reopen();
        return *unit;
    }
    void reopen()
    {
        device.reset();
        ASSERT_TRUE(backend.isPlugged(handle));
        device = backend.open(backend.description(handle)->osUniqueId);
        ASSERT_NE(device, nullptr);
        device->setInputCallback([this](std::uint8_t reportId, const std::uint8_t* data, std::size_t length) {
            std::lock_guard<std::mutex> lock(mutex);
            inbox.push_back({ reportId, Bytes(data, data + length) });
        });
    }
    std::vector<Report> take()
    {
        backend.flush();
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(inbox, {});
    }
    // A command as the updater writes it (16 bytes on report 1); the replies.
    std::vector<Report> ask(std::uint8_t command)
    {
        const Bytes request = padded({ command, 0 }, 16);
        device->write(Unit::updateReport, request.data(), request.size());
        return take();
    }
    // The 1536 bytes of image at offset (zero past its end) on report 7; the replies.
    std::vector<Report> chunk(const Bytes& image, std::uint32_t offset, std::size_t length = Unit::chunkBytes)
    {
        Bytes bytes(length, 0);
        for (std::size_t i = 0; i < length && offset + i < image.size(); ++i)
            bytes[i] = image[offset + i];
        device->write(Unit::imageReport, bytes.data(), bytes.size());
        return take();
    }
    // Sends what the unit asks for, as the updater does, from 'O' to the end
    // or the first chunk not answered with a next offset; the answers.
    std::vector<Bytes> feed(const Bytes& image, int most = 64)
    {
        std::vector<Bytes> answers;
        const auto opened = ask('O');
        if (opened.size() != 1 || opened[0].bytes[1] != 'A')
            return answers;
        std::uint32_t at = be32Of(opened[0].bytes, 2);
        for (int i = 0; i < most; ++i)
        {
            const auto replies = chunk(image, at);
            if (replies.size() != 1 || replies[0].reportId != Unit::imageReport)
                break;
            answers.push_back(replies[0].bytes);
            if (replies[0].bytes[0] != 'A')
                break;
            at = be32Of(replies[0].bytes, 2);
        }
        return answers;
    }
    static std::uint32_t be32Of(const Bytes& b, std::size_t at)
    {
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
    }
    // Lets a restart run out and opens the unit again.
    void comeBack(int ms = 300)
    {
        clock.advance(ms);
        backend.flush();
        reopen();
    }
    std::uint16_t listedProductId() const { return backend.description(handle)->productId; }
    std::uint16_t listedRelease() const { return backend.description(handle)->releaseNumber; }

    const Bytes oldImage = noise(5000, 1);
    sim::SteppingClock clock { 0 };
    VirtualHidBackend backend { clock };
    std::shared_ptr<Unit> unit;
    UnitHandle handle;
    std::unique_ptr<hid::Device> device;
    std::mutex mutex;
    std::vector<Report> inbox;
};

} // namespace

TEST_F(UpdateUnitBench, CommandsAnsweredOnReportOneAndTheRestartsWithoutAReply)
{
    auto& u = make();
    for (std::uint8_t c : { 'S', 'h', 'a', 'b' })
        EXPECT_EQ(ask(c), (std::vector<Report> { { Unit::updateReport, padded({ c, 'A' }) } })) << c;
    // The plain unit's commands still answer, the loader channel passes through.
    EXPECT_EQ(ask('N'), (std::vector<Report> { { Unit::updateReport, padded({ 'N', 'A' }) } }));
    const Bytes start = padded({ 'U', 'S' }, 16);
    device->write(Unit::loaderReport, start.data(), start.size());
    const auto loader = take();
    ASSERT_EQ(loader.size(), 1u);
    EXPECT_EQ(loader[0].reportId, Unit::loaderReport);
    EXPECT_EQ(Bytes(loader[0].bytes.begin(), loader[0].bytes.begin() + 2), (Bytes { 'U', 'A' }));
    EXPECT_TRUE(u.loaderPathStarted());

    for (std::uint8_t c : { 'R', 'Y' })
    {
        EXPECT_TRUE(ask(c).empty()) << c;
        EXPECT_FALSE(backend.isPlugged(handle)) << c;
        clock.advance(299);
        backend.flush();
        EXPECT_FALSE(backend.isPlugged(handle)) << c;
        comeBack(1);
        EXPECT_EQ(listedProductId(), 70) << c;
    }
    EXPECT_EQ(u.restarts(), 2);
    EXPECT_EQ(u.activeImage(), oldImage);
    EXPECT_TRUE(u.imageFaults().empty());
}

TEST_F(UpdateUnitBench, UnitAsksForTheImageInChunkStepsThenItsTailAndEndsWithDone)
{
    struct Case
    {
        std::uint32_t total;
        std::vector<std::uint32_t> offsets;
    };
    for (const Case& c : { Case { 4608, { 0, 1536, 3072 } }, Case { 4000, { 0, 1536, 2464 } },
                           Case { 3073, { 0, 1536, 1537 } }, Case { 1536, { 0 } }, Case { 700, { 0 } } })
    {
        auto& u = make();
        const Bytes image = noise(c.total, c.total);
        u.expectImage(c.total);
        std::vector<Bytes> expected;
        for (std::size_t i = 1; i < c.offsets.size(); ++i)
            expected.push_back(asks(c.offsets[i]));
        expected.push_back(ends());
        EXPECT_EQ(ask('O'), (std::vector<Report> { { Unit::updateReport, padded(cat({ { 'O', 'A' }, be32(0) })) } }));
        std::vector<Bytes> answers;
        for (auto at : c.offsets)
            for (const auto& r : chunk(image, at))
                answers.push_back(r.bytes);
        EXPECT_EQ(answers, expected) << c.total;
        EXPECT_EQ(u.chunkOffsets(), c.offsets) << c.total;
        EXPECT_EQ(u.receivedImage(), image) << c.total;
        EXPECT_EQ(u.receivedPrefix(), c.total) << c.total;
        EXPECT_TRUE(u.imageFaults().empty()) << c.total;
        // The session has ended: a further chunk is out of it.
        EXPECT_TRUE(chunk(image, 0).empty()) << c.total;
        EXPECT_EQ(u.imageFaults().size(), 1u) << c.total;
        backend.unplug(handle);
    }
}

TEST_F(UpdateUnitBench, OpenResumesFromTheWholeChunksReceivedOrTheScriptedOffset)
{
    auto& u = make();
    const Bytes image = noise(6144, 2);
    u.expectImage(6144);
    ask('O');
    chunk(image, 0);
    chunk(image, 1536);
    // Off the bus and back: the session is gone, the received bytes stay.
    backend.replug(handle);
    reopen();
    EXPECT_TRUE(chunk(image, 3072).empty());
    EXPECT_EQ(u.imageFaults(), (std::vector<std::string> { "image chunk outside a session" }));
    EXPECT_EQ(ask('O').at(0).bytes, padded(cat({ { 'O', 'A' }, be32(3072) })));

    u.setResumeOffset(1536);
    EXPECT_EQ(ask('O').at(0).bytes, padded(cat({ { 'O', 'A' }, be32(1536) })));
    EXPECT_EQ(chunk(image, 1536).at(0).bytes, asks(3072));
    u.setResumeOffset(std::nullopt);
    EXPECT_EQ(feed(image), (std::vector<Bytes> { asks(4608), ends() }));
    EXPECT_EQ(u.chunkOffsets(), (std::vector<std::uint32_t> { 0, 1536, 1536, 3072, 4608 }));
    EXPECT_EQ(u.receivedImage(), image);
}

TEST_F(UpdateUnitBench, ChunksWithoutAnExpectedImageOrOfAnotherLengthAreRecordedAndUnanswered)
{
    auto& u = make();
    const Bytes image = noise(3072, 3);
    ask('O');
    EXPECT_TRUE(chunk(image, 0).empty()); // no image expected
    u.expectImage(3072);
    ask('O');
    EXPECT_TRUE(chunk(image, 0, 1000).empty());
    EXPECT_TRUE(chunk(image, 0, 1537).empty());
    EXPECT_EQ(u.imageFaults(), (std::vector<std::string> { "image chunk outside a session", "image chunk of 1000 bytes",
                                                           "image chunk of 1537 bytes" }));
    EXPECT_TRUE(u.chunkOffsets().empty());
    EXPECT_EQ(u.receivedPrefix(), 0u);
    // The session is still open for the right chunks.
    EXPECT_EQ(chunk(image, 0).at(0).bytes, asks(1536));
}

TEST_F(UpdateUnitBench, CommitRestartsIntoTheImageUnderItsSuccessorAndConfirmKeepsIt)
{
    struct Case
    {
        std::uint16_t productId, successor;
    };
    for (const Case c : { Case { 30, 45 }, Case { 31, 46 }, Case { 70, 70 } })
    {
        Unit::Config config;
        config.productId = c.productId;
        auto& u = make(config);
        const Bytes image = noise(4000, c.productId);
        u.expectImage(4000);
        u.setReleaseOf([&](const Bytes& running) -> std::optional<std::uint16_t> {
            if (running == image)
                return 0x0200;
            return std::nullopt;
        });
        const auto answers = feed(image);
        ASSERT_FALSE(answers.empty());
        ASSERT_EQ(answers.back(), ends());
        EXPECT_TRUE(ask('Z').empty());
        comeBack();
        EXPECT_EQ(listedProductId(), c.successor) << c.productId;
        EXPECT_EQ(listedRelease(), 0x0200) << c.productId;
        EXPECT_EQ(u.productId(), c.successor);
        EXPECT_TRUE(u.committedUnconfirmed());
        EXPECT_EQ(u.activeImage(), oldImage); // still only on trial

        EXPECT_EQ(ask('7'), (std::vector<Report> { { Unit::updateReport, padded({ '7', 'A' }) } }));
        EXPECT_FALSE(u.committedUnconfirmed());
        EXPECT_EQ(u.activeImage(), image);
        // Kept over a later restart and a replug.
        ask('R');
        comeBack();
        backend.replug(handle);
        reopen();
        EXPECT_EQ(listedProductId(), c.successor) << c.productId;
        EXPECT_EQ(listedRelease(), 0x0200) << c.productId;
        EXPECT_EQ(u.activeImage(), image);
        EXPECT_EQ(u.restarts(), 2);
        backend.unplug(handle);
    }
}

TEST_F(UpdateUnitBench, UnconfirmedImageGivesWayToTheOldOneOnAnyOtherRestartOrAReplug)
{
    for (const std::optional<std::uint8_t> restart :
         { std::optional<std::uint8_t>('R'), std::optional<std::uint8_t>('Y'), std::optional<std::uint8_t>() })
    {
        Unit::Config config;
        config.productId = 30;
        config.releaseNumber = 0x0150;
        auto& u = make(config);
        const Bytes image = noise(3072, 4);
        u.expectImage(3072);
        u.setReleaseOf([](const Bytes&) { return std::optional<std::uint16_t>(0x0200); });
        feed(image);
        ask('Z');
        comeBack();
        ASSERT_EQ(listedProductId(), 45);
        if (restart)
        {
            ask(*restart);
            comeBack();
        }
        else
        {
            backend.replug(handle);
            comeBack(0);
        }
        const char label = char(restart.value_or('-'));
        EXPECT_EQ(listedProductId(), 30) << label;
        EXPECT_EQ(listedRelease(), 0x0150) << label;
        EXPECT_EQ(u.productId(), 30) << label;
        EXPECT_FALSE(u.committedUnconfirmed()) << label;
        EXPECT_EQ(u.activeImage(), oldImage) << label;
        // '7' now has nothing to confirm.
        ask('7');
        EXPECT_EQ(u.activeImage(), oldImage) << label;
        backend.unplug(handle);
    }
}

TEST_F(UpdateUnitBench, CommitOfAnIncompleteImageRestartsIntoTheOldOne)
{
    Unit::Config config;
    config.productId = 31;
    auto& u = make(config);
    const Bytes image = noise(4608, 5);
    u.expectImage(4608);
    ask('O');
    chunk(image, 0);
    chunk(image, 1536);
    ask('Z');
    comeBack();
    EXPECT_EQ(listedProductId(), 31);
    EXPECT_FALSE(u.committedUnconfirmed());
    EXPECT_EQ(u.activeImage(), oldImage);
    EXPECT_EQ(u.restarts(), 1);
    // The bytes received stay for a resume.
    EXPECT_EQ(ask('O').at(0).bytes, padded(cat({ { 'O', 'A' }, be32(3072) })));
}

TEST_F(UpdateUnitBench, UnitThatIsNotConfirmedKeepsTheImageAfterCommitAlone)
{
    Unit::Config config;
    config.productId = 31;
    config.confirms = false;
    auto& u = make(config);
    const Bytes image = noise(3000, 6);
    u.expectImage(3000);
    feed(image);
    ask('Z');
    comeBack();
    EXPECT_EQ(listedProductId(), 46);
    EXPECT_FALSE(u.committedUnconfirmed());
    EXPECT_EQ(u.activeImage(), image);
    backend.replug(handle);
    reopen();
    EXPECT_EQ(listedProductId(), 46);
    EXPECT_EQ(u.activeImage(), image);
}

TEST_F(UpdateUnitBench, TransmitterRestartingAfterOpenKeepsItsSession)
{
    Unit::Config config;
    config.productId = 71;
    config.restartAfterOpenMs = 800;
    auto& u = make(config);
    const Bytes image = noise(3072, 7);
    u.expectImage(3072);
    EXPECT_EQ(ask('O'), (std::vector<Report> { { Unit::updateReport, padded(cat({ { 'O', 'A' }, be32(0) })) } }));
    EXPECT_FALSE(backend.isPlugged(handle));
    comeBack(800);
    EXPECT_EQ(listedProductId(), 71);
    EXPECT_EQ(u.restarts(), 1);
    EXPECT_EQ(chunk(image, 0).at(0).bytes, asks(1536));
    EXPECT_EQ(chunk(image, 1536).at(0).bytes, ends());
    EXPECT_TRUE(u.imageFaults().empty());
    EXPECT_EQ(u.receivedImage(), image);
}

TEST_F(UpdateUnitBench, ScriptedImageFaultsReplaceTheTrueAnswersAfterTheirCount)
{
    struct Case
    {
        const char* name;
        Fault fault;
        std::vector<Bytes> answers;
    };
    const std::uint32_t total = 4608;
    const Case cases[] = {
        { "silence", { Fault::Kind::silence, 1 }, { asks(1536) } },
        { "end code", { Fault::Kind::endCode, 2, 'R' }, { asks(1536), asks(3072), ends('R') } },
        { "end code at once", { Fault::Kind::endCode, 0, 'X' }, { asks(1536), asks(3072), ends('X') } },
        { "offset beyond", { Fault::Kind::offsetBeyond, 0 }, std::vector<Bytes>(4, asks(total + 1536)) },
        { "repeat offset", { Fault::Kind::repeatOffset, 1 }, { asks(1536), asks(1536), asks(1536), asks(1536) } },
    };
    for (const auto& c : cases)
    {
        auto& u = make();
        u.expectImage(total);
        u.setImageFault(c.fault);
        EXPECT_EQ(feed(noise(total, 8), 4), c.answers) << c.name;
        const bool beyond = c.fault.kind == Fault::Kind::offsetBeyond;
        EXPECT_EQ(u.imageFaults().size(), beyond ? 3u : 0u) << c.name;
        backend.unplug(handle);
    }
}

TEST_F(UpdateUnitBench, UnplugPointLeavesAfterItsReportInsteadOfRestarting)
{
    struct Case
    {
        const char* name;
        Unit::UnplugPoint point;
    };
    const Case cases[] = {
        { "second chunk", { Unit::imageReport, std::nullopt, 2 } },
        { "commit", { Unit::updateReport, 'Z', 1 } },
        { "second open", { Unit::updateReport, 'O', 2 } },
        { "radio erase", { Unit::loaderReport, 'N', 1 } },
    };
    const Bytes image = noise(3072, 9);
    for (const auto& c : cases)
    {
        Unit::Config config;
        config.productId = 30;
        auto& u = make(config);
        u.expectImage(3072);
        u.setUnplugAfter(c.point);
        ask('O');
        chunk(image, 0);
        if (backend.isPlugged(handle))
            chunk(image, 1536);
        if (backend.isPlugged(handle))
            ask('O');
        if (backend.isPlugged(handle))
        {
            // Erase the radio flash: 'N' start 0, length 0, flags 1, erase, 0.
            const Bytes erase = padded({ 'N', 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0 }, 16);
            device->write(Unit::loaderReport, erase.data(), erase.size());
            take();
        }
        if (backend.isPlugged(handle))
            ask('Z');
        clock.advance(5000);
        backend.flush();
        EXPECT_FALSE(backend.isPlugged(handle)) << c.name;
        EXPECT_EQ(u.restarts(), 0) << c.name;
        EXPECT_FALSE(u.committedUnconfirmed()) << c.name;
        EXPECT_EQ(u.activeImage(), oldImage) << c.name;
        EXPECT_EQ(listedProductId(), 30) << c.name;
        EXPECT_EQ(u.eraseCount(), c.point.reportId == Unit::loaderReport || c.point.command == 'Z' ? 1 : 0) << c.name;
        // Plugged in again, it is the old unit, open for a new session.
        backend.replug(handle);
        reopen();
        EXPECT_EQ(listedProductId(), 30) << c.name;
        EXPECT_EQ(ask('O').size(), 1u) << c.name;
        backend.unplug(handle);
    }
}
