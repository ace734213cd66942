// Reading and loading a full "/show" text (7 scenes of 10 layers, 33
// enabled audio sources, every show-state section), beside libxml2's
// xmllint and Python's ElementTree parsing the same file. The outside ones
// are timed as whole process runs (start, parse, exit), ours in process.
#include "lumara/model/LumaraInfo.h"
#include "lumara/show/ShowMessage.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Times the show reader and loader against outside XML parsers on one generated show document.
// fullShowText() builds the document with the small text helpers; showText() keeps it in memory
// for the in-process benchmarks, and showFile() puts the same text on disk for the programs
// started through runProcess(). Both are made on first use and then shared, so every benchmark
// works on identical input. The in-process benchmarks separate reading from loading into a model,
// while the process ones include a bare interpreter start to subtract. The declaration below gives
// posix_spawn this process's environment to pass on.
extern char** environ;

namespace {

// Appends one <name>value</name> to out. Nothing is escaped, so a value holding & or < must arrive
// already written as an entity or the document stops being well formed.
void element(std::string& out, const char* name, const std::string& value)
{
    out += "<";
    out += name;
    out += ">" + value + "</";
    out += name;
    out += ">";
}

// Six significant digits with trailing zeros dropped, so 0.5 gives "0.5" and -3.0 gives "-3". The
// longest %.6g result, with sign and exponent, fits well within the 32 characters.
std::string number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

// Writes one element per name, with values that climb by 0.25 from a start set by seed. Seed 5
// gives -1.75, then -1.5, then -1.25. The modulo keeps results between -3 and 21 for any
// non-negative seed. The output depends only on the arguments, so repeated runs parse the same
// numbers.
void floats(std::string& out, std::initializer_list<const char*> names, int seed)
{
    for (const char* name : names)
        element(out, name, number((seed++ % 97) * 0.25 - 3.0));
}

// Builds the document by plain appending, in order. Many appends close one section and open the
// next in the same string, so moving or removing a section means adjusting the tags on both sides
// of it. Repeated entries are named value0, value1 and so on, counting from zero in each list.
std::string fullShowText()
{
    // The &amp; in the show name gives the reader an entity to decode inside an attribute.
    std::string t = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LmrShow name=\"Benchmark &amp; show\" "
                    "transition=\"fade\" transition_time=\"500\" frameRate=\"29.97\">";
    t += "<Streams><Stream name=\"Main\" enabled=\"true\" server=\"rtmp://a/b\" stream_key=\"k\" bit_rate=\"6000\" "
         "/></Streams><MediaFiles>";
    for (int n = 0; n < 7; ++n)
        t += "<File name=\"clip" + std::to_string(n) + ".mp4\" loop=\"true\" />";
    t += "</MediaFiles><Scenes>";
    for (int s = 0; s < 7; ++s)
    {
        t += "<Scene name=\"Scene " + std::to_string(s) + "\" transition=\"cut\"><VideoLayers>";
        // Ten layers share six inputs: l % 6 + 1 runs 1 to 6, then 1 to 4 again.
        for (int l = 0; l < 10; ++l)
            t += "<Layer source=\"videoInput|" + std::to_string(l % 6 + 1)
                 + "\" transform=\"0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080\" />";
        t += "</VideoLayers></Scene>";
    }
    t += "</Scenes>";

    element(t, "version", "12");
    t += "<VideoInputs size=\"dynamic\">";
    for (int n = 0; n < 6; ++n)
    {
        t += "<value" + std::to_string(n) + ">";
        element(t, "version", "1");
        element(t, "name", "Input " + std::to_string(n));
        // Four connector numbers over six inputs, so inputs 4 and 5 repeat "hdmi 1" and "hdmi 2".
        element(t, "type", "hdmi " + std::to_string(n % 4 + 1));
        element(t, "key_mode", "chroma");
        element(t, "key_colour", "65280");
        element(t, "key_layer", "mediaButton|2");
        element(t, "key_advanced", "true");
        element(t, "key_bypass", "false");
        // Passing the index as the seed shifts the whole run of values by 0.25 per input, so
        // neighbouring inputs don't carry identical settings.
        floats(t,
               { "chroma_hue", "chroma_a", "chroma_b", "chroma_key_lift", "chroma_key_gain", "chroma_luma_sup",
                 "chroma_luma_comp", "chroma_ycbcr_gain_x", "chroma_ycbcr_gain_y", "chroma_ycbcr_gain_z",
                 "chroma_lift" },
               n);
        element(t, "chroma_box_invert", "true");
        floats(t,
               { "chroma_box_gain", "chroma_box_softness", "chroma_box_edge_x", "chroma_box_edge_y",
                 "chroma_box_edge_width", "chroma_box_edge_height", "chroma_box_edge_corner_radius" },
               n);
        t += "</value" + std::to_string(n) + ">";
    }
    t += "</VideoInputs><Overlays size=\"dynamic\">";
    for (int n = 0; n < 7; ++n)
    {
        t += "<value" + std::to_string(n) + ">";
        element(t, "name", "Overlay " + std::to_string(n));
        element(t, "source", "image|/media/logo.png");
        element(t, "transform", "10 20 640 360 | 0 0 1920 1080 | 5 6 7 8 | 12");
        element(t, "fade_enable", "true");
        element(t, "fade_ms", "250");
        t += "</value" + std::to_string(n) + ">";
    }
    t += "</Overlays><NDISources size=\"dynamic\">";
    for (int n = 0; n < 4; ++n)
    {
        t += "<value" + std::to_string(n) + ">";
        element(t, "version", "2");
        element(t, "ptzEnabled", "true");
        element(t, "nameAndAddress", "CAM " + std::to_string(n) + "#|#10.0.0." + std::to_string(n + 2));
        t += "</value" + std::to_string(n) + ">";
    }
    t += "</NDISources><NDISender>";
    element(t, "version", "1");
    element(t, "outputType", "program");
    element(t, "multicastIP", "239.255.0.1");
    element(t, "multicastNetmask", "255.255.0.0");
    element(t, "multicastTTL", "32");
    element(t, "connection", "multicast");
    element(t, "hx", "h3");
    element(t, "videoCodec", "h265");
    element(t, "bitrate", "high");
    element(t, "audioCodec", "pcm");
    element(t, "groupNames", "public");
    t += "</NDISender><NDIReceiver>";
    element(t, "connection", "tcp");
    element(t, "groupNames", "public");
    t += "</NDIReceiver><NDIGeneral>";
    element(t, "version", "1");
    element(t, "discoveryIP", "10.0.0.1");
    element(t, "discoveryEnable", "true");
    element(t, "bridgeName", "Bridge");
    element(t, "bridgeIP", "10.0.0.2");
    element(t, "bridgePort", "5990");
    element(t, "bridgeEncryptionKey", "key");
    element(t, "bridgeEnable", "true");
    t += "</NDIGeneral><Developer>";
    element(t, "version", "2");
    t += "</Developer><AudioMixer>";
    element(t, "version", "4");
    t += "<audiosources size=\"dynamic\">";
    // The bulk of the text: each of the 33 sources carries 14 mixes and a full set of processing
    // sections, which makes 462 mix entries in total.
    for (int n = 0; n < 33; ++n)
    {
        t += "<value" + std::to_string(n) + ">";
        element(t, "version", "2");
        element(t, "enabled", "true");
        element(t, "position", std::to_string(n));
        element(t, "name", "Source " + std::to_string(n));
        // Levels run from -20 for the first source to 12 for the last, covering negative, zero and
        // positive integers.
        element(t, "level", std::to_string(n - 20));
        element(t, "listen", "false");
        element(t, "type", "2");
        element(t, "p48", "true");
        t += "<mixes size=\"dynamic\">";
        for (int j = 0; j < 14; ++j)
        {
            t += "<value" + std::to_string(j) + ">";
            element(t, "level", number(j * 0.5));
            // Mutes mixes 0, 3, 6, 9 and 12, while link below is true on the even ones, so the two
            // flags occur in all four combinations.
            element(t, "mute", j % 3 == 0 ? "true" : "false");
            element(t, "disabled", "false");
            element(t, "link", j % 2 == 0 ? "true" : "false");
            t += "</value" + std::to_string(j) + ">";
        }
        t += "</mixes><channelprocessing><dsp>";
        element(t, "version", "1");
        element(t, "depth", "10");
        element(t, "sparkle", "20");
        element(t, "punch", "30");
        element(t, "advanced", "true");
        element(t, "enabled", "true");
        t += "</dsp><eq><on>true</on><lowOn>true</lowOn>";
        floats(t, { "lowShelf", "lowGain", "lowQ" }, n);
        element(t, "midOn", "true");
        floats(t, { "midBell", "midGain", "midQ" }, n);
        element(t, "highOn", "true");
        floats(t, { "highBell", "highGain", "highQ" }, n);
        t += "</eq><hpf><on>true</on>";
        floats(t, { "frequency", "slope" }, n);
        t += "</hpf><noiseGate><on>true</on>";
        floats(t, { "threshold", "attack", "hold", "release", "range", "hysteresis" }, n);
        t += "</noiseGate><compressor><on>true</on>";
        floats(t, { "threshold", "ratio", "attack", "release", "gain" }, n);
        t += "</compressor><deesser><on>true</on>";
        floats(t, { "threshold", "ratio", "attack", "release", "gain", "frequency" }, n);
        t += "</deesser><exciter><on>true</on>";
        floats(t, { "aGTune", "aGMix", "dWDrive", "dWTune" }, n);
        t += "</exciter><panning><on>true</on>";
        floats(t, { "pan", "panL", "panR" }, n);
        t += "</panning></channelprocessing>";
        // Only sources 3 and 4 carry this section, so the text has sources both with and without
        // it.
        if (n == 3 || n == 4)
            t += "<nonvolatilewireless><txrfid>TX" + std::to_string(n) + "</txrfid></nonvolatilewireless>";
        t += "</value" + std::to_string(n) + ">";
    }
    t += "</audiosources><audiosettings>";
    element(t, "version", "9");
    element(t, "phones1type", "1");
    element(t, "phones2type", "2");
    element(t, "rec_multi", "1");
    element(t, "usb_multi", "1");
    element(t, "fixed_level", "true");
    t += "<outputmixselections size=\"dynamic\">";
    for (int j = 0; j < 13; ++j)
        element(t, ("value" + std::to_string(j)).c_str(), std::to_string(j));
    t += "</outputmixselections>";
    element(t, "rec_bypass_proc", "true");
    element(t, "hdmi_out_enabled", "true");
    for (const char* name : { "scenes_audio_masks", "media_audio_masks", "inputs_audio_masks" })
    {
        t += std::string("<") + name + " size=\"dynamic\">";
        // The ull constant keeps the product in 64 bits. Even the first mask, 78187493520, is too
        // large for 32 bits, so these values need a reader that handles wide integers.
        for (int k = 0; k < 7; ++k)
            element(t, ("value" + std::to_string(k)).c_str(), std::to_string(0x1234567890ull * (k + 1)));
        t += std::string("</") + name + ">";
    }
    element(t, "usb_bypass_proc", "true");
    element(t, "pgm_record_mode", "1");
    t += "</audiosettings><masterlevelon><on>true</on>";
    floats(t, { "threshold", "ratio", "attack", "release", "gain" }, 3);
    t += "</masterlevelon><masteraudiodelay><on>true</on><displayUnit>1</displayUnit><valueMs>40</valueMs>"
         "</masteraudiodelay><autoswitching>";
    element(t, "version", "1");
    element(t, "min_hold", "2");
    t += "<autoswitch_items size=\"dynamic\">";
    // One bit per item, from 1 for item 0 up to 4096 for item 12.
    for (int k = 0; k < 13; ++k)
        t += "<value" + std::to_string(k) + "><enabled>true</enabled><priority>1</priority><links_mask>"
             + std::to_string(1ull << k) + "</links_mask></value" + std::to_string(k) + ">";
    t += "</autoswitch_items></autoswitching></AudioMixer></LmrShow>\n";
    return t;
}

// Converted once, on the first call; later calls return the same string, which lives until the
// program ends.
const juce::String& showText()
{
    static const juce::String text = juce::String::fromUTF8(fullShowText().c_str());
    return text;
}

// The show text in a file for the outside programs, written once and
// removed at exit.
struct ShowFile
{
    // The path initialiser below runs before this body although it is declared later, so the name
    // is ready here. The temporary stream is flushed and closed at the end of the statement, so
    // the file is complete before a child process opens it. The process id in the name keeps
    // simultaneous runs from sharing a file.
    ShowFile() { std::ofstream(path, std::ios::binary) << fullShowText(); }
    ~ShowFile() { std::remove(path.c_str()); }
    std::string path = "/tmp/orvane_show_benchmark_" + std::to_string(getpid()) + ".xml";
};

// The file appears only when a benchmark first asks for it. The callers do so while building their
// argument lists, ahead of the timed loop, so writing it is not measured.
const std::string& showFile()
{
    static const ShowFile file;
    return file.path;
}

// Runs one program to completion and returns true only for a normal exit with status 0; a failed
// start, a failed wait, a death by signal or another exit code all give false. argv must not be
// empty, and argv[0] must be a path, because posix_spawn does not search PATH.
bool runProcess(const std::vector<std::string>& argv)
{
    // These pointers borrow the strings in argv, which outlive the call. The cast only satisfies
    // posix_spawn's signature, and the closing null marks the end of the list.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    // Waiting puts the child's whole life inside the measured time and also reaps it, so no
    // zombies pile up over many iterations.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ShowMessageRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new message each time, so no iteration profits from storage filled by the one before.
        // Its construction and destruction are part of the measured time.
        ShowMessage message;
        if (readShowMessage(showText(), message).failed())
            state.SkipWithError("the show text was refused");
        // Makes the result count as used, so the optimiser cannot drop the work that produced it.
        benchmark::DoNotOptimize(message.archiveText.data());
    }
    // A plain count, not a rate: the UTF-8 size of the text, to set beside the time.
    state.counters["bytes"] = static_cast<double>(showText().getNumBytesAsUTF8());
}
BENCHMARK(BM_ShowMessageRead)->Unit(benchmark::kMillisecond);

