#include "ui/lumara/system/LumaraBluetoothPanel.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"

LumaraBluetoothPanel::LumaraBluetoothPanel(Session& s, Property_Base<UID>& t)
    : session(s), target(t), title({}, "Bluetooth"), icon(createDrawableFromSvg(bluetoothIconSvg))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    title.setFont(getAppFont(0, 17.0f));
    title.setColour(juce::Label::textColourId, juce::Colours::white);
    title.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(title);
    if (icon != nullptr)
        icon->replaceColour(juce::Colour(0xffffffff), juce::Colour(0xff2f6fd0));
    disconnectButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xffff2c2c));
    disconnectButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    disconnectButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    disconnectButton.getProperties().set("fontSizeKey", 17.0);
    disconnectButton.addListener(this);
    addChildComponent(disconnectButton);
    setVisible(false);
    activeConnection = active.changed.connect([this](bool a) { OnActiveChanged(a); });
}

LumaraBluetoothPanel::~LumaraBluetoothPanel()
{
    activeConnection.disconnect();
    targetConnection.disconnect();
    for (auto& c : statusConnections)
        c.disconnect();
}

void LumaraBluetoothPanel::SetDiscoverable(UID uid, bool on)
{
    // The shared default model of an unknown device is never written.
    if (!uid.isNone() && session.FindDevice(uid) != nullptr)
        GetLumaraInfo(session, uid).bluetooth.discover.set(on);
}

void LumaraBluetoothPanel::OnActiveChanged(bool a)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    targetConnection.disconnect();
    if (a)
    {
        discoverable = target.get();
        SetDiscoverable(discoverable, true);
        targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
        OnTargetChanged(target.get());
    }
    else
    {
        SetDiscoverable(discoverable, false);
        discoverable = {};
        OnTargetChanged({});
    }
    setVisible(a);
}

void LumaraBluetoothPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Another console selected while shown: the old one stops being
    // discoverable and the new one, which the text names, becomes so.
    if (active.get() && uid != discoverable)
    {
        SetDiscoverable(discoverable, false);
        discoverable = uid;
        SetDiscoverable(discoverable, true);
    }
    for (auto& c : statusConnections)
        c.disconnect();
    bound = uid;
    if (!uid.isNone())
    {
        auto& bt = GetLumaraInfo(session, uid).bluetooth;
        statusConnections[0] = bt.btText1.changed.connect([this](const juce::String&) { UpdateStatus(); });
        statusConnections[1] = session.GetDevice(uid).name.changed.connect(
            [this](const juce::String&) { UpdateStatus(); });
        statusConnections[2] = bt.btText2.changed.connect([this](const juce::String&) { UpdateStatus(); });
    }
    UpdateStatus();
}

void LumaraBluetoothPanel::UpdateStatus()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& bt = GetLumaraInfo(session, bound).bluetooth;
    const auto paired = bt.btText1.get(), pin = bt.btText2.get();
    const auto quoted = [](const juce::String& t) { return "\"" + shownDeviceText(t) + "\""; };
    if (paired.isEmpty())
        statusText = "Now Discoverable as " + quoted(session.GetDevice(bound).name.get());
    else if (pin.isEmpty())
        statusText = "Paired to " + quoted(paired);
    else
        statusText = "Pin code for pairing " + quoted(pin);
    disconnectButton.setVisible(paired.isNotEmpty() && pin.isEmpty());
    repaint();
}

void LumaraBluetoothPanel::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (b == &disconnectButton && !bound.isNone())
        GetLumaraInfo(session, bound).bluetooth.unpair();
}

void LumaraBluetoothPanel::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds();
    const int w = getWidth();
    const auto box = juce::Rectangle<int>((w - 50) / 2, 151, 50, 92).getIntersection(area);
    if (icon != nullptr && !box.isEmpty())
        icon->drawWithin(g, box.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    const auto text = juce::Rectangle<int>(0, 267, w, 26).getIntersection(area);
    if (text.isEmpty())
        return;
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 17.0f));
    g.drawText(statusText, text, juce::Justification::centred, true);
}

void LumaraBluetoothPanel::resized()
{
    const auto area = getLocalBounds();
    title.setBounds(juce::Rectangle<int>(0, 63, getWidth(), 26).getIntersection(area));
    disconnectButton.setBounds(juce::Rectangle<int>((getWidth() - 316) / 2, 316, 316, 40).getIntersection(area));
}
