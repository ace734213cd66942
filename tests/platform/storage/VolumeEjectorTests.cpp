/*
 * Checks ejecting a volume through outside tools, the functions that start programs, and the fake
 * ejector. The ejector tests write a mount table and put shell scripts in the place of the tools;
 * after an eject they read back how often the scripts ran and with which arguments. What a script
 * does is steered by files written beforehand, such as an exit status or the table to show after
 * unmounting. The program tests start real processes and look at their arguments, signals,
 * descriptors and time limit.
 */
#include "common/Clock.h"
#include "platform/storage/FakeStorage.h"
#include "platform/storage/MountTable.h"
#include "platform/storage/VolumeEjector.h"
#include "platform/system/SpawnProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::TempFolder;

namespace {

// A name no shell could take for one word or leave alone.
const std::string trickyName = "-rf $(touch pwned) 'q' \"d\" `touch pwned2`;x\\y";

// Writes a path as the kernel does in mountinfo, where fields are parted by spaces: "NO NAME"
// becomes "NO\040NAME". The backslash is escaped too, or a name that holds one could be mistaken
// for an escape. Going through the input once keeps the added backslashes from being escaped
// again.
std::string escapeMountField(const std::string& s)
{
    std::string out;
    for (const char c : s)
    {
        if (c == ' ')
            out += "\\040";
        else if (c == '\t')
            out += "\\011";
        else if (c == '\n')
            out += "\\012";
        else if (c == '\\')
            out += "\\134";
        else
            out += c;
    }
    return out;
}

// One line in the mountinfo format. The lines differ in id, mount point and source; the device
// number 8:17 is the same in each, so it cannot tell the volumes apart. The source is written as
// given, without escaping.
std::string mountLine(int id, const std::string& mountPoint, const std::string& source)
{
    return std::to_string(id) + " 22 8:17 / " + escapeMountField(mountPoint) + " rw shared:4 - vfat " + source + " rw\n";
}

void writeFile(const std::string& path, const std::string& content)
{
    // The stream is a temporary that closes at the end of the statement, so the content is on file
    // before a script or an ejector reads it.
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::string& path)
{
    // A missing file reads as empty text, which the helpers below take to mean that a tool did not
    // run.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stand-ins for udisksctl and umount at absolute paths in a temporary
// folder: each run stores its arguments (NUL-separated) in <tool>.<n>,
// exits with the status in <tool>.exit.<first argument> (0 by default), and
// udisksctl's unmount replaces the mount table with "after" when present.
class EjectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        for (const std::string tool : { "udisksctl", "umount" })
        {
            const std::string dir = temp.path();
            // Each run is a new process, so the count is kept in a file: the first run finds none,
            // takes 0 and stores its arguments under 1. The cd lets the script use plain file
            // names. The exit status is looked up by first argument, so udisksctl can fail at
            // unmount and still succeed at power-off.
            const std::string script = "#!/bin/sh\n"
                                       "cd '" + dir + "' || exit 99\n"
                                       "n=$(cat " + tool + ".count 2>/dev/null || echo 0); n=$((n+1)); echo $n > " + tool + ".count\n"
                                       "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > " + tool + ".$n\n"
                                       "if [ " + tool + " = udisksctl ] && [ \"$1\" = unmount ] && [ -f after ]; then cp after mountinfo; fi\n"
                                       "exit $(cat " + tool + ".exit.\"$1\" 2>/dev/null || echo 0)\n";
            writeFile(temp.file(tool), script);
            ::chmod(temp.file(tool).c_str(), 0755);
        }
        tools.udisksctl = temp.file("udisksctl");
        tools.umount = temp.file("umount");
        // sdb1 and sdb2 are on one disk and sdc1 on another, so tests can have a second volume on
        // the same disk or on a different one.
        blocks.add("/dev/sdb1", { "/dev/sdb", std::nullopt, std::nullopt, std::nullopt });
        blocks.add("/dev/sdb2", { "/dev/sdb", std::nullopt, std::nullopt, std::nullopt });
        blocks.add("/dev/sdc1", { "/dev/sdc", std::nullopt, std::nullopt, std::nullopt });
    }

