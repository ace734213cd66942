// The whole program in process on the simulated desk: FakeShellPlatform with
// the desk's HID backend, USB list, interfaces and gains, the main component
// started before each test and ended after it. A fixture adds its settings
// and platform answers through the two hooks, before the program starts.
#pragma once

#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/support/TempFolder.h"
#include "tools/SimulatedDesk.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace app_test {

class ProgramOnDesk : public testing::Test
{
protected:
    // onLoopback: the desk's video consoles and beacons on the namespace's loopback.
    explicit ProgramOnDesk(bool onLoopback = true) : desk(onLoopback) {}

    void SetUp() override
    {
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        ASSERT_TRUE(writeSettingsFile(settingsFile, settings()));
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        platform->hid = &backend;
        platform->usb = desk.usbList;
        platform->interfaces = &desk.interfaces;
        platform->gains = &desk.gains;
        fake = platform.get();
        configure(*platform);
        if (HasFatalFailure())
            return;
        app = makeApplication(std::move(platform));
        main = startMainComponent(*app);
        ASSERT_NE(main, nullptr);
        engine = app->engineObject();
    }

    void TearDown() override { endApplication(app); }

    virtual std::map<juce::String, juce::String> settings() const { return {}; }
    virtual void configure(FakeShellPlatform&) {}

    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    sim::SimulatedDesk desk; // outlives the program, which talks to it
    hidsim::VirtualHidBackend& backend = desk.backend;
    std::unique_ptr<OrvaneApplication> app;
    FakeShellPlatform* fake = nullptr; // owned by app
    OrvaneEngine* engine = nullptr;
    MainComponent* main = nullptr;
};

} // namespace app_test
