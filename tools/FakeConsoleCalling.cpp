/*
 * Answers call and disconnect commands found in a console's tree by writing slot properties back
 * into that tree after a delay. A property change selects the command, and placing or ending a
 * call queues closures sorted by due time, which one timer runs. Each slot has a placed flag and a
 * call counter; the answers to a placed call check both before they write. The class listens to
 * the tree it writes to, so its own writes come back through the listener, where they match
 * neither command.
 */
#include "tools/FakeConsoleCalling.h"

#include "common/JsonReader.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"

#include <algorithm>

namespace hidsim {

namespace {

using namespace SyncIds;

// Compares ASCII ranges directly, so neither the locale nor accented letters can let a character
// through.
bool isCodeCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Why the service cannot reach dest, as the slot's reason; empty when it can.
// Another console is "kelm:" and its code of one to six letters and digits;
// a SIP peer an address after "sip:" without blanks.
std::string refusalOf(const std::string& dest, const std::string& ownCode)
{
    static const std::string codePrefix = "kelm:", sip = "sip:";
    if (dest.rfind(codePrefix, 0) == 0)
    {
        const auto code = dest.substr(codePrefix.size());
        if (code.empty() || code.size() > 6 || !std::all_of(code.begin(), code.end(), isCodeCharacter))
            return "404 Not Found";
        // The code is not empty here, so a console without a code of its own never gives "486
        // Rejected".
        return juce::String(code).equalsIgnoreCase(juce::String(ownCode)) ? "486 Rejected" : "";
    }
    // The marker may stand anywhere in the text: "x sip:studio" gives the peer "studio", while
    // "sip:" alone and "sip:a b" are refused.
    const auto at = dest.find(sip);
    if (at == std::string::npos)
        return "404 Not Found";
    const auto peer = dest.substr(at + sip.size());
    return peer.empty() || peer.find(' ') != std::string::npos ? "404 Not Found" : "";
}

// The reason goes into the JSON unescaped, so it must hold no quotes or backslashes.
juce::String idleBecause(const char* reason)
{
    return juce::String("{\"state\":\"Idle\",\"reason\":\"") + reason + "\"}";
}

} // namespace

FakeConsoleCalling::FakeConsoleCalling(FakeConsole& console, Clock& c, std::string code)
    : tree(console.tree()), clock(c), ownCode(std::move(code)), timer(c, [this] { runDue(); })
{
    tree.addListener(this);
}

FakeConsoleCalling::~FakeConsoleCalling()
{
    tree.removeListener(this);
    // Queued answers capture this, so the timer must not fire once the object is going away.
    timer.stop();
}

juce::ValueTree FakeConsoleCalling::slotNode(int slot) const
{
    return synctree::getChildOfTypeAtIndex(tree, SIPCALLSLOTS, slot);
}

void FakeConsoleCalling::valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& property)
{
    // Only the program writes these two, each value a one-shot trigger.
    if (node.hasType(SIPCALLING) && property == sipOutgoingCallDetails)
        place(DecodeSignalVar(node[property]).first);
    if (!node.hasType(SIPCALLSLOTS) || property != sipSlotCallDisconnect)
        return;
    const auto asked = DecodeSignalVar(node[property]).first;
    // Only a true ends a call; false or a value of another type is ignored.
    if (!asked.isBool() || !bool(asked))
        return;
    // ValueTree equality means the same shared node, not equal contents, so slots that look alike
    // are not mixed up.
    for (int slot = 0; slot < slots; ++slot)
        if (slotNode(slot) == node)
            hangUp(slot);
}

