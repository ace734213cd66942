// The calling dialog's content: the back arrow, the service's logo, and one
// instance of every calling page, of which the page on top of the page
// stack shows. Back pops the stack and, once it is empty, closes the dialog
// and returns to the console's selected channel. The fader choice follows
// the current console's model. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "ui/console/kit/buttons/BackArrowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

class HidDevices;
class SIPBookEntryPage;
class SIPCallAddressPage;
class SIPConfigHome;
class SIPDeleteEntryWarning;
class SIPEnterCode;
class SIPFaderAssign;
class SIPHostingPage;
class SIPIncomingCall;
class SIPIncomingSlotAssign;
class SIPMakeACall;
class SIPReplaceSlot;
class SIPTimeout;
class SyncMultiClient;
enum class MXSUIMode : int;
namespace MxSyncTypes {
struct SIPCalling;
}

class SIPConfigComp : public juce::Component, public juce::Button::Listener
{
public:
    SIPConfigComp(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                  sigslot::signal<bool>& show, Property_Base<int>& callingSelection,
                  sigslot::signal_st<int>& channelConfigRequest, Property_Base<MXSUIMode>& uiMode,
                  Property_Base<ConfigTabType>& configTab, Property_Base<ConfigButtonType>& configButton,
                  Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid, Clock& clock = systemClock());
    ~SIPConfigComp() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Shows the page of the stack's top id alone; an empty stack changes
    // nothing.
    void OnNavigationChanged(const SIPUtils::SIPNavigation& pages);
    // Rebuilds the fader choice for the device's console model (none for
    // any other device).
    void OnDeviceChanged(BaseSessionInfo::UID device);
    // Opens the entry editor on entry index (-1: a new entry).
    void OnBookEntryRequested(int index);

    // The page of an id, or null (the fader choice without a console).
    juce::Component* PageOf(SIPUtils::SIPConfigNav id) const;

    // The phone-book entry the editor works on; -1 a new one.
    Property_Base<int> bookEntryIndex { -1 };
    // The index of an entry whose deletion the user confirmed.
    sigslot::signal_st<int> bookEntryDeleted;

    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    BackArrowButton back;
    std::unique_ptr<SIPConfigHome> home;
    std::unique_ptr<SIPEnterCode> enterCode;
    std::unique_ptr<SIPMakeACall> makeACall;
    std::unique_ptr<SIPCallAddressPage> callAddress;
    std::unique_ptr<SIPBookEntryPage> bookEntry;
    std::unique_ptr<SIPDeleteEntryWarning> deleteEntry;
    std::unique_ptr<SIPIncomingCall> incomingCall;
    std::unique_ptr<SIPIncomingSlotAssign> incomingSlotAssign;
    std::unique_ptr<SIPReplaceSlot> replaceSlot;
    std::unique_ptr<SIPTimeout> timeout;
    std::unique_ptr<SIPHostingPage> hostingPage;
    std::unique_ptr<SIPFaderAssign> faderPage;
    std::unique_ptr<juce::Drawable> logo;
    juce::Rectangle<int> logoArea;

private:
    // Every page with its id, in the order their visibility is set.
    std::vector<std::pair<SIPUtils::SIPConfigNav, juce::Component*>> Pages() const;

    SyncMultiClient& client;
    Property_Base<SIPUtils::SIPNavigation>& navigation;
    sigslot::signal<bool>& show;
    Property_Base<int>& callingSelection;
    sigslot::signal_st<int>& channelConfigRequest;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    HidDevices& hid;
    sigslot::scoped_connection entryConnection, deviceConnection, navigationConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPConfigComp)
};
