// The wireless diagnostics wizard: its showing, steps and session hold, the
// wait for exactly one unit, the integrity checks and the button test on the
// real self-check job, and the report and summary of the results.
#include "tests/ui/mics/diagnostics/DiagnosticsFixture.h"

#include "platform/desktop/FakeDocumentOpener.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/DocumentOpening.h"
#include "ui/common/ProductPictures.h"
#include "ui/mics/diagnostics/ButtonTestPanel.h"
#include "ui/mics/diagnostics/DonePanel.h"
#include "ui/mics/diagnostics/IntegrityCheckPanel.h"
#include "ui/mics/diagnostics/PromptPanel.h"
#include "ui/mics/diagnostics/ReportPanel.h"
#include "ui/mics/diagnostics/WaitForDevicePanel.h"
#include "ui/mics/diagnostics/WarningPanel.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace diagnostics_test;
using drawing::near;

// A click as the button's own: triggerClick posts it.
void click(juce::Button& button)
{
    // The click arrives as a posted message, so nothing has happened until the queue is pumped.
    // ASSERT_TRUE in a helper leaves only the helper: a failed pump is recorded, but the calling
    // test goes on to its next line.
    button.triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
}

// Drives the wizard from its prompt to an accepted unit. It builds on the fixture's table,
// session, simulated backend and clock. The checks and summary tests extend it.
class WizardTest : public DiagnosticsFixture
{
protected:
    WirelessDiagnosticsComponent::WaitForDevicePanel& wait() { return wizard->waitForDevicePanel(); }

    // The panels that are visible, by the step each belongs to.
    std::vector<Mode> visiblePanels() const
    {
        std::vector<Mode> out;
        // Casting each number to a Mode relies on the steps being numbered without a gap from
        // Prompt to Done. A step for which panelFor gives null is passed over, so a returned list
        // of one step means that no other step's panel is showing.
        for (int m = WirelessDiagnosticsComponent::Prompt; m <= WirelessDiagnosticsComponent::Done; ++m)
            if (auto* p = wizard->panelFor(Mode(m)); p != nullptr && p->isVisible())
                out.push_back(Mode(m));
        return out;
    }

    // Until the wait panel's update question is answered.
    [[nodiscard]] bool settled()
    {
        // The answer comes in through the message loop, so it has to be pumped for and not slept
        // for. False means the wait ran out, and the caller has to look at the result before
        // reading the panel.
        return testing_support::pumpUntil([&] { return !wait().awaitingAnswer(); },
                                          testing_support::boundedWaitMs(10000));
    }

    // Prompt, "I have all my devices ready", every unit unplugged once, then
    // this unit plugged and its answer in.
    hidsim::UnitHandle reachAcceptedUnit(std::uint16_t productId, std::shared_ptr<hidsim::WirelessUnit> model = nullptr,
                                         std::uint16_t release = 0x0123)
    {
        // The order matters. The ready button is clicked while nothing is plugged, which is how
        // the wait panel gets to see an empty table. A unit plugged before that click would only
        // get the request to disconnect everything.
        open();
        click(wizard->promptPanel().readyButton());
        auto unit = plug(productId, 1, std::move(model), release);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. The handle is returned even after a timeout.
        EXPECT_TRUE(settled()) << "the unit's update question answered";
        return unit;
    }
};

// --- D1: showing, steps, the hold ---------------------------------------------

TEST_F(WizardTest, ShowingStartsAFreshDiagnosisWithOnlyThePromptVisible)
{
    // changesExpected tells a real step change from a rewrite of the same step. Going from Done to
    // Prompt signals once, while showing a wizard that is already at Prompt must signal nothing.
    const struct
    {
        const char* what;
        Mode left;
        int changesExpected;
    } cases[] = {
        { "left at Done by the last Close", WirelessDiagnosticsComponent::Done, 1 },
        { "already at Prompt", WirelessDiagnosticsComponent::Prompt, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        wizard->mode.set(c.left);
        // Remains of an earlier diagnosis: a result under id 7 and the id itself. Showing has to
        // drop both, and the device id goes back to -1, which stands for no unit.
        wizard->results[7].name = "left over";
        wizard->deviceId.set(7);
        int changes = 0;
        // Connected after the step was set up, so that write isn't counted. The scoped connection
        // ends with the loop body, and with it the slot's reference to this round's counter.
        sigslot::scoped_connection counting = wizard->mode.changed.connect([&](Mode) { ++changes; });
        open();
        EXPECT_EQ(changes, c.changesExpected);
        EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Prompt);
        EXPECT_TRUE(wizard->results.empty());
        EXPECT_EQ(wizard->deviceId.get(), -1);
        EXPECT_EQ(visiblePanels(), std::vector<Mode> { WirelessDiagnosticsComponent::Prompt });
        // Closed again so that the next round's open is a real showing. The fresh start hangs on
        // the change from hidden to shown.
        close();
    }
}

TEST_F(WizardTest, DrawsItsHeaderAboveThePanelsOnTheWizardsBackground)
{
    EXPECT_EQ(wizard->getWidth(), 445);
    EXPECT_EQ(wizard->getHeight(), 350);
    open();
    // The header takes the top 129 pixels and the panel the other 221, together the wizard's 350.
    // Button bounds are relative to the panel: 18 on each side of 409 makes 445, and the second
    // row starts 6 below the first, since 133 + 33 + 6 = 172.
    EXPECT_EQ(wizard->promptPanel().getBounds(), juce::Rectangle<int>(0, 129, 445, 221));
    EXPECT_EQ(wizard->promptPanel().readyButton().getBounds(), juce::Rectangle<int>(18, 133, 409, 33));
    EXPECT_EQ(wizard->promptPanel().notReadyButton().getBounds(), juce::Rectangle<int>(18, 172, 409, 33));
    const auto shot = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot, "wizard-prompt.png");
    // Snapshot points are in the wizard's coordinates. Row 2 lies in the header. Row 140 is 11
    // pixels into the panel, at x 2 and so left of the buttons, which begin at 18.
    EXPECT_TRUE(near(shot.getPixelAt(2, 2), 0xff2b2b2b)) << "the header's own backing";
    EXPECT_TRUE(near(shot.getPixelAt(2, 140), 0xff222222)) << drawing::hex(shot.getPixelAt(2, 140));
    EXPECT_TRUE(near(shot.getPixelAt(440, 345), 0xff222222));
}

TEST_F(WizardTest, TheIntroductionStepsFollowTheirButtons)
{
    open();
    auto& prompt = wizard->promptPanel();
    auto& warning = wizard->warningPanel();
    // Each row sets its own starting step, so the rows don't depend on one another. The two exit
    // rows keep their step: the button only asks for the exit, and closing is left to whoever
    // listens. Going back when already at Prompt clicks a button on a hidden panel, and must be
    // harmless.
    const struct
    {
        const char* what;
        Mode from;
        juce::Button* button;
        Mode to;
        int exitsExpected;
    } steps[] = {
        { "not all devices", WirelessDiagnosticsComponent::Prompt, &prompt.notReadyButton(),
          WirelessDiagnosticsComponent::Warning, 0 },
        { "go back", WirelessDiagnosticsComponent::Warning, &warning.goBackButton(),
          WirelessDiagnosticsComponent::Prompt, 0 },
        { "go back at Prompt already", WirelessDiagnosticsComponent::Prompt, &warning.goBackButton(),
          WirelessDiagnosticsComponent::Prompt, 0 },
        { "exit from the warning", WirelessDiagnosticsComponent::Warning, &warning.exitButton(),
          WirelessDiagnosticsComponent::Warning, 1 },
        { "all devices ready", WirelessDiagnosticsComponent::Prompt, &prompt.readyButton(),
          WirelessDiagnosticsComponent::WaitForDevice, 0 },
        { "cancel while waiting", WirelessDiagnosticsComponent::WaitForDevice, &wait().cancelButton(),
          WirelessDiagnosticsComponent::WaitForDevice, 1 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.what);
        // The step is set before the counter is cleared, so only exits caused by the click are
        // counted.
        wizard->mode.set(s.from);
        exits = 0;
        click(*s.button);
        EXPECT_EQ(mode(), s.to);
        EXPECT_EQ(exits, s.exitsExpected);
        EXPECT_EQ(visiblePanels(), std::vector<Mode> { s.to });
    }
}

