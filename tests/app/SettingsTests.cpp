// The persisted settings against JUCE's own XML reader and a manual clock.
#include "app/ApplicationSettings.h"
#include "engine/OutputDeviceWatcher.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RefusedXmlShapes.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WithoutAccount.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::ScopedEnv;
using Values = std::map<juce::String, juce::String>;

// Dispatches every message queued for the message thread before this call:
// a marker posted now runs after them (bounded, so a stuck loop fails).
[[nodiscard]] bool pumpQueued()
{
    // The flag is shared with the queued lambda because pumpUntil may give up first. The lambda
    // can then still run after this function has returned, when a plain local would be gone.
    auto marker = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([marker] { *marker = true; });
    return testing_support::pumpUntil([&] { return *marker; });
}

// The file as JUCE's XML reader sees it: name -> val of every VALUE.
Values readValues(const juce::File& file)
{
    Values values;
    auto root = juce::parseXML(file);
    // A file that JUCE cannot parse gives an empty map without a failure here. The caller notices
    // through its comparison, or through at(), which throws for a missing key.
    if (root == nullptr)
        return values;
    EXPECT_EQ(root->getTagName(), juce::String("PROPERTIES"));
    for (auto* e : root->getChildWithTagNameIterator("VALUE"))
        values[e->getStringAttribute("name")] = e->getStringAttribute("val");
    return values;
}

// One VALUE's val as xmllint reads the file. JUCE's reader grows a string a
// character at a time, which takes minutes over a value of a megabyte.
std::optional<juce::String> storedByXmllint(const juce::File& file, const std::string& name)
{
    // The name is placed between single quotes in the XPath expression, so it must not hold one
    // itself. In XPath the string of an empty node set is empty, so a missing VALUE and one with
    // an empty val look alike here.
    auto text = testing_support::outputOf({ "/usr/bin/xmllint", "--xpath",
                                            "string(/PROPERTIES/VALUE[@name='" + name + "']/@val)",
                                            file.getFullPathName().toStdString() },
                                          testing_support::boundedWaitMs(30000));
    // Output that does not end in a line break counts as no answer. Just that last break is cut
    // off below, so one that belongs to the value itself stays.
    if (!text || text->empty() || text->back() != '\n')
        return std::nullopt;
    text->pop_back();
    return juce::String::fromUTF8(text->data(), static_cast<int>(text->size()));
}

// SetUp only works out the path and creates neither the folder nor the file, so a test that does
// not call write() begins as a first run. The clock moves only when a test advances it, which
// makes the save delay exact and free of real waiting.
class Settings : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isDirectory());
        file = folder.getChildFile("Kelm/Mixara App.settings");
    }

    // Each call builds a new object on the same file, watcher and clock. Calling it after the
    // earlier object is destroyed therefore stands for a restart of the program.
    std::unique_ptr<ApplicationSettings> make() { return std::make_unique<ApplicationSettings>(watcher, clock, file); }

    Values stored() const { return readValues(file); }

    void write(const juce::String& text)
    {
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText(text));
    }

    // Names and values go in unescaped, so a value with a quote, '&' or '<' would change or break
    // the XML. The entries come out in the map's key order, not in the order they are listed in a
    // test.
    static juce::String xmlWith(const Values& values)
    {
        juce::String s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
        for (const auto& [k, v] : values)
            s << "  <VALUE name=\"" << k << "\" val=\"" << v << "\"/>\n";
        return s + "</PROPERTIES>\n";
    }

    // The content of every copy set aside beside the file.
    std::multiset<std::string> keptCopies() const
    {
        // A multiset counts two copies with equal content as two, so a lost copy shows even if its
        // text matches another. The trailing wildcard finds ".unreadable" itself and any name that
        // continues it.
        std::multiset<std::string> copies;
        for (const auto& f : file.getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, false,
                                                                      file.getFileName() + ".unreadable*"))
            copies.insert(f.loadFileAsString().toStdString());
        return copies;
    }

    // Members are built in the order they are declared: folder takes its path from temp, and
    // watcher is handed audio, so neither pair can be swapped.
    testing_support::TempFolder temp;
    juce::File folder { temp.path() }, file;
    FakeAudioSystem audio { { "Speakers", "USB Headset", "Kelm Convoy Virtual Out" }, "Speakers" };
    OutputDeviceWatcher watcher { audio, { "Kelm Convoy", "Kelm QUORUM" } };
    ManualClock clock;
};

