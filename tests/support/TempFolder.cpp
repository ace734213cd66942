/*
 * Makes a uniquely named folder for a test, removes it again, and reads or writes whole files at
 * paths a test gives. Construction either leaves an absolute path in folder or ends the process,
 * so path() and file() can rely on it. The destructor reopens locked folders before it deletes the
 * tree. File writing checks its path separately and reports a bad one as a test failure.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>

namespace testing_support {

namespace {

// Ends the process: a GoogleTest failure in a constructor does not stop the
// test, which would go on with paths built from no folder ("/name").
[[noreturn]] void endForMissingFolder(const std::string& why)
{
    const auto* unit = ::testing::UnitTest::GetInstance();
    std::string who;
    if (const auto* test = unit->current_test_info())
        who = std::string(test->test_suite_name()) + "." + test->name() + ": ";
    else if (const auto* suite = unit->current_test_suite())
        who = std::string(suite->name()) + ": ";
    std::fprintf(stderr, "%sno temporary folder: %s; the run ends here\n", who.c_str(), why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so parent has at least one character and front() below is
    // defined.
    const std::string parent = base != nullptr && *base != '\0' ? base : "/tmp";
    if (parent.front() != '/')
        endForMissingFolder("TMPDIR=" + parent + " is not an absolute path");
    // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
    std::string pattern = parent + "/orvane-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        endForMissingFolder("cannot make a folder in " + parent + ": " + std::strerror(errno));
    folder = pattern;
}

TempFolder::~TempFolder()
{
    // Errors are dropped so that cleanup goes on. Each folder gets its permissions before
    // increment() tries to enter it.
    std::error_code ignored;
    // Undo what tests do to make a folder unusable, so it can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    // The walk yields only what is below folder, not folder itself.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(folder, ignored);
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool writeWhole(const std::string& path, const std::string& text, bool append)
{
    if (path.empty() || path.front() != '/')
    {
        ADD_FAILURE() << "a test file at \"" << path << "\", not an absolute path: not written";
        return false;
    }
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << text;
    // Closing flushes the buffer, so a write that fails only then still shows in fail().
    out.close();
    return !out.fail();
}

} // namespace testing_support
