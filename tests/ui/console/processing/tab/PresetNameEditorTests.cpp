// The preset list's name editor on the virtual display: a user preset's name
// opened by a double click through the window's peer, and what its filter
// lets through (no "|", which would shift the stored values, no control or
// direction characters, at most 32 characters).
#include "ui/console/processing/tab/PresetSelector.h"

#include "sync/records/ConsoleRecords.h"
#include "tests/support/MessagePump.h"
#include "tests/sync/SyncTestSupport.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/console/processing/tab/PresetTrees.h"

#include <gtest/gtest.h>

namespace {

TEST(PresetNameEditor, OpensOnADoubleClickAndLetsThroughOnlyWhatANameMayHold)
{
    auto tree = processing_test::channelTwoOnACondenser();
    processing_test::putPresets(tree, 5);
    synctest::LinkedClient link(tree);
    MxSyncTypes::FxPresets presets(link.client);
    sigslot::signal<bool> deletePopup, nameDone;
    sigslot::signal_st<PresetSelector::NameActions> namePopup;
    sigslot::signal<> deleteConfirmed;
    PresetSelector list(link.client, presets, deletePopup, nameDone, namePopup, deleteConfirmed);
    list.setBounds(5, 5, 344, 271);
    window_testing::HostWindow window(0xFF101010, 354, 281);
    window.addAndMakeVisible(list);
    ASSERT_TRUE(window.showOnDisplay());
    ASSERT_TRUE(testing_support::pumpUntil([&] { return list.RowOf(3) != nullptr; }));

    auto& label = list.RowOf(3)->label;
    const auto at = window.grabPoint(label, label.getLocalBounds().getCentre());
    window.doubleClick(at);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return label.getCurrentTextEditor() != nullptr; }));
    auto* editor = label.getCurrentTextEditor();
    EXPECT_TRUE(editor->hasKeyboardFocus(true));
    editor->setText({}, false);
    editor->insertTextAtCaret("A|B\tC\nD" + juce::String::charToString(0x202E) + "E");
    EXPECT_EQ(editor->getText(), "ABCDE");
    editor->insertTextAtCaret(juce::String::repeatedString("x", 300));
    EXPECT_EQ(editor->getText().length(), 32);
    label.hideEditor(true);
    window.removeAllChildren();
}

} // namespace
