// The scene inspector living on a fake video console, hosted in a window with
// its dialog layer: what it shows for each mode, selection, move and inspect
// state; the name field linked to the inspected record; DELETE, CANCEL and
// REASSIGN clicked through the peer, with their confirmations and what
// reaches the console; the saved and deleted notices and their hides; and an
// inspector gone or unbound while work is pending.
#include "ui/lumara/scenebuilder/ControlPanelMessages.h"

#include "lumara/model/LumaraRecordChains.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/kit/TextToggle.h"
#include "ui/lumara/scenebuilder/FadeToBlackPanel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace inspector_modes_test {

using M = UIVideoModeType;
using Type = LumaraInfo::VideoSourceType;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using Shown = std::set<std::string>;

// Builds a real inspector on a set of selection properties, changes those properties or the
// console model, and compares the names of the visible parts with a written list. Clicks go
// through the window's peer, so the buttons, the dialog layer and the console traffic are
// exercised together. SetUp leaves the inspector unbound: it connects to the console when target
// changes, so each test chooses the moment. The notices hide by the rig's clock, which the tests
// advance by hand, while painting, focus and messages need the real message loop to be pumped or
// awaited.
constexpr juce::uint32 green = 0xff1fef81, red = 0xffff0055;

// Splits a row's text at the commas and trims each item, so order and spacing in the tables do not
// matter and an empty text means nothing is shown. An item can therefore not contain a comma
// itself.
Shown shownOf(const char* list)
{
    Shown out;
    for (const auto& item : juce::StringArray::fromTokens(list, ",", ""))
        if (item.trim().isNotEmpty())
            out.insert(item.trim().toStdString());
    return out;
}

// Turns a set into one line of text for comparison. The set is sorted, so equal contents give
// equal text, and a failed check prints both lists in full.
std::string describe(const Shown& s)
{
    std::string text;
    for (const auto& item : s)
        text += (text.empty() ? "" : ", ") + item;
    return "{" + text + "}";
}

// Owns the properties, signal and dialog layer that the inspector is given, so that an inspector
// can be destroyed and built again on the same state in the middle of a test.
class LiveInspector : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        host.setLookAndFeel(&look);
        build();
        // The dialog layer is added hidden and covers the whole host, so an open question lies
        // over the inspector.
        host.addChildComponent(dialogues);
        dialogues.setBounds(host.getLocalBounds());
        ASSERT_TRUE(host.showOnDisplay());
    }
    void TearDown() override
    {
        // The inspector goes before the host is emptied and the links are cut, while the
        // properties and the dialog layer it was given still exist.
        inspector.reset();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
        links.clear();
        LumaraConsoleRig::TearDown();
    }
    // Called again by tests that want a new inspector. They reset the old one first, because the
    // assignment below would otherwise construct the new one while the old one is still connected.
    void build()
    {
        inspector = std::make_unique<ControlPanel>(*session, target, e.sceneWithLayer, e.videoSourceWithTransform,
                                                   e.mediaSceneWithIndex, e.overlaySceneWithIndex, e.ndiSource,
                                                   e.uiVideoMode, moveMode, e.inspect, dropped, dialogues);
        // Position 0 is the back of the child order. An inspector built again later therefore
        // still lies under the dialog layer and cannot cover a question.
        host.addAndMakeVisible(*inspector, 0);
        inspector->setBounds(20, 20, 232, 544);
    }

    // What the inspector shows, by name: the title and the name field with
    // their texts, the visible headers, panels and buttons.
    Shown shown()
    {
        auto& i = *inspector;
        Shown s;
        // Visibility is read as each component's own flag, so the result does not depend on
        // whether the window is on the display.
        if (i.titleLabel.isVisible())
            s.insert("title:" + i.titleLabel.getText().toStdString());
        // Takes the default name, such as SCENE D, and not the name the record holds. The expected
        // lists stay valid whatever name a scene or input has.
        if (i.nameEditor->isVisible())
            s.insert("name:" + i.nameEditor->fallbackName.get().toStdString());
        for (auto* h : { i.inputSourceHeader.get(), i.multisourceHeader.get(), i.keyHeader.get(), i.mediaHeader.get(),
                         i.overlayHeader.get(), i.ptzHeader.get(), i.cameraHeader.get(), i.sceneAudioHeader.get() })
            if (h->isVisible())
                s.insert(h->text.get().toStdString());
        // These parts are listed under short names of the test's own, since several of them have
        // texts that change with the mode.
        const std::pair<juce::Component*, const char*> panels[] = {
            { i.emptyScenePanel.get(), "empty" }, { i.newSceneMessage.get(), "new scene" },
            { i.movePanel.get(), "move" },        { i.inspectPanel.get(), "inspect" },
            { i.deletedPanel.get(), "deleted" },  { i.savedPanel.get(), "saved" },
            { &i.deleteButton, "DELETE" },        { &i.cancelButton, "CANCEL" },
            { &i.reassignButton, "REASSIGN" },
        };
        for (const auto& [c, name] : panels)
            if (c->isVisible())
                s.insert(name);
        // The fade panel has its own shown property beside its visibility, and it counts only when
        // both are on.
        if (i.fadeToBlackPanel->shown.get() && i.fadeToBlackPanel->isVisible())
            s.insert("fade");
        return s;
    }

    // The click lands on the component's centre through the peer, so a component that is not
    // showing fails here by name. The ASSERT ends only this helper, and the calling test goes on.
    void click(juce::Component& c)
    {
        ASSERT_TRUE(c.isShowing()) << c.getName();
        testing_support::clickThroughPeer(*host.getPeer(),
                                          host.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat());
    }
    void key(const juce::KeyPress& k) { host.getPeer()->handleKeyPress(k); }
    // Expects an open question and a closed one afterwards. A missing question is thus reported
    // here and not as a click that had no effect.
    void answer(bool ok)
    {
        ASSERT_TRUE(dialogues.isVisible());
        click(ok ? dialogues.getOkButton() : dialogues.getCancelButton());
        ASSERT_FALSE(dialogues.isVisible());
    }

    // A scene with layers previewed and inspected, as the Scene Builder sets it.
    void inspectScene(int index)
    {
        // The preview and the inspected index are set before the mode, so the mode change finds
        // both in place.
        model().selectedScene.set(index);
        e.sceneWithLayer.sceneIndex.set(index);
        e.uiVideoMode.set(M::SceneComposition);
        // Asked for directly, so that a new index is shown even when the mode was SceneComposition
        // already.
        inspector->UpdateTitle();
    }

    window_testing::HostWindow host { 0xff101820, 520, 600 };
    LumaraLookAndFeel look;
    SceneEditSelection e;
    Property_Base<bool> moveMode { false };
    PadDroppedSignal dropped;
    LumaraDialogues dialogues;
    std::vector<sigslot::scoped_connection> links;
    // Declared last, so it is also destroyed first, before the objects it was constructed with.
    std::unique_ptr<ControlPanel> inspector;
};

