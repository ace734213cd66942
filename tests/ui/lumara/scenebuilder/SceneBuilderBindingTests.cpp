// The Scene Builder bound to a fake video console: the mode derived from the
// console's button mode, menu page and selection, the setup lock dialog,
// inspect, which record the selection chains, the console layout filling a
// new scene, move and swap, drops, the pad highlights and the edit button,
// console values that must bind nothing, the window's layout, header and
// covers, and the preview's one display at a time and its fit.
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"

#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/media/MediaLibraryPanel.h"
#include "ui/lumara/mixer/RecStreamViewPanel.h"
#include "ui/lumara/scenebuilder/ControlPanel.h"
#include "ui/lumara/scenebuilder/PreviewDisplays.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"
#include "ui/lumara/scenebuilder/TransitionsPanel.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"

#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraLayouts.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

namespace {

using M = UIVideoModeType;
using testing_support::pumpUntil;
using Msg = sim::FakeVideoConsole::Message;

// The rules are tested as a plain function without a console. Several cases satisfy more than one
// rule, so they pin the order of the rules as well as the rules themselves.
TEST(SceneBuilderModes, TheFirstMatchingRuleGivesTheMode)
{
    const struct
    {
        const char* what;
        // The values in order: selected number, button mode, menu page, unsaved scene, media mode,
        // overlay mode, media index and whether the scene has no layer. The fade menu cases differ
        // only in the last one: true gives EmptyScene, false gives FadeToBlack.
        UIVideoModeInputs in;
        M mode;
    } cases[] = {
        { "set-up mode beats an empty scene", { 2, 7, "", false, false, false, -1, true }, M::SceneSetupLock },
        { "empty scene beats the fade menu",
          { 2, 0, "menuFadeToBlackMode", false, false, false, -1, true },
          M::EmptyScene },
        { "scene with layers in the fade menu",
          { 2, 0, "menuFadeToBlackMode", false, false, false, -1, false },
          M::FadeToBlack },
        { "scene with layers", { 6, 0, "", false, false, false, -1, false }, M::SceneComposition },
        { "saved-scene menu in media mode",
          { 2, 4, "menuSavedScene", false, true, false, -1, true },
          M::SceneComposition },
        { "nothing selected, unsaved scene", { -1, 0, "", true, false, false, -1, true }, M::SceneComposition },
        { "unsaved needs button mode 0", { -1, 1, "", true, false, false, -1, true }, M::Idle },
        { "set-up mode without a scene",
          { -1, 8, "menuSavedScene", false, false, false, -1, true },
          M::SceneSetupLock },
        { "keying menu", { -62, 0, "menuLumaKeySelect", false, false, false, -1, true }, M::KeyingSetupLock },
        { "keying pop-over", { -1, 0, "menuKeyingPopOver", false, false, false, -1, true }, M::KeyingSetupLock },
        { "camera input 1", { -64, 0, "", false, false, false, -1, true }, M::InputKeying },
        { "camera input 6", { -60, 0, "", false, false, false, -1, true }, M::InputKeying },
        { "below the inputs", { -66, 0, "", false, false, false, -1, true }, M::Idle },
        { "media index 2", { -1063, 4, "", false, true, false, 2, true }, M::MediaSceneEdit },
        { "overlay mode", { -2063, 5, "", false, false, true, -1, true }, M::OverlayEdit },
        { "scene number in overlay mode", { 3, 5, "", false, false, true, -1, false }, M::OverlayEdit },
        { "nothing", { -1, 0, "", false, false, false, -1, true }, M::Idle },
        { "scene 7 is no scene", { 7, 0, "", false, false, false, -1, false }, M::Idle },
    };
    // The case's text is printed on failure, as the mode values alone would not tell which rule
    // broke.
    for (const auto& c : cases)
        EXPECT_EQ(deriveUIVideoMode(c.in), c.mode) << c.what;
}

// Runs a whole builder against the rig's fake console. Tests change the console either with a
// message, through tell, or by setting the model directly, and then read the derived state from
// the builder's selection.
class Builder : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        // A failed ASSERT in the rig's set-up returns only from that function, so without this
        // check the builder would be made on a half-built rig.
        if (HasFatalFailure())
            return;
        // The builder is made before bind(), so it meets the console as a change of target, the
        // same path a user's choice takes.
        builder = std::make_unique<LumaraSceneBuilderComponent>(*session, target, mediaPath, showOpen, busy);
        bind();
    }
    void TearDown() override
    {
        // The builder uses the rig's session and target, so it has to go before the rig's own
        // tear-down.
        builder.reset();
        LumaraConsoleRig::TearDown();
    }

    // The editing state of the builder: the copies of the selected records, their indexes, the
    // inspect flag and the mode. Many tests write to the copies to see whether they are chained to
    // the model.
    SceneEditSelection& edit() { return builder->selection(); }
    PadsPanel& pads() { return builder->pads(); }
    M mode() { return edit().uiVideoMode.get(); }
    // Sends the mode as a console would and waits until the model holds it. Callers assert the
    // result, because a mode that never arrived would make the checks after it meaningless.
    bool buttonMode(int b)
    {
        return tell({ "/uiButtonMode", { std::int32_t(b) } }, [&] { return int(model().uiButtonMode.get()) == b; });
    }
    // The same round trip for the menu page. An empty string means that no page is chosen, and
    // tests send it to leave a menu.
    bool menu(const std::string& page)
    {
        return tell({ "/menuSelected", { page } }, [&] { return model().menuSelected.get() == juce::String(page); });
    }
    // Gives a console scene one layer, as a scene read from the console has.
    void giveLayer(int scene) { model().scenes[std::size_t(scene)].layers[0].id.set(0); }

    // These three stand for settings owned outside the builder. They are declared before it, so
    // they still exist when the builder is destroyed, even if the tear-down did not reset it.
    Property_Base<juce::String> mediaPath;
    Property_Base<bool> showOpen { false };
    Property_Base<juce::String> busy;
    std::unique_ptr<LumaraSceneBuilderComponent> builder;
};

} // namespace

