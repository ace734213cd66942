/*
 * Runs a processing panel whose tabs switch between basic or advanced controls, effects, presets
 * and calling pages. Tab clicks write mode, and its change signal leads to UpdateVisibility, which
 * shows the matching children and lays them out again. A new channel selection, source type or
 * USB2 flag goes through OnChanged, which rebinds the channel record, corrects a mode that doesn't
 * fit the source and links the switches to the model picked by chosenModel. The children must
 * exist before the first of these calls, and the links must be cut before the children are
 * released.
 */
#include "ui/console/processing/tab/SourceProcessingMx.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/hosting/SIPHostControl.h"
#include "ui/console/kit/widgets/ConfigRotarySlider.h"
#include "ui/console/processing/tab/ChannelPresetOps.h"
#include "ui/console/processing/tab/EffectsBasicControls.h"
#include "ui/console/processing/tab/ProcessingBasicControls.h"
#include "ui/console/processing/tab/ProcessingTabs.h"

namespace {

// Indexes into connections. enabledSlot is the one that moves: ChainProcessing reconnects it to
// the current model, while the others are connected once in the constructor.
enum Slot
{
    enabledSlot,
    modeSlot,
    advancedSlot,
    saveSlot,
    codeSlot,
    usb2Slot,
    sourceSlot
};

// Source types 16, 17 and 18 get the Parlo tab, and OnChanged forces the panel into Parlo mode for
// them.
bool callingSource(int s)
{
    return s >= 16 && s <= 18;
}

// Hosted devices whose processing has no advanced mode or presets here.
bool withoutAdvanced(int code)
{
    for (int c : { 21, 26, 28, 42, 51, 53, 62, 70, 88, 97, 106, 112, 125 })
        if (c == code)
            return true;
    return false;
}

// Used twice: these codes lose the presets tab in UpdateHostedDeviceLimits, yet in
// UpdateVisibility they are the hosted ones that keep the bypass switch.
bool withoutPresets(int code)
{
    return code == 74 || code == 84;
}

// The pads' page of the console device page.
constexpr int padsPage = 3;

} // namespace

