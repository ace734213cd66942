// The calling pages' large call buttons: an icon over a caption on a
// rounded face shaded from colour 137 to 138, darkened while held. The
// code button and the join (or call-address) button differ only in type.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace SIPUtils {

class SIPCallButton : public juce::Button
{
public:
    SIPCallButton(std::unique_ptr<juce::Drawable> icon, juce::String caption);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    std::unique_ptr<juce::Drawable> icon;
    juce::String caption;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPCallButton)
};

class SIPCallMxButton : public SIPCallButton
{
public:
    using SIPCallButton::SIPCallButton;
};

class SIPJoinCallButton : public SIPCallButton
{
public:
    using SIPCallButton::SIPCallButton;
};

// The join button's picture: a handset under a signal arc (173 x 55).
std::unique_ptr<juce::Drawable> makeJoinCallIcon();

} // namespace SIPUtils
