// The tree property bridges, the source bridges and the GUI bridge, against
// a console played by JUCE's own synchroniser: console edits reach the
// session-side models, and each session edit is one message that JUCE
// decodes, never echoed back.
#include "sync/bridges/GuiBridge.h"
#include "sync/bridges/SourceBridges.h"
#include "sync/bridges/SyncTreePropertyBridge.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <limits>

using namespace synctest;
using namespace SyncIds;
using Level = MxSyncTypes::Mix::LevelWithAnchorT;

namespace {

// Builds the console's starting tree. Values follow each node's index, so a bridge bound to the
// wrong node reads a visibly wrong number: source 5 holds gains 15, 25 and 35, and MIX node 65
// holds the level text "65|0.3". Tests below rely on these formulas, so changing one changes their
// expected values.
juce::ValueTree bridgeTree(int mixesPerSource = 13)
{
    juce::ValueTree root("Mixara");
    root.appendChild(juce::ValueTree(SYSTEM).setProperty(usbHostOnUsb2, 28, nullptr), nullptr);
    juce::ValueTree gui(GUI);
    gui.setProperty(eqParamModeHigh, 1, nullptr).setProperty(eqParamModeMid, 0, nullptr).setProperty(eqParamModeLow, 1, nullptr);
    root.appendChild(gui, nullptr);
    for (int i = 0; i < 19; ++i)
    {
        juce::ValueTree s(INPUTSOURCE);
        // With i % 3 the power takes 0, 1 and 2, so some sources hold a non-zero value other than
        // 1; source 5 holds 2, which must still read as true. Phase flip is set on odd sources
        // only.
        s.setProperty(inputDigitalGain, 10 + i, nullptr)
            .setProperty(inputInstrumentGain, 20 + i, nullptr)
            .setProperty(inputMicrophoneGain, 30 + i, nullptr)
            .setProperty(inputPower, i % 3, nullptr)
            .setProperty(inputPhaseFlip, i % 2 == 1, nullptr)
            .setProperty(inputMicrophoneType, i, nullptr);
        root.appendChild(s, nullptr);
    }
    // All mixes lie in one flat run, 19 x 13 = 247 nodes by default, with nothing in the tree
    // marking where a source's mixes begin. A bridge has to work out the index itself.
    for (int i = 0; i < 19 * mixesPerSource; ++i)
    {
        juce::ValueTree m(MIX);
        m.setProperty(mixLevelWithAnchor, juce::String(i) + "|0.3", nullptr).setProperty(mixLink, i % 2 == 0, nullptr);
        root.appendChild(m, nullptr);
    }
    return root;
}

// The index counts only children of the given type, so the SYSTEM and GUI nodes in front do not
// shift it. A ValueTree is a handle to shared data: setting a property on the result edits the
// console's own tree and sends the change to the program at once.
juce::ValueTree consoleChild(JuceConsole& c, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(c.tree, type, index);
}

// Counts a property's signals.
template <typename T>
struct Heard
{
    // The slot captures this, so a Heard must stay where it was built. Because link is declared
    // after values, it is destroyed first, and no signal can reach a vector that is already gone.
    explicit Heard(BasicProperty<sigslot::detail::null_mutex, T>& p) : link(p.changed.connect([this](const T& v) { values.push_back(v); })) {}
    std::vector<T> values;
    sigslot::scoped_connection link;
};

// Console edits reach the session inside setProperty, while session edits are only scheduled and
// need drain() before the console can see them. That is why the tests check the model straight
// after a console edit but drain before looking at the console's tree.
struct Bridges : ::testing::Test
{
    // Must stay the first member, since the two references below are bound to parts of it. Bridges
    // made inside a test body are locals and so are destroyed before this client.
    LinkedClient linked { bridgeTree() };
    SyncMultiClient& client = linked.client;
    JuceConsole& console = *linked.console;

    // Runs the scheduled tree writes and what they set off until the program
    // rests; the messages JUCE decoded since the last call.
    std::vector<Bytes> drain()
    {
        auto out = drainProgram(console);
        EXPECT_TRUE(out.has_value()) << "the program did not come to rest";
        // A program that never rests yields an empty list here, but the expectation above has
        // already failed the test, so a caller that expects no messages cannot pass by mistake.
        return out.value_or(std::vector<Bytes> {});
    }
};

} // namespace

