#include "tools/AnsweringVideoConsole.h"

#include "common/XmlReader.h"
#include "platform/storage/Md5.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>
#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace sim {

namespace {

using Message = FakeVideoConsole::Message;
using Decoded = FakeVideoConsole::DecodedMessage;

constexpr int sceneCount = 7;
constexpr int mediaSceneCount = 7;
constexpr int audioSourceCount = 33;
constexpr int meterIntervalMs = 100;
// A show file the console reads: the program puts it there, from any folder.
constexpr XmlLimits showFileLimits { 4 * 1024 * 1024, 32, 100000, false };
// The console's pad numbers of CUT and AUTO, and its pads' light codes.
constexpr int cutButton = 105, autoButton = 106;
constexpr std::int32_t unlit = 0, withContent = 1, onProgram = 4, onPreview = 5;

// What the console takes as a request or a command: answered or acted on,
// never reported back as a value.
const std::set<std::string>& commands()
{
    static const std::set<std::string> names {
        "/device/refresh",
        "/device/timeGet",
        "/show",
        "/pipLayouts",
        "/meters/masks",
        "/device/bt/unpair",
        "/device/eraseMedia",
        "/device/ejectMedia",
        "/device/eraseRecordings",
        "/device/ejectRecordings",
        "/show/load",
        "/show/loaddefault",
        "/show/stream/add",
        "/show/stream/delete",
        "/factoryReset",
        "/logs/prepare",
        "/device/button",
        "/device/fwUpdateReady",
        "/show/addSceneLayer",
        "/show/deleteSceneLayer",
        "/show/moveSceneLayer",
        "/show/clearScene",
        "/show/moveScene",
        "/show/moveMediaFile",
        "/show/moveOverlayFile",
    };
    return names;
}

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

Message echoOf(const Decoded& decoded)
{
    Message m { decoded.address, {} };
    for (const auto& a : decoded.arguments)
        m.arguments.push_back(argumentOf(a));
    return m;
}

std::string argumentsText(const Decoded& decoded)
{
    std::string text;
    for (const auto& a : decoded.arguments)
    {
        const auto word = a.tag == 's'   ? "\"" + a.text + "\""
                          : a.tag == 'b' ? std::to_string(a.blob.size()) + " bytes"
                                         : a.text;
        text += (text.empty() ? "" : " ") + word;
    }
    return text.empty() ? "(no value)" : text;
}

// A place on the 1920 x 1080 canvas as the console words a transform: the
// source's whole picture, all of it shown, drawn at x, y in w x h.
std::string transformText(int x, int y, int w, int h)
{
    return "0 0 1920 1080 | 0 0 1920 1080 | " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w)
           + " " + std::to_string(h) + " | 0";
}

const std::string& fullFrame()
{
    static const std::string text = transformText(0, 0, 1920, 1080);
    return text;
}

// The console's picture-in-picture layouts, counted from 1 through every
// group in order: rectangles of the whole canvas at a scale in per cent.
struct LayoutRectangle
{
    const char* name;
    int left, top, scalePercent;
    const char* colour;
};
struct PipLayout
{
    const char* group;
    const char* name;
    std::vector<LayoutRectangle> rectangles;
};

const std::vector<PipLayout>& pipLayouts()
{
    static const std::vector<PipLayout> layouts {
        { "Picture in Picture", "Bottom Right", { { "1", 0, 0, 100, "#ffffff" }, { "2", 1344, 756, 25, "#1fd6ef" } } },
        { "Picture in Picture", "Bottom Left", { { "1", 0, 0, 100, "#ffffff" }, { "2", 96, 756, 25, "#1fd6ef" } } },
        { "Picture in Picture", "Top Right", { { "1", 0, 0, 100, "#ffffff" }, { "2", 1344, 54, 25, "#1fd6ef" } } },
        { "Side by Side", "Halves", { { "1", 0, 270, 50, "#ffffff" }, { "2", 960, 270, 50, "#1fd6ef" } } },
    };
    return layouts;
}

std::string placementOf(const LayoutRectangle& r)
{
    return transformText(r.left, r.top, 1920 * r.scalePercent / 100, 1080 * r.scalePercent / 100);
}

