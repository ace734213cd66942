// The pad editor's bank column: the pads of one bank as tiles (PadButton),
// the selected pad's name, colour slider and Clear button, and the bank
// arrows around the bank number. A tile takes one audio file dropped on it
// while the console offers its pad storage. The four per-model classes give
// the pad counts and the layout. Message thread only; the panel owns no pad
// data, it reads and writes the pad records.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

class ColouredDrawableButton;
class ColorsSliderLookAndFeel;
class PresentationSelector;
class Session;
namespace juce {
class AudioFormatManager;
}

// Pad colour index (0 to 11) as drawn; transparent black outside.
juce::Colour padColour(int index);

class PadButton final : public juce::Button,
                        public juce::FileDragAndDropTarget,
                        private SyncPropertyBase<juce::String>::Listener,
                        private SyncPropertyBase<int>::Listener,
                        private SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>::Listener,
                        private SyncPropertyBase<bool>::Listener,
                        private SyncPropertyBase<double>::Listener
{
public:
    // What every tile of a panel shares.
    struct Context
    {
        Property_Base<int>& selectedPad;
        sigslot::signal<juce::String>& nameChanged;
        sigslot::signal<int>& colourChanged;
        Session& session;
        Property_Base<BaseSessionInfo::UID>& currentDevice;
        juce::AudioFormatManager& formats;
        sigslot::signal<std::pair<int, juce::String>>& soundDropped;
        Property_Base<bool>& fileDropsEnabled;
        Property_Base<int>& pendingAssignPad;
    };

    PadButton(const Context& context, std::shared_ptr<MxSyncTypes::Pad> pad, int padNumber, bool presenterView);
    ~PadButton() override;

    Property_Base<bool> dragOver { false };

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;

    int getPadNumber() const { return padNumber; }
    bool hasRecord() const { return pad != nullptr; }
    bool hasIcon() const { return icon != nullptr; }
    const juce::String& getNameText() const { return nameText; }
    const juce::String& getHintText() const { return hintText; }
    juce::Rectangle<int> getIconBounds() const { return iconBounds; }

private:
    void OnChanged(SyncPropertyBase<juce::String>&) override;
    void OnChanged(SyncPropertyBase<int>&) override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>&) override;
    void OnChanged(SyncPropertyBase<bool>&) override;
    void OnChanged(SyncPropertyBase<double>&) override;

    void UpdateName();
    void UpdateIcon();
    bool isActive() const;

    Context context;
    std::shared_ptr<MxSyncTypes::Pad> pad;
    const int padNumber;
    const bool presenterView;
    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<int> iconBounds, nameBounds, hintBounds;
    juce::String nameText, hintText;
    juce::Font font;
    // The type the console's tree held when the tile last looked: a report
    // of the same type again (a full sync) is no change.
    MxSyncTypes::Pad::PadTypeIds treeType {};
    sigslot::scoped_connection dragLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadButton)
};

