// The channel configuration of the two mixer consoles: the flagship or the
// compact page over the right-hand area, following the current device's
// model. Built once by the main component as a hidden child, shown and
// hidden through its show signal, which also clears the interaction flag
// while it is open; each model's page is built when it is first shown (or
// asked for). Message thread only.
#pragma once

#include "common/MadeOnFirstUse.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "engine/KnownUsbDevices.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "ui/common/RequestedPopup.h"
#include "ui/console/channels/ChanConfigCompBase.h"
#include "ui/console/processing/tab/SourceProcessingMx.h"

#include <memory>
#include <vector>

class Clock;
class HidDevices;
class OrvanePropertyEngine;
class SourceSetupCompact;
class SourceSetupMXS;
class SyncMultiClient;
enum class MXSUIMode : int;

// What the input tiles reach beyond the property engine: the console's
// records and the main window's navigation and calling state. Everything
// outlives the popup.
struct ChanConfigTileModels
{
    MxSyncTypes::Radio& radio;
    Mx2NetworkData& network;
    MxSyncTypes::SoundPads& pads;
    SyncProperty<int>& selectedBank;
    Property_Base<MXSUIMode>& uiMode;
    Property_Base<ConfigTabType>& configTab;
    Property_Base<ConfigButtonType>& configButton;
    Property_Base<MixType>& mix;
    Property_Base<SIPUtils::SIPNavigation>& callingPages;
    Property_Base<int>& callSlot;
    // The microphone chooser's scroll and the pairing blink.
    Clock& clock;
};

// What the pages' processing tabs reach of the main window: the console's
// presets and the requests and answers of the dialogs around them. A name
// given twice is asked about on the page itself.
struct ChanConfigProcessingLinks
{
    MxSyncTypes::FxPresets& presets;
    sigslot::signal<bool>& leaveAdvancedRequest;
    sigslot::signal<>& resetAdvancedConfirmed;
    sigslot::signal<>& savePresetConfirmed;
    sigslot::signal<bool>& deletePresetRequest;
    sigslot::signal<>& deletePresetConfirmed;
};

class ChanConfigPopup final : public RequestedPopup
{
public:
    using UID = BaseSessionInfo::UID;

    ChanConfigPopup(SyncMultiClient& client, Property_Base<UID>& currentDevice, OrvanePropertyEngine& propertyEngine,
                    HidDevices& hid, Property_Base<bool>& interactionEnabled, const ChanConfigTileModels& tiles,
                    const ChanConfigProcessingLinks& processing);
    ~ChanConfigPopup() override;

    // The reference names the pages use for the show signal.
    sigslot::signal<bool>& shown = show;
    sigslot::signal<bool>& showSignal = show;

    // The page of the device's model becomes the content; a device without
    // a HID record closes the popup, another model keeps the page.
    void OnCurrentDeviceChanged(UID device);

    // A press outside the page hides both pages' colour selectors.
    void mouseDown(const juce::MouseEvent& e) override;

    // What the tiles raise to close the window (Output Routing, Configure
    // FLEX Pads) and to open the calling pages; the first goes on to show.
    sigslot::signal_st<bool> tileWindowShown;
    sigslot::signal_st<bool> callingRequest;
    // Each page's input colour, fed by its input setup to its tiles.
    sigslot::signal_st<juce::Colour> flagshipColour, compactColour;
    // A model's page, just built.
    sigslot::signal_st<ChanConfigCompBase&> pageMade;

    // The popup's own mirror of the console's selected channel.
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    MadeOnFirstUse<ChanConfigMXS> flagshipPage;
    MadeOnFirstUse<ChanConfigCompact> compactPage;

    // The input setups installed into the pages (each page built when
    // asked), kept for a look at them.
    SourceSetupMXS* flagshipSetup();
    SourceSetupCompact* compactSetup();

private:
    void aboutToShow() override;
    // The page of the current device's model.
    ChanConfigCompBase& wantedPage();

    HidDevices& hid;
    ConsoleModel wantedModel = ConsoleModel::flagship;
    SourceSetupMXS* flagshipInputs = nullptr;
    SourceSetupCompact* compactInputs = nullptr;
    sigslot::scoped_connection deviceConnection;
    std::vector<sigslot::scoped_connection> pageConnections;
    // The main window's reset and save answers, passed on to the shown
    // page's tab alone: the other model's page is bound to the same channel.
    sigslot::signal<> flagshipReset, compactReset, flagshipSave, compactSave;
};
