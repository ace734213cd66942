// The channel processing bridge against a console played by JUCE's own
// synchroniser: every value of the chain both ways, the tapers on the way,
// and no edit answered by more than one echo.
#include "sync/bridges/ChannelBridges.h"
#include "sync/records/ChannelRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace synctest;
using namespace SyncIds;

namespace {

// A CHANNEL node holding every property of a channel at its default.
juce::ValueTree defaultChannelNode()
{
    juce::ValueTree root("Mixara");
    root.appendChild(juce::ValueTree(CHANNEL), nullptr);
    SyncedClient s(root);
    MxSyncTypes::Channel fill(s.client, 0);
    return s.client.tree.getChild(0).createCopy();
}

juce::ValueTree channelTree()
{
    juce::ValueTree root("Mixara");
    const auto node = defaultChannelNode();
    for (int i = 0; i < 10; ++i)
        root.appendChild(node.createCopy(), nullptr);
    return root;
}

struct ChannelBridge : ::testing::Test
{
    LinkedClient linked { channelTree() };
    SyncMultiClient& client = linked.client;
    JuceConsole& console = *linked.console;
    ChannelProcessingProperties model;
    std::unique_ptr<ChannelSyncTreeBridge> bridge = std::make_unique<ChannelSyncTreeBridge>(client, model, 2);

    juce::ValueTree node() { return console.tree.getChild(2); }
    void consoleSets(const juce::Identifier& id, const juce::var& v) { node().setProperty(id, v, nullptr); }
    float consoleFloat(const juce::Identifier& id) { return static_cast<float>(static_cast<double>(node().getProperty(id))); }

    // Runs the scheduled writes until nothing more moves; the messages JUCE decoded.
    size_t drain()
    {
        const auto out = drainProgram(console);
        EXPECT_TRUE(out.has_value()) << "the program did not come to rest";
        return out ? out->size() : 0;
    }

    void TearDown() override { EXPECT_EQ(console.refused, 0u); }
};

} // namespace

TEST_F(ChannelBridge, DisabledCopiesAndReactsToNothing)
{
    consoleSets(compressorThreshold, 0.1);
    consoleSets(channelDepth, 0.9);
    EXPECT_EQ(model.fx.compressor.get(), CompressorParams {});
    EXPECT_EQ(model.dsp.depth.get(), 0);
    model.dsp.depth.set(40);
    model.deesser.threshold.set(-3.0f);
    model.fx.compressor.set(CompressorParams { 2, 0, 0, 0, 0, 0, 0, 0, -1.0f, 2.0f, 1.0f, 10.0f, 1.0f, true });
    EXPECT_EQ(drain(), 0u);
}

