/*
 * Shows one of three views of the console's hosting state: offline, hosting off or joining
 * information. Changes to the hosting flag or to a network address go through DeriveMode, which
 * sets mode; a change of mode runs Refresh, which picks the visible children, lays them out and
 * repaints. A new join code rebuilds the QR image and calls Refresh directly. The two images are
 * not child components, so paint decides by itself whether to draw them.
 */
#include "ui/console/calling/hosting/SIPHostControl.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/hosting/CallingPortal.h"
#include "ui/console/calling/hosting/QrCodeImage.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <algorithm>
#include <cstring>

namespace {

// A white cloud crossed out, 124 x 79 units, of our own.
constexpr const char* offlineIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 124 79" width="124" height="79">)"
    R"(<path d="M30 72 C14 72 4 62 4 49 C4 37 13 28 25 27 C28 13 40 5 54 5 C68 5 79 14 83 27 )"
    R"(C85 26 88 26 90 26 C106 26 118 37 118 50 C118 62 108 72 94 72 Z" fill="none" stroke="#FFFFFF" )"
    R"(stroke-width="6" stroke-linejoin="round"/>)"
    R"(<path d="M22 4 L102 76" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"/>)"
    R"(</svg>)";

void setUpLabel(juce::Label& label, const juce::String& text, int weight, float height, juce::Colour colour)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(getAppFont(weight, 1.0f).withPointHeight(height));
    label.setColour(juce::Label::textColourId, colour);
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setJustificationType(juce::Justification::centred);
    label.setEditable(false, false, false);
}

} // namespace

bool consoleHasNetworkConnection(const Mx2NetworkData& network)
{
    // One address that is not empty is enough; the text itself is not checked.
    return network.ipAddress.Get().isNotEmpty() || network.wifiIpAddress.Get().isNotEmpty()
           || network.cellIpAddress.Get().isNotEmpty();
}

// The portal address is read once and kept, so the portal's host must be set before the panel is
// built. Listeners are added first, then the handlers are called by hand to take over the values
// the console already has.
SIPHostControl::SIPHostControl(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& callingPages,
                               sigslot::signal_st<bool>& openCallingSettings)
    : portalAddress(callingPortalAddress())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::ignoreUnused(callingPages, openCallingSettings);
    calling = std::make_unique<MxSyncTypes::SIPCalling>(client);
    network = std::make_unique<Mx2NetworkData>(client);
    const auto white = GetUIColour(64), dim = GetUIColour(64).darker(0.4f);
    setUpLabel(offMessage, juce::translate("Hosting is turned off."), 0, 16.0f, white);
    setUpLabel(joinLine, juce::translate("This Mixara can be joined via"), 0, 16.0f, white);
    setUpLabel(codeLabel, {}, 1, 24.0f, white);
    setUpLabel(portalLine, callingPortalLine(), 0, 14.0f, dim);
    setUpLabel(otherConsoleLine, juce::translate("or another Mixara"), 0, 14.0f, dim);
    setUpLabel(scanLine, juce::translate("Scan QR code to share"), 0, 14.0f, dim);
    setUpLabel(offlineMessage, juce::translate("You must be connected to the internet to use Parlo."), 0, 16.0f, white);
    enableButton = std::make_unique<BasicMxButton>(juce::translate("Enable Hosting").toRawUTF8(), false, white,
                                                   GetUIColour(112), GetUIColour(112), 18.0f);
    // The click changes nothing on screen itself; the view follows when the property reports its
    // new value.
    enableButton->onClick = [this] { calling->sipCallHostingEnabled.Set(true); };
    // addChildComponent leaves the children invisible, so none shows until Refresh has chosen.
    for (auto* child :
         std::initializer_list<juce::Component*> { &offMessage, enableButton.get(), &joinLine, &codeLabel, &portalLine,
                                                   &otherConsoleLine, &scanLine, &offlineMessage })
        addChildComponent(child);
    setOpaque(false);

    calling->sipCallHostingEnabled.AddListener(this);
    calling->sipKelmCode.AddListener(this);
    calling->sipCallHostingToggleEnabled.AddListener(this);
    network->ipAddress.AddListener(this);
    network->wifiIpAddress.AddListener(this);
    network->cellIpAddress.AddListener(this);

    OnChanged(calling->sipKelmCode);
    OnChanged(calling->sipCallHostingToggleEnabled);
    // There is no such call for the hosting flag, because DeriveMode, reached through the
    // addresses, reads it as well.
    OnChanged(network->ipAddress);
    OnChanged(network->wifiIpAddress);
    OnChanged(network->cellIpAddress);
    Refresh();
    // Connected last, so mode changes during construction do not each run Refresh; the call just
    // above covers them all.
    modeConnection = mode.changed.connect([this](Mode) { Refresh(); });
}

// The properties belong to records this panel owns, so the listeners must be removed here, before
// the members are destroyed.
SIPHostControl::~SIPHostControl()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    modeConnection.disconnect();
    calling->sipCallHostingEnabled.RemoveListener(this);
    calling->sipKelmCode.RemoveListener(this);
    calling->sipCallHostingToggleEnabled.RemoveListener(this);
    network->ipAddress.RemoveListener(this);
    network->wifiIpAddress.RemoveListener(this);
    network->cellIpAddress.RemoveListener(this);
}