// These keys are written even if nobody sets them. Others, such as Appearance, OutputDevice and
// UpdateHost, are absent although get() gives a value for them, and they enter the file only after
// a change or when the file already held them.
const Values firstRunFile { { "Mixara2Ip", "" },          { "Mixara2Port", "1234" },
                            { "SkipOrvaneUpdate", "" },   { "DontAskAutomount", "0" },
                            { "DontCheckManifest", "0" }, { "DontShowLMRAutoSwitching", "0" },
                            { "lastLMRMediaPath", "" },   { "TidelCustomMix", "" } };

// Nothing is set here, so the save that comes due is the one scheduled by construction. The two
// steps pin the delay from both sides: no file at 2999 ms, the file at 3000 ms.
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
    EXPECT_EQ(settings->lumaraSftpAccount.get(), "rizevo") << "the consoles' own account unless named";

    clock.advance(2999);
    EXPECT_FALSE(file.exists());
    clock.advance(1);
    EXPECT_EQ(stored(), firstRunFile);
}

TEST_F(Settings, TwoChangesWithin3000msGiveOneWrite3000msAfterTheSecond)
{
    auto settings = make();
    clock.advance(3000);
    // With the first-run file deleted, the file's return is the sign that a save took place.
    ASSERT_TRUE(file.deleteFile());

    settings->mixara2Ip.set("10.0.0.1");
    clock.advance(2000);
    settings->mixara2Ip.set("10.0.0.2");
    // The changes come at 0 and 2000 ms, so the clock now stands at 4999 ms. A delay counted from
    // the first change would have written at 3000 ms already; each change starts the 3000 ms anew.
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

// The clock is never advanced in this test, so the file can come only from the save at the end of
// the first block, when the object is destroyed. The second object then has nothing but that file
// to take its values from.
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
        s->lumaraSftpAccount.set("consol");
    }
    const auto values = stored();
    EXPECT_EQ(values.at("LumaraSftpAccount"), juce::String("consol"));
    // The enum and the flags are stored as numbers, light as 1 and true as 1. Renumbering
    // AppearanceType would change the meaning of files already written.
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
    EXPECT_EQ(s->lumaraSftpAccount.get(), juce::String("consol"));
}

// A save keeps the values in the file's order, keys the program does not
// know among them; of a repeated key the last value stays, in the first
// one's place; keys the program adds follow.
TEST_F(Settings, ASaveKeepsTheFilesOrderAndARepeatedKeysLastValue)
{
    // Zeta comes twice, so it keeps its first place and takes the later value 2. The lower-case
    // zeta is a key of its own, since names are compared with their case. Mixara2Port is changed
    // below and must stay second.
    write("<PROPERTIES><VALUE name=\"Zeta\" val=\"1\"/><VALUE name=\"Mixara2Port\" val=\"4321\"/>"
          "<VALUE name=\"alpha\" val=\"a\"/><VALUE name=\"zeta\" val=\"lower\"/><VALUE name=\"Zeta\" val=\"2\"/>"
          "<VALUE name=\"Beta\" val=\"b\"/></PROPERTIES>");
    {
        auto s = make();
        EXPECT_EQ(s->mixara2Port.get(), 4321);
        s->mixara2Port.set(5000);
    }
    auto root = juce::parseXML(file);
    ASSERT_NE(root, nullptr);
    std::vector<std::pair<juce::String, juce::String>> values;
    // The elements are read into a vector here because readValues() returns a map, which would
    // hide both their order and a repeated key.
    for (auto* e : root->getChildWithTagNameIterator("VALUE"))
        values.emplace_back(e->getStringAttribute("name"), e->getStringAttribute("val"));
    ASSERT_GE(values.size(), 5u);
    const std::vector<std::pair<juce::String, juce::String>> kept { { "Zeta", "2" },
                                                                    { "Mixara2Port", "5000" },
                                                                    { "alpha", "a" },
                                                                    { "zeta", "lower" },
                                                                    { "Beta", "b" } };
    EXPECT_EQ(std::vector(values.begin(), values.begin() + 5), kept);
    std::set<juce::String> added;
    // The added keys are gathered in a set because their order among themselves is not part of
    // what this test fixes. Expected are the first-run keys without Mixara2Port, which the file
    // already had.
    for (auto v = values.begin() + 5; v != values.end(); ++v)
        added.insert(v->first);
    std::set<juce::String> expected;
    for (const auto& [key, value] : firstRunFile)
        if (key != "Mixara2Port")
            expected.insert(key);
    EXPECT_EQ(added, expected) << "each key the program writes back, once";
}

