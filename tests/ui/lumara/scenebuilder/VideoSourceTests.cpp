// The inspector's input source page on a fake video console, the edited
// input linked to the console's first as the Scene Builder links it: the
// source lists per board model and network state, a source or NDI source
// in use moved only through the confirmation, the NDI list built from the
// stream map, the message area and the boxes locked while recording.
#include "ui/lumara/scenebuilder/VideoSourcePanel.h"

#include "lumara/model/LumaraRecordChains.h"
#include "session/SessionInfo.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/lumara/kit/LumaraDialogues.h"

#include <gtest/gtest.h>

namespace {

using Type = LumaraInfo::VideoSourceType;
using Status = LumaraInfo::ConnectionStatus;
using testing_support::pumpFor;
using Streams = std::map<juce::String, std::vector<juce::String>>;

// The panel edits `edited`, a separate record, and the links carry changes between it and the
// console's first input. Tests can therefore set either end and look at the other.
class InputSource : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        // Linked before the panel is built and before bind(), so values arriving with the console
        // already find their way to `edited`.
        chain(model().videoSources[0], edited, &links);
        panel = std::make_unique<VideoSourcePanel>(*session, target, edited, dialogues);
        panel->setSize(232, 240);
        dialogues.setSize(600, 600);
        bind();
    }
    void TearDown() override
    {
        // The panel goes first because it was given `edited` and `dialogues`. The links are cut
        // next, while the records at both ends still exist.
        panel.reset();
        links.clear();
        LumaraConsoleRig::TearDown();
    }
    // With enabledOnly, greyed items are left out. JUCE asks for an item's id, not its position,
    // when telling whether it is enabled.
    std::vector<juce::String> items(juce::ComboBox& box, bool enabledOnly = false)
    {
        std::vector<juce::String> texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            if (!enabledOnly || box.isItemEnabled(box.getItemId(i)))
                texts.push_back(box.getItemText(i));
        return texts;
    }
    // The synchronous notification runs the box's handler before this returns, so a test can check
    // the outcome on the next line.
    void choose(juce::ComboBox& box, int id) { box.setSelectedId(id, juce::sendNotificationSync); }
    // An unknown text is recorded as a failure and leaves the box as it was; the test carries on.
    void choose(juce::ComboBox& box, const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText(i) == text)
                return choose(box, box.getItemId(i));
        ADD_FAILURE() << "no item " << text;
    }
    void wired(Status s) { model().network.wiredStatus.set(s); }

    LumaraInfo::VideoSource edited;
    LumaraDialogues dialogues;
    // Scoped connections: clearing the vector disconnects them.
    std::vector<sigslot::scoped_connection> links;
    std::unique_ptr<VideoSourcePanel> panel;
};

TEST_F(InputSource, TheBoardModelListsItsSourcesAndNetworkOnesNeedALink)
{
    // Model 0 has HDMI 4 and USB 5 on top of what models 1 and 2 list. The four network items come
    // last in both lists, which the resize below relies on.
    const std::vector<juce::String> big { "NONE",  "HDMI 1",    "HDMI 2",    "HDMI 3",    "HDMI 4",   "USB 4",
                                          "USB 5", "NETWORK 1", "NETWORK 2", "NETWORK 3", "NETWORK 4" };
    const std::vector<juce::String> small { "NONE",      "HDMI 1",    "HDMI 2",    "HDMI 3",   "USB 4",
                                            "NETWORK 1", "NETWORK 2", "NETWORK 3", "NETWORK 4" };
    auto& board = session->GetDevice(uid).lumaraModel;
    const struct
    {
        int model;
        const std::vector<juce::String>* listed;
    } cases[] = { { 0, &big }, { 1, &small }, { 2, &small } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        board.set(LumaraBoardConfig::Model(c.model));
        wired(Status::notConnected);
        EXPECT_EQ(items(panel->sourceBox), *c.listed);
        auto local = *c.listed;
        // Dropping the last four leaves the local sources: 11 - 4 = 7 on model 0, 9 - 4 = 5 on the
        // others.
        local.resize(local.size() - 4);
        EXPECT_EQ(items(panel->sourceBox, true), local) << "network items greyed";
        wired(Status::connected);
        EXPECT_EQ(items(panel->sourceBox, true), *c.listed);
        // The wired link is taken away again first, so it cannot be what enables the network items
        // when the second USB port connects.
        wired(Status::failed);
        model().network.usb2Status.set(Status::connected);
        EXPECT_EQ(items(panel->sourceBox, true), *c.listed) << "USB-C 2 carries NDI too";
        // Put back so that the next model starts without any link.
        model().network.usb2Status.set(Status::notConnected);
    }
}

