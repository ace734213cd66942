// The OSC property and signal bridges: which changes are sent, that values
// and commands from the console are applied without being sent back, the
// three conversion kinds, and that a destroyed bridge sends nothing.
#include "lumara/osc/OscBridges.h"

#include "lumara/model/LumaraEnums.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The value 0 matters: a text the bridge cannot find reads as 0, which is low here.
enum class Quality : int
{
    low = 0,
    medium = 1,
    high = 2,
};

// Bridges are given the address of this table, so it has to outlive them; as a constant of the
// namespace it does.
const std::map<Quality, juce::String> qualityTexts {
    { Quality::low, "stream_low" },
    { Quality::medium, "stream_medium" },
    { Quality::high, "stream_high" },
};

// Every emission of a property's two signals, as another listener sees them.
struct Listener
{
    // Works for any property type with a value_type and the two signals. The slots capture this,
    // so a Listener must stay where it was built.
    template <typename P>
    explicit Listener(P& property)
    {
        using T = typename P::value_type;
        links.emplace_back(property.changing.connect([this](const T&) { ++changing; }));
        links.emplace_back(property.changed.connect([this](const T&) { ++changed; }));
    }

    int changing = 0;
    int changed = 0;
    // Declared last and so destroyed first: the slots are gone before the counters they write to.
    std::vector<sigslot::scoped_connection> links;
};

