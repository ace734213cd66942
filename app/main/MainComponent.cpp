/*
 * Builds the sidebar, the right-hand area and the popups and windows of the main view, then wires
 * them together through signals and shared properties. Three device values drive most of it: a
 * pending device waits on a timer until it is ready, then becomes the current device and the
 * settings page device, whose change handlers open and close what depends on them. Device events
 * pass through one gate into a refresh that drops selections no longer listed. Popups are opened
 * and closed through their show signals, so that the handlers hung on those signals run. The code
 * belongs to the message thread, and the order in which parts are made, added and connected
 * matters throughout.
 */
#include "app/main/MainComponent.h"

#include "app/ApplicationSettings.h"
#include "app/main/AppSettings.h"
#include "app/main/RightPanel.h"
#include "app/popups/AudioSetupOverlay.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/popups/EffectsPopup.h"
#include "app/popups/LicencesTreeDevicePop.h"
#include "app/popups/PresentInfoPopup.h"
#include "app/popups/ResetDeviceLockout.h"
#include "app/popups/ResetTreeDevicePop.h"
#include "app/popups/SIPCallRatingPopup.h"
#include "app/popups/SIPConfigPopup.h"
#include "app/popups/TidelConfigPopup.h"
#include "app/popups/TidelInfoPop.h"
#include "app/popups/UnrecognizedUSBMicPopup.h"
#include "app/sidebar/ConnectedDevices.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "audio/playback/FilePlayer.h"
#include "common/ThreadChecks.h"
#include "devices/wireless/Airlet2FactoryResetter.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbDetector.h"
#include "library/OrvaneContents.h"
#include "session/OrvanePropertyEngine.h"
#include "session/OrvaneSession.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/reset/FactoryResetWindow.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "ui/common/OnboardRecordingsWindow.h"
#include "ui/common/OrvaneUpdateWindow.h"
#include "ui/common/ProgressOverlay.h"
#include "ui/common/FillComponent.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsWindow.h"
#include "update/updaters/GenericFirmwareUpdater.h"
#include "update/app/OrvaneAppUpdater.h"

#include <algorithm>

namespace {

// Stands for "nothing chosen" in the pending, current and settings page devices alike. It is not
// among the listed devices, so KeepIfListed turns an unlisted value into this one.
constexpr BaseSessionInfo::UID noDevice {};
// The sidebar's local recordings row.
constexpr BaseSessionInfo::UID localFolderEntry { BaseSessionInfo::None, 0x7fffffff };

// Pending devices are first checked after this, and given up after the
// limit of their kind.
constexpr std::int64_t firstCheckAfterMs = 1000;
// Both limits count from the moment of choice, not from the first check. An ordinary device chosen
// at 0 ms is thus looked at from 1000 ms on and given up at the first tick at or after 3000 ms; a
// waiting transmitter has until 10000 ms.
constexpr std::int64_t readinessLimitMs = 3000;
constexpr std::int64_t transmitterReadinessLimitMs = 10000;

// Transmitters whose settings page waits until their disk is ready: every
// USB transmitter but these two, which have no disk to wait for.
bool isWaitingTransmitterKind(std::uint32_t kind)
{
    // Used in two places that must agree: OnCurrentDeviceChanged keeps the page of these kinds
    // closed, and timerCallback opens it once the disk is settled.
    return isUsbTransmitterKind(kind) && kind != BaseSessionInfo::MinnowTx && kind != BaseSessionInfo::CorvidIITx;
}

// Closes an open popup through its show signal, so that its flag and the
// property that opened it follow; a closed one hears nothing.
void hideThroughShow(RequestedPopup& popup)
{
    // The test also ends the nesting when a popup is closed from its own show handler, as the call
    // rating is: the inner raise finds it hidden and stops there.
    if (popup.isVisible())
        popup.show(false);
}

bool isListed(const std::vector<BaseSessionInfo::UID>& list, BaseSessionInfo::UID uid)
{
    return std::find(list.begin(), list.end(), uid) != list.end();
}

} // namespace

