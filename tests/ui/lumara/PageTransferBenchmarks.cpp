// The pages' transfers with the fake video console "Stage" at 127.0.0.2 and
// OpenSSH's sshd as its file service, each beside OpenSSH's own sftp -b
// moving the same files with the same sshd, in one run:
//   LogDownloadRounds  the system page's two 100 MB log archives, from the
//                      offer's answer to the page's notice, beside sftp -b
//                      getting both
//   ShowExportRounds   LumaraShowExporter's 20 files of 50 MB (and the show
//                      and its checksum), from Start to exportFinished,
//                      beside sftp -b getting them
//   ShowImportRounds   LumaraShowImporter putting that exported folder back,
//                      from Start to importFinished, beside sftp -b putting
//                      the same files (the import's steps run on the session
//                      clock, advanced 100 ms each 2 ms, so its wait for the
//                      default show costs some 20 ms here)
// Each round runs ours then OpenSSH, so a load on the machine weighs on both
// alike; "ratio" is OpenSSH's best time over ours (goal: at least 0.8).
// OpenSSH is timed as a whole process run (start, key exchange, login,
// transfer, exit); ours logs in once, at the first round.
//
// Built with -DORVANE_BENCHMARKS=ON, run in the sandbox with the files in
// memory so that the disk times neither side:
//   TMPDIR=/dev/shm unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter=Rounds  (one line)
#include "lumara/model/LumaraTables.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FolderChooser.h"
#include "ui/lumara/shows/LumaraShowExporter.h"
#include "ui/lumara/shows/LumaraShowImporter.h"
#include "ui/lumara/system/LumaraSystemPanel.h"
#include "ui/lumara/system/LumaraSystemSections.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;

constexpr std::size_t archiveBytes = 100 * 1000 * 1000;
constexpr std::size_t mediaBytes = 50 * 1000 * 1000;
constexpr int mediaFiles = 20, rounds = 3;

// Incompressible, though neither side compresses.
void writeRandom(std::ofstream& out, std::size_t bytes, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> block(1 << 17);
    for (std::size_t written = 0; written < bytes; written += block.size() * 8)
    {
        for (auto& w : block)
            w = random();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min(block.size() * 8, bytes - written)));
    }
}

void writeRandomFile(const std::string& path, std::size_t bytes, std::uint64_t seed)
{
    std::ofstream out(path, std::ios::binary);
    writeRandom(out, bytes, seed);
}

// A 48 kHz 24-bit stereo WAV of noise, bytes long in all: media the
// importer's checks let through unconverted.
void writeWav(const std::string& path, std::size_t bytes, std::uint64_t seed)
{
    const auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += char((v >> (8 * i)) & 0xff);
        return s;
    };
    const auto data = std::uint32_t(bytes - 44);
    std::ofstream out(path, std::ios::binary);
    out << "RIFF" << le(data + 36, 4) << "WAVEfmt " << le(16, 4) << le(1, 2) << le(2, 2) << le(48000, 4)
        << le(48000 * 6, 4) << le(6, 2) << le(24, 2) << "data" << le(data, 4);
    writeRandom(out, data, seed);
}

std::string mediaName(int i)
{
    return "Track " + std::to_string(i + 1) + ".wav";
}

// Answers every folder question with folder, a message later.
class AnsweringChooser final : public FolderChooser
{
public:
    void chooseFolder(const juce::String&, const juce::File&, std::function<void(const juce::File&)> answer) override
    {
        juce::MessageManager::callAsync([answer = std::move(answer), f = folder] { answer(f); });
    }
    void chooseFile(const juce::String&, const juce::File&, const juce::String&,
                    std::function<void(const juce::File&)> answer) override
    {
        juce::MessageManager::callAsync([answer = std::move(answer)] { answer({}); });
    }
    juce::File folder;
};

// The rig outside a test: "Stage" on line, its sshd started.
struct TransferRig final : lumara_ui_test::LumaraFileServiceRig
{
    void TestBody() override {}
    using LumaraFileServiceRig::bind;
    using LumaraFileServiceRig::clock;
    using LumaraFileServiceRig::local;
    using LumaraFileServiceRig::mediaFolder;
    using LumaraFileServiceRig::model;
    using LumaraFileServiceRig::reportMediaFolder;
    using LumaraFileServiceRig::server;
    using LumaraFileServiceRig::session;
    using LumaraFileServiceRig::target;
    using LumaraFileServiceRig::TearDown;
    using LumaraFileServiceRig::tell;

    bool ready()
    {
        SetUp();
        return record != nullptr && record->lumaraOnline.get();
    }

