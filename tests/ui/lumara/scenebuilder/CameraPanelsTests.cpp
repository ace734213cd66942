// The camera sections on a fake video console, the edited NDI source linked
// to the console's first as the Scene Builder links it: the direction pad
// and zoom held through the peer and released anywhere, a move ended when
// the section closes mid-press, presets with SAVE, the last preset's
// outline, the cover while PTZ is off, and the camera panel's heights, white
// balance box and ONE SHOT.
#include "ui/lumara/scenebuilder/CameraPanels.h"

#include "lumara/model/LumaraRecordChains.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/kit/ParameterSlider.h"
#include "ui/lumara/kit/TextToggle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using R = juce::Rectangle<int>;
using WbMode = LumaraInfo::NDIPtzInfo::WBModeType;
using testing_support::pumpFor;
using testing_support::sendMouse;

// Mouse events go in through the window's peer, and results are read in three places: the panel's
// widgets, the console model's NDI source 0 and the messages the fake console received. The
// fixture chains that model source to the edited one before it builds the panels, so a change on
// either side reaches the other. Both panels are added hidden, so each test sets shown on the one
// it uses. Messages reach the console's log later than the model changes, which is why they are
// awaited while the model is read at once.
const char* const directionNames[] = { "ptzUp",   "ptzUpRight",  "ptzRight", "ptzDownRight",
                                       "ptzDown", "ptzDownLeft", "ptzLeft",  "ptzUpLeft" };

class Cameras : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        bind();
        chain(model().ndiSources[0], edited, &links);
        host.setLookAndFeel(&look);
        // A fatal failure here skips the test body but still runs TearDown, which copes with
        // panels that were never made.
        ASSERT_TRUE(host.showOnDisplay());
        ptz = std::make_unique<PTZPanel>(edited);
        camera = std::make_unique<CameraPanel>(edited);
        host.addChildComponent(*ptz);
        host.addChildComponent(*camera);
        ptz->setBounds(0, 0, 232, 570);
        camera->setBounds(240, 0, 232, 401);
    }
    void TearDown() override
    {
        // The panels go first, since they were built on the edited source. The links are cut
        // before the base TearDown, and the host lets go of the look before that member is
        // destroyed.
        ptz.reset();
        camera.reset();
        links.clear();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
        LumaraConsoleRig::TearDown();
    }
    std::string ndi(const char* name) const { return std::string("/show/ndisource/0/") + name; }
    // The pad point at that angle (clockwise from up) and radius.
    juce::Point<float> onPad(float angle, float radius) const
    {
        // 76.5 is half the pad's side of 153. The result is in panel coordinates, and it serves as
        // a window position only because the PTZ panel sits at 0, 0.
        const auto c = ptz->padBounds.getPosition().toFloat() + juce::Point<float>(76.5f, 76.5f);
        // Window y grows downwards, hence the minus: angle 0 gives a point straight above the
        // centre, and a quarter turn gives one to its right.
        return { c.x + radius * std::sin(angle), c.y - radius * std::cos(angle) };
    }
    // Moves to the point with no button down, then presses the left button and leaves it down.
    // Each call needs a later release.
    void press(juce::Point<float> at)
    {
        sendMouse(*host.getPeer(), at, 0);
        sendMouse(*host.getPeer(), at, juce::ModifierKeys::leftButtonModifier);
        pumpFor(20);
    }
    void release(juce::Point<float> at)
    {
        sendMouse(*host.getPeer(), at, 0);
        pumpFor(20);
    }
    // The centre is converted to host coordinates, so this works for a button at any depth inside
    // a panel.
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    // Retries until the window can be read back. A time-out is reported with EXPECT, as ASSERT
    // cannot be used in a function that returns a value, and the invalid image is then returned.
    juce::Image grab()
    {
        juce::Image shot;
        pumpFor(100);
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            testing_support::paintPendingNow();
            shot = host.grab();
            return shot.isValid();
        })) << "a grab of the window from the X server";
        return shot;
    }
    // This is the console model's side, not the edited source the panel writes to, so checks
    // through it also prove the link between them.
    auto& directions() { return model().ndiSources[0].ptz.directions; }

    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xff101820, 480, 600 };
    LumaraInfo::NDISource edited;
    std::vector<sigslot::scoped_connection> links;
    std::unique_ptr<PTZPanel> ptz;
    std::unique_ptr<CameraPanel> camera;
};

