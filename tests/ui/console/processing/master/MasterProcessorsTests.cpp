// The master processors page on a console tree of its own: layout at the
// page's 760 x 422, colours probed on snapshots, the texts against Python's
// printf, the steps, the selector, the power column and the on-flags.
#include "ui/console/processing/master/MasterProcessors.h"

#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

using namespace SyncIds;
using drawing::near;

// A client whose tree holds a MASTERCHANNEL node; counts the tree writes.
class MasterPage : public ::testing::Test, private juce::ValueTree::Listener
{
protected:
    // The model is made only once its node hangs in the client's tree, and the listener joins
    // last. Neither the set-up values nor writes made while the model is built therefore show up
    // in writes.
    MasterPage()
    {
        client.tree = juce::ValueTree("ROOT");
        node = juce::ValueTree(MASTERCHANNEL);
        // The values are fractions of a knob's range, not units. A threshold fraction of 0.6666667
        // stands for −60 + 60 × 0.6666667 = −20 dB, a gain of 0.22222222 for 9 × 0.22222222 = 2
        // dB, and a delay of 0.25 for half a second. Threshold and release lie off the knobs' grid
        // on purpose: the write-back test needs them there.
        node.setProperty(masterLevelonOn, true, nullptr)
            .setProperty(masterDelayOn, true, nullptr)
            .setProperty(masterLevelonThreshold, 0.6666667f, nullptr)
            .setProperty(masterLevelonAttack, 0.5f, nullptr)
            .setProperty(masterLevelonRelease, 0.37580368f, nullptr)
            .setProperty(masterLevelonGain, 0.22222222f, nullptr)
            .setProperty(masterDelaySeconds, 0.25f, nullptr);
        client.tree.appendChild(node, nullptr);
        master = std::make_unique<MxSyncTypes::MasterChannel<false>>(client);
        node.addListener(this);
    }
    // The body runs before the members are destroyed. writes goes first among them, so a change
    // arriving while master is torn down would otherwise land in a dead vector.
    ~MasterPage() override { node.removeListener(this); }

    // JUCE calls this synchronously inside setProperty, and not at all when the new value equals
    // the stored one. writes therefore counts real changes, in order.
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& p) override
    {
        writes.push_back(p.toString());
    }

    // Plays the console's side: stores a value, forgets that write, then lets the posted messages
    // run. The clearing has to follow setProperty, which has already called the listener by then;
    // what is in writes afterwards is the page's answer.
    void console(const juce::Identifier& p, const juce::var& v)
    {
        node.setProperty(p, v, nullptr);
        writes.clear();
        // An ASSERT in a helper leaves the helper alone, not the test that called it, so the
        // caller's later expectations still run after a failure here.
        ASSERT_TRUE(testing_support::pumpPosted()) << "the console's change at the page";
    }
    float stored(const juce::Identifier& p) const { return static_cast<float>(node.getProperty(p)); }

    // Members are destroyed in reverse order, so master goes before the node and the client it was
    // built on. Keep this order when adding members.
    SyncMultiClient client;
    juce::ValueTree node;
    std::unique_ptr<MxSyncTypes::MasterChannel<false>> master;
    std::vector<juce::String> writes;
};

