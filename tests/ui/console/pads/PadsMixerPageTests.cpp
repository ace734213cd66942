// The mixer pad page with its mode strip, back-channel page and ducking
// depth in a window on the virtual display, on pad records over a simulated
// console: modes and trigger modes clicked and dragged through the peer, the
// depth typed, dragged and turned, the strip's easing on a stepped clock,
// the layouts probed, and the page's idle wake-ups.
#include "tests/session/PadConsoleFixture.h"

#include "audio/playback/FilePlayer.h"
#include "common/Clock.h"
#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "session/PadAssigner.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Threads.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/pads/CensorPage.h"
#include "ui/console/pads/DraggableValueLabel.h"
#include "ui/console/pads/MixerFadePage.h"
#include "ui/console/pads/PadsFXPage.h"

#include <cmath>

#include <gtest/gtest.h>

#include <stdexcept>

namespace mixer_page_test {
namespace {

using namespace SyncIds;
using drawing::near;
using testing_support::pumpFor;
using R = juce::Rectangle<int>;

// Mixer pads 1 (censor), 2 (trash talk, latching, active), 3 (fade),
// 4 (back channel: Mic 3 and Parlo 2 on), 5 (ducking), 6 (mode 7); the
// console's ducking depth -3.
juce::ValueTree mixerPadsTree()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(7);
    auto pads = t.getChildWithName(SOUNDPADS);
    pads.removeAllChildren(nullptr);
    for (int i = 1; i <= 6; ++i)
    {
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, i, nullptr)
            .setProperty(padType, 3, nullptr)
            .setProperty(padName, "Mixer" + juce::String(i + 1), nullptr)
            .setProperty(padMixerMode, i == 6 ? 7 : i - 1, nullptr)
            .setProperty(padMixerTriggerMode, i == 2 ? 1 : 0, nullptr)
            .setProperty(padActive, i == 2, nullptr)
            .setProperty(padMixerCensorCustom, false, nullptr)
            .setProperty(padMixerFadeOutSeconds, 1.0, nullptr)
            .setProperty(padMixerFadeInSeconds, 2.0, nullptr);
        for (const auto* id :
             { &padMixerBackChannelMic2, &padMixerBackChannelMic3, &padMixerBackChannelMic4,
               &padMixerBackChannelUsb1Comms, &padMixerBackChannelUsb2Main, &padMixerBackChannelBluetooth,
               &padMixerBackChannelParlo1, &padMixerBackChannelParlo2, &padMixerBackChannelParlo3 })
            pad.setProperty(*id, i == 4 && (id == &padMixerBackChannelMic3 || id == &padMixerBackChannelParlo2),
                            nullptr);
        pads.appendChild(pad, nullptr);
    }
    t.getOrCreateChildWithName(DUCKER, nullptr).setProperty(duckerDepth, -3.0, nullptr);
    return t;
}

enum class Model
{
    flagship,
    compact,
    streaming
};

class MixerPage : public pad_test::PadConsoleFixture
{
protected:
    MixerPage() : PadConsoleFixture(mixerPadsTree()) {}

    void SetUp() override
    {
        plugConsole("MXS-M");
        if (HasFatalFailure())
            return;
        pads = std::make_unique<MxSyncTypes::SoundPads>(session->GetSyncClient());
        ASSERT_TRUE(until([&] { return pads->size() == 6; }));
        currentDevice.set(uid);
        assigner = std::make_unique<PadAssigner>(*session, formats);
        readAhead.startThread();
        player = std::make_unique<FilePlayer>(readAhead, formats, playerClock);
        setWidgetAnnouncer(&announcer);
    }
    void TearDown() override
    {
        window.removeAllChildren();
        page.reset();
        setWidgetAnnouncer(nullptr);
        assigner.reset();
        player.reset();
        readAhead.stopThread(2000);
        pads.reset();
    }

