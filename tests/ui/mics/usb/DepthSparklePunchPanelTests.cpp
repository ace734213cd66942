// The USB microphones' Depth, Sparkle and Punch panel on the program's
// session: a Bramble USB unit on the virtual HID backend for the road from a
// knob to the unit's bytes, records made to look connected for the binding;
// the panel in a window on the virtual display, pressed through its peer,
// the alert answered by keys on its own peer; drawing probed on snapshots.
#include "tests/session/ProgramSessionFixture.h"

#include "ui/common/OrvaneLookAndFeel.h"
#include "ui/mics/usb/DepthSparklePunchPanel.h"
#include "ui/mics/usb/FindDeviceRecord.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/UsbMicrophoneUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using K = BaseSessionInfo;
using UID = BaseSessionInfo::UID;
using PanelID = InputProcessingPanel::PanelID;
using testing_support::pumpUntil;

// One write as "report:[b0,b1,...]" without its trailing zeros.
std::string text(const hidsim::OutputRecord& r)
{
    // Zeros are cut from the end only, and the first byte always stays. A write of 12, 0, 0, 30
    // and padding reads "8:[12,0,0,30]", while 11 followed by nothing but zeros reads "8:[11]". A
    // setting written as zero therefore shows as its number alone, which is how the tests below
    // recognise "off". Empty bytes give "8:[]".
    std::size_t end = r.bytes.size();
    while (end > 1 && r.bytes[end - 1] == 0)
        --end;
    std::string s = std::to_string(r.reportId) + ":[";
    for (std::size_t i = 0; i < end; ++i)
        s += (i != 0 ? "," : "") + std::to_string(r.bytes[i]);
    return s + "]";
}

using FindDeviceRecordTest = session_test::ProgramSessionFixture;

TEST_F(FindDeviceRecordTest, AnswersTheRecordOfBothHalvesElseNothing)
{
    // Both records carry unit number 7 and differ in kind, so a lookup by unit number alone would
    // answer the same record for both and fail one of the first two rows.
    auto& a = connect(0, UID(K::BrambleUsb, 7));
    auto& b = connect(1, UID(K::LinnetFifthGen, 7));
    struct Case
    {
        const char* name;
        UID uid;
        // The address of the session's own record, not equal contents: an answer pointing at a
        // copy would fail the comparison. Null stands for a miss.
        SessionInfo* want;
    };
    for (const auto& c : std::vector<Case> { { "kind 30, unit 7", UID(K::BrambleUsb, 7), &a },
                                             { "same unit, kind 31", UID(K::LinnetFifthGen, 7), &b },
                                             { "no such unit", UID(K::BrambleUsb, 8), nullptr },
                                             { "no such kind", UID(K::Tidel, 7), nullptr },
                                             // Free records carry it: never one of them.
                                             { "the empty UID", UID(), nullptr } })
        EXPECT_EQ(FindDeviceRecord(*session, c.uid), c.want) << c.name;
}

// Tests take their device in one of two ways. plugBramble() gives a simulated unit whose received
// bytes sent() returns; connect() gives only a record, enough where nothing but the record and the
// controls are checked. Mouse input needs onDisplay() first, because press() takes its peer from
// the host window.
class DepthSparklePunchPanelTest : public session_test::ProgramSessionFixture
{
protected:
    void SetUp() override
    {
        ProgramSessionFixture::SetUp();
        // The panel runs on the fixture's clock, so press() can make a hold of any length by
        // advancing it, without real waiting.
        panel = std::make_unique<DepthSparklePunchPanel>(*session, clock);
        panel->setBounds(0, 0, 345, 316);
        // Only changes of the requested page are recorded. Asking twice in a row for the same page
        // leaves one entry.
        pageLinks.emplace_back(panel->requestedPage.changed.connect([this](PanelID p) { pages.push_back(p); }));
    }

    void TearDown() override
    {
        // The links go first, so nothing the panel does while it is torn down can land in pages.
        // The panel was built on the session and has to be gone before the base fixture's own
        // teardown; the tests that reset it themselves leave a null pointer here, which reset()
        // accepts.
        pageLinks.clear();
        panel.reset();
        host.reset();
        ProgramSessionFixture::TearDown();
    }

