// The Pipit updater on a simulated unit with a kit behind it. The updater's
// thread is never started: each test runs the slices itself and steps the
// clock by what they answer. Images are random bytes written by head; the
// archives are zip files of Info-ZIP zip, the built-in one of the listed size
// written by Python's zipfile; the downloaded one comes through the
// downloader from a fake fetcher, checked against md5sum's digest.
#include "update/updaters/PipitFirmwareUpdater.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/firmware/FirmwareDataOTATestSupport.h"
#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tools/PipitKitUnit.h"
#include "update/manifest/UpdateConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace pipit_firmware_updater_tests {
namespace {

using namespace updater_test;
using State = FirmwareUpdater::State;
using Updater = PipitFirmwareUpdater;
using Unit = hidsim::PipitKitUnit;
using Slot = Unit::Slot;
using Fault = hidsim::RequestReplyModel::Fault;
using testing_support::TempFolder;

constexpr const char* serial = "PIPIT-KIT";
constexpr std::uint16_t pipitTx = 105;
constexpr std::uint16_t pipitRx = 106;
constexpr std::uint16_t pipitCameraRx = 125;
constexpr std::uint16_t pipitCameraKitRx = 129;
// Both transmitter chunk sizes divide it, so every byte goes out.
constexpr std::size_t txBytes = 127008;
// 127008 / 2016 = 63 chunks and 127008 / 63 = 2016 chunks, both without a remainder. The expected
// chunk counts and the first progress value below rest on this.
static_assert(txBytes % 63 == 0 && txBytes % 2016 == 0);
// The three receiver images differ in length as well as in content, 76800, 61440 and 46080 bytes,
// and each is a whole number of 1536-byte chunks, so the whole image is sent.
constexpr std::size_t rxBytes = 50 * 1536;
constexpr std::size_t crxBytes = 40 * 1536;
constexpr std::size_t camrxBytes = 30 * 1536;
// Transmitter version words around the built-in archive's 2.0.5.
constexpr std::uint32_t olderWord = 0x0204;
constexpr std::uint32_t currentWord = 0x0205;
constexpr std::uint32_t newerWord = 0x0206;

// Entries are looked up by a fragment of their name, so each name has to contain its own:
// "pipit_crx" and "pipit_camrx" do not contain "pipit_rx", which keeps the receiver images apart.
const std::string txName = "pipit_tx_2.05_82a0acf3_133_ota.bin";
const std::string rxName = "pipit_rx_2.05_82a0acf3_133_ota.bin";
const std::string crxName = "pipit_crx_2.05_82a0acf3_133_ota.bin";
const std::string camrxName = "pipit_camrx_2.05_82a0acf3_133_ota.bin";

// The exit status of the program, or -1 if there is none to report within the time limit. That
// value differs from 0 and from the 1 that cmp gives for different files, so a program that did
// not finish cannot pass for either result.
int run(const std::vector<std::string>& argv)
{
    return testing_support::runToEnd(argv, testing_support::boundedWaitMs(60000)).value_or(-1);
}

// n bytes of /dev/urandom (or /dev/zero) written by head.
Bytes headFile(const std::string& path, std::size_t n, const char* source = "/dev/urandom")
{
    // The folder may exist already, and an error is dropped here because the check on head's
    // result below reports a file that could not be written.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    EXPECT_EQ(testing_support::runToFile({ "/usr/bin/head", "-c", std::to_string(n), source }, path,
                                         testing_support::boundedWaitMs(60000)),
              0);
    return readBytes(path);
}

// Info-ZIP's archive of the files, entries named as the files (no folders).
Bytes zipOf(const std::string& zipPath, const std::vector<std::string>& files)
{
    // zip adds to an archive that already exists at the path, so each caller passes a fresh name.
    // With -j the entry takes the bare file name, which is why tests put a file of the wanted name
    // in a folder of its own.
    std::vector<std::string> argv { "/usr/bin/zip", "-q", "-X", "-j", zipPath };
    argv.insert(argv.end(), files.begin(), files.end());
    EXPECT_EQ(run(argv), 0);
    return readBytes(zipPath);
}

// The archive with its only entry's stated size patched to size, in the
// central directory and the local header alike.
Bytes withStatedSize(const std::string& zipPath, std::uint32_t size)
{
    // The end record is searched from the back and gives the central directory's offset at +16.
    // The first central entry holds the stated size at +24 and the local header's offset at +42,
    // and the local header repeats the size at +22. Only that first entry is patched, in place, so
    // a later call on the same path replaces the size set before.
    const std::string script =
        "import struct, sys\n"
        "p, size = sys.argv[1], int(sys.argv[2])\n"
        "d = bytearray(open(p, 'rb').read())\n"
        "end = d.rfind(b'PK\\x05\\x06')\n"
        "central = struct.unpack_from('<I', d, end + 16)[0]\n"
        "local = struct.unpack_from('<I', d, central + 42)[0]\n"
        "assert d[central:central + 4] == b'PK\\x01\\x02' and d[local:local + 4] == b'PK\\x03\\x04'\n"
        "struct.pack_into('<I', d, central + 24, size)\n"
        "struct.pack_into('<I', d, local + 22, size)\n"
        "open(p, 'wb').write(d)\n";
    EXPECT_EQ(run({ "/usr/bin/python3", "-c", script, zipPath, std::to_string(size) }), 0);
    return readBytes(zipPath);
}

std::unique_ptr<juce::InputStream> streamOf(const Bytes& bytes)
{
    // The last argument makes the stream keep its own copy, so callers can pass a temporary
    // archive that is gone before the updater reads the stream.
    return std::make_unique<juce::MemoryInputStream>(bytes.data(), bytes.size(), true);
}

// What cmp says of the two files: 0 equal, 1 different.
int cmp(const std::string& a, const std::string& b)
{
    // cmp exits with 2 or more when it cannot read a file, so callers compare with exactly 0 or 1
    // and do not treat the result as a yes or no.
    return run({ "/usr/bin/cmp", "-s", a, b });
}

// The kit's four images (head), their archive (zip) with its digest
// (md5sum), and the built-in archive of the listed size (Python's zipfile:
// the four images and a stored entry that pads it to that size); made once
// for every test here.
struct KitFiles
{
    // The folder is a member, so the files behind the paths exist as long as the struct does.
    TempFolder folder;
    std::string txPath, rxPath, crxPath, camrxPath, zipPath;
    Bytes tx, rx, crx, camrx, zip, builtIn;
    std::string digest;