std::string pipLayoutsDocument()
{
    std::string text = "<LayoutGroups>";
    const char* group = nullptr;
    for (const auto& layout : pipLayouts())
    {
        if (group == nullptr || std::string(group) != layout.group)
        {
            text += std::string(group != nullptr ? "</LayoutGroup>" : "") + "<LayoutGroup name=\"" + layout.group
                    + "\">";
            group = layout.group;
        }
        text += "<Layout name=\"" + std::string(layout.name) + "\">";
        for (const auto& r : layout.rectangles)
            text += "<Rectangle name=\"" + std::string(r.name) + "\" iconColour=\"" + r.colour + "\" left=\""
                    + std::to_string(r.left) + "\" top=\"" + std::to_string(r.top)
                    + "\" cropL=\"0\" cropT=\"0\" cropR=\"1920\" cropB=\"1080\" height=\"1080\" scale=\""
                    + std::to_string(r.scalePercent) + "\"/>";
        text += "</Layout>";
    }
    return text + (group != nullptr ? "</LayoutGroup>" : "") + "</LayoutGroups>";
}

// "/audioSource/7/enable" with leaf "enable" -> 7; 0 for anything else.
int sourceNumberOf(const std::string& address, const std::string& leaf)
{
    static const std::string family = "/audioSource/";
    const auto suffix = "/" + leaf;
    if (address.rfind(family, 0) != 0 || address.size() <= family.size() + suffix.size()
        || address.compare(address.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const auto digits = address.substr(family.size(), address.size() - family.size() - suffix.size());
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int n = std::stoi(digits);
    return n >= 1 && n <= audioSourceCount ? n : 0;
}

std::string sourceAddress(int number, const char* leaf)
{
    return "/audioSource/" + std::to_string(number) + "/" + leaf;
}

int intOf(const Decoded& m, std::size_t i)
{
    if (i >= m.arguments.size())
        return 0;
    const auto& a = m.arguments[i];
    return a.tag == 's' ? std::atoi(a.text.c_str()) : int(a.number);
}

std::string textOf(const Decoded& m, std::size_t i)
{
    return i < m.arguments.size() ? m.arguments[i].text : std::string();
}

void put(std::vector<std::pair<std::string, std::string>>& attributes, const std::string& key, const std::string& value)
{
    for (auto& [k, v] : attributes)
        if (k == key)
        {
            v = value;
            return;
        }
    attributes.emplace_back(key, value);
}

// "/show/scene/3/layer/2/name" -> numbers {3, 2} and the leaf "name".
bool splitNumbered(const std::string& rest, std::vector<int>& numbers, std::string& leaf)
{
    juce::StringArray parts;
    parts.addTokens(juce::String(rest), "/", "");
    numbers.clear();
    leaf.clear();
    for (int i = 0; i < parts.size(); ++i)
    {
        if (parts[i].containsOnly("0123456789") && parts[i].isNotEmpty())
            numbers.push_back(parts[i].getIntValue());
        else if (i == parts.size() - 1)
            leaf = parts[i].toStdString();
    }
    return !numbers.empty();
}

template <typename T>
void move(std::vector<T>& items, int from, int to)
{
    if (from < 0 || to < 0 || from >= int(items.size()) || to >= int(items.size()) || from == to)
        return;
    auto item = items[std::size_t(from)];
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, item);
}

// Where the console's file service keeps its shows: in the account's home,
// which holds the media folder.
juce::File showsFolderOf(const AnsweringVideoConsole::Options& o)
{
    if (!o.showsFolder.empty())
        return juce::File(juce::String(o.showsFolder));
    if (o.mediaFolder.empty())
        return {};
    return juce::File(juce::String(o.mediaFolder)).getParentDirectory().getChildFile("Documents/Kelm/LMR/LmrShows");
}

} // namespace

AnsweringVideoConsole::AnsweringVideoConsole(FakeVideoConsole& l, Options o)
    : link(l), options(std::move(o)), showsFolder(showsFolderOf(options))
{
    makeUploadFolder();
    {
        std::lock_guard<std::mutex> lock(mutex);
        runningFirmware = options.firmware.version;
        resetShow();
        // Two microphones, a wireless one and the computer on USB, in that
        // order, as a console starts.
        struct Source
        {
            int number;
            const char* name;
        };
        for (const auto& s :
             { Source { 1, "HOST" }, Source { 2, "GUEST" }, Source { 4, "WIRELESS" }, Source { 21, "LAPTOP" } })
        {
            values[sourceAddress(s.number, "name")] = { sourceAddress(s.number, "name"), { std::string(s.name) } };
            placeSource(s.number, true);
        }
        if (showsFolder != juce::File())
            saveShow();
    }

    link.setMessageHook([this](const std::vector<Decoded>& read) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            inbox.insert(inbox.end(), read.begin(), read.end());
        }
        wake.notify_all();
    });
    worker = std::thread([this] { run(); });
    if (!options.mediaFolder.empty() && mediaStop.valid())
    {
        mediaWatch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (mediaWatch >= 0
            && ::inotify_add_watch(mediaWatch, options.mediaFolder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) >= 0)
            mediaWatcher = std::thread([this] { watchMedia(); });
    }
}