    // A Bramble USB unit plugged and announced; its record.
    SessionInfo& plugBramble()
    {
        unit = std::make_shared<hidsim::UsbMicrophoneUnit>(session_test::P::brambleUsb);
        // Set before the unit is plugged, so that processing is already on when the program first
        // reads it.
        unit->setSetting(13, 1); // processing on
        plug(session_test::unitDesc(session_test::P::brambleUsb, "BR-P"), unit);
        tick();
        uid = UID(K::BrambleUsb, idOf(session_test::P::brambleUsb, "BR-P"));
        auto* device = session->FindDevice(uid);
        // An EXPECT, since GoogleTest's ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_NE(device, nullptr);
        // Plugging in causes traffic of its own. Settling and then throwing away what was logged
        // makes the next sent() begin with the test's own writes.
        settle();
        sent();
        return device->info;
    }

    // The flush comes before the pump: it makes the backend hand its results over, and the pump
    // then runs what was posted to the message thread. The other way round, those results would
    // still be queued on return. A failed ASSERT leaves only this helper, and the test body
    // carries on.
    void settle()
    {
        backend.flush();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the backend handed over";
    }

    // What the unit got since the last call.
    std::vector<std::string> sent()
    {
        // The backend's log only grows and seen marks how far it was read. With 12 entries and
        // seen at 9, three are returned and seen becomes 12. Each write is handed out once, so a
        // test that needs it later must keep it.
        std::vector<std::string> out;
        const auto log = backend.outputLog();
        for (std::size_t i = seen; i < log.size(); ++i)
            out.push_back(text(log[i]));
        seen = log.size();
        return out;
    }

    // The UID is set before the panel is shown, so that showing finds the device already chosen.
    // The pump then runs what the binding posted, such as toggle updates, before the test looks at
    // the controls.
    void show(UID device)
    {
        panel->deviceUID.set(device);
        panel->shown.set(true);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    }

    // The panel in a window with the program's look, so that its alert
    // takes the program's buttons and keys.
    juce::ComponentPeer& onDisplay()
    {
        // The window stays with the fixture; the returned peer belongs to it and is valid only as
        // long as host is. Mouse positions for it are relative to the window, which is why callers
        // subtract the peer's position from screen coordinates.
        host = std::make_unique<window_testing::HostWindow>(0xff2b2b2b, 400, 360);
        host->setLookAndFeel(&look);
        panel->setTopLeftPosition(20, 20); // the window's own fill shows at its corner
        host->addAndMakeVisible(*panel);
        EXPECT_TRUE(host->showOnDisplay());
        return *host->getPeer();
    }

    // A press of heldMs on the fixture's clock. Exactly ToggleWithHold::holdMs already counts as a
    // hold, while the 100 ms used below is a tap.
    void press(ToggleWithHold& t, int heldMs)
    {
        auto& peer = *host->getPeer();
        const auto at = t.getScreenBounds().getCentre() - peer.getBounds().getPosition();
        // A move without buttons comes first, so the toggle is under the mouse before the button
        // goes down.
        testing_support::sendMouse(peer, at.toFloat(), 0);
        testing_support::sendMouse(peer, at.toFloat(), juce::ModifierKeys::leftButtonModifier);
        clock.advance(heldMs);
        testing_support::sendMouse(peer, at.toFloat(), 0);
    }

    // Null both when nothing is modal and when the modal component is not an alert, so waiting
    // tests can poll it.
    static juce::AlertWindow* openAlert()
    {
        return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    }

    // Declared before the window that uses it, so it is destroyed after it: JUCE needs a
    // LookAndFeel to outlive the components it is set on.
    OrvaneLookAndFeel look;
    std::unique_ptr<window_testing::HostWindow> host;
    std::unique_ptr<DepthSparklePunchPanel> panel;
    std::shared_ptr<hidsim::UsbMicrophoneUnit> unit;
    // Filled by plugBramble() only; tests on connect() use the record's own uid.
    UID uid;
    std::size_t seen = 0;
    std::vector<PanelID> pages;
    // Scoped connections: clearing the vector disconnects them.
    std::vector<sigslot::scoped_connection> pageLinks;
};

