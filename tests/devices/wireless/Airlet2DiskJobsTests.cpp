// The transmitter disk jobs on simulated units: the backup of a volume
// (faked as mounted: a folder in a fake mount table whose block device
// carries the unit's serial as its FAT serial) into a new folder, and the
// format command. The jobs' thread is never started: each test calls
// useTimeSlice itself and steps the clock by what it answers, so every
// time-out runs instantly; two tests run the jobs on a started thread.
#include "devices/wireless/Airlet2DiskJobs.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/desktop/DateFormat.h"
#include "platform/storage/FakeStorage.h"
#include "platform/storage/FatVolume.h"
#include "tests/devices/wireless/WirelessTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/WirelessUnit.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace airlet2_disk_jobs_tests {

namespace {

namespace fs = std::filesystem;
namespace P = ProductIds;
using Fault = hidsim::RequestReplyModel::Fault;
using testing_support::TempFolder;

// The same value twice, as the number a FAT volume reports and as the eight upper-case hex digits
// a USB serial shows. The backup tests find the volume only because the two agree, so change them
// together.
constexpr std::uint32_t fatSerial = 0x1A2B3C4Du;
constexpr const char* unitSerial = "1A2B3C4D";

// Creates missing parent folders first, so a test can name a nested path directly. Binary mode
// keeps every byte as given, and an empty string still makes an empty file.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, the same as an empty file. Where that
// difference matters, check the file's name as well as its content.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The standard fixes the output of mt19937, so a seed gives the same bytes in every run. Each call
// to the generator supplies one byte, its low eight bits. Giving files different seeds lets a
// comparison notice swapped contents.
std::string noise(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(bytes, '\0');
    for (auto& c : out)
        c = char(random());
    return out;
}

// Every entry below root, not following links: relative path -> kind and,
// for files, content; for links, where they point.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> out;
    // Errors go into ec instead of being thrown: a missing root gives an empty map, and a folder
    // that cannot be entered ends the walk there.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
    {
        const auto rel = fs::relative(it->path(), root).string();
        // symlink_status describes the entry itself, so a link is recorded as a link and not as
        // its target. A pipe ends up as "other" without being opened, since reading one with no
        // writer would block the test.
        const auto status = it->symlink_status();
        if (fs::is_symlink(status))
            out[rel] = "link " + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            out[rel] = "folder";
        else if (fs::is_regular_file(status))
            out[rel] = "file " + readFile(it->path());
        else
            out[rel] = "other";
    }
    return out;
}

// A missing folder gives an empty list, which lets tests check that no backup was made even when
// the desktop folder itself was never created.
std::vector<std::string> childNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order. After sorting, a plain name comes before its
    // numbered successor, as "BackUp x" is a prefix of "BackUp x (2)".
    std::sort(names.begin(), names.end());
    return names;
}

// Root's permission checks back in force for the calling thread: without
// the capabilities that override file modes, a mode of 000 or 555 holds
// for it as for any user. Nothing to do for another user.
class FileModesApply
{
public:
    // When a call to the kernel fails, lowered_ stays false and the thread keeps its capabilities.
    // A test that depends on the modes has to probe for that itself.
    FileModesApply()
    {
        if (::geteuid() != 0)
            return;
        // Version 3 of the interface passes 64 capability bits in two structs, hence the arrays of
        // two. A pid of 0 means the calling thread.
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = { saved[0], saved[1] };
        // Both capabilities have numbers below 32 (1 and 2), so they sit in the first struct and
        // the mask clears bits 0b110. Only the effective set is lowered: the permitted set stays
        // whole, or the destructor could not raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header, lowered) == 0;
    }
    // capset acts on the calling thread alone, so the object must be destroyed on the thread that
    // made it. As a local of the test body it goes before the fixture's destructor opens the modes
    // up again.
    ~FileModesApply()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header, saved);
    }

private:
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool lowered_ = false;
};

// The backend, the HID table and the jobs' (unstarted) thread on one
// stepping clock.
class DiskJobBench : public wireless_test::WirelessBench
{
protected:
    // The default argument is evaluated at each call, so every unit plugged without a model gets a
    // fresh one and shares no state with the others. The returned id is what the jobs are started
    // with.
    int plug(std::uint16_t productId, const std::string& serial,
             std::shared_ptr<hidsim::WirelessUnit> model = std::make_shared<hidsim::WirelessUnit>())
    {
        const int id = plugModel(productId, std::move(model), serial);
        handles[serial] = handle;
        return id;
    }

    // Output reports of any kind since the log was cleared.
    std::size_t reportsSent() const { return backend.outputLog().size(); }

    // Jobs register here as clients even while the thread is not running, so getNumClients tells
    // whether a job has left it. As a member of the base fixture it outlives the jobs held by the
    // derived ones.
    juce::TimeSliceThread thread { "disk job test" };
    std::map<std::string, hidsim::UnitHandle> handles;
};

// --- the backup ---------------------------------------------------------------

