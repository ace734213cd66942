// The channel configuration pages on the simulated flagship console: the
// page dots, the colour button and selector (what a pick writes, and that
// placing the selector writes nothing), stepping between channels, the
// sub-page states and what is enabled for which source, closing, and the
// layout of a 780 by 421 page.
#include "tests/ui/console/channels/ChanConfigPageFixture.h"

#include "sync/records/ChannelRecords.h"
#include "tests/ui/common/Drawing.h"
#include "ui/console/kit/buttons/BackArrowButton.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"
#include "ui/console/kit/windows/MxDialogPopup.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using namespace tile_test;
using namespace SyncIds;
using drawing::near;
using drawing::snapshot;

// Runs the flagship page against a simulated console and watches it from both ends: the signals
// the page sends are collected here, and what it writes is read from the console's own tree. A
// test starts with channel 3 selected and bound to source 1. Between the two ends lies a message
// round trip, so a change made on one side has to be waited for before it is checked on the other.
class ConfigPage : public ChanConfigPageTile
{
protected:
    void SetUp() override
    {
        MicTile::SetUp();
        // A fatal failure in the base's SetUp returns only from that function. Without this check
        // the page would be built over a session that may not exist.
        if (HasFatalFailure())
            return;
        makePage(0, 0);
        heard = page->colourChanged.connect([this](juce::Colour col) { emitted.push_back(col); });
        heardShown = shown.connect([this](bool s) { shownSent.push_back(s); });
        // Binding takes messages to arrive. The tests rely on source 1 being bound, so none starts
        // before it is.
        ASSERT_TRUE(until([&] { return page->BoundSource() == 1; }));
    }

    // Writes as the console would and waits until the page's own channel record has followed. A
    // failed ASSERT here ends just this helper, not the test that called it.
    void consoleSource(int channel, int source)
    {
        child(console->tree(), CHANNEL, channel).setProperty(channelInputSource, source, nullptr);
        ASSERT_TRUE(until([&] { return page->channels[size_t(channel)]->channelInputSource.Get() == source; }));
    }

    // Reads the console's copy, so a match shows that a write has arrived and not merely that it
    // was sent.
    juce::var consoleColour(int s) { return child(console->tree(), INPUTSOURCE, s)[inputColour]; }

    std::vector<juce::Colour> emitted;
    std::vector<bool> shownSent;
    // Declared after the vectors their lambdas fill, so the connections end first.
    sigslot::scoped_connection heard, heardShown;
};

// The arrows and the dots are centred on x 390, half the page's width, and the colour button and
// selector share their right edge at 760. Close and back have the same bounds because just one of
// them shows at a time.
TEST_F(ConfigPage, TheLayoutOfAPage)
{
    struct Case
    {
        const char* name;
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };
    auto& p = *page;
    for (const auto& k : std::initializer_list<Case> {
             { "close", p.closeButton.get(), { 21, 11, 34, 34 } },
             { "back", p.backButton.get(), { 21, 11, 34, 34 } },
             { "colour button", p.colourButton.get(), { 698, 10, 62, 34 } },
             { "selector", p.colourSelector.get(), { 248, 44, 512, 35 } },
             { "dots", p.pageDots.get(), { 303, 63, 174, 7 } },
             { "previous", p.previousButton.get(), { 330, 24, 22, 22 } },
             { "next", p.nextButton.get(), { 428, 24, 22, 22 } },
             { "effects", p.effectsView.get(), { 0, 80, 780, 341 } },
             { "processor", p.processorView.get(), { 22, 75, 735, 346 } },
             { "source setup", p.sourceSetup.get(), { 40, 80, 344, 317 } },
             { "processing tab", p.processingTab.get(), { 399, 80, 344, 317 } },
         })
        EXPECT_EQ(k.c->getBounds(), k.bounds) << k.name;
    // Input 2: the image area (348, 2, 85, 60) split into badge and picture.
    EXPECT_EQ(p.badgeArea, juce::Rectangle<int>(353, 7, 32, 50));
    // The image area less 5 on each side is (353, 7, 75, 50). The badge takes 32, a gap 10 and the
    // picture the remaining 33, ending at 428.
    EXPECT_EQ(p.imageArea, juce::Rectangle<int>(395, 7, 33, 50));
    const auto shot = snapshot(p);
    // Sampled in the middle column, at the first and last row, to catch both ends of the vertical
    // shading clear of the rounded corners.
    EXPECT_TRUE(near(shot.getPixelAt(390, 0), 0xFF424242, 2)) << drawing::hex(shot.getPixelAt(390, 0));
    EXPECT_TRUE(near(shot.getPixelAt(390, 420), 0xFF2D2D2D, 2)) << drawing::hex(shot.getPixelAt(390, 420));
    EXPECT_EQ(shot.getPixelAt(0, 0).getAlpha(), 0) << "corner 8";
    EXPECT_TRUE(near(shot.getPixelAt(200, 200), 0xFF000000)) << "the left panel";
    EXPECT_TRUE(near(shot.getPixelAt(600, 200), 0xFF000000)) << "the right panel";
}

