// The composition editor's widgets on the fake console "Stage": the layer
// rectangles over the preview, the menu and slider look, the layout
// selector and the borders editor with its swatch picker, probed in pixels
// and through the console's messages.
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/editors/CompositionLookAndFeel.h"
#include "ui/lumara/editors/CompositionPanel.h"
#include "ui/lumara/editors/TransformEditor.h"

#include "lumara/model/LumaraLayouts.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/HandlesHostWindow.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/TextToggle.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

namespace composition_widgets_tests {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using Rect = juce::Rectangle<int>;

// Group A: a layout of three elements, then one of one; group B: one of two.
const char* const layoutDocument =
    R"(<LayoutGroups><LayoutGroup name="A"><Layout name="three">
<Rectangle name="Main" left="0" top="0"/>
<Rectangle name="Pip" left="960" top="540" cropL="0" cropT="0" cropR="1920" cropB="1080" scale="50"/>
<Rectangle name="Small" left="100" top="50" cropR="960" cropB="540" scale="25"/></Layout>
<Layout name="one"><Rectangle name="Solo" left="10" top="20" scale="10" iconColour="#FFFFFF"/></Layout></LayoutGroup>
<LayoutGroup name="B"><Layout name="two"><Rectangle name="L" left="0" top="0" scale="50"/>
<Rectangle name="R" left="960" top="0" scale="50"/></Layout></LayoutGroup></LayoutGroups>)";

// Where layout "three" puts its rectangles on a 1920 x 1080 frame: the size is the crop, or the
// full frame where none is given, times the scale. Pip is 1920 x 1080 at 50 percent, so 960 x 540;
// Small is a 960 x 540 crop at 25 percent, so 240 x 135.
const Rect mainRect { 0, 0, 1920, 1080 }, pipRect { 960, 540, 960, 540 }, smallRect { 100, 50, 240, 135 };

// Gives the crop the same rectangle as the placement, so tests that use it can compare or probe
// the placement alone.
LumaraValues::TransformInfo framedAt(Rect placement)
{
    LumaraValues::TransformInfo t;
    t.placement = placement;
    t.crop = placement.toFloat();
    return t;
}

// Fixture with a CompositionDisplay over a scaled preview, a console whose layout table is
// layoutDocument, and an edited scene that each test fills by hand. Selector and Borders build on
// it.
class Composition : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so the check is
        // needed to stop here before the session is used.
        if (HasFatalFailure())
            return;
        // Fills the table directly rather than by a console message, so it is complete before the
        // display is built.
        ASSERT_TRUE(session->GetLumaraLayouts(uid).ReadLayouts(layoutDocument).wasOk());
        display = std::make_unique<CompositionDisplay>(*session, edit);
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(preview);
        preview.setBounds(0, 0, 768, 432);
        preview.addAndMakeVisible(*display);
        // Fits the full frame into the preview: 1920 x 0.4 = 768 and 1080 x 0.4 = 432. The
        // display's own coordinates stay in frame pixels, which is why the tests probe at
        // positions such as 960, 540.
        display->setTransform(juce::AffineTransform::scale(0.4f));
        display->target.set(uid);
    }
    // Takes things down in reverse: the display goes while the session and the edited scene still
    // exist, and the host lets go of the look before that is destroyed.
    void TearDown() override
    {
        display.reset();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
        LumaraConsoleRig::TearDown();
    }
    // Marks slots as occupied by giving each its own number as id. Slots not listed keep what they
    // had, so a test that runs several cases has to set the ids back to -1 itself.
    void occupy(std::initializer_list<int> slots)
    {
        for (int s : slots)
            edit.scene.layers[std::size_t(s)].id.set(s);
    }
    // The display's layer rectangles with their slot numbers, in frame pixels and in slot order,
    // so that a comparison does not depend on the order in which the display holds them.
    std::vector<std::pair<int, Rect>> rectangles() const
    {
        std::vector<std::pair<int, Rect>> found;
        for (auto& d : display->layerDisplays)
            found.emplace_back(d->index, d->getBounds());
        // Compares the slot numbers alone, because juce::Rectangle has no ordering and the pairs
        // could not be sorted by default.
        std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
        return found;
    }

    // Declared before the host so that it is destroyed after it.
    CompositionLookAndFeel look;
    lumara_ui_test::HandlesHostWindow host { 0xff101820, 808, 520 };
    juce::Component preview;
    SceneWithLayer edit;
    std::unique_ptr<CompositionDisplay> display;
};

