// The recordings panel over a session on the virtual HID backend and a
// library over temporary folders: where its folder comes from, the status
// line source by source, the transfer card and the delete question,
// with the program's own translation table installed.
#include "tests/app/recordings/RecordingsTestSupport.h"

#include "app/ApplicationSettings.h"
#include "app/Translations.h"
#include "app/recordings/RecordingsPanel.h"
#include "audio/export/AudioExporter.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/OutputDeviceWatcher.h"
#include "engine/UsbVendorIds.h"
#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "tests/session/IsolatedSessionEnvironment.h"
#include "tests/support/HidUnits.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/WidgetAnnouncer.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"

#include <functional>
#include <string>

namespace {

using namespace recordings_tests;
using testing_support::near;
using UID = BaseSessionInfo::UID;
namespace P = ProductIds;

// Session needs a FirmwareUpdater, so this one fills the place: its three overrides have empty
// bodies, and a call to flash, prepare or retry changes nothing.
class NoFirmwareUpdates final : public FirmwareUpdater
{
public:
    using FirmwareUpdater::FirmwareUpdater;
    void FlashTarget() override {}
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override {}
};

// Options for a FirmwareDataOTA that starts no thread of its own. They hold a pointer to clock,
// not a copy, so the clock must outlive whatever is built from them; in PanelTest it does, being a
// member of the base class.
FirmwareDataOTAOptions offline(Clock& clock)
{
    FirmwareDataOTAOptions options;
    options.startThread = false;
    options.clock = &clock;
    return options;
}

// Fixture that puts a whole RecordingsPanel on top of the base's library, player and manual clock.
// A test chooses a source by setting device, feeds it through session records or settings, and
// reads the outcome from the panel's children. The panel holds on to objects of both classes, so
// it is built last and taken down first.
class PanelTest : public RecordingsTest
{
public:
    PanelTest()
    {
        panel.reset(); // the list panel of the base: the recordings panel builds its own
        installTranslations("en");
        // Installed before the panel is built and taken out only after it is gone, so the panel
        // has this announcer for its whole life.
        setWidgetAnnouncer(&announcer);
        recordings = std::make_unique<RecordingsPanel>(session, device, hid, *player, formats, nextMarker,
                                                       previousMarker, markerSearch, exporter, *contents,
                                                       clearSelection, settings, dialogFree);
        // The bounds and pixel positions checked in the tests are worked out for this size;
        // changing it moves them all.
        recordings->setSize(889, 649);
        recordings->setVisible(true); // as the right panel shows it
    }
    ~PanelTest() override
    {
        // The panel goes while the announcer, and the player and contents it was given by
        // reference, still exist. The base destructor frees those two later.
        recordings.reset();
        // The announcer is a member and dies with the fixture; without this the global pointer
        // would be left dangling for the next test.
        setWidgetAnnouncer(nullptr);
    }

    // A free record of the pool made the device's, connected.
    SessionInfo& record(UID uid)
    {
        // The first record that is free or already carries uid wins, so asking twice for one uid
        // gives the same record as long as no earlier one was freed in between.
        for (auto& r : session.devices())
            if (r.info.uid.isNone() || r.info.uid == uid)
            {
                // The uid is a plain field, connected is a property. With the uid written first,
                // anything that reacts to connected finds the record already under its new id.
                r.info.uid = uid;
                r.info.connected.set(true);
                return r.info;
            }
        // ADD_FAILURE marks the test failed but lets it run on, so a valid reference still has to
        // be returned; the front record serves.
        ADD_FAILURE() << "pool full";
        return session.devices().front().info;
    }

    // Runs what sets a folder and waits for its scan.
    void scanned(const std::function<void()>& act)
    {
        // Cleared before act runs, as act can start the scan itself; clearing afterwards could
        // throw away the very change that is waited for.
        changes.clear();
        act();
        // A fatal assertion leaves only this function. The calling test carries on after a failed
        // wait, so its later checks may fail as well.
        ASSERT_GE(waitForList(), 0);
    }

