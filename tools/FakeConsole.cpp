/*
 * Builds random console state trees from a seed and keeps one such tree in step with a program
 * over HID reports. Incoming chunks are queued under the mutex by onOutputReport(), joined into
 * messages by processPending() on the message thread, and then applied to the tree or answered
 * with a full sync. The console's own changes go the other way, through the Synchroniser and
 * sendMessage(), cut into chunks of report 4. The applying flag tells the two directions apart:
 * while it is set, changes are reported to an observer and not sent back.
 */
#include "tools/FakeConsole.h"

#include "common/ThreadChecks.h"
#include "engine/UsbVendorIds.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/VocabularyList.h"

#include <cstring>
#include <map>

namespace hidsim {

namespace {

constexpr std::size_t chunkBytes = 255;
constexpr std::uint8_t programReport = 3;
constexpr std::uint8_t consoleReport = 4;
constexpr std::uint16_t consoleProductId = 48; // a flagship console
constexpr std::uint32_t maxMessage = 64u << 20;

// One node type of the vocabulary and its property names. The pointers are to string literals made
// by the macros below, so they stay valid for the whole run.
struct Group
{
    const char* type;
    std::vector<const char*> properties;
};

std::vector<Group> vocabularyGroups()
{
    std::vector<Group> groups;
// The vocabulary macro calls these in its own order. FAKE_PROP adds to the last group, so a node
// has to come before its properties; families add nothing.
#define FAKE_FAMILY(name)
#define FAKE_NODE(name) groups.push_back({ #name, {} });
#define FAKE_PROP(name) groups.back().properties.push_back(#name);
    SYNC_VOCABULARY(FAKE_FAMILY, FAKE_NODE, FAKE_PROP)
#undef FAKE_FAMILY
#undef FAKE_NODE
#undef FAKE_PROP
    return groups;
}

// The first rule that fits wins, so their order matters. Fixed and index values draw nothing from
// r, so moving a name from one rule to another also shifts the values drawn after it for the same
// seed.
juce::var valueFor(const juce::String& name, int instance, juce::Random& r)
{
    if (name == "wifiPSK" || name.containsIgnoreCase("Password"))
        return juce::var("placeholder");
    if (name.endsWith("Idx") || name == "showUID" || name == "channelIndex")
        return juce::var(instance);
    if (name.contains("Colour"))
        return juce::var(juce::String::toHexString(static_cast<int>(r.nextInt())));
    // The match is case-sensitive: a name ending in "Version" does not end in "On" and goes on to
    // the text rule below.
    if (name.endsWith("On") || name.startsWith("is") || name.contains("Mute") || name.contains("Enable"))
        return juce::var(r.nextBool());
    if (name.contains("Level") || name.contains("Gain") || name.contains("Threshold"))
        return juce::var(r.nextDouble());
    if (name.contains("Name") || name.contains("Version") || name.contains("Address") || name.contains("SN")
        || name.contains("Path") || name.contains("UUID"))
        return juce::var(name + " " + juce::String(instance));
    // The mask clears the top bits, so the value is not negative.
    if (name.contains("Time") || name.contains("Capacity") || name.contains("Free"))
        return juce::var(static_cast<juce::int64>(r.nextInt64() & 0xFFFFFFFFFFFFLL));
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    if (name.contains("Signal"))
        return juce::var(juce::MemoryBlock("\x01\x05\x01\x00\x00\x00\x00\x01\x01\x03", 10));
    return juce::var(r.nextInt(100));
}

// A type that is not listed gets one node.
int instancesOf(const juce::String& type)
{
    static const std::map<juce::String, int> counts { { "HEADPHONE", 4 },  { "MIXMINUSES", 13 }, { "CHANNEL", 10 },
                                                      { "INPUTSOURCE", 20 }, { "TIDELSTREAMMIX", 19 }, { "MIX", 247 },
                                                      { "PAD", 24 },       { "SHOW", 4 },        { "FXPRESET", 6 },
                                                      { "EFFECTS_PARAMETERS", 8 }, { "SIPPHONEBOOK", 5 },
                                                      { "STORAGEVOLUME", 3 }, { "FADER", 10 }, { "POT", 10 },
                                                      { "METER", 10 }, { "PADBUTTON", 6 }, { "SIPCALLSLOTS", 3 },
                                                      { "RADIOTX", 2 } };
    const auto it = counts.find(type);
    return it == counts.end() ? 1 : it->second;
}

// Which node the nodes of a type hang under; the root otherwise.
const char* parentOf(const juce::String& type)
{
    static const std::map<juce::String, const char*> parents { { "FADER", "PHYSICALINTERFACE" }, { "STORAGEVOLUME", "SYSTEM" },
                                                               { "RADIOTX", "RADIO" }, { "SIPREGISTRATION", "SIPCALLING" },
                                                               { "PAD", "SOUNDPADS" }, { "SHOW", "SHOWS" },
                                                               { "FXPRESET", "FXPRESETS" }, { "EFFECTS_PARAMETERS", "PADEFFECTS" },
                                                               { "SIPPHONEBOOK", "SIPPHONEBOOKARRAY" } };
    const auto it = parents.find(type);
    return it == parents.end() ? nullptr : it->second;
}

// Independent of the program's codec on purpose.
void cutIntoChunks(const void* data, std::size_t size, const std::function<void(std::vector<std::uint8_t>)>& out)
{
    // The first chunk begins with the message length in four bytes, and each chunk is padded with
    // zeros to 255. A message of 600 bytes goes as 251, 255 and 94 bytes, the last followed by 161
    // zeros. An empty message sends no chunk.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t offset = 0;
    bool first = true;
    while (offset < size)
    {
        std::vector<std::uint8_t> chunk(chunkBytes, 0);
        std::size_t at = 0;
        if (first)
        {
            const auto n = static_cast<std::uint32_t>(size);
            std::memcpy(chunk.data(), &n, 4); // little-endian host
            at = 4;
            first = false;
        }
        const std::size_t take = std::min(chunkBytes - at, size - offset);
        std::memcpy(chunk.data() + at, bytes + offset, take);
        offset += take;
        out(std::move(chunk));
    }
}

} // namespace

// The same seed gives the same tree, as long as the vocabulary and the order of the draws stay the
// same.
juce::ValueTree FakeConsole::makeConsoleTree(std::uint32_t seed)
{
    juce::Random r(static_cast<juce::int64>(seed));
    juce::ValueTree root("Mixara");
    // The first node of each type, under which child types are hung. A ValueTree is a handle to
    // shared data, so changing an entry here changes the node in the tree.
    std::map<juce::String, juce::ValueTree> firstOfType;
    for (const auto& g : vocabularyGroups())
    {
        const juce::String type(g.type);
        const int n = instancesOf(type);
        for (int i = 0; i < n; ++i)
        {
            // A container named before its own group is made early and reused.
            const bool early = i == 0 && firstOfType[type].isValid();
            juce::ValueTree node = early ? firstOfType[type] : juce::ValueTree { juce::Identifier(type) };
            // Every source's 13 sends. The first 20 draw from the shared
            // stream as they always did, so the nodes after them keep their
            // values; the rest draw from a stream of their own.
            const bool extraMix = type == "MIX" && i >= 20;
            juce::Random mixRandom(static_cast<juce::int64>(seed) * 1000 + i);
            juce::Random& rr = extraMix ? mixRandom : r;
            for (const auto* p : g.properties)
            {
                juce::String name(p);
                if (type == "MIX" && name == "mixLevelWithAnchor")
                {
                    // The level comes from the node's usual stream but the anchor from mixRandom,
                    // so adding the anchor does not shift the shared stream. A level of 0.5 and a
                    // draw of 37 give "0.5000|0.37".
                    const auto level = valueFor(name, i, rr);
                    const auto anchor = juce::String(mixRandom.nextInt(101) / 100.0);
                    node.setProperty(juce::Identifier(name), juce::String(double(level), 4) + "|" + anchor, nullptr);
                    continue;
                }
                // The Bluetooth names after WIFISCANRESULT live on NETWORK.
                if (type == "WIFISCANRESULT" && name.startsWith("bt"))
                {
                    // Written once, from the first scan result only. The NETWORK node has to exist
                    // by now, so its group must come earlier in the vocabulary.
                    if (i == 0)
                        firstOfType["NETWORK"].setProperty(juce::Identifier(name), valueFor(name, i, r), nullptr);
                    continue;
                }
                node.setProperty(juce::Identifier(name), valueFor(name, i, rr), nullptr);
            }
            // An early node already hangs under the root and is in the map; it only needed its
            // properties.
            if (early)
                continue;
            juce::ValueTree parent = root;
            if (const char* p = parentOf(type))
            {
                // When the parent's own group has not come up yet, an empty parent is made now,
                // and that group fills it later as its first instance. Where a parent type has
                // several nodes, the children hang under the first.
                parent = firstOfType[p];
                if (!parent.isValid())
                {
                    parent = juce::ValueTree { juce::Identifier(p) };
                    root.appendChild(parent, nullptr);
                    firstOfType[p] = parent;
                }
            }
            parent.appendChild(node, nullptr);
            if (i == 0)
                firstOfType[type] = node;
        }
    }
    // The channels' own voice effects: one EFFECTS_PARAMETERS node a channel
    // at the root, beside the pads' under PADEFFECTS.
    for (const auto& g : vocabularyGroups())
    {
        // This pass comes after the main loop, so its draws from r leave the values above
        // unchanged.
        if (juce::String(g.type) != "EFFECTS_PARAMETERS")
            continue;
        for (int i = 0; i < 9; ++i)
        {
            juce::ValueTree node { juce::Identifier(g.type) };
            // Stored as the console stores them: switches, parameters
            // normalised to 0..1, the reverb's room model k as k / 5.
            for (const auto* p : g.properties)
            {
                const juce::String name(p);
                // The draw from 0 to 4 gives 0, 0.2, 0.4, 0.6 or 0.8 for the reverb model; other
                // parameters fall on hundredths from 0 to 1, both ends included.
                const juce::var v = name.endsWith("On")     ? valueFor(p, i, r)
                                    : name == "reverbModel" ? juce::var(r.nextInt(5) / 5.0)
                                                            : juce::var(r.nextInt(101) / 100.0);
                node.setProperty(juce::Identifier(p), v, nullptr);
            }
            // Set after the loop, so the index replaces whatever random value the loop may have
            // given it.
            node.setProperty("effectsIdx", i, nullptr);
            root.appendChild(node, nullptr);
        }
    }
    return root;
}

juce::ValueTree FakeConsole::makeStreamingConsoleTree(std::uint32_t seed)
{
    auto root = makeConsoleTree(seed);
    const juce::Identifier mix("MIX");
    int mixes = 0;
    for (const auto& child : root)
        mixes += child.getType() == mix ? 1 : 0;
    // Tops the root's MIX nodes up to 120. instancesOf() asks for 247, so this adds nodes only if
    // the tree came out with fewer.
    for (; mixes < 12 * 10; ++mixes)
        root.appendChild(juce::ValueTree(mix), nullptr);
    root.getOrCreateChildWithName("AUDIO", nullptr).setProperty("activeTidelMixPreset", 0, nullptr);
    root.getOrCreateChildWithName("SYSTEM", nullptr).setProperty("systemChannelSelected", 0, nullptr);
    // A stream of its own, so the levels do not depend on how many draws makeConsoleTree() made.
    juce::Random r(static_cast<juce::int64>(seed) * 7 + 56);
    for (auto child : root)
        if (child.getType() == juce::Identifier("TIDELSTREAMMIX"))
            child.setProperty("streammixmixLevel", r.nextInt(101) / 100.0, nullptr);
    return root;
}

hid::DeviceDesc FakeConsole::consoleDescription(std::string serial)
{
    hid::DeviceDesc d;
    d.vendorId = makerUsbVendorId;
    d.productId = consoleProductId;
    d.usagePage = 0xFF00;
    d.releaseNumber = 0x0100;
    d.serial = std::move(serial);
    // The 255 data bytes and one for the report id.
    d.maxInputReportSize = chunkBytes + 1;
    d.hasReportIds = true;
    return d;
}

FakeConsole::FakeConsole(juce::ValueTree initialTree) : consoleTree(std::move(initialTree))
{
    synchroniser = std::make_unique<Synchroniser>(*this, consoleTree);
    consoleTree.addListener(this);
}

FakeConsole::~FakeConsole()
{
    // Listening stops first and a pending update is cancelled, so no callback reaches a console
    // being destroyed. The synchroniser refers back to this object and goes before its members do.
    consoleTree.removeListener(this);
    cancelPendingUpdate();
    synchroniser.reset();
}

namespace {

// "SOUNDPADS.PAD[3]": each node below the root by type, with its index among
// the siblings of its type where it has any.
std::string pathOf(const juce::ValueTree& node)
{
    // Climbs from the node and puts each part in front. The root has no parent and ends the loop,
    // so the root's own path is empty.
    std::string path;
    for (auto n = node; n.getParent().isValid(); n = n.getParent())
    {
        const auto parent = n.getParent();
        int index = 0, count = 0;
        for (const auto& sibling : parent)
        {
            if (!sibling.hasType(n.getType()))
                continue;
            // Compares identity, not contents, so two siblings with equal properties still get
            // different indexes.
            if (sibling == n)
                index = count;
            ++count;
        }
        auto part = n.getType().toString().toStdString();
        if (count > 1)
            part += "[" + std::to_string(index) + "]";
        path = path.empty() ? part : part + "." + path;
    }
    return path;
}

// A one-shot trigger is told by what it carries: the call command, not its bytes.
std::string shownValue(const juce::var& value)
{
    // Binary data that does not decode to a payload falls through and is shown as plain text.
    if (value.isBinaryData())
        if (const auto payload = DecodeSignalVar(value).first; !payload.isVoid())
            return payload.toString().toStdString();
    return value.toString().toStdString();
}

} // namespace

void FakeConsole::valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& property)
{
    // Only changes that come from the program are reported; those the console makes itself are
    // passed over.
    if (!applying || !observed())
        return;
    const auto path = pathOf(node);
    reportSetting((path.empty() ? "" : path + ".") + property.toString().toStdString(),
                  shownValue(node.getProperty(property)));
}

