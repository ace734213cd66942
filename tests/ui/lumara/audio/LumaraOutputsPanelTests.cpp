// The audio outputs page on a fake video console: which sub-page shows, the
// headphone types with the question before a louder one, the fixed monitor
// level, HDMI bound only while shown, and the multitrack routing with the
// USB question, captions, bypass and the recording lock. Clicks and keys go
// through the windows' peers; what the fake decodes is checked.
#include "ui/lumara/audio/LumaraOutputsPanel.h"
#include "ui/lumara/audio/LumaraOutputsSubPanels.h"

#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/lumara/network/NetworkPageWindow.h"

#include <gtest/gtest.h>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using HP = LumaraEnums::HeadphoneType;
using MT = LumaraEnums::MultitrackType;
using Dest = LumaraOutputsPanel::MultitrackPanel::Mode;
// Several expected positions below are worked out from this size with integer division: a 61-wide
// toggle centred in 951 starts at (951 - 61) / 2 = 445. Changing the size moves those, while
// positions written as plain numbers stay.
constexpr int pageWidth = 951, pageHeight = 631;

// Puts the page on the fake console and adds the steps the tests share. SetUp only activates the
// page. A test that checks traffic or console reports calls bind() first, then clicks with
// click(), looks for a dialog with question() and closes it with answer(). Values are read and set
// through audio().
class OutputsPage : public network_page_test::PageOnConsole<LumaraOutputsPanel>
{
protected:
    OutputsPage() : PageOnConsole(pageWidth, pageHeight) {}

    void SetUp() override
    {
        PageOnConsole::SetUp();
        // A fatal assertion in the base set-up leaves only that function, so without this check
        // the next line could use a page that was never made.
        if (HasFatalFailure())
            return;
        page->active.set(true);
    }

    // The click goes to a position in the host window, not straight to the component, so c must
    // already be laid out and shown there for it to land.
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    // The question open now, or null.
    juce::Component* question()
    {
        // Runs the message loop for 20 ms first, so a dialog that opens from a posted message is
        // found too. A null result therefore means that nothing had opened by then.
        pumpFor(20);
        return juce::Component::getCurrentlyModalComponent();
    }
    // Answers the open question with the key, through its window.
    void answer(int keyCode)
    {
        // The assertions here end this helper only. The calling test runs on, and its own checks
        // of the value then fail as well.
        auto* alert = question();
        ASSERT_NE(alert, nullptr);
        // The key is delivered through the dialog's native window, so it can't be sent until the
        // dialog has a peer.
        ASSERT_TRUE(pumpUntil([&] { return alert->getPeer() != nullptr; }, testing_support::boundedWaitMs(5000)));
        alert->getPeer()->handleKeyPress(juce::KeyPress(keyCode));
        // Waits until no modal component is left, so the caller reads the value after the dialog
        // has closed. A second dialog opening behind the first would make this time out.
        ASSERT_TRUE(pumpUntil([&] { return juce::Component::getCurrentlyModalComponent() == nullptr; },
                              testing_support::boundedWaitMs(5000)));
    }
    LumaraSystemRecords::MixerSettingsInfo& audio() { return model().mixerSettings; }
};

