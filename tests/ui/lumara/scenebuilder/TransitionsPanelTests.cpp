// The transitions bar on a fake video console: the icon index of every
// transition against the bar's table, a menu choice reaching the console as
// its three messages in order, the time's steps and limits, the layout and
// where a press opens the menu.
#include "ui/lumara/scenebuilder/TransitionsPanel.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/FillComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

using drawing::argbAt;
using R = juce::Rectangle<int>;
using Type = LumaraEnums::TransitionType;
using Sub = LumaraEnums::TransitionSubType;

// Tests call make() themselves, so that bounds can be checked before bind() attaches the console.
// The panel is built on the rig's session and target and must not outlive them.
class Transitions : public lumara_ui_test::LumaraConsoleRig
{
protected:
    // The size matters: the bounds, press positions and pixels further down are all counted in a
    // panel of 232 x 46.
    void make()
    {
        panel = std::make_unique<TransitionsPanel>(*session, target);
        panel->setSize(232, 46);
    }
    void TearDown() override
    {
        // An open menu goes first and the pump lets its dismissal be delivered while the panel
        // still exists. The rig is torn down last because the panel was built on its session and
        // target.
        juce::PopupMenu::dismissAllActiveMenus();
        testing_support::pumpFor(50);
        panel.reset();
        LumaraConsoleRig::TearDown();
    }
    std::unique_ptr<TransitionsPanel> panel;
};

// The bar's items as its table lists them: (type, sub-type, invert) → index.
const std::map<std::tuple<int, int, bool>, int>& listedItems()
{
    // For type 3 the index follows from the sub-type: 2 * sub-type - 1, plus one when inverted.
    // Sub-type 7 inverted gives 13 + 1 = 14.
    static const std::map<std::tuple<int, int, bool>, int> items {
        { { 1, 0, false }, 1 },   { { 2, 1, false }, 2 },  { { 3, 2, false }, 3 },   { { 3, 2, true }, 4 },
        { { 3, 3, false }, 5 },   { { 3, 3, true }, 6 },   { { 3, 4, false }, 7 },   { { 3, 4, true }, 8 },
        { { 3, 5, false }, 9 },   { { 3, 5, true }, 10 },  { { 3, 6, false }, 11 },  { { 3, 6, true }, 12 },
        { { 3, 7, false }, 13 },  { { 3, 7, true }, 14 },  { { 3, 8, false }, 15 },  { { 3, 8, true }, 16 },
        { { 3, 9, false }, 17 },  { { 3, 9, true }, 18 },  { { 3, 10, false }, 19 }, { { 3, 10, true }, 20 },
        { { 3, 11, false }, 21 }, { { 3, 11, true }, 22 }, { { 3, 12, false }, 23 }, { { 3, 12, true }, 24 },
    };
    return items;
}

// The iterator also walks the submenus. An id that is not in the menu gives false as well, so a
// false answer alone does not prove that the item exists unticked.
bool tickedIn(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isTicked;
    return false;
}

// Looks up by the text shown, which also reaches submenu headings such as WIPE and BOX. The first
// entry with that text decides, and a missing one counts as unticked.
bool entryTicked(const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == name)
            return it.getItem().isTicked;
    return false;
}

} // namespace

TEST_F(Transitions, IconIndexOfEveryTransitionFollowsTheTableAndFallsBackToFade)
{
    // 6 types x 13 sub-types x 2 invert flags make 156 combinations. Those absent from the table
    // must come out as 1, the fade.
    for (int t = 0; t < 6; ++t)
        for (int s = 0; s < 13; ++s)
            for (bool v : { false, true })
            {
                const auto listed = listedItems().find({ t, s, v });
                // Fade has no invert flag of its own; the dip neither.
                int expected = listed != listedItems().end() ? listed->second : 1;
                // For these two pairs the type's number is also the index, whatever the flag: (2,
                // 1, true) is not in the table, yet it must give 2 and not the fallback 1.
                if ((t == 1 && s == 0) || (t == 2 && s == 1))
                    expected = t;
                EXPECT_EQ(TransitionIconIndex(Type(t), Sub(s), v), expected) << t << " " << s << " " << v;
            }
    // The way back: an index must return exactly the triple that leads to it, and have an icon to
    // draw.
    for (const auto& [triple, index] : listedItems())
    {
        const auto choice = transitionOfIndex(index);
        EXPECT_EQ(std::make_tuple(int(choice.type), int(choice.subType), choice.invert), triple) << index;
        EXPECT_NE(CreateTransitionIcon(index), nullptr) << index;
    }
    // Valid indices run from 1 to 24, so 0 and 25 are the nearest ones outside. They yield a fade
    // without invert.
    for (int outside : { 0, -1, 25, 1000 })
    {
        const auto choice = transitionOfIndex(outside);
        EXPECT_EQ(std::make_tuple(int(choice.type), int(choice.subType), choice.invert), std::make_tuple(1, 0, false));
    }
}