TEST_F(Composition, PredefinedLayoutsPlaceOccupiedSlotsFromTheConsoleTable)
{
    using Found = std::vector<std::pair<int, Rect>>;
    // With three rectangles, slot 0 of a stored scene takes rectangle 3 - 1 - 0 = 2, which is
    // Small. Layout numbers run on through the groups: group A holds 0 and 1, so 2 is the first of
    // group B. Solo at 10 percent is 192 x 108.
    const struct
    {
        const char* what;
        int layout, sceneIndex;
        std::initializer_list<int> slots;
        // An occupied slot without a rectangle is still listed, with an empty one, while an
        // unoccupied slot is not listed at all.
        Found expected;
    } cases[] = {
        { "new scene: slot n takes rectangle n",
          0,
          -1,
          { 0, 1, 2 },
          { { 0, mainRect }, { 1, pipRect }, { 2, smallRect } } },
        { "stored scene: slot n takes rectangle count - 1 - n",
          0,
          3,
          { 0, 1, 2 },
          { { 0, smallRect }, { 1, pipRect }, { 2, mainRect } } },
        { "a slot beyond the layout's rectangles stays empty",
          1,
          -1,
          { 0, 1 },
          { { 0, { 10, 20, 192, 108 } }, { 1, {} } } },
        { "an empty slot has no rectangle", 0, -1, { 1 }, { { 1, pipRect } } },
        { "the third layout overall is in the second group",
          2,
          -1,
          { 0, 1 },
          { { 0, { 0, 0, 960, 540 } }, { 1, { 960, 0, 960, 540 } } } },
        { "a layout beyond the table gives empty rectangles", 9, -1, { 0, 1 }, { { 0, {} }, { 1, {} } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The edited scene is shared by all cases, so the slots of the previous case have to be
        // emptied first.
        for (auto& layer : edit.scene.layers)
            layer.id.set(-1);
        // Hidden while the case is set up and shown only when it is complete, so the rectangles
        // are checked as they stand after a fresh showing.
        display->shown.set(false);
        edit.scene.layout.set(c.layout);
        edit.sceneIndex.set(c.sceneIndex);
        occupy(c.slots);
        display->shown.set(true);
        EXPECT_EQ(rectangles(), c.expected);
        EXPECT_FALSE(display->transformEditor->isShown.get());
    }
}

TEST_F(Composition, HoverOutlinesInBothKindsAndTheCurrentLayerOnlyInPredefined)
{
    occupy({ 0, 1 });
    edit.scene.layers[0].transform.set(framedAt({ 0, 0, 800, 450 }));
    // The same rectangle as Pip. Slot 1 is the middle one of three and takes Pip whether the slots
    // count up or down (3 - 1 - 1 = 1), so the same pixels can be probed for both kinds of layout.
    edit.scene.layers[1].transform.set(framedAt({ 960, 540, 960, 540 }));
    // Tells whether a slot's rectangle is highlighted; a slot that has no rectangle counts as not
    // highlighted.
    const auto outlined = [&](int slot) {
        for (auto& d : display->layerDisplays)
            if (d->index == slot)
                return d->highlighted.get();
        return false;
    };
    // Layout 0 is a predefined one, and -1 stands for the custom layout.
    for (const int layout : { 0, -1 })
    {
        SCOPED_TRACE(layout);
        edit.scene.layout.set(layout);
        display->shown.set(true);
        edit.currentLayer.set(0);
        edit.hoveredLayer.set(1);
        EXPECT_TRUE(outlined(1));
        // The current layer is outlined only in a predefined layout; in the custom one the
        // transform editor marks it instead.
        EXPECT_EQ(outlined(0), layout != -1);
        // The 12-px outline lies inside the rectangle, in translucent cyan.
        const auto shot = drawing::snapshot(*display);
        // x = 966 is the middle of the 12-px left edge, and y = 840 is far from the top and bottom
        // edges, so only the left edge can colour this pixel.
        EXPECT_TRUE(drawing::near(shot.getPixelAt(960 + 6, 540 + 300), 0x991fd6ef, 2))
            << drawing::hex(shot.getPixelAt(966, 840));
        // 13 px in is just past the outline, so the inside must be left fully transparent for the
        // preview to show through.
        EXPECT_EQ(shot.getPixelAt(960 + 13, 540 + 300).getAlpha(), 0);
        if (layout == -1)
            testing_support::keepScreenshot(shot, "composition-custom-hover");
        edit.hoveredLayer.set(-1);
        EXPECT_FALSE(outlined(1));
        display->shown.set(false);
    }
}

TEST_F(Composition, CustomLayoutPutsTheEditorOnTheCurrentLayerAndSnapsToTheOthers)
{
    edit.scene.layout.set(-1);
    occupy({ 0, 1, 2 });
    const Rect frames[] = { { 0, 0, 960, 540 }, { 100, 600, 400, 225 }, { 1200, 100, 600, 338 } };
    for (int s = 0; s < 3; ++s)
        edit.scene.layers[std::size_t(s)].transform.set(framedAt(frames[s]));
    // Shown before a current layer is chosen, so the editor has to follow the change of layer and
    // not just the showing.
    display->shown.set(true);
    auto& editor = *display->transformEditor;

    edit.currentLayer.set(1);
    EXPECT_TRUE(editor.isShown.get());
    EXPECT_EQ(editor.transform.get().placement, frames[1]);
    // The current layer is left out, since it would otherwise snap to itself; the others come in
    // slot order.
    EXPECT_EQ(editor.snapRectangles.get(), (SnapRectangles { frames[0], frames[2] }));
    // The editor's changes and its editing flag reach that layer.
    editor.transform.set(framedAt({ 110, 610, 400, 225 }));
    EXPECT_EQ(edit.scene.layers[1].transform.get().placement, Rect(110, 610, 400, 225));
    editor.isEditing.set(true);
    EXPECT_TRUE(edit.scene.layers[1].transform_hold.get());
    EXPECT_TRUE(display->guidesVisible.get());
    const auto shot = drawing::snapshot(*display);
    testing_support::keepScreenshot(shot, "composition-custom-guides");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(98, 300), 0xffffdf37));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(960, 56), 0xffffdf37));
    // Six pixels to the right of the first probe there is no guide colour, so the guide is a thin
    // line and not a filled area.
    EXPECT_FALSE(drawing::near(shot.getPixelAt(104, 300), 0xffffdf37));
    editor.isEditing.set(false);
    EXPECT_FALSE(display->guidesVisible.get());

    // A new current layer mid-drag cancels the rest of the drag.
    editor.positioner->dragCancelled = false;
    // Puts the editor in a mode other than Move, so that the return to Move below can be seen.
    editor.editMode.set(TransformEditModeType::Pan);
    edit.currentLayer.set(2);
    EXPECT_TRUE(editor.positioner->dragCancelled);
    EXPECT_EQ(editor.editMode.get(), TransformEditModeType::Move);
    EXPECT_EQ(editor.transform.get().placement, frames[2]);
    // The layer that was left keeps its last edit: loading the new layer's transform into the
    // editor must not be written back to the old one.
    EXPECT_EQ(edit.scene.layers[1].transform.get().placement, Rect(110, 610, 400, 225));

    edit.currentLayer.set(-1);
    EXPECT_FALSE(editor.isShown.get());
    // With no current layer nothing is left out, and the list holds layer 1 where the edit put it,
    // not at its first frame.
    EXPECT_EQ(editor.snapRectangles.get(), (SnapRectangles { { 0, 0, 960, 540 }, { 110, 610, 400, 225 }, frames[2] }));

    // Predefined: no editor, and editing never shows the guides.
    edit.currentLayer.set(0);
    edit.scene.layout.set(0);
    EXPECT_FALSE(editor.isShown.get());
    // The same flag that brought up the guides in the custom layout has no such effect here.
    editor.isEditing.set(true);
    EXPECT_FALSE(display->guidesVisible.get());
    editor.isEditing.set(false);
}

