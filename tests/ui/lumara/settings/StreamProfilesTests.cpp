// The stream profiles page on the fake video console: what the console
// reports becomes rows, what the page does reaches the fake as bytes.
#include "ui/lumara/settings/LumaraStreamProfiles.h"

#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"

#include <gtest/gtest.h>

namespace {

using R = juce::Rectangle<int>;
using testing_support::describeMessage;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// Fixture for the page on a fake console. The osc link speaks as the console: report() sends a
// profile's fields and waits until the model holds them. In the other direction press(), type() or
// a button click drives the page, and lines() reads back what the fake received. Both directions
// go through the message loop, so a check needs a pump or a wait before it.
class StreamProfiles : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        // The base builds the session and target that the page is made from. A failed ASSERT in
        // there returns from the base's SetUp alone, so without the check below the page would be
        // built on a session that may not exist.
        LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        page = std::make_unique<LumaraStreamProfiles>(*session, target, mode);
        page->setSize(900, 650);
        bind();
    }
    void TearDown() override
    {
        // The page was built on the rig's session, so it goes before the rig takes that down.
        page.reset();
        LumaraConsoleRig::TearDown();
    }

    auto& profiles() { return model().streams.profiles; }
    // The console reports profile number n (from 1) with that name.
    [[nodiscard]] bool report(int n, const std::string& name, bool on = false)
    {
        // Addresses count from 1, while the model's array and its ids count from 0: n = 1 sends to
        // /show/stream/1/name and is awaited in profiles()[0] with id 0. n must be at least 1, as
        // it is not checked here.
        const auto base = "/show/stream/" + std::to_string(n) + "/";
        return osc.sendMessage({ base + "name", { name } })
               && osc.sendMessage({ base + "enabled", { std::string(on ? "true" : "false") } })
               && pumpUntil(
                   [&] {
                       // Id, name and state must all match before the wait ends, so a caller that
                       // gets true finds the whole profile in the model. The name is decoded as
                       // UTF-8 to compare text rather than bytes.
                       const auto& p = profiles()[std::size_t(n - 1)];
                       return p.id.get() == n - 1 && p.name.get() == juce::String::fromUTF8(name.c_str())
                              && p.enabled.get() == on;
                   },
                   5000);
    }
    std::vector<std::string> lines(const std::string& prefix)
    {
        // rfind with position 0 can match at the start alone, which makes it a prefix test. A
        // prefix without a closing part takes more than one profile: "/show/stream/1" would match
        // profile 10 as well. Order of arrival is kept.
        std::vector<std::string> found;
        for (const auto& m : osc.messages())
            if (m.address.rfind(prefix, 0) == 0)
                found.push_back(describeMessage(m));
        return found;
    }
    void press(LumaraStreamProfiles::ProfileItem& row, float x)
    {
        // The row's handler is called directly, at half the height of a 30 pixel row, so x alone
        // decides what the press hits.
        row.mouseDown(testing_support::pressAt(row, { x, 15.0f }));
    }
    // Types into an editor as the user would, and waits for the page to hear it.
    void type(juce::TextEditor& editor, const juce::String& text)
    {
        // The text goes in at the caret and leaves what is there, so a test that wants to replace
        // a field empties it first. JUCE tells an editor's listeners through a posted message,
        // hence the pump after it.
        editor.insertTextAtCaret(text);
        pumpFor(50);
    }

    // Starts on this page's own mode, so that a later change to Home can be told apart.
    Property_Base<LumaraUIMode> mode { LumaraUIModes::StreamProfiles };
    std::unique_ptr<LumaraStreamProfiles> page;
};

TEST_F(StreamProfiles, ListsTheReportedProfilesInRowsAndDrawsTheSelectedNameWhite)
{
    ASSERT_TRUE(report(1, "Alpha"));
    ASSERT_TRUE(report(2, ""));
    // Quotes, a two-byte character and a control character: report() succeeds only if the name
    // reaches the model unchanged.
    ASSERT_TRUE(report(3, "Quote \"x\" caf\xc3\xa9 \x01"));
    const auto& rows = page->getRows();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t k = 0; k < rows.size(); ++k)
    {
        // Rows are 30 high and 36 apart, which leaves a gap of 6: the third one starts at y = 72.
        EXPECT_EQ(rows[k]->getBounds(), R(0, 36 * int(k), 316, 30));
        EXPECT_EQ(rows[k]->toggle.getBounds(), R(8, 7, 16, 16));
    }
    EXPECT_EQ(page->getList().getBounds(), R(17, 15, 321, 565));
    press(*rows[1], 40.0f);
    // Finds the largest ARGB value right of the toggle. Alpha is the top byte, so the most opaque
    // pixel wins first and colour decides between equals; opaque white is the highest value there
    // is.
    const auto brightest = [&](LumaraStreamProfiles::ProfileItem& row) {
        const auto shot = drawing::snapshot(row);
        juce::uint32 best = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 33; x < shot.getWidth(); ++x)
                best = std::max(best, shot.getPixelAt(x, y).getARGB());
        return best;
    };
    EXPECT_EQ(brightest(*rows[1]), 0xffffffffu) << "the selected row's empty name, drawn as Profile";
    // The top byte of the largest value is the highest alpha found. 0x99 is 153 of 255, so an
    // unselected name is drawn at 60 percent.
    EXPECT_EQ(brightest(*rows[0]) >> 24, 0x99u);
    EXPECT_EQ(brightest(*rows[2]) >> 24, 0x99u);
    testing_support::keepScreenshot(drawing::snapshot(*page), "stream-profiles");
}