TEST_F(Transitions, ItemFourteenReachesTheConsoleAsTypeSubTypeAndInvertInOrder)
{
    make();
    bind();
    // Id 14 stands in the table for type 3, sub-type 7, inverted.
    panel->typeSelector->choose(14);
    // Waits for the message expected last. If one of the other two came after it or not at all,
    // the exact comparison of the list below would fail.
    ASSERT_TRUE(awaitSent("/show/invert_wipe", 1));
    std::vector<std::string> order;
    // Other traffic in the log is skipped by the address prefix. Arguments are compared as text,
    // hence the flag as "1".
    for (const auto& m : osc.messages())
        if (m.address.rfind("/show/", 0) == 0)
            order.push_back(m.address + " " + m.arguments[0].text);
    EXPECT_EQ(order, (std::vector<std::string> { "/show/transition wipe", "/show/transition_data box_bl",
                                                 "/show/invert_wipe 1" }));
    // Built anew after the choice, so the ticks reflect the current transition. The item is ticked
    // together with the headings above it, BOX inside WIPE, while the sibling DIRECTIONAL stays
    // clear.
    const auto menu = panel->typeSelector->buildMenu();
    EXPECT_TRUE(tickedIn(menu, 14));
    EXPECT_FALSE(tickedIn(menu, 1));
    EXPECT_TRUE(entryTicked(menu, "BOX"));
    EXPECT_TRUE(entryTicked(menu, "WIPE"));
    EXPECT_FALSE(entryTicked(menu, "DIRECTIONAL"));
    // Dismissed: nothing changes.
    osc.clearLog();
    // JUCE reports a menu closed without a choice as result 0. The pump afterwards leaves time for
    // a stray message to arrive before the log is found empty.
    panel->typeSelector->choose(0);
    testing_support::pumpFor(200);
    EXPECT_TRUE(osc.messages().empty());
}

TEST_F(Transitions, UnshowableTransitionsShowAndTickFadeWhileAWipeStaysTicked)
{
    make();
    bind();
    // None of these pairs is in the table, so each falls back to index 1. The last is still a wipe
    // by type, which is why its heading keeps the tick although item 1 is ticked too.
    const struct
    {
        const char* type;
        Type typeValue;
        const char* subType;
        Sub subValue;
        bool wipeTicked;
    } cases[] = {
        { "cut", Type::cut, "none", Sub::none, false },
        { "effect", Type::effect, "none", Sub::none, false },
        { "stinger", Type::stinger, "corners", Sub::corners, false },
        { "dip", Type::dip, "box_tl", Sub::boxTopLeft, false },
        { "wipe", Type::wipe, "none", Sub::none, true },
    };
    // The console's default transition is a fade.
    ASSERT_EQ(model().transition.type.get(), Type::fade);
    // The reference picture, taken while the model still holds the fade; each case below is
    // compared with it.
    const auto fade = drawing::snapshot(*panel);
    testing_support::keepScreenshot(fade, "transitions-bar-fade.png");
    for (const auto& c : cases)
    {
        // Type and sub-type arrive as separate messages, so the condition waits until the selector
        // holds both before the menu is built.
        ASSERT_TRUE(osc.sendMessage({ "/show/transition", { std::string(c.type) } }));
        ASSERT_TRUE(tell({ "/show/transition_data", { std::string(c.subType) } }, [&] {
            return panel->typeSelector->type.get() == c.typeValue && panel->typeSelector->subType.get() == c.subValue;
        })) << c.type;
        const auto menu = panel->typeSelector->buildMenu();
        EXPECT_TRUE(tickedIn(menu, 1)) << c.type;
        EXPECT_EQ(entryTicked(menu, "WIPE"), c.wipeTicked) << c.type;
        // The bar shows the fade icon, pixel for pixel.
        const auto image = drawing::snapshot(*panel);
        // The region covers the icon's slot, columns 14 to 48 and rows 5 to 39, with five columns
        // to spare on each side. ASSERT stops at the first differing pixel instead of reporting
        // hundreds.
        for (int y = 5; y < 40; ++y)
            for (int x = 9; x < 54; ++x)
                ASSERT_EQ(argbAt(image, x, y), argbAt(fade, x, y)) << c.type << " at " << x << ", " << y;
    }
}

