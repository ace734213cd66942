/*
 * Connects its handler to the enabled property at construction and switches that property off at
 * destruction.
 */
#include "lumara/LumaraMeters.h"

LumaraOscMetersClient::LumaraOscMetersClient(Osc::Connection& c) : connection(c)
{
    enabledLink = enabled.changed.connect(&LumaraOscMetersClient::OnEnabledChanged, this);
}

LumaraOscMetersClient::~LumaraOscMetersClient()
{
    enabled.set(false);
}

void LumaraOscMetersClient::OnEnabledChanged(bool)
{
}
