// Outside XML files at their caps, each read the way the program reads it
// beside the bounded reader's own parse of the same text, one after the
// other in every iteration (the parse first in every other one), so both see
// the same machine:
//   - a settings file of 16 MiB, read by ApplicationSettings from the file
//     (its values in order, the program's keys bound), as at start-up;
//   - a show recording's Meta.xml of 1 MiB, read by the library's scan of
//     its "Mixara" folder (from the new folder to the list), and rewritten
//     by a rename, on the message thread.
// Shapes, each filling the file to its cap around what the program reads:
//   values      VALUE elements of ordinary names and values (settings only)
//   children    empty elements side by side
//   attributes  one element of attributes, a thousand names over and over
// Counters: read_ms, parse_ms (XmlTree::read of the file's text, its tree
// freed), ratio (their sums), ratio_median (of the iterations' ratios,
// which a burst of load on a shared machine moves least).
//
// Built with -DORVANE_BENCHMARKS=ON; in the sandbox, which gives the scan's
// message loop a display:
//   unshare -n -- scripts/sandbox build/<dir>/tests/app/app_xml_file_benchmarks
#include "app/ApplicationSettings.h"
#include "assembly/AudioFormatRegistry.h"
#include "common/XmlElementOf.h"
#include "common/XmlReader.h"
#include "engine/OutputDeviceWatcher.h"
#include "library/OrvaneContents.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/JuceBenchmarkMain.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t settingsCap = static_cast<std::size_t>(ApplicationSettings::maxFileBytes);
constexpr std::size_t metaCap = 1024 * 1024;
// As the settings and the scan read them.
constexpr XmlLimits settingsLimits { settingsCap, 64, std::numeric_limits<std::size_t>::max(), true,
                                     ApplicationSettings::maxNames };
constexpr XmlLimits metaLimits { metaCap, 64, std::numeric_limits<std::size_t>::max(), true, 1024 };

enum Shape
{
    values,
    children,
    attributes
};
const char* const shapeNames[] = { "values", "children", "attributes" };

double msSince(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// head + pieces from next(i) + tail, as many pieces as fit in cap bytes.
std::string filled(const std::string& head, const std::string& tail, std::size_t cap,
                   const std::function<std::string(std::size_t)>& next)
{
    std::string text = head;
    text.reserve(cap);
    for (std::size_t i = 0;; ++i)
    {
        const auto piece = next(i);
        if (text.size() + piece.size() + tail.size() > cap)
            break;
        text += piece;
    }
    return text + tail;
}

std::string attributeOf(std::size_t i)
{
    return " a" + std::to_string(i % 1000) + "=\"" + std::to_string(i) + "\"";
}

// The program's own keys with the texts it would write back, so that a read
// changes nothing.
std::string settingsHead()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
           "  <VALUE name=\"Mixara2Ip\" val=\"\"/>\n  <VALUE name=\"Mixara2Port\" val=\"1234\"/>\n"
           "  <VALUE name=\"SkipOrvaneUpdate\" val=\"\"/>\n  <VALUE name=\"DontAskAutomount\" val=\"0\"/>\n"
           "  <VALUE name=\"DontCheckManifest\" val=\"0\"/>\n  <VALUE name=\"DontShowLMRAutoSwitching\" val=\"0\"/>\n"
           "  <VALUE name=\"lastLMRMediaPath\" val=\"\"/>\n  <VALUE name=\"TidelCustomMix\" val=\"\"/>\n";
}

std::string settingsText(Shape shape)
{
    const std::string tail = "</PROPERTIES>\n";
    switch (shape)
    {
        case values:
            return filled(settingsHead(), tail, settingsCap, [](std::size_t i) {
                return "  <VALUE name=\"Recent" + std::to_string(i) + "\" val=\"/home/user/Shows/Show "
                       + std::to_string(i) + ".lmrshow\"/>\n";
            });
        case children:
            return filled(settingsHead(), tail, settingsCap, [](std::size_t) { return std::string("<a/>"); });
        case attributes:
            return filled(settingsHead() + "  <VALUE name=\"Wide\" val=\"x\"", "/>\n" + tail, settingsCap,
                          attributeOf);
    }
    return {};
}

