#include "lumara/LumaraLayouts.h"