class BackUpTest : public DiskJobBench
{
protected:
    BackUpTest()
    {
        // Only the volume's folder is created here. The desktop folder is left for the job to
        // make, and the volume counts as mounted only once a test calls mountVolume.
        volume = fs::path(temp.path()) / "media" / "anna" / "NO NAME";
        desktop = fs::path(temp.path()) / "home" / "Desktop";
        fs::create_directories(volume);
        // The block device carries the FAT serial that equals the unit's USB serial. The mount
        // table names the same device, which completes the chain from unit to device to mounted
        // folder.
        blocks.add("/dev/sdz1", { "", std::nullopt, std::nullopt, storage::FatVolumeInfo { fatSerial, "NO NAME" } });
        unit = std::make_shared<hidsim::WirelessUnit>();
        id = plug(P::airlet2Tx, unitSerial, unit);
    }
    ~BackUpTest() override
    {
        // The job ends first, so that it no longer works in the folder whose modes are changed
        // below.
        job.reset();
        // Modes lowered by a test must not keep the folder from going.
        std::error_code ec;
        // An entry's mode is widened before the increment descends into it, so even a folder of
        // mode 000 can be entered. Links are passed over because fs::permissions would change what
        // they point to.
        for (auto it = fs::recursive_directory_iterator(temp.path(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }

    // Kept apart from the constructor so that a test can choose the moment of mounting, even in
    // the middle of a run. The device name must match the one given to blocks.
    void mountVolume() { mounts.mount({ volume.string(), "/dev/sdz1", "vfat" }); }

    // An empty desktopFolder gives the job no folder: it finds the user's desktop itself.
    Airlet2BackUp& make(Airlet2BackUpOptions options = {}, std::optional<fs::path> desktopFolder = {})
    {
        // The job is given pointers to the fixture's fakes, so mounts and blocks must outlive it.
        // They are set here whatever the caller passed, which keeps the machine's real mounts out
        // of the tests.
        options.mounts = &mounts;
        options.blocks = &blocks;
        // A fixed text makes the folder name predictable: the colon becomes a dash, giving "BackUp
        // 17.12.26, 11-55". It also makes repeated backups collide, which the numbering tests rely
        // on.
        if (!options.dateText)
            options.dateText = [](std::int64_t) { return std::string("17.12.26, 11:55"); };
        // Without the argument the job gets the fixture's desktop. Only an fs::path() passed
        // explicitly reaches it as an empty File. Assigning here destroys the job of an earlier
        // case.
        job = std::make_unique<Airlet2BackUp>(*table, thread, juce::File(desktopFolder.value_or(desktop).string()),
                                              std::move(options));
        job->started.connect([this] { ++starts; });
        // Results pile up over the runs of a test. A test that loops over cases must clear them
        // after each one, or the next comparison sees the earlier ends too.
        job->finished.connect([this](Airlet2BackUp::State s) {
            results.push_back(s);
            endedAtMs = clock.nowMs();
        });
        return *job;
    }

    // Slices until the job's end notice has run (or maxSlices), the clock
    // stepped by what each slice answers; before a slice, beforeSlice may
    // change the world. The message thread is pumped where the job posts.
    void run(int maxSlices = 20'000, const std::function<void()>& beforeSlice = {})
    {
        // Counting from the current size lets run be called again for a second backup without
        // clearing results. If maxSlices is reached first, results stays short and the caller's
        // own check fails instead of the test hanging.
        const std::size_t ended = results.size();
        for (int i = 0; i < maxSlices && results.size() == ended; ++i)
        {
            if (beforeSlice)
                beforeSlice();
            // Read after beforeSlice and before the slice, as the clock does not move while a
            // slice runs: this is the time the job sees. It is kept for the slice that passes from
            // looking to copying, the one whose time goes into the folder name.
            const auto wall = clock.wallMs();
            const auto before = job->state();
            const int ms = job->useTimeSlice();
            if (before == Airlet2BackUp::lookingForVolume && job->state() == Airlet2BackUp::copying)
                wallAtFolder = wall;
            const auto now = job->state();
            if (now == Airlet2BackUp::idle || now == Airlet2BackUp::askingForStorage)
            {
                // A failed assertion here returns from run only, not from the test, so callers
                // still have to check results afterwards.
                ASSERT_TRUE(testing_support::pumpPosted());
            }
            // The clock moves after the pump, so endedAtMs holds the time of the slice that ended
            // the job, without the wait it answered.
            clock.advance(ms);
        }
    }

    // The folders the backups made, in name order.
    std::vector<std::string> backUps() const { return childNames(desktop); }

    // Declared first and so destroyed last of these members: the folder is removed only after the
    // job and the fakes are gone.
    TempFolder temp;
    fs::path volume, desktop;
    storage::FakeMountTable mounts;
    storage::FakeBlockDeviceMap blocks;
    std::shared_ptr<hidsim::WirelessUnit> unit;
    int id = -1;
    std::unique_ptr<Airlet2BackUp> job;
    int starts = 0;
    std::vector<Airlet2BackUp::State> results;
    // -1 marks a time not yet recorded. Neither this nor wallAtFolder is reset between runs, so
    // each holds the value of the latest run that set it.
    std::int64_t endedAtMs = -1;
    std::int64_t wallAtFolder = -1;
};

TEST_F(BackUpTest, EachBackUpOfAFatImageVolumeIsAnEqualFolderNumberedFromTheSecondOn)
{
    // A FAT image whose volume serial is the unit's USB serial, filled
    // with mtools and unpacked into the folder that stands as its mount.
    const auto image = temp.file("disk.img");
    // The size is in blocks of 1024 bytes, so this creates an 8 MiB image, ample for the 3.8 MB of
    // test files. The -i option takes the volume serial as hex digits, the form unitSerial has.
    ASSERT_EQ(testing_support::runToEnd({ "/usr/sbin/mkfs.fat", "-C", "-i", unitSerial, image, "8192" }), 0);
    const auto fat = storage::readFatVolumeInfo(image);
    ASSERT_TRUE(fat.has_value());
    // Shows that the number read from a real boot sector equals fatSerial, so the serial that the
    // other tests write by hand has the byte order of a real volume.
    ASSERT_EQ(fat->serial, fatSerial);
    // Replaces the constructor's hand-made entry with what was read from the image, so that the
    // job matches the unit against a real volume's data.
    blocks.remove("/dev/sdz1");
    blocks.add("/dev/sdz1", { "", std::nullopt, std::nullopt, fat });

    const fs::path content = fs::path(temp.path()) / "content";
    // The tree covers a file of many steps, names with spaces, an empty file, nested folders and
    // an empty folder. The last two kinds are easily lost by a copy that only looks at file
    // contents.
    writeFile(content / "REC0001.WAV", noise(3'000'000, 1));
    writeFile(content / "take two.wav", noise(100'000, 2));
    writeFile(content / "empty.txt", "");
    writeFile(content / "Scene 1" / "Take 3.wav", noise(700'000, 3));
    writeFile(content / "Scene 1" / "Notes" / "read me.txt", "mic 2 was muted\n");
    fs::create_directories(content / "Empty Folder");
    const std::vector<std::string> mtools = { "MTOOLS_SKIP_CHECK=1" };
    for (const auto& entry : fs::directory_iterator(content))
        ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/mcopy", "-s", "-i", image, entry.path().string(), "::/" },
                                            testing_support::boundedWaitMs(30000), mtools),
                  0);
    // mtools expands the pattern against the image's root itself, so no shell is needed. The -n
    // option keeps mcopy from asking before it overwrites a file.
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/mcopy", "-s", "-n", "-i", image, "::/*", volume.string() + "/" },
                                        testing_support::boundedWaitMs(30000), mtools),
              0);
    // Comparing before any backup separates the two halves of the test: a difference found later
    // comes from the job and not from the trip through the image.
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/diff", "-r", content.string(), volume.string() }), 0)
        << "the image holds the tree";
    mountVolume();

    // Unbounded, in steps smaller than a file, and the default steps; all
    // in one minute.
    struct Case
    {
        std::size_t bytesPerSlice;
        const char* folder;
    };
    // At 40 KiB (40960 bytes) a step, the file of 3,000,000 bytes takes 74 steps, so it has to
    // stay open across slices. All three cases must give the same tree.
    const Case cases[] = {
        { 0, "BackUp 17.12.26, 11-55" },
        { 40 << 10, "BackUp 17.12.26, 11-55 (2)" },
        { Airlet2BackUpOptions {}.copyBytesPerSlice, "BackUp 17.12.26, 11-55 (3)" },
    };
    // The desktop is deliberately not emptied between cases. The fixed date text gives every case
    // the same base name, so the second and third must take the suffixes (2) and (3).
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        make({ .copyBytesPerSlice = c.bytesPerSlice });
        job->Start(id);
        run();
        ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::copied });
        results.clear();
        EXPECT_EQ(job->state(), Airlet2BackUp::idle);
        // A finished job must have dropped its target and left the thread, or a later Start would
        // find it still busy.
        EXPECT_EQ(job->target.get(), -1);
        EXPECT_EQ(thread.getNumClients(), 0);
        const auto names = backUps();
        ASSERT_FALSE(names.empty());
        EXPECT_NE(std::find(names.begin(), names.end(), c.folder), names.end());
        EXPECT_EQ(testing_support::runToEnd({ "/usr/bin/diff", "-r", volume.string(), (desktop / c.folder).string() }),
                  0);
    }
    EXPECT_EQ(backUps().size(), 3u);
}

TEST_F(BackUpTest, RunsAgainAfterItsEndAndIgnoresAStartWhileItRuns)
{
    writeFile(volume / "a.wav", "take");
    mountVolume();
    auto& j = make();
    j.Start(id);
    // One slice puts the job well into its run, so the second Start meets a working job and not
    // one that is merely registered.
    j.useTimeSlice();
    j.Start(id); // ignored: the run goes on
    run();
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::copied });

    // Cleared so that only reports sent after the end are counted. The ten seconds that follow
    // give any leftover timer of the run time to fire.
    backend.clearOutputLog();
    for (int i = 0; i < 10; ++i)
    {
        clock.advance(1000);
        ASSERT_TRUE(testing_support::pumpPosted());
    }
    EXPECT_EQ(reportsSent(), 0u) << "nothing after the end";
    EXPECT_EQ(results.size(), 1u);

    // The same object runs again without being rebuilt. The first folder is still there, so the
    // new one gets the number 2.
    j.Start(id);
    run();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(results, (std::vector<Airlet2BackUp::State> { Airlet2BackUp::copied, Airlet2BackUp::copied }));
    EXPECT_EQ(backUps(), (std::vector<std::string> { "BackUp 17.12.26, 11-55", "BackUp 17.12.26, 11-55 (2)" }));
}

TEST(BackUpFolderDateText, ReplacesSlashColonAndControlCharactersAndKeepsTheRest)
{
    struct Case
    {
        const char* text;
        const char* name;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: "\x7fd"
    // would be read as one escape, and likewise "\xaf" followed by "am".
    const Case cases[] = {
        { "12/17/26, 11:55 AM", "12-17-26, 11-55 AM" },
        { "17.12.26, 11:55", "17.12.26, 11-55" },
        { "2026/12/17 11:55", "2026-12-17 11-55" },
        { "a\tb\nc\x7f"
          "d",
          "a-b-c-d" },
        { "17/12/2026, 11:55\xe2\x80\xaf"
          "am",
          "17-12-2026, 11-55\xe2\x80\xaf"
          "am" }, // narrow no-break space kept
        { "\xc2\x85"
          "x",
          "-x" }, // a C1 control
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(backUpFolderDateText(juce::String::fromUTF8(c.text)), juce::String::fromUTF8(c.name)) << c.text;

    // The second argument limits the length in bytes. The text in the next check has three
    // characters in four bytes, so a limit of 3 falls inside the last character, which is then
    // dropped whole, leaving "ab".
    EXPECT_EQ(backUpFolderDateText("abcdef", 4), "abcd");
    EXPECT_EQ(backUpFolderDateText(juce::String::fromUTF8("ab\xc3\xa9"), 3), "ab") << "cut between characters";
}

TEST_F(BackUpTest, FolderNameOfALocaleWithSlashAndColonHasNeitherAndKeepsItsOtherCharacters)
{
    mountVolume();
    struct Case
    {
        const char* locale;
        std::vector<std::string> kept; // what the locale's date text must keep
    };
    // Slash and colon in a list are looked for in the locale's own text, and the other entries in
    // the folder name. This proves that there really was something to replace.
    const Case cases[] = {
        { "en_US", { ", ", " " } }, // 12/17/26, 11:55 AM
        { "de_DE", { ".", ", " } }, // 17.12.26, 11:55
        { "en_ZA", { "/", ":" } },  // 2026/12/17, 11:55 (both replaced)
        { "fr_FR", { "/", " " } },  // 17/12/2026 11:55
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // With the desktop gone, each locale's folder is the first of its name and gets no number,
        // so the name can be compared exactly.
        fs::remove_all(desktop);
        std::string text;
        // The callback stores the text it hands to the job, so the expected name is built from the
        // very text the job received and not from a second formatting.
        make({ .dateText = [&](std::int64_t wall) {
            return text = platform::formatDate(wall, true, false, c.locale, "UTC");
        } });
        job->Start(id);
        run();
        ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::copied });
        results.clear();
        ASSERT_EQ(backUps().size(), 1u);
        const std::string name = backUps()[0];
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_EQ(name.find(':'), std::string::npos);

        // Character by character the date text, but "-" for "/" and ":".
        std::string expected = "BackUp " + text;
        // Only these two characters are exchanged in the expected text. Any other change the job
        // made, such as to a special space before AM, would fail the comparison.
        std::replace(expected.begin(), expected.end(), '/', '-');
        std::replace(expected.begin(), expected.end(), ':', '-');
        EXPECT_EQ(name, expected) << text;
        for (const auto& k : c.kept)
            if (k != "/" && k != ":")
                EXPECT_NE(name.find(k), std::string::npos) << k << " kept in " << name;
            else
                EXPECT_NE(text.find(k), std::string::npos) << "the locale's text has " << k << ": " << text;
    }
}

TEST_F(BackUpTest, DateTextByDefaultIsTheUsersShortDateAndTimeOfTheClocksWallTime)
{
    mountVolume();
    // Built directly because make would fill in a fixed date text, and here the option has to stay
    // empty for the job to use its own default.
    job = std::make_unique<Airlet2BackUp>(*table, thread, juce::File(desktop.string()),
                                          Airlet2BackUpOptions { .mounts = &mounts, .blocks = &blocks });
    job->finished.connect([this](Airlet2BackUp::State s) { results.push_back(s); });
    clock.manualClock().setWallMs(1'781'000'000'000); // mid-2026
    job->Start(id);
    run();
    ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::copied });
    // Guards the next step: wallAtFolder stays at -1 if run never saw the change to copying, and
    // the expected name would then be built from a wrong time.
    ASSERT_GE(wallAtFolder, 1'781'000'000'000);
    // The expectation is formatted with the same function and the user's own settings, so the test
    // holds on a machine of any locale or time zone.
    const auto text = platform::formatDateForUser(wallAtFolder, true, false);
    EXPECT_EQ(backUps(), std::vector<std::string> {
                             ("BackUp " + backUpFolderDateText(juce::String::fromUTF8(text.c_str()))).toStdString() });
}

TEST_F(BackUpTest, WithoutAFolderGivenTheBackUpGoesToTheUsersXdgDesktopFolder)
{
    writeFile(volume / "a.wav", "take");
    mountVolume();
    const fs::path home = fs::path(temp.path()) / "anna";
    const fs::path schreibtisch = home / "Schreibtisch";
    fs::create_directories(schreibtisch);
    // The documents line comes first so that a reader that takes the first entry, or ignores the
    // key, ends in the wrong folder. $HOME must be expanded to the home set below.
    writeFile(home / ".config" / "user-dirs.dirs",
              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    const char* oldHome = std::getenv("HOME");
    // A copy is needed because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);

    make({ .dateText = [](std::int64_t) { return std::string("now"); } }, fs::path()).Start(id);
    run();
    // HOME is put back before the first assertion, since a failed ASSERT leaves the test at once
    // and later tests would inherit the fake home.
    if (oldHome != nullptr)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");

    ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::copied });
    EXPECT_EQ(childNames(schreibtisch), std::vector<std::string> { "BackUp now" });
    EXPECT_EQ(readFile(schreibtisch / "BackUp now" / "a.wav"), "take");
}

// JUCE's "~" is $HOME as it stands: an empty one is the root, a relative
// one the current folder. Only the relative one is tried: the other would
// put a faulty build's folder at the machine's root.
TEST_F(BackUpTest, WithoutAFolderGivenAHomeThatIsNotAnAbsolutePathEndsFailedAndMakesNoFolder)
{
    writeFile(volume / "a.wav", "take");
    mountVolume();
    const fs::path current = fs::path(temp.path()) / "current";
    fs::create_directories(current);
    const auto before = fs::current_path();
    // A relative HOME would resolve against the current folder, so an empty folder is made
    // current: anything the job wrongly creates would show up there.
    fs::current_path(current);
    {
        const testing_support::ScopedEnv home("HOME", "anna");
        make({ .dateText = [](std::int64_t) { return std::string("now"); } }, fs::path()).Start(id);
        run();
    }
    // The old folder becomes current again before the checks, so that the process does not stay in
    // a folder that is deleted with the fixture.
    fs::current_path(before);

    EXPECT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::failed });
    EXPECT_EQ(childNames(current), std::vector<std::string> {}) << "nothing in the current folder";
}

TEST_F(BackUpTest, TheTemporaryTransmitterGoesWithItsDelayedPowerOff)
{
    // A toggle read on at synchronisation schedules 'N' 500 ms later on a
    // transmitter object; the job's object is gone by then.
    unit->setPowerToggle(1);
    mountVolume();
    make();
    job->Start(id);
    run();
    ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::copied });
    // Six steps of 500 ms make three seconds, well past the delay of the power-off, with the
    // posted messages run after each step.
    for (int i = 0; i < 6; ++i)
    {
        clock.advance(500);
        ASSERT_TRUE(testing_support::pumpPosted());
    }
    std::vector<std::uint8_t> commands;
    for (const auto& r : unit->updateRequests())
        commands.push_back(r.empty() ? 0 : r[0]);
    // Without this check the next one could pass for the wrong reason: had the toggle never been
    // read, no power-off would have been scheduled at all.
    EXPECT_NE(std::find(commands.begin(), commands.end(), 'B'), commands.end()) << "the toggle was read";
    EXPECT_EQ(std::find(commands.begin(), commands.end(), 'N'), commands.end()) << "no power-off";
    EXPECT_EQ(unit->powerToggle(), 1);
}

TEST_F(BackUpTest, UnitsWithoutABackUpVolumeEndFailedAfterTwoSecondsWithoutTraffic)
{
    struct Case
    {
        const char* name;
        std::optional<std::uint16_t> product; // nullopt: never plugged
    };
    const Case cases[] = {
        { "transmitter 68", P::minnowTx },
        { "receiver", P::airlet2Rx },
        { "USB microphone", P::quillon },
        { "not listed", std::nullopt },
    };
    // The volume is mounted throughout, but it bears the serial of the fixture's own unit, so none
    // of these units may claim it.
    mountVolume();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string serial = std::string("OTHER-") + c.name;
        // For the unlisted case the id is well formed but belongs to no plugged unit, so the job
        // has to cope with a device it cannot find.
        const int other = c.product ? plug(*c.product, serial)
                                    : HidDevices::MakeDeviceId(makerUsbVendorId, P::airlet2Tx, serial);
        backend.clearOutputLog();
        make();
        const auto startedAt = clock.nowMs();
        job->Start(other);
        run();
        ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::failed });
        results.clear();
        EXPECT_GE(endedAtMs - startedAt, 2000);
        // The end comes at the first slice at or after two seconds, so a small margin above 2000
        // ms is allowed for the length of a step.
        EXPECT_LE(endedAtMs - startedAt, 2030);
        EXPECT_EQ(reportsSent(), 0u);
        EXPECT_TRUE(backUps().empty());
    }
}

TEST_F(BackUpTest, VolumeMountedAfterTheSearchEndsFailed)
{
    // 3 s to let the volume mount, then 5 s of searching.
    struct Case
    {
        std::int64_t mountedAfterMs;
        Airlet2BackUp::State result;
    };
    // The two waits add up to 8000 ms. A mount at 7500 ms is still found by the search, and one
    // due at 8100 ms comes too late.
    const Case cases[] = {
        { 0, Airlet2BackUp::copied },
        { 7500, Airlet2BackUp::copied },
        { 8100, Airlet2BackUp::failed },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mountedAfterMs);
        mounts.set({});
        fs::remove_all(desktop);
        make();
        const auto startedAt = clock.nowMs();
        job->Start(id);
        bool mounted = false;
        // The hook mounts at the first slice at or past the due time, and the flag keeps it from
        // adding the entry again at every later slice.
        run(20'000, [&] {
            if (!mounted && clock.nowMs() - startedAt >= c.mountedAfterMs)
            {
                mountVolume();
                mounted = true;
            }
        });
        ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { c.result });
        results.clear();
        EXPECT_EQ(backUps().size(), c.result == Airlet2BackUp::copied ? 1u : 0u);
        if (c.result == Airlet2BackUp::failed)
        {
            // The job has ended before the mount was due, so it failed because its time ran out
            // and not because it saw the volume and refused it.
            EXPECT_LT(endedAtMs - startedAt, 8100);
        }
    }
}

TEST_F(BackUpTest, DesktopThatCannotTakeTheFolderEndsFailed)
{
    writeFile(volume / "a.wav", "take");
    mountVolume();
    writeFile(fs::path(temp.path()) / "a file", "");
    const fs::path readOnly = fs::path(temp.path()) / "read-only";
    fs::create_directories(readOnly);
    // Read and search rights without write: the folder can be listed, which the last check needs,
    // but nothing can be created in it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);

    struct Case
    {
        const char* name;
        fs::path desktop;
    };
    const Case cases[] = {
        { "parent is a file", fs::path(temp.path()) / "a file" / "Desktop" },
        { "folder without write access", readOnly },
        { "parent without write access", readOnly / "Desktop" },
    };
    // Tests often run as root, for whom the modes would not hold. The slices run on this same
    // thread, so lowering its capabilities affects the job too. Made after the setup, which needs
    // no restrictions.
    FileModesApply modes;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        make({}, c.desktop);
        job->Start(id);
        run();
        ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::failed });
        results.clear();
    }
    EXPECT_TRUE(childNames(readOnly).empty());
}

TEST_F(BackUpTest, UnreadableFileMidCopyEndsFailedAndKeepsThePartialFolder)
{
    writeFile(volume / "a.wav", noise(200'000, 4));
    writeFile(volume / "b.wav", noise(1000, 5));
    writeFile(volume / "c.wav", noise(1000, 6));
    writeFile(volume / "d" / "e.wav", "later");
    fs::permissions(volume / "b.wav", fs::perms::none);
    mountVolume();
    FileModesApply modes;
    // Probes whether the mode really blocks reading. If the file still opens, because the
    // capabilities could not be lowered or the file system ignores modes, the failure under test
    // cannot be produced.
    if (const int fd = ::open((volume / "b.wav").c_str(), O_RDONLY); fd >= 0)
    {
        ::close(fd);
        GTEST_SKIP() << "file modes do not apply to this user";
    }

    // Covers the unbounded copy and one in steps. At 65536 bytes a step, the 200,000 bytes of
    // a.wav take four steps, so b.wav is reached in a later slice than the start of the copy.
    for (const std::size_t bytesPerSlice : { std::size_t(0), std::size_t(64) << 10 })
    {
        SCOPED_TRACE(bytesPerSlice);
        fs::remove_all(desktop);
        make({ .copyBytesPerSlice = bytesPerSlice });
        job->Start(id);
        run();
        ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::failed });
        results.clear();
        ASSERT_EQ(backUps().size(), 1u);
        const auto folder = desktop / backUps()[0];
        // The exact list also rules out an empty b.wav left by the failed open, and shows that the
        // copy did not go on to c.wav or to the folder d.
        EXPECT_EQ(childNames(folder), std::vector<std::string> { "a.wav" }) << "the copy stopped at b.wav";
        EXPECT_EQ(readFile(folder / "a.wav"), readFile(volume / "a.wav"));
    }
}

TEST_F(BackUpTest, LinksOnTheVolumeAreNotFollowedAndNothingIsWrittenOutsideTheFolder)
{
    const fs::path outside = fs::path(temp.path()) / "outside";
    writeFile(outside / "secret.txt", "not for the backup");
    writeFile(outside / "deeper" / "more.txt", "nor this");
    writeFile(volume / "rec.wav", "take one");
    writeFile(volume / "sub" / "rec2.wav", "take two");
    fs::create_symlink(outside / "secret.txt", volume / "link.wav");
    fs::create_directory_symlink(outside, volume / "linked folder");
    // This link leads back to the volume's root. A copy that followed it would come round to "sub"
    // again and again.
    fs::create_directory_symlink("..", volume / "sub" / "up");
    fs::create_symlink("../../../outside/secret.txt", volume / "sub" / "relative.wav");
    // Opening a pipe for reading blocks until a writer comes, so a job that treated it as a file
    // would hang here.
    ASSERT_EQ(::mkfifo((volume / "pipe").c_str(), 0600), 0);
    mountVolume();

    // Both trees are recorded beforehand so that the checks at the end can show that the job
    // changed neither its source nor what the links lead to.
    const auto outsideBefore = snapshot(outside);
    const auto volumeBefore = snapshot(volume);
    make();
    job->Start(id);
    run();
    ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::copied });
    ASSERT_EQ(backUps().size(), 1u);
    const auto folder = desktop / backUps()[0];
    // The links and the pipe are missing from the copy while the job still ends as copied: such
    // entries are skipped and do not count as errors.
    EXPECT_EQ(snapshot(folder), (std::map<std::string, std::string> {
                                    { "rec.wav", "file take one" },
                                    { "sub", "folder" },
                                    { "sub/rec2.wav", "file take two" },
                                }));
    EXPECT_EQ(snapshot(outside), outsideBefore);
    EXPECT_EQ(snapshot(volume), volumeBefore);
    EXPECT_EQ(childNames(desktop).size(), 1u);
}

TEST_F(BackUpTest, FoldersDeeperThanTheBoundEndFailed)
{
    struct Case
    {
        int depth; // folders below the root
        Airlet2BackUp::State result;
    };
    // The volume's root counts as a level of its own: 63 folders below it make 64 levels, which
    // are copied, and one more fails. The file at the bottom makes sure the deepest folder has to
    // be read.
    const Case cases[] = {
        { 63, Airlet2BackUp::copied },
        { 64, Airlet2BackUp::failed },
    };
    mountVolume();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.depth);
        // The volume is rebuilt for each case while its mount entry stays. The fake table holds
        // only the path, so the new folder counts as mounted at once.
        fs::remove_all(volume);
        fs::remove_all(desktop);
        fs::path deepest = volume;
        for (int i = 0; i < c.depth; ++i)
            deepest /= "d";
        writeFile(deepest / "bottom.wav", "deep");
        make();
        job->Start(id);
        run();
        ASSERT_EQ(results, std::vector<Airlet2BackUp::State> { c.result });
        results.clear();
    }
}

TEST_F(BackUpTest, JobDeletedMidCopyEndsNothingAndLeavesTheThread)
{
    writeFile(volume / "big.wav", noise(1'000'000, 7));
    mountVolume();
    // At 65536 bytes a step, the file of 1,000,000 bytes needs 16 steps, which leaves the job in
    // the middle of the copy after the slices below.
    make({ .copyBytesPerSlice = 64 << 10 });
    job->Start(id);
    // Steps by hand because run would go on to the end notice. The bound keeps a job that never
    // starts copying from looping for ever; the assertion after the loop catches it.
    for (int i = 0; i < 2000 && job->state() != Airlet2BackUp::copying; ++i)
    {
        const int ms = job->useTimeSlice();
        ASSERT_TRUE(testing_support::pumpPosted());
        clock.advance(ms);
    }
    ASSERT_EQ(job->state(), Airlet2BackUp::copying);
    EXPECT_EQ(job->useTimeSlice(), 0) << "the next step follows at once";
    ASSERT_EQ(job->state(), Airlet2BackUp::copying);
    job.reset();
    // Runs whatever the job had posted before it was deleted. None of it may reach the finished
    // handler or touch the dead object.
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(thread.getNumClients(), 0);
}

// --- the format -------------------------------------------------------------

class FormatTest : public DiskJobBench
{
protected:
    FormatTest() : formatter(std::make_unique<Airlet2DiskFormatter>(*table, thread))
    {
        formatter->started.connect([this](Airlet2DiskFormatter::State s) { starts.push_back(s); });
        formatter->finished.connect([this](Airlet2DiskFormatter::State s) {
            results.push_back(s);
            endedAtMs = clock.nowMs();
        });
    }
    // The reset is needed: starts and results are declared after the formatter and so would be
    // destroyed before it, while its handlers still write to them.
    ~FormatTest() override { formatter.reset(); }

    // One slice, its end notice pumped, the clock stepped by its answer.
    void slice()
    {
        const int ms = formatter->useTimeSlice();
        // The job answers the same 500 ms in every state, even when idle, so these tests can count
        // time in slices.
        ASSERT_EQ(ms, 500);
        ASSERT_TRUE(testing_support::pumpPosted());
        clock.advance(ms);
    }
    // Forty slices cover 20 seconds of stepped time, far more than the four seconds a format may
    // take. A job that never ends leaves results unchanged, and the caller's comparison fails.
    void runToEnd(int maxSlices = 40)
    {
        const std::size_t ended = results.size();
        for (int i = 0; i < maxSlices && results.size() == ended; ++i)
            slice();
    }

    // The report-1 requests as written.
    std::vector<std::vector<std::uint8_t>> formatRequests() const
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& r : backend.outputLog())
            if (r.reportId == 1)
                out.push_back(r.bytes);
        return out;
    }

    // Tests compare the whole payload, so a change in its length or its trailing zeros fails as
    // surely as a wrong command byte.
    static inline const std::vector<std::uint8_t> formatCommand = { 'J', 1, 0, 0, 0, 0, 0, 0 };

    std::unique_ptr<Airlet2DiskFormatter> formatter;
    std::vector<Airlet2DiskFormatter::State> starts, results;
    std::int64_t endedAtMs = -1;
};

TEST_F(FormatTest, UnitsThatDoNotFormatEndFailedAtTheFirstSliceWithoutTraffic)
{
    struct Case
    {
        const char* name;
        std::optional<std::uint16_t> product;
    };
    const Case cases[] = {
        { "receiver", P::airlet2Rx },
        { "transmitter 68", P::minnowTx },
        { "USB microphone", P::quillon },
        { "not listed", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string serial = std::string("F-") + c.name;
        const int other = c.product ? plug(*c.product, serial)
                                    : HidDevices::MakeDeviceId(makerUsbVendorId, P::airlet2Tx, serial);
        backend.clearOutputLog();
        formatter->Start(other);
        // The start notice is checked before any message is pumped or slice run, so Start has to
        // give it directly.
        EXPECT_EQ(starts.back(), Airlet2DiskFormatter::checkingDevice);
        slice();
        ASSERT_EQ(results, std::vector<Airlet2DiskFormatter::State> { Airlet2DiskFormatter::failed });
        results.clear();
        EXPECT_EQ(reportsSent(), 0u);
        EXPECT_EQ(formatter->target.get(), -1);
    }
}

TEST_F(FormatTest, EachFormattingTransmitterIsSentTheCommandAndAnAcknowledgementEndsFormatted)
{
    for (const std::uint16_t product : { 30, 41, 45, 86, 95, 99 })
    {
        SCOPED_TRACE(product);
        auto unit = std::make_shared<hidsim::WirelessUnit>();
        // The empty list means the unit acknowledges the command and adds no data, which is all
        // the job needs to end as formatted.
        unit->setUpdateReply('J', std::vector<std::uint8_t> {});
        const int id = plug(product, "FMT-" + std::to_string(product), unit);
        backend.clearOutputLog();
        formatter->Start(id);
        runToEnd();
        ASSERT_EQ(results, std::vector<Airlet2DiskFormatter::State> { Airlet2DiskFormatter::formatted });
        results.clear();
        EXPECT_EQ(formatRequests(), std::vector<std::vector<std::uint8_t>> { formatCommand });
        // Counts reports of every kind, where the line before looks at report 1 only. Together
        // they show that the command was the single thing sent.
        EXPECT_EQ(reportsSent(), 1u);
        // The job opens the unit for the command and must let it go at its end, or others could
        // not use it.
        EXPECT_FALSE(table->IsOpen(id)) << "released";
    }
}

TEST_F(FormatTest, ReplyWithoutAnAcknowledgementInTimeEndsFailed)
{
    struct Case
    {
        std::string name;
        std::optional<Fault> fault;
        bool scripted = true; // the unit answers 'J' at all
    };
    // A reply after 4100 ms is just past the format's limit of four seconds. The shared list of
    // bad replies below adds the malformed ones.
    std::vector<Case> cases = { { "no reply", std::nullopt, false },
                                { "reply past the time-out", Fault::delay(4100).onlyFor('J') } };
    for (const auto& bad : hidsim::badReplies('J'))
        // An echo with 'A' and nothing after is what the unit answers; a
        // reply 3 s late is within the format's 4 s.
        if (bad.fault.kind != Fault::Kind::delay
            && !(bad.fault.kind == Fault::Kind::shortReply && bad.fault.length == 2))
            cases.push_back({ bad.name, bad.fault });

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto unit = std::make_shared<hidsim::WirelessUnit>();
        if (c.scripted)
            unit->setUpdateReply('J', std::vector<std::uint8_t> {});
        if (c.fault)
            unit->addFault(*c.fault);
        // Each case plugs a new unit under its own serial, so a fault left on one model cannot
        // affect the next case.
        const int id = plug(P::airlet2Tx, "BAD-" + std::to_string(++n), unit);
        backend.clearOutputLog();
        const auto startedAt = clock.nowMs();
        formatter->Start(id);
        runToEnd();
        ASSERT_EQ(results, std::vector<Airlet2DiskFormatter::State> { Airlet2DiskFormatter::failed });
        results.clear();
        // Exactly one command is expected even after a bad reply: the job does not repeat it.
        EXPECT_EQ(formatRequests(), std::vector<std::vector<std::uint8_t>> { formatCommand });
        // Four seconds of waiting plus the steps of 500 ms around it stay within this bound, so
        // the job may not start a second wait.
        EXPECT_LE(endedAtMs - startedAt, 5000);
        EXPECT_FALSE(table->IsOpen(id));
    }
}

TEST_F(FormatTest, UnitBackLaterThanFourSecondsAfterTheStartEndsFailed)
{
    // The unit acknowledges, leaves to format and comes back.
    struct Case
    {
        int offMs;
        Airlet2DiskFormatter::State result;
    };
    const Case cases[] = {
        { 1000, Airlet2DiskFormatter::formatted },
        { 2000, Airlet2DiskFormatter::formatted },
        { 4500, Airlet2DiskFormatter::failed },
        { 60'000, Airlet2DiskFormatter::failed },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offMs);
        auto unit = std::make_shared<hidsim::WirelessUnit>();
        unit->setUpdateReply('J', std::vector<std::uint8_t> {});
        // The fault applies to the format command alone, so the unit stays present until the job
        // has sent it.
        unit->addFault(Fault::restart(P::airlet2Tx, c.offMs, true).onlyFor('J'));
        const int id = plug(P::airlet2Tx, "RST-" + std::to_string(c.offMs), unit);
        const auto startedAt = clock.nowMs();
        formatter->Start(id);
        runToEnd();
        ASSERT_EQ(results, std::vector<Airlet2DiskFormatter::State> { c.result });
        results.clear();
        if (c.result == Airlet2DiskFormatter::failed)
        {
            // Both failing cases end in the same window: the limit of 4000 ms is noticed at the
            // latest one slice of 500 ms later. A unit gone for a minute is not waited for any
            // longer than one gone for 4.5 seconds.
            EXPECT_GE(endedAtMs - startedAt, 4000);
            EXPECT_LE(endedAtMs - startedAt, 4500);
        }
    }
}

TEST_F(FormatTest, EndsInItsFinalStateSendsNothingAfterAndRunsAgain)
{
    auto unit = std::make_shared<hidsim::WirelessUnit>();
    unit->setUpdateReply('J', std::vector<std::uint8_t> {});
    const int id = plug(P::sedge, "AGAIN", unit);
    formatter->Start(id);
    // Called before the first slice, so the job must count as running from Start itself and not
    // only once the thread has reached it.
    formatter->Start(id); // ignored while it runs
    runToEnd();
    ASSERT_EQ(results, std::vector<Airlet2DiskFormatter::State> { Airlet2DiskFormatter::formatted });
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(formatter->state(), Airlet2DiskFormatter::idle);
    EXPECT_EQ(thread.getNumClients(), 0);

    backend.clearOutputLog();
    for (int i = 0; i < 20; ++i)
        slice(); // even a slice called after the end does nothing
    EXPECT_EQ(reportsSent(), 0u);
    EXPECT_EQ(results.size(), 1u);

    formatter->Start(id);
    runToEnd();
    EXPECT_EQ(results, (std::vector<Airlet2DiskFormatter::State> { Airlet2DiskFormatter::formatted,
                                                                   Airlet2DiskFormatter::formatted }));
    // The log was cleared after the first run, so the one command found here is that of the second
    // run.
    EXPECT_EQ(formatRequests(), std::vector<std::vector<std::uint8_t>> { formatCommand });
}

// --- on a started thread ------------------------------------------------------

TEST_F(BackUpTest, BacksUpOnAStartedThread)
{
    writeFile(volume / "one.wav", noise(2'000'000, 8));
    writeFile(volume / "two" / "three.wav", noise(10'000, 9));
    mountVolume();
    make({ .copyBytesPerSlice = 256 << 10 });
    // Started before the job, so slices may run as soon as Start registers it. From here until
    // stopThread the test must not call useTimeSlice itself.
    thread.startThread();
    job->Start(id);
    // The test thread is the message thread: it runs the job's posts and
    // moves the clock on.
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] {
            // The job waits by the bench's clock, which moves only when this function is called,
            // so its time-outs pass only while the test pumps.
            clock.advance(20);
            return !results.empty();
        },
        60'000));
    // Stopping the thread before the checks makes sure no slice is running while they read the
    // folder, or while the fixture takes the job apart.
    thread.stopThread(5000);
    EXPECT_EQ(results, std::vector<Airlet2BackUp::State> { Airlet2BackUp::copied });
    ASSERT_EQ(backUps().size(), 1u);
    EXPECT_EQ(testing_support::runToEnd({ "/usr/bin/diff", "-r", volume.string(), (desktop / backUps()[0]).string() }),
              0);
}

TEST_F(FormatTest, FormatsOnAStartedThread)
{
    auto unit = std::make_shared<hidsim::WirelessUnit>();
    unit->setUpdateReply('J', std::vector<std::uint8_t> {});
    const int id = plug(P::airlet3Tx, "THREAD", unit);
    thread.startThread();
    formatter->Start(id);
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] {
            // About real time: the thread calls every 500 ms of it.
            clock.advance(2);
            // The end notice arrives through the pumped messages, so results is written and read
            // on this one thread and needs no lock.
            return !results.empty();
        },
        60'000));
    // The slices have ended before the log is read, so it cannot grow during the comparison.
    thread.stopThread(5000);
    EXPECT_EQ(results, std::vector<Airlet2DiskFormatter::State> { Airlet2DiskFormatter::formatted });
    EXPECT_EQ(formatRequests(), std::vector<std::vector<std::uint8_t>> { formatCommand });
}

} // namespace

} // namespace airlet2_disk_jobs_tests