// Items drawn by the look into an image, as the menu window would.
juce::Image drawItem(CompositionLookAndFeel& look, const juce::String& text, bool separator, bool active, bool ticked,
                     const juce::Drawable* icon, bool subMenu = false)
{
    // The size the look asks for a normal item. The image starts out transparent, so an alpha of 0
    // means that nothing was drawn there.
    juce::Image image(juce::Image::ARGB, 119, 41, true);
    juce::Graphics g(image);
    look.drawPopupMenuItem(g, { 0, 0, 119, 41 }, separator, active, false, ticked, subMenu, text, {}, icon, nullptr);
    return image;
}

// The strongest alpha in an area, or 0 if the area is empty or untouched. It finds glyphs and
// arrows without knowing their exact pixels, as their antialiased edges are weaker than their
// cores.
int maxAlpha(const juce::Image& image, Rect area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max(best, int(image.getPixelAt(x, y).getAlpha()));
    return best;
}

TEST(CompositionLook, MenuItemsAndSliderAreDrawnAtTheirSizesAndColours)
{
    CompositionLookAndFeel look;
    int w = 0, h = 0;
    // The width is fixed: a long text does not widen the item, and the suggested height of 20 is
    // not taken over.
    look.getIdealPopupMenuItemSize("A LONG GROUP NAME", false, 20, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(119, 41));
    look.getIdealPopupMenuItemSize({}, true, 20, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(119, 2));

    EXPECT_TRUE(drawing::near(drawItem(look, {}, true, true, false, nullptr).getPixelAt(60, 20), 0xff383838));

    // A text-less item's icon is centred in the width; with a text it starts 17 in.
    const auto red = createDrawableFromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="27">
<rect width="48" height="27" fill="#FF0000"/></svg>)");
    ASSERT_NE(red, nullptr);
    const auto iconOnly = drawItem(look, {}, false, true, false, red.get());
    // A 48-px icon centred in 119 covers 35.5 to 83.5. Pixels 36 and 82 are therefore fully red,
    // 34 and 84 untouched, and the half-covered 35 and 83 are not probed.
    EXPECT_TRUE(drawing::near(iconOnly.getPixelAt(36, 20), 0xffff0000));
    EXPECT_TRUE(drawing::near(iconOnly.getPixelAt(82, 20), 0xffff0000));
    EXPECT_EQ(iconOnly.getPixelAt(34, 20).getAlpha(), 0);
    EXPECT_EQ(iconOnly.getPixelAt(84, 20).getAlpha(), 0);
    const auto group = drawItem(look, "GROUP", false, true, false, red.get(), true);
    EXPECT_TRUE(drawing::near(group.getPixelAt(17, 20), 0xffff0000));
    EXPECT_EQ(group.getPixelAt(16, 20).getAlpha(), 0);
    // Looks in x 97 to 103 and y 15 to 24, near the right end, where an item with a submenu has
    // its arrow.
    EXPECT_GT(maxAlpha(group, { 119 - 22, 15, 7, 10 }), 200); // the white arrow

    // Disabled text at half alpha; ticked text yellow.
    const Rect textArea { 93, 0, 26, 41 };
    // A fully opaque text colour, so that the alpha measured is the one the look applies.
    look.setColour(juce::PopupMenu::textColourId, juce::Colours::white);
    const int enabledAlpha = maxAlpha(drawItem(look, "WWW", false, true, false, nullptr), textArea);
    const int disabledAlpha = maxAlpha(drawItem(look, "WWW", false, false, false, nullptr), textArea);
    EXPECT_EQ(enabledAlpha, 255);
    // Half of 255 is 127.5, so rounding either way is accepted.
    EXPECT_NEAR(disabledAlpha, 128, 1);
    const auto ticked = drawItem(look, "WWW", false, true, true, nullptr);
    bool yellow = false;
    for (int y = 0; y < 41 && !yellow; ++y)
        for (int x = 93; x < 119 && !yellow; ++x)
            yellow = drawing::near(ticked.getPixelAt(x, y), 0xffffff00);
    EXPECT_TRUE(yellow);

    // Thumb 8 x 18 white on the position; track 0xff383838 on black.
    juce::Slider slider;
    slider.setSize(100, 30);
    EXPECT_EQ(look.getSliderThumbRadius(slider), 8);
    juce::Image image(juce::Image::ARGB, 100, 30, true);
    {
        // Kept in its own block so that the drawing is finished before pixels are read from the
        // image.
        juce::Graphics g(image);
        look.drawLinearSliderBackground(g, 10, 0, 80, 30, 50, 10, 90, juce::Slider::LinearHorizontal, slider);
        look.drawLinearSliderThumb(g, 10, 0, 80, 30, 50, 10, 90, juce::Slider::LinearHorizontal, slider);
    }
    EXPECT_TRUE(drawing::near(image.getPixelAt(20, 15), 0xff383838));
    EXPECT_TRUE(drawing::near(image.getPixelAt(20, 5), 0xff000000));
    // Position 50 with a width of 8 gives x 46 to 54, and a height of 18 centred in 30 gives y 6
    // to 24. This probe and the next lie just inside opposite corners; the two after them lie just
    // outside the right and top edges.
    EXPECT_TRUE(drawing::near(image.getPixelAt(47, 7), 0xffffffff));
    EXPECT_TRUE(drawing::near(image.getPixelAt(52, 22), 0xffffffff));
    EXPECT_FALSE(drawing::near(image.getPixelAt(55, 15), 0xffffffff));
    EXPECT_FALSE(drawing::near(image.getPixelAt(50, 4), 0xffffffff));
}

