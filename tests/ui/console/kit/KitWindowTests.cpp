// The kit's widgets in one window on the virtual display: photographed from
// the X server, probed where each draws, pressed and clicked through the
// window's peer as the window system delivers mouse events.
#include "common/Property.h"
#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/buttons/BackArrowButton.h"
#include "ui/console/kit/buttons/BasicMxButton.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/buttons/PlusMinusButton.h"
#include "ui/console/kit/buttons/TextButtonWithGradient.h"
#include "ui/console/kit/images/DeviceImages.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/looks/ASLookAndFeel.h"
#include "ui/console/kit/looks/BrightnessConfigLookAndFeel.h"
#include "ui/console/kit/looks/ColorsSliderLookAndFeel.h"
#include "ui/console/kit/looks/EchoLookAndFeel.h"
#include "ui/console/kit/looks/MXSLookAndFeel.h"
#include "ui/console/kit/looks/MasterProcessorLookAndFeel.h"
#include "ui/console/kit/looks/MegaPhoneLookAndFeel.h"
#include "ui/console/kit/looks/MixStripLookAndFeel.h"
#include "ui/console/kit/looks/PitchShiftLookAndFeel.h"
#include "ui/console/kit/looks/ReverbLookAndFeel.h"
#include "ui/console/kit/looks/RobotLookAndFeel.h"
#include "ui/console/kit/looks/TidelLookAndFeel.h"
#include "ui/console/kit/widgets/InputGainSetup.h"
#include "ui/console/kit/windows/LockoutOverlays.h"
#include "ui/console/kit/windows/MxDialogPopup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using drawing::near;
using testing_support::pumpUntil;

// Probes compare with this colour to show that a spot was left unpainted.
constexpr juce::uint32 backdrop = 0xFF0A0A0A;

// Show pictures 0 to 5 side by side, 51 across as the title bar shows them.
struct PictureRow : juce::Component
{
    // Pictures stand 60 apart, so six of them fill the 360 pixels the fixture gives the row. A
    // number without a picture leaves its place empty.
    void paint(juce::Graphics& g) override
    {
        for (int n = 0; n < 6; ++n)
            if (auto picture = CreateShowImage(n))
                picture->drawWithin(g, juce::Rectangle<float>(float(n) * 60.0f, 0.0f, 51.0f, 51.0f),
                                    juce::RectanglePlacement::centred, 1.0f);
    }
};

// The tests probe and click at fixed window positions derived from the bounds set here, so moving
// a widget means moving its probes. The close button at 20, 20 with a side of 41, for example, has
// its middle at 40, 40.
class KitOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.addAndMakeVisible(close);
        close.setBounds(20, 20, 41, 41);
        window.addAndMakeVisible(back);
        back.setBounds(80, 20, 40, 40);
        window.addAndMakeVisible(onOff);
        onOff.setBounds(140, 25, 80, 30);
        // The owner flips the property, and the button shows what the property says. The click
        // test depends on both halves of this round trip.
        onOff.onClick = [this] { state.set(!state.get()); };
        window.addAndMakeVisible(round);
        round.setBounds(240, 20, 80, 40);
        window.addAndMakeVisible(gradient);
        gradient.firstColour.set(juce::Colour(0xFF565656));
        gradient.secondColour.set(juce::Colour(0xFF292929));
        gradient.setBounds(340, 20, 120, 40);
        window.addAndMakeVisible(plus);
        plus.setBounds(480, 20, 40, 40);
        window.addAndMakeVisible(minus);
        minus.setBounds(530, 20, 40, 40);
        window.addAndMakeVisible(basic);
        basic.setBounds(590, 20, 120, 40);
        window.addAndMakeVisible(label);
        label.SetText("A label that wraps over as many lines as fit its height");
        label.setBounds(20, 90, 200, 60);
        window.addAndMakeVisible(pictures);
        pictures.setBounds(240, 90, 360, 51);
        // Shown once all widgets are in place, so the first paint already has them all.
        ASSERT_TRUE(window.showOnDisplay());
    }

    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(pumpUntil([&] {
            shot = window.grab();
            return shot.isValid() && ready(shot);
        })) << "the window as the grab's probes wait for it";
        return shot;
    }

    // Declared before the widgets, which are therefore destroyed first and take themselves out of
    // a window that still exists.
    window_testing::HostWindow window { backdrop, 740, 170 };
    CloseWindowButton close;
    BackArrowButton back;
    // Has to come before onOff, which is constructed on it.
    Property_Base<bool> state { true };
    OnOffButton onOff { state };
    DeviceConfigPropertyButton round;
    TextButtonWithGradient gradient { "Apply" };
    // The argument chooses the sign: 0 draws a plus, 1 a minus.
    PlusMinusButton plus { 0 }, minus { 1 };
    BasicMxButton basic { "Continue", juce::Colour(0xFF127E00), juce::Colour(0xFF0C5A00) };
    MultilineLabel label;
    PictureRow pictures;
};

} // namespace

