// The audio consoles' per-source processing tab: the tab bar (processing,
// effects, Parlo), the presets tab and the advanced toggle or add button in
// the lower bar, and by mode the macro knobs or processor buttons with the
// "Processing" switch, the echo and reverb switches, the preset list, or
// the calling mode's hosting control with its link. It follows the
// console's selected channel and shows the hosted device's processing while
// that device is the source and has its own. Message thread.
#pragma once

#include "common/Clock.h"
#include "records/ConsoleTypes.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/processing/tab/PresetSelector.h"
#include "ui/console/processing/tab/ProcessingAdvancedControls.h"
#include "ui/console/processing/tab/SourceProcessing.h"
#include "ui/processing/ProcessingTypes.h"

#include <array>
#include <memory>

class AddPresetButton;
class BasicTab;
class EffectsBasicControls;
class GoToTab;
class ParloTab;
class PresetsTab;
class ProcessingTab;
class SIPHostControl;
enum class MXSUIMode : int;
namespace MxSyncTypes {
class CurrentChannel;
}

class SourceProcessingMx : public SourceProcessing, public SyncPropertyBase<int>::Listener
{
public:
    using NameActions = PresetSelector::NameActions;

    // Everything must outlive the tab. leaveAdvanced(true) asks the owner to
    // confirm leaving advanced mode, answered by reset (and savePreset
    // first when the user saves); windowShown(false) closes the
    // configuration window; the preset signals go to the preset list.
    SourceProcessingMx(SyncMultiClient& client, sigslot::signal<bool>& leaveAdvanced, sigslot::signal<>& reset,
                       sigslot::signal_st<>& hideColourSelector, MxSyncTypes::FxPresets& presets,
                       Property_Base<ChannelProcessorType>& processorPage,
                       Property_Base<BaseSessionInfo::UID>& currentDevice, Property_Base<int>& hostedDeviceCode,
                       Property_Base<bool>& sourceIsUsb2, Property_Base<InputSourceType>& sourceType,
                       ProcessingProperties& channelModel, ProcessingProperties& hostedModel,
                       Property_Base<bool>& usb2HostFlag, sigslot::signal<bool>& windowShown,
                       Property_Base<MXSUIMode>& uiMode, sigslot::signal_st<bool>& openCallingSettings,
                       Property_Base<SIPUtils::SIPNavigation>& callingPages, Property_Base<int>& effectsPage,
                       sigslot::signal<bool>& deletePresetRequest, sigslot::signal<>& deletePresetConfirmed,
                       sigslot::signal<bool>& namePopupDone, sigslot::signal_st<NameActions>& namePopup,
                       sigslot::signal<>& savePreset, Clock& clock,
                       ProcessingAdvancedControls::Foreground foreground = {});
    ~SourceProcessingMx() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;
    // Rebinds to the console's selected channel (its selection property only).
    void OnChanged(SyncPropertyBase<int>& property) override;

    void UpdateVisibility(SrcProcMode m);
    void OnAdvancedChanged(bool on);
    void OnHostedDeviceChanged(int code);
    void OnProcessingEnabledChanged(bool enabled);
    void UpdateHostedDeviceLimits();
    void ChainProcessing();
    void UnchainProcessing();
    // Stores the bound channel as a new preset with the next free name.
    void SaveAsPreset();
    // The model the tab shows: the hosted device's while it is the source
    // and has its own processing.
    ProcessingProperties& chosenModel() const;

    Property_Base<SrcProcMode> mode { SrcProcMode::Processing };
    Property_Base<bool> advanced { false };
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    Property_Base<InputSourceType>& sourceType;
    Property_Base<bool>& usb2HostFlag;
    Property_Base<bool>& sourceIsUsb2;
    sigslot::signal_st<>& hideColourSelector;
    sigslot::signal<bool>& leaveAdvancedRequest;
    sigslot::signal<bool>& windowShown;
    Property_Base<MXSUIMode>& uiMode;
    sigslot::signal_st<bool>& openCallingSettings;
    Property_Base<SIPUtils::SIPNavigation>& callingPages;

    std::unique_ptr<ProcessingTab> processingTabButton;
    std::unique_ptr<BasicTab> effectsTabButton;
    std::unique_ptr<PresetsTab> presetsTabButton;
    std::unique_ptr<ParloTab> parloTabButton;
    std::unique_ptr<AddPresetButton> addPresetButton;
    std::unique_ptr<GoToTab> padsLink, callingLink;
    std::unique_ptr<SIPHostControl> hostingControl;
    std::unique_ptr<EffectsBasicControls> effectsControls;
    std::unique_ptr<PresetSelector> presetList;
    juce::Rectangle<int> dividerArea;
    juce::String presetNameBase;
    int presetNameCounter = 0;

private:
    std::array<sigslot::scoped_connection, 7> connections;
};
