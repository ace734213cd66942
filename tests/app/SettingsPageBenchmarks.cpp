// The settings pages' costs, side by side in one run:
//   KarstMiniChange    a device change between two Karst Minis, then the
//                      settings page painted into a software snapshot
//   ConsoleChange      the same between two consoles (the console page
//                      covers everything)
//   BarePage           one plain component painting the same title, name,
//                      band, firmware lines and badge into a snapshot
//   VideoConsoleChange the same between two video consoles (the home: show
//                      button and five tiles)
//   BareHome           one plain component painting the home's gradient,
//                      show button face, tiles, texts and icons
//   RefreshOutputList  500 outputs into the program page's monitor list
//   BareComboBox       a plain juce::ComboBox cleared and filled with the
//                      same 500 names, the current one selected
// 200 repetitions of one change or fill each; read the medians. And the
// message thread's idle wake-ups per second, nothing changing, 3 s each:
//   IdleVideoConsoleHome  the main component on the display with a video
//                         console's home, its show window closed (0) or
//                         open over it (1)
//   IdleBareComponent     an empty component in its place, as the stand-ins
//                         were, over the same running engine
// And the video console's "Audio Mixer" clicked through the main window's
// peer to the end of the mixer window's first paint (its pending repaints
// done at once, nine strips showing), closed again between runs, beside a
// bare component with as many children put on the display and painted;
// median of 30 of each:
//   AudioMixerClickToPaint
// And the Scene Builder opened by its tab and closed by its close button,
// five times, without a picture (stream:0) and with the console's picture
// playing (stream:1): the process's resident memory (all, and its anonymous
// part) and threads before the first opening, while open and after the
// last closing (after the first too, what each later opening added, what
// the libraries the first opening loaded keep, LLVM's among them, and what
// LLVM alone costs a fresh process), with those of the bare JUCE
// application (tests/app/bare_juce_app, beside this binary) at rest on the
// same display. Each in a process of its own, since the renderer's library
// stays loaded:
//   --benchmark_filter=SceneBuilderOpenAndClosed/stream:0 (and stream:1)
//
// Built with -DORVANE_BENCHMARKS=ON, run on a display (scripts/sandbox):
//   build/<dir>/tests/app/app_settings_page_benchmarks
#include "app/ApplicationSettings.h"
#include "app/main/AppSettings.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraAudioMixerWindow.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "assembly/OrvaneEngine.h"
#include "engine/OutputDeviceWatcher.h"
#include "engine/UsbDetector.h"
#include "lumara/link/LumaraDevices.h"
#include "lumara/model/LumaraInfo.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "platform/storage/FakeInputGain.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "session/OrvaneSession.h"
#include "sync/records/ConsoleRecords.h"
#include "tests/session/IsolatedSessionEnvironment.h"
#include "tests/support/IdleBenchmark.h"
#include "tests/support/JuceBenchmarkMain.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/lumara/scenebuilder/PreviewBenchStream.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/AppFont.h"
#include "ui/common/OrvaneLookAndFeel.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/Strip.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"
#include "ui/lumara/shows/LumaraShowButton.h"
#include "ui/lumara/shows/LumaraShowWindow.h"
#include "update/app/OrvaneAppUpdater.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo::Type;

