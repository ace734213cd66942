// The demo's video console in the whole program, plugged as scripts/demo
// plugs it (out of its box, as start-up builds the engine, its file service
// the tests' sshd on a machine whose /etc the test may change, what the
// console takes and what its file service does told as the demo's --log
// tells them): one story, a table of what a user does and what must follow,
// each row through the windows' peers and each one's effect read on the
// page, on the console and in the log.
#include "tests/app/FileServiceOnLoopback.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraAudioMixerComponent.h"
#include "app/settings/LumaraAudioMixerWindow.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraValues.h"
#include "session/OrvaneSession.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tools/FileServiceLog.h"
#include "tools/SimulatedDesk.h"
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/editors/CompositionPanel.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/media/MediaLibraryPanel.h"
#include "ui/lumara/media/MediaTile.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/NewStripPopover.h"
#include "ui/lumara/mixer/Strip.h"
#include "ui/lumara/scenebuilder/ControlPanel.h"
#include "ui/lumara/scenebuilder/ControlPanelMessages.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"
#include "ui/lumara/shows/LumaraShowButton.h"
#include "ui/lumara/shows/LumaraShowComponent.h"
#include "ui/lumara/shows/LumaraShowWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace demo_video_console_program_test {

using UID = BaseSessionInfo::UID;
using testing_support::boundedWaitMs;

