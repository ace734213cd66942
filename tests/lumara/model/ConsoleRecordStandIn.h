// A stand-in of the session's video-console record: all that the model
// lookup reads of it.
#pragma once

#include "lumara/model/LumaraInfo.h"

#include <cstdint>

struct ConsoleUid
{
    std::uint32_t kind = 0;
    std::int32_t unit = -1;
    bool operator==(const ConsoleUid&) const = default;
};

struct Record
{
    struct Info
    {
        ConsoleUid uid;
        LumaraInfo lumara;
    } info;
};
