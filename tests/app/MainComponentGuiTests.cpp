// The main component of the whole program in process, on the virtual display
// with its engine on the virtual HID backend: what it shows after start-up,
// the order and layout of its children, the space bar, the overlays as they
// paint, and the windows its requests open.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/ApplicationSettings.h"
#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/AppSettings.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/popups/AudioSetupOverlay.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/popups/EffectsPopup.h"
#include "app/popups/LicencesTreeDevicePop.h"
#include "app/popups/PresentInfoPopup.h"
#include "app/popups/ResetDeviceLockout.h"
#include "app/popups/ResetTreeDevicePop.h"
#include "app/popups/SIPCallRatingPopup.h"
#include "app/popups/SIPConfigPopup.h"
#include "app/popups/TidelConfigPopup.h"
#include "app/popups/TidelInfoPop.h"
#include "app/popups/UnrecognizedUSBMicPopup.h"
#include "app/recordings/RecordingsPanel.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/ConnectedDevices.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "audio/playback/FilePlayer.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "library/OrvaneContents.h"
#include "session/OrvanePropertyEngine.h"
#include "session/OrvaneSession.h"
#include "sync/records/ChannelRecords.h"
#include "tests/support/BackendPump.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/reset/FactoryResetWindow.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "ui/common/OnboardRecordingsWindow.h"
#include "ui/common/OrvaneUpdateWindow.h"
#include "ui/common/ProgressOverlay.h"
#include "ui/common/FillComponent.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsWindow.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// The second colour is a packed ARGB value. The tolerance applies to red, green and blue one by
// one, and alpha must match exactly, so 0xff131313 is near 0xff121212 at tolerance 1 while
// 0xfe121212 is not at any tolerance.
bool near(juce::Colour a, juce::uint32 b, int tolerance = 0)
{
    const juce::Colour c(b);
    return std::abs(a.getRed() - c.getRed()) <= tolerance && std::abs(a.getGreen() - c.getGreen()) <= tolerance
           && std::abs(a.getBlue() - c.getBlue()) <= tolerance && a.getAlpha() == c.getAlpha();
}

// The brightest pixel's red value in a rectangle of an image.
int brightestIn(const juce::Image& image, juce::Rectangle<int> area)
{
    // Starting from zero means an area that is empty, or lies wholly outside the image, gives 0
    // rather than an error. A test that expects 0 therefore also passes if its rectangle misses
    // the picture, so keep rectangles in step with the layout.
    int best = 0;
    // Clipping first keeps getPixelAt within the image. Only red is read, which is enough for the
    // greys, white and black these tests look for; a saturated blue or green would count as dark.
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max(best, int(image.getPixelAt(x, y).getRed()));
    return best;
}

// Builds the whole program afresh for each test and ends it afterwards. Tests act either on the
// program's own main component, through main, or on a second one from makeOwnMainComponent that
// shares the engine. Because the engine is shared, a change to one of its properties reaches both
// components.
class MainComponentOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings file is written before the application exists, so start-up reads a known
        // file in the temporary folder instead of whatever the user running the tests has.
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        ASSERT_TRUE(app_test::writeSettingsFile(settingsFile, {}));
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        // The backend has to be handed over before the platform is moved into the application on
        // the next line; after the move the local pointer is null.
        platform->hid = &backend;
        app = app_test::makeApplication(std::move(platform));
        main = app_test::startMainComponent(*app);
        // A fatal failure here leaves engine null, which is harmless because GoogleTest then skips
        // the test body and goes straight to TearDown.
        ASSERT_NE(main, nullptr);
        engine = app->engineObject();
    }

    // The application is ended here rather than left to the member destructors, while the backend,
    // the plugged units and the folder all still exist.
    void TearDown() override { app_test::endApplication(app); }

    // A second main component over the program's engine, off the desktop,
    // with a busy flag and title colour of its own.
    std::unique_ptr<MainComponent> makeOwnMainComponent()
    {
        // The busy flag, restart signal and title are references to fixture members, while the
        // rest comes from the running program. Tests keep the result in a local variable, so it is
        // destroyed before TearDown ends the engine it listens to.
        return std::make_unique<MainComponent>(*engine, *engine->session, *app->settingsObject(),
                                               *app->outputDeviceWatcherObject(), busy, restart,
                                               engine->session->GetSyncClient(), *engine->brightness,
                                               *engine->soundPads, *engine->currentShow, *engine->padRecorder, title);
    }

    // Plugs a unit and waits until the program's HID table lists it (or, for
    // a product the program does not take on, until the bus has settled).
    void plugUnit(std::uint16_t productId, const std::string& serial, bool listed)
    {
        const bool isConsole = productId == ProductIds::mixaraStudio;
        auto desc = isConsole ? hidsim::FakeConsole::consoleDescription(serial)
                              : testing_support::unitDesc(productId, serial);
        // The id is computed from vendor, product and serial in the same way tests later build a
        // UID for the unit, so a serial number is all a test needs to find its device again.
        const int id = HidDevices::MakeDeviceId(desc.vendorId, desc.productId, desc.serial);
        // Keeping the handle lets a test unplug the latest unit with units.back(). Only the studio
        // console gets a simulated device behind it; other products are plugged with a description
        // alone.
        units.push_back(backend.plug({ desc, isConsole ? console : nullptr }));
        if (listed)
            ASSERT_TRUE(testing_support::pumpFlushingUntil(
                backend, [&] { return engine->hidDevices->Contains(id); }, testing_support::boundedWaitMs(10000)));
        else
            testing_support::pumpFlushingFor(backend, 600);
    }

    // The order of the members matters. The folder's initialiser reads temp, so temp comes first,
    // and since members are destroyed in reverse order, the application goes before the unit
    // handles, the fake console, the backend and the temporary folder.
    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    hidsim::VirtualHidBackend backend; // outlives the program, which talks to it
    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>();
    std::vector<hidsim::UnitHandle> units;
    std::unique_ptr<OrvaneApplication> app;
    // Plain pointers into the running application, set by SetUp. The fixture never deletes them,
    // and they must not be used once TearDown has ended the program.
    OrvaneEngine* engine = nullptr;
    MainComponent* main = nullptr;

    // These three belong to components made by makeOwnMainComponent. The program's own main
    // component works with the main window's busy flag and title colour instead, so setting these
    // leaves the real window alone.
    Property_Base<bool> busy { false };
    Property_Base<juce::Colour> title;
    sigslot::signal_st<> restart;
};

