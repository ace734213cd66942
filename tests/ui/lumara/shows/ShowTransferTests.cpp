// The show exporter and importer: on sshd with the fake video console, the
// folders they write and the console's folders after an import; on a
// scripted file service, the orders of notices that must not end a job early
// and a console change in the middle of one.
#include "ui/lumara/shows/LumaraShowExporter.h"
#include "ui/lumara/shows/LumaraShowImporter.h"

#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MediaTools.h"
#include "tests/support/ScriptedShowConsoleLink.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Task = LumaraSFTPClient::Task;
using testing_support::describeMessage;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using testing_support::sameBytes;

// 2024-05-03 14:07:09 in Europe/London (summer time).
constexpr std::int64_t studioWallMs = 1714741629000;
// Held as a std::string so the paths below can be joined with plus signs; the fixtures prefix it
// with local() to reach the same folder on the test machine's disk.
const std::string showsFolder = LumaraSFTPClient::showsFolder;

// File names directly in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder)
{
    // The listing is taken without ignoreHiddenFiles, so a dot file left behind by a transfer
    // would appear in it and fail the exact comparisons below.
    std::vector<std::string> names;
    for (const auto& f : juce::File(juce::String(folder)).findChildFiles(juce::File::findFilesAndDirectories, false))
        names.push_back(f.getFileName().toStdString());
    // findChildFiles promises no order. Sorting by byte puts capitals before small letters, so
    // expected lists must be written that way: "Studio.md5" comes before "logos".
    std::sort(names.begin(), names.end());
    return names;
}
void writeBytes(const std::string& path, std::size_t bytes, char fill)
{
    // Fills the file in blocks of 1 MiB and cuts the last one: 1.5 MiB becomes writes of 1048576
    // and 524288 bytes. The loop runs only while done is below bytes, so the subtraction cannot
    // wrap, and a size of 0 leaves an empty file.
    std::ofstream out(path, std::ios::binary);
    const std::string block(1 << 20, fill);
    for (std::size_t done = 0; done < bytes; done += block.size())
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - done)));
}

// Fixture for exports against sshd. SetUp fixes the wall clock and makes the console's folders,
// reportStudio() puts a show on disk and into the model, and exportShow() runs one export to its
// outcome. The wall clock and the zone member together decide the folder name that exported()
// expects.
class ShowFiles : public lumara_ui_test::LumaraFileServiceRig
{
protected:
    ShowFiles() = default;
    explicit ShowFiles(const std::string& account) : LumaraFileServiceRig(account) {}

    void SetUp() override
    {
        // A fatal assertion in the base only returns from the base's own function, so the check
        // that follows is needed to stop here as well before session is dereferenced.
        LumaraFileServiceRig::SetUp();
        if (HasFatalFailure())
            return;
        // The export folder is named after this time. Nothing in the export tests moves the wall
        // clock afterwards, so two exports in one test get the same name.
        clock.manualClock().setWallMs(studioWallMs);
        ASSERT_TRUE(testing_support::makeFolders(local(showsFolder)));
        ASSERT_TRUE(testing_support::makeFolders(local(mediaFolder + "/logos")));
        // Built only now because they take the base fixture's session by reference; hence the
        // optionals instead of plain members.
        exporter.emplace(*session, target);
        importer.emplace(*session, target);
        bind();
    }

    void TearDown() override
    {
        // Fixture members are destroyed after TearDown has returned. Resetting both here, in
        // reverse order of their construction, ends their use of the session and target before the
        // base takes its rig down.
        importer.reset();
        exporter.reset();
        LumaraFileServiceRig::TearDown();
    }

    // The console's show "Studio" with its file, checksum and logo.
    void reportStudio(std::size_t mediaCount, bool withLogo = true)
    {
        // The files are put on disk before the console's messages are told, so whatever reacts to
        // the model's change already finds them there.
        juce::File(juce::String(local(showsFolder + "/Studio.lmrx"))).replaceWithText("<show name=\"Studio\"/>");
        juce::File(juce::String(local(showsFolder + "/Studio.md5"))).replaceWithText("0123456789abcdef");
        if (withLogo)
        {
            ASSERT_TRUE(testing_support::makePicture(local(mediaFolder + "/logos/logo.png"), "40x30", "red"));
        }
        ASSERT_TRUE(
            tell({ "/show/name", { std::string("Studio") } }, [&] { return model().showName.get() == "Studio"; }));
        // The console gives the name without its extension and the model holds "Studio.lmrx", so
        // the wait must be for the longer text; waiting for "Studio" would time out.
        ASSERT_TRUE(tell({ "/show/showfile", { std::string("Studio") } },
                         [&] { return model().showfile.get() == "Studio.lmrx"; }));
        const std::string logo = withLogo ? "logo.png" : "";
        ASSERT_TRUE(
            tell({ "/show/logoFile", { logo } }, [&] { return model().logo.logoFile.get() == juce::String(logo); }));
        // The count takes in each file put directly in the media folder, even of a kind that is
        // not exported: Clip.MP4 with Clip.mov makes 2. The logo lies one folder deeper and is not
        // counted.
        ASSERT_TRUE(reportMediaFolder(mediaCount)) << server.log();
    }

