// The firmware window on the virtual display: opened as the main component
// opens it, clicked through its peer, its pixels read back from the X server.
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/firmware/FirmwareWindowFixture.h"

#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace firmware_window_tests;
using testing_support::pumpFor;
using testing_support::pumpUntil;

class FirmwareWindowGuiTest : public FirmwareWindowTest
{
protected:
    void openWindow()
    {
        window->open(nullptr);
        ASSERT_TRUE(pumpUntil([&] { return window->isShowing() && window->getPeer() != nullptr; }))
            << "the window on the display";
        pumpFor(300);
        peer = window->getPeer();
        ASSERT_NE(peer, nullptr);
    }

    void mouse(juce::Point<float> at, int buttons) { testing_support::sendMouse(*peer, at, buttons); }
    // At a point of the content component.
    void click(juce::Point<int> inContent)
    {
        const auto at = peer->globalToLocal(content().localPointToGlobal(inContent).toFloat());
        mouse(at, 0);
        mouse(at, juce::ModifierKeys::leftButtonModifier);
        mouse(at, 0);
        pumpFor(50);
    }

    // The content component as the X server shows it.
    juce::Image grab(const char* name)
    {
        const auto screen = testing_support::grabScreen();
        if (!screen.isValid())
            return {};
        const auto part = screen.getClippedImage(content().getScreenBounds()).createCopy();
        testing_support::keepScreenshot(part, name);
        return part;
    }

    // Grabbed again until drawn says the picture shows what it waits for
    // (a loaded machine paints late), at most a bounded while.
    juce::Image grabWhen(const char* name, const std::function<bool(const juce::Image&)>& drawn)
    {
        juce::Image image;
        EXPECT_TRUE(pumpUntil(
            [&] {
                image = grab(name);
                return image.isValid() && drawn(image);
            },
            testing_support::boundedWaitMs(5000)))
            << name << " as its probes wait for it";
        return image;
    }

    testing_support::TempFolder folder;
    juce::ComponentPeer* peer = nullptr;
};

struct Probe
{
    std::string what;
    int x, y;
    juce::uint32 argb;
};

TEST_F(FirmwareWindowGuiTest, OpensAt545By410WithItsPanelListAndButtons)
{
    tables.setRequiredFirmwareVersions({ { 53, { 9, 0, 0 }, "9.0.0", 0 } });
    plug(unit(53, "MIC1"));
    // Five rows: every row's buttons lie inside the viewport, and it scrolls.
    for (int i = 0; i < 4; ++i)
        plug(unit(28, "UP" + std::to_string(i)));
    startSession();
    openWindow();
    ASSERT_TRUE(window->shown.get());
    EXPECT_EQ(content().getLocalBounds(), juce::Rectangle<int>(0, 0, 545, 410));
    EXPECT_TRUE(window->isAlwaysOnTop());
    const auto image = grab("firmware-window.png");
    ASSERT_TRUE(image.isValid());
    // The rows come in the HID table's order: find an up-to-date one and the needy one.
    int upToDateY = -1, needyY = -1;
    for (const auto& row : content().getRows())
        if (int& y = row->needsUpdate.get() ? needyY : upToDateY; y < 0)
            y = row->getY();
    ASSERT_GE(upToDateY, 0);
    ASSERT_GE(needyY, 0);
    const std::vector<Probe> probes = {
        { "background", 5, 5, 0xFFC4C4C4 },
        { "background left of the panel", 32, 200, 0xFFC4C4C4 },
        { "white panel inside its rim", 36, 60, 0xFFFFFFFF },
        { "white panel right edge", 508, 300, 0xFFFFFFFF },
        { "below the panel", 200, 318, 0xFFC4C4C4 },
        { "Update All face", 135, 355, 0xFF5394F6 },
        { "Close face", 282, 355, 0xFF7A7A7A },
        { "tick of an up-to-date row", 38 + 415 + 16, 62 + upToDateY + 16 + 4, 0xFF10C200 },
        { "Update of the needy row", 38 + 348 + 5, 62 + needyY + 16 + 5, 0xFF5394F6 },
        { "scroll bar track", 503, 300, 0xFFD9D9D9 },
    };
    for (const auto& p : probes)
        EXPECT_EQ(image.getPixelAt(p.x, p.y).getARGB(), p.argb) << p.what;
}