TEST_F(MainComponentOnScreen, AfterStartOnlyTheSidebarTheRightPanelAndTheNoDevicesOverlayShow)
{
    // The same 25 children are listed one by one in the build order test, and the layout test
    // accounts for them as 13 full-area children, 11 right-area children and the sidebar. A new
    // child needs a change in all three places.
    ASSERT_EQ(main->getNumChildComponents(), 25);
    int visible = 0;
    for (auto* child : main->getChildren())
        visible += child->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 3);
    EXPECT_TRUE(main->sidebar->isVisible());
    EXPECT_TRUE(main->rightPanel->isVisible());
    // The program lists nothing yet, so the overlay covers the window.
    EXPECT_TRUE(main->noDevicesOverlay->isVisible());
    EXPECT_EQ(app->mainWindowObject()->titleColour.get(), juce::Colour(MainComponent::noDeviceTitleColour));
    EXPECT_FALSE(main->dimmer->isVisible());

    // These four are windows of their own rather than children, so the count of visible children
    // above says nothing about them. They exist from the start and must stay off the desktop until
    // something asks for them.
    for (const juce::Component* window : std::initializer_list<const juce::Component*> {
             main->firmwareUpdateWindow.get(), main->factoryResetWindow.get(), main->wirelessDiagnosticsWindow.get(),
             main->onboardRecordingsWindow.get() })
        EXPECT_FALSE(window->isOnDesktop()) << window->getName();
    EXPECT_TRUE(engine->interactionEnabled.get());
    EXPECT_FALSE(app->mainWindowObject()->windowBusy.get());
    EXPECT_TRUE(main->isOpaque());
    EXPECT_EQ(main->getBounds().getWidth(), MainComponent::defaultWidth);
    EXPECT_EQ(main->getBounds().getHeight(), MainComponent::defaultHeight);
}

// Reads real screen pixels, so it covers the window, its title bar offset and the painting that
// reaches the display. The snapshot test further down checks the same overlay in more detail
// without a screen.
TEST_F(MainComponentOnScreen, TheXServerShowsTheNoDevicesOverlayBelowTheTitleBar)
{
    auto* window = app->mainWindowObject();
    window->toFront(false);
    // The paint and the raise both travel through the message loop and the X server, so the loop
    // has to run for a while before the screen is grabbed.
    pumpFor(300);
    const auto screen = testing_support::grabScreen();
    ASSERT_TRUE(screen.isValid());
    // A clipped image shares its pixels with the image it was cut from; the copy makes the shot
    // independent of the full screen grab.
    const auto shot = screen.getClippedImage(window->getScreenBounds()).createCopy();
    testing_support::keepScreenshot(shot, "main-window-no-devices.png");
    // The shot includes the title bar but the component's coordinates start below it, so every y
    // taken from the overlay's layout is shifted by this height.
    constexpr int top = OrvaneApplication::MainWindow::titleBarHeight;
    EXPECT_EQ(shot.getPixelAt(5, top + 5).getARGB(), 0xff212121u) << "the overlay over the sidebar";
    EXPECT_EQ(shot.getPixelAt(1100, top + 300).getARGB(), 0xff212121u) << "and over the right-hand panel";
    EXPECT_EQ(shot.getPixelAt(499 + 80, top + 188 + 90).getARGB(), 0xffeaeaeau) << "the picture";
    EXPECT_EQ(brightestIn(shot, { 0, top + 431, 1200, 21 }), 0xff) << "the text";
}

TEST_F(MainComponentOnScreen, ChildrenLieInTheirBuildOrder)
{
    // Later children lie above earlier ones.
    const std::vector<const juce::Component*> expected {
        main->sidebar.get(),
        main->rightPanel.get(),
        main->noDevicesOverlay.get(),
        main->appSettings.get(),
        main->dimmer.get(),
        main->progressOverlay.get(),
        main->chanConfigPopup.get(),
        main->tidelConfigPopup.get(),
        main->presentInfoPopup.get(),
        main->audioSetupOverlay.get(),
        main->resetDeviceLockout.get(),
        main->resetTreeDevicePop.get(),
        main->licencesTreeDevicePop.get(),
        main->tidelInfoPop.get(),
        main->sipConfigPopup.get(),
        main->unrecognizedUSBMicPopup.get(),
        main->sipCallRatingPopup.get(),
        // Added with their connections.
        main->effectsPopup.get(),
        main->savePresetPopup.get(),
        main->deletePresetPopup.get(),
        main->messagePopup.get(),
        main->syncingOverlay.get(),
        main->lumaraProgressOverlay.get(),
        main->updatePrompt.get(),
        main->updateWindow.get(),
    };
    // The count is fatal when wrong, since the loop below indexes both lists by the same number
    // and would otherwise run past the shorter one.
    ASSERT_EQ(main->getNumChildComponents(), int(expected.size()));
    for (int i = 0; i < int(expected.size()); ++i)
        EXPECT_EQ(main->getChildComponent(i), expected[size_t(i)]) << "child " << i;
}

TEST_F(MainComponentOnScreen, LaysTheSidebarTheRightAreaAndTheFullAreaOutAtAnyWidth)
{
    // A component off the desktop can be resized freely without the main window, its title bar or
    // a window manager having a say in the size.
    auto own = makeOwnMainComponent();
    MainComponent& m = *own;
    // These cover the whole component, sidebar included, whereas the next list starts at the
    // sidebar's right edge.
    const std::vector<const juce::Component*> fullArea {
        m.noDevicesOverlay.get(),      m.dimmer.get(),
        m.progressOverlay.get(),       m.effectsPopup.get(),
        m.updatePrompt.get(),          m.updateWindow.get(),
        m.audioSetupOverlay.get(),     m.presentInfoPopup.get(),
        m.resetDeviceLockout.get(),    m.resetTreeDevicePop.get(),
        m.licencesTreeDevicePop.get(), m.tidelInfoPop.get(),
        m.lumaraProgressOverlay.get(),
    };
    const std::vector<const juce::Component*> rightArea {
        m.rightPanel.get(),         m.appSettings.get(),
        m.savePresetPopup.get(),    m.deletePresetPopup.get(),
        m.messagePopup.get(),       m.chanConfigPopup.get(),
        m.tidelConfigPopup.get(),   m.syncingOverlay.get(),
        m.sipConfigPopup.get(),     m.unrecognizedUSBMicPopup.get(),
        m.sipCallRatingPopup.get(),
    };
    // The extra one is the sidebar. The sum forces any newly added child to be put in one of the
    // two lists, so that its bounds are checked too.
    ASSERT_EQ(fullArea.size() + rightArea.size() + 1, size_t(m.getNumChildComponents()));

    struct Case
    {
        int width, height, sidebar;
    };
    // The sidebar takes 311 pixels or the whole width if that is less. At 1200 the right area is
    // 1200 - 311 = 889 wide; at 300 the sidebar shrinks to 300 and the right area has no width; at
    // 311 the sidebar just fits and the right area is again empty.
    for (const auto& c : { Case { 1200, 649, 311 }, Case { 300, 649, 300 }, Case { 311, 400, 311 } })
    {
        m.setSize(c.width, c.height);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(m.sidebar->getBounds(), juce::Rectangle<int>(0, 0, c.sidebar, c.height));
        for (const auto* child : fullArea)
            EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(0, 0, c.width, c.height)) << typeid(*child).name();
        for (const auto* child : rightArea)
            EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(c.sidebar, 0, c.width - c.sidebar, c.height))
                << typeid(*child).name();
    }
}