    std::vector<std::string> images() const { return { txPath, rxPath, crxPath, camrxPath }; }
};

// Fills f in order: the images first, then the archives built from them. The checks do not stop
// the function, so the later steps still run after a failed one, and the failure is reported by
// whichever test asked for the kit first.
void make(KitFiles& f)
{
    f.txPath = f.folder.file(txName);
    f.rxPath = f.folder.file(rxName);
    f.crxPath = f.folder.file(crxName);
    f.camrxPath = f.folder.file(camrxName);
    f.tx = headFile(f.txPath, txBytes);
    f.rx = headFile(f.rxPath, rxBytes);
    f.crx = headFile(f.crxPath, crxBytes);
    f.camrx = headFile(f.camrxPath, camrxBytes);
    f.zipPath = f.folder.file("pipit_app.zip");
    f.zip = zipOf(f.zipPath, f.images());
    // md5sum prints the 32 hex digits first and the file name after them, so the first 32
    // characters are the digest. If the program gives no line, the string stays empty and the
    // length check below reports it.
    f.digest = ota_testing::firstLineOf({ "/usr/bin/md5sum", f.zipPath }).value_or("").substr(0, 32);
    EXPECT_EQ(f.digest.size(), 32u);

    const auto* row = findBuiltInImage(PipitFirmwareUpdater::builtInArchiveName);
    EXPECT_NE(row, nullptr);
    // The archive is built once with empty padding to measure everything else. Entries are stored
    // uncompressed, so each padding byte adds one byte: if the empty build took 1000 bytes of a
    // wanted 1500, the padding would be 500. A listed size too small for the images makes the
    // script exit with an error.
    const std::string script = "import io, os, sys, zipfile\n"
                               "out, size, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]\n"
                               "def build(pad):\n"
                               "    b = io.BytesIO()\n"
                               "    with zipfile.ZipFile(b, 'w', zipfile.ZIP_STORED) as z:\n"
                               "        for f in files:\n"
                               "            z.write(f, os.path.basename(f))\n"
                               "        z.writestr('padding.bin', bytes(pad))\n"
                               "    return b.getvalue()\n"
                               "data = build(size - len(build(0)))\n"
                               "assert len(data) == size\n"
                               "open(out, 'wb').write(data)\n";
    // The row check above does not stop the function, so a missing row is passed on as size 0. The
    // script then fails as well, and no null pointer is read.
    std::vector<std::string> argv { "/usr/bin/python3", "-c", script, f.folder.file("builtin.zip"),
                                    std::to_string(row != nullptr ? row->bytes : 0) };
    const auto paths = f.images();
    argv.insert(argv.end(), paths.begin(), paths.end());
    EXPECT_EQ(run(argv), 0);
    f.builtIn = readBytes(f.folder.file("builtin.zip"));
}

const KitFiles& kit()
{
    // The files are made on the first call, as the initialiser of the second static, and later
    // calls return the same object. It lives until the process ends, so tests can hold references
    // and pointers into it. The cast only marks the flag as used.
    static KitFiles files;
    static const bool made = (make(files), true);
    static_cast<void>(made);
    return files;
}

// Has no built-in archive in the image table, so a test decides which archive the updater gets.
// The bench supplies the backend, device table, clock and downloader that the methods here connect
// to a unit and an updater.
class PipitUpdaterTest : public UpdaterBench
{
protected:
    // The size must equal the listed one before the image is added. The assertions leave this
    // function alone and do not stop the test that called it. The bytes belong to the kit, so the
    // pointer passed on stays valid.
    void carryBuiltInArchive()
    {
        const auto* row = findBuiltInImage(Updater::builtInArchiveName);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(kit().builtIn.size(), row->bytes);
        ASSERT_TRUE(images.add(Updater::builtInArchiveName, kit().builtIn.data(), kit().builtIn.size()));
    }

    // A unit of the kit plugged in, its transmitters and itself at 2.0.4,
    // and the updater aimed at it.
    void plugKit(std::uint16_t productId = pipitRx, std::uint16_t release = 0x0300)
    {
        // A new unit starts with empty logs and nothing installed, which is why tests that loop
        // over products call this again after unplugging the old one. The default release 0x0300
        // stands for 3.0.0, which gets the large chunks and the 1 ms pause.
        unit = std::make_shared<Unit>(productId);
        for (const auto s : { Slot::tx1, Slot::tx2, Slot::rx })
            unit->setVersionWord(s, olderWord);
        deviceId = plug(productId, unit, serial, release);
        makeUpdater();
    }

    // Replaces the updater and moves every listener to the new one; assigning the scoped
    // connections drops the old links. What was recorded before is kept, so a test that counts
    // across several updaters clears the lists itself. The target is set last, when all listeners
    // are in place.
    void makeUpdater()
    {
        updater = std::make_unique<Updater>(*table, thread, downloader());
        ends.follow(*updater);
        endTimes = updater->finished.connect([this](State) { endedAt.push_back(now()); });
        readyLink = updater->imageReady.connect([this] { ++imagesReady; });
        messages.follow(updater->message);
        progress.follow(updater->progress);
        updater->targetId.set(deviceId);
    }

    void transmittersAt(std::uint32_t word1, std::uint32_t word2)
    {
        unit->setVersionWord(Slot::tx1, word1);
        unit->setVersionWord(Slot::tx2, word2);
    }

    // The unit's restart at the end of a run runs its course, and the
    // target is set again, as the window does for the next run.
    void settle()
    {
        // Of the records, only the end states are cleared. The unit's transfers, its update
        // requests and the output log carry on from the earlier runs, so tests that loop compare
        // with a count taken beforehand or clear those themselves.
        clock.advance(5000);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
        ASSERT_TRUE(table->GetDeviceInfo(deviceId).has_value());
        ends.states.clear();
        updater->targetId.set(deviceId);
    }

    // maxSlices bounds a run that would not end by itself. Such a run shows up as a missing end
    // state in the returned list. The list grows from run to run until settle() or the test clears
    // it.
    std::vector<State> flashAndRun(int maxSlices = 600)
    {
        updater->FlashTarget();
        EXPECT_TRUE(testing_support::pumpPosted()) << "what starting the update posted";
        runWhileRegistered(*updater, maxSlices);
        return ends.states;
    }

    // The built-in archive (or the downloaded one), then the run.
    std::vector<State> prepareFlashAndRun()
    {
        updater->PrepareFirmware(deviceId);
        return flashAndRun();
    }

