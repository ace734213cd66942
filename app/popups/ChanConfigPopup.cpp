/*
 * Makes one page per console model on demand and shows the one that fits the current device. A
 * single generic builder creates a page, its input setup with tiles, and its processing tab, all
 * sharing the popup's show signal, channel mirror and the engine's properties. A device change
 * picks the wanted model, and showing the popup fetches that model's page, which runs the builder
 * if the page does not exist yet. The main window's confirmations pass through the popup, which
 * sends them to one page's signals. The popup holds the connections and plain pointers to the
 * input setups, while the setups themselves are handed to the pages.
 */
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

#include <type_traits>

ChanConfigPopup::ChanConfigPopup(SyncMultiClient& client, Property_Base<UID>& currentDevice,
                                 OrvanePropertyEngine& engine, HidDevices& hidDevices,
                                 Property_Base<bool>& interactionEnabled, const ChanConfigTileModels& tiles,
                                 const ChanConfigProcessingLinks& processing)
    : RequestedPopup("Channel Configuration", &interactionEnabled, PopupLooks::channel), hid(hidDevices)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Pages take a reference to this mirror, so it has to exist before the builder first runs.
    currentChannel = std::make_unique<MxSyncTypes::CurrentChannel>(client);
    pageConnections.push_back(tileWindowShown.connect([this](bool b) { show(b); }));
    // The target is chosen when the answer arrives, not when it is connected, because the content
    // can change in between. The null test matters: with no content and no compact page made, both
    // pointers would be null and compare equal, and the answer would go to the compact signal
    // instead of the flagship one.
    const auto shownPage = [this](sigslot::signal<>& flagship, sigslot::signal<>& compact) {
        return [this, &flagship, &compact] {
            (getContent() != nullptr && getContent() == compactPage.ifMade() ? compact : flagship)();
        };
    };
    pageConnections.push_back(processing.resetAdvancedConfirmed.connect(shownPage(flagshipReset, compactReset)));
    pageConnections.push_back(processing.savePresetConfirmed.connect(shownPage(flagshipSave, compactSave)));

    // Everything a page is built of outlives the popup; the two records of
    // references are kept as copies.
    const auto build = [this, &client, &currentDevice, &engine, &interactionEnabled, t = tiles,
                        links = processing](auto* kind) {
        using Page = std::remove_pointer_t<decltype(kind)>;
        // The argument is a null pointer that only carries the page type. It is never
        // dereferenced, and this constant settles the model choices below at compile time.
        constexpr bool flagship = std::is_same_v<Page, ChanConfigMXS>;
        // Refers to a member signal of the popup, so tiles may keep the reference after the
        // builder returns.
        auto& colour = flagship ? flagshipColour : compactColour;
        // The processor page's flags: stereo source, USB 2 source, hosted
        // processing, the single 60 Hz corner (the hosted product 74).
        auto page = std::make_unique<Page>(client, show, *currentChannel, currentDevice, engine.nonComboSource,
                                           engine.gui, engine.usb2MainSelected, engine.channelProcessing,
                                           engine.usb2HostedProcessing, engine.usb2HostedSupported,
                                           engine.usb2HostedFlagA, interactionEnabled);
        page->setOpaque(false);
        // The slots hold a bare page pointer. That works because the connection list is declared
        // after the pages in the class, so it is destroyed, and the slots disconnected, before
        // either page goes.
        pageConnections.push_back(
            page->colourChanged.connect([p = page.get()](juce::Colour c) { p->OnColourChanged(c); }));
        pageConnections.push_back(
            engine.usb2HostedProductId.changed.connect([p = page.get()](int id) { p->OnHostedDeviceChanged(id); }));

        // The page's input setup over the engine's models; the owner installs
        // the microphone tile and the pads display (the compact's headset tile).
        const SourceSetupModels models { client,
                                         t.radio,
                                         page->hideColourSelector,
                                         engine.usb2HostedProductId,
                                         engine.sourceColour,
                                         engine.usb2MainSelected,
                                         colour,
                                         t.network,
                                         { tileWindowShown, t.uiMode, t.configTab, t.configButton, t.mix },
                                         flagship ? "Mixara Studio" : "Mixara Compact",
                                         engine.channelProcessing,
                                         engine.usb2HostedProcessing,
                                         engine.hostedGain,
                                         engine.hostedOffset,
                                         engine.padAvailable,
                                         callingRequest,
                                         t.callingPages,
                                         t.callSlot,
                                         &t.clock };
        // Both microphone tile types take the same arguments, so the type alone is passed, again
        // as a null pointer.
        const auto micTile = [&](auto* tileKind) {
            using Tile = std::remove_pointer_t<decltype(tileKind)>;
            return std::make_unique<Tile>(client, engine.channelProcessing, engine.usb2HostedProcessing,
                                          engine.usb2MainSelected, engine.hostedGain, engine.hostedOffset,
                                          engine.sourceColour, t.radio, engine.currentSource, engine.currentInputMode,
                                          colour, engine.channelProcessing.microphoneType, t.clock);
        };
        std::unique_ptr<SourceSetupBase> inputs;
        // Only the branch for this page type is compiled into each instantiation, so each setup
        // can have its own tile types and members.
        if constexpr (flagship)
        {
            auto setup = std::make_unique<SourceSetupMXS>(models);
            setup->micBlock = micTile(static_cast<SourceBlockMicMXS*>(nullptr));
            setup->padsDisplay = std::make_unique<ChanPadsDisplayMXS>(t.pads, t.selectedBank, tileWindowShown,
                                                                      t.uiMode);
            // Install takes references, so the tiles are first stored in the setup that keeps
            // them.
            setup->Install(*setup->micBlock);
            setup->Install(*setup->padsDisplay);
            // The typed pointer is taken before the move, since setup is empty afterwards. It lets
            // flagshipSetup() return the concrete type once the page has received the setup as its
            // base class.
            flagshipInputs = setup.get();
            inputs = std::move(setup);
        }
        else
        {
            auto setup = std::make_unique<SourceSetupCompact>(models);
            setup->micBlock = micTile(static_cast<SourceBlockMic*>(nullptr));
            setup->padsDisplay = std::make_unique<ChanPadsDisplayCompact>(t.pads, t.selectedBank, tileWindowShown,
                                                                          t.uiMode);
            // This tile has no counterpart in the flagship branch. It gets the same navigation
            // signals and properties as the setup models above.
            setup->headsetBlock = std::make_unique<SourceBlockHeadset>(
                client, engine.channelProcessing, engine.usb2HostedProcessing, engine.usb2MainSelected,
                engine.hostedGain, engine.hostedOffset, engine.sourceColour, t.radio, InputSourceType { 2 }, t.network,
                "Mixara Compact", ConsoleNavigation { tileWindowShown, t.uiMode, t.configTab, t.configButton, t.mix });
            setup->Install(*setup->micBlock);
            setup->Install(*setup->padsDisplay);
            setup->Install(*setup->headsetBlock);
            compactInputs = setup.get();
            inputs = std::move(setup);
        }
        // These are the signals that shownPage forwards to. Giving a tab the main window's own
        // signals instead would make both pages act on one confirmation.
        auto& reset = flagship ? flagshipReset : compactReset;
        auto& save = flagship ? flagshipSave : compactSave;
        // The tab is wired to signals and dialogs that belong to the page, so the page has to be
        // created first.
        auto processingTab = std::make_unique<SourceProcessingMx>(
            client, links.leaveAdvancedRequest, reset, page->hideColourSelector, links.presets, page->processorType,
            currentDevice, engine.usb2HostedProductId, engine.usb2MainSelected, engine.currentSource,
            engine.channelProcessing, engine.usb2HostedProcessing, engine.usb2HostedSupported, show, t.uiMode,
            callingRequest, t.callingPages, page->effectsPage, links.deletePresetRequest, links.deletePresetConfirmed,
            page->overwriteDialog->shown, page->presetOverwriteRequest, save, t.clock);
        using Dots = std::conditional_t<flagship, PageDotsMXS, PageDotsCompact>;
        // Both pointers are empty after this call, so later steps must go through the page or the
        // saved setup pointers.
        page->Install(std::move(inputs), std::move(processingTab),
                      std::make_unique<Dots>(client, page->colourChanged, page->sourceChannelChanged));
        // The starting view is set and refreshed after the parts are installed, so that it covers
        // them too.
        page->BackToMainView();
        page->UpdateView();
        // Built when first shown: the tiles take the colour in force, which
        // they would otherwise hear of at its next change.
        colour(engine.sourceColour.get());
        return page;
    };
    // The factory holds its own copy of the builder, and with it the copied tile and link records,
    // so it can run long after the constructor has returned. The second function then announces
    // the finished page through pageMade.
    flagshipPage.madeBy([build] { return build(static_cast<ChanConfigMXS*>(nullptr)); },
                        [this](ChanConfigMXS& page) { pageMade(page); });
    compactPage.madeBy([build] { return build(static_cast<ChanConfigCompact*>(nullptr)); },
                       [this](ChanConfigCompact& page) { pageMade(page); });
    // Escape is the shown page's close button.
    onEscape = [this] {
        // With no content the cast yields null and Escape does nothing.
        if (auto* page = dynamic_cast<ChanConfigCompBase*>(getContent()))
            page->Close();
    };

    // The signal reports changes, so the device that is already current is applied by hand right
    // after connecting.
    deviceConnection = currentDevice.changed.connect([this](UID uid) { OnCurrentDeviceChanged(uid); });
    OnCurrentDeviceChanged(currentDevice.get());
}

