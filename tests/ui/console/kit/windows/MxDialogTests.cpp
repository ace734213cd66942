// The console dialog's layouts, faces, buttons and signals, drawn into
// software snapshots; the window tests press it through the peer.
#include "tests/ui/common/Drawing.h"
#include "ui/common/AppFont.h"
#include "ui/console/kit/windows/MxDialogPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using drawing::argbAt;
using drawing::near;
using drawing::snapshot;
using Box = juce::Rectangle<int>;

// One row of the layout table. An empty button2 or button3 means that button must be hidden, and
// an empty iconArea leaves the icon unchecked; button1 and textArea are compared in every row.
struct LayoutCase
{
    std::string name;
    int layout;
    int numButtons; // -1: the layout's own
    Box button1, button2, button3, textArea, iconArea;
};

// The dialog with its title font forced to 18 pixels, laid out again.
void withEighteenPixelTitle(MxDialogComponent& c)
{
    // The font goes in before resized() because the text area follows its line height: at 18
    // pixels, four title lines are 72 high and three are 54, as the table expects. A failed ASSERT
    // here returns from this helper, not from the test that called it.
    c.textFont = getAppFont(0, 18.0f);
    ASSERT_FLOAT_EQ(c.textFont.getHeight(), 18.0f);
    c.resized();
}

} // namespace