// Works in stages: make the parts, add them as children, size the whole, connect the signals, then
// list the devices for the first time. The two timers only get their callbacks here; they are
// started later, by a pending device and by a multiple-devices warning.
MainComponent::MainComponent(OrvaneEngine& e, OrvaneSession& s, ApplicationSettings& appSettingsValues,
                             OutputDeviceWatcher& watcher, Property_Base<bool>& busy,
                             sigslot::signal_st<>& restartRequested, SyncMultiClient& client,
                             MxSyncTypes::Brightness& brightness, MxSyncTypes::SoundPads& soundPads,
                             MxSyncTypes::CurrentShow& currentShow, MxSyncTypes::SoundPadsRecorder& padRecorder,
                             Property_Base<juce::Colour>& title)
    : engine(e),
      session(s),
      windowBusy(busy),
      titleColour(title),
      appUpdater(e.appUpdater),
      settings(appSettingsValues),
      readinessTimer(e.clock, [this] { timerCallback(); }),
      warningTimer(e.clock, [this] { ShowPendingWarnings(); })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& hid = *engine.hidDevices;

    // The property engine first: the popups take its properties.
    propertyEngine = std::make_unique<OrvanePropertyEngine>(engine.currentDevice, session, client,
                                                            channelConfigRequest);
    // The audio setup overlay and the channel popup must exist before the right panel, whose
    // constructor is given the overlay's shown flag and the popup's show signal.
    audioSetupOverlay = std::make_unique<AudioSetupOverlay>(session, engine.settingsPageDevice);
    sipConfigPopup = std::make_unique<SIPConfigPopup>(client, sipNavigation, callingSelection, channelConfigRequest,
                                                      engine.uiMode, configTab, configButton, engine.currentDevice, hid,
                                                      engine.clock);
    sipCallRatingPopup = std::make_unique<SIPCallRatingPopup>(client);
    chanConfigPopup = std::make_unique<ChanConfigPopup>(
        client, engine.currentDevice, *propertyEngine, hid, engine.interactionEnabled,
        ChanConfigTileModels { *engine.radio, *engine.networkData, soundPads, *engine.selectedBank, engine.uiMode,
                               configTab, configButton, mixType, sipNavigation, callingSelection, engine.clock },
        ChanConfigProcessingLinks { *engine.fxPresets, leaveAdvancedRequest, resetAdvancedConfirmed,
                                    savePresetConfirmed, deletePresetRequest, deletePresetConfirmed });
    tidelConfigPopup = std::make_unique<TidelConfigPopup>(client, tidelSelectedChannel, *propertyEngine, *engine.radio,
                                                          *engine.fxPresets, engine.currentDevice,
                                                          engine.interactionEnabled);

    sidebar = std::make_unique<SidebarPanel>(
        session, hid, *engine.usbDetector, deviceListChanged, firmwareUpdateRequest, appUpdateRequiredRequest,
        engine.currentDevice, engine.settingsPageDevice, engine.uiMode, *engine.storageVolumes, settings, titleColour);
    rightPanel = std::make_unique<RightPanel>(
        session, hid, *engine.player, *engine.formatManager, engine.settingsPageDevice, *engine.exporter,
        engine.currentDevice, *engine.contents, *engine.diskFormatter, firmwareUpdateRequest,
        wirelessDiagnosticsRequest, engine.backRequest, channelConfigRequest, client, engine.uiMode, brightness,
        soundPads, *engine.shows, currentShow, padRecorder, *engine.padAssigner, *engine.networkData,
        *engine.miscSystem, *engine.storageVolumes, *engine.output, *engine.masterChannel, *engine.recorder, editedPad,
        editedEffect, engine.interactionEnabled, settings, audioSetupOverlay->shown, reselectRequest, configTab,
        configButton, pendingDevice, *engine.streamMixes, presentInfoRequest, mixType, resetTreeRequest,
        licencesRequest, tidelInfoRequest, engine.firmwareData, *engine.selectedBank, chanConfigPopup->show,
        tidelSelectedChannel, lumaraUIMode, engine.lumaraProgressText, propertyEngine->usb2MainSelected);

    progressOverlay = std::make_unique<ProgressOverlay>();
    firmwareUpdateWindow = std::make_unique<FirmwareUpdateWindow>(
        session, hid, *engine.firmwareUpdater, *engine.factoryResetter, engine.firmwareData, engine.notice);
    factoryResetWindow = std::make_unique<FactoryResetWindow>(hid, *engine.factoryResetter, *engine.firmwareUpdater,
                                                              session, engine.clock);
    wirelessDiagnosticsWindow = std::make_unique<WirelessDiagnosticsWindow>(hid, session, *engine.checker,
                                                                            firmwareUpdateRequest);
    noDevicesOverlay = std::make_unique<NoDevicesOverlay>();
    dimmer = std::make_unique<FillComponent>(juce::Colour(dimmerColour), FillComponent::rectangle, 3.0f);
    appSettings = std::make_unique<AppSettings>(settings, watcher, restartRequested, firmwareUpdateRequest,
                                                factoryResetRequest);

    updatePrompt = std::make_unique<MxDialogPopup>(0, engine.interactionEnabled);
    updateWindow = std::make_unique<OrvaneUpdateWindow>(appUpdater);
    effectsPopup = std::make_unique<EffectsPopup>(editedPad, editedEffect, client, soundPads,
                                                  engine.interactionEnabled);
    savePresetPopup = std::make_unique<MxDialogPopup>(3, engine.interactionEnabled);
    deletePresetPopup = std::make_unique<MxDialogPopup>(0, engine.interactionEnabled);
    messagePopup = std::make_unique<MxDialogPopup>(2, engine.interactionEnabled);
    presentInfoPopup = std::make_unique<PresentInfoPopup>(engine.interactionEnabled, presentInfoRequest,
                                                          *engine.miscSystem);
    resetDeviceLockout = std::make_unique<ResetDeviceLockout>(session, engine.currentDevice, *engine.systemUpdate,
                                                              engine.clock);
    resetTreeDevicePop = std::make_unique<ResetTreeDevicePop>(*engine.systemUpdate, engine.interactionEnabled);
    licencesTreeDevicePop = std::make_unique<LicencesTreeDevicePop>(engine.interactionEnabled);
    tidelInfoPop = std::make_unique<TidelInfoPop>(client, engine.interactionEnabled);
    syncingOverlay = std::make_unique<SyncingOverlay>();
    onboardRecordingsWindow = std::make_unique<OnboardRecordingsWindow>(session, settings.dontAskAutomount,
                                                                        engine.currentDevice);
    unrecognizedUSBMicPopup = std::make_unique<UnrecognizedUSBMicPopup>(client, engine.interactionEnabled);
    lumaraProgressOverlay = std::make_unique<LMRProgressOverlay>();

    // Promises JUCE that nothing behind this component needs drawing, so paint has to cover the
    // whole area with an opaque colour.
    setOpaque(true);

    // Children added later lie above those added earlier. The sidebar and the right panel come
    // first and so stay beneath the overlays and popups; a new child's place in this sequence
    // decides what it covers.
    addAndMakeVisible(*sidebar);
    addAndMakeVisible(*rightPanel);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             noDevicesOverlay.get(), appSettings.get(), dimmer.get(), progressOverlay.get(), chanConfigPopup.get(),
             tidelConfigPopup.get(), presentInfoPopup.get(), audioSetupOverlay.get(), resetDeviceLockout.get(),
             resetTreeDevicePop.get(), licencesTreeDevicePop.get(), tidelInfoPop.get(), sipConfigPopup.get(),
             unrecognizedUSBMicPopup.get(), sipCallRatingPopup.get() })
    {
        // addChildComponent leaves the visibility flag as it finds it, so each part is hidden
        // first and appears only when its signal or flag asks for it.
        c->setVisible(false);
        addChildComponent(c);
    }

    // Calls resized() at once, and that dereferences parts which only become children further
    // down. Whatever resized() lays out must therefore be made above this line.
    setSize(defaultWidth, defaultHeight);

    // What the constructor connects lives in the holders after the current
    // device's three.
    auto& windows = deviceConnections[3];
    // Lasting connections must stay out of holders 0 to 2, because OnCurrentDeviceChanged empties
    // those at each change of device.
    auto& popups = deviceConnections[4];
    auto& views = deviceConnections[5];

    windows.emplace_back(firmwareUpdateRequest.connect([this] { OnFirmwareUpdateRequested(); }));
    windows.emplace_back(factoryResetRequest.connect([this] { OnFactoryResetRequested(); }));
    windows.emplace_back(wirelessDiagnosticsRequest.connect([this] { OnWirelessDiagnosticsRequested(); }));
    // Each window's flag is looked at with the others', so that closing one
    // leaves the hold of another still open standing.
    for (auto* shownFlag : { &firmwareUpdateWindow->shown, &factoryResetWindow->shown,
                             &wirelessDiagnosticsWindow->shown, &onboardRecordingsWindow->shown })
        windows.emplace_back(shownFlag->changed.connect([this](bool) { OnWindowShownChanged(); }));
    auto& diagnostics = wirelessDiagnosticsWindow->wizard();
    // Connecting delivers no value by itself, so the present host is copied by hand and later
    // edits follow through the connection below.
    diagnostics.supportHost.set(settings.supportHost.get());
    // The lambda keeps a reference into the diagnostics window. That holds because the destructor
    // clears this connection before the window is destroyed.
    windows.emplace_back(settings.supportHost.changed.connect(
        [&diagnostics](const juce::String& host) { diagnostics.supportHost.set(host); }));
    windows.emplace_back(
        engine.settingsPageShown.changed.connect([this](bool shown) { appSettings->setVisible(shown); }));
    // A tile pressed while the program's settings show brings its device's
    // page back, the selected device's own tile too.
    windows.emplace_back(sidebar->getDeviceList().tilePressed.connect([this] { HideAppSettings(); }));

    addChildComponent(*effectsPopup);
    // Show is raised only when the wanted state differs from the visible one. Going from one
    // effect to another leaves the popup open without a new raise, and clearing the effect while
    // the popup is already closed raises nothing.
    popups.emplace_back(editedEffect.changed.connect([this](EffectType effect) {
        const bool editing = effect != noEffectEdited;
        if (editing != effectsPopup->isVisible())
            effectsPopup->show(editing);
    }));
    popups.emplace_back(channelConfigRequest.connect([this](int channel) { OnChannelConfigRequested(channel); }));
    popups.emplace_back(leaveAdvancedRequest.connect([this](bool b) { OnLeaveAdvancedRequested(b); }));
    popups.emplace_back(engine.uiMode.changed.connect([this](MXSUIMode mode) { OnUIModeChanged(mode); }));
    // The calling dialog and the rating take the channel configuration's
    // place; the rating stays closed: its answer reaches nothing yet.
    popups.emplace_back(sipConfigPopup->show.connect([this](bool) { hideThroughShow(*chanConfigPopup); }));
    // The calling display's request opens the calling pages in the window's place.
    popups.emplace_back(chanConfigPopup->callingRequest.connect([this](bool b) { sipConfigPopup->show(b); }));
    popups.emplace_back(sipCallRatingPopup->show.connect([this](bool) {
        hideThroughShow(*chanConfigPopup);
        hideThroughShow(*sipCallRatingPopup);
    }));
    popups.emplace_back(propertyEngine->selectionCleared.connect([this] { chanConfigPopup->show(false); }));
    popups.emplace_back(propertyEngine->incomingCallDetails.changed.connect(
        [this](const juce::String& details) { OnIncomingCall(details); }));
    // The channel configuration steps aside for the microphone notice and
    // comes back after it while a channel is selected.
    popups.emplace_back(unrecognizedUSBMicPopup->show.connect([this](bool shown) {
        chanConfigPopup->show(!shown && ConsoleHasChannel(propertyEngine->currentChannel->selectedChannel.Get()));
    }));
    addChildComponent(*savePresetPopup);
    addChildComponent(*deletePresetPopup);
    addChildComponent(*messagePopup);
    popups.emplace_back(deletePresetRequest.connect([this](bool b) { OnShowDeletePresetPop(b); }));
    // The title, the close option and the progress are set before the shown flag, so the overlay
    // appears with its final contents. An empty text is the signal to hide it. It is raised to the
    // front on each text because other children may have been brought above it.
    popups.emplace_back(engine.lumaraProgressText.changed.connect([this](const juce::String& text) {
        auto& overlay = *lumaraProgressOverlay;
        overlay.title.set(text);
        overlay.closable.set(false);
        overlay.progress.set(-1.0f);
        overlay.shown.set(text.isNotEmpty());
        if (text.isNotEmpty())
            overlay.toFront(false);
    }));
    popups.emplace_back(session.multipleSyncTreeDevices.connect([this] { OnMultipleSyncTreeDevices(); }));
    popups.emplace_back(presentInfoRequest.connect([this](bool b) { presentInfoPopup->show(b); }));
    popups.emplace_back(resetTreeRequest.connect([this](bool b) { resetTreeDevicePop->show(b); }));
    // Only pages 1 and 2 open the popup; another value, 0 for instance, neither opens nor closes
    // it. The section is chosen before the popup is shown, so it does not appear on the previous
    // one.
    popups.emplace_back(licencesRequest.changed.connect([this](unsigned char page) {
        if (page != 1 && page != 2)
            return;
        licencesTreeDevicePop->content->ShowSection(page);
        licencesTreeDevicePop->show(true);
    }));
    popups.emplace_back(tidelInfoRequest.connect([this](bool b) { tidelInfoPop->show(b); }));

    addChildComponent(*syncingOverlay);
    addChildComponent(*lumaraProgressOverlay);
    ConnectJobProgress();

    views.emplace_back(deviceListChanged.connect([this] { RefreshDeviceList(); }));
    // Everything that can change what is listed goes through one gate.
    auto& sources = deviceConnections[6];
    // The sources below raise deviceListChanged through OnDeviceListSource instead of refreshing
    // directly. The sidebar is given the same signal, so it and RefreshDeviceList hear of the same
    // events, and both are held back together while a job runs.
    for (auto* signal : { &session.deviceChanged, &session.firmwareUpdateRequired, &session.pairedTransmitterRemoved })
        sources.emplace_back(signal->connect([this](UID) { OnDeviceListSource(); }));
    for (auto* signal : { &hid.deviceAdded, &hid.deviceRemoved })
        sources.emplace_back(signal->connect([this](int) { OnDeviceListSource(); }));
    sources.emplace_back(
        engine.firmwareUpdater->stateChanged.connect([this](FirmwareUpdater::State) { OnDeviceListSource(); }));
    // The busy flags have to be among the sources: device events ignored during a job are made
    // good by the refresh that follows when the flag drops.
    for (auto* jobBusy : { &firmwareUpdateWindow->busy, &factoryResetWindow->busy })
        sources.emplace_back(jobBusy->changed.connect([this](bool) { OnDeviceListSource(); }));
    for (auto* signal : { &engine.usbDetector->deviceAdded, &engine.usbDetector->deviceRemoved })
        sources.emplace_back(signal->connect([this](const Usb::Device&) { OnDeviceListSource(); }));
    // A new folder path refreshes this component directly, without the gate, since it has nothing
    // to do with devices restarting.
    views.emplace_back(
        settings.localContentsPath.changed.connect([this](const juce::String&) { RefreshDeviceList(); }));
    views.emplace_back(windowBusy.changed.connect([this](bool b) { dimmer->setVisible(b); }));
    // The flag may already be up before the connection above exists, so its present value is
    // applied once by hand.
    dimmer->setVisible(windowBusy.get());
    views.emplace_back(pendingDevice.changed.connect([this](UID uid) { OnPendingDeviceChanged(uid); }));
    views.emplace_back(engine.currentDevice.changed.connect([this](UID uid) { OnCurrentDeviceChanged(uid); }));
    views.emplace_back(engine.settingsPageDevice.changed.connect([this](UID uid) { OnSettingsDeviceChanged(uid); }));
    views.emplace_back(engine.backRequest.connect([this] { OnBackRequested(); }));
    // The first listing comes after the property handlers are connected, so that a device value it
    // changes is acted on like a later one.
    RefreshDeviceList();

    addChildComponent(*updatePrompt);
    addChildComponent(*updateWindow);
    popups.emplace_back(appUpdateRequiredRequest.connect([this] { OnAppUpdateRequired(); }));
    SetUpPresetDialogs();
    // After each popup's own handler: several may be open at once.
    interactionOwners = { chanConfigPopup.get(),
                          tidelConfigPopup.get(),
                          effectsPopup.get(),
                          updatePrompt.get(),
                          savePresetPopup.get(),
                          deletePresetPopup.get(),
                          messagePopup.get(),
                          presentInfoPopup.get(),
                          resetTreeDevicePop.get(),
                          licencesTreeDevicePop.get(),
                          tidelInfoPop.get(),
                          unrecognizedUSBMicPopup.get() };
    for (auto* popup : interactionOwners)
        popups.emplace_back(popup->show.connect([this](bool) { RecomputeInteraction(); }));
    // A channel page's overwrite dialog counts from when its page is built,
    // which is when the popup first shows it.
    popups.emplace_back(chanConfigPopup->pageMade.connect([this](ChanConfigCompBase& page) {
        // The list holds plain pointers and owns nothing; the page must stay alive for as long as
        // its dialog is listed here.
        interactionOwners.push_back(page.overwriteDialog.get());
        pageDialogLinks.emplace_back(page.overwriteDialog->show.connect([this](bool) { RecomputeInteraction(); }));
    }));
    resized();
    CheckForOrvaneUpdate();
}

