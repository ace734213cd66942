/*
 * Shows the settings of the current device: a painted header, a firmware band and the one page
 * that fits the device's kind. Setting currentDevice starts it all: its changing signal drops the
 * old name connection, then its changed signal runs showPageForDevice, which looks the kind up in
 * a table, fills in the firmware texts, rebinds the pages and lays everything out. Content pages
 * scroll in a viewport above the firmware band, while full pages cover the whole component and
 * hide the viewport. Pages are built on first need, so code that only wants to reach existing ones
 * goes through ifMade and checks for null.
 */
#include "app/settings/SettingsPage.h"

#include "app/ApplicationSettings.h"
#include "app/settings/LumaraSettings.h"
#include "app/sidebar/DevicePictures.h"
#include "app/sidebar/DeviceTexts.h"
#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/mics/usb/BrambleUsbSettings.h"
#include "ui/mics/usb/KarstMiniSettings.h"
#include "ui/mics/usb/QuillonPlusSettings.h"
#include "ui/mics/usb/Sable2Settings.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "ui/mics/wireless/MinnowSettings.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/VesperSettings.h"
#include "ui/mics/wireless/WirelessTxPairing.h"
#include "update/firmware/FirmwareDataOTA.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

using K = BaseSessionInfo::Type;

// The page a kind shows; every kind not listed shows none.
enum class Page
{
    none,
    karstMini,
    console,
    sable2,
    quillonPlus,
    airlet2,
    minnow,
    vesper,
    pipit,
    brambleUsb,
    linnet,
    lumara,
};

// The two transmitter rows in the header.
enum class Pairing
{
    // Decides in showPageForDevice whether the rows appear. Two receivers can share a page and
    // still differ here, as Airlet2Rx has no rows and MinnowRx has them.
    never,
    always,
    unlessDocked, // a receiver sitting in a charge case has none
};

struct KindPage
{
    std::uint32_t kind;
    Page page;
    Pairing pairing;
};

// Searched from the top with the first match taken, so a kind should stand here once. Several
// kinds may share a page: MixaraStudio, MixaraCompact and Tidel all lead to the console's.
constexpr KindPage kindPages[] = {
    { K::MixaraStudio, Page::console, Pairing::never },    { K::MixaraCompact, Page::console, Pairing::never },
    { K::Tidel, Page::console, Pairing::never },           { K::Airlet2Rx, Page::airlet2, Pairing::never },
    { K::Airlet2Tx, Page::airlet2, Pairing::never },       { K::MinnowRx, Page::minnow, Pairing::always },
    { K::MinnowTx, Page::minnow, Pairing::never },         { K::VesperRx, Page::vesper, Pairing::unlessDocked },
    { K::VesperTx, Page::vesper, Pairing::never },         { K::Airlet3Tx, Page::vesper, Pairing::never },
    { K::Airlet3Rx, Page::vesper, Pairing::unlessDocked }, { K::Sedge, Page::vesper, Pairing::never },
    { K::PipitRx, Page::pipit, Pairing::always },          { K::KarstMini, Page::karstMini, Pairing::never },
    { K::Sable2, Page::sable2, Pairing::never },           { K::QuillonPlus, Page::quillonPlus, Pairing::never },
    { K::BrambleUsb, Page::brambleUsb, Pairing::never },   { K::LinnetFifthGen, Page::linnet, Pairing::never },
    { K::Lumara, Page::lumara, Pairing::never },
};

const KindPage* kindPageOf(std::uint32_t kind)
{
    for (const auto& row : kindPages)
        if (row.kind == kind)
            return &row;
    // Null is an ordinary result, for no device as for an unlisted kind; the caller turns it into
    // no page and no pairing rows.
    return nullptr;
}

// Kinds the program knows fit a byte; anything beyond reads as no kind.
int knownKind(std::uint32_t kind)
{
    // Keeps the narrowing to int within a byte: 0xff stays 255, 0x100 becomes 0.
    return kind <= 0xff ? int(kind) : 0;
}