TEST_F(WizardTest, WhileShownAPluggedUnitGetsNoRecordAndAfterClosingItIsTakenOn)
{
    open();
    plug(P::vesperTx);
    // The session looks units up by kind and id together. The kind is derived from the product id,
    // and the id is the one the fixture gives for that product.
    const BaseSessionInfo::UID uid(deviceKindForProductId(P::vesperTx), idOf(P::vesperTx));
    // Several ticks, so the missing record shows that the session is held and not merely that it
    // had no turn yet.
    for (int i = 0; i < 8; ++i)
        tick();
    EXPECT_EQ(session->FindDevice(uid), nullptr);
    close();
    // The hold ends with the close, but the record needs further ticks and their posted work. The
    // condition therefore ticks on each pass instead of looking once.
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] {
            tick();
            return session->FindDevice(uid) != nullptr;
        },
        testing_support::boundedWaitMs(10000)));
}

// --- D1: waiting for one unit -------------------------------------------------

TEST_F(WizardTest, AUnitPluggedBeforehandIsAcceptedOnlyAfterEveryUnitWasUnplugged)
{
    auto unit = plug(P::vesperTx);
    open();
    // The unit is already in the table when the wait begins. It could be any of the user's units,
    // so the panel names none and offers no Begin until it has seen the table empty.
    click(wizard->promptPanel().readyButton());
    EXPECT_EQ(wait().messageText(), juce::String(wait().disconnectAllText));
    EXPECT_FALSE(wait().beginButton().isVisible());

    unplug(unit);
    EXPECT_EQ(wait().messageText(), juce::String(wait().connectOneText));
    EXPECT_TRUE(wait().unitNameText().isEmpty());

    // The same unit as before. What makes it acceptable now is the empty table in between, not a
    // different id or model.
    backend.replug(unit);
    tick();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(wait().messageText().isEmpty());
    EXPECT_EQ(wait().unitNameText(), "Vesper TX");
    EXPECT_EQ(wait().detailText(), "1.2.3");
    EXPECT_TRUE(wait().hasPicture());
    EXPECT_TRUE(wait().beginButton().isVisible());
    EXPECT_FALSE(wait().updateNowButton().isVisible());
    // With an action beside it, Cancel gives up half its row: 200 + 9 + 200 = 409, the width of a
    // full button. The action takes the right half.
    EXPECT_EQ(wait().beginButton().getBounds(), juce::Rectangle<int>(227, 172, 200, 33));
    EXPECT_EQ(wait().cancelButton().getBounds(), juce::Rectangle<int>(18, 172, 200, 33));

    const auto shot = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot, "wizard-unit-accepted.png");
    // The picture's white box, centred at y 38 of the panel.
    const int boxX = (445 - 97) / 2;
    // The box is 97 wide, so its left edge is at (445 - 97) / 2 = 174. Column 177 is inside and
    // must be white, column 171 is outside and must show the wizard's background.
    EXPECT_TRUE(near(shot.getPixelAt(boxX + 3, 129 + 38 + 3), 0xffffffff));
    EXPECT_TRUE(near(shot.getPixelAt(boxX - 3, 129 + 38 + 3), 0xff222222));
}

TEST_F(WizardTest, UnitsAreNamedWithTheirKind)
{
    // A transmitter, a receiver and a product whose shown name has no TX or RX behind it.
    const struct
    {
        std::uint16_t productId;
        const char* name;
    } cases[] = {
        { P::vesperTx, "Vesper TX" },
        { P::minnowRx, "Minnow RX" },
        { P::sedge, "Sedge" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto unit = reachAcceptedUnit(c.productId);
        EXPECT_EQ(wait().unitNameText(), c.name);
        // Closed and unplugged in each round. A unit left in the table would make the next one the
        // second, or have the panel ask for a disconnect before it accepts anything.
        close();
        unplug(unit);
    }
}

TEST_F(WizardTest, TwoUnitsAskForADisconnectAndRemovingOneAcceptsTheOther)
{
    auto first = reachAcceptedUnit(P::vesperTx);
    ASSERT_TRUE(wait().beginButton().isVisible());
    plug(P::minnowRx);
    // A second unit takes the acceptance back: the name and Begin vanish, although the first unit
    // is still there and had its answer.
    EXPECT_EQ(wait().messageText(), juce::String(wait().disconnectAllText));
    EXPECT_FALSE(wait().beginButton().isVisible());
    EXPECT_TRUE(wait().unitNameText().isEmpty());
    EXPECT_EQ(wait().cancelButton().getBounds(), juce::Rectangle<int>(18, 172, 409, 33)) << "the whole row";

    // One unit is left and is accepted without the table being emptied again: having been empty
    // once since the wait began is enough. The remaining unit gets an update question of its own,
    // hence the second wait.
    unplug(first);
    ASSERT_TRUE(settled());
    EXPECT_EQ(wait().unitNameText(), "Minnow RX");
    EXPECT_TRUE(wait().beginButton().isVisible());
}

TEST_F(WizardTest, AUnitThatNeedsAnUpdateOffersOnlyUpdateNowWhichClosesTheWizardFirst)
{
    auto model = healthyModel();
    model->setUpdateReply('8', Bytes { 0 }); // the update-required flag set
    // The model has to carry its reply before it is plugged, since the panel asks as soon as it
    // accepts the unit.
    reachAcceptedUnit(P::sedge, model);
    EXPECT_EQ(wait().detailText(), juce::String(wait().updateRequiredText));
    EXPECT_FALSE(wait().beginButton().isVisible());
    ASSERT_TRUE(wait().updateNowButton().isVisible());
    EXPECT_EQ(wait().updateNowButton().getBounds(), juce::Rectangle<int>(227, 172, 200, 33));
    EXPECT_EQ(wait().cancelButton().getBounds(), juce::Rectangle<int>(18, 172, 200, 33));

    // Both slots write to one list, so the test sees the order and not just that both signals
    // came. The list is declared before the connections and so outlives them.
    std::vector<std::string> order;
    sigslot::scoped_connection exitSeen = wizard->exitRequested.connect([&] { order.push_back("exit"); });
    sigslot::scoped_connection updateSeen = firmwareUpdateRequested.connect([&] { order.push_back("firmware"); });
    click(wait().updateNowButton());
    EXPECT_EQ(order, (std::vector<std::string> { "exit", "firmware" }));
}

TEST_F(WizardTest, TheUpdateQuestionLeavesTheMessageThreadFreeAndBothButtonsHiddenUntilAnswered)
{
    auto model = healthyModel();
    // A unit that stays silent keeps the question open long enough to look at the panel in
    // between. With a prompt answer the waiting state could be over before the test sees it.
    model->setUpdateReply('6', std::nullopt); // never answers
    open();
    click(wizard->promptPanel().readyButton());
    const auto before = clock.nowMs();
    auto unit = backend.plug({ testing_support::unitDesc(P::vesperTx, serialOf(P::vesperTx)), model });
    clock.advance(250);
    backend.flush();
    // The table announces the unit; the panel has asked, and not waited.
    EXPECT_TRUE(
        testing_support::pumpUntil([&] { return wait().awaitingAnswer(); }, testing_support::boundedWaitMs(5000)));
    // The name is already on show while the answer is out, but neither action is: until the reply
    // is in, the panel can't tell whether Begin or Update now is right.
    EXPECT_EQ(wait().unitNameText(), "Vesper TX");
    EXPECT_FALSE(wait().beginButton().isVisible());
    EXPECT_FALSE(wait().updateNowButton().isVisible());
    juce::ignoreUnused(before, unit);

    // The worker's query times out on the unit's clock; a silent unit counts
    // as needing no update.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(wait().beginButton().isVisible());
}

TEST_F(WizardTest, AnAnswerForAUnitNoLongerAcceptedIsDropped)
{
    auto model = healthyModel();
    model->setUpdateReply('6', std::nullopt);
    open();
    click(wizard->promptPanel().readyButton());
    auto unit = backend.plug({ testing_support::unitDesc(P::vesperTx, serialOf(P::vesperTx)), model });
    clock.advance(250);
    backend.flush();
    // The unplug below has to meet a question still under way, otherwise the test would pass
    // without a late answer ever being possible. Hence a fatal assertion here.
    ASSERT_TRUE(
        testing_support::pumpUntil([&] { return wait().awaitingAnswer(); }, testing_support::boundedWaitMs(5000)));
    unplug(unit);
    // Checked without pumping in between: the panel drops the question together with the unit and
    // doesn't wait for the worker to come back.
    EXPECT_FALSE(wait().awaitingAnswer());
    // Time for the late answer to arrive on the message thread. If it were still applied, Begin
    // would come up for a unit that is gone.
    testing_support::pumpFor(200);
    EXPECT_EQ(wait().messageText(), juce::String(wait().connectOneText));
    EXPECT_FALSE(wait().beginButton().isVisible());
}

TEST_F(WizardTest, OnlyWirelessUnitsOutsideTheirChargeCaseCount)
{
    open();
    click(wizard->promptPanel().readyButton());
    // A console is no wireless unit.
    plug(P::karstMini);
    EXPECT_EQ(wait().messageText(), juce::String(wait().connectOneText));

    // A Vesper transmitter whose record says it is in its charge case.
    session->suspended.set(false);
    plug(P::vesperTx);
    const BaseSessionInfo::UID uid(deviceKindForProductId(P::vesperTx), idOf(P::vesperTx));
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] {
            tick();
            return session->FindDevice(uid) != nullptr;
        },
        testing_support::boundedWaitMs(10000)));
    session->FindDevice(uid)->info.chargeCaseSwitch4.set(true);
    // Plugged, in the table and of the right kind, yet not counted while the switch is set.
    // Clearing the switch brings the same id back. The console stays plugged throughout and is in
    // neither result.
    EXPECT_TRUE(collectWirelessUnitIds(*table, *session).empty());
    session->FindDevice(uid)->info.chargeCaseSwitch4.set(false);
    EXPECT_EQ(collectWirelessUnitIds(*table, *session), std::vector<int> { idOf(P::vesperTx) });
}

