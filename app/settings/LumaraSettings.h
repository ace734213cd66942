// The video console's page: the show button, five tabs (three pages inside
// it, two opening a window of their own) and the Scene Builder and Audio
// Mixer windows, all built once with the settings page and only shown,
// hidden and re-targeted. A window is bound to the console only while it is
// open: a new target closes and unbinds both before the page binds anew.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ApplicationSettings;
class LumaraAudioMixerWindow;
class LumaraAutoSwitching;
class LumaraDeviceConfig;
class LumaraSceneBuilderWindow;
class LumaraShowButton;
class LumaraStreamProfiles;
class OrvaneSession;

class LumaraSettings final : public juce::Component, private juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr juce::uint32 backgroundColour = 0xff212121;
    static constexpr juce::uint32 outlineColour = 0xff3d3d3d; // the tiles' label strip and outline
    static constexpr int labelStripHeight = 34;
    static constexpr float liveTileAlpha = 0.35f;

    // A tab: its icon at a drawn size above its text; a second drawable
    // marks the tabs that open a window.
    class Button final : public juce::Button
    {
    public:
        static constexpr int markWidth = 19, markHeight = 18;

        Button(const juce::String& text, std::unique_ptr<juce::Drawable> icon, std::unique_ptr<juce::Drawable> mark,
               int iconWidth, int iconHeight);
        ~Button() override;

        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        const std::unique_ptr<juce::Drawable> icon, mark;
        const int iconWidth, iconHeight;
    };

    enum Tab
    {
        deviceConfigurationTab,
        sceneBuilderTab,
        audioMixerTab,
        autoSwitchingTab,
        streamProfilesTab,
        tabCount
    };

    // uiMode: the page's tab; sharedText: the text the show button and the
    // Scene Builder share; licencesRequest: the device-configuration tab's.
    LumaraSettings(OrvaneSession& session, Property_Base<LumaraUIMode>& uiMode, Property_Base<juce::String>& sharedText,
                   Property_Base<unsigned char>& licencesRequest, ApplicationSettings& settings);
    // The two windows go first, each with its content.
    ~LumaraSettings() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Closes and unbinds both windows, drops the page's bindings, binds to uid.
    void OnTargetChanged(UID uid);
    void OnUIModeChanged(LumaraUIMode mode);
    // The window-wide busy text from the console's lock and menu page.
    void UpdateBusyText();

    // 1. Set by the settings page: the video console shown, none otherwise.
    Property_Base<UID> targetDevice;
    // 2-5.
    OrvaneSession& session;
    Property_Base<LumaraUIMode>& uiMode;
    Property_Base<juce::String>& sharedText;
    Property_Base<bool> showWindowOpen { false };
    // 6-10.
    std::unique_ptr<LumaraShowButton> showButton;
    std::array<std::unique_ptr<Button>, tabCount> tabs;
    std::unique_ptr<LumaraDeviceConfig> deviceConfig;
    std::unique_ptr<LumaraAutoSwitching> autoSwitching;
    std::unique_ptr<LumaraStreamProfiles> streamProfiles;
    std::unique_ptr<LumaraSceneBuilderWindow> sceneBuilderWindow;
    std::unique_ptr<LumaraAudioMixerWindow> audioMixerWindow;

private:
    void buttonClicked(juce::Button* button) override;
    void UpdateLiveTile(bool live);

    // 11. The page's bindings to its device.
    std::vector<sigslot::scoped_connection> deviceConnections;
    std::array<sigslot::scoped_connection, 2> ownConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraSettings)
};
