// The settings page of the right-hand panel over a real session: which page
// each device kind shows and binds, the firmware line against a devices
// manifest, the title line and the firmware band as drawn, the Quillon Plus
// store button down to the unit's bytes, and names and kinds no device
// should send.
#include "tests/app/MainComponentOnEngine.h"

#include "app/Translations.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTexts.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/update/firmware/FirmwareDataOTATestSupport.h"
#include "tools/UsbMicrophoneUnit.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/mics/usb/BrambleUsbSettings.h"
#include "ui/mics/usb/KarstMiniSettings.h"
#include "ui/mics/usb/QuillonPlusSettings.h"
#include "ui/mics/usb/Sable2Settings.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "ui/mics/wireless/MinnowSettings.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/VesperSettings.h"
#include "ui/mics/wireless/WirelessTxPairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo::Type;
namespace P = ProductIds;
using testing_support::countNear;

constexpr juce::uint32 white = 0xffffffff;

// Tests point the page at a unit in two ways: by setting currentDevice on the page itself, or by
// setting settingsPageDevice on the engine, which the page follows. The units are either records
// filled in by recordAs, with no hardware behind them, or simulated units plugged into the
// backend. Only the plugged ones have a HID entry.
class SettingsPageOnEngine : public app_test::MainComponentOnEngine
{
protected:
    // The manifest, the flag and the translations are in place before the base SetUp runs, so
    // whatever it builds starts with them. The tests compare whole English sentences, which is why
    // the language is fixed here.
    void SetUp() override
    {
        // Firmware for two products, the other products allowed server firmware.
        devicesManifest = ota_testing::pythonJson(
            "{'karst-mini-manifest': {'main-version': {'update-version': '1.2.4'}},"
            " 'quillonplus-manifest': {'main-version': {'update-version': '1.10.0'}}}");
        allowNonConsoleFirmware = true;
        installTranslations("en");
        MainComponentOnEngine::SetUp();
    }

    void TearDown() override
    {
        MainComponentOnEngine::TearDown();
        // JUCE keeps the current mappings for the whole process, so without this the next test
        // would inherit them. They go last, after the base has torn down, so that teardown still
        // runs with the translations it started with.
        juce::LocalisedStrings::setCurrentMappings(nullptr);
    }

    SettingsPage& page() { return main->rightPanel->getSettingsPage(); }

    // One free record of the pool, given this UID and made connected; the
    // record the last call gave is given back first.
    SessionInfo& recordAs(UID uid)
    {
        // Giving a record back clears its UID and nothing else: name, connected flag, firmware
        // version and case switch keep their last values. The search below takes the first free
        // record, so it may hand out the same one again with that old content. A test that depends
        // on a field has to set it.
        if (scratch != nullptr)
            scratch->uid = UID();
        for (auto& r : session->devices())
            if (r.info.uid.isNone())
            {
                scratch = &r.info;
                r.info.uid = uid;
                r.info.connected.set(true);
                return r.info;
            }
        // ADD_FAILURE does not end the test. The first record is returned only because a reference
        // has to be; it belongs to some other UID, so later failures in the same test mean little.
        ADD_FAILURE() << "pool full";
        return session->devices().front().info;
    }

    // Points into the session's pool and owns nothing. Set it to null to keep the last record
    // alive across the next recordAs call; otherwise that call frees it.
    SessionInfo* scratch = nullptr;

    // Each page by the name the table below gives it.
    std::map<std::string, juce::Component*> pages()
    {
        // The keys have to match the values of pageOfKind letter for letter, since the first test
        // decides visibility by comparing the two strings. The pointers are valid only while the
        // main component lives.
        auto& p = page();
        return { { "karst", &p.getKarstMiniSettings() },    { "console", &p.getConsoleSettings() },
                 { "sable2", &p.getSable2Settings() },      { "quillon", &p.getQuillonPlusSettings() },
                 { "airlet2", &p.getAirlet2Settings() },    { "minnow", &p.getMinnowSettings() },
                 { "pipit", &p.getPipitSettings() },        { "vesper", &p.getVesperSettings() },
                 { "bramble", &p.getBrambleUsbSettings() }, { "linnet", &p.getLinnetSettings() },
                 { "lumara", &p.getLumaraSettings() } };
    }

