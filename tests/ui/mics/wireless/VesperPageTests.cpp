// The Vesper page family: the gain-mode chooser's rows, marks and colours,
// opened in a real call-out under the virtual display; the timecode panel's
// enablement, confirmations (answered by the test, and once each by the
// keys in a real alert) and layout.
#include "ui/mics/wireless/Confirmation.h"
#include "ui/mics/wireless/VesperGainModePopover.h"
#include "ui/mics/wireless/VesperSettings.h"
#include "ui/mics/wireless/VesperTimeCodePanel.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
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
    void ask(const juce::MessageBoxOptions& o, Answer a) override
    {
        options = o;
        answer = std::move(a);
        ++asked;
    }
    void reply(int result)
    {
        auto a = std::move(answer);
        answer = nullptr;
        if (a)
            a(result);
    }
    juce::MessageBoxOptions options;
    Answer answer;
    int asked = 0;
};

std::vector<std::string> rowTexts(const VesperSettings::GainModePopover& p)
{
    std::vector<std::string> out;
    for (const auto& item : p.items)
        out.push_back(item->text.toStdString());
    return out;
}

int markedRows(const VesperSettings::GainModePopover& p)
{
    int n = 0;
    for (const auto& item : p.items)
        n += item->selected.get() ? 1 : 0;
    return n;
}

TEST(VesperGainModeChooser, OffersTheModesTheRoutingAllows)
{
    const std::vector<std::string> two { "Manual", "Preset" };
    const std::vector<std::string> four { "Manual", "Preset", "Headphone", "Headset" };
    VesperSettings::GainModePopover chooser;
    for (int r = 0; r <= 7; ++r)
    {
        SCOPED_TRACE(r);
        chooser.routing.set(Routing(r));
        chooser.Update();
        const bool tcOnOutputs = r == 3 || r == 7;
        EXPECT_EQ(rowTexts(chooser), tcOnOutputs ? two : four);
        EXPECT_EQ(chooser.getWidth(), 126);
        EXPECT_EQ(chooser.getHeight(), tcOnOutputs ? 78 : 156);
        for (size_t i = 0; i < chooser.items.size(); ++i)
        {
            EXPECT_EQ(chooser.items[i]->getBounds(), juce::Rectangle<int>(0, 39 * int(i), 126, 38));
            EXPECT_EQ(chooser.items[i]->getParentComponent(), &chooser);
        }
    }
}

TEST(VesperGainModeChooser, MarksOnlyAnOfferedCurrentMode)
{
    struct Case
    {
        int routing, mode, marked; // marked: row index, -1 none
    };
    const Case cases[] = { { 0, 1, 0 },  { 1, 4, 3 },  { 4, 3, 2 },  { 3, 2, 1 },
                           { 3, 4, -1 }, { 7, 3, -1 }, { 0, 7, -1 }, { 0, 0, -1 } };
    VesperSettings::GainModePopover chooser;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.routing << "/" << c.mode);
        chooser.routing.set(Routing(c.routing));
        chooser.gainMode.set(Mode(c.mode));
        chooser.Update();
        EXPECT_EQ(markedRows(chooser), c.marked < 0 ? 0 : 1);
        if (c.marked >= 0)
        {
            EXPECT_TRUE(chooser.items[size_t(c.marked)]->selected.get());
        }
    }
}