    // The model's page as the console page's factory builds it, the strip
    // on the stepped clock unless told.
    void build(Model m, Clock* clock = nullptr)
    {
        auto& client = session->GetSyncClient();
        auto args = std::forward_as_tuple(*pads, selectedPad, formats, *session, currentDevice, *assigner, pendingPad,
                                          *player, padsExit, client, clock != nullptr ? *clock : stripClock);
        auto make = [&](auto tag) {
            using T = typename decltype(tag)::type;
            return std::apply([](auto&... a) { return std::unique_ptr<PadsMixerPage>(std::make_unique<T>(a...)); },
                              args);
        };
        page = m == Model::streaming  ? make(std::type_identity<PadsMixerPageTidel> {})
               : m == Model::flagship ? make(std::type_identity<PadsMixerPageMXS> {})
                                      : make(std::type_identity<PadsMixerPageCompact> {});
        if (m != Model::streaming)
        {
            auto& mixer = *page;
            mixer.backChannel = m == Model::flagship
                                    ? std::unique_ptr<BackChannelPage>(
                                        std::make_unique<BackChannelPageMXS>(client, *pads, selectedPad))
                                    : std::make_unique<BackChannelPageCompact>(client, *pads, selectedPad);
            for (int i = 0; i < (m == Model::flagship ? 4 : 2); ++i)
            {
                auto button = std::make_unique<BackChannelPage::BackChanButton>(i);
                if (i == 0)
                    button->SetActive();
                else
                    button->addListener(mixer.backChannel.get());
                mixer.backChannel->addAndMakeVisible(*button);
                mixer.backChannel->buttons.push_back(std::move(button));
            }
            mixer.addChildComponent(*mixer.backChannel);
            mixer.backChannel->OnSelectedPadChanged(selectedPad.get());
            if (mixer.pad != nullptr)
                mixer.OnChanged(mixer.pad->padMixerMode);
        }
        page->setBounds(0, 0, 616, 516);
    }
    void show()
    {
        ASSERT_TRUE(window.showOnDisplay());
        window.addAndMakeVisible(*page);
    }
    void click(juce::Component& c) { window.click(window.grabPoint(c, { c.getWidth() / 2, c.getHeight() / 2 })); }
    juce::ValueTree consolePad(int n)
    {
        for (const auto& c : console->tree().getChildWithName(SOUNDPADS))
            if (int(c.getProperty(padIdx, -1)) == n)
                return c;
        return {};
    }

    juce::ValueTree ducker() { return console->tree().getChildWithName(DUCKER); }
    MixModeSelectorMXS& strip() { return *dynamic_cast<MixModeSelectorMXS*>(page->selector.get()); }
    MixModeItem& item(int mode)
    {
        for (auto& i : page->selector->items)
            if (i->mode == mode)
                return *i;
        throw std::runtime_error("no item");
    }
    std::vector<int> selectedModes() const
    {
        std::vector<int> v;
        for (const auto& i : page->selector->items)
            if (i->selected)
                v.push_back(i->mode);
        return v;
    }
    BackChannelPage::BackChanButton& source(int index)
    {
        for (auto& b : page->backChannel->sources)
            if (b->index == index)
                return *b;
        throw std::runtime_error("no source");
    }
    // Mode changes of the pad, waited for on the page's record.
    void setMode(int pad, int mode)
    {
        consolePad(pad).setProperty(padMixerMode, mode, nullptr);
        ASSERT_TRUE(until([&] { return int(pads->GetPad(pad)->padMixerMode.Get()) == mode; }));
    }
    void quiet()
    {
        settle();
        console->clearReceivedMessages();
    }
    void wheel(juce::Component& c, float dy)
    {
        auto* peer = window.getPeer();
        const auto at = window.grabPoint(c, c.getLocalBounds().getCentre()).toFloat();
        testing_support::sendMouse(*peer, at, 0);
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, at, juce::Time::currentTimeMillis(),
                               { 0.0f, dy, false, false, false });
    }
    void drag(juce::Component& c, float dy)
    {
        auto* peer = window.getPeer();
        const auto from = window.grabPoint(c, c.getLocalBounds().getCentre()).toFloat();
        testing_support::sendMouse(*peer, from, 0);
        testing_support::sendMouse(*peer, from, left);
        for (int step = 1; step <= 4; ++step)
            testing_support::sendMouse(*peer, from + juce::Point<float>(0.0f, dy * float(step) / 4.0f), left);
        testing_support::sendMouse(*peer, from + juce::Point<float>(0.0f, dy), 0);
    }
    // Double-click, the keys as typed, Return.
    void type(juce::Label& field, const juce::String& text)
    {
        auto* peer = window.getPeer();
        const auto at = window.grabPoint(field, field.getLocalBounds().getCentre()).toFloat();
        for (int i = 0; i < 2; ++i)
        {
            testing_support::sendMouse(*peer, at, left);
            testing_support::sendMouse(*peer, at, 0);
        }
        ASSERT_TRUE(testing_support::pumpUntil([&] { return field.getCurrentTextEditor() != nullptr; }));
        field.getCurrentTextEditor()->selectAll();
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::deleteKey));
        for (const auto c : text)
            peer->handleKeyPress(juce::KeyPress(int(c), {}, c));
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        pumpFor(20);
    }
    static constexpr int left = juce::ModifierKeys::leftButtonModifier;

    std::unique_ptr<MxSyncTypes::SoundPads> pads;
    Property_Base<UID> currentDevice;
    Property_Base<int> selectedPad { -1 };
    Property_Base<int> pendingPad { -1 };
    sigslot::signal_st<> padsExit;
    std::unique_ptr<PadAssigner> assigner;
    juce::TimeSliceThread readAhead { "mixer preview" };
    ManualClock playerClock, stripClock;
    std::unique_ptr<FilePlayer> player;
    FakeAccessibilityAnnouncer announcer;
    window_testing::HostWindow window { 0xFF212121, 616, 516 };
    std::unique_ptr<PadsMixerPage> page;
};

} // namespace

