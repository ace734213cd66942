// The settings panel of the flagship and compact consoles: three tabs
// ("Output", "Display", "System"), the page list of the selected tab, the
// page area showing one page at a time, and two dialogs over the whole
// panel: "Apply this setting now?" for changes a page must confirm, and the
// master-processor dialog. Tab and page are the host's values; the headphone
// and network pages follow the current console's model. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "ui/console/calling/advanced/SIPAdvanced.h"
#include "ui/console/settings/ConfigTypeSelectPanel.h"
#include "ui/console/settings/display/BrightnessConfig.h"
#include "ui/console/settings/display/HapticsConfig.h"
#include "ui/console/settings/display/MeteringConfig.h"
#include "ui/console/settings/display/RecButtonConfig.h"
#include "ui/console/settings/output/HeadphonesConfig.h"
#include "ui/console/settings/output/ListenConfig.h"
#include "ui/console/settings/output/MasterProcessingConfig.h"
#include "ui/console/settings/output/MonitorConfig.h"
#include "ui/console/settings/output/MultitrackConfig.h"
#include "ui/console/settings/output/RoutingConfig.h"
#include "ui/console/settings/system/DeviceInfo.h"
#include "ui/console/settings/system/MidiConfig.h"
#include "ui/console/settings/system/NetworkInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

class HidDevices;
class MasterProcPopup;
class MxDialogPopup;
class SyncMultiClient;

class DeviceConfigPanel final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;

    class ConfigPageTab final : public juce::Button
    {
    public:
        ConfigPageTab(ConfigTabType type, Property_Base<ConfigTabType>& selectedTab);
        ~ConfigPageTab() override;

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        void clicked() override;
        void OnTabChanged(ConfigTabType tab);

        Property_Base<ConfigTabType>& selectedTab;
        const ConfigTabType tabType;
        std::unique_ptr<juce::Drawable> icon;
        juce::Rectangle<int> iconBounds;
        juce::Label label;
        juce::Colour upperColour, lowerColour;

    private:
        sigslot::scoped_connection tabLink;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConfigPageTab)
    };

    // Every argument is the host's or the engine's and outlives the panel.
    DeviceConfigPanel(Property_Base<ConfigTabType>& tab, Property_Base<ConfigButtonType>& button,
                      MxSyncTypes::Brightness& brightness, SyncMultiClient& client, Mx2NetworkData& networkData,
                      MxSyncTypes::Output& output, MxSyncTypes::MasterChannel<false>& masterChannel,
                      MxSyncTypes::MiscSystem& miscSystem, Property_Base<bool>& interactionEnabled,
                      Property_Base<UID>& currentDevice, HidDevices& hid,
                      Property_Base<std::pair<UID, bool>>& reselectRequest, Property_Base<MixType>& mixType,
                      sigslot::signal<bool>& resetTreeRequest, Property_Base<unsigned char>& licencesRequest);
    ~DeviceConfigPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The first page of a tab, or -1 for a value that is no tab.
    static int firstPageOf(ConfigTabType tab);

    // Set by the host to the panel's visibility; `shown` is its older name.
    Property_Base<bool> panelShown { false };
    Property_Base<bool>& shown = panelShown;
    sigslot::signal_st<MasterProcType> openProcessor;
    sigslot::signal_st<std::function<void()>> confirmRequest;
    sigslot::signal_st<juce::String> warningText;
    std::unique_ptr<ConfigPageTab> outputTab, displayTab, systemTab;
    Mx2NetworkData& networkData;
    MxSyncTypes::Output& output;
    Property_Base<bool>& controlsAccessible;
    Property_Base<ConfigTabType>& selectedTab;
    Property_Base<ConfigButtonType>& selectedPage;
    // The names the device page uses.
    Property_Base<ConfigTabType>& configTab = selectedTab;
    Property_Base<ConfigButtonType>& configButton = selectedPage;
    HidDevices& hidDevices;
    std::unique_ptr<ConfigTypeSelectPanel> pageList;
    std::unique_ptr<HeadphonesConfig> headphonesPage;
    std::unique_ptr<MonitorConfig> monitorPage;
    std::unique_ptr<RoutingConfig> routingPage;
    std::unique_ptr<ListenConfig> listenPage;
    std::unique_ptr<MultitrackConfig> multitrackPage;
    std::unique_ptr<MasterProcessingConfig> masterProcessingPage;
    std::unique_ptr<BrightnessConfig> brightnessPage;
    std::unique_ptr<MeteringConfig> meteringPage;
    std::unique_ptr<HapticsConfig> hapticsPage;
    std::unique_ptr<RecButtonConfig> recButtonPage;
    std::unique_ptr<MidiConfig> midiPage;
    std::unique_ptr<DeviceInfo> infoPage;
    std::unique_ptr<NetworkInfo> networkPage;
    std::unique_ptr<SIPAdvanced> callingPage;
    bool callingSupported = false;
    std::unique_ptr<MasterProcPopup> masterProcessorDialog;
    std::unique_ptr<MxDialogPopup> confirmDialog;

    void OnTabChanged(ConfigTabType tab);
    void ShowPage(ConfigButtonType page);
    void OnOpenProcessor(MasterProcType type);
    void OnConfirmRequest(std::function<void()> action);
    void OnWarningText(juce::String text);
    void OnDialogShown(bool isShown);
    void SetControlsAccessible(bool flag);
    void RebuildModelPages(UID device);

    // The page component shown for a page value, or null.
    juce::Component* pageFor(ConfigButtonType page) const;

private:
    enum class PageModel
    {
        unknown,
        none,
        flagship,
        compact,
    };

    PageModel model = PageModel::unknown;
    Property_Base<UID>& currentDevice;
    std::vector<sigslot::scoped_connection> links;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceConfigPanel)
};
