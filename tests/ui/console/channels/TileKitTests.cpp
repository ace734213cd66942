// The input tiles' kit drawn into software snapshots: the plate buttons'
// gradients, the switch rows' layout and clicks, the tile bands and the
// first gain readout, and the configuration rotary's value and picture.
#include "tests/support/MessagePump.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/InstToggle.h"
#include "ui/console/channels/SourceBlockBase.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/widgets/ConfigRotarySlider.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using drawing::near;
using drawing::snapshot;
using testing_support::pumpUntil;

// The plate's top and foot rows, and the same pressed.
struct Plate
{
    juce::uint32 top, foot;
};

// Sizing the button to 120 by 40 makes row 39 its last row and x 60 its middle column. The state
// is put back to normal after the pressed snapshot, so the button comes back as it was given; the
// returned pair holds up first, pressed second.
std::pair<Plate, Plate> plates(juce::Button& b)
{
    b.setBounds(0, 0, 120, 40);
    const auto probe = [&] {
        auto shot = snapshot(b);
        return Plate { shot.getPixelAt(60, 0).getARGB(), shot.getPixelAt(60, 39).getARGB() };
    };
    const auto up = probe();
    b.setState(juce::Button::buttonDown);
    const auto down = probe();
    b.setState(juce::Button::buttonNormal);
    return { up, down };
}

// A tile whose gain is one property.
struct GainTile : SourceBlockBase
{
    // The tile keeps a reference to the property, so the property has to outlive it; the tests
    // declare the property first for that reason.
    explicit GainTile(Property_Base<int>& g) : level(g)
    {
        ConnectGainButtons();
        addAndMakeVisible(*gainSetup);
        // The slot ignores the value it is handed and lets RefreshGain read the property, so the
        // readout has one source whichever way it is refreshed.
        connection = level.changed.connect([this](int) { RefreshGain(); });
        // The connection reports later changes alone, so the gain held at build has to be shown by
        // this direct call.
        RefreshGain();
    }
    void RefreshGain() override { ShowGain(level.get()); }
    // Writes the property and leaves the readout alone; the change comes back through the
    // connection to RefreshGain.
    void ChangeGain(int delta) override { level.set(level.get() + delta); }

    Property_Base<int>& level;
    // Being scoped, it ends with the tile, so a later change of the property does not call into a
    // destroyed tile.
    sigslot::scoped_connection connection;
};

} // namespace

TEST(TilePlateButtons, GradientsFromTopToFootDownDarkeningTheTop)
{
    PairDeviceButton pair;
    LevelmateAndPadButton levelmate;
    OutputRoutButton routing;
    ConfigurePadsButton configure;
    LevelmateAndPadButton active;
    // Same class as levelmate and no other difference, so the light gradient expected of this case
    // comes from fillColour.
    active.fillColour = GetUIColour(113);
    struct Case
    {
        const char* name;
        juce::Button& button;
        Plate up, down;
    };
    // Pressing takes pair's top from 0x2D to 0x28 but routing's from 0x2D to 0x20, so the buttons
    // do not share one pressed shade. The last case leaves its pressed plate empty.
    const Case cases[] = {
        { "pair", pair, { 0xFF2D2D2D, 0xFF202020 }, { 0xFF282828, 0xFF1C1C1C } },
        { "levelmate", levelmate, { 0xFF2D2D2D, 0xFF202020 }, { 0xFF282828, 0xFF1C1C1C } },
        { "routing", routing, { 0xFF2D2D2D, 0xFF202020 }, { 0xFF202020, 0xFF161616 } },
        { "configure", configure, { 0xFF696969, 0xFF575757 }, { 0xFF505050, 0xFF424242 } },
        { "levelmate active", active, { 0xFFDDDDDD, 0xFF9D9D9D }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto [up, down] = plates(c.button);
        EXPECT_TRUE(near(juce::Colour(up.top), c.up.top, 2)) << drawing::hex(juce::Colour(up.top));
        EXPECT_TRUE(near(juce::Colour(up.foot), c.up.foot, 2)) << drawing::hex(juce::Colour(up.foot));
        // Zero marks a case without pressed colours. It cannot clash with a real expectation,
        // because those are opaque and start with FF.
        if (c.down.top == 0)
            continue;
        EXPECT_TRUE(near(juce::Colour(down.top), c.down.top, 2)) << drawing::hex(juce::Colour(down.top));
        EXPECT_TRUE(near(juce::Colour(down.foot), c.down.foot, 2)) << drawing::hex(juce::Colour(down.foot));
    }
}

TEST(TilePlateButtons, LabelsStayOutOfAccessibilityAndSetTextDescribes)
{
    PairDeviceButton pair;
    LevelmateAndPadButton levelmate;
    pair.SetText("Pair New Device");
    levelmate.SetText("Levelmate: Auto");
    EXPECT_EQ(pair.getDescription(), "Pair New Device");
    EXPECT_EQ(pair.label.getText(), "Pair New Device");
    EXPECT_EQ(levelmate.getDescription(), "Levelmate: Auto");
    for (juce::Label* l : { &pair.label, &levelmate.label })
    {
        EXPECT_FALSE(l->isAccessible());
        // Both start as true, so a false afterwards must have been written by the call. A label
        // that took the mouse would keep clicks from a button it lies on.
        bool self = true, children = true;
        l->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self);
    }
}