    // The arguments of run n of a tool; empty when it did not run n times.
    std::vector<std::string> arguments(const std::string& tool, int n) const
    {
        const auto text = readFile(temp.file(tool + "." + std::to_string(n)));
        std::vector<std::string> args;
        std::size_t pos = 0;
        while (pos < text.size())
        {
            // The script writes a NUL after each argument, the last one included, so "--", NUL,
            // "/m", NUL gives two arguments. An empty argument is kept as an empty string.
            const auto end = text.find('\0', pos);
            args.push_back(text.substr(pos, end - pos));
            pos = end + 1;
        }
        return args;
    }

    int runs(const std::string& tool) const
    {
        const auto text = readFile(temp.file(tool + ".count"));
        return text.empty() ? 0 : std::stoi(text);
    }

    // Builds the table and the ejector anew for each call, so a test can change the tools or the
    // mount table between two ejects.
    bool eject(const std::string& path)
    {
        storage::ProcMountTable mounts(temp.file("mountinfo"));
        storage::SpawnVolumeEjector ejector(mounts, blocks, clock, tools);
        return ejector.eject(path);
    }

    TempFolder temp;
    ManualClock clock;
    storage::FakeBlockDeviceMap blocks;
    storage::SpawnVolumeEjector::Tools tools;
    const std::string tricky = "/media/u/" + trickyName;
};

TEST_F(EjectorTest, UnmountsThroughUdisksThenPowersTheDiskOff)
{
    writeFile(temp.file("mountinfo"), mountLine(80, tricky, "/dev/sdb1") + mountLine(81, "/media/u/OTHER", "/dev/sdc1"));
    // The script puts this table in place during the unmount. It no longer lists sdb1, so the disk
    // has no mounted volume left and may be powered off; the other disk's volume does not matter.
    writeFile(temp.file("after"), mountLine(81, "/media/u/OTHER", "/dev/sdc1"));

    EXPECT_TRUE(eject(tricky));
    ASSERT_EQ(runs("udisksctl"), 2);
    // Unmounting names the partition, powering off the whole disk.
    EXPECT_EQ(arguments("udisksctl", 1), (std::vector<std::string> { "unmount", "--no-user-interaction", "-b", "/dev/sdb1" }));
    EXPECT_EQ(arguments("udisksctl", 2), (std::vector<std::string> { "power-off", "--no-user-interaction", "-b", "/dev/sdb" }));
    EXPECT_EQ(runs("umount"), 0);
    // The scripts run in this folder, so a command substitution carried out there would have left
    // these files.
    EXPECT_FALSE(std::filesystem::exists(temp.file("pwned")));
    EXPECT_FALSE(std::filesystem::exists(temp.file("pwned2")));
}

TEST_F(EjectorTest, KeepsTheDiskPoweredWhileAnotherOfItsVolumesIsMounted)
{
    writeFile(temp.file("mountinfo"), mountLine(80, "/media/u/A", "/dev/sdb1") + mountLine(81, "/media/u/B", "/dev/sdb2"));
    // After the unmount sdb2 is still mounted from the same disk, so the one run counted below is
    // the unmount and no power-off follows.
    writeFile(temp.file("after"), mountLine(81, "/media/u/B", "/dev/sdb2"));

    EXPECT_TRUE(eject("/media/u/A"));
    EXPECT_EQ(runs("udisksctl"), 1);
}

TEST_F(EjectorTest, WithoutUdisksUmountGetsThePathAsOneArgument)
{
    writeFile(temp.file("mountinfo"), mountLine(80, tricky, "/dev/sdb1"));
    tools.udisksctl = temp.file("no-such-tool");

    EXPECT_TRUE(eject(tricky));
    ASSERT_EQ(runs("umount"), 1);
    // The "--" ends umount's options, and the path stays a single argument in spite of its spaces
    // and quotes.
    EXPECT_EQ(arguments("umount", 1), (std::vector<std::string> { "--", tricky }));
    EXPECT_FALSE(std::filesystem::exists(temp.file("pwned")));
}

