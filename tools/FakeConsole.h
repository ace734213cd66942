// A simulated audio console for the virtual HID backend: it keeps its state
// as a juce::ValueTree with JUCE's own ValueTreeSynchroniser, answers the
// full-sync request, applies the program's change messages and sends its own
// changes, in 255-byte chunks (report 3 in, report 4 out). Its chunk codec is
// its own, independent of the program's.
#pragma once

#include "common/ThreadChecks.h"
#include "tools/SettingObserver.h"
#include "tools/VirtualHidBackend.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace hidsim {

// What the program changes is told to the settings observer, one property
// at a time, as "NODE[i].property" (the index among the node's siblings of
// its type, where it has any), a one-shot value by what it carries.
class FakeConsole : public UnitModel,
                    public sim::ReportsSettings,
                    private juce::AsyncUpdater,
                    private juce::ValueTree::Listener
{
public:
    // A console tree with every node type of the vocabulary and values of
    // every kind on its properties (about 50 KB on the wire), and nine root
    // EFFECTS_PARAMETERS nodes, the channels' voice effects. The secrets
    // hold placeholders.
    static juce::ValueTree makeConsoleTree(std::uint32_t seed = 1);
    // The streaming console's tree: the console tree with the MIX nodes its
    // bridges write (ten a source, source s from MIX s x 10 on, its highest
    // source 11) and its own state as it reports it: the Streaming preset,
    // the combo input selected, stream levels on the faders' 0.01 steps.
    static juce::ValueTree makeStreamingConsoleTree(std::uint32_t seed = 1);

    // The unit description of a console (vendor, product, 256-byte reports).
    static hid::DeviceDesc consoleDescription(std::string serial = "MX0001");

    explicit FakeConsole(juce::ValueTree initialTree = makeConsoleTree());
    ~FakeConsole() override;

    // UnitModel (called on the writing thread): chunks are queued for the
    // message thread, where the tree lives.
    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;
    void onPlugged(Replier& reply) override;

    // Message thread. Edits of tree() are sent to the program.
    juce::ValueTree& tree()
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        return consoleTree;
    }
    // Applies what the program has sent so far (also done asynchronously).
    void processPending();

    // Answer full-sync requests (on by default).
    void setAnswersRequests(bool on) { answersRequests = on; }
    // Message thread. Sends the whole tree unasked, as a console does when
    // it comes back after a reconnect (JUCE's own full-sync message).
    void sendFullSync();
    // Sends raw bytes as one message / one report, for bad-input tests.
    void sendMessage(const std::vector<std::uint8_t>& message);
    bool sendReport(std::uint8_t reportId, std::vector<std::uint8_t> bytes);

    struct Counters
    {
        std::size_t requests = 0;        // full-sync requests received
        std::size_t changesApplied = 0;  // program messages JUCE accepted
        std::size_t changesRefused = 0;  // program messages JUCE refused
        std::size_t messagesSent = 0;    // console messages sent (full syncs included)
        std::size_t fullSyncsSent = 0;
        std::size_t otherReports = 0;    // output reports with an id other than 3
    };
    Counters counters() const;

    // Every complete message the program sent, in order.
    std::vector<std::vector<std::uint8_t>> receivedMessages() const;
    void clearReceivedMessages();
    // Called on the message thread with each program message before it is applied.
    std::function<void(const std::vector<std::uint8_t>&)> onProgramMessage;

private:
    class Synchroniser : public juce::ValueTreeSynchroniser
    {
    public:
        Synchroniser(FakeConsole& o, const juce::ValueTree& t) : juce::ValueTreeSynchroniser(t), owner(o) {}
        void stateChanged(const void* data, size_t size) override;

    private:
        FakeConsole& owner;
    };

    void handleAsyncUpdate() override;
    void handleMessage(const std::vector<std::uint8_t>& message);
    void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    juce::ValueTree consoleTree;
    std::unique_ptr<Synchroniser> synchroniser;
    bool answersRequests = true;
    bool applying = false; // JUCE has no echo gate: what the program sent must not bounce back

    mutable std::mutex mutex;
    Replier replier;
    std::deque<std::vector<std::uint8_t>> pendingChunks;
    std::vector<std::uint8_t> joining;
    std::uint32_t expected = 0;
    Counters count;
    std::vector<std::vector<std::uint8_t>> received;
};

// Plays the console's side of the pad storage remount: each time the
// program sets SYSTEM's remountPadStorage, it clears it again in a later
// message (so the clear is sent to the program, not swallowed as part of the
// change being applied), as a console does once its pad storage is back.
class PadRemountResponder : private juce::ValueTree::Listener
{
public:
    explicit PadRemountResponder(FakeConsole& console);
    ~PadRemountResponder() override;

    // Message thread. Off: requests are counted and left set.
    void setAnswering(bool on) { answering = on; }
    int requests() const { return count; }

private:
    void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& name) override;

    juce::ValueTree tree;
    bool answering = true;
    int count = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace hidsim
