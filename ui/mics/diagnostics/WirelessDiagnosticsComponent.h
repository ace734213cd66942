// The wireless diagnostics wizard: asks for exactly one wireless unit, runs
// the firmware-integrity, memory-and-settings and button checks on it through
// the engine's self-check job, keeps one result record per unit tested since
// it was shown and ends with their summary. One panel per step; the step is
// `mode`. Message thread only; the checker's results arrive through its own
// posting.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class Airlet2Checker;
class HidDevices;
class Session;
struct HidDeviceInfo;

class WirelessDiagnosticsComponent final : public juce::Component
{
public:
    enum ModeType : std::int32_t
    {
        Prompt = 0,
        Warning = 1,
        WaitForDevice = 2,
        FirmwareIntegrityCheck = 3,
        MemoryAndSettingsCheck = 4,
        ButtonTest = 5,
        Report = 6,
        Done = 7,
    };

    // One unit's results. Each check: absent = not run or stopped, empty =
    // passed, with texts = failed with these messages.
    struct Info
    {
        std::int64_t startTime = 0; // ms since 1970, when the last check on it started
        juce::String name;
        std::optional<juce::StringArray> firmwareIntegrity;
        std::optional<juce::StringArray> memoryAndSettings;
        std::optional<juce::StringArray> buttons;

        bool hasFailures() const;
    };

    class PromptPanel;
    class WarningPanel;
    class WaitForDevicePanel;
    class IntegrityCheckPanel;
    class ButtonTestPanel;
    class ReportPanel;
    class DonePanel;

    static constexpr int defaultWidth = 445;
    static constexpr int defaultHeight = 350;
    static constexpr int headerHeight = 129;
    static constexpr juce::uint32 backgroundColour = 0xff222222;

    // Written under its recursive mutex, so a slot may write it again on the
    // same thread; the lock covers the compare and the store only.
    Property_Base<std::recursive_mutex, ModeType> mode { Prompt };
    Property_Base<int> deviceId { -1 };
    sigslot::signal_st<> exitRequested;
    // Keyed by HID id; cleared whenever the window is shown or hidden.
    std::map<int, Info> results;
    // Host (and optional port) of the maker's support pages; empty: "Contact
    // Support" does nothing.
    Property_Base<juce::String> supportHost;

    // firmwareUpdateRequested opens the firmware window; shownChanged is the
    // window's shown flag, which starts (true) and ends (false) a diagnosis.
    WirelessDiagnosticsComponent(HidDevices& hid, Session& session, Airlet2Checker& checker,
                                 sigslot::signal<>& firmwareUpdateRequested,
                                 sigslot::signal_base<sigslot::detail::null_mutex, bool>& shownChanged);
    ~WirelessDiagnosticsComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // The step's panel, for tests.
    juce::Component* panelFor(ModeType step) const;
    PromptPanel& promptPanel() const { return *prompt; }
    WarningPanel& warningPanel() const { return *warning; }
    WaitForDevicePanel& waitForDevicePanel() const { return *waitForDevice; }
    IntegrityCheckPanel& integrityCheckPanel() const { return *integrityCheck; }
    ButtonTestPanel& buttonTestPanel() const { return *buttonTest; }
    ReportPanel& reportPanel() const { return *report; }
    DonePanel& donePanel() const { return *done; }

private:
    void OnShownChanged(bool shown);
    void OnModeChanged(ModeType step);
    void OnModeChanging(ModeType step);
    std::vector<juce::Component*> panels() const;

    HidDevices& hid;
    Session& session;
    std::unique_ptr<juce::Drawable> headerImage;
    std::unique_ptr<PromptPanel> prompt;
    std::unique_ptr<WarningPanel> warning;
    std::unique_ptr<WaitForDevicePanel> waitForDevice;
    std::unique_ptr<IntegrityCheckPanel> integrityCheck;
    std::unique_ptr<ButtonTestPanel> buttonTest;
    std::unique_ptr<ReportPanel> report;
    std::unique_ptr<DonePanel> done;
    sigslot::scoped_connection modeChangedLink, modeChangingLink;
    sigslot::scoped_connection shownLink;
};

// The connected units the wizard can test, in table order: wireless
// transmitters and receivers with HID information, less the Vesper units
// (86, 88) whose record says they sit in their charge case.
std::vector<int> collectWirelessUnitIds(HidDevices& hid, Session& session);

// A unit's name as the wizard shows and records it: its product string as one
// line of plain text, then " RX" for a receiver, " TX" for a transmitter
// other than product 99.
juce::String diagnosticsUnitName(const HidDeviceInfo& info);

// The system time in ms since 1970, as the results record it.
std::int64_t diagnosticsNowMs();

// The look every diagnostics text button shares: the diagnostics style,
// white text, its button colour.
void styleDiagnosticsButton(juce::TextButton& button, juce::uint32 colour = 0xff505050);

// The rows of buttons the panels stack at their foot: 18 px from the sides,
// 16 px above the bottom, 33 px high, 6 px apart; row 0 the lowest.
juce::Rectangle<int> diagnosticsButtonRow(juce::Rectangle<int> panel, int row);