TEST_F(MainComponentOnScreen, TheSpaceBarAloneTogglesTheOneSelectedRecordingWhileNothingIsBusy)
{
    // A one-second recording the player opens.
    const auto wav = folder.getChildFile("take.wav");
    {
        // The writer lives in a block of its own. Destroying it at the closing brace completes the
        // WAV header and closes the stream it owns, and only then can the player open a finished
        // file.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::FileOutputStream(wav), 48000.0, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> silence(1, 48000);
        silence.clear();
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(silence, 0, silence.getNumSamples()));
    }
    auto& player = *engine->player;
    auto& selection = engine->contents->selectedIndex;
    auto& windowBusy = app->mainWindowObject()->windowBusy;

    const juce::KeyPress space(juce::KeyPress::spaceKey);
    using M = juce::ModifierKeys;
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        juce::StringArray files;
        // Zero or above is the index of the one selected recording. The table below uses -1 for no
        // selection and -2 for several.
        int selected;
        bool busy;
    };
    const juce::StringArray loaded { wav.getFullPathName() };
    // Each row spoils one condition and leaves the others good, so a row that fails points
    // straight at the check that went missing. For example, the row with shift has a loaded file,
    // selection 0 and an idle window.
    const Case refused[] = {
        { "with shift", juce::KeyPress(' ', M(M::shiftModifier), ' '), loaded, 0, false },
        { "with control", juce::KeyPress(' ', M(M::ctrlModifier), ' '), loaded, 0, false },
        { "with alt", juce::KeyPress(' ', M(M::altModifier), ' '), loaded, 0, false },
        { "another key", juce::KeyPress('a'), loaded, 0, false },
        { "nothing loaded", space, {}, 0, false },
        { "an empty first name", space, juce::StringArray { "" }, 0, false },
        { "no recording selected", space, loaded, -1, false },
        { "several selected", space, loaded, -2, false },
        { "a window busy", space, loaded, 0, true },
    };
    for (const auto& c : refused)
    {
        player.files.set(c.files);
        selection.set(c.selected);
        windowBusy.set(c.busy);
        // The key handler is called directly, so keyboard focus plays no part. Returning false
        // means the key was not used, which in JUCE lets it travel on to other components.
        EXPECT_FALSE(main->keyPressed(c.key)) << c.what;
        EXPECT_FALSE(player.playing.get()) << c.what;
    }

    // The last refused row left the window busy, so the flag has to be cleared before a press can
    // be accepted.
    windowBusy.set(false);
    player.files.set(loaded);
    // Index 3 with a single loaded file shows that the check asks for one selected recording, not
    // for an index within the player's list of files.
    selection.set(3);
    // The player opens its file while the message loop runs, so a press sent straight after
    // setting the list could arrive before there is anything to play.
    ASSERT_TRUE(pumpUntil([&] { return player.IsOpen(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(main->keyPressed(space));
    EXPECT_TRUE(player.playing.get());
    EXPECT_TRUE(main->keyPressed(space));
    EXPECT_FALSE(player.playing.get());
    player.files.set({});
}

TEST_F(MainComponentOnScreen, TheNoDevicesOverlayPaintsItsPictureAndTextWhereTheyBelong)
{
    auto& overlay = *main->noDevicesOverlay;
    // The snapshot paints the overlay by itself into an image, so neither siblings nor the desktop
    // affect the pixels, and image coordinates equal the overlay's own.
    const auto image = overlay.createComponentSnapshot(overlay.getLocalBounds(), false);
    testing_support::keepScreenshot(image, "main-no-devices.png");
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0xff212121u);
    // The plug's body, inside the picture's box at (499, 188, 202, 201).
    EXPECT_EQ(image.getPixelAt(499 + 80, 188 + 90).getARGB(), 0xffeaeaeau);
    EXPECT_EQ(image.getPixelAt(495, 300).getARGB(), 0xff212121u) << "left of the picture";
    // Counts the rows whose brightest pixel is exactly the picture's light grey. The picture's box
    // is 201 rows high, so more than 100 such rows shows it was drawn at about its full size and
    // not as a sliver.
    int pictureRows = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        if (brightestIn(image, { 0, y, image.getWidth(), 1 }) == 0xea)
            ++pictureRows;
    EXPECT_GT(pictureRows, 100);
    // This and the next three checks walk down the overlay in bands: empty to 188, the picture to
    // 188 + 201 = 389, empty to 431, text for 21 rows to 452, then empty to the bottom at 649.
    EXPECT_EQ(brightestIn(image, { 0, 0, 1200, 188 }), 0x21) << "nothing above the picture";
    EXPECT_EQ(brightestIn(image, { 0, 389, 1200, 431 - 389 }), 0x21) << "nothing between picture and text";
    EXPECT_EQ(brightestIn(image, { 0, 431, 1200, 21 }), 0xff) << "the white text";
    EXPECT_EQ(brightestIn(image, { 0, 452, 1200, 649 - 452 }), 0x21) << "nothing below the text";

    // Too short for the text: only the picture.
    overlay.setSize(1200, 431);
    const auto shortImage = overlay.createComponentSnapshot(overlay.getLocalBounds(), false);
    // With a height of 431 the text's first row would be the first one below the edge. The 42 rows
    // under the picture must stay plain background, so the text is left out rather than moved up.
    EXPECT_EQ(brightestIn(shortImage, { 0, 389, 1200, 42 }), 0x21);
    EXPECT_EQ(shortImage.getPixelAt(499 + 80, 188 + 90).getARGB(), 0xffeaeaeau);
    // The test resized the overlay behind its parent's back; laying out the parent again gives it
    // back its proper bounds.
    main->resized();
}

TEST_F(MainComponentOnScreen, TheSyncingOverlayLaysItsTitleLabelAndButtonInBands)
{
    auto own = makeOwnMainComponent();
    auto& overlay = *own->syncingOverlay;
    overlay.shown.set(true);
    EXPECT_TRUE(overlay.isVisible());
    // The overlay covers the right area, which starts at the sidebar's 311 pixels and is 1200 -
    // 311 = 889 wide. The bands checked below use this width.
    ASSERT_EQ(overlay.getBounds(), juce::Rectangle<int>(311, 0, 889, 649));

    const auto image = overlay.createComponentSnapshot(overlay.getLocalBounds(), false);
    testing_support::keepScreenshot(image, "main-syncing.png");
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0xcc000000u) << "the veil, over nothing in the snapshot";
    // The veil is black, so its red value is 0 whatever its alpha, and any brighter value in a
    // band must come from text or the icon.
    EXPECT_EQ(brightestIn(image, { 0, 0, 889, 200 }), 0) << "nothing above the title";
    EXPECT_GT(brightestIn(image, { 0, 200, 889, 50 }), 0xf0) << "the title";
    EXPECT_EQ(brightestIn(image, { 0, 250, 889, 45 }), 0) << "no label while synchronising";
    EXPECT_GT(brightestIn(image, { 405, 295, 80, 80 }), 0xf0) << "the synchronising icon";
    EXPECT_EQ(brightestIn(image, { 0, 375, 889, 274 }), 0) << "nothing below the button";
    EXPECT_FALSE(overlay.messageLabel.isVisible());

    // A failure shows its text and the retry icon; the button asks for a retry.
    int retries = 0;
    // The connection is scoped, so it ends with the test, before the overlay it listens to is
    // destroyed.
    sigslot::scoped_connection counting = overlay.retryRequest.connect([&] { ++retries; });
    overlay.retryButton.triggerClick();
    // triggerClick posts the click as a message instead of running it at once. Without pumping,
    // the count would be zero even if the button did ask for a retry.
    pumpFor(50);
    EXPECT_EQ(retries, 0) << "while synchronising the button does nothing";
    overlay.failureText.set("Sync failed");
    EXPECT_TRUE(overlay.messageLabel.isVisible());
    EXPECT_EQ(overlay.messageLabel.getText(), juce::String("Sync failed"));
    overlay.retryButton.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return retries == 1; }, testing_support::boundedWaitMs(2000)));
    const auto failed = overlay.createComponentSnapshot(overlay.getLocalBounds(), false);
    testing_support::keepScreenshot(failed, "main-sync-failure.png");
    EXPECT_GT(brightestIn(failed, { 0, 255, 889, 20 }), 0xf0) << "the label";

    // Hidden and shown again, it starts synchronising.
    overlay.shown.set(false);
    EXPECT_FALSE(overlay.isVisible());
    // Hiding alone already clears the failure text, so the old message cannot appear for a moment
    // the next time the overlay is shown.
    EXPECT_TRUE(overlay.failureText.get().isEmpty());

    struct Band
    {
        int height;
        juce::Rectangle<int> title, label, button;
    };
    // The title starts at 200 and the label at 255, each cut off at the bottom edge. The button
    // keeps its 80 pixels, centred on what is left of a row from 295 to 375. At height 330, 35
    // rows are left, centred on 312.5, so the button starts at 272. At 225 the row is empty at the
    // bottom edge and the button starts at 225 - 40 = 185, reaching past the overlay.
    const Band bands[] = {
        { 649, { 0, 200, 889, 50 }, { 0, 255, 889, 20 }, { 404, 295, 80, 80 } },
        { 330, { 0, 200, 889, 50 }, { 0, 255, 889, 20 }, { 404, 272, 80, 80 } },
        { 225, { 0, 200, 889, 25 }, { 0, 225, 889, 0 }, { 404, 185, 80, 80 } },
        { 210, { 0, 200, 889, 10 }, { 0, 210, 889, 0 }, { 404, 170, 80, 80 } },
        { 200, { 0, 200, 889, 0 }, { 0, 200, 889, 0 }, { 404, 160, 80, 80 } },
        { 100, { 0, 100, 889, 0 }, { 0, 100, 889, 0 }, { 404, 60, 80, 80 } },
    };
    for (const auto& b : bands)
    {
        SCOPED_TRACE(b.height);
        overlay.setSize(889, b.height);
        EXPECT_EQ(overlay.titleBounds(), b.title);
        EXPECT_EQ(overlay.messageLabel.getBounds(), b.label);
        EXPECT_EQ(overlay.retryButton.getBounds(), b.button);
    }
}

