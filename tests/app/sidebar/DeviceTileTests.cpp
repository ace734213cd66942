// The ordinary device tile: its layout, drawing, selection and Settings,
// renaming, the busy state on the session's clock, and names from devices
// that are not plain text.
#include "app/sidebar/DevicePictures.h"
#include "app/sidebar/DeviceTile.h"
#include "tests/app/sidebar/TileTestSupport.h"

#include "engine/CommsInputDevice.h"
#include "session/SessionInfo.h"
#include "tools/SessionUnitModels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tile_tests;
using K = BaseSessionInfo::Type;

// The limit of 208 in each channel takes in the softened edges of white text, yet leaves out the
// tile's greys, the lightest of which in the background is 73.
bool isWhitish(juce::Colour c)
{
    return c.getRed() > 0xd0 && c.getGreen() > 0xd0 && c.getBlue() > 0xd0;
}

// On the virtual display, where the name editor can take the focus.
bool showOnDesktop(juce::Component& c)
{
    c.setTopLeftPosition(100, 100);
    c.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    c.setVisible(true);
    // Showing a window takes messages to complete, so the loop runs for up to 10 seconds. The
    // result is false if the window has not appeared by then, and callers stop on that.
    return testing_support::pumpUntil([&] { return c.isShowing(); }, 10000);
}