TEST_F(InputSource, ASourceInUseMovesOnlyAfterReplace)
{
    // Index 3 is the console's input 4, which now holds the source that input 1 is about to ask
    // for.
    model().videoSources[3].type.set(Type::hdmi2);
    edited.type.set(Type::hdmi1);
    osc.clearLog();
    choose(panel->sourceBox, "HDMI 2");
    ASSERT_TRUE(dialogues.isVisible());
    EXPECT_EQ(dialogues.getMessage(), "HDMI 2 ALREADY ASSIGNED.\n REPLACE ? ");
    EXPECT_EQ(dialogues.getOkButton().getButtonText(), "REPLACE");
    EXPECT_EQ(dialogues.getOkButton().findColour(juce::TextButton::textColourOffId), juce::Colour(0xff1fef81));
    EXPECT_EQ(dialogues.getCancelButton().findColour(juce::TextButton::textColourOffId), juce::Colour(0xffff0055));
    EXPECT_EQ(edited.type.get(), Type::hdmi1) << "nothing until answered";
    // The click is delivered by the message loop, hence the pump before looking at its effect.
    dialogues.getCancelButton().triggerClick();
    pumpFor(20);
    // An item's id is its type's value plus 2. JUCE keeps id 0 for "nothing selected", so no item
    // may use it.
    EXPECT_EQ(panel->sourceBox.getSelectedId(), int(Type::hdmi1) + 2) << "the box put back";
    EXPECT_EQ(model().videoSources[3].type.get(), Type::hdmi2);

    // Choosing the same item again asks again, which depends on the box having been put back: JUCE
    // reports no change when the id is already selected.
    choose(panel->sourceBox, "HDMI 2");
    dialogues.getOkButton().triggerClick();
    pumpFor(20);
    // The former holder is set to none as the source moves, so two inputs do not end up with the
    // same one.
    EXPECT_EQ(model().videoSources[3].type.get(), Type::none);
    EXPECT_EQ(edited.type.get(), Type::hdmi2);
    // The model counts inputs from 0 and the addresses from 1. The new source goes out as a number
    // on sub_source, the cleared input as the word "none" on source.
    ASSERT_TRUE(awaitSent("/videoIn/1/sub_source", 1));
    ASSERT_TRUE(awaitSent("/videoIn/4/source", 1));
    EXPECT_EQ(sent("/videoIn/1/sub_source").back().arguments[0].text, "2");
    EXPECT_EQ(sent("/videoIn/4/source").back().arguments[0].text, "none");

    // NONE and a free source never ask.
    dialogues.setVisible(false);
    // Hidden beforehand, so a visible dialogue after either choice could only be a new one.
    choose(panel->sourceBox, "NONE");
    EXPECT_FALSE(dialogues.isVisible());
    EXPECT_EQ(edited.type.get(), Type::none);
    choose(panel->sourceBox, "HDMI 3");
    EXPECT_FALSE(dialogues.isVisible());
    EXPECT_EQ(edited.type.get(), Type::hdmi3);
}

