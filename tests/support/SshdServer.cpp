#include "tests/support/SshdServer.h"

#include "tests/support/TestProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ORVANE_PEERS_DIR
#error "ORVANE_PEERS_DIR names the folder that scripts/setup --test unpacks openssh-server and libwrap0 into"
#endif

namespace testing_support {

namespace {

// The uid sshd runs as inside its user namespace; it stands for the test's
// own uid outside.
constexpr int serverUid = 4242;
const char* const sftpServer = "/usr/lib/openssh/sftp-server";
const char* const unshareProgram = "/usr/bin/unshare";
const char* const sshKeygen = "/usr/bin/ssh-keygen";

std::string sshdProgram()
{
    return std::string(ORVANE_PEERS_DIR) + "/openssh-server/usr/sbin/sshd";
}

// Only loopback in this network namespace: then nothing sshd does reaches
// another machine, and the port sysctl below is the namespace's own.
bool networkIsPrivate()
{
    struct if_nameindex* names = ::if_nameindex();
    if (names == nullptr)
        return false;
    bool onlyLoopback = true;
    for (struct if_nameindex* n = names; n->if_index != 0; ++n)
        onlyLoopback = onlyLoopback && std::strcmp(n->if_name, "lo") == 0;
    ::if_freenameindex(names);
    return onlyLoopback;
}

// Every entry of the machine's /etc but passwd and group, as a link in etc to
// the same name in mirror, where the server's namespace binds that /etc.
// Links of an earlier start stay.
void linkEtcEntries(const std::string& etc, const std::string& mirror)
{
    DIR* machine = ::opendir("/etc");
    if (machine == nullptr)
        return;
    while (const dirent* entry = ::readdir(machine))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "passwd" || name == "group")
            continue;
        struct stat st
        {
        };
        if (::lstat((etc + "/" + name).c_str(), &st) != 0)
            (void) !::symlink((mirror + "/" + name).c_str(), (etc + "/" + name).c_str());
    }
    ::closedir(machine);
}

// sftp-server's options that send what it notes to the file at path, through
// the account's shell, which runs the subsystem: sshd's reader of its
// configuration drops the double quotes, the shell the single ones. None for
// a path that would need more quoting than that.
std::string fileServiceLogOptions(const std::string& path)
{
    if (path.find_first_of("'\"\\") != std::string::npos)
        return {};
    return " -e -l INFO 2>>\"'" + path + "'\"";
}

bool makeKey(const std::string& path, const char* type)
{
    ::unlink(path.c_str());
    ::unlink((path + ".pub").c_str());
    return runToEnd({ sshKeygen, "-q", "-t", type, "-N", "", "-C", "", "-f", path },
                    testing_support::boundedWaitMs(30000))
           == 0;
}

} // namespace

SshdServer::SshdServer() : SshdServer(Options {}) {}

SshdServer::SshdServer(Options o) : options(std::move(o))
{
    // A full disk leaves the folder half made: start() then says so.
    const auto made = [this](bool ok, const std::string& path) {
        if (!ok && setUpProblem.empty())
            setUpProblem = "the server's " + path + " could not be made: " + std::strerror(errno);
    };
    const auto folderAt = [&](const std::string& path) { made(::mkdir(path.c_str(), 0755) == 0, path); };
    const auto fileAt = [&](const std::string& path, const std::string& text) { made(writeWhole(path, text), path); };
    folderAt(folder.file("home"));
    folderAt(local(home()));
    fileAt(folder.file("authorized_keys"), "");
    // The server's own /etc: the system's accounts and the console's, whose
    // home is the folder's. Its other entries are links made at each start.
    folderAt(folder.file("etc"));
    folderAt(folder.file("host-etc"));
    fileAt(folder.file("etc/passwd"), readWhole("/etc/passwd") + options.account + ":x:" + std::to_string(serverUid)
                                          + ":" + std::to_string(serverUid) + "::" + home() + ":/bin/sh\n");
    fileAt(folder.file("etc/group"),
           readWhole("/etc/group") + options.account + ":x:" + std::to_string(serverUid) + ":\n");
    if (options.ownMachineEtc)
    {
        folderAt(machineEtc());
        folderAt(folder.file("real-etc"));
        fileAt(machineEtc() + "/passwd", readWhole("/etc/passwd"));
        fileAt(machineEtc() + "/group", readWhole("/etc/group"));
        linkEtcEntries(machineEtc(), folder.file("real-etc"));
    }
    if (!replaceHostKey() && setUpProblem.empty())
        setUpProblem = "ssh-keygen could not make the server's host key " + folder.file("host_key");
}