    // Starts an export into the chosen folder and waits for its outcome.
    std::optional<juce::String> exportShow()
    {
        // Three results are possible: an empty text for success, a message for a refusal or a
        // failure, and nullopt when no outcome came in time. Comparing with an empty juce::String
        // therefore fails on a timeout too.
        std::optional<juce::String> outcome;
        // The slot writes to a local variable, so the connection must end with this function; the
        // exporter lives on and may report again in a second export.
        sigslot::scoped_connection c = exporter->exportFinished.connect([&](juce::String m) { outcome = m; });
        // A non-empty return means the job did not begin, so no exportFinished would follow and
        // waiting for one would only run into the timeout.
        const auto refused = exporter->Start(juce::File(juce::String(chosen.path())));
        if (refused.isNotEmpty())
            return refused;
        if (!pumpUntil([&] { return outcome.has_value(); }, testing_support::boundedWaitMs(60000)))
            return std::nullopt;
        return outcome;
    }

    // studioWallMs is 13:07:09 UTC; London's summer time adds an hour, which gives 14-07-09. A
    // change to the clock or to the zone member has to be carried over here.
    std::string exported() const { return chosen.path() + "/Studio_2024-05-03_14-07-09"; }
    // Gives the messages sent to one address as text, oldest first, for instance "/show/exporting
    // ,i 1" for a raised flag, so that a test can compare values and order in one go.
    std::vector<std::string> flags(const std::string& address)
    {
        std::vector<std::string> lines;
        for (const auto& m : sent(address))
            lines.push_back(describeMessage(m));
        return lines;
    }

    // As a member it is set before SetUp runs and restored after TearDown. Without it the hour in
    // the export folder's name would depend on the machine that runs the test.
    testing_support::ScopedEnv zone { "TZ", "Europe/London" };
    testing_support::TempFolder chosen;
    std::optional<LumaraShowExporter> exporter;
    std::optional<LumaraShowImporter> importer;
};

TEST_F(ShowFiles, AnExportWritesTheDatedFolderWithTheShowItsMediaAndLogoAndLowersTheFlagAfterTheLastDownload)
{
    writeBytes(local(mediaFolder + "/Clip.MP4"), 50u << 20, 'v'); // keeps the last download running long
    // Counted by the console but absent from the expected folder below: of the two Clip files only
    // the MP4 is exported, its capital extension notwithstanding.
    putMedia("Clip.mov", "not a media kind");
    ASSERT_NO_FATAL_FAILURE(reportStudio(2));

    // Connected before the exporter: sees the fake's log as each notice comes.
    std::vector<bool> raisedAtStart, loweredAtDone;
    sigslot::scoped_connection s = client().taskStarted.connect([&](const Task&) {
        // True only if the flag's raising is the single message logged so far. The test asserts
        // this for the first download, which proves that the flag went up before any work began.
        raisedAtStart.push_back(flags("/show/exporting") == std::vector<std::string> { "/show/exporting ,i 1" });
    });
    // A second logged message would be the lowering. One entry is kept per finished download, so
    // the vector records both how many there were and whether any of them saw the flag lowered too
    // early.
    sigslot::scoped_connection d = client().taskDone.connect(
        [&](const Task&) { loweredAtDone.push_back(flags("/show/exporting").size() > 1); });
    ASSERT_EQ(exportShow(), juce::String());

    EXPECT_EQ(namesIn(exported()), (std::vector<std::string> { "Clip.MP4", "Studio.lmrx", "Studio.md5", "logos" }));
    EXPECT_TRUE(sameBytes(exported() + "/Studio.lmrx", local(showsFolder + "/Studio.lmrx")));
    EXPECT_TRUE(sameBytes(exported() + "/Studio.md5", local(showsFolder + "/Studio.md5")));
    const auto exportedClip = testing_support::sha256Of(exported() + "/Clip.MP4");
    // Two hashes that both failed would be two equal nullopts, and the comparison would pass
    // without a file having been read; this assertion rules that out.
    ASSERT_TRUE(exportedClip.has_value());
    EXPECT_EQ(exportedClip, testing_support::sha256Of(local(mediaFolder + "/Clip.MP4")));
    EXPECT_EQ(namesIn(exported() + "/logos"), std::vector<std::string> { "logo.png" });
    EXPECT_TRUE(sameBytes(exported() + "/logos/logo.png", local(mediaFolder + "/logos/logo.png")));
    // front() on an empty vector is undefined behaviour, so the test has to stop here if no
    // download ever started.
    ASSERT_FALSE(raisedAtStart.empty());
    EXPECT_TRUE(raisedAtStart.front());
    // Four downloads are expected: show, checksum, clip and logo. All entries are false, as the
    // lowering must come after the last notice and not with it.
    EXPECT_EQ(loweredAtDone, std::vector<bool>(4, false));
    // The message travels to the fake console on its own, so it may arrive after exportShow() has
    // returned; the list is read only once both are in.
    ASSERT_TRUE(awaitSent("/show/exporting", 2));
    EXPECT_EQ(flags("/show/exporting"), (std::vector<std::string> { "/show/exporting ,i 1", "/show/exporting ,i 0" }));
}

