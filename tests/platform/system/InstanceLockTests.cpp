/*
 * Takes and releases locks through LinuxInstanceLock on real files in temporary folders, with
 * Python child processes as the other party to each flock, and then puts FakeInstanceLock through
 * the same calls in memory. The child and the test move in step: the test reads a line to learn
 * that the child has locked or unlocked, and writes one to let it go on. The fixture's tests run
 * on a manual clock, so timeouts cost no real time; tests built on the system clock make their own
 * lock object. A taken lock lasts as long as the hold object that was returned for it.
 */
#include "platform/system/FakeInstanceLock.h"
#include "platform/system/LinuxInstanceLock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::TempFolder;
using testing_support::TestProcess;
using Refusal = InstanceLock::Refusal;

namespace {

// Holds an flock on argv[1] until told, as another program would.
const char* holderScript = R"(
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o600)
fcntl.flock(fd, fcntl.LOCK_EX)
print("held", flush=True)
sys.stdin.readline()
fcntl.flock(fd, fcntl.LOCK_UN)
print("released", flush=True)
sys.stdin.readline()
)";

// Answers whether an flock on argv[1] could be taken at once.
const char* probeScript = R"(
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o600)
try:
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    print("free")
except BlockingIOError:
    print("busy")
)";

// Returns "free" or "busy" from a fresh process, or a text that matches neither, so a child that
// fails to start or answer shows up in the caller's comparison. The script opens with O_CREAT, so
// probing a path that does not exist makes the file.
std::string probe(const std::string& path)
{
    auto p = TestProcess::start({"/usr/bin/python3", "-c", probeScript, path});
    if (!p)
        return "not started";
    return p->readLine(testing_support::boundedWaitMs(10000)).value_or("no answer");
}

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type:
// 0100600 becomes 0600. A path that cannot be read gives 0, which differs from every mode expected
// here.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class InstanceLockTest : public ::testing::Test
{
protected:
    TempFolder folder;
    ManualClock clock;
    // Declared last because it is built from the clock and the folder; members are destroyed in
    // reverse, so the lock object goes before both.
    LinuxInstanceLock locks {clock, folder.path()};
};

TEST_F(InstanceLockTest, ALockHeldByAnotherProcessIsSeenAndIsFreeOnceReleased)
{
    auto holder = TestProcess::start({"/usr/bin/python3", "-c", holderScript, folder.file("Kelm Convoy.lock")});
    ASSERT_TRUE(holder);
    // Without this wait the test could ask for the lock before the child has it.
    ASSERT_EQ(holder->readLine(testing_support::boundedWaitMs(10000)), "held");

    EXPECT_EQ(locks.tryAcquire("Kelm Convoy", 0), nullptr);
    // tryAcquire answers only with a null hold; acquire also says why. A lock that is merely held
    // carries no problem text.
    const auto busy = locks.acquire("Kelm Convoy", 0);
    EXPECT_EQ(busy.refusal, Refusal::heldElsewhere);
    EXPECT_EQ(busy.problem, "");

    // Waiting runs on the injected clock: a held lock gives up once the
    // time has passed, without real waiting.
    const auto before = clock.nowMs();
    EXPECT_EQ(locks.tryAcquire("Kelm Convoy", 500), nullptr);
    EXPECT_GE(clock.nowMs() - before, 500);

    // Other names are unaffected.
    EXPECT_NE(locks.tryAcquire("Kelm QUORUM", 0), nullptr);

    holder->writeLine("release");
    // The child has unlocked but still runs, blocked on its second readline, so the take below
    // succeeds because of the unlock and not because the process ended.
    ASSERT_EQ(holder->readLine(testing_support::boundedWaitMs(10000)), "released");
    auto hold = locks.tryAcquire("Kelm Convoy", 0);
    EXPECT_NE(hold, nullptr);
}

