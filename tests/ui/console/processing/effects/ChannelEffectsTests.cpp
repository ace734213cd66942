// The channel's echo and reverb panels and the effects page on a console
// played by JUCE's own synchroniser: what the knobs and switches write into
// EFFECTS_PARAMETERS of the selected channel, what comes back, which
// selections they follow, the reverb's room steps, the page's panel choice
// and layout, and the colours, probed on software-rendered snapshots.
#include "ui/console/processing/effects/ChannelEffects.h"
#include "ui/console/processing/tab/EffectsBasicControls.h"

#include "sync/records/ChannelRecords.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace SyncIds;
using drawing::near;
using drawing::snapshot;

// The node is found by its position among the children of that type, so channel 2 is the third
// EFFECTS_PARAMETERS node. A ValueTree is a handle on shared data: setting a property on the
// result changes the tree it came from.
juce::ValueTree fx(const juce::ValueTree& root, int channel)
{
    return synctree::getChildOfTypeAtIndex(root, EFFECTS_PARAMETERS, channel);
}

// Channel c's effects as (c + 1) / 10 and so on, so that every channel
// reads differently; echo on for the odd channels, reverb on for the even.
juce::ValueTree consoleTree(bool withEffects = true)
{
    auto t = hidsim::FakeConsole::makeConsoleTree(3);
    // Channel 2 is even, so the tests begin with echo off, reverb on and a mix of 0.3.
    t.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 2, nullptr);
    for (int c = 0; c < 9; ++c)
    {
        const float base = float(c + 1) / 10.0f;
        // The divisors differ so that a knob bound to the wrong field shows a wrong number:
        // channel 2 gets mix 0.3, delay 0.15, decay 0.1, low cut 0.075 and high cut 0.06. The
        // reverb model is a multiple of 0.2 that wraps after five channels: 0.4 for channel 2,
        // back to 0.0 for channel 5.
        fx(t, c)
            .setProperty(echoOn, c % 2 == 1, nullptr)
            .setProperty(echoMix, base, nullptr)
            .setProperty(echoDelay, base / 2.0f, nullptr)
            .setProperty(echoDecay, base / 3.0f, nullptr)
            .setProperty(echoLowCut, base / 4.0f, nullptr)
            .setProperty(echoHighCut, base / 5.0f, nullptr)
            .setProperty(reverbOn, c % 2 == 0, nullptr)
            .setProperty(reverbMix, base, nullptr)
            .setProperty(reverbLowCut, base / 2.0f, nullptr)
            .setProperty(reverbHighCut, base / 3.0f, nullptr)
            .setProperty(reverbModel, 0.2f * float(c % 5), nullptr);
    }
    // Counts down because removing a child shifts the ones after it; going upwards would skip the
    // neighbour of each removed node.
    if (!withEffects)
        for (int i = t.getNumChildren(); --i >= 0;)
            if (t.getChild(i).hasType(EFFECTS_PARAMETERS))
                t.removeChild(i, nullptr);
    return t;
}

// Holds a linked console and client with both panels on top. The panels are built by start() and
// not by SetUp(), so that a test can ask for a console without effects nodes; a test that uses the
// members before calling start() meets null pointers.
class EffectPanels : public ::testing::Test
{
protected:
    void start(bool withEffects = true)
    {
        // The order matters: the selected channel is built on the link's client, and both panels
        // are handed that client and the channel.
        link = std::make_unique<synctest::LinkedClient>(consoleTree(withEffects));
        current = std::make_unique<MxSyncTypes::CurrentChannel>(link->client);
        echo = std::make_unique<ChannelEcho>(link->client, *current);
        reverb = std::make_unique<ChannelReverb>(link->client, *current);
        // The pixel positions and bounds in the colour and layout tests hold for this size.
        echo->setBounds(0, 0, 760, 244);
        reverb->setBounds(0, 0, 760, 244);
        // Uses up the traffic of the first synchronisation, so that a later settle() returns just
        // what the test itself caused.
        settle();
    }

    void TearDown() override
    {
        // The reverse of start(): the panels go before the channel and the client they were built
        // with.
        reverb.reset();
        echo.reset();
        current.reset();
        link.reset();
    }