std::vector<std::string> namesIn(const juce::File& folder)
{
    std::vector<std::string> names;
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
        names.push_back(f.getFileName().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytesOf(const juce::File& file)
{
    return std::to_string(file.getSize()) + " bytes";
}

class DemoVideoConsoleInProgram : public app_test::ProgramOnDesk, public app_test::FileServiceOnLoopback
{
protected:
    DemoVideoConsoleInProgram() : FileServiceOnLoopback(machineOfItsOwn()) {}

    static testing_support::SshdServer::Options machineOfItsOwn()
    {
        testing_support::SshdServer::Options options;
        options.ownMachineEtc = true;
        return options;
    }

    void SetUp() override
    {
        // The demo's file service, its media as the demo writes them.
        startFileService();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(media.createDirectory());
        sim::AnsweringVideoConsole::writeOutOfBoxMedia(media);
        desk.serveMediaFrom(server.home() + "/media", media);
        const auto tell = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(toldMutex);
            told.push_back(line);
        };
        desk.logSettings([tell](const std::string& unit, const std::string& what, const std::string& value) {
            tell(unit + ": " + what + " = " + value);
        });
        changes = std::make_unique<sim::FileServiceLog>(
            server.fileServiceLog(), server.home(),
            [tell](const std::string& change) { tell("stage: file service = " + change); });
        ProgramOnDesk::SetUp();
    }

    void configure(FakeShellPlatform& platform) override
    {
        // As the demo's shell: every product taken on, the firmware the
        // tables require given, the console plugged before the engine is built.
        platform.onEngineEnvironment = [this] {
            auto& tables = *app->firmwareTablesObject();
            sim::recogniseEveryProduct(tables);
            desk.requireFirmware(tables);
            desk.plug(*sim::findSimulatedUnit("stage"));
        };
    }

    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        testing_support::pumpFor(50);
        ProgramOnDesk::TearDown();
        desk.unplugAll();
        changes.reset();
        server.stop();
        configHome.reset();
    }

    // Whether the log told line since from (a line that starts with it).
    bool toldSince(std::size_t from, const std::string& line)
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        for (auto i = from; i < told.size(); ++i)
            if (told[i].rfind(line, 0) == 0)
                return true;
        return false;
    }
    std::size_t toldCount()
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        return told.size();
    }
    std::string toldLines(std::size_t from)
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        std::string all;
        for (auto i = from; i < told.size(); ++i)
            all += told[i] + "\n";
        return all;
    }
    // Until the log told each line since from.
    testing::AssertionResult toldAll(std::size_t from, const std::vector<std::string>& lines,
                                     int timeoutMs = boundedWaitMs(15000))
    {
        const auto all = [&] {
            return std::all_of(lines.begin(), lines.end(), [&](const auto& l) { return toldSince(from, l); });
        };
        if (until(all, timeoutMs))
            return testing::AssertionSuccess();
        auto failure = testing::AssertionFailure() << "not told:";
        for (const auto& l : lines)
            if (!toldSince(from, l))
                failure << "\n  " << l;
        return failure << "\ntold:\n" << toldLines(from) << "sshd:\n" << server.log();
    }

    LumaraSettings& page() { return main->rightPanel->getSettingsPage().getLumaraSettings(); }
    LumaraInfo& model() { return GetLumaraInfo(*engine->session, stage); }
    sim::AnsweringVideoConsole& console() { return *desk.consoles.front()->answers; }
    LumaraSceneBuilderWindow& builderWindow() { return *page().sceneBuilderWindow; }
    LumaraSceneBuilderComponent& builder() { return *builderWindow().content; }
    LumaraShowComponent& showView() { return page().showButton->getWindow().getContent(); }

    // Clicks p of c through the peer of the window it shows in.
    void clickIn(juce::Component& c, juce::Point<int> p)
    {
        auto* top = c.getTopLevelComponent();
        testing_support::clickThroughPeer(*top->getPeer(), top->getLocalPoint(&c, p).toFloat());
    }
    void clickIn(juce::Component& c) { clickIn(c, c.getLocalBounds().getCentre()); }
    juce::Point<float> inBuilder(juce::Component& c, juce::Point<int> p)
    {
        return builderWindow().getLocalPoint(&c, p).toFloat();
    }
    // The window c shows in, as the X server shows it.
    void keep(juce::Component& c, const std::string& name)
    {
        testing_support::pumpFlushing(backend, 3, 60);
        if (const auto shot = testing_support::grabPeer(*c.getTopLevelComponent()->getPeer()); shot.isValid())
            testing_support::keepScreenshot(shot, name.c_str());
    }
    // The page's tab clicked, its window showing.
    void openTab(int tab, const std::function<juce::Component*()>& window)
    {
        clickCentre(*page().tabs[size_t(tab)]);
        ASSERT_TRUE(until([&] { return window() != nullptr && window()->isShowing(); }, boundedWaitMs(5000)));
    }
    // A pad of the Scene Builder pressed, its scene in the mode that follows.
    void pressScenePad(int index, UIVideoModeType mode)
    {
        auto& pad = *builder().pads().scenePads[std::size_t(index)];
        clickIn(pad);
        ASSERT_TRUE(until([&] { return builder().selection().uiVideoMode.get() == mode; }, boundedWaitMs(5000)))
            << "pad " << index;
    }
    // The placement of scene's layer (both from 0) in the show the console holds.
    juce::Rectangle<int> consolePlacement(int scene, int layer)
    {
        const auto show = juce::parseXML(juce::String(console().showDocument()));
        const auto* element = show->getChildByName("Scenes")->getChildElement(scene);
        const auto* l = element != nullptr ? element->getChildByName("VideoLayers")->getChildElement(layer) : nullptr;
        return l == nullptr ? juce::Rectangle<int>() : ParseTransformInfo(l->getStringAttribute("transform")).placement;
    }

    // What a user does, what must follow, and the steps that do it and look.
    struct Row
    {
        const char* does;
        const char* follows;
        void (DemoVideoConsoleInProgram::*step)();
    };
    static const std::vector<Row>& story();

    // The rows' steps.
    void selectTheConsole();
    void openTheSceneBuilder();
    void seeThePictureInPictureScene();
    void sizeACustomScenesLayer();
    void createASceneFromTheTemplate();
    void addAStripWithPlus();
    void muteTheFirstStrip();
    void addAPictureAfterAUserWasAdded();
    void seeTheUploadedPicturesSize();
    void deleteThePicture();
    void exportTheShow();
    void importTheExportedShow();

    juce::File media { juce::String(server.local(server.home() + "/media")) };
    std::mutex toldMutex;
    std::vector<std::string> told;
    std::unique_ptr<sim::FileServiceLog> changes;
    UID stage;
    testing_support::TempFolder chosen; // the folder the export is put in
    juce::File exported;
    testing_support::TempFolder files;
    // The picture uploaded: wider than high, so that its size cannot read
    // the wrong way round.
    static constexpr juce::Point<int> badgeSize { 160, 90 };
};