TEST_F(ShowFiles, WithoutMediaAndLogoAnExportDownloadsTheShowAndChecksumOnlyAndASecondOneReplacesTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(reportStudio(0, false));
    std::vector<Task> started;
    sigslot::scoped_connection s = client().taskStarted.connect([&](const Task& t) { started.push_back(t); });
    ASSERT_EQ(exportShow(), juce::String());
    // Checked before the second export, which goes through the same connection and would add its
    // own downloads to the list.
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(namesIn(exported()), (std::vector<std::string> { "Studio.lmrx", "Studio.md5" }));

    // The clock stands still, so the next export aims at this very folder. The stale file shows
    // whether the folder is replaced or only written over: overwriting would leave stale.txt in
    // the listing.
    juce::File(juce::String(exported() + "/stale.txt")).replaceWithText("from before");
    ASSERT_EQ(exportShow(), juce::String());
    EXPECT_EQ(namesIn(exported()), (std::vector<std::string> { "Studio.lmrx", "Studio.md5" }));
}

TEST_F(ShowFiles, AnEarlierExportThatIsALinkIsReplacedWithoutTouchingWhatItPointsAt)
{
    ASSERT_NO_FATAL_FAILURE(reportStudio(0, false));
    testing_support::TempFolder elsewhere;
    juce::File(juce::String(elsewhere.path() + "/keep.txt")).replaceWithText("mine");
    // The link sits exactly where the export will want its folder. An exporter that followed it
    // would empty the other folder or write the show into it.
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), exported().c_str()), 0);
    ASSERT_EQ(exportShow(), juce::String());
    struct stat st
    {
    };
    // lstat looks at the entry itself. A plain stat would follow a surviving link and report a
    // folder in either case, so the test would prove nothing.
    ASSERT_EQ(::lstat(exported().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // One file with its old name means that nothing was deleted through the link and nothing was
    // written through it.
    EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string> { "keep.txt" });
}

TEST_F(ShowFiles, AShowNameThatCannotBeAFileNameExportsAsShowInsideTheChosenFolder)
{
    ASSERT_NO_FATAL_FAILURE(reportStudio(0, false));
    // The names try a climb out of the folder, a path separator, no name at all and a length above
    // the 255 bytes that common Linux file systems allow for one name.
    for (const std::string& name : std::vector<std::string> { "../x", "a/b", "", std::string(300, 'n') })
    {
        SCOPED_TRACE(name.size() > 20 ? "300 characters" : name);
        // Set straight in the model and not told by the console, so the show file's own name stays
        // Studio.lmrx. The exported files are nevertheless called Show, after the fallback for the
        // show's name.
        model().showName.set(juce::String(name));
        ASSERT_EQ(exportShow(), juce::String());
        EXPECT_EQ(namesIn(chosen.path() + "/Show_2024-05-03_14-07-09"),
                  (std::vector<std::string> { "Show.lmrx", "Show.md5" }));
        // All four rounds share one time and one fallback name, so each replaces the folder of the
        // round before; any second entry would come from a name that had been used as it stood.
        EXPECT_EQ(namesIn(chosen.path()), std::vector<std::string> { "Show_2024-05-03_14-07-09" });
    }
}

TEST_F(ShowFiles, AFileGoneBeforeItsTurnStopsTheExportKeepsWhatCameAndLeavesNoPartOfIt)
{
    putMedia("a.png", "first");
    putMedia("b.wav", "second");
    ASSERT_NO_FATAL_FAILURE(reportStudio(2, false));
    // Gone from the console after it listed them, before the export starts:
    // the downloads run newest first, the show's two files, then the media,
    // so they are gone before their turn whatever the worker's speed.
    for (const auto& item : client().items)
        ASSERT_EQ(::unlink(local(mediaFolder + "/" + (item.name + item.extension).toStdString()).c_str()), 0);
    std::vector<Task> started;
    sigslot::scoped_connection s = client().taskStarted.connect([&](const Task& t) { started.push_back(t); });
    EXPECT_EQ(exportShow(), juce::String("There was an error exporting the show."));
    ASSERT_TRUE(awaitSent("/show/exporting", 2));
    EXPECT_EQ(flags("/show/exporting").back(), "/show/exporting ,i 0");
    // The show's two files and the first missing media file were tried; no
    // more, once every notice of the worker has come.
    ASSERT_TRUE(pumpUntil([&] { return client().IsIdle(); }));
    // Two show files plus one failed media file make 3; a fourth would mean that the queue ran on
    // after the failure. It is fatal because the lines below index into the list.
    ASSERT_EQ(started.size(), 3u);
    EXPECT_TRUE(started[0].remotePath.endsWith("Studio.md5")) << started[0].remotePath;
    EXPECT_TRUE(started[1].remotePath.endsWith("Studio.lmrx")) << started[1].remotePath;
    // The downloads that succeeded are kept. The failed media file must not leave even an empty or
    // hidden file, which this listing would show.
    EXPECT_EQ(namesIn(exported()), (std::vector<std::string> { "Studio.lmrx", "Studio.md5" }));
}