TEST_F(ChannelBridge, MacroValuesAndSwitches)
{
    consoleSets(channelDepth, 0.37);
    consoleSets(channelSparkle, 0.375);
    consoleSets(channelBypassProcessing, true);
    consoleSets(channelPan, 0.5);
    bridge->enabled.set(true);
    EXPECT_EQ(drain(), 0u); // enabling sends nothing
    EXPECT_EQ(model.dsp.depth.get(), 37);
    EXPECT_EQ(model.dsp.sparkle.get(), 37);
    EXPECT_FALSE(model.dsp.processing.get()); // processing: the inverse of bypass
    EXPECT_EQ(model.panning.pan.get(), 0.5f);    // the stored value, not 50

    model.dsp.processing.set(true);
    EXPECT_EQ(drain(), 1u);
    EXPECT_EQ(node().getProperty(channelBypassProcessing), juce::var(false));

    // Every macro value the program writes reads back as itself: one message, no echo.
    for (int v = 0; v <= 255; ++v)
    {
        model.dsp.punch.set(static_cast<unsigned char>(v));
        ASSERT_LE(drain(), 1u) << v;
        ASSERT_EQ(model.dsp.punch.get(), v);
        ASSERT_NEAR(consoleFloat(channelPunch), v / 100.0f, 1e-6f);
    }
    EXPECT_EQ(channelbridge::macroFromStored(0.375f), 37);
    EXPECT_EQ(channelbridge::macroFromStored(3.007f), 44); // 300.7 truncated, low 8 bits
    EXPECT_EQ(channelbridge::macroFromStored(-0.015f), 255);
    EXPECT_EQ(channelbridge::macroFromStored(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(channelbridge::macroFromStored(std::numeric_limits<float>::infinity()), 255);
}

TEST_F(ChannelBridge, EnableCyclesCopyTheConsoleAgain)
{
    bridge->enabled.set(true);
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        bridge->enabled.set(false);
        model.dsp.depth.set(static_cast<unsigned char>(cycle + 1)); // made while off: never sent
        model.eq.midBell.set(1000.0f);
        consoleSets(channelDepth, 0.05);
        consoleSets(compressorThreshold, 0.5);
        EXPECT_EQ(model.fx.compressor.get().threshold, -19.8f);
        bridge->enabled.set(true);
        EXPECT_EQ(model.dsp.depth.get(), 5);
        EXPECT_FLOAT_EQ(model.fx.compressor.get().threshold, -30.0f);
        EXPECT_NEAR(model.eq.midBell.get(), 400.0f, 1e-3f);
        consoleSets(compressorThreshold, 0.6666667);
    }
    EXPECT_EQ(drain(), 0u);
    // The links still work after the cycles, once each.
    model.dsp.depth.set(9);
    EXPECT_EQ(drain(), 1u);
}

TEST_F(ChannelBridge, AdvancedProcessingPullsTheGroupsAgain)
{
    bridge->enabled.set(true);
    // The model drifts from the tree without telling anybody.
    model.hpf.frequency.changed.block();
    model.hpf.frequency.set(150.0f);
    model.hpf.frequency.changed.unblock();
    model.panning.panR.changed.block();
    model.panning.panR.set(0.25f);
    model.panning.panR.changed.unblock();

    consoleSets(channelAdvancedProcessing, true); // from the console, too
    EXPECT_TRUE(model.dsp.advanced.get());
    EXPECT_NEAR(model.hpf.frequency.get(), 70.0f, 1e-3f);
    EXPECT_EQ(model.panning.panR.get(), 1.0f);
    EXPECT_EQ(drain(), 0u);
}

TEST_F(ChannelBridge, FilterEqualiserDeesserTapers)
{
    bridge->enabled.set(true);
    // The console defaults, in the model's units.
    EXPECT_TRUE(model.hpf.on.get());
    EXPECT_NEAR(model.hpf.frequency.get(), 70.0f, 1e-3f);
    EXPECT_EQ(model.hpf.slope.get(), 12.0f);
    EXPECT_FALSE(model.hpf.option1.get());
    EXPECT_TRUE(model.eq.on.get() && model.eq.lowOn.get() && model.eq.midOn.get() && model.eq.highOn.get());
    EXPECT_NEAR(model.eq.lowShelf.get(), 100.0f, 1e-3f);
    EXPECT_NEAR(model.eq.midBell.get(), 400.0f, 1e-2f);
    EXPECT_NEAR(model.eq.highBell.get(), 10000.0f, 5e-2f);
    EXPECT_NEAR(model.eq.lowQ.get(), 0.3f, 1e-5f);
    EXPECT_NEAR(model.eq.midQ.get(), 0.5f, 1e-5f);
    EXPECT_EQ(model.eq.highGain.get(), 0.0f);
    EXPECT_FLOAT_EQ(model.deesser.threshold.get(), -19.8f);
    EXPECT_NEAR(model.deesser.ratio.get(), 3.0f, 1e-4f);
    EXPECT_NEAR(model.deesser.attack.get(), 0.7f, 1e-3f);
    EXPECT_NEAR(model.deesser.release.get(), 210.0f, 0.2f);
    EXPECT_NEAR(model.deesser.frequency.get(), 4815.8f, 0.05f);
    EXPECT_TRUE(model.panning.on.get());
    EXPECT_EQ(model.panning.panL.get(), 0.0f);

    // A gain-class value goes out as given and comes back on the console's grid, once.
    consoleSets(deesserThreshold, 0.5);
    model.deesser.threshold.set(-20.0f);
    EXPECT_EQ(drain(), 1u);
    EXPECT_FLOAT_EQ(consoleFloat(deesserThreshold), 0.6666667f);
    EXPECT_FLOAT_EQ(model.deesser.threshold.get(), -19.8f);

    struct Case { Property_Base<float>* member; const juce::Identifier* id; float set; float stored; float back; };
    for (const auto& c : { Case { &model.hpf.frequency, &hpfFrequency, 300.0f, 1.0f, 200.0f },
                           Case { &model.hpf.frequency, &hpfFrequency, 5.0f, 0.0f, 20.0f },
                           Case { &model.hpf.slope, &hpfSlope, 10.0f, 4.0f / 18.0f, 10.0f },
                           Case { &model.eq.midGain, &eqMidGain, 2.4f, 0.6f, 2.4f },
                           Case { &model.eq.lowGain, &eqLowGain, 3.0f, 0.625f, 3.12f } })
    {
        SCOPED_TRACE(c.id->toString());
        c.member->set(c.set);
        EXPECT_EQ(drain(), 1u);
        EXPECT_NEAR(consoleFloat(*c.id), c.stored, 1e-6f);
        EXPECT_NEAR(c.member->get(), c.back, 1e-4f);
    }

    // A console change touches its own member only.
    std::vector<juce::String> heard;
    std::vector<sigslot::scoped_connection> links;
    for (auto* m : { &model.eq.lowGain, &model.eq.lowQ, &model.eq.midGain, &model.eq.midQ, &model.eq.highGain, &model.eq.highQ })
        links.emplace_back(m->changed.connect([&heard, m, this](float) {
            heard.push_back(m == &model.eq.midGain ? "midGain" : m == &model.eq.midQ ? "midQ" : "other");
        }));
    consoleSets(eqMidGain, 0.75);
    EXPECT_EQ(heard, std::vector<juce::String> { "midGain" });
    EXPECT_FLOAT_EQ(model.eq.midGain.get(), 6.0f);

    // The pull sets each band's Q before its gain.
    heard.clear();
    bridge->enabled.set(false);
    consoleSets(eqMidGain, 0.25);
    consoleSets(eqMidQ, 0.5);
    bridge->enabled.set(true);
    EXPECT_EQ(heard, (std::vector<juce::String> { "midQ", "midGain" }));
    EXPECT_EQ(drain(), 0u);
}

TEST_F(ChannelBridge, DynamicsAndExciterValues)
{
    consoleSets(noiseGateHold, 0.0);
    consoleSets(noiseGateRange, 0.3);
    model.fx.compressor.set(CompressorParams { 1, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, false });
    bridge->enabled.set(true);
    auto comp = model.fx.compressor.get();
    EXPECT_EQ(comp.mode, 2);
    EXPECT_EQ(comp.blockThreshold, 0.0f); // the other layout's fields start at zero
    EXPECT_TRUE(comp.enabled);
    EXPECT_FLOAT_EQ(comp.threshold, -19.8f);
    EXPECT_NEAR(comp.ratio, 2.0f, 1e-5f);
    EXPECT_NEAR(comp.attack, 0.7f, 1e-4f);
    EXPECT_FLOAT_EQ(model.fx.noiseGate.get().hold, 0.05f);
    EXPECT_EQ(model.fx.noiseGate.get().range, -84.0f);
    EXPECT_EQ(model.fx.airglow.get().harmonics, 55.0f);
    EXPECT_NEAR(model.fx.deepwell.get().tune, 90.0f, 1e-3f);

    // -12.345 goes out as 0.79425 and comes back as -12.6, and that is all.
    comp.threshold = -12.345f;
    model.fx.compressor.set(comp);
    EXPECT_EQ(drain(), 1u);
    EXPECT_FLOAT_EQ(consoleFloat(compressorThreshold), 0.79425f);
    EXPECT_FLOAT_EQ(model.fx.compressor.get().threshold, -12.6f);

    // Values below their ranges store 0.
    comp = model.fx.compressor.get();
    comp.ratio = 1.0f;
    comp.attack = 0.0f;
    model.fx.compressor.set(comp);
    EXPECT_EQ(drain(), 2u);
    EXPECT_EQ(consoleFloat(compressorRatio), 0.0f);
    EXPECT_EQ(consoleFloat(compressorAttack), 0.0f);

    // Only the field that differs is written.
    console.fromProgram.clear();
    comp = model.fx.compressor.get();
    comp.gain = 4.5f;
    model.fx.compressor.set(comp);
    ASSERT_TRUE(testing_support::pumpPosted()); // every field's scheduled write has run
    ASSERT_EQ(console.fromProgram.size(), 1u);
    EXPECT_FLOAT_EQ(consoleFloat(compressorGain), 0.5f);
    drain();

    auto gate = model.fx.noiseGate.get();
    gate.hold = 0.2f;
    gate.range = -50.0f;
    model.fx.noiseGate.set(gate);
    EXPECT_EQ(drain(), 2u);
    EXPECT_NEAR(consoleFloat(noiseGateHold), std::log10(4.0f) / std::log10(40.0f), 1e-5f);
    EXPECT_FLOAT_EQ(consoleFloat(noiseGateRange), 0.75f);
    EXPECT_NEAR(model.fx.noiseGate.get().hold, 0.2f, 1e-6f);
    EXPECT_EQ(model.fx.noiseGate.get().range, -50.0f);

    // The shared switch: exciter first, then bass enhancer.
    std::vector<juce::String> order;
    sigslot::scoped_connection a = model.fx.airglow.changed.connect([&](AirglowParams) { order.push_back("airglow"); });
    sigslot::scoped_connection d = model.fx.deepwell.changed.connect([&](DeepwellParams) { order.push_back("deepwell"); });
    consoleSets(zarnexOn, false);
    EXPECT_EQ(order, (std::vector<juce::String> { "airglow", "deepwell" }));
    EXPECT_FALSE(model.fx.airglow.get().enabled || model.fx.deepwell.get().enabled);
    EXPECT_EQ(drain(), 0u);

    // Whichever of the two changes last decides the console's switch, and
    // both models follow that switch (echoes of the parameters included).
    for (const bool airglowLast : { false, true })
    {
        auto ag = model.fx.airglow.get();
        auto dw = model.fx.deepwell.get();
        ag.enabled = true;
        dw.enabled = false;
        ag.tune += 10.0f;
        dw.drive += 1.0f;
        if (airglowLast)
        {
            model.fx.deepwell.set(dw);
            model.fx.airglow.set(ag);
        }
        else
        {
            model.fx.airglow.set(ag);
            model.fx.deepwell.set(dw);
        }
        drain();
        EXPECT_EQ(static_cast<bool>(node().getProperty(zarnexOn)), airglowLast);
        EXPECT_EQ(model.fx.airglow.get().enabled, airglowLast);
        EXPECT_EQ(model.fx.deepwell.get().enabled, airglowLast);
    }
}

// Random edits of every kind from both sides: each session edit takes at
// most two messages (the value, and once its snap to the console's grid),
// and afterwards both sides agree and nothing moves.
TEST_F(ChannelBridge, NoPingPong)
{
    bridge->enabled.set(true);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 300; ++i)
    {
        switch (rng() % 8)
        {
            case 0: model.dsp.depth.set(static_cast<unsigned char>(rng() % 101)); break;
            case 1:
            {
                auto c = model.fx.compressor.get();
                c.threshold = -60.0f * unit(rng);
                c.release = 5.0f + 195.0f * unit(rng);
                model.fx.compressor.set(c);
                break;
            }
            case 2:
            {
                auto g = model.fx.noiseGate.get();
                g.hold = 0.05f + 1.95f * unit(rng);
                g.range = -100.0f * unit(rng);
                model.fx.noiseGate.set(g);
                break;
            }
            case 3: model.eq.highGain.set(-12.0f + 24.0f * unit(rng)); break;
            case 4: model.deesser.frequency.set(1000.0f + 7000.0f * unit(rng)); break;
            case 5: model.hpf.slope.set(6.0f + 18.0f * unit(rng)); break;
            case 6: consoleSets(eqLowGain, unit(rng)); break;
            case 7: consoleSets(noiseGateRelease, unit(rng)); break;
        }
        const size_t messages = drain();
        ASSERT_LE(messages, 2u) << i;
        ASSERT_EQ(drain(), 0u) << i;
    }
    // The program's copy of the tree equals the console's.
    EXPECT_TRUE(client.tree.isEquivalentTo(console.tree));
}

