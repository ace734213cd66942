// The pad bank panel in a window on the virtual display, on pad records over
// a simulated console: layout, bank arrows, colours, the tiles as drawn,
// presentation mode, file drops through the peer and renaming.
#include "tests/session/PadConsoleFixture.h"
#include "tests/session/SessionTestSupport.h"

#include "assembly/AudioFormatRegistry.h"
#include "session/PadAssigner.h"
#include "sync/devices/SyncTreeDevice.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/console/device/NamedPadsTree.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/device/PadBankPanel.h"
#include "ui/console/device/TidelPages.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace {

using namespace session_test;
using namespace SyncIds;
using UID = BaseSessionInfo::UID;
using Pad = MxSyncTypes::Pad;
using drawing::near;
using testing_support::pumpFor;

// Pads 0 to 7 (bank 0) of every type in turn, and pad 13.
juce::ValueTree padBankTree()
{
    // The types follow from the pad number: pad 0 gets type 0, pad 5 gets 1 + 0 = 1, pad 6 gets 2
    // and pad 13 gets 1 + 3 = 4. Tests that change a type rely on these starting values. With
    // eight pads to a bank, pad 13 sits alone in bank 1 as its tile 5.
    return pad_bank_test::namedPadsTree(7, { 0, 1, 2, 3, 4, 5, 6, 7, 13 },
                                        [](int i) { return i == 0 ? 0 : 1 + (i % 5); });
}

// The panel under test stands between two ends of the same records: the client's models it is
// built on (pads, bank, system), and the simulated console's own tree, read through consolePad().
// A test changes one end and waits with until() for the other to follow, because a change needs
// pumped messages to cross.
class PadBank : public pad_test::PadConsoleFixture
{
protected:
    PadBank() : PadConsoleFixture(padBankTree()) {}

    void SetUp() override
    {
        plugConsole("MXS-B");
        // A fatal assertion inside plugConsole() leaves that function alone, so the failure is
        // looked up here; otherwise the setup would carry on without a console.
        if (HasFatalFailure())
            return;
        auto& client = session->GetSyncClient();
        pads = std::make_unique<MxSyncTypes::SoundPads>(client);
        bank = std::make_unique<SyncProperty<int>>(client, std::vector<juce::Identifier> { GUI }, selectedBank, 0);
        system = std::make_unique<MxSyncTypes::MiscSystem>(client);
        // Nine is the count of numbers in padBankTree(), 0 to 7 and 13, and has to change with
        // that list.
        ASSERT_TRUE(until([&] { return pads->size() == 9; }));
        currentDevice.set(uid);
        // The console offers its pad storage.
        ASSERT_TRUE(until([&] { return int(device->transferMode.get()) == padTransferMode; }));
        // A path here, together with the pad transfer mode awaited above, is what lets a tile
        // accept a file. The drop test takes each of them away in turn.
        session->GetDevice(uid).console.consoleText.set(juce::String(volume.path()));
        links.emplace_back(dropped.connect([this](std::pair<int, juce::String> d) { drops.push_back(d); }));
        links.emplace_back(clearShown.connect([this](bool b) { clears.push_back(b); }));
    }

    void TearDown() override
    {
        // The window does not own the panel, as addAndMakeVisible() takes no ownership. The panel
        // leaves the window first, then the recording slots are cut, and the panel is destroyed
        // before system, bank and pads, on which it was built.
        window.removeAllChildren();
        links.clear();
        panel.reset();
        system.reset();
        bank.reset();
        pads.reset();
    }

    // Builds either kind of panel on the fixture's models. Assigning over an existing panel
    // constructs the new one before the old one is destroyed, so a test that rebuilds resets panel
    // first. padCount need not equal perBank times banks: the streaming tests pass 64 with 4 and
    // 15.
    template <typename T>
    void build(int padCount, int perBank, int banks)
    {
        panel = std::make_unique<T>(*pads, selectedPad, clearShown, *bank, *session, currentDevice, formats, dropped,
                                    dropsEnabled, pendingPad, *system, overlayShown, padCount, perBank, banks);
        // The same size as the window; the bounds expected in the layout tests hold for this size.
        panel->setBounds(0, 0, 284, 600);
        pumpFor(20); // the first tiles come with the model's own update
    }
    // Needs build() first. A failed assertion leaves this helper only, and the test that called it
    // goes on.
    void show()
    {
        window.addAndMakeVisible(*panel);
        ASSERT_TRUE(window.showOnDisplay());
    }

