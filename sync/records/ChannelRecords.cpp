/*
 * Builds the table of channel records and keeps one further record pointed at the selected
 * channel. Channel numbers pass through nodeIndex first, so one outside 0 to 9 reaches the
 * properties as noNode. CurrentChannel starts on channel 0, listens to the selection and retargets
 * its properties at each change.
 */
#include "sync/records/ChannelRecords.h"

#include "engine/KnownUsbDevices.h"
#include "sync/tree/Vocabulary.h"

int Channels::nodeIndex(int channel)
{
    return isChannel(channel) ? channel : SyncPropertyBase<int>::noNode;
}

bool Channels::onModel(ConsoleModel model, int c)
{
    // The bound is the table's, so channel 9 gives false although isChannel accepts it.
    if (c < 0 || c >= tableSize)
        return false;
    return model != ConsoleModel::compact || (c != 4 && c != 5);
}

namespace MxSyncTypes {

namespace {
const std::vector<juce::Identifier>& channelPath()
{
    static const std::vector<juce::Identifier> path { SyncIds::CHANNEL };
    return path;
}
} // namespace

#define MX_MEMBER(name, def) name(c, index, channelPath(), SyncIds::name, def)

Channel::Channel(SyncMultiClient& c, int channel) : Channel(c, channel, Channels::nodeIndex(channel)) {}

// The unnamed int only tells this overload from the public one; index has already been through
// nodeIndex.
Channel::Channel(SyncMultiClient& c, int, int index)
    : MX_MEMBER(channelTalkbackEnable, false),
      MX_MEMBER(channelOutputMute, false),
      MX_MEMBER(channelWirelessMute, false),
      MX_MEMBER(channelCueEnable, false),
      MX_MEMBER(channelInputSource, InputSourceType {}),
      MX_MEMBER(channelListenSource, 0),
      MX_MEMBER(channelDepth, 0.0f),
      MX_MEMBER(channelSparkle, 0.0f),
      MX_MEMBER(channelPunch, 0.0f),
      MX_MEMBER(channelBypassProcessing, false),
      MX_MEMBER(channelAdvancedProcessing, false),
      MX_MEMBER(channelCurrentFxPreset, 0),
      effects(c, index)
{
}

#undef MX_MEMBER

void buildChannels(ChannelTable& table, SyncMultiClient& client)
{
    // Every old record is gone before the first new one is built.
    for (auto& slot : table)
        slot.reset();
    for (int i = 0; i < Channels::tableSize; ++i)
        table[static_cast<size_t>(i)].emplace(client, i);
}

void destroyChannelArray(ChannelTable& table)
{
    for (size_t i = table.size(); i-- > 0;)
        table[i].reset();
}

CurrentChannel::CurrentChannel(SyncMultiClient& c)
    : Channel(c, 0), selectedChannel(c, { SyncIds::SYSTEM }, SyncIds::systemChannelSelected, 0)
{
    selectedChannel.AddPriorityListener(this);
    // The selection may already differ from channel 0, so the first retarget is made by hand.
    OnChanged(selectedChannel);
}

CurrentChannel::~CurrentChannel()
{
    // Runs while selectedChannel and the base record still exist.
    selectedChannel.RemoveListener(this);
}

void CurrentChannel::OnChanged(SyncPropertyBase<int>&)
{
    RetargetAll(*this, selectedChannel.Get());
}

void CurrentChannel::RetargetAll(Channel& record, int channel)
{
    const int index = Channels::nodeIndex(channel);
    record.forEach([index](auto& property) {
        property.Retarget(index, std::vector<juce::Identifier> { SyncIds::CHANNEL }, property.getPropertyName());
    });
}

} // namespace MxSyncTypes