// 20 by 12, drawn black so that the look can recolour it.
const char* const txBadgeSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12" viewBox="0 0 20 12">
<rect x="0.5" y="0.5" width="19" height="11" rx="1.5" ry="1.5" fill="none" stroke="#000000"/>
<path d="M3.5 3h5M6 3v6M11 3l4.5 6M15.5 3L11 9" fill="none" stroke="#000000" stroke-width="1.2"/></svg>)";
const char* const rxBadgeSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12" viewBox="0 0 20 12">
<rect x="0.5" y="0.5" width="19" height="11" rx="1.5" ry="1.5" fill="none" stroke="#000000"/>
<path d="M4 9V3h2.5a1.5 1.5 0 0 1 0 3H4M6.5 6L8.5 9M11 3l4.5 6M15.5 3L11 9" fill="none" stroke="#000000"
 stroke-width="1.2"/></svg>)";

int pageTextWidth(const juce::Font& font, const juce::String& text)
{
    // Rounded up, because a width cut to whole pixels could be a fraction too small and drawText
    // would then end a fitting text in an ellipsis: 80.2 becomes 81.
    return int(std::ceil(font.getStringWidthFloat(text)));
}

} // namespace

SettingsPage::SettingsPage(
    OrvaneSession& s, HidDevices& hidDevices, Airlet2DiskFormatter& diskFormatter,
    sigslot::signal<>& firmwareUpdateRequest, sigslot::signal<>& wirelessDiagnosticsRequest,
    sigslot::signal_st<>& backRequest, sigslot::signal_st<int>& channelConfigRequest, SyncMultiClient& client,
    juce::AudioFormatManager& formats, Property_Base<MXSUIMode>& uiMode, MxSyncTypes::Brightness& brightness,
    MxSyncTypes::SoundPads& pads, MxSyncTypes::Shows& shows, MxSyncTypes::CurrentShow& currentShow,
    MxSyncTypes::SoundPadsRecorder& padRecorder, Property_Base<UID>& engineCurrentDevice, PadAssigner& padAssigner,
    Mx2NetworkData& networkData, MxSyncTypes::MiscSystem& miscSystem, MxSyncTypes::StorageVolumes& volumes,
    MxSyncTypes::Output& output, MxSyncTypes::MasterChannel<false>& masterChannel, MxSyncTypes::Recorder& recorder,
    sigslot::signal_st<>& clearSelection, Property_Base<int>& editedPad, Property_Base<EffectType>& editedEffect,
    FilePlayer& player, Property_Base<bool>& interactionEnabled, Property_Base<bool>& audioSetupShown,
    Property_Base<std::pair<UID, bool>>& reselectRequest, Property_Base<ConfigTabType>& configTab,
    Property_Base<ConfigButtonType>& configButton, Property_Base<UID>& pendingDevice,
    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMixes, sigslot::signal<bool>& presentInfoRequest,
    Property_Base<MixType>& mixType, sigslot::signal<bool>& resetTreeRequest,
    Property_Base<unsigned char>& licencesRequest, sigslot::signal<bool>& tidelInfoRequest, FirmwareDataOTA& firmware,
    SyncProperty<int>& selectedBank, sigslot::signal<bool>& chanConfigShow, Property_Base<int>& tidelSelectedChannel,
    Property_Base<LumaraUIMode>& lumaraUIMode, Property_Base<juce::String>& lumaraText, ApplicationSettings& settings,
    Property_Base<bool>& consoleChannelBound)
    : session(s),
      hid(hidDevices),
      firmwareData(firmware),
      firmwareLabel({}, juce::translate("Firmware")),
      updateNowButton(juce::translate("Update Now")),
      karstMiniSettings([&s] { return std::make_unique<KarstMiniSettings>(s); },
                        [this](KarstMiniSettings& page) { adoptContentPage(page); }),
      consoleSettings(
          [=, &s, &backRequest, &channelConfigRequest, &client, &formats, &uiMode, &brightness, &pads, &currentShow,
           &padRecorder, &engineCurrentDevice, &hidDevices, &padAssigner, &networkData, &miscSystem, &volumes, &output,
           &masterChannel, &recorder, &clearSelection, &editedPad, &editedEffect, &player, &interactionEnabled,
           &reselectRequest, &configTab, &configButton, &streamMixes, &presentInfoRequest, &mixType, &resetTreeRequest,
           &licencesRequest, &tidelInfoRequest, &selectedBank, &chanConfigShow, &tidelSelectedChannel, &settings,
           &consoleChannelBound] {
              // Runs when the page is first needed, perhaps long after the constructor has
              // returned. Capturing a reference parameter by reference binds to the object behind
              // it, so this holds as long as those objects outlive the page.
              return std::make_unique<MXSSettings>(
                  backRequest, channelConfigRequest, client, formats, uiMode, brightness, pads, currentShow,
                  padRecorder, s, engineCurrentDevice, hidDevices, padAssigner, networkData, miscSystem, volumes,
                  output, masterChannel, recorder, clearSelection, editedPad, editedEffect, player, interactionEnabled,
                  reselectRequest, configTab, configButton, streamMixes, presentInfoRequest, mixType, resetTreeRequest,
                  licencesRequest, tidelInfoRequest, selectedBank, chanConfigShow, tidelSelectedChannel,
                  settings.tidelCustomMix, consoleChannelBound);
          },
          [this](MXSSettings& page) { adoptFullPage(page); }),
      sable2Settings([&s] { return std::make_unique<Sable2Settings>(s); },
                     [this](Sable2Settings& page) { adoptContentPage(page); }),
      quillonPlusSettings([&s] { return std::make_unique<QuillonPlusSettings>(s); },
                          [this](QuillonPlusSettings& page) {
                              adoptContentPage(page);
                              // Slot 2 is filled here, when the page is built, and so stays empty
                              // in a run that does not show it. The constructor's body fills slots
                              // 0, 1 and 3 and must leave this one alone.
                              ownConnections[2] = page.settingsChanged.connect([this] { OnSettingsChanged(); });
                          }),
      saveToMicrophoneButton(juce::translate("SAVE_TO_MICROPHONE")),
      airlet2Settings(
          [&, this] {
              return std::make_unique<Airlet2Settings>(s, wirelessDiagnosticsRequest, pendingDevice, diskFormatter,
                                                       wirelessPageHidden);
          },
          [this](Airlet2Settings& page) {
              adoptContentPage(page);
              // These pages can change their own height. Listening lets componentMovedOrResized
              // restack the firmware band below them, and the destructor has to take the listener
              // off again.
              page.addComponentListener(this);
          }),
      minnowSettings(
          [&, this] {
              return std::make_unique<MinnowSettings>(s, wirelessDiagnosticsRequest, pendingDevice, wirelessPageHidden);
          },
          [this, &settings](MinnowSettings& page) {
              adoptContentPage(page);
              page.addComponentListener(this);
              // The page may be built after the host was last set, so it takes the present value
              // here. Later changes reach it through ownConnections[3].
              page.helpHost.set(settings.helpHost.get());
          }),
      pipitSettings(
          [&, this] {
              return std::make_unique<PipitSettings>(s, wirelessDiagnosticsRequest, pendingDevice, diskFormatter,
                                                     wirelessPageHidden);
          },
          [this](PipitSettings& page) {
              adoptContentPage(page);
              page.addComponentListener(this);
          }),
      vesperSettings(
          [&, this] {
              return std::make_unique<VesperSettings>(s, wirelessDiagnosticsRequest, pendingDevice, diskFormatter,
                                                      wirelessPageHidden);
          },
          [this, &settings](VesperSettings& page) {
              adoptContentPage(page);
              page.addComponentListener(this);
              page.helpHost.set(settings.helpHost.get());
          }),
      pairingRows { std::make_unique<WirelessTxPairing>(s, 0), std::make_unique<WirelessTxPairing>(s, 1) },
      brambleUsbSettings(
          [&audioSetupShown] {
              return std::make_unique<BrambleUsbSettings>(
                  audioSetupShown, "Bramble USB", createDrawableFromSvg(getProductPictureSvg(ProductIds::brambleUsb)));
          },
          [this](BrambleUsbSettings& page) { adoptFullPage(page); }),
      linnetSettings(
          [&audioSetupShown] {
              // The same class as the Bramble USB page, told apart by name and picture alone, but
              // held separately, so the two can both exist.
              return std::make_unique<BrambleUsbSettings>(
                  audioSetupShown, "Linnet 5th Gen",
                  createDrawableFromSvg(getProductPictureSvg(ProductIds::linnetFifthGen)));
          },
          [this](BrambleUsbSettings& page) { adoptFullPage(page); }),
      lumaraSettings(
          [&s, &lumaraUIMode, &lumaraText, &licencesRequest, &settings] {
              return std::make_unique<LumaraSettings>(s, lumaraUIMode, lumaraText, licencesRequest, settings);
          },
          [this](LumaraSettings& page) { adoptFullPage(page); })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::ignoreUnused(shows);

    firmwareLabel.setFont(getAppFont(1, 14.0f));
    firmwareLabel.setJustificationType(juce::Justification::right);
    versionLabel.setFont(getAppFont(0, 14.0f));
    versionLabel.setJustificationType(juce::Justification::left);
    // Kept from screen readers on its own because describeFirmware puts its text into the firmware
    // label's description; otherwise it would be read twice.
    versionLabel.setAccessible(false);
    upToDateLabel.setFont(getAppFont(0, 14.0f));
    upToDateLabel.setJustificationType(juce::Justification::left);
    updateAvailableLabel.setFont(getAppFont(0, 14.0f));

    pageContent.addAndMakeVisible(contentBackground);
    pageContent.addAndMakeVisible(firmwareBand);
    pageContent.addAndMakeVisible(firmwareLabel);
    pageContent.addAndMakeVisible(versionLabel);
    // This label and updateAvailableLabel share one place in resized. showPageForDevice shows
    // exactly one of them.
    pageContent.addChildComponent(upToDateLabel);
    pageContent.addAndMakeVisible(updateAvailableLabel);
    pageContent.addAndMakeVisible(updateNowButton);
    updateNowButton.onClick = [&firmwareUpdateRequest] { firmwareUpdateRequest(); };

    saveToMicrophoneButton.onClick = [this] {
        // Disabled before the request goes out, so a second click cannot repeat it.
        // OnSettingsChanged enables it again at the next change.
        saveToMicrophoneButton.setEnabled(false);
        quillonPlusSettings->saveRequested();
    };
    addChildComponent(saveToMicrophoneButton);
    for (auto& row : pairingRows)
        addChildComponent(*row);
    addAndMakeVisible(pageViewport);

    // The false leaves ownership here: pageContent is a member, and the viewport must not delete
    // it.
    pageViewport.setViewedComponent(&pageContent, false);
    pageViewport.setScrollBarsShown(true, false, false, false);

    // Two signals for one switch: changing comes while the old device is still set and drops its
    // name connection, changed then binds to the new one.
    ownConnections[0] = currentDevice.changing.connect([this](UID) { OnCurrentDeviceChanging(); });
    ownConnections[1] = currentDevice.changed.connect([this](UID uid) { showPageForDevice(uid); });
    ownConnections[3] = settings.helpHost.changed.connect([this](const juce::String& host) {
        // Pages not built yet are passed over, not built for this; they read the host when they
        // are made.
        if (auto* page = minnowSettings.ifMade())
            page->helpHost.set(host);
        if (auto* page = vesperSettings.ifMade())
            page->helpHost.set(host);
    });

    setOpaque(true);
    // Called directly to set the colours for the first time; afterwards JUCE calls it when the
    // look changes.
    lookAndFeelChanged();
}

