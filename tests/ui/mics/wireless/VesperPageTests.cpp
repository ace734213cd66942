// The Vesper page family: the gain-mode chooser's rows, marks and colours,
// opened in a real call-out under the virtual display; the timecode panel's
// enablement, confirmations (answered by the test, and once each by the
// keys in a real alert) and layout. The page on the program's session
// (records made to look connected): where each kind's controls sit, the
// badge, what each click writes to the record, the help icon through the
// desktop opener's fake, Apply's warning and hold on a manual clock, and the
// mute button's glyph of each lock as the X server shows the window.
#include "tests/session/ProgramSessionFixture.h"

#include "platform/desktop/FakeDocumentOpener.h"
#include "session/OrvaneSession.h"
#include "ui/common/DocumentOpening.h"
#include "ui/mics/wireless/Confirmation.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/VesperGainModePopover.h"
#include "ui/mics/wireless/VesperRoutingPopup.h"
#include "ui/mics/wireless/VesperSettings.h"
#include "ui/mics/wireless/VesperTimeCodePanel.h"
#include "ui/mics/wireless/WirelessButtonModePopOver.h"
#include "ui/mics/wireless/WirelessStorage.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vesper_page_test {

using testing_support::pumpUntil;
using Mode = WirelessDeviceTypes::OutputGainMode;
using Routing = VesperRxTypes::RoutingType;

// Questions kept for the test to answer.
struct AskedQuestions : Confirmation
{
    // Runs in place of the real alert: the options and the callback are only stored, so a test can
    // read the wording and check that nothing has changed before it answers. A second question
    // before a reply would replace the first callback, which would then stay unanswered.
    void ask(const juce::MessageBoxOptions& o, Answer a) override
    {
        options = o;
        answer = std::move(a);
        ++asked;
    }
    // Moves the callback out and empties the member before calling it. The callback may therefore
    // ask a new question without having it wiped, and a second reply to the same question does
    // nothing. The explicit null is needed because a moved-from callable is not guaranteed to be
    // empty.
    void reply(int result)
    {
        auto a = std::move(answer);
        answer = nullptr;
        if (a)
            a(result);
    }
    // The options of the latest question. They stay after the reply, so a test must first see the
    // count rise, or it would read the wording of an earlier question.
    juce::MessageBoxOptions options;
    Answer answer;
    // Counts up for the life of the object and is not reset by a reply; tests that loop over cases
    // compare it with the value read just before the click.
    int asked = 0;
};

// Rows in display order as standard strings, so that one comparison checks number, order and
// wording at once and a failure prints readable text.
std::vector<std::string> rowTexts(const VesperSettings::GainModePopover& p)
{
    std::vector<std::string> out;
    for (const auto& item : p.items)
        out.push_back(item->text.toStdString());
    return out;
}

// Counts over all rows rather than looking at one, so a mark left behind on a former row shows up
// as 2 where 1 is expected.
int markedRows(const VesperSettings::GainModePopover& p)
{
    int n = 0;
    for (const auto& item : p.items)
        n += item->selected.get() ? 1 : 0;
    return n;
}

// Never preset: the program does not send it, so a choice of it would
// spring back at the unit's next poll.
TEST(VesperGainModeChooser, OffersTheModesTheRoutingAllowsAndTheProgramSends)
{
    const std::vector<std::string> one { "Manual" };
    const std::vector<std::string> three { "Manual", "Headphone", "Headset" };
    VesperSettings::GainModePopover chooser;
    // All eight routings run through the same chooser, so each Update has to replace the rows of
    // the one before: 2 to 3 shrinks the list from three rows to one, and 3 to 4 grows it again.
    // Update is called by hand because no call-out is open here.
    for (int r = 0; r <= 7; ++r)
    {
        SCOPED_TRACE(r);
        chooser.routing.set(Routing(r));
        chooser.Update();
        const bool tcOnOutputs = r == 3 || r == 7;
        EXPECT_EQ(rowTexts(chooser), tcOnOutputs ? one : three);
        EXPECT_EQ(chooser.getWidth(), 126);
        // Each row takes 39 pixels, 38 of row and 1 of separator, so one row gives 39 and three
        // give 3 * 39 = 117. The last row keeps its separator too.
        EXPECT_EQ(chooser.getHeight(), tcOnOutputs ? 39 : 117);
        for (size_t i = 0; i < chooser.items.size(); ++i)
        {
            // The component is 38 high on a pitch of 39: row 2 sits at y 78 and ends at 116, which
            // leaves the pixel line at 116 to the chooser's own bottom edge.
            EXPECT_EQ(chooser.items[i]->getBounds(), juce::Rectangle<int>(0, 39 * int(i), 126, 38));
            EXPECT_EQ(chooser.items[i]->getParentComponent(), &chooser);
        }
    }
}

TEST(VesperGainModeChooser, MarksOnlyAnOfferedCurrentMode)
{
    // Modes run 1 Manual, 2 Preset, 3 Headphone, 4 Headset, while the rows skip Preset, so a mode
    // is not simply its row plus one. Mode 4 under routing 1 marks row 2, and under routing 3,
    // where Manual is the sole row, the same mode marks nothing. Modes 0 and 7 are outside the
    // four and must also leave every row plain.
    struct Case
    {
        int routing, mode, marked; // marked: row index, -1 none
    };
    // Preset, which only the unit chooses, marks no row.
    const Case cases[] = { { 0, 1, 0 },  { 1, 4, 2 },  { 4, 3, 1 },  { 3, 1, 0 },  { 3, 2, -1 },
                           { 0, 2, -1 }, { 3, 4, -1 }, { 7, 3, -1 }, { 0, 7, -1 }, { 0, 0, -1 } };
    VesperSettings::GainModePopover chooser;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.routing << "/" << c.mode);
        chooser.routing.set(Routing(c.routing));
        chooser.gainMode.set(Mode(c.mode));
        chooser.Update();
        // The chooser is reused from case to case, so the total also proves that the previous mark
        // went. The row itself is looked up only when one is expected, since -1 is no index.
        EXPECT_EQ(markedRows(chooser), c.marked < 0 ? 0 : 1);
        if (c.marked >= 0)
        {
            EXPECT_TRUE(chooser.items[size_t(c.marked)]->selected.get());
        }
    }
}