// Each case gets a fresh property holding 7 and its own bridge. The expected lists separate a real
// change from a forced emission: set(7) sends nothing, while setAlways(7) and notify() both send
// 7.
TEST(OscPropertyBridge, SendsOncePerEmissionOfThePostChangeSignal)
{
    struct Case
    {
        const char* name;
        std::function<void(Property_Base<int>&)> action;
        std::vector<int> sent;
    };
    const std::vector<Case> cases {
        { "set to a new value", [](Property_Base<int>& p) { p.set(4); }, { 4 } },
        { "set to the value held", [](Property_Base<int>& p) { p.set(7); }, {} },
        { "setAlways with the value held", [](Property_Base<int>& p) { p.setAlways(7); }, { 7 } },
        { "notify", [](Property_Base<int>& p) { p.notify(); }, { 7 } },
        { "two changes",
          [](Property_Base<int>& p) {
              p.set(1);
              p.set(2);
          },
          { 1, 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Property_Base<int> property { 7 };
        std::vector<int> sent;
        OSCPropertyBridge<int, int> bridge(property, [&](int v) { sent.push_back(v); });
        c.action(property);
        EXPECT_EQ(sent, c.sent);
    }
}

// The listener is needed beside the send counter: a bridge that silenced its own slot but still
// emitted would also show no sends, yet would disturb other listeners.
TEST(OscPropertyBridge, ReceivedEqualValueFiresNoSignal)
{
    Property_Base<int> property { 7 };
    int sends = 0;
    OSCPropertyBridge<int, int> bridge(property, [&](int) { ++sends; });
    Listener listener(property);

    bridge.SetFromRemote(7);

    EXPECT_EQ(listener.changing, 0);
    EXPECT_EQ(listener.changed, 0);
    EXPECT_EQ(sends, 0);
}

TEST(OscPropertyBridge, ReceivedNewValueReachesOtherListenersAndIsNotSentBack)
{
    Property_Base<int> property { 7 };
    std::vector<int> sent;
    OSCPropertyBridge<int, int> bridge(property, [&](int v) { sent.push_back(v); });
    Listener listener(property);

    bridge.SetFromRemote(9);

    EXPECT_EQ(property.get(), 9);
    EXPECT_EQ(listener.changing, 1);
    EXPECT_EQ(listener.changed, 1);
    EXPECT_TRUE(sent.empty());

    // The bridge's slot is unblocked again afterwards.
    property.set(10);
    // The list holds 10 alone, so the 9 from the console was not merely held back and sent with
    // the next change.
    EXPECT_EQ(sent, std::vector<int> { 10 });
}

// The converters are tested for presence first, since calling an empty std::function throws.
TEST(OscPropertyBridge, SameTypeConvertsBothWaysUnchanged)
{
    Property_Base<juce::String> property;
    OSCPropertyBridge<juce::String, juce::String> bridge(property, [](const juce::String&) {});
    ASSERT_TRUE(bridge.toRemote);
    ASSERT_TRUE(bridge.fromRemote);
    EXPECT_EQ(bridge.toRemote("a b"), "a b");
    // The C++ literal stands for the four characters C:\x; a conversion that treated the backslash
    // as an escape would change them.
    EXPECT_EQ(bridge.fromRemote("C:\\x"), "C:\\x");

    bridge.SetFromRemote("Studio");
    EXPECT_EQ(property.get(), "Studio");
}

// Matching is exact: other letter case, a leading space, the empty text and an unknown name all
// give low, the value 0.
TEST(OscPropertyBridge, TextOfAnEnumerationReadsBackToItsValue)
{
    struct Case
    {
        const char* text;
        Quality expected;
    };
    // From high, so that every result other than high shows a change.
    const std::vector<Case> cases {
        { "stream_low", Quality::low },   { "stream_medium", Quality::medium },
        { "stream_high", Quality::high }, { "STREAM_HIGH", Quality::low }, // letter case counts
        { " stream_high", Quality::low }, { "", Quality::low },
        { "stream_ultra", Quality::low },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Property_Base<Quality> property { Quality::high };
        int sends = 0;
        OSCPropertyBridge<Quality, juce::String> bridge(
            property, [&](Quality) { ++sends; }, &qualityTexts);
        bridge.SetFromRemote(c.text);
        EXPECT_EQ(property.get(), c.expected);
        // Includes the case where the value changed from high to low, so a received text is not
        // echoed.
        EXPECT_EQ(sends, 0);
    }
}

TEST(OscPropertyBridge, TextSharedByTwoValuesReadsAsTheSmaller)
{
    // The initialiser names high first, but a std::map orders by key, so medium (1) comes before
    // high (2). The result below therefore does not depend on the order written here.
    const std::map<Quality, juce::String> shared { { Quality::high, "same" }, { Quality::medium, "same" } };
    Property_Base<Quality> property { Quality::low };
    OSCPropertyBridge<Quality, juce::String> bridge(
        property, [](Quality) {}, &shared);
    bridge.SetFromRemote("same");
    EXPECT_EQ(property.get(), Quality::medium);
}

// The property starts at high so that the fallback to 0 is visible: even a text that the usual
// table knows gives low when no table is passed.
TEST(OscPropertyBridge, TextBridgeWithoutTableReadsEveryTextAsZero)
{
    Property_Base<Quality> property { Quality::high };
    OSCPropertyBridge<Quality, juce::String> bridge(
        property, [](Quality) {}, nullptr);
    EXPECT_FALSE(bridge.toRemote) << "the sender gives the text itself";
    bridge.SetFromRemote("stream_high");
    EXPECT_EQ(property.get(), Quality::low);
}

// The send function gets the enumeration value and not its text, even though the bridge's remote
// type is a string. Turning it into text is left to the sender.
TEST(OscPropertyBridge, TextBridgeSendsTheValue)
{
    Property_Base<Quality> property { Quality::low };
    std::vector<Quality> sent;
    OSCPropertyBridge<Quality, juce::String> bridge(
        property, [&](Quality q) { sent.push_back(q); }, &qualityTexts);
    property.set(Quality::high);
    EXPECT_EQ(sent, std::vector<Quality> { Quality::high });
}

TEST(OscPropertyBridge, EnumerationAsIntConvertsBothWays)
{
    using State = LumaraEnums::LogsStateType;
    Property_Base<State> property { State {} };
    std::vector<State> sent;
    OSCPropertyBridge<State, int> bridge(property, [&](State s) { sent.push_back(s); });

    ASSERT_TRUE(bridge.toRemote);
    // The number crosses as it is, without a table, in both directions: 7 out here, 5 and -3 in
    // below.
    EXPECT_EQ(bridge.toRemote(State(7)), 7);
    bridge.SetFromRemote(5);
    EXPECT_EQ(property.get(), State(5));
    bridge.SetFromRemote(-3); // no range: the console's meaning
    EXPECT_EQ(property.get(), State(-3));
    // Neither received number was sent back; the local change that follows is the first to be
    // sent.
    EXPECT_TRUE(sent.empty());

    property.set(State(2));
    EXPECT_EQ(sent, std::vector<State> { State(2) });
}

// The bridge is held by pointer so that it can end before the property does, which a plain local
// declared after it could not show.
TEST(OscPropertyBridge, DestroyedBridgeSendsNothingAndLeavesNoSlot)
{
    Property_Base<int> property { 0 };
    int sends = 0;
    auto bridge = std::make_unique<OSCPropertyBridge<int, int>>(property, [&](int) { ++sends; });
    EXPECT_EQ(property.changed.slot_count(), 1u);

    bridge.reset();
    property.set(3);
    // Emits although the value is already 3, so the property has emitted twice since the bridge
    // ended, and neither reached the counter.
    property.setAlways(3);

    EXPECT_EQ(sends, 0);
    EXPECT_EQ(property.changed.slot_count(), 0u);
}

// A null send function makes an empty std::function, which throws std::bad_function_call when
// called. The test holds the bridge to checking for it on a local change and on a direct Send.
TEST(OscPropertyBridge, WithoutSendFunctionAChangeIsHarmless)
{
    Property_Base<int> property { 0 };
    OSCPropertyBridge<int, int> bridge(property, nullptr);
    EXPECT_NO_THROW(property.set(1));
    EXPECT_NO_THROW(bridge.Send(2));
    EXPECT_EQ(property.get(), 1);
}

TEST(OscSignalBridge, LocalEmissionIsSentOnce)
{
    sigslot::signal_st<> command;
    int sends = 0;
    OSCSignalBridge bridge(command, [&] { ++sends; });
    command();
    EXPECT_EQ(sends, 1);
}

// The second slot proves that the emission took place; without it, a bridge that did nothing at
// all would pass the zero-sends check.
TEST(OscSignalBridge, EmitFromRemoteRunsOtherSlotsOnceAndSendsNothing)
{
    sigslot::signal_st<> command;
    int sends = 0;
    int others = 0;
    OSCSignalBridge bridge(command, [&] { ++sends; });
    sigslot::scoped_connection other = command.connect([&] { ++others; });

    bridge.EmitFromRemote();
    EXPECT_EQ(others, 1);
    EXPECT_EQ(sends, 0);

    command(); // unblocked again
    EXPECT_EQ(others, 2);
    EXPECT_EQ(sends, 1);
}

// Here the whole signal is blocked by someone else, apart from the bridge's own slot. The bridge
// must not lift that outer block, and must still release its own slot although nothing ran.
TEST(OscSignalBridge, EmitFromRemoteOnABlockedSignalRunsNothing)
{
    sigslot::signal_st<> command;
    int sends = 0;
    int others = 0;
    OSCSignalBridge bridge(command, [&] { ++sends; });
    sigslot::scoped_connection other = command.connect([&] { ++others; });

    command.block();
    bridge.EmitFromRemote();
    command.unblock();

    EXPECT_EQ(others, 0);
    EXPECT_EQ(sends, 0);
    // With both blocks gone, a local emission reaches the bridge again.
    command();
    EXPECT_EQ(sends, 1) << "the bridge's slot is not left blocked";
}

TEST(OscSignalBridge, DestroyedBridgeSendsNothingAndLeavesNoSlot)
{
    sigslot::signal_st<> command;
    int sends = 0;
    auto bridge = std::make_unique<OSCSignalBridge>(command, [&] { ++sends; });
    EXPECT_EQ(command.slot_count(), 1u);
    bridge.reset();
    command();
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(command.slot_count(), 0u);
}

TEST(OscSignalBridge, WithoutSendFunctionAnEmissionIsHarmless)
{
    sigslot::signal_st<> command;
    OSCSignalBridge bridge(command, nullptr);
    EXPECT_NO_THROW(command());
}

// A signal holds no value to compare with, so the repeated 3 is sent twice, whereas a property set
// to the value it holds sends nothing.
TEST(OscSignalBridgeInt, ForwardsEveryEmittedValue)
{
    sigslot::signal_st<int> command;
    std::vector<int> sent;
    auto bridge = std::make_unique<OSCSignalBridgeT<int>>(command, [&](int v) { sent.push_back(v); });
    command(3);
    command(3);
    command(-1);
    EXPECT_EQ(sent, (std::vector<int> { 3, 3, -1 }));

    // After the bridge ends, the value 4 must not lengthen the list, and its slot must be gone
    // from the signal.
    bridge.reset();
    command(4);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(command.slot_count(), 0u);
}

} // namespace
