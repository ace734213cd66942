/*
 * Ties the mixer's records to the OSC link in the sending direction: each leaf table row gets a
 * bridge per record it applies to, and a value that a bridge reports leaves as one OSC message.
 * The constructor fills the name tables, then builds the bridges source by source and last the two
 * master sets. A bridge calls its Sender, which passes four small indices to SendFrom; MakeMessage
 * picks the address form by family and looks the texts up in the name tables. The receive path
 * uses the same tables and bridges, so a change to a row changes both directions. Construction and
 * destruction belong on the message thread.
 */
#include "lumara/mixer/AudioMixerOscRemoteControl.h"

#include "common/ThreadChecks.h"
#include "lumara/osc/OscConnection.h"
#include "lumara/osc/OscPacket.h"
#include "lumara/mixer/MixerLeaves.h"

#include <juce_osc/juce_osc.h>

#include <type_traits>
#include <utility>
#include <variant>

namespace ml = mixer_leaves;
using Mixer = AudioMixerOscRemoteControl;
using ml::Family;

namespace {

// The value as the message carries it: every integer and enumeration as an
// int holding its 32 bits (an unsigned above 2147483647 as its two's
// complement), a float widened to double (narrowed back unchanged when
// appended), the name as its UTF-8 text.
template <typename T>
juce::var carrierOf(const T& value)
{
    // The type is chosen at compile time, with bool taken out before the last branch would turn it
    // into an int. Example: a 32-bit unsigned 4294967295 travels as -1, and the cast in valueOf
    // gives 4294967295 again. A 64-bit integer would lose its upper half here.
    if constexpr (std::is_same_v<T, bool>)
        return juce::var(value);
    else if constexpr (std::is_same_v<T, float>)
        return juce::var(static_cast<double>(value));
    else if constexpr (std::is_same_v<T, std::string>)
        return juce::var(juce::String::fromUTF8(value.data(), static_cast<int>(value.size())));
    else
        return juce::var(static_cast<int>(value));
}

} // namespace

// What a bridge calls with each new value. Plain and small, so that
// std::function holds it in place: one allocation less for each of the
// 3,953 bridges.
struct AudioMixerOscRemoteControl::Sender
{
    // A plain pointer that owns nothing: the mixer must stay at its address, and outlive the
    // bridges, for as long as one of them can call.
    const AudioMixerOscRemoteControl* owner;
    Family family;
    std::uint8_t send; // the mix send, for the submix family
    std::uint8_t source;
    // The row's key, not its position in the table; build sets it, so the 0 given in the
    // constructor is a placeholder.
    std::uint8_t leaf;

    template <typename T>
    void operator()(const T& value) const
    {
        // The value's C++ type ends here: from SendFrom on, the code handles a juce::var and needs
        // no templates.
        owner->SendFrom(*this, carrierOf(value));
    }

    // An action carries no value: it leaves as one float 0.
    void operator()() const { owner->SendFrom(*this, juce::var()); }
};

static_assert(Mixer::sourceCount <= 255 && Mixer::mixCount <= 255, "the sender's indices are bytes");

