/*
 * Shows one of a receiver's two transmitter slots and turns a click on the action text into a new
 * pairing state of that receiver. Refresh is where the state is turned into texts and colours; the
 * pairing-state links, the session's device signal and the timer all lead there. It looks up the
 * slot's transmitter in the session, picks a name for it and then words the labels by state. A
 * click changes the state and leaves the labels to the links, which OnTargetChanged makes anew for
 * each receiver.
 */
#include "ui/mics/wireless/WirelessTxPairing.h"

#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"

#include <algorithm>

namespace {

struct TransmitterName
{
    int productId;
    const char* name;
    const char* factoryLabel; // empty: the unit's own name always counts
};

constexpr TransmitterName transmitterNames[] = {
    { 30, "Airlet II", "Vesper" }, { 45, "Airlet II", "Vesper" }, { 41, "Airlet II", "" },
    { 68, "Minnow", "" },          { 86, "Vesper", "Vesper" },    { 95, "Airlet", "Airlet" },
    { 99, "Sedge", "Sedge" },      { 105, "Pipit", "" },          { 106, "Pipit", "" },
};

// Gives null for an id outside the table, which both public lookups turn into an empty string.
const TransmitterName* nameOf(int productId)
{
    for (const auto& row : transmitterNames)
        if (row.productId == productId)
            return &row;
    return nullptr;
}

constexpr juce::uint32 grey = 0xff656565, blue = 0xff4681cd;

} // namespace

juce::String WirelessTxPairing::productName(int productId)
{
    const auto* row = nameOf(productId);
    return row != nullptr ? juce::String(row->name) : juce::String();
}

juce::String WirelessTxPairing::factoryLabel(int productId)
{
    const auto* row = nameOf(productId);
    return row != nullptr ? juce::String(row->factoryLabel) : juce::String();
}

// Just the lowest bit of index counts, so txIndex is 0 or 1 whatever is passed: 2 gives 0, 3 gives
// 1. The choice between the two pairing states relies on it.
WirelessTxPairing::WirelessTxPairing(OrvaneSession& s, int index, Clock& clock)
    : session(s), txIndex(index & 1), refreshTimer(clock, [this] { Refresh(); })
{
    txLabel.setText(juce::String::formatted("TX%d:", txIndex + 1), juce::dontSendNotification);
    txLabel.setColour(juce::Label::textColourId, juce::Colour(grey));
    txLabel.setFont(getAppFont(0, 17.0f));
    statusLabel.setFont(getAppFont(0, 17.0f));
    actionLabel.setFont(getAppFont(0, 15.0f));
    for (auto* l : { &txLabel, &statusLabel, &actionLabel })
    {
        l->setJustificationType(juce::Justification::centredLeft);
        l->setAccessible(false);
        addAndMakeVisible(*l);
    }
    statusLabel.setMinimumHorizontalScale(1.0f);
    statusLabel.setInterceptsMouseClicks(false, false);
    txLabel.setInterceptsMouseClicks(false, false);
    actionLabel.setColour(juce::Label::textColourId, juce::Colour(blue));
    // As a listener this component receives the label's presses through its own mouseDown, mixed
    // with presses on itself; mouseDown tells them apart by eventComponent.
    actionLabel.addMouseListener(this, false);

    targetLink = targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    sessionLink = session.deviceChanged.connect([this](UID) { OnSessionDeviceUpdated(); });
}

WirelessTxPairing::~WirelessTxPairing()
{
    // The session's signals are cut before the members go, so a late device or pairing change
    // cannot call Refresh on a half-destroyed slot.
    sessionLink.disconnect();
    firstStateLink.disconnect();
    secondStateLink.disconnect();
    actionLabel.removeMouseListener(this);
}

void WirelessTxPairing::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The previous receiver's links go first, or its state changes would still refresh a slot that
    // now shows another unit.
    firstStateLink.disconnect();
    secondStateLink.disconnect();
    if (uid.isNone())
        return;
    // Must be set before Refresh, which chooses its wording and hides the action text by this
    // flag.
    noPairingAction = uid.kind() == BaseSessionInfo::PipitRx;
    auto& info = session.GetDevice(uid);
    firstStateLink = info.pairingState.changed.connect([this](WirelessDeviceTypes::PairingState) { Refresh(); });
    secondStateLink = info.secondPairingState.changed.connect([this](WirelessDeviceTypes::PairingState) { Refresh(); });
    Refresh();
}

