/*
 * Supplies the quick setup page's constructor and destructor; the constructor takes four
 * references and stores none of them.
 */
#include "ui/console/device/TidelPages.h"

TidelQuickSetup::TidelQuickSetup(SyncMultiClient& client, Property_Base<MXSUIMode>& uiMode,
                                 sigslot::signal<bool>& presentationInfoRequest, MxSyncTypes::MiscSystem& miscSystem)
{
    juce::ignoreUnused(client, uiMode, presentationInfoRequest, miscSystem);
}

TidelQuickSetup::~TidelQuickSetup() = default;
