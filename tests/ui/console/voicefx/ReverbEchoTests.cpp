// The pad's reverb and echo editors over a simulated console: the channel
// panels' drawing bound to the pad's record, the size model's steps and
// name, which knob moves reach the console, and the echo's own layout.
#include "tests/ui/console/voicefx/VoiceFxFixture.h"

#include "sync/records/MxSyncEffects.h"
#include "tests/ui/common/Drawing.h"
#include "ui/console/voicefx/EchoInterface.h"
#include "ui/console/voicefx/ReverbInterface.h"

namespace {

using namespace SyncIds;
using drawing::near;
using Log = std::vector<std::string>;

// Runs each editor in both directions over one linked client: a value set on node(2) crosses the
// simulated link into a knob, and a knob move or switch click crosses back into the write log.
// settle() has to stand between an action and a check on the other side, since the link carries
// changes asynchronously. The log hears the test's own edits of the console tree as well as the
// program's, so tests that count writes clear it after the edit and before settling. What remains
// is the program's answer.
class PadReverbEcho : public voicefx_test::EffectPads
{
protected:
    void SetUp() override
    {
        // The editors were built while selectedPad was still -1, so each test gets its binding
        // through the property's change, not through the constructors.
        selectedPad.set(2);
        settle();
        // Anything written while binding is dropped here, so a test counts only what it causes
        // itself.
        log.writes.clear();
    }
    juce::Slider& size() { return reverb.knob(ChannelReverb::size); }

