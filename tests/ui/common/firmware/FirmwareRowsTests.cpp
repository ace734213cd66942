/*
 * Checks the firmware rows and their look-and-feel by setting a row's properties and reading back
 * what it shows. RowHost puts a row on a panel of the same size, so positions in the row are also
 * pixel positions in the image it renders. Setting a property takes effect at once, and the tests
 * then look at child visibility, the version texts or the colours in a known area. Table-driven
 * cases build a new row each, so no state carries over between them. The last tests call the tick
 * and the look-and-feel directly, without a row.
 */
#include "ui/common/firmware/FirmwareUpdateRows.h"
#include "ui/common/firmware/FirmwareWindowLookAndFeel.h"

#include "tests/ui/common/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using widget_tests::near;
using widget_tests::snapshot;
using Item = FirmwareUpdateItem;
using Battery = FirmwareUpdateItem::BatteryState;

// The identity that plain rows are built with; the request test expects to get this same value
// back.
constexpr BaseSessionInfo::UID micUid { BaseSessionInfo::KarstMini, 7 };

// A row on the window's white panel, as the list shows it.
struct RowHost
{
    // The order of these members matters: they are destroyed in reverse, so the row goes before
    // the panel, and the look-and-feel outlives both components that draw with it.
    FirmwareWindowLookAndFeel lookAndFeel;
    juce::Component panel;
    std::unique_ptr<Item> row;

