#include "session/SessionInfo.h"

SessionInfoValues::SessionInfoValues() = default;
SessionInfoValues::SessionInfoValues(SessionInfoValues&&) = default;
SessionInfoValues& SessionInfoValues::operator=(SessionInfoValues&&) = default;
SessionInfoValues::~SessionInfoValues() = default;

SessionInfo::SessionInfo() = default;
SessionInfo::SessionInfo(SessionInfo&&) = default;
SessionInfo& SessionInfo::operator=(SessionInfo&&) = default;
SessionInfo::~SessionInfo() = default;