    // The target properties of the pages that have one, by the same names.
    std::map<std::string, Property_Base<UID>*> targets()
    {
        // The two pairing rows are listed too, although they are not pages; tests recognise them
        // by the prefix "pair". The console, bramble and linnet pages have no entry, so only their
        // visibility is checked.
        auto& p = page();
        return { { "karst", &p.getKarstMiniSettings().targetDevice },
                 { "sable2", &p.getSable2Settings().targetDevice },
                 { "quillon", &p.getQuillonPlusSettings().targetDevice },
                 { "airlet2", &p.getAirlet2Settings().targetDevice },
                 { "minnow", &p.getMinnowSettings().targetDevice },
                 { "pipit", &p.getPipitSettings().targetDevice },
                 { "vesper", &p.getVesperSettings().targetDevice },
                 { "pair0", &p.getPairingRow(0).targetDevice },
                 { "pair1", &p.getPairingRow(1).targetDevice },
                 { "lumara", &p.getLumaraSettings().targetDevice } };
    }

    juce::Image snapshot(const juce::String& name)
    {
        // The area is the whole page at the default scale of 1, so a pixel in the image has the
        // same coordinates as a point in the page. The pixel probes rely on that.
        auto image = page().createComponentSnapshot(page().getLocalBounds(), false);
        testing_support::keepScreenshot(image, name);
        return image;
    }
};

// The page of each kind, written from the kind list: every kind not named
// shows none.
const std::map<std::uint32_t, std::string> pageOfKind {
    { 1, "console" },  { 2, "console" },  { 3, "console" }, { 5, "airlet2" }, { 6, "airlet2" },
    { 7, "minnow" },   { 8, "minnow" },   { 10, "vesper" }, { 11, "vesper" }, { 12, "vesper" },
    { 13, "vesper" },  { 14, "vesper" },  { 15, "pipit" },  { 24, "karst" },  { 25, "sable2" },
    { 27, "quillon" }, { 30, "bramble" }, { 31, "linnet" }, { 32, "lumara" },
};

// Every kind is shown once docked and once undocked, 44 kinds and 88 rounds, without going back to
// no device in between. Each round therefore also checks that the page of the round before was
// hidden and unbound.
TEST_F(SettingsPageOnEngine, EachKindShowsItsPageBindsOnlyThatPageAndCoversTheTitleOnlyForFullPages)
{
    std::vector<std::uint32_t> kinds;
    for (std::uint32_t k = 0; k <= 40; ++k)
        kinds.push_back(k);
    // Values around and far beyond one byte: code that narrowed the kind to 8 bits would take 256
    // for 0 and 0xffffffff for 255. None of the three is in the table, so no page may show.
    kinds.insert(kinds.end(), { 255u, 256u, 0xffffffffu });
    for (const bool docked : { false, true })
        for (const auto kind : kinds)
        {
            SCOPED_TRACE(std::to_string(kind) + (docked ? " docked" : ""));
            // The mask keeps the number small enough for an int: kind 24 gives unit 4024,
            // 0xffffffff gives 4255. Kinds 0 and 256 both give 4000 and differ by kind alone.
            const UID uid(kind, 4000 + int(kind & 0xff));
            // Written in every round because a reused record still carries the switch of the round
            // before, and written before the page turns to the unit.
            recordAs(uid).chargeCaseSwitch4.set(docked);
            page().currentDevice.set(uid);

            // A kind missing from the table gives the empty string, which equals no page name, so
            // all pages are then expected hidden and all targets empty.
            const auto found = pageOfKind.find(kind);
            const std::string expected = found != pageOfKind.end() ? found->second : "";
            for (const auto& [name, component] : pages())
                EXPECT_EQ(component->isVisible(), name == expected) << name;
            for (const auto& [name, target] : targets())
            {
                const bool pairing = name.rfind("pair", 0) == 0;
                // The rows go by kind and case switch, not by page. Kinds 7 and 15 bind them in
                // either state, 10 and 13 only when undocked. Kind 12 shows the vesper page as
                // well but binds neither row, and kind 10 when docked binds the page alone.
                const bool bound = pairing ? (kind == 7 || kind == 15 || ((kind == 10 || kind == 13) && !docked))
                                           : name == expected;
                // Being hidden is not enough: a page that is not shown must hold the empty UID, or
                // it would go on following a unit nobody sees.
                EXPECT_EQ(target->get(), bound ? uid : UID()) << name;
                if (pairing)
                {
                    EXPECT_EQ(page().getPairingRow(name == "pair0" ? 0 : 1).isVisible(), bound) << name;
                }
            }
            // The viewport gives way only to the pages that cover everything. It stays visible for
            // a kind without any page, such as 0 or 4.
            const bool full = kind == 1 || kind == 2 || kind == 3 || kind == 30 || kind == 31 || kind == 32;
            EXPECT_EQ(page().getViewport().isVisible(), !full);
            EXPECT_EQ(page().getConsoleSettings().shown.get(), page().getConsoleSettings().isVisible());
        }
}