TEST_F(InputSource, ReplaceForARecordThatIsNoConsoleInputWritesNothing)
{
    // Without the links nothing ties the fixture's own record to input 1 while the second panel is
    // tried.
    links.clear();
    LumaraInfo::VideoSource loose; // index -1
    VideoSourcePanel alone(*session, target, loose, dialogues);
    target.set(BaseSessionInfo::UID());
    bind();
    model().videoSources[3].type.set(Type::hdmi2);
    choose(alone.sourceBox, "HDMI 2");
    ASSERT_TRUE(dialogues.isVisible());
    dialogues.getOkButton().triggerClick();
    pumpFor(20);
    // Even after REPLACE the holder keeps its source: taking it away would leave it nowhere, as
    // the record asking for it has no place on the console.
    EXPECT_EQ(model().videoSources[3].type.get(), Type::hdmi2);
    EXPECT_EQ(loose.type.get(), Type::none);
    // Id 1 is NONE, the type the loose record still has.
    EXPECT_EQ(alone.sourceBox.getSelectedId(), 1) << "the box put back";
}

TEST_F(InputSource, TheNdiListFollowsTheStreamMapAndAHeldSourceMovesOnlyAfterReplace)
{
    wired(Status::connected);
    // A network type brings up the NDI box, and the page asks for the larger height of 240 to fit
    // it.
    edited.type.set(Type::ndi1);
    EXPECT_TRUE(panel->ndiBox.isVisible());
    EXPECT_EQ(panel->contentHeight.get(), 240);
    // Percent signs would show up if the name were used as a format string; the tab and the line
    // break would upset a one-line item.
    const juce::String odd = "%s%n%d\tcam\nx";
    // A name with one address is listed by name alone, one with several once per address. Order is
    // the map's: "%" sorts before "C".
    model().ndiStreams.set(Streams {
        { "CAM-A", { "127.0.0.9:5961" } }, { "CAM-B", { "10.0.0.1:1", "10.0.0.2:1" } }, { odd, { "1.2.3.4:5" } } });
    // Shown literally, on one line: controls as U+FFFD.
    const std::vector<juce::String> listed { "NONE",
                                             juce::String::fromUTF8("%s%n%d\xef\xbf\xbd"
                                                                    "cam\xef\xbf\xbdx"),
                                             "CAM-A", "CAM-B | 10.0.0.1:1", "CAM-B | 10.0.0.2:1" };
    EXPECT_EQ(items(panel->ndiBox), listed);
    EXPECT_EQ(panel->ndiBox.getSelectedId(), VideoSourcePanel::noneNdiId);

    osc.clearLog();
    choose(panel->ndiBox, "CAM-A");
    EXPECT_FALSE(dialogues.isVisible());
    // The input is set to ndi1, so the choice is written to slot 0. Name and address travel as two
    // arguments of one message, and here the address counts from 0.
    EXPECT_EQ(model().ndiSources[0].nameAndAddress.get(),
              std::make_pair(juce::String("CAM-A"), juce::String("127.0.0.9:5961")));
    ASSERT_TRUE(awaitSent("/show/ndisource/0/nameAndAddress", 1));
    const auto m = sent("/show/ndisource/0/nameAndAddress").back();
    ASSERT_EQ(m.arguments.size(), 2u);
    EXPECT_EQ(m.arguments[0].text, "CAM-A");
    EXPECT_EQ(m.arguments[1].text, "127.0.0.9:5961");

    // Slot 3 holds CAM-B at its second address; slot 1 asks for it.
    const std::pair<juce::String, juce::String> camB { "CAM-B", "10.0.0.2:1" };
    // Index 2 is named NDI 3 in the question, as slots are shown counted from 1.
    model().ndiSources[2].nameAndAddress.set(camB);
    choose(panel->ndiBox, "CAM-B | 10.0.0.2:1");
    ASSERT_TRUE(dialogues.isVisible());
    EXPECT_EQ(dialogues.getMessage(), "CAM-B ALREADY ASSIGNED TO NDI 3.\n REPLACE ? ");
    dialogues.getCancelButton().triggerClick();
    pumpFor(20);
    // Cancelling restores what the slot holds, not NONE.
    EXPECT_EQ(panel->ndiBox.getText(), "CAM-A") << "the slot's own choice shown again";
    choose(panel->ndiBox, "CAM-B | 10.0.0.2:1");
    dialogues.getOkButton().triggerClick();
    pumpFor(20);
    EXPECT_EQ(model().ndiSources[0].nameAndAddress.get(), camB);
    // As with the local sources, the slot that gave up the stream is emptied.
    EXPECT_TRUE(model().ndiSources[2].nameAndAddress.get().first.isEmpty());

    // The assigned source leaves the map: it stays, greyed and chosen.
    model().ndiStreams.set(Streams { { "CAM-A", { "127.0.0.9:5961" } } });
    // The slot's choice outlives the stream's disappearance: an extra item under its own id shows
    // it, and being disabled it cannot be chosen again.
    EXPECT_EQ(panel->ndiBox.getSelectedId(), VideoSourcePanel::absentNdiId);
    EXPECT_EQ(panel->ndiBox.getText(), "CAM-B");
    EXPECT_FALSE(panel->ndiBox.isItemEnabled(VideoSourcePanel::absentNdiId));
    // A thousand names list without trouble.
    Streams many;
    // Padding to four digits keeps the keys distinct and in numeric order, "0000" to "0999".
    for (int i = 0; i < 1000; ++i)
        many[juce::String(i).paddedLeft('0', 4)] = { "a" };
    model().ndiStreams.set(many);
    // 1000 streams, NONE, and the absent CAM-B that slot 1 still holds.
    EXPECT_EQ(panel->ndiBox.getNumItems(), 1002);
}