TEST_F(EjectorTest, FailedUdisksUnmountFallsBackToUmountAndReportsItsResult)
{
    writeFile(temp.file("mountinfo"), mountLine(80, "/media/u/A", "/dev/sdb1"));
    // Makes the script exit with 1 for its unmount command.
    writeFile(temp.file("udisksctl.exit.unmount"), "1\n");

    EXPECT_TRUE(eject("/media/u/A"));
    EXPECT_EQ(runs("udisksctl"), 1);
    EXPECT_EQ(arguments("umount", 1), (std::vector<std::string> { "--", "/media/u/A" }));

    // The first tool still fails as well, so now both ways have failed and the eject has to report
    // it.
    writeFile(temp.file("umount.exit.--"), "32\n");
    EXPECT_FALSE(eject("/media/u/A"));
}

TEST_F(EjectorTest, RefusesWhatIsNotMountedOrNotAbsolute)
{
    // The mount point is one character longer than the path asked for first, so a match by prefix
    // would wrongly accept it.
    writeFile(temp.file("mountinfo"), mountLine(80, "/media/u/NO NAME1", "/dev/sdb1"));

    EXPECT_FALSE(eject("/media/u/NO NAME"));  // no prefix or substring matches
    EXPECT_FALSE(eject("media/u/NO NAME1"));
    EXPECT_FALSE(eject(""));
    // The path asked for next is mounted, so it is the tool paths alone that lead to the refusal.
    tools.udisksctl = "udisksctl"; // a relative tool path is never run
    tools.umount = "umount";
    EXPECT_FALSE(eject("/media/u/NO NAME1"));
    EXPECT_EQ(runs("udisksctl") + runs("umount"), 0);
}

TEST_F(EjectorTest, UnreadableMountTableStillUnmountsTheGivenPath)
{
    // No mountinfo file: the source is unknown, so only umount can act.
    EXPECT_TRUE(eject(tricky));
    EXPECT_EQ(runs("udisksctl"), 0);
    EXPECT_EQ(arguments("umount", 1), (std::vector<std::string> { "--", tricky }));
}

TEST(RunProgram, ArgumentsArriveUnchangedAndTheChildStartsClean)
{
    TempFolder temp;
    const std::string out = temp.file("out");
    // The script saves its arguments, its own ignored signals and whether descriptor 57 is open in
    // it. Here $$ is the shell's process id, so the status read is that of the shell and not of
    // grep.
    writeFile(temp.file("tool"), "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + out + "'\n"
                                 "grep '^SigIgn:' /proc/$$/status > '" + out + ".sig'\n"
                                 "if [ -e /proc/$$/fd/57 ]; then echo leaked > '" + out + ".fd'; fi\n"
                                 "exit 7\n");
    ::chmod(temp.file("tool").c_str(), 0755);

    // What the program does at start, and a descriptor without close-on-exec.
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    const int fd = ::open("/dev/null", O_RDONLY);
    // A copy made by dup2 does not have close-on-exec set and would pass into the child. The fixed
    // number 57 lets the script look for it. SIGPIPE is ignored above because an ignored signal
    // stays ignored across exec, unlike a handler.
    ASSERT_GE(::dup2(fd, 57), 0);

    // The empty string, the lone "--" and the "*" would be dropped, consumed or expanded if the
    // arguments passed through a shell command line.
    const std::vector<std::string> args = { trickyName, "", "--", "two words", "*" };
    EXPECT_EQ(platform::runProgram(temp.file("tool"), args, systemClock(), 10000), 7);

    ::close(57);
    ::close(fd);
    // Put back before the checks, since a failed ASSERT returns from the test at once.
    std::signal(SIGPIPE, oldPipe);

    const auto text = readFile(out);
    std::string expected;
    // The NUL is added as a character; as a string literal it would count as empty and add
    // nothing.
    for (const auto& a : args)
        expected += a + '\0';
    EXPECT_EQ(text, expected);
    // SIGPIPE is signal 13: bit 0x1000 of the ignored set.
    const auto sig = readFile(out + ".sig");
    ASSERT_FALSE(sig.empty());
    // Position 7 is just behind "SigIgn:", and the mask after the blanks is hexadecimal.
    EXPECT_EQ(std::stoull(sig.substr(sig.find_first_not_of(" \t", 7)), nullptr, 16) & 0x1000u, 0u) << sig;
    EXPECT_FALSE(std::filesystem::exists(out + ".fd"));
}