TEST_F(Builder, AFreshBuilderHoldsAnEmptyUnboundSceneInIdle)
{
    // A target of its own that is never set, so this second builder stays unbound while the
    // fixture's builder is bound to the console.
    Property_Base<BaseSessionInfo::UID> none;
    LumaraSceneBuilderComponent fresh(*session, none, mediaPath, showOpen, busy);
    EXPECT_EQ(fresh.selection().sceneWithLayer.sceneIndex.get(), -1);
    EXPECT_EQ(fresh.selection().uiVideoMode.get(), M::Idle);
    EXPECT_TRUE(sceneHasNoLayer(fresh.selection().sceneWithLayer.scene));
    // Without any setSize call the builder takes this size by itself, and the layout test takes
    // its places from it.
    EXPECT_EQ(fresh.getWidth(), 1323);
    EXPECT_EQ(fresh.getHeight(), 720);
}

TEST_F(Builder, ModesFollowTheConsolesButtonModeMenuAndSelection)
{
    // No layer was given to scene 2, so selecting it counts as an empty scene.
    model().selectedScene.set(2);
    EXPECT_EQ(mode(), M::EmptyScene);
    ASSERT_TRUE(buttonMode(7));
    EXPECT_EQ(mode(), M::SceneSetupLock);
    ASSERT_TRUE(buttonMode(0));
    ASSERT_TRUE(menu("menuFadeToBlackMode"));
    // The fade menu counts only for a scene with layers, so the empty scene keeps its mode.
    EXPECT_EQ(mode(), M::EmptyScene);
    ASSERT_TRUE(buttonMode(4)); // media mode: a scene number is no selection
    ASSERT_TRUE(menu("menuSavedScene"));
    EXPECT_EQ(mode(), M::SceneComposition);
    ASSERT_TRUE(buttonMode(0));
    ASSERT_TRUE(menu(""));
    // The unsaved scene counts only with nothing selected and button mode 0, so both are put back
    // before the flag is sent.
    model().selectedScene.set(-1);
    ASSERT_TRUE(tell({ "/show/unsavedScene", { std::int32_t(1) } }, [&] { return model().unsavedScene.get(); }));
    EXPECT_EQ(mode(), M::SceneComposition);
    ASSERT_TRUE(menu("menuChromaKeyGreenSelect"));
    EXPECT_EQ(mode(), M::SceneComposition) << "the unsaved scene comes first";
    ASSERT_TRUE(tell({ "/show/unsavedScene", { std::int32_t(0) } }, [&] { return !model().unsavedScene.get(); }));
    // The menu page did not change here. Clearing the flag alone has to derive the mode again from
    // the page that is still chosen.
    EXPECT_EQ(mode(), M::KeyingSetupLock);
    ASSERT_TRUE(menu(""));
    model().selectedScene.set(-64);
    EXPECT_EQ(mode(), M::InputKeying);
    ASSERT_TRUE(buttonMode(4));
    model().selectedScene.set(-1063);
    // Media numbers start at -1065, so -1063 + 1065 gives index 2.
    EXPECT_EQ(edit().mediaSceneWithIndex.index.get(), 2);
    EXPECT_EQ(mode(), M::MediaSceneEdit);
    ASSERT_TRUE(buttonMode(5));
    // The media number is still selected, yet button mode 5 decides alone.
    EXPECT_EQ(mode(), M::OverlayEdit);
    ASSERT_TRUE(buttonMode(0));
    model().selectedScene.set(-1);
    EXPECT_EQ(mode(), M::Idle);
}

TEST_F(Builder, TheLockDialogFollowsTheLockModesAndItsButtonPulsesTheCancel)
{
    ASSERT_TRUE(menu("menuLumaKeySelect"));
    auto& dialog = builder->dialogLayer();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getMessage(), "KEYING SETUP IS ACTIVE ON YOUR\n LUMARA DEVICE.");
    EXPECT_EQ(dialog.getOkButton().getButtonText(), "CANCEL SETUP");
    // The luma key page is still chosen at this point, so this also shows that a set-up button
    // mode comes before a keying menu.
    ASSERT_TRUE(buttonMode(6)); // 4 to 1: the layer stays, with the new text
    EXPECT_EQ(mode(), M::SceneSetupLock);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getMessage(), "SCENE SETUP IS ACTIVE ON YOUR\n LUMARA DEVICE.");

    // Recording each notification rather than the final value matters here: the property ends at
    // false, which looks the same as no click at all.
    std::vector<bool> pulses;
    sigslot::scoped_connection watch = model().cancelSceneSetup.changed.connect([&](bool on) { pulses.push_back(on); });
    dialog.getOkButton().triggerClick();
    // triggerClick only posts the click, so the message loop has to run before the property
    // changes.
    ASSERT_TRUE(pumpUntil([&] { return pulses.size() >= 2; }));
    EXPECT_EQ(pulses, (std::vector<bool> { true, false }));

    ASSERT_TRUE(buttonMode(0));
    ASSERT_TRUE(menu("menuKeyingPopOver"));
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_TRUE(menu(""));
    // -61 is camera input index 4. Its mode needs no lock, so the dialog must go without any press
    // on its button.
    model().selectedScene.set(-61); // 4 to 5 hides it
    EXPECT_EQ(mode(), M::InputKeying);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Builder, InspectSavesThePadFollowsThePreviewAndRestoresWithSetAlways)
{
    giveLayer(1);
    model().selectedScene.set(1);
    // Button mode 11 starts inspecting, and scene 1, selected at that moment, is the one saved for
    // later.
    ASSERT_TRUE(buttonMode(11));
    EXPECT_TRUE(edit().inspect.get());
    // The console counts scenes from 1 and the model from 0, so scene 4 arrives as 3. While
    // inspecting, the selection follows it.
    ASSERT_TRUE(tell({ "/show/pvwcurrent", { std::string("scene"), std::int32_t(4) } },
                     [&] { return model().pvwcurrent.get() == 3; }));
    EXPECT_EQ(model().selectedScene.get(), 3);
    EXPECT_EQ(edit().sceneWithLayer.sceneIndex.get(), 3);
    // A press on a pad other than the saved one does nothing while inspecting.
    pads().scenePadClicked(size_t(5));
    EXPECT_EQ(model().selectedScene.get(), 3);

    // The preview returns to the saved scene on purpose: restoring it then writes a value the
    // property already holds, the case in which a plain set could stay silent.
    ASSERT_TRUE(tell({ "/show/pvwcurrent", { std::string("scene"), std::int32_t(2) } },
                     [&] { return model().pvwcurrent.get() == 1; }));
    EXPECT_EQ(model().selectedScene.get(), 1);
    int heard = 0;
    // Connected only now, so the count holds the restore and none of the earlier moves.
    sigslot::scoped_connection watch = model().selectedScene.changed.connect([&](int) { ++heard; });
    ASSERT_TRUE(buttonMode(0));
    EXPECT_FALSE(edit().inspect.get());
    EXPECT_EQ(model().selectedScene.get(), 1);
    EXPECT_EQ(heard, 1) << "the same value is stored again and notified";
    EXPECT_EQ(edit().sceneWithLayer.sceneIndex.get(), 1);
}

