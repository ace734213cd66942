// The Scene Builder's inspector in the running program, the console a fake
// on loopback: camera pad 1 opens INPUT SOURCE, a network source and its NDI
// stream picked from the real menus reach the console, PTZ switched on and a
// segment held through the peer steer it, the console's last preset shown
// outlined; then scene D deleted through the confirmation, the DELETED
// notice gone 1500 ms later;
// and bad values from the console shown on one line or not at all, a
// mask's high bits kept.
#include "tests/app/SceneBuilderOnDesk.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/kit/TextToggle.h"
#include "ui/lumara/scenebuilder/CameraPanels.h"
#include "ui/lumara/scenebuilder/ControlPanelMessages.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/scenebuilder/SceneAudioPanel.h"
#include "ui/lumara/scenebuilder/VideoSourcePanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace inspector_program_tests {

using testing_support::pumpFor;
using testing_support::pumpUntil;

class InspectorInProgram : public app_test::SceneBuilderOnDesk
{
protected:
    ControlPanel& panel() { return builder().inspector(); }
    std::string ndi(const char* name) const { return std::string("/show/ndisource/0/") + name; }
    // The first argument of every message under address, as text.
    std::vector<std::string> firstTexts(const std::string& address) const
    {
        std::vector<std::string> texts;
        for (const auto& m : sent(address))
            if (!m.arguments.empty())
                texts.push_back(m.arguments[0].text);
        return texts;
    }
    // Opens box's menu through the peer and picks the item with that text.
    void pick(juce::ComboBox& box, const juce::String& text)
    {
        int row = -1;
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText(i) == text)
                row = i;
        ASSERT_GE(row, 0) << text;
        clickInWindow(box);
        ASSERT_TRUE(clickRowOf(0, row)) << text;
        ASSERT_TRUE(pumpUntil([&] { return box.getText() == text && menuWindows().empty(); },
                              testing_support::boundedWaitMs(5000)))
            << text;
    }
    void press(juce::Point<float> at)
    {
        testing_support::sendMouse(*window().getPeer(), at, 0);
        testing_support::sendMouse(*window().getPeer(), at, left);
    }
    void release(juce::Point<float> at) { testing_support::sendMouse(*window().getPeer(), at, 0); }
    // Scene 4 (D) with one picture, as the console reports a saved scene.
    void reportSceneD()
    {
        const std::string base = "/show/scene/4/layer/1/";
        ASSERT_TRUE(fake().sendMessage({ base + "source", { std::string("mediaFile") } }));
        ASSERT_TRUE(tell({ base + "source_file", { std::string("a.png") } },
                         [&] { return model().scenes[3].layers[0].source.get().text == "a.png"; }));
    }
};

