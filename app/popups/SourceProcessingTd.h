// The streaming console's channel pages inside its channel configuration:
// the input setup and the per-source processing tab
// (ui/console/processing/SourceProcessingTd.h); the processor page is
// ZarnexProcessingTd.
//
// Stand-in: the input setup only fills its bounds dark grey and binds
// nothing on the console.
#pragma once

#include "app/popups/StandInContent.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "session/OrvanePropertyEngine.h"
#include "ui/console/processing/SourceProcessingTd.h"
#include "ui/console/processing/ZarnexProcessingUI.h"

class SyncMultiClient;
namespace MxSyncTypes {
struct Radio;
struct FxPresets;
} // namespace MxSyncTypes

class SourceSetupTd final : public StandInContent
{
public:
    SourceSetupTd(SyncMultiClient& client, Property_Base<int>& selectedChannel, ProcessingProperties& bundleA,
                  ProcessingProperties& bundleB, Property_Base<bool>& flagA, sigslot::signal<juce::Colour>& colour,
                  MxSyncTypes::Radio& radio, Property_Base<int>& hostedProduct, Property_Base<bool>& flagB)
        : StandInContent("SourceSetupTd")
    {
        juce::ignoreUnused(client, selectedChannel, bundleA, bundleB, flagA, colour, radio, hostedProduct, flagB);
    }
};