SettingsPage::~SettingsPage()
{
    // Done while ownConnections still stand, so that the switch to no device runs through
    // showPageForDevice and the pages let go of their device before anything is destroyed.
    currentDevice.set(UID());
    // Exactly the four pages that registered this object when built. Those not built have nothing
    // to remove.
    for (juce::Component* page : std::initializer_list<juce::Component*> {
             airlet2Settings.ifMade(), minnowSettings.ifMade(), pipitSettings.ifMade(), vesperSettings.ifMade() })
        if (page != nullptr)
            page->removeComponentListener(this);
    deviceNameConnection.disconnect();
}

KarstMiniSettings& SettingsPage::getKarstMiniSettings()
{
    return *karstMiniSettings;
}

MXSSettings& SettingsPage::getConsoleSettings()
{
    return *consoleSettings;
}

Sable2Settings& SettingsPage::getSable2Settings()
{
    return *sable2Settings;
}

QuillonPlusSettings& SettingsPage::getQuillonPlusSettings()
{
    return *quillonPlusSettings;
}

Airlet2Settings& SettingsPage::getAirlet2Settings()
{
    return *airlet2Settings;
}

MinnowSettings& SettingsPage::getMinnowSettings()
{
    return *minnowSettings;
}

PipitSettings& SettingsPage::getPipitSettings()
{
    return *pipitSettings;
}

