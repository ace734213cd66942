// A tool run to its end where a test would use juce::ChildProcess, started
// with posix_spawn: JUCE's ChildProcess forks and then allocates in the
// child, which hangs the child for good when another thread of the test held
// the sanitizer's allocator lock at the fork. Its standard output only.
#pragma once

#include "tests/support/TestProcess.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class SpawnedTool
{
public:
    // Runs args to its end (a bare name is looked for in /usr/bin); whether
    // it ran and ended.
    [[nodiscard]] bool start(const juce::StringArray& args)
    {
        std::vector<std::string> argv;
        for (const auto& a : args)
            argv.push_back(a.toStdString());
        if (!argv.empty() && argv[0].find('/') == std::string::npos)
            argv[0] = "/usr/bin/" + argv[0];
        auto run = runCapturing(argv);
        output = std::move(run.output);
        status = run.status;
        return status.has_value();
    }
    juce::String readAllProcessOutput() const
    {
        return juce::String::fromUTF8(output.data(), static_cast<int>(output.size()));
    }
    juce::uint32 getExitCode() const { return status ? static_cast<juce::uint32>(*status) : 0xffffffffu; }

private:
    std::string output;
    std::optional<int> status;
};

} // namespace testing_support
