// The console device objects live with the console synchronisation; this
// header keeps the session's includes working.
#pragma once

#include "sync/MixaraStudio.h"
#include "sync/Tidel.h"
