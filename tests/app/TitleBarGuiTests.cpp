// The main window's title bar on the virtual display: the window grabbed from
// the X server and probed where its parts belong on the 1200-pixel bar, the
// engine's view state driven as the pages drive it, and clicks handed to the
// window's peer as the window system hands them.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/OrvaneLookAndFeelWithTitlebar.h"
#include "assembly/OrvaneEngine.h"
#include "session/OrvaneSession.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/VocabularyList.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/sync/SyncTestSupport.h"
#include "ui/console/kit/buttons/ShowSelectButton.h"
#include "ui/console/kit/images/DeviceImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace juce {
// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to be in the
// namespace of the type it prints. It makes a failed comparison of bounds readable.
void PrintTo(const Rectangle<int>& r, std::ostream* out)
{
    *out << r.toString();
}
// The argument true includes alpha in the text, so two colours that differ only in alpha do not
// print alike.
void PrintTo(const Colour& c, std::ostream* out)
{
    *out << c.toDisplayString(true);
}
} // namespace juce

namespace {

using testing_support::pumpUntil;
using Panel = OrvaneLookAndFeelWithTitlebar::CustomPanel;

// The bar's colour while no device is listed, as ARGB. SetUp() also takes it as the sign that the
// window has been painted.
constexpr juce::uint32 emptyTitle = 0xff212121;
// The colour that stands for a listed device. Tests set it on the window themselves, since no
// device is really plugged here.
constexpr juce::uint32 deviceTitle = 0xff2d2d2d;

// Window coordinates of the bar's parts.
const juce::Rectangle<int> closeBox(20, 22, 26, 26);
const juce::Rectangle<int> minimiseBox(57, 22, 26, 26);
// Runs to the right edge: 312 + 888 = 1200. The boxes from backBox down to dot lie inside it but
// are given in window coordinates, so a child's own bounds need the panel's position added before
// they compare.
const juce::Rectangle<int> panelBox(312, 0, 888, 71);
const juce::Rectangle<int> backBox(337, 10, 50, 50);
const juce::Rectangle<int> settingsBox(1156, 25, 21, 21);
const juce::Rectangle<int> showSelectBox(1021, 25, 120, 21);
const juce::Rectangle<int> pictureBox(960, 10, 51, 51);
const juce::Rectangle<int> logoBox(730, 18, 60, 16);
const juce::Point<int> dot(761, 47);
// Inside the panel, left of everything it draws: only its gradient.
constexpr int gradientColumn = 320;

// The largest difference in one colour channel, with alpha left out. For example 0xff292929 and
// 0xff121212 are 0x29 - 0x12 = 23 apart. Limits of 2 in the tests allow for rounding in the
// drawing.
int colourDistance(juce::Colour a, juce::Colour b)
{
    return juce::jmax(std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                      std::abs(a.getBlue() - b.getBlue()));
}

using testing_support::outputOf;

// A test sets state on the engine or the window, waits until a grab from the X server shows the
// result, and then probes pixels at the fixed boxes above. Checks on the components themselves
// need no grab, because visibility and enablement follow the engine's properties without pumping.
// Clicks go straight to the peer, except in the held-down test, which moves the real pointer.
class TitleBar : public testing::Test
{
protected:
    void SetUp() override
    {
        // The real pointer rests away from where the window opens.
        ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", "0", "0" },
                                            testing_support::boundedWaitMs(10000)),
                  0);
        // The settings file is in the test's temporary folder, so one test's settings do not reach
        // the next.
        auto platform = std::make_unique<FakeShellPlatform>(folder.getChildFile("Mixara App.settings"));
        app = app_test::makeApplication(std::move(platform));
        app->initialise({});