TEST_F(MainComponentOnScreen, TheDimmerDarkensEverythingWhileTheWindowIsBusy)
{
    auto own = makeOwnMainComponent();
    // A device listed: the sidebar in the title bar's colour, nothing over it.
    own->noDevicesOverlay->setVisible(false);
    title.set(juce::Colour(MainComponent::deviceTitleColour));
    // Its settings page on the right.
    engine->settingsPageDevice.set(UID(BaseSessionInfo::Sable2, 3));
    // The point (100, 300) lies in the sidebar, left of 311. Every call paints the component anew,
    // so the same probe serves before and after the dimming.
    auto probe = [&] { return own->createComponentSnapshot({ 0, 0, 1200, 649 }, false).getPixelAt(100, 300); };
    EXPECT_TRUE(near(probe(), 0xff2d2d2d)) << probe().toDisplayString(true);
    // Taken before the dimming, from a point in the right area, as the base from which the
    // expected dimmed colour is worked out.
    const auto page = own->createComponentSnapshot({ 0, 0, 1200, 649 }, false).getPixelAt(800, 300);

    busy.set(true);
    EXPECT_TRUE(own->dimmer->isVisible());
    const auto dimmed = own->createComponentSnapshot({ 0, 0, 1200, 649 }, false);
    testing_support::keepScreenshot(dimmed, "main-dimmed.png");
    // Dimming takes 0x2d, which is 45, to 0x12, which is 18: a factor of 0.4. The same factor is
    // applied below to whatever colour the settings page has there, so a channel of 200 should
    // come out as 80.
    EXPECT_TRUE(near(dimmed.getPixelAt(100, 300), 0xff121212, 1)) << dimmed.getPixelAt(100, 300).toDisplayString(true);
    // As the sidebar: 0x2d to 0x12.
    const auto darkened = juce::Colour::fromRGB(juce::uint8(page.getRed() * 0x12 / 0x2d),
                                                juce::uint8(page.getGreen() * 0x12 / 0x2d),
                                                juce::uint8(page.getBlue() * 0x12 / 0x2d));
    // The tolerance of 2 absorbs rounding, since the expected value is cut down by integer
    // division while the painted one comes from blending.
    EXPECT_TRUE(near(dimmed.getPixelAt(800, 300), darkened.getARGB(), 2))
        << "the settings page dimmed likewise: " << dimmed.getPixelAt(800, 300).toDisplayString(true) << " from "
        << page.toDisplayString(true);
    // A black page would satisfy the ratio without any dimming, as 0 times 0.4 is still 0.
    // Requiring a real drop in red rules that out.
    EXPECT_GT(page.getRed(), dimmed.getPixelAt(800, 300).getRed());

    busy.set(false);
    EXPECT_FALSE(own->dimmer->isVisible());
    EXPECT_TRUE(near(probe(), 0xff2d2d2d));
}

// The three windows a request opens, with what their shown flag holds.
struct WindowCase
{
    const char* what;
    // A pointer to a member rather than to a signal, so one table can serve whichever main
    // component a test applies it to.
    sigslot::signal<> MainComponent::*request;
    // The windows are of unrelated types, so small functions give access to the common component
    // base and, in the next field, to each window's shown flag.
    juce::Component* (*window)(MainComponent&);
    Property_Base<bool>* (*shown)(MainComponent&);
    // Whether the session is suspended while this window is open, which keeps it from taking on
    // newly plugged devices.
    bool holdsNewDevices;
};

// The two-window test refers to these rows by index, so their order matters: 0 firmware, 1 factory
// reset, 2 diagnostics. The first function of each row spells out its return type because the
// deduced one would be the window's own type, which does not match the field.
const WindowCase windowCases[] = {
    { "firmware", &MainComponent::firmwareUpdateRequest,
      [](MainComponent& m) -> juce::Component* { return m.firmwareUpdateWindow.get(); },
      [](MainComponent& m) { return &m.firmwareUpdateWindow->shown; }, false },
    { "factory reset", &MainComponent::factoryResetRequest,
      [](MainComponent& m) -> juce::Component* { return m.factoryResetWindow.get(); },
      [](MainComponent& m) { return &m.factoryResetWindow->shown; }, true },
    { "diagnostics", &MainComponent::wirelessDiagnosticsRequest,
      [](MainComponent& m) -> juce::Component* { return m.wirelessDiagnosticsWindow.get(); },
      [](MainComponent& m) { return &m.wirelessDiagnosticsWindow->shown; }, true },
};