TEST_F(WizardTest, AProductOutsideThePicturedRangeShowsTheGenericPictureAndVersionBytesAsTheyAre)
{
    // Product ids outside 8-129 draw the generic picture.
    EXPECT_EQ(getProductPictureSvg(7), getProductPictureSvg(130));
    EXPECT_NE(getProductPictureSvg(P::vesperTx), getProductPictureSvg(130));
    reachAcceptedUnit(P::vesperTx, nullptr, 0xFFFF);
    // The release number is split into its high byte and the two halves of its low byte, each in
    // decimal: 0xFFFF gives 255, 15 and 15. No value is treated as a missing version.
    EXPECT_EQ(wait().detailText(), "255.15.15");
}

TEST_F(WizardTest, BeginTakesTheOnlyUnitBeforeTheStepChangesAndTwoUnitsKeepTheOldValue)
{
    reachAcceptedUnit(P::vesperTx);
    // -2 is neither a unit's id here nor the wizard's -1 for no unit, so finding it afterwards
    // would mean that the slot never ran.
    int seenWhenChanged = -2;
    // Reads the id from inside the step's own signal. Whatever starts on that signal needs the new
    // unit's id by then; setting it after the step would let the check run on the old one.
    sigslot::scoped_connection watching = wizard->mode.changed.connect([&](Mode m) {
        if (m == WirelessDiagnosticsComponent::FirmwareIntegrityCheck)
            seenWhenChanged = wizard->deviceId.get();
    });
    click(wait().beginButton());
    EXPECT_EQ(seenWhenChanged, idOf(P::vesperTx));
    EXPECT_EQ(wizard->deviceId.get(), idOf(P::vesperTx));

    // With two units at that moment the id stays.
    plug(P::minnowRx);
    // Back to the wait step first, so that the next write is a real change out of it and goes
    // through the same taking of the unit as Begin did. With two units there is no single one to
    // take, and 42 survives.
    wizard->mode.set(WirelessDiagnosticsComponent::WaitForDevice);
    wizard->deviceId.set(42);
    wizard->mode.set(WirelessDiagnosticsComponent::FirmwareIntegrityCheck);
    EXPECT_EQ(wizard->deviceId.get(), 42);
}

// --- D2: the integrity checks -------------------------------------------------

class ChecksTest : public WizardTest
{
protected:
    using Integrity = WirelessDiagnosticsComponent::IntegrityCheckPanel;
    using Buttons = WirelessDiagnosticsComponent::ButtonTestPanel;

    Integrity& integrity() { return wizard->integrityCheckPanel(); }
    Buttons& buttons() { return wizard->buttonTestPanel(); }
    // Indexing the map adds an empty entry if there is none. Use it only where an entry is
    // expected; a test that nothing was recorded has to ask results.empty() instead.
    Info& resultOf(std::uint16_t productId) { return wizard->results[idOf(productId)]; }

    // From the accepted unit, "Begin": the firmware check runs.
    hidsim::UnitHandle begin(std::uint16_t productId, std::shared_ptr<hidsim::WirelessUnit> model = nullptr)
    {
        auto unit = reachAcceptedUnit(productId, std::move(model));
        EXPECT_TRUE(wait().beginButton().isVisible());
        // The click sets the unit's id, changes the step and starts the run. When this returns the
        // run exists but has not advanced: the caller moves it on with slice() or runToEnd().
        click(wait().beginButton());
        return unit;
    }

    // The wizard aimed at a unit's button test directly, its unit plugged and
    // the session's arrival queries on it answered first: run beside the
    // test, their exchanges would drop the button reports they meet.
    hidsim::UnitHandle startButtonTest(std::uint16_t productId)
    {
        auto unit = plug(productId);
        EXPECT_TRUE(testing_support::pumpUntil(
            [&] {
                tick();
                return table->Contains(idOf(productId)) && session->PendingArrivalReads() == 0;
            },
            testing_support::boundedWaitMs(10000)));
        // Opening comes after the arrival reads, because the shown wizard holds the session. It
        // also comes before the id, because showing resets the id to -1.
        open();
        // The id goes in before the step. The step's change starts the first button's run at once,
        // and that run takes its unit from here.
        wizard->deviceId.set(idOf(productId));
        wizard->mode.set(WirelessDiagnosticsComponent::ButtonTest);
        return unit;
    }

    // Slices until the run waits for its press (true), or has ended.
    bool untilWaitingForPress()
    {
        // The limit keeps a run that never reaches its press from hanging the test. An idle
        // checker means that the run is over, so further slices couldn't bring the press state.
        for (int i = 0; i < 50 && checker->state() != Airlet2Checker::waitingForPress; ++i)
        {
            if (checker->mode() == Airlet2Checker::idleMode)
                return false;
            slice();
        }
        return checker->state() == Airlet2Checker::waitingForPress;
    }

    // Every pending button pressed when asked; the first states of the runs.
    std::vector<int> pressEveryButton(hidsim::UnitHandle unit)
    {
        // The first run started when the step was entered, before this connection existed, so its
        // state is read by hand. The slot adds the later ones as each starts.
        std::vector<int> firstStates { checker->state() };
        sigslot::scoped_connection starts = checker->started.connect([&] { firstStates.push_back(checker->state()); });
        // Ends when the wizard leaves the button step. The longest button order has three entries,
        // so ten rounds are reached only if the wizard never moves on.
        for (int guard = 0; guard < 10 && mode() == WirelessDiagnosticsComponent::ButtonTest; ++guard)
        {
            if (!untilWaitingForPress())
                break;
            pressAll(unit);
            // Ending a run is also what starts the next button's run or moves on to the report, so
            // the loop condition sees the new step straight away.
            runToEnd();
        }
        return firstStates;
    }

    // Released, then every button down: whichever bit the run watches.
    void pressAll(hidsim::UnitHandle unit)
    {
        // The release goes first so that the second report is a change from up to down. After an
        // earlier press the last report had its bits set, and a repeat alone would show no new
        // press.
        ASSERT_TRUE(backend.inject(unit, 9, Bytes { 28, 'A', 0 }));
        ASSERT_TRUE(backend.inject(unit, 9, Bytes { 28, 'A', 0xFF }));
        backend.flush();
    }

    juce::uint32 pixelOfPanel(int x, int y)
    {
        const auto shot = drawing::snapshot(*wizard);
        // Callers give panel coordinates, while the snapshot covers the whole wizard, so the
        // header's height is added to y.
        return shot.getPixelAt(x, WirelessDiagnosticsComponent::headerHeight + y).getARGB();
    }
};

