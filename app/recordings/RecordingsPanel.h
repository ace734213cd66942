// The recordings view of the current device: where its recordings come from
// (the local folder, a console's volume in transfer mode, a transmitter's or
// a plain volume), the waveform, list and export panels over them, a status
// line with a busy bar while they load, the card asking for a console's
// transfer mode and the question before recordings are deleted. Message
// thread only.
#pragma once

#include "app/recordings/ExportPanel.h"
#include "app/recordings/RecordingListPanel.h"
#include "app/recordings/WaveformPanel.h"
#include "records/ConsoleTypes.h"
#include "ui/console/kit/windows/MxDialogPopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ApplicationSettings;
class AudioExporter;
class HidDevices;
class Session;

class RecordingsPanel final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;

    static constexpr int waveformHeight = 255;
    static constexpr int listWidth = 450;
    static constexpr juce::uint32 busyBarColour = 0xff545454;
    static constexpr juce::uint32 busyBarBackground = 0xffffffff;
    static constexpr juce::uint32 deleteColour = 0xff851111;
    static constexpr juce::uint32 cancelColour = 0xff343434;
    // The local folder entry of the device list.
    static constexpr UID localLibraryDevice { BaseSessionInfo::None, 0x7fffffff };

    // Covers the panel while a console is not in transfer mode; Continue asks
    // the console for it. Takes every click over it.
    class TransferModeOverlay final : public juce::Component
    {
    public:
        static constexpr int cardWidth = 336, cardHeight = 236;
        static constexpr juce::uint32 veilColour = 0x80000000;
        static constexpr juce::uint32 cardColour = 0xff424242;
        static constexpr juce::uint32 upperLineColour = 0xff2b2b2b;
        static constexpr juce::uint32 lowerLineColour = 0xff505050;
        static constexpr juce::uint32 continueColour = 0xffd6d6d6;

        TransferModeOverlay(Session& session, Property_Base<UID>& currentDevice, HidDevices& hid,
                            Property_Base<bool>& transferPromptShown);
        ~TransferModeOverlay() override;

        // Takes the message of the console's product; keeps the old one for
        // a unit not in the table or not listed.
        void OnCurrentDeviceChanged(UID uid);

        void paint(juce::Graphics& g) override;
        void resized() override;

        const juce::String& GetMessage() const { return message; }
        juce::TextButton& GetContinueButton() { return continueButton; }

    private:
        juce::Point<int> CardOrigin() const;

        Session& session;
        Property_Base<UID>& currentDevice;
        HidDevices& hid;
        Property_Base<bool>& transferPromptShown;
        std::unique_ptr<juce::Drawable> icon;
        juce::TextButton continueButton { "Continue" };
        juce::String message;
        sigslot::scoped_connection deviceConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransferModeOverlay)
    };

    // The list's timers run on the session's clock.
    RecordingsPanel(Session& session, Property_Base<UID>& currentDevice, HidDevices& hid, FilePlayer& player,
                    juce::AudioFormatManager& formats, Property_Base<unsigned long long>& nextMarker,
                    Property_Base<unsigned long long>& previousMarker, Property_Base<MarkerSearch>& markerSearch,
                    AudioExporter& exporter, OrvaneContents& contents, sigslot::signal_st<>& clearSelection,
                    ApplicationSettings& settings, Property_Base<bool>& dialogFree);
    ~RecordingsPanel() override;

    // Emitted by the export panel when the user asks to delete the selected
    // recordings; answered by deleteConfirmed once the user agrees.
    sigslot::signal_st<> deleteRequested;
    sigslot::signal_st<> deleteConfirmed;
    // True while the transfer card asks for the console's transfer mode.
    Property_Base<bool> transferPromptShown { false };

    void resized() override;
    void visibilityChanged() override;

    void OnCurrentDeviceChanged(UID uid);
    void UpdateStatus();
    void OnTransferModeChanged(TransferModeType mode);
    void OnMountPathChanged(const juce::String& path);
    void ShowDeleteConfirmation();
    void SetChildrenAccessible(bool accessible);

    juce::Label& GetStatusLabel() { return statusLabel; }
    juce::ProgressBar& GetBusyBar() { return busyBar; }
    WaveformPanel& GetWaveformPanel() { return waveform; }
    RecordingListPanel& GetListPanel() { return list; }
    ExportPanel& GetExportPanel() { return exportPanel; }
    TransferModeOverlay& GetTransferOverlay() { return transferOverlay; }
    MxDialogPopup& GetDeleteDialog() { return deleteDialog; }

private:
    // The list's folder, set always (the same path scans again).
    void SetFolder(const juce::String& path);
    // Children other than the dialog are accessible while no dialog shows,
    // and, but for the overlay, while the overlay is hidden.
    void UpdateAccessibility();

    Session& session;
    Property_Base<UID>& currentDevice;
    OrvaneContents& contents;
    ApplicationSettings& settings;
    Property_Base<bool>& dialogFree;
    double busyProgress = -1.0;
    juce::ProgressBar busyBar { busyProgress };
    juce::Label statusLabel;
    WaveformPanel waveform;
    RecordingListPanel list;
    ExportPanel exportPanel;
    TransferModeOverlay transferOverlay;
    MxDialogPopup deleteDialog;
    bool hasSourceFolder = false;
    // The status wants the busy bar. It shows only while the panel is
    // visible too: the bar's animation timer runs while the bar itself is
    // visible, under a hidden panel as well.
    bool busyWanted = false;
    // Replaced at every device change: the transmitter's disk state and
    // mount path, the console's mount path and transfer mode.
    std::array<sigslot::scoped_connection, 4> deviceConnections;
    // For the panel's life; dropped first.
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RecordingsPanel)
};
