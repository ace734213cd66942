// The streaming console's active mix preset ("AUDIO" /
// "activeTidelMixPreset": -1 Custom, 0..3 the built-in mixes): a coloured
// preset button, the row of five on the audio setup page, and the grid on
// the quick setup of which inputs each preset mixes. Each widget follows
// the console's value through a property of its own. Message thread only.
#pragma once

#include "common/Property.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class SyncMultiClient;

namespace TidelMix {
// The preset's name and colour; empty and transparent outside -1..3.
juce::String presetName(int preset);
juce::Colour presetColour(int preset);
} // namespace TidelMix

class MixProfileButton final : public juce::Button
{
public:
    explicit MixProfileButton(int preset);

    Property_Base<bool> selected { false };
    juce::Label label;
    const juce::Colour colour;

    void resized() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    sigslot::scoped_connection repaints;
};

class MixProfileSelector final : public juce::Component, public SyncPropertyBase<int>::Listener
{
public:
    explicit MixProfileSelector(SyncMultiClient& client);
    ~MixProfileSelector() override;

    void OnChanged(SyncPropertyBase<int>& p) override;
    void resized() override;

    SyncProperty<int> activePreset;
    std::array<std::unique_ptr<MixProfileButton>, 4> presetButtons;
    std::unique_ptr<MixProfileButton> customButton;
};

class MixProfileTable final : public juce::Component, public SyncPropertyBase<int>::Listener
{
public:
    explicit MixProfileTable(SyncMultiClient& client);
    ~MixProfileTable() override;

    void OnChanged(SyncPropertyBase<int>& p) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Flag 5r + k: row r (0 stream, 1 headphones), column head k
    // (microphone, sound pads, HDMI, USB 1, USB 2).
    std::array<bool, 10> enabled {};
    std::array<juce::Rectangle<float>, 18> cells;
    std::array<juce::Rectangle<float>, 7> iconAreas;

    SyncProperty<int> activePreset;

private:
    std::array<std::unique_ptr<juce::Drawable>, 7> icons;
    std::unique_ptr<juce::Drawable> onMark, offMark;
};