    // The returned tree is a handle on the console's own node, so setting a property on it changes
    // the console's side and the client has to catch up. A number without a pad gives an invalid
    // tree whose properties read as 0, false or empty, so a zero read through it does not prove
    // that the pad exists.
    juce::ValueTree consolePad(int n)
    {
        for (const auto& c : console->tree().getChildWithName(SOUNDPADS))
            if (int(c.getProperty(padIdx, -1)) == n)
                return c;
        return {};
    }
    // Grabs again and again until the probe holds, since painting follows a change in some later
    // message. On a time-out the failure is recorded and the last grab is still returned, so the
    // caller's own colour checks can go on and print what was there.
    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            shot = window.grab();
            return shot.isValid() && ready(shot);
        })) << "the window as the grab's probes wait for it";
        return shot;
    }
    juce::Point<int> at(const juce::Component& c, int x, int y) const { return window.grabPoint(c, { x, y }); }
    // A file dragged over a tile and dropped, as JUCE's XDND route hands it over.
    bool dragAndDrop(PadButton& tile, const juce::StringArray& files)
    {
        // The result tells whether the hovering file was taken, not that a drop has arrived: JUCE
        // hands the drop to the tile in a later message, so a caller that expects one must pump
        // for it.
        auto* peer = window.getPeer();
        const auto p = window.grabPoint(tile, tile.getLocalBounds().getCentre()).toFloat();
        juce::ComponentPeer::DragInfo info { files, {}, p.toInt() };
        const bool taken = peer->handleDragMove(info);
        // A refused drag ends in a leave, as the window system sends it.
        if (taken)
            peer->handleDragDrop(info);
        else
            peer->handleDragExit(info);
        return taken;
    }

    // volume supplies the path that the console reports, and files holds what the tests drag, so
    // the two never share a folder.
    testing_support::TempFolder volume, files;
    std::unique_ptr<MxSyncTypes::SoundPads> pads;
    std::unique_ptr<SyncProperty<int>> bank;
    std::unique_ptr<MxSyncTypes::MiscSystem> system;
    Property_Base<UID> currentDevice;
    // Pad 1 is selected unless a test says otherwise; the colour and renaming tests look for their
    // writes on it.
    Property_Base<int> selectedPad { 1 };
    Property_Base<bool> dropsEnabled { true };
    // -1 means that no pad is waiting; an accepted drop puts its pad's number here.
    Property_Base<int> pendingPad { -1 };
    sigslot::signal<bool> clearShown, overlayShown;
    sigslot::signal<std::pair<int, juce::String>> dropped;
    std::vector<std::pair<int, juce::String>> drops;
    std::vector<bool> clears;
    std::vector<sigslot::scoped_connection> links;
    std::unique_ptr<PadBankPanel> panel;
    window_testing::HostWindow window { 0xFF131313, 284, 600 };
};

} // namespace

// The figures hang together: the columns start at 31 and 31 + 104 + 14 = 149, and the second ends
// at 253 with the pad box, while the rows are 103 + 14 = 117 apart. The box, the clear button, the
// slider and the bank row are each centred on 142, half of the width of 284.
TEST_F(PadBank, TheFlagshipLayoutAt284By600)
{
    build<PadBankPanelMXS>(64, 8, 8);
    auto& p = *panel;
    ASSERT_EQ(p.tiles.size(), 8);
    EXPECT_EQ(p.padBox, juce::Rectangle<int>(31, 124, 222, 457));
    const int ys[] = { 124, 241, 358, 475 };
    // Tiles run down the left column and then down the right one: tile 5 is at x 149 and y ys[1] =
    // 241.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.tiles[i]->getBounds(), juce::Rectangle<int>(i < 4 ? 31 : 149, ys[i % 4], 104, 103)) << i;
    EXPECT_EQ(p.clearButton->getBounds(), juce::Rectangle<int>(105, 78, 74, 47));
    EXPECT_EQ(p.colourSlider.getBounds(), juce::Rectangle<int>(26, 42, 232, 20));
    EXPECT_EQ(p.previousBankButton->getBounds(), juce::Rectangle<int>(97, 569, 30, 26));
    EXPECT_EQ(p.bankLabel.getBounds(), juce::Rectangle<int>(127, 569, 30, 26));
    EXPECT_EQ(p.nextBankButton->getBounds(), juce::Rectangle<int>(157, 569, 30, 26));
    // The label counts banks from one, the property from zero.
    EXPECT_EQ(p.bankLabel.getText(), "1");
}