VesperSettings& SettingsPage::getVesperSettings()
{
    return *vesperSettings;
}

BrambleUsbSettings& SettingsPage::getBrambleUsbSettings()
{
    return *brambleUsbSettings;
}

BrambleUsbSettings& SettingsPage::getLinnetSettings()
{
    return *linnetSettings;
}

LumaraSettings& SettingsPage::getLumaraSettings()
{
    return *lumaraSettings;
}

std::vector<juce::Component*> SettingsPage::madeContentPages() const
{
    // In the order they stack in the viewport.
    std::vector<juce::Component*> pages;
    // resized stacks the visible pages in this order, one below the other. showPageForDevice shows
    // at most one at a time, so the order would matter only if that changed.
    for (juce::Component* page : std::initializer_list<juce::Component*> {
             karstMiniSettings.ifMade(), sable2Settings.ifMade(), airlet2Settings.ifMade(), minnowSettings.ifMade(),
             vesperSettings.ifMade(), pipitSettings.ifMade(), quillonPlusSettings.ifMade() })
        if (page != nullptr)
            pages.push_back(page);
    return pages;
}

std::vector<juce::Component*> SettingsPage::madeFullPages() const
{
    std::vector<juce::Component*> pages;
    for (juce::Component* page : std::initializer_list<juce::Component*> {
             consoleSettings.ifMade(), brambleUsbSettings.ifMade(), linnetSettings.ifMade(), lumaraSettings.ifMade() })
        if (page != nullptr)
            pages.push_back(page);
    return pages;
}