TEST_F(KitOnScreen, EachWidgetDrawsWhereItIsPlaced)
{
    // The close button's face, three rows below its top edge, serves as the sign that the window
    // has been painted.
    const auto shot = grabWhen([](const juce::Image& s) { return s.getPixelAt(40, 23) == juce::Colour(0xFF1D1D1D); });
    window.save(shot, "kit-widgets.png");
    EXPECT_EQ(shot.getPixelAt(40, 23), juce::Colour(0xFF1D1D1D)) << "close face";
    EXPECT_EQ(shot.getPixelAt(40, 40), juce::Colour(0xFFFFFFFF)) << "close X";
    EXPECT_EQ(shot.getPixelAt(94, 35), juce::Colour(0xFFFFFFFF)) << "back arrow's upper arm";
    // Rows 25 and 54 are the first and last of the button's 30 rows, so these two probes read the
    // two ends of its gradient.
    EXPECT_TRUE(near(shot.getPixelAt(180, 25), 0xFF86DD51, 4)) << drawing::hex(shot.getPixelAt(180, 25));
    EXPECT_TRUE(near(shot.getPixelAt(180, 54), 0xFF42BD2B, 4)) << drawing::hex(shot.getPixelAt(180, 54));
    EXPECT_EQ(shot.getPixelAt(280, 21), juce::Colour(0xFF000000)) << "the round button's off disc";
    // Row 40 is halfway down the button, so the colour lies midway between the two set in SetUp():
    // (0x56 + 0x29) / 2 = 63, which is 0x3F.
    EXPECT_TRUE(near(shot.getPixelAt(344, 40), 0xFF3F3F3F, 4)) << drawing::hex(shot.getPixelAt(344, 40));
    EXPECT_EQ(shot.getPixelAt(500, 40), juce::Colour(0xFFFFFFFF)) << "plus sign";
    EXPECT_EQ(shot.getPixelAt(550, 40), juce::Colour(0xFFFFFFFF)) << "minus sign";
    // A spot within the minus button's bounds but away from its sign shows the window through.
    EXPECT_EQ(shot.getPixelAt(530, 25), juce::Colour(backdrop)) << "no face of its own";
    EXPECT_TRUE(near(shot.getPixelAt(650, 21), 0xFF127E00, 3)) << drawing::hex(shot.getPixelAt(650, 21));
    // The disc's centre is at 25.5, 25.5 of its square and its radius is at most 25.5. The point
    // 2, 2 is about 33 away from the centre and stays bare, while 25, 6 is about 20 away and is
    // painted.
    EXPECT_EQ(shot.getPixelAt(240 + 2, 90 + 2), juce::Colour(backdrop)) << "round pictures leave the corner";
    EXPECT_NE(shot.getPixelAt(240 + 25, 90 + 6), juce::Colour(backdrop)) << "picture 0's disc";
}

TEST_F(KitOnScreen, ClicksThroughThePeerReachTheOwnerAndTheButtonsFollow)
{
    // Waits for the first paint, so that the clicks meet a window already on the display.
    grabWhen([](const juce::Image& s) { return s.getPixelAt(40, 23) == juce::Colour(0xFF1D1D1D); });
    // The middle of the on/off button: 140 + 40 and 25 + 15.
    window.click({ 180, 40 });
    EXPECT_TRUE(pumpUntil([&] { return !state.get(); }));
    EXPECT_EQ(onOff.label.getText(), "OFF");

    window.click({ 280, 40 });
    EXPECT_TRUE(pumpUntil([&] { return round.selected.get(); }));
    // Both changes are awaited in the same grab, so the checks below do not depend on which button
    // repaints first.
    const auto shot = grabWhen([](const juce::Image& s) {
        return s.getPixelAt(280, 21).getRed() > 0xF0 && s.getPixelAt(150, 40) == juce::Colour(0xFF414141);
    });
    window.save(shot, "kit-widgets-clicked.png");
    EXPECT_EQ(shot.getPixelAt(150, 40), juce::Colour(0xFF414141)) << "off grey";
    EXPECT_GT(shot.getPixelAt(280, 21).getRed(), 0xF0) << "the selected button's white disc";
}