// Tiles fill the columns here too, 0 above 1 on the left and 2 above 3 on the right. The box
// starts half a tile lower than the flagship's, and the integer division makes that 124 + 51 =
// 175.
TEST_F(PadBank, TheStreamingLayoutHasTwoRowsOfTwo)
{
    build<PadBankPanelTidel>(64, 4, 15);
    auto& p = *panel;
    ASSERT_EQ(p.tiles.size(), 4);
    EXPECT_EQ(p.tiles[0]->getX(), p.tiles[1]->getX());
    EXPECT_EQ(p.tiles[2]->getX(), p.tiles[3]->getX());
    EXPECT_LT(p.tiles[0]->getX(), p.tiles[2]->getX());
    EXPECT_EQ(p.tiles[0]->getY(), p.tiles[2]->getY());
    EXPECT_EQ(p.tiles[1]->getY(), p.tiles[0]->getBottom() + 14);
    EXPECT_EQ(p.tiles[0]->getY(), p.padBox.getY()) << "half a tile off the box's top";
    EXPECT_EQ(p.padBox.getY(), 124 + 103 / 2);
}

// The arrows walk the used banks and the first one after them.
TEST_F(PadBank, BankArrowsStepThroughTheUsedBanks)
{
    // The expected values follow a ring from bank 0 to one past the highest used bank, capped at
    // the last bank. With pads in bank 3 the ring is 0 to 4: back from 0 is 4, on from 4 is 0, and
    // the empty banks 1 and 2 are still visited. From outside the ring the arrows lead to 0,
    // except that the bank just past its end steps back into it, as 4 to 3 when the highest is 2.
    struct Case
    {
        const char* what;
        std::vector<int> used; // banks with a pad besides bank 0
        int banks;
        int shown;
        int previous, next;
    };
    const Case cases[] = {
        { "only bank 0, from 0", {}, 8, 0, 1, 1 },
        { "only bank 0, from 1", {}, 8, 1, 0, 0 },
        { "banks 0 and 3, from 0", { 3 }, 8, 0, 4, 1 },
        { "banks 0 and 3, from 3", { 3 }, 8, 3, 2, 4 },
        { "banks 0 and 3, from 4", { 3 }, 8, 4, 3, 0 },
        { "bank 7, from 0", { 7 }, 8, 0, 7, 1 },
        { "bank 7, from 7", { 7 }, 8, 7, 6, 0 },
        { "highest 2, from 5", { 2 }, 8, 5, 0, 0 },
        { "highest 2, from 4", { 2 }, 8, 4, 3, 0 },
        { "one bank", {}, 1, 0, 0, 0 },
        { "bank -1", {}, 8, -1, 0, 0 },
        { "bank 9", {}, 8, 9, 0, 0 },
    };
    build<PadBankPanelMXS>(64, 8, 8);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The old panel goes first, so that it sees neither the records being removed nor the next
        // case's bank being set.
        panel.reset();
        // Empties tile 5 of banks 1 to 7, whichever of them the case before filled. The number is
        // bank * 8 + 5, so bank 3 uses pad 29.
        for (int b = 1; b < 8; ++b)
            pads->RemovePad(b * 8 + 5);
        pads->RemovePad(13);
        for (const int b : c.used)
            pads->GetOrCreatePad(b * 8 + 5);
        // Set before the panel is built, so that the panel meets the out-of-range banks -1 and 9
        // as its starting state.
        bank->SetNow(c.shown);
        build<PadBankPanelMXS>(c.banks * 8, 8, c.banks);
        EXPECT_EQ(panel->PreviousBank(), c.previous);
        EXPECT_EQ(panel->NextBank(), c.next);
    }
}

// The arrows through the peer: next twice from bank 0 and back.
TEST_F(PadBank, ArrowClicksReachTheConsole)
{
    build<PadBankPanelMXS>(64, 8, 8);
    show();
    window.click(at(*panel->nextBankButton, 15, 13));
    // The bank is looked for in the console's tree and then on the label, so the click is shown to
    // have reached the device's side as well as the screen.
    ASSERT_TRUE(until([&] { return int(console->tree().getChildWithName(GUI)[selectedBank]) == 1; }));
    ASSERT_TRUE(until([&] { return panel->bankLabel.getText() == "2"; }));
    // Tile 5 of bank 1 is pad 8 + 5 = 13, the one record in that bank; tile 0 is pad 8, which has
    // none.
    EXPECT_EQ(panel->tiles[5]->getPadNumber(), 13);
    EXPECT_TRUE(panel->tiles[5]->hasRecord());
    EXPECT_FALSE(panel->tiles[0]->hasRecord());
    window.click(at(*panel->previousBankButton, 15, 13));
    ASSERT_TRUE(until([&] { return int(console->tree().getChildWithName(GUI)[selectedBank]) == 0; }));
}