// Adds the layout selector to the host. Tests either click it through the window or call BuildMenu
// and OnMenuResult directly, without opening a menu.
class Selector : public Composition
{
protected:
    void SetUp() override
    {
        Composition::SetUp();
        if (HasFatalFailure())
            return;
        selectorOwner = std::make_unique<CompositionPanel::CompositionSelector>(*session, target, edit);
        host.addAndMakeVisible(selector());
        selector().setBounds(20, 450, 250, 63);
        target.set(uid);
    }
    void TearDown() override
    {
        // Closing a menu is completed by later messages, so the loop runs for a while before the
        // selector those messages concern is destroyed.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor(50);
        selectorOwner.reset();
        Composition::TearDown();
    }
    bool offersCustom()
    {
        auto menu = selector().BuildMenu();
        // Walks only the top level of the menu, so an item inside a group would not be found.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().itemID == CompositionPanel::CompositionSelector::customItemId)
                return true;
        return false;
    }

    CompositionPanel::CompositionSelector& selector() { return *selectorOwner; }
    std::unique_ptr<CompositionPanel::CompositionSelector> selectorOwner;
};

TEST_F(Selector, PressesAboveTheTopTwentyPixelsOpenNothingAndADismissClosesTheArrow)
{
    edit.scene.layout.set(0);
    const auto at = [&](int y) { return host.getLocalPoint(&selector(), juce::Point<int>(100, y)); };
    host.click(at(19));
    // The menu opens asynchronously, so time has to pass before its absence means anything.
    pumpFor(100);
    EXPECT_FALSE(selector().popupOpen.get());
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    host.click(at(20));
    ASSERT_TRUE(
        pumpUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }, 3000));
    EXPECT_TRUE(selector().popupOpen.get());
    testing_support::keepScreenshot(host.grab(), "layout-selector-open");
    juce::PopupMenu::dismissAllActiveMenus();
    // The dismissal is reported back later, and only then does the open state end; the layout must
    // stay as it was.
    ASSERT_TRUE(pumpUntil([&] { return !selector().popupOpen.get(); }, 3000));
    EXPECT_EQ(edit.scene.layout.get(), 0);
}