namespace {

// Lets namesOf serve leaf rows and buses alike. For a Bus the plain overload below is the better
// match and is taken instead of this template.
template <typename Row>
const char* nameOf(const Row& row)
{
    return row.leaf;
}

const char* nameOf(const ml::Bus& bus)
{
    return bus.name;
}

template <typename Row, std::size_t N>
Mixer::LeafNames namesOf(const std::array<Row, N>& rows)
{
    Mixer::LeafNames names;
    // Keys must be distinct within a table: applyLeaf stops at the first row with a key, so the
    // bridge of a second one would get no received value. The texts must be ASCII, which is what
    // juce::String expects of a plain char pointer.
    for (const auto& row : rows)
        names.emplace(row.key, juce::String(nameOf(row)));
    return names;
}

template <typename Record, typename Bridges, typename T, typename S>
void make(const ml::Value<Record, Bridges, T>& value, Record& record, Bridges& bridges, const S& sender)
{
    // The row holds pointers to members, so the same row serves every record of its type. T comes
    // from the row as well: a row whose type does not fit the record's member fails to compile.
    bridges.*value.bridge = std::make_unique<OSCPropertyBridge<T, T>>(record.*value.member, sender);
}

template <typename Record, typename Bridges, typename S>
void make(const ml::Action<Record, Bridges>& action, Record& record, Bridges& bridges, const S& sender)
{
    // The counterpart for rows without a value: the bridge calls the sender's operator() that
    // takes no argument.
    bridges.*action.bridge = std::make_unique<OSCSignalBridge>(record.*action.signal, sender);
}

// One bridge per row, each sender with the row's key.
template <typename Row, std::size_t N, typename Record, typename Bridges, typename S>
void build(const std::array<Row, N>& rows, Record& record, Bridges& bridges, S sender)
{
    // sender is this call's own copy and changes with each row. The std::function of a bridge
    // copies it when it is made, so the bridge keeps the leaf of its own row.
    for (const auto& row : rows)
    {
        // The static_assert on the indices covers sources and sends, not keys: these must stay
        // within 0 to 255. A key of 256 would become 0 and send under another leaf's name.
        sender.leaf = static_cast<std::uint8_t>(row.key);
        std::visit([&](const auto& carried) { make(carried, record, bridges, sender); }, row.carried);
    }
}

const juce::String& textOf(const Mixer::LeafNames& table, int key)
{
    // Static, because the function returns a reference: a local empty string would be gone before
    // the caller reads it.
    static const juce::String none;
    const auto found = table.find(key);
    return found != table.end() ? found->second : none;
}

// "/<source + 1>/": decimal, no sign, no leading zeros.
void AppendSourceIndex(juce::String& address, int source)
{
    // Source 0 gives "/1/" and source 11 gives "/12/"; sourceOfSegment takes the 1 off again on
    // receipt. Both slashes are written here, so callers add none around the number.
    address << '/' << (source + 1) << '/';
}

juce::OSCMessage messageWith(const juce::String& address, const juce::var& value)
{
    // Fixed texts, table texts and digits: nothing an address pattern
    // refuses. The pattern drops a trailing "/" left by a missing key.
    juce::OSCMessage message { juce::OSCAddressPattern(address) };
    // The value is the only argument, at index 0, where HandleOscMessage looks for it in the path
    // forms.
    Osc::addOscArgument(message, value);
    return message;
}

juce::OSCMessage indexedMessage(const char* family, const Mixer::LeafNames& leaves, int source, int leaf,
                                const juce::var& value)
{
    juce::String address(family);
    // Room for the usual address in one allocation, not a limit: a longer one still grows.
    address.preallocateBytes(64);
    AppendSourceIndex(address, source);
    address += textOf(leaves, leaf);
    return messageWith(address, value);
}

} // namespace

Mixer::SourceBridges::SourceBridges() = default;

// The actions, the inputs' sets, the sends from the last, then (as members)
// the processing and the channel bridges.
Mixer::SourceBridges::~SourceBridges()
{
    // The body of a destructor runs before the members go, which is what puts these ahead of the
    // processing and the channel bridges. A reset of an empty pointer does nothing, so a source
    // without wireless or USB set needs no test.
    reset.reset();
    unlink.reset();
    link.reset();
    usbHosting.reset();
    wireless.reset();
    // One by one from the back, since the standard does not fix the order in which a vector
    // destroys its elements.
    while (!mixes.empty())
        mixes.pop_back();
}