TEST_F(MainComponentOnScreen, ARequestOpensItsWindowAndASecondOnlyBringsItForward)
{
    auto& windowBusy = app->mainWindowObject()->windowBusy;
    for (const auto& c : windowCases)
    {
        SCOPED_TRACE(c.what);
        auto* window = c.window(*main);
        auto& shown = *c.shown(*main);
        (main->*c.request)();
        // Fatal, because the steps below use the window's peer, and a component has none until it
        // is on the desktop.
        ASSERT_TRUE(window->isOnDesktop());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isAlwaysOnTop());
        EXPECT_TRUE(shown.get());
        EXPECT_TRUE(windowBusy.get());
        EXPECT_TRUE(main->dimmer->isVisible());
        EXPECT_EQ(engine->session->suspended.get(), c.holdsNewDevices);
        ASSERT_TRUE(pumpUntil([&] { return window->isShowing(); }, testing_support::boundedWaitMs(5000)));

        // Moved by the user, then asked for again: same peer, same place.
        const auto* peer = window->getPeer();
        // An odd offset from the opening position makes a second request that places the window
        // anew show up as changed bounds. Comparing the peer likewise reveals a window that was
        // taken off the desktop and added again.
        window->setTopLeftPosition(window->getX() + 17, window->getY() + 11);
        pumpFor(100);
        const auto moved = window->getBounds();
        (main->*c.request)();
        EXPECT_EQ(window->getPeer(), peer);
        EXPECT_EQ(window->getBounds(), moved);
        EXPECT_TRUE(shown.get());

        // Closed by its own controls: off the desktop, nothing busy or held.
        if (auto* diagnostics = dynamic_cast<WirelessDiagnosticsWindow*>(window))
            diagnostics->closeRequested();
        else if (auto* wizard = dynamic_cast<FactoryResetWindow*>(window))
            wizard->component().closeRequested();
        else
        {
            // The firmware window is closed by hand in two steps: the flag goes down first, then
            // the window leaves the desktop. The other two do both through their own close
            // request.
            shown.set(false);
            window->removeFromDesktop();
        }
        EXPECT_FALSE(window->isOnDesktop());
        EXPECT_FALSE(shown.get());
        EXPECT_FALSE(windowBusy.get());
        EXPECT_FALSE(main->dimmer->isVisible());
        // Everything is back as it was, which the next row relies on: it expects the busy flag and
        // the suspension to come from its own window alone.
        EXPECT_FALSE(engine->session->suspended.get());
    }
}

// Two windows open at once, the first closed: what the second still holds,
// and a console plugged meanwhile taken on only once no holding window is open.
TEST_F(MainComponentOnScreen, ClosingOneOfTwoOpenWindowsLeavesTheOthersHoldAndBusyFlagStanding)
{
    auto& windowBusy = app->mainWindowObject()->windowBusy;
    const auto close = [&](const WindowCase& c) {
        auto* window = c.window(*main);
        if (auto* diagnostics = dynamic_cast<WirelessDiagnosticsWindow*>(window))
            diagnostics->closeRequested();
        else if (auto* wizard = dynamic_cast<FactoryResetWindow*>(window))
            wizard->component().closeRequested();
        else
        {
            c.shown(*main)->set(false);
            window->removeFromDesktop();
        }
    };
    // Every pair contains the diagnostics window, closed once first and once second against each
    // of the other two. That is why its shown flag can be asserted for every pair below.
    const struct
    {
        const WindowCase& first;
        const WindowCase& second;
    } pairs[] = {
        { windowCases[1], windowCases[2] },
        { windowCases[2], windowCases[1] },
        { windowCases[0], windowCases[2] },
        { windowCases[2], windowCases[0] },
    };
    // Counting on gives each pair's console a new serial and so a new device id; a console
    // remembered from an earlier pair cannot pass for the one just plugged.
    int serial = 0;
    for (const auto& p : pairs)
    {
        SCOPED_TRACE(std::string(p.first.what) + " closed before " + p.second.what);
        (main->*p.first.request)();
        (main->*p.second.request)();
        ASSERT_TRUE(main->wirelessDiagnosticsWindow->shown.get());
        EXPECT_TRUE(engine->session->suspended.get());

        const std::string name = "HOLD-" + std::to_string(++serial);
        // The HID table lists the unit even though the session is suspended. This wait therefore
        // proves the program has seen the console, and that only the session is holding it back.
        plugUnit(ProductIds::mixaraStudio, name, true);
        const UID unit(BaseSessionInfo::MixaraStudio,
                       HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::mixaraStudio, name));
        close(p.first);
        EXPECT_TRUE(windowBusy.get());
        EXPECT_TRUE(main->dimmer->isVisible());
        // The suspension follows the window still open. With the diagnostics closed and the
        // firmware window left, it is lifted already at this point, although the busy flag stays
        // up.
        EXPECT_EQ(engine->session->suspended.get(), p.second.holdsNewDevices);
        if (p.second.holdsNewDevices)
        {
            // Time for the session to take the console on by mistake; without the wait, the check
            // for its absence would pass simply by being early.
            testing_support::pumpFlushingFor(backend, 300);
            EXPECT_EQ(engine->session->FindDevice(unit), nullptr) << "taken on while the diagnostics test a unit";
        }

        close(p.second);
        EXPECT_FALSE(windowBusy.get());
        EXPECT_FALSE(engine->session->suspended.get());
        EXPECT_TRUE(testing_support::pumpFlushingUntil(
            backend, [&] { return engine->session->FindDevice(unit) != nullptr; },
            testing_support::boundedWaitMs(10000)))
            << "taken on once no window holds";
        // The next pair must start without this console, and the pumping lets the program notice
        // that it has gone.
        backend.unplug(units.back());
        testing_support::pumpFlushingFor(backend, 300);
    }
}

TEST_F(MainComponentOnScreen, TheFactoryResetStepFollowsTheDevicesOtherThanTheHubAndItsSibling)
{
    auto& wizard = *main->factoryResetWindow;
    auto& state = wizard.component().state;
    int changes = 0;
    sigslot::scoped_connection counting = state.changed.connect([&](FactoryResetComponent::State) { ++changes; });

    // The step is read while the wizard is open, before the close request. The counter is cleared
    // first but read by the caller after closing, so it covers the whole cycle and also shows that
    // closing sends no further change.
    auto openAndClose = [&] {
        changes = 0;
        main->factoryResetRequest();
        const auto step = state.get();
        wizard.component().closeRequested();
        return step;
    };

    struct Step
    {
        const char* what;
        std::uint16_t plug; // 0: nothing more
        bool listed;
        FactoryResetComponent::State expected;
    };
    // The rows build on each other, since nothing is unplugged between them: the console in the
    // third row joins the hub from the second. The hub alone counts as no device, and it is not
    // waited for in the HID table because the program does not take it on.
    const Step steps[] = {
        { "no device", 0, false, FactoryResetComponent::ConnectDevice },
        { "only the hub", ProductIds::hub, false, FactoryResetComponent::ConnectDevice },
        { "a console beside it", ProductIds::mixaraStudio, true, FactoryResetComponent::UnplugAll },
        { "again, unchanged", 0, true, FactoryResetComponent::UnplugAll },
    };
    int serial = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.what);
        if (s.plug != 0)
            plugUnit(s.plug, "FR-" + std::to_string(++serial), s.listed);
        EXPECT_EQ(openAndClose(), s.expected);
        EXPECT_EQ(changes, 1) << "notified even when unchanged";
    }
}