TEST_F(LiveInspector, EachModeOpensItsSection)
{
    bind();
    // Four modes open a group and the other five none. Idle comes straight after OverlayEdit,
    // which shows that an open group is closed again and not just left alone.
    const std::pair<M, ToggleGroup> cases[] = {
        { M::SceneComposition, ToggleGroup::Multisource }, { M::InputKeying, ToggleGroup::InputSource },
        { M::MediaSceneEdit, ToggleGroup::Media },         { M::OverlayEdit, ToggleGroup::Overlay },
        { M::Idle, ToggleGroup::None },                    { M::SceneSetupLock, ToggleGroup::None },
        { M::EmptyScene, ToggleGroup::None },              { M::KeyingSetupLock, ToggleGroup::None },
        { M::FadeToBlack, ToggleGroup::None },
    };
    for (const auto& [mode, group] : cases)
    {
        e.uiVideoMode.set(mode);
        EXPECT_EQ(inspector->toggleGroup.get(), group) << int(mode);
    }
}

TEST_F(LiveInspector, UpdateTitleShowsWhatEachModeSelectionMoveAndInspectAskFor)
{
    // The logo has a path with a file name; the other is a default source with nothing set.
    const MultiLayerSource logo { 3, 0, "/media/logo.png" }, none {};
    // Letters count from A at index 0: scene 3 is SCENE D, media 2 is MEDIA C and overlay 6 is
    // OVERLAY G. Among the preview codes, -64 shows as CAM-2 and -60 as CAM-6, while -1 is used
    // where nothing is previewed.
    const struct
    {
        M mode;
        int preview; // the console model's previewed item
        int scene;   // the inspected scene's index
        // The path decides two things for a media scene. A .wav file drops the SCENE AUDIO header,
        // and a path with no file name, \"/\", drops DELETE and REASSIGN.
        const char* path;
        // An overlay follows the same rule: \"/media/\" ends at the folder, so there is nothing to
        // delete or reassign.
        MultiLayerSource overlaySource;
        // An NDI type adds the PTZ and camera headers, but only in the Idle and InputKeying rows.
        // The composition and fade rows with ndi1 stay without them.
        Type type;
        // In move mode the name field gives way to the title MOVE. A new scene with nothing
        // previewed keeps NEW SCENE, and the two lock modes still show nothing.
        bool move, inspecting, bound;
        const char* expected;
    } cases[] = {
        // Move and inspect off, a preview code that fits the mode.
        { M::Idle, -64, -1, "", none, Type::hdmi1, false, false, true, "name:CAM-2, INPUT SOURCE, SCENE AUDIO" },
        { M::Idle, -64, -1, "", none, Type::ndi1, false, false, true,
          "name:CAM-2, INPUT SOURCE, PTZ CONTROLS, CAMERA CONTROLS, SCENE AUDIO" },
        { M::Idle, -1, -1, "", none, Type::ndi1, false, false, true, "" },
        { M::SceneSetupLock, -64, 3, "clip.mp4", logo, Type::ndi1, false, false, true, "" },
        { M::KeyingSetupLock, -64, 3, "clip.mp4", logo, Type::ndi1, false, false, true, "" },
        { M::EmptyScene, 3, 3, "", none, Type::hdmi1, false, false, true, "title:SELECT TYPE, empty, CANCEL" },
        { M::EmptyScene, 3, -1, "", none, Type::hdmi1, false, false, true, "title:SELECT TYPE, empty" },
        { M::SceneComposition, 3, 3, "", none, Type::hdmi1, false, false, true,
          "name:SCENE D, MULTISOURCE, SCENE AUDIO, DELETE, REASSIGN" },
        { M::SceneComposition, -1, -1, "", none, Type::hdmi1, false, false, true,
          "title:NEW SCENE, MULTISOURCE, new scene" },
        { M::SceneComposition, -64, -1, "", none, Type::ndi1, false, false, true,
          "title:NEW SCENE, name:CAM-2, MULTISOURCE, SCENE AUDIO, new scene" },
        { M::InputKeying, -64, -1, "", none, Type::hdmi1, false, false, true,
          "name:CAM-2, INPUT SOURCE, KEY, SCENE AUDIO" },
        { M::InputKeying, -60, -1, "", none, Type::ndi4, false, false, true,
          "name:CAM-6, INPUT SOURCE, KEY, PTZ CONTROLS, CAMERA CONTROLS, SCENE AUDIO" },
        { M::MediaSceneEdit, -1063, -1, "/media/clip.mp4", none, Type::hdmi1, false, false, true,
          "name:MEDIA C, MEDIA, SCENE AUDIO, DELETE, REASSIGN" },
        { M::MediaSceneEdit, -1063, -1, "/media/clip.wav", none, Type::hdmi1, false, false, true,
          "name:MEDIA C, MEDIA, DELETE, REASSIGN" },
        { M::MediaSceneEdit, -1063, -1, "/", none, Type::hdmi1, false, false, true, "name:MEDIA C, MEDIA" },
        { M::OverlayEdit, -2059, -1, "", logo, Type::hdmi1, false, false, true,
          "name:OVERLAY G, OVERLAY, DELETE, REASSIGN" },
        { M::OverlayEdit, -2059, -1, "", MultiLayerSource { 3, 0, "/media/" }, Type::hdmi1, false, false, true,
          "name:OVERLAY G, OVERLAY" },
        { M::FadeToBlack, -1, -1, "", none, Type::hdmi1, false, false, true, "title:FADE TO BLACK, fade" },
        { M::FadeToBlack, -64, -1, "", none, Type::ndi1, false, false, true, "title:FADE TO BLACK, fade" },
        // Move mode on.
        { M::Idle, -64, -1, "", none, Type::hdmi1, true, false, true,
          "title:MOVE, INPUT SOURCE, SCENE AUDIO, move, CANCEL" },
        { M::SceneSetupLock, -64, 3, "", none, Type::hdmi1, true, false, true, "" },
        { M::EmptyScene, 3, 3, "", none, Type::hdmi1, true, false, true, "title:MOVE, empty, move, CANCEL" },
        { M::SceneComposition, 3, 3, "", none, Type::hdmi1, true, false, true,
          "title:MOVE, MULTISOURCE, SCENE AUDIO, move, CANCEL" },
        { M::SceneComposition, -1, -1, "", none, Type::hdmi1, true, false, true,
          "title:NEW SCENE, MULTISOURCE, new scene, move, CANCEL" },
        { M::KeyingSetupLock, -64, 3, "", none, Type::hdmi1, true, false, true, "" },
        { M::InputKeying, -64, -1, "", none, Type::hdmi1, true, false, true,
          "title:MOVE, INPUT SOURCE, KEY, SCENE AUDIO, move, CANCEL" },
        { M::MediaSceneEdit, -1063, -1, "/media/clip.mp4", none, Type::hdmi1, true, false, true,
          "title:MOVE, MEDIA, SCENE AUDIO, move, CANCEL" },
        { M::OverlayEdit, -2059, -1, "", logo, Type::hdmi1, true, false, true, "title:MOVE, OVERLAY, move, CANCEL" },
        { M::FadeToBlack, -1, -1, "", none, Type::hdmi1, true, false, true, "title:MOVE, fade, move, CANCEL" },
        // Inspect mode on: its panel wherever nothing is chosen or previewed, but for fade to black.
        { M::Idle, -1, -1, "", none, Type::hdmi1, false, true, true, "inspect" },
        { M::Idle, -64, -1, "", none, Type::hdmi1, false, true, true, "name:CAM-2, INPUT SOURCE, SCENE AUDIO" },
        { M::SceneSetupLock, -1, -1, "", none, Type::hdmi1, false, true, true, "" },
        { M::EmptyScene, 3, 3, "", none, Type::hdmi1, false, true, true, "title:SELECT TYPE, empty, CANCEL, inspect" },
        { M::SceneComposition, -1, -1, "", none, Type::hdmi1, false, true, true,
          "title:NEW SCENE, MULTISOURCE, new scene, inspect" },
        { M::SceneComposition, 3, 3, "", none, Type::hdmi1, false, true, true,
          "name:SCENE D, MULTISOURCE, SCENE AUDIO, DELETE, REASSIGN" },
        { M::FadeToBlack, -1, -1, "", none, Type::hdmi1, false, true, true, "title:FADE TO BLACK, fade" },
        // No console: only KEY in mode 5 and CANCEL for an empty scene with an index.
        { M::InputKeying, -64, -1, "", none, Type::ndi1, false, false, false, "KEY" },
        { M::EmptyScene, 3, 3, "", none, Type::hdmi1, false, false, false, "CANCEL" },
        { M::SceneComposition, 3, 3, "", none, Type::hdmi1, false, true, false, "" },
    };
    // These two indices stay the same for the whole table. The remaining inputs are set again for
    // each row, so no row depends on the one before it.
    e.mediaSceneWithIndex.index.set(2);
    e.overlaySceneWithIndex.index.set(6);
    for (const auto& c : cases)
    {
        // An empty id unbinds the inspector, and the console's id binds it again. This comes
        // first, so the values below are set with the binding the row asks for.
        target.set(c.bound ? uid : BaseSessionInfo::UID());
        model().selectedScene.set(c.preview);
        e.sceneWithLayer.sceneIndex.set(c.scene);
        e.mediaSceneWithIndex.mediaScene.file_path.set(c.path);
        e.overlaySceneWithIndex.overlay.source.set(c.overlaySource);
        e.videoSourceWithTransform.videoSource.type.set(c.type);
        moveMode.set(c.move);
        e.inspect.set(c.inspecting);
        e.uiVideoMode.set(c.mode);
        // Called directly after the last input, so the row is judged on all its values together
        // and not on what some single change happened to trigger.
        inspector->UpdateTitle();
        const auto what = "mode " + std::to_string(int(c.mode)) + ", preview " + std::to_string(c.preview)
                          + (c.move ? ", move" : "") + (c.inspecting ? ", inspect" : "")
                          + (c.bound ? "" : ", no console");
        EXPECT_EQ(describe(shown()), describe(shownOf(c.expected))) << what;
        if (c.move && c.bound)
        {
            // The prompt names the kind of button to choose. Media and overlays have their own
            // text, and the other modes share the one for scenes. The line breaks are part of the
            // text.
            const char* text = c.mode == M::MediaSceneEdit ? "SELECT A MEDIA BUTTON TO\n MOVE AND SWAP."
                               : c.mode == M::OverlayEdit  ? "SELECT AN OVERLAY BUTTON\n TO MOVE AND SWAP."
                                                           : "SELECT A SCENE BUTTON TO\nMOVE AND SWAP.";
            EXPECT_EQ(inspector->movePanel->text.get(), text) << what;
        }
    }
}