TEST_F(ChecksTest, APassingUnitStoresBothChecksEmptyAndReachesTheButtonTest)
{
    begin(P::vesperTx);
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::FirmwareIntegrityCheck);
    EXPECT_EQ(checker->target.get(), idOf(P::vesperTx));
    EXPECT_EQ(checker->mode(), Airlet2Checker::firmwareIntegrity);
    EXPECT_EQ(integrity().status(), juce::String(Integrity::firmwareText));
    EXPECT_TRUE(integrity().progressBar().isVisible());
    EXPECT_EQ(integrity().progressBar().getBounds(), juce::Rectangle<int>(116, 110, 212, 6));
    // The name is stored when the check starts, before there is any result, so a unit that
    // vanishes later can still be named in the report.
    EXPECT_EQ(resultOf(P::vesperTx).name, "Vesper TX");

    ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::MemoryAndSettingsCheck);
    // An empty list is not the same as none. Empty means that the check ran and found nothing, an
    // absent value means that it was stopped or never ran, and a list with entries means a
    // failure. The report's colours and text rest on this.
    EXPECT_EQ(resultOf(P::vesperTx).firmwareIntegrity, juce::StringArray());
    EXPECT_EQ(checker->mode(), Airlet2Checker::memoryAndSettings) << "started from inside the first run's end";
    EXPECT_EQ(integrity().status(), juce::String(Integrity::settingsText));

    ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
    EXPECT_EQ(resultOf(P::vesperTx).memoryAndSettings, juce::StringArray());
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::ButtonTest);
    EXPECT_FALSE(integrity().progressBar().isVisible());
    EXPECT_EQ(checker->mode(), Airlet2Checker::buttonTest) << "the power button's run";
    EXPECT_EQ(visiblePanels(), std::vector<Mode> { WirelessDiagnosticsComponent::ButtonTest });
}

TEST_F(ChecksTest, TheRunningChecksIconIsBlueAndTheOtherGrey)
{
    begin(P::vesperTx);
    // The chip's left wall and the gear's top tooth.
    const juce::Point<int> chip { 181, 73 }, gear { 252, 57 };
    const auto shot3 = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot3, "wizard-firmware-check.png");
    EXPECT_TRUE(near(shot3.getPixelAt(chip.x, 129 + chip.y), Integrity::runningIconColour, 2))
        << drawing::hex(shot3.getPixelAt(chip.x, 129 + chip.y));
    EXPECT_TRUE(near(shot3.getPixelAt(gear.x, 129 + gear.y), Integrity::idleIconColour, 2))
        << drawing::hex(shot3.getPixelAt(gear.x, 129 + gear.y));
    int shownChanges = 0;
    // Connected once the first check is on, so only changes between the two checks are counted.
    // Both use the same panel, and hiding it in between would show as a flicker.
    sigslot::scoped_connection counting = integrity().shown.changed.connect([&](bool) { ++shownChanges; });
    runToEnd();
    ASSERT_EQ(mode(), WirelessDiagnosticsComponent::MemoryAndSettingsCheck);
    EXPECT_EQ(shownChanges, 0) << "the panel stays shown into the second check";
    const auto shot4 = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot4, "wizard-settings-check.png");
    EXPECT_TRUE(near(shot4.getPixelAt(chip.x, 129 + chip.y), Integrity::idleIconColour, 2));
    EXPECT_TRUE(near(shot4.getPixelAt(gear.x, 129 + gear.y), Integrity::runningIconColour, 2));
}

TEST_F(ChecksTest, StopDuringTheFirmwareCheckLeavesItAbsentAndStartsTheMemoryCheckAtOnce)
{
    begin(P::vesperTx);
    // One slice first, so that the stop meets a run already under way.
    slice();
    click(integrity().stopButton());
    // The click only asks for the stop. The run ends as cancelled when it next gets a turn, and it
    // is that ending which moves the wizard on.
    ASSERT_EQ(runToEnd(), Airlet2Checker::cancelled);
    // Stopped means unknown: an empty list here would show the firmware as passed.
    EXPECT_FALSE(resultOf(P::vesperTx).firmwareIntegrity.has_value());
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::MemoryAndSettingsCheck);
    EXPECT_EQ(checker->state(), Airlet2Checker::batteryProfile);
}

TEST_F(ChecksTest, FirmwareFindingsAreStoredAndTheRunStillFinishes)
{
    auto model = healthyModel();
    // The unit must be healthy while the wizard waits for it, since an update flag at that point
    // would offer Update now and no Begin. The replies are therefore changed only once the check
    // has started.
    begin(P::vesperTx, model);
    model->setUpdateReply('8', Bytes { 0 }); // the update flag set
    model->setUpdateReply('6', Bytes { 1 }); // a transfer running
    // The run's ending says only that it got to its end. What it found is in the stored list, so a
    // run can end as passed and still leave a failed check behind.
    ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
    EXPECT_EQ(resultOf(P::vesperTx).firmwareIntegrity, juce::StringArray("Firmware update flag set.", "OTA running."));
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::MemoryAndSettingsCheck);
}

TEST_F(ChecksTest, AUnitUnpluggedDuringTheMemoryCheckIsReportedNotConnected)
{
    auto unit = begin(P::vesperTx);
    ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
    // Takes the second run past its start, so the unit goes missing in the middle of it.
    slice();
    unplug(unit);
    ASSERT_EQ(runToEnd(), Airlet2Checker::failed);
    EXPECT_EQ(resultOf(P::vesperTx).memoryAndSettings, juce::StringArray("Device not connected."));
    // The button step is left out: with the unit gone there is nothing to press, and the wizard
    // goes straight to the report.
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Report);
}