// Nine dots of radius 3 fill a width of 174 with centres 21 apart, from 3 to 171, so the outer
// ones touch the edges. Channel 3 is selected, hence dot 3 carries the colour of source 1.
TEST_F(ConfigPage, DotsEdgeToEdgeAndTheSelectedOneInItsSourcesColour)
{
    auto& dots = *page->pageDots;
    EXPECT_EQ(dots.dots[0].getCentre(), juce::Point<float>(3.0f, 3.5f));
    EXPECT_EQ(dots.dots[8].getCentre(), juce::Point<float>(171.0f, 3.5f));
    const auto shot = snapshot(dots);
    const auto top = shot.getPixelAt(int(dots.dots[3].getCentreX()), 1);
    const auto foot = shot.getPixelAt(int(dots.dots[3].getCentreX()), 5);
    // The tolerance is wide because the dot is shaded from top to foot; the sample is taken near
    // the top, where it is closest to the plain colour.
    EXPECT_TRUE(near(top, 0xFF59DD20, 24)) << drawing::hex(top);
    EXPECT_LT(foot.getGreen(), top.getGreen()) << "shaded at its foot";
    EXPECT_FALSE(near(shot.getPixelAt(int(dots.dots[2].getCentreX()), 3), 0xFF59DD20, 40)) << "others grey";

    // Compact: inset 19, seven dots, channel 6 is the fifth drawn.
    PageDotsCompact compact(session->GetSyncClient(), page->colourChanged, page->sourceChannelChanged);
    compact.setBounds(0, 0, 174, 7);
    // The inset on both sides (38) and one dot's width (6) leave 130 for the six gaps between
    // seven dots, about 21.7 each. The first centre is at 19 + 3 = 22.
    const float spacing = (174.0f - 38.0f - 6.0f) / 6.0f;
    EXPECT_FLOAT_EQ(compact.dots[0].getCentreX(), 22.0f);
    // The dots are indexed by channel, not by position. Channels 4 and 5 do not exist on this
    // model, so channel 6 stands four gaps from the start, at about 108.7.
    EXPECT_FLOAT_EQ(compact.dots[6].getCentreX(), 22.0f + 4 * spacing);
    consoleSelects(6);
    ASSERT_TRUE(until([&] { return compact.SelectedChannel() == 6; }));
    const auto c = snapshot(compact).getPixelAt(int(compact.dots[6].getCentreX()), 2);
    EXPECT_TRUE(near(
        c, juce::Colour(child(console->tree(), INPUTSOURCE, 2)[inputColour].toString().getHexValue32()).getARGB(), 40))
        << drawing::hex(c);
}

// The list depends on the source: 13 colours for source 1, 12 for source 7. The selector has to
// change its list and its record together when the selected channel changes source, or a pick
// would take a colour from one source and write it to another.
TEST_F(ConfigPage, TheSelectorOffersTheSourcesColours)
{
    auto& look = page->colourSelector->lookAndFeel;
    ASSERT_EQ(look.colours.size(), 13u);
    EXPECT_EQ(look.colours.front().getARGB(), 0xFF59DD20u);
    EXPECT_EQ(page->colourSelector->slider.getValue(), 0.0);
    // Another source on the selected channel: its list (the record follows).
    consoleSource(3, 7);
    // Asserted before front() and back(), which are undefined on an empty list.
    ASSERT_EQ(look.colours.size(), 12u);
    EXPECT_EQ(look.colours.front().getARGB(), 0xFFDD1919u);
    EXPECT_EQ(look.colours.back().getARGB(), 0xFFFF00E5u);
    EXPECT_EQ(page->colourSelector->sourceRecord->source, 7);
    EXPECT_EQ(page->boundSource->source, 7);
}

