/*
 * Swaps a set of pages whenever the current device changes, then shows the one that fits the UI
 * mode. OnCurrentDeviceChanged is the centre: it drops the old pages, stores the product id,
 * builds pages through buildInputSetup and buildPadEditor, and ends in ApplyUIMode and resized.
 * ApplyUIMode works out the model again from the stored product id, so that id has to be set
 * before it runs. The settings panels and the veils live as long as the frame; the other pages are
 * rebuilt per device and may be null. Recorder and show-control changes arrive through the
 * OnChanged overloads and raise or drop the veils.
 */
#include "ui/console/device/MXSSettings.h"

#include "assembly/OrvaneEngine.h"
#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "session/OrvaneSession.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/device/AudioSetupPanel.h"
#include "ui/console/device/ChanSource.h"
#include "ui/console/device/ChanStrip.h"
#include "ui/console/device/ChannelColorPopup.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/SourceDragContainer.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/kit/windows/LockoutOverlays.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/pads/PadsFXPage.h"
#include "ui/console/settings/DeviceConfigPanel.h"

namespace {

// The pad editor per model: its two numbers, the bank view's three, how
// many input buttons the effect page has, how many back-channel buttons,
// and the console's name in the transfer-mode texts.
struct PadEditorRow
{
    // columns and presenter end the argument list of the page constructor in buildPadEditor.
    int columns;
    bool presenter;
    // Handed to the bank view's constructor in this order; all three are ints, so a swap would
    // still compile.
    int bankPads, bankColumns, banks;
    int inputButtons;
    int backChannels;
    // The continue button's description, used as it is. The overlay's message is joined instead:
    // messageHead, then messageName, then messageTail.
    const char* continueText;
    const char* messageHead;
    // Carries the spaces around the name, since neither messageHead nor messageTail has one at the
    // joint. Where the head already holds the name, this is a single space.
    const char* messageName;
};

constexpr PadEditorRow flagshipPads { 8,
                                      false,
                                      64,
                                      8,
                                      8,
                                      4,
                                      4,
                                      "Continue: Your Mixara Studio will be placed into Transfer Mode.",
                                      "Your",
                                      " Mixara Studio " };
constexpr PadEditorRow compactPads { 6,
                                     false,
                                     48,
                                     6,
                                     8,
                                     2,
                                     2,
                                     "Continue: Your Mixara Compact will be placed into Transfer Mode.",
                                     "Your",
                                     " Mixara Compact " };
constexpr PadEditorRow streamingPads {
    4, true, 64, 4, 15, 0, 0, "Continue: Your Tidel will be placed into Transfer Mode.", "Your Tidel", " "
};
constexpr PadEditorRow legacyStreamingPads {
    4, true, 8, 4, 1, 0, 0, "Continue: Your Tidel will be placed into Transfer Mode.", "Your Tidel", " "
};

// Shared by all four rows; it starts without a space, so messageName has to end with one.
constexpr const char* messageTail = "will be\n placed into Transfer Mode";

// Firmware before 1.1.5 gets the legacy pads; a version not read counts as
// current, so only a known older console gets them.
bool hasLegacyPads(const HidDeviceInfo& info)
{
    // Three parts of 255 mean that the version was not read.
    if (info.versionMajor == 255 && info.versionMinor == 255 && info.versionPatch == 255)
        return false;
    // Packs the version into one number so that a plain compare orders it, which holds while minor
    // and patch stay below 256. 1.1.4 gives 65536 + 256 + 4 = 65796, or 0x010104, and is legacy;
    // 1.1.5 gives 0x010105 and is not; 1.2.0 gives 66048 and is not.
    const int version = info.versionMajor * 65536 + info.versionMinor * 256 + info.versionPatch;
    return version < 0x010105;
}

// Detaches the page from its parent and leaves it alive: the unique_ptr still owns it, and the
// caller resets it afterwards. A null page, or one with another parent, is left alone.
template <typename T>
void destroyPage(juce::Component& parent, std::unique_ptr<T>& page)
{
    if (page != nullptr && page->getParentComponent() == &parent)
        parent.removeChildComponent(page.get());
}

} // namespace