SshdServer::~SshdServer()
{
    stop();
}

std::string SshdServer::unavailableReason()
{
    if (::access(sshdProgram().c_str(), X_OK) != 0)
        return sshdProgram() + " is missing: run scripts/setup --test, which unpacks Debian's openssh-server there";
    if (::access(sftpServer, X_OK) != 0)
        return std::string(sftpServer) + " is missing: install openssh-sftp-server";
    if (::access(unshareProgram, X_OK) != 0)
        return std::string(unshareProgram) + " is missing: install util-linux";
    if (!networkIsPrivate())
        return "the network namespace has more than loopback: run the test under unshare -n -- scripts/sandbox";
    return {};
}

bool SshdServer::replaceHostKey()
{
    return makeKey(folder.file("host_key"), "ecdsa");
}

std::string SshdServer::hostKeyFingerprint() const
{
    const auto run = runCapturing({ sshKeygen, "-lf", folder.file("host_key.pub"), "-E", "sha256" });
    std::istringstream fields(run.output);
    std::string bits, print;
    fields >> bits >> print;
    return run.status == 0 ? print : std::string();
}

void SshdServer::authorize(const std::string& publicLine)
{
    writeWhole(folder.file("authorized_keys"), publicLine + "\n", true);
}

std::string SshdServer::clientKeyFile()
{
    if (clientKey.empty())
    {
        const auto path = folder.file("openssh_client_key");
        if (!makeKey(path, "ecdsa"))
            return {};
        authorize(readWhole(path + ".pub").substr(0, readWhole(path + ".pub").find('\n')));
        clientKey = path;
    }
    return clientKey;
}

std::string SshdServer::log() const
{
    return readWhole(folder.file("sshd.log"));
}

std::string SshdServer::local(const std::string& serverPath) const
{
    if (!serverPath.empty() && serverPath[0] == '/')
        return folder.path() + serverPath;
    return folder.path() + home() + "/" + serverPath;
}

