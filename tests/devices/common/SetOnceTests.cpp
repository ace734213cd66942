// A setting an object changes itself, with a record copy chained the
// session's way: announced once, where a plain set announces it twice; a
// different value the copy answers with is announced too.
#include "devices/common/SetOnce.h"
#include "tests/devices/RecordCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace set_once_tests {

namespace {

using device_test::RecordCopy;

// A device property with its write slot, which logs what it would send.
struct Setting
{
    Setting()
    {
        value.changed.connect([this](int v) { sent.push_back(v); });
    }
    Property_Base<int> value { 0 };
    std::vector<int> sent;
};

TEST(SetOnce, APlainSetIsAnnouncedTwiceWhileARecordCopyFollows)
{
    Setting s;
    RecordCopy record(s.value);
    s.value.set(3);
    EXPECT_EQ(s.sent, (std::vector<int> { 3, 3 })) << "the copy's answer comes back through setAlways";
}

TEST(SetOnce, AnnouncesTheChangeOnceAndTheCopyTakesIt)
{
    Setting s;
    RecordCopy record(s.value);
    int copyChanges = 0;
    record.copy.changed.connect([&](int) { ++copyChanges; });
    setOnce(s.value, 3);
    EXPECT_EQ(s.sent, (std::vector<int> { 3 }));
    EXPECT_EQ(record.copy.get(), 3);
    EXPECT_EQ(copyChanges, 1);
    setOnce(s.value, 3);
    EXPECT_EQ(s.sent, (std::vector<int> { 3 })) << "an unchanged value is not announced";
    // Changes of the copy still reach the object once each.
    record.copy.set(5);
    EXPECT_EQ(s.sent, (std::vector<int> { 3, 5 }));
}

TEST(SetOnce, ADifferentAnswerOfTheCopyIsAnnounced)
{
    Setting s;
    RecordCopy record(s.value);
    // A rule of the record's: no value above 4.
    record.copy.changed.connect([&](int v) {
        if (v > 4)
            record.copy.set(4);
    });
    setOnce(s.value, 7);
    EXPECT_EQ(s.sent, (std::vector<int> { 7, 4 }));
    EXPECT_EQ(s.value.get(), 4);
    EXPECT_EQ(record.copy.get(), 4);
}

TEST(SetOnce, SetAlwaysOnceAnnouncesAnEqualValueOnce)
{
    Setting s;
    RecordCopy record(s.value);
    s.value.set(2);
    s.sent.clear();
    setAlwaysOnce(s.value, 2);
    EXPECT_EQ(s.sent, (std::vector<int> { 2 }));
    setAlwaysOnce(s.value, 6);
    EXPECT_EQ(s.sent, (std::vector<int> { 2, 6 }));
    EXPECT_EQ(record.copy.get(), 6);
}

TEST(SetOnce, WorksWithoutACopyAndLeavesABlockedSignalBlocked)
{
    Setting s;
    setOnce(s.value, 1);
    EXPECT_EQ(s.sent, (std::vector<int> { 1 }));
    s.value.changed.block();
    setOnce(s.value, 2);
    EXPECT_TRUE(s.value.changed.blocked());
    EXPECT_EQ(s.value.get(), 2);
    EXPECT_EQ(s.sent, (std::vector<int> { 1 }));
    s.value.changed.unblock();
    RecordCopy record(s.value);
    setOnce(s.value, 9);
    EXPECT_FALSE(s.value.changed.blocked()) << "the answer's block ends with the change";
    s.value.set(10);
    EXPECT_EQ(s.sent, (std::vector<int> { 1, 9, 10, 10 })) << "a plain set afterwards is as before";
}

} // namespace

} // namespace set_once_tests
