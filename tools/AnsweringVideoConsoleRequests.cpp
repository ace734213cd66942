// The requests the console takes, one table, and what each row does.
#include "tools/AnsweringVideoConsole.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <utility>

namespace sim {

namespace {

using Message = AnsweringVideoConsole::Message;
using Decoded = AnsweringVideoConsole::Decoded;

// The console's pad numbers of CUT and AUTO.
constexpr int cutButton = 105, autoButton = 106;

// The tag decides which alternative the answer carries, so an echo may go back in another type
// than it came in: 'h', 'T' and 'F' return as a 32-bit integer and 'd' as a float. A tag not
// listed, 's' among them, falls to the text.
FakeVideoConsole::Argument argumentOf(const FakeVideoConsole::DecodedArgument& a)
{
    switch (a.tag)
    {
        case 'i':
        case 'h':
        case 'c':
        case 'T':
        case 'F': return std::int32_t(a.number);
        case 'f':
        case 'd': return float(a.number);
        case 'b': return FakeVideoConsole::Blob { a.blob };
        case 'r': return FakeVideoConsole::Colour { std::uint32_t(a.number) };
        default: return a.text;
    }
}

// Builds the answer most settings get: the same address with the arguments in the order they came.
// It reads no shared state, so it may be called with or without the mutex held.
Message echoOf(const Decoded& decoded)
{
    Message m { decoded.address, {} };
    for (const auto& a : decoded.arguments)
        m.arguments.push_back(argumentOf(a));
    return m;
}

// The words for the report of a setting. The argument at index secret is shown as ***, whatever
// its type; -1 hides none, since the index starts at 0. A blob is told by its size alone. With
// secret 1, the texts Home and abc give "Home" ***.
std::string argumentsText(const Decoded& decoded, int secret)
{
    std::string text;
    for (std::size_t i = 0; i < decoded.arguments.size(); ++i)
    {
        const auto& a = decoded.arguments[i];
        const auto word = int(i) == secret ? std::string("***")
                          : a.tag == 's'   ? "\"" + a.text + "\""
                          : a.tag == 'b'   ? std::to_string(a.blob.size()) + " bytes"
                                           : a.text;
        text += (text.empty() ? "" : " ") + word;
    }
    return text.empty() ? "(no value)" : text;
}

// A missing argument reads as 0 and a text goes through atoi, so "3" gives 3 and a text without
// leading digits gives 0. Handlers that take 1-based numbers subtract 1, so a missing one becomes
// -1 and fails their range checks.
int intOf(const Decoded& m, std::size_t i)
{
    if (i >= m.arguments.size())
        return 0;
    const auto& a = m.arguments[i];
    return a.tag == 's' ? std::atoi(a.text.c_str()) : int(a.number);
}

// A missing argument reads as an empty text, so callers can't tell it from one sent empty.
std::string textOf(const Decoded& m, std::size_t i)
{
    return i < m.arguments.size() ? m.arguments[i].text : std::string();
}

// The address's numbers, whole segments of digits, in order ("/show/scene/3
// /layer/2/name": 3, 2), and its last segment when that is no number.
struct Parts
{
    // In the order of the address and as written there, so still counted from 1 where the address
    // counts from 1.
    std::vector<int> numbers;
    // Empty when the address ends in a number. Handlers take that to mean the whole item:
    // "/show/MediaFiles/3" gives 3 and no leaf, "/show/MediaFiles/3/name" gives 3 and "name".
    std::string leaf;
};
Parts partsOf(const std::string& address)
{
    Parts parts;
    juce::StringArray segments;
    segments.addTokens(juce::String(address), "/", "");
    segments.removeEmptyStrings();
    for (int i = 0; i < segments.size(); ++i)
    {
        // Six digits at most keep the value well within an int. A longer run of digits is no
        // number here: as the last segment it becomes the leaf, elsewhere it is dropped, as is any
        // word before the last.
        if (segments[i].containsOnly("0123456789") && segments[i].length() <= 6)
            parts.numbers.push_back(segments[i].getIntValue());
        else if (i == segments.size() - 1)
            parts.leaf = segments[i].toStdString();
    }
    return parts;
}

// Gives 0 when the address has no such number. As sources, scenes and overlays count from 1, the
// callers' range checks turn that 0 away.
int numberIn(const std::string& address, std::size_t which = 0)
{
    const auto parts = partsOf(address);
    return which < parts.numbers.size() ? parts.numbers[which] : 0;
}

// Moves one item within the list; both indexes count from 0, and to is where the item ends up.
// From 0 to 2, A B C D first becomes B C D and then B C A D. False means that nothing changed: an
// index out of range, or both the same.
template <typename T>
bool move(std::vector<T>& items, int from, int to)
{
    if (from < 0 || to < 0 || from >= int(items.size()) || to >= int(items.size()) || from == to)
        return false;
    // Copied before the erase, which shifts the later items down and would leave a reference
    // showing another item. After the erase the list is one shorter, so the largest to allowed is
    // its end, where an insert is still valid.
    auto item = items[std::size_t(from)];
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, item);
    return true;
}

// A mono pair and the stereo source it makes, by the console's numbers: the
// two combo inputs, the four HDMI inputs' channels, the two hosted USB
// devices' channels.
struct SourcePair
{
    int left, right, stereo;
};
// Built at the first call and shared from then on; linkSources searches it in both directions,
// from a mono source to its stereo one and back.
const std::vector<SourcePair>& sourcePairs()
{
    // The stereo number can't be worked out from the pair: it follows the pair in the first five
    // rows, but 26 and 27 make 24, and 28 and 29 make 25.
    static const std::vector<SourcePair> pairs {
        { 1, 2, 3 }, { 8, 9, 10 }, { 11, 12, 13 }, { 14, 15, 16 }, { 17, 18, 19 }, { 26, 27, 24 }, { 28, 29, 25 },
    };
    return pairs;
}

} // namespace

