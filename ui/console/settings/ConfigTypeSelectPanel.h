// The page list in the left column of the console settings panel: the
// entries of the selected tab, one 66-pixel row each, an icon and a text;
// a click selects the entry's page in the host's value. The calling entry
// ("Parlo") is listed only on console firmware 1.6.0 or later and takes
// clicks only while the console lets call hosting be switched.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace MxSyncTypes {
struct SIPCalling;
}

// The tabs (ConfigTabType) and pages (ConfigButtonType) the settings panel
// names.
namespace ConfigTabs {
inline constexpr ConfigTabType output = ConfigTabType(0);
inline constexpr ConfigTabType display = ConfigTabType(1);
inline constexpr ConfigTabType system = ConfigTabType(2);
} // namespace ConfigTabs

namespace ConfigPages {
inline constexpr ConfigButtonType headphones = ConfigButtonType(0);
inline constexpr ConfigButtonType monitor = ConfigButtonType(1);
inline constexpr ConfigButtonType routing = ConfigButtonType(2);
inline constexpr ConfigButtonType recording = ConfigButtonType(3);
inline constexpr ConfigButtonType listen = ConfigButtonType(4);
inline constexpr ConfigButtonType multitrack = ConfigButtonType(5);
inline constexpr ConfigButtonType processing = ConfigButtonType(6);
inline constexpr ConfigButtonType brightness = ConfigButtonType(7);
inline constexpr ConfigButtonType metering = ConfigButtonType(9);
inline constexpr ConfigButtonType haptics = ConfigButtonType(10);
inline constexpr ConfigButtonType recButton = ConfigButtonType(11);
inline constexpr ConfigButtonType midi = ConfigButtonType(12);
inline constexpr ConfigButtonType dateTime = ConfigButtonType(13);
inline constexpr ConfigButtonType language = ConfigButtonType(14);
inline constexpr ConfigButtonType information = ConfigButtonType(15);
inline constexpr ConfigButtonType network = ConfigButtonType(16);
inline constexpr ConfigButtonType calling = ConfigButtonType(17);
inline constexpr int count = 18;
} // namespace ConfigPages

// The entry text of a page (not translated); empty for 8 and any value
// outside 0 to 17.
juce::String GetConfigButtonText(ConfigButtonType type);

// The drawn size of a page's icon; empty where it has none.
juce::Rectangle<int> configButtonIconSize(ConfigButtonType type);

// The tab of a page whose entry is listed, or -1.
int configButtonTab(ConfigButtonType type);

// A built-in picture of that size for a settings icon (our own drawing: a
// white outlined figure that differs by number), used by the list and tabs.
std::unique_ptr<juce::Drawable> makeSettingsIcon(float width, float height, int number);

// True when a console's firmware version text is 1.6.0 or later. A text too
// long for a version or holding control characters is no version.
bool callingListedFor(const juce::String& firmwareVersion);

class ConfigTypeSelectPanel final : public juce::Component,
                                    private SyncPropertyBase<juce::String>::Listener,
                                    private SyncPropertyBase<bool>::Listener
{
public:
    class ConfigSelectButton final : public juce::Button
    {
    public:
        ConfigSelectButton(ConfigButtonType type, Property_Base<ConfigButtonType>& selectedPage);
        ~ConfigSelectButton() override;

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        void clicked() override;
        void OnPageChanged(ConfigButtonType page);

        bool selectable = true;
        const ConfigButtonType buttonType;
        Property_Base<ConfigButtonType>& selectedPage;
        juce::Label label;
        std::unique_ptr<juce::Drawable> icon;
        juce::Rectangle<int> iconBounds;

    private:
        sigslot::scoped_connection pageLink;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConfigSelectButton)
    };

    ConfigTypeSelectPanel(SyncMultiClient& client, Property_Base<ConfigButtonType>& selectedPage,
                          Property_Base<ConfigTabType>& selectedTab);
    ~ConfigTypeSelectPanel() override;

    void resized() override;
    void OnTabChanged(ConfigTabType tab);

    bool isCallingListed() const { return callingListed; }
    // The entries placed for the selected tab, top first.
    juce::Array<ConfigSelectButton*> placedEntries() const;
    ConfigSelectButton* entryFor(ConfigButtonType type) const;

    Property_Base<ConfigButtonType>& selectedPage;
    Property_Base<ConfigTabType>& selectedTab;
    SyncProperty<juce::String> firmwareVersion;
    juce::OwnedArray<ConfigSelectButton> outputEntries, displayEntries, systemEntries, callingEntries;
    juce::Viewport viewport;
    juce::Component content;

    static constexpr int rowHeight = 66;
    static constexpr int topBand = 51;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;

    bool callingListed = false;
    std::unique_ptr<MxSyncTypes::SIPCalling> callingState;
    sigslot::scoped_connection tabLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConfigTypeSelectPanel)
};