    // A unit on the HID table; its id.
    int plug(std::uint16_t productId, const std::string& serial)
    {
        handles.push_back(backend.plug({ testing_support::unitDesc(productId, serial), nullptr }));
        // HidDevices runs on the manual clock, so time passes for it only through such a step;
        // callers expect the unit on the table once plug returns.
        clock.advance(250);
        // The id is computed from vendor, product and serial rather than read from the table, so a
        // test can work out the same id on its own.
        return HidDevices::MakeDeviceId(makerUsbVendorId, productId, serial);
    }

    RecordingsPanel::TransferModeOverlay& overlay() { return recordings->GetTransferOverlay(); }
    juce::String status() { return recordings->GetStatusLabel().getText(); }

    // Members are built from top to bottom and each one uses only those above it or in the base:
    // hid takes backend and tables, session takes hid and updater, settings takes watcher and the
    // folder. Moving a line up past something it refers to would hand out an object not yet
    // constructed.
    FirmwareTables tables;
    hidsim::VirtualHidBackend backend { clock };
    HidDevices hid { backend, clock, tables.recognisedProducts };
    FirmwareDataOTA firmwareData { false, "", "", "", offline(clock) };
    NoFirmwareUpdates updater { firmwareData };
    usbaudio::FakeInputGainBackend gains;
    Property_Base<bool> sleepFlag { false };
    Session session { hid, updater, tables, sleepFlag, session_test::isolatedSessionEnvironment(gains, &clock) };
    FakeAudioSystem audio { { "Speakers" }, "Speakers" };
    OutputDeviceWatcher watcher { audio, {} };
    testing_support::TempFolder settingsFolder;
    // The settings file lies in a temporary folder, so localContentsPath set by one test is not
    // carried into another.
    ApplicationSettings settings { watcher, clock, juce::File(settingsFolder.file("Mixara App.settings")) };
    AudioExporter exporter { thread, formats, clock };
    Property_Base<unsigned long long> nextMarker { ~0ull }, previousMarker { ~0ull };
    Property_Base<MarkerSearch> markerSearch { MarkerSearch::Cues };
    Property_Base<bool> dialogFree { true };
    // Starts as a default UID, which stands for no device chosen yet.
    Property_Base<UID> device;
    FakeAccessibilityAnnouncer announcer;
    std::vector<hidsim::UnitHandle> handles;
    // A pointer, because the panel can be built only in the constructor body, once the
    // translations and the announcer are in place.
    std::unique_ptr<RecordingsPanel> recordings;
};

// Session records are matched by UID alone, so these two need no unit plugged into the HID
// backend.
constexpr UID console { BaseSessionInfo::MixaraStudio, 77 };
constexpr UID transmitter { BaseSessionInfo::Airlet2Tx, 78 };

TEST_F(PanelTest, ChildrenTakeTheirPlacesAtEverySize)
{
    struct Case
    {
        int w, h;
        // The waveform takes the full width and up to 255 of the height, the list up to 450 of the
        // width below it, and the export panel what is left. The 250 by 20 bar is centred on the
        // waveform: at 889 by 649 x is (889 - 250) / 2 = 319 and y is (255 - 20) / 2 = 117. At 200
        // by 15 the integer division rounds towards zero, giving -25 and -2.
        juce::Rectangle<int> waveform, list, exportPanel, bar;
    } const cases[] = {
        { 889, 649, { 0, 0, 889, 255 }, { 0, 255, 450, 394 }, { 450, 255, 439, 394 }, { 319, 117, 250, 20 } },
        { 400, 649, { 0, 0, 400, 255 }, { 0, 255, 400, 394 }, { 400, 255, 0, 394 }, { 75, 117, 250, 20 } },
        { 889, 200, { 0, 0, 889, 200 }, { 0, 200, 450, 0 }, { 450, 200, 439, 0 }, { 319, 90, 250, 20 } },
        { 200, 15, { 0, 0, 200, 15 }, { 0, 15, 200, 0 }, { 200, 15, 0, 0 }, { -25, -2, 250, 20 } },
    };
    for (const auto& c : cases)
    {
        recordings->setSize(c.w, c.h);
        SCOPED_TRACE(juce::String(c.w) + "x" + juce::String(c.h));
        EXPECT_EQ(recordings->GetWaveformPanel().getBounds(), c.waveform);
        // The label shares the waveform's rectangle; the status table below never has text and
        // waveform showing together.
        EXPECT_EQ(recordings->GetStatusLabel().getBounds(), c.waveform);
        EXPECT_EQ(recordings->GetListPanel().getBounds(), c.list);
        EXPECT_EQ(recordings->GetExportPanel().getBounds(), c.exportPanel);
        EXPECT_EQ(recordings->GetBusyBar().getBounds(), c.bar);
        // Card and dialog cover the whole panel, not just their visible box, which is how they
        // keep clicks from the children underneath.
        EXPECT_EQ(overlay().getBounds(), recordings->getLocalBounds());
        EXPECT_EQ(recordings->GetDeleteDialog().getBounds(), recordings->getLocalBounds());
    }
    auto& bar = recordings->GetBusyBar();
    EXPECT_EQ(bar.findColour(juce::ProgressBar::foregroundColourId), juce::Colour(0xff545454));
    EXPECT_EQ(bar.findColour(juce::ProgressBar::backgroundColourId), juce::Colour(0xffffffff));
    for (juce::Component* c : std::initializer_list<juce::Component*> { &bar, &recordings->GetStatusLabel() })
    {
        // Both start as true so that the check can pass only if the getter really wrote false. Bar
        // and label lie over the waveform and must let the mouse through to it.
        bool self = true, children = true;
        c->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children);
    }
    for (auto* child : recordings->getChildren())
        EXPECT_FALSE(child->isVisible()) << "nothing shows before the first device";
}