TEST(VesperGainModeChooser, RowsPaintMarkedDarkerHoverBrighterAndLeaveTheSeparator)
{
    // The fill is the colour expected at the row's left edge for each mix of marked and hovered.
    // Hover lightens both states: 353535 becomes 474747 for a marked row, and 545554 becomes
    // 636463 for a plain one.
    struct Case
    {
        bool selected, highlighted;
        juce::uint32 fill;
    };
    const Case cases[] = { { true, false, 0xff353535 },
                           { false, false, 0xff545554 },
                           { true, true, 0xff474747 },
                           { false, true, 0xff636463 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(drawing::hex(juce::Colour(c.fill)));
        GainModeItem item(WirelessDeviceTypes::gainHeadphone);
        item.setSize(126, 38);
        item.selected.set(c.selected);
        // The image starts out cleared to transparent. That is what lets the separator check tell
        // an unpainted pixel line, alpha 0, from one painted in some colour.
        juce::Image shot(juce::Image::ARGB, 126, 38, true);
        {
            // The inner scope ends the Graphics before any pixel is read, so all drawing has
            // reached the image by then.
            juce::Graphics g(shot);
            // Painting is called directly with the hover flag as an argument, so the result does
            // not depend on where the mouse is or on a window being open. The last argument is the
            // pressed state, which stays false.
            item.paintButton(g, c.highlighted, false);
        }
        // Samples near the top and in the last painted line, y 36. Together with the transparent
        // line at y 37 they fix the painted height at 37 of the row's 38 pixels.
        EXPECT_TRUE(drawing::near(shot.getPixelAt(3, 3), c.fill)) << drawing::hex(shot.getPixelAt(3, 3));
        EXPECT_TRUE(drawing::near(shot.getPixelAt(3, 36), c.fill));
        EXPECT_EQ(shot.getPixelAt(3, 37).getAlpha(), 0); // the separator row
        // The text ends 7 before the icon column (x 92..116), the icon inside it.
        int iconPixels = 0, textPixels = 0;
        // Whatever differs from the fill counts as drawing, so the test needs neither the icon's
        // nor the text's colour. The line y 37 is left out, because being transparent it would
        // count as drawing in every column.
        for (int y = 0; y < 37; ++y)
        {
            for (int x = 92; x < 117; ++x)
                iconPixels += drawing::near(shot.getPixelAt(x, y), c.fill) ? 0 : 1;
            for (int x = 40; x < 85; ++x)
                textPixels += drawing::near(shot.getPixelAt(x, y), c.fill) ? 0 : 1;
            // The seven columns 85 to 91 between text and icon must be pure fill. A longer text or
            // an icon placed further left would show up here with its exact pixel.
            for (int x = 85; x < 92; ++x)
                EXPECT_TRUE(drawing::near(shot.getPixelAt(x, y), c.fill)) << x << "," << y;
            // The nine columns 117 to 125 form the right margin, so the icon may not spill past x
            // 116.
            for (int x = 117; x < 126; ++x)
                EXPECT_TRUE(drawing::near(shot.getPixelAt(x, y), c.fill)) << x << "," << y;
        }
        // The thresholds ask just for visible drawing, well above a stray pixel or two, and leave
        // room for differences in font rendering.
        EXPECT_GT(iconPixels, 20);
        EXPECT_GT(textPixels, 20);
        if (c.selected && !c.highlighted)
            window_testing::keepShot(shot, "vesper-gain-mode-row.png");
    }
    // A mode outside the table still makes a usable row: empty text, no icon, plain fill. The
    // point 110,19 probed below lies in the middle of the icon column, where an icon would be
    // expected to cover it.
    GainModeItem none(Mode(9));
    none.setSize(126, 38);
    EXPECT_TRUE(none.text.isEmpty());
    juce::Image shot(juce::Image::ARGB, 126, 38, true);
    {
        juce::Graphics g(shot);
        none.paintButton(g, false, false);
    }
    EXPECT_TRUE(drawing::near(shot.getPixelAt(110, 19), GainModeItem::plainColour)); // no icon
}

TEST(VesperGainModeChooser, IconsForTheFourModesOnly)
{
    // The range reaches past both ends of the four modes, so -1, 0, 5 and 6 have to give null
    // instead of reading outside a table.
    for (int m = -1; m <= 6; ++m)
    {
        SCOPED_TRACE(m);
        auto icon = CreateGainModeIcon(Mode(m));
        EXPECT_EQ(icon != nullptr, m >= 1 && m <= 4);
    }
}

TEST(VesperGainModeChooser, ACallOutClickReportsTheRowAndCloses)
{
    window_testing::HostWindow host(0xff2b2b2b, 600, 400);
    ASSERT_TRUE(host.showOnDisplay());
    VesperSettings::GainModePopover chooser;
    // Merged offers all three rows, and the preset mode is not among them, so the box opens
    // without a mark. That makes the mark that appears later attributable to the mode change
    // alone.
    chooser.routing.set(VesperRxTypes::routingMerged);
    chooser.gainMode.set(WirelessDeviceTypes::gainPreset);
    std::vector<Mode> chosen;
    // The connection is scoped, so it ends with the test and the signal cannot reach the local
    // vector afterwards. Every report is collected, which later proves that one click reports
    // once.
    sigslot::scoped_connection link = chooser.gainModeChosen.connect([&](Mode m) { chosen.push_back(m); });

    chooser.Show(host.getScreenBounds().withSizeKeepingCentre(40, 40));
    // The call-out box is deleted later by the message loop, not by the test. The safe pointer
    // turns null at that moment, so the waits below can test for the deletion without touching
    // freed memory.
    juce::Component::SafePointer<juce::CallOutBox> box(chooser.getBox());
    ASSERT_TRUE(pumpUntil([&] { return box != nullptr && box->isShowing() && chooser.isShowing(); },
                          testing_support::boundedWaitMs(10000)));
    EXPECT_TRUE(box->isAlwaysOnTop());
    EXPECT_TRUE(box->isOnDesktop());
    EXPECT_EQ(chooser.getHeight(), 117);
    EXPECT_EQ(markedRows(chooser), 0) << "the unit's own preset";

    // The receiver moves the mode while the box is open: the same rows, the mark moved.
    const auto* firstRow = chooser.items[0].get();
    // No Update call follows: with the box open, the property's change alone has to move the mark.
    // The row pointer is compared to show that the rows were kept, since replacing them under an
    // open box could destroy a row the mouse is on.
    chooser.gainMode.set(WirelessDeviceTypes::gainHeadset);
    EXPECT_EQ(chooser.items[0].get(), firstRow);
    EXPECT_TRUE(chooser.items[2]->selected.get());
    EXPECT_EQ(markedRows(chooser), 1);

    // Pressing again closes the box and opens a new one with new rows.
    chooser.Show(host.getScreenBounds().withSizeKeepingCentre(40, 40));
    // Taken after the second Show, so it refers to the new box while the first pointer still
    // follows the old one. The wait needs both halves: the old box deleted and the new one on the
    // screen. Rows fetched earlier are not used again, as the new box has new ones.
    juce::Component::SafePointer<juce::CallOutBox> second(chooser.getBox());
    ASSERT_TRUE(pumpUntil([&] { return box == nullptr && second != nullptr && second->isShowing(); },
                          testing_support::boundedWaitMs(10000)));
    ASSERT_EQ(chooser.items.size(), 3u);

    // The marked row clicked through the box's peer.
    auto* marked = chooser.items[2].get();
    // Row 2, Headset, already carries the mark. Clicking it must still report the mode and close
    // the box, so a chooser that ignores a choice equal to the current one would fail here.
    ASSERT_TRUE(marked->selected.get());
    auto* peer = second->getPeer();
    ASSERT_NE(peer, nullptr);
    // The peer takes positions relative to the window it belongs to, here the box, so the row's
    // centre is converted from the row's own coordinates first.
    const auto at = second->getLocalPoint(marked, marked->getLocalBounds().getCentre()).toFloat();
    testing_support::clickThroughPeer(*peer, at);
    EXPECT_EQ(chosen, std::vector<Mode> { WirelessDeviceTypes::gainHeadset });
    // The click does not delete the box on the spot; the wait lets the message loop finish the
    // closing before the chooser's state is checked.
    ASSERT_TRUE(pumpUntil([&] { return second == nullptr; }, testing_support::boundedWaitMs(10000)));
    EXPECT_FALSE(chooser.isOpen());
    EXPECT_EQ(chooser.getParentComponent(), nullptr); // lent back, still the page's
}

// --- timecode panel ---------------------------------------------------------------

class VesperTimeCode : public testing::Test
{
protected:
    // The panel's questions go to the keeper, so a click opens no alert and the answer comes when
    // the test gives it. The height is the panel's own constant; the width 900 is what the
    // expected bounds of the layout test count on.
    void SetUp() override
    {
        panel.confirmation = &questions;
        panel.setSize(900, VesperSettings::TimeCodePanel::height);
    }
    // A triggered click is posted, not run, so the queue has to be pumped before its effect can be
    // seen. A fatal assertion in a helper leaves the helper and not the test, which is why the
    // tests still check the outcome of each click themselves.
    static void click(juce::Button& b)
    {
        b.triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    }
    VesperSettings::TimeCodePanel panel;
    AskedQuestions questions;
};

TEST_F(VesperTimeCode, EnablementFollowsTimecodeAndRealTime)
{
    // rest stands for the controls that need just the timecode to be on; reset also needs real
    // time to be off. With both on, the frame rate can still be changed, but there is nothing to
    // reset.
    struct Case
    {
        bool on, realTime, rest, reset;
    };
    const Case cases[] = { { false, false, false, false },
                           { false, true, false, false },
                           { true, false, true, true },
                           { true, true, true, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.on << c.realTime);
        panel.timecodeOn.set(c.on);
        panel.realTime.set(c.realTime);
        // The timecode switch and its caption stay enabled in all four cases, because with
        // everything else greyed they are the sole way to turn timecode on again.
        EXPECT_TRUE(panel.getTimecodeToggle().isEnabled());
        EXPECT_TRUE(panel.getTimecodeCaption().isEnabled());
        EXPECT_EQ(panel.getTimecodeToggle().getToggleState(), c.on);
        EXPECT_EQ(panel.getRealTimeToggle().getToggleState(), c.realTime);
        // The list is spelled out as base pointers because the controls have different types and
        // could not be deduced into one list.
        for (juce::Component* rest : std::initializer_list<juce::Component*> {
                 &panel.getModesButton(), &panel.getFrameRateCaption(), &panel.getFrameRateBox(),
                 &panel.getRealTimeCaption(), &panel.getRealTimeToggle() })
            EXPECT_EQ(rest->isEnabled(), c.rest);
        // Disabled also means drawn at half opacity, which a look at isEnabled alone would not
        // reveal. The tolerance covers the way a component's alpha is stored.
        EXPECT_NEAR(panel.getRealTimeToggle().getAlpha(), c.on ? 1.0f : 0.5f, 0.01f);
        EXPECT_EQ(panel.getResetButton().isEnabled(), c.reset);
        EXPECT_EQ(panel.getResetCaption().isEnabled(), c.reset);
        EXPECT_NEAR(panel.getResetButton().getAlpha(), c.reset ? 1.0f : 0.5f, 0.01f);
    }
}

TEST_F(VesperTimeCode, ConfirmationsActOnlyOnContinue)
{
    const juce::String offText = "Are you sure you want to turn off timecode?\nThis will delete all current timecode "
                                 "settings from the RX";
    const juce::String rtText = "Changing this mode will interfere with any ongoing recordings. Do you want to "
                                "continue?";
    const juce::String resetText = "This will reset your timecode to 00:00:00:00";
    // A row holds the state before, which control is clicked, the answer and the state after.
    // Answer 1 is Continue and 0 is Cancel. Each Continue row changes one thing: the timecode goes
    // off, real time flips, or one reset is signalled. The Cancel rows change nothing.
    struct Case
    {
        std::string name;
        bool realTime;
        int trigger; // 0 timecode toggle, 1 real-time toggle, 2 reset
        int answer;
        juce::String message;
        bool onAfter, realTimeAfter;
        int resets;
    };
    const std::vector<Case> cases = {
        { "off, Continue", false, 0, 1, offText, false, false, 0 },
        { "off, Cancel", false, 0, 0, offText, true, false, 0 },
        { "real time, Continue", false, 1, 1, rtText, true, true, 0 },
        { "real time, Cancel", false, 1, 0, rtText, true, false, 0 },
        { "real time off, Continue", true, 1, 1, rtText, true, false, 0 },
        { "reset, Continue", false, 2, 1, resetText, true, false, 1 },
        { "reset, Cancel", false, 2, 0, resetText, true, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case sets both values afresh, since the one before may have turned the timecode
        // off. The question count is read after these writes, so the rise below belongs to the
        // click.
        panel.timecodeOn.set(true);
        panel.realTime.set(c.realTime);
        int resets = 0;
        // Lives for one case, so the count starts at 0 with a single listener. A connection kept
        // across the loop would go on writing to a count that no longer exists.
        sigslot::scoped_connection link = panel.resetRequested.connect([&] { ++resets; });
        const int before = questions.asked;
        // Order matches the trigger number in the case table: 0 the timecode switch, 1 the
        // real-time switch, 2 the reset button.
        juce::Button* triggers[] = { &panel.getTimecodeToggle(), &panel.getRealTimeToggle(), &panel.getResetButton() };
        click(*triggers[c.trigger]);
        // Fatal, because without a new question the checks below would read the former case's
        // options and could pass by accident.
        ASSERT_EQ(questions.asked, before + 1);
        EXPECT_EQ(questions.options.getMessage(), c.message);
        EXPECT_TRUE(questions.options.getTitle().isEmpty());
        EXPECT_EQ(questions.options.getIconType(), juce::MessageBoxIconType::NoIcon);
        ASSERT_EQ(questions.options.getNumButtons(), 2);
        // Button 0 is Cancel and button 1 is Continue, the same numbers the answers use here.
        EXPECT_EQ(questions.options.getButtonText(0), "Cancel");
        EXPECT_EQ(questions.options.getButtonText(1), "Continue");
        // The question names the panel as its component, which ties a real alert to the panel it
        // belongs to.
        EXPECT_EQ(questions.options.getAssociatedComponent(), &panel);
        // Nothing changes while the question is open.
        EXPECT_TRUE(panel.timecodeOn.get());
        EXPECT_EQ(panel.realTime.get(), c.realTime);
        questions.reply(c.answer);
        EXPECT_EQ(panel.timecodeOn.get(), c.onAfter);
        EXPECT_EQ(panel.realTime.get(), c.realTimeAfter);
        EXPECT_EQ(resets, c.resets);
    }
}

TEST_F(VesperTimeCode, TurningOnAsksNothingAndRealTimeFlipsTheValueAtTheAnswer)
{
    // Turning the timecode on deletes nothing, so it takes effect with the click; turning it off
    // is what asks. It also enables the real-time switch that is clicked next.
    click(panel.getTimecodeToggle());
    EXPECT_TRUE(panel.timecodeOn.get());
    EXPECT_EQ(questions.asked, 0);

    click(panel.getRealTimeToggle());
    ASSERT_EQ(questions.asked, 1);
    panel.realTime.set(true); // the receiver changed it meanwhile
    // Continue inverts the value as it stands at the answer, not as it stood at the click: it was
    // set to true while the question was open, so it ends up false.
    questions.reply(1);
    EXPECT_FALSE(panel.realTime.get());
}

TEST_F(VesperTimeCode, FrameRateChangesAskAndCancelPutsTheBoxBack)
{
    auto& box = panel.getFrameRateBox();
    ASSERT_EQ(box.getNumItems(), 6);
    const char* texts[] = { "23.98 fps", "24 fps", "25 fps", "29.97(DF) fps", "29.97 fps", "30 fps" };
    for (int i = 0; i < 6; ++i)
    {
        // Item ids are the rate's number plus one, because id 0 means no selection in a JUCE combo
        // box. The rate fps25 is number 2 and so has id 3.
        EXPECT_EQ(box.getItemId(i), i + 1);
        EXPECT_EQ(box.getItemText(i), texts[i]);
    }
    panel.timecodeOn.set(true);
    panel.frameRate.set(VesperRxTypes::fps25);
    EXPECT_EQ(box.getSelectedId(), 3);

    // The message depends on real time: with it on a new recording starts, with it off the
    // timecode is reset as well. Cancel leaves rate 2 with item 3 selected, while Continue gives
    // rate 5 with item 6.
    struct Case
    {
        bool realTime;
        int answer;
        juce::String message;
        int rateAfter, idAfter;
    };
    const Case cases[] = {
        { true, 0, "This will start a new recording. Do you want to continue?", 2, 3 },
        { false, 0, "This will reset your timecode to 00:00:00:00 and start a new recording.", 2, 3 },
        { false, 1, "This will reset your timecode to 00:00:00:00 and start a new recording.", 5, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message.toStdString() + std::to_string(c.answer));
        // Each case starts from 25 fps again. Without that, picking item 6 after the case that was
        // continued would be no change and would ask nothing.
        panel.frameRate.set(VesperRxTypes::fps25);
        panel.realTime.set(c.realTime);
        const int before = questions.asked;
        // The notification is sent synchronously, so the question has been asked by the time the
        // call returns and no pumping is needed.
        box.setSelectedId(6, juce::sendNotificationSync); // "30 fps" as the user picks it
        ASSERT_EQ(questions.asked, before + 1);
        EXPECT_EQ(questions.options.getMessage(), c.message);
        // The box already shows 30 fps while the question is open, but the rate must still be the
        // old one. The two are brought together again by the answer.
        EXPECT_EQ(panel.frameRate.get(), VesperRxTypes::fps25);
        questions.reply(c.answer);
        EXPECT_EQ(int(panel.frameRate.get()), c.rateAfter);
        EXPECT_EQ(box.getSelectedId(), c.idAfter);
        // Cancel sets the box back from item 6 to item 3. If that step notified like a user's
        // choice it would open another question, and the count would be one too high.
        EXPECT_EQ(questions.asked, before + 1); // no second question
    }
    // A rate beyond the table selects nothing, a known one again its item.
    panel.frameRate.set(VesperRxTypes::FrameRate(9));
    // An unknown rate clears the selection and the text instead of leaving the former rate on
    // show, which would claim a rate the receiver does not have.
    EXPECT_EQ(box.getSelectedId(), 0);
    EXPECT_TRUE(box.getText().isEmpty());
    panel.frameRate.set(VesperRxTypes::fps2997Drop);
    EXPECT_EQ(box.getSelectedId(), 4);
}

TEST_F(VesperTimeCode, ClosingAnOpenQuestionActsAsCancel)
{
    panel.timecodeOn.set(true);
    click(panel.getTimecodeToggle());
    ASSERT_EQ(questions.asked, 1);
    EXPECT_TRUE(panel.isAsking());
    // Closing drops the question on the panel's side while the keeper still holds the callback.
    // The late reply does run that callback, and it has to notice that its question is over, or
    // the timecode would go off after all.
    panel.closeConfirmation();
    EXPECT_FALSE(panel.isAsking());
    questions.reply(1); // a late answer to the closed question
    EXPECT_TRUE(panel.timecodeOn.get());
}

TEST_F(VesperTimeCode, LaysOutThreeRows)
{
    // Controls of one row differ in height but share a centre line. In the first row the caption
    // spans 22 to 52 and the switch 24 to 50, both centred on 37; in the third the caption is
    // centred on 138 + 14 = 152 and the switch on 139 + 13 = 152.
    struct Case
    {
        std::string name;
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };
    const std::vector<Case> cases = {
        { "Timecode", &panel.getTimecodeCaption(), { 0, 22, 192, 30 } },
        { "toggle", &panel.getTimecodeToggle(), { 205, 24, 46, 26 } },
        { "modes", &panel.getModesButton(), { 271, 22, 150, 30 } },
        { "Framerate", &panel.getFrameRateCaption(), { 0, 77, 192, 29 } },
        { "rate box", &panel.getFrameRateBox(), { 205, 77, 113, 29 } },
        { "Real Time", &panel.getRealTimeCaption(), { 0, 138, 192, 28 } },
        { "real-time toggle", &panel.getRealTimeToggle(), { 205, 139, 46, 26 } },
        { "reset", &panel.getResetButton(), { 279, 138, 28, 28 } },
        { "Reset", &panel.getResetCaption(), { 317, 138, 900 - 317, 28 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.c->getBounds(), c.bounds) << c.name;
    EXPECT_EQ(panel.getTimecodeToggle().getComponentID(), "iosStyle");
    EXPECT_EQ(panel.getRealTimeToggle().getComponentID(), "iosStyle");
    EXPECT_EQ(panel.getModesButton().getComponentID(), "diagnosticsStyle");
    int modes = 0;
    sigslot::scoped_connection link = panel.timecodeModesRequested.connect([&] { ++modes; });
    // The modes button is enabled only with the timecode on, and a JUCE button ignores a triggered
    // click while disabled, so without this line the count would stay 0.
    panel.timecodeOn.set(true);
    click(panel.getModesButton());
    EXPECT_EQ(modes, 1);
    const auto shot = drawing::snapshot(panel);
    // The point lies above the first row, which starts at y 22, so it shows the panel's bare
    // background.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(600, 5), 0xff444548));
    window_testing::keepShot(shot, "vesper-timecode-panel.png");
}

// The real alert under the page's look: Escape cancels, Return continues.
TEST(VesperTimeCodeAlert, EscapeCancelsReturnContinues)
{
    // Declared before the window so that it is destroyed after it. JUCE components refer to their
    // look and feel without owning it.
    VesperSettings::LookAndFeel look;
    window_testing::HostWindow host(0xff2b2b2b, 900, 300);
    host.setLookAndFeel(&look);
    VesperSettings::TimeCodePanel panel;
    panel.setBounds(0, 0, 900, VesperSettings::TimeCodePanel::height);
    ASSERT_TRUE(host.showOnDisplay());
    host.addAndMakeVisible(panel);
    panel.timecodeOn.set(true);
    // Looks up the foremost modal component anew at each call and gives null when there is none or
    // it is no alert, so it can be polled while the alert opens.
    const auto alert = [] { return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()); };
    // The order matters. Escape leaves the timecode on, so the second round can ask again. With
    // Return first the timecode would be off, and the next click would turn it on without opening
    // an alert.
    for (const int key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        SCOPED_TRACE(key);
        panel.getTimecodeToggle().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return alert() != nullptr && alert()->isShowing(); },
                              testing_support::boundedWaitMs(10000)));
        // The look was set on the window, not on the panel, so the alert has to take it over
        // through the panel's parents.
        EXPECT_EQ(&alert()->getLookAndFeel(), &look);
        juce::Component::SafePointer<juce::Component> open(alert());
        // The key goes to the alert's own window peer, so the alert's real key handling decides
        // what it means, without depending on the window manager's focus.
        alert()->getPeer()->handleKeyPress(juce::KeyPress(key));
        ASSERT_TRUE(
            pumpUntil([&] { return open == nullptr && !panel.isAsking(); }, testing_support::boundedWaitMs(10000)));
        // After Escape the timecode must still be on, after Return off; the comparison gives the
        // expected value for both keys.
        EXPECT_EQ(panel.timecodeOn.get(), key == juce::KeyPress::escapeKey);
    }
    // Takes the look off before either object goes, so that no component still refers to it when
    // it is destroyed.
    host.setLookAndFeel(nullptr);
}