AudioMixerOscRemoteControl::AudioMixerOscRemoteControl(AudioSources& sources, LevelonInfo& levelon,
                                                       LumaraSystemRecords::AudioDelay& delay, Osc::Connection& c)
    : sourceLeafNames(namesOf(ml::sourceRows)),
      wirelessLeafNames(namesOf(ml::wirelessRows)),
      usbHostingLeafNames(namesOf(ml::usbHostingRows)),
      dspLeafNames(namesOf(ml::dspRows)),
      hpfLeafNames(namesOf(ml::hpfRows)),
      deesserLeafNames(namesOf(ml::deesserRows)),
      eqLeafNames(namesOf(ml::eqRows)),
      gateLeafNames(namesOf(ml::gateRows)),
      compLeafNames(namesOf(ml::compRows)),
      zarnexLeafNames(namesOf(ml::zarnexRows)),
      panLeafNames(namesOf(ml::panRows)),
      busNames(namesOf(ml::buses)),
      sendLeafNames(namesOf(ml::sendRows)),
      delayLeafNames(namesOf(ml::delayRows)),
      connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // With an 8-byte pointer and an int-sized Family the fields end at byte 15 and are padded to
    // 16: one more byte would fit, a further int would not.
    static_assert(std::is_trivially_copyable_v<Sender> && sizeof(Sender) <= 16, "std::function keeps no more in place");
    sourceBridges.reserve(sources.size());
    // Runs to sourceCount whatever the size of sources, so sources must hold at least that many
    // entries.
    for (int i = 0; i < sourceCount; ++i)
    {
        auto& source = sources[std::size_t(i)];
        // The set lives on the heap, so this reference and the bridges stay where they are if the
        // vector grows.
        auto& set = *sourceBridges.emplace_back(std::make_unique<SourceBridges>());
        const auto index = static_cast<std::uint8_t>(i);
        build(ml::sourceRows, source, set, Sender { this, Family::source, 0, index, 0 });

        set.processing = std::make_unique<ProcessingBridges>();
        // The blocks differ in row, record and group types, hence the generic lambda.
        // HandleAudioProcessing walks the same list, so a block added there is both sent and
        // received.
        ml::forEachBlock([&](const auto& block) {
            build(*block.rows, source.channelProcessing.*block.record, (*set.processing).*block.group,
                  Sender { this, block.family, 0, index, 0 });
        });

        set.mixes.reserve(std::size_t(mixCount));
        for (int k = 0; k < mixCount; ++k)
            build(ml::sendRows, source.mixes[std::size_t(k)], *set.mixes.emplace_back(std::make_unique<MixBridges>()),
                  Sender { this, Family::submix, static_cast<std::uint8_t>(k), index, 0 });

        // Both ranges include their last source, and a source gets at most one of the two sets.
        // For the others the pointers stay null, which the receive handlers test before use.
        if (i >= firstWirelessSource && i <= lastWirelessSource)
        {
            set.wireless = std::make_unique<WirelessBridges>();
            build(ml::wirelessRows, source.wireless, *set.wireless, Sender { this, Family::wireless, 0, index, 0 });
        }
        else if (i >= firstUsbHostingSource && i <= lastUsbHostingSource)
        {
            set.usbHosting = std::make_unique<UsbHostingBridges>();
            // These rows bind to members of the source itself, while the wireless rows bind to its
            // wireless record.
            build(ml::usbHostingRows, source, *set.usbHosting, Sender { this, Family::usbHosting, 0, index, 0 });
        }
    }

    levelonBridges = std::make_unique<LevelonBridges>();
    // The same rows as a channel's compressor block, bound to another record; the family alone
    // leads to the master address. Source and send are 0 because the master forms do not read
    // them.
    build(ml::compRows, levelon, *levelonBridges, Sender { this, Family::masterComp, 0, 0, 0 });
    delayBridges = std::make_unique<DelayBridges>();
    build(ml::delayRows, delay, *delayBridges, Sender { this, Family::masterDelay, 0, 0, 0 });
}

AudioMixerOscRemoteControl::~AudioMixerOscRemoteControl()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The reverse of the order of construction. The bridges go in the body, while the name tables
    // they send through still exist.
    delayBridges.reset();
    levelonBridges.reset();
    while (!sourceBridges.empty())
        sourceBridges.pop_back();
}

