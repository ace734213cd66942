// The persisted settings against JUCE's own XML reader and a manual clock.
#include "app/ApplicationSettings.h"
#include "engine/OutputDeviceWatcher.h"
#include "platform/FakeAudioSystem.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Values = std::map<juce::String, juce::String>;

class Settings : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isDirectory());
        file = folder.getChildFile("Kelm/Mixara App.settings");
    }

    std::unique_ptr<ApplicationSettings> make() { return std::make_unique<ApplicationSettings>(watcher, clock, file); }

    // The file as JUCE's XML reader sees it: name -> val of every VALUE.
    Values stored() const
    {
        Values values;
        auto root = juce::parseXML(file);
        if (root == nullptr)
            return values;
        EXPECT_EQ(root->getTagName(), juce::String("PROPERTIES"));
        for (auto* e : root->getChildWithTagNameIterator("VALUE"))
            values[e->getStringAttribute("name")] = e->getStringAttribute("val");
        return values;
    }

    void write(const juce::String& text)
    {
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText(text));
    }

    static juce::String xmlWith(const Values& values)
    {
        juce::String s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
        for (const auto& [k, v] : values)
            s << "  <VALUE name=\"" << k << "\" val=\"" << v << "\"/>\n";
        return s + "</PROPERTIES>\n";
    }

    testing_support::TempFolder temp;
    juce::File folder {temp.path()}, file;
    FakeAudioSystem audio {{"Speakers", "USB Headset", "Kelm Convoy Virtual Out"}, "Speakers"};
    OutputDeviceWatcher watcher {audio, {"Kelm Convoy", "Kelm QUORUM"}};
    ManualClock clock;
};

const Values firstRunFile {{"Mixara2Ip", ""},        {"Mixara2Port", "1234"},    {"SkipOrvaneUpdate", ""},
                           {"DontAskAutomount", "0"}, {"DontCheckManifest", "0"}, {"DontShowLMRAutoSwitching", "0"},
                           {"lastLMRMediaPath", ""},  {"TidelCustomMix", ""}};

TEST_F(Settings, AFirstRunWritesTheWrittenBackKeys3000msLater)
{
    auto settings = make();
    EXPECT_TRUE(settings->loadedCleanly());
    EXPECT_EQ(settings->appearance.get(), ApplicationSettings::AppearanceType::dark);
    EXPECT_EQ(settings->language.get(), juce::String("en"));
    EXPECT_EQ(settings->outputDevice.get(), juce::String("Speakers"));
    EXPECT_EQ(settings->mixara2Port.get(), 1234);
    EXPECT_EQ(settings->skipOrvaneUpdate.get(), juce::String());
    EXPECT_TRUE(settings->updateHost.get().isEmpty());

    clock.advance(2999);
    EXPECT_FALSE(file.exists());
    clock.advance(1);
    EXPECT_EQ(stored(), firstRunFile);
}

TEST_F(Settings, TwoChangesWithin3000msGiveOneWrite3000msAfterTheSecond)
{
    auto settings = make();
    clock.advance(3000);
    ASSERT_TRUE(file.deleteFile());

    settings->mixara2Ip.set("10.0.0.1");
    clock.advance(2000);
    settings->mixara2Ip.set("10.0.0.2");
    clock.advance(2999);
    EXPECT_FALSE(file.exists());
    clock.advance(1);
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(stored().at("Mixara2Ip"), juce::String("10.0.0.2"));

    // Setting an equal value is no change: nothing is written.
    ASSERT_TRUE(file.deleteFile());
    settings->mixara2Ip.set("10.0.0.2");
    settings->mixara2Ip.setAlways("10.0.0.2");
    clock.advance(10000);
    EXPECT_FALSE(file.exists());
}

TEST_F(Settings, EveryKeyRoundTripsAndPendingChangesAreWrittenAtDestruction)
{
    {
        auto s = make();
        s->appearance.set(ApplicationSettings::AppearanceType::light);
        s->outputDevice.set("USB Headset");
        s->localContentsPath.set("/home/u/Recordings");
        s->mixara2Ip.set("192.168.1.9");
        s->mixara2Port.set(4321);
        s->skipOrvaneUpdate.set("2.0.110");
        s->dontAskAutomount.set(true);
        s->dontCheckManifest.set(true);
        s->dontShowLMRAutoSwitching.set(true);
        s->lastLMRMediaPath.set("/media/clips");
        s->tidelCustomMix.set(R"({"mix": [1, 2]})");
        s->updateHost.set("updates.example");
    }
    const auto values = stored();
    EXPECT_EQ(values.at("Appearance"), juce::String("1"));
    EXPECT_EQ(values.at("DontAskAutomount"), juce::String("1"));
    EXPECT_EQ(values.at("OutputDevice"), juce::String("USB Headset"));

    auto s = make();
    EXPECT_EQ(s->appearance.get(), ApplicationSettings::AppearanceType::light);
    EXPECT_EQ(s->outputDevice.get(), juce::String("USB Headset"));
    EXPECT_EQ(s->localContentsPath.get(), juce::String("/home/u/Recordings"));
    EXPECT_EQ(s->mixara2Ip.get(), juce::String("192.168.1.9"));
    EXPECT_EQ(s->mixara2Port.get(), 4321);
    EXPECT_EQ(s->skipOrvaneUpdate.get(), juce::String("2.0.110"));
    EXPECT_TRUE(s->dontAskAutomount.get());
    EXPECT_TRUE(s->dontCheckManifest.get());
    EXPECT_TRUE(s->dontShowLMRAutoSwitching.get());
    EXPECT_EQ(s->lastLMRMediaPath.get(), juce::String("/media/clips"));
    EXPECT_EQ(s->tidelCustomMix.get(), juce::String(R"({"mix": [1, 2]})"));
    EXPECT_EQ(s->updateHost.get(), juce::String("updates.example"));
}