    explicit RowHost(std::unique_ptr<Item> r) : row(std::move(r))
    {
        panel.setLookAndFeel(&lookAndFeel);
        panel.setBounds(0, 0, 463, 55);
        panel.addAndMakeVisible(*row);
        row->setBounds(0, 0, 463, 55);
    }
    ~RowHost()
    {
        // Detaches the row without deleting it, as the unique_ptr owns it. The panel also lets go
        // of the look-and-feel before that is destroyed.
        panel.removeAllChildren();
        panel.setLookAndFeel(nullptr);
    }
    juce::Image shot()
    {
        // A software image keeps its pixels in memory, where the tests read them. It is filled
        // with white first because the panel paints no background: half-transparent parts of a row
        // are then blended with white, as the expected colours assume.
        juce::Image image(juce::Image::ARGB, 463, 55, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        panel.paintEntireComponent(g, true);
        return image;
    }
};

std::unique_ptr<Item> plainRow(Battery battery = Battery::None, bool updatable = true)
{
    return std::make_unique<Item>(micUid, "S1", nullptr, battery, updatable, 0);
}

TEST(FirmwareRow, LaysOutButtonsTickAndBarAtTheRowsRight)
{
    RowHost host(plainRow());
    auto& row = *host.row;
    // In a row 463 wide the buttons end at 348 + 100 = 448 and the tick at 415 + 33 = 448, both 15
    // short of the edge. The bar ends at 303 + 150 = 453. Update and Retry share one place, so
    // showing both would stack them.
    EXPECT_EQ(row.getUpdateButton().getBounds(), juce::Rectangle<int>(348, 16, 100, 33));
    EXPECT_EQ(row.getRetryButton().getBounds(), juce::Rectangle<int>(348, 16, 100, 33));
    EXPECT_EQ(row.getTick().getBounds(), juce::Rectangle<int>(415, 16, 33, 33));
    EXPECT_EQ(row.getProgressBar().getBounds(), juce::Rectangle<int>(303, 22, 150, 20));
    EXPECT_EQ(row.getStatusLabel().getBounds(), row.getProgressBar().getBounds());
}

// Filled by position in the tables, so the order of the members is part of each case. Members left
// out at the end stay false: { true, false, true } means needs an update, has not failed, is
// connected, and nothing more.
struct Flags
{
    bool needsUpdate = false, updateFailed = false, connected = false, inProgress = false, batteryLow = false,
         throughReceiver = false;
};

// The expected visibility, also filled by position: tick, Update, Retry, bar.
struct Shows
{
    bool tick, update, retry, bar;
};

struct VisibilityCase
{
    std::string name;
    Battery battery;
    bool updatable;
    Flags flags;
    Shows shows;
};

TEST(FirmwareRow, ShowsTickButtonsAndBarByItsFlags)
{
    // Connection counts for Retry but not for Update: "needs update" offers its button with
    // connected false, while a failed row needs connected to offer Retry. Neither button appears
    // during a run, and in no case do both appear together.
    const std::vector<VisibilityCase> cases = {
        { "up to date", Battery::None, true, {}, { true, false, false, false } },
        { "needs update", Battery::None, true, { true }, { false, true, false, false } },
        { "checking battery hides everything",
          Battery::Checking,
          true,
          { true, false, true },
          { false, false, false, false } },
        { "checking battery, up to date: no tick either", Battery::Checking, true, {}, { false, false, false, false } },
        { "not updatable keeps the tick", Battery::None, false, {}, { true, false, false, false } },
        { "not updatable never offers update",
          Battery::None,
          false,
          { true, false, true, true },
          { false, false, false, false } },
        { "failed and present: Retry only", Battery::None, true, { true, true, true }, { false, false, true, false } },
        { "failed and gone: neither", Battery::None, true, { true, true, false }, { false, false, false, false } },
        { "in progress: bar, no buttons",
          Battery::None,
          true,
          { true, false, true, true },
          { false, false, false, true } },
        { "in progress through the receiver: no bar",
          Battery::None,
          true,
          { true, false, true, true, false, true },
          { false, false, false, false } },
        { "in progress without needing an update still shows the bar",
          Battery::None,
          true,
          { false, false, true, true },
          { false, false, false, true } },
        { "battery low hides tick and buttons",
          Battery::Checked,
          true,
          { true, false, true, false, true },
          { false, false, false, false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RowHost host(plainRow(c.battery, c.updatable));
        auto& row = *host.row;
        // The flags are set one after another on a live row, so the row passes through
        // combinations that are not the case's own. What it shows at the end must depend on the
        // final values.
        row.needsUpdate.set(c.flags.needsUpdate);
        row.updateFailed.set(c.flags.updateFailed);
        row.connected.set(c.flags.connected);
        row.inProgress.set(c.flags.inProgress);
        row.batteryLow.set(c.flags.batteryLow);
        row.updatesThroughReceiver.set(c.flags.throughReceiver);
        EXPECT_EQ(row.getTick().isVisible(), c.shows.tick);
        EXPECT_EQ(row.getUpdateButton().isVisible(), c.shows.update);
        EXPECT_EQ(row.getRetryButton().isVisible(), c.shows.retry);
        EXPECT_EQ(row.getProgressBar().isVisible(), c.shows.bar);
    }
}

// One pair of versions with the texts and the colour they must give. An empty availableText means
// that the row names no other version.
struct VersionCase
{
    std::string name;
    FirmwareVersion current, available;
    bool needsUpdate;
    juce::String currentText, availableText;
    juce::uint32 currentColour;
};

TEST(FirmwareRow, FormatsAndColoursTheVersionLine)
{
    // No available version is named when it equals the current one, is 0.0.0 or is unknown.
    // needsUpdate then adds the exclamation mark and turns the text orange: 1.0.0 against 0.0.0
    // gives "1.0.0!". A real, differing offer turns the current version red whether or not the
    // update is needed, and adds no mark.
    const std::vector<VersionCase> cases = {
        { "equal, current", { 1, 2, 3 }, { 1, 2, 3 }, false, "1.2.3", "", firmware_colours::green },
        { "equal, needs update", { 1, 2, 3 }, { 1, 2, 3 }, true, "1.2.3!", "", firmware_colours::orange },
        { "differ, no update needed", { 1, 2, 3 }, { 1, 2, 4 }, false, "1.2.3", "1.2.4", firmware_colours::red },
        { "differ, needs update", { 1, 0, 0 }, { 2, 0, 0 }, true, "1.0.0", "2.0.0", firmware_colours::red },
        // A version nobody knows is never offered.
        { "unknown, none offered",
          FirmwareVersion::unknown(),
          { 0, 0, 0 },
          false,
          "255.255.255",
          "",
          firmware_colours::green },
        { "none offered", { 1, 0, 0 }, { 0, 0, 0 }, false, "1.0.0", "", firmware_colours::green },
        { "none offered, needs update", { 1, 0, 0 }, { 0, 0, 0 }, true, "1.0.0!", "", firmware_colours::orange },
        { "offer not yet known", { 1, 0, 0 }, FirmwareVersion::unknown(), false, "1.0.0", "", firmware_colours::green },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RowHost host(plainRow());
        auto& row = *host.row;
        row.currentVersion.set(c.current);
        row.availableVersion.set(c.available);
        row.needsUpdate.set(c.needsUpdate);
        EXPECT_EQ(row.currentVersionText, c.currentText);
        EXPECT_EQ(row.availableVersionText, c.availableText);
        // The current version's first glyphs start at x 68 on the second line (y 32 to 51).
        const auto image = host.shot();
        // Stops at the first pixel close to the expected colour. Glyph edges are blended with the
        // white ground, so the search looks for one pixel near the full colour, within 12 per
        // channel, rather than testing a fixed position.
        bool found = false;
        for (int x = 68; x < 106 && !found; ++x)
            for (int y = 32; y < 51 && !found; ++y)
                found = near(image.getPixelAt(x, y), juce::Colour(c.currentColour), 12);
        EXPECT_TRUE(found);
    }
}

TEST(FirmwareRow, DifferingVersionsNotNeededShowTickWithoutUpdate)
{
    RowHost host(plainRow());
    auto& row = *host.row;
    row.currentVersion.set({ 1, 2, 3 });
    row.availableVersion.set({ 1, 2, 4 });
    // The tick follows needsUpdate and not a comparison of the versions, which differ here.
    EXPECT_TRUE(row.getTick().isVisible());
    EXPECT_FALSE(row.getUpdateButton().isVisible());
    const auto image = host.shot();
    // Four pixels in from the left of the tick's disc and halfway down its 33 pixels: on the
    // green, left of the white mark.
    EXPECT_TRUE(near(image.getPixelAt(415 + 4, 16 + 16), juce::Colour(firmware_colours::green)));
}

TEST(FirmwareRow, FailedRowSaysNotConnectedWithThePlugIconUntilItsDeviceIsBack)
{
    RowHost host(plainRow());
    auto& row = *host.row;
    row.needsUpdate.set(true);
    row.updateFailed.set(true);
    auto image = host.shot();
    // The plug is found by its dark pixels in a strip of 10 by 34. The strip ends at x 330, short
    // of the buttons that start at 348, so they cannot add to the count.
    int plugPixels = 0;
    for (int x = 321; x < 331; ++x)
        for (int y = 15; y < 49; ++y)
            plugPixels += image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
    EXPECT_GT(plugPixels, 10);
    bool orange = false;
    for (int x = 68; x < 160 && !orange; ++x)
        for (int y = 32; y < 51 && !orange; ++y)
            orange = near(image.getPixelAt(x, y), juce::Colour(firmware_colours::orange), 12);
    EXPECT_TRUE(orange);

    // The failure itself stays set. The device's return alone removes the plug and brings Retry.
    row.connected.set(true);
    image = host.shot();
    plugPixels = 0;
    for (int x = 321; x < 331; ++x)
        for (int y = 15; y < 49; ++y)
            plugPixels += image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
    EXPECT_EQ(plugPixels, 0);
    EXPECT_TRUE(row.getRetryButton().isVisible());
}

// Orange pixels of the row's second line from x to x + width.
int orangeOnSecondLine(const juce::Image& image, int x, int width)
{
    int n = 0;
    // The tolerance of 40 is wider than the 12 used to find a single pixel, because this counts an
    // amount of text and thin strokes are mostly blended edges.
    for (int px = x; px < x + width; ++px)
        for (int y = 32; y < 51; ++y)
            n += near(image.getPixelAt(px, y), juce::Colour(firmware_colours::orange), 40) ? 1 : 0;
    return n;
}

TEST(FirmwareRow, AReasonAgainstTheUpdateTakesItsButtonsAwayAndIsSaidAfterTheVersions)
{
    RowHost host(plainRow());
    auto& row = *host.row;
    row.currentVersion.set({ 1, 0, 0 });
    row.availableVersion.set({ 1, 0, 0 });
    row.needsUpdate.set(true);
    row.connected.set(true);
    // The version text is orange itself here, as equal versions with an update needed read
    // "1.0.0!". Counting therefore starts beyond it, at 68 + 38 + 10 = 116, and runs to 315, short
    // of the button at 348.
    EXPECT_EQ(orangeOnSecondLine(host.shot(), 68 + 38 + 10, 200), 0);
    ASSERT_TRUE(row.getUpdateButton().isVisible());

    row.unavailableReason.set("No firmware image for this unit");
    EXPECT_FALSE(row.getUpdateButton().isVisible());
    EXPECT_FALSE(row.getTick().isVisible());
    EXPECT_GT(orangeOnSecondLine(host.shot(), 68 + 38 + 10, 200), 40);
    // A failed, connected row would offer Retry; the reason holds that back too.
    row.updateFailed.set(true);
    EXPECT_FALSE(row.getRetryButton().isVisible());

    // Up to date, the reason is not said.
    row.updateFailed.set(false);
    row.needsUpdate.set(false);
    EXPECT_EQ(orangeOnSecondLine(host.shot(), 68 + 38 + 10, 300), 0);

    // With the reason cleared, the row is again failed, connected and in need of an update, so
    // Retry returns. This shows that the reason suppressed the button without altering the other
    // flags.
    row.needsUpdate.set(true);
    row.updateFailed.set(true);
    row.unavailableReason.set({});
    EXPECT_TRUE(row.getRetryButton().isVisible());
}

TEST(FirmwareRow, AFailureReasonFollowsItsErrorTextAndStopsShortOfWhatLiesRightOfIt)
{
    RowHost host(plainRow());
    auto& row = *host.row;
    row.needsUpdate.set(true);
    row.updateFailed.set(true);
    row.connected.set(true);
    // Sets the baseline: the error text alone ends before x 200, so orange counted from there on
    // later belongs to the reason.
    EXPECT_EQ(orangeOnSecondLine(host.shot(), 200, 140), 0) << "\"Could Not Update\" alone";
    row.failureReason.set("The update files could not be copied to the console");
    auto image = host.shot();
    EXPECT_GT(orangeOnSecondLine(image, 200, 140), 40);
    // Left of the Retry button, whose face is orange too: its edge, x 348.
    EXPECT_EQ(orangeOnSecondLine(image, 345, 3), 0);

    // Not connected: short of the plug icon at x 321.
    row.connected.set(false);
    // The text now has less room. The second count covers x 318 to 347, from just before the plug
    // up to the button's edge, and must find no orange in it.
    image = host.shot();
    EXPECT_GT(orangeOnSecondLine(image, 200, 100), 40);
    EXPECT_EQ(orangeOnSecondLine(image, 318, 30), 0);
}

TEST(FirmwareRow, NotUpdatableRowDrawsNoPlugIcon)
{
    RowHost host(plainRow(Battery::None, false));
    host.row->updateFailed.set(true);
    const auto image = host.shot();
    // ASSERT ends the test at the first dark pixel; with EXPECT a drawn icon could fail for many
    // of the strip's 340 pixels.
    for (int x = 321; x < 331; ++x)
        for (int y = 15; y < 49; ++y)
            ASSERT_GE(image.getPixelAt(x, y).getBrightness(), 0.5f) << x << "," << y;
}

TEST(FirmwareRow, UpdateAndRetryRequestTheRowsUidWithoutChangingIt)
{
    RowHost host(plainRow());
    auto& row = *host.row;
    std::vector<BaseSessionInfo::UID> requests;
    // Declared after the vector it fills, so the connection is cut before the vector is destroyed.
    sigslot::scoped_connection link = row.requestUpdate.connect([&](BaseSessionInfo::UID u) { requests.push_back(u); });
    row.needsUpdate.set(true);
    // triggerClick posts the click instead of running it, so the message loop has to run for a
    // moment to deliver it. The handlers are then called directly as well, which reaches Retry
    // although it is hidden here.
    row.getUpdateButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    row.getUpdateButton().onClick();
    row.getRetryButton().onClick();
    // The number of requests is left open. What counts is that some arrived and that they carry
    // the row's own identity.
    ASSERT_FALSE(requests.empty());
    for (const auto& u : requests)
        EXPECT_EQ(u, micUid);
    // Asking for an update must not mark the row as running: it emits the request and leaves its
    // state to whoever acts on it.
    EXPECT_FALSE(row.inProgress.get());
    EXPECT_FALSE(row.updateFailed.get());
}

TEST(FirmwareRow, BusyDisablesVisibleButtonsWithoutHidingThem)
{
    RowHost host(plainRow());
    auto& row = *host.row;
    row.needsUpdate.set(true);
    row.busy.set(true);
    // Visibility and enablement are separate: busy leaves the button in its place and takes away
    // its use, so the layout does not jump when work starts or ends.
    EXPECT_TRUE(row.getUpdateButton().isVisible());
    EXPECT_FALSE(row.getUpdateButton().isEnabled());
    EXPECT_FALSE(row.getRetryButton().isEnabled());
    // Half-alpha blue on white.
    const auto image = host.shot();
    // The point lies 4 pixels inside the button's corner at (348, 16), clear of the caption.
    // Half-transparent 5394F6 over white comes to about (169, 201, 250).
    EXPECT_TRUE(near(image.getPixelAt(352, 20), juce::Colours::white.overlaidWith(juce::Colour(0x805394F6)), 3));
    row.busy.set(false);
    EXPECT_TRUE(row.getUpdateButton().isEnabled());
}

TEST(FirmwareRow, ProgressAndStatusReachTheBar)
{
    RowHost host(plainRow());
    auto& row = *host.row;
    EXPECT_FALSE(row.getStatusLabel().isVisible()) << "no run, no status";
    row.inProgress.set(true);
    row.progress.set(0.25f);
    row.statusText.set("Device");
    // The row takes a float and the bar reads a double. 0.25 is exact in both, so the strict
    // comparison holds; a value such as 0.1 would differ after the conversion.
    EXPECT_DOUBLE_EQ(row.getProgressValue(), 0.25);
    EXPECT_EQ(row.getStatusLabel().getText(), "Device");
    EXPECT_TRUE(row.getStatusLabel().isVisible());
    row.inProgress.set(false);
    EXPECT_FALSE(row.getStatusLabel().isVisible()) << "the status goes with the run";
}

TEST(FirmwareRow, SettingAnEqualValueTriggersNoReaction)
{
    RowHost host(plainRow());
    auto& row = *host.row;
    row.currentVersion.set({ 1, 2, 3 });
    row.availableVersion.set({ 1, 2, 3 });
    // Overwrites the text behind the row's back. If setting an equal value ran the reaction, the
    // text would be formatted again and the marker lost.
    row.currentVersionText = "marker";
    row.currentVersion.set({ 1, 2, 3 });
    row.needsUpdate.set(false);
    EXPECT_EQ(row.currentVersionText, "marker");
}

TEST(FirmwareConsoleRow, KeepsItsBuildTextsWhenNeedsUpdateChanges)
{
    auto console = std::make_unique<FirmwareUpdateItemWithBuildN>(BaseSessionInfo::UID(BaseSessionInfo::Lumara, 0),
                                                                  "C1", nullptr);
    // Taken before the move because RowHost holds the row as its base type, which hides the build
    // properties. The pointer stays valid for as long as the host owns the row.
    auto* row = console.get();
    RowHost host(std::move(console));
    row->currentBuild.set("1.2.07.1190");
    row->availableBuild.set("1.3.00.1200");
    // Set after the builds on purpose: on a plain row a change of needsUpdate formats the version
    // line from the version numbers, and here it must leave the build texts in place.
    row->needsUpdate.set(true);
    EXPECT_EQ(row->currentVersionText, "1.2.07.1190");
    EXPECT_EQ(row->availableVersionText, "1.3.00.1200");
    // An available build equal to the current one is no longer named, yet Update stays, since
    // needsUpdate decides about the button.
    row->availableBuild.set("1.2.07.1190");
    EXPECT_EQ(row->availableVersionText, "");
    EXPECT_TRUE(row->getUpdateButton().isVisible());
}

TEST(FirmwareTransmitterRow, OnlyTheOneUpdatedThroughItsReceiverOffersUpdateOthersShowThePlug)
{
    // Counts dark pixels in the columns from x0 up to but not including x1, over rows 10 to 54.
    // The icons are recognised by their darkness in a given place, not by their shape.
    const auto darkIn = [](const juce::Image& image, int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 10; y < 55; ++y)
                n += image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
        return n;
    };
    {
        auto made = std::make_unique<FirmwareUpdateItemWireless>(BaseSessionInfo::UID(BaseSessionInfo::PairedTx1, 3),
                                                                 nullptr, 68);
        auto* row = made.get();
        RowHost host(std::move(made));
        row->needsUpdate.set(true);
        // Connected and in need of an update, which is enough for a plain row to offer its button.
        // This one still does not, because updatesThroughReceiver is unset.
        row->connected.set(true);
        EXPECT_FALSE(row->getUpdateButton().isVisible());
        EXPECT_GT(darkIn(host.shot(), 421, 431), 10); // the plug at x w - 42
        EXPECT_GT(darkIn(host.shot(), 30, 45), 5);    // the wireless symbol in the indent
    }
    {
        auto made = std::make_unique<FirmwareUpdateItemWireless>(BaseSessionInfo::UID(BaseSessionInfo::PairedTx2, 3),
                                                                 nullptr, 105);
        auto* row = made.get();
        RowHost host(std::move(made));
        row->updatesThroughReceiver.set(true);
        row->needsUpdate.set(true);
        EXPECT_TRUE(row->getUpdateButton().isVisible());
        EXPECT_EQ(darkIn(host.shot(), 421, 431), 0);
        // During a run the button goes, as on other rows, but no bar takes its place when the
        // update passes through the receiver.
        row->inProgress.set(true);
        EXPECT_FALSE(row->getProgressBar().isVisible());
        EXPECT_FALSE(row->getUpdateButton().isVisible());
    }
}

TEST(FirmwareTick, IsAGreenDiscWithAWhiteTick)
{
    FirmwareWindowLookAndFeel lookAndFeel;
    Tick tick;
    tick.setLookAndFeel(&lookAndFeel);
    tick.setBounds(0, 0, 33, 33);
    // Drawn on a transparent ground, so a corner outside the disc keeps alpha 0 and proves that
    // the tick paints no square behind it.
    const auto image = snapshot(tick);
    EXPECT_TRUE(near(image.getPixelAt(16, 4), juce::Colour(firmware_colours::green)));
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
    int white = 0;
    for (int x = 7; x < 26; ++x)
        for (int y = 10; y < 23; ++y)
            white += near(image.getPixelAt(x, y), juce::Colours::white, 8) ? 1 : 0;
    EXPECT_GT(white, 15);
    tick.setBounds(0, 0, 10, 10); // smaller than the insets: disc only
    const auto small = snapshot(tick);
    EXPECT_TRUE(near(small.getPixelAt(5, 5), juce::Colour(firmware_colours::green)));
    tick.setLookAndFeel(nullptr);
}

struct FaceCase
{
    std::string name;
    bool enabled, down;
    juce::uint32 expected;
};

TEST(FirmwareLookAndFeel, ButtonFaceIsHalfAlphaWhenDisabledAndDarkerWhenPressed)
{
    // Pressed divides the colour channels and keeps the alpha: 0x53 is 83, and 83 / 1.1 = 75.5
    // gives 0x4B. Disabled keeps the channels and halves the alpha. The comparison below allows
    // one step per channel, so the direction of rounding does not matter.
    const std::vector<FaceCase> cases = {
        { "normal", true, false, 0xFF5394F6 },
        { "pressed: each channel / 1.1", true, true, 0xFF4B86E0 },
        { "disabled", false, false, 0x805394F6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto face = FirmwareWindowLookAndFeel::faceColour(juce::Colour(0xFF5394F6), c.enabled, c.down);
        EXPECT_TRUE(near(face, juce::Colour(c.expected), 1)) << face.toDisplayString(true);
    }
}

TEST(FirmwareLookAndFeel, ButtonInsideADisabledParentIsDrawnAtHalfOpacity)
{
    FirmwareWindowLookAndFeel lookAndFeel;
    juce::Component parent;
    parent.setLookAndFeel(&lookAndFeel);
    parent.setBounds(0, 0, 138, 33);
    juce::TextButton button("Close");
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF7A7A7A));
    parent.addAndMakeVisible(button);
    button.setBounds(parent.getLocalBounds());
    // The button's own flag is untouched, but JUCE reports a component as disabled when its parent
    // is, so its face must fade as well.
    parent.setEnabled(false);
    const auto image = parent.createComponentSnapshot(parent.getLocalBounds(), true, 1.0f);
    // The snapshot has a transparent ground, so the face is read back with its own alpha of 0x80
    // instead of blended. The point is near the top, above the caption.
    EXPECT_TRUE(near(image.getPixelAt(10, 3), juce::Colour(0x807A7A7A), 2));
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha() < 0x80, true); // rounded corner
    parent.removeAllChildren();
    parent.setLookAndFeel(nullptr);
}

