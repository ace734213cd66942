// What the tests of the program's own update share: keys and detached
// signatures made by the openssl command line, Python run as a tool, a run
// stepped slice by slice on the test's (message) thread, what reached the
// message thread, and a listing of a folder tree to tell what a run left.
#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "update/app/KelmAppUpdater.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace app_update_testing {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline int exitStatus(const std::vector<std::string>& argv)
{
    return testing_support::runToEnd(argv, testing_support::boundedWaitMs(120000)).value_or(-1);
}

// A P-256 key pair made by `openssl genpkey`.
struct SigningKey
{
    std::string privateKeyFile;
    std::string publicKeyFile;
    std::string publicPem;
};

inline std::optional<SigningKey> makeSigningKey(const std::string& folder, const std::string& name)
{
    SigningKey key { folder + "/" + name + ".key", folder + "/" + name + ".pub", {} };
    if (exitStatus({ "/usr/bin/openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out",
                     key.privateKeyFile })
            != 0
        || exitStatus({ "/usr/bin/openssl", "pkey", "-in", key.privateKeyFile, "-pubout", "-out", key.publicKeyFile })
               != 0)
        return std::nullopt;
    key.publicPem = readFile(key.publicKeyFile);
    return key;
}

// `openssl dgst -sha256 -sign`; answers the signature's bytes (empty when
// openssl failed).
inline std::string sign(const SigningKey& key, const std::string& file)
{
    const auto signature = file + ".signature";
    if (exitStatus({ "/usr/bin/openssl", "dgst", "-sha256", "-sign", key.privateKeyFile, "-out", signature, file })
        != 0)
        return {};
    return readFile(signature);
}

inline bool opensslVerifies(const SigningKey& key, const std::string& file, const std::string& signatureBytes)
{
    const auto signature = file + ".to-verify";
    writeFile(signature, signatureBytes);
    return exitStatus(
               { "/usr/bin/openssl", "dgst", "-sha256", "-verify", key.publicKeyFile, "-signature", signature, file })
           == 0;
}

inline bool python(const std::string& script, const std::vector<std::string>& args)
{
    std::vector<std::string> argv { "/usr/bin/python3", "-c", script };
    argv.insert(argv.end(), args.begin(), args.end());
    return exitStatus(argv) == 0;
}

// Every path below root, relative; folders end in "/", links show their
// target ("name -> target"). Links are not followed.
inline std::set<std::string> listTree(const std::string& root)
{
    namespace fs = std::filesystem;
    std::set<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    {
        const auto relative = it->path().lexically_relative(root).string();
        if (it->is_symlink(ec))
            paths.insert(relative + " -> " + fs::read_symlink(it->path(), ec).string());
        else if (it->is_directory(ec))
            paths.insert(relative + "/");
        else
            paths.insert(relative);
    }
    return paths;
}

// Runs the updater's slices on the calling (message) thread until its run
// is back at Idle, then the messages it posted. While transfers run on their
// own workers it yields a millisecond of real time between slices. False
// when the run has not ended within realTimeoutMs.
[[nodiscard]] inline bool stepUntilIdle(KelmAppUpdater& updater,
                                        int realTimeoutMs = testing_support::boundedWaitMs(30000))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    while (updater.stage() != KelmAppUpdater::Idle)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        updater.useTimeSlice();
        if (updater.stage() == KelmAppUpdater::Download)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return testing_support::pumpPosted();
}

// What of a run reached the message thread.
struct Observed
{
    explicit Observed(KelmAppUpdater& updater)
    {
        startedConnection = updater.started.connect([this] { ++started; });
        doneConnection = updater.done.connect([this] { ++done; });
        progressConnection = updater.progress.changed.connect([this](double v) { progress.push_back(v); });
    }

    int started = 0;
    int done = 0;
    std::vector<double> progress;
    sigslot::scoped_connection startedConnection, doneConnection, progressConnection;
};

// A devices manifest that offers version on the main channel from url (host
// and path, without the scheme).
inline juce::String manifestOffering(const std::string& version, const std::string& url)
{
    return juce::String(R"({"mx-app-manifest": {"macos": {"main-version": {"update-version": ")") + version
           + R"(", "download-URL": ")" + url + R"("}}}})";
}

} // namespace app_update_testing
