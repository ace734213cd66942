// The compressor's control set: five knobs on the current model's compressor
// record (its console layout, mode 2, only), faded while it is off.
// Message thread only.
#pragma once

#include "ui/console/processing/controls/ProcessorControlSet.h"

#include <vector>

class CompressorControlsBase : public ProcessorControlSet
{
public:
    ~CompressorControlsBase() override;

    void resized() override;
    // Binds to the model the selection rule picks and shows its record.
    void UpdateChains();
    void OnCompressorChanged(const CompressorParams& record);

    std::unique_ptr<ParameterRotary> threshold, ratio, attack, release, gain;

protected:
    CompressorControlsBase(ProcessingProperties& channel, ProcessingProperties& hosted,
                           std::unique_ptr<BundleChoice> rule);

private:
    void Store(float CompressorParams::*field, float v);

    sigslot::scoped_connection recordLink;
    std::vector<sigslot::scoped_connection> knobLinks;
};

class CompressorControlsMx : public CompressorControlsBase
{
public:
    CompressorControlsMx(ProcessingProperties& channel, ProcessingProperties& hosted, Property_Base<bool>& usb2Selected,
                         Property_Base<bool>& hostedSupported);
};

class CompressorControlsTd : public CompressorControlsBase
{
public:
    CompressorControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel,
                         ProcessingProperties& hosted);
};