TEST_F(ChecksTest, TheMassStorageRequestIsWrittenOnlyForATransmitterOtherThanTheMinnows)
{
    const struct
    {
        std::uint16_t productId;
        bool asked;
    } cases[] = {
        { P::vesperTx, true },
        { P::minnowTx, false },
        { P::minnowRx, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        // Set to the opposite of what is expected, so the test can't pass on a value left from the
        // round before. For the first product it starts false and has to become true.
        checker->massStorageCheck = !c.asked;
        auto unit = begin(c.productId);
        ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
        ASSERT_EQ(mode(), WirelessDiagnosticsComponent::MemoryAndSettingsCheck);
        EXPECT_EQ(checker->massStorageCheck, c.asked);
        close();
        // The memory check is under way by now. Closing asks it to stop, and it must have ended
        // before the next round can start a run on the same checker.
        runToEnd();
        unplug(unit);
    }
}

TEST_F(ChecksTest, ClosingTheWizardDuringARunStopsItAndRecordsNothing)
{
    const struct
    {
        const char* what;
        bool buttonTest;
    } cases[] = { { "the firmware check", false }, { "the power button", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The two ways in cover both kinds of run: one begun through the wait panel, one by going
        // to the button step directly.
        auto unit = c.buttonTest ? startButtonTest(P::vesperTx) : begin(P::vesperTx);
        slice();
        const auto before = mode();
        close();
        // The results go with the close itself, while the run is still to end. The same check
        // after the run's end shows that its late ending doesn't write a new entry.
        EXPECT_TRUE(wizard->results.empty());
        ASSERT_EQ(runToEnd(), Airlet2Checker::cancelled);
        EXPECT_TRUE(wizard->results.empty()) << "the stopped run's end changes nothing";
        // An ended run normally moves the wizard on and may start another. After a close it must
        // do neither, so the step is unchanged and the checker is idle.
        EXPECT_EQ(mode(), before);
        EXPECT_EQ(checker->mode(), Airlet2Checker::idleMode);
        unplug(unit);
    }
}

// --- D2: the button test ------------------------------------------------------

TEST_F(ChecksTest, EachModelsButtonsAreTestedInItsOrder)
{
    using B = Buttons;
    const struct
    {
        std::uint16_t productId;
        std::vector<B::ButtonType> order;
    } cases[] = {
        { P::vesperRx, { B::PowerButton, B::LeftNavigation, B::RightNavigation } },
        { P::airlet3Rx, { B::PowerButton, B::LeftNavigation, B::RightNavigation } },
        { P::minnowRx, { B::PowerButton } },
        { P::airlet2Rx, { B::PowerButton, B::MuteButton, B::PairButton } },
        { P::vesperTx, { B::PowerButton, B::Record } },
        { P::airlet3Tx, { B::PowerButton, B::Record } },
        { P::sedge, { B::PowerButton, B::Record, B::MuteButton } },
        { P::airlet2Tx, { B::PowerButton } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        auto unit = startButtonTest(c.productId);
        std::vector<int> expected;
        for (auto b : c.order)
            expected.push_back(int(Airlet2Checker::buttonStep0) + int(b));
        // A button's run starts in the state buttonStep0 plus the button's own number, so the list
        // of first states gives the order tested. Comparing whole lists also catches a button too
        // many or too few.
        EXPECT_EQ(pressEveryButton(unit), expected);
        EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Report);
        EXPECT_EQ(resultOf(c.productId).buttons, juce::StringArray()) << "every press seen";
        close();
        unplug(unit);
    }
}

TEST_F(ChecksTest, AFailedButtonRunEndsTheTestWithTheRestPending)
{
    auto unit = startButtonTest(P::sedge);
    ASSERT_TRUE(untilWaitingForPress());
    unplug(unit);
    ASSERT_EQ(runToEnd(), Airlet2Checker::failed);
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Report);
    EXPECT_EQ(resultOf(P::sedge).buttons, juce::StringArray("Device not connected."));
    // This model has three buttons. The power button's run failed, so Record and Mute were never
    // tried: without the unit they would fail for the same reason and only repeat the message.
    EXPECT_EQ(buttons().pending().size(), 2u);
}

TEST_F(ChecksTest, NotWorkingSwapsTheButtonsWithoutStoppingTheRun)
{
    auto unit = startButtonTest(P::vesperTx);
    ASSERT_TRUE(untilWaitingForPress());
    EXPECT_TRUE(buttons().notWorkingButton().isVisible());
    EXPECT_TRUE(buttons().skipButton().isVisible());
    EXPECT_EQ(buttons().notWorkingButton().getBounds(), juce::Rectangle<int>(18, 172, 200, 33));
    EXPECT_EQ(buttons().skipButton().getBounds(), juce::Rectangle<int>(227, 172, 200, 33));
    // The first click records nothing and ends nothing. It swaps the two half-width buttons for
    // one across the row, so the user confirms while pressing and a late press can still count.
    click(buttons().notWorkingButton());
    EXPECT_FALSE(buttons().notWorkingButton().isVisible());
    EXPECT_FALSE(buttons().skipButton().isVisible());
    EXPECT_TRUE(buttons().pressingButton().isVisible());
    EXPECT_EQ(buttons().pressingButton().getBounds(), juce::Rectangle<int>(18, 172, 409, 33));
    slice();
    EXPECT_EQ(checker->state(), Airlet2Checker::waitingForPress) << "still watching the button";

    pressAll(unit);
    // A press after the button was called not working still passes the run. The next button then
    // starts with the usual pair, so the swap doesn't carry over.
    ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
    EXPECT_TRUE(buttons().notWorkingButton().isVisible());
    EXPECT_FALSE(buttons().pressingButton().isVisible());
    EXPECT_EQ(buttons().currentButton.get(), Buttons::Record);
}

TEST_F(ChecksTest, NothingHappeningDuringRecordIsRecordedOnceAndSkipRecordsNothing)
{
    auto unit = startButtonTest(P::vesperTx);
    ASSERT_TRUE(untilWaitingForPress());
    click(buttons().skipButton());
    // Skipping and confirming a dead button both end the run as cancelled. The ending alone can't
    // tell them apart; only the confirmation leaves a message.
    ASSERT_EQ(runToEnd(), Airlet2Checker::cancelled);
    EXPECT_FALSE(resultOf(P::vesperTx).buttons.has_value()) << "a skip records nothing";
    ASSERT_EQ(buttons().currentButton.get(), Buttons::Record);

    ASSERT_TRUE(untilWaitingForPress());
    click(buttons().notWorkingButton());
    click(buttons().pressingButton());
    ASSERT_EQ(runToEnd(), Airlet2Checker::cancelled);
    // One message, though two buttons were handled: the skipped power button adds nothing. Record
    // is the last button of this model, so the report follows.
    EXPECT_EQ(resultOf(P::vesperTx).buttons, juce::StringArray("Record not detected."));
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Report);
    juce::ignoreUnused(unit);
}

TEST_F(ChecksTest, SkippingEveryButtonLeavesTheButtonsAbsent)
{
    auto unit = startButtonTest(P::sedge);
    // Three rounds for this model's power, Record and mute buttons.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(untilWaitingForPress()) << "button " << i;
        click(buttons().skipButton());
        ASSERT_EQ(runToEnd(), Airlet2Checker::cancelled);
    }
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Report);
    // With all buttons skipped the value stays absent, so the row shows the button test as not run
    // and not as passed.
    EXPECT_FALSE(resultOf(P::sedge).buttons.has_value());
    juce::ignoreUnused(unit);
}

TEST_F(ChecksTest, TheArrowPointsAtTheButtonUnderTest)
{
    using B = Buttons;
    using A = Buttons::Arrow;
    // The edges of the picture's box on the panel, 97 pixels each way. The expected centres are
    // offsets from them: the first row's arrow sits at 39 + 48 = 87 across and 43 + 8 = 51 down.
    const int x0 = 39, y0 = 43, x1 = 136, y1 = 140;
    const struct
    {
        std::uint16_t productId;
        B::ButtonType button;
        A::Kind kind;
        juce::Point<int> centre;
    } cases[] = {
        { P::vesperRx, B::PowerButton, A::down, { x0 + 48, y0 + 8 } },
        { P::vesperTx, B::PowerButton, A::up, { x0 + 48, y1 - 8 } },
        { P::sedge, B::MuteButton, A::side, { x0 + 80, y0 + 38 } },
        { P::airlet2Rx, B::MuteButton, A::up, { x0 + 30, y1 - 8 } },
        { P::vesperRx, B::LeftNavigation, A::up, { x0 + 30, y1 - 8 } },
        { P::airlet2Rx, B::PairButton, A::up, { x1 - 30, y1 - 8 } },
        { P::vesperRx, B::RightNavigation, A::up, { x1 - 30, y1 - 8 } },
        { P::sedge, B::Record, A::side, { x0 + 80, y0 + 33 } },
        { P::vesperTx, B::Record, A::down, { x0 + 30, y0 + 8 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.productId) + " " + B::buttonText(c.button).toStdString());
        auto unit = startButtonTest(c.productId);
        // Set directly, so the arrow of any button can be checked without playing through the ones
        // before it. The run in progress is still that of the first button.
        buttons().currentButton.set(c.button);
        const auto a = buttons().arrow();
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->kind, c.kind);
        EXPECT_EQ(a->centre, c.centre);
        // Red at the arrow's centre, drawn over the picture.
        const auto px = juce::Colour(pixelOfPanel(c.centre.x, c.centre.y));
        // Green is checked as well because white has just as much red. A missing arrow over a
        // white picture would pass on red alone.
        EXPECT_GT(px.getRed(), 200) << drawing::hex(px);
        EXPECT_LT(px.getGreen(), 60) << drawing::hex(px);
        close();
        // Lets the run stopped by the close end while its unit is still there, before the next
        // round aims the checker at another.
        runToEnd();
        unplug(unit);
    }
    auto unit = startButtonTest(P::sedge);
    ASSERT_TRUE(untilWaitingForPress());
    testing_support::keepScreenshot(drawing::snapshot(*wizard), "wizard-button-test.png");
    click(buttons().notWorkingButton());
    testing_support::keepScreenshot(drawing::snapshot(*wizard), "wizard-button-not-working.png");
    juce::ignoreUnused(unit);
}

TEST_F(ChecksTest, AModeWriteFromInsideAModeSlotNeitherDeadlocksNorLosesAStep)
{
    std::vector<Mode> seen;
    sigslot::scoped_connection chaining = wizard->mode.changed.connect([&](Mode m) {
        // Noted before the nested write below. The other way round, the inner change could be
        // noted before the outer one, and the list would no longer show the order in which the
        // steps came.
        seen.push_back(m);
        if (m == WirelessDiagnosticsComponent::Warning)
            wizard->mode.set(WirelessDiagnosticsComponent::Prompt);
    });
    // One write gives two changes: Warning, and from inside its slot Prompt. Both have to be
    // signalled, and the value left at the end is that of the inner write.
    wizard->mode.set(WirelessDiagnosticsComponent::Warning);
    EXPECT_EQ(seen,
              (std::vector<Mode> { WirelessDiagnosticsComponent::Warning, WirelessDiagnosticsComponent::Prompt }));
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Prompt);
}