// Colour n is shown at n + 0.5, the middle of its stretch of the slider, and a slider value is cut
// down to its whole part when written: 11.9 becomes colour 11, and a reported 11 puts the slider
// at 11.5.
TEST_F(PadBank, TheSliderWritesTheColourAndFollowsItOnlyInRange)
{
    build<PadBankPanelMXS>(64, 8, 8);
    auto& slider = panel->colourSlider;
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.5) << "pad 1's colour 1";
    slider.setValue(11.9, juce::sendNotificationSync);
    ASSERT_TRUE(until([&] { return int(consolePad(1)[padColourIndex]) == 11; }));
    // Colour 0 comes first because the console already holds 11 from the write above, and setting
    // 11 again would change nothing.
    for (const auto& [colour, value] : { std::pair { 0, 0.5 }, std::pair { 11, 11.5 } })
    {
        consolePad(1).setProperty(padColourIndex, colour, nullptr);
        // The binding is copied into the lambda because C++17 does not let a lambda capture a
        // structured binding directly. The exact comparison holds as 0.5 and 11.5 have exact
        // binary forms.
        ASSERT_TRUE(until([&, value = value] { return slider.getValue() == value; })) << colour;
    }
    console->clearReceivedMessages();
    // -1 and 12 lie just outside the range of 0 to 11. The text "ff00ff" turns into 0 when a
    // juce::var is read as an int, so taking it without a look at its type would move the slider
    // to 0.5.
    for (const juce::var& bad : { juce::var(-1), juce::var(12), juce::var(200), juce::var("ff00ff") })
    {
        consolePad(1).setProperty(padColourIndex, bad, nullptr);
        // A write that must not happen gives nothing to wait for, so the messages are pumped for a
        // while before the check.
        testing_support::pumpFlushing(backend, 4, 15);
        EXPECT_DOUBLE_EQ(slider.getValue(), 11.5) << bad.toString();
    }
    EXPECT_TRUE(console->receivedMessages().empty()) << "nothing written back";
}

// A pad turning into an effect pad takes its number's colour and plays at
// once; a full sync repeating the same type changes nothing.
TEST_F(PadBank, ATypeChangeResetsTheColourOnlyWhenItIsReal)
{
    // Pad 13 belongs to bank 1, which therefore has to be the bank shown.
    bank->SetNow(1);
    build<PadBankPanelMXS>(64, 8, 8);
    consolePad(13).setProperty(padColourIndex, 7, nullptr);
    ASSERT_TRUE(until([&] { return pads->GetPad(13)->padColourIndex.Get() == 7; }));
    // Pad 13 starts as type 4, so 2 is a real change. The expected colour is the pad's number
    // wrapped over the twelve colours, 13 - 12 = 1, and it is looked for at the console together
    // with the active flag.
    consolePad(13).setProperty(padType, 2, nullptr);
    ASSERT_TRUE(until([&] { return int(consolePad(13)[padColourIndex]) == 1 && bool(consolePad(13)[padActive]); }));

    // Neither 9 nor false is what a reset writes (1 and true), so a reset caused by the repeated
    // type would show.
    consolePad(13).setProperty(padColourIndex, 9, nullptr).setProperty(padActive, false, nullptr);
    ASSERT_TRUE(until([&] { return pads->GetPad(13)->padColourIndex.Get() == 9; }));
    // The same type reported again, as a property rebinding to a new tree does.
    pads->GetPad(13)->padType.changeListenerCallback(nullptr);
    testing_support::pumpFlushing(backend, 6, 15);
    EXPECT_EQ(int(consolePad(13)[padColourIndex]), 9);
    EXPECT_FALSE(bool(consolePad(13)[padActive]));
}

