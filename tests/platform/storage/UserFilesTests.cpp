/*
 * Checks where the user's configuration folder is looked for, how an unreadable settings file is
 * moved aside, and how a file's contents are replaced. The lookup tests set the environment
 * through scoped variables, and the one with no home at all runs again in a process without an
 * account. The others work on real files in a temporary folder and then look at contents,
 * permissions and what else is left there.
 */
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/UserFiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WithoutAccount.h"

#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScopedEnv;
using testing_support::TempFolder;

TEST(UserFiles, ConfigHomeIsAnAbsoluteXdgConfigHomeElseDotConfigOfAnAbsoluteHomeElseOfTheAccountsHome)
{
    const passwd* entry = ::getpwuid(::geteuid());
    // The cases that fall back to the account can only be judged when the account running the
    // tests has an absolute home folder.
    ASSERT_TRUE(entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/');
    // Copied into a File at once, because getpwuid may return static storage that a later lookup,
    // such as one made by the code under test, overwrites.
    const auto account = juce::File(entry->pw_dir).getChildFile(".config");
    const juce::File anna("/home/anna/.config");
    // One pair of environment values and the folder they lead to. A null pointer means the
    // variable is unset, which is kept apart from set but empty.
    struct Case
    {
        const char* xdg;
        const char* home;
        juce::File expected;
    };
    // An unusable XDG_CONFIG_HOME falls through to HOME, and an empty or relative HOME falls
    // through to the account. An absolute HOME that is not valid UTF-8 does not fall through: the
    // answer is then an empty File, not the account's folder.
    const Case cases[] = {
        { "/srv/conf", "/home/anna", juce::File("/srv/conf") },
        { nullptr, "/home/anna", anna },
        { "", "/home/anna", anna },
        { "relative/conf", "/home/anna", anna },
        { "~/conf", "/home/anna", anna },
        { "/bad\xff", "/home/anna", anna },
        { nullptr, "", account },
        { nullptr, "relative/anna", account },
        { nullptr, "/bad\xff", juce::File() }, // absolute, but no name a File can hold
        { nullptr, nullptr, account },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("XDG_CONFIG_HOME=") + (c.xdg != nullptr ? c.xdg : "(unset)")
                     + " HOME=" + (c.home != nullptr ? c.home : "(unset)"));
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // With no configuration folder the file inside it must be empty too. Asking an empty File
        // for a child could yield a path that looks real.
        const auto expected = c.expected == juce::File() ? juce::File() : c.expected.getChildFile("Kelm/names");
        EXPECT_EQ(storage::userConfigHome().getFullPathName(), c.expected.getFullPathName());
        EXPECT_EQ(storage::inUserConfigHome("Kelm/names").getFullPathName(), expected.getFullPathName());
    }
}

// With no home to be found, nothing is a folder of the user's: never the
// root ("/.config") nor the current folder.
TEST(UserFiles, WithNoHomeFolderAtAllThereIsNoConfigurationFolder)
{
    // In a normal process the account's home would be found and the checks below would fail, so
    // they run just in the process started without an account.
    if (!testing_support::withoutAccount())
        return testing_support::runAgainWithoutAccount();
    // The cast gives the list one element type; a bare nullptr next to string literals would not
    // let the compiler deduce it.
    for (const char* home : { static_cast<const char*>(nullptr), "", "relative/anna" })
    {
        SCOPED_TRACE(home != nullptr ? home : "(unset)");
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv variable("HOME", home);
        EXPECT_EQ(storage::userHome(), "");
        EXPECT_EQ(storage::userConfigHome().getFullPathName(), "");
        EXPECT_EQ(storage::inUserConfigHome("Kelm/names").getFullPathName(), "");
        EXPECT_EQ(storage::userCacheHome(), "");
    }
}