void AudioMixerOscRemoteControl::SendFrom(const Sender& sender, const juce::var& value) const
{
    // While a received show is applied the link refuses every send: nothing
    // to compose. Otherwise fire and forget: a link that is down drops it.
    if (!connection.sendingEnabled)
        return;
    connection.Send(MakeMessage(sender.family, sender.send, sender.source, sender.leaf, value));
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeMessage(Family family, int send, int source, int leaf,
                                                         const juce::var& value) const
{
    // Without a default label, a compiler that checks switches over enumerations can point out a
    // family added without a case. Only submix uses send, and the two master families ignore
    // source.
    switch (family)
    {
        case Family::source: return MakeSourceMessage(source, leaf, value);
        case Family::wireless: return MakeWirelessSourceMessage(source, leaf, value);
        case Family::usbHosting: return MakeUsbHostingSourceMessage(source, leaf, value);
        case Family::dsp: return MakeDspMessage(source, leaf, value);
        case Family::hpf: return MakeHpfMessage(source, leaf, value);
        case Family::deesser: return MakeDeesserMessage(source, leaf, value);
        case Family::eq: return MakeEqMessage(source, leaf, value);
        case Family::gate: return MakeGateMessage(source, leaf, value);
        case Family::comp: return MakeCompMessage(source, leaf, value);
        case Family::zarnex: return MakeZarnexMessage(source, leaf, value);
        case Family::pan: return MakePanMessage(source, leaf, value);
        case Family::submix: return MakeSubmixMessage(send, source, leaf, value);
        case Family::masterComp: return MakeMasterCompMessage(leaf, value);
        case Family::masterDelay: return MakeMasterDelayMessage(leaf, value);
    }
    return MakeSourceMessage(source, leaf, value); // not reached: every family is above
}

namespace {

// "/audioProcessing/<source + 1>/<block>/<leaf>", the block's name and leaf
// table from its row of the block list.
juce::OSCMessage blockMessage(const Mixer& mixer, Family family, int source, int leaf, const juce::var& value)
{
    juce::String address(ml::processingFamily);
    address.preallocateBytes(64);
    AppendSourceIndex(address, source);
    // The block with the wanted family adds its name and leaf, the others add nothing. Two blocks
    // of one family would both append, so each family may stand in the list once.
    ml::forEachBlock([&](const auto& block) {
        if (block.family == family)
            address << block.name << '/' << textOf(mixer.*block.leaves, leaf);
    });
    return messageWith(address, value);
}

} // namespace

juce::OSCMessage AudioMixerOscRemoteControl::MakeSourceMessage(int source, int leaf, const juce::var& value) const
{
    return indexedMessage(ml::sourceFamily, sourceLeafNames, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeWirelessSourceMessage(int source, int leaf,
                                                                       const juce::var& value) const
{
    // The source is not checked against the wireless range here. The constructor makes wireless
    // senders only for sources inside it, and HandleWirelessAudioSource refuses the rest.
    return indexedMessage(ml::wirelessFamily, wirelessLeafNames, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeUsbHostingSourceMessage(int source, int leaf,
                                                                         const juce::var& value) const
{
    return indexedMessage(ml::usbHostingFamily, usbHostingLeafNames, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeDspMessage(int source, int leaf, const juce::var& value) const
{
    // The block's name is not given here or in the composers down to MakePanMessage: the family is
    // enough for blockMessage to find both name and leaf table.
    return blockMessage(*this, Family::dsp, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeHpfMessage(int source, int leaf, const juce::var& value) const
{
    return blockMessage(*this, Family::hpf, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeDeesserMessage(int source, int leaf, const juce::var& value) const
{
    return blockMessage(*this, Family::deesser, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeEqMessage(int source, int leaf, const juce::var& value) const
{
    return blockMessage(*this, Family::eq, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeGateMessage(int source, int leaf, const juce::var& value) const
{
    return blockMessage(*this, Family::gate, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeCompMessage(int source, int leaf, const juce::var& value) const
{
    return blockMessage(*this, Family::comp, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeZarnexMessage(int source, int leaf, const juce::var& value) const
{
    return blockMessage(*this, Family::zarnex, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakePanMessage(int source, int leaf, const juce::var& value) const
{
    return blockMessage(*this, Family::pan, source, leaf, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeSubmixMessage(int send, int source, int leaf,
                                                               const juce::var& value) const
{
    juce::String address(ml::submixFamily);
    address.preallocateBytes(64);
    // A send without a bus would leave "//" in the address; every send has one.
    address << '/' << textOf(busNames, send);
    // The bus goes before the source, the order in which HandleOscMessage takes the segments off.
    // Send 2 of source 0 gives the family, the text of bus 2, then "/1/" and the leaf. A bus text
    // must hold no "/", since nameSegment cuts at the first one.
    AppendSourceIndex(address, source);
    address += textOf(sendLeafNames, leaf);
    return messageWith(address, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeMasterCompMessage(int leaf, const juce::var& value) const
{
    juce::String address(ml::masterFamily);
    // No source segment: the block name follows the family directly. HandleMasterAudioProcessing
    // compares with the same constant and uses the same leaf table.
    address << '/' << ml::masterCompBlock << '/' << textOf(compLeafNames, leaf);
    return messageWith(address, value);
}

juce::OSCMessage AudioMixerOscRemoteControl::MakeMasterDelayMessage(int leaf, const juce::var& value) const
{
    juce::String address(ml::masterFamily);
    // leaf must be a key of the delay rows; a key the table lacks adds no text and the address
    // ends at the block.
    address << '/' << ml::masterDelayBlock << '/' << textOf(delayLeafNames, leaf);
    return messageWith(address, value);
}
