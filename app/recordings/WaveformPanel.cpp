#include "app/recordings/WaveformPanel.h"

#include "common/ThreadChecks.h"

WaveformPanel::WaveformPanel(FilePlayer& player, juce::AudioFormatManager& formats,
                             Property_Base<BaseSessionInfo::UID>& currentDevice,
                             Property_Base<unsigned long long>& nextMarker,
                             Property_Base<unsigned long long>& previousMarker,
                             Property_Base<MarkerSearch>& markerSearch, OrvaneContents& contents)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::ignoreUnused(player, formats, currentDevice, nextMarker, previousMarker, markerSearch, contents);
    setOpaque(true);
    setVisible(false);
    shownConnection = shown.changed.connect([this](bool s) { setVisible(s); });
}

WaveformPanel::~WaveformPanel() = default;

void WaveformPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}
