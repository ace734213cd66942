// The video console's media library on a fake video console (and sshd for
// its file service): the byte counts, the storage header, the tiles and the
// filter bar, drawn on software-rendered snapshots and driven through their
// peers.
#include "ui/lumara/media/FormatByteSize.h"
#include "ui/lumara/media/MediaFilterPanel.h"
#include "ui/lumara/media/MediaLibraryPanel.h"
#include "ui/lumara/media/MediaStorageHeader.h"
#include "ui/lumara/media/MediaTile.h"

#include "lumara/model/LumaraMixColours.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FolderChooser.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/NameEditor.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include <unistd.h>

namespace {

using drawing::argbAt;
using drawing::near;
using R = juce::Rectangle<int>;
using Item = LumaraSFTPClient::Item;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// Builds the metadata the tiles take, as a JUCE object var with one property per pair. Values keep
// the type the caller gives them, so a case can pass 1920 as a number or as the string "1920" and
// test both forms.
juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    // The raw pointer is held by nobody until the var at the end wraps it. DynamicObject is
    // reference counted, so from there the last var that refers to it deletes it, and the caller
    // has nothing to free.
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        o->setProperty(name, value);
    return juce::var(o);
}

// --- test support ------------------------------------------------------------------

class MediaFileService : public lumara_ui_test::LumaraFileServiceRig
{
};

TEST_F(MediaFileService, TheConsolesMediaFolderIsListedFromSshd)
{
    // The number given to reportMediaFolder matches the files put there beforehand, including any
    // the panel would not list. The files have to exist before the folder is reported.
    putMedia("clip.mp4");
    putMedia("logo.png");
    ASSERT_TRUE(reportMediaFolder(2)) << server.log();
    std::vector<juce::String> names;
    // An Item keeps the name and the extension, dot included, apart, so they are joined again
    // here. The sort that follows takes the order in which the server lists its folder out of the
    // comparison.
    for (const auto& i : client().items)
        names.push_back(i.name + i.extension);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<juce::String> { "clip.mp4", "logo.png" }));
    EXPECT_TRUE(model().showFlag.get());
}

// Checks the tool that the unbinding tests lean on: everyPropertySlotCount must notice a single
// connection on a single property, and must return to its old value once that connection ends.
// Without this, a baseline comparison elsewhere could pass while seeing nothing.
TEST(MediaSlotCounts, OneSlotOnOnePropertyShowsInTheModelsCountsAndGoesWithIt)
{
    LumaraInfo model;
    const auto baseline = everyPropertySlotCount(model);
    {
        sigslot::scoped_connection c = model.disks[0].size2.changed.connect([](std::uint64_t) {});
        const auto bound = everyPropertySlotCount(model);
        // Fatal on purpose, because the loop below indexes both lists with the same i.
        ASSERT_EQ(bound.size(), baseline.size());
        std::size_t differing = 0;
        // A property with one slot more adds 1, an unchanged one adds 0, and anything else adds
        // 100. The sum is therefore 1 for exactly one property with one extra slot; a property
        // that gained two slots gives 100 and cannot be mistaken for it.
        for (std::size_t i = 0; i < bound.size(); ++i)
            differing += bound[i] == baseline[i] + 1 ? 1 : (bound[i] == baseline[i] ? 0 : 100);
        EXPECT_EQ(differing, 1u);
    }
    // The scoped connection ended with the block above, so the counts must be back where they
    // started.
    EXPECT_EQ(everyPropertySlotCount(model), baseline);
}

// --- byte counts -------------------------------------------------------------------

TEST(FormatByteSize, WritesPowersOf1024AsTheConsoleRoundsThem)
{
    // The cases sit on the unit borders. Kilobytes are cut to whole numbers, so 1048575 gives 1023
    // KB; larger units are rounded to one decimal, so 1073741823 gives 1024.0 MB, as the unit is
    // chosen from the bytes before rounding. 64000000000 / 1073741824 is 59.60, hence 59.6 GB. TB
    // is the last unit: 2^64 - 1 comes out as 2^24 of them.
    const std::pair<unsigned long long, const char*> cases[] = {
        { 0, "0 bytes" },
        { 1023, "1023 bytes" },
        { 1024, "1 KB" },
        { 1048575, "1023 KB" },
        { 1048576, "1.0 MB" },
        { 1073741823, "1024.0 MB" },
        { 64000000000ull, "59.6 GB" },
        { 3435973837ull, "3.2 GB" },
        { 1ull << 40, "1.0 TB" },
        { std::numeric_limits<unsigned long long>::max(), "16777216.0 TB" },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatByteSize(bytes), juce::String(text)) << bytes;
}

// --- the storage header ------------------------------------------------------------

class StorageHeader : public lumara_ui_test::LumaraConsoleRig
{
protected:
    // Creates the header without binding it, so that a test can look at the unbound state or take
    // slot baselines first; bind() is a separate step. At 211 pixels wide the bar's track is 205
    // pixels, columns 3 to 207.
    void make()
    {
        header = std::make_unique<MediaLibraryPanel::uSDComponent>(*session, target);
        header->setSize(211, 38);
    }
    // Writes the first disk of the model directly, without a message from the console. The tests
    // read the header's texts straight after this call with no message loop in between, so the
    // header must follow the model's changes synchronously.
    void mount(const juce::String& name, std::uint64_t total, std::uint64_t used)
    {
        auto& disk = model().disks[0];
        disk.name.set(name);
        disk.size1.set(total);
        disk.size2.set(used);
        disk.present.set(true);
    }
    // The header was built on *session and is connected to its model, so it goes before the rig
    // takes the session down.
    void TearDown() override
    {
        header.reset();
        LumaraConsoleRig::TearDown();
    }
    std::unique_ptr<MediaLibraryPanel::uSDComponent> header;
};

// Reads the bar pixel by pixel along row 17, so both its length and its colour are checked for
// each pair of sizes, along with the text above it.
TEST_F(StorageHeader, TheBarFillsItsShareInBlueBelowNinetyPercentAndInRedFromThere)
{
    struct Case
    {
        const char* what;
        std::uint64_t total, used;
        int fill; // pixels of the 205-pixel track
        juce::uint32 colour;
        const char* text;
    };
    // The fill is the used share of 205 pixels, rounded down: 899 of 1000 is 184.3 and 900 of 1000
    // is 184.5, so both fill 184 and the colour alone tells them apart. Use above the total stops
    // at the full 205. The 2^64 - 1 case would overflow 64 bits if multiplied by the width first,
    // and a total of 0 must give an empty bar and no division.
    const Case cases[] = {
        { "89.9 %", 1000, 899, 184, MediaLibraryPanel::uSDComponent::fillColour, "899 bytes of 1000 bytes used" },
        { "exactly 90 %", 1000, 900, 184, MediaLibraryPanel::uSDComponent::fullColour, "900 bytes of 1000 bytes used" },
        { "used above total", 1000, 5000, 205, MediaLibraryPanel::uSDComponent::fullColour, "4 KB of 1000 bytes used" },
        { "sizes of 2^64 - 1 and 1", 1, std::numeric_limits<std::uint64_t>::max(), 205,
          MediaLibraryPanel::uSDComponent::fullColour, "16777216.0 TB of 1 bytes used" },
        { "total 0", 0, 0, 0, 0, "0 bytes of 0 bytes used" },
    };
    make();
    bind();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mount("", c.total, c.used);
        EXPECT_EQ(header->usageText, juce::String(c.text));
        const auto image = drawing::snapshot(*header);
        // Covers the 205 track columns 3 to 207. The first c.fill of them must have the fill
        // colour and the rest the track colour; with a fill of 0 the case's colour is never looked
        // at. The assertion is fatal so that a wrong bar reports its first bad column and not two
        // hundred.
        for (int x = 3; x < 208; ++x)
        {
            const auto expected = x < 3 + c.fill ? c.colour : MediaLibraryPanel::uSDComponent::trackColour;
            ASSERT_TRUE(near(image.getPixelAt(x, 17), expected)) << x << " " << drawing::hex(image.getPixelAt(x, 17));
        }
        // Columns 1 and 208 and rows 15 and 20 must not have the track's colour, which keeps the
        // bar from growing past its place in any direction.
        EXPECT_FALSE(near(image.getPixelAt(1, 17), MediaLibraryPanel::uSDComponent::trackColour));
        EXPECT_FALSE(near(image.getPixelAt(208, 17), MediaLibraryPanel::uSDComponent::trackColour));
        EXPECT_FALSE(near(image.getPixelAt(100, 15), MediaLibraryPanel::uSDComponent::trackColour));
        EXPECT_FALSE(near(image.getPixelAt(100, 20), MediaLibraryPanel::uSDComponent::trackColour));
    }
    // The last mount is for the kept picture, with realistic card sizes; nothing is asserted on
    // it.
    mount("", 64000000000ull, 3435973837ull);
    testing_support::keepScreenshot(drawing::snapshot(*header), "media-storage-header.png");
}

