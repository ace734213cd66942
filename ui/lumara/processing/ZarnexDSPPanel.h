// The video console's simple processing view: Depth, Sparkle and Punch
// knobs over the panel's copy of a source's macro record, which the owner
// chains to the source. Knobs follow the record only while `shown`; the
// owner's 33 ms tick calls StoreValues to write turned knobs back. Message
// thread only.
#pragma once

#include "common/Property.h"
#include "records/ZarnexParams.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZarnexDSPPanel : public juce::Component
{
public:
    // A 0..100 knob that draws its arc, face, icon and caption itself.
    class Rotary : public juce::Slider
    {
    public:
        Rotary(juce::String name, std::unique_ptr<juce::Drawable> icon, juce::Font font, int iconInset,
               juce::Point<int> iconOffset);
        ~Rotary() override;

        juce::String name;
        std::unique_ptr<juce::Drawable> icon;
        juce::Font font;
        int iconInset;
        juce::Point<int> iconOffset;

        void paint(juce::Graphics& g) override;
    };

    ZarnexDSPPanel();
    ~ZarnexDSPPanel() override;

    Property_Base<bool> shown { false };
    DepthSparklePunchInfo info;
    std::unique_ptr<Rotary> depthRotary, sparkleRotary, punchRotary;

    // The knobs into `info`, truncated; nothing while not shown.
    void StoreValues();

    void resized() override;

    static constexpr juce::uint32 arcColour = 0xffbdff00;

private:
    void OnShownChanged(bool isShown);
    void OnProcessingChanged(bool on);

    sigslot::scoped_connection shownLink;
    sigslot::scoped_connection processingLink, depthLink, sparkleLink, punchLink;
};
