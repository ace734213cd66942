/*
 * Sets the starting values of a channel's filter, equaliser, de-esser and panning once the members
 * exist; what is not set here keeps its own default.
 */
#include "records/ConsoleModels.h"

ChannelProcessingProperties::ChannelProcessingProperties()
{
    hpf.frequency.set(70.0f);
    hpf.slope.set(12.0f);
    eq.lowShelf.set(100.0f);
    eq.lowQ.set(0.3f);
    eq.midBell.set(400.0f);
    eq.midQ.set(0.5f);
    eq.highBell.set(10000.0f);
    eq.highQ.set(0.3f);
    deesser.threshold.set(-20.0f);
    deesser.ratio.set(3.0f);
    deesser.attack.set(0.7f);
    deesser.release.set(210.0f);
    deesser.frequency.set(5000.0f);
    panning.pan.set(50.0f);
    panning.panR.set(100.0f);
}