TEST_F(LiveInspector, InspectModeColoursTheTitleAndTheNameFieldGreenAndBackWhite)
{
    bind();
    auto& i = *inspector;
    EXPECT_EQ(i.nameEditor->underline->colour.get(), juce::Colours::transparentBlack) << "until the first change";
    e.inspect.set(true);
    EXPECT_TRUE(i.inspectPanel->isVisible()) << "nothing previewed in mode 0";
    // The five colours are checked one by one, since the label, the editor with its selected text
    // and the underline each hold a colour of their own.
    for (const auto c : { i.titleLabel.findColour(juce::Label::textColourId),
                          i.nameEditor->getLabel().findColour(juce::Label::textColourId),
                          i.nameEditor->getEditor().findColour(juce::TextEditor::textColourId),
                          i.nameEditor->getEditor().findColour(juce::TextEditor::highlightedTextColourId),
                          i.nameEditor->underline->colour.get() })
        EXPECT_EQ(c, juce::Colour(green));
    auto shot = drawing::snapshot(i);
    testing_support::keepScreenshot(shot, "inspector-inspect-mode.png");
    // Text is thin and blended at its edges, so a single pixel may miss a letter. If the middle
    // one does, the box from x 60 to 171 and y 3 to 37 is searched for a pixel closer to green.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(116, 20), green, 80) || [&] {
        for (int x = 60; x < 172; ++x)
            for (int y = 3; y < 38; ++y)
                if (drawing::near(shot.getPixelAt(x, y), green, 40))
                    return true;
        return false;
    }()) << "INSPECT in green at the top";
    // Leaving inspect mode turns the underline white, not transparent as it was before the first
    // change.
    e.inspect.set(false);
    EXPECT_EQ(i.titleLabel.findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ(i.nameEditor->underline->colour.get(), juce::Colours::white);
    EXPECT_FALSE(i.inspectPanel->isVisible());
}

