// The video console's progress overlay over the whole window: a title, a
// progress bar (-1 for one without a known value) and, once the job may be
// dismissed, a "CLOSE" button in the bar's place. Its shown property sets
// its visibility.
//
// Stand-in: it lacks the bar and the button and keeps the values it is
// given; it draws only a dimmed veil and the title, plainly.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LMRProgressOverlay final : public juce::Component
{
public:
    static constexpr juce::uint32 dimColour = 0x99000000;

    LMRProgressOverlay();
    ~LMRProgressOverlay() override;

    void paint(juce::Graphics& g) override;

    Property_Base<bool> shown { false };
    Property_Base<bool> closable { false };
    Property_Base<juce::String> title;
    Property_Base<float> progress { -1.0f };

private:
    sigslot::scoped_connection shownConnection, titleConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LMRProgressOverlay)
};