TEST_F(MainComponentOnScreen, TheRightPanelsPageFollowsTheSettingsDevice)
{
    auto& panel = *main->rightPanel;
    auto& page = panel.getSettingsPage();
    EXPECT_EQ(page.getBounds(), panel.getLocalBounds());
    EXPECT_EQ(panel.getRecordingsPanel().getBounds(), panel.getLocalBounds());
    EXPECT_EQ(panel.nextMarker.get(), ~0ull);
    EXPECT_EQ(panel.previousMarker.get(), ~0ull);
    EXPECT_EQ(panel.markerSearch.get(), MarkerSearch::Cues);
    const UID unit(BaseSessionInfo::MixaraStudio, 77);
    engine->settingsPageDevice.set(unit);
    EXPECT_EQ(page.currentDevice.get(), unit);
    int changes = 0;
    // Connected only after the device was first set, so the count covers just the repeated
    // announcement below.
    sigslot::scoped_connection counting = page.currentDevice.changed.connect([&](UID) { ++changes; });
    engine->settingsPageDevice.setAlways(unit);
    EXPECT_EQ(changes, 1) << "the page hears the same device again";
    engine->settingsPageDevice.set(UID());
    EXPECT_EQ(page.currentDevice.get(), UID());
}

TEST_F(MainComponentOnScreen, TheRightPanelShowsOneOfItsThreeByTheTwoDevices)
{
    auto& panel = *main->rightPanel;
    auto& page = panel.getSettingsPage();
    auto& recordings = panel.getRecordingsPanel();
    auto& label = panel.getSelectDeviceLabel();
    const UID console(BaseSessionInfo::MixaraStudio, 77);
    enum Front
    {
        settingsPage,
        recordingsPanel,
        nothing
    };
    struct Case
    {
        // The first UID is the device of the settings page, the second the current device. With a
        // page device set, the mode can still decide in favour of the recordings; without one, the
        // kind of the current device decides.
        UID page, current;
        MXSUIMode mode;
        Front front;
    } const cases[] = {
        { console, console, MXSUIMode::Transfer, recordingsPanel },
        { console, console, MXSUIMode::Home, settingsPage },
        { UID(BaseSessionInfo::Sable2, 3), UID(BaseSessionInfo::Sable2, 3), MXSUIMode::Transfer, settingsPage },
        { UID(), UID(BaseSessionInfo::ConsoleVolume, 1), MXSUIMode::Home, recordingsPanel },
        { UID(), UID(BaseSessionInfo::Airlet2Tx, 5), MXSUIMode::Home, recordingsPanel },
        { UID(), UID(BaseSessionInfo::VesperTx, 5), MXSUIMode::Home, recordingsPanel },
        { UID(), UID(BaseSessionInfo::Airlet3Tx, 5), MXSUIMode::Home, recordingsPanel },
        { UID(), UID(BaseSessionInfo::Sedge, 5), MXSUIMode::Home, recordingsPanel },
        { UID(), UID(BaseSessionInfo::None, 0x7fffffff), MXSUIMode::Home, recordingsPanel },
        { UID(), UID(BaseSessionInfo::MinnowTx, 5), MXSUIMode::Home, nothing },
        { UID(), UID(BaseSessionInfo::PipitTx, 5), MXSUIMode::Home, nothing },
    };
    const auto* pageBefore = &page;
    const auto* recordingsBefore = &recordings;
    for (const auto& c : cases)
    {
        engine->currentDevice.set(c.current);
        engine->settingsPageDevice.set(c.page);
        engine->uiMode.set(c.mode);
        SCOPED_TRACE(juce::String::toHexString(static_cast<juce::int64>(c.current.value)) + " page "
                     + juce::String::toHexString(static_cast<juce::int64>(c.page.value)));
        // Checked only after the devices and the mode are all set, since the combinations passed
        // through on the way may show something else.
        EXPECT_EQ(page.isVisible(), c.front == settingsPage);
        EXPECT_EQ(recordings.isVisible(), c.front == recordingsPanel);
        EXPECT_FALSE(label.isVisible());
    }
    // The same objects must still be in place after all the switching: the panel changes which one
    // is visible and keeps both, so references to them stay valid.
    EXPECT_EQ(&panel.getSettingsPage(), pageBefore) << "neither is rebuilt";
    EXPECT_EQ(&panel.getRecordingsPanel(), recordingsBefore);

    // Nothing selected: black, unless a device is connected or a library folder set.
    engine->uiMode.set(MXSUIMode::Home);
    engine->currentDevice.set(UID());
    engine->settingsPageDevice.set(UID());
    EXPECT_FALSE(label.isVisible() || page.isVisible() || recordings.isVisible());
    const auto black = panel.createComponentSnapshot(panel.getLocalBounds(), false);
    EXPECT_EQ(brightestIn(black, black.getBounds()), 0) << "black without the label";

    app->settingsObject()->localContentsPath.set(folder.getFullPathName());
    EXPECT_TRUE(label.isVisible());
    EXPECT_EQ(label.getText(), "Select a device to get started");
    const auto prompt = panel.createComponentSnapshot(panel.getLocalBounds(), false);
    testing_support::keepScreenshot(prompt, "right-panel-select-a-device.png");
    // A narrow strip in the middle of the label is enough to find the text. The threshold is well
    // below white so that thin, smoothed letters still pass.
    EXPECT_GT(brightestIn(prompt, label.getBounds().withSizeKeepingCentre(300, 20)), 0x80) << "the prompt";
    app->settingsObject()->localContentsPath.set({});
    EXPECT_FALSE(label.isVisible());

    // Turns the last record of the session's device list into a connected device without plugging
    // anything. The record is changed directly, so the panel learns of it only through the
    // deviceChanged signal sent afterwards.
    auto& record = engine->session->devices().back();
    record.info.uid = UID(BaseSessionInfo::Sable2, 9);
    record.info.connected.set(true);
    engine->session->deviceChanged(record.info.uid);
    EXPECT_TRUE(label.isVisible()) << "a connected device";
    record.info.connected.set(false);
    record.info.uid = UID();
    // The record's id has been cleared by now, so the signal has to name the device by the id it
    // had before.
    engine->session->deviceChanged(UID(BaseSessionInfo::Sable2, 9));
    EXPECT_FALSE(label.isVisible());
}