// The page shown on a ducking pad, then on a back-channel pad, with nothing
// moving (the strip on the real clock, settled): it adds no wake-up of its
// own to the message thread (a 33 ms strip timer left running would add
// some 30 a second). Counted as
// scripts/wakeups counts, beside the window without the page in one run;
// the figures go to the test's record.
TEST_F(MixerPage, AShownPageAddsNoWakeUpsWhileNothingMoves)
{
    ASSERT_TRUE(window.showOnDisplay());
    constexpr int seconds = 3;
    pumpFor(500);
    const auto none = testing_support::idleWakeups(seconds);
    build(Model::flagship, &systemClock());
    selectedPad.set(5);
    window.addAndMakeVisible(*page);
    pumpFor(1500);
    const auto ducking = testing_support::idleWakeups(seconds);
    selectedPad.set(4);
    pumpFor(1500);
    const auto backChannel = testing_support::idleWakeups(seconds);
    const auto record = [&](const char* key, const testing_support::WakeupRates& r) {
        RecordProperty(std::string(key) + "_message_thread", std::to_string(r.messageThread));
        std::cout << key << ": " << r.messageThread << " wake-ups/s on the message thread, " << r.process
                  << " in the process\n";
    };
    record("no_page", none);
    record("ducking_pad", ducking);
    record("back_channel_pad", backChannel);
    for (const auto* shown : { &ducking, &backChannel })
        EXPECT_LT(shown->messageThread, none.messageThread + testing_support::idleWakeupNoise);
}

// Channel 1 always on in its colours; every other button says what it is
// and what a click does, from the pad's flags.
TEST_F(MixerPage, BackChannelButtonsShowThePadsFlags)
{
    selectedPad.set(4);
    build(Model::flagship);
    show();
    ASSERT_TRUE(page->backChannel->isVisible());
    auto& one = *page->backChannel->buttons[0];
    EXPECT_TRUE(one.active);
    EXPECT_EQ(one.colour, juce::Colour(0xFFDDDDDD));
    EXPECT_EQ(one.number.findColour(juce::Label::textColourId), juce::Colour(0xFF131313));
    EXPECT_EQ(one.getDescription(), "Channel 1: always on");
    const std::pair<BackChannelPage::BackChanButton*, const char*> rows[] = {
        { page->backChannel->buttons[1].get(), "Channel 2 is off. Click to turn on." },
        { page->backChannel->buttons[2].get(), "Channel 3 is on. Click to turn off." },
        { &source(5), "USB 2 Main is off. Click to turn on." },
        { &source(9), "Parlo 2 is on. Click to turn off." },
    };
    for (const auto& [button, text] : rows)
        EXPECT_EQ(button->getDescription(), text);
    EXPECT_EQ(page->backChannel->buttons[2]->colour, juce::Colour(0xFFDDDDDD));
    EXPECT_EQ(source(5).colour, juce::Colour(0xFF2D2D2D));

    ASSERT_TRUE(testing_support::pumpUntil([&] {
        const auto shot = window.grab();
        return near(shot.getPixelAt(window.grabPoint(one, { 54, 2 }).x, window.grabPoint(one, { 54, 2 }).y), 0xFFDDDDDD,
                    2);
    }));
    window.save(window.grab(), "mixer-back-channel.png");
    // Channel 1 takes no part in clicks.
    quiet();
    click(one);
    pumpFor(150);
    EXPECT_TRUE(console->receivedMessages().empty());
    EXPECT_EQ(one.getDescription(), "Channel 1: always on");
}