TEST_F(StorageHeader, TheTitleIsTheDisksNameElseTheBoardModelsStorage)
{
    struct Case
    {
        const char* name;
        int model;
        const char* title;
    };
    // A disk name wins over the board model, whichever it is. With no name, model 0 gives MICRO SD
    // and models 1 and 3 give MEDIA STORAGE. In the last case the line break and the U+202E
    // direction override each become U+FFFD. The expected literal is split before the B, which
    // would otherwise be read as another digit of the hex escape.
    const Case cases[] = {
        { "", 0, "MICRO SD" },
        { "", 3, "MEDIA STORAGE" },
        { "", 1, "MEDIA STORAGE" },
        { "SHOWS", 0, "SHOWS" },
        { "Card\nB\xe2\x80\xae", 3,
          "Card\xef\xbf\xbd"
          "B\xef\xbf\xbd" },
    };
    make();
    bind();
    for (const auto& c : cases)
    {
        record->lumaraModel.set(LumaraBoardConfig::Model(c.model));
        mount(juce::String::fromUTF8(c.name), 100, 10);
        // Called by hand so that the title is worked out from the board model and the name as they
        // now stand, whichever of the two changed last.
        header->UpdateUsageText();
        EXPECT_EQ(header->titleText, juce::String::fromUTF8(c.title)) << c.name << " " << c.model;
    }
}

TEST_F(StorageHeader, AClearedDiskShowsTheInsertMessageAndTheNextReportItsValuesAtOnce)
{
    make();
    EXPECT_FALSE(header->cardPresent) << "unbound: the insert message";
    bind();
    // The sizes arrive as decimal strings, total before used, after the disk's kind and its name.
    // The name is empty here, and the usage text is checked as soon as the model says the disk is
    // present.
    ASSERT_TRUE(tell({ "/diskStatus/1/disk",
                       { std::string("uSD"), std::string(""), std::string("64000000000"), std::string("3435973837") } },
                     [&] { return model().disks[0].present.get(); }));
    EXPECT_EQ(header->usageText, "3.2 GB of 59.6 GB used");
    ASSERT_TRUE(tell({ "/diskStatus/clear", {} }, [&] { return !model().disks[0].present.get(); }));
    EXPECT_FALSE(header->cardPresent);
    const auto cleared = drawing::snapshot(*header);
    testing_support::keepScreenshot(cleared, "media-storage-insert-card.png");
    // This pixel lies in the middle of the track whenever a card is shown, so a different colour
    // here means the bar is gone and not merely empty.
    EXPECT_FALSE(near(cleared.getPixelAt(100, 17), MediaLibraryPanel::uSDComponent::trackColour)) << "no bar";
    // Malformed sizes must still give a text: "-1" wraps to 2^64 - 1 and reads as 16777216.0 TB in
    // total, while "abc" counts as 0 bytes used. The name Inner becomes the title at once, with no
    // rest of the insert message.
    ASSERT_TRUE(tell(
        { "/diskStatus/1/disk", { std::string("EMMC"), std::string("Inner"), std::string("-1"), std::string("abc") } },
        [&] { return model().disks[0].present.get(); }));
    EXPECT_TRUE(header->cardPresent);
    EXPECT_EQ(header->titleText, "Inner");
    EXPECT_EQ(header->usageText, "0 bytes of 16777216.0 TB used");
}

// Changing the target must drop the header's connections into the first console's model at once,
// which the slot counts show. Setting a value in that model afterwards proves the same from the
// other side: the header's state does not move.
TEST_F(StorageHeader, ARebindLeavesTheOldConsolesModelAtItsBaselineSlots)
{
    make();
    const auto baseline = everyPropertySlotCount(model());
    bind();
    EXPECT_NE(everyPropertySlotCount(model()), baseline);
    target.set(BaseSessionInfo::UID(BaseSessionInfo::Lumara, 4242));
    EXPECT_EQ(everyPropertySlotCount(model()), baseline);
    model().disks[0].present.set(true);
    EXPECT_FALSE(header->cardPresent) << "the old console no longer reaches the header";
}

// --- the tile ----------------------------------------------------------------------

class MediaTile : public ::testing::Test
{
protected:
    // Makes a tile alone, without a library panel around it. The item goes in before the metadata
    // because the detail text depends on both: the extension decides which keys are looked for.
    // Leaving out meta passes a void var, as for a file the console has said nothing about.
    void make(const juce::String& name, const juce::String& extension, const juce::var& meta = {})
    {
        tile = std::make_unique<MediaLibraryPanel::FileComponent>();
        tile->setSize(212, 58);
        tile->item.set(Item { name, extension, nullptr });
        tile->metaData.set(meta);
    }
    // A tile that a test left on the desktop is taken off before it is destroyed, and the short
    // pump lets messages queued by it run out before the next test starts.
    void TearDown() override
    {
        if (tile != nullptr && tile->isOnDesktop())
            tile->removeFromDesktop();
        tile.reset();
        pumpFor(20);
    }
    std::unique_ptr<MediaLibraryPanel::FileComponent> tile;
};

TEST_F(MediaTile, LaysOutThePictureNameAndDeleteButtonAtTheirPlaces)
{
    make("clip", ".mp4");
    EXPECT_EQ(tile->getThumbnailView().getBounds(), R(4, 4, 92, 50));
    EXPECT_EQ(tile->getNameEditor().getBounds(), R(107, 3, 102, 15));
    EXPECT_EQ(tile->getDeleteButton().getBounds(), R(192, 38, 15, 15));
    const auto image = drawing::snapshot(*tile);
    testing_support::keepScreenshot(image, "media-tile-clip.png");
    // The outline's 1-pixel stroke on (3.5, 3.5, 93, 51) covers columns 3
    // and 96 fully half-way down.
    for (const auto& [x, y] : { std::pair { 3, 29 }, std::pair { 96, 29 }, std::pair { 50, 3 }, std::pair { 50, 54 } })
        EXPECT_TRUE(near(image.getPixelAt(x, y), MediaLibraryPanel::FileComponent::outlineColour, 1))
            << x << "," << y << " " << drawing::hex(image.getPixelAt(x, y));
    EXPECT_TRUE(tile->showsPlaceholder());
    // Font smoothing makes it unpredictable which pixel reaches the full text colour, so one match
    // anywhere in the band of rows 38 to 47 is enough, and the search stops there.
    bool textInColour = false;
    for (int x = 107; x < 140 && !textInColour; ++x)
        for (int y = 38; y < 48 && !textInColour; ++y)
            textInColour = near(image.getPixelAt(x, y), MediaLibraryPanel::FileComponent::textColour);
    EXPECT_TRUE(textInColour) << "the extension line in 0xFF6C6C6C";
    // Counts pixels more than half opaque in the name editor's rectangle. The threshold of 10 asks
    // for some drawn text without fixing a font's exact shape.
    int nameInk = 0;
    for (int x = 107; x < 209; ++x)
        for (int y = 3; y < 18; ++y)
            nameInk += image.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT(nameInk, 10) << "the name is drawn";
}