// All targets report into one list, so the order of the entries is the order in which the page
// unbound and bound them. The eight kinds give 56 ordered pairs.
TEST_F(SettingsPageOnEngine, APageLetsGoOfItsDeviceBeforeTheNextPageTakesItsOwn)
{
    // Every page that follows a unit, each way round: the page left lies
    // before the next one in the layout order as often as after it.
    const std::uint32_t kinds[] = { K::KarstMini, K::Sable2,   K::QuillonPlus, K::Airlet2Rx,
                                    K::MinnowRx,  K::VesperRx, K::PipitRx,     K::Lumara };
    // Declared before the connections so that it is destroyed after them; the slots write into
    // this list for as long as they are connected.
    std::vector<std::string> events;
    std::vector<sigslot::scoped_connection> links;
    // The slot keeps its own copy of the name because the map from targets() is a temporary that
    // ends with this loop, while the connections last until the end of the test.
    for (const auto& [name, target] : targets())
        links.emplace_back(target->changed.connect(
            [&events, n = name](UID u) { events.push_back((u.isNone() ? "let go " : "take ") + n); }));
    auto& p = page();
    for (const auto from : kinds)
        for (const auto to : kinds)
        {
            // Two units of one kind share a page, so no page would be left and the rule has
            // nothing to say.
            if (from == to)
                continue;
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            // Each pair starts from an unbound page, so the result does not depend on the pair
            // before it.
            p.currentDevice.set(UID());
            recordAs(UID(from, 11));
            p.currentDevice.set(UID(from, 11));
            // Drops the events of opening the first page; what remains in the list belongs to the
            // switch alone.
            events.clear();
            // This call also frees the first unit's record while the page still shows it, so the
            // page has to let go of a unit that can no longer be looked up.
            recordAs(UID(to, 12));
            p.currentDevice.set(UID(to, 12));

            // The index of the first binding, or events.size() when there was none. The two checks
            // below tell the cases apart: 0 means that nothing was let go first, the size means
            // that the next page took nothing. The Vesper case at the end has three releases and
            // then one binding, so there it would be 3.
            const auto firstTake = size_t(std::find_if(events.begin(), events.end(),
                                                       [](const std::string& e) { return e.rfind("take ", 0) == 0; })
                                          - events.begin());
            const auto seen = testing::PrintToString(events);
            EXPECT_GT(firstTake, 0u) << "the page left lets go first: " << seen;
            EXPECT_LT(firstTake, events.size()) << "the next page takes its unit: " << seen;
            // From the first binding on, only bindings may follow. A single late release would
            // mean that two pages held a unit at the same time.
            for (auto e = firstTake; e < events.size(); ++e)
                EXPECT_EQ(events[e].rfind("take ", 0), 0u) << events[e] << " after a page took its unit: " << seen;
        }
    // The case seen by hand: from the Vesper receiver to the Karst Mini.
    p.currentDevice.set(UID());
    recordAs(UID(K::VesperRx, 13));
    p.currentDevice.set(UID(K::VesperRx, 13));
    events.clear();
    recordAs(UID(K::KarstMini, 14));
    p.currentDevice.set(UID(K::KarstMini, 14));
    // The exact list also rules out a target that reports twice or a page that had no part in the
    // switch.
    EXPECT_EQ(events, (std::vector<std::string> { "let go vesper", "let go pair0", "let go pair1", "take karst" }));
}

