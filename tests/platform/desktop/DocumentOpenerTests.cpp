/*
 * Checks which targets may be opened and how an accepted one reaches the external opener program.
 * The fake covers the decision without starting anything. The Linux opener is run against a stub
 * script in a temporary folder that records its arguments, and the test pumps messages until that
 * record appears.
 */
#include "platform/desktop/FakeDocumentOpener.h"
#include "platform/desktop/LinuxDocumentOpener.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::TempFolder;

namespace {

TEST(DocumentOpener, OpensOnlyWebAddressesAndExistingAbsolutePaths)
{
    TempFolder folder;
    const std::string file = folder.file("recording 1.wav");
    ASSERT_EQ(::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    // A fifo exists at an absolute path but is neither a regular file nor a folder, so existence
    // alone must not make a target openable.
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);

    struct Case
    {
        std::string target;
        bool openable;
    };
    // The scheme is matched without regard to case and needs something after it. Quotes and $() in
    // an address are accepted, but a blank or line break is not.
    const std::vector<Case> cases = {
        {"https://support.example.com/help?page=3&x='$(id)'", true},
        {"HTTP://example.com/", true},
        {file, true},
        {folder.path(), true},
        {"", false},
        {"https://", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-rf", false},
        {"--help", false},
        {"recording 1.wav", false},
        {folder.file("missing"), false},
        {folder.file("fifo"), false},
    };
    FakeDocumentOpener fake;
    for (const auto& c : cases)
    {
        EXPECT_EQ(DocumentOpener::isOpenable(c.target), c.openable) << c.target;
        EXPECT_EQ(fake.open(c.target), c.openable) << c.target;
    }
    // The fake notes refused targets in asked as well, but puts just the accepted ones in opened:
    // 4 of the 16 cases.
    EXPECT_EQ(fake.asked.size(), cases.size());
    EXPECT_EQ(fake.opened.size(), 4u);
}

// The opener is a stub that writes the arguments it got, one per line, so
// the test sees exactly what arrived.
TEST(LinuxDocumentOpener, HandsTheTargetOverAsOneArgumentWithoutAShell)
{
    TempFolder folder;
    const std::string stub = folder.file("xdg-open");
    {
        // The inner block closes the stream, so the script is complete and no longer open for
        // writing when it is run.
        std::ofstream out(stub);
        // The stub writes under a temporary name and renames it at the end, because the wait below
        // tests just for existence and could otherwise read half a JSON list.
        out << "#!/usr/bin/python3\n"
               "import json, os, sys\n"
               "here = os.path.dirname(os.path.abspath(sys.argv[0]))\n"
               "with open(os.path.join(here, 'args.tmp'), 'w') as f:\n"
               "    json.dump(sys.argv[1:], f)\n"
               "os.rename(os.path.join(here, 'args.tmp'), os.path.join(here, 'args.json'))\n";
    }
    ASSERT_EQ(::chmod(stub.c_str(), 0700), 0);

    // The name begins with a dash and holds quotes, blanks and shell syntax, yet the full path
    // begins with a slash and so can't be taken for an option.
    const std::string odd = folder.file("-a file \"quoted\" 'single' $(touch pwned) `id`;");
    ASSERT_EQ(::close(::open(odd.c_str(), O_CREAT | O_WRONLY, 0600)), 0);

    LinuxDocumentOpener opener(stub);
    ASSERT_TRUE(opener.open(odd));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return ::access(folder.file("args.json").c_str(), F_OK) == 0; },
                                           testing_support::boundedWaitMs(20000)));
    std::ifstream in(folder.file("args.json"));
    std::stringstream got;
    got << in.rdbuf();
    // A list with a single element shows that the blanks did not split the path. The added
    // backslashes are JSON's escapes for the double quotes.
    const std::string expected = "[\"" + folder.path() + "/-a file \\\"quoted\\\" 'single' $(touch pwned) `id`;\"]";
    EXPECT_EQ(got.str(), expected);
    // Had a shell expanded $(touch pwned), the file would lie in the working directory of that
    // shell, so both the test's own directory and the folder are checked.
    EXPECT_NE(::access("pwned", F_OK), 0);
    EXPECT_NE(::access(folder.file("pwned").c_str(), F_OK), 0);

    EXPECT_FALSE(opener.open("--version"));
    // An opener that is missing or given by a relative path makes open return false, even for a
    // valid address.
    EXPECT_FALSE(LinuxDocumentOpener(folder.file("no-such-opener")).open("https://example.com/"));
    EXPECT_FALSE(LinuxDocumentOpener("relative/xdg-open").open("https://example.com/"));
}

} // namespace
