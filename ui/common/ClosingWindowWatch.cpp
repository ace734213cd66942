#include "ui/common/ClosingWindowWatch.h"

#include "platform/desktop/X11Display.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

class Watch final : private juce::ComponentListener
{
public:
    explicit Watch(juce::Component& window) { window.addComponentListener(this); }

private:
    void componentBeingDeleted(juce::Component& window) override
    {
        window.removeComponentListener(this);
        // After the window is gone: JUCE destroys it after this call, and
        // its wait for the server is what leaves the exposures queued.
        juce::MessageManager::callAsync([] { takeQueuedX11Events(); });
        delete this;
    }
};

} // namespace

void ClosingWindowWatch::watch(juce::Component& window)
{
    new Watch(window);
}