TEST_F(Builder, TheSelectionChainsTheMatchingRecord)
{
    // The scene needs a layer to be chained; one without layers gets its index but no link to the
    // record.
    giveLayer(0);
    model().selectedScene.set(0);
    auto& scene = edit().sceneWithLayer;
    EXPECT_EQ(scene.sceneIndex.get(), 0);
    // Pad numbers start at 1 for the scenes, and the camera inputs go on from 8. Scene 0 is pad 1,
    // and input index 2 is pad 8 + 2 = 10.
    EXPECT_EQ(pads().selectedButton.get(), 1);
    EXPECT_EQ(scene.scene.layers[0].id.get(), 0);
    // A write to the copy travels through the chain to the model and on to the console, whose path
    // counts scenes from 1.
    scene.scene.name.set("Intro");
    ASSERT_TRUE(awaitSent("/show/scene/1/name", 1));
    EXPECT_EQ(sent("/show/scene/1/name").back().arguments.at(0).text, "Intro");

    model().selectedScene.set(3); // an empty scene: index set, copy at defaults, unchained
    EXPECT_EQ(scene.sceneIndex.get(), 3);
    EXPECT_TRUE(scene.scene.name.get().isEmpty());
    // The copy is loose now, so the write must reach neither the newly selected scene nor scene 0,
    // which was chained just before.
    scene.scene.name.set("Loose");
    EXPECT_TRUE(model().scenes[3].name.get().isEmpty());
    EXPECT_EQ(model().scenes[0].name.get(), "Intro");
    EXPECT_EQ(mode(), M::EmptyScene);

    model().selectedScene.set(-63); // camera input 2
    auto& input = edit().videoSourceWithTransform.videoSource;
    EXPECT_EQ(pads().selectedButton.get(), 10);
    EXPECT_EQ(scene.sceneIndex.get(), -1);
    input.name.set("Cam three");
    EXPECT_EQ(model().videoSources[2].name.get(), "Cam three");

    model().ndiSources[1].nameAndAddress.set({ "Desk", "10.0.0.9" });
    // The input's type picks the NDI slot: 8 is slot 0 and 9 is slot 1. Changing the type alone
    // must chain the other record without a new selection.
    model().videoSources[2].type.set(LumaraInfo::VideoSourceType(9));
    EXPECT_EQ(edit().ndiSource.nameAndAddress.get().first, "Desk");
    model().videoSources[2].type.set(LumaraInfo::VideoSourceType(12));
    // The model changes after the link is cut. The copy keeping the old name shows that it neither
    // follows nor gets cleared.
    model().ndiSources[1].nameAndAddress.set({ "Other", "10.0.0.8" });
    EXPECT_EQ(edit().ndiSource.nameAndAddress.get().first, "Desk") << "type 12 has no NDI source";
}

