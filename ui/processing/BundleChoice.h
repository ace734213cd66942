// Which processing bundle a console's processing controls edit: the hosted
// device's while the console says so, else the channel's. Mx consoles use the
// hosted bundle while both the hosted-processing and the USB 2 source flags
// are set; the streaming console while its selected input is USB 2 (6).
// Message thread only; the properties outlive it.
#pragma once

#include "common/Property.h"

class BundleChoice
{
public:
    // Mx: hosted-processing support and the USB 2 source flag.
    BundleChoice(Property_Base<bool>& hostedSupported, Property_Base<bool>& usb2Selected);
    // Td: the streaming console's selected input (−1 none, 6 USB 2).
    explicit BundleChoice(Property_Base<int>& selectedInput);

    BundleChoice(const BundleChoice&) = delete;
    BundleChoice& operator=(const BundleChoice&) = delete;

    bool usesHosted() const { return hosted; }

    // After usesHosted() changed, with its new value.
    sigslot::signal_st<bool> changed;

private:
    void update(bool now);

    bool hosted = false;
    sigslot::scoped_connection first, second;
};
