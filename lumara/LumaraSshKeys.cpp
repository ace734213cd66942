#include "lumara/LumaraSshKeys.h"