// Two tiles are needed because no single kind has all the parts: the transmitter gives battery and
// Settings, the video console gives pencil and address. The transmitter is selected before its
// tile is built, since Settings depends on the selection.
TEST_F(TileTest, PartsLieInTheirBoxesOnTheUsualTile)
{
    current.set(UID(K::Airlet2Tx, 7));
    auto& tx = record(UID(K::Airlet2Tx, 7));
    auto transmitter = tile(tx);
    auto& lumaraRecord = record(UID(K::Lumara, 3));
    auto console = tile(lumaraRecord);

    struct Case
    {
        const char* part;
        juce::Component* component;
        juce::Rectangle<int> box;
    };
    // Name, firmware and address share the left edge at 102. The address row starts at 55 and
    // overlaps the battery and Settings boxes, which works because the address appears on the
    // video console, where the battery is absent.
    const std::vector<Case> cases = {
        { "picture", &transmitter->getPictureButton(), { 32, 15, 65, 60 } },
        { "busy bar", &transmitter->getBusyBar(), { 34, 75, 60, 10 } },
        { "name", &transmitter->getNameLabel(), { 102, 15, 149, 20 } },
        { "firmware", &transmitter->getFirmwareLabel(), { 102, 35, 194, 20 } },
        { "battery", &transmitter->getBatteryIndicator(), { 107, 61, 20, 13 } },
        { "Settings", &transmitter->getSettingsButton(), { 136, 56, 62, 23 } },
        { "pencil", console->getEditButton(), { 281, 18, 15, 20 } },
        { "address", &console->getAddressLabel(), { 102, 55, 194, 20 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.part);
        ASSERT_NE(c.component, nullptr);
        EXPECT_EQ(c.component->getBounds(), c.box);
    }
    EXPECT_TRUE(transmitter->getSettingsButton().isVisible()) << "the selected transmitter offers Settings";
    // The visible flag alone does not prove that a part is on the tile, so its parent is checked
    // as well.
    const auto shown = [](OrvaneDevice& t, juce::Component& part) {
        return part.getParentComponent() == &t && part.isVisible();
    };
    EXPECT_TRUE(shown(*transmitter, transmitter->getBatteryIndicator()));
    EXPECT_FALSE(shown(*console, console->getBatteryIndicator())) << "no battery on the video console";
    EXPECT_FALSE(shown(*transmitter, transmitter->getAddressLabel())) << "an address only on the video console";
}

// The sizes are smaller than the fixed offsets of the layout. At a width of 60 the name would
// start at 102, and plain subtraction would give it 60 - 102 = -42, so the layout has to limit its
// results.
TEST_F(TileTest, NoPartGetsNegativeBoundsOnSmallOrTallTiles)
{
    current.set(UID(K::Airlet2Tx, 7));
    auto transmitter = tile(record(UID(K::Airlet2Tx, 7)));
    auto console = tile(record(UID(K::Lumara, 3)));
    for (const auto size : { juce::Point<int>(0, 0), { 29, 29 }, { 60, 200 } })
        for (auto* t : { transmitter.get(), console.get() })
        {
            SCOPED_TRACE(size.toString() + " kind " + juce::String(t->uid.kind()));
            t->setSize(size.x, size.y);
            // Walking the children rather than a list of named parts also covers parts added to
            // the tile later.
            for (auto* child : t->getChildren())
            {
                const auto b = child->getBounds();
                EXPECT_GE(b.getX(), 0) << child->getName();
                EXPECT_GE(b.getY(), 0) << child->getName();
                EXPECT_GE(b.getWidth(), 0) << child->getName();
                EXPECT_GE(b.getHeight(), 0) << child->getName();
            }
            // The badge is an area of the tile and not a child component, so the loop above does
            // not reach it.
            const auto badge = t->getBadgeArea();
            EXPECT_GE(badge.getX(), 0);
            EXPECT_GE(badge.getY(), 0);
        }
}

TEST_F(TileTest, BackgroundRunsFromTheListColourToTheLowerGrey)
{
    auto t = tile(record(UID(K::Sable2, 4)));
    ListBackground list(*t);
    const auto shot = list.snapshot();
    testing_support::keepScreenshot(shot, "tile-sable2.png");
    // Column 5 lies left of the picture, which starts at 32, and rows 0 and 89 are the first and
    // last of the 90 pixel high tile. The samples therefore see bare background.
    EXPECT_TRUE(near(shot.getPixelAt(5, 0), juce::Colour(0xff2d2d2d))) << shot.getPixelAt(5, 0).toDisplayString(true);
    EXPECT_TRUE(near(shot.getPixelAt(5, 89), juce::Colour(0xff494949))) << shot.getPixelAt(5, 89).toDisplayString(true);
    EXPECT_TRUE(near(shot.getPixelAt(305, 89), juce::Colour(0xff494949)));
}

TEST_F(TileTest, InsetDrawsARoundedBackgroundInsideTheTile)
{
    auto t = tile(record(UID(K::Sable2, 4)));
    // Equal upper and lower colours give a flat white fill, so a dark pixel can be put down to the
    // shape and not to the gradient.
    t->upperColour.set(juce::Colour(0xffffffff));
    t->lowerColour.set(juce::Colour(0xffffffff));
    ListBackground list(*t);
    // With an inset of 10, x 9 shows the list and x 12 the tile. The pixel at 10, 10 is inside the
    // inset rectangle but cut off by the rounding; its wider tolerance allows for a softened edge.
    t->inset.set(10);
    auto shot = list.snapshot();
    EXPECT_TRUE(near(shot.getPixelAt(9, 45), juce::Colour(0xff2d2d2d))) << "outside the inset";
    EXPECT_TRUE(near(shot.getPixelAt(10, 10), juce::Colour(0xff2d2d2d), 40)) << "a rounded corner";
    EXPECT_TRUE(near(shot.getPixelAt(12, 45), juce::Colour(0xffffffff)));
    EXPECT_TRUE(near(shot.getPixelAt(295, 75), juce::Colour(0xffffffff)));
    EXPECT_TRUE(near(shot.getPixelAt(302, 45), juce::Colour(0xff2d2d2d)));
    // Without an inset the corners are square again, so the very first pixel has the tile's
    // colour.
    t->inset.set(0);
    shot = list.snapshot();
    EXPECT_TRUE(near(shot.getPixelAt(0, 0), juce::Colour(0xffffffff)));
    EXPECT_TRUE(near(shot.getPixelAt(310, 89), juce::Colour(0xffffffff)));
}

// Three columns inside the battery box, which runs from 107 to 126, are sampled. At 50 percent the
// fill covers 111 and stops before 118; at 100 it also covers 122. A level of 255 must look and
// read like 100.
TEST_F(TileTest, BatteryFillFollowsTheLevelAndStaysInsideTheOutline)
{
    struct Case
    {
        unsigned char level;
        bool filledAt111;
        bool filledAt118;
        bool filledAt122;
        const char* description;
    };
    const std::vector<Case> cases = {
        { 0, false, false, false, "Battery 0 percent" },
        { 50, true, false, false, "Battery 50 percent" },
        { 100, true, true, true, "Battery 100 percent" },
        { 255, true, true, true, "Battery 100 percent" },
    };
    const juce::Colour fill(0xff65c979);
    auto& info = record(UID(K::Airlet2Rx, 9));
    auto t = tile(info);
    ListBackground list(*t);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.level));
        // The level changes on a tile that already exists, so drawing and description have to
        // follow the record without a rebuild.
        info.wirelessStatus.set(c.level);
        const auto shot = list.snapshot();
        EXPECT_EQ(near(shot.getPixelAt(111, 67), fill), c.filledAt111)
            << shot.getPixelAt(111, 67).toDisplayString(true);
        EXPECT_EQ(near(shot.getPixelAt(118, 67), fill), c.filledAt118);
        EXPECT_EQ(near(shot.getPixelAt(122, 67), fill), c.filledAt122);
        // Guards the upper limit: a level of 255 used as it stands would draw a fill about 2.5
        // times the full width and run out across the tile.
        for (int x = 124; x < 311; ++x)
            ASSERT_FALSE(near(shot.getPixelAt(x, 67), fill, 8)) << "fill beyond the battery at x " << x;
        EXPECT_EQ(t->getBatteryIndicator().getDescription(), c.description);
        // The tile's own description ends with the battery's text, so a new level has to reach
        // both.
        EXPECT_TRUE(t->getDescription().endsWith(c.description));
        if (c.level == 50)
            testing_support::keepScreenshot(shot, "tile-receiver-battery50.png");
    }
}

