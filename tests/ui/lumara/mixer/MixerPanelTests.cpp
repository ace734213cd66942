// The audio mixer view: its selectors and round buttons, the add-strip
// pop-over against the groups written out here, and the whole panel bound to
// the fake video console: strips placed and metered, locks, the delay text,
// and a strip dragged through the peer.
#include "ui/lumara/mixer/MixSelectors.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/NewStripPopover.h"
#include "ui/lumara/mixer/Strip.h"

#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraMixColours.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FillComponent.h"
#include "ui/common/MeterComponent.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using testing_support::pumpFor;
using testing_support::pumpUntil;

namespace {

using Mix = LumaraEnums::MixType;

// Turns mixes into their menu captions and keeps the order, so a menu can be compared with a plain
// list and a mismatch prints readable names.
std::vector<juce::String> texts(const std::vector<Mix>& mixes)
{
    std::vector<juce::String> out;
    for (auto m : mixes)
        out.push_back(mixText(m));
    return out;
}

} // namespace

// --- selectors and buttons -------------------------------------------------------------

TEST(MixSelectors, TheMenuOffersTheMixesOfTheConsoleModelInMenuOrder)
{
    const std::vector<juce::String> full { "LIVE MIX", "HEADPHONE 1", "HEADPHONE 2", "MONITOR", "HDMI A",
                                           "HDMI B",   "RECORDING",   "BLUETOOTH",   "USB 1",   "USB 1 CHAT",
                                           "USB 2",    "USB 4",       "USB 5",       "NETWORK" };
    // The full list without MONITOR, HDMI B and USB 5: eleven entries against fourteen, the rest
    // in the same order.
    const std::vector<juce::String> small { "LIVE MIX",  "HEADPHONE 1", "HEADPHONE 2", "HDMI A",
                                            "RECORDING", "BLUETOOTH",   "USB 1",       "USB 1 CHAT",
                                            "USB 2",     "USB 4",       "NETWORK" };
    struct Row
    {
        int model;
        const std::vector<juce::String>& expected;
    };
    // Models 1 and 2 get the short menu. 99 is no model used elsewhere in this table and is
    // expected to fall back to the full menu, not to an empty one.
    for (const auto& row : { Row { 0, full }, Row { 1, small }, Row { 2, small }, Row { 3, full }, Row { 99, full } })
        EXPECT_EQ(texts(mixMenuFor(LumaraBoardConfig::Model(row.model))), row.expected) << row.model;
    // Menu order is not the numeric order of the mixes: the fifth entry has the value 11. Code
    // must therefore go through the order table and never take a row number for a mix.
    EXPECT_EQ(int(MixMenuOrder()[4]), 11);
    // Valid mixes run from 0 to 13. 14 is the first value past them, and -1 checks the lower end;
    // both must give an empty text and a null icon instead of reading outside a table.
    for (int bad : { 14, 99, -1 })
    {
        EXPECT_EQ(mixText(Mix(bad)), juce::String());
        EXPECT_EQ(CreateMixIcon(Mix(bad)), nullptr);
    }
    for (int m = 0; m < 14; ++m)
        EXPECT_NE(CreateMixIcon(Mix(m)), nullptr) << m;
}

