// The outdated-device tile, the charge case with its docked units and the
// video console seen only on USB.
#include "app/sidebar/SpecialTiles.h"
#include "tests/app/sidebar/TileTestSupport.h"
#include "tests/support/PeerMouse.h"

#include "lumara/link/LumaraDevices.h"
#include "session/SessionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::pressAt;

using namespace tile_tests;
using K = BaseSessionInfo::Type;

// Adds to the base fixture what these tiles need: a builder for outdated tiles and a writer for
// network console records. The base creates the session in SetUp, so both helpers work only from a
// test's body.
class SpecialTileTest : public TileTest
{
protected:
    std::unique_ptr<OutdatedDevice> outdated(UID uid, bool connected)
    {
        // The tile gets the fixture's own two signals, so a test can connect a counter to them and
        // see which one a press raises.
        auto made = std::make_unique<OutdatedDevice>(uid, firmwareRequest, programRequest, *table, *session, connected);
        made->setSize(311, 90);
        return made;
    }

    // The index is the link between record and tile: a console added at 4 is the one that a tile
    // with UID(K::Lumara, 4) looks up. Adding at an index already in use replaces what the tile
    // would read.
    void addConsole(int index, const juce::String& name, const juce::String& version, int transport = 0)
    {
        LumaraDevices::Record r;
        r.name = name;
        r.address = "127.0.0.2";
        r.serialNumber = "LMR-" + juce::String(index);
        r.softwareVersion = version;
        r.transport = transport;
        session->GetLumaraDevices().SetDevice(index, r);
    }

    sigslot::signal<> firmwareRequest;
    sigslot::signal<> programRequest;
};

TEST_F(SpecialTileTest, OutdatedTileLaysOutItsTextsInThreeRows)
{
    auto t = outdated(UID(K::Airlet2Rx, 5), false);
    // The texts take what the picture leaves: 311 wide less 102 on the left and 15 on the right
    // gives 194. Three rows of 20 from y 15 end at 75, level with the picture's bottom edge.
    EXPECT_EQ(t->getPictureButton().getBounds(), juce::Rectangle<int>(32, 15, 65, 60));
    EXPECT_EQ(t->getNameLabel().getBounds(), juce::Rectangle<int>(102, 15, 194, 20));
    EXPECT_EQ(t->getFirmwareLabel().getBounds(), juce::Rectangle<int>(102, 35, 194, 20));
    EXPECT_EQ(t->getAddressLabel().getBounds(), juce::Rectangle<int>(102, 55, 194, 20));
    // Sizes smaller than the fixed margins would give negative widths by plain subtraction, for
    // example 60 - 102 - 15 = -57, so the layout has to stop at zero. The last size is narrow but
    // tall, which tests the width alone.
    for (const auto size : { juce::Point<int>(0, 0), { 29, 29 }, { 60, 200 } })
    {
        t->setSize(size.x, size.y);
        for (auto* child : t->getChildren())
        {
            EXPECT_GE(child->getX(), 0);
            EXPECT_GE(child->getY(), 0);
            EXPECT_GE(child->getWidth(), 0);
            EXPECT_GE(child->getHeight(), 0);
        }
        EXPECT_GE(t->getBadgeArea().getWidth(), 0);
    }
}