// Compares from left to right without going back. '#' stands for one or more digits and a '*' at
// the very end for any rest; a '*' elsewhere is an ordinary character. "/audioSource/#/link" takes
// "/audioSource/12/link" but neither "/audioSource//link" nor "/audioSource/x/link".
bool AnsweringVideoConsole::matches(const std::string& pattern, const std::string& address)
{
    std::size_t a = 0;
    for (std::size_t p = 0; p < pattern.size(); ++p)
    {
        if (pattern[p] == '*' && p + 1 == pattern.size())
            return true;
        if (pattern[p] == '#')
        {
            // Takes every digit there is, so a pattern with a digit right after '#' could never
            // match.
            const auto start = a;
            while (a < address.size() && std::isdigit(static_cast<unsigned char>(address[a])))
                ++a;
            if (a == start)
                return false;
            // The address position already stands behind the digits; going on to the plain
            // comparison would look for a literal '#'.
            continue;
        }
        if (a >= address.size() || address[a] != pattern[p])
            return false;
        ++a;
    }
    // The address must be used up too, or "/show" would also take "/show/record".
    return a == address.size();
}

// The first matching row wins, so the order of the table decides. The pointer leads into a table
// that lives as long as the program, so it may be kept. The last row's lone '*' takes whatever the
// rows before it left.
const AnsweringVideoConsole::Request* AnsweringVideoConsole::requestFor(const std::string& address)
{
    for (const auto& request : requests())
        if (matches(request.address, address))
            return &request;
    return nullptr;
}

