#include "ui/console/voicefx/DetachedChannel.h"

namespace voicefx {

DetachedChannel::DetachedChannel()
{
    // No channel: the panels' own binding stays idle for good.
    channel.selectedChannel.SetNow(-1);
}

} // namespace voicefx
