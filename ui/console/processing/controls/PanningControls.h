// The pan control set: always the channel's own pan (never a hosted
// device's); PAN for sources 0 to 3, LEFT and RIGHT for the others on a
// Mixara console. Message thread only.
#pragma once

#include "ui/console/processing/controls/ProcessorControlSet.h"

#include <vector>

class PanningControlsBase : public juce::Component
{
public:
    ~PanningControlsBase() override;

    void resized() override;
    virtual void RefreshState(bool) = 0;
    // Rebinds to the channel model and shows its values.
    virtual void Update();
    void DisconnectChains();

    std::unique_ptr<PanRotary> pan, left, right;

protected:
    explicit PanningControlsBase(ProcessingProperties& channel);
    void BindOnFlag();

    ProcessingProperties& channelModel;

private:
    sigslot::scoped_connection onLink;
    std::vector<sigslot::scoped_connection> valueLinks;
};

class PanningControlsMx : public PanningControlsBase
{
public:
    PanningControlsMx(Property_Base<bool>& splitPan, ProcessingProperties& channel, Property_Base<bool>& usb2Selected,
                      Property_Base<bool>& hostedSupported);

    void resized() override;
    void RefreshState(bool) override;
    void Update() override;

private:
    Property_Base<bool>& splitPan;
    sigslot::scoped_connection splitLink, selectionA, selectionB;
};

class PanningControlsTd : public PanningControlsBase
{
public:
    PanningControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel);

    void RefreshState(bool) override;
    void Update() override;

private:
    sigslot::scoped_connection selectionLink;
};
