// The program update's archive, and whole update runs on the fake fetcher,
// against archives nobody here wrote: Info-ZIP's zip packs the good ones
// (unzip tells what they hold), Python's zipfile the hostile ones, and the
// openssl command line makes the keys and signatures (`openssl dgst
// -verify` gives its verdict beside ours).
#include "common/Clock.h"
#include "platform/net/FakeHttpsFetcher.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/desktop/FakeDocumentOpener.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/app/AppUpdateTestSupport.h"
#include "update/app/AppUpdateArchive.h"
#include "update/app/OrvaneAppUpdater.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>

using namespace app_update_testing;
using testing_support::TempFolder;

namespace {

// zip.py OUT SPEC: SPEC is a JSON list of entries, each [kind, name, ...]:
//   ["file", name, text]; ["dir", name]; ["link", name, target];
//   ["zeros", name, bytes] (deflated, written in pieces);
//   ["many", prefix, count] (empty stored files prefix0, prefix1, ...);
//   ["liar", name, text, stated] (its table entry states another size).
const char* zipScript = R"PY(
import io, json, struct, sys, warnings, zipfile
warnings.simplefilter("ignore")  # duplicate names are what some archives are about
out, spec = sys.argv[1], json.loads(sys.argv[2])
liars = []
buffer = io.BytesIO()
with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
    for e in spec:
        kind, name = e[0], e[1]
        if kind == "file":
            z.writestr(name, e[2])
        elif kind == "dir":
            info = zipfile.ZipInfo(name)
            info.external_attr = (0o40755 << 16) | 0x10
            z.writestr(info, b"")
        elif kind == "link":
            info = zipfile.ZipInfo(name)
            info.create_system = 3
            info.external_attr = 0o120777 << 16
            z.writestr(info, e[2])
        elif kind == "zeros":
            info = zipfile.ZipInfo(name)
            info.compress_type = zipfile.ZIP_DEFLATED
            with z.open(info, "w") as f:
                block = bytes(1 << 20)
                for _ in range(e[2] >> 20):
                    f.write(block)
        elif kind == "many":
            for i in range(e[2]):
                z.writestr(name + str(i), b"", zipfile.ZIP_STORED)
        elif kind == "liar":
            z.writestr(name, e[2])
            liars.append((name.encode(), e[3]))
data = bytearray(buffer.getvalue())
for name, stated in liars:
    at = data.find(b"PK\x01\x02")
    while at >= 0:
        length = struct.unpack_from("<H", data, at + 28)[0]
        if bytes(data[at + 46:at + 46 + length]) == name:
            struct.pack_into("<I", data, at + 24, stated)
            local = struct.unpack_from("<I", data, at + 42)[0]
            struct.pack_into("<I", data, local + 22, stated)
        at = data.find(b"PK\x01\x02", at + 4)
open(out, "wb").write(bytes(data))
)PY";

// The pieces are joined without JSON escaping, so name and text must hold no quote, backslash or
// line break. file("../x", "bad") gives ["file", "../x", "bad"].
std::string file(const std::string& name, const std::string& text)
{
    return R"([")" + std::string("file") + R"(", ")" + name + R"(", ")" + text + R"("])";
}
// The third part goes in as raw JSON, so a number stays bare and a string has to come through
// quoted(). entry("many", "f", "5") gives ["many", "f", 5], and without it entry("dir", "x/")
// gives ["dir", "x/"]. It may also carry two values at once, as the liar entries do with text and
// stated size.
std::string entry(const std::string& kind, const std::string& name, const std::string& more = {})
{
    return R"([")" + kind + R"(", ")" + name + "\"" + (more.empty() ? "" : ", " + more) + "]";
}
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Repeatable contents that depend on the seed: the bytes run through 0 to 250 and repeat every 251
// places. With seed 4, byte 0 is 4 and byte 1 is (7919 + 4) % 251 = 142. Seeds that are equal
// modulo 251 give the same bytes.
std::string patterned(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919u + seed) % 251u);
    return bytes;
}

