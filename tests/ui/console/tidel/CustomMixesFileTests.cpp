// The custom mixes file: its bytes against Python's json module, reading
// back what users and crashes leave, and saving that never loses a profile.
#include "ui/console/tidel/CustomMixesFile.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using testing_support::readWhole;
using testing_support::writeWhole;

namespace {

// Builds the expected document from the records on stdin with its own key
// table, and compares the file's bytes with json.dumps of it.
const char* const pythonDump = R"(
import json, struct, sys
inputs = ['mics', 'hdst', 'wifi', 'pads', 'usb1', 'hdmi', 'usb2']
levels = [n + 'Stream' for n in inputs] + [n + 'Hdphn' for n in inputs]
links = [n + 'Link' for n in inputs]
doc = {}
for line in sys.stdin.read().splitlines():
    parts = line.split(' ')
    name = bytes.fromhex(parts[0]).decode('utf-8')
    entry = {}
    for i in range(14):
        entry[levels[i]] = struct.unpack('<f', struct.pack('<I', int(parts[1 + i])))[0]
    for i in range(7):
        entry[links[i]] = 1.0 if parts[15 + i] == '1' else 0.0
    doc[name] = [{'key': k, 'value': entry[k]} for k in sorted(entry)]
actual = open(sys.argv[1], 'rb').read()
assert (json.loads(actual.decode('utf-8')) if actual else {}) == doc, 'another document'
expected = json.dumps(doc, indent=4, ensure_ascii=False).encode('utf-8') if doc else b''
if actual != expected:
    at = next(i for i in range(min(len(actual), len(expected)) + 1) if actual[i:i+1] != expected[i:i+1])
    print('differs at', at, actual[max(0, at - 40):at + 40], expected[max(0, at - 40):at + 40])
    sys.exit(1)
print(len(doc))
)";

// Writes one line for the script: the name in hex, 14 levels as the decimal value of their float
// bits, then 7 links as 1 or 0. Hex carries quotes, tabs and control characters past the script's
// splitting into lines and fields, and the group size of 0 keeps spaces out of it. An empty name
// leaves an empty first field, which `split(' ')` preserves.
std::string recordLine(const TidelMixPreset& mix)
{
    std::string line = juce::String::toHexString(mix.name.toRawUTF8(), static_cast<int>(mix.name.getNumBytesAsUTF8()),
                                                 0)
                           .toStdString();
    for (const float level : mix.levels)
    {
        std::uint32_t bits = 0;
        // Copying the bits hands Python the exact float32, so no decimal conversion on the C++
        // side can hide a difference in the file.
        std::memcpy(&bits, &level, sizeof bits);
        line += ' ' + std::to_string(bits);
    }
    for (const bool link : mix.links)
        line += link ? " 1" : " 0";
    return line + "\n";
}

// All 14 levels get the same value and all 7 links the same state, so a test changes just the
// entries it is about. The name is decoded as UTF-8 because some tests pass names outside ASCII.
TidelMixPreset profile(const char* name, float level, bool linked = true)
{
    TidelMixPreset mix { juce::String::fromUTF8(name), {}, {} };
    mix.levels.fill(level);
    mix.links.fill(linked);
    return mix;
}

// The three members depend on their order: the temporary folder is made first, then
// XDG_CONFIG_HOME points to it, and then the file's path is asked for. With `file` ahead of `env`
// the path would be resolved under the user's own configuration.
class CustomMixesFile : public ::testing::Test
{
protected:
    testing_support::TempFolder home;
    testing_support::ScopedEnv env { "XDG_CONFIG_HOME", home.path().c_str() };
    juce::File file = GetCustomMixesFile();

    void put(const std::string& text)
    {
        // The fixture does not make the folder, and some tests delete it between cases, so it is
        // created before each write.
        file.getParentDirectory().createDirectory();
        writeWhole(file.getFullPathName().toStdString(), text);
    }
    std::string bytes() const { return readWhole(file.getFullPathName().toStdString()); }
    // Copies kept by a save lie beside the file with ".unreadable" in their names. Subfolders are
    // not searched.
    juce::Array<juce::File> asideCopies() const
    {
        return file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.unreadable*");
    }
    // Loading can also write: a profile with missing entries is completed and the file rewritten.
    // Tests that compare bytes afterwards rely on this.
    std::vector<TidelMixPreset> load()
    {
        CustomMixList list;
        LoadCustomMixes(list);
        return list.mixes;
    }
    // The file's bytes checked by Python against the records.
    void expectPythonAgrees(const std::vector<TidelMixPreset>& mixes)
    {
        std::string input;
        for (const auto& mix : mixes)
            input += recordLine(mix);
        const auto run = testing_support::runCapturing(
            { "/usr/bin/python3", "-c", pythonDump, file.getFullPathName().toStdString() }, input);
        ASSERT_EQ(run.status, 0) << run.output;
        // The script prints the number of profiles as its last step, so this also shows that it
        // ran to its end and saw every record.
        EXPECT_EQ(run.output, std::to_string(mixes.size()) + "\n");
    }
};

} // namespace

