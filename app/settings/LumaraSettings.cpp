/*
 * Draws the console's home page of tiles and steers what they open. Control runs through
 * properties: a tile click either sets uiMode, whose change shows one of three pages laid over the
 * tiles, or hands targetDevice to one of two windows and shows that window. A new targetDevice
 * withdraws and unbinds both windows, then listens to the console's lock, menu and live state.
 * These feed sharedText, the busy text that the windows' contents also hold, and the state of the
 * Stream Profiles tile.
 */
#include "app/settings/LumaraSettings.h"

#include "app/ApplicationSettings.h"
#include "app/settings/LumaraAudioMixerWindow.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/autoswitching/LumaraAutoSwitching.h"
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/settings/LumaraStreamProfiles.h"
#include "ui/lumara/shows/LumaraShowButton.h"

namespace {

// The tabs' icons, simple drawings of our own at their sizes, and the mark
// of the tabs that open a window.
constexpr const char* deviceConfigurationIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="69" height="69">
<circle cx="34.5" cy="34.5" r="22" fill="none" stroke="#ffffff" stroke-width="6"/>
<circle cx="34.5" cy="34.5" r="8" fill="#ffffff"/></svg>)";
constexpr const char* sceneBuilderIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="118" height="43">
<rect x="2" y="2" width="52" height="39" rx="3" fill="none" stroke="#ffffff" stroke-width="3"/>
<rect x="64" y="2" width="52" height="39" rx="3" fill="none" stroke="#ffffff" stroke-width="3"/>
<rect x="70" y="8" width="20" height="14" fill="#ffffff"/></svg>)";
constexpr const char* audioMixerIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="71" height="69">
<path d="M14 4v61M35.5 4v61M57 4v61" stroke="#ffffff" stroke-width="3"/>
<rect x="6" y="40" width="16" height="8" fill="#ffffff"/><rect x="27.5" y="16" width="16" height="8" fill="#ffffff"/>
<rect x="49" y="30" width="16" height="8" fill="#ffffff"/></svg>)";
constexpr const char* autoSwitchingIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="70" height="70">
<path d="M10 25h45l-10-10M60 45H15l10 10" fill="none" stroke="#ffffff" stroke-width="5"/></svg>)";
constexpr const char* streamProfilesIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="57">
<circle cx="29" cy="28.5" r="6" fill="#ffffff"/>
<path d="M14 13a21 21 0 0 0 0 31M44 13a21 21 0 0 1 0 31" fill="none" stroke="#ffffff" stroke-width="4"/></svg>)";
const char* const windowMark = R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="18">
<rect x="1" y="4" width="13" height="13" fill="none" stroke="#ffffff" stroke-width="2"/>
<path d="M8 1h10v10M18 1L9 10" fill="none" stroke="#ffffff" stroke-width="2"/></svg>)";

// One tile's fixed data. The size is the box the icon is fitted into, not the drawing's own: the
// Scene Builder's is drawn as 118 by 43 and fitted into 119 by 61.
struct TabRow
{
    const char* text;
    const char* icon;
    int width, height; // as drawn
    bool opensWindow;
};

// Indexed by Tab, so the rows must keep the enum's order. A tab added to the enum without a row
// here would get a zero-filled one, with null text and icon.
constexpr TabRow tabRows[LumaraSettings::tabCount] = {
    { "Device Configuration", deviceConfigurationIcon, 68, 68, false },
    { "Scene Builder", sceneBuilderIcon, 119, 61, true },
    { "Audio Mixer", audioMixerIcon, 70, 68, true },
    { "Auto Switching", autoSwitchingIcon, 68, 68, false },
    { "Stream Profiles", streamProfilesIcon, 68, 67, false },
};

// The UI mode each tab that stays inside the page sets.
constexpr int deviceConfigurationMode = 3, autoSwitchingMode = 1, streamProfilesMode = 2;

constexpr int tileWidth = 258, tileHeight = 185, tileGap = 23;

} // namespace

LumaraSettings::Button::Button(const juce::String& text, std::unique_ptr<juce::Drawable> i,
                               std::unique_ptr<juce::Drawable> m, int w, int h)
    : juce::Button(text), icon(std::move(i)), mark(std::move(m)), iconWidth(w), iconHeight(h)
{
    setButtonText(text);
}

