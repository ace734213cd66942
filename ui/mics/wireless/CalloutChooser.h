// One call-out at a time for a page's chooser: the page keeps the chooser's
// content, the box gets a holder around it and deletes only the holder, so
// the content outlives every box. A new box, close() or the chooser's end
// closes the open one. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CalloutChooser
{
public:
    CalloutChooser() = default;
    ~CalloutChooser();
    CalloutChooser(const CalloutChooser&) = delete;
    CalloutChooser& operator=(const CalloutChooser&) = delete;

    // Shows content in a call-out pointing at area (in parent's coordinates,
    // or the screen's without a parent), after closing the open one.
    juce::CallOutBox& show(juce::Component& content, juce::Rectangle<int> area, juce::Component* parent);
    // Ends the open box's modal state, which deletes it soon after.
    void close();
    bool isOpen() const { return box != nullptr && box->isCurrentlyModal(); }
    juce::CallOutBox* getBox() const { return box.getComponent(); }

private:
    juce::Component::SafePointer<juce::CallOutBox> box;
};
