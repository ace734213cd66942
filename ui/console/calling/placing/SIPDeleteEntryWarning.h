// The calling dialog's confirmation before a phone-book entry is deleted:
// Delete tells the editor and returns to the quick dials (the home page
// when they are not on the stack); Cancel returns to the editor. Message
// thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasicMxButton;

class SIPDeleteEntryWarning : public juce::Component, public juce::Button::Listener
{
public:
    SIPDeleteEntryWarning(Property_Base<SIPUtils::SIPNavigation>& navigation, Property_Base<int>& bookEntryIndex,
                          sigslot::signal_st<int>& bookEntryDeleted);
    ~SIPDeleteEntryWarning() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    std::unique_ptr<BasicMxButton> deleteButton, cancelButton;

private:
    Property_Base<SIPUtils::SIPNavigation>& navigation;
    Property_Base<int>& bookEntryIndex;
    sigslot::signal_st<int>& bookEntryDeleted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPDeleteEntryWarning)
};
