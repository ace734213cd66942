// The veil that blocks the console pages while the console records or
// imports, exports or creates a show: an icon and a two-line message over
// dark glass. Built hidden over the page area, one of each type, shown and
// hidden through its show signal. Message thread.
#pragma once

#include "ui/common/RequestedPopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MultilineLabel;

class LockoutOverlayComponent : public juce::Component
{
public:
    // type: a LockoutOverlays::Type; any other gives an empty veil.
    explicit LockoutOverlayComponent(int type);
    ~LockoutOverlayComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<int> iconArea;
    std::unique_ptr<MultilineLabel> message;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LockoutOverlayComponent)
};

class LockoutOverlays final : public RequestedPopup
{
public:
    enum Type : int
    {
        Recording = 0,
        ShowImport = 1,
        ShowExport = 2,
        ShowCreation = 3,
    };

    explicit LockoutOverlays(int type);
    ~LockoutOverlays() override;

    LockoutOverlayComponent& getContent() { return *content; }

    void resized() override;

    // The show signal under its other name: true shows, false hides.
    sigslot::signal<bool>& shown = show;
    std::unique_ptr<LockoutOverlayComponent> content;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LockoutOverlays)
};