AnsweringVideoConsole::~AnsweringVideoConsole()
{
    mediaStop.stop();
    if (mediaWatcher.joinable())
        mediaWatcher.join();
    if (mediaWatch >= 0)
        ::close(mediaWatch);
    link.setMessageHook({});
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

std::vector<std::string> AnsweringVideoConsole::valueAt(const std::string& address) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = values.find(address);
    if (it == values.end())
        return {};
    std::vector<std::string> texts;
    for (const auto& a : it->second.arguments)
    {
        if (const auto* i = std::get_if<std::int32_t>(&a))
            texts.push_back(std::to_string(*i));
        else if (const auto* f = std::get_if<float>(&a))
            texts.push_back(juce::String(*f).toStdString());
        else if (const auto* s = std::get_if<std::string>(&a))
            texts.push_back(*s);
        else
            texts.emplace_back();
    }
    return texts;
}

void AnsweringVideoConsole::watchMedia()
{
    // An upload is written under a hidden temporary name and then moved to
    // its own: only a file under a name of its own is media.
    alignas(inotify_event) char events[4096];
    while (mediaStop.readable(mediaWatch))
    {
        bool arrived = false;
        for (;;)
        {
            const auto got = ::read(mediaWatch, events, sizeof events);
            if (got <= 0)
                break;
            for (std::size_t at = 0; at + sizeof(inotify_event) <= std::size_t(got);)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && event->name[0] != '.')
                    arrived = true;
                at += sizeof(inotify_event) + event->len;
            }
        }
        if (!arrived)
            continue;
        {
            std::lock_guard<std::mutex> lock(mutex);
            mediaArrived = true;
        }
        wake.notify_all();
    }
}

void AnsweringVideoConsole::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    auto nextMeters = std::chrono::steady_clock::now();
    while (!stopping)
    {
        if (inbox.empty() && !mediaArrived)
        {
            if (metersAsked)
                wake.wait_until(lock, nextMeters);
            else
                wake.wait(lock);
        }
        if (stopping)
            break;
        while (!inbox.empty())
        {
            auto message = std::move(inbox.front());
            inbox.pop_front();
            lock.unlock();
            answer(message);
            lock.lock();
        }
        if (std::exchange(mediaArrived, false) && link.hasPeer())
        {
            lock.unlock();
            for (const auto& m : mediaDescriptions())
                send(m);
            lock.lock();
        }
        if (metersAsked && std::chrono::steady_clock::now() >= nextMeters)
        {
            nextMeters = std::chrono::steady_clock::now() + std::chrono::milliseconds(meterIntervalMs);
            const auto reply = meters();
            lock.unlock();
            // A link that went takes the meters with it; the next one asks anew.
            if (!link.hasPeer() || !link.sendMessage(reply))
            {
                lock.lock();
                metersAsked = false;
                continue;
            }
            lock.lock();
        }
    }
}

void AnsweringVideoConsole::send(const Message& message)
{
    link.sendMessage(message);
}

