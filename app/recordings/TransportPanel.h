// The playback controls under the waveform: play/pause in the middle, back
// 15 s and forward 30 s beside it, the jumps to the previous and next
// marker further out and the choice between cue and dropout jumps. A jump
// to a dropout selects the stretch around it for export. Announces play and
// pause to screen readers. Play without a sound output says so beside the
// buttons, until an output comes or another recording is loaded. Message
// thread only.
#pragma once

#include "app/recordings/MarkerSearch.h"
#include "audio/formats/RecordingMetadata.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FilePlayer;
class OrvaneContents;

class TransportPanel final : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr unsigned long long none = ~0ull;
    // The device kinds whose recordings have dropouts to jump to.
    static constexpr std::uint32_t dropoutKinds[] = { 6, 8, 11, 12, 14, 16, 20, 21 };
    static constexpr const char* noOutputText = "No sound output to play through";
    static constexpr juce::uint32 noOutputColour = 0xffb4b4b4;

    // A round white button with a black triangle, or two bars while playing
    // (its toggle state).
    class PlayPauseButton final : public juce::Button
    {
    public:
        PlayPauseButton() : juce::Button({}) {}
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    // currentDevice is followed, not kept.
    TransportPanel(FilePlayer& player, OrvaneContents& contents, Property_Base<BaseSessionInfo::UID>& currentDevice,
                   Property_Base<unsigned long long>& nextMarker, Property_Base<unsigned long long>& previousMarker,
                   Property_Base<MarkerSearch>& markerSearch);
    ~TransportPanel() override;

    // Selects the stretch 10 s either side of position (to the end of the
    // dropout range starting there, plus 10 s), never the whole recording.
    void SelectAroundMarker(unsigned long long position);
    void JumpBack();
    void JumpForward();

    PlayPauseButton& GetPlayPauseButton() { return playPauseButton; }
    juce::DrawableButton& GetNextMarkerButton() { return nextMarkerButton; }
    juce::DrawableButton& GetPreviousMarkerButton() { return previousMarkerButton; }
    juce::DrawableButton& GetMarkerSearchButton() { return markerSearchButton; }
    juce::DrawableButton& GetBackButton() { return backButton; }
    juce::DrawableButton& GetForwardButton() { return forwardButton; }
    juce::Label& GetNoOutputLabel() { return noOutputLabel; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    void OnSelectedIndexChanged();
    void OnPlayerFilesChanged(const juce::StringArray& files);
    void OnPlayingChanged(bool playing);
    void UpdateMarkerButtons();
    void OnMarkerSearchChanged(MarkerSearch mode);
    void OnCurrentDeviceChanged(BaseSessionInfo::UID uid);
    // Moves to a fraction of the recording; nothing when none is open.
    void MoveToFraction(float fraction);

    FilePlayer& player;
    OrvaneContents& contents;
    Property_Base<unsigned long long>& nextMarker;
    Property_Base<unsigned long long>& previousMarker;
    Property_Base<MarkerSearch>& markerSearch;
    RecordingCueInfo cueInfo;
    PlayPauseButton playPauseButton;
    juce::DrawableButton nextMarkerButton { "Next marker", juce::DrawableButton::ImageStretched };
    juce::DrawableButton previousMarkerButton { "Previous marker", juce::DrawableButton::ImageStretched };
    juce::DrawableButton markerSearchButton { "Marker search", juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton backButton { "Back", juce::DrawableButton::ImageFitted };
    juce::DrawableButton forwardButton { "Forward", juce::DrawableButton::ImageFitted };
    juce::Label noOutputLabel;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransportPanel)
};