    // The first byte of each request is its command letter, so this is the order in which the
    // updater spoke to the unit. at() throws on an empty request instead of reading past it.
    std::vector<std::uint8_t> updateCommands() const
    {
        std::vector<std::uint8_t> out;
        for (const auto& r : unit->updateRequests())
            out.push_back(r.at(0));
        return out;
    }

    TempFolder work;
    // These references make the kit when the first fixture is constructed, before any test body
    // runs.
    const Bytes& tx = kit().tx;
    const Bytes& rx = kit().rx;
    const Bytes& crx = kit().crx;
    const Bytes& camrx = kit().camrx;
    std::shared_ptr<Unit> unit;
    int deviceId = -1;
    std::unique_ptr<Updater> updater;
    Ends ends;
    Values<juce::String> messages;
    Values<double> progress;
    sigslot::scoped_connection endTimes, readyLink;
    std::vector<std::int64_t> endedAt;
    int imagesReady = 0;
};

// With the built-in archive in the image table (2.0.5 on offer).
class PipitKitTest : public PipitUpdaterTest
{
protected:
    // The archive goes into the image table before the updater exists and before any test prepares
    // firmware. The assertions sit in a void helper because they return from their function, which
    // a constructor does not allow.
    PipitKitTest()
    {
        carryBuiltInArchive();
        plugKit();
    }

    // A job for the unit's own image alone.
    void onlyOwnImage() { transmittersAt(currentWord, currentWord); }
};

// --- rules --------------------------------------------------------------------

TEST(PipitVersions, VersionWordsAndRecordBytesBecomeTriples)
{
    // The high byte is the first number and the two halves of the low byte are the others: 0x0213
    // gives 2, 1, 3. The two halves therefore stop at 15, and bits above the lowest sixteen are
    // ignored, as 0xABCD0205 shows.
    struct Case
    {
        std::uint32_t word;
        VersionTriple version;
    };
    for (const auto& c : { Case { 0x0205, { 2, 0, 5 } }, Case { 0x0213, { 2, 1, 3 } }, Case { 0xFFFF, { 255, 15, 15 } },
                           Case { 0x00F0, { 0, 15, 0 } }, Case { 0xABCD0205, { 2, 0, 5 } }, Case { 0, { 0, 0, 0 } } })
    {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(VersionTriple::fromMicroWord(c.word), c.version);
    }
    // A unit's record keeps the three bytes in the order they are compared in.
    EXPECT_EQ(VersionTriple::fromBytes(0, 3, 0), Updater::lowestUnitVersion);
    // The first number that differs decides: 0.2.15 is below 0.3.0 although 15 is greater than 0,
    // and 1.0.0 is above 0.255.255.
    EXPECT_LT(VersionTriple::fromBytes(0, 2, 15), VersionTriple::fromBytes(0, 3, 0));
    EXPECT_GT(VersionTriple::fromBytes(1, 0, 0), VersionTriple::fromBytes(0, 255, 255));
}

TEST(PipitRules, ChunksAndPausesFollowThePluggedUnitsVersion)
{
    // The rows sit on both sides of the limits. The first transmitter's chunk grows at 0.2.2, the
    // second's at 0.2.1. The long pauses stop at 0.2.1 for all three images, so the first
    // transmitter at 0.2.1 has the small chunk with the short pause.
    struct Case
    {
        Updater::ImageSlot slot;
        VersionTriple unit;
        int chunk;
        int pauseMs;
    };
    using U = Updater;
    for (const auto& c : {
             Case { U::RxImage, { 3, 0, 0 }, 1536, 1 },
             Case { U::RxImage, { 0, 2, 0 }, 1536, 5 },
             Case { U::RxImage, { 0, 2, 1 }, 1536, 1 },
             Case { U::TxImage1, { 0, 2, 2 }, 2016, 1 },
             Case { U::TxImage1, { 0, 2, 1 }, 63, 1 },
             Case { U::TxImage2, { 0, 2, 1 }, 2016, 1 },
             Case { U::TxImage2, { 0, 2, 0 }, 63, 15 },
             Case { U::TxImage1, { 0, 1, 15 }, 63, 15 },
             Case { U::TxImage2, { 0, 1, 1 }, 63, 15 },
             Case { U::TxImage2, { 0, 3, 0 }, 2016, 1 },
             Case { U::TxImage1, { 2, 0, 5 }, 2016, 1 },
         })
    {
        SCOPED_TRACE(std::to_string(c.slot) + " at " + formatVersionTriple(c.unit));
        EXPECT_EQ(Updater::chunkBytesFor(c.slot, c.unit), c.chunk);
        EXPECT_EQ(Updater::pauseAfterChunkMs(c.slot, c.unit), c.pauseMs);
    }
}

TEST(PipitRules, EntriesAndLabelsByImageAndProduct)
{
    using U = Updater;
    // Only the unit's own image depends on the product. A transmitter plugged in directly also
    // gets the "pipit_rx" entry for it, and both transmitters share one entry whatever the product
    // is.
    EXPECT_STREQ(U::entryFragmentFor(U::RxImage, pipitCameraRx), "pipit_crx");
    EXPECT_STREQ(U::entryFragmentFor(U::RxImage, pipitCameraKitRx), "pipit_camrx");
    EXPECT_STREQ(U::entryFragmentFor(U::RxImage, pipitRx), "pipit_rx");
    EXPECT_STREQ(U::entryFragmentFor(U::RxImage, pipitTx), "pipit_rx");
    for (const auto product : { pipitTx, pipitRx, pipitCameraRx, pipitCameraKitRx })
    {
        EXPECT_STREQ(U::entryFragmentFor(U::TxImage1, product), "pipit_tx");
        EXPECT_STREQ(U::entryFragmentFor(U::TxImage2, product), "pipit_tx");
    }
    EXPECT_STREQ(U::labelOf(U::TxImage1), "TX1");
    EXPECT_STREQ(U::labelOf(U::TxImage2), "TX2");
    EXPECT_STREQ(U::labelOf(U::RxImage), "RX");
}

// --- which images a run sends -------------------------------------------------

