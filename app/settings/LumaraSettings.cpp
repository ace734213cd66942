#include "app/settings/LumaraSettings.h"

#include "app/ApplicationSettings.h"
#include "app/settings/LumaraAudioMixerWindow.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/autoswitching/LumaraAutoSwitching.h"
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/settings/LumaraShowButton.h"
#include "ui/lumara/settings/LumaraStreamProfiles.h"

namespace {

// The tabs' icons, simple drawings of our own at their sizes, and the mark
// of the tabs that open a window.
const char* const deviceConfigurationIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="69" height="69">
<circle cx="34.5" cy="34.5" r="22" fill="none" stroke="#ffffff" stroke-width="6"/>
<circle cx="34.5" cy="34.5" r="8" fill="#ffffff"/></svg>)";
const char* const sceneBuilderIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="118" height="43">
<rect x="2" y="2" width="52" height="39" rx="3" fill="none" stroke="#ffffff" stroke-width="3"/>
<rect x="64" y="2" width="52" height="39" rx="3" fill="none" stroke="#ffffff" stroke-width="3"/>
<rect x="70" y="8" width="20" height="14" fill="#ffffff"/></svg>)";
const char* const audioMixerIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="71" height="69">
<path d="M14 4v61M35.5 4v61M57 4v61" stroke="#ffffff" stroke-width="3"/>
<rect x="6" y="40" width="16" height="8" fill="#ffffff"/><rect x="27.5" y="16" width="16" height="8" fill="#ffffff"/>
<rect x="49" y="30" width="16" height="8" fill="#ffffff"/></svg>)";
const char* const autoSwitchingIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="70" height="70">
<path d="M10 25h45l-10-10M60 45H15l10 10" fill="none" stroke="#ffffff" stroke-width="5"/></svg>)";
const char* const streamProfilesIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="57">
<circle cx="29" cy="28.5" r="6" fill="#ffffff"/>
<path d="M14 13a21 21 0 0 0 0 31M44 13a21 21 0 0 1 0 31" fill="none" stroke="#ffffff" stroke-width="4"/></svg>)";
const char* const windowMark = R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="18">
<rect x="1" y="4" width="13" height="13" fill="none" stroke="#ffffff" stroke-width="2"/>
<path d="M8 1h10v10M18 1L9 10" fill="none" stroke="#ffffff" stroke-width="2"/></svg>)";

struct TabRow
{
    const char* text;
    const char* icon;
    int width, height; // as drawn
    bool opensWindow;
};

constexpr TabRow tabRows[LumaraSettings::tabCount] = {
    { "Device Configuration", deviceConfigurationIcon, 68, 68, false },
    { "Scene Builder", sceneBuilderIcon, 119, 61, true },
    { "Audio Mixer", audioMixerIcon, 70, 68, true },
    { "Auto Switching", autoSwitchingIcon, 68, 68, false },
    { "Stream Profiles", streamProfilesIcon, 68, 67, false },
};

// The UI mode each tab that stays inside the page sets.
constexpr int deviceConfigurationMode = 3, autoSwitchingMode = 1, streamProfilesMode = 2;

constexpr int tabWidth = 150, tabHeight = 130, tabGap = 12, tabsY = 110;

} // namespace

LumaraSettings::Button::Button(const juce::String& text, std::unique_ptr<juce::Drawable> i,
                               std::unique_ptr<juce::Drawable> m, int w, int h)
    : juce::Button(text), icon(std::move(i)), mark(std::move(m)), iconWidth(w), iconHeight(h)
{
    setButtonText(text);
}

LumaraSettings::Button::~Button() = default;

void LumaraSettings::Button::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    auto face = juce::Colour(tabColour);
    if (down)
        face = face.darker(0.3f);
    else if (highlighted)
        face = face.brighter(0.1f);
    g.setColour(face);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);

    const auto bounds = getLocalBounds();
    if (icon != nullptr)
    {
        const juce::Rectangle<float> at(float((bounds.getWidth() - iconWidth) / 2), 14.0f, float(iconWidth),
                                        float(iconHeight));
        icon->drawWithin(g, at, juce::RectanglePlacement::centred, 1.0f);
    }
    if (mark != nullptr)
        mark->drawWithin(
            g,
            juce::Rectangle<float>(float(bounds.getRight() - markWidth - 8), 8.0f, float(markWidth), float(markHeight)),
            juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 14.0f));
    g.drawText(getButtonText(), bounds.withTrimmedTop(bounds.getHeight() - 34).reduced(6, 0),
               juce::Justification::centred, true);
}

