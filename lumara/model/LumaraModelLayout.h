// What each video-console model has: scenes, video inputs, the sources an
// input can take, outputs and the kind of media storage. Fixed in the
// program; nothing is asked of the console.
#pragma once

#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraTypes.h"

#include <vector>

struct LumaraModelLayout
{
    int sceneCount = 0;
    int videoInputCount = 0;
    bool hasMonitorOutput = false;
    // The sources a video input can be set to, in the order they are offered.
    std::vector<LumaraEnums::VideoSourceType> sourceTypes;
    int hdmiOutputCount = 0;
    bool mediaStorageIsSdCard = false;

    bool operator==(const LumaraModelLayout&) const = default;
};

// The layout of a model; a model without an entry (3, "Unknown", and any
// other number) has the first model's. Any thread.
LumaraModelLayout GetLumaraModelLayout(LumaraBoardConfig::Model model);