        window = app->mainWindowObject();
        ASSERT_NE(window, nullptr);
        engine = app->engineObject();
        ASSERT_NE(engine, nullptr);
        peer = window->getPeer();
        ASSERT_NE(peer, nullptr);
        // On X11 the native handle is the window's id. As decimal text it serves xwininfo, xdotool
        // and the grabber alike.
        windowId = std::to_string(reinterpret_cast<std::uintptr_t>(peer->getNativeHandle()));
        const auto mapped = [&] {
            // When xwininfo fails there is no output, and the empty text simply does not match, so
            // the wait asks again.
            return outputOf({ "/usr/bin/xwininfo", "-id", windowId }).value_or("").find("Map State: IsViewable")
                   != std::string::npos;
        };
        ASSERT_TRUE(pumpUntil(mapped, testing_support::boundedWaitMs(10000)));
        // Mapped is not yet drawn: the window first paints once the message
        // loop runs after the mapping.
        const auto drawn = [&] {
            const auto shot = grab();
            // Column 200 lies between the minimise button, which ends at 83, and the panel, which
            // starts at 312, so nothing but the bar's own colour belongs there.
            return shot.isValid() && shot.getPixelAt(200, 5) == juce::Colour(emptyTitle);
        };
        ASSERT_TRUE(pumpUntil(drawn, testing_support::boundedWaitMs(10000)));
        // The boxes hold for this width alone; at another width the later pixel checks would fail
        // for a misleading reason.
        ASSERT_EQ(window->getBounds().getWidth(), 1200);
    }

    // Ends the program before the members go, while the temporary folder still exists. GoogleTest
    // calls this after a failed SetUp() too, so app may still be null here.
    void TearDown() override { app_test::endApplication(app); }

    // The panel takes the place of the window's maximise button. It is looked up on each call
    // because a look-and-feel change replaces it; do not keep the reference across one. The check
    // is an EXPECT because a fatal assertion needs a function that returns void.
    Panel& panel() const
    {
        auto* p = dynamic_cast<Panel*>(window->getMaximiseButton());
        EXPECT_NE(p, nullptr);
        return *p;
    }

    // The window as the X server shows it.
    juce::Image grab() const { return testing_support::grabWindow(windowId); }

    // Grabs until the bar shows what the last change asked for.
    juce::Image grabOnceDrawn(const std::function<bool(const juce::Image&)>& drawn)
    {
        // Kept outside the condition so that the very picture that satisfied it is returned, not a
        // later one. After a timeout it is the last grab, which may be invalid, and the test goes
        // on because the check is not fatal.
        juce::Image shot;
        EXPECT_TRUE(pumpUntil([&] {
            shot = grab();
            return shot.isValid() && drawn(shot);
        })) << "the bar as the last change asked for it";
        return shot;
    }

    // For tests that have no particular change to look for: it pumps for 100 ms so that pending
    // repaints run, then takes the first valid grab.
    juce::Image grabOnceDrawn()
    {
        testing_support::pumpFor(100);
        return grabOnceDrawn([](const juce::Image&) { return true; });
    }

    void saveBar(const juce::Image& shot, const char* name) const
    {
        // 71 rows is the bar's full height; the rest of the window is cut off.
        testing_support::keepScreenshot(shot.getClippedImage({ 0, 0, 1200, 71 }), name);
    }

    // How many pixels of box differ from the panel's bare gradient in their row.
    static int pixelsOffGradient(const juce::Image& shot, juce::Rectangle<int> box)
    {
        // The gradient runs from top to bottom, so each pixel is compared with the gradient column
        // of its own row and not with one fixed colour. Differences up to 8 pass as drawing noise,
        // while a white glyph on 0x29 differs by 214 and counts.
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (colourDistance(shot.getPixelAt(x, y), shot.getPixelAt(gradientColumn, y)) > 8)
                    ++count;
        return count;
    }

    static int brightestRed(const juce::Image& shot, juce::Rectangle<int> box)
    {
        // Red alone is enough for brightness, since the glyphs measured are white or grey. A fully
        // white pixel gives 255, an empty box 0.
        int best = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                best = juce::jmax(best, static_cast<int>(shot.getPixelAt(x, y).getRed()));
        return best;
    }

    void mouse(juce::Point<float> inWindow, int buttons) { testing_support::sendMouse(*peer, inWindow, buttons); }

    // The short pump lets whatever the click posted run, so callers can check counters and
    // properties straight after.
    void click(juce::Point<int> inWindow)
    {
        testing_support::clickThroughPeer(*peer, inWindow.toFloat());
        testing_support::pumpFor(20);
    }

    // The title colour is part of showing a device: with the empty-list colour the panel stays
    // bare even when a device is current. The uid's second part is fixed at 7, so two calls with
    // the same kind name the same device.
    void showDevice(std::uint32_t kind, MXSUIMode mode)
    {
        window->titleColour.set(juce::Colour(deviceTitle));
        engine->uiMode.set(mode);
        engine->currentDevice.set(makeUid(kind, 7));
    }

    // A console on the engine's sync client whose current show has the icon.
    void connectConsoleWithShowIcon(int icon)
    {
        juce::ValueTree root("Mixara");
        juce::ValueTree show(SyncIds::CURRENTSHOW);
        show.setProperty(SyncIds::currentShowName, "Evening Set", nullptr);
        show.setProperty(SyncIds::currentShowIcon, icon, nullptr);
        root.appendChild(show, nullptr);
        auto& client = engine->session->GetSyncClient();
        // The connection is added to the client before it connects and delivers, so that the
        // client is listening when the full sync arrives.
        client.addConnection(console);
        console->connect();
        ASSERT_TRUE(console->deliver(synctest::fullSyncOf(root)));
        // Delivery alone does not fill the record that the title bar reads, so the wait is on the
        // record itself.
        ASSERT_TRUE(pumpUntil([&] { return engine->currentShow->currentShowIcon.Get() == icon; }));
    }

    // Edits the sync client's tree directly instead of sending a message. The current show must
    // already be there, so connectConsoleWithShowIcon() has to run first.
    void setShowIcon(int icon)
    {
        engine->session->GetSyncClient()
            .tree.getChildWithName(SyncIds::CURRENTSHOW)
            .setProperty(SyncIds::currentShowIcon, icon, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return engine->currentShow->currentShowIcon.Get() == icon; }));
    }

    // The folder is built from the temporary path, so temp must stay declared before it. Being
    // first, temp is also destroyed last.
    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    std::unique_ptr<OrvaneApplication> app;
    // These three are borrowed from app and are valid only until TearDown() ends it.
    OrvaneApplication::MainWindow* window = nullptr;
    OrvaneEngine* engine = nullptr;
    juce::ComponentPeer* peer = nullptr;
    std::string windowId;
    std::shared_ptr<synctest::RecordingConnection> console = std::make_shared<synctest::RecordingConnection>();
};