TEST_F(Transitions, TimeStepsByATenthWithinZeroAndTenSeconds)
{
    make();
    bind();
    // Held in milliseconds as an integer, while the label shows seconds with one decimal: 1500
    // reads "1.5".
    auto& time = model().transition.transition_time;
    // A step is 100 ms, cut off at the limits: 9950 + 100 would be 10050 and becomes 10000, 50 -
    // 100 would be -50 and becomes 0. 9900 and 100 land exactly on a limit.
    const struct
    {
        int from;
        bool plus;
        int to;
    } steps[] = {
        { 9950, true, 10000 }, { 9900, true, 10000 }, { 50, false, 0 }, { 100, false, 0 }, { 1500, true, 1600 },
    };
    for (const auto& s : steps)
    {
        time.set(s.from);
        (s.plus ? panel->plusButton : panel->minusButton)->triggerClick();
        // triggerClick() only posts the click, so the value changes once messages are pumped.
        testing_support::pumpFor(10);
        EXPECT_EQ(time.get(), s.to) << s.from;
    }
    // At a limit the button that would pass it is disabled. This follows the value at once, with
    // no pump in between.
    time.set(0);
    EXPECT_FALSE(panel->minusButton->isEnabled());
    EXPECT_TRUE(panel->plusButton->isEnabled());
    EXPECT_EQ(panel->timeLabel.getText(), "0.0");
    time.set(10000);
    EXPECT_FALSE(panel->plusButton->isEnabled());
    EXPECT_EQ(panel->timeLabel.getText(), "10.0");

    osc.clearLog();
    // The other direction: a time told by the console must reach the model and the label.
    ASSERT_TRUE(tell({ "/show/transition_time", { std::string("1500") } }, [&] { return time.get() == 1500; }));
    EXPECT_EQ(panel->timeLabel.getText(), "1.5");
    time.set(100);
    EXPECT_EQ(panel->timeLabel.getText(), "0.1");
    // Sends of the earlier steps may still be on their way; the last one wins.
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] {
            const auto log = sent("/show/transition_time");
            return !log.empty() && log.back().arguments[0].text == "100";
        },
        testing_support::boundedWaitMs(5000)))
        << "the last time set reaches the console";
}

TEST_F(Transitions, LaysOutTheBarAndDrawsTheIconInItsSlot)
{
    make();
    // Neighbours share edges: the clock ends at 135 + 12 = 147 where the label starts, and the
    // label ends at 147 + 47 = 194 where the plus button starts. That button ends at 221, 11 short
    // of the right edge.
    EXPECT_EQ(panel->typeSelector->getBounds(), R(65, 0, 9, 46));
    EXPECT_EQ(panel->separator->getBounds(), R(85, 4, 1, 37));
    EXPECT_EQ(panel->minusButton->getBounds(), R(97, 11, 27, 23));
    EXPECT_EQ(panel->clockIcon->getBounds(), R(135, 16, 12, 14));
    EXPECT_EQ(panel->timeLabel.getBounds(), R(147, 0, 47, 46));
    EXPECT_EQ(panel->plusButton->getBounds(), R(194, 11, 27, 23));

    bind();
    // Before a console: fade; a left-to-right wipe fills the icon's left half.
    model().transition.type.set(Type::wipe);
    // Set on the model directly, so the picture depends on the panel following the model and not
    // on a menu choice.
    model().transition.transition_data.set(Sub::leftRight);
    const auto image = drawing::snapshot(*panel);
    testing_support::keepScreenshot(image, "transitions-bar-wipe.png");
    // The 40 x 40 icon drawn 35 x 35 from (14, 5): its left half cyan, its
    // right half black inside the outline.
    EXPECT_EQ(argbAt(image, 20, 22), 0xff1fd6efu);
    EXPECT_EQ(argbAt(image, 40, 22), 0xff000000u);
    // x = 5 lies left of the icon's slot and shows the bar's own background.
    EXPECT_EQ(argbAt(image, 5, 22), 0xff000000u);
}

TEST_F(Transitions, OnlyAPressLeftOfTheControlsOpensTheMenu)
{
    make();
    bind();
    ASSERT_NE(testing_support::showOnDesktop(*panel, { 50, 50 }), nullptr);
    // The selector spans x from 65 up to, but not including, 65 + 9 = 74. 80 is clearly beyond it,
    // and 73.6 would still count as inside if it were cut to 73 instead of rounded.
    panel->mouseDown(testing_support::pressAt(*panel, { 80.0f, 20.0f }));
    panel->mouseDown(testing_support::pressAt(*panel, { 73.6f, 20.0f })); // rounds to 74
    EXPECT_EQ(panel->typeSelector->menusOpened, 0);
    // A press on the icon itself, outside the selector's own bounds, opens the menu too.
    panel->mouseDown(testing_support::pressAt(*panel, { 30.0f, 20.0f }));
    EXPECT_EQ(panel->typeSelector->menusOpened, 1);
    // The pump lets the dismissal's result arrive, so the last check shows that closing the menu
    // leaves the transition alone.
    juce::PopupMenu::dismissAllActiveMenus();
    testing_support::pumpFor(100);
    EXPECT_EQ(model().transition.type.get(), Type::fade);
}