TEST(VesperGainModeChooser, RowsPaintMarkedDarkerHoverBrighterAndLeaveTheSeparator)
{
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
        juce::Image shot(juce::Image::ARGB, 126, 38, true);
        {
            juce::Graphics g(shot);
            item.paintButton(g, c.highlighted, false);
        }
        EXPECT_TRUE(drawing::near(shot.getPixelAt(3, 3), c.fill)) << drawing::hex(shot.getPixelAt(3, 3));
        EXPECT_TRUE(drawing::near(shot.getPixelAt(3, 36), c.fill));
        EXPECT_EQ(shot.getPixelAt(3, 37).getAlpha(), 0); // the separator row
        // The text ends 7 before the icon column (x 92..116), the icon inside it.
        int iconPixels = 0, textPixels = 0;
        for (int y = 0; y < 37; ++y)
        {
            for (int x = 92; x < 117; ++x)
                iconPixels += drawing::near(shot.getPixelAt(x, y), c.fill) ? 0 : 1;
            for (int x = 40; x < 85; ++x)
                textPixels += drawing::near(shot.getPixelAt(x, y), c.fill) ? 0 : 1;
            for (int x = 85; x < 92; ++x)
                EXPECT_TRUE(drawing::near(shot.getPixelAt(x, y), c.fill)) << x << "," << y;
            for (int x = 117; x < 126; ++x)
                EXPECT_TRUE(drawing::near(shot.getPixelAt(x, y), c.fill)) << x << "," << y;
        }
        EXPECT_GT(iconPixels, 20);
        EXPECT_GT(textPixels, 20);
        if (c.selected && !c.highlighted)
            window_testing::keepShot(shot, "vesper-gain-mode-row.png");
    }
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
    chooser.routing.set(VesperRxTypes::routingMerged);
    chooser.gainMode.set(WirelessDeviceTypes::gainPreset);
    std::vector<Mode> chosen;
    sigslot::scoped_connection link = chooser.gainModeChosen.connect([&](Mode m) { chosen.push_back(m); });

    chooser.Show(host.getScreenBounds().withSizeKeepingCentre(40, 40));
    juce::Component::SafePointer<juce::CallOutBox> box(chooser.getBox());
    ASSERT_TRUE(pumpUntil([&] { return box != nullptr && box->isShowing() && chooser.isShowing(); }, 10000));
    EXPECT_TRUE(box->isAlwaysOnTop());
    EXPECT_TRUE(box->isOnDesktop());
    EXPECT_EQ(chooser.getHeight(), 156);

    // The receiver moves the mode while the box is open: the same rows, the mark moved.
    const auto* firstRow = chooser.items[0].get();
    chooser.gainMode.set(WirelessDeviceTypes::gainHeadset);
    EXPECT_EQ(chooser.items[0].get(), firstRow);
    EXPECT_TRUE(chooser.items[3]->selected.get());
    EXPECT_FALSE(chooser.items[1]->selected.get());

    // Pressing again closes the box and opens a new one with new rows.
    chooser.Show(host.getScreenBounds().withSizeKeepingCentre(40, 40));
    juce::Component::SafePointer<juce::CallOutBox> second(chooser.getBox());
    ASSERT_TRUE(pumpUntil([&] { return box == nullptr && second != nullptr && second->isShowing(); }, 10000));
    ASSERT_EQ(chooser.items.size(), 4u);

    // The marked row clicked through the box's peer.
    auto* marked = chooser.items[3].get();
    ASSERT_TRUE(marked->selected.get());
    auto* peer = second->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto at = second->getLocalPoint(marked, marked->getLocalBounds().getCentre()).toFloat();
    testing_support::clickThroughPeer(*peer, at);
    EXPECT_EQ(chosen, std::vector<Mode> { WirelessDeviceTypes::gainHeadset });
    ASSERT_TRUE(pumpUntil([&] { return second == nullptr; }, 10000));
    EXPECT_FALSE(chooser.isOpen());
    EXPECT_EQ(chooser.getParentComponent(), nullptr); // lent back, still the page's
}

// --- timecode panel ---------------------------------------------------------------

class VesperTimeCode : public testing::Test
{
protected:
    void SetUp() override
    {
        panel.confirmation = &questions;
        panel.setSize(900, VesperSettings::TimeCodePanel::height);
    }
    static void click(juce::Button& b)
    {
        b.triggerClick();
        testing_support::pumpPosted();
    }
    VesperSettings::TimeCodePanel panel;
    AskedQuestions questions;
};