// One row of the status table: how the source is set up, then what shows
// with nothing selected.
class StatusTest;

// An empty text means that the label itself is hidden, not that it shows blank. One flag covers
// list and export panel, as the two appear and vanish together.
struct StatusCase
{
    const char* what;
    std::function<void(StatusTest&)> arrange;
    const char* text;
    bool bar, listAndExport, overlay, waveform;
};

// The table's lambdas are not members of the fixture, so the protected names of the base are
// opened here: contents and wav by using declarations, the folder helpers by public wrappers.
class StatusTest : public PanelTest, public testing::WithParamInterface<StatusCase>
{
public:
    using RecordingsTest::contents;
    using RecordingsTest::wav;
    // Two silent recordings, of 5 and 6 seconds.
    juce::File recordingsFolder() { return deviceFolder("card", { 5, 6 }); }
    juce::File emptyFolder() { return folder("empty"); }
};

// The rows are built before any fixture exists, so they hold only literals and functions;
// everything that touches the panel happens inside arrange, when the test runs.
const StatusCase statusCases[] = {
    { "console not in transfer mode",
      [](StatusTest& t) {
          // The record comes before the device is set, so that the panel finds it at the moment of
          // the switch. A new record is not in transfer mode, which is what brings up the card.
          t.record(console);
          t.device.set(console);
      },
      "", false, true, true, true },
    { "console in a mode neither 0 nor 1",
      [](StatusTest& t) {
          // Only mode 1 counts as transfer mode; another value such as 3 gives the same card as 0.
          t.record(console).console.transferMode.set(TransferModeType(3));
          t.device.set(console);
      },
      "", false, true, true, true },
    { "Continue pressed, waiting for the mode and volume",
      [](StatusTest& t) {
          auto& info = t.record(console);
          t.device.set(console);
          t.recordings->GetTransferOverlay().GetContinueButton().triggerClick();
          // triggerClick posts a message instead of calling the handler, so the message loop has
          // to run before the mode can be seen to change.
          testing_support::pumpFor(20);
          EXPECT_EQ(info.console.transferMode.get(), TransferModeType(1));
      },
      "", true, false, false, false },
    { "console volume scanned, with recordings",
      [](StatusTest& t) {
          auto& s = t;
          auto& info = s.record(console);
          info.console.transferMode.set(TransferModeType(1));
          const auto card = s.recordingsFolder();
          // Choosing the console and learning its path are two steps with a list change each. They
          // are awaited separately, so that the second wait cannot be met by the first change.
          s.scanned([&] { t.device.set(console); });
          // For a console the folder comes from consoleText, whatever its name suggests.
          s.scanned([&] { info.console.consoleText.set(card.getFullPathName()); });
      },
      "Click a recording to get started", false, true, false, false },
    { "scan running",
      [](StatusTest& t) {
          auto& s = t;
          const auto card = s.recordingsFolder();
          // The local library takes its folder from the settings, so the path is in place before
          // the device is chosen.
          t.settings.localContentsPath.set(card.getFullPathName());
          s.scanned([&] { t.device.set(RecordingsPanel::localLibraryDevice); });
          // Set by hand after the real scan has ended: the loading state then holds still for the
          // checks instead of racing a background thread.
          t.contents->loading.set(true);
      },
      "Loading recordings...", true, false, false, false },
    { "scan done, nothing found",
      [](StatusTest& t) {
          auto& s = t;
          const auto empty = s.emptyFolder();
          s.wav(empty, "notes.txt", 0); // a file, so that it is scanned
          t.settings.localContentsPath.set(empty.getFullPathName());
          s.scanned([&] { t.device.set(RecordingsPanel::localLibraryDevice); });
      },
      "No recordings available", false, true, false, false },
    { "transmitter not mounted",
      [](StatusTest& t) {
          t.record(transmitter).massStorageState.set(massStorageRequested);
          t.device.set(transmitter);
      },
      "", true, false, false, false },
    { "transmitter failed to mount, no path",
      [](StatusTest& t) {
          t.record(transmitter).massStorageState.set(massStorageFailed);
          t.device.set(transmitter);
      },
      "There was an error mounting Mass Storage.  Try reconnecting your USB device.", false, false, false, false },
    { "transmitter failed to mount, with a path",
      [](StatusTest& t) {
          auto& s = t;
          auto& info = s.record(transmitter);
          info.massStorageState.set(massStorageFailed);
          // A path outweighs the failed state for the text, which invites a click instead of
          // reporting the error, but list and export panel stay hidden, unlike for a console with
          // a path.
          info.massStorageVolume.set(s.recordingsFolder().getFullPathName());
          s.scanned([&] { t.device.set(transmitter); });
      },
      "Click a recording to get started", false, false, false, false },
    { "local library without a folder", [](StatusTest& t) { t.device.set(RecordingsPanel::localLibraryDevice); }, "",
      true, false, false, false },
    { "volume without a record", [](StatusTest& t) { t.device.set(UID(BaseSessionInfo::ConsoleVolume, 9)); }, "", true,
      false, false, false },
};