TEST_F(StreamProfiles, APressBesideTheToggleSelectsNothingOneFartherRightSelects)
{
    ASSERT_TRUE(report(1, "Alpha"));
    auto& row = *page->getRows()[0];
    // The toggle is drawn up to x = 24, but the area that does not select reaches further: 32
    // still belongs to it and 33 is the first x that selects. -1 means that no profile is
    // selected.
    press(row, 32.0f);
    EXPECT_EQ(page->selectedProfile.get(), -1);
    press(row, 33.0f);
    EXPECT_EQ(page->selectedProfile.get(), 0);
}

TEST_F(StreamProfiles, TheEditorsFollowTheSelectionAndTypingEnablesSaveUntilAnotherIsSelected)
{
    ASSERT_TRUE(report(1, "Alpha"));
    ASSERT_TRUE(report(2, "Beta"));
    // With nothing selected the editors are off and show no hint either; the hint "Enter" comes
    // with the selection.
    for (auto* e : { &page->getNameEditor(), &page->getServerEditor(), &page->getStreamKeyEditor() })
    {
        EXPECT_FALSE(e->isEnabled());
        EXPECT_TRUE(e->getTextToShowWhenEmpty().isEmpty());
    }
    press(*page->getRows()[0], 40.0f);
    EXPECT_EQ(page->getNameEditor().getText(), juce::String("Alpha"));
    for (auto* e : { &page->getNameEditor(), &page->getServerEditor(), &page->getStreamKeyEditor() })
        EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(page->getServerEditor().getTextToShowWhenEmpty(), juce::String("Enter"));
    // Filling the editors from the selected profile must not count as an edit, or Save would be on
    // before the user typed.
    EXPECT_FALSE(page->getSaveButton().isEnabled());
    type(page->getServerEditor(), "rtmp://a");
    EXPECT_TRUE(page->getSaveButton().isEnabled());
    // Selecting another profile drops the unsaved text: the server field is empty again, as none
    // was reported for Beta.
    press(*page->getRows()[1], 40.0f);
    EXPECT_FALSE(page->getSaveButton().isEnabled());
    EXPECT_TRUE(page->getServerEditor().getText().isEmpty());
}

