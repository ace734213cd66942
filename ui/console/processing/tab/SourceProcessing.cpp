/*
 * Keeps the parts that processing panels share: it stores references to the models and presets,
 * releases the common children in a fixed order, and answers the reset signal by writing preset 1
 * to the bound channel.
 */
#include "ui/console/processing/tab/SourceProcessing.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/console/processing/tab/ChannelPresetOps.h"
#include "ui/console/processing/tab/ProcessingAdvancedControls.h"
#include "ui/console/processing/tab/ProcessingBasicControls.h"
#include "ui/console/processing/tab/ProcessingTabs.h"

SourceProcessing::SourceProcessing(SyncMultiClient& c, ProcessingProperties& first, ProcessingProperties& second,
                                   Property_Base<int>& code, MxSyncTypes::FxPresets& p, sigslot::signal<>& reset,
                                   Property_Base<BaseSessionInfo::UID>& device)
    : client(c), channelModel(first), hostedModel(second), hostedDeviceCode(code), presets(p), currentDevice(device)
{
    setOpaque(false);
    resetSlot = reset.connect([this] { ResetParameters(); });
}

SourceProcessing::~SourceProcessing()
{
    // The signal is cut first, so no reset can reach a panel that is being taken apart. A variant
    // that has already released its children leaves null pointers here, and resetting those does
    // nothing.
    resetSlot.disconnect();
    advancedControls.reset();
    basicControls.reset();
    bypassButton.reset();
    advancedToggle.reset();
}

void SourceProcessing::ResetParameters()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto preset = presets.GetEntry(1);
    if (preset == nullptr || boundChannel == nullptr)
        return;
    const auto value = preset->fxPresetContents.Get();
    // Which parameter set receives the preset is worked out from the bound channel at each reset.
    ChannelPresetOps::writeToChannel(*boundChannel, value, ChannelPresetOps::usesSecondSet(client, *boundChannel), 1,
                                     ChannelPresetOps::Kind::reset);
}
