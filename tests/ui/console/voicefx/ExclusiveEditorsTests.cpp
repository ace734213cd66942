// The robot, pitch shift and voice disguise editors over a simulated
// console: the rule that they exclude each other as the console sees it,
// each editor's own controls and read-back, bad console values, and their
// layout and drawing in software snapshots.
#include "tests/ui/console/voicefx/VoiceFxFixture.h"

#include "sync/records/MxSyncEffects.h"
#include "tests/ui/common/Drawing.h"
#include "ui/console/voicefx/PitchShiftInterface.h"
#include "ui/console/voicefx/RobotInterface.h"
#include "ui/console/voicefx/VoiceDisguiseInterface.h"

#include <cmath>
#include <limits>

namespace {

using namespace SyncIds;
using drawing::near;
using Log = std::vector<std::string>;

// Holds all three editors at once on the same client, selected pad and pad records, so a click in
// one can be followed in the switches of the others. The editors are built before any pad is
// selected and bind when SetUp selects pad 2. Most tests then change the console's node or an
// editor's control, let the loop run with settle(), and compare the write log, the node and what
// the editors show.
class Exclusive : public voicefx_test::EffectPads
{
protected:
    void SetUp() override
    {
        selectedPad.set(2);
        settle();
        // Binding can itself write a snapped value back, so the log is emptied only after the loop
        // has run.
        log.writes.clear();
    }
    // Pixels of the snapshot within r close to argb.
    static int count(const juce::Image& shot, juce::Rectangle<int> r, juce::uint32 argb, int tolerance = 8)
    {
        int n = 0;
        // Right and bottom are exclusive, as in JUCE rectangles, and each match adds 1.
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += near(shot.getPixelAt(x, y), argb, tolerance);
        return n;
    }

