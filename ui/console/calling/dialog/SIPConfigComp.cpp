/*
 * Every page is built once up front and shares the same page stack, calling record and selection,
 * so moving between pages only changes which one is visible. Pages push ids on the navigation
 * property, its changed signal runs OnNavigationChanged, and the back arrow pops them again. The
 * fader choice is the exception: it is destroyed and rebuilt whenever the current device changes.
 * Pages() is the single list that visibility, layout and lookup work from, so a new page has to be
 * entered there to be shown at all.
 */
#include "ui/console/calling/dialog/SIPConfigComp.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/answering/SIPFaderAssign.h"
#include "ui/console/calling/answering/SIPIncomingCall.h"
#include "ui/console/calling/answering/SIPIncomingSlotAssign.h"
#include "ui/console/calling/answering/SIPReplaceSlot.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/common/SIPUtils.h"
#include "ui/console/calling/dialog/SIPConfigHome.h"
#include "ui/console/calling/dialog/SIPTimeout.h"
#include "ui/console/calling/hosting/SIPHostingPage.h"
#include "ui/console/calling/placing/SIPBookEntryPage.h"
#include "ui/console/calling/placing/SIPCallAddressPage.h"
#include "ui/console/calling/placing/SIPDeleteEntryWarning.h"
#include "ui/console/calling/placing/SIPEnterCode.h"
#include "ui/console/calling/placing/SIPMakeACall.h"

using SIPUtils::SIPConfigNav;

namespace {
// Only channels 0 to 8 are opened again when the dialog closes.
constexpr int compChannelCount = 9;

// c lightened toward white: each channel keeps num / den of its distance.
juce::Colour towardWhite(juce::Colour c, int num, int den)
{
    // For 5 / 6 a channel of 55 becomes 255 - 200 * 5 / 6 = 89. White stays white, and the result
    // stays within a byte as long as num is not above den.
    auto f = [&](juce::uint8 v) { return juce::uint8(255 - (255 - int(v)) * num / den); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}
} // namespace

SIPConfigComp::SIPConfigComp(SyncMultiClient& c, Property_Base<SIPUtils::SIPNavigation>& nav, sigslot::signal<bool>& s,
                             Property_Base<int>& selection, sigslot::signal_st<int>& channelRequest,
                             Property_Base<MXSUIMode>& uiMode, Property_Base<ConfigTabType>& configTab,
                             Property_Base<ConfigButtonType>& configButton, Property_Base<BaseSessionInfo::UID>& device,
                             HidDevices& devices, Clock& clock)
    : client(c),
      navigation(nav),
      show(s),
      callingSelection(selection),
      channelConfigRequest(channelRequest),
      currentDevice(device),
      hid(devices)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Must come before the pages, several of which are handed a reference to this record.
    calling = std::make_unique<MxSyncTypes::SIPCalling>(c);
    home = std::make_unique<SIPConfigHome>(c, show, uiMode, configTab, configButton, navigation, callingSelection,
                                           *calling, clock);
    enterCode = std::make_unique<SIPEnterCode>(*calling, navigation, callingSelection);
    makeACall = std::make_unique<SIPMakeACall>(c, navigation);
    // The editor and the delete warning are given the same bookEntryIndex and bookEntryDeleted,
    // which is how they agree on the entry in question.
    bookEntry = std::make_unique<SIPBookEntryPage>(c, navigation, bookEntryIndex, callingSelection, bookEntryDeleted);
    deleteEntry = std::make_unique<SIPDeleteEntryWarning>(navigation, bookEntryIndex, bookEntryDeleted);
    callAddress = std::make_unique<SIPCallAddressPage>(*calling, navigation, callingSelection);
    incomingCall = std::make_unique<SIPIncomingCall>(c, *calling, navigation);
    incomingSlotAssign = std::make_unique<SIPIncomingSlotAssign>(c, navigation, show, callingSelection, *calling);
    replaceSlot = std::make_unique<SIPReplaceSlot>(c, navigation, *calling, callingSelection);
    timeout = std::make_unique<SIPTimeout>(c, navigation, show);
    hostingPage = std::make_unique<SIPHostingPage>(*calling);
    logo = SIPUtils::makeParloLogo();
    setOpaque(false);
    back.addListener(this);
    addAndMakeVisible(back);
    // Pages are added hidden; OnNavigationChanged decides which one appears.
    for (auto& [id, page] : Pages())
        addChildComponent(page);
    entryConnection = makeACall->entrySelected.connect([this](int i) { OnBookEntryRequested(i); });
    deviceConnection = currentDevice.changed.connect([this](BaseSessionInfo::UID uid) { OnDeviceChanged(uid); });
    // Builds the fader choice for the device that is already current, as the connection reports
    // only later changes.
    OnDeviceChanged(currentDevice.get());
    navigationConnection = navigation.changed.connect(
        [this](const SIPUtils::SIPNavigation& pages) { OnNavigationChanged(pages); });
    OnNavigationChanged(navigation.get());
}

SIPConfigComp::~SIPConfigComp()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The connections go first: once pages are being reset, Pages() returns null pointers for
    // them, and the handlers call through those without a check.
    navigationConnection.disconnect();
    deviceConnection.disconnect();
    entryConnection.disconnect();
    back.removeListener(this);
    // Reverse order of creation, while the calling record, bookEntryIndex and bookEntryDeleted
    // that the pages refer to still exist.
    faderPage.reset();
    hostingPage.reset();
    timeout.reset();
    replaceSlot.reset();
    incomingSlotAssign.reset();
    incomingCall.reset();
    callAddress.reset();
    deleteEntry.reset();
    bookEntry.reset();
    makeACall.reset();
    enterCode.reset();
    home.reset();
}