TEST_F(PadBank, TilesAsDrawn)
{
    // Pad 3 starts as type 4; type 1 leads to the "Sound Pad" description checked below. The
    // changes are awaited in the model before the panel is built, so the tiles start out with
    // them.
    consolePad(3)
        .setProperty(padActive, true, nullptr)
        .setProperty(padColourIndex, 3, nullptr)
        .setProperty(padType, 1, nullptr);
    consolePad(3).setProperty(padName, "Intro_Music_1", nullptr);
    ASSERT_TRUE(
        until([&] { return pads->GetPad(3)->padActive.Get() && pads->GetPad(3)->padName.Get() == "Intro_Music_1"; }));
    selectedPad.set(3);
    build<PadBankPanelMXS>(64, 8, 8);
    show();
    auto& tiles = panel->tiles;
    // Half of a tile's width of 104. Rows 2 and 101 lie just inside the top and bottom of its 103
    // rows.
    const int mid = 52;
    const auto shot = grabWhen([&](const juce::Image& s) {
        const auto p = at(*tiles[3], mid, 2);
        return near(s.getPixelAt(p.x, p.y), 0xFFFFE600, 3);
    });
    window.save(shot, "pad-bank-flagship.png");
    const auto pixel = [&](int tile, int x, int y) {
        const auto p = at(*tiles[tile], x, y);
        return shot.getPixelAt(p.x, p.y);
    };
    EXPECT_TRUE(near(pixel(2, mid, 2), 0xFF272727, 3)) << "inactive, dimmed: " << drawing::hex(pixel(2, mid, 2));
    EXPECT_TRUE(near(pixel(2, mid, 101), 0xFF0C0C0C, 3)) << drawing::hex(pixel(2, mid, 101));
    // The black circle, and the disc full at rest, in the pad colour.
    const auto icon = tiles[3]->getIconBounds();
    EXPECT_TRUE(near(pixel(3, icon.getCentreX() - 27, icon.getCentreY()), 0xFF000000, 3))
        << drawing::hex(pixel(3, icon.getCentreX() - 27, icon.getCentreY()));
    EXPECT_TRUE(near(pixel(3, icon.getCentreX(), icon.getY() + 1), 0xFFFFE600, 8))
        << drawing::hex(pixel(3, icon.getCentreX(), icon.getY() + 1));
    EXPECT_TRUE(near(pixel(3, mid, 2), 0xFFFFE600, 3)) << drawing::hex(pixel(3, mid, 2));
    EXPECT_TRUE(near(pixel(3, mid, 101), 0xFF9F8F00, 3)) << drawing::hex(pixel(3, mid, 101));
    // The tile shows underscores as spaces, while the label keeps them because the name is edited
    // there.
    EXPECT_EQ(tiles[3]->getNameText(), "Intro Music 1");
    EXPECT_EQ(tiles[3]->getDescription(), "Sound Pad Intro Music 1");
    EXPECT_EQ(panel->nameLabel.getText(), "Intro_Music_1") << "the label shows the name as stored";
    // Type 0 still has an icon, unlike the unknown types 9 and 57 in the test of bad values.
    EXPECT_TRUE(tiles[0]->hasIcon()) << "the plus of a pad without type";
}

