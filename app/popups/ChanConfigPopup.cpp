#include "app/popups/ChanConfigPopup.h"

#include "app/popups/PopupLooks.h"
#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/ChannelRecords.h"
#include "ui/console/channels/PageDots.h"
#include "ui/console/kit/BackArrowButton.h"

ChanConfigPopup::ChanConfigPopup(SyncMultiClient& client, Property_Base<UID>& currentDevice,
                                 OrvanePropertyEngine& engine, HidDevices& hidDevices,
                                 Property_Base<bool>& interactionEnabled)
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
    auto flagshipChild = std::make_unique<popup_standins::SourceSetupMXS>(client, flagshipPage->hideColourSelector);
    auto compactChild = std::make_unique<popup_standins::SourceSetupCompact>(client, compactPage->hideColourSelector);
    flagshipSetup = flagshipChild.get();
    compactSetup = compactChild.get();
    flagshipPage->Install(
        std::move(flagshipChild),
        std::make_unique<popup_standins::SourceProcessingMx>(client, flagshipPage->hideColourSelector,
                                                             flagshipPage->presetOverwriteRequest),
        std::make_unique<PageDotsMXS>(client, flagshipPage->colourChanged, flagshipPage->sourceChannelChanged));
    compactPage->Install(
        std::move(compactChild),
        std::make_unique<popup_standins::SourceProcessingMx>(client, compactPage->hideColourSelector,
                                                             compactPage->presetOverwriteRequest),
        std::make_unique<PageDotsCompact>(client, compactPage->colourChanged, compactPage->sourceChannelChanged));
    for (ChanConfigCompBase* page :
         { static_cast<ChanConfigCompBase*>(flagshipPage.get()), static_cast<ChanConfigCompBase*>(compactPage.get()) })
    {
        page->backButton->triggerClick();
        page->UpdateView();
    }
    setContent(flagshipPage.get());
    onEscape = [this] { show(false); };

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