TEST_F(Builder, TheConsoleLayoutFillsANewScene)
{
    // Three layouts in two groups. The layout type counts straight through the groups, so type 1
    // is "one", type 2 is "three" and type 3 is "twelve" in the second group.
    const juce::String doc =
        R"(<LayoutGroups><LayoutGroup name="A"><Layout name="one"><Rectangle left="0" top="0"/></Layout>
<Layout name="three"><Rectangle left="10" top="20" scale="50"/><Rectangle left="960" top="0" cropL="0" cropR="960" cropB="540"/>
<Rectangle left="0" top="540" scale="25"/></Layout></LayoutGroup><LayoutGroup name="B"><Layout name="twelve">)"
        + juce::String::repeatedString(R"(<Rectangle left="5"/>)", 12) + "</Layout></LayoutGroup></LayoutGroups>";
    auto& layers = edit().sceneWithLayer.scene.layers;
    // A layer left over from before. The layout has only three rectangles, so filling the scene
    // must also clear this one back to -1.
    layers[5].id.set(5);
    ASSERT_TRUE(tell({ "/pipLayouts", { doc.toStdString() } },
                     [&] { return session->GetLumaraLayouts(uid).layoutGroups.size() == 2; }));
    ASSERT_TRUE(tell({ "/device/pipLayout/type", { std::int32_t(2) } },
                     [&] { return model().deviceSettings.pipLayoutType.get() == 1; }));
    EXPECT_EQ(edit().sceneWithLayer.scene.layout.get(), 1);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(layers[std::size_t(j)].id.get(), j < 3 ? j : -1) << j;
    // Scale 50 halves the 1920 x 1080 frame to 960 x 540, placed at the rectangle's left and top.
    EXPECT_EQ(layers[0].transform.get().placement, juce::Rectangle<int>(10, 20, 960, 540));
    EXPECT_EQ(layers[0].transform.get().frame, juce::Rectangle<int>(0, 0, 1920, 1080));
    // No scale is given, so the size is full before the crops: 1920 - 960 = 960 wide and 1080 -
    // 540 = 540 high.
    EXPECT_EQ(layers[1].transform.get().placement, juce::Rectangle<int>(960, 0, 960, 540));
    // A quarter of the frame: 1920 / 4 = 480 and 1080 / 4 = 270.
    EXPECT_EQ(layers[2].transform.get().placement, juce::Rectangle<int>(0, 540, 480, 270));

    // More rectangles than a scene has layers: the first ten are taken.
    ASSERT_TRUE(tell({ "/device/pipLayout/type", { std::int32_t(3) } },
                     [&] { return model().deviceSettings.pipLayoutType.get() == 2; }));
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(layers[std::size_t(j)].id.get(), j) << j;
    // The last layer carries the left edge from its rectangle, so it was really filled and not
    // merely given an id.
    EXPECT_EQ(layers[9].transform.get().placement.getX(), 5);

    // The number in the path counts layers from 1, so this element belongs to layer 0. The wait is
    // on the size of the list because each new element adds an entry.
    ASSERT_TRUE(tell({ "/device/pipLayout/1/element", { std::string("videoInput"), std::string("7") } },
                     [&] { return model().deviceSettings.pipLayoutElements.get().size() == 1; }));
    EXPECT_EQ(layers[0].source.get(), (MultiLayerSource { 0, 0, "7" })) << "input 7 is outside 1-6";
    ASSERT_TRUE(tell({ "/device/pipLayout/2/element", { std::string("mediaButton"), std::string("3") } },
                     [&] { return model().deviceSettings.pipLayoutElements.get().size() == 2; }));
    EXPECT_EQ(layers[1].source.get(), (MultiLayerSource { 2, 2, "3" }));
    // A console element beyond the ten layers is no layer.
    ASSERT_TRUE(tell({ "/device/pipLayout/11/element", { std::string("videoInput"), std::string("1") } },
                     [&] { return model().deviceSettings.pipLayoutElements.get().size() == 3; }));
    EXPECT_EQ(layers[9].source.get(), MultiLayerSource {});

    // A stored scene keeps its own layout.
    giveLayer(4);
    // The editing copy is now chained to scene 4, so a layout written into it would land in the
    // stored scene.
    model().selectedScene.set(4);
    ASSERT_TRUE(tell({ "/device/pipLayout/type", { std::int32_t(1) } },
                     [&] { return model().deviceSettings.pipLayoutType.get() == 0; }));
    EXPECT_EQ(model().scenes[4].layers[1].id.get(), -1);
}

TEST_F(Builder, MoveModeRequestsTheMoveAndEndsAfterItsDelay)
{
    giveLayer(0);
    model().selectedScene.set(0);
    pads().moveMode.set(true);
    // In move mode the pad of the selected item turns green, and a pad it can move to turns
    // yellow.
    EXPECT_EQ(pads().padColours[0].get().getARGB(), 0xff1fef81u);
    EXPECT_EQ(pads().padColours[3].get().getARGB(), 0xffffdf37u);
    EXPECT_FALSE(builder->editPadButton().isVisible());
    pads().scenePadClicked(size_t(3));
    ASSERT_TRUE(awaitSent("/show/moveScene", 1));
    const auto move = sent("/show/moveScene").back();
    ASSERT_EQ(move.arguments.size(), 2u);
    // Pads 0 and 3 go out as 1 and 4, since the console counts scenes from 1.
    EXPECT_EQ(move.arguments[0].number, 1);
    EXPECT_EQ(move.arguments[1].number, 4);
    EXPECT_EQ(model().selectedScene.get(), 0) << "a move selects nothing";
    // The rig's clock moves only when told, so the delay can be pinned exactly: still on at 99,
    // off at 100.
    clock.advance(99);
    EXPECT_TRUE(pads().moveMode.get());
    clock.advance(1);
    EXPECT_FALSE(pads().moveMode.get());
    EXPECT_EQ(pads().padColours[3].get().getAlpha(), 0);

    pads().moveMode.set(true); // the item's own pad: no request, still ends
    // The mode must end here too, or a press on the item's own pad would leave the pads stuck in
    // move mode.
    pads().scenePadClicked(size_t(0));
    clock.advance(100);
    EXPECT_FALSE(pads().moveMode.get());
    // Nothing selected: nothing to move.
    model().selectedScene.set(-1);
    pads().moveMode.set(true);
    pads().scenePadClicked(size_t(5));
    clock.advance(100);
    EXPECT_FALSE(pads().moveMode.get());
    testing_support::pumpFor(100);
    // Of the three presses just the first asked for a move, and the wait before this lets a stray
    // request show up.
    EXPECT_EQ(sent("/show/moveScene").size(), 1u);
}

TEST_F(Builder, ATransitionBlocksSceneAndMediaPressesButNotOverlays)
{
    // The wait looks at the third value, which is not 0, so the presses below come after the model
    // has taken the running transition.
    ASSERT_TRUE(
        tell({ "/show/sceneTransitionStatus", { std::int32_t(0), std::int32_t(1), std::int32_t(3), std::int32_t(0) } },
             [&] { return model().sceneTransitionStatus.get().third == 3; }));
    pads().scenePadClicked(size_t(2));
    EXPECT_EQ(model().selectedScene.get(), -1);
    ASSERT_TRUE(buttonMode(4));
    pads().scenePadClicked(size_t(2));
    EXPECT_EQ(model().selectedScene.get(), -1);
    ASSERT_TRUE(buttonMode(5));
    pads().scenePadClicked(size_t(2));
    // Overlay numbers start at -2065, so pad index 2 gives 2 - 2065 = -2063.
    EXPECT_EQ(model().selectedScene.get(), -2063);
    EXPECT_EQ(edit().overlaySceneWithIndex.index.get(), 2);
    EXPECT_EQ(pads().selectedButton.get(), 3);
}