void DemoVideoConsoleInProgram::selectTheConsole()
{
    const auto from = toldCount();
    ASSERT_TRUE(selectOnlyTile([](DeviceComponent& tile) { return tile.uid.kind() == BaseSessionInfo::Lumara; }));
    stage = engine->currentDevice.get();
    auto& record = engine->session->GetDevice(stage);
    ASSERT_TRUE(
        until([&] { return record.lumaraOnline.get() && !main->syncingOverlay->isVisible(); }, boundedWaitMs(15000)))
        << "the console's answers completed the sync";
    ASSERT_TRUE(until([&] { return page().isShowing(); }, boundedWaitMs(5000)));
    ASSERT_TRUE(until([&] { return model().showName.get() == "Default Show" && model().showfile.get().isNotEmpty(); },
                      boundedWaitMs(5000)))
        << "the show and its file";
    EXPECT_EQ(model().showfile.get(), "Default Show.lmrx");
    // The questions the page's sync asked.
    EXPECT_TRUE(
        toldAll(from, { "stage: /device/refresh = asked", "stage: /show = asked", "stage: /pipLayouts = asked" }));
    keep(page(), "demo-video-console-page.png");
}

void DemoVideoConsoleInProgram::openTheSceneBuilder()
{
    ASSERT_NO_FATAL_FAILURE(
        openTab(LumaraSettings::sceneBuilderTab, [this] { return page().sceneBuilderWindow.get(); }));
    auto& library = builder().library();
    const std::map<juce::String, juce::String> details { { "Jingle.wav", "24-bit 48.0kHz" },
                                                         { "Logo.png", "512x512" },
                                                         { "Title Card.png", "1920x1080" } };
    const auto described = [&] {
        std::map<juce::String, juce::String> shown;
        for (const auto& [name, tile] : library.getTiles())
            shown[name] = tile->getDetailText();
        return shown;
    };
    EXPECT_TRUE(until([&] { return described() == details; }, boundedWaitMs(30000)))
        << library.getTiles().size() << " media tiles; " << server.log();
    keep(builder(), "demo-video-console-scene-builder.png");
}

void DemoVideoConsoleInProgram::seeThePictureInPictureScene()
{
    ASSERT_NO_FATAL_FAILURE(pressScenePad(2, UIVideoModeType::SceneComposition));
    auto& display = *builder().preview().compositionDisplay;
    // On the canvas, where the console's layout puts them: the top layer
    // (the first) in its corner.
    const auto placed = [&] {
        std::vector<juce::Rectangle<int>> bounds;
        for (const auto& layer : display.layerDisplays)
            if (layer->isVisible())
                bounds.push_back(layer->getBounds());
        return bounds;
    };
    EXPECT_TRUE(until([&] {
        return placed() == std::vector<juce::Rectangle<int>> { { 1344, 756, 480, 270 }, { 0, 0, 1920, 1080 } };
    })) << "the top layer drawn at "
        << (placed().empty() ? juce::String("none") : placed()[0].toString());
    keep(builder(), "demo-video-console-pip-scene.png");
}

void DemoVideoConsoleInProgram::sizeACustomScenesLayer()
{
    ASSERT_NO_FATAL_FAILURE(pressScenePad(1, UIVideoModeType::SceneComposition));
    auto& composition = *builder().inspector().compositionPanel;
    ASSERT_TRUE(
        until([&] { return composition.isShowing() && composition.rowForSlot(0) != nullptr; }, boundedWaitMs(5000)));
    auto& row = *composition.rowForSlot(0);
    clickIn(row, { row.getWidth() / 2, 12 });
    auto& editor = *builder().preview().compositionDisplay->transformEditor;
    ASSERT_TRUE(until([&] { return editor.isShown.get(); }, boundedWaitMs(5000))) << "its layer selected";
    EXPECT_EQ(editor.transform.get().placement, juce::Rectangle<int>(0, 0, 1920, 1080));
    keep(builder(), "demo-video-console-layer.png");

    // Its bottom right corner dragged up and left: the console takes the size.
    const auto from = toldCount();
    auto& corner = *editor.scalers[7];
    auto& peer = *builderWindow().getPeer();
    auto at = inBuilder(corner, corner.getLocalBounds().getCentre());
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    for (int step = 0; step < 5; ++step)
    {
        at += juce::Point<float>(-16.0f, -9.0f);
        testing_support::sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    }
    testing_support::sendMouse(peer, at, 0);
    ASSERT_TRUE(toldAll(from, { "stage: /show/scene/2/layer/1/transform = \"0 0 1920 1080 | " }));
    ASSERT_TRUE(until([&] { return consolePlacement(1, 0) == model().scenes[1].layers[0].transform.get().placement; },
                      boundedWaitMs(5000)));
    const auto sized = consolePlacement(1, 0);
    EXPECT_LT(sized.getWidth(), 1920);
    EXPECT_GT(sized.getWidth(), 0);
    EXPECT_EQ(sized.getPosition(), juce::Point<int>(0, 0)) << "its top left corner stays";
}

