// The streaming console's presentation-mode information, the content of
// PresentInfoPopup.
#pragma once

#include "ui/console/tidel/PresentationControls.h"