TEST_F(PipitKitTest, TransmitterImagesAreSentUnlessTheirVersionIsCurrent)
{
    using U = Updater;
    // One state of the two transmitters before a run and the images that must be planned for it.
    // The unit's own image is in every plan, since its version is not what decides here.
    struct Case
    {
        const char* name;
        std::optional<std::uint32_t> word1; // none: transmitter 1 does not answer
        std::uint32_t word2;
        std::optional<Fault> fault;
        std::vector<U::ImageSlot> planned;
    };
    // A transmitter that gives no usable version is planned, while one that answers with word 0 is
    // left out. A newer version is left out as well, so the kit is not taken back to an older
    // image. The cut reply hits the first 'U' alone, so the second transmitter still counts as
    // current.
    const std::vector<Case> cases {
        { "no answer", std::nullopt, currentWord, {}, { U::TxImage1, U::RxImage } },
        { "a reply cut before the word",
          currentWord,
          currentWord,
          Fault::shortReply(3).onlyFor('U'),
          { U::TxImage1, U::RxImage } },
        { "word 0", 0, currentWord, {}, { U::RxImage } },
        { "equal to the offer", currentWord, currentWord, {}, { U::RxImage } },
        { "below the offer", olderWord, currentWord, {}, { U::TxImage1, U::RxImage } },
        { "above the offer", newerWord, currentWord, {}, { U::RxImage } },
        { "the second below the offer", currentWord, olderWord, {}, { U::TxImage2, U::RxImage } },
        { "both below the offer", olderWord, olderWord, {}, { U::TxImage1, U::TxImage2, U::RxImage } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case stops after the plan and leaves its updater in the middle of a run, so the
        // next case needs a new one. Faults and requests are cleared after preparing, so what is
        // counted below comes from FlashTarget alone.
        makeUpdater();
        updater->PrepareFirmware(deviceId);
        unit->clearFaults();
        unit->clearUpdateRequests();
        unit->setSilent(Slot::tx1, !c.word1);
        transmittersAt(c.word1.value_or(0), c.word2);
        if (c.fault)
            unit->addFault(*c.fault);
        updater->FlashTarget();
        EXPECT_EQ(updater->plannedImages(), c.planned);
        // One version question for each transmitter, with its number, 1 or 2, in the second byte.
        // Both are asked before FlashTarget returns, since no slice has run yet.
        EXPECT_EQ(updateCommands(), (std::vector<std::uint8_t> { 'U', 'U' }));
        EXPECT_EQ(unit->updateRequests().at(0).at(1), 1);
        EXPECT_EQ(unit->updateRequests().at(1).at(1), 2);
        EXPECT_EQ(updater->publicState(), State::Updating);
    }
}

TEST_F(PipitKitTest, RetryFlagSendsAllThreeImagesToTheNextRunOnly)
{
    // One transmitter is current and the other newer, so without the flag neither would be
    // planned.
    transmittersAt(currentWord, newerWord);
    updater->PrepareFirmware(deviceId);
    updater->SetRetryFlag();
    updater->FlashTarget();
    EXPECT_TRUE(updateCommands().empty()) << "a forced run asks for no versions";
    EXPECT_EQ(updater->plannedImages(),
              (std::vector<Updater::ImageSlot> { Updater::TxImage1, Updater::TxImage2, Updater::RxImage }));
    runWhileRegistered(*updater);
    EXPECT_EQ(ends.states, std::vector<State> { State::Succeeded });
    EXPECT_EQ(unit->transfersBegun(), (std::vector<Slot> { Slot::tx1, Slot::tx2, Slot::rx }));
    EXPECT_EQ(unit->installedImage(Slot::tx1), tx);
    EXPECT_EQ(unit->installedImage(Slot::tx2), tx);
    EXPECT_EQ(unit->installedImage(Slot::rx), rx);

    settle();
    // The second run uses the archive prepared for the first. The flag is spent, so the versions
    // are asked for again and only the unit's own image is left.
    unit->clearUpdateRequests();
    updater->FlashTarget();
    EXPECT_EQ(updateCommands(), (std::vector<std::uint8_t> { 'U', 'U' }));
    EXPECT_EQ(updater->plannedImages(), std::vector<Updater::ImageSlot> { Updater::RxImage });
}

// --- a whole run --------------------------------------------------------------

TEST_F(PipitKitTest, WholeKitGoesTx1Tx2RxInChunksOfTheirReportsWithTheirLabels)
{
    EXPECT_EQ(prepareFlashAndRun(), std::vector<State> { State::Succeeded });
    EXPECT_EQ(imagesReady, 1);
    EXPECT_EQ(unit->transfersBegun(), (std::vector<Slot> { Slot::tx1, Slot::tx2, Slot::rx }));
    EXPECT_EQ(unit->installedImage(Slot::tx1), tx);
    EXPECT_EQ(unit->installedImage(Slot::tx2), tx);
    EXPECT_EQ(unit->installedImage(Slot::rx), rx);

    const auto txChunks = writes(Updater::txDataReport);
    const auto rxChunks = writes(Updater::rxDataReport);
    // Two transmitters take 63 chunks each, 126 in all, and the unit itself takes 76800 / 1536 =
    // 50.
    ASSERT_EQ(txChunks.size(), 2 * txBytes / 2016);
    ASSERT_EQ(rxChunks.size(), rxBytes / 1536);
    for (const auto& r : txChunks)
        EXPECT_EQ(r.bytes.size(), 2016u);
    for (const auto& r : rxChunks)
        EXPECT_EQ(r.bytes.size(), 1536u);
    // The answer comes at once, so the gap is the pause after each chunk.
    for (std::size_t i = 1; i < rxChunks.size(); ++i)
        EXPECT_EQ(rxChunks[i].timeMs - rxChunks[i - 1].timeMs, 1);
    // Stops at the first transmitter's 63 chunks: between the last of these and the second
    // transmitter's first chunk lies a restart, so that gap is longer.
    for (std::size_t i = 1; i < txBytes / 2016; ++i)
        EXPECT_EQ(txChunks[i].timeMs - txChunks[i - 1].timeMs, 1);

    EXPECT_EQ(messages.seen, (std::vector<juce::String> { "TX1", "TX2", "RX" }));
    // Each transfer climbs to 1, the unit's restarts show -1, the end 1.
    EXPECT_EQ(std::count(progress.seen.begin(), progress.seen.end(), 1.0), 4);
    EXPECT_EQ(progress.seen.back(), 1.0);
    // The first chunk moves progress by one part in 63. The steps are counted per image, not over
    // the whole kit.
    EXPECT_DOUBLE_EQ(progress.seen.front(), 1.0 / 63);
    // One restart after each image and one at the end.
    EXPECT_EQ(unit->restarts(), 4);
    EXPECT_EQ(updateCommands().back(), 'R');
    EXPECT_EQ(updater->targetId.get(), -1);
    // The end of the run also puts the mode back to its default and releases the device.
    EXPECT_EQ(updater->flashMode.get(), FirmwareUpdater::fromDownloader);
    EXPECT_EQ(backend.openCount(handle), 0u);
}

TEST_F(PipitKitTest, EndCodesDandRAreSuccessEveryOtherCodeAFailure)
{
    // With both transmitters current, each transfer counted below belongs to the unit's own image.
    onlyOwnImage();
    updater->PrepareFirmware(deviceId);
    struct Case
    {
        std::uint8_t code;
        std::size_t transfers;
    };
    for (const auto& c : { Case { 'D', 1 }, Case { 'R', 1 }, Case { 'O', 2 }, Case { 'X', 2 }, Case { 0, 2 } })
    {
        SCOPED_TRACE(c.code);
        settle();
        // The unit's list spans all cases, so the difference is what this run added. One answer is
        // replaced: after 'D' or 'R' the transfer is done and the total is 1; after another code
        // the attempt fails and a second, normally answered transfer makes it 2. The run succeeds
        // in either case.
        const auto before = unit->transfersBegun().size();
        unit->replaceChunkAnswers(Slot::rx, 1, Bytes { 'S', c.code });
        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
        EXPECT_EQ(unit->transfersBegun().size() - before, c.transfers);
    }
}

TEST_F(PipitKitTest, TransmitterImageFailingThreeTimesGivesWayToTheNextImage)
{
    // Three failures use up a transmitter's image, and the run goes on with whatever is planned
    // next. The run still ends as succeeded, so that state alone does not say that every
    // transmitter was updated.
    struct Case
    {
        const char* name;
        std::uint32_t word2;
        std::vector<Slot> begun;
    };
    for (const auto& c :
         { Case { "to the unit's own", currentWord, { Slot::tx1, Slot::tx1, Slot::tx1, Slot::rx } },
           Case {
               "to the second transmitter's", olderWord, { Slot::tx1, Slot::tx1, Slot::tx1, Slot::tx2, Slot::rx } } })
    {
        SCOPED_TRACE(c.name);
        // The old unit is removed first because the new one is plugged in under the same serial. A
        // fresh unit starts its list of transfers at zero, so the lists can be compared whole.
        backend.unplug(handle);
        plugKit();
        ends.states.clear();
        transmittersAt(olderWord, c.word2);
        unit->replaceChunkAnswers(Slot::tx1, 3, Bytes { 'S', 'X' });
        EXPECT_EQ(prepareFlashAndRun(), std::vector<State> { State::Succeeded });
        EXPECT_EQ(unit->transfersBegun(), c.begun);
        EXPECT_TRUE(unit->installedImage(Slot::tx1).empty());
        EXPECT_EQ(unit->installedImage(Slot::rx), rx);
    }
}

TEST_F(PipitKitTest, SecondTransmitterStartsItsOwnCountOfFailures)
{
    transmittersAt(olderWord, olderWord);
    // The first transmitter fails once and the second twice, three failures together. With one
    // shared count, the second would be given up after its second failure; the third attempt,
    // which succeeds, shows that its count began at zero.
    unit->replaceChunkAnswers(Slot::tx1, 1, Bytes { 'S', 'X' });
    unit->replaceChunkAnswers(Slot::tx2, 2, Bytes { 'S', 'X' });
    EXPECT_EQ(prepareFlashAndRun(), std::vector<State> { State::Succeeded });
    EXPECT_EQ(unit->transfersBegun(),
              (std::vector<Slot> { Slot::tx1, Slot::tx1, Slot::tx2, Slot::tx2, Slot::tx2, Slot::rx }));
    EXPECT_EQ(unit->installedImage(Slot::tx1), tx);
    EXPECT_EQ(unit->installedImage(Slot::tx2), tx);
}

TEST_F(PipitKitTest, FifthFailureEndsTheRunAsFailedAfterR)
{
    onlyOwnImage();
    updater->PrepareFirmware(deviceId);
    // The unit's own image has five attempts where a transmitter's has three. Running out of them
    // fails the run, because no other image follows it. A refused open and a failed transfer count
    // alike.
    struct Case
    {
        const char* name;
        bool refusedOpen;
    };
    for (const auto& c : { Case { "refused opens", true }, Case { "failed transfers", false } })
    {
        SCOPED_TRACE(c.name);
        settle();
        // The requests are counted per case, so those of the previous run are removed first.
        unit->clearUpdateRequests();
        if (c.refusedOpen)
            unit->addFault(Fault::negative(5).onlyFor('O'));
        else
            unit->replaceChunkAnswers(Slot::rx, 5, Bytes { 'S', 'X' });
        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
        const auto commands = updateCommands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 'O'), 5);
        // Four retries restart the unit, so does the fifth failure; an 'R'
        // after that finds the unit restarting.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 'R'), 5);
        EXPECT_EQ(commands.back(), 'R');
        EXPECT_TRUE(unit->installedImage(Slot::rx).empty());
        // All five refusals were used, so the run did not stop early for another reason and no
        // fault is left for the next case.
        EXPECT_EQ(unit->pendingFaults(), 0u);
    }
}

