/*
 * Each show wraps the caller's content in a fresh holder and launches a box that owns that holder.
 * Closing forgets the box first, then ends its modal state and hides it.
 */
#include "ui/mics/wireless/CalloutChooser.h"

#include "common/ThreadChecks.h"

namespace {

// What the box owns and deletes: it only lends the content its place.
class ContentHolder final : public juce::Component
{
public:
    explicit ContentHolder(juce::Component& c) : content(&c)
    {
        setSize(c.getWidth(), c.getHeight());
        c.setTopLeftPosition(0, 0);
        addAndMakeVisible(c);
    }

    ~ContentHolder() override
    {
        // JUCE deletes a closed box later. If the same content is shown again before that, it
        // already sits in the newer holder, so this one must leave it there.
        if (content != nullptr && content->getParentComponent() == this)
            removeChildComponent(content.getComponent());
    }

private:
    juce::Component::SafePointer<juce::Component> content;
};

} // namespace

CalloutChooser::~CalloutChooser()
{
    close();
}

juce::CallOutBox& CalloutChooser::show(juce::Component& content, juce::Rectangle<int> area, juce::Component* parent)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    close();
    auto& opened = juce::CallOutBox::launchAsynchronously(std::make_unique<ContentHolder>(content), area, parent);
    box = &opened;
    return opened;
}

void CalloutChooser::close()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (box == nullptr)
        return;
    auto* closing = box.getComponent();
    // Cleared before the modal state ends, so a nested close() finds nothing to do.
    box = nullptr;
    if (closing->isCurrentlyModal())
        closing->exitModalState(0);
    closing->setVisible(false);
}