TEST_F(KitOnScreen, AHeldButtonShowsItsPressedFace)
{
    grabWhen([](const juce::Image& s) { return s.getPixelAt(40, 23) == juce::Colour(0xFF1D1D1D); });
    auto& peer = *window.getPeer();
    // A press without a release, near the top of the back button. Sending no button flags later is
    // the release.
    testing_support::sendMouse(peer, { 100.0f, 23.0f }, juce::ModifierKeys::leftButtonModifier);
    const auto held = grabWhen([](const juce::Image& s) { return s.getPixelAt(110, 23) == juce::Colour(0xFF5D5D5D); });
    window.save(held, "kit-back-held.png");
    EXPECT_EQ(held.getPixelAt(110, 23), juce::Colour(0xFF5D5D5D));
    // The arrow darkens from white as the face lightens from 0x1D to 0x5D, so a held button
    // differs in both.
    EXPECT_EQ(held.getPixelAt(94, 35), juce::Colour(0xFFB6B6B6));
    testing_support::sendMouse(peer, { 100.0f, 23.0f }, 0);
    // The face returning to its resting colour shows that the pressed look does not stay behind.
    const auto released = grabWhen(
        [](const juce::Image& s) { return s.getPixelAt(110, 23) == juce::Colour(0xFF1D1D1D); });
    EXPECT_EQ(released.getPixelAt(110, 23), juce::Colour(0xFF1D1D1D));
}

namespace {

class DialogOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Added without being made visible: the dialog appears when a test calls shown(true).
        window.addChildComponent(dialog);
        dialog.setBounds(window.getLocalBounds());
        auto& d = dialog.getContent();
        d.text = "Apply this setting now?";
        d.button1->label.setText("Apply", juce::dontSendNotification);
        d.button1->colour = juce::Colour(0xff127e00);
        d.button2->label.setText("Cancel", juce::dontSendNotification);
        d.button2->colour = juce::Colour(0xff343434);
        // Records whether the dialog was still visible when the action ran, which tells the order
        // of action and hiding as well as the number of runs.
        d.SetButton1Function([this] { applied.push_back(dialog.isVisible()); });
        // The text was assigned straight to the field, so the dialog is told of it here and the
        // content laid out again.
        dialog.textChanged();
        d.resized();
        ASSERT_TRUE(window.showOnDisplay());
    }

    juce::Point<int> centreOf(const juce::Component& c) const
    {
        return window.grabPoint(c, c.getLocalBounds().getCentre());
    }

    window_testing::HostWindow window { 0xFF5A5A5A, 800, 600 };
    // Constructed before the dialog that receives it. It turns false while the dialog is up and
    // true again once it has gone.
    Property_Base<bool> pageAccessible { true };
    MxDialogPopup dialog { IconLarge, pageAccessible };
    std::vector<bool> applied;
};

} // namespace

// The grey corner shows the veil's strength: 0x5A is 90, and half of it is 45 or 0x2D.
TEST_F(DialogOnScreen, AButtonPressedThroughThePeerRunsItsActionThenHides)
{
    dialog.shown(true);
    EXPECT_FALSE(pageAccessible.get());
    juce::Image shot;
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && shot.getPixelAt(400, 130) == juce::Colour(0xFF000000);
    })) << "the dialog's black face";
    window.save(shot, "dialog-large.png");
    // Veil: black at half alpha over the window's grey; the black face.
    EXPECT_TRUE(near(shot.getPixelAt(5, 5), 0xFF2D2D2D, 1)) << drawing::hex(shot.getPixelAt(5, 5));
    EXPECT_EQ(shot.getPixelAt(400, 100 + 30), juce::Colour(0xFF000000));
    // The probe goes up and to the left of the button's middle, where the label's text does not
    // get in the way of the face colour.
    const auto apply = centreOf(*dialog.getContent().button1);
    EXPECT_TRUE(near(shot.getPixelAt(apply.x - 80, apply.y - 30), 0xFF127E00, 3))
        << drawing::hex(shot.getPixelAt(apply.x - 80, apply.y - 30));

    window.click(apply);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return !dialog.isVisible(); }));
    // One entry holding true: the action ran a single time, before the dialog was hidden.
    EXPECT_EQ(applied, std::vector<bool> { true }) << "the action ran while the dialog still showed";
    EXPECT_TRUE(pageAccessible.get());
}

