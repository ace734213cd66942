// The card asking the user to rate a call that ended: the service's logo,
// five stars and Dismiss. The chosen rating stays in the card; nothing
// sends it to the console, and Dismiss only asks for the popup to close
// (the popup keeps its own queue). Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class BasicMxButton;
class ColouredDrawableButton;
class SyncMultiClient;

class SIPCallRatingComp : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr juce::uint32 unlitStarColour = 0xFF7B7B7B;

    SIPCallRatingComp(SyncMultiClient& client, sigslot::signal<bool>& showRequest);
    ~SIPCallRatingComp() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Lights stars 1 to r, greys the rest.
    void OnRatingChanged(int r);

    // Stars chosen, 1 to 5; 0 before the first choice.
    Property_Base<int> rating { 0 };
    juce::Label callEnded, rateLabel;
    std::array<std::unique_ptr<ColouredDrawableButton>, 5> stars;
    std::unique_ptr<BasicMxButton> dismissButton;
    juce::Rectangle<int> logoArea;

private:
    sigslot::signal<bool>& showRequest;
    std::unique_ptr<juce::Drawable> logo;
    sigslot::scoped_connection ratingConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPCallRatingComp)
};
