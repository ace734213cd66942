// The wireless pages' base, storage panel, button-mode chooser and pairing
// row on the program's session (records made to look connected), in windows
// on the virtual display; the confirmation answered by the test, the
// storage sizes beside df's, the dates beside ICU's own.
#include "tests/session/ProgramSessionFixture.h"

#include "audio/formats/RecordingMetadata.h"
#include "platform/desktop/DateFormat.h"
#include "platform/storage/FatVolume.h"
#include "ui/mics/wireless/Airlet2SettingsBase.h"
#include "ui/mics/wireless/Confirmation.h"
#include "ui/mics/wireless/WirelessButtonModePopOver.h"
#include "ui/mics/wireless/WirelessStorage.h"
#include "ui/mics/wireless/WirelessTxPairing.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using K = BaseSessionInfo;
using UID = BaseSessionInfo::UID;
using testing_support::pumpUntil;

// A confirmation the test answers.
struct HeldConfirmation : Confirmation
{
    // The question is stored and ask returns at once, so a test can change things between question
    // and answer. The answer stays null until something was asked, which is what the tests wait
    // for; a second question replaces the first.
    void ask(const juce::MessageBoxOptions& o, Answer a) override
    {
        options = o;
        answer = std::move(a);
    }
    juce::MessageBoxOptions options;
    Answer answer;
};

// A page with storage, as the Airlet page builds it.
class PageWithStorage : public Airlet2SettingsBase
{
public:
    // The references go on to the base, so the session, signal, properties and formatter have to
    // outlive the page. The storage panel is added once the base is complete.
    PageWithStorage(OrvaneSession& s, sigslot::signal<>& d, Property_Base<UID>& r, Property_Base<bool>& h,
                    Airlet2DiskFormatter& f, int header = 112, bool clock = true)
        : Airlet2SettingsBase(s, d, r, header, clock, h)
    {
        storage = std::make_unique<WirelessStorage>(s, f);
        addAndMakeVisible(*storage);
    }
    void showStorage(bool shown, bool quality)
    {
        storage->showRecordingQuality.set(quality);
        storage->setVisible(shown);
        // Neither a changed visibility nor the quality flag alters the page's own bounds, so the
        // rows are laid out again by hand.
        resized();
    }
    // These three open members inherited from the base, so that the layout test can measure them.
    juce::Label& powerCaption() { return powerLabel; }
    juce::Label& batteryCaption() { return batteryLabel; }
    juce::TextButton& diagnostics() { return diagnosticsButton; }
};

// Gives the tests below a session with the translations loaded, plus the signal and the two
// properties a page reports through. The fixture owns these and makePage hands out references, so
// pages have to end with the test body.
class WirelessPageBase : public session_test::ProgramSessionFixture
{
protected:
    // The program's own translation table, as start-up installs it.
    void SetUp() override
    {
        ProgramSessionFixture::SetUp();
        const juce::File table(testing_support::sourceRoot() + "/resources/Translations.txt");
        // A failed ASSERT in SetUp keeps the test body from running, so a missing table shows as
        // such and not as a string of wrong texts.
        ASSERT_TRUE(table.existsAsFile());
        // JUCE takes ownership of the new table and deletes it when another is installed.
        juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(table, false));
    }
    void TearDown() override
    {
        // The mappings belong to the whole process, so they are dropped here to keep later tests
        // from inheriting them.
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        ProgramSessionFixture::TearDown();
    }
    // Puts a device of the given kind and number in a session slot. Loops call it again for the
    // same slot with a new number, which gives every case a uid of its own.
    SessionInfo& unit(size_t slot, std::uint32_t kind, int id) { return connect(slot, makeUid(kind, id)); }
    std::unique_ptr<PageWithStorage> makePage(int header = 112, bool clock = true)
    {
        return std::make_unique<PageWithStorage>(*program, diagnostics, reselect, hidden, *formatter, header, clock);
    }

    sigslot::signal<> diagnostics;
    Property_Base<UID> reselect;
    Property_Base<bool> hidden { false };
};

