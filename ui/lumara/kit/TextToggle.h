// A two-state control of the video-console pages bound to its state
// property: a section header with a disclosure arrow (Disclosure) or a
// caption with a switch (Switch). A click flips state while the control and
// its parents are enabled; disabled, it is drawn at half opacity. The
// caption colour is juce::Label::textColourId (white unless set).
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TextToggle final : public juce::Component
{
public:
    enum class Style
    {
        Disclosure = 0,
        Switch = 1,
    };

    explicit TextToggle(Style style);
    ~TextToggle() override;

    Property_Base<bool> state { false };
    Property_Base<juce::String> text;
    // Disclosure style: the caption's placement, its extra left indent and
    // the row's colour.
    Property_Base<juce::Justification> justification { juce::Justification::centred };
    Property_Base<int> textIndent { 0 };
    Property_Base<juce::Colour> backgroundColour { juce::Colour(0xff575757) };

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void enablementChanged() override;

    // Disclosure style: the arrow's box for the present size and state.
    juce::Rectangle<int> getArrowBox() const;
    juce::Rectangle<int> getCaptionArea() const;

private:
    void OnStateChanged(bool on);

    std::unique_ptr<juce::Drawable> arrow;
    const Style style;
    sigslot::scoped_connection stateConnection, textConnection, lookConnections[3];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TextToggle)
};
