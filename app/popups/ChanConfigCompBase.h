// The per-source processing tab the main window installs into the channel
// configuration pages (the input setup is ui/console/channels' own).
//
// Stand-in: it only fills its bounds dark grey; it does not bind to the
// console, draw its controls or raise its signals from user input, and is
// not given the main window's preset and leave-advanced requests.
#pragma once

#include "app/popups/StandInContent.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <array>
#include <functional>
#include <memory>

class SyncMultiClient;
struct GUIInfo;
struct ProcessingProperties;
namespace MxSyncTypes {
class CurrentChannel;
} // namespace MxSyncTypes

// The stand-in shares its name with the real tab to come; a namespace of its
// own keeps the two apart in the program.
namespace popup_standins {

// The per-source processing tab of the mixer consoles.
class SourceProcessingMx final : public StandInContent
{
public:
    using ButtonActions = std::array<std::function<void()>, 2>;

    SourceProcessingMx(SyncMultiClient& client, sigslot::signal_st<>& pageSignal,
                       sigslot::signal_st<ButtonActions>& buttonAction)
        : StandInContent("SourceProcessingMx")
    {
        juce::ignoreUnused(client, pageSignal, buttonAction);
    }
};

} // namespace popup_standins

using popup_standins::SourceProcessingMx;
