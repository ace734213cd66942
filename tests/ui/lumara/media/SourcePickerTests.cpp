// The scene editors' source pickers: their menus dumped from the model, the
// menus' look drawn on images, and the open menus on the virtual display,
// on a fake video console.
#include "ui/lumara/media/KeyBgButton.h"
#include "ui/lumara/media/LayerSourceSelector.h"
#include "ui/lumara/media/MediaTile.h"
#include "ui/lumara/media/OverlaySourceSelector.h"
#include "ui/lumara/media/SwitchToButton.h"
#include "ui/lumara/media/VideoSourceSelector.h"

#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraMixColours.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace source_picker_tests {

using drawing::near;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using Model = LumaraBoardConfig::Model;

// One menu entry: depth 1 for a sub-menu's items.
struct Entry
{
    // Text as the menu model holds it, before any drawing shortens it.
    juce::String text;
    // A row that just opens a sub-menu has no id of its own and dumps as 0, so the expected lists
    // give 0 for INPUTS, SCENES and MEDIA.
    int id = 0;
    bool enabled = true;
    int depth = 0;
    bool operator==(const Entry& o) const
    {
        // Depth takes part in the comparison, so a row with the right text and id still fails a
        // test when it sits in the main menu instead of its sub-menu.
        return text == o.text && id == o.id && enabled == o.enabled && depth == o.depth;
    }
};
// GoogleTest finds this operator by argument-dependent lookup because Entry lives in the same
// namespace. Without it a failed comparison of two menus would print raw bytes instead of rows.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << "{" << e.text << " " << e.id << (e.enabled ? "" : " disabled") << " @" << e.depth << "}";
}

// Walks sub-menus by hand: JUCE's recursive iterator stops at an empty one.
void walk(const juce::PopupMenu& menu, int depth, std::vector<Entry>& out)
{
    // next() has to run before the first getItem(). On a menu with no rows it returns false at
    // once, so an empty menu adds nothing to the list.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        // The row is stored before its sub-menu is entered, so the flat list runs in reading
        // order: a header, its items at depth + 1, then the next row of the outer menu. A header
        // whose sub-menu is empty still leaves its own entry.
        out.push_back({ item.text, item.itemID, item.isEnabled, depth });
        if (item.subMenu != nullptr)
            walk(*item.subMenu, depth + 1, out);
    }
}
// Flattens a menu into a vector that can be compared with a literal list. A menu without rows
// gives an empty vector.
std::vector<Entry> entries(const juce::PopupMenu& menu)
{
    std::vector<Entry> out;
    walk(menu, 0, out);
    return out;
}

// Builds the rows expected of an INPUTS sub-menu. The index in disabled counts from 0 while the
// ids count from 1: inputs(4, 2, { "Wide" }) gives the header, then "Wide" as 1, "CAM-2" as 2,
// "CAM-3" as 3 and disabled, and "CAM-4" as 4. With -1, or an index past the last input, no row is
// disabled.
std::vector<Entry> inputs(int count, int disabled = -1, std::vector<juce::String> names = {})
{
    std::vector<Entry> out { { "INPUTS", 0, count > 0, 0 } };
    for (int i = 0; i < count; ++i)
    {
        // The size test comes first because names may be shorter than count. A missing name and an
        // empty one both fall back to the CAM number, which is the zero-based index plus 1.
        const auto name = std::size_t(i) < names.size() && names[std::size_t(i)].isNotEmpty()
                              ? names[std::size_t(i)]
                              : "CAM-" + juce::String(i + 1);
        out.push_back({ name, i + 1, i != disabled, 1 });
    }
    return out;
}

// Colours counted in a rectangle of an image.
int count(const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb, int tolerance = 12)
{
    // Counts pixels with exclusive right and bottom edges, so { 28, 12, 17, 17 } covers x 28 to 44
    // and y 12 to 28. Tests ask for a minimum count where glyph edges are antialiased, and for an
    // exact count where the shape fills whole pixels.
    int n = 0;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            n += near(image.getPixelAt(x, y), argb, tolerance) ? 1 : 0;
    return n;
}

// --- the shared sub-menus ----------------------------------------------------------

TEST(SourceMenus, InputsFollowTheBoardModelWithNamesOrCamNumbers)
{
    struct Case
    {
        const char* what;
        int model;
        int disabled;
        std::vector<juce::String> names;
        int count;
    };
    // Models 1 and 2 have four inputs. The other numbers tried here, including 0, 3 and the
    // unknown 77, fall back to six, so a console that has not reported its model still offers the
    // larger set.
    const Case cases[] = {
        { "model 1 unnamed", 1, -1, {}, 4 },
        { "model 2", 2, -1, {}, 4 },
        { "model 0", 0, -1, {}, 6 },
        { "model 3, not reported", 3, -1, {}, 6 },
        { "an unknown number", 77, -1, {}, 6 },
        { "names where set", 1, -1, { "Wide", "", "Pulpit" }, 4 },
        { "input 3 disabled", 0, 2, {}, 6 },
        { "a disabled index beyond the inputs", 1, 5, {}, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LumaraInfo info;
        // Each name goes to the input with the same index, so the empty string at index 1 tests
        // the fallback to CAM-2 between two named inputs.
        for (std::size_t i = 0; i < c.names.size(); ++i)
            info.videoSources[i].name.set(c.names[i]);
        juce::PopupMenu menu;
        AddInputsSubMenu(menu, info, Model(c.model), nullptr, c.disabled);
        EXPECT_EQ(entries(menu), inputs(c.count, c.disabled, c.names));
    }
}

TEST(SourceMenus, ConsoleNamesShowAsPlainTextOnOneLine)
{
    LumaraInfo info;
    // The name holds a newline and, as three UTF-8 bytes, the right-to-left override U+202E.
    // Either could change how the menu row reads, so both must come out as visible replacement
    // characters.
    info.videoSources[0].name.set(juce::String::fromUTF8("A\nB\xe2\x80\xae"));
    info.videoSources[1].name.set(juce::String::repeatedString("W", 300));
    info.mediaScenes[0].name.set(juce::String::fromUTF8("In\ttro"));
    info.mediaScenes[0].file_path.set("intro.mp4");
    juce::PopupMenu menu;
    AddInputsSubMenu(menu, info, Model(0), nullptr, -1);
    AddMediaSubMenu(menu, info, nullptr);
    const auto e = entries(menu);
    // Nine rows: the INPUTS header, six inputs at indexes 1 to 6, the MEDIA header at 7 and the
    // one media scene with a file at 8. The assertion has to stop the test on another size,
    // because the lines below index up to 8.
    ASSERT_EQ(e.size(), 9u);
    // Each unwanted character is replaced by one U+FFFD rather than removed. The literal is split
    // before the B because B is a hex digit and would otherwise be read as part of the escape in
    // front of it.
    EXPECT_EQ(e[1].text, juce::String::fromUTF8("A\xef\xbf\xbd"
                                                "B\xef\xbf\xbd"));
    EXPECT_EQ(e[2].text, juce::String::repeatedString("W", 300)) << "shortened only when drawn";
    EXPECT_EQ(e[8].text, juce::String::fromUTF8("In\xef\xbf\xbdtro"));
}

TEST(SourceMenus, MediaListsTheScenesWithAPictureOrClip)
{
    LumaraInfo info;
    // The position in this array gives the id, which is 14 plus the index, so "clip.mp4" at index
    // 3 becomes 17. Empty paths and "/" are left out, sounds are recognised whatever the case of
    // the extension, and "a/b.wav.mp4" counts as a clip because its last extension decides.
    const char* files[] = { "/", "", "x.WAV", "clip.mp4", "logo.png", "a/b.wav.mp4", "song.wav" };
    for (std::size_t i = 0; i < 7; ++i)
    {
        info.mediaScenes[i].name.set("M" + juce::String(int(i)));
        info.mediaScenes[i].file_path.set(files[i]);
    }
    juce::PopupMenu menu;
    AddMediaSubMenu(menu, info, nullptr);
    EXPECT_EQ(entries(menu),
              (std::vector<Entry> {
                  { "MEDIA", 0, true, 0 }, { "M3", 17, true, 1 }, { "M4", 18, true, 1 }, { "M5", 19, true, 1 } }));

    // None left: MEDIA shows, disabled.
    for (const int f : { 3, 4, 5 })
        info.mediaScenes[std::size_t(f)].file_path.set("");
    // A fresh menu is used because the sub-menu functions append to the menu they are given. The
    // first menu would keep its old rows.
    juce::PopupMenu none;
    AddMediaSubMenu(none, info, nullptr);
    EXPECT_EQ(entries(none), (std::vector<Entry> { { "MEDIA", 0, false, 0 } }));
}

TEST(SourceMenus, TheHintIsItem22WithItsGreyText)
{
    VideoSourceSelector::LookAndFeel look;
    juce::PopupMenu menu;
    AddMediaDragHint(menu, &look);
    juce::PopupMenu::MenuItemIterator it(menu);
    // The iterator must be on the row before getItem() is read. The second next() further down
    // then proves that the hint is the one row added.
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, 22);
    EXPECT_EQ(it.getItem().text, "MEDIA DD");
    EXPECT_EQ(it.getItem().subMenu, nullptr);
    // The menu item owns this component through a reference-counted pointer. The raw pointer is
    // valid while the menu keeps the item, so it must not be used once the menu has been cleared.
    auto* hint = dynamic_cast<MediaDragAndDropItem*>(it.getItem().customComponent.get());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(&hint->getLookAndFeel(), &look);
    EXPECT_FALSE(it.next());

    // The width goes in as the menu's proposal and the height as 0, so the check shows that the
    // hint replaces the height and leaves the width alone.
    int w = 150, h = 0;
    hint->getIdealSize(w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(150, 80)) << "the width stays as the menu proposes";
    const auto& text = hint->getText();
    EXPECT_EQ(text.getText(), "or\n Drag and drop from the\n Media Library");
    // One attribute over the full length means that the whole hint has one font and one colour. A
    // second attribute, or a range that stops short, would leave part of the text in another
    // style.
    ASSERT_EQ(text.getNumAttributes(), 1);
    EXPECT_EQ(text.getAttribute(0).range, juce::Range<int>(0, text.getText().length()));
    EXPECT_EQ(text.getAttribute(0).font, GetLumaraFont(14.0f));
    EXPECT_EQ(text.getAttribute(0).colour, juce::Colour(MediaDragAndDropItem::textColour));
    EXPECT_EQ(text.getJustification(), juce::Justification::centred);
    EXPECT_EQ(text.getWordWrap(), juce::AttributedString::byWord);

    hint->setSize(200, 80);
    const auto image = drawing::snapshot(*hint);
    testing_support::keepScreenshot(image, "source-menu-hint.png");
    // The narrow tolerance counts just the pixels that a glyph covers fully, and the wide one in
    // the next check makes sure that nothing close to white was drawn.
    EXPECT_GT(count(image, { 0, 0, 200, 80 }, MediaDragAndDropItem::textColour, 2), 40);
    EXPECT_EQ(count(image, { 0, 0, 200, 80 }, 0xffffffff, 40), 0);
    menu.clear();
}