TEST_F(Builder, DropsBecomeMediaOrOverlayRequestsByButtonMode)
{
    std::vector<std::pair<int, juce::String>> media;
    std::vector<std::pair<int, MultiLayerSource>> overlays;
    // These requests are plain signals with no stored value, so the test must listen before the
    // first drop.
    sigslot::scoped_connection a = model().mediaSceneFileRequest.connect(
        [&](const std::pair<int, juce::String>& r) { media.push_back(r); });
    sigslot::scoped_connection b = model().overlaySourceRequest.connect(
        [&](const std::pair<int, MultiLayerSource>& r) { overlays.push_back(r); });
    pads().padDropped(std::pair<int, juce::String>(2, "clip.MP4")); // scene mode: nothing
    ASSERT_TRUE(buttonMode(4));
    pads().padDropped(std::pair<int, juce::String>(2, "clip.MP4"));
    ASSERT_TRUE(buttonMode(5));
    pads().padDropped(std::pair<int, juce::String>(3, "logo.png"));
    // One entry in each list: the drop in scene mode made no request, and neither later drop
    // reached both lists.
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0], (std::pair<int, juce::String>(2, "clip.MP4")));
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0].first, 3);
    EXPECT_EQ(overlays[0].second, (MultiLayerSource { 3, 0, "logo.png" }));
}

TEST_F(Builder, LockModesTintEveryPad)
{
    ASSERT_TRUE(menu("menuChromaKeyBlueSelect"));
    // One colour covers all eight, and an alpha of 0 afterwards means that no tint is left rather
    // than another colour.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(pads().padColours[i].get().getARGB(), 0xff575757u) << i;
    ASSERT_TRUE(menu(""));
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(pads().padColours[i].get().getAlpha(), 0) << i;
}

TEST_F(Builder, TheEditButtonSitsOverTheHoveredPadWithContent)
{
    giveLayer(0);
    giveLayer(1);
    auto& button = builder->editPadButton();
    // The left edge of the first pad in the builder's coordinates, because the edit button's
    // bounds are measured there and not inside the pads panel.
    const int padLeft = pads().getX() + pads().scenePads[0]->getX();
    const struct
    {
        // Pads 1 and 2 have content and pad 3 is an empty scene. Pads 8 and 10 are camera inputs,
        // which get the button without any layer having been given.
        int pad;
        bool visible;
        int centreRightOfPad1;
        int centreY;
    } cases[] = {
        { 1, true, 74, 0 }, { 2, true, 148, 0 }, { 3, false, 0, 0 }, { 8, true, 74, 74 }, { 10, true, 79 * 2 + 69, 74 },
    };
    for (const auto& c : cases)
    {
        pads().hoveredButton.set(c.pad);
        EXPECT_EQ(button.isVisible(), c.visible) << c.pad;
        EXPECT_EQ(button.getWidth(), 29);
        if (!c.visible)
            continue;
        // Inputs start where the scene pads do.
        EXPECT_EQ(button.getBounds().getCentreX() - padLeft, c.centreRightOfPad1) << c.pad;
        // A centre at 0 lies on the top edge of the pads panel, so half of the button stands above
        // it. The inputs' row is 74 lower.
        EXPECT_EQ(button.getBounds().getCentreY() - pads().getY(), c.centreY) << c.pad;
    }
    pads().hoveredButton.set(2);
    ASSERT_TRUE(button.isVisible());
    auto image = drawing::snapshot(*builder);
    testing_support::keepScreenshot(image, "scenebuilder-edit-button.png");
    const auto centre = button.getBounds().getCentre();
    // Eleven pixels from the centre is still inside the 29-pixel button, whose radius is about 14.
    EXPECT_EQ(drawing::argbAt(image, centre.x - 11, centre.y), 0xffb7b7b7u) << "the round button's grey";
    button.triggerClick();
    // The click arrives through the message loop. Pad 2 selects scene index 1, while editedPad
    // keeps the pad number.
    ASSERT_TRUE(pumpUntil([&] { return model().selectedScene.get() == 1; }));
    EXPECT_EQ(builder->editedPad(), 2);
    pads().hoveredButton.set(-1);
    EXPECT_FALSE(button.isVisible());
    pads().hoveredButton.set(1);
    ASSERT_TRUE(button.isVisible());
    // The hovered pad stays 1 throughout, so the button has to follow move mode by itself and
    // return without a new hover.
    pads().moveMode.set(true);
    EXPECT_FALSE(button.isVisible()) << "hidden in move mode";
    pads().moveMode.set(false);
    EXPECT_TRUE(button.isVisible());
}

TEST_F(Builder, ConsoleValuesOutsideTheirRangesBindNothing)
{
    // Apart from the far values 500 and -3000, these lie just outside the ranges: 7 after the
    // scenes, -59 and -66 around the inputs, -1058 after the media and -2058 and -2066 around the
    // overlays. The smallest int is there because negating it, or subtracting from it, overflows.
    for (int n : { 500, -3000, 7, -59, -66, -1058, -2058, -2066, std::numeric_limits<int>::min() })
    {
        model().selectedScene.set(n);
        EXPECT_EQ(pads().selectedButton.get(), -1) << n;
        EXPECT_EQ(edit().sceneWithLayer.sceneIndex.get(), -1) << n;
        EXPECT_EQ(mode(), M::Idle) << n;
    }
    model().selectedScene.set(-1);
    // An unknown button mode must neither start inspecting nor count as a lock mode.
    ASSERT_TRUE(buttonMode(99));
    EXPECT_FALSE(edit().inspect.get());
    EXPECT_EQ(mode(), M::Idle);
    ASSERT_TRUE(menu(std::string(10000, 'm')));
    EXPECT_EQ(mode(), M::Idle);
    // The layout table is the device's own; the type sent after it shows it was read.
    ASSERT_TRUE(osc.sendMessage({ "/pipLayouts", { std::string("abc") } }));
    ASSERT_TRUE(tell({ "/device/pipLayout/type", { std::int32_t(1) } },
                     [&] { return model().deviceSettings.pipLayoutType.get() == 0; }));
    for (const auto& layer : edit().sceneWithLayer.scene.layers)
        EXPECT_EQ(layer.id.get(), -1);
}