// A Meta.xml as the program writes it (JUCE's default format, made of the
// accepted text), so that a rename rewrites it at the size it had: the
// shape's items in "extra".
std::string metaTextOf(Shape shape, std::size_t items)
{
    std::string text = "<cereal><value0><name>Take 1</name><multichannel>false</multichannel><colour>3</colour>"
                       "<showUUID>u-1</showUUID><extra";
    if (shape == attributes)
    {
        for (std::size_t i = 0; i < items; ++i)
            text += attributeOf(i);
        text += "/>";
    }
    else
    {
        text += ">";
        for (std::size_t i = 0; i < items; ++i)
            text += "<e/>";
        text += "</extra>";
    }
    text += "</value0></cereal>";
    XmlLimits limits = metaLimits;
    limits.maxBytes = text.size();
    const auto written = xmlElementOf(XmlTree::read(text, limits).root());
    return written != nullptr ? written->toString().toStdString() : std::string();
}

// The largest such text below the cap, with room for longer names.
std::string metaText(Shape shape)
{
    const std::size_t room = metaCap - 64;
    const auto base = metaTextOf(shape, 0).size();
    std::size_t items = 1000;
    auto text = metaTextOf(shape, items);
    for (int round = 0; round < 4 && text.size() != room; ++round)
    {
        items = items * (room - base) / (text.size() - base);
        text = metaTextOf(shape, items);
        while (text.size() > room)
            text = metaTextOf(shape, items -= 1 + items / 1000);
    }
    return text;
}

// The two times of every iteration, the parse's first in every other one.
class Timings
{
public:
    // read and parse each give their time in ms; a negative one failed.
    bool add(const std::function<double()>& read, const std::function<double()>& parse)
    {
        const bool parseFirst = ratios.size() % 2 == 1;
        const double p1 = parseFirst ? parse() : 0.0;
        const double r = read();
        const double p = parseFirst ? p1 : parse();
        if (r < 0 || p < 0)
            return false;
        readMs += r;
        parseMs += p;
        ratios.push_back(r / p);
        last = r;
        return true;
    }
    double lastReadMs() const { return last; }

    void report(benchmark::State& state)
    {
        std::sort(ratios.begin(), ratios.end());
        const auto n = static_cast<double>(ratios.size());
        state.counters["read_ms"] = readMs / n;
        state.counters["parse_ms"] = parseMs / n;
        state.counters["ratio"] = readMs / parseMs;
        state.counters["ratio_median"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    }

private:
    double readMs = 0, parseMs = 0, last = 0;
    std::vector<double> ratios;
};

// The bounded reader's parse of text, its tree freed: ms, or -1 when refused.
double parseMs(const std::string& text, const XmlLimits& limits)
{
    const auto start = Clock::now();
    const bool read = XmlTree::read(text, limits).wasRead();
    return read ? msSince(start) : -1.0;
}

void BM_ReadSettingsFile(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    const auto text = settingsText(shape);
    testing_support::TempFolder temp;
    const juce::File file(temp.file("Mixara App.settings"));
    if (!file.replaceWithData(text.data(), text.size()))
        return state.SkipWithError("the settings file could not be written");
    FakeAudioSystem audio { { "Speakers" }, "Speakers" };
    OutputDeviceWatcher watcher { audio, {} };
    ManualClock clock;
    Timings timings;
    for (auto _ : state)
    {
        // Freed after the time is taken: the program's settings live as long
        // as it runs.
        std::unique_ptr<ApplicationSettings> settings;
        const auto read = [&] {
            const auto start = Clock::now();
            settings = std::make_unique<ApplicationSettings>(watcher, clock, file);
            const double ms = msSince(start);
            return settings->loadedCleanly() ? ms : -1.0;
        };
        if (!timings.add(read, [&] { return parseMs(text, settingsLimits); }))
            return state.SkipWithError("the settings file was not read");
        state.SetIterationTime(timings.lastReadMs() / 1e3);
    }
    timings.report(state);
    state.counters["bytes"] = static_cast<double>(text.size());
}

// A console's recording folder of one recording, its Meta.xml of the shape.
class ShowFolder
{
public:
    explicit ShowFolder(Shape shape) : text(metaText(shape))
    {
        namespace fs = std::filesystem;
        std::error_code error;
        const auto recording = root() + "/Take 1";
        if (!fs::create_directories(recording, error)
            || !testing_support::writeSilentWav(juce::File(recording + "/Stereo Mix.wav"), 4800, 48000.0, 2))
            return;
        made = juce::File(meta()).replaceWithData(text.data(), text.size());
    }