void FakeConsole::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child)
{
    if (applying && observed())
        reportSetting(pathOf(child), "added under " + (parent.getParent().isValid() ? pathOf(parent) : "the root"));
}

void FakeConsole::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int)
{
    // The child has already left its parent, so its path is built from the parent's, and it
    // carries no index.
    if (applying && observed())
        reportSetting((parent.getParent().isValid() ? pathOf(parent) + "." : "")
                          + child.getType().toString().toStdString(),
                      "removed");
}

bool FakeConsole::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        replier = reply;
        if (reportId != programReport)
        {
            ++count.otherReports;
            return true;
        }
        auto& chunk = pendingChunks.emplace_back(bytes);
        // Brought to exactly 255 bytes, so the joining code can read the length and copy without
        // checking for short reports.
        chunk.resize(chunkBytes, 0);
    }
    // Several triggers may end in one callback, which is why processPending() empties the whole
    // queue.
    triggerAsyncUpdate();
    return true;
}

void FakeConsole::onPlugged(Replier& reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    replier = reply;
    // A new connection begins with a new message, so chunks and a half-joined message from the
    // last one would spoil its length prefix.
    pendingChunks.clear();
    joining.clear();
    expected = 0;
}

void FakeConsole::handleAsyncUpdate() { processPending(); }

