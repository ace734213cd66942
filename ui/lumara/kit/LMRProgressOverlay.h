// The video console's progress overlay over a whole panel or window: a dark
// veil with the title over a progress bar (progress 0 to 1; negative: of no
// known value) or, once the job is closable, the title with a "CLOSE" button
// in the bar's place, which sets shown false. With hideBar the title stands
// alone. The bar is visible (and its timer runs) only while the overlay is
// shown, not closable and not hideBar. Device texts are shown on one line.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LMRProgressOverlay final : public juce::Component
{
public:
    static constexpr juce::uint32 dimColour = 0xcc000000;

    LMRProgressOverlay();
    ~LMRProgressOverlay() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    Property_Base<bool> shown { false };
    Property_Base<bool> closable { false };
    Property_Base<juce::String> title;
    Property_Base<float> progress { -1.0f };
    Property_Base<bool> hideBar { false };

    juce::ProgressBar& getBar() { return bar; }
    juce::TextButton& getCloseButton() { return closeButton; }
    double getBarValue() const { return barValue; }

private:
    void applyVisibility();

    double barValue = 0.0;
    juce::ProgressBar bar { barValue };
    juce::TextButton closeButton { "CLOSE" };
    sigslot::scoped_connection connections[5];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LMRProgressOverlay)
};
