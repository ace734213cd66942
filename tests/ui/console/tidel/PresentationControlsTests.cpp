// The streaming console's presentation-mode controls on the simulated
// console (product 56): the On/Off buttons following and writing SYSTEM
// "presenterMode", the software chooser and its start shortcut following and
// writing "presenterSoftware", and the information panel's layout and
// drawing at its window size.
#include "tests/ui/console/tidel/TidelConsoleFixture.h"

#include "sync/records/ConsoleRecords.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"
#include "ui/console/tidel/PresentationControls.h"

#include <gtest/gtest.h>

namespace {

using namespace tidel_test;
using R = juce::Rectangle<int>;

// Binds a MiscSystem record to the simulated console's SYSTEM node and drives the presentation
// widgets built on that record. A test makes a widget through show, then either clicks it and
// reads the node, or writes the node through consoleSets and reads the widget. Requests to open or
// close the information panel travel on the shared infoRequest signal and are collected in infos.
// The record has to be bound and settled before the first console edit, and it has to outlive the
// widgets.
class Presentation : public TidelConsole
{
protected:
    void SetUp() override
    {
        TidelConsole::SetUp();
        if (HasFatalFailure())
            return;
        system = std::make_unique<MxSyncTypes::MiscSystem>(client());
        // The defaults the record writes as it binds are in before a test
        // edits the console: an edit crossing one would leave the two apart.
        settle();
        // The scoped connection disconnects when it is destroyed, so it is kept in links for as
        // long as the fixture lives.
        links.push_back(infoRequest.connect([this](bool v) { infos.push_back(v); }));
    }

    void TearDown() override
    {
        // The widgets were built with a reference to the record, so they leave the window and are
        // destroyed before it.
        window.removeAllChildren();
        selector.reset();
        info.reset();
        system.reset();
    }

    // Takes the fixture's own pointer by reference, so a test can create the widget in the
    // argument and the fixture still owns it. The window goes onto the desktop only on the first
    // call.
    template <typename C>
    C& show(std::unique_ptr<C>& c, int w, int h)
    {
        c->setBounds(0, 0, w, h);
        window.addAndMakeVisible(*c);
        if (!window.isOnDesktop())
        {
            // An ASSERT would not compile here, because it returns without a value and this
            // function returns a reference.
            EXPECT_TRUE(window.showOnDisplay());
        }
        settle();
        return *c;
    }
    void click(juce::Component& c)
    {
        window.click(window.grabPoint(c, c.getLocalBounds().getCentre()));
        settle();
    }

    juce::ValueTree systemNode() { return console->tree().getChildWithName(SyncIds::SYSTEM); }
    void consoleSets(const juce::Identifier& p, const juce::var& v)
    {
        systemNode().setProperty(p, v, nullptr);
        // Only the two presenter properties are handled: any name other than presenterMode is
        // compared with presenterSoftware. The wait is on the record, and the settle after it
        // gives the widgets time to follow.
        ASSERT_TRUE(until([&] {
            return p == SyncIds::presenterMode ? system->presenterMode.Get() == bool(v)
                                               : int(system->presenterSoftware.Get()) == int(v);
        }));
        settle();
    }

