#include "ui/console/calling/common/ResetSIPNavigation.h"

void ResetSIPNavigation(Property_Base<SIPUtils::SIPNavigation>& navigation)
{
    navigation.set(SIPUtils::SIPNavigation { SIPUtils::SIPConfigNav::Home });
}

void PushSIPNavigation(Property_Base<SIPUtils::SIPNavigation>& navigation, SIPUtils::SIPConfigNav id)
{
    auto pages = navigation.get();
    pages.push_back(id);
    navigation.set(pages);
}

void PopSIPNavigation(Property_Base<SIPUtils::SIPNavigation>& navigation)
{
    auto pages = navigation.get();
    if (pages.empty())
    {
        ResetSIPNavigation(navigation);
        return;
    }
    pages.pop_back();
    navigation.set(pages);
}