// A hostile archive and why it is refused.
struct Hostile
{
    // Also the archive's file name and what limitsFor compares, so it must be unique among the
    // cases and hold no slash.
    std::string name;
    std::vector<std::string> entries; // as for zip.py
    // Both suites look for this anywhere in the message, so the wording around it may change but
    // this part may not.
    std::string error;                // part of the refusal
};

// Archives shared by the tests of this file, made once: escapes aim at the
// suite's "outside" folder, or climb out of any run folder below a test's
// own folder.
class ArchiveSuite : public testing::Test
{
protected:
    // The bomb entry unpacks to 268435456 bytes, four times this bound of 67108864. The expected
    // message is built from the constant, so the two change together.
    static constexpr std::uint64_t bombBound = 64 * 1024 * 1024;

    // Made once for the whole program: the two suites below share them.
    static void SetUpTestSuite()
    {
        // GoogleTest calls this for each of the two derived suites. Whichever comes first makes
        // the archives, so either suite can also run alone.
        if (suite != nullptr)
            return;
        // Function statics live until the program ends, so the folder and its archives outlast the
        // suite that happened to make them.
        static TempFolder folder;
        static std::vector<Hostile> cases;
        suite = &folder;
        hostile = &cases;
        // The folder has to exist: an escape through a link or an absolute path could then really
        // write a file here, and the tests' check that it is empty would show it.
        std::filesystem::create_directories(suite->file("outside"));
        std::filesystem::create_directories(suite->file("archives"));
        const auto outside = suite->file("outside");
        std::string deep;
        // 65 times "d/" puts the installer one folder deeper than the 64 allowed.
        for (int i = 0; i < 65; ++i)
            deep += "d/";
        // Entry order matters in several cases: a link must come before the file that would go
        // through it, and a file below a file is tried in both orders. Taking the unpacking folder
        // to lie directly in the run folder, as the good run below does, "../../../escaped" climbs
        // past that folder, the run folder and "update" into the test's root, where a listing
        // would show it. The 70 000 entries also exceed the 65535 that a zip's plain end record
        // can count.
        cases = {
            { "a parent step", { file("../x", "bad") }, "would leave the folder" },
            { "parent steps out of the run folder", { file("../../../escaped", "bad") }, "would leave the folder" },
            { "an absolute path", { file(outside + "/absolute", "bad") }, "would leave the folder" },
            { "a step back inside a path", { file("a/../../x", "bad") }, "would leave the folder" },
            { "a step back out of the run folder", { file("a/../../../../escaped", "bad") }, "would leave the folder" },
            { "a dot step", { file("./Installer.pkg", "bad") }, "would leave the folder" },
            { "an empty step", { file("a//Installer.pkg", "bad") }, "would leave the folder" },
            { "deeper than 64 folders", { file(deep + "Installer.pkg", "bad") }, "lies deeper than 64 folders" },
            { "a link then a file below it",
              { entry("link", "lnk", quoted(outside)), file("lnk/through-link", "bad") },
              "is a symbolic link" },
            { "a link pointing outside",
              { entry("link", "Installer.pkg", quoted("/etc/passwd")) },
              "is a symbolic link" },
            { "a link then a file of its name",
              { entry("link", "Installer.pkg", quoted(outside + "/target")), file("Installer.pkg", "bad") },
              "is a symbolic link" },
            { "a name twice", { file("Installer.pkg", "one"), file("Installer.pkg", "two") }, "occurs twice" },
            { "a folder and a file of one name",
              { entry("dir", "Installer.pkg/"), file("Installer.pkg", "x") },
              "occurs twice" },
            { "a file below a file",
              { file("Installer.pkg", "x"), file("Installer.pkg/more", "y") },
              "lies below a file" },
            { "a file below a later file", { file("Setup/more", "y"), file("Setup", "x") }, "lies below a file" },
            { "a zip bomb",
              { entry("zeros", "Installer.pkg", "268435456") },
              "unpacks to more than " + std::to_string(bombBound) + " bytes" },
            { "70 000 entries", { entry("many", "f", "70000") }, "holds more than 10000 entries" },
        };
        for (const auto& h : cases)
            ASSERT_TRUE(makeArchive(h.name, h.entries)) << h.name;
    }