    // The link, the pads and selectedPad are base class members, so they are built before both
    // editors and destroyed after them.
    ReverbInterface reverb { link.client, selectedPad, pads };
    EchoInterface echo { link.client, selectedPad, pads };
};

// The stored model counts in fifths and the knob in whole steps from 0 to 4: 0.6 * 5 = 3, which is
// SMALL HALL.
TEST_F(PadReverbEcho, ReverbSizeModelStepsAndName)
{
    EXPECT_EQ(reverb.modelName().getText(), "SMALL HALL") << "0.6";
    EXPECT_EQ(size().getValue(), 3.0);

    const std::vector<std::pair<double, const char*>> names { { 0.0, "SMALL ROOM" },
                                                              { 0.2, "MEDIUM ROOM" },
                                                              { 0.4, "LARGE ROOM" },
                                                              { 0.6, "SMALL HALL" },
                                                              { 0.8, "LARGE HALL" } };
    for (const auto& [stored, name] : names)
    {
        node(2).setProperty(reverbModel, stored, nullptr);
        // The edit above is logged the moment it is made. Clearing after settle() instead would
        // also wipe the answer this loop checks for.
        log.writes.clear();
        settle();
        EXPECT_EQ(reverb.modelName().getText(), name) << stored;
        EXPECT_EQ(size().getValue(), stored * 5.0) << stored;
        EXPECT_TRUE(log.writes.empty()) << stored << ": a step comes back as nothing";
    }

    // Off the steps: the name stays, the knob takes a whole step and that
    // step / 5 goes back.
    // What the name read when the knob's move went out.
    struct Seen : juce::Slider::Listener
    {
        // Both are read inside the callback, because by the time settle() returns the written step
        // has come back and changed the name.
        void sliderValueChanged(juce::Slider* s) override
        {
            name = label->getText();
            value = s->getValue();
        }
        juce::Label* label = nullptr;
        juce::String name;
        // Lies outside the knob's range, so a listener that is never called fails the check
        // against 2.5 below.
        double value = -1;
    } seen;
    seen.label = &reverb.modelName();
    size().addListener(&seen);
    node(2).setProperty(reverbModel, 0.5, nullptr);
    log.writes.clear();
    settle();
    // The knob outlives this local listener, so it must be taken off before the test body ends.
    size().removeListener(&seen);
    // LARGE HALL is left over from the loop's last value, 0.8.
    EXPECT_EQ(seen.name, "LARGE HALL") << "as it was";
    const double step = seen.value;
    EXPECT_EQ(step, std::round(step));
    // 0.5 * 5 = 2.5 is halfway between two steps, so either 2 or 3 is accepted and the checks
    // below work from whichever was taken.
    EXPECT_NEAR(step, 2.5, 0.5);
    // Step 2 gives 0.4 and step 3 gives 0.6. Both sides are cut to float, so the precision of the
    // stored value doesn't matter.
    EXPECT_EQ(float(node(2)[reverbModel]), float(step / 5.0));
    // The rounded step goes out once, and its return from the console starts no second write.
    EXPECT_EQ(log.writes.size(), 1u);
    EXPECT_EQ(reverb.modelName().getText(), ChannelReverb::RoomName(int(step))) << "the step come back";

    // The last position writes 0.8; the name follows the tree.
    size().setValue(4.0, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(float(node(2)[reverbModel]), 0.8f);
    EXPECT_EQ(reverb.modelName().getText(), "LARGE HALL");

    // Bad values: a NaN as the default step, 5 at the last step.
    for (const auto& [bad, shown] : { std::pair { std::nan(""), 3.0 }, { 5.0, 5.0 }, { -2.0, 0.0 } })
    {
        // Puts the knob on step 1 before each bad value, so the expected 3, 4 and 0 can't be met
        // by a position left from the round before.
        node(2).setProperty(reverbModel, 0.2, nullptr);
        settle();
        node(2).setProperty(reverbModel, bad, nullptr);
        settle();
        // The limit turns the 5 in the table into 4, the knob's last step; 3 and 0 pass through
        // unchanged.
        EXPECT_EQ(size().getValue(), std::min(shown, 4.0)) << bad;
    }
}

TEST_F(PadReverbEcho, ReverbKnobsWriteEveryNotificationAndTheSwitchNoOther)
{
    // A console value comes back as the knob's float: written every time.
    node(2).setProperty(reverbMix, 0.3, nullptr);
    log.writes.clear();
    settle();
    EXPECT_NEAR(reverb.knob(ChannelReverb::level).getValue(), 0.3, 1e-7);
    // 0.3 narrowed to float and widened again prints as 0.300000011920929. The single entry shows
    // that it goes back once and then rests.
    EXPECT_EQ(log.writes, Log { "reverbMix=0.300000011920929" });

    for (const auto& [k, id] : { std::pair { ChannelReverb::level, &reverbMix },
                                 { ChannelReverb::lowCut, &reverbLowCut },
                                 { ChannelReverb::highCut, &reverbHighCut } })
    {
        // 0.125 is a power of two and survives a float unchanged, so the check below can compare
        // exactly where 0.3 needed a tolerance.
        reverb.knob(k).setValue(0.125, juce::sendNotificationSync);
        settle();
        EXPECT_EQ(double(node(2)[*id]), 0.125) << id->toString();
    }

    // The fixture already has robot and disguise on for pad 2. With pitch shift on too, switching
    // off any of the three would show in the log.
    node(2).setProperty(pitchShiftOn, true, nullptr);
    settle();
    log.writes.clear();
    reverb.buttonClicked(&reverb.powerSwitch());
    settle();
    EXPECT_EQ(log.writes, Log { "reverbOn=1" }) << "pitch, robot and disguise left alone";
    EXPECT_TRUE(reverb.powerSwitch().IsOn());
    EXPECT_EQ(reverb.powerSwitch().getDescription(), "Power switch is On. Click to turn off.");

    // Pad 0 has an effect node just as pad 2 has, so it is the pad's type and not a missing node
    // that keeps the log empty.
    selectedPad.set(0);
    log.writes.clear();
    reverb.knob(ChannelReverb::level).setValue(0.9, juce::sendNotificationSync);
    reverb.buttonClicked(&reverb.powerSwitch());
    settle();
    EXPECT_TRUE(log.writes.empty()) << "a sound pad: unbound";
}

TEST_F(PadReverbEcho, ReverbLayoutAndDrawing)
{
    reverb.setBounds(0, 0, 781, 244);
    const std::vector<std::pair<ChannelReverb::Knob, juce::Point<int>>> centres {
        { ChannelReverb::level, { 200, 122 } },
        { ChannelReverb::lowCut, { 334, 122 } },
        { ChannelReverb::highCut, { 446, 122 } },
        { ChannelReverb::size, { 620, 122 } }
    };
    for (const auto& [k, c] : centres)
        EXPECT_EQ(reverb.knob(k).getBounds().getCentre(), c) << k;
    EXPECT_EQ(reverb.powerSwitch().getBounds(), juce::Rectangle<int>(25, 67).withCentre({ 80, 122 }));
    EXPECT_EQ(reverb.modelName().getBounds(), juce::Rectangle<int>(540, 183, 160, 27));
    EXPECT_EQ(reverb.view.titleArea, juce::Rectangle<int>(348, 12, 84, 13));

    const auto shot = drawing::snapshot(reverb);
    // Column 5 is left of the frame, whose edge is at x = 19, so this pixel and the next read the
    // background near its top and bottom.
    EXPECT_TRUE(near(shot.getPixelAt(5, 1), 0xFF394558, 2)) << drawing::hex(shot.getPixelAt(5, 1));
    EXPECT_TRUE(near(shot.getPixelAt(5, 243), 0xFF161D2F, 2)) << drawing::hex(shot.getPixelAt(5, 243));
    EXPECT_TRUE(near(shot.getPixelAt(200, 18), 0xFFEDEDED, 2)) << "the frame";
    EXPECT_TRUE(near(shot.getPixelAt(19, 122), 0xFFEDEDED, 2));
    // (390, 18) is the middle of the title area on the same row as the frame pixel at x = 200. The
    // wide tolerance makes this check stricter: even a faint trace of the line would fail.
    EXPECT_FALSE(near(shot.getPixelAt(390, 18), 0xFFEDEDED, 40)) << "broken behind the title";
    EXPECT_TRUE(near(shot.getPixelAt(545, 200), 0xFF000000, 0)) << "the model box";
    // The level knob's start tick, 6 px outside its rim at -135 degrees.
    const auto tick = shot.getPixelAt(168, 153);
    // The pixel is (-32, 31) from the knob's centre at (200, 122), about 45 px out to the lower
    // left. The tolerance leaves room for a blended edge.
    EXPECT_TRUE(near(tick, 0xFFC4C4C4, 40)) << drawing::hex(tick);
}

TEST_F(PadReverbEcho, EchoLayoutAtThreeSizes)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> power, level, delay, decay, lowCut, highCut;
    };
    // In the low window the controls keep their size to within a pixel and run off the top. In the
    // narrow one the level knob still ends at 255 and decay still stops 20 px short of the right
    // edge, 761 of 781 and 280 of 300, which leaves it 25 px wide and delay none.
    const std::vector<Case> cases {
        { 781,
          244,
          { 49, 97, 40, 105 },
          { 138, 91, 117, 117 },
          { 497, 91, 117, 117 },
          { 644, 91, 117, 117 },
          { 297, 93, 57, 57 },
          { 398, 93, 57, 57 } },
        { 781,
          40,
          { 49, -12, 40, 105 },
          { 138, -18, 117, 116 },
          { 497, -18, 117, 116 },
          { 644, -18, 117, 116 },
          { 297, -16, 57, 57 },
          { 398, -16, 57, 57 } },
        { 300,
          244,
          { 49, 97, 40, 105 },
          { 138, 91, 117, 117 },
          { 255, 91, 0, 117 },
          { 255, 91, 25, 117 },
          { 247, 93, 57, 57 },
          { 247, 93, 57, 57 } },
    };
    for (const auto& c : cases)
    {
        // One editor is resized through all the cases, so the bounds may depend on the current
        // size only.
        echo.setBounds(0, 0, c.w, c.h);
        const auto at = juce::String(c.w) + " x " + juce::String(c.h);
        EXPECT_EQ(echo.powerSwitch().getBounds(), c.power) << at;
        EXPECT_EQ(echo.knob(ChannelEcho::level).getBounds(), c.level) << at;
        EXPECT_EQ(echo.knob(ChannelEcho::delay).getBounds(), c.delay) << at;
        EXPECT_EQ(echo.knob(ChannelEcho::decay).getBounds(), c.decay) << at;
        EXPECT_EQ(echo.knob(ChannelEcho::lowCut).getBounds(), c.lowCut) << at;
        EXPECT_EQ(echo.knob(ChannelEcho::highCut).getBounds(), c.highCut) << at;
    }