void WirelessTxPairing::Refresh()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto receiver = targetDevice.get();
    // Slot 0 looks for PairedTx1, slot 1 for the kind numbered one above it. The unit must match
    // as well, so another receiver's transmitter is passed over.
    const auto slotKind = static_cast<std::uint32_t>(BaseSessionInfo::PairedTx1 + txIndex);
    bool present = false;
    juce::String name = juce::translate("Disconnected");
    for (const auto uid : collectConnectedDeviceUids(session.devices()))
        if (uid.kind() == slotKind && uid.unit() == receiver.unit())
        {
            auto& tx = session.GetDevice(uid);
            const int p = tx.transmitterProductId.get();
            const auto own = tx.name.get();
            const auto label = factoryLabel(p);
            // The unit's own name wins unless it is empty or still the factory label. Product 30
            // named "Vesper" shows as "Airlet II", but named "Stage" it shows "Stage"; product 68
            // has no label, so its own name counts whenever there is one.
            name = own.isNotEmpty() && (label.isEmpty() || own != label) ? own : productName(p);
            present = true;
            break;
        }

    auto& info = session.GetDevice(receiver);
    // s is this slot's state and o the other slot's; which property is which swaps with the index.
    const int s = txIndex == 0 ? info.pairingState.get() : info.secondPairingState.get();
    const int o = txIndex == 0 ? info.secondPairingState.get() : info.pairingState.get();
    const auto idleText = juce::translate(noPairingAction ? "Not Connected" : "Not Paired");
    switch (s)
    {
        case 0:
            actionLabel.setText(juce::translate(noPairingAction ? "Re-Pair" : "Pair"), juce::dontSendNotification);
            statusLabel.setText(idleText, juce::dontSendNotification);
            statusLabel.setColour(juce::Label::textColourId, juce::Colour(grey));
            break;
        case 1:
            actionLabel.setText(juce::translate("Pairing..."), juce::dontSendNotification);
            statusLabel.setText(idleText, juce::dontSendNotification);
            statusLabel.setColour(juce::Label::textColourId, juce::Colour(grey));
            break;
        case 2:
            actionLabel.setText(juce::translate("Unpair"), juce::dontSendNotification);
            statusLabel.setText(shownDeviceText(name), juce::dontSendNotification);
            statusLabel.setColour(juce::Label::textColourId, juce::Colour(present ? 0xffffffff : grey));
            break;
        default: break;
    }
    // A state outside 0 to 2 leaves texts, colours and visibility as they were.
    if (s >= 0 && s <= 2)
        actionLabel.setVisible(!noPairingAction);

    // While the other slot pairs, this one waits.
    actionLabel.setEnabled(o != 1);
    // Where the action text is hidden, its wording still reaches the description built below.
    if (o == 1 && noPairingAction)
        actionLabel.setText(juce::translate("Pairing..."), juce::dontSendNotification);

    setDescription(txLabel.getText() + " " + statusLabel.getText() + juce::translate("Click to") + " "
                   + actionLabel.getText());
}

void WirelessTxPairing::OnSessionDeviceUpdated()
{
    // Without a record for the receiver the polling stops; the next device signal that finds one
    // starts it again.
    if (session.GetDevice(targetDevice.get()).uid.isNone())
    {
        refreshTimer.stop();
        return;
    }
    Refresh();
    refreshTimer.start(refreshMs);
}

void WirelessTxPairing::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent != &actionLabel || !actionLabel.isEnabled())
        return;
    auto& info = session.GetDevice(targetDevice.get());
    auto& state = txIndex == 0 ? info.pairingState : info.secondPairingState;
    // One press toggles: not paired becomes pairing, while pairing (a cancel) and paired (an
    // unpair) both go back to not paired.
    state.set(state.get() != WirelessDeviceTypes::notPaired ? WirelessDeviceTypes::notPaired
                                                            : WirelessDeviceTypes::pairing);
}

void WirelessTxPairing::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(32));
}

void WirelessTxPairing::resized()
{
    const int w = getWidth(), h = getHeight();
    // Each row takes what the rows above leave, so a low component gets empty rows instead of
    // negative heights. At full height the text row is y 27 to 48 and the action row 51 to 71; at
    // height 40 the text row gets 13 pixels and the action row none.
    const int t = std::min(h, 27);
    const int a = std::min(h - t, 21);
    const int c = std::min(w, 45);
    txLabel.setBounds(0, t, c, a);
    statusLabel.setBounds(c, t, w - c, a);
    const int g = std::min(h - t - a, 3);
    actionLabel.setBounds(c, t + a + g, w - c, std::min(h - t - a - g, 20));
}