TEST_F(Settings, TheUpdateSigningKeyIsEmptyUnsetAndKeepsItsLinesThroughTheFile)
{
    const juce::String key = "-----BEGIN PUBLIC KEY-----\n"
                             "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEexample+line+one\n"
                             "second+line+of+the+key==\n"
                             "-----END PUBLIC KEY-----";
    {
        auto s = make();
        EXPECT_TRUE(s->updateSigningKey.get().isEmpty());
        clock.advance(3000);
        EXPECT_EQ(stored().count("UpdateSigningKey"), 0u);
        // A conforming XML reader turns a raw line break inside an attribute into a space, so the
        // breaks have to be written as character references to survive.
        s->updateSigningKey.set(key);
    }
    // JUCE's XML reader sees the line breaks, which PEM needs.
    EXPECT_EQ(stored().at("UpdateSigningKey"), key);
    EXPECT_EQ(make()->updateSigningKey.get(), key);
}

TEST_F(Settings, TheCallingPortalHostIsReadTrimmedAndWrittenOnlyOnceSet)
{
    {
        auto s = make();
        EXPECT_TRUE(s->callingPortalHost.get().isEmpty());
        clock.advance(3000);
        EXPECT_EQ(stored().count("CallingPortalHost"), 0u);
    }
    // The first object is already destroyed, so no save of its own can replace this text before
    // the next one reads it.
    write(xmlWith({ { "CallingPortalHost", "  portal.example:8443 " } }));
    {
        auto s = make();
        EXPECT_EQ(s->callingPortalHost.get(), juce::String("portal.example:8443"));
        clock.advance(3000);
        // Read, not written back: the file keeps the user's own text.
        EXPECT_EQ(stored().at("CallingPortalHost"), juce::String("  portal.example:8443 "));
        s->callingPortalHost.set("join.example");
    }
    EXPECT_EQ(stored().at("CallingPortalHost"), juce::String("join.example"));
}

TEST_F(Settings, ThePreviewsAccountAndHelpAddressHaveTheirDefaultsAndAreReadFromTheFile)
{
    {
        auto s = make();
        EXPECT_EQ(s->lumaraPreviewUser.get(), juce::String("preview1"));
        EXPECT_EQ(s->lumaraPreviewPassword.get(), juce::String("tulip872"));
        EXPECT_TRUE(s->lumaraPreviewHelpUrl.get().isEmpty());
        clock.advance(3000);
        // The defaults come from get() alone. Leaving them out of the file means that a user who
        // never set them follows the program's defaults.
        for (const char* key : { "LumaraPreviewUser", "LumaraPreviewPassword", "LumaraPreviewHelpUrl" })
            EXPECT_EQ(stored().count(key), 0u) << key;
    }
    write(xmlWith({ { "LumaraPreviewUser", "viewer" },
                    { "LumaraPreviewPassword", "a@b:c" },
                    { "LumaraPreviewHelpUrl", " https://help.example/preview " } }));
    auto s = make();
    // The password holds '@' and ':', which separate the parts of a URL, and must come back
    // unchanged. The help address was written with a space in front, which reading removes.
    EXPECT_EQ(s->lumaraPreviewUser.get(), juce::String("viewer"));
    EXPECT_EQ(s->lumaraPreviewPassword.get(), juce::String("a@b:c"));
    EXPECT_EQ(s->lumaraPreviewHelpUrl.get(), juce::String("https://help.example/preview"));
}

// Text that is no number reads as 0, not as the default 1234, and for a flag "yes" is therefore
// false while "7" is true. These keys are written back on the first save without any set(), so the
// file then holds the normalised "0" and "1".
TEST_F(Settings, ANonNumericPortReadsAsZeroAndIsWrittenBack)
{
    write(xmlWith({ { "Mixara2Port", "twelve" }, { "DontAskAutomount", "yes" }, { "DontCheckManifest", "7" } }));
    auto s = make();
    EXPECT_EQ(s->mixara2Port.get(), 0);
    EXPECT_FALSE(s->dontAskAutomount.get());
    EXPECT_TRUE(s->dontCheckManifest.get());
    clock.advance(3000);
    EXPECT_EQ(stored().at("Mixara2Port"), juce::String("0"));
    EXPECT_EQ(stored().at("DontCheckManifest"), juce::String("1"));
}