void DemoVideoConsoleInProgram::createASceneFromTheTemplate()
{
    ASSERT_NO_FATAL_FAILURE(pressScenePad(3, UIVideoModeType::EmptyScene));
    auto& empty = *builder().inspector().emptyScenePanel;
    ASSERT_TRUE(until([&] { return empty.isShowing(); }, boundedWaitMs(5000)));
    const auto from = toldCount();
    clickIn(empty.templateButton);
    // The picture in picture where the console's first layout has it, a
    // quarter of the canvas.
    ASSERT_TRUE(toldAll(from, { "stage: /show/addSceneLayer = 4",
                                "stage: /show/scene/4/layer/1/transform = \"0 0 1920 1080 | 0 0 1920 1080 | 1344 756 "
                                "480 270 | 0\"" }));
    ASSERT_TRUE(until(
        [&] {
            const auto& layers = model().scenes[3].layers;
            return layers[0].transform.get().placement == juce::Rectangle<int>(1344, 756, 480, 270)
                   && layers[1].transform.get().placement == juce::Rectangle<int>(0, 0, 1920, 1080);
        },
        boundedWaitMs(5000)))
        << "the console's show: " << model().scenes[3].layers[0].transform.get().placement.toString() << ", "
        << model().scenes[3].layers[1].transform.get().placement.toString();
    keep(builder(), "demo-video-console-template.png");
}

void DemoVideoConsoleInProgram::addAStripWithPlus()
{
    builderWindow().setVisible(false);
    const auto from = toldCount();
    ASSERT_NO_FATAL_FAILURE(openTab(LumaraSettings::audioMixerTab, [this] { return page().audioMixerWindow.get(); }));
    auto& mixer = *page().audioMixerWindow->content->mixerPanel;
    auto& plus = *mixer.newStripButton;
    ASSERT_TRUE(until([&] { return plus.isShowing(); }, boundedWaitMs(5000)));
    EXPECT_TRUE(toldAll(from, { "stage: /meters/masks = asked" })) << "the meters the page shows";
    clickIn(plus);
    auto& sounds = *plus.popover.items[6];
    ASSERT_EQ(sounds.text.get(), "SOUNDS");
    ASSERT_TRUE(until(
        [&] {
            auto* box = plus.popover.findParentComponentOfClass<juce::CallOutBox>();
            return box != nullptr && box->getPeer() != nullptr && sounds.isShowing();
        },
        boundedWaitMs(5000)));
    clickIn(sounds);
    auto& strip = *mixer.strips[6];
    ASSERT_TRUE(until([&] { return strip.isShowing(); }, boundedWaitMs(5000)))
        << "SOUNDS' strip; its position " << model().audioSources[6].position.get();
    EXPECT_EQ(strip.position.get(), 4) << "after the four strips there were";
    EXPECT_GT(strip.getX(), mixer.strips[20]->getX()) << "right of LAPTOP's";
    EXPECT_TRUE(toldSince(from, "stage: /audioSource/7/enable = 1"));
    keep(mixer, "demo-video-console-new-strip.png");
}

void DemoVideoConsoleInProgram::muteTheFirstStrip()
{
    auto& strip = *page().audioMixerWindow->content->mixerPanel->strips[0];
    const auto from = toldCount();
    clickIn(*strip.muteButton);
    ASSERT_TRUE(toldAll(from, { "stage: /submix/stream/1/mute = 1" }));
    EXPECT_TRUE(until([&] { return strip.muteButton->getToggleState(); }, boundedWaitMs(5000)))
        << "shown as the console reports it";
}