// Follows a pick from the slider to the console. The page shows the new colour at once from its
// own signal, and the console's copy catches up later.
TEST_F(ConfigPage, APickWritesTheShownSourcesColourAndThePresentOneNothing)
{
    auto& slider = page->colourSelector->slider;
    const auto before = console->receivedMessages().size();
    // A JUCE slider set to the value it already has notifies nobody, so no colour is sent.
    slider.setValue(0.0, juce::sendNotificationSync); // the present colour
    // Gives a stray write time to arrive, without which the unchanged message count would prove
    // little.
    settle();
    EXPECT_TRUE(emitted.empty());
    EXPECT_EQ(console->receivedMessages().size(), before);

    slider.setValue(9.0, juce::sendNotificationSync); // entry 12: 0xFF0047FF
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].getARGB(), 0xFF0047FFu);
    // Checked with no wait in between: button and dots take the colour from the page's signal, not
    // from the console's answer.
    EXPECT_EQ(page->colourButton->colour.getARGB(), 0xFF0047FFu) << "before the echo";
    EXPECT_EQ(page->pageDots->colour.getARGB(), 0xFF0047FFu);
    ASSERT_TRUE(until([&] { return consoleColour(1).toString().equalsIgnoreCase("ff0047ff"); }))
        << consoleColour(1).toString();

    // The console puts the channel on source 2: a pick lands there.
    consoleSource(3, 2);
    // The target is the source the channel has now, not the one it had when the page opened.
    // Source 1 keeps the colour from the earlier pick.
    slider.setValue(5.0, juce::sendNotificationSync);
    ASSERT_TRUE(until([&] { return consoleColour(2).toString().equalsIgnoreCase(emitted.back().toString()); }));
    EXPECT_TRUE(consoleColour(1).toString().equalsIgnoreCase("ff0047ff"));
}

// A colour that is not in the list has no position, so the selector falls back to 0. Placing it
// there must not notify: that would overwrite the console's colour just by opening the selector.
TEST_F(ConfigPage, AnUnlistedColourPlacesTheSelectorAtZeroAndWritesNothing)
{
    child(console->tree(), INPUTSOURCE, 1).setProperty(inputColour, "ff123456", nullptr);
    ASSERT_TRUE(until([&] { return page->boundSource->inputColour.Get().getARGB() == 0xFF123456u; }));
    // Moved off 0 silently first, so that the 0 found after opening is known to have been set by
    // it.
    page->colourSelector->slider.setValue(4.0, juce::dontSendNotification);
    page->ToggleColourSelector();
    EXPECT_TRUE(page->colourSelector->isVisible());
    EXPECT_EQ(page->colourSelector->slider.getValue(), 0.0);
    settle();
    EXPECT_TRUE(emitted.empty());
    EXPECT_EQ(consoleColour(1).toString().toLowerCase(), "ff123456");
    page->ToggleColourSelector();
    EXPECT_FALSE(page->colourSelector->isVisible());
}