class PadBankPanel : public juce::Component,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::Label::Listener,
                     public SyncArray::Indexed<MxSyncTypes::Pad>::Listener,
                     public SyncPropertyBase<bool>::Listener,
                     public SyncPropertyBase<int>::Listener,
                     private juce::AsyncUpdater
{
public:
    // The Clear button: an eraser over its caption.
    class EditPadButton final : public juce::Button
    {
    public:
        EditPadButton();
        ~EditPadButton() override;
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        std::unique_ptr<juce::Drawable> icon;
        juce::Rectangle<float> iconBounds { 0.0f, 0.0f, 30.0f, 26.0f };
        juce::Label caption;
    };

    // padCount is the model's (kept, not used); padsPerBank tiles a bank.
    PadBankPanel(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex,
                 sigslot::signal<bool>& clearRequest, SyncProperty<int>& selectedBank, Session& session,
                 Property_Base<BaseSessionInfo::UID>& currentDevice, juce::AudioFormatManager& formats,
                 sigslot::signal<std::pair<int, juce::String>>& soundDroppedOnPad,
                 Property_Base<bool>& fileDropsEnabled, Property_Base<int>& pendingAssignPad,
                 MxSyncTypes::MiscSystem& system, sigslot::signal<bool>& overlayShown, int padCount, int padsPerBank,
                 int bankCount);
    ~PadBankPanel() override;

    SyncProperty<int>& selectedBank;
    sigslot::signal<int> tileClicked;
    sigslot::signal<juce::String> padNameChanged;
    sigslot::signal<int> padColourChanged;
    const int padCount, padsPerBank, bankCount;
    MxSyncTypes::MiscSystem& system;
    std::unique_ptr<PresentationSelector> presentationSelector;

    // Rebuilds the shown bank's tiles and lays the panel out.
    virtual void Update();
    virtual void Refresh() { Update(); }

    void buttonClicked(juce::Button* b) override;
    void sliderValueChanged(juce::Slider* s) override;
    void labelTextChanged(juce::Label*) override {}
    void editorShown(juce::Label* l, juce::TextEditor& e) override;
    void editorHidden(juce::Label* l, juce::TextEditor& e) override;
    void changed(SyncArray::Indexed<MxSyncTypes::Pad>*) override { triggerAsyncUpdate(); }
    void OnChanged(SyncPropertyBase<int>&) override { OnBankChanged(); }
    void OnChanged(SyncPropertyBase<bool>&) override { triggerAsyncUpdate(); }

    // The banks the arrows lead to from the shown one.
    int PreviousBank() const;
    int NextBank() const;
    bool BankHasPads(int bank) const;

    juce::Label nameLabel;
    juce::Slider colourSlider;
    std::unique_ptr<ColouredDrawableButton> renameButton;
    std::unique_ptr<EditPadButton> clearButton;
    std::unique_ptr<ColouredDrawableButton> previousBankButton, nextBankButton;
    juce::Label bankLabel;
    juce::OwnedArray<PadButton> tiles;
    juce::Rectangle<int> padBox, bankRow;
    int tileHeight = 0, tileWidth = 0;
    bool presenterView = false;

protected:
    void LayoutControls();
    void LayoutPads();
    void resized() override;

private:
    void handleAsyncUpdate() override { Update(); }
    void OnSelectedPadChanged(int selected);
    void OnBankChanged();
    void UpdateNameLabel();
    void OnPadColourChanged(int colour);
    std::shared_ptr<MxSyncTypes::Pad> SelectedPad() const;

    MxSyncTypes::SoundPads& pads;
    Property_Base<int>& selectedPadIndex;
    sigslot::signal<bool>& clearRequest;
    std::unique_ptr<ColorsSliderLookAndFeel> sliderLook;
    PadButton::Context tileContext;
    sigslot::scoped_connection selectionLink, overlayLink, nameLink, colourLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadBankPanel)
};

// The consoles without a presentation mode: the full controls always.
class PadBankPanelPlain : public PadBankPanel
{
public:
    using PadBankPanel::PadBankPanel;
    void Update() override;
};
// The flagship console: 64 pads, 8 a bank, 8 banks.
class PadBankPanelMXS final : public PadBankPanelPlain
{
public:
    using PadBankPanelPlain::PadBankPanelPlain;
};
// The compact console: 48 pads, 6 a bank, 8 banks.
class PadBankPanelCompact final : public PadBankPanelPlain
{
public:
    using PadBankPanelPlain::PadBankPanelPlain;
};
// The streaming consoles: follow the console's presentation mode, with the
// presentation selector below the tiles.
class PadBankPanelStreaming : public PadBankPanel
{
public:
    using PadBankPanel::PadBankPanel;
    ~PadBankPanelStreaming() override;
    void Update() override;
    void resized() override;
};
// The streaming console from firmware 1.1.5: 64 pads, 4 a bank, 15 banks.
class PadBankPanelTidel final : public PadBankPanelStreaming
{
public:
    using PadBankPanelStreaming::PadBankPanelStreaming;
};
// The streaming console before 1.1.5: 8 pads, 4 a bank, one bank.
class PadBankPanelTidel_Legacy final : public PadBankPanelStreaming
{
public:
    using PadBankPanelStreaming::PadBankPanelStreaming;
};