MainComponent::~MainComponent()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The timer callbacks and the slots hold this component and references into its members. They
    // are cut off here, in the body, while the members still exist; left to the members' own
    // destruction, a late signal could reach a part already gone.
    readinessTimer.stop();
    warningTimer.stop();
    for (auto& holder : deviceConnections)
        holder.clear();
    // The windows are desktop windows of their own; the rest are children,
    // which leave as they are destroyed in reverse order of the members.
}

void MainComponent::paint(juce::Graphics& g)
{
    // The alpha of ff makes the fill fully opaque, as setOpaque(true) requires.
    g.fillAll(juce::Colour(0xff000000));
}

void MainComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // The sidebar gives way in a window narrower than its set width: it then takes the whole
    // width, and the right-hand area gets a width of 0, not a negative one.
    const int s = std::min(w, sidebarWidth);
    const juce::Rectangle<int> full(0, 0, w, h), right(s, 0, w - s, h);

    sidebar->setBounds(0, 0, s, h);
    // These cover the sidebar too, so while visible they lie over the device list as well. The
    // second group keeps to the right-hand area and leaves the sidebar free.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             noDevicesOverlay.get(), dimmer.get(), progressOverlay.get(), effectsPopup.get(), updatePrompt.get(),
             updateWindow.get(), audioSetupOverlay.get(), presentInfoPopup.get(), resetDeviceLockout.get(),
             resetTreeDevicePop.get(), licencesTreeDevicePop.get(), tidelInfoPop.get(), lumaraProgressOverlay.get() })
        c->setBounds(full);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             rightPanel.get(), appSettings.get(), savePresetPopup.get(), deletePresetPopup.get(), messagePopup.get(),
             chanConfigPopup.get(), tidelConfigPopup.get(), syncingOverlay.get(), sipConfigPopup.get(),
             unrecognizedUSBMicPopup.get(), sipCallRatingPopup.get() })
        c->setBounds(right);
}