// Language is not among the keys written back, so the stored "de" survives the save just as an
// unknown key would, although get() reports "en".
TEST_F(Settings, AStoredLanguageHasNoEffectAndStaysAsItIs)
{
    write(xmlWith({ { "Language", "de" } }));
    auto s = make();
    EXPECT_EQ(s->language.get(), juce::String("en"));
    clock.advance(3000);
    EXPECT_EQ(stored().at("Language"), juce::String("de"));
}

TEST_F(Settings, TheOutputDeviceFollowsTheSystemDefaultButNotToAnExcludedName)
{
    write(xmlWith({ { "OutputDevice", "Gone Device" } }));
    auto s = make();
    EXPECT_EQ(s->outputDevice.get(), juce::String("Speakers")); // the stored one is not present
    clock.advance(3000);
    EXPECT_EQ(stored().at("OutputDevice"), juce::String("Gone Device")); // kept until the value changes

    audio.setOutputs({ "Speakers", "USB Headset", "Kelm Convoy Virtual Out" }, "Kelm Convoy Virtual Out");
    // The value is expected to stay the same, so waiting for it would succeed before the notice
    // was handled. The test waits for the notice first and then lets the queue run dry. "Kelm
    // Convoy Virtual Out" only begins with the excluded "Kelm Convoy", and that is enough to
    // exclude it.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return audio.notices() == 1; }));
    ASSERT_TRUE(pumpQueued()); // whatever handling the notice posted
    EXPECT_EQ(s->outputDevice.get(), juce::String("Speakers"));

    // This default is not excluded, so the value really changes. That change is what finally
    // replaces the stored "Gone Device".
    audio.setOutputs({ "Speakers", "USB Headset" }, "USB Headset");
    ASSERT_TRUE(testing_support::pumpUntil([&] { return s->outputDevice.get() == "USB Headset"; }));
    clock.advance(3000);
    EXPECT_EQ(stored().at("OutputDevice"), juce::String("USB Headset"));
}

// The system default is "Speakers", so getting "USB Headset" shows that a stored device which is
// present goes before the default.
TEST_F(Settings, AStoredOutputDeviceThatIsPresentIsTaken)
{
    write(xmlWith({ { "OutputDevice", "USB Headset" } }));
    EXPECT_EQ(make()->outputDevice.get(), juce::String("USB Headset"));
}

class UnreadableSettings : public Settings, public testing::WithParamInterface<std::string>
{
};

TEST_P(UnreadableSettings, ReadAsEmptyAndTheOldFileIsKeptAside)
{
    const auto& content = GetParam();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // The content is written as raw bytes, since some of the cases hold null bytes or are not
    // valid UTF-8 and would not pass through juce::String unchanged.
    ASSERT_TRUE(file.replaceWithData(content.data(), content.size()));

    auto s = make();
    EXPECT_FALSE(s->loadedCleanly());
    // Two of the cases hold a port, 99 and 5, yet the default is expected: nothing is salvaged
    // from a file that is refused.
    EXPECT_EQ(s->mixara2Port.get(), 1234);
    EXPECT_EQ(s->mixara2Ip.get(), juce::String());

    juce::MemoryBlock kept;
    ASSERT_TRUE(s->setAsideFile().loadFileAsData(kept));
    EXPECT_TRUE(kept.matches(content.data(), content.size()));

    clock.advance(3000);
    EXPECT_EQ(stored(), firstRunFile);
}

// The binary cases give their length explicitly because a std::string built from a bare literal
// ends at the first null byte: the second case is 18 bytes, of which 8 come before it. The last
// case is one byte over the limit.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettings,
    testing::Values(
        std::string("<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"Mixara2Port\" val=\"99"), // truncated
        std::string("\x89PNG\r\n\x1a\n\0\0\0garbage", 18),
        std::string("<SETTINGS><VALUE name=\"Mixara2Port\" val=\"5\"/></SETTINGS>"), // another root
        std::string("PROP\x7f\xff\xff\xff", 8),                                      // a binary header that lies
        std::string(ApplicationSettings::maxFileBytes + 1, '<')));                   // far too large

