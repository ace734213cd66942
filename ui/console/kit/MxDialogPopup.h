// The console pages' in-window dialog: a title, a text and up to three
// buttons in one of the dialog layouts, over a translucent backdrop. Built
// once as a hidden child, shown and hidden through its show signal; while
// shown it clears the shared interaction flag.
//
// Stand-in: it lacks the window, its layouts, texts and buttons, and the
// button actions.
#pragma once

#include "ui/common/RequestedPopup.h"

class MxDialogPopup final : public RequestedPopup
{
public:
    // layout: the dialog layout, 0 to 3.
    MxDialogPopup(int layout, Property_Base<bool>& interactionEnabled)
        : RequestedPopup("MxDialogPopup", &interactionEnabled), layout(layout)
    {
    }

    int getLayout() const { return layout; }

private:
    int layout;
};
