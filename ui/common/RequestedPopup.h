// What every in-window popup has in common before its content is built: a
// child component that starts hidden and is shown and hidden only through
// its show signal. Popups that block the pages below also set the shared
// interaction flag to the opposite of their visibility.
//
// It draws nothing and holds no content: the popups that derive from it
// (stand-ins until their pages are built) lack their window, backdrop and
// content.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RequestedPopup : public juce::Component
{
public:
    // interactionEnabled: null for a popup that leaves it alone. Message
    // thread only.
    explicit RequestedPopup(const juce::String& name, Property_Base<bool>* interactionEnabled = nullptr);
    ~RequestedPopup() override;

    // True shows the popup, false hides it.
    sigslot::signal<bool> show;

protected:
    // The visibility and the interaction flag for one show request.
    void applyShow(bool shown);

private:
    Property_Base<bool>* interactionEnabled;
    sigslot::scoped_connection showConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RequestedPopup)
};