// Kinds other than the three consoles give none, for which OnCurrentDeviceChanged builds no page
// and ApplyUIMode hides both settings panels.
MXSSettings::Model MXSSettings::modelOf(std::uint16_t id)
{
    switch (deviceKindForProductId(id))
    {
        case BaseSessionInfo::MixaraStudio: return Model::flagship;
        case BaseSessionInfo::MixaraCompact: return Model::compact;
        case BaseSessionInfo::Tidel: return Model::streaming;
        default: return Model::none;
    }
}

MXSSettings::MXSSettings(
    sigslot::signal_st<>& backRequest, sigslot::signal_st<int>& channelConfig, SyncMultiClient& syncClient,
    juce::AudioFormatManager& audioFormats, Property_Base<MXSUIMode>& mode, MxSyncTypes::Brightness& brightness,
    MxSyncTypes::SoundPads& soundPads, MxSyncTypes::CurrentShow& show, MxSyncTypes::SoundPadsRecorder& padRec,
    OrvaneSession& s, Property_Base<UID>& device, HidDevices& hidDevices, PadAssigner& assigner,
    Mx2NetworkData& networkData, MxSyncTypes::MiscSystem& misc, MxSyncTypes::StorageVolumes& storage,
    MxSyncTypes::Output& out, MxSyncTypes::MasterChannel<false>& masterChannel, MxSyncTypes::Recorder& rec,
    sigslot::signal_st<>& clearSelection, Property_Base<int>& pad, Property_Base<EffectType>& effect,
    FilePlayer& filePlayer, Property_Base<bool>& accessible, Property_Base<std::pair<UID, bool>>& reselectRequest,
    Property_Base<ConfigTabType>& configTab, Property_Base<ConfigButtonType>& configButton,
    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& mixes, sigslot::signal<bool>& presentInfo,
    Property_Base<MixType>& mixType, sigslot::signal<bool>& resetTreeRequest,
    Property_Base<unsigned char>& licencesRequest, sigslot::signal<bool>& tidelInfoRequest, SyncProperty<int>& bank,
    sigslot::signal<bool>& chanConfigShow, Property_Base<int>& tidelChannel, Property_Base<juce::String>& customMix,
    Property_Base<bool>& channelBound)
    : uiMode(mode),
      channelConfigRequest(channelConfig),
      client(syncClient),
      interactionEnabled(accessible),
      hid(hidDevices),
      showControl(std::make_unique<MxSyncTypes::ShowControl>(syncClient)),
      configPanel(std::make_unique<DeviceConfigPanel>(configTab, configButton, brightness, syncClient, networkData, out,
                                                      masterChannel, misc, accessible, device, hidDevices,
                                                      reselectRequest, mixType, resetTreeRequest, licencesRequest)),
      tidelSettings(std::make_unique<TidelDeviceSettings>(brightness, accessible, resetTreeRequest, tidelInfoRequest)),
      session(s),
      currentDevice(device),
      miscSystem(misc),
      recorder(rec),
      padRecorder(padRec),
      transferExit(clearSelection),
      lockoutSignal(chanConfigShow),
      formats(audioFormats),
      pads(soundPads),
      currentShow(show),
      volumes(storage),
      output(out),
      padAssigner(assigner),
      editedPad(pad),
      editedEffect(effect),
      player(filePlayer),
      presentInfoRequest(presentInfo),
      selectedBank(bank),
      streamMixes(mixes),
      tidelSelectedChannel(tidelChannel),
      tidelCustomMix(customMix),
      consoleChannelBound(channelBound)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A veil's kind is also its index, which is what lets the handlers write
    // overlays[LockoutOverlays::Recording]. The veils are made before the listeners are added
    // because those handlers use them without a null check.
    for (int kind = 0; kind < int(overlays.size()); ++kind)
        overlays[size_t(kind)] = std::make_unique<LockoutOverlays>(kind);
    // Tells JUCE that paint covers the whole bounds, so nothing behind is drawn first; paint
    // therefore has to keep filling everything.
    setOpaque(true);

    // The property's type picks the OnChanged overload: transfer mode has its own, the two record
    // states and the import share the int one, the export lockout takes the bool one. Each
    // listener added here is removed in the destructor.
    miscSystem.transferModeType.AddListener(this);
    recorder.recordState.AddListener(this);
    padRecorder.padRecordState.AddListener(this);
    showControl->showControlImport.AddListener(this);
    showControl->showControlLockoutOrvane.AddListener(this);

    // Added hidden, since ApplyUIMode decides which panel shows. The members keep ownership; the
    // component tree holds plain pointers.
    addChildComponent(*configPanel);
    addChildComponent(*tidelSettings);
    for (auto& overlay : overlays)
        addChildComponent(*overlay);

    // The direct call after the connection builds the pages of the device that is already current,
    // without waiting for a change.
    currentDeviceConnection = currentDevice.changed.connect([this](UID uid) { OnCurrentDeviceChanged(uid); });
    OnCurrentDeviceChanged(currentDevice.get());
    // Ahead of the shell's own answer, which leaves the mode this looks at,
    // however late the page was built.
    exitConnection = backRequest.connect([this] { OnExitRequested(); }, -1);
}

