// The console device objects are built in the sync layer (sync/MixaraStudio,
// sync/Tidel); nothing is left here.
#include "devices/ConsoleDevices.h"
