// The strip along the top of the waveform panel: the whole recording at
// once (its own thumbnail and a copy of the markers without flags), the
// play position as a gold line, the selected range and the stretch the
// main view shows. A click moves the play position there (through seek);
// the right button selects a range as in the main view. Message thread only.
#pragma once

#include "app/recordings/WaveformMarkers.h"
#include "common/Clock.h"
#include "library/WaveformThumbnail.h"

class WaveformPanel::Overview final : public juce::Component
{
public:
    static constexpr juce::uint32 playLineColour = 0xffaf9862;
    static constexpr juce::uint32 rangeColour = 0xffadd8e6; // at alpha 0x80
    static constexpr juce::uint32 windowLineColour = 0xff9f9f9f;
    static constexpr juce::uint32 windowColour = 0x37ffffff;
    static constexpr juce::uint32 waveformColour = 0xff9f9f9f;

    // The thumbnail's retry timers run on clock.
    Overview(FilePlayer& player, OrvaneContents& contents, juce::AudioFormatManager& formats,
             Property_Base<unsigned long long>& nextMarker, Property_Base<unsigned long long>& previousMarker,
             Property_Base<MarkerSearch>& markerSearch, Property_Base<unsigned long long>& selectionStart,
             Property_Base<unsigned long long>& selectionEnd, Clock& clock = systemClock());
    ~Overview() override;

    // A time in seconds the user picked.
    sigslot::signal_st<float> seek;
    // Draw the selected range; set by the panel.
    Property_Base<bool> showTrim { false };
    // Seconds the main view shows; set by the panel.
    Property_Base<float> visibleSpan { 0.0f };

    WaveformThumbnail& GetThumbnail() { return thumbnail; }
    Markers& GetMarkers() { return markers; }
    // The stretch of the main view as drawn, empty when none is.
    juce::Rectangle<float> GetVisibleWindow() const;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    // Seconds; 0 with nothing open or no rate.
    float Duration() const;
    float PlayX() const;
    void OnFilesChanged(const juce::StringArray& files);
    // The whole recording fills the strip; 0 px/ms without a duration.
    void UpdateScale();

    FilePlayer& player;
    OrvaneContents& contents;
    Property_Base<unsigned long long>& start;
    Property_Base<unsigned long long>& end;
    WaveformThumbnail thumbnail;
    Markers markers;
    unsigned long long anchor = 0;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Overview)
};

// A recording's file as the waveform views draw it: "REC" becomes "PEA" and
// ".UGG" or ".WAV" becomes ".EGG" (letter case as written); that companion
// when it is a file with the extension ".EGG" (any case), else path itself.
juce::String mapToCompanionFile(const juce::String& path);
