#include "session/SessionInfo.h"

SessionInfo::SessionInfo() = default;
SessionInfo::SessionInfo(SessionInfo&&) = default;
SessionInfo& SessionInfo::operator=(SessionInfo&&) = default;
SessionInfo::~SessionInfo() = default;
