// The Scene Builder's media library in the running program: "Stage" on the
// desk with OpenSSH's sshd as its file service and the installation's own key
// authorized. The column shows the console's storage; an mp4 made by ffmpeg
// and an MP3 made by lame, dropped on it through the window's peer, arrive on
// the server (the mp4 byte for byte, the MP3 as a WAV that sox reads as 48 kHz
// 24-bit); the console's meta data gives both tiles their detail lines; a file
// the show uses is deleted through the stronger warning, on the server too.
// A name too long for its tile shows whole in the window's tooltip. A path
// typed on the display's keyboard into ADD MEDIA's chooser window goes up,
// and so does each file its keys alone name.
#include "tests/app/FileServiceOnLoopback.h"
#include "tests/app/SceneBuilderOnDesk.h"

#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/link/LumaraSshKeys.h"
#include "session/Session.h"
#include "tests/support/ChooserWindow.h"
#include "tests/support/MediaTools.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/FolderChooser.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/media/MediaLibraryPanel.h"
#include "ui/lumara/media/MediaStorageHeader.h"
#include "ui/lumara/media/MediaTile.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using testing_support::runToEnd;

// The first word a tool printed, or "" when it failed.
std::string firstWordOf(const testing_support::TempFolder& scratch, const std::vector<std::string>& argv)
{
    const auto out = scratch.file("tool-output.txt");
    if (testing_support::runToFile(argv, out) != 0)
        return {};
    const auto text = testing_support::readWhole(out);
    return text.substr(0, text.find_first_of(" \n"));
}

class MediaLibraryInProgram : public app_test::SceneBuilderOnDesk, protected app_test::FileServiceOnLoopback
{
protected:
    void SetUp() override
    {
        startFileService();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(::mkdir(server.local(mediaFolder).c_str(), 0755), 0);
        SceneBuilderOnDesk::SetUp();
    }

    void TearDown() override
    {
        tasksDoneLink.disconnect();
        SceneBuilderOnDesk::TearDown();
        server.stop();
        configHome.reset();
    }

    std::string onServer(const std::string& name) const { return server.local(mediaFolder + "/" + name); }
    MediaLibraryPanel& library() { return builder().library(); }
    LumaraSFTPClient& client() { return engine->session->GetLumaraSFTPClient(stage); }
    // The console reports its media folder and a micro SD card of 64 GB, 3.2 GB used.
    void reportStorage()
    {
        ASSERT_TRUE(fake().sendMessage({ "/show/mediaPath", { mediaFolder, std::int32_t(1) } }));
        ASSERT_TRUE(fake().sendMessage(
            { "/diskStatus/1/disk",
              { std::string("uSD"), std::string(""), std::string("64000000000"), std::string("3435973837") } }));
    }
    // ADD MEDIA at hand: the Scene Builder open on the storage the console
    // reported, the desktop's chooser window in the fake's place (the
    // program's end gives the fake back), the client's tasks counted.
    void openForAddMedia()
    {
        ASSERT_NO_FATAL_FAILURE(selectStage());
        ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
        ASSERT_NO_FATAL_FAILURE(reportStorage());
        ASSERT_TRUE(pumpUntil(
            [&] {
                return library().getStorageHeader().cardPresent
                       && client().mediaFolder.get() == juce::String(mediaFolder);
            },
            testing_support::boundedWaitMs(10000)));
        tasksDoneLink = client().taskDone.connect([this](const LumaraSFTPClient::Task&) { ++tasksDone; });
        setFolderChooser(&windowFolderChooser());
    }
    void clickInWindow(juce::Component& c, juce::Point<int> p)
    {
        testing_support::clickThroughPeer(*window().getPeer(), inWindow(c, p).toFloat());
    }

    testing_support::TempFolder files;
    const std::string mediaFolder = server.home() + "/media";
    int tasksDone = 0;
    sigslot::scoped_connection tasksDoneLink;
};

} // namespace