TEST_F(SettingsPageOnEngine, TheFirmwareLineComparesTheInstalledVersionWithTheNewestByteByByte)
{
    const UID karst = plug(P::karstMini, "KM-7");
    const UID quillon = plug(P::quillonPlus, "QP-7");
    const UID sable = plug(P::sable2, "S2-7"); // no manifest entry
    // These are fatal because the records are dereferenced further down.
    ASSERT_NE(session->FindDevice(karst), nullptr);
    ASSERT_NE(session->FindDevice(quillon), nullptr);
    ASSERT_NE(session->FindDevice(sable), nullptr);
    struct Case
    {
        const char* what;
        UID uid;
        FirmwareVersion installed;
        const char* offered; // null: the up-to-date line
    };
    // The first byte that differs decides. 1.3.0 beats 1.2.4 although its last byte is smaller,
    // and 1.9.9 is older than 1.10.0 because 9 is less than 10, where a comparison of the texts
    // would say the opposite. Karst Mini 777 is at 1.0.0, below the 1.2.4 on offer, yet gets no
    // offer because no unit is plugged in for it.
    const Case cases[] = {
        { "the offered one", karst, { 1, 2, 4 }, nullptr },
        { "older", karst, { 1, 2, 3 }, "1.2.4" },
        { "newer installed", karst, { 1, 3, 0 }, nullptr },
        { "1.9.9 against 1.10.0", quillon, { 1, 9, 9 }, "1.10.0" },
        { "not read yet", quillon, FirmwareVersion::unknown(), nullptr },
        { "no manifest entry", sable, { 0, 0, 1 }, nullptr },
        { "no HID entry", UID(K::KarstMini, 777), { 1, 0, 0 }, nullptr },
    };
    session->FindDevice(karst)->info.name.set("Desk Mic");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Several cases in a row use the same unit. Going through no device makes each of them a
        // real change of device, so the line is worked out afresh.
        page().currentDevice.set(UID());
        // The plugged units already have a record; only the one without a HID entry borrows one
        // from the pool. The version is a plain assignment, so it has to be written before the
        // page turns to the unit.
        auto& record = session->FindDevice(c.uid) != nullptr ? session->FindDevice(c.uid)->info : recordAs(c.uid);
        record.firmwareVersion = c.installed;
        page().currentDevice.set(c.uid);

        EXPECT_EQ(page().getVersionLabel().getText(), "Version " + firmwareVersionText(record.firmwareVersion));
        const bool offered = c.offered != nullptr;
        EXPECT_EQ(page().getUpdateAvailableLabel().isVisible(), offered);
        EXPECT_EQ(page().getUpdateNowButton().isVisible(), offered);
        EXPECT_EQ(page().getUpToDateLabel().isVisible(), !offered);
        if (offered)
        {
            EXPECT_EQ(page().getUpdateAvailableLabel().getText(),
                      "Update available (Version " + juce::String(c.offered) + ")");
        }
        const auto& status = offered ? page().getUpdateAvailableLabel() : page().getUpToDateLabel();
        // The band is read out as one sentence, put together from the heading, the version and
        // whichever status line is visible. The second case gives "Firmware Version 1.2.3 Update
        // available (Version 1.2.4)".
        EXPECT_EQ(page().getFirmwareLabel().getDescription(),
                  "Firmware " + page().getVersionLabel().getText() + " " + status.getText());
    }
    // The Karst Mini was left at 1.3.0 by the third case, newer than the 1.2.4 on offer, so this
    // is the line with the unit's name.
    page().currentDevice.set(karst);
    EXPECT_EQ(page().getUpToDateLabel().getText(), "Your Kelm Desk Mic is up-to-date.");
}

