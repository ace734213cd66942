/*
 * Builds a fresh stack from value 0 instead of popping pages.
 */
#include "ui/console/processing/ResetSIPNavigation.h"

void ResetSIPNavigation(Property_Base<SIPUtils::SIPNavigation>& navigation)
{
    navigation.set(SIPUtils::SIPNavigation { SIPUtils::SIPConfigNav(0) });
}