bool SIPHostControl::HostingOn() const
{
    return calling->sipCallHostingEnabled.Get();
}

// The network comes first: without an address the mode is Offline even when the hosting flag is
// on. The crossed-out cloud exists only while offline and is built anew each time.
void SIPHostControl::DeriveMode()
{
    if (consoleHasNetworkConnection(*network))
    {
        offlineIcon.reset();
        mode.set(HostingOn() ? Mode::HostingOn : Mode::HostingOff);
    }
    else
    {
        mode.set(Mode::Offline);
        offlineIcon = createDrawableFromSvg(offlineIconSvg);
    }
    repaint();
}

void SIPHostControl::OnChanged(SyncPropertyBase<bool>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&property == &calling->sipCallHostingEnabled)
        DeriveMode();
    else if (&property == &calling->sipCallHostingToggleEnabled)
    {
        // The console may forbid switching; the button then stays in view but is dimmed and takes
        // no clicks.
        const bool enabled = calling->sipCallHostingToggleEnabled.Get();
        enableButton->setEnabled(enabled);
        enableButton->setAlpha(enabled ? 1.0f : 0.4f);
        repaint();
    }
}

void SIPHostControl::OnChanged(SyncPropertyBase<juce::String>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&property == &calling->sipKelmCode)
    {
        // Without a portal there is no join address to encode.
        qrImage = portalAddress.isEmpty() ? nullptr : MakeQrDrawable(portalAddress + calling->sipKelmCode.Get());
        Refresh();
        return;
    }
    // A change on one link says nothing about the others, so all three are looked at again. Losing
    // the wired address while a wireless one remains does not make the panel go offline.
    if (&property == &network->ipAddress || &property == &network->wifiIpAddress
        || &property == &network->cellIpAddress)
        DeriveMode();
}

void SIPHostControl::Refresh()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    qrVisible = false;
    codeLabel.setText(calling->sipKelmCode.Get(), juce::dontSendNotification);
    const bool on = HostingOn();
    const auto m = mode.get();
    offlineMessage.setVisible(m == Mode::Offline);
    offMessage.setVisible(m == Mode::HostingOff && !on);
    enableButton->setVisible(m == Mode::HostingOff && !on);
    // Tests the flag and not Mode::HostingOn, so that a join code arriving before the mode has
    // followed the flag already gets the joining view. The off message needs the flag to be off,
    // so the two views cannot show together.
    const bool joining = m != Mode::Offline && on;
    for (auto* label : { &joinLine, &codeLabel, &portalLine, &otherConsoleLine, &scanLine })
        label->setVisible(joining);
    qrVisible = joining;
    // JUCE calls resized() only when the size changes, but the layout also depends on the mode and
    // the flag.
    resized();
    repaint();
}

void SIPHostControl::paint(juce::Graphics& g)
{
    // qrImage is null without a portal or when the code could not be built; the labels then stand
    // alone and the square stays empty.
    if (qrVisible && qrImage != nullptr)
        qrImage->drawWithin(g, qrArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    if (mode.get() == Mode::Offline && offlineIcon != nullptr)
        offlineIcon->drawWithin(g, offlineIconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void SIPHostControl::resized()
{
    const int w = getWidth(), h = getHeight();
    if (mode.get() == Mode::Offline)
    {
        // At 400 x 300 the icon lies at 159, 98 and ends at 150, just where the message begins.
        offlineIconArea = { (w - 81) / 2, (h - 52) / 2 - 26, 81, 52 };
        offlineMessage.setBounds(40, h / 3 + (h - h / 3 - 100) / 2, std::max(w - 80, 0), 100);
        return;
    }
    if (HostingOn())
    {
        const int top = std::min(h, 60);
        joinLine.setBounds(0, 0, w, top);
        const int row = std::max(std::min(h - top, 90), 0);
        const int qrX = std::min(w, 40);
        qrArea = { qrX, top, std::max(std::min(row, w - qrX), 0), row };
        const int columnX = qrArea.getRight() + std::min(5, w - qrArea.getRight());
        const int columnW = std::max(w - columnX - std::min(15, w - columnX), 0);
        const int code = int(row * 0.5);
        const int rest = row - code - std::min(row - code, 8);
        const int portal = int(rest * 0.5);
        codeLabel.setBounds(columnX, top, columnW, code);
        portalLine.setBounds(columnX, top + code, columnW, portal);
        otherConsoleLine.setBounds(columnX, top + code + portal, columnW, rest - portal);
        scanLine.setBounds(0, top + row, w, std::max(h - top - row, 0));
        return;
    }
    // The button is centred between an upper and a lower third. At 400 x 300 both are 99 high, so
    // the button lies at 75, 125.
    const int above = std::min(h, int(h * 0.33));
    offMessage.setBounds(0, 0, w, above);
    const int below = std::min(h - above, int(h * 0.33));
    enableButton->setBounds((w - 250) / 2, above + (h - above - below - 50) / 2, 250, 50);
}
