// Uploading a 200 MB file to one sshd on loopback: our client beside
// OpenSSH's own sftp -b, in one run, the latter also with the cipher and MAC
// that libssh2 1.10 negotiates (aes128-ctr, hmac-sha2-256). OpenSSH is timed
// as a whole process run (start, key exchange, login, transfer, exit), ours
// from the queued task to its report, its login included.
//
// Run inside a private network namespace:
//   unshare -n -- scripts/sandbox build/<dir>/tests/lumara/sftp_benchmarks
#include "lumara/LumaraSFTPClient.h"
#include "lumara/LumaraSshKeys.h"

#include "tests/support/MessagePump.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>

namespace {

using testing_support::SshdServer;

constexpr std::size_t fileBytes = 200 * 1000 * 1000;
const std::string media = "/home/rizevo/Media";

// One server, one file and one client for the whole run.
struct Bench
{
    // Members are built in this order and torn down in reverse. The temp folder comes before the
    // path that is made in it, and the connections go before the client whose signals they hold.
    testing_support::TempFolder temp;
    SshdServer server;
    std::unique_ptr<LumaraSFTPClient> client;
    std::string file = temp.file("upload.bin");
    std::string error;
    // Grows by one for a finished task and for a failed one alike, so an upload waits for this
    // count to move and then looks at the failed flag.
    int ended = 0;
    // Nothing sets this back to false: after one failed upload, a later iteration on the same
    // client counts as failed too.
    bool failed = false;
    std::vector<sigslot::scoped_connection> links;
    // The best time of each, for the closing ratio.
    double ours = 0, openssh = 0, opensshSameCipher = 0;

    Bench()
    {
        // The assignment comes first, then the test: an empty reason means sshd can run here. Each
        // early return leaves the client null and the error filled in, so the benchmarks must look
        // at the error before they touch the client.
        if (error = SshdServer::unavailableReason(); !error.empty())
            return;
        {
            // Incompressible, though neither side compresses.
            std::mt19937_64 random(7);
            // 131,072 words of 8 bytes make blocks of 1,048,576 bytes, refilled with fresh random
            // words for each write.
            std::vector<std::uint64_t> block(1 << 17);
            std::ofstream out(file, std::ios::binary);
            for (std::size_t written = 0; written < fileBytes; written += block.size() * 8)
            {
                for (auto& w : block)
                    w = random();
                // The last block is cut to what is left: 190 whole blocks make 199,229,440 bytes,
                // so the 191st writes 770,560 and the file is exactly 200,000,000 bytes long.
                out.write(reinterpret_cast<const char*>(block.data()),
                          static_cast<std::streamsize>(std::min(block.size() * 8, fileBytes - written)));
            }
        }
        // The key pair is made here first and its public line authorised on the server. The client
        // is later given the same folder, so it logs in with that very key.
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
        // Switched on last, once the host, the account and both signal connections are in place.
        client->transferEnabled.set(true);
    }
};

Bench& bench()
{
    // Built on the first call, which comes after main has initialised JUCE, and shared by the
    // benchmarks, so the file and the server are set up once. It is destroyed at program exit,
    // after main has returned.
    static Bench b;
    return b;
}

void recordBest(double& best, double seconds)
{
    // Zero stands for no time yet. Times of 2.0, 1.8 and 1.9 s leave 1.8.
    best = best == 0 ? seconds : std::min(best, seconds);
}

void BM_UploadOurs(benchmark::State& state)
{
    auto& b = bench();
    if (!b.error.empty())
    {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state)
    {
        // Taken before the task is queued, so that a report coming at any moment after that is
        // seen as a change.
        const int before = b.ended;
        const auto began = std::chrono::steady_clock::now();
        b.client->AddTask({ juce::String(b.file), media + "/ours.bin", LumaraSFTPClient::uploadTask });
        if (!testing_support::pumpUntil([&] { return b.ended > before; }, 120000) || b.failed)
        {
            state.SkipWithError("the upload failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(seconds);
        recordBest(b.ours, seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(BM_UploadOurs)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// 0: OpenSSH's own choice of cipher; 1: aes128-ctr with hmac-sha2-256.
void BM_UploadOpenSsh(benchmark::State& state)
{
    auto& b = bench();
    if (!b.error.empty())
    {
        state.SkipWithError(b.error.c_str());
        return;
    }
    const auto batch = b.temp.file("batch");
    // The unnamed stream is closed at the end of this statement, so the whole batch file is on
    // disk before sftp reads it.
    std::ofstream(batch, std::ios::trunc) << "put " << b.file << " " << media << "/openssh.bin\n";
    const std::string key = b.server.clientKeyFile(), target = "rizevo@127.0.0.2";
    // The empty configuration file keeps the settings of the user and the machine out of the
    // measurement.
    std::vector<std::string> argv { "/usr/bin/sftp", "-q", "-F", "/dev/null", "-b", batch, "-i", key };
    for (const char* option :
         { "StrictHostKeyChecking=no", "UserKnownHostsFile=/dev/null", "BatchMode=yes", "Compression=no" })
    {
        argv.emplace_back("-o");
        argv.emplace_back(option);
    }
    if (state.range(0) == 1)
        for (const char* option : { "-c", "aes128-ctr", "-o", "MACs=hmac-sha2-256" })
            argv.emplace_back(option);
    argv.push_back(target);
    for (auto _ : state)
    {
        const auto began = std::chrono::steady_clock::now();
        if (testing_support::runToFile(argv, b.temp.file("sftp.out"), 120000) != 0)
        {
            state.SkipWithError("OpenSSH's sftp failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(seconds);
        // The conditional yields a reference to one of the two fields, so recordBest updates the
        // one that belongs to this argument.
        recordBest(state.range(0) == 1 ? b.opensshSameCipher : b.openssh, seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(BM_UploadOpenSsh)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto& b = bench();
    // A filtered or failed benchmark leaves its time at zero; then no ratio is printed and nothing
    // is divided by zero. A ratio above 1 means ours was faster: 2.0 s against 1.6 s prints 1.25x.
    if (b.ours > 0 && b.openssh > 0 && b.opensshSameCipher > 0)
        std::printf(
            "best of each: ours %.2f s, OpenSSH %.2f s (%.2fx), OpenSSH aes128-ctr/hmac-sha2-256 %.2f s (%.2fx)\n",
            b.ours, b.openssh, b.openssh / b.ours, b.opensshSameCipher, b.opensshSameCipher / b.ours);
    // The bench is a static that outlives the JUCE initialiser above, so the client is ended here,
    // while the message manager still exists.
    b.client.reset();
    benchmark::Shutdown();
    return 0;
}