TEST_F(ChannelBridge, NaNAndInfinityFromEitherSide)
{
    bridge->enabled.set(true);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    model.deesser.threshold.set(nan);
    model.eq.lowShelf.set(inf);
    model.panning.pan.set(nan);
    model.panning.panL.set(-inf);
    auto c = model.fx.compressor.get();
    c.threshold = nan;
    c.attack = inf;
    model.fx.compressor.set(c);
    model.fx.compressor.set(c); // a NaN never equals itself: the setter emits again
    EXPECT_EQ(drain(), 0u);

    consoleSets(compressorThreshold, std::numeric_limits<double>::quiet_NaN());
    consoleSets(eqHighBell, std::numeric_limits<double>::infinity());
    consoleSets(channelDepth, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FLOAT_EQ(model.fx.compressor.get().threshold, -19.8f); // read as the default
    EXPECT_NEAR(model.eq.highBell.get(), 12000.0f, 1e-2f);
    EXPECT_EQ(model.dsp.depth.get(), 0);
    EXPECT_EQ(drain(), 0u);
}

TEST_F(ChannelBridge, DestructionDropsEveryLink)
{
    bridge->enabled.set(true);
    model.dsp.depth.set(12);
    bridge.reset(); // the scheduled write still goes out
    EXPECT_EQ(drain(), 1u);
    model.dsp.advanced.set(true);
    model.dsp.depth.set(13);
    model.fx.compressor.set(CompressorParams {});
    consoleSets(compressorOn, false);
    EXPECT_EQ(model.fx.compressor.get(), CompressorParams {}); // the console's change reaches no model
    EXPECT_EQ(drain(), 0u);
}

// A channel number that is no channel gives the defaults and writes nothing.
TEST(ChannelBridgeOutOfRange, BindsNothing)
{
    LinkedClient linked { channelTree() };
    ChannelProcessingProperties model;
    ChannelSyncTreeBridge bridge(linked.client, model, -1);
    bridge.enabled.set(true);
    EXPECT_FLOAT_EQ(model.fx.compressor.get().threshold, -19.8f);
    model.dsp.depth.set(50);
    model.eq.midGain.set(5.0f);
    const auto sent = drainProgram(*linked.console);
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(sent->empty());
}