// A row holds the address pattern, what the request does, what is answered, and its handler. Then,
// where they differ from the defaults, come whether it is a question, the index of an argument to
// hide in reports, and the show's key with the form its value is stored in, which setShowSetting
// reads.
const std::vector<AnsweringVideoConsole::Request>& AnsweringVideoConsole::requests()
{
    using A = AnsweringVideoConsole;
    using F = ShowForm;
    // For rows whose answer is the message itself, sent back under the address it came with.
    constexpr const char* value = "the value, under its address";
    static const std::vector<Request> rows {
        // Questions.
        { "/device/refresh", "nothing",
          "its whole state: name, clock and display settings, wired and Wi-Fi network, Bluetooth, media card, media "
          "folder, video inputs, sources with their strips, logs, every value set since; the scenes on program and "
          "preview with the pads' lights; its media described",
          &A::refresh, true },
        { "/device/timeGet", "nothing", "\"/device/timeDateTime\": its clock", &A::tellTime, true },
        { "/show", "nothing", "\"/show\": the whole show", &A::tellShow, true },
        { "/pipLayouts", "nothing", "\"/pipLayouts\": its layouts, their scales in per cent of the canvas",
          &A::tellLayouts, true },
        { "/meters/masks", "the mix and the sources it meters; no mix and no source stop the meters",
          "\"/meters/values\" ten times a second while asked and the link lasts", &A::askMeters, true },
        { "/wifiAPs/scan", "nothing", "each network in range, then \"/wifiAPs/scanComplete\"", &A::scanWifi, true },

        // Network and Bluetooth.
        { "/wifiAPs/enable", "Wi-Fi on", "\"/device/wifi/status\"", &A::switchWifi },
        { "/wifiAPs/disable", "Wi-Fi off, its network left", "\"/device/wifi/status\"", &A::switchWifi },
        { "/wifiAPs/connect", "joins the network, which takes seconds and the network's password",
          "\"/device/wifi/status\" joining at once; then joined with its address, or not joined (a wrong password, "
          "a network not in range)",
          &A::joinWifi, false, 1 },
        { "/wifiAPs/delete", "leaves its network", "\"/device/wifi/status\" not joined", &A::switchWifi },
        { "/device/wired/dhcp", "its wired interface by DHCP",
          "the setting, then \"/device/wired/status\" with the address DHCP gives", &A::setWired },
        { "/device/wired/static", "its wired interface's own address",
          "the setting, then \"/device/wired/status\" with that address", &A::setWired },
        { "/device/bt/discover", "discoverable or not", value, &A::keepAndReport },
        { "/device/bt/unpair", "forgets the paired device", "\"/device/bt/status\": nothing paired",
          &A::unpairBluetooth },

        // The device.
        { "/device/timeDateTime", "its clock", "\"/device/timeDateTime\": its clock now", &A::setClock },
        { "/device/button", "a scene pad puts its scene on preview, CUT and AUTO swap preview and program",
          "the scenes on program and preview and the pads' lights; a release, or another button, nothing",
          &A::pressButton },
        { "/device/eraseMedia", "empties its media card, which takes seconds",
          "\"/menuSelected\" formatting, the card and its media folder gone; then the card with what it now "
          "holds, its media folder, its media described (none) and the menu back",
          &A::eraseMedia },
        { "/device/ejectMedia", "its media card out", "\"/diskStatus/clear\", no media folder, no media described",
          &A::ejectMedia },
        { "/device/eraseRecordings", "nothing: it has no USB storage", "nothing", &A::ignore },
        { "/device/ejectRecordings", "nothing: it has no USB storage", "nothing", &A::ignore },
        { "/device/fwUpdateReady", "checks the announced package on its file service against its MD5 and installs it",
          "\"/device/upgradeProgress\" up to 100 and \"Install OK\", then it restarts into the new version; "
          "another package: \"Install Failed\"",
          &A::installPackage },
        { "/device/*", "the setting: name, time format, time zone, brightness, USB role, update mode, layout", value,
          &A::keepAndReport },
        { "/factoryReset", "with its code, every setting as out of its box; its media stay; another code, nothing",
          "its whole state, the show out of its box", &A::factoryReset },
        { "/logs/prepare", "collects its logs into an archive, which takes seconds",
          "\"/logs/state\" 1 at once; 2 once the archive lies beside its shows folder", &A::prepareLogs },
        { "/logs/*", "the logs' state", value, &A::keepAndReport },

        // The audio mixer.
        { "/audioSource/#/enable", "the source on the mixer or off it, the strips after it closing up",
          "the value, the strips' positions that changed, a new strip's levels (unity)", &A::enableSource },
        { "/audioSource/#/link", "a mono pair becomes its stereo source",
          "each source's state and the strips' positions that changed", &A::linkSources },
        { "/audioSource/#/unlink", "a stereo source becomes its mono pair",
          "each source's state and the strips' positions that changed", &A::linkSources },
        { "/audioSource/#/reset", "the source's processing back to the console's own",
          "nothing: no console's processing settings are known here", &A::ignore },
        { "/audioSource/#/*", "the source's setting", value, &A::keepAndReport },
        { "/wirelessAudioSource/#/*", "the wireless source's setting", value, &A::keepAndReport },
        { "/usbHostingAudioSource/#/*", "the hosted USB device's setting", value, &A::keepAndReport },
        { "/audioProcessing/#/*", "the source's processing", value, &A::keepAndReport },
        { "/submix/*", "the source's send to a mix", value, &A::keepAndReport },
        { "/masterAudioProcessing/*", "the master's processing", value, &A::keepAndReport },
        { "/audio_settings/fixed_level", "the monitor's level, a setting of the show", value, &A::setShowSetting, false,
          -1, "monitor_level", F::monitorLevel },
        { "/audio_settings/*", "the audio setting", value, &A::keepAndReport },
        { "/auto_switching*", "its automatic switching",
          "nothing: a console sends nothing under these addresses (the show carries them)", &A::ignore },

        // The video inputs.
        { "/videoIn/#/*", "the input's setting: keying, its background", value, &A::keepAndReport },

        // The show.
        { "/show/record", "records or stops",
          "the value; \"/show/activeTimes\" every second while it records or streams", &A::setOnAir },
        { "/show/live", "streams or stops", "the value; \"/show/activeTimes\" every second while it records or streams",
          &A::setOnAir },
        { "/show/current", "a scene on program", "the scenes on program and preview and the pads' lights",
          &A::selectScene },
        { "/show/pvwcurrent", "a scene on preview", "the scenes on program and preview and the pads' lights",
          &A::selectScene },
        { "/show/addSceneLayer", "a layer over the whole canvas added to the scene", "the whole show", &A::addLayer },
        { "/show/deleteSceneLayer", "the layer gone", "the whole show", &A::deleteLayer },
        { "/show/moveSceneLayer", "the layer moved", "the whole show", &A::moveLayer },
        { "/show/clearScene", "the scene without layers", "the whole show", &A::clearScene },
        { "/show/moveScene", "the scene moved, its layers with it", "the whole show", &A::moveScene },
        { "/show/moveMediaFile", "the media scene moved", "the whole show", &A::moveMediaScene },
        { "/show/MediaFiles/#", "the media scene's file and name", "the whole show", &A::changeMediaScene },
        { "/show/MediaFiles/#/*", "the media scene's setting", value, &A::changeMediaScene },
        { "/show/scene/#/*", "the scene's or its layer's setting", value, &A::changeSceneValue },
        { "/show/OverlayFiles/#", "the overlay's source and name, placed on the whole canvas; empty: none",
          "each of the overlay's values", &A::changeOverlay },
        { "/show/OverlayFiles/#/*", "the overlay's setting", value, &A::changeOverlay },
        { "/show/moveOverlayFile", "the overlay moved", "each of every overlay's values", &A::moveOverlay },
        { "/show/stream/add", "a profile after the others, at most 25", "each of the new profile's values",
          &A::addStream },
        { "/show/stream/delete", "the profile gone, those after it moving up",
          "\"/show/stream/clear\", then each of every profile's values", &A::deleteStream },
        { "/show/stream/#/*", "the profile's setting; one for a profile it does not hold, nothing", value,
          &A::changeStream },
        { "/show/load", "the show of the file the program put in its shows folder; a file that is no show, nothing",
          "its show file, the whole show, each of every overlay's values", &A::loadShowFile },
        { "/show/loaddefault", "the show out of its box, saved as its file",
          "its show file, the whole show, each of every overlay's values", &A::loadDefaultShow },
        { "/show/exporting", "an export's state: its show file, which follows every change, is there to fetch", value,
          &A::keepAndReport },
        { "/show/name", "the show's name", value, &A::setShowSetting, false, -1, "name" },
        { "/show/transition", "the show's transition", value, &A::setShowSetting, false, -1, "transition" },
        { "/show/transition_data", "the transition's kind", value, &A::setShowSetting, false, -1, "transition_data" },
        { "/show/invert_wipe", "the wipe's way", value, &A::setShowSetting, false, -1, "invert_wipe", F::flag },
        { "/show/transition_time", "the transition's time", value, &A::setShowSetting, false, -1, "transition_time" },
        { "/show/switchingMode", "the switching mode", value, &A::setShowSetting, false, -1, "switching_mode" },
        { "/show/frameRate", "the frame rate", value, &A::setShowSetting, false, -1, "frameRate", F::number },
        { "/show/FtbEnable", "the fade to black", value, &A::setShowSetting, false, -1, "FtbEnable", F::flag },
        { "/show/hdmiOut/1", "what HDMI 1 shows", value, &A::setShowSetting, false, -1, "hdmi1_out" },
        { "/show/hdmiOut/2", "what HDMI 2 shows", value, &A::setShowSetting, false, -1, "hdmi2_out" },
        { "/show/usbOut/1", "what USB 1 shows", value, &A::setShowSetting, false, -1, "usb1_uvc_out" },
        { "/show/logoFile", "the show's logo, a picture of its media folder's logos", value, &A::setShowSetting, false,
          -1, "logoFile" },
        { "/show/logoEnable", "the logo shown or not", value, &A::setShowSetting, false, -1, "logoEnable", F::flag },
        { "/show/logoPosition", "the logo's corner", value, &A::setShowSetting, false, -1, "logoPosition", F::corner },
        { "/show/ndisource/#/*", "the NDI source", value, &A::keepAndReport },
        { "/show/ndisender/*", "the NDI sender", value, &A::keepAndReport },
        { "/show/ndireceiver/*", "the NDI receiver", value, &A::keepAndReport },
        { "/show/ndigeneral/*", "the NDI settings", value, &A::keepAndReport },
        { "/show/*", "the setting: the inputs' recording, the on-air mode, an import's state", value,
          &A::keepAndReport },
        { "*", "the value", value, &A::keepAndReport },
    };
    return rows;
}