    bool ready() const { return made; }
    std::string root() const { return temp.file("Mixara"); }
    std::string meta() const { return root() + "/Take 1/Meta.xml"; }
    std::string namesFile() const { return temp.file("names.settings"); }
    const std::string& original() const { return text; }

private:
    testing_support::TempFolder temp;
    std::string text;
    bool made = false;
};

// The program's library over the show folder.
class ShowLibrary
{
public:
    explicit ShowLibrary(const ShowFolder& folder) : root(folder.root())
    {
        registerOrvaneAudioFormats(formats);
        OrvaneContents::Options options;
        options.namesFile = juce::File(folder.namesFile());
        contents = std::make_unique<OrvaneContents>(formats, options);
        listed = contents->contentsChanged.connect([this](int n) {
            if (n >= 0)
                size = n;
        });
    }

    // From the new folder to its list of one recording: ms, or -1.
    double scan()
    {
        size.reset();
        const auto start = Clock::now();
        contents->rootPath.setAlways(juce::String(root));
        if (!testing_support::pumpUntil([this] { return size.has_value(); }) || *size != 1)
            return -1.0;
        return msSince(start);
    }

    OrvaneContents& library() { return *contents; }

private:
    juce::AudioFormatManager formats;
    std::unique_ptr<OrvaneContents> contents;
    std::string root;
    std::optional<int> size;
    sigslot::scoped_connection listed;
};

// The scan over the folder beside the parse of its Meta.xml.
void BM_ScanShowRecording(benchmark::State& state)
{
    ShowFolder folder(static_cast<Shape>(state.range(0)));
    if (!folder.ready())
        return state.SkipWithError("the show folder could not be made");
    ShowLibrary library(folder);
    Timings timings;
    for (auto _ : state)
    {
        if (!timings.add([&] { return library.scan(); }, [&] { return parseMs(folder.original(), metaLimits); }))
            return state.SkipWithError("the show recording was not listed");
        state.SetIterationTime(timings.lastReadMs() / 1e3);
    }
    timings.report(state);
    state.counters["bytes"] = static_cast<double>(folder.original().size());
}

// A rename of the listed recording, which reads and rewrites its Meta.xml
// on the message thread, beside the parse of the text it read.
void BM_RenameShowRecording(benchmark::State& state)
{
    ShowFolder folder(static_cast<Shape>(state.range(0)));
    if (!folder.ready())
        return state.SkipWithError("the show folder could not be made");
    ShowLibrary library(folder);
    if (library.scan() < 0)
        return state.SkipWithError("the show recording was not listed");
    auto& contents = library.library();
    contents.selectedIndex.set(0);
    Timings timings;
    int renames = 0;
    for (auto _ : state)
    {
        const auto before = testing_support::readWhole(folder.meta());
        const auto rename = [&] {
            const auto start = Clock::now();
            contents.selectedName.set("Take " + juce::String(++renames + 1));
            const double ms = msSince(start);
            return testing_support::readWhole(folder.meta()) != before ? ms : -1.0;
        };
        if (!timings.add(rename, [&] { return parseMs(before, metaLimits); }))
            return state.SkipWithError("the rename did not rewrite Meta.xml");
        state.SetIterationTime(timings.lastReadMs() / 1e3);
    }
    timings.report(state);
}

// Each benchmark over its shapes, named by the shape.
const bool registered = [] {
    struct Row
    {
        const char* name;
        void (*run)(benchmark::State&);
        std::vector<Shape> shapes;
        int iterations;
    };
    const Row rows[] = {
        { "BM_ReadSettingsFile", BM_ReadSettingsFile, { values, children, attributes }, 10 },
        { "BM_ScanShowRecording", BM_ScanShowRecording, { children, attributes }, 20 },
        { "BM_RenameShowRecording", BM_RenameShowRecording, { children, attributes }, 20 },
    };
    for (const auto& row : rows)
        for (const Shape shape : row.shapes)
            benchmark::RegisterBenchmark((row.name + std::string("/") + shapeNames[shape]).c_str(), row.run)
                ->Arg(shape)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(row.iterations);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