// The main component over an engine of its own, as the page tests build it.
struct World
{
    World()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        EngineEnvironment env;
        env.clock = &clock;
        env.hidBackend = &backend;
        env.usbDetector = detector;
        env.session = session_test::isolatedSessionEnvironment(gains, &clock);
        env.session.makeLumaraDevices = [] { return std::make_unique<LumaraDevices>(); };
        env.backupFolder = temp;
        engine = std::make_unique<OrvaneEngine>(settings.outputDevice, appUpdater, firmware, tables, sleepFlag, env);
        session = engine->session.get();
        main = std::make_unique<MainComponent>(*engine, *session, settings, watcher, busy, restart,
                                               session->GetSyncClient(), *engine->brightness, *engine->soundPads,
                                               *engine->currentShow, *engine->padRecorder, title);
    }

    ~World()
    {
        main.reset();
        engine.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    UID claim(UID uid, const juce::String& name)
    {
        for (auto& r : session->devices())
            if (r.info.uid.isNone())
            {
                r.info.uid = uid;
                r.info.name.set(name);
                r.info.connected.set(true);
                break;
            }
        return uid;
    }

    OrvaneLookAndFeel lookAndFeel;
    // Left behind: the process ends with the benchmarks.
    juce::File temp = [] {
        auto folder = juce::File::createTempFile("orvane-settings-bench");
        folder.createDirectory();
        return folder;
    }();
    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    usb::FakeRegistry registry;
    std::shared_ptr<Usb::Detector> detector = std::make_shared<Usb::Detector>(registry, clock);
    usbaudio::FakeInputGainBackend gains;
    FakeAudioSystem audio { { "Speakers" }, "Speakers" };
    OutputDeviceWatcher watcher { audio, {} };
    ApplicationSettings settings { watcher, clock, temp.getChildFile("Mixara App.settings") };
    OrvaneAppUpdater appUpdater { "", "0.0.0" };
    FirmwareDataOTA firmware { false, "", "", "" };
    FirmwareTables tables;
    Property_Base<bool> sleepFlag { false };
    std::unique_ptr<OrvaneEngine> engine;
    OrvaneSession* session = nullptr;
    Property_Base<bool> busy { false };
    Property_Base<juce::Colour> title;
    sigslot::signal_st<> restart;
    std::unique_ptr<MainComponent> main;
};

World& world()
{
    static auto* w = new World(); // ends with the process: JUCE is gone by then
    return *w;
}

// The main component on the desktop with the video console's home; where
// the centre of its tab is, in the component.
juce::Point<float> showHomeOf(World& w, UID stage, int tab)
{
    auto& button = *w.main->rightPanel->getSettingsPage().getLumaraSettings().tabs[std::size_t(tab)];
    w.main->noDevicesOverlay->setVisible(false);
    w.engine->settingsPageDevice.set(stage);
    w.main->setBounds(20, 20, 1280, 800);
    w.main->addToDesktop(0);
    w.main->setVisible(true);
    return w.main->getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat();
}

void changeAndPaint(benchmark::State& state, std::uint32_t kind)
{
    auto& w = world();
    auto& page = w.main->rightPanel->getSettingsPage();
    const UID a = w.claim(UID(kind, 101), "First unit"), b = w.claim(UID(kind, 102), "Second unit");
    bool flip = false;
    for (auto _ : state)
    {
        page.currentDevice.set((flip = !flip) ? a : b);
        auto image = page.createComponentSnapshot(page.getLocalBounds(), false);
        benchmark::DoNotOptimize(image);
    }
    page.currentDevice.set(UID());
}

void KarstMiniChange(benchmark::State& state)
{
    changeAndPaint(state, K::KarstMini);
}

void ConsoleChange(benchmark::State& state)
{
    changeAndPaint(state, K::MixaraStudio);
}

// The same title, name, band, lines and badge, drawn by one component.
class BarePage final : public juce::Component
{
public:
    BarePage()
    {
        badge = createDrawableFromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12">
<rect x="0.5" y="0.5" width="19" height="11" rx="1.5" fill="none" stroke="#ffffff"/></svg>)");
        setOpaque(true);
        setSize(889, 649);
    }

    void paint(juce::Graphics& g) override
    {
        const auto title = getAppFont(1, 28.0f), name = getAppFont(0, 28.0f);
        g.fillAll(juce::Colour(0xff212121));
        g.setColour(juce::Colours::white);
        g.setFont(title);
        g.drawText("Settings |", 32, 24, 120, 34, juce::Justification::left, true);
        g.setFont(name);
        g.drawText(flip ? "First unit" : "Second unit", 160, 24, 300, 34, juce::Justification::left, true);
        badge->drawWithin(g, { 470.0f, 30.0f, 41.0f, 25.0f },
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize, 1.0f);
        g.setColour(juce::Colour(0xff444548));
        g.fillRoundedRectangle(0.0f, 297.0f, 889.0f, 64.0f, 3.0f);
        g.setColour(juce::Colours::white);
        g.setFont(getAppFont(1, 14.0f));
        g.drawText("Firmware", 0, 310, 192, 19, juce::Justification::right, true);
        g.setFont(getAppFont(0, 14.0f));
        g.drawText("Version 1.2.3", 205, 310, 325, 19, juce::Justification::left, true);
        g.drawText("Your Kelm First unit is up-to-date.", 205, 329, 325, 19, juce::Justification::left, true);
    }

    bool flip = false;
    std::unique_ptr<juce::Drawable> badge;
};