TEST_F(Bridges, SameValuesCrossNothing)
{
    Property_Base<int> gain { 0 };
    SyncTreePropertyBridge<int, int> link(gain, client, 2, { INPUTSOURCE }, inputDigitalGain);
    Heard heard(gain);
    link.PullFromTree();
    EXPECT_EQ(gain.get(), 12);
    heard.values.clear();

    gain.set(12); // what the console has
    // Both sides already hold 12 after the pull. JUCE reports no change for an equal value, so
    // this edit sends nothing, and neither side should signal or write.
    consoleChild(console, INPUTSOURCE, 2).setProperty(inputDigitalGain, 12, nullptr);
    EXPECT_TRUE(drain().empty());
    EXPECT_TRUE(heard.values.empty());

    // A console change is set once and not written back.
    consoleChild(console, INPUTSOURCE, 2).setProperty(inputDigitalGain, -7, nullptr);
    EXPECT_EQ(heard.values, std::vector<int> { -7 });
    EXPECT_TRUE(drain().empty());

    // A session change is one message, decoded by JUCE into the console's tree.
    gain.set(40);
    EXPECT_EQ(drain().size(), 1u);
    EXPECT_EQ(static_cast<int>(consoleChild(console, INPUTSOURCE, 2).getProperty(inputDigitalGain)), 40);
    // The 40 was signalled by the set itself. An echo from the console would show up as a third
    // entry.
    EXPECT_EQ(heard.values, (std::vector<int> { -7, 40 }));
    EXPECT_EQ(console.refused, 0u);
}

TEST_F(Bridges, ConverterInstances)
{
    // bool/int: any non-zero is true; false and true go out as 0 and 1.
    Property_Base<bool> power { false };
    SyncTreePropertyBridge<bool, int> p(power, client, 0, { INPUTSOURCE }, inputPower);
    consoleChild(console, INPUTSOURCE, 0).setProperty(inputPower, 2, nullptr);
    EXPECT_TRUE(power.get());
    power.set(false);
    drain();
    EXPECT_EQ(consoleChild(console, INPUTSOURCE, 0).getProperty(inputPower), juce::var(0));
    power.set(true);
    drain();
    EXPECT_EQ(consoleChild(console, INPUTSOURCE, 0).getProperty(inputPower), juce::var(1));

    // unsigned char/float: truncated toward zero, low 8 bits, saturating.
    Property_Base<unsigned char> depth { 0 };
    SyncTreePropertyBridge<unsigned char, float> d(depth, client, 0, { INPUTSOURCE }, inputWirelessSN);
    struct Case { juce::var tree; unsigned char expected; };
    // The float becomes an int before its low 8 bits are kept: 300.7 gives 300, and 300 - 256 =
    // 44; -1.5 gives -1, whose low bits are 255. Huge values stop at the int limits, whose low
    // bits are 255 at the top and 0 at the bottom. Casting straight to unsigned char would be
    // undefined for values out of range.
    for (const auto& c : { Case { 300.7, 44 }, Case { -1.5, 255 }, Case { 1e30, 255 }, Case { -1e30, 0 },
                           Case { std::numeric_limits<double>::quiet_NaN(), 0 }, Case { std::numeric_limits<double>::infinity(), 255 },
                           Case { 7.9, 7 } })
    {
        consoleChild(console, INPUTSOURCE, 0).setProperty(inputWirelessSN, c.tree, nullptr);
        EXPECT_EQ(depth.get(), c.expected) << c.tree.toString();
    }
    depth.set(200);
    drain();
    EXPECT_EQ(static_cast<double>(consoleChild(console, INPUTSOURCE, 0).getProperty(inputWirelessSN)), 200.0);

    // float/level with the default converters: the anchor goes out as -1.
    Property_Base<float> level { 0.0f };
    SyncTreePropertyBridge<float, Level> l(level, client, 4, { MIX }, mixLevelWithAnchor);
    l.PullFromTree();
    EXPECT_EQ(level.get(), 4.0f);
    // The default converter knows only the float, so the 0.3 anchor stored in node 4 is replaced.
    // SourceSyncTreeBridge, tested further down, keeps it.
    level.set(0.5f);
    drain();
    EXPECT_EQ(consoleChild(console, MIX, 4).getProperty(mixLevelWithAnchor).toString(), "0.5|-1");
}

