// The system page's sections besides Bluetooth. Each has an active flag that
// the page drives: on, it follows the selected console and shows; off, it
// holds no connection, runs no timer and hides. Questions are asynchronous
// alerts whose answers look the console up again. Message thread only.
//
// StoragePanel.cpp: the storage section (usage, erase, eject);
// TimeAndDatePanel.cpp: the console's clock, 12/24 h, zone and its detection;
// InfoPanel.cpp: serial, versions, licences, factory reset, the log archives.
#pragma once

#include "common/Clock.h"
#include "lumara/model/LumaraEnums.h"
#include "ui/lumara/kit/AlertWindowLookAndFeel.h"
#include "ui/lumara/system/LumaraSystemPanel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class FillComponent;
class ProgressSpinner;

// An alert drawn by section's look and feel, answered through answered while
// section lives: one button answers 1, two answer 0 (the first, Escape) or 1.
// Returns the alert window.
juce::Component* showSectionAlert(juce::Component& section, const juce::String& message, const juce::String& button1,
                                  const juce::String& button2, std::function<void(int)> answered);
// Closes section's alert as cancelled, when one is still open.
void closeSectionAlert(juce::Component::SafePointer<juce::Component>& alert);

class LumaraSystemPanel::StoragePanel final : public juce::Component
{
public:
    enum class Mode
    {
        None = 0,
        Media = 1,
        Usb = 2
    };

    // The eject symbol in a rounded outline.
    class EjectButton final : public juce::Button
    {
    public:
        EjectButton();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        std::unique_ptr<juce::Drawable> icon;
    };

    // Presence reports settle this long before the selectors follow.
    static constexpr int settleMs = 250;

    StoragePanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~StoragePanel() override;

    Property_Base<bool> active { false };
    // The storage shown.
    Property_Base<Mode> mode { Mode::None };

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton& getMediaSelector() { return mediaSelector; }
    juce::TextButton& getUsbSelector() { return usbSelector; }
    juce::TextButton& getEraseButton() { return eraseButton; }
    EjectButton& getEjectButton() { return ejectButton; }
    const juce::Label& getUsageLabel() const { return usageLabel; }
    float getUsedFraction() const { return usedFraction; }
    // The open question's text; empty while none is open.
    juce::String getQuestion() const { return openAlert != nullptr ? question : juce::String(); }

private:
    void OnActiveChanged(bool a);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnModeChanged(Mode m);
    void UpdateStorages();
    void UpdateUsage();
    void UpdateEnabling();
    void Confirm(bool erase);
    bool HasSdCard() const;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    juce::Label title, usageLabel;
    juce::TextButton mediaSelector, usbSelector, eraseButton { "Erase" };
    EjectButton ejectButton;
    AlertWindowLookAndFeel alertLookAndFeel;
    float usedFraction = 0.0f;
    BaseSessionInfo::UID bound;
    ClockTimer settleTimer;
    juce::Component::SafePointer<juce::Component> openAlert;
    juce::String question;
    sigslot::scoped_connection activeConnection, targetConnection, modeConnection;
    std::vector<sigslot::scoped_connection> deviceConnections;
};

// The time zone of this computer as an index into LumaraTimeZones: the entry
// whose zone is the computer's zone name (TZ, else /etc/localtime's target),
// else the first whose standard offset is the smaller of the computer's
// offsets in mid-January and mid-July of the year of utcSeconds, where the
// UTC entry gives way to the one after it. Nothing when none matches.
std::optional<int> detectLumaraTimeZone(std::int64_t utcSeconds);

class LumaraSystemPanel::TimeAndDatePanel final : public juce::Component,
                                                  private juce::Button::Listener,
                                                  private juce::ComboBox::Listener
{
public:
    static constexpr int timeGetMs = 1000;

    TimeAndDatePanel(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~TimeAndDatePanel() override;

    Property_Base<bool> active { false };

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::ToggleButton& get24HToggle() { return toggle24H; }
    juce::ComboBox& getZoneList() { return zoneList; }
    juce::TextButton& getAutoDetectButton() { return autoDetectButton; }
    // The clock's two lines as drawn.
    juce::String getTimeText() const { return timeText.getText(); }

private:
    void buttonClicked(juce::Button* b) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void OnActiveChanged(bool a);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnTimeZoneChanged(int index);
    void UpdateTimeText();
    void AutoDetect();

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    juce::Label title, label24H, zoneCaption;
    juce::ToggleButton toggle24H;
    // Draws the switch whatever look the page is under.
    OrvaneLookAndFeel switchLook;
    std::unique_ptr<FillComponent> separator;
    juce::ComboBox zoneList;
    juce::TextButton autoDetectButton { "Auto-detect" };
    juce::AttributedString timeText;
    BaseSessionInfo::UID bound;
    ClockTimer timeGetTimer;
    sigslot::scoped_connection activeConnection, targetConnection;
    std::array<sigslot::scoped_connection, 3> consoleConnections;
};

class LumaraSystemPanel::InfoPanel final : public juce::Component, private juce::Button::Listener
{
public:
    InfoPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target,
              Property_Base<unsigned char>& infoViewRequest);
    ~InfoPanel() override;

    Property_Base<bool> active { false };

    void resized() override;

    juce::Button& getLogsButton() { return *logsButton; }
    ProgressSpinner& getSpinner() { return *logsSpinner; }
    juce::TextButton& getLicenceButton() { return licenceButton; }
    juce::TextButton& getResetButton() { return resetButton; }
    const juce::Label& getSerialValue() const { return serialValue; }
    const juce::Label& getFirmwareValue() const { return firmwareValue; }
    const juce::Label& getSoftwareValue() const { return softwareValue; }
    // The newest open alert's text; empty while none is open.
    juce::String getQuestion() const;

private:
    void buttonClicked(juce::Button* b) override;
    void OnActiveChanged(bool a);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnLogsStateChanged(LumaraEnums::LogsStateType state);
    void OfferDownload();
    void Download(const juce::File& folder);
    void OnDownloadReport(const juce::String& localPath, bool done, const juce::String& why);
    void Show(AlertWindowLookAndFeel& look, const juce::String& message, const juce::String& button1,
              const juce::String& button2, std::function<void(int)> answered);

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    juce::Label title;
    std::unique_ptr<juce::DrawableButton> logsButton;
    std::unique_ptr<ProgressSpinner> logsSpinner;
    juce::Label deviceHeading, serialCaption, serialValue, firmwareCaption, firmwareValue, softwareCaption,
        softwareValue;
    juce::TextButton licenceButton { "Licence Information" };
    juce::Label resetHeading, resetNotice;
    juce::TextButton resetButton { "Reset" };
    std::unique_ptr<AlertWindowLookAndFeel> logsLookAndFeel, resetLookAndFeel;
    bool downloadRequested = false;
    Property_Base<unsigned char>& infoViewRequest;
    BaseSessionInfo::UID bound;
    // A notice may come while a question is open: every alert still up, and
    // its text, oldest first.
    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, juce::String>> openAlerts;
    // The download job running: its folder and the local paths not yet done.
    juce::File jobFolder;
    std::vector<juce::String> jobWaiting;
    sigslot::scoped_connection activeConnection, targetConnection, logsStateConnection;
    std::array<sigslot::scoped_connection, 3> jobConnections;
};