void BarePageChange(benchmark::State& state)
{
    world();
    BarePage page;
    for (auto _ : state)
    {
        page.flip = !page.flip;
        auto image = page.createComponentSnapshot(page.getLocalBounds(), false);
        benchmark::DoNotOptimize(image);
    }
}

void VideoConsoleChange(benchmark::State& state)
{
    changeAndPaint(state, K::Lumara);
}

// The home's gradient, show button face and five tiles, drawn by one component.
class BareHome final : public juce::Component
{
public:
    BareHome()
    {
        icon = createDrawableFromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="69" height="69">
<circle cx="34.5" cy="34.5" r="22" fill="none" stroke="#ffffff" stroke-width="6"/></svg>)");
        setOpaque(true);
        setSize(889, 649);
    }

    void paint(juce::Graphics& g) override
    {
        g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff212121), 0.0f, juce::Colours::black, 649.0f));
        g.fillAll();
        g.setColour(juce::Colour(0xff292929));
        g.fillRoundedRectangle(18.0f, 21.0f, 165.0f, 55.0f, 10.0f);
        g.setColour(juce::Colour(0xff949494));
        g.setFont(getAppFont(0, 20.0f));
        g.drawText(flip ? "Studio" : "Concert", 78, 33, 67, 30, juce::Justification::centredLeft, true);
        const char* texts[] = { "SCENE BUILDER", "AUDIO MIXER", "DEVICE CONFIGURATION", "AUTO SWITCHING",
                                "STREAM PROFILES" };
        for (int i = 0; i < 5; ++i)
        {
            const float x = 18.0f + float(i % 3) * 281.0f, y = i < 3 ? 97.0f : 303.0f;
            g.setColour(juce::Colour(0xff3d3d3d));
            g.fillRect(x + 1.0f, y + 151.0f, 256.0f, 34.0f);
            g.setColour(juce::Colours::white);
            g.setFont(GetLumaraFont(16.0f).boldened());
            g.drawText(texts[i], juce::Rectangle<float>(x + 1.0f, y + 151.0f, 256.0f, 34.0f),
                       juce::Justification::centred, true);
            juce::Path body;
            body.addRoundedRectangle(x + 2.0f, y + 2.0f, 254.0f, 151.0f, 6.0f, 6.0f, true, true, false, false);
            g.setColour(juce::Colours::black);
            g.fillPath(body);
            g.setColour(juce::Colour(0xff3d3d3d));
            g.strokePath(body, juce::PathStrokeType(3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            icon->drawWithin(g, { x + 95.0f, y + 41.0f, 68.0f, 68.0f }, juce::RectanglePlacement::centred, 1.0f);
        }
    }

    bool flip = false;
    std::unique_ptr<juce::Drawable> icon;
};

void BareHomeChange(benchmark::State& state)
{
    world();
    BareHome page;
    for (auto _ : state)
    {
        page.flip = !page.flip;
        auto image = page.createComponentSnapshot(page.getLocalBounds(), false);
        benchmark::DoNotOptimize(image);
    }
}

std::vector<std::string> fiveHundredOutputs()
{
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i)
        names.push_back("Output device " + std::to_string(i));
    return names;
}

void RefreshOutputList(benchmark::State& state)
{
    auto& w = world();
    w.audio.setOutputs(fiveHundredOutputs(), "Output device 250");
    auto& page = *w.main->appSettings;
    for (auto _ : state)
        page.RefreshOutputList("Output device 250");
}

void BareComboBox(benchmark::State& state)
{
    world();
    juce::ComboBox box;
    const auto names = fiveHundredOutputs();
    for (auto _ : state)
    {
        box.clear(juce::dontSendNotification);
        for (size_t i = 0; i < names.size(); ++i)
            box.addItem(juce::String(names[i]), int(i) + 1);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == "Output device 250")
                box.setSelectedId(int(i) + 1, juce::sendNotificationAsync);
    }
}

} // namespace

BENCHMARK(KarstMiniChange)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConsoleChange)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BarePageChange)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(VideoConsoleChange)
    ->Iterations(1)
    ->Repetitions(200)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BareHomeChange)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefreshOutputList)
    ->Iterations(1)
    ->Repetitions(200)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BareComboBox)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Arg 1: the show window opened by a click on the show button.
