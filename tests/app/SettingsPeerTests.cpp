// The settings file as other programs see it: Python's ElementTree reads it,
// inotifywait counts its writes.
#include "app/ApplicationSettings.h"
#include "engine/OutputDeviceWatcher.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>

namespace {

using testing_support::TempFolder;
using testing_support::TestProcess;

// Lines up to one that reads "end" are taken as name=value pairs. If the reader does not start, or
// a line does not come in time, the values gathered so far are returned, so the caller's
// comparison runs on a partial or empty map.
std::map<std::string, std::string> readWithElementTree(const juce::File& file)
{
    std::map<std::string, std::string> values;
    auto reader = TestProcess::start(
        {"/usr/bin/python3", testing_support::sourceRoot() + "/tests/app/read_settings.py", file.getFullPathName().toStdString()});
    EXPECT_NE(reader, nullptr);
    // EXPECT_NE records a failure but does not leave the function, so this return is what keeps a
    // null reader from being used below.
    if (reader == nullptr)
        return values;
    while (auto line = reader->readLine(testing_support::boundedWaitMs(10000)))
    {
        if (*line == "end")
            break;
        const auto eq = line->find('=');
        // The split is at the first '=', so a value may hold more of them: "a=b=c" gives the key
        // "a" and the value "b=c".
        values[line->substr(0, eq)] = line->substr(eq + 1);
    }
    EXPECT_EQ(reader->wait(testing_support::boundedWaitMs(10000)), 0);
    return values;
}

class SettingsFileAsOthersSeeIt : public testing::Test
{
protected:
    TempFolder folder;
    juce::File file {juce::String(folder.file("Kelm/Mixara App.settings"))};
    FakeAudioSystem audio {{"Speakers"}, "Speakers"};
    OutputDeviceWatcher watcher {audio, {"Kelm Convoy", "Kelm QUORUM"}};
    ManualClock clock;
};

TEST_F(SettingsFileAsOthersSeeIt, AFirstRunFileHoldsExactlyTheWrittenBackKeys)
{
    ApplicationSettings settings(watcher, clock, file);
    clock.advance(3000);
    const std::map<std::string, std::string> expected {
        {"Mixara2Ip", ""},         {"Mixara2Port", "1234"},        {"SkipOrvaneUpdate", ""},
        {"DontAskAutomount", "0"}, {"DontCheckManifest", "0"},     {"DontShowLMRAutoSwitching", "0"},
        {"lastLMRMediaPath", ""},  {"TidelCustomMix", ""}};
    EXPECT_EQ(readWithElementTree(file), expected);
}

TEST_F(SettingsFileAsOthersSeeIt, TwoChangesWithin3000msAreOneWrite)
{
    ApplicationSettings settings(watcher, clock, file);
    // Lets the first-run save go out before the watch is set. It also creates the folder that
    // inotifywait is to watch, and it keeps that write out of the count below.
    clock.advance(3000);
    ASSERT_TRUE(file.existsAsFile());

    // inotifywait on the folder: the file is written through a temporary
    // file beside it, so every close after writing there is one save.
    auto watch = TestProcess::start({"/usr/bin/inotifywait", "-m", "-e", "close_write", "--format", "%e %f",
                                     file.getParentDirectory().getFullPathName().toStdString()});
    ASSERT_NE(watch, nullptr);
    // inotifywait tells on its standard error when the watch is set; give it
    // a moment by waiting for a first event of our own making.
    const auto marker = file.getSiblingFile("marker");
    std::optional<std::string> line;
    // The marker is written again on every round because a write made before the watch is set is
    // never reported. Fifty rounds of 200 ms bound the wait to about ten seconds.
    for (int i = 0; i < 50 && !line; ++i)
    {
        marker.replaceWithText("x");
        line = watch->readLine(200);
    }
    ASSERT_TRUE(line.has_value()) << "inotifywait did not start";
    // Drains the events of the marker writes until 300 ms pass without one. One left over would
    // look like an early save or raise the count.
    while (watch->readLine(300))
    {
    }

    settings.mixara2Ip.set("10.0.0.1");
    clock.advance(2000);
    settings.mixara2Port.set(999);
    // With the first change at 0 ms and the second at 2000 ms, the save is due at 5000 ms. The
    // clock now stands at 4999 ms.
    clock.advance(2999);
    EXPECT_FALSE(watch->readLine(500).has_value()) << "written before 3000 ms after the second change";
    clock.advance(1);

    int writes = 0;
    while (auto event = watch->readLine(testing_support::boundedWaitMs(1000)))
        writes += event->rfind("CLOSE_WRITE", 0) == 0;
    EXPECT_EQ(writes, 1);

    const auto values = readWithElementTree(file);
    EXPECT_EQ(values.at("Mixara2Ip"), "10.0.0.1");
    EXPECT_EQ(values.at("Mixara2Port"), "999");
}

} // namespace