// Checks the layout for a range of sizes first, then the height the page chooses itself, and last
// the colours drawn with a transmitter bound.
TEST_F(WirelessPageBase, RowsStack7ApartUnderTheHeaderAndTheColumnsShrinkFromTheRight)
{
    struct Case
    {
        std::string name;
        // The size given to the page and the header height given to its constructor; the header is
        // cut off where the page is shorter.
        int width, height, header;
        bool storage, quality, clock;
        std::vector<int> rowTops; // battery, storage, clock, diagnostics (-1: none)
        // The width left for the battery indicator and the x where the power button's slice
        // begins.
        int indicatorWidth, powerX;
    };
    // In the first case the battery row starts at 112 + 7 = 119 and the next 48 further on, at
    // 167. Storage with quality is 137 high plus the gap, which leads to 311, and the clock row
    // takes 71, which leads to 382. Without quality the storage is 108 high, so the clock moves up
    // to 282. Where the header fills the page, the rows are squeezed to its bottom edge at 100.
    const std::vector<Case> cases = {
        { "all rows", 600, 600, 112, true, true, true, { 119, 167, 311, 382 }, 325, 530 },
        { "storage without quality", 600, 600, 112, true, false, true, { 119, 167, 282, 353 }, 325, 530 },
        { "no storage, no clock", 600, 600, 137, false, false, false, { 144, -1, -1, 192 }, 325, 530 },
        { "narrower than the columns", 400, 600, 112, false, false, true, { 119, -1, 167, 238 }, 195, 400 },
        { "header taller than the page", 600, 100, 112, false, false, true, { 100, -1, 100, 100 }, 325, 530 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto page = makePage(c.header, c.clock);
        page->showStorage(c.storage, c.quality);
        page->setBounds(0, 0, c.width, c.height);
        EXPECT_EQ(page->getHeaderBounds(), juce::Rectangle<int>(0, 0, c.width, std::min(c.height, c.header)));
        auto& battery = page->getBatteryIndicator();
        EXPECT_EQ(battery.getY(), c.rowTops[0]);
        // The value column starts at 205 and is up to 325 wide, so it ends at 530. On a page 400
        // wide, 195 remain and nothing is left for the button slice.
        EXPECT_EQ(battery.getX(), std::min(c.width, 205));
        EXPECT_EQ(battery.getWidth(), c.indicatorWidth);
        EXPECT_EQ(page->batteryCaption().getWidth(), std::min(c.width, 192));
        if (c.storage)
        {
            EXPECT_EQ(page->getStorage()->getY(), c.rowTops[1]);
            EXPECT_EQ(page->getStorage()->getHeight(), c.quality ? 137 : 108);
        }
        if (c.clock && c.height >= 600)
        {
            // The button is 28 high, so adding 14 gives its centre, which has to lie 32 below the
            // top of the clock row.
            EXPECT_EQ(page->getSyncClockButton().getY() + 14, c.rowTops[2] + 32);
        }
        // the 28-pixel slices right of the value column, squares centred on them
        const auto power = page->getPowerButton().getBounds();
        EXPECT_EQ(power.getWidth(), 28);
        // On the page 100 high the rows have no height left, so centres in them are checked for
        // the full-height pages only.
        if (c.height >= 600)
        {
            // At 600 wide the slice from 530 has its full 28 pixels and the centre is 544. At 400
            // the slice has no width, so the centre falls on the page's edge at 400 while the
            // button keeps its 28 pixels.
            EXPECT_EQ(power.getCentreX(), c.powerX + std::min(28, c.width - c.powerX) / 2);
            EXPECT_EQ(power.getCentreY(), c.rowTops[0] + 20);
            EXPECT_EQ(page->diagnostics().getBounds().getCentreY(), c.rowTops[3] + 22);
            EXPECT_EQ(page->powerCaption().getRight(), c.powerX - 13);
        }
    }
    // The height the page asks for: header and rows.
    auto page = makePage(112, true);
    // Battery, clock and diagnostics rows take 48, 71 and 52, which makes 283 with the header. The
    // storage panel is not counted, so the page below gets its 144 added by hand.
    EXPECT_EQ(page->getHeight(), 112 + 48 + 71 + 52);
    EXPECT_EQ(page->getWidth(), 1);

    // A transmitter bound, its storage shown: the rows' colour between 7-pixel gaps
    auto& tx = unit(0, K::Airlet2Tx, 43);
    tx.wirelessStatus.set(80);
    tx.deviceSwitch.set(true);
    tx.massStorageState.set(massStorageRequested);
    // Replaced before a target is bound, so that the panel's reading comes from these fixed sizes
    // and no real volume is asked.
    page->getStorage()->spaceQuery = [](const std::string&) {
        return std::optional<WirelessStorage::Space>({ 8000000000ull, 3000000000ull });
    };
    // The panel has a target property of its own beside the page's, so both are set.
    page->getStorage()->targetDevice.set(tx.uid);
    page->targetDevice.set(tx.uid);
    page->showStorage(true, true);
    page->setBounds(0, 0, 700, 112 + 48 + 144 + 71 + 52);
    const auto shot = drawing::snapshot(*page);
    window_testing::keepShot(shot, "page-base-with-storage.png");
    // The header ends at 112, so 116 is in the first gap and 121 in the battery row. That row ends
    // at 160, so 164 is in the second gap and 170 in the storage. The gaps are transparent and
    // show whatever lies behind the page.
    for (const auto& [y, argb] : std::vector<std::pair<int, juce::uint32>> {
             { 50, 0xff444548 }, { 116, 0x00000000 }, { 121, 0xff444548 }, { 164, 0x00000000 }, { 170, 0xff444548 } })
        EXPECT_TRUE(drawing::near(shot.getPixelAt(100, y), argb)) << y << " " << drawing::hex(shot.getPixelAt(100, y));
    // the power button on, in blue
    const auto power = page->getPowerButton().getBounds();
    // Three pixels inside the left edge is the button's face, clear of the symbol in its middle.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(power.getX() + 3, power.getCentreY()), 0xff4681cd, 8))
        << drawing::hex(shot.getPixelAt(power.getX() + 3, power.getCentreY()));
}

// One receiver's record is bound to the page, and the test works both ways: changes to the record
// have to show, and clicks have to change the record.
TEST_F(WirelessPageBase, BindsBatteryAndPowerOfTheTargetAndActsOnItsRecord)
{
    auto& rx = unit(0, K::Airlet2Rx, 41);
    rx.wirelessStatus.set(0);
    auto page = makePage();
    page->setBounds(0, 0, 600, 400);
    page->targetDevice.set(rx.uid);

    // A level above 100 is shown as 100. The full bar is 24 pixels wide, so level 50 gives 12.
    struct Battery
    {
        unsigned char level;
        const char* description;
        int barWidth;
    };
    for (const auto& b :
         std::vector<Battery> { { 0, " 0%", 0 }, { 50, " 50%", 12 }, { 100, " 100%", 24 }, { 255, " 100%", 24 } })
    {
        SCOPED_TRACE(int(b.level));
        // Set while the page is already bound, so the indicator has to follow the record's signal
        // and is not bound anew.
        rx.wirelessStatus.set(b.level);
        auto& indicator = page->getBatteryIndicator();
        EXPECT_EQ(indicator.getDescription(), b.description);
        const auto shot = drawing::snapshot(indicator);
        // The green pixels of the middle line are counted over the first 48 columns; the limit of
        // 1 either way allows for a blended end of the bar.
        int green = 0;
        const int y = indicator.getHeight() / 2;
        for (int x = 0; x < 48; ++x)
            green += drawing::near(shot.getPixelAt(x, y), 0xff65c979, 24) ? 1 : 0;
        EXPECT_NEAR(green, b.barWidth, 1);
        if (b.level == 100)
            window_testing::keepShot(shot, "battery-100.png");
    }

    // LEDs: 223 <-> 254, anything else becomes bright
    for (const auto& [from, to] : std::vector<std::pair<int, int>> { { 223, 254 }, { 254, 223 }, { 7, 223 } })
    {
        rx.ledBrightness.set(WirelessDeviceTypes::LEDsBrightnessType(from));
        // triggerClick posts the click and returns, so the result is waited for instead of read
        // straight away.
        page->getLedsButton().triggerClick();
        // The copy from = from is needed because in C++17 a lambda cannot capture a structured
        // binding by its name.
        ASSERT_TRUE(pumpUntil([&, from = from] { return int(rx.ledBrightness.get()) != from; }))
            << "the LEDs' new brightness";
        EXPECT_EQ(int(rx.ledBrightness.get()), to) << from;
    }
    // coarse gain 0 -> 1 -> 2 -> 0; outside the steps to the first
    rx.coarseGain.set(WirelessDeviceTypes::coarseLow);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i)
    {
        // The value before the click is kept so that the wait ends at the first change, whatever
        // the new step is.
        const int before = rx.coarseGain.get();
        page->getGainButton().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return int(rx.coarseGain.get()) != before; })) << "the next coarse gain";
        seen.push_back(rx.coarseGain.get());
    }
    EXPECT_EQ(seen, (std::vector<int> { 1, 2, 0 }));
    // From 9 the gain goes to 0. Counting on and wrapping at three would give 10 % 3 = 1, so this
    // case tells the two ways apart.
    rx.coarseGain.set(WirelessDeviceTypes::CoarseGain(9));
    page->getGainButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return int(rx.coarseGain.get()) != 9; })) << "the coarse gain off its odd step";
    EXPECT_EQ(int(rx.coarseGain.get()), 0);

    // output mode only while it may be switched
    rx.receiverSetting.set(1);
    rx.pairingSwitch.set(false);
    page->getModeButton().triggerClick();
    // Nothing is expected to happen, so there is no change to wait for. The loop runs for a while
    // to give a wrong switch the time to show.
    testing_support::pumpFor(50);
    EXPECT_EQ(rx.receiverSetting.get(), 1);
    rx.pairingSwitch.set(true);
    page->getModeButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return rx.receiverSetting.get() == 0; })) << "the output mode switched";
    EXPECT_EQ(rx.receiverSetting.get(), 0);

    // power: the unit to select again first, then the switch inverted
    rx.deviceSwitch.set(true);
    EXPECT_EQ(page->getPowerButton().getDescription(), "Power Toggle On");
    // Both handlers write to one list, so it shows which signal came first and not just that both
    // came.
    std::vector<std::string> order;
    sigslot::scoped_connection a = reselect.changed.connect(
        [&](UID u) { order.push_back("reselect " + std::to_string(u.unit())); });
    sigslot::scoped_connection p = rx.deviceSwitch.changed.connect(
        [&](bool on) { order.push_back(on ? "on" : "off"); });
    // The reselection has to be sent while the unit is still on: once the switch is off, the unit
    // may leave, and the page needs to know which one to return to.
    page->getPowerButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return order.size() >= 2; })) << "the reselection and the power switch";
    EXPECT_EQ(order, (std::vector<std::string> { "reselect 41", "off" }));
    EXPECT_EQ(page->getPowerButton().getDescription(), "Power Toggle Off");
    EXPECT_EQ(page->getPowerButton().getOffColour().getARGB(), 0xff787c7cu);

    int requests = 0;
    // Counts the requests, so that one click asking twice would be noticed.
    sigslot::scoped_connection d = diagnostics.connect([&] { ++requests; });
    page->getDiagnosticsButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return requests > 0; })) << "the diagnostics asked for";
    EXPECT_EQ(requests, 1);

    // a target without a record binds nothing and keeps what is shown
    page->targetDevice.set(makeUid(K::Airlet2Rx, 999));
    rx.wirelessStatus.set(33);
    EXPECT_EQ(page->getBatteryIndicator().getDescription(), " 100%");
}

