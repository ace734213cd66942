#include "tools/demo/DemoFileService.h"

#include <chrono>
#include <vector>

#include <unistd.h>

namespace {

// sshd's own start is given 10 s by the helper; its key and folders come first.
constexpr int firstWordMs = 30000;

} // namespace

DemoFileService::DemoFileService(const std::string& helper, const std::string& address,
                                 const std::string& publicKeyLine)
{
    if (::access(helper.c_str(), X_OK) != 0)
    {
        why = helper + " is missing: build it with scripts/build debug orvane_sftp_peer";
        return;
    }
    // It stops sshd once its input closes; a helper that hangs is ended after 5 s.
    service = std::make_unique<sim::HelperProcess>(std::vector<std::string> { helper, address, publicKeyLine }, 5000);
    if (!service->started())
    {
        why = "the file service could not be started";
        return;
    }

    // "home FOLDER" and "log FILE", or "unavailable WHY".
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(firstWordMs);
    const auto nextLine = [&](std::string& line) {
        const auto got = service->nextLine(line, deadline);
        if (got == sim::HelperProcess::Line::timedOut)
            why = "the file service did not start within " + std::to_string(firstWordMs / 1000) + " s";
        return got == sim::HelperProcess::Line::read;
    };
    std::string line, logLine;
    if (nextLine(line) && line.rfind("home ", 0) == 0 && nextLine(logLine) && logLine.rfind("log ", 0) == 0)
    {
        home = juce::File(juce::String(line.substr(5)));
        log = logLine.substr(4);
    }
    else if (line.rfind("unavailable ", 0) == 0)
        why = line.substr(12);
    else if (why.empty())
        why = "the file service ended at start";
    service->stopReading();
    if (running())
        mediaFolder().createDirectory();
}

void DemoFileService::tellChanges(std::function<void(const std::string&)> told)
{
    if (running())
        changes = std::make_unique<sim::FileServiceLog>(log, accountHome, std::move(told));
}

DemoFileService::~DemoFileService()
{
    changes.reset();
    service.reset();
}
