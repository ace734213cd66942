// The selected recording's waveform above the list. Message thread only.
//
// Stand-in: it takes the full view's arguments and holds `shown`, and is on
// the screen exactly while shown is true, as a black area. It draws no
// waveform, overview, ruler, markers or transport, runs no timer, and reads
// and writes none of its arguments.
//
// Its layers are classes of their own, each in its own header:
// WaveformSelection.h, WaveformMarkers.h, WaveformTimeline.h,
// WaveformOverview.h.
#pragma once

#include "app/recordings/MarkerSearch.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce {
class AudioFormatManager;
}

class FilePlayer;
class OrvaneContents;

class WaveformPanel final : public juce::Component
{
public:
    class Selection; // the range with its trim handles
    class Markers;   // cue flags and dropout bands, and the jump targets
    class Timeline;  // the time ruler
    class Overview;  // the whole recording in a strip along the top

    WaveformPanel(FilePlayer& player, juce::AudioFormatManager& formats,
                  Property_Base<BaseSessionInfo::UID>& currentDevice, Property_Base<unsigned long long>& nextMarker,
                  Property_Base<unsigned long long>& previousMarker, Property_Base<MarkerSearch>& markerSearch,
                  OrvaneContents& contents);
    ~WaveformPanel() override;

    // The owner wants the panel on the screen.
    Property_Base<bool> shown { false };

    void paint(juce::Graphics& g) override;

private:
    sigslot::scoped_connection shownConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveformPanel)
};