TEST(UserFiles, AnUnreadableFileIsMovedAsideUnderTheNextNumberAndOnlyTheLastCopiesStay)
{
    TempFolder temp;
    const juce::File file(temp.file("names.settings"));
    // A copy without a number, which takes part in the clean-up but does not shift the numbering:
    // the first new copy is still .1.
    ASSERT_TRUE(file.getSiblingFile("names.settings.unreadable").replaceWithText("earlier version"));
    for (int i = 1; i <= 4; ++i)
    {
        ASSERT_TRUE(file.replaceWithText("bad " + juce::String(i)));
        // The limit of 3 counts the copy just made. Five copies come about in all: the unnumbered
        // one and .1 to .4. The unnumbered one and .1 are gone at the end.
        const auto aside = storage::setUnreadableFileAside(file, 3);
        EXPECT_EQ(aside.getFileName(), "names.settings.unreadable." + juce::String(i));
        EXPECT_EQ(aside.loadFileAsString(), "bad " + juce::String(i));
        EXPECT_FALSE(file.exists());
    }
    juce::StringArray kept;
    for (const auto& f : juce::File(temp.path()).findChildFiles(juce::File::findFiles, false, "*"))
        kept.add(f.getFileName());
    // Folder listings come in no fixed order, so the names are sorted before they are compared as
    // one string.
    kept.sort(false);
    EXPECT_EQ(kept.joinIntoString(" "),
              "names.settings.unreadable.2 names.settings.unreadable.3 names.settings.unreadable.4");
}

TEST(UserFiles, AFileThatCannotBeMovedIsLeftAsItIs)
{
    TempFolder temp;
    const juce::File file(temp.file("missing.settings"));
    // There is nothing to move, and the empty File tells the caller that no copy exists.
    EXPECT_EQ(storage::setUnreadableFileAside(file, 5), juce::File());
}

TEST(UserFiles, ReplacingContentsLeavesTheNewBytesOnlyAndKeepsThePermissions)
{
    TempFolder temp;
    const juce::File file(temp.file("names.settings"));
    // The file does not exist yet, so the same call has to create it.
    ASSERT_TRUE(storage::replaceFileContents(file, "first", 5));
    EXPECT_EQ(testing_support::readWhole(file.getFullPathName().toStdString()), "first");
    // A mode that a new file would not get under the common umask 022, so finding it afterwards
    // shows that it was carried over.
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);
    ASSERT_TRUE(storage::replaceFileContents(file, "second text", 11));
    EXPECT_EQ(testing_support::readWhole(file.getFullPathName().toStdString()), "second text");
    // The keyword struct is needed because stat is also the name of a function.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
    // The mask 07777 drops the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Nothing else is left in the folder.
    EXPECT_EQ(juce::File(temp.path()).getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
}

TEST(UserFiles, ReplacingContentsReplacesALinkInsteadOfWritingThroughIt)
{
    TempFolder temp;
    testing_support::writeWhole(temp.file("elsewhere"), "kept");
    // Writing by opening Meta.xml would follow this link and change "elsewhere" instead.
    ASSERT_EQ(::symlink(temp.file("elsewhere").c_str(), temp.file("Meta.xml").c_str()), 0);
    ASSERT_TRUE(storage::replaceFileContents(juce::File(temp.file("Meta.xml")), "new", 3));
    EXPECT_EQ(testing_support::readWhole(temp.file("elsewhere")), "kept");
    EXPECT_EQ(testing_support::readWhole(temp.file("Meta.xml")), "new");
}

namespace {

// Sets the umask for one scope. The umask belongs to the whole process, so the destructor has to
// put the former one back or later tests would create files with the wrong mode. Copying is ruled
// out, since a copy would restore it a second time.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : was(::umask(mask)) {}
    ~ScopedUmask() { ::umask(was); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    const mode_t was;
};

// The type and permission bits of a path, or 0 when it cannot be examined. By default a link is
// reported as itself; with followLink a dangling link gives 0, which the test below uses to tell
// it from a link with a target.
mode_t modeOf(const std::string& path, bool followLink = false)
{
    struct stat info
    {
    };
    const int got = followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    return got == 0 ? info.st_mode : 0;
}

} // namespace

