// The preset list on a console played by JUCE's own synchroniser: rows by
// index and their layout, a click applying its preset with the highlight
// following the console's echo, renames (the factory names, the name
// choice with its replace and keep), deletions only once confirmed, rows
// whose preset has gone; colours probed on software-rendered snapshots. The
// name editor, which takes the keyboard focus, is tried on the display
// (PresetNameEditorTests.cpp).
#include "ui/console/processing/tab/PresetSelector.h"

#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/console/processing/tab/PresetTrees.h"
#include "tools/FakeConsole.h"

#include <gtest/gtest.h>

namespace preset_list_tests {

using namespace SyncIds;
using Preset = MxSyncEffects::ChannelProcessingPreset;
using drawing::near;
using drawing::snapshot;
using processing_test::nodeOf;

// Presets 0 to 4 named "P<i>"; preset 4 has macros 0.2/0.3/0.4 in the first
// set and 0.7/0.8/0.9 in the second. Channel 2 on source 2 (a condenser),
// channels 0, 2 and 5 using preset 4.
juce::ValueTree consoleTree()
{
    auto t = processing_test::channelTwoOnACondenser();
    for (int c = 0; c < 10; ++c)
        nodeOf(t, CHANNEL, c)
            .setProperty(channelInputSource, c == 2 ? 2 : 7, nullptr)
            .setProperty(channelCurrentFxPreset, c == 0 || c == 2 || c == 5 ? 4 : 1, nullptr);
    processing_test::putPresets(t, 5, [](int i, Preset& p) {
        if (i == 4)
            for (size_t s = 0; s < 6; ++s)
                p.values[s] = 0.2f + 0.1f * float(s < 3 ? s : s + 2);
    });
    return t;
}

class Presets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        link = std::make_unique<synctest::LinkedClient>(consoleTree());
        presets = std::make_unique<MxSyncTypes::FxPresets>(link->client);
        deleteSlot = deletePopup.connect([this](bool b) { deleteAsks.push_back(b); });
        doneSlot = nameDone.connect([this](bool b) { doneAnswers.push_back(b); });
        nameSlot = namePopup.connect([this](PresetSelector::NameActions a) {
            ++nameAsks;
            nameActions = std::move(a);
        });
        list = std::make_unique<PresetSelector>(link->client, *presets, deletePopup, nameDone, namePopup,
                                                deleteConfirmed);
        list->setBounds(0, 0, 344, 271);
        settle();
    }
    void TearDown() override
    {
        list.reset();
        presets.reset();
        link.reset();
    }
    void settle() { EXPECT_TRUE(synctest::drainProgram(*link->console).has_value()) << "the program kept sending"; }
    juce::ValueTree consoleNode(const juce::Identifier& type, int i) { return nodeOf(link->console->tree, type, i); }
    int consolePresetOf(int channel) { return int(consoleNode(CHANNEL, channel)[channelCurrentFxPreset]); }
    juce::ValueTree consolePreset(int index)
    {
        return link->console->tree.getChildWithName(FXPRESETS).getChildWithProperty(fxPresetIdx, index);
    }
    PresetSelector::PresetItem& row(int index)
    {
        auto* r = list->RowOf(index);
        EXPECT_NE(r, nullptr) << index;
        return *r;
    }
    void rename(int index, const juce::String& typed)
    {
        row(index).label.setText(typed, juce::sendNotificationSync);
        settle();
    }
    std::vector<juce::String> rowNames()
    {
        std::vector<juce::String> names;
        for (auto& r : list->items)
            names.push_back(r->label.getText());
        return names;
    }
    void select(int channel)
    {
        link->console->tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, channel, nullptr);
        settle();
    }

    std::unique_ptr<synctest::LinkedClient> link;
    std::unique_ptr<MxSyncTypes::FxPresets> presets;
    sigslot::signal<bool> deletePopup, nameDone;
    sigslot::signal_st<PresetSelector::NameActions> namePopup;
    sigslot::signal<> deleteConfirmed;
    sigslot::scoped_connection deleteSlot, doneSlot, nameSlot;
    std::vector<bool> deleteAsks, doneAnswers;
    int nameAsks = 0;
    PresetSelector::NameActions nameActions;
    std::unique_ptr<PresetSelector> list;
};

