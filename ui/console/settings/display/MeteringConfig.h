// The Metering page of the console settings: the console's meter style
// (GUI metering), "Default" or "Broadcast", chosen by picture. A click
// writes its style; the choice follows the tree. Message thread only.
#pragma once

#include "records/ConsoleTypes.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace MeteringStyles {
inline constexpr MeteringType Default = MeteringType(0);
inline constexpr MeteringType Broadcast = MeteringType(1);
} // namespace MeteringStyles

class MeteringConfig final : public juce::Component
{
public:
    class MeteringStyleButton final : public juce::Button, private SyncPropertyBase<MeteringType>::Listener
    {
    public:
        MeteringStyleButton(SyncProperty<MeteringType>& property, MeteringType type);
        ~MeteringStyleButton() override;

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        SyncProperty<MeteringType>& property;
        const MeteringType type;
        std::unique_ptr<juce::Drawable> picture;
        juce::Rectangle<int> pictureArea;
        juce::Label title;
        juce::Rectangle<int> descriptionArea;
        juce::String description;
        juce::Colour descriptionColour;
        bool selected = false;

    private:
        void OnChanged(SyncPropertyBase<MeteringType>& p) override;
    };

    explicit MeteringConfig(SyncMultiClient& client);
    ~MeteringConfig() override;

    void paint(juce::Graphics&) override {}
    void resized() override;

    SyncProperty<MeteringType> metering;
    std::unique_ptr<MeteringStyleButton> broadcastButton, defaultButton;
};