TEST_F(DepthSparklePunchPanelTest, ChildrenSitWhereThePageWasDrawn)
{
    // SetUp has already laid the panel out once; a second pass at the same size must give the same
    // places.
    panel->resized();
    struct Place
    {
        const char* name;
        juce::Component& c;
        juce::Rectangle<int> at;
    };
    const std::vector<Place> places {
        { "Depth", panel->depthRotary(), { 45, 100, 68, 92 } },
        { "Sparkle", panel->sparkleRotary(), { 143, 100, 68, 92 } },
        { "Punch", panel->punchRotary(), { 250, 100, 68, 92 } },
        { "compressor", panel->processorToggle(0), { 29, 63, 60, 60 } },
        { "noise gate", panel->processorToggle(1), { 141, 63, 60, 60 } },
        { "high-pass", panel->processorToggle(2), { 255, 63, 60, 60 } },
        { "Airglow", panel->processorToggle(3), { 88, 144, 60, 60 } },
        { "Deepwell", panel->processorToggle(4), { 197, 144, 60, 60 } },
        { "Advanced", panel->advancedButton(), { 0, 263, 345, 53 } },
        { "processing switch", panel->processingSwitch(), { 100, 224, 30, 30 } },
        { "label", panel->processingLabel(), { 130, 211, 215, 53 } },
    };
    for (const auto& p : places)
        EXPECT_EQ(p.c.getBounds(), p.at) << p.name;

    // Narrow pages squeeze the processing row from the right.
    struct Narrow
    {
        int width;
        juce::Rectangle<int> toggle, label;
    };
    // The numbers follow from a strip that leaves 100 free, gives the next 30 to the switch and
    // the rest to the label. At width 110 only 10 of the 30 are left, from 100 to 110, and the
    // switch keeps its size centred on them: 105 - 15 = 90. At 100 the centre is 100, so x is 85;
    // at 0 it is 0, so x is -15. The label never gets a negative width.
    for (const auto& n : std::vector<Narrow> { { 110, { 90, 224, 30, 30 }, { 110, 211, 0, 53 } },
                                               { 100, { 85, 224, 30, 30 }, { 100, 211, 0, 53 } },
                                               { 0, { -15, 224, 30, 30 }, { 0, 211, 0, 53 } } })
    {
        panel->setSize(n.width, 316);
        EXPECT_EQ(panel->processingSwitch().getBounds(), n.toggle) << n.width;
        EXPECT_EQ(panel->processingLabel().getBounds(), n.label) << n.width;
    }

    // Never bound: only the header, switch, label and bar.
    for (const auto& p : places)
        EXPECT_EQ(p.c.isVisible(), std::string(p.name) == "Advanced" || std::string(p.name) == "label"
                                       || std::string(p.name) == "processing switch")
            << p.name;
}

TEST(DepthSparklePunchRotary, HalfwayDrawsTheArcFromStraightDownThroughTheLeft)
{
    DepthSparklePunchPanel::Rotary knob("Depth", nullptr, 0);
    // The size the panel gives its knobs. The dial fills the upper 68 by 68, so its centre is (34,
    // 34) and the two probes lie near its left and right edges at that height.
    knob.setSize(68, 92);
    struct Case
    {
        double value;
        bool left, right; // white at the arc's leftmost and rightmost points
    };
    // Going round from the bottom, the arc passes the left point before the halfway value and the
    // right one only after it. An arc drawn the other way round would swap the two answers at 50.
    for (const auto& c : std::vector<Case> { { 0, false, false }, { 50, true, false }, { 100, true, true } })
    {
        // Sets the value without telling listeners, as only the drawing matters here.
        knob.setValue(c.value, juce::dontSendNotification);
        const auto shot = drawing::snapshot(knob);
        if (c.value == 50)
            window_testing::keepShot(shot, "depth-sparkle-punch-rotary-50.png");
        EXPECT_EQ(shot.getPixelAt(2, 34) == juce::Colours::white, c.left) << c.value;
        EXPECT_EQ(shot.getPixelAt(65, 34) == juce::Colours::white, c.right) << c.value;
        // The first two hex digits are the alpha, so this asks for an opaque face of any colour.
        EXPECT_EQ(drawing::hex(shot.getPixelAt(34, 34)).substr(0, 2), "ff") << "the knob's face";
    }
}

