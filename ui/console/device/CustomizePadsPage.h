// The pad editor and the pages the console device page hands it: the editor
// itself (type tabs, sound, MIDI trigger and quick-dial pages, the clear,
// overwrite and replace dialogs, the transfer-mode overlay and the
// presentation notice) in its per-model variants. The mixer pad page is
// PadsMixerPage.h, the bank view PadBankPanel.h.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/device/PadBankPanel.h"
#include "ui/console/pads/BackChannelPage.h"
#include "ui/console/pads/PadsMixerPage.h"
#include "ui/console/pads/PadsModeOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FilePlayer;
class HidDevices;
class MultilineLabel;
class MxDialogPopup;
class PadTypeTab;
class PadsFXPage;
class PadsMidiPage;
class PadsSipPage;
class PadsSoundPage;
class PadAssigner;
class PresentationSelector;
class Session;
class SyncMultiClient;
namespace juce {
class AudioFormatManager;
}
namespace MxSyncTypes {
struct SIPPhoneBookEntries;
}

// Makes pad a fresh sound pad (type, envelope, "Sound n"); an existing
// record keeps its other fields. Returns the record, or none.
std::shared_ptr<MxSyncTypes::Pad> CreateDefaultSoundPad(MxSyncTypes::SoundPads& pads, int pad);

class CustomizePadsPage : public juce::Component,
                          public juce::DragAndDropContainer,
                          public juce::Button::Listener,
                          public SyncArray::Indexed<MxSyncTypes::Pad>::Listener,
                          public SyncPropertyBase<bool>::Listener,
                          public SyncPropertyBase<int>::Listener
{
public:
    // interactionEnabled: true while no confirmation dialog shows;
    // presentationInfoRequest: true hides the whole page from accessibility.
    CustomizePadsPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad, juce::AudioFormatManager& formats,
                      Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid,
                      PadAssigner& assigner, Property_Base<EffectType>& effect, SyncMultiClient& client,
                      Property_Base<bool>& interactionEnabled, MxSyncTypes::MiscSystem& miscSystem,
                      sigslot::signal<bool>& presentationInfoRequest, SyncProperty<int>& selectedBank, int padColumns,
                      bool presenter);
    ~CustomizePadsPage() override;

    // Visibility and enabling of the pages and tabs from the selected pad.
    virtual void Update();
    // The selected-pad index's slot.
    virtual void SelectPad(int pad);

    // Rebuilds the selected pad as a fresh pad of the type.
    void ChangePadType(int type);
    // The clear dialog's action: the selected pad's sound and record go.
    void ClearPad();
    void OnSoundDroppedOnPad(std::pair<int, juce::String> drop);
    void OnReplaceRequested(std::function<void()> action);
    // The bank view's tile click: an empty pad becomes a default sound pad.
    void OnPadTileClicked(int pad);
    void OnPadSelected(int pad) { OnPadTileClicked(pad); }
    void OnPadAssignEnd(int state);
    void OnTransferModeChanged(TransferModeType mode);
    void OnEffectPadEditChanged(std::pair<int, bool> edit);
    void HideChildrenFromAccessibility(bool hide);
    void OnDialogVisibilityChanged(bool shown);

    void buttonClicked(juce::Button* b) override;
    void elementRemoved(SyncArray::Indexed<MxSyncTypes::Pad>*, MxSyncTypes::Pad* pad) override;
    // presenterMode
    void OnChanged(SyncPropertyBase<bool>&) override;
    // selectedBank
    void OnChanged(SyncPropertyBase<int>&) override { Update(); }
    void paint(juce::Graphics& g) override;
    void resized() override;
    void childrenChanged() override;

    const int padColumns; // pads per bank
    const bool presenter; // the streaming console
    bool quickDialSupported = false;

    // Shared with the bank view and the sound page: file drops accepted,
    // the pad about to be assigned, a file dropped on a tile.
    Property_Base<bool> editorFlag { true };
    Property_Base<int> editorValue { -1 };
    Property_Base<std::pair<int, bool>> effectPadEdit { { -1, false } };
    sigslot::signal<std::pair<int, juce::String>> soundDropped;
    sigslot::signal<std::function<void()>> replaceRequested;

    std::unique_ptr<MxDialogPopup> dialog; // clear
    std::unique_ptr<MxDialogPopup> overwriteDialog;
    std::unique_ptr<MxDialogPopup> replaceDialog;
    PadsModeOverlay modeOverlay;
    std::unique_ptr<PadsSoundPage> soundPage;
    std::unique_ptr<PadsMidiPage> midiPage;
    std::unique_ptr<PadsSipPage> quickDialPage;
    std::vector<std::unique_ptr<PadTypeTab>> typeTabs; // types 1 to 5
    std::unique_ptr<MultilineLabel> presentationNotice;
    std::unique_ptr<PadBankPanel> bankView;
    std::unique_ptr<PadsFXPage> fxPage;
    std::unique_ptr<PadsMixerPage> mixerPage;
    juce::Rectangle<int> tabStripArea, contentArea;
    int presenterModeCalls = 0;
    int lastPadSelected = -1;
    sigslot::scoped_connection padConnection;

protected:
    // Tabs laid out across the strip, the last taking the rest.
    virtual int shownTabCount() const = 0;
    void hideTypePages();

    MxSyncTypes::MiscSystem& system;

private:
    void clearPadNumber(int pad);
    void startAssignment(int pad, const juce::String& path);

    MxSyncTypes::SoundPads& pads;
    Property_Base<int>& selectedPadIndex;
    Session& session;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    PadAssigner& assigner;
    Property_Base<EffectType>& effectType;
    SyncMultiClient& client;
    Property_Base<bool>& noDialogOpen;
    SyncProperty<int>& selectedBank;
    std::unique_ptr<MxSyncTypes::SIPPhoneBookEntries> phoneBook;
    // The pad whose record the running assignment made; -1 when it kept one.
    int jobMadePad = -1;
    bool reordering = false;
    std::vector<sigslot::scoped_connection> links;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomizePadsPage)
};

struct CustomizePadsPageMXS final : CustomizePadsPage
{
    using CustomizePadsPage::CustomizePadsPage;

protected:
    int shownTabCount() const override { return quickDialSupported ? 5 : 4; }
};
struct CustomizePadsPageCompact final : CustomizePadsPage
{
    using CustomizePadsPage::CustomizePadsPage;

protected:
    int shownTabCount() const override { return 5; }
};
// The streaming console: four tabs, and in presenter mode no pad is edited.
class CustomizePadsPageStreaming : public CustomizePadsPage
{
public:
    using CustomizePadsPage::CustomizePadsPage;
    void Update() override;
    void SelectPad(int pad) override;

protected:
    int shownTabCount() const override { return 4; }
};
struct CustomizePadsPageTidel final : CustomizePadsPageStreaming
{
    using CustomizePadsPageStreaming::CustomizePadsPageStreaming;
};
struct CustomizePadsPageTidel_Legacy final : CustomizePadsPageStreaming
{
    using CustomizePadsPageStreaming::CustomizePadsPageStreaming;
};
