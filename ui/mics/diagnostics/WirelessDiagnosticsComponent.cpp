/*
 * Runs the wizard: seven panels share the mode, the chosen unit and the results by reference, and
 * the mode alone decides which panel is visible. A button or a finished check sets the mode; the
 * changing handler picks the unit, then the changed handler switches the panels through their
 * shown properties and visibility. Showing the wizard starts at Prompt with empty results, and
 * hiding it makes the device and test panels let go. The free functions here give the panels their
 * unit list, names and button layout.
 */
#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "session/Session.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/mics/diagnostics/ButtonTestPanel.h"
#include "ui/mics/diagnostics/DiagnosticsPictures.h"
#include "ui/mics/diagnostics/DonePanel.h"
#include "ui/mics/diagnostics/IntegrityCheckPanel.h"
#include "ui/mics/diagnostics/PromptPanel.h"
#include "ui/mics/diagnostics/ReportPanel.h"
#include "ui/mics/diagnostics/WaitForDevicePanel.h"
#include "ui/mics/diagnostics/WarningPanel.h"

#include <chrono>

bool WirelessDiagnosticsComponent::Info::hasFailures() const
{
    // A check without a value has not run and does not count as failed; only a list with messages
    // does.
    const auto failed = [](const std::optional<juce::StringArray>& r) { return r && !r->isEmpty(); };
    return failed(firmwareIntegrity) || failed(memoryAndSettings) || failed(buttons);
}

std::vector<int> collectWirelessUnitIds(HidDevices& hid, Session& session)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::vector<int> ids;
    for (const int id : collectDeviceIds(hid))
    {
        const auto info = hid.GetDeviceInfo(id);
        // A unit that vanished after it was listed has no info and is passed over like any other
        // device.
        if (!info || !(isWirelessTransmitter(info->productId) || isWirelessReceiver(info->productId)))
            continue;
        // A Vesper unit in its charge case is the case's to talk to.
        if (info->productId == ProductIds::vesperTx || info->productId == ProductIds::vesperRx)
        {
            const BaseSessionInfo::UID uid(deviceKindForProductId(info->productId), id);
            // Left out only when the session has a record of the unit and its switch is set; a
            // unit without a record stays in the list.
            if (const auto* record = session.FindDevice(uid); record && record->info.chargeCaseSwitch4.get())
                continue;
        }
        ids.push_back(id);
    }
    return ids;
}

juce::String diagnosticsUnitName(const HidDeviceInfo& info)
{
    // The byte length is passed along, so the name need not end in a null.
    auto name = shownDeviceText(juce::String::fromUTF8(info.name.data(), int(info.name.size())));
    // Receivers are tested first, and a sedge transmitter keeps its bare name. A receiver called
    // "A" becomes "A RX".
    if (isWirelessReceiver(info.productId))
        return name + " RX";
    if (isWirelessTransmitter(info.productId) && info.productId != ProductIds::sedge)
        return name + " TX";
    return name;
}

std::int64_t diagnosticsNowMs()
{
    using namespace std::chrono;
    // Wall-clock time since 1970, which can jump when the system clock is set; later calls need
    // not return larger values.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void styleDiagnosticsButton(juce::TextButton& button, juce::uint32 colour)
{
    button.setComponentID(StyleKeys::diagnosticsStyle);
    button.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(colour));
}

juce::Rectangle<int> diagnosticsButtonRow(juce::Rectangle<int> panel, int row)
{
    // Rows count upwards from the bottom: in a panel 200 high, row 0 starts at 200 - 16 - 33 = 151
    // and row 1 at 151 - 39 = 112. The rectangle's own x and y are ignored, so callers pass local
    // bounds.
    constexpr int side = 18, bottom = 16, height = 33, gap = 6;
    return { side, panel.getHeight() - bottom - height - row * (height + gap),
             juce::jmax(0, panel.getWidth() - 2 * side), height };
}

WirelessDiagnosticsComponent::WirelessDiagnosticsComponent(
    HidDevices& h, Session& s, Airlet2Checker& checker, sigslot::signal<>& firmwareUpdateRequested,
    sigslot::signal_base<sigslot::detail::null_mutex, bool>& shownChanged)
    : hid(h), session(s)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    headerImage = createDrawableFromSvg(diagnostics_pictures::header());
    // The panels keep references to mode, deviceId, results and exitRequested, so these members
    // must outlive them.
    prompt = std::make_unique<PromptPanel>(mode);
    warning = std::make_unique<WarningPanel>(mode, exitRequested);
    waitForDevice = std::make_unique<WaitForDevicePanel>(hid, session, exitRequested, mode, firmwareUpdateRequested);
    integrityCheck = std::make_unique<IntegrityCheckPanel>(hid, checker, deviceId, mode, results);
    buttonTest = std::make_unique<ButtonTestPanel>(hid, checker, mode, deviceId, results);
    report = std::make_unique<ReportPanel>(mode, results);
    done = std::make_unique<DonePanel>(results, exitRequested, supportHost);
    // Added hidden; a panel first becomes visible through OnModeChanged.
    for (juce::Component* panel : panels())
        addChildComponent(panel);
    // Comes after the panels are added, since the change of size runs resized, which places them.
    setSize(defaultWidth, defaultHeight);
    shownLink = shownChanged.connect([this](bool shown) { OnShownChanged(shown); });
}