TEST_F(SettingsPageOnEngine, UpdateNowByThePeerOpensTheFirmwareWindow)
{
    const UID karst = plug(P::karstMini, "KM-8");
    // One step below the 1.2.4 of the manifest, so that the button is offered at all.
    session->FindDevice(karst)->info.firmwareVersion = { 1, 2, 3 };
    auto* peer = testing_support::showOnDesktop(*main, { 0, 0 });
    ASSERT_NE(peer, nullptr);
    engine->settingsPageDevice.set(karst); // the page follows it and shows
    auto& button = page().getUpdateNowButton();
    // isShowing also needs every parent visible and a window on the display, without which the
    // click could not reach the button.
    ASSERT_TRUE(button.isShowing());
    // The peer belongs to the main component, so the click is given in that component's
    // coordinates.
    const auto centre = main->getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat();
    testing_support::clickThroughPeer(*peer, centre);
    // Pumped rather than checked at once, since the window may open in a later message.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return main->firmwareUpdateWindow->isOnDesktop(); }, 5000));
    main->firmwareUpdateWindow->removeFromDesktop();
    main->removeFromDesktop();
}

TEST_F(SettingsPageOnEngine, APageHiddenOffTheScreenWithTheKeyboardFocusLetsTheFocusGo)
{
    const UID karst = plug(P::karstMini, "KM-9");
    ASSERT_NE(testing_support::showOnDesktop(*main, { 0, 0 }), nullptr);
    engine->settingsPageDevice.set(karst);
    auto& karstPage = page().getKarstMiniSettings();
    ASSERT_TRUE(karstPage.isShowing());
    juce::Component* focusable = nullptr;
    // Depth first, and it stops at the first descendant that is on screen and accepts the focus;
    // the null check in the loop ends the search on every level once one is found.
    std::function<void(juce::Component&)> find = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
            if (focusable == nullptr)
            {
                if (child->isShowing() && child->getWantsKeyboardFocus())
                    focusable = child;
                else
                    find(*child);
            }
    };
    find(karstPage);
    ASSERT_NE(focusable, nullptr);
    focusable->grabKeyboardFocus();
    // The argument true counts a focused child as well, which is the case here: the focus is in a
    // control of the page, not in the page itself.
    ASSERT_TRUE(karstPage.hasKeyboardFocus(true));

    // The window gone from the screen (closed, hidden for a restart), the
    // page is hidden with the focus still in it.
    main->removeFromDesktop();
    // Started only after the window has gone, so it catches what hiding the page raises and
    // nothing earlier. JUCE asserts when a component that is not on screen is asked to take the
    // focus, and hiding a focused component normally passes the focus to its parent.
    drawing::AssertionWatch watch;
    engine->settingsPageDevice.set(UID());
    EXPECT_FALSE(watch.assertionRaised()) << "no focus handed to a parent off the screen";
    EXPECT_FALSE(karstPage.isVisible());
    EXPECT_FALSE(karstPage.hasKeyboardFocus(true));
}

