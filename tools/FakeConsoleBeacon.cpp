// Being written.
#include "tools/FakeConsoleBeacon.h"
