#include "app/popups/ChanConfigPopup.h"

#include "app/popups/PopupLooks.h"
#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/ChannelRecords.h"
#include "ui/console/channels/ChanPadsDisplay.h"
#include "ui/console/channels/PageDots.h"
#include "ui/console/channels/SourceBlockDigital.h"
#include "ui/console/channels/SourceBlockMic.h"
#include "ui/console/channels/SourceSetupBase.h"
#include "ui/console/kit/buttons/BackArrowButton.h"
#include "ui/console/kit/windows/MxDialogPopup.h"

ChanConfigPopup::ChanConfigPopup(SyncMultiClient& client, Property_Base<UID>& currentDevice,
                                 OrvanePropertyEngine& engine, HidDevices& hidDevices,
                                 Property_Base<bool>& interactionEnabled, const ChanConfigTileModels& t,
                                 const ChanConfigProcessingLinks& links)
    : RequestedPopup("Channel Configuration", &interactionEnabled, PopupLooks::channel), hid(hidDevices)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    currentChannel = std::make_unique<MxSyncTypes::CurrentChannel>(client);
    // Both pages take the same arguments and differ in their children.
    const auto makePage = [&](auto* kind) {
        using Page = std::remove_pointer_t<decltype(kind)>;
        // The processor page's flags: stereo source, USB 2 source, hosted
        // processing, the single 60 Hz corner (the hosted product 74).
        auto page = std::make_unique<Page>(client, show, *currentChannel, currentDevice, engine.nonComboSource,
                                           engine.gui, engine.usb2MainSelected, engine.channelProcessing,
                                           engine.usb2HostedProcessing, engine.usb2HostedSupported,
                                           engine.usb2HostedFlagA, interactionEnabled);
        page->setOpaque(false);
        pageConnections.push_back(
            page->colourChanged.connect([p = page.get()](juce::Colour c) { p->OnColourChanged(c); }));
        pageConnections.push_back(
            engine.usb2HostedProductId.changed.connect([p = page.get()](int id) { p->OnHostedDeviceChanged(id); }));
        return page;
    };
    flagshipPage = makePage(static_cast<ChanConfigMXS*>(nullptr));
    compactPage = makePage(static_cast<ChanConfigCompact*>(nullptr));
    pageConnections.push_back(tileWindowShown.connect([this](bool b) { show(b); }));
    // The page's input setup over the engine's models; the owner installs
    // the microphone tile and the pads display (the compact's headset tile).
    const auto models = [&](ChanConfigCompBase& page, sigslot::signal_st<juce::Colour>& colour,
                            const char* name) -> SourceSetupModels {
        return { client,
                 t.radio,
                 page.hideColourSelector,
                 engine.usb2HostedProductId,
                 engine.sourceColour,
                 engine.usb2MainSelected,
                 colour,
                 t.network,
                 { tileWindowShown, t.uiMode, t.configTab, t.configButton, t.mix },
                 name,
                 engine.channelProcessing,
                 engine.usb2HostedProcessing,
                 engine.hostedGain,
                 engine.hostedOffset,
                 engine.padAvailable,
                 callingRequest,
                 t.callingPages,
                 t.callSlot,
                 &t.clock };
    };
    const auto micTile = [&](auto* kind, sigslot::signal_st<juce::Colour>& colour) {
        using Tile = std::remove_pointer_t<decltype(kind)>;
        return std::make_unique<Tile>(client, engine.channelProcessing, engine.usb2HostedProcessing,
                                      engine.usb2MainSelected, engine.hostedGain, engine.hostedOffset,
                                      engine.sourceColour, t.radio, engine.currentSource, engine.currentInputMode,
                                      colour, engine.channelProcessing.microphoneType, t.clock);
    };

    auto flagshipChild = std::make_unique<SourceSetupMXS>(models(*flagshipPage, flagshipColour, "Mixara Studio"));
    flagshipChild->micBlock = micTile(static_cast<SourceBlockMicMXS*>(nullptr), flagshipColour);
    flagshipChild->padsDisplay = std::make_unique<ChanPadsDisplayMXS>(t.pads, t.selectedBank, tileWindowShown,
                                                                      t.uiMode);
    auto compactChild = std::make_unique<SourceSetupCompact>(models(*compactPage, compactColour, "Mixara Compact"));
    compactChild->micBlock = micTile(static_cast<SourceBlockMic*>(nullptr), compactColour);
    compactChild->padsDisplay = std::make_unique<ChanPadsDisplayCompact>(t.pads, t.selectedBank, tileWindowShown,
                                                                         t.uiMode);
    compactChild->headsetBlock = std::make_unique<SourceBlockHeadset>(
        client, engine.channelProcessing, engine.usb2HostedProcessing, engine.usb2MainSelected, engine.hostedGain,
        engine.hostedOffset, engine.sourceColour, t.radio, InputSourceType { 2 }, t.network, "Mixara Compact",
        ConsoleNavigation { tileWindowShown, t.uiMode, t.configTab, t.configButton, t.mix });
    for (SourceSetupBase* setup :
         { static_cast<SourceSetupBase*>(flagshipChild.get()), static_cast<SourceSetupBase*>(compactChild.get()) })
    {
        setup->Install(*setup->micBlock);
        setup->Install(*setup->padsDisplay);
    }
    compactChild->Install(*compactChild->headsetBlock);
    flagshipSetup = flagshipChild.get();
    compactSetup = compactChild.get();
    const auto processingTab = [&](ChanConfigCompBase& page, sigslot::signal<>& reset, sigslot::signal<>& save) {
        return std::make_unique<SourceProcessingMx>(
            client, links.leaveAdvancedRequest, reset, page.hideColourSelector, links.presets, page.processorType,
            currentDevice, engine.usb2HostedProductId, engine.usb2MainSelected, engine.currentSource,
            engine.channelProcessing, engine.usb2HostedProcessing, engine.usb2HostedSupported, show, t.uiMode,
            callingRequest, t.callingPages, page.effectsPage, links.deletePresetRequest, links.deletePresetConfirmed,
            page.overwriteDialog->shown, page.presetOverwriteRequest, save, t.clock);
    };
    const auto shownPage = [this](sigslot::signal<>& flagship, sigslot::signal<>& compact) {
        return [this, &flagship, &compact] { (getContent() == compactPage.get() ? compact : flagship)(); };
    };
    pageConnections.push_back(links.resetAdvancedConfirmed.connect(shownPage(flagshipReset, compactReset)));
    pageConnections.push_back(links.savePresetConfirmed.connect(shownPage(flagshipSave, compactSave)));
    flagshipPage->Install(
        std::move(flagshipChild), processingTab(*flagshipPage, flagshipReset, flagshipSave),
        std::make_unique<PageDotsMXS>(client, flagshipPage->colourChanged, flagshipPage->sourceChannelChanged));
    compactPage->Install(
        std::move(compactChild), processingTab(*compactPage, compactReset, compactSave),
        std::make_unique<PageDotsCompact>(client, compactPage->colourChanged, compactPage->sourceChannelChanged));
    for (ChanConfigCompBase* page :
         { static_cast<ChanConfigCompBase*>(flagshipPage.get()), static_cast<ChanConfigCompBase*>(compactPage.get()) })
    {
        page->backButton->triggerClick();
        page->UpdateView();
    }
    setContent(flagshipPage.get());
    // Escape is the shown page's close button.
    onEscape = [this] {
        if (auto* page = dynamic_cast<ChanConfigCompBase*>(getContent()))
            page->Close();
    };

    deviceConnection = currentDevice.changed.connect([this](UID uid) { OnCurrentDeviceChanged(uid); });
    OnCurrentDeviceChanged(currentDevice.get());
}

ChanConfigPopup::~ChanConfigPopup()
{
    setContent(nullptr);
}

void ChanConfigPopup::OnCurrentDeviceChanged(UID device)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto info = hid.GetDeviceInfo(int(device.unit()));
    if (!info)
    {
        // The console has gone: no page of the wrong model stays open.
        if (isVisible())
            show(false);
        return;
    }
    switch (consoleModelOf(info->productId))
    {
        case ConsoleModel::flagship:
            if (getContent() != flagshipPage.get())
                setContent(flagshipPage.get());
            break;
        case ConsoleModel::compact:
            if (getContent() != compactPage.get())
                setContent(compactPage.get());
            break;
        default: break;
    }
    resized();
}

void ChanConfigPopup::mouseDown(const juce::MouseEvent& e)
{
    if (getContentBounds().contains(e.getPosition()))
        return;
    for (ChanConfigCompBase* page :
         { static_cast<ChanConfigCompBase*>(flagshipPage.get()), static_cast<ChanConfigCompBase*>(compactPage.get()) })
        if (!page->hideColourSelector.blocked())
            page->hideColourSelector();
}
