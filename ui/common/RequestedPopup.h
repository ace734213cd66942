// What every in-window popup has in common: a child component that starts
// hidden and is shown and hidden only through its show signal, filling its
// area with a translucent black backdrop and holding its content centred at
// a fixed size. Popups that block the pages below also set the shared
// interaction flag to the opposite of their visibility. A shown popup takes
// the keyboard focus; Escape runs the popup's own closing action, or nothing
// where it has none.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class RequestedPopup : public juce::Component
{
public:
    // The backdrop's alpha over console colour 0, and the content's size.
    struct Look
    {
        juce::uint8 backdropAlpha = 0;
        int contentWidth = 0;
        int contentHeight = 0;
    };

    // name: the window's name, also its accessible title. interactionEnabled:
    // null for a popup that leaves it alone. Message thread only.
    RequestedPopup(const juce::String& name, Property_Base<bool>* interactionEnabled, Look look);
    // Without backdrop or content size.
    explicit RequestedPopup(const juce::String& name, Property_Base<bool>* interactionEnabled = nullptr);
    ~RequestedPopup() override;

    // True shows the popup, false hides it.
    sigslot::signal<bool> show;

    // What Escape pressed alone does while the popup has the focus; empty
    // leaves it inert. Closing actions go through the show path, so that the
    // interaction flag and the property that opened the popup follow.
    std::function<void()> onEscape;

    const Look& getLook() const { return look; }
    // Builds what the popup shows, as its first showing would, without
    // showing it: for a look at a hidden popup.
    void ensureContent() { aboutToShow(); }
    // Where the content lies: its size, centred in the popup's bounds.
    juce::Rectangle<int> getContentBounds() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    // The visibility and the interaction flag for one show request.
    void applyShow(bool shown);
    // Called before the popup becomes visible: a popup builds what it shows
    // the first time it is shown, not while it waits hidden.
    virtual void aboutToShow() {}
    // The content, not owned, added as a child and kept centred; null for none.
    void setContent(juce::Component* content);
    juce::Component* getContent() const { return content; }

private:
    Property_Base<bool>* interactionEnabled;
    Look look;
    juce::Component* content = nullptr;
    sigslot::scoped_connection showConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RequestedPopup)
};