TEST_F(CustomMixesFile, BytesEqualPythonsDumpForGridRandomAndOddValuesAndNames)
{
    CustomMixList list;
    // The 101 fader steps as float32.
    for (int p = 0; p * 14 < 101; ++p)
    {
        auto mix = profile(("grid " + std::to_string(p)).c_str(), 0.0f, p % 2 == 0);
        for (int i = 0; i < 14; ++i)
            mix.levels[static_cast<std::size_t>(i)] = static_cast<float>(std::min(p * 14 + i, 100)) / 100.0f;
        list.mixes.push_back(mix);
    }
    // 10 000 random float32 in [1e-6, 1].
    std::mt19937 random(66);
    std::uniform_real_distribution<float> level(1e-6f, 1.0f);
    // p runs to 714, since 714 * 14 = 9996, which gives 715 profiles and 10 010 values.
    for (int p = 0; p * 14 < 10000; ++p)
    {
        auto mix = profile(("random " + std::to_string(p)).c_str(), 0.0f);
        for (auto& l : mix.levels)
            l = level(random);
        list.mixes.push_back(mix);
    }
    // Every branch of the number layout, values outside 0..1 included.
    auto odd = profile("Evening", 0.71f);
    // Python writes a float with an exponent below 1e-4 and from 1e16 up, so the values stand on
    // both sides of those limits. 1e-4f itself widens to slightly less than 1e-4 and takes the
    // exponent form. The sign of -0.0 is caught by the byte comparison, as 0.0 == -0.0 holds for
    // numbers.
    const float values[] = { 1.234e-5f, 1e-5f, 1e-4f, 0.0f,      -0.0f, 1.0f,    5.0f,
                             1e15f,     1e16f, 3e38f, 123456.7f, -0.5f, 1.5e-7f, 2.0f };
    std::copy(std::begin(values), std::end(values), odd.levels.begin());
    list.mixes.push_back(odd);
    // With `ensure_ascii=False` the accented and Japanese letters stay as raw UTF-8, while the
    // quote, backslash, tab and 0x01 need JSON escapes. The empty string is a valid member name
    // too.
    for (const char* name : { "Caf\xc3\xa9", "a\"b\\c", "\xe6\x97\xa5\xe6\x9c\xac", "tab\there\x01", "" })
        list.mixes.push_back(profile(name, 0.5f, false));

    ASSERT_TRUE(SaveCustomMixes(list));
    expectPythonAgrees(list.mixes);
    // Step 71 of the grid gives this value. The float is widened to a double and written with the
    // digits that double needs, so 0.71f does not appear as 0.71.
    EXPECT_NE(bytes().find("\"value\": 0.7099999785423279\n"), std::string::npos);
    EXPECT_NE(bytes().find("\"value\": 1.2339999557298142e-05\n"), std::string::npos);
    // The file ends at the closing brace, without a newline.
    EXPECT_EQ(bytes().back(), '}');
    EXPECT_EQ(load(), list.mixes);
}

TEST_F(CustomMixesFile, AnEmptyListIsAnEmptyFileThatReadsEmptyAndStaysUnwritten)
{
    CustomMixList list;
    // No profiles means a file of zero bytes, not "{}". The script likewise takes an empty file as
    // an empty document.
    ASSERT_TRUE(SaveCustomMixes(list));
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getSize(), 0);
    expectPythonAgrees({});
    // Loading must leave an empty file alone: it is neither completed, which would change its
    // time, nor set aside as unreadable.
    const auto before = file.getLastModificationTime();
    EXPECT_TRUE(load().empty());
    EXPECT_EQ(file.getLastModificationTime(), before);
    EXPECT_TRUE(asideCopies().isEmpty());
}