void AnsweringVideoConsole::answer(const Decoded& message)
{
    // Everything but a question is something set; a page's questions are
    // told too, so that each page's effect on the console shows.
    const auto* request = requestFor(message.address);
    const bool question = request != nullptr && request->question;
    // Reported before the handler runs, so a request that the handler then turns down or ignores
    // is told as well. The row's secret index keeps a network's password out of the report.
    reportSetting(message.address,
                  question ? "asked" : argumentsText(message, request != nullptr ? request->secretArgument : -1));
    // The handler gets the whole message, not the row. That lets one handler serve several rows by
    // looking at the address, as switchWifi, selectScene and linkSources do.
    if (request != nullptr)
        (this->*request->act)(message);
}

// Keeps the latest message for each address, a later one replacing the earlier, and answers with
// it unchanged. It takes the mutex itself, so a handler must not call it while holding the lock:
// std::mutex can't be taken twice by one thread.
void AnsweringVideoConsole::keepAndReport(const Decoded& message)
{
    const auto echo = echoOf(message);
    {
        std::lock_guard<std::mutex> lock(mutex);
        values[message.address] = echo;
    }
    // Sent after the lock is released, as the other handlers do: they gather their answers under
    // the mutex and send them outside it.
    send(echo);
}

// For rows that have no effect and no answer. The request is still reported by answer, and having
// a row keeps it from falling through to a wildcard that would store and echo it.
void AnsweringVideoConsole::ignore(const Decoded&) {}

// Called without the mutex, as are deviceState and the two calls after it wherever this code uses
// them; the reports made of changing members in other handlers are built under it.
void AnsweringVideoConsole::refresh(const Decoded&)
{
    sendAll(deviceState());
    sendAll(sceneSelection());
    sendAll(mediaDescriptions());
}

void AnsweringVideoConsole::tellTime(const Decoded&)
{
    Message report;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Built under the lock because setClock changes the clock's offset there.
        report = clockReport();
    }
    send(report);
}

// Also the last step of changeWholeShow, which passes an empty message; nothing is read from it.
void AnsweringVideoConsole::tellShow(const Decoded&)
{
    send({ "/show", { showDocument() } });
}

// The request is one blob: byte 0 is the mix, bytes 1 to 8 and 9 to 16 are two 64-bit masks. A
// shorter blob is dropped before anything is read from it, and a repeated request changes what is
// metered without starting a second run.
void AnsweringVideoConsole::askMeters(const Decoded& message)
{
    if (message.arguments.empty() || message.arguments[0].blob.size() < 17)
        return;
    const auto& b = message.arguments[0].blob;
    std::uint64_t first = 0, second = 0;
    for (int i = 0; i < 8; ++i)
    {
        // The lowest byte comes first: byte i of a mask is shifted by 8 * i bits, so a first mask
        // whose second byte alone is 1 reads as 256, bit 8. The cast to 64 bits must come before
        // the shift, which goes up to 56.
        first |= std::uint64_t(b[std::size_t(1 + i)]) << (8 * i);
        second |= std::uint64_t(b[std::size_t(9 + i)]) << (8 * i);
    }
    std::uint64_t round = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        meterMix = b[0];
        // The two masks are merged, so a source named in either is metered.
        meterMask = first | second;
        // A mix from 0 to 13 is enough by itself, and so is any bit in the mask. Only a mix above
        // 13 together with an empty mask asks for a stop.
        const bool wanted = meterMix <= 13 || meterMask != 0;
        // Already in the state asked for: the new mix and mask are stored above, and no second run
        // is started beside the one going on.
        if (wanted == metersAsked)
            return;
        metersAsked = wanted;
        // The number goes up at a stop as well as at a start. A call still waiting from an earlier
        // run carries the older number and can be told from the present run.
        round = ++meterRound;
        if (!wanted)
            return;
    }
    // Due at once, and scheduled rather than called, outside the lock.
    at(clock.nowMs(), [this, round] { tellMeters(round); });
}

void AnsweringVideoConsole::scanWifi(const Decoded&)
{
    const auto& networks = wifiNetworks();
    // The last value tells whether the network asks for a password: an empty one in the list marks
    // an open network. The completion message must follow the last network.
    for (std::size_t i = 0; i < networks.size(); ++i)
        send(FakeVideoConsole::wifiNetwork(i, networks[i].name, networks[i].priority, networks[i].level,
                                           *networks[i].password != '\0'));
    send(FakeVideoConsole::wifiScanComplete());
}