SourceProcessingMx::SourceProcessingMx(
    SyncMultiClient& c, sigslot::signal<bool>& leaveAdvanced, sigslot::signal<>& reset, sigslot::signal_st<>& hide,
    MxSyncTypes::FxPresets& p, Property_Base<ChannelProcessorType>& processorPage,
    Property_Base<BaseSessionInfo::UID>& device, Property_Base<int>& code, Property_Base<bool>& usb2,
    Property_Base<InputSourceType>& source, ProcessingProperties& first, ProcessingProperties& second,
    Property_Base<bool>& hostFlag, sigslot::signal<bool>& shown, Property_Base<MXSUIMode>& page,
    sigslot::signal_st<bool>& openCalling, Property_Base<SIPUtils::SIPNavigation>& pages,
    Property_Base<int>& effectsPage, sigslot::signal<bool>& deleteRequest, sigslot::signal<>& deleteConfirmed,
    sigslot::signal<bool>& namePopupDone, sigslot::signal_st<NameActions>& namePopup, sigslot::signal<>& savePreset,
    Clock& clock, ProcessingAdvancedControls::Foreground foreground)
    : SourceProcessing(c, first, second, code, p, reset, device),
      currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(c)),
      sourceType(source),
      usb2HostFlag(hostFlag),
      sourceIsUsb2(usb2),
      hideColourSelector(hide),
      leaveAdvancedRequest(leaveAdvanced),
      windowShown(shown),
      uiMode(page),
      openCallingSettings(openCalling),
      callingPages(pages)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The children come before any connection or update call, because UpdateVisibility, resized
    // and UpdateHostedDeviceLimits dereference them without null checks.
    processingTabButton = std::make_unique<ProcessingTab>(mode, sourceType);
    effectsTabButton = std::make_unique<BasicTab>(SrcProcMode::Effects, mode);
    presetsTabButton = std::make_unique<PresetsTab>(mode);
    presetsTabButton->cornerStyle = 4;
    parloTabButton = std::make_unique<ParloTab>(mode);
    parloTabButton->cornerStyle = 1;
    addPresetButton = std::make_unique<AddPresetButton>();
    padsLink = std::make_unique<GoToTab>(TRANS("More Effects on FLEX Pads"));
    callingLink = std::make_unique<GoToTab>(TRANS("Parlo Configuration"));
    padsLink->cornerStyle = callingLink->cornerStyle = 3;
    hostingControl = std::make_unique<SIPHostControl>(c, callingPages, openCallingSettings);
    effectsControls = std::make_unique<EffectsBasicControls>(c, effectsPage, hideColourSelector);
    presetList = std::make_unique<PresetSelector>(c, p, deleteRequest, namePopupDone, namePopup, deleteConfirmed);
    presetNameBase = TRANS("Custom");
    presetNameCounter = 0;

    advancedToggle = std::make_unique<AdvancedToggleButtonMx>(advanced);
    bypassButton = std::make_unique<ProcessingBypassButtonMx>(hideColourSelector);
    basicControls = std::make_unique<ProcessingBasicControlsMx>(hideColourSelector, first, second, usb2HostFlag,
                                                                sourceIsUsb2);
    advancedControls = std::make_unique<ProcessingAdvancedControlsMx>(c, processorPage, hideColourSelector, code,
                                                                      usb2HostFlag, first, second, sourceIsUsb2, clock,
                                                                      std::move(foreground));

    currentChannel->selectedChannel.AddListener(this);

    // Builds a click handler for one mode. Both this and m are captured by value, so the handler
    // doesn't depend on tabAction, which is gone once the constructor returns.
    const auto tabAction = [this](SrcProcMode m) {
        return [this, m] {
            hideColourSelector();
            mode.set(m);
        };
    };
    processingTabButton->onClick = tabAction(SrcProcMode::Processing);
    effectsTabButton->onClick = tabAction(SrcProcMode::Effects);
    parloTabButton->onClick = tabAction(SrcProcMode::Parlo);
    // This tab works as a toggle between Processing and Presets. In any other mode a click only
    // closes the colour selector.
    presetsTabButton->onClick = [this] {
        hideColourSelector();
        if (mode.get() == SrcProcMode::Presets)
            mode.set(SrcProcMode::Processing);
        else if (mode.get() == SrcProcMode::Processing)
            mode.set(SrcProcMode::Presets);
    };
    addPresetButton->onClick = [this] { SaveAsPreset(); };
    // These three report through buttonClicked; the tabs and the add button use their own onClick.
    for (juce::Button* b :
         std::initializer_list<juce::Button*> { advancedToggle.get(), padsLink.get(), callingLink.get() })
        b->addListener(this);

    addAndMakeVisible(*advancedToggle);
    // Added hidden, since UpdateVisibility decides which of them the current mode shows.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             processingTabButton.get(), effectsTabButton.get(), presetsTabButton.get(), parloTabButton.get(),
             addPresetButton.get(), padsLink.get(), callingLink.get(), hostingControl.get(), effectsControls.get(),
             presetList.get(), bypassButton.get(), basicControls.get(), advancedControls.get() })
        addChildComponent(child);
    // With true, clicks on components nested inside the list also reach mouseDown and close the
    // colour selector.
    presetList->addMouseListener(this, true);

    connections[modeSlot] = mode.changed.connect([this](SrcProcMode m) { UpdateVisibility(m); });
    connections[advancedSlot] = advanced.changed.connect([this](bool on) { OnAdvancedChanged(on); });
    connections[saveSlot] = savePreset.connect([this] { SaveAsPreset(); });
    connections[codeSlot] = hostedDeviceCode.changed.connect([this](int id) { OnHostedDeviceChanged(id); });
    // Passing selectedChannel itself gets past the identity check in OnChanged, so the same
    // channel is bound again under the new flag.
    connections[usb2Slot] = sourceIsUsb2.changed.connect([this](bool) { OnChanged(currentChannel->selectedChannel); });
    connections[sourceSlot] = sourceType.changed.connect(
        [this](InputSourceType) { OnChanged(currentChannel->selectedChannel); });

    UpdateHostedDeviceLimits();
    UpdateVisibility(mode.get());
    OnChanged(currentChannel->selectedChannel);
    // OnChanged returns early when no valid channel is selected, so the switches are linked here
    // as well; otherwise they would have no model until the first selection.
    ChainProcessing();
    UpdateVisibility(mode.get());
}

