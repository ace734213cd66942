// The bridges of the console's six video inputs. They send only through the
// connection they were given and keep no reference to the remote control
// that builds them.
//
// Message thread only.
#pragma once

#include "lumara/LumaraSceneRecords.h"

namespace Osc {
class Connection;
}

// One video input, index 0 to 5. It holds no bridges and sends nothing yet.
class VideoSourceBridge
{
public:
    VideoSourceBridge(LumaraSceneRecords::VideoSource& source, int index, Osc::Connection& connection);

    VideoSourceBridge(const VideoSourceBridge&) = delete;
    VideoSourceBridge& operator=(const VideoSourceBridge&) = delete;

    const int index;

private:
    LumaraSceneRecords::VideoSource& source;
    Osc::Connection& connection;
};