// Makes the space bar toggle playback. Each refusal returns false, which lets JUCE offer the key
// to the parent components; true is returned only after the player was actually told to play or
// pause.
bool MainComponent::keyPressed(const juce::KeyPress& key)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto modifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                           | juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;
    // testFlags is true if any one of the flags is down, so Shift+space or Ctrl+space is passed on
    // untouched, just like another key.
    if (key.getKeyCode() != juce::KeyPress::spaceKey || key.getModifiers().testFlags(modifiers))
        return false;
    auto& player = *engine.player;
    const auto& files = player.files.get();
    // The emptiness test comes first so that entry 0 is read only when there is one. A list whose
    // first entry is blank counts as nothing to play.
    if (files.isEmpty() || files[0].isEmpty())
        return false;
    // -1 is what DeselectRecording leaves behind. With it or with -2 the key is refused even
    // though the player may still hold files.
    const int selected = engine.contents->selectedIndex.get();
    if (selected == -1 || selected == -2)
        return false;
    // While one of the separate windows holds the main view dimmed, the key must not start or stop
    // playback beneath it.
    if (windowBusy.get())
        return false;
    if (player.playing.get())
        player.Pause();
    else
        player.Play();
    return true;
}

void MainComponent::OnPendingDeviceChanged(UID uid)
{
    // timerCallback clears the property when it finishes, and that change arrives here too; it
    // must not begin a new wait for no device.
    if (uid == noDevice)
        return;
    // A new choice during a wait takes the place of the old one and gets its full time again,
    // since both checks measure from this moment.
    pendingSince = engine.clock.nowMs();
    readinessTimer.start(readinessPeriodMs);
}