void FakeConsole::processPending()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (;;)
    {
        // Each round takes one chunk under the lock. A finished message is handled after the lock
        // is released, because handling it takes the same mutex to count and to send.
        std::vector<std::uint8_t> message;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (pendingChunks.empty())
                return;
            auto chunk = std::move(pendingChunks.front());
            pendingChunks.pop_front();
            std::size_t at = 0;
            if (expected == 0)
            {
                std::uint32_t n;
                std::memcpy(&n, chunk.data(), 4);
                // A length of zero or above 64 MiB cannot start a message. The chunk is dropped
                // and the next one is read as a start.
                if (n == 0 || n > maxMessage)
                    continue;
                expected = n;
                joining.clear();
                at = 4;
            }
            // Stops at the announced length, so the padding of the last chunk is left out: for 600
            // bytes it takes 251, 255 and then 94.
            const std::size_t take = std::min<std::size_t>(chunkBytes - at, expected - joining.size());
            joining.insert(joining.end(), chunk.begin() + static_cast<long>(at), chunk.begin() + static_cast<long>(at + take));
            if (joining.size() < expected)
                continue;
            expected = 0;
            // message was empty, so the swap also leaves joining empty for the next message.
            message.swap(joining);
            received.push_back(message);
        }
        handleMessage(message);
    }
}