TEST_F(MainComponentOnScreen, PopupsOpenOnTheirRequestsAndClearTheInteractionFlagWhileOpen)
{
    auto& flag = engine->interactionEnabled;
    // Calling ask with true opens the popup and with false closes it, whichever signal, property
    // or method that takes. The blocks field says whether the engine's interaction flag must be
    // down while the popup is visible.
    struct Case
    {
        const char* what;
        std::function<void(bool)> ask;
        juce::Component* popup;
        bool blocks;
    };
    // Two of these open on a value instead of a yes or no: the effect editor closes on
    // noEffectEdited and the channel popup on -1. The last three are shown directly and must leave
    // the interaction flag alone.
    const Case cases[] = {
        { "presentation information", [&](bool b) { main->presentInfoRequest(b); }, main->presentInfoPopup.get(),
          true },
        { "reset warning", [&](bool b) { main->resetTreeRequest(b); }, main->resetTreeDevicePop.get(), true },
        { "streaming-console information", [&](bool b) { main->tidelInfoRequest(b); }, main->tidelInfoPop.get(), true },
        { "delete preset", [&](bool b) { main->deletePresetRequest(b); }, main->deletePresetPopup.get(), true },
        { "effect editor", [&](bool b) { main->editedEffect.set(b ? EffectType(2) : noEffectEdited); },
          main->effectsPopup.get(), true },
        { "streaming-console channel", [&](bool b) { main->tidelSelectedChannel.set(b ? 6 : -1); },
          main->tidelConfigPopup.get(), true },
        { "reset lockout", [&](bool b) { main->resetDeviceLockout->show(b); }, main->resetDeviceLockout.get(), false },
        { "audio setup", [&](bool b) { main->audioSetupOverlay->shown.set(b); }, main->audioSetupOverlay.get(), false },
        { "video-console progress", [&](bool b) { main->lumaraProgressOverlay->shown.set(b); },
          main->lumaraProgressOverlay.get(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.ask(true);
        EXPECT_TRUE(c.popup->isVisible());
        EXPECT_EQ(flag.get(), !c.blocks);
        c.ask(false);
        EXPECT_FALSE(c.popup->isVisible());
        // The flag must be up again after each popup; one left down would make the following rows
        // fail as well.
        EXPECT_TRUE(flag.get());
    }

    // The notices open only for their two pages.
    for (const unsigned char page : { 3, 0, 255 })
    {
        main->licencesRequest.set(page);
        EXPECT_FALSE(main->licencesTreeDevicePop->isVisible()) << int(page);
    }
    main->licencesRequest.set(2);
    EXPECT_TRUE(main->licencesTreeDevicePop->isVisible());
    EXPECT_FALSE(flag.get());
    // Closed through the popup itself while the request property still holds 2, so the flag must
    // come back from the popup's closing and not from a new request.
    main->licencesTreeDevicePop->show(false);
    EXPECT_TRUE(flag.get());

    // The settings flag of the title bar opens the program's settings page.
    engine->settingsPageShown.set(true);
    EXPECT_TRUE(main->appSettings->isVisible());
    engine->settingsPageShown.set(false);
    EXPECT_FALSE(main->appSettings->isVisible());
}

TEST_F(MainComponentOnScreen, TheNoDevicesOverlayShowsExactlyWhileTheListIsEmpty)
{
    // The settings and the engine are shared with the program's own main component, but the title
    // colour checked here is the fixture's, written by this second component.
    auto own = makeOwnMainComponent();
    auto& settings = *app->settingsObject();
    EXPECT_TRUE(own->noDevicesOverlay->isVisible());
    EXPECT_EQ(title.get(), juce::Colour(MainComponent::noDeviceTitleColour));

    // The local recordings row is an entry of its own.
    engine->settingsPageShown.set(true);
    settings.localContentsPath.set(folder.getFullPathName());
    EXPECT_FALSE(own->noDevicesOverlay->isVisible());
    EXPECT_EQ(title.get(), juce::Colour(MainComponent::deviceTitleColour));
    EXPECT_TRUE(own->appSettings->isVisible());
    // A refresh without any change in the list must come to the same result as the change of the
    // setting did.
    own->deviceListChanged();
    EXPECT_FALSE(own->noDevicesOverlay->isVisible());

    // Emptied again: the overlay, and the program's settings page goes.
    settings.localContentsPath.set({});
    EXPECT_TRUE(own->noDevicesOverlay->isVisible());
    EXPECT_EQ(title.get(), juce::Colour(MainComponent::noDeviceTitleColour));
    EXPECT_FALSE(own->appSettings->isVisible());
    engine->settingsPageShown.set(false);
}

TEST_F(MainComponentOnScreen, AListedConsoleKeepsTheNoDevicesOverlayAway)
{
    plugUnit(ProductIds::mixaraStudio, "ND-1", true);
    // plugUnit waited for the HID table; this waits for the list the overlay depends on, which is
    // also worked out from the session and the USB detector.
    ASSERT_TRUE(testing_support::pumpFlushingUntil(
        backend,
        [&] { return !getConnectedDevices(*engine->session, *engine->hidDevices, *engine->usbDetector).empty(); },
        testing_support::boundedWaitMs(10000)));
    // Made only after the console is listed, so the component has to work out the overlay and
    // title colour while it is being built, with no change signal to prompt it.
    auto own = makeOwnMainComponent();
    EXPECT_FALSE(own->noDevicesOverlay->isVisible());
    EXPECT_EQ(title.get(), juce::Colour(MainComponent::deviceTitleColour));

    // Gone, the next refresh brings the overlay back.
    backend.unplug(units.back());
    ASSERT_TRUE(testing_support::pumpFlushingUntil(
        backend,
        [&] { return getConnectedDevices(*engine->session, *engine->hidDevices, *engine->usbDetector).empty(); },
        testing_support::boundedWaitMs(10000)));
    // The refresh is sent by hand once the list is known to be empty, so the result does not
    // depend on when the program would send its own.
    own->deviceListChanged();
    EXPECT_TRUE(own->noDevicesOverlay->isVisible());
    EXPECT_EQ(title.get(), juce::Colour(MainComponent::noDeviceTitleColour));
}

TEST_F(MainComponentOnScreen, TheListIsRefreshedWhenTheLastRunningJobEnds)
{
    int refreshes = 0;
    sigslot::scoped_connection counting = main->deviceListChanged.connect([&] { ++refreshes; });
    auto& firmwareBusy = main->firmwareUpdateWindow->busy;
    auto& resetBusy = main->factoryResetWindow->busy;
    struct Step
    {
        Property_Base<bool>* flag;
        bool value;
        int refreshes;
    };
    // The expected counts are running totals. Firmware ending in the third step gives no refresh
    // because the reset is still busy; the reset ending in the fourth gives the first. The last
    // two steps show that one job alone also refreshes when it ends, and not when it starts.
    const Step steps[] = {
        { &firmwareBusy, true, 0 }, { &resetBusy, true, 0 }, { &firmwareBusy, false, 0 },
        { &resetBusy, false, 1 },   { &resetBusy, true, 1 }, { &resetBusy, false, 2 },
    };
    int i = 0;
    for (const auto& s : steps)
    {
        s.flag->set(s.value);
        EXPECT_EQ(refreshes, s.refreshes) << "step " << i++;
    }
}

TEST_F(MainComponentOnScreen, TheChannelConfigurationOpensOnItsChannelAndStepsAsideForOtherDialogs)
{
    auto& chanConfig = *main->chanConfigPopup;
    auto& calling = *main->sipConfigPopup;
    auto& flag = engine->interactionEnabled;
    auto& selected = main->propertyEngine->currentChannel->selectedChannel;

    // The request carries the channel: it first becomes the console's selected channel and the
    // popup then opens on it. Later steps depend on that selection staying set.
    main->channelConfigRequest(3);
    EXPECT_EQ(selected.Get(), 3) << "the console's selection";
    EXPECT_TRUE(chanConfig.isVisible());
    EXPECT_FALSE(flag.get());

    // The audio set-up mode keeps it; any other mode closes it.
    engine->uiMode.set(MXSUIMode::AudioSetup);
    EXPECT_TRUE(chanConfig.isVisible());
    engine->uiMode.set(MXSUIMode::DeviceConfig);
    EXPECT_FALSE(chanConfig.isVisible());
    EXPECT_TRUE(flag.get());

    // The microphone notice sends it away and brings it back while a
    // channel is selected.
    main->channelConfigRequest(3);
    main->unrecognizedUSBMicPopup->show(true);
    EXPECT_FALSE(chanConfig.isVisible());
    main->unrecognizedUSBMicPopup->show(false);
    EXPECT_TRUE(chanConfig.isVisible());
    // With the selection cleared while the popup is open, the notice still sends it away, but
    // there is no channel left to bring it back for.
    selected.Set(-1);
    main->unrecognizedUSBMicPopup->show(true);
    main->unrecognizedUSBMicPopup->show(false);
    EXPECT_FALSE(chanConfig.isVisible()) << "no channel selected";

    // An incoming call opens the calling dialog on its page, over the home page.
    main->channelConfigRequest(2);
    // Empty call details mean there is no call and must not open the dialog. The JSON text below,
    // with a slot in it, does.
    main->propertyEngine->incomingCallDetails.set({});
    EXPECT_FALSE(calling.isVisible());
    main->propertyEngine->incomingCallDetails.set(R"({"sip_slot": 1})");
    EXPECT_TRUE(calling.isVisible());
    // The channel configuration was opened again just above, so this shows that the calling dialog
    // replaces it and the two do not stand open together.
    EXPECT_FALSE(chanConfig.isVisible());
    EXPECT_EQ(main->sipNavigation.get(),
              (SIPUtils::SIPNavigation { SIPUtils::SIPConfigNav(0), SIPUtils::SIPConfigNav(8) }));
    engine->uiMode.set(MXSUIMode::Home);
    EXPECT_FALSE(calling.isVisible()) << "a mode other than the audio set-up closes it";
}

TEST_F(MainComponentOnScreen, LeavingAdvancedProcessingOffersThePresetOnlyOnAMixerConsole)
{
    auto& save = *main->savePresetPopup;
    main->channelConfigRequest(1);
    // No listed device: the dialog closes whatever is asked.
    engine->currentDevice.set(UID(BaseSessionInfo::MixaraStudio, 12345));
    // Opened by hand first; otherwise finding it closed after the request would not show that the
    // request closes it.
    save.show(true);
    main->leaveAdvancedRequest(true);
    EXPECT_FALSE(save.isVisible());
    EXPECT_FALSE(main->chanConfigPopup->isVisible());

    plugUnit(ProductIds::mixaraStudio, "LA-1", true);
    // The id is built from the serial plugged in the line above, so this time the current device
    // is one the program has listed.
    engine->currentDevice.set(UID(BaseSessionInfo::MixaraStudio,
                                  HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::mixaraStudio, "LA-1")));
    main->leaveAdvancedRequest(true);
    EXPECT_TRUE(save.isVisible());
    EXPECT_FALSE(engine->interactionEnabled.get());
    main->leaveAdvancedRequest(false);
    EXPECT_FALSE(save.isVisible());
    EXPECT_TRUE(engine->interactionEnabled.get());
    engine->currentDevice.set(UID());
}

TEST_F(MainComponentOnScreen, TheVideoConsolesProgressTextShowsItsOverlayWithABarOfNoKnownValue)
{
    auto& overlay = *main->lumaraProgressOverlay;
    engine->lumaraProgressText.set("Uploading show");
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.title.get(), juce::String("Uploading show"));
    EXPECT_FALSE(overlay.closable.get());
    EXPECT_EQ(overlay.progress.get(), -1.0f);
    EXPECT_TRUE(overlay.getBar().isVisible());
    EXPECT_EQ(overlay.getBarValue(), -1.0) << "of no known value";
    // In build order two children lie above this overlay, the update prompt and the update window.
    // Being last now shows that it was raised when it was shown.
    EXPECT_EQ(main->getIndexOfChildComponent(&overlay), main->getNumChildComponents() - 1) << "brought to the front";

    // A job's progress and its close button, then a new text starts afresh.
    overlay.progress.set(0.5f);
    overlay.closable.set(true);
    // An empty text is the signal to hide. The progress and the close button keep what the job
    // left in them until the next text arrives, so the checks below look at the reset on showing.
    engine->lumaraProgressText.set({});
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(overlay.getBar().isVisible()) << "no bar ticking inside the hidden overlay";
    engine->lumaraProgressText.set("Updating");
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.progress.get(), -1.0f);
    EXPECT_FALSE(overlay.closable.get());
    engine->lumaraProgressText.set({});
}