// Runs without bind(): which sub-page shows depends on mode and active alone.
TEST_F(OutputsPage, ActiveShowsTheModesSubPageAndLeavingHidesEveryOne)
{
    // Collects the four visibility flags in the order headphones, monitor, multitrack, HDMI, which
    // is also the order of the expected vectors.
    const auto shown = [&] {
        std::vector<bool> v;
        for (auto* c :
             std::initializer_list<juce::Component*> { &page->getHeadphonesPanel(), &page->getMonitorPanel(),
                                                       &page->getMultitrackPanel(), &page->getHdmiOutputPanel() })
            v.push_back(c->isVisible());
        return v;
    };
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(shown(), (std::vector<bool> { true, false, false, false })) << "headphones first";
    // Mode 9 matches no sub-page and must hide all four. Mode 1 comes last to show that a valid
    // mode after it brings its sub-page back.
    const struct
    {
        int mode;
        std::vector<bool> visible;
    } cases[] = { { 2, { false, true, false, false } },
                  { 3, { false, false, true, false } },
                  { 4, { false, false, false, true } },
                  { 9, { false, false, false, false } },
                  { 1, { true, false, false, false } } };
    for (const auto& c : cases)
    {
        page->mode.set(LumaraOutputsPanel::Mode(c.mode));
        EXPECT_EQ(shown(), c.visible) << "mode " << c.mode;
        EXPECT_EQ(page->getHdmiOutputPanel().visible.get(), c.mode == 4);
    }
    // The loop ended on mode 1, where the HDMI panel's visible property is already false. Choosing
    // HDMI again makes it true, so the check after leaving sees a real change.
    page->mode.set(LumaraOutputsPanel::Mode::HDMIOutput);
    page->active.set(false);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(shown(), (std::vector<bool> { false, false, false, false }));
    EXPECT_FALSE(page->getHdmiOutputPanel().visible.get());
}

TEST_F(OutputsPage, LeavingHighSensitivityAsksFirstOtherChoicesSetAtOnce)
{
    bind();
    auto& hp = page->getHeadphonesPanel();
    const int cancel = juce::KeyPress::escapeKey, go = juce::KeyPress::returnKey, none = 0;
    // The first four rows leave highSensitivity, where Escape keeps the old type and Return takes
    // the clicked one. The other rows change at once, and the last two click the type already set,
    // which must neither ask nor send anything.
    const struct
    {
        HP from, clicked;
        int key; // the answer to the question; none: no question
        HP after;
    } cases[] = {
        { HP::highSensitivity, HP::lowSensitivity, cancel, HP::highSensitivity },
        { HP::highSensitivity, HP::cocoon, cancel, HP::highSensitivity },
        { HP::highSensitivity, HP::lowSensitivity, go, HP::lowSensitivity },
        { HP::highSensitivity, HP::cocoon, go, HP::cocoon },
        { HP::cocoon, HP::lowSensitivity, none, HP::lowSensitivity },
        { HP::cocoon, HP::highSensitivity, none, HP::highSensitivity },
        { HP::lowSensitivity, HP::highSensitivity, none, HP::highSensitivity },
        { HP::lowSensitivity, HP::lowSensitivity, none, HP::lowSensitivity },
        { HP::highSensitivity, HP::highSensitivity, none, HP::highSensitivity },
    };
    for (const auto& c : cases)
    {
        const auto label = ::testing::Message() << int(c.from) << " -> " << int(c.clicked) << " key " << c.key;
        audio().phones1type.set(c.from);
        // The second output stays on highSensitivity as a control: a click in the first row must
        // change neither its value nor send a frame for it.
        audio().phones2type.set(HP::highSensitivity);
        // Values set on a bound model can reach the console too. The pause lets those frames
        // arrive before the log is cleared, so that what is decoded later comes from the click.
        pumpFor(100);
        osc.clearLog();
        click(hp.getButton(0, int(c.clicked)));
        if (c.key == none)
            EXPECT_EQ(question(), nullptr) << label;
        else
        {
            EXPECT_EQ(hp.getQuestion(),
                      "This will increase the headphone output. Please turn down your headphones first.")
                << label;
            EXPECT_EQ(audio().phones1type.get(), c.from) << "nothing before the answer; " << label;
            answer(c.key);
        }
        EXPECT_EQ(audio().phones1type.get(), c.after) << label;
        EXPECT_EQ(audio().phones2type.get(), HP::highSensitivity) << label;
        // Checks all three buttons, so the old choice must go out as the new one lights. Clicking
        // the selected type again must leave its button on and not toggle it off.
        for (int type = 0; type < 3; ++type)
            EXPECT_EQ(hp.getButton(0, type).getToggleState(), type == int(c.after)) << label;
        // A change must give exactly one frame with the type's number: from highSensitivity to
        // cocoon, which is 0, the line is "/audio_settings/phones1type ,i 0". A cancelled or
        // repeated choice must give none.
        const auto lines = decoded("/audio_settings/phones1type");
        if (c.after != c.from)
            EXPECT_EQ(lines,
                      (std::vector<std::string> { "/audio_settings/phones1type ,i " + std::to_string(int(c.after)) }))
                << label;
        else
            EXPECT_TRUE(lines.empty()) << label;
        EXPECT_TRUE(decoded("/audio_settings/phones2type").empty()) << label;
    }
}