TEST_F(PipitKitTest, OwnImageTakesTheEntryOfItsProduct)
{
    // The image is a pointer into the kit, so the case compares with the very bytes that went into
    // the archive. Three entries serve four products: a plugged transmitter and the plain receiver
    // share one.
    struct Case
    {
        std::uint16_t productId;
        const Bytes* image;
    };
    for (const auto& c : { Case { pipitCameraRx, &crx }, Case { pipitCameraKitRx, &camrx }, Case { pipitRx, &rx },
                           Case { pipitTx, &rx } })
    {
        SCOPED_TRACE(c.productId);
        backend.unplug(handle);
        plugKit(c.productId);
        onlyOwnImage();
        ends.states.clear();
        EXPECT_EQ(prepareFlashAndRun(), std::vector<State> { State::Succeeded });
        EXPECT_EQ(unit->installedImage(Slot::rx), *c.image);
    }
}

// --- refusals -----------------------------------------------------------------

TEST_F(PipitKitTest, RunNeedsAPipitUnitAtZeroThreeOrLaterElseFailsAtOnceAfterR)
{
    // The release is read digit by digit: 0x0029 is 0.2.9, just below the lowest version, and
    // 0x0030 is 0.3.0, exactly on it and accepted. Product 70 has a high enough release and fails
    // for its product alone.
    struct Case
    {
        std::uint16_t productId;
        std::uint16_t release;
        State end;
    };
    for (const auto& c : { Case { pipitRx, 0x0029, State::Failed }, Case { pipitRx, 0x0020, State::Failed },
                           Case { 70, 0x0300, State::Failed }, Case { pipitRx, 0x0030, State::Succeeded } })
    {
        SCOPED_TRACE(std::to_string(c.productId) + " at " + std::to_string(c.release));
        backend.unplug(handle);
        backend.clearOutputLog();
        ends.states.clear();
        messages.seen.clear();
        plugKit(c.productId, c.release);
        onlyOwnImage();
        EXPECT_EQ(prepareFlashAndRun(), std::vector<State> { c.end });
        if (c.end == State::Failed)
        {
            // The refusal comes before the versions are asked for, so 'R' is the only command,
            // with no 'U' and no 'O' in front of it, and no label is shown.
            EXPECT_EQ(updateCommands(), std::vector<std::uint8_t> { 'R' });
            EXPECT_TRUE(writes(Updater::rxDataReport).empty());
            EXPECT_TRUE(messages.seen.empty());
        }
    }
}