// A first show into a fresh model: every member changes.
void BM_ShowMessageReadAndLoadIntoFreshModel(benchmark::State& state)
{
    // Declared ahead of the models so that JUCE's message system is up before the first is built
    // and still there when the last is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
    {
        // Building and destroying the model happen with the clock stopped, leaving reading and
        // loading to be measured. The || means loading is tried only after a successful read.
        state.PauseTiming();
        auto model = std::make_unique<LumaraInfo>();
        state.ResumeTiming();
        ShowMessage message;
        if (readShowMessage(showText(), message).failed() || LoadShowMessage(message, *model).failed())
            state.SkipWithError("the show was not loaded");
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowMessageReadAndLoadIntoFreshModel)->Unit(benchmark::kMillisecond);

// The same show again: nothing changes, nothing notifies.
void BM_ShowMessageReadAndLoadAgain(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LumaraInfo model;
    ShowMessage first;
    // The untimed first load brings the model to the state that every timed pass repeats. Each
    // pass still parses the whole text, so its time beyond BM_ShowMessageRead is roughly the cost
    // of a load that finds nothing new.
    if (readShowMessage(showText(), first).failed() || LoadShowMessage(first, model).failed())
        state.SkipWithError("the show was not loaded");
    for (auto _ : state)
    {
        ShowMessage message;
        if (readShowMessage(showText(), message).failed() || LoadShowMessage(message, model).failed())
            state.SkipWithError("the show was not loaded");
    }
}
BENCHMARK(BM_ShowMessageReadAndLoadAgain)->Unit(benchmark::kMillisecond);

void BM_XmllintProcess(benchmark::State& state)
{
    // --noout makes xmllint parse without printing the document, so output is not timed.
    const std::vector<std::string> argv = { "/usr/bin/xmllint", "--noout", showFile() };
    for (auto _ : state)
        if (!runProcess(argv))
            state.SkipWithError("xmllint failed");
}
// Real time is needed because the work happens in a child: this process's own CPU time would cover
// little more than starting it and waiting, and would mislead the choice of iteration count.
BENCHMARK(BM_XmllintProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ElementTreeProcess(benchmark::State& state)
{
    // With -c, Python puts "-c" in sys.argv[0], so the file path that follows the script is
    // sys.argv[1].
    const std::vector<std::string> argv = { "/usr/bin/python3", "-c",
                                            "import sys, xml.etree.ElementTree as ET; ET.parse(sys.argv[1])",
                                            showFile() };
    for (auto _ : state)
        if (!runProcess(argv))
            state.SkipWithError("ElementTree failed");
}
BENCHMARK(BM_ElementTreeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The interpreter's start and exit alone, to read the parse out of the above.
void BM_PythonStartOnlyProcess(benchmark::State& state)
{
    // Imports the same module as the ElementTree run, so import cost cancels out in the
    // subtraction and what remains is mostly reading and parsing the file.
    const std::vector<std::string> argv = { "/usr/bin/python3", "-c", "import xml.etree.ElementTree" };
    for (auto _ : state)
        if (!runProcess(argv))
            state.SkipWithError("python3 failed");
}
BENCHMARK(BM_PythonStartOnlyProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
