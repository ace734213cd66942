// The source a channel record reports: its channelInputSource, or -1 (no
// source) while the record has no node, so that a channel the console does
// not have never stands for input 1.
#pragma once

#include "sync/records/ChannelRecords.h"

inline int channelSourceOf(const MxSyncTypes::Channel& channel)
{
    return channel.channelInputSource.isBound() ? static_cast<int>(channel.channelInputSource.Get()) : -1;
}