TEST_F(MediaTile, ShowsTheDetailLineOnlyWithBothKeysOfItsKind)
{
    struct Case
    {
        const char* name;
        const char* extension;
        juce::var meta;
        const char* detail;
        const char* extensionLine;
        bool audioIcon, placeholder;
    };
    // Sounds need bitspersample and samplerate, pictures and videos width and height; one key
    // missing leaves the line empty. The kind ignores upper and lower case, but the extension line
    // keeps it and drops the dot. Numbers may come as strings, so "1920" counts, whereas "abc" and
    // 2^40, too large for an int, do not. Metadata that is a string or an array is ignored, and
    // .mov gets neither a detail line nor a placeholder.
    const Case cases[] = {
        { "a", ".wav", object({ { "bitspersample", 24 }, { "samplerate", 48000 } }), "24-bit 48.0kHz", "wav", true,
          false },
        { "b", ".Wav", object({ { "bitspersample", 16 }, { "samplerate", 44100.0 } }), "16-bit 44.1kHz", "Wav", true,
          false },
        { "c", ".wav", object({ { "samplerate", 44100 } }), "", "wav", true, false },
        { "d", ".JPG", object({ { "width", 1920 }, { "height", 1080 } }), "1920x1080", "JPG", false, true },
        { "e", ".mp4", object({ { "width", "1920" }, { "height", "1080" } }), "1920x1080", "mp4", false, true },
        { "f", ".png", object({ { "width", 1920 } }), "", "png", false, true },
        { "g", ".png", object({ { "width", "abc" }, { "height", 1080 } }), "", "png", false, true },
        { "h", ".png", object({ { "width", juce::int64(1) << 40 }, { "height", 1080 } }), "", "png", false, true },
        { "i", ".png", juce::var("1920x1080"), "", "png", false, true },
        { "j", ".png", juce::var(juce::Array<juce::var> { 1, 2 }), "", "png", false, true },
        { "k", ".mov", object({ { "width", 1920 }, { "height", 1080 } }), "", "mov", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        make(c.name, c.extension, c.meta);
        EXPECT_EQ(tile->getDetailText(), juce::String(c.detail));
        EXPECT_EQ(tile->getExtensionText(), juce::String(c.extensionLine));
        EXPECT_EQ(tile->showsAudioIcon(), c.audioIcon);
        EXPECT_EQ(tile->showsPlaceholder(), c.placeholder);
        EXPECT_EQ(tile->getNameEditor().name.get(), juce::String(c.name));
    }
}

TEST_F(MediaTile, TheDetailLineKeepsItsValueWhenLaterDataLacksAKey)
{
    make("a", ".wav", object({ { "bitspersample", 24 }, { "samplerate", 48000 } }));
    // The new data has a samplerate but no bitspersample, so it cannot make a complete line. The
    // old text must stay whole: still 48.0kHz, with the 96000 not mixed in.
    tile->metaData.set(object({ { "samplerate", 96000 } }));
    EXPECT_EQ(tile->getDetailText(), "24-bit 48.0kHz");
}

// Two conditions must hold together for the button to show, and either can change last: the
// pointer may enter an editable tile, or the tile may become editable under a resting pointer. The
// test goes through both orders.
TEST_F(MediaTile, ShowsDeleteOnlyWhileEditableAndThePointerIsOverIt)
{
    make("clip", ".mp4");
    juce::Component host;
    host.setSize(300, 100);
    host.addAndMakeVisible(*tile);
    tile->setTopLeftPosition(10, 10);
    auto* peer = testing_support::showOnDesktop(host, { 60, 60 });
    ASSERT_NE(peer, nullptr);
    // Points are in the host's coordinates. The tile sits at 10, 10 and is 212 by 58, so it ends
    // at x 222 and y 68: the first point is inside it, the second is outside but still on the
    // host.
    const auto over = juce::Point<float>(60.0f, 40.0f), away = juce::Point<float>(280.0f, 90.0f);
    testing_support::sendMouse(*peer, over, 0);
    pumpFor(20);
    EXPECT_FALSE(tile->getDeleteButton().isVisible()) << "not editable";
    // No mouse event or pump follows this, so the tile itself has to look where the pointer is
    // when the property changes.
    tile->editable.set(true);
    EXPECT_TRUE(tile->getDeleteButton().isVisible()) << "made editable under the pointer";
    // Onto the button itself: still over the tile.
    testing_support::sendMouse(*peer, { 10.0f + 199.0f, 10.0f + 45.0f }, 0);
    pumpFor(20);
    EXPECT_TRUE(tile->getDeleteButton().isVisible());
    testing_support::sendMouse(*peer, away, 0);
    pumpFor(20);
    EXPECT_FALSE(tile->getDeleteButton().isVisible());
    testing_support::sendMouse(*peer, over, 0);
    pumpFor(20);
    EXPECT_TRUE(tile->getDeleteButton().isVisible());
    tile->editable.set(false);
    EXPECT_FALSE(tile->getDeleteButton().isVisible());
    tile->editable.set(true);
    int deletes = 0;
    sigslot::scoped_connection c = tile->deleteRequested.connect([&] { ++deletes; });
    // The button's centre is 199, 45 in the tile, which is 209, 55 in the host. The click passes
    // through the peer, so it also proves that nothing lies over the button.
    testing_support::clickThroughPeer(*peer, { 10.0f + 199.0f, 10.0f + 45.0f });
    pumpFor(20);
    EXPECT_EQ(deletes, 1);
    // The pointer leaves first, and the tile is then detached because it belongs to the fixture
    // and outlives the local host.
    testing_support::sendMouse(*peer, away, 0);
    host.removeFromDesktop();
    host.removeChildComponent(tile.get());
}

TEST_F(MediaTile, DragsTheFileNameWithAFadedPictureWithoutTheButton)
{
    make("clip", ".mp4");
    juce::Component host;
    host.setSize(300, 100);
    host.addAndMakeVisible(*tile);
    auto* peer = testing_support::showOnDesktop(host, { 60, 60 });
    ASSERT_NE(peer, nullptr);
    tile->editable.set(true);
    // Here the tile stays at the host's origin, so tile and host coordinates are the same.
    const juce::Point<float> onButton { 199.0f, 45.0f };
    testing_support::sendMouse(*peer, onButton, 0);
    pumpFor(20);
    ASSERT_TRUE(tile->getDeleteButton().isVisible());
    // Taken before the drag image so that the two can be compared: the button must be in this one
    // and missing from the other. createDragImage has to hide the button for its picture and put
    // it back, which is why its visibility is checked again right after.
    const auto shown = drawing::snapshot(*tile);
    const auto image = tile->createDragImage();
    EXPECT_TRUE(tile->getDeleteButton().isVisible()) << "shown again after the picture";
    testing_support::keepScreenshot(image, "media-tile-drag-image.png");
    int binPixels = 0, fadedOutline = 0;
    for (int x = 192; x < 207; ++x)
        for (int y = 38; y < 53; ++y)
        {
            // Counts strongly red pixels on the tile as shown, to prove that the button really was
            // there to be left out. In the drag image the same 15 by 15 square must be fully
            // transparent.
            binPixels += shown.getPixelAt(x, y).getRed() > 200 && shown.getPixelAt(x, y).getGreen() < 100 ? 1 : 0;
            EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
        }
    EXPECT_GT(binPixels, 20) << "the button shows on the tile itself";
    const auto outline = image.getPixelAt(3, 29);
    // An alpha of 153 is 60 percent of 255. The colour itself must not fade; the tolerance allows
    // for rounding, since JUCE stores ARGB pixels multiplied by their alpha.
    EXPECT_NEAR(outline.getAlpha(), 153, 1);
    EXPECT_NEAR(outline.getRed(), 0x8c, 2);
    (void) fadedOutline;

    // A drag through the peer carries the prefix and the file name.
    testing_support::sendMouse(*peer, { 50.0f, 30.0f }, 0);
    // The press is followed by ten steps of 4 pixels, 40 in all, with the button held down, as a
    // real drag would arrive. One jump would test less of the path that tells a drag from a click.
    testing_support::sendMouse(*peer, { 50.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier);
    for (int i = 1; i <= 10; ++i)
        testing_support::sendMouse(*peer, { 50.0f + 4.0f * i, 30.0f }, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE(pumpUntil([&] { return tile->isDragAndDropActive(); }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(tile->getCurrentDragDescription().toString(), MediaDragPrefix() + "clip.mp4");
    // Releasing and then pumping lets the drag end before the host leaves the desktop, so that no
    // drag is left running over a component that is going away.
    testing_support::sendMouse(*peer, { 90.0f, 30.0f }, 0);
    pumpFor(50);
    host.removeFromDesktop();
    host.removeChildComponent(tile.get());
}

TEST_F(MediaTile, BadNamesShowOnOneLineWithTheFullNameAsTooltipWhenClipped)
{
    struct Case
    {
        const char* what;
        juce::String name;
        juce::String shown;
        bool tooltip;
    };
    // The direction override is replaced by U+FFFD, while an ordinary hash stays. The 300 letters
    // remain whole in the label's text and are cut only in drawing, so that case alone needs a
    // tooltip. The literals with escapes are split because the c after them is itself a hex digit.
    const Case cases[] = {
        { "fits", "clip", "clip", false },
        { "a hash", "take#2", "take#2", false },
        { "an override",
          juce::String::fromUTF8("ab\xe2\x80\xae"
                                 "cd"),
          juce::String::fromUTF8("ab\xef\xbf\xbd"
                                 "cd"),
          false },
        { "300 characters", juce::String::repeatedString("W", 300), juce::String::repeatedString("W", 300), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        make(c.name, ".mp4");
        auto& editor = tile->getNameEditor();
        EXPECT_EQ(editor.getLabel().getText(), c.shown);
        EXPECT_EQ(editor.getTooltip().isNotEmpty(), c.tooltip);
        EXPECT_EQ(editor.getHeight(), 15);
    }
}

TEST(MediaTileOrder, StacksByTheLowerCaseFileName)
{
    // With the case ignored, the dot decides the close calls: "b.mp4" comes before "beta.mp4"
    // because a dot sorts before a letter. A comparison that minded the case would put Gamma.wav
    // ahead of b.mp4.
    std::vector<juce::String> keys { "b.mp4", "A.mp4", "c.png", "Gamma.wav", "beta.mp4", "Alpha.png" };
    sortMediaTileKeys(keys);
    EXPECT_EQ(keys, (std::vector<juce::String> { "A.mp4", "Alpha.png", "b.mp4", "beta.mp4", "c.png", "Gamma.wav" }));
}

// --- the filter bar ----------------------------------------------------------------

class MediaFilter : public ::testing::Test
{
protected:
    // Counts each publication of the extension list, so that the tests can tell one change from
    // several and see that a dismissed menu publishes none.
    void SetUp() override
    {
        panel.setSize(211, 54);
        counting = panel.selectedExtensions.changed.connect([this](const std::vector<juce::String>&) { ++published; });
    }
    // A menu still open would refer to the panel, so menus are closed first and the pump delivers
    // their results while the panel exists.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor(50);
        if (panel.isOnDesktop())
            panel.removeFromDesktop();
    }
    using Dump = testing_support::MenuItemDump;
    MediaLibraryPanel::FilterPanel panel;
    sigslot::scoped_connection counting;
    int published = 0;
};

TEST_F(MediaFilter, ChosenKindsAddTheirExtensionsAndChipsInOrder)
{
    // Each dumped row is its text, its id and whether it is ticked. The ids 1, 2 and 3 are the
    // same numbers that chooseKind and indicatorOf take.
    EXPECT_EQ(testing_support::dumpMenu(panel.buildMenu()),
              (std::vector<Dump> { { "Videos", 1, false }, { "Graphics", 2, false }, { "Sounds", 3, false } }));
    panel.chooseKind(1);
    panel.chooseKind(2);
    EXPECT_EQ(panel.selectedExtensions.get(), (std::vector<juce::String> { ".mp4", ".png", ".jpg", ".jpeg" }));
    // The chips stand in one row with a pixel between them: the first covers 0 to 57, so the
    // second starts at 59. Each is as wide as its own word needs.
    EXPECT_EQ(panel.indicatorOf(1).getBounds(), R(0, 37, 58, 17));
    EXPECT_EQ(panel.indicatorOf(2).getBounds(), R(59, 37, 63, 17));
    EXPECT_FALSE(panel.indicatorOf(3).isVisible());
    EXPECT_EQ(testing_support::dumpMenu(panel.buildMenu()),
              (std::vector<Dump> { { "Videos", 1, true }, { "Graphics", 2, true }, { "Sounds", 3, false } }));
    testing_support::keepScreenshot(drawing::snapshot(panel), "media-filter-two-kinds.png");
    // Its chip removes Videos; Graphics moves to the left.
    panel.indicatorOf(1).mouseDown(testing_support::pressAt(panel.indicatorOf(1), { 10.0f, 8.0f }));
    EXPECT_EQ(panel.selectedExtensions.get(), (std::vector<juce::String> { ".png", ".jpg", ".jpeg" }));
    EXPECT_FALSE(panel.indicatorOf(1).isVisible());
    EXPECT_EQ(panel.indicatorOf(2).getX(), 0);
    // A ticked kind chosen again, and a chip's cross, remove it whole.
    panel.chooseKind(3);
    // Graphics is still ticked at this point, so choosing it takes its three extensions out again;
    // Sounds, added just before, is what remains.
    panel.chooseKind(2);
    EXPECT_EQ(panel.selectedExtensions.get(), (std::vector<juce::String> { ".wav" }));
    EXPECT_EQ(panel.indicatorOf(3).getBounds(), R(0, 37, 59, 17));
    // triggerClick posts the click as a message, so the pump has to run before the result can be
    // read.
    panel.indicatorOf(3).removeButton.triggerClick();
    pumpFor(20);
    EXPECT_TRUE(panel.selectedExtensions.get().empty());
    // One publication for each change of kind: Videos and Graphics added, Videos removed by its
    // chip, Sounds added, Graphics removed, Sounds removed by its cross. Removing Graphics takes
    // three extensions away but still counts once.
    EXPECT_EQ(published, 6);
    // JUCE reports 0 when a menu closes without a choice, so 0 must change nothing.
    panel.chooseKind(0);
    EXPECT_EQ(published, 6) << "dismissed: nothing published";
}

TEST_F(MediaFilter, TheMenuOpensAtTheButtonAndAClickOnItsRowSelectsTheKind)
{
    auto* peer = testing_support::showOnDesktop(panel, { 100, 100 });
    ASSERT_NE(peer, nullptr);
    testing_support::clickThroughPeer(*peer, panel.getFilterButton().getBounds().getCentre().toFloat());
    auto* window = testing_support::openMenuWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getChildren().size(), 3);
    for (auto* row : window->getChildren())
        EXPECT_EQ(row->getBounds().getHeight(), 26);
    EXPECT_GE(window->getWidth(), 84);
    const auto shot = window->createComponentSnapshot(window->getLocalBounds());
    testing_support::keepScreenshot(shot, "media-filter-menu.png");
    EXPECT_TRUE(near(shot.getPixelAt(2, 2), MediaLibraryPanel::FilterPanel::fieldColour));
    // Menu rows count from 0 here while the kinds' ids count from 1, so row 2 is Sounds and the
    // result is .wav.
    ASSERT_TRUE(testing_support::clickMenuRow(2));
    ASSERT_TRUE(
        pumpUntil([&] { return !panel.selectedExtensions.get().empty(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(panel.selectedExtensions.get(), (std::vector<juce::String> { ".wav" }));

    // Dismissed by Escape: nothing published.
    testing_support::clickThroughPeer(*peer, panel.getFilterButton().getBounds().getCentre().toFloat());
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    // The count is taken after the menu has opened, and the pump gives the menu's result time to
    // arrive, so a late publication would still be caught.
    const int before = published;
    juce::PopupMenu::dismissAllActiveMenus();
    pumpFor(100);
    EXPECT_EQ(published, before);
}

TEST_F(MediaFilter, TheMenuDrawsTheHighlightAndTicks)
{
    MediaLibraryPanel::FilterPanel::LookAndFeel look;
    juce::Image image(juce::Image::ARGB, 103, 26, true);
    {
        // The block ends the Graphics object before the pixels are read, so that all drawing has
        // reached the image.
        juce::Graphics g(image);
        look.drawPopupMenuItem(g, { 0, 0, 103, 26 }, false, true, true, true, false, "Videos", {}, nullptr, nullptr);
    }
    EXPECT_TRUE(near(image.getPixelAt(2, 2), MediaLibraryPanel::FilterPanel::highlightColour));
    int tick = 0;
    for (int x = 81; x < 94; ++x)
        for (int y = 6; y < 20; ++y)
            tick += near(image.getPixelAt(x, y), 0xff1fef81, 8) ? 1 : 0;
    EXPECT_GT(tick, 10);
    int w = 0, h = 0;
    // A standard height of 0 is passed, so the 26 must come from the look itself and not from the
    // caller. It agrees with the row height measured in the open menu.
    look.getIdealPopupMenuItemSize("Graphics", false, 0, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(103, 26));
}

TEST_F(MediaFilter, TypingPublishesOncePerChange)
{
    int texts = 0;
    sigslot::scoped_connection c = panel.searchText.changed.connect([&](const juce::String&) { ++texts; });
    auto& editor = panel.getSearchEditor();
    // Setting the same text a second time must not publish again: three settings, two
    // publications.
    for (const char* text : { "cl", "clip", "clip" })
    {
        editor.setText(text, true);
        pumpFor(20); // the editor tells its listeners a message later
    }
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(panel.searchText.get(), "clip");
}

TEST_F(MediaFilter, TheSearchBoxShrinksWithANarrowPanel)
{
    // The box starts at 26, or at the panel's edge if that is nearer, and takes the rest of the
    // width up to 156 and never below 0. At 211 there would be 185, cut to 156; at 182 there are
    // exactly 156; at 150 there are 124; at 20 the box has no width at all.
    const std::pair<int, int> cases[] = { { 211, 156 }, { 182, 156 }, { 150, 124 }, { 20, 0 } };
    for (const auto& [width, editor] : cases)
    {
        panel.setSize(width, 54);
        EXPECT_EQ(panel.getSearchEditor().getBounds(), R(std::min(width, 26), 2, editor, 18)) << width;
    }
    panel.setSize(200, 54);
    EXPECT_EQ(panel.getFilterButton().getBounds(), R(188, 0, 12, 27));
}

// --- the library panel -------------------------------------------------------------

class MediaLibrary : public lumara_ui_test::LumaraFileServiceRig
{
protected:
    // The panel as the Scene Builder builds it, shown and bound to Stage.
    void make(bool bindNow = true)
    {
        panel = std::make_unique<MediaLibraryPanel>(*session, target, dialogues, nullptr);
        panel->setSize(229, 720);
        dialogues.setSize(229, 720);
        if (!bindNow)
            return;
        // The file list follows the panel's own uid, whereas the storage header follows the
        // target, so both have to be set before the whole column is live. setAlways sends the
        // notice even if the value is the one already held.
        panel->shown.set(true);
        panel->uid.setAlways(uid);
        bind();
    }
    // The panel refers to the session and to the dialogues, so it goes first, while both still
    // exist.
    void TearDown() override
    {
        panel.reset();
        LumaraFileServiceRig::TearDown();
    }
    // The tiles' file names, top to bottom, of those shown.
    std::vector<juce::String> shownTiles()
    {
        // The order is read from the tiles' positions and not from the map they are kept in, so a
        // wrong layout shows up as a wrong order. Tiles that are not visible are left out, which
        // makes the result what a user would see.
        std::vector<std::pair<int, juce::String>> placed;
        for (const auto& [key, tile] : panel->getTiles())
            if (tile->isVisible())
                placed.emplace_back(tile->getY(), key);
        std::sort(placed.begin(), placed.end());
        std::vector<juce::String> keys;
        for (const auto& p : placed)
            keys.push_back(p.second);
        return keys;
    }
    bool serverHas(const std::string& name)
    {
        // Looks at the server's folder on disk and not at the client's list, so a test can tell
        // what really happened there from what the client believes.
        return juce::File(juce::String(local(mediaFolder + "/" + name))).exists();
    }
    // The tasks the client reported as started, in order.
    void recordTasks()
    {
        // Call this after make(): the overlay is recorded from inside the signal, and that works
        // only if the panel connected to it earlier. Each entry in overlays belongs to the task
        // with the same index.
        started = client().taskStarted.connect([this](const LumaraSFTPClient::Task& t) {
            tasks.push_back(t);
            // The panel's slot came first: the overlay as the task starts.
            overlays.emplace_back(panel->getProgressOverlay().shown.get(), panel->getProgressOverlay().title.get(),
                                  panel->getProgressOverlay().progress.get());
        });
        done = client().taskDone.connect([this](const LumaraSFTPClient::Task&) { ++finished; });
    }

    LumaraDialogues dialogues;
    std::unique_ptr<MediaLibraryPanel> panel;
    std::vector<LumaraSFTPClient::Task> tasks;
    std::vector<std::tuple<bool, juce::String, float>> overlays;
    int finished = 0;
    sigslot::scoped_connection started, done;
};

TEST_F(MediaLibrary, LaysOutTheColumnAsTheSceneBuilderShowsIt)
{
    for (const char* name : { "a.mp4", "b.png", "c.wav" })
        putMedia(name);
    ASSERT_TRUE(reportMediaFolder(3));
    make();
    // The parts follow one another down the column: the header ends at 146, the filter starts 8
    // lower at 154 and ends at 208, and the list runs from 216 to 642. The overlay is 466 high, so
    // it ends at 682 with the add button and covers both the list and that button.
    EXPECT_EQ(panel->getStorageHeader().getBounds(), R(9, 108, 211, 38));
    EXPECT_EQ(panel->getFilterPanel().getBounds(), R(9, 154, 211, 54));
    EXPECT_EQ(panel->getViewport().getBounds(), R(9, 216, 221, 426));
    EXPECT_EQ(panel->getAddMediaButton().getBounds(), R(9, 652, 211, 30));
    EXPECT_EQ(panel->getProgressOverlay().getBounds(), R(9, 216, 221, 466));
    EXPECT_EQ(shownTiles(), (std::vector<juce::String> { "a.mp4", "b.png", "c.wav" }));
    int y = 0;
    for (const auto& key : shownTiles())
    {
        EXPECT_EQ(panel->getTiles().at(key)->getBounds(), R(0, y, 212, 58)) << key;
        y += 65;
    }
    // Each tile is 58 high with 7 pixels of gap below it, a step of 65, and the last one keeps its
    // gap: three tiles make 195.
    EXPECT_EQ(panel->getContent().getBounds(), R(0, 0, 216, 195));
    const auto image = drawing::snapshot(*panel);
    testing_support::keepScreenshot(image, "media-library-panel.png");
    EXPECT_TRUE(near(image.getPixelAt(5, 100), 0xff000000));
    EXPECT_TRUE(near(image.getPixelAt(5, 692), 0xff000000));
    EXPECT_EQ(image.getPixelAt(5, 694).getAlpha(), 0) << "594 high";
    EXPECT_EQ(image.getPixelAt(5, 97).getAlpha(), 0) << "the title row is not filled";
    // White pixels in the title's rows are counted apart on either side of x 65. There must be a
    // good number to the right and none to the left, which checks the text's place without
    // depending on its letter shapes.
    int white = 0, whiteLeft = 0;
    for (int x = 0; x < 229; ++x)
        for (int row = 27; row < 83; ++row)
            if (near(image.getPixelAt(x, row), 0xffffffff))
                (x >= 65 ? white : whiteLeft)++;
    EXPECT_GT(white, 50) << "MEDIA LIBRARY in white from x 65";
    EXPECT_EQ(whiteLeft, 0);
}

TEST_F(MediaLibrary, ListsTheAcceptedKindsSortedAndFilteredByKindAndName)
{
    for (const char* name :
         { "clip.MP4", "notes.txt", "Alpha.png", "beta.mp4", "Gamma.wav", "myclip.mp4", "intro.mp4", "noext" })
        putMedia(name);
    ASSERT_TRUE(reportMediaFolder(8));
    make();
    struct Case
    {
        const char* what;
        std::vector<int> kinds;
        const char* search;
        std::vector<juce::String> shown;
    };
    // Eight files are in the folder but six can appear, as notes.txt and noext are not of an
    // accepted kind. The kind and the text must both match: of the four videos, only beta has an
    // "a" in its name. The search ignores case and leaves out the extension, so "mp4" finds
    // nothing. Kinds chosen out of order still give a sorted list.
    const Case cases[] = {
        { "everything", {}, "", { "Alpha.png", "beta.mp4", "clip.MP4", "Gamma.wav", "intro.mp4", "myclip.mp4" } },
        { "videos", { 1 }, "", { "beta.mp4", "clip.MP4", "intro.mp4", "myclip.mp4" } },
        { "sounds and graphics", { 3, 2 }, "", { "Alpha.png", "Gamma.wav" } },
        { "CLIP", {}, "CLIP", { "clip.MP4", "myclip.mp4" } },
        { "only the name is searched", {}, "mp4", {} },
        { "videos named a", { 1 }, "a", { "beta.mp4" } },
    };
    auto& filter = panel->getFilterPanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // chooseKind switches a kind on or off, so the selection is emptied first; otherwise a
        // kind left from the previous case would be switched off here.
        filter.selectedExtensions.set({});
        for (const int kind : c.kinds)
            filter.chooseKind(kind);
        filter.getSearchEditor().setText(c.search, true);
        pumpFor(20);
        EXPECT_EQ(shownTiles(), c.shown);
    }
}

TEST_F(MediaLibrary, HidingUnbindsEveryConnectionAndShowingRebuilds)
{
    putMedia("clip.mp4");
    ASSERT_TRUE(reportMediaFolder(1));
    // Both baselines are taken before the panel exists. They are compared again after hiding, so a
    // connection that the panel forgets to drop shows as a count that is too high.
    const auto clientBaseline = lumara_ui_test::clientSlotCounts(client());
    const auto modelBaseline = everyPropertySlotCount(model());
    make();
    ASSERT_EQ(panel->getTiles().size(), 1u);
    EXPECT_NE(lumara_ui_test::clientSlotCounts(client()), clientBaseline);
    EXPECT_NE(everyPropertySlotCount(model()), modelBaseline);
    EXPECT_EQ(panel->getUploadExtensions(),
              (std::vector<juce::String> { ".mp4", ".png", ".jpg", ".jpeg", ".wav", ".bwf", ".mp3" }));
    panel->shown.set(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->getTiles().empty());
    EXPECT_TRUE(panel->getUploadExtensions().empty());
    target.set(BaseSessionInfo::UID()); // the header lets go with the window's device
    EXPECT_EQ(lumara_ui_test::clientSlotCounts(client()), clientBaseline);
    EXPECT_EQ(everyPropertySlotCount(model()), modelBaseline);
    panel->shown.set(true);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getTiles().size(), 1u);
    // A repeated notice of the same console rebuilds every tile.
    panel->getTiles().begin()->second->setComponentID("before");
    // The component ID set just before serves as a mark on the old tile. An empty ID afterwards
    // proves that a new tile stands in its place, even though the console and the file are
    // unchanged.
    panel->uid.setAlways(uid);
    ASSERT_EQ(panel->getTiles().size(), 1u);
    EXPECT_TRUE(panel->getTiles().begin()->second->getComponentID().isEmpty());
}

TEST_F(MediaLibrary, AShowThatIsNotEditableHidesFilterAndAddAndTheTilesActions)
{
    putMedia("clip.mp4");
    ASSERT_TRUE(reportMediaFolder(1));
    make();
    // The reference is kept across the message below, so a change of the flag has to update the
    // existing tile and not replace it.
    auto& tile = *panel->getTiles().begin()->second;
    EXPECT_TRUE(tile.editable.get());
    EXPECT_TRUE(panel->getFilterPanel().isVisible());
    EXPECT_TRUE(panel->getAddMediaButton().isVisible());
    ASSERT_TRUE(tell({ "/show/mediaPath", { mediaFolder, std::int32_t(0) } }, [&] { return !model().showFlag.get(); }));
    EXPECT_FALSE(tile.editable.get());
    EXPECT_FALSE(panel->getFilterPanel().isVisible());
    EXPECT_FALSE(panel->getAddMediaButton().isVisible());
}

TEST_F(MediaLibrary, KeepsItsScrollOverAnUpdateAndShowsTheConsolesMetaData)
{
    for (int i = 0; i < 20; ++i)
        putMedia("clip" + std::to_string(100 + i) + ".mp4");
    ASSERT_TRUE(reportMediaFolder(20));
    make();
    // Twenty tiles make 1300 pixels against a view of 426, so 300 is well inside the scrolling
    // range and would not be clamped. A rebuild that lost the position would fall back to 0.
    panel->getViewport().setViewPosition(0, 300);
    ASSERT_EQ(panel->getViewport().getViewPositionY(), 300);
    ASSERT_TRUE(tell({ "/mediameta", { std::string("clip105.mp4"), std::string(R"({"width":1920,"height":1080})") } },
                     [&] { return !model().valueMap.get().empty(); }));
    EXPECT_EQ(panel->getViewport().getViewPositionY(), 300);
    EXPECT_EQ(panel->getTiles().at("clip105.mp4")->getDetailText(), "1920x1080");
}

TEST_F(MediaLibrary, DeletingAFileTheShowUsesWarnsAndConfirmingDeletesItOnTheServer)
{
    putMedia("clip.mp4");
    putMedia("other.mp4");
    ASSERT_TRUE(reportMediaFolder(2));
    make();
    recordTasks();
    // The number of timers running at rest, compared again at the end so that the overlay's hide
    // timer cannot stay behind.
    const auto idleTimers = clock.manualClock().runningTimers();
    struct Case
    {
        const char* what;
        std::function<void(LumaraInfo&)> use;
        bool warned;
    };
    // Returns a function that puts one source into a fixed layer of a fixed scene. The id decides
    // whether the slot counts as used, with -1 for an empty one, and the kind decides whether the
    // text is taken as a media file.
    const auto layer = [](int id, int kind, const char* text) {
        return [=](LumaraInfo& m) {
            m.scenes[4].layers[2].id.set(id);
            m.scenes[4].layers[2].source.set({ kind, 0, text });
        };
    };
    // The file counts as used when a source of kind 3 names it, comparing only the part after the
    // last slash or backslash and minding the case. Layers must also have an id other than -1.
    // Media scenes name their file directly, and overlays and keying backgrounds are searched as
    // well. The edit scene does not count, since the warning is about the active show.
    const Case cases[] = {
        { "a layer's path with /", layer(3, 3, "/media/sd/clip.mp4"), true },
        { "a layer's path with \\", layer(3, 3, "C:\\media\\clip.mp4"), true },
        { "an empty layer slot", layer(-1, 3, "/media/sd/clip.mp4"), false },
        { "a layer of another kind", layer(3, 1, "clip.mp4"), false },
        { "another case", layer(3, 3, "/media/Clip.mp4"), false },
        { "a media scene", [](LumaraInfo& m) { m.mediaScenes[6].file_path.set("clip.mp4"); }, true },
        { "an overlay",
          [](LumaraInfo& m) {
              m.overlays[1].source.set({ 3, 0, "/x/clip.mp4" });
          },
          true },
        { "an overlay of kind 2",
          [](LumaraInfo& m) {
              m.overlays[1].source.set({ 2, 0, "clip.mp4" });
          },
          false },
        { "a keying background",
          [](LumaraInfo& m) {
              m.videoSources[5].key_layer.set({ 3, 0, "clip.mp4" });
          },
          true },
        { "the edit scene only",
          [](LumaraInfo& m) {
              m.editScene.layers[0].id.set(0);
              m.editScene.layers[0].source.set({ 3, 0, "clip.mp4" });
          },
          false },
    };
    auto& tile = *panel->getTiles().at("clip.mp4");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& m = model();
        // Puts each place that a case may write back to its empty state, so that a use from the
        // case before cannot raise the warning in this one.
        m.scenes[4].layers[2].id.set(-1);
        m.scenes[4].layers[2].source.set({});
        m.mediaScenes[6].file_path.set("");
        m.overlays[1].source.set({});
        m.videoSources[5].key_layer.set({});
        m.editScene.layers[0].id.set(-1);
        m.editScene.layers[0].source.set({});
        c.use(m);
        // The signal is raised directly, as the tile's button would do; the pointer's part in it
        // has its own test.
        tile.deleteRequested();
        ASSERT_TRUE(dialogues.isVisible());
        EXPECT_EQ(dialogues.getMessage(), c.warned ? "'clip.mp4'\nIS PART OF THE ACTIVE SHOW."
                                                   : "ARE YOU SURE YOU WANT TO DELETE\n'clip.mp4'?");
        EXPECT_EQ(dialogues.getOkButton().getButtonText(), c.warned ? "DELETE" : "CONTINUE");
        EXPECT_EQ(dialogues.getCancelButton().getButtonText(), "CANCEL");
        dialogues.getCancelButton().triggerClick();
        pumpFor(20);
        EXPECT_TRUE(client().IsQueueEmpty());
    }
    EXPECT_TRUE(tasks.empty());
    EXPECT_TRUE(serverHas("clip.mp4")) << "cancel leaves the server as it was";

    // A use is put back in so that the confirmed deletion goes through the warning with DELETE: a
    // file in use can still be deleted.
    model().mediaScenes[0].file_path.set("clip.mp4");
    tile.deleteRequested();
    dialogues.getOkButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !tasks.empty(); }, testing_support::boundedWaitMs(10000)));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].type, LumaraSFTPClient::deleteTask);
    EXPECT_EQ(tasks[0].remotePath, juce::String(mediaFolder) + "/clip.mp4");
    // A progress of -1 stands for a task with no measurable share; uploads start at 0 instead.
    EXPECT_EQ(overlays[0], std::make_tuple(true, juce::String("Deleting"), -1.0f));
    ASSERT_TRUE(pumpUntil([&] { return finished == 1; }, testing_support::boundedWaitMs(15000))) << server.log();
    EXPECT_FALSE(serverHas("clip.mp4"));
    ASSERT_TRUE(
        pumpUntil([&] { return panel->getTiles().count("clip.mp4") == 0; }, testing_support::boundedWaitMs(15000)));
    // The overlay goes 2000 ms after the task succeeded, on the session's clock.
    clock.advance(MediaLibraryPanel::hideDelayMs - 1);
    // The clock is moved by hand, so the limit can be checked to the millisecond: still shown at
    // 1999 ms and gone at 2000.
    EXPECT_TRUE(panel->getProgressOverlay().shown.get());
    clock.advance(1);
    EXPECT_FALSE(panel->getProgressOverlay().shown.get());
    EXPECT_EQ(clock.manualClock().runningTimers(), idleTimers) << "at rest again: no timer of the panel runs";
}