TEST_F(SpecialTileTest, UpdatePillIsRedUntilTheDeviceIsConnectedOrTooNew)
{
    tables.setMaximumLumaraVersion(0, "1.2.07.1190");
    addConsole(4, "Stage", "1.3.00.1");
    addConsole(5, "Booth", "1.2.05.1");
    struct Case
    {
        const char* what;
        UID uid;
        bool connected;
        juce::Colour pill;
    };
    const std::vector<Case> cases = {
        { "needs an update", UID(K::Sable2, 3), false, juce::Colour(0xffff0000) },
        { "connected receiver with an outdated transmitter", UID(K::Airlet2Rx, 3), true, juce::Colour(0xffff9900) },
        { "video console newer than supported", UID(K::Lumara, 4), false, juce::Colour(0xffff9900) },
        { "video console within the limits", UID(K::Lumara, 5), false, juce::Colour(0xffff0000) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto t = outdated(c.uid, c.connected);
        ListBackground list(*t);
        const auto shot = list.snapshot();
        // The probes follow from the pill's box at (257, 34): x 276 is near its middle and y 34 is
        // its top row, while x 255 and y 32 lie two pixels outside. The negative checks use
        // tolerance 40, so a pixel there must differ from the pill by more than 40 in at least one
        // channel.
        EXPECT_TRUE(near(shot.getPixelAt(276, 34), c.pill)) << shot.getPixelAt(276, 34).toDisplayString(true);
        EXPECT_TRUE(near(shot.getPixelAt(258, 45), c.pill)) << "the pill's box starts at (257, 34)";
        EXPECT_FALSE(near(shot.getPixelAt(255, 45), c.pill, 40));
        EXPECT_FALSE(near(shot.getPixelAt(276, 32), c.pill, 40));
        EXPECT_TRUE(near(shot.getPixelAt(276, 45), juce::Colour(0xffffffff))) << "the arrow";
        // Just one case is connected, so the file name is used for a single shot.
        if (c.connected)
            testing_support::keepScreenshot(shot, "tile-outdated-orange.png");
    }
}

TEST_F(SpecialTileTest, APressAsksForTheProgramPromptOnlyWhenTheConsoleIsTooNew)
{
    tables.setMaximumLumaraVersion(0, "1.2.07.1190");
    addConsole(6, "Stage", "2.0.0");
    // Declared before the connections that capture them by reference, so the scoped connections
    // are cut before the counters go out of scope.
    int firmware = 0, program = 0;
    sigslot::scoped_connection a = firmwareRequest.connect([&] { ++firmware; });
    sigslot::scoped_connection b = programRequest.connect([&] { ++program; });
    auto tooNew = outdated(UID(K::Lumara, 6), false);
    ASSERT_TRUE(tooNew->isTooNew());
    // The handler is called directly instead of through a window, so the counters can be read on
    // the next line without pumping messages.
    tooNew->mouseDown(pressAt(*tooNew, { 150.0f, 45.0f }));
    EXPECT_EQ(program, 1);
    EXPECT_EQ(firmware, 0);
    auto old = outdated(UID(K::Sable2, 9), false);
    old->mouseDown(pressAt(*old, { 150.0f, 45.0f }));
    // The counters run on across both presses: program staying at 1 shows that the second tile
    // raised the firmware signal and nothing else.
    EXPECT_EQ(program, 1);
    EXPECT_EQ(firmware, 1);
}

TEST_F(SpecialTileTest, OutdatedTextsComeFromTheHidTableOrTheNetworkAndTheRecordWhenConnected)
{
    // The id is derived from vendor, product and serial number, so it names the same unit in the
    // HID table and in the tile's UID.
    const int id = arrive(P::sable2, "S2-OLD");
    auto fromHid = outdated(UID(K::Sable2, id), false);
    EXPECT_EQ(fromHid->getNameLabel().getText(), juce::String(table->GetDeviceInfo(id)->name));
    EXPECT_TRUE(fromHid->getNameLabel().getText().isNotEmpty());
    EXPECT_EQ(fromHid->getFirmwareLabel().getText(), "Firmware v1.0.0");

    addConsole(7, "Stage", "1.2.07.1190", 0);
    auto network = outdated(UID(K::Lumara, 7), false);
    EXPECT_EQ(network->getNameLabel().getText(), "Stage");
    EXPECT_EQ(network->getAddressLabel().getText(), "IP 127.0.0.2");
    EXPECT_EQ(network->getFirmwareLabel().getText(), "Firmware v1.2.07.1190");
    // This record still carries an IP address; the transport value alone makes the tile write
    // "USB" in its place.
    addConsole(8, "Desk", "1.2.07.1190", LumaraDevices::usbLink);
    EXPECT_EQ(outdated(UID(K::Lumara, 8), false)->getAddressLabel().getText(), "USB");

    // No unit is plugged and no record is claimed under this id, so neither source has a text and
    // the labels stay empty.
    auto unknown = outdated(UID(K::Airlet2Rx, 424242), false);
    EXPECT_TRUE(unknown->getNameLabel().getText().isEmpty());
    EXPECT_TRUE(unknown->getFirmwareLabel().getText().isEmpty());

    // The helper marks the record itself as connected, so the two tiles below differ only in the
    // flag passed to their constructor. That flag decides whether the record's name is used.
    record(UID(K::Airlet2Rx, 424242), "Own name");
    EXPECT_EQ(outdated(UID(K::Airlet2Rx, 424242), true)->getNameLabel().getText(), "Own name");
    EXPECT_TRUE(outdated(UID(K::Airlet2Rx, 424242), false)->getNameLabel().getText().isEmpty())
        << "a record that is not connected lends no name";
}

TEST_F(SpecialTileTest, AnnouncedTextsThatAreNotPlainAreShownOnOneLine)
{
    juce::String longName;
    for (int i = 0; i < 300; ++i)
        longName += "x";
    // The name joins a line break, an escape sequence and 300 further characters, and the version
    // ends in a carriage return and line feed, so two labels receive control characters from the
    // network.
    addConsole(9, "Line\nBreak\x1b[31m" + longName, "1.2.07.1190\r\n");
    auto t = outdated(UID(K::Lumara, 9), false);
    for (auto* label : { &t->getNameLabel(), &t->getFirmwareLabel(), &t->getAddressLabel() })
        EXPECT_FALSE(label->getText().containsAnyOf("\n\r\x1b")) << label->getText();
    // The line break is replaced by U+FFFD, not dropped: "Line" and "Break" do not run together.
    EXPECT_TRUE(t->getNameLabel().getText().startsWith(juce::String("Line") + juce::String::charToString(0xfffd)));
    EXPECT_EQ(session->GetLumaraDevices().GetDevice(9)->name, "Line\nBreak\x1b[31m" + longName)
        << "the table keeps the original";
}

TEST_F(SpecialTileTest, ChargeCaseGrowsByOneRowPerDockedUnit)
{
    auto& caseRecord = record(UID(K::ChargeCase, 1), "Case");
    const UID receiver(K::VesperRx, 2), tx1(K::VesperTx, 3), tx2(K::VesperTx, 4);
    record(receiver, "Rx");
    record(tx1, "TxA");
    record(tx2, "TxB");
    VesperCCDevice chargeCase(*session, caseRecord, *table, current, settings);
    // The y of 40 is there to show that growing changes the height and leaves the position alone.
    chargeCase.setBounds(0, 40, 311, 90);

    struct Step
    {
        int slot;
        UID uid;
        int height;
        std::vector<int> childYs;
    };
    // The first docked unit sits at y 70, overlapping the case's own 90 rows by 20, and each
    // further one follows 90 below. With n units the height is 70 + 90n, so 160, 250 and 340, and
    // without units it is 90. Emptying slot 1 while slot 2 is filled moves slot 2 up from 250 to
    // 160: rows are packed, not tied to slot numbers.
    const std::vector<Step> steps = {
        { 0, receiver, 160, { 70 } },         { 1, tx1, 250, { 70, 160 } },    { 2, tx2, 340, { 70, 160, 250 } },
        { 1, noDeviceUid, 250, { 70, 160 } }, { 0, noDeviceUid, 160, { 70 } }, { 2, noDeviceUid, 90, {} },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.height);
        // Setting the property is all it takes: the case has to add or remove the tile and resize
        // itself before the call returns, as the bounds are checked right after.
        chargeCase.casedDevices[std::size_t(s.slot)].set(s.uid);
        EXPECT_EQ(chargeCase.getBounds(), juce::Rectangle<int>(0, 40, 311, s.height));
        std::vector<int> ys;
        // An empty slot gives null and is skipped. Collecting in slot order means the comparison
        // also checks that the tiles stand in that order.
        for (int slot = 0; slot < 3; ++slot)
            if (auto* child = chargeCase.getCasedTile(slot))
            {
                ys.push_back(child->getY());
                EXPECT_EQ(child->getHeight(), 90);
                EXPECT_EQ(child->getWidth(), 311);
                EXPECT_EQ(child->uid, chargeCase.casedDevices[std::size_t(slot)].get());
            }
        EXPECT_EQ(ys, s.childYs);
    }
}