// A click writes the opposite of the flag; the button changes only when the
// pad's record reports it.
TEST_F(MixerPage, BackChannelClickWritesTheOppositeAndTheLookFollowsTheRecord)
{
    selectedPad.set(4);
    build(Model::flagship);
    show();
    for (auto* b : { &source(5), page->backChannel->buttons[2].get() })
    {
        const bool was = b->active;
        click(*b);
        EXPECT_EQ(b->active, was);
        ASSERT_TRUE(until([&] { return b->active != was; }));
    }
    ASSERT_TRUE(until([&] {
        return bool(consolePad(4)[padMixerBackChannelUsb2Main]) && !bool(consolePad(4)[padMixerBackChannelMic3]);
    }));
}

// The Compact has channels 1 and 2: the flags of 3 and 4 change nothing;
// another pad bound, the first one's changes are no longer shown.
TEST_F(MixerPage, BackChannelFollowsOnlyTheBoundPadAndTheModelsChannels)
{
    selectedPad.set(4);
    build(Model::compact);
    show();
    ASSERT_EQ(page->backChannel->buttons.size(), 2u);
    consolePad(4).setProperty(padMixerBackChannelMic4, true, nullptr);
    consolePad(4).setProperty(padMixerBackChannelMic3, false, nullptr);
    consolePad(4).setProperty(padMixerBackChannelMic2, true, nullptr);
    ASSERT_TRUE(until([&] { return page->backChannel->buttons[1]->active; }));
    EXPECT_TRUE(page->backChannel->buttons[0]->active);

    selectedPad.set(1);
    EXPECT_FALSE(page->backChannel->buttons[1]->active);
    consolePad(4).setProperty(padMixerBackChannelUsb1Comms, true, nullptr);
    ASSERT_TRUE(until([&] { return pads->GetPad(4)->padMixerBackChannelUsb1Comms.Get(); }));
    pumpFor(50);
    EXPECT_FALSE(source(4).active);
    consolePad(1).setProperty(padMixerBackChannelUsb1Comms, true, nullptr);
    ASSERT_TRUE(until([&] { return source(4).active; }));
}

// At 699 wide: six sources 106 wide from x 9 with gaps of 9; the channels
// 108 x 85 centred in their slices of the 459-wide row.
TEST_F(MixerPage, BackChannelLayout)
{
    for (const auto m : { Model::flagship, Model::compact })
    {
        build(m);
        auto& b = *page->backChannel;
        b.setBounds(0, 0, 699, 400);
        const int sourceY = 76 + 5 + 40 + 14 + 85 + 17;
        for (size_t i = 0; i < b.sources.size(); ++i)
            EXPECT_EQ(b.sources[i]->getBounds(), R(9 + 115 * int(i), sourceY, 106, 85));
        EXPECT_EQ(b.channelRow, R(120, 135, 459, 85));
        const int slice = 459 / int(b.buttons.size());
        for (size_t i = 0; i < b.buttons.size(); ++i)
            EXPECT_EQ(b.buttons[i]->getBounds(), R(120 + slice * int(i) + (slice - 108) / 2, 135, 108, 85));
    }
}

