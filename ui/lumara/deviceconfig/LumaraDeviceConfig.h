// The video console's Device Configuration tab: five mode buttons across
// the top, the shown mode's sub-mode column at the left and its page beside
// it. The tab only shows, hides and lays out; each page binds itself to the
// target console. The one console state it watches is the record's model,
// which decides whether "Monitor" is offered. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class Session;
class LumaraVideoPanel;
class LumaraOutputsPanel;
class LumaraDisplayPanel;
class LumaraNetworkPanel;
class LumaraSystemPanel;

class LumaraDeviceConfig final : public juce::Component, private juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;
    class ModeButton;
    class SubModeButton;

    static constexpr int modeButtonCount = 5, subModeButtonCount = 17;
    // Indices into the sub-mode buttons, in their table order.
    enum SubMode
    {
        outputs,
        frameRate,
        switching,
        recording,
        headphones,
        monitor,
        multitrack,
        hdmiOutput,
        brightness,
        connections,
        ndiSender,
        ndiReceiver,
        ndiGeneral,
        dateTime,
        storage,
        bluetooth,
        info
    };

    LumaraDeviceConfig(Session& session, Property_Base<UID>& target, Property_Base<LumaraUIMode>& uiMode,
                       Property_Base<unsigned char>& licencesRequest);
    ~LumaraDeviceConfig() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Left to right: Video, Audio, Display, Network, System.
    ModeButton& getModeButton(int index) { return *modeButtons[size_t(index)]; }
    SubModeButton& getSubModeButton(SubMode which) { return *subModeButtons[size_t(which)]; }
    LumaraVideoPanel& getVideoPanel() { return *videoPanel; }
    LumaraOutputsPanel& getOutputsPanel() { return *outputsPanel; }
    LumaraDisplayPanel& getDisplayPanel() { return *displayPanel; }
    LumaraNetworkPanel& getNetworkPanel() { return *networkPanel; }
    LumaraSystemPanel& getSystemPanel() { return *systemPanel; }

private:
    void buttonClicked(juce::Button* b) override;
    void OnTargetChanged(UID uid);
    void OnUIModeChanged(LumaraUIMode m);
    // Re-dims the column of the page of that mode to its value v.
    void DimSubModes(LumaraUIMode pageMode, int v);
    bool MonitorOffered();

    Session& session;
    Property_Base<UID>& target;
    Property_Base<LumaraUIMode>& uiMode;
    std::array<std::unique_ptr<ModeButton>, modeButtonCount> modeButtons;
    std::array<std::unique_ptr<SubModeButton>, subModeButtonCount> subModeButtons;
    std::unique_ptr<LumaraVideoPanel> videoPanel;
    std::unique_ptr<LumaraOutputsPanel> outputsPanel;
    std::unique_ptr<LumaraDisplayPanel> displayPanel;
    std::unique_ptr<LumaraNetworkPanel> networkPanel;
    std::unique_ptr<LumaraSystemPanel> systemPanel;
    sigslot::scoped_connection targetConnection, modelConnection;
    std::array<sigslot::scoped_connection, 5> ownConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraDeviceConfig)
};

// One mode: a press (not the release) selects it.
class LumaraDeviceConfig::ModeButton final : public juce::Component
{
public:
    ModeButton(Property_Base<LumaraUIMode>& uiMode, LumaraUIMode mode);
    ~ModeButton() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

    LumaraUIMode getMode() const { return mode; }
    const juce::String& getLabel() const { return label; }

private:
    Property_Base<LumaraUIMode>& uiMode;
    LumaraUIMode mode;
    std::unique_ptr<juce::Drawable> icon;
    juce::String label;
    int iconWidth = 0, iconHeight = 0;
};

// One sub-page: icon and text; which one shows is given by its alpha.
class LumaraDeviceConfig::SubModeButton final : public juce::Button
{
public:
    SubModeButton(std::unique_ptr<juce::Drawable> icon, int iconWidth, int iconHeight);
    ~SubModeButton() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    int iconWidth, iconHeight;
};