void IdleVideoConsoleHome(benchmark::State& state)
{
    auto& w = world();
    const UID stage = w.claim(UID(K::Lumara, 201), "Stage");
    auto& home = w.main->rightPanel->getSettingsPage().getLumaraSettings();
    auto& button = *home.showButton;
    const bool withWindow = state.range(0) == 1;
    // The record is no listed device: nothing stands over the page.
    w.main->noDevicesOverlay->setVisible(false);
    w.engine->settingsPageDevice.set(stage);
    bool homeShowing = false, windowShowing = false;
    testing_support::idleWith(state, *w.main, { 20, 20, 1280, 800 }, {}, [&] {
        homeShowing = home.isShowing();
        if (withWindow)
            testing_support::clickThroughPeer(
                *w.main->getPeer(), w.main->getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat());
        windowShowing = testing_support::pumpUntil([&] { return button.getWindow().isShowing(); },
                                                   withWindow ? 3000 : 0);
    });
    state.counters["homeShowing"] = homeShowing ? 1 : 0;
    state.counters["showWindowShowing"] = windowShowing ? 1 : 0;
    if (withWindow)
        button.getWindow().closeButtonPressed();
    w.engine->settingsPageDevice.set(UID());
}
BENCHMARK(IdleVideoConsoleHome)->ArgName("window")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void IdleBareComponent(benchmark::State& state)
{
    world();
    juce::Component bare;
    testing_support::idleWith(state, bare, { 20, 20, 1280, 800 });
}
BENCHMARK(IdleBareComponent)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace {

int countTree(const juce::Component& c)
{
    int n = 1;
    for (auto* child : c.getChildren())
        n += countTree(*child);
    return n;
}

double msOf(const std::function<void()>& step)
{
    const auto began = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A filled rectangle, as plain as a child gets.
struct BareChild final : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff171717)); }
};

void AudioMixerClickToPaint(benchmark::State& state)
{
    auto& w = world();
    const UID stage = w.claim(UID(K::Lumara, 202), "Mixer");
    auto& info = GetLumaraInfo(*w.session, stage);
    for (int i = 0; i < 9; ++i)
    {
        info.audioSources[std::size_t(i)].position.set(i);
        info.audioSources[std::size_t(i)].enabled.set(true);
    }
    auto& window = *w.main->rightPanel->getSettingsPage().getLumaraSettings().audioMixerWindow;
    const auto at = showHomeOf(w, stage, LumaraSettings::audioMixerTab);
    testing_support::pumpFor(500);

    // The bare side: the window's size, as many components.
    const int components = countTree(window);
    juce::Component bare;
    bare.setOpaque(true);
    bare.setSize(window.getWidth(), window.getHeight());
    std::vector<std::unique_ptr<BareChild>> children;
    for (int i = 1; i < components; ++i)
    {
        children.push_back(std::make_unique<BareChild>());
        children.back()->setBounds((i * 37) % (bare.getWidth() - 40), (i * 23) % (bare.getHeight() - 20), 40, 20);
        bare.addAndMakeVisible(*children.back());
    }

    std::vector<double> mixerMs, bareMs;
    bool shown = true;
    for (auto _ : state)
    {
        mixerMs.push_back(msOf([&] {
            testing_support::clickThroughPeer(*w.main->getPeer(), at);
            if (auto* peer = window.getPeer())
                peer->performAnyPendingRepaintsNow();
        }));
        state.SetIterationTime(mixerMs.back() / 1000.0);
        const auto& strips = window.content->mixerPanel->strips;
        shown = shown && window.isShowing()
                && std::count_if(strips.begin(), strips.end(), [](auto& s) { return s->isVisible(); }) == 9;
        window.closeButtonPressed();
        testing_support::pumpFor(50);

        bareMs.push_back(msOf([&] {
            bare.addToDesktop(0);
            bare.setVisible(true);
            bare.getPeer()->performAnyPendingRepaintsNow();
        }));
        bare.removeFromDesktop();
        testing_support::pumpFor(50);
    }
    state.counters["first_ms"] = mixerMs.front();
    state.counters["mixer_median_ms"] = medianOf(mixerMs);
    state.counters["bare_median_ms"] = medianOf(bareMs);
    state.counters["ratio"] = medianOf(mixerMs) / std::max(medianOf(bareMs), 1e-9);
    state.counters["components"] = components;
    if (!shown)
        state.SkipWithError("the mixer window did not show its nine strips");
    w.main->removeFromDesktop();
    w.engine->settingsPageDevice.set(UID());
}
} // namespace