// The rows at 616 x 516; the depth outline is one rounded rectangle however
// often the page is laid out.
TEST_F(MixerPage, Layout)
{
    selectedPad.set(5);
    build(Model::flagship);
    for (int i = 0; i < 3; ++i)
        page->setBounds(0, 0, 616 - i, 516);
    page->setBounds(0, 0, 616, 516);
    EXPECT_EQ(page->latchingButton->getBounds(), R(18, 22, 280, 46));
    EXPECT_EQ(page->momentaryButton->getBounds(), R(318, 22, 280, 46));
    EXPECT_EQ(page->selector->getBounds(), R(18, 78, 580, 115));
    for (juce::Component* c : { (juce::Component*) page->censorPage.get(), (juce::Component*) page->fadePage.get(),
                                (juce::Component*) page->backChannel.get() })
        EXPECT_EQ(c->getBounds(), R(0, 203, 616, 313));
    EXPECT_EQ(page->textArea, R(0, 203, 616, 76));
    EXPECT_EQ(page->depthTitle.getBounds(), R(223, 323, 170, 45));
    EXPECT_EQ(page->depthUnit.getBounds(), R(223, 429, 170, 52));
    EXPECT_EQ(page->depthOutline.getBounds().toNearestInt(), R(227, 327, 162, 98));
    int subPaths = 0;
    for (juce::Path::Iterator it(page->depthOutline); it.next();)
        subPaths += it.elementType == juce::Path::Iterator::startNewSubPath;
    EXPECT_EQ(subPaths, 1);
    EXPECT_EQ(page->depthField->getY(), 368);
    EXPECT_EQ(page->depthField->getBounds().getCentreX(), 308);

    show();
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        const auto shot = window.grab();
        return near(shot.getPixelAt(227, 376), 0xFF5F5F5F, 2) && near(shot.getPixelAt(18 + 290, 79), 0xFFDDDDDD, 2);
    }));
    window.save(window.grab(), "mixer-ducking.png");
}

// A release after the strip carried the item 6 pixels is a click, after 7
// none; the current mode clicked still switches an active pad off and
// writes no mode.
TEST_F(MixerPage, ModeItemsTellClicksFromDrags)
{
    selectedPad.set(1);
    build(Model::flagship);
    show();
    stripClock.advance(700);
    auto* peer = window.getPeer();
    for (const int carried : { 7, 6 })
    {
        SCOPED_TRACE(carried);
        quiet();
        auto& fade = item(2);
        // Its left end: the middle lies beyond the strip's edge.
        const auto at = window.grabPoint(fade, { 20, 48 }).toFloat();
        const int x = strip().viewport.getViewPositionX();
        testing_support::sendMouse(*peer, at, 0);
        testing_support::sendMouse(*peer, at, left);
        strip().viewport.setViewPosition(x + carried, 0);
        testing_support::sendMouse(*peer, at, 0);
        pumpFor(150);
        EXPECT_EQ(fade.dragged, carried > 6);
        EXPECT_EQ(console->receivedMessages().empty(), carried > 6);
    }
    ASSERT_TRUE(until([&] { return int(consolePad(1)[padMixerMode]) == 2; }));

    selectedPad.set(2);
    ASSERT_TRUE(pads->GetPad(2)->padActive.Get());
    quiet();
    click(item(1));
    ASSERT_TRUE(until([&] { return !bool(consolePad(2)[padActive]); }));
    pumpFor(150);
    EXPECT_EQ(console->receivedMessages().size(), 1u);
    EXPECT_EQ(int(consolePad(2)[padMixerMode]), 1);
}

// What each mode shows on each model: the item, the sub-page, the text and
// the depth; the streaming console has no trash talk or back channel, and a
// mode no model knows (the console's random numbers among them) shows
// nothing.
TEST_F(MixerPage, ModesShowTheirPagesOnEachModel)
{
    juce::Random random(59);
    std::vector<int> modes { 0, 1, 2, 3, 4, 7, 99, -1 };
    for (int i = 0; i < 4; ++i)
        modes.push_back(random.nextInt(100));
    for (const auto m : { Model::flagship, Model::streaming })
    {
        selectedPad.set(6);
        build(m);
        const bool streaming = m == Model::streaming;
        for (const int mode : modes)
        {
            SCOPED_TRACE(juce::String(streaming ? "streaming " : "console ") + juce::String(mode));
            ASSERT_NO_FATAL_FAILURE(setMode(6, mode));
            const bool known = mode >= 0 && mode <= 4 && !(streaming && (mode == 1 || mode == 3));
            EXPECT_EQ(selectedModes(), known ? std::vector<int> { mode } : std::vector<int> {});
            EXPECT_EQ(page->censorPage->isVisible(), known && mode == 0);
            EXPECT_EQ(page->fadePage->isVisible(), known && mode == 2);
            if (!streaming)
            {
                EXPECT_EQ(page->backChannel->isVisible(), mode == 3);
            }
            EXPECT_EQ(page->depthField->isVisible(), known && mode == 4);
            EXPECT_EQ(page->trashTalk, known && mode == 1);
            const juce::String text = !known      ? ""
                                      : mode == 4 ? page->duckingText
                                      : mode == 1 ? PadsMixerPage::trashTalkDescription
                                                  : "";
            EXPECT_EQ(page->getDescription(), text);
        }
        for (const auto& i : page->selector->items)
            EXPECT_EQ(i->colour, juce::Colour(0xFF2D2D2D));
        ASSERT_NO_FATAL_FAILURE(setMode(6, 4));
        EXPECT_EQ(item(4).colour, juce::Colour(0xFFDDDDDD));
        EXPECT_EQ(item(4).label.findColour(juce::Label::textColourId), juce::Colour(0xFF131313));
        EXPECT_EQ(item(0).label.findColour(juce::Label::textColourId), juce::Colour(0xFFFFFFFF));
        EXPECT_EQ(page->fadePage->switchCaption.getText(), streaming ? "Exclude Microphone" : "Exclude Host");
        window.removeAllChildren();
        page.reset();
        consolePad(6).setProperty(padMixerMode, 7, nullptr);
        ASSERT_TRUE(until([&] { return int(pads->GetPad(6)->padMixerMode.Get()) == 7; }));
    }
}

