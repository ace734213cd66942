// The Listen page of the console settings: what the host hears of a soloed
// channel, before its fader ("Pre-fader Listen") or after it, the console's
// OUTPUT outputPrefader. Two choice buttons, an indicator between them and
// an illustration of the chosen point above. A click writes its value; the
// page follows the tree. Message thread only.
#pragma once

#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ListenConfig final : public juce::Component, private SyncPropertyBase<bool>::Listener
{
public:
    class PrePostButton final : public juce::Button
    {
    public:
        explicit PrePostButton(int kind); // 1 pre-fader, 2 after-fader

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        void SetSelected(bool selected);

        const int kind;
        juce::Label title;
        juce::String description;
        juce::Rectangle<int> descriptionArea;
        juce::Colour descriptionColour;
    };

    explicit ListenConfig(MxSyncTypes::Output& output);
    ~ListenConfig() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Which illustration is shown: 1 pre-fader, 2 after-fader, 0 none yet.
    int shownPicture() const { return pictureKind; }

    MxSyncTypes::Output& output;
    std::unique_ptr<juce::Drawable> picture;
    std::unique_ptr<juce::Drawable> indicatorIcon;
    juce::Rectangle<int> pictureArea, indicatorArea;
    std::unique_ptr<PrePostButton> preButton, postButton;

private:
    void OnChanged(SyncPropertyBase<bool>& property) override;

    int pictureKind = 0;
};