MXSSettings::~MXSSettings()
{
    // Goes first, so that a device change can no longer build pages during the teardown.
    currentDeviceConnection.disconnect();
    miscSystem.transferModeType.RemoveListener(this);
    recorder.recordState.RemoveListener(this);
    padRecorder.padRecordState.RemoveListener(this);
    showControl->showControlImport.RemoveListener(this);
    showControl->showControlLockoutOrvane.RemoveListener(this);
    exitConnection.disconnect();
    shownConnection.disconnect();
    uiModeConnection.disconnect();
    deviceFlagConnection.disconnect();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        it->reset();
    // Panels and pages are destroyed in the body, while the members they were given references to
    // still exist: the home page holds showControl, and the pad mixer was given padsExitSignal. No
    // detaching is needed, as a juce::Component leaves its parent when destroyed.
    tidelSettings.reset();
    configPanel.reset();
    releasePadEditor();
    tidelAudioPage.reset();
    inputSetupPage.reset();
    homePage.reset();
}

// Used in place of a plain reset, both on a device change and in the destructor; with no editor it
// does nothing.
void MXSSettings::releasePadEditor()
{
    if (padEditorPage == nullptr)
        return;
    // The editor's listeners on the console go before the editor.
    miscSystem.presenterMode.RemoveListener(padEditorPage.get());
    // The bank view belongs to the editor and dies with it, so its own registration has to be
    // taken back while the editor still exists.
    if (padEditorPage->bankView != nullptr)
        miscSystem.presenterMode.RemoveListener(padEditorPage->bankView.get());
    padEditorPage.reset();
}

// The panel brings the channel and source records and the popups; this adds a strip per channel
// and an item per source that refer to them. The result is returned as a plain Component because
// the frame needs no more than its visibility and bounds.
std::unique_ptr<juce::Component> MXSSettings::buildInputSetup(bool flagship)
{
    std::unique_ptr<AudioSetupPanel> panel;
    if (flagship)
        panel = std::make_unique<AudioSetupPanelMXS>(client, interactionEnabled, output);
    else
        panel = std::make_unique<AudioSetupPanelCompact>(client, interactionEnabled, output);
    auto& p = *panel;
    // Hidden strips are added to the list as well, so the strips are appended in channel order
    // without gaps.
    for (int c = 0; c < InputSetup::channelCount; ++c)
    {
        auto& record = *p.channels[size_t(c)];
        std::unique_ptr<ChanStrip> strip;
        if (flagship)
            strip = std::make_unique<ChanStripMXS>(c, channelConfigRequest, client, record, p.channels, p.inputSources,
                                                   p.colourPickerChannel, p.unassignSignal);
        else
            strip = std::make_unique<ChanStripCompact>(c, channelConfigRequest, client, record, p.channels,
                                                       p.inputSources, p.colourPickerChannel, p.unassignSignal);
        // The compact console has no channels 5 and 6 of its own.
        strip->setVisible(flagship || (c != 4 && c != 5));
        p.addChildComponent(*strip);
        // Moving the pointer does not move the strip, so the child link made just before stays
        // valid.
        p.strips.push_back(std::move(strip));
    }
    for (int s = 0; s < InputSetup::sourceCount; ++s)
    {
        // Sources 4 to 6 get no item, so an item's place in sourceItems is not its source number:
        // source 7 is the fifth item appended, right after source 3.
        if (s >= 4 && s <= 6)
            continue;
        auto& record = *p.inputSources[size_t(s)];
        std::unique_ptr<ChanSource> item;
        if (flagship)
        {
            item = std::make_unique<ChanSourceMXS>(client, p.channels, record, s, p.colourPickerChannel,
                                                   p.unassignSignal);
            item->dragContainer = std::make_unique<SourceDragContainerMXS>(s, p.colourPickerChannel);
        }
        else
        {
            item = std::make_unique<ChanSourceCompact>(client, p.channels, record, s, p.colourPickerChannel,
                                                       p.unassignSignal);
            item->dragContainer = std::make_unique<SourceDragContainerCompact>(s, p.colourPickerChannel);
        }
        // The container is assigned after the item's construction, so it has to be in place before
        // these calls use it.
        item->dragContainer->LoadSourcePicture();
        item->addAndMakeVisible(*item->dragContainer);
        p.addAndMakeVisible(*item);
        p.sourceItems.push_back(std::move(item));
    }
    // The dialogs stay above the strips and items added after them.
    p.colourPopup->toFront(false);
    p.reassignPopup->toFront(false);
    // Runs last, when all strips and source items are in their lists.
    p.SourcesAdded();
    return panel;
}