TEST_F(Cameras, ASegmentHeldThroughThePeerSteersUntilReleasedAnywhere)
{
    model().ndiSources[0].ptz_enabled.set(true);
    ptz->shown.set(true);
    EXPECT_EQ(ptz->contentHeight.get(), 570);
    // The pad is centred by integer division: (232 - 153) / 2 is 39, not 39.5.
    EXPECT_EQ(ptz->padBounds, R((232 - 153) / 2, 48, 153, 153));
    const float pi = juce::MathConstants<float>::pi;
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(directionNames[k]);
        osc.clearLog();
        // Index k stands for k times 45 degrees clockwise from up, the same order as
        // directionNames and the model's directions. So k = 2 is a quarter turn: right.
        const auto at = onPad(float(k) * pi / 4.0f, 70.0f); // beside the arrow
        press(at);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(directions()[std::size_t(j)].get(), j == k) << j;
        // The log was cleared for this direction, so the press is message 1 and the release
        // message 2.
        ASSERT_TRUE(awaitSent(ndi(directionNames[k]), 1));
        EXPECT_EQ(sent(ndi(directionNames[k])).back().arguments[0].text, "true");
        if (k == 2)
        {
            // One direction is enough for the colours: the held segment is compared with the one
            // at the top, which is at rest.
            const auto shot = drawing::snapshot(*ptz);
            EXPECT_EQ(drawing::argbAt(shot, int(at.x), int(at.y)), 0xff273a48u);
            const auto up = onPad(0.0f, 70.0f);
            EXPECT_EQ(drawing::argbAt(shot, int(up.x), int(up.y)), 0xff375266u);
            testing_support::keepScreenshot(grab(), "ptz-right-held.png");
        }
        // Released far off the pad, over the other panel.
        release({ 400.0f, 500.0f });
        EXPECT_FALSE(directions()[std::size_t(k)].get());
        ASSERT_TRUE(awaitSent(ndi(directionNames[k]), 2));
        EXPECT_EQ(sent(ndi(directionNames[k])).back().arguments[0].text, "false");
    }
    // The hub, a gap between two segments and beyond the rim steer nothing.
    for (const auto at : { onPad(0.0f, 10.0f), onPad(pi / 8.0f, 70.0f), onPad(0.0f, 80.0f) })
    {
        // A radius of 10 is in the hub, and pi / 8 is 22.5 degrees, halfway between up and
        // up-right. A radius of 80 exceeds 76.5, which puts the point at y 44.5, above the pad's
        // top at 48.
        press(at);
        for (auto& d : directions())
            EXPECT_FALSE(d.get());
        release(at);
    }
    // Zoom: held while pressed.
    press(host.getLocalPoint(ptz->zoomInButton.get(), ptz->zoomInButton->getLocalBounds().getCentre()).toFloat());
    EXPECT_TRUE(model().ndiSources[0].ptz.zoom_in.get());
    release({ 10.0f, 10.0f });
    EXPECT_FALSE(model().ndiSources[0].ptz.zoom_in.get());
    press(host.getLocalPoint(ptz->zoomOutButton.get(), ptz->zoomOutButton->getLocalBounds().getCentre()).toFloat());
    EXPECT_TRUE(model().ndiSources[0].ptz.zoom_out.get());
    release({ 10.0f, 10.0f });
    EXPECT_FALSE(model().ndiSources[0].ptz.zoom_out.get());
}

TEST_F(Cameras, ClosingTheSectionMidPressStopsTheCamera)
{
    model().ndiSources[0].ptz_enabled.set(true);
    ptz->shown.set(true);
    press(onPad(juce::MathConstants<float>::halfPi, 62.0f));
    ASSERT_TRUE(directions()[2].get());
    // The mouse button is still down here, so no release can have ended the move: hiding the
    // section has to do it by itself.
    ptz->shown.set(false);
    EXPECT_FALSE(directions()[2].get()) << "stopped on the camera still linked";
    // The log is not cleared in this test, so message 1 is the press and message 2 the stop.
    ASSERT_TRUE(awaitSent(ndi("ptzRight"), 2));
    EXPECT_EQ(sent(ndi("ptzRight")).back().arguments[0].text, "false");
    // The peer still holds the button after the section has closed. Letting it go leaves no press
    // open when the panels are destroyed.
    release({ 10.0f, 10.0f });
}