TEST_F(LiveInspector, TheNameFieldEditsOneRecordAtATimeAndAnEmptiedFieldCommitsTheDefaultToTheConsole)
{
    bind();
    // Scene 3 and input 2, which is videoSources[1], are linked to the records the inspector
    // edits. A rename can then travel both ways, as in the running Scene Builder.
    chain(model().scenes[3], e.sceneWithLayer.scene, &links);
    chain(model().videoSources[1], e.videoSourceWithTransform.videoSource, &links);
    auto& field = *inspector->nameEditor;
    // A new scene while input 2 is previewed: the field renames the input.
    e.videoSourceWithTransform.videoSource.name.set("DESK");
    model().selectedScene.set(-64);
    e.uiVideoMode.set(M::SceneComposition);
    EXPECT_EQ(describe(shown()), describe(shownOf("title:NEW SCENE, name:CAM-2, MULTISOURCE, SCENE AUDIO, new scene")));
    // The list above has CAM-2, the default name, while the field holds the record's own name,
    // DESK.
    EXPECT_EQ(field.name.get(), "DESK");
    // Renamed on the model's side, the input reaches the label through the link, with no call to
    // the inspector.
    model().videoSources[1].name.set("PODIUM");
    EXPECT_EQ(field.getLabel().getText(), "PODIUM");

    // Scene D: the field now follows the scene only.
    model().scenes[3].name.set("INTRO");
    inspectScene(3);
    EXPECT_EQ(field.name.get(), "INTRO");
    EXPECT_EQ(field.fallbackName.get(), "SCENE D");
    // The input is still linked to its record but no longer to the field, so its new name must not
    // overwrite INTRO.
    model().videoSources[1].name.set("LECTERN");
    EXPECT_EQ(field.name.get(), "INTRO");
    // A console name with a line break and tabs stays on one line.
    model().scenes[3].name.set("A\nB\tC");
    // The line break and the tab each become the replacement character U+FFFD. The literal is
    // split because B and C are hex digits, which an unbroken \\xbd escape would take in.
    EXPECT_EQ(field.getLabel().getText(), juce::String::fromUTF8("A\xef\xbf\xbd" "B\xef\xbf\xbd" "C"));
    model().scenes[3].name.set("INTRO");
    // Lets the messages of the earlier renames arrive before the log is cleared. A late one would
    // spoil the count of exactly one below.
    pumpFor(300);
    osc.clearLog();

    // Emptied through the keys and left: the default name reaches the console.
    click(field);
    ASSERT_TRUE(field.editing.get());
    field.getEditor().selectAll();
    key(juce::KeyPress(juce::KeyPress::backspaceKey));
    // Leaving the field is what commits the text. The change of focus is handled by the message
    // loop, hence the bounded wait that follows.
    field.getEditor().giveAwayKeyboardFocus();
    ASSERT_TRUE(pumpUntil([&] { return !field.editing.get(); }, testing_support::boundedWaitMs(2000)));
    // An empty name is not stored: the default goes into the record and from there to the console.
    EXPECT_EQ(model().scenes[3].name.get(), "SCENE D");
    // Scene addresses count from 1, so model index 3 is scene 4.
    ASSERT_TRUE(awaitSent("/show/scene/4/name", 1));
    const auto names = sent("/show/scene/4/name");
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(names[0].arguments.size(), 1u);
    EXPECT_EQ(names[0].arguments[0].text, "SCENE D");

    // Hidden (move mode): no record is linked.
    moveMode.set(true);
    EXPECT_FALSE(field.isVisible());
    // A hidden field must not keep a link, or a rename from the console would still be written
    // into it.
    EXPECT_TRUE(inspector->connections.empty());
}