TEST_F(FirmwareWindowGuiTest, UpdateAllByThePeerQueuesAndCloseHidesTheWindow)
{
    tables.setRequiredFirmwareVersions({ { 53, { 9, 0, 0 }, "9.0.0", 0 } });
    const int mic = plug(unit(53, "MIC1"));
    startSession();
    openWindow();
    click({ 130 + 69, 352 + 16 });
    EXPECT_EQ(updater->targets, (std::vector<int> { mic }));
    updater->start();
    // Busy: Close does nothing, Update All is half transparent.
    click({ 277 + 69, 352 + 16 });
    EXPECT_TRUE(window->shown.get());
    pumpFor(100);
    auto image = grab("firmware-window-busy.png");
    ASSERT_TRUE(image.isValid());
    const auto face = image.getPixelAt(135, 355);
    const auto expected = juce::Colour(0xFFC4C4C4).overlaidWith(juce::Colour(0x805394F6));
    EXPECT_NEAR(face.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(face.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR(face.getBlue(), expected.getBlue(), 2);
    updater->finish(FirmwareUpdater::Succeeded);
    click({ 277 + 69, 352 + 16 });
    EXPECT_FALSE(window->shown.get());
    EXPECT_FALSE(window->isOnDesktop());
    EXPECT_TRUE(content().getRows().empty());
}

TEST_F(FirmwareWindowGuiTest, WarningPagesCoverTheWindowWithTheirButtons)
{
    startSession();
    openWindow();
    auto& warning = content().getWarning();
    warning.shown.set(true);
    pumpFor(200);
    auto image = grab("firmware-warning-ready.png");
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getPixelAt(45, 315).getARGB(), 0xFF5394F6u); // "I have my wireless devices ready"
    EXPECT_EQ(image.getPixelAt(45, 360).getARGB(), 0xFF7A7A7Au); // "I don't have all of my devices"
    EXPECT_EQ(image.getPixelAt(20, 200).getARGB(), 0xFFC4C4C4u); // the list is covered
    click({ 39 + 10, 355 + 20 });                                // to the second page through the peer
    EXPECT_EQ(warning.mode.get(), FirmwareWirelessWarning::Missing);
    pumpFor(200);
    image = grab("firmware-warning-missing.png");
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getPixelAt(45, 315).getARGB(), 0xFFC20000u); // "Continue Anyway"
    EXPECT_EQ(image.getPixelAt(45, 360).getARGB(), 0xFF7A7A7Au); // "Go Back"
    click({ 39 + 10, 355 + 20 });
    EXPECT_FALSE(warning.isVisible());
    EXPECT_TRUE(updater->targets.empty());
}

// The row's second line in the content: x from the row's own x, y the line's.
juce::Rectangle<int> secondLine(const FirmwareUpdateItem& row, int fromX, int toX)
{
    return { 38 + fromX, 62 + row.getY() + 33, toX - fromX, 17 };
}

constexpr juce::uint32 orange = 0xFFFF9900;
constexpr juce::uint32 blue = 0xFF5394F6;

