// The helper is shared by every page family now; this name stays until the
// folder's source list drops it.
#pragma once

#include "ui/lumara/kit/FollowTargetWhile.h"
