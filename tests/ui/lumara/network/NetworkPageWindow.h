// The window the network settings' tests show their pages and widgets in,
// under the video console's look: keys typed through its peer, colours
// probed on its grabs; and the fixture showing one page on the fake
// console's session in it.
#pragma once

#include "tests/support/MessagePump.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <memory>

namespace network_page_test {

class PageWindow
{
protected:
    PageWindow(juce::uint32 fill, int width, int height) : host(fill, width, height) {}

    void type(const juce::String& text)
    {
        for (auto ch : text)
        {
            host.getPeer()->handleKeyPress(juce::KeyPress(static_cast<int>(ch), 0, ch));
            // The editor reports each change asynchronously.
            ASSERT_TRUE(testing_support::pumpPosted()) << "the editor's report of " << juce::String::charToString(ch);
        }
    }
    // The colour of shot, a grab of the window, at (x, y) of c.
    juce::uint32 probe(const juce::Image& shot, juce::Component& c, int x, int y)
    {
        const auto p = host.getLocalPoint(&c, juce::Point<int>(x, y));
        return drawing::argbAt(shot, p.x, p.y);
    }
    // The window as the X server holds it once the pending repaints are
    // painted: a grab after a bare wait can predate them on a loaded machine.
    juce::Image grabWhenPainted() { return host.grabSettled(); }

    LumaraLookAndFeel look;
    window_testing::HostWindow host;
};

// A Page made on the rig's session and target, filling a black window of
// width by height; unbound until bind().
template <typename Page>
class PageOnConsole : public lumara_ui_test::LumaraConsoleRig, protected PageWindow
{
protected:
    PageOnConsole(int width, int height) : PageWindow(0xFF000000, width, height) {}

    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        page = std::make_unique<Page>(*session, target);
        page->setBounds(host.getLocalBounds());
        host.addAndMakeVisible(*page);
    }
    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        testing_support::pumpFor(50);
        page.reset();
        host.setLookAndFeel(nullptr);
        LumaraConsoleRig::TearDown();
    }

    std::unique_ptr<Page> page;
};

} // namespace network_page_test