TEST_F(InstanceLockTest, AnotherProcessSeesOurLockUntilWeReleaseIt)
{
    auto hold = locks.tryAcquire("Mixara App", 0);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(modeOf(folder.file("Mixara App.lock")), 0600u);
    EXPECT_EQ(probe(folder.file("Mixara App.lock")), "busy");

    // A second take in the same process is refused as well.
    EXPECT_EQ(locks.tryAcquire("Mixara App", 0), nullptr);

    // Destroying the hold is the release; there is no separate unlock call.
    hold.reset();
    EXPECT_EQ(probe(folder.file("Mixara App.lock")), "free");
    // The hold returned here is a temporary, so the lock is given up again at the end of this
    // statement.
    EXPECT_NE(locks.tryAcquire("Mixara App", 0), nullptr);
}

TEST(InstanceLockWait, TakesALockThatIsReleasedDuringTheWait)
{
    TempFolder folder;
    // The child needs real time to react, so this wait runs on the system clock; the manual one
    // would use up the timeout without waiting.
    LinuxInstanceLock locks(systemClock(), folder.path());
    auto holder = TestProcess::start({"/usr/bin/python3", "-c", holderScript, folder.file("Mixara App.lock")});
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->readLine(testing_support::boundedWaitMs(10000)), "held");

    // The lambda uses locks by reference. The future is declared later and its destructor joins
    // the task, so locks outlives the wait even when an assertion returns early.
    auto waiting = std::async(std::launch::async, [&] { return locks.tryAcquire("Mixara App", 20000); });
    holder->writeLine("release");
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_NE(waiting.get(), nullptr);
}

TEST_F(InstanceLockTest, RefusesLockFilesThatAreNotPlainFilesOfOurs)
{
    const std::string target = folder.file("target");
    // A failed open gives -1, and close(-1) fails too, so the one check covers both calls. The
    // target is a plain 0600 file of this user, which leaves the link itself as the only ground
    // for refusal.
    ASSERT_EQ(::close(::open(target.c_str(), O_CREAT | O_WRONLY, 0600)), 0);

    ASSERT_EQ(::symlink(target.c_str(), folder.file("link.lock").c_str()), 0);
    // An open with O_CREAT that followed this link would create "nowhere"; the check after the
    // loop looks for that.
    ASSERT_EQ(::symlink(folder.file("nowhere").c_str(), folder.file("dangling.lock").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.file("folder.lock").c_str(), 0700), 0);
    // Opening a FIFO in one direction can block until the other end is opened, so a careless open
    // could hang here.
    ASSERT_EQ(::mkfifo(folder.file("fifo.lock").c_str(), 0600), 0);

    // Unusable, not held: said at once, naming the file, never waited on.
    for (const std::string name : {"link", "dangling", "folder", "fifo"})
    {
        const auto before = clock.nowMs();
        const auto r = locks.acquire(name, 500);
        EXPECT_EQ(r.hold, nullptr) << name;
        EXPECT_EQ(r.refusal, Refusal::unusable) << name;
        // rfind with position 0 matches only at the start, so this asks whether the text begins
        // with the path and a colon.
        EXPECT_EQ(r.problem.rfind(folder.file(name + ".lock") + ": ", 0), 0u) << r.problem;
        EXPECT_EQ(clock.nowMs(), before) << name;
    }

    // Nothing was created or locked through the links.
    EXPECT_EQ(::access(folder.file("nowhere").c_str(), F_OK), -1);
    EXPECT_EQ(probe(target), "free");
}

