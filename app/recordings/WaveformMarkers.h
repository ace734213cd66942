// The selected recording's cue points as green flags and its dropout
// ranges as red bands, scrolling with the play position under centreX, and
// the transport's marker jump targets for that position. The overview
// strip has a copy without flags, whose position stays 0: it draws, but
// leaves the jump targets to the main view's layer. Message thread only.
#pragma once

#include "app/recordings/WaveformPanel.h"
#include "audio/formats/RecordingMetadata.h"

#include <vector>

class WaveformPanel::Markers final : public juce::Component
{
public:
    // A jump target that is not there.
    static constexpr unsigned long long none = ~0ull;
    static constexpr juce::uint32 cueColour = 0xb251c56a;
    static constexpr juce::uint32 dropoutColour = 0xb2ee8282;

    Markers(FilePlayer& player, OrvaneContents& contents, Property_Base<unsigned long long>& nextMarker,
            Property_Base<unsigned long long>& previousMarker, Property_Base<MarkerSearch>& markerSearch,
            bool isOverview);
    ~Markers() override;

    // The play head's x, the play position in samples, the scale.
    Property_Base<int> centreX { 0 };
    Property_Base<unsigned long long> position { 0 };
    Property_Base<double> pixelsPerMs { 0.0 };

    // Takes a recording's cue list (as a selection change does): cues in
    // ascending order, each dropout range from its lower to its higher end.
    void SetCueInfo(RecordingCueInfo info);
    const RecordingCueInfo& GetCueInfo() const { return cueInfo; }
    // Jump targets, ascending; the cues drawn, -1 for none.
    const std::vector<double>& GetSearchPositions() const { return searchPositions; }
    int GetFirstVisible() const { return firstVisible; }
    int GetLastVisible() const { return lastVisible; }

    void paint(juce::Graphics& g) override;

private:
    void OnSelectedIndexChanged();
    void OnMarkerSearch(MarkerSearch m);
    void UpdateNeighbours();
    // A position from a file, kept within the recording.
    double Clamped(double samples) const;

    FilePlayer& player;
    OrvaneContents& contents;
    Property_Base<unsigned long long>& next;
    Property_Base<unsigned long long>& previous;
    Property_Base<MarkerSearch>& search;
    const bool isOverview;
    RecordingCueInfo cueInfo;
    std::vector<double> searchPositions;
    int firstVisible = -1, lastVisible = -1;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Markers)
};