TEST(SwitchRows, TheSwitchTakesTheRightmost78AndAClickInverts)
{
    sigslot::signal_st<juce::Colour> colour;
    MicConfigToggle row(colour, "P48");
    // At 300 the caption gets 222 and the switch 78; at 78 the caption is empty; at 50 the switch
    // shrinks to the whole row; at 0 both are empty, with no negative width.
    for (int w : { 300, 78, 50, 0 })
    {
        SCOPED_TRACE(w);
        row.setBounds(0, 0, w, 39);
        const int sw = std::min(w, 78);
        EXPECT_EQ(row.toggle->getBounds(), juce::Rectangle<int>(w - sw, 0, sw, 39));
        EXPECT_EQ(row.caption.getBounds(), juce::Rectangle<int>(0, 0, w - sw, 39));
    }
    row.setBounds(0, 0, 200, 39);
    row.toggle->triggerClick();
    // triggerClick posts a message, so the state changes once the loop runs. Each click is waited
    // for by itself; two posted together could end where they began.
    ASSERT_TRUE(pumpUntil([&] { return row.state.get(); }));
    row.toggle->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !row.state.get(); }));
    EXPECT_FALSE(row.caption.isAccessible());

    // The source's colour reaches the switch's on face.
    row.toggle->setState(juce::Button::buttonNormal); // the click's flash
    row.state.set(true);
    colour(juce::Colour(0xFF59DD20));
    auto shot = snapshot(*row.toggle);
    EXPECT_TRUE(near(shot.getPixelAt(39, 1), 0xFF59DD20, 2)) << drawing::hex(shot.getPixelAt(39, 1));
}

TEST(InstToggle, WritesCondenserOnlyFromInstrumentAndShowsTheType)
{
    // Type 1 turns to 3, while the other starts tried, 3, 0, 2, 11 and -1, turn to 1. The switch
    // starts on for type 1 alone.
    for (const auto& [from, to] : { std::pair { 1, 3 }, { 3, 1 }, { 0, 1 }, { 2, 1 }, { 11, 1 }, { -1, 1 } })
    {
        SCOPED_TRACE(from);
        Property_Base<int> type { from };
        InstToggle row(type);
        row.setBounds(0, 0, 140, 39);
        EXPECT_EQ(row.state.get(), from == 1);
        // Calling the handler directly acts at once, so the checks below need no message loop,
        // unlike a triggerClick.
        row.toggle->onClick();
        EXPECT_EQ(type.get(), to);
        EXPECT_EQ(row.state.get(), to == 1) << "the switch follows the type";
    }

    Property_Base<int> type { 1 };
    InstToggle row(type);
    row.setBounds(0, 0, 140, 39);
    EXPECT_EQ(row.getDescription(), "Instrument Toggle");
    EXPECT_EQ(row.toggle->getBounds(), juce::Rectangle<int>(62, 0, 78, 39));
    auto on = snapshot(*row.toggle);
    EXPECT_TRUE(near(on.getPixelAt(39, 0), 0xFF00CBF8, 2)) << drawing::hex(on.getPixelAt(39, 0));
    EXPECT_TRUE(near(on.getPixelAt(39, 38), 0xFF0091B1, 3)) << drawing::hex(on.getPixelAt(39, 38));
    type.set(3);
    // No messages are pumped between the set and this snapshot, so the switch has to take its off
    // face within the set itself.
    auto off = snapshot(*row.toggle);
    EXPECT_TRUE(near(off.getPixelAt(6, 19), 0xFF414141, 2)) << drawing::hex(off.getPixelAt(6, 19));
    auto picture = snapshot(row);
    // One bright pixel in the 62 columns left of the switch is enough (140 - 78 = 62); where
    // exactly the picture sits is left open.
    bool white = false;
    for (int y = 0; y < 39; ++y)
        for (int x = 0; x < 62; ++x)
            white = white || picture.getPixelAt(x, y).getBrightness() > 0.8f;
    EXPECT_TRUE(white) << "the jack is drawn left of the switch";
}