TEST_F(Builder, ChangingTheTargetUnbindsAndResets)
{
    giveLayer(0);
    model().selectedScene.set(0);
    ASSERT_TRUE(menu("menuLumaKeySelect"));
    busy.set("Loading show");
    // An empty UID means no console. One change must cut the links, reset the index and mode and
    // hide the dialog.
    target.set(BaseSessionInfo::UID());
    EXPECT_EQ(mode(), M::Idle);
    EXPECT_EQ(edit().sceneWithLayer.sceneIndex.get(), -1);
    EXPECT_FALSE(builder->dialogLayer().isVisible());
    // Scene 0 was chained just before, so a link left behind would carry this name into its
    // record.
    edit().sceneWithLayer.scene.name.set("After");
    EXPECT_TRUE(model().scenes[0].name.get().isEmpty());
    // The console's model lives on and still changes, but the builder must no longer listen to it.
    model().selectedScene.set(0);
    EXPECT_EQ(edit().sceneWithLayer.sceneIndex.get(), -1);
}

TEST_F(Builder, WhileInspectingTheFadePadChoosesFadeToBlackAndCameraPadsDoNothing)
{
    // Button mode 13 also means inspecting, like 11 and 12 elsewhere in these tests.
    ASSERT_TRUE(buttonMode(13));
    ASSERT_TRUE(edit().inspect.get());
    pads().inputButtonClicked(size_t(2));
    EXPECT_EQ(model().selectedScene.get(), -1);
    pads().blackButtonClicked();
    EXPECT_EQ(mode(), M::FadeToBlack);
    ASSERT_TRUE(buttonMode(0));
    pads().blackButtonClicked(); // not inspecting: nothing
    EXPECT_EQ(mode(), M::Idle);
    pads().inputButtonClicked(size_t(2));
    // Once inspecting has ended the same pad works again: input index 2 becomes 2 - 65 = -63.
    EXPECT_EQ(model().selectedScene.get(), -63);
}

TEST_F(Builder, OverlayModeSavesTheSelectionAndKeepsTheOverlayAfterAReset)
{
    giveLayer(1);
    model().selectedScene.set(1);
    model().overlays[2].name.set("Logo");
    // Entering overlay mode saves the selection, here scene 1, for the way back.
    ASSERT_TRUE(buttonMode(5));
    pads().scenePadClicked(size_t(2));
    EXPECT_EQ(model().selectedScene.get(), -2063);
    auto& overlay = edit().overlaySceneWithIndex;
    EXPECT_EQ(overlay.index.get(), 2);
    EXPECT_EQ(overlay.overlay.name.get(), "Logo");
    EXPECT_EQ(mode(), M::OverlayEdit);
    // The chain runs both ways: this write goes from the copy to the model, and the later "Bug 2"
    // goes from the model to the copy.
    overlay.overlay.name.set("Bug");
    EXPECT_EQ(model().overlays[2].name.get(), "Bug");

    // A scene number in overlay mode rebinds the overlay last chosen.
    model().selectedScene.set(4);
    // Pad 3 is overlay index 2. Scene 4 would have lit pad 5, so the number was not taken as a
    // scene.
    EXPECT_EQ(pads().selectedButton.get(), 3);
    model().overlays[2].name.set("Bug 2");
    EXPECT_EQ(overlay.overlay.name.get(), "Bug 2");

    // Unbound, the copy keeps its values and index but follows no more.
    target.set(BaseSessionInfo::UID());
    EXPECT_EQ(overlay.overlay.name.get(), "Bug 2");
    EXPECT_EQ(overlay.index.get(), 2);
    // The index still says 2, so a write to that very record is what would show a link that had
    // survived.
    model().overlays[2].name.set("Gone");
    EXPECT_EQ(overlay.overlay.name.get(), "Bug 2");

    bind();
    // The saved scene 1 has outlived the scene number 4 that came in between and the time without
    // a console.
    ASSERT_TRUE(buttonMode(0)); // leaving overlay mode gives back the scene chosen before it
    EXPECT_EQ(model().selectedScene.get(), 1);
    EXPECT_EQ(edit().sceneWithLayer.sceneIndex.get(), 1);
}

TEST_F(Builder, MediaPlaybackReachesThePads)
{
    // Two fields of the media scene drive its pad: aux_flag whether it counts as active and
    // aux_value how far it has played.
    auto& media = model().mediaScenes[3];
    media.aux_flag.set(true);
    media.aux_value.set(0.25f);
    EXPECT_TRUE(pads().mediaActive[3].get());
    EXPECT_FLOAT_EQ(pads().mediaProgress[3].get(), 0.25f);
    media.aux_flag.set(false);
    EXPECT_FALSE(pads().mediaActive[3].get());
    target.set(BaseSessionInfo::UID());
    media.aux_value.set(0.5f);
    EXPECT_FLOAT_EQ(pads().mediaProgress[3].get(), 0.25f) << "unbound";
}

// --- layout and header ---

