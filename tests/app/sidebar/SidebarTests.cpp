// The sidebar on the program's session: the viewport over the device list,
// the other-devices row at its lower edge while a device is selected, and
// that row's own drawing and clicks (through a window's peer).
#include "app/sidebar/OtherDevices.h"
#include "app/sidebar/Sidebar.h"
#include "tests/app/sidebar/SidebarTestSupport.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tile_tests;
using K = BaseSessionInfo::Type;

// Checks the sidebar panel on a real session and then its other-devices row alone. In the panel
// tests, devices arrive first, build() makes the panel over them, and writing `current` or
// clicking through the window's peer changes the selection. The effect is read back from the
// tiles, the viewport and the row, which share that one selection property. The row's own tests
// need no session: they set the count by hand and read areas, caption and pixels.
class Sidebar : public sidebar_tests::SidebarTest
{
protected:
    // The panel is built on the session and the USB detector, which the base destructor frees, so
    // it has to go first.
    ~Sidebar() override { sidebar.reset(); }

    // 649 high: the row's 80 pixels then begin at 569.
    void build(int height = 649)
    {
        // `program` is set in SetUp(), so this can't run earlier. Devices arrive before this call
        // in the tests here: none of them calls followSession(), which would pass later arrivals
        // on to deviceListChanged.
        sidebar = std::make_unique<SidebarPanel>(*program, *table, *usb.detector, deviceListChanged, firmwareRequest,
                                                 programRequest, current, settings, uiMode, volumes, appSettings,
                                                 titleColour);
        sidebar->setBounds(0, 0, 311, height);
    }

    // One flag per tile in list order, hidden tiles included, so a selection shows up as a single
    // true.
    std::vector<bool> visibleTiles() const
    {
        std::vector<bool> out;
        for (auto* tile : sidebar->getDeviceList().getTiles())
            out.push_back(tile->isVisible());
        return out;
    }

    juce::Viewport& viewport() { return sidebar->getViewport(); }
    OtherDevices& row() { return sidebar->getOtherDevices(); }

    // Declared before the panel that is given it, so it outlives the panel.
    Property_Base<juce::Colour> titleColour { juce::Colour(0xff2d2d2d) };
    std::unique_ptr<SidebarPanel> sidebar;
};

TEST_F(Sidebar, WithoutDevicesTheListIsEmptyAndTheRowHidden)
{
    build();
    EXPECT_EQ(sidebar->getDeviceList().getBounds(), juce::Rectangle<int>(0, 0, 311, 0));
    EXPECT_EQ(viewport().getBounds(), juce::Rectangle<int>(0, 0, 311, 649));
    EXPECT_FALSE(row().isVisible());
}

TEST_F(Sidebar, SelectingTheSecondOfThreeLeavesItAloneAboveTheRow)
{
    for (const auto* serial : { "S2-1", "S2-2", "S2-3" })
        arrive(P::sable2, serial);
    // Starts too low for the list to see it scroll, then grows to 649. Each row is a 90 pixel tile
    // and one pixel more, so three take 3 x 91 = 273.
    build(200);
    EXPECT_TRUE(viewport().canScrollVertically()) << "273 high in 200";
    EXPECT_TRUE(viewport().isVerticalScrollBarShown());
    sidebar->setBounds(0, 0, 311, 649);

    const auto& tiles = sidebar->getDeviceList().getTiles();
    ASSERT_EQ(tiles.size(), 3);
    // Setting the property stands in for a click. The other two tiles hide, so the second moves
    // from its place in the middle up to y 0.
    current.set(tiles[1]->uid);
    EXPECT_EQ(visibleTiles(), (std::vector<bool> { false, true, false }));
    EXPECT_EQ(tiles[1]->getBounds(), juce::Rectangle<int>(0, 0, 311, 90));
    EXPECT_EQ(sidebar->getDeviceList().selectedTileBounds.get(), juce::Rectangle<int>(0, 0, 311, 90));
    // The viewport shrinks to the one row left, 90 + 1 = 91, which leaves nothing to scroll.
    EXPECT_EQ(viewport().getBounds(), juce::Rectangle<int>(0, 0, 311, 91));
    EXPECT_EQ(viewport().getViewPosition(), juce::Point<int>(0, 0));
    EXPECT_FALSE(viewport().canScrollVertically());
    EXPECT_TRUE(row().isVisible());
    EXPECT_EQ(row().getBounds(), juce::Rectangle<int>(0, 569, 311, 80));
    // Three devices less the selected one.
    EXPECT_EQ(row().otherDevicesCount.get(), 2);
    EXPECT_EQ(row().getCaption().getText(), "other devices connected");
    testing_support::keepScreenshot(sidebar->createComponentSnapshot(sidebar->getLocalBounds(), true, 1.0f),
                                    "sidebar-second-selected.png");
}