TEST_F(WirelessPageBase, ShowsTheSharedHeaderValuesAndFollowsVisibility)
{
    auto page = makePage();
    // Called directly with no target set: these methods show a value on the header's buttons and
    // need no record.
    page->ShowLedsBrightness(WirelessDeviceTypes::ledsBright);
    EXPECT_EQ(page->getLedsButton().getButtonText(), "Bright");
    EXPECT_FLOAT_EQ(page->getLedsButton().drawingValue.get(), 0.19f);
    page->ShowLedsBrightness(WirelessDeviceTypes::ledsMid);
    EXPECT_EQ(page->getLedsButton().getButtonText(), "Dim");
    // Kept as a pointer and compared as one below, so an equal picture put in anew would count as
    // a change.
    const auto* dimmed = page->getLedsButton().getNormalImage();
    ASSERT_NE(dimmed, nullptr);
    // Any other value: no word, no margin, the icon as it was.
    for (const int other : { 0, 3, 255 })
    {
        page->ShowLedsBrightness(WirelessDeviceTypes::LEDsBrightnessType(other));
        EXPECT_EQ(page->getLedsButton().getButtonText(), "") << other;
        EXPECT_FLOAT_EQ(page->getLedsButton().drawingValue.get(), 0.0f) << other;
        EXPECT_EQ(page->getLedsButton().getNormalImage(), dimmed) << other;
    }
    const std::vector<std::string> gains { "Low", "Mid", "High", "" };
    for (int g = 0; g < 4; ++g)
    {
        // The fourth round passes 7, a value outside the three steps, which has to clear the word
        // and not leave "High" standing.
        page->ShowCoarseGain(WirelessDeviceTypes::CoarseGain(g == 3 ? 7 : g));
        EXPECT_EQ(page->getGainButton().getButtonText().toStdString(), gains[size_t(g)]);
    }
    page->ShowOutputMode(1);
    EXPECT_EQ(page->getModeButton().getDescription(), "Mode Merged");
    page->ShowOutputMode(0);
    EXPECT_EQ(page->getModeButton().getDescription(), "Mode Split");

    // A new component starts invisible, so this first call is a real change. The property holds
    // the opposite of the page's visibility.
    page->setVisible(true);
    EXPECT_FALSE(hidden.get());
    page->setVisible(false);
    EXPECT_TRUE(hidden.get());
}