// Builds the editor first, then the bank view, effect page and mixer page, which are given
// references to the editor's own members or to shared state. padEditorPage is assigned at the very
// end, so it stays null while the parts are put together.
void MXSSettings::buildPadEditor(Model model, bool legacy)
{
    // legacy is looked at for the streaming model alone; flagship and compact are settled before
    // it.
    const PadEditorRow& row = model == Model::flagship  ? flagshipPads
                              : model == Model::compact ? compactPads
                              : legacy                  ? legacyStreamingPads
                                                        : streamingPads;
    auto make = [&]() -> std::unique_ptr<CustomizePadsPage> {
        // Holds references, not copies, which is fine because the tuple is used up before make
        // returns.
        auto args = std::forward_as_tuple(pads, editedPad, formats, session, currentDevice, hid, padAssigner,
                                          editedEffect, client, interactionEnabled, miscSystem, presentInfoRequest,
                                          selectedBank, row.columns, row.presenter);
        // The tag carries a class without creating one, so one argument list serves the four page
        // classes. The arguments are passed on as lvalues, so nothing is moved out of them.
        auto build = [&](auto tag) {
            using T = typename decltype(tag)::type;
            return std::apply([](auto&... a) { return std::unique_ptr<CustomizePadsPage>(std::make_unique<T>(a...)); },
                              args);
        };
        switch (model)
        {
            case Model::flagship: return build(std::type_identity<CustomizePadsPageMXS> {});
            case Model::compact: return build(std::type_identity<CustomizePadsPageCompact> {});
            default:
                return legacy ? build(std::type_identity<CustomizePadsPageTidel_Legacy> {})
                              : build(std::type_identity<CustomizePadsPageTidel> {});
        }
    };
    auto editor = make();
    editor->modeOverlay.continueButton.setDescription(row.continueText);
    editor->modeOverlay.message = juce::String(row.messageHead) + row.messageName + messageTail;

    // Several of these refer to members of the editor, such as soundDropped and editorValue, so
    // the editor has to exist first and outlive the bank view, which it owns.
    auto bankArgs = std::forward_as_tuple(pads, editedPad, editor->dialog->shown, selectedBank, session, currentDevice,
                                          formats, editor->soundDropped, editor->editorFlag, editor->editorValue,
                                          miscSystem, editor->modeOverlay.shown, row.bankPads, row.bankColumns,
                                          row.banks);
    auto bankOf = [&](auto tag) {
        using T = typename decltype(tag)::type;
        return std::apply([](auto&... a) { return std::unique_ptr<PadBankPanel>(std::make_unique<T>(a...)); },
                          bankArgs);
    };
    auto mixerArgs = std::forward_as_tuple(pads, editedPad, formats, session, currentDevice, padAssigner,
                                           editor->editorValue, player, padsExitSignal, client, session.clock());
    auto mixerOf = [&](auto tag) {
        using T = typename decltype(tag)::type;
        return std::apply([](auto&... a) { return std::unique_ptr<PadsMixerPage>(std::make_unique<T>(a...)); },
                          mixerArgs);
    };

    if (model == Model::streaming)
    {
        editor->bankView = legacy ? bankOf(std::type_identity<PadBankPanelTidel_Legacy> {})
                                  : bankOf(std::type_identity<PadBankPanelTidel> {});
        // Both streaming variants get a selector, but it is made a visible child of the bank view
        // here for the legacy one alone.
        editor->bankView->presentationSelector = std::make_unique<PresentationSelector>(miscSystem, presentInfoRequest);
        if (legacy)
            editor->bankView->addAndMakeVisible(*editor->bankView->presentationSelector);
        // Paired with the removal in releasePadEditor.
        miscSystem.presenterMode.AddListener(editor->bankView.get());
        editor->fxPage = std::make_unique<PadsFXPageTidel>(pads, editedPad, editedEffect, client);
        editor->mixerPage = mixerOf(std::type_identity<PadsMixerPageTidel> {});
    }
    else
    {
        const bool flagship = model == Model::flagship;
        editor->bankView = flagship ? bankOf(std::type_identity<PadBankPanelMXS> {})
                                    : bankOf(std::type_identity<PadBankPanelCompact> {});
        // Kept as PadsFXPageMx until the input buttons are added and shown, then handed to the
        // editor.
        std::unique_ptr<PadsFXPageMx> fx;
        if (flagship)
            fx = std::make_unique<PadsFXPageMXS>(pads, editedPad, editedEffect, client);
        else
            fx = std::make_unique<PadsFXPageCompact>(pads, editedPad, editedEffect, client);
        fx->AddInputButtons(row.inputButtons);
        for (auto& b : fx->inputButtons)
            b->setVisible(true);
        editor->fxPage = std::move(fx);
        editor->mixerPage = flagship ? mixerOf(std::type_identity<PadsMixerPageMXS> {})
                                     : mixerOf(std::type_identity<PadsMixerPageCompact> {});
        auto& mixer = *editor->mixerPage;
        mixer.backChannel = flagship ? std::unique_ptr<BackChannelPage>(
                                std::make_unique<BackChannelPageMXS>(client, pads, editedPad))
                                     : std::make_unique<BackChannelPageCompact>(client, pads, editedPad);
        for (int i = 0; i < row.backChannels; ++i)
        {
            // Button 0 starts as the active one and does not get the page as a listener; the
            // others do. With four back channels, button 0 is active and 1 to 3 report to the
            // page.
            auto button = std::make_unique<BackChannelPage::BackChanButton>(i);
            if (i == 0)
                button->SetActive();
            else
                button->addListener(mixer.backChannel.get());
            mixer.backChannel->addAndMakeVisible(*button);
            mixer.backChannel->buttons.push_back(std::move(button));
        }
        mixer.addChildComponent(*mixer.backChannel);
        // The channel buttons came after the page bound its pad.
        mixer.backChannel->OnSelectedPadChanged(editedPad.get());
        // The mixer page was built before its backChannel existed, so the pad's current mixer mode
        // is passed to it once more. Without a bound pad there is no mode to pass.
        if (mixer.pad != nullptr)
            mixer.OnChanged(mixer.pad->padMixerMode);
    }

    editor->addAndMakeVisible(*editor->bankView);
    // The lambda holds a plain pointer to the editor; the connection is stored in that same editor
    // and the bank view is owned by it.
    editor->padConnection = editor->bankView->tileClicked.connect(
        [page = editor.get()](int p) { page->OnPadSelected(p); });
    editor->addAndMakeVisible(*editor->fxPage);
    editor->addAndMakeVisible(*editor->mixerPage);
    if (model == Model::streaming)
    {
        miscSystem.presenterMode.AddListener(editor.get());
        // Applies the current presenter mode by hand, after the bank view, effect page and mixer
        // page are all in place.
        editor->OnChanged(miscSystem.presenterMode);
    }
    padEditorPage = std::move(editor);
}