TEST(MixSelectors, AChosenMixIsSetWithTheChevronUpOnlyWhileTheMenuIsOpen)
{
    // The property is shared with the selector: a choice in the menu lands here, and a value set
    // from outside, as at the end of the test, changes the caption. It is declared first and so
    // outlives the selector.
    Property_Base<Mix> mix { Mix::stream };
    MixerPanel::MixSelector selector(mix);
    selector.setSize(253, 35);
    EXPECT_EQ(selector.getCaption(), "LIVE MIX");
    auto* peer = testing_support::showOnDesktop(selector, { 100, 100 });
    ASSERT_NE(peer, nullptr);
    // The chevron's middle column, 13 from the right, differs between up and down.
    const auto chevron = [&] {
        // Reads seven pixels down one column and writes them as a string of # and dots, so two
        // chevrons compare with a plain equality and a failure prints their shapes.
        const auto image = drawing::snapshot(selector);
        juce::String column;
        for (int y = 14; y < 21; ++y)
            column << (image.getPixelAt(234, y).getBrightness() > 0.5f ? "#" : ".");
        return column;
    };
    // Taken before the click, as the reference for the closed state. It is compared twice: it must
    // differ while the menu is open and match again once a row is chosen.
    const auto down = chevron();
    testing_support::clickThroughPeer(*peer, { 120.0f, 17.0f });
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    EXPECT_TRUE(selector.open.get());
    EXPECT_NE(chevron(), down);
    testing_support::keepScreenshot(drawing::snapshot(selector), "mix-selector-open.png");
    // Rows count from 0 in the full menu, so LIVE MIX is row 0 and USB 1 CHAT row 9. The item id
    // is the mix value plus one, 8 for 7, because JUCE's popup menu reports 0 when nothing was
    // chosen.
    ASSERT_TRUE(testing_support::clickMenuRow(9)); // USB 1 CHAT, id 8
    // The menu's result comes back through the message loop, so the closing has to be pumped for
    // before the mix is read.
    ASSERT_TRUE(pumpUntil([&] { return !selector.open.get(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(mix.get(), Mix::usb1chat);
    EXPECT_EQ(selector.getCaption(), "USB 1 CHAT");
    EXPECT_EQ(chevron(), down);

    // Dismissed: nothing chosen, closed again; destroyed while open: no call.
    selector.mouseDown(testing_support::pressAt(selector, { 10.0f, 10.0f }));
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpUntil([&] { return !selector.open.get(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(mix.get(), Mix::usb1chat);
    selector.removeFromDesktop();

    // A second selector on the same property, destroyed while its menu is still up. The menu's
    // result can arrive after the selector is gone, and must then neither reach the dead object
    // nor change the mix.
    auto doomed = std::make_unique<MixerPanel::MixSelector>(mix);
    doomed->setSize(253, 35);
    ASSERT_NE(testing_support::showOnDesktop(*doomed, { 100, 200 }), nullptr) << "the selector on the desktop";
    doomed->mouseDown(testing_support::pressAt(*doomed, { 10.0f, 10.0f }));
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    doomed.reset();
    // Gives a late menu result time to be delivered; without this the test would end before such a
    // callback could run.
    pumpFor(200);
    EXPECT_EQ(mix.get(), Mix::usb1chat);
    // A value outside the range leaves the selector with no caption and no icon. The selector is
    // already off the desktop here but still follows the property.
    mix.set(Mix(99));
    EXPECT_EQ(selector.getCaption(), juce::String());
    EXPECT_FALSE(selector.hasIcon());
}

TEST(MixSelectors, OutputSelectorWidensForMixMinusAndItsHighlightFollowsTheSelection)
{
    LumaraLookAndFeel look; // the window's, which draws transparent buttons as nothing
    MixerPanel::OutputMixSelector selector;
    selector.setLookAndFeel(&look);
    selector.setTopLeftPosition(40, 7);
    // The selector sizes itself: the test sets a position and no size. The width later grows by
    // 104, exactly the MIX MINUS button's width, from 214 to 318, while the top left corner stays
    // put.
    EXPECT_EQ(selector.getBounds(), juce::Rectangle<int>(40, 7, 214, 35));
    EXPECT_FALSE(selector.mixMinusButton.isVisible());
    selector.mixMinusAvailable.set(true);
    EXPECT_EQ(selector.getBounds(), juce::Rectangle<int>(40, 7, 318, 35));
    EXPECT_TRUE(selector.mixMinusButton.isVisible());
    // The button starts where the narrow selector's content ended, 214 - 3 = 211, and leaves the
    // same margin of 3 on the right: 211 + 104 + 3 = 318.
    EXPECT_EQ(selector.mixMinusButton.getBounds(), juce::Rectangle<int>(211, 3, 104, 29));
    EXPECT_EQ(selector.mixMinusButton.getButtonText(), "MIX MINUS");

    struct Row
    {
        int selection;
        int litX; // a point of the lit button's plate, clear of its text
    };
    // The points lie 104 apart, one button width. The last, 213, is two pixels inside the MIX
    // MINUS button, which starts at 211.
    const int xs[] = { 5, 109, 213 }; // live mix, custom, mix minus
    // The order on screen differs from the values: custom is 2 but stands in the middle, and mix
    // minus is 1 but stands last. The selection 7 is unknown; its -1 equals none of the points, so
    // all three buttons are expected unlit.
    for (const auto& row : { Row { 0, xs[0] }, Row { 2, xs[1] }, Row { 1, xs[2] }, Row { 7, -1 } })
    {
        selector.selection.set(LumaraEnums::OutputMixSelection(row.selection));
        const auto image = drawing::snapshot(selector);
        // Checks all three points for each selection, so a highlight left behind on the previous
        // button fails as well as one that is missing.
        for (int x : xs)
            EXPECT_EQ(drawing::near(image.getPixelAt(x, 5), 0xff375266, 2), x == row.litX)
                << row.selection << " at " << x << ": " << drawing::hex(image.getPixelAt(x, 5));
        if (row.selection == 2)
            testing_support::keepScreenshot(image, "output-selector-custom.png");
    }
    // The selection is still 7 from the last row, so reaching 2 proves the click did it. JUCE
    // delivers triggerClick() through the message loop, hence the wait.
    selector.customButton.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return int(selector.selection.get()) == 2; }, testing_support::boundedWaitMs(3000)));
    selector.mixMinusAvailable.set(false);
    EXPECT_EQ(selector.getBounds(), juce::Rectangle<int>(40, 7, 214, 35));
    // Detaches the look while both objects are alive, since JUCE expects a look-and-feel to have
    // no users left when it is destroyed.
    selector.setLookAndFeel(nullptr);
}

TEST(MixSelectors, RoundButtonHoldFiresOnlyTheHoldAndTheLightMirrorsTheOwner)
{
    // The button measures the hold on this clock, so half a second passes at once and does not
    // depend on the speed of the machine.
    ManualClock clock;
    // The icon is a plain white square, so the pixel in the middle of the button shows directly
    // which colour the icon is drawn in.
    MixerPanel::Button button(
        juce::Drawable::createFromSVG(*juce::parseXML(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22"><rect width="22" height="22" fill="#ffffff"/></svg>)")),
        clock);
    button.setSize(38, 38);
    int taps = 0, holds = 0;
    button.onTap.connect([&] { ++taps; });
    button.onHold.connect([&] { ++holds; });
    auto* peer = testing_support::showOnDesktop(button, { 60, 60 });
    ASSERT_NE(peer, nullptr);
    testing_support::sendMouse(*peer, { 19.0f, 19.0f }, juce::ModifierKeys::leftButtonModifier);
    // Time moves while the mouse is still down, so the hold fires before the release. The release
    // that follows must then not count as a tap as well.
    clock.advance(500);
    testing_support::sendMouse(*peer, { 19.0f, 19.0f }, 0);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(button.getToggleState()) << "the light is the owner's";
    // A quick click, with no time passing on the clock, gives one tap and leaves the hold count at
    // 1.
    testing_support::clickThroughPeer(*peer, { 19.0f, 19.0f });
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(holds, 1);

    const auto unlit = drawing::snapshot(button);
    // The owner sets the light without a notification. The two snapshots differ in this state
    // alone: the icon goes from white to green and the ring at the left edge from dark grey to
    // white.
    button.setToggleState(true, juce::dontSendNotification);
    const auto lit = drawing::snapshot(button);
    testing_support::keepScreenshot(lit, "round-button-lit.png");
    EXPECT_TRUE(drawing::near(lit.getPixelAt(1, 19), 0xffffffff, 10)) << drawing::hex(lit.getPixelAt(1, 19));
    EXPECT_TRUE(drawing::near(lit.getPixelAt(2, 19), 0xff555555, 20)) << drawing::hex(lit.getPixelAt(2, 19));
    EXPECT_TRUE(drawing::near(lit.getPixelAt(19, 19), 0xff1fef81)) << drawing::hex(lit.getPixelAt(19, 19));
    EXPECT_TRUE(drawing::near(unlit.getPixelAt(19, 19), 0xffffffff));
    EXPECT_TRUE(drawing::near(unlit.getPixelAt(1, 19), 0xff383838, 10)) << drawing::hex(unlit.getPixelAt(1, 19));
    button.removeFromDesktop();
}

// --- the add-strip pop-over ------------------------------------------------------------

class AddStrip : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base only returns from the base's own SetUp(), so the failure has
        // to be asked for here before anything is built on the session.
        lumara_ui_test::LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        bind();
        record->lumaraModel.set(LumaraBoardConfig::Model(0));
        button = std::make_unique<NewStripButton>(*session, target);
        button->setSize(120, 200);
    }
    void TearDown() override
    {
        // TearDown() also runs when SetUp() gave up early, so the button may be null.
        if (button != nullptr && button->isOnDesktop())
            button->removeFromDesktop();
        // The button goes before the rig because it was built on the rig's session. The short pump
        // lets messages posted by its destruction, such as the closing of an open box, be handled
        // while the session still exists.
        button.reset();
        pumpFor(50);
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    // The pop-over is reached through the button, not through a box, so its items can be read and
    // updated with no box open.
    NewStripPopover& popover() { return button->popover; }
    void enable(std::initializer_list<int> types)
    {
        // Everything is switched off first, so the sources listed are exactly the enabled ones,
        // whatever an earlier step left. The list holds source types, which are also the indices
        // into the array.
        for (auto& s : model().audioSources)
            s.enabled.set(false);
        for (int t : types)
            model().audioSources[std::size_t(t)].enabled.set(true);
    }
    // Bit 0 the pair, 1 and 2 its halves.
    int visibleBits(int p, int a, int b)
    {
        // The shift binds tighter than the or, so the three flags land in bits 0, 1 and 2: pair
        // hidden and both halves shown gives 0b110. isVisible() is the item's own flag and needs
        // no box on screen.
        auto& items = popover().items;
        return int(items[std::size_t(p)]->isVisible()) | int(items[std::size_t(a)]->isVisible()) << 1
               | int(items[std::size_t(b)]->isVisible()) << 2;
    }
    int enabledBits(int p, int a, int b)
    {
        // Packed as in visibleBits(), but JUCE counts a component as enabled only while its
        // parents are enabled too.
        auto& items = popover().items;
        return int(items[std::size_t(p)]->isEnabled()) | int(items[std::size_t(a)]->isEnabled()) << 1
               | int(items[std::size_t(b)]->isEnabled()) << 2;
    }
    juce::CallOutBox* openBox()
    {
        // The pop-over's parent may be set before the box is on screen, so both are waited for. On
        // a timeout the result is null, which callers must check.
        juce::CallOutBox* found = nullptr;
        if (!pumpUntil([&] {
                found = popover().findParentComponentOfClass<juce::CallOutBox>();
                return found != nullptr && found->isShowing();
            }))
            return nullptr;
        return found;
    }
    std::unique_ptr<NewStripButton> button;
};

TEST_F(AddStrip, GroupsOfferAPairOrItsHalvesWithTheEnabledOnesGreyed)
{
    // en: bit 0 the pair enabled, 1 the left half, 2 the right half.
    struct Row
    {
        // The expected bits for each input. With the left half enabled, en is 2: both halves show
        // (0b110) and only the right one can still be chosen (0b100). The two tables below part at
        // en 0, where the combo group shows its halves and the others their pair, and at 3, 5 and
        // 7, where the pair is enabled together with a half.
        int en, visible, enabled;
    };
    // The combo pair shows only while it is enabled.
    const Row combo[] = { { 0, 0b110, 0b111 }, { 1, 0b001, 0b000 }, { 2, 0b110, 0b100 }, { 3, 0b001, 0b000 },
                          { 4, 0b110, 0b010 }, { 5, 0b001, 0b000 }, { 6, 0b110, 0b000 }, { 7, 0b001, 0b000 } };
    // The other pairs show while neither half is enabled.
    const Row pair[] = { { 0, 0b001, 0b111 }, { 1, 0b001, 0b000 }, { 2, 0b110, 0b100 }, { 3, 0b110, 0b000 },
                         { 4, 0b110, 0b010 }, { 5, 0b110, 0b000 }, { 6, 0b110, 0b000 }, { 7, 0b110, 0b000 } };
    struct Group
    {
        int p, a, b;
        const Row* rows;
    };
    // The three numbers are the item indices of the pair, its left half and its right half. They
    // follow no fixed pattern: the pair 2 comes after its halves 0 and 1, while the pair 23 comes
    // before 25 and 26.
    const Group groups[] = { { 2, 0, 1, combo },   { 9, 7, 8, pair },    { 12, 10, 11, pair }, { 15, 13, 14, pair },
                             { 18, 16, 17, pair }, { 23, 25, 26, pair }, { 24, 27, 28, pair } };
    for (const auto& g : groups)
        for (int r = 0; r < 8; ++r)
        {
            const auto& row = g.rows[r];
            SCOPED_TRACE(testing::Message() << "pair " << g.p << " en " << row.en);
            std::vector<int> on;
            if (row.en & 1)
                on.push_back(g.p);
            if (row.en & 2)
                on.push_back(g.a);
            if (row.en & 4)
                on.push_back(g.b);
            enable({});
            // enable() takes an initializer list, which cannot be made from a vector at run time,
            // so it just clears here and the chosen sources are set one by one.
            for (int t : on)
                model().audioSources[std::size_t(t)].enabled.set(true);
            popover().Update();
            EXPECT_EQ(visibleBits(g.p, g.a, g.b), row.visible);
            EXPECT_EQ(enabledBits(g.p, g.a, g.b), row.enabled);
        }
    // Sources outside the groups have no halves to swap with, so an enabled one stays in the list,
    // greyed and dimmed.
    enable({ 3, 20 });
    popover().Update();
    EXPECT_FALSE(popover().items[3]->isEnabled());
    EXPECT_FALSE(popover().items[20]->isEnabled());
    EXPECT_TRUE(popover().items[4]->isEnabled());
    // JUCE stores a component's alpha in eight bits, so 0.3 comes back slightly off; the tolerance
    // covers one step of 1/255.
    EXPECT_NEAR(popover().items[3]->getAlpha(), 0.3f, 0.005f);
}

TEST_F(AddStrip, SizeFollowsTheVisibleItemsTheNamesAndTheModelLayout)
{
    enable({});
    popover().Update();
    // Rows are 42 apart with one pixel less at the end: 20 * 42 - 1 = 839. With nothing enabled
    // the combo group gives two rows and the six other groups one each, which leaves twelve for
    // the ungrouped sources.
    EXPECT_EQ(popover().getHeight(), 839) << "20 items";
    EXPECT_EQ(popover().getWidth(), 180);
    EXPECT_EQ(popover().items[5]->text.get(), "VIDEO CLIPS");
    const juce::String longName = "THE LONGEST NAME A SOURCE EVER HAD ON THIS CONSOLE";
    model().audioSources[5].name.set(longName.toStdString());
    popover().Update();
    EXPECT_EQ(popover().items[5]->text.get(), longName);
    // The width follows the longest text, rounded up to a whole pixel, plus 75. With the short
    // names before it the pop-over was 180 wide.
    EXPECT_EQ(popover().getWidth(), int(std::ceil(GetLumaraFontOfHeight(14.0f).getStringWidthFloat(longName))) + 75);

    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    popover().Update();
    for (int t : { 16, 17, 18, 24, 27, 28 })
        EXPECT_FALSE(popover().items[std::size_t(t)]->isVisible()) << t;
    // This model drops two whole groups, 16 to 18 and 24 with 27 and 28. Each showed one row, its
    // pair, so 20 rows become 18 and the height 755.
    EXPECT_EQ(popover().getHeight(), 18 * 42 - 1);
    // A tab, a line break and a control character in one name and 300 wide letters in another:
    // updating and drawing must get through both, and the long text must be kept whole.
    const std::string controls = "A\tB\nC\x01";
    model().audioSources[6].name.set(controls);
    model().audioSources[7].name.set(std::string(300, 'W'));
    popover().Update();
    EXPECT_EQ(popover().items[7]->text.get().length(), 300);
    testing_support::keepScreenshot(drawing::snapshot(popover()), "new-strip-popover.png");
}

TEST_F(AddStrip, AChoiceEnablesTheSourceAndClosesAndASecondClickOpensANewBox)
{
    // With source 0 on, the combo group shows both halves and leaves the second one free, which is
    // the row chosen further down.
    enable({ 0 });
    auto* peer = testing_support::showOnDesktop(*button, { 300, 100 });
    ASSERT_NE(peer, nullptr);
    testing_support::clickThroughPeer(*peer, { 60.0f, 100.0f });
    auto* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getComponentID(), "noBgStyle");
    // No box background: the pixel beside the content is the desktop's.
    const auto shot = box->createComponentSnapshot(box->getLocalBounds(), true, 1.0f);
    EXPECT_EQ(shot.getPixelAt(1, 1).getAlpha(), 0) << drawing::hex(shot.getPixelAt(1, 1));
    testing_support::keepScreenshot(shot, "new-strip-box.png");

    // The safe pointer turns null when the box is deleted. It is taken before the second click, as
    // afterwards the raw pointer may no longer be valid.
    juce::Component::SafePointer<juce::CallOutBox> first(box);
    testing_support::clickThroughPeer(*peer, { 60.0f, 100.0f });
    // The old box has to be gone before openBox() is called again: it looks for the box around the
    // pop-over and could otherwise return the one that is closing.
    ASSERT_TRUE(pumpUntil([&] { return first == nullptr; }, testing_support::boundedWaitMs(5000)))
        << "the old box closes";
    auto* second = openBox();
    ASSERT_NE(second, nullptr);

    // COMBO 2 (the second visible row) enables source 1 and closes.
    auto& item = *popover().items[1];
    ASSERT_TRUE(item.isVisible() && item.isEnabled());
    // The item's centre is in screen coordinates; taking off the position of the box's window
    // gives the point within that window, which is what the peer expects.
    const auto at = item.getScreenBounds().getCentre();
    auto* boxPeer = second->getPeer();
    ASSERT_NE(boxPeer, nullptr);
    testing_support::clickThroughPeer(*boxPeer, (at - boxPeer->getBounds().getPosition()).toFloat());
    ASSERT_TRUE(pumpUntil([&] { return model().audioSources[1].enabled.get(); }, testing_support::boundedWaitMs(5000)));
    juce::Component::SafePointer<juce::CallOutBox> closing(second);
    EXPECT_TRUE(pumpUntil([&] { return closing == nullptr; }, testing_support::boundedWaitMs(5000)));
}

TEST_F(AddStrip, AButtonDestroyedWithItsBoxOpenLeavesNothingBehind)
{
    auto* peer = testing_support::showOnDesktop(*button, { 300, 100 });
    ASSERT_NE(peer, nullptr);
    button->openPopover();
    juce::Component::SafePointer<juce::CallOutBox> box(openBox());
    ASSERT_NE(box, nullptr);
    // Starts watching before the button is destroyed, so an assertion raised during the
    // destruction or in the later closing of the box is caught.
    drawing::AssertionWatch watch;
    button.reset();
    EXPECT_TRUE(pumpUntil([&] { return box == nullptr; }, testing_support::boundedWaitMs(5000)));
    EXPECT_FALSE(watch.assertionRaised());
}

// --- the panel ------------------------------------------------------------------------------

class Mixer : public lumara_ui_test::LumaraConsoleRig
{
protected:
    // Chosen against nine strips of 120: 1145 - 1080 leaves 65, which makes ten gaps of 6.5. The
    // half pixel brings the rounding of the places into the tests.
    static constexpr int width = 1145, height = 518;

    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        record->lumaraModel.set(LumaraBoardConfig::Model(0));
        panel = std::make_unique<MixerPanel>(*session, target, dialogues);
        panel->setLookAndFeel(&look);
        panel->setSize(width, height);
        // Counted with the panel built but not yet bound, so this is the number of timers when no
        // meters tick. Taken after bind() it would include the meter timer and the later
        // comparisons would mean nothing.
        idleTimers = clock.manualClock().runningTimers();
        bind();
        panel->built.set(true);
    }
    void TearDown() override
    {
        if (panel != nullptr)
        {
            if (panel->isOnDesktop())
                panel->removeFromDesktop();
            // The panel lets go of the look, then is destroyed, and the rig goes last, since the
            // panel was built on the rig's session.
            panel->setLookAndFeel(nullptr);
        }
        panel.reset();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    // Sources by (type, position), every other one disabled.
    void place(std::initializer_list<std::pair<int, int>> sources)
    {
        for (auto& s : model().audioSources)
            s.enabled.set(false);
        for (auto [t, p] : sources)
        {
            // The position is written before the source is enabled, so a strip does not show up at
            // its old place first.
            model().audioSources[std::size_t(t)].position.set(p);
            model().audioSources[std::size_t(t)].enabled.set(true);
        }
    }
    // The index is the source type and not the place in the row: strip(20) may well stand third
    // from the left.
    Strip& strip(int i) { return *panel->strips[std::size_t(i)]; }
    // Lists the types in ascending order whatever the places are, so the expected lists in the
    // tests are sorted by type too.
    std::vector<int> visibleStrips()
    {
        std::vector<int> v;
        for (int i = 0; i < MixerPanel::stripCount; ++i)
            if (strip(i).isVisible())
                v.push_back(i);
        return v;
    }

    // Both are declared before the panel that uses them, so they are also destroyed after it.
    LumaraLookAndFeel look;
    LumaraDialogues dialogues;
    std::unique_ptr<MixerPanel> panel;
    std::size_t idleTimers = 0;
};

TEST_F(Mixer, NineStripsFillTheRowUnderTheTopRowOfControls)
{
    place({ { 0, 0 }, { 1, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 9, 6 }, { 19, 7 }, { 20, 8 } });
    const float gap = (width - 1080) / 10.0f;
    const int order[] = { 0, 1, 3, 4, 5, 6, 9, 19, 20 };
    for (int p = 0; p < 9; ++p)
    {
        const auto b = strip(order[p]).getBounds();
        // Each left edge is rounded from its exact value, so the error does not add up along the
        // row: place 1 is 126.5 and becomes 127, place 2 is exactly 253. The coordinates are those
        // of the strip area, hence y is 0.
        EXPECT_EQ(b, juce::Rectangle<int>(int(std::lround(p * (120 + gap))), 0, 120, 450)) << p;
    }
    EXPECT_EQ(panel->stripArea.getPosition(), juce::Point<int>(6, 58)); // 6.5 to the even pixel
    EXPECT_EQ(panel->stripArea.getWidth(), 1132) << "nine strips and eight gaps";
    EXPECT_FALSE(panel->newStripButton->isVisible());
    EXPECT_EQ(panel->mixSelector->getWidth(), 253);
    EXPECT_EQ(panel->mixSelector->getHeight(), 35);
    for (auto* b : { panel->levelonButton.get(), panel->delayButton.get() })
    {
        EXPECT_EQ(b->getWidth(), 38);
        EXPECT_EQ(b->getY(), 10);
    }
    EXPECT_EQ(panel->masterMeter->getWidth(), 205);
    EXPECT_EQ(panel->masterMeter->getHeight(), 20);
    EXPECT_EQ(panel->masterMeter->getRight(), width - 7 - 14 + 1);
    EXPECT_EQ(panel->leftLabel.getText(), "L");
    EXPECT_EQ(panel->rightLabel.getText(), "R");
    EXPECT_EQ(panel->rightLabel.getY(), panel->leftLabel.getY() + 12);
    EXPECT_NEAR(panel->leftLabel.getRight(), panel->masterMeter->getX(), 1);

    const auto image = drawing::snapshot(*panel);
    testing_support::keepScreenshot(image, "mixer-nine-strips.png");
    EXPECT_TRUE(drawing::near(image.getPixelAt(0, 0), 0xff383838, 4)) << drawing::hex(image.getPixelAt(0, 0));
    // A point in the margin left of the strips, which start at x 6, shows the panel's black ground
    // below the grey top row.
    EXPECT_TRUE(drawing::near(image.getPixelAt(3, 300), 0xff000000)) << drawing::hex(image.getPixelAt(3, 300));
}

TEST_F(Mixer, StripsShowByEnabledAndPositionAndTheAddButtonWhileFewerThanNine)
{
    struct Row
    {
        const char* what;
        std::vector<std::pair<int, int>> sources;
        std::vector<int> visible;
        bool addButton;
    };
    // The largest int: adding one to such a place or multiplying it by the strip width would
    // overflow, so it has to be ruled out before any arithmetic.
    const int huge = std::numeric_limits<int>::max();
    // The add button goes by the number of enabled sources, not of visible strips: the one at -1
    // is hidden but still counts as the ninth. A place beyond the row, such as 9, does not hide a
    // strip.
    const Row rows[] = {
        { "eight",
          { { 0, 0 }, { 1, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 9, 6 }, { 19, 7 } },
          { 0, 1, 3, 4, 5, 6, 9, 19 },
          true },
        { "nine with one unplaced",
          { { 0, 0 }, { 1, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 9, 6 }, { 19, 7 }, { 20, -1 } },
          { 0, 1, 3, 4, 5, 6, 9, 19 },
          false },
        { "ten",
          { { 0, 0 }, { 1, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 9, 6 }, { 19, 7 }, { 20, 8 }, { 21, 9 } },
          { 0, 1, 3, 4, 5, 6, 9, 19, 20, 21 },
          false },
        { "far places", { { 3, 0 }, { 4, 9 }, { 5, huge } }, { 3, 4, 5 }, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Clears the sources of the previous row, which would otherwise still count.
        place({});
        for (auto [t, p] : row.sources)
        {
            model().audioSources[std::size_t(t)].position.set(p);
            model().audioSources[std::size_t(t)].enabled.set(true);
        }
        EXPECT_EQ(visibleStrips(), row.visible);
        EXPECT_EQ(panel->newStripButton->isVisible(), row.addButton);
    }
    // The last row of the table still holds here: source 3 is at place 0 and the two others are
    // beyond the row. The add button therefore stands at place 1, next to the single placed strip,
    // although three strips are visible.
    EXPECT_EQ(strip(3).getBounds().getX(), 0);
    EXPECT_NEAR(panel->newStripButton->getX(), panel->stripArea.getX() + 120 + 6.5, 0.5);
    // Far places are shown but never placed: they keep the bounds they had.
    place({ { 4, 2 } });
    const auto atTwo = strip(4).getBounds();
    EXPECT_EQ(atTwo.getX(), 253);
    for (int far : { 9, huge })
    {
        model().audioSources[4].position.set(far);
        EXPECT_TRUE(strip(4).isVisible());
        EXPECT_EQ(strip(4).getBounds(), atTwo) << far;
    }

    // Two sources may share a place. Their strips then get the same bounds, and the one with the
    // higher type lies in front, as a higher child index is drawn later.
    place({ { 3, 1 }, { 4, 1 }, { 0, 0 } });
    EXPECT_EQ(strip(3).getBounds(), strip(4).getBounds()) << "one over the other";
    EXPECT_LT(panel->stripArea.getIndexOfChildComponent(&strip(3)),
              panel->stripArea.getIndexOfChildComponent(&strip(4)));
    // A strip is bound to the console while its source is enabled, as 3 is, and to nothing while
    // it is disabled, as 7 is.
    EXPECT_TRUE(strip(3).target.get() == uid && strip(7).target.get().isNone());
}

TEST_F(Mixer, MetersAreFedEveryTickWhileActiveAndBoundFromTheEditedMixsTable)
{
    place({ { 0, 0 }, { 20, 1 } });
    auto& meters = session->GetLumaraMetersClient(uid);
    // Gives each value in the tables a number of its own, so a wrong table, source or channel
    // shows up. 132 is four values for each of 33 sources: table 4, source 20, value 0 gets 0.001
    // * (528 + 80 + 1) = 0.609. The added 1 keeps the very first value from being zero.
    for (int t = 0; t < LumaraMeters::tableCount; ++t)
        for (int s = 0; s < LumaraInfo::audioSourceCount; ++s)
            for (int v = 0; v < 4; ++v)
                meters.channelLevels[std::size_t(t)][std::size_t(s)][std::size_t(v)] = 0.001f
                                                                                       * float(t * 132 + s * 4 + v + 1);
    for (int v = 0; v < 4; ++v)
        meters.overallLevels[std::size_t(v)] = 0.1f * float(v + 1);
    // A meter set up as the strip's, fed what the strip should get.
    const auto expected = [&](int s, int m) {
        MeterComponent reference(0);
        reference.isStereo.set(strip(s).meter->isStereo.get());
        reference.monoShowsLouder.set(true);
        reference.channelGap.set(2);
        reference.dbRange.set({ -60.0f, 6.0f });
        reference.setSize(strip(s).meter->getWidth(), strip(s).meter->getHeight());
        const auto& l = meters.channelLevels[std::size_t(m)][std::size_t(s)];
        // Each source has four values, level and peak for the left channel and then for the right:
        // 0 and 2 are the levels, 1 and 3 the peaks.
        reference.setLevels({ l[0].load(), l[2].load() });
        reference.setPeaks({ l[1].load(), l[3].load() });
        return std::pair { reference.getLevelProportions(), reference.getPeakProportions() };
    };
    EXPECT_TRUE(panel->isMeterTimerRunning());
    // The tables are already filled, so the zeros show that the meters take their values on a tick
    // and not when the data arrives.
    EXPECT_EQ(strip(20).meter->getLevelProportions(), std::make_pair(0.0f, 0.0f)) << "nothing before a tick";
    for (int m : { 0, 4, 13 })
    {
        // The mix value picks the table directly; 0 and 13 are the ends of the range. One period
        // on the clock makes one tick, which feeds the new table to the strips.
        panel->currentMix.set(Mix(m));
        clock.advance(MixerPanel::meterPeriodMs);
        for (int s : { 0, 20 })
        {
            const auto [levels, peaks] = expected(s, m);
            EXPECT_EQ(strip(s).meter->getLevelProportions(), levels) << s << " in " << m;
            EXPECT_EQ(strip(s).meter->getPeakProportions(), peaks) << s << " in " << m;
        }
    }
    // The overall levels rise from 0.1 to 0.4, so the right channel has to stand higher than the
    // left.
    EXPECT_GT(panel->masterMeter->getLevelProportions().second, panel->masterMeter->getLevelProportions().first);

    panel->active.set(false);
    EXPECT_FALSE(panel->isMeterTimerRunning());
    // Back to the count from before binding: not just this timer has stopped, no other was left
    // running either. The timer needs both an active panel and a bound target, and each is taken
    // away in turn.
    EXPECT_EQ(clock.manualClock().runningTimers(), idleTimers);
    panel->active.set(true);
    EXPECT_TRUE(panel->isMeterTimerRunning());
    target.set(BaseSessionInfo::UID());
    EXPECT_FALSE(panel->isMeterTimerRunning()) << "bound to nothing, nothing ticks";
    EXPECT_EQ(clock.manualClock().runningTimers(), idleTimers);
    panel->timerCallback(); // a tick regardless feeds nothing and does no harm
    target.set(uid);
    EXPECT_TRUE(panel->isMeterTimerRunning());
}

TEST_F(Mixer, TheMetersAskForTheEditedMixAndForNoneOnceUnbound)
{
    // The mix byte of the last request the fake has read; -1 before any.
    const auto lastMix = [&] {
        // The checks go from the outside in, since back() and the index are undefined on an empty
        // container.
        const auto masks = sent("/meters/masks");
        if (masks.empty() || masks.back().arguments.empty() || masks.back().arguments[0].blob.empty())
            return -1;
        return int(masks.back().arguments[0].blob[0]);
    };
    auto& meters = session->GetLumaraMetersClient(uid);
    EXPECT_EQ(meters.mix.get(), Mix::stream);
    panel->currentMix.set(Mix::usb1chat);
    EXPECT_EQ(meters.mix.get(), Mix::usb1chat);
    // The property changes at once, but the request has to travel to the fake, so its arrival is
    // pumped for. The byte sent is the mix value, 7.
    EXPECT_TRUE(pumpUntil([&] { return lastMix() == 7; }, testing_support::boundedWaitMs(5000))) << lastMix();
    target.set(BaseSessionInfo::UID());
    // Unbinding does not just stop the panel from reading: the meters are told to ask for no mix,
    // which goes out as 14, one past the last real mix.
    EXPECT_EQ(meters.mix.get(), Mix::noMix);
    EXPECT_TRUE(pumpUntil([&] { return lastMix() == 14; }, testing_support::boundedWaitMs(5000))) << lastMix();
}

TEST_F(Mixer, AnOutputMixWithoutACustomMixLocksTheStripsAndRecordingLocksEditing)
{
    place({ { 0, 0 }, { 3, 1 } });
    // The selections start at the mix with value 1, as the live mix has none, so the slot is the
    // mix value less one: 6 for usb1chat, whose value is 7.
    auto& selections = model().mixerSettings.outputmix_selection;
    selections[6].set(LumaraEnums::OutputMixSelection(0));
    panel->currentMix.set(Mix::usb1chat);
    EXPECT_TRUE(panel->outputMixSelector->isVisible());
    EXPECT_EQ(panel->outputMixSelector->getWidth(), 318) << "with MIX MINUS";
    EXPECT_TRUE(panel->stripsLocked.get());
    EXPECT_TRUE(panel->lockCover->isVisible());
    const auto grey = strip(0).sourceButton.colour.get();
    // Equal red, green and blue make a grey: a locked strip loses the colour of its mix, which
    // comes back below once a custom mix is selected.
    EXPECT_TRUE(grey.getRed() == grey.getGreen() && grey.getGreen() == grey.getBlue());
    testing_support::keepScreenshot(drawing::snapshot(*panel), "mixer-locked.png");

    // Setting the selector writes through to the slot of the current mix. Of the three selections
    // just 2, the custom mix, unlocks the strips; 0 and 1 both lock them.
    panel->outputMixSelector->selection.set(LumaraEnums::OutputMixSelection(2));
    EXPECT_EQ(int(selections[6].get()), 2);
    EXPECT_FALSE(panel->stripsLocked.get());
    EXPECT_FALSE(panel->lockCover->isVisible());
    EXPECT_EQ(strip(0).sourceButton.colour.get(), mixColour(7));
    // From the console too.
    selections[6].set(LumaraEnums::OutputMixSelection(1));
    // Leaving the mix and coming back makes the panel take the selection from the model again;
    // what it shows is checked after this round trip.
    panel->currentMix.set(Mix::stream);
    panel->currentMix.set(Mix::usb1chat);
    EXPECT_EQ(int(panel->outputMixSelector->selection.get()), 1);
    EXPECT_TRUE(panel->stripsLocked.get());
    panel->currentMix.set(Mix::phones1);
    EXPECT_EQ(panel->outputMixSelector->getWidth(), 214);
    panel->currentMix.set(Mix::stream);
    EXPECT_FALSE(panel->outputMixSelector->isVisible());
    EXPECT_FALSE(panel->stripsLocked.get());

    struct Row
    {
        bool record, live, editable;
    };
    // Recording or being live is each enough to lock editing. The last row clears both and shows
    // that editing returns.
    for (const auto& row : { Row { true, false, false }, Row { true, true, false }, Row { false, true, false },
                             Row { false, false, true } })
    {
        model().record.set(row.record);
        model().live.set(row.live);
        EXPECT_EQ(panel->newStripButton->isEnabled(), row.editable);
        EXPECT_EQ(strip(0).editable.get(), row.editable);
        EXPECT_EQ(strip(3).editable.get(), row.editable);
    }
}

TEST_F(Mixer, DelayReadsInFramesAtTheOutputRateOrInMilliseconds)
{
    struct Row
    {
        int ms, unit, rate;
        const char* text;
        bool lit;
    };
    // Frames are milliseconds times rate over 1000, rounded: 50 ms at 30 is 1.5 and reads 2. A
    // rate of 0, or one not supported such as 31, gives 0 frames, though 40 ms would come to 1.24.
    // The light goes by the milliseconds alone, so it is on even there; a negative value is shown
    // as it is but unlit.
    const Row rows[] = {
        { 40, 0, 25, "1 FRAMES", true },  { 40, 0, 50, "2 FRAMES", true }, { 40, 1, 25, "40 MS", true },
        { 0, 1, 30, "0 MS", false },      { 0, 0, 30, "0 FRAMES", false }, { 40, 0, 0, "0 FRAMES", true },
        { 40, 0, 31, "0 FRAMES", true },  { -5, 1, 30, "-5 MS", false },   { 600, 1, 30, "600 MS", true },
        { 100, 0, 30, "3 FRAMES", true }, { 50, 0, 30, "2 FRAMES", true },
    };
    auto& delay = model().audioDelay;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        model().frameRate.set(row.rate);
        delay.displayUnit.set(LumaraEnums::AudioDelayUnit(row.unit));
        delay.valueMs.set(row.ms);
        EXPECT_EQ(panel->delayLabel.getText(), row.text);
        EXPECT_EQ(panel->delayButton->getToggleState(), row.lit);
        // Anything below 1 ms dims the text to half. The tolerance covers JUCE's eight-bit alpha.
        EXPECT_NEAR(panel->delayLabel.getAlpha(), row.ms >= 1 ? 1.0f : 0.5f, 0.005f);
    }

    // A hold switches the delay on; the light stays with the value.
    delay.valueMs.set(0);
    delay.on.set(false);
    auto* peer = testing_support::showOnDesktop(*panel, { 20, 20 });
    ASSERT_NE(peer, nullptr);
    // The panel is itself the window's component, so bounds within the panel serve as coordinates
    // for the peer.
    const auto at = panel->delayButton->getBounds().getCentre().toFloat();
    testing_support::sendMouse(*peer, at, juce::ModifierKeys::leftButtonModifier);
    clock.advance(500);
    testing_support::sendMouse(*peer, at, 0);
    EXPECT_TRUE(delay.on.get());
    EXPECT_FALSE(panel->delayButton->getToggleState());
    model().masterLevelon.on.set(true);
    EXPECT_TRUE(panel->levelonButton->getToggleState());
}

TEST_F(Mixer, AStripDraggedTwoPlacesLeftRenumbersAndWritesThePositionsOnlyAtRelease)
{
    place({ { 0, 0 }, { 3, 1 }, { 20, 2 }, { 5, 3 } });
    auto* peer = testing_support::showOnDesktop(*panel, { 20, 20 });
    ASSERT_NE(peer, nullptr);
    // The placing itself reaches the fake first (numbered from 1 on the wire).
    ASSERT_TRUE(awaitSent("/audioSource/21/position", 1));
    // Lets the rest of the messages from the placing arrive before the log is cleared. A late one
    // would be counted with the drag's at the end.
    pumpFor(300);
    osc.clearLog();
    // The middle of a strip's handle in the panel's coordinates, which are also the window's. It
    // is read once before the drag, because the handle moves along with the strip.
    const auto grip = [&](int i) {
        auto& handle = *strip(i).dragHandle;
        return panel->getLocalPoint(&handle, handle.getLocalBounds().getCentre()).toFloat();
    };
    // The real pointer waits outside the window, so that the window system
    // sends no move of its own into the drag; the handle, shown on hover
    // (tested with the strip), is shown by hand.
    const auto start = grip(20);
    const juce::Point<int> parked { 2, 2 }; // the panel shows at (20, 20)
    juce::Desktop::setMousePosition(parked);
    ASSERT_TRUE(pumpUntil([&] { return juce::Desktop::getMousePosition() == parked; })) << "the pointer parked";
    pumpFor(200);
    testing_support::sendMouse(*peer, start, 0);
    strip(20).dragHandle->setVisible(true);
    testing_support::sendMouse(*peer, start, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE(strip(20).dragging.get());
    std::vector<std::vector<int>> seen;
    // 26 steps of 10 make 260 pixels, a little more than two places (2 * 126.5 = 253). A step is
    // much smaller than a place, so the order in between has to appear as well.
    for (int step = 1; step <= 26; ++step)
    {
        testing_support::sendMouse(*peer, start - juce::Point<float>(10.0f * float(step), 0.0f),
                                   juce::ModifierKeys::leftButtonModifier);
        seen.push_back(
            { strip(0).position.get(), strip(3).position.get(), strip(20).position.get(), strip(5).position.get() });
    }
    // The positions are listed for sources 0, 3, 20 and 5. Source 20 is now first, 0 and 3 have
    // each moved one to the right, and 5, which the drag did not pass, keeps its 3.
    EXPECT_EQ(seen.back(), (std::vector<int> { 1, 2, 0, 3 })) << "renumbered during the drag";
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::vector<int> { 0, 2, 1, 3 }), seen.end()) << "one place first";
    EXPECT_EQ(model().audioSources[20].position.get(), 2) << "the model waits for the release";
    // Waited for on the fake's side, without running the message loop: the
    // window system's own pointer events would end the held drag.
    EXPECT_FALSE(osc.waitFor(
        [&] {
            // Finding such a message ends the wait with true, which fails the test; when it
            // passes, the full 300 ms have gone by without one.
            for (const auto& m : osc.messages())
                if (m.address.find("/position") != std::string::npos)
                    return true;
            return false;
        },
        300))
        << "no position reaches the console during the drag";
    testing_support::keepScreenshot(drawing::snapshot(*panel), "mixer-dragging.png");

    // Released at the point of the last step, so the release itself adds no movement.
    testing_support::sendMouse(*peer, start - juce::Point<float>(260.0f, 0.0f), 0);
    EXPECT_FALSE(strip(20).dragging.get());
    EXPECT_EQ(model().audioSources[20].position.get(), 0);
    EXPECT_EQ(model().audioSources[0].position.get(), 1);
    EXPECT_EQ(model().audioSources[3].position.get(), 2);
    EXPECT_EQ(model().audioSources[5].position.get(), 3);
    EXPECT_EQ(strip(20).getX(), 0);
    // The strip snaps to its place: 126.5 rounds away from zero to 127.
    EXPECT_EQ(strip(0).getX(), int(std::lround(126.5)));
    ASSERT_TRUE(awaitSent("/audioSource/21/position", 1));
    pumpFor(200);
    // Exactly one message for each source that moved, after a pause in which repeats would have
    // come in. Source 5 kept its place and is left out. The address counts from 1, so source 20 is
    // 21 on the wire.
    for (int t : { 0, 3, 20 })
        EXPECT_EQ(sent("/audioSource/" + std::to_string(t + 1) + "/position").size(), 1u) << t;
}
