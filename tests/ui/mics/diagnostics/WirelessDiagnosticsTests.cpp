// The wireless diagnostics wizard: its showing, steps and session hold, the
// wait for exactly one unit, the integrity checks and the button test on the
// real self-check job, and the report and summary of the results.
#include "tests/ui/mics/diagnostics/DiagnosticsFixture.h"

#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/ProductPictures.h"
#include "ui/mics/diagnostics/PromptPanel.h"
#include "ui/mics/diagnostics/WaitForDevicePanel.h"
#include "ui/mics/diagnostics/WarningPanel.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace diagnostics_test;
using drawing::near;

// A click as the button's own: triggerClick posts it.
void click(juce::Button& button)
{
    button.triggerClick();
    testing_support::pumpPosted();
}

class WizardTest : public DiagnosticsFixture
{
protected:
    WirelessDiagnosticsComponent::WaitForDevicePanel& wait() { return wizard->waitForDevicePanel(); }

    // The panels that are visible, by the step each belongs to.
    std::vector<Mode> visiblePanels() const
    {
        std::vector<Mode> out;
        for (int m = WirelessDiagnosticsComponent::Prompt; m <= WirelessDiagnosticsComponent::Done; ++m)
            if (auto* p = wizard->panelFor(Mode(m)); p != nullptr && p->isVisible())
                out.push_back(Mode(m));
        return out;
    }

    // Until the wait panel's update question is answered.
    bool settled()
    {
        return testing_support::pumpUntil([&] { return !wait().awaitingAnswer(); }, 10000);
    }

    // Prompt, "I have all my devices ready", every unit unplugged once, then
    // this unit plugged and its answer in.
    hidsim::UnitHandle reachAcceptedUnit(std::uint16_t productId, std::shared_ptr<hidsim::WirelessUnit> model = nullptr,
                                         std::uint16_t release = 0x0123)
    {
        open();
        click(wizard->promptPanel().readyButton());
        auto unit = plug(productId, 1, std::move(model), release);
        settled();
        return unit;
    }
};

// --- D1: showing, steps, the hold ---------------------------------------------

TEST_F(WizardTest, ShowingStartsAFreshDiagnosisWithOnlyThePromptVisible)
{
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
        wizard->results[7].name = "left over";
        wizard->deviceId.set(7);
        int changes = 0;
        sigslot::scoped_connection counting = wizard->mode.changed.connect([&](Mode) { ++changes; });
        open();
        EXPECT_EQ(changes, c.changesExpected);
        EXPECT_EQ(mode(), WirelessDiagnosticsComponent::Prompt);
        EXPECT_TRUE(wizard->results.empty());
        EXPECT_EQ(wizard->deviceId.get(), -1);
        EXPECT_EQ(visiblePanels(), std::vector<Mode> { WirelessDiagnosticsComponent::Prompt });
        close();
    }
}

TEST_F(WizardTest, DrawsItsHeaderAboveThePanelsOnTheWizardsBackground)
{
    EXPECT_EQ(wizard->getWidth(), 445);
    EXPECT_EQ(wizard->getHeight(), 350);
    open();
    EXPECT_EQ(wizard->promptPanel().getBounds(), juce::Rectangle<int>(0, 129, 445, 221));
    EXPECT_EQ(wizard->promptPanel().readyButton().getBounds(), juce::Rectangle<int>(18, 133, 409, 33));
    EXPECT_EQ(wizard->promptPanel().notReadyButton().getBounds(), juce::Rectangle<int>(18, 172, 409, 33));
    const auto shot = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot, "wizard-prompt.png");
    EXPECT_TRUE(near(shot.getPixelAt(2, 2), 0xff2b2b2b)) << "the header's own backing";
    EXPECT_TRUE(near(shot.getPixelAt(2, 140), 0xff222222)) << drawing::hex(shot.getPixelAt(2, 140));
    EXPECT_TRUE(near(shot.getPixelAt(440, 345), 0xff222222));
}

TEST_F(WizardTest, TheIntroductionStepsFollowTheirButtons)
{
    open();
    auto& prompt = wizard->promptPanel();
    auto& warning = wizard->warningPanel();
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
    const BaseSessionInfo::UID uid(deviceKindForProductId(P::vesperTx), idOf(P::vesperTx));
    for (int i = 0; i < 8; ++i)
        tick();
    EXPECT_EQ(session->FindDevice(uid), nullptr);
    close();
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] {
            tick();
            return session->FindDevice(uid) != nullptr;
        },
        10000));
}

// --- D1: waiting for one unit -------------------------------------------------

TEST_F(WizardTest, AUnitPluggedBeforehandIsAcceptedOnlyAfterEveryUnitWasUnplugged)
{
    auto unit = plug(P::vesperTx);
    open();
    click(wizard->promptPanel().readyButton());
    EXPECT_EQ(wait().messageText(), juce::String(wait().disconnectAllText));
    EXPECT_FALSE(wait().beginButton().isVisible());

    unplug(unit);
    EXPECT_EQ(wait().messageText(), juce::String(wait().connectOneText));
    EXPECT_TRUE(wait().unitNameText().isEmpty());

    backend.replug(unit);
    tick();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(wait().messageText().isEmpty());
    EXPECT_EQ(wait().unitNameText(), "Vesper TX");
    EXPECT_EQ(wait().detailText(), "1.2.3");
    EXPECT_TRUE(wait().hasPicture());
    EXPECT_TRUE(wait().beginButton().isVisible());
    EXPECT_FALSE(wait().updateNowButton().isVisible());
    EXPECT_EQ(wait().beginButton().getBounds(), juce::Rectangle<int>(227, 172, 200, 33));
    EXPECT_EQ(wait().cancelButton().getBounds(), juce::Rectangle<int>(18, 172, 200, 33));

    const auto shot = drawing::snapshot(*wizard);
    testing_support::keepScreenshot(shot, "wizard-unit-accepted.png");
    // The picture's white box, centred at y 38 of the panel.
    const int boxX = (445 - 97) / 2;
    EXPECT_TRUE(near(shot.getPixelAt(boxX + 3, 129 + 38 + 3), 0xffffffff));
    EXPECT_TRUE(near(shot.getPixelAt(boxX - 3, 129 + 38 + 3), 0xff222222));
}