// --- the page ---------------------------------------------------------------------

using K = BaseSessionInfo;
using UID = BaseSessionInfo::UID;

// Holds one page bound to the program's session. Tests write to records as a unit would, work the
// page's controls and read the records back. The base fixture supplies the program and the
// session, and this class adds the things the page's constructor takes by reference, plus
// replacements for the desktop opener and the questions.
class VesperPage : public session_test::ProgramSessionFixture
{
protected:
    // The base goes first because the page is built on the program it creates. The fake opener is
    // installed before the page exists, so no link clicked in a test can start a real browser.
    void SetUp() override
    {
        ProgramSessionFixture::SetUp();
        setDocumentOpener(&opener);
        page = std::make_unique<VesperSettings>(*program, diagnostics, reselect, *formatter, hidden, manual);
        page->confirmation = &questions;
    }
    // The reverse of the set-up. The page goes first, while the program and the session it is
    // bound to still exist; then the fake opener is taken out of its global place before it is
    // destroyed; the base ends the program last.
    void TearDown() override
    {
        page.reset();
        setDocumentOpener(nullptr);
        ProgramSessionFixture::TearDown();
    }
    // A unit of kind in slot, a paired transmitter with its product.
    SessionInfo& unit(size_t slot, std::uint32_t kind, int id, unsigned short product = 0)
    {
        // Reusing a slot number puts the next unit in that slot. The product is written after
        // connecting, and 0 stands for no paired product, which is enough for units connected
        // directly.
        auto& r = connect(slot, makeUid(kind, id));
        r.transmitterProductId.set(product);
        return r;
    }
    // The page shows r at width 900.
    void show(SessionInfo& r)
    {
        // The target is set before the size because the page chooses its height from the kind of
        // unit it is bound to. The call keeps that height and sets the width, which also makes the
        // page lay itself out.
        page->targetDevice.set(r.uid);
        page->setSize(900, page->getHeight());
    }
    static void click(juce::Button& b)
    {
        b.triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    }

    sigslot::signal<> diagnostics;
    Property_Base<UID> reselect;
    // The page's constructor takes these values along with the program; the tests leave them at
    // their defaults.
    Property_Base<bool> hidden { false };
    FakeDocumentOpener opener;
    // Time stands still until a test advances it, so the hold after Apply can be checked to the
    // millisecond without waiting.
    ManualClock manual;
    AskedQuestions questions;
    // Declared last, so that even without the tear-down it would be destroyed before the members
    // it refers to.
    std::unique_ptr<VesperSettings> page;
};

TEST_F(VesperPage, EachKindGetsItsRowHeightAndBadge)
{
    // The four direct and receiver kinds need no product, while the paired ones are told apart by
    // it: 99 gives the mute button that belongs to a Sedge and 86 does not. The badge comes from
    // the kind, so a paired Sedge shows TX 2 and not a name of its own.
    struct Kind
    {
        std::string name;
        std::uint32_t kind;
        unsigned short product;
        int height;
        const char* badge;
        bool timecode, storage, dropout, mute, clock, filter;
    };
    const std::vector<Kind> kinds = {
        { "Vesper receiver", K::VesperRx, 0, 545, "RX", true, false, false, false, true, false },
        { "Airlet receiver", K::Airlet3Rx, 0, 346, "RX", false, false, false, false, true, false },
        { "Vesper transmitter", K::VesperTx, 0, 416, "TX", false, true, true, false, true, true },
        { "Airlet transmitter", K::Airlet3Tx, 0, 416, "TX", false, true, true, false, true, true },
        { "Sedge", K::Sedge, 0, 416, "TX", false, true, true, true, true, true },
        { "first paired", K::PairedTx1, 86, 223, "TX 1", false, false, false, false, false, true },
        { "second paired Sedge", K::PairedTx2, 99, 223, "TX 2", false, false, false, true, false, true },
    };
    EXPECT_TRUE(page->getBadge().isEmpty());
    int id = 20;
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.name);
        // Every kind gets a new id in the same slot, so the page sees a change of target each time
        // and has to hide what the former kind showed.
        show(unit(0, k.kind, ++id, k.product));
        EXPECT_EQ(page->getHeight(), k.height);
        EXPECT_EQ(page->getBadge(), k.badge);
        EXPECT_EQ(page->getTimeCodePanel().isVisible(), k.timecode);
        EXPECT_EQ(page->getStorage()->isVisible(), k.storage);
        EXPECT_EQ(page->getDropoutToggle().isVisible(), k.dropout);
        EXPECT_EQ(page->getMuteButton().isVisible(), k.mute);
        EXPECT_EQ(page->getSyncClockButton().isVisible(), k.clock);
        // The diagnostics button is expected exactly where the clock button is: on units connected
        // directly, not on a paired transmitter's page.
        EXPECT_EQ(page->getDiagnosticsButton().isVisible(), k.clock);
        EXPECT_EQ(page->getHighPassButton().isVisible(), k.filter) << "a filter of the transmitters' microphones";
        // The header's four controls keep their places for all kinds; a kind changes what lies
        // below them.
        EXPECT_EQ(page->getBatteryIndicator().getBounds(), juce::Rectangle<int>(70, 16, 87, 22));
        EXPECT_EQ(page->getPowerButton().getBounds(), juce::Rectangle<int>(167, 15, 24, 24));
        EXPECT_EQ(page->getApplyButton().getBounds(), juce::Rectangle<int>(386, 15, 100, 24));
        EXPECT_EQ(page->getDiscardButton().getBounds(), juce::Rectangle<int>(501, 15, 100, 24));
    }
    // An empty UID unbinds the page, and the badge of the last unit must go with it.
    page->targetDevice.set(UID());
    EXPECT_TRUE(page->getBadge().isEmpty());
}

TEST_F(VesperPage, ReceiverAndTransmitterRowsSitWhereTheyBelong)
{
    using Row = std::vector<std::pair<juce::Component*, int>>; // control, left edge
    auto& p = *page;
    // A row's controls share the top y and a size of 56 by 56. Most follow at a pitch of 71, which
    // is 56 plus a gap of 15, as in 208, 279, 350. The receiver has two wider steps of 107, from
    // 271 to 378 and from 520 to 627. On the Sedge the mute button takes x 421 and moves the LEDs
    // control from there to 492.
    struct Case
    {
        std::string name;
        std::uint32_t kind;
        unsigned short product;
        int y;
        Row row;
        juce::Rectangle<int> info;
    };
    const std::vector<Case> cases = {
        { "Vesper receiver",
          K::VesperRx,
          0,
          88,
          { { &p.getRoutingButton(), 129 },
            { &p.getGainModeButton(), 200 },
            { &p.getOutputGainButton(), 271 },
            { &p.getPresetButton(), 271 },
            { &p.getHeadsetVolume(), 271 },
            { &p.getHeadphoneVolume(), 271 },
            { &p.getDimButton(), 378 },
            { &p.getButtonModeButton(), 449 },
            { &p.getPlugInButton(), 520 },
            { &p.getLevelmateButton(), 627 },
            { &p.getMicGain(), 698 },
            { &p.getHighPassButton(), 769 } },
          { 678, 151, 11, 11 } },
        { "Vesper transmitter",
          K::VesperTx,
          0,
          64,
          { { &p.getLevelmateButton(), 208 },
            { &p.getMicGain(), 279 },
            { &p.getButtonModeButton(), 350 },
            { &p.getLedsButton(), 421 },
            { &p.getRecButton(), 492 },
            { &p.getHighPassButton(), 563 },
            { &p.getTimeoutButton(), 634 } },
          { 261, 127, 11, 11 } },
        { "paired Sedge",
          K::PairedTx2,
          99,
          64,
          { { &p.getLevelmateButton(), 208 },
            { &p.getMicGain(), 279 },
            { &p.getButtonModeButton(), 350 },
            { &p.getMuteButton(), 421 },
            { &p.getLedsButton(), 492 },
            { &p.getRecButton(), 563 },
            { &p.getHighPassButton(), 634 },
            { &p.getTimeoutButton(), 705 } },
          { 261, 127, 11, 11 } },
    };
    int id = 40;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        show(unit(0, c.kind, ++id, c.product));
        // The bounds are checked whether or not the control is visible. The receiver's four output
        // controls all sit at 271 because the gain mode shows at most one of them, and the headset
        // controls keep their places while hidden.
        for (const auto& [control, x] : c.row)
            EXPECT_EQ(control->getBounds(), juce::Rectangle<int>(x, c.y, 56, 56)) << control->getDescription();
        for (const auto& item : p.getHeaderItems())
        {
            const auto centre = item.control->getBounds().getCentre();
            // The Levelmate caption sits 8 pixels further left than the others, with the info icon
            // to its right. For the Vesper transmitter the control's centre is 236, so the caption
            // runs from 128 to 328 and its middle is at 228.
            const int shift = item.control == &p.getLevelmateButton() ? 8 : 0;
            if (item.control->isVisible())
            {
                EXPECT_EQ(item.caption->getBounds(),
                          juce::Rectangle<int>(centre.x - 100 - shift, centre.y + 26, 200, 40))
                    << item.caption->getText();
            }
            // A caption must come and go with its control, or words would stand under an empty
            // place.
            EXPECT_EQ(item.caption->isVisible(), item.control->isVisible());
        }
        // Centred on the given point; the drawing's own bounds round outwards.
        const auto icon = p.getInfoIcon().getBoundsInParent().toFloat().getCentre();
        // One pixel of tolerance absorbs the rounding of the drawing's bounds; the size is not
        // compared for the same reason.
        EXPECT_NEAR(icon.x, c.info.toFloat().getCentreX(), 1.0f);
        EXPECT_NEAR(icon.y, c.info.toFloat().getCentreY(), 1.0f);
    }
    // A direct transmitter's storage and drop-out band; the receiver's timecode panel.
    show(unit(0, K::Sedge, 60));
    // The bands follow without a gap: storage runs from 127 to 223 and the drop-out band starts
    // there and ends at 293. The switch is centred in it, 245 + 13 = 258 and 223 + 35 = 258.
    EXPECT_EQ(p.getStorage()->getBounds(), juce::Rectangle<int>(125, 127, 900 - 125, 96));
    EXPECT_EQ(p.getDropoutBackground().getBounds(), juce::Rectangle<int>(0, 223, 900, 70));
    EXPECT_EQ(p.getDropoutLabel().getBounds(), juce::Rectangle<int>(0, 223, 190, 70));
    EXPECT_EQ(p.getDropoutToggle().getBounds(), juce::Rectangle<int>(205, 245, 46, 26));
    EXPECT_EQ(p.getDropoutExplanation().getBounds(), juce::Rectangle<int>(263, 223, 900 - 263, 70));
    EXPECT_EQ(p.getDropoutToggle().getComponentID(), "iosStyle");
    show(unit(0, K::VesperRx, 61));
    EXPECT_EQ(p.getTimeCodePanel().getBounds(), juce::Rectangle<int>(0, 230, 900, 192));
    EXPECT_EQ(p.getDiagnosticsButton().getBounds(), juce::Rectangle<int>(530, 508, 135, 28));
}

