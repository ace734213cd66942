// The mixer's channel processing panel: the type selector and its menu rows,
// the type lists by hosted device, the panel's layout, its two switches and
// the reset, and its binding to a source of the fake video console's model.
#include "ui/lumara/mixer/ZarnexProcessingPanel.h"

#include "lumara/model/LumaraInfo.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/mixer/LumaraAudioProcessingOverlay.h"
#include "ui/lumara/processing/ZarnexBasePanel.h"
#include "ui/lumara/processing/ZarnexDSPPanel.h"
#include "ui/lumara/processing/ZarnexEQPanel.h"
#include "ui/processing/ParameterRotary.h"
#include "ui/processing/ToggleWithHold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

using testing_support::pumpFor;
using testing_support::pumpUntil;

namespace {

using Panel = ZarnexProcessingPanel;
using BlockType = ZarnexProcessingPanel::ProcessingType;
using Source = LumaraEnums::AudioSourceType;

// The range constructor converts each block type to its number, so a list compares directly with
// plain expected ids and a mismatch prints as numbers.
std::vector<int> ints(const Panel::TypeList& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// The largest red channel in area: text drawn at full strength reaches its
// colour's red, text at half alpha over black about half of it.
int brightestRed(const juce::Image& image, juce::Rectangle<int> area)
{
    // Starting at 0 makes an empty area read like a black one. JUCE gives transparent black for a
    // pixel outside the image, so an overhanging area can't raise the result either.
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max(best, int(image.getPixelAt(x, y).getRed()));
    return best;
}

// The area is clipped to the image before counting, so an overhang adds no pixels and an area
// wholly outside gives 0. The default tolerance of 0 is for flat fills; text and icons have
// blended edges and are counted with a few steps of slack.
int countColour(const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb, int tolerance = 0)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += drawing::near(image.getPixelAt(x, y), argb, tolerance) ? 1 : 0;
    return n;
}

} // namespace

// --- the selector alone -------------------------------------------------------------

class TypeSelectorTest : public ::testing::Test
{
protected:
    // Declaration order matters: the selector is built from the two properties above it and works
    // on them, so they must be constructed before it and outlive it.
    Property_Base<BlockType> type { Panel::Overview };
    Property_Base<bool> keepOpen { false };
    Panel::TypeSelector selector { type, &keepOpen };
};

// Bit n of the mask belongs to the item with key n: 0b0100101 is 1 + 4 + 32, so bits 0, 2 and 5.
// The keys are collected in the map's order and compared as a list, so the items must iterate in
// ascending order.
TEST_F(TypeSelectorTest, PowerMaskMarksTheBlocksOnAndTheOthersOffAtHalfAlpha)
{
    selector.powerMask.set(0b0100101);
    std::vector<int> on;
    for (auto& [key, item] : selector.items)
        if (item->on.get())
            on.push_back(key);
    EXPECT_EQ(on, (std::vector<int> { 0, 2, 5 }));

    // The ON/OFF text sits in the last 50 pixels of a 258-pixel row, x 208 to 257. Measuring just
    // there keeps the icon and the block's name out of the result.
    const auto stateArea = juce::Rectangle<int>(258 - 50, 0, 50, 30);
    for (int key : { 0, 1 })
    {
        // Key 0 is on and key 1 is off under the mask above, so the two rows take the two branches
        // below.
        auto& item = *selector.items.at(key);
        item.setSize(258, 30);
        const auto image = drawing::snapshot(item);
        const int red = brightestRed(image, stateArea);
        SCOPED_TRACE(key);
        if (item.on.get())
            EXPECT_GE(red, 0xC0) << "ON at full strength";
        else
        {
            // Half alpha over black halves the red: a full 0xC0 (192) comes to about 96, which
            // lies between 0x50 (80) and 0x64 (100). The lower limit also shows that OFF was drawn
            // at all, as an empty area would pass the upper one.
            EXPECT_LE(red, 0x64) << "OFF at alpha 0x80";
            EXPECT_GE(red, 0x50);
        }
    }
    // The items must follow the mask downwards too; without this a flag that is only ever switched
    // on would pass.
    selector.powerMask.set(0);
    EXPECT_FALSE(selector.items.at(0)->on.get());
}

// A row's id is its block type plus one, because a JUCE menu reports 0 when it is dismissed and
// block 0 would look the same. So type 2 has id 3, and result 4 selects type 3.
TEST_F(TypeSelectorTest, MenuListsTheOfferedBlocksWithTheirTextsAndIdsAndItsResultSetsTheType)
{
    // A selection with gaps (types 2, 3 and 5) shows that ids come from the type and not from the
    // row's position: the third row has id 6.
    selector.offeredTypes.set({ Panel::NoiseGate, Panel::Compressor, Panel::Exciter });
    const auto rows = testing_support::dumpMenu(selector.MakeMenu());
    const std::vector<testing_support::MenuItemDump> expected { { "NOISE GATE", 3 },
                                                                { "COMPRESSOR", 4 },
                                                                { "EXCITER", 6 } };
    EXPECT_EQ(rows, expected);

    // Only blocks have rows: a switch type or 7 offered adds none.
    selector.offeredTypes.set({ BlockType(7), Panel::NoiseGateSwitch, Panel::Overview, Panel::Panning });
    // Of the four offered, just the last is a block; its type 6 gives id 7. That id is not to be
    // confused with type 7 in the same list, which has no item and so no row.
    EXPECT_EQ(testing_support::dumpMenu(selector.MakeMenu()),
              (std::vector<testing_support::MenuItemDump> { { "PANNING", 7 } }));
    EXPECT_EQ(selector.items.count(7), 0u);

    int changes = 0;
    auto counted = type.changed.connect([&](BlockType) { ++changes; });
    // Result 0 must not go through the minus one of the other results, or it would set type -1.
    selector.MenuResult(0);
    EXPECT_EQ(changes, 0) << "dismissed";
    selector.MenuResult(4);
    EXPECT_EQ(type.get(), Panel::Compressor);
    EXPECT_TRUE(selector.items.at(3)->selected.get());
    EXPECT_FALSE(selector.items.at(0)->selected.get());
    // Setting a property to the value it has announces nothing, so the counter stays at the one
    // change made by the first result 4.
    selector.MenuResult(4);
    EXPECT_EQ(changes, 1) << "the same type again";
}

// Each row of the table is painted at its own width and probed where the triangle should be. The
// narrow widths check that the left edge follows the shrinking text area down to 8 pixels, where
// it stands at 2.
TEST_F(TypeSelectorTest, TriangleSitsBesideTheTextAreaAndShrinksWithoutGoingNegative)
{
    type.set(Panel::HighPassFilter);
    struct Row
    {
        int width;
        int triangleLeft; // first column of the 13-pixel triangle
    };
    // 262: W - 31; 60 or less: centred on L (L - 6); below 42 L is W.
    const Row rows[] = { { 262, 231 }, { 100, 69 }, { 60, 36 }, { 50, 36 }, { 42, 36 }, { 30, 24 }, { 8, 2 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.width);
        selector.setSize(row.width, 29);
        const auto image = drawing::snapshot(selector);
        // The triangle is 8 pixels high and centred in the 29 of the selector; integer division
        // puts its top at 10.
        const int top = (29 - 8) / 2;
        // The triangle's top row spans its 13 pixels (clipped by the bounds).
        const int mid = row.triangleLeft + 6;
        // The middle column can lie on or past the right edge: width 42 gives 36 + 6 = 42, and
        // widths 30 and 8 give 30 and 8. Those three rows have no pixel to probe and check only
        // that painting copes.
        if (mid < row.width)
        {
            EXPECT_TRUE(drawing::near(image.getPixelAt(mid, top + 1), Panel::typeItemColour, 8))
                << drawing::hex(image.getPixelAt(mid, top + 1));
        }
        // With room to spare, the two columns that start three pixels left of the triangle must be
        // free of its colour; at width 262 these are 228 and 229. This catches a triangle drawn
        // too far left, which the probe at its middle could miss.
        if (row.width >= 100)
        {
            EXPECT_EQ(countColour(image, { row.triangleLeft - 3, top, 2, 8 }, Panel::typeItemColour, 8), 0);
        }
    }
    // An empty selector has no text area and no place for the triangle; painting it must simply
    // return.
    selector.setSize(0, 0);
    (void)drawing::snapshot(selector);
}