BENCHMARK(AudioMixerClickToPaint)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

namespace {

// What /proc/PID/status says of a process ("self" or its id): resident
// memory in MB, its anonymous part, and the threads.
struct Resident
{
    double mb = 0.0, anonymousMb = 0.0;
    int threads = 0;
};

Resident residentOf(const std::string& pid)
{
    Resident r;
    std::ifstream in("/proc/" + pid + "/status");
    std::string key;
    while (in >> key)
    {
        if (key == "VmRSS:")
            in >> r.mb;
        else if (key == "RssAnon:")
            in >> r.anonymousMb;
        else if (key == "Threads:")
            in >> r.threads;
        in.ignore(1 << 16, '\n');
    }
    r.mb /= 1024.0;
    r.anonymousMb /= 1024.0;
    return r;
}

// The resident part, in MB, of this process's mappings of the files that
// counts takes, each with the nameless mapping right after its last one
// (a library's zeroed data).
double residentOfFiles(const std::function<bool(const std::string&)>& counts)
{
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool counted = false, fileCounted = false;
    unsigned long long end = 0;
    double kb = 0.0;
    while (std::getline(in, line))
    {
        const auto space = line.find(' '), dash = line.find('-');
        if (space == std::string::npos || dash > space)
        {
            if (counted && line.rfind("Rss:", 0) == 0)
                kb += std::stod(line.substr(4));
            continue;
        }
        const auto low = std::stoull(line.substr(0, dash), nullptr, 16);
        const auto path = line.find('/');
        if (path != std::string::npos)
            counted = fileCounted = counts(line.substr(path));
        else
            counted = fileCounted && low == end && line.find('[') == std::string::npos;
        if (path == std::string::npos)
            fileCounted = false;
        end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
    }
    return kb / 1024.0;
}

double residentOfFilesNamed(const std::string& part)
{
    return residentOfFiles([&](const std::string& path) { return path.find(part) != std::string::npos; });
}

// The files this process maps.
std::set<std::string> mappedFiles()
{
    std::set<std::string> files;
    std::ifstream in("/proc/self/maps");
    for (std::string line; std::getline(in, line);)
        if (const auto path = line.find('/'); path != std::string::npos)
            files.insert(line.substr(path));
    return files;
}

std::string mappedFileNamed(const std::string& part)
{
    for (const auto& file : mappedFiles())
        if (file.find(part) != std::string::npos)
            return file;
    return {};
}

// What a fresh process (python3's, which has nothing of it) takes in
// resident memory by loading library alone: relocations, static
// constructors and the pages they touch.
Resident loadedAlone(const std::string& library)
{
    const char* const script = R"(import ctypes, sys
def status():
    fields = dict(line.split(':', 1) for line in open('/proc/self/status'))
    return int(fields['VmRSS'].split()[0]), int(fields['RssAnon'].split()[0])
before = status()
ctypes.CDLL(sys.argv[1])
after = status()
print(after[0] - before[0], after[1] - before[1])
)";
    Resident r;
    if (library.empty())
        return r;
    const auto run = testing_support::runCapturing({ "/usr/bin/python3", "-c", script, library });
    std::istringstream out(run.output);
    double kb = 0.0, anonymousKb = 0.0;
    if (run.status == std::optional<int>(0) && out >> kb >> anonymousKb)
    {
        r.mb = kb / 1024.0;
        r.anonymousMb = anonymousKb / 1024.0;
    }
    return r;
}

// Read after what was let go has settled.
Resident settled()
{
    testing_support::pumpFor(3000);
    return residentOf("self");
}