TEST_F(CustomMixesFile, ReadingTakesWhatItCanAndCompletesTheRest)
{
    const auto full = [](const char* name, float level) { return formatCustomMixes({ profile(name, level) }); };
    // The body of one member: `"name": [...]`.
    const auto member = [&](const char* name, float level) {
        const auto text = full(name, level);
        // Cuts the opening brace, newline and four spaces (6 characters) and the closing newline
        // and brace (2), hence the size less 8.
        return text.substr(6, text.size() - 8);
    };
    // Builds a profile whose usb2 stream and headphone levels, entries 6 and 13, are given, and
    // cuts out its usb2Link object. The keys are sorted, so usb2Stream follows it and the cut can
    // end after the next "},\n" with the JSON still valid.
    auto usb2Without = [&](float stream, float headphone) {
        auto mix = profile("U", 0.2f);
        mix.levels[6] = stream;
        mix.levels[13] = headphone;
        auto text = formatCustomMixes({ mix });
        const auto at = text.find("        {\n            \"key\": \"usb2Link\"");
        return text.erase(at, text.find("},\n", at) + 3 - at);
    };
    // Each level starts as 0.0 and becomes the integer 1. The links are written as 1.0, which the
    // search does not match, so they remain floats.
    auto intValue = full("I", 0.0f);
    for (std::size_t at = 0; (at = intValue.find("0.0\n", at)) != std::string::npos;)
        intValue.replace(at, 4, "1\n");

    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> names;
        // Whether loading alone must change the file's bytes. Skipped or duplicate members do not
        // cause that; completing a profile does.
        bool rewritten;
    };
    // `substr(5)` drops the five characters `"A": `, which leaves a bare array for the root array
    // case. The NaN case gets its literal in the loop below.
    const Case cases[] = {
        { "a root array", "[" + member("A", 0.5f).substr(5) + "]", {}, false },
        { "a string member among profiles",
          "{" + member("A", 0.5f) + ", \"B\": \"x\"," + member("C", 0.3f) + "}",
          { "A", "C" },
          false },
        { "a NaN literal", "{" + member("A", 0.5f) + "," + member("N", 0.5f) + "}", { "A" }, false },
        { "duplicate names", "{" + member("A", 0.5f) + "," + member("A", 0.2f) + "}", { "A" }, false },
        { "integer values", intValue, { "I" }, false },
        { "an empty array", "{\"E\": []}", { "E" }, true },
        { "usb2Link missing", usb2Without(0.5f, 0.5f), { "U" }, true },
        { "usb2Link missing, levels apart", usb2Without(0.5f, 0.3f), { "U" }, true },
        { "levels outside 0..1", full("O", 5.0f), { "O" }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto text = c.text;
        // The last 0.5 in the text belongs to the second profile, so "N" alone is spoilt and "A"
        // must still be read.
        if (std::string(c.what) == "a NaN literal")
            text.replace(text.rfind("0.5"), 3, "NaN");
        put(text);
        CustomMixList list;
        LoadCustomMixes(list);
        std::vector<std::string> names;
        for (const auto& m : list.mixes)
            names.push_back(m.name.toStdString());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(bytes() != text, c.rewritten);
        if (c.rewritten)
            expectPythonAgrees(list.mixes);
        // Starts the next case without this one's file or any copy set aside.
        file.getParentDirectory().deleteRecursively();
    }

    put("{" + member("A", 0.5f) + "," + member("A", 0.2f) + "}");
    // Of two members with the same name the first is kept: 0.5, not 0.2.
    EXPECT_EQ(load().front().levels[0], 0.5f);
    put(intValue);
    EXPECT_EQ(load().front(), profile("I", 1.0f));
    put("{\"E\": []}");
    // A profile with no entries is filled with levels of 0.71 and all links on.
    EXPECT_EQ(load().front(), profile("E", 0.71f));
    put(usb2Without(0.5f, 0.5f));
    // A missing link is worked out from its two levels: equal at 0.5 and 0.5 it is on, while 0.5
    // against 0.3 below gives off. The file must be completed with the same answer.
    EXPECT_TRUE(load().front().links[6]);
    EXPECT_NE(bytes().find("\"key\": \"usb2Link\",\n            \"value\": 1.0"), std::string::npos);
    put(usb2Without(0.5f, 0.3f));
    EXPECT_FALSE(load().front().links[6]);
    EXPECT_NE(bytes().find("\"key\": \"usb2Link\",\n            \"value\": 0.0"), std::string::npos);
    put(full("O", 5.0f));
    // A level outside 0..1 is read as it stands, not clamped.
    EXPECT_EQ(load().front().levels[3], 5.0f);
}

