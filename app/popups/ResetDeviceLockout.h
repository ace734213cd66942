// The reset lockout lives with the console widget kit now.
#pragma once

#include "ui/console/kit/windows/ResetDeviceLockout.h"