// Typed depths are clamped to -12..0 and shown with one decimal; text that
// is no number writes nothing and shows the console's value again.
TEST_F(MixerPage, TypedDepths)
{
    selectedPad.set(5);
    build(Model::flagship);
    show();
    ASSERT_EQ(page->depthField->getText(), "-3.0");
    const struct
    {
        const char* typed;
        double written;
        const char* shown;
    } cases[] = { { "-6.5", -6.5, "-6.5" }, { "-20", -12.0, "-12.0" }, { "3", 0.0, "0.0" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(type(*page->depthField, c.typed));
        ASSERT_TRUE(until([&] { return double(ducker()[duckerDepth]) == c.written; }));
        EXPECT_EQ(page->depthField->getText(), c.shown);
    }
    ducker().setProperty(duckerDepth, -4.0, nullptr);
    ASSERT_TRUE(until([&] { return page->depthField->getText() == "-4.0"; }));
    quiet();
    for (const char* bad : { "1.2.3", "" })
    {
        SCOPED_TRACE(bad);
        ASSERT_NO_FATAL_FAILURE(type(*page->depthField, bad));
        EXPECT_EQ(page->depthField->getText(), "-4.0");
    }
    pumpFor(150);
    EXPECT_TRUE(console->receivedMessages().empty());
}

// Drags and the wheel write only a depth that differs from the console's.
TEST_F(MixerPage, DraggedAndTurnedDepthsWriteOnlyChanges)
{
    ducker().setProperty(duckerDepth, -12.0, nullptr);
    selectedPad.set(5);
    build(Model::flagship);
    show();
    ASSERT_TRUE(until([&] { return page->depthField->getText() == "-12.0"; }));
    quiet();
    wheel(*page->depthField, -1.0f);
    drag(*page->depthField, 44.0f);
    drag(*page->depthField, 4.0f);
    pumpFor(150);
    EXPECT_TRUE(console->receivedMessages().empty());
    wheel(*page->depthField, 1.0f);
    ASSERT_TRUE(until([&] { return std::abs(double(ducker()[duckerDepth]) + 11.9) < 1e-4; }));
    drag(*page->depthField, -22.0f);
    ASSERT_TRUE(until([&] { return std::abs(double(ducker()[duckerDepth]) + 10.9) < 1e-4; }));
}

// Depths outside -12..0 (or NaN) are shown as they read, NaN as 0.0, and
// nothing is written until the user edits.
TEST_F(MixerPage, OutOfRangeDepthsAreShownAndNotWrittenBack)
{
    selectedPad.set(5);
    build(Model::flagship);
    show();
    quiet();
    for (const auto& [reported, shown] : { std::pair { 40.0, "40.0" }, std::pair { std::nan(""), "0.0" } })
    {
        SCOPED_TRACE(shown);
        ducker().setProperty(duckerDepth, reported, nullptr);
        ASSERT_TRUE(until([&, shown = shown] { return page->depthField->getText() == shown; }));
    }
    pumpFor(200);
    EXPECT_TRUE(console->receivedMessages().empty());
}

// The consoles' strip: items 162 x 96 at w/2 - 81 + 170 i; the chosen mode
// eased to the middle over 600 ms on the page's clock (quadratic in and
// out), whatever the strip's width and whatever the wall clock does; no
// timer once it stands. The streaming console's three fixed items.
TEST_F(MixerPage, TheStripEasesTheChosenModeToTheMiddle)
{
    selectedPad.set(1);
    build(Model::flagship);
    show();
    stripClock.advance(700);
    auto& s = strip();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(item(i).getBounds(), R(290 - 81 + 170 * i, 0, 162, 96));
    EXPECT_EQ(s.viewport.getHorizontalScrollBar().findColour(juce::ScrollBar::trackColourId), juce::Colour(0xFF3D3D3D));
    EXPECT_EQ(s.viewport.getHorizontalScrollBar().findColour(juce::ScrollBar::thumbColourId), juce::Colour(0xFF828282));

    ASSERT_NO_FATAL_FAILURE(setMode(1, 4));
    ASSERT_TRUE(s.isMoving());
    EXPECT_EQ(s.targetX, 680);
    for (const auto& [p, eased] : { std::pair { 0.25, 0.125 }, std::pair { 0.75, 0.875 } })
    {
        s.startMs = stripClock.nowMs() - std::int64_t(p * 600);
        s.timerCallback();
        EXPECT_EQ(s.viewport.getViewPositionX(), int(eased * 680));
    }
    s.startMs = stripClock.nowMs();
    s.viewport.setViewPosition(0, 0);
    stripClock.advance(300);
    const int halfway = s.viewport.getViewPositionX();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 680);
    stripClock.setWallMs(0); // the wall clock stepped back
    stripClock.advance(33);
    EXPECT_GT(s.viewport.getViewPositionX(), halfway);
    stripClock.advance(310);
    EXPECT_EQ(s.viewport.getViewPositionX(), 680);
    EXPECT_FALSE(s.isMoving());
    EXPECT_EQ(stripClock.runningTimers(), 0u);

    for (const int width : { 580, 648 })
    {
        SCOPED_TRACE(width);
        page->setBounds(0, 0, width + 36, 516);
        for (const int mode : { 1, 3, 2 })
        {
            ASSERT_NO_FATAL_FAILURE(setMode(1, mode));
            stripClock.advance(700);
            EXPECT_EQ(item(mode).getX() + 81 - s.viewport.getViewPositionX(), width / 2);
        }
    }
    EXPECT_FALSE(s.isMoving());

    window.removeAllChildren();
    page.reset();
    build(Model::streaming);
    auto& tidel = *page->selector;
    tidel.setBounds(0, 0, 580, 115);
    const int centres[] = { 290 - 170, 290, 290 + 170 };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(tidel.items[i]->getBounds(), R(162, 96).withCentre({ centres[i], 57 }));
}