void AnsweringVideoConsole::answer(const Decoded& message)
{
    const auto& address = message.address;
    // Everything but a question is something set; a page's questions are
    // told too, so that each page's effect on the console shows.
    static const std::set<std::string> questions { "/device/refresh", "/device/timeGet", "/pipLayouts", "/meters/masks",
                                                   "/wifiAPs/scan" };
    const bool question = questions.count(address) != 0 || (address == "/show" && message.arguments.empty());
    reportSetting(address, question ? "asked" : argumentsText(message));
    if (address == "/device/fwUpdateReady")
    {
        installPackage(message);
        return;
    }

    if (address == "/device/refresh")
    {
        for (const auto& m : deviceState())
            send(m);
        for (const auto& m : sceneSelection())
            send(m);
        for (const auto& m : mediaDescriptions())
            send(m);
        return;
    }
    if (address == "/device/timeGet")
    {
        const auto now = std::time(nullptr);
        std::tm local {};
        ::localtime_r(&now, &local);
        send({ "/device/timeDateTime",
               { std::int32_t(local.tm_mday), std::int32_t(local.tm_mon), std::int32_t(local.tm_year + 1900),
                 std::int32_t(local.tm_hour), std::int32_t(local.tm_min), std::int32_t(local.tm_sec) } });
        return;
    }
    if (address == "/show" && message.arguments.empty())
    {
        send({ "/show", { showDocument() } });
        return;
    }
    if (address == "/pipLayouts")
    {
        send({ "/pipLayouts", { pipLayoutsDocument() } });
        return;
    }
    if (address == "/meters/masks")
    {
        if (message.arguments.empty() || message.arguments[0].blob.size() < 17)
            return;
        const auto& b = message.arguments[0].blob;
        std::uint64_t first = 0, second = 0;
        for (int i = 0; i < 8; ++i)
        {
            first |= std::uint64_t(b[std::size_t(1 + i)]) << (8 * i);
            second |= std::uint64_t(b[std::size_t(9 + i)]) << (8 * i);
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            meterMix = b[0];
            meterMask = first | second;
            metersAsked = true;
        }
        wake.notify_all();
        return;
    }
    if (address == "/wifiAPs/scan")
    {
        send(FakeVideoConsole::wifiNetwork(0, "Studio", true, 8200, true));
        send(FakeVideoConsole::wifiNetwork(1, "Guests", false, 5400, false));
        send(FakeVideoConsole::wifiScanComplete());
        return;
    }
    if (address == "/wifiAPs/enable" || address == "/wifiAPs/disable")
    {
        send(FakeVideoConsole::wifiStatus(0, false, "", address == "/wifiAPs/enable" ? 1 : 0));
        return;
    }
    if (address.rfind("/wifiAPs/", 0) == 0)
        return;
    if (address == "/device/button")
    {
        // A press (its second value 1); the release changes nothing.
        const int id = intOf(message, 0);
        if (intOf(message, 1) != 1)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (id >= 1 && id <= sceneCount)
                previewScene = id;
            else if (id == cutButton || id == autoButton)
                std::swap(programScene, previewScene);
            else
                return;
        }
        for (const auto& m : sceneSelection())
            send(m);
        return;
    }
    if ((address == "/show/current" || address == "/show/pvwcurrent") && textOf(message, 0) == "scene")
    {
        // A scene put on program or preview, its pad lit as such.
        const int scene = intOf(message, 1);
        if (scene < 1 || scene > sceneCount)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            (address == "/show/current" ? programScene : previewScene) = scene;
        }
        for (const auto& m : sceneSelection())
            send(m);
        return;
    }
    if (address == "/show/exporting" && intOf(message, 0) == 1)
    {
        // Its show as it is now, for the export to fetch.
        std::lock_guard<std::mutex> lock(mutex);
        saveShow();
    }
    if (const int source = sourceNumberOf(address, "enable"); source != 0)
    {
        std::vector<Message> changed;
        {
            std::lock_guard<std::mutex> lock(mutex);
            changed = placeSource(source, intOf(message, 0) != 0);
        }
        send(echoOf(message));
        for (const auto& m : changed)
            send(m);
        return;
    }
    if (changeShow(message))
        return;
    if (commands().count(address))
        return;
    // A value: kept, and reported back as the console reports its changes.
    const auto echo = echoOf(message);
    {
        std::lock_guard<std::mutex> lock(mutex);
        values[address] = echo;
    }
    send(echo);
}