// TZ for one test, put back after it.
struct ZoneForTest
{
    // The old value is copied before setenv, as the pointer from getenv may no longer hold it
    // afterwards. tzset makes the C library take up the new zone. TZ belongs to the whole process,
    // so one of these at a time is the limit.
    explicit ZoneForTest(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            previous = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneForTest()
    {
        // Two ways back: a zone that was set is restored, and where none was set the variable is
        // removed, so the system's own zone counts again.
        if (previous)
            ::setenv("TZ", previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> previous;
};

TEST_F(WirelessPageBase, TheClockIsSetToLocalWallTimeAndShownWithOnlyTheDayPeriodUpperCase)
{
    {
        // UTC+10 all year round
        ZoneForTest zone("Australia/Brisbane");
        auto& tx = unit(0, K::Airlet2Tx, 42);
        auto page = makePage();
        page->targetDevice.set(tx.uid);
        // The click is handled some time later, so the clock is read on both sides of it and the
        // unit's time has to fall between the two, shifted by the offset of 10 * 3600 = 36000
        // seconds.
        const auto before = static_cast<std::int64_t>(std::time(nullptr));
        page->getSyncClockButton().triggerClick();
        // A value of 0 stands for a clock not set yet, so the wait ends as soon as the page has
        // written one.
        ASSERT_TRUE(pumpUntil([&] { return tx.deviceTime.get() != 0; })) << "the clock set at the unit";
        const auto after = static_cast<std::int64_t>(std::time(nullptr));
        EXPECT_GE(std::int64_t(tx.deviceTime.get()), before + 36000);
        EXPECT_LE(std::int64_t(tx.deviceTime.get()), after + 36000);
        EXPECT_EQ(wirelessClockOffsetSeconds(before), 36000);
        // shown as the computer's local time
        EXPECT_EQ(page->getTimeLabel().getText(),
                  wirelessClockText(tx.deviceTime.get(), 36000, platform::userDateLocale(), {}));
    }

    // 2024-06-01 12:05 UTC in Berlin, the unit's clock at UTC
    const unsigned int t = 1717243500;
    // juce::Time counts milliseconds. The value is widened first, since 1717243500 * 1000 does not
    // fit into 32 bits.
    const juce::Time instant(juce::int64(t) * 1000);
    struct Case
    {
        std::string locale, want;
    };
    // Berlin is two hours ahead of UTC in June, so 12:05 becomes 14:05. German and French have no
    // day period and are written out in full. The others are built from the plain date text:
    // U+202F is turned into an ordinary space, and for en_AU "pm" into "PM", while the names of
    // day and month keep their case.
    const std::vector<Case> cases = {
        { "de_DE", "Samstag, 1. Juni 2024 um 14:05" },
        { "fr_FR", "samedi 1 juin 2024 \xc3\xa0 14:05" },
        { "ja_JP", FormatRecordingDate(instant, true, true, "ja_JP", "Europe/Berlin").toStdString() },
        { "en_US", FormatRecordingDate(instant, true, true, "en_US", "Europe/Berlin")
                       .replace(juce::CharPointer_UTF8("\xe2\x80\xaf"), " ")
                       .toStdString() },
        { "en_AU", FormatRecordingDate(instant, true, true, "en_AU", "Europe/Berlin")
                       .replace("pm", "PM")
                       .replace(juce::CharPointer_UTF8("\xe2\x80\xaf"), " ")
                       .toStdString() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // The offset of 0 says that the unit's clock holds UTC. The zone passed last is the one
        // the text is shown in.
        const auto shown = wirelessClockText(t, 0, c.locale, "Europe/Berlin");
        EXPECT_EQ(shown.toStdString(), c.want);
        EXPECT_FALSE(shown.containsChar(juce::juce_wchar(0x202f)));
    }
    EXPECT_TRUE(wirelessClockText(t, 0, "en_US", "Europe/Berlin").endsWith(" PM"));
    EXPECT_TRUE(wirelessClockText(t, 0, "ja_JP", "Europe/Berlin").containsChar(juce::juce_wchar(0x571f))); // 土
}

// --- storage -------------------------------------------------------------------------

class StoragePanel : public WirelessPageBase
{
protected:
    // The base's SetUp runs first, because the panel is built on the session and the formatter.
    // The panel then gets a confirmation and a space query from the test, so that no alert opens
    // and no volume is read.
    void SetUp() override
    {
        WirelessPageBase::SetUp();
        panel = std::make_unique<WirelessStorage>(*program, *formatter);
        panel->setBounds(0, 0, 600, 137);
        panel->confirmation = &held;
        panel->spaceQuery = [this](const std::string& path) -> std::optional<WirelessStorage::Space> {
            // The paths are kept in the order asked, which lets a test check that the panel asked
            // for the right volume.
            asked.push_back(path);
            return space;
        };
        // Counts how often the formatter starts; this is how the delete tests tell that something
        // was or was not set off.
        startedLink = formatter->started.connect([this](Airlet2DiskFormatter::State) { ++starts; });
    }
    void TearDown() override
    {
        // The panel refers to the session and the formatter, so it has to go before the base takes
        // them down.
        panel.reset();
        WirelessPageBase::TearDown();
    }
    // A transmitter whose storage is ready to read. The path is set before the state, since a
    // requested volume with an empty path counts as still being worked out.
    SessionInfo& mounted(size_t slot, std::uint32_t kind, int id, const char* path = "/media/tx")
    {
        auto& r = unit(slot, kind, id);
        r.massStorageVolume.set(path);
        r.massStorageState.set(massStorageRequested);
        return r;
    }

    std::unique_ptr<WirelessStorage> panel;
    HeldConfirmation held;
    std::optional<WirelessStorage::Space> space;
    std::vector<std::string> asked;
    int starts = 0;
    sigslot::scoped_connection startedLink;
};

// Each case fills one record, binds it, and compares everything the panel shows. The later part
// changes a record that stays bound.
TEST_F(StoragePanel, TurnsFreeSpaceIntoHoursAndShowsTheVolumesState)
{
    const std::uint64_t total = 8000000000ull;
    // The bytes one compressed hour takes, about 90.3 million. A free 1000000000 divided by it is
    // 11.07, and the panel shows the whole hours, 11.
    const double compressed = 10749600000.0 / 119.0;
    // The state, path and space go in; usage and the four flags are what comes out. A space
    // without a value stands for a query that failed.
    struct Case
    {
        std::string name;
        std::uint32_t kind;
        int state;
        const char* path;
        std::optional<WirelessStorage::Space> space;
        int quality, mode;
        std::string text;
        double usage;
        bool deletable, overwrite, qualityEnabled, busy;
    };
    // Free space is divided by the bytes per hour and rounded down: at 691200000 a free 1000000000
    // gives 1.45, so 1 hour. A "+" follows the number for Airlet2Tx, but not for the two kinds
    // with one rate. A volume with hardly anything used still shows 0.09, so the bar is not empty.
    // A total of 0 counts as unreadable and not as full. Recording modes 1 and 3 lock the quality,
    // 0 and 2 leave it open.
    const std::vector<Case> cases = {
        { "compressed", K::Airlet2Tx, 1, "/v", WirelessStorage::Space { total, 1000000000 }, 0, 0,
          "11+ hours remaining", 7.0 / 8.0, true, false, true, false },
        { "uncompressed", K::Airlet2Tx, 1, "/v", WirelessStorage::Space { total, 1000000000 }, 1, 2,
          "1+ hours remaining", 7.0 / 8.0, true, false, true, false },
        { "kind 11 at one rate", K::VesperTx, 1, "/v", WirelessStorage::Space { total, 1000000000 }, 0, 0,
          "1 hours remaining", 7.0 / 8.0, true, false, true, false },
        { "kind 12 at one rate", K::Airlet3Tx, 1, "/v", WirelessStorage::Space { total, 1000000000 }, 1, 0,
          "1 hours remaining", 7.0 / 8.0, true, false, true, false },
        { "exact multiple", K::VesperTx, 1, "/v", WirelessStorage::Space { total, 691200000ull * 3 }, 0, 0,
          "3 hours remaining", 1.0 - 691200000.0 * 3 / total, true, false, true, false },
        { "nearly empty", K::Airlet2Tx, 1, "/v", WirelessStorage::Space { total, total - 1000 }, 0, 0,
          std::to_string(int((total - 1000) / compressed)) + "+ hours remaining", 0.09, true, false, true, false },
        { "full", K::Airlet2Tx, 1, "/v", WirelessStorage::Space { total, 0 }, 0, 0,
          "No free space. Oldest recordings will be overwritten", 1.0, true, true, true, false },
        { "path not known yet", K::Airlet2Tx, 1, "", WirelessStorage::Space { total, 0 }, 0, 0, "Calculating...", -1.0,
          false, false, false, true },
        { "mounting failed", K::Airlet2Tx, 2, "/v", std::nullopt, 0, 0,
          "There was an error mounting Mass Storage.  Try reconnecting your USB device.", 0.0, false, false, true,
          false },
        { "not mounted", K::Airlet2Tx, 0, "/v", std::nullopt, 0, 0, "", 0.0, false, false, true, false },
        { "the volume cannot be asked", K::Airlet2Tx, 1, "/v", std::nullopt, 0, 0,
          "The recording storage could not be read", 0.0, false, false, true, false },
        { "total and free 0", K::Airlet2Tx, 1, "/v", WirelessStorage::Space { 0, 0 }, 0, 0,
          "The recording storage could not be read", 0.0, false, false, true, false },
        { "always records: quality fixed", K::Airlet2Tx, 1, "/v", WirelessStorage::Space { total, 1000000000 }, 0, 1,
          "11+ hours remaining", 7.0 / 8.0, true, false, false, false },
        { "by button: quality fixed", K::Airlet2Tx, 1, "/v", WirelessStorage::Space { total, 1000000000 }, 0, 3,
          "11+ hours remaining", 7.0 / 8.0, true, false, false, false },
    };
    int id = 100;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        space = c.space;
        // The number goes up with each case, so the target differs from the one before and the
        // panel has to bind again.
        auto& r = unit(0, c.kind, ++id);
        r.recordingQuality.set(static_cast<unsigned char>(c.quality));
        r.recordingMode.set(WirelessTxDeviceTypes::RecordingModeType(c.mode));
        r.massStorageVolume.set(c.path);
        r.massStorageState.set(MassStorageState(c.state));
        // Set after the record is complete, so the panel reads the whole state in one binding.
        panel->targetDevice.setAlways(r.uid);
        EXPECT_EQ(panel->getStatusText().getText().toStdString(), c.text);
        EXPECT_NEAR(panel->getUsage(), c.usage, 1e-9);
        // A usage of -1 is outside 0 to 1, which makes a JUCE progress bar show that it is working
        // without an amount.
        EXPECT_NEAR(panel->getUsageBar().getValue(), c.usage, 1e-9);
        EXPECT_EQ(panel->getDeleteButton().isEnabled(), c.deletable);
        ASSERT_NE(panel->getOverwriteIcon(), nullptr);
        EXPECT_EQ(panel->getOverwriteIcon()->isVisible(), c.overwrite);
        EXPECT_EQ(panel->getQualitySelector().isEnabled(), c.qualityEnabled);
        EXPECT_EQ(panel->busy.get(), c.busy);
        // While busy the bar is dimmed to a quarter, so an amount that is not known yet does not
        // look like a result.
        EXPECT_NEAR(panel->getUsageBar().getAlpha(), c.busy ? 0.25f : 1.0f, 0.01f);
        // Selector ids start at 1, because a JUCE combo box uses 0 for no selection; quality 0
        // therefore has id 1.
        EXPECT_EQ(panel->getQualitySelector().getSelectedId(), c.quality + 1);
    }
    // the path arriving clears busy
    auto& r = unit(0, K::Airlet2Tx, 300);
    // This time the target is bound while the path is still empty. The path then comes as a change
    // to the bound record and has to lead to a new query by itself.
    space = WirelessStorage::Space { total, 1000000000 };
    r.recordingQuality.set(0);
    r.recordingMode.set(WirelessTxDeviceTypes::recordingOff);
    r.massStorageVolume.set("");
    r.massStorageState.set(massStorageRequested);
    panel->targetDevice.set(r.uid);
    EXPECT_TRUE(panel->busy.get());
    r.massStorageVolume.set("/media/arrived");
    EXPECT_FALSE(panel->busy.get());
    EXPECT_EQ(asked.back(), "/media/arrived");
    // the selector writes the record
    panel->getQualitySelector().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(r.recordingQuality.get(), 1);
    // a receiver binds nothing
    EXPECT_EQ(panel->getStatusText().getText(), "1+ hours remaining");
    // The status still shows the hours from the quality just chosen. A uid of a receiver kind
    // leaves it as it is and does not clear it.
    panel->targetDevice.set(makeUid(K::Airlet2Rx, 300));
    EXPECT_EQ(panel->getStatusText().getText(), "1+ hours remaining");
}

// With the selector the bar is at y = 79. Without it the bar moves up to 31, where the selector
// was, and is 29 high instead of 28. The delete button stands 5 to the right of the bar: 204 + 320
// + 5 = 529.
TEST_F(StoragePanel, LaysTheBarOutAt204WithOrWithoutTheSelector)
{
    space = WirelessStorage::Space { 8000000000ull, 1000000000 };
    auto& r = mounted(0, K::Airlet2Tx, 5);
    panel->showRecordingQuality.set(true);
    panel->targetDevice.set(r.uid);
    EXPECT_TRUE(panel->getQualitySelector().isVisible());
    EXPECT_EQ(panel->getQualitySelector().getBounds(), juce::Rectangle<int>(200, 31, 358, 29));
    EXPECT_EQ(panel->getUsageBar().getBounds(), juce::Rectangle<int>(204, 79, 320, 28));
    EXPECT_EQ(panel->getDeleteButton().getBounds(), juce::Rectangle<int>(529, 79, 28, 28));
    window_testing::keepShot(drawing::snapshot(*panel), "storage-with-quality.png");
    const auto shot = drawing::snapshot(*panel);
    // At 7/8 used, 280 of the bar's 320 pixels are filled, so a point 6 from its left end is
    // green. The other probe is the panel's face.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(210, 93), 0xff65c979, 8)) << drawing::hex(shot.getPixelAt(210, 93));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(10, 10), 0xff444548)) << drawing::hex(shot.getPixelAt(10, 10));

    // The change of the property alone has to lay the panel out again; no bounds are set here.
    panel->showRecordingQuality.set(false);
    EXPECT_FALSE(panel->getQualitySelector().isVisible());
    EXPECT_EQ(panel->getUsageBar().getBounds(), juce::Rectangle<int>(204, 31, 320, 29));
    window_testing::keepShot(drawing::snapshot(*panel), "storage-without-quality.png");
}

// Others write on the same file system meanwhile: a reading counts where it
// lies between df's just before and just after it. A reading off by a steady
// amount (free blocks where df gives those free for the user) is outside
// every time; one taken while a writer went both ways can be outside once.
TEST_F(StoragePanel, FreeSpaceOfARealFolderIsWhatDfReports)
{
    testing_support::TempFolder folder;
    // Asks df for the size and the available space in bytes. The first line of its output holds
    // the column titles and is skipped. No output or unreadable numbers give no value, which the
    // ASSERT below catches.
    const auto df = [&]() -> std::optional<std::pair<std::uint64_t, std::uint64_t>> {
        const auto out = testing_support::outputOf({ "/usr/bin/df", "-B1", "--output=size,avail", folder.path() });
        if (!out)
            return std::nullopt;
        std::istringstream lines(*out);
        std::string header;
        std::getline(lines, header);
        std::uint64_t size = 0, avail = 0;
        if (!(lines >> size >> avail))
            return std::nullopt;
        return std::make_pair(size, avail);
    };
    auto& r = mounted(0, K::Airlet2Tx, 6, folder.path().c_str());
    // The rate the panel uses for this kind at quality 0, needed to turn df's bytes into hours for
    // the comparison.
    const double bytesPerHour = WirelessStorage::bytesPerHour(K::Airlet2Tx, 0);
    constexpr int attempts = 5;
    std::string last;
    bool between = false;
    // Ends at the first attempt whose readings lie between df's. The test fails only if all five
    // miss.
    for (int attempt = 0; attempt < attempts && !between; ++attempt)
    {
        const auto before = df();
        // Read directly and, just below, by a panel of its own, both between the two df calls.
        // This variable hides the fixture's member of the same name, which serves the replaced
        // query.
        const auto space = storage::fileSystemSpace(folder.path());
        // the panel's own query: free for the user, as df's avail
        WirelessStorage real(*program, *formatter);
        real.targetDevice.set(r.uid);
        const auto text = real.getStatusText().getText();
        const auto after = df();
        ASSERT_TRUE(before && after && space);
        // The size does not change while others write, so it has to match exactly on every
        // attempt. Only the free space gets a range.
        EXPECT_EQ(space->totalBytes, before->first);
        // Free space can shrink or grow between the two calls, so the limits are sorted and not
        // taken in order of time.
        const auto low = std::min(before->second, after->second);
        const auto high = std::max(before->second, after->second);
        // Reads the number the text starts with, 11 for "11+ hours remaining". The limits below
        // are rounded down in the same way: 900000000 to 1000000000 bytes at 90.3 million an hour
        // allow 9 to 11.
        const auto hours = text.getLargeIntValue();
        between = space->availableBytes >= low && space->availableBytes <= high
                  && hours >= static_cast<std::int64_t>(double(low) / bytesPerHour)
                  && hours <= static_cast<std::int64_t>(double(high) / bytesPerHour);
        // Rewritten on each attempt, so a failure reports the last miss with its numbers.
        last = std::to_string(space->availableBytes) + " bytes and \"" + text.toStdString() + "\" against df's "
               + std::to_string(low) + " to " + std::to_string(high) + " bytes";
    }
    EXPECT_TRUE(between) << "no reading of " << attempts << " lay between df's; the last: " << last;
}

TEST_F(StoragePanel, DeleteIsConfirmedAndCancelLeavesTheRecordingsAlone)
{
    space = WirelessStorage::Space { 8000000000ull, 1000000000 };
    auto& r = mounted(0, K::Airlet2Tx, 7);
    // The question is attached to the panel's parent and not to the panel, so the test needs one
    // to compare with.
    juce::Component parent;
    parent.addAndMakeVisible(*panel);
    panel->targetDevice.set(r.uid);
    ASSERT_TRUE(panel->getDeleteButton().isEnabled());
    panel->getDeleteButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return held.answer != nullptr; })) << "the question asked";
    EXPECT_EQ(held.options.getTitle(), "Delete all recordings?");
    EXPECT_EQ(held.options.getMessage(), "All recordings will be deleted immediately.\n You can't undo this action.");
    ASSERT_EQ(held.options.getNumButtons(), 2);
    EXPECT_EQ(held.options.getButtonText(0), "Cancel");
    EXPECT_EQ(held.options.getButtonText(1), "Delete");
    EXPECT_EQ(held.options.getAssociatedComponent(), &parent);
    // Answers are the buttons' numbers in the order checked above: 0 is Cancel, 1 is Delete.
    held.answer(0);
    EXPECT_EQ(starts, 0);
    // The panel belongs to the fixture and lives longer than this parent, so it is taken out while
    // the parent still exists.
    parent.removeChildComponent(panel.get());
}