// As every desktop program's files: a new one is 0666 less the umask, never
// the world's to rewrite; one the user narrowed or widened stays so; a link
// is replaced by a file with the permissions of the one it names.
TEST(UserFiles, ANewFileFollowsTheUmaskAndAnExistingOneOrALinksTargetKeepsItsMode)
{
    struct Case
    {
        const char* what;
        mode_t umask;
        // Makes what stands at the file's place beforehand in folder.
        std::function<void(const std::string& file, const std::string& folder)> before;
        // The permissions expected after the replacement.
        mode_t mode;
    };
    // The mode is set by chmod after writing, because a mode given at creation would be cut by the
    // umask of the test process.
    const auto existing = [](mode_t mode) {
        return [mode](const std::string& file, const std::string&) {
            testing_support::writeWhole(file, "earlier");
            ::chmod(file.c_str(), mode);
        };
    };
    // The link's text is relative and is resolved from the folder the link is in, so it finds the
    // file just written there.
    const auto linkTo = [](mode_t mode) {
        return [mode](const std::string& file, const std::string& folder) {
            testing_support::writeWhole(folder + "/elsewhere", "kept");
            ::chmod((folder + "/elsewhere").c_str(), mode);
            ::symlink("elsewhere", file.c_str());
        };
    };
    const auto none = [](const std::string&, const std::string&) {};
    // For a new file 0666 less 022 is 0644, and less 077 is 0600. The existing 0640 file under 077
    // shows the difference: it stays 0640. A link to nothing has no mode to take over, so it
    // counts as a new file.
    const Case cases[] = {
        { "a new file, umask 022", 022, none, 0644 },
        { "a new file, umask 077", 077, none, 0600 },
        { "a new file, umask 002", 002, none, 0664 },
        { "an existing 0640 file, umask 022", 022, existing(0640), 0640 },
        { "an existing 0640 file, umask 077", 077, existing(0640), 0640 },
        { "an existing 0600 file, umask 0", 0, existing(0600), 0600 },
        { "a link to a 0600 file, umask 022", 022, linkTo(0600), 0600 },
        { "a link to a 0644 file, umask 077", 077, linkTo(0644), 0644 },
        { "a link to nothing, umask 022", 022,
          [](const std::string& file, const std::string&) { ::symlink("gone", file.c_str()); }, 0644 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const auto file = temp.file("Meta.xml");
        c.before(file, temp.path());
        // Both facts are read before the replacement, since afterwards the link is gone and the
        // path is a plain file.
        const bool wasLink = S_ISLNK(modeOf(file));
        const auto target = modeOf(file, true);
        {
            // The inner scope covers just the call under test, so the former umask is back before
            // the checks.
            ScopedUmask mask(c.umask);
            ASSERT_TRUE(storage::replaceFileContents(juce::File(file), "new", 3));
        }
        EXPECT_TRUE(S_ISREG(modeOf(file))) << "a link is replaced";
        EXPECT_EQ(modeOf(file) & 07777, c.mode);
        EXPECT_EQ(testing_support::readWhole(file), "new");
        if (wasLink && target != 0)
        {
            EXPECT_EQ(testing_support::readWhole(temp.file("elsewhere")), "kept");
            EXPECT_EQ(modeOf(temp.file("elsewhere")), target) << "the link's target is left as it was";
        }
        // Nothing else is left in the folder.
        EXPECT_EQ(testing_support::namesIn(temp.path()).size(), wasLink && target != 0 ? 2u : 1u);
    }
}

TEST(UserFiles, ReplacingContentsInAMissingFolderFailsAndCreatesNothing)
{
    TempFolder temp;
    // The parent folder is not made on the way: a failed call must leave no trace.
    EXPECT_FALSE(storage::replaceFileContents(juce::File(temp.file("none/names.settings")), "x", 1));
    EXPECT_FALSE(juce::File(temp.file("none")).exists());
}