TEST_F(Cameras, SaveThenAPresetStoresItAndAPresetAloneRecallsIt)
{
    model().ndiSources[0].ptz_enabled.set(true);
    ptz->shown.set(true);
    std::vector<int> saved, loaded;
    // The handlers write to the two vectors above. Declared after them, the connections are cut
    // first when the test ends.
    sigslot::scoped_connection logs[] = { edited.ptz.save_preset.connect([&](int i) { saved.push_back(i); }),
                                          edited.ptz.load_preset.connect([&](int i) { loaded.push_back(i); }) };
    auto& save = ptz->saveButton;
    // Presets count from 0, so the third button reports 2 to both signals.
    auto& three = ptz->presetButtons[2];
    click(save);
    pumpFor(20);
    EXPECT_TRUE(save.getToggleState());
    EXPECT_EQ(save.getButtonText(), "CANCEL");
    // Save mode lights the preset button as well as SAVE, which marks it as a place to store to.
    EXPECT_TRUE(three.getToggleState());
    EXPECT_TRUE(save.hasKeyboardFocus(false));
    click(three);
    pumpFor(20);
    EXPECT_EQ(saved, std::vector<int> { 2 });
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(save.getToggleState());
    EXPECT_EQ(save.getButtonText(), "SAVE");
    EXPECT_FALSE(three.getToggleState());
    click(three);
    pumpFor(20);
    EXPECT_EQ(loaded, std::vector<int> { 2 });
    // The second press of the preset recalled it and stored nothing more, so save mode lasts for
    // one preset only.
    EXPECT_EQ(saved.size(), 1u);
    // Save mode ends at a press elsewhere on the panel, and at SAVE again.
    click(save);
    pumpFor(20);
    ASSERT_TRUE(save.getToggleState());
    // The hub steers nothing, so this press can end save mode without also moving the camera.
    press(onPad(0.0f, 10.0f));
    release(onPad(0.0f, 10.0f));
    EXPECT_FALSE(save.getToggleState());
    click(save);
    click(save);
    pumpFor(20);
    EXPECT_FALSE(save.getToggleState());
    // Neither way out of save mode stored or recalled anything: both counts are still those from
    // the first half.
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(Cameras, TheLastPresetIsOutlinedAndTheCoverLiesOverEverythingWhilePtzIsOff)
{
    ptz->shown.set(true);
    ASSERT_TRUE(ptz->disabledCover->isVisible());
    // The cover starts at y 48, below the strip with ENABLE PTZ. If it reached higher it would
    // take the click that switches PTZ on again.
    EXPECT_EQ(ptz->disabledCover->getBounds(), R(0, 48, 232, 570 - 48));
    EXPECT_EQ(ptz->disabledCover->getColour(), juce::Colour(0x80000000));
    // The cover takes the press.
    press(onPad(juce::MathConstants<float>::halfPi, 62.0f));
    EXPECT_FALSE(directions()[2].get());
    release({ 10.0f, 10.0f });
    testing_support::keepScreenshot(grab(), "ptz-disabled.png");
    // ENABLE PTZ through the peer: the console hears it, the cover goes.
    click(*ptz->enableToggle);
    ASSERT_TRUE(awaitSent(ndi("ptzEnabled"), 1));
    EXPECT_EQ(sent(ndi("ptzEnabled")).back().arguments[0].text, "true");
    EXPECT_FALSE(ptz->disabledCover->isVisible());
    // The console switches it off: the cover is back.
    ASSERT_TRUE(tell({ ndi("ptzEnabled"), { std::string("false") } },
                     [&] { return !model().ndiSources[0].ptz_enabled.get(); }));
    EXPECT_TRUE(ptz->disabledCover->isVisible());
    // Switched on from the edited side this time. The half-black cover would otherwise darken the
    // white outlines looked for below.
    edited.ptz_enabled.set(true);

    // The values -1 and 8 lie outside the eight buttons, 0 to 7, and outline none. The 7 that
    // follows shows that a valid preset is outlined again afterwards.
    const struct
    {
        int preset;
        int outlined; // -1 none
    } cases[] = { { 5, 5 }, { 0, 0 }, { -1, -1 }, { 8, -1 }, { 7, 7 } };
    for (const auto& c : cases)
    {
        edited.ptz.last_known_preset.set(c.preset);
        const auto shot = drawing::snapshot(*ptz);
        for (int i = 0; i < 8; ++i)
        {
            const auto b = ptz->presetButtons[std::size_t(i)].getBounds();
            // Samples the middle of the button's top edge, where the outline runs. The tolerance
            // of 30 allows for blending at the edge.
            const bool white = drawing::near(shot.getPixelAt(b.getCentreX(), b.getY()), 0xffffffff, 30);
            EXPECT_EQ(white, i == c.outlined) << c.preset << " on " << i;
        }
    }
    edited.ptz.last_known_preset.set(5);
    testing_support::keepScreenshot(grab(), "ptz-preset-6.png");
}

TEST_F(Cameras, CameraHeightFollowsExposureAndWhiteBalanceMode)
{
    // The heights add up from 161: manual exposure adds 144, the manual colour sliders 96 and ONE
    // SHOT 39. So 161 + 144 + 96 = 401, and 161 + 144 + 39 = 344.
    const struct
    {
        bool autoExposure;
        WbMode mode;
        int height;
        bool colours, oneShot;
    } cases[] = {
        { true, WbMode::automatic, 161, false, false },
        { false, WbMode::manual, 401, true, false },
        { false, WbMode::oneShot, 344, false, true },
        { true, WbMode::manual, 257, true, false },
    };
    camera->shown.set(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        edited.ptz.exposure_auto.set(c.autoExposure);
        edited.ptz.wb_mode.set(c.mode);
        EXPECT_EQ(camera->contentHeight.get(), c.height);
        EXPECT_EQ(camera->irisSlider->isVisible(), !c.autoExposure);
        EXPECT_EQ(camera->redSlider->isVisible(), c.colours);
        EXPECT_EQ(camera->oneShotButton.isVisible(), c.oneShot);
        // A combo box uses id 0 for no selection, so each mode's id is its value plus one.
        EXPECT_EQ(camera->whiteBalanceModeBox.getSelectedId(), int(c.mode) + 1);
    }
    edited.ptz.exposure_auto.set(false);
    edited.ptz.wb_mode.set(WbMode::manual);
    EXPECT_EQ(camera->blueSlider->getBottom(), 401 - 12);
    testing_support::keepScreenshot(grab(), "camera-manual.png");
}

TEST_F(Cameras, TheModeBoxSetsTheModeAConsoleModeIsNotSentBackAndOneShotReachesTheConsole)
{
    camera->shown.set(true);
    osc.clearLog();
    // Id 5 is manual. The synchronous notification runs the box's handler before the call returns,
    // so the model can be checked without pumping.
    camera->whiteBalanceModeBox.setSelectedId(5, juce::sendNotificationSync);
    EXPECT_EQ(model().ndiSources[0].ptz.wb_mode.get(), WbMode::manual);
    EXPECT_TRUE(camera->redSlider->isVisible());
    EXPECT_TRUE(camera->blueSlider->isVisible());
    ASSERT_TRUE(awaitSent(ndi("ptzWBMode"), 1));
    EXPECT_EQ(sent(ndi("ptzWBMode")).back().arguments[0].text, "manual");

    osc.clearLog();
    ASSERT_TRUE(tell({ ndi("ptzWBMode"), { std::string("oneshot") } },
                     [&] { return model().ndiSources[0].ptz.wb_mode.get() == WbMode::oneShot; }));
    pumpFor(150); // the box's own notification comes later
    EXPECT_EQ(camera->whiteBalanceModeBox.getSelectedId(), 4);
    // A mode that came from the console must not be sent back to it. The wait above gives a late
    // notification time to show up here.
    EXPECT_TRUE(sent(ndi("ptzWBMode")).empty());
    ASSERT_TRUE(camera->oneShotButton.isVisible());
    click(camera->oneShotButton);
    ASSERT_TRUE(awaitSent(ndi("ptzWBOneShot"), 1));
    // The wait needs at least one message; this line also rules out a second one for the same
    // click.
    EXPECT_EQ(sent(ndi("ptzWBOneShot")).size(), 1u);

    // Closed: the controls drive nothing.
    camera->shown.set(false);
    osc.clearLog();
    camera->irisSlider->value.set(0.9f);
    // Nothing is expected, so there is no event to wait for. The fixed delay gives a stray message
    // time to arrive before the log is checked.
    pumpFor(150);
    EXPECT_NE(model().ndiSources[0].ptz.exposure_iris.get(), 0.9f);
    EXPECT_TRUE(osc.messages().empty());
}

} // namespace