TEST_F(SpecialTileTest, TheSelectedDockedUnitIsWhiteWithBlackTextTheOthersDark)
{
    auto& caseRecord = record(UID(K::ChargeCase, 1), "Case");
    const UID receiver(K::VesperRx, 2), tx(K::VesperTx, 3);
    record(receiver, "Rx");
    record(tx, "Tx");
    VesperCCDevice chargeCase(*session, caseRecord, *table, current, settings);
    chargeCase.setBounds(0, 0, 311, 90);
    chargeCase.casedDevices[0].set(receiver);
    chargeCase.casedDevices[1].set(tx);
    // The height equals what the case has already reached with two units, 70 + 2 * 90 = 250,
    // because the background sets the tile's bounds to its own size.
    ListBackground list(chargeCase, 311, 250);
    current.set(tx);

    auto* rxTile = chargeCase.getCasedTile(0);
    auto* txTile = chargeCase.getCasedTile(1);
    ASSERT_NE(rxTile, nullptr);
    ASSERT_NE(txTile, nullptr);
    EXPECT_EQ(txTile->textColour.get(), juce::Colour(0xff000000));
    EXPECT_EQ(txTile->upperColour.get(), juce::Colour(0xffffffff));
    EXPECT_EQ(txTile->lowerColour.get(), juce::Colour(0xffffffff));
    EXPECT_EQ(rxTile->textColour.get(), juce::Colour(0xffffffff));
    EXPECT_EQ(rxTile->upperColour.get(), juce::Colour(0xff1f1f1f));
    EXPECT_EQ(rxTile->lowerColour.get(), juce::Colour(0x5e121212));
    EXPECT_EQ(rxTile->inset.get(), 10);

    const auto shot = list.snapshot();
    testing_support::keepScreenshot(shot, "tile-charge-case.png");
    EXPECT_TRUE(near(shot.getPixelAt(20, 160 + 45), juce::Colour(0xffffffff))) << "the selected unit's tile";
    // With an inset of 10, x 5 falls on the case beside the unit's tile and x 20 falls on the tile
    // itself.
    EXPECT_TRUE(near(shot.getPixelAt(5, 160 + 45), juce::Colour(0xff2d2d2d), 40)) << "inset from the case's edge";
    bool blackName = false;
    // Where a glyph's solid pixels fall depends on the font, so the whole name row is searched, 15
    // below the tile's top at 160, and one nearly black pixel is enough.
    for (int y = 175; y < 195; ++y)
        for (int x = 102; x < 150; ++x)
            blackName = blackName || near(shot.getPixelAt(x, y), juce::Colour(0xff000000), 30);
    EXPECT_TRUE(blackName) << "black text on the white tile";
    EXPECT_TRUE(near(shot.getPixelAt(20, 70 + 12), juce::Colour(0xff1f1f1f), 6)) << "the other unit dark";

    // Moving the selection must recolour the same two tile objects; the pointers taken earlier
    // stay in use.
    current.set(receiver);
    EXPECT_EQ(rxTile->upperColour.get(), juce::Colour(0xffffffff));
    EXPECT_EQ(txTile->textColour.get(), juce::Colour(0xffffffff));
}