// The trigger buttons write the other mode (and switch an active pad off);
// their look follows the record. A selection of -1 keeps the pad bound.
TEST_F(MixerPage, TriggerButtonsWriteTheModeAndFollowThePad)
{
    selectedPad.set(1);
    build(Model::flagship);
    show();
    EXPECT_TRUE(page->momentaryButton->selected);
    click(*page->latchingButton);
    ASSERT_TRUE(until([&] { return int(consolePad(1)[padMixerTriggerMode]) == 1; }));
    ASSERT_TRUE(until([&] { return page->latchingButton->selected && !page->momentaryButton->selected; }));
    EXPECT_EQ(page->latchingButton->label.findColour(juce::Label::textColourId), juce::Colour(0xFF131313));

    selectedPad.set(2);
    ASSERT_TRUE(page->latchingButton->selected);
    click(*page->momentaryButton);
    ASSERT_TRUE(until([&] { return int(consolePad(2)[padMixerTriggerMode]) == 0 && !bool(consolePad(2)[padActive]); }));
    ASSERT_TRUE(until([&] { return page->momentaryButton->selected; }));

    selectedPad.set(-1);
    EXPECT_TRUE(page->momentaryButton->selected);
    click(*page->latchingButton);
    ASSERT_TRUE(until([&] { return int(consolePad(2)[padMixerTriggerMode]) == 1; }));
    EXPECT_EQ(int(consolePad(1)[padMixerTriggerMode]), 1);
}

} // namespace mixer_page_test