bool AnsweringVideoConsole::changeShow(const Decoded& message)
{
    const auto& address = message.address;
    std::vector<int> numbers;
    std::string leaf;
    bool whole = false;       // the change is reported as the whole show
    bool showFileNew = false; // and with its file
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto scene = [&](int number) -> Scene* {
            return number >= 1 && number <= sceneCount ? &scenes[std::size_t(number - 1)] : nullptr;
        };
        if (address == "/show/addSceneLayer")
        {
            if (auto* s = scene(intOf(message, 0)); s != nullptr && s->layers.size() < 10)
                s->layers.push_back({ { "name", "Layer " + std::to_string(s->layers.size() + 1) },
                                      { "source", "none" },
                                      { "transform", fullFrame() } });
            whole = true;
        }
        else if (address == "/show/deleteSceneLayer")
        {
            if (auto* s = scene(intOf(message, 0)); s != nullptr)
                if (const int l = intOf(message, 1) - 1; l >= 0 && l < int(s->layers.size()))
                    s->layers.erase(s->layers.begin() + l);
            whole = true;
        }
        else if (address == "/show/moveSceneLayer")
        {
            if (auto* s = scene(intOf(message, 0)); s != nullptr)
                move(s->layers, intOf(message, 1) - 1, intOf(message, 2) - 1);
            whole = true;
        }
        else if (address == "/show/clearScene")
        {
            if (auto* s = scene(intOf(message, 0)); s != nullptr)
                s->layers.clear();
            whole = true;
        }
        else if (address == "/show/moveScene")
        {
            move(scenes, intOf(message, 0) - 1, intOf(message, 1) - 1);
            whole = true;
        }
        else if (address == "/show/moveMediaFile")
        {
            move(mediaScenes, intOf(message, 0) - 1, intOf(message, 1) - 1);
            whole = true;
        }
        else if (address.rfind("/show/MediaFiles/", 0) == 0 && splitNumbered(address.substr(17), numbers, leaf))
        {
            const int m = numbers[0] - 1;
            if (m < 0 || m >= mediaSceneCount)
                return false;
            auto& media = mediaScenes[std::size_t(m)];
            if (leaf.empty())
            {
                // A file given to the media scene: its path and name.
                put(media, "file_path", textOf(message, 0));
                if (!textOf(message, 1).empty())
                    put(media, "name", textOf(message, 1));
                whole = true;
            }
            else
                put(media, leaf, textOf(message, 0));
        }
        else if (address.rfind("/show/scene/", 0) == 0 && splitNumbered(address.substr(12), numbers, leaf))
        {
            auto* s = scene(numbers[0]);
            if (s == nullptr || leaf.empty())
                return false;
            if (numbers.size() == 1)
                put(s->attributes, leaf, textOf(message, 0));
            else if (const int l = numbers[1] - 1; l >= 0 && l < int(s->layers.size()))
                put(s->layers[std::size_t(l)], leaf, textOf(message, 0));
        }
        else if (address == "/show/name")
            put(show, "name", textOf(message, 0));
        else if (address == "/show/loaddefault")
        {
            resetShow();
            showFileName = outOfBoxShow;
            saveShow();
            whole = showFileNew = true;
        }
        else if (address == "/show/load")
        {
            // An empty text, then the file's name in the shows folder; a file
            // that is no show leaves the show as it was.
            if (!loadShow(textOf(message, 1)))
                return true;
            whole = showFileNew = true;
        }
        else if (address == "/show/transition" || address == "/show/transition_time"
                 || address == "/show/transition_data" || address == "/show/switchingMode"
                 || address == "/show/frameRate")
        {
            static const std::map<std::string, std::string> keys {
                { "/show/transition", "transition" },
                { "/show/transition_time", "transition_time" },
                { "/show/transition_data", "transition_data" },
                { "/show/switchingMode", "switching_mode" },
                { "/show/frameRate", "frameRate" },
            };
            const auto& a = message.arguments;
            put(show, keys.at(address),
                a.empty()         ? ""
                : a[0].tag == 's' ? a[0].text
                                  : std::to_string(intOf(message, 0)));
        }
        else
            return false;
    }
    if (showFileNew)
        send({ "/show/showfile", { showFile() } });
    if (whole)
        send({ "/show", { showDocument() } });
    else
        send(echoOf(message));
    return true;
}

void AnsweringVideoConsole::resetShow()
{
    show = { { "name", outOfBoxShow },  { "transition", "fade" },         { "transition_time", "500" },
             { "frameRate", "30" },     { "switching_mode", "preview" },  { "hdmi1_out", "program" },
             { "hdmi2_out", "multi" },  { "usb1_uvc_out", "program" },    { "FtbEnable", "true" },
             { "logoEnable", "false" }, { "logoPosition", "bottomRight" } };
    const auto layer = [](const std::string& name, const std::string& input, const std::string& transform) {
        return Attributes {
            { "name", name }, { "source", "videoInput" }, { "source_file", input }, { "transform", transform }
        };
    };
    scenes.assign(sceneCount, {});
    for (int s = 0; s < sceneCount; ++s)
        scenes[std::size_t(s)].attributes = { { "name", "Scene " + std::to_string(s + 1) },
                                              { "layout", "0" },
                                              { "border_enable", "false" },
                                              { "border_size", "0" },
                                              { "border_colour", "ffffffff" },
                                              { "cornerRadius", "0" } };
    put(scenes[0].attributes, "name", "Wide");
    scenes[0].layers = { layer("Camera 1", "1", fullFrame()) };
    put(scenes[1].attributes, "name", "Host");
    scenes[1].layers = { layer("Camera 2", "2", fullFrame()) };
    // The first layout: a camera over the whole canvas, a second at its
    // bottom right corner. The first layer is the top one: the layout's
    // last rectangle.
    const auto& pip = pipLayouts().front();
    put(scenes[2].attributes, "name", "Picture in Picture");
    put(scenes[2].attributes, "layout", "1");
    scenes[2].layers = { layer("Camera 3", "3", placementOf(pip.rectangles[1])),
                         layer("Camera 1", "1", placementOf(pip.rectangles[0])) };
    mediaScenes.assign(mediaSceneCount, {});
    for (int m = 0; m < mediaSceneCount; ++m)
        mediaScenes[std::size_t(m)] = { { "name", "Media " + std::to_string(m + 1) },
                                        { "file_path", "" },
                                        { "press_mode", "0" },
                                        { "replay", "false" } };
    streams = { { { "name", "Main Stream" },
                  { "server", "" },
                  { "stream_key", "" },
                  { "bit_rate", "stream_medium" },
                  { "enabled", "false" } } };
}

