// The window after a console's factory reset, on a real session over the
// virtual HID backend: opened by the console's request, waiting for the same
// device to be listed again, completed, timed out on a manual clock, closed
// by Done!.
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/reset/FactoryResetFixture.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/windows/ResetDeviceLockout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using factory_reset_test::UID;
namespace P = ProductIds;

// The smallest console tree the window needs: a SYSTEM node with the request flag already in it,
// so a request can be pending before any client or window exists.
juce::ValueTree consoleTree(bool resetRequested)
{
    juce::ValueTree root("Mixara");
    root.appendChild(
        juce::ValueTree(SyncIds::SYSTEM).setProperty(SyncIds::updateResetDeviceRequested, resetRequested, nullptr),
        nullptr);
    return root;
}

// Holds the window and what it is built on. Members are destroyed in reverse order, so lockout,
// declared last, goes before the record, the client, the device property and the clock it was
// given.
class ResetWindow : public factory_reset_test::FactoryResetFixture
{
protected:
    ~ResetWindow() override { lockout.reset(); }

    // Builds in order of dependence: synced client, record on that client, window on the record.
    // Tests that need a device to wait for set currentDevice before calling this, since with
    // requestedAtStart the window opens during construction.
    void build(bool requestedAtStart)
    {
        console = std::make_unique<synctest::SyncedClient>(consoleTree(requestedAtStart));
        systemUpdate = std::make_unique<MxSyncTypes::SystemUpdate>(console->client);
        lockout = std::make_unique<ResetDeviceLockout>(*session, currentDevice, *systemUpdate, resetClock);
        lockout->setBounds(0, 0, 800, 600);
    }

    // Changes the flag in the client's tree, waits until the record reports it, then pumps once
    // more so that the window can react. A failed wait ends this helper but not the calling test.
    void request(bool on)
    {
        console->client.tree.getChildWithName(SyncIds::SYSTEM)
            .setProperty(SyncIds::updateResetDeviceRequested, on, nullptr);
        ASSERT_TRUE(testing_support::pumpUntil([&] { return systemUpdate->updateResetDeviceRequested.Get() == on; }))
            << "the request at the record";
        pump();
    }

    std::vector<UID> connected() const { return collectConnectedDeviceUids(session->devices()); }

    ResetDeviceComp& comp() { return lockout->getContent(); }
    juce::String title() { return comp().title.getText(); }

    // Time moves here just by advance(), so the three-minute wait takes no real time, and
    // runningTimers() shows whether the window left a timer behind.
    ManualClock resetClock;
    Property_Base<UID> currentDevice;
    std::unique_ptr<synctest::SyncedClient> console;
    std::unique_ptr<MxSyncTypes::SystemUpdate> systemUpdate;
    std::unique_ptr<ResetDeviceLockout> lockout;
};

} // namespace

TEST_F(ResetWindow, ARequestPendingAtStartShowsItAtOnceAndItsWithdrawalKeepsIt)
{
    build(true);
    EXPECT_TRUE(lockout->isVisible());
    EXPECT_EQ(title(), "Resetting Device");
    EXPECT_TRUE(comp().progressBar.isVisible());
    EXPECT_FALSE(comp().doneButton->isVisible());
    // Opening follows the request, but closing does not: with the flag back to false the window
    // stays up.
    request(false);
    EXPECT_TRUE(lockout->isVisible());
}

TEST_F(ResetWindow, TheSameDeviceListedAgainCompletesAndDoneClosesForGood)
{
    auto unit = plug(P::karstMini);
    ASSERT_EQ(connected().size(), 1u);
    const auto uid = connected().front();
    currentDevice.set(uid);
    build(false);
    EXPECT_FALSE(lockout->isVisible());
    request(true);
    ASSERT_TRUE(lockout->isVisible());
    // The window notes which device it waits for when the request arrives, while that device is
    // still plugged in; after the unplug it must still know it.
    EXPECT_EQ(comp().resetDevice, uid);
    EXPECT_EQ(comp().getDescription(), "Resetting Device Please do not disconnect or turn off your device\n"
                                       "while your device is being reset.");

    unplug(unit);
    EXPECT_EQ(title(), "Resetting Device") << "gone is not back";
    unit = plug(P::karstMini);
    // The premise of what follows: the replugged unit has to come back under the same uid, or the
    // window would rightly keep waiting.
    ASSERT_EQ(connected(), std::vector<UID> { uid });
    EXPECT_EQ(title(), "Reset Complete");
    EXPECT_EQ(comp().message->text, "Device Reset completed successfully.");
    EXPECT_FALSE(comp().progressBar.isVisible());
    EXPECT_TRUE(comp().doneButton->isVisible());
    EXPECT_EQ(resetClock.runningTimers(), 0u);

    comp().doneButton->onClick();
    EXPECT_FALSE(lockout->isVisible());
    // With no device noted any more, a later attach has nothing to match.
    EXPECT_TRUE(comp().resetDevice.isNone());
    EXPECT_FALSE(comp().progressBar.isVisible()) << "no animation behind a hidden window";
    // A marker text: if the re-attach below still completed the reset, it would overwrite this
    // with "Reset Complete".
    comp().title.setText("untouched", juce::dontSendNotification);
    unplug(unit);
    plug(P::karstMini);
    EXPECT_EQ(title(), "untouched") << "a later re-attach is ignored";
    EXPECT_FALSE(lockout->isVisible());
}