// The question concerns the unit shown when it was asked. If the answer went by the current
// target, unit 9 would lose its recordings after the user agreed to delete those of unit 8.
TEST_F(StoragePanel, DeleteStartsOnTheUnitConfirmedEvenWhenThePanelMovedOn)
{
    space = WirelessStorage::Space { 8000000000ull, 1000000000 };
    auto& first = mounted(0, K::Airlet2Tx, 8);
    auto& second = mounted(1, K::Airlet2Tx, 9);
    panel->targetDevice.set(first.uid);
    panel->getDeleteButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return held.answer != nullptr; })) << "the question asked";
    // The panel moves to the other unit while the question is still open.
    panel->targetDevice.set(second.uid);
    held.answer(1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(formatter->target.get(), 8);
}

TEST_F(StoragePanel, DeleteConfirmedAfterTheUnitLeftStartsNothing)
{
    space = WirelessStorage::Space { 8000000000ull, 1000000000 };
    auto& r = mounted(0, K::Airlet2Tx, 10);
    panel->targetDevice.set(r.uid);
    panel->getDeleteButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return held.answer != nullptr; })) << "the question asked";
    // The unit leaves: the record is marked as not connected and its uid emptied, so a search for
    // the old uid finds nothing.
    r.connected.set(false);
    r.uid = UID();
    held.answer(1);
    EXPECT_EQ(starts, 0);
    // nor after the panel itself is gone
    auto answer = held.answer;
    panel.reset();
    answer(1);
    EXPECT_EQ(starts, 0);
}