TEST_F(TitleBar, ButtonsAndPanelSitWhereTheBarPutsThem)
{
    EXPECT_EQ(window->getCloseButton()->getBounds(), closeBox);
    EXPECT_EQ(window->getMinimiseButton()->getBounds(), minimiseBox);
    EXPECT_EQ(panel().getBounds(), panelBox);
    // A child's bounds are relative to the panel. Settings is at x = 844 there, and 844 + 312 =
    // 1156 in the window.
    EXPECT_EQ(panel().getSettingsButton().getBoundsInParent() + panelBox.getPosition(), settingsBox);
    EXPECT_EQ(window->getCloseButton()->getName(), "Quit Mixara App");
    EXPECT_EQ(window->getMinimiseButton()->getName(), "Minimize Mixara App");
    EXPECT_EQ(panel().getName(), "");

    // Back, show select and the picture are checked in a state in which the bar shows them, with a
    // console current and away from Home.
    showDevice(1, MXSUIMode::AudioSetup);
    EXPECT_EQ(panel().getBackButton().getBoundsInParent() + panelBox.getPosition(), backBox);
    EXPECT_EQ(panel().getShowSelectButton().getBoundsInParent() + panelBox.getPosition(), showSelectBox);
    EXPECT_EQ(panel().getPictureArea() + panelBox.getPosition(), pictureBox);
}