TEST_F(Presets, RowsStandByIndexWithTheirGapsAndOnlyUserPresetsCanGo)
{
    EXPECT_EQ(list->viewport.getBounds(), juce::Rectangle<int>(7, 5, 330, 261));
    ASSERT_EQ(list->items.size(), 5u);
    EXPECT_EQ(list->listHolder.getHeight(), 57 * 5 - 4);
    const int rowWidth = 330 - (list->viewport.getScrollBarThickness() + 7);
    for (int i = 0; i < 5; ++i)
    {
        auto& r = *list->items[size_t(i)];
        EXPECT_EQ(r.index, i);
        EXPECT_EQ(r.getBounds(), juce::Rectangle<int>(0, 57 * i, rowWidth, 53)) << i;
        EXPECT_EQ(r.label.getText(), "P" + juce::String(i));
        // The trash only on user presets, and only they are edited by double-click.
        EXPECT_EQ(r.deleteButton.isShowing(), false);
        EXPECT_EQ(r.deleteButton.getParentComponent() == &r, i > 2) << i;
        EXPECT_EQ(r.label.isEditableOnDoubleClick(), i > 2) << i;
        EXPECT_FALSE(r.label.isEditableOnSingleClick());
        EXPECT_EQ(r.deleteButton.getBounds(), juce::Rectangle<int>(rowWidth - 42, 0, 42, 53));
        EXPECT_EQ(r.getDescription(), "Preset P" + juce::String(i));
    }
    // No presets: no rows, a holder of no height.
    for (int i = 0; i < 5; ++i)
        presets->Remove(i);
    EXPECT_TRUE(list->items.empty());
    EXPECT_EQ(list->listHolder.getHeight(), 0);
}

TEST_F(Presets, AClickAppliesTheRowsPresetAndTheRowLightsUpAfterTheEcho)
{
    // Channel 2 uses preset 4 already: first move it to 3.
    row(3).triggerClick();
    settle();
    EXPECT_EQ(consolePresetOf(2), 3);
    EXPECT_TRUE(row(3).isCurrent);
    EXPECT_FALSE(row(4).isCurrent);

    row(4).triggerClick();
    settle();
    // The condenser on source 2 takes the second set.
    EXPECT_FLOAT_EQ(float(consoleNode(CHANNEL, 2)[channelDepth]), 0.7f);
    EXPECT_FLOAT_EQ(float(consoleNode(CHANNEL, 2)[channelPunch]), 0.9f);
    EXPECT_EQ(consolePresetOf(2), 4);
    EXPECT_EQ(consolePresetOf(3), 1) << "no other channel touched";
    EXPECT_TRUE(row(4).isCurrent);
    EXPECT_FALSE(row(3).isCurrent);

    list->setBounds(0, 0, 344, 400);
    const auto image = snapshot(*list);
    const auto at = [&](int index) {
        const auto b = row(index).getBoundsInParent().translated(7, 5);
        return image.getPixelAt(b.getX() + 20, b.getCentreY());
    };
    EXPECT_TRUE(near(at(4), 0xFFDDDDDD)) << drawing::hex(at(4));
    EXPECT_TRUE(near(at(3), 0xFF343434)) << drawing::hex(at(3));
    EXPECT_EQ(row(4).label.findColour(juce::Label::textColourId), juce::Colour(0xFF131313));
    EXPECT_EQ(row(3).label.findColour(juce::Label::textColourId), juce::Colour(0xFFFFFFFF));
    EXPECT_TRUE(row(4).deleteButton.dark);
}

