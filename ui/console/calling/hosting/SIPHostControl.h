// The calling mode's hosting panel of a source's processing tab: the joining
// information (code, portal, a QR code of the join address) while the
// console hosts, an "Enable Hosting" button while it does not, and an
// offline notice while the console has no network address. What it shows
// follows the console's properties alone; its button only writes the flag.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasicMxButton;
class SyncMultiClient;
struct Mx2NetworkData;
namespace MxSyncTypes {
struct SIPCalling;
}

// Whether the console has an address on any of its wired, wireless and
// cellular links (the calling pages' rule too).
bool consoleHasNetworkConnection(const Mx2NetworkData& network);

class SIPHostControl : public juce::Component,
                       private SyncPropertyBase<bool>::Listener,
                       private SyncPropertyBase<juce::String>::Listener
{
public:
    enum class Mode : int
    {
        Offline = 0,
        HostingOff = 1,
        HostingOn = 2
    };

    // The page stack and the dialog's show request are the processing tab's;
    // the panel does not use them.
    SIPHostControl(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& callingPages,
                   sigslot::signal_st<bool>& openCallingSettings);
    ~SIPHostControl() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Shows the children of the mode and hosting flag, lays out, repaints.
    void Refresh();

    Property_Base<Mode> mode { Mode::HostingOff };

    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    std::unique_ptr<Mx2NetworkData> network;
    std::unique_ptr<BasicMxButton> enableButton;
    // "https://" + the portal's host + "/"; empty without a portal host.
    const juce::String portalAddress;
    std::unique_ptr<juce::Drawable> qrImage;
    juce::Rectangle<int> qrArea;
    std::unique_ptr<juce::Drawable> offlineIcon;
    juce::Rectangle<int> offlineIconArea;
    juce::Label offMessage, joinLine, codeLabel, portalLine, otherConsoleLine, scanLine, offlineMessage;
    bool qrVisible = false;

private:
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void DeriveMode();
    bool HostingOn() const;

    sigslot::scoped_connection modeConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPHostControl)
};