TEST_F(LiveInspector, DeleteAsksAboutTheSelectedItemByLetterAndQuotedName)
{
    bind();
    const juce::String first = "ARE YOU SURE YOU WANT TO DELETE\n";
    // Media and overlays are named by letter with the name in double quotes, scenes by the name
    // alone in single quotes. A quote already there is not doubled: 'half gains only its closing
    // one, and 'quoted' stays as it is. A line break becomes U+FFFD, so the name keeps to one
    // line.
    const struct
    {
        M mode;
        // Index 6 gives the letter G and still gets a question. Media 7 and overlays 9 and -2 get
        // none.
        int index;
        const char* name;
        juce::String message; // empty: no question at all
    } cases[] = {
        { M::MediaSceneEdit, 0, "intro", first + "MEDIA A \"intro\"?" },
        { M::MediaSceneEdit, 6, "", first + "MEDIA G \"\"?" },
        { M::OverlayEdit, 6, "logo", first + "OVERLAY G \"logo\"?" },
        { M::OverlayEdit, 2, "\"boxed\"", first + "OVERLAY C \"boxed\"?" },
        { M::SceneComposition, 3, "SCENE D", first + "'SCENE D'?" },
        { M::SceneComposition, 0, "'quoted'", first + "'quoted'?" },
        { M::SceneComposition, 1, "'half", first + "'half'?" },
        { M::SceneComposition, 2, "", first + "''?" },
        { M::SceneComposition, 4, "two\nlines", first + juce::String::fromUTF8("'two\xef\xbf\xbdlines'?") },
        // Slots the console does not have: no question and nothing asked of it.
        { M::MediaSceneEdit, 7, "x", {} },
        { M::OverlayEdit, 9, "x", {} },
        { M::OverlayEdit, -2, "x", {} },
    };
    int requests = 0;
    auto& m = model();
    // Counts requests of all three kinds in one number. No question in this test is answered with
    // DELETE, so it has to be 0 at the end.
    for (auto* signal : { &m.clearScene, &m.mediaSceneRequest, &m.overlayRequest })
        links.push_back(signal->connect([&](int) { ++requests; }));
    for (const auto& c : cases)
    {
        const auto what = std::to_string(int(c.mode)) + " " + std::to_string(c.index);
        dialogues.setVisible(false);
        // Both records get a real file in each round, since DELETE is hidden without one. Only the
        // index of the kind under test is set; the other is -1.
        e.mediaSceneWithIndex.mediaScene.file_path.set("/media/clip.mp4");
        e.mediaSceneWithIndex.mediaScene.name.set(c.name);
        e.mediaSceneWithIndex.index.set(c.mode == M::MediaSceneEdit ? c.index : -1);
        e.overlaySceneWithIndex.overlay.source.set({ 3, 0, "/media/logo.png" });
        e.overlaySceneWithIndex.overlay.name.set(c.name);
        e.overlaySceneWithIndex.index.set(c.mode == M::OverlayEdit ? c.index : -1);
        e.sceneWithLayer.scene.name.set(c.name);
        e.uiVideoMode.set(c.mode);
        if (c.mode == M::SceneComposition)
            inspectScene(c.index);
        // DELETE is visible even for slots the console lacks. Those are refused at the click,
        // which is why the button is pressed for them as well.
        ASSERT_TRUE(inspector->deleteButton.isVisible()) << what;
        click(inspector->deleteButton);
        if (c.message.isEmpty())
        {
            EXPECT_FALSE(dialogues.isVisible()) << what;
            continue;
        }
        ASSERT_TRUE(dialogues.isVisible()) << what;
        EXPECT_EQ(dialogues.getMessage(), c.message) << what;
        EXPECT_EQ(dialogues.getOkButton().getButtonText(), "DELETE");
        EXPECT_EQ(dialogues.getOkButton().findColour(juce::TextButton::textColourOffId), juce::Colour(red));
        EXPECT_EQ(dialogues.getCancelButton().getButtonText(), "CANCEL");
        EXPECT_EQ(dialogues.getCancelButton().findColour(juce::TextButton::textColourOffId), juce::Colours::white);
        if (c.index == 0 && c.mode == M::MediaSceneEdit)
        {
            // Lets the question be painted before the window is grabbed. One picture, from the
            // first row, is enough.
            pumpFor(300);
            testing_support::keepScreenshot(host.grab(), "inspector-delete-question.png");
        }
        // CANCEL: nothing asked, no notice.
        answer(false);
        EXPECT_FALSE(inspector->deletedPanel->isVisible()) << what;
    }
    EXPECT_EQ(requests, 0);
}