// Steps in both directions around the nine channels, passing over those whose source is -1, and
// checks that the result reaches the console.
TEST_F(ConfigPage, SteppingSkipsChannelsWithoutSource)
{
    consoleSource(2, -1);
    consoleSource(3, -1);
    struct Case
    {
        int from;
        bool next;
        int to;
    };
    // From 1 the next passes 2 and 3 and lands on 4; from 0 the previous wraps to 8. With nothing
    // selected the start is -1 itself: the next is 0, but the previous is -2, which wraps to 7 and
    // not to 8.
    for (const auto& k : { Case { 1, true, 4 }, Case { 0, false, 8 }, Case { 4, false, 1 }, Case { -1, false, 7 },
                           Case { -1, true, 0 } })
    {
        current->selectedChannel.Set(k.from);
        // Selecting is not immediate, so each case waits until its starting channel is really in
        // place before it clicks.
        ASSERT_TRUE(until([&] { return current->selectedChannel.Get() == k.from; }));
        (k.next ? page->nextButton : page->previousButton)->triggerClick();
        // triggerClick posts the click, so the new channel appears only after the message loop has
        // run.
        ASSERT_TRUE(until([&] { return current->selectedChannel.Get() == k.to; }))
            << k.from << (k.next ? " next" : " previous") << " gave " << current->selectedChannel.Get();
        EXPECT_TRUE(
            until([&] { return int(console->tree().getChildWithName(SYSTEM)[systemChannelSelected]) == k.to; }));
    }

    auto& e = *engine;
    ChanConfigCompact compact(session->GetSyncClient(), shown, *current, currentDevice, e.usb2MainSelected, e.gui,
                              e.usb2HostedSupported, e.channelProcessing, e.usb2HostedProcessing, e.usb2HostedFlagA,
                              e.usb2HostedFlagB, interaction);
    current->selectedChannel.Set(1);
    ASSERT_TRUE(until([&] { return current->selectedChannel.Get() == 1; }));
    compact.SelectNextChannel();
    // From 1 the step passes 2 and 3, which have no source here, and 4 and 5, which this model
    // does not have.
    EXPECT_EQ(current->selectedChannel.Get(), 6) << "never 4 or 5";
    compact.SelectPreviousChannel();
    EXPECT_EQ(current->selectedChannel.Get(), 1);

    // With every source gone the search has to give up after one round and leave the selection
    // where it is.
    for (int i = 0; i < 9; ++i)
        consoleSource(i, -1);
    current->selectedChannel.Set(1);
    page->SelectNextChannel();
    page->SelectPreviousChannel();
    EXPECT_EQ(current->selectedChannel.Get(), 1) << "no sources: nothing";
}

// What the console reports is held against the source table and the model's
// channels: a number that is no source is skipped like no source, and from a
// channel the model has not, the arrows go nowhere.
TEST_F(ConfigPage, SteppingTakesOnlyTheTablesSourcesAndStartsOnlyFromTheModelsChannels)
{
    // None of 19, -7 and 42 is in the source table, so from 1 the next channel is 5, and the
    // previous from there is 1 again.
    consoleSource(2, 19);
    consoleSource(3, -7);
    consoleSource(4, 42);
    current->selectedChannel.Set(1);
    ASSERT_TRUE(until([&] { return current->selectedChannel.Get() == 1; }));
    page->SelectNextChannel();
    EXPECT_EQ(current->selectedChannel.Get(), 5);
    page->SelectPreviousChannel();
    EXPECT_EQ(current->selectedChannel.Get(), 1);

    auto& e = *engine;
    ChanConfigCompact compact(session->GetSyncClient(), shown, *current, currentDevice, e.usb2MainSelected, e.gui,
                              e.usb2HostedSupported, e.channelProcessing, e.usb2HostedProcessing, e.usb2HostedFlagA,
                              e.usb2HostedFlagB, interaction);
    // Holds the base class, so one list can try both models, each with starting channels it does
    // not have.
    struct Case
    {
        ChanConfigCompBase* page;
        int from;
    };
    // 9 is the first number past the flagship's last channel, 8, and the largest int would
    // overflow if one were simply added to it. -2 is refused although -1 is a valid start.
    // Channels 4 and 5 exist on the flagship but not on the compact.
    for (const auto& k :
         { Case { page.get(), 9 }, Case { page.get(), 12 }, Case { page.get(), -2 },
           Case { page.get(), std::numeric_limits<int>::max() }, Case { &compact, 4 }, Case { &compact, 5 } })
    {
        SCOPED_TRACE(k.from);
        current->selectedChannel.Set(k.from);
        ASSERT_TRUE(until([&] { return current->selectedChannel.Get() == k.from; }));
        k.page->SelectNextChannel();
        k.page->SelectPreviousChannel();
        // Lets a late write arrive before both the page's and the console's selection are
        // compared.
        settle();
        EXPECT_EQ(current->selectedChannel.Get(), k.from);
        EXPECT_EQ(int(console->tree().getChildWithName(SYSTEM)[systemChannelSelected]), k.from);
    }
}

