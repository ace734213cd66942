// The contract every voice-effect editor keeps, shown on the megaphone over
// a simulated console: which record it is bound to as the selected pad and
// its type change, what reaches the console from its controls and what
// comes back, its announcements, and its drawing in a software snapshot.
#include "tests/ui/console/voicefx/VoiceFxFixture.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "sync/records/MxSyncEffects.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/voicefx/MegaPhoneInterface.h"

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace SyncIds;
using drawing::near;
using Log = std::vector<std::string>;

class Megaphone : public voicefx_test::EffectPads
{
protected:
    void SetUp() override
    {
        setWidgetAnnouncer(&announcer);
        settle();
        log.writes.clear();
    }
    void TearDown() override { setWidgetAnnouncer(nullptr); }

    void click() { editor->buttonClicked(editor->powerButton.get()); }

    FakeAccessibilityAnnouncer announcer;
    std::unique_ptr<MegaPhoneInterface> editor = std::make_unique<MegaPhoneInterface>(link.client, selectedPad, pads);
};

TEST_F(Megaphone, FollowsTheSelectedPadAndItsType)
{
    EXPECT_EQ(editor->Pad(), nullptr) << "pad -1 at construction";
    click();
    settle();
    EXPECT_TRUE(log.writes.empty()) << "unbound: a click writes nothing";

    selectedPad.set(2);
    ASSERT_NE(editor->Effects(), nullptr);
    EXPECT_EQ(editor->Effects()->effectsIdx.Get(), 2);
    selectedPad.set(-1);
    EXPECT_EQ(editor->Effects(), nullptr) << "the record released";
    EXPECT_EQ(editor->Pad(), nullptr);
    settle();
    log.writes.clear();
    click();
    settle();
    EXPECT_TRUE(log.writes.empty());

    // A sound pad: its type followed, no record; then the console makes it
    // an effect pad, and leaving that type again keeps the record.
    selectedPad.set(0);
    ASSERT_NE(editor->Pad(), nullptr);
    EXPECT_EQ(editor->Effects(), nullptr);
    click();
    settle();
    EXPECT_TRUE(log.writes.empty()) << "a sound pad: nothing written";
    padNode(0).setProperty(padType, 2, nullptr);
    settle();
    ASSERT_NE(editor->Effects(), nullptr) << "bound without reselecting";
    EXPECT_EQ(editor->Effects()->effectsIdx.Get(), 0);
    const auto* bound = editor->Effects().get();
    padNode(0).setProperty(padType, 1, nullptr);
    settle();
    EXPECT_EQ(editor->Effects().get(), bound);

    // Neither an effect pad without a node nor an unknown pad gets a
    // record, and neither adds a node to the console's tree.
    for (const int n : { 4, 9 })
    {
        selectedPad.set(n);
        EXPECT_EQ(editor->Effects(), nullptr) << n;
        click();
    }
    settle();
    EXPECT_EQ(link.console->tree().getChildWithName(PADEFFECTS).getNumChildren(), 3);
    EXPECT_TRUE(log.writes.empty());
}