TEST_F(PipitUpdaterTest, WithoutAUsableArchiveTheRunFailsWithoutSendingAnImage)
{
    plugKit();
    const Bytes& good = kit().zip;
    // A zip's directory is at its end, so the first half has none and no entry can be found in it.
    const Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    // The only entry is for another product, so the archive opens but holds nothing that this unit
    // or its transmitters can take.
    const Bytes noEntry = zipOf(work.file("other.zip"), { kit().camrxPath });
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::InputStream>()> archive;
        bool prepared; // through PrepareFirmware: no download, no built-in archive
    };
    // The first case goes through PrepareFirmware and its function is not called: with no download
    // and no built-in archive there is nothing to find. The others hand their stream over
    // directly.
    const std::vector<Case> cases {
        { "none at all", [] { return nullptr; }, true },
        { "an empty stream", [] { return streamOf({}); }, false },
        { "not a zip", [this] { return streamOf(tx); }, false },
        { "a zip cut in half", [&cut] { return streamOf(cut); }, false },
        { "a zip without the entry", [&noEntry] { return streamOf(noEntry); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        settle();
        imagesReady = 0;
        unit->clearUpdateRequests();
        backend.clearOutputLog();
        if (c.prepared)
            updater->PrepareFirmware(deviceId);
        else
            updater->PrepareFirmwareFrom(deviceId, c.archive());
        // imageReady is signalled even when nothing usable was found, so a caller waiting for it
        // is not left hanging and learns of the problem from the failed run.
        EXPECT_EQ(imagesReady, 1) << "so the flash that follows ends the run";
        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
        EXPECT_TRUE(writes(Updater::rxDataReport).empty());
        EXPECT_TRUE(writes(Updater::txDataReport).empty());
    }
}

TEST_F(PipitUpdaterTest, OffsetsTheUnitAsksForAreHeldToTheImage)
{
    plugKit();
    transmittersAt(currentWord, currentWord);
    updater->PrepareFirmwareFrom(deviceId, streamOf(kit().zip));
    struct Case
    {
        const char* name;
        std::uint32_t offset;
        std::size_t transfers;
        std::size_t firstTransferChunks;
    };
    // The image ends at 76800. After the first chunk the unit asks for the given offset. One
    // beyond the end fails the attempt, and the second transfer sends all 50 chunks. The large
    // values catch signed or wrapping arithmetic: 0xFFFFFFFF is -1 as a signed number, and adding
    // 1536 to it in 32 bits gives 1535, which looks like a valid position.
    for (const auto& c : { Case { "one past the end", std::uint32_t(rxBytes + 1), 2, 1 },
                           Case { "a chunk past the end", std::uint32_t(rxBytes + 1536), 2, 1 },
                           Case { "the top bit set", 0x80000000u, 2, 1 }, Case { "the largest", 0xFFFFFFFFu, 2, 1 },
                           // Nothing left to send: the transfer is complete.
                           Case { "the end", std::uint32_t(rxBytes), 1, 1 } })
    {
        SCOPED_TRACE(c.name);
        settle();
        backend.clearOutputLog();
        const auto before = unit->transfersBegun().size();
        unit->askOffsets({ c.offset });
        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
        EXPECT_EQ(unit->transfersBegun().size() - before, c.transfers);
        const auto sent = writes(Updater::rxDataReport);
        const std::size_t perTransfer = rxBytes / 1536;
        // A refused offset gives 1 + 50 = 51 chunks over two transfers. An offset equal to the end
        // gives the one chunk and no second transfer.
        EXPECT_EQ(sent.size(), c.firstTransferChunks + (c.transfers - 1) * perTransfer);
        // In the single-transfer case the unit got one chunk of its image, so there is no whole
        // image to compare.
        if (c.transfers == 2)
        {
            EXPECT_EQ(unit->installedImage(Slot::rx), rx);
        }
    }
}

TEST_F(PipitUpdaterTest, UnitRepeatingAnOffsetIsCutOffAtTwiceTheImagesChunks)
{
    plugKit();
    transmittersAt(currentWord, currentWord);
    // 4708 bytes are three full chunks and 100 bytes over, which counts as four for the limit. The
    // small image keeps the expected number of reports short.
    headFile(work.file("small/" + rxName), 3 * 1536 + 100);
    updater->PrepareFirmwareFrom(deviceId, streamOf(zipOf(work.file("small.zip"), { work.file("small/" + rxName) })));
    // The unit asks for offset 0 after every chunk, so progress alone would not end the transfer.
    // The limit on chunks does, and the cut-off counts as a failed attempt.
    unit->askOffsets({ 0 }, true);
    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
    // Four chunks make the image: eight a transfer, five transfers.
    EXPECT_EQ(writes(Updater::rxDataReport).size(), 5u * 8u);
    EXPECT_EQ(unit->transfersBegun().size(), 5u);
}

TEST_F(PipitUpdaterTest, ImageShorterThanAChunkIsNotSentAndCountsAsTransferred)
{
    plugKit();
    transmittersAt(currentWord, currentWord);
    // One byte less than a chunk. The transfer is opened, finds nothing of a full chunk's length
    // to send and reports itself complete, so progress still reaches 1 and the run succeeds with
    // no data written.
    headFile(work.file("short/" + rxName), 1535);
    updater->PrepareFirmwareFrom(deviceId, streamOf(zipOf(work.file("short.zip"), { work.file("short/" + rxName) })));
    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
    EXPECT_TRUE(writes(Updater::rxDataReport).empty());
    EXPECT_EQ(unit->transfersBegun(), std::vector<Slot> { Slot::rx });
    EXPECT_NE(std::find(progress.seen.begin(), progress.seen.end(), 1.0), progress.seen.end());
}

TEST_F(PipitUpdaterTest, EntryLargerThanTheCapOrOtherThanItsStatedSizeIsNeverSent)
{
    plugKit();
    // Zeros deflate to a small fraction: the archive is small, its entry is not.
    const std::string big = work.file("big/" + rxName);
    // One byte more than the cap allows, so the stated size alone is enough to refuse the first
    // archive.
    headFile(big, std::size_t(Updater::maxEntryBytes) + 1, "/dev/zero");
    const Bytes honest = zipOf(work.file("big.zip"), { big });
    ASSERT_LT(honest.size(), std::size_t(1) << 20);
    // The unpacked file is no longer needed once it is in the archive. The patched case works on a
    // copy, which leaves the original archive as zip wrote it.
    std::filesystem::remove(big);
    std::filesystem::copy_file(work.file("big.zip"), work.file("bomb.zip"));
    // This entry really holds 3000 bytes. It is stated once as 2999, which the content exceeds by
    // one byte, and once as 4608, which it does not fill.
    headFile(work.file("some/" + rxName), 3000);
    zipOf(work.file("some.zip"), { work.file("some/" + rxName) });
    struct Case
    {
        const char* name;
        Bytes archive;
    };
    const std::vector<Case> cases {
        { "stated above the cap", honest },
        { "stated small, inflating past the cap", withStatedSize(work.file("bomb.zip"), 1536 * 2) },
        { "stated small, inflating a byte past it", withStatedSize(work.file("some.zip"), 2999) },
        { "stated larger than it holds", withStatedSize(work.file("some.zip"), 1536 * 3) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case ended with a unit that is restarting; five seconds bring it back.
        // settle() is not used because makeUpdater() sets the target on a new updater.
        clock.advance(5000);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
        backend.clearOutputLog();
        makeUpdater();
        transmittersAt(currentWord, currentWord);
        updater->PrepareFirmwareFrom(deviceId, streamOf(c.archive));
        updater->FlashTarget();
        // A few slices lead from the start to the transfer. The count is bounded, so a run that
        // takes another path fails the assertion below and does not loop forever.
        for (int i = 0; i < 5 && updater->currentStage() != Updater::TransferMainImage; ++i)
            slice(*updater);
        ASSERT_EQ(updater->currentStage(), Updater::TransferMainImage);
        // One attempt is enough to see it: the image is refused, and the
        // failure sends the run back to await the restarted unit.
        slice(*updater);
        EXPECT_EQ(updater->currentStage(), Updater::AwaitDevice);
        EXPECT_TRUE(writes(Updater::rxDataReport).empty());
        EXPECT_EQ(updateCommands().back(), 'R');
    }
}

// --- time ---------------------------------------------------------------------

TEST_F(PipitKitTest, UnitNotBackWithinTheLimitFailsTheRun)
{
    onlyOwnImage();
    // The unit stays away for ten minutes, longer than the step limit. Its image is installed by
    // then, yet the run fails, because it has to see the unit come back.
    unit->setRestartOffMs(600000);
    EXPECT_EQ(prepareFlashAndRun(), std::vector<State> { State::Failed });
    const auto restart = writes(1, 'R');
    ASSERT_FALSE(restart.empty());
    ASSERT_EQ(endedAt.size(), 1u);
    // From the restart's stamp a second after 'R', to the slice that sees the limit.
    EXPECT_GE(endedAt[0] - restart[0].timeMs, 1000 + std::int64_t(Updater::stepLimitMs));
    // The upper bound is loose because the limit is noticed by a slice, not at the moment it
    // passes.
    EXPECT_LE(endedAt[0] - restart[0].timeMs, 1000 + std::int64_t(Updater::stepLimitMs) + 17000);
    EXPECT_EQ(unit->installedImage(Slot::rx), rx);
}

TEST_F(PipitKitTest, PauseHoldsTheRunAndItsLimitStartsAgainAfterIt)
{
    onlyOwnImage();
    unit->setRestartOffMs(600000);
    updater->PrepareFirmware(deviceId);
    updater->FlashTarget();
    // Stops in the stage that waits for the restarted unit, where the step limit is running.
    for (int i = 0; i < 20 && updater->currentStage() != Updater::AwaitImageRestart; ++i)
        slice(*updater);
    ASSERT_EQ(updater->currentStage(), Updater::AwaitImageRestart);
    updater->paused.set(true);
    // Slices go on during the pause and move the clock by what they answer, but neither the stage
    // nor the result may change.
    for (int i = 0; i < 200; ++i)
        slice(*updater);
    EXPECT_TRUE(ends.states.empty());
    EXPECT_EQ(updater->currentStage(), Updater::AwaitImageRestart);
    const auto resumedAt = now();
    updater->paused.set(false);
    runWhileRegistered(*updater);
    EXPECT_EQ(ends.states, std::vector<State> { State::Failed });
    ASSERT_EQ(endedAt.size(), 1u);
    // Measured from the moment of resuming: time spent before and during the pause does not count
    // towards the limit, so the full limit has to pass again before the failure.
    EXPECT_GE(endedAt[0] - resumedAt, std::int64_t(Updater::stepLimitMs));
}

// --- the kit end to end with the downloaded archive ---------------------------

class PipitDownloadTest : public PipitUpdaterTest
{
protected:
    // The fetcher, clock, folder and image table are the fixture's own, and no download thread is
    // started, so the tests drive the download themselves. The built-in archive is left out, so
    // the images can come from the download alone. The downloader is in place before plugKit
    // builds the updater.
    PipitDownloadTest()
    {
        fetcher.respond("https://files.test/pipit/app.zip", 200, std::string(kit().zip.begin(), kit().zip.end()));
        fetcher.respond("https://files.test/pipit/app.md5", 200, kit().digest);
        // The offer is 2.0.6 and plugKit puts the transmitters at 2.0.4, so both are planned. The
        // addresses carry no scheme, while the answers above are registered with one, so the
        // downloader has to add it.
        const auto manifest = ota_testing::pythonJson(
            "{'pipit-manifest': {'main-version': {'update-version': '2.0.6',"
            " 'firmware-URL': 'files.test/pipit/app.zip', 'firmware-md5': 'files.test/pipit/app.md5'}}}");
        FirmwareDataOTAOptions options;
        options.fetcher = &fetcher;
        options.clock = &clock;
        options.cacheFolder = work.file("cache");
        options.images = &images;
        options.startThread = false;
        firmwareData = std::make_unique<FirmwareDataOTA>(true, juce::String(manifest), "", "", options);

        plugKit();
        // Once a transmitter has taken its image it reports the offered version, which lets a
        // later run leave it out.
        unit->setNextVersionWord(Slot::tx1, 0x0206);
        unit->setNextVersionWord(Slot::tx2, 0x0206);
        unit->expectImageBytes(Slot::tx1, txBytes);
        unit->expectImageBytes(Slot::tx2, txBytes);
        unit->expectImageBytes(Slot::rx, rxBytes);
    }

    // As the front object: the target set, the download awaited, the
    // downloaded archive prepared and flashed.
    std::vector<State> downloadFlashAndRun()
    {
        // The order matters: the target tells the downloader what to fetch, the driver runs the
        // fetch to its end, and only after the posted calls are delivered is the archive there to
        // be prepared. A second call in the same test downloads again, because preparing took the
        // first archive over.
        ends.states.clear();
        updater->targetId.set(deviceId);
        EXPECT_TRUE(ota_testing::Driver(*firmwareData, clock.manualClock()).runToEnd());
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the download's end posted";
        EXPECT_TRUE(firmwareData->HasDownloadedImageFor(table->GetDeviceInfo(deviceId)));
        return prepareFlashAndRun();
    }

    // cmp of what the unit took for the slot with the file.
    int cmpInstalled(Slot slot, const std::string& file)
    {
        // The slot's number is part of the name, so the installed images of one test do not
        // overwrite each other.
        const auto path = work.file("installed-" + std::to_string(slot) + ".bin");
        writeBytes(path, unit->installedImage(slot));
        return cmp(path, file);
    }
};

TEST_F(PipitDownloadTest, KitTakesTheDownloadedImagesTx1Tx2RxInOrder)
{
    EXPECT_EQ(downloadFlashAndRun(), std::vector<State> { State::Succeeded });
    EXPECT_FALSE(firmwareData->HasDownloadedImageFor(table->GetDeviceInfo(deviceId))) << "taken over";
    EXPECT_EQ(unit->transfersBegun(), (std::vector<Slot> { Slot::tx1, Slot::tx2, Slot::rx }));
    EXPECT_EQ(messages.seen, (std::vector<juce::String> { "TX1", "TX2", "RX" }));
    EXPECT_EQ(cmpInstalled(Slot::tx1, kit().txPath), 0);
    EXPECT_EQ(cmpInstalled(Slot::tx2, kit().txPath), 0);
    EXPECT_EQ(cmpInstalled(Slot::rx, kit().rxPath), 0);
    // Two images known to differ must give 1. Without this, a comparison that gave 0 for
    // everything would go unnoticed.
    EXPECT_EQ(cmp(kit().rxPath, kit().crxPath), 1) << "the images differ, so the check can fail";
    // The digest is fetched before the archive, and each of them once.
    EXPECT_EQ(fetcher.requests(),
              (std::vector<std::string> { "https://files.test/pipit/app.md5", "https://files.test/pipit/app.zip" }));
}

TEST_F(PipitDownloadTest, UnitUnpluggedDuringTx2FailsWithinTheLimitAndARetryAfterReplugSucceeds)
{
    // The first transmitter is complete when the unit goes, and the second is cut off in its
    // transfer. The run must fail within one step limit of the last chunk, with the first image
    // kept and nothing installed for the second.
    unit->unplugOnChunk(Slot::tx2, 10);
    EXPECT_EQ(downloadFlashAndRun(), std::vector<State> { State::Failed });
    const auto tx2Chunks = unit->chunks();
    ASSERT_FALSE(tx2Chunks.empty());
    EXPECT_EQ(tx2Chunks.back().slot, Slot::tx2);
    const auto lastChunk = writes(Updater::txDataReport).back().timeMs;
    ASSERT_EQ(endedAt.size(), 1u);
    EXPECT_LE(endedAt[0] - lastChunk, std::int64_t(Updater::stepLimitMs));
    EXPECT_EQ(cmpInstalled(Slot::tx1, kit().txPath), 0);
    EXPECT_TRUE(unit->installedImage(Slot::tx2).empty());

    // The unplugging is switched off first, or the retry would break at the same chunk. The
    // refresh lets the device table find the unit again, under the id it had before.
    unit->unplugOnChunk(Slot::tx2, std::nullopt);
    ASSERT_TRUE(backend.replug(handle));
    table->Refresh();
    // The unit keeps its list over the unplugging, so only what follows this position belongs to
    // the retry.
    const auto begunBefore = unit->transfersBegun().size();
    EXPECT_EQ(downloadFlashAndRun(), std::vector<State> { State::Succeeded });
    const auto begun = unit->transfersBegun();
    // The first transmitter reports its new version now, so it is left out.
    EXPECT_EQ(std::vector<Slot>(begun.begin() + std::ptrdiff_t(begunBefore), begun.end()),
              (std::vector<Slot> { Slot::tx2, Slot::rx }));
    EXPECT_EQ(cmpInstalled(Slot::tx2, kit().txPath), 0);
    EXPECT_EQ(cmpInstalled(Slot::rx, kit().rxPath), 0);
}

TEST_F(PipitDownloadTest, SilentSecondTransmitterIsGivenUpAfterThreeFailuresAndTheUnitStillTakesItsImage)
{
    // The second transmitter gives no answer, so it is planned like an outdated one and fails
    // three times. That is its own limit and not the run's, so the unit's image still goes out and
    // the run succeeds.
    unit->setSilent(Slot::tx2, true);
    EXPECT_EQ(downloadFlashAndRun(), std::vector<State> { State::Succeeded });
    EXPECT_EQ(unit->transfersBegun(), (std::vector<Slot> { Slot::tx1, Slot::tx2, Slot::tx2, Slot::tx2, Slot::rx }));
    EXPECT_EQ(cmpInstalled(Slot::tx1, kit().txPath), 0);
    EXPECT_TRUE(unit->installedImage(Slot::tx2).empty());
    EXPECT_EQ(cmpInstalled(Slot::rx, kit().rxPath), 0);
    // Each attempt: five waits for the transmitter to show up, then six link polls.
    const auto commands = updateCommands();
    // The silent transmitter's three attempts make 3 * 6 = 18 polls. The one left over is the
    // first transmitter's, which answers straight away.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), '5'), 3 * 6 + 1);
    // The label is shown once for an image, not once for each of its attempts.
    EXPECT_EQ(messages.seen, (std::vector<juce::String> { "TX1", "TX2", "RX" }));
}

} // namespace
} // namespace pipit_firmware_updater_tests
