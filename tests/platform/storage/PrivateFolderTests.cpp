// The private folder against what someone might have placed in it: links
// named like the files the program writes, foreign files, paths that climb
// out. A foreign owner is made with chown, as root or as the mapped root of
// scripts/test's user namespace (the case is skipped where neither can).
#include "platform/storage/FileDescriptorInputStream.h"
#include "platform/storage/PrivateFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using storage::PrivateFolder;
using storage::UniqueFd;
using testing_support::TempFolder;

namespace {

// Passed to chown as user and group. In a user namespace that doesn't map this id, chown fails and
// the test that needs it is skipped.
constexpr uid_t nobody = 65534;

// Follows links, so reading a link returns its target's bytes; isLink has to tell the two apart. A
// file that can't be opened reads as an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads at explicit offsets, so the descriptor's own position neither matters nor moves. An error
// ends the loop just as the end of the file does, and shows up as missing bytes in the caller's
// comparison.
std::string readAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    off_t offset = 0;
    for (;;)
    {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

// Truncates an existing file and follows links. The mode of a new file depends on the umask, so
// tests of modes don't create their files with it.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool writeAll(int fd, const std::string& bytes)
{
    // A short write counts as failure and isn't continued, which is enough for the few bytes
    // written here.
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Gives the mode of the name itself, not of a link's target, and 0 when there is nothing. The mask
// keeps the setuid, setgid and sticky bits, so a comparison with 0700 also fails if one of those
// is set.
mode_t modeOf(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool isLink(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Because lstat doesn't follow links, a dangling link counts as existing. After a removal this
// proves that the name itself is gone.
bool exists(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A temporary folder with a private folder "cache" in it and a folder
// "outside" that holds what a placed link points at.
class PrivateFolderTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies may use the
    // optional folder without checking it.
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        ASSERT_EQ(::mkdir(outside().c_str(), 0700), 0);
        writeFile(outsideFile(), "keep me");
        std::string error;
        auto opened = PrivateFolder::open(temp.file("cache"), &error);
        ASSERT_TRUE(opened) << error;
        folder.emplace(std::move(*opened));
    }

    std::string outside() const { return temp.file("outside"); }
    std::string outsideFile() const { return temp.file("outside/target"); }
    std::string inCache(const std::string& name) const { return temp.file("cache/" + name); }

    // Members are destroyed in reverse order, so the private folder goes before the temporary
    // folder that contains it. Keep this order.
    TempFolder temp;
    std::optional<PrivateFolder> folder;
};

TEST_F(PrivateFolderTest, OpenRefusesALinkOrAFileAsTheFolderItself)
{
    ASSERT_EQ(::symlink(outside().c_str(), temp.file("linked").c_str()), 0);
    writeFile(temp.file("plain"), "x");
    ASSERT_EQ(::symlink(temp.file("nowhere").c_str(), temp.file("dangling").c_str()), 0);
    for (const char* name : { "linked", "plain", "dangling" })
    {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(PrivateFolder::open(temp.file(name), &error));
        EXPECT_FALSE(error.empty());
    }
    // If open had created the folder at the link's target, "nowhere" would now exist.
    EXPECT_FALSE(exists(temp.file("nowhere"))) << "a dangling link was followed";
    EXPECT_EQ(modeOf(outside()), 0700u);

    // Links further up are the user's own business (a cache on another disk).
    auto below = PrivateFolder::open(temp.file("linked/sub"));
    // Only the last component must not be a link. Here "linked" leads to "outside", and the new
    // "sub" appears there.
    ASSERT_TRUE(below);
    EXPECT_TRUE(exists(temp.file("outside/sub")));
}

TEST_F(PrivateFolderTest, OpenMakesMissingParentsPrivateAndNarrowsAWideFolder)
{
    auto deep = PrivateFolder::open(temp.file("a/b/c"));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->path(), temp.file("a/b/c"));
    for (const char* path : { "a", "a/b", "a/b/c" })
        EXPECT_EQ(modeOf(temp.file(path)), 0700u) << path;

    ASSERT_EQ(::mkdir(temp.file("wide").c_str(), 0700), 0);
    // mkdir's mode is cut by the umask but chmod's is not, so only chmod surely gives 0777.
    ASSERT_EQ(::chmod(temp.file("wide").c_str(), 0777), 0);
    ASSERT_TRUE(PrivateFolder::open(temp.file("wide")));
    EXPECT_EQ(modeOf(temp.file("wide")), 0700u);

    // "a" exists by now, so "a/.." and "a/." are refused for their form and not because something
    // is missing.
    for (const std::string& path : { std::string(), temp.file("a/.."), temp.file("a/.") })
        EXPECT_FALSE(PrivateFolder::open(path)) << path;
}

// Downloads wait here for their checks: whatever the umask, nobody else may
// read them, and one that takes the owner's own bits leaves them usable.
TEST(PrivateFolderModes, WhatItMakesIsTheUsersAloneWhateverTheUmask)
{
    // 0277 also takes the owner's write bit: a folder asked for as 0700 would come out as 0500 and
    // a file asked for as 0600 as 0400. Nothing could then be created inside such a folder by an
    // ordinary user, so the modes can't be left to the creating call alone.
    for (const mode_t mask : { 0, 022, 077, 0277 })
    {
        SCOPED_TRACE(mask);
        TempFolder temp;
        // The umask belongs to the whole process. Everything is created first and checked only
        // after it is restored, because a failed ASSERT in between would leave the test with the
        // altered mask still set.
        const mode_t was = ::umask(mask);
        auto folder = PrivateFolder::open(temp.file("cache/Kelm/firmware"));
        std::optional<PrivateFolder> run;
        // Declared outside the block so that the results outlive it and can be checked under the
        // old umask.
        UniqueFd file, temporary;
        std::string temporaryName;
        if (folder)
        {
            run = folder->createUniqueSubfolder("run-");
            file = folder->createFileAt("unpacked/lib/archive.tar.gz");
            temporary = folder->createTemporary(temporaryName);
        }
        ::umask(was);
        ASSERT_TRUE(folder);
        ASSERT_TRUE(run);
        ASSERT_TRUE(file);
        ASSERT_TRUE(temporary);
        // Every level made on the way is checked, not just the last: the parents made by open, the
        // unique subfolder and the folders made by createFileAt.
        for (const auto& made :
             { temp.file("cache"), temp.file("cache/Kelm"), temp.file("cache/Kelm/firmware"), run->path(),
               temp.file("cache/Kelm/firmware/unpacked"), temp.file("cache/Kelm/firmware/unpacked/lib") })
            EXPECT_EQ(modeOf(made), 0700u) << made;
        for (const auto& made : { temp.file("cache/Kelm/firmware/unpacked/lib/archive.tar.gz"),
                                  temp.file("cache/Kelm/firmware/" + temporaryName) })
            EXPECT_EQ(modeOf(made), 0600u) << made;
        EXPECT_TRUE(writeAll(file.get(), "archive"));
    }
}

TEST_F(PrivateFolderTest, AFolderOrFileOfAnotherUserIsRefused)
{
    ASSERT_EQ(::mkdir(temp.file("theirs").c_str(), 0700), 0);
    // This chown doubles as the probe for the needed rights, so the later ones may use ASSERT.
    if (::chown(temp.file("theirs").c_str(), nobody, nobody) != 0)
        GTEST_SKIP() << "giving a file to another user needs root, or a user namespace that maps a second id (scripts/test makes one from the subordinate ids of package uidmap)";
    std::string error;
    EXPECT_FALSE(PrivateFolder::open(temp.file("theirs"), &error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;

    writeFile(inCache("archive.md5"), "d41d8cd98f00b204e9800998ecf8427e");
    ASSERT_EQ(::chown(inCache("archive.md5").c_str(), nobody, nobody), 0);
    // A process that may give files away can normally read them too, so the refusal has to come
    // from comparing the owner, not from a failed open.
    EXPECT_FALSE(folder->openOwnFile("archive.md5"));

    ASSERT_EQ(::mkdir(inCache("sub").c_str(), 0700), 0);
    ASSERT_EQ(::chown(inCache("sub").c_str(), nobody, nobody), 0);
    // Folders along the path are checked as well, not only the last component: "sub" is foreign,
    // so nothing may be created in it.
    EXPECT_FALSE(folder->createFileAt("sub/file"));
    // createFolderAt accepts an existing folder only if it is the user's own.
    EXPECT_FALSE(folder->createFolderAt("sub"));
    EXPECT_FALSE(exists(inCache("sub/file")));
}

// A link named like the program's own file points at something of the
// user's: no operation may read, write or remove what it points at.
TEST_F(PrivateFolderTest, APlacedLinkIsNeverFollowed)
{
    // symlink fails if the name exists, so whatever the previous step left there is removed first.
    const auto placeLink = [&] {
        ::unlink(inCache("archive.tar.gz").c_str());
        return ::symlink(outsideFile().c_str(), inCache("archive.tar.gz").c_str()) == 0;
    };

    ASSERT_TRUE(placeLink());
    // contains answers for the name itself: a link counts, although opening it as a file is
    // refused.
    EXPECT_TRUE(folder->contains("archive.tar.gz"));
    EXPECT_FALSE(folder->openOwnFile("archive.tar.gz"));
    EXPECT_FALSE(folder->openOwnFileAt("archive.tar.gz"));
    EXPECT_FALSE(folder->createFileAt("archive.tar.gz"));

    // Removing acts on the link; the target's content is compared right after to prove it.
    EXPECT_TRUE(folder->remove("archive.tar.gz"));
    EXPECT_FALSE(exists(inCache("archive.tar.gz")));
    EXPECT_EQ(readAll(outsideFile()), "keep me");

    ASSERT_TRUE(placeLink());
    std::string temporary;
    // createTemporary returns the open file and puts its name into the argument. Writing there and
    // renaming afterwards means the final name never holds a half-written file.
    UniqueFd fd = folder->createTemporary(temporary);
    ASSERT_TRUE(fd);
    EXPECT_EQ(modeOf(inCache(temporary)), 0600u);
    ASSERT_TRUE(writeAll(fd.get(), "fresh archive"));
    // rename replaces the link itself and doesn't write through it.
    EXPECT_TRUE(folder->rename(temporary, "archive.tar.gz"));
    EXPECT_EQ(readAll(inCache("archive.tar.gz")), "fresh archive");
    // The content check above would also pass if the name were still a link to a file with the new
    // bytes, so the type is checked separately.
    EXPECT_FALSE(isLink(inCache("archive.tar.gz")));
    EXPECT_EQ(readAll(outsideFile()), "keep me");

    // A link to a folder: neither a path through it nor removing it
    // touches the folder.
    ASSERT_EQ(::symlink(outside().c_str(), inCache("unpacked").c_str()), 0);
    EXPECT_FALSE(folder->createFileAt("unpacked/installer"));
    EXPECT_FALSE(folder->createFolderAt("unpacked/x"));
    // "outside/target" does exist, so this can only fail because the path leads through a link.
    EXPECT_FALSE(folder->openOwnFileAt("unpacked/target"));
    EXPECT_FALSE(exists(temp.file("outside/installer")));
    // removeTree must see that the name is a link before it descends; otherwise it would empty the
    // folder behind it.
    EXPECT_TRUE(folder->removeTree("unpacked"));
    EXPECT_FALSE(exists(inCache("unpacked")));
    EXPECT_EQ(readAll(outsideFile()), "keep me");
}

TEST_F(PrivateFolderTest, OpenOwnFileAnswersOnlyARegularFileAndNeverBlocks)
{
    writeFile(inCache("archive.md5"), "abc");
    UniqueFd fd = folder->openOwnFile("archive.md5");
    ASSERT_TRUE(fd);
    EXPECT_EQ(readAll(fd.get()), "abc");
    EXPECT_EQ(storage::regularFileSize(fd.get()), 3u);

    ASSERT_EQ(::mkdir(inCache("folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(inCache("fifo").c_str(), 0600), 0);
    // The plain form takes a single name, so "a/b" is refused here, while openOwnFileAt accepts
    // paths with folders.
    for (const char* name : { "folder", "missing", "", ".", "..", "a/b" })
        EXPECT_FALSE(folder->openOwnFile(name)) << name;

    // Opening a FIFO for reading normally waits until someone opens it for writing. Doing it on
    // another thread turns such a hang into a reported failure after two seconds.
    auto opening = std::async(std::launch::async, [&] { return folder->openOwnFile("fifo").valid(); });
    if (opening.wait_for(std::chrono::seconds(2)) == std::future_status::timeout)
    {
        ADD_FAILURE() << "blocked on the FIFO";
        // The waiting reader gets its writer and can return. Without this, the get() below would
        // wait forever.
        const int writer = ::open(inCache("fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); // lets it go
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_FALSE(opening.get());
}

TEST_F(PrivateFolderTest, RelativePathsMayNotClimbOutOrBeVague)
{
    struct Case
    {
        std::string path;
        bool safe;
    };
    // The rule looks at the components, not at where the path ends up: "a/../b" would stay inside
    // and is still refused, while a leading dot as in ".hidden" is fine. The embedded NUL matters
    // because a system call would see only "a", and 5000 characters exceed Linux's path limit of
    // 4096.
    const std::vector<Case> cases = {
        { "file", true },
        { "a/b/c.bin", true },
        { ".hidden/x", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../x", false },
        { "a/../b", false },
        { "a/./b", false },
        { "/etc/passwd", false },
        { "a//b", false },
        { "a/", false },
        { "/", false },
        { std::string("a\0b", 3), false },
        { std::string(5000, 'a'), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PrivateFolder::isSafeRelativePath(c.path), c.safe);
        // Paths that pass are only classified; the calls below are for the refused ones.
        if (c.safe)
            continue;
        std::string error;
        EXPECT_FALSE(folder->createFileAt(c.path, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(folder->createFolderAt(c.path));
        EXPECT_FALSE(folder->openOwnFileAt(c.path));
    }
    // "../x" seen from the cache folder would have landed here.
    EXPECT_FALSE(exists(temp.file("x")));
    EXPECT_FALSE(exists(temp.file("b")));
}

TEST_F(PrivateFolderTest, CreateFileAtMakesItsFoldersAndRefusesWhatIsInTheWay)
{
    std::string error;
    UniqueFd fd = folder->createFileAt("bundle/Contents/installer", &error);
    ASSERT_TRUE(fd) << error;
    ASSERT_TRUE(writeAll(fd.get(), "installer"));
    EXPECT_EQ(modeOf(inCache("bundle")), 0700u);
    EXPECT_EQ(modeOf(inCache("bundle/Contents")), 0700u);
    EXPECT_EQ(modeOf(inCache("bundle/Contents/installer")), 0600u);

    UniqueFd again = folder->openOwnFileAt("bundle/Contents/installer");
    ASSERT_TRUE(again);
    EXPECT_EQ(readAll(again.get()), "installer");

    // Creation is exclusive, so the caller knows that the file it gets is new and holds no earlier
    // bytes.
    EXPECT_FALSE(folder->createFileAt("bundle/Contents/installer")) << "an existing file is never reused";
    EXPECT_FALSE(folder->createFileAt("bundle/Contents/installer/x")) << "through a file";
    // Folders, unlike files, may exist already, so several files can be unpacked into the same
    // folder one after another.
    EXPECT_TRUE(folder->createFolderAt("bundle/Contents")) << "an existing folder of ours is kept";
    EXPECT_FALSE(folder->createFolderAt("bundle/Contents/installer"));
    EXPECT_TRUE(folder->createFolderAt("bundle/Resources/en.lproj"));
    EXPECT_EQ(modeOf(inCache("bundle/Resources/en.lproj")), 0700u);
}

TEST_F(PrivateFolderTest, RenameReplacesAnExistingName)
{
    writeFile(inCache("archive.tar.gz"), "old");
    writeFile(inCache("new"), "new");
    // The old content is replaced in one step, with no need to remove the target first.
    EXPECT_TRUE(folder->rename("new", "archive.tar.gz"));
    EXPECT_EQ(readAll(inCache("archive.tar.gz")), "new");
    EXPECT_FALSE(exists(inCache("new")));

    EXPECT_FALSE(folder->rename("missing", "archive.tar.gz"));
    // Both names have to be single components: climbing out is refused, and so is a target in a
    // subfolder.
    EXPECT_FALSE(folder->rename("archive.tar.gz", "../escaped"));
    EXPECT_FALSE(folder->rename("archive.tar.gz", "sub/x"));
    EXPECT_FALSE(exists(temp.file("escaped")));
    // After three refused renames the file must still be there with its content.
    EXPECT_EQ(readAll(inCache("archive.tar.gz")), "new");
}

TEST_F(PrivateFolderTest, RemoveAndRemoveTreeLeaveNothingOfTheName)
{
    writeFile(inCache("file"), "x");
    ASSERT_EQ(::mkdir(inCache("empty").c_str(), 0700), 0);
    EXPECT_TRUE(folder->remove("file"));
    EXPECT_TRUE(folder->remove("empty"));
    // A missing name counts as success, since what the caller wants is that the name is gone.
    EXPECT_TRUE(folder->remove("never-there"));
    EXPECT_FALSE(folder->contains("file"));
    EXPECT_FALSE(folder->contains("empty"));

    ASSERT_TRUE(folder->createFileAt("run/a/b/c/deep.bin"));
    ASSERT_TRUE(folder->createFileAt("run/top.bin"));
    // These links sit inside the tree, at different depths. removeTree has to delete them as
    // links, or "outside" would lose its content.
    ASSERT_EQ(::symlink(outside().c_str(), inCache("run/a/link").c_str()), 0);
    ASSERT_EQ(::symlink(outsideFile().c_str(), inCache("run/a/b/file-link").c_str()), 0);
    EXPECT_FALSE(folder->remove("run")) << "a folder that is not empty stays for remove";
    EXPECT_TRUE(folder->removeTree("run"));
    EXPECT_FALSE(exists(inCache("run")));
    EXPECT_EQ(readAll(outsideFile()), "keep me");
    EXPECT_TRUE(folder->removeTree("run")) << "nothing left is success";
    // ".." would be the temporary folder around the cache.
    EXPECT_FALSE(folder->removeTree(".."));
    EXPECT_TRUE(exists(temp.file("cache")));
}

TEST_F(PrivateFolderTest, UniqueSubfoldersAreDistinctAndPrivate)
{
    std::string error;
    auto first = folder->createUniqueSubfolder("run-", &error);
    auto second = folder->createUniqueSubfolder("run-", &error);
    ASSERT_TRUE(first) << error;
    ASSERT_TRUE(second) << error;
    EXPECT_NE(first->path(), second->path());
    for (const auto* sub : { &*first, &*second })
    {
        EXPECT_EQ(sub->path().rfind(temp.file("cache/run-"), 0), 0u) << sub->path();
        // More than five characters must follow "run-", so a short counter wouldn't pass.
        EXPECT_GT(sub->path().size(), temp.file("cache/run-").size() + 5);
        EXPECT_EQ(modeOf(sub->path()), 0700u);
        // The result is a full private folder of its own, so the same create calls work below it.
        ASSERT_TRUE(sub->createFileAt("inside"));
        EXPECT_TRUE(exists(sub->path() + "/inside"));
    }
    EXPECT_FALSE(folder->createUniqueSubfolder("a/b"));
}

TEST_F(PrivateFolderTest, AStreamReadsTheFileItWasOpenedOnWhateverHappensToTheName)
{
    std::string bytes;
    // 31 has no factor in common with 256, so every byte value occurs, NUL included, and the
    // pattern starts 0, 31, 62.
    for (int i = 0; i < 100000; ++i)
        bytes += static_cast<char>(i * 31 % 256);
    writeFile(inCache("archive.tar.gz"), bytes);
    storage::FileDescriptorInputStream stream(folder->openOwnFile("archive.tar.gz"));
    writeFile(inCache("other"), "other");
    // The name now belongs to another file, but an open descriptor keeps the old one alive. What
    // was checked through it is therefore what gets read, whatever is renamed later.
    ASSERT_TRUE(folder->rename("other", "archive.tar.gz"));

    EXPECT_EQ(stream.getTotalLength(), 100000);
    juce::MemoryBlock block;
    EXPECT_EQ(stream.readIntoMemoryBlock(block), 100000u);
    EXPECT_EQ(std::string(static_cast<const char*>(block.getData()), block.getSize()), bytes);
    EXPECT_TRUE(stream.isExhausted());

    EXPECT_TRUE(stream.setPosition(99990));
    char tail[32] = {};
    // From 99,990 only 10 of the 100,000 bytes remain, so a read of 32 returns 10 and no error.
    EXPECT_EQ(stream.read(tail, sizeof tail), 10);
    EXPECT_EQ(std::string(tail, 10), bytes.substr(99990));
    // A negative position is moved to 0 and reported as success.
    EXPECT_TRUE(stream.setPosition(-5));
    EXPECT_EQ(stream.getPosition(), 0);
}

TEST_F(PrivateFolderTest, AStreamOnAFileThatShrankEndsWhereTheFileEnds)
{
    writeFile(inCache("archive.tar.gz"), std::string(1000, 'x'));
    UniqueFd fd = folder->openOwnFile("archive.tar.gz");
    ASSERT_TRUE(fd);
    storage::FileDescriptorInputStream stream(std::move(fd));
    // The stream was made while the file had 1000 bytes. After reading 100 its position is still
    // below that, so comparing it with the first size would never report the end.
    ASSERT_EQ(::truncate(inCache("archive.tar.gz").c_str(), 100), 0);
    char buffer[4096];
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 100);
    EXPECT_TRUE(stream.isExhausted()) << "a reader looping until exhausted would never stop";
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 0);

    // Braces are needed: with round brackets this line would declare a function. A stream without
    // a valid descriptor behaves like an empty one.
    storage::FileDescriptorInputStream none { UniqueFd() };
    EXPECT_EQ(none.getTotalLength(), 0);
    EXPECT_TRUE(none.isExhausted());
}

// $XDG_CACHE_HOME when absolute, else $HOME/.cache, else the password
// database's home.
TEST(UserCacheHome, FollowsXdgThenHomeThenThePasswordDatabase)
{
    // Copies the value, because later setenv calls may invalidate getenv's pointer, and keeps
    // "unset" apart from "set but empty" so that both can be restored.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_CACHE_HOME");
    const auto home = saved("HOME");
    const passwd* entry = ::getpwuid(::geteuid());
    // Copied into a string at once, since a later getpwuid may overwrite the entry. Without an
    // absolute home in the database the expected answer is empty.
    const std::string databaseHome = entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/'
                                         ? std::string(entry->pw_dir) + "/.cache"
                                         : std::string();

    struct Case
    {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "/var/cache/me", "/home/me", "/var/cache/me" },
        { "relative/cache", "/home/me", "/home/me/.cache" },
        { "", "/home/me", "/home/me/.cache" },
        { std::nullopt, "/home/me", "/home/me/.cache" },
        { std::nullopt, "not/absolute", databaseHome },
        { std::nullopt, std::nullopt, databaseHome },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        c.xdg ? ::setenv("XDG_CACHE_HOME", c.xdg->c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
        c.home ? ::setenv("HOME", c.home->c_str(), 1) : ::unsetenv("HOME");
        // EXPECT and not ASSERT: the test must reach the lines below that restore the two
        // variables.
        EXPECT_EQ(storage::userCacheHome(), c.expected);
    }
    xdg ? ::setenv("XDG_CACHE_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

// Never a folder from the root or the current folder: an empty or relative
// TMPDIR counts as none.
TEST(TemporaryFolder, IsAnAbsoluteTmpdirElseTmp)
{
    struct Case
    {
        const char* tmpdir;
        const char* expected;
    };
    // "~/tmp" counts as relative: only a shell expands the tilde, so in a variable it is an
    // ordinary character.
    const Case cases[] = {
        { "/var/tmp/mine", "/var/tmp/mine" },
        { nullptr, "/tmp" },
        { "", "/tmp" },
        { "relative", "/tmp" },
        { "~/tmp", "/tmp" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tmpdir != nullptr ? c.tmpdir : "(unset)");
        // It needs a name to live until the end of the pass; an unnamed object would be gone
        // before the check.
        const testing_support::ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(storage::temporaryFolder(), c.expected);
    }
}

} // namespace
