#include "platform/desktop/FakeFontCatalog.h"
#include "platform/desktop/LinuxFontCatalog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

#include <unistd.h>

using testing_support::TempFolder;
using testing_support::TestProcess;

namespace {

const std::vector<std::string> programFamilies = {"KELM Noto Sans Hindi R", "KELM Noto Sans Hindi B",
                                                  "KELM Noto Sans CJK SC R", "KELM Noto Sans CJK SC B"};

std::string ownExecutable()
{
    char path[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

TEST(MissingFontFamilies, ComparesEveryRequiredNameExactly)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> installed;
        std::vector<std::string> missing;
    };
    const std::vector<Case> cases = {
        {"all four among others", {"DejaVu Sans", "KELM Noto Sans CJK SC B", "KELM Noto Sans Hindi R", "KELM Noto Sans CJK SC R", "KELM Noto Sans Hindi B"}, {}},
        {"one missing", {"KELM Noto Sans CJK SC B", "KELM Noto Sans Hindi R", "KELM Noto Sans CJK SC R"}, {"KELM Noto Sans Hindi B"}},
        {"differing in case", {"KELM Noto Sans hindi R", "KELM Noto Sans Hindi B", "KELM NOTO SANS CJK SC R", "KELM Noto Sans CJK SC B"}, {"KELM Noto Sans Hindi R", "KELM Noto Sans CJK SC R"}},
        {"trailing blank", {"KELM Noto Sans Hindi R ", "KELM Noto Sans Hindi B", "KELM Noto Sans CJK SC R", "KELM Noto Sans CJK SC B"}, {"KELM Noto Sans Hindi R"}},
        {"nothing installed", {}, programFamilies},
    };
    for (const auto& c : cases)
    {
        FakeFontCatalog catalog(c.installed);
        EXPECT_EQ(missingFontFamilies(catalog, programFamilies), c.missing) << c.what;
    }
}

// A catalog whose answer waits until the test lets it go, on whichever
// thread asked.
class HeldFontCatalog final : public FontCatalog
{
public:
    explicit HeldFontCatalog(std::vector<std::string> families) : names(std::move(families)) {}

    std::vector<std::string> familyNames() override
    {
        std::unique_lock<std::mutex> lock(mutex);
        askedOn = std::this_thread::get_id();
        released.wait_for(lock, std::chrono::milliseconds(testing_support::boundedWaitMs()), [this] { return open; });
        answeredOpen = open;
        return names;
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        released.notify_all();
    }