TEST_F(VesperTimeCode, EnablementFollowsTimecodeAndRealTime)
{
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
        EXPECT_TRUE(panel.getTimecodeToggle().isEnabled());
        EXPECT_TRUE(panel.getTimecodeCaption().isEnabled());
        EXPECT_EQ(panel.getTimecodeToggle().getToggleState(), c.on);
        EXPECT_EQ(panel.getRealTimeToggle().getToggleState(), c.realTime);
        for (juce::Component* rest : std::initializer_list<juce::Component*> {
                 &panel.getModesButton(), &panel.getFrameRateCaption(), &panel.getFrameRateBox(),
                 &panel.getRealTimeCaption(), &panel.getRealTimeToggle() })
            EXPECT_EQ(rest->isEnabled(), c.rest);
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
        panel.timecodeOn.set(true);
        panel.realTime.set(c.realTime);
        int resets = 0;
        sigslot::scoped_connection link = panel.resetRequested.connect([&] { ++resets; });
        const int before = questions.asked;
        juce::Button* triggers[] = { &panel.getTimecodeToggle(), &panel.getRealTimeToggle(), &panel.getResetButton() };
        click(*triggers[c.trigger]);
        ASSERT_EQ(questions.asked, before + 1);
        EXPECT_EQ(questions.options.getMessage(), c.message);
        EXPECT_TRUE(questions.options.getTitle().isEmpty());
        EXPECT_EQ(questions.options.getIconType(), juce::MessageBoxIconType::NoIcon);
        ASSERT_EQ(questions.options.getNumButtons(), 2);
        EXPECT_EQ(questions.options.getButtonText(0), "Cancel");
        EXPECT_EQ(questions.options.getButtonText(1), "Continue");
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
    click(panel.getTimecodeToggle());
    EXPECT_TRUE(panel.timecodeOn.get());
    EXPECT_EQ(questions.asked, 0);

    click(panel.getRealTimeToggle());
    ASSERT_EQ(questions.asked, 1);
    panel.realTime.set(true); // the receiver changed it meanwhile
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
        EXPECT_EQ(box.getItemId(i), i + 1);
        EXPECT_EQ(box.getItemText(i), texts[i]);
    }
    panel.timecodeOn.set(true);
    panel.frameRate.set(VesperRxTypes::fps25);
    EXPECT_EQ(box.getSelectedId(), 3);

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
        panel.frameRate.set(VesperRxTypes::fps25);
        panel.realTime.set(c.realTime);
        const int before = questions.asked;
        box.setSelectedId(6, juce::sendNotificationSync); // "30 fps" as the user picks it
        ASSERT_EQ(questions.asked, before + 1);
        EXPECT_EQ(questions.options.getMessage(), c.message);
        EXPECT_EQ(panel.frameRate.get(), VesperRxTypes::fps25);
        questions.reply(c.answer);
        EXPECT_EQ(int(panel.frameRate.get()), c.rateAfter);
        EXPECT_EQ(box.getSelectedId(), c.idAfter);
        EXPECT_EQ(questions.asked, before + 1); // no second question
    }
    // A rate beyond the table selects nothing, a known one again its item.
    panel.frameRate.set(VesperRxTypes::FrameRate(9));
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
    panel.closeConfirmation();
    EXPECT_FALSE(panel.isAsking());
    questions.reply(1); // a late answer to the closed question
    EXPECT_TRUE(panel.timecodeOn.get());
}

TEST_F(VesperTimeCode, LaysOutThreeRows)
{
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
    panel.timecodeOn.set(true);
    click(panel.getModesButton());
    EXPECT_EQ(modes, 1);
    const auto shot = drawing::snapshot(panel);
    EXPECT_TRUE(drawing::near(shot.getPixelAt(600, 5), 0xff444548));
    window_testing::keepShot(shot, "vesper-timecode-panel.png");
}

// The real alert under the page's look: Escape cancels, Return continues.
TEST(VesperTimeCodeAlert, EscapeCancelsReturnContinues)
{
    VesperSettings::LookAndFeel look;
    window_testing::HostWindow host(0xff2b2b2b, 900, 300);
    host.setLookAndFeel(&look);
    VesperSettings::TimeCodePanel panel;
    panel.setBounds(0, 0, 900, VesperSettings::TimeCodePanel::height);
    ASSERT_TRUE(host.showOnDisplay());
    host.addAndMakeVisible(panel);
    panel.timecodeOn.set(true);
    const auto alert = [] { return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()); };
    for (const int key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        SCOPED_TRACE(key);
        panel.getTimecodeToggle().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return alert() != nullptr && alert()->isShowing(); }, 10000));
        EXPECT_EQ(&alert()->getLookAndFeel(), &look);
        juce::Component::SafePointer<juce::Component> open(alert());
        alert()->getPeer()->handleKeyPress(juce::KeyPress(key));
        ASSERT_TRUE(pumpUntil([&] { return open == nullptr && !panel.isAsking(); }, 10000));
        EXPECT_EQ(panel.timecodeOn.get(), key == juce::KeyPress::escapeKey);
    }
    host.setLookAndFeel(nullptr);
}

} // namespace vesper_page_test
