// The video console's frame rates, output texts, media extensions, scene
// labels, model names and console paths.
#include "lumara/model/LumaraTables.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/SpawnedTool.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using E = LumaraEnums;

// Read by this file's own static initialisation, before main and in an order
// against the library's files that nothing fixes.
const std::size_t frameRatesAtStart = GetFrameRates().size();
const int modelNamesAtStart = lumaraModelNames().size();
const juce::String outputAtStart = VideoOutputTypeToText(E::VideoOutputType::camera6);
const juce::String showFolderAtStart = consoleShowFolder();

TEST(FrameRates, HoldTheEightRatesOfTheConsole)
{
    const std::map<int, float> expected {
        { 23, 23.98f }, { 24, 24.0f }, { 25, 25.0f },  { 29, 29.97f },
        { 30, 30.0f },  { 50, 50.0f }, { 59, 59.94f }, { 60, 60.0f },
    };
    EXPECT_EQ(GetFrameRates(), expected);
    EXPECT_EQ(&GetFrameRates(), &GetFrameRates());
}

TEST(FrameRates, AcceptARateStrictlyWithinAHundredthOfOne)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, bool> cases[] = {
        { 29.975, true }, { 29.98, false }, { 29.97, true },
        { 23.98, true },  { 23.975, true }, { 23.99, false },
        { 25.0, true },   { 30.009, true }, { 30.011, false },
        { 59.94, true },  { 59.95, false }, { 60.0, true },
        { 0.0, false },   { -30.0, false }, { 120.0, false },
        { inf, false },   { -inf, false },  { std::numeric_limits<double>::quiet_NaN(), false },
    };
    for (const auto& [rate, accepted] : cases)
        EXPECT_EQ(isSupportedFrameRate(rate), accepted) << rate;
}

TEST(FrameRates, RefusalTextHasTwoDecimalsWithAFullStopInACommaLocale)
{
    const testing_support::TempFolder dir;
    const testing_support::CommaLocale comma(juce::File(dir.path()));
    if (!comma.isActive())
        GTEST_SKIP() << "no comma locale could be built";
    EXPECT_EQ(unsupportedFrameRateMessage(29.98), juce::String("Unsupported frame rate 29.98"));
    EXPECT_EQ(unsupportedFrameRateMessage(12.5), juce::String("Unsupported frame rate 12.50"));
    EXPECT_EQ(unsupportedFrameRateMessage(1e300).length(), 23 + 301 + 3);
}

TEST(FrameRates, RefusalTextMatchesPrintfInTheCLocale)
{
    for (double rate : { 0.0, 1.0 / 3.0, 29.98, 119.88, 1e6, -5.555, 2.675 })
        EXPECT_EQ(unsupportedFrameRateMessage(rate), "Unsupported frame rate " + juce::String::formatted("%.2f", rate));
}

TEST(VideoOutputTypeToText, GivesTheTextOrOffOutsideTheTable)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "off" },     { 1, "program" }, { 2, "preview" },   { 3, "multi" },     { 4, "camera1" },
        { 5, "camera2" }, { 6, "camera3" }, { 7, "camera4" },   { 8, "camera5" },   { 9, "camera6" },
        { 10, "off" },    { -1, "off" },    { INT_MAX, "off" }, { INT_MIN, "off" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(VideoOutputTypeToText(static_cast<E::VideoOutputType>(value)), juce::String(text)) << value;
}

TEST(MediaExtensions, ListTheAcceptedExtensionsWithTheirDots)
{
    using List = std::vector<juce::String>;
    EXPECT_EQ(GetVideoExtensions(), (List { ".mp4" }));
    EXPECT_EQ(GetImageExtensions(), (List { ".png", ".jpg", ".jpeg" }));
    EXPECT_EQ(GetAudioExtensions(), (List { ".wav" }));
}

