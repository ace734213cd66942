// A transmitter's on-board recording storage while its volume is mounted:
// the quality chooser, the share of the volume in use, the hours left or the
// volume's state, the overwrite mark when full, and "delete all recordings"
// after a confirmation, bound to the unit confirmed. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Airlet2DiskFormatter;
class Confirmation;
class OrvaneSession;

class WirelessStorage final : public juce::Component, private juce::ComboBox::Listener, private juce::Button::Listener
{
public:
    using UID = BaseSessionInfo::UID;

    // A volume's size and what an unprivileged user may still write.
    struct Space
    {
        std::uint64_t totalBytes = 0;
        std::uint64_t freeBytes = 0;
    };
    // The space of the volume holding a path; none when it cannot be asked.
    using SpaceQuery = std::function<std::optional<Space>(const std::string&)>;

    // Bytes one hour of recording takes.
    static double bytesPerHour(std::uint32_t kind, int quality);

    // The share in use, or stripes while it is being worked out (negative).
    // Drawn still: JUCE's progress bar keeps a 30 ms timer while it shows.
    class UsageBar final : public juce::Component
    {
    public:
        void setValue(double v);
        double getValue() const { return value; }
        void setBarColour(juce::Colour c);
        juce::Colour getBarColour() const { return barColour; }
        void paint(juce::Graphics& g) override;

    private:
        double value = 0.0;
        juce::Colour barColour { 0xff65c979 };
    };

    WirelessStorage(OrvaneSession& session, Airlet2DiskFormatter& diskFormatter);
    ~WirelessStorage() override;

    Property_Base<UID> targetDevice;
    Property_Base<bool> showRecordingQuality { false };
    // Mounted while its path is not yet known.
    Property_Base<bool> busy { false };

    // Seams: the file system's answer (statvfs by default) and how deletion
    // is confirmed (a JUCE alert by default).
    SpaceQuery spaceQuery;
    Confirmation* confirmation;

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // --- for the pages' tests --------------------------------------------------
    juce::ComboBox& getQualitySelector() { return qualitySelector; }
    UsageBar& getUsageBar() { return usageBar; }
    juce::Label& getStatusText() { return statusText; }
    juce::DrawableButton& getDeleteButton() { return deleteButton; }
    juce::Drawable* getOverwriteIcon() const { return overwriteIcon.get(); }
    double getUsage() const { return usage; }

private:
    void OnTargetChanging();
    void OnTargetChanged(UID uid);
    void OnRecordingQualityChanged(unsigned char q);
    void OnShowRecordingQualityChanged(bool v);
    void UpdateStatus();
    void comboBoxChanged(juce::ComboBox*) override;
    void buttonClicked(juce::Button*) override;
    // The confirmed deletion of the unit asked about, if it is still there.
    void deleteRecordingsOf(UID confirmed);

    OrvaneSession& session;
    Airlet2DiskFormatter& diskFormatter;
    juce::Label recordingLabel;
    juce::ComboBox qualitySelector;
    UsageBar usageBar;
    double usage = 0.0;
    juce::Label statusText;
    juce::DrawableButton deleteButton { {}, juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    std::unique_ptr<juce::Drawable> overwriteIcon;

    sigslot::scoped_connection qualityLink, stateLink, pathLink, modeLink;
    sigslot::scoped_connection targetChanging, targetChanged, showLink;
    juce::WeakReference<WirelessStorage>::Master masterReference;
    friend class juce::WeakReference<WirelessStorage>;
};