TEST_F(LiveInspector, DeleteConfirmedClearsTheItemSelectedAtTheClickAndTheNoticeHidesOnce)
{
    bind();
    // The console counts from 1: media 0 is file 1 and overlay 6 is file 7. A scene has no address
    // of its own, and its number travels as the argument, so scene 3 is sent as 4.
    const struct
    {
        M mode;
        int index;
        const char* address;
    } cases[] = {
        { M::SceneComposition, 3, "/show/clearScene" },
        { M::MediaSceneEdit, 0, "/show/MediaFiles/1" },
        { M::OverlayEdit, 6, "/show/OverlayFiles/7" },
    };
    for (const auto& c : cases)
    {
        const auto what = std::string(c.address);
        // Each round starts with an empty log, so the messages found below belong to its own
        // deletion.
        osc.clearLog();
        e.mediaSceneWithIndex.mediaScene.file_path.set("/media/clip.mp4");
        e.mediaSceneWithIndex.index.set(c.mode == M::MediaSceneEdit ? c.index : -1);
        e.overlaySceneWithIndex.overlay.source.set({ 3, 0, "/media/logo.png" });
        e.overlaySceneWithIndex.index.set(c.mode == M::OverlayEdit ? c.index : -1);
        e.uiVideoMode.set(c.mode);
        if (c.mode == M::SceneComposition)
            inspectScene(c.index);
        click(inspector->deleteButton);
        // The selection moves while the question is open: the item asked about is cleared.
        if (c.mode == M::SceneComposition)
            e.sceneWithLayer.sceneIndex.set(5);
        else if (c.mode == M::MediaSceneEdit)
            e.mediaSceneWithIndex.index.set(4);
        else
            e.overlaySceneWithIndex.index.set(1);
        answer(true);
        // The notice appears with the answer and does not wait for the console.
        EXPECT_TRUE(inspector->deletedPanel->isVisible()) << what;
        ASSERT_TRUE(awaitSent(c.address, 1)) << what;
        const auto lines = decoded(c.address);
        // A scene is cleared by its number. A media or overlay slot is cleared by writing two
        // empty strings to it.
        if (c.mode == M::SceneComposition)
            EXPECT_EQ(lines, std::vector<std::string> { "/show/clearScene ,i 4" }) << what;
        else
            EXPECT_EQ(lines, (std::vector<std::string> { std::string(c.address) + " ,ss \"\" \"\"" })) << what;
        // The selection moved to media 4 and overlay 1, which would be files 5 and 2. At most one
        // message may be found here, and that one is the scene round's own clearScene.
        EXPECT_TRUE(sent("/show/clearScene").size() + sent("/show/MediaFiles/5").size()
                        + sent("/show/OverlayFiles/2").size()
                    <= 1)
            << what;
        // The hide follows the rig's clock, so the notice goes exactly when the clock is moved on,
        // with no real waiting.
        clock.advance(ControlPanel::confirmationMs);
        EXPECT_FALSE(inspector->deletedPanel->isVisible()) << what;
    }

    // Two deletions 1000 ms apart: the notice goes 1500 ms after the first.
    inspectScene(2);
    click(inspector->deleteButton);
    answer(true);
    const auto firstShot = drawing::snapshot(*inspector);
    testing_support::keepScreenshot(firstShot, "inspector-deleted-over.png");
    // The ring's leftmost point in red, black inside it.
    EXPECT_EQ(drawing::argbAt(firstShot, 64, 183 + 51), red);
    EXPECT_EQ(drawing::argbAt(firstShot, 72, 183 + 51), 0xff000000u);
    // The second deletion comes 1000 ms after the first and must not restart the count: 1000 + 499
    // is 1499, still shown, and 1 more makes 1500, hidden.
    clock.advance(1000);
    inspectScene(1);
    click(inspector->deleteButton);
    answer(true);
    EXPECT_TRUE(inspector->deletedPanel->isVisible());
    clock.advance(499);
    EXPECT_TRUE(inspector->deletedPanel->isVisible());
    clock.advance(1);
    EXPECT_FALSE(inspector->deletedPanel->isVisible());
    // Passes 2500 ms, when a hide counted from the second deletion would fall due, and the notice
    // is still gone.
    clock.advance(2000);
    EXPECT_FALSE(inspector->deletedPanel->isVisible());
    // The log was last cleared in the overlay round, so it holds these two scene deletions and no
    // others.
    EXPECT_EQ(decoded("/show/clearScene").size(), 2u);
}

