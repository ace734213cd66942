// The viewer of the consoles' open-source notices. Built once by the main
// component as a hidden child, shown and hidden through its show signal.
//
// Stand-in: it lacks the window, the two notices texts and their sections.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

class LicencesTreeDevicePop final : public RequestedPopup
{
public:
    explicit LicencesTreeDevicePop(Property_Base<bool>& interactionEnabled)
        : RequestedPopup("LicencesTreeDevicePop", &interactionEnabled)
    {
    }
};