TEST_F(DialogOnScreen, EscapeChangesNothing)
{
    dialog.shown(true);
    window.grab();
    // Fatal on failure, because a key press that never reached the dialog would also change
    // nothing and the test would pass for no reason. true lets a child of the dialog hold the
    // focus.
    ASSERT_TRUE(dialog.hasKeyboardFocus(true));
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    // Anything the key press put off has to run before its absence can be checked.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the key press posted";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(pageAccessible.get());
    EXPECT_TRUE(applied.empty());
}

TEST(GainOnScreen, AnnouncesTheGainInDbOnlyWhileShowing)
{
    FakeAccessibilityAnnouncer announcer;
    // The announcer is installed by pointer, so it has to be taken out again before this local
    // object goes, as the last line of the test does.
    setWidgetAnnouncer(&announcer);
    window_testing::HostWindow window { backdrop, 300, 100 };
    InputGainSetup gain;
    window.addAndMakeVisible(gain);
    gain.setBounds(window.getLocalBounds());
    // Set while the window is not on the display yet: the widget holds the value and says nothing.
    gain.gain.set(-12);
    EXPECT_TRUE(announcer.made.empty()) << "not on the screen yet";
    ASSERT_TRUE(window.showOnDisplay());

    // Changing the readout mode makes the widget speak, and what it says is the gain set before
    // the window was shown.
    gain.offsetReadout.set(true);
    ASSERT_EQ(announcer.made.size(), 1u);
    EXPECT_EQ(announcer.made[0].text, "-12dB") << "the gain itself, not the offset readout";
    EXPECT_EQ(announcer.made[0].priority, AccessibilityAnnouncer::Priority::medium);
    // Counts bright pixels in a field of 140 by 72 below the top part of the widget. More than a
    // hundred of them means that digits are drawn, without tying the test to their shapes.
    const auto whiteInReadout = [](const juce::Image& s) {
        int n = 0;
        for (int y = 28; y < 100; ++y)
            for (int x = 80; x < 220; ++x)
                n += s.getPixelAt(x, y).getRed() > 0xC0;
        return n;
    };
    juce::Image shot;
    EXPECT_TRUE(pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && whiteInReadout(shot) > 100;
    })) << "the readout's digits";
    window.save(shot, "gain-offset.png");
    EXPECT_GT(whiteInReadout(shot), 100) << "the readout's white digits";

    int more = 0;
    sigslot::scoped_connection c = gain.increaseRequested.connect([&] { ++more; });
    // The buttons only ask for a change, and nobody answers here, so the gain stays at -12 and two
    // clicks add no announcement.
    window.click(window.grabPoint(*gain.increaseButton, { 11, 36 }));
    window.click(window.grabPoint(*gain.increaseButton, { 11, 36 }));
    EXPECT_TRUE(pumpUntil([&] { return more == 2; }));
    EXPECT_EQ(announcer.made.size(), 1u) << "a request changes nothing on its own";

    gain.setVisible(false);
    // A real change of value, so the silence comes from the widget being hidden.
    gain.gain.set(3);
    EXPECT_EQ(announcer.made.size(), 1u) << "hidden: nothing said";
    setWidgetAnnouncer(nullptr);
}

// The corner shows the veil's strength: 0xCC is 204 of 255, or 0.8, which leaves a fifth of the
// grey 0x5A, 90 * 0.2 = 18 or 0x12.
TEST(LockoutOnScreen, TheRecordingVeilOverThePage)
{
    window_testing::HostWindow window { 0xFF5A5A5A, 800, 600 };
    LockoutOverlays overlay(LockoutOverlays::Recording);
    // Hidden at first, so the bare window is what the wait below starts from, and the first change
    // in the corner is the veil.
    window.addChildComponent(overlay);
    overlay.setBounds(window.getLocalBounds());
    ASSERT_TRUE(window.showOnDisplay());
    overlay.shown(true);
    juce::Image shot;
    EXPECT_TRUE(pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && shot.getPixelAt(5, 5) != juce::Colour(0xFF5A5A5A);
    })) << "the veil over the window";
    window.save(shot, "lockout-recording.png");
    // 0xCC black over 0x5A grey.
    EXPECT_TRUE(near(shot.getPixelAt(5, 5), 0xFF121212, 1)) << drawing::hex(shot.getPixelAt(5, 5));
    EXPECT_GT(shot.getPixelAt(400, 225).getRed(), 0xD0);
}