TEST_F(StreamProfiles, SaveSendsTheFieldsKeepsTheSelectionAndSwitchesASingleProfileOn)
{
    ASSERT_TRUE(report(1, "Alpha"));
    press(*page->getRows()[0], 40.0f);
    // Emptied silently, so the typing that follows is the change the page hears. Without this the
    // new text would be joined to "Alpha".
    page->getNameEditor().setText({}, juce::dontSendNotification);
    type(page->getNameEditor(), "Main");
    page->getStreamKeyEditor().setText({}, juce::dontSendNotification);
    type(page->getStreamKeyEditor(), "k-123");
    EXPECT_EQ(page->getStreamKeyEditor().getPasswordCharacter(), juce::juce_wchar(0x2022));
    page->getSaveButton().triggerClick();
    // Nobody touched the toggle: the enabled message comes from saving the one profile there is,
    // which was reported as off.
    ASSERT_TRUE(
        pumpUntil([&] { return lines("/show/stream/1/enabled").size() == 1; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(page->selectedProfile.get(), 0);
    EXPECT_EQ(lines("/show/stream/1/name"), std::vector<std::string> { "/show/stream/1/name ,s \"Main\"" });
    EXPECT_EQ(lines("/show/stream/1/enabled"), std::vector<std::string> { "/show/stream/1/enabled ,s \"true\"" });
    const auto keys = sent("/show/stream/1/stream_key");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(keys[0].arguments.at(0).text == "k-123");
}

TEST_F(StreamProfiles, OneProfileIsOnAtMost)
{
    ASSERT_TRUE(report(1, "Alpha", true));
    ASSERT_TRUE(report(2, "Beta"));
    auto& rows = page->getRows();
    // A click on the profile that is on would turn it off, and must send nothing. There is no
    // event to wait for, so the test pumps for a fixed time.
    rows[0]->toggle.triggerClick();
    pumpFor(100);
    EXPECT_TRUE(lines("/show/stream/").empty()) << "the profile that is on stays on";
    rows[1]->toggle.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return lines("/show/stream/").size() == 2; }, testing_support::boundedWaitMs(5000)));
    // The order is part of the check: the first goes off before the second goes on, so the console
    // is not told of two at once.
    EXPECT_EQ(lines("/show/stream/"), (std::vector<std::string> { "/show/stream/1/enabled ,s \"false\"",
                                                                  "/show/stream/2/enabled ,s \"true\"" }));
    // The console reports the first on again: the second goes off.
    ASSERT_TRUE(osc.sendMessage({ "/show/stream/1/enabled", { std::string("true") } }));
    // The console's message names profile 1 alone. That profile 2 goes off follows from the rule,
    // not from a report about it.
    ASSERT_TRUE(pumpUntil([&] { return !profiles()[1].enabled.get(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(profiles()[0].enabled.get());
    EXPECT_TRUE(page->getRows()[0]->toggle.getToggleState());
    EXPECT_FALSE(page->getRows()[1]->toggle.getToggleState());
}

TEST_F(StreamProfiles, AddIsOffAtTwentyFiveAndAddAndDeleteReachTheConsole)
{
    // 24 profiles leave room for one more; the 25th switches Add off.
    for (int n = 1; n <= 24; ++n)
        ASSERT_TRUE(report(n, "P" + std::to_string(n)));
    EXPECT_TRUE(page->getAddButton().isEnabled());
    ASSERT_TRUE(report(25, "P25"));
    EXPECT_FALSE(page->getAddButton().isEnabled());
    // Row index 2 is profile 3, and the delete message carries the number counted from 1.
    press(*page->getRows()[2], 40.0f);
    page->getDeleteButton().triggerClick();
    ASSERT_TRUE(awaitSent("/show/stream/delete", 1));
    EXPECT_EQ(lines("/show/stream/delete"), std::vector<std::string> { "/show/stream/delete ,i 3" });
    ASSERT_TRUE(osc.sendMessage({ "/show/stream/clear", {} }));
    ASSERT_TRUE(pumpUntil([&] { return page->getRows().empty(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(page->getAddButton().isEnabled());
    page->getAddButton().triggerClick();
    ASSERT_TRUE(awaitSent("/show/stream/add", 1));
    EXPECT_EQ(lines("/show/stream/add"), std::vector<std::string> { "/show/stream/add ,s \"New Profile\"" });
}

TEST_F(StreamProfiles, AClearRebuildsTheListOnceWhenItEnds)
{
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(report(n, "P" + std::to_string(n)));
    // Read after the reports, since they may rebuild the list too. Clearing three profiles must
    // add one to it, not three.
    const int before = page->rebuildCount();
    ASSERT_TRUE(tell({ "/show/stream/clear", {} }, [&] { return page->getRows().empty(); }));
    EXPECT_EQ(page->rebuildCount(), before + 1);
}

TEST_F(StreamProfiles, ProfileNumbersOutsideOneToTwentyFiveAreIgnored)
{
    for (const std::string address : { "/show/stream/0/name", "/show/stream/26/name", "/show/stream/x/name" })
        ASSERT_TRUE(osc.sendMessage({ address, { std::string("Bad") } }));
    // The ignored messages leave nothing to wait for. A valid profile is sent after them, and its
    // arrival marks the point where the list is checked.
    ASSERT_TRUE(report(1, "Good"));
    ASSERT_EQ(page->getRows().size(), 1u);
    EXPECT_EQ(page->getRows()[0]->name, juce::String("Good"));
}

TEST_F(StreamProfiles, WhileLiveTheOverlayBlocksThePageAndBackGoesHome)
{
    page->streamSettingsShown.set(true);
    EXPECT_TRUE(page->getQualityButton(0).isVisible());
    page->getQualityButton(2).triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return model().streams.streamQuality.get() == LumaraEnums::StreamQuality::high; },
                          testing_support::boundedWaitMs(5000)));
    // The button of the quality in use has a white face, the others stay dark grey.
    EXPECT_EQ(page->getQualityButton(2).findColour(juce::TextButton::buttonColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ(page->getQualityButton(0).findColour(juce::TextButton::buttonColourId).getARGB(), 0xff2c2c2cu);
    // One report has to do all that follows: show the overlay, close the stream settings and
    // disable their controls.
    ASSERT_TRUE(tell({ "/show/live", { std::int32_t(1) } }, [&] { return model().live.get(); }));
    EXPECT_TRUE(page->getOverlay().isVisible());
    EXPECT_EQ(page->getOverlay().text.get(), juce::String("STREAMING ACTIVE"));
    EXPECT_FALSE(page->streamSettingsShown.get());
    for (int q = 0; q < 3; ++q)
        EXPECT_FALSE(page->getQualityButton(q).isEnabled());
    EXPECT_FALSE(page->getStreamSettingsButton().isEnabled());
    testing_support::keepScreenshot(drawing::snapshot(*page), "stream-profiles-live");
    page->getOverlay().back.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return mode.get() == LumaraUIModes::Home; }, testing_support::boundedWaitMs(5000)));
}

} // namespace