// Every shape the XML reader refuses is set aside and read as empty; the
// texts right at its limits are read.
TEST_F(Settings, EveryRefusedShapeIsSetAsideAndTheTextsAtTheLimitsAreRead)
{
    testing_support::XmlFrame frame;
    frame.head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"Mixara2Port\" val=\"4321\"/>\n";
    frame.tail = "</PROPERTIES>\n";
    frame.maxBytes = static_cast<std::size_t>(ApplicationSettings::maxFileBytes);
    // These counts describe the head and must change with it: two elements, PROPERTIES and VALUE,
    // and four names, PROPERTIES, VALUE, name and val.
    frame.elements = 2;
    frame.maxNames = ApplicationSettings::maxNames;
    frame.names = 4;
    // The callback loads one text and returns true if it was refused. The port tells the two
    // outcomes apart: 4321 stands in the head of each text, 1234 is the default. The same path
    // serves for all the texts, since each call replaces what the previous object left there.
    testing_support::expectXmlShapesReadAsTheyShould(
        frame,
        [&](const std::string& text) {
            EXPECT_TRUE(file.getParentDirectory().createDirectory());
            EXPECT_TRUE(file.replaceWithData(text.data(), text.size()));
            auto s = make();
            const bool unreadable = !s->loadedCleanly();
            EXPECT_EQ(s->mixara2Port.get(), unreadable ? 1234 : 4321);
            if (unreadable)
            {
                juce::MemoryBlock kept;
                EXPECT_TRUE(s->setAsideFile().loadFileAsData(kept));
                EXPECT_TRUE(kept.matches(text.data(), text.size()));
            }
            return unreadable;
        },
        true);
}

// JUCE's recursive reader ran out of stack on this file.
TEST_F(Settings, AHundredThousandLevelsNeitherCrashNorAreReadAndTheFileIsKeptAside)
{
    const auto deep = "<PROPERTIES><VALUE name=\"Mixara2Port\" val=\"4321\"/><VALUE name=\"x\">"
                      + testing_support::nestedXml(100'000) + "</VALUE></PROPERTIES>";
    write(juce::String(deep));
    // The message is printed during construction, so the capture surrounds just that and ends
    // before the expectations run.
    testing::internal::CaptureStderr();
    auto s = make();
    const auto said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s->loadedCleanly());
    EXPECT_EQ(s->mixara2Port.get(), 1234);
    EXPECT_EQ(s->setAsideFile().loadFileAsString().toStdString(), deep);
    // Byte 252, counted from 0, is where level 65 opens. The text ahead of the nested part is 12 +
    // 38 + 16 = 66 bytes and leaves two levels open, PROPERTIES and the second VALUE. The 62
    // levels that are still allowed take the other 186 bytes, three for each opening tag.
    EXPECT_EQ(said, "Mixara App: the settings file " + file.getFullPathName().toStdString()
                        + " could not be read (nesting deeper than 64 levels at byte 252); kept as "
                        + s->setAsideFile().getFullPathName().toStdString() + ", starting from the defaults\n");
    clock.advance(3000);
    EXPECT_EQ(stored(), firstRunFile);
}

