// A recordings library over temporary folders with the player, the list
// panel and its list on a manual clock, for the recordings views' tests.
#pragma once

#include "app/recordings/RecordingListPanel.h"
#include "audio/playback/FilePlayer.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/Screenshots.h"
#include "ui/common/OrvaneLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace recordings_tests {

class RecordingsTest : public testing_support::LibraryTest
{
protected:
    RecordingsTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        thread.startThread();
        contents = make();
        player = std::make_unique<FilePlayer>(thread, formats, clock);
        panel = std::make_unique<RecordingListPanel>(*contents, *player, clearSelection, currentDevice, clock);
        panel->setSize(450, 394);
    }
    ~RecordingsTest() override
    {
        panel.reset();
        player.reset();
        contents.reset();
        thread.stopThread(2000);
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    Recordings& list() { return panel->GetList(); }
    Recordings::RecordingItem& row(int i) { return *list().items[i]; }

    // Scans root through the panel's folder and lets every row settle.
    int show(const juce::File& root)
    {
        changes.clear();
        panel->folder.setAlways(root.getFullPathName());
        const int n = waitForList();
        settle();
        return n;
    }
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            clock.advance(33);
    }

    // A device folder of n silent WAVs of seconds[i] each, born a minute apart.
    juce::File deviceFolder(const std::string& name, std::vector<int> seconds)
    {
        const auto card = folder(name);
        for (std::size_t i = 0; i < seconds.size(); ++i)
            wav(card, "REC0000" + std::to_string(i + 1) + ".WAV", std::int64_t(seconds[i]) * 8000,
                testing_support::may6 + std::int64_t(i) * 60000, 8000.0);
        return card;
    }

    // The panel on the desktop; its peer.
    [[nodiscard]] juce::ComponentPeer* onDesktop(juce::Point<int> at = { 60, 60 })
    {
        return testing_support::showOnDesktop(*panel, at);
    }

    // A point of c in the peer of the panel.
    juce::Point<float> inPanel(juce::Component& c, juce::Point<int> local)
    {
        return panel->getLocalPoint(&c, local).toFloat();
    }

    OrvaneLookAndFeel lookAndFeel;
    ManualClock clock { 0, testing_support::may6 };
    juce::TimeSliceThread thread { "Orvane Background" };
    std::unique_ptr<OrvaneContents> contents;
    std::unique_ptr<FilePlayer> player;
    sigslot::signal_st<> clearSelection;
    Property_Base<BaseSessionInfo::UID> currentDevice { BaseSessionInfo::UID(6, 5) };
    std::unique_ptr<RecordingListPanel> panel;
};

} // namespace recordings_tests