TEST_F(VesperPage, TheBadgeIsAWhitePillWithDarkTextOnlyWhenBound)
{
    // Counts inside the pill's box, x 18 to 55 and y 16 to 37, which is 38 by 22 or 836 pixels.
    // The dark text has a wider tolerance, but smoothed edges between white and dark still match
    // neither count.
    const auto pillPixels = [](const juce::Image& shot) {
        int white = 0, dark = 0;
        for (int y = 16; y < 38; ++y)
            for (int x = 18; x < 56; ++x)
            {
                const auto px = shot.getPixelAt(x, y);
                white += drawing::near(px, 0xffffffff) ? 1 : 0;
                dark += drawing::near(px, 0xff444548, 6) ? 1 : 0;
            }
        return std::pair<int, int>(white, dark);
    };
    // No target has been set yet, so this is the page before it is bound to anything. The whole
    // area has to be free of white, not just of text.
    page->setSize(900, page->getHeight());
    auto [whiteUnbound, darkUnbound] = pillPixels(drawing::snapshot(*page));
    EXPECT_EQ(whiteUnbound, 0);

    struct Case
    {
        std::uint32_t kind;
        unsigned short product;
        const char* shot;
    };
    const Case cases[] = { { K::VesperRx, 0, "vesper-rx-page.png" },
                           { K::VesperTx, 0, "vesper-tx-page.png" },
                           { K::PairedTx1, 99, "vesper-tx1-sedge-page.png" },
                           { K::PairedTx2, 86, nullptr } };
    int id = 70;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.kind));
        show(unit(0, c.kind, ++id, c.product));
        const auto shot = drawing::snapshot(*page);
        const auto [white, dark] = pillPixels(shot);
        // More than half of the 836 pixels, so over 418, must be white. The text and the rounded
        // corners take up the rest.
        EXPECT_GT(white, 38 * 22 / 2);
        EXPECT_GT(dark, 10); // the text
        // Both points lie on the pill's middle column, x 37. One is just inside its top edge, the
        // other two pixels above it, so a pill drawn too high or too large fails the second check.
        EXPECT_TRUE(drawing::near(shot.getPixelAt(37, 17), 0xffffffff)) << drawing::hex(shot.getPixelAt(37, 17));
        EXPECT_TRUE(drawing::near(shot.getPixelAt(37, 14), 0xff444548)) << drawing::hex(shot.getPixelAt(37, 14));
        if (c.shot != nullptr)
            window_testing::keepShot(shot, c.shot);
    }
}

TEST_F(VesperPage, EveryCaptionOfADirectTransmitterIsDrawnWholeAboveTheStoragePanel)
{
    // The caption's first line, 30 pixels either side of its control's
    // centre, counted for the caption's white text.
    const auto captionPixels = [](const juce::Image& shot, const juce::Component& control) {
        const auto centre = control.getBounds().getCentre();
        int light = 0;
        // The control's top is 64 and its centre 92, so the caption starts at 118 and the counted
        // lines are 118 to 131. The storage panel begins at 127, which means a panel painted over
        // the captions would cut into exactly these lines.
        for (int y = centre.y + 26; y < centre.y + 26 + 14; ++y)
            for (int x = centre.x - 30; x < centre.x + 30; ++x)
            {
                const auto px = shot.getPixelAt(x, y);
                // All three channels must be above a0, so near-white text counts while greys of
                // the background and coloured icons do not.
                light += px.getRed() > 0xa0 && px.getGreen() > 0xa0 && px.getBlue() > 0xa0 ? 1 : 0;
            }
        return light;
    };
    int id = 90;
    // The three kinds connected directly are the ones with a storage panel, and the check that it
    // is visible keeps the count from passing with nothing there to cover the text.
    for (const auto kind : { K::VesperTx, K::Airlet3Tx, K::Sedge })
    {
        SCOPED_TRACE(int(kind));
        show(unit(0, kind, ++id));
        ASSERT_TRUE(page->getStorage()->isVisible());
        const auto shot = drawing::snapshot(*page);
        if (kind == K::VesperTx)
            window_testing::keepShot(shot, "vesper-tx-captions.png");
        const int leds = captionPixels(shot, page->getLedsButton());
        // "LEDs" has more letters than "REC" and "HPF", which lie on the panel too.
        EXPECT_GE(leds, captionPixels(shot, page->getRecButton())) << "LEDs against REC";
        // Comparing captions with each other avoids a fixed pixel count that would depend on the
        // font. If the LEDs caption were cut off, its count would fall below that of a shorter
        // word. The fixed lower bound covers the case where all of them are missing.
        EXPECT_GE(leds, captionPixels(shot, page->getHighPassButton())) << "LEDs against HPF";
        EXPECT_GT(leds, 20);
    }
}

TEST_F(VesperPage, TheLedsControlShowsItsTwoValuesAndKeepsItsIconWithoutAWordForAnyOther)
{
    int id = 95;
    // The order of the cases matters: each unlisted value follows a listed one, so there is an
    // icon from before that has to stay. atIconSize says whether the drawing is held at its usual
    // margin.
    struct Case
    {
        int value;
        const char* text;
        bool atIconSize;
    };
    // 0: what a unit answers before it was ever set, after a bright one.
    const Case cases[] = {
        { 223, "LEDS_BRIGHT", true }, { 0, "", false }, { 254, "LEDS_MID", true }, { 7, "", false }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        auto& r = unit(0, K::VesperTx, ++id);
        // The value is written before the page is bound, so it is the binding itself that has to
        // bring the control up to date, with a new unit for every case.
        r.ledBrightness.set(WirelessDeviceTypes::LEDsBrightnessType(c.value));
        show(r);
        auto& leds = page->getLedsButton();
        ASSERT_TRUE(leds.isVisible());
        EXPECT_EQ(leds.getButtonText(), c.text);
        EXPECT_FLOAT_EQ(leds.drawingValue.get(), c.atIconSize ? 0.19f : 0.0f);
        const auto shot = drawing::snapshot(*page);
        const auto box = leds.getBounds();
        // The icon is found as the box around all accent-blue pixels, leaving out two pixels at
        // the control's edge. An empty box would mean that the icon vanished with the word.
        const auto sun = testing_support::boxOf(shot, box.reduced(2), testing_support::isAccentBlue);
        EXPECT_FALSE(sun.isEmpty()) << "the last icon stays";
        if (c.atIconSize)
        {
            // With its margin the icon is at most 24 of the control's 56 pixels high and starts at
            // least 6 below the top. Without the margin it must come out higher than 24, so the
            // two branches exclude each other.
            EXPECT_LE(sun.getHeight(), 24) << sun.toString();
            EXPECT_GE(sun.getY(), box.getY() + 6) << sun.toString();
        }
        else
        {
            EXPECT_GT(sun.getHeight(), 24) << "without its margin: " << sun.toString();
            window_testing::keepShot(shot.getClippedImage(box.expanded(20)), "vesper-tx-leds-unlisted.png");
        }
    }
}

TEST_F(VesperPage, TheHighPassControlShowsTheFilterIconAndOnlyOffInWords)
{
    // Value 0 has a word and a grey icon, 1 and 2 have a blue icon alone, and 9 is outside the
    // filter's values. For 9 the test checks the empty text and the margin and makes no claim
    // about the icon.
    struct Case
    {
        int value;
        const char* text;
        float margin;
        juce::uint32 iconColour; // 0: no icon
    };
    const Case cases[] = {
        { 0, "Off", 0.3f, 0xff848484 }, { 1, "", 0.25f, 0xff4681cd }, { 2, "", 0.25f, 0xff4681cd }, { 9, "", 0.25f, 0 }
    };
    auto& r = unit(0, K::VesperTx, 140);
    show(r);
    auto& hpf = page->getHighPassButton();
    ASSERT_TRUE(hpf.isVisible());
    // Indexed by the filter value, 0 to 2. The boxes are kept so that the icons of values 1 and 2
    // can be compared once the loop is done.
    juce::Rectangle<int> icons[3];
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The page stays bound to the same record, so each write has to reach the control through
        // the link and not through a new binding.
        r.highPass[0].set(HighPassFiltrable(c.value));
        EXPECT_EQ(hpf.getButtonText(), c.text);
        EXPECT_FLOAT_EQ(hpf.edgeIndentProportion.get(), c.margin);
        const auto shot = drawing::snapshot(*page);
        const auto box = hpf.getBounds();
        // The icon above the microphone glyph, which starts 32 pixels down.
        const auto above = box.withHeight(32).reduced(2);
        // With an expected colour of 0 the test matches no pixel, so the box stays empty for the
        // unlisted value and its check is skipped below.
        const auto icon = testing_support::boxOf(shot, above, [&](juce::Colour px) {
            return c.iconColour != 0 && testing_support::near(px, c.iconColour, 6);
        });
        if (c.iconColour != 0)
        {
            EXPECT_FALSE(icon.isEmpty()) << "the filter icon is drawn";
            // Keeps the unlisted value 9 from being used as an index into the three boxes.
            if (c.value <= 2)
                icons[c.value] = icon;
        }
        // Off's word under the glyph, in the last ten pixels.
        int white = 0;
        // Covers eight pixel lines close to the bottom edge and leaves out the edge itself, so a
        // border does not count as text. The values without a word must give exactly 0 here.
        for (int y = box.getBottom() - 9; y < box.getBottom() - 1; ++y)
            for (int x = box.getX() + 2; x < box.getRight() - 2; ++x)
                white += shot.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
        if (c.value == 0)
        {
            EXPECT_GT(white, 10) << "\"Off\" is written";
            window_testing::keepShot(shot.getClippedImage(box.expanded(12)), "vesper-tx-hpf-off.png");
        }
        else
            EXPECT_EQ(white, 0);
    }
    EXPECT_GT(icons[2].getWidth(), icons[1].getWidth()) << "150 is wider than 75";
}

TEST_F(VesperPage, ClicksCycleTheRecordsValues)
{
    // Each case writes a start value, then clicks once per entry in after and compares the record
    // each time. set and get work on plain integers, so properties of different types, including
    // values outside their enums, fit the same table.
    struct Case
    {
        std::string name;
        std::uint32_t kind;
        unsigned short product;
        std::function<juce::Button&(VesperSettings&)> control;
        std::function<void(SessionInfo&, int)> set;
        std::function<int(SessionInfo&)> get;
        int start;
        std::vector<int> after; // after each click
    };
    const auto levelmate = [](VesperSettings& p) -> juce::Button& { return p.getLevelmateButton(); };
    const auto rec = [](VesperSettings& p) -> juce::Button& { return p.getRecButton(); };
    const auto setRec = [](SessionInfo& r, int v) { r.recordingMode.set(WirelessTxDeviceTypes::RecordingModeType(v)); };
    const auto getRec = [](SessionInfo& r) { return int(r.recordingMode.get()); };
    const auto dim = [](VesperSettings& p) -> juce::Button& { return p.getDimButton(); };
    const auto buttonMode = [](VesperSettings& p) -> juce::Button& { return p.getButtonModeButton(); };
    const auto setMode = [](SessionInfo& r, int v) { r.buttonMode.set(WirelessDeviceTypes::ButtonModeType(v)); };
    const auto getMode = [](SessionInfo& r) { return int(r.buttonMode.get()); };
    // Builds a setter and a getter from a pointer to a boolean property. The pointer is captured
    // by value, so both stay usable after the helper returns. The return type is written out
    // because the two lambdas have types of their own, while the table needs std::function.
    const auto boolean = [](Property_Base<bool> SessionInfoValues::*member) {
        return std::pair<std::function<void(SessionInfo&, int)>, std::function<int(SessionInfo&)>>(
            [member](SessionInfo& r, int v) { (r.*member).set(v != 0); },
            [member](SessionInfo& r) { return (r.*member).get() ? 1 : 0; });
    };
    // One pair for each switch of the record. They are copied into the table below, where 0 and 1
    // stand for false and true.
    const auto [setMute, getMute] = boolean(&SessionInfoValues::lockMute);
    const auto [setPlug, getPlug] = boolean(&SessionInfoValues::chargeCaseSwitch3);
    const auto [setTimeout, getTimeout] = boolean(&SessionInfoValues::timeoutEnabled);
    const auto [setDropout, getDropout] = boolean(&SessionInfoValues::dropoutEnabled);
    const std::vector<Case> cases = {
        { "Levelmate from Dynamic at level 5",
          K::VesperTx,
          0,
          levelmate,
          [](SessionInfo& r, int v) {
              // The level is what the control falls back on when Levelmate goes off. Off is stored
              // in the mode as the level plus 2, because 0 and 1 are the two automatic modes: from
              // 1 a click gives 5 + 2 = 7, the next 0, and then 1 again.
              r.levelmateLevel.set(5);
              r.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(v));
          },
          [](SessionInfo& r) { return int(r.levelmateMode.get()); },
          1,
          { 7, 0, 1 } },
        { "Levelmate with a level beyond the unit's",
          K::VesperRx,
          0,
          levelmate,
          [](SessionInfo& r, int v) {
              // A level of 200 is limited to the control's highest value, 30, before it is stored,
              // so the first click gives 30 + 2 = 32 and not 202. The next click goes on to 0 as
              // usual.
              r.levelmateLevel.set(200);
              r.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(v));
          },
          [](SessionInfo& r) { return int(r.levelmateMode.get()); },
          1,
          { 32, 0 } },
        { "REC on a Sedge", K::Sedge, 0, rec, setRec, getRec, 0, { 1, 3, 0 } },
        { "REC on a paired Sedge from BACKUP", K::PairedTx1, 99, rec, setRec, getRec, 2, { 0 } },
        { "REC on a Vesper transmitter", K::VesperTx, 0, rec, setRec, getRec, 1, { 3, 1 } },
        { "REC from Off", K::VesperTx, 0, rec, setRec, getRec, 0, { 1 } },
        { "REC from BACKUP", K::PairedTx2, 86, rec, setRec, getRec, 2, { 1 } },
        { "REC beyond the modes", K::VesperTx, 0, rec, setRec, getRec, 9, { 1 } },
        { "dim",
          K::VesperRx,
          0,
          dim,
          [](SessionInfo& r, int v) { r.backlightLevel.set((unsigned char) v); },
          [](SessionInfo& r) { return int(r.backlightLevel.get()); },
          0,
          { 1, 0 } },
        { "dim from 5",
          K::Airlet3Rx,
          0,
          dim,
          [](SessionInfo& r, int v) { r.backlightLevel.set((unsigned char) v); },
          [](SessionInfo& r) { return int(r.backlightLevel.get()); },
          5,
          { 0 } },
        { "button mode on a Sedge", K::Sedge, 0, buttonMode, setMode, getMode, 0, { 1, 0 } },
        { "button mode on a paired Sedge from MUTE", K::PairedTx1, 99, buttonMode, setMode, getMode, 2, { 0 } },
        { "mute lock",
          K::Sedge,
          0,
          [](VesperSettings& p) -> juce::Button& { return p.getMuteButton(); },
          setMute,
          getMute,
          0,
          { 1, 0 } },
        { "plug-in detect",
          K::VesperRx,
          0,
          [](VesperSettings& p) -> juce::Button& { return p.getPlugInButton(); },
          setPlug,
          getPlug,
          1,
          { 0, 1 } },
        { "time-out",
          K::VesperTx,
          0,
          [](VesperSettings& p) -> juce::Button& { return p.getTimeoutButton(); },
          setTimeout,
          getTimeout,
          0,
          { 1, 0 } },
        { "drop-out markers",
          K::Airlet3Tx,
          0,
          [](VesperSettings& p) -> juce::Button& { return p.getDropoutToggle(); },
          setDropout,
          getDropout,
          1,
          { 0, 1 } },
    };
    int id = 100;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& r = unit(0, c.kind, ++id, c.product);
        // Written before the page is bound, so the first click has to start from the unit's value
        // and not from something the page remembers of the former unit.
        c.set(r, c.start);
        show(r);
        // The clicks build on each other. On a Sedge REC goes 1, 3 and back to 0, while a Vesper
        // transmitter alternates between 1 and 3 and does not return to 0. A mode outside the
        // cycle, such as 9, leads back to its start.
        for (const int want : c.after)
        {
            click(c.control(*page));
            EXPECT_EQ(c.get(r), want);
        }
    }
}