    std::thread::id askedOn;
    bool answeredOpen = false;

private:
    const std::vector<std::string> names;
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
};

TEST(MissingFontsCheck, RunsWhileTheCallerGoesOnAndMissingWaitsForItsAnswer)
{
    HeldFontCatalog catalog({"KELM Noto Sans Hindi R", "KELM Noto Sans CJK SC R"});
    MissingFontsCheck check(catalog, programFamilies);
    // Had the check run on this thread, it would still be held here.
    catalog.release();
    const std::vector<std::string> expected = {"KELM Noto Sans Hindi B", "KELM Noto Sans CJK SC B"};
    EXPECT_EQ(check.missing(), expected);
    EXPECT_EQ(check.missing(), expected) << "a second call gives the same answer";
    EXPECT_TRUE(catalog.answeredOpen) << "the check answered before the caller let it go";
    EXPECT_NE(catalog.askedOn, std::this_thread::get_id());
}

TEST(MissingFontsCheck, ItsEndWaitsForACheckNobodyAskedAbout)
{
    HeldFontCatalog catalog({});
    std::thread releaser;
    {
        MissingFontsCheck check(catalog, programFamilies);
        releaser = std::thread([&catalog] { catalog.release(); });
    }
    // The catalog outlives the check's thread: it has answered by now.
    EXPECT_TRUE(catalog.answeredOpen);
    releaser.join();
}

// Run by the test below as a child process with JUCE_FONT_PATH set, so that
// JUCE's font list is built from the fixture folder alone.
TEST(FontCatalogChild, DISABLED_PrintFamilies)
{
    for (const auto& name : LinuxFontCatalog().familyNames())
        std::printf("family: %s\n", name.c_str());
    std::fflush(stdout);
}

TEST(LinuxFontCatalog, ListsRenamedFontsFromJuceFontPathWithExactNames)
{
    TempFolder fonts;
    const std::string rename = testing_support::sourceRoot() + "/scripts/rename-font-family";
    const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    ASSERT_EQ(::access(regular.c_str(), R_OK), 0) << "fonts-dejavu-core is not installed";

    const std::vector<std::vector<std::string>> made = {
        {regular, fonts.file("a.ttf"), "KELM Noto Sans CJK SC R", "--style", "Regular"},
        {bold, fonts.file("b.ttf"), "KELM Noto Sans CJK SC B", "--style", "Bold"},
        {regular, fonts.file("c.ttf"), "KELM Noto Sans Hindi R", "--style", "Regular"},
        {bold, fonts.file("d.ttf"), "KELM Noto Sans hindi B", "--style", "Bold"}, // letter case differs
        {regular, fonts.file("e.ttf"), ".KELM Hidden", "--style", "Regular"},
    };
    for (auto args : made)
    {
        args.insert(args.begin(), {"/usr/bin/python3", rename});
        ASSERT_EQ(testing_support::runToEnd(args), 0) << args[4];
    }

    auto child = TestProcess::start({ownExecutable(), "--gtest_also_run_disabled_tests",
                                     "--gtest_filter=FontCatalogChild.DISABLED_PrintFamilies"},
                                    {"JUCE_FONT_PATH=" + fonts.path()});
    ASSERT_TRUE(child);
    std::vector<std::string> listed;
    while (auto line = child->readLine(testing_support::boundedWaitMs(60000)))
        if (line->rfind("family: ", 0) == 0)
            listed.push_back(line->substr(8));
    ASSERT_EQ(child->wait(testing_support::boundedWaitMs(10000)), 0);

    // Only the fixture folder was scanned, and the dot name is dropped.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string> {"KELM Noto Sans CJK SC B", "KELM Noto Sans CJK SC R",
                                                  "KELM Noto Sans Hindi R", "KELM Noto Sans hindi B"}));

    FakeFontCatalog asListed(listed);
    EXPECT_EQ(missingFontFamilies(asListed, programFamilies), std::vector<std::string> {"KELM Noto Sans Hindi B"});
}

