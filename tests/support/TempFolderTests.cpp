// The tests' own files: a temporary folder below TMPDIR, no file written
// through a path that is not absolute, whatever the current folder, and no
// test run with a TMPDIR that would make JUCE's temporary folder the root or
// the current folder.
#include "tests/support/TempFolder.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// What the folder holds, by name.
std::vector<std::string> namesIn(const std::string& folder)
{
    // directory_iterator gives no fixed order, so sort the names before comparing more than one.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The current folder changed for the object's life.
class InFolder
{
public:
    // before takes the old folder in the initializer, ahead of the change in the body.
    explicit InFolder(const std::string& folder) : before(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(before); }

private:
    fs::path before;
};

} // namespace

TEST(TempFolder, IsAFreshFolderBelowTmpdirAndGoesWithEverythingInIt)
{
    const TempFolder base;
    std::string path;
    {
        // Declared before folder, so TMPDIR is still changed when folder is made and until it has
        // been removed.
        const testing_support::ScopedEnv tmpdir("TMPDIR", base.path().c_str());
        const TempFolder folder;
        path = folder.path();
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(base.path()));
        ASSERT_TRUE(testing_support::writeWhole(folder.file("a"), "bytes"));
        // Mode 0 denies an ordinary user even listing it, which exercises the permission step in
        // the destructor.
        ASSERT_EQ(::mkdir(folder.file("locked").c_str(), 0), 0) << "a folder a test made unusable";
        EXPECT_EQ(testing_support::readWhole(folder.file("a")), "bytes");
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempFolder, NoFileIsWrittenThroughAPathThatIsNotAbsolute)
{
    const TempFolder current;
    // Destroyed before current, so the process has left the folder by the time it is deleted.
    const InFolder here(current.path());
    for (const std::string path : { "", "name", "./name", "sub/../name" })
    {
        SCOPED_TRACE(path);
        // Starts true so that the false expected below can only come from writeWhole.
        bool written = true;
        // Catches the failure writeWhole adds, so this test passes only when that failure is
        // raised with this text.
        EXPECT_NONFATAL_FAILURE(written = testing_support::writeWhole(path, "bytes"), "not an absolute path");
        EXPECT_FALSE(written);
        EXPECT_EQ(testing_support::runToFile({ "/bin/echo", "bytes" }, path), std::nullopt);
    }
    EXPECT_EQ(namesIn(current.path()), std::vector<std::string> {}) << "nothing in the current folder";
}

// Plays two roles: the parent starts its own executable again with this one test selected, and
// ORVANE_TMPDIR_CHILD tells the child to check JUCE's folder and return instead of starting
// further children.
TEST(TestMain, AnEmptyTmpdirCountsAsNoneAndARelativeOneEndsTheRun)
{
    if (std::getenv("ORVANE_TMPDIR_CHILD") != nullptr)
    {
        EXPECT_EQ(juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName().toStdString(), "/tmp");
        return;
    }
    std::error_code error;
    const auto self = fs::read_symlink("/proc/self/exe", error).string();
    ASSERT_FALSE(error) << error.message();
    struct Case
    {
        const char* tmpdir;
        int status;
        const char* said;
    };
    // Exit status 0 alone would not show that the test ran, since a filter matching nothing can
    // also succeed; the OK line does. Status 1 matches the _Exit(1) taken for a folder that cannot
    // be made.
    const Case cases[] = {
        { "TMPDIR=", 0, "[       OK ] TestMain.AnEmptyTmpdirCountsAsNoneAndARelativeOneEndsTheRun" },
        { "TMPDIR=relative", 1, "no temporary folder: TMPDIR=relative is not an absolute path; the run ends here" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tmpdir);
        // Out of any shard: a sharded run's index could leave the case out.
        auto child = testing_support::TestProcess::start(
            { self, "--gtest_filter=TestMain.AnEmptyTmpdirCountsAsNoneAndARelativeOneEndsTheRun" },
            { c.tmpdir, "ORVANE_TMPDIR_CHILD=1", "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0" },
            testing_support::TestProcess::Stderr::intoOutput);
        ASSERT_NE(child, nullptr);
        // Output is read to its end before wait(), so a child with much to say is not held up on a
        // full pipe, and said can explain either failure below.
        std::string said;
        while (const auto line = child->readLine(testing_support::boundedWaitMs(30000)))
            said += *line + "\n";
        EXPECT_EQ(child->wait(testing_support::boundedWaitMs(30000)), std::optional<int>(c.status)) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}
