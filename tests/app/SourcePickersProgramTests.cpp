// The source pickers in the running program, the console a fake on
// loopback. Pad A pressed in the Scene Builder, the composition editor in a
// small inspector window: layer 3's source button opens the real menu, a
// camera chosen from INPUTS reaches the console, a second clip from MEDIA is
// refused with the notice and nothing sent. The keying editor beside a
// media-library tile: the tile dragged through the peer onto the keying
// background button sends the keyed input's background source and file.
// A thousand device changes leave the button's links at their baseline, and
// the keying editor destroyed with its background menu open leaves nothing
// behind.
#include "tests/app/SceneBuilderOnDesk.h"

#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/model/LumaraMixColours.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "ui/lumara/editors/CompositionPanel.h"
#include "ui/lumara/editors/KeyingPanel.h"
#include "ui/lumara/media/KeyBgButton.h"
#include "ui/lumara/media/LayerSourceSelector.h"
#include "ui/lumara/media/MediaTile.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace source_pickers_program_tests {

using testing_support::pumpFor;
using testing_support::pumpUntil;

class SourcePickersInProgram : public app_test::SceneBuilderOnDesk
{
protected:
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor(50);
        composition.reset();
        keying.reset();
        tile.reset();
        closeInspector();
        app_test::SceneBuilderOnDesk::TearDown();
    }
    // Scene 1's layer m (from 1) on a media file.
    void reportLayer(int m, const std::string& file)
    {
        const std::string base = "/show/scene/1/layer/" + std::to_string(m) + "/";
        ASSERT_TRUE(fake().sendMessage(
            { base + "transform", { std::string("0 0 1920 1080 | 0 0 1920 1080 | 0 0 960 540 | 0") } }));
        ASSERT_TRUE(fake().sendMessage({ base + "source", { std::string("mediaFile") } }));
        ASSERT_TRUE(tell({ base + "source_file", { file } }, [&] {
            return model().scenes[0].layers[std::size_t(m - 1)].source.get().text == juce::String(file);
        }));
    }
    // Pad A pressed through the peer, the composition editor shown on it.
    void composeSceneA()
    {
        auto& content = builder();
        clickInWindow(*content.pads().scenePads[0]);
        auto& edit = content.selection();
        ASSERT_TRUE(pumpUntil([&] { return edit.uiVideoMode.get() == UIVideoModeType::SceneComposition; },
                              testing_support::boundedWaitMs(5000)));
        ASSERT_NO_FATAL_FAILURE(showInspector());
        composition = std::make_unique<CompositionPanel>(*engine->session, edit.sceneWithLayer, dialogues);
        inspector.addAndMakeVisible(*composition, 0);
        heightLink = composition->contentHeight.changed.connect([this](int h) { composition->setSize(280, h); });
        composition->setBounds(10, 10, 280, 10);
        composition->target.set(stage);
        composition->shown.set(true);
        notices = composition->showMessage.connect([this](juce::String text) { heard.push_back(text); });
    }
    // A click with the display's pointer (xdotool) at c's centre.
    void clickWithPointer(juce::Component& c)
    {
        using testing_support::runToEnd;
        const auto at = c.getScreenBounds().getCentre();
        ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y) },
                           testing_support::boundedWaitMs(10000)),
                  0);
        ASSERT_TRUE(pumpUntil([&] { return c.isShowing(); }, testing_support::boundedWaitMs(3000)));
        pumpFor(200);
        ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "mousedown", "1" }, testing_support::boundedWaitMs(10000)), 0);
        pumpFor(150);
        ASSERT_EQ(runToEnd({ "/usr/bin/xdotool", "mouseup", "1" }, testing_support::boundedWaitMs(10000)), 0);
        pumpFor(300);
    }
    void openSourceMenuOfSlot(int slot)
    {
        auto* row = composition->rowForSlot(slot);
        ASSERT_NE(row, nullptr);
        // Its buttons show while the display's own pointer is over the row:
        // the row asks where the pointer is, so the display's pointer clicks.
        ASSERT_NO_FATAL_FAILURE(clickWithPointer(row->sourceButton));
        ASSERT_TRUE(pumpUntil([&] { return !menuWindows().empty(); }, testing_support::boundedWaitMs(5000)));
    }

    Property_Base<BaseSessionInfo::UID> target;
    std::unique_ptr<CompositionPanel> composition;
    std::unique_ptr<KeyingPanel> keying;
    std::unique_ptr<MediaLibraryPanel::FileComponent> tile;
    sigslot::scoped_connection heightLink, notices;
    std::vector<juce::String> heard;
};