SourceProcessingMx::~SourceProcessingMx()
{
    // Listeners and links go first: UnchainProcessing still needs bypassButton, and a late signal
    // would reach children that no longer exist.
    currentChannel->selectedChannel.RemoveListener(this);
    UnchainProcessing();
    for (auto& c : connections)
        c.disconnect();
    if (presetList != nullptr)
        presetList->removeMouseListener(this);
    // The base owns these four, but its destructor would be too late for them: advancedToggle is
    // tied to advanced, which isn't a base member and is destroyed before the base destructor
    // runs.
    advancedControls.reset();
    basicControls.reset();
    bypassButton.reset();
    advancedToggle.reset();
    presetList.reset();
    effectsControls.reset();
    hostingControl.reset();
}

// The hosted model applies only when the source is USB2 and the host flag is set; either one alone
// gives the channel model. Linking and the advanced toggle both ask here, so they act on the same
// model.
ProcessingProperties& SourceProcessingMx::chosenModel() const
{
    return sourceIsUsb2.get() && usb2HostFlag.get() ? hostedModel : channelModel;
}

void SourceProcessingMx::UpdateVisibility(SrcProcMode m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool a = advanced.get();
    const int s = int(sourceType.get());
    const int code = hostedDeviceCode.get();
    // False only for a hosted USB2 source whose code is not 74 or 84. With both flags set, code 74
    // keeps the bypass switch and code 21 hides it.
    const bool k = !(usb2HostFlag.get() && sourceIsUsb2.get() && !withoutPresets(code));
    const bool processing = m == SrcProcMode::Processing, effects = m == SrcProcMode::Effects,
               presetsMode = m == SrcProcMode::Presets, calling = m == SrcProcMode::Parlo;
    basicControls->setVisible(processing && !a);
    advancedControls->setVisible(processing && a);
    effectsControls->setVisible(effects);
    hostingControl->setVisible(calling);
    presetList->setVisible(presetsMode);
    processingTabButton->setVisible(!presetsMode);
    // Effects are offered for source types 0 to 6 and 11. The Parlo tab needs 16 to 18, so the two
    // tabs are never visible together.
    effectsTabButton->setVisible(!presetsMode && ((s >= 0 && s <= 6) || s == 11));
    parloTabButton->setVisible(!presetsMode && callingSource(s));
    presetsTabButton->setVisible(processing || presetsMode);
    advancedToggle->setVisible(processing);
    addPresetButton->setVisible(presetsMode);
    padsLink->setVisible(effects);
    callingLink->setVisible(calling);
    bypassButton->setVisible((processing || effects) && k);
    // Has to follow the visibility changes, because resized shares out the tab row according to
    // which tabs are visible.
    resized();
}

void SourceProcessingMx::OnAdvancedChanged(bool)
{
    UpdateVisibility(mode.get());
}

void SourceProcessingMx::OnHostedDeviceChanged(int)
{
    UpdateHostedDeviceLimits();
    UpdateVisibility(mode.get());
    OnChanged(currentChannel->selectedChannel);
    ChainProcessing();
}