TEST_F(MasterPage, LayoutAtTheFullSize)
{
    MasterProcPopup popup(*master);
    popup.setSize(760, 422);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the popup's layout posted";
    // The page is expected as the popup's first child. The cast is to a reference, so any other
    // child there throws instead of yielding null.
    auto& page = *popup.getChildComponent(0);
    auto& p = dynamic_cast<MasterProcessors&>(page);
    using R = juce::Rectangle<int>;
    EXPECT_EQ(p.getBounds(), R(0, 0, 760, 422));
    EXPECT_EQ(p.levelonTab.getBounds(), R(87, 16, 299, 54));
    EXPECT_EQ(p.delayTab.getBounds(), R(396, 16, 299, 54));
    EXPECT_EQ(p.band, R(0, 86, 760, 8));
    // The body starts where the band ends, 86 + 8 = 94, and stops at 390, which leaves 32 pixels
    // below it.
    EXPECT_EQ(p.body, R(0, 94, 760, 296));
    EXPECT_EQ(p.plate, R(59, 94, 158, 33));
    EXPECT_EQ(p.display, R(21, 138, 235, 237));
    EXPECT_EQ(p.power.getBounds(), R(277, 94, 109, 296));
    EXPECT_EQ(p.selector.getBounds(), R(409, 109, 339, 44));
    EXPECT_EQ(p.selector.previous.getBounds(), R(10, 10, 14, 24));
    // Child bounds count from their parent's corner. In a strip 339 wide the second arrow starts
    // at 339 − 10 − 14 = 315, and the caption fills the 291 pixels between the arrows, from 24 to
    // 315.
    EXPECT_EQ(p.selector.following.getBounds(), R(315, 10, 14, 24));
    EXPECT_EQ(p.selector.caption.getBounds(), R(24, 0, 291, 44));
    EXPECT_EQ(p.back.getBounds(), R(11, 11, 34, 34));
    EXPECT_EQ(p.power.symbolArea, R(45, 70, 26, 26));
    EXPECT_EQ(p.power.button.getBounds(), R(27, 113, 62, 62));
    EXPECT_EQ(p.power.socketArea, R(34, 191, 48, 48));
    // The lamp sits 8 pixels inside its socket on each side: 34 + 8 = 42, 191 + 8 = 199 and 48 −
    // 16 = 32.
    EXPECT_EQ(p.power.lampArea, R(42, 199, 32, 32));
    // The controls begin under the selector, at 109 + 44 = 153, and run to the page's right edge
    // and the body's bottom: 397 + 363 = 760 and 153 + 237 = 390.
    EXPECT_EQ(p.levelonControls.getBounds(), R(397, 153, 363, 237));
    // Even indices are the left column and odd ones the right, so the order runs row by row.
    const R knobs[] = { { 0, 18, 58, 58 }, { 181, 18, 58, 58 }, { 0, 87, 58, 58 }, { 181, 87, 58, 58 } };
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(p.levelonControls.knobs[i].getBounds(), knobs[i]) << i;
        // Texts start 7 pixels right of their knob: 0 + 58 + 7 = 65 and 181 + 58 + 7 = 246. The
        // left ones end where the right knobs begin, 65 + 116 = 181, and the right ones at the
        // component's edge, 246 + 117 = 363, hence the one pixel of difference in width.
        const int x = i % 2 == 0 ? 65 : 246;
        const int w = i % 2 == 0 ? 116 : 117;
        EXPECT_EQ(p.levelonControls.captions[i].getBounds(), R(x, knobs[i].getY(), w, 29)) << i;
        EXPECT_EQ(p.levelonControls.values[i].getBounds(), R(x, knobs[i].getY() + 29, w, 29)) << i;
    }
    auto& d = p.delayControls;
    EXPECT_EQ(d.knob.getBounds(), R(145, 25, 73, 73));
    EXPECT_EQ(d.caption.getY(), 109);
    // Only the caption's top is pinned. The buttons are measured from its bottom, so this check
    // holds for whatever height the caption has.
    const int by = d.caption.getBottom() + 20;
    EXPECT_EQ(d.decrease.getBounds(), R(15, by, 164, 64));
    EXPECT_EQ(d.increase.getBounds(), R(183, by, 164, 64));
    EXPECT_EQ(p.delayVisuals.value.getBounds(), R(0, 85, 235, 45));
    EXPECT_EQ(p.delayVisuals.unit.getBounds(), R(0, 130, 235, 38));

    // A small page: fixed bars, nothing of negative size.
    p.setSize(300, 200);
    // A std::function, because the lambda calls itself and a lambda held by auto cannot name
    // itself while it is being initialised.
    std::function<void(juce::Component&)> check = [&](juce::Component& c) {
        EXPECT_GE(c.getWidth(), 0) << c.getName();
        EXPECT_GE(c.getHeight(), 0) << c.getName();
        for (auto* k : c.getChildren())
            check(*k);
    };
    check(p);
    // These are plain rectangles, not components, so the walk over the children does not reach
    // them.
    for (auto r : { p.body, p.band, p.display })
        EXPECT_TRUE(r.getWidth() >= 0 && r.getHeight() >= 0);
    // 386 is the right edge of both the Levelon tab, 87 + 299, and the power column, 277 + 109. It
    // stays there although the page is now only 300 wide.
    EXPECT_EQ(p.frame.paths[1].getBounds().getCentreX(), 386.0f);
}

