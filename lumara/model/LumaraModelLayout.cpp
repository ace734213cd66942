/*
 * Keeps two fixed descriptions of console hardware and returns a copy of the one that a model's
 * number selects. Both are function-local statics, built on first use and only read afterwards,
 * and the map in GetLumaraModelLayout holds its own copies of them. A caller may therefore change
 * what it gets without affecting others.
 */
#include "lumara/model/LumaraModelLayout.h"

#include <map>

namespace {

using Source = LumaraEnums::VideoSourceType;

const LumaraModelLayout& fullModel()
{
    static const LumaraModelLayout layout {
        .sceneCount = 7,
        .videoInputCount = 6,
        .hasMonitorOutput = true,
        .sourceTypes = { Source::none, Source::hdmi1, Source::hdmi2, Source::hdmi3, Source::hdmi4, Source::uvc3,
                         Source::uvc4, Source::ndi1, Source::ndi2, Source::ndi3, Source::ndi4 },
        .hdmiOutputCount = 2,
        .mediaStorageIsSdCard = true,
    };
    return layout;
}

// The two smaller models are alike.
const LumaraModelLayout& smallModel()
{
    static const LumaraModelLayout layout {
        .sceneCount = 5,
        .videoInputCount = 4,
        .hasMonitorOutput = false,
        .sourceTypes = { Source::none, Source::hdmi1, Source::hdmi2, Source::hdmi3, Source::uvc3, Source::ndi1,
                         Source::ndi2, Source::ndi3, Source::ndi4 },
        .hdmiOutputCount = 1,
        .mediaStorageIsSdCard = false,
    };
    return layout;
}

} // namespace

LumaraModelLayout GetLumaraModelLayout(LumaraBoardConfig::Model model)
{
    static const std::map<int, LumaraModelLayout> layouts {
        { 0, fullModel() },
        { 1, smallModel() },
        { 2, smallModel() },
    };
    // Model 2 finds the small layout with 5 scenes; model 3 has no key, so find returns end and
    // the full layout with 7 scenes is used.
    const auto it = layouts.find(static_cast<int>(model));
    return it != layouts.end() ? it->second : fullModel();
}
