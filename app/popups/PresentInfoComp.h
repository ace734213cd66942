// The streaming console's presentation-mode information.
//
// Stand-in: it only fills its bounds dark grey and shows no information.
#pragma once

#include "app/popups/StandInContent.h"
#include "common/sigslot.h"

namespace MxSyncTypes {
struct MiscSystem;
} // namespace MxSyncTypes

class PresentInfoComp final : public StandInContent
{
public:
    PresentInfoComp(sigslot::signal<bool>& show, MxSyncTypes::MiscSystem& miscSystem)
        : StandInContent("PresentInfoComp")
    {
        juce::ignoreUnused(show, miscSystem);
    }
};