TEST_F(MediaLibrary, TheOverlayNamesTheTaskItShows)
{
    make();
    using Task = LumaraSFTPClient::Task;
    struct Case
    {
        Task task;
        bool shown;
        const char* title;
        float progress;
    };
    // The upload and conversion titles name the local file, so a conversion reads song.mp3 and not
    // the song.wav it becomes. Deleting carries no name. Renames and folder removals must leave
    // the overlay hidden and untouched.
    const Case cases[] = {
        { Task { "/home/me/clip.mp4", "/media/clip.mp4", LumaraSFTPClient::uploadTask, {} }, true, "Uploading clip.mp4",
          0.0f },
        { Task { "/tmp/x/song.mp3", "/media/song.wav", 9, {} }, true, "Converting song.mp3", 0.0f },
        { Task { "/home/me/logo.png", "/media/logos/logo.png", LumaraSFTPClient::downloadTask, {} }, true,
          "Downloading logo.png", 0.0f },
        { Task { "", "/media/clip.mp4", LumaraSFTPClient::deleteTask, {} }, true, "Deleting", -1.0f },
        { Task { "/media/b.mp4", "/media/a.mp4", LumaraSFTPClient::renameTask, {} }, false, "", 0.5f },
        { Task { "", "/media/logos", LumaraSFTPClient::removeFolderTask, {} }, false, "", 0.5f },
    };
    auto& overlay = panel->getProgressOverlay();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.task.type);
        // The values set here act as marks: a progress still at 0.5 and an empty title afterwards
        // show that the call changed nothing, which a starting value of 0 could not tell from a
        // fresh task.
        overlay.shown.set(false);
        overlay.title.set("");
        overlay.progress.set(0.5f);
        panel->ShowTaskProgress(c.task);
        EXPECT_EQ(overlay.shown.get(), c.shown);
        EXPECT_EQ(overlay.isVisible(), c.shown);
        EXPECT_EQ(overlay.title.get(), juce::String(c.title));
        EXPECT_EQ(overlay.progress.get(), c.progress);
    }
}