TEST_F(DepthSparklePunchPanelTest, DepthReachesTheUnitAtTheNextTickAsItsLastValue)
{
    auto& r = plugBramble();
    // The knobs belong to simple mode, so the test has to start there.
    ASSERT_FALSE(r.depthSparklePunch.advanced.get());
    show(uid);
    // The test plays the panel's owner: knob values reach the record only when CommitRotaries() is
    // called. The timer is a local and ends with the test body, before TearDown destroys the panel
    // its callback uses.
    ClockTimer commits(clock, [this] { panel->CommitRotaries(); });
    commits.start(50);

    // A drag through the peer: the knob moves, the record waits for the tick.
    auto& peer = onDisplay();
    auto& depth = panel->depthRotary();
    const auto centre = (depth.getScreenBounds().getCentre() - peer.getBounds().getPosition()).toFloat();
    testing_support::sendMouse(peer, centre, 0);
    testing_support::sendMouse(peer, centre, juce::ModifierKeys::leftButtonModifier);
    // Six pixels upwards with the button held. The exact value depends on the knob's drag
    // sensitivity, so only a rise above 0 is checked.
    testing_support::sendMouse(peer, centre.translated(0, -6), juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(peer, centre, 0);
    const auto dragged = static_cast<int>(depth.getValue());
    EXPECT_GT(dragged, 0) << "the drag moved the knob";
    EXPECT_EQ(r.depthSparklePunch.depth.get(), 0) << "nothing before the tick";

    // Several values within one period: only the last is committed.
    for (int v : { 10, 20, 30 })
        depth.setValue(v);
    // Drops whatever was written so far, so that the list read after the tick starts with the
    // commit.
    settle();
    sent();
    // One full timer period, hence exactly one commit.
    clock.advance(50);
    settle();
    EXPECT_EQ(r.depthSparklePunch.depth.get(), 30);
    const auto depthWrites = sent();
    ASSERT_FALSE(depthWrites.empty());
    // Byte 12 opens the knob's write and the last byte is the value. 10 and 20 were overwritten on
    // the knob before the tick, so neither reaches the unit.
    EXPECT_EQ(depthWrites[0], "8:[12,0,0,30]");
    int macroWrites = 0;
    // rfind at position 0 is a starts-with test. Counting by prefix tolerates other writes that
    // the unit's answers bring along. The comma matters: a value of 0 would be trimmed to "8:[12]"
    // and not be counted.
    for (const auto& w : depthWrites)
        macroWrites += w.rfind("8:[12,", 0) == 0 ? 1 : 0;
    EXPECT_EQ(macroWrites, 1);

    // The unit's answers may still bring the device's own follow-up reports;
    // what counts is that the knob sends no second macro write.
    clock.advance(50);
    settle();
    const auto later = sent();
    EXPECT_EQ(std::count_if(later.begin(), later.end(), [](const std::string& w) { return w.rfind("8:[12,", 0) == 0; }),
              0)
        << "an unmoved knob writes nothing: " << ::testing::PrintToString(later);

    // In simple mode the unit's macro worker switched Deepwell on for Depth;
    // advanced mode shows it lit.
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The unit's worker runs in its own time, so each round settles again before looking
            // at the record, until the flag arrives or the wait runs out.
            settle();
            return r.zarnexFx[0].deepwell.get().enabled;
        },
        testing_support::boundedWaitMs(10000)));
    testing_support::clickThroughPeer(
        peer, (panel->advancedButton().getScreenBounds().getCentre() - peer.getBounds().getPosition()).toFloat());
    settle();
    ASSERT_TRUE(panel->processorToggle(4).isVisible());
    EXPECT_TRUE(panel->processorToggle(4).getToggleState());
    const auto lit = drawing::snapshot(*panel);
    // One pixel in from the toggle's left edge, halfway down its 60 pixels, where the ring
    // crosses.
    EXPECT_EQ(drawing::hex(lit.getPixelAt(197 + 1, 144 + 30)), "ff24ff00") << "Deepwell's ring";
    sent();
    // Setting the record directly passes by the alert that a click on the bar would open. The
    // knobs come back only after the change has made its way round, hence the wait.
    r.depthSparklePunch.advanced.set(false); // back to simple mode for the switch below
    ASSERT_TRUE(pumpUntil(
        [&] {
            settle();
            return panel->depthRotary().isVisible();
        },
        testing_support::boundedWaitMs(10000)));
    sent();

    // The processing switch writes its negation.
    ASSERT_TRUE(r.depthSparklePunch.processing.get());
    testing_support::clickThroughPeer(
        peer, (panel->processingSwitch().getScreenBounds().getCentre() - peer.getBounds().getPosition()).toFloat());
    settle();
    // The worker may still be storing the reset processors (report 4).
    std::vector<std::string> settings;
    // Keeps report 8 only, so a late store on report 4 cannot upset the exact comparison.
    for (const auto& w : sent())
        if (w.rfind("8:", 0) == 0)
            settings.push_back(w);
    // Byte 13 with nothing but zeros after it: the same setting that plugBramble() put to 1 is now
    // off.
    EXPECT_EQ(settings, std::vector<std::string> { "8:[13]" });
    EXPECT_FALSE(r.depthSparklePunch.processing.get());
    EXPECT_FALSE(panel->depthRotary().isEnabled());
    // Processing off leaves the knob in place but disabled and half transparent.
    EXPECT_NEAR(panel->depthRotary().getAlpha(), 0.5f, 0.01f);
}