std::vector<Message> AnsweringVideoConsole::placeSource(int number, bool enabled)
{
    const auto positionOf = [&](int n) {
        const auto it = values.find(sourceAddress(n, "position"));
        if (it == values.end() || it->second.arguments.empty())
            return -1;
        const auto* p = std::get_if<std::int32_t>(&it->second.arguments[0]);
        return p != nullptr ? int(*p) : -1;
    };
    std::vector<Message> changed;
    const auto setPosition = [&](int n, int position) {
        Message m { sourceAddress(n, "position"), { std::int32_t(position) } };
        values[m.address] = m;
        changed.push_back(m);
    };
    values[sourceAddress(number, "enable")] = { sourceAddress(number, "enable"), { std::int32_t(enabled ? 1 : 0) } };
    const int own = positionOf(number);
    if (enabled && own < 0)
    {
        // The next strip after the others, in every mix at unity (0 dB) the
        // first time.
        int placed = 0;
        for (int n = 1; n <= audioSourceCount; ++n)
            placed += positionOf(n) >= 0 ? 1 : 0;
        setPosition(number, placed);
        static const char* const mixes[] = { "stream",     "phones1",     "phones2",     "monitor",      "recording",
                                             "bluetooth",  "usb1",        "usb1chat",    "usbsecondary", "usb3Hosted",
                                             "usb4Hosted", "hdmiOutputA", "hdmiOutputB", "ndi" };
        constexpr float unity = 0.709f;
        for (const char* mix : mixes)
        {
            const auto level = "/submix/" + std::string(mix) + "/" + std::to_string(number) + "/level";
            if (values.count(level) == 0)
            {
                values[level] = { level, { unity } };
                changed.push_back(values[level]);
            }
        }
    }
    else if (!enabled && own >= 0)
    {
        setPosition(number, -1);
        for (int n = 1; n <= audioSourceCount; ++n)
            if (const int p = positionOf(n); p > own)
                setPosition(n, p - 1);
    }
    return changed;
}

bool AnsweringVideoConsole::loadShow(const std::string& fileName)
{
    if (showsFolder == juce::File() || fileName.empty() || fileName.find('/') != std::string::npos)
        return false;
    const auto file = showsFolder.getChildFile(juce::String(fileName));
    juce::MemoryBlock bytes;
    if (file.getSize() > juce::int64(showFileLimits.maxBytes) || !file.loadFileAsData(bytes))
        return false;
    const auto tree = XmlTree::read(std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()),
                                    showFileLimits);
    const auto root = tree.root();
    if (!root.exists() || root.name() != "LmrShow")
        return false;
    const auto attributesOf = [](const XmlNode& element) {
        Attributes attributes;
        for (auto a = element.firstAttribute(); a.exists(); a = a.next())
            put(attributes, std::string(a.name()), std::string(a.value()));
        return attributes;
    };
    const auto elementsOf = [](const XmlNode& group, std::string_view name) {
        std::vector<XmlNode> found;
        for (const auto child : group)
            if (child.isElement() && child.name() == name)
                found.push_back(child);
        return found;
    };
    resetShow();
    show = attributesOf(root);
    std::size_t s = 0;
    for (const auto& element : elementsOf(root.child("Scenes"), "Scene"))
    {
        if (s == scenes.size())
            break;
        auto& scene = scenes[s++];
        scene.attributes = attributesOf(element);
        scene.layers.clear();
        for (const auto& l : elementsOf(element.child("VideoLayers"), "Layer"))
            if (scene.layers.size() < 10)
                scene.layers.push_back(attributesOf(l));
    }
    std::size_t m = 0;
    for (const auto& element : elementsOf(root.child("MediaFiles"), "MediaFile"))
        if (m < mediaScenes.size())
            mediaScenes[m++] = attributesOf(element);
    streams.clear();
    for (const auto& element : elementsOf(root.child("Streams"), "Stream"))
        streams.push_back(attributesOf(element));
    showFileName = juce::String(fileName).upToLastOccurrenceOf(".", false, false).toStdString();
    return true;
}