TEST_F(CustomMixesFile, HostileFilesAreRefusedUntouchedAndSetAsideBeforeARewrite)
{
    const auto good = formatCustomMixes({ profile("A", 0.5f) });
    // Four reasons to refuse a whole file: nesting far too deep, a valid document padded with 20
    // MiB of spaces, a name whose byte c3 lacks its UTF-8 continuation byte, and a number too
    // large for a double.
    const std::string cases[] = {
        std::string(100000, '['),
        good + std::string(20 * 1024 * 1024, ' '),
        "{\"Caf\xc3\x28\": []}",
        "{\"A\": [{\"key\": \"micsStream\", \"value\": 1e999}]}",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE(text.substr(0, 40));
        put(text);
        CustomMixList list;
        LoadCustomMixes(list);
        EXPECT_TRUE(list.mixes.empty());
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text; the
        // trace above is cut to 40 characters to the same effect.
        EXPECT_TRUE(bytes() == text);
        // The next save keeps what was refused beside the new file.
        list.mixes.push_back(profile("New", 0.1f));
        ASSERT_TRUE(SaveCustomMixes(list));
        // Loading left the refused file in place. It is the save that sets it aside, byte for
        // byte, before writing the new one.
        ASSERT_EQ(asideCopies().size(), 1);
        EXPECT_TRUE(readWhole(asideCopies()[0].getFullPathName().toStdString()) == text);
        EXPECT_EQ(bytes(), formatCustomMixes(list.mixes));
        file.getParentDirectory().deleteRecursively();
    }
}

TEST_F(CustomMixesFile, AFileRefusedWholeIsToldWithItsPathAndAProfileSkippedIsNot)
{
    ManualClock clock;
    std::vector<std::string> lines;
    RefusedTextNotices notices(clock, [&](const std::string& line) { lines.push_back(line); });
    put(std::string(100000, '['));
    CustomMixList refused;
    LoadCustomMixes(refused, notices);
    // Bytes 0 to 7 open the eight levels allowed, so the bracket at byte 8 is the first one too
    // deep.
    EXPECT_EQ(lines, std::vector<std::string> { "refused the custom mixes file " + file.getFullPathName().toStdString()
                                                + " (nesting deeper than 8 levels at byte 8): its profiles are not "
                                                  "offered, and it is kept aside at the next save" });
    const auto a = formatCustomMixes({ profile("A", 0.5f) });
    // Drops the final newline and brace to append a member that is not an array. "A" stays
    // readable and "B" is skipped.
    put(a.substr(0, a.size() - 2) + ",\n    \"B\": 7\n}");
    CustomMixList partly;
    // The time moves on by `quietMs`, so that the silence checked below is not put down to the
    // notice given just before.
    clock.advance(RefusedTextNotices::quietMs);
    LoadCustomMixes(partly, notices);
    EXPECT_EQ(partly.mixes.size(), 1u);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(CustomMixesFile, APartlyReadFileIsSetAsideOnceBeforeItsFirstRewrite)
{
    const auto a = formatCustomMixes({ profile("A", 0.5f) });
    const auto text = a.substr(0, a.size() - 2) + ",\n    \"B\": 7\n}";
    put(text);
    CustomMixList list;
    LoadCustomMixes(list);
    ASSERT_EQ(list.mixes.size(), 1u);
    // A skipped member does not make loading rewrite the file, so "B" is still on disk until the
    // first save.
    EXPECT_EQ(bytes(), text);
    ASSERT_TRUE(SaveCustomMixes(list));
    ASSERT_EQ(asideCopies().size(), 1);
    EXPECT_EQ(readWhole(asideCopies()[0].getFullPathName().toStdString()), text);
    EXPECT_EQ(bytes(), a);
    // The file now holds what the first save wrote, with nothing skipped in it, so a second save
    // has no reason to make another copy.
    ASSERT_TRUE(SaveCustomMixes(list));
    EXPECT_EQ(asideCopies().size(), 1);
}

TEST_F(CustomMixesFile, SavingMakesTheFolderAndAFileInItsPlaceLosesNothing)
{
    CustomMixList list;
    list.mixes = { profile("A", 0.5f), profile("B", 0.25f) };
    const auto folder = file.getParentDirectory();
    // Checks the starting point: the folder does not exist yet, so the save below has to create
    // it.
    ASSERT_FALSE(folder.exists());
    ASSERT_TRUE(SaveCustomMixes(list));
    EXPECT_EQ(load(), list.mixes);

    folder.deleteRecursively();
    // An ordinary file now has the folder's path, so the folder cannot be made. The save must
    // report failure, keep all three profiles in memory and leave that file's text alone.
    ASSERT_TRUE(folder.replaceWithText("in the way"));
    list.mixes.push_back(profile("C", 1.0f));
    EXPECT_FALSE(SaveCustomMixes(list));
    EXPECT_EQ(list.mixes.size(), 3u);
    EXPECT_EQ(folder.loadFileAsString(), "in the way");

    ASSERT_TRUE(folder.deleteFile());
    // Once the obstacle is gone the same list saves in full, including "C", which was added before
    // the failed attempt.
    ASSERT_TRUE(SaveCustomMixes(list));
    EXPECT_EQ(load(), list.mixes);
}