TEST_F(Bridges, ScheduledWritesAndReplacedConverters)
{
    Property_Base<int> gain { 0 };
    auto link = std::make_unique<SyncTreePropertyBridge<int, int>>(gain, client, 3, std::vector<juce::Identifier> { INPUTSOURCE },
                                                                   inputMicrophoneGain);
    // A console change arriving while a write is scheduled cancels the write.
    gain.set(5);
    // There must be no drain between the two edits: the 5 is still waiting when the 9 arrives.
    // Running the loop first would send the 5 and leave nothing to cancel.
    consoleChild(console, INPUTSOURCE, 3).setProperty(inputMicrophoneGain, 9, nullptr);
    EXPECT_EQ(gain.get(), 9);
    EXPECT_TRUE(drain().empty());

    // A replaced converter acts from the next change on.
    link->toRemote = [](int v) { return v * 10; };
    // Installing the converter writes nothing by itself: the tree keeps 9 and does not become 90.
    // The next session value, 4, goes out as 40.
    EXPECT_TRUE(drain().empty());
    gain.set(4);
    drain();
    EXPECT_EQ(consoleChild(console, INPUTSOURCE, 3).getProperty(inputMicrophoneGain), juce::var(40));

    // Destroying the link right after a change still writes it.
    gain.set(6);
    link.reset();
    EXPECT_EQ(drain().size(), 1u);
    // The last write still passes through the replaced converter, 6 x 10 = 60, although the link
    // no longer exists when the loop runs.
    EXPECT_EQ(consoleChild(console, INPUTSOURCE, 3).getProperty(inputMicrophoneGain), juce::var(60));
    gain.set(7); // nothing is linked any more
    EXPECT_TRUE(drain().empty());
}

