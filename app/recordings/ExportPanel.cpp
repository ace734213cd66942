#include "app/recordings/ExportPanel.h"

#include "common/ThreadChecks.h"

ExportPanel::ExportPanel(AudioExporter& exporter, FilePlayer& player, OrvaneContents& contents,
                         sigslot::signal_st<>& deleteRequested, sigslot::signal_st<>& deleteConfirmed)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::ignoreUnused(exporter, player, contents, deleteRequested, deleteConfirmed);
    setOpaque(true);
}

ExportPanel::~ExportPanel() = default;

void ExportPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}