TEST_F(Settings, ANonNumericPortReadsAsZeroAndIsWrittenBack)
{
    write(xmlWith({{"Mixara2Port", "twelve"}, {"DontAskAutomount", "yes"}, {"DontCheckManifest", "7"}}));
    auto s = make();
    EXPECT_EQ(s->mixara2Port.get(), 0);
    EXPECT_FALSE(s->dontAskAutomount.get());
    EXPECT_TRUE(s->dontCheckManifest.get());
    clock.advance(3000);
    EXPECT_EQ(stored().at("Mixara2Port"), juce::String("0"));
    EXPECT_EQ(stored().at("DontCheckManifest"), juce::String("1"));
}

TEST_F(Settings, AStoredLanguageHasNoEffectAndStaysAsItIs)
{
    write(xmlWith({{"Language", "de"}}));
    auto s = make();
    EXPECT_EQ(s->language.get(), juce::String("en"));
    clock.advance(3000);
    EXPECT_EQ(stored().at("Language"), juce::String("de"));
}

TEST_F(Settings, TheOutputDeviceFollowsTheSystemDefaultButNotToAnExcludedName)
{
    write(xmlWith({{"OutputDevice", "Gone Device"}}));
    auto s = make();
    EXPECT_EQ(s->outputDevice.get(), juce::String("Speakers")); // the stored one is not present
    clock.advance(3000);
    EXPECT_EQ(stored().at("OutputDevice"), juce::String("Gone Device")); // kept until the value changes

    audio.setOutputs({"Speakers", "USB Headset", "Kelm Convoy Virtual Out"}, "Kelm Convoy Virtual Out");
    ASSERT_TRUE(testing_support::pumpUntil([&] { return audio.notices() == 1; }));
    testing_support::pumpFor(10);
    EXPECT_EQ(s->outputDevice.get(), juce::String("Speakers"));

    audio.setOutputs({"Speakers", "USB Headset"}, "USB Headset");
    ASSERT_TRUE(testing_support::pumpUntil([&] { return s->outputDevice.get() == "USB Headset"; }));
    clock.advance(3000);
    EXPECT_EQ(stored().at("OutputDevice"), juce::String("USB Headset"));
}

TEST_F(Settings, AStoredOutputDeviceThatIsPresentIsTaken)
{
    write(xmlWith({{"OutputDevice", "USB Headset"}}));
    EXPECT_EQ(make()->outputDevice.get(), juce::String("USB Headset"));
}

class UnreadableSettings : public Settings, public testing::WithParamInterface<std::string>
{
};

TEST_P(UnreadableSettings, ReadAsEmptyAndTheOldFileIsKeptAside)
{
    const auto& content = GetParam();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(content.data(), content.size()));

    auto s = make();
    EXPECT_FALSE(s->loadedCleanly());
    EXPECT_EQ(s->mixara2Port.get(), 1234);
    EXPECT_EQ(s->mixara2Ip.get(), juce::String());

    juce::MemoryBlock kept;
    ASSERT_TRUE(s->setAsideFile().loadFileAsData(kept));
    EXPECT_TRUE(kept.matches(content.data(), content.size()));

    clock.advance(3000);
    EXPECT_EQ(stored(), firstRunFile);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettings,
    testing::Values(std::string("<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"Mixara2Port\" val=\"99"), // truncated
                    std::string("\x89PNG\r\n\x1a\n\0\0\0garbage", 18),
                    std::string("<SETTINGS><VALUE name=\"Mixara2Port\" val=\"5\"/></SETTINGS>"), // another root
                    std::string("PROP\x7f\xff\xff\xff", 8),                                        // a binary header that lies
                    std::string(ApplicationSettings::maxFileBytes + 1, '<')));                   // far too large

TEST(SettingsFile, LivesInTheKelmFolderOfTheUsersConfiguration)
{
    const auto f = ApplicationSettings::defaultFile();
    EXPECT_EQ(f.getFileName(), juce::String("Mixara App.settings"));
    EXPECT_EQ(f.getParentDirectory().getFileName(), juce::String("Kelm"));
    EXPECT_EQ(f.getParentDirectory().getParentDirectory(),
              juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config"));
}

} // namespace