// A NaN must end where it enters: from the session it is never written;
// from the console it reaches the session once and comes to rest.
TEST_F(Bridges, NaNComesToRest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Property_Base<float> pan { 0.5f };
    SyncTreePropertyBridge<float, float> link(pan, client, 0, { INPUTSOURCE }, inputDigitalGain);
    Heard heard(pan);
    pan.set(nan);
    pan.set(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(drain().empty());
    pan.set(0.25f);
    // The link has to survive the values it refused: the first finite value after NaN and infinity
    // goes out as usual, in a single message.
    EXPECT_EQ(drain().size(), 1u);

    heard.values.clear();
    consoleChild(console, INPUTSOURCE, 0).setProperty(inputDigitalGain, std::numeric_limits<double>::quiet_NaN(), nullptr);
    // A NaN is unequal to itself, so a plain comparison of old and new value would let this repeat
    // through as a change. The count of one below requires the repeat to be recognised as the same
    // value.
    consoleChild(console, INPUTSOURCE, 0).setProperty(inputDigitalGain, std::numeric_limits<double>::quiet_NaN(), nullptr);
    EXPECT_EQ(heard.values.size(), 1u);
    EXPECT_TRUE(std::isnan(pan.get()));
    EXPECT_TRUE(drain().empty());

    Property_Base<float> level { 0.0f };
    SyncTreePropertyBridge<float, Level> l(level, client, 1, { MIX }, mixLevelWithAnchor);
    // The same rule has to hold when the float is only one part of the stored value, as in the
    // level with its anchor.
    level.set(nan);
    EXPECT_TRUE(drain().empty());
}

TEST_F(Bridges, SourceBridgeLinksOnlyWhileEnabled)
{
    SourceInfo info;
    SourceSyncTreeBridge bridge(client, info, 5, false);
    info.digitalGain.set(99);
    consoleChild(console, INPUTSOURCE, 5).setProperty(inputInstrumentGain, 77, nullptr);
    EXPECT_EQ(info.instrumentGain.get(), 0);
    EXPECT_TRUE(drain().empty());

    Heard heardGain(info.digitalGain);
    bridge.enabled.set(true);
    // Enabling twice must not pull or link a second time. The gain listener counts one signal, the
    // step from 99 to 15.
    bridge.enabled.set(true);
    EXPECT_EQ(info.digitalGain.get(), 15); // the session's 99 is overwritten, never sent
    EXPECT_EQ(heardGain.values.size(), 1u);
    // The console's edit made while the bridge was off is not lost: the pull reads the current 77,
    // not the 25 the tree began with.
    EXPECT_EQ(info.instrumentGain.get(), 77);
    EXPECT_EQ(info.microphoneGain.get(), 35);
    EXPECT_EQ(info.level.get(), 65.0f); // MIX node 5 x 13
    EXPECT_TRUE(info.power.get());      // inputPower 2
    EXPECT_TRUE(info.phaseFlip.get());
    EXPECT_EQ(info.microphoneType.get(), 5);
    EXPECT_TRUE(drain().empty());

    // The level keeps the anchor the console holds.
    info.level.set(0.75f);
    ASSERT_EQ(drain().size(), 1u);
    EXPECT_EQ(consoleChild(console, MIX, 65).getProperty(mixLevelWithAnchor).toString(), "0.75|0.3");

    // Microphone types the console does not know go out as -1; the console's
    // own values come in unchanged.
    struct Case { int session; int tree; };
    // The known types end at 12, so 13 is the first to turn into -1. Negative numbers all collapse
    // to -1, as the -5 case shows.
    for (const auto& c : { Case { 13, -1 }, Case { 12, 12 }, Case { -1, -1 }, Case { -5, -1 }, Case { 0, 0 } })
    {
        info.microphoneType.set(c.session);
        drain();
        EXPECT_EQ(static_cast<int>(consoleChild(console, INPUTSOURCE, 5).getProperty(inputMicrophoneType)), c.tree) << c.session;
    }
    consoleChild(console, INPUTSOURCE, 5).setProperty(inputMicrophoneType, 20, nullptr);
    EXPECT_EQ(info.microphoneType.get(), 20);

    info.power.set(false);
    drain();
    EXPECT_EQ(consoleChild(console, INPUTSOURCE, 5).getProperty(inputPower), juce::var(0));

    bridge.enabled.set(false);
    bridge.enabled.set(false);
    // Each side now gets its own value, 1 here and 2 on the console, so a link left over in either
    // direction would show.
    info.digitalGain.set(1);
    consoleChild(console, INPUTSOURCE, 5).setProperty(inputDigitalGain, 2, nullptr);
    EXPECT_EQ(info.digitalGain.get(), 1);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(console.refused, 0u);
}

TEST_F(Bridges, MixNodesOfBothLayouts)
{
    SourceInfo a, b;
    SourceSyncTreeBridge flagship(client, a, 18, false);
    SourceSyncTreeBridge streaming(client, b, 11, true);
    // The last constructor argument selects how many mixes a source has: 13 when false, 10 when
    // true. Hence 18 x 13 = 234 and 11 x 10 = 110. Both index the same flat run of nodes,
    // whichever size the tree was built with.
    EXPECT_EQ(flagship.mixLevelWithAnchor.getIndex(), 234);
    EXPECT_EQ(streaming.mixLink.getIndex(), 110);
    flagship.enabled.set(true);
    streaming.enabled.set(true);
    EXPECT_EQ(a.level.get(), 234.0f);
    EXPECT_EQ(b.level.get(), 110.0f);
    EXPECT_EQ(a.link.get(), true);

    // A number that is no source gets the defaults and writes nothing.
    SourceInfo none;
    SourceSyncTreeBridge out(client, none, -1, false);
    out.enabled.set(true);
    EXPECT_EQ(none.level.get(), -1.0f);
    EXPECT_EQ(none.digitalGain.get(), 0);
    none.digitalGain.set(3);
    none.level.set(0.1f);
    // If the bad number had fallen back to some real node, the two edits above would appear here
    // as messages.
    EXPECT_TRUE(drain().empty());
}

// Source 9 is bridged twice, by its own record and by the second USB port's.
TEST_F(Bridges, SourceNineIsBridgedTwice)
{
    SourceInfo own, hosted;
    SourceSyncTreeBridge ownBridge(client, own, 9, false);
    // This bridge takes no source number: it is tied to source 9, whose gain is 10 + 9 = 19, and
    // also follows usbHostOnUsb2 on the SYSTEM node.
    Usb2HostedSyncTreeBridge hostedBridge(client, hosted);
    ownBridge.enabled.set(true);
    hostedBridge.enabled.set(true);
    EXPECT_EQ(own.digitalGain.get(), 19);
    EXPECT_EQ(hosted.digitalGain.get(), 19);
    EXPECT_EQ(hosted.usbHostOnUsb2.get(), 28);

    consoleChild(console, INPUTSOURCE, 9).setProperty(inputDigitalGain, -3, nullptr);
    EXPECT_EQ(own.digitalGain.get(), -3);
    EXPECT_EQ(hosted.digitalGain.get(), -3);

    hosted.digitalGain.set(8);
    // One edit has to cost one message even with two bridges on the node. The write updates the
    // other record as well, and that record must not send the 8 again.
    EXPECT_EQ(drain().size(), 1u);
    EXPECT_EQ(own.digitalGain.get(), 8);
    EXPECT_TRUE(drain().empty());

    console.tree.getChildWithName(SYSTEM).setProperty(usbHostOnUsb2, 74, nullptr);
    EXPECT_EQ(hosted.usbHostOnUsb2.get(), 74);
}

TEST_F(Bridges, DestroyingAnEnabledSourceBridgeWritesItsLastChange)
{
    SourceInfo info;
    auto bridge = std::make_unique<SourceSyncTreeBridge>(client, info, 1, false);
    bridge->enabled.set(true);
    // Source 1 is odd, so its phase flip is true after the pull and this makes it false. Toggling
    // guarantees a real change to write.
    info.phaseFlip.set(!info.phaseFlip.get());
    const bool now = info.phaseFlip.get();
    bridge.reset();
    EXPECT_EQ(drain().size(), 1u);
    EXPECT_EQ(static_cast<bool>(consoleChild(console, INPUTSOURCE, 1).getProperty(inputPhaseFlip)), now);
}

TEST_F(Bridges, GuiBridgeCopiesOnSwitchOn)
{
    GUIInfo gui;
    // Mid starts at 1 against the console's 0, and high at 0 against the console's 1, so the copy
    // made on enabling is visible in both directions. Building the bridge alone must not copy
    // anything.
    gui.mid().set(MxSyncTypes::EqParam::EQParamMode { 1 });
    GuiSyncTreeBridge bridge(client, gui);
    EXPECT_EQ(static_cast<int>(gui.high().get()), 0);
    bridge.enabled.set(true);
    EXPECT_EQ(static_cast<int>(gui.high().get()), 1);
    EXPECT_EQ(static_cast<int>(gui.mid().get()), 0);
    EXPECT_EQ(static_cast<int>(gui.low().get()), 1);
    EXPECT_TRUE(drain().empty());

    gui.low().set(MxSyncTypes::EqParam::EQParamMode { 0 });
    EXPECT_EQ(drain().size(), 1u);
    EXPECT_EQ(console.tree.getChildWithName(GUI).getProperty(eqParamModeLow), juce::var(0));

    bridge.enabled.set(false);
    gui.high().set(MxSyncTypes::EqParam::EQParamMode { 0 });
    EXPECT_TRUE(drain().empty());
    // High was set to 0 while the bridge was off, so the console still holds 1 and that value wins
    // again. The mid edit afterwards checks that the new links are live and not just a one-time
    // copy.
    bridge.enabled.set(true); // new links, the console's value again
    EXPECT_EQ(static_cast<int>(gui.high().get()), 1);
    console.tree.getChildWithName(GUI).setProperty(eqParamModeMid, 1, nullptr);
    EXPECT_EQ(static_cast<int>(gui.mid().get()), 1);
}

TEST(ChannelProcessingModel, InitialValues)
{
    // No client or bridge is involved: these are the values a model holds until a bridge pulls
    // from the tree.
    ChannelProcessingProperties m;
    EXPECT_EQ(m.dsp.macroGroup, 1);
    EXPECT_EQ(m.dsp.depth.get(), 0);
    EXPECT_FALSE(m.dsp.processing.get()); // processing on
    EXPECT_EQ(m.fx.compressor.get(), CompressorParams {});
    EXPECT_FALSE(m.hpf.on.get());
    EXPECT_EQ(m.hpf.frequency.get(), 70.0f);
    EXPECT_EQ(m.hpf.slope.get(), 12.0f);
    EXPECT_EQ(m.eq.lowShelf.get(), 100.0f);
    EXPECT_EQ(m.eq.lowQ.get(), 0.3f);
    EXPECT_EQ(m.eq.midBell.get(), 400.0f);
    EXPECT_EQ(m.eq.midQ.get(), 0.5f);
    EXPECT_EQ(m.eq.highBell.get(), 10000.0f);
    EXPECT_EQ(m.eq.highQ.get(), 0.3f);
    // After a pull from a default console channel, the threshold reads -19.8 and the frequency
    // about 4815.8, because stored values come back on the console's grid. The round numbers here
    // hold only for an unbridged model.
    EXPECT_EQ(m.deesser.threshold.get(), -20.0f);
    EXPECT_EQ(m.deesser.ratio.get(), 3.0f);
    EXPECT_EQ(m.deesser.attack.get(), 0.7f);
    EXPECT_EQ(m.deesser.release.get(), 210.0f);
    EXPECT_EQ(m.deesser.frequency.get(), 5000.0f);
    // Pan starts on a scale of 0 to 100, but a pull copies the stored fraction unchanged: a
    // console pan of 0.5 arrives as 0.5 and not as 50. Code reading these members must allow for
    // both.
    EXPECT_EQ(m.panning.pan.get(), 50.0f);
    EXPECT_EQ(m.panning.panL.get(), 0.0f);
    EXPECT_EQ(m.panning.panR.get(), 100.0f);
    SourceInfo s;
    EXPECT_EQ(s.usbHostOnUsb2.get(), 65535);
}
