// The application object made and ended in a test as its own entry point
// would, and a settings file written before it starts.
#pragma once

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/ShellPlatform.h"
#include "app/main/MainComponent.h"
#include "tests/support/MessagePump.h"
#include "ui/common/AppFont.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace app_test {

// Made, not yet initialised.
inline std::unique_ptr<OrvaneApplication> makeApplication(std::unique_ptr<ShellPlatform> platform)
{
    // JUCE's application object expects to be made by its own entry point.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    auto app = std::make_unique<OrvaneApplication>(std::move(platform));
    juce::JUCEApplicationBase::createInstance = nullptr;
    return app;
}

// Initialises app; its main component once the main window shows, or null,
// with the reason as a test failure, when the start ends otherwise.
inline MainComponent* startMainComponent(OrvaneApplication& app)
{
    app.initialise({});
    if (app.lastStartOutcome() != OrvaneApplication::StartOutcome::running)
    {
        ADD_FAILURE() << "the program did not start";
        return nullptr;
    }
    auto* window = app.mainWindowObject();
    auto* main = dynamic_cast<MainComponent*>(window->getContentComponent());
    if (main == nullptr)
        ADD_FAILURE() << "the main window holds no main component";
    else if (!testing_support::pumpUntil([&] { return window->isShowing(); }))
    {
        ADD_FAILURE() << "the main window did not show";
        return nullptr;
    }
    // The update host's answers come after the window, as they come.
    else if (!testing_support::pumpUntil([&] { return !app.awaitingManifests(); }, 60000))
    {
        ADD_FAILURE() << "the update host's manifests were not taken on";
        return nullptr;
    }
    return main;
}

// Shut down and destroyed, with the language it set undone.
inline void endApplication(std::unique_ptr<OrvaneApplication>& app)
{
    if (app)
        app->shutdown();
    app.reset();
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    currentLanguage = {};
}

// The settings file as the program keeps it; false when it cannot be written.
inline bool writeSettingsFile(const juce::File& file, const std::map<juce::String, juce::String>& values)
{
    juce::XmlElement root("PROPERTIES");
    for (const auto& [key, value] : values)
    {
        auto* e = root.createNewChildElement("VALUE");
        e->setAttribute("name", key);
        e->setAttribute("val", value);
    }
    return file.getParentDirectory().createDirectory() && root.writeTo(file);
}

} // namespace app_test