// Each tick either gives up, finds the device not ready and leaves the timer running, or selects
// it and ends the wait. An ordinary device only has to be listed; a waiting transmitter must also
// have its disk settled.
void MainComponent::timerCallback()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A tick at 900 ms returns here, one at 1000 ms goes on. The pause keeps a device that is
    // still appearing in the old list from being taken as ready too soon.
    if (engine.clock.nowMs() - pendingSince < firstCheckAfterMs)
        return;
    const auto pending = pendingDevice.get();
    const bool listed = isListed(getConnectedDevices(session, *engine.hidDevices, *engine.usbDetector), pending);
    const bool waiting = isWaitingTransmitterKind(pending.kind());
    const auto limit = waiting ? transmitterReadinessLimitMs : readinessLimitMs;
    // The limit is tested before readiness, so a device that becomes ready just in time for the
    // tick at 3000 ms is still given up.
    if (engine.clock.nowMs() - pendingSince >= limit)
    {
        // Abandoned silently; the devices keep what they were.
        pendingDevice.set(noDevice);
        readinessTimer.stop();
        return;
    }

    bool ready = listed;
    if (waiting && ready)
    {
        // Ready once its disk is mounted, or once the session gave up on it.
        const auto* record = session.FindDevice(pending);
        // A device without a session record counts as having its disk off, which is not ready, so
        // the wait goes on until the record arrives or the time is up.
        const auto state = record != nullptr ? record->info.massStorageState.get() : massStorageOff;
        // A requested disk is not enough by itself: its volume must be named as well. A failed
        // disk counts as ready, since waiting longer would only keep the settings page shut.
        ready = state == massStorageFailed
                || (state == massStorageRequested && record->info.massStorageVolume.get().isNotEmpty());
    }
    // The timer keeps running, and the next tick asks again.
    if (!ready)
        return;
    // The settings device last: the current-device change closes a waiting
    // transmitter's page.
    engine.currentDevice.set(pending);
    engine.settingsPageDevice.set(pending);
    pendingDevice.set(noDevice);
    readinessTimer.stop();
}