TEST_F(TypeSelectorTest, TextIsTheTypesInTheItemColourAndEmptyForTheOverview)
{
    selector.setSize(262, 29);
    // The area begins after the icon's 42 pixels and ends at 192, well before the triangle at 231,
    // so whatever is counted in it comes from the text.
    const juce::Rectangle<int> textArea(42, 0, 150, 29);
    type.set(Panel::Overview);
    EXPECT_EQ(brightestRed(drawing::snapshot(selector), textArea), 0) << "no text for 11";
    // The overview has no item of its own, so with it set not one row may carry the selection
    // mark.
    for (auto& [key, item] : selector.items)
        EXPECT_FALSE(item->selected.get()) << key;
    type.set(Panel::HighPassFilter);
    const auto image = drawing::snapshot(selector);
    testing_support::keepScreenshot(image, "processing-type-selector.png");
    EXPECT_GT(countColour(image, textArea, Panel::typeItemColour, 6), 10);
    // White belongs to the selected row in the menu; the selector's own text must not pick it up
    // although its type is the selected one.
    EXPECT_EQ(countColour(image, textArea, 0xFFFFFFFF, 10), 0);
}

TEST_F(TypeSelectorTest, ItemDrawsItsIconInTheFirst42PixelsAndASelectedItemInWhite)
{
    auto& item = *selector.items.at(Panel::Compressor);
    // At 60 pixels the state text's usual 50 would reach into the icon. The row gives the icon its
    // 42 first and leaves the text 60 - 42 = 18.
    item.setSize(60, 30);
    auto image = drawing::snapshot(item);
    // A 60-wide item: the icon within 0..42, ON/OFF over the 18 pixels left.
    EXPECT_GT(countColour(image, { 0, 0, 42, 30 }, 0xFF7C7C7C, 4), 5);
    // The exact icon grey is looked for, so this catches an icon that spills over its 42 pixels;
    // the state text beside it is checked by its brightness below.
    EXPECT_EQ(countColour(image, { 42, 0, 18, 30 }, 0xFF7C7C7C, 4), 0);
    EXPECT_GT(brightestRed(image, { 42, 0, 18, 30 }), 0x40) << "text in the 18 pixels";

    item.setSize(258, 30);
    // The item is never told directly: it learns of its selection from the shared type property,
    // and its next painting shows it.
    type.set(Panel::Compressor);
    ASSERT_TRUE(item.selected.get());
    image = drawing::snapshot(item);
    EXPECT_GT(countColour(image, { 0, 0, 42, 30 }, 0xFFFFFFFF, 4), 5) << "white icon";
    EXPECT_EQ(brightestRed(drawing::snapshot(*selector.items.at(Panel::DeEsser)), { 0, 0, 42, 30 }), 0)
        << "an item without size draws nothing";
    selector.items.at(Panel::DeEsser)->setSize(258, 30);
    // 0x7C is the red of the unselected grey, so it is the brightest the icon may get. A single
    // white pixel from the neighbour's selection would exceed it.
    EXPECT_LE(brightestRed(drawing::snapshot(*selector.items.at(Panel::DeEsser)), { 0, 0, 42, 30 }), 0x7C)
        << "an unselected icon stays grey";
    EXPECT_GT(countColour(image, { 42, 0, 150, 30 }, 0xFFFFFFFF, 6), 10) << "white name";
    EXPECT_EQ(countColour(image, { 42, 0, 150, 30 }, Panel::typeItemColour, 6), 0);
}

// The lists depend on the hosted device's id alone. Ids without an entry of their own, among them
// 999, 65535 and -1, get the full list of seven blocks; the other rows offer three blocks, three
// switch types, or just the overview.
TEST(ProcessingTypeLists, EachHostedDeviceOffersItsList)
{
    struct Row
    {
        std::vector<int> ids;
        std::vector<int> offered;
    };
    // 38 and 78 have the full list here although the panel shows nothing at all for them, and 999
    // has it although the panel shows the grid. The list and the view are two separate decisions,
    // so a new id has to be considered in both.
    const Row rows[] = {
        { { 0, 1, 38, 78, 99, 999, 65535, -1 }, { 0, 1, 2, 3, 4, 5, 6 } },
        { { 74, 84 }, { 2, 3, 5 } },
        { { 21, 26, 28, 51, 53, 62 }, { 8, 9, 10 } },
        { { 10, 35, 42, 46, 70, 88, 97, 106, 112, 125 }, { 11 } },
    };
    for (const auto& row : rows)
        for (int id : row.ids)
            EXPECT_EQ(ints(Panel::OfferedTypesFor(id)), row.offered) << id;
    EXPECT_EQ(Panel::TypeText(Panel::Equaliser), "3-BAND EQ");
    // Types without a block of their own, and numbers outside the enum, must give an empty text
    // and not read past a table.
    for (int t : { 7, 8, 9, 10, 11, -1, 100 })
        EXPECT_TRUE(Panel::TypeText(BlockType(t)).isEmpty()) << t;
}

// --- the panel on the fake console ---------------------------------------------------

class ProcessingPanelRig : public lumara_ui_test::LumaraConsoleRig
{
protected:
    static constexpr int width = 609, height = 342;