// A microphone waiting in its bootloader, as the demo's Orca Alpha: without
// its image the row says so after its version and offers nothing; with the
// image built in it offers the update.
TEST_F(FirmwareWindowGuiTest, ABootloaderUnitWithoutItsImageSaysWhyAndTheImageOffersTheUpdate)
{
    hidsim::UsbBootloaderUnit::Config c;
    c.normalProductId = 51;
    c.bootloaderProductId = 52;
    c.startsInBootloader = true;
    plug({ unit(52, "OA-1"), std::make_shared<hidsim::UsbBootloaderUnit>(c) });
    startSessionWithRealUpdater();
    openWindow();
    ASSERT_EQ(content().getRows().size(), 1u);
    const auto& row = *content().getRows().front();
    ASSERT_TRUE(row.needsUpdate.get());
    ASSERT_EQ(row.unavailableReason.get(), "No firmware image for this unit");
    // After the 38-pixel version box and its gap: the reason, in orange, up
    // to the button slot, where no button is.
    auto image = grabWhen("firmware-window-no-image.png", [&](const juce::Image& i) {
        return testing_support::countNear(i, secondLine(row, 68 + 38 + 10, 200), orange, 40) > 40;
    });
    ASSERT_TRUE(image.isValid());
    EXPECT_GT(testing_support::countNear(image, secondLine(row, 68 + 38 + 10, 200), orange, 40), 40);
    EXPECT_GT(testing_support::countNear(image, secondLine(row, 200, 343), orange, 40), 20);
    EXPECT_EQ(testing_support::countNear(image, { 38 + 348, 62 + row.getY() + 16, 100, 33 }, blue, 2), 0);
    EXPECT_FALSE(content().getUpdateAllButton().isEnabled());

    addImage("ORCAALPHA_v1_1_0_bin");
    content().ScanDirect();
    EXPECT_EQ(row.unavailableReason.get(), "");
    image = grabWhen("firmware-window-image-built-in.png", [&](const juce::Image& i) {
        return i.getPixelAt(38 + 348 + 5, 62 + row.getY() + 16 + 5).getARGB() == blue;
    });
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getPixelAt(38 + 348 + 5, 62 + row.getY() + 16 + 5).getARGB(), blue) << "Update";
    EXPECT_EQ(testing_support::countNear(image, secondLine(row, 68 + 38 + 10, 343), orange, 40), 0);
    EXPECT_TRUE(content().getUpdateAllButton().isEnabled());
}

// A run the unit refuses: "Could Not Update" and its reason after it, left
// of "Retry".
TEST_F(FirmwareWindowGuiTest, AFailedRowShowsItsReasonBesideCouldNotUpdate)
{
    addMicrophoneImage();
    tables.setRequiredFirmwareVersions({ { 53, { 1, 0, 9 }, "1.0.9", 0 } });
    std::shared_ptr<hidsim::UsbBootloaderUnit> mic;
    plugBootloaderUnit("QP-R", mic);
    mic->addFault(hidsim::RequestReplyModel::Fault::negative(100).onlyFor('I'));
    startSessionWithRealUpdater();
    openWindow();
    content().getUpdateAllButton().triggerClick();
    ASSERT_TRUE(runRealUpdaterUntil([&] { return !window->busy.get(); }));
    ASSERT_EQ(content().getRows().size(), 1u);
    auto& row = *content().getRows().front();
    ASSERT_TRUE(row.updateFailed.get());
    ASSERT_TRUE(row.getRetryButton().isVisible());
    const auto image = grabWhen("firmware-window-failed-reason.png", [&](const juce::Image& i) {
        return testing_support::countNear(i, secondLine(row, 200, 340), orange, 40) > 40;
    });
    ASSERT_TRUE(image.isValid());
    // "Could Not Update" alone ends near x 180; the reason runs on to the button.
    EXPECT_GT(testing_support::countNear(image, secondLine(row, 68, 180), orange, 40), 40);
    EXPECT_GT(testing_support::countNear(image, secondLine(row, 200, 340), orange, 40), 40);
    EXPECT_EQ(image.getPixelAt(38 + 348 + 5, 62 + row.getY() + 16 + 5).getARGB(), orange) << "Retry";
    EXPECT_EQ(notices.size(), 1u);
}

// The pixels of area (in the content) that differ from what c draws by
// itself, where c covers them fully: what lies over c.
int drawnOver(const juce::Image& shot, juce::Component& c, juce::Rectangle<int> area, juce::Component& content)
{
    const auto own = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    const auto origin = content.getLocalPoint(&c, juce::Point<int>());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto expected = own.getPixelAt(x - origin.x, y - origin.y);
            if (expected.getAlpha() == 0xFF && !testing_support::near(shot.getPixelAt(x, y), expected.getARGB(), 4))
                ++n;
        }
    return n;
}