TEST_F(VesperPage, HighPassCyclesTheDeviceRecordAndAMissWritesNothing)
{
    auto& r = unit(0, K::VesperTx, 130);
    show(r);
    // Three clicks from the record's initial 0 run through both filters and back to off, which
    // proves the wrap-around as well as the steps.
    for (const int want : { 1, 2, 0 })
    {
        click(page->getHighPassButton());
        EXPECT_EQ(int(r.highPass[0].get()), want);
    }
    // A value outside the three is treated as the end of the cycle: one click from 7 gives 0, not
    // 8.
    r.highPass[0].set(HighPassFiltrable(7));
    click(page->getHighPassButton());
    EXPECT_EQ(int(r.highPass[0].get()), 0);

    // Bound to a UID whose record went: the shared default stays untouched.
    const UID gone(K::VesperTx, 999);
    page->targetDevice.set(gone);
    auto& fallback = program->GetDevice(gone);
    // The value is read before the click, and the comparison is with that, so the test does not
    // depend on what the shared default holds. A write here would show up in every lookup that
    // finds no record.
    const int before = fallback.highPass[0].get();
    click(page->getHighPassButton());
    EXPECT_EQ(int(fallback.highPass[0].get()), before);
}

TEST_F(VesperPage, ChoosersOpenFromTheirButtonsAndAChoiceReachesTheRecord)
{
    window_testing::HostWindow host(0xff2b2b2b, 920, 600);
    ASSERT_TRUE(host.showOnDisplay());
    host.addAndMakeVisible(*page);
    auto& rx = unit(0, K::VesperRx, 140);
    // Merged offers Manual, Headphone and Headset. Under a routing with the single row Manual,
    // items[1] used below would not exist.
    rx.routing.set(VesperRxTypes::routingMerged);
    show(rx);
    click(page->getGainModeButton());
    EXPECT_TRUE(page->getGainModePopover().isOpen());
    ASSERT_EQ(page->getGainModePopover().items.size(), 3u);
    page->getGainModePopover().items[1]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(int(rx.outputGainMode.get()), WirelessDeviceTypes::gainHeadphone);
    EXPECT_TRUE(pumpUntil([&] { return !page->getGainModePopover().isOpen(); }));

    // A receiver's button mode is a chooser; a Sedge's a toggle.
    auto& tx = unit(1, K::VesperTx, 141);
    show(tx);
    click(page->getButtonModeButton());
    EXPECT_TRUE(page->getButtonModePopOver().isOpen());
    // Moving to another unit closes it.
    show(unit(2, K::Sedge, 142));
    // Checked without pumping: the change of target itself must close the popover, or a choice
    // could still arrive for the unit the page has left.
    EXPECT_FALSE(page->getButtonModePopOver().isOpen());
    // On the Sedge the same button flips the record's value directly, so the click must not open
    // the popover that the transmitter before it used.
    click(page->getButtonModeButton());
    EXPECT_FALSE(page->getButtonModePopOver().isOpen());
    // The page belongs to the fixture and outlives this window, which is a local of the test, so
    // it is taken out while both still exist.
    host.removeChildComponent(page.get());
}

TEST_F(VesperPage, TheInfoIconOpensTheKindsHelpPageAndNothingElseDoes)
{
    window_testing::HostWindow host(0xff2b2b2b, 900, 600);
    ASSERT_TRUE(host.showOnDisplay());
    host.addAndMakeVisible(*page);
    page->helpHost.set("h.example");
    struct Case
    {
        std::uint32_t kind;
        unsigned short product;
        const char* path;
    };
    // The path depends on the unit behind the page: the Airlet transmitter and the paired product
    // 95 lead to one page and the other five cases to the second. An Airlet receiver is among
    // those five, so its kind alone does not lead to the Airlet's page.
    const Case cases[] = { { K::Airlet3Tx, 0, "airlet-levelmate" },
                           { K::PairedTx1, 95, "airlet-levelmate" },
                           { K::PairedTx2, 86, "vesper-gain-mode-explainer" },
                           { K::VesperTx, 0, "vesper-gain-mode-explainer" },
                           { K::Sedge, 0, "vesper-gain-mode-explainer" },
                           { K::VesperRx, 0, "vesper-gain-mode-explainer" },
                           { K::Airlet3Rx, 0, "vesper-gain-mode-explainer" } };
    int id = 150;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path + std::to_string(c.kind));
        auto& r = unit(0, c.kind, ++id, c.product);
        // Written for every kind to keep the loop simple. Receivers need it to show the icon at
        // all; the transmitters show theirs without it.
        r.outputGainMode.set(WirelessDeviceTypes::gainHeadset); // a receiver's icon only with the headset
        show(r);
        ASSERT_TRUE(pumpUntil([&] { return page->isShowing(); }));
        // Cleared before each click, so the comparison with a list of one address proves that the
        // click opened exactly one page.
        opener.asked.clear();
        auto* peer = host.getPeer();
        const auto centre = page->getInfoIcon().getBoundsInParent().getCentre();
        testing_support::clickThroughPeer(*peer, host.getLocalPoint(page.get(), centre).toFloat());
        EXPECT_EQ(opener.asked, std::vector<std::string> { std::string("https://h.example/") + c.path });
        opener.asked.clear();
        // A second click 30 to the right and 10 down lands beside the 11-pixel icon. It checks
        // that the link's sensitive area is no larger than the icon.
        testing_support::clickThroughPeer(*peer,
                                          host.getLocalPoint(page.get(), centre + juce::Point<int>(30, 10)).toFloat());
        EXPECT_TRUE(opener.asked.empty());
    }
    // No usable host: nothing opens.
    page->helpHost.set({});
    const auto centre = page->getInfoIcon().getBoundsInParent().getCentre();
    testing_support::clickThroughPeer(*host.getPeer(), host.getLocalPoint(page.get(), centre).toFloat());
    EXPECT_TRUE(opener.asked.empty());
    host.removeChildComponent(page.get());
}

TEST_F(VesperPage, ApplyWaitsForContinueThenHoldsForFourSeconds)
{
    // Two paired transmitters with the same id and different kinds and products, so the page must
    // tell them apart by the whole UID.
    auto& tx = unit(0, K::PairedTx1, 160, 86);
    auto& other = unit(1, K::PairedTx2, 160, 99);
    show(tx);
    EXPECT_FALSE(page->getApplyButton().isVisible());
    // A change waiting on the other transmitter is none of this page's business. Apply and Discard
    // appear once the page's own UID is on the list, whatever its place in it.
    session->changedTransmitters.set({ other.uid });
    EXPECT_FALSE(page->getApplyButton().isVisible());
    session->changedTransmitters.set({ other.uid, tx.uid });
    EXPECT_TRUE(page->getApplyButton().isVisible() && page->getDiscardButton().isVisible());

    // Cancel (Escape) applies nothing.
    click(page->getApplyButton());
    ASSERT_EQ(questions.asked, 1);
    EXPECT_EQ(questions.options.getMessage(),
              "Changing the recording mode will interfere with ongoing recordings on paired transmitters.");
    ASSERT_EQ(questions.options.getNumButtons(), 2);
    EXPECT_EQ(questions.options.getButtonText(0), "Cancel");
    EXPECT_EQ(questions.options.getButtonText(1), "Continue");
    EXPECT_EQ(questions.options.getAssociatedComponent(), page.get());
    // Cancel leaves everything as it was before the click, so the user can still apply or discard
    // the same change.
    questions.reply(0);
    EXPECT_TRUE(page->getApplyButton().isVisible());
    EXPECT_TRUE(page->getRecButton().isEnabled());
    EXPECT_FALSE(page->isHoldingApply());

    // Continue: hidden, REC disabled, held against a report still listing it.
    click(page->getApplyButton());
    // All effects of Continue must be there as soon as the answer returns; nothing here waits for
    // the unit or for time to pass.
    questions.reply(1);
    EXPECT_FALSE(page->getApplyButton().isVisible());
    EXPECT_FALSE(page->getDiscardButton().isVisible());
    EXPECT_FALSE(page->getRecButton().isEnabled());
    EXPECT_TRUE(page->isHoldingApply());
    // One millisecond short of the hold. The report that arrives now still lists this transmitter,
    // as one sent before the unit took over the change would, and it must not bring the buttons
    // back.
    manual.advance(3999);
    session->changedTransmitters.set({ tx.uid });
    EXPECT_FALSE(page->getApplyButton().isVisible());
    EXPECT_FALSE(page->getRecButton().isEnabled());
    // The hold ends at exactly 4000 milliseconds. REC works again at once, and from here on a
    // report that lists the transmitter shows Apply once more.
    manual.advance(1);
    EXPECT_FALSE(page->isHoldingApply());
    EXPECT_TRUE(page->getRecButton().isEnabled());
    session->changedTransmitters.set({ tx.uid, other.uid });
    EXPECT_TRUE(page->getApplyButton().isVisible());

    // Discard: the pending list is dropped.
    click(page->getDiscardButton());
    // Discard empties the whole list, the other transmitter's entry included, and the buttons
    // follow from that.
    EXPECT_TRUE(session->changedTransmitters.get().empty());
    EXPECT_FALSE(page->getApplyButton().isVisible());

    // A late answer after the page moved on is void.
    session->changedTransmitters.set({ tx.uid });
    click(page->getApplyButton());
    // The target changes while the question is open. Answering Continue afterwards must not start
    // a hold, since the page now shows a transmitter that the question was not about.
    page->targetDevice.set(other.uid);
    questions.reply(1);
    EXPECT_FALSE(page->isHoldingApply());
}

TEST_F(VesperPage, TheApplyWarningIsCancelledByEscapeAndContinuedByReturn)
{
    // Replaces the keeper set up by the fixture, so this test runs through real alert windows and
    // their keys.
    page->confirmation = &alertConfirmation();
    window_testing::HostWindow host(0xff2b2b2b, 900, 300);
    ASSERT_TRUE(host.showOnDisplay());
    host.addAndMakeVisible(*page);
    auto& tx = unit(0, K::PairedTx1, 170, 86);
    show(tx);
    session->changedTransmitters.set({ tx.uid });
    const auto alert = [] { return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()); };
    // Escape comes first because it leaves Apply visible for the second round. After Return the
    // button is hidden for the length of the hold, and the assertion at the top of the loop could
    // not be met.
    for (const int key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        SCOPED_TRACE(key);
        ASSERT_TRUE(page->getApplyButton().isVisible());
        click(page->getApplyButton());
        ASSERT_TRUE(pumpUntil([&] { return alert() != nullptr && alert()->isShowing(); },
                              testing_support::boundedWaitMs(10000)));
        // The warning has a look of its own, whatever look the window behind it uses.
        EXPECT_NE(dynamic_cast<WirelessWarningLookAndFeel*>(&alert()->getLookAndFeel()), nullptr);
        if (key == juce::KeyPress::returnKey)
            window_testing::keepShot(drawing::snapshot(*alert()), "vesper-apply-warning.png");
        juce::Component::SafePointer<juce::Component> open(alert());
        alert()->getPeer()->handleKeyPress(juce::KeyPress(key));
        ASSERT_TRUE(pumpUntil([&] { return open == nullptr; }, testing_support::boundedWaitMs(10000)));
        // The hold is the sign that the answer was Continue. It is in place as soon as the alert
        // is gone and, with the manual clock standing still, it cannot run out before the check.
        EXPECT_EQ(page->isHoldingApply(), key == juce::KeyPress::returnKey);
    }
    host.removeChildComponent(page.get());
}

// --- binding ----------------------------------------------------------------------