TEST_F(ChecksTest, AButtonRunOnAStartedThreadEndsWithThePress)
{
    auto unit = startButtonTest(P::vesperTx);
    // From here the job runs on its own thread, where the other tests advance it by slices. The
    // test must not slice now; it pumps messages until the state it needs has come.
    jobThread.startThread();
    for (int press = 0; press < 2; ++press)
    {
        SCOPED_TRACE(press);
        ASSERT_TRUE(testing_support::pumpUntil([&] { return checker->state() == Airlet2Checker::waitingForPress; }));
        pressAll(unit);
        // Flushing is repeated inside the wait because the other thread sets the pace. The count
        // of endings shows that this very run is over, whereas the state could already belong to
        // the next one.
        ASSERT_TRUE(testing_support::pumpUntil([&] {
            backend.flush();
            return endings.size() == std::size_t(press + 1);
        }));
    }
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Report);
    EXPECT_EQ(resultOf(P::vesperTx).buttons, juce::StringArray());
    // Stopped before the fixture is taken down, so the thread isn't left running on objects being
    // destroyed. The wait for it is limited to two seconds.
    jobThread.stopThread(2000);
}

// --- D3: the report and the summary --------------------------------------------

// The name as a String: a unit's shown name may hold characters beyond ASCII.
Info unitResult(std::int64_t start, const juce::String& name, std::optional<juce::StringArray> firmware,
                std::optional<juce::StringArray> settings, std::optional<juce::StringArray> pressed)
{
    Info i;
    // The start time gives a unit its number in the report and the list, whatever its key in the
    // map.
    i.startTime = start;
    i.name = name;
    i.firmwareIntegrity = std::move(firmware);
    i.memoryAndSettings = std::move(settings);
    i.buttons = std::move(pressed);
    return i;
}

// An empty list for a check that ran and found nothing. For a check that did not run the tests
// pass std::nullopt.
const juce::StringArray passed;

TEST(DiagnosticsReport, ListsEveryFailingUnitByItsPlaceInTheOrderOfItsStart)
{
    // In the first case the map's order is 10, 20, 30, which would put Name C first. By start time
    // Name A is 1, B is 2 and C is 3. B has no failure and gets no line but keeps its number, so
    // the text goes from Device 1 to Device 3.
    const struct
    {
        const char* what;
        std::map<int, Info> results;
        const char* text;
    } cases[] = {
        { "units 1 and 3 failing, keyed against their order",
          { { 30, unitResult(100, "Name A TX", juce::StringArray("Comms failure."), passed, passed) },
            { 20, unitResult(200, "Name B TX", passed, passed, passed) },
            { 10, unitResult(300, "Name C TX", passed, passed, juce::StringArray("Record not detected.")) } },
          "-Device 1 (Name A TX): Comms failure.\n-Device 3 (Name C TX): Record not detected." },
        { "two checks failed, in check order",
          { { 1, unitResult(5, "Two", juce::StringArray("Comms failure."), passed,
                            juce::StringArray("Device not connected.")) } },
          "-Device 1 (Two): Comms failure. Device not connected." },
        { "two messages of one check",
          { { 1,
              unitResult(5, "Msgs", passed, juce::StringArray("Invalid battery profile.", "Invalid RFID."), passed) } },
          "-Device 1 (Msgs): Invalid battery profile. Invalid RFID." },
        { "only an empty message still fails",
          { { 1, unitResult(5, "Blank", passed, passed, juce::StringArray("")) } },
          "-Device 1 (Blank): " },
        { "skipped and passed checks add nothing",
          { { 1, unitResult(5, "Fine", passed, std::nullopt, std::nullopt) } },
          "" },
        { "no units", {}, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A line is made of the unit's number and name and then its messages, joined by spaces.
        // What makes a check fail is that its list has an entry, not what the entry says: a single
        // blank message still gives a line, which then ends after the colon and a space.
        EXPECT_EQ(diagnosticsReportText(c.results).toStdString(), std::string(c.text));
    }
}

TEST(DiagnosticsReport, ARowShowsEachChecksStateInItsColour)
{
    // Left without a value, notRun stands for a check that never ran.
    const std::optional<juce::StringArray> notRun, failed = juce::StringArray("Comms failure.");
    const struct
    {
        std::optional<juce::StringArray> firmware, settings, pressed;
        juce::uint32 chip, gear, finger;
    } cases[] = {
        { passed, passed, passed, Item::passedColour, Item::passedColour, Item::passedColour },
        { failed, notRun, passed, Item::failedColour, Item::notRunColour, Item::passedColour },
        { notRun, failed, notRun, Item::notRunColour, Item::failedColour, Item::notRunColour },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(n);
        // The number goes up before it is used, so rows count from 1 while the trace above shows
        // one less. The mixed second row is the one kept as a picture, since it shows three
        // different colours.
        Item row(++n, unitResult(1, "A very long unit name that the label has to cut with an ellipsis somewhere",
                                 c.firmware, c.settings, c.pressed));
        row.setSize(Item::width, Item::height);
        EXPECT_TRUE(row.text.startsWith("Device " + juce::String(n) + " (A very long"));
        const auto shot = drawing::snapshot(row);
        if (n == 2)
            testing_support::keepScreenshot(shot, "report-row.png");
        // The chip's left wall, the gear's top tooth, the finger's palm.
        EXPECT_TRUE(near(shot.getPixelAt(267, 15), c.chip, 2)) << drawing::hex(shot.getPixelAt(267, 15));
        EXPECT_TRUE(near(shot.getPixelAt(314, 8), c.gear, 2)) << drawing::hex(shot.getPixelAt(314, 8));
        EXPECT_TRUE(near(shot.getPixelAt(360, 20), c.finger, 2)) << drawing::hex(shot.getPixelAt(360, 20));
    }
}

class SummaryTest : public WizardTest
{
protected:
    using Report = WirelessDiagnosticsComponent::ReportPanel;
    using DoneStep = WirelessDiagnosticsComponent::DonePanel;
    // The opener is set for the whole program and not for one wizard. The destructor clears it
    // again in its body, which runs before the member is destroyed, so the global pointer never
    // outlives the fake.
    SummaryTest() { setDocumentOpener(&opener); }
    ~SummaryTest() override { setDocumentOpener(nullptr); }

    Report& report() { return wizard->reportPanel(); }
    DoneStep& done() { return wizard->donePanel(); }

    void showWith(std::map<int, Info> results, Mode step)
    {
        // Opening comes first because showing clears the results. The results come before the step
        // because the report and the summary are built from them when their step is shown.
        open();
        wizard->results = std::move(results);
        wizard->mode.set(step);
    }

    FakeDocumentOpener opener;
};

TEST_F(SummaryTest, TheReportListsEveryUnitAndScrollsFromThreeOn)
{
    showWith({ { 3, unitResult(30, "C", passed, passed, passed) },
               { 1, unitResult(10, "A", passed, passed, passed) },
               { 2, unitResult(20, "B", passed, juce::StringArray("Invalid RFID."), std::nullopt) } },
             WirelessDiagnosticsComponent::Report);
    std::vector<juce::String> labels;
    std::vector<juce::Rectangle<int>> bounds;
    for (const auto& row : report().items())
    {
        labels.push_back(row->text);
        bounds.push_back(row->getBounds());
    }
    EXPECT_EQ(labels, (std::vector<juce::String> { "Device 1 (A)", "Device 2 (B)", "Device 3 (C)" }));
    // Rows are 32 high and stacked without a gap. Two take 64 of the list's 85 pixels and fit,
    // three take 96 and scroll.
    EXPECT_EQ(bounds,
              (std::vector<juce::Rectangle<int>> { { 0, 0, 391, 32 }, { 0, 32, 391, 32 }, { 0, 64, 391, 32 } }));
    EXPECT_EQ(report().list().getBounds(), juce::Rectangle<int>(24, 14, 396, 85));
    EXPECT_EQ(report().rowsHolder().getHeight(), 96);
    EXPECT_TRUE(report().list().canScrollVertically());
    EXPECT_EQ(report().connectAnotherButton().getBounds(), juce::Rectangle<int>(18, 133, 409, 33));
    EXPECT_EQ(report().finishedButton().getBounds(), juce::Rectangle<int>(18, 172, 409, 33));
    const auto shot = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot, "wizard-report.png");
    // The list starts at x 24. Column 21 lies in the backing drawn around it, column 17 is already
    // outside. Both are read at 129 + 14 + 40 = 183, next to the rows.
    EXPECT_TRUE(near(shot.getPixelAt(24 - 3, 129 + 14 + 40), Report::backingColour))
        << drawing::hex(shot.getPixelAt(24 - 3, 129 + 14 + 40));
    EXPECT_TRUE(near(shot.getPixelAt(24 - 7, 129 + 14 + 40), WirelessDiagnosticsComponent::backgroundColour));

    click(report().connectAnotherButton());
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::WaitForDevice);
    EXPECT_TRUE(report().items().empty()) << "rows exist only while shown";
    // Connecting another unit left the report, so the step is set again to reach its second
    // button.
    wizard->mode.set(WirelessDiagnosticsComponent::Report);
    click(report().finishedButton());
    EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Done);
}