TEST_F(MediaLibraryInProgram, DroppedFilesReachTheConsolesStorageAndAFileOfTheShowIsDeletedAfterTheWarning)
{
    const auto mp4 = files.file("clip.mp4"), wav = files.file("tone-source.wav"), mp3 = files.file("tone.mp3");
    ASSERT_EQ(runToEnd({ "/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc=size=1920x1080:rate=30:duration=1", "-c:v", "libx264", "-preset", "ultrafast",
                         "-pix_fmt", "yuv420p", mp4 },
                       testing_support::boundedWaitMs(120000)),
              0);
    ASSERT_EQ(runToEnd({ "/usr/bin/sox", "-V1", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "3", "sine",
                         "440" }),
              0);
    ASSERT_EQ(runToEnd({ "/usr/bin/lame", "--quiet", wav, mp3 }), 0);

    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    auto& column = library();
    ASSERT_NO_FATAL_FAILURE(reportStorage());
    auto& header = column.getStorageHeader();
    ASSERT_TRUE(pumpUntil([&] { return header.cardPresent && client().mediaFolder.get() == juce::String(mediaFolder); },
                          testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(header.titleText, "MICRO SD");
    EXPECT_EQ(header.usageText, "3.2 GB of 59.6 GB used");
    EXPECT_EQ(builder().getLocalArea(&column, column.getLocalBounds()), juce::Rectangle<int>(17, 0, 229, 720));

    std::vector<std::pair<int, juce::String>> started; // task kind and the overlay's title
    int finished = 0;
    const sigslot::scoped_connection onStart = client().taskStarted.connect([&](const LumaraSFTPClient::Task& t) {
        started.emplace_back(t.type, column.getProgressOverlay().title.get());
    });
    const sigslot::scoped_connection onDone = client().taskDone.connect([&](const LumaraSFTPClient::Task&) {
        ++finished;
    });
    const auto dropAt = inWindow(column, { 114, 400 });
    ASSERT_TRUE(testing_support::dropFilesThroughPeer(*window().getPeer(), dropAt,
                                                      { juce::String(mp4), juce::String(mp3) }));
    ASSERT_TRUE(pumpUntil([&] { return finished == 3; }, testing_support::boundedWaitMs(60000))) << server.log();
    ASSERT_EQ(started.size(), 3u);
    // The sound is converted before its WAV goes up; the video's upload may
    // start before the sound's check has ended, or after.
    const auto at = [&](const juce::String& title) {
        return std::find_if(started.begin(), started.end(), [&](const auto& s) { return s.second == title; })
               - started.begin();
    };
    EXPECT_EQ((std::set<juce::String> { started[0].second, started[1].second, started[2].second }),
              (std::set<juce::String> { "Converting tone.mp3", "Uploading clip.mp4", "Uploading tone.wav" }));
    ASSERT_LT(at("Converting tone.mp3"), 3);
    EXPECT_EQ(started[size_t(at("Converting tone.mp3"))].first, LumaraSFTPClient::convertTask);
    EXPECT_LT(at("Converting tone.mp3"), at("Uploading tone.wav"));

    // What arrived, read by tools of their own.
    EXPECT_EQ(firstWordOf(files, { "/usr/bin/sha256sum", onServer("clip.mp4") }), firstWordOf(files, { "/usr/bin/sha256sum", mp4 }));
    EXPECT_EQ(firstWordOf(files, { "/usr/bin/soxi", "-r", onServer("tone.wav") }), "48000");
    EXPECT_EQ(firstWordOf(files, { "/usr/bin/soxi", "-b", onServer("tone.wav") }), "24");

    // Relisted, then the console's meta data gives each tile its line.
    ASSERT_TRUE(pumpUntil([&] { return column.getTiles().size() == 2; }, testing_support::boundedWaitMs(15000)));
    ASSERT_TRUE(fake().sendMessage(
        { "/mediameta", { std::string("clip.mp4"), std::string(R"({"width":1920,"height":1080})") } }));
    ASSERT_TRUE(fake().sendMessage(
        { "/mediameta", { std::string("tone.wav"), std::string(R"({"bitspersample":24,"samplerate":48000})") } }));
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto& tiles = column.getTiles();
            return tiles.count("clip.mp4") == 1 && tiles.count("tone.wav") == 1
                   && tiles.at("clip.mp4")->getDetailText() == "1920x1080"
                   && tiles.at("tone.wav")->getDetailText() == "24-bit 48.0kHz";
        },
        testing_support::boundedWaitMs(10000)));
    ASSERT_TRUE(
        pumpUntil([&] { return !column.getProgressOverlay().isVisible(); }, testing_support::boundedWaitMs(10000)))
        << "the column's progress overlay gone";
    testing_support::keepScreenshot(testing_support::grabPeer(*window().getPeer()), "media-library-program.png");

    // The console's show plays the mp4 in a media scene: the stronger warning.
    ASSERT_TRUE(fake().sendMessage({ "/show/MediaFiles/5/file_path", { std::string("clip.mp4") } }));
    ASSERT_TRUE(pumpUntil([&] { return model().mediaScenes[4].file_path.get() == "clip.mp4"; },
                          testing_support::boundedWaitMs(5000)));
    auto& tile = *column.getTiles().at("clip.mp4");
    const auto over = inWindow(tile, tile.getLocalBounds().getCentre()).toFloat();
    testing_support::sendMouse(*window().getPeer(), over, 0);
    auto& remove = tile.getDeleteButton();
    ASSERT_TRUE(pumpUntil([&] { return remove.isShowing(); }, testing_support::boundedWaitMs(5000)))
        << "the delete button under the pointer";
    clickInWindow(remove, remove.getLocalBounds().getCentre());
    auto& dialogues = builder().dialogLayer();
    ASSERT_TRUE(pumpUntil([&] { return dialogues.isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(dialogues.getMessage(), "'clip.mp4'\nIS PART OF THE ACTIVE SHOW.");
    auto& ok = dialogues.getOkButton();
    EXPECT_EQ(ok.getButtonText(), "DELETE");
    clickInWindow(ok, ok.getLocalBounds().getCentre());
    ASSERT_TRUE(pumpUntil([&] { return !juce::File(juce::String(onServer("clip.mp4"))).exists(); },
                          testing_support::boundedWaitMs(15000)))
        << server.log();
    EXPECT_TRUE(juce::File(juce::String(onServer("tone.wav"))).exists());
    ASSERT_TRUE(
        pumpUntil([&] { return column.getTiles().count("clip.mp4") == 0; }, testing_support::boundedWaitMs(15000)));
    EXPECT_EQ(column.getTiles().size(), 1u);
}

// ADD MEDIA clicked with the display's pointer opens the program's chooser
// window over the Scene Builder, whose OpenGL preview runs beneath it; the
// path typed on the display's keyboard into its file field is the file it
// answers with, which arrives on the server byte for byte.
TEST_F(MediaLibraryInProgram, APathTypedIntoAddMediasChooserIsTheFileThatGoesUp)
{
    const auto picture = files.file("badge.png");
    ASSERT_TRUE(testing_support::makePicture(picture, "40x40", "blue"));
    ASSERT_NO_FATAL_FAILURE(openForAddMedia());
    auto& column = library();
    const testing_support::ClosesLeftChooserWindow closer;

    auto* chooser = testing_support::chooserWindowOpenedBy(column.getAddMediaButton());
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(testing_support::typeIntoFileField(*chooser, juce::String(picture)))
        << "the field shows \"" << testing_support::fileFieldOf(*chooser)->getText() << "\"";
    ASSERT_TRUE(pumpUntil([&] { return testing_support::openButtonOf(*chooser)->isEnabled(); }));
    testing_support::keepScreenshot(chooser->createComponentSnapshot(chooser->getLocalBounds()),
                                    "add-media-chooser-typed.png");
    ASSERT_TRUE(testing_support::clickOpen(*chooser));
    ASSERT_TRUE(pumpUntil([&] { return tasksDone == 1; }, testing_support::boundedWaitMs(60000))) << server.log();
    EXPECT_TRUE(testing_support::sameBytes(onServer("badge.png"), picture));
}

// ADD MEDIA's chooser worked by the display's keyboard alone from the moment
// it opens, as on any chooser of the desktop: each key sequence sends the
// file it names, byte for byte. After the first the chooser starts in the
// folder of the file sent last, so a name alone names a file there.
TEST_F(MediaLibraryInProgram, AddMediasChooserWorkedByKeysAloneSendsTheFileEachSequenceNames)
{
    ASSERT_TRUE(testing_support::makeFolders(files.file("up")));
    const struct
    {
        const char* name;
        std::vector<juce::String> steps;
        std::string file; // under the folder of pictures
        const char* colour;
    } cases[] = {
        { "the whole path and Return", { juce::String(files.file("badge.png")) }, "badge.png", "blue" },
        { "a name and Return", { "second.png" }, "second.png", "red" },
        { "a folder's name and Return, then a file's name and Return", { "up", "tiny.png" }, "up/tiny.png", "green" },
    };
    for (const auto& c : cases)
        ASSERT_TRUE(testing_support::makePicture(files.file(c.file), "40x40", c.colour));
    ASSERT_NO_FATAL_FAILURE(openForAddMedia());
    auto& column = library();
    const testing_support::ClosesLeftChooserWindow closer;

    int sent = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* chooser = testing_support::chooserWindowOpenedBy(column.getAddMediaButton());
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(
            testing_support::answerByKeys(*chooser, c.steps, "add-media-keys-" + juce::String(sent + 1) + ".png"));
        ASSERT_TRUE(pumpUntil([&] { return tasksDone == sent + 1; }, testing_support::boundedWaitMs(60000)))
            << server.log();
        ++sent;
        const auto name = juce::File(juce::String(files.file(c.file))).getFileName().toStdString();
        EXPECT_TRUE(testing_support::sameBytes(onServer(name), files.file(c.file)));
        // Listed again, the overlay gone from over ADD MEDIA.
        ASSERT_TRUE(
            pumpUntil([&] { return column.getTiles().count(name) == 1 && !column.getProgressOverlay().isVisible(); },
                      testing_support::boundedWaitMs(MediaLibraryPanel::hideDelayMs + 15000)));
    }
}

// A file whose name the tile cannot hold, the display's pointer rested on
// it: the window's tooltip shows the whole name in the kit's look (white on
// 0xff313131), where the window's look places it beside the pointer.
TEST_F(MediaLibraryInProgram, AHoveredLongNameShowsItsTooltipInTheKitsLook)
{
    const std::string name = "the-whole-evening-concert-in-the-old-hall-camera-two.png";
    juce::File(juce::String(onServer(name))).replaceWithText("x");
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    auto& column = library();
    ASSERT_NO_FATAL_FAILURE(reportStorage());
    ASSERT_TRUE(pumpUntil([&] { return column.getTiles().count(name) == 1; }, testing_support::boundedWaitMs(15000)))
        << server.log();
    auto& label = column.getTiles().at(name)->getNameEditor().getLabel();
    ASSERT_TRUE(pumpUntil([&] { return label.isShowing(); }, testing_support::boundedWaitMs(5000)));
    // Its display name, the text before the extension.
    const juce::String tip = "the-whole-evening-concert-in-the-old-hall-camera-two";
    EXPECT_EQ(column.getTiles().at(name)->getNameEditor().getTooltip(), tip) << "cut in its tile";

    auto& content = builder();
    EXPECT_EQ(content.tooltips(), nullptr) << "no tooltip window while the pointer is elsewhere";
    ASSERT_TRUE(testing_support::takeForeground(*window().getPeer()));
    const auto at = label.getScreenBounds().getCentre();
    ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "mousemove", std::to_string(at.x - 20), std::to_string(at.y) }), 0);
    pumpFor(100);
    ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y) }), 0);
    ASSERT_TRUE(pumpUntil([&] { return content.tooltips() != nullptr && content.tooltips()->isVisible(); },
                          testing_support::boundedWaitMs(10000)));
    auto& tips = *content.tooltips();
    EXPECT_EQ(tips.getParentComponent(), &content);
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    EXPECT_EQ(pointer, at);
    auto& look = dynamic_cast<juce::LookAndFeel&>(window().getLookAndFeel());
    const auto expected = look.getTooltipBounds(tip, content.getLocalPoint(nullptr, pointer), content.getLocalBounds());
    EXPECT_EQ(tips.getBounds(), expected);

    const auto box = inWindow(content, {}) + expected.getPosition();
    juce::Image shot;
    int white = 0;
    EXPECT_TRUE(pumpUntil(
        [&] {
            shot = testing_support::grabPeer(*window().getPeer());
            if (!shot.isValid() || !drawing::near(shot.getPixelAt(box.x + 1, box.y + 1), 0xff313131, 2))
                return false;
            white = 0;
            for (int y = box.y; y < box.y + expected.getHeight(); ++y)
                for (int x = box.x; x < box.x + expected.getWidth(); ++x)
                    white += shot.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
            return white > 40;
        },
        testing_support::boundedWaitMs()))
        << "the tooltip's box and its white text";
    testing_support::keepScreenshot(shot, "media-library-tooltip.png");
    const auto corners = { juce::Point<int>(1, 1), juce::Point<int>(expected.getWidth() - 2, 1),
                           juce::Point<int>(1, expected.getHeight() - 2),
                           juce::Point<int>(expected.getWidth() - 2, expected.getHeight() - 2) };
    for (const auto p : corners)
        EXPECT_TRUE(drawing::near(shot.getPixelAt(box.x + p.x, box.y + p.y), 0xff313131, 2))
            << p.toString() << " " << drawing::hex(shot.getPixelAt(box.x + p.x, box.y + p.y));
    EXPECT_GT(white, 40) << "the name in white";

    // The pointer off the window: the tooltip window goes with it.
    testing_support::parkPointer();
    EXPECT_TRUE(pumpUntil([&] { return content.tooltips() == nullptr; }, testing_support::boundedWaitMs(5000)));
}