TEST_F(DepthSparklePunchPanelTest, AdvancedGoesOnAtOnceAndOffOnlyAfterContinue)
{
    auto& r = plugBramble();
    show(uid);
    auto& peer = onDisplay();
    // Computed once: neither the window nor the bar moves during the test, so the point serves
    // every later click.
    const auto bar = (panel->advancedButton().getScreenBounds().getCentre() - peer.getBounds().getPosition()).toFloat();

    testing_support::clickThroughPeer(peer, bar);
    settle();
    // The third byte carries the flag. Turned off it is 0 and gets trimmed, which leaves the
    // "8:[11]" expected further down.
    EXPECT_EQ(sent(), std::vector<std::string> { "8:[11,0,1]" });
    EXPECT_EQ(openAlert(), nullptr) << "no alert on the way in";
    EXPECT_TRUE(panel->isAdvancedMode());
    EXPECT_TRUE(panel->processorToggle(4).isVisible());
    EXPECT_FALSE(panel->depthRotary().isVisible());

    // Lit: the lamp and the dark box behind the lower row.
    const auto shot = drawing::snapshot(*panel);
    window_testing::keepShot(shot, "depth-sparkle-punch-advanced.png");
    EXPECT_EQ(drawing::hex(shot.getPixelAt(307, 263 + 28)), "ff24ff00");
    EXPECT_EQ(drawing::hex(shot.getPixelAt(22, 210)), "ff202020");

    struct Answer
    {
        int key;
        bool off;
    };
    // Escape has to come first. It leaves advanced mode on, so the second round can open the alert
    // again; Return ends that mode.
    for (const auto& a : { Answer { juce::KeyPress::escapeKey, false }, Answer { juce::KeyPress::returnKey, true } })
    {
        SCOPED_TRACE(a.key);
        std::vector<bool> opens;
        // Declared after opens, so it disconnects before the vector its lambda writes to is
        // destroyed at the end of each round.
        sigslot::scoped_connection link = panel->confirmationOpen.changed.connect([&](bool v) { opens.push_back(v); });
        testing_support::clickThroughPeer(peer, bar);
        // The click does not put the alert up at once. Waiting until it is showing also ensures it
        // has the peer that the key is sent to below.
        ASSERT_TRUE(pumpUntil([] { return openAlert() != nullptr && openAlert()->isShowing(); },
                              testing_support::boundedWaitMs(10000)));
        auto* alert = openAlert();
        EXPECT_EQ(alert->getName(), "Disabling Advanced");
        std::vector<juce::String> buttons;
        // The alert has other children besides its buttons; the cast picks out the buttons, in the
        // order they were added.
        for (auto* child : alert->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*>(child))
                buttons.push_back(b->getButtonText());
        EXPECT_EQ(buttons, (std::vector<juce::String> { "CANCEL", "Continue" }));
        EXPECT_TRUE(panel->confirmationOpen.get());
        settle();
        EXPECT_TRUE(sent().empty()) << "nothing while it is open";

        // The keys as the alert's own shortcuts take them: JUCE hands an
        // alert's focus to its first button, which would take Return itself.
        juce::Component::unfocusAllComponents();
        alert->getPeer()->handleKeyPress(juce::KeyPress(a.key));
        // The property falling back to false marks the answer as handled. The alert pointer is not
        // used after this, since the answered window may already be deleted.
        ASSERT_TRUE(pumpUntil([&] { return !panel->confirmationOpen.get(); }, testing_support::boundedWaitMs(10000)));
        // Leaving advanced mode goes through the unit's macro worker.
        std::vector<std::string> writes;
        // Each sent() empties what is pending, so the rounds of the wait gather their writes here;
        // otherwise the one that ends the wait would be lost to the checks. Escape should cause no
        // write at all, so there is nothing to wait for and one settle is enough.
        if (a.off)
            ASSERT_TRUE(pumpUntil([&] {
                settle();
                const auto more = sent();
                writes.insert(writes.end(), more.begin(), more.end());
                return !writes.empty();
            })) << "the macro worker's first write";
        else
        {
            settle();
            writes = sent();
        }
        if (a.off)
        {
            ASSERT_FALSE(writes.empty());
            EXPECT_EQ(writes[0], "8:[11]");
        }
        else
        {
            EXPECT_TRUE(writes.empty());
        }
        EXPECT_EQ(r.depthSparklePunch.advanced.get(), !a.off);
        // One opening and one closing per round, whichever way the alert was answered.
        EXPECT_EQ(opens, (std::vector<bool> { true, false }));
    }
}