TEST_F(SummaryTest, NoFailuresShowTheTickAndFailuresTheReport)
{
    showWith({ { 1, unitResult(10, "A", passed, passed, passed) } }, WirelessDiagnosticsComponent::Done);
    EXPECT_FALSE(done().hasIssues());
    EXPECT_EQ(done().report(), nullptr) << "no editor without a report";
    EXPECT_EQ(done().contactSupportButton().getBounds(), juce::Rectangle<int>(18, 172, 200, 33));
    EXPECT_EQ(done().closeButton().getBounds(), juce::Rectangle<int>(227, 172, 200, 33));
    auto shot = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot, "wizard-no-issues.png");
    // The circle is given relative to the panel. Moved down by the header's 129 it starts at (445
    // - 72) / 2 = 186 across, rounded down, and 172 down.
    const auto circle = done().tickCircle().translated(0, 129);
    EXPECT_EQ(circle, juce::Rectangle<int>((445 - 72) / 2, 129 + 43, 72, 72));
    EXPECT_TRUE(near(shot.getPixelAt(circle.getX() + 8, circle.getCentreY()), DoneStep::tickCircleColour, 2));
    int tickPixels = 0;
    // A window of 38 by 32 pixels inside the circle. The tick is a shape in the background colour
    // on the coloured disc, so counting background pixels finds it without depending on its exact
    // outline.
    for (int y = circle.getY() + 20; y < circle.getY() + 52; ++y)
        for (int x = circle.getX() + 17; x < circle.getX() + 55; ++x)
            tickPixels += near(shot.getPixelAt(x, y), WirelessDiagnosticsComponent::backgroundColour, 2) ? 1 : 0;
    EXPECT_GT(tickPixels, 100) << "the tick in the wizard's background colour";

    // Closed first so that the next showing is a real one and starts afresh.
    close();
    showWith({ { 1, unitResult(10, "A", juce::StringArray("Comms failure."), passed, passed) } },
             WirelessDiagnosticsComponent::Done);
    EXPECT_TRUE(done().hasIssues());
    ASSERT_NE(done().report(), nullptr);
    ASSERT_TRUE(done().report()->isVisible());
    EXPECT_EQ(done().report()->getText(), "-Device 1 (A): Comms failure.");
    EXPECT_EQ(done().report()->getBounds(), juce::Rectangle<int>(18, 36, 409, 68));
    shot = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot, "wizard-testing-complete.png");
    // The point where the disc was in the first part. It now lies in the report box but below its
    // single line of text, so plain background there shows that the disc is gone.
    EXPECT_TRUE(
        near(shot.getPixelAt(circle.getX() + 8, circle.getCentreY()), WirelessDiagnosticsComponent::backgroundColour));
}

TEST_F(SummaryTest, ALongReportScrollsUnderTheWheelTakesNoClickAndLivesOnlyWhileShown)
{
    std::map<int, Info> failing;
    for (int n = 1; n <= 6; ++n)
    {
        failing[n] = unitResult(10 * n, "Unit " + juce::String(n), juce::StringArray("Comms failure."),
                                juce::StringArray("Invalid RFID.", "Factory settings mismatch."), passed);
    }
    showWith(failing, WirelessDiagnosticsComponent::Done);
    auto* editor = done().report();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_TRUE(editor->isMultiLine());
    // Both start as true so that the call has to turn them off; it returns its answers through
    // these two arguments.
    bool self = true, children = true;
    editor->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children) << "no clicks, so no selection";
    EXPECT_GT(editor->getTextHeight(), editor->getHeight()) << "six lines do not fit the 68-pixel box";

    // The mouse events below go in through a native window's peer, which a component has only
    // while it is on the desktop.
    auto* peer = testing_support::showOnDesktop(*wizard, { 60, 60 });
    ASSERT_NE(peer, nullptr);
    // The wizard is itself the desktop component, so a point in its coordinates is also one in the
    // peer's.
    const auto inPeer = wizard->getLocalPoint(editor, juce::Point<int>(40, 30)).toFloat();
    // The position of the first character. It moves up as the text scrolls down, so it shows the
    // scrolling without a look at the scroll bar.
    const auto firstLineTop = [editor] { return editor->getTextBounds({ 0, 1 }).getBounds().getY(); };
    const int topBefore = firstLineTop();
    // A press and a double press on the text select nothing and take no
    // focus, so neither can the keys copy it.
    testing_support::doubleClickThroughPeer(*peer, inPeer);
    testing_support::pumpFor(50);
    EXPECT_TRUE(editor->getHighlightedRegion().isEmpty());
    EXPECT_FALSE(editor->hasKeyboardFocus(true));
    // The wheel over the text scrolls it.
    juce::MouseWheelDetails wheel {};
    // A negative step turns the wheel towards the end of the text.
    wheel.deltaY = -1.0f;
    for (int i = 0; i < 4; ++i)
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::Time::currentTimeMillis(),
                               wheel);
    testing_support::pumpFor(50);
    EXPECT_LT(firstLineTop(), topBefore) << "the lines moved up";

    const auto shot = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot, "wizard-long-report.png");
    int text = 0;
    // The editor's bounds are relative to its panel. Adding the panel's own y brings them into the
    // snapshot's coordinates.
    const auto box = editor->getBounds().translated(0, editor->getParentComponent()->getY());
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight() - 10; ++x)
            text += shot.getPixelAt(x, y).getBrightness() > 0.7f ? 1 : 0;
    EXPECT_GT(text, 300) << "the report's lines are drawn in the box";

    // Leaving the step destroys the editor, so the pointer taken above must not be used from here
    // on.
    wizard->mode.set(WirelessDiagnosticsComponent::Report);
    EXPECT_EQ(done().report(), nullptr) << "the editor, and the mouse poll it keeps, go with the step";
    wizard->removeFromDesktop();
}

TEST_F(SummaryTest, ContactSupportOpensOnlyAUsableHostsPageAndCloseEndsTheWizard)
{
    // A host may carry a port, which is kept in the address. The last row has characters that
    // don't belong in a host name, and for it the opener must not be asked at all: the text would
    // otherwise go into what the desktop is told to open.
    const struct
    {
        const char* host;
        std::vector<std::string> asked;
    } cases[] = {
        { "s.example", { "https://s.example/support/contact" } },
        { "s.example:8443", { "https://s.example:8443/support/contact" } },
        { "", {} },
        { "s.example/\";$(reboot)", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host);
        opener.asked.clear();
        wizard->supportHost.set(c.host);
        showWith({}, WirelessDiagnosticsComponent::Done);
        click(done().contactSupportButton());
        EXPECT_EQ(opener.asked, c.asked);
        // Asking for support is not an ending. The summary stays up and no exit is requested, so
        // the user can still read the result and close it.
        EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Done);
        EXPECT_EQ(exits, 0);
        close();
    }
    showWith({}, WirelessDiagnosticsComponent::Done);
    click(done().closeButton());
    EXPECT_EQ(exits, 1);
}