// --- the menus' look ---------------------------------------------------------------

class SourceMenuLook : public ::testing::Test
{
protected:
    juce::Image draw(bool separator, bool active, bool highlighted, bool ticked, bool subMenu, const juce::String& text,
                     const juce::Drawable* icon = nullptr, int w = 200, int h = 41)
    {
        // The image starts fully transparent, so any alpha found afterwards was painted by the
        // look. Tests for "no highlight" or "no fill" depend on that.
        juce::Image image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(image);
        // The empty argument is the shortcut text and the last one a text colour override. Leaving
        // both out lets the look choose the colour from the active, highlighted and ticked flags.
        look.drawPopupMenuItem(g, { 0, 0, w, h }, separator, active, highlighted, ticked, subMenu, text, {}, icon,
                               nullptr);
        return image;
    }
    VideoSourceSelector::LookAndFeel look;
};

TEST_F(SourceMenuLook, ItemsAreAtLeast119WideAnd41High)
{
    int w = 0, h = 0;
    // The width is the text width plus 56, but at least 119, so short names such as "CAM-1" get
    // the minimum. Width and height are written through the references and their starting values
    // do not matter.
    look.getIdealPopupMenuItemSize("CAM-1", false, 0, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(119, 41));
    look.getIdealPopupMenuItemSize({}, true, 0, w, h);
    EXPECT_EQ(h, 2);
    const juce::String longText = "A MEDIA SCENE WITH A LONG NAME";
    const int t = int(std::ceil(look.getPopupMenuFont().getStringWidthFloat(longText)));
    // The minimum stops applying above 63, since 63 + 56 = 119. This guard makes sure that the
    // long text really tests the sum and not the minimum; a text 200 wide, for example, would need
    // 256.
    ASSERT_GT(t, 63);
    look.getIdealPopupMenuItemSize(longText, false, 0, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(t + 56, 41));
}

TEST_F(SourceMenuLook, DrawsSeparatorHighlightTickAndInactiveText)
{
    const auto separator = draw(true, true, false, false, false, {}, nullptr, 100, 2);
    // The image is 100 x 2, so 200 matching pixels with no tolerance means that the separator
    // fills its whole area in one flat colour.
    EXPECT_EQ(count(separator, { 0, 0, 100, 2 }, VideoSourceSelector::LookAndFeel::separatorColour, 0), 200);

    const auto highlighted = draw(false, true, true, false, false, "CAM-1");
    // Two opposite corners are sampled because the centred text never gets there. Together they
    // show that the highlight reaches across the item.
    EXPECT_TRUE(near(highlighted.getPixelAt(2, 2), 0xff383838));
    EXPECT_TRUE(near(highlighted.getPixelAt(197, 38), 0xff383838));
    EXPECT_GT(count(highlighted, { 60, 5, 80, 31 }, 0xffffffff, 4), 20);
    const auto inactiveHighlighted = draw(false, false, true, false, false, "CAM-1");
    EXPECT_EQ(inactiveHighlighted.getPixelAt(2, 2).getAlpha(), 0) << "no highlight while inactive";

    const auto ticked = draw(false, true, false, true, false, "CAM-1");
    testing_support::keepScreenshot(ticked, "source-menu-ticked.png");
    EXPECT_GT(count(ticked, { 60, 5, 80, 31 }, VideoSourceSelector::LookAndFeel::tickedColour, 4), 20);
    // No white may remain anywhere in the item. This catches a tick that is drawn in addition to
    // the normal text instead of changing its colour.
    EXPECT_EQ(count(ticked, { 0, 0, 200, 41 }, 0xffffffff, 4), 0);

    // Inactive text at alpha 128: the most opaque pixel of its glyphs.
    const auto inactive = draw(false, false, false, false, false, "CAM-1");
    int most = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 41; ++y)
            most = std::max(most, int(inactive.getPixelAt(x, y).getAlpha()));
    EXPECT_EQ(most, 128);
    // The text is centred in the whole item.
    int left = 200, right = 0;
    // Finds the leftmost and rightmost columns with ink. A red value above 0x80 is met by the
    // white text but not by the highlight at 0x38, so the background does not count. Ink from 80
    // to 120, for example, gives a middle of 100, which is half of the 200 wide item.
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 41; ++y)
            if (highlighted.getPixelAt(x, y).getRed() > 0x80)
                left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR((left + right) / 2.0, 100.0, 2.0);
}

TEST_F(SourceMenuLook, TheIconSits28InAndTheArrow15FromTheRight)
{
    // A white 17 x 17 square as icon.
    juce::DrawableRectangle icon;
    // The icon has the size of its box, so it is drawn without scaling and its edges fall on whole
    // pixels. That is what allows the exact count of 17 * 17 white pixels below.
    icon.setRectangle(juce::Parallelogram<float>({ 0.0f, 0.0f, 17.0f, 17.0f }));
    icon.setFill(juce::Colours::white);
    const auto image = draw(false, true, false, false, true, {}, &icon);
    testing_support::keepScreenshot(image, "source-menu-icon-arrow.png");
    // Icon box x 28..45, y 12..29.
    EXPECT_EQ(count(image, { 28, 12, 17, 17 }, 0xffffffff, 2), 17 * 17);
    // Strips to the left and right of the icon box must stay empty. The right one starts at 46 and
    // leaves out column 45, the box's edge.
    EXPECT_EQ(count(image, { 24, 0, 4, 41 }, 0xffffffff, 40), 0);
    EXPECT_EQ(count(image, { 46, 0, 4, 41 }, 0xffffffff, 40), 0);
    // Arrow: a = 7, box x = 200 - 15 - 7 = 178, y 15..25.
    juce::Rectangle<int> ink;
    // The search starts at 46 to keep the icon out of the result. Pixels at more than half opacity
    // are joined into one rectangle, and the first one has to replace the empty rectangle because
    // there is nothing yet to unite it with.
    for (int x = 46; x < 200; ++x)
        for (int y = 0; y < 41; ++y)
            if (image.getPixelAt(x, y).getAlpha() > 0x80)
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({ x, y, 1, 1 });
    EXPECT_EQ(ink.getX(), 178);
    EXPECT_GE(ink.getRight(), 184) << "15 px in from the right, its tip thinner than a pixel";
    EXPECT_LE(ink.getRight(), 185);
    EXPECT_GE(ink.getY(), 15);
    EXPECT_LE(ink.getBottom(), 26);

    // A narrow item: m = w, nothing past the edge, no crash.
    const auto narrow = draw(false, true, false, false, true, "X", &icon, 10, 41);
    EXPECT_EQ(narrow.getWidth(), 10);
}

