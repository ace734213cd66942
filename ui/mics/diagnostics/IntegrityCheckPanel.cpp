#include "ui/mics/diagnostics/IntegrityCheckPanel.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/mics/diagnostics/DiagnosticsPictures.h"

WirelessDiagnosticsComponent::IntegrityCheckPanel::IntegrityCheckPanel(HidDevices& h, Airlet2Checker& c,
                                                                       Property_Base<int>& id,
                                                                       Property_Base<std::recursive_mutex, ModeType>& m,
                                                                       std::map<int, Info>& r)
    : hid(h), checker(c), deviceId(id), mode(m), results(r)
{
    styleDiagnosticsButton(stop);
    stop.onClick = [this] { checker.Cancel(); };
    addAndMakeVisible(stop);
    bar.setPercentageDisplay(false);
    bar.setColour(juce::ProgressBar::backgroundColourId, juce::Colour(idleIconColour));
    bar.setColour(juce::ProgressBar::foregroundColourId, juce::Colour(runningIconColour));
    addChildComponent(bar);
    shownLink = shown.changed.connect([this](bool v) { OnShownChanged(v); });
}

WirelessDiagnosticsComponent::IntegrityCheckPanel::~IntegrityCheckPanel()
{
    shownLink.disconnect();
    StopRun();
}

void WirelessDiagnosticsComponent::IntegrityCheckPanel::StopRun()
{
    modeLink.disconnect();
    startedLink.disconnect();
    finishedLink.disconnect();
    progressLink.disconnect();
    // A run left going would read the unit after the session has taken it on.
    if (running)
        checker.Cancel();
    running = false;
    bar.setVisible(false);
}

void WirelessDiagnosticsComponent::IntegrityCheckPanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    StopRun();
    if (!isShown)
        return;
    modeLink = mode.changed.connect([this](ModeType step) { OnModeChanged(step); });
    startedLink = checker.started.connect([this] { OnCheckerStarted(); });
    finishedLink = checker.finished.connect([this](Airlet2Checker::State s) { OnCheckerFinished(s); });
    progressLink = checker.progress.changed.connect([this](double v) { OnProgressChanged(v); });
    OnModeChanged(mode.get());
}

void WirelessDiagnosticsComponent::IntegrityCheckPanel::OnModeChanged(ModeType step)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!shown.get())
        return;
    statusText = {};
    firmwareIcon = createDrawableFromSvg(diagnostics_pictures::chip());
    settingsIcon = createDrawableFromSvg(diagnostics_pictures::gear());
    const int unit = deviceId.get();
    if (step == FirmwareIntegrityCheck)
    {
        if (firmwareIcon)
            firmwareIcon->replaceColour(juce::Colour(idleIconColour), juce::Colour(runningIconColour));
        statusText = firmwareText;
        checker.target.set(unit);
        checker.Start(Airlet2Checker::firmwareIntegrity, Airlet2Checker::firmwareUpdateFlag);
    }
    else if (step == MemoryAndSettingsCheck)
    {
        if (settingsIcon)
            settingsIcon->replaceColour(juce::Colour(idleIconColour), juce::Colour(runningIconColour));
        statusText = settingsText;
        checker.target.set(unit);
        const auto info = hid.GetDeviceInfo(unit);
        checker.massStorageCheck = info && isWirelessTransmitter(info->productId)
                                   && info->productId != ProductIds::minnowTx;
        checker.Start(Airlet2Checker::memoryAndSettings, Airlet2Checker::batteryProfile);
    }
    repaint();
}

void WirelessDiagnosticsComponent::IntegrityCheckPanel::OnCheckerStarted()
{
    running = true;
    progress = 0.0;
    bar.setVisible(true);
    const int unit = deviceId.get();
    auto& entry = results[unit];
    entry.startTime = diagnosticsNowMs();
    // A unit already gone keeps the name it was last recorded with.
    if (const auto info = hid.GetDeviceInfo(unit))
        entry.name = diagnosticsUnitName(*info);
}

void WirelessDiagnosticsComponent::IntegrityCheckPanel::OnCheckerFinished(Airlet2Checker::State state)
{
    if (!running)
        return; // not a run of this showing
    running = false;
    bar.setVisible(false);
    const ModeType step = mode.get();
    const int unit = deviceId.get();
    auto& entry = results[unit];
    auto& field = step == FirmwareIntegrityCheck ? entry.firmwareIntegrity : entry.memoryAndSettings;
    if (state == Airlet2Checker::cancelled)
        field.reset();
    else
        field = checker.messages();
    const ModeType next = !hid.Contains(unit)              ? Report
                          : step == FirmwareIntegrityCheck ? MemoryAndSettingsCheck
                                                           : ButtonTest;
    mode.set(next);
}

void WirelessDiagnosticsComponent::IntegrityCheckPanel::OnProgressChanged(double value)
{
    progress = value;
    if (checker.state() == Airlet2Checker::massStorageMount)
        statusText = massStorageText;
    repaint();
}

void WirelessDiagnosticsComponent::IntegrityCheckPanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 12.0f));
    g.drawText(titleText, 0, 11, w, 20, juce::Justification::centred, true);
    if (firmwareIcon)
        firmwareIcon->drawWithin(g, firmwareIconBox().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    if (settingsIcon)
        settingsIcon->drawWithin(g, settingsIconBox().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.setFont(getAppFont(0, 12.0f));
    g.drawText(statusText, 0, 134, w, 20, juce::Justification::centred, true);
}

void WirelessDiagnosticsComponent::IntegrityCheckPanel::resized()
{
    constexpr int barWidth = 212, barHeight = 6;
    const int inner = juce::jmax(0, getWidth() - 36);
    bar.setBounds(18 + (inner - barWidth) / 2, 110, barWidth, barHeight);
    stop.setBounds(diagnosticsButtonRow(getLocalBounds(), 0));
}