void FakeConsole::handleMessage(const std::vector<std::uint8_t>& message)
{
    if (onProgramMessage)
        onProgramMessage(message);
    static const std::uint8_t request[] = { 0xAD, 0x10, 0xA7, 0xB0 };
    // The size is checked as well, so a longer message that begins with the same bytes is still
    // applied as a change.
    if (message.size() == 4 && std::memcmp(message.data(), request, 4) == 0)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++count.requests;
        }
        // A request is counted even when the console is set not to answer it.
        if (answersRequests)
            synchroniser->sendFullSyncCallback();
        return;
    }

    // Listeners run inside applyChange(), so the flag has to be set around exactly this call.
    // Without it the synchroniser would send each change straight back to the program.
    applying = true;
    const bool ok = juce::ValueTreeSynchroniser::applyChange(consoleTree, message.data(), message.size(), nullptr);
    applying = false;
    std::lock_guard<std::mutex> lock(mutex);
    ++(ok ? count.changesApplied : count.changesRefused);
}

void FakeConsole::Synchroniser::stateChanged(const void* data, size_t size)
{
    if (owner.applying)
        return;
    // JUCE puts the kind of change in the first byte, where 2 is a full sync.
    const bool fullSync = size > 0 && static_cast<const std::uint8_t*>(data)[0] == 2;
    {
        std::lock_guard<std::mutex> lock(owner.mutex);
        ++owner.count.messagesSent;
        if (fullSync)
            ++owner.count.fullSyncsSent;
    }
    // Called after the lock is released, since sendMessage() takes the same mutex.
    owner.sendMessage(std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size));
}