TEST_F(SummaryTest, AWholeDiagnosisOfAPassingTransmitterEndsWithThreeGreenSymbolsAndNoIssues)
{
    auto unit = reachAcceptedUnit(P::vesperTx);
    click(wait().beginButton());
    // The first run is the firmware check and the second, started by the end of the first, the
    // memory and settings check.
    ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
    ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
    ASSERT_EQ(mode(), WirelessDiagnosticsComponent::ButtonTest);
    // Two rounds, for this transmitter's power button and Record.
    for (int i = 0; i < 2; ++i)
    {
        // Stops at the press state or after 20 slices. If the state was never reached, the run's
        // ending below fails the test and nothing hangs.
        for (int k = 0; k < 20 && checker->state() != Airlet2Checker::waitingForPress; ++k)
            slice();
        ASSERT_TRUE(backend.inject(unit, 9, Bytes { 28, 'A', 0 }));
        ASSERT_TRUE(backend.inject(unit, 9, Bytes { 28, 'A', 0xFF }));
        backend.flush();
        ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
    }
    ASSERT_EQ(mode(), WirelessDiagnosticsComponent::Report);
    ASSERT_EQ(report().items().size(), 1u);
    const auto& row = *report().items().front();
    EXPECT_EQ(row.text, "Device 1 (Vesper TX)");
    const auto shot = drawing::snapshot(const_cast<Item&>(row));
    // The same three points as in the row's own colour test: chip, gear and finger.
    for (const auto& p : { juce::Point<int>(267, 15), juce::Point<int>(314, 8), juce::Point<int>(360, 20) })
        EXPECT_TRUE(near(shot.getPixelAt(p.x, p.y), Item::passedColour, 2)) << p.toString();
    click(report().finishedButton());
    EXPECT_FALSE(done().hasIssues());
    click(done().closeButton());
    EXPECT_EQ(exits, 1);
}

// --- bad input, and closing at every step ---------------------------------------

TEST(DiagnosticsNames, AProductStringWithControlsStaysOnePlainLine)
{
    HidDeviceInfo info;
    info.productId = P::vesperTx;
    for (int i = 0; i < 300; ++i)
        info.name += i % 7 == 3 ? char(i % 2 ? '\n' : 0x1b) : 'x';
    const auto name = diagnosticsUnitName(info);
    EXPECT_TRUE(name.endsWith(" TX"));
    EXPECT_FALSE(name.containsAnyOf("\n\r\x1b"));
    // 300 characters plus the three of " TX". The length shows that control characters are
    // replaced one for one, not taken out, and that the name isn't shortened here.
    EXPECT_EQ(name.length(), 303);
    Item row(1, unitResult(1, name, passed, passed, passed));
    row.setSize(Item::width, Item::height);
    drawing::snapshot(row); // the label cuts it: no crash, nothing drawn past its box
}

TEST_F(WizardTest, AListedUnitWhoseInformationIsGoneAsksForAUnit)
{
    open();
    click(wizard->promptPanel().readyButton());
    ASSERT_EQ(wait().messageText(), juce::String(wait().connectOneText)) << "seen empty once";
    // The id goes straight into the panel's list with no unit plugged, so looking up its
    // information finds nothing. The panel has to fall back to its request for a unit, not show an
    // empty one with a Begin button.
    wait().devices.setAlways({ 12345 }); // listed, its information gone since
    EXPECT_EQ(wait().messageText(), juce::String(wait().connectOneText));
    EXPECT_TRUE(wait().unitNameText().isEmpty());
    EXPECT_FALSE(wait().hasPicture());
    EXPECT_FALSE(wait().beginButton().isVisible());
    EXPECT_FALSE(wait().updateNowButton().isVisible());
}

TEST_F(ChecksTest, ClosingAtEveryStepLeavesNoRunAndAFreshWizard)
{
    for (int target = WirelessDiagnosticsComponent::Prompt; target <= WirelessDiagnosticsComponent::Done; ++target)
    {
        SCOPED_TRACE(target);
        open();
        hidsim::UnitHandle unit;
        if (target == WirelessDiagnosticsComponent::Warning)
            click(wizard->promptPanel().notReadyButton());
        else if (target == WirelessDiagnosticsComponent::WaitForDevice)
            click(wizard->promptPanel().readyButton());
        else if (target >= WirelessDiagnosticsComponent::FirmwareIntegrityCheck)
        {
            // begin() opens the wizard itself, so the showing from the top of the loop is ended
            // first.
            close();
            unit = begin(P::vesperTx);
            // One run for each check before the target: none for the firmware step, one for the
            // memory step. For later targets the limit stops the loop once both checks are done,
            // and the buttons are pressed below.
            for (int check = WirelessDiagnosticsComponent::FirmwareIntegrityCheck; check < target && check < 5; ++check)
                runToEnd();
            if (target >= WirelessDiagnosticsComponent::Report)
                pressEveryButton(unit);
            if (target == WirelessDiagnosticsComponent::Done)
                click(wizard->reportPanel().finishedButton());
        }
        ASSERT_EQ(mode(), Mode(target));
        // Gives a run that belongs to this step a turn, so that the close meets it at work. At the
        // steps without a run there is nothing to advance.
        slice();
        close();
        // Enough turns for a stopped run to end, and for a further run to show itself if the
        // ending wrongly started one.
        for (int i = 0; i < 5; ++i)
            slice();
        EXPECT_EQ(checker->mode(), Airlet2Checker::idleMode);
        EXPECT_TRUE(wizard->results.empty());
        open();
        EXPECT_EQ(visiblePanels(), std::vector<Mode> { WirelessDiagnosticsComponent::Prompt });
        close();
        // A handle of 0 is the default one: at the first three steps nothing was plugged.
        if (unit.value != 0)
            unplug(unit);
    }
}

// --- the window -----------------------------------------------------------------

class WindowTest : public DiagnosticsFixture
{
protected:
    // The window makes a wizard of its own on the fixture's table, session and checker.
    WindowTest()
    {
        window = std::make_unique<WirelessDiagnosticsWindow>(*table, *session, *checker, firmwareUpdateRequested);
    }
    // Taken down first, while the objects that the window was given still exist.
    ~WindowTest() override { window.reset(); }
    std::unique_ptr<WirelessDiagnosticsWindow> window;
};

TEST_F(WindowTest, OpensOnTheDesktopAboveTheOthersWithTheWizardBelowA21PixelTitleBar)
{
    auto& content = window->wizard();
    EXPECT_EQ(window->getContentComponent(), &content);
    EXPECT_EQ(content.getWidth(), 445);
    EXPECT_EQ(content.getHeight(), 350);
    const auto border = window->getBorderThickness();
    // The title bar lies between the window's border and its content, so positions are measured
    // from the border. The full height is the border's top and bottom, 21 and the wizard's 350.
    EXPECT_EQ(content.getY(), border.getTop() + 21);
    EXPECT_EQ(window->getHeight(), border.getTopAndBottom() + 21 + 350);
    EXPECT_EQ(window->getDesktopWindowStyleFlags(), 257);

    window->open(nullptr);
    ASSERT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_TRUE(window->shown.get());
    EXPECT_EQ(window->wizard().mode.get(), WirelessDiagnosticsComponent::Prompt);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return window->isShowing(); }, testing_support::boundedWaitMs(5000)));
    // Time for the window to be drawn after it is reported as showing. The picture below is taken
    // from the real window, not painted afresh like a snapshot.
    testing_support::pumpFor(300);
    testing_support::TempFolder temp;
    const auto shot = window_testing::grabWindow(*window->getPeer(), juce::File(temp.path()).getChildFile("w.png"));
    ASSERT_TRUE(shot.isValid());
    testing_support::keepScreenshot(shot, "window-prompt.png");
    const int top = border.getTop() + 21;
    EXPECT_TRUE(near(shot.getPixelAt(border.getLeft() + 4, top + 140), 0xff222222, 2))
        << drawing::hex(shot.getPixelAt(border.getLeft() + 4, top + 140));

    // The close button does nothing; the wizard's exit closes it.
    window->closeButtonPressed();
    EXPECT_TRUE(window->isOnDesktop());
    click(window->wizard().warningPanel().exitButton());
    EXPECT_FALSE(window->isOnDesktop());
    EXPECT_FALSE(window->shown.get());
}

} // namespace
