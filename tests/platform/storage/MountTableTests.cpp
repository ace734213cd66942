/*
 * Tests how mount tables are parsed and searched, and how volume folders are listed. One fixture
 * text in the kernel's format is parsed directly and again through a file, while the fake table is
 * driven by mount and unmount calls. A table that can't be read must give no result, which differs
 * from an empty list. The volume listing runs on folders built in a temporary directory.
 */
#include "platform/storage/FakeStorage.h"
#include "platform/storage/MountTable.h"
#include "platform/storage/VolumeRoots.h"
#include "tests/support/SysfsBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using storage::MountEntry;
using testing_support::SysfsBuilder;
using testing_support::TempFolder;

namespace {

// Lines as the kernel writes them: blanks, tabs, newlines and backslashes in
// names are octal escapes; optional fields end at "-".
const char* const mountInfoFixture =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "35 22 0:31 / /proc rw,nosuid - proc proc rw\n"
    "80 22 8:17 / /media/anna/NO\\040NAME rw,nosuid,nodev shared:40 master:3 - vfat /dev/sdb1 rw,uid=1000\n"
    "81 22 8:33 / /media/anna/NO\\040NAME1 rw - vfat /dev/sdc1 rw\n"
    "82 22 8:49 / /media/anna/tab\\011and\\012newline\\134back rw - exfat /dev/sdd1 rw\n"
    "83 22 8:50 / /media/anna/odd\\08 rw - vfat /dev/sdd2 rw\n"
    "garbage line without fields\n"
    "84 22 8:51 / /media/anna/no-separator rw vfat /dev/sdd3 rw\n"
    "85 22 8:52 / relative rw - vfat /dev/sdd4 rw\n"
    "\n"
    "86 80 8:65 / /media/anna/NO\\040NAME rw - vfat /dev/sde1 rw"; // over-mounts 80, no final newline

TEST(MountInfo, ParsesFieldsAndDecodesEscapes)
{
    // Eleven lines give seven entries: the garbage line, the one without "-", the relative mount
    // point and the blank line are dropped, and the rest keep their order.
    const auto entries = storage::parseMountInfo(mountInfoFixture);
    const std::vector<MountEntry> expected = {
        { "/", "/dev/sda2", "ext4" },
        { "/proc", "proc", "proc" },
        { "/media/anna/NO NAME", "/dev/sdb1", "vfat" },
        { "/media/anna/NO NAME1", "/dev/sdc1", "vfat" },
        { "/media/anna/tab\tand\nnewline\\back", "/dev/sdd1", "exfat" },
        { "/media/anna/odd\\08", "/dev/sdd2", "vfat" }, // "\08" is no octal escape and stays as it is
        { "/media/anna/NO NAME", "/dev/sde1", "vfat" },
    };
    EXPECT_EQ(entries, expected);
}

TEST(MountInfo, FindMountMatchesWholeMountPointsOnlyAndTakesTheVisibleOne)
{
    const auto entries = storage::parseMountInfo(mountInfoFixture);

    const auto top = storage::findMount(entries, "/media/anna/NO NAME");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->source, "/dev/sde1"); // the later mount hides the earlier one
    // A trailing slash is ignored, but "/" two lines below must still find the root mount and not
    // be trimmed to nothing.
    EXPECT_EQ(storage::findMount(entries, "/media/anna/NO NAME/")->source, "/dev/sde1");
    EXPECT_EQ(storage::findMount(entries, "/media/anna/NO NAME1")->source, "/dev/sdc1");
    EXPECT_EQ(storage::findMount(entries, "/")->source, "/dev/sda2");

    // Neither a prefix of a name, a parent, nor a path inside a mount counts as the mount itself.
    for (const char* notMounted : { "/media/anna/NO NAM", "/media/anna", "/media/anna/NO NAME1/x", "NO NAME", "" })
        EXPECT_FALSE(storage::findMount(entries, notMounted)) << notMounted;
}

TEST(MountInfo, ProcMountTableReadsTheFileOrFails)
{
    TempFolder temp;
    SysfsBuilder files(temp.path());
    files.file("/mountinfo", mountInfoFixture);

    const auto fromFixture = storage::ProcMountTable(temp.file("mountinfo")).list();
    ASSERT_TRUE(fromFixture);
    EXPECT_EQ(fromFixture->size(), 7u);

    EXPECT_FALSE(storage::ProcMountTable(temp.file("missing")).list());
    // A folder can be opened for reading on Linux and only the read fails, so a successful open
    // isn't proof enough.
    EXPECT_FALSE(storage::ProcMountTable(temp.path()).list()); // a folder

    // The running system always has its root mounted.
    const auto live = storage::ProcMountTable().list();
    ASSERT_TRUE(live);
    EXPECT_TRUE(storage::findMount(*live, "/"));
}

TEST(FakeMountTable, MountsUnmountsAndFails)
{
    storage::FakeMountTable table;
    table.mount({ "/media/u/A", "/dev/sdb1", "vfat" });
    table.mount({ "/media/u/A", "/dev/sdc1", "vfat" });
    EXPECT_TRUE(table.unmount("/media/u/A"));
    // Unmounting takes the newest of two mounts on the same point, as the kernel does, so the sdb1
    // entry shows again.
    EXPECT_EQ(*table.list(), (std::vector<MountEntry> { { "/media/u/A", "/dev/sdb1", "vfat" } }));
    EXPECT_TRUE(table.unmount("/media/u/A/"));
    EXPECT_FALSE(table.unmount("/media/u/A"));
    table.setFailing(true);
    // A failing table gives no list at all, not an empty one, so callers can tell "unknown" from
    // "nothing mounted".
    EXPECT_FALSE(table.list());
}

TEST(VolumeRoots, ListsEachRootsEntriesInRootOrder)
{
    TempFolder temp;
    SysfsBuilder files(temp.path());
    files.folder("/media/u/NO NAME");
    files.folder("/media/u/Mixara Disk");
    files.file("/run/media/u/stray-file", "");
    files.folder("/run/media/u/B");

    // A root that doesn't exist adds nothing and doesn't fail the call. The trailing slash on the
    // third root must not turn into a double slash in the results.
    const auto volumes = storage::listVolumes({ temp.path() + "/media/u", temp.path() + "/nowhere", temp.path() + "/run/media/u/", "" });
    // Entries are sorted within their root, although "NO NAME" was created before "Mixara Disk",
    // and a plain file is listed like a folder.
    const std::vector<std::string> expected = {
        temp.path() + "/media/u/Mixara Disk",
        temp.path() + "/media/u/NO NAME",
        temp.path() + "/run/media/u/B",
        temp.path() + "/run/media/u/stray-file",
    };
    EXPECT_EQ(volumes, expected);

    const auto defaults = storage::defaultVolumeRoots();
    ASSERT_EQ(defaults.size(), 2u);
    // rfind with position 0 can only match at the start, so this is a prefix test. What follows
    // the prefix is left open.
    EXPECT_EQ(defaults[0].rfind("/media/", 0), 0u);
    EXPECT_EQ(defaults[1].rfind("/run/media/", 0), 0u);
}

} // namespace
