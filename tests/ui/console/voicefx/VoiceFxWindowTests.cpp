// The voice-effect editors on the virtual display at the host's 781 x 244,
// on records over a simulated console: clicked through the peer, announced
// while showing, photographed.
#include "tests/ui/console/voicefx/VoiceFxFixture.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "sync/records/MxSyncEffects.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/voicefx/EchoInterface.h"
#include "ui/console/voicefx/EffectsComponent.h"
#include "ui/console/voicefx/MegaPhoneInterface.h"
#include "ui/console/voicefx/PitchShiftInterface.h"
#include "ui/console/voicefx/ReverbInterface.h"
#include "ui/console/voicefx/RobotInterface.h"
#include "ui/console/voicefx/VoiceDisguiseInterface.h"

namespace {

using namespace SyncIds;
using drawing::near;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// Puts one editor at a time into a window on the display, clicks it there and follows the click to
// the pad's node at the console and back to the editor's look. settle() watches the link alone and
// can't see a mouse event or a repaint still on its way through the display, so the tests poll
// with pumpUntil and settle inside the poll. The announcer is installed for the whole program, so
// it goes in before a test builds its editor and comes out in TearDown.
class EditorOnScreen : public voicefx_test::EffectPads
{
protected:
    void SetUp() override
    {
        setWidgetAnnouncer(&announcer);
        settle();
    }
    void TearDown() override
    {
        window.removeAllChildren();
        // The announcer is a member of this fixture, so the pointer given out in SetUp must be
        // withdrawn before the member is destroyed.
        setWidgetAnnouncer(nullptr);
    }
    void show(juce::Component& editor)
    {
        // A failed ASSERT leaves only this helper: the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(window.showOnDisplay());
        window.addAndMakeVisible(editor);
        editor.setBounds(0, 0, 781, 244);
    }
    // The window once pixel (x, y) reads argb.
    juce::Image shotWhen(int x, int y, juce::uint32 argb)
    {
        // Kept outside the poll so that the caller gets the very image that passed. On a timeout
        // it gets the last one grabbed, with the failure already recorded.
        juce::Image shot;
        EXPECT_TRUE(pumpUntil([&] {
            settle();
            shot = window.grab();
            return shot.isValid() && near(shot.getPixelAt(x, y), argb, 2);
        })) << "the window with "
            << std::hex << argb << " at (" << std::dec << x << ", " << y << ")";
        return shot;
    }

