// The setting types of the USB microphones and the interface that the
// session's records name; the device classes take them as nested names of
// their own (KarstMini::ChannelModeType).
#pragma once

struct KarstMiniTypes
{
    enum ChannelModeType : int
    {
        merged = 0,
        split = 1,
        stereoInput1 = 2,
    };
};
