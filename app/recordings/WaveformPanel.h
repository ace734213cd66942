// The selected recording's waveform above the list: it scrolls under a
// fixed play head in the middle, with the whole recording in a strip along
// the top, cue flags and dropout bands, the selected range with its trim
// handles, a time ruler, zoom buttons and the transport along the lower
// edge. A left drag or the wheel scrubs; the right button selects. Runs its
// 50 ms timer and follows the player and the library only while shown.
// Message thread only.
//
// Its layers are classes of their own, each in its own header:
// WaveformSelection.h, WaveformMarkers.h, WaveformTimeline.h,
// WaveformOverview.h; the transport is TransportPanel.h.
#pragma once

#include "app/recordings/MarkerSearch.h"
#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace juce {
class AudioFormatManager;
}

class ColouredDrawableButton;
class FilePlayer;
class OrvaneContents;
class TransportPanel;
class WaveformThumbnail;

class WaveformPanel final : public juce::Component, public juce::Button::Listener
{
public:
    class Selection; // the range with its trim handles
    class Markers;   // cue flags and dropout bands, and the jump targets
    class Timeline;  // the time ruler
    class Overview;  // the whole recording in a strip along the top

    // A 2-pixel blue line fading in from the top, in the middle of its 17 pixels.
    class PlayHead final : public juce::Component
    {
    public:
        static constexpr juce::uint32 colour = 0xff0085ff;
        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        juce::ColourGradient gradient;
    };

    static constexpr juce::uint32 waveformColour = 0xff9f9f9f;
    static constexpr juce::uint32 floatWaveformColour = 0xff40baff;
    static constexpr int timerMs = 50;

    // The panel's timer and the thumbnails' retries run on clock.
    WaveformPanel(FilePlayer& player, juce::AudioFormatManager& formats,
                  Property_Base<BaseSessionInfo::UID>& currentDevice, Property_Base<unsigned long long>& nextMarker,
                  Property_Base<unsigned long long>& previousMarker, Property_Base<MarkerSearch>& markerSearch,
                  OrvaneContents& contents, Clock& clock = systemClock());
    ~WaveformPanel() override;

    // The owner wants the panel on the screen.
    Property_Base<bool> shown { false };
    // Times the base span of the view.
    Property_Base<double> zoom { 1.0 };
    // When the selected recording was made; the clock label and ruler count from it.
    Property_Base<juce::Time> recordingStart { juce::Time(0) };

    // Seconds the view spans at zoom 1 for a recording of duration seconds.
    static double BaseSpanSeconds(double duration);
    // The open recording's seconds; 0 with none or without a rate.
    float Duration() const;
    double CurrentSeconds() const;
    double GetZoomMin() const { return zoomMin; }
    double GetZoomMax() const { return zoomMax; }

    // Moves the play position to t seconds (kept within the recording).
    void SeekToSeconds(float t);
    // One tick of the timer: auto-scroll, then the labels.
    void timerCallback();
    bool IsTimerRunning() const { return timer.isRunning(); }

    PlayHead& GetPlayHead() { return *playHead; }
    WaveformThumbnail& GetThumbnail() { return *thumbnail; }
    Timeline& GetRuler() { return *ruler; }
    Markers& GetMarkers() { return *markers; }
    Selection& GetSelection() { return *selection; }
    Overview& GetOverview() { return *overview; }
    TransportPanel& GetTransport() { return *transport; }
    ColouredDrawableButton& GetZoomInButton() { return *zoomInButton; }
    ColouredDrawableButton& GetZoomOutButton() { return *zoomOutButton; }
    juce::Label& GetNotAvailableLabel() { return notAvailableLabel; }
    juce::Label& GetPositionLabel() { return positionLabel; }
    juce::Label& GetClockLabel() { return clockLabel; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    void OnShownChanged(bool value);
    void ApplyZoom(double x);
    void OnFilesChanged(const juce::StringArray& files);
    void OnSelectedIndexChanged();
    void OnSelectionChanged();
    void UpdatePositionLabels();
    void AutoScrollSelection();
    bool HasFiles() const;

    FilePlayer& player;
    OrvaneContents& contents;
    std::unique_ptr<PlayHead> playHead;
    std::unique_ptr<WaveformThumbnail> thumbnail;
    std::unique_ptr<Timeline> ruler;
    std::unique_ptr<Markers> markers;
    std::unique_ptr<Selection> selection;
    std::unique_ptr<Overview> overview;
    std::unique_ptr<juce::Drawable> clockIcon;
    juce::Label positionLabel;
    juce::Label clockLabel;
    std::unique_ptr<TransportPanel> transport;
    std::unique_ptr<ColouredDrawableButton> zoomInButton, zoomOutButton;
    juce::Label notAvailableLabel { {}, "Waveform not available" };
    float dragStartSeconds = 0.0f;
    bool isScrubbing = false;
    bool wasPlaying = false;
    double zoomMin = 0.0, zoomMax = 0.0;
    ClockTimer timer;
    std::vector<sigslot::scoped_connection> connections;
    std::vector<sigslot::scoped_connection> shownConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveformPanel)
};