TEST_F(TitleBar, WithoutADeviceTheBarIsFlatWithOnlySettings)
{
    engine->currentDevice.set(makeUid(1, 7)); // hidden all the same by the empty-list colour
    const auto shot = grabOnceDrawn();
    saveBar(shot, "titlebar-no-device.png");
    ASSERT_EQ(window->titleColour.get(), juce::Colour(emptyTitle));

    // Probes each third pixel both ways, which is 17 by 17 points for the Back button's box. The
    // colour must match exactly, as a flat bar has neither gradient nor anti-aliased edges here.
    for (const auto& box : { backBox, logoBox, pictureBox, showSelectBox })
        for (int y = box.getY(); y < box.getBottom(); y += 3)
            for (int x = box.getX(); x < box.getRight(); x += 3)
                ASSERT_EQ(shot.getPixelAt(x, y), juce::Colour(emptyTitle)) << x << ", " << y;
    EXPECT_EQ(shot.getPixelAt(dot.x, dot.y), juce::Colour(emptyTitle));
    // The two buttons' faces, beside their glyphs.
    for (const auto& box : { closeBox, minimiseBox })
        EXPECT_EQ(shot.getPixelAt(box.getX() + 4, box.getCentreY()), juce::Colour(0xff1d1d1d));
    // Top and bottom rows have the same colour, so no gradient is drawn either.
    EXPECT_EQ(shot.getPixelAt(gradientColumn, 0), juce::Colour(emptyTitle));
    EXPECT_EQ(shot.getPixelAt(gradientColumn, 70), juce::Colour(emptyTitle));
    EXPECT_GE(brightestRed(shot, settingsBox), 250);
    // A device is current, yet Back stays hidden: the empty-list colour overrides it.
    EXPECT_FALSE(panel().getBackButton().isShowing());
}

TEST_F(TitleBar, WithADeviceListedThePanelShowsItsGradientLogoAndDot)
{
    // Sets the colour alone and leaves no device current. That separates what depends on a device
    // being listed from what depends on one being chosen.
    window->titleColour.set(juce::Colour(deviceTitle));
    const auto shot = grabOnceDrawn(
        [](const juce::Image& s) { return s.getPixelAt(dot.x, dot.y) != juce::Colour(emptyTitle); });
    saveBar(shot, "titlebar-device-listed.png");

    EXPECT_EQ(shot.getPixelAt(200, 5), juce::Colour(deviceTitle)); // the bar left of the panel
    // The gradient goes from 0x29 in the top row to 0x12 in the bottom row, 70.
    EXPECT_LE(colourDistance(shot.getPixelAt(gradientColumn, 0), juce::Colour(0xff292929)), 2);
    EXPECT_LE(colourDistance(shot.getPixelAt(gradientColumn, 70), juce::Colour(0xff121212)), 2);
    EXPECT_LE(colourDistance(shot.getPixelAt(dot.x, dot.y), juce::Colour(0xffaf9763)), 2);
    // The logo's box has 60 * 16 = 960 pixels. More than 60 off the gradient means that something
    // was drawn, without tying the test to the logo's exact shape.
    EXPECT_GT(pixelsOffGradient(shot, logoBox), 60);
    // The logo stays inside its box.
    EXPECT_EQ(pixelsOffGradient(shot, logoBox.withY(logoBox.getY() - 4).withHeight(4)), 0);
    // The four columns just right of the box must be bare, as the four rows above it were.
    EXPECT_EQ(pixelsOffGradient(shot, logoBox.withX(logoBox.getRight()).withWidth(4)), 0);
    // No device is current: no Back button.
    EXPECT_EQ(pixelsOffGradient(shot, backBox), 0);
}

TEST_F(TitleBar, ACurrentOrRightPanelDeviceShowsBack)
{
    window->titleColour.set(juce::Colour(deviceTitle));
    // A device open in the right panel is enough for Back, with no current device set.
    engine->settingsPageDevice.set(makeUid(3, 9));
    auto shot = grabOnceDrawn([](const juce::Image& s) { return brightestRed(s, backBox) >= 250; });
    saveBar(shot, "titlebar-back.png");
    EXPECT_GE(brightestRed(shot, backBox), 250);
    // expanded(4) moves the left edge from 337 to 333, and withWidth(4) keeps columns 333 to 336,
    // a strip just outside the button.
    EXPECT_EQ(pixelsOffGradient(shot, backBox.expanded(4).withWidth(4)), 0);

    engine->settingsPageDevice.set(noDeviceUid);
    // Read straight after the set with no pumping, so the button must follow the property at once.
    // A repaint is needed only for the grabs.
    EXPECT_FALSE(panel().getBackButton().isVisible());
    engine->currentDevice.set(makeUid(2, 4));
    EXPECT_TRUE(panel().getBackButton().isShowing());
    engine->currentDevice.set(noDeviceUid);
    // With both devices cleared, the old glyph must also be gone from the screen and not merely
    // from the component's state.
    shot = grabOnceDrawn([](const juce::Image& s) { return pixelsOffGradient(s, backBox) == 0; });
    EXPECT_EQ(pixelsOffGradient(shot, backBox), 0);
}