void MXSSettings::OnCurrentDeviceChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Closed before the pages go, so that a change of mode, visibility or device flag cannot reach
    // this object halfway through the swap.
    deviceFlagConnection.disconnect();
    shownConnection.disconnect();
    uiModeConnection.disconnect();

    // All pages are detached first and destroyed after, so none is still in the component tree
    // when it goes.
    destroyPage(*this, homePage);
    destroyPage(*this, inputSetupPage);
    destroyPage(*this, tidelAudioPage);
    destroyPage(*this, padEditorPage);
    homePage.reset();
    inputSetupPage.reset();
    tidelAudioPage.reset();
    releasePadEditor();

    // The uid's unit number is the key for the HID lookup. Without an entry the page stays without
    // device pages, productId keeps its value and the three connections stay closed until a later
    // change finds a device.
    const auto info = hid.GetDeviceInfo(static_cast<int>(uid.unit()));
    if (!info)
        return;
    // Set ahead of the ApplyUIMode call below, which reads the model from it.
    productId.set(info->productId);

    const Model model = modelOf(info->productId);
    if (model == Model::flagship || model == Model::compact)
    {
        homePage = std::make_unique<MXSHomePanelMXSCompact>(uiMode, currentShow, *showControl, miscSystem, volumes,
                                                            interactionEnabled);
        inputSetupPage = buildInputSetup(model == Model::flagship);
        buildPadEditor(model, false);
    }
    else if (model == Model::streaming)
    {
        // Held by its own type until quickSetup is in, because homePage is a pointer to the base
        // class, which has no such member.
        auto home = std::make_unique<MXSHomePanelTidel>(uiMode, currentShow, *showControl, miscSystem, volumes,
                                                        interactionEnabled);
        home->quickSetup = std::make_unique<TidelQuickSetup>(client, uiMode, presentInfoRequest, miscSystem);
        home->addAndMakeVisible(*home->quickSetup);
        homePage = std::move(home);
        tidelAudioPage = std::make_unique<TidelAudioSetup>(client, tidelSelectedChannel, streamMixes,
                                                           interactionEnabled, tidelCustomMix, consoleChannelBound, hid,
                                                           currentDevice, session);
        buildPadEditor(model, hasLegacyPads(*info));
    }

    // Pages the model does not have are null and skipped. The rest are added hidden, and
    // ApplyUIMode reveals the right one.
    for (juce::Component* page : std::initializer_list<juce::Component*> { homePage.get(), inputSetupPage.get(),
                                                                           tidelAudioPage.get(), padEditorPage.get() })
        if (page != nullptr)
            addChildComponent(page);
    // The veils stay above pages added after them.
    for (auto& overlay : overlays)
        overlay->toFront(false);

    // Leaves the flag true on the current device's record and false on those of the other
    // connected devices.
    for (const auto connected : collectConnectedDeviceUids(session.devices()))
        if (auto* record = session.FindDevice(connected))
            record->info.console.consoleFlag.set(connected == uid);
    if (auto* record = session.FindDevice(uid))
    {
        auto& flag = record->info.console.commsActive;
        deviceFlagConnection = flag.changed.connect([this](bool b) { OnDeviceFlagChanged(b); });
        // A flag that is already up would not signal a change, so the recording veil is brought up
        // to date here.
        if (flag.get())
            UpdateRecordingLockout();
    }

    // Connected once the pages exist; the direct call after them then applies the mode in force
    // now.
    shownConnection = shown.changed.connect([this](bool) { ApplyUIMode(uiMode.get()); });
    uiModeConnection = uiMode.changed.connect([this](MXSUIMode m) { ApplyUIMode(m); });
    ApplyUIMode(uiMode.get());
    // The frame's own size has not changed, so JUCE would not call this, and the new pages would
    // keep empty bounds.
    resized();
}

