// The waveform's selected range: a translucent band between a start and an
// end trim handle, over the library's selectionStart and selectionEnd. The
// right button selects from where it was pressed to the mouse; the left
// button drags a handle. A handle dragged beyond the view publishes which
// way and how fast to scroll; the panel's timer scrolls. Message thread only.
#pragma once

#include "app/recordings/WaveformPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class FilePlayer;

// Which handle the panel's auto-scroll moves, and where; backward is
// towards the recording's start.
enum class AutoScrollMode : int
{
    None = 0,
    StartBackward = 1,
    StartForward = 2,
    EndBackward = 3,
    EndForward = 4,
};

class WaveformPanel::Selection final : public juce::Component
{
public:
    static constexpr int handleWidth = 6;
    static constexpr juce::uint32 bandColour = 0xffadd8e6; // drawn at bandAlpha
    static constexpr juce::uint8 bandAlpha = 0x80;
    static constexpr juce::uint32 handleColour = 0xffcfcfcf;
    static constexpr juce::uint32 handleOnColour = 0xff82baee; // at opacity 0.9

    Selection(FilePlayer& player, Property_Base<unsigned long long>& selectionStart,
              Property_Base<unsigned long long>& selectionEnd);
    ~Selection() override;

    Property_Base<AutoScrollMode> autoScrollMode { AutoScrollMode::None };
    // 1 to 4: the panel scrolls 15 pixels times this a tick.
    Property_Base<int> autoScrollSpeed { 1 };
    // A partial range is selected; set by the panel.
    Property_Base<bool> hasSelection { false };
    // Set by the panel: the play head's x, the play position, the scale.
    Property_Base<int> centreX { 0 };
    Property_Base<unsigned long long> positionMs { 0 };
    Property_Base<double> pixelsPerMs { 0.0 };

    // The scroll speed for a mouse e pixels from the left edge of a layer
    // w pixels wide, outside it: a step every fourteenth of w beyond an edge.
    static int scrollSpeed(int e, int w);

    juce::DrawableButton& GetStartHandle() { return startHandle; }
    juce::DrawableButton& GetEndHandle() { return endHandle; }
    // The start handle's right edge and the end handle's left edge.
    float GetStartHandleX() const { return startHandleX; }
    float GetEndHandleX() const { return endHandleX; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    double SampleRate() const;
    // The recording's length in whole milliseconds; 0 when nothing is open.
    unsigned long long LengthMs() const;
    float XOfSample(unsigned long long sample) const;
    // The sample under a mouse point, whichever component the event came from.
    unsigned long long SampleAt(const juce::MouseEvent& e) const;
    // The mouse's x from the layer's left edge.
    int MouseX(const juce::MouseEvent& e) const;
    void PositionStartHandle(unsigned long long sample);
    void PositionEndHandle(unsigned long long sample);
    void UpdateHandles();
    void OnAutoScrollModeChanged(AutoScrollMode mode);

    FilePlayer& player;
    Property_Base<unsigned long long>& start;
    Property_Base<unsigned long long>& end;
    juce::DrawableButton startHandle { "Start handle", juce::DrawableButton::ImageStretched };
    float startHandleX = 0.0f;
    juce::DrawableButton endHandle { "End handle", juce::DrawableButton::ImageStretched };
    float endHandleX = 0.0f;
    unsigned long long anchor = 0;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Selection)
};