TEST_P(StatusTest, ShowsWhatTheTableSays)
{
    const auto& c = GetParam();
    // Checks inside arrange count towards this test, but a fatal one there does not stop the
    // checks below.
    c.arrange(*this);
    // Lets messages posted by the arrangement arrive before the state is read.
    testing_support::pumpFor(10);
    EXPECT_EQ(status(), c.text);
    EXPECT_EQ(recordings->GetStatusLabel().isVisible(), juce::String(c.text).isNotEmpty());
    EXPECT_EQ(recordings->GetBusyBar().isVisible(), c.bar);
    EXPECT_EQ(recordings->GetListPanel().isVisible(), c.listAndExport);
    EXPECT_EQ(recordings->GetExportPanel().isVisible(), c.listAndExport);
    EXPECT_EQ(overlay().isVisible(), c.overlay);
    // The property and the component's visibility are separate things that must agree; the same
    // holds for the waveform's shown below.
    EXPECT_EQ(recordings->transferPromptShown.get(), c.overlay);
    EXPECT_EQ(recordings->GetWaveformPanel().shown.get(), c.waveform);
    EXPECT_EQ(recordings->GetWaveformPanel().isVisible(), c.waveform);
    // Children under the card are out of the screen reader's reach.
    EXPECT_EQ(recordings->GetListPanel().isAccessible(), !c.overlay);
    // The card itself stays reachable even when it is hidden; it is the list behind it that
    // changes.
    EXPECT_TRUE(overlay().isAccessible());
}

