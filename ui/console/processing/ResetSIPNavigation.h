// The calling settings' page stack back to its home page.
#pragma once

#include "common/Property.h"
#include "records/ShellViewTypes.h"

// The page stack back to the home page alone, published when it changes.
void ResetSIPNavigation(Property_Base<SIPUtils::SIPNavigation>& navigation);