    // The last case left the editor 300 px wide.
    echo.setBounds(0, 0, 781, 244);
    EXPECT_EQ(echo.view.dots[0].getPosition().toInt(), juce::Point<int>(296, 145)) << "298, 147 less 2";
    EXPECT_EQ(echo.view.dots[1].getPosition().toInt(), juce::Point<int>(349, 145));
    // 196 is also the middle column of the level knob: 138 + 117 / 2 in whole pixels.
    EXPECT_EQ(echo.view.labels[ChannelEcho::level].getBounds().getCentre(), juce::Point<int>(196, 207));
    const auto shot = drawing::snapshot(echo);
    const auto dot = shot.getPixelAt(298, 147);
    EXPECT_TRUE(near(dot, 0xFFFFDA1B, 2)) << drawing::hex(dot);
    // Which pixels the letters cover depends on the font's rendering, so near-yellow pixels are
    // counted over the label instead of probing one.
    int yellow = 0;
    for (const auto& r : { echo.view.labels[ChannelEcho::level].getBounds() })
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                yellow += near(shot.getPixelAt(x, y), 0xFFFFDA1B, 6);
    EXPECT_GT(yellow, 20) << "the LEVEL caption";
}

TEST_F(PadReverbEcho, EchoKnobsFollowTheConsoleWithoutEcho)
{
    EXPECT_DOUBLE_EQ(echo.knob(ChannelEcho::lowCut).getValue(), 0.5) << "mid-arc";
    EXPECT_DOUBLE_EQ(echo.knob(ChannelEcho::delay).getValue(), 0.25);

    node(2).setProperty(echoDelay, 0.3, nullptr);
    log.writes.clear();
    settle();
    EXPECT_NEAR(echo.knob(ChannelEcho::delay).getValue(), 0.3, 1e-7);
    EXPECT_TRUE(log.writes.empty()) << "the knob's echo sends nothing";
    // Still the exact double. A write from the knob would have left 0.300000011920929, as the
    // reverb's level knob does.
    EXPECT_EQ(double(node(2)[echoDelay]), 0.3);

    echo.knob(ChannelEcho::decay).setValue(0.75, juce::sendNotificationSync);
    echo.buttonClicked(&echo.powerSwitch());
    settle();
    // Robot and disguise are on for pad 2, and the echo switch leaves them on: only its own flag
    // is written.
    EXPECT_EQ(log.writes, (Log { "echoDecay=0.75", "echoOn=1" }));
    EXPECT_TRUE(echo.powerSwitch().IsOn());

    for (const int pad : { -1, 0 })
    {
        // Called directly, so selectedPad stays at 2 while the editor is moved to no pad and then
        // to a sound pad.
        echo.SetPad(pad);
        log.writes.clear();
        // 0.0625 differs from all echo values held by pads 0 and 2. A ValueTree reports only real
        // changes, so a stray write of an equal value would go unlogged.
        for (auto& k : echo.view.knobs)
            k.setValue(0.0625, juce::sendNotificationSync);
        echo.buttonClicked(&echo.powerSwitch());
        settle();
        EXPECT_TRUE(log.writes.empty()) << pad << ": unbound knobs write nothing";
    }
}

} // namespace