void FakeConsoleCalling::place(const juce::var& command)
{
    // An empty command is the program taking back a call it cancels.
    const auto text = command.toString().toStdString();
    if (text.empty())
        return;
    const auto read = JsonDocument::read(text, peerTextLimits);
    const auto root = read.root();
    if (!root.isObject() || !root["dest"].isString())
        return;
    int slot = int(root["sip_slot"].integer().value_or(-1));
    if (slot < 0 || slot >= slots)
    {
        // Without a usable slot number the lowest idle slot is taken; with all of them busy slot
        // stays -1 and the check below drops the command.
        const auto idle = std::find(placed.begin(), placed.end(), false);
        slot = idle == placed.end() ? -1 : int(idle - placed.begin());
    }
    if (slot < 0 || slot >= slots || placed[size_t(slot)])
        return;

    const juce::String dest = juce::String::fromUTF8(root["dest"].text().data(), int(root["dest"].text().size()));
    const auto refusal = refusalOf(dest.toStdString(), ownCode);
    const double kbps = double(root["bitrate"].integer().value_or(128000)) / 1000.0;
    // The slot is taken at once, before any answer is written, so a second command in the same
    // moment already finds it busy.
    placed[size_t(slot)] = true;
    const auto thisCall = ++call[size_t(slot)];
    // Tells whether the call this answer belongs to still holds the slot. If call 1 is hung up and
    // the slot used again, the counter stands at 3, so the late answers of call 1 do nothing.
    const auto current = [this, slot, thisCall] { return placed[size_t(slot)] && call[size_t(slot)] == thisCall; };
    after(answerMs, [this, slot, dest, current] {
        if (current())
            slotNode(slot)
                .setProperty(sipSlotCallAddress, dest, nullptr)
                .setProperty(sipSlotCallUUID, juce::Uuid().toDashedString(), nullptr)
                .setProperty(sipSlotCallIsHost, false, nullptr)
                .setProperty(sipSlotCallState, "Connecting", nullptr);
    });
    // Counted from the command, not from "Connecting": the slot connects at 1 ms and is settled at
    // 3000 ms. A refused address passes through "Connecting" too.
    after(ringMs, [this, slot, refusal, kbps, current] {
        if (!current())
            return;
        auto node = slotNode(slot);
        if (!refusal.empty())
        {
            // Freed before the tree is written, because listeners run inside setProperty and may
            // place the next call there.
            placed[size_t(slot)] = false;
            node.setProperty(sipSlotCallAddress, juce::String(), nullptr)
                .setProperty(sipSlotCallState, idleBecause(refusal.c_str()), nullptr);
            return;
        }
        node.setProperty(sipSlotCallQuality, 2, nullptr)
            .setProperty(sipSlotCallBitrate, kbps, nullptr)
            .setProperty(sipSlotCallJitter, 4.0, nullptr)
            .setProperty(sipSlotCallPacketLoss, 0.0, nullptr)
            .setProperty(sipSlotCallState, "Active", nullptr);
    });
}

void FakeConsoleCalling::hangUp(int slot)
{
    if (!placed[size_t(slot)])
        return;
    placed[size_t(slot)] = false;
    // Makes the answers still queued for the ended call stale.
    ++call[size_t(slot)];
    after(answerMs, [this, slot] {
        slotNode(slot)
            .setProperty(sipSlotCallQuality, 0, nullptr)
            .setProperty(sipSlotCallBitrate, 0.0, nullptr)
            .setProperty(sipSlotCallJitter, 0.0, nullptr)
            .setProperty(sipSlotCallAddress, juce::String(), nullptr)
            .setProperty(sipSlotCallUUID, juce::String(), nullptr)
            .setProperty(sipSlotCallState, idleBecause("Local drop"), nullptr);
    });
}

void FakeConsoleCalling::after(int ms, std::function<void()> answer)
{
    due.push_back({ clock.nowMs() + ms, std::move(answer) });
    // The sort must be stable: a hang-up and a new call in the same millisecond fall due together,
    // and "Idle" has to be written before "Connecting".
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    timer.stop();
    // An answer that is already overdue still waits 1 ms, so the timer never gets zero or a
    // negative delay.
    timer.start(int(std::max<std::int64_t>(1, due.front().at - clock.nowMs())));
}

void FakeConsoleCalling::runDue()
{
    timer.stop();
    const auto now = clock.nowMs();
    // Due answers are moved out before any runs, since an answer writes to the tree and a listener
    // may queue more, which would change due during the walk.
    std::vector<Due> ready;
    while (!due.empty() && due.front().at <= now)
    {
        ready.push_back(std::move(due.front()));
        due.erase(due.begin());
    }
    for (auto& d : ready)
        d.answer();
    if (!due.empty())
        timer.start(int(std::max<std::int64_t>(1, due.front().at - clock.nowMs())));
}

} // namespace hidsim