void SettingsPage::adoptContentPage(juce::Component& page)
{
    // Hidden before it gets a parent, so a page made through a getter does not appear over the
    // current one. showPageForDevice decides when it is seen.
    page.setVisible(false);
    pageContent.addChildComponent(page);
}

void SettingsPage::adoptFullPage(juce::Component& page)
{
    // Below the button, the pairing rows and the viewport, as if built first.
    page.setVisible(false);
    addChildComponent(page, 0);
    // Sized at once, since a page built between two layouts would otherwise have no bounds until
    // the next resized.
    page.setBounds(getLocalBounds());
}

int SettingsPage::shownKind()
{
    // Read from the session's record, so a record with the no-device UID gives that UID's kind and
    // not the one asked for.
    return knownKind(session.GetDevice(currentDevice.get()).uid.kind());
}

void SettingsPage::showPageForDevice(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A control hidden with the keyboard focus hands it to its parent, which
    // must be on the screen to take it; off the screen (the window hidden,
    // minimised or being destroyed) the focus is let go first.
    if (!isShowing() && hasKeyboardFocus(true))
        giveAwayKeyboardFocus();
    updateKindBadge();

    // Free records carry the no-device UID: none of them is this device's.
    const bool hasRecord = !uid.isNone() && session.FindDevice(uid) != nullptr;
    // Always yields a record, perhaps a free one, which is why hasRecord is worked out separately
    // above. The record's own fields count as the device's only after a check.
    auto& record = session.GetDevice(uid);
    const auto info = hid.GetDeviceInfo(uid.unit());
    const auto latest = firmwareData.GetLatestFirmwareVersion(info);
    // A device without a record has no version of its own.
    const auto installed = hasRecord ? record.firmwareVersion : FirmwareVersion {};

    versionLabel.setText(juce::translate("Version") + " " + shownDeviceText(firmwareVersionText(installed)),
                         juce::dontSendNotification);
    updateAvailableLabel.setText(juce::translate("Update available") + " (Version "
                                     + shownDeviceText(firmwareVersionText(latest)) + ")",
                                 juce::dontSendNotification);
    // An equal version is not newer, so a device already on the latest one reads as up to date and
    // has no update button.
    const bool newer = installed < latest;
    updateAvailableLabel.setVisible(newer);
    updateNowButton.setVisible(newer);
    upToDateLabel.setVisible(!newer);
    // Reads which status label is visible, so it must come after the three setVisible calls.
    describeFirmware();

    // A record with the no-device UID is not listened to. For a real one the new connection
    // replaces the one OnCurrentDeviceChanging dropped, and the present name is passed through the
    // same handler.
    if (!record.uid.isNone())
    {
        deviceNameConnection = record.name.changed.connect([this](const juce::String& n) { OnDeviceNameChanged(n); });
        OnDeviceNameChanged(record.name.get());
    }

    const auto* row = kindPageOf(uid.kind());
    const auto page = row != nullptr ? row->page : Page::none;
    // A kind without a table row has no pairing rows. For unlessDocked the switch is read here, at
    // the change of device, and this function does not watch it afterwards.
    const bool pairing = row != nullptr
                         && (row->pairing == Pairing::always
                             || (row->pairing == Pairing::unlessDocked && !record.chargeCaseSwitch4.get()));
    // A page is built when it is first shown; one not built has nothing to
    // hide or let go of. Every hidden page lets go of its device before any
    // shown one takes it, wherever the two lie in the order: two pages never
    // hold one unit.
    for (const bool showing : { false, true })
    {
        // Called for all pages in both passes and acts in the one that matches. Going from an
        // Airlet2Rx to a PipitRx, the first pass hides the Airlet 2 page and clears its target,
        // and the second builds the Pipit page if need be, shows it and gives it the uid.
        const auto show = [&](auto& holder, auto target, bool shown) {
            if (shown != showing)
                return;
            // Only a page about to be shown is built; hiding goes through ifMade and skips those
            // that were never made.
            auto* c = shown ? holder.get() : holder.ifMade();
            if (c == nullptr)
                return;
            c->setVisible(shown);
            // Pages without a targetDevice pass nullptr, and this line is then not compiled for
            // them.
            if constexpr (!std::is_same_v<decltype(target), std::nullptr_t>)
                (c->*target).set(shown ? uid : UID());
        };
        show(karstMiniSettings, &KarstMiniSettings::targetDevice, page == Page::karstMini);
        show(sable2Settings, &Sable2Settings::targetDevice, page == Page::sable2);
        show(quillonPlusSettings, &QuillonPlusSettings::targetDevice, page == Page::quillonPlus);
        show(airlet2Settings, &Airlet2Settings::targetDevice, page == Page::airlet2);
        show(minnowSettings, &MinnowSettings::targetDevice, page == Page::minnow);
        show(vesperSettings, &VesperSettings::targetDevice, page == Page::vesper);
        show(pipitSettings, &PipitSettings::targetDevice, page == Page::pipit);
        // The rows hold the unit as the pages do, so they join whichever pass fits: cleared in the
        // first, bound in the second.
        if (pairing == showing)
            for (auto& pairingRow : pairingRows)
            {
                pairingRow->setVisible(pairing);
                pairingRow->targetDevice.set(pairing ? uid : UID());
            }
        show(consoleSettings, nullptr, page == Page::console);
        // Must follow the console's show call: in the second pass that call may just have built
        // the page, and ifMade finds it only from then on.
        if (auto* console = consoleSettings.ifMade(); console != nullptr && (page == Page::console) == showing)
            console->shown.set(showing);
        show(brambleUsbSettings, nullptr, page == Page::brambleUsb);
        show(linnetSettings, nullptr, page == Page::linnet);
        show(lumaraSettings, &LumaraSettings::targetDevice, page == Page::lumara);
    }
    saveToMicrophoneButton.setVisible(page == Page::quillonPlus);
    // Placed after the loop, so that a settingsChanged raised while the page takes its device does
    // not leave the button enabled with nothing edited.
    saveToMicrophoneButton.setEnabled(false);
    // Visible for Page::none too, where it holds just the firmware band.
    pageViewport.setVisible(page != Page::console && page != Page::brambleUsb && page != Page::linnet
                            && page != Page::lumara);

    // The heights of the visible pages decide where the firmware band lies, so a changed page
    // needs a new layout even at the same size.
    resized();
    repaint();
}

