#include "lumara/LumaraAudioSource.h"