TEST_F(MainComponentOnScreen, EachReportOfSeveralConsolesGivesOneWarningBoxThatAsksNothing)
{
    // Looks the boxes up on the desktop by class and name at every call, because they are created
    // and deleted by the message loop and a pointer kept from earlier might be stale.
    auto warnings = [] {
        std::vector<juce::AlertWindow*> found;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
                if (box->getName() == "Multiple Devices Detected")
                    found.push_back(box);
        return found;
    };
    // Two reports in a row, without letting the message loop run between them, must still lead to
    // two boxes rather than one merged box.
    engine->session->multipleSyncTreeDevices();
    engine->session->multipleSyncTreeDevices();
    EXPECT_TRUE(warnings().empty()) << "shown a turn later, not inside the signal";
    ASSERT_TRUE(pumpUntil([&] { return warnings().size() == 2; }, testing_support::boundedWaitMs(5000)));
    for (auto* box : warnings())
    {
        EXPECT_EQ(box->getNumButtons(), 1) << "only OK";
    }
    // The loop runs over a list gathered beforehand, so boxes that leave the desktop meanwhile do
    // not disturb it. Their removal is then waited for, so that no modal box is left open when the
    // program ends.
    for (auto* box : warnings())
        box->exitModalState(1);
    ASSERT_TRUE(pumpUntil([&] { return warnings().empty(); }, testing_support::boundedWaitMs(5000)));
}

TEST_F(MainComponentOnScreen, APendingDeviceStartsTheReadinessTimerAndTheNoDeviceValueDoesNot)
{
    auto own = makeOwnMainComponent();
    EXPECT_FALSE(own->isReadinessTimerRunning());
    // Both values carry -1 as their second part, so the first part alone has to decide: 0 is no
    // device and leaves the timer stopped, 32 is a device and starts it.
    own->pendingDevice.set(UID(0, -1));
    EXPECT_FALSE(own->isReadinessTimerRunning());
    // The USB-attached video console's pseudo-device is a device.
    own->pendingDevice.set(UID(32, -1));
    EXPECT_TRUE(own->isReadinessTimerRunning());
}

} // namespace