TEST_F(SpecialTileTest, UsbVideoConsoleIsGreyedAndTakesNoClicks)
{
    UsbLumaraDevice t;
    t.setSize(311, 90);
    EXPECT_EQ(t.uid, UID(K::Lumara, -1));
    EXPECT_TRUE(t.serialText.isEmpty());
    EXPECT_FALSE(t.isEnabled());
    EXPECT_EQ(t.getBusyBar().getBounds(), juce::Rectangle<int>(34, 75, 60, 10));
    EXPECT_TRUE(t.getBusyBar().isVisible());

    ListBackground list(t);
    const auto shot = list.snapshot();
    testing_support::keepScreenshot(shot, "tile-usb-video-console.png");
    int textPixels = 0, brightest = 0;
    for (int y = 15; y < 55; ++y)
        for (int x = 107; x < 296; ++x)
        {
            const auto c = shot.getPixelAt(x, y);
            // The strongest channel stands for brightness. Over a backdrop of 0x2d, for instance,
            // half-transparent white comes to about 0x96 and the grey 0xb4 to about 0x70: both
            // count as text above 0x60 and stay under 0xa0, which either colour would pass if
            // drawn opaque.
            const int lum = std::max({ c.getRed(), c.getGreen(), c.getBlue() });
            brightest = std::max(brightest, lum);
            textPixels += lum > 0x60;
        }
    EXPECT_GT(textPixels, 20) << "\"Lumara\" and \"USB\" are drawn";
    EXPECT_LE(brightest, 0xa0) << "at half alpha: white would be 0xff, the grey 0xb4";

    // The window work sits in a lambda so that a failed wait can return null, and the assertion
    // after it then ends the test before the click.
    auto* peer = [&]() -> juce::ComponentPeer* {
        list.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        list.setVisible(true);
        if (!testing_support::pumpUntil([&] { return list.isShowing(); }))
            return nullptr;
        return list.getPeer();
    }();
    ASSERT_NE(peer, nullptr);
    testing_support::clickThroughPeer(*peer, { 150.0f, 45.0f });
    // Posted messages are run before the check, so a reaction that arrives late would still be
    // noticed.
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(current.get(), noDeviceUid);
}

TEST_F(SpecialTileTest, UsbVideoConsoleBarFramesDrawOnlyTheBar)
{
    UsbLumaraDevice t;
    // The background gives the tile its size of 311 by 90, so none is set here.
    ListBackground list(t);
    const auto first = list.snapshot();
    ASSERT_EQ(t.stillDrawings(), 1);

    juce::Image last;
    for (int frame = 0; frame < 3; ++frame)
    {
        // Invalidating the bar and taking a new snapshot stands for one animation frame.
        t.getBusyBar().repaint();
        last = list.snapshot();
    }
    EXPECT_EQ(t.stillDrawings(), 1) << "the picture and the texts are kept, not drawn at each frame";
    // The tile sits at (0, 0) in the list and the snapshot has scale 1, so the bar's bounds serve
    // as image coordinates. The bar is left out because its pixels may change between frames.
    const auto bar = t.getBusyBar().getBounds();
    int differing = 0;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            differing += !bar.contains(x, y) && first.getPixelAt(x, y) != last.getPixelAt(x, y);
    EXPECT_EQ(differing, 0) << "around the bar the tile looks as at its first frame";

    t.setSize(250, 90);
    list.snapshot();
    EXPECT_EQ(t.stillDrawings(), 2) << "a new size draws it once more";
}

} // namespace