TEST(IsAudioFile, LooksOnlyAtTheLastExtensionIgnoringCase)
{
    const std::pair<const char*, bool> cases[] = {
        { "take.wav", true },
        { "TAKE.WAV", true },
        { "take.Wav", true },
        { "take.mp3.wav", true },
        { ".wav", true },
        { "wav", false },
        { "take", false },
        { "", false },
        { "take.wav.mp4", false },
        { "take.mp3", false },
        { "take.wav ", false },
        { "take.wave", false },
        { "folder.wav/take", false },
    };
    for (const auto& [name, audio] : cases)
        EXPECT_EQ(IsAudioFile(juce::String::fromUTF8(name)), audio) << '"' << name << '"';
}

TEST(SceneLabel, NamesTheSceneByLetterOrElseByNumber)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "SCENE A" },
        { 6, "SCENE G" },
        { 7, "SCENE H" },
        { 25, "SCENE Z" },
        { 26, "SCENE 27" },
        { -1, "SCENE 0" },
        { -66, "SCENE -65" },
        { INT_MAX, "SCENE 2147483648" },
        { INT_MIN, "SCENE -2147483647" },
    };
    for (const auto& [scene, label] : cases)
        EXPECT_EQ(SceneLabel(scene), juce::String(label)) << scene;
}

TEST(SceneLabel, IsPrintableAsciiForEveryNumber)
{
    std::vector<int> scenes { INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX };
    for (int scene = -300; scene <= 300; ++scene)
        scenes.push_back(scene);
    for (int scene : scenes)
    {
        const auto label = SceneLabel(scene);
        ASSERT_TRUE(label.startsWith("SCENE ")) << scene;
        for (auto c : label)
            ASSERT_TRUE(c >= 0x20 && c < 0x7F) << scene;
    }
}

TEST(ModelNames, ListTheFourModelsAndGiveUnknownOutsideThem)
{
    EXPECT_EQ(lumaraModelNames(), (juce::StringArray { "Lumara T7", "Lumara Sprig", "LMR Pro", "Unknown" }));
    const std::pair<int, const char*> cases[] = {
        { 0, "Lumara T7" }, { 1, "Lumara Sprig" }, { 2, "LMR Pro" },       { 3, "Unknown" },
        { 4, "Unknown" },   { -1, "Unknown" },     { INT_MIN, "Unknown" }, { INT_MAX, "Unknown" },
    };
    for (const auto& [model, name] : cases)
        EXPECT_EQ(lumaraModelName(model), juce::String(name)) << model;
}

TEST(ConsolePaths, HoldTheConsolesFolderAndFileNames)
{
    EXPECT_EQ(consolePathSeparator(), juce::String("/"));
    EXPECT_EQ(consoleShowFolder(), juce::String("Documents/Kelm/LMR/LmrShows/"));
    EXPECT_EQ(consoleBaseFolder(), juce::String("Documents/Kelm/LMR/"));
    EXPECT_EQ(consoleFullLogArchive(), juce::String("normal_logs.tar.gz"));
    EXPECT_EQ(consoleShortLogArchive(), juce::String("logs.tar.gz"));
    EXPECT_EQ(consoleLogoFolder(), juce::String("logos"));
}

TEST(JoinConsoleName, RefusesEveryNameThatIsNotOnePlainElement)
{
    const std::string nul("show\0/../../etc", 15);
    const std::string longName(256, 'a');
    const std::vector<std::string> refused {
        "",
        ".",
        "..",
        "/",
        "/etc/passwd",
        "a/b",
        "../x",
        "x/..",
        "shows/",
        "a\\b",
        "..\\..\\x",
        "\\",
        nul,
        std::string(1, '\0'),
        longName,
        // Not UTF-8: stray bytes, a cut sequence, overlong forms of "/" and
        // ".", a surrogate, a code point above U+10FFFF.
        "\xff\xfe",
        "caf\xc3",
        "\xc0\xaf",
        "\xe0\x80\xaf",
        "\xf0\x80\x80\xaf",
        "\xc0\xae\xc0\xae",
        "\xed\xa0\x80",
        "\xf4\x90\x80\x80",
    };
    for (const auto& name : refused)
        EXPECT_FALSE(joinConsoleName("/tmp/shows", std::string_view(name)).has_value())
            << '"' << name << "\" (" << name.size() << " bytes)";
    // The overloads for JUCE texts and C texts refuse alike.
    EXPECT_FALSE(joinConsoleName("/tmp/shows", juce::String("../x")).has_value());
    EXPECT_FALSE(joinConsoleName("/tmp/shows", "..").has_value());
    EXPECT_FALSE(joinConsoleName("/tmp/shows", static_cast<const char*>(nullptr)).has_value());
    // No folder: the name would land in the root.
    EXPECT_FALSE(joinConsoleName("", "show").has_value());
}