TEST_F(Builder, PanelsTakeTheirPlacesAndANarrowWindowGivesNoNegativeSize)
{
    using R = juce::Rectangle<int>;
    // The widths add up as 17 + 229 + 30 + 768 + 30 + 232 + 17 = 1323. The side columns and gaps
    // are fixed, and the middle column takes what is left.
    const std::pair<juce::Component*, R> places[] = {
        { &builder->statusView(), R(1074, 22, 232, 66) },   { &builder->inspector(), R(1074, 99, 232, 544) },
        { &builder->transitions(), R(1074, 647, 232, 46) }, { &pads(), R(276, 548, 768, 143) },
        { &builder->dialogLayer(), R(0, 0, 1323, 720) }, { &builder->library(), R(17, 0, 229, 720) },
    };
    for (const auto& [child, bounds] : places)
        EXPECT_EQ(child->getBounds(), bounds) << child->getName();
    EXPECT_EQ(builder->previewBounds(), R(276, 99, 768, 432));

    // The fixed parts need 555 pixels, so at 554 the middle column would come out as -1. The
    // smaller sizes also leave too little for the fixed columns.
    for (const auto& size : { juce::Point<int>(554, 720), juce::Point<int>(300, 100), juce::Point<int>(0, 0) })
    {
        builder->setSize(size.x, size.y);
        for (auto* child : builder->getChildren())
            EXPECT_TRUE(child->getWidth() >= 0 && child->getHeight() >= 0) << size.toString();
        EXPECT_EQ(pads().getWidth(), 0) << "the middle column goes first";
        EXPECT_GE(builder->previewBounds().getWidth(), 0);
    }
}

TEST_F(Builder, TheLibraryIsShownFollowsTheConsoleAndKeepsItsFolderInTheSetting)
{
    auto& library = builder->library();
    EXPECT_TRUE(library.shown.get());
    EXPECT_TRUE(library.isVisible());
    EXPECT_EQ(library.uid.get(), target.get());

    // The folder is tied both ways: the setting fills the library, and a folder chosen in the
    // library goes back into the setting.
    mediaPath.set("/home/user/Videos");
    EXPECT_EQ(library.lastMediaFolder.get(), "/home/user/Videos");
    library.lastMediaFolder.set("/home/user/Music");
    EXPECT_EQ(mediaPath.get(), "/home/user/Music");

    const auto shown = target.get();
    target.set(BaseSessionInfo::UID {});
    EXPECT_TRUE(library.uid.get().isNone());
    // Giving the same console back must reach the library again, so the link to the target
    // survives a spell without one.
    target.set(shown);
    EXPECT_EQ(library.uid.get(), shown);
}

TEST_F(Builder, TheHeaderShowsProgramPreviewAndInspectWithTheGreenFrame)
{
    // Returns the colours of two pixels, the header's dot and the frame. The preview begins at x =
    // 276, so 274 falls within the 3-pixel frame just outside it.
    const auto probe = [&](const juce::String& name) {
        auto image = drawing::snapshot(*builder);
        testing_support::keepScreenshot(image, name);
        return std::pair<juce::uint32, juce::uint32>(drawing::argbAt(image, 974, 54), drawing::argbAt(image, 274, 300));
    };
    // Dot left of the label, frame 3 pixels outside the preview's left edge.
    EXPECT_EQ(probe("scenebuilder-pgm.png"), (std::pair<juce::uint32, juce::uint32>(0xffff0055, 0xff383838)));
    ASSERT_TRUE(tell({ "/show/switchingMode", { std::string("preview") } },
                     [&] { return int(model().switchingMode.get()) != 0; }));
    EXPECT_EQ(probe("scenebuilder-pvw.png"), (std::pair<juce::uint32, juce::uint32>(0xff1fef81, 0xff383838)));
    // Back to instant switching first. Otherwise the green dot below could come from preview mode
    // instead of from inspecting.
    ASSERT_TRUE(tell({ "/show/switchingMode", { std::string("instant") } },
                     [&] { return int(model().switchingMode.get()) == 0; }));
    ASSERT_TRUE(buttonMode(12));
    EXPECT_EQ(probe("scenebuilder-inspect.png"), (std::pair<juce::uint32, juce::uint32>(0xff1fef81, 0xff1fef81)));
}

TEST_F(Builder, TheShowWindowDimsAndTheBusyTextCoversTheWindow)
{
    showOpen.set(true);
    EXPECT_TRUE(builder->dim().isVisible());
    showOpen.set(false);
    EXPECT_FALSE(builder->dim().isVisible());
    // The text is the switch as well: any text shows the cover with it as the title, and an empty
    // one hides it.
    busy.set("LOADING SHOW");
    EXPECT_TRUE(builder->busy().shown.get());
    EXPECT_EQ(builder->busy().title.get(), "LOADING SHOW");
    EXPECT_FALSE(builder->busy().closable.get());
    EXPECT_TRUE(builder->busy().hideBar.get());
    busy.set("");
    EXPECT_FALSE(builder->busy().shown.get());
}

// --- preview panel ---