TEST(MxDialog, LayoutsPlaceTheirButtonsTitleAndIcon)
{
    const Box none;
    // In the text-only rows a second button costs the title 45 pixels: the first button moves up
    // from 129 to 84 and the title shrinks from 115 to 70, so the gap between them stays at 7 (84
    // - 77).
    const std::vector<LayoutCase> cases = {
        { "text only, one button", 2, -1, { 76, 129, 185, 37 }, none, none, { 0, 7, 337, 115 }, none },
        { "text only raised to two buttons",
          2,
          2,
          { 76, 84, 185, 37 },
          { 76, 129, 185, 37 },
          none,
          { 0, 7, 337, 70 },
          none },
        { "small icon, two stacked",
          0,
          -1,
          { 29, 199, 279, 28 },
          { 29, 235, 279, 34 },
          none,
          { 0, 71, 337, 118 },
          { 0, 13, 337, 40 } },
        { "small icon, one button", 0, 1, { 29, 224, 278, 34 }, none, none, { 0, 71, 337, 118 }, { 0, 13, 337, 40 } },
        { "large icon, two side by side",
          1,
          -1,
          { 386, 294, 209, 69 },
          { 165, 294, 209, 69 },
          none,
          { 152, 173, 456, 72 },
          { 0, 52, 760, 69 } },
        { "large icon, one button",
          1,
          1,
          { 275, 299, 209, 69 },
          none,
          none,
          { 152, 173, 456, 72 },
          { 0, 52, 760, 69 } },
        { "large icon, three buttons",
          3,
          -1,
          { 497, 294, 209, 69 },
          { 275, 294, 210, 69 },
          { 54, 294, 209, 69 },
          { 152, 173, 456, 54 },
          { 0, 52, 760, 69 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Property_Base<bool> accessible(true);
        MxDialogPopup popup(c.layout, accessible);
        auto& d = popup.getContent();
        // Set after construction, so the new count has to take effect in the resized() that the
        // helper calls. Each row builds its own popup, and no count carries over to the next.
        if (c.numButtons >= 0)
            d.numButtons = c.numButtons;
        withEighteenPixelTitle(d);
        EXPECT_EQ(d.button1->getBounds(), c.button1);
        EXPECT_EQ(d.button2->isVisible(), !c.button2.isEmpty());
        EXPECT_EQ(d.button3->isVisible(), !c.button3.isEmpty());
        if (!c.button2.isEmpty())
        {
            EXPECT_EQ(d.button2->getBounds(), c.button2);
        }
        if (!c.button3.isEmpty())
        {
            EXPECT_EQ(d.button3->getBounds(), c.button3);
        }
        EXPECT_EQ(d.textArea, c.textArea);
        if (!c.iconArea.isEmpty())
        {
            EXPECT_EQ(d.iconArea, c.iconArea);
        }
    }
}

TEST(MxDialog, SmallIconLayoutsSeparatorsAndTheRealTitleFont)
{
    Property_Base<bool> accessible(true);
    MxDialogPopup small(IconSmall, accessible);
    auto& d = small.getContent();
    // The two lines touch: 67 + 2 = 69 and 69 + 2 = 71, which is where the title starts in the
    // small icon layout.
    EXPECT_EQ(d.separator1Area, juce::Rectangle<float>(0, 67, 337, 2));
    EXPECT_EQ(d.separator2Area, juce::Rectangle<float>(0, 69, 337, 2));

    // The large layouts give the title four (three) lines of the real font.
    MxDialogPopup large(IconLarge, accessible), three(IconLargeThreeButtons, accessible);
    // The height of a point-sized font depends on its metrics, so the expected value is computed
    // here. The fraction is dropped per line, before multiplying: a line of 21.6 would give 4 * 21
    // = 84, not 86.
    const int lineHeight = static_cast<int>(getAppFont(0, 1.0f).withPointHeight(18.0f).getHeight());
    EXPECT_EQ(large.getContent().textArea.getHeight(), 4 * lineHeight);
    EXPECT_EQ(three.getContent().textArea.getHeight(), 3 * lineHeight);
}

TEST(MxDialog, SubTextTakesTheFootOfTheTextZone)
{
    Property_Base<bool> accessible(true);
    MxDialogPopup popup(TextOnly, accessible);
    auto& d = popup.getContent();
    d.text = "Apply this setting now?";
    withEighteenPixelTitle(d);
    // The areas are read right after this call with no resized() between, so SetSubText has to lay
    // the dialog out itself. The title keeps one 18 pixel line at the top, and the sub text ends
    // at 122, the foot of the one-button text zone (7 + 115).
    d.SetSubText("The console restarts its USB audio.");
    EXPECT_EQ(d.textMaxLines, 1);
    EXPECT_EQ(d.textArea, Box(0, 7, 337, 18));
    EXPECT_EQ(d.subTextArea.getBottom(), 122) << "directly above the gap over the button";
    EXPECT_EQ(popup.getDescription(), "Apply this setting now? The console restarts its USB audio.");

    MxDialogPopup large(IconLarge, accessible);
    // This layout drops the text instead of keeping it undrawn, so the getter gives back nothing.
    large.getContent().SetSubText("never shown");
    EXPECT_TRUE(large.getContent().getSubText().isEmpty());
}

TEST(MxDialog, OtherLayoutsPlaceAndDrawNothing)
{
    Property_Base<bool> accessible(true);
    MxDialogPopup popup(7, accessible);
    auto& d = popup.getContent();
    EXPECT_TRUE(d.getBounds().isEmpty());
    // The dialog came out with no size, so it gets one by hand; otherwise the snapshot would have
    // no pixels to probe. The text is set so that a title drawn by mistake could show up.
    d.setSize(300, 200);
    d.text = "hidden";
    d.resized();
    EXPECT_TRUE(d.button1->getBounds().isEmpty());
    const auto shot = snapshot(d);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(argbAt(shot, x, y) >> 24, 0u) << x << "," << y;
}

TEST(MxDialog, FacesSeparatorsVeilAndButtonShading)
{
    Property_Base<bool> accessible(true);
    MxDialogPopup small(IconSmall, accessible);
    auto& d = small.getContent();
    // Known colours make the shading measurable: the last row of a button has about 0.71 of its
    // colour, so 0x7E (126) becomes 0x5A (90) and 0x34 (52) becomes 0x25 (37).
    d.button1->colour = juce::Colour(0xff127e00);
    d.button2->colour = juce::Colour(0xff343434);
    const auto shot = snapshot(d);
    EXPECT_TRUE(near(shot.getPixelAt(168, 0), 0xFF424242, 2)) << drawing::hex(shot.getPixelAt(168, 0));
    EXPECT_TRUE(near(shot.getPixelAt(168, 283), 0xFF2D2D2D, 2)) << drawing::hex(shot.getPixelAt(168, 283));
    EXPECT_EQ(argbAt(shot, 0, 0) >> 24, 0u) << "rounded corner";
    EXPECT_EQ(argbAt(shot, 100, 67), 0xFF2B2B2Bu);
    EXPECT_EQ(argbAt(shot, 100, 70), 0xFF505050u);
    // The probed rows are the last of each button: 199 + 28 - 1 = 226 and 235 + 34 - 1 = 268.
    EXPECT_TRUE(near(shot.getPixelAt(40, 199 + 27), 0xFF0C5A00, 3)) << drawing::hex(shot.getPixelAt(40, 226));
    EXPECT_TRUE(near(shot.getPixelAt(40, 235 + 33), 0xFF252525, 3)) << drawing::hex(shot.getPixelAt(40, 268));

    MxDialogPopup large(IconLarge, accessible);
    EXPECT_EQ(argbAt(snapshot(large.getContent()), 380, 10), 0xFF000000u);

    small.setSize(800, 600);
    // Integer division rounds the halves down, to 168 and 142, so the corner lands on (232, 158).
    EXPECT_EQ(d.getBounds(), Box(400 - 337 / 2, 300 - 284 / 2, 337, 284)) << "centred on (400, 300)";
    const auto veil = snapshot(small);
    EXPECT_TRUE(near(veil.getPixelAt(5, 5), 0x80000000, 1)) << drawing::hex(veil.getPixelAt(5, 5));

    // While held, the second row from the top has the colour the foot had before. JUCE keeps a
    // component's alpha in eight bits, so 0.7 comes back slightly off and needs the tolerance,
    // while 1.0 is exact.
    d.button1->setState(juce::Button::buttonDown);
    EXPECT_NEAR(d.button1->label.getAlpha(), 0.7f, 0.005f);
    const auto held = snapshot(d);
    EXPECT_TRUE(near(held.getPixelAt(40, 200), 0xFF0C5A00, 3)) << drawing::hex(held.getPixelAt(40, 200));
    d.button1->setState(juce::Button::buttonNormal);
    EXPECT_FLOAT_EQ(d.button1->label.getAlpha(), 1.0f);
}

TEST(MxDialog, AButtonRunsItsActionThenHidesAndShowingClearsTheFlag)
{
    Property_Base<bool> accessible(true);
    MxDialogPopup popup(IconLargeThreeButtons, accessible);
    auto& d = popup.getContent();
    std::vector<std::string> seen;
    // Records whether the popup is still up when the action runs, which pins the order: action
    // first, hiding second.
    d.SetButton1Function([&] { seen.push_back(popup.isVisible() ? "1 while shown" : "1 hidden"); });
    d.button2Function = [&] { seen.push_back("2"); };
    popup.shown(true);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(accessible.get());
    popup.show(true);
    EXPECT_FALSE(accessible.get()) << "shown again: still cleared";

    d.button1->onClick();
    EXPECT_EQ(seen, std::vector<std::string> { "1 while shown" });
    EXPECT_FALSE(popup.isVisible());
    // Hiding gives the flag back, so it is false just while the popup is up.
    EXPECT_TRUE(accessible.get());

    popup.shown(true);
    d.button3->onClick(); // the default action does nothing
    EXPECT_FALSE(popup.isVisible());
    // If button 2 kept its action, the click below would add "2" to seen; the list must keep its
    // single entry from the first click.
    d.ResetButtonFunctions();
    popup.shown(true);
    d.button2->onClick();
    EXPECT_EQ(seen.size(), 1u) << "reset";
    // Calling an empty std::function throws std::bad_function_call, so the click below would fail
    // the test if the null were stored as it is.
    d.SetButton1Function(nullptr);
    d.button1->onClick(); // an empty action is never installed
}
