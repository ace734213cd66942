#include "tools/demo/DemoShellPlatform.h"

#include "app/OrvaneApplication.h"
#include "common/ThreadChecks.h"

#include <utility>

DemoShellPlatform::DemoShellPlatform(std::vector<const sim::SimulatedUnit*> chosen, juce::File file)
    : settings(std::move(file)), units(std::move(chosen))
{
}

DemoShellPlatform::~DemoShellPlatform() = default;

hid::Backend* DemoShellPlatform::hidBackend()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (auto* app = dynamic_cast<OrvaneApplication*>(juce::JUCEApplicationBase::getInstance()))
        if (auto* tables = app->firmwareTablesObject())
            sim::recogniseEveryProduct(*tables);
    if (!std::exchange(plugged, true))
        for (const auto* unit : units)
            desk.plug(*unit);
    return &desk.backend;
}