TEST_F(MasterPage, ColoursOfFrameTabsLampAndButtons)
{
    MasterProcPopup popup(*master);
    popup.setSize(900, 600);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the popup's layout posted";
    auto& p = dynamic_cast<MasterProcessors&>(*popup.getChildComponent(0));
    // The page keeps its 760 x 422 and is centred in the popup: (900 − 760) / 2 = 70 and (600 −
    // 422) / 2 = 89.
    const int ox = 70, oy = 89;
    auto shot = drawing::snapshot(popup);
    testing_support::keepScreenshot(shot, "master-levelon.png");
    // Takes page coordinates. shot is captured by reference, so the same lambda reads the new
    // picture once shot is assigned again at the end of the test.
    const auto at = [&](int x, int y) { return shot.getPixelAt(ox + x, oy + y); };
    EXPECT_TRUE(near(shot.getPixelAt(5, 5), 0xa8000000u)) << drawing::hex(shot.getPixelAt(5, 5)); // the veil alone
    EXPECT_TRUE(near(at(20, 100), 0xffd4d7d6));
    EXPECT_TRUE(near(at(20, 86), 0xfff5f5f5, 2)) << drawing::hex(at(20, 86));
    EXPECT_TRUE(near(at(140, 97), 0xff262813));
    EXPECT_TRUE(near(at(138, 300), 0xff000000));
    // The lamp's centre, from the column, the lamp's place in it and half its size: 277 + 42 + 16
    // = 335 and 94 + 199 + 16 = 309.
    EXPECT_TRUE(near(at(335, 309), 0xffb7e23b)) << drawing::hex(at(335, 309));
    // Both tabs span rows 16 to 69 and are probed in the second row from the top and from the
    // bottom, near the ends of their gradients. 236 and 545 are the middles of the Levelon tab,
    // drawn light, and of the delay tab, drawn dark.
    EXPECT_TRUE(near(at(236, 17), 0xffdddddd, 2)) << drawing::hex(at(236, 17));
    EXPECT_TRUE(near(at(236, 68), 0xffe6e6e6, 2)) << drawing::hex(at(236, 68));
    EXPECT_TRUE(near(at(545, 17), 0xff2d2d2d, 2)) << drawing::hex(at(545, 17));
    EXPECT_TRUE(near(at(545, 68), 0xff202020, 2)) << drawing::hex(at(545, 68));
    EXPECT_EQ(p.levelonTab.caption.findColour(juce::Label::textColourId).getARGB(), 0xff131313u);

    // The glint: upper right while up, lower left while held.
    for (bool down : { false, true })
    {
        // setState changes the look without sending a click, so the flag behind the button stays
        // as it is.
        p.power.button.setState(down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto b = drawing::snapshot(p.power.button);
        // The two points mirror each other through the centre (31, 31) of the 62 x 62 button.
        // Comparing their brightness tells where the glint lies without fixing its colour.
        const int upperRight = b.getPixelAt(31 + 12, 31 - 5).getBrightness()
                               > b.getPixelAt(31 - 12, 31 + 5).getBrightness();
        EXPECT_EQ(upperRight, !down);
    }
    p.power.button.setState(juce::Button::buttonNormal);

    // The delay's step buttons: the gradient up and held.
    master->masterDelayOn.Set(true);
    // Calling onClick directly runs the handler at once; triggerClick would only post it.
    p.delayTab.onClick();
    for (bool down : { false, true })
    {
        p.delayControls.increase.setState(down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto b = drawing::snapshot(p.delayControls.increase);
        // Rows 5 and 58 of 64 lie equally far from the top and bottom edges. Holding the button
        // darkens both ends of the gradient.
        EXPECT_TRUE(near(b.getPixelAt(80, 5), down ? 0xff202020 : 0xff2d2d2d, 3)) << drawing::hex(b.getPixelAt(80, 5));
        EXPECT_TRUE(near(b.getPixelAt(80, 58), down ? 0xff5f5f5f : 0xff696969, 3))
            << drawing::hex(b.getPixelAt(80, 58));
    }
    p.delayControls.increase.setState(juce::Button::buttonNormal);
    testing_support::keepScreenshot(drawing::snapshot(popup), "master-delay.png");

    // The lamp of a processor switched off.
    console(masterDelayOn, false);
    shot = drawing::snapshot(popup);
    EXPECT_TRUE(near(at(335, 309), 0xff262626)) << drawing::hex(at(335, 309));
}

TEST_F(MasterPage, LevelonTextsAndTheSnappedThresholdWrittenBackOnce)
{
    LevelonControls controls(*master);
    // The threshold text already speaks of the snapped value, −60 + 60 × 0.67 = −19.8 dB, before
    // anything is written; the raw fraction would read −20.0. The release text still shows the raw
    // 0.3758 here and moves to 20.3ms after the pump.
    EXPECT_EQ(controls.values[0].getText(), "-19.8dB");
    EXPECT_EQ(controls.values[1].getText(), "1.00ms");
    EXPECT_EQ(controls.values[2].getText(), "20.0ms");
    EXPECT_EQ(controls.values[3].getText(), "2.0dB");
    EXPECT_EQ(controls.knobs[0].getDescription(), "Threshold -19.8dB");
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the controls posted";
    EXPECT_FLOAT_EQ(stored(masterLevelonThreshold), 0.67f);
    // Exactly one: the page's own write comes back to it as a change, and a second entry would
    // mean that it answers its own echo.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "masterLevelonThreshold"), 1);
    // The release's default lies off the knob's grid too: it comes back
    // snapped, and the text follows the value written.
    EXPECT_FLOAT_EQ(stored(masterLevelonRelease), 0.38f);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "masterLevelonRelease"), 1);
    EXPECT_EQ(controls.values[2].getText(), "20.3ms");
    console(masterLevelonRelease, 0.0f);
    // The leading space pads the number to the four characters of 20.3.
    EXPECT_EQ(controls.values[2].getText(), " 5.0ms");
    // On the grid: nothing written back.
    console(masterLevelonGain, 0.5f);
    // console() has pumped once already. The second round gives a write posted during the first
    // one time to arrive before writes is checked.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the console's change posted";
    EXPECT_TRUE(writes.empty());
    // NaN and out of range: clamped before use.
    console(masterLevelonGain, 7.0f);
    EXPECT_DOUBLE_EQ(controls.knobs[3].getValue(), 1.0);
    console(masterLevelonGain, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(controls.values[3].getText().containsIgnoreCase("nan"));
}

TEST(DelayTexts, MatchPythonOverTheMillisecondGrid)
{
    std::string input;
    std::vector<float> grid;
    for (int k = 0; k <= 2000; ++k)
    {
        // The delay in seconds is twice the stored value, so steps of 0.0005 are single
        // milliseconds: 2001 values from 0 to 2 seconds.
        grid.push_back(static_cast<float>(k) * 0.0005f);
        // The floats travel as the decimal form of their bits, so Python rebuilds exactly the same
        // values and no text rounding comes between the two sides.
        input += std::to_string(std::bit_cast<std::uint32_t>(grid.back())) + "\n";
    }
    // Python computes in doubles, so f32 rounds every intermediate result back to a float. 0.25
    // gives s = 0.5 and "500 milliseconds"; 0.75 gives s = 1.5 and "1.500 seconds".
    const char* script = R"(
import struct, sys
def f32(x): return struct.unpack('<f', struct.pack('<f', x))[0]
for line in sys.stdin:
    v = struct.unpack('<f', struct.pack('<I', int(line)))[0]
    s = f32(2 * v)
    print(('%g' % f32(f32(s) * f32(1000))) + ' milliseconds' if s < 1 else ('%.3f' % s) + ' seconds')
)";
    const auto run = testing_support::runCapturing({ "/usr/bin/python3", "-c", script }, input);
    ASSERT_EQ(run.status, std::optional<int>(0));
    const auto expected = juce::StringArray::fromLines(juce::String(run.output).trimEnd());
    // Guards the indexing below: a script that printed too few lines ends the test here.
    ASSERT_EQ(expected.size(), static_cast<int>(grid.size()));
    int mismatches = 0;
    for (std::size_t i = 0; i < grid.size(); ++i)
    {
        const auto [n, u] = delayTexts(grid[i]);
        // The counter rises on a mismatch alone, thanks to the short circuit. The first four are
        // reported in detail and the rest merely counted.
        if (n + " " + u != expected[static_cast<int>(i)] && ++mismatches < 5)
            ADD_FAILURE() << grid[i] << ": " << n << " " << u << " vs " << expected[static_cast<int>(i)];
    }
    EXPECT_EQ(mismatches, 0);
    // The unit changes at one second exactly: 2 × 0.4995 = 0.999 is still milliseconds, while 2 ×
    // 0.5 = 1 is not below 1 and prints as seconds.
    EXPECT_EQ(delayTexts(0.4995f), std::make_pair(juce::String("999"), juce::String("milliseconds")));
    EXPECT_EQ(delayTexts(0.5f), std::make_pair(juce::String("1.000"), juce::String("seconds")));
    EXPECT_EQ(delayTexts(0.49975f).first, "999.5");
    EXPECT_EQ(delayTexts(std::numeric_limits<float>::quiet_NaN()).first, "0");
    // Values above the range are held at 1, which is two seconds.
    EXPECT_EQ(delayTexts(3.0f).first, "2.000");
}

