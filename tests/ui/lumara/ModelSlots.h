// Every slot connected to a video console model's properties and to its
// sources' link signals: a page that binds and lets go again leaves the
// count as it found it.
#pragma once

#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraInfoWalk.h"

#include <cstddef>

namespace lumara_ui_test {

struct ModelSlotCounter
{
    template <typename P>
    void operator()(P& a, const P&)
    {
        total += a.changed.slot_count() + a.changing.slot_count();
    }
    std::size_t total = 0;
};

inline std::size_t modelSlots(LumaraInfo& info)
{
    ModelSlotCounter counter;
    lumara_walk::walk(counter, info, info);
    for (auto& s : info.audioSources)
        counter.total += s.link.slot_count() + s.unlink.slot_count();
    return counter.total;
}

} // namespace lumara_ui_test