    // Builds the panel unbound: the source is still 33 and the panel is not shown, so a test can
    // count slots or set values in the model before show() makes the links.
    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        // A fatal assertion in the base class returns only from its own SetUp. Without this check
        // the panel would be built on a session that may not exist.
        if (HasFatalFailure())
            return;
        bind();
        panel = std::make_unique<Panel>(*session, target, source, keepOpen, dialogues);
        panel->setSize(width, height);
        // The announcements, in order: a slot that re-sets the type while
        // its change is delivered makes the later slots see the newer value.
        log.push_back(panel->processingType.changing.connect([this](BlockType t) { types.push_back(int(t)); }));
    }
    // The panel goes before the rig because it works on the rig's session and model. Its type log
    // goes first, so nothing is recorded while the panel is taken down. Resetting an empty pointer
    // does nothing, which covers a failed SetUp and tests that destroyed the panel themselves.
    void TearDown() override
    {
        log.clear();
        panel.reset();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }

    // The index is converted to an unsigned one, so -1 would become a huge number. Only real
    // sources may be asked for here; the no-source values 33 and -1 go through show().
    LumaraAudioRecords::AudioSource& at(int s) { return model().audioSources[std::size_t(s)]; }
    AudioChannelProcessing& processing(int s) { return at(s).channelProcessing; }
    // The source is set while the panel may still be hidden, so that showing it binds to the right
    // record at once. A test that wants a fresh binding to the same source hides the panel first.
    void show(int s)
    {
        source.set(Source(s));
        panel->shown.set(true);
    }
    // The panel's visible children by name, the painted wordmark as "logo".
    std::set<std::string> visible()
    {
        // Each component's own visible flag is read. JUCE's isShowing() would be false throughout,
        // because the panel in this rig is not on the desktop.
        auto& p = *panel;
        const std::pair<juce::Component*, const char*> named[] = {
            { p.dspPanel.get(), "dsp" },
            { p.hpfPanel.get(), "hpfPanel" },
            { p.deesserPanel.get(), "deesserPanel" },
            { p.noiseGatePanel.get(), "noiseGatePanel" },
            { p.compressorPanel.get(), "compressorPanel" },
            { p.eqPanel.get(), "eqPanel" },
            { p.exciterPanel.get(), "exciterPanel" },
            { p.panningPanel.get(), "panningPanel" },
            { p.hpfToggle.get(), "hpfToggle" },
            { p.deesserToggle.get(), "deesserToggle" },
            { p.noiseGateToggle.get(), "noiseGateToggle" },
            { p.compressorToggle.get(), "compressorToggle" },
            { p.eqToggle.get(), "eqToggle" },
            { p.airglowToggle.get(), "airglowToggle" },
            { p.deepwellToggle.get(), "deepwellToggle" },
            { p.panToggle.get(), "panToggle" },
            { p.noiseGateSwitch.get(), "noiseGateSwitch" },
            { p.compressorSwitch.get(), "compressorSwitch" },
            { p.airglowSwitch.get(), "airglowSwitch" },
            { p.deepwellSwitch.get(), "deepwellSwitch" },
            { p.typeSelector.get(), "selector" },
            { p.activeToggle.get(), "active" },
            { &p.activeLabel, "activeLabel" },
            { p.processingToggle.get(), "processing" },
            { &p.processingLabel, "processingLabel" },
            { p.advancedToggle.get(), "advanced" },
            { &p.advancedLabel, "advancedLabel" },
            { p.logo.get(), "logo" },
        };
        std::set<std::string> names;
        for (const auto& [c, name] : named)
            if (c->isVisible())
                names.insert(name);
        // The wordmark is listed but is painted and not a child, hence the minus one: 28 entries
        // stand for 27 children. A component added to the panel without an entry here fails this
        // line in the tests that use the set.
        EXPECT_EQ(int(p.getNumChildComponents()), int(std::size(named)) - 1) << "every child is listed";
        return names;
    }
    // The handlers are called directly, without a mouse or a message loop. An empty std::function
    // throws when called, so these are for use after the panel has opened the dialog.
    void clickContinue() { dialogues.getOkButton().onClick(); }
    void clickCancel() { dialogues.getCancelButton().onClick(); }

    // 33 stands for no source: the panel has no bound record for it. Tests return to it to check
    // that a panel without a source writes nothing.
    Property_Base<Source> source { Source(33) };
    Property_Base<bool> keepOpen { false };
    LumaraDialogues dialogues;
    std::unique_ptr<Panel> panel;
    // Filled from the type's changing signal, so it holds the order of announcements and not only
    // the final type. Tests clear it just before the step whose announcements they compare.
    std::vector<int> types;
    std::vector<sigslot::scoped_connection> log;
};

// Places are written as the distances they are made of. At 609 x 342 the right column starts at
// 609 - 44 = 565 and the bottom row at 342 - 46 = 296.
TEST_F(ProcessingPanelRig, TopRowDspPanelAndBottomRowSitAtTheirPlaces)
{
    panel->resized();
    EXPECT_EQ(panel->typeSelector->getBounds(), juce::Rectangle<int>(226, 12, 262, 29));
    EXPECT_EQ(panel->activeToggle->getBounds(), juce::Rectangle<int>(width - 44, 12, 28, 28));
    EXPECT_EQ(panel->activeLabel.getBounds(), juce::Rectangle<int>(width - 44 - 5 - 60, 12, 60, 29));
    EXPECT_EQ(panel->dspPanel->getBounds(), juce::Rectangle<int>(130, 118, 350, 92));
    const int y = height - 46;
    EXPECT_EQ(panel->advancedToggle->getBounds(), juce::Rectangle<int>(width - 44, y, 28, 28));
    EXPECT_EQ(panel->advancedLabel.getBounds(), juce::Rectangle<int>(width - 44 - 5 - 90, y, 90, 28));
    EXPECT_EQ(panel->processingToggle->getBounds(), juce::Rectangle<int>(width - 44 - 95 - 21 - 28, y, 28, 28));
    // 188 is the sum of the distances used for the toggle beside it, 44 + 95 + 21 + 28. The toggle
    // is at 421 and its label at 421 - 5 - 120 = 296.
    EXPECT_EQ(panel->processingLabel.getBounds(), juce::Rectangle<int>(width - 188 - 5 - 120, y, 120, 28));
    // A block's panel covers the whole area, under the top and bottom rows and not between them.
    EXPECT_EQ(panel->hpfPanel->getBounds(), juce::Rectangle<int>(0, 0, width, height));

    // Narrower than 488: the selector gets what is left of its 262 pixels.
    for (int w : { 400, 226, 100, 0 })
    {
        panel->setSize(w, height);
        // The selector starts at 226, so width 400 leaves it 174 and width 226 leaves 0. At 100
        // the remainder is -126, which must be held at 0.
        EXPECT_EQ(panel->typeSelector->getWidth(), std::max(std::min(262, w - 226), 0)) << w;
        EXPECT_GE(panel->activeLabel.getWidth(), 0);
        EXPECT_GE(panel->processingLabel.getWidth(), 0);
    }
}

// The gap is what four 68-pixel toggles leave of the width, shared by three: (449 - 272) / 3 = 59,
// so columns are 127 apart. One row sits at 80 + (182 - 68) / 2 = 137; two rows sit at 80 and at
// 80 + 182 - 68 = 194.
TEST_F(ProcessingPanelRig, ToggleGridTakesOneMiddleRowOrTwoRowsWithTheShortOneCentred)
{
    // 609 x 342: the grid area is 449 x 182 at (80, 80), column gap 59.
    struct Row
    {
        int count;
        std::vector<juce::Point<int>> at;
    };
    // Short rows keep the same gap and are centred: two toggles take 68 + 59 + 68 = 195, which
    // leaves (449 - 195) / 2 = 127 on the left, so they start at 80 + 127 = 207. This holds for a
    // lone row of two and for the second row of six.
    const Row rows[] = {
        { 4, { { 80, 137 }, { 207, 137 }, { 334, 137 }, { 461, 137 } } },
        { 8,
          { { 80, 80 }, { 207, 80 }, { 334, 80 }, { 461, 80 }, { 80, 194 }, { 207, 194 }, { 334, 194 }, { 461, 194 } } },
        { 6, { { 80, 80 }, { 207, 80 }, { 334, 80 }, { 461, 80 }, { 207, 194 }, { 334, 194 } } },
        { 2, { { 207, 137 }, { 334, 137 } } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.count);
        // Exactly `count` visible, every other one first: hidden ones take no place.
        int shownCount = 0;
        // Even positions are filled first and the second loop tops up from the odd ones. For a
        // count of 2 that shows positions 0 and 2 and hides position 1, so a layout that counts
        // hidden toggles would leave a hole.
        for (std::size_t i = 0; i < panel->blockToggles.size(); ++i)
        {
            const bool on = i % 2 == 0 ? shownCount < row.count : false;
            panel->blockToggles[i]->setVisible(on);
            shownCount += on ? 1 : 0;
        }
        for (std::size_t i = 1; i < panel->blockToggles.size() && shownCount < row.count; i += 2)
        {
            panel->blockToggles[i]->setVisible(true);
            ++shownCount;
        }
        // If there were too few toggles to reach the count, the comparison of places below would
        // mislead, so the row stops here.
        ASSERT_EQ(shownCount, row.count);
        // Visibility was changed from outside the panel, so the layout is asked for explicitly
        // before the places are read.
        panel->resized();
        std::vector<juce::Point<int>> placed;
        for (auto* t : panel->blockToggles)
            if (t->isVisible())
            {
                EXPECT_EQ(t->getWidth(), 68);
                EXPECT_EQ(t->getHeight(), 68);
                placed.push_back(t->getPosition());
            }
        EXPECT_EQ(placed, row.at);
    }

    // A grid narrower than 272: the gap goes negative, the toggles keep 68
    // pixels and overlap.
    for (auto* t : panel->blockToggles)
        t->setVisible(true);
    // At 400 the grid is 240 wide and the gap is (240 - 272) / 3 = -10, as integer division drops
    // the fraction towards zero. Neighbours are then 58 apart; rounding down would give 57 and
    // fail below.
    panel->setSize(400, height);
    std::vector<int> xs;
    for (auto* t : panel->blockToggles)
        if (t->isVisible())
            xs.push_back(t->getX());
    // The distance is taken between the first two visible toggles, so they must share a row; with
    // four or more visible the first row is full.
    ASSERT_GE(xs.size(), 4u);
    EXPECT_EQ(xs[1] - xs[0], 68 + (240 - 272) / 3);
    for (auto* t : panel->blockToggles)
    {
        if (t->isVisible())
        {
            EXPECT_EQ(t->getWidth(), 68);
        }
    }
}

