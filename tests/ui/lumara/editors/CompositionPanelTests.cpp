// The composition panel on the fake console "Stage", its edited scene
// chained to the console's first scene as the Scene Builder chains it: the
// rows built from the slots, the parts of each layout kind, the add and
// delete requests under the change lock, reordering by peer drags on the
// handle, media drops, camera presets and the source texts.
#include "ui/lumara/editors/CompositionPanel.h"

#include "lumara/model/LumaraLayouts.h"
#include "lumara/model/LumaraRecordChains.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/editors/CompositionLookAndFeel.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/media/LayerSourceSelector.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

namespace composition_panel_tests {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using Row = CompositionPanel::LayerButton;

// One group with one layout of three named rectangles. Layout index 0 therefore selects a
// predefined layout whose row titles are FIRST, SECOND and THIRD in element order, while the tests
// pass -1 for CUSTOM.
const char* const threeElementLayout =
    R"(<LayoutGroups><LayoutGroup name="A"><Layout name="three"><Rectangle name="FIRST" left="0" top="0"/>
<Rectangle name="SECOND" left="960" top="540" scale="50"/><Rectangle name="THIRD" left="0" top="0" scale="25"/>
</Layout></LayoutGroup></LayoutGroups>)";

// Each test fills the console's scene through open(), then acts on the panel by clicks, raw peer
// mouse events or direct calls, and checks three places: the model, the panel's rows and the
// messages sent to the console. The lock after a request runs on the rig's clock, so tests lift it
// with clock.advance() instead of waiting.
class Panel : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        // An ASSERT that fails inside the base SetUp leaves just that function, so its failure has
        // to be checked here before the session is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(session->GetLumaraLayouts(uid).ReadLayouts(threeElementLayout).wasOk());
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        panel = std::make_unique<CompositionPanel>(*session, edit, dialogues);
        host.addAndMakeVisible(*panel);
        host.addChildComponent(dialogues);
        dialogues.setBounds(host.getLocalBounds());
        // Stands in for the panel's owner: the panel publishes the height it needs and the fixture
        // applies it at a fixed width of 280. Without this link the panel would keep the 10 pixels
        // given below, and its rows would lie outside the area that can be seen and clicked.
        heightLink = panel->contentHeight.changed.connect([this](int h) { panel->setSize(280, h); });
        panel->setBounds(10, 10, 280, 10);
    }
    void TearDown() override
    {
        // The order matters. The height link goes first because its callback uses the panel, then
        // the scene chain, then the panel itself. The host is emptied and its look detached while
        // both still exist, before the rig goes down.
        heightLink.disconnect();
        links.clear();
        panel.reset();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
        LumaraConsoleRig::TearDown();
    }
    // The console's scene 0 with layers in slots, edited as stored scene 0.
    void open(int layout, std::initializer_list<int> slots, int sceneIndex = 0)
    {
        // All ten slots are emptied with id -1 before the wanted ones get their own index as id,
        // so nothing of an earlier open() stays in use. With slots { 0, 3 } the ids become 0, -1,
        // -1, 3, -1 and so on.
        auto& stored = model().scenes[0];
        stored.layout.set(layout);
        for (int s = 0; s < 10; ++s)
            stored.layers[std::size_t(s)].id.set(-1);
        for (int s : slots)
            stored.layers[std::size_t(s)].id.set(s);
        if (sceneIndex >= 0)
            chain(stored, edit.scene, &links);
        else
        {
            // A negative index stands for a new scene that the console does not hold yet, so the
            // edited scene is filled directly and not chained. Just the named slots are written;
            // the others keep the ids they had.
            edit.scene.layout.set(layout);
            for (int s : slots)
                edit.scene.layers[std::size_t(s)].id.set(s);
        }
        // The scene is complete before the target and the shown flag are set, so a panel shown for
        // the first time finds its layers in place.
        edit.sceneIndex.set(sceneIndex);
        panel->target.set(uid);
        panel->shown.set(true);
    }
    // Rows from the top: slot and title.
    std::vector<std::pair<int, juce::String>> rowsFromTop() const
    {
        std::vector<Row*> rows;
        for (auto& r : panel->layerButtons)
            rows.push_back(r.get());
        // The order of layerButtons need not be the order on screen, as a predefined stored scene
        // puts its highest slot on top. Sorting by y gives what the user sees.
        std::sort(rows.begin(), rows.end(), [](Row* a, Row* b) { return a->getY() < b->getY(); });
        std::vector<std::pair<int, juce::String>> found;
        for (auto* r : rows)
            found.emplace_back(r->layerIndex, r->title);
        return found;
    }
    juce::Image grab() { return host.grabSettled(50); }
    // The host is the window's own component, so a point in its coordinates is also a point in its
    // peer.
    juce::Point<float> inPeer(juce::Component& c, juce::Point<int> p) { return host.getLocalPoint(&c, p).toFloat(); }
    // The buttons are those held down after the event. A press is a call with 0 followed by one
    // with left, a drag repeats left at new points, and a release goes back to 0.
    void move(juce::Point<float> at, int buttons) { testing_support::sendMouse(*host.getPeer(), at, buttons); }
    // Hover is read from the pointer itself: it is put there, then the move
    // handed to the peer for the enter and exit callbacks.
    void pointTo(juce::Component& c, juce::Point<int> p)
    {
        const auto onScreen = c.localPointToGlobal(p);
        juce::Desktop::setMousePosition(onScreen);
        // The system moves the pointer in its own time, so the position is polled before the peer
        // gets its event. A failure here ends this helper but not the test that called it.
        ASSERT_TRUE(pumpUntil([&] { return juce::Desktop::getMousePosition() == onScreen; })) << "the pointer moved";
        move(inPeer(c, p), 0);
        pumpFor(30);
    }

    // Declared before the host so that it is destroyed after it, since the host's components draw
    // with this look.
    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xff101820, 600, 640 };
    LumaraDialogues dialogues;
    SceneWithLayer edit;
    std::unique_ptr<CompositionPanel> panel;
    // The connections that chain the console's scene to the edited one. Clearing them cuts the
    // chain.
    std::vector<sigslot::scoped_connection> links;
    sigslot::scoped_connection heightLink;
    static constexpr int left = juce::ModifierKeys::leftButtonModifier;
};