void DemoVideoConsoleInProgram::addAPictureAfterAUserWasAdded()
{
    // The machine's tools replace its passwd file, as useradd does.
    const auto etc = juce::File(juce::String(server.machineEtc()));
    const auto passwd = etc.getChildFile("passwd"), fresh = etc.getChildFile("passwd+");
    ASSERT_TRUE(fresh.replaceWithText(passwd.loadFileAsString() + "newcomer:x:1500:1500::/home/newcomer:/bin/sh\n"));
    ASSERT_EQ(std::rename(fresh.getFullPathName().toRawUTF8(), passwd.getFullPathName().toRawUTF8()), 0);

    page().audioMixerWindow->setVisible(false);
    ASSERT_NO_FATAL_FAILURE(
        openTab(LumaraSettings::sceneBuilderTab, [this] { return page().sceneBuilderWindow.get(); }));
    const auto picture = juce::File(juce::String(files.file("Badge.png")));
    {
        juce::Image image(juce::Image::RGB, badgeSize.x, badgeSize.y, true);
        juce::Graphics(image).fillAll(juce::Colours::blue);
        auto stream = picture.createOutputStream();
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, *stream));
    }
    const auto from = toldCount();
    auto& library = builder().library();
    ASSERT_TRUE(testing_support::dropFilesThroughPeer(
        *builderWindow().getPeer(), builderWindow().getLocalPoint(&library, juce::Point<int>(114, 400)),
        { picture.getFullPathName() }));
    ASSERT_TRUE(toldAll(from, { "stage: file service = uploaded media/Badge.png (" + bytesOf(picture) + ")" },
                        boundedWaitMs(30000)))
        << "the file service still takes the program";
    EXPECT_TRUE(until([&] { return library.getTiles().count("Badge.png") == 1; }, boundedWaitMs(15000)));
    EXPECT_EQ(media.getChildFile("Badge.png").getSize(), picture.getSize());
}

void DemoVideoConsoleInProgram::seeTheUploadedPicturesSize()
{
    auto& library = builder().library();
    ASSERT_EQ(library.getTiles().count("Badge.png"), 1u);
    const auto size = juce::String(badgeSize.x) + "x" + juce::String(badgeSize.y);
    const auto detail = [&] { return library.getTiles().at("Badge.png")->getDetailText(); };
    EXPECT_TRUE(until([&] { return detail() == size; }, boundedWaitMs(15000)))
        << "its tile shows \"" << detail() << "\"";
    keep(builder(), "demo-video-console-uploaded.png");
}

void DemoVideoConsoleInProgram::deleteThePicture()
{
    auto& library = builder().library();
    ASSERT_EQ(library.getTiles().count("Badge.png"), 1u);
    auto& tile = *library.getTiles().at("Badge.png");
    auto& peer = *builderWindow().getPeer();
    testing_support::sendMouse(peer, inBuilder(tile, tile.getLocalBounds().getCentre()), 0);
    auto& remove = tile.getDeleteButton();
    ASSERT_TRUE(until([&] { return remove.isShowing(); }, boundedWaitMs(5000)))
        << "the delete button under the pointer";
    const auto from = toldCount();
    clickIn(remove);
    auto& dialogues = builder().dialogLayer();
    ASSERT_TRUE(until([&] { return dialogues.isVisible(); }, boundedWaitMs(5000)));
    clickIn(dialogues.getOkButton());
    ASSERT_TRUE(toldAll(from, { "stage: file service = deleted media/Badge.png" }));
    EXPECT_TRUE(until([&] { return library.getTiles().count("Badge.png") == 0; }, boundedWaitMs(15000)));
    EXPECT_FALSE(media.getChildFile("Badge.png").exists());
}

void DemoVideoConsoleInProgram::exportTheShow()
{
    builderWindow().setVisible(false);
    auto& button = *page().showButton;
    click(button, { 80, 27 });
    ASSERT_TRUE(until([&] { return button.getWindow().isShowing(); }, boundedWaitMs(5000)));
    const auto from = toldCount();
    fake->folders.nextAnswer = juce::File(juce::String(chosen.path()));
    clickIn(showView().getExportButton());
    auto& overlay = showView().getOverlay();
    ASSERT_TRUE(toldAll(from, { "stage: /show/exporting = 1", "stage: /show/exporting = 0" }, boundedWaitMs(30000)));
    ASSERT_TRUE(until([&] { return !overlay.shown.get(); }, boundedWaitMs(5000))) << overlay.title.get();
    const auto folders = namesIn(juce::File(juce::String(chosen.path())));
    ASSERT_EQ(folders.size(), 1u);
    exported = juce::File(juce::String(chosen.path())).getChildFile(juce::String(folders[0]));
    EXPECT_EQ(namesIn(exported), (std::vector<std::string> { "Default Show.lmrx", "Default Show.md5", "Jingle.wav",
                                                             "Logo.png", "Title Card.png" }));
    EXPECT_TRUE(toldAll(
        from, { "stage: file service = downloaded Documents/Kelm/LMR/LmrShows/Default Show.lmrx",
                "stage: file service = downloaded Documents/Kelm/LMR/LmrShows/Default Show.md5",
                "stage: file service = downloaded media/Jingle.wav (" + bytesOf(media.getChildFile("Jingle.wav")) + ")",
                "stage: file service = downloaded media/Title Card.png" }));
    // The show as the console held it when asked: scene D from the template.
    EXPECT_TRUE(exported.getChildFile("Default Show.lmrx").loadFileAsString().contains("SCENE D"));
}