TEST_F(MediaLibrary, TheConfirmationDeletesOnTheConsoleBoundAtTheClick)
{
    putMedia("clip.mp4");
    ASSERT_TRUE(reportMediaFolder(1));
    make();
    recordTasks();
    panel->getTiles().at("clip.mp4")->deleteRequested();
    // The console changes while the question is still open. The confirmation must look up the
    // bound console when it is clicked; had it kept the one from the time of asking, it would
    // delete the file on a console the user has left.
    panel->uid.set(BaseSessionInfo::UID(BaseSessionInfo::Lumara, 4242));
    dialogues.getOkButton().triggerClick();
    // Nothing is expected to happen, so there is no condition to wait for; the fixed time gives a
    // wrong deletion the chance to appear.
    pumpFor(300);
    EXPECT_TRUE(tasks.empty()) << "Stage's client queued nothing";
    EXPECT_TRUE(serverHas("clip.mp4"));
}

TEST_F(MediaLibrary, AFailedTaskShowsTheClientsReasonOnceWithCloseAndDropsTheRest)
{
    putMedia("a.mp4");
    putMedia("b.mp4");
    ASSERT_TRUE(reportMediaFolder(2));
    make();
    recordTasks();
    std::vector<juce::String> messages;
    sigslot::scoped_connection heard = client().message.connect([&](const juce::String& m) { messages.push_back(m); });
    // Removing a file needs write permission on its folder, so mode 0555 makes the server refuse
    // the deletion while the file stays listed. This works only for a server that does not run as
    // root, which passes over such permissions.
    ASSERT_EQ(::chmod(local(mediaFolder).c_str(), 0555), 0);
    client().DeleteMedia({ "a", ".mp4", nullptr });
    client().DeleteMedia({ "b", ".mp4", nullptr });
    ASSERT_TRUE(pumpUntil([&] { return !messages.empty(); }, testing_support::boundedWaitMs(15000))) << server.log();
    // The wait above ends at the first message. This extra time would let a second message or the
    // second task show up, and the checks below count on there being neither.
    pumpFor(300);
    ::chmod(local(mediaFolder).c_str(), 0755);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(tasks.size(), 1u) << "the rest of the queue dropped";
    EXPECT_TRUE(client().IsQueueEmpty());
    EXPECT_FALSE(panel->getProgressOverlay().shown.get());
    ASSERT_TRUE(dialogues.isVisible());
    EXPECT_EQ(dialogues.getMessage(), messages[0]);
    // A plain notice reuses the question's box: the OK button is hidden, and the cancel button is
    // labelled CLOSE.
    EXPECT_FALSE(dialogues.getOkButton().isVisible());
    EXPECT_EQ(dialogues.getCancelButton().getButtonText(), "CLOSE");
    EXPECT_TRUE(serverHas("a.mp4") && serverHas("b.mp4"));
}