TEST_F(LiveInspector, CancelEndsMoveModeGoesBackFromAnEmptySceneOrAsksBeforeCancellingAnInput)
{
    bind();
    // Move mode: only move mode ends, whatever the mode.
    model().selectedScene.set(-64);
    // InputKeying is the mode whose CANCEL asks a question. That none appears shows that move mode
    // is looked at first.
    e.uiVideoMode.set(M::InputKeying);
    moveMode.set(true);
    click(inspector->cancelButton);
    EXPECT_FALSE(moveMode.get());
    EXPECT_FALSE(dialogues.isVisible());
    EXPECT_EQ(model().selectedScene.get(), -64);

    // An empty scene: back to what was previewed before it, -1 at first.
    auto fresh = [&] {
        // The old inspector is destroyed before the new one is built, so the new one starts with
        // no remembered preview.
        inspector.reset();
        build();
    };
    fresh();
    // A new inspector binds when target changes, so target is emptied first. Scene 3 is then
    // previewed while it is unbound and cannot be remembered as a change, which leaves -1 to go
    // back to.
    target.set(BaseSessionInfo::UID());
    model().selectedScene.set(3);
    bind();
    e.sceneWithLayer.sceneIndex.set(3);
    e.uiVideoMode.set(M::EmptyScene);
    ASSERT_EQ(describe(shown()), describe(shownOf("title:SELECT TYPE, empty, CANCEL")));
    click(inspector->cancelButton);
    EXPECT_EQ(model().selectedScene.get(), -1);
    EXPECT_FALSE(dialogues.isVisible());
    // Both changes are now seen by the bound inspector. On the way from 2 to 5 the value being
    // left is 2, and that is where CANCEL returns.
    model().selectedScene.set(2);
    model().selectedScene.set(5);
    // The mode was EmptyScene already. Going through Idle makes it a real change of mode again.
    e.uiVideoMode.set(M::Idle);
    e.uiVideoMode.set(M::EmptyScene);
    click(inspector->cancelButton);
    EXPECT_EQ(model().selectedScene.get(), 2);

    // An input: YES presses the console's button 104, NO nothing.
    model().selectedScene.set(-64);
    e.uiVideoMode.set(M::InputKeying);
    // CANCEL shows for an input only in move mode, which it ends first; shown
    // here to reach the input's question.
    inspector->cancelButton.setVisible(true);
    pumpFor(300);
    // Cleared after a pause, so that messages caused by the set-up do not count as answers to the
    // question.
    osc.clearLog();
    click(inspector->cancelButton);
    ASSERT_TRUE(dialogues.isVisible());
    EXPECT_EQ(dialogues.getMessage(), "ARE YOU SURE YOU WANT TO CANCEL?\n ALL UNSAVED CHANGES WILL BE LOST.");
    EXPECT_EQ(dialogues.getOkButton().getButtonText(), "YES");
    EXPECT_EQ(dialogues.getOkButton().findColour(juce::TextButton::textColourOffId), juce::Colour(green));
    EXPECT_EQ(dialogues.getCancelButton().getButtonText(), "NO");
    EXPECT_EQ(dialogues.getCancelButton().findColour(juce::TextButton::textColourOffId), juce::Colour(red));
    answer(false);
    EXPECT_TRUE(decoded("/device/button").empty());
    // NO left the mode and the button as they were, so the same click asks again.
    click(inspector->cancelButton);
    answer(true);
    // One press of a console button is two messages, 1 for down and 0 for up, so both are awaited.
    ASSERT_TRUE(awaitSent("/device/button", 2));
    EXPECT_EQ(decoded("/device/button"),
              (std::vector<std::string> { "/device/button ,ii 104 1", "/device/button ,ii 104 0" }));

    // REASSIGN: move mode, no question.
    moveMode.set(false);
    inspectScene(3);
    click(inspector->reassignButton);
    EXPECT_TRUE(moveMode.get());
    EXPECT_FALSE(dialogues.isVisible());
    // The list is read without another call to UpdateTitle: the change of moveMode alone brings
    // the display up to date.
    EXPECT_EQ(describe(shown()), describe(shownOf("title:MOVE, MULTISOURCE, SCENE AUDIO, move, CANCEL")));
}