TEST_F(Presets, TheHighlightFollowsTheSelectionWithinTheNineChannels)
{
    struct Case
    {
        int selected;
        int current; // the row shown current, -1 none
    };
    for (const auto& c :
         { Case { 3, 1 }, Case { 5, 4 }, Case { 9, -1 }, Case { 200, -1 }, Case { 0, 4 }, Case { -1, 4 } })
    {
        select(c.selected);
        for (auto& r : list->items)
            EXPECT_EQ(r->isCurrent, r->index == c.current) << c.selected << " row " << r->index;
    }
    // A selection past the hosted block applies nothing.
    select(200);
    const auto before = link->console->tree.createCopy();
    row(3).triggerClick();
    settle();
    EXPECT_TRUE(link->console->tree.isEquivalentTo(before));
}

TEST_F(Presets, RenamesKeepFactoryNamesAndAskBeforeTakingAnotherUserPresetsName)
{
    // To a factory name: the old name back, no question.
    rename(3, "P1");
    EXPECT_EQ(row(3).label.getText(), "P3");
    EXPECT_EQ(nameAsks, 0);
    // Its own name again is no clash.
    rename(3, "P3");
    EXPECT_EQ(nameAsks, 0);
    // A free name is stored.
    rename(3, "Warm");
    EXPECT_EQ(Preset::fromTreeText(consolePreset(3)[fxPresetContents]).name, "Warm");
    // Names the console cannot keep or a page cannot show are refused.
    for (const juce::String& bad : { juce::String("A|B"), juce::String("A\tB"), juce::String("A\nB"),
                                     "A" + juce::String::charToString(0x202E), juce::String::repeatedString("x", 300) })
    {
        rename(3, bad);
        EXPECT_EQ(row(3).label.getText(), "Warm");
        EXPECT_EQ(Preset::fromTreeText(consolePreset(3)[fxPresetContents]).name, "Warm");
    }
    // Another user preset's name: the choice; keep puts the old name back.
    rename(3, "P4");
    ASSERT_EQ(nameAsks, 1);
    nameActions[1]();
    settle();
    EXPECT_EQ(row(3).label.getText(), "Warm");
    EXPECT_EQ(doneAnswers, std::vector<bool> { false });
    ASSERT_TRUE(consolePreset(4).isValid());

    // Replace: preset 4 goes, its channels point at none, 3 takes the name.
    rename(3, "P4");
    ASSERT_EQ(nameAsks, 2);
    nameActions[0]();
    settle();
    EXPECT_FALSE(consolePreset(4).isValid());
    EXPECT_EQ(Preset::fromTreeText(consolePreset(3)[fxPresetContents]).name, "P4");
    for (int c : { 0, 2, 5 })
        EXPECT_EQ(consolePresetOf(c), -1) << c;
    EXPECT_EQ(consolePresetOf(1), 1);
    EXPECT_EQ(rowNames(), (std::vector<juce::String> { "P0", "P1", "P2", "P4" }));
    EXPECT_EQ(doneAnswers, (std::vector<bool> { false, false }));
}

TEST_F(Presets, ADeletionWaitsForTheConfirmationAndThenClearsItsChannels)
{
    ASSERT_NE(row(4).deleteButton.onClick, nullptr);
    row(4).deleteButton.onClick();
    settle();
    EXPECT_EQ(deleteAsks, std::vector<bool> { true });
    EXPECT_EQ(list->pendingDeleteIndex, 4);
    // Not confirmed (cancel): the channels keep their preset.
    for (int c : { 0, 2, 5 })
        EXPECT_EQ(consolePresetOf(c), 4) << c;
    EXPECT_TRUE(consolePreset(4).isValid());

    deleteConfirmed();
    settle();
    EXPECT_FALSE(consolePreset(4).isValid());
    for (int c : { 0, 2, 5 })
        EXPECT_EQ(consolePresetOf(c), -1) << c;
    EXPECT_EQ(consolePresetOf(3), 1);
    EXPECT_EQ(rowNames(), (std::vector<juce::String> { "P0", "P1", "P2", "P3" }));
    EXPECT_EQ(list->pendingDeleteIndex, -1);
    // A second confirmation has nothing to remove.
    deleteConfirmed();
    settle();
    EXPECT_EQ(list->items.size(), 4u);
}