    // OpenSSH's sftp -b running lines as the console's account: its
    // seconds, or -1 when it failed.
    double sftp(const std::vector<std::string>& lines)
    {
        const auto batch = scratch.file("batch");
        {
            std::ofstream out(batch, std::ios::trunc);
            for (const auto& line : lines)
                out << line << "\n";
        }
        std::vector<std::string> argv { "/usr/bin/sftp",       "-q", "-F", "/dev/null", "-b", batch, "-i",
                                        server.clientKeyFile() };
        for (const char* option :
             { "StrictHostKeyChecking=no", "UserKnownHostsFile=/dev/null", "BatchMode=yes", "Compression=no" })
        {
            argv.emplace_back("-o");
            argv.emplace_back(option);
        }
        argv.push_back(server.settings().account + "@127.0.0.2");
        const auto began = std::chrono::steady_clock::now();
        if (testing_support::runToFile(argv, scratch.file("sftp.out"), testing_support::boundedWaitMs(300000)) != 0)
            return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }

    testing_support::TempFolder scratch;
};

double secondsSince(std::chrono::steady_clock::time_point began)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// rounds rounds of ours then OpenSSH's; the time shown is ours. Either
// returns its seconds or a negative number when it failed.
template <typename Ours, typename OpenSsh>
void runRounds(benchmark::State& state, std::size_t bytes, Ours&& ours, OpenSsh&& openssh)
{
    double bestOurs = 0, bestOpenssh = 0;
    for (auto _ : state)
    {
        const double a = ours();
        const double b = openssh();
        if (a < 0 || b < 0)
        {
            state.SkipWithError(a < 0 ? "our transfer failed" : "sftp -b failed");
            return;
        }
        state.SetIterationTime(a);
        bestOurs = bestOurs == 0 ? a : std::min(bestOurs, a);
        bestOpenssh = bestOpenssh == 0 ? b : std::min(bestOpenssh, b);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["oursBestS"] = bestOurs;
    state.counters["opensshBestS"] = bestOpenssh;
    state.counters["ratio"] = bestOpenssh / bestOurs;
}

// The topmost alert answered with Return through its window.
[[nodiscard]] bool answerAlert()
{
    pumpFor(20);
    auto* alert = juce::Component::getCurrentlyModalComponent();
    if (alert == nullptr || !pumpUntil([&] { return alert->getPeer() != nullptr; }, 5000))
        return false;
    juce::Component::SafePointer<juce::Component> open(alert);
    alert->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    return pumpUntil([&] { return open == nullptr; }, 5000);
}

void LogDownloadRounds(benchmark::State& state)
{
    TransferRig rig;
    if (!rig.ready())
    {
        state.SkipWithError("the console or its sshd did not come up");
        return;
    }
    {
        const auto remote = rig.local(rig.server.home() + "/Documents/Kelm/LMR");
        testing_support::runToEnd({ "/usr/bin/mkdir", "-p", remote });
        std::vector<std::string> gets;
        const testing_support::TempFolder chosen, theirs;
        for (const auto* name : { "logs.tar.gz", "normal_logs.tar.gz" })
        {
            writeRandomFile(remote + "/" + name, archiveBytes, std::uint64_t(name[0]));
            gets.push_back("get " + (consoleBaseFolder() + name).toStdString() + " " + theirs.file(name));
        }
        rig.bind();
        rig.model().logs.crashlogs_present.set(true);
        AnsweringChooser chooser;
        chooser.folder = juce::File(juce::String(chosen.path()));
        setFolderChooser(&chooser);
        Property_Base<unsigned char> licences { 0 };
        LumaraSystemPanel page(*rig.session, rig.target, licences);
        page.setBounds(100, 100, 951, 631);
        page.addToDesktop(0);
        page.setVisible(true);
        page.mode.set(LumaraSystemPanel::Mode::Info);
        page.active.set(true);
        pumpFor(500);
        auto& info = page.getInfoPanel();
        auto& logs = rig.model().logs;

        // Asked for, prepared, offered; the download runs from the answer.
        const auto ours = [&]() -> double {
            chooser.folder.getChildFile("logs.tar.gz").deleteFile();
            chooser.folder.getChildFile("normal_logs.tar.gz").deleteFile();
            auto& button = info.getLogsButton();
            testing_support::clickThroughPeer(
                *page.getPeer(), page.getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat());
            if (!answerAlert())
                return -1;
            logs.state.set(LumaraEnums::LogsStateType::preparing);
            logs.state.set(LumaraEnums::LogsStateType::complete);
            pumpFor(20);
            const auto began = std::chrono::steady_clock::now();
            if (!answerAlert()
                || !pumpUntil([&] { return info.getQuestion().startsWith("The logs were downloaded"); }, 300000))
                return -1;
            const double seconds = secondsSince(began);
            logs.state.set(LumaraEnums::LogsStateType::idle);
            return answerAlert() ? seconds : -1;
        };
        runRounds(state, 2 * archiveBytes, ours, [&] { return rig.sftp(gets); });
        page.active.set(false);
        page.removeFromDesktop();
        setFolderChooser(nullptr);
    }
    rig.TearDown();
}

// The console's show "Studio" with its 20 media files, reported with its
// media folder; the remote paths of all, for OpenSSH.
bool reportShow(TransferRig& rig, std::vector<std::string>& remotes)
{
    const std::string shows = LumaraSFTPClient::showsFolder;
    testing_support::runToEnd({ "/usr/bin/mkdir", "-p", rig.local(shows) });
    juce::File(juce::String(rig.local(shows + "/Studio.lmrx"))).replaceWithText("<show name=\"Studio\"/>");
    juce::File(juce::String(rig.local(shows + "/Studio.md5"))).replaceWithText("0123456789abcdef");
    remotes = { shows + "/Studio.lmrx", shows + "/Studio.md5" };
    for (int i = 0; i < mediaFiles; ++i)
    {
        writeWav(rig.local(rig.mediaFolder + "/" + mediaName(i)), mediaBytes, std::uint64_t(i + 1));
        remotes.push_back(rig.mediaFolder + "/" + mediaName(i));
    }
    auto& model = rig.model();
    return rig.tell({ "/show/name", { std::string("Studio") } }, [&] { return model.showName.get() == "Studio"; })
           && rig.tell({ "/show/showfile", { std::string("Studio") } },
                       [&] { return model.showfile.get() == "Studio.lmrx"; })
           && rig.reportMediaFolder(std::size_t(mediaFiles));
}

// Exports into chosen and waits for the outcome: seconds, or -1.
double exportOnce(LumaraShowExporter& exporter, const juce::File& chosen)
{
    std::optional<juce::String> outcome;
    sigslot::scoped_connection c = exporter.exportFinished.connect([&](juce::String m) { outcome = m; });
    const auto began = std::chrono::steady_clock::now();
    if (exporter.Start(chosen).isNotEmpty() || !pumpUntil([&] { return outcome.has_value(); }, 600000)
        || outcome->isNotEmpty())
        return -1;
    return secondsSince(began);
}

void ShowExportRounds(benchmark::State& state)
{
    TransferRig rig;
    std::vector<std::string> remotes;
    if (!rig.ready() || (rig.bind(), !reportShow(rig, remotes)))
    {
        state.SkipWithError("the console, its sshd or its show did not come up");
        return;
    }
    {
        const testing_support::TempFolder chosen, theirs;
        LumaraShowExporter exporter(*rig.session, rig.target);
        std::vector<std::string> gets;
        for (const auto& remote : remotes)
            gets.push_back("get \"" + remote + "\" " + theirs.path() + "/");
        runRounds(
            state, std::size_t(mediaFiles) * mediaBytes,
            [&] { return exportOnce(exporter, juce::File(juce::String(chosen.path()))); },
            [&] { return rig.sftp(gets); });
    }
    rig.TearDown();
}

void ShowImportRounds(benchmark::State& state)
{
    TransferRig rig;
    std::vector<std::string> remotes;
    if (!rig.ready() || (rig.bind(), !reportShow(rig, remotes)))
    {
        state.SkipWithError("the console, its sshd or its show did not come up");
        return;
    }
    {
        const testing_support::TempFolder chosen;
        std::vector<std::string> puts;
        juce::File folder;
        {
            LumaraShowExporter exporter(*rig.session, rig.target);
            if (exportOnce(exporter, juce::File(juce::String(chosen.path()))) < 0)
            {
                state.SkipWithError("no exported show to import");
                rig.TearDown();
                return;
            }
            folder = juce::File(exporter.exportFolder);
        }
        const std::string shows = LumaraSFTPClient::showsFolder;
        for (const auto& f : folder.findChildFiles(juce::File::findFiles, false))
        {
            const auto name = f.getFileName().toStdString();
            const auto into = f.hasFileExtension("wav") ? rig.mediaFolder : shows;
            puts.push_back("put \"" + f.getFullPathName().toStdString() + "\" \"" + into + "/" + name + "\"");
        }
        LumaraShowImporter importer(*rig.session, rig.target);
        const auto ours = [&]() -> double {
            std::optional<juce::String> outcome;
            sigslot::scoped_connection c = importer.importFinished.connect([&](juce::String m) { outcome = m; });
            const auto began = std::chrono::steady_clock::now();
            importer.Start(folder);
            while (!outcome && secondsSince(began) < 600)
            {
                rig.clock.advance(LumaraShowImporter::stepMs);
                pumpFor(2);
            }
            return outcome && outcome->isEmpty() ? secondsSince(began) : -1;
        };
        runRounds(state, std::size_t(mediaFiles) * mediaBytes, ours, [&] { return rig.sftp(puts); });
    }
    rig.TearDown();
}

BENCHMARK(LogDownloadRounds)->Iterations(rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ShowExportRounds)->Iterations(rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ShowImportRounds)->Iterations(rounds)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
