// The demo's video console's file service: the SFTP peer the tests use
// (Debian's sshd, through the orvane-sftp-peer helper), started at the
// console's address and given this installation's key, or the one line why
// it cannot run; what it does to its files is told as it happens (--log).
// Lives until the demo ends; the helper goes with it.
#pragma once

#include "tools/FileServiceLog.h"
#include "tools/HelperProcess.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>

class DemoFileService
{
public:
    // The home of the account the console's file service serves, and its
    // media folder, as the console names them.
    static constexpr const char* accountHome = "/home/rizevo";
    static constexpr const char* mediaPath = "/home/rizevo/media";

    // Starts helper at address for publicKeyLine; waits for its first word,
    // at most as long as sshd takes to listen on a loaded machine.
    DemoFileService(const std::string& helper, const std::string& address, const std::string& publicKeyLine);
    ~DemoFileService();

    DemoFileService(const DemoFileService&) = delete;
    DemoFileService& operator=(const DemoFileService&) = delete;

    bool running() const { return home != juce::File(); }
    // The media folder on this machine (running only).
    juce::File mediaFolder() const { return home.getChildFile("media"); }
    // Each change it makes to its files from now on, told on a thread of its
    // own (running only).
    void tellChanges(std::function<void(const std::string&)> told);
    // Why it does not run, naming what to do; empty while it runs.
    const std::string& unavailable() const { return why; }

private:
    std::unique_ptr<sim::HelperProcess> service; // serves until it goes
    juce::File home;
    std::string log; // where the service notes what it does
    std::string why;
    std::unique_ptr<sim::FileServiceLog> changes;
};