// Brings the selection into line with what is connected now: it drops vanished devices, shows or
// hides the empty state, and carries out an armed reselect request for a device that has come
// back.
void MainComponent::RefreshDeviceList()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto devices = getConnectedDevices(session, *engine.hidDevices, *engine.usbDetector);
    // Listed before the checks, so that the local recordings row, once
    // chosen, survives the next device event.
    if (settings.localContentsPath.get().isNotEmpty())
        devices.push_back(localFolderEntry);
    KeepIfListed(engine.settingsPageDevice, devices);
    // Clearing the current device runs OnCurrentDeviceChanged, which in turn closes its page and
    // popups.
    KeepIfListed(engine.currentDevice, devices);

    // The local recordings row counts as an entry. With a folder set and nothing plugged in the
    // list holds one item, so the "no devices" overlay stays hidden and the title keeps its normal
    // colour.
    const bool none = devices.empty();
    noDevicesOverlay->setVisible(none);
    titleColour.set(juce::Colour(none ? noDeviceTitleColour : deviceTitleColour));
    if (none)
    {
        HideAppSettings();
        return;
    }

    for (const auto entry : devices)
    {
        // Read anew for each entry, because the first match disarms the request. With two devices
        // of the wanted kind listed, the first is selected and the second is skipped.
        const auto [wanted, armed] = reselectRequest.get();
        // Listed before the session has its record, the console would be made
        // current with nothing to synchronise; its record's arrival lists it again.
        if (!armed || entry.kind() != wanted.kind() || session.FindDevice(entry) == nullptr)
            continue;
        // Disarmed before the device values are written, so that a refresh raised by their
        // handlers does not carry out the same request again.
        reselectRequest.set({ noDevice, false });
        // The page device is written first here, the other way round from timerCallback. When the
        // current device then changes, its handler has the last word on the page, so a kind
        // without one ends with it closed.
        engine.settingsPageDevice.set(entry);
        engine.currentDevice.set(entry);
        configTab.set(ConfigTabType(0));
        configButton.set(ConfigButtonType(5));
    }
}

// Being listed is not enough to stay selected: a unit that must be updated first is dropped as
// well. A property that already holds no device is simply set to that again.
void MainComponent::KeepIfListed(Property_Base<UID>& p, const std::vector<UID>& list)
{
    const auto v = p.get();
    bool keep = isListed(list, v) && !session.MustBeUpdatedFirst(v.unit());
    // A receiver also depends on its two transmitters, addressed by the receiver's unit number
    // with their own kinds. For unit 7 the entries PairedTx1/7 and PairedTx2/7 are asked about,
    // and one outdated transmitter is enough to drop the receiver.
    if (keep && isReceiverKind(v.kind()))
        keep = !session.IsPairedTransmitterOutdated(UID(BaseSessionInfo::PairedTx1, v.unit()))
               && !session.IsPairedTransmitterOutdated(UID(BaseSessionInfo::PairedTx2, v.unit()));
    if (!keep)
        p.set(noDevice);
}