// --- the importer on sshd ------------------------------------------------------------

class ShowImport : public ShowFiles
{
protected:
    ShowImport() = default;
    explicit ShowImport(const std::string& account) : ShowFiles(account) {}

    // A show folder as an export writes one, its media made by ffmpeg, sox
    // and ImageMagick so that they pass the console's checks.
    std::string makeShowFolder(bool withChecksum = true)
    {
        const auto folder = chosen.path() + "/Concert_2024-05-03_14-07-09";
        // These checks are EXPECT and not ASSERT because gtest's fatal assertions return without a
        // value and cannot be used in a function that returns a string.
        EXPECT_TRUE(testing_support::makeFolders(folder + "/logos"));
        EXPECT_TRUE(testing_support::makeTestClip(folder + "/Intro.mp4"));
        EXPECT_TRUE(testing_support::makeSilentWav(folder + "/Sting.wav"));
        EXPECT_TRUE(testing_support::makePicture(folder + "/Still.png", "64x48", "green"));
        EXPECT_TRUE(testing_support::makePicture(folder + "/logos/a.png", "30x30", "blue"));
        // Two logos are offered on purpose, while a show has one: the import test expects only
        // a.png to reach the console.
        EXPECT_TRUE(testing_support::makePicture(folder + "/logos/b.jpg", "30x30", "white"));
        juce::File(juce::String(folder + "/Concert.lmrx")).replaceWithText("<show name=\"Concert\"/>");
        if (withChecksum)
            juce::File(juce::String(folder + "/Concert.md5")).replaceWithText("fedcba9876543210");
        juce::File(juce::String(folder + "/notes.txt")).replaceWithText("not a media kind");
        return folder;
    }

    // Runs the import on the session's clock until it reports.
    std::optional<juce::String> importShow(const std::string& folder)
    {
        std::optional<juce::String> outcome;
        sigslot::scoped_connection c = importer->importFinished.connect([&](juce::String m) { outcome = m; });
        importer->Start(juce::File(juce::String(folder)));
        // Two clocks are at work: the importer's steps follow the manual clock, while sshd and the
        // transfers need real time. Each round gives both, and 1200 rounds of 20 ms allow about 24
        // seconds before nullopt is returned.
        for (int i = 0; i < 1200 && !outcome; ++i)
        {
            clock.advance(LumaraShowImporter::stepMs);
            pumpFor(20);
        }
        return outcome;
    }
};