TEST_F(ResetWindow, OtherDevicesLeaveItWaiting)
{
    plug(P::karstMini);
    const auto uid = connected().front();
    currentDevice.set(uid);
    // The awaited device stays plugged in throughout, and the title still does not change: being
    // listed is not enough, it has to be attached again.
    build(true);
    plug(P::quillonPlus);
    ASSERT_EQ(connected().size(), 2u);
    for (const auto other : connected())
        if (other != uid)
            comp().OnDeviceReattached(other);
    // Its kind on another unit, and not listed at all.
    comp().OnDeviceReattached(makeUid(uid.kind(), uid.unit() + 7));
    EXPECT_EQ(title(), "Resetting Device");
    EXPECT_EQ(title(), "Resetting Device");
}

TEST_F(ResetWindow, WithoutTheDeviceItSaysSoAfterThreeMinutesAndStopsItsTimer)
{
    build(true);
    EXPECT_TRUE(comp().resetDevice.isNone());
    EXPECT_EQ(resetClock.runningTimers(), 1u);
    // Probes both sides of the limit: at 179 s it still waits, and one second more makes 180 s,
    // the three minutes.
    resetClock.advance(179'000);
    EXPECT_EQ(title(), "Resetting Device");
    resetClock.advance(1'000);
    EXPECT_EQ(title(), "Reset Not Confirmed");
    EXPECT_EQ(comp().message->text, "The device did not reconnect. Check its connection.");
    EXPECT_TRUE(comp().doneButton->isVisible());
    EXPECT_FALSE(comp().progressBar.isVisible());
    EXPECT_EQ(resetClock.runningTimers(), 0u);
    comp().doneButton->onClick();
    EXPECT_FALSE(lockout->isVisible());
    // Done closes the window after a timeout just as after a success, and starts no new timer.
    EXPECT_EQ(resetClock.runningTimers(), 0u);
}

TEST_F(ResetWindow, LaysOutAndDrawsItsPanelBarAndDoneButton)
{
    build(true);
    auto& c = comp();
    // The panel is centred in the 800 by 600 window: (800 - 468) / 2 = 166 and (600 - 206) / 2 =
    // 197.
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(166, 197, 468, 206));
    EXPECT_EQ(c.title.getBounds(), juce::Rectangle<int>(0, 23, 468, 30));
    EXPECT_EQ(c.message->getBounds(), juce::Rectangle<int>(0, 53, 468, 72));
    // The bar (rows 153 to 176) and the Done button (147 to 183) share one place, which works
    // because the button is hidden while the bar shows, and the other way round.
    EXPECT_EQ(c.progressBar.getBounds(), juce::Rectangle<int>(62, 153, 344, 24));
    EXPECT_EQ(c.doneButton->getBounds(), juce::Rectangle<int>(134, 147, 200, 37));

    const auto shot = drawing::snapshot(c);
    EXPECT_EQ(drawing::argbAt(shot, 234, 2), 0xFF232323u);
    EXPECT_EQ(drawing::argbAt(shot, 0, 0) >> 24, 0u) << "rounded corner";
    EXPECT_TRUE(drawing::near(drawing::snapshot(*lockout).getPixelAt(3, 3), 0x80000000, 1));

    // Runs into the timeout, which brings up the Done button, so that it is drawn in the state the
    // user sees it in.
    resetClock.advance(ResetDeviceComp::reconnectTimeoutMs);
    auto& done = *c.doneButton;
    EXPECT_EQ(drawing::argbAt(drawing::snapshot(done), 100, 2), 0xFF538ADDu);
    // Pressed, the face drops to about 0.71 of each channel: 0x53 (83) to 0x3B (59), 0x8A (138) to
    // 0x62 (98), 0xDD (221) to 0x9D (157).
    done.setState(juce::Button::buttonDown);
    EXPECT_EQ(drawing::argbAt(drawing::snapshot(done), 100, 2), 0xFF3B629Du);
}