TEST_F(ProcessingPanelRig, BadgeIsPaintedOnlyWithTheWordmark)
{
    panel->setOpaque(false);
    auto image = drawing::snapshot(*panel);
    EXPECT_EQ(countColour(image, { 12, 10, 164, 34 }, 0xff262813), 0) << "unbound: wordmark hidden";
    show(0);
    ASSERT_TRUE(panel->logo->isVisible());
    image = drawing::snapshot(*panel);
    testing_support::keepScreenshot(image, "processing-panel-simple.png");
    // Two probes near the badge's edges: (40, 12) is just under its top at 10, and (170, 26) is
    // just inside its right end at 12 + 164 = 176. The probe at 180 further down is just past that
    // end.
    EXPECT_TRUE(drawing::near(image.getPixelAt(40, 12), 0xff262813)) << drawing::hex(image.getPixelAt(40, 12));
    EXPECT_TRUE(drawing::near(image.getPixelAt(170, 26), 0xff262813));
    EXPECT_GT(countColour(image, { 20, 18, 148, 18 }, 0xFFC0D42F, 10), 10) << "the wordmark";
    EXPECT_FALSE(drawing::near(image.getPixelAt(180, 26), 0xff262813)) << "164 wide";
}

TEST_F(ProcessingPanelRig, AdvancedTurnsOnAtOnceAndOffOnlyAfterTheConfirmation)
{
    show(0);
    auto& dsp = processing(0).dsp;
    ASSERT_FALSE(dsp.advanced.get());
    // Showing the panel may announce types of its own. Clearing the log here leaves only what the
    // click causes.
    types.clear();
    // The listener method is called with the button, as a click would do it, so no mouse event or
    // message loop is needed.
    panel->buttonClicked(panel->advancedToggle.get());
    EXPECT_TRUE(dsp.advanced.get());
    EXPECT_EQ(types, (std::vector<int> { 0 })) << "11 already, then the first offered block";
    EXPECT_TRUE(panel->hpfPanel->isVisible());
    EXPECT_TRUE(panel->advancedToggle->getToggleState());
    EXPECT_FALSE(dialogues.isVisible());

    // A value the reset would overwrite serves as a witness: it must still be -41 after CANCEL,
    // together with the mode and the block on view.
    processing(0).compressor.threshold.set(-41.0f);
    panel->buttonClicked(panel->advancedToggle.get());
    EXPECT_TRUE(dialogues.isVisible());
    EXPECT_EQ(dialogues.getMessage(), "ALL PARAMETERS WILL BE RESET.");
    EXPECT_EQ(dialogues.getOkButton().getButtonText(), "CONTINUE");
    EXPECT_EQ(dialogues.getCancelButton().getButtonText(), "CANCEL");
    EXPECT_EQ(dialogues.getOkButton().findColour(juce::TextButton::textColourOffId), juce::Colour(0xff1fef81));
    EXPECT_EQ(dialogues.getCancelButton().findColour(juce::TextButton::textColourOnId), juce::Colour(0xffff0055));
    EXPECT_TRUE(keepOpen.get()) << "held while the dialog is up";
    EXPECT_TRUE(dsp.advanced.get()) << "nothing until CONTINUE";

    clickCancel();
    EXPECT_FALSE(keepOpen.get()) << "let go by CANCEL";
    EXPECT_TRUE(dsp.advanced.get());
    EXPECT_EQ(processing(0).compressor.threshold.get(), -41.0f);
    EXPECT_EQ(panel->processingType.get(), Panel::HighPassFilter);

    panel->buttonClicked(panel->advancedToggle.get());
    EXPECT_TRUE(keepOpen.get());
    clickContinue();
    EXPECT_FALSE(keepOpen.get()) << "let go by CONTINUE";
    EXPECT_FALSE(dsp.advanced.get());
    EXPECT_EQ(panel->processingType.get(), Panel::Overview);
    EXPECT_TRUE(panel->dspPanel->isVisible());

    // A change of source or console while the dialog is up lets go too.
    dsp.advanced.set(true);
    panel->buttonClicked(panel->advancedToggle.get());
    ASSERT_TRUE(keepOpen.get());
    // Nobody has answered the dialog at this point. If the hold outlived the source it was taken
    // for, keepOpen would stay true with nothing left to clear it.
    source.set(Source(1));
    EXPECT_FALSE(keepOpen.get()) << "another source";
    // Source 1 needs the advanced mode as well; in simple mode the click would turn it on at once
    // and take no hold.
    processing(1).dsp.advanced.set(true);
    panel->buttonClicked(panel->advancedToggle.get());
    ASSERT_TRUE(keepOpen.get());
    target.set(noDeviceUid);
    EXPECT_FALSE(keepOpen.get()) << "no console";
    keepOpen.set(true); // the overlay's own hold is not the panel's to end
    target.set(uid);
    EXPECT_TRUE(keepOpen.get());
    keepOpen.set(false);
}

// Each row gives the reset an input type and checks the three amounts and the processing switch.
// The same source is used throughout, so a row must not depend on what the one before it left
// behind.
TEST_F(ProcessingPanelRig, ContinueResetsByInputTypeAndRestoresTheBlockDefaults)
{
    struct Row
    {
        int inputType;
        int depth, sparkle, punch;
        bool processing;
    };
    // Two separate rules are mixed here. Types 3, 5, 7, 8, 11, 13 and 255 get depth 70 and sparkle
    // 75, the others 75 and 80. Processing is switched on for types 1 to 10 and off for the rest,
    // so type 11 has the lower amounts with processing off.
    const Row rows[] = {
        { 0, 75, 80, 70, false },  { 12, 75, 80, 70, false }, { -1, 75, 80, 70, false }, { 1, 75, 80, 70, true },
        { 2, 75, 80, 70, true },   { 4, 75, 80, 70, true },   { 6, 75, 80, 70, true },   { 9, 75, 80, 70, true },
        { 10, 75, 80, 70, true },  { 3, 70, 75, 70, true },   { 5, 70, 75, 70, true },   { 7, 70, 75, 70, true },
        { 8, 70, 75, 70, true },   { 11, 70, 75, 70, false }, { 13, 70, 75, 70, false }, { 255, 70, 75, 70, false },
    };
    show(0);
    auto& cp = processing(0);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.inputType);
        at(0).type.set(InputComboType(row.inputType));
        // The amounts start at values that no row expects, and the processing switch at the
        // opposite of the expected one. A reset that skips one of them can't pass by luck.
        cp.dsp.depth.set(1);
        cp.dsp.sparkle.set(2);
        cp.dsp.punch.set(3);
        cp.dsp.processing.set(!row.processing);
        // The confirmation is asked only when leaving the advanced mode, so it has to be on before
        // each click.
        cp.dsp.advanced.set(true);
        cp.noiseGate.range.set(12.0f);
        cp.hpf.on.set(true);
        // The block reset covers a part of the record. The range set to 12 must come back as 91,
        // while this hold time must survive, so the two together mark the border of the reset.
        cp.noiseGate.hold.set(77.0f);
        panel->buttonClicked(panel->advancedToggle.get());
        clickContinue();
        EXPECT_FALSE(cp.dsp.advanced.get());
        EXPECT_EQ(int(cp.dsp.depth.get()), row.depth);
        EXPECT_EQ(int(cp.dsp.sparkle.get()), row.sparkle);
        EXPECT_EQ(int(cp.dsp.punch.get()), row.punch);
        EXPECT_EQ(cp.dsp.processing.get(), row.processing);
        EXPECT_EQ(cp.noiseGate.range.get(), 91.0f) << "the record's own reset";
        EXPECT_FALSE(cp.hpf.on.get());
        EXPECT_TRUE(cp.eq.on.get());
        EXPECT_EQ(cp.noiseGate.hold.get(), 77.0f) << "left alone by the reset";
        EXPECT_EQ(panel->processingType.get(), Panel::Overview);
    }
}