TEST_F(ShowImport, AnImportReplacesTheConsolesShowsMediaAndLogoThenLoadsTheImportedShow)
{
    putMedia("Old.mp4");
    putMedia("Old.png");
    putMedia("keep.txt", "no media kind: stays");
    ASSERT_NO_FATAL_FAILURE(reportStudio(3));
    // Belongs to no show. The shows folder is cleared as a whole, so this file has to go as well,
    // unlike keep.txt in the media folder, where only media files are deleted.
    juce::File(juce::String(local(showsFolder + "/Old.bak"))).replaceWithText("b");
    const auto folder = makeShowFolder();

    // Nothing on disk changes in the second the default show takes: at
    // 1000 ms the deletions are still to come.
    std::optional<juce::String> outcome;
    sigslot::scoped_connection c = importer->importFinished.connect([&](juce::String m) { outcome = m; });
    importer->Start(juce::File(juce::String(folder)));
    // Moves the clock exactly up to the settling time and not a step beyond, so that the state
    // just before the deletions can be looked at.
    for (int elapsed = 0; elapsed < LumaraShowImporter::settleMs; elapsed += LumaraShowImporter::stepMs)
    {
        clock.advance(LumaraShowImporter::stepMs);
        pumpFor(10);
    }
    ASSERT_TRUE(awaitSent("/show/loaddefault", 1));
    // Real time for a deletion that had been queued too early to reach the disk; without this wait
    // the listing below could pass merely by being quick.
    pumpFor(200);
    EXPECT_EQ(namesIn(local(mediaFolder)), (std::vector<std::string> { "Old.mp4", "Old.png", "keep.txt", "logos" }));
    for (int i = 0; i < 1200 && !outcome; ++i)
    {
        clock.advance(LumaraShowImporter::stepMs);
        pumpFor(20);
    }
    ASSERT_EQ(outcome, juce::String()) << server.log();

    EXPECT_EQ(namesIn(local(showsFolder)), (std::vector<std::string> { "Concert.lmrx", "Concert.md5" }));
    EXPECT_EQ(namesIn(local(mediaFolder)),
              (std::vector<std::string> { "Intro.mp4", "Still.png", "Sting.wav", "keep.txt", "logos" }));
    for (const std::string name : { "Intro.mp4", "Still.png", "Sting.wav" })
        EXPECT_TRUE(sameBytes(folder + "/" + name, local(mediaFolder + "/" + name))) << name;
    // Only one of the folder's two logos is uploaded, and the red logo.png of the old show is gone
    // with the rest of the old logos folder.
    EXPECT_EQ(namesIn(local(mediaFolder + "/logos")), std::vector<std::string> { "a.png" });
    EXPECT_TRUE(sameBytes(folder + "/Concert.lmrx", local(showsFolder + "/Concert.lmrx")));

    ASSERT_TRUE(awaitSent("/show/load", 1));
    std::vector<std::string> order;
    for (const auto& m : osc.messages())
        if (m.address == "/show/importing" || m.address == "/show/loaddefault" || m.address == "/show/load")
            order.push_back(describeMessage(m));
    // A successful import ends with the load; no "/show/importing ,i 0" is among the messages. The
    // flag is lowered from this side only when an import fails or is refused.
    EXPECT_EQ(order, (std::vector<std::string> { "/show/importing ,i 1", "/show/loaddefault ,",
                                                 "/show/load ,ss \"\" \"Concert.lmrx\"" }));
}

TEST_F(ShowImport, AFolderWithoutExactlyOneShowFileIsRefusedAfterRaisingAndLoweringTheFlag)
{
    ASSERT_NO_FATAL_FAILURE(reportStudio(0, false));
    const auto folder = makeShowFolder();
    // Makes two show files in one folder, so there is no telling which one is meant and the import
    // has to be refused.
    juce::File(juce::String(folder + "/Second.lmrx")).replaceWithText("<show/>");
    std::vector<Task> started;
    sigslot::scoped_connection s = client().taskStarted.connect([&](const Task& t) { started.push_back(t); });
    EXPECT_EQ(importShow(folder), juce::String("Invalid show folder"));
    ASSERT_TRUE(awaitSent("/show/importing", 2));
    EXPECT_EQ(flags("/show/importing"), (std::vector<std::string> { "/show/importing ,i 1", "/show/importing ,i 0" }));
    // The refusal must come before the console is touched: its show is not unloaded and no file
    // task is started, only the flag goes up and down.
    EXPECT_TRUE(sent("/show/loaddefault").empty());
    EXPECT_TRUE(started.empty());
}

TEST_F(ShowImport, AShowWithoutChecksumIsImportedWithoutOne)
{
    ASSERT_NO_FATAL_FAILURE(reportStudio(0, false));
    const auto folder = makeShowFolder(false);
    ASSERT_EQ(importShow(folder), juce::String()) << server.log();
    // reportStudio() had put a Studio.md5 on the console. Its absence shows that the old checksum
    // is removed even when the new show brings none to replace it.
    EXPECT_EQ(namesIn(local(showsFolder)), std::vector<std::string> { "Concert.lmrx" });
}

TEST_F(ShowImport, AFileTheConsolesChecksRefuseIsNamedInTheOutcome)
{
    ASSERT_NO_FATAL_FAILURE(reportStudio(0, false));
    const auto folder = makeShowFolder();
    juce::File(juce::String(folder + "/Broken.mp4")).replaceWithText("not a video");
    const auto outcome = importShow(folder);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->contains("Broken.mp4 cannot be uploaded")) << *outcome;
    // One refused file does not stop the import. The three good files are uploaded, the bad one
    // leaves nothing on the console, and the show is still loaded once.
    EXPECT_EQ(namesIn(local(mediaFolder)),
              (std::vector<std::string> { "Intro.mp4", "Still.png", "Sting.wav", "logos" }));
    EXPECT_EQ(sent("/show/load").size(), 1u);
}

// Another account: everything lands in its home.
class OperatorShowImport : public ShowImport
{
protected:
    OperatorShowImport() : ShowImport("operator") {}
};