TEST(JoinConsoleName, JoinsAPlainNameWithOneSeparator)
{
    const std::string longest(255, 'a');
    const std::pair<const char*, std::string> cases[] = {
        { "/tmp/shows", "My Show" },
        { "/tmp/shows/", "My Show" },
        { "/tmp/shows", "..hidden" },
        { "/tmp/shows", "a..b.lmrx" },
        { "/tmp/shows", ".lmrx" },
        { "/tmp/shows", "Sch\xc3\xb6n \xe2\x9c\x93" },
        { "/tmp/shows", "\xf0\x9f\x8e\xac \xe0\xa0\x80 \xf4\x8f\xbf\xbf" },
        { "/tmp/shows", longest },
    };
    for (const auto& [folder, name] : cases)
    {
        const auto joined = joinConsoleName(folder, std::string_view(name));
        ASSERT_TRUE(joined.has_value()) << name;
        EXPECT_EQ(*joined, "/tmp/shows/" + juce::String::fromUTF8(name.data(), static_cast<int>(name.size())));
    }
}

// Python's own path rules, which nobody here wrote: a joined path needs no
// normalising and its parent is the folder.
TEST(JoinConsoleName, StaysInTheFolderByPythonsPathRules)
{
    juce::StringArray args { "/usr/bin/python3", "-c",
                             "import os, sys\n"
                             "folder = sys.argv[1]\n"
                             "for p in sys.argv[2:]:\n"
                             "    ok = os.path.normpath(p) == p and os.path.dirname(p) == folder\n"
                             "    print(('ok ' if ok else 'escapes ') + p)\n",
                             "/tmp/shows" };
    for (const char* name : { "My Show", "..hidden", "a..b", ".x", "Sch\xc3\xb6n" })
    {
        const auto joined = joinConsoleName("/tmp/shows", name);
        ASSERT_TRUE(joined.has_value()) << name;
        args.add(*joined);
    }
    testing_support::SpawnedTool python;
    ASSERT_TRUE(python.start(args));
    const auto output = python.readAllProcessOutput();
    EXPECT_EQ(python.getExitCode(), 0u) << output;
    juce::StringArray lines;
    lines.addLines(output.trim());
    EXPECT_EQ(lines.size(), 5) << output;
    for (const auto& line : lines)
        EXPECT_TRUE(line.startsWith("ok ")) << line;
}

TEST(ConsolePaths, ShowAndLogoPathsGoThroughTheCheckedJoin)
{
    EXPECT_EQ(consoleShowPath("Wedding"), juce::String("Documents/Kelm/LMR/LmrShows/Wedding"));
    EXPECT_FALSE(consoleShowPath("../../../../etc").has_value());
    EXPECT_FALSE(consoleShowPath("").has_value());
    EXPECT_EQ(logoPath("/tmp/export/2024-05-01", "logo.png"), juce::String("/tmp/export/2024-05-01/logos/logo.png"));
    EXPECT_EQ(logoPath(consoleShowPath("Wedding").value(), "logo.png"),
              juce::String("Documents/Kelm/LMR/LmrShows/Wedding/logos/logo.png"));
    EXPECT_FALSE(logoPath("/tmp/export", "../../.bashrc").has_value());
    EXPECT_FALSE(logoPath("/tmp/export", "..").has_value());
    EXPECT_FALSE(logoPath("", "logo.png").has_value());
}

TEST(Tables, AreWholeWhenReadFromAnotherFilesStaticInitialiser)
{
    EXPECT_EQ(frameRatesAtStart, 8u);
    EXPECT_EQ(modelNamesAtStart, 4);
    EXPECT_EQ(outputAtStart, juce::String("camera6"));
    EXPECT_EQ(showFolderAtStart, juce::String("Documents/Kelm/LMR/LmrShows/"));
}

} // namespace