TEST_F(ProcessingPanelRig, ProcessingClickedTwiceRestoresTheSwitchAndNoSourceWritesNothing)
{
    show(0);
    auto& on = processing(0).dsp.processing;
    // The test works from whatever state the model starts in and checks both flips against it.
    const bool first = on.get();
    panel->buttonClicked(panel->processingToggle.get());
    EXPECT_EQ(on.get(), !first);
    EXPECT_EQ(panel->processingToggle->getToggleState(), !first);
    panel->buttonClicked(panel->processingToggle.get());
    EXPECT_EQ(on.get(), first);

    // No source: the switches and the reset change nothing anywhere.
    source.set(Source(33));
    // Taken after the panel let go of source 0 and before the watchers below connect, as these add
    // slots of their own.
    const auto before = everyPropertySlotCount(model());
    osc.clearLog();
    int changes = 0;
    std::vector<sigslot::scoped_connection> watch;
    // The watchers sit on the whole list of sources and not just source 0, so a write that lands
    // in some other record is noticed too.
    for (auto& s : model().audioSources)
    {
        watch.push_back(s.channelProcessing.dsp.processing.changed.connect([&](bool) { ++changes; }));
        watch.push_back(s.channelProcessing.dsp.advanced.changed.connect([&](bool) { ++changes; }));
    }
    panel->buttonClicked(panel->processingToggle.get());
    panel->buttonClicked(panel->advancedToggle.get());
    panel->ResetToSimpleProcessing();
    panel->activeToggle->onClick();
    EXPECT_EQ(changes, 0);
    // The watchers must be disconnected before the count, or their slots would make it differ from
    // the one taken earlier.
    watch.clear();
    EXPECT_EQ(everyPropertySlotCount(model()), before);
}

// Sets up each device id in both modes and compares the complete set of visible children, so a
// control left over from another view fails as surely as a missing one.
TEST_F(ProcessingPanelRig, ResultingViewsFollowTheHostedDeviceAndTheMode)
{
    const std::set<std::string> simple { "dsp", "processing", "processingLabel", "advanced", "advancedLabel", "logo" };
    const auto block = [](const char* panelName) {
        return std::set<std::string> { panelName,        "selector", "active",        "activeLabel",
                                       "processing",     "processingLabel", "advanced", "advancedLabel",
                                       "logo" };
    };
    const std::set<std::string> switches { "noiseGateSwitch", "compressorSwitch", "airglowSwitch", "deepwellSwitch",
                                           "logo" };
    const std::set<std::string> logoOnly { "logo" };
    const std::set<std::string> nothing;
    const std::set<std::string> grid { "hpfToggle",     "deesserToggle",  "noiseGateToggle", "compressorToggle",
                                       "eqToggle",      "airglowToggle",  "deepwellToggle",  "panToggle",
                                       "logo" };
    struct Row
    {
        std::vector<int> ids;
        std::set<std::string> simpleView, advancedView;
    };
    // Only the first two rows change with the mode. For 74 and 84 the advanced view opens the
    // noise gate because type 2 is the first in their list. With 38 and 78 even the wordmark is
    // hidden.
    const Row rows[] = {
        { { 0 }, simple, block("hpfPanel") },
        { { 74, 84 }, simple, block("noiseGatePanel") },
        { { 21, 26, 28, 51, 53, 62 }, switches, switches },
        { { 10, 35, 42, 46, 70, 88, 97, 106, 112, 125 }, logoOnly, logoOnly },
        { { 38, 78 }, nothing, nothing },
        { { 999 }, grid, grid },
    };
    for (const auto& row : rows)
        for (int id : row.ids)
            for (bool advanced : { false, true })
            {
                SCOPED_TRACE(std::to_string(id) + (advanced ? " advanced" : " simple"));
                // Hiding first makes each combination bind afresh, so the id and the mode are both
                // in place before the panel looks at them. Changes made while the panel is shown
                // are tested separately.
                panel->shown.set(false);
                // The property holds an unsigned short, so the ids of the table are narrowed on
                // the way in.
                at(23).usbPid.set((unsigned short)(id));
                processing(23).dsp.advanced.set(advanced);
                show(23);
                EXPECT_EQ(visible(), advanced ? row.advancedView : row.simpleView);
            }
}

TEST_F(ProcessingPanelRig, SwitchingSourceOrConsoleLeavesNoLinkBehind)
{
    const auto baseline = everyPropertySlotCount(model());
    show(1);
    // The slot count with source 1 bound is the reference for later: after a visit to source 0 the
    // total must be this number again, or links of source 0 have stayed.
    const auto onlyB = everyPropertySlotCount(model());
    EXPECT_NE(onlyB, baseline);
    panel->shown.set(false);
    EXPECT_EQ(everyPropertySlotCount(model()), baseline) << "hidden";

    // Written while the panel is hidden, so the two sides differ when it binds. The record must
    // win; a link made in the other direction would overwrite the console's setting with the
    // control's old value.
    processing(0).compressor.threshold.set(-33.0f);
    show(0);
    EXPECT_EQ(panel->compressorPanel->threshold.get(), -33.0f) << "the control takes the record's value";
    EXPECT_EQ(processing(0).compressor.threshold.get(), -33.0f);
    source.set(Source(1));
    EXPECT_EQ(everyPropertySlotCount(model()), onlyB) << "nothing of A left";
    // One write through the control tells both ways: it must arrive in source 1 and must not touch
    // source 0, which was bound just before.
    panel->compressorPanel->threshold.set(-12.0f);
    EXPECT_EQ(processing(1).compressor.threshold.get(), -12.0f);
    EXPECT_EQ(processing(0).compressor.threshold.get(), -33.0f) << "A unchanged";

    // Another console: the panel follows it and lets go of this one.
    target.set(BaseSessionInfo::UID(BaseSessionInfo::Lumara, 17));
    EXPECT_EQ(everyPropertySlotCount(model()), baseline);
    // With the panel on another console, the control drifts to -14 without touching this model.
    // Coming back must discard that value and take the record's -12.
    panel->compressorPanel->threshold.set(-14.0f);
    EXPECT_EQ(processing(1).compressor.threshold.get(), -12.0f);
    target.set(uid);
    EXPECT_EQ(everyPropertySlotCount(model()), onlyB);
    EXPECT_EQ(panel->compressorPanel->threshold.get(), -12.0f) << "back on B's values";
    panel->shown.set(false);
    EXPECT_EQ(everyPropertySlotCount(model()), baseline);
}

