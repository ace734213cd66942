#include "session/SessionInfo.h"