void MXSSettings::ApplyUIMode(MXSUIMode mode)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Runs on every call, so the pad dialog also closes when the same mode is applied again, for
    // instance after shown changes.
    if (padEditorPage != nullptr)
        padEditorPage->dialog->shown(false);

    // Each page is tied to one mode, so in Transfer mode all of them are hidden and the frame's
    // background is left. DeviceConfig has two candidates: configPanel for flagship and compact,
    // tidelSettings for streaming.
    const Model model = modelOf(productId.get());
    const bool console = model == Model::flagship || model == Model::compact;
    if (homePage != nullptr)
        homePage->setVisible(mode == MXSUIMode::Home);
    if (inputSetupPage != nullptr)
        inputSetupPage->setVisible(mode == MXSUIMode::AudioSetup);
    if (tidelAudioPage != nullptr)
    {
        const bool show = mode == MXSUIMode::AudioSetup && model == Model::streaming;
        tidelAudioPage->setVisible(show);
        tidelAudioPage->shown.set(show);
    }
    if (mode == MXSUIMode::DeviceConfig && console)
    {
        // Both properties notify before the panel turns visible.
        configPanel->configTab.notify();
        configPanel->configButton.notify();
    }
    configPanel->setVisible(mode == MXSUIMode::DeviceConfig && console);
    // isVisible gives the panel's own flag, not whether its parents are on screen, so shown
    // follows the mode and model alone.
    configPanel->shown.set(configPanel->isVisible());
    tidelSettings->setVisible(mode == MXSUIMode::DeviceConfig && model == Model::streaming);
    if (padEditorPage != nullptr)
        padEditorPage->setVisible(mode == MXSUIMode::Pads);
}