ChanConfigPopup::~ChanConfigPopup()
{
    // The pages are members and are destroyed before the base class, so the base must let go of
    // its content pointer first.
    setContent(nullptr);
}

SourceSetupMXS* ChanConfigPopup::flagshipSetup()
{
    // Called for its effect: building the page is what fills in the pointer returned below.
    // Without it the result would be null until the page had been shown.
    flagshipPage.get();
    return flagshipInputs;
}

SourceSetupCompact* ChanConfigPopup::compactSetup()
{
    compactPage.get();
    return compactInputs;
}

ChanConfigCompBase& ChanConfigPopup::wantedPage()
{
    // Dereferencing makes the page if needed, so calling this function can be costly the first
    // time. Before a console has been recognised, the flagship is the default.
    if (wantedModel == ConsoleModel::compact)
        return *compactPage;
    return *flagshipPage;
}

void ChanConfigPopup::aboutToShow()
{
    // Content that is already right is left alone, so showing the popup again does not install the
    // same page twice.
    if (getContent() != &wantedPage())
        setContent(&wantedPage());
}

void ChanConfigPopup::OnCurrentDeviceChanged(UID device)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The HID record is looked up by the unit number within the device's UID.
    const auto info = hid.GetDeviceInfo(int(device.unit()));
    if (!info)
    {
        // The console has gone: no page of the wrong model stays open.
        if (isVisible())
            show(false);
        return;
    }
    // A product that is neither console leaves the last choice standing. After a compact console,
    // for example, switching to some other device with a record keeps the compact page.
    const auto model = consoleModelOf(info->productId);
    if (model == ConsoleModel::flagship || model == ConsoleModel::compact)
        wantedModel = model;
    // A page not yet built is built when the popup is next shown.
    auto* wanted = wantedModel == ConsoleModel::compact ? static_cast<ChanConfigCompBase*>(compactPage.ifMade())
                                                        : static_cast<ChanConfigCompBase*>(flagshipPage.ifMade());
    // A visible popup must switch at once, even if that means building the page. A hidden one
    // switches early only when the page already exists, so a mere device change does not cause a
    // build.
    if (isVisible() || wanted != nullptr)
        aboutToShow();
    // Lays the popup out again, as the content may just have been replaced.
    resized();
}

void ChanConfigPopup::mouseDown(const juce::MouseEvent& e)
{
    if (getContentBounds().contains(e.getPosition()))
        return;
    // ifMade() returns null for a page that was never built, so a press does not build one. A page
    // whose signal is currently blocked is skipped.
    for (ChanConfigCompBase* page : { static_cast<ChanConfigCompBase*>(flagshipPage.ifMade()),
                                      static_cast<ChanConfigCompBase*>(compactPage.ifMade()) })
        if (page != nullptr && !page->hideColourSelector.blocked())
            page->hideColourSelector();
}