// A value holding XML text is kept as text, never read as XML on its way
// back into the file (JUCE's writer read it with its recursive reader):
// set here, and read from a file that holds it escaped.
TEST_F(Settings, AValueThatLooksLikeXmlIsWrittenAsTextWhateverItsDepth)
{
    const auto deep = juce::String(testing_support::nestedXml(100'000));
    {
        auto s = make();
        s->tidelCustomMix.set(deep);
        EXPECT_TRUE(s->saveNow());
    }
    EXPECT_EQ(storedByXmllint(file, "TidelCustomMix"), std::optional<juce::String>(deep));
    auto again = make();
    EXPECT_TRUE(again->loadedCleanly());
    EXPECT_EQ(again->tidelCustomMix.get(), deep);
    // Changing another setting makes the second object write the whole file again, this time with
    // a deep value that it had read and not been given by set().
    again->mixara2Port.set(99);
    EXPECT_TRUE(again->saveNow());
    EXPECT_EQ(storedByXmllint(file, "TidelCustomMix"), std::optional<juce::String>(deep));
    EXPECT_EQ(storedByXmllint(file, "Mixara2Port"), std::optional<juce::String>("99"));
}

// JUCE's PropertiesFile stores a value that parses as XML as a child element instead of a val
// attribute. Such a file must still load, with the child turned back into text, its attributes
// included.
TEST_F(Settings, AValueWrittenAsAnElementByJuceIsReadAsItsText)
{
    write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"TidelCustomMix\"><mix a=\"1\">"
          "Talk</mix></VALUE>\n</PROPERTIES>\n");
    auto s = make();
    EXPECT_TRUE(s->loadedCleanly());
    EXPECT_EQ(s->tidelCustomMix.get(), "<mix a=\"1\">Talk</mix>");
}

TEST_F(Settings, BadFilesInARowKeepEveryEarlierCopyUntilTheBoundDropsTheOldest)
{
    const auto bound = static_cast<std::size_t>(ApplicationSettings::keptSetAsideCopies);
    std::vector<std::string> bad;
    for (std::size_t i = 0; i < bound + 2; ++i)
    {
        // The number makes each content different, so the comparison below shows which copies were
        // dropped and not just how many are left.
        bad.push_back("<PROPERTIES><VALUE name=\"Mixara2Port\" val=\"" + std::to_string(i)); // truncated
        write(bad.back());
        auto s = make();
        EXPECT_FALSE(s->loadedCleanly());
        EXPECT_EQ(s->setAsideFile().loadFileAsString().toStdString(), bad.back());
        // The fresh file is written, and the next bad one takes its place.
        clock.advance(3000);
        // The expected copies are the last ones up to the bound. With a bound of 3, for example,
        // files 1 to 3 would all be kept, and after file 4 the copies would be those of 2, 3 and
        // 4.
        const auto first = bad.size() > bound ? bad.end() - static_cast<std::ptrdiff_t>(bound) : bad.begin();
        EXPECT_EQ(keptCopies(), std::multiset<std::string>(first, bad.end())) << "after bad file " << i + 1;
    }
}

// The plain ".unreadable" name is already taken here, so the new copy has to go under another
// name, which setAsideFile() reports.
TEST_F(Settings, ACopySetAsideByAnEarlierVersionIsNotOverwritten)
{
    const juce::String bad = "<PROPERTIES><VALUE name=\"Mixara2Port\" val=\"9";
    write(bad);
    const auto earlier = file.getSiblingFile(file.getFileName() + ".unreadable");
    ASSERT_TRUE(earlier.replaceWithText("kept by an earlier version"));
    auto s = make();
    EXPECT_EQ(earlier.loadFileAsString(), juce::String("kept by an earlier version"));
    EXPECT_EQ(s->setAsideFile().loadFileAsString(), bad);
}

TEST_F(Settings, AValidFileOf16MiBIsRead)
{
    constexpr int size = 16 * 1024 * 1024;
    const auto frame = xmlWith({ { "Mixara2Port", "4321" }, { "TidelCustomMix", "@" } });
    // The file is first written with an empty mix so that its size on disc gives the exact number
    // of bytes around the value. The mix then fills the rest up to 16777216 bytes, at one byte a
    // character.
    write(frame.replace("@", {}));
    const auto mix = juce::String::repeatedString("m", size - static_cast<int>(file.getSize()));
    write(frame.replace("@", mix));
    ASSERT_EQ(file.getSize(), size);

    auto s = make();
    EXPECT_TRUE(s->loadedCleanly());
    EXPECT_EQ(s->mixara2Port.get(), 4321);
    EXPECT_EQ(s->tidelCustomMix.get(), mix);
}

TEST_F(Settings, AFileFarAboveTheBoundIsSetAsideUnread)
{
    // 64 GiB without a block on disc: reading it whole would exhaust memory.
    constexpr std::uintmax_t size = std::uintmax_t { 64 } << 30;
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.create());
    std::error_code error;
    std::filesystem::resize_file(file.getFullPathName().toStdString(), size, error);
    ASSERT_FALSE(error) << error.message();

    auto s = make();
    EXPECT_FALSE(s->loadedCleanly());
    // Only the size is compared, since loading the copy to check its content would need the very
    // memory this test must not use.
    EXPECT_EQ(static_cast<std::uintmax_t>(s->setAsideFile().getSize()), size);
    EXPECT_EQ(s->mixara2Port.get(), 1234);
}