TEST_F(OutputsPage, ConsoleTypesToggleTheirRowsButtonAndTilesSitAsDrawn)
{
    bind();
    auto& hp = page->getHeadphonesPanel();
    // The buttons stand for types 0 to 2. For 3 and 99 the model still takes the number, but no
    // button matches, so the whole row must be off.
    const struct
    {
        const char* address;
        int output, value;
    } cases[] = { { "/audio_settings/phones2type", 1, 2 },
                  { "/audio_settings/phones1type", 0, 1 },
                  { "/audio_settings/phones1type", 0, 3 },
                  { "/audio_settings/phones2type", 1, 99 } };
    for (const auto& c : cases)
    {
        auto& p = c.output == 0 ? audio().phones1type : audio().phones2type;
        // Sends the message as the console would and waits until the model holds the value. Going
        // on without it would test the buttons against an old value.
        ASSERT_TRUE(tell({ c.address, { std::int32_t(c.value) } }, [&] { return int(p.get()) == c.value; }))
            << c.address << " " << c.value;
        for (int type = 0; type < 3; ++type)
            EXPECT_EQ(hp.getButton(c.output, type).getToggleState(), type == c.value) << c.address << " " << c.value;
        // A change that comes from the console is followed without a dialog.
        EXPECT_EQ(question(), nullptr);
    }
    // The loop left the first output on 3 with no button lit. Type 0 lights its first button
    // again, so the picture has one selected tile next to an unselected one.
    ASSERT_TRUE(tell({ "/audio_settings/phones1type", { std::int32_t(0) } },
                     [&] { return audio().phones1type.get() == HP::cocoon; }));
    // Tiles are 130 by 88. Columns start 154 apart, leaving gaps of 24, and the rows start 107
    // apart, leaving 19.
    const int xs[] = { 157, 311, 465 }, ys[] = { 84, 191 };
    for (int output = 0; output < 2; ++output)
        for (int type = 0; type < 3; ++type)
            EXPECT_EQ(hp.getButton(output, type).getBounds(), juce::Rectangle<int>(xs[type], ys[output], 130, 88));
    const auto shot = grabWhenPainted();
    window_testing::keepShot(shot, "headphones.png");
    auto& on = hp.getButton(0, 0);
    auto& off = hp.getButton(0, 1);
    // Probe points are relative to the button. (5, 5) lies inside the frame and reads the fill,
    // while (1, 44) is on the left edge at half height and reads the frame.
    EXPECT_EQ(probe(shot, on, 5, 5), 0xffffffffu) << "selected: white";
    EXPECT_EQ(probe(shot, off, 1, 44), 0xff414141u) << "others framed";
    EXPECT_EQ(probe(shot, off, 5, 5), 0xff000000u) << "black inside";
}

TEST_F(OutputsPage, MonitorToggleFlipsTheFixedLevelAndFollowsTheConsole)
{
    bind();
    page->mode.set(LumaraOutputsPanel::Mode::Monitor);
    auto& toggle = page->getMonitorPanel().getToggle();
    EXPECT_EQ(toggle.getBounds(), juce::Rectangle<int>((pageWidth - 61) / 2, 62, 61, 61));
    // The first click must give true, so the level has to start as false. Three clicks end on
    // true, which makes the console's 0 further down a real change to wait for.
    for (bool expected : { true, false, true })
    {
        click(toggle);
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(audio().fixed_level.get(), expected);
        EXPECT_EQ(toggle.getToggleState(), expected);
    }
    // One frame for each click: none may be merged or sent twice.
    const auto lines = decoded("/audio_settings/fixed_level");
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_TRUE(
        tell({ "/audio_settings/fixed_level", { std::int32_t(0) } }, [&] { return !audio().fixed_level.get(); }));
    EXPECT_FALSE(toggle.getToggleState());
}