TEST_F(VesperPage, HeightsFollowTheKindTheTransmittersAndTheChargeCase)
{
    // Each transmitter shown under a receiver adds 209 to the height, so 545 becomes 754 and then
    // 963. In the charge case every page but the paired transmitter's own is 52 lower, as with 545
    // - 52 = 493 and 963 - 2 * 209 - 52 = 493.
    struct Case
    {
        std::string name;
        std::uint32_t kind;
        std::vector<std::pair<std::uint32_t, unsigned short>> transmitters;
        int height, inCase;
        std::vector<int> subHeights;
    };
    const std::vector<Case> cases = {
        { "Vesper receiver", K::VesperRx, {}, 545, 493, {} },
        { "with a Vesper transmitter", K::VesperRx, { { K::PairedTx1, 86 } }, 754, 702, { 223 } },
        { "with two", K::VesperRx, { { K::PairedTx1, 86 }, { K::PairedTx2, 99 } }, 963, 911, { 223, 223 } },
        { "the second alone, an Airlet", K::VesperRx, { { K::PairedTx2, 95 } }, 754, 702, { 223 } },
        { "another product", K::VesperRx, { { K::PairedTx1, 68 } }, 545, 493, {} },
        { "Airlet receiver", K::Airlet3Rx, {}, 346, 294, {} },
        { "Airlet receiver with one", K::Airlet3Rx, { { K::PairedTx1, 95 } }, 555, 503, { 223 } },
        { "Vesper transmitter", K::VesperTx, {}, 416, 364, {} },
        { "Sedge", K::Sedge, {}, 416, 364, {} },
        { "paired", K::PairedTx1, {}, 223, 223, {} },
    };
    int id = 300;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Receiver and transmitters of a case share one id, which is what makes them belong
        // together. A new id per case keeps transmitters left over from the case before from
        // counting.
        ++id;
        auto& r = unit(0, c.kind, id, K::PairedTx1 == c.kind ? 86 : 0);
        size_t slot = 1;
        for (const auto& [kind, product] : c.transmitters)
            unit(slot++, kind, id, product);
        // Slots this case does not use are emptied and marked as not connected, so the page finds
        // no more transmitters than the table lists.
        for (; slot < 3; ++slot)
            connect(slot, UID()).connected.set(false);
        show(r);
        EXPECT_EQ(page->getHeight(), c.height);
        for (size_t i = 0; i < 2; ++i)
        {
            auto* sub = page->getTransmitterPage(int(i));
            // Works out what to expect from the table itself: there is a sub-page for a place when
            // its kind is listed with a product other than 68. The index is the place, not the
            // order, so a second transmitter alone appears at index 1 and leaves index 0 null.
            const bool present = std::any_of(c.transmitters.begin(), c.transmitters.end(), [&](const auto& t) {
                return t.first == (i == 0 ? K::PairedTx1 : K::PairedTx2) && t.second != 68;
            });
            ASSERT_EQ(sub != nullptr, present);
            if (sub != nullptr)
            {
                EXPECT_EQ(sub->getHeight(), 202); // clipped to its band
                EXPECT_EQ(sub->getBadge(), i == 0 ? "TX 1" : "TX 2");
                // The sub-page is bound to a record of its own, and its mute button follows that
                // record's product, not the receiver's.
                EXPECT_EQ(sub->getMuteButton().isVisible(),
                          session->GetDevice(sub->targetDevice.get()).transmitterProductId.get() == 99);
            }
        }
        const bool powerShown = page->getPowerButton().isVisible();
        // Flipped on a bound page, so the height has to follow the record's change without a new
        // target. The power button must not be affected, and switching back has to restore the
        // full height.
        r.chargeCaseSwitch4.set(true);
        EXPECT_EQ(page->getHeight(), c.inCase);
        EXPECT_EQ(page->getPowerButton().isVisible(), powerShown);
        r.chargeCaseSwitch4.set(false);
        EXPECT_EQ(page->getHeight(), c.height);
    }
}

TEST_F(VesperPage, TheReceiverShowsTheControlsOfItsGainModeAndRouting)
{
    auto& p = *page;
    auto& r = unit(0, K::VesperRx, 320);
    show(r);
    juce::Component* outputs[] = { &p.getOutputGainButton(), &p.getPresetButton(), &p.getHeadphoneVolume(),
                                   &p.getHeadsetVolume() };
    // Both ranges run one step past the known values: modes 0 and 5 show none of the four output
    // controls, and routing 8 has no name. Every pair is tried because the two settings act on
    // different controls and neither may disturb the other.
    for (int mode = 0; mode <= 5; ++mode)
        for (int routing = 0; routing <= 8; ++routing)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " routing " << routing);
            r.outputGainMode.set(WirelessDeviceTypes::OutputGainMode(mode));
            r.routing.set(VesperRxTypes::RoutingType(routing));
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(outputs[i]->isVisible(), mode == i + 1);
            const bool headset = mode == 4;
            EXPECT_EQ(p.getLevelmateButton().isVisible(), headset);
            EXPECT_EQ(p.getMicGain().isVisible(), headset);
            EXPECT_EQ(p.getInfoIcon().isVisible(), headset);
            // Routings 4 to 6 disable the gain mode button. Routings 3 and 7 leave it enabled,
            // although the chooser then offers Manual alone.
            const bool greyed = routing >= 4 && routing <= 6;
            EXPECT_EQ(p.getGainModeButton().isEnabled(), !greyed);
            EXPECT_EQ(p.getGainModePopover().routing.get(), routing);
            EXPECT_EQ(p.getGainModePopover().gainMode.get(), mode);
            // The name is asked for up to 7 and no further; for 8 the button must simply be empty.
            const auto routingName = routing <= 7 ? GetRoutingTypeName(routing) : juce::String();
            EXPECT_EQ(p.getRoutingButton().getButtonText(), routingName);
        }
    // An Airlet receiver shows neither the timecode block nor the filter.
    auto& airlet = unit(1, K::Airlet3Rx, 321);
    // On a Vesper receiver this switch turns the timecode on. It is set here to show that the
    // Airlet receiver hides the panel because of its kind and not because the timecode is off.
    airlet.chargeCaseSwitch1.set(true);
    show(airlet);
    EXPECT_FALSE(p.getTimeCodePanel().isVisible());
    EXPECT_FALSE(p.getHighPassButton().isVisible());
}

TEST_F(VesperPage, MicGainFollowsLevelmateAndWritesOnlyWhenOff)
{
    auto& r = unit(0, K::VesperTx, 330);
    r.levelmateLevel.set(4);
    r.levelmateMode.set(WirelessDeviceTypes::levelmateAuto);
    show(r);
    auto& mic = page->getMicGain();
    // Modes 0 and 1 let Levelmate decide, so the control is disabled and shows the stored level 4.
    // A 9 written to it anyway reaches neither the level nor the mode, and the next round finds it
    // back at 4.
    for (const int m : { 0, 1 })
    {
        SCOPED_TRACE(m);
        r.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(m));
        EXPECT_FALSE(mic.isEnabled());
        EXPECT_EQ(mic.value.get(), 4);
        mic.value.set(9);
        EXPECT_EQ(int(r.levelmateLevel.get()), 4);
        EXPECT_EQ(int(r.levelmateMode.get()), m);
    }
    // From 2 upwards the mode itself carries the gain, offset by 2: mode 5 is shown as 3.
    r.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(5));
    EXPECT_TRUE(mic.isEnabled());
    EXPECT_EQ(mic.value.get(), 3);
    // With Levelmate off a change is written twice, as the plain level 6 and as the mode 6 + 2 =
    // 8, so the level is still known after Levelmate is turned on again.
    mic.value.set(6);
    EXPECT_EQ(int(r.levelmateLevel.get()), 6);
    EXPECT_EQ(int(r.levelmateMode.get()), 8);

    // A value beyond the control's range is shown clamped and written back to nobody.
    r.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(200));
    // Mode 200 would mean a gain of 198 and is shown as the highest, 30. Clamping changes the
    // control's value, and if that were taken for the user's doing the unit would be sent 32; mode
    // and level must stay as they are.
    EXPECT_EQ(mic.value.get(), 30);
    EXPECT_EQ(int(r.levelmateMode.get()), 200);
    EXPECT_EQ(int(r.levelmateLevel.get()), 6);
}