// Serves enable, disable and delete. Delete leaves the on or off state alone, and enable touches
// neither the network nor a join under way; the other two clear both. The status is answered in
// every case.
void AnsweringVideoConsole::switchWifi(const Decoded& message)
{
    // Off, or its network left: a join under way is given up.
    const bool leave = message.address == "/wifiAPs/delete";
    Message status;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!leave)
            wifi.enabled = message.address == "/wifiAPs/enable";
        if (leave || !wifi.enabled)
        {
            wifi.network.clear();
            wifi.joining = false;
            // A delayed step of joinWifi compares this number with its own and gives up when they
            // differ; without the step up it would later report a network that has been left.
            ++wifi.attempt;
        }
        status = wifiStatus();
    }
    send(status);
}

// Answers twice: at once as joining, then with the outcome after wifiJoinMs. Whether it will
// succeed is settled at the start, but told only at the end, so that a wrong password also takes
// its time.
void AnsweringVideoConsole::joinWifi(const Decoded& message)
{
    const auto name = textOf(message, 0), key = textOf(message, 1);
    const auto& networks = wifiNetworks();
    const auto network = std::find_if(networks.begin(), networks.end(), [&](const auto& n) { return n.name == name; });
    // An open network takes any key, a closed one only its own password. A name not in the list
    // fails like a wrong password; the end test comes first because the iterator must not be read
    // there.
    const bool joins = network != networks.end() && (*network->password == '\0' || key == network->password);
    Message status;
    std::uint64_t attempt = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // With Wi-Fi off the request changes nothing and gets no answer.
        if (!wifi.enabled)
            return;
        wifi.network = name;
        wifi.joining = true;
        attempt = ++wifi.attempt;
        status = wifiStatus();
    }
    send(status);
    // Runs after this method has returned, so it captures copies of the attempt and the outcome,
    // not references to locals.
    at(clock.nowMs() + wifiJoinMs, [this, attempt, joins] {
        Message joined;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Another join, a delete or a switch-off came in between. If this join was attempt 4
            // and a delete made it 5, this step neither changes the state nor sends anything.
            if (wifi.attempt != attempt)
                return;
            wifi.joining = false;
            // After a failed join no network is left, so the status built next no longer names the
            // one tried.
            if (!joins)
                wifi.network.clear();
            joined = wifiStatus();
        }
        send(joined);
    });
}

// One handler for DHCP and a static address: the whole message is kept, its address telling which
// of the two applies.
void AnsweringVideoConsole::setWired(const Decoded& message)
{
    std::vector<Message> report;
    {
        std::lock_guard<std::mutex> lock(mutex);
        wiredSetting = echoOf(message);
        // The setting is stored before the status is built, so that the status already goes by it;
        // both leave in this order.
        report = { wiredSetting, wiredStatus() };
    }
    sendAll(report);
}

void AnsweringVideoConsole::unpairBluetooth(const Decoded&)
{
    // Three empty texts stand for nothing paired. No state is touched, so no lock is needed.
    send({ "/device/bt/status", { std::string(), std::string(), std::string() } });
}

void AnsweringVideoConsole::setClock(const Decoded& message)
{
    // The program's local date and time, month from 0.
    std::tm local {};
    local.tm_mday = intOf(message, 0);
    local.tm_mon = intOf(message, 1);
    // std::tm counts years from 1900, so 2024 becomes 124. The month needs no such step, as both
    // sides count it from 0: the values 5, 0, 2024 mean 5 January 2024.
    local.tm_year = intOf(message, 2) - 1900;
    local.tm_hour = intOf(message, 3);
    local.tm_min = intOf(message, 4);
    local.tm_sec = intOf(message, 5);
    // Leaves it to mktime to find out whether daylight saving time applies on that date; 0 would
    // claim standard time and put a summer time an hour off.
    local.tm_isdst = -1;
    const auto seconds = std::mktime(&local);
    Message report;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // mktime gives -1 for a time it can't represent; the clock then stays as it was and is
        // still reported. Otherwise the difference from the wall clock is kept, not the time
        // itself, so the console's clock runs on from the time set.
        if (seconds != std::time_t(-1))
            clockOffsetMs = std::int64_t(seconds) * 1000 - clock.wallMs();
        report = clockReport();
    }
    send(report);
}

void AnsweringVideoConsole::pressButton(const Decoded& message)
{
    // A press (its second value 1); the release changes nothing.
    const int id = intOf(message, 0);
    if (intOf(message, 1) != 1)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Pads count from 1 and touch the preview only; program changes by CUT or AUTO, which do
        // the same here, a swap at once. With 2 on program and 5 on preview, either puts 5 on
        // program and 2 on preview. Another button leaves before the report.
        if (id >= 1 && id <= sceneCount)
            previewScene = id;
        else if (id == cutButton || id == autoButton)
            std::swap(programScene, previewScene);
        else
            return;
    }
    sendAll(sceneSelection());
}

void AnsweringVideoConsole::selectScene(const Decoded& message)
{
    // A scene put on program or preview, its pad lit as such; another kind
    // of source is kept as it is.
    const int scene = intOf(message, 1);
    // Checked before the mutex is taken, because keepAndReport takes it itself.
    if (textOf(message, 0) != "scene")
    {
        keepAndReport(message);
        return;
    }
    if (scene < 1 || scene > sceneCount)
        return;
    {
        // The address picks which of the two members the assignment below goes to; the other keeps
        // its scene, even if both then hold the same one.
        std::lock_guard<std::mutex> lock(mutex);
        (message.address == "/show/current" ? programScene : previewScene) = scene;
    }
    sendAll(sceneSelection());
}