// Moves the link from the old device to the new one. The old connections are cut, consoles and
// Lumara devices not chosen are released, the chosen one is followed, and then the page and the
// popups are brought into line.
void MainComponent::OnCurrentDeviceChanged(UID device)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The previous device's flags and texts never reach the overlay.
    for (int i = 0; i < 3; ++i)
        deviceConnections[size_t(i)].clear();
    auto& overlay = *syncingOverlay;
    // Lowered for all kinds; only a console or Lumara device that is not yet synchronised raises
    // it again further down. Other devices therefore never show it.
    overlay.shown.set(false);

    // Goes through all connected devices, not just the chosen one, because the others have to be
    // told to let go: consoles by their flag, Lumara devices by a disconnect request.
    for (const auto entry : collectConnectedDeviceUids(session.devices()))
    {
        const auto kind = entry.kind();
        if (!isConsoleKind(kind) && kind != BaseSessionInfo::Lumara)
            continue;
        auto* record = session.FindDevice(entry);
        if (record == nullptr)
            continue;
        auto& info = record->info;
        const bool selected = entry == device;
        if (isConsoleKind(kind))
        {
            info.console.consoleFlag.set(selected);
            if (!selected)
                continue;
            deviceConnections[0].emplace_back(
                info.console.commsActive.changed.connect([this](bool synced) { OnDeviceSyncedChanged(synced); }));
            // The state may have been reached before the connection was made and then never change
            // again, so it is read once by hand. If the console is already active, the overlay
            // stays down.
            OnDeviceSyncedChanged(info.console.commsActive.get());
            continue;
        }
        if (!selected)
        {
            info.lumaraDisconnectRequest();
            continue;
        }
        // Connected before the request: a link that fails at once reports
        // its reason while the request is still being made.
        deviceConnections[0].emplace_back(
            info.lumaraOnline.changed.connect([this](bool synced) { OnDeviceSyncedChanged(synced); }));
        deviceConnections[1].emplace_back(
            info.lumaraDisconnected.connect([&overlay](juce::String text) { overlay.failureText.set(text); }));
        // Keeps the device's UID, not its record, and looks the record up at each retry: it may
        // have gone by then, in which case only the old failure text is cleared. The text is
        // cleared before the request so that a failure reported during it is not wiped out.
        deviceConnections[2].emplace_back(overlay.retryRequest.connect([this, device] {
            syncingOverlay->failureText.set({});
            if (auto* again = session.FindDevice(device))
                again->info.lumaraConnectRequest();
        }));
        info.lumaraConnectRequest();
        OnDeviceSyncedChanged(info.lumaraOnline.get());
    }

    const auto kind = device.kind();
    // These become current without opening a settings page. For a waiting transmitter the page
    // follows when timerCallback writes the settings device after the current one.
    const bool noPage = isWaitingTransmitterKind(kind) || device == localFolderEntry
                        || kind == BaseSessionInfo::ConsoleVolume;
    engine.settingsPageDevice.set(noPage ? noDevice : device);

    // Needed here as well as in OnSettingsDeviceChanged, which deselects only when a page opens
    // and so does not do it for devices without one.
    DeselectRecording();
    // What belonged to the previous device closes, in this order.
    effectsPopup->show(false);
    updatePrompt->show(false);
    savePresetPopup->show(false);
    deletePresetPopup->show(false);
    chanConfigPopup->show(false);
    sipConfigPopup->show(false);
    sipCallRatingPopup->show(false);
    HideAppSettings();
    tidelSelectedChannel.set(-1);
}

void MainComponent::OnSettingsDeviceChanged(UID)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Only opening a page drops the selected recording. When a page merely closes, as a
    // transmitter's does on Back, the selection is left alone.
    if (engine.settingsPageDevice.get() != noDevice)
        DeselectRecording();
    audioSetupOverlay->shown.set(false);
    HideAppSettings();
}

void MainComponent::HideAppSettings()
{
    // The title bar's gear toggles the flag: lowered with the page, its next
    // click shows the page again.
    engine.settingsPageShown.set(false);
    // Hidden directly too, so that the page goes even if the flag was already down and its change
    // handler has nothing to do.
    appSettings->setVisible(false);
}

void MainComponent::DeselectRecording()
{
    // The index's own recursive lock is held around each signal and the
    // write, so a slot may take it again on this thread.
    auto& selection = engine.contents->selectedIndex;
    // Writing -1 over -1 is skipped, so callers may use this freely without raising a change for a
    // selection that was already empty.
    if (selection.get() != -1)
        selection.set(-1);
}

void MainComponent::OnDeviceSyncedChanged(bool synced)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    syncingOverlay->shown.set(!synced);
    // The effect presets are listed anew from the synchronised tree; the
    // tree's own preset nodes are the console's and stay.
    if (synced && isConsoleKind(engine.settingsPageDevice.get().kind()))
        engine.fxPresets->buildArray();
}

// Goes back one level per request. A console away from its Home mode first returns to Home; the
// next request, now in Home, closes the device. Whatever the level, the program's own settings
// page is hidden at the end.
void MainComponent::OnBackRequested()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto page = engine.settingsPageDevice.get();
    const auto kind = page.kind();
    // The shared step of console pages: return to Home if elsewhere, otherwise run the given
    // action. It never does both in one request.
    const auto leaveSubPageOr = [this](auto leave) {
        if (engine.uiMode.get() != MXSUIMode::Home)
            engine.uiMode.set(MXSUIMode::Home);
        else
            leave();
    };
    const auto closeDevice = [this] {
        engine.settingsPageDevice.set(noDevice);
        engine.currentDevice.set(noDevice);
    };
    const auto leaveDevice = [&] {
        const auto info = engine.hidDevices->GetDeviceInfo(page.unit());
        const int productId = info ? int(info->productId) : 0;
        // The product is asked as well as the page's kind, so a page of another kind on a
        // console's unit still gets the Home step. A console kind reaches this point only in Home
        // mode and so goes straight on to closeDevice.
        if (info && isConsoleDevice(productId))
        {
            leaveSubPageOr(closeDevice);
            return;
        }
        engine.settingsPageDevice.set(noDevice);
        // A transmitter with a disk stays selected with its page closed.
        const bool staysSelected = isUsbTransmitterKind(kind) && productId != ProductIds::corvidIITx
                                   && productId != ProductIds::minnowTx;
        if (!staysSelected)
            engine.currentDevice.set(noDevice);
    };

    if (isConsoleKind(kind))
        leaveSubPageOr(leaveDevice);
    else if (kind == BaseSessionInfo::Lumara)
    {
        // Lumara devices keep a mode of their own, whose value 0 plays the part of Home here.
        // Clearing the current device is enough to close the page too, since
        // OnCurrentDeviceChanged passes the empty value on to the settings device.
        if (lumaraUIMode.get() != LumaraUIMode(0))
            lumaraUIMode.set(LumaraUIMode(0));
        else
            engine.currentDevice.set(noDevice);
    }
    else if (page == noDevice)
        engine.currentDevice.set(noDevice);
    else
        leaveDevice();
    HideAppSettings();
}

