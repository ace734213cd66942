// Transfers with one sshd on loopback: our client beside OpenSSH's own
// sftp -b, in one run. A 200 MB media file up and down, OpenSSH also with the
// cipher and MAC that libssh2 1.10 negotiates (aes128-ctr, hmac-sha2-256); and
// a 256 MiB firmware package, ours with and without the MD5 check on the
// bytes sent (the firmware updater's upload is checked). OpenSSH is timed as
// a whole process run (start, key exchange, login, transfer, exit), ours from
// the queued task to its report, its login included.
//
// Built with -DORVANE_BENCHMARKS=ON; run inside a private network namespace,
// with the files in memory so that the disk times neither side (or TMPDIR
// on a disk, for the times with it):
//   TMPDIR=/dev/shm unshare -n -- scripts/sandbox build/<dir>/tests/lumara/sftp_benchmarks
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/link/LumaraSshKeys.h"

#include "tests/support/MessagePump.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using testing_support::SshdServer;

constexpr std::size_t fileBytes = 200 * 1000 * 1000;
constexpr std::size_t packageBytes = std::size_t(256) << 20;
const std::string media = "/home/rizevo/Media";
const std::string firmware = "/home/rizevo/Documents/Kelm/LMR/tmp";

// Incompressible, though neither side compresses.
void writeRandom(const std::string& path, std::size_t bytes, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> block(1 << 17);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes; written += block.size() * 8)
    {
        for (auto& w : block)
            w = random();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min(block.size() * 8, bytes - written)));
    }
}

// The best time of each, for the closing lines.
struct Best
{
    double ours = 0, openssh = 0, opensshSameCipher = 0;
    double downOurs = 0, downOpenssh = 0, downOpensshSameCipher = 0, downOpensshFlushed = 0;
    double packageOurs = 0, packageOursChecked = 0, packageOpenssh = 0;
};

// One server, the two files and one client for the whole run.
struct Bench
{
    testing_support::TempFolder temp;
    SshdServer server;
    std::unique_ptr<LumaraSFTPClient> client;
    std::string file = temp.file("upload.bin");
    std::string package = temp.file("lumara.fwupd");
    std::string downloaded = temp.file("download.bin");
    const std::string source = media + "/source.bin"; // what both download
    std::string packageMd5;
    std::string error;
    int ended = 0;
    bool failed = false;
    std::vector<sigslot::scoped_connection> links;
    Best best;