    // The program's messages once it has come to rest; fails on a ping-pong.
    std::vector<synctest::Bytes> settle()
    {
        // An empty optional means that the exchange did not come to rest. That is recorded as a
        // failure and an empty list is returned so that the test can go on; an empty result alone
        // is therefore no proof of silence, but the test has failed by then.
        auto sent = synctest::drainProgram(*link->console);
        EXPECT_TRUE(sent.has_value()) << "the program kept sending";
        return sent.value_or(std::vector<synctest::Bytes> {});
    }

    // Reads the console's own tree, so a value seen here has crossed the link and is not just the
    // client's local state.
    juce::ValueTree consoleFx(int channel) { return fx(link->console->tree, channel); }
    // Selects from the console's side and waits until the client has followed. The messages sent
    // meanwhile are dropped, so a test that wants to check them has to set the property and call
    // settle() itself.
    void select(int channel)
    {
        link->console->tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, channel, nullptr);
        settle();
    }

    std::unique_ptr<synctest::LinkedClient> link;
    std::unique_ptr<MxSyncTypes::CurrentChannel> current;
    std::unique_ptr<ChannelEcho> echo;
    std::unique_ptr<ChannelReverb> reverb;
};

TEST_F(EffectPanels, EchoKnobsWriteTheSelectedChannelsNodeWithinZeroToOne)
{
    start();
    auto& level = echo->knobs[ChannelEcho::level];
    // The knob holds a float widened to double, hence the literal 0.3f: the double 0.3 differs
    // from it by about 1e-8, far more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(level.getValue(), 0.3f);
    struct Case
    {
        double turnedTo;
        float stored;
    };
    // 1.5 and -0.5 lie off both ends and must arrive as 1.0 and 0.0; the last case shows that the
    // knob still writes normal values afterwards. The stored numbers are exact in binary, so they
    // can be compared with EXPECT_EQ.
    for (const auto& k :
         std::initializer_list<Case> { { 0.25, 0.25f }, { 1.5, 1.0f }, { -0.5, 0.0f }, { 0.75, 0.75f } })
    {
        // The synchronous notification runs the change handler before setValue returns; settle()
        // then carries the write to the console.
        level.setValue(k.turnedTo, juce::sendNotificationSync);
        settle();
        EXPECT_EQ(static_cast<float>(consoleFx(2)[echoMix]), k.stored) << k.turnedTo;
    }
    // Each knob its own field; no other channel touched.
    echo->knobs[ChannelEcho::highCut].setValue(0.125, juce::sendNotificationSync);
    echo->knobs[ChannelEcho::decay].setValue(0.625, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(static_cast<float>(consoleFx(2)[echoHighCut]), 0.125f);
    EXPECT_EQ(static_cast<float>(consoleFx(2)[echoDecay]), 0.625f);
    // The neighbours keep what consoleTree gave them, (1 + 1) / 10 and (3 + 1) / 10.
    EXPECT_EQ(static_cast<float>(consoleFx(1)[echoMix]), 0.2f);
    EXPECT_EQ(static_cast<float>(consoleFx(3)[echoMix]), 0.4f);
}

// A value from the console moves the knob, whose change handler stores the
// same value once more: nothing bounces back and forth. Values off the
// scale land on its ends (and are written back there); a NaN reads as the
// default.
TEST_F(EffectPanels, ConsoleValuesMoveTheKnobAndComeToRest)
{
    start();
    auto& level = echo->knobs[ChannelEcho::level];
    struct Case
    {
        double sent, knob;
    };
    // The cases run in sequence on one knob. The NaN follows -2.0, which left the knob at 0.0, so
    // reading 0.5 proves that it moved to the default and did not merely stay where it was.
    for (const auto& k : std::initializer_list<Case> {
             { 0.7, 0.7f },
             { 3.0, 1.0 },
             { -2.0, 0.0 },
             { std::numeric_limits<double>::quiet_NaN(), 0.5 },
             { 0.45, 0.45f },
         })
    {
        consoleFx(2).setProperty(echoMix, k.sent, nullptr);
        settle();
        EXPECT_DOUBLE_EQ(level.getValue(), k.knob) << k.sent;
        const double stored = static_cast<double>(consoleFx(2)[echoMix]);
        // Both checks also fail for a NaN, since comparisons with it are false; they therefore
        // prove that the NaN on the console was replaced too.
        EXPECT_GE(stored, 0.0) << k.sent;
        EXPECT_LE(stored, 1.0) << k.sent;
        // The console may hold the double it set itself or the float written back, for example 0.7
        // or 0.7f. Narrowing to float first makes both count as the same value.
        EXPECT_DOUBLE_EQ(static_cast<double>(static_cast<float>(stored)), static_cast<double>(float(k.knob))) << k.sent;
    }
}

TEST_F(EffectPanels, ANewSelectionMovesEveryKnobAndTheSwitchesAndNoSelectionNothing)
{
    start();
    EXPECT_FALSE(echo->powerSwitch.IsOn());
    EXPECT_TRUE(reverb->powerSwitch.IsOn());
    select(5);
    // Fatal on failure, because the next line dereferences the record.
    ASSERT_NE(echo->Record(), nullptr);
    EXPECT_EQ(echo->Record()->index, 5);
    EXPECT_TRUE(echo->powerSwitch.IsOn());
    EXPECT_FALSE(reverb->powerSwitch.IsOn());
    const float b = 6.0f / 10.0f; // as consoleTree makes them
    // Listed in the order of the panel's knob indices: 0.6, 0.3, 0.2, 0.15 and 0.12. The same
    // float divisions as in consoleTree are used, so that the results agree to the last bit.
    const std::array<float, ChannelEcho::knobCount> echoAt5 { b, b / 2.0f, b / 3.0f, b / 4.0f, b / 5.0f };
    for (size_t k = 0; k < echoAt5.size(); ++k)
        EXPECT_DOUBLE_EQ(echo->knobs[k].getValue(), static_cast<double>(echoAt5[k])) << k;
    // The fourth entry is the room step and not a fraction of b: channel 5 has the model 0.2 * (5
    // % 5) = 0.0, which is step 0, the small room.
    const std::array<float, ChannelReverb::knobCount> reverbAt5 { b, b / 2.0f, b / 3.0f, 0.0f };
    for (size_t k = 0; k < reverbAt5.size(); ++k)
        EXPECT_DOUBLE_EQ(reverb->knobs[k].getValue(), static_cast<double>(reverbAt5[k])) << k;
    EXPECT_EQ(reverb->labels[ChannelReverb::roomName].getText(), juce::String("SMALL ROOM"));

    // None, the hosted 9, numbers out of range: the panels stay on channel 5,
    // add no node and write nothing.
    const int nodes = link->console->tree.getNumChildren();
    for (int bad : { -1, -5, 9, 200 })
    {
        // Set directly and not through select(), because the messages that select() would drop are
        // what the next line checks.
        link->console->tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, bad, nullptr);
        EXPECT_TRUE(settle().empty()) << bad;
        EXPECT_EQ(echo->Record()->index, 5) << bad;
        EXPECT_EQ(reverb->Record()->index, 5) << bad;
        EXPECT_DOUBLE_EQ(echo->knobs[ChannelEcho::level].getValue(), static_cast<double>(0.6f)) << bad;
        EXPECT_TRUE(echo->powerSwitch.IsOn()) << bad;
    }
    // Looking up a channel that has no node must not create one; a node added on the way would
    // raise this count.
    EXPECT_EQ(link->console->tree.getNumChildren(), nodes);
    // And the knobs still write channel 5.
    echo->knobs[ChannelEcho::delay].setValue(0.875, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(static_cast<float>(consoleFx(5)[echoDelay]), 0.875f);
}

TEST_F(EffectPanels, ASwitchClickShowsOnlyWhenThePropertyReports)
{
    start();
    // The handler is called directly in place of a mouse click. Nothing is settled until both
    // switches have been read once, since settle() lets the report arrive and would hide a switch
    // that flips too early.
    echo->buttonClicked(&echo->powerSwitch);
    reverb->buttonClicked(&reverb->powerSwitch);
    EXPECT_FALSE(echo->powerSwitch.IsOn()) << "before the report";
    EXPECT_TRUE(reverb->powerSwitch.IsOn()) << "before the report";
    settle();
    EXPECT_TRUE(echo->powerSwitch.IsOn());
    EXPECT_FALSE(reverb->powerSwitch.IsOn());
    // The clicks inverted what channel 2 started with, echo off and reverb on.
    EXPECT_TRUE(static_cast<bool>(consoleFx(2)[echoOn]));
    EXPECT_FALSE(static_cast<bool>(consoleFx(2)[reverbOn]));
    EXPECT_EQ(echo->powerSwitch.getDescription(), "Power switch is On. Click to turn off.");
    EXPECT_EQ(reverb->powerSwitch.getDescription(), "Power switch is Off. Click to turn on.");
    // From the console.
    consoleFx(2).setProperty(echoOn, false, nullptr);
    settle();
    EXPECT_FALSE(echo->powerSwitch.IsOn());
}

// Without the console's EFFECTS_PARAMETERS nodes the panels show the
// defaults; switches and knobs write nothing and add no node.
TEST_F(EffectPanels, WithoutTheNodesDefaultsShowAndNothingIsWritten)
{
    start(false);
    const int nodes = link->console->tree.getNumChildren();
    // A record exists even without a node on the console, so the panels have defaults to show and
    // a record is no sign that the console has the channel's effects.
    ASSERT_NE(echo->Record(), nullptr);
    const std::array<double, ChannelEcho::knobCount> echoDefaults { 0.5f, 0.165f, 0.5f, 0.5f, 0.5f };
    // The defaults are float literals kept as doubles; the cast back to float and out again leaves
    // them unchanged, so the comparison is exact.
    for (size_t k = 0; k < echoDefaults.size(); ++k)
        EXPECT_DOUBLE_EQ(echo->knobs[k].getValue(), static_cast<double>(float(echoDefaults[k]))) << k;
    // Step 3 is also where a NaN lands in ReverbSizeStepsAndRoomNames.
    EXPECT_DOUBLE_EQ(reverb->knobs[ChannelReverb::size].getValue(), 3.0);
    EXPECT_EQ(reverb->labels[ChannelReverb::roomName].getText(), juce::String("SMALL HALL"));
    echo->knobs[ChannelEcho::level].setValue(0.9, juce::sendNotificationSync);
    reverb->knobs[ChannelReverb::size].setValue(1.0, juce::sendNotificationSync);
    echo->buttonClicked(&echo->powerSwitch);
    // Covers the three actions above together: two knobs and one switch, none of which may send a
    // message.
    EXPECT_TRUE(settle().empty());
    EXPECT_FALSE(echo->powerSwitch.IsOn()) << "nothing reported";
    EXPECT_EQ(link->console->tree.getNumChildren(), nodes);
}

TEST_F(EffectPanels, ReverbSizeStepsAndRoomNames)
{
    start();
    auto& size = reverb->knobs[ChannelReverb::size];
    auto& name = reverb->labels[ChannelReverb::roomName];
    EXPECT_DOUBLE_EQ(size.getValue(), 2.0) << "channel 2 holds 0.4";
    // The knob counts in steps and the property in fifths: step 1 is stored as 0.2 and step 2 as
    // 0.4.
    size.setValue(1.0, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(static_cast<float>(consoleFx(2)[reverbModel]), 0.2f);
    EXPECT_EQ(name.getText(), "MEDIUM ROOM");
    // The knob stands at its new step at once, while the name waits for the property. That is why
    // the name is checked both before and after settle().
    size.setValue(2.0, juce::sendNotificationSync);
    EXPECT_EQ(name.getText(), "MEDIUM ROOM") << "until the property reports";
    settle();
    EXPECT_EQ(static_cast<float>(consoleFx(2)[reverbModel]), 0.4f);
    EXPECT_EQ(name.getText(), "LARGE ROOM");

    // Off the steps or at 1.0 and above the knob takes the nearest step and
    // the name stays; a moved knob writes its step back, whose report then
    // names it.
    struct Case
    {
        double reported;
        double step;
        const char* name;
        float storedAfter;
    };
    // The order of the cases matters, as each starts from the step the one before it left. 0.8
    // puts the knob on step 4; 0.9, 1.0 and 7.0 lead to step 4 again, so the knob does not move
    // and the console keeps its odd value. 0.5 comes after step 0, so the knob moves to 3 and 0.6
    // is written. Placed after 0.0, the 0.9 would move the knob as well and come back as 0.8.
    for (const auto& k : std::initializer_list<Case> {
             { 0.6, 3.0, "SMALL HALL", 0.6f },
             { 0.8, 4.0, "LARGE HALL", 0.8f },
             { 0.9, 4.0, "LARGE HALL", 0.9f },
             { 1.0, 4.0, "LARGE HALL", 1.0f },
             { 7.0, 4.0, "LARGE HALL", 7.0f },
             { 0.0, 0.0, "SMALL ROOM", 0.0f },
             { 0.5, 3.0, "SMALL HALL", 0.6f }, // 2.5 to the fourth step, 0.6 written
             { 0.1, 1.0, "MEDIUM ROOM", 0.2f },
             { std::numeric_limits<double>::quiet_NaN(), 3.0, "SMALL HALL", 0.6f },
         })
    {
        consoleFx(2).setProperty(reverbModel, k.reported, nullptr);
        settle();
        EXPECT_DOUBLE_EQ(size.getValue(), k.step) << k.reported;
        EXPECT_EQ(name.getText(), juce::String(k.name)) << k.reported;
        EXPECT_EQ(static_cast<float>(consoleFx(2)[reverbModel]), k.storedAfter) << k.reported;
    }
    EXPECT_EQ(reverb->labels[ChannelReverb::levelMin].getText(), " 0");
    EXPECT_EQ(reverb->labels[ChannelReverb::levelMax].getText(), "10");
    // The printed scale runs to 10, the knob itself to 1.0.
    EXPECT_EQ(reverb->knobs[ChannelReverb::level].getMaximum(), 1.0);
    EXPECT_EQ(reverb->knobs[ChannelReverb::highCut].getDescription(), "High Cut");
}

TEST_F(EffectPanels, EchoColoursAndLayout)
{
    start();
    auto& e = *echo;
    EXPECT_EQ(e.headerArea, juce::Rectangle<int>(0, 0, 760, 55));
    EXPECT_EQ(e.powerSwitch.getBounds(), juce::Rectangle<int>(49, 97, 40, 105));
    EXPECT_EQ(e.knobs[ChannelEcho::level].getBounds(), juce::Rectangle<int>(138, 91, 117, 117));
    EXPECT_EQ(e.knobs[ChannelEcho::decay].getBounds(), juce::Rectangle<int>(643, 91, 117, 117));
    EXPECT_EQ(e.knobs[ChannelEcho::delay].getBounds(), juce::Rectangle<int>(496, 91, 117, 117));
    const auto shot = snapshot(e);
    struct Probe
    {
        int x, y;
        juce::uint32 argb;
        int tolerance;
    };
    // 243 is the last row of a panel 244 high. The middle probe lies at 55 + round(0.56 * 188) =
    // 55 + 105 = 160, and column 2 is well to the left of the switch, which starts at 49.
    const int bodyTop = 55, bodyBottom = 243;
    const int at56 = bodyTop + juce::roundToInt(0.56 * (bodyBottom - bodyTop));
    for (const auto& p : std::initializer_list<Probe> {
             { 2, bodyTop, 0xFF131313, 2 },
             { 2, at56, 0xFF3D3D3D, 3 },
             { 2, bodyBottom, 0xFF171717, 2 },
         })
        EXPECT_TRUE(near(shot.getPixelAt(p.x, p.y), p.argb, p.tolerance))
            << p.x << "," << p.y << " " << drawing::hex(shot.getPixelAt(p.x, p.y));
    // The centres are fractional and are rounded to a pixel; the tolerance leaves room for the
    // blending at a small dot's edge.
    for (const auto& d : e.dots)
        EXPECT_TRUE(
            near(shot.getPixelAt(juce::roundToInt(d.getCentreX()), juce::roundToInt(d.getCentreY())), 0xFFFFDA1B, 8));
    for (const auto& l : e.labels)
        EXPECT_EQ(l.findColour(juce::Label::textColourId), juce::Colour(0xFFFFDA1B));
    // The text drawn: LEVEL's strongest pixel is the yellow.
    const auto name = e.labels[ChannelEcho::level].getBounds();
    // A default Colour is transparent black with brightness 0, so the first brighter pixel
    // replaces it. Smoothed glyph edges are blends with the dark ground, so the brightest pixel
    // comes closest to the text's own colour.
    juce::Colour strongest;
    for (int y = name.getY(); y < name.getBottom(); ++y)
        for (int x = name.getX(); x < name.getRight(); ++x)
            if (shot.getPixelAt(x, y).getBrightness() > strongest.getBrightness())
                strongest = shot.getPixelAt(x, y);
    EXPECT_TRUE(near(strongest, 0xFFFFDA1B, 12)) << drawing::hex(strongest);
}

TEST_F(EffectPanels, ReverbColoursAndTheThumb)
{
    start();
    auto& r = *reverb;
    const auto shot = snapshot(r);
    EXPECT_TRUE(near(shot.getPixelAt(2, 0), 0xFF394558, 2)) << drawing::hex(shot.getPixelAt(2, 0));
    EXPECT_TRUE(near(shot.getPixelAt(2, 243), 0xFF161D2F, 2)) << drawing::hex(shot.getPixelAt(2, 243));
    EXPECT_TRUE(near(shot.getPixelAt(60, 18), 0xFFEDEDED, 2)) << "outline " << drawing::hex(shot.getPixelAt(60, 18));
    EXPECT_TRUE(near(shot.getPixelAt(19, 120), 0xFFEDEDED, 2)) << drawing::hex(shot.getPixelAt(19, 120));
    const auto nameBox = r.roomNameArea;
    // Probed four pixels in from the left edge of the name's box, at half its height, for the
    // box's own fill.
    EXPECT_TRUE(near(shot.getPixelAt(nameBox.getX() + 4, nameBox.getCentreY()), 0xFF000000, 2));
    // Channel 2's reverb is on: the thumb in the upper half, the lower half black.
    const auto sw = r.powerSwitch.getBounds();
    ASSERT_TRUE(r.powerSwitch.IsOn());
    // The probes sit at a quarter and at three quarters of the height, the middles of the two
    // halves.
    EXPECT_GT(shot.getPixelAt(sw.getCentreX(), sw.getY() + sw.getHeight() / 4).getBrightness(), 0.7f);
    EXPECT_TRUE(near(shot.getPixelAt(sw.getCentreX(), sw.getY() + 3 * sw.getHeight() / 4), 0xFF000000, 2));
    // Changes the switch alone, not the property, and nothing is settled before the second
    // snapshot. The two probes must then have swapped their results.
    r.powerSwitch.SetOn(false);
    const auto off = snapshot(r);
    EXPECT_TRUE(near(off.getPixelAt(sw.getCentreX(), sw.getY() + sw.getHeight() / 4), 0xFF000000, 2));
    EXPECT_GT(off.getPixelAt(sw.getCentreX(), sw.getY() + 3 * sw.getHeight() / 4).getBrightness(), 0.7f);
    for (const auto& l : r.labels)
        EXPECT_EQ(l.findColour(juce::Label::textColourId), juce::Colour(0xFFEDEDED));
}

// Adds the whole page to the fixture. The page has its own pair of panels, page->echo and
// page->reverb, beside the inherited echo and reverb; all of them work on the same client, so the
// tests here have to go through page.
class EffectsPage : public EffectPanels
{
protected:
    void SetUp() override
    {
        EffectPanels::start();
        page = std::make_unique<ChannelEffects>(link->client, type);
        page->setBounds(0, 0, 780, 400);
        // Connected after the page is built, so the count covers just the changes that come later.
        counted = type.changed.connect([this](int) { ++changes; });
    }
    void TearDown() override
    {
        page.reset();
        EffectPanels::TearDown();
    }

    // 0 opens the echo panel, 1 the reverb panel, and 2 leaves both closed.
    Property_Base<int> type { 2 };
    std::unique_ptr<ChannelEffects> page;
    int changes = 0;
    // Declared last and so destroyed first: the connection is gone before the counter and the
    // signal it refers to.
    sigslot::scoped_connection counted;
};

TEST_F(EffectsPage, TheTypeChoosesAPanelAndDoneClosesBoth)
{
    EXPECT_FALSE(page->echo->isVisible());
    EXPECT_FALSE(page->reverb->isVisible());
    type.set(0);
    EXPECT_TRUE(page->echo->isVisible());
    EXPECT_FALSE(page->reverb->isVisible());
    type.set(1);
    EXPECT_FALSE(page->echo->isVisible());
    EXPECT_TRUE(page->reverb->isVisible());
    page->done.onClick();
    EXPECT_EQ(type.get(), 2);
    EXPECT_FALSE(page->echo->isVisible());
    EXPECT_FALSE(page->reverb->isVisible());
    // One for each of the sets to 0 and 1, and one for Done going back to 2.
    EXPECT_EQ(changes, 3);
    page->done.onClick();
    EXPECT_EQ(changes, 3) << "Done at 2 emits nothing";

    // Without a selection the panels stay as they are.
    type.set(0);
    select(-1);
    // The type does become 1 here, but with nothing selected the page does not act on it, so the
    // echo panel opened before stays in view.
    type.set(1);
    EXPECT_TRUE(page->echo->isVisible());
    EXPECT_FALSE(page->reverb->isVisible());
}

TEST_F(EffectsPage, HiddenPanelsFollowTheSelection)
{
    // The type is still 2, so neither panel is visible while the selection moves.
    select(7);
    ASSERT_NE(page->echo->Record(), nullptr);
    EXPECT_EQ(page->echo->Record()->index, 7);
    EXPECT_EQ(page->reverb->Record()->index, 7);
    // Channel 7 has the mix (7 + 1) / 10 = 0.8, in the echo and the reverb alike.
    EXPECT_DOUBLE_EQ(page->echo->knobs[ChannelEcho::level].getValue(), static_cast<double>(0.8f));
    type.set(1);
    EXPECT_DOUBLE_EQ(page->reverb->knobs[ChannelReverb::level].getValue(), static_cast<double>(0.8f));
}

TEST_F(EffectsPage, LayoutAndTheDoneButton)
{
    EXPECT_EQ(page->echo->getBounds(), juce::Rectangle<int>(0, 0, 780, 244));
    EXPECT_EQ(page->reverb->getBounds(), juce::Rectangle<int>(0, 0, 780, 244));
    // Centred across the page: (780 - 118) / 2 = 331.
    EXPECT_EQ(page->done.getBounds(), juce::Rectangle<int>(331, 303, 118, 39));
    // Lower than the panels' usual 244, so they shrink to the page's height.
    page->setSize(780, 200);
    EXPECT_EQ(page->echo->getBounds(), juce::Rectangle<int>(0, 0, 780, 200));
    EXPECT_EQ(page->done.label.getText(), "Done");
    // Both start as true so that the false expected below must come from the call. With neither
    // the label nor its children taking clicks, a press on the text reaches the button beneath.
    bool self = true, children = true;
    page->done.label.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);

    // Gives the button its full size again for the probes, whatever the low page above made of it.
    page->done.setSize(118, 39);
    const auto up = snapshot(page->done);
    EXPECT_TRUE(near(up.getPixelAt(5, 3), 0xFF000000, 1)) << drawing::hex(up.getPixelAt(5, 3));
    EXPECT_LT(up.getPixelAt(0, 0).getAlpha(), 0x20) << "rounded";
    // Changes how the button is drawn without clicking it, so onClick does not run.
    page->done.setState(juce::Button::buttonDown);
    const auto held = snapshot(page->done);
    EXPECT_TRUE(near(held.getPixelAt(5, 3), 0xFF1A1A1A, 1)) << drawing::hex(held.getPixelAt(5, 3));
}

// The effects mode's two switches: they show the selected channel's echoOn
// and reverbOn and open an editor when clicked; the console is never written.
class EffectSwitches : public EffectPanels
{
protected:
    void SetUp() override
    {
        EffectPanels::start();
        controls = std::make_unique<EffectsBasicControls>(link->client, type, interaction);
        controls->setBounds(0, 0, 344, 225);
        counted = type.changed.connect([this](int) { ++changes; });
        pressed = interaction.connect([this] { ++presses; });
        // Lets the controls take over the selected channel's state before a test reads the
        // switches.
        settle();
    }
    void TearDown() override
    {
        controls.reset();
        EffectPanels::TearDown();
    }
    // Echo first, then reverb, as plain flags, so that one comparison checks both.
    std::pair<bool, bool> shown() const { return { controls->echoSwitch.isOn, controls->reverbSwitch.isOn }; }

    Property_Base<int> type { 2 };
    sigslot::signal_st<> interaction;
    std::unique_ptr<EffectsBasicControls> controls;
    int changes = 0, presses = 0;
    sigslot::scoped_connection counted, pressed;
};

// consoleTree: echo on for the odd channels, reverb for the even.
TEST_F(EffectSwitches, TheSwitchesFollowTheSelectedChannelOnly)
{
    EXPECT_EQ(shown(), std::make_pair(false, true)); // channel 2
    select(5);
    EXPECT_EQ(shown(), std::make_pair(true, false));
    // Another channel's echo: nothing moves.
    consoleFx(4).setProperty(echoOn, true, nullptr);
    settle();
    EXPECT_EQ(shown(), std::make_pair(true, false));
    // Channel 5 is odd and starts with its reverb off, so this is a real change, now on the
    // selected channel.
    consoleFx(5).setProperty(reverbOn, true, nullptr);
    settle();
    EXPECT_EQ(shown(), std::make_pair(true, true));
    // No selection, or a channel without effects of its own: the switches
    // keep what they show.
    for (int none : { -1, 9, 200 })
    {
        select(none);
        EXPECT_EQ(shown(), std::make_pair(true, true)) << none;
    }
    select(4);
    // Channel 4 is even, so its reverb was on from the start, and its echo was turned on above
    // while it was not selected. The pair is the same as before, so it is the move to channel 0
    // below that proves the switches follow again.
    EXPECT_EQ(shown(), std::make_pair(true, true));
    select(0);
    EXPECT_EQ(shown(), std::make_pair(false, true));
}

TEST_F(EffectSwitches, AClickChoosesTheEditorAndWritesNothingToTheConsole)
{
    controls->reverbSwitch.onClick();
    EXPECT_EQ(type.get(), 1);
    EXPECT_EQ(changes, 1);
    controls->reverbSwitch.onClick();
    EXPECT_EQ(changes, 1) << "the same editor again is no change";
    controls->echoSwitch.onClick();
    EXPECT_EQ(type.get(), 0);
    // The type is local to the program: three clicks and two changes of editor must not cause a
    // single message.
    EXPECT_TRUE(settle().empty());
    EXPECT_TRUE(static_cast<bool>(consoleFx(2)[reverbOn]));
    EXPECT_FALSE(static_cast<bool>(consoleFx(2)[echoOn]));
    // Choosing an editor does not fire the interaction signal.
    EXPECT_EQ(presses, 0);
}

TEST_F(EffectSwitches, LayoutTextsAndColours)
{
    struct Case
    {
        int w, echoX, reverbX, labelW;
    };
    // At 344 the switches' centres, 107 and 237, lie evenly about the middle at 172. At 100 the
    // switches keep their size of 80 and reach past both edges, from -27 to 128, while the labels
    // narrow to 25. 101 gives the same numbers as 100, so the odd pixel has no effect.
    for (const auto& c : { Case { 344, 67, 197, 80 }, Case { 100, -27, 48, 25 }, Case { 101, -27, 48, 25 } })
    {
        controls->setSize(c.w, 225);
        EXPECT_EQ(controls->echoSwitch.getBounds(), juce::Rectangle<int>(c.echoX, 72, 80, 80)) << c.w;
        EXPECT_EQ(controls->reverbSwitch.getBounds(), juce::Rectangle<int>(c.reverbX, 72, 80, 80)) << c.w;
        // 112 is the middle of the switch, 72 + 40; the label's middle lies 50 below it.
        EXPECT_EQ(controls->echoLabel.getBounds().getCentreY(), 112 + 50) << c.w;
        EXPECT_EQ(controls->echoLabel.getWidth(), c.labelW) << c.w;
    }
    EXPECT_EQ(controls->echoLabel.getText(), juce::String("Echo"));
    EXPECT_EQ(controls->reverbSwitch.getDescription(), juce::String("Reverb"));
    // The loop ended at a width of 101, where the switches are cut off by the edges, so the
    // fixture's size is restored before the snapshot.
    controls->setSize(344, 225);
    const auto image = snapshot(*controls);
    // Off shows the transparent rim, on the white one.
    const auto rim = [&](const juce::Component& s) { return image.getPixelAt(s.getX() + 40, s.getY() + 2); };
    // Channel 2 is selected, so the reverb switch is on and the echo switch is off.
    EXPECT_TRUE(near(rim(controls->reverbSwitch), 0xFFFFFFFF, 8)) << drawing::hex(rim(controls->reverbSwitch));
    EXPECT_EQ(rim(controls->echoSwitch).getAlpha(), 0) << drawing::hex(rim(controls->echoSwitch));
    const auto icon = controls->echoSwitch.getBounds().getCentre();
    // The rim is transparent when off, but the icon in the middle must still be drawn.
    EXPECT_GT(image.getPixelAt(icon.x, icon.y).getBrightness(), 0.0f);
}

} // namespace
