/*
 * Hosts the calling pages and decides when the console's own changes close them or send them home.
 * The constructor listens to the selected channel, its source and the call answer; the OnChanged()
 * overloads act on these while the popup is visible. Answers pass through answeredSipSlot(), which
 * reduces outside text to a small slot number or nothing.
 */
#include "app/popups/SIPConfigPopup.h"

#include "app/popups/PopupLooks.h"
#include "common/JsonVar.h"
#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelRecords.h"

std::optional<int> answeredSipSlot(const juce::String& text, RefusedTextNotices& notices)
{
    if (text.isEmpty())
        return std::nullopt;
    static constexpr JsonSource from { "an answer to an incoming call from the console", "the answer is passed over" };
    const auto read = readOutsideJson(text, peerTextLimits, from, notices);
    if (!read.has_value() || read->getDynamicObject() == nullptr)
        return std::nullopt;
    const auto& parsed = *read;
    const auto& slot = parsed["sip_slot"];
    if (slot.isVoid())
        return 0;
    // A fraction, a string or a boolean is refused here instead of being converted to a number.
    if (!slot.isInt() && !slot.isInt64())
        return std::nullopt;
    // Checked at 64 bits before narrowing: 4294967296 cut to an int first could pass as slot 0.
    const auto n = static_cast<juce::int64>(slot);
    if (n < -1 || n > 2)
        return std::nullopt;
    return int(n);
}

SIPConfigPopup::SIPConfigPopup(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& nav,
                               Property_Base<int>& callingSelection, sigslot::signal_st<int>& channelConfigRequest,
                               Property_Base<MXSUIMode>& uiMode, Property_Base<ConfigTabType>& configTab,
                               Property_Base<ConfigButtonType>& configButton,
                               Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid, Clock& clock)
    : RequestedPopup("SIPConfig", nullptr, PopupLooks::channel), navigation(nav)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    currentChannel = std::make_unique<MxSyncTypes::CurrentChannel>(client);
    calling = std::make_unique<MxSyncTypes::SIPCalling>(client);
    for (int slot = 0; slot < int(callSlots.size()); ++slot)
        callSlots[size_t(slot)] = std::make_unique<MxSyncTypes::SIPCallSlot>(client, slot);
    // The pages are built at the first show, long after this constructor has returned. The
    // references captured here must therefore stay valid for as long as the popup can be shown.
    content.madeBy(
        [this, &client, &callingSelection, &channelConfigRequest, &uiMode, &configTab, &configButton, &currentDevice,
         &hid, &clock] {
            return std::make_unique<SIPConfigComp>(client, navigation, show, callingSelection, channelConfigRequest,
                                                   uiMode, configTab, configButton, currentDevice, hid, clock);
        },
        [this](SIPConfigComp& c) { setContent(&c); });
    // Escape, like the window's own close button, does nothing: the pages'
    // back arrow and their answers close the dialog.

    currentChannel->selectedChannel.AddListener(this);
    currentChannel->channelInputSource.AddListener(this);
    calling->sipIncomingCallAccept.AddListener(this);
}

SIPConfigPopup::~SIPConfigPopup()
{
    calling->sipIncomingCallAccept.RemoveListener(this);
    currentChannel->channelInputSource.RemoveListener(this);
    currentChannel->selectedChannel.RemoveListener(this);
    // The content is a member and is destroyed before the base class, so the base lets go of it
    // first.
    setContent(nullptr);
}

void SIPConfigPopup::CloseAndGoHome()
{
    show(false);
    ResetSIPNavigation(navigation);
}

void SIPConfigPopup::OnChanged(SyncPropertyBase<int>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (isVisible())
        CloseAndGoHome();
}

void SIPConfigPopup::OnChanged(SyncPropertyBase<InputSourceType>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (isVisible())
        CloseAndGoHome();
}

void SIPConfigPopup::OnChanged(SyncPropertyBase<juce::String>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!isVisible())
        return;
    const auto slot = answeredSipSlot(property.Get());
    // An empty optional does not equal -1, so a text without a usable slot leaves the dialog open
    // and still goes to the home page, as slots 0 to 2 do.
    if (slot == -1)
        show(false);
    ResetSIPNavigation(navigation);
}