TEST_F(InstanceLockTest, RefusesALockFileOwnedBySomeoneElse)
{
    const std::string path = folder.file("Kelm QUORUM.lock");
    // Plain and 0600, so after the chown only the owner is wrong.
    ASSERT_EQ(::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    if (::chown(path.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a file to another user needs root, or a user namespace that maps a second id (scripts/test makes one from the subordinate ids of package uidmap)";

    const auto r = locks.acquire("Kelm QUORUM", 0);
    EXPECT_EQ(r.hold, nullptr);
    EXPECT_EQ(r.refusal, Refusal::unusable);
    EXPECT_EQ(r.problem, path + ": not a plain file of this user");
}

TEST_F(InstanceLockTest, ClosesUpALockFileOthersCouldOpen)
{
    const std::string path = folder.file("Mixara App.lock");
    ASSERT_EQ(::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    // Set by chmod because open's mode is cut by the umask: 0666 under 022 would end as 0644.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

    EXPECT_NE(locks.tryAcquire("Mixara App", 0), nullptr);
    // Too wide a mode is narrowed, not refused, unlike a wrong owner or file type.
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(InstanceLockTest, ALockFileMadeUnderAUmaskThatTakesOurOwnBitsIsOursToOpenAgain)
{
    const std::string path = folder.file("Mixara App.lock");
    // A create with 0600 under this mask ends as 0400, which the owner cannot open for writing
    // again, so the expected 0600 must be set explicitly. The umask belongs to the whole process
    // and is put back before any assertion can return.
    const mode_t was = ::umask(0277);
    auto first = locks.tryAcquire("Mixara App", 0);
    ::umask(was);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(modeOf(path), 0600u);
    first.reset();
    EXPECT_EQ(probe(path), "free");
}

TEST_F(InstanceLockTest, RefusesNamesThatWouldLeaveTheFolder)
{
    // Any slash is refused, even in "sub/Mixara App", which would stay below the folder.
    for (const char* name : {"", ".", "..", "../Mixara App", "sub/Mixara App", "/tmp/x"})
    {
        const auto r = locks.acquire(name, 0);
        EXPECT_EQ(r.hold, nullptr) << name;
        EXPECT_EQ(r.refusal, Refusal::unusable) << name;
    }
}

TEST(InstanceLockFolder, AFolderThatCannotHoldTheLockMeansNotLocked)
{
    TempFolder folder;
    const std::string plainFile = folder.file("file");
    ASSERT_EQ(::close(::open(plainFile.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    const std::string readOnly = folder.file("read-only");
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0500), 0);

    // A path that does not exist, a file in place of a folder, and a kernel folder in which even
    // root cannot create files.
    std::vector<std::string> unusable = {folder.file("missing"), plainFile, "/proc/self/fdinfo"};
    if (::geteuid() != 0) // root writes into any folder
        unusable.push_back(readOnly);

    for (const auto& f : unusable)
    {
        LinuxInstanceLock locks(systemClock(), f);
        const auto r = locks.acquire("Mixara App", 0);
        EXPECT_EQ(r.hold, nullptr) << f;
        EXPECT_EQ(r.refusal, Refusal::unusable) << f;
        EXPECT_NE(r.problem.find(f), std::string::npos) << r.problem;
    }
}

TEST(InstanceLockFolder, DefaultIsThePrivateRuntimeFolderElseTheCacheFolder)
{
    TempFolder runtime, home, openRuntime;
    // Others may enter at 0755, so this folder does not count as private.
    ASSERT_EQ(::chmod(openRuntime.path().c_str(), 0755), 0);

    EXPECT_EQ(LinuxInstanceLock::defaultFolder(runtime.path(), home.path()), runtime.path());

    const std::string cache = home.path() + "/.cache";
    // Unset, open to others, relative and nonexistent: each one falls back to the cache folder.
    for (const auto& xdg : {std::string(), openRuntime.path(), std::string("relative/run"), home.file("missing")})
        EXPECT_EQ(LinuxInstanceLock::defaultFolder(xdg, home.path()), cache) << xdg;
    // modeOf gives 0 for a path that does not exist, so this also shows that defaultFolder created
    // the folder.
    EXPECT_EQ(modeOf(cache), 0700u);

    // No home given: the account's, where it is this user's (a normal user's
    // test run is root of a user namespace, whose home is root's, not theirs).
    const passwd* account = ::getpwuid(::geteuid());
    struct stat own {};
    const bool accountHomeIsOwn = account != nullptr && ::stat(account->pw_dir, &own) == 0 && own.st_uid == ::geteuid();
    EXPECT_EQ(LinuxInstanceLock::defaultFolder({}, {}).empty(), !accountHomeIsOwn);
    // A home that is given but relative yields no folder at all; the account's home is not tried
    // instead.
    EXPECT_EQ(LinuxInstanceLock::defaultFolder({}, "not/absolute"), "");
}

// The cache folder follows $XDG_CACHE_HOME when it is absolute, as the
// settings follow $XDG_CONFIG_HOME; a relative one is ignored.
TEST(InstanceLockFolder, TheCacheFolderFollowsXdgCacheHome)
{
    TempFolder home, caches;
    const std::string own = caches.path() + "/own-cache";
    EXPECT_EQ(LinuxInstanceLock::defaultFolder({}, home.path(), own), own);
    EXPECT_EQ(modeOf(own), 0700u);
    // The trailing slash is dropped, so both spellings name one folder.
    EXPECT_EQ(LinuxInstanceLock::defaultFolder({}, home.path(), own + "/"), own);
    EXPECT_EQ(LinuxInstanceLock::defaultFolder({}, home.path(), "relative/cache"), home.path() + "/.cache");

    // Read from the environment by the lock itself.
    TempFolder runtimeOpen;
    // Makes the runtime folder unfit, so that the choice reaches XDG_CACHE_HOME.
    ASSERT_EQ(::chmod(runtimeOpen.path().c_str(), 0755), 0);
    using testing_support::ScopedEnv;
    ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeOpen.path().c_str());
    ScopedEnv cache("XDG_CACHE_HOME", own.c_str());
    ScopedEnv homeEnv("HOME", home.path().c_str());
    // Built after the three variables are set, since the default constructor picks its folder from
    // them.
    LinuxInstanceLock locks;
    EXPECT_EQ(locks.folder(), own);
    auto held = locks.acquire("Mixara App", 0);
    ASSERT_NE(held.hold, nullptr) << held.problem;
    EXPECT_TRUE(std::filesystem::exists(own + "/Mixara App.lock"));
}

TEST(FakeInstanceLock, FollowsTheLockContract)
{
    FakeInstanceLock locks;
    locks.holdElsewhere("Kelm Convoy");
    EXPECT_EQ(locks.tryAcquire("Kelm Convoy", 0), nullptr);

    auto own = locks.tryAcquire("Mixara App", -1);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(locks.isHeldByUs("Mixara App"));
    EXPECT_EQ(locks.tryAcquire("Mixara App", 0), nullptr);
    own.reset();
    EXPECT_FALSE(locks.isHeldByUs("Mixara App"));

    EXPECT_EQ(locks.acquire("Kelm Convoy", 0).refusal, Refusal::heldElsewhere);
    locks.failToOpen("Kelm QUORUM");
    const auto broken = locks.acquire("Kelm QUORUM", 0);
    EXPECT_EQ(broken.hold, nullptr);
    EXPECT_EQ(broken.refusal, Refusal::unusable);
    EXPECT_EQ(broken.problem, FakeInstanceLock::unusableProblem("Kelm QUORUM"));
    // failToOpen spoils one attempt only: the acquire above used it up, and this one succeeds.
    EXPECT_NE(locks.tryAcquire("Kelm QUORUM", 0), nullptr);

    locks.releaseElsewhere("Kelm Convoy");
    EXPECT_NE(locks.tryAcquire("Kelm Convoy", 0), nullptr);

    const auto attempts = locks.attempts();
    // Refused attempts count too, from tryAcquire and acquire alike: three before the first
    // acquire, then two acquires and two more takes make 7.
    ASSERT_EQ(attempts.size(), 7u);
    EXPECT_EQ(attempts[1].name, "Mixara App");
    EXPECT_EQ(attempts[1].timeoutMs, -1);
    EXPECT_TRUE(attempts[1].taken);
    EXPECT_FALSE(attempts[0].taken);
}

} // namespace