TEST_F(MediaLibrary, RenamesStripTheirExtensionRefuseUnsafeNamesAndStayUnique)
{
    for (const char* name : { "a.mp4", "b.mp4" })
        putMedia(name);
    ASSERT_TRUE(reportMediaFolder(2));
    make();
    recordTasks();
    struct Case
    {
        const char* typed;
        const char* becomes; // on the server; empty: nothing queued
    };
    // The typed text is trimmed, and one trailing .mp4 in any case is dropped before the real
    // extension is added. "a.MP4" therefore equals the current name and does nothing, while
    // "a.mp4b" does not end in the extension and becomes a.mp4b.mp4. Since b.mp4 is taken, that
    // name gets " (1)". Blank names, path parts and control characters queue nothing.
    const Case cases[] = {
        { "a", "" },
        { "", "" },
        { "   ", "" },
        { "../x", "" },
        { "x\ty", "" },
        { "a.MP4", "" },
        { "b.mp4", "b (1).mp4" },
        { " c.MP4 ", "c.mp4" },
        { "a.mp4b", "a.mp4b.mp4" },
    };
    const Item a { "a", ".mp4", nullptr };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Earlier cases have all finished, so the number of tasks started equals the number done,
        // and finished going above it means that this case's rename is through.
        const auto before = tasks.size();
        panel->OnItemRename(a, c.typed);
        if (juce::String(c.becomes).isEmpty())
        {
            EXPECT_TRUE(client().IsQueueEmpty());
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return finished > int(before); }, testing_support::boundedWaitMs(15000)))
            << server.log();
        ASSERT_EQ(tasks.size(), before + 1);
        EXPECT_EQ(tasks.back().type, LumaraSFTPClient::renameTask);
        EXPECT_TRUE(serverHas(c.becomes));
        EXPECT_FALSE(serverHas("a.mp4"));
        // Back for the next case.
        ASSERT_EQ(::rename(local(mediaFolder + "/" + c.becomes).c_str(), local(mediaFolder + "/a.mp4").c_str()), 0);
    }
}