TEST_F(SettingsPageOnEngine, TheTitleLineAndTheFirmwareBandAreDrawnWhereTheLayoutPutsThem)
{
    auto& p = page();
    // All the numbers below are meant for this size, so the test stops here if it differs.
    ASSERT_EQ(p.getBounds(), juce::Rectangle<int>(0, 0, 889, 649));
    recordAs(UID(K::KarstMini, 21)).name.set("Mic");
    p.currentDevice.set(UID(K::KarstMini, 21));
    const int h = KarstMiniSettings::pageHeight;
    EXPECT_EQ(p.getKarstMiniSettings().getBounds(), juce::Rectangle<int>(0, 0, 889, h));
    // These positions count from the top of the scrolled content, not of the page. The band runs
    // from h + 7 to h + 71. Its two text lines of 19 fill h + 20 to h + 58, which leaves 13 above
    // and below, and the button's middle, h + 39, is also the band's.
    EXPECT_EQ(p.getFirmwareBand().getBounds(), juce::Rectangle<int>(0, h + 7, 889, 64));
    EXPECT_EQ(p.getFirmwareLabel().getBounds(), juce::Rectangle<int>(0, h + 20, 192, 19));
    EXPECT_EQ(p.getVersionLabel().getBounds(), juce::Rectangle<int>(205, h + 20, 325, 19));
    EXPECT_EQ(p.getUpToDateLabel().getBounds(), juce::Rectangle<int>(205, h + 39, 325, 19));
    // The same box as the up-to-date line: only one of the two is visible at a time.
    EXPECT_EQ(p.getUpdateAvailableLabel().getBounds(), juce::Rectangle<int>(205, h + 39, 325, 19));
    EXPECT_EQ(p.getUpdateNowButton().getBounds(), juce::Rectangle<int>(530, h + 25, 123, 28));
    EXPECT_EQ(p.getViewport().getY(), 90);
    EXPECT_EQ(p.getPairingRow(0).getBounds(), juce::Rectangle<int>(471, 0, 208, 90));
    // The rows stand side by side above the viewport: 471 + 208 = 679, and the second ends at 887,
    // two pixels short of the page's edge.
    EXPECT_EQ(p.getPairingRow(1).getBounds(), juce::Rectangle<int>(679, 0, 208, 90));

    const auto image = snapshot("settings-page-karst-mini.png");
    // From content to page coordinates: the viewport starts at 90, the band 7 below the end of the
    // settings page.
    const int bandY = 90 + h + 7;
    EXPECT_TRUE(testing_support::near(image.getPixelAt(5, bandY + 2), SettingsPage::bandColour, 0));
    EXPECT_TRUE(testing_support::near(image.getPixelAt(880, bandY + 60), SettingsPage::bandColour, 0));
    EXPECT_TRUE(testing_support::near(image.getPixelAt(5, 5), SettingsPage::backgroundColour, 0));
    // The band is 64 high, so this point lies six pixels below its end, back on the background.
    EXPECT_TRUE(testing_support::near(image.getPixelAt(5, bandY + 70), SettingsPage::backgroundColour, 0));
    // With tolerance 0 only fully white pixels count, not the blended edges of the letters. The
    // empty strip to the left is searched with a wide tolerance instead, so that faint traces
    // count there too.
    EXPECT_GT(countNear(image, { 32, 24, 120, 34 }, white, 0), 20) << "the title";
    EXPECT_EQ(countNear(image, { 0, 0, 30, 90 }, white, 40), 0) << "nothing left of the title";
    EXPECT_GT(countNear(image, { 0, bandY, 192, 64 }, white, 60), 5) << "Firmware";

    // The update line is green where the up-to-date line is white.
    EXPECT_EQ(p.getUpToDateLabel().findColour(juce::Label::textColourId), juce::Colour(white));
    EXPECT_EQ(p.getUpdateAvailableLabel().findColour(juce::Label::textColourId),
              juce::Colour(SettingsPage::updateColour));
}

TEST_F(SettingsPageOnEngine, ALongNameIsCutBeforeTheRowsOrTheRightEdgeAndTheBadgeFollowsItInWhite)
{
    struct Case
    {
        std::uint32_t kind;
        // For the receiver the name ends at 410 and the badge takes 41 pixels, up to 451, which
        // leaves 20 before the pairing rows at 471. For the transmitter it ends at 796 and the
        // badge at 837, 52 before the right edge.
        int limit; // where the name ends
    };
    for (const Case c : { Case { K::MinnowRx, 471 - 61 }, Case { K::MinnowTx, 889 - 93 } })
    {
        SCOPED_TRACE(c.kind);
        recordAs(UID(c.kind, 31)).name.set(juce::String::repeatedString("W", 300));
        page().currentDevice.set(UID(c.kind, 31));
        ASSERT_NE(page().getKindBadge(), nullptr);
        const auto image = snapshot("settings-page-long-name-" + juce::String(int(c.kind)) + ".png");
        // The name runs up to its limit, the badge's box follows at once.
        EXPECT_GT(countNear(image, { c.limit - 30, 24, 30, 34 }, white, 60), 0) << "the name reaches its limit";
        EXPECT_GT(countNear(image, { c.limit, 26, 41, 25 }, white, 60), 20) << "the badge";
        // From the badge's right edge to the page's, over the full height of the title area. With
        // the receiver this strip starts at 451 and so also crosses the place of the pairing rows.
        EXPECT_EQ(countNear(image, { c.limit + 41, 0, 889 - c.limit - 41, 90 }, white, 60), 0) << "nothing after";
    }
    // A short name: the badge keeps its gap after it.
    recordAs(UID(K::MinnowTx, 32)).name.set("A");
    page().currentDevice.set(UID(K::MinnowTx, 32));
    EXPECT_NE(page().getKindBadge(), nullptr);
    recordAs(UID(K::KarstMini, 33));
    page().currentDevice.set(UID(K::KarstMini, 33));
    // The badge of the transmitter shown before must be removed, not merely left undrawn.
    EXPECT_EQ(page().getKindBadge(), nullptr) << "no role, no badge";
}