// --- chooser -------------------------------------------------------------------------

class ButtonModeChooser : public WirelessPageBase
{
protected:
    // Collects the items' words in the order shown, since that order is part of what is checked.
    std::vector<std::string> texts(const WirelessButtonModePopOver& c)
    {
        std::vector<std::string> out;
        for (const auto& item : c.getItems())
            out.push_back(item->text.toStdString());
        return out;
    }
    // The chooser follows this property for its target, so setting it is how a test moves the
    // chooser to another unit.
    Property_Base<UID> target;
};

// The first part compares the lists for several kinds. The second opens the chooser and checks its
// look, a choice by mouse, and when a box closes.
TEST_F(ButtonModeChooser, OffersTheKindsModesWithTheCurrentOneSelected)
{
    struct Case
    {
        std::uint32_t kind;
        int productId;
        std::vector<std::string> items;
    };
    // The order belongs to the kind: one list starts with "Mute" and ends with "None", the others
    // begin with "None" or "Marker". For a paired transmitter the product number counts as well:
    // kind PairedTx1 has two modes with 99 and no modes with 68.
    const std::vector<Case> cases = {
        { K::Airlet2Tx, 0, { "Mute", "Marker", "Record", "None" } },
        { K::Airlet2Rx, 0, { "Marker", "Backlight" } },
        { K::PairedTx1, 99, { "None", "Marker" } },
        { K::PairedTx2, 86, { "None", "Marker", "Mute" } },
        { K::Sedge, 0, { "None", "Marker" } },
        { K::VesperRx, 0, { "None", "Marker", "Record" } },
        { K::VesperTx, 0, { "None", "Marker", "Mute" } },
        { K::PairedTx1, 68, {} },
        { K::MinnowRx, 0, {} },
    };
    // One chooser serves all the cases, so Update has to replace the items of the case before and
    // not add to them.
    WirelessButtonModePopOver chooser(*program, target);
    int id = 200;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.productId));
        auto& r = unit(0, c.kind, ++id);
        r.transmitterProductId.set(static_cast<unsigned short>(c.productId));
        target.set(r.uid);
        chooser.Update();
        EXPECT_EQ(texts(chooser), c.items);
    }

    // Record is third in this kind's list, so the item at index 2 has to be the selected one.
    auto& tx = unit(0, K::Airlet2Tx, 250);
    tx.buttonMode.set(WirelessDeviceTypes::buttonRecord);
    target.set(tx.uid);
    chooser.Show({ 300, 300, 56, 56 });
    ASSERT_TRUE(pumpUntil([&] { return chooser.getBox() != nullptr && chooser.getBox()->isShowing(); }));
    // Four items of 35 with gaps of 4 make 4 * 35 + 3 * 4 = 152, and the items start 39 apart.
    EXPECT_EQ(chooser.getWidth(), 116);
    EXPECT_EQ(chooser.getHeight(), 152);
    const auto& items = chooser.getItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3]->getHeight(), 35);
    EXPECT_EQ(items[1]->getY(), 39);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->selected, i == 2);
    const auto shot = drawing::snapshot(chooser);
    // The selected item starts at 2 * 39 = 78, so row 83 is 5 inside it, while row 5 lies in the
    // first item, which is not selected.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(5, 2 * 39 + 5), 0xff353535)) << drawing::hex(shot.getPixelAt(5, 83));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(5, 5), 0xff545554)) << drawing::hex(shot.getPixelAt(5, 5));
    window_testing::keepShot(shot, "button-mode-chooser.png");

    // a click through the box's window writes and closes
    auto* box = chooser.getBox();
    // Made before the click, because the choice closes the box and the raw pointer is not to be
    // used afterwards.
    juce::Component::SafePointer<juce::CallOutBox> opened(box);
    // The mouse event goes to the box's window, so the item's centre is translated into the box's
    // coordinates.
    const auto at = box->getLocalPoint(items[1].get(), items[1]->getLocalBounds().getCentre());
    window_testing::clickThroughPeer(*box->getPeer(), at);
    ASSERT_TRUE(pumpUntil([&] { return opened == nullptr; }));
    EXPECT_EQ(tx.buttonMode.get(), WirelessDeviceTypes::buttonMarker);
    // The chooser is the box's content but stands on this test's stack, so the box has to let go
    // of it and not delete it.
    EXPECT_EQ(chooser.getParentComponent(), nullptr);

    // opening again closes the old box; so does a new target
    chooser.Show({ 300, 300, 56, 56 });
    juce::Component::SafePointer<juce::CallOutBox> firstBox(chooser.getBox());
    chooser.Show({ 400, 300, 56, 56 });
    // Read again after the second Show, as the chooser now has a different box. The first one is
    // deleted later by the message loop.
    juce::Component::SafePointer<juce::CallOutBox> secondBox(chooser.getBox());
    ASSERT_TRUE(pumpUntil([&] { return firstBox == nullptr; }));
    EXPECT_TRUE(chooser.isOpen());
    auto& other = unit(1, K::Airlet2Tx, 251);
    target.set(other.uid);
    // The chooser counts as closed at once, while the box itself takes until the message loop runs
    // to disappear.
    EXPECT_FALSE(chooser.isOpen());
    ASSERT_TRUE(pumpUntil([&] { return secondBox == nullptr; }));
    // a mode outside the table selects nothing
    other.buttonMode.set(WirelessDeviceTypes::ButtonModeType(9));
    chooser.Update();
    for (const auto& item : chooser.getItems())
        EXPECT_FALSE(item->selected);
    EXPECT_EQ(GetButtonModeIcon(9, K::Airlet2Tx), nullptr);
}