LumaraSettings::LumaraSettings(OrvaneSession& s, Property_Base<LumaraUIMode>& mode, Property_Base<juce::String>& text,
                               Property_Base<unsigned char>& licencesRequest, ApplicationSettings& settings)
    : session(s),
      uiMode(mode),
      sharedText(text),
      showButton(std::make_unique<LumaraShowButton>(s, targetDevice, showWindowOpen, text, getAppFont(0, 1.0f)))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int i = 0; i < tabCount; ++i)
    {
        const auto& row = tabRows[i];
        tabs[size_t(i)] = std::make_unique<Button>(row.text, createDrawableFromSvg(row.icon),
                                                   row.opensWindow ? createDrawableFromSvg(windowMark) : nullptr,
                                                   row.width, row.height);
    }
    deviceConfig = std::make_unique<LumaraDeviceConfig>(s, targetDevice, mode, licencesRequest);
    autoSwitching = std::make_unique<LumaraAutoSwitching>(s, targetDevice, settings.dontShowLMRAutoSwitching);
    streamProfiles = std::make_unique<LumaraStreamProfiles>(s, targetDevice, mode);

    sceneBuilderWindow = std::make_unique<LumaraSceneBuilderWindow>(s);
    sceneBuilderWindow->setContent(std::make_unique<LumaraSceneBuilderComponent>(
        s, sceneBuilderWindow->device, settings.lastLMRMediaPath, showWindowOpen, sharedText));
    audioMixerWindow = std::make_unique<LumaraAudioMixerWindow>(s);
    audioMixerWindow->setContent(std::make_unique<LumaraAudioMixerComponent>(s, audioMixerWindow->device, sharedText));

    setOpaque(true);
    addAndMakeVisible(*showButton);
    for (int i = 0; i < tabCount; ++i)
    {
        auto& tab = *tabs[size_t(i)];
        tab.setButtonText(tabRows[i].text);
        tab.addListener(this);
        addAndMakeVisible(tab);
    }
    for (juce::Component* page :
         std::initializer_list<juce::Component*> { deviceConfig.get(), autoSwitching.get(), streamProfiles.get() })
        addChildComponent(page);

    ownConnections[0] = targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    ownConnections[1] = uiMode.changed.connect([this](LumaraUIMode m) { OnUIModeChanged(m); });
}

LumaraSettings::~LumaraSettings()
{
    for (auto& connection : ownConnections)
        connection.disconnect();
    sceneBuilderWindow.reset();
    audioMixerWindow.reset();
    for (auto& tab : tabs)
        tab->removeListener(this);
}

void LumaraSettings::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (LumaraWindow* window :
         { static_cast<LumaraWindow*>(sceneBuilderWindow.get()), static_cast<LumaraWindow*>(audioMixerWindow.get()) })
    {
        window->removeFromDesktop();
        window->device.set(UID());
    }
    deviceConnections.clear();
    juce::ignoreUnused(uid);
}

void LumaraSettings::OnUIModeChanged(LumaraUIMode mode)
{
    deviceConfig->setVisible(int(mode) > streamProfilesMode);
    streamProfiles->setVisible(int(mode) == streamProfilesMode);
    autoSwitching->shown.set(int(mode) == autoSwitchingMode);
}

void LumaraSettings::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto open = [this](LumaraWindow& window) {
        window.device.set(targetDevice.get());
        window.show(*this);
    };
    if (button == tabs[deviceConfigurationTab].get())
        uiMode.set(LumaraUIMode(deviceConfigurationMode));
    else if (button == tabs[sceneBuilderTab].get())
        open(*sceneBuilderWindow);
    else if (button == tabs[audioMixerTab].get())
        open(*audioMixerWindow);
    else if (button == tabs[autoSwitchingTab].get())
        uiMode.set(LumaraUIMode(autoSwitchingMode));
    else if (button == tabs[streamProfilesTab].get())
        uiMode.set(LumaraUIMode(streamProfilesMode));
}

void LumaraSettings::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void LumaraSettings::resized()
{
    showButton->setBounds(32, 20, 400, 70);
    int x = 32;
    for (auto& tab : tabs)
    {
        tab->setBounds(x, tabsY, tabWidth, tabHeight);
        x += tabWidth + tabGap;
    }
    const auto pageArea = getLocalBounds().withTrimmedTop(tabsY + tabHeight + 20);
    for (juce::Component* page :
         std::initializer_list<juce::Component*> { deviceConfig.get(), autoSwitching.get(), streamProfiles.get() })
        page->setBounds(pageArea);
}
