// The base of the wireless systems' pages: a header for the page's own
// captioned controls (three of them shared: LEDs, coarse gain, output mode),
// the battery row with the power toggle, the transmitter storage panel's
// slot, the clock row and the diagnostics row. It binds the shown unit's
// battery, power and clock; the pages bind the rest. The page sets its own
// height (width 1) for its owner to lay out again. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/WirelessTypes.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/WrappedTextLabel.h"
#include "ui/mics/controls/SettingsButton.h"

#include <memory>
#include <string>
#include <vector>

class Airlet2DiskFormatter;
class OrvaneSession;
struct SessionInfo;
class WirelessStorage;

class Airlet2SettingsBase : public juce::Component, protected juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;

    static constexpr int rowGap = 7, batteryRowHeight = 41, clockRowHeight = 64, diagnosticsRowHeight = 45;
    static constexpr int labelColumn = 192, columnGap = 13, valueColumn = 325;
    static constexpr juce::uint32 rowColour = 0xff444548;

    // A header control with its caption, which the page lays out.
    struct HeaderItem
    {
        juce::Component* control;
        WrappedTextLabel* caption;
        int captionWidth;
    };

    // The charge in percent, a bar and its number.
    class Airlet2BatteryIndicator final : public juce::Component
    {
    public:
        Airlet2BatteryIndicator();
        // Above 100 it shows 100.
        Property_Base<unsigned char> level { 0 };
        void paint(juce::Graphics& g) override;

    private:
        std::unique_ptr<juce::Drawable> outline, fill;
        sigslot::scoped_connection levelLink;
    };

    // diagnosticsRequest opens the wireless diagnostics; reselectDevice is
    // the main component's unit to select again once it is back;
    // pageHidden is written true while the page is hidden.
    Airlet2SettingsBase(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest,
                        Property_Base<UID>& reselectDevice, int headerHeight, bool hasClock,
                        Property_Base<bool>& pageHidden);
    // Shows no unit first, so every page's links are dropped.
    ~Airlet2SettingsBase() override;

    // The unit shown; none: unit -1, kind 0.
    Property_Base<UID> targetDevice;

    // The height the base's rows take below the header, with the storage
    // panel as it is now.
    int baseHeight() const;

    void ShowLedsBrightness(WirelessDeviceTypes::LEDsBrightnessType v);
    void ShowCoarseGain(WirelessDeviceTypes::CoarseGain v);
    void ShowOutputMode(unsigned char merged);
    void LayoutClockRow(juce::Rectangle<int> r);

    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // --- for the pages' tests --------------------------------------------------
    SettingsButton& getLedsButton() { return ledsButton; }
    SettingsButton& getGainButton() { return gainButton; }
    SettingsButton& getModeButton() { return modeButton; }
    ColouredDrawableButton& getPowerButton() { return powerButton; }
    ColouredDrawableButton& getSyncClockButton() { return syncClockButton; }
    juce::TextButton& getDiagnosticsButton() { return diagnosticsButton; }
    Airlet2BatteryIndicator& getBatteryIndicator() { return batteryIndicator; }
    juce::Label& getTimeLabel() { return timeLabel; }
    WirelessStorage* getStorage() const { return storage.get(); }
    juce::Rectangle<int> getHeaderBounds() const { return headerBounds; }

protected:
    void buttonClicked(juce::Button* b) override;
    SessionInfo& targetRecord();

    OrvaneSession& session;
    sigslot::signal<>& diagnosticsRequest;
    Property_Base<UID>& reselectDevice;
    Property_Base<bool>& pageHidden;

    std::vector<HeaderItem> headerItems;
    juce::Rectangle<int> headerBounds;
    std::unique_ptr<WirelessStorage> storage;

    WrappedTextLabel ledsCaption;
    SettingsButton ledsButton;
    WrappedTextLabel gainCaption;
    SettingsButton gainButton;
    WrappedTextLabel modeCaption;
    SettingsButton modeButton;
    std::unique_ptr<juce::Drawable> mergedIcon, splitIcon;

    juce::Label batteryLabel;
    Airlet2BatteryIndicator batteryIndicator;
    juce::Label powerLabel;
    ColouredDrawableButton powerButton { ColouredDrawableButton::insetRoundedRectangle };

    juce::Label diagnosticsLabel;
    juce::Label diagnosticsDescription;
    juce::TextButton diagnosticsButton;

    const int headerHeight;
    sigslot::scoped_connection ledsLink, gainLink, modeLink;

    juce::Label clockLabel;
    juce::Label deviceTimeLabel;
    juce::Label timeLabel;
    ColouredDrawableButton syncClockButton { ColouredDrawableButton::insetRoundedRectangle };
    const bool hasClock;
    // The rows' backgrounds, painted: battery, clock, diagnostics.
    juce::Rectangle<int> batteryRow, clockRow, diagnosticsRow;

private:
    void OnTargetChanging();
    void OnTargetChanged(UID uid);
    void OnBatteryChanged(unsigned char v);
    void OnPowerChanged(bool on);
    void OnDeviceTimeChanged(unsigned int t);

    sigslot::scoped_connection batteryLink, deviceTimeLink, powerLink;
    sigslot::scoped_connection targetChanging, targetChanged;
};

// The icon for every state of the button, drawn as it is.
void iconForEveryState(juce::DrawableButton& button, std::unique_ptr<juce::Drawable> icon);

// The unit clock's offset from UTC in seconds (east positive), for now.
int wirelessClockOffsetSeconds(std::int64_t nowSeconds);
// A unit clock value (seconds of local wall-clock time since 1970) as the
// page shows it: date and time in the locale, the day period upper case,
// no-break spaces as blanks; offsetSeconds as wirelessClockOffsetSeconds.
juce::String wirelessClockText(unsigned int deviceTime, int offsetSeconds, const std::string& localeId,
                               const std::string& timeZoneId);
