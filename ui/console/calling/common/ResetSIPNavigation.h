// The calling pages' stack operations; the back of the deque is the top.
#pragma once

#include "common/Property.h"
#include "records/ShellViewTypes.h"

// The page stack back to the home page alone, published when it changes.
void ResetSIPNavigation(Property_Base<SIPUtils::SIPNavigation>& navigation);
// The stack with id on top; pushing the top id again still grows it.
void PushSIPNavigation(Property_Base<SIPUtils::SIPNavigation>& navigation, SIPUtils::SIPConfigNav id);
// The stack without its top id (one id leaves it empty); an empty stack is
// reset to the home page.
void PopSIPNavigation(Property_Base<SIPUtils::SIPNavigation>& navigation);