// stream: 1 with the console's picture playing (1920 x 1080, 30 frames a
// second from GStreamer's RTSP server on loopback), 0 with none.
void SceneBuilderOpenAndClosed(benchmark::State& state)
{
    const bool streaming = state.range(0) == 1;
    // What the renderer loads stays for the rest of the process: a second
    // run in one process would start where the first one's closing left it.
    if (residentOfFilesNamed("libLLVM") > 0.0)
        return state.SkipWithError("run each alone: the software renderer is loaded already");
    std::unique_ptr<testing_support::RtspTestServer> server;
    if (streaming)
        server.reset(preview_bench::makeHdStreamServer("127.0.0.2", 10));
    if (streaming && server == nullptr)
        return state.SkipWithError("the RTSP server or its clip could not be made");

    // The anchor first, at rest on the display before anything of ours opens.
    const auto beside =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("bare_juce_app");
    auto bare = testing_support::TestProcess::start({ beside.getFullPathName().toStdString() });
    if (bare == nullptr)
        return state.SkipWithError("tests/app/bare_juce_app is not beside this binary");
    const auto shown = [&] {
        const auto found = testing_support::runCapturing(
            { "/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(bare->pid()) });
        return found.status == 0 && !found.output.empty();
    };
    if (!testing_support::pumpUntil(shown, testing_support::boundedWaitMs(20000)))
        return state.SkipWithError("the bare application's window did not show");
    testing_support::pumpFor(3000);
    const auto anchor = residentOf(std::to_string(bare->pid()));
    bare.reset();

    auto& w = world();
    const UID stage = w.claim(UID(K::Lumara, 203), "Builder");
    if (streaming)
        w.session->GetLumaraDevices().SetDevice(stage.unit(), { "Builder", "127.0.0.2" });
    auto& window = *w.main->rightPanel->getSettingsPage().getLumaraSettings().sceneBuilderWindow;
    const auto at = showHomeOf(w, stage, LumaraSettings::sceneBuilderTab);
    const auto before = settled();
    const auto filesBefore = mappedFiles();

    Resident open, closed, firstClosed;
    bool drawn = true, letGo = true;
    for (auto _ : state)
    {
        testing_support::clickThroughPeer(*w.main->getPeer(), at);
        auto& builder = *window.content;
        auto& stream = *builder.preview().previewSurface->streamingThread;
        drawn = drawn
                && testing_support::pumpUntil(
                    [&] { return builder.previewFramesRendered() > 0 && (!streaming || stream.framesDecoded > 30); },
                    testing_support::boundedWaitMs(20000));
        open = settled();
        window.closeButtonPressed();
        letGo = letGo && testing_support::pumpUntil([&] {
                    return !builder.previewContextAttached() && !stream.isThreadRunning();
                });
        closed = settled();
        if (firstClosed.threads == 0)
            firstClosed = closed;
    }
    const auto counters = [&](const char* name, const Resident& r) {
        state.counters[std::string(name) + "_MB"] = r.mb;
        state.counters[std::string(name) + "_anon_MB"] = r.anonymousMb;
        state.counters[std::string(name) + "_threads"] = r.threads;
    };
    counters("bare", anchor);
    counters("before", before);
    counters("open", open);
    counters("closed", closed);
    state.counters["first_closed_MB"] = firstClosed.mb;
    state.counters["first_closed_anon_MB"] = firstClosed.anonymousMb;
    state.counters["first_closed_threads"] = firstClosed.threads;
    state.counters["closed_over_before"] = closed.mb / std::max(before.mb, 1e-9);
    // What each opening after the first added.
    const double laterOpenings = std::max(1.0, double(state.iterations()) - 1.0);
    state.counters["grown_per_opening_MB"] = (closed.mb - firstClosed.mb) / laterOpenings;
    state.counters["grown_per_opening_anon_MB"] = (closed.anonymousMb - firstClosed.anonymousMb) / laterOpenings;
    // The floor: the libraries the first opening loaded that stay, LLVM
    // above all, which Mesa's llvmpipe needs and which is built never to
    // unload (its dynamic section says NODELETE); and what stays beside them.
    const double libraries = residentOfFiles([&](const std::string& path) { return filesBefore.count(path) == 0; });
    state.counters["closed_libLLVM_MB"] = residentOfFilesNamed("libLLVM");
    state.counters["closed_new_libraries_MB"] = libraries;
    state.counters["closed_rest_MB"] = closed.mb - before.mb - libraries;
    state.counters["floor_over_before"] = (before.mb + libraries) / std::max(before.mb, 1e-9);
    const auto alone = loadedAlone(mappedFileNamed("libLLVM"));
    state.counters["libLLVM_alone_MB"] = alone.mb;
    state.counters["libLLVM_alone_anon_MB"] = alone.anonymousMb;
    if (!drawn)
        state.SkipWithError("the Scene Builder's preview drew nothing");
    else if (!letGo)
        state.SkipWithError("the Scene Builder's context or stream stayed");
    w.main->removeFromDesktop();
    w.engine->settingsPageDevice.set(UID());
}

} // namespace

BENCHMARK(SceneBuilderOpenAndClosed)->ArgName("stream")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
