// The pad editor and its pages as far as the console device page builds
// them: the editor with its confirmation dialog and transfer-mode overlay,
// the effect pad page with its per-input buttons, the mixer pad page and its
// back-channel buttons, each in its per-model variants. The bank view
// (PadBankPanel.h) and the overlay (pads/PadsModeOverlay.h) are the real ones.
//
// Stand-ins, but for those two: they show and edit no pad and bind to no
// console; each keeps only the members and numbers the device page sets or
// reads.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/device/PadBankPanel.h"
#include "ui/console/pads/PadsModeOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

class FilePlayer;
class HidDevices;
class MxDialogPopup;
class PadAssigner;
class PresentationSelector;
class Session;
class SyncMultiClient;
namespace juce {
class AudioFormatManager;
}

class BackChannelPage : public juce::Component
{
public:
    class BackChanButton final : public juce::Button
    {
    public:
        explicit BackChanButton(int index);
        void SetActive();
        void paintButton(juce::Graphics&, bool, bool) override {}

        const int index;
        bool active = false;
    };

    BackChannelPage(SyncMultiClient& client, MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad);
    ~BackChannelPage() override;

    std::vector<std::unique_ptr<BackChanButton>> buttons;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BackChannelPage)
};

struct BackChannelPageMXS final : BackChannelPage
{
    using BackChannelPage::BackChannelPage;
};
struct BackChannelPageCompact final : BackChannelPage
{
    using BackChannelPage::BackChannelPage;
};

class PadsMixerPage : public juce::Component
{
public:
    PadsMixerPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad, juce::AudioFormatManager& formats,
                  Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice, PadAssigner& assigner,
                  Property_Base<int>& editorValue, FilePlayer& player, sigslot::signal_st<>& padsExit,
                  SyncMultiClient& client);
    ~PadsMixerPage() override;

    std::unique_ptr<BackChannelPage> backChannel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsMixerPage)
};

struct PadsMixerPageMXS final : PadsMixerPage
{
    using PadsMixerPage::PadsMixerPage;
};
struct PadsMixerPageCompact final : PadsMixerPage
{
    using PadsMixerPage::PadsMixerPage;
};
struct PadsMixerPageTidel final : PadsMixerPage
{
    using PadsMixerPage::PadsMixerPage;
};

class PadsFXPage : public juce::Component
{
public:
    PadsFXPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad, Property_Base<EffectType>& effect,
               SyncMultiClient& client);
    ~PadsFXPage() override;

    // One "Input n effects" button for each of the first count inputs.
    void AddInputEffectButtons(int count);

    std::vector<std::unique_ptr<juce::TextButton>> buttons;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsFXPage)
};

struct PadsFXPageMXS final : PadsFXPage
{
    using PadsFXPage::PadsFXPage;
};
struct PadsFXPageCompact final : PadsFXPage
{
    using PadsFXPage::PadsFXPage;
};
struct PadsFXPageTidel final : PadsFXPage
{
    using PadsFXPage::PadsFXPage;
};

class CustomizePadsPage : public juce::Component, public SyncPropertyBase<bool>::Listener
{
public:
    CustomizePadsPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad, juce::AudioFormatManager& formats,
                      Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid,
                      PadAssigner& assigner, Property_Base<EffectType>& effect, SyncMultiClient& client,
                      Property_Base<bool>& interactionEnabled, MxSyncTypes::MiscSystem& miscSystem,
                      sigslot::signal<bool>& presentationInfoRequest, SyncProperty<int>& selectedBank, int padColumns,
                      bool presenter);
    ~CustomizePadsPage() override;

    // The presenter mode's listener; counts its calls.
    void OnChanged(SyncPropertyBase<bool>&) override { ++presenterModeCalls; }
    // The bank view's pad signal.
    void OnPadSelected(int pad) { lastPadSelected = pad; }

    const int padColumns;
    const bool presenter;
    std::unique_ptr<MxDialogPopup> dialog;
    PadsModeOverlay modeOverlay;
    sigslot::signal<std::pair<int, juce::String>> soundDropped;
    Property_Base<bool> editorFlag { false };
    Property_Base<int> editorValue { 0 };
    std::unique_ptr<PadBankPanel> bankView;
    std::unique_ptr<PadsFXPage> fxPage;
    std::unique_ptr<PadsMixerPage> mixerPage;
    int presenterModeCalls = 0;
    int lastPadSelected = -1;
    sigslot::scoped_connection padConnection;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomizePadsPage)
};

struct CustomizePadsPageMXS final : CustomizePadsPage
{
    using CustomizePadsPage::CustomizePadsPage;
};
struct CustomizePadsPageCompact final : CustomizePadsPage
{
    using CustomizePadsPage::CustomizePadsPage;
};
struct CustomizePadsPageTidel final : CustomizePadsPage
{
    using CustomizePadsPage::CustomizePadsPage;
};
struct CustomizePadsPageTidel_Legacy final : CustomizePadsPage
{
    using CustomizePadsPage::CustomizePadsPage;
};