void AnsweringVideoConsole::saveShow() const
{
    if (showsFolder == juce::File() || !showsFolder.createDirectory())
        return;
    // Whole files only: the file service may be sending the last one.
    const auto write = [&](const juce::String& extension, const std::string& text) {
        const auto file = showsFolder.getChildFile(juce::String(showFileName) + extension);
        const auto fresh = file.getSiblingFile("." + file.getFileName() + ".new");
        if (fresh.replaceWithData(text.data(), text.size())
            && std::rename(fresh.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
            fresh.deleteFile();
    };
    const auto document = showDocumentLocked();
    write(".lmrx", document);
    if (const auto digest = crypto::md5(document))
        write(".md5", crypto::toHex(*digest) + "  " + showFileName + ".lmrx\n");
}

std::string AnsweringVideoConsole::showDocument() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return showDocumentLocked();
}

std::string AnsweringVideoConsole::showFile() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return showFileName;
}

std::string AnsweringVideoConsole::showDocumentLocked() const
{
    juce::XmlElement root("LmrShow");
    const auto setAll = [](juce::XmlElement& element, const Attributes& attributes) {
        for (const auto& [k, v] : attributes)
            element.setAttribute(juce::Identifier(k), juce::String(v));
    };
    setAll(root, show);
    auto* sceneGroup = root.createNewChildElement("Scenes");
    for (const auto& scene : scenes)
    {
        auto* element = sceneGroup->createNewChildElement("Scene");
        setAll(*element, scene.attributes);
        auto* layers = element->createNewChildElement("VideoLayers");
        for (const auto& layer : scene.layers)
            setAll(*layers->createNewChildElement("Layer"), layer);
    }
    auto* media = root.createNewChildElement("MediaFiles");
    for (const auto& file : mediaScenes)
        setAll(*media->createNewChildElement("MediaFile"), file);
    auto* streamGroup = root.createNewChildElement("Streams");
    for (const auto& stream : streams)
        setAll(*streamGroup->createNewChildElement("Stream"), stream);
    return root.toString(juce::XmlElement::TextFormat().singleLine()).toStdString();
}

std::vector<Message> AnsweringVideoConsole::deviceState() const
{
    using V = FakeVideoConsole;
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Message> state {
        { "/device/name", { options.name } },
        { "/device/time_zone", { std::int32_t(44) } }, // "(UTC) Coordinated Universal Time"
        { "/device/time24H", { std::int32_t(1) } },
        { "/device/brightness/buttons", { std::int32_t(80) } },
        { "/device/fan", { std::int32_t(1) } },
        { "/device/usb1Role", { std::int32_t(0) } },
        { "/device/updateMode", { std::int32_t(0) } },
        V::wiredStatus(V::ipv4(192, 168, 1, 40), V::ipv4(255, 255, 255, 0), V::ipv4(192, 168, 1, 1)),
        V::wifiStatus(0, false, "", 1),
        { "/device/bt/status", { std::string(), std::string(), std::string() } },
        { "/device/pipLayout/type", { std::int32_t(1) } },
        { "/diskStatus/1/disk",
          { std::string("uSD"), std::string(""), std::string("64000000000"), std::string("12884901888") } },
        { "/show/mediaPath", { options.mediaPath, std::int32_t(1) } },
        { "/show/showfile", { showFileName } },
        { "/show/recordEnabled", { std::int32_t(1) } },
        { "/show/liveEnabled", { std::int32_t(1) } },
        { "/uiButtonMode", { std::int32_t(0) } },
    };
    // Four HDMI inputs and two USB cameras.
    const char* const inputNames[] = { "Camera 1", "Camera 2", "Camera 3", "Camera 4", "USB Camera 1", "USB Camera 2" };
    for (int i = 0; i < 6; ++i)
    {
        const auto base = "/videoIn/" + std::to_string(i + 1) + "/";
        state.push_back({ base + "name", { std::string(inputNames[i]) } });
        state.push_back({ base + "source", { std::string(i < 4 ? "hdmi" : "uvc") } });
        state.push_back({ base + "sub_source", { std::to_string(i < 4 ? i + 1 : i - 3) } });
        state.push_back({ base + "standard", { std::string("1080p30") } });
    }
    // Its sources' state and what the program set since: what the console
    // holds now.
    for (const auto& [address, value] : values)
        state.push_back(value);
    return state;
}