TEST(SourceBlockBase, BandsFromTheFootAndNoNegativeSizes)
{
    Property_Base<int> gain { 0 };
    GainTile tile(gain);
    // From the foot of 317: a margin of 6, the bottom row of 39 from 272 to 311, a gap of 11, the
    // middle of 100 from 161 to 261, and the top takes the 161 left.
    tile.setBounds(0, 0, 344, 317);
    EXPECT_EQ(tile.bottomRow, juce::Rectangle<int>(0, 272, 344, 39));
    EXPECT_EQ(tile.middleArea, juce::Rectangle<int>(0, 161, 344, 100));
    EXPECT_EQ(tile.topArea, juce::Rectangle<int>(0, 0, 344, 161));

    // None of these heights holds all the bands, and 3 is less than the foot margin alone, so a
    // plain subtraction would go below zero.
    for (int h : { 100, 50, 3, 0 })
    {
        SCOPED_TRACE(h);
        tile.setBounds(0, 0, 344, h);
        for (auto r : { tile.bottomRow, tile.middleArea, tile.topArea })
        {
            EXPECT_GE(r.getHeight(), 0);
            EXPECT_GE(r.getY(), 0);
            EXPECT_LE(r.getBottom(), h);
        }
    }
    // The bottom row keeps its 39, from 55 to 94. The middle must then end at 44 and is cut from
    // 100 to 44, which leaves nothing for the top.
    tile.setBounds(0, 0, 344, 100);
    EXPECT_EQ(tile.bottomRow, juce::Rectangle<int>(0, 55, 344, 39));
    EXPECT_EQ(tile.middleArea, juce::Rectangle<int>(0, 0, 344, 44));
    EXPECT_TRUE(tile.topArea.isEmpty());
}

TEST(SourceBlockBase, AGainOfZeroAtBuildReachesTheReadoutAndTheButtonsStep)
{
    Property_Base<int> gain { 0 };
    GainTile tile(gain);
    // The property has held 0 since before the tile was made and has not changed, so this text did
    // not come through the connection.
    EXPECT_EQ(tile.gainSetup->readout.getText(), "0dB");
    // Two steps up and one down, 0 + 1 + 1 - 1, end at 1 in both the property and the readout.
    tile.gainSetup->increaseRequested();
    tile.gainSetup->increaseRequested();
    tile.gainSetup->decreaseRequested();
    EXPECT_EQ(gain.get(), 1);
    EXPECT_EQ(tile.gainSetup->readout.getText(), "1dB");
}

TEST(ConfigRotarySlider, ValueAndKnobFollowEachOther)
{
    ConfigRotarySlider rotary(0);
    // An interval of 0 lets the slider keep fractions, so 37.9 arrives whole and is cut, not
    // rounded, to 37 on its way into value.
    rotary.slider.setRange(0.0, 100.0, 0.0);
    int emitted = 0;
    sigslot::scoped_connection c = rotary.value.changed.connect([&](unsigned char) { ++emitted; });

    rotary.slider.setValue(37.9, juce::sendNotificationSync);
    EXPECT_EQ(rotary.value.get(), 37);
    EXPECT_EQ(emitted, 1);

    rotary.value.set(80);
    // This direction is waited for, as the knob may follow after the set has returned.
    ASSERT_TRUE(pumpUntil([&] { return rotary.slider.getValue() == 80.0; }));
    testing_support::pumpFor(50); // the knob's own notification has run
    EXPECT_EQ(rotary.value.get(), 80);
    EXPECT_EQ(emitted, 2) << "the knob moved without the value changing again";

    // JUCE measures these angles clockwise from twelve o'clock, so pi to 3 pi is a full turn from
    // six o'clock back to six o'clock.
    const auto arc = rotary.slider.getRotaryParameters();
    EXPECT_FLOAT_EQ(arc.startAngleRadians, juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ(arc.endAngleRadians, 3.0f * juce::MathConstants<float>::pi);
    EXPECT_TRUE(arc.stopAtEnd);
    EXPECT_EQ(rotary.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    bool self = true, children = true;
    // The overlay lies over the slider, so it and its children must let the mouse through or the
    // knob could not be dragged.
    rotary.overlay->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

TEST(ConfigRotarySlider, PictureSpans42PercentOfItsLongerSide)
{
    struct Case
    {
        int kind;
        juce::Rectangle<float> destination;
        bool picture;
    };
    // In a square of 100 the longer side is 42, centred from 29 to 71. Kind 1 is 38.182 high and
    // so starts at 50 - 19.091 = 30.909. Kinds 5 and -1 have no picture and an empty destination.
    for (const auto& c :
         { Case { 1, { 29.0f, 30.909f, 42.0f, 38.182f }, true }, Case { 0, { 29.0f, 33.8f, 42.0f, 32.4f }, true },
           Case { 2, { 29.0f, 29.0f, 42.0f, 42.0f }, true }, Case { 5, {}, false }, Case { -1, {}, false } })
    {
        SCOPED_TRACE(c.kind);
        ConfigRotarySlider rotary(c.kind);
        rotary.setBounds(0, 0, 100, 100);
        EXPECT_EQ(rotary.overlay->image != nullptr, c.picture);
        const auto d = rotary.overlay->destination;
        EXPECT_NEAR(d.getX(), c.destination.getX(), 0.01);
        EXPECT_NEAR(d.getY(), c.destination.getY(), 0.01);
        EXPECT_NEAR(d.getWidth(), c.destination.getWidth(), 0.01);
        EXPECT_NEAR(d.getHeight(), c.destination.getHeight(), 0.01);
        EXPECT_EQ(rotary.slider.getBounds(), rotary.getLocalBounds());
    }

    ConfigRotarySlider none(5);
    none.slider.setRange(0.0, 100.0, 1.0);
    none.slider.setValue(12.0, juce::sendNotificationSync);
    EXPECT_EQ(none.value.get(), 12) << "a knob without a picture still works";
}