void SettingsPage::OnCurrentDeviceChanging()
{
    deviceNameConnection.disconnect();
}

void SettingsPage::OnDeviceNameChanged(const juce::String& name)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int kind = knownKind(currentDevice.get().kind());
    // Must be set before the texts below, which are put together from it, and before paint, which
    // measures it.
    deviceName = shownDeviceText(getDeviceKindName(name, kind));
    setDescription(juce::translate("Settings") + " " + deviceName + " " + getDeviceRoleText(kind));
    // The translated sentence carries a placeholder, so a language can put the name wherever its
    // grammar wants it.
    upToDateLabel.setText(juce::translate("DEVICE_UP_TO_DATE").replace("<WHAT>", deviceName),
                          juce::dontSendNotification);
    // The status line read out with the firmware follows the name too.
    describeFirmware();
    repaint();
}

void SettingsPage::describeFirmware()
{
    // Uses the label's own visible flag, not isShowing, so the result is right even while the page
    // is off the screen.
    const auto& status = upToDateLabel.isVisible() ? upToDateLabel : updateAvailableLabel;
    firmwareLabel.setDescription(firmwareLabel.getText() + " " + versionLabel.getText() + " " + status.getText());
}

void SettingsPage::updateKindBadge()
{
    // Any role other than TX or RX leaves the badge empty, and paint then stops after the name.
    const auto role = getDeviceRoleText(shownKind());
    if (role == "TX")
        kindBadge = createDrawableFromSvg(txBadgeSvg);
    else if (role == "RX")
        kindBadge = createDrawableFromSvg(rxBadgeSvg);
    else
        kindBadge.reset();
    // The drawing is made anew from black on each call, so there is always black to replace.
    // Recolouring one already white would find nothing.
    if (kindBadge != nullptr)
        kindBadge->replaceColour(juce::Colours::black, juce::Colours::white);
}