TEST_F(Sidebar, ClickingTheRowThroughThePeerBringsTheWholeListBack)
{
    for (const auto* serial : { "S2-1", "S2-2", "S2-3" })
        arrive(P::sable2, serial);
    build();
    current.set(sidebar->getDeviceList().getTiles()[2]->uid);
    // The sidebar has a peer only while it is on the desktop, and the peer is dereferenced below,
    // so a failure must end the test here.
    ASSERT_TRUE(showOnDesktop(*sidebar));
    // On the caption, which lets the click through to the row.
    const auto onCaption = sidebar->getLocalPoint(&row().getCaption(), juce::Point<int>(20, 5));
    // The peer belongs to the sidebar, so the point must be in the sidebar's coordinates, not the
    // caption's.
    window_testing::clickThroughPeer(*sidebar->getPeer(), onCaption);
    EXPECT_TRUE(current.get().isNone());
    EXPECT_EQ(visibleTiles(), (std::vector<bool> { true, true, true }));
    EXPECT_FALSE(row().isVisible());
    EXPECT_EQ(viewport().getBounds(), juce::Rectangle<int>(0, 0, 311, 649));
    EXPECT_EQ(sidebar->getDeviceList().getHeight(), 273);
}

TEST_F(Sidebar, APressOnAnEnabledTileIsHeardAlsoWhenItsDeviceIsSelectedAlready)
{
    // Wireless units' tiles are never shown busy.
    for (const auto* serial : { "MTX-1", "MTX-2" })
        arrive(P::minnowTx, serial);
    build();
    ASSERT_TRUE(showOnDesktop(*sidebar));
    int presses = 0;
    // Declared after `presses`, so it disconnects before the counter it writes to goes away.
    sigslot::scoped_connection heard = sidebar->getDeviceList().tilePressed.connect([&] { ++presses; });
    const auto& tiles = sidebar->getDeviceList().getTiles();
    ASSERT_EQ(tiles.size(), 2);
    // The counts below rest on this, as a disabled tile takes no press.
    ASSERT_TRUE(tiles[0]->isEnabled() && tiles[1]->isEnabled());
    auto* peer = sidebar->getPeer();
    // The point is worked out anew at each press, because a selected tile moves to the top of the
    // list. A point kept from before the selection could miss it.
    const auto pressOn = [&](juce::Component& c) {
        window_testing::clickThroughPeer(*peer, sidebar->getLocalPoint(&c, juce::Point<int>(250, 75)));
    };

    pressOn(*tiles[1]);
    EXPECT_EQ(current.get(), tiles[1]->uid);
    EXPECT_EQ(presses, 1);
    pressOn(*tiles[1]); // selected already: the choice changes nothing, the press is still heard
    EXPECT_EQ(presses, 2);
    // Clears the selection as well, which shows the first tile again. It was hidden while the
    // second was selected and could not have been pressed.
    window_testing::clickThroughPeer(*peer, sidebar->getLocalPoint(&row().getCaption(), juce::Point<int>(20, 5)));
    EXPECT_EQ(presses, 2) << "the other-devices row is no tile";
    ASSERT_TRUE(tiles[0]->isShowing()) << "the row brought the whole list back";
    tiles[0]->setEnabled(false);
    pressOn(*tiles[0]);
    EXPECT_EQ(presses, 2) << "a disabled tile takes no press";
    // Enabling the same tile again and pressing the same spot shows that the missing press came
    // from the disabled state, not from a badly placed click.
    tiles[0]->setEnabled(true);
    pressOn(*tiles[0]);
    EXPECT_EQ(presses, 3);
}

// One selection and what the row should make of it. `count` and `rowShown` are the expected
// results, the two fields before them the setup.
struct CountCase
{
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int devices;
    bool localRecordingsSelected;
    int count;
    bool rowShown;
};

class OtherDevicesCount : public Sidebar, public ::testing::WithParamInterface<CountCase>
{
};

