// The program on the desk with a console whose pad storage is a folder: the
// console's "FLEX" volume in a media folder the fake platform lists, known by
// the console's serial. Shared by the pad stories.
#pragma once

#include "tests/app/FakeShellPlatform.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "tests/support/BackendPump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tools/FakeConsole.h"
#include "ui/console/device/MXSSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace app_test {

class PadsOnDesk : public ProgramOnDesk
{
protected:
    explicit PadsOnDesk(std::string consoleSerial) : serial(std::move(consoleSerial)) {}

    void configure(FakeShellPlatform& platform) override
    {
        ASSERT_TRUE(volume.createDirectory());
        platform.volumeRootFolders = { media.getFullPathName().toStdString() };
        platform.deviceVolumes[serial] = volume.getFullPathName().toStdString();
    }

    // The simulated console on that tree plugged as that product and release.
    void plugConsole(const juce::ValueTree& tree, std::uint16_t productId = 48, std::uint16_t release = 0x0160)
    {
        console = std::make_shared<hidsim::FakeConsole>(tree);
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = productId;
        desc.releaseNumber = release;
        unit = backend.plug({ desc, console });
    }

    MXSSettings& page() { return main->rightPanel->getSettingsPage().getConsoleSettings(); }
    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }
    juce::Point<int> at(juce::Component& c, juce::Point<int> inC)
    {
        return app->mainWindowObject()->getLocalPoint(&c, inC);
    }
    void click(juce::Component& c, juce::Point<int> inC)
    {
        testing_support::clickThroughPeer(peer(), at(c, inC).toFloat());
    }
    juce::Image grab(const char* name)
    {
        testing_support::pumpFlushing(backend, 3, 60);
        const auto image = testing_support::grabPeer(peer());
        if (image.isValid())
            testing_support::keepScreenshot(image, name);
        return image;
    }

    const std::string serial;
    juce::File media = folder.getChildFile("media");
    juce::File volume = media.getChildFile("FLEX");
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
};

} // namespace app_test