// Follows one value in both directions. The console's number for a source is one higher than its
// index, so source 0 is addressed as /audioProcessing/1.
TEST_F(ProcessingPanelRig, AConsoleChangeUpdatesTheControlOnceAndAControlChangeSendsOneFrame)
{
    show(0);
    int updates = 0;
    auto counted = panel->compressorPanel->threshold.changed.connect([&](float) { ++updates; });
    osc.clearLog();
    ASSERT_TRUE(tell({ "/audioProcessing/1/comp/threshold", { -31.0f } },
                     [&] { return processing(0).compressor.threshold.get() == -31.0f; }));
    EXPECT_EQ(panel->compressorPanel->threshold.get(), -31.0f);
    // A control linked twice, or a value that travels back and forth once, would raise this above
    // one.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(decoded("/audioProcessing/1/comp/threshold").empty()) << "no echo";

    // A value set on the panel's property goes out without a tick; only a turned knob waits for
    // one, as the next test shows.
    panel->compressorPanel->threshold.set(-27.0f);
    ASSERT_TRUE(awaitSent("/audioProcessing/1/comp/threshold", 1));
    const auto lines = decoded("/audioProcessing/1/comp/threshold");
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 matches only at the start of the line, so this is a prefix test: it
    // fixes the address, the single float and -27, and leaves the decimals open.
    EXPECT_EQ(lines[0].rfind("/audioProcessing/1/comp/threshold ,f -27", 0), 0u) << lines[0];
}

TEST_F(ProcessingPanelRig, ATurnedKnobReachesTheConsoleAtTheNextTickWithTheLevelInTheGraph)
{
    processing(0).dsp.advanced.set(true);
    show(0);
    panel->processingType.set(Panel::Compressor);
    ASSERT_TRUE(panel->compressorPanel->isVisible());
    osc.clearLog();
    // The knob's own value is set here and not the panel's threshold. It is held back until the
    // next tick, which limits how often a turning knob sends.
    panel->compressorPanel->thresholdRotary->value.set(-22.0f);
    EXPECT_TRUE(decoded("/audioProcessing/1/comp/threshold").empty()) << "not before the tick";
    panel->tick(0.25f);
    // The second tick has no new knob value. It must not send the threshold again, so the count
    // below stays at one.
    panel->tick(0.25f);
    EXPECT_EQ(panel->compressorPanel->level.get(), 0.25f);
    EXPECT_EQ(processing(0).compressor.threshold.get(), -22.0f);
    ASSERT_TRUE(awaitSent("/audioProcessing/1/comp/threshold", 1));
    const auto lines = decoded("/audioProcessing/1/comp/threshold");
    ASSERT_EQ(lines.size(), 1u) << "one frame for one turn";
    EXPECT_EQ(lines[0].rfind("/audioProcessing/1/comp/threshold ,f -22", 0), 0u) << lines[0];
    EXPECT_EQ(panel->noiseGatePanel->level.get(), 0.0f) << "only the shown block's graph";
}

TEST_F(ProcessingPanelRig, ActiveFlipsTheOnFlagOfTheShownTypesBlock)
{
    // A hosted device without the allowed list keeps any type as it is set.
    at(23).usbPid.set(21);
    show(23);
    auto& cp = processing(23);
    const std::vector<std::pair<const char*, Property_Base<bool>*>> flags {
        { "hpf", &cp.hpf.on },         { "deesser", &cp.deesser.on }, { "noiseGate", &cp.noiseGate.on },
        { "compressor", &cp.compressor.on }, { "eq", &cp.eq.on },     { "exciter", &cp.exciter.on },
        { "panning", &cp.panning.on },
    };
    // Indexed by type. The switch types 8, 9 and 10 share the flags of the blocks 2, 3 and 5, so
    // ACTIVE works on the same record from either view. Types 7 and 11 have no block and flip
    // nothing.
    const char* expected[] = { "hpf",        "deesser", "noiseGate", "compressor", "eq",       "exciter",
                               "panning",    "",        "noiseGate", "compressor", "exciter", "" };
    for (int t = 0; t <= 11; ++t)
    {
        SCOPED_TRACE(t);
        panel->processingType.set(BlockType(t));
        // If the panel replaced the type with one it offers, the click below would test another
        // block than the one named in the table.
        ASSERT_EQ(int(panel->processingType.get()), t);
        std::vector<bool> before;
        for (auto& f : flags)
            before.push_back(f.second->get());
        panel->activeToggle->onClick();
        // The names of the flipped flags are joined, so a click that flips two gives a text such
        // as eqexciter and fails, where a check of the expected flag alone would pass.
        std::string flipped;
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i].second->get() != before[i])
                flipped += flags[i].first;
        EXPECT_EQ(flipped, expected[t]);
    }
    // Exciter on: its toggles and switches, bit 5, and ACTIVE on type 5.
    panel->processingType.set(Panel::Exciter);
    // Airglow and deepwell are two controls over the one exciter flag, so turning it on must light
    // the toggles and the switches of both.
    cp.exciter.on.set(false);
    panel->activeToggle->onClick();
    EXPECT_TRUE(cp.exciter.on.get());
    for (auto* t : { panel->airglowToggle.get(), panel->deepwellToggle.get(), panel->airglowSwitch.get(),
                     panel->deepwellSwitch.get(), panel->activeToggle.get() })
        EXPECT_TRUE(t->getToggleState());
    EXPECT_NE(panel->typeSelector->powerMask.get() & (1 << 5), 0);
}

TEST_F(ProcessingPanelRig, HoldingTheHighPassToggleFlipsItsBlockAndATapOpensIt)
{
    at(23).usbPid.set(999); // the eight block toggles
    processing(23).dsp.processing.set(true);
    show(23);
    auto& toggle = *panel->hpfToggle;
    ASSERT_TRUE(toggle.isVisible());
    testing_support::keepScreenshot(drawing::snapshot(*panel), "processing-panel-block-grid.png");
    ASSERT_TRUE(toggle.isEnabled());
    auto& on = processing(23).hpf.on;
    const bool first = on.get();
    // One press event is used for the hold and for the tap: what tells them apart is how far the
    // rig's clock is advanced before the release.
    const auto press = testing_support::pressAt(toggle, { 30.0f, 30.0f });
    toggle.mouseDown(press);
    // The hold fires at exactly 500 ms, while the button is still down: at 499 the flag is
    // untouched and one more millisecond flips it.
    clock.advance(499);
    EXPECT_EQ(on.get(), first);
    clock.advance(1);
    EXPECT_EQ(on.get(), !first) << "held 500 ms";
    // The release after a hold must not count as a tap as well, or the block would open in
    // addition to being switched.
    toggle.mouseUp(press);
    EXPECT_EQ(panel->processingType.get(), Panel::Overview) << "the hold keeps the type";
    EXPECT_EQ(toggle.getToggleState(), !first);
    EXPECT_EQ(panel->typeSelector->powerMask.get() & 1, first ? 0 : 1);

    toggle.mouseDown(press);
    clock.advance(200);
    // Released after 200 ms, short of the hold time, so the flag keeps the state the hold gave it
    // and the type changes instead.
    toggle.mouseUp(press);
    EXPECT_EQ(panel->processingType.get(), Panel::HighPassFilter) << "a short press opens the block";
    EXPECT_EQ(on.get(), !first);
    EXPECT_TRUE(panel->hpfPanel->isVisible());
    EXPECT_TRUE(panel->typeSelector->isVisible());
    EXPECT_FALSE(toggle.isVisible());
}