bool SshdServer::start()
{
    stop();
    failure = setUpProblem.empty() ? unavailableReason() : setUpProblem;
    if (!failure.empty())
        return false;

    const auto config = folder.file("sshd_config");
    std::ostringstream text;
    text << "Port " << options.port << "\n"
         << "ListenAddress " << options.address << "\n"
         << "HostKey " << folder.file("host_key") << "\n"
         << "PidFile none\n"
         << "UsePAM no\n"
         << "StrictModes no\n"
         << "AuthorizedKeysFile " << folder.file("authorized_keys") << "\n"
         << "PubkeyAuthentication yes\n"
         << "PasswordAuthentication no\n"
         << "KbdInteractiveAuthentication no\n"
         << "AllowUsers " << options.account << "\n"
         << "UseDNS no\n"
         << "Subsystem sftp " << sftpServer << (refusedRequests.empty() ? "" : " -P " + refusedRequests)
         << fileServiceLogOptions(fileServiceLog()) << "\n"
         << "LogLevel VERBOSE\n";
    const auto logPath = folder.file("sshd.log");
    for (const auto& [path, content] :
         { std::pair { config, text.str() }, { logPath, std::string() }, { fileServiceLog(), std::string() } })
        if (!writeWhole(path, content))
        {
            failure = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
    linkEtcEntries(folder.file("etc"), folder.file("host-etc"));

    // Everything the child uses is made before fork: after it only system
    // calls run, as a child of a threaded process must.
    const auto ownEtc = folder.file("etc"), hostEtc = folder.file("host-etc"), homes = folder.file("home");
    const auto machine = options.ownMachineEtc ? machineEtc() : std::string(), realEtc = folder.file("real-etc");
    // The server's /home is the folder's, with the machine's own homes bound
    // into it again: a home there (the user's own, with a clone or TMPDIR in
    // it) stays where it was for sshd and everything it runs.
    std::vector<std::pair<std::string, std::string>> keptHomes;
    if (DIR* machine = ::opendir("/home"))
    {
        while (const dirent* entry = ::readdir(machine))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || name == options.account)
                continue;
            struct stat st {};
            const auto real = "/home/" + name;
            if (::lstat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                continue;
            const auto inFolder = homes + "/" + name;
            if (::mkdir(inFolder.c_str(), 0755) == 0 || errno == EEXIST)
                keptHomes.emplace_back(real, inFolder);
        }
        ::closedir(machine);
    }
    const auto sshd = sshdProgram();
    const auto mapUser = "--map-user=" + std::to_string(serverUid);
    const auto mapGroup = "--map-group=" + std::to_string(serverUid);
    std::vector<std::string> args { unshareProgram, mapUser, mapGroup, "--pid", "--kill-child", "--",
                                    sshd,           "-D",    "-e",     "-f",    config };
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // sshd's libwrap comes from its unpacked package too.
    std::string libraries = "LD_LIBRARY_PATH=" + std::string(ORVANE_PEERS_DIR) + "/libwrap0/usr/lib/x86_64-linux-gnu";
    std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    std::vector<char*> envp { libraries.data(), path.data(), nullptr };
    const bool lowPort = options.port < 1024;
    const rlimit sizeLimit { static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit) };

    const int logFd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (logFd < 0 || nullFd < 0)
    {
        failure = "cannot open " + logPath;
        if (logFd >= 0)
            ::close(logFd);
        if (nullFd >= 0)
            ::close(nullFd);
        return false;
    }

    // unshare is in a process group of its own, so a kill of its owner's
    // group (a test ending the demo) leaves it; it goes with its owner
    // instead. Only from the main thread: the signal follows the thread
    // that forked, and a worker's end would take the server early.
    const pid_t owner = ::getpid();
    const bool ownerMainThread = ::gettid() == owner;
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (ownerMainThread && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != owner))
            ::_exit(1);
        ::setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(nullFd, STDIN_FILENO);
        ::dup2(logFd, STDOUT_FILENO);
        ::dup2(logFd, STDERR_FILENO);
        bool mounted = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!machine.empty())
            mounted = mounted && ::mount("/etc", realEtc.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0
                      && ::mount(machine.c_str(), "/etc", nullptr, MS_BIND, nullptr) == 0;
        // The whole folder, not files bound over the machine's: a file
        // replaced there (rename) takes the mounts on it along, in every
        // namespace.
        mounted = mounted && ::mount("/etc", hostEtc.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0
                  && ::mount(ownEtc.c_str(), "/etc", nullptr, MS_BIND, nullptr) == 0;
        for (const auto& [real, inFolder] : keptHomes)
            mounted = mounted && ::mount(real.c_str(), inFolder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
        if (!mounted || ::mount(homes.c_str(), "/home", nullptr, MS_BIND | MS_REC, nullptr) != 0)
        {
            static const char why[] = "sshd test server: mount namespace set-up failed\n";
            (void) !::write(STDERR_FILENO, why, sizeof why - 1);
            ::_exit(126);
        }
        if (sizeLimit.rlim_cur > 0 && ::setrlimit(RLIMIT_FSIZE, &sizeLimit) != 0)
        {
            static const char why[] = "sshd test server: the file size limit cannot be set\n";
            (void) !::write(STDERR_FILENO, why, sizeof why - 1);
            ::_exit(126);
        }
        if (lowPort)
        {
            // The namespace's own setting: an unprivileged sshd may bind port 22.
            const int sysctl = ::open("/proc/sys/net/ipv4/ip_unprivileged_port_start", O_WRONLY | O_CLOEXEC);
            if (sysctl < 0 || ::write(sysctl, "0", 1) != 1)
            {
                static const char why[] = "sshd test server: ip_unprivileged_port_start cannot be set\n";
                (void) !::write(STDERR_FILENO, why, sizeof why - 1);
                ::_exit(126);
            }
            ::close(sysctl);
        }
        ::execve(unshareProgram, argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(logFd);
    ::close(nullFd);
    if (child < 0)
    {
        failure = "fork failed";
        return false;
    }
    pid = child;

    // A real outside program: its start is waited for in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundedWaitMs(10000));
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (log().find("Server listening on") != std::string::npos)
            return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            failure = "sshd ended at start: " + log();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    failure = "sshd did not listen within " + std::to_string(boundedWaitMs(10000) / 1000) + " s: " + log();
    stop();
    return false;
}

void SshdServer::stop()
{
    if (pid <= 0)
        return;
    // unshare's --kill-child takes sshd with it, and sshd's PID namespace
    // every session.
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    pid = -1;
    // sshd goes after unshare, by its parent-death signal: until then its
    // socket holds the port, and a start at once could not listen there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundedWaitMs(10000));
    while (!portIsFree() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool SshdServer::portIsFree() const
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(options.port));
    ::inet_pton(AF_INET, options.address.c_str(), &a.sin_addr);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 || errno != EADDRINUSE;
    ::close(fd);
    return free;
}

} // namespace testing_support
