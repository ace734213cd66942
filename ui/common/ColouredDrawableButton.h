// The program's icon button: a flat background in state colours behind the
// icon, an icon margin that scales with the button, and an optional repeat of
// the click while the mouse is held. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ColouredDrawableButton : public juce::DrawableButton
{
public:
    enum Shape
    {
        insetRoundedRectangle = 0,
        rectangle = 1,
        ellipse = 2
    };

    // Timer ids for timerCallback.
    enum TimerId
    {
        holdTimer = 0,
        repeatTimer = 1
    };

    static constexpr int holdDelayMs = 300;
    static constexpr int slowRepeatMs = 140;
    static constexpr int fastRepeatMs = 60;
    // Repeats at the slow rate before the fast one takes over.
    static constexpr int slowRepeats = 10;

    // shape: a Shape value; any other draws no state shape. The opaque flag is
    // set, so the owner gives a backgroundColour matching what lies behind.
    explicit ColouredDrawableButton(int shape, Clock& clock = systemClock());
    ~ColouredDrawableButton() override;

    Property_Base<bool> repeatWhileHeld { false };
    // Icon margin as a proportion of the larger side.
    Property_Base<float> edgeIndentProportion { 0.125f };

    // An off colour with alpha 0 switches the state shape off in both states,
    // a plate with alpha 0 the plate. Repaints.
    void setColours(juce::Colour off, juce::Colour on, juce::Colour plate, juce::Colour background);

    juce::Colour getOffColour() const { return offColour; }
    juce::Colour getOnColour() const { return onColour; }
    juce::Colour getPlateColour() const { return plateColour; }
    juce::Colour getBackgroundColour() const { return backgroundColour; }
    int getShape() const { return shape; }
    int getRepeatCount() const { return repeatCount; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    // What the two timers run; public so owners' tests can step the cycle.
    virtual void timerCallback(int timerId);

private:
    void stopTimers();

    const int shape;
    juce::Colour offColour { 0x00000000 };
    juce::Colour onColour { 0x00000000 };
    juce::Colour plateColour { 0x00000000 };
    juce::Colour backgroundColour { 0x00000000 };
    int repeatCount = 0;
    int repeatIntervalMs = 0;

    ClockTimer timers[2];
    sigslot::scoped_connection indentConnection;
};

// Gives button its eight images from black template icons: black becomes
// offColour in the off images and onColour in the on ones (half alpha when
// disabled), downColour in both pressed images. A transparent colour leaves
// its images black. offImage and onImage are recoloured in place; the button
// keeps copies. Either image null: the button is left unchanged.
void SetDrawableButtonImages(juce::DrawableButton& button, const std::unique_ptr<juce::Drawable>& offImage,
                             const std::unique_ptr<juce::Drawable>& onImage, juce::Colour offColour,
                             juce::Colour onColour, juce::Colour downColour);