TEST_F(DepthSparklePunchPanelTest, TapsRequestPagesAndHoldsSwitchTheProcessor)
{
    auto& r = connect(0, UID(K::BrambleUsb, 3));
    // Set on the record before it is shown, so that the panel comes up in advanced mode with its
    // processor toggles ready to press.
    r.depthSparklePunch.processing.set(true);
    r.depthSparklePunch.advanced.set(true);
    show(r.uid);
    onDisplay();

    press(panel->processorToggle(3), 100);
    press(panel->processorToggle(4), 100);
    press(panel->processorToggle(0), 100);
    EXPECT_EQ(pages, (std::vector<PanelID> { PanelID::Exciter, PanelID::Compressor }))
        << "Airglow and Deepwell share a page: the second tap sends nothing";

    struct Hold
    {
        HighPassFiltrable from, to;
    };
    // Any cut-off held goes to off, and off goes to 75 Hz: the 150 Hz of the first row is not
    // remembered.
    for (const auto& h : { Hold { highPass150Hz, highPassOff }, Hold { highPassOff, highPass75Hz } })
    {
        r.highPass[0].set(h.from);
        press(panel->processorToggle(2), ToggleWithHold::holdMs);
        EXPECT_EQ(r.highPass[0].get(), h.to) << h.from;
        EXPECT_EQ(panel->processorToggle(2).getToggleState(), h.to != highPassOff);
    }

    // A hold flips only the enable flag; the toggle follows the record's echo.
    auto gate = r.zarnexFx[0].noiseGate.get();
    // A value no default would give by chance. If the hold wrote a fresh set of parameters instead
    // of changing the flag in the current ones, it would be lost.
    gate.threshold = -33.0f;
    r.zarnexFx[0].noiseGate.set(gate);
    press(panel->processorToggle(1), ToggleWithHold::holdMs);
    EXPECT_TRUE(r.zarnexFx[0].noiseGate.get().enabled);
    EXPECT_FLOAT_EQ(r.zarnexFx[0].noiseGate.get().threshold, -33.0f);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the held toggle posted";
    EXPECT_TRUE(panel->processorToggle(1).getToggleState());
    EXPECT_EQ(pages.size(), 2u) << "holds request no page";
}