// The editor goes while its pad stays: a console change of the pad's type
// or the record afterwards reaches no listener of it (ASan sees any).
TEST_F(Megaphone, RoundsOfBindingAndDestructionLeaveNoListener)
{
    editor.reset();
    // The pads' records outlive every editor; so do the effect records kept here.
    const auto heard = [&](int n) {
        const auto pad = pads.GetPad(n);
        return pad == nullptr ? -1 : pad->padType.listenerCount();
    };
    const std::array<int, 3> shown { 0, 2, 3 };
    std::array<int, 3> before {};
    for (size_t i = 0; i < shown.size(); ++i)
        before[i] = heard(shown[i]);
    std::vector<std::shared_ptr<voicefx::PadEffectsRecord>> kept;
    for (int round = 0; round < 500; ++round)
    {
        auto e = std::make_unique<MegaPhoneInterface>(link.client, selectedPad, pads);
        const int n = round % 3 == 0 ? 0 : 2 + round % 2;
        selectedPad.set(n);
        const size_t at = n == 0 ? 0 : size_t(n - 1);
        EXPECT_EQ(heard(n), before[at] + 1) << "round " << round << ": the editor follows its pad's type";
        if (auto pad = pads.GetPad(0))
            pad->padType.SetNow(round % 2 == 0 ? MxSyncTypes::Pad::padTypeEffect : MxSyncTypes::Pad::padTypeSound);
        if (e->Effects() != nullptr)
        {
            e->Effects()->distortion.distortionOn.Toggle();
            if (round % 25 == 0)
                kept.push_back(e->Effects());
        }
        e.reset();
        pads.GetPad(0)->padType.SetNow(MxSyncTypes::Pad::padTypeEffect);
        selectedPad.set(-1);
        if (round % 50 == 0)
        {
            node(2).setProperty(distortionIntensity, round % 100 == 0 ? 0.2 : 0.3, nullptr);
            settle();
        }
    }
    settle();
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(heard(shown[i]), before[i]) << "pad " << shown[i];
    ASSERT_FALSE(kept.empty());
    for (const auto& record : kept)
    {
        EXPECT_EQ(record->distortion.distortionOn.listenerCount(), 0);
        EXPECT_EQ(record->distortion.distortionIntensity.listenerCount(), 0);
    }
}

// Position k of the knob stores k / 9; what the console holds comes back
// snapped to the nearest position and is written back as that position.
TEST_F(Megaphone, TheKnobStoresTenPositions)
{
    selectedPad.set(2);
    EXPECT_NEAR(editor->knob.getValue(), 6.0 / 9.0, 1e-12) << "0.7 shown at the nearest position";
    settle();
    EXPECT_EQ(log.writes, Log { "distortionIntensity=0.6666666865348816" }) << "written back as that position";
    EXPECT_EQ(float(node(2)[distortionIntensity]), 6.0f / 9.0f);

    for (int k = 0; k < 10; ++k)
    {
        log.writes.clear();
        editor->knob.setValue(k / 9.0 + 0.02, juce::sendNotificationSync);
        settle();
        EXPECT_EQ(float(node(2)[distortionIntensity]), float(k / 9.0)) << k;
    }
    EXPECT_EQ(editor->knob.getValue(), 1.0);

    // The console sending what the knob shows: no move, no write.
    fromConsole(2, distortionIntensity, double(float(3 / 9.0)));
    ASSERT_NEAR(editor->knob.getValue(), 3 / 9.0, 1e-12);
    fromConsole(2, distortionIntensity, double(float(3 / 9.0)) + 1e-9);
    settle();
    EXPECT_TRUE(log.writes.empty());
    EXPECT_NEAR(editor->knob.getValue(), 3 / 9.0, 1e-12);

    // Bad values: clamped to the range, a NaN as the default.
    for (const auto& [bad, shown] : { std::pair { 5.0, 1.0 }, { -3.0, 0.0 }, { std::nan(""), 6 / 9.0 } })
    {
        node(2).setProperty(distortionIntensity, bad, nullptr);
        settle();
        EXPECT_NEAR(editor->knob.getValue(), shown, 1e-12) << bad;
        EXPECT_NEAR(double(node(2)[distortionIntensity]), shown, 1e-7) << bad << ": the shown value written back";
    }
}