TEST(SceneBuilderPreview, TheCanvasFitsScaledUniformlyAndCentred)
{
    // The scale is the smaller of w / 1920 and h / 1080, and the spare room is halved. For 1000 x
    // 300 that is 300 / 1080, so the canvas is 533.33 wide and (1000 - 533.33) / 2 = 233.33 is
    // left on either side.
    const struct
    {
        float w, h, s, tx, ty;
    } cases[] = {
        { 768.0f, 432.0f, 0.4f, 0.0f, 0.0f },
        { 1000.0f, 300.0f, 300.0f / 1080.0f, 233.3333f, 0.0f },
        { 300.0f, 1000.0f, 300.0f / 1920.0f, 0.0f, 415.625f },
        // Not laid out: no transform, as a zero scale would have no inverse.
        { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f },
        { 0.0f, 432.0f, 1.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto t = canvasFitTransform(c.w, c.h);
        EXPECT_FLOAT_EQ(t.mat00, c.s) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(t.mat11, c.s);
        EXPECT_NEAR(t.mat02, c.tx, 1e-3);
        EXPECT_NEAR(t.mat12, c.ty, 1e-3);
        // No shear or rotation: the off-diagonal terms are compared exactly, as nothing should
        // ever be added to them.
        EXPECT_EQ(t.mat01, 0.0f);
        EXPECT_EQ(t.mat10, 0.0f);
    }
}

TEST_F(Builder, ThePreviewShowsOneDisplayAtATimeByMode)
{
    auto& preview = builder->preview();
    EXPECT_EQ(preview.getBounds(), juce::Rectangle<int>(276, 99, 768, 432));
    EXPECT_TRUE(preview.shown.get());
    // The composition keeps its 1920 x 1080 canvas and is scaled by 768 / 1920 = 0.4, while the
    // media display simply fills the preview.
    EXPECT_FLOAT_EQ(preview.compositionDisplay->getTransform().mat00, 0.4f);
    EXPECT_EQ(preview.mediaDisplay->getBounds(), juce::Rectangle<int>(0, 0, 768, 432));
    // The order here gives the numbers used in the cases below, and shownFlags must list the
    // displays in the same order.
    juce::Component* const displays[] = { preview.compositionDisplay.get(), preview.keyingDisplay.get(),
                                          preview.overlayDisplay.get(), preview.mediaDisplay.get() };
    const std::pair<M, int> cases[] = {
        { M::Idle, -1 },          { M::SceneComposition, 0 }, { M::InputKeying, 1 }, { M::OverlayEdit, 2 },
        { M::MediaSceneEdit, 3 }, { M::FadeToBlack, -1 },     { M::EmptyScene, -1 }, { M::SceneSetupLock, -1 },
    };
    const auto shownFlags = [&] {
        return std::vector<bool> { preview.compositionDisplay->shown.get(), preview.keyingDisplay->shown.get(),
                                   preview.overlayDisplay->shown.get(), preview.mediaDisplay->shown.get() };
    };
    for (const auto& [m, which] : cases)
    {
        // The mode is set directly, which reaches each display without building the console state
        // behind it.
        edit().uiVideoMode.set(m);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(displays[i]->isVisible(), i == which) << int(m) << " display " << i;
            EXPECT_EQ(shownFlags()[std::size_t(i)], i == which) << int(m) << " display " << i;
        }
    }

    // From keying to composition: the composition shows while keying still does.
    edit().uiVideoMode.set(M::InputKeying);
    bool keyingWhenCompositionShown = false;
    sigslot::scoped_connection watch = preview.compositionDisplay->shown.changed.connect(
        [&](bool on) { keyingWhenCompositionShown = on && preview.keyingDisplay->isVisible(); });
    edit().uiVideoMode.set(M::SceneComposition);
    EXPECT_TRUE(keyingWhenCompositionShown);
    EXPECT_FALSE(preview.keyingDisplay->isVisible());

    // Hidden, the displays stay as they were and no longer follow the mode.
    preview.shown.set(false);
    edit().uiVideoMode.set(M::InputKeying);
    EXPECT_TRUE(preview.compositionDisplay->isVisible());
    EXPECT_FALSE(preview.keyingDisplay->isVisible());
    preview.shown.set(true);
    // Showing the preview again has to apply the mode that was set while it was hidden.
    EXPECT_TRUE(preview.keyingDisplay->isVisible());
    EXPECT_FALSE(preview.compositionDisplay->isVisible());
}

TEST_F(Builder, WithoutOpenGLThePreviewIsBlackWithItsNotice)
{
    auto& preview = builder->preview();
    auto& surface = *preview.previewSurface;
    EXPECT_FALSE(surface.missingLabel.isVisible());
    preview.openGLAvailable.set(false);
    EXPECT_TRUE(surface.missingLabel.isVisible());
    EXPECT_EQ(surface.missingLabel.getText(), "MISSING OPENGL SUPPORT");
    EXPECT_FALSE(surface.helpLink.isVisible()) << "no help address";
    auto image = drawing::snapshot(*builder);
    testing_support::keepScreenshot(image, "scenebuilder-missing-opengl.png");
    // The point lies 24 pixels right of and 21 below the preview's corner, clear of the notice, so
    // it shows the surface's own colour.
    EXPECT_EQ(drawing::argbAt(image, 300, 120), 0xff000000u);
    preview.openGLAvailable.set(true);
    EXPECT_FALSE(surface.missingLabel.isVisible());
}

TEST_F(Builder, AMovingCameraStopsWhenItsLinkMovesOrEnds)
{
    model().selectedScene.set(-65); // camera input 1
    auto& console = model().ndiSources;
    const struct
    {
        const char* what;
        // Each case takes the link off NDI slot 0 in its own way: to another slot, to a type
        // without a slot, or by losing the console.
        std::function<void()> moveLink;
    } cases[] = {
        { "another NDI slot", [&] { model().videoSources[0].type.set(LumaraInfo::VideoSourceType(9)); } },
        { "an HDMI input", [&] { model().videoSources[0].type.set(LumaraInfo::VideoSourceType(0)); } },
        { "no console", [&] { target.set(BaseSessionInfo::UID()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The previous case may have changed the type or the target, so each one builds the whole
        // state again and does not depend on the order.
        bind();
        model().selectedScene.set(-65);
        model().videoSources[0].type.set(LumaraInfo::VideoSourceType(8));
        // As a press on the pad and the zoom leaves them, not yet released.
        edit().ndiSource.ptz.directions[2].set(true);
        edit().ndiSource.ptz.zoom_in.set(true);
        // Checks that the press really reached the console's slot; otherwise the checks for false
        // below would pass without anything having stopped.
        ASSERT_TRUE(console[0].ptz.directions[2].get());
        c.moveLink();
        // Once the copy is linked elsewhere, letting go of the pad can no longer reach this slot,
        // so the stop has to be written before the link goes.
        EXPECT_FALSE(console[0].ptz.directions[2].get());
        EXPECT_FALSE(console[0].ptz.zoom_in.get());
        EXPECT_FALSE(console[1].ptz.directions[2].get()) << "the new slot starts still";
    }
}