void DemoVideoConsoleInProgram::importTheExportedShow()
{
    ASSERT_TRUE(exported.isDirectory());
    const auto from = toldCount();
    fake->folders.nextAnswer = exported;
    clickIn(showView().getImportButton());
    // The confirmation, as the box's own Return answers it.
    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE(until(
        [&] {
            alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
            return alert != nullptr;
        },
        boundedWaitMs(5000)));
    static_cast<juce::Component*>(alert)->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(toldAll(from,
                        { "stage: /show/importing = 1", "stage: /show/loaddefault",
                          "stage: file service = deleted media/Title Card.png",
                          "stage: file service = uploaded media/Title Card.png",
                          "stage: file service = uploaded Documents/Kelm/LMR/LmrShows/Default Show.lmrx",
                          "stage: /show/load = \"\" \"Default Show.lmrx\"" },
                        boundedWaitMs(60000)));
    auto& overlay = showView().getOverlay();
    EXPECT_TRUE(until([&] { return !overlay.shown.get(); }, boundedWaitMs(5000))) << overlay.title.get();
    EXPECT_FALSE(toldSince(from, "stage: /show/importing = 0")) << "no failure";
    // The console took the exported show as its own and reports it: scene D
    // again, which the default show loaded first has not. The load is the
    // console's own work after the message, so it is waited for.
    const auto given = exported.getChildFile("Default Show.lmrx").loadFileAsString();
    EXPECT_TRUE(until([&] { return juce::String(console().showDocument()) == given; }, boundedWaitMs(5000)))
        << console().showDocument();
    EXPECT_EQ(console().showFile(), "Default Show");
    EXPECT_TRUE(until([&] { return model().scenes[3].name.get() == "SCENE D"; }, boundedWaitMs(5000)));
    keep(showView(), "demo-video-console-imported.png");
}

const std::vector<DemoVideoConsoleInProgram::Row>& DemoVideoConsoleInProgram::story()
{
    using D = DemoVideoConsoleInProgram;
    static const std::vector<Row> rows {
        { "selects the console's tile",
          "its page shows once synced, with the show Default Show and its file; the log tells the sync's questions",
          &D::selectTheConsole },
        { "opens the Scene Builder", "its media library lists the console's three files, each with its size or format",
          &D::openTheSceneBuilder },
        { "selects the picture-in-picture scene",
          "its layers are drawn where the console's layout puts them, the top one 480 x 270 at 1344, 756",
          &D::seeThePictureInPictureScene },
        { "selects the Host scene's layer and drags its corner",
          "the layer is framed on the whole canvas, and the console keeps the smaller size",
          &D::sizeACustomScenesLayer },
        { "presses TEMPLATE on an empty scene",
          "its picture in picture is a quarter of the canvas (480 x 270), the other layer all of it",
          &D::createASceneFromTheTemplate },
        { "adds SOUNDS with the Audio Mixer's +", "a fifth strip shows SOUNDS; the log tells the meters asked",
          &D::addAStripWithPlus },
        { "mutes the first strip", "the console takes the mute and the strip shows it", &D::muteTheFirstStrip },
        { "drops a picture on the media library after a user was added to the machine (its passwd file replaced)",
          "the file service still takes the program: the picture is uploaded, listed and told",
          &D::addAPictureAfterAUserWasAdded },
        { "looks at the uploaded picture's tile",
          "the console describes the new file as it does its own: the tile shows its size, 160x90",
          &D::seeTheUploadedPicturesSize },
        { "deletes the picture from its tile", "it leaves the console and the list, and the log tells it",
          &D::deleteThePicture },
        { "exports the show", "no error: the folder holds the show, its checksum and the media, each download told",
          &D::exportTheShow },
        { "imports the exported folder", "no message: the console loads the show it was given",
          &D::importTheExportedShow },
    };
    return rows;
}

TEST_F(DemoVideoConsoleInProgram, EachPageWorksOnTheConsoleAsOnTheUnitItStandsFor)
{
    if (HasFatalFailure())
        return;
    for (const auto& row : story())
    {
        SCOPED_TRACE(std::string("a user ") + row.does + ": " + row.follows);
        (this->*row.step)();
        ASSERT_FALSE(HasFatalFailure()) << row.does;
    }
}

} // namespace demo_video_console_program_test