INSTANTIATE_TEST_SUITE_P(Sources, StatusTest, testing::ValuesIn(statusCases),
                         [](const testing::TestParamInfo<StatusCase>& info) {
                             // Test names may hold only letters, digits and underscores, and each
                             // must be unique. Punctuation is dropped first and spaces are
                             // replaced after: "scan done, nothing found" becomes
                             // "scan_done_nothing_found".
                             auto name = juce::String(info.param.what)
                                             .retainCharacters(
                                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                             return name.replaceCharacter(' ', '_').toStdString();
                         });

TEST_F(PanelTest, TheBusyBarRunsOnlyWhileThePanelIsVisible)
{
    device.set(RecordingsPanel::localLibraryDevice); // no folder: waiting
    auto& bar = recordings->GetBusyBar();
    ASSERT_TRUE(bar.isVisible());
    recordings->setVisible(false);
    EXPECT_FALSE(bar.isVisible()) << "its animation would keep ticking under the hidden panel";
    // setAlways notifies even when the value is the same, so the panel works out its status again
    // while hidden; that must not bring the bar back.
    contents->loading.setAlways(false); // a status change while hidden
    EXPECT_FALSE(bar.isVisible());
    // The waiting state outlasts the hiding, so the bar returns without the device being set
    // again.
    recordings->setVisible(true);
    EXPECT_TRUE(bar.isVisible());
}

TEST_F(PanelTest, CheckedRecordingsAreCountedAndAnnouncedWhileShowing)
{
    const auto card = deviceFolder("card", { 5, 6, 7 });
    settings.localContentsPath.set(card.getFullPathName());
    scanned([&] { device.set(RecordingsPanel::localLibraryDevice); });
    // The panel is visible but has no window yet, so it is not showing, and the status text set by
    // the scan is not spoken.
    EXPECT_TRUE(announcer.made.empty()) << "nothing is announced off the screen";

    auto* peer = testing_support::showOnDesktop(*recordings, { 40, 40 });
    ASSERT_NE(peer, nullptr);
    for (const auto& [checked, text] : { std::pair<std::vector<int>, const char*> { { 1 }, "1 recording selected" },
                                         { { 0, 1, 2 }, "3 recordings selected" } })
    {
        // checkedIndices is a plain field and tells nobody of its change. The selectedIndex line
        // after it is what makes the panel count again, and it needs setAlways because the second
        // pass sets the same -2.
        contents->checkedIndices = checked;
        contents->selectedIndex.setAlways(-2);
        EXPECT_EQ(status(), text);
        // Checked rows take the waveform away but, unlike loading or waiting, leave list and
        // export panel in place.
        EXPECT_FALSE(recordings->GetWaveformPanel().shown.get());
        EXPECT_TRUE(recordings->GetListPanel().isVisible() && recordings->GetExportPanel().isVisible());
        ASSERT_FALSE(announcer.made.empty());
        EXPECT_EQ(announcer.made.back().text, text);
        EXPECT_EQ(announcer.made.back().priority, AccessibilityAnnouncer::Priority::medium);
    }
    // The three rows are still checked here; a selected row takes precedence, so the count gives
    // way to the waveform.
    contents->selectedIndex.set(1);
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(recordings->GetWaveformPanel().isVisible());
    testing_support::keepScreenshot(recordings->createComponentSnapshot(recordings->getLocalBounds()),
                                    "recordings-panel-selected.png");
    recordings->removeFromDesktop();
}

TEST_F(PanelTest, TheCardAsksEachConsoleByItsName)
{
    // The message carries a line break to fit the card, while the button's description gives the
    // same sentence without it, as it is meant to be read out.
    struct Case
    {
        std::uint16_t product;
        BaseSessionInfo::Type kind;
        const char* message;
        const char* description;
    } const cases[] = {
        { P::mixaraStudio, BaseSessionInfo::MixaraStudio, "Your Mixara Studio will be\n placed into Transfer Mode",
          "Continue: Your Mixara Studio will be placed into Transfer Mode." },
        { P::tidel, BaseSessionInfo::Tidel, "Your Tidel will be\n placed into Transfer Mode",
          "Continue: Your Tidel will be placed into Transfer Mode." },
        { P::mixaraCompact, BaseSessionInfo::MixaraCompact, "Your Mixara Compact will be\n placed into Transfer Mode",
          "Continue: Your Mixara Compact will be placed into Transfer Mode." },
    };
    for (const auto& c : cases)
    {
        // The product number in the serial gives each unit its own id. No session record is made
        // in this loop: the name in the message comes from the HID table.
        const int id = plug(c.product, "T-" + std::to_string(c.product));
        ASSERT_TRUE(hid.GetDeviceInfo(id).has_value());
        device.set(UID(c.kind, id));
        EXPECT_EQ(overlay().GetMessage(), c.message);
        EXPECT_EQ(overlay().GetContinueButton().getDescription(), c.description);
    }
    device.set(UID(BaseSessionInfo::MixaraStudio, 4242)); // not on the table: the message stays
    EXPECT_EQ(overlay().GetMessage(), cases[2].message);

    // The card at its places and colours.
    record(UID(BaseSessionInfo::MixaraCompact, HidDevices::MakeDeviceId(makerUsbVendorId, P::mixaraCompact, "T-79")));
    // The same vendor, product and serial give the same id again, so this uid matches the record
    // made just above.
    device.set(
        UID(BaseSessionInfo::MixaraCompact, HidDevices::MakeDeviceId(makerUsbVendorId, P::mixaraCompact, "T-79")));
    ASSERT_TRUE(overlay().isVisible());
    auto* peer = testing_support::showOnDesktop(*recordings, { 40, 40 });
    ASSERT_NE(peer, nullptr);
    const auto shot = recordings->createComponentSnapshot(recordings->getLocalBounds());
    testing_support::keepScreenshot(shot, "transfer-card.png");
    // The card is 336 by 236 and centred: in 889 by 649 its corner is at (276, 206), so this point
    // lies two pixels inside the left edge.
    EXPECT_TRUE(near(shot.getPixelAt(278, 230), 0xff424242)) << "the card";
    // The colour changes between these two rows, 71 and 72 pixels below the card's top at 206.
    EXPECT_TRUE(near(shot.getPixelAt(440, 277), 0xff2b2b2b));
    EXPECT_TRUE(near(shot.getPixelAt(440, 278), 0xff505050));
    EXPECT_TRUE(near(shot.getPixelAt(300, 400), 0xff424242)) << "left of Continue";
    EXPECT_TRUE(near(shot.getPixelAt(310, 409), 0xffd6d6d6, 12)) << "Continue";
    EXPECT_TRUE(near(shot.getPixelAt(444, 233), 0xffffffff, 40)) << "the icon's arrows";
    // Centred in the card with 29 pixels on either side: 276 + 29 = 305 and 29 + 278 + 29 = 336.
    EXPECT_EQ(overlay().GetContinueButton().getBounds(), juce::Rectangle<int>(305, 392, 278, 34));
    const auto veil = shot.getPixelAt(100, 600);
    // The same spot is taken from the list alone: the list starts at y 255, so panel row 600 is
    // its row 345. The small allowance lets equal brightness pass, so the veil may not lighten the
    // list.
    EXPECT_LT(veil.getBrightness(),
              recordings->GetListPanel().createComponentSnapshot({ 100, 345, 1, 1 }).getPixelAt(0, 0).getBrightness()
                  + 0.001f)
        << "the veil darkens the list";

    // Clicks under the card reach nothing below it.
    EXPECT_EQ(recordings->getComponentAt(100, 600), &overlay());

    // Smaller than the card: drawn centred and clipped.
    overlay().setSize(300, 200);
    const auto small = overlay().createComponentSnapshot({ 0, 0, 300, 200 });
    testing_support::keepScreenshot(small, "transfer-card-small.png");
    EXPECT_TRUE(near(small.getPixelAt(5, 5), 0xff424242)) << "inside the card at (-18, -18)";
    // The dark row from above again: 71 pixels below the card's top, which is now at (200 - 236) /
    // 2 = -18, gives 53.
    EXPECT_TRUE(near(small.getPixelAt(150, 53), 0xff2b2b2b));
    recordings->removeFromDesktop();
}

TEST_F(PanelTest, ContinueAsksForTransferModeAndTheReportHidesTheCard)
{
    auto& info = record(console);
    const auto card = deviceFolder("card", { 5 });
    device.set(console);
    ASSERT_TRUE(overlay().isVisible());
    overlay().GetContinueButton().triggerClick();
    testing_support::pumpFor(20);
    // Continue hides the card at once, before the console has sent any path; until one arrives the
    // panel is in its waiting state.
    EXPECT_FALSE(recordings->transferPromptShown.get());
    EXPECT_EQ(info.console.transferMode.get(), TransferModeType(1));
    EXPECT_FALSE(overlay().isVisible());
    scanned([&] { info.console.consoleText.set(card.getFullPathName()); });
    EXPECT_EQ(status(), "Click a recording to get started");
    EXPECT_EQ(contents->rootPath.get(), card.getFullPathName()) << "the folder as it is";

    // Modes 2 and 255: the card, folder and mount path kept.
    for (int mode : { 2, 255 })
    {
        // Leaving mode 1 for a value other than 0 only covers the panel with the card; the folder
        // survives, and a return to 1 uncovers it.
        info.console.transferMode.set(TransferModeType(mode));
        EXPECT_TRUE(overlay().isVisible()) << mode;
        EXPECT_EQ(recordings->GetListPanel().folder.get(), card.getFullPathName()) << mode;
        EXPECT_EQ(info.console.consoleText.get(), card.getFullPathName()) << mode;
        info.console.transferMode.set(TransferModeType(1));
        EXPECT_FALSE(overlay().isVisible()) << mode;
    }

    // Back to 0: card back, folder and mount path cleared, list emptied.
    info.console.transferMode.set(TransferModeType(0));
    EXPECT_TRUE(overlay().isVisible());
    EXPECT_TRUE(recordings->transferPromptShown.get());
    // Mode 0 means that the volume is gone, so the old path must not linger; otherwise the next
    // transfer would start from a stale folder. The checks follow with no pumping between, so the
    // clearing happens within the set call.
    EXPECT_EQ(recordings->GetListPanel().folder.get(), "");
    EXPECT_EQ(info.console.consoleText.get(), "");
    EXPECT_TRUE(recordings->GetListPanel().GetList().items.isEmpty());
}

TEST_F(PanelTest, DeleteAsksOnceWhateverTheSourceAndOnlyDeleteConfirms)
{
    int shows = 0, confirmations = 0;
    // show carries a bool, and adding it counts only the openings: true adds 1, false adds 0. The
    // connections are scoped because the lambdas refer to locals of this test.
    sigslot::scoped_connection counting = recordings->GetDeleteDialog().show.connect([&](bool s) { shows += s; });
    sigslot::scoped_connection confirming = recordings->deleteConfirmed.connect([&] { ++confirmations; });
    auto& dialog = recordings->GetDeleteDialog();
    EXPECT_EQ(dialog.getLayout(), 1);
    EXPECT_EQ(dialog.content->button1->colour, juce::Colour(0xff851111));
    EXPECT_EQ(dialog.content->button2->colour, juce::Colour(0xff343434));
    EXPECT_EQ(dialog.content->button1->label.getText(), "Delete");
    EXPECT_EQ(dialog.content->button2->label.getText(), "Cancel");

    // A "Mixara" folder as the local library, no console ever current.
    settings.localContentsPath.set(deviceFolder("Mixara", { 5 }).getFullPathName());
    scanned([&] { device.set(RecordingsPanel::localLibraryDevice); });
    auto* peer = testing_support::showOnDesktop(*recordings, { 40, 40 });
    ASSERT_NE(peer, nullptr);
    recordings->deleteRequested();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(dialog.isVisible());
    // dialogFree is shared with the rest of the program's dialogs as a flag: false while the
    // question is open, true again once it closes.
    EXPECT_FALSE(dialogFree.get());
    EXPECT_FALSE(recordings->GetListPanel().isAccessible() || overlay().isAccessible());
    EXPECT_TRUE(dialog.isAccessible());
    testing_support::keepScreenshot(recordings->createComponentSnapshot(recordings->getLocalBounds()),
                                    "delete-dialog.png");
    auto& cancel = *dialog.content->button2;
    // The click enters through the window, so it lands on whatever is topmost. The panel is itself
    // the desktop window, so the button's centre in panel coordinates is also the point in the
    // peer.
    testing_support::clickThroughPeer(
        *peer, recordings->getLocalPoint(&cancel, cancel.getLocalBounds().getCentre()).toFloat());
    testing_support::pumpFor(20);
    EXPECT_EQ(confirmations, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialogFree.get() && recordings->GetListPanel().isAccessible());

    // Consoles coming and going add no further questions.
    record(console);
    for (int i = 0; i < 3; ++i)
    {
        // Each switch runs the panel's device handling again. If a switch added one more
        // connection for the question, a single request would be counted several times below.
        device.set(console);
        device.set(RecordingsPanel::localLibraryDevice);
    }
    // Only shows is reset. confirmations is still 0 from the cancelled round, so the 1 expected at
    // the end belongs to the Delete click alone.
    shows = 0;
    recordings->deleteRequested();
    EXPECT_EQ(shows, 1) << "one request, one question";
    auto& del = *dialog.content->button1;
    testing_support::clickThroughPeer(*peer,
                                      recordings->getLocalPoint(&del, del.getLocalBounds().getCentre()).toFloat());
    testing_support::pumpFor(20);
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(dialog.isVisible());
    recordings->removeFromDesktop();
}

TEST_F(PanelTest, BadSourcesLeaveTheWaitingStateOrAPlainFolder)
{
    // A record released while its recordings show.
    auto& info = record(transmitter);
    const auto card = deviceFolder("card", { 5 });
    info.massStorageVolume.set(card.getFullPathName());
    scanned([&] { device.set(transmitter); });
    EXPECT_EQ(status(), "Click a recording to get started");
    info.massStorageVolume.set({});
    // With the uid gone the record no longer belongs to the chosen transmitter, so the failed
    // state set next must not be taken for that device's.
    info.uid = UID();
    info.massStorageState.set(massStorageFailed);
    EXPECT_EQ(status(), "") << "no record, no mount error";
    EXPECT_TRUE(recordings->GetBusyBar().isVisible());

    // Another kind keeps folder and state.
    const auto folderBefore = recordings->GetListPanel().folder.get();
    // This kind gives the panel no folder of its own, so the one already shown stays rather than
    // being cleared.
    device.set(UID(BaseSessionInfo::Sable2, 3));
    EXPECT_EQ(recordings->GetListPanel().folder.get(), folderBefore);

    // A volume path of 4 KB: a folder like any other, nothing found.
    const juce::String longPath = "/" + juce::String::repeatedString("a", 4095);
    auto& volume = record(UID(BaseSessionInfo::ConsoleVolume, 5));
    // A ConsoleVolume record brings its path in consoleLabel, where a console uses consoleText and
    // a transmitter massStorageVolume. The path is one slash and 4095 letters, 4096 characters in
    // all.
    volume.consoleLabel.set(longPath);
    device.set(volume.uid);
    testing_support::pumpFor(50);
    EXPECT_EQ(recordings->GetListPanel().folder.get(), longPath);
    EXPECT_EQ(contents->GetNumRecordings(), 0);
}

} // namespace

