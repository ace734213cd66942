// OpenSSH's own sshd (Debian's openssh-server, which scripts/setup --test
// unpacks into /var/cache/orvane/peers without installing it) serving
// /usr/lib/openssh/sftp-server to one account, on an address of the test's
// private network namespace.
//
// It runs as a non-root uid in namespaces of its own: a user namespace that
// maps that uid to the test's own, a mount namespace in which /home is this
// server's folder (the machine's other homes still in it) and /etc a folder
// of its own, whose passwd and group name the account and whose other
// entries lead to the machine's (so the machine's tools replacing its passwd
// file, as when a user is added, leave the account in place), and a PID
// namespace, so stopping it ends every session as well. What it writes below
// /home/<account> is in local() for the test, owned by the test's own user.
// Its file service notes what each session does to files (opened, closed
// with the bytes read and written, removed, renamed, folders made and
// removed) in fileServiceLog().
#pragma once

#include "tests/support/TempFolder.h"

#include <cstdint>
#include <string>

#include <sys/types.h>

namespace testing_support {

class SshdServer
{
public:
    struct Options
    {
        std::string address = "127.0.0.2";
        int port = 22;
        std::string account = "rizevo";
        // A machine whose /etc is machineEtc(): its passwd and group copies
        // the test may replace, its other entries leading to the real ones.
        bool ownMachineEtc = false;
    };

    // Makes the host key and the folders; start() runs it, or says which of
    // them could not be made.
    SshdServer();
    explicit SshdServer(Options options);
    ~SshdServer();

    SshdServer(const SshdServer&) = delete;
    SshdServer& operator=(const SshdServer&) = delete;

    // Why no sshd can run here (not unpacked, the network is not private);
    // empty when it can.
    static std::string unavailableReason();

    // Starts sshd and waits (at most 10 s) until it listens; false with the
    // reason in error().
    bool start();
    // Kills sshd and every session at once.
    void stop();
    bool running() const { return pid > 0; }
    const std::string& error() const { return failure; }

    // From the next start(): no file the server writes grows past bytes (0:
    // no limit), so its file service ends at that byte of an upload, as a
    // console that goes mid-way; and sftp-server refuses the requests named
    // (its -P, as sftp-server -Q requests names them, e.g. "posix-rename"; empty: none).
    void limitFileSize(std::uint64_t bytes) { fileSizeLimit = bytes; }
    void refuseRequests(const std::string& names) { refusedRequests = names; }

    // Lets the OpenSSH public key line log in to the account.
    void authorize(const std::string& publicLine);
    // Replaces the host key; the next start() presents the new one.
    bool replaceHostKey();
    // ssh-keygen -lf -E sha256's "SHA256:..." of the host key.
    std::string hostKeyFingerprint() const;
    // A key pair made by ssh-keygen and authorized, for OpenSSH's own client.
    std::string clientKeyFile();

    // What sshd wrote since the last start().
    std::string log() const;
    // Where its file service notes, one line each, what it did since the
    // last start() (sftp-server's own words at its INFO level).
    std::string fileServiceLog() const { return folder.file("sftp.log"); }
    // The machine's /etc for the server with ownMachineEtc.
    std::string machineEtc() const { return folder.file("machine-etc"); }
    // The test's path of a path on the server: absolute ("/home/...") or
    // relative to the account's home.
    std::string local(const std::string& serverPath) const;
    std::string home() const { return "/home/" + options.account; }
    const Options& settings() const { return options; }
    // Whether nothing listens on the server's address and port.
    bool portIsFree() const;

private:
    Options options;
    TempFolder folder;
    pid_t pid = -1;
    std::string failure;
    // What of the folder could not be made; start() refuses with it.
    std::string setUpProblem;
    std::string clientKey;
    std::uint64_t fileSizeLimit = 0;
    std::string refusedRequests;
};

} // namespace testing_support
