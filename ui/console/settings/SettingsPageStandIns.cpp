/*
 * Defines a calling page that takes the client but never uses it.
 */
#include "ui/console/settings/SettingsPageStandIns.h"

SIPAdvanced::SIPAdvanced(SyncMultiClient& client)
{
    juce::ignoreUnused(client);
}
SIPAdvanced::~SIPAdvanced() = default;
