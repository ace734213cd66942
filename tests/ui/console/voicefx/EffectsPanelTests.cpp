// The voice-effects panel over a simulated console: its tabs choose the
// editor or switch the shown effect, light from the pad's record, bind only
// an effect pad's record (making it when the console has none), and the
// panel's layout and drawing in a software snapshot.
#include "tests/ui/console/voicefx/VoiceFxFixture.h"

#include "sync/records/MxSyncEffects.h"
#include "tests/ui/common/Drawing.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/voicefx/EffectsComponent.h"
#include "ui/console/voicefx/MegaPhoneInterface.h"

namespace {

using namespace SyncIds;
using drawing::near;
using Log = std::vector<std::string>;

enum Tab
{
    reverbTab,
    echoTab,
    megaphoneTab,
    robotTab,
    disguiseTab,
    pitchTab
};

class Panel : public voicefx_test::EffectPads
{
protected:
    void SetUp() override
    {
        settle();
        log.writes.clear();
    }
    void click(Tab t)
    {
        panel->buttonClicked(panel->tabs[size_t(t)].get());
        settle();
    }
    std::vector<bool> lit() const
    {
        std::vector<bool> v;
        for (const auto& t : panel->tabs)
            v.push_back(t->isOn);
        return v;
    }
    int shown() const
    {
        int n = -1;
        for (size_t k = 0; k < panel->editors.size(); ++k)
            if (panel->editors[k]->isVisible())
                n = n == -1 ? int(k) : 99;
        return n;
    }

