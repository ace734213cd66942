#include "app/main/MainComponent.h"

#include "ui/common/AppFont.h"

MainComponent::MainComponent(OrvaneEngine& e, ApplicationSettings& s, OutputDeviceWatcher& w, Property_Base<bool>& busy,
                             sigslot::signal_st<>& restart, Property_Base<juce::Colour>& title)
    : engine(e), settings(s), outputDeviceWatcher(w), windowBusy(busy), restartRequested(restart), titleColour(title)
{
    setOpaque(true);
    setSize(defaultWidth, defaultHeight);
    titleColour.set(juce::Colour(noDeviceTitleColour));
}

void MainComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff131313));
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 18.0f));
    g.drawText(TRANS("NO_DEVICE_CONNECTED"), getLocalBounds(), juce::Justification::centred, true);
}
