// The console's channels: the record of one CHANNEL node, the table of the
// nine channels, and the record that follows the channel selected on the
// console.
#pragma once

#include "records/ConsoleTypes.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/tree/SyncProperty.h"

#include <array>
#include <cstdint>
#include <optional>

enum class ConsoleModel : std::uint8_t;

namespace Channels {
// CHANNEL nodes 0 to 8 are the console's channels, 9 the device hosted on
// the second USB port.
inline constexpr int count = 10;
inline constexpr int tableSize = 9;
inline constexpr bool isChannel(int c) { return c >= 0 && c < count; }
// The index a record uses for a channel number: the number itself, or no
// node at all for a number the console has no channel of.
int nodeIndex(int channel);
// Whether a console of the model has channel c among the nine of the table:
// the compact has no channels 4 and 5, every other model all nine.
bool onModel(ConsoleModel model, int c);
} // namespace Channels

namespace MxSyncTypes {

// One CHANNEL node. Neither copied nor moved: pages keep references.
struct Channel
{
    Channel(SyncMultiClient& client, int channel);
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    SyncProperty<bool> channelTalkbackEnable;
    SyncProperty<bool> channelOutputMute;
    SyncProperty<bool> channelWirelessMute;
    SyncProperty<bool> channelCueEnable;
    SyncProperty<InputSourceType> channelInputSource;
    SyncProperty<int> channelListenSource;
    SyncProperty<float> channelDepth;
    SyncProperty<float> channelSparkle;
    SyncProperty<float> channelPunch;
    SyncProperty<bool> channelBypassProcessing;
    SyncProperty<bool> channelAdvancedProcessing;
    SyncProperty<int> channelCurrentFxPreset;
    MxSyncEffects::ChannelParameters<false> effects;

    // Calls f with each of the 59 synced properties, in the console's order.
    template <typename F>
    void forEach(F&& f)
    {
        f(channelTalkbackEnable);
        f(channelOutputMute);
        f(channelWirelessMute);
        f(channelCueEnable);
        f(channelInputSource);
        f(channelListenSource);
        f(channelDepth);
        f(channelSparkle);
        f(channelPunch);
        f(channelBypassProcessing);
        f(channelAdvancedProcessing);
        f(channelCurrentFxPreset);
        effects.forEach(f);
    }

private:
    Channel(SyncMultiClient& client, int channel, int index);
};

// Slot i holds channel i once built.
using ChannelTable = std::array<std::optional<Channel>, Channels::tableSize>;

void buildChannels(ChannelTable& table, SyncMultiClient& client);
void destroyChannelArray(ChannelTable& table);

// A channel record that follows SYSTEM/systemChannelSelected: each change of
// the selection moves all 59 properties to the selected channel, and their
// listeners hear the new channel's values as ordinary changes. A selection
// that is no channel (-1: none, or a number out of range) leaves every
// property unbound, reading defaults and writing nothing.
class CurrentChannel : public Channel, public SyncPropertyBase<int>::Listener
{
public:
    explicit CurrentChannel(SyncMultiClient& client);
    ~CurrentChannel() override;

    void OnChanged(SyncPropertyBase<int>& property) override;

    static void RetargetAll(Channel& record, int channel);

    SyncProperty<int> selectedChannel;
};

} // namespace MxSyncTypes