TEST_F(Presets, ARowWhosePresetHasGoneDoesNothing)
{
    // The rebuild keeps the old rows until the message loop comes round.
    auto* old = &row(3);
    presets->Remove(3);
    ASSERT_TRUE(old->preset.expired());
    link->console->fromProgram.clear();
    const auto before = link->console->tree.createCopy();
    list->buttonClicked(old);
    old->deleteButton.onClick();
    old->label.setText("Renamed", juce::sendNotificationSync);
    EXPECT_TRUE(synctest::drainProgram(*link->console).value_or(std::vector<synctest::Bytes> { {} }).empty());
    EXPECT_TRUE(deleteAsks.empty());
    EXPECT_EQ(nameAsks, 0);
    EXPECT_TRUE(link->console->tree.isEquivalentTo(before));
}

TEST_F(Presets, AThousandArrayChangesWhileRowsAreUsedAndATabGoneWithADeletionPending)
{
    auto stored = link->console->tree.getChildWithName(FXPRESETS);
    for (int i = 0; i < 1000; ++i)
    {
        // The console adds a user preset, then takes it away again.
        if (i % 2 == 0)
            stored.appendChild(juce::ValueTree(FXPRESET)
                                   .setProperty(fxPresetIdx, 10 + i, nullptr)
                                   .setProperty(fxPresetContents, Preset().toTreeText(), nullptr),
                               nullptr);
        else
            stored.removeChild(stored.getNumChildren() - 1, nullptr);
        // Rows used between the changes: clicked, renamed, deleted.
        switch (i % 4)
        {
            case 0: row(3).triggerClick(); break;
            case 1: row(3).label.setText("Renamed " + juce::String(i), juce::sendNotificationSync); break;
            case 2: list->items.back()->deleteButton.onClick(); break;
            default: deleteConfirmed(); break;
        }
        settle();
    }
    EXPECT_EQ(int(list->items.size()), link->console->tree.getChildWithName(FXPRESETS).getNumChildren());
    row(4).deleteButton.onClick();
    ASSERT_EQ(list->pendingDeleteIndex, 4);
    list.reset();
    deleteConfirmed(); // nobody left to answer
    settle();
    EXPECT_TRUE(consolePreset(4).isValid());
}

TEST(AddPreset, TheButtonFillsItsGradientAndDarkensWhilePressed)
{
    AddPresetButton button;
    button.setBounds(0, 0, 149, 46);
    EXPECT_EQ(button.iconArea, juce::Rectangle<int>(63, 11, 23, 23));
    EXPECT_EQ(button.getDescription(), "Add preset");
    const auto up = snapshot(button);
    EXPECT_TRUE(near(up.getPixelAt(10, 0), 0xFF414141, 2)) << drawing::hex(up.getPixelAt(10, 0));
    EXPECT_TRUE(near(up.getPixelAt(10, 45), 0xFF0A0A0A, 2)) << drawing::hex(up.getPixelAt(10, 45));
    // The plus is white.
    EXPECT_TRUE(near(up.getPixelAt(74, 22), 0xFFFFFFFF, 2)) << drawing::hex(up.getPixelAt(74, 22));
    button.setState(juce::Button::buttonDown);
    const auto down = snapshot(button);
    EXPECT_TRUE(near(down.getPixelAt(10, 0), 0xFF2E2E2E, 2)) << drawing::hex(down.getPixelAt(10, 0));
}

} // namespace preset_list_tests