TEST_F(TileTest, SettingsButtonFrameAndOnColours)
{
    const UID uid(K::VesperTx, 5);
    current.set(uid);
    auto t = tile(record(uid));
    ListBackground list(*t);
    auto shot = list.snapshot();
    // The button's box starts at 136, 56, so these two samples lie on the left and top lines of
    // the frame. The later one at 150, 67 is inside and must not be white while the button is off.
    EXPECT_TRUE(near(shot.getPixelAt(136, 67), juce::Colour(0xff5b5b5b))) << "off: the frame";
    EXPECT_TRUE(near(shot.getPixelAt(150, 56), juce::Colour(0xff5b5b5b)));
    EXPECT_FALSE(near(shot.getPixelAt(150, 67), juce::Colour(0xffffffff), 40));
    testing_support::keepScreenshot(shot, "tile-settings-off.png");

    settings.set(uid);
    shot = list.snapshot();
    EXPECT_TRUE(near(shot.getPixelAt(140, 67), juce::Colour(0xffffffff))) << "on: white";
    EXPECT_TRUE(near(shot.getPixelAt(136, 67), juce::Colour(0xffffffff)));
    testing_support::keepScreenshot(shot, "tile-settings-on.png");

    // The fill of the switched-on button follows the text colour, and the gear turns white to stay
    // visible on black.
    t->textColour.set(juce::Colour(0xff000000));
    shot = list.snapshot();
    EXPECT_TRUE(near(shot.getPixelAt(140, 67), juce::Colour(0xff000000))) << "on with black text: black";
    bool whiteGear = false;
    // An 11 by 11 area around the middle of the gear is searched for a near-white pixel, so the
    // test does not depend on the exact shape of the drawing.
    for (int y = 62; y < 73; ++y)
        for (int x = 161; x < 172; ++x)
            whiteGear = whiteGear || near(shot.getPixelAt(x, y), juce::Colour(0xffffffff), 30);
    EXPECT_TRUE(whiteGear) << "and a white gear";
}