void SourceProcessingMx::OnChanged(SyncPropertyBase<int>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The listener callback receives the property that changed; only the channel selection matters
    // here.
    if (&property != &currentChannel->selectedChannel)
        return;
    const int selected = property.Get();
    // No selection, or a number the console has no channel of: the previous
    // binding stays.
    if (!Channels::isChannel(selected))
        return;
    // The selected channel's record is needed first to read its input source. If that is 9 and the
    // host flag is set, the panel binds to channel 9 instead, and preset operations then act on
    // that one.
    boundChannel = std::make_unique<MxSyncTypes::Channel>(client, selected);
    if (int(boundChannel->channelInputSource.Get()) == 9 && usb2HostFlag.get())
        boundChannel = std::make_unique<MxSyncTypes::Channel>(client, 9);

    const int s = int(sourceType.get());
    // Source type 11 leaves the whole panel visible but dimmed and unresponsive.
    setEnabled(s != 11);
    setAlpha(s == 11 ? 0.4f : 1.0f);
    // Effects can't stay selected for a source above 6. Source 8 falls back to Processing, while
    // 17 passes through Processing and ends in Parlo.
    if (s > 6 && mode.get() == SrcProcMode::Effects)
    {
        mode.set(SrcProcMode::Processing);
        if (callingSource(s))
            mode.set(SrcProcMode::Parlo);
    }
    else
    {
        // The mode may be unchanged although the source is new, and tab visibility depends on
        // both, so the listeners are told anyway. Afterwards source 17 moves to Parlo, and source
        // 3 leaves Parlo for Processing.
        mode.notify();
        if (callingSource(s))
            mode.set(SrcProcMode::Parlo);
        else if (mode.get() == SrcProcMode::Parlo)
            mode.set(SrcProcMode::Processing);
    }
    UpdateHostedDeviceLimits();
    ChainProcessing();
}

void SourceProcessingMx::UpdateHostedDeviceLimits()
{
    // Both buttons start from enabled, so limits set for an earlier device or source don't linger.
    // Code 21 then dims both, 74 only the presets tab, and a source that isn't USB2 neither.
    for (juce::Component* c : std::initializer_list<juce::Component*> { advancedToggle.get(), presetsTabButton.get() })
    {
        c->setEnabled(true);
        c->setAlpha(1.0f);
    }
    if (!sourceIsUsb2.get())
        return;
    const int code = hostedDeviceCode.get();
    const auto disable = [](juce::Component& c) {
        c.setEnabled(false);
        c.setAlpha(0.4f);
    };
    if (withoutAdvanced(code))
    {
        disable(*advancedToggle);
        disable(*presetsTabButton);
    }
    else if (withoutPresets(code))
        disable(*presetsTabButton);
}

void SourceProcessingMx::UnchainProcessing()
{
    // Both models are unlinked because the flags may have changed since the last linking, so
    // chosenModel can't tell which one was linked.
    for (ProcessingProperties* model : { &channelModel, &hostedModel })
    {
        unchain(model->channel.dsp.processing, bypassButton->bypassed);
        unchain(model->channel.dsp.advanced, advanced);
    }
}

void SourceProcessingMx::ChainProcessing()
{
    // The old subscription and links go before the new ones are made; otherwise the switches could
    // stay tied to both models and carry values from one to the other.
    connections[enabledSlot].disconnect();
    UnchainProcessing();
    auto& model = chosenModel();
    chain(model.channel.dsp.processing, bypassButton->bypassed);
    chain(model.channel.dsp.advanced, advanced);
    connections[enabledSlot] = model.channel.dsp.processing.changed.connect(
        [this](bool e) { OnProcessingEnabledChanged(e); });
    // Connecting reports only later changes, so the current state is applied once by hand.
    OnProcessingEnabledChanged(model.channel.dsp.processing.get());
}

// Dims and disables the controls while processing is off. The bypass switch is left alone, so
// processing can be turned on again from here.
void SourceProcessingMx::OnProcessingEnabledChanged(bool e)
{
    const float alpha = e ? 1.0f : 0.4f;
    for (auto& knob : basicControls->knobs)
        knob->setEnabled(e);
    basicControls->setAlpha(alpha);
    advancedControls->SetDisabled(!e);
    effectsControls->echoSwitch.setEnabled(e);
    effectsControls->reverbSwitch.setEnabled(e);
    effectsControls->setAlpha(alpha);
}

