#include "platform/storage/UserFiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScopedEnv;
using testing_support::TempFolder;

TEST(UserFiles, ConfigHomeIsAnAbsoluteXdgConfigHomeElseDotConfig)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    struct Case
    {
        const char* value;
        juce::File expected;
    };
    const Case cases[] = {
        { "/srv/conf", juce::File("/srv/conf") },
        { nullptr, home },
        { "", home },
        { "relative/conf", home },
        { "~/conf", home },
        { "/bad\xff", home },
    };
    for (const auto& c : cases)
    {
        ScopedEnv env("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(storage::userConfigHome(), c.expected) << (c.value != nullptr ? c.value : "(unset)");
    }
}

TEST(UserFiles, AnUnreadableFileIsMovedAsideUnderTheNextNumberAndOnlyTheLastCopiesStay)
{
    TempFolder temp;
    const juce::File file(temp.file("names.settings"));
    ASSERT_TRUE(file.getSiblingFile("names.settings.unreadable").replaceWithText("earlier version"));
    for (int i = 1; i <= 4; ++i)
    {
        ASSERT_TRUE(file.replaceWithText("bad " + juce::String(i)));
        const auto aside = storage::setUnreadableFileAside(file, 3);
        EXPECT_EQ(aside.getFileName(), "names.settings.unreadable." + juce::String(i));
        EXPECT_EQ(aside.loadFileAsString(), "bad " + juce::String(i));
        EXPECT_FALSE(file.exists());
    }
    juce::StringArray kept;
    for (const auto& f : juce::File(temp.path()).findChildFiles(juce::File::findFiles, false, "*"))
        kept.add(f.getFileName());
    kept.sort(false);
    EXPECT_EQ(kept.joinIntoString(" "),
              "names.settings.unreadable.2 names.settings.unreadable.3 names.settings.unreadable.4");
}

TEST(UserFiles, AFileThatCannotBeMovedIsLeftAsItIs)
{
    TempFolder temp;
    const juce::File file(temp.file("missing.settings"));
    EXPECT_EQ(storage::setUnreadableFileAside(file, 5), juce::File());
}

TEST(UserFiles, ReplacingContentsLeavesTheNewBytesOnlyAndKeepsThePermissions)
{
    TempFolder temp;
    const juce::File file(temp.file("names.settings"));
    ASSERT_TRUE(storage::replaceFileContents(file, "first", 5));
    EXPECT_EQ(testing_support::readWhole(file.getFullPathName().toStdString()), "first");
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);
    ASSERT_TRUE(storage::replaceFileContents(file, "second text", 11));
    EXPECT_EQ(testing_support::readWhole(file.getFullPathName().toStdString()), "second text");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Nothing else is left in the folder.
    EXPECT_EQ(juce::File(temp.path()).getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
}

TEST(UserFiles, ReplacingContentsReplacesALinkInsteadOfWritingThroughIt)
{
    TempFolder temp;
    testing_support::writeWhole(temp.file("elsewhere"), "kept");
    ASSERT_EQ(::symlink(temp.file("elsewhere").c_str(), temp.file("Meta.xml").c_str()), 0);
    ASSERT_TRUE(storage::replaceFileContents(juce::File(temp.file("Meta.xml")), "new", 3));
    EXPECT_EQ(testing_support::readWhole(temp.file("elsewhere")), "kept");
    EXPECT_EQ(testing_support::readWhole(temp.file("Meta.xml")), "new");
}

TEST(UserFiles, ReplacingContentsInAMissingFolderFailsAndCreatesNothing)
{
    TempFolder temp;
    EXPECT_FALSE(storage::replaceFileContents(juce::File(temp.file("none/names.settings")), "x", 1));
    EXPECT_FALSE(juce::File(temp.file("none")).exists());
}