TEST_F(MasterPage, DelayStepsEndAtTheRangeAndOffGridValuesComeBackSnapped)
{
    OutDelayControls controls(*master);
    OutDelayVisuals visuals(*master);
    struct Step
    {
        float from;
        bool up;
        float to;
    };
    // A click moves the value by 0.05, which is 100 ms. From 0.025 down and from 0.975 up only
    // half a step is left, so the value stops at 0 and at 1; from 0 a full step fits.
    for (const auto& s : { Step { 0.025f, false, 0.0f }, Step { 0.975f, true, 1.0f }, Step { 0.0f, true, 0.05f } })
    {
        console(masterDelaySeconds, s.from);
        (s.up ? controls.increase : controls.decrease).onClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_FLOAT_EQ(stored(masterDelaySeconds), s.to) << s.from;
    }
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the steps posted";
    // The last step left 0.05, and 2 × 0.05 seconds is 100 ms.
    EXPECT_EQ(visuals.value.getText(), "100");
    EXPECT_EQ(visuals.unit.getText(), "milliseconds");
    console(masterDelaySeconds, 0.975f);
    controls.increase.onClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(visuals.value.getText() + " " + visuals.unit.getText(), "2.000 seconds");

    console(masterDelaySeconds, 0.10012f);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the console's change posted";
    EXPECT_FLOAT_EQ(stored(masterDelaySeconds), 0.1f);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "masterDelaySeconds"), 1);
}