TEST_F(OperatorShowImport, AnExportAndAnImportUseTheAccountsOwnHome)
{
    // Guards the test itself: with the default account the paths below would say nothing about
    // following the account.
    ASSERT_EQ(server.home(), "/home/operator");
    ASSERT_NO_FATAL_FAILURE(reportStudio(0));
    ASSERT_EQ(exportShow(), juce::String()) << server.log();
    EXPECT_EQ(namesIn(exported()), (std::vector<std::string> { "Studio.lmrx", "Studio.md5", "logos" }));
    ASSERT_EQ(importShow(makeShowFolder()), juce::String()) << server.log();
    EXPECT_EQ(namesIn(server.local("/home/operator/" + showsFolder)),
              (std::vector<std::string> { "Concert.lmrx", "Concert.md5" }));
    EXPECT_EQ(namesIn(server.local("/home/operator/media")),
              (std::vector<std::string> { "Intro.mp4", "Still.png", "Sting.wav", "logos" }));
    // Neither job may fall back to a fixed home; a single file written to the other account's path
    // would have created this folder.
    EXPECT_FALSE(juce::File(juce::String(server.local("/home/rizevo"))).exists());
}

// --- orders of notices on a scripted file service ------------------------------------

class ShowJobs : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        clock.manualClock().setWallMs(studioWallMs);
        bind();
        // The exporter and importer read the show's file and name from the model, so both must be
        // in before a job is started; the tests then drive the rest by hand.
        ASSERT_TRUE(tell({ "/show/showfile", { std::string("Studio") } },
                         [&] { return model().showfile.get() == "Studio.lmrx"; }));
        ASSERT_TRUE(
            tell({ "/show/name", { std::string("Studio") } }, [&] { return model().showName.get() == "Studio"; }));
        // This is what the scripted service reports as the media folder. With the show and its
        // checksum it gives an export 4 downloads, and it gives an import 2 deletions.
        stage.listing = { LumaraSFTPClient::itemOf("a.mp4"), LumaraSFTPClient::itemOf("b.png") };
    }

    // Two consoles get a service each, chosen by UID. Anything a job does after the target has
    // changed therefore shows up in second and cannot be mistaken for work on stage.
    ShowConsoleLinks links() { return testing_support::scriptedShowLinks({ { uid, &stage }, { other, &second } }); }
    // The importer's steps, n of them on the clock.
    void steps(int n)
    {
        // Advances one step at a time, as the importer's timer would fire, and returns with no
        // real waiting: nothing in these tests depends on a server.
        for (int i = 0; i < n; ++i)
            clock.advance(LumaraShowImporter::stepMs);
    }
    // An importer of the console whose outcome and show loads are kept.
    struct WatchedImport
    {
        // The slots capture this, so the object must stay where it was built. It also needs a
        // bound console, as it connects to the model's loadShow.
        explicit WatchedImport(ShowJobs& jobs) : importer(*jobs.session, jobs.target, jobs.links())
        {
            finished = importer.importFinished.connect([this](juce::String m) { outcome = m; });
            loading = jobs.model().loadShow.connect([this](juce::String s) { loads.push_back(s); });
        }
        LumaraShowImporter importer;
        std::optional<juce::String> outcome;
        std::vector<juce::String> loads;
        // Declared last so that they are destroyed first: the slots are gone before the outcome,
        // the loads and the importer they refer to.
        sigslot::scoped_connection finished, loading;
    };

    testing_support::TempFolder chosen;
    testing_support::ScriptedShowConsole stage, second;
    const BaseSessionInfo::UID other { BaseSessionInfo::Lumara, 77 };
};

TEST_F(ShowJobs, AnExportEndsOnlyWithItsOwnLastNoticeInWhateverOrderTheyCome)
{
    // Each row: the order (indexes into the queued downloads) in which the
    // notices come; repeated and foreign notices among them.
    const std::vector<std::vector<int>> orders = {
        { 3, 2, 1, 0 },
        { 0, 1, 2, 3 },
        { 2, 2, 2, 0, 3, 1 },
        { -1, 3, -1, 1, 0, 2 },
    };
    for (const auto& order : orders)
    {
        SCOPED_TRACE(::testing::PrintToString(order));
        // Empties what the previous row left in the service, including its flags; the listing has
        // to be filled again afterwards.
        stage.reset();
        stage.listing = { LumaraSFTPClient::itemOf("a.mp4"), LumaraSFTPClient::itemOf("b.png") };
        LumaraShowExporter exporter(*session, target, links());
        std::vector<juce::String> outcomes;
        sigslot::scoped_connection c = exporter.exportFinished.connect([&](juce::String m) { outcomes.push_back(m); });
        ASSERT_EQ(exporter.Start(juce::File(juce::String(chosen.path()))), juce::String());
        ASSERT_EQ(stage.queued.size(), 4u);
        // The outcome counts show files: the show's arrives with its notice.
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            // Checked before each notice, so the outcome may come with the last one only. In the
            // row 2, 2, 2, 0, 3, 1 a plain count of four would end the job at the fourth notice,
            // with 3 and 1 still outstanding.
            EXPECT_TRUE(outcomes.empty()) << "after " << i << " notices";
            // An index of -1 stands for a download that this export never queued; its notice must
            // be ignored and must not be counted as one of the four.
            const auto t = order[i] < 0 ? Task { "/tmp/x", "/media/x", LumaraSFTPClient::downloadTask, {} }
                                        : stage.queued[std::size_t(order[i])];
            if (t.localPath.endsWith(".lmrx"))
                juce::File(t.localPath).replaceWithText("<show/>");
            stage.finish(t);
        }
        ASSERT_EQ(outcomes, std::vector<juce::String> { juce::String() });
        EXPECT_EQ(stage.flags,
                  (std::vector<std::pair<juce::String, int>> { { "/show/exporting", 1 }, { "/show/exporting", 0 } }));
        // The next row exports to the same dated folder. Left in place, this row's show file could
        // be counted there although the new download had not arrived.
        juce::File(exporter.exportFolder).deleteRecursively();
    }
}