void AnsweringVideoConsole::eraseMedia(const Decoded&)
{
    // Switches the erasing state and builds the three messages that go with it under one lock, so
    // they agree. With on true the path is empty and its flag 0; with on false both return,
    // provided the card is still mounted.
    const auto formatting = [this](bool on) {
        std::lock_guard<std::mutex> lock(mutex);
        erasing = on;
        const bool ready = mediaMounted && !erasing;
        return std::vector<Message> { mediaDiskStatus(),
                                      { "/show/mediaPath",
                                        { ready ? options.mediaPath : std::string(), std::int32_t(ready ? 1 : 0) } },
                                      { "/menuSelected", { std::string(on ? "menuFormattinguSD" : "") } } };
    };
    {
        std::lock_guard<std::mutex> lock(mutex);
        // No card, or an erase already running: nothing is done and nothing answered.
        if (!mediaMounted || erasing)
            return;
    }
    sendAll(formatting(true));
    sendAll(mediaDescriptions());
    // The lambda is copied into the scheduled step, since this method has returned by the time it
    // runs; it holds only this, no local.
    at(clock.nowMs() + eraseMs, [this, formatting] {
        // Everything on the card goes; the folder stays, as its file service
        // serves it.
        if (!options.mediaFolder.empty())
            for (const auto& child :
                 juce::File(juce::String(options.mediaFolder))
                     .findChildFiles(juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            {
                // A link to a folder counts as a file here: the link itself goes, and what it
                // points to stays.
                if (child.isDirectory() && !child.isSymbolicLink())
                    child.deleteRecursively();
                else
                    child.deleteFile();
            }
        // Sent after the deletion, so that the card and the media are described as they are then.
        sendAll(formatting(false));
        sendAll(mediaDescriptions());
    });
}

void AnsweringVideoConsole::ejectMedia(const Decoded&)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A card being erased can't be ejected, so the end of the erase still finds it mounted.
        if (!mediaMounted || erasing)
            return;
        mediaMounted = false;
    }
    sendAll({ { "/diskStatus/clear", {} }, { "/show/mediaPath", { std::string(), std::int32_t(0) } } });
    sendAll(mediaDescriptions());
}

void AnsweringVideoConsole::factoryReset(const Decoded& message)
{
    // intOf reads a missing argument as 0, so the test for an empty message keeps a bare request
    // from counting as the code 0.
    if (message.arguments.empty() || intOf(message, 0) != options.factoryResetCode)
        return;
    // Hides the member of the same name, the one setShowSetting writes to, for the rest of this
    // method.
    std::vector<Message> show;
    {
        // The resets, the save and the show's report share one lock, so no other handler sees the
        // state half reset. The device's state and the scenes are gathered after it is released.
        std::lock_guard<std::mutex> lock(mutex);
        resetState();
        resetShow();
        showFileName = outOfBoxShow;
        saveShow();
        show = showReport();
    }
    sendAll(deviceState());
    sendAll(sceneSelection());
    sendAll(show);
}

void AnsweringVideoConsole::prepareLogs(const Decoded&)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Only a collection still running blocks a new one; after state 2 a request starts over.
        if (logsState == 1)
            return; // already collecting
        logsState = 1;
    }
    send({ "/logs/state", { std::int32_t(1) } });
    at(clock.nowMs() + logsPreparingMs, [this] {
        // Runs without the lock and before the state turns 2, so that whoever hears of state 2
        // finds the archive written.
        writeLogsArchive();
        {
            std::lock_guard<std::mutex> lock(mutex);
            logsState = 2;
        }
        send({ "/logs/state", { std::int32_t(2) } });
    });
}

void AnsweringVideoConsole::enableSource(const Decoded& message)
{
    const int source = numberIn(message.address);
    if (source < 1 || source > audioSourceCount)
        return;
    std::vector<Message> changed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // placeSource returns the messages about whatever else the change moved. It runs under the
        // lock, and its messages follow the echo of the switch itself.
        changed = placeSource(source, intOf(message, 0) != 0);
    }
    send(echoOf(message));
    sendAll(changed);
}

// Either mono source of a pair can ask for the link, but only the stereo source for the unlink.
// "/audioSource/9/link" finds 8, 9, 10 and turns 8 and 9 off and 10 on; "/audioSource/10/unlink"
// turns 10 off and 8 and 9 on. A source in no pair gets no answer.
void AnsweringVideoConsole::linkSources(const Decoded& message)
{
    const int source = numberIn(message.address);
    const bool link = partsOf(message.address).leaf == "link";
    const auto& pairs = sourcePairs();
    const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const SourcePair& p) {
        return link ? source == p.left || source == p.right : source == p.stereo;
    });
    if (pair == pairs.end())
        return;
    // Off first, so that the strips close up before the new ones take theirs.
    std::vector<Message> changed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Adds a source's own state and then the strip changes it caused, so the list tells the
        // steps in the order they happened. It needs the lock held around it.
        const auto place = [&](int n, bool on) {
            changed.push_back({ "/audioSource/" + std::to_string(n) + "/enable", { std::int32_t(on ? 1 : 0) } });
            for (auto& m : placeSource(n, on))
                changed.push_back(std::move(m));
        };
        if (link)
        {
            place(pair->left, false);
            place(pair->right, false);
            place(pair->stereo, true);
        }
        else
        {
            place(pair->stereo, false);
            place(pair->left, true);
            place(pair->right, true);
        }
    }
    sendAll(changed);
}