    // Needs suite, so it may be used only once SetUpTestSuite has run.
    static std::string archivePath(const std::string& name) { return suite->file("archives/" + name + ".zip"); }

    // Joins the entries into one JSON list and has the script write it to archivePath(name),
    // replacing an archive of that name. The list travels as a single process argument, whose
    // length Linux limits, so big contents need kinds that the script expands itself, such as
    // zeros and many.
    static bool makeArchive(const std::string& name, const std::vector<std::string>& entries)
    {
        std::string spec = "[";
        // The list starts as "[", so a length above 1 means an entry is already there and a comma
        // is due.
        for (const auto& e : entries)
            spec += (spec.size() > 1 ? ", " : "") + e;
        return python(zipScript, { archivePath(name), spec + "]" });
    }

    // Only the bomb gets a lower byte bound. The other cases must be refused under the default
    // limits, among them the 70 000 entries, whose expected message names the default of 10000.
    static AppUpdateArchiveLimits limitsFor(const std::string& name)
    {
        AppUpdateArchiveLimits limits;
        if (name == "a zip bomb")
            limits.maxBytes = bombBound;
        return limits;
    }

    // Hands the descriptor over to the archive. The result is null when the archive is refused,
    // with the reason in error.
    static std::unique_ptr<AppUpdateArchive> open(const std::string& path, const AppUpdateArchiveLimits& limits,
                                                  std::string* error)
    {
        // Close-on-exec keeps the descriptor out of the zip, Python and openssl processes the
        // tests start.
        storage::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_TRUE(fd);
        return AppUpdateArchive::open(std::move(fd), limits, error);
    }

    static storage::PrivateFolder folderAt(const std::string& path)
    {
        auto folder = storage::PrivateFolder::open(path);
        EXPECT_TRUE(folder);
        return std::move(*folder);
    }