TEST_F(TitleBar, ShowSelectOnlyForTheTwoMixaraConsolesAwayFromHome)
{
    struct Case
    {
        std::uint32_t kind;
        MXSUIMode mode;
        bool shown;
    };
    // Kinds 1 and 2 show the button in four modes but not at Home; kinds 3 and 0 do not show it
    // even in a mode that would. Modes 5 and -1, made by casts, show that the rule is not simply
    // "anything but Home".
    const Case cases[] = {
        { 1, MXSUIMode::AudioSetup, true },
        { 2, MXSUIMode::DeviceConfig, true },
        { 1, MXSUIMode::Transfer, true },
        { 2, MXSUIMode::Pads, true },
        { 1, MXSUIMode::Home, false },
        { 3, MXSUIMode::AudioSetup, false },
        { 0, MXSUIMode::AudioSetup, false },
        { 1, static_cast<MXSUIMode>(5), false },
        { 1, static_cast<MXSUIMode>(-1), false },
    };
    for (const auto& c : cases)
    {
        // Back to no device and Home before each row, so the button starts hidden and cannot still
        // be showing from the row before.
        engine->currentDevice.set(noDeviceUid);
        engine->uiMode.set(MXSUIMode::Home);
        showDevice(c.kind, c.mode);
        EXPECT_EQ(panel().getShowSelectButton().isShowing(), c.shown)
            << "kind " << c.kind << ", mode " << static_cast<int>(c.mode);
    }

    // The mode changing alone follows too.
    showDevice(1, MXSUIMode::AudioSetup);
    // The device stays the same here, so the change of mode must be followed by itself.
    engine->uiMode.set(MXSUIMode::Home);
    EXPECT_FALSE(panel().getShowSelectButton().isVisible());
    engine->uiMode.set(MXSUIMode::Pads);
    EXPECT_TRUE(panel().getShowSelectButton().isVisible());
}

TEST_F(TitleBar, TheShowSelectButtonNamesTheCurrentShow)
{
    // The show arrives before the device is made current, so the button has a name to show from
    // its first appearance.
    connectConsoleWithShowIcon(5);
    showDevice(1, MXSUIMode::AudioSetup);
    EXPECT_EQ(panel().getShowSelectButton().getShowName(), "Evening Set");
    const auto shot = grabOnceDrawn([](const juce::Image& s) { return pixelsOffGradient(s, showSelectBox) > 0; });
    saveBar(shot, "titlebar-show-select.png");
    // No face of its own over the panel's gradient, and white text.
    const int y = showSelectBox.getCentreY();
    // One pixel inside the left edge, where a button face would show but the text does not reach.
    // It must match the gradient in the same row.
    EXPECT_LE(colourDistance(shot.getPixelAt(showSelectBox.getX() + 1, y), shot.getPixelAt(gradientColumn, y)), 2);
    // The limit is 200 and not 250, since thin anti-aliased text may have no fully white pixel.
    EXPECT_GE(brightestRed(shot, showSelectBox), 200);
}

TEST_F(TitleBar, TheShowPictureFollowsTheCurrentShowIcon)
{
    connectConsoleWithShowIcon(5);
    showDevice(1, MXSUIMode::AudioSetup);
    // Whether icon 5 has an image is asked of the same function that makes the images, so the test
    // holds with or without it: either way the bar must agree.
    const bool pictured = CreateDeviceImage(5) != nullptr;
    EXPECT_EQ(panel().getShowPicture() != nullptr, pictured);
    auto shot = grabOnceDrawn([&](const juce::Image& s) { return (pixelsOffGradient(s, pictureBox) > 0) == pictured; });
    saveBar(shot, "titlebar-picture.png");
    EXPECT_EQ(pixelsOffGradient(shot, pictureBox) > 0, pictured);
    // Nothing outside its box.
    EXPECT_EQ(pixelsOffGradient(shot, pictureBox.withX(pictureBox.getX() - 6).withWidth(6)), 0);

    // Also hidden with the show-select button.
    if (pictured)
    {
        // Home hides the picture although the show still has its icon.
        engine->uiMode.set(MXSUIMode::Home);
        shot = grabOnceDrawn([](const juce::Image& s) { return pixelsOffGradient(s, pictureBox) == 0; });
        EXPECT_EQ(pixelsOffGradient(shot, pictureBox), 0);
        // Back to a mode that allows a picture; otherwise the loop below would find the box empty
        // because of Home and not because of the icon.
        engine->uiMode.set(MXSUIMode::AudioSetup);
    }

    for (const int none : { 36, -1 })
    {
        // Returns to icon 5 before each value, so that 36 and -1 are each tested as a change from
        // icon 5 and not from one another.
        setShowIcon(5);
        setShowIcon(none);
        EXPECT_EQ(panel().getShowPicture(), nullptr) << none;
        shot = grabOnceDrawn([](const juce::Image& s) { return pixelsOffGradient(s, pictureBox) == 0; });
        EXPECT_EQ(pixelsOffGradient(shot, pictureBox), 0) << none;
    }
}