TEST_F(ProcessingPanelRig, WithProcessingOffBlocksAreDimmedAndDeafButSwitchesStillWork)
{
    at(23).usbPid.set(999);
    processing(23).dsp.processing.set(false);
    show(23);
    for (auto* t : { panel->hpfToggle.get(), panel->deesserToggle.get(), panel->noiseGateToggle.get(),
                     panel->compressorToggle.get(), panel->eqToggle.get(), panel->airglowToggle.get(),
                     panel->deepwellToggle.get(), panel->panToggle.get() })
    {
        EXPECT_FALSE(t->isEnabled());
        EXPECT_NEAR(t->getAlpha(), 0.5f, 0.01f);
    }
    for (juce::Component* p : std::initializer_list<juce::Component*> {
             panel->hpfPanel.get(), panel->deesserPanel.get(), panel->noiseGatePanel.get(),
             panel->compressorPanel.get(), panel->eqPanel.get(), panel->exciterPanel.get(), panel->panningPanel.get() })
    {
        // Both start as true and JUCE writes the real settings into them. The second one covers
        // the children, so the knobs inside a dimmed block must not react either.
        bool self = true, children = true;
        p->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children);
        EXPECT_NEAR(p->getAlpha(), 0.5f, 0.01f);
    }
    // A press on a dimmed block toggle does nothing.
    const auto press = testing_support::pressAt(*panel->hpfToggle, { 30.0f, 30.0f });
    const bool hpf = processing(23).hpf.on.get();
    panel->hpfToggle->mouseDown(press);
    // 600 ms is past the hold time, so the press would flip the flag if the toggle listened, and
    // the release would open the block if it were taken for a tap.
    clock.advance(600);
    panel->hpfToggle->mouseUp(press);
    EXPECT_EQ(processing(23).hpf.on.get(), hpf);
    EXPECT_EQ(panel->processingType.get(), Panel::Overview);

    // The switch-only toggles of a restricted device stay live.
    panel->shown.set(false);
    at(23).usbPid.set(21);
    show(23);
    auto& gate = processing(23).noiseGate.on;
    const bool first = gate.get();
    auto& sw = *panel->noiseGateSwitch;
    ASSERT_TRUE(sw.isVisible() && sw.isEnabled());
    const auto tap = testing_support::pressAt(sw, { 30.0f, 30.0f });
    // The press and the release come at the same clock time, which makes a tap; on a switch-only
    // toggle it flips the flag and opens no block.
    sw.mouseDown(tap);
    sw.mouseUp(tap);
    EXPECT_EQ(gate.get(), !first);
    EXPECT_EQ(sw.getToggleState(), !first);

    // Turning processing back on must undo the dimming while the panel stays bound. The block
    // toggles are hidden in this view, yet their state has to be right for when they come back.
    processing(23).dsp.processing.set(true);
    EXPECT_TRUE(panel->hpfToggle->isEnabled());
    EXPECT_EQ(panel->hpfPanel->getAlpha(), 1.0f);
}

TEST_F(ProcessingPanelRig, StereoSourcesShowLeftAndRightAndConsoleFlagsReachTheToggles)
{
    show(2);
    EXPECT_TRUE(panel->panningPanel->stereo.get()) << "COMBO 1 + 2";
    source.set(Source(0));
    EXPECT_FALSE(panel->panningPanel->stereo.get()) << "COMBO 1";

    processing(0).dsp.advanced.set(true);
    panel->processingType.set(Panel::Compressor);
    // The flag is off first, so that the console's message is a real change and is announced.
    processing(0).compressor.on.set(false);
    int flips = 0;
    auto counted = panel->compressorPanel->power.changed.connect([&](bool) { ++flips; });
    // A type announced by the message would mean that lighting a toggle from the console ran its
    // click action. The log is compared as a whole, so the types set above do not matter.
    const auto typesBefore = types;
    osc.clearLog();
    ASSERT_TRUE(
        tell({ "/audioProcessing/1/comp/on", { std::int32_t(1) } }, [&] { return processing(0).compressor.on.get(); }));
    // The flag reaches six places from one message: the block's power, the toggle, the switch,
    // ACTIVE, bit 3 of the mask and the menu row. The power is counted to show that it is told
    // once.
    EXPECT_EQ(flips, 1);
    EXPECT_TRUE(panel->compressorToggle->getToggleState());
    EXPECT_TRUE(panel->compressorSwitch->getToggleState());
    EXPECT_TRUE(panel->activeToggle->getToggleState());
    EXPECT_NE(panel->typeSelector->powerMask.get() & (1 << 3), 0);
    EXPECT_TRUE(panel->typeSelector->items.at(3)->on.get());
    EXPECT_EQ(types, typesBefore) << "no action fired";
    EXPECT_TRUE(decoded("/audioProcessing/1/comp/on").empty()) << "no echo";
}

// Changes the device id under a bound and shown panel. The views must follow at once, with no
// hiding and showing in between.
TEST_F(ProcessingPanelRig, HostedDeviceChangesWhileAdvancedSwapTheBlockViewAndTheGrid)
{
    at(23).usbPid.set(0);
    processing(23).dsp.advanced.set(true);
    show(23);
    ASSERT_EQ(panel->processingType.get(), Panel::HighPassFilter);
    at(23).usbPid.set(21);
    testing_support::keepScreenshot(drawing::snapshot(*panel), "processing-panel-switch-grid.png");
    EXPECT_EQ(visible(), (std::set<std::string> { "noiseGateSwitch", "compressorSwitch", "airglowSwitch",
                                                  "deepwellSwitch", "logo" }));
    // Id 21 left the type as it was, so going back to 0 finds the high pass still set, and it is
    // in the full list. Its panel returns without a new choice.
    at(23).usbPid.set(0);
    EXPECT_EQ(panel->processingType.get(), Panel::HighPassFilter);
    EXPECT_TRUE(panel->hpfPanel->isVisible());
    EXPECT_EQ(ints(panel->typeSelector->offeredTypes.get()), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));

    // To a device with the reduced list: the overview, then its first block.
    types.clear();
    at(23).usbPid.set(74);
    // Type 0 is not in the reduced list 2, 3, 5. The panel goes back to the overview (11) first
    // and then opens the first block offered, and both steps are announced in this order.
    EXPECT_EQ(types, (std::vector<int> { 11, 2 }));
    EXPECT_TRUE(panel->noiseGatePanel->isVisible());
    EXPECT_FALSE(panel->hpfPanel->isVisible());
}

TEST_F(ProcessingPanelRig, NoSourceBindsNothingAndNaNsFromTheConsoleSettle)
{
    const auto baseline = everyPropertySlotCount(model());
    // One value past the sources and one below them; used as an index without a check, -1 would
    // wrap to a huge number.
    for (int s : { 33, -1 })
    {
        SCOPED_TRACE(s);
        osc.clearLog();
        show(s);
        EXPECT_EQ(panel->boundRecord(), nullptr);
        EXPECT_EQ(everyPropertySlotCount(model()), baseline);
        // A tick without a bound record still takes the level, but it must send nothing.
        panel->tick(0.5f);
        EXPECT_TRUE(osc.messages().empty());
        panel->shown.set(false);
    }

    processing(0).dsp.advanced.set(true);
    show(0);
    panel->processingType.set(Panel::Compressor);
    ASSERT_TRUE(panel->compressorPanel->isVisible());
    osc.clearLog();
    // A NaN is unequal even to itself, so the usual check for a changed value sees a change each
    // time, and two linked properties could pass it back and forth without end. For the same
    // reason the wait has to use isnan, as a comparison would never hold.
    ASSERT_TRUE(tell({ "/audioProcessing/1/comp/threshold", { std::nanf("") } },
                     [&] { return std::isnan(processing(0).compressor.threshold.get()); }));
    EXPECT_TRUE(std::isnan(panel->compressorPanel->threshold.get()));
    panel->tick(std::nanf(""));
    // Sending may take a moment, so an echo is given 100 ms to appear before the log is read. The
    // ticks on both sides check that a NaN level does not set one off either.
    pumpFor(100);
    panel->tick(0.1f);
    EXPECT_TRUE(decoded("/audioProcessing/1/comp/threshold").empty()) << "no echo of the NaN";
    (void)drawing::snapshot(*panel);
}

