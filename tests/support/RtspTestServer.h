// The loopback RTSP server of tests/support/rtsp_server.py as one object, on
// address:5540 (the preview's port), mount "/", with an optional Basic
// account; the methods it was asked for, in order; and the media files it
// serves, made by ffmpeg once a process. A SilentListener takes connections
// and never answers.
#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

// A file to serve: its name, what ffmpeg makes it from, and the pipeline
// that streams it (FILE stands for its path).
struct RtspMedia
{
    const char* name;
    std::vector<std::string> ffmpegArgs;
    const char* pipeline;
};

inline const char* const h264Pipeline = "filesrc location=FILE ! qtdemux ! rtph264pay name=pay0 pt=96";

inline std::vector<std::string> colourClip(const std::string& colour, const std::string& size = "320x180",
                                           const std::string& pixelFormat = "yuv420p")
{
    return { "-f",   "lavfi",   "-i",       "color=c=" + colour + ":s=" + size + ":r=25",
             "-t",   "10",      "-pix_fmt", pixelFormat,
             "-c:v", "libx264", "-g",       "25" };
}

// Each clip this test process asked for, made once by ffmpeg and copied for
// every later server: encoding the same ten seconds again took much of the
// window tests' time. Empty when ffmpeg fails.
inline std::string madeClip(const RtspMedia& media)
{
    static TempFolder made;
    static std::map<std::string, std::string> byArguments;
    std::string key = media.name;
    for (const auto& argument : media.ffmpegArgs)
        key += '\n' + argument;
    if (const auto known = byArguments.find(key); known != byArguments.end())
        return known->second;
    const auto path = made.file(std::to_string(byArguments.size()) + "-" + media.name);
    std::vector<std::string> argv { "/usr/bin/ffmpeg", "-v", "error", "-y" };
    argv.insert(argv.end(), media.ffmpegArgs.begin(), media.ffmpegArgs.end());
    argv.push_back(path);
    if (runToEnd(argv, boundedWaitMs(60000)) != std::optional<int>(0))
        return {};
    byArguments.emplace(key, path);
    return path;
}

class RtspTestServer
{
public:
    // Starts the server and waits for its ready line; check started().
    explicit RtspTestServer(std::string address, std::string account = {}) : host(std::move(address))
    {
        std::vector<std::string> argv { "/usr/bin/python3", sourceRoot() + "/tests/support/rtsp_server.py", host,
                                        "5540", folder.file("requests.log") };
        if (!account.empty())
            argv.push_back(account);
        process = TestProcess::start(argv);
        if (!process)
            return;
        const auto line = process->readLine(testing_support::boundedWaitMs(30000));
        ready = line && *line == "ready";
    }

    bool started() const { return ready; }

    // Serves the file of path with pipeline (FILE in it replaced by path)
    // to the clients that connect from now on, each a stream of its own that
    // starts the file over at its end, as a console's picture goes on.
    bool serve(const std::string& pipeline, const std::string& path = {})
    {
        std::string launch = pipeline;
        if (const auto at = launch.find("FILE"); at != std::string::npos)
            launch.replace(at, 4, path);
        if (!process || !process->writeLine("launch " + launch))
            return false;
        const auto line = process->readLine(testing_support::boundedWaitMs(10000));
        return line && *line == "ok";
    }

    // Makes media in folder (ffmpeg) and checks the server streams it
    // (ffprobe over UDP finds a stream, unless the server wants an account);
    // its path, or empty when either fails. Not over TCP: a short clip
    // starts over while ffprobe reads it, and a teardown just after that
    // hangs the server (rtsp_server.py says why).
    std::string make(const RtspMedia& media, bool probe = true)
    {
        const auto path = folder.file(media.name);
        const auto made = madeClip(media);
        std::error_code copyFailed;
        if (made.empty()
            || !std::filesystem::copy_file(made, path, std::filesystem::copy_options::overwrite_existing, copyFailed)
            || !serve(media.pipeline, path))
            return {};
        if (!probe)
            return path;
        const auto found = outputOf({ "/usr/bin/ffprobe", "-v", "error", "-rtsp_transport", "udp", "-show_entries",
                                      "stream=codec_type", "-of", "csv=p=0", url() },
                                    boundedWaitMs(20000));
        return found && !found->empty() ? path : std::string();
    }

    std::string url() const { return "rtsp://" + host + ":5540/"; }

    // The request methods so far ("DESCRIBE", "PAUSE"...), in order.
    std::vector<std::string> requests() const
    {
        std::vector<std::string> methods;
        std::ifstream log(folder.file("requests.log"));
        for (std::string line; std::getline(log, line);)
            methods.push_back(line);
        return methods;
    }
    void clearRequests() const { std::ofstream(folder.file("requests.log"), std::ios::trunc); }

    // Ends the server at once, as a console switched off would.
    void kill() { process.reset(); }
    // Stops (SIGSTOP) or resumes the server: its connections stay open and
    // silent, as a console's hung stream.
    void freeze(bool frozen)
    {
        if (process)
            ::kill(process->pid(), frozen ? SIGSTOP : SIGCONT);
    }

    std::string folderFile(const std::string& name) const { return folder.file(name); }

private:
    std::string host;
    TempFolder folder;
    std::unique_ptr<TestProcess> process;
    bool ready = false;
};

// A TCP listener on address:port whose connections are taken by the kernel
// and never answered.
class SilentListener
{
public:
    SilentListener(const std::string& address, int port)
    {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, address.c_str(), &at.sin_addr);
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0
                    && ::listen(socket, 8) == 0;
    }
    ~SilentListener()
    {
        if (socket >= 0)
            ::close(socket);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool listening = false;

private:
    int socket = -1;
};

} // namespace testing_support