TEST_F(TitleBar, ALockTextDisablesBackAndSettingsAtHalfAlpha)
{
    showDevice(1, MXSUIMode::Home);
    int backs = 0;
    // Declared after the counter it captures, so the connection ends before the counter does.
    sigslot::scoped_connection counting = engine->backRequest.connect([&] { ++backs; });

    engine->navigationLockText.set("Recording in progress");
    // Both buttons are cast to their common base, because the braced list needs elements of one
    // type.
    for (auto* b : { static_cast<juce::Button*>(&panel().getBackButton()),
                     static_cast<juce::Button*>(&panel().getSettingsButton()) })
    {
        EXPECT_TRUE(b->isVisible());
        EXPECT_FALSE(b->isEnabled());
        // Half of 255 is 127.5, which a byte cannot hold, so the alpha read back is off by about
        // 0.002; the allowance of 1/255 is about 0.004.
        EXPECT_NEAR(b->getAlpha(), 0.5f, 1.0f / 255.0f); // stored as a byte
    }
    auto shot = grabOnceDrawn([](const juce::Image& s) { return brightestRed(s, settingsBox) < 200; });
    saveBar(shot, "titlebar-locked.png");
    // White at half alpha over the dark bar.
    for (const auto& box : { backBox, settingsBox })
    {
        // Around the middle rows the gradient is near 0x1e, or 30, so white at half alpha gives
        // about (255 + 30) / 2 = 142, inside the 130 to 160 allowed.
        EXPECT_GE(brightestRed(shot, box), 130);
        EXPECT_LE(brightestRed(shot, box), 160);
    }
    // Clicks at the centres of both buttons must have no effect while the lock text is set.
    click(backBox.getCentre());
    click(settingsBox.getCentre());
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(engine->settingsPageShown.get());

    // Clearing the text lifts the lock, and both buttons must come back without anything else
    // changing.
    engine->navigationLockText.set({});
    EXPECT_TRUE(panel().getBackButton().isEnabled());
    EXPECT_FLOAT_EQ(panel().getSettingsButton().getAlpha(), 1.0f);
    shot = grabOnceDrawn([](const juce::Image& s) { return brightestRed(s, settingsBox) >= 250; });
    EXPECT_GE(brightestRed(shot, backBox), 250);
    EXPECT_GE(brightestRed(shot, settingsBox), 250);
}

TEST_F(TitleBar, ClicksReachBackAndSettingsButNeverThePanel)
{
    showDevice(1, MXSUIMode::AudioSetup);
    int backs = 0;
    sigslot::scoped_connection counting = engine->backRequest.connect([&] { ++backs; });
    int panelClicks = 0;
    // The panel is itself a button, so a click that got through to it would run this handler.
    panel().onClick = [&] { ++panelClicks; };

    click(backBox.getCentre());
    EXPECT_EQ(backs, 1);

    // Settings toggles: the first click shows the page and the second hides it, which also leaves
    // it hidden for the checks at the end.
    click(settingsBox.getCentre());
    EXPECT_TRUE(engine->settingsPageShown.get());
    click(settingsBox.getCentre());
    EXPECT_FALSE(engine->settingsPageShown.get());

    // The panel's empty middle and the logo take no click of their own.
    const juce::Point<int> empty[] = { { 500, 35 }, logoBox.getCentre(), dot };
    // Three places where the panel draws nothing clickable: bare middle, logo and dot.
    for (const auto at : empty)
        click(at);
    EXPECT_EQ(panelClicks, 0);
    // A double click on the bar clicks the maximise button for JUCE; the
    // window keeps its one size.
    for (const auto at : empty)
    {
        // Each double click also contains ordinary clicks, so the Back count and the settings page
        // are checked once more afterwards.
        testing_support::doubleClickThroughPeer(*peer, at.toFloat());
    }
    testing_support::pumpFor(100);
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(engine->settingsPageShown.get());
    // Had the double click maximised the window, it would show as full screen or as a width other
    // than 1200.
    EXPECT_FALSE(peer->isFullScreen());
    EXPECT_EQ(window->getBounds().getWidth(), 1200);
}