TEST_F(InputSource, MessageAreaShowsTheStandardOrTheDisconnectedNoticeAndRecordingLocksTheBoxes)
{
    wired(Status::connected);
    // Given in lower case and shown in capitals.
    edited.standard.set("1080p60");
    edited.type.set(Type::hdmi1);
    EXPECT_EQ(panel->message.getText(), "1080P60");
    // Without the NDI box the page is 240 - 73 = 167 high. The message frame moves by the same 73,
    // from y = 83 here to 156 when the box is shown.
    EXPECT_EQ(panel->contentHeight.get(), 167);
    // The panel reports the height it wants but is resized by its owner, a part the test plays
    // here.
    panel->setSize(232, 167);
    auto shot = drawing::snapshot(*panel);
    testing_support::keepScreenshot(shot, "input-source-hdmi.png");
    EXPECT_EQ(drawing::argbAt(shot, 1, 83 + 40), 0xff6c6c6cu) << "the frame's left side";
    EXPECT_EQ(drawing::argbAt(shot, 100, 83 + 1), 0xff6c6c6cu) << "its top";

    edited.type.set(Type::ndi2);
    // The notice needs both a network source and no link; with HDMI chosen the standard would be
    // shown.
    wired(Status::notConnected);
    EXPECT_EQ(panel->message.getText(), "DISCONNECTED\nPLEASE CONNECT ETHERNET");
    ASSERT_EQ(panel->message.getNumAttributes(), 2);
    EXPECT_EQ(panel->message.getAttribute(0).colour, juce::Colour(0xffffdf37));
    panel->setSize(232, 240);
    shot = drawing::snapshot(*panel);
    testing_support::keepScreenshot(shot, "input-source-disconnected.png");
    EXPECT_EQ(drawing::argbAt(shot, 100, 156 + 1), 0xff6c6c6cu) << "the frame below the NDI box";
    // Either port will do: the second USB link alone brings the standard back while the wired one
    // stays down.
    model().network.usb2Status.set(Status::connected);
    EXPECT_EQ(panel->message.getText(), "1080P60");

    // Each flag is tried alone and cleared before the next, so either must lock the boxes by
    // itself.
    for (auto* flag : { &model().record, &model().live })
    {
        flag->set(true);
        EXPECT_FALSE(panel->sourceBox.isEnabled());
        EXPECT_FALSE(panel->ndiBox.isEnabled());
        flag->set(false);
        EXPECT_TRUE(panel->sourceBox.isEnabled());
    }
}

} // namespace