LumaraSettings::Button::~Button() = default;

void LumaraSettings::Button::paintButton(juce::Graphics& g, bool, bool down)
{
    const int w = getWidth(), h = getHeight();
    // The label strip takes the bottom 34 pixels, or the whole height of a shorter tile. At 258 by
    // 185 it starts at y 151 and leaves 151 above it for the icon.
    const int s = std::min(h, labelStripHeight);
    g.setColour(juce::Colour(outlineColour));
    g.fillRect(1, h - s, std::max(0, w - 2), s);
    g.setColour(down ? juce::Colours::white.darker(0.4f) : juce::Colours::white);
    g.setFont(GetLumaraFont(16.0f).boldened());
    g.drawText(getButtonText().toUpperCase(),
               juce::Rectangle<float>(1.0f, float(h - s), float(std::max(0, w - 2)), float(s)),
               juce::Justification::centred, true);

    juce::Path body;
    // Only the two top corners are rounded. The body runs from y 2 to 153 on a tile 185 high, so
    // it covers the strip's top two pixels, and it must be painted after the strip for the two to
    // join without a gap.
    body.addRoundedRectangle(2.0f, 2.0f, float(std::max(0, w - 4)), float(std::max(0, h - s)), 6.0f, 6.0f, true, true,
                             false, false);
    g.setColour(juce::Colours::black);
    g.fillPath(body);
    g.setColour(juce::Colour(outlineColour));
    g.strokePath(body, juce::PathStrokeType(3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    // The icon is centred above the strip, not in the whole tile: a 68 by 68 icon on a 258 by 185
    // tile sits at x 95, y 41.
    if (icon != nullptr)
        icon->drawWithin(g,
                         juce::Rectangle<float>(float((w - iconWidth) / 2), float((h - s - iconHeight) / 2),
                                                float(iconWidth), float(iconHeight)),
                         juce::RectanglePlacement::centred, 1.0f);
    // The mark keeps to the top right corner, its 18 pixel box ending 20 pixels short of the
    // tile's edge. Tabs that stay inside the page pass no mark.
    if (mark != nullptr)
        mark->drawWithin(g, juce::Rectangle<float>(float(w - 38), 20.0f, 18.0f, 18.0f),
                         juce::RectanglePlacement::centred, 1.0f);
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
    // The content takes the window's own device property by reference, so the window is made first
    // and its content handed over afterwards. It is that property, not targetDevice, that binds
    // the content, which lets a closed window stay unbound while the page has a console.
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
    // Added after the tiles and given the page's full bounds in resized, so a visible page covers
    // them. All three start hidden.
    for (juce::Component* page :
         std::initializer_list<juce::Component*> { deviceConfig.get(), autoSwitching.get(), streamProfiles.get() })
        addChildComponent(page);

    // Connected last: OnTargetChanged uses both windows and the tiles, and OnUIModeChanged all
    // three pages, without checking for null.
    ownConnections[0] = targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    ownConnections[1] = uiMode.changed.connect([this](LumaraUIMode m) { OnUIModeChanged(m); });
}

LumaraSettings::~LumaraSettings()
{
    // Cut before the windows go, because OnTargetChanged dereferences both and would meet null
    // pointers after the resets below.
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
        window->Withdraw();
        // Unbound after being withdrawn, so the window is no longer shown when its content lets go
        // of the console.
        window->device.set(UID());
    }
    // The handlers read the console through targetDevice, so the old console's connections must be
    // gone before the early return for no device.
    deviceConnections.clear();
    // Cleared for no device as well, or a "Loading..." from the last console would stay in the
    // shared text with nothing left to end it.
    sharedText.set({});
    if (uid == UID())
        return;
    auto& model = GetLumaraInfo(session, uid);
    deviceConnections.emplace_back(
        model.menuSelected.changed.connect([this](const juce::String&) { UpdateBusyText(); }));
    deviceConnections.emplace_back(
        model.targetLock.changed.connect([this](LumaraEnums::LockType) { UpdateBusyText(); }));
    deviceConnections.emplace_back(model.live.changed.connect([this](bool live) { UpdateLiveTile(live); }));
    // Takes in the state the console already has; the connections above report what changes
    // afterwards.
    UpdateBusyText();
    UpdateLiveTile(model.live.get());
}

void LumaraSettings::UpdateBusyText()
{
    // Needs a bound console. The callers keep to this: OnTargetChanged returns before the call
    // when there is none, and the connections last no longer than the binding.
    const auto& model = GetLumaraInfo(session, targetDevice.get());
    const auto menu = model.menuSelected.get();
    juce::String text;
    // Any lock other than the zero value wins over the menu, so a locked console that is also
    // formatting reads "Loading...".
    if (model.targetLock.get() != LumaraEnums::LockType {})
        text = juce::translate("Loading...");
    else if (menu == "menuFormattingUSB" || menu == "menuFormattinguSD")
        text = juce::translate("Formatting...");
    // With neither a lock nor a formatting menu the text is empty, which is what takes the Audio
    // Mixer's busy overlay away again.
    sharedText.set(text);
}

void LumaraSettings::UpdateLiveTile(bool live)
{
    auto& tile = *tabs[streamProfilesTab];
    // While the console is live the tile takes no clicks, so this page cannot lead to Stream
    // Profiles. The alpha makes that visible.
    tile.setEnabled(!live);
    tile.setAlpha(live ? liveTileAlpha : 1.0f);
}

void LumaraSettings::OnUIModeChanged(LumaraUIMode mode)
{
    // Unsigned: any value past the last named one is the configuration's.
    const auto m = static_cast<std::uint32_t>(mode);
    // The modes overlap in no value: 1 shows auto switching, 2 stream profiles, 3 and above the
    // device configuration. At 0 all three are hidden and the tiles are free.
    deviceConfig->setVisible(m >= std::uint32_t(deviceConfigurationMode));
    streamProfiles->setVisible(m == std::uint32_t(streamProfilesMode));
    // Switched through its own property, not setVisible as for the other two, so the component
    // itself acts on the change.
    autoSwitching->shown.set(int(mode) == autoSwitchingMode);
}

void LumaraSettings::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Binds before showing, so the content already has its console when the window appears. The
    // binding lasts until the next change of target or the window's own closing.
    const auto open = [this](LumaraWindow& window) {
        window.device.set(targetDevice.get());
        window.show(*this);
    };
    // For a page the click only sets the mode, and OnUIModeChanged does the showing. A mode set
    // from elsewhere therefore ends in the same state.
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
    g.setGradientFill(
        juce::ColourGradient::vertical(juce::Colour(backgroundColour), 0.0f, juce::Colours::black, float(getHeight())));
    g.fillAll();
}