TEST_F(DepthSparklePunchPanelTest, BindsMicrophoneKindsWhileShown)
{
    struct Kind
    {
        std::uint32_t kind;
        bool binds;
    };
    // Serves as record index, as part of the unit number and, after the increment, as part of the
    // depth. The first round uses record 0, unit 10 and depth 41, the last one record 3, unit 13
    // and depth 44, so no value left from an earlier round can pass for a new one.
    int unitNo = 0;
    for (const auto& k : { Kind { K::Tidel, true }, Kind { K::BrambleUsb, true }, Kind { K::LinnetFifthGen, true },
                           Kind { 32, false } })
    {
        SCOPED_TRACE(k.kind);
        auto& r = connect(static_cast<size_t>(unitNo), UID(k.kind, 10 + unitNo));
        ++unitNo;
        r.depthSparklePunch.depth.set(static_cast<unsigned char>(40 + unitNo));
        // 5 is a marker: a panel that does not bind must leave it alone. It is set without
        // notification so that it does not look like a turned knob.
        panel->depthRotary().setValue(5, juce::dontSendNotification);
        panel->sparkleRotary().setValue(5, juce::dontSendNotification);
        show(r.uid);
        EXPECT_EQ(static_cast<int>(panel->depthRotary().getValue()), k.binds ? 40 + unitNo : 5);
        // Changed after binding, this checks that the knob follows the record live and not just at
        // the moment of showing.
        r.depthSparklePunch.sparkle.set(66);
        EXPECT_EQ(static_cast<int>(panel->sparkleRotary().getValue()) == 66, k.binds);
        // Hidden again, so that the next round's show() is a real change and binds anew.
        panel->shown.set(false);
    }

    // Shown before any device: nothing bound, nothing written.
    auto fresh = std::make_unique<DepthSparklePunchPanel>(*session, clock);
    fresh->shown.set(true);
    fresh->depthRotary().setValue(12);
    fresh->CommitRotaries();
    for (auto& d : session->devices())
        EXPECT_NE(d.info.depthSparklePunch.depth.get(), 12);

    // Hidden, another microphone chosen, shown again: its values.
    auto& a = connect(5, UID(K::BrambleUsb, 50));
    auto& b = connect(6, UID(K::LinnetFifthGen, 51));
    a.depthSparklePunch.punch.set(11);
    b.depthSparklePunch.punch.set(22);
    show(a.uid);
    panel->shown.set(false);
    panel->deviceUID.set(b.uid);
    EXPECT_EQ(static_cast<int>(panel->punchRotary().getValue()), 11) << "hidden: kept";
    panel->shown.set(true);
    EXPECT_EQ(static_cast<int>(panel->punchRotary().getValue()), 22);
}

TEST_F(DepthSparklePunchPanelTest, AVanishedDeviceTakesNoWritesAndQueuedWorkOutlivesNoPanel)
{
    // A UID of no record: unbound, and a commit writes nowhere.
    show(UID(K::BrambleUsb, 99));
    // Without a record the knobs are hidden even though the panel itself is shown.
    EXPECT_FALSE(panel->depthRotary().isVisible());
    panel->depthRotary().setValue(44);
    panel->CommitRotaries();
    for (auto& d : session->devices())
        EXPECT_NE(d.info.depthSparklePunch.depth.get(), 44);
    EXPECT_EQ(FindDeviceRecord(*session, UID(K::BrambleUsb, 99)), nullptr);

    // Destroyed with toggle updates queued.
    auto& r = connect(0, UID(K::BrambleUsb, 4));
    show(r.uid);
    auto comp = r.zarnexFx[0].compressor.get();
    comp.enabled = true;
    // The change queues an update for the toggle, and the panel is destroyed before the queue
    // runs. The pump that follows therefore runs updates whose panel is gone; they must notice
    // that and touch nothing.
    r.zarnexFx[0].compressor.set(comp);
    panel.reset();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the teardown posted";

    // Destroyed with the alert open: the answer reaches nothing.
    panel = std::make_unique<DepthSparklePunchPanel>(*session, clock);
    panel->setBounds(0, 0, 345, 316);
    r.depthSparklePunch.advanced.set(true);
    show(r.uid);
    onDisplay();
    panel->buttonClicked(&panel->advancedButton());
    ASSERT_TRUE(pumpUntil([] { return openAlert() != nullptr && openAlert()->isShowing(); },
                          testing_support::boundedWaitMs(10000)));
    // Turns null by itself once the alert is deleted, so the wait below can test it where a plain
    // pointer would dangle.
    juce::Component::SafePointer<juce::Component> alert(openAlert());
    panel.reset();
    alert->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpUntil([&] { return alert == nullptr; }, testing_support::boundedWaitMs(10000)));
    // With the panel alive, Return would have switched advanced mode off, as the test of the two
    // answers shows.
    EXPECT_TRUE(r.depthSparklePunch.advanced.get());
}

} // namespace