TEST(RunProgram, RefusesRelativeOrMissingProgramsAndKillsAHungOne)
{
    EXPECT_FALSE(platform::runProgram("sh", { "-c", "true" }, systemClock(), 1000));
    EXPECT_FALSE(platform::runProgram("/nonexistent/tool", {}, systemClock(), 1000));
    // The length 3 keeps the NUL inside the string. A program receives C strings and would see
    // just "a", so such an argument is refused instead of being cut short.
    EXPECT_FALSE(platform::runProgram("/bin/true", { std::string("a\0b", 3) }, systemClock(), 1000));
    // A program that ran and failed still yields its exit status, unlike the refusals above.
    EXPECT_EQ(platform::runProgram("/bin/false", {}, systemClock(), 10000), 1);

    // A tool that never ends is killed when the time is up (waiting on a
    // real process, so real time, bounded).
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::runProgram("/bin/sleep", { "30" }, systemClock(), 200));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Here the argument list includes the program's own name as its first entry, which runProgram's
// does not. The test has to close its copies of the child's pipe ends and wait for the child
// itself.
TEST(StartProgramOn, TheChildReadsAndWritesTheGivenDescriptorsAndStartsClean)
{
    int in[2], out[2];
    // Close-on-exec keeps the original pipe descriptors out of the child, which should have them
    // just as its input and output.
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(::dup2(fd, 57), 0);

    // Its first input line back, then its ignored signals and whether 57 reached it.
    const auto pid = platform::startProgramOn(
        "/bin/sh",
        { "/bin/sh", "-c", "read -r line; echo \"$line\"; grep '^SigIgn:' /proc/$$/status; "
                           "if [ -e /proc/$$/fd/57 ]; then echo leaked; fi" },
        in[0], out[1]);
    ::close(57);
    ::close(fd);
    std::signal(SIGPIPE, oldPipe);
    ::close(in[0]);
    ::close(out[1]);
    ASSERT_TRUE(pid);
    // The child waits in read until this line arrives: eleven characters and the newline make 12
    // bytes.
    ASSERT_EQ(::write(in[1], "hello there\n", 12), 12);
    ::close(in[1]);
    std::string text;
    char buffer[256];
    // Reading ends at 0, which comes when no process holds the write end any more. That is why the
    // test closed its own out[1] first; otherwise this loop would wait for ever.
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;)
    {
        // A signal may interrupt the read before data arrives; that is no failure, so it is tried
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        ASSERT_GT(got, 0);
        text.append(buffer, std::size_t(got));
    }
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(*pid, &status, 0), *pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // Its first line is 12 bytes long, which the next step cuts off.
    ASSERT_EQ(text.rfind("hello there\nSigIgn:", 0), 0u) << text;
    const auto sig = text.substr(12);
    EXPECT_EQ(std::stoull(sig.substr(sig.find_first_not_of(" \t", 7)), nullptr, 16) & 0x1000u, 0u) << sig;
    EXPECT_EQ(text.find("leaked"), std::string::npos);
}

TEST(FakeVolumeEjector, RecordsAndUnmountsFromItsTable)
{
    storage::FakeMountTable table;
    table.mount({ "/media/u/NO NAME", "/dev/sdb1", "vfat" });
    storage::FakeVolumeEjector ejector(&table);

    ejector.flush();
    EXPECT_TRUE(ejector.eject("/media/u/NO NAME"));
    EXPECT_TRUE(table.list()->empty());
    // The volume left the table with the first eject, so there is nothing to unmount now.
    EXPECT_FALSE(ejector.eject("/media/u/NO NAME"));
    // A forced failure leaves the volume mounted, so the table still has one entry at the end.
    ejector.setResult(false);
    table.mount({ "/media/u/X", "/dev/sdc1", "vfat" });
    EXPECT_FALSE(ejector.eject("/media/u/X"));
    EXPECT_EQ(table.list()->size(), 1u);
    // Failed attempts are recorded too, in the order they were made.
    EXPECT_EQ(ejector.ejected(), (std::vector<std::string> { "/media/u/NO NAME", "/media/u/NO NAME", "/media/u/X" }));
    EXPECT_EQ(ejector.flushes(), 1);
}

} // namespace