    // The base class owns the client, the selection and the pads, so they are built before the
    // editors and destroyed after them.
    RobotInterface robot { link.client, selectedPad, pads };
    PitchShiftInterface pitch { link.client, selectedPad, pads };
    VoiceDisguiseInterface disguise { link.client, selectedPad, pads };
};

// The other two go off at once, in the order robot, disguise, pitch, before
// the clicked one comes on; switching one off writes nothing else.
TEST_F(Exclusive, SwitchingOneOnSwitchesTheOthersOffFirst)
{
    struct Case
    {
        const char* name;
        voicefx::PadEffectEditor* editor;
        juce::Button* power;
        // The switches turned on before the click. Only these may be written as 0, which is why
        // the last case, with robot alone on, expects no write for disguise.
        std::vector<const juce::Identifier*> othersOn;
        Log expected;
    };
    const std::vector<Case> cases {
        { "pitch",
          &pitch,
          pitch.powerSwitch.get(),
          { &robotOn, &voiceDisguiseOn },
          { "robotOn=0", "voiceDisguiseOn=0", "pitchShiftOn=1" } },
        { "robot",
          &robot,
          robot.powerSwitch.get(),
          { &voiceDisguiseOn, &pitchShiftOn },
          { "voiceDisguiseOn=0", "pitchShiftOn=0", "robotOn=1" } },
        { "disguise",
          &disguise,
          disguise.powerSwitch.get(),
          { &robotOn, &pitchShiftOn },
          { "robotOn=0", "pitchShiftOn=0", "voiceDisguiseOn=1" } },
        { "pitch, robot alone on", &pitch, pitch.powerSwitch.get(), { &robotOn }, { "robotOn=0", "pitchShiftOn=1" } },
    };
    for (const auto& c : cases)
    {
        // All cases share pad 2, so each starts from all three off and then turns on its own.
        for (const auto* id : { &robotOn, &voiceDisguiseOn, &pitchShiftOn })
            node(2).setProperty(*id, false, nullptr);
        for (const auto* id : c.othersOn)
            node(2).setProperty(*id, true, nullptr);
        node(2).setProperty(reverbOn, true, nullptr).setProperty(distortionOn, true, nullptr);
        settle();
        log.writes.clear();
        // Called directly rather than through triggerClick(), which posts a message: the state
        // between the click and the next run of the loop can then be checked.
        c.editor->buttonClicked(c.power);
        // In the program's tree at once; the clicked one only once the
        // loop runs.
        const auto programNode = pitch.Effects()->pitchShift.pitchShiftOn.getNode();
        for (const auto* id : c.othersOn)
            EXPECT_FALSE(bool(programNode[*id])) << c.name << " " << id->toString();
        // All three are off at this moment, the clicked one included, so two are never on
        // together.
        EXPECT_EQ(int(programNode[robotOn]) + int(programNode[voiceDisguiseOn]) + int(programNode[pitchShiftOn]), 0)
            << c.name;
        settle();
        EXPECT_EQ(log.writes, c.expected) << c.name;
        EXPECT_TRUE(bool(node(2)[reverbOn]) && bool(node(2)[distortionOn])) << c.name << ": not in the rule";
        // Exactly one of the three switches shows on, though only one editor was clicked.
        EXPECT_EQ(int(robot.powerSwitch->isOn()) + int(pitch.powerSwitch->isOn()) + int(disguise.powerSwitch->isOn()),
                  1)
            << c.name << ": the switches follow their own records";

        log.writes.clear();
        // The clicked effect is on by now, so this second click turns it off.
        c.power->triggerClick();
        settle();
        EXPECT_EQ(log.writes.size(), 1u) << c.name << ": off touches nothing else";
    }
}

TEST_F(Exclusive, RobotTypeButtonsAndKnob)
{
    // Only 0 and the exact float 0.33333334 give types 0 and 1; any other value here gives 2. So
    // 0.333 is type 2, although it is close to a third.
    const std::vector<std::pair<float, int>> shown { { 0.0f, 0 },       { 0.33333334f, 1 }, { 0.333f, 2 },
                                                     { 0.6666667f, 2 }, { 1.0f, 2 },        { 0.1f, 2 } };
    for (const auto& [stored, type] : shown)
        EXPECT_EQ(RobotInterface::RobotTypeButton::typeShown(stored), type) << stored;

    // The console's 1.0: the big robot lit, the knob at its end, written back.
    fromConsole(2, robotMix, 0.0);
    // The 0.0 before it puts the knob at the other end, so 1.0 has to move it.
    node(2).setProperty(robotMix, 1.0, nullptr);
    // Emptied after the console's own change and before the loop runs, so what remains is what the
    // editor sends back.
    log.writes.clear();
    settle();
    EXPECT_DOUBLE_EQ(robot.knob.getValue(), 2.0 / 3.0);
    // The knob holds 2/3 as a double, but the write goes through a float, and 0.6666666865348816
    // is the float nearest to 2/3.
    EXPECT_EQ(log.writes, Log { "robotMix=0.6666666865348816" });
    EXPECT_TRUE(robot.typeButtons[2]->isSelected());
    EXPECT_FALSE(robot.typeButtons[0]->isSelected() || robot.typeButtons[1]->isSelected());

    for (int t = 0; t < 3; ++t)
    {
        log.writes.clear();
        robot.typeButtons[size_t(t)]->triggerClick();
        settle();
        EXPECT_EQ(float(node(2)[robotMix]), RobotInterface::RobotTypeButton::storedFor(t)) << t;
        // The stored float for type 1 is about 1e-8 above 1/3, too far for this comparison, so the
        // knob must stand on its exact position and not on the stored value.
        EXPECT_DOUBLE_EQ(robot.knob.getValue(), t / 3.0) << t;
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(robot.typeButtons[size_t(b)]->isSelected(), b == t) << t;
    }
    EXPECT_EQ(RobotInterface::RobotTypeButton::storedFor(1), 0.33333334f);

    // Bad values: the knob clamped, a NaN as the default 0; what is
    // written back is the knob's position.
    for (const auto& [bad, knob] : { std::pair { 5.0, 2.0 / 3.0 }, { std::nan(""), 0.0 }, { -1.0, 0.0 } })
    {
        // Back to a third before each bad value, so that the knob has to move even when two cases
        // in a row end at 0.
        fromConsole(2, robotMix, 1.0 / 3.0);
        node(2).setProperty(robotMix, bad, nullptr);
        settle();
        EXPECT_DOUBLE_EQ(robot.knob.getValue(), knob) << bad;
        // For 5.0 the knob stops at 2/3 and the node ends up with float(2/3), so the bad value
        // doesn't stay at the console.
        EXPECT_EQ(float(node(2)[robotMix]), float(knob)) << bad;
    }

    // No record (a sound pad): clicks change nothing.
    selectedPad.set(0);
    // Runs whatever the change of pad started before the log is emptied; otherwise it could pass
    // for a write made by the clicks.
    settle();
    log.writes.clear();
    for (auto& b : robot.typeButtons)
        b->triggerClick();
    robot.powerSwitch->triggerClick();
    settle();
    EXPECT_TRUE(log.writes.empty());
}

TEST_F(Exclusive, RobotLayoutAndDrawing)
{
    robot.setBounds(0, 0, 781, 244);
    EXPECT_EQ(robot.titleArea, juce::Rectangle<float>(333, 7, 114, 20));
    // The two lines touch: the upper covers rows 34 and 35, the lower 36 and 37. The pixels read
    // at rows 34 and 37 therefore belong to one line each.
    EXPECT_EQ(robot.upperSeparator.getBounds(), juce::Rectangle<float>(19, 34, 743, 2));
    EXPECT_EQ(robot.lowerSeparator.getBounds(), juce::Rectangle<float>(19, 36, 743, 2));
    EXPECT_EQ(robot.knob.getBounds().getCentre(), juce::Point<int>(390, 183));
    EXPECT_EQ(robot.typeButtons[1]->getBounds().getCentre(), juce::Point<int>(390, 103));
    EXPECT_LT(robot.typeButtons[0]->getX(), 390 - 60) << "little at the upper left";
    EXPECT_GT(robot.typeButtons[2]->getX(), 390 + 30) << "big at the upper right";
    EXPECT_EQ(robot.powerSwitch->getBounds(), juce::Rectangle<int>(706, 89, 40, 105));

    // The float a type button would store for type 2, widened to a double, so the big robot is the
    // selected one in the snapshot.
    fromConsole(2, robotMix, double(0.6666667f));
    const auto shot = drawing::snapshot(robot);
    EXPECT_TRUE(near(shot.getPixelAt(2, 0), 0xFF575148, 2)) << drawing::hex(shot.getPixelAt(2, 0));
    EXPECT_TRUE(near(shot.getPixelAt(2, 243), 0xFF28251D, 2)) << drawing::hex(shot.getPixelAt(2, 243));
    EXPECT_TRUE(near(shot.getPixelAt(100, 34), 0xFF312C21, 2));
    EXPECT_TRUE(near(shot.getPixelAt(100, 37), 0xFF676051, 2));
    // Grille bars from x 150 to 254 and 529 to 633, nothing at 140 or 640.
    for (const int x : { 152, 254, 531, 633 })
        EXPECT_LT(shot.getPixelAt(x, 141).getBrightness(), 0.15f) << x;
    for (const int x : { 140, 640 })
        EXPECT_GT(shot.getPixelAt(x, 141).getBrightness(), 0.2f) << x;
    // Only the selected robot's icon in amber, the others black.
    for (int t = 0; t < 3; ++t)
    {
        const auto r = robot.typeButtons[size_t(t)]->getBounds();
        // Checked in both directions: the selected button needs more than 20 amber pixels, and the
        // other two may have at most 20.
        EXPECT_EQ(count(shot, r, 0xFFFFA800, 2) > 20, t == 2) << t;
        EXPECT_EQ(count(shot, r, 0xFF000000, 2) > 20, t != 2) << t;
    }
}

TEST_F(Exclusive, PitchReadoutKnobsAndWrites)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Values are clamped to 12 either way, and a NaN reads as the default 7. The sign comes from
    // the value and not from the rounded digits, so -0.04 reads "-0.0" while 0 reads "+0.0".
    const std::vector<std::pair<float, const char*>> texts {
        { 7.0f, "+7.0" },   { 0.0f, "+0.0" },  { -3.5f, "-3.5" },         { 7.3f, "+7.3" },
        { 99.0f, "+12.0" }, { -inf, "-12.0" }, { std::nanf(""), "+7.0" }, { -0.04f, "-0.0" },
    };
    for (const auto& [s, text] : texts)
        EXPECT_EQ(PitchShiftInterface::readoutText(s), text) << s;