TEST_F(Panel, RowsFollowTheSlotsTheLayoutKindAndTheSceneNumber)
{
    using Rows = std::vector<std::pair<int, juce::String>>;
    // Slots and titles run in opposite directions for a predefined stored scene: with three
    // elements slot 2 takes the first name and slot 0 the last. In a new scene slot 0 takes the
    // first name. The handles need both CUSTOM and more than one row, and the borders need a
    // stored scene.
    const struct
    {
        const char* what;
        int layout, sceneIndex;
        std::initializer_list<int> slots;
        Rows fromTop;
        bool handles, borders;
    } cases[] = {
        { "custom, stored scene: slot 0 on top, no titles",
          -1,
          0,
          { 0, 1, 2 },
          { { 0, "" }, { 1, "" }, { 2, "" } },
          true,
          true },
        { "predefined, stored scene: highest slot on top with the first name",
          0,
          0,
          { 0, 1, 2 },
          { { 2, "FIRST" }, { 1, "SECOND" }, { 0, "THIRD" } },
          false,
          true },
        { "predefined, new scene: names in element order, slot 0 on top",
          0,
          -1,
          { 0, 1, 2 },
          { { 0, "FIRST" }, { 1, "SECOND" }, { 2, "THIRD" } },
          false,
          false },
        { "custom with one slot: no handle", -1, 0, { 0 }, { { 0, "" } }, false, true },
        { "slots with gaps: one row per used slot",
          -1,
          0,
          { 0, 3, 4 },
          { { 0, "" }, { 3, "" }, { 4, "" } },
          true,
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        open(c.layout, c.slots, c.sceneIndex);
        EXPECT_EQ(rowsFromTop(), c.fromTop);
        for (auto& r : panel->layerButtons)
        {
            EXPECT_EQ(r->dragHandle.isVisible(), c.handles);
            EXPECT_EQ(r->getHeight(), 24);
        }
        EXPECT_EQ(panel->bordersPanel->isVisible(), c.borders);
        const bool custom = c.layout == -1;
        EXPECT_EQ(panel->compositionSelector->isVisible(), !custom);
        EXPECT_EQ(panel->layoutLabel.isVisible(), !custom);
        EXPECT_EQ(panel->addLayerButton->isVisible(), custom);
        // The height the owner reads is the sum of the visible parts.
        const int rows = int(c.fromTop.size());
        // Each row of 24 pixels takes up 33. Three custom rows give 42 + 99 + 22 + 115 = 278,
        // three predefined rows in a stored scene 104 + 99 + 22 + 149 = 374, and the new scene
        // without borders 225.
        const int expected = (custom ? 9 + 33 : 28 + 1 + 75) + rows * 33 + 22 + (c.borders ? (custom ? 115 : 149) : 0);
        EXPECT_EQ(panel->contentHeight.get(), expected);
        if (c.borders)
        {
            EXPECT_EQ(panel->bordersPanel->getHeight(), custom ? 115 : 149);
        }
        // Hiding unbinds the panel and clearing cuts the chain, so the next case starts unbound
        // and the unchained new scene is not changed through the console's scene.
        panel->shown.set(false);
        links.clear();
    }
}

TEST_F(Panel, PredefinedRowsShowNoHandleSourceOrDeleteButtonEvenUnderTheMouse)
{
    open(0, { 0, 1, 2 });
    auto& row = *panel->layerButtons[1];
    pointTo(row, row.getLocalBounds().getCentre());
    // Shows that the pointer really is over the row or one of its children. Otherwise the hidden
    // buttons below would prove nothing about hovering.
    EXPECT_TRUE(row.isMouseOver(true));
    EXPECT_FALSE(row.sourceButton.isVisible());
    EXPECT_FALSE(row.deleteButton.isVisible());
    EXPECT_FALSE(row.dragHandle.isVisible());
    EXPECT_EQ(edit.hoveredLayer.get(), 1);
    // Switched to CUSTOM: the current layer stays; the handle and buttons appear.
    model().scenes[0].layout.set(-1);
    // The row is looked up again because a change of layout may rebuild the rows and leave the
    // earlier reference dangling.
    auto& custom = *panel->layerButtons[1];
    // One pixel off the centre, so that the pointer still moves if this row stands where the
    // earlier one did. A move to the same point might bring no enter callback.
    pointTo(custom, custom.getLocalBounds().getCentre() + juce::Point<int>(1, 0));
    EXPECT_TRUE(custom.sourceButton.isVisible());
    EXPECT_TRUE(custom.deleteButton.isVisible());
    EXPECT_TRUE(custom.dragHandle.isVisible());
    testing_support::keepScreenshot(grab(), "composition-panel-custom-hover");
    // A free spot of the host, to the right of the panel, which ends at x = 290.
    pointTo(host, { 500, 600 });
    EXPECT_EQ(edit.hoveredLayer.get(), -1);
}

TEST_F(Panel, TheAddButtonIsLockedAfterARequestAndAtFiveRows)
{
    open(-1, { 0, 1 });
    int added = 0;
    sigslot::scoped_connection count = model().scenes[0].layerAdded.connect([&] { ++added; });
    auto& add = *panel->addLayerButton;
    // Taken once in host coordinates and used for all three clicks, which relies on the button
    // staying where it is. No row appears meanwhile, as the requests leave the slots of the scene
    // unchanged.
    const auto centre = host.getLocalPoint(&add, add.getLocalBounds().getCentre());
    osc.clearLog();
    host.click(centre);
    // The second click falls within the lock of the first, so it must neither raise the signal nor
    // send a message.
    host.click(centre);
    EXPECT_EQ(added, 1);
    ASSERT_TRUE(awaitSent("/show/addSceneLayer", 1));
    // Gives a wrongly sent second message time to arrive before the messages are counted.
    pumpFor(200);
    ASSERT_EQ(sent("/show/addSceneLayer").size(), 1u);
    EXPECT_EQ(sent("/show/addSceneLayer")[0].tags, "is");
    // Scenes are counted from 1 in the message: the model's scene 0 is sent as 1.
    EXPECT_EQ(sent("/show/addSceneLayer")[0].arguments.at(0).number, 1);
    EXPECT_FALSE(add.isEnabled());
    EXPECT_NEAR(add.getAlpha(), 0.5f, 0.01f);
    // The lock lasts exactly 500 ms: it still holds at 499 and is gone one step later.
    clock.advance(499);
    EXPECT_FALSE(panel->allowChanges.get());
    clock.advance(1);
    EXPECT_TRUE(panel->allowChanges.get());
    EXPECT_TRUE(add.isEnabled());
    EXPECT_FLOAT_EQ(add.getAlpha(), 1.0f);
    host.click(centre);
    EXPECT_EQ(added, 2);
    // Lifts the lock of the third click, so that the disabled button below is due to the five rows
    // and not to a request still in flight.
    clock.advance(500);

    open(-1, { 0, 1, 2, 3, 4 });
    EXPECT_FALSE(panel->addLayerButton->isEnabled());
    EXPECT_NEAR(panel->addLayerButton->getAlpha(), 0.5f, 0.01f);
}

TEST_F(Panel, DeletingTheCurrentLayerClearsItAndRequestsTheDelete)
{
    open(-1, { 0, 1, 2 });
    std::vector<int> deleted;
    sigslot::scoped_connection watch = model().scenes[0].layerDeleted.connect([&](int s) { deleted.push_back(s); });
    // The fields are the current layer, the slot to delete and the current layer expected
    // afterwards. Deleting slot 2 leaves layer 1 current; deleting slot 1 itself resets the
    // current layer to -1.
    for (const auto& [current, slot, currentAfter] : { std::tuple { 1, 2, 1 }, std::tuple { 1, 1, -1 } })
    {
        edit.currentLayer.set(current);
        auto* row = panel->rowForSlot(slot);
        ASSERT_NE(row, nullptr);
        row->deleteRequested();
        EXPECT_EQ(edit.currentLayer.get(), currentAfter);
        EXPECT_FALSE(panel->allowChanges.get());
        // Ends the lock so that the next request is not held back by this one.
        clock.advance(500);
    }
    EXPECT_EQ(deleted, (std::vector<int> { 2, 1 }));
    ASSERT_TRUE(awaitSent("/show/deleteSceneLayer", 2));
    std::vector<std::pair<double, double>> atConsole;
    for (const auto& m : sent("/show/deleteSceneLayer"))
        atConsole.emplace_back(m.arguments.at(0).number, m.arguments.at(1).number);
    // Scene and slot both go out counted from 1, so slot 2 of scene 0 is sent as 1, 3 and slot 1
    // as 1, 2.
    EXPECT_EQ(atConsole, (std::vector<std::pair<double, double>> { { 1, 3 }, { 1, 2 } }));
    // The bridge empties a deleted slot at once: its row is gone.
    EXPECT_EQ(panel->rowForSlot(1), nullptr);
    EXPECT_EQ(panel->layerButtons.size(), 1u);
}

TEST_F(Panel, DraggingTheTopRowPastTheMiddleMovesItLiveAndRequestsTheMoveAtRelease)
{
    open(-1, { 0, 1, 2 });
    std::vector<std::pair<int, int>> moved;
    sigslot::scoped_connection watch = model().scenes[0].layerMoved.connect(
        [&](std::pair<int, int> m) { moved.push_back(m); });
    auto* top = panel->rowForSlot(0);
    auto* middle = panel->rowForSlot(1);
    const int middleY = middle->getY(), topY = top->getY();
    auto at = inPeer(top->dragHandle, top->dragHandle.getLocalBounds().getCentre());
    // A move without buttons first brings the pointer to the handle, so that the next event is a
    // press at this very point.
    move(at, 0);
    move(at, left);
    EXPECT_TRUE(top->dragging.get());
    // Four steps of 6 pixels make 24, more than half of the 33 that a row takes up, so the dragged
    // row changes places with the middle one before the button is released.
    for (int step = 0; step < 4; ++step)
    {
        at.y += 6.0f;
        move(at, left);
    }
    EXPECT_EQ(top->getY(), topY + 24);
    EXPECT_LT(middle->getY(), middleY); // opened the gap
    EXPECT_EQ(top->getX(), 0);          // only up and down
    move(at, 0);
    // The pair holds the slot the row came from and the slot it goes to. It is raised once, at
    // release, and not for the steps on the way.
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>> { { 0, 1 } }));
    EXPECT_FALSE(panel->allowChanges.get());
    EXPECT_NE(top->getY(), topY); // the live arrangement stays while the request is in flight
    ASSERT_TRUE(awaitSent("/show/moveSceneLayer", 1));
    const auto request = sent("/show/moveSceneLayer")[0].arguments;
    ASSERT_EQ(request.size(), 3u);
    // Scene, source slot and target slot, each counted from 1: the move from 0 to 1 in scene 0
    // becomes 1, 1, 2.
    EXPECT_EQ(std::vector<double>({ request[0].number, request[1].number, request[2].number }),
              (std::vector<double> { 1, 1, 2 }));
    // A move keeps the used slots, so nothing rebuilds: with the lock lifted
    // the rows stand in slot order, to show what the console reports there.
    clock.advance(500);
    EXPECT_EQ(top->getY(), topY);
    EXPECT_EQ(middle->getY(), middleY);

    // In place: nothing sent, the row snaps back.
    open(-1, { 0, 1, 2 });
    top = panel->rowForSlot(0);
    at = inPeer(top->dragHandle, top->dragHandle.getLocalBounds().getCentre());
    move(at, 0);
    move(at, left);
    // Five pixels stay well below half a row, so the order does not change. The count of moves
    // then remains at the one from the first drag, and no lock is taken.
    move(at + juce::Point<float>(0, 5), left);
    move(at + juce::Point<float>(0, 5), 0);
    EXPECT_EQ(moved.size(), 1u);
    EXPECT_EQ(top->getY(), topY);
    EXPECT_TRUE(panel->allowChanges.get());
}

