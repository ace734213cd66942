// The factory-reset window on the virtual display: how it opens over its
// owner, clicks through the window's peer, the picture box as the X server
// shows it.
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/reset/FactoryResetFixture.h"

namespace {

using namespace factory_reset_test;

const char* const englishTexts = R"("UNPLUG_ALL_TITLE" = "Unplug all Kelm devices"
"UNPLUG_ALL_MESSAGE" = "Please disconnect all Kelm devices from your computer and remove from any charge case."
"CONNECT_A_DEVICE_TITLE" = "Connect a device"
"CONNECT_A_DEVICE_MESSAGE" = "Please connect the device you wish to erase and reset."
"FACTORY_RESET" = "Factory Reset"
"FACTORY_RESET_MESSAGE" = "This will erase all content on the device."
"FACTORY_RESET_CONFIRMATION_MESSAGE" = "Are you sure you wish to proceed?\nThis cannot be undone."
"FACTORY_RESET_IN_PROGRESS_MESSAGE" = "Please do not unplug your device"
"CANCEL" = "Cancel"
"IM_SURE" = "I'm Sure"
"DONE" = "Done!"
)";

void save(const juce::Image& image, const juce::String& name)
{
    testing_support::keepScreenshot(image, name);
}

using testing_support::grabScreen;

class FactoryResetWindowTest : public FactoryResetFixture
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(englishTexts, false));
        host.setBounds(100, 80, 900, 600);
        host.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        host.setVisible(true);
        window = std::make_unique<FactoryResetWindow>(*table, *resetter, *updater, *session, clock);
        // The owner's side: the hold follows the window.
        holdLink = window->shown.changed.connect([this](bool v) { session->suspended.set(v); });
    }

    void TearDown() override
    {
        holdLink.disconnect();
        window.reset();
        host.removeFromDesktop();
        juce::LocalisedStrings::setCurrentMappings(nullptr);
    }

    void mouse(juce::ComponentPeer& peer, juce::Point<float> inPeer, int buttons)
    {
        testing_support::sendMouse(peer, inPeer, buttons);
    }

    // A click at the centre of c, handed to the window's peer.
    void click(juce::Component& c)
    {
        auto* peer = window->getPeer();
        ASSERT_NE(peer, nullptr);
        const auto at = peer->globalToLocal(c.getScreenBounds().getCentre().toFloat());
        mouse(*peer, at, 0);
        mouse(*peer, at, juce::ModifierKeys::leftButtonModifier);
        mouse(*peer, at, 0);
        pump();
    }

    // Once the X server shows the window: JUCE has then taken what the
    // window manager said of it, and what the window owes is painted.
    void settle()
    {
        ASSERT_NE(window->getPeer(), nullptr) << "the window on the desktop";
        ASSERT_TRUE(testing_support::awaitShownByXServer(*window, testing_support::boundedWaitMs()))
            << "the X server shows the window";
    }

    juce::Component host;
    sigslot::scoped_connection holdLink;
};

TEST_F(FactoryResetWindowTest, OpensOnTopCentredOverItsOwnerWithItsStyleFlags)
{
    plug(P::karstMini);
    window->Open(&host);
    ASSERT_NO_FATAL_FAILURE(settle());
    auto* peer = window->getPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->getStyleFlags(), 0x101);
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->shown.get());
    EXPECT_TRUE(session->suspended.get());
    EXPECT_EQ(window->getTitleBarHeight(), 21);
    EXPECT_EQ(window->getName(), "");
    EXPECT_EQ(window->component().getBounds().getWidth(), 445);
    EXPECT_EQ(window->component().getBounds().getHeight(), 139);
    EXPECT_EQ(window->getScreenBounds().getCentre(), host.getScreenBounds().getCentre());
    EXPECT_EQ(window->component().state.get(), Step::UnplugAll) << "one device at opening";

    // Closing: the window leaves the desktop, the hold ends with shown.
    click(window->component().cancel());
    EXPECT_FALSE(window->isOnDesktop());
    EXPECT_FALSE(window->shown.get());
    EXPECT_FALSE(session->suspended.get());
}

TEST_F(FactoryResetWindowTest, PeerClicksWalkFromReadyToConfirmAndTheScreenShowsThePictureBox)
{
    window->Open(&host);
    ASSERT_NO_FATAL_FAILURE(settle());
    auto& w = window->component();
    ASSERT_EQ(w.state.get(), Step::ConnectDevice);
    click(w.factoryReset());
    EXPECT_EQ(w.state.get(), Step::ConnectDevice) << "disabled in step 1";
    plug(P::quillonPlus);
    ASSERT_EQ(w.state.get(), Step::Ready);
    ASSERT_NO_FATAL_FAILURE(settle());

    const auto screen = grabScreen();
    ASSERT_TRUE(screen.isValid());
    save(screen, "factory-reset-ready.png");
    save(drawing::snapshot(*window), "factory-reset-ready-window.png");
    const auto box = FactoryResetComponent::pictureBox() + w.getScreenPosition();
    EXPECT_EQ(drawing::hex(screen.getPixelAt(box.getX(), box.getCentreY())), "ff656565");
    EXPECT_EQ(drawing::hex(screen.getPixelAt(box.getX() + 3, box.getY() + 3)), "ff444548");
    EXPECT_EQ(drawing::hex(screen.getPixelAt(box.getX() - 2, box.getCentreY())), "ff1e1e1e");

    click(w.factoryReset());
    EXPECT_EQ(w.state.get(), Step::Confirm);
    click(w.imSure());
    EXPECT_EQ(updater->targetId.get(), idOf(P::quillonPlus));
    ASSERT_NO_FATAL_FAILURE(settle());
    save(grabScreen(), "factory-reset-confirm.png");

    updater->stateChanged(FirmwareUpdater::Updating);
    updater->progress.set(0.4);
    updater->message.set("Device");
    pump();
    ASSERT_EQ(w.state.get(), Step::FirmwareUpdate);
    EXPECT_TRUE(window->busy.get());
    ASSERT_NO_FATAL_FAILURE(settle());
    save(grabScreen(), "factory-reset-updating.png");
    click(w.cancel());
    EXPECT_TRUE(window->isOnDesktop()) << "no way out while updating";
}

} // namespace
