#include "app/main/MainComponent.h"

#include "app/ApplicationSettings.h"
#include "assembly/OrvaneEngine.h"
#include "devices/Airlet2FactoryResetter.h"
#include "engine/HidDevices.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/FactoryResetWindow.h"
#include "ui/common/FirmwareUpdateWindow.h"
#include "ui/common/OnboardRecordingsWindow.h"
#include "ui/common/OrvaneUpdateWindow.h"
#include "ui/common/ProgressOverlay.h"
#include "update/GenericFirmwareUpdater.h"
#include "update/OrvaneAppUpdater.h"

MainComponent::MainComponent(OrvaneEngine& e, ApplicationSettings& s, OutputDeviceWatcher& w, Property_Base<bool>& busy,
                             sigslot::signal_st<>& restart, Property_Base<juce::Colour>& title)
    : engine(e), settings(s), outputDeviceWatcher(w), windowBusy(busy), restartRequested(restart), titleColour(title)
{
    progressOverlay = std::make_unique<ProgressOverlay>();
    firmwareUpdateWindow = std::make_unique<FirmwareUpdateWindow>(
        *engine.session, *engine.hidDevices, *engine.firmwareUpdater, *engine.factoryResetter, engine.firmwareData);
    factoryResetWindow = std::make_unique<FactoryResetWindow>(*engine.hidDevices, *engine.factoryResetter,
                                                              *engine.firmwareUpdater, *engine.session, engine.clock);
    updateWindow = std::make_unique<OrvaneUpdateWindow>(engine.appUpdater);
    onboardRecordingsWindow = std::make_unique<OnboardRecordingsWindow>(*engine.session, settings.dontAskAutomount,
                                                                        engine.currentDevice);

    setOpaque(true);
    addChildComponent(*progressOverlay);
    addChildComponent(*updateWindow);
    setSize(defaultWidth, defaultHeight);
    titleColour.set(juce::Colour(noDeviceTitleColour));

    connections.emplace_back(factoryResetRequest.connect([this] { OnFactoryResetRequested(); }));
    connections.emplace_back(showFirmwareWindowRequest.connect([this] { ShowFirmwareUpdateWindow(); }));
    connections.emplace_back(firmwareUpdateWindow->shown.changed.connect([this](bool shown) { windowBusy.set(shown); }));
    // While the wizard is open the main window is busy and the session
    // leaves newly seen HID devices to it.
    connections.emplace_back(factoryResetWindow->shown.changed.connect([this](bool shown) {
        windowBusy.set(shown);
        engine.session->suspended.set(shown);
    }));
}

MainComponent::~MainComponent()
{
    connections.clear();
    removeChildComponent(updateWindow.get());
    removeChildComponent(progressOverlay.get());
}

void MainComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff131313));
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 18.0f));
    g.drawText(TRANS("NO_DEVICE_CONNECTED"), getLocalBounds(), juce::Justification::centred, true);
}

void MainComponent::resized()
{
    progressOverlay->setBounds(getLocalBounds());
    updateWindow->setBounds(getLocalBounds());
}

void MainComponent::ShowFirmwareUpdateWindow()
{
    firmwareUpdateWindow->open(this);
}

void MainComponent::OnFactoryResetRequested()
{
    factoryResetWindow->Open(this);
}
