// Every wireless model class, for the code that builds or links any of them.
#pragma once

#include "devices/Airlet2Devices.h"
#include "devices/MinnowPipitDevices.h"
#include "devices/VesperDevices.h"