// JUCE flashes a button it clicks for the program and releases it at its
// next paint, with a 100 ms timer running until then: a page that is not
// on the screen never paints, so a back press through its button would
// keep that timer for the program's life.
TEST_F(ConfigPage, GoingBackOnAPageOffTheScreenLeavesItsBackButtonUp)
{
    auto& p = *page;
    // The test rests on the page being off the screen, so it stops here if that does not hold.
    ASSERT_FALSE(p.isShowing());
    const struct
    {
        const char* name;
        std::function<void()> back;
    } cases[] = { { "back", [&] { p.BackToMainView(); } }, { "hosted device", [&] { p.OnHostedDeviceChanged(3); } } };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Opens a sub-page anew for each case, since going back closes it.
        p.processorPage.set(0);
        ASSERT_FALSE(p.MainView());
        k.back();
        EXPECT_TRUE(p.MainView());
        EXPECT_EQ(p.backButton->getState(), juce::Button::buttonNormal);
    }
}

// Goes through the sub-pages and the ways back to the main view first, then through what each
// source allows. Opening a sub-page swaps the close button for the back button.
TEST_F(ConfigPage, SubPagesAndWhatIsEnabledForEachSource)
{
    auto& p = *page;
    p.processorPage.set(0);
    EXPECT_TRUE(p.processorView->isVisible());
    EXPECT_FALSE(p.sourceSetup->isVisible());
    EXPECT_TRUE(p.backButton->isVisible());
    EXPECT_FALSE(p.closeButton->isVisible());
    // This does not open the effects; it closes the processor page and leads back to the main
    // view. The next set, from there, does open them.
    p.effectsPage.set(0); // effects while the processor page is open
    EXPECT_TRUE(p.MainView());
    p.effectsPage.set(1);
    EXPECT_TRUE(p.effectsView->isVisible());
    p.nextButton->triggerClick();
    EXPECT_TRUE(until([&] { return p.MainView(); })) << "arrows return to the main view";
    p.processorPage.set(0);
    p.OnHostedDeviceChanged(3);
    ASSERT_TRUE(until([&] { return p.MainView(); })) << "a hosted-device change";
    // The arrow above moved the selection away from channel 3, which the cases below write to, so
    // it is selected again and its source awaited.
    consoleSelects(3);
    ASSERT_TRUE(until([&] { return p.BoundSource() == 1; }));

    struct Case
    {
        int source;
        bool bypass, advanced, effects, processor;
    };
    auto ch = child(console->tree(), CHANNEL, 3);
    // Bypass switches both views off whatever the source. Without advanced processing source 1
    // keeps its effects and loses the processor. With bypass off and advanced on, source 7 has the
    // processor alone, 11 has neither, and 1 and 17 have both.
    for (const auto& k : { Case { 1, false, true, true, true }, Case { 1, true, true, false, false },
                           Case { 1, false, false, true, false }, Case { 7, false, true, false, true },
                           Case { 13, true, true, false, false }, Case { 11, false, true, false, false },
                           Case { 17, false, true, true, true } })
    {
        ch.setProperty(channelBypassProcessing, k.bypass, nullptr)
            .setProperty(channelAdvancedProcessing, k.advanced, nullptr);
        consoleSource(3, k.source);
        // The helper waits only for the source. Bypass and advanced travel separately, and the
        // page's enabling depends on all three.
        ASSERT_TRUE(until([&] {
            return p.boundChannel->channelBypassProcessing.Get() == k.bypass
                   && p.boundChannel->channelAdvancedProcessing.Get() == k.advanced;
        })) << p.boundChannel->channelBypassProcessing.isBound()
            << p.boundChannel->channelBypassProcessing.Get() << p.boundChannel->channelAdvancedProcessing.Get()
            << ch.toXmlString();
        p.UpdateView();
        EXPECT_EQ(p.effectsView->isEnabled(), k.effects) << k.source << k.bypass << k.advanced;
        EXPECT_EQ(p.processorView->isEnabled(), k.processor) << k.source << k.bypass << k.advanced;
        // Exact comparison works here: 0.4 is 102 of 255, so it survives JUCE's eight-bit alpha.
        EXPECT_FLOAT_EQ(p.effectsView->getAlpha(), k.effects ? 1.0f : 0.4f);
    }
    // Choosing source 9 turns usb2MainSelected on by itself, which the test waits for. With hosted
    // processing also supported the processor view is enabled, the effects are not.
    consoleSource(3, 9);
    ASSERT_TRUE(until([&] { return engine->usb2MainSelected.get(); }));
    engine->usb2HostedSupported.set(true);
    p.UpdateView();
    EXPECT_FALSE(p.effectsView->isEnabled());
    EXPECT_TRUE(p.processorView->isEnabled());
}