TEST_F(PadBank, ATileWithoutRecordIsHalfTransparentAndStillClicks)
{
    bank->SetNow(1);
    build<PadBankPanelMXS>(64, 8, 8);
    show();
    std::vector<int> clicked;
    // Declared after clicked, so the slot is cut before the vector it writes to is destroyed; the
    // panel itself lives on until TearDown().
    sigslot::scoped_connection c = panel->tileClicked.connect([&](int n) { clicked.push_back(n); });
    ASSERT_FALSE(panel->tiles[0]->hasRecord());
    // JUCE keeps a component's alpha in eight bits, so 0.5 is read back as a nearby 255th and
    // needs the tolerance.
    EXPECT_NEAR(panel->tiles[0]->getAlpha(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(panel->tiles[5]->getAlpha(), 1.0f);
    window.click(at(*panel->tiles[0], 50, 50));
    window.click(at(*panel->tiles[5], 50, 50));
    // The signal carries pad numbers, 8 + 0 and 8 + 5, not tile indexes.
    EXPECT_EQ(clicked, (std::vector<int> { 8, 13 }));
}

TEST_F(PadBank, PresentationModeShowsTheFourActionsAndTakesNoInput)
{
    console->tree().getChildWithName(SYSTEM).setProperty(presenterMode, true, nullptr);
    ASSERT_TRUE(until([&] { return system->presenterMode.Get(); }));
    build<PadBankPanelTidel>(64, 4, 15);
    show();
    // In tile order, which runs down the columns: Start above the white slide on the left, Close
    // above the black slide on the right.
    const char* texts[] = { "Start Presentation", "Blank Slide (White)", "Close Presentation", "Blank Slide (Black)" };
    std::vector<int> clicked;
    sigslot::scoped_connection c = panel->tileClicked.connect([&](int n) { clicked.push_back(n); });
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(panel->tiles[i]->getNameText(), texts[i]);
        window.click(at(*panel->tiles[i], 50, 50));
    }
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(panel->colourSlider.isVisible());
    EXPECT_FALSE(panel->clearButton->isVisible());
    EXPECT_FALSE(panel->nextBankButton->isVisible());
    const auto f = files.path() + "/a.wav";
    juce::File(f).replaceWithText("RIFF....WAVE");
    EXPECT_FALSE(dragAndDrop(*panel->tiles[1], { juce::String(f) }));
    EXPECT_TRUE(drops.empty());
    const auto shot = window.grab();
    window.save(shot, "pad-bank-presentation.png");
    // The top of the tile reads 0x41 (65), where the dimmed flagship tile reads 0x27 (39) at the
    // same spot, 0.6 of it.
    const auto p = at(*panel->tiles[0], 52, 2);
    EXPECT_TRUE(near(shot.getPixelAt(p.x, p.y), 0xFF414141, 3))
        << "not dimmed: " << drawing::hex(shot.getPixelAt(p.x, p.y));
}

TEST_F(PadBank, DropsAreRefusedUnlessOneAudioFileMayGoToThePads)
{
    build<PadBankPanelMXS>(64, 8, 8);
    show();
    const juce::File folder(files.path());
    const auto wav = folder.getChildFile("kick.wav");
    // Sixteen bytes that begin like a WAV and hold no sound. The tile takes this file by itself,
    // as the check after each case confirms, so a refusal of it comes from the circumstance under
    // test.
    wav.replaceWithText("RIFF....WAVEfmt ");
    folder.getChildFile("empty.wav").create();
    folder.getChildFile("notes.txt").replaceWithText("text");
    auto& console = session->GetDevice(uid).console;
    const auto text = console.consoleText.get();
    // With no volume held, so that the mode change ejects nothing.
    const auto setMode = [&](int mode) {
        console.consoleText.set({});
        console.transferMode.set(TransferModeType(mode));
        console.consoleText.set(text);
    };
    // Each case departs in one point from a drag that would be taken, and arrange makes that
    // departure just before the drag. The case of two files names the same good file twice, so
    // that only their number can be the reason.
    struct Case
    {
        const char* what;
        juce::StringArray paths;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        { "a folder", { folder.getFullPathName() }, [] {} },
        { "an empty file", { folder.getChildFile("empty.wav").getFullPathName() }, [] {} },
        { "two files", { wav.getFullPathName(), wav.getFullPathName() }, [] {} },
        { "not audio", { folder.getChildFile("notes.txt").getFullPathName() }, [] {} },
        { "transfer mode 1", { wav.getFullPathName() }, [&] { setMode(1); } },
        { "no volume path", { wav.getFullPathName() }, [&] { console.consoleText.set({}); } },
        { "drops off", { wav.getFullPathName() }, [&] { dropsEnabled.set(false); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_FALSE(dragAndDrop(*panel->tiles[5], c.paths));
        EXPECT_TRUE(panel->tiles[5]->getHintText().isEmpty()) << "no hint";
        // Brings back the mode and, through setMode(), the volume path, which one of the cases
        // clears.
        setMode(padTransferMode);
        dropsEnabled.set(true);
        // Without this check a state left over from one case could make the next one refuse for
        // the wrong reason.
        ASSERT_TRUE(panel->tiles[5]->isInterestedInFileDrag({ wav.getFullPathName() }));
    }
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(pendingPad.get(), -1);

    // The pad has to be active for the last check to mean something: the drop switches it off at
    // the console.
    consolePad(5).setProperty(padActive, true, nullptr);
    ASSERT_TRUE(until([&] { return pads->GetPad(5)->padActive.Get(); }));
    auto* peer = window.getPeer();
    const auto p = window.grabPoint(*panel->tiles[5], { 50, 50 });
    juce::ComponentPeer::DragInfo info { { wav.getFullPathName() }, {}, p };
    // The move and the drop are sent separately here, so that the hint can be examined while the
    // file still hovers.
    ASSERT_TRUE(peer->handleDragMove(info));
    EXPECT_EQ(panel->tiles[5]->getHintText(), "kick.wav");
    EXPECT_TRUE(panel->tiles[5]->dragOver.get());
    const auto hint = grabWhen([&](const juce::Image& s) {
        const auto q = window.grabPoint(*panel->tiles[5], { 3, 50 });
        return near(s.getPixelAt(q.x, q.y), 0xFF5E5E5E, 3);
    });
    window.save(hint, "pad-bank-drag-hint.png");
    const auto q = window.grabPoint(*panel->tiles[5], { 3, 50 });
    EXPECT_TRUE(near(hint.getPixelAt(q.x, q.y), 0xFF5E5E5E, 3)) << drawing::hex(hint.getPixelAt(q.x, q.y));
    peer->handleDragDrop(info);
    ASSERT_TRUE(until([&] { return !drops.empty(); })) << "JUCE hands the drop over in a later message";
    // Tile 5 of bank 0 is pad 5. Its number is left in pendingPad and also travels with the path
    // in the dropped signal.
    EXPECT_EQ(pendingPad.get(), 5);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], std::make_pair(5, wav.getFullPathName()));
    ASSERT_TRUE(until([&] { return !bool(consolePad(5)[padActive]); }));
}

TEST_F(PadBank, ADoubleClickRenamesTheSelectedPad)
{
    build<PadBankPanelMXS>(64, 8, 8);
    show();
    const auto p = at(panel->nameLabel, panel->nameLabel.getWidth() / 2, 20);
    // JUCE counts clicks by place and time, so both go to the same point with nothing slow in
    // between. Pumping for long after the first would make the second a fresh single click.
    window.click(p);
    EXPECT_EQ(panel->nameLabel.getCurrentTextEditor(), nullptr) << "one click is not enough";
    window.click(p);
    // Fatal on failure, because the editor is dereferenced next.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return panel->nameLabel.getCurrentTextEditor() != nullptr; }));
    auto* editor = panel->nameLabel.getCurrentTextEditor();
    editor->setText("Snare", false);
    // false keeps the typed text instead of discarding it, and this is what sends the new name on
    // its way to pad 1, the selected one.
    panel->nameLabel.hideEditor(false);
    ASSERT_TRUE(until([&] { return consolePad(1)[padName].toString() == "Snare"; }));
}

TEST_F(PadBank, BadTileValuesDrawNothingWrongAndWriteNothing)
{
    // Pad 4 gets an unknown type and a name of 300 letters followed by a right-to-left override
    // (U+202E), a line break and a control character. The tile's text must come out without the
    // override and the break, while the stored name stays as it is.
    consolePad(4)
        .setProperty(padType, 57, nullptr)
        .setProperty(padName, juce::String::repeatedString("x", 300) + juce::String::charToString(0x202e) + "\n\x01",
                     nullptr);
    // padEnvStart and padEnvStop are equal on an active pad, so a position worked out over their
    // difference would divide by zero.
    consolePad(3)
        .setProperty(padType, 1, nullptr)
        .setProperty(padActive, true, nullptr)
        .setProperty(padEnvStart, 2.0, nullptr)
        .setProperty(padEnvStop, 2.0, nullptr);
    consolePad(2).setProperty(padType, 9, nullptr);
    ASSERT_TRUE(until([&] { return int(pads->GetPad(2)->padType.Get()) == 9 && pads->GetPad(3)->padActive.Get(); }));
    build<PadBankPanelMXS>(64, 8, 8);
    show();
    // Emptied once the panel is up, so the last check counts what is written from here on, while
    // the bad values are on screen.
    console->clearReceivedMessages();
    const auto shot = grabWhen([](const juce::Image&) { return true; });
    window.save(shot, "pad-bank-bad-values.png");
    EXPECT_FALSE(panel->tiles[2]->hasIcon());
    EXPECT_FALSE(panel->tiles[4]->hasIcon());
    EXPECT_FALSE(panel->tiles[4]->getNameText().containsChar(0x202e));
    EXPECT_FALSE(panel->tiles[4]->getNameText().containsChar('\n'));
    testing_support::pumpFlushing(backend, 4, 15);
    EXPECT_TRUE(console->receivedMessages().empty()) << "the records stay as they are";
}