void SettingsPage::OnSettingsChanged()
{
    saveToMicrophoneButton.setEnabled(true);
}

void SettingsPage::lookAndFeelChanged()
{
    firmwareBand.setColour(juce::Colour(bandColour));
    firmwareLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    versionLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    upToDateLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    updateAvailableLabel.setColour(juce::Label::textColourId, juce::Colour(updateColour));
    contentBackground.setColour(juce::Colour(backgroundColour));
    // The badge carries its colour inside the drawing, so it is rebuilt along with the labels'
    // colours.
    updateKindBadge();
}

void SettingsPage::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(juce::Colour(backgroundColour));
    g.setColour(juce::Colours::white);

    // Made here, not kept: a font held past the program's end keeps its typeface.
    const auto titleFont = getAppFont(1, 28.0f), nameFont = getAppFont(0, 28.0f);
    const auto title = juce::translate("Settings") + " |";
    const int h = int(titleFont.getHeight());
    // The title may use the width less 64 pixels of margins. The outer max keeps it at zero in a
    // component narrower than that.
    const int w1 = std::max(0, std::min(pageTextWidth(titleFont, title), w - 64));
    g.setFont(titleFont);
    g.drawText(title, titleX, titleY, w1, h, juce::Justification::left, true);

    // What is left of the line, reduced by each piece drawn. At a width of 800 with a title of 150
    // it is 586, then 578 after the gap, and 378 after a name 200 wide.
    int rest = w - 64 - w1;
    const int gap1 = std::min(rest, 8);
    rest -= gap1;
    // The name stops 61 pixels before the pairing rows, or before the right margin when they are
    // hidden, which leaves room for the badge. At a width of 800 without rows the limit is x 707.
    // It relies on the position resized gave the first row.
    const int rightLimit = (pairingRows[0]->isVisible() ? pairingRows[0]->getX() : w - 32) - 61;
    const int x2 = titleX + w1 + gap1;
    const int fullWidth = pageTextWidth(nameFont, deviceName);
    // The smallest of the text's own width, the space up to the limit and the rest of the line,
    // and not below zero. Anything under the full width makes drawText end the name in an
    // ellipsis.
    const int nameWidth = std::max(0, std::min({ fullWidth, rightLimit - x2, rest }));
    const bool cut = nameWidth < fullWidth;
    g.setFont(nameFont);
    g.drawText(deviceName, x2, titleY, nameWidth, h, juce::Justification::left, true);
    rest -= nameWidth;

    if (kindBadge == nullptr)
        return;
    // A cut name already ends in an ellipsis, so the badge follows it without the 10 pixel gap.
    const int gap = cut ? 0 : std::max(0, std::min(rest, 10));
    rest -= gap;
    // The box keeps its full width even when less is left. It moves left by half of what is
    // missing, which centres it on the space there is: 12 pixels short moves it by 6.
    const int boxX = x2 + nameWidth + gap - (badgeBoxWidth - std::max(0, std::min(rest, badgeBoxWidth))) / 2;
    const juce::Rectangle<float> box(float(boxX), float((h - badgeBoxHeight) / 2 + 26), float(badgeBoxWidth),
                                     float(badgeBoxHeight));
    // doNotResize draws the badge at its own 20 by 12 in the middle of the box, so the box only
    // places it.
    kindBadge->drawWithin(g, box, juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize, 1.0f);
}

