// The "Dim After" row: six choices of the console's screen dimming time
// (GUI screenDimAfterSeconds: 30 s, 1, 5, 15 and 30 min, 0 = never). A
// click writes its seconds; the selection follows the tree and is announced
// while showing. Also embedded by the streaming console's settings page.
// Message thread only.
#pragma once

#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class DimAfterButton final : public juce::Button, private SyncPropertyBase<int>::Listener
{
public:
    DimAfterButton(SyncProperty<int>& property, int seconds);
    ~DimAfterButton() override;

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    SyncProperty<int>& property;
    const bool isNever;
    const int choiceSeconds;
    juce::Label numberLabel, unitLabel;
    bool selected = false;

private:
    void OnChanged(SyncPropertyBase<int>& p) override;
};

class DimAfterComponent final : public juce::Component
{
public:
    explicit DimAfterComponent(MxSyncTypes::Brightness& brightness);
    ~DimAfterComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::array<std::unique_ptr<DimAfterButton>, 6> buttons;
    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<int> iconArea;
    juce::Label caption;
};