    // Selecting a pad that holds 7 writes nothing back, though the fine
    // knob's float step puts it at 7.0000003.
    EXPECT_EQ(pitch.valueLabel.getText(), "+7.0");
    EXPECT_EQ(pitch.coarse.getValue(), 7.0);
    EXPECT_NEAR(pitch.fine.getValue(), 7.0, 1e-6);
    selectedPad.set(3);
    settle();
    EXPECT_TRUE(log.writes.empty());
    EXPECT_EQ(double(node(3)[pitchShiftSemitones]), 7.0);
    selectedPad.set(2);
    settle();

    // 6.0 then 7.3 from the console: coarse 7, fine 7.3, and the tree keeps
    // 7.3 (neither knob writes what it already shows).
    fromConsole(2, pitchShiftSemitones, 6.0);
    // Going from 6.0 to 7.3 moves the coarse knob to 7. If that move were written, the node would
    // hold 7.0 and lose the fraction.
    node(2).setProperty(pitchShiftSemitones, 7.3, nullptr);
    settle();
    EXPECT_EQ(pitch.coarse.getValue(), 7.0);
    EXPECT_NEAR(pitch.fine.getValue(), 7.3, 1e-6);
    EXPECT_EQ(pitch.valueLabel.getText(), "+7.3");
    EXPECT_EQ(double(node(2)[pitchShiftSemitones]), 7.3) << "the console's own value kept";

