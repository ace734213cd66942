// The layer of the video-console pages' modal dialogs, laid over a page.
//
// Stand-in: it holds no dialog and draws nothing.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LumaraDialogues final : public juce::Component
{
public:
    LumaraDialogues() { setInterceptsMouseClicks(false, false); }
};