TEST_F(SettingsPageOnEngine, SaveToMicrophoneWaitsForAChangeAndAClickStoresOnTheUnit)
{
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::quillonPlus);
    units.push_back(backend.plug({ testing_support::unitDesc(P::quillonPlus, "QP-9"), unit }));
    clock.advance(250);
    ASSERT_TRUE(session_test::settleArrivals(*session));
    // Built from vendor, product and serial number rather than asked of the session; the lookup on
    // the next line proves that both arrive at the same id.
    const UID quillon(K::QuillonPlus, HidDevices::MakeDeviceId(makerUsbVendorId, P::quillonPlus, "QP-9"));
    ASSERT_NE(session->FindDevice(quillon), nullptr);

    auto* peer = testing_support::showOnDesktop(*main, { 0, 0 });
    ASSERT_NE(peer, nullptr);
    auto& p = page();
    auto& button = p.getSaveToMicrophoneButton();
    engine->settingsPageDevice.set(quillon); // the page follows it and shows
    ASSERT_TRUE(button.isShowing());
    EXPECT_FALSE(button.isEnabled()) << "nothing to store yet";
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(889 - button.getWidth() - 10, 10, button.getWidth(), 27));
    EXPECT_EQ(button.getButtonText(), "Save to Microphone");

    // This call alone makes the page count as changed; no control is moved and no value differs.
    p.getQuillonPlusSettings().settingsChanged();
    EXPECT_TRUE(button.isEnabled());
    // Plugging in and showing the unit may have sent reports of their own. With the log emptied, a
    // store command found later can only come from the click.
    backend.clearOutputLog();
    const auto centre = main->getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat();
    testing_support::clickThroughPeer(*peer, centre);
    // Checked before the flush: the button goes back to disabled on the click, without waiting for
    // the unit.
    EXPECT_FALSE(button.isEnabled()) << "stored";
    // The log is read only after the flush, since the report of the click may still be on its way
    // until then.
    ASSERT_TRUE(backend.flush());
    bool stored = false;
    // The first byte of a report tells the command, and 10 is the one looked for. Empty reports
    // are skipped because they have no first byte to read.
    for (const auto& record : backend.outputLog())
        stored = stored || (!record.bytes.empty() && record.bytes[0] == 10);
    EXPECT_TRUE(stored) << "the store command";

    // Every device change disables it again.
    p.getQuillonPlusSettings().settingsChanged();
    // The change reported just before is dropped when the page leaves the unit; coming back to the
    // same unit does not bring it back.
    p.currentDevice.set(UID());
    p.currentDevice.set(quillon);
    EXPECT_FALSE(button.isEnabled());
    main->removeFromDesktop();
}

TEST_F(SettingsPageOnEngine, AVesperOrPipitPageGrowingRelaysAtOnceAnotherPageWaits)
{
    auto& p = page();
    for (const auto kind : { K::VesperTx, K::PipitRx, K::KarstMini })
    {
        SCOPED_TRACE(int(kind));
        recordAs(UID(kind, 41));
        p.currentDevice.set(UID(kind, 41));
        // The casts give the branches of the conditional a common type, as the three pages are
        // unrelated classes.
        juce::Component* shown = kind == K::VesperTx  ? static_cast<juce::Component*>(&p.getVesperSettings())
                                 : kind == K::PipitRx ? static_cast<juce::Component*>(&p.getPipitSettings())
                                                      : &p.getKarstMiniSettings();
        const int before = p.getFirmwareBand().getY();
        shown->setSize(shown->getWidth(), shown->getHeight() + 50);
        // With a Vesper or Pipit page the band moves down by the same 50 in the same call, before
        // any message is pumped. With the Karst Mini it must still be where it was.
        EXPECT_EQ(p.getFirmwareBand().getY(), kind == K::KarstMini ? before : before + 50);
        shown->setSize(shown->getWidth(), shown->getHeight() - 50);
    }
}