namespace {

// Every look of the kit on real widgets in one window.
class LooksOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.setLookAndFeel(&mxs);
        box.addItem("Interview", 1);
        box.addItem("Evening Set", 2);
        box.setSelectedId(1, juce::dontSendNotification);
        window.addAndMakeVisible(box);
        box.setBounds(20, 20, 200, 30);

        // Gives each slider the same range of 0 to 1, so the value passed is also its share of the
        // travel, and no text box, so the look has the full bounds to draw in.
        const auto add = [this](juce::Slider& s, juce::LookAndFeel& lf, juce::Slider::SliderStyle style,
                                juce::Rectangle<int> bounds, double value) {
            s.setSliderStyle(style);
            s.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
            s.setRange(0.0, 1.0);
            s.setValue(value, juce::dontSendNotification);
            s.setLookAndFeel(&lf);
            window.addAndMakeVisible(s);
            s.setBounds(bounds);
        };
        colours.SetColourType(1);
        add(colourSlider, colours, juce::Slider::LinearHorizontal, { 240, 20, 240, 30 }, 0.3);
        add(plainSlider, mxs, juce::Slider::LinearHorizontal, { 500, 20, 200, 30 }, 0.6);
        add(brightnessSlider, brightness, juce::Slider::LinearHorizontal, { 20, 70, 200, 30 }, 0.7);
        // Its value of 0.8 lies above the anchor of 0.5, so a linked fader has a stretch between
        // the two to colour.
        add(mixFader, mix, juce::Slider::LinearVertical, { 240, 70, 40, 160 }, 0.8);
        add(tidelFader, tidel, juce::Slider::LinearVertical, { 300, 70, 40, 160 }, 0.4);
        add(macro, as, juce::Slider::RotaryHorizontalVerticalDrag, { 360, 70, 120, 120 }, 0.6);
        add(robotKnob, robot, juce::Slider::RotaryHorizontalVerticalDrag, { 500, 70, 100, 100 }, 0.5);
        add(echoKnob, echo, juce::Slider::RotaryHorizontalVerticalDrag, { 620, 70, 120, 120 }, 0.2);
        add(reverbKnob, reverb, juce::Slider::RotaryHorizontalVerticalDrag, { 20, 120, 100, 100 }, 0.7);
        add(masterKnob, master, juce::Slider::RotaryHorizontalVerticalDrag, { 130, 120, 90, 90 }, 0.5);
        add(pitchKnob, pitch, juce::Slider::RotaryHorizontalVerticalDrag, { 500, 180, 60, 60 }, 0.3);
        add(megaKnob, mega, juce::Slider::RotaryHorizontalVerticalDrag, { 580, 180, 60, 60 }, 0.9);
        linked.set(true);
        ASSERT_TRUE(window.showOnDisplay());
    }

    void TearDown() override
    {
        // An open list still uses the combo box's look, so menus are closed and their last
        // messages delivered before the looks are taken off.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE(testing_support::pumpPosted()) << "the closed menus' last messages";
        // Looks come off before they go.
        for (auto* c : { static_cast<juce::Component*>(&box), static_cast<juce::Component*>(&colourSlider),
                         static_cast<juce::Component*>(&plainSlider), static_cast<juce::Component*>(&brightnessSlider),
                         static_cast<juce::Component*>(&mixFader), static_cast<juce::Component*>(&tidelFader),
                         static_cast<juce::Component*>(&macro), static_cast<juce::Component*>(&robotKnob),
                         static_cast<juce::Component*>(&echoKnob), static_cast<juce::Component*>(&reverbKnob),
                         static_cast<juce::Component*>(&masterKnob), static_cast<juce::Component*>(&pitchKnob),
                         static_cast<juce::Component*>(&megaKnob) })
            c->setLookAndFeel(nullptr);
    }

    juce::Image grabWhen(const std::function<bool(const juce::Image&)>& ready)
    {
        juce::Image shot;
        EXPECT_TRUE(pumpUntil([&] {
            shot = window.grab();
            return shot.isValid() && ready(shot);
        })) << "the window as the grab's probes wait for it";
        return shot;
    }

    // The looks are declared before the window and the widgets and so outlive them. JUCE also
    // wants a look out of use before it is destroyed, which is why TearDown() detaches them.
    MXSLookAndFeel mxs;
    ColorsSliderLookAndFeel colours;
    BrightnessConfigLookAndFeel brightness;
    // anchor and linked have to precede mix, which is constructed on them.
    Property_Base<float> anchor { 0.5f };
    Property_Base<bool> linked { false };
    MixStripLookAndFeel mix { anchor, linked };
    TidelLookAndFeel tidel;
    ASLookAndFeel as;
    RobotLookAndFeel robot;
    EchoLookAndFeel echo;
    ReverbLookAndFeel reverb { 1 };
    MasterProcessorLookAndFeel master;
    PitchShiftLookAndFeel pitch;
    MegaPhoneLookAndFeel mega;
    window_testing::HostWindow window { backdrop, 760, 250 };
    juce::ComboBox box;
    juce::Slider colourSlider, plainSlider, brightnessSlider, mixFader, tidelFader, macro, robotKnob, echoKnob,
        reverbKnob, masterKnob, pitchKnob, megaKnob;
};

} // namespace