TEST_F(MediaLibrary, TenThousandFilesListAndLayOutInOneColumn)
{
    // Numbering from 10000 gives each name the same count of digits, so the order by name is also
    // the order by number. That puts f19999.png last, at row 9999 and y 649935.
    for (int i = 0; i < 10000; ++i)
        putMedia("f" + std::to_string(10000 + i) + ".png");
    ASSERT_TRUE(reportMediaFolder(10000)) << server.log();
    make();
    ASSERT_EQ(panel->getTiles().size(), 10000u);
    EXPECT_EQ(panel->getContent().getHeight(), 10000 * 65);
    EXPECT_EQ(panel->getTiles().at("f19999.png")->getY(), 9999 * 65);
}

// Of 200 files only the tiles in the list's view (and one past each end)
// have their name, buttons and picture built; scrolling builds the ones
// coming into view, and a built tile shows its file's name.
TEST_F(MediaLibrary, OnlyTheTilesInViewBuildTheirChildren)
{
    for (int i = 0; i < 200; ++i)
        putMedia("clip" + std::to_string(1000 + i) + ".mp4");
    ASSERT_TRUE(reportMediaFolder(200));
    make();
    // Turns each built tile's position back into its row number, sorted so that it can be compared
    // with an expected range.
    const auto built = [&] {
        std::vector<int> rows;
        for (const auto& [key, tile] : panel->getTiles())
            if (tile->childrenBuilt())
                rows.push_back(tile->getY() / MediaLibraryPanel::tileStep);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // The rows that touch the view plus one on either side, kept within 0 to 199. At the top the
    // view ends at 426, which is row 6 at 65 pixels a row, so rows 0 to 7 are expected: eight
    // tiles of the 200.
    const auto rowsInView = [&] {
        const auto view = panel->getViewport().getViewArea();
        std::vector<int> rows;
        for (int r = std::max(0, view.getY() / MediaLibraryPanel::tileStep - 1);
             r <= std::min(199, view.getBottom() / MediaLibraryPanel::tileStep + 1); ++r)
            rows.push_back(r);
        return rows;
    };
    ASSERT_GT(panel->getViewport().getViewHeight(), 0);
    EXPECT_EQ(built(), rowsInView());
    EXPECT_LT(built().size(), 20u);

    // Scrolls to row 100, y 6500. The rows expected now are 99 to 107, far from those built at the
    // start.
    panel->getViewport().setViewPosition(0, 100 * MediaLibraryPanel::tileStep);
    // Tiles built earlier may stay built, so here it is enough that each row in view is among
    // them; an exact match as above would forbid keeping the old ones.
    const auto now = built();
    for (const auto row : rowsInView())
        EXPECT_EQ(std::count(now.begin(), now.end(), row), 1) << "row " << row;
    auto& tile = *panel->getTiles().at("clip1100.mp4");
    ASSERT_TRUE(tile.childrenBuilt());
    EXPECT_EQ(tile.getNameEditor().getLabel().getText(), "clip1100");
    EXPECT_EQ(tile.getNameEditor().getBounds(), juce::Rectangle<int>(107, 3, 102, 15));
    EXPECT_EQ(tile.getNameEditor().existingEditor(), nullptr) << "no text field until a rename";
}

// --- uploads -----------------------------------------------------------------------

class MediaUpload : public MediaLibrary
{
protected:
    void SetUp() override
    {
        MediaLibrary::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // panel would be built on a session that was never set up.
        if (HasFatalFailure())
            return;
        make();
        // Each file handed over: the client's UploadMedia refuses these (no
        // real media) by name, in the order given.
        heard = client().message.connect([this](const juce::String& m) { handed.push_back(m); });
    }
    // A sparse file of that size in the test's own folder.
    juce::String file(const std::string& name, std::uint64_t bytes = 1)
    {
        // The file is created first because truncate needs an existing one. Extending it this way
        // writes no data, so cases of many megabytes cost next to no disk space while the size
        // read back is the full one.
        const auto path = files.file(name);
        juce::File(juce::String(path)).create();
        EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes)), 0);
        return juce::String(path);
    }
    void mount(std::uint64_t total, std::uint64_t used, const juce::String& name = {}, int board = 0)
    {
        // The board model matters here because the refusal names the storage as the header does,
        // and an unnamed disk gets its name from the model.
        record->lumaraModel.set(LumaraBoardConfig::Model(board));
        auto& disk = model().disks[0];
        disk.name.set(name);
        disk.size1.set(total);
        disk.size2.set(used);
        disk.present.set(true);
    }
    // The client's messages begin with the file's name, so the part up to the first space is
    // taken. Names used in these tests must therefore contain no space.
    std::vector<juce::String> handedNames() const
    {
        std::vector<juce::String> names;
        for (const auto& m : handed)
            names.push_back(m.upToFirstOccurrenceOf(" ", false, false));
        return names;
    }

    testing_support::TempFolder files;
    std::vector<juce::String> handed;
    sigslot::scoped_connection heard;
};

TEST_F(MediaUpload, ADropThroughThePeerHandsTheAcceptedFilesOnInOrder)
{
    // One gigabyte is free, so the file's kind is the sole thing that can keep a file back in this
    // test.
    mount(1ull << 30, 0);
    ASSERT_EQ(::mkdir(files.file("clips.d").c_str(), 0755), 0);
    // Of these ten, the .MOV, the folder and the .txt must be left out without stopping the rest.
    // PHOTO.JPG checks that the extension is compared without regard to case. The seven others
    // keep the order of the drop.
    const juce::StringArray dropped { file("a.mp4"),     file("FILM.MOV"), juce::String(files.file("clips.d")),
                                      file("PHOTO.JPG"), file("b.png"),    file("c.jpeg"),
                                      file("d.wav"),     file("e.bwf"),    file("f.mp3"),
                                      file("notes.txt") };
    juce::Component host;
    host.setSize(229, 720);
    host.addAndMakeVisible(*panel);
    auto* peer = testing_support::showOnDesktop(host, { 40, 10 });
    ASSERT_NE(peer, nullptr);
    EXPECT_FALSE(testing_support::dropFilesThroughPeer(*peer, { 100, 400 }, { file("x.txt"), file("y.MOV") }))
        << "nothing of an accepted kind: refused at the drag";
    pumpFor(100);
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(testing_support::dropFilesThroughPeer(*peer, { 100, 400 }, dropped));
    // JUCE hands a drop on a message later.
    EXPECT_TRUE(pumpUntil([&] { return handed.size() >= 7; })) << "the seven media files handed on";
    EXPECT_EQ(handedNames(),
              (std::vector<juce::String> { "a.mp4", "PHOTO.JPG", "b.png", "c.jpeg", "d.wav", "e.bwf", "f.mp3" }));
    host.removeFromDesktop();
    host.removeChildComponent(panel.get());
}