TEST_F(VesperPage, ABusyStorageLocksTheRowsAndItsEndRestoresTheRules)
{
    auto& r = unit(0, K::VesperTx, 340);
    // Dynamic already keeps the gain control disabled before the storage gets busy. That is what
    // makes the last check of the test meaningful.
    r.levelmateMode.set(WirelessDeviceTypes::levelmateDynamic);
    show(r);
    ASSERT_FALSE(page->getMicGain().isEnabled());
    page->getStorage()->busy.set(true);
    // The lock covers all items of the row with their captions, including any that are hidden for
    // this kind, so one that appears later is not left usable by mistake.
    for (const auto& item : page->getHeaderItems())
    {
        EXPECT_FALSE(item.control->isEnabled()) << item.caption->getText();
        EXPECT_FALSE(item.caption->isEnabled()) << item.caption->getText();
    }
    EXPECT_FALSE(page->getDropoutToggle().isEnabled());
    EXPECT_NEAR(page->getDropoutToggle().getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE(page->getPowerButton().isEnabled());

    // The end of the work must not just enable everything: each control goes back to what its own
    // rule says, so REC works again and the gain stays with Levelmate.
    page->getStorage()->busy.set(false);
    EXPECT_TRUE(page->getRecButton().isEnabled());
    EXPECT_TRUE(page->getLevelmateButton().isEnabled());
    EXPECT_TRUE(page->getDropoutToggle().isEnabled());
    EXPECT_TRUE(page->getPowerButton().isEnabled());
    EXPECT_FALSE(page->getMicGain().isEnabled()) << "Levelmate still decides";
}

TEST_F(VesperPage, TheChainsCarryValuesBothWaysWithoutEcho)
{
    auto& r = unit(0, K::VesperRx, 350);
    // All values are written before the page is bound. The checks right after show prove that
    // binding copies the present values and does not wait for the next change.
    r.outputGainMode.set(WirelessDeviceTypes::gainHeadphone);
    r.receiverValueB.set(3);
    r.chargeCaseSwitch1.set(true);
    r.timecodeFrameRate.set(VesperRxTypes::fps25);
    show(r);
    EXPECT_EQ(page->getHeadphoneVolume().value.get(), 3);
    EXPECT_TRUE(page->getTimeCodePanel().timecodeOn.get());
    EXPECT_EQ(page->getTimeCodePanel().frameRate.get(), VesperRxTypes::fps25);

    // Unit side: the chooser and the button follow.
    r.routing.set(VesperRxTypes::routingTc2);
    EXPECT_EQ(page->getGainModePopover().routing.get(), VesperRxTypes::routingTc2);
    EXPECT_EQ(page->getRoutingButton().getButtonText(), GetRoutingTypeName(4));
    r.receiverValueB.set(8);
    EXPECT_EQ(page->getHeadphoneVolume().value.get(), 8);

    // Page side: each write reaches the record once.
    int modeWrites = 0, volumeWrites = 0;
    // The counters are connected after the binding, so the copying at the start is not counted. A
    // value that travelled from the page to the record, back to the page and out again as another
    // write would raise a count above 1.
    sigslot::scoped_connection a = r.outputGainMode.changed.connect([&](auto) { ++modeWrites; });
    sigslot::scoped_connection b = r.receiverValueB.changed.connect([&](int) { ++volumeWrites; });
    // Sends the signal that a clicked row would send, without opening the call-out.
    page->getGainModePopover().gainModeChosen(WirelessDeviceTypes::gainHeadset);
    EXPECT_EQ(modeWrites, 1);
    EXPECT_EQ(int(r.outputGainMode.get()), WirelessDeviceTypes::gainHeadset);
    EXPECT_TRUE(page->getHeadsetVolume().isVisible());
    page->getHeadphoneVolume().value.set(5);
    EXPECT_EQ(volumeWrites, 1);
    EXPECT_EQ(r.receiverValueB.get(), 5);

    // The timecode reset reaches the record's signal.
    int resets = 0;
    sigslot::scoped_connection c = r.vesperRequest.connect([&] { ++resets; });
    // Sent directly, so no confirmation is involved; the test is about the link between the
    // panel's signal and the record's.
    page->getTimeCodePanel().resetRequested();
    EXPECT_EQ(resets, 1);
}

TEST_F(VesperPage, AReleasedRecordKeepsNoLinkToThePage)
{
    auto& r = unit(0, K::VesperRx, 360);
    show(r);
    ASSERT_GT(page->getBindingLinks(), 0u);
    // A refresh of a record still connected keeps the links.
    session->deviceChanged(r.uid);
    ASSERT_GT(page->getBindingLinks(), 0u);

    // The session lets the record go; the next unit takes it.
    r.connected.set(false);
    session->deviceChanged(r.uid);
    EXPECT_EQ(page->getBindingLinks(), 0u);
    // The same record now stands for a different receiver, while the page is still set to the old
    // UID. Its controls and its chooser must no longer write here, so the volume stays at the 2
    // written by the new unit.
    r.uid = makeUid(K::VesperRx, 361);
    r.connected.set(true);
    r.receiverValueB.set(2);
    page->getHeadphoneVolume().value.set(9);
    page->getGainModePopover().gainModeChosen(WirelessDeviceTypes::gainPreset);
    EXPECT_EQ(r.receiverValueB.get(), 2);
    // The opposite direction: a change on the reused record must not show on the page either.
    r.routing.set(VesperRxTypes::routingSafety);
    EXPECT_NE(page->getGainModePopover().routing.get(), VesperRxTypes::routingSafety);
}

// Pixels of the button's glyph as the X server shows the window: within the
// button, above its text.
struct GlyphPixels
{
    // Orange is the colour of the unlocked glyph and grey that of the locked one, so a correct
    // picture has one of the two counts at 0.
    int orange = 0, grey = 0;
};

GlyphPixels glyphPixels(window_testing::HostWindow& host, juce::Button& button)
{
    // Waits for the window's picture to settle before grabbing it, since a change of the record is
    // repainted some time after the property is set.
    const auto shot = host.grabSettled();
    GlyphPixels n;
    const auto origin = host.grabPoint(button, {});
    // Only the upper half of the button is counted, which keeps its text out. Positions are taken
    // from the button's origin within the grabbed picture, so the same code serves the page's own
    // button and one on a sub-page.
    for (int y = 0; y < button.getHeight() / 2; ++y)
        for (int x = 0; x < button.getWidth(); ++x)
        {
            const auto px = shot.getPixelAt(origin.x + x, origin.y + y);
            n.orange += drawing::near(px, 0xffff5c00, 8) ? 1 : 0;
            n.grey += drawing::near(px, 0xff848484, 8) ? 1 : 0;
        }
    return n;
}

TEST_F(VesperPage, TheMuteButtonShowsTheGlyphOfItsLockOnTheSedgeAndItsSubPage)
{
    window_testing::HostWindow host(0xff2b2b2b, 920, 1000);
    ASSERT_TRUE(host.showOnDisplay());
    host.addAndMakeVisible(*page);
    auto& sedge = unit(0, K::Sedge, 380);
    auto& rx = unit(1, K::VesperRx, 381);
    auto& paired = unit(2, K::PairedTx1, 381, 99);
    // shown is the unit the page is bound to and locked the record whose lock changes. They are
    // the same for the Sedge's own page; under a receiver the lock belongs to the paired
    // transmitter, and the button is on its sub-page.
    struct Case
    {
        const char* name;
        SessionInfo& shown;
        SessionInfo& locked;
        bool subPage;
    };
    const Case cases[] = { { "the Sedge's own page", sedge, sedge, false },
                           { "a receiver's Sedge", rx, paired, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        show(c.shown);
        auto* p = c.subPage ? page->getTransmitterPage(0) : page.get();
        ASSERT_NE(p, nullptr);
        auto& button = p->getMuteButton();
        ASSERT_TRUE(button.isShowing());
        // Off, on and off again: the last step proves that the grey glyph goes away completely. It
        // also leaves the lock open, so the click that follows has to turn it on.
        for (const bool locked : { false, true, false })
        {
            c.locked.lockMute.set(locked);
            // The glyph is read from the screen and the text from the button, so a button whose
            // words change while its picture stays behind is noticed.
            const auto n = glyphPixels(host, button);
            host.save(host.grab(), locked ? "vesper-mute-locked.png" : "vesper-mute-unlocked.png");
            EXPECT_EQ(button.getButtonText(), locked ? "None" : "MUTE");
            if (locked)
            {
                EXPECT_GT(n.grey, 20) << "the no-entry glyph";
                EXPECT_EQ(n.orange, 0);
            }
            else
            {
                EXPECT_GT(n.orange, 20) << "the muted microphone";
                EXPECT_EQ(n.grey, 0);
            }
        }
        // A click flips the lock, and the glyph follows the record.
        host.click(host.grabPoint(button, button.getLocalBounds().getCentre()));
        // A real click travels through the X server and arrives later, so the record is polled.
        // The glyph is grabbed after that, once the lock is known to be set.
        ASSERT_TRUE(pumpUntil([&] { return c.locked.lockMute.get(); }));
        EXPECT_GT(glyphPixels(host, button).grey, 20);
    }
}

TEST_F(VesperPage, ARefreshKeepsTheSubPagesAndOnlyThePagesOwnAlertsClose)
{
    page->confirmation = &alertConfirmation();
    window_testing::HostWindow host(0xff2b2b2b, 920, 1000);
    ASSERT_TRUE(host.showOnDisplay());
    host.addAndMakeVisible(*page);
    auto& rx = unit(0, K::VesperRx, 370);
    auto& tx = unit(1, K::PairedTx1, 370, 86);
    show(rx);
    auto* sub = page->getTransmitterPage(0);
    ASSERT_NE(sub, nullptr);
    // The number of rebuilds so far is the base line. Comparing it as well as the pointer matters,
    // because a new sub-page could happen to be given the old one's address.
    const int rebuilds = page->getRebuilds();
    // Notices for the receiver and its transmitter alternate a hundred times with nothing changed
    // in either record. Rebuilding on each would close whatever the user has open on the sub-page.
    for (int i = 0; i < 100; ++i)
        session->deviceChanged(i % 2 == 0 ? rx.uid : tx.uid);
    EXPECT_EQ(page->getRebuilds(), rebuilds);
    EXPECT_EQ(page->getTransmitterPage(0), sub);

    // The sub-page's warning outlives a refresh.
    session->changedTransmitters.set({ tx.uid });
    ASSERT_TRUE(pumpUntil([&] { return sub->getApplyButton().isShowing(); }));
    click(sub->getApplyButton());
    auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(alert, nullptr);
    // Followed by a safe pointer, because the alert is deleted by the message loop some time after
    // it closes.
    juce::Component::SafePointer<juce::Component> warning(alert);
    session->deviceChanged(rx.uid);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    // The false argument asks whether the alert is modal at all, not whether it is the foremost
    // one. The same question is needed again below, when a second alert lies on top.
    EXPECT_TRUE(warning != nullptr && warning->isCurrentlyModal(false));

    // Another window's alert stays when the page moves on; the page's own closes unanswered.
    std::optional<int> othersAnswer;
    juce::AlertWindow::showAsync(juce::MessageBoxOptions().withMessage("another window's").withButton("OK"),
                                 [&](int v) { othersAnswer = v; });
    // Taken right after the second alert opens, when it is the foremost modal component. The
    // comparison with the warning makes sure that the two pointers do not refer to the same
    // window.
    juce::Component::SafePointer<juce::Component> others(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(others.getComponent(), warning.getComponent());
    // Unbinding removes the sub-page and with it the warning it had opened. Closing every modal
    // window would be simpler but would also take the other window's alert, whose callback must
    // not have run.
    page->targetDevice.set(UID());
    EXPECT_EQ(page->getTransmitterPage(0), nullptr);
    EXPECT_FALSE(warning != nullptr && warning->isCurrentlyModal(false));
    ASSERT_TRUE(pumpUntil([&] { return warning == nullptr; }));
    EXPECT_TRUE(others != nullptr && others->isCurrentlyModal());
    EXPECT_FALSE(othersAnswer.has_value());
    // Ends the other alert by hand. The wait is needed because its callback runs later and writes
    // to a local variable, so it has to run before the test returns.
    others->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return othersAnswer.has_value(); }));

    // A different product behind the receiver rebuilds.
    show(rx);
    const int before = page->getRebuilds();
    // The product goes from 86 to 99 under the same UID, so a comparison of UIDs alone would miss
    // it. One notice must give one rebuild, and the new sub-page has the mute button the old one
    // lacked.
    tx.transmitterProductId.set(99);
    session->deviceChanged(tx.uid);
    EXPECT_EQ(page->getRebuilds(), before + 1);
    ASSERT_NE(page->getTransmitterPage(0), nullptr);
    EXPECT_TRUE(page->getTransmitterPage(0)->getMuteButton().isVisible());
    host.removeChildComponent(page.get());
}

// --- routing chooser --------------------------------------------------------------

TEST(VesperRoutingChooser, ListsMergedFirstAndTheTimecodeRoutingsOnlyWhenOffered)
{
    VesperRoutingPopup popup;
    auto& content = popup.getContent();
    ASSERT_EQ(content.getItems().size(), 8u);
    // The routing numbers in display order: Merged, number 1, is listed before Split, number 0,
    // and from 2 on place and number agree.
    const int order[] = { 1, 0, 2, 3, 4, 5, 6, 7 };
    const char* names[] = { "Merged",     "Split",      "Safety",     "Timecode 1",
                            "Timecode 2", "Timecode 3", "Timecode 4", "Timecode 5" };
    for (size_t i = 0; i < 8; ++i)
    {
        const auto& item = *content.getItems()[i];
        EXPECT_EQ(int(item.type), order[i]);
        EXPECT_EQ(item.getDescription(), names[i]);
        EXPECT_EQ(item.getBounds(), juce::Rectangle<int>(0, 50 * int(i), 228, 50));
        // The first three rows are Merged, Split and Safety, which need no timecode. The other
        // five have their bounds already and are merely hidden.
        EXPECT_EQ(item.isVisible(), i < 3);
    }
    popup.timecodeAvailable.set(true);
    for (const auto& item : content.getItems())
        EXPECT_TRUE(item->isVisible());
    popup.timecodeAvailable.set(false);
    EXPECT_FALSE(content.getItems()[3]->isVisible());
    EXPECT_EQ(content.getItems()[3]->getY(), 150); // keeps its place, empty
    EXPECT_EQ(routingDisplayName(5), "Timecode 3");
    EXPECT_TRUE(routingDisplayName(9).isEmpty());
}

