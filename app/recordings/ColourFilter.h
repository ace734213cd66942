// The colour filter of the recordings list: the button that shows the
// filter ("All" or a colour disc) and the callout of twelve colour discs and
// "All" it opens. Message thread only.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ColourFilterCallout : public juce::Component
{
public:
    class Button;

    static constexpr int width = 84;
    static constexpr int height = 212;

    ColourFilterCallout(Property_Base<int>& filterColour, sigslot::signal<>& closeCallout);
    ~ColourFilterCallout() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    // Closes the callout box holding the callout; nothing when there is none.
    void Dismiss();

    Button& GetButton(int index) { return *buttons[index]; }
    juce::TextButton& GetAllButton() { return allButton; }

private:
    Property_Base<int>& filterColour;
    sigslot::signal<>& closeCallout;
    std::unique_ptr<juce::Drawable> icon, arrow;
    juce::OwnedArray<Button> buttons;
    juce::TextButton allButton;
    sigslot::scoped_connection closeConnection;
};

// One colour disc; ringed white while it is the filter.
class ColourFilterCallout::Button : public juce::Button
{
public:
    Button(Property_Base<int>& filterColour, sigslot::signal<>& closeCallout, int index);

    void resized() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    Property_Base<int>& filterColour;
    juce::ColourGradient gradient;
    const int index;
    sigslot::scoped_connection connection;
};

class ColourFilter : public juce::Component
{
public:
    ColourFilter();
    ~ColourFilter() override;

    // -1: all colours; 0..11 one selection colour.
    Property_Base<int> filterColour { -1 };
    // Asks an open callout to close.
    sigslot::signal<> closeCallout;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    ColourFilterCallout& GetCallout() { return *callout; }

private:
    std::unique_ptr<juce::Drawable> icon, arrow;
    std::unique_ptr<ColourFilterCallout> callout;
    sigslot::scoped_connection repaintConnection;
};