TEST_F(SourcePickersInProgram, ALayersSourceFromTheRealMenuReachesTheConsoleAndASecondClipIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    // The console's show: media scene 1 "Intro" on a clip; scene A
    // custom, its layer 1 on a clip, layer 3 on a picture.
    ASSERT_TRUE(
        tell({ "/show/scene/1/layout", { std::string("0") } }, [&] { return model().scenes[0].layout.get() == -1; }));
    ASSERT_TRUE(fake().sendMessage({ "/show/MediaFiles/1/file_path", { std::string("intro.mp4") } }));
    ASSERT_TRUE(tell({ "/show/MediaFiles/1/name", { std::string("Intro") } },
                     [&] { return model().mediaScenes[0].name.get() == "Intro"; }));
    ASSERT_EQ(model().mediaScenes[0].file_path.get(), "intro.mp4");
    ASSERT_NO_FATAL_FAILURE(reportLayer(1, "a.mp4"));
    ASSERT_NO_FATAL_FAILURE(reportLayer(3, "c.png"));
    ASSERT_NO_FATAL_FAILURE(composeSceneA());

    // INPUTS, CAM-2: the layer's source at the console.
    fake().clearLog();
    ASSERT_NO_FATAL_FAILURE(openSourceMenuOfSlot(2));
    auto* menu = menuWindows().front();
    testing_support::keepScreenshot(menu->createComponentSnapshot(menu->getLocalBounds()),
                                    "source-pickers-program-menu.png");
    ASSERT_TRUE(clickRowOf(0, 0)) << "INPUTS";
    ASSERT_TRUE(clickRowOf(1, 1)) << "CAM-2";
    ASSERT_TRUE(pumpUntil(
        [&] {
            return !sent("/show/scene/1/layer/3/source_file").empty() && !sent("/show/scene/1/layer/3/source").empty();
        },
        testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(sent("/show/scene/1/layer/3/source").back().arguments.at(0).text, "videoInput");
    EXPECT_EQ(sent("/show/scene/1/layer/3/source_file").back().arguments.at(0).text, "2");
    ASSERT_TRUE(pumpUntil([&] { return menuWindows().empty(); }, testing_support::boundedWaitMs(3000)));
    // Whatever the choice sent is read before the log is cleared.
    pumpFor(500);

    // MEDIA, "Intro": a second clip in the scene, refused.
    fake().clearLog();
    ASSERT_NO_FATAL_FAILURE(openSourceMenuOfSlot(2));
    ASSERT_TRUE(clickRowOf(0, 1)) << "MEDIA";
    ASSERT_TRUE(pumpUntil([&] { return menuWindows().size() > 1; }, testing_support::boundedWaitMs(3000)));
    menu = menuWindows().back();
    testing_support::keepScreenshot(menu->createComponentSnapshot(menu->getLocalBounds()),
                                    "source-pickers-program-media.png");
    ASSERT_TRUE(clickRowOf(1, 0)) << "Intro";
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(heard, std::vector<juce::String> { "ONLY ONE VIDEO CLIP PER SCENE" });
    EXPECT_EQ(model().scenes[0].layers[2].source.get().kind, 1);
    pumpFor(300);
    const auto texts = [&](const std::string& address) {
        std::string out;
        for (const auto& m : sent(address))
            out += (m.arguments.empty() ? std::string() : m.arguments[0].text) + ";";
        return out;
    };
    EXPECT_TRUE(sent("/show/scene/1/layer/3/source").empty())
        << "nothing at the console: " << texts("/show/scene/1/layer/3/source") << " "
        << texts("/show/scene/1/layer/3/source_file");
    EXPECT_TRUE(sent("/show/scene/1/layer/3/source_file").empty());

    window().closeButtonPressed();
}

TEST_F(SourcePickersInProgram, AMediaTileDroppedOnTheKeyingBackgroundReachesTheConsole)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    ASSERT_TRUE(tell({ "/videoIn/2/key_mode", { std::string("chroma") } },
                     [&] { return model().videoSources[1].key_mode.get() == LumaraInfo::KeyModeType::chroma; }));
    auto& content = builder();
    auto& edit = content.selection();
    clickInWindow(*content.pads().inputButtons[1]);
    ASSERT_TRUE(pumpUntil([&] { return edit.uiVideoMode.get() == UIVideoModeType::InputKeying; },
                          testing_support::boundedWaitMs(5000)));

    // The keying editor with a library tile below it in the inspector.
    ASSERT_NO_FATAL_FAILURE(showInspector());
    target.set(stage);
    keying = std::make_unique<KeyingPanel>(*engine->session, target, dialogues, edit.videoSourceWithTransform);
    inspector.addAndMakeVisible(*keying, 0);
    keying->setBounds(10, 10, 280, 300);
    keying->shown.set(true);
    tile = std::make_unique<MediaLibraryPanel::FileComponent>();
    tile->item.set({ "clip", ".mp4", nullptr });
    inspector.addAndMakeVisible(*tile, 0);
    tile->setBounds(10, 400, 210, 120);

    // 1000 device changes with the button bound: its links back at their baseline.
    auto& button = *keying->backgroundButton;
    ASSERT_TRUE(pumpUntil([&] { return button.target.get() == stage; }, testing_support::boundedWaitMs(3000)));
    auto& source = model().videoSources[1];
    const auto baseline = std::vector<std::size_t> { source.key_layer.changed.slot_count(),
                                                     source.name.changed.slot_count(),
                                                     button.target.changed.slot_count() };
    for (int i = 0; i < 1000; ++i)
        target.set(i % 2 == 0 ? BaseSessionInfo::UID() : stage);
    ASSERT_EQ(target.get(), stage);
    EXPECT_EQ((std::vector<std::size_t> { source.key_layer.changed.slot_count(), source.name.changed.slot_count(),
                                          button.target.changed.slot_count() }),
              baseline);

    // The tile dragged through the peer onto the button and dropped, the
    // display's own pointer out of the way: its events would end the drag.
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", "1910", "1070" },
                                        testing_support::boundedWaitMs(10000)),
              0);
    pumpFor(200);
    fake().clearLog();
    auto& peer = *inspector.getPeer();
    auto from = inInspector(*tile, { 50, 30 });
    const auto onto = inInspector(button, button.getLocalBounds().getCentre());
    testing_support::sendMouse(peer, from, 0);
    testing_support::sendMouse(peer, from, left);
    for (int i = 1; i <= 10; ++i)
        testing_support::sendMouse(peer, from + juce::Point<float>(4.0f * float(i), 0.0f), left);
    ASSERT_TRUE(pumpUntil([&] { return tile->isDragAndDropActive(); }, testing_support::boundedWaitMs(2000)));
    const int steps = 12;
    for (int i = 1; i <= steps; ++i)
    {
        testing_support::sendMouse(peer, from + (onto - from) * (float(i) / float(steps)), left);
        pumpFor(20);
    }
    ASSERT_TRUE(pumpUntil([&] { return button.getDragText() == "clip.mp4"; }, testing_support::boundedWaitMs(3000)))
        << "hovering";
    testing_support::sendMouse(peer, onto, 0);
    ASSERT_TRUE(
        pumpUntil([&] { return !sent("/videoIn/2/source_file").empty() && !sent("/videoIn/2/bkg_source").empty(); },
                  testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    EXPECT_EQ(sent("/videoIn/2/bkg_source").back().arguments.at(0).text, "mediaFile");
    EXPECT_EQ(sent("/videoIn/2/source_file").back().arguments.at(0).text, "clip.mp4");
    EXPECT_EQ(source.key_layer.get(), (MultiLayerSource { 3, 0, "clip.mp4" }));
    EXPECT_EQ(button.getButtonText(), "clip.mp4");
    const auto shot = testing_support::grabPeer(peer);
    testing_support::keepScreenshot(shot, "source-pickers-program-key-background.png");

    // The editor destroyed with the background menu open.
    ASSERT_NO_FATAL_FAILURE(clickWithPointer(button));
    ASSERT_TRUE(pumpUntil([&] { return !menuWindows().empty(); }, testing_support::boundedWaitMs(5000)));
    keying.reset();
    pumpFor(300);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(pumpUntil([&] { return menuWindows().empty(); }, testing_support::boundedWaitMs(3000)));
    window().closeButtonPressed();
}

} // namespace source_pickers_program_tests