void SourceProcessingMx::mouseDown(const juce::MouseEvent&)
{
    hideColourSelector();
}

void SourceProcessingMx::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    hideColourSelector();
    if (b == advancedToggle.get())
    {
        // The flag is set on the model, not on the button; the button follows through the link
        // made in ChainProcessing.
        auto& flag = chosenModel().channel.dsp.advanced;
        // Leaving advanced mode resets the channel: the owner asks first.
        if (!flag.get())
            flag.set(true);
        else
            leaveAdvancedRequest(true);
    }
    else if (b == padsLink.get())
    {
        windowShown(false);
        uiMode.set(static_cast<MXSUIMode>(padsPage));
    }
    else if (b == callingLink.get())
    {
        ResetSIPNavigation(callingPages);
        openCallingSettings(true);
    }
}

void SourceProcessingMx::SaveAsPreset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    hideColourSelector();
    // Without a binding there is no channel to take the settings from, so nothing is saved, though
    // the colour selector has already been closed.
    if (boundChannel == nullptr)
        return;
    ChannelPresetOps::saveAsNew(presets, *boundChannel, presetNameBase);
    presetNameCounter = 0;
    resized();
}

void SourceProcessingMx::paint(juce::Graphics& g)
{
    // Fills the gap between the two bottom buttons, which resized works out.
    g.setColour(GetUIColour(90));
    g.fillRect(dividerArea);
}

void SourceProcessingMx::resized()
{
    const int w = getWidth(), h = getHeight();
    // The bottom strip gets its height first, then the tab row, each at most 46. At a height of
    // 400, c is 46, d is 354 and e is 46; at 60 the tab row shrinks to 14.
    const int c = std::min(h, 46), d = h - c, e = std::min(d, 46);
    presetList->setBounds(0, 0, w, d);

    int left = 0, right = w;
    if (effectsTabButton->isVisible())
    {
        const int ew = std::min(w, int(w * 0.5));
        effectsTabButton->setBounds(w - ew, 0, ew, e);
        right = w - ew;
    }
    if (parloTabButton->isVisible())
    {
        const int f = right;
        const int pw = std::min(f, int(f * 0.5));
        parloTabButton->setBounds(0, 0, pw, e);
        left = pw;
    }
    // Takes what the other tabs leave. At a width of 300 that is 0 to 150 beside Effects, 150 to
    // 300 beside Parlo, and the full width when neither is visible.
    processingTabButton->setBounds(left, 0, right - left, e);

    padsLink->setBounds(0, d, w, c);
    callingLink->setBounds(0, d, w, c);
    // Integer division leaves the remainder to the divider: a width of 300 gives two buttons of
    // 149 and a gap of 2, and 301 gives the same buttons and a gap of 3.
    const int q = (w - 2) / 2;
    const int lower = std::min(w, q), upper = std::min(w - lower, q);
    presetsTabButton->setBounds(0, d, lower, c);
    advancedToggle->setBounds(w - upper, d, upper, c);
    addPresetButton->setBounds(w - upper, d, upper, c);
    dividerArea = { lower, d, w - lower - upper, c };

    // The page area g lies between the tab row and the bottom strip, and up to 46 of it goes to
    // the bypass switch. At a height of 400, g is 308, so the controls get 262 and the switch
    // starts at 308. The calling page takes all of g, as the switch is hidden there.
    const int g = d - e, t = std::min(g, 46);
    hostingControl->setBounds(0, e, w, g);
    for (juce::Component* child :
         std::initializer_list<juce::Component*> { basicControls.get(), advancedControls.get(), effectsControls.get() })
        child->setBounds(0, e, w, g - t);
    // The middle third, including any remainder: a width of 301 puts the switch at 100 with a
    // width of 101.
    bypassButton->setBounds(w / 3, e + g - t, std::max(0, w - 2 * (w / 3)), std::max(0, t));
    repaint();
}
