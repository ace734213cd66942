#include "lumara/Lumara.h"

#include <utility>

LumaraOscMetersClient::LumaraOscMetersClient(Osc::Connection& c) : oscConnection(c)
{
    enabledLink = enabled.changed.connect(&LumaraOscMetersClient::OnEnabledChanged, this);
}

void LumaraOscMetersClient::OnEnabledChanged(bool)
{
    // The meter requests come with the OSC bridges.
}

namespace {

std::mutex& accountMutex()
{
    static std::mutex m;
    return m;
}

std::function<juce::String()>& accountSource()
{
    static std::function<juce::String()> source;
    return source;
}

} // namespace

void LumaraSftpAccount::setSource(std::function<juce::String()> source)
{
    std::lock_guard<std::mutex> lock(accountMutex());
    accountSource() = std::move(source);
}

juce::String LumaraSftpAccount::name()
{
    std::lock_guard<std::mutex> lock(accountMutex());
    return accountSource() ? accountSource()() : juce::String();
}

bool LumaraOscRemoteControl::SendButton(int index, bool value)
{
    juce::OSCMessage message("/device/button");
    message.addInt32(index);
    message.addInt32(value ? 1 : 0);
    return connection.Send(message);
}

Lumara::Lumara(HidDevices& hidDevices, LumaraDevices& devices)
    : CommsTargeteable(hidDevices), LumaraOscMetersClient(connection), lumaraDevices(devices)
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

    LumaraSFTPClient::online.set(online.get());
    links.emplace_back(online.changed.connect([this](bool v) { LumaraSFTPClient::online.setAlways(v); }));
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
        address = record->address;
}

void Lumara::OnConnectRequest()
{
    if (address.isEmpty())
        return;
    if (connection.isConnected() || connection.open(address))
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
    connection.close();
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