void SettingsPage::resized()
{
    const int w = getWidth(), h = getHeight();
    for (auto* page : madeFullPages())
        page->setBounds(0, 0, w, h);

    int y = 0;
    for (auto* page : madeContentPages())
        if (page->isVisible())
        {
            // A page keeps the height it chose itself; only its place and width are set here.
            page->setBounds(0, y, w, page->getHeight());
            y += page->getHeight();
        }

    // The band follows the pages. With one page 400 high it runs from y 407 to 471, and the same
    // offset of 7 is left below it in the content's height.
    firmwareBand.setBounds(0, y + 7, w, 64);
    const int rowWidth = std::max(w, 0);
    // The columns take their widths from the left, each limited to what remains, so none gets a
    // negative one. At 800 wide the label has 192, the gap 13 and the texts 325 from x 205.
    const int a = std::min(rowWidth, 192);
    const int gap = std::min(rowWidth - a, 13);
    const int x1 = a + gap;
    const int b = std::min(rowWidth - x1, 325);
    firmwareLabel.setBounds(0, y + 20, a, 19);
    versionLabel.setBounds(x1, y + 20, b, 19);
    upToDateLabel.setBounds(x1, y + 39, b, 19);
    updateAvailableLabel.setBounds(x1, y + 39, b, 19);
    const int c = std::min(rowWidth - x1 - b, 123);
    // The button stays 123 wide and is centred on the space left. At 800 wide it sits at x 530. At
    // 600 only 70 pixels remain, so it moves 26 to the left, to 504, and runs over both ends of
    // that space.
    updateNowButton.setBounds(x1 + b - (123 - c) / 2, y + 25, 123, 28);

    const int hh = std::min(h, headerHeight);
    const int px = std::min(w, pairingX);
    const int firstWidth = std::min(w - px, pairingWidth);
    pairingRows[0]->setBounds(px, 0, firstWidth, hh);
    // Takes what the first row left over, which may be nothing in a narrow component but is not
    // negative, since both earlier cuts are limited by the width.
    pairingRows[1]->setBounds(px + firstWidth, 0, std::min(w - px - firstWidth, pairingWidth), hh);

    const int scrollBar = pageViewport.getScrollBarThickness();
    // Wider than the component by the scroll bar, which thus lies past the right edge and is
    // clipped. The content can still be scrolled and keeps the full width.
    pageViewport.setBounds(0, hh, std::max(w + scrollBar, 0), h - hh);
    // At least as high as the viewport, so the background fills it under a short page. The 78 is
    // the band's offset of 7, its height of 64 and 7 below.
    pageContent.setBounds(0, 0, w, std::max(h - hh, y + 78));
    contentBackground.setBounds(pageContent.getLocalBounds());

    const int buttonWidth = saveToMicrophoneButton.getBestWidthForHeight(27);
    saveToMicrophoneButton.setBounds(w - buttonWidth - 10, 10, buttonWidth, 27);
}

void SettingsPage::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    // Moves are ignored, since resized itself moves these pages. A width it sets does come back
    // here and runs it once more, but that run finds the bounds already right, so the nesting ends
    // unless a page keeps changing its height.
    if (wasResized
        && (&component == pipitSettings.ifMade() || &component == vesperSettings.ifMade()
            || &component == airlet2Settings.ifMade() || &component == minnowSettings.ifMade()))
        resized();
}