TEST_F(OutputsPage, HdmiBindsOnlyWhileShownAndWritesOffOrLiveMix)
{
    bind();
    auto& hdmi = page->getHdmiOutputPanel();
    // Counts the listeners on the value's change signal. Other listeners may be connected as well,
    // so the checks compare with the count taken while the panel is hidden instead of expecting
    // fixed numbers.
    const auto slots = [&] { return model().mixerSettings.hdmi_out_enabled.changed.slot_count(); };
    const auto before = slots();
    audio().hdmi_out_enabled.set(true);
    EXPECT_FALSE(hdmi.getLiveMixButton().getToggleState()) << "hidden: not following";
    page->mode.set(LumaraOutputsPanel::Mode::HDMIOutput);
    // Showing the panel must add exactly one connection. A second one would mean that it had bound
    // twice.
    EXPECT_EQ(slots(), before + 1);
    EXPECT_TRUE(hdmi.getLiveMixButton().getToggleState()) << "the value at once";
    EXPECT_FALSE(hdmi.getOffButton().getToggleState());
    // The value set above while the panel was hidden may also be sent. It is let through and
    // cleared, so the two frames counted below are those of the two clicks.
    pumpFor(100);
    osc.clearLog();
    click(hdmi.getOffButton());
    EXPECT_FALSE(audio().hdmi_out_enabled.get());
    EXPECT_TRUE(hdmi.getOffButton().getToggleState());
    click(hdmi.getLiveMixButton());
    EXPECT_TRUE(audio().hdmi_out_enabled.get());
    EXPECT_EQ(decoded("/audio_settings/hdmi_out_enabled").size(), 2u);
    // Another console while shown: its value; the first one's no more.
    target.set({});
    // The panel is still shown, but its target is now the empty UID, so its connection to the
    // first console's value must be gone.
    EXPECT_EQ(slots(), before);
    // The empty UID leads to another model, and the first console's on state must not turn up
    // there.
    auto& other = GetLumaraInfo(*session, BaseSessionInfo::UID {});
    EXPECT_FALSE(other.mixerSettings.hdmi_out_enabled.get());
    // Coming back to the first console must connect once again, without a change of mode.
    target.set(uid);
    EXPECT_EQ(slots(), before + 1);
    page->mode.set(LumaraOutputsPanel::Mode::Multitrack);
    EXPECT_EQ(slots(), before) << "hidden: no connection";
    EXPECT_FALSE(hdmi.isVisible());
}

TEST_F(OutputsPage, HdmiReportsFlappingLeaveAnOpenQuestionAsItWas)
{
    bind();
    audio().phones1type.set(HP::highSensitivity);
    click(page->getHeadphonesPanel().getButton(0, int(HP::lowSensitivity)));
    // Stops here if no question opened, since everything after it depends on one being open.
    ASSERT_TRUE(page->getHeadphonesPanel().getQuestion().isNotEmpty());
    // Reports alternate 1, 0, 1 and so on. The last one, i = 9, is 0, so the live mix button must
    // be off when the panel is shown afterwards.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(tell({ "/audio_settings/hdmi_out_enabled", { std::int32_t(i % 2 == 0 ? 1 : 0) } },
                         [&] { return audio().hdmi_out_enabled.get() == (i % 2 == 0); }));
    // This hides the headphones panel while its question is open. The question must stay, and
    // Return must still apply the lower sensitivity that was clicked before.
    page->mode.set(LumaraOutputsPanel::Mode::HDMIOutput);
    EXPECT_FALSE(page->getHdmiOutputPanel().getLiveMixButton().getToggleState()) << "the last report";
    EXPECT_TRUE(page->getHeadphonesPanel().getQuestion().isNotEmpty());
    answer(juce::KeyPress::returnKey);
    EXPECT_EQ(audio().phones1type.get(), HP::lowSensitivity);
}