TEST_P(OtherDevicesCount, LeavesOutOnlyTheSelection)
{
    const auto& c = GetParam();
    for (int i = 0; i < c.devices; ++i)
        arrive(P::sable2, "S2-" + std::to_string(i));
    appSettings.localContentsPath.set(c.localRecordingsSelected ? "/home/user/Recordings" : "");
    build();
    // Local recordings are no device, so selecting them takes nothing off the count: one device
    // gives 1. Selecting that device instead gives 1 - 1 = 0, and the row hides. The device cases
    // read the first tile, so they need at least one device.
    current.set(c.localRecordingsSelected ? DeviceListPanel::localRecordings
                                          : sidebar->getDeviceList().getTiles()[0]->uid);
    EXPECT_EQ(row().otherDevicesCount.get(), c.count);
    EXPECT_EQ(row().isVisible(), c.rowShown);
    if (c.rowShown)
    {
        EXPECT_EQ(row().getCaption().getText(), c.count < 2 ? "other device connected" : "other devices connected");
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, OtherDevicesCount,
                         ::testing::Values(CountCase { "OneDeviceSelected", 1, false, 0, false },
                                           CountCase { "TwoDevicesOneSelected", 2, false, 1, true },
                                           CountCase { "OneDeviceLocalRecordingsSelected", 1, true, 1, true },
                                           CountCase { "TwoDevicesLocalRecordingsSelected", 2, true, 2, true }),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(Sidebar, ViewportFollowsASelectedConsoleAsItGrows)
{
    const UID console(K::MixaraStudio, arrive(P::mixaraStudio, "MXS-1"));
    // A second device is needed for the row to show: with the console alone the count would be 0.
    arrive(P::sable2, "S2-1");
    build();
    current.set(console);
    EXPECT_EQ(viewport().getHeight(), 98);
    // The new volume makes the selected tile taller by 142 - 98 = 44 pixels, and the viewport must
    // follow without a new selection. The row stays at the lower edge.
    setVolume(0, "64000000000|16000000000|1|1|1");
    EXPECT_EQ(viewport().getHeight(), 142);
    EXPECT_EQ(row().getBounds(), juce::Rectangle<int>(0, 569, 311, 80));
}

TEST_F(Sidebar, FortyDevicesScrollThroughThePeerToTheLast)
{
    arriveFortyDevices();
    build();
    const auto& tiles = sidebar->getDeviceList().getTiles();
    ASSERT_EQ(tiles.size(), 40);
    ASSERT_TRUE(showOnDesktop(*sidebar));
    // The braces zero the fields not set below. A negative deltaY scrolls down.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    // Stops once the view's lower edge reaches the end of the list. The limit of 200 turns a list
    // that doesn't scroll into a failed check instead of an endless loop.
    for (int i = 0;
         i < 200 && viewport().getViewPositionY() + viewport().getViewHeight() < sidebar->getDeviceList().getHeight();
         ++i)
        sidebar->getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, { 150.0f, 300.0f },
                                             juce::Time::currentTimeMillis(), wheel);
    const auto seen = viewport().getViewArea();
    // The scroll bar lies over the tiles' right edge; the rows are what scroll.
    const auto last = tiles.getLast()->getBounds();
    EXPECT_TRUE(seen.getY() <= last.getY() && last.getBottom() <= seen.getBottom()) << seen.toString();
    EXPECT_TRUE(viewport().isVerticalScrollBarShown());
    // The view ends exactly with the list, with no empty space under the last tile.
    EXPECT_EQ(seen.getBottom(), sidebar->getDeviceList().getHeight());
}

// --- the row ---------------------------------------------------------------------

class OtherDevicesRow : public ::testing::Test
{
protected:
    OtherDevicesRow()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        row.setSize(311, 80);
    }
    // Puts JUCE's own default back while lookAndFeel still exists, since the members are destroyed
    // after this body.
    ~OtherDevicesRow() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    // At scale 1 a pixel in the picture has the same coordinates as in the row, which the pixel
    // checks rely on.
    juce::Image snapshot() { return row.createComponentSnapshot(row.getLocalBounds(), true, 1.0f); }

    OrvaneLookAndFeel lookAndFeel;
    // Starts as a real selection, so that a click clearing it can be seen.
    Property_Base<UID> current { UID(K::Sable2, 5) };
    OtherDevices row { current };
};

