/*
 * Lets the user turn hosting on and off and shows how to join while it is on. The button writes
 * the opposite of the current flag to the calling record, and the record's change callbacks then
 * update the caption, the labels and the layout. The join code takes its own path, into the code
 * label and the QR image. The page keeps no hosting state of its own: HostingOn asks the record
 * each time.
 */
#include "ui/console/calling/hosting/SIPHostingPage.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/hosting/CallingPortal.h"
#include "ui/console/calling/hosting/QrCodeImage.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <algorithm>

namespace {

// Gives the page's labels one look: centred, on a clear background and not editable by clicking.
void setUpLabel(juce::Label& label, const juce::String& text, int weight, float height)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(getAppFont(weight, 1.0f).withPointHeight(height));
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setJustificationType(juce::Justification::centred);
    label.setEditable(false, false, false);
}

} // namespace

// The record is held by reference and must outlive the page, whose destructor still removes its
// listeners from it. The portal address is read once here, so a host set later does not reach this
// page.
SIPHostingPage::SIPHostingPage(MxSyncTypes::SIPCalling& record) : portalAddress(callingPortalAddress()), calling(record)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setUpLabel(joinLine, juce::translate("This Mixara can be joined at any time"), 0, 16.0f);
    setUpLabel(codeLabel, {}, 1, 34.0f);
    setUpLabel(portalLine, callingPortalLine(), 0, 16.0f);
    setUpLabel(otherConsoleLine, juce::translate("or another Mixara"), 0, 16.0f);
    setUpLabel(offLine, juce::translate("Hosting is currently turned off."), 0, 16.0f);
    setUpLabel(purposeLine, juce::translate("Hosting allows incoming calls to this Mixara"), 0, 16.0f);
    for (auto* label : { &joinLine, &codeLabel, &portalLine, &otherConsoleLine, &offLine, &purposeLine })
        addChildComponent(label);
    hostingButton = std::make_unique<BasicMxButton>(juce::translate("Turn On Hosting").toRawUTF8(), false,
                                                    GetUIColour(64), GetUIColour(112), GetUIColour(112), 16.0f);
    hostingButton->setColour(juce::TextButton::textColourOffId, GetUIColour(64));
    hostingButton->addListener(this);
    addAndMakeVisible(*hostingButton);
    setOpaque(false);

    calling.sipCallHostingEnabled.AddListener(this);
    calling.sipKelmCode.AddListener(this);
    calling.sipCallHostingToggleEnabled.AddListener(this);
    // The current values go through the same handlers as later changes, which also corrects the
    // caption the button was created with.
    OnChanged(calling.sipCallHostingEnabled);
    OnChanged(calling.sipKelmCode);
    OnChanged(calling.sipCallHostingToggleEnabled);
    Refresh();
}

SIPHostingPage::~SIPHostingPage()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    calling.sipCallHostingEnabled.RemoveListener(this);
    calling.sipKelmCode.RemoveListener(this);
    calling.sipCallHostingToggleEnabled.RemoveListener(this);
    hostingButton->removeListener(this);
}

bool SIPHostingPage::HostingOn() const
{
    return calling.sipCallHostingEnabled.Get();
}

void SIPHostingPage::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The caption is left alone here; it changes once the record reports the new flag.
    if (button == hostingButton.get())
        calling.sipCallHostingEnabled.Set(!HostingOn());
}

void SIPHostingPage::OnChanged(SyncPropertyBase<bool>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The caption names what a click will do, not the present state: with hosting on it reads
    // "Turn Off Hosting".
    if (&property == &calling.sipCallHostingEnabled)
        hostingButton->SetText(
            (HostingOn() ? juce::translate("Turn Off Hosting") : juce::translate("Turn On Hosting")).toRawUTF8(),
            GetUIColour(64));
    else if (&property == &calling.sipCallHostingToggleEnabled)
        hostingButton->setEnabled(calling.sipCallHostingToggleEnabled.Get());
    else
        return;
    Refresh();
}

void SIPHostingPage::OnChanged(SyncPropertyBase<juce::String>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&property != &calling.sipKelmCode)
        return;
    // The label and the QR image are made from the same reading of the code, so they cannot
    // differ.
    const auto code = calling.sipKelmCode.Get();
    codeLabel.setText(code, juce::dontSendNotification);
    // Without a portal there is no join address to encode.
    qrImage = portalAddress.isEmpty() ? nullptr : MakeQrDrawable(portalAddress + code);
    // The image is painted by the page itself, so a new one needs a repaint; the layout does not
    // depend on the code.
    repaint();
}

void SIPHostingPage::Refresh()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool on = HostingOn();
    // The joining lines and the two "off" lines exclude each other, which lets resized() place
    // them over the same area.
    for (auto* label : { &joinLine, &codeLabel, &portalLine, &otherConsoleLine })
        label->setVisible(on);
    offLine.setVisible(!on);
    purposeLine.setVisible(!on);
    resized();
    repaint();
}

void SIPHostingPage::paint(juce::Graphics& g)
{
    // The QR image is no child component and cannot be hidden with the labels, so the flag is
    // tested here as well.
    if (HostingOn() && qrImage != nullptr)
        qrImage->drawWithin(g, qrArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void SIPHostingPage::resized()
{
    const int w = getWidth(), h = getHeight();
    // Margins of 200 on both sides leave d for the content; at a width of 400 or less d is 0 and
    // the QR area, its column and the button vanish.
    const int d = std::max(w - 400, 0);
    // Cuts a line off at the bottom edge. At a height of 90 the line from 70 to 100 keeps 20, and
    // the one starting at 100 gets 0 rather than a negative height.
    const auto clip = [h](juce::Rectangle<int> r) {
        return r.withHeight(std::max(std::min(r.getBottom(), h) - r.getY(), 0));
    };
    const int joinTop = std::min(h, 20);
    joinLine.setBounds(0, joinTop, w, std::max(std::min(h - 20, 30), 0));
    const int rowTop = std::min(h, joinLine.getBottom() + 40);
    // At 800 x 400 the row runs from 90 to 200, with the QR area at 200 and the column at 400,
    // both 200 wide. The code gets 55, the portal 30 and the last line the remaining 25.
    const int row = std::max(std::min(h - rowTop, 110), 0);
    qrArea = { 200, rowTop, d / 2, row };
    const int columnX = 200 + d / 2, columnW = d - d / 2;
    const int code = row / 2;
    const int portal = std::min(row - code, 30);
    const int other = std::min(row - code - portal, 30);
    codeLabel.setBounds(columnX, rowTop, columnW, code);
    portalLine.setBounds(columnX, rowTop + code, columnW, portal);
    otherConsoleLine.setBounds(columnX, rowTop + code + portal, columnW, other);
    offLine.setBounds(clip({ 0, 70, w, 30 }));
    purposeLine.setBounds(clip({ 0, 100, w, 30 }));
    const int rowBottom = rowTop + row;
    // The button sits 40 above the bottom edge and shrinks before it can touch the row. At a
    // height of 400 it runs from 300 to 360; at 270 only 30 are left for it.
    const int buttonH = std::max(std::min(60, h - rowBottom - 40), 0);
    hostingButton->setBounds(200, h - 40 - buttonH, d, buttonH);
}