// Held with the real pointer: JUCE follows the real buttons, so a press
// handed to the peer alone would end at its next look at them. The pointer
// goes where the X server has the window (JUCE's idea of its place can lag
// behind the window manager's on a loaded machine).
TEST_F(TitleBar, HeldDownBackAndSettingsTurnFromWhiteToTheirPressedShade)
{
    showDevice(1, MXSUIMode::AudioSetup);
    int backs = 0;
    sigslot::scoped_connection counting = engine->backRequest.connect([&] { ++backs; });
    // Takes its arguments by value so that the program's path can be put in front. True means that
    // xdotool ran and exited with 0.
    const auto xdotool = [](std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        return testing_support::runToEnd(args, testing_support::boundedWaitMs(10000)) == 0;
    };
    for (const auto& box : { backBox, settingsBox })
    {
        // The button must be seen white first; otherwise the darker shade awaited below might be
        // an unfinished paint and not the press.
        ASSERT_GE(brightestRed(grabOnceDrawn([&](const juce::Image& s) { return brightestRed(s, box) >= 250; }), box),
                  250);
        const auto at = box.getCentre();
        // Moving and pressing go in one xdotool call, with the position relative to the window, so
        // nothing comes between the two.
        ASSERT_TRUE(xdotool({ "mousemove", "--window", windowId, std::to_string(at.x), std::to_string(at.y), "mousedown",
                              "1" }));
        // White with red, green and blue at 0.8333333: 0xffd4d4d4.
        const auto held = grabOnceDrawn([&](const juce::Image& s) { return brightestRed(s, box) < 250; });
        saveBar(held, "titlebar-pressed.png");
        // 0xd4 is 212, from 255 * 0.8333 = 212.5. The brightest pixel is compared exactly, as the
        // glyph's solid parts carry the pure shade.
        EXPECT_EQ(brightestRed(held, box), 0xd4);
        // Let go away from the button: no click.
        ASSERT_TRUE(xdotool({ "mousemove", "--window", windowId, "500", "35", "mouseup", "1" }));
        // Waits for white again before the next button is pressed, so the two presses do not
        // overlap.
        const auto released = grabOnceDrawn([&](const juce::Image& s) { return brightestRed(s, box) >= 250; });
        EXPECT_EQ(brightestRed(released, box), 0xff);
    }
    // Checked after both rounds: each press was released over the bare panel at 500, 35, so
    // neither may have counted as a click.
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(engine->settingsPageShown.get());
}

TEST_F(TitleBar, TheAccessibilityFlagTakesBackAndShowSelectOutOfTheAccessibilityTree)
{
    // A component has an accessibility handler only while it is in a window on screen, so both
    // buttons are brought up first. A null handler then comes from the flag and not from a hidden
    // bar.
    showDevice(1, MXSUIMode::AudioSetup);
    auto& back = panel().getBackButton();
    auto& showSelect = panel().getShowSelectButton();
    engine->interactionEnabled.set(false);
    EXPECT_EQ(back.getAccessibilityHandler(), nullptr);
    EXPECT_EQ(showSelect.getAccessibilityHandler(), nullptr);
    // Turning the flag back on must restore both handlers, so the change is not for one way only.
    engine->interactionEnabled.set(true);
    EXPECT_NE(back.getAccessibilityHandler(), nullptr);
    EXPECT_NE(showSelect.getAccessibilityHandler(), nullptr);
}