// The program's font folders a child is given: $ORVANE_TEST_APP_FONTS, its
// folders parted by ':'.
std::vector<std::string> appFoldersOfChild()
{
    std::vector<std::string> folders;
    std::string list = std::getenv("ORVANE_TEST_APP_FONTS") != nullptr ? std::getenv("ORVANE_TEST_APP_FONTS") : "";
    for (std::size_t at = 0; at <= list.size();)
    {
        const auto end = std::min(list.find(':', at), list.size());
        folders.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return folders;
}

// Run as a child process: what the catalog with the program's font folders
// in $ORVANE_TEST_APP_FONTS answers from those folders, with the folder of
// each family found, then what JUCE's whole list answers.
TEST(FontCatalogChild, DISABLED_PrintInstalledAmong)
{
    LinuxFontCatalog catalog(appFoldersOfChild());
    for (const auto& name : catalog.installedAmong(programFamilies))
        std::printf("own: %s\nwhere: %s\n", name.c_str(), catalog.folderHolding(name).c_str());
    for (const auto& name : FakeFontCatalog(catalog.familyNames()).installedAmong(programFamilies))
        std::printf("whole: %s\n", name.c_str());
    std::fflush(stdout);
}

struct Answers
{
    std::vector<std::string> first, second;
    // The folder each family of first was found in, in its order.
    std::vector<std::string> folders;
};

// What the catalog with appFolder as the program's font folder answers
// (first) and JUCE's whole list (second), JUCE scanning scanned alone.
Answers answersOf(const std::string& scanned, const std::string& appFolder)
{
    auto child = TestProcess::start({ ownExecutable(), "--gtest_also_run_disabled_tests",
                                      "--gtest_filter=FontCatalogChild.DISABLED_PrintInstalledAmong" },
                                    { "JUCE_FONT_PATH=" + scanned, "ORVANE_TEST_APP_FONTS=" + appFolder });
    Answers answers;
    if (!child)
        return answers;
    while (auto line = child->readLine(testing_support::boundedWaitMs(60000)))
    {
        if (line->rfind("own: ", 0) == 0)
            answers.first.push_back(line->substr(5));
        if (line->rfind("where: ", 0) == 0)
            answers.folders.push_back(line->substr(7));
        if (line->rfind("whole: ", 0) == 0)
            answers.second.push_back(line->substr(7));
    }
    EXPECT_EQ(child->wait(testing_support::boundedWaitMs(10000)), 0);
    return answers;
}

// The answer from the program's own folders is JUCE's: folders that hold
// every family join JUCE's scan (the install's is none of fontconfig's), and
// with a family missing there the folders JUCE scans of itself answer for it,
// the program's folders joining them. Each family is named with the folder
// of its file.
TEST(LinuxFontCatalog, TheProgramsFolderAnswersAsJucesWholeListDoes)
{
    TempFolder root;
    const std::string rename = testing_support::sourceRoot() + "/scripts/rename-font-family";
    const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    ASSERT_EQ(::access(regular.c_str(), R_OK), 0) << "fonts-dejavu-core is not installed";
    // Family f of the program's four, as folder/f<f>.ttf.
    const auto make = [&](const std::string& folder, std::size_t f) {
        std::filesystem::create_directories(folder);
        const bool isBold = programFamilies[f].back() == 'B';
        return testing_support::runToEnd({ "/usr/bin/python3", rename, isBold ? bold : regular,
                                           folder + "/f" + std::to_string(f) + ".ttf", programFamilies[f], "--style",
                                           isBold ? "Bold" : "Regular" })
               == 0;
    };
    const std::string scanned = root.file("scanned"), kelm = scanned + "/kelm", other = scanned + "/other",
                      outside = root.file("outside"), outsideThree = root.file("outside-three");
    for (std::size_t f = 0; f < programFamilies.size(); ++f)
        ASSERT_TRUE(make(outside, f));
    for (std::size_t f = 0; f < 3; ++f)
        ASSERT_TRUE(make(kelm, f) && make(outsideThree, f));
    const std::vector<std::string> three(programFamilies.begin(), programFamilies.begin() + 3);

    auto answers = answersOf(scanned, kelm);
    EXPECT_EQ(answers.first, three) << "three in the program's folder, none elsewhere";
    EXPECT_EQ(answers.first, answers.second);
    EXPECT_EQ(answers.folders, std::vector<std::string>(3, kelm));

    answers = answersOf(scanned, outside);
    EXPECT_EQ(answers.first, programFamilies) << "all four in a folder JUCE does not scan of itself";
    EXPECT_EQ(answers.first, answers.second);
    EXPECT_EQ(answers.folders, std::vector<std::string>(4, outside));

    // JUCE scanning a folder with none of them, then one with the fourth alone.
    const std::string none = root.file("none"), fourth = root.file("fourth");
    std::filesystem::create_directories(none);
    ASSERT_TRUE(make(fourth, 3));
    answers = answersOf(none, outsideThree);
    EXPECT_EQ(answers.first, three) << "three in a folder JUCE does not scan of itself, none elsewhere";
    EXPECT_EQ(answers.first, answers.second);
    EXPECT_EQ(answers.folders, std::vector<std::string>(3, outsideThree));

    answers = answersOf(fourth, outsideThree);
    EXPECT_EQ(answers.first, programFamilies) << "three in a folder JUCE does not scan, the fourth in one it does";
    EXPECT_EQ(answers.first, answers.second);
    EXPECT_EQ(answers.folders, (std::vector<std::string> { outsideThree, outsideThree, outsideThree, fourth }));

    // As installed: two families in the install's folder, two in the user's.
    const std::string installed = root.file("prefix/share/mixara-app/fonts"), user = root.file("user/kelm");
    for (std::size_t f = 0; f < programFamilies.size(); ++f)
        ASSERT_TRUE(make(f < 2 ? installed : user, f));
    answers = answersOf(scanned, installed + ":" + user);
    EXPECT_EQ(answers.first, programFamilies) << "the install's folder and the user's together";
    EXPECT_EQ(answers.first, answers.second);
    EXPECT_EQ(answers.folders, (std::vector<std::string> { installed, installed, user, user }));

    ASSERT_TRUE(make(other, 3));
    answers = answersOf(scanned, kelm);
    EXPECT_EQ(answers.first, programFamilies) << "the fourth beside the program's folder";
    EXPECT_EQ(answers.first, answers.second);
    EXPECT_EQ(answers.folders, (std::vector<std::string> { kelm, kelm, kelm, other }));

    std::filesystem::remove(other + "/f3.ttf");
    ASSERT_TRUE(make(kelm, 3));
    answers = answersOf(scanned, kelm);
    EXPECT_EQ(answers.first, programFamilies) << "all four in the program's folder";
    EXPECT_EQ(answers.first, answers.second);
}

// Run as a child process, with $XDG_DATA_HOME/fonts among the folders
// JUCE scans and JUCE_FONT_PATH unset: the font check on the program's folder
// in $ORVANE_TEST_APP_FONTS, then the list JUCE draws from once read ahead.
TEST(FontCatalogChild, DISABLED_PrintListAfterTheCheck)
{
    ::unsetenv("JUCE_FONT_PATH");
    LinuxFontCatalog catalog(appFoldersOfChild());
    std::printf("missing: %zu\n", missingFontFamilies(catalog, programFamilies).size());
    catalog.readListAhead();
    for (const auto& name : catalog.familyNames())
        std::printf("listed: %s\n", name.c_str());
    std::fflush(stdout);
}

// Where the program's folder holds its four families, JUCE's list is read
// from that folder alone (not from every font of the machine); with one
// missing there, from all of them, so that the check's answer stands.
TEST(LinuxFontCatalog, ReadsTheListFromTheProgramsFolderWhenItHoldsEveryFamily)
{
    TempFolder root;
    const std::string rename = testing_support::sourceRoot() + "/scripts/rename-font-family";
    const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    ASSERT_EQ(::access(regular.c_str(), R_OK), 0) << "fonts-dejavu-core is not installed";
    const std::string kelm = root.file("fonts/kelm");
    std::filesystem::create_directories(kelm);
    const auto make = [&](std::size_t f) {
        const bool isBold = programFamilies[f].back() == 'B';
        return testing_support::runToEnd({ "/usr/bin/python3", rename, isBold ? bold : regular,
                                           kelm + "/f" + std::to_string(f) + ".ttf", programFamilies[f], "--style",
                                           isBold ? "Bold" : "Regular" })
               == 0;
    };
    const auto run = [&] {
        auto child = TestProcess::start({ ownExecutable(), "--gtest_also_run_disabled_tests",
                                          "--gtest_filter=FontCatalogChild.DISABLED_PrintListAfterTheCheck" },
                                        { "XDG_DATA_HOME=" + root.path(), "ORVANE_TEST_APP_FONTS=" + kelm });
        std::vector<std::string> lines;
        if (!child)
            return lines;
        while (auto line = child->readLine(testing_support::boundedWaitMs(60000)))
            if (line->rfind("missing: ", 0) == 0 || line->rfind("listed: ", 0) == 0)
                lines.push_back(*line);
        EXPECT_EQ(child->wait(testing_support::boundedWaitMs(10000)), 0);
        return lines;
    };
    for (std::size_t f = 0; f < 3; ++f)
        ASSERT_TRUE(make(f));
    auto lines = run();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "missing: 1");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "listed: DejaVu Sans"), lines.end())
        << "one family missing: the machine's fonts are read";

    ASSERT_TRUE(make(3));
    lines = run();
    std::vector<std::string> expected { "missing: 0" };
    for (const auto& family : { "KELM Noto Sans CJK SC B", "KELM Noto Sans CJK SC R", "KELM Noto Sans Hindi B",
                                "KELM Noto Sans Hindi R" })
        expected.push_back(std::string("listed: ") + family);
    std::sort(expected.begin() + 1, expected.end());
    if (lines.size() > 1)
        std::sort(lines.begin() + 1, lines.end());
    EXPECT_EQ(lines, expected) << "the program's folder alone";
}

TEST(LinuxFontCatalog, ListsTheProgramFamiliesThatSetupInstalled)
{
    if (const char* path = std::getenv("JUCE_FONT_PATH"); path != nullptr && *path != '\0')
        GTEST_SKIP() << "JUCE_FONT_PATH replaces the system's font folders";
    LinuxFontCatalog catalog;
    const auto families = catalog.familyNames();
    EXPECT_TRUE(std::none_of(families.begin(), families.end(), [](const std::string& f) { return f.empty() || f[0] == '.'; }));
    EXPECT_EQ(missingFontFamilies(catalog, programFamilies), std::vector<std::string> {})
        << "scripts/setup (scripts/install-fonts) installs them";
}

} // namespace
