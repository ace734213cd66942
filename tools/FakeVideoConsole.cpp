// Being written.
#include "tools/FakeVideoConsole.h"
