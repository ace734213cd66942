#include "lumara/Lumara.h"

#include "common/ThreadChecks.h"

#include <utility>

namespace {

const juce::String noAnswer = "The video console did not answer.";
const juce::String linkLost = "The connection to the video console was lost.";
const juce::String noLink = "The video console could not be reached.";

} // namespace

Lumara::Lumara(HidDevices& hidDevices, LumaraDevices& devices, Clock& c, Clock& linkClock)
    : CommsTargeteable(hidDevices),
      LumaraOscRemoteControl(linkClock),
      LumaraOscMetersClient(LumaraOscRemoteControl::connection),
      lumaraDevices(devices),
      linkTimer(c, [this] { OnLinkTimeout(); })
{
    // Entries 1 to 14 and 101 to 111 start cleared; every entry's press goes
    // to the console.
    for (int i = 0; i < LumaraInfo::buttonCount; ++i)
    {
        auto& button = buttons[static_cast<std::size_t>(i)];
        if ((i >= 1 && i <= 14) || (i >= 101 && i <= 111))
        {
            button.colour.set(0);
            button.lit.set(false);
            button.flash.set(false);
        }
        links.emplace_back(button.lit.changed.connect([this, i](bool v) { SendButton(i, v); }));
    }

    // An emptied source name falls back to the slot's default name.
    for (int i = 0; i < LumaraInfo::audioSourceCount; ++i)
    {
        auto& name = audioSources[static_cast<std::size_t>(i)].name;
        links.emplace_back(name.changed.connect([this, i](const std::string& text) { SetAudioSourceName(i, text); }));
        SetAudioSourceName(i, name.get());
    }

    links.emplace_back(target.changed.connect(&Lumara::OnTargetChanged, this));
    links.emplace_back(connectRequest.connect(&Lumara::OnConnectRequest, this));
    links.emplace_back(disconnectRequest.connect(&Lumara::OnDisconnectRequest, this));
    links.emplace_back(connectedNotice.connect(&Lumara::OnConnected, this));
    links.emplace_back(disconnectedNotice.connect(&Lumara::OnDisconnected, this));

    // The link's signals may fire on other threads (a Disconnect's status);
    // the reactions read the state on the message thread.
    auto& link = LumaraOscRemoteControl::connection;
    links.emplace_back(link.onMessage.connect([this](const juce::OSCMessage&) { OnLinkMessage(); }));
    links.emplace_back(link.onStatus.connect([this](Osc::Connection::Status status) {
        if (status == Osc::Connection::Status::Disconnected)
            poster.post([this] { OnLinkStatus(); });
    }));

    // Every layout document the console sends rebuilds the table; its first
    // layout's second element is where new picture-in-picture elements go.
    links.emplace_back(pipLayouts.changed.connect(&Lumara::OnPipLayouts, this));
    if (pipLayouts.get().isNotEmpty())
        OnPipLayouts(pipLayouts.get());

    // The console reports where its media lie; the file service lists that
    // folder.
    links.emplace_back(mediaPath.changed.connect([this](const juce::String& path) { mediaFolder.set(path); }));
    mediaFolder.set(mediaPath.get());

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
    poster.cancel();
    linkTimer.stop();
    // A close ends a pending connect at once; the second one closes a link
    // that connected before the first.
    LumaraOscRemoteControl::connection.Disconnect(-1, false);
    JoinOpener();
    links.clear();
    LumaraOscRemoteControl::connection.Disconnect(-1, false);
}

void Lumara::JoinOpener()
{
    if (opener.joinable())
        opener.join();
    opening = false;
}

void Lumara::OnTargetChanged(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (index < 0)
        return;
    if (const auto record = lumaraDevices.GetDevice(index))
    {
        hostAddress = record->address;
        deviceSettings.name.set(record->name);
        // The file service lives at the same address; the console's host key
        // is pinned under its serial.
        host.set(record->address);
        consoleSerial.set(record->serialNumber);
    }
}

void Lumara::OnPipLayouts(const juce::String& text)
{
    ReadLayouts(text); // a refused document leaves the table empty, with nothing to place
    if (const auto placement = defaultPipPlacement(*this))
    {
        defaultPipScale = placement->scale;
        defaultPipPosition = { placement->left, placement->top };
    }
}

void Lumara::OnConnectRequest()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (hostAddress.isEmpty() || opening)
        return;
    if (LumaraOscRemoteControl::connection.IsConnected())
    {
        SendRequests();
        return;
    }
    JoinOpener(); // a finished earlier attempt
    opening = true;
    opener = std::thread([this, host = hostAddress] {
        const bool opened = LumaraOscRemoteControl::connection.Connect(host, false);
        poster.post([this, opened] { OnLinkOpened(opened); });
    });
}

void Lumara::OnLinkOpened(bool opened)
{
    JoinOpener();
    if (!opened)
    {
        disconnectedNotice(noLink);
        return;
    }
    SendRequests();
}

void Lumara::SendRequests()
{
    // Asked again while on line: the link has proved itself, only the
    // requests go out.
    if (!online.get())
    {
        linkPending = true;
        linkTimer.start(linkTimeoutMs);
    }
    deviceSettings.refresh();
    deviceSettings.timeGet();
    requestShow();
    requestPipLayouts();
}

void Lumara::OnLinkMessage()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!linkPending)
        return;
    linkTimer.stop();
    connectedNotice();
}

void Lumara::OnLinkTimeout()
{
    linkTimer.stop();
    if (linkPending)
        CloseLink(noAnswer);
}

void Lumara::OnLinkStatus()
{
    if (opening || LumaraOscRemoteControl::connection.IsConnected())
        return;
    if (linkPending || online.get())
        CloseLink(linkLost);
}

// The model keeps what the console last reported: the pages show it greyed
// until the link is back.
void Lumara::CloseLink(const juce::String& why)
{
    linkTimer.stop();
    linkPending = false;
    LumaraOscRemoteControl::connection.Disconnect(-1, false);
    disconnectedNotice(why);
}

void Lumara::OnDisconnectRequest()
{
    linkTimer.stop();
    LumaraOscRemoteControl::connection.Disconnect(-1, false);
    linkPending = false;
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
