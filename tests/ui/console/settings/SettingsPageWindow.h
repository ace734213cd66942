// A console settings page on a console tree of the test's own, shown alone
// in a window on the sandbox's display: what the console sets reaches it,
// what it announces is heard. The fixture fills the tree and lists writes.
#pragma once

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "sync/tree/SyncTree.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/WidgetAnnouncer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace settings_test {

class SettingsPageWindow
{
protected:
    // From here the tree's changes reach listener and the pages' announcements the announcer.
    void startHearing(juce::ValueTree::Listener& listener)
    {
        client.tree.addListener(&listener);
        setWidgetAnnouncer(&announcer);
    }

    // Before the fixture's records go: nothing heard, the window and what it showed gone.
    void stopHearing(juce::ValueTree::Listener& listener)
    {
        setWidgetAnnouncer(nullptr);
        client.tree.removeListener(&listener);
        window.reset();
        held.clear();
    }

    juce::ValueTree node(const juce::Identifier& type) { return client.tree.getChildWithName(type); }

    // What the console sets: arrives at the page, and the page writes nothing
    // back. A node the test's tree lacks yet, the console has: made first.
    void console(const juce::Identifier& type, const juce::Identifier& p, const juce::var& v)
    {
        client.tree.getOrCreateChildWithName(type, nullptr).setProperty(p, v, nullptr);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
        writes.clear();
    }

    // c shown alone in a window with a 5-pixel frame (which tells the
    // window is drawn).
    template <typename C>
    C& show(std::unique_ptr<C> c, int w, int h)
    {
        window = std::make_unique<window_testing::HostWindow>(0xFF101010, w + 10, h + 10);
        c->setBounds(5, 5, w, h);
        window->addAndMakeVisible(*c);
        auto& ref = *c;
        held.push_back(std::move(c));
        EXPECT_TRUE(window->showOnDisplay());
        return ref;
    }

    void click(juce::Component& c)
    {
        window->click(window->grabPoint(c, c.getLocalBounds().getCentre()));
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    }

    // What was announced since last asked.
    std::vector<std::string> announced()
    {
        std::vector<std::string> texts;
        for (const auto& a : announcer.made)
            texts.push_back(a.text);
        announcer.made.clear();
        return texts;
    }

    SyncMultiClient client;
    FakeAccessibilityAnnouncer announcer;
    std::vector<std::string> writes;
    std::unique_ptr<window_testing::HostWindow> window;
    std::vector<std::unique_ptr<juce::Component>> held;
};

} // namespace settings_test
