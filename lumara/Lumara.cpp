#include "lumara/Lumara.h"

#include <utility>

bool LumaraOscRemoteControl::SendButton(int index, bool value)
{
    juce::OSCMessage message("/device/button");
    message.addInt32(index);
    message.addInt32(value ? 1 : 0);
    return connection.Send(message);
}

Lumara::Lumara(HidDevices& hidDevices, LumaraDevices& devices)
    : CommsTargeteable(hidDevices), LumaraOscMetersClient(LumaraOscRemoteControl::connection), lumaraDevices(devices)
{
    // Entries 1 to 14 and 101 to 111 start cleared; every entry's press goes
    // to the console.
    for (int i = 0; i < LumaraInfo::buttonCount; ++i)
    {
        auto& button = model.buttons[static_cast<std::size_t>(i)];
        if ((i >= 1 && i <= 14) || (i >= 101 && i <= 111))
        {
            button.colour.set(0);
            button.lit.set(false);
            button.flash.set(false);
        }
        links.emplace_back(button.lit.changed.connect([this, i](bool v) { SendButton(i, v); }));
    }

    links.emplace_back(target.changed.connect(&Lumara::OnTargetChanged, this));
    links.emplace_back(connectRequest.connect(&Lumara::OnConnectRequest, this));
    links.emplace_back(disconnectRequest.connect(&Lumara::OnDisconnectRequest, this));
    links.emplace_back(connectedNotice.connect(&Lumara::OnConnected, this));
    links.emplace_back(disconnectedNotice.connect(&Lumara::OnDisconnected, this));

    // The console's SFTP service expects its account name; it comes from the
    // settings, never from the program.
    accountName.set(LumaraSftpAccount::name());

    transferEnabled.set(online.get());
    links.emplace_back(online.changed.connect([this](bool v) { transferEnabled.setAlways(v); }));
    enabled.set(online.get());
    links.emplace_back(online.changed.connect([this](bool v) { enabled.setAlways(v); }));
}

Lumara::~Lumara()
{
    links.clear();
}

void Lumara::OnTargetChanged(int index)
{
    if (index < 0)
        return;
    if (const auto record = lumaraDevices.GetDevice(index))
        hostAddress = record->address;
}

void Lumara::OnConnectRequest()
{
    if (hostAddress.isEmpty())
        return;
    if (LumaraOscRemoteControl::connection.IsConnected() || LumaraOscRemoteControl::connection.Connect(hostAddress, false))
    {
        linkPending = true;
        model.deviceSettings.refresh();
        model.deviceSettings.timeGet();
        model.requestShow();
        model.requestPipLayouts();
    }
}

void Lumara::OnDisconnectRequest()
{
    LumaraOscRemoteControl::connection.Disconnect(-1, true);
    online.set(false);
}

void Lumara::OnConnected()
{
    linkPending = false;
    online.set(true);
}

void Lumara::OnDisconnected(juce::String)
{
    linkPending = false;
    online.set(false);
}