TEST(FirmwareLookAndFeel, CaptionHeightIsHalfTheButtonButAtLeast15)
{
    // Half of 20 would be 10, so the lower limit of 15 applies; from a height of 30 upwards the
    // half takes over, as 33 gives 16.5. A height of 0 still gives 15.
    EXPECT_FLOAT_EQ(FirmwareWindowLookAndFeel::captionHeight(20), 15.0f);
    EXPECT_FLOAT_EQ(FirmwareWindowLookAndFeel::captionHeight(33), 16.5f);
    EXPECT_FLOAT_EQ(FirmwareWindowLookAndFeel::captionHeight(40), 20.0f);
    EXPECT_FLOAT_EQ(FirmwareWindowLookAndFeel::captionHeight(0), 15.0f);
}

TEST(FirmwareLookAndFeel, PressedCaptionUsesTheOffTextColour)
{
    FirmwareWindowLookAndFeel lookAndFeel;
    // The two text colours are set to red and white so that the pixels tell which was used: the
    // caption at rest is drawn in the "on" colour, the pressed one in the "off" colour.
    lookAndFeel.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFF0000));
    juce::TextButton button("WWWWWW");
    button.setLookAndFeel(&lookAndFeel);
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::black);
    button.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    button.setBounds(0, 0, 138, 33);
    // Alpha is compared too, so the untouched transparent pixels of the image match neither
    // colour. The caption is drawn without a button face, which leaves its glyphs as the sole
    // source of matches.
    const auto count = [](const juce::Image& image, juce::Colour colour) {
        int n = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                n += near(image.getPixelAt(x, y), colour, 10) ? 1 : 0;
        return n;
    };
    juce::Image up(juce::Image::ARGB, 138, 33, true, juce::SoftwareImageType());
    {
        juce::Graphics g(up);
        lookAndFeel.drawButtonText(g, button, false, false);
    }
    juce::Image down(juce::Image::ARGB, 138, 33, true, juce::SoftwareImageType());
    {
        juce::Graphics g(down);
        lookAndFeel.drawButtonText(g, button, false, true);
    }
    EXPECT_GT(count(up, juce::Colours::white), 10);
    EXPECT_EQ(count(up, juce::Colour(0xFFFF0000)), 0);
    EXPECT_GT(count(down, juce::Colour(0xFFFF0000)), 10);
    button.setLookAndFeel(nullptr);
}