// Closing always sends false on the shown signal here, but what becomes of the selection depends
// on the board type: type 2 keeps channel 3, type 1 clears it to -1. Type 2 comes first because
// the other case would remove the selection it needs.
TEST_F(ConfigPage, CloseKeepsTheSelectionOnlyForBoardTwo)
{
    auto system = console->tree().getChildWithName(SYSTEM);
    system.setProperty(boardType, 2, nullptr);
    ASSERT_TRUE(until([&] { return page->boardType.Get() == 2; }));
    page->closeButton->triggerClick();
    ASSERT_TRUE(until([&] { return !shownSent.empty(); }));
    EXPECT_FALSE(shownSent.back());
    // Waits so that a late clearing of the selection would be seen.
    settle();
    EXPECT_EQ(int(system[systemChannelSelected]), 3);

    system.setProperty(boardType, 1, nullptr);
    ASSERT_TRUE(until([&] { return page->boardType.Get() == 1; }));
    page->closeButton->triggerClick();
    EXPECT_TRUE(until([&] { return int(system[systemChannelSelected]) == -1; }));
}

// A compact page on a flagship session binds no channel even when the console selects one. It
// reports that it is not on show, and its colour selector stays closed.
TEST_F(ConfigPage, APageOfAnotherModelIgnoresTheConsole)
{
    auto& e = *engine;
    ChanConfigCompact compact(session->GetSyncClient(), shown, *current, currentDevice, e.usb2MainSelected, e.gui,
                              e.usb2HostedSupported, e.channelProcessing, e.usb2HostedProcessing, e.usb2HostedFlagA,
                              e.usb2HostedFlagB, interaction);
    consoleSelects(2);
    settle();
    EXPECT_EQ(compact.boundChannel, nullptr);
    EXPECT_FALSE(compact.OnShow());
    compact.ToggleColourSelector();
    EXPECT_FALSE(compact.colourSelector->isVisible());
}

} // namespace

namespace {

// Checks the prompt's look and then that each button runs its own action once and closes the
// prompt. Each request brings its own pair of actions.
TEST_F(ConfigPage, TheOverwritePromptRunsTheChosenActionOnlyOnShow)
{
    auto& dialog = page->overwriteDialog->getContent();
    EXPECT_EQ(page->overwriteDialog->getLayout(), 0);
    EXPECT_FALSE(page->overwriteDialog->isVisible());
    EXPECT_EQ(dialog.button1->label.getText(), "Overwrite");
    EXPECT_EQ(dialog.button1->colour.getARGB(), 0xFFC69B02u);
    EXPECT_EQ(dialog.button2->label.getText(), "Cancel");
    EXPECT_EQ(dialog.button2->colour.getAlpha(), 0);
    EXPECT_EQ(dialog.text, "Preset name already exists.\nOverwrite?");
    ASSERT_NE(dialog.icon, nullptr);
    const auto shot = snapshot(*dialog.icon);
    // Searches the whole icon, as where the amber lies does not matter. The tolerance is tighter
    // for amber, which must be present, and wider for red, so that even a nearby shade of it
    // counts.
    bool amber = false, red = false;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
        {
            amber |= near(shot.getPixelAt(x, y), 0xFFC69B02, 2);
            red |= near(shot.getPixelAt(x, y), 0xFFD12A2A, 8);
        }
    EXPECT_TRUE(amber);
    EXPECT_FALSE(red);

    int overwritten = 0, cancelled = 0;
    page->presetOverwriteRequest(ChanConfigCompBase::ButtonActions { [&] { ++overwritten; }, [&] { ++cancelled; } });
    ASSERT_TRUE(page->overwriteDialog->isVisible());
    EXPECT_EQ(page->overwriteDialog->getBounds(), page->getLocalBounds());
    dialog.button1->triggerClick();
    // The click is posted, so the counters are read only once the prompt has closed.
    ASSERT_TRUE(until([&] { return !page->overwriteDialog->isVisible(); }));
    EXPECT_EQ(overwritten, 1);
    // A second request opens the prompt again with new actions. Cancel then runs only its own, so
    // the first counter stays at 1.
    page->presetOverwriteRequest(ChanConfigCompBase::ButtonActions { [&] { ++overwritten; }, [&] { ++cancelled; } });
    dialog.button2->triggerClick();
    ASSERT_TRUE(until([&] { return !page->overwriteDialog->isVisible(); }));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(overwritten, 1);

    // Off show: ignored.
    currentDevice.set(UID(BaseSessionInfo::MixaraCompact, 7));
    page->presetOverwriteRequest(ChanConfigCompBase::ButtonActions { [&] { ++overwritten; }, [&] { ++cancelled; } });
    EXPECT_FALSE(page->overwriteDialog->isVisible());
}

} // namespace