    Bench()
    {
        if (error = SshdServer::unavailableReason(); !error.empty())
            return;
        writeRandom(file, fileBytes, 7);
        writeRandom(package, packageBytes, 8);
        packageMd5 = testing_support::firstWordOf({ "/usr/bin/md5sum", package }, {}, 60000).value_or("");
        if (packageMd5.size() != 32)
        {
            error = "md5sum did not read the package";
            return;
        }
        const auto keys = temp.file("keys");
        const auto id = LumaraSshKeys(juce::File(keys)).loadOrCreate();
        if (!id.ok())
        {
            error = id.error.toStdString();
            return;
        }
        server.authorize(id.publicLine);
        if (server.clientKeyFile().empty() || !server.start())
        {
            error = "sshd: " + server.error();
            return;
        }
        ::mkdir(server.local(media).c_str(), 0755);
        if (testing_support::runToEnd({ "/usr/bin/cp", file, server.local(source) },
                                      testing_support::boundedWaitMs(60000))
            != 0)
        {
            error = "no file to download";
            return;
        }
        if (testing_support::runToEnd({ "/usr/bin/mkdir", "-p", server.local(firmware) }) != 0)
        {
            error = "no upload folder for the package";
            return;
        }
        LumaraSFTPClient::Options o;
        o.keyFolder = juce::File(keys);
        client = std::make_unique<LumaraSFTPClient>(o);
        client->host.set("127.0.0.2");
        client->consoleSerial.set("LMR-BENCH");
        client->accountName.set("rizevo");
        links.emplace_back(client->taskDone.connect([this](LumaraSFTPClient::Task) { ++ended; }));
        links.emplace_back(client->taskFailed.connect([this](LumaraSFTPClient::Task) {
            ++ended;
            failed = true;
        }));
        client->transferEnabled.set(true);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void recordBest(double& best, double seconds)
{
    best = best == 0 ? seconds : std::min(best, seconds);
}

// Our client's upload (or download) between local and remote, md5 checked
// unless empty: its seconds, or a negative number when it failed.
double runOurs(const std::string& local, const std::string& remote, const std::string& md5,
               int type = LumaraSFTPClient::uploadTask)
{
    auto& b = bench();
    const int before = b.ended;
    const auto began = std::chrono::steady_clock::now();
    b.client->AddTask({ juce::String(local), remote, type, md5 });
    if (!testing_support::pumpUntil([&] { return b.ended > before; }, 120000) || b.failed)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// OpenSSH's sftp -b putting local to remote (or getting remote to local);
// sameCipher: aes128-ctr with hmac-sha2-256, else OpenSSH's own choice;
// flushed: get -f, the file synced to disk when whole, as ours syncs its
// download before renaming it into place.
double runOpenSsh(const std::string& local, const std::string& remote, bool sameCipher, bool get = false,
                  bool flushed = false)
{
    auto& b = bench();
    const auto batch = b.temp.file("batch");
    std::ofstream(batch, std::ios::trunc)
        << (get ? std::string(flushed ? "get -f " : "get ") + remote + " " + local : "put " + local + " " + remote)
        << "\n";
    const std::string key = b.server.clientKeyFile(), target = "rizevo@127.0.0.2";
    std::vector<std::string> argv { "/usr/bin/sftp", "-q", "-F", "/dev/null", "-b", batch, "-i", key };
    for (const char* option :
         { "StrictHostKeyChecking=no", "UserKnownHostsFile=/dev/null", "BatchMode=yes", "Compression=no" })
    {
        argv.emplace_back("-o");
        argv.emplace_back(option);
    }
    if (sameCipher)
        for (const char* option : { "-c", "aes128-ctr", "-o", "MACs=hmac-sha2-256" })
            argv.emplace_back(option);
    argv.push_back(target);
    const auto began = std::chrono::steady_clock::now();
    if (testing_support::runToFile(argv, b.temp.file("sftp.out"), testing_support::boundedWaitMs(120000)) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// Times run once an iteration; best, when given, keeps the best time.
template <typename Run>
void timeEach(benchmark::State& state, std::size_t bytes, Run&& run, double* best = nullptr)
{
    if (const auto& error = bench().error; !error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
    {
        const double seconds = run();
        if (seconds < 0)
        {
            state.SkipWithError("the transfer failed");
            return;
        }
        state.SetIterationTime(seconds);
        if (best != nullptr)
            recordBest(*best, seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void timeOurs(benchmark::State& state, const std::string& local, std::size_t bytes, const std::string& remote,
              const std::string& md5, double& best)
{
    timeEach(
        state, bytes, [&] { return runOurs(local, remote, md5); }, &best);
}

void BM_UploadOurs(benchmark::State& state)
{
    timeEach(state, fileBytes, [] { return runOurs(bench().file, media + "/ours.bin", {}); });
}
BENCHMARK(BM_UploadOurs)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// 0: OpenSSH's own choice of cipher; 1: aes128-ctr with hmac-sha2-256.
void BM_UploadOpenSsh(benchmark::State& state)
{
    const bool same = state.range(0) == 1;
    timeEach(state, fileBytes, [same] { return runOpenSsh(bench().file, media + "/openssh.bin", same); });
}
BENCHMARK(BM_UploadOpenSsh)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DownloadOurs(benchmark::State& state)
{
    timeEach(state, fileBytes,
             [] { return runOurs(bench().downloaded, bench().source, {}, LumaraSFTPClient::downloadTask); });
}
BENCHMARK(BM_DownloadOurs)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// 0: OpenSSH's own choice of cipher; 1: aes128-ctr with hmac-sha2-256.
void BM_DownloadOpenSsh(benchmark::State& state)
{
    const bool same = state.range(0) == 1;
    timeEach(state, fileBytes, [same] { return runOpenSsh(bench().downloaded, bench().source, same, true); });
}
BENCHMARK(BM_DownloadOpenSsh)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The ratios: each round runs ours and both OpenSSH runs one after the other,
// up then down, so a machine that others load at times weighs on all alike.
// The time shown is of ours up and down.
void BM_Rounds(benchmark::State& state)
{
    auto& b = bench();
    auto& best = b.best;
    timeEach(state, 2 * fileBytes, [&] {
        const double up = runOurs(b.file, media + "/ours.bin", {});
        const double upOpenssh = runOpenSsh(b.file, media + "/openssh.bin", false);
        const double upSame = runOpenSsh(b.file, media + "/openssh.bin", true);
        const double down = runOurs(b.downloaded, b.source, {}, LumaraSFTPClient::downloadTask);
        const double downOpenssh = runOpenSsh(b.downloaded, b.source, false, true);
        const double downSame = runOpenSsh(b.downloaded, b.source, true, true);
        const double downFlushed = runOpenSsh(b.downloaded, b.source, false, true, true);
        if (std::min({ up, upOpenssh, upSame, down, downOpenssh, downSame, downFlushed }) < 0)
            return -1.0;
        recordBest(best.ours, up);
        recordBest(best.openssh, upOpenssh);
        recordBest(best.opensshSameCipher, upSame);
        recordBest(best.downOurs, down);
        recordBest(best.downOpenssh, downOpenssh);
        recordBest(best.downOpensshSameCipher, downSame);
        recordBest(best.downOpensshFlushed, downFlushed);
        return up + down;
    });
}
BENCHMARK(BM_Rounds)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 0: unchecked; 1: with the package's MD5, as the firmware updater uploads it.
void BM_UploadPackageOurs(benchmark::State& state)
{
    auto& b = bench();
    const bool checked = state.range(0) == 1;
    timeOurs(state, b.package, packageBytes, firmware + "/ours.fwupd", checked ? b.packageMd5 : std::string(),
             checked ? b.best.packageOursChecked : b.best.packageOurs);
}
BENCHMARK(BM_UploadPackageOurs)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UploadPackageOpenSsh(benchmark::State& state)
{
    timeEach(
        state, packageBytes, [] { return runOpenSsh(bench().package, firmware + "/openssh.fwupd", false); },
        &bench().best.packageOpenssh);
}
BENCHMARK(BM_UploadPackageOpenSsh)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

double megabytesPerSecond(std::size_t bytes, double seconds)
{
    return static_cast<double>(bytes) / 1e6 / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto& best = bench().best;
    // Ratios are OpenSSH's time over ours: above 1, ours is faster.
    const auto line = [](const char* what, double ours, double openssh, double sameCipher) {
        if (ours > 0 && openssh > 0 && sameCipher > 0)
            std::printf("%s, best of each: ours %.2f s, OpenSSH %.2f s (%.2fx), "
                        "OpenSSH aes128-ctr/hmac-sha2-256 %.2f s (%.2fx)\n",
                        what, ours, openssh, openssh / ours, sameCipher, sameCipher / ours);
    };
    std::printf("best of each in the rounds:\n");
    line("200 MB upload", best.ours, best.openssh, best.opensshSameCipher);
    line("200 MB download", best.downOurs, best.downOpenssh, best.downOpensshSameCipher);
    if (best.downOurs > 0 && best.downOpensshFlushed > 0)
        std::printf("200 MB download, best of each: OpenSSH get -f (synced to disk, as ours) %.2f s (%.2fx)\n",
                    best.downOpensshFlushed, best.downOpensshFlushed / best.downOurs);
    if (best.packageOurs > 0 && best.packageOursChecked > 0 && best.packageOpenssh > 0)
        std::printf("256 MiB package, best of each: ours %.0f MB/s, ours with the MD5 check %.0f MB/s, "
                    "OpenSSH sftp -b %.0f MB/s\n",
                    megabytesPerSecond(packageBytes, best.packageOurs),
                    megabytesPerSecond(packageBytes, best.packageOursChecked),
                    megabytesPerSecond(packageBytes, best.packageOpenssh));
    bench().client.reset();
    benchmark::Shutdown();
    return 0;
}