WirelessDiagnosticsComponent::~WirelessDiagnosticsComponent()
{
    // Cut first, so that no signal reaches a panel already being destroyed.
    shownLink.disconnect();
    modeChangedLink.disconnect();
    modeChangingLink.disconnect();
}

std::vector<juce::Component*> WirelessDiagnosticsComponent::panels() const
{
    std::vector<juce::Component*> out;
    // Skipping panels that do not exist yet lets resized run during construction too.
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { prompt.get(), warning.get(), waitForDevice.get(),
                                                   integrityCheck.get(), buttonTest.get(), report.get(), done.get() })
        if (c != nullptr)
            out.push_back(c);
    return out;
}

juce::Component* WirelessDiagnosticsComponent::panelFor(ModeType step) const
{
    switch (step)
    {
        case Prompt: return prompt.get();
        case Warning: return warning.get();
        case WaitForDevice: return waitForDevice.get();
        // Both automatic checks live in one panel, which tells them apart by the mode.
        case FirmwareIntegrityCheck:
        case MemoryAndSettingsCheck: return integrityCheck.get();
        case ButtonTest: return buttonTest.get();
        case Report: return report.get();
        case Done: return done.get();
        default: return nullptr;
    }
}

void WirelessDiagnosticsComponent::OnShownChanged(bool shown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Dropped before the mode is reset, so that the reset does not run the handlers.
    modeChangedLink.disconnect();
    modeChangingLink.disconnect();
    results.clear();
    deviceId.set(-1);
    if (shown)
    {
        mode.set(Prompt);
        modeChangedLink = mode.changed.connect([this](ModeType step) { OnModeChanged(step); });
        modeChangingLink = mode.changing.connect([this](ModeType step) { OnModeChanging(step); });
        // Called by hand because the link was made after the mode was set; Prompt therefore
        // appears whatever step the wizard was left at.
        OnModeChanged(mode.get());
        return;
    }
    // The test panels stop a run still going: the session takes the unit on now.
    waitForDevice->shown.set(false);
    integrityCheck->shown.set(false);
    buttonTest->shown.set(false);
}

void WirelessDiagnosticsComponent::OnModeChanged(ModeType step)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    prompt->setVisible(step == Prompt);
    warning->setVisible(step == Warning);
    // The leaving panel lets go of the devices and the checker before the
    // next one takes them.
    waitForDevice->shown.set(step == WaitForDevice);
    waitForDevice->setVisible(waitForDevice->shown.get());
    // Stays true from the first check to the second, so moving between them is not a hiding, which
    // would stop the run.
    integrityCheck->shown.set(step == FirmwareIntegrityCheck || step == MemoryAndSettingsCheck);
    integrityCheck->setVisible(integrityCheck->shown.get());
    buttonTest->shown.set(step == ButtonTest);
    buttonTest->setVisible(buttonTest->shown.get());
    // Turns true only once a test panel before it has let go, and the report builds its rows from
    // the results at that moment.
    report->shown.set(step == Report);
    report->setVisible(report->shown.get());
    done->shown.set(step == Done);
    done->setVisible(done->shown.get());
}

// Receives the step about to be entered. deviceId changes only if exactly one testable unit is
// listed, and the later steps go on with the unit chosen here.
void WirelessDiagnosticsComponent::OnModeChanging(ModeType step)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (step != FirmwareIntegrityCheck)
        return;
    // The unit is chosen before the integrity panel starts its first run.
    if (const auto ids = collectWirelessUnitIds(hid, session); ids.size() == 1)
        deviceId.set(ids.front());
}

void WirelessDiagnosticsComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
    if (headerImage)
        headerImage->drawWithin(
            g, juce::Rectangle<float>(0.0f, 0.0f, float(getWidth()), float(juce::jmin(getHeight(), headerHeight))),
            juce::RectanglePlacement::centred, 1.0f);
}

void WirelessDiagnosticsComponent::resized()
{
    // In a window lower than the header, the panels get a height of 0 rather than a negative one.
    // Hidden panels are placed as well, so a change of step needs no new layout.
    const int top = juce::jmin(getHeight(), headerHeight);
    for (juce::Component* panel : panels())
        panel->setBounds(0, top, getWidth(), getHeight() - top);
}