TEST_F(Selector, AChoiceSetsTheLayoutAndForANewUnboundSceneTheConsolesPipLayout)
{
    model().selectedScene.set(2);
    const struct
    {
        int result;
        int sceneIndex;
        bool binding;
        int layout;
        // Whether the choice also goes to the console's picture-in-picture layout: only for a
        // scene with index -1 and outside a binding.
        bool pipSent;
    } cases[] = {
        { 1, -1, false, 0, true },
        { 3, -1, false, 2, true },
        { CompositionPanel::CompositionSelector::customItemId, -1, false, -1, true },
        { 2, 4, false, 1, false },
        { 2, -1, true, 1, false },
        { 0, -1, false, 1, false }, // dismissed: nothing
    };
    // Menu results count from 1 and layouts from 0, so result 3 gives layout 2, while the custom
    // item gives -1. The last case changes nothing and expects the 1 left by the case before it,
    // so the order of the cases matters.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.result);
        edit.sceneIndex.set(c.sceneIndex);
        edit.binding = c.binding;
        // The 5 set here reaches the console as 6; it must not be read as the choice's.
        const bool wasFive = model().deviceSettings.pipLayoutType.get() == 5;
        model().deviceSettings.pipLayoutType.set(5);
        if (!wasFive)
        {
            ASSERT_TRUE(testing_support::pumpUntil(
                [&] {
                    const auto six = sent("/device/pipLayout/type");
                    return !six.empty() && six.back().arguments.size() == 1 && six.back().arguments[0].number == 6;
                },
                5000));
        }
        // Cleared only after the 6 has arrived, so whatever is logged from here on comes from the
        // choice.
        osc.clearLog();
        selector().popupOpen.set(true);
        selector().OnMenuResult(c.result);
        EXPECT_FALSE(selector().popupOpen.get());
        EXPECT_EQ(edit.scene.layout.get(), c.layout);
        EXPECT_EQ(model().deviceSettings.pipLayoutType.get(), c.pipSent ? c.layout : 5);
        if (c.pipSent)
        {
            ASSERT_TRUE(awaitSent("/device/pipLayout/type", 1));
            const auto args = sent("/device/pipLayout/type").back().arguments;
            ASSERT_EQ(args.size(), 1u);
            // The console counts from 1 with custom as 0: layout 2 is sent as 3, and -1 as 0.
            EXPECT_EQ(args[0].number, c.layout + 1);
        }
        edit.binding = false;
    }
}

