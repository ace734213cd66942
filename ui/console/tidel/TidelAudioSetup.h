// The streaming console's audio setup page: seven strips of stream and
// headphone levels with their links, the switch between the three
// microphone inputs, the row of mix presets, and the user's saved custom
// mixes (applied, saved under a name, overwritten, deleted; kept in the
// custom mixes file). The page writes a mix to the console only on a user
// action (a preset chosen, a profile applied): building it, and every full
// sync, leave the console's levels as they are. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/tidel/TidelMixPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>

class HidDevices;
class Session;
class SyncMultiClient;
class TidelChanStrip;
class MicTdChanStrip;
class MixProfileSelector;
class CustomMixesPopup;
class CustomMixesSelector;
class SaveProfilePopup;
class DeleteProfilePopup;
struct CustomMixList;

class TidelAudioSetup final : public juce::Component, public SyncPropertyBase<int>::Listener
{
public:
    using UID = BaseSessionInfo::UID;

    TidelAudioSetup(SyncMultiClient& client, Property_Base<int>& configChannel,
                    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMix, Property_Base<bool>& accessible,
                    Property_Base<juce::String>& activeProfileName, Property_Base<bool>& usb2ConfigVisible,
                    HidDevices& hidDevices, Property_Base<UID>& currentDevice, Session& deviceSession,
                    Clock& clock = systemClock());
    ~TidelAudioSetup() override;

    class ChanOnOffButton final : public juce::Button
    {
    public:
        ChanOnOffButton();
        Property_Base<bool> on { true };
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    private:
        sigslot::scoped_connection repaints;
    };

    class SaveMixButton final : public juce::Button
    {
    public:
        explicit SaveMixButton(const juce::String& text);
        void resized() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
        juce::Label label;
    };

    sigslot::signal<> mixEdited;
    sigslot::signal<> saveNewRequested;
    sigslot::signal<juce::String> saveProfileRequested;
    sigslot::signal<juce::String> deleteProfileRequested;
    sigslot::signal<juce::String> deleteProfileConfirmed;
    sigslot::signal<juce::String> applyProfileRequested;

    // Set by the device page to the page's visibility; the strips poll only
    // while it is true. `active` is the same property.
    Property_Base<bool> shown { false };
    Property_Base<bool>& active = shown;
    // The custom mix in use, and whether that saved profile was changed since.
    Property_Base<juce::String> profileName { "Custom" };
    Property_Base<bool> modified { false };

    void OnChanged(SyncPropertyBase<int>& p) override;

    void ApplyMix();
    void OnMixEdited();
    void SetStripsActive(bool b);
    void ShowSaveDialog();
    void AskDeleteProfile(juce::String name);
    void SaveProfile(juce::String name);
    void DeleteProfile(juce::String name);
    void ApplyProfile(juce::String name);
    void RefreshProfileList();
    void UpdateSaveButtons();
    std::array<float, 14> GetCurrentLevels();
    std::array<bool, 7> GetCurrentLinks();

    // The strip of input i (0..6), whatever its place in the row.
    TidelChanStrip& strip(int input);

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    SyncMultiClient& client;
    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMix;

public:
    SyncProperty<int> activePreset;

private:
    Property_Base<juce::String>& activeProfileName;
    HidDevices& hidDevices;
    Property_Base<UID>& currentDevice;
    Session& deviceSession;

public:
    juce::Label title;
    // Display order: inputs 0, 1, 2, 3, 5, 4, 6.
    std::array<std::unique_ptr<TidelChanStrip>, 7> strips;
    std::array<std::unique_ptr<ChanOnOffButton>, 3> micButtons;
    std::unique_ptr<MixProfileSelector> profileSelector;
    TidelMixPreset currentMix = TidelCustomMixPreset;
    std::unique_ptr<CustomMixList> profiles;
    std::unique_ptr<CustomMixesPopup> profileListPopup;
    std::unique_ptr<CustomMixesSelector> customMixesSelector;
    std::unique_ptr<SaveProfilePopup> saveDialog;
    std::unique_ptr<DeleteProfilePopup> deleteDialog;
    std::unique_ptr<SaveMixButton> saveNewButton, saveButton;
    std::array<juce::Rectangle<int>, 2> connectorBars;

private:
    std::vector<sigslot::scoped_connection> connections;

public:
    SyncProperty<int> micChannel;

private:
    void ShowPreset(int preset);
    MicTdChanStrip* micStrip(int input);
    // The last preset value read from a bound property; none before the
    // console's tree is in.
    std::optional<int> seenPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TidelAudioSetup)
};
