/*
 * Turns changes of the mix and the masks into one small request, and the console's replies into
 * tables of atomic floats. A property change reaches OnRequestValueChanged, which emits
 * requestChanged at once or, during a RequestHold, just notes it for the last hold to announce.
 * LumaraOscMetersClient links requestChanged to SendMetersRequest and incoming messages to
 * OnOscMessage while it is enabled. A reply is read front to back: overall levels, a table number,
 * that mix's table, then the inputs' table.
 */
#include "lumara/link/LumaraMeters.h"

#include "common/ThreadChecks.h"
#include "lumara/osc/OscConnection.h"

#include <juce_osc/juce_osc.h>

#include <cstdint>

namespace {

constexpr const char* requestAddress = "/meters/masks";
constexpr const char* replyAddress = "/meters/values";
constexpr int lastMixTable = 13;

void putLittleEndian64(std::uint8_t* to, unsigned long long value)
{
    // Shifting makes the byte order independent of the machine: 0x0102 is stored as 02 01 followed
    // by six zeros.
    for (int i = 0; i < 8; ++i)
        to[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The stream's floats and masks are little-endian, which is what
// MemoryInputStream's readers take.
bool readLevel(juce::MemoryInputStream& input, std::atomic<float>& level)
{
    if (input.getNumBytesRemaining() < 4)
        return false;
    // Relaxed order is enough because each float stands alone. A reader may see levels of two
    // replies side by side.
    level.store(input.readFloat(), std::memory_order_relaxed);
    return true;
}

} // namespace

LumaraMetersClient::LumaraMetersClient()
{
    requestLinks.emplace_back(mix.changed.connect([this](LumaraInfo::MixType) { OnRequestValueChanged(); }));
    requestLinks.emplace_back(sourceMask1.changed.connect([this](unsigned long long) { OnRequestValueChanged(); }));
    requestLinks.emplace_back(sourceMask2.changed.connect([this](unsigned long long) { OnRequestValueChanged(); }));
}

void LumaraMetersClient::OnRequestValueChanged()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (holds > 0)
        changedWhileHeld = true;
    else
        requestChanged();
}

LumaraMetersClient::RequestHold::RequestHold(LumaraMetersClient& c) : client(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ++client.holds;
}

LumaraMetersClient::RequestHold::~RequestHold()
{
    if (--client.holds > 0 || !client.changedWhileHeld)
        return;
    // Cleared before the signal goes out, so a slot that takes a hold of its own does not announce
    // the same change again.
    client.changedWhileHeld = false;
    client.requestChanged();
}

LumaraOscMetersClient::LumaraOscMetersClient(Osc::Connection& c) : connection(c)
{
    enabledLink = enabled.changed.connect(&LumaraOscMetersClient::OnEnabledChanged, this);
}

LumaraOscMetersClient::~LumaraOscMetersClient()
{
    // Switching off drops every link; the clear also covers a blocked signal
    // of `enabled`, so no slot outlives this object.
    enabled.set(false);
    connections.clear();
}

void LumaraOscMetersClient::OnEnabledChanged(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    while (!connections.empty())
        connections.pop_back();
    if (!on)
        return;
    connections.emplace_back(connection.onMessage.connect(&LumaraOscMetersClient::OnOscMessage, this));
    connections.emplace_back(requestChanged.connect([this] { SendMetersRequest(); }));
}

void LumaraOscMetersClient::SendMetersRequest()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::uint8_t bytes[requestSize] {};
    bytes[0] = static_cast<std::uint8_t>(static_cast<int>(mix.get()) & 0xFF);
    putLittleEndian64(bytes + 1, sourceMask1.get());
    putLittleEndian64(bytes + 9, sourceMask2.get());

    juce::OSCMessage message { juce::OSCAddressPattern(requestAddress) };
    message.addBlob(juce::MemoryBlock(bytes, sizeof bytes));
    connection.Send(message);
}

void LumaraOscMetersClient::OnOscMessage(const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (message.isEmpty() || message.getAddressPattern().toString() != replyAddress)
        return;
    const auto& first = message[0];
    if (!first.isBlob())
        return;

    const auto& blob = first.getBlob();
    juce::MemoryInputStream input(blob, false);
    for (auto& level : overallLevels)
        if (!readLevel(input, level))
            return;
    if (input.getNumBytesRemaining() < 1)
        return;
    const int table = static_cast<std::uint8_t>(input.readByte());
    // Number 14 is refused too: it belongs to the inputs' table, which is not announced by number
    // but follows the mix's table.
    if (table > lastMixTable)
        return;
    // The second table has no number or position of its own. It starts where the first one ended,
    // so it can be read only if the first was read completely.
    if (ReadChannelTable(input, table))
        ReadChannelTable(input, inputTable);
}

bool LumaraOscMetersClient::ReadChannelTable(juce::MemoryInputStream& input, int table)
{
    if (table < 0 || table >= tableCount || input.getNumBytesRemaining() < 8)
        return false;
    const auto mask = static_cast<std::uint64_t>(input.readInt64());
    auto& records = channelLevels[static_cast<std::size_t>(table)];
    // Bits above the last source carry no records.
    for (std::size_t k = 0; k < records.size(); ++k)
    {
        // The shift binds tighter than the &, so this tests bit k. A mask of 5 means sources 0 and
        // 2, and 2 x 16 bytes of levels follow it.
        if ((mask >> k & 1u) == 0)
            continue;
        for (auto& level : records[k])
            if (!readLevel(input, level))
                return false;
    }
    return true;
}