TEST_F(Selector, CustomIsOfferedOnlyWhileAStoredSceneIsSelected)
{
    const struct
    {
        int selectedScene;
        bool offered;
    } cases[] = { { -1, false }, { 0, true }, { 6, true }, { 7, false }, { -5, false }, { 100, false } };
    // Scenes 0 to 6 count as stored; -1, 7 and values further out do not.
    for (const auto& c : cases)
    {
        model().selectedScene.set(c.selectedScene);
        EXPECT_EQ(offersCustom(), c.offered) << c.selectedScene;
    }
    // Three layouts in two groups, numbered from 1 over the whole table.
    auto menu = selector().BuildMenu();
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().subMenu == nullptr)
            ids.push_back(it.getItem().itemID);
    // The last case left scene 100 selected, so the custom item is absent and only the layouts
    // remain. Entries that open a group are skipped, as they are not choices.
    EXPECT_EQ(ids, (std::vector<int> { 1, 2, 3 }));
}

TEST_F(Selector, TheIconIsDrawnCentredAndReloadedWhenTheConsoleSendsNewLayouts)
{
    edit.scene.layout.set(1);
    ASSERT_NE(selector().layoutIcon, nullptr);
    auto shot = drawing::snapshot(selector());
    testing_support::keepScreenshot(shot, "layout-selector-icon");
    // The box 0xff2c2c2c; the 1920 x 1080 icon fills ((250 - 80) / 2, (63 - 45) / 2, 80, 45).
    const auto drawnOutside = [&](const juce::Image& image, Rect iconArea) {
        // Counts the pixels that differ from the box colour, inside and outside the icon's area.
        // It leaves out a 3-px rim and the arrow at the right, which would count as drawn.
        int inside = 0, outside = 0;
        for (int y = 3; y < 60; ++y)
            for (int x = 3; x < 225; ++x) // left of the arrow
                if (!drawing::near(image.getPixelAt(x, y), 0xff2c2c2c))
                    ++(iconArea.contains(x, y) ? inside : outside);
        return std::make_pair(inside, outside);
    };
    const auto [inside, outside] = drawnOutside(shot, { 85, 9, 80, 45 });
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);

    // The table has layouts 0 to 2, so 5 has no icon.
    edit.scene.layout.set(5);
    EXPECT_EQ(selector().layoutIcon, nullptr);
    const juce::String more = juce::String(layoutDocument).replace("</LayoutGroups>", R"(<LayoutGroup name="C">
<Layout name="x"><Rectangle left="0" top="0"/></Layout><Layout name="y"><Rectangle left="0" top="0"/></Layout>
<Layout name="z"><Rectangle left="0" top="0"/></Layout></LayoutGroup></LayoutGroups>)");
    // Three more layouts make six, so 5 now exists and is "z". The icon has to appear from the
    // console's message alone, as the scene's layout is not set again.
    ASSERT_TRUE(tell({ "/pipLayouts", { more.toStdString() } }, [&] { return selector().layoutIcon != nullptr; }));
}

// Adds the borders panel, bound to the console's first scene and to a flag that says whether it is
// shown.
class Borders : public Composition
{
protected:
    void SetUp() override
    {
        Composition::SetUp();
        if (HasFatalFailure())
            return;
        bordersOwner = std::make_unique<CompositionPanel::BordersPanel>(scene(), shown);
        host.addAndMakeVisible(borders());
        borders().setBounds(20, 40, 300, 149);
        shown.set(true);
    }
    void TearDown() override
    {
        // Hiding first makes the panel let go of the scene before it is destroyed.
        shown.set(false);
        bordersOwner.reset();
        Composition::TearDown();
    }
    juce::Point<float> inPeer(juce::Component& c, juce::Point<int> p) { return host.getLocalPoint(&c, p).toFloat(); }
    // Types into a spinner as a user would: a click on the value label, which is child 1 after the
    // caption, opens its editor, the keys go through the window's peer, and return commits. The
    // old text is selected first so that the typing replaces it.
    void typeInto(juce::Component& spinner, const juce::String& text)
    {
        auto& value = *dynamic_cast<juce::Label*>(spinner.getChildComponent(1));
        host.click(host.getLocalPoint(&value, value.getLocalBounds().getCentre()));
        ASSERT_TRUE(pumpUntil([&] { return value.getCurrentTextEditor() != nullptr; }, 2000));
        auto* editor = value.getCurrentTextEditor();
        editor->selectAll();
        for (auto ch : text)
            host.getPeer()->handleKeyPress(juce::KeyPress(int(ch), 0, ch));
        host.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        pumpFor(20);
    }