void AnsweringVideoConsole::setOnAir(const Decoded& message)
{
    const bool on = intOf(message, 0) != 0;
    const auto echo = echoOf(message);
    bool startTimes = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A reference to one of the two start times, so the same steps serve recording and
        // streaming. A negative value means not running.
        auto& since = message.address == "/show/record" ? recordingSinceMs : liveSinceMs;
        if (!on)
            since = -1;
        else if (since < 0)
            since = clock.nowMs();
        values[message.address] = echo;
        // One run of time reports serves both: if streaming starts during a recording, timesTold
        // is already set and no second run begins.
        if ((recordingSinceMs >= 0 || liveSinceMs >= 0) && !timesTold)
            startTimes = timesTold = true;
    }
    send(echo);
    if (startTimes)
    {
        // The due time is handed over as well, so that tellActiveTimes knows when it was meant to
        // run, not just when it did.
        const auto first = clock.nowMs() + activeTimesIntervalMs;
        at(first, [this, first] { tellActiveTimes(first); });
    }
}

// The common frame of the edits answered with the whole show. The change runs with the mutex held,
// so it must neither lock nor send. A change that returns early because of a bad number still gets
// the show as an answer, unchanged.
void AnsweringVideoConsole::changeWholeShow(const std::function<void()>& change)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        change();
    }
    tellShow({});
}

void AnsweringVideoConsole::addLayer(const Decoded& message)
{
    changeWholeShow([&] {
        const int s = intOf(message, 0) - 1;
        // The scene's number is checked before it is used as an index, and a scene that already
        // holds layerCount layers takes no more.
        if (s < 0 || s >= sceneCount || scenes[std::size_t(s)].layers.size() >= std::size_t(layerCount))
            return;
        auto& layers = scenes[std::size_t(s)].layers;
        // The name counts the layer being added: with two layers there, the size is still 2 when
        // the text is made, and the new one is "Layer 3".
        layers.push_back({ { "name", "Layer " + std::to_string(layers.size() + 1) },
                           { "source", "none" },
                           { "transform", fullFrame() } });
    });
}

void AnsweringVideoConsole::deleteLayer(const Decoded& message)
{
    changeWholeShow([&] {
        const int s = intOf(message, 0) - 1, l = intOf(message, 1) - 1;
        if (s < 0 || s >= sceneCount)
            return;
        auto& layers = scenes[std::size_t(s)].layers;
        // The layer's number is checked against this scene's present layers, as their number
        // varies from scene to scene.
        if (l >= 0 && l < int(layers.size()))
            layers.erase(layers.begin() + l);
    });
}

void AnsweringVideoConsole::moveLayer(const Decoded& message)
{
    changeWholeShow([&] {
        const int s = intOf(message, 0) - 1;
        // Only the scene is checked here; move itself turns down layer numbers out of range,
        // including the -1 that a missing argument gives.
        if (s >= 0 && s < sceneCount)
            move(scenes[std::size_t(s)].layers, intOf(message, 1) - 1, intOf(message, 2) - 1);
    });
}

void AnsweringVideoConsole::clearScene(const Decoded& message)
{
    changeWholeShow([&] {
        const int s = intOf(message, 0) - 1;
        // Only the layers go; the scene's own attributes stay.
        if (s >= 0 && s < sceneCount)
            scenes[std::size_t(s)].layers.clear();
    });
}

void AnsweringVideoConsole::moveScene(const Decoded& message)
{
    // The whole element moves, so attributes and layers stay together. The range checks are those
    // of move.
    changeWholeShow([&] { move(scenes, intOf(message, 0) - 1, intOf(message, 1) - 1); });
}

void AnsweringVideoConsole::moveMediaScene(const Decoded& message)
{
    changeWholeShow([&] { move(mediaScenes, intOf(message, 0) - 1, intOf(message, 1) - 1); });
}

void AnsweringVideoConsole::changeMediaScene(const Decoded& message)
{
    const auto parts = partsOf(message.address);
    const int m = numberIn(message.address) - 1;
    if (m < 0 || m >= mediaSceneCount)
        return;
    // A leaf names one setting of the media scene: it alone is stored and echoed. Without a leaf
    // the message gives a file, and the whole show is the answer.
    if (!parts.leaf.empty())
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            put(mediaScenes[std::size_t(m)], parts.leaf, textOf(message, 0));
        }
        send(echoOf(message));
        return;
    }
    // A file given to the media scene: its path and name.
    changeWholeShow([&] {
        auto& media = mediaScenes[std::size_t(m)];
        put(media, "file_path", textOf(message, 0));
        // A message without a name leaves the present one in place.
        if (!textOf(message, 1).empty())
            put(media, "name", textOf(message, 1));
    });
}

// One number in the address means the scene's own setting, two mean a layer's.
// "/show/scene/3/layer/2/name" gives s = 2, l = 1 and the key "name".
void AnsweringVideoConsole::changeSceneValue(const Decoded& message)
{
    const auto parts = partsOf(message.address);
    const int s = numberIn(message.address) - 1;
    if (s < 0 || s >= sceneCount || parts.leaf.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto& scene = scenes[std::size_t(s)];
        if (parts.numbers.size() == 1)
            put(scene.attributes, parts.leaf, textOf(message, 0));
        else if (const int l = parts.numbers[1] - 1; l >= 0 && l < int(scene.layers.size()))
            put(scene.layers[std::size_t(l)], parts.leaf, textOf(message, 0));
        else
            return;
    }
    // Reached only when a value was stored; a layer the scene does not hold gets no answer.
    send(echoOf(message));
}