// A run to its end that fails: the status line that said what the run was
// at goes with the run, and nothing of its text lies over the Retry the row
// then offers in that slot.
TEST_F(FirmwareWindowGuiTest, AFailedRunLeavesNoStatusTextOverTheRetry)
{
    addMicrophoneImage();
    tables.setRequiredFirmwareVersions({ { 53, { 1, 0, 9 }, "1.0.9", 0 } });
    std::shared_ptr<hidsim::UsbBootloaderUnit> mic;
    plugBootloaderUnit("QP-S", mic);
    mic->addFault(hidsim::RequestReplyModel::Fault::negative(100).onlyFor('I'));
    startSessionWithRealUpdater();
    openWindow();
    ASSERT_EQ(content().getRows().size(), 1u);
    auto& row = *content().getRows().front();
    content().getUpdateAllButton().triggerClick();
    ASSERT_TRUE(runRealUpdaterUntil([&] {
        return row.getStatusLabel().isShowing() && row.statusText.get().isNotEmpty();
    })) << "the run's status line";
    ASSERT_TRUE(runRealUpdaterUntil([&] { return !window->busy.get(); })) << "the run at its end";
    ASSERT_EQ(content().getRows().size(), 1u);
    ASSERT_EQ(content().getRows().front().get(), &row) << "the row stays through the run";
    ASSERT_TRUE(row.updateFailed.get());
    EXPECT_TRUE(row.statusText.get().isNotEmpty()) << "what the run said last, kept by the row";

    auto& retry = row.getRetryButton();
    ASSERT_TRUE(retry.isVisible());
    const auto slot = content().getLocalArea(&row, row.getStatusLabel().getBounds().getIntersection(retry.getBounds()));
    ASSERT_FALSE(slot.isEmpty());
    const auto face = content().getLocalPoint(&retry, juce::Point<int>(5, 5));
    const auto image = grabWhen("firmware-window-run-failed.png",
                                [&](const juce::Image& i) { return i.getPixelAt(face.x, face.y).getARGB() == orange; });
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(drawnOver(image, retry, slot, content()), 0) << "pixels of the status text in " << slot.toString();
}

// The updater's own thread reports while the window is closed, opened again
// and destroyed mid-transfer; a window made afterwards over the same session
// lists the device as the run left it.
TEST_F(FirmwareWindowGuiTest, ClosedReopenedAndDestroyedWhileTheUpdaterThreadReports)
{
    addMicrophoneImage();
    tables.setRequiredFirmwareVersions({ { 53, { 1, 0, 9 }, "1.0.9", 0 } });
    std::shared_ptr<hidsim::UsbBootloaderUnit> mic;
    plugBootloaderUnit("QP-T", mic);
    mic->setLatency(hidsim::UsbBootloaderUnit::blockReply, 1);
    startSessionWithRealUpdater(true);
    openWindow();
    int ends = 0;
    sigslot::scoped_connection link = realUpdater->finished.connect([&](FirmwareUpdater::State) { ++ends; });
    const auto moving = [&](const std::function<bool()>& done) {
        return pumpUntil(
            [&] {
                clock.advance(5);
                return done();
            },
            20000);
    };

    content().getUpdateAllButton().triggerClick();
    ASSERT_TRUE(moving([&] { return mic->blocksReceived() > 5; }));
    window->removeFromDesktop();
    ASSERT_TRUE(moving([&] { return mic->blocksReceived() > 20; }));
    openWindow();
    ASSERT_TRUE(moving([&] { return mic->blocksReceived() > 40; }));
    window.reset();
    EXPECT_FALSE(session->firmwareBusy.get()) << "the destroyed window left the session busy";
    ASSERT_TRUE(moving([&] { return ends == 1 && realUpdater->targetId.get() == -1; }));
    EXPECT_EQ(mic->installedImage().size(), 44032u);

    window = std::make_unique<FirmwareUpdateWindow>(*session, *table, *realUpdater, *resetter, *firmwareData);
    openWindow();
    ASSERT_TRUE(
        moving([&] { return content().getRows().size() == 1 && !content().getRows().front()->needsUpdate.get(); }));
    EXPECT_FALSE(window->busy.get());
    EXPECT_FALSE(session->firmwareBusy.get());
}

} // namespace