TEST_F(ShowJobs, ImportStepsWaitForTheirOwnTasksWhateverTheOrderOfNotices)
{
    testing_support::TempFolder show;
    juce::File(juce::String(show.path() + "/Studio.lmrx")).replaceWithText("<show/>");
    juce::File(juce::String(show.path() + "/Clip.mp4")).replaceWithText("v");
    WatchedImport watched(*this);
    auto& importer = watched.importer;
    auto& outcome = watched.outcome;
    auto& loads = watched.loads;
    // The rig may have timers of its own, so the test compares with this number and not with zero.
    const auto timersAtRest = clock.manualClock().runningTimers();
    importer.Start(juce::File(juce::String(show.path())));
    EXPECT_EQ(clock.manualClock().runningTimers(), timersAtRest + 1);
    steps(12);
    // Two deletions and the shows folder's clearing.
    ASSERT_EQ(stage.queued.size(), 3u);
    // A copy, because the service's list grows during the later steps and the notices must still
    // name these three tasks.
    const auto deletions = stage.queued;
    stage.finish(deletions[2]);
    // Three notices have come by the end of this run, as many as there are tasks, yet deletions[1]
    // is still open. An importer that only counted would start uploading over files about to be
    // deleted.
    stage.finish(deletions[2]); // late and repeated
    stage.finish(deletions[0]);
    steps(3);
    EXPECT_TRUE(stage.uploadsAsked.isEmpty()) << "uploads before the last deletion's notice";
    stage.finish(deletions[1]);
    steps(1);
    ASSERT_EQ(stage.uploadsAsked, juce::StringArray { show.path() + "/Clip.mp4" });
    // The two kinds of upload take different ways: the media file is seen in uploadsAsked, while
    // the show file is queued directly and becomes the fourth task.
    ASSERT_EQ(stage.queued.size(), 4u);
    const auto showUpload = stage.queued[3];
    stage.finish(showUpload);
    stage.finish(deletions[0]); // a deletion's notice in the upload step
    steps(3);
    EXPECT_EQ(loads, std::vector<juce::String> { "__DefaultShow__" }) << "loaded before the media went up";
    // The media upload was only asked for and is not in queued, so its notice is built by hand
    // from the local and remote path.
    stage.finish({ show.path() + "/Clip.mp4", "/media/Clip.mp4", LumaraSFTPClient::uploadTask, {} });
    steps(3);
    EXPECT_EQ(loads, (std::vector<juce::String> { "__DefaultShow__", "Studio.lmrx" }));
    EXPECT_EQ(outcome, juce::String());
    EXPECT_EQ(stage.flags, (std::vector<std::pair<juce::String, int>> { { "/show/importing", 1 } }));
    EXPECT_EQ(clock.manualClock().runningTimers(), timersAtRest) << "no timer of the importer between imports";
}

TEST_F(ShowJobs, TheDeletionsWaitForEarlierWorkOfTheFileServiceAndItsFailureLeavesTheImportGoing)
{
    testing_support::TempFolder show;
    juce::File(juce::String(show.path() + "/Studio.lmrx")).replaceWithText("<show/>");
    WatchedImport watched(*this);
    auto& importer = watched.importer;
    auto& outcome = watched.outcome;
    auto& loads = watched.loads;
    // The logo of a change just made is still being fetched: queued now, the
    // deletions would run first and it would fail on the removed logos.
    stage.busy = true;
    importer.Start(juce::File(juce::String(show.path())));
    // Three steps more than the 12 that bring the deletions when the service is idle, so the empty
    // queue is due to busy and not to the settling time.
    steps(15);
    EXPECT_TRUE(stage.queued.empty()) << "deletions queued ahead of the file service's earlier work";
    // A failure that belongs to the work before the import. Taking each failure for its own, the
    // importer would end here with an error about a logo it never asked for.
    stage.fail({ "/tmp/Badge.png", "/media/logos/Badge.png", LumaraSFTPClient::downloadTask, {} });
    stage.busy = false;
    steps(1);
    EXPECT_FALSE(outcome.has_value()) << outcome.value_or(juce::String());
    ASSERT_EQ(stage.queued.size(), 3u);
    const auto deletions = stage.queued;
    // The show folder holds no media, so once these three are done a single step leads to the show
    // file's upload, the fourth task.
    for (const auto& t : deletions)
        stage.finish(t);
    steps(1);
    ASSERT_EQ(stage.queued.size(), 4u);
    stage.finish(stage.queued[3]);
    steps(3);
    EXPECT_EQ(loads, (std::vector<juce::String> { "__DefaultShow__", "Studio.lmrx" }));
    EXPECT_EQ(outcome, juce::String());
}

