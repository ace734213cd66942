// An input's level as a square control: a wedge filled to the level above a
// microphone icon; a click opens a call-out with a level slider. The control
// holds the level; its page links it to the device and copies the slider in
// while the call-out is open. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The call-out's content: the slider follows the level, never writes it.
class InputLevelCallout final : public juce::Component
{
public:
    static constexpr int width = 200, height = 40;

    explicit InputLevelCallout(Property_Base<unsigned char>& level);

    void lookAndFeelChanged() override;
    void resized() override;

    juce::Slider slider;

private:
    Property_Base<unsigned char>& level;
    sigslot::scoped_connection levelLink;
};

class InputLevelControl final : public juce::Button
{
public:
    enum Style
    {
        Single = 0, // a unit's only input
        Input1 = 1,
        Input2 = 2
    };

    // input: a Style value; any other draws the plain microphone.
    explicit InputLevelControl(int input);
    ~InputLevelControl() override;

    // 0..100; larger values draw as 100.
    Property_Base<unsigned char> level { 0 };
    InputLevelCallout callout { level };
    // Raised after the call-out opened, so the page can start copying it.
    sigslot::signal_st<> calloutOpened;
    const int input;

    bool isCalloutOpen() const;
    void closeCallout();

    void clicked() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    sigslot::scoped_connection repaintLink;
};

namespace levelcontrol {

constexpr int arrowSize = 10;

// The face both level controls draw: frame, face, the wedge outlined and
// filled to level (clamped to 100) in wedgeColour, the icon below it.
void paintFace(juce::Graphics& g, juce::Button& button, bool highlighted, int level, juce::Colour wedgeColour,
               const juce::Drawable* icon);

// The call-out's box, when content sits in one.
juce::CallOutBox* boxOf(const juce::Component& content);
// Closes the box content sits in and takes content out of it at once, so the
// box's later deletion never reaches it.
void closeBox(juce::Component& content);
// Shows content (left owned by its control) in a call-out box at target.
void launch(juce::Component& content, juce::Component& target, int w, int h);

// The white headphones of direct monitoring, in their size.
std::unique_ptr<juce::Drawable> headphonesIcon(bool on);

} // namespace levelcontrol