TEST_F(InspectorInProgram, ACameraGetsItsNetworkSourceAndSteersThenSceneDIsDeleted)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    ASSERT_TRUE(tell({ "/device/wired/status", { std::int32_t(0x7f000002), std::int32_t(0xff000000),
                                                 std::int32_t(0x7f000001) } },
                     [&] { return model().network.wiredStatus.get() == LumaraInfo::ConnectionStatus::connected; }));
    ASSERT_TRUE(tell({ "/ndistreams", { std::string("CAM-A"), std::int32_t(1), std::string("127.0.0.9:5961") } },
                     [&] { return model().ndiStreams.get().count("CAM-A") == 1; }));
    auto& content = builder();
    auto& edit = content.selection();
    auto& i = panel();

    // Camera pad 1: INPUT SOURCE open, the field naming input 1.
    clickInWindow(*content.pads().inputButtons[0]);
    ASSERT_TRUE(pumpUntil([&] { return edit.uiVideoMode.get() == UIVideoModeType::InputKeying; },
                          testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(i.toggleGroup.get(), ToggleGroup::InputSource);
    EXPECT_TRUE(i.inputSourceHeader->isShowing());
    EXPECT_TRUE(i.inputSourceHeader->state.get());
    EXPECT_TRUE(i.videoSourcePanel->isShowing());
    ASSERT_TRUE(i.nameEditor->isShowing());
    EXPECT_EQ(i.nameEditor->fallbackName.get(), "CAM-1");
    ASSERT_TRUE(tell({ "/videoIn/1/name", { std::string("CAM-1") } },
                     [&] { return i.nameEditor->getLabel().getText() == "CAM-1"; }));
    EXPECT_FALSE(i.ptzHeader->isVisible());

    // NETWORK 1 from the real menu: the NDI box and both camera sections.
    fake().clearLog();
    ASSERT_NO_FATAL_FAILURE(pick(i.videoSourcePanel->sourceBox, "NETWORK 1"));
    ASSERT_TRUE(pumpUntil([&] { return i.ptzHeader->isShowing() && i.cameraHeader->isShowing(); },
                          testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(i.videoSourcePanel->ndiBox.isShowing());
    ASSERT_NO_FATAL_FAILURE(pick(i.videoSourcePanel->ndiBox, "CAM-A"));
    ASSERT_TRUE(pumpUntil([&] { return !sent(ndi("nameAndAddress")).empty(); }, testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    for (const auto& pair : sent(ndi("nameAndAddress")))
    {
        ASSERT_EQ(pair.arguments.size(), 2u);
        EXPECT_EQ(pair.arguments[0].text, "CAM-A");
        EXPECT_EQ(pair.arguments[1].text, "127.0.0.9:5961");
    }

    // PTZ CONTROLS opened, ENABLE PTZ switched on through the peer.
    clickInWindow(*i.ptzHeader);
    ASSERT_TRUE(pumpUntil([&] { return i.ptzPanel->isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(i.toggleGroup.get(), ToggleGroup::Ptz);
    EXPECT_FALSE(i.videoSourcePanel->isVisible());
    auto& ptz = *i.ptzPanel;
    clickInWindow(*ptz.enableToggle);
    ASSERT_TRUE(pumpUntil([&] { return !sent(ndi("ptzEnabled")).empty(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(firstTexts(ndi("ptzEnabled")), std::vector<std::string> { "true" });

    // The right segment held, then released.
    const auto centre = ptz.padBounds.getPosition() + juce::Point<int>(76, 76);
    const auto right = inWindow(ptz, centre + juce::Point<int>(62, 0)).toFloat();
    ASSERT_TRUE(ptz.getLocalBounds().contains(centre + juce::Point<int>(62, 0)));
    press(right);
    ASSERT_TRUE(pumpUntil([&] { return !sent(ndi("ptzRight")).empty(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(firstTexts(ndi("ptzRight")), std::vector<std::string> { "true" });
    release(right);
    ASSERT_TRUE(pumpUntil([&] { return sent(ndi("ptzRight")).size() >= 2; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(firstTexts(ndi("ptzRight")), (std::vector<std::string> { "true", "false" }));

    // The console's last preset 2: "3" outlined in white in the window's grab.
    ASSERT_TRUE(tell({ ndi("ptzLastKnownPreset"), { std::string("2") } },
                     [&] { return edit.ndiSource.ptz.last_known_preset.get() == 2; }));
    auto& three = ptz.presetButtons[2];
    auto& four = ptz.presetButtons[3];
    i.sectionViewport.setViewPosition(0, std::max(0, three.getY() + ptz.getY() - 40));
    ASSERT_TRUE(three.isShowing());
    const auto top3 = inWindow(three, { three.getWidth() / 2, 0 });
    const auto top4 = inWindow(four, { four.getWidth() / 2, 0 });
    auto shot = grabWhen([&](const juce::Image& s) { return drawing::near(s.getPixelAt(top3.x, top3.y), 0xffffffff, 30); });
    testing_support::keepScreenshot(shot, "inspector-program-ptz-preset.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(top3.x, top3.y), 0xffffffff, 30)) << drawing::hex(shot.getPixelAt(top3.x, top3.y));
    EXPECT_FALSE(drawing::near(shot.getPixelAt(top4.x, top4.y), 0xffffffff, 30)) << "only the last preset";

    // Scene D, saved on the console, chosen by its pad: DELETE confirmed by the peer.
    ASSERT_NO_FATAL_FAILURE(reportSceneD());
    clickInWindow(*content.pads().scenePads[3]);
    ASSERT_TRUE(pumpUntil([&] { return edit.uiVideoMode.get() == UIVideoModeType::SceneComposition; },
                          testing_support::boundedWaitMs(5000)));
    ASSERT_EQ(edit.sceneWithLayer.sceneIndex.get(), 3);
    ASSERT_TRUE(pumpUntil([&] { return i.deleteButton.isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(i.reassignButton.isShowing());
    EXPECT_EQ(i.nameEditor->fallbackName.get(), "SCENE D");
    fake().clearLog();
    clickInWindow(i.deleteButton);
    auto& layer = content.dialogLayer();
    ASSERT_TRUE(pumpUntil([&] { return layer.isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(layer.getMessage().startsWith("ARE YOU SURE YOU WANT TO DELETE\n'"));
    shot = grabWhen([&](const juce::Image& s) {
        const auto ok = inWindow(layer.getOkButton(), layer.getOkButton().getLocalBounds().getCentre());
        return s.getPixelAt(ok.x, ok.y) != juce::Colour();
    });
    testing_support::keepScreenshot(shot, "inspector-program-delete-question.png");
    // When the program showed and hid the DELETED panel, whenever the test,
    // maybe late on a loaded machine, gets to look.
    struct VisibilityTimes final : juce::ComponentListener
    {
        explicit VisibilityTimes(juce::Component& c) : watched(&c) { c.addComponentListener(this); }
        ~VisibilityTimes() override
        {
            if (watched != nullptr)
                watched->removeComponentListener(this);
        }
        void componentVisibilityChanged(juce::Component& c) override
        {
            (c.isVisible() ? shownAt : hiddenAt) = juce::Time::getMillisecondCounterHiRes();
        }
        juce::Component::SafePointer<juce::Component> watched;
        double shownAt = -1.0, hiddenAt = -1.0;
    } times(*i.deletedPanel);
    clickInWindow(layer.getOkButton());

    // DELETED in the grab, taken first: the panel goes 1500 ms after the OK;
    // gone then, and nothing keeps ticking after.
    ASSERT_TRUE(i.deletedPanel->isShowing());
    const auto ring = inWindow(*i.deletedPanel, { (i.deletedPanel->getWidth() - 103) / 2, 183 + 51 });
    shot = grabWhen([&](const juce::Image& s) { return drawing::near(s.getPixelAt(ring.x, ring.y), 0xffff0055, 10); });
    testing_support::keepScreenshot(shot, "inspector-program-deleted.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(ring.x, ring.y), 0xffff0055, 10)) << drawing::hex(shot.getPixelAt(ring.x, ring.y));
    ASSERT_TRUE(pumpUntil([&] { return !sent("/show/clearScene").empty(); }, testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    const auto cleared = sent("/show/clearScene");
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].arguments.at(0).text, "4");
    EXPECT_FALSE(layer.isVisible());
    // The program runs on the system clock: the hide comes 1500 ms after the OK.
    ASSERT_TRUE(pumpUntil([&] { return !i.deletedPanel->isVisible(); },
                          testing_support::boundedWaitMs(ControlPanel::confirmationMs)));
    ASSERT_GE(times.shownAt, 0.0) << "the OK showed the panel";
    const auto shownFor = times.hiddenAt - times.shownAt;
    EXPECT_GE(shownFor, ControlPanel::confirmationMs - 20);
    // Not held on: at most a loaded machine's delay after the 1500 ms.
    EXPECT_LT(shownFor, ControlPanel::confirmationMs + 2500);
    shot = grabWhen([&](const juce::Image& s) { return !drawing::near(s.getPixelAt(ring.x, ring.y), 0xffff0055, 10); });
    testing_support::keepScreenshot(shot, "inspector-program-after-delete.png");
    window().closeButtonPressed();
}

TEST_F(InspectorInProgram, BadNamesAndPreviewCodesFromTheConsoleShowOnOneLineOrNothing)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    auto& content = builder();
    auto& edit = content.selection();
    auto& i = panel();
    ASSERT_NO_FATAL_FAILURE(reportSceneD());
    clickInWindow(*content.pads().scenePads[3]);
    ASSERT_TRUE(pumpUntil([&] { return i.deleteButton.isShowing(); }, testing_support::boundedWaitMs(5000)));

    // A name with controls and 300 characters: one line in the field and the question.
    const std::string bad = "%s%n\t" + std::string(300, 'W') + "\nEND";
    ASSERT_TRUE(tell({ "/show/scene/4/name", { bad } }, [&] { return model().scenes[3].name.get().length() > 300; }));
    ASSERT_TRUE(pumpUntil([&] { return i.nameEditor->getLabel().getText().endsWith("END"); },
                          testing_support::boundedWaitMs(5000)));
    const auto shown = i.nameEditor->getLabel().getText();
    EXPECT_FALSE(shown.containsAnyOf("\n\t"));
    EXPECT_TRUE(shown.startsWith("%s%n"));
    clickInWindow(i.deleteButton);
    auto& layer = content.dialogLayer();
    ASSERT_TRUE(pumpUntil([&] { return layer.isShowing(); }, testing_support::boundedWaitMs(5000)));
    const auto message = layer.getMessage();
    EXPECT_EQ(message.fromFirstOccurrenceOf("\n", false, false).containsAnyOf("\n\t"), false);
    EXPECT_TRUE(message.contains("%s%n"));
    clickInWindow(layer.getCancelButton());
    ASSERT_TRUE(pumpUntil([&] { return !layer.isVisible(); }, testing_support::boundedWaitMs(5000)));

    // A scene mask with bits 33 to 63 set from the console: a switch flipped
    // through the peer changes its own bit and leaves those as they were.
    ASSERT_TRUE(fake().sendMessage({ "/audioSource/1/enable", { std::int32_t(1) } }));
    ASSERT_TRUE(fake().sendMessage({ "/audioSource/1/position", { std::int32_t(0) } }));
    ASSERT_TRUE(tell({ "/audioSource/1/name", { std::string("MIC") } },
                     [&] { return model().audioSources[0].name.get() == "MIC" && model().audioSources[0].enabled.get(); }));
    ASSERT_TRUE(tell({ "/audio_settings/scene_audio_mask",
                       { std::int32_t(3), std::int32_t(1), std::int32_t(0xfffffffeu) } },
                     [&] { return model().mixerSettings.scene_audio_mask[3].get() == 0xfffffffe00000001ull; }));
    clickInWindow(*i.sceneAudioHeader);
    ASSERT_TRUE(pumpUntil([&] { return i.sceneAudioPanel->isShowing(); }, testing_support::boundedWaitMs(5000)));
    auto& mic = *i.sceneAudioPanel->toggles[0];
    ASSERT_TRUE(mic.isShowing());
    EXPECT_FALSE(mic.state.get());
    fake().clearLog();
    clickInWindow(mic);
    ASSERT_TRUE(pumpUntil([&] { return !sent("/audio_settings/scene_audio_mask").empty(); },
                          testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(model().mixerSettings.scene_audio_mask[3].get(), 0xfffffffe00000000ull);
    const auto mask = sent("/audio_settings/scene_audio_mask").back();
    ASSERT_EQ(mask.arguments.size(), 3u);
    EXPECT_EQ(mask.arguments[0].text, "3");
    EXPECT_EQ(mask.arguments[1].text, "0");
    EXPECT_EQ(std::uint32_t(std::stoll(mask.arguments[2].text)), 0xfffffffeu);

    // Inspecting, the console previews a code far outside every range:
    // nothing chosen, no name field, the inspect prompt.
    ASSERT_TRUE(fake().sendMessage({ "/uiButtonMode", { std::int32_t(11) } }));
    ASSERT_TRUE(pumpUntil([&] { return edit.inspect.get(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(fake().sendMessage({ "/show/pvwcurrent", { std::string("videoIn"), std::int32_t(-9999) } }));
    ASSERT_TRUE(
        pumpUntil([&] { return model().selectedScene.get() == -9999 - 66; }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(
        pumpUntil([&] { return edit.sceneWithLayer.sceneIndex.get() == -1; }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(pumpUntil([&] { return i.inspectPanel->isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_FALSE(i.nameEditor->isVisible());
    EXPECT_FALSE(i.deleteButton.isVisible());
    EXPECT_FALSE(i.sceneAudioHeader->isVisible());
    const auto shot = grabWhen([](const juce::Image&) { return true; });
    testing_support::keepScreenshot(shot, "inspector-program-inspect.png");
    window().closeButtonPressed();
}

// An empty scene's pad pressed through the peer, then TEMPLATE or CUSTOM in
// the inspector: the template is the first preset layout with two layers,
// the custom scene no layout with one; each value reaches the console once.
TEST_F(InspectorInProgram, TemplateAndCustomCreateTheirScenesSendingEachValueOnce)
{
    ASSERT_NO_FATAL_FAILURE(selectStage());
    ASSERT_NO_FATAL_FAILURE(openSceneBuilder());
    const struct
    {
        bool custom;
        int scene;
        int layout, layers;
        std::vector<std::string> messages;
    } cases[] = {
        { false,
          2,
          0,
          2,
          { R"(/show/scene/3/name ,s "SCENE C")", R"(/show/addSceneLayer ,is 3 "")", R"(/show/addSceneLayer ,is 3 "")",
            R"(/show/scene/3/layout ,s "1")",
            R"(/show/scene/3/layer/1/transform ,s "0 0 1920 1080 | 0 0 1920 1080 | 96 756 480 270 | 0")",
            R"(/show/scene/3/border_enable ,s "true")", R"(/show/scene/3/border_size ,s "3")",
            R"(/show/scene/3/border_colour ,s "ff2c2c2c")", R"(/show/current ,si "scene" 3)" } },
        { true,
          3,
          -1,
          1,
          { R"(/show/scene/4/name ,s "SCENE D")", R"(/show/scene/4/layout ,s "0")",
            R"(/show/scene/4/border_enable ,s "false")", R"(/show/scene/4/border_size ,s "3")",
            R"(/show/scene/4/border_colour ,s "ff2c2c2c")", R"(/show/addSceneLayer ,is 4 "")",
            R"(/show/current ,si "scene" 4)" } },
    };
    for (const auto& c : cases)
    {
        const auto what = c.custom ? "CUSTOM" : "TEMPLATE";
        auto& content = builder();
        auto& pad = *content.pads().scenePads[std::size_t(c.scene)];
        testing_support::clickThroughPeer(*window().getPeer(),
                                          inWindow(pad, pad.getLocalBounds().getCentre()).toFloat());
        ASSERT_TRUE(pumpUntil([&] { return content.selection().uiVideoMode.get() == UIVideoModeType::EmptyScene; },
                              testing_support::boundedWaitMs(5000)))
            << what;
        auto& empty = *panel().emptyScenePanel;
        ASSERT_TRUE(pumpUntil([&] { return empty.isShowing(); }, testing_support::boundedWaitMs(5000))) << what;
        pumpFor(300);
        fake().clearLog();
        clickInWindow(c.custom ? empty.customButton : empty.templateButton);
        ASSERT_TRUE(pumpUntil([&] { return !sent("/show/current").empty(); }, testing_support::boundedWaitMs(5000)))
            << what;
        pumpFor(500);
        std::vector<std::string> heard;
        for (const auto& m : desk.consoles.front()->osc.messages())
            heard.push_back(testing_support::describeMessage(m));
        EXPECT_EQ(heard, c.messages) << what;
        const auto& scene = model().scenes[std::size_t(c.scene)];
        EXPECT_EQ(scene.layout.get(), c.layout) << what;
        int used = 0;
        for (const auto& layer : scene.layers)
            used += layer.id.get() != -1 ? 1 : 0;
        EXPECT_EQ(used, c.layers) << what;
    }
}

} // namespace inspector_program_tests