std::vector<Message> AnsweringVideoConsole::sceneSelection() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Message> state { { "/show/current", { std::string("scene"), std::int32_t(programScene) } },
                                 { "/show/pvwcurrent", { std::string("scene"), std::int32_t(previewScene) } } };
    for (int s = 1; s <= sceneCount; ++s)
    {
        const auto code = s == programScene                            ? onProgram
                          : s == previewScene                          ? onPreview
                          : !scenes[std::size_t(s - 1)].layers.empty() ? withContent
                                                                       : unlit;
        state.push_back({ "/device/buttons/" + std::to_string(s) + "/colour", { code } });
    }
    return state;
}

std::vector<Message> AnsweringVideoConsole::mediaDescriptions() const
{
    // One message describes every file: the program takes each as the whole
    // table.
    Message described { "/mediameta", {} };
    if (options.mediaFolder.empty())
        return {};
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File(options.mediaFolder), false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        juce::String meta;
        if (auto image = juce::ImageFileFormat::loadFrom(file); image.isValid())
            meta = "{\"width\":" + juce::String(image.getWidth()) + ",\"height\":" + juce::String(image.getHeight())
                   + "}";
        else if (std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file)); reader != nullptr)
            meta = "{\"bitspersample\":" + juce::String(reader->bitsPerSample)
                   + ",\"samplerate\":" + juce::String(int(reader->sampleRate)) + "}";
        if (meta.isNotEmpty())
        {
            described.arguments.emplace_back(file.getFileName().toStdString());
            described.arguments.emplace_back(meta.toStdString());
        }
    }
    return { described };
}

Message AnsweringVideoConsole::meters()
{
    // Levels that move a little, as a room's do.
    const float t = float(++meterTick) * 0.25f;
    std::vector<FakeVideoConsole::SourceLevels> sources;
    for (int k = 0; k < 64; ++k)
        if ((meterMask >> k) & 1)
        {
            const float level = 0.45f + 0.2f * std::sin(t + float(k));
            sources.push_back({ k, { level, level + 0.1f, level * 0.95f, level + 0.08f } });
        }
    const float overall = 0.5f + 0.15f * std::sin(t);
    return FakeVideoConsole::meterValues({ overall, overall + 0.1f, overall, overall + 0.1f }, meterMix, sources);
}

void AnsweringVideoConsole::writeOutOfBoxMedia(const juce::File& folder)
{
    const auto writeImage = [&](const char* name, int w, int h, juce::Colour from, juce::Colour to) {
        juce::Image image(juce::Image::RGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            g.setGradientFill(juce::ColourGradient(from, 0, 0, to, float(w), float(h), false));
            g.fillAll();
            g.setColour(juce::Colours::white.withAlpha(0.85f));
            g.fillRoundedRectangle(
                juce::Rectangle<float>(float(w) * 0.1f, float(h) * 0.7f, float(w) * 0.5f, float(h) * 0.12f),
                float(h) * 0.02f);
            g.drawEllipse(juce::Rectangle<float>(float(w) * 0.65f, float(h) * 0.2f, float(h) * 0.4f, float(h) * 0.4f),
                          float(h) * 0.03f);
        }
        const auto file = folder.getChildFile(name);
        file.deleteFile();
        if (auto stream = file.createOutputStream())
            juce::PNGImageFormat().writeImageToStream(image, *stream);
    };
    writeImage("Title Card.png", 1920, 1080, juce::Colour(0xff1b2a49), juce::Colour(0xff6a2c70));
    writeImage("Logo.png", 512, 512, juce::Colour(0xff0f4c5c), juce::Colour(0xffe36414));

    const auto jingle = folder.getChildFile("Jingle.wav");
    jingle.deleteFile();
    auto stream = jingle.createOutputStream();
    if (stream == nullptr)
        return;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 48000.0, 2, 24, {}, 0));
    if (writer == nullptr)
        return;
    stream.release();
    juce::AudioBuffer<float> buffer(2, 96000);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = i / 48000.0;
        const double hz = t < 1.0 ? 523.25 : 659.25;
        const float v = float(0.25 * std::sin(juce::MathConstants<double>::twoPi * hz * t));
        buffer.setSample(0, i, v);
        buffer.setSample(1, i, v);
    }
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

} // namespace sim
