// The row at the sidebar's lower edge while one device is selected: a
// left-pointing arrow, a badge with the number of other devices and its
// caption. A click anywhere on it clears the selection. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/WrappedTextLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OtherDevices : public juce::Component
{
public:
    explicit OtherDevices(Property_Base<BaseSessionInfo::UID>& currentDevice);
    ~OtherDevices() override;

    // The number of other devices; the sidebar sets it.
    Property_Base<int> otherDevicesCount { 0 };

    void OnCountChanged(int n);

    void mouseDown(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Where paint puts the arrow (before mirroring) and the badge.
    juce::Rectangle<float> getArrowArea() const;
    juce::Rectangle<int> getBadgeArea() const;
    WrappedTextLabel& getCaption() { return caption; }

private:
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    std::unique_ptr<juce::Drawable> backArrow;
    WrappedTextLabel caption;
    sigslot::scoped_connection countLink;
};