    Property_Base<EffectType> effect { noEffectEdited };
    std::unique_ptr<EffectsComponent> panel = std::make_unique<EffectsComponent>(selectedPad, effect, link.client,
                                                                                 pads);
};

TEST_F(Panel, TabsChooseTheEditorThenSwitchItsEffect)
{
    selectedPad.set(2); // robot and disguise on
    settle();
    log.writes.clear();
    EXPECT_EQ(lit(), (std::vector<bool> { false, false, false, true, true, false }));
    effect.set(EffectType(2));
    EXPECT_EQ(shown(), megaphoneTab);

    click(pitchTab);
    EXPECT_EQ(int(effect.get()), 5);
    EXPECT_EQ(shown(), pitchTab);
    EXPECT_TRUE(log.writes.empty()) << "choosing switches nothing";

    // The shown tab again: the other two off at once, then pitch on.
    panel->buttonClicked(panel->tabs[pitchTab].get());
    const auto programNode = panel->Effects()->robot.robotOn.getNode();
    EXPECT_FALSE(bool(programNode[robotOn]));
    EXPECT_FALSE(bool(programNode[voiceDisguiseOn]));
    EXPECT_FALSE(bool(programNode[pitchShiftOn])) << "not yet";
    settle();
    EXPECT_EQ(log.writes, (Log { "robotOn=0", "voiceDisguiseOn=0", "pitchShiftOn=1" }));
    EXPECT_EQ(lit(), (std::vector<bool> { false, false, false, false, false, true }));

    // Any on-property change relights the tabs: the console, an editor.
    fromConsole(2, echoOn, true);
    EXPECT_EQ(lit(), (std::vector<bool> { false, true, false, false, false, true }));
    auto& megaphone = dynamic_cast<MegaPhoneInterface&>(*panel->editors[megaphoneTab]);
    megaphone.buttonClicked(megaphone.powerButton.get());
    settle();
    EXPECT_EQ(lit(), (std::vector<bool> { false, true, true, false, false, true }));
    megaphone.buttonClicked(megaphone.powerButton.get());
    settle();
    log.writes.clear();
    click(reverbTab);
    click(reverbTab);
    EXPECT_EQ(log.writes, Log { "reverbOn=1" }) << "reverb on alone";
    EXPECT_EQ(lit(), (std::vector<bool> { true, true, false, false, false, true }));

    // The same type again changes nothing; Done ends the editing.
    int changes = 0;
    sigslot::scoped_connection c = effect.changed.connect([&](EffectType) { ++changes; });
    effect.set(EffectType(0));
    EXPECT_EQ(changes, 0);
    panel->done->onClick();
    EXPECT_EQ(effect.get(), noEffectEdited);
    EXPECT_EQ(shown(), -1);
    effect.set(EffectType(9));
    EXPECT_EQ(shown(), -1) << "no such effect: every editor hidden";
}

TEST_F(Panel, BindsOnlyAnEffectPadsRecord)
{
    EXPECT_EQ(panel->Effects(), nullptr) << "pad -1 at construction";
    click(robotTab);
    EXPECT_EQ(effect.get(), noEffectEdited) << "no record: clicks do nothing";
    EXPECT_TRUE(log.writes.empty());

    selectedPad.set(2);
    ASSERT_NE(panel->Effects(), nullptr);
    selectedPad.set(-1);
    EXPECT_EQ(panel->Effects()->effectsIdx.Get(), 2) << "-1 keeps the binding";
    EXPECT_EQ(lit(), (std::vector<bool> { false, false, false, true, true, false }));

    // Twenty selections of a sound and a MIDI pad send no node.
    settle();
    link.console->clearReceivedMessages();
    for (int i = 0; i < 20; ++i)
        selectedPad.set(i % 2 == 0 ? 0 : 5);
    settle();
    EXPECT_TRUE(link.console->receivedMessages().empty());
    EXPECT_EQ(link.console->tree().getChildWithName(PADEFFECTS).getNumChildren(), 3);
    EXPECT_EQ(panel->Effects(), nullptr);
    EXPECT_EQ(lit(), std::vector<bool>(6, false));

    // An effect pad without a node: one is made, the tabs unlit, and the
    // editors bound to it.
    selectedPad.set(4);
    settle();
    ASSERT_NE(panel->Effects(), nullptr);
    EXPECT_TRUE(node(4).isValid()) << "made at the console";
    EXPECT_EQ(lit(), std::vector<bool>(6, false));
    for (const auto& editor : panel->editors)
        EXPECT_NE(editor->Effects(), nullptr);
    effect.set(EffectType(1));
    click(echoTab);
    EXPECT_TRUE(bool(node(4)[echoOn]));
}

TEST_F(Panel, LayoutAndDrawing)
{
    panel->setBounds(0, 0, 781, 428);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(panel->tabs[size_t(i)]->getBounds(), juce::Rectangle<int>(116 + 98 * i, 23, 57, 57)) << i;
    EXPECT_EQ(panel->plate, juce::Rectangle<int>(401, 15, 270, 73));
    for (const auto& editor : panel->editors)
        EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 104, 781, 244));
    EXPECT_EQ(panel->done->getBounds(), juce::Rectangle<int>(331, 368, 118, 39));
    EXPECT_EQ(panel->tabs[pitchTab]->getDescription(), "Pitch");
    EXPECT_EQ(panel->done->getDescription(), "Done");

    const auto shot = drawing::snapshot(*panel);
    EXPECT_TRUE(near(shot.getPixelAt(20, 1), 0xFF3A3A3A, 2)) << drawing::hex(shot.getPixelAt(20, 1));
    EXPECT_TRUE(near(shot.getPixelAt(20, 427), 0xFF252525, 2)) << drawing::hex(shot.getPixelAt(20, 427));
    EXPECT_EQ(shot.getPixelAt(0, 0).getAlpha(), 0) << "the rounded corner";
    // The plate darkens the panel behind the three exclusive tabs.
    const auto beside = shot.getPixelAt(395, 50), on = shot.getPixelAt(403, 50);
    EXPECT_NEAR(on.getRed(), beside.getRed() * 0.8, 2) << drawing::hex(on) << " " << drawing::hex(beside);
    EXPECT_TRUE(near(shot.getPixelAt(334, 371), 0xFF1D1D1D, 0)) << "Done";
    int white = 0;
    for (int y = 368; y < 407; ++y)
        for (int x = 331; x < 449; ++x)
            white += shot.getPixelAt(x, y).getBrightness() > 0.9f;
    EXPECT_GT(white, 10) << "its white caption";
}

} // namespace