TEST_F(OutputsPage, UsbMultitrackAsksOnTurningOnOrOffRecordingsNever)
{
    bind();
    page->mode.set(LumaraOutputsPanel::Mode::Multitrack);
    auto& mt = page->getMultitrackPanel();
    const int cancel = juce::KeyPress::escapeKey, go = juce::KeyPress::returnKey, none = 0;
    // For USB, turning multitrack on or off asks, while going from preFader to postFader doesn't.
    // Clicking off when it is already off asks as well, yet sends nothing even after Return.
    // Recordings change without a question in each of their rows.
    const struct
    {
        Dest destination;
        MT from, clicked;
        int key;
        MT after;
    } cases[] = {
        { Dest::Usb, MT::off, MT::preFader, cancel, MT::off },
        { Dest::Usb, MT::off, MT::preFader, go, MT::preFader },
        { Dest::Usb, MT::off, MT::postFader, go, MT::postFader },
        { Dest::Usb, MT::preFader, MT::postFader, none, MT::postFader },
        { Dest::Usb, MT::preFader, MT::off, cancel, MT::preFader },
        { Dest::Usb, MT::postFader, MT::off, go, MT::off },
        { Dest::Usb, MT::off, MT::off, go, MT::off },
        { Dest::Recording, MT::off, MT::preFader, none, MT::preFader },
        { Dest::Recording, MT::preFader, MT::off, none, MT::off },
        { Dest::Recording, MT::off, MT::postFader, none, MT::postFader },
    };
    for (const auto& c : cases)
    {
        const auto label = ::testing::Message()
                           << int(c.destination) << ": " << int(c.from) << " -> " << int(c.clicked) << " key " << c.key;
        // The clicked destination's value is the one under test. The other is held at off and must
        // stay there, which shows that the type buttons write to the chosen destination alone.
        auto& member = c.destination == Dest::Usb ? audio().usb_multi : audio().rec_multi;
        auto& other = c.destination == Dest::Usb ? audio().rec_multi : audio().usb_multi;
        member.set(c.from);
        other.set(MT::off);
        // The type buttons are shared by both destinations, so the destination has to be chosen
        // before a type is clicked.
        click(c.destination == Dest::Usb ? mt.getUsbButton() : mt.getRecordingButton());
        EXPECT_EQ(mt.mode.get(), c.destination);
        pumpFor(100);
        osc.clearLog();
        click(mt.getTypeButton(c.clicked));
        if (c.key == none)
            EXPECT_EQ(question(), nullptr) << label;
        else
        {
            EXPECT_EQ(mt.getQuestion(), "USB 1 will be interrupted.") << label;
            EXPECT_TRUE(decoded("/audio_settings/usb_multi").empty()) << "never before the answer; " << label;
            answer(c.key);
        }
        EXPECT_EQ(member.get(), c.after) << label;
        EXPECT_EQ(other.get(), MT::off) << label;
        for (auto t : { MT::off, MT::preFader, MT::postFader })
            EXPECT_EQ(mt.getTypeButton(t).getToggleState(), t == c.after) << label;
        const std::string address = c.destination == Dest::Usb ? "/audio_settings/usb_multi"
                                                               : "/audio_settings/rec_multi";
        if (c.after != c.from)
            EXPECT_EQ(decoded(address), (std::vector<std::string> { address + " ,i " + std::to_string(int(c.after)) }))
                << label;
        else
            EXPECT_TRUE(decoded(address).empty()) << label;
    }
}

