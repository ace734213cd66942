// One Wi-Fi network as a clickable row: its name, a padlock when secured and
// a signal icon by band. Built once from the console's record and never
// updated; the page drops and rebuilds a row whose network changed. Message
// thread only.
#pragma once

#include "lumara/model/LumaraSystemRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class WifiAccessPointItem final : public juce::Button
{
public:
    using WifiAccessPoint = LumaraSystemRecords::WifiAccessPoint;

    explicit WifiAccessPointItem(const WifiAccessPoint& accessPoint);
    ~WifiAccessPointItem() override;

    // Set by the owner, then repaint: the name's placement (left and centred
    // in the list, centred in the join prompt) and the gradient background.
    int justification = juce::Justification::centredLeft;
    bool drawBackground = true;

    const WifiAccessPoint& getAccessPoint() const { return record; }
    // 0 (no icon, the level 0 or below) to 4 filled bars.
    int getSignalBars() const { return signalBars; }
    float getSignalInset() const { return signalInset; }
    bool hasLock() const { return lockIcon != nullptr; }

    // Where the icons go in a row of this size.
    juce::Rectangle<float> signalBox() const;
    juce::Rectangle<int> lockBox() const;

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    const WifiAccessPoint record;
    const juce::String shownName; // the console's name on one line, controls replaced
    std::unique_ptr<juce::Drawable> lockIcon, signalIcon;
    int signalBars = 0;
    float signalInset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WifiAccessPointItem)
};