    LumaraSceneRecords::Scene& scene() { return model().scenes[0]; }
    Property_Base<bool> shown { false };
    CompositionPanel::BordersPanel& borders() { return *bordersOwner; }
    std::unique_ptr<CompositionPanel::BordersPanel> bordersOwner;
};

TEST_F(Borders, ApplyBordersGreysColourAndThicknessButNotCornersBothWays)
{
    EXPECT_TRUE(borders().cornersSpinner->isVisible());
    EXPECT_EQ(borders().contentHeight(), 149);
    // Starts and ends enabled, so that both directions of the change are seen.
    for (const bool on : { true, false, true })
    {
        scene().border_enable.set(on);
        EXPECT_EQ(borders().enableToggle->state.get(), on);
        EXPECT_EQ(borders().colourButton->isEnabled(), on);
        EXPECT_EQ(borders().colourLabel.isEnabled(), on);
        EXPECT_EQ(borders().thicknessSpinner->isEnabled(), on);
        EXPECT_EQ(borders().thicknessLabel.isEnabled(), on);
        EXPECT_NEAR(borders().colourButton->getAlpha(), on ? 1.0f : 0.5f, 0.01f);
        EXPECT_TRUE(borders().cornersSpinner->isEnabled());
    }
    borders().enableToggle->state.set(false);
    EXPECT_FALSE(scene().border_enable.get());
    // Hidden, the toggle lets go of the scene; shown, it takes its value.
    shown.set(false);
    scene().border_enable.set(true);
    EXPECT_FALSE(borders().enableToggle->state.get());
    shown.set(true);
    EXPECT_TRUE(borders().enableToggle->state.get());

    borders().cornersShown.set(true);
    borders().cornersShown.set(false);
    EXPECT_FALSE(borders().cornersSpinner->isVisible());
    // The rows are 34 px apart, so without the corners row the height is 149 - 34 = 115, the
    // bottom of the thickness row (88 + 27).
    EXPECT_EQ(borders().contentHeight(), 115);
    const std::pair<juce::Component*, Rect> rows[] = {
        { borders().enableToggle.get(), { 0, 27, 300, 20 } },
        { &borders().colourLabel, { 0, 54, 90, 27 } },
        { borders().colourButton.get(), { 240, 54, 60, 27 } },
        { borders().thicknessSpinner.get(), { 240, 88, 60, 27 } },
        { borders().cornersSpinner.get(), { 240, 122, 60, 27 } },
    };
    for (const auto& [c, r] : rows)
        EXPECT_EQ(c->getBounds(), r);
}

TEST_F(Borders, ASwatchSetsTheColourRingsItClosesTheCallOutAndReachesTheConsole)
{
    auto& picker = *borders().colourPicker;
    EXPECT_EQ(picker.getWidth(), 244);
    EXPECT_EQ(picker.getHeight(), 206);
    const int xs[] = { 14, 61, 108, 155, 202 }, ys[] = { 20, 66, 112, 158 };
    // Five columns and four rows, filled row by row: swatch 8 is in column 3, row 1, at 155, 66.
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(picker.swatches[i]->getBounds(), Rect(xs[i % 5], ys[i / 5], 28, 28)) << i;
    // The default 0xff2c2c2c is in the palette, yet nothing is marked before a change.
    for (auto& s : picker.swatches)
        EXPECT_FALSE(s->selected.get());

    scene().border_enable.set(true);
    host.click(host.getLocalPoint(borders().colourButton.get(), borders().colourButton->getLocalBounds().getCentre()));
    // The picker belongs to the panel and is put into a call-out only while that is open, so its
    // parent tells whether it is open.
    ASSERT_TRUE(pumpUntil([&] { return picker.findParentComponentOfClass<juce::CallOutBox>() != nullptr; }, 3000));
    auto* box = picker.findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_TRUE(pumpUntil([&] { return box->getPeer() != nullptr && picker.isShowing(); }, 3000));
    testing_support::keepScreenshot(picker.createComponentSnapshot(picker.getLocalBounds()), "colour-picker");
    EXPECT_TRUE(drawing::near(drawing::snapshot(picker).getPixelAt(5, 100), 0xff383838));

    auto& swatch = *picker.swatches[8]; // 0xffff8d00
    auto& peer = *box->getPeer();
    // The call-out has its own window, so the position is worked out relative to that window and
    // not to the host.
    const auto at = peer.getComponent().getLocalPoint(&swatch, swatch.getLocalBounds().getCentre()).toFloat();
    testing_support::clickThroughPeer(peer, at);
    ASSERT_TRUE(pumpUntil([&] { return picker.findParentComponentOfClass<juce::CallOutBox>() == nullptr; }, 3000));
    EXPECT_EQ(scene().border_colour.get(), juce::Colour(0xffff8d00u));
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(picker.swatches[i]->selected.get(), i == 8) << i;
    const auto ring = drawing::snapshot(swatch);
    // The ring runs along the swatch's edge: y = 1 shows it, while the centre keeps the swatch's
    // own colour.
    EXPECT_TRUE(drawing::near(ring.getPixelAt(14, 1), 0xff1fd6ef, 2)) << drawing::hex(ring.getPixelAt(14, 1));
    EXPECT_TRUE(drawing::near(ring.getPixelAt(14, 14), 0xffff8d00, 2));
    // Scene 0 of the model is scene 1 in the console's addresses.
    ASSERT_TRUE(awaitSent("/show/scene/1/border_colour", 1));
    const auto args = sent("/show/scene/1/border_colour").back().arguments;
    ASSERT_EQ(args.size(), 1u);
    const auto text = args[0].text;
    // Eight hex digits with alpha first, here ffff8d00.
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(juce::String(text).getHexValue64(), 0xffff8d00);
}