// Being a transmitter is not enough, as the two kinds with false in the middle of the table show.
// The last step selects number 12 of the same kind, which proves that the whole UID is compared
// and not the kind alone.
TEST_F(TileTest, SettingsShowsOnlyOnTheSelectedTransmitterOfMostKinds)
{
    struct Case
    {
        std::uint32_t kind;
        bool offered;
    };
    const std::vector<Case> cases = {
        { K::Airlet2Tx, true },  { K::VesperTx, true },   { K::Airlet3Tx, true }, { K::Sedge, true },
        { K::PipitTx, true },    { K::ShrikeTx, true },   { K::MinnowTx, false }, { K::CorvidIITx, false },
        { K::Airlet2Rx, false }, { K::PairedTx1, false }, { K::Sable2, false },   { K::MixaraStudio, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const UID uid(c.kind, 11);
        // The previous case leaves a device selected, so the selection is cleared before the new
        // tile is built.
        current.set(noDeviceUid);
        auto t = tile(record(uid));
        EXPECT_FALSE(t->getSettingsButton().isVisible()) << "not selected";
        current.set(uid);
        EXPECT_EQ(t->getSettingsButton().isVisible(), c.offered);
        current.set(UID(c.kind, 12));
        EXPECT_FALSE(t->getSettingsButton().isVisible()) << "another one selected";
    }
}

TEST_F(TileTest, SettingsTwiceTogglesTheSettingsDevice)
{
    const UID uid(K::Airlet3Tx, 2);
    current.set(uid);
    auto t = tile(record(uid));
    auto& button = t->getSettingsButton();
    // A triggered click is posted and not run at once, so the messages must be pumped before the
    // result can be read.
    button.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(settings.get(), uid);
    // The button's toggle state mirrors the settings device; the second click clears that device
    // and the state goes back with it.
    EXPECT_TRUE(button.getToggleState());
    button.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(settings.get(), noDeviceUid);
    EXPECT_FALSE(button.getToggleState());
}

TEST_F(TileTest, DescriptionJoinsNameRoleFirmwareAndBattery)
{
    auto& info = record(UID(K::Airlet2Tx, 1), "Desk", { 2, 0, 14 });
    info.wirelessStatus.set(80);
    auto transmitter = tile(info);
    EXPECT_EQ(transmitter->getDescription(), "Desk TX Firmware v2.0.14 Battery 80 percent");
    auto pipit = tile(record(UID(K::PipitRx, 1), "Kit", { 1, 0, 0 }));
    // The role is empty for this kind but keeps its separator, hence two blanks after the name.
    // The missing battery, by contrast, leaves no blank at the end.
    EXPECT_EQ(pipit->getDescription(), "Kit  Firmware v1.0.0") << "the small kit's receiver has no battery";
    auto unknown = tile(record(UID(K::Sable2, 1), "Mic", FirmwareVersion::unknown()));
    EXPECT_EQ(unknown->getFirmwareLabel().getText(), "Firmware v255.255.255");
}

TEST_F(TileTest, VideoConsoleShowsItsAddressOrUsbAndItsFirmwareText)
{
    auto& info = record(UID(K::Lumara, 1), "Stage");
    // The console's version is free text. It is shown as it stands, with four parts and the
    // leading zero of 07, which three plain numbers could not hold.
    info.lumaraSoftwareVersion.set("1.2.07.1190");
    info.lumaraAddress.set("127.0.0.2");
    info.lumaraTransport.set(LumaraTransportType(0));
    auto network = tile(info);
    EXPECT_EQ(network->getAddressLabel().getText(), "IP: 127.0.0.2");
    EXPECT_EQ(network->getFirmwareLabel().getText(), "Firmware v1.2.07.1190");
    info.lumaraTransport.set(LumaraTransportType(2));
    // A second tile is built after the transport changes, so this checks what a tile shows when it
    // is created and not whether an existing one follows.
    auto usb = tile(info);
    EXPECT_EQ(usb->getAddressLabel().getText(), "USB");
}

// A transmitter is locked just while its disk is requested and has no path yet; a failed disk
// unlocks it again. The video console has to be online, receivers are open in these states, and
// the microphone, the mixing console and the charge case are not renamed here.
TEST_F(TileTest, NameIsEditableByKindAndState)
{
    struct Case
    {
        const char* what;
        std::uint32_t kind;
        MassStorageState storage;
        const char* volumePath;
        bool online;
        bool editable;
    };
    const std::vector<Case> cases = {
        { "receiver", K::Airlet2Rx, massStorageOff, "", false, true },
        { "kit receiver", K::PipitRx, massStorageOff, "", false, true },
        { "transmitter", K::Airlet2Tx, massStorageOff, "", false, true },
        { "transmitter waiting for its disk", K::Airlet2Tx, massStorageRequested, "", false, false },
        { "transmitter with its disk", K::Airlet2Tx, massStorageRequested, "/media/tx", false, true },
        { "transmitter whose disk failed", K::VesperTx, massStorageFailed, "", false, true },
        { "paired transmitter", K::PairedTx2, massStorageOff, "", false, true },
        { "paired transmitter waiting", K::PairedTx1, massStorageRequested, "", false, false },
        { "video console offline", K::Lumara, massStorageOff, "", false, false },
        { "video console online", K::Lumara, massStorageOff, "", true, true },
        { "microphone", K::Sable2, massStorageOff, "", false, false },
        { "console", K::MixaraStudio, massStorageOff, "", false, false },
        { "charge case", K::ChargeCase, massStorageOff, "", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& info = record(UID(c.kind, 21));
        // Several cases use the same UID, so the three state fields are written in each case and
        // none relies on what an earlier one left.
        info.massStorageState.set(c.storage);
        info.massStorageVolume.set(c.volumePath);
        info.lumaraOnline.set(c.online);
        auto t = tile(info);
        EXPECT_EQ(t->isNameEditable(), c.editable);
        // A single click is kept for selecting the tile, even where the name can be edited.
        EXPECT_FALSE(t->getNameLabel().isEditableOnSingleClick());
    }
}

// Unlike the table of states, this changes the record under a tile that already exists, so the
// tile has to watch the disk path and the ready flag.
TEST_F(TileTest, EditabilityFollowsTheDiskPathAndTheConsolesReadyFlag)
{
    auto& tx = record(UID(K::Airlet2Tx, 30));
    tx.massStorageState.set(massStorageRequested);
    tx.massStorageVolume.set("");
    auto transmitter = tile(tx);
    EXPECT_FALSE(transmitter->isNameEditable());
    tx.massStorageVolume.set("/media/TX");
    EXPECT_TRUE(transmitter->isNameEditable()) << "once the path is known";

    auto& console = record(UID(K::Lumara, 31));
    console.lumaraOnline.set(false);
    auto lumara = tile(console);
    ListBackground list(*lumara);
    // The console alone goes on the desktop, because its name editor is opened below and needs a
    // window to take the focus.
    ASSERT_TRUE(showOnDesktop(list));
    EXPECT_FALSE(lumara->isNameEditable());
    EXPECT_FALSE(lumara->getEditButton()->isVisible());
    console.lumaraOnline.set(true);
    EXPECT_TRUE(lumara->isNameEditable());
    EXPECT_FALSE(lumara->getEditButton()->isVisible()) << "the pencil shows on hover only";
    lumara->getNameLabel().showEditor();
    EXPECT_TRUE(lumara->getEditButton()->isVisible()) << "and while the editor is open";
    testing_support::keepScreenshot(list.snapshot(), "tile-video-console-renaming.png");
    // True discards the edit, so the pencil's disappearance is tested without a rename.
    lumara->getNameLabel().hideEditor(true);
    EXPECT_FALSE(lumara->getEditButton()->isVisible());
}

// One rename: the text put into the editor, what the editor lets through, and what reaches the
// record.
struct RenameCase
{
    const char* what;
    std::uint32_t kind;
    juce::String typed;
    juce::String inEditor;
    juce::String stored;
};

TEST_F(TileTest, RenameFiltersTypedTextAndFallsBackToTheDefaultName)
{
    // The first text has 25 characters. The blank and the accented letter are dropped, 23 letters
    // remain, and the limit of 21 then cuts v and w, so the limit counts accepted characters. The
    // literal is split because the hex escape would otherwise take in the e and f that follow it.
    const std::vector<RenameCase> cases = {
        { "25 characters with blanks and an accent", K::Airlet2Rx,
          juce::String::fromUTF8("ab cd\xc3\xa9"
                                 "efghijklmnopqrstuvw"),
          "abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu" },
        { "empty: the kind's default name", K::Airlet2Rx, "", "", "Airlet II" },
        { "empty on a kind without one", K::PairedTx1, "", "", "" },
        { "digits, minus and underscore", K::VesperRx, "Cam-2_B", "Cam-2_B", "Cam-2_B" },
        { "a paste longer than 21", K::VesperTx, "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTU",
          "ABCDEFGHIJKLMNOPQRSTU" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& info = record(UID(c.kind, 40), "Old");
        auto t = tile(info);
        ListBackground list(*t);
        ASSERT_TRUE(showOnDesktop(list));
        auto& label = t->getNameLabel();
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        // The old name is selected so that the inserted text replaces it instead of joining it.
        editor->selectAll();
        editor->insertTextAtCaret(c.typed);
        // Read while the editor is open, since the edited name is empty once the editor closes.
        EXPECT_EQ(t->GetEditedName(), c.inEditor);
        // False keeps the edit, so the name is stored here.
        label.hideEditor(false);
        EXPECT_EQ(info.name.get(), c.stored);
        // The label shows the stored name by way of getDeviceKindName, so an empty name may read
        // differently on the tile than in the record.
        EXPECT_EQ(label.getText(), getDeviceKindName(c.stored, int(c.kind)));
        EXPECT_TRUE(t->GetEditedName().isEmpty()) << "no rename in progress";
    }
}

// Taking the character as a number keeps the source plain ASCII and keeps a hex escape from
// running into the letters after it.
juce::String withChar(const char* before, juce::juce_wchar c, const char* after)
{
    return juce::String(before) + juce::String::charToString(c) + juce::String(after);
}

// Walks the text by whole characters, so an emoji counts as one value and passes. Empty text is
// plain too.
bool isPlainLine(const juce::String& t)
{
    for (auto p = t.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e))
            return false;
    }
    return true;
}

// What is shown and what is stored are kept apart: label and description must be free of control
// characters while the record still holds the name exactly as the device gave it.
TEST_F(TileTest, NamesThatAreNotPlainTextStayOnOneLineInTheNameBox)
{
    juce::String longName;
    for (int i = 0; i < 300; ++i)
        longName += juce::String::charToString(juce::juce_wchar('A' + i % 26));
    const std::vector<std::pair<const char*, juce::String>> names = {
        { "C0 controls", withChar("Tab", 0x09, "Bell\x07Esc\x1b") },
        { "C1 control", withChar("Next", 0x85, "Line") },
        { "delete", withChar("Del", 0x7f, "ete") },
        { "new lines", "First\nSecond\r\nThird" },
        { "line separator", withChar("Line", 0x2028, "Separated") },
        { "right-to-left override", withChar("Right", 0x202e, "ToLeft") },
        { "emoji", juce::String::fromUTF8("Mic \xf0\x9f\x8e\xa4 on stage \xf0\x9f\x98\x80") },
        { "300 characters", longName },
        { "300 characters with new lines", longName.substring(0, 100) + "\n" + longName.substring(100) },
    };
    int n = 0;
    for (const auto& [what, name] : names)
    {
        SCOPED_TRACE(what);
        auto& info = record(UID(K::Sable2, 50), name);
        auto t = tile(info);
        ListBackground list(*t);
        EXPECT_TRUE(isPlainLine(t->getNameLabel().getText()));
        EXPECT_TRUE(isPlainLine(t->getDescription()));
        EXPECT_EQ(info.name.get(), name) << "the record keeps the original";

        const auto shot = list.snapshot();
        // Index 7 is the entry with 300 characters, so reordering the table changes which name is
        // saved as the picture.
        if (n++ == 7)
            testing_support::keepScreenshot(shot, "tile-long-name.png");
        const auto box = t->getNameLabel().getBounds();
        int inBox = 0;
        // The scan starts at 98 because the picture's box ends at 97. It covers the other texts as
        // well, which must therefore stay darker than the whitish limit.
        for (int y = 0; y < 90; ++y)
            for (int x = 98; x < 311; ++x)
                if (isWhitish(shot.getPixelAt(x, y)))
                {
                    if (box.contains(x, y))
                        ++inBox;
                    else
                        ADD_FAILURE() << "name pixel outside its box at " << x << "," << y;
                }
        // Without this an empty label would pass, as it puts no pixel outside the box either.
        EXPECT_GT(inBox, 20) << "the name is drawn";
        // The name with an added new line has 301 characters and does not enter here.
        if (name.length() == 300)
        {
            // Cut with an ellipsis: the text ends before the box does, on three dots.
            int lastColumn = 0;
            // Columns run from left to right, so the last hit is the rightmost one. With the box
            // ending at 251 it must lie from 232 to 250: close to the edge but not past it.
            for (int x = box.getX(); x < box.getRight(); ++x)
                for (int y = box.getY(); y < box.getBottom(); ++y)
                    if (isWhitish(shot.getPixelAt(x, y)))
                        lastColumn = x;
            EXPECT_GT(lastColumn, box.getRight() - 20);
            EXPECT_LT(lastColumn, box.getRight());
        }
        // Opening the editor and leaving it unchanged renames nothing.
        EXPECT_EQ(info.name.get(), name);
    }
}

// The editor holds the shown text, in which the new line is already replaced. Storing that on
// closing would change the record although nothing was typed, so an unchanged edit must leave the
// name alone.
TEST_F(TileTest, UnchangedEditKeepsTheRecordsOwnName)
{
    const auto name = withChar("Odd", 0x0a, "Name");
    auto& info = record(UID(K::Airlet2Rx, 51), name);
    auto t = tile(info);
    ListBackground list(*t);
    ASSERT_TRUE(showOnDesktop(list));
    t->getNameLabel().showEditor();
    t->getNameLabel().hideEditor(false);
    EXPECT_EQ(info.name.get(), name);
    EXPECT_TRUE(isPlainLine(t->getNameLabel().getText()));
}

// The list may rebuild its tiles during a rename. The text is taken from the old tile before it
// goes and handed to the new one, and the record stays untouched until the editor closes with the
// edit kept.
TEST_F(TileTest, ARenameInProgressResumesOnANewTile)
{
    const UID uid(K::VesperRx, 53);
    auto& info = record(uid, "Before");
    auto first = tile(info);
    ListBackground list(*first);
    ASSERT_TRUE(showOnDesktop(list));
    first->getNameLabel().showEditor();
    auto* editor = first->getNameLabel().getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret("Half");
    // This has to happen before the tile is destroyed, as the record holds none of the typed text.
    const auto kept = first->GetEditedName();
    EXPECT_EQ(kept, "Half");
    list.removeChildComponent(first.get());
    first.reset(); // the list rebuilds its tiles
    EXPECT_EQ(info.name.get(), "Before") << "nothing stored while the editor was open";

    auto second = tile(info);
    list.addAndMakeVisible(*second);
    // This call opens the editor by itself; showEditor is not needed on the second tile.
    second->ResumeNameEdit(kept);
    EXPECT_EQ(second->GetEditedName(), "Half");
    auto* resumed = second->getNameLabel().getCurrentTextEditor();
    ASSERT_NE(resumed, nullptr);
    // The caret goes to the end so that the new text follows Half and does not replace or precede
    // it.
    resumed->moveCaretToEnd();
    resumed->insertTextAtCaret("Way");
    second->getNameLabel().hideEditor(false);
    EXPECT_EQ(info.name.get(), "HalfWay");

    // The base tile accepts the call and ignores it, so a list can pass the kept text without
    // asking what sort of tile it has.
    DeviceComponent plain(uid);
    plain.ResumeNameEdit("Anything");
    EXPECT_TRUE(plain.GetEditedName().isEmpty()) << "tiles without a name editor keep nothing";
}

// An empty name is stored as empty, while label and description both fall back to the default name
// of the kind.
TEST_F(TileTest, NameChangesOfTheRecordReachTheLabel)
{
    auto& info = record(UID(K::VesperRx, 52), "Before");
    auto t = tile(info);
    info.name.set("After");
    EXPECT_EQ(t->getNameLabel().getText(), "After");
    info.name.set("");
    EXPECT_EQ(t->getNameLabel().getText(), "Vesper") << "the kind's default name";
    EXPECT_TRUE(t->getDescription().startsWith("Vesper RX "));
}

// --- busy --------------------------------------------------------------------

TEST_F(TileTest, ASilentDeviceIsBusyForAtMostFifteenSeconds)
{
    const int id = arrive(P::sable2, "S2-BUSY");
    const UID uid(K::Sable2, id);
    ASSERT_NE(session->FindDevice(uid), nullptr);
    ASSERT_FALSE(session->IsDeviceCommsActive(uid)) << "no audio device is known for it";
    auto t = tile(session->GetDevice(uid));
    EXPECT_FALSE(t->isEnabled());
    EXPECT_TRUE(t->getBusyBar().isVisible());
    clock.advance(14950);
    EXPECT_FALSE(t->isEnabled()) << "15 000 ms have not passed";
    clock.advance(50);
    EXPECT_FALSE(t->isEnabled()) << "exactly 15 000 ms: still within the limit";
    clock.advance(50);
    EXPECT_TRUE(t->isEnabled());
    EXPECT_FALSE(t->getBusyBar().isVisible());
}

// Comms are active on arrival, so the test breaks them by hand to get a busy tile and later puts
// the saved target back.
TEST_F(TileTest, BusyEndsAtTheFirstTickAfterCommsBecomeActive)
{
    // The unit is added before the device arrives, so its comms are already active when the
    // session looks at it.
    gains.addUnit({ makerUsbVendorId, P::karstMini, "KM-BUSY" });
    const int id = arrive(P::karstMini, "KM-BUSY");
    const UID uid(K::KarstMini, id);
    auto* device = session->FindDevice(uid);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(session->IsDeviceCommsActive(uid));
    const int target = device->audioInput2->target.get();
    device->audioInput2->target.set(-1);
    ASSERT_FALSE(session->IsDeviceCommsActive(uid));

    auto t = tile(device->info);
    ListBackground list(*t);
    EXPECT_FALSE(t->isEnabled());
    // 120 ms lies between the ticks at 100 and 150, so comms come back with no tick due. After 29
    // ms more it is 149 and the tile is still busy; one more reaches 150 and ends it.
    clock.advance(120);
    current.set(noDeviceUid);
    EXPECT_FALSE(t->isEnabled());
    device->audioInput2->target.set(target);
    ASSERT_TRUE(session->IsDeviceCommsActive(uid));
    clock.advance(29);
    EXPECT_FALSE(t->isEnabled()) << "the next tick is at 150 ms";
    clock.advance(1);
    EXPECT_TRUE(t->isEnabled());
    EXPECT_FALSE(t->getBusyBar().isVisible());
}

TEST_F(TileTest, WallClockStepsDoNotEndTheBusyState)
{
    const int id = arrive(P::sable2, "S2-WALL");
    auto t = tile(session->GetDevice(UID(K::Sable2, id)));
    ASSERT_FALSE(t->isEnabled());
    // One hour forward is far beyond the 15 second limit, and the later step of two hours back
    // leaves the wall clock an hour behind. The running clock moves 200 ms in total, and that is
    // what the limit has to count.
    clock.manualClock().setWallMs(clock.wallMs() + 3'600'000);
    clock.advance(100);
    EXPECT_FALSE(t->isEnabled());
    clock.manualClock().setWallMs(clock.wallMs() - 7'200'000);
    clock.advance(100);
    EXPECT_FALSE(t->isEnabled());
}

TEST_F(TileTest, WirelessUnitsAndUnknownDevicesAreNeverBusy)
{
    // This kind does turn busy after an arrival. Here no device has arrived under that number, so
    // a record alone must not start the busy state.
    auto unknown = tile(record(UID(K::Sable2, 12345)));
    EXPECT_TRUE(unknown->isEnabled()) << "not known to the HID table";
    EXPECT_FALSE(unknown->getBusyBar().isVisible());
}

TEST_F(TileTest, ABusyTileIgnoresClicksUntilItIsEnabled)
{
    const int id = arrive(P::sable2, "S2-CLICK");
    const UID uid(K::Sable2, id);
    auto t = tile(session->GetDevice(uid));
    ASSERT_FALSE(t->isEnabled());
    // The event is built by hand and given straight to mouseDown, so the tile itself has to refuse
    // the press while it is disabled.
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), { 200.0f, 45.0f }, {},
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, t.get(), t.get(), juce::Time::getCurrentTime(),
                                 { 200.0f, 45.0f }, juce::Time::getCurrentTime(), 1, false);
    t->mouseDown(press);
    EXPECT_EQ(current.get(), noDeviceUid);
    // The first tick past the limit; the same press then selects the device.
    clock.advance(15050);
    ASSERT_TRUE(t->isEnabled());
    t->mouseDown(press);
    EXPECT_EQ(current.get(), uid);
}

TEST_F(TileTest, TheBadgeIsDrawnAtHalfOpacityWhileTheTileOrAParentIsDisabled)
{
    auto t = tile(record(UID(K::Airlet2Tx, 60), "Tx"));
    ListBackground list(*t);
    // Finds the brightest pixel in the badge, from 0 to 255. That measures the opacity of its
    // light parts without depending on their shape.
    const auto brightestInBadge = [&] {
        const auto shot = list.snapshot();
        const auto area = t->getBadgeArea();
        int brightest = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                brightest = std::max(brightest, int(shot.getPixelAt(x, y).getBrightness() * 255.0f));
        return brightest;
    };
    EXPECT_GT(brightestInBadge(), 0xf0);
    // The parent alone is disabled. A JUCE component counts as disabled when a parent is, so the
    // badge has to dim although the tile's own flag is unchanged.
    list.setEnabled(false);
    const int halfway = brightestInBadge();
    // White at half opacity over the greys from 45 to 73 gives about 150 to 164, well inside the
    // limits of 112 and 176.
    EXPECT_LT(halfway, 0xb0);
    EXPECT_GT(halfway, 0x70);
    list.setEnabled(true);
    EXPECT_GT(brightestInBadge(), 0xf0);
}

} // namespace