TEST_F(LooksOnScreen, EveryLookDrawsOnItsWidget)
{
    // One row below the combo box's top edge: once this is no longer backdrop, the window has been
    // painted.
    const auto shot = grabWhen([](const juce::Image& s) { return s.getPixelAt(120, 21) != juce::Colour(backdrop); });
    window.save(shot, "kit-looks.png");
    EXPECT_TRUE(near(shot.getPixelAt(120, 21), 0xFF424242, 3)) << drawing::hex(shot.getPixelAt(120, 21));
    EXPECT_EQ(shot.getPixelAt(20 + 182, 20 + 12), juce::Colour(0xFF747474)) << "the combo's down arrow";
    EXPECT_TRUE(near(shot.getPixelAt(256, 35), 0xFF59DD20, 2))
        << "type 1's own colour first: " << drawing::hex(shot.getPixelAt(256, 35));
    // A gap between the colour slider, which ends at row 50, and the mix fader, which starts at
    // 70: neither look paints outside its widget.
    EXPECT_EQ(shot.getPixelAt(260, 60), juce::Colour(backdrop));
    // Row 130 is 100 of 160 above the fader's foot, about 0.63 of its height and so between the
    // anchor at 0.5 and the value at 0.8. Row 190 is at 0.25, below the anchor, and stays black.
    EXPECT_EQ(shot.getPixelAt(260, 130), juce::Colour(0xFF00A3FF)) << "the linked mix fader's stretch";
    EXPECT_EQ(shot.getPixelAt(260, 190), juce::Colour(0xFF000000)) << "below its anchor";
}

TEST_F(LooksOnScreen, TheComboArrowPointsUpWhileItsListIsOpen)
{
    grabWhen([](const juce::Image& s) { return s.getPixelAt(202, 32) == juce::Colour(0xFF747474); });
    // JUCE does not keep a popup menu open for a program in the background, so the window comes to
    // the front before the click.
    ASSERT_TRUE(testing_support::takeForeground(*window.getPeer()));
    window.click(window.grabPoint(box, { 100, 15 }));
    // The box draws itself open at the press, and opens its list on a later
    // message: dismissed before that, the list would open afterwards.
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    // The spot lies on the wide top edge of the down arrow, which the up arrow leaves empty.
    const auto open = grabWhen([](const juce::Image& s) { return s.getPixelAt(202, 32) != juce::Colour(0xFF747474); });
    window.save(open, "kit-combo-open.png");
    EXPECT_NE(open.getPixelAt(202, 32), juce::Colour(0xFF747474)) << "the wide top of the down arrow is gone";
    // Fatal on failure, as the icon is dereferenced next. Its bounds tell the two drawings apart:
    // 9 by 9 while the list is open, 10 by 8 once it is closed.
    ASSERT_NE(mxs.comboArrowIcon, nullptr);
    EXPECT_EQ(mxs.comboArrowIcon->getDrawableBounds(), juce::Rectangle<float>(0, 0, 9, 9));
    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing a menu takes effect in later messages, so the box is awaited before the grab of
    // its closed state.
    ASSERT_TRUE(pumpUntil([&] { return !box.isPopupActive(); }));
    const auto closed = grabWhen(
        [](const juce::Image& s) { return s.getPixelAt(202, 32) == juce::Colour(0xFF747474); });
    EXPECT_EQ(mxs.comboArrowIcon->getDrawableBounds(), juce::Rectangle<float>(0, 0, 10, 8));
}