TEST_F(Megaphone, ThePowerButtonTogglesAndShowsWhatTheConsoleHolds)
{
    selectedPad.set(2);
    settle();
    log.writes.clear();
    click();
    EXPECT_FALSE(editor->powerButton->isOn()) << "the button waits for the tree";
    settle();
    EXPECT_EQ(log.writes, Log { "distortionOn=1" });
    EXPECT_TRUE(editor->powerButton->isOn());
    EXPECT_EQ(editor->powerButton->getDescription(), "Power switch is On. Click to turn off.");
    EXPECT_TRUE(announcer.made.empty()) << "not showing: described, not announced";
    for (const auto* other : { &robotOn, &voiceDisguiseOn, &pitchShiftOn })
        EXPECT_TRUE(bool(node(2)[*other]) == (*other != pitchShiftOn)) << "not one of the exclusive three";

    fromConsole(2, distortionOn, false);
    EXPECT_FALSE(editor->powerButton->isOn());
    EXPECT_EQ(editor->powerButton->getDescription(), "Power switch is Off. Click to turn on.");
}

TEST_F(Megaphone, ScaleAndLayoutAtTheHostsSize)
{
    selectedPad.set(2);
    editor->setBounds(0, 0, 781, 244);
    EXPECT_EQ(editor->powerButton->getBounds(), juce::Rectangle<int>(655, 110, 65, 65));
    EXPECT_EQ(editor->powerButton->getBounds().getCentre(), juce::Point<int>(687, 142));
    EXPECT_EQ(editor->knobPanel, juce::Rectangle<int>(403, 0, 190, 244));
    EXPECT_EQ(editor->knob.getBounds().getCentre(), juce::Point<int>(498, 142));
    EXPECT_EQ(editor->knob.getBounds().getWidth(), 79);
    EXPECT_EQ(editor->pictureArea, juce::Rectangle<float>(137, 55, 129, 94));
    EXPECT_EQ(editor->titleArea, juce::Rectangle<float>(105, 155, 193, 35));
    // "1" at the lower left of the knob, "10" at the lower right.
    const auto one = editor->numbers[0].getBounds().getCentre(), ten = editor->numbers[9].getBounds().getCentre();
    EXPECT_EQ(editor->numbers[0].getText(), "1");
    EXPECT_EQ(editor->numbers[9].getText(), "10");
    EXPECT_LT(one.x, 498);
    EXPECT_GT(one.y, 142);
    EXPECT_GT(ten.x, 498);
    EXPECT_GT(ten.y, 142);
    EXPECT_EQ(one.y, ten.y);
    EXPECT_GT(editor->numbers[9].getWidth(), editor->numbers[0].getWidth()) << "sized to the text";

    const auto shot = drawing::snapshot(*editor);
    const auto at = [&](int x, int y) { return shot.getPixelAt(x, y); };
    EXPECT_TRUE(near(at(2, 0), 0xFFC09D43, 2)) << drawing::hex(at(2, 0));
    EXPECT_TRUE(near(at(2, int(0.15 * 244)), 0xFFB48221, 2)) << drawing::hex(at(2, 37));
    EXPECT_TRUE(near(at(2, int(0.88 * 244)), 0xFFB57A22, 2));
    EXPECT_TRUE(near(at(2, 243), 0xFFD17E31, 3)) << drawing::hex(at(2, 243));
    EXPECT_TRUE(near(at(405, 0), 0xFFFFFFFF, 2)) << "the knob panel's white top";
    EXPECT_TRUE(near(at(405, 243), 0xFFE0E0E0, 2)) << drawing::hex(at(405, 243));
    const auto dot = editor->dots[5].getBounds().getCentre().toInt();
    EXPECT_TRUE(near(at(dot.x, dot.y), 0xFFB57F22, 2)) << drawing::hex(at(dot.x, dot.y));
    const auto lamp = editor->powerButton->getBounds().getPosition() + editor->powerButton->lamp.getCentre().toInt();
    EXPECT_TRUE(near(at(lamp.x, lamp.y), 0xFF430A0A, 2)) << "off";
    node(2).setProperty(distortionOn, true, nullptr);
    settle();
    const auto lit = drawing::snapshot(*editor);
    EXPECT_TRUE(near(lit.getPixelAt(lamp.x, lamp.y), 0xFFFFF0F0, 2)) << drawing::hex(lit.getPixelAt(lamp.x, lamp.y));
}

} // namespace