TEST_F(ShowJobs, AConsoleChangeStopsAJobAndLowersTheFlagOnTheConsoleItStartedOn)
{
    testing_support::TempFolder show;
    juce::File(juce::String(show.path() + "/Studio.lmrx")).replaceWithText("<show/>");
    {
        // The inner scope ends the importer before the target is set back, so that it cannot react
        // to the second half of the test.
        LumaraShowImporter importer(*session, target, links());
        std::optional<juce::String> outcome;
        sigslot::scoped_connection c = importer.importFinished.connect([&](juce::String m) { outcome = m; });
        importer.Start(juce::File(juce::String(show.path())));
        for (int i = 0; i < 12; ++i)
            clock.advance(LumaraShowImporter::stepMs);
        ASSERT_EQ(stage.queued.size(), 3u);
        target.set(other);
        // Already set when target.set() returns: the job is stopped by the change itself, with no
        // clock step in between.
        ASSERT_TRUE(outcome.has_value());
        EXPECT_FALSE(outcome->isEmpty());
        // The old console's notices still arrive after the stop. Neither they nor the further
        // steps may carry the import on to its uploads.
        for (const auto& t : stage.queued)
            stage.finish(t);
        for (int i = 0; i < 5; ++i)
            clock.advance(LumaraShowImporter::stepMs);
        EXPECT_TRUE(stage.uploadsAsked.isEmpty());
        EXPECT_EQ(stage.flags,
                  (std::vector<std::pair<juce::String, int>> { { "/show/importing", 1 }, { "/show/importing", 0 } }));
        // The new console never heard of the import, so it must receive neither a lowered flag nor
        // any task.
        EXPECT_TRUE(second.flags.empty());
        EXPECT_TRUE(second.queued.empty());
    }
    target.set(uid);
    stage.reset();
    LumaraShowExporter exporter(*session, target, links());
    std::vector<juce::String> outcomes;
    sigslot::scoped_connection c = exporter.exportFinished.connect([&](juce::String m) { outcomes.push_back(m); });
    ASSERT_EQ(exporter.Start(juce::File(juce::String(chosen.path()))), juce::String());
    target.set(other);
    EXPECT_EQ(outcomes, std::vector<juce::String> { "There was an error exporting the show." });
    EXPECT_EQ(stage.flags,
              (std::vector<std::pair<juce::String, int>> { { "/show/exporting", 1 }, { "/show/exporting", 0 } }));
    EXPECT_TRUE(second.flags.empty());
}

TEST_F(ShowJobs, AFailedTaskNamesItsWorkAndPathAndLowersTheImportFlag)
{
    struct Case
    {
        Task task;
        const char* outcome;
    };
    // A deletion and a folder removal are named by the last part of the remote path, an upload by
    // its whole local path, which tells the user which file of theirs is meant.
    const std::vector<Case> cases = {
        { { "", "/media/a.mp4", LumaraSFTPClient::deleteTask, {} }, "Error deleting media:\n a.mp4" },
        { { "", "/media/logos", LumaraSFTPClient::removeFolderTask, {} }, "Error removing remote folder:\n logos" },
        { { "/here/Clip.mp4", "/media/Clip.mp4", LumaraSFTPClient::uploadTask, {} },
          "Error uploading media:\n /here/Clip.mp4" },
    };
    testing_support::TempFolder show;
    juce::File(juce::String(show.path() + "/Studio.lmrx")).replaceWithText("<show/>");
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.outcome);
        stage.reset();
        stage.listing = { LumaraSFTPClient::itemOf("a.mp4") };
        LumaraShowImporter importer(*session, target, links());
        std::optional<juce::String> outcome;
        sigslot::scoped_connection c = importer.importFinished.connect([&](juce::String m) { outcome = m; });
        importer.Start(juce::File(juce::String(show.path())));
        // Brings the import to its deletion step in each row. The upload of the third row is not
        // one it has asked for yet, but the failure is reported by the task's own kind and path
        // all the same.
        for (int i = 0; i < 12; ++i)
            clock.advance(LumaraShowImporter::stepMs);
        stage.fail(row.task);
        clock.advance(LumaraShowImporter::stepMs);
        EXPECT_EQ(outcome, juce::String(row.outcome));
        EXPECT_EQ(stage.flags.back(), (std::pair<juce::String, int> { "/show/importing", 0 }));
    }
}

} // namespace
