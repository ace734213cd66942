// Beside the list: exporting and deleting the selected recordings. Message
// thread only.
//
// Stand-in: it takes the full view's arguments and paints its background.
// It has no buttons and exports nothing; it never emits deleteRequested and
// deletes nothing on deleteConfirmed (it does not listen to it).
#pragma once

#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AudioExporter;
class FilePlayer;
class OrvaneContents;

class ExportPanel final : public juce::Component
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff1e1e1e;

    // deleteRequested: emitted when the user asks to delete the selected
    // recordings; deleteConfirmed: the owner's answer, on which they go.
    ExportPanel(AudioExporter& exporter, FilePlayer& player, OrvaneContents& contents,
                sigslot::signal_st<>& deleteRequested, sigslot::signal_st<>& deleteConfirmed);
    ~ExportPanel() override;

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExportPanel)
};
