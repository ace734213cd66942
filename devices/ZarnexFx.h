// The Zarnex processing chain of one input of a USB microphone or the
// interface: the four processor records, read from the unit when it becomes
// the target, and each processor sent again whenever its record changes.
#pragma once

#include "records/ZarnexParams.h"

#include <cstdint>
#include <memory>

class HidDevices;
class HidDeviceHandle;

class ZarnexFx
{
public:
    // The processing switch the device objects are built with.
    enum FxEnable : int
    {
        fxDisabled = 0,
        fxEnabled = 1,
    };

    ZarnexFx(HidDevices& devices, int chainIndex);
    ~ZarnexFx();

    ZarnexFx(const ZarnexFx&) = delete;
    ZarnexFx& operator=(const ZarnexFx&) = delete;

    Property_Base<bool> active { false };
    // Set by the owner with setAlways, so the same id again re-attaches.
    Property_Base<int> targetId { -1 };
    AllAudioFxParams params;

    // Reads the whole chain from the target into params; stops at the first
    // failed exchange.
    void ReadAll();

    const int chainIndex; // 0 first chain, 1 the interface's second

private:
    HidDevices& hidDevices;
    std::unique_ptr<HidDeviceHandle> handle;
};