TEST_F(WizardTest, UnitsAreNamedWithTheirKind)
{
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
        close();
        unplug(unit);
    }
}

TEST_F(WizardTest, TwoUnitsAskForADisconnectAndRemovingOneAcceptsTheOther)
{
    auto first = reachAcceptedUnit(P::vesperTx);
    ASSERT_TRUE(wait().beginButton().isVisible());
    plug(P::minnowRx);
    EXPECT_EQ(wait().messageText(), juce::String(wait().disconnectAllText));
    EXPECT_FALSE(wait().beginButton().isVisible());
    EXPECT_TRUE(wait().unitNameText().isEmpty());
    EXPECT_EQ(wait().cancelButton().getBounds(), juce::Rectangle<int>(18, 172, 409, 33)) << "the whole row";

    unplug(first);
    ASSERT_TRUE(settled());
    EXPECT_EQ(wait().unitNameText(), "Minnow RX");
    EXPECT_TRUE(wait().beginButton().isVisible());
}

TEST_F(WizardTest, AUnitThatNeedsAnUpdateOffersOnlyUpdateNowWhichClosesTheWizardFirst)
{
    auto model = healthyModel();
    model->setUpdateReply('8', Bytes { 0 }); // the update-required flag set
    reachAcceptedUnit(P::sedge, model);
    EXPECT_EQ(wait().detailText(), juce::String(wait().updateRequiredText));
    EXPECT_FALSE(wait().beginButton().isVisible());
    ASSERT_TRUE(wait().updateNowButton().isVisible());
    EXPECT_EQ(wait().updateNowButton().getBounds(), juce::Rectangle<int>(227, 172, 200, 33));
    EXPECT_EQ(wait().cancelButton().getBounds(), juce::Rectangle<int>(18, 172, 200, 33));

    std::vector<std::string> order;
    sigslot::scoped_connection exitSeen = wizard->exitRequested.connect([&] { order.push_back("exit"); });
    sigslot::scoped_connection updateSeen = firmwareUpdateRequested.connect([&] { order.push_back("firmware"); });
    click(wait().updateNowButton());
    EXPECT_EQ(order, (std::vector<std::string> { "exit", "firmware" }));
}

TEST_F(WizardTest, TheUpdateQuestionLeavesTheMessageThreadFreeAndBothButtonsHiddenUntilAnswered)
{
    auto model = healthyModel();
    model->setUpdateReply('6', std::nullopt); // never answers
    open();
    click(wizard->promptPanel().readyButton());
    const auto before = clock.nowMs();
    auto unit = backend.plug({ testing_support::unitDesc(P::vesperTx, serialOf(P::vesperTx)), model });
    clock.advance(250);
    backend.flush();
    // The table announces the unit; the panel has asked, and not waited.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return wait().awaitingAnswer(); }, 5000));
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
    ASSERT_TRUE(testing_support::pumpUntil([&] { return wait().awaitingAnswer(); }, 5000));
    unplug(unit);
    EXPECT_FALSE(wait().awaitingAnswer());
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
        10000));
    session->FindDevice(uid)->info.chargeCaseSwitch4.set(true);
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
    EXPECT_EQ(wait().detailText(), "255.15.15");
}

TEST_F(WizardTest, BeginTakesTheOnlyUnitBeforeTheStepChangesAndTwoUnitsKeepTheOldValue)
{
    reachAcceptedUnit(P::vesperTx);
    int seenWhenChanged = -2;
    sigslot::scoped_connection watching = wizard->mode.changed.connect([&](Mode m) {
        if (m == WirelessDiagnosticsComponent::FirmwareIntegrityCheck)
            seenWhenChanged = wizard->deviceId.get();
    });
    click(wait().beginButton());
    EXPECT_EQ(seenWhenChanged, idOf(P::vesperTx));
    EXPECT_EQ(wizard->deviceId.get(), idOf(P::vesperTx));

    // With two units at that moment the id stays.
    plug(P::minnowRx);
    wizard->mode.set(WirelessDiagnosticsComponent::WaitForDevice);
    wizard->deviceId.set(42);
    wizard->mode.set(WirelessDiagnosticsComponent::FirmwareIntegrityCheck);
    EXPECT_EQ(wizard->deviceId.get(), 42);
}

// --- the window -----------------------------------------------------------------

class WindowTest : public DiagnosticsFixture
{
protected:
    WindowTest()
    {
        window = std::make_unique<WirelessDiagnosticsWindow>(*table, *session, *checker, firmwareUpdateRequested);
    }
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
    EXPECT_EQ(content.getY(), border.getTop() + 21);
    EXPECT_EQ(window->getHeight(), border.getTopAndBottom() + 21 + 350);
    EXPECT_EQ(window->getDesktopWindowStyleFlags(), 257);

    window->open(nullptr);
    ASSERT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_TRUE(window->shown.get());
    EXPECT_EQ(window->wizard().mode.get(), WirelessDiagnosticsComponent::Prompt);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return window->isShowing(); }, 5000));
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
