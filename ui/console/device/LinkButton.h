// The button between two neighbouring combo inputs' tiles that links them
// into a pair; it shows the pair's link mode, and the page decides what a
// click does. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/console/device/InputSetupTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class LinkButton final : public juce::Button
{
public:
    // linkIndex: pair 0 (inputs 1 and 2), 1 or 2.
    LinkButton(int linkIndex, Property_Base<std::vector<ChannelLinkModes>>& linkModes);
    ~LinkButton() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void OnLinkModesChanged(const std::vector<ChannelLinkModes>& modes);

    std::unique_ptr<juce::Drawable> icon;
    const int linkIndex;
    float cornerSize = 4.0f;
    juce::Colour fillColour;
    Property_Base<std::vector<ChannelLinkModes>>& linkModes;

private:
    sigslot::scoped_connection modesConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LinkButton)
};