void MainComponent::OnDeviceListSource()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Devices come and go while a window's job restarts them: nothing is
    // listed anew until the job ends, whose busy flag raises one refresh.
    if (!firmwareUpdateWindow->busy.get() && !factoryResetWindow->busy.get())
        deviceListChanged();
}

void MainComponent::OnChannelConfigRequested(int channel)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Only the channels of the console's model have a configuration.
    if (!ConsoleHasChannel(channel))
        return;
    // The channel is selected before the popup is shown, so that it opens on the requested
    // channel. If that channel is already selected, the write is skipped and only the popup is
    // shown.
    auto& selected = propertyEngine->currentChannel->selectedChannel;
    if (selected.Get() != channel)
        selected.Set(channel);
    chanConfigPopup->show(true);
}

bool MainComponent::ConsoleHasChannel(int channel) const
{
    // If the current device is unknown, the model is none, and the channel is checked against that
    // instead of against a console.
    const auto info = engine.hidDevices->GetDeviceInfo(engine.currentDevice.get().unit());
    return Channels::onModel(info ? consoleModelOf(info->productId) : ConsoleModel::none, channel);
}

void MainComponent::OnLeaveAdvancedRequested(bool savePreset)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The configuration closes first whatever the answer; the save dialog takes its place only for
    // the two models tested below.
    chanConfigPopup->show(false);
    const auto info = engine.hidDevices->GetDeviceInfo(engine.currentDevice.get().unit());
    if (!info)
    {
        // Without a known device there is no model to save for, so a dialog left open is closed.
        savePresetPopup->show(false);
        return;
    }
    const auto model = consoleModelOf(info->productId);
    if (model == ConsoleModel::flagship || model == ConsoleModel::compact)
        savePresetPopup->show(savePreset);
}

void MainComponent::OnUIModeChanged(MXSUIMode mode)
{
    // Audio setup leaves an open channel or calling popup in place; a change to another mode
    // closes them.
    if (mode == MXSUIMode::AudioSetup)
        return;
    if (chanConfigPopup->isVisible())
        chanConfigPopup->show(false);
    if (sipConfigPopup->isVisible())
        sipConfigPopup->show(false);
}

void MainComponent::OnIncomingCall(const juce::String& details)
{
    // The property also changes when the details are emptied, which is no new call.
    if (details.isEmpty())
        return;
    hideThroughShow(*chanConfigPopup);
    auto pages = sipNavigation.get();
    // Puts a page beneath the call: an empty list becomes Home, IncomingCall, so there is
    // something to return to. The list is written before the popup is shown, which therefore opens
    // on the call.
    if (pages.empty())
        pages.push_back(SIPUtils::SIPConfigNav::Home);
    pages.push_back(SIPUtils::SIPConfigNav::IncomingCall);
    sipNavigation.set(pages);
    sipConfigPopup->show(true);
}

void MainComponent::OnMultipleSyncTreeDevices()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // One box per raise, a turn of the loop later; the boxes never block.
    ++pendingWarnings;
    // The delay runs from the first raise and is not restarted by later ones. Three raises before
    // the timer fires bring the count to 3, and ShowPendingWarnings then puts up three boxes.
    if (!warningTimer.isRunning())
        warningTimer.start(warningDelayMs);
}

void MainComponent::ShowPendingWarnings()
{
    // Stopped first, so that this runs once per batch; the next raise finds the timer idle and
    // starts it again.
    warningTimer.stop();
    for (; pendingWarnings > 0; --pendingWarnings)
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::NoIcon, TRANS("Multiple Devices Detected"),
                                               TRANS("Only one Mixara or Tidel device can be\nconfigured at a time."),
                                               TRANS("OK"), this);
}

void MainComponent::OnFirmwareUpdateRequested()
{
    firmwareUpdateWindow->open(this);
}

void MainComponent::OnFactoryResetRequested()
{
    factoryResetWindow->Open(this);
}

void MainComponent::OnWindowShownChanged()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // While the factory-reset wizard or the diagnostics are open the session
    // leaves newly seen HID devices to them.
    const bool holding = factoryResetWindow->shown.get() || wirelessDiagnosticsWindow->shown.get();
    // Worked out from all four windows each time, not from the one that changed. If the firmware
    // window closes while the diagnostics are open, the main view stays dimmed and the session
    // stays suspended. The firmware and onboard recordings windows only dim; they do not suspend
    // the session.
    windowBusy.set(holding || firmwareUpdateWindow->shown.get() || onboardRecordingsWindow->shown.get());
    session.suspended.set(holding);
}

void MainComponent::OnWirelessDiagnosticsRequested()
{
    wirelessDiagnosticsWindow->open(this);
}