    FakeAccessibilityAnnouncer announcer;
    // As large as an editor, which show() places at (0, 0), so positions in the editor can serve
    // as window positions unchanged.
    window_testing::HostWindow window { 0xFF202020, 781, 244 };
};

TEST_F(EditorOnScreen, MegaphonePowerClickedAndAnnouncedWhileShowing)
{
    MegaPhoneInterface editor(link.client, selectedPad, pads);
    selectedPad.set(2);
    show(editor);
    // The lamp's centre is relative to its button, so the button's position is added to get a
    // pixel of the editor.
    const auto lamp = editor.powerButton->getBounds().getPosition() + editor.powerButton->lamp.getCentre().toInt();
    // Waiting for the unlit colour proves that the editor is painted in its off state before the
    // click.
    window.save(shotWhen(lamp.x, lamp.y, 0xFF430A0A), "megaphone-off.png");

    window.click(editor.powerButton->getBounds().getCentre());
    ASSERT_TRUE(pumpUntil([&] {
        settle();
        return bool(node(2)[distortionOn]);
    }));
    // Exactly one, so binding and first showing announced nothing. It is an ASSERT because the
    // next lines index the first entry.
    ASSERT_EQ(announcer.made.size(), 1u);
    EXPECT_EQ(announcer.made[0].text, "Power switch is On. Click to turn off.");
    EXPECT_EQ(announcer.made[0].priority, AccessibilityAnnouncer::Priority::medium);
    const auto shot = shotWhen(lamp.x, lamp.y, 0xFFFFF0F0);
    window.save(shot, "megaphone-on.png");
    EXPECT_TRUE(near(shot.getPixelAt(lamp.x, lamp.y), 0xFFFFF0F0, 2)) << drawing::hex(shot.getPixelAt(lamp.x, lamp.y));
    EXPECT_TRUE(near(shot.getPixelAt(405, 1), 0xFFFFFFFF, 2)) << "the knob panel";

    // Hiding silences the announcement only: the switch still follows the console, as its
    // description shows below.
    editor.setVisible(false);
    node(2).setProperty(distortionOn, false, nullptr);
    settle();
    EXPECT_EQ(announcer.made.size(), 1u) << "hidden: not announced";
    EXPECT_EQ(editor.powerButton->getDescription(), "Power switch is Off. Click to turn on.");
}

// Each switch clicked through the peer: it comes on at the console and the
// other two of robot, pitch shift and disguise go off; the big robot's icon
// clicked stores its type.
TEST_F(EditorOnScreen, RobotPitchAndDisguiseClickedOnScreen)
{
    selectedPad.set(2);
    RobotInterface robot(link.client, selectedPad, pads);
    PitchShiftInterface pitch(link.client, selectedPad, pads);
    VoiceDisguiseInterface disguise(link.client, selectedPad, pads);
    struct Row
    {
        juce::Component* editor;
        juce::Component* power;
        const juce::Identifier* on;
        const char* shot;
    };
    for (const auto& row : { Row { &robot, robot.powerSwitch.get(), &robotOn, "robot.png" },
                             Row { &pitch, pitch.powerSwitch.get(), &pitchShiftOn, "pitch-shift.png" },
                             Row { &disguise, disguise.powerSwitch.get(), &voiceDisguiseOn, "voice-disguise.png" } })
    {
        window.removeAllChildren();
        show(*row.editor);
        // The row's own flag goes off and the others on: the robot row starts with pitch shift on,
        // the disguise row with both. Disguise isn't set here. It starts on in the fixture and an
        // earlier row's click turns it off, so its own row can't come first.
        node(2).setProperty(robotOn, row.on != &robotOn, nullptr);
        node(2).setProperty(pitchShiftOn, row.on != &pitchShiftOn, nullptr);
        settle();
        // The switch's centre is in its own coordinates, and grabPoint turns it into a point for
        // the window's click.
        window.click(window.grabPoint(*row.power, row.power->getLocalBounds().getCentre()));
        ASSERT_TRUE(pumpUntil([&] {
            settle();
            return bool(node(2)[*row.on]);
        })) << row.shot;
        // The clicked flag is known to be on by now, so a sum of 1 means the other two are off.
        EXPECT_EQ(int(node(2)[robotOn]) + int(node(2)[pitchShiftOn]) + int(node(2)[voiceDisguiseOn]), 1) << row.shot;
        if (row.editor == &robot)
        {
            window.click(window.grabPoint(*robot.typeButtons[2], robot.typeButtons[2]->getLocalBounds().getCentre()));
            ASSERT_TRUE(pumpUntil([&] {
                settle();
                // The fixture stores 0.0 and the click must store 2/3 as a float. The poll also
                // waits for the button to show as selected.
                return float(node(2)[robotMix]) == 0.6666667f && robot.typeButtons[2]->isSelected();
            }));
        }
        settle();
        // No pixel is awaited here, so the display gets a fixed time to paint before the picture
        // is taken.
        pumpFor(200);
        const auto shot = window.grab();
        window.save(shot, row.shot);
        EXPECT_TRUE(shot.isValid());
    }
}

// The reverb and echo switches clicked through the peer reach the pad's
// record, not a channel's.
TEST_F(EditorOnScreen, ReverbAndEchoClickedOnScreen)
{
    // Reverb and echo start off on both pad 3 and pad 2, so a write that went to the wrong node
    // would show on pad 2.
    selectedPad.set(3);
    ReverbInterface reverb(link.client, selectedPad, pads);
    EchoInterface echo(link.client, selectedPad, pads);
    struct Row
    {
        juce::Component* editor;
        juce::Button* power;
        const juce::Identifier* on;
        const char* shot;
    };
    for (const auto& row : { Row { &reverb, &reverb.powerSwitch(), &reverbOn, "reverb.png" },
                             Row { &echo, &echo.powerSwitch(), &echoOn, "echo.png" } })
    {
        // Both editors stay alive and bound throughout the loop; only the one being clicked is in
        // the window.
        window.removeAllChildren();
        show(*row.editor);
        settle();
        window.click(window.grabPoint(*row.power, row.power->getLocalBounds().getCentre()));
        ASSERT_TRUE(pumpUntil([&] {
            settle();
            return bool(node(3)[*row.on]);
        })) << row.shot;
        EXPECT_TRUE(row.power->getDescription().contains("is On")) << row.shot;
        EXPECT_FALSE(bool(node(2)[*row.on])) << "another pad's record untouched";
        pumpFor(200);
        window.save(window.grab(), row.shot);
    }
}

// The panel on screen: the Pitch tab clicked through the peer chooses the
// pitch editor, clicked again switches pitch shift on and the robot and
// disguise off, and the tabs relight.
TEST_F(EditorOnScreen, PanelTabsClickedOnScreen)
{
    // The panel is taller than a single editor, 428 px against 244, and its lower part would
    // otherwise be cut off.
    window.setSize(781, 428);
    Property_Base<EffectType> effect { noEffectEdited };
    EffectsComponent panel(selectedPad, effect, link.client, pads);
    selectedPad.set(2);
    // Starts on another effect than 5, so that the first click on the pitch tab is a change of
    // editor.
    effect.set(EffectType(3));
    ASSERT_TRUE(window.showOnDisplay());
    window.addAndMakeVisible(panel);
    panel.setBounds(0, 0, 781, 428);
    settle();
    auto& pitchTab = *panel.tabs[5];
    window.click(window.grabPoint(pitchTab, { 28, 28 }));
    // The second click switches the effect only once 5 is the edited one, so it must not be sent
    // before this holds. The choice is read from the local property, so the poll needs no
    // settle().
    ASSERT_TRUE(pumpUntil([&] { return int(effect.get()) == 5; }));
    EXPECT_TRUE(panel.editors[5]->isVisible());
    window.click(window.grabPoint(pitchTab, { 28, 28 }));
    ASSERT_TRUE(pumpUntil([&] {
        settle();
        return bool(node(2)[pitchShiftOn]);
    }));
    // The fixture has both on for pad 2, so this shows that the click turned them off.
    EXPECT_FALSE(bool(node(2)[robotOn]) || bool(node(2)[voiceDisguiseOn]));
    EXPECT_TRUE(pitchTab.isOn);
    EXPECT_FALSE(panel.tabs[3]->isOn);
    pumpFor(200);
    window.save(window.grab(), "effects-panel.png");
}

} // namespace