TEST_F(SettingsPageOnEngine, NamesFromDevicesStayOnOneLineAndAUidWithoutRecordKeepsThePreviousName)
{
    auto& p = page();
    const auto r = juce::String::charToString(0xfffd);
    const juce::String raw = juce::String("Two\nLines") + juce::String::charToString(0x202e) + "x";
    // The reference is used to the end of the test, past the point where the page has moved on to
    // another unit.
    auto& record = recordAs(UID(K::KarstMini, 51));
    record.name.set(raw);
    p.currentDevice.set(UID(K::KarstMini, 51));
    // The line break and the right-to-left override, U+202E, each become one U+FFFD, so the text
    // keeps its length and cannot break the line or turn its direction.
    EXPECT_EQ(p.getDeviceName(), "Two" + r + "Lines" + r + "x");
    EXPECT_EQ(p.getDescription(), "Settings Two" + r + "Lines" + r + "x ");
    EXPECT_TRUE(p.getUpToDateLabel().getText().contains("Two" + r + "Lines"));
    EXPECT_FALSE(p.getFirmwareLabel().getDescription().contains("\n"));

    // Renamed while shown: title, description and line follow.
    record.name.set("Renamed");
    EXPECT_EQ(p.getDeviceName(), "Renamed");
    EXPECT_TRUE(p.getFirmwareLabel().getDescription().contains("Your Kelm Renamed is up-to-date."));

    // No record: 0.0.0, no badge, the name kept; a rename of the old record
    // reaches the page no more.
    scratch = nullptr; // the renamed record stays
    // A transmitter with a record would have a badge, as the long-name test shows, so the missing
    // badge comes from the missing record and not from the kind.
    p.currentDevice.set(UID(K::MinnowTx, 99999));
    EXPECT_EQ(p.getVersionLabel().getText(), "Version 0.0.0");
    EXPECT_EQ(p.getKindBadge(), nullptr);
    EXPECT_EQ(p.getDeviceName(), "Renamed");
    // The old record is still in the pool and still reports its changes; the page must have cut
    // its connection to it.
    record.name.set("Later");
    EXPECT_EQ(p.getDeviceName(), "Renamed");

    // No device at all: the pool's free records are nobody's.
    p.currentDevice.set(UID());
    // A free record has the empty UID, so a plain search for "no device" would find one and show
    // whatever version it last held.
    EXPECT_EQ(p.getVersionLabel().getText(), "Version 0.0.0");
}

TEST_F(SettingsPageOnEngine, AUnitUnpluggedWhileShownAndThePageDestroyedWithADeviceLeaveNothingBound)
{
    const UID karst = plug(P::karstMini, "KM-9");
    // The unit is made current in the engine as well as on the settings page, so that its removal
    // has to clear both.
    engine->currentDevice.set(karst);
    engine->settingsPageDevice.set(karst);
    ASSERT_EQ(page().getKarstMiniSettings().targetDevice.get(), karst);
    backend.unplug(units.back());
    // The clock is simulated: the removal is noticed only once time has been moved on and the
    // session has settled.
    clock.advance(250);
    ASSERT_TRUE(session_test::settleArrivals(*session));
    testing_support::pumpFor(50);
    EXPECT_TRUE(page().getKarstMiniSettings().targetDevice.get().isNone()) << "dropped with the device";

    recordAs(UID(K::Lumara, 5));
    page().currentDevice.set(UID(K::Lumara, 5));
    auto& lumaraTarget = page().getLumaraSettings().targetDevice;
    std::vector<UID> seen;
    // Connected after the page took its unit, so the list holds only what happens from here on.
    sigslot::scoped_connection watch = lumaraTarget.changed.connect([&](UID u) { seen.push_back(u); });
    // The reference lumaraTarget dangles after this line; only the copies gathered in the list may
    // be used.
    main.reset();
    // Exactly one entry: an empty list would mean that the page went with its unit still bound, a
    // second entry that it was unbound twice or bound again on the way.
    EXPECT_EQ(seen, std::vector<UID> { UID() }) << "unbound before it went";
}

} // namespace
