// The demo's entry: the program itself (its application object, main
// component and engine) on simulated units chosen on the command line,
// until its window is closed. scripts/demo runs it in a private network
// namespace, where the video consoles' fixed ports and broadcasts stay.
#include "app/OrvaneApplication.h"
#include "tools/SimulatedDesk.h"
#include "tools/demo/DemoShellPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* usage = "usage: orvane-demo [--units NAME,...] [--check]\n"
                              "  --check  checks the arguments and ends\n";

std::vector<const sim::SimulatedUnit*> chosenUnits;
juce::File settingsFile;

juce::JUCEApplicationBase* makeDemo()
{
    return new OrvaneApplication(std::make_unique<DemoShellPlatform>(chosenUnits, settingsFile));
}

// A folder of the run's own for the settings, so that nothing of an earlier
// run or of the user's own settings comes in.
juce::File makeSettingsFolder()
{
    auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getChildFile("orvane-demo-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return juce::File(pattern);
}

} // namespace

int main(int argc, char* argv[])
{
    bool checkOnly = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::printf("%sthe units: %s\n", usage, sim::simulatedUnitNames().c_str());
            return 0;
        }
        if (arg == "--units" && i + 1 < argc)
        {
            auto choice = sim::chooseSimulatedUnits(argv[++i]);
            if (!choice.error.empty())
            {
                std::fprintf(stderr, "orvane-demo: %s\n", choice.error.c_str());
                return 2;
            }
            chosenUnits = std::move(choice.units);
            continue;
        }
        if (arg == "--check")
        {
            checkOnly = true;
            continue;
        }
        std::fprintf(stderr, "orvane-demo: unknown argument \"%s\"\n%s", argv[i], usage);
        return 2;
    }

    if (checkOnly)
        return 0;

    const auto folder = makeSettingsFolder();
    if (folder == juce::File())
    {
        std::perror("orvane-demo: cannot make a settings folder");
        return 1;
    }
    settingsFile = folder.getChildFile("Mixara App.settings");

    juce::JUCEApplicationBase::createInstance = &makeDemo;
    const int status = juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
    folder.deleteRecursively();
    return status;
}