// --- the open menu -----------------------------------------------------------------

// The base with the shared menus and one plain row (id 3) to click.
class ProbePicker final : public VideoSourceSelector
{
public:
    // The log belongs to the fixture and is held by reference, so a test can still read it after
    // the picker has been destroyed.
    ProbePicker(Session& s, Property_Base<BaseSessionInfo::UID>& t, std::vector<int>& log)
        : VideoSourceSelector(s, t), chosen(log)
    {
    }
    void FillMenu() override
    {
        // Clearing first keeps a second filling from adding the same rows again. The order below
        // fixes the row numbers used for clicking: INPUTS is row 0, PLAIN row 1 and the hint row
        // 2.
        menu.clear();
        menu.setLookAndFeel(lookAndFeel.get());
        AddInputsSubMenu(menu, model(), boardModel(), lookAndFeel.get(), -1);
        menu.addItem(3, "PLAIN");
        AddMediaDragHint(menu, lookAndFeel.get());
    }
    // Logs whatever id arrives, without a filter. An empty log after a dismissed menu therefore
    // shows that the base class held the 0 back.
    void OnItemChosen(int id) override { chosen.push_back(id); }
    std::vector<int>& chosen;
};

class OpenPicker : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one would
        // carry on with a session that may not exist.
        if (HasFatalFailure())
            return;
        bind();
        picker = std::make_unique<ProbePicker>(*session, target, chosen);
        states = picker->shown.changed.connect([this](bool now) { shownLog.push_back(now); });
        button.setSize(180, 30);
        button.onClick = [this] { picker->ShowAt(&button); };
        peer = testing_support::showOnDesktop(button, { 80, 80 });
        // Counted last, after the rig is bound and the picker built. A later count of baseline + 1
        // can then come from the open menu alone.
        baseline = target.changed.slot_count();
    }
    void TearDown() override
    {
        // Dismissing is asynchronous, so the messages are pumped while the picker still exists to
        // receive the menu's result. The picker then goes before the rig's TearDown, because it
        // was built on the rig's session and target.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor(50);
        states.disconnect();
        picker.reset();
        if (button.isOnDesktop())
            button.removeFromDesktop();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    [[nodiscard]] bool menuGone()
    {
        // Polls for up to 3000 ms until no showing desktop component is named "menu", the name
        // JUCE gives its menu windows. Closing takes some messages, so a single look right after a
        // dismissal could still find the window.
        return pumpUntil(
            [] {
                auto& desktop = juce::Desktop::getInstance();
                for (int i = desktop.getNumComponents(); --i >= 0;)
                    if (desktop.getComponent(i)->getName() == "menu" && desktop.getComponent(i)->isShowing())
                        return false;
                return true;
            },
            3000);
    }
    std::vector<int> chosen;
    std::vector<bool> shownLog;
    std::unique_ptr<ProbePicker> picker;
    sigslot::scoped_connection states;
    juce::TextButton button { "SOURCE" };
    juce::ComponentPeer* peer = nullptr;
    std::size_t baseline = 0;
};

