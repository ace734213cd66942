#include "ui/mics/usb/FindDeviceRecord.h"

#include "session/Session.h"

SessionInfo* FindDeviceRecord(Session& session, BaseSessionInfo::UID uid)
{
    if (uid.isNone())
        return nullptr;
    auto* device = session.FindDevice(uid);
    return device != nullptr ? &device->info : nullptr;
}