TEST_F(Settings, APipeInPlaceOfTheFileIsSetAsideUnopened)
{
    // Opening a pipe to read it would wait for a writer for ever. Should it
    // be opened, a writer comes by and goes, so the test fails and ends.
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const auto path = file.getFullPathName().toStdString();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Both flags are shared between the two threads, so they are atomic. The writer stops once
    // either is set: done after the settings are built, opened after it has found a reader.
    std::atomic<bool> done { false }, opened { false };
    std::thread writer([&] {
        while (!done && !opened)
        {
            // Without a reader, a non-blocking open for writing fails at once.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
            {
                opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    auto s = make();
    // This must come before join(), because on a pipe that nobody opens the writer's loop ends
    // only through this flag. After the join the value of opened is final.
    done = true;
    writer.join();
    EXPECT_FALSE(opened) << "the pipe was opened";
    EXPECT_FALSE(s->loadedCleanly());
    // Only its existence is checked, as reading the copy would block on the pipe in the same way.
    EXPECT_TRUE(s->setAsideFile().exists());
    clock.advance(3000);
    EXPECT_EQ(stored(), firstRunFile);
}

TEST(SettingsFile, LivesInTheKelmFolderOfTheUsersConfiguration)
{
    const ScopedEnv configHome("XDG_CONFIG_HOME", nullptr);
    const auto f = ApplicationSettings::defaultFile();
    EXPECT_EQ(f.getFileName(), juce::String("Mixara App.settings"));
    EXPECT_EQ(f.getParentDirectory().getFileName(), juce::String("Kelm"));
    EXPECT_EQ(f.getParentDirectory().getParentDirectory(),
              juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config"));
}

// With no home folder to be found the settings have no file: a change is
// not saved anywhere (never at the root, "/.config/Kelm/..."), and the first
// save says why.
TEST(SettingsFile, WithNoHomeFolderAtAllNothingIsSavedAndTheFirstSaveSaysWhy)
{
    // The rest runs only where withoutAccount() holds. Elsewhere the whole test is handed to
    // runAgainWithoutAccount() and this run ends here.
    if (!testing_support::withoutAccount())
        return testing_support::runAgainWithoutAccount();
    const ScopedEnv configHome("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(ApplicationSettings::defaultLocation().file.getFullPathName(), "");
    EXPECT_EQ(ApplicationSettings::defaultLocation().earlier.getFullPathName(), "");
    FakeAudioSystem audio { { "Speakers" }, "Speakers" };
    OutputDeviceWatcher watcher { audio, { "Kelm Convoy" } };
    ManualClock clock;
    ApplicationSettings s(watcher, clock);
    EXPECT_EQ(s.file().getFullPathName(), "");
    s.mixara2Port.set(4321);
    // The capture spans two failed saves with a change between them, while the expected text holds
    // the message once: the second failure must be silent.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.saveNow());
    s.mixara2Port.set(4322);
    EXPECT_FALSE(s.saveNow());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Mixara App: settings cannot be saved: no folder for it: neither XDG_CONFIG_HOME nor HOME names an "
              "absolute folder, and the account has no home\n");
}

// A home and a configuration folder of the test's own; "@" in a value of
// XDG_CONFIG_HOME stands for the test's temporary folder.
class SettingsPlace : public testing::Test
{
protected:
    // The path is appended to the folder's name as it is, so it has to start with a slash.
    juce::File at(const char* path) const { return juce::File(juce::String(temp.path()) + path); }
    juce::File oldPlace() const { return at("/home/.config/Kelm/Mixara App.settings"); }
    juce::File newPlace() const { return at("/xdg/Kelm/Mixara App.settings"); }

    static void write(const juce::File& f, const Values& values)
    {
        juce::String s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
        for (const auto& [k, v] : values)
            s << "  <VALUE name=\"" << k << "\" val=\"" << v << "\"/>\n";
        ASSERT_TRUE(f.getParentDirectory().createDirectory());
        ASSERT_TRUE(f.replaceWithText(s + "</PROPERTIES>\n"));
    }

    testing_support::TempFolder temp;
    // HOME has to point into the temporary folder before a test asks for a default location,
    // otherwise the lookup would lead to the real user's settings. It is built from temp, which is
    // why temp is declared first.
    ScopedEnv home { "HOME", (temp.path() + "/home").c_str() };
    FakeAudioSystem audio { { "Speakers" }, "Speakers" };
    OutputDeviceWatcher watcher { audio, { "Kelm Convoy", "Kelm QUORUM" } };
    ManualClock clock;
};

// The folder is the one expected to hold "Kelm", given relative to the test's temporary folder.
// The output operator lets GoogleTest name the failing case in readable form.
struct ConfigHomeCase
{
    const char* value; // nullptr: unset
    const char* folder;

    friend std::ostream& operator<<(std::ostream& out, const ConfigHomeCase& c)
    {
        return out << "XDG_CONFIG_HOME=" << (c.value != nullptr ? c.value : "(unset)");
    }
};

class SettingsConfigHome : public SettingsPlace, public testing::WithParamInterface<ConfigHomeCase>
{
};

TEST_P(SettingsConfigHome, DecidesTheFolder)
{
    // The optional keeps unset apart from empty: no value unsets the variable, while "" sets it to
    // nothing. It also owns the string that c_str() points into.
    const auto value = GetParam().value == nullptr
                           ? std::optional<std::string>()
                           : juce::String(GetParam().value).replace("@", temp.path()).toStdString();
    const ScopedEnv configHome("XDG_CONFIG_HOME", value ? value->c_str() : nullptr);
    EXPECT_EQ(ApplicationSettings::defaultFile().getFullPathName(),
              at(GetParam().folder).getChildFile("Kelm/Mixara App.settings").getFullPathName());
}

// Only an absolute path is followed; the other values fall back to .config in the home folder.
// "@/xdg" and "@/xdg/" must give the same folder, so a slash at the end makes no difference.
INSTANTIATE_TEST_SUITE_P(Values, SettingsConfigHome,
                         testing::Values(ConfigHomeCase { nullptr, "/home/.config" },
                                         ConfigHomeCase { "", "/home/.config" },
                                         ConfigHomeCase { "xdg", "/home/.config" },   // relative: not to be used
                                         ConfigHomeCase { "~/xdg", "/home/.config" }, // no shell expands it
                                         ConfigHomeCase { "@/xdg", "/xdg" }, ConfigHomeCase { "@/xdg/", "/xdg" }));

TEST_F(SettingsPlace, AFileInTheOldPlaceIsReadUntilTheNewPlaceHasOne)
{
    const ScopedEnv configHome("XDG_CONFIG_HOME", (temp.path() + "/xdg").c_str());
    write(oldPlace(), { { "Mixara2Port", "4321" }, { "UpdateHost", "updates.example" } });
    const auto before = oldPlace().loadFileAsString();
    {
        ApplicationSettings s(watcher, clock);
        EXPECT_TRUE(s.loadedCleanly());
        // The values come from the old place, yet file() already names the new one, where the
        // saves go.
        EXPECT_EQ(s.file().getFullPathName(), newPlace().getFullPathName());
        EXPECT_EQ(s.mixara2Port.get(), 4321);
        EXPECT_EQ(s.updateHost.get(), juce::String("updates.example"));
        clock.advance(3000);
        ASSERT_TRUE(newPlace().existsAsFile());
        // This change comes after the save and is written when the object is destroyed at the end
        // of the block.
        s.mixara2Ip.set("10.0.0.9");
    }
    EXPECT_EQ(oldPlace().loadFileAsString(), before);

    // From now on the new place is the one read.
    write(oldPlace(), { { "Mixara2Port", "1111" } });
    ApplicationSettings s(watcher, clock);
    EXPECT_EQ(s.mixara2Port.get(), 4321);
    EXPECT_EQ(s.mixara2Ip.get(), juce::String("10.0.0.9"));
    // The old file was rewritten without UpdateHost, so the value can come only from the new one.
    // The first save therefore carried it over, although it is not a key that a first run writes.
    EXPECT_EQ(s.updateHost.get(), juce::String("updates.example"));
}

// A refused file in the settings' own place is moved aside, but one in the old place is only read.
// It keeps its name and content, and no copy appears beside it, so its folder still holds exactly
// one entry. The defaults go to the new place when the object is destroyed.
TEST_F(SettingsPlace, AnUnreadableFileInTheOldPlaceIsLeftAsItIs)
{
    const ScopedEnv configHome("XDG_CONFIG_HOME", (temp.path() + "/xdg").c_str());
    ASSERT_TRUE(oldPlace().getParentDirectory().createDirectory());
    ASSERT_TRUE(oldPlace().replaceWithText("<PROPERTIES><VALUE name=\"Mixara2Port\" val=\"4"));
    {
        ApplicationSettings s(watcher, clock);
        EXPECT_EQ(s.mixara2Port.get(), 1234);
    }
    EXPECT_EQ(oldPlace().loadFileAsString(), juce::String("<PROPERTIES><VALUE name=\"Mixara2Port\" val=\"4"));
    EXPECT_EQ(oldPlace().getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ(readValues(newPlace()), firstRunFile);
}

} // namespace
