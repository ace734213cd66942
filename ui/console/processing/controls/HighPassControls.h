// The high-pass filter's control set: FREQUENCY and SLOPE for a console
// channel; for a hosted USB 2 device its fixed corners instead, one "60Hz"
// switch on the single-filter model, "75Hz" and "150Hz" on the others. The
// 60 Hz switch is the filter's on switch and never fades. Message thread only.
#pragma once

#include "sync/tree/SyncProperty.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/processing/controls/ProcessorControlSet.h"

#include <vector>

class HighPassControlsBase : public ProcessorControlSet
{
public:
    ~HighPassControlsBase() override;

    void resized() override;
    void UpdateChains();
    void DisconnectChains();
    void OnHpfOnChanged(bool on);
    // The console face (knobs) or a hosted device's face (switches).
    void UpdateVisibility();

    DeviceConfigPropertyButton switch60, switch75, switch150;
    juce::Label label60 { {}, "60Hz" }, label75 { {}, "75Hz" }, label150 { {}, "150Hz" };
    std::unique_ptr<FrequencyRotary> frequency;
    std::unique_ptr<SlopeRotary> slope;

protected:
    HighPassControlsBase(Property_Base<bool>& singleFilter, ProcessingProperties& channel, ProcessingProperties& hosted,
                         std::unique_ptr<BundleChoice> rule);

private:
    Property_Base<bool>& singleFilter;
    std::vector<sigslot::scoped_connection> links;
    sigslot::scoped_connection onLink, singleLink;
};

class HighPassControlsMx : public HighPassControlsBase, private SyncPropertyBase<int>::Listener
{
public:
    HighPassControlsMx(SyncMultiClient& client, Property_Base<bool>& singleFilter, ProcessingProperties& channel,
                       ProcessingProperties& hosted, Property_Base<bool>& usb2Selected,
                       Property_Base<bool>& hostedSupported);
    ~HighPassControlsMx() override;

private:
    // A channel selected on the console rebinds; "none" (−1) leaves the binding.
    void OnChanged(SyncPropertyBase<int>& property) override;

    SyncProperty<int> selectedChannel;
};

class HighPassControlsTd : public HighPassControlsBase
{
public:
    HighPassControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel, ProcessingProperties& hosted,
                       Property_Base<bool>& singleFilter);
};