struct ScrollCase
{
    std::string name;
    bool vertical;
};

TEST(FirmwareLookAndFeel, ScrollBarThumbRunsAlongTheVerticalAxisWhateverTheOrientation)
{
    for (const auto& c : std::vector<ScrollCase> { { "vertical", true }, { "horizontal", false } })
    {
        SCOPED_TRACE(c.name);
        FirmwareWindowLookAndFeel lookAndFeel;
        juce::ScrollBar bar(c.vertical);
        juce::Image image(juce::Image::ARGB, 20, 100, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            // The thumb starts at 40 and is 30 long, so it covers y 40 to 70. The probes at 20 and
            // 90 hit the track on either side and the one at 55 the thumb. Both cases use the same
            // area of 20 by 100, so a horizontal bar must give the same picture.
            lookAndFeel.drawScrollbar(g, bar, 0, 0, 20, 100, c.vertical, 40, 30, false, false);
        }
        EXPECT_TRUE(near(image.getPixelAt(10, 20), juce::Colour(firmware_colours::scrollTrack)));
        EXPECT_TRUE(near(image.getPixelAt(10, 55), juce::Colour(firmware_colours::scrollThumb)));
        EXPECT_TRUE(near(image.getPixelAt(10, 90), juce::Colour(firmware_colours::scrollTrack)));
    }
}

} // namespace
