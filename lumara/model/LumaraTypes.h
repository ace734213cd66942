// Small value types of the video console shared by the session and the
// console's own objects.
#pragma once

// How the console was reached, as discovery reports it; 3: not known.
enum LumaraTransportType : int
{
};

namespace LumaraBoardConfig {
// 0 to 3; 3: not known.
enum Model : int
{
};
} // namespace LumaraBoardConfig
