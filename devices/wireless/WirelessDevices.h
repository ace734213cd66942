// Every wireless model class, for the code that builds or links any of them.
#pragma once

#include "devices/wireless/Airlet2Devices.h"
#include "devices/wireless/MinnowPipitDevices.h"
#include "devices/wireless/VesperDevices.h"
