// The video console's video page: four sub-pages on top of each other
// (outputs, frame rate, switching, recording), exactly the one of mode shown.
// Each sub-page binds itself to the target console at the target's next
// change and stays bound while hidden. The page's look and feel draws every
// alert its sub-pages show. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AlertWindowLookAndFeel;
class Session;

class LumaraVideoPanel final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;
    enum class Mode
    {
        Outputs = 0,
        FrameRate = 1,
        Switching = 2,
        Recording = 3
    };
    // LumaraVideoSubPages.h
    class OutputsPanel;
    class FrameRatePanel;
    class SwitchingPanel;
    class RecordingPanel;

    LumaraVideoPanel(Session& session, Property_Base<UID>& target);
    ~LumaraVideoPanel() override;

    void resized() override;

    // The sub-page shown; written by the device configuration tab.
    Property_Base<Mode> mode { Mode::Outputs };

    OutputsPanel& getOutputsPanel() { return *outputsPanel; }
    FrameRatePanel& getFrameRatePanel() { return *frameRatePanel; }
    SwitchingPanel& getSwitchingPanel() { return *switchingPanel; }
    RecordingPanel& getRecordingPanel() { return *recordingPanel; }

private:
    void OnModeChanged(Mode m);

    std::unique_ptr<OutputsPanel> outputsPanel;
    std::unique_ptr<FrameRatePanel> frameRatePanel;
    std::unique_ptr<SwitchingPanel> switchingPanel;
    std::unique_ptr<RecordingPanel> recordingPanel;
    std::unique_ptr<AlertWindowLookAndFeel> alertLookAndFeel;
    sigslot::scoped_connection modeConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraVideoPanel)
};