TEST_F(MediaUpload, FilesAreHandedOnOnlyWhenTogetherTheyFitTheFreeSpace)
{
    constexpr std::uint64_t mb = 1000 * 1000;
    struct Case
    {
        const char* what;
        std::uint64_t total, used;
        const char* disk;
        int board;
        std::vector<std::uint64_t> sizes;
        std::size_t handed;
        const char* refusal; // the box's text; empty: none
    };
    const Case cases[] = {
        { "no card, model 0", 0, 0, "", 0, { 10 }, 0, "Not enough space in MICRO SD" },
        { "no card, model 3", 0, 0, "", 3, { 10 }, 0, "Not enough space in MEDIA STORAGE" },
        { "no card, named", 0, 0, "SHOWS", 0, { 10 }, 0, "Not enough space in SHOWS" },
        { "two of 60 MB in 100 MB",
          300 * mb,
          200 * mb,
          "",
          0,
          { 60 * mb, 60 * mb },
          0,
          "Not enough space in MICRO SD" },
        { "one of 60 MB in 100 MB", 300 * mb, 200 * mb, "", 0, { 60 * mb }, 1, "" },
        { "exactly the free size", 300 * mb, 200 * mb, "", 0, { 100 * mb }, 1, "" },
        { "used above total", 100, 200, "", 0, { 1 }, 0, "Not enough space in MICRO SD" },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mount(c.total, c.used, c.disk, c.board);
        juce::StringArray paths;
        // The running number gives each file a name of its own across the cases, so no case meets
        // a file left by another.
        for (const auto size : c.sizes)
            paths.add(file("f" + std::to_string(n++) + ".mp4", size));
        handed.clear();
        dialogues.setVisible(false);
        panel->UploadFiles(paths);
        // The client checks off the message thread and answers each file
        // (these are no real videos) a message later.
        if (c.handed > 0)
            EXPECT_TRUE(pumpUntil([&] { return handed.size() >= c.handed; })) << c.handed << " files handed on";
        else
            EXPECT_TRUE(pumpUntil([&] { return dialogues.isVisible(); })) << "the refusal's dialogue";
        // The wait above is content with enough files, so the exact number is checked separately
        // here to catch one too many.
        EXPECT_EQ(handed.size(), c.handed);
        if (juce::String(c.refusal).isNotEmpty())
        {
            ASSERT_TRUE(dialogues.isVisible());
            EXPECT_EQ(dialogues.getMessage(), c.refusal);
            EXPECT_EQ(dialogues.getCancelButton().getButtonText(), "CLOSE");
            EXPECT_FALSE(dialogues.getOkButton().isVisible());
        }
    }
    // A size that cannot be read counts 0 bytes.
    mount(0, 0);
    // Nothing is free and the file does not exist. Its size counts as 0, and 0 fits into 0, so the
    // space check passes it on and the client is the one to report it.
    handed.clear();
    panel->UploadFiles({ juce::String(files.file("gone.mp4")) });
    ASSERT_TRUE(pumpUntil([&] { return handed.size() == 1; }, testing_support::boundedWaitMs(5000)));
}

TEST_F(MediaUpload, ASoundCountsAsTheWavItBecomesNotAsItsOwnSize)
{
    // Ten seconds of mono: about 160 kB as MP3, 1.44 MB as the console's WAV.
    const auto wav = files.file("tone.wav"), mp3 = files.file("tone.mp3");
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/sox", "-V1", "-n", "-r", "44100", "-b", "16", "-c", "1", wav,
                                          "synth", "10", "sine", "440" }),
              0);
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/lame", "--quiet", wav, mp3 }), 0);
    // Makes sure that the MP3 would fit easily by its own size. The 16-bit source WAV, 44100 x 2 x
    // 10 = 882000 bytes, would fit into 1 MB too, so the refusal below can come only from the size
    // of the converted file.
    ASSERT_LT(juce::File(juce::String(mp3)).getSize(), 400 * 1000);
    ASSERT_TRUE(reportMediaFolder(0));
    recordTasks();
    mount(1000 * 1000 + 200 * 1000, 200 * 1000); // 1 MB free
    panel->UploadFiles({ juce::String(mp3) });
    ASSERT_TRUE(pumpUntil([&] { return dialogues.isVisible(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(dialogues.getMessage(), "Not enough space in MICRO SD");
    pumpFor(200);
    EXPECT_TRUE(tasks.empty());
    mount(2 * 1000 * 1000 + 200 * 1000, 200 * 1000); // 2 MB free
    dialogues.setVisible(false);
    panel->UploadFiles({ juce::String(mp3) });
    // One sound file makes two tasks, the conversion and then the upload of its result, so both
    // have to finish. The overlay's title changes with them from tone.mp3 to tone.wav.
    ASSERT_TRUE(pumpUntil([&] { return finished == 2; }, testing_support::boundedWaitMs(30000)))
        << ::testing::PrintToString(handed) << server.log();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].type, LumaraSFTPClient::convertTask);
    EXPECT_EQ(std::get<1>(overlays[0]), "Converting tone.mp3");
    EXPECT_EQ(std::get<1>(overlays[1]), "Uploading tone.wav");
    EXPECT_TRUE(serverHas("tone.wav"));
}

// Answers a question for files with the list it holds (empty: a cancel), a
// message later, and keeps what it was asked.
class ListChooser final : public FolderChooser
{
public:
    void chooseFolder(const juce::String&, const juce::File&, std::function<void(const juce::File&)> answer) override
    {
        juce::MessageManager::callAsync([answer = std::move(answer)] { answer({}); });
    }
    void chooseFile(const juce::String&, const juce::File&, const juce::String&,
                    std::function<void(const juce::File&)> answer) override
    {
        juce::MessageManager::callAsync([answer = std::move(answer)] { answer({}); });
    }
    void chooseFiles(const juce::String& title, const juce::File& start, const juce::String& patterns,
                     std::function<void(const juce::Array<juce::File>&)> answer) override
    {
        // Unlike the two methods above, this one keeps the callback and does not answer, so a test
        // can change things while the question is open and then call answer().
        asked.push_back({ title, start, patterns });
        pending = std::move(answer);
    }
    // The user's answer, when the test says so.
    void answer(const juce::Array<juce::File>& files)
    {
        // There must be an open question, since calling an empty function throws. The callback is
        // taken out and the member cleared before it runs, because a moved-from function has no
        // defined content and the callback could ask a new question.
        auto a = std::move(pending);
        pending = nullptr;
        // The list is copied into the message because the caller's array may be gone by the time
        // the message is delivered.
        juce::MessageManager::callAsync([a = std::move(a), files] { a(files); });
    }
    struct Question
    {
        juce::String title;
        juce::File start;
        juce::String patterns;
    };
    std::vector<Question> asked;
    std::function<void(const juce::Array<juce::File>&)> pending;
};

TEST_F(MediaUpload, AddMediaAsksForTheUploadKindsAndRemembersTheLastFolder)
{
    ListChooser chooser;
    setFolderChooser(&chooser);
    struct Reset
    {
        // The chooser is a local object behind a global pointer. A destructor clears that pointer
        // even when an assertion ends the test early, and because this guard is declared after the
        // chooser it runs while the chooser still exists.
        ~Reset() { setFolderChooser(nullptr); }
    } reset;
    mount(1ull << 30, 0);
    for (const char* folder : { "one", "two", "three" })
        ASSERT_EQ(::mkdir(files.file(folder).c_str(), 0755), 0);
    // The three files come from three different folders, so the check on the remembered folder can
    // tell the last file's folder from the first's.
    const juce::Array<juce::File> chosen { juce::File(file("one/a.mp4")), juce::File(file("two/b.png")),
                                           juce::File(file("three/c.wav")) };
    panel->getAddMediaButton().triggerClick();
    pumpFor(20);
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].title, "Please select a file");
    EXPECT_EQ(chooser.asked[0].patterns, "*.mp4;*.png;*.jpg;*.jpeg;*.wav;*.bwf;*.mp3;");
    // Nothing has been chosen yet, so the question starts in the user's Documents folder.
    EXPECT_EQ(chooser.asked[0].start, juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    chooser.answer(chosen);
    ASSERT_TRUE(pumpUntil([&] { return handed.size() == 3; }, testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(handedNames(), (std::vector<juce::String> { "a.mp4", "b.png", "c.wav" }));
    EXPECT_EQ(panel->lastMediaFolder.get(), juce::String(files.file("three")));

    // The next question starts there; a cancel hands nothing on.
    panel->OnAddMediaClicked();
    ASSERT_EQ(chooser.asked.size(), 2u);
    EXPECT_EQ(chooser.asked[1].start, juce::File(juce::String(files.file("three"))));
    handed.clear();
    chooser.answer({});
    pumpFor(200);
    EXPECT_TRUE(handed.empty());

    // A folder that has gone: Documents again.
    ASSERT_TRUE(juce::File(juce::String(files.file("three"))).deleteRecursively());
    panel->OnAddMediaClicked();
    ASSERT_EQ(chooser.asked.size(), 3u);
    EXPECT_EQ(chooser.asked[2].start, juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));

    // An answer after a rebind goes to the console bound then: none here.
    panel->uid.set(BaseSessionInfo::UID());
    chooser.answer({ juce::File(file("one/d.mp4")) });
    pumpFor(300);
    EXPECT_TRUE(handed.empty());
}

} // namespace