void AnsweringVideoConsole::changeOverlay(const Decoded& message)
{
    const auto parts = partsOf(message.address);
    const int o = numberIn(message.address) - 1;
    if (o < 0 || o >= overlayCount)
        return;
    std::vector<Message> report;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto& overlay = overlays[std::size_t(o)];
        if (!parts.leaf.empty())
            put(overlay, parts.leaf, textOf(message, 0));
        else
        {
            // Its file (a path, an input's or a media pad's number), its
            // name and the kind of source; all empty: none.
            const auto file = textOf(message, 0), kind = textOf(message, 2);
            const bool mediaFile = kind == "mediaFile";
            put(overlay, "name", textOf(message, 1));
            put(overlay, "source", kind);
            // The file goes under one of two keys and the other is emptied, so that nothing of an
            // earlier source of the other kind stays behind.
            put(overlay, "source_file", mediaFile ? std::string() : file);
            put(overlay, "file_path", mediaFile ? file : std::string());
            put(overlay, "transform", fullFrame());
        }
        report = overlayReport(o);
    }
    if (!parts.leaf.empty())
        send(echoOf(message));
    else
        sendAll(report);
}

void AnsweringVideoConsole::moveOverlay(const Decoded& message)
{
    std::vector<Message> report;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A failed move sends nothing, unlike the moves made through changeWholeShow.
        if (!move(overlays, intOf(message, 0) - 1, intOf(message, 1) - 1))
            return;
        // Every overlay between the two positions has shifted as well, so all are reported under
        // their new numbers.
        for (int o = 0; o < overlayCount; ++o)
            for (auto& m : overlayReport(o))
                report.push_back(std::move(m));
    }
    sendAll(report);
}

void AnsweringVideoConsole::addStream(const Decoded& message)
{
    std::vector<Message> report;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // At the limit the request is dropped without an answer.
        if (streams.size() >= maxStreams)
            return;
        const auto name = textOf(message, 0);
        // All five keys that changeStream accepts are set from the start; a missing or empty name
        // becomes "New Profile".
        streams.push_back({ { "name", name.empty() ? "New Profile" : name },
                            { "server", "" },
                            { "stream_key", "" },
                            { "bit_rate", "stream_medium" },
                            { "enabled", "false" } });
        report = streamReport(int(streams.size()) - 1);
    }
    sendAll(report);
}

void AnsweringVideoConsole::deleteStream(const Decoded& message)
{
    // Begins with the clear message, so that the values after it fill an empty list. It is sent
    // only if the profile exists.
    std::vector<Message> report { { "/show/stream/clear", {} } };
    {
        std::lock_guard<std::mutex> lock(mutex);
        const int k = intOf(message, 0) - 1;
        if (k < 0 || k >= int(streams.size()))
            return;
        // The later profiles move up by one, so the numbers in their addresses change; that is why
        // all of them are sent again.
        streams.erase(streams.begin() + k);
        for (int s = 0; s < int(streams.size()); ++s)
            for (auto& m : streamReport(s))
                report.push_back(std::move(m));
    }
    sendAll(report);
}

void AnsweringVideoConsole::changeStream(const Decoded& message)
{
    // The settings a profile has; another word at the end of the address is neither stored nor
    // answered.
    static const std::vector<std::string> keys { "name", "server", "stream_key", "bit_rate", "enabled" };
    const auto parts = partsOf(message.address);
    const int k = numberIn(message.address) - 1;
    if (std::find(keys.begin(), keys.end(), parts.leaf) == keys.end())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Checked under the lock because profiles are added and deleted, so their number can
        // change until it is held.
        if (k < 0 || k >= int(streams.size()))
            return;
        put(streams[std::size_t(k)], parts.leaf, textOf(message, 0));
    }
    send(echoOf(message));
}

void AnsweringVideoConsole::loadShowFile(const Decoded& message)
{
    // An empty text, then the file's name in the shows folder.
    std::vector<Message> report;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The report is built in the same lock as the load, so it shows the show just loaded; a
        // failed load sends nothing.
        if (!loadShow(textOf(message, 1)))
            return;
        report = showReport();
    }
    sendAll(report);
}

// The part of factoryReset that concerns the show; the device's settings stay as they are.
void AnsweringVideoConsole::loadDefaultShow(const Decoded&)
{
    std::vector<Message> report;
    {
        std::lock_guard<std::mutex> lock(mutex);
        resetShow();
        showFileName = outOfBoxShow;
        saveShow();
        report = showReport();
    }
    sendAll(report);
}

void AnsweringVideoConsole::setShowSetting(const Decoded& message)
{
    // The row is looked up again because the handler gets only the message; the row holds the
    // show's key and the form to store.
    const auto* request = requestFor(message.address);
    if (request == nullptr || request->showKey == nullptr)
        return;
    const int number = intOf(message, 0);
    static const char* const corners[] = { "topLeft", "topRight", "bottomLeft", "bottomRight" };
    std::string text;
    // The show holds texts, so a number is turned into the word or digits its key takes: 2 as a
    // corner becomes "bottomLeft", and any non-zero flag "true". A corner outside 0 to 3 is stored
    // as an empty text.
    switch (request->showForm)
    {
        case ShowForm::text: text = textOf(message, 0); break;
        case ShowForm::flag: text = number != 0 ? "true" : "false"; break;
        case ShowForm::number: text = std::to_string(number); break;
        case ShowForm::corner: text = number >= 0 && number < 4 ? corners[number] : ""; break;
        case ShowForm::monitorLevel: text = number != 0 ? "fixed" : "variable"; break;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        put(show, request->showKey, text);
    }
    // The answer carries the value as received, not the text stored: a logo position of 2 is
    // answered as 2.
    send(echoOf(message));
}

} // namespace sim