    // Info-ZIP's zip of a small program package, installer first: a 200 KB
    // installer, then a folder with a text, an empty folder and a file some
    // folders down. Its folder is at source, its bytes in installerBytes.
    static std::string makeGoodArchive(const TempFolder& temp, const std::string& name, std::string& installerBytes)
    {
        namespace fs = std::filesystem;
        const auto source = temp.file(name + "-source");
        fs::create_directories(source + "/Resources/deep/a/b");
        fs::create_directories(source + "/Resources/empty");
        // The name's length is the seed, so "good" (4) and "other" (5) get different installers.
        installerBytes = patterned(200'000, static_cast<unsigned>(name.size()));
        writeFile(source + "/Mixara App Installer.run", installerBytes);
        writeFile(source + "/Resources/readme.txt", "read me\n");
        // An empty file: it must appear in the unpacked tree but adds nothing to the bytes
        // written.
        writeFile(source + "/Resources/deep/a/b/c.bin", "");
        const auto archive = temp.file(name + ".zip");
        // Running zip inside the source folder makes the stored names relative to it. The argument
        // order sets the entry order, and the installer must be entry 0, since the tests ask for
        // the digest of that entry and expect it to be the one opened.
        const auto status = testing_support::runToEnd(
            { "/usr/bin/zip", "-q", "-r", archive, "Mixara App Installer.run", "Resources" },
            testing_support::boundedWaitMs(120000), {}, source);
        EXPECT_EQ(status, 0);
        return archive;
    }

    // Null until the first SetUpTestSuite, which takes that as the sign that nothing is made yet.
    // Being members of the base class, both pointers are shared by the two suites; they point at
    // function statics and own nothing.
    static inline TempFolder* suite = nullptr;
    static inline std::vector<Hostile>* hostile = nullptr;
};

// --- the archive on its own ---------------------------------------------------

class AppUpdateArchiveTest : public ArchiveSuite
{
};

// Unpacks one archive twice, with unzip and with our code, and compares the two trees by names and
// then by contents.
TEST_F(AppUpdateArchiveTest, UnpacksWhatInfoZipPackedAsUnzipDoes)
{
    TempFolder temp;
    std::string installer;
    const auto archivePath = makeGoodArchive(temp, "good", installer);
    ASSERT_EQ(exitStatus({ "/usr/bin/unzip", "-q", archivePath, "-d", temp.file("theirs") }), 0);

    std::string error;
    auto archive = open(archivePath, {}, &error);
    ASSERT_TRUE(archive) << error;
    ASSERT_FALSE(archive->entries().empty());
    EXPECT_EQ(archive->entries().front().path, "Mixara App Installer.run");
    EXPECT_FALSE(archive->entries().front().folder);

    const auto ours = folderAt(temp.file("ours"));
    // The 0 picks the entry whose SHA-256 comes back in digest, here the installer.
    const auto unpacked = archive->unpackInto(ours, 0);
    ASSERT_TRUE(unpacked.ok) << unpacked.error;
    // 200000 bytes of installer, 8 of "read me\n" and none from c.bin make 200008.
    EXPECT_EQ(unpacked.bytesWritten, installer.size() + 8);
    const auto expected = crypto::sha256(installer.data(), installer.size());
    ASSERT_TRUE(unpacked.digest);
    EXPECT_EQ(*unpacked.digest, *expected);

    const auto tree = listTree(temp.file("ours"));
    // Folders are listed with a trailing slash, so this also compares the empty folder, which no
    // file would give away.
    EXPECT_EQ(tree, listTree(temp.file("theirs")));
    EXPECT_EQ(tree.count("Resources/empty/"), 1u);
    for (const auto& path : tree)
    {
        if (path.back() == '/')
            continue;
        EXPECT_EQ(readFile(temp.file("ours/" + path)), readFile(temp.file("theirs/" + path))) << path;
    }
}

// open is given no target folder, so each refusal here has to come from reading the archive alone,
// before any unpacking could start.
TEST_F(AppUpdateArchiveTest, RefusesHostileArchivesBeforeWritingAnything)
{
    for (const auto& h : *hostile)
    {
        SCOPED_TRACE(h.name);
        std::string error;
        EXPECT_FALSE(open(archivePath(h.name), limitsFor(h.name), &error));
        EXPECT_NE(error.find(h.error), std::string::npos) << error;
    }
    // The folder is shared by both suites, so it has to stay empty through all of their tests.
    EXPECT_TRUE(listTree(suite->file("outside")).empty());
}

// Tries each bound at its exact value and one above it. What is accepted is also unpacked, which
// shows that unpacking does not apply a stricter bound than open does.
TEST_F(AppUpdateArchiveTest, TheEntryAndByteBoundsHoldAtTheirEdges)
{
    AppUpdateArchiveLimits limits;
    limits.maxEntries = 5;
    limits.maxBytes = 1000;
    const std::string kb(500, 'k');
    struct Case
    {
        const char* name;
        std::vector<std::string> entries;
        bool accepted;
    };
    // Each refused case breaks one bound only: the six entries are empty files, and the 1001 bytes
    // (500 + 500 + 1) lie in just three entries.
    const std::vector<Case> cases = {
        { "five entries", { entry("many", "f", "5") }, true },
        { "six entries", { entry("many", "f", "6") }, false },
        { "1000 bytes", { file("a", kb), file("b", kb) }, true },
        { "1001 bytes", { file("a", kb), file("b", kb), file("c", "!") }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        // The lambda joins the entries with commas and is called on the spot. makeArchive is not
        // used because these archives belong in the test's own folder.
        ASSERT_TRUE(python(zipScript, { temp.file("a.zip"), "[" + [&] {
                                           std::string s;
                                           for (const auto& e : c.entries)
                                               s += (s.empty() ? "" : ", ") + e;
                                           return s;
                                       }() + "]" }));
        std::string error;
        auto archive = open(temp.file("a.zip"), limits, &error);
        EXPECT_EQ(bool(archive), c.accepted) << error;
        if (archive)
        {
            const auto unpacked = archive->unpackInto(folderAt(temp.file("out")), 0);
            EXPECT_TRUE(unpacked.ok) << unpacked.error;
        }
    }
}

// The script changes the stated size in both the central table and the local header, so the two
// agree and open accepts the archive. The lie can only come out while the data is being unpacked.
TEST_F(AppUpdateArchiveTest, AnEntryThatLiesAboutItsSizeIsNotWrittenBeyondIt)
{
    TempFolder temp;
    // The entry really holds 100000 bytes but states 1000.
    ASSERT_TRUE(makeArchive("liars", { entry("liar", "Installer.pkg", quoted(std::string(100'000, 'a')) + ", 1000") }));
    std::string error;
    auto archive = open(archivePath("liars"), {}, &error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(archive->entries().front().size, 1000u);
    const auto unpacked = archive->unpackInto(folderAt(temp.file("out")), 0);
    EXPECT_FALSE(unpacked.ok);
    EXPECT_NE(unpacked.error.find("holds more than the 1000 bytes it states"), std::string::npos) << unpacked.error;
    // file_size throws when the file is missing, so this also expects the partial file to be still
    // there: unpackInto does not clear up after a failure, which leaves that to its caller.
    EXPECT_LE(std::filesystem::file_size(temp.file("out/Installer.pkg")), 1000u);
    EXPECT_FALSE(unpacked.digest);

    // The opposite lie: 10 bytes of data under a stated size of 20. The data ends early, and the
    // message gives both numbers.
    ASSERT_TRUE(makeArchive("short", { entry("liar", "Installer.pkg", quoted("ten bytes!") + ", 20") }));
    archive = open(archivePath("short"), {}, &error);
    ASSERT_TRUE(archive) << error;
    const auto shortOne = archive->unpackInto(folderAt(temp.file("out2")), 0);
    EXPECT_FALSE(shortOne.ok);
    EXPECT_NE(shortOne.error.find("is damaged: 10 of 20 bytes"), std::string::npos) << shortOne.error;
}

// Covers files that are not zip archives, cut ones, and one without entries. Only the presence of
// a reason is checked, not its wording.
TEST_F(AppUpdateArchiveTest, WhatIsNoWholeZipArchiveIsRefused)
{
    TempFolder temp;
    std::string installer;
    const auto good = readFile(makeGoodArchive(temp, "good", installer));
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // A zip keeps its table of entries at the end, so half an archive has lost it. Taking off 10
    // bytes cuts into the 22-byte end record. The last case is a complete end record that counts
    // no entries: well formed, yet it holds nothing to install.
    const std::vector<Case> cases = {
        { "an empty file", "" },
        { "an error page", "<html><body>Service unavailable</body></html>" },
        { "the first half of an archive", good.substr(0, good.size() / 2) },
        { "an archive without its last bytes", good.substr(0, good.size() - 10) },
        { "an empty archive", std::string("PK\x05\x06", 4) + std::string(18, '\0') },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeFile(temp.file("candidate.zip"), c.bytes);
        std::string error;
        EXPECT_FALSE(open(temp.file("candidate.zip"), {}, &error));
        EXPECT_FALSE(error.empty());
    }
}

// --- whole runs -----------------------------------------------------------------

const std::string archiveUrl = "https://updates.example/app/Mixara.zip";

// Runs the whole updater against a fake fetcher, opener and clock. Each run gets a new updater,
// while the base folder and the opener last for the whole test, so a later run meets what an
// earlier one left behind.
class AppUpdatePeerRun : public ArchiveSuite
{
protected:
    // Hides the base class's function of the same name, so it must call it, and call it first: the
    // keys are written into the suite's folder.
    static void SetUpTestSuite()
    {
        ArchiveSuite::SetUpTestSuite();
        // If openssl cannot make a key, an empty one is kept, and SetUp then fails on the maker's
        // empty PEM rather than leaving each test to fail on signatures.
        static SigningKey makerKey = makeSigningKey(suite->path(), "maker").value_or(SigningKey {});
        static SigningKey strangerKey = makeSigningKey(suite->path(), "stranger").value_or(SigningKey {});
        maker = &makerKey;
        stranger = &strangerKey;
    }

    void SetUp() override
    {
        ASSERT_FALSE(maker->publicPem.empty());
        // Made before any run, so that a failed run can be expected to leave the listing of root
        // exactly as it was.
        std::filesystem::create_directories(base());
    }

    // One level below root, so that files written beside the update folder still show up in a
    // listing of root.
    std::string base() const { return root.file("update"); }

    struct Outcome
    {
        std::string error;
        int started = 0;
        int done = 0;
    };

    // Serves archive and signature (nullopt: 404) and runs one update to
    // its end with key.
    Outcome runWith(const std::string& archive, const std::optional<std::string>& signature, const std::string& key,
                    const AppUpdateArchiveLimits& limits = {})
    {
        // The updater keeps a plain pointer to the fetcher. Declared first, the fetcher is
        // destroyed last.
        FakeHttpsFetcher fetcher;
        fetcher.respond(archiveUrl, 200, archive);
        if (signature)
            fetcher.respond(archiveUrl + ".sig", 200, *signature);
        else
            fetcher.respond(archiveUrl + ".sig", 404, "no such file");
        auto updater = make(fetcher, key, limits);
        // Must be in place before StartUpdate, or the start would go uncounted.
        Observed seen(*updater);
        updater->StartUpdate();
        EXPECT_TRUE(stepUntilIdle(*updater));
        return { updater->lastError(), seen.started, seen.done };
    }

    std::unique_ptr<OrvaneAppUpdater> make(HttpsFetcher& fetcher, const std::string& key,
                                           const AppUpdateArchiveLimits& limits = {})
    {
        // Fetcher, clock and opener are passed as plain pointers and must outlive the updater. The
        // last two are fixture members; the fetcher belongs to the caller.
        AppUpdaterOptions o;
        o.fetcher = &fetcher;
        o.clock = &clock;
        o.opener = &opener;
        o.baseFolder = base();
        o.signingKey = key;
        o.archiveLimits = limits;
        // Without a thread of its own the updater moves only when the test gives it a time slice,
        // so a test can stop it between two stages.
        o.startThread = false;
        // The manifest names the archive without a scheme, while the fetcher answers for
        // archiveUrl with https in front. Both must name the same place or the download finds no
        // answer.
        return std::make_unique<OrvaneAppUpdater>(manifestOffering("2.1.0", "updates.example/app/Mixara.zip"), "", o);
    }

    static inline SigningKey* maker = nullptr;
    static inline SigningKey* stranger = nullptr;
    // root holds only what runs write, and work holds the inputs the tests prepare, so a listing
    // of root shows the updater's doing alone.
    TempFolder root, work;
    // Collects over all the runs of one test: asked has every request, opened only those that
    // succeeded.
    FakeDocumentOpener opener;
    ManualClock clock;
};

TEST_F(AppUpdatePeerRun, AGoodArchiveOpensExactlyItsUnpackedInstaller)
{
    std::string installer;
    const auto archive = makeGoodArchive(work, "good", installer);
    const auto signature = sign(*maker, archive);
    // Asking openssl first means that a later refusal points at our verification and not at a
    // badly made signature.
    ASSERT_TRUE(opensslVerifies(*maker, archive, signature));

    const auto outcome = runWith(readFile(archive), signature, maker->publicPem);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.started, 1);
    EXPECT_EQ(outcome.done, 1);
    ASSERT_EQ(opener.opened.size(), 1u);
    ASSERT_EQ(opener.asked, opener.opened);
    const auto& opened = opener.opened.front();
    // rfind with position 0 compares only the start of the string, so this checks a prefix.
    EXPECT_EQ(opened.rfind(base() + "/run-", 0), 0u) << opened;
    EXPECT_EQ(std::filesystem::path(opened).filename(), "Mixara App Installer.run");
    EXPECT_FALSE(std::filesystem::is_symlink(opened));
    EXPECT_EQ(readFile(opened), installer);
    // The whole package is there beside it, and nothing outside the run folder.
    const auto unpacked = std::filesystem::path(opened).parent_path().string();
    ASSERT_EQ(exitStatus({ "/usr/bin/unzip", "-q", archive, "-d", work.file("theirs") }), 0);
    EXPECT_EQ(listTree(unpacked), listTree(work.file("theirs")));
    // Gives something like "update/run-.../". The closing slash keeps a sibling whose name merely
    // begins the same from passing.
    const auto runFolder = std::filesystem::path(unpacked).parent_path().lexically_relative(root.path()).string() + "/";
    for (const auto& path : listTree(root.path()))
        EXPECT_TRUE(path == "update/" || path.rfind(runFolder, 0) == 0) << path;
}

// A successful run keeps its files, because the opened installer still needs them. The next run
// clears them away, though it comes from another updater object and can know of them only through
// the base folder.
TEST_F(AppUpdatePeerRun, ASecondRunRemovesWhatTheFirstKept)
{
    std::string installer;
    const auto archive = makeGoodArchive(work, "good", installer);
    const auto signature = sign(*maker, archive);
    ASSERT_EQ(runWith(readFile(archive), signature, maker->publicPem).error, "");
    ASSERT_EQ(opener.opened.size(), 1u);
    const auto first = opener.opened.front();
    ASSERT_TRUE(std::filesystem::exists(first));

    ASSERT_EQ(runWith(readFile(archive), signature, maker->publicPem).error, "");
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(opener.opened.back()));
}

TEST_F(AppUpdatePeerRun, HostileArchivesFailWithNothingLeftAndNothingOpened)
{
    // A copy, so the extra case stays out of the list shared with the other suite.
    auto cases = *hostile;
    cases.push_back(
        { "a folder first", { entry("dir", "Mixara App.app/"), file("Mixara App.app/Contents", "x") }, "is a folder" });
    ASSERT_TRUE(makeArchive(cases.back().name, cases.back().entries));
    for (const auto& h : cases)
    {
        SCOPED_TRACE(h.name);
        const auto before = listTree(root.path());
        // Each hostile archive carries a good signature, so it passes that check and has to be
        // refused for what it contains.
        const auto outcome = runWith(readFile(archivePath(h.name)), sign(*maker, archivePath(h.name)), maker->publicPem,
                                     limitsFor(h.name));
        EXPECT_NE(outcome.error.find(h.error), std::string::npos) << outcome.error;
        EXPECT_EQ(outcome.started, 1);
        EXPECT_EQ(outcome.done, 1);
        EXPECT_EQ(listTree(root.path()), before);
        EXPECT_TRUE(listTree(suite->file("outside")).empty());
        EXPECT_TRUE(opener.asked.empty());
    }
}

TEST_F(AppUpdatePeerRun, SignaturesAndKeysThatDoNotFitRefuseTheArchiveUnopened)
{
    // Refused unopened: opened, this archive would fail as a link entry.
    const auto archive = archivePath("a link pointing outside");
    std::string other;
    const auto good = makeGoodArchive(work, "other", other);
    const auto signature = sign(*maker, archive);
    struct Case
    {
        const char* name;
        std::optional<std::string> signature;
        std::string key;
        const char* error;
        bool opensslAccepts;
    };
    // In the last two cases the signature is good and only the updater's key is unusable, which is
    // why openssl, checking with the maker's key, accepts them. Without a signature there is
    // nothing to ask openssl, so that case's flag goes unread.
    const std::vector<Case> cases = {
        { "no signature", std::nullopt, maker->publicPem, "the signature could not be downloaded", false },
        { "a cut signature", signature.substr(0, signature.size() / 2), maker->publicPem,
          "the archive's signature does not verify", false },
        { "another key's signature", sign(*stranger, archive), maker->publicPem,
          "the archive's signature does not verify", false },
        { "another archive's signature", sign(*maker, good), maker->publicPem,
          "the archive's signature does not verify", false },
        { "an empty key", signature, "", "no usable signing key", true },
        { "a key that is no key", signature, "-----BEGIN PUBLIC KEY-----\nnonsense\n-----END PUBLIC KEY-----\n",
          "no usable signing key", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.signature)
        {
            EXPECT_EQ(opensslVerifies(*maker, archive, *c.signature), c.opensslAccepts);
        }
        const auto before = listTree(root.path());
        const auto outcome = runWith(readFile(archive), c.signature, c.key);
        // The message must begin with the expected text. A complaint about the link entry would
        // mean the archive had been read before its signature was checked.
        EXPECT_EQ(outcome.error.rfind(c.error, 0), 0u) << outcome.error;
        EXPECT_EQ(outcome.done, 1);
        EXPECT_EQ(listTree(root.path()), before);
        EXPECT_TRUE(opener.asked.empty());
    }
}

// Stops the run between unpacking and opening, changes the installer on disk, then lets the run go
// on. The updater has to notice the change right before it would open the file.
TEST_F(AppUpdatePeerRun, AnInstallerChangedAfterUnpackingIsNotOpened)
{
    std::string installer;
    const auto archive = makeGoodArchive(work, "good", installer);
    FakeHttpsFetcher fetcher;
    fetcher.respond(archiveUrl, 200, readFile(archive));
    fetcher.respond(archiveUrl + ".sig", 200, sign(*maker, archive));
    auto updater = make(fetcher, maker->publicPem);
    Observed seen(*updater);
    updater->StartUpdate();
    // The count is only a guard: a run that gets stuck or ends early leaves the loop and fails the
    // next assertion instead of hanging.
    for (int i = 0; i < 100000 && updater->stage() != KelmAppUpdater::OpenInstaller; ++i)
        updater->useTimeSlice();
    ASSERT_EQ(updater->stage(), KelmAppUpdater::OpenInstaller);

    std::string unpacked;
    // The run folder's name is not known beforehand, so the installer is found by its file name in
    // the listing.
    for (const auto& path : listTree(base()))
        if (std::filesystem::path(path).filename() == "Mixara App Installer.run")
            unpacked = base() + "/" + path;
    ASSERT_FALSE(unpacked.empty());
    ASSERT_EQ(readFile(unpacked), installer);
    auto changed = installer;
    // Flips the lowest bit of one byte, here 205 to 204. The size stays the same, so only a check
    // of the contents can tell.
    changed[1000] = static_cast<char>(changed[1000] ^ 1);
    writeFile(unpacked, changed);

    ASSERT_TRUE(stepUntilIdle(*updater));
    EXPECT_EQ(updater->lastError(), "the installer changed after it was unpacked");
    EXPECT_TRUE(opener.asked.empty());
    // The failed run removes its whole run folder, the changed installer included.
    EXPECT_TRUE(listTree(base()).empty());
    EXPECT_EQ(seen.done, 1);
}

TEST_F(AppUpdatePeerRun, AnOpenerThatCannotStartFailsTheRunAndRemovesItsFiles)
{
    std::string installer;
    const auto archive = makeGoodArchive(work, "good", installer);
    // The opener still records the request but reports that it could not open the file.
    opener.opens = false;
    const auto outcome = runWith(readFile(archive), sign(*maker, archive), maker->publicPem);
    EXPECT_EQ(outcome.error, "the system did not open the installer");
    EXPECT_EQ(opener.asked.size(), 1u);
    // Unlike a successful run, a failed one keeps nothing, since no installer is running that
    // would need the files.
    EXPECT_TRUE(listTree(base()).empty());
    EXPECT_EQ(outcome.done, 1);
}

} // namespace