// --- pairing row -----------------------------------------------------------------------

class PairingRow : public WirelessPageBase
{
protected:
    // Drives the rows' refresh timer, so refreshes happen when a test moves the clock. As a member
    // of the fixture it outlives the rows that use it.
    ManualClock manual;
};

TEST_F(PairingRow, ShowsTheSlotsStateOrItsTransmittersName)
{
    using PS = WirelessDeviceTypes::PairingState;
    // The state is that of the row's own slot, other that of the second slot, and present says
    // whether the paired transmitter has a record. The rest of the inputs describe that
    // transmitter; the fields from status on are what the row has to show.
    struct Case
    {
        std::string name;
        std::uint32_t kind;
        int state, other;
        bool present;
        const char* txName;
        int productId;
        std::string status, action;
        juce::uint32 statusColour;
        bool actionShown, actionEnabled;
    };
    // A name given by the user is shown as it is. A factory label or an empty name gives way to
    // one found by the product number: 30 gives "Airlet II" and 105 "Pipit". In the last case the
    // line break and the direction mark each become U+FFFD, so a name cannot break or reverse the
    // line. Its literals are split because a following b or c would be read as another hex digit.
    const std::vector<Case> cases = {
        { "paired, named", K::MinnowRx, 2, 0, true, "Stage left", 68, "Stage left", "Unpair", 0xffffffff, true, true },
        { "factory label", K::MinnowRx, 2, 0, true, "Vesper", 30, "Airlet II", "Unpair", 0xffffffff, true, true },
        { "no name", K::MinnowRx, 2, 0, true, "", 105, "Pipit", "Unpair", 0xffffffff, true, true },
        { "paired, absent", K::MinnowRx, 2, 0, false, "", 68, "Disconnected", "Unpair", 0xff656565, true, true },
        { "not paired", K::MinnowRx, 0, 0, false, "", 0, "Not Paired", "Pair", 0xff656565, true, true },
        { "pairing", K::MinnowRx, 1, 0, false, "", 0, "Not Paired", "Pairing...", 0xff656565, true, true },
        { "other slot pairing", K::MinnowRx, 0, 1, false, "", 0, "Not Paired", "Pair", 0xff656565, true, false },
        { "Pipit receiver", K::PipitRx, 0, 0, false, "", 0, "Not Connected", "Re-Pair", 0xff656565, false, true },
        { "Pipit, other pairing", K::PipitRx, 0, 1, false, "", 0, "Not Connected", "Pairing...", 0xff656565, false,
          false },
        { "controls and a reversal in the name", K::MinnowRx, 2, 0, true,
          "a\nb\xe2\x80\xae"
          "c",
          68,
          "a\xef\xbf\xbd"
          "b\xef\xbf\xbd"
          "c",
          "Unpair", 0xffffffff, true, true },
    };
    int id = 400;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WirelessTxPairing row(*program, 0, manual);
        row.setSize(208, 90);
        auto& rx = unit(0, c.kind, ++id);
        rx.pairingState.set(PS(c.state));
        rx.secondPairingState.set(PS(c.other));
        // The transmitter belongs to the receiver when it has the same number. For an absent one
        // the slot gets another kind with number 0, which does not match.
        auto& tx = unit(1, c.present ? K::PairedTx1 : K::PairedTx2, c.present ? id : 0);
        tx.name.set(juce::String::fromUTF8(c.txName));
        tx.transmitterProductId.set(static_cast<unsigned short>(c.productId));
        // Set last, so that the row finds both records complete when it binds.
        row.targetDevice.set(rx.uid);
        EXPECT_EQ(row.getStatusLabel().getText().toStdString(), juce::String::fromUTF8(c.status.c_str()).toStdString());
        EXPECT_EQ(row.getActionLabel().getText().toStdString(), c.action);
        EXPECT_EQ(row.getStatusLabel().findColour(juce::Label::textColourId).getARGB(), c.statusColour);
        EXPECT_EQ(row.getActionLabel().isVisible(), c.actionShown);
        EXPECT_EQ(row.getActionLabel().isEnabled(), c.actionEnabled);
        // The slot number given to the row counts from 0, its caption from 1.
        EXPECT_EQ(row.getTxLabel().getText(), "TX1:");
        if (c.name == "paired, named")
        {
            EXPECT_EQ(row.getDescription(), "TX1: Stage leftClick to Unpair");
            window_testing::keepShot(drawing::snapshot(row), "pairing-row-paired.png");
        }
        // Both records are emptied at the end of a case, so a later case cannot find a transmitter
        // left over from this one.
        rx.uid = UID();
        rx.connected.set(false);
        tx.uid = UID();
        tx.connected.set(false);
    }
}