TEST_F(Panel, OnlyMediaLibraryImagesAndClipsAreTakenAndASecondClipIsRefused)
{
    open(-1, { 0, 1 });
    auto& row = *panel->rowForSlot(0);
    // The prefix must match in case, but the extension need not: clip.MP4 is taken and lmrmedia#
    // is not. The extension has to end the text, so clip.mp4.txt is refused, as is a description
    // that is a number and not a string.
    const struct
    {
        juce::var description;
        bool accepted;
    } cases[] = {
        { "LMRMEDIA#clip.MP4", true }, { "LMRMEDIA#/m/a.png", true },  { "LMRMEDIA#b.JPEG", true },
        { "LMRMEDIA#c.jpg", true },    { "LMRMEDIA#song.wav", false }, { "lmrmedia#clip.mp4", false },
        { "clip.mp4", false },         { juce::var(42), false },       { "LMRMEDIA#clip.mp4.txt", false },
    };
    for (const auto& c : cases)
    {
        juce::DragAndDropTarget::SourceDetails details(c.description, nullptr, {});
        EXPECT_EQ(row.isInterestedInDragSource(details), c.accepted) << c.description.toString();
    }

    juce::DragAndDropTarget::SourceDetails clip(juce::var("LMRMEDIA#/media/first.mp4"), nullptr, {});
    // While the drag is over the row its text previews the full path. Leaving brings back the
    // former text, here the dash of a layer without a source.
    row.itemDragEnter(clip);
    EXPECT_EQ(row.getButtonText(), "/media/first.mp4");
    row.itemDragExit(clip);
    EXPECT_EQ(row.getButtonText(), "-");
    row.itemDragEnter(clip);
    row.itemDropped(clip);
    // The model keeps the full path, whereas the row's source name is the bare file name.
    EXPECT_EQ(model().scenes[0].layers[0].source.get(), (MultiLayerSource { 3, 0, "/media/first.mp4" }));
    EXPECT_EQ(panel->rowForSlot(0)->sourceName.get(), "first.mp4");

    auto& other = *panel->rowForSlot(1);
    juce::DragAndDropTarget::SourceDetails second(juce::var("LMRMEDIA#/media/second.mp4"), nullptr, {});
    other.itemDragEnter(second);
    other.itemDropped(second);
    // Slot 0 already holds a clip, so the second is refused and this layer keeps its empty source.
    EXPECT_EQ(model().scenes[0].layers[1].source.get(), MultiLayerSource {});
    ASSERT_TRUE(dialogues.isVisible());
    EXPECT_EQ(dialogues.getMessage(), "ONLY ONE VIDEO CLIP PER SCENE");
    EXPECT_EQ(dialogues.getOkButton().getButtonText(), "DISMISS");
    EXPECT_EQ(dialogues.getOkButton().findColour(juce::TextButton::textColourOffId), juce::Colour(0xff1fd6efu));
    EXPECT_FALSE(dialogues.getCancelButton().isVisible());
    testing_support::keepScreenshot(grab(), "composition-one-clip-notice");
    // The preview of the refused clip stays on the row while the notice is open, and gives way to
    // the dash once it has been dismissed.
    EXPECT_EQ(panel->rowForSlot(1)->getButtonText(), "/media/second.mp4");
    auto& ok = dialogues.getOkButton();
    host.click(host.getLocalPoint(&ok, ok.getLocalBounds().getCentre()));
    ASSERT_TRUE(pumpUntil([&] { return !dialogues.isVisible(); }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(panel->rowForSlot(1)->getButtonText(), "-");
}

TEST_F(Panel, ANdiCameraLayerOffersPresetsThatStoreAndRecallTheCamera)
{
    model().videoSources[2].type.set(LumaraEnums::VideoSourceType(9));
    model().videoSources[2].name.set("CAM NDI");
    open(-1, { 0, 1 });
    // The source { 1, 2 } refers to video source 2. The type set above makes that an NDI camera,
    // which the panel resolves to ndiSources[1], the one watched below.
    model().scenes[0].layers[0].source.set({ 1, 2, {} });
    model().scenes[0].layers[1].source.set({ 3, 0, "/media/a.mp4" });
    std::vector<int> recalled;
    sigslot::scoped_connection watch = model().ndiSources[1].ptz.load_preset.connect(
        [&](int p) { recalled.push_back(p); });
    auto& camera = *panel->rowForSlot(0);
    EXPECT_EQ(camera.getHeight(), 24);
    // Half of the 24 pixel height, clear of the preset buttons, which appear below once the row is
    // selected and grows to 49.
    host.click(host.getLocalPoint(&camera, juce::Point<int>(camera.getWidth() / 2, 12)));
    EXPECT_EQ(edit.currentLayer.get(), 0);
    ASSERT_TRUE(camera.selected.get());
    EXPECT_EQ(camera.getHeight(), 49);
    std::vector<juce::String> texts;
    for (auto& b : camera.presetButtons)
    {
        EXPECT_TRUE(b->isVisible());
        texts.push_back(b->getButtonText());
    }
    EXPECT_EQ(texts, (std::vector<juce::String> { juce::CharPointer_UTF8("\xe2\x97\x8f"), "1", "2", "3", "4", "5", "6",
                                                  "7", "8" }));
    EXPECT_TRUE(camera.presetButtons[0]->getToggleState());
    testing_support::keepScreenshot(grab(), "composition-presets");
    auto& four = *camera.presetButtons[4];
    host.click(host.getLocalPoint(&four, four.getLocalBounds().getCentre()));
    // The stored preset counts from 0 while the labels count from 1, with an extra button in
    // front: presetButtons[4] is labelled 4 and stores 3.
    EXPECT_EQ(model().scenes[0].layers[0].ptz_preset.get(), 3);
    EXPECT_EQ(recalled, (std::vector<int> { 3 }));
    EXPECT_TRUE(panel->rowForSlot(0)->presetButtons[4]->getToggleState());
    EXPECT_EQ(edit.currentLayer.get(), 0); // a preset press does not reselect
    ASSERT_TRUE(awaitSent("/show/ndisource/1/ptzLoadPreset", 1));
    // Here the path carries the model's index 1 unchanged, and the preset is sent as the text 3,
    // unlike the scene messages, whose numbers count from 1.
    EXPECT_EQ(sent("/show/ndisource/1/ptzLoadPreset").back().arguments.at(0).text, "3");

    // A media layer only stores the preset; it never shows the row.
    panel->SetLayerPtzPreset(1, 5);
    EXPECT_EQ(model().scenes[0].layers[1].ptz_preset.get(), 5);
    EXPECT_EQ(recalled.size(), 1u);
    edit.currentLayer.set(1);
    EXPECT_EQ(panel->rowForSlot(1)->getHeight(), 24);
}

TEST_F(Panel, SourceTextsAndLongNamesAreShownOnOneLine)
{
    model().mediaScenes[4].file_path.set("/media/song.wav");
    model().mediaScenes[5].name.set("LOOP");
    model().mediaScenes[5].file_path.set("/media/loop.mp4");
    model().videoSources[0].name.set(juce::String::repeatedString("N", 300));
    open(-1, { 0, 1, 2, 3, 4 });
    // By slot: a media scene without a name and with a sound file reads SELECT, an empty source
    // reads as a dash, a file is cut to the part after its last backslash, and a media scene's own
    // name wins over its file name. Slot 4 takes the video source's 300 letters and is checked
    // apart, hence the nullptr.
    const MultiLayerSource sources[] = {
        { 2, 4, {} }, { 0, 0, {} }, { 3, 0, "C:\\clips\\intro.png" }, { 2, 5, {} }, { 1, 0, {} }
    };
    const char* const shown[] = { "SELECT", "-", "intro.png", "LOOP", nullptr };
    for (int s = 0; s < 5; ++s)
        model().scenes[0].layers[std::size_t(s)].source.set(sources[s]);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(panel->rowForSlot(s)->sourceName.get(), shown[s]) << s;
    auto& longRow = *panel->rowForSlot(4);
    EXPECT_EQ(longRow.sourceName.get().length(), 300);
    // Paints the row, so that the long name goes through the drawing code as well as the layout.
    // The height must stay at that of one line.
    const auto shot = drawing::snapshot(longRow);
    testing_support::keepScreenshot(shot, "composition-long-name");
    EXPECT_EQ(longRow.getHeight(), 24);
}

TEST_F(Panel, ARightClickInCustomSelectsAndOpensTheSourceMenuALeftClickOnlySelects)
{
    open(-1, { 0, 1 });
    auto& row = *panel->rowForSlot(1);
    const auto at = inPeer(row, { row.getWidth() / 2, 12 });
    move(at, 0);
    move(at, left);
    move(at, 0);
    EXPECT_EQ(edit.currentLayer.get(), 1);
    EXPECT_FALSE(panel->layerSourceSelector->shown.get());
    // Cleared so that the check after the right click shows a new selection and not the one left
    // by the left click.
    edit.currentLayer.set(-1);
    move(at, juce::ModifierKeys::rightButtonModifier);
    move(at, 0);
    EXPECT_EQ(edit.currentLayer.get(), 1);
    EXPECT_TRUE(panel->layerSourceSelector->shown.get());
    EXPECT_EQ(panel->layerSourceSelector->layerIndex, 1);
    EXPECT_EQ(panel->layerSourceSelector->targetIndex, 0);
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu reports its closing through the message loop, so the flag is polled. Ending the
    // test earlier would tear the panel down with the menu still closing.
    ASSERT_TRUE(
        pumpUntil([&] { return !panel->layerSourceSelector->shown.get(); }, testing_support::boundedWaitMs(2000)));
}

TEST_F(Panel, HidingAndShowingAgainRebindsWithoutDuplicateLinks)
{
    open(-1, { 0, 1 });
    const auto slots = [&] { return model().scenes[0].layers[0].id.changed.slot_count(); };
    // The number of listeners after the first binding, with those of the scene chain included. A
    // rebinding that left old links behind would raise it in each of the three rounds.
    const auto bound = slots();
    for (int i = 0; i < 3; ++i)
    {
        panel->shown.set(false);
        panel->shown.set(true);
    }
    EXPECT_EQ(slots(), bound);
    panel->shown.set(false);
    // Changes the scene while the panel is hidden. The rows must not follow until the panel is
    // shown again and reads the slots anew.
    model().scenes[0].layers[2].id.set(2);
    EXPECT_EQ(panel->layerButtons.size(), 2u); // unbound: rows as they were
    panel->shown.set(true);
    EXPECT_EQ(panel->layerButtons.size(), 3u);
}

} // namespace composition_panel_tests

namespace composition_panel_tests {

TEST_F(Panel, UsedSlotsWithGapsAreAddressedByTheirOwnRows)
{
    // The console reports slots 0, 3 and 4 used: rows 0, 1, 2 show slots 0, 3, 4.
    open(-1, { 0, 3, 4 });
    auto& scene = model().scenes[0];
    scene.layers[3].source.set({ 3, 0, "/m/three.png" });
    scene.layers[4].source.set({ 3, 0, "/m/four.png" });
    scene.layers[4].ptz_preset.set(6);
    ASSERT_NE(panel->rowForSlot(3), nullptr);
    ASSERT_NE(panel->rowForSlot(4), nullptr);
    // An unused slot has no row, so the lookup gives null and not the row that happens to stand at
    // position 1.
    EXPECT_EQ(panel->rowForSlot(1), nullptr);
    EXPECT_EQ(panel->rowForSlot(0)->sourceName.get(), "-");
    EXPECT_EQ(panel->rowForSlot(3)->sourceName.get(), "three.png");
    EXPECT_EQ(panel->rowForSlot(4)->sourceName.get(), "four.png");
    EXPECT_EQ(panel->rowForSlot(4)->ptzPreset.get(), 6);
    // A row's own actions name its slot.
    std::vector<int> deleted;
    sigslot::scoped_connection watch = scene.layerDeleted.connect([&](int s) { deleted.push_back(s); });
    // The bottom row is third on screen but must delete slot 4. Using its position would have
    // named slot 2.
    panel->rowForSlot(4)->deleteRequested();
    EXPECT_EQ(deleted, std::vector<int> { 4 });
    EXPECT_EQ(panel->layerButtons.size(), 2u);
    panel->SetLayerMediaFile(9, "/m/nine.png"); // no row: stored, nothing addressed
    // Slot 7 has no row either, yet the preset still has to reach the model.
    panel->SetLayerPtzPreset(7, 2);
    EXPECT_EQ(scene.layers[7].ptz_preset.get(), 2);
}

TEST_F(Panel, ClosingThePanelWithTheLayoutMenuOpenClosesTheMenu)
{
    model().selectedScene.set(0);
    open(0, { 0, 1, 2 });
    auto& selector = *panel->compositionSelector;
    ASSERT_TRUE(selector.isShowing());
    ASSERT_TRUE(testing_support::takeForeground(*host.getPeer())); // else JUCE closes the menu at once
    host.click(host.getLocalPoint(&selector, juce::Point<int>(selector.getWidth() / 2, 40)));
    // The menu opens through the message loop and counts as a modal component, so the modal count
    // tells when it is up.
    ASSERT_TRUE(pumpUntil([&] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; },
                          testing_support::boundedWaitMs(3000)));
    EXPECT_TRUE(selector.popupOpen.get());
    // Destroys the panel while its menu is open. TearDown resets the same pointer again, which
    // does nothing once it is empty.
    panel.reset();
    pumpFor(200); // the menu's window would paint with the panel's look
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

} // namespace composition_panel_tests