// Each switch can overtake a scan still running on the background thread. The folders hold 8 and 2
// recordings, so a late result of the wrong one shows in the count.
TEST_F(PanelTest, TwoHundredFolderSwitchesWhileScanningEndOnTheLastFolder)
{
    const auto many = deviceFolder("many", { 1, 2, 3, 4, 5, 6, 7, 8 });
    const auto few = deviceFolder("few", { 1, 2 });
    auto& info = record(transmitter);
    info.massStorageVolume.set(few.getFullPathName());
    settings.localContentsPath.set(many.getFullPathName());
    for (int i = 0; i < 200; ++i)
    {
        // Even passes take the library, odd ones the transmitter; the last, 199, is odd.
        device.set(i % 2 == 0 ? RecordingsPanel::localLibraryDevice : transmitter);
        if (i % 7 == 0)
            testing_support::pumpFor(1); // some results arrive, most are dropped
    }
    // The last switch went to the transmitter's two recordings.
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] { return !contents->loading.get() && contents->GetNumRecordings() == 2; }, 60000));
    // A result of an overtaken scan could still be on its way when the count first reads 2; this
    // gives it time to arrive and be noticed.
    testing_support::pumpFor(50);
    EXPECT_EQ(contents->GetNumRecordings(), 2);
    // The rows on screen are checked as well as the library, since the list is filled from it and
    // could lag behind.
    EXPECT_EQ(recordings->GetListPanel().GetList().items.size(), 2);
    EXPECT_EQ(status(), "Click a recording to get started");
}