TEST_F(MasterPage, SelectorPowerAndOnFlags)
{
    MasterProcPopup popup(*master);
    popup.setSize(760, 422);
    popup.setVisible(true);
    auto& p = dynamic_cast<MasterProcessors&>(*popup.getChildComponent(0));
    // The one selection that the tabs, the arrows and the lamp share. The test drives it from both
    // sides: by setting it and by clicking.
    auto& sel = popup.selected;
    sel.set(MasterProcType::Levelon);
    // With two processors, stepping back from either one lands on the other.
    p.selector.previous.onClick();
    EXPECT_EQ(sel.get(), MasterProcType::OutputDelay);
    p.selector.previous.onClick();
    EXPECT_EQ(sel.get(), MasterProcType::Levelon);
    sel.set(MasterProcType::OutputDelay);
    p.selector.following.onClick();
    EXPECT_EQ(sel.get(), MasterProcType::Levelon);
    EXPECT_EQ(p.selector.caption.getText(), "MASTER LEVELON");
    int changes = 0;
    // Declared after changes and popup, so it disconnects before either of them goes out of scope.
    sigslot::scoped_connection c = sel.changed.connect([&](MasterProcType) { ++changes; });
    p.levelonTab.onClick();
    EXPECT_EQ(changes, 0);

    // The delay off, the Levelon on: selecting the delay darkens the lamp at once.
    console(masterDelayOn, false);
    // The Levelon is the one selected, so the delay's flag leaves the lamp alone.
    EXPECT_TRUE(p.power.lampOn);
    p.delayTab.onClick();
    EXPECT_FALSE(p.power.lampOn);
    EXPECT_TRUE(p.delayVisuals.off.isVisible());
    EXPECT_FALSE(p.delayVisuals.value.isVisible());
    EXPECT_EQ(p.delayVisuals.getDescription(), "OFF");
    console(masterLevelonOn, false);
    EXPECT_FALSE(p.power.lampOn);
    console(masterLevelonOn, true);
    EXPECT_FALSE(p.power.lampOn);

    // Two clicks before the echo leave the flag where it was.
    p.power.button.onClick();
    p.power.button.onClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // Off, on and off again. Had the second click started from the stored value instead of the
    // first click's result, both would have asked for on.
    EXPECT_FALSE(static_cast<bool>(node.getProperty(masterDelayOn)));
    p.power.button.onClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_TRUE(static_cast<bool>(node.getProperty(masterDelayOn)));
    EXPECT_TRUE(p.power.lampOn);
    EXPECT_EQ(p.delayVisuals.getDescription(), "500 milliseconds");
    EXPECT_TRUE(p.delayVisuals.value.isVisible());

    // Processors the page does not know: the lamp stays, a click does nothing.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the page posted";
    writes.clear();
    for (int bad : { 2, -1 })
    {
        sel.set(static_cast<MasterProcType>(bad));
        const bool lamp = p.power.lampOn;
        p.power.button.onClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_EQ(p.power.lampOn, lamp);
        EXPECT_TRUE(writes.empty());
    }

    // The Levelon off: its twelve children dimmed, disabled, "Deactivated".
    sel.set(MasterProcType::Levelon);
    console(masterLevelonOn, false);
    EXPECT_FALSE(p.levelonControls.isEnabled());
    // Four knobs, four captions and four values.
    EXPECT_EQ(p.levelonControls.getNumChildComponents(), 12);
    for (auto* child : p.levelonControls.getChildren())
        EXPECT_NEAR(child->getAlpha(), 0.5f, 0.005f);
    EXPECT_TRUE(p.levelonVisuals.deactivated.isVisible());
    EXPECT_EQ(p.levelonVisuals.deactivated.findColour(juce::Label::textColourId).getARGB(), 0xff5f5f5fu);

    // Back hides the overlay and keeps the processor.
    sel.set(MasterProcType::OutputDelay);
    p.back.onClick();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(sel.get(), MasterProcType::OutputDelay);
    // Closing a popup that is already hidden leaves it hidden.
    popup.closeButtonPressed();
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(MasterPage, FlagsAppliedBeforeAnyNotification)
{
    // Both flags are stored before the second model and its popup exist, and no messages are
    // pumped afterwards. The page must therefore take the flags while it is being built.
    node.setProperty(masterLevelonOn, false, nullptr).setProperty(masterDelayOn, false, nullptr);
    auto fresh = std::make_unique<MxSyncTypes::MasterChannel<false>>(client);
    MasterProcPopup popup(*fresh);
    auto& p = dynamic_cast<MasterProcessors&>(*popup.getChildComponent(0));
    EXPECT_FALSE(p.levelonControls.isEnabled());
    EXPECT_FALSE(p.delayControls.isEnabled());
    EXPECT_TRUE(p.delayVisuals.off.isVisible());
    EXPECT_TRUE(p.levelonVisuals.deactivated.isVisible());
}

// The curve's elements: kind and end point.
std::vector<std::pair<int, juce::Point<float>>> elementsOf(const juce::Path& path)
{
    // A quadratic element holds its control point in x1, y1 and its end in x2, y2; a move or a
    // line has its end in x1, y1. Closing a path carries no point and is left out.
    std::vector<std::pair<int, juce::Point<float>>> out;
    for (juce::Path::Iterator i(path); i.next();)
    {
        if (i.elementType == juce::Path::Iterator::quadraticTo)
            out.emplace_back(i.elementType, juce::Point<float>(i.x2, i.y2));
        else if (i.elementType != juce::Path::Iterator::closePath)
            out.emplace_back(i.elementType, juce::Point<float>(i.x1, i.y1));
    }
    return out;
}

TEST_F(MasterPage, LevelonCurveBendsAtTheThresholdAndRisesWithTheGain)
{
    LevelonVisuals visuals(*master);
    visuals.setSize(235, 237); // a resize alone draws the curve
    const float w = 235.0f, h = 237.0f;
    EXPECT_NEAR(visuals.path.getBounds().getRight(), w, 1e-3);
    console(masterLevelonGain, 0.0f);
    console(masterLevelonThreshold, 0.0f); // −60 dB: the bend at once
    auto e = elementsOf(visuals.path);
    // The start, the bend and at least one element after it, since the bend comes right at the
    // beginning here.
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e[0].first, juce::Path::Iterator::startNewSubPath);
    EXPECT_EQ(e[1].first, juce::Path::Iterator::quadraticTo);

    console(masterLevelonThreshold, 1.0f); // 0 dB on a display under 440 px: bent after the loop
    e = elementsOf(visuals.path);
    EXPECT_EQ(e.back().first, juce::Path::Iterator::quadraticTo);
    EXPECT_NEAR(e.back().second.x, w, 1e-3);
    // The display spans 66 dB upwards from −60, so the level 2 dB lies at 237 − 237 × 62 / 66,
    // about 14.4 pixels from the top.
    EXPECT_NEAR(e.back().second.y, h - h * (2.0f + 60.0f) / 66.0f, 1e-3);
    // Kept while the gain is 0 and the threshold at its top. The gain alone changes before the
    // next reading, so the difference is its doing.
    const float startY = e.front().second.y;

    console(masterLevelonGain, 1.0f); // 9 dB
    e = elementsOf(visuals.path);
    // y grows downwards, so a raised curve starts at a smaller y: 9 dB are 9 × 237 / 66, about
    // 32.3 pixels.
    EXPECT_NEAR(startY - e.front().second.y, 9.0f * h / 66.0f, 1e-3);
    // A copy, as the page may rebuild its own path. Attack and release must leave the curve
    // exactly as it was.
    const juce::Path before = visuals.path;
    console(masterLevelonAttack, 0.9f);
    console(masterLevelonRelease, 0.1f);
    EXPECT_TRUE(visuals.path == before);
    EXPECT_EQ(elementsOf(visuals.path).front().second, juce::Point<float>(0.0f, e.front().second.y));
}

} // namespace