    // A knob moved to the stored value writes nothing.
    log.writes.clear();
    // Moved away silently first, because a JUCE slider set to the value it already has sends
    // nothing, and the next line would then test nothing.
    pitch.fine.setValue(pitch.fine.getValue() + 0.1, juce::dontSendNotification);
    pitch.fine.setValue(7.3, juce::sendNotificationSync);
    settle();
    EXPECT_TRUE(log.writes.empty());

    // Coarse on a fraction stores the whole semitone; fine follows.
    pitch.coarse.setValue(9.0, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(double(node(2)[pitchShiftSemitones]), 9.0);
    EXPECT_NEAR(pitch.fine.getValue(), 9.0, 1e-6);
    EXPECT_EQ(pitch.valueLabel.getText(), "+9.0");

    // Bad values: both knobs and the readout clamped, a NaN as the default;
    // nothing is written back, as the knobs show what they would write.
    for (const auto& [bad, pinned] :
         { std::pair { 99.0, 12.0 }, { -double(inf), -12.0 }, { std::nan(""), 7.0 }, { 57.0, 12.0 } })
    {
        // Starting from 1.0 makes every bad value a real change for the knobs and the readout.
        fromConsole(2, pitchShiftSemitones, 1.0);
        node(2).setProperty(pitchShiftSemitones, bad, nullptr);
        log.writes.clear();
        settle();
        EXPECT_EQ(pitch.coarse.getValue(), pinned) << bad;
        EXPECT_NEAR(pitch.fine.getValue(), pinned, 1e-6) << bad;
        EXPECT_EQ(pitch.valueLabel.getText(), PitchShiftInterface::readoutText(float(pinned))) << bad;
        EXPECT_TRUE(log.writes.empty()) << bad;
        EXPECT_FALSE(pitch.valueLabel.getText().containsIgnoreCase("nan")) << bad;
    }
}

TEST_F(Exclusive, PitchLayoutAndDrawing)
{
    pitch.setBounds(0, 0, 781, 244);
    EXPECT_EQ(pitch.header, juce::Rectangle<int>(0, 14, 781, 47));
    EXPECT_EQ(pitch.titleArea, juce::Rectangle<float>(275, 17, 230, 41));
    EXPECT_EQ(pitch.coarse.getBounds(), juce::Rectangle<int>(167, 94, 109, 79));
    EXPECT_EQ(pitch.display, juce::Rectangle<int>(296, 94, 310, 117));
    EXPECT_EQ(pitch.valueLabel.getBounds(), juce::Rectangle<int>(296, 94, 310, 67));
    // Starts where the value label ends, 94 + 67 = 161. The display and both captions end on the
    // same row, 94 + 117 = 183 + 28 = 211.
    EXPECT_EQ(pitch.unitLabel.getBounds(), juce::Rectangle<int>(296, 161, 310, 27));
    EXPECT_EQ(pitch.fine.getBounds(), juce::Rectangle<int>(626, 94, 109, 79));
    EXPECT_EQ(pitch.fineLabel.getBounds(), juce::Rectangle<int>(626, 183, 109, 28));
    EXPECT_EQ(pitch.coarseCaption, juce::Rectangle<int>(167, 183, 109, 28));
    EXPECT_EQ(pitch.powerSwitch->getBounds(), juce::Rectangle<int>(0, 94, 167, 117));

    const auto shot = drawing::snapshot(pitch);
    EXPECT_TRUE(near(shot.getPixelAt(2, 2), 0xFF494949, 0));
    EXPECT_TRUE(near(shot.getPixelAt(2, 20), 0xFF1E1E1E, 0));
    // Row 205 is inside the display but below the unit label, which ends at 188, so no text is
    // hit.
    EXPECT_TRUE(near(shot.getPixelAt(300, 205), 0xFF000000, 0)) << "the display panel";
    EXPECT_TRUE(near(shot.getPixelAt(740, 200), 0xFF494949, 0));
    // Off: the thumb in the slot's lower half.
    const auto& sw = *pitch.powerSwitch;
    // y grows downwards, so a larger centre is lower: off is down, on is up.
    EXPECT_GT(sw.thumb.getCentreY(), sw.slot.getCentreY());
    fromConsole(2, pitchShiftOn, true);
    EXPECT_LT(sw.thumb.getCentreY(), sw.slot.getCentreY());
    EXPECT_EQ(sw.thumb.getWidth(), 28.0f);
    const auto on = drawing::snapshot(pitch);
    // The thumb is placed in the switch's own coordinates; adding the switch's position gives the
    // pixel in the editor's snapshot. It is read after the change to on, since the thumb has
    // moved.
    const auto t = sw.thumb.getCentre().toInt() + sw.getPosition();
    EXPECT_TRUE(near(on.getPixelAt(t.x, t.y), 0xFFB0B0B0, 0)) << drawing::hex(on.getPixelAt(t.x, t.y));
}

TEST_F(Exclusive, DisguiseSwitchLampsAndLayout)
{
    disguise.setBounds(0, 0, 781, 244);
    // The switch fills the right side, 490 + 291 = 781, and the picture ends where it begins, 291
    // + 199 = 490.
    EXPECT_EQ(disguise.powerSwitch->getBounds(), juce::Rectangle<int>(490, 0, 291, 244));
    EXPECT_EQ(disguise.pictureArea, juce::Rectangle<float>(291, 23, 199, 199));
    const auto& sw = *disguise.powerSwitch;
    EXPECT_EQ(sw.upperCap.getBounds().getY(), 52.0f) << "the body column's top";
    EXPECT_EQ(sw.lowerCap.getBounds().getBottom(), 192.0f) << "140 high";
    EXPECT_EQ(sw.upperLamp.getBounds(), juce::Rectangle<float>(172, 73, 23, 23));
    EXPECT_EQ(sw.lowerLamp.getBounds(), juce::Rectangle<float>(172, 137, 23, 23));

    // Pad 2 starts with disguise on, so each of the three values is a change. A repeated value
    // would not be one, and the layout count below would have nothing to follow.
    for (const bool on : { false, true, false })
    {
        const int before = disguise.layouts;
        fromConsole(2, voiceDisguiseOn, on);
        EXPECT_GT(disguise.layouts, before) << on << ": a console change re-lays out";
        const auto slotTop = sw.slot.getBounds().getY(), slotBottom = sw.slot.getBounds().getBottom();
        // On, the lever's top meets the slot's top; off, its bottom meets the slot's bottom.
        EXPECT_FLOAT_EQ(on ? sw.lever.getY() : sw.lever.getBottom(), on ? slotTop : slotBottom) << on;
        const auto shot = drawing::snapshot(disguise);
        // One lamp is lit in either state, the upper for on and the lower for off. Lamp bounds are
        // relative to the switch, so its position is added.
        const auto litLamp = (on ? sw.upperLamp : sw.lowerLamp).getBounds().toNearestInt() + sw.getPosition();
        const auto darkLamp = (on ? sw.lowerLamp : sw.upperLamp).getBounds().toNearestInt() + sw.getPosition();
        const auto centre = litLamp.getCentre();
        EXPECT_GT(shot.getPixelAt(centre.x, centre.y).getBrightness(), 0.9f) << on << ": white at the lit centre";
        // Bottom is exclusive, so this is the lamp's last row. For the upper lamp, 73 + 23 = 96:
        // the edge is read at row 95 and the glow at row 99, outside the lamp.
        const auto edge = shot.getPixelAt(centre.x, litLamp.getBottom() - 1);
        EXPECT_TRUE(near(edge, on ? 0xFFD6FFCF : 0xFFE8CACA, 24)) << on << " " << drawing::hex(edge);
        const auto glow = shot.getPixelAt(centre.x, litLamp.getBottom() + 3);
        EXPECT_GT(glow.getBrightness(), 0.3f) << on << ": its glow below the lamp";
        EXPECT_LT(shot.getPixelAt(darkLamp.getCentreX(), darkLamp.getCentreY()).getBrightness(), 0.35f) << on;
    }
}

} // namespace