TEST_F(OutputsPage, MultitrackShowsTheDestinationsTypeCaptionAndBypass)
{
    bind();
    page->mode.set(LumaraOutputsPanel::Mode::Multitrack);
    auto& mt = page->getMultitrackPanel();
    // Both values are set in each row, so a panel that reads the wrong one is caught: in the
    // second row recordings are on 1, but USB is shown and off, so the caption must say disabled.
    // A bypass toggle shows only for the chosen destination on type 1. Type 7 gets the disabled
    // caption and lights no button.
    const struct
    {
        Dest destination;
        int rec, usb; // the console's types; 7 is none of them
        bool recToggle, usbToggle, label;
        const char* caption;
        const char* shot;
    } cases[] = {
        { Dest::Recording, 1, 0, true, false, true, "Processing and fader positions will be excluded from multitrack",
          "multitrack-prefader.png" },
        { Dest::Usb, 1, 0, false, false, false, "Multitrack for USB is disabled", "multitrack-usb-off.png" },
        { Dest::Usb, 0, 1, false, true, true, "Processing and fader positions will be excluded from multitrack",
          nullptr },
        { Dest::Recording, 2, 1, false, false, false,
          "All processing and fader positions will be included in multitrack", "multitrack-postfader.png" },
        { Dest::Recording, 0, 2, false, false, false, "Multitrack for recordings is disabled", nullptr },
        { Dest::Recording, 7, 0, false, false, false, "Multitrack for recordings is disabled", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto label = ::testing::Message() << int(c.destination) << " rec " << c.rec << " usb " << c.usb;
        mt.mode.set(c.destination);
        ASSERT_TRUE(tell({ "/audio_settings/rec_multi", { std::int32_t(c.rec) } },
                         [&] { return int(audio().rec_multi.get()) == c.rec; }));
        ASSERT_TRUE(tell({ "/audio_settings/usb_multi", { std::int32_t(c.usb) } },
                         [&] { return int(audio().usb_multi.get()) == c.usb; }));
        EXPECT_EQ(mt.getBypassToggle(Dest::Recording).isVisible(), c.recToggle) << label;
        EXPECT_EQ(mt.getBypassToggle(Dest::Usb).isVisible(), c.usbToggle) << label;
        EXPECT_EQ(mt.getBypassLabel().isVisible(), c.label) << label;
        EXPECT_EQ(mt.getCaption(), c.caption) << label;
        // The type of the chosen destination: for USB with rec 1 and usb 0 it is 0.
        const int shown = c.destination == Dest::Usb ? c.usb : c.rec;
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(mt.getTypeButton(MT(t)).getToggleState(), t == shown) << label;
        EXPECT_EQ(question(), nullptr) << "console changes ask nothing; " << label;
        if (c.shot == nullptr)
            continue;
        const auto shot = grabWhenPainted();
        window_testing::keepShot(shot, c.shot);
        const bool post = shown == 2;
        // The caption's colour, its brightest pixel: grey while off, white
        // otherwise.
        juce::uint32 brightest = 0;
        bool yellow = false;
        // Smoothed glyph edges are darker than the text colour, so the largest value in the
        // caption's band is the colour itself. Comparing whole pixels works because these are
        // opaque greys: 0xff5f5f5f is less than 0xffffffff. For the warning line, one yellow pixel
        // in row 440 is enough.
        for (int x = 200; x < pageWidth - 200; ++x)
        {
            for (int y = 288; y < 306; ++y)
                brightest = std::max(brightest, probe(shot, *page, x, y));
            yellow = yellow || probe(shot, *page, x, 440) == 0xfff4c10du;
        }
        EXPECT_EQ(brightest, shown == 0 ? 0xff5f5f5fu : 0xffffffffu) << label;
        EXPECT_EQ(yellow, post) << "the warning line; " << label;
        EXPECT_EQ(probe(shot, *page, pageWidth / 2 - 12, 395), post ? 0xfff4c10du : 0xff000000u)
            << "the triangle; " << label;
        // The point is 22 pixels left of the off button at half its height, so it lies outside the
        // button, on the frame around the row.
        EXPECT_EQ(probe(shot, mt.getTypeButton(MT::off), -22, 25), 0xff414141u) << "the frame; " << label;
    }
    // The row is 528 wide and centred, so it starts at 211. The last button starts at 211 + 358 =
    // 569 and is 170 wide in the same layout, which ends the row at 739 = 211 + 528.
    EXPECT_EQ(mt.getTypeButton(MT::off).getBounds(), juce::Rectangle<int>((pageWidth - 528) / 2, 158, 170, 51));
    EXPECT_EQ(mt.getTypeButton(MT::postFader).getX(), (pageWidth - 528) / 2 + 358);
    EXPECT_EQ(mt.getUsbButton().getBounds(), juce::Rectangle<int>(pageWidth - 318, 64, 292, 51));
}

TEST_F(OutputsPage, RecordingOrLiveLocksTheTypesAndBypassButNotTheDestinations)
{
    bind();
    page->mode.set(LumaraOutputsPanel::Mode::Multitrack);
    auto& mt = page->getMultitrackPanel();
    // Both destinations are on preFader because the bypass label and toggle show only for that
    // type. On another type the clicks below would have nothing to hit.
    audio().rec_multi.set(MT::preFader);
    audio().usb_multi.set(MT::preFader);
    const auto clickLabel = [&] {
        auto& l = mt.getBypassLabel();
        host.click(host.getLocalPoint(&l, juce::Point<int>(20, 13)));
    };
    // The label flips the shown destination's bypass.
    clickLabel();
    // No destination has been clicked yet, so the label works on recordings, the one shown first.
    EXPECT_TRUE(audio().rec_bypass_proc.get());
    EXPECT_FALSE(audio().usb_bypass_proc.get());
    EXPECT_TRUE(mt.getBypassToggle(Dest::Recording).getToggleState());
    click(mt.getUsbButton());
    clickLabel();
    EXPECT_TRUE(audio().usb_bypass_proc.get());
    // The toggle and its label flip the same value: the label turned it on, and this click turns
    // it off again.
    click(mt.getBypassToggle(Dest::Usb));
    EXPECT_FALSE(audio().usb_bypass_proc.get());
    // Either flag alone must lock. The row with both off comes last, so it also shows that the
    // lock is lifted again.
    const struct
    {
        bool record, live, enabled;
    } cases[] = { { true, false, false }, { false, true, false }, { true, true, false }, { false, false, true } };
    for (const auto& c : cases)
    {
        const auto label = ::testing::Message() << "record " << c.record << " live " << c.live;
        model().record.set(c.record);
        model().live.set(c.live);
        for (auto t : { MT::off, MT::preFader, MT::postFader })
            EXPECT_EQ(mt.getTypeButton(t).isEnabled(), c.enabled) << label;
        // Checks both toggles, though only the one for USB is on view, so the hidden one must
        // follow the lock too.
        for (auto d : { Dest::Recording, Dest::Usb })
        {
            EXPECT_EQ(mt.getBypassToggle(d).isEnabled(), c.enabled) << label;
            // JUCE keeps a component's alpha in 8 bits, so 0.5 reads back slightly off, by about
            // 0.002. The tolerance allows for that.
            EXPECT_NEAR(mt.getBypassToggle(d).getAlpha(), c.enabled ? 1.0f : 0.5f, 0.01f) << label;
        }
        EXPECT_EQ(mt.getBypassLabel().isEnabled(), c.enabled) << label;
        EXPECT_TRUE(mt.getRecordingButton().isEnabled() && mt.getUsbButton().isEnabled()) << label;
        const bool before = audio().usb_bypass_proc.get();
        // The label must be clicked before the type. When unlocked, postFader hides the label, and
        // a click on it afterwards would flip nothing. Going from preFader to postFader asks no
        // question, so the result can be read at once.
        clickLabel();
        click(mt.getTypeButton(MT::postFader));
        EXPECT_EQ(audio().usb_bypass_proc.get(), c.enabled ? !before : before) << label;
        EXPECT_EQ(audio().usb_multi.get(), c.enabled ? MT::postFader : MT::preFader) << label;
        // Brings the label back for the next row, since the unlocked case leaves USB on postFader.
        audio().usb_multi.set(MT::preFader);
        click(mt.getRecordingButton());
        EXPECT_EQ(mt.mode.get(), Dest::Recording) << "still viewable; " << label;
        // Returns to USB, because each row's clicks and checks are about the USB values.
        click(mt.getUsbButton());
    }
}

} // namespace