// Built anew on each call, so the pointers must not be kept: the fader choice among them dies at
// the next device change.
std::vector<std::pair<SIPConfigNav, juce::Component*>> SIPConfigComp::Pages() const
{
    std::vector<std::pair<SIPConfigNav, juce::Component*>> pages {
        { SIPConfigNav::Home, home.get() },
        { SIPConfigNav::EnterCode, enterCode.get() },
        { SIPConfigNav::MakeACall, makeACall.get() },
        { SIPConfigNav::BookEntry, bookEntry.get() },
        { SIPConfigNav::DeleteEntry, deleteEntry.get() },
        { SIPConfigNav::CallAddress, callAddress.get() },
        { SIPConfigNav::IncomingCall, incomingCall.get() },
        { SIPConfigNav::IncomingSlotAssign, incomingSlotAssign.get() },
        { SIPConfigNav::ReplaceSlot, replaceSlot.get() },
        { SIPConfigNav::Timeout, timeout.get() },
        { SIPConfigNav::Hosting, hostingPage.get() },
    };
    // Left out when absent, so that callers can use each pointer without a null check.
    if (faderPage != nullptr)
        pages.emplace_back(SIPConfigNav::FaderAssign, faderPage.get());
    return pages;
}

juce::Component* SIPConfigComp::PageOf(SIPConfigNav id) const
{
    for (auto& [pageId, page] : Pages())
        if (pageId == id)
            return page;
    return nullptr;
}

void SIPConfigComp::OnNavigationChanged(const SIPUtils::SIPNavigation& pages)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // buttonClicked stores an empty stack just before it closes the dialog; returning here keeps
    // the last page up instead of blanking the dialog.
    if (pages.empty())
        return;
    const auto top = pages.back();
    // If the top id has no page, as FaderAssign without a known console, every page ends up
    // hidden.
    for (auto& [id, page] : Pages())
        page->setVisible(id == top);
}

void SIPConfigComp::OnDeviceChanged(BaseSessionInfo::UID device)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (faderPage != nullptr)
        removeChildComponent(faderPage.get());
    faderPage.reset();
    // A unit without device info counts as no console, which leaves faderPage null.
    const auto info = hid.GetDeviceInfo(device.unit());
    const auto model = info.has_value() ? consoleModelOf(info->productId) : ConsoleModel::none;
    if (model == ConsoleModel::flagship)
        faderPage = std::make_unique<SIPFaderAssignMXS>(client, navigation, callingSelection, show,
                                                        channelConfigRequest);
    else if (model == ConsoleModel::compact)
        faderPage = std::make_unique<SIPFaderAssignCompact>(client, navigation, callingSelection, show,
                                                            channelConfigRequest);
    if (faderPage != nullptr)
        addChildComponent(*faderPage);
    // The new page has no bounds and is hidden. These two calls lay it out and, if FaderAssign is
    // on top of the stack, show it at once.
    resized();
    OnNavigationChanged(navigation.get());
}

void SIPConfigComp::OnBookEntryRequested(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Set before the push, so the index is already right when the editor becomes visible.
    bookEntryIndex.set(index);
    PushSIPNavigation(navigation, SIPConfigNav::BookEntry);
}

void SIPConfigComp::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (button != &back)
        return;
    // Works on a copy and stores it with set(), because listeners learn of the new stack through
    // the property.
    auto pages = navigation.get();
    if (!pages.empty())
    {
        // Going back from any page drops a chosen entry, not only from the editor. The index is
        // cleared before the stack changes, so navigation listeners already see -1.
        if (pages.back() == SIPConfigNav::BookEntry || bookEntryIndex.get() != -1)
            bookEntryIndex.set(-1);
        pages.pop_back();
        navigation.set(pages);
        // From Home and MakeACall, back leaves Home and stops here. From Home alone, or from a
        // stack that was already empty, it goes on to close the dialog.
        if (!pages.empty())
            return;
    }
    // The record lives only for this one read and is gone before the close request goes out.
    const int channel = [&] {
        MxSyncTypes::CurrentChannel current(client);
        return current.selectedChannel.Get();
    }();
    // Listeners must not delete this component during the call, since channelConfigRequest is
    // still used through a member afterwards.
    show(false);
    if (channel >= 0 && channel < compChannelCount)
        channelConfigRequest(channel);
}

void SIPConfigComp::paint(juce::Graphics& g)
{
    const auto base = GetUIColour(0);
    // The top is the lighter end: a channel of 0 becomes 43 there and 24 at the bottom.
    g.setGradientFill(
        juce::ColourGradient::vertical(towardWhite(base, 5, 6), 0.0f, towardWhite(base, 10, 11), float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    if (logo != nullptr)
        logo->drawWithin(g, logoArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void SIPConfigComp::resized()
{
    const int w = std::max(getWidth() - 40, 0), h = std::max(getHeight() - 40, 0);
    const int bar = std::min(h, 40);
    const int cell = std::min(w, 50);
    back.setBounds(20 + (cell - 32) / 2, 20 + (bar - 32) / 2, 32, 32);
    // One cell is kept free on both sides, though only the left one holds the arrow, so the logo
    // is centred in the dialog. At a width of 800 it starts at 70 and is 660 wide.
    logoArea = { 20 + cell, 20, std::max(w - 2 * cell, 0), bar };
    const int rest = h - bar;
    const int gap = std::min(rest, 8);
    // At a height of 600 the pages start at 68 and are 512 high, ending 20 above the lower edge.
    const juce::Rectangle<int> pageArea(20, 20 + bar + gap, w, rest - gap);
    // Hidden pages get their bounds too, so a change of page needs no new layout.
    for (auto& [id, page] : Pages())
        page->setBounds(pageArea);
}