    std::unique_ptr<MxSyncTypes::MiscSystem> system;
    sigslot::signal<bool> infoRequest;
    std::vector<bool> infos;
    std::vector<sigslot::scoped_connection> links;
    window_testing::HostWindow window { 0xFF131313, 703, 500 };
    std::unique_ptr<PresentationSelector> selector;
    std::unique_ptr<PresentInfoComp> info;
};

TEST(PresentationOnOffButton, SelectedExactlyWhenTheModeEqualsItsValue)
{
    PresentationOnOffButton on(true), off(false);
    EXPECT_TRUE(off.selected) << "Off before any report";
    EXPECT_FALSE(on.selected);
    EXPECT_EQ(off.label.getText(), "Off");
    EXPECT_EQ(on.getDescription(), "Presentation Mode On");
    struct Case
    {
        bool current;
        bool onSelected, offSelected;
    };
    // Going back to true checks that a button can lose its selection and regain it, text colour
    // included.
    for (const auto& c : { Case { true, true, false }, Case { false, false, true }, Case { true, true, false } })
    {
        on.current.set(c.current);
        off.current.set(c.current);
        EXPECT_EQ(on.selected, c.onSelected) << c.current;
        EXPECT_EQ(off.selected, c.offSelected) << c.current;
        EXPECT_EQ(on.label.findColour(juce::Label::textColourId).getARGB(), c.onSelected ? 0xFF131313u : 0xFFFFFFFFu);
    }
}

TEST_F(Presentation, SelectorButtonsWriteTheModeAndFollowTheTree)
{
    // Writes Off explicitly, so the click on On further down is a real change of the node.
    consoleSets(SyncIds::presenterMode, false);
    auto& s = show(selector = std::make_unique<PresentationSelector>(*system, infoRequest), 300, 80);
    EXPECT_TRUE(s.offButton.selected);
    EXPECT_FALSE(s.onButton.selected);

    click(s.onButton);
    ASSERT_TRUE(until([&] { return bool(systemNode()[SyncIds::presenterMode]); }));
    settle();
    EXPECT_TRUE(s.onButton.selected);
    EXPECT_FALSE(s.offButton.selected);
    // A second click on the selected button must not act as a toggle.
    click(s.onButton);
    settle();
    EXPECT_TRUE(bool(systemNode()[SyncIds::presenterMode])) << "On while held: still on";
    EXPECT_TRUE(s.onButton.selected);

    click(s.offButton);
    ASSERT_TRUE(until([&] { return !bool(systemNode()[SyncIds::presenterMode]); }));
    settle();
    EXPECT_TRUE(s.offButton.selected);

    click(s.infoButton);
    // Comparing the whole list also proves that the earlier clicks on On and Off sent no request.
    EXPECT_EQ(infos, std::vector<bool> { true });
}

TEST_F(Presentation, SelectorRowClampsFromTheRight)
{
    auto& s = show(selector = std::make_unique<PresentationSelector>(*system, infoRequest), 300, 80);
    struct Case
    {
        int w, h;
        R title, off, on, info;
    };
    // At 300 wide, On ends at 112 + 57 = 169 and a 43 square follows; an inset of 10 leaves 23 by
    // 23 at 179, 47. At 190 only 21 remain, and the inset is 5: 21 - 10 = 11 wide. At 150, On
    // itself is cut to 150 - 112 = 38 and the information button has no width. At 40 by 20 the
    // title takes everything and the rest collapse into the bottom right corner.
    const Case cases[] = {
        { 300, 80, { 0, 0, 300, 27 }, { 50, 37, 57, 43 }, { 112, 37, 57, 43 }, { 179, 47, 23, 23 } },
        // 50 + 57 + 5 + 57 + 43 = 212; at 190 the square is 21 wide.
        { 190, 80, { 0, 0, 190, 27 }, { 50, 37, 57, 43 }, { 112, 37, 57, 43 }, { 174, 42, 11, 33 } },
        { 150, 80, { 0, 0, 150, 27 }, { 50, 37, 57, 43 }, { 112, 37, 38, 43 }, { 150, 37, 0, 43 } },
        { 40, 20, { 0, 0, 40, 20 }, { 40, 20, 0, 0 }, { 40, 20, 0, 0 }, { 40, 20, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        s.setSize(c.w, c.h);
        EXPECT_EQ(s.title.getBounds(), c.title) << c.w;
        EXPECT_EQ(s.offButton.getBounds(), c.off) << c.w;
        EXPECT_EQ(s.onButton.getBounds(), c.on) << c.w;
        EXPECT_EQ(s.infoButton.getBounds(), c.info) << c.w;
    }
}

TEST_F(Presentation, ChooserWritesTheSoftwareAndShowsItsShortcut)
{
    consoleSets(SyncIds::presenterSoftware, 0);
    auto& p = show(info = std::make_unique<PresentInfoComp>(infoRequest, *system), 703, 500);
    struct Case
    {
        int id, written;
        const char* shortcut;
    };
    // Item ids are one above the stored value, since a ComboBox uses id 0 for no selection. The
    // console starts at 0, which is id 1, so that id comes last: choosing the item already
    // selected would send no notification.
    const Case cases[] = { { 2, 1, "(Opt+Cmd+p)" }, { 3, 2, "(Cmd+Enter)" }, { 4, 3, "(Ctrl+F5)" }, { 1, 0, "(F5)" } };
    for (const auto& c : cases)
    {
        p.softwareBox.setSelectedId(c.id, juce::sendNotificationSync);
        ASSERT_TRUE(until([&] { return int(systemNode()[SyncIds::presenterSoftware]) == c.written; })) << c.id;
        EXPECT_EQ(p.startShortcut.getText(), c.shortcut) << c.id;
    }
}

TEST_F(Presentation, ConsoleSoftwareSelectsItsItemAndOutOfRangeChangesNothing)
{
    consoleSets(SyncIds::presenterSoftware, 0);
    auto& p = show(info = std::make_unique<PresentInfoComp>(infoRequest, *system), 703, 500);
    consoleSets(SyncIds::presenterSoftware, 3);
    EXPECT_EQ(p.softwareBox.getSelectedId(), 4);
    EXPECT_EQ(p.startShortcut.getText(), "(Ctrl+F5)");
    // The valid values are 0 to 3, so 4 is the first one past the end. Taken as it stands, -1
    // would turn into id 0 and empty the box.
    for (int bad : { 7, -1, 4 })
    {
        consoleSets(SyncIds::presenterSoftware, bad);
        EXPECT_EQ(p.softwareBox.getSelectedId(), 4) << bad;
        EXPECT_EQ(p.startShortcut.getText(), "(Ctrl+F5)") << bad;
    }
    // 4 was the last value the console set; a chooser that wrote its selection back would have
    // replaced it with 3.
    EXPECT_EQ(int(systemNode()[SyncIds::presenterSoftware]), 4) << "nothing written back";
}

TEST_F(Presentation, InformationPanelLayoutAndDrawing)
{
    auto& p = show(info = std::make_unique<PresentInfoComp>(infoRequest, *system), 703, 500);
    EXPECT_EQ(p.closeButton->getBounds(), R(14, 14, 27, 27));
    EXPECT_EQ(p.title.getBounds(), R(191, 0, 321, 92));
    EXPECT_EQ(p.pictureArea, R(152, 141, 321, 261));
    // The box is centred on 581, 461, with half its width, 68, and half its height, 11, taken off.
    EXPECT_EQ(p.softwareBox.getBounds(), R(581 - 68, 461 - 11, 136, 22));
    EXPECT_EQ(p.modeLabel.getBounds().getRight(), p.softwareBox.getX());
    const std::array<juce::Rectangle<float>, PresentInfoComp::boxCount> boxes { {
        { 285, 92, 133, 40 },
        { 491, 177, 132, 46 },
        { 491, 240, 132, 37 },
        { 491, 294, 132, 37 },
        { 491, 344, 132, 37 },
        { 103, 411, 61, 32 },
        { 198, 411, 124, 32 },
        { 343, 411, 133, 32 },
    } };
    EXPECT_EQ(p.legendBoxes, boxes);
    // The first box is 40 high and shared by two labels of 20: the legend at 92 and the shortcut
    // at 92 + 20 = 112.
    EXPECT_EQ(p.legend[0].getBounds(), R(285, 92, 133, 20));
    EXPECT_EQ(p.startShortcut.getBounds(), R(285, 112, 133, 20));
    // Line ends do not share the boxes' indexes. End 0 is on the bottom edge of box 0, 92 + 40 =
    // 132. End 1 is halfway down the left edge of box 3, 294 + 18.5 = 312.5. End 4 is in the
    // middle of the top edge of box 5, 103 + 30.5 = 133.5.
    EXPECT_EQ(p.lineEnds[0], juce::Point<float>(350, 132));
    EXPECT_EQ(p.lineEnds[1], juce::Point<float>(491, 312.5f));
    EXPECT_EQ(p.lineEnds[4], juce::Point<float>(133.5f, 411));

    juce::Image shot;
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        // Painting comes some time after showing, so the grab is repeated until the picture's
        // colour appears. The panel sits at 0, 0 in the window, so its coordinates serve for the
        // image as well.
        shot = window.grab();
        return shot.isValid() && drawing::near(shot.getPixelAt(350, 202), 0xFFA49060, 3);
    })) << "the presentation's picture";
    window.save(shot, "tidel-present-info.png");
    for (const auto& a : p.anchors)
        EXPECT_TRUE(drawing::near(shot.getPixelAt(int(a.x), int(a.y)), 0xFFA49060, 3)) << a.toString();
    EXPECT_TRUE(drawing::near(shot.getPixelAt(350, 150), 0xFFA49060, 3)) << "connector to the start box";
    // This point is 4 across and 3 down inside box 1, and the white there has to match exactly.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(495, 180), 0xFFFFFFFF, 0)) << "close box";
    EXPECT_TRUE(drawing::near(shot.getPixelAt(30, 2), 0xFF383838, 3)) << "gradient top";

    click(*p.closeButton);
    EXPECT_EQ(infos, std::vector<bool> { false });
}

} // namespace
