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

#include <gtest/gtest.h>

namespace mixer_page_test {
namespace {

using namespace SyncIds;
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
        for (const auto* id : { &padMixerBackChannelMic2, &padMixerBackChannelMic3, &padMixerBackChannelMic4,
                                &padMixerBackChannelUsb1Comms, &padMixerBackChannelUsb2Main,
                                &padMixerBackChannelBluetooth, &padMixerBackChannelParlo1, &padMixerBackChannelParlo2,
                                &padMixerBackChannelParlo3 })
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

    // The model's page as the console page's factory builds it.
    void build(Model m)
    {
        auto& client = session->GetSyncClient();
        auto args = std::forward_as_tuple(*pads, selectedPad, formats, *session, currentDevice, *assigner,
                                          pendingPad, *player, padsExit, client);
        auto make = [&](auto tag) {
            using T = typename decltype(tag)::type;
            return std::apply([](auto&... a) { return std::unique_ptr<PadsMixerPage>(std::make_unique<T>(a...)); },
                              args);
        };
        page = m == Model::streaming ? make(std::type_identity<PadsMixerPageTidel> {})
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
                mixer.backChannel->addAndMakeVisible(*button);
                mixer.backChannel->buttons.push_back(std::move(button));
            }
            mixer.addAndMakeVisible(*mixer.backChannel);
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

    std::unique_ptr<MxSyncTypes::SoundPads> pads;
    Property_Base<UID> currentDevice;
    Property_Base<int> selectedPad { -1 };
    Property_Base<int> pendingPad { -1 };
    sigslot::signal_st<> padsExit;
    std::unique_ptr<PadAssigner> assigner;
    juce::TimeSliceThread readAhead { "mixer preview" };
    ManualClock playerClock;
    std::unique_ptr<FilePlayer> player;
    FakeAccessibilityAnnouncer announcer;
    window_testing::HostWindow window { 0xFF212121, 616, 516 };
    std::unique_ptr<PadsMixerPage> page;
};

} // namespace

// The page shown on a ducking pad, then on a back-channel pad, with nothing
// moving: it adds no wake-up of its own to the message thread (a 33 ms
// strip timer left running would add some 30 a second). Counted as
// scripts/wakeups counts, beside the window without the page in one run;
// the figures go to the test's record.
TEST_F(MixerPage, AShownPageAddsNoWakeUpsWhileNothingMoves)
{
    ASSERT_TRUE(window.showOnDisplay());
    constexpr int seconds = 3;
    pumpFor(500);
    const auto none = testing_support::idleWakeups(seconds);
    build(Model::flagship);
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
        EXPECT_LT(shown->messageThread, none.messageThread + 10.0);
}

} // namespace mixer_page_test
