#include "ui/common/ClosingWindowWatch.h"

#include "platform/desktop/X11Display.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

// c and every component below it drawn into a picture of its own (an OpenGL
// context's), which a repaint of an ancestor does not reach.
void repaintOnScreen(juce::Component& c, juce::Rectangle<int> screenArea)
{
    const auto local = c.getLocalArea(nullptr, screenArea).getIntersection(c.getLocalBounds());
    if (local.isEmpty())
        return;
    if (c.isOnDesktop() || c.getCachedComponentImage() != nullptr)
        c.repaint(local);
    for (auto* child : c.getChildren())
        if (child->isVisible())
            repaintOnScreen(*child, screenArea);
}

class Watch final : private juce::ComponentListener
{
public:
    explicit Watch(juce::Component& window) { window.addComponentListener(this); }

private:
    void componentBeingDeleted(juce::Component& window) override
    {
        window.removeComponentListener(this);
        const auto covered = window.getScreenBounds();
        // After the window is gone: JUCE destroys it after this call, and
        // its wait for the server is what leaves the exposures queued. What
        // it covered is repainted whatever became of them, and the events
        // still queued are taken.
        juce::MessageManager::callAsync([covered] {
            for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
                if (auto* peer = juce::ComponentPeer::getPeer(i))
                    repaintOnScreen(peer->getComponent(), covered);
            takeQueuedX11Events();
        });
        delete this;
    }
};

} // namespace

void ClosingWindowWatch::watch(juce::Component& window)
{
    new Watch(window);
}