TEST_F(PairingRow, ClicksPairUnpairAndCancelAndWaitWhileTheOtherSlotPairs)
{
    using PS = WirelessDeviceTypes::PairingState;
    auto& rx = unit(0, K::MinnowRx, 70);
    // The row is for slot 1, whose state is the record's secondPairingState; pairingState is the
    // other slot here.
    WirelessTxPairing row(*program, 1, manual);
    window_testing::HostWindow host(0xff2b2b2b, 260, 130);
    host.addAndMakeVisible(row);
    row.setBounds(20, 20, 208, 90);
    ASSERT_TRUE(host.showOnDisplay());
    row.targetDevice.set(rx.uid);
    // The label's position is translated into the host's coordinates, as the clicks go to the host
    // window.
    const auto action = host.getLocalPoint(&row.getActionLabel(), juce::Point<int>(5, 10));

    // A click on a free slot starts pairing, one while pairing cancels it, and one on a paired
    // slot unpairs it. The last case leaves the slot at 0, which the next part relies on.
    for (const auto& [from, to] : std::vector<std::pair<int, int>> { { 0, 1 }, { 1, 0 }, { 2, 0 } })
    {
        rx.secondPairingState.set(PS(from));
        host.click(action);
        ASSERT_TRUE(
            pumpUntil([&, to = to] { return int(rx.secondPairingState.get()) == to; }, testing_support::boundedWaitMs(2000)))
            << from;
    }
    // while slot 0 pairs, slot 1 ignores clicks until a refresh after it ends
    rx.pairingState.set(PS::pairing);
    host.click(action);
    // No change is expected, so the loop runs for a fixed time before the state is checked.
    testing_support::pumpFor(100);
    EXPECT_EQ(rx.secondPairingState.get(), PS::notPaired);
    window_testing::keepShot(host.grab(), "pairing-row-waiting.png");
    rx.pairingState.set(PS::paired);
    EXPECT_TRUE(row.getActionLabel().isEnabled());
    host.click(action);
    ASSERT_TRUE(
        pumpUntil([&] { return rx.secondPairingState.get() == PS::pairing; }, testing_support::boundedWaitMs(2000)));
    // a click beside the text does nothing
    host.click({ 25, 25 });
    testing_support::pumpFor(100);
    EXPECT_EQ(rx.secondPairingState.get(), PS::pairing);
}

// The timer is started and stopped by the session's updates: setting a target does not start it,
// and the first update for a known receiver does.
TEST_F(PairingRow, RefreshesEvery500MsWhileTheReceiverHasARecord)
{
    auto& rx = unit(0, K::MinnowRx, 71);
    WirelessTxPairing row(*program, 0, manual);
    row.targetDevice.set(rx.uid);
    EXPECT_FALSE(row.isRefreshing());
    session->deviceChanged(rx.uid);
    EXPECT_TRUE(row.isRefreshing());

    // the transmitter arrives without a signal of its own: the next tick shows it
    rx.pairingState.set(WirelessDeviceTypes::paired);
    EXPECT_EQ(row.getStatusLabel().getText(), "Disconnected");
    auto& tx = unit(1, K::PairedTx1, 71);
    tx.name.set("Boom");
    // One millisecond short of the period the old text still stands, and the step to 500 brings
    // the new one. This pins the period and shows that nothing else refreshed the row in between.
    manual.advance(499);
    EXPECT_EQ(row.getStatusLabel().getText(), "Disconnected");
    manual.advance(1);
    EXPECT_EQ(row.getStatusLabel().getText(), "Boom");

    // the receiver's record gone: the next session update stops the timer
    rx.uid = UID();
    rx.connected.set(false);
    // The receiver's old uid is built again here, because the one in the record was emptied two
    // lines above.
    session->deviceChanged(makeUid(K::MinnowRx, 71));
    EXPECT_FALSE(row.isRefreshing());
    // the empty target likewise
    auto& again = unit(0, K::MinnowRx, 72);
    row.targetDevice.set(again.uid);
    session->deviceChanged(again.uid);
    EXPECT_TRUE(row.isRefreshing());
    // An empty target finds no record, so the next update stops the timer even though this
    // receiver is still connected.
    row.targetDevice.set(UID());
    session->deviceChanged(again.uid);
    EXPECT_FALSE(row.isRefreshing());
}

TEST_F(PairingRow, ALongNameStaysOnOneLine)
{
    auto& rx = unit(0, K::MinnowRx, 73);
    rx.pairingState.set(WirelessDeviceTypes::paired);
    auto& tx = unit(1, K::PairedTx1, 73);
    // Far too wide for a row of 208 pixels, so the label has to cut it when drawing while its text
    // keeps all 300 characters.
    tx.name.set(juce::String::repeatedString("W", 300));
    WirelessTxPairing row(*program, 0, manual);
    row.setSize(208, 90);
    row.targetDevice.set(rx.uid);
    EXPECT_EQ(row.getStatusLabel().getText().length(), 300);
    EXPECT_EQ(row.getStatusLabel().getHeight(), 21);
    const auto shot = drawing::snapshot(row);
    window_testing::keepShot(shot, "pairing-row-long-name.png");
    // nothing drawn below the status line's row but the action text
    int white = 0;
    // The line at y = 60 lies below the status label. A name wrapped to a second line would leave
    // white pixels here, from x = 45 to the row's end.
    for (int x = 45; x < 208; ++x)
        white += drawing::near(shot.getPixelAt(x, 60), 0xffffffff, 60) ? 1 : 0;
    EXPECT_EQ(white, 0);
}

} // namespace
