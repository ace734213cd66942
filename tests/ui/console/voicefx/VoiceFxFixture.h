// The voice-effect editors' tests on pad and effect records over a simulated
// console linked through the virtual HID backend: which pads there are, what
// their effect nodes hold, and the console's tree changes the program made,
// in the order JUCE applied them at the console.
#pragma once

#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/console/HidLinkedConsole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voicefx_test {

// Pad 0 a sound pad with an effect node, pads 2 and 3 effect pads with
// nodes, pad 4 an effect pad without one, pad 5 a MIDI pad. Every node keeps
// the fake's full set of properties, so reading them writes no defaults.
inline juce::ValueTree effectPadsTree()
{
    using namespace SyncIds;
    auto t = hidsim::FakeConsole::makeConsoleTree();
    auto pads = t.getChildWithName(SOUNDPADS);
    const auto padTemplate = pads.getChild(0).createCopy();
    pads.removeAllChildren(nullptr);
    for (const auto& [n, type] : { std::pair { 0, 1 }, { 2, 2 }, { 3, 2 }, { 4, 2 }, { 5, 4 } })
        pads.appendChild(padTemplate.createCopy().setProperty(padIdx, n, nullptr).setProperty(padType, type, nullptr),
                         nullptr);
    auto effects = t.getChildWithName(PADEFFECTS);
    const auto fxTemplate = effects.getChild(0).createCopy();
    effects.removeAllChildren(nullptr);
    for (const int n : { 0, 2, 3 })
    {
        auto e = fxTemplate.createCopy();
        e.setProperty(effectsIdx, n, nullptr)
            .setProperty(distortionOn, false, nullptr)
            .setProperty(distortionIntensity, 0.7, nullptr)
            .setProperty(robotOn, n == 2, nullptr)
            .setProperty(robotMix, 0.0, nullptr)
            .setProperty(voiceDisguiseOn, n == 2, nullptr)
            .setProperty(pitchShiftOn, false, nullptr)
            .setProperty(pitchShiftSemitones, 7.0, nullptr)
            .setProperty(reverbOn, false, nullptr)
            .setProperty(reverbModel, 0.6, nullptr)
            .setProperty(reverbMix, 0.5, nullptr)
            .setProperty(reverbLowCut, 0.25, nullptr)
            .setProperty(reverbHighCut, 0.75, nullptr)
            .setProperty(echoOn, false, nullptr)
            .setProperty(echoMix, 0.5, nullptr)
            .setProperty(echoDelay, 0.25, nullptr)
            .setProperty(echoDecay, 0.5, nullptr)
            .setProperty(echoLowCut, 0.5, nullptr)
            .setProperty(echoHighCut, 0.5, nullptr);
        effects.appendChild(e, nullptr);
    }
    return t;
}

// Records "name=value" for every property change of a pad's effect node at
// the console, in order.
struct WriteLog : juce::ValueTree::Listener
{
    explicit WriteLog(juce::ValueTree root) : root(std::move(root)) { this->root.addListener(this); }
    ~WriteLog() override { root.removeListener(this); }
    void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& name) override
    {
        if (node.hasType(SyncIds::EFFECTS_PARAMETERS) && node.getParent().hasType(SyncIds::PADEFFECTS))
            writes.push_back(name.toString().toStdString() + "=" + node[name].toString().toStdString());
    }
    juce::ValueTree root;
    std::vector<std::string> writes;
};

class EffectPads : public ::testing::Test
{
protected:
    // Until the program and the console have nothing more to say.
    // Each round runs what either side posted, hands the console's answers
    // to the link and waits until every chunk is through either way, so a
    // loaded machine that starves the link's threads for a round cannot
    // pass for quiet.
    void settle()
    {
        const auto activity = [&] {
            const auto c = link.console->counters();
            const auto s = link.link->getStats();
            return c.messagesSent + c.changesApplied + c.changesRefused + s.chunksWritten + s.chunksReceived
                   + s.messagesDelivered;
        };
        const auto through = [&] { return link.link->getStats().chunksPending == 0; };
        for (int quiet = 0; quiet < 3;)
        {
            const auto before = activity();
            EXPECT_TRUE(testing_support::pumpPosted()) << "what either side posted";
            EXPECT_TRUE(link.backend.flush()) << "the console's answers handed over";
            EXPECT_TRUE(testing_support::pumpUntil(through)) << "every chunk through";
            EXPECT_TRUE(testing_support::pumpPosted()) << "what they posted on arriving";
            juce::MessageManager::getInstance()->runDispatchLoopUntil(15);
            quiet = activity() == before ? quiet + 1 : 0;
        }
    }
    // The console's effect node of pad n.
    juce::ValueTree node(int n)
    {
        for (auto c : link.console->tree().getChildWithName(SyncIds::PADEFFECTS))
            if (int(c[SyncIds::effectsIdx]) == n)
                return c;
        return {};
    }
    juce::ValueTree padNode(int n)
    {
        for (auto c : link.console->tree().getChildWithName(SyncIds::SOUNDPADS))
            if (int(c[SyncIds::padIdx]) == n)
                return c;
        return {};
    }
    // A console edit, then quiet; the log starts afresh.
    void fromConsole(int pad, const juce::Identifier& name, const juce::var& v)
    {
        node(pad).setProperty(name, v, nullptr);
        settle();
        log.writes.clear();
    }

    console_bench::HidLinkedConsole link { effectPadsTree() };
    MxSyncTypes::SoundPads pads { link.client };
    Property_Base<int> selectedPad { -1 };
    WriteLog log { link.console->tree() };
};

} // namespace voicefx_test