void FakeConsole::sendFullSync()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    synchroniser->sendFullSyncCallback();
}

void FakeConsole::sendMessage(const std::vector<std::uint8_t>& message)
{
    Replier r;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The replier is copied under the lock and used without it, so the mutex is not held while
        // chunks go out.
        r = replier;
    }
    cutIntoChunks(message.data(), message.size(), [&](std::vector<std::uint8_t> chunk) { r.send(consoleReport, std::move(chunk)); });
}

bool FakeConsole::sendReport(std::uint8_t reportId, std::vector<std::uint8_t> bytes)
{
    Replier r;
    {
        std::lock_guard<std::mutex> lock(mutex);
        r = replier;
    }
    return r.send(reportId, std::move(bytes));
}

FakeConsole::Counters FakeConsole::counters() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return count;
}

std::vector<std::vector<std::uint8_t>> FakeConsole::receivedMessages() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

void FakeConsole::clearReceivedMessages()
{
    std::lock_guard<std::mutex> lock(mutex);
    received.clear();
}

// Plays the part of the console that clears remountPadStorage once it has been asked to remount.
// Its tree is a handle to the console's own, so it hears the changes the program makes there.
PadRemountResponder::PadRemountResponder(FakeConsole& console) : tree(console.tree())
{
    tree.addListener(this);
}

PadRemountResponder::~PadRemountResponder()
{
    *alive = false;
    tree.removeListener(this);
}

void PadRemountResponder::valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& name)
{
    static const juce::Identifier remount("remountPadStorage");
    // Only a true value on SYSTEM counts. Setting it back to false calls this again and ends here,
    // so there is no loop.
    if (name != remount || !node.hasType("SYSTEM") || !static_cast<bool>(node.getProperty(name)))
        return;
    ++count;
    if (!answering)
        return;
    // Posted, not done at once: while a program's change is being applied, the synchroniser sends
    // nothing, so an immediate reset would not reach the program. The flag is shared with the
    // destructor, which clears it, so a reset that runs after the responder is gone does nothing.
    juce::MessageManager::callAsync([node, flag = alive]() mutable {
        if (*flag)
            node.setProperty(remount, false, nullptr);
    });
}

} // namespace hidsim
