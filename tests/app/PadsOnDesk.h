// The program on the desk with a console whose pad storage is a folder: the
// console's "FLEX" volume in a media folder the fake platform lists, known by
// the console's serial. Shared by the pad stories.
#pragma once

#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tools/FakeConsole.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/PadBankPanel.h"

#include <cstdint>
#include <functional>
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

    // Pumps, the console taking what the program sent, until c holds.
    [[nodiscard]] bool until(const std::function<bool()>& c, int ms = testing_support::boundedWaitMs(20000))
    {
        return testing_support::pumpFlushingUntil(
            backend,
            [&] {
                console->processPending();
                return c();
            },
            ms);
    }

    // Pumps, the console taking what the program sent, for about ms: a
    // pause with nothing to wait for, what it let happen looked at after.
    void idleFor(int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + juce::uint32(ms);
        do
        {
            backend.flush();
            console->processPending();
            testing_support::pumpFor(2);
        } while (juce::Time::getMillisecondCounter() < end);
    }

    // Pad n's node in the console's own tree.
    juce::ValueTree consolePad(int n)
    {
        for (const auto& c : console->tree().getChildWithName(SyncIds::SOUNDPADS))
            if (int(c.getProperty(SyncIds::padIdx, -1)) == n)
                return c;
        return {};
    }

    // A console at rest with its pads as the stories start them: bank 0
    // shown, no remount asked, outside presenter mode, in pad transfer mode
    // when told.
    static juce::ValueTree restingPadsTree(bool transferring, juce::ValueTree tree = hidsim::FakeConsole::makeConsoleTree())
    {
        using namespace SyncIds;
        putConsoleAtRest(tree);
        tree.getChildWithName(SYSTEM)
            .setProperty(transferModeType, transferring ? 2 : 0, nullptr)
            .setProperty(remountPadStorage, false, nullptr)
            .setProperty(presenterMode, false, nullptr);
        tree.getChildWithName(GUI).setProperty(selectedBank, 0, nullptr);
        return tree;
    }

    // The plugged console picked by its tile and synchronised, its pads view
    // opened from the home page: the editor page, or none.
    CustomizePadsPage* openPadsView()
    {
        if (const auto selected = selectOnlyTile(app_test::listedUpToDate); !selected)
        {
            ADD_FAILURE() << selected.message();
            return nullptr;
        }
        const auto uid = main->sidebar->getDeviceList().getTiles()[0]->uid;
        if (!until([&] {
                return engine->currentDevice.get() == uid && console->counters().fullSyncsSent > 0
                       && !main->syncingOverlay->isVisible() && page().homePage != nullptr && page().isShowing();
            }))
            return nullptr;
        auto* home = dynamic_cast<MXSHomePanel*>(page().homePage.get());
        if (home == nullptr || home->padsTile == nullptr)
            return nullptr;
        clickCentre(*home->padsTile);
        if (!until([&] { return page().padEditorPage != nullptr && page().padEditorPage->isShowing(); }))
            return nullptr;
        return page().padEditorPage.get();
    }

    // Pad n's tile on the open pads view clicked; true once it is selected.
    [[nodiscard]] bool selectPadTile(int n)
    {
        auto* editor = page().padEditorPage.get();
        if (editor == nullptr || editor->bankView == nullptr)
            return false;
        auto& bank = *editor->bankView;
        if (!until([&] { return int(bank.tiles.size()) > n && bank.tiles[size_t(n)]->isShowing(); }))
            return false;
        clickCentre(*bank.tiles[size_t(n)]);
        return until([&] { return main->editedPad.get() == n; });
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