void LumaraSettings::resized()
{
    for (juce::Component* page :
         std::initializer_list<juce::Component*> { deviceConfig.get(), autoSwitching.get(), streamProfiles.get() })
        page->setBounds(getLocalBounds());
    // Every cut takes at most what is left.
    auto area = getLocalBounds();
    area.removeFromLeft(18);
    area.removeFromTop(21);
    // The button keeps its own size and gets only a position. Its height pushes the tiles down, so
    // it must be sized before this runs.
    showButton->setTopLeftPosition(area.getPosition());
    area.removeFromTop(showButton->getHeight());
    area.removeFromTop(21);
    // The order on the screen, which is not the enum's. tabCount stands for an empty cell.
    const Tab rowsOfTiles[2][3] = { { sceneBuilderTab, audioMixerTab, deviceConfigurationTab },
                                    { autoSwitchingTab, streamProfilesTab, tabCount } };
    for (int r = 0; r < 2; ++r)
    {
        if (r == 1)
            area.removeFromTop(21);
        auto row = area.removeFromTop(tileHeight);
        for (const auto tab : rowsOfTiles[r])
        {
            // With tiles 258 wide and gaps of 23 the columns start at x 18, 299 and 580, so three
            // whole tiles need 838 pixels. In a narrower page the last ones shrink, down to
            // nothing.
            auto cell = row.removeFromLeft(tileWidth);
            row.removeFromLeft(tileGap);
            if (tab != tabCount)
                tabs[size_t(tab)]->setBounds(cell);
        }
    }
}