namespace {

// True if at least one pixel comes within 2 of the colour, wherever it lies. That suits pictures
// whose shape is not the point of the check.
bool drawsIn(juce::Drawable& d, juce::uint32 argb)
{
    const auto shot = snapshot(d);
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            if (near(shot.getPixelAt(x, y), argb, 2))
                return true;
    return false;
}

TEST_F(ConfigPage, TheSourcePictureAndBadgeInTheSourcesColourFollowAPick)
{
    // The picture and badge are redrawn in OnColourChanged, so the test joins the page's colour
    // signal to it. The connection ends with the test.
    sigslot::scoped_connection recolour = page->colourChanged.connect(
        [this](juce::Colour c) { page->OnColourChanged(c); });
    ASSERT_NE(page->sourceImage, nullptr);
    ASSERT_NE(page->badgeImage, nullptr);
    EXPECT_EQ(page->badgeArea, juce::Rectangle<int>(353, 7, 32, 50));
    EXPECT_EQ(page->imageArea, juce::Rectangle<int>(395, 7, 33, 50));
    EXPECT_TRUE(drawsIn(*page->sourceImage, 0xFF59DD20));
    // Position 9 stands for 0xFF0047FF in source 1's list.
    page->colourSelector->slider.setValue(9.0, juce::sendNotificationSync);
    EXPECT_TRUE(drawsIn(*page->sourceImage, 0xFF0047FF)) << "before the echo";
    EXPECT_TRUE(drawsIn(*page->badgeImage, 0xFF0047FF));
    // The console makes the input an instrument input: another picture.
    const auto microphone = page->sourceImage->getDrawableBounds();
    child(console->tree(), INPUTSOURCE, 1).setProperty(inputType, 1, nullptr);
    // The picture is replaced when the type arrives, so it may be briefly absent. Comparing bounds
    // tells the two pictures apart, which comparing pointers would not do reliably, since a new
    // object can reuse an old address.
    ASSERT_TRUE(
        until([&] { return page->sourceImage != nullptr && page->sourceImage->getDrawableBounds() != microphone; }));

    // Table sources: a picture, no badge, the area shrunk by 7; none: nothing.
    struct Case
    {
        int source;
        bool picture, badge;
        juce::Rectangle<int> area;
    };
    // The full area is (348, 2, 85, 60). A picture alone is inset by 7, giving 71 by 46 at (355,
    // 9); with a badge it gets the narrow right part. Source 19 is not in the table, so both
    // images are gone and the area stays undivided.
    for (const auto& k : { Case { 7, true, false, { 355, 9, 71, 46 } }, Case { 11, true, false, { 355, 9, 71, 46 } },
                           Case { 17, true, true, { 395, 7, 33, 50 } }, Case { 2, true, true, { 395, 7, 33, 50 } },
                           Case { 19, false, false, { 348, 2, 85, 60 } } })
    {
        consoleSource(3, k.source);
        EXPECT_EQ(page->sourceImage != nullptr, k.picture) << k.source;
        EXPECT_EQ(page->badgeImage != nullptr, k.badge) << k.source;
        EXPECT_EQ(page->imageArea, k.area) << k.source;
    }
}

} // namespace