TEST_F(Borders, TypedThicknessAndCornersAreLimitedAndCornersShowTheTypedPercentage)
{
    scene().border_enable.set(true);
    const struct
    {
        bool corners;
        const char* typed;
        // Thickness is stored as typed, limited to 1 to 100. Corners are typed as a percentage and
        // stored as a fraction limited to 0 to 1, so 53 gives 0.53 and 250 gives 1.0.
        double stored;
        const char* shown;
    } cases[] = {
        { false, "0", 1, "1" },     { false, "250", 100, "100" }, { false, "37", 37, "37" }, { true, "53", 0.53, "53" },
        { true, "59", 0.59, "59" }, { true, "250", 1.0, "100" },  { true, "0", 0.0, "0" },   { true, "29", 0.29, "29" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        juce::Component& spinner = c.corners ? static_cast<juce::Component&>(*borders().cornersSpinner)
                                             : static_cast<juce::Component&>(*borders().thicknessSpinner);
        typeInto(spinner, c.typed);
        if (c.corners)
            EXPECT_FLOAT_EQ(scene().corner_radius.get(), float(c.stored));
        else
            EXPECT_EQ(scene().border_size.get(), int(c.stored));
        EXPECT_EQ(dynamic_cast<juce::Label*>(spinner.getChildComponent(1))->getText(), c.shown);
    }
    // Every whole percentage shows as typed.
    for (int p = 0; p <= 100; ++p)
    {
        // Many hundredths have no exact float: 0.29f lies slightly below 0.29, so multiplying by
        // 100 in double and cutting off the fraction would give 28. The text has to be rounded.
        scene().corner_radius.set(float(p) / 100.0f);
        borders().cornersSpinner->UpdateText();
        EXPECT_EQ(dynamic_cast<juce::Label*>(borders().cornersSpinner->getChildComponent(1))->getText(),
                  juce::String(p));
    }
}

TEST_F(Borders, AThicknessDragSignalsItsStartAndEndToTheScene)
{
    scene().border_enable.set(true);
    std::vector<bool> seen;
    // Records every change of the hold flag, so an extra toggle during the drag would show up. The
    // connection is declared after the vector and so ends before the vector does.
    sigslot::scoped_connection watch = scene().border_colour_hold.changed.connect([&](bool v) { seen.push_back(v); });
    auto& caption = *borders().thicknessSpinner->getChildComponent(0);
    auto& peer = *host.getPeer();
    const auto from = inPeer(caption, caption.getLocalBounds().getCentre());
    const int left = juce::ModifierKeys::leftButtonModifier;
    // A move without a button, then press, drag by 4 px and release. The flag must be up from the
    // press, before any movement, and down again after the release.
    testing_support::sendMouse(peer, from, 0);
    testing_support::sendMouse(peer, from, left);
    EXPECT_TRUE(scene().border_colour_hold.get());
    testing_support::sendMouse(peer, from + juce::Point<float>(4, 0), left);
    testing_support::sendMouse(peer, from + juce::Point<float>(4, 0), 0);
    EXPECT_FALSE(scene().border_colour_hold.get());
    EXPECT_EQ(seen, (std::vector<bool> { true, false }));
    EXPECT_EQ(scene().border_size.get(), 6);
}

} // namespace composition_widgets_tests