TEST(VesperRoutingChooser, ApplySetsTheShownModeUnlessTheSwitchWasTouched)
{
    // The flags hold one bit per timecode routing, bit 0 for routing 3 up to bit 4 for routing 7.
    // Apply adds the bit of the routing on show unless the switch was used under it. With the
    // switch turned on under TC 2 and TC 4 chosen next, 0x02 stays and 0x08 is added, giving 0x0a.
    // Split and Safety have no bit of their own.
    struct Case
    {
        std::string name;
        int routing;
        unsigned char flags;
        std::vector<int> steps; // -1 the switch, 0..7 a routing chosen
        unsigned char after;
    };
    const std::vector<Case> cases = {
        { "TC 2 untouched", 4, 0, {}, 0x02 },
        { "TC 2 switched off", 4, 0x02, { -1 }, 0x00 },
        { "TC 2 switched on and off", 4, 0x00, { -1, -1 }, 0x00 },
        { "touched, then TC 4 chosen", 4, 0x00, { -1, 6 }, 0x0a },
        { "Split adds nothing", 0, 0x05, {}, 0x05 },
        { "Safety after a touch under TC 1", 3, 0x00, { -1, 2 }, 0x01 },
        { "TC 5 untouched", 7, 0x00, {}, 0x10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new window per case, because whether the switch was touched is remembered inside it
        // and would carry over.
        VesperRoutingPopup popup;
        popup.timecodeAvailable.set(true);
        popup.routing.set(VesperRxTypes::RoutingType(c.routing));
        popup.showModeFlags.set(c.flags);
        int applied = 0, closed = 0;
        sigslot::scoped_connection a = popup.applied.connect([&] { ++applied; });
        sigslot::scoped_connection b = popup.closeRequested.connect([&] { ++closed; });
        auto& content = popup.getContent();
        for (const int step : c.steps)
        {
            // Rows are found by their routing number and not by position, since the first two are
            // listed the other way round.
            if (step < 0)
                content.getShowModeToggle().triggerClick();
            else
                for (const auto& item : content.getItems())
                    if (item->type == step)
                        item->triggerClick();
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        }
        content.getApplyButton().triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_EQ(int(popup.showModeFlags.get()), int(c.after));
        // Apply must report once and ask to be closed once. Twice would make the page write the
        // record again.
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(closed, 1);
    }
    VesperRoutingPopup popup;
    int applied = 0;
    sigslot::scoped_connection a = popup.applied.connect([&] { ++applied; });
    // Under TC 2 an Apply would set 0x02 without the switch being touched. Cancel must leave the
    // flags at 0 and report nothing.
    popup.routing.set(VesperRxTypes::routingTc2);
    popup.getContent().getCancelButton().triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(int(popup.showModeFlags.get()), 0);
}

TEST(VesperRoutingChooser, LaysOutTheBarAndPlacesEachDiagram)
{
    VesperRoutingPopup popup;
    auto& content = popup.getContent();
    popup.timecodeAvailable.set(true);
    // The list takes 228 on the left and the diagram area the other 550. The bar's right-hand
    // button ends at 648 + 123 = 771, which leaves 7 to the edge.
    EXPECT_EQ(content.getBounds().getWidth(), 778);
    EXPECT_EQ(content.getHeight(), 422);
    EXPECT_EQ(content.getShowModeToggle().getBounds(), juce::Rectangle<int>(249, 382, 46, 26));
    EXPECT_EQ(content.getShowModeLabel().getBounds(), juce::Rectangle<int>(302, 375, 196, 40));
    EXPECT_EQ(content.getCancelButton().getBounds(), juce::Rectangle<int>(517, 375, 123, 40));
    EXPECT_EQ(content.getApplyButton().getBounds(), juce::Rectangle<int>(648, 375, 123, 40));
    EXPECT_EQ(content.getShowModeToggle().getComponentID(), "iosStyle");
    struct Case
    {
        int routing;
        juce::Rectangle<int> box;
        bool toggle;
    };
    // Each diagram is centred in the 550 pixels to the right of the list. For Split (550 - 469) /
    // 2 gives 40 in whole numbers, so it starts at 268; for a width of 420 the margin is 65 and
    // for 312 it is 119. The switch is shown for the timecode routing alone.
    const Case cases[] = { { 0, { 228 + (550 - 469) / 2, 50, 469, 72 }, false },
                           { 1, { 228 + 65, 50, 420, 72 }, false },
                           { 2, { 228 + 65, 0, 420, 172 }, false },
                           { 5, { 228 + 119, 12, 312, 110 }, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.routing);
        // Only the bit of TC 3 is set: routing 5 less 3 is bit 2, which is 0x04. The flags are
        // written before the routing, so the switch has to be right as soon as the routing
        // appears.
        popup.showModeFlags.set(0x04);
        popup.routing.set(VesperRxTypes::RoutingType(c.routing));
        EXPECT_NE(content.getDiagram(), nullptr);
        EXPECT_EQ(content.getDiagramBounds(), c.box);
        EXPECT_EQ(content.getShowModeToggle().isVisible(), c.toggle);
        EXPECT_EQ(content.getShowModeLabel().isVisible(), c.toggle);
        if (c.toggle)
        {
            EXPECT_TRUE(content.getShowModeToggle().getToggleState()); // bit 2 for TC 3
        }
        const auto shot = drawing::snapshot(content);
        // One point in the diagram area's top right corner and one in the list's column below the
        // last row, which ends at 400. Neither is covered by a control or a diagram.
        EXPECT_TRUE(drawing::near(shot.getPixelAt(760, 5), 0xff1e1e1e));
        EXPECT_TRUE(drawing::near(shot.getPixelAt(200, 410), 0xff2d2d2d));
        if (c.routing == 5)
            window_testing::keepShot(shot, "vesper-routing-tc3.png");
    }
    // A routing beyond the eight: nothing lit, no diagram, the explanation kept.
    const auto explanation = content.getExplanation();
    // The explanation text is kept as a value but not painted, which the last probe checks at the
    // place where it would stand. The rows are probed at their left edge, at mid height.
    popup.routing.set(VesperRxTypes::RoutingType(9));
    EXPECT_EQ(content.getDiagram(), nullptr);
    EXPECT_EQ(content.getExplanation(), explanation);
    EXPECT_FALSE(content.getShowModeToggle().isVisible());
    const auto shot = drawing::snapshot(content);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(drawing::near(shot.getPixelAt(10, 50 * i + 25), 0xff2d2d2d)) << i;
    EXPECT_TRUE(drawing::near(shot.getPixelAt(500, 240), 0xff1e1e1e)); // no text
}

TEST(VesperRoutingChooser, TheWindowOpensOnTopAndEveryCloseTakesItOffWithoutApplying)
{
    window_testing::HostWindow host(0xff2b2b2b, 900, 600);
    ASSERT_TRUE(host.showOnDisplay());
    VesperRoutingPopup popup;
    popup.timecodeAvailable.set(true);
    int applied = 0;
    sigslot::scoped_connection a = popup.applied.connect([&] { ++applied; });
    EXPECT_FALSE(popup.isVisible());
    // The four ways a user can leave the window. Apply comes last, so the running count of applied
    // is 0 through the first three and 1 after the fourth.
    enum How
    {
        cancel,
        closeButton,
        escape,
        apply
    };
    for (const How how : { cancel, closeButton, escape, apply })
    {
        SCOPED_TRACE(int(how));
        popup.routing.set(VesperRxTypes::routingTc3);
        // The same object is opened four times, so each way of closing must leave it ready to be
        // shown again.
        showPopupWindow(popup, host);
        ASSERT_TRUE(pumpUntil([&] { return popup.isShowing(); }, testing_support::boundedWaitMs(10000)));
        EXPECT_TRUE(popup.isOnDesktop());
        EXPECT_TRUE(popup.isAlwaysOnTop());
        EXPECT_EQ(popup.getWidth(), 778);
        // The window's own title bar adds 50 to the content's 422. Positions in the content
        // therefore appear 50 lower in the window.
        EXPECT_EQ(popup.getHeight(), 422 + 50);
        EXPECT_EQ(popup.getBounds().getCentre(), host.getBounds().getCentre());
        auto* close = popup.getCloseButton();
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->getBounds(), juce::Rectangle<int>(10, 12, 26, 26));
        auto* peer = popup.getPeer();
        ASSERT_NE(peer, nullptr);
        // One pass is enough for the picture, as the window looks the same in all four.
        if (how == cancel)
        {
            juce::Image shot;
            const auto file = juce::File::createTempFile("routing.png");
            // A window that is reported as showing may not be painted yet, so it is grabbed again
            // until the expected colour appears. The point 760,60 is in the diagram area, 10 below
            // the title bar.
            EXPECT_TRUE(pumpUntil([&] {
                shot = window_testing::grabWindow(*peer, file);
                return shot.isValid() && drawing::near(shot.getPixelAt(760, 60), 0xff1e1e1e, 8);
            })) << "the routing window drawn";
            file.deleteFile();
            ASSERT_TRUE(shot.isValid());
            EXPECT_TRUE(drawing::near(shot.getPixelAt(100, 25), 0xff2d2d2d, 8))
                << drawing::hex(shot.getPixelAt(100, 25));
            window_testing::keepShot(shot, "vesper-routing-window.png");
        }
        // Turns the centre of a control into the window's coordinates, which the peer expects.
        const auto at = [&](juce::Component& c) {
            return popup.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
        };
        switch (how)
        {
            case cancel: testing_support::clickThroughPeer(*peer, at(popup.getContent().getCancelButton())); break;
            case closeButton: testing_support::clickThroughPeer(*peer, at(*close)); break;
            case escape: peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)); break;
            case apply: testing_support::clickThroughPeer(*peer, at(popup.getContent().getApplyButton())); break;
        }
        // The window object lives on; being closed means that it has left the desktop, so that is
        // what is waited for.
        ASSERT_TRUE(pumpUntil([&] { return !popup.isOnDesktop(); }, testing_support::boundedWaitMs(10000)));
        EXPECT_EQ(applied, how == apply ? 1 : 0);
    }
}

TEST_F(VesperPage, TheRoutingWindowWritesTheShowModesBeforeTheRouting)
{
    window_testing::HostWindow host(0xff2b2b2b, 920, 700);
    ASSERT_TRUE(host.showOnDisplay());
    host.addAndMakeVisible(*page);
    auto& rx = unit(0, K::VesperRx, 400);
    // This switch makes the timecode routings available in the window, and the byte below supplies
    // its flags. The byte starts with bit 4 set, so the test can tell adding a bit from replacing
    // the value.
    rx.chargeCaseSwitch1.set(true);
    rx.chargeCaseByte.set(0x10);
    show(rx);
    std::vector<std::string> writes;
    // Connected after the page is shown and both writing to one list, so the list records the
    // order of the two writes as the record saw them.
    sigslot::scoped_connection a = rx.chargeCaseByte.changed.connect([&](unsigned char) { writes.push_back("modes"); });
    sigslot::scoped_connection b = rx.routing.changed.connect([&](auto) { writes.push_back("routing"); });
    click(page->getRoutingButton());
    auto& popup = page->getRoutingPopup();
    ASSERT_TRUE(pumpUntil([&] { return popup.isShowing(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_TRUE(popup.timecodeAvailable.get());
    EXPECT_EQ(int(popup.showModeFlags.get()), 0x10);
    auto* peer = popup.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto at = [&](juce::Component& c) {
        return popup.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    };
    testing_support::clickThroughPeer(*peer, at(*popup.getContent().getItems()[4])); // TC 2
    EXPECT_EQ(popup.routing.get(), VesperRxTypes::routingTc2);
    // Choosing a row changes the window alone. The unit hears of it at Apply, so a Cancel would
    // have nothing to undo.
    EXPECT_TRUE(writes.empty());
    testing_support::clickThroughPeer(*peer, at(popup.getContent().getApplyButton()));
    EXPECT_EQ(writes, (std::vector<std::string> { "modes", "routing" }));
    // The bit of TC 2, 0x02, joins the 0x10 that was there: 0x12.
    EXPECT_EQ(int(rx.chargeCaseByte.get()), 0x12);
    EXPECT_EQ(rx.routing.get(), VesperRxTypes::routingTc2);
    EXPECT_FALSE(page->getGainModeButton().isEnabled()); // TC 2 greys it
    ASSERT_TRUE(pumpUntil([&] { return !popup.isOnDesktop(); }, testing_support::boundedWaitMs(10000)));

    // "Timecode Modes" opens it on the first timecode routing from Split; moving on closes it.
    rx.routing.set(VesperRxTypes::routingSplit);
    // Split has no timecode of its own, so the window opens with TC 1 chosen. The signal is sent
    // directly here, without a click on the panel's button.
    page->getTimeCodePanel().timecodeModesRequested();
    ASSERT_TRUE(pumpUntil([&] { return popup.isShowing(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(popup.routing.get(), VesperRxTypes::routingTc1);
    page->targetDevice.set(UID());
    // Checked without pumping, because an open window left over from the former unit could
    // otherwise still be applied to the next one.
    EXPECT_FALSE(popup.isOnDesktop());
    host.removeChildComponent(page.get());
}

// --- bad input and churn ---------------------------------------------------------

TEST_F(VesperPage, ValuesBeyondTheirTablesShowNothingAndRaiseNoAssertion)
{
    // Set up before the first odd value is written, so assertions raised while binding, laying out
    // or painting are all noticed.
    drawing::AssertionWatch watch;
    auto& rx = unit(0, K::VesperRx, 500);
    // Each of these lies beyond its table. They stand for what a unit might report, so the page
    // has to accept them and show nothing in their place.
    rx.routing.set(VesperRxTypes::RoutingType(9));
    rx.timecodeFrameRate.set(VesperRxTypes::FrameRate(12));
    rx.outputGainMode.set(WirelessDeviceTypes::OutputGainMode(7));
    rx.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(200));
    rx.chargeCaseSwitch1.set(true);
    show(rx);
    EXPECT_TRUE(page->getRoutingButton().getButtonText().isEmpty());
    EXPECT_TRUE(page->getGainModeButton().getButtonText().isEmpty());
    EXPECT_EQ(page->getTimeCodePanel().getFrameRateBox().getSelectedId(), 0);
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &page->getOutputGainButton(), &page->getPresetButton(),
                                                   &page->getHeadphoneVolume(), &page->getHeadsetVolume() })
        EXPECT_FALSE(c->isVisible());
    // Rebuilds the chooser's rows with routing 9 and mode 7, neither of which it knows. Whatever
    // rows it offers, none may be marked.
    page->getGainModePopover().Update();
    for (const auto& item : page->getGainModePopover().items)
        EXPECT_FALSE(item->selected.get());
    // The picture is not looked at. Taking it runs all paint code, where an index beyond a table
    // would be used.
    drawing::snapshot(*page);

    auto& tx = unit(1, K::VesperTx, 501);
    tx.recordingMode.set(WirelessTxDeviceTypes::RecordingModeType(40));
    // A negative value as well, because a check against the upper end alone would let it through
    // as an index.
    tx.buttonMode.set(WirelessDeviceTypes::ButtonModeType(-3));
    tx.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(200));
    tx.highPass[0].set(HighPassFiltrable(9));
    show(tx);
    EXPECT_TRUE(page->getRecButton().getButtonText().isEmpty());
    EXPECT_TRUE(page->getButtonModeButton().getButtonText().isEmpty());
    // Mode 200 less 2 is 198, limited to the control's top value of 30.
    EXPECT_EQ(page->getMicGain().value.get(), 30);
    EXPECT_EQ(int(tx.levelmateMode.get()), 200) << "shown, not written back";
    drawing::snapshot(*page);
    EXPECT_FALSE(watch.assertionRaised());
}

TEST_F(VesperPage, TwoHundredRetargetsWithItsWindowsOpenLeaveNothingBehind)
{
    // The page and its timecode panel each hold a confirmation of their own, so both are switched
    // to real alerts for this test.
    page->confirmation = &alertConfirmation();
    page->getTimeCodePanel().confirmation = &alertConfirmation();
    window_testing::HostWindow host(0xff2b2b2b, 920, 1000);
    ASSERT_TRUE(host.showOnDisplay());
    host.addAndMakeVisible(*page);
    auto& rx = unit(0, K::VesperRx, 510);
    unit(1, K::PairedTx1, 510, 86);
    auto& tx = unit(2, K::VesperTx, 511);
    rx.chargeCaseSwitch1.set(true);
    drawing::AssertionWatch watch;
    // Four kinds of target in turn: a receiver with a transmitter, a transmitter, none at all, and
    // a UID that no connected unit has. Every change leaves the windows of the one before to be
    // closed.
    const std::vector<UID> targets { rx.uid, tx.uid, UID(), makeUid(K::Sedge, 999) };
    for (int i = 0; i < 200; ++i)
    {
        page->targetDevice.set(targets[size_t(i) % targets.size()]);
        page->setSize(900, page->getHeight());
        if (page->targetDevice.get() == rx.uid)
        {
            click(page->getGainModeButton());
            click(page->getRoutingButton());
            // The receiver comes up at each fourth step, fifty times in all, and at every fifth of
            // those the question is opened too. The next step changes the target while it is still
            // unanswered.
            if (i % 20 == 0)
                click(page->getTimeCodePanel().getTimecodeToggle()); // asks before turning off
        }
        else if (page->targetDevice.get() == tx.uid)
            click(page->getButtonModeButton());
    }
    page->targetDevice.set(UID());
    // Closed alerts and call-outs leave the modal stack later, through the message loop. The count
    // is awaited before the final checks, so that a window still on its way out is not taken for
    // one left behind.
    ASSERT_TRUE(pumpUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; },
                          testing_support::boundedWaitMs(10000)));
    EXPECT_FALSE(page->getRoutingPopup().isOnDesktop());
    EXPECT_FALSE(page->getGainModePopover().isOpen());
    EXPECT_EQ(page->getTransmitterPage(0), nullptr);
    // Ten questions about turning the timecode off were opened and closed by a change of target.
    // Had one of them counted as Continue, the record's switch would now be false.
    EXPECT_TRUE(rx.chargeCaseSwitch1.get()) << "a closed question turns nothing off";
    EXPECT_FALSE(watch.assertionRaised());
    host.removeChildComponent(page.get());
}

} // namespace vesper_page_test