TEST_F(OtherDevicesRow, DrawsArrowBadgeAndCaptionInTheirPlaces)
{
    row.otherDevicesCount.set(2);
    // The area is given before mirroring, where x on screen is 311 - x. Its left edge at 266 is
    // thus the arrow's right edge on screen, 311 - 266 = 45.
    EXPECT_EQ(row.getArrowArea().getX(), 311.0f - 45.0f) << "mirrored: 24.43 to 45 on screen";
    EXPECT_EQ(row.getArrowArea().getY(), 29.0f);
    EXPECT_EQ(row.getBadgeArea(), juce::Rectangle<int>(50, 29, 22, 22));
    EXPECT_EQ(row.getCaption().getX(), 72);
    EXPECT_EQ(row.getCaption().getRight(), 311);

    const auto shot = snapshot();
    testing_support::keepScreenshot(shot, "other-devices-row.png");
    const auto white = juce::Colour(0xffffffff);
    const auto grey = juce::Colour(0xff4a4a4a);
    // The badge: its colour inside, the row's around it.
    for (const auto p : { juce::Point<int>(53, 40), { 61, 31 }, { 61, 49 }, { 69, 40 } })
        EXPECT_TRUE(near(shot.getPixelAt(p.x, p.y), grey)) << p.toString();
    // The badge is a circle of radius 11 around (61, 40). The points above lie 8 or 9 pixels from
    // its centre, these 12 or 13.
    for (const auto p : { juce::Point<int>(49, 40), { 61, 27 }, { 61, 52 }, { 73, 40 } })
        EXPECT_TRUE(near(shot.getPixelAt(p.x, p.y), white)) << p.toString();
    // The number: white strokes in the middle of the badge.
    bool numberDrawn = false;
    // This box lies wholly inside the circle, its farthest corner under 9 pixels from the centre,
    // so the row's white background can't pass for the number.
    for (int y = 33; y < 47; ++y)
        for (int x = 56; x < 67; ++x)
            numberDrawn = numberDrawn || shot.getPixelAt(x, y).getBrightness() > 0.8f;
    EXPECT_TRUE(numberDrawn);
    // The arrow lies in its area, pointing left: its tip is its leftmost ink.
    int inked = 0, left = 311, right = 0, tipY = 0;
    // Stops short of x 50, where the badge begins, so its grey isn't counted as the arrow's ink.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 50; ++x)
            if (shot.getPixelAt(x, y).getBrightness() < 0.6f)
            {
                ++inked;
                EXPECT_TRUE(x >= 24 && x <= 45 && y >= 29 && y <= 51) << x << "," << y;
                // The strict comparison keeps the topmost pixel of the leftmost column as the tip.
                if (x < left)
                {
                    left = x;
                    tipY = y;
                }
                right = std::max(right, x);
            }
    EXPECT_GT(inked, 20);
    EXPECT_LT(left, right);
    EXPECT_NEAR(tipY, 40, 2) << "the tip in the middle row";
    // The caption's text begins at its left edge.
    bool textRightOfCaptionStart = false;
    // Starts at the badge's right edge, 50 + 22 = 72, so dark pixels found here are the caption's.
    for (int y = 0; y < 80; ++y)
        for (int x = 72; x < 90; ++x)
            textRightOfCaptionStart = textRightOfCaptionStart || shot.getPixelAt(x, y).getBrightness() < 0.6f;
    EXPECT_TRUE(textRightOfCaptionStart);
}

TEST_F(OtherDevicesRow, CaptionSaysSingularBelowTwo)
{
    // Zero takes the singular too. The counts go down as well as up, so the caption must change
    // back.
    const struct
    {
        int count;
        const char* text;
    } cases[] = { { 1, "other device connected" },
                  { 2, "other devices connected" },
                  { 0, "other device connected" },
                  { 9, "other devices connected" } };
    for (const auto& c : cases)
    {
        row.otherDevicesCount.set(c.count);
        EXPECT_EQ(row.getCaption().getText(), c.text) << c.count;
    }
}

TEST_F(OtherDevicesRow, NarrowRowsGiveEmptyBadgeAndCaptionNeverNegative)
{
    row.otherDevicesCount.set(3);
    // The badge is cut at the row's right edge and the caption gets what is left. At 71 the badge
    // keeps 71 - 50 = 21 of its 22 pixels. At 49 it can't start at 50, so it moves to 49 with no
    // width.
    const struct
    {
        int width;
        juce::Rectangle<int> badge;
        int captionX, captionWidth;
    } cases[] = {
        { 49, { 49, 29, 0, 22 }, 49, 0 },
        { 71, { 50, 29, 21, 22 }, 71, 0 },
        { 0, { 0, 29, 0, 22 }, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        row.setSize(c.width, 80);
        EXPECT_EQ(row.getBadgeArea(), c.badge);
        EXPECT_EQ(row.getCaption().getX(), c.captionX);
        EXPECT_EQ(row.getCaption().getWidth(), c.captionWidth);
        // Only has to get through drawing at this width; the picture is dropped.
        snapshot();
    }
}

TEST_F(OtherDevicesRow, LongCaptionWrapsAndStaysCentred)
{
    row.otherDevicesCount.set(2);
    const int oneLine = row.getCaption().getHeight();
    // Leaves the caption 120 - 72 = 48 pixels of width.
    row.setSize(120, 80);
    EXPECT_GT(row.getCaption().getHeight(), oneLine) << "wrapped onto more lines";
    const auto caption = row.getCaption().getBounds();
    // The centre sits 2 pixels above the row's middle, and stays there when the caption grows
    // taller.
    EXPECT_NEAR(caption.getCentreY(), 40 - 2, 1);
}

TEST_F(OtherDevicesRow, ClickOnTheBadgeThroughThePeerClearsTheSelection)
{
    row.otherDevicesCount.set(2);
    ASSERT_TRUE(showOnDesktop(row));
    // The row is itself the window here, so its own coordinates serve as the peer's: the centre is
    // (61, 40).
    window_testing::clickThroughPeer(*row.getPeer(), row.getBadgeArea().getCentre());
    EXPECT_TRUE(current.get().isNone());
}

} // namespace