TEST_F(OpenPicker, FollowsTheDeviceOnlyWhileOpenAndAppliesAClickedRow)
{
    ASSERT_NE(peer, nullptr);
    EXPECT_FALSE(picker->followsDevice());
    // The point is the middle of the 180 x 30 button. The click goes through the window's peer
    // like real input, so it also tests the path from onClick to ShowAt.
    testing_support::clickThroughPeer(*peer, { 90.0f, 15.0f });
    auto* window = testing_support::openMenuWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(picker->shown.get());
    EXPECT_TRUE(picker->followsDevice());
    // The open menu adds exactly one listener to the target. After the choice the count must be
    // back at the baseline, or each opening would leave another listener behind.
    EXPECT_EQ(target.changed.slot_count(), baseline + 1);
    EXPECT_GE(window->getWidth(), 180) << "at least as wide as the clicked component";
    testing_support::keepScreenshot(window->createComponentSnapshot(window->getLocalBounds()), "source-menu-open.png");
    ASSERT_TRUE(testing_support::clickMenuRow(1));
    // The menu delivers its result through the message loop, so the id has to be waited for. The
    // state checks that follow pump nothing more, so the picker must already be closed and have
    // let go of the device by then.
    ASSERT_TRUE(pumpUntil([&] { return !chosen.empty(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(chosen, std::vector<int> { 3 });
    EXPECT_FALSE(picker->shown.get());
    EXPECT_FALSE(picker->followsDevice());
    EXPECT_EQ(target.changed.slot_count(), baseline);
    EXPECT_EQ(shownLog, (std::vector<bool> { true, false }));
}

TEST_F(OpenPicker, ADeviceChangeOrADismissClosesTheMenuAndAppliesNothing)
{
    ASSERT_NE(peer, nullptr);
    picker->ShowAt(&button);
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    // An empty UID stands for another device than the bound one. The rows were built for the old
    // device, so applying one of them after the change would write to the wrong place.
    target.set(BaseSessionInfo::UID());
    EXPECT_TRUE(menuGone());
    // The window can vanish before its result is delivered. The extra pumping gives a late
    // callback the chance to arrive, so the checks below would notice it.
    pumpFor(50);
    EXPECT_FALSE(picker->shown.get());
    EXPECT_EQ(target.changed.slot_count(), baseline);

    picker->ShowAt(&button);
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(menuGone());
    pumpFor(50);
    EXPECT_FALSE(picker->shown.get());
    EXPECT_TRUE(chosen.empty()) << "a dismissed menu reports 0";
    // Two openings, each closed once: the first by the device change, the second by the dismissal.
    // A repeated true or false would mean that the state was signalled twice for one menu.
    EXPECT_EQ(shownLog, (std::vector<bool> { true, false, true, false }));
    // A device change while closed is not followed.
    target.set(uid);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(OpenPicker, APickerDestroyedWithItsMenuOpenIsNeverCalledBack)
{
    ASSERT_NE(peer, nullptr);
    picker->ShowAt(&button);
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    // The watch has to exist before the picker is destroyed, since the assertion it looks for
    // would be raised during or after that step.
    drawing::AssertionWatch watch;
    // The connection listens to a signal inside the picker, so it is cut before the picker goes.
    states.disconnect();
    picker.reset();
    EXPECT_TRUE(menuGone());
    pumpFor(100);
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(watch.assertionRaised()) << "the look and feel went while the menu's window used it";
    // The picker was destroyed while it followed the device, so its listener must have been
    // removed by the destruction and not by the menu's result.
    EXPECT_EQ(target.changed.slot_count(), baseline);
}

// --- the layer source -------------------------------------------------------------

std::ostream& operator<<(std::ostream& os, const MultiLayerSource& s)
{
    return os << "{" << s.kind << ", " << s.id << ", \"" << s.text << "\"}";
}

class LayerSource : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        bind();
        picker = std::make_unique<LayerSourceSelector>(*session, target, notice);
        notices = notice.connect([this](const juce::String& t) { heard.push_back(t); });
        auto& m = model();
        // Three kinds of media scene, which the tests choose by id: 14 is the clip, 15 the picture
        // and 16 the sound. Ids 17 to 20 are media scenes without a file.
        const char* files[] = { "intro.mp4", "logo.png", "song.wav", "", "", "", "" };
        for (std::size_t i = 0; i < 7; ++i)
        {
            m.mediaScenes[i].name.set("M" + juce::String(int(i) + 1));
            m.mediaScenes[i].file_path.set(files[i]);
        }
        // Scene 5: layer 2 holds a clip, layer 5 a camera.
        use(m.scenes[5], 2, { 3, 0, "X.MP4" });
        use(m.scenes[5], 5, { 1, 0, "1" });
    }
    void TearDown() override
    {
        // The picker goes first because it was given a reference to the notice signal. The rig
        // goes last because the picker also uses its session and target.
        picker.reset();
        notices.disconnect();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    static void use(LumaraInfo::Scene& scene, int layer, const MultiLayerSource& source)
    {
        // A layer counts as in use through its id, which is set to its own index here; an id of -1
        // marks an empty slot. Writing the source without the id would leave a layer that the clip
        // limit does not see.
        scene.layers[std::size_t(layer)].id.set(layer);
        scene.layers[std::size_t(layer)].source.set(source);
    }
    void choose(int scene, int layer, int id)
    {
        // Skips the menu and does what the end of a real choice does: the indexes first, then the
        // id. Scene index 7 means the edited scene and -1 the picture-in-picture layout.
        picker->targetIndex = scene;
        picker->layerIndex = layer;
        picker->OnItemChosen(id);
    }
    std::vector<LumaraInfo::Scene*> sceneRecords()
    {
        std::vector<LumaraInfo::Scene*> all;
        for (auto& scene : model().scenes)
            all.push_back(&scene);
        // The edited scene is kept apart from the numbered ones, so it has to be added by hand for
        // a check that no scene was written.
        all.push_back(&model().editScene);
        return all;
    }
    sigslot::signal<juce::String> notice;
    sigslot::scoped_connection notices;
    std::vector<juce::String> heard;
    std::unique_ptr<LayerSourceSelector> picker;
};

TEST_F(LayerSource, WritesInputsAndMediaScenesAndRefusesASecondClip)
{
    struct Case
    {
        const char* what;
        std::function<void(LumaraInfo&)> before;
        int scene, layer, id;
        bool refused;
        MultiLayerSource expected; // the layer's source afterwards
    };
    const MultiLayerSource camera { 1, 0, "1" };
    // An expected source reads kind, zero-based index, one-based number as text. Id 6 becomes { 1,
    // 5, "6" } for an input, and id 15 becomes { 2, 1, "2" } for a media scene, as 15 - 14 = 1.
    // The rows share one model and run in order: the second turns layer 2 of scene 5 into media
    // scene 1, whose file is a clip, so the later rows on scene 5 still have a clip beside them.
    const Case cases[] = {
        { "a clip beside the scene's clip", {}, 5, 5, 14, true, camera },
        { "the clip's own layer", {}, 5, 2, 14, false, { 2, 0, "1" } },
        { "camera 1 beside a clip", {}, 5, 3, 1, false, { 1, 0, "1" } },
        { "camera 6 beside a clip", {}, 5, 5, 6, false, { 1, 5, "6" } },
        { "a picture beside a clip", {}, 5, 5, 15, false, { 2, 1, "2" } },
        { "a sound beside a clip", {}, 5, 5, 16, false, { 2, 2, "3" } },
        { "media scene 7", {}, 5, 5, 20, false, { 2, 6, "7" } },
        { "id 21: no eighth media scene", {}, 5, 5, 21, false, { 0, 0, "8" } },
        { "an empty slot naming a clip is not counted",
          [](LumaraInfo& m) {
              use(m.scenes[4], 3, { 3, 0, "old.mp4" });
              m.scenes[4].layers[3].id.set(-1);
          },
          4,
          0,
          14,
          false,
          { 2, 0, "1" } },
        { "a media scene's clip counts",
          [](LumaraInfo& m) {
              // The layer names a media scene and not a file. The check has to look up that
              // scene's file, here "intro.mp4", to find the clip.
              use(m.scenes[3], 1, { 2, 0, "1" });
          },
          3,
          0,
          14,
          true,
          {} },
        { "backslashes: the last part is a clip",
          [](LumaraInfo& m) {
              use(m.scenes[2], 1, { 3, 0, "C:\\media\\a.mp4" });
          },
          2,
          0,
          14,
          true,
          {} },
        { "backslashes: the last part is a picture",
          [](LumaraInfo& m) {
              // The folder name ends in ".mp4" but the file is a picture. Splitting at the forward
              // slash alone, or searching the whole path for the extension, would refuse this
              // choice.
              use(m.scenes[1], 1, { 3, 0, "clips.mp4\\a.png" });
          },
          1,
          0,
          14,
          false,
          { 2, 0, "1" } },
        { "the edited scene",
          [](LumaraInfo& m) {
              use(m.editScene, 0, { 3, 0, "b.mp4" });
          },
          7,
          4,
          14,
          true,
          {} },
        { "the edited scene takes a camera", {}, 7, 4, 2, false, { 1, 1, "2" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& m = model();
        if (c.before)
            c.before(m);
        auto& layer = (c.scene == 7 ? m.editScene : m.scenes[std::size_t(c.scene)]).layers[std::size_t(c.layer)];
        // Copied before the choice, because a refusal is proved by the source staying as it was.
        // Refused rows are compared with this copy and not with their expected column.
        const auto was = layer.source.get();
        heard.clear();
        choose(c.scene, c.layer, c.id);
        EXPECT_EQ(heard, c.refused ? std::vector<juce::String> { "ONLY ONE VIDEO CLIP PER SCENE" }
                                   : std::vector<juce::String> {});
        EXPECT_EQ(layer.source.get(), c.refused ? was : c.expected);
        // Both indexes go back to -1 after a refusal as well as after a write, so a later id
        // cannot reach the old layer by accident.
        EXPECT_EQ(std::pair(picker->targetIndex, picker->layerIndex), std::pair(-1, -1));
    }
    // Asks the limit directly, relying on the state that the table left: layer 2 of scene 5 names
    // a clip. Layer 5 is refused whatever the case of the extension, layer 2 is allowed because it
    // would replace its own clip, and a camera, kind 1, is not limited.
    EXPECT_EQ(CheckVideoClipLimit(model(), 3, "y.Mp4", 5, 5), "ONLY ONE VIDEO CLIP PER SCENE");
    EXPECT_EQ(CheckVideoClipLimit(model(), 3, "y.mp4", 5, 2), "");
    EXPECT_EQ(CheckVideoClipLimit(model(), 1, "1", 5, 5), "");
}

TEST_F(LayerSource, TheEntryALayerHasAlreadySignalsNothing)
{
    auto& layer = model().scenes[5].layers[5];
    int changes = 0;
    sigslot::scoped_connection c = layer.source.changed.connect([&](const MultiLayerSource&) { ++changes; });
    // Id 1 gives { 1, 0, "1" }, which is what the fixture already put in this layer. Writing an
    // equal value raises no change, while id 2 differs and raises one.
    choose(5, 5, 1);
    EXPECT_EQ(changes, 0);
    choose(5, 5, 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(LayerSource, ThePictureInPictureLayoutIsRequestedAndNoSceneWritten)
{
    std::vector<std::pair<int, LumaraInfo::PipLayoutElement>> requested;
    sigslot::scoped_connection c = model().deviceSettings.sendPipLayoutElement.connect(
        [&](const std::pair<int, LumaraInfo::PipLayoutElement>& e) { requested.push_back(e); });
    // Counts writes to the layers of each scene. The scoped connections are declared after the
    // counter, so they are cut before the counter they refer to goes.
    int layerWrites = 0;
    std::vector<sigslot::scoped_connection> layers;
    for (auto* scene : sceneRecords())
        for (auto& layer : scene->layers)
            layers.emplace_back(layer.source.changed.connect([&](const MultiLayerSource&) { ++layerWrites; }));
    // Element 1 names a clip file and element 3 names media scene 1, which is a clip too. Each of
    // them therefore stands in the way of a clip for the other.
    model().deviceSettings.pipLayoutElements.set({ { 1, { 3, "b.mp4" } }, { 3, { 2, "1" } } });
    // Each element's own clip is not counted for it; the other's is.
    choose(-1, 3, 14);
    choose(-1, 1, 14);
    EXPECT_EQ(heard, std::vector<juce::String>(2, "ONLY ONE VIDEO CLIP PER SCENE"));
    EXPECT_TRUE(requested.empty());
    // A camera is not limited, so this one goes out. The request carries the element's number with
    // kind and text alone: { 3, { 1, "2" } } has no index, unlike a layer's source.
    choose(-1, 3, 2);
    EXPECT_EQ(requested, (std::vector<std::pair<int, LumaraInfo::PipLayoutElement>> { { 3, { 1, "2" } } }));
    // Replaces the whole list, so no clip is left in the layout. Element 4 is not in the list, yet
    // a clip for it is requested.
    model().deviceSettings.pipLayoutElements.set({ { 1, { 1, "1" } } });
    choose(-1, 4, 14);
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[1], (std::pair<int, LumaraInfo::PipLayoutElement>(4, { 2, "1" })));
    EXPECT_EQ(std::pair(picker->targetIndex, picker->layerIndex), std::pair(-1, -1));
    EXPECT_EQ(layerWrites, 0);
}

TEST_F(LayerSource, OtherIdsAndIndexesAreIgnoredWithTheIndexesKept)
{
    // The returned object keeps the connections alive, so it must be held in a variable until the
    // end of the test. A discarded one would watch nothing.
    const auto watch = watchEveryPropertyChange(model(), [] { ADD_FAILURE() << "a model value changed"; });
    int requests = 0;
    sigslot::scoped_connection c = model().deviceSettings.sendPipLayoutElement.connect(
        [&](const std::pair<int, LumaraInfo::PipLayoutElement>&) { ++requests; });
    // The first row has ids that are neither an input, 1 to 6, nor a media scene, 14 to 21. The
    // second has valid ids with a scene or layer index out of range, including -2, one below the
    // index that means picture-in-picture.
    const std::tuple<int, int, int> cases[] = {
        { 5, 3, 22 }, { 5, 3, 2147483647 }, { 5, 3, 0 },  { 5, 3, 7 },  { 5, 3, 13 }, { 5, 3, -1 },
        { 8, 3, 1 },  { 99, 3, 1 },         { -2, 3, 1 }, { 5, 10, 1 }, { 5, -1, 1 },
    };
    for (const auto& [scene, layer, id] : cases)
    {
        choose(scene, layer, id);
        // An ignored choice leaves the indexes in place, whereas a handled one resets them to -1.
        // That difference shows that the id was dropped and not quietly applied.
        EXPECT_EQ(std::pair(picker->targetIndex, picker->layerIndex), std::pair(scene, layer)) << id;
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(requests, 0);
}

TEST_F(LayerSource, TheMenuReadsInputsMediaAndTheHintAndIsEmptyWithoutALayer)
{
    // Model 1 limits the list to four inputs. Of the fixture's seven media scenes just the clip
    // and the picture appear, since the third is a sound and the rest have no file.
    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    model().videoSources[1].name.set("Pulpit");
    picker->layerIndex = 2;
    picker->FillMenu();
    EXPECT_EQ(entries(picker->getMenu()), (std::vector<Entry> { { "INPUTS", 0, true, 0 },
                                                                { "CAM-1", 1, true, 1 },
                                                                { "Pulpit", 2, true, 1 },
                                                                { "CAM-3", 3, true, 1 },
                                                                { "CAM-4", 4, true, 1 },
                                                                { "MEDIA", 0, true, 0 },
                                                                { "M1", 14, true, 1 },
                                                                { "M2", 15, true, 1 },
                                                                { "MEDIA DD", 22, true, 0 } }));
    // The same picker is filled again, so this also shows that the rows of the previous filling
    // are removed even when nothing takes their place.
    picker->layerIndex = -1;
    picker->FillMenu();
    EXPECT_EQ(picker->getMenu().getNumItems(), 0);
}

TEST_F(LayerSource, AChosenCameraReachesTheConsoleAsTheLayersSourceAndFile)
{
    model().scenes[0].layers[2].id.set(2);
    choose(0, 2, 2);
    // The wait is for source_file, and source is then read without waiting, so source must be sent
    // no later than the file. Indexes count from 0 in the model and from 1 in the address: scene
    // 0, layer 2 becomes scene/1/layer/3.
    ASSERT_TRUE(awaitSent("/show/scene/1/layer/3/source_file", 1));
    const auto source = sent("/show/scene/1/layer/3/source");
    ASSERT_FALSE(source.empty());
    const auto file = sent("/show/scene/1/layer/3/source_file");
    ASSERT_EQ(source.back().arguments.size(), 1u);
    // The tag "s" is an OSC string. The input's number is sent as the text "2" and not as an
    // integer.
    EXPECT_EQ(std::pair(source.back().tags, source.back().arguments[0].text),
              std::pair(std::string("s"), std::string("videoInput")));
    ASSERT_EQ(file.back().arguments.size(), 1u);
    EXPECT_EQ(std::pair(file.back().tags, file.back().arguments[0].text),
              std::pair(std::string("s"), std::string("2")));
}

// --- switch-to, keying background, overlay input ----------------------------------

std::ostream& operator<<(std::ostream& os, const MediaPlayMode& m)
{
    return os << "{" << m.kind << ", " << m.index << "}";
}

// The literal is split because the digit 1 would otherwise be read as part of the hex escape
// before it. The newline and the override character each become one U+FFFD in the shown form.
const juce::String overridden = juce::String::fromUTF8("Cam\n\xe2\x80\xae"
                                                       "1");
const juce::String overriddenShown = juce::String::fromUTF8("Cam\xef\xbf\xbd\xef\xbf\xbd"
                                                            "1");

class Pickers : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        // Unlike the two fixtures above, this one does not bind, so a test can first look at a
        // picker or button without a device.
        if (HasFatalFailure())
            return;
        auto& m = model();
        // The menus offer ids 14, 15, 19 and 20 from this list: the clip, the picture, the single
        // backslash and the last picture. The sound, the empty path and "/" are left out.
        const char* files[] = { "intro.mp4", "logo.png", "song.WAV", "", "/", "\\", "c.jpg" };
        for (std::size_t i = 0; i < 7; ++i)
        {
            m.mediaScenes[i].name.set("M" + juce::String(int(i) + 1));
            m.mediaScenes[i].file_path.set(files[i]);
            m.scenes[i].name.set("S" + juce::String(int(i) + 1));
        }
        // One layer with an id is enough to make a scene count as in use. Scene 4 uses the last of
        // its layers, index 9, so a search that stops early would miss it, and its name is empty
        // to show that scenes get no substitute name.
        m.scenes[0].layers[0].id.set(0);
        m.scenes[3].layers[9].id.set(9);
        m.scenes[3].name.set("");
        m.videoSources[0].name.set("Wide");
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor(50);
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
};

TEST_F(Pickers, SwitchToOffersInputsScenesInUseAndMediaWithoutAHint)
{
    bind();
    SwitchToSelector picker(*session, target);
    picker.FillMenu();
    // Scene ids are 7 plus the index and media ids 14 plus the index, so scene index 3 is 10 and
    // media index 5 is 19. Rows that are left out do not shift the ids of those after them.
    auto expected = inputs(6, -1, { "Wide" });
    const std::vector<Entry> rest { { "SCENES", 0, true, 0 }, { "S1", 7, true, 1 },  { "", 10, true, 1 },
                                    { "MEDIA", 0, true, 0 },  { "M1", 14, true, 1 }, { "M2", 15, true, 1 },
                                    { "M6", 19, true, 1 },    { "M7", 20, true, 1 } };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(entries(picker.getMenu()), expected);
}

TEST_F(Pickers, SwitchToStoresTheEndActionOfTheTargetMediaScene)
{
    bind();
    SwitchToSelector picker(*session, target);
    // Each range of ids maps to a kind and an index from 0: 1 to 6 give kind 2, 7 to 13 kind 3 and
    // 14 to 21 kind 4. Id 13 becomes { 3, 6 }, as 13 - 7 = 6. Id 21 is accepted as { 4, 7 },
    // although media indexes end at 6.
    const std::pair<int, MediaPlayMode> accepted[] = {
        { 1, { 2, 0 } }, { 6, { 2, 5 } }, { 7, { 3, 0 } }, { 13, { 3, 6 } }, { 14, { 4, 0 } }, { 21, { 4, 7 } },
    };
    for (const auto& [id, mode] : accepted)
    {
        // Set again for each id, because an accepted choice resets it to -1 and the next one would
        // be ignored.
        picker.targetIndex = 6;
        picker.OnItemChosen(id);
        EXPECT_EQ(model().mediaScenes[6].next_scene_type.get(), mode) << id;
        EXPECT_EQ(picker.targetIndex, -1);
    }
    // Starts after the accepted choices, whose writes would otherwise be reported as failures.
    const auto watch = watchEveryPropertyChange(model(), [] { ADD_FAILURE() << "a model value changed"; });
    const std::pair<int, int> ignored[] = { { 1, 22 }, { 1, 2147483647 }, { 1, 0 }, { -1, 1 }, { 7, 1 }, { 99, 14 } };
    for (const auto& [index, id] : ignored)
    {
        picker.targetIndex = index;
        picker.OnItemChosen(id);
        EXPECT_EQ(picker.targetIndex, index) << id;
    }
}

TEST_F(Pickers, SwitchToButtonShowsTheTargetInItsColour)
{
    bind();
    MediaSceneWithIndex edited;
    SwitchToButton button(*session, target, edited);
    struct Case
    {
        const char* what;
        MediaPlayMode mode;
        juce::String text;
        juce::uint32 colour;
    };
    // Kind 2 is an input, 3 a scene and 4 a media scene. The grey SELECT appears when the media
    // scene has a sound or no file at all. "/" does count as a file here, although the menu does
    // not offer it, so the button shows that scene's name. Indexes out of range and other kinds
    // give an empty text and not SELECT.
    const Case cases[] = {
        { "an input", { 2, 0 }, "Wide", SwitchToButton::textColour },
        { "an unnamed input: no CAM- name", { 2, 1 }, "", SwitchToButton::textColour },
        { "input index 6", { 2, 6 }, "", SwitchToButton::textColour },
        { "a scene", { 3, 0 }, "S1", SwitchToButton::textColour },
        { "a media scene's clip", { 4, 0 }, "M1", SwitchToButton::textColour },
        { "a media scene's picture", { 4, 6 }, "M7", SwitchToButton::textColour },
        { "a media scene's sound", { 4, 2 }, "SELECT", SwitchToButton::selectColour },
        { "a media scene without a file", { 4, 3 }, "SELECT", SwitchToButton::selectColour },
        { "a file of \"/\"", { 4, 4 }, "M5", SwitchToButton::textColour },
        { "a file of \"\\\"", { 4, 5 }, "M6", SwitchToButton::textColour },
        { "media index 7", { 4, 7 }, "", SwitchToButton::textColour },
        { "kind 9", { 9, 0 }, "", SwitchToButton::textColour },
        { "index -1", { 3, -1 }, "", SwitchToButton::textColour },
        { "loop", { 1, 0 }, "", SwitchToButton::textColour },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The text is read straight after the value is set, without pumping messages, so the
        // button has to update within the change signal.
        edited.mediaScene.next_scene_type.set(c.mode);
        EXPECT_EQ(button.getButtonText(), c.text);
        EXPECT_EQ(button.findColour(juce::TextButton::textColourOnId), juce::Colour(c.colour));
    }
    // Renames of what it shows reach it; names show on one line.
    edited.mediaScene.next_scene_type.set({ 2, 0 });
    model().videoSources[0].name.set(overridden);
    EXPECT_EQ(button.getButtonText(), overriddenShown);
    edited.mediaScene.next_scene_type.set({ 3, 1 });
    model().scenes[1].name.set(juce::String::repeatedString("W", 300));
    EXPECT_EQ(button.getButtonText(), juce::String::repeatedString("W", 300));
    // Media scene 4 has no file, so the button reads SELECT at first. Giving it a file must bring
    // up its name, which means that the button follows the file path as well as the name.
    edited.mediaScene.next_scene_type.set({ 4, 3 });
    model().mediaScenes[3].file_path.set("d.mp4");
    EXPECT_EQ(button.getButtonText(), "M4");
    model().mediaScenes[3].name.set("Outro");
    EXPECT_EQ(button.getButtonText(), "Outro");
}

TEST_F(Pickers, SwitchToButtonDrawsOutlineTextAndChevron)
{
    bind();
    MediaSceneWithIndex edited;
    SwitchToButton button(*session, target, edited);
    button.setSize(160, 30);
    // Points to a media scene without a file, so the text is SELECT in grey. Text and chevron can
    // then be counted with the same colour.
    edited.mediaScene.next_scene_type.set({ 4, 3 });
    const auto image = drawing::snapshot(button);
    testing_support::keepScreenshot(image, "switch-to-button-select.png");
    const juce::uint32 grey = SwitchToButton::selectColour;
    // A lower bound on alpha instead of an exact value, because an antialiased line may cover its
    // pixels just partly.
    EXPECT_GT(image.getPixelAt(80, 0).getAlpha(), 0x60) << "outline along the top";
    EXPECT_GT(image.getPixelAt(0, 15).getAlpha(), 0x60) << "outline along the left";
    EXPECT_EQ(image.getPixelAt(80, 15).getAlpha(), 0) << "no fill";
    // Chevron: (133, 13) - (140, 18) - (147, 13).
    EXPECT_GT(count(image, { 138, 16, 5, 4 }, grey, 40), 3);
    // The strip above the chevron has to be empty, which also catches one drawn upside down or too
    // high.
    EXPECT_EQ(count(image, { 125, 2, 30, 8 }, grey, 40), 0);
    // Text from x 11.
    EXPECT_EQ(count(image, { 2, 3, 9, 24 }, grey, 60), 0);
    EXPECT_GT(count(image, { 11, 3, 60, 24 }, grey, 60), 20);
    edited.mediaScene.next_scene_type.set({ 4, 0 });
    const auto named = drawing::snapshot(button);
    testing_support::keepScreenshot(named, "switch-to-button-named.png");
    EXPECT_GT(count(named, { 11, 3, 60, 24 }, SwitchToButton::textColour, 60), 2);
}

TEST_F(Pickers, ButtonsFollowTheModelOnlyWithADevice)
{
    // Taken before either button exists. Comparing later counts with it shows whether a button
    // left a listener on some property of the model.
    const auto baseline = everyPropertySlotCount(model());
    MediaSceneWithIndex edited;
    const auto editBaseline = edited.mediaScene.next_scene_type.changed.slot_count();
    auto& keyed = model().videoSources[1];
    {
        SwitchToButton switchTo(*session, target, edited);
        KeyBgButton keyBg(*session, keyed);
        EXPECT_EQ(everyPropertySlotCount(model()), baseline) << "unbound";
        model().videoSources[0].name.set("Other");
        edited.mediaScene.next_scene_type.set({ 2, 0 });
        keyed.key_layer.set({ 1, 0, "1" });
        EXPECT_EQ(switchTo.getButtonText(), "");
        EXPECT_EQ(keyBg.getButtonText(), "");
        // Binding sets the fixture's target, which the switch-to button shares. The keying button
        // has a target of its own, so it has to be given the device separately.
        bind();
        keyBg.target.set(uid);
        EXPECT_NE(everyPropertySlotCount(model()), baseline);
        EXPECT_EQ(switchTo.getButtonText(), "Other");
        EXPECT_EQ(keyBg.getButtonText(), "Other");
        // Even steps set the device and odd ones remove it, so the last step, 999, ends without a
        // device. A listener left behind on each change would pile up over the 1000 steps and show
        // in the count.
        for (int i = 0; i < 1000; ++i)
        {
            target.set(i % 2 == 0 ? uid : noDeviceUid);
            keyBg.target.set(i % 2 == 0 ? uid : noDeviceUid);
        }
        EXPECT_EQ(everyPropertySlotCount(model()), baseline) << "unbound after the last change";
        model().videoSources[0].name.set("Third");
        // Losing the device keeps the last text. The button does not fall back to the empty text
        // that it had before it was first bound.
        EXPECT_EQ(switchTo.getButtonText(), "Other") << "no device: the model's change does not reach it";
        EXPECT_EQ(keyBg.getButtonText(), "Other");
        // The device is set again so that both buttons are destroyed while connected. The counts
        // after the block then test their destructors and not the unbinding.
        target.set(uid);
        keyBg.target.set(uid);
    }
    EXPECT_EQ(everyPropertySlotCount(model()), baseline);
    EXPECT_EQ(edited.mediaScene.next_scene_type.changed.slot_count(), editBaseline);
}

TEST_F(Pickers, TheButtonsOpenTheirPickersForTheirRecords)
{
    bind();
    MediaSceneWithIndex edited;
    edited.index.set(4);
    // The keying button gets a reference to this record and no number, so it has to work out for
    // itself that the record is input index 2.
    auto& keyed = model().videoSources[2];
    // One host gives both buttons a single window, so the click positions are in the host's
    // coordinates: 200 + 90 = 290 across and 5 + 15 = 20 down hits the middle of the second
    // button.
    juce::Component host;
    host.setSize(400, 40);
    SwitchToButton switchTo(*session, target, edited);
    KeyBgButton keyBg(*session, keyed);
    keyBg.target.set(uid);
    switchTo.setBounds(0, 5, 180, 30);
    keyBg.setBounds(200, 5, 180, 30);
    host.addAndMakeVisible(switchTo);
    host.addAndMakeVisible(keyBg);
    auto* peer = testing_support::showOnDesktop(host, { 60, 60 });
    ASSERT_NE(peer, nullptr);
    testing_support::clickThroughPeer(*peer, { 90.0f, 20.0f });
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    EXPECT_EQ(switchTo.getSelector().targetIndex, 4);
    EXPECT_TRUE(switchTo.getSelector().shown.get());
    juce::PopupMenu::dismissAllActiveMenus();
    // The first menu must have reported its end before the next click, or the click could meet a
    // menu that is still open.
    ASSERT_TRUE(pumpUntil([&] { return !switchTo.getSelector().shown.get(); }, testing_support::boundedWaitMs(3000)));
    testing_support::clickThroughPeer(*peer, { 290.0f, 20.0f });
    auto* window = testing_support::openMenuWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(keyBg.getSelector().targetIndex, 2) << "the keyed input's number";
    testing_support::keepScreenshot(window->createComponentSnapshot(window->getLocalBounds()), "key-bg-menu.png");
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpUntil([&] { return !keyBg.getSelector().shown.get(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(keyed.key_layer.get(), MultiLayerSource {}) << "dismissed: nothing applied";
    host.removeFromDesktop();
}

TEST_F(Pickers, KeyingMenuDisablesTheKeyedInputAndOffersTransparent)
{
    bind();
    KeyBgSelector picker(*session, target);
    picker.targetIndex = 2;
    picker.FillMenu();
    // The keyed input has index 2, so the third input, id 3, is listed but disabled: an input
    // cannot be chosen as its own background.
    auto expected = inputs(6, 2, { "Wide" });
    const std::vector<Entry> rest { { "MEDIA", 0, true, 0 },    { "M1", 14, true, 1 },
                                    { "M2", 15, true, 1 },      { "M6", 19, true, 1 },
                                    { "M7", 20, true, 1 },      { "TRANSPARENT", 2147483647, true, 0 },
                                    { "MEDIA DD", 22, true, 0 } };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(entries(picker.getMenu()), expected);
}

TEST_F(Pickers, KeyingStoresTheBackgroundEvenWhenUnchanged)
{
    bind();
    KeyBgSelector picker(*session, target);
    auto& background = model().videoSources[5].key_layer;
    // Both signals are counted, since a value that is written again without a difference could
    // raise one and not the other.
    int changing = 0, changed = 0;
    sigslot::scoped_connection a = background.changing.connect([&](const MultiLayerSource&) { ++changing; });
    sigslot::scoped_connection b = background.changed.connect([&](const MultiLayerSource&) { ++changed; });
    // TRANSPARENT has the largest int as its id and stores kind 0 with an empty text. Id 21 stores
    // kind 0 too, but keeps the number as text, 21 - 13 = 8, so the two remain distinguishable.
    const std::pair<int, MultiLayerSource> accepted[] = {
        { 1, { 1, 0, "1" } },  { 6, { 1, 5, "6" } },  { 14, { 2, 0, "1" } },
        { 20, { 2, 6, "7" } }, { 21, { 0, 0, "8" } }, { 2147483647, { 0, 0, "" } },
    };
    for (const auto& [id, source] : accepted)
    {
        picker.targetIndex = 5;
        picker.OnItemChosen(id);
        EXPECT_EQ(background.get(), source) << id;
        EXPECT_EQ(picker.targetIndex, -1);
    }
    // The loop ended on TRANSPARENT, so the background already has the value chosen next. Unlike a
    // layer's source, which stays silent on an equal value, this one must signal again.
    changing = changed = 0;
    picker.targetIndex = 5;
    picker.OnItemChosen(2147483647);
    EXPECT_EQ(std::pair(changing, changed), std::pair(1, 1)) << "the same background again";

    const auto watch = watchEveryPropertyChange(model(), [] { ADD_FAILURE() << "a model value changed"; });
    // Ids 7 and 13 would be scenes in the switch-to menu, but are not valid here. Input index 6 is
    // one past the last, since the six inputs end at 5.
    const std::pair<int, int> ignored[] = { { 5, 22 }, { 5, 0 }, { 5, 7 }, { 5, 13 }, { -1, 1 }, { 6, 1 }, { 99, 1 } };
    for (const auto& [index, id] : ignored)
    {
        picker.targetIndex = index;
        picker.OnItemChosen(id);
        EXPECT_EQ(picker.targetIndex, index) << id;
    }
}

TEST_F(Pickers, KeyBgButtonShowsTheBackgroundByKind)
{
    bind();
    auto& keyed = model().videoSources[1];
    KeyBgButton button(*session, keyed);
    button.target.set(uid);
    // The number in the text has to be valid, whatever the index says: { 1, 0, "9" } shows nothing
    // although index 0 is the input named "Wide". For kind 3 the last part after either kind of
    // slash is shown, so "a\\b/c.mp4" gives "c.mp4".
    const std::pair<MultiLayerSource, juce::String> cases[] = {
        { { 0, 0, "" }, "TRANSPARENT" },
        { { 1, 0, "1" }, "Wide" },
        { { 1, 1, "2" }, "" },
        { { 1, 0, "9" }, "" },
        { { 2, 6, "7" }, "M7" },
        { { 2, 0, "8" }, "" },
        { { 3, 0, "a\\b/c.mp4" }, "c.mp4" },
        { { 3, 0, "d\\e.png" }, "e.png" },
        { { 3, 0, "/" }, "" },
        { { 3, 0, "\\" }, "" },
        { { 7, 0, "1" }, "" },
        { { 3, 0, juce::String::fromUTF8("x\xe2\x80\xae.mp4") }, juce::String::fromUTF8("x\xef\xbf\xbd.mp4") },
    };
    for (const auto& [source, text] : cases)
    {
        keyed.key_layer.set(source);
        EXPECT_EQ(button.getButtonText(), text) << source.kind << " " << source.text;
    }
    keyed.key_layer.set({ 1, 0, "1" });
    model().videoSources[0].name.set(overridden);
    EXPECT_EQ(button.getButtonText(), overriddenShown) << "a rename reaches it";
}

TEST_F(Pickers, KeyBgButtonTakesOnlyMediaLibraryFilesThatAreNoSounds)
{
    bind();
    auto& keyed = model().videoSources[1];
    KeyBgButton button(*session, keyed);
    button.target.set(uid);
    button.setSize(180, 30);
    juce::Component source;
    // Builds the details that a drag would deliver, so the target's methods can be called without
    // a mouse. The source component just has to exist.
    const auto details = [&](const juce::var& d) {
        return juce::DragAndDropTarget::SourceDetails(d, &source, { 10, 10 });
    };
    // Refused are values that are not text, text without the library's prefix, sounds in either
    // case, and the prefix with no file name after it.
    const juce::var refused[] = { juce::var(5),
                                  juce::var("clip.mp4"),
                                  MediaDragPrefix() + "x.wav",
                                  MediaDragPrefix() + "x.WaV",
                                  MediaDragPrefix(),
                                  juce::var() };
    for (const auto& d : refused)
        EXPECT_FALSE(button.isInterestedInDragSource(details(d))) << d.toString();
    const auto clip = details(MediaDragPrefix() + "clip.mp4");
    EXPECT_TRUE(button.isInterestedInDragSource(clip));
    EXPECT_TRUE(button.isInterestedInDragSource(details(MediaDragPrefix() + "LMRMEDIA#x.mp4")));

    button.itemDragEnter(clip);
    EXPECT_EQ(button.getDragText(), "clip.mp4");
    const auto hover = drawing::snapshot(button);
    testing_support::keepScreenshot(hover, "key-bg-button-hover.png");
    // The pixel near the left end lies outside the centred text, so it shows the hover fill
    // itself. After the drag leaves, the same pixel must be transparent again.
    EXPECT_TRUE(near(hover.getPixelAt(5, 15), KeyBgButton::hoverColour));
    EXPECT_GT(count(hover, { 60, 5, 60, 20 }, KeyBgButton::textColour, 30), 10) << "the dragged text, centred";
    button.itemDragExit(clip);
    EXPECT_EQ(drawing::snapshot(button).getPixelAt(5, 15).getAlpha(), 0);

    int changed = 0;
    sigslot::scoped_connection c = keyed.key_layer.changed.connect([&](const MultiLayerSource&) { ++changed; });
    button.itemDragEnter(clip);
    button.itemDropped(clip);
    EXPECT_EQ(keyed.key_layer.get(), (MultiLayerSource { 3, 0, "clip.mp4" }));
    EXPECT_EQ(button.getButtonText(), "clip.mp4");
    // A drop ends the hover without a separate exit call, so the drop itself has to clear the
    // dragged text.
    EXPECT_TRUE(button.getDragText().isEmpty());
    button.itemDropped(clip);
    // The first drop and its repetition each count once. A comparison with the old value before
    // storing would leave this at 1.
    EXPECT_EQ(changed, 2) << "the same file again still stored";
    // A name that merely starts like the prefix stays itself.
    button.itemDropped(details(MediaDragPrefix() + "LMRMEDIA#x.mp4"));
    EXPECT_EQ(keyed.key_layer.get().text, "LMRMEDIA#x.mp4");
    const auto shown = drawing::snapshot(button);
    testing_support::keepScreenshot(shown, "key-bg-button.png");
    EXPECT_EQ(shown.getPixelAt(5, 15).getAlpha(), 0);
    EXPECT_GT(shown.getPixelAt(90, 0).getAlpha(), 0x60) << "the outline";
}

TEST_F(Pickers, ATileDraggedOntoKeyBgButtonReachesTheConsole)
{
    bind();
    auto& keyed = model().videoSources[1];
    juce::Component host;
    host.setSize(500, 80);
    MediaLibraryPanel::FileComponent tile;
    tile.setBounds(0, 0, 212, 58);
    tile.item.set(LumaraSFTPClient::Item { "clip", ".mp4", nullptr });
    KeyBgButton button(*session, keyed);
    button.target.set(uid);
    button.setBounds(300, 20, 180, 30);
    host.addAndMakeVisible(tile);
    host.addAndMakeVisible(button);
    auto* peer = testing_support::showOnDesktop(host, { 60, 60 });
    ASSERT_NE(peer, nullptr);
    // The pointer first arrives without a button held, then presses at the same place, so that the
    // press is seen as a new click on the tile.
    testing_support::sendMouse(*peer, { 50.0f, 30.0f }, 0);
    testing_support::sendMouse(*peer, { 50.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier);
    // Moves from x 54 to 90 with the button held. The distance is built up in small steps that
    // stay on the tile until the drag has started.
    for (int i = 1; i <= 10; ++i)
        testing_support::sendMouse(*peer, { 50.0f + 4.0f * i, 30.0f }, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE(pumpUntil([&] { return tile.isDragAndDropActive(); }, testing_support::boundedWaitMs(2000)));
    // Goes on from x 120 to 390 in steps of 30. The target covers x 300 to 480 and y 20 to 50, so
    // the last steps lie inside it, and the pumping between them lets the drag follow.
    for (int i = 1; i <= 10; ++i)
    {
        testing_support::sendMouse(*peer, { 90.0f + 30.0f * i, 32.0f }, juce::ModifierKeys::leftButtonModifier);
        pumpFor(10);
    }
    ASSERT_TRUE(pumpUntil([&] { return button.getDragText() == "clip.mp4"; }, testing_support::boundedWaitMs(2000)));
    testing_support::keepScreenshot(drawing::snapshot(host), "key-bg-drop-hover.png");
    // Releasing at the last position, without another move, is the drop.
    testing_support::sendMouse(*peer, { 390.0f, 32.0f }, 0);
    ASSERT_TRUE(pumpUntil([&] { return keyed.key_layer.get().kind == 3; }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(keyed.key_layer.get(), (MultiLayerSource { 3, 0, "clip.mp4" }));
    // Input index 1 is number 2 in the address. As with layers, the wait is on the file, and the
    // kind is expected in the log by then.
    ASSERT_TRUE(awaitSent("/videoIn/2/source_file", 1));
    const auto kind = sent("/videoIn/2/bkg_source");
    const auto file = sent("/videoIn/2/source_file");
    ASSERT_FALSE(kind.empty());
    ASSERT_EQ(kind.back().arguments.size(), 1u);
    ASSERT_EQ(file.back().arguments.size(), 1u);
    EXPECT_EQ(kind.back().arguments[0].text, "mediaFile");
    EXPECT_EQ(file.back().arguments[0].text, "clip.mp4");
    // The drag has to be over before the host leaves the desktop and the tile, which runs the
    // drag, is destroyed.
    EXPECT_TRUE(pumpUntil([&] { return !tile.isDragAndDropActive(); }, testing_support::boundedWaitMs(3000)));
    host.removeFromDesktop();
}

TEST_F(Pickers, OverlayInputsAreRequestedAndTheOverlayLeftAlone)
{
    // Unbound: the request reaches no console, so nothing answers it into
    // the model.
    OverlaySourceSelector picker(*session, target);
    auto& unbound = GetLumaraInfo(*session, noDeviceUid);
    std::vector<std::pair<int, MultiLayerSource>> requested;
    sigslot::scoped_connection c = unbound.overlaySourceRequest.connect(
        [&](const std::pair<int, MultiLayerSource>& r) { requested.push_back(r); });
    {
        // The inner block limits the watch to the choices made without a device. A request must go
        // out as a signal and leave the model's own values untouched.
        const auto watch = watchEveryPropertyChange(unbound, [] { ADD_FAILURE() << "a model value changed"; });
        // Overlay indexes run from 0 to 6, so 6 is the last one accepted and 7 is among those
        // ignored. Of the ids, just the inputs 1 to 6 are taken; media scenes such as 14 are
        // ignored here.
        picker.targetIndex = 6;
        picker.OnItemChosen(1);
        EXPECT_EQ(picker.targetIndex, -1);
        picker.targetIndex = 0;
        picker.OnItemChosen(6);
        const std::pair<int, int> ignored[] = { { 3, 7 },          { 3, 14 }, { 3, 21 }, { 3, 22 }, { 3, 0 },
                                                { 3, 2147483647 }, { -1, 1 }, { 7, 1 },  { 99, 1 } };
        for (const auto& [index, id] : ignored)
        {
            picker.targetIndex = index;
            picker.OnItemChosen(id);
            EXPECT_EQ(picker.targetIndex, index) << id;
        }
    }
    EXPECT_EQ(requested,
              (std::vector<std::pair<int, MultiLayerSource>> { { 6, { 1, 0, "1" } }, { 0, { 1, 5, "6" } } }));

    // Bound: the menu lists the console's inputs and a choice reaches it.
    bind();
    picker.FillMenu();
    EXPECT_EQ(entries(picker.getMenu()), inputs(6, -1, { "Wide" }));
    picker.targetIndex = 2;
    picker.OnItemChosen(1);
    // Overlay index 2 is number 3 in the address. The message carries the input's number, its name
    // and its kind, in that order.
    ASSERT_TRUE(awaitSent("/show/OverlayFiles/3", 1));
    const auto message = sent("/show/OverlayFiles/3").back();
    ASSERT_EQ(message.arguments.size(), 3u);
    EXPECT_EQ(message.arguments[0].text, "1");
    EXPECT_EQ(message.arguments[1].text, "Wide");
    EXPECT_EQ(message.arguments[2].text, "videoInput");
}

// --- through the real menu ---------------------------------------------------------

// The showing menu windows, the main menu first.
std::vector<juce::Component*> menuWindows()
{
    return testing_support::menuWindowsShown();
}

// Clicks row index of the menu window at depth (0 the main menu, 1 its open
// sub-menu) with the display's pointer, as clickMenuRow does.
[[nodiscard]] bool clickRowOf(int depth, int index)
{
    // A window at depth d exists once more than d menus are showing, so depth 1 waits for two. The
    // window is looked up after the wait because a sub-menu opens some time after its row is
    // clicked.
    if (!pumpUntil([&] { return int(menuWindows().size()) > depth; }, testing_support::boundedWaitMs(5000)))
        return false;
    auto* window = menuWindows()[std::size_t(depth)];
    return testing_support::clickRowOfMenuWindow(*window, index);
}

TEST_F(LayerSource, TheRealMenuPutsACameraOnTheConsoleAndRefusesASecondClip)
{
    auto& m = model();
    // Scene index 6 gets a clip on layer 0 and an empty but used layer 2, the one the menu will
    // write. A camera is then allowed there and a clip is not.
    m.scenes[6].layers[0].id.set(0);
    m.scenes[6].layers[0].source.set({ 3, 0, "a.mp4" });
    m.scenes[6].layers[2].id.set(2);
    juce::TextButton button { "SOURCE" };
    button.setSize(180, 30);
    // The indexes are set on each click, because the choice before has reset them to -1 and the
    // menu would open empty.
    button.onClick = [&] {
        picker->targetIndex = 6;
        picker->layerIndex = 2;
        picker->ShowAt(&button);
    };
    auto* peer = testing_support::showOnDesktop(button, { 80, 80 });
    ASSERT_NE(peer, nullptr);
    // Drops what the setup above may have sent, so the waits below are met by the choice and not
    // by an earlier message.
    osc.clearLog();

    testing_support::clickThroughPeer(*peer, { 90.0f, 15.0f });
    ASSERT_TRUE(clickRowOf(0, 0)) << "INPUTS";
    ASSERT_TRUE(clickRowOf(1, 1)) << "CAM-2";
    ASSERT_TRUE(awaitSent("/show/scene/7/layer/3/source_file", 1));
    ASSERT_TRUE(awaitSent("/show/scene/7/layer/3/source", 1));
    EXPECT_EQ(sent("/show/scene/7/layer/3/source").back().arguments[0].text, "videoInput");
    EXPECT_EQ(sent("/show/scene/7/layer/3/source_file").back().arguments[0].text, "2");
    // The first menu must be gone before the button is clicked again, otherwise the rows of the
    // old window could be taken for the new ones.
    ASSERT_TRUE(pumpUntil([&] { return menuWindows().empty(); }, testing_support::boundedWaitMs(3000)));

    osc.clearLog();
    testing_support::clickThroughPeer(*peer, { 90.0f, 15.0f });
    ASSERT_TRUE(clickRowOf(0, 1)) << "MEDIA";
    ASSERT_TRUE(pumpUntil([&] { return menuWindows().size() > 1; })) << "the MEDIA sub-menu";
    testing_support::keepScreenshot(
        menuWindows().back()->createComponentSnapshot(menuWindows().back()->getLocalBounds()),
        "layer-source-media.png");
    ASSERT_TRUE(clickRowOf(1, 0)) << "M1 on intro.mp4";
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(heard, std::vector<juce::String> { "ONLY ONE VIDEO CLIP PER SCENE" });
    // The layer still has the camera from the first half, { 1, 1, "2" }, so the refused clip has
    // not replaced it.
    EXPECT_EQ(m.scenes[6].layers[2].source.get(), (MultiLayerSource { 1, 1, "2" }));
    // That nothing is sent can be seen just by waiting a while. The log was cleared before the
    // second menu, so a message found now would come from the refused choice.
    pumpFor(300);
    EXPECT_TRUE(sent("/show/scene/7/layer/3/source").empty()) << "nothing at the console";
    button.removeFromDesktop();
}

} // namespace source_picker_tests