void MXSSettings::OnExitRequested()
{
    // Comes before the mode check, so an exit request from any mode clears it.
    configPanel->shown.set(false);
    // Read once, before the signals below go out, so a handler that changes the mode cannot alter
    // which branch is taken.
    const auto mode = uiMode.get();
    if (mode != MXSUIMode::Transfer && mode != MXSUIMode::Pads)
        return;
    // Pads mode tells the mixer page through padsExitSignal; Transfer mode emits the
    // clearSelection signal given to the constructor. Both then reset the record's transfer mode
    // to its zero value, which OnChanged reads as no transfer.
    if (mode == MXSUIMode::Pads)
        padsExitSignal();
    else
        transferExit();
    // Only a listed device's record: the shared empty one stays untouched.
    if (auto* record = session.FindDevice(currentDevice.get()))
        record->info.console.transferMode.set(TransferModeType {});
}

void MXSSettings::UpdateRecordingLockout()
{
    const int state = recorder.recordState.Get();
    // Locked while recordState is 1 or 2, or while padRecordState is anything but 0. States 0 and
    // 3 lock nothing by themselves; recordState 0 with padRecordState 1 does lock.
    const bool locked = state == 1 || state == 2 || padRecorder.padRecordState.Get() != 0;
    auto& veil = overlays[LockoutOverlays::Recording]->shown;
    if (locked)
    {
        // Sent again on every update while locked, so a step from state 1 to 2 repeats it.
        lockoutSignal(false);
        // Dropping to false first makes the following true a change of value even when the veil
        // was already up.
        veil(false);
        veil(true);
    }
    else
    {
        veil(false);
    }
}

void MXSSettings::OnDeviceFlagChanged(bool flag)
{
    // A flag going down changes nothing here; the veil stays as it is until a recorder state
    // changes.
    if (flag)
        UpdateRecordingLockout();
}

void MXSSettings::OnChanged(SyncPropertyBase<int>& property)
{
    // Several int properties share this overload, so the sender is told apart by its address. For
    // the import, zero and above shows the veil and a negative value hides it.
    if (&property == &recorder.recordState || &property == &padRecorder.padRecordState)
        UpdateRecordingLockout();
    else if (&property == &showControl->showControlImport)
        overlays[LockoutOverlays::ShowImport]->shown(property.Get() >= 0);
}

void MXSSettings::OnChanged(SyncPropertyBase<TransferModeType>& property)
{
    // Any nonzero mode counts. This just stores the flag and shows or hides no page.
    inTransferMode = static_cast<int>(property.Get()) != 0;
}

void MXSSettings::OnChanged(SyncPropertyBase<bool>& property)
{
    // Raises or drops the export veil with the property; other bool properties are ignored.
    if (&property == &showControl->showControlLockoutOrvane)
        overlays[LockoutOverlays::ShowExport]->shown(property.Get());
}

void MXSSettings::paint(juce::Graphics& g)
{
    // The gradient spans the current height from top to bottom and fills the whole component, as
    // setOpaque requires.
    g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(132), 0.0f, GetUIColour(0), float(getHeight())));
    g.fillAll();
}

void MXSSettings::resized()
{
    // Every page, panel and veil gets the full area: they lie on top of each other, and visibility
    // and stacking order decide what is seen. Pages the current model lacks are null and skipped.
    const auto area = getLocalBounds();
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { homePage.get(), inputSetupPage.get(), tidelAudioPage.get(),
                                                   padEditorPage.get(), configPanel.get(), tidelSettings.get() })
        if (c != nullptr)
            c->setBounds(area);
    for (auto& overlay : overlays)
        if (overlay != nullptr)
            overlay->setBounds(area);
}
