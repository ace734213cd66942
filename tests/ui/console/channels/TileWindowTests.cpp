// The input tiles' kit in a window on the virtual display: photographed from
// the X server, the rotary turned and the switches clicked through the
// window's peer as the window system delivers mouse events.
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/InstToggle.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/widgets/ConfigRotarySlider.h"

#include <gtest/gtest.h>

namespace {

using drawing::near;
using testing_support::pumpUntil;

// Serves both as the window's fill and as the colour a probe compares with to tell whether
// something has been drawn at a point.
constexpr juce::uint32 tileBackdrop = 0xFF131313;

// Puts the plates, switch rows and rotaries into one window. The tests' pixel and mouse positions
// are worked out from the bounds set here, so moving a part means moving its probes too.
class TileKitOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pair.SetText("Pair New Device");
        levelmate.SetText("Levelmate: Auto");
        // The light plate lets the probe at (260, 10) tell levelmate from the dark plates on
        // either side.
        levelmate.fillColour = juce::Colour(0xFFDDDDDD);
        levelmate.label.setColour(juce::Label::textColourId, juce::Colour(0xFF131313));
        routing.label.setText("Output Routing", juce::dontSendNotification);
        configure.label.setText("Configure FLEX Pads", juce::dontSendNotification);
        int x = 10;
        // The casts give the list one element type. The plates start at x 10, 180, 350 and 520, so
        // the middles of the first, second and fourth are 90, 260 and 600.
        for (juce::Component* c :
             { static_cast<juce::Component*>(&pair), static_cast<juce::Component*>(&levelmate),
               static_cast<juce::Component*>(&routing), static_cast<juce::Component*>(&configure) })
        {
            window.addAndMakeVisible(*c);
            c->setBounds(x, 10, 160, 39);
            x += 170;
        }
        window.addAndMakeVisible(p48);
        p48.setBounds(10, 70, 160, 39);
        window.addAndMakeVisible(instrument);
        instrument.setBounds(180, 70, 160, 39);
        for (auto* r : { &depth, &sparkle, &punch })
        {
            r->slider.setRange(0.0, 100.0, 1.0);
            r->slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0xFFBDFF00));
            window.addAndMakeVisible(*r);
        }
        depth.setBounds(360, 60, 100, 100);
        sparkle.setBounds(470, 60, 100, 100);
        punch.setBounds(580, 60, 100, 100);
        // A failed assertion in SetUp keeps the test body from running, so the tests can count on
        // a shown window.
        ASSERT_TRUE(window.showOnDisplay());
    }

    // Grabs again and again until the probe accepts a picture, since painting reaches the display
    // some time after the request. The probe sees valid images alone. On a time-out the test is
    // marked failed but goes on with the last grab.
    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(pumpUntil([&] {
            shot = window.grab();
            return shot.isValid() && ready(shot);
        })) << "the window as the grab's probes wait for it";
        return shot;
    }

    // Declared before the components placed in it, so it is destroyed after them and they leave a
    // parent that still exists.
    window_testing::HostWindow window { tileBackdrop, 700, 170 };
    PairDeviceButton pair;
    LevelmateAndPadButton levelmate;
    OutputRoutButton routing;
    ConfigurePadsButton configure;
    sigslot::signal_st<juce::Colour> colour;
    MicConfigToggle p48 { colour, "P48" };
    // Starting at 1 draws the instrument switch on. It stands before the row that is built from
    // it, as colour does before p48.
    Property_Base<int> microphoneType { 1 };
    InstToggle instrument { microphoneType };
    ConfigRotarySlider depth { 0 }, sparkle { 1 }, punch { 2 };
};

} // namespace

TEST_F(TileKitOnScreen, PlatesSwitchesAndRotariesDrawWherePlaced)
{
    const auto shot = grabWhen([](const juce::Image& s) { return near(s.getPixelAt(90, 10), 0xFF2D2D2D, 2); });
    window.save(shot, "tile-kit.png");
    EXPECT_TRUE(near(shot.getPixelAt(90, 10), 0xFF2D2D2D, 2)) << drawing::hex(shot.getPixelAt(90, 10));
    EXPECT_TRUE(near(shot.getPixelAt(260, 10), 0xFFDDDDDD, 2)) << drawing::hex(shot.getPixelAt(260, 10));
    EXPECT_TRUE(near(shot.getPixelAt(600, 10), 0xFF696969, 2)) << drawing::hex(shot.getPixelAt(600, 10));
    // The instrument row ends at 340 and its switch is the last 78 pixels, from 262, so 330 is on
    // its top row. P48's switch starts at 92, so 100 is just inside it.
    EXPECT_TRUE(near(shot.getPixelAt(330, 70), 0xFF00CBF8, 2))
        << "the instrument switch on: " << drawing::hex(shot.getPixelAt(330, 70));
    EXPECT_TRUE(near(shot.getPixelAt(100, 89), 0xFF414141, 2)) << "P48 off: " << drawing::hex(shot.getPixelAt(100, 89));
}

// Pressing on the picture and dragging up turns the knob under it; a click
// on a switch reaches its state.
TEST_F(TileKitOnScreen, DragsOnThePictureTurnTheKnobAndClicksSwitch)
{
    grabWhen([](const juce::Image& s) { return near(s.getPixelAt(90, 10), 0xFF2D2D2D, 2); });
    auto& peer = *window.getPeer();
    // The middle of sparkle's bounds, 470 + 50 and 60 + 50.
    const juce::Point<float> centre(520.0f, 110.0f); // sparkle's picture
    // A move without a button puts the pointer over the picture before the press, and the last
    // event, again without a button, is the release.
    testing_support::sendMouse(peer, centre, 0);
    testing_support::sendMouse(peer, centre, juce::ModifierKeys::leftButtonModifier);
    // Twelve moves of 5 pixels make a drag rather than one jump of 60.
    for (int dy = 5; dy <= 60; dy += 5)
        testing_support::sendMouse(peer, centre.translated(0.0f, float(-dy)), juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(peer, centre.translated(0.0f, -60.0f), 0);
    EXPECT_GT(sparkle.value.get(), 10);
    EXPECT_EQ(depth.value.get(), 0);
    const auto turned = sparkle.value.get();
    // The arc has left six o'clock: its far end lights the knob's left side.
    const auto shot = grabWhen([](const juce::Image& s) { return !near(s.getPixelAt(478, 110), tileBackdrop, 8); });
    window.save(shot, "tile-kit-turned.png");
    // Waiting for the picture has pumped messages since the release, and the value must not have
    // drifted meanwhile.
    EXPECT_EQ(sparkle.value.get(), turned);

    // P48's switch covers x 92 to 170 and the instrument's 262 to 340, so 130 and 300 are near
    // their middles.
    window.click({ 130, 89 });
    EXPECT_TRUE(pumpUntil([&] { return p48.state.get(); }));
    window.click({ 300, 89 });
    EXPECT_TRUE(pumpUntil([&] { return microphoneType.get() == 3; })) << "instrument to condenser";
}