TEST_F(LiveInspector, TheSavedPageFlashesTheSavedNoticeOnceFor1500Ms)
{
    bind();
    // Plays the console reporting its open menu page, and returns once the model holds that name.
    const auto page = [&](const char* name) {
        ASSERT_TRUE(tell({ "/menuSelected", { std::string(name) } },
                         [&] { return model().menuSelected.get() == juce::String(name); }));
    };
    // Another page comes first, to show that the notice belongs to the saved page and not to any
    // change of page.
    page("menuFadeToBlackMode");
    EXPECT_FALSE(inspector->savedPanel->isVisible());
    page("menuSavedScene");
    EXPECT_TRUE(inspector->savedPanel->isVisible());
    const auto shot = drawing::snapshot(*inspector);
    testing_support::keepScreenshot(shot, "inspector-saved-over.png");
    EXPECT_EQ(drawing::argbAt(shot, 64, 183 + 51), green);
    EXPECT_EQ(drawing::argbAt(shot, 72, 183 + 51), 0xff000000u);
    // Away and back within 1000 ms: no second hide pushed back.
    clock.advance(600);
    // The empty name makes the next report a change, so the saved page really does fire a second
    // time.
    page("");
    page("menuSavedScene");
    // 600 + 899 is 1499 ms after the first showing, so the notice is still there. The next
    // millisecond makes it 1500 and hides it.
    clock.advance(899);
    EXPECT_TRUE(inspector->savedPanel->isVisible());
    clock.advance(1);
    EXPECT_FALSE(inspector->savedPanel->isVisible());
    // The same page again fires nothing.
    page("menuSavedScene");
    EXPECT_FALSE(inspector->savedPanel->isVisible());
}

TEST_F(LiveInspector, UnboundItDropsItsLinksAndKeepsWhatItShows)
{
    auto& m = model();
    // Counted while the inspector from SetUp is not yet bound, so these are the numbers of links
    // without it.
    const auto menuSlots = m.menuSelected.changed.slot_count();
    const auto previewSlots = m.selectedScene.changing.slot_count();
    // Not bound until target changes, even when it already holds the console.
    target.set(uid);
    // The old inspector was bound by the line above. The count back at its starting value proves
    // two things: the old one dropped its link when destroyed, and the new one made none although
    // target already held the console.
    inspector.reset();
    build();
    EXPECT_EQ(m.menuSelected.changed.slot_count(), menuSlots);
    // Emptied first, so that binding is a change of target, which the new inspector answers to.
    target.set(BaseSessionInfo::UID());
    bind();
    // Exactly one link for each of the two properties. A higher count would mean that binding had
    // connected twice.
    EXPECT_EQ(m.menuSelected.changed.slot_count(), menuSlots + 1);
    EXPECT_EQ(m.selectedScene.changing.slot_count(), previewSlots + 1);
    inspectScene(3);
    const auto before = shown();
    target.set(BaseSessionInfo::UID());
    EXPECT_EQ(m.menuSelected.changed.slot_count(), menuSlots);
    EXPECT_EQ(m.selectedScene.changing.slot_count(), previewSlots);
    EXPECT_EQ(describe(shown()), describe(before)) << "no re-evaluation";
    // The saved page would normally flash its notice. With the link gone, the change in the model
    // does not reach the inspector.
    m.menuSelected.set("menuSavedScene");
    EXPECT_FALSE(inspector->savedPanel->isVisible());
}

TEST_F(LiveInspector, GoneWithHidesAndAQuestionPendingNothingRunsLater)
{
    bind();
    // Leaves the first hide pending. The deletion confirmed below adds the second, and the
    // question opened after it stays unanswered.
    model().menuSelected.set("menuSavedScene");
    inspectScene(3);
    click(inspector->deleteButton);
    answer(true);
    EXPECT_TRUE(inspector->savedPanel->isVisible());
    EXPECT_TRUE(inspector->deletedPanel->isVisible());
    click(inspector->deleteButton);
    ASSERT_TRUE(dialogues.isVisible());
    pumpFor(300);
    // The confirmed deletion has sent its clearScene by now. Without this the final check would
    // find that message and not just one from the late answer.
    osc.clearLog();
    inspector.reset();
    // Twice the notice time takes the clock past both hides while the inspector no longer exists,
    // so neither may touch it.
    clock.advance(ControlPanel::confirmationMs * 2);
    // The question outlived the inspector: its answer asks nothing.
    answer(true);
    EXPECT_TRUE(decoded("/show/clearScene").empty());
}

} // namespace inspector_modes_test
