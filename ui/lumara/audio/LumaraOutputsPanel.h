// The video console's audio outputs page: one of its sub-pages (headphones,
// monitor, multitrack, HDMI output) at a time, each a view of the selected
// console's audio settings. The sub-pages are declared in
// LumaraOutputsSubPanels.h. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Session;

class LumaraOutputsPanel final : public juce::Component
{
public:
    enum class Mode
    {
        Headphones = 1,
        Monitor = 2,
        Multitrack = 3,
        HDMIOutput = 4
    };

    class HeadphonesPanel;
    class MonitorPanel;
    class MultitrackPanel;
    class HDMIOutputPanel;

    LumaraOutputsPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~LumaraOutputsPanel() override;

    // True while the page is the tab's shown one.
    Property_Base<bool> active { false };
    // The sub-page shown; written by the device configuration tab.
    Property_Base<Mode> mode { Mode::Headphones };

    void resized() override;

    HeadphonesPanel& getHeadphonesPanel() { return *headphonesPanel; }
    MonitorPanel& getMonitorPanel() { return *monitorPanel; }
    MultitrackPanel& getMultitrackPanel() { return *multitrackPanel; }
    HDMIOutputPanel& getHdmiOutputPanel() { return *hdmiOutputPanel; }

private:
    void ShowSubPage(bool pageActive, Mode shown);

    std::unique_ptr<HeadphonesPanel> headphonesPanel;
    std::unique_ptr<MonitorPanel> monitorPanel;
    std::unique_ptr<MultitrackPanel> multitrackPanel;
    std::unique_ptr<HDMIOutputPanel> hdmiOutputPanel;
    sigslot::scoped_connection activeConnection, modeConnection;
};