TEST_F(ProcessingPanelRig, DestroyingABoundPanelOrLosingTheConsoleLeavesNoLink)
{
    const auto baseline = everyPropertySlotCount(model());
    show(0);
    ASSERT_NE(everyPropertySlotCount(model()), baseline);
    panel.reset();
    EXPECT_EQ(everyPropertySlotCount(model()), baseline) << "the panel went";

    panel = std::make_unique<Panel>(*session, target, source, keepOpen, dialogues);
    show(3);
    // Sources 3 and 4 are alike: once the console is gone, the bound one
    // must carry no slot the other lacks.
    auto& consoleModel = model();
    // Counts the slots of each listed property, on both of its signals, and keeps them as a list.
    // Unlike one total, a link too many on one property can't cancel one too few on another.
    const auto slotsOf = [&](int s) {
        std::vector<std::size_t> counts;
        auto& cp = consoleModel.audioSources[std::size_t(s)].channelProcessing;
        const auto add = [&](auto&... p) { (counts.push_back(p.changed.slot_count() + p.changing.slot_count()), ...); };
        add(cp.dsp.depth, cp.dsp.sparkle, cp.dsp.punch, cp.dsp.advanced, cp.dsp.processing, cp.hpf.on,
            cp.hpf.frequency, cp.hpf.slope, cp.compressor.on, cp.compressor.threshold, cp.eq.on, cp.eq.highQ,
            cp.noiseGate.on, cp.noiseGate.hysteresis, cp.deesser.on, cp.deesser.frequency, cp.exciter.on,
            cp.exciter.dWTune, cp.panning.on, cp.panning.panR);
        return counts;
    };
    // The two must differ while source 3 is bound; otherwise their being equal afterwards would
    // prove nothing.
    ASSERT_NE(slotsOf(3), slotsOf(4));
    session->GetLumaraDevices().deviceLost(0);
    pumpFor(50);
    EXPECT_EQ(slotsOf(3), slotsOf(4)) << "the console left";
    // After the loss the uid leads to another model object, so asking for the model again would
    // look at records that were never bound. The reference taken before the loss keeps the count
    // on the old one.
    EXPECT_NE(&GetLumaraInfo(*session, uid), &consoleModel);
    // The control is changed and the panel destroyed with the console already gone; neither may
    // reach for the old links.
    panel->compressorPanel->threshold.set(-5.0f);
    panel.reset();
}

// --- in the processing view, on the display --------------------------------------------

class ProcessingPanelOnDisplay : public lumara_ui_test::LumaraConsoleRig
{
protected:
    // Places the panel in the source page of a real overlay and hands it the overlay's own source
    // and hold. A hold taken by the panel is therefore the one the overlay looks at.
    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        bind();
        overlay = std::make_unique<LumaraAudioProcessingOverlay>(*session, target, currentMix, dialogues);
        overlay->setLookAndFeel(&look);
        host.setSize(1145, 518);
        host.addAndMakeVisible(*overlay);
        overlay->setBounds(host.getLocalBounds());
        // Added after the overlay, so the dialog lies in front of it, and added without being made
        // visible, so it appears only when it is asked for.
        host.addChildComponent(dialogues);
        dialogues.setBounds(host.getLocalBounds());
        auto& page = *overlay->component->sourcePanel;
        panel = std::make_unique<Panel>(*session, target, overlay->selectedSource, overlay->keepOpen, dialogues);
        page.addAndMakeVisible(*panel);
        // The page leaves 859 - 250 = 609 pixels, which gives the panel the same size as in the
        // tests without a display.
        panel->setBounds(250, 0, 859 - 250, 342);
    }
    void TearDown() override
    {
        // The host leaves the desktop before its children are destroyed, so no window event can
        // reach a half-dismantled view.
        if (host.isOnDesktop())
            host.removeFromDesktop();
        // The panel uses the overlay's source and hold properties and sits in its page, so it must
        // go before the overlay. The null check covers a SetUp that stopped early.
        panel.reset();
        if (overlay != nullptr)
            overlay->setLookAndFeel(nullptr);
        overlay.reset();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    // The window takes positions relative to the host, which is its top component. With the host
    // at (20, 20), a control centred at (120, 60) on the screen is clicked at (100, 40).
    juce::Point<float> inPeer(juce::Component& c)
    {
        return (c.getScreenBounds().getCentre() - host.getScreenPosition()).toFloat();
    }

    Property_Base<LumaraEnums::MixType> currentMix { LumaraEnums::MixType::stream };
    LumaraLookAndFeel look;
    LumaraDialogues dialogues;
    juce::Component host;
    std::unique_ptr<LumaraAudioProcessingOverlay> overlay;
    std::unique_ptr<Panel> panel;
};

TEST_F(ProcessingPanelOnDisplay, TheSelectorsMenuAndTheAdvancedDialogKeepTheOverlayOpen)
{
    auto* peer = testing_support::showOnDesktop(host, { 20, 20 });
    ASSERT_NE(peer, nullptr);
    model().audioSources[0].channelProcessing.dsp.advanced.set(true);
    overlay->selectedSource.set(Source(0));
    overlay->mode.set(LumaraAudioProcessingOverlay::Source);
    panel->shown.set(true);
    // The point of the test is what happens when the focus moves to the menu, so the overlay must
    // really have it first. The wait is bounded, as the window system may take a while.
    ASSERT_TRUE(pumpUntil([&] { return overlay->hasKeyboardFocus(true); }, testing_support::boundedWaitMs(3000)));
    ASSERT_TRUE(panel->typeSelector->isShowing());

    testing_support::clickThroughPeer(*peer, inPeer(*panel->typeSelector));
    auto* menu = testing_support::openMenuWindow();
    ASSERT_NE(menu, nullptr);
    // Leaves time for the focus change to be delivered; checked straight away, the overlay could
    // still be up only because it had not heard of it yet.
    pumpFor(200);
    EXPECT_TRUE(overlay->isVisible()) << "the menu window has the focus";
    EXPECT_TRUE(overlay->keepOpen.get());
    auto grab = testing_support::grabScreen();
    testing_support::keepScreenshot(grab, "processing-panel-type-menu.png");
    // Rows are counted from 0 and the full list starts at type 0, so row 3 is the compressor. Its
    // menu id is 4, which must come back as type 3.
    ASSERT_TRUE(testing_support::clickRowOfMenuWindow(*menu, 3));
    ASSERT_TRUE(pumpUntil([&] { return panel->processingType.get() == Panel::Compressor; },
                          testing_support::boundedWaitMs(3000)));
    // The type is set by the menu's result, and what follows the closing of the menu may still be
    // waiting in the queue, so messages are run before the hold is read.
    pumpFor(100);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(overlay->keepOpen.get()) << "let go once the menu closed";
    EXPECT_TRUE(panel->compressorPanel->isVisible());

    // The menu took the focus. The overlay gets it back, so that the dialog part starts from the
    // same state as the menu part.
    overlay->grabKeyboardFocus();
    pumpFor(50);
    testing_support::clickThroughPeer(*peer, inPeer(*panel->advancedToggle));
    ASSERT_TRUE(pumpUntil([&] { return dialogues.isVisible(); }, testing_support::boundedWaitMs(3000)));
    pumpFor(100);
    EXPECT_TRUE(overlay->isVisible()) << "the dialog is up";
    grab = testing_support::grabScreen();
    testing_support::keepScreenshot(grab, "processing-panel-advanced-dialog.png");
    testing_support::clickThroughPeer(*peer, inPeer(dialogues.getCancelButton()));
    ASSERT_TRUE(pumpUntil([&] { return !dialogues.isVisible(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(overlay->keepOpen.get());
    // CANCEL must leave the mode on; this is the full path through the window, where the earlier
    // test called the handler itself.
    EXPECT_TRUE(model().audioSources[0].channelProcessing.dsp.advanced.get());
}
