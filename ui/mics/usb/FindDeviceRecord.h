// The USB microphones' processing pages reach a device's record by UID at
// every access. A miss (also the empty UID, which free records carry) is
// nullptr, never a shared record: a vanished device's writes must land
// nowhere, and callers skip them. Message thread only.
#pragma once

#include "session/BaseSessionInfo.h"

class Session;
struct SessionInfo;

SessionInfo* FindDeviceRecord(Session& session, BaseSessionInfo::UID uid);
