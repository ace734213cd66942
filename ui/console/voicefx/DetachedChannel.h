// A console channel selection that never selects: the channel's echo and
// reverb panels built on it draw and lay out as ever but bind no record, so
// a pad editor can show one of them and bind its controls to the pad's
// record itself. Message thread only.
#pragma once

#include "sync/records/ChannelRecords.h"
#include "sync/tree/SyncTree.h"

namespace voicefx {

struct DetachedChannel
{
    DetachedChannel();
    DetachedChannel(const DetachedChannel&) = delete;
    DetachedChannel& operator=(const DetachedChannel&) = delete;

    SyncMultiClient client; // no connection, never a tree
    MxSyncTypes::CurrentChannel channel { client };
};

} // namespace voicefx