TEST_F(TitleBar, ALookAndFeelChangeMakesANewPanelAndTheOldOneStopsListening)
{
    // Counted before the change as the reference. The new panel subscribes and the old one must
    // unsubscribe, so an equal count afterwards means that no subscription was left behind.
    const auto slots = engine->currentDevice.changed.slot_count();
    // A SafePointer turns null when its component is deleted, so it can be asked about the old
    // panel without touching freed memory.
    juce::Component::SafePointer<juce::Button> old(window->getMaximiseButton());
    window->sendLookAndFeelChange();
    EXPECT_EQ(old.getComponent(), nullptr);
    EXPECT_EQ(engine->currentDevice.changed.slot_count(), slots);

    // The replacement must react to later changes too, not only exist in the right place.
    showDevice(1, MXSUIMode::AudioSetup);
    EXPECT_TRUE(panel().getBackButton().isShowing());
    EXPECT_TRUE(panel().getShowSelectButton().isShowing());
    EXPECT_EQ(panel().getBounds(), panelBox);
}

TEST_F(TitleBar, APanelMadeAnewStartsFromTheStateItFollows)
{
    // All state is set before the panel is replaced, and no property changes afterwards. The new
    // panel therefore gets no signal and has to read each value when it is made.
    connectConsoleWithShowIcon(5);
    showDevice(2, MXSUIMode::Pads);
    engine->navigationLockText.set("Show import in progress");
    engine->interactionEnabled.set(false);

    window->sendLookAndFeelChange();
    // From here on each check covers one followed value: device, lock text, view mode, interaction
    // flag and show icon.
    EXPECT_TRUE(panel().getBackButton().isShowing());
    EXPECT_FALSE(panel().getBackButton().isEnabled());
    EXPECT_FALSE(panel().getSettingsButton().isEnabled());
    EXPECT_NEAR(panel().getSettingsButton().getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_TRUE(panel().getShowSelectButton().isShowing());
    EXPECT_EQ(panel().getBackButton().getAccessibilityHandler(), nullptr);
    EXPECT_EQ(panel().getShowPicture() != nullptr, CreateDeviceImage(5) != nullptr);
    int backs = 0;
    sigslot::scoped_connection counting = engine->backRequest.connect([&] { ++backs; });
    // The lock must hold for real clicks on the new panel as well, not just in the button's
    // reported state.
    click(backBox.getCentre());
    EXPECT_EQ(backs, 0);
}

// The layout of any strip, called as the window calls it.
TEST_F(TitleBar, TheButtonsKeepTheirSizeOnANarrowStrip)
{
    struct Case
    {
        int width;
        juce::Rectangle<int> close, minimise, panel;
    };
    // At 200 and 312 the panel starts at the strip's end with no width. Narrower strips squeeze
    // the slots, but a button keeps 26 pixels, centred on what is left: at 30 the close slot keeps
    // 20 to 30, so the box starts at 25 - 13 = 12, and the minimise slot is empty at 30, giving
    // 17. At 0 both are centred on 0 and start at -13.
    const Case cases[] = {
        { 1200, closeBox, minimiseBox, panelBox },
        { 200, closeBox, minimiseBox, { 200, 0, 0, 71 } },
        { 312, closeBox, minimiseBox, { 312, 0, 0, 71 } },
        { 30, { 12, 22, 26, 26 }, { 17, 22, 26, 26 }, { 30, 0, 0, 71 } },
        { 0, { -13, 22, 26, 26 }, { -13, 22, 26, 26 }, { 0, 0, 0, 71 } },
    };
    for (const auto& c : cases)
    {
        // Separate buttons take the layout, so the window's own stay where they are and the window
        // need not be resized.
        juce::TextButton close, minimise, maximise;
        // The button pointers go in as minimise, maximise, close, and the last argument asks for
        // the buttons on the left. The rectangles come back as the bounds set on the three
        // buttons.
        window->titleBarLookAndFeel().positionDocumentWindowButtons(*window, 0, 0, c.width, 71, &minimise, &maximise,
                                                                    &close, true);
        EXPECT_EQ(close.getBounds(), c.close) << c.width;
        EXPECT_EQ(minimise.getBounds(), c.minimise) << c.width;
        EXPECT_EQ(maximise.getBounds(), c.panel) << c.width;
    }
}

} // namespace
