// The presets mode of a source's processing tab: the console's stored
// channel presets as a scrolling list, one row each, the row of the preset
// the selected channel uses highlighted. A click applies the row's preset
// to the selected channel, a double-click renames a user preset (a name
// another user preset has goes to the owner's name choice), the trash icon
// asks the owner to confirm a deletion. Also the add button of the lower
// bar, whose click the page handles. Every change reaches the console
// through the synced records alone. Message thread.
#pragma once

#include "common/sigslot.h"
#include "sync/records/ChannelProcessingPreset.h"
#include "sync/tree/SyncArray.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace MxSyncTypes {
struct Channel;
class CurrentChannel;
struct FxPreset;
struct FxPresets;
} // namespace MxSyncTypes

class PresetSelector : public juce::Component,
                       private juce::AsyncUpdater,
                       public juce::Button::Listener,
                       public juce::Label::Listener,
                       public SyncArray::Indexed<MxSyncTypes::FxPreset>::Listener,
                       public SyncPropertyBase<int>::Listener
{
public:
    // What the duplicate-name choice offers: replace the other preset, or
    // keep the old name.
    using NameActions = std::array<std::function<void()>, 2>;

    class DeletePresetButton : public juce::Button
    {
    public:
        DeletePresetButton();
        void resized() override;
        void paintButton(juce::Graphics& g, bool over, bool down) override;
        // Draws the icon black (on a highlighted row) or white.
        void SetDark(bool dark);

        std::unique_ptr<juce::Drawable> icon;
        juce::Rectangle<int> iconArea;
        bool dark = false;
    };

    // The records of channels 0 to 8, one set for the whole list: a set a
    // row made every rebuild cost seconds with a hundred presets.
    using ChannelRecords = std::array<std::unique_ptr<MxSyncTypes::Channel>, 9>;

    class PresetItem : public juce::Button,
                       public juce::Label::Listener,
                       public SyncPropertyBase<MxSyncEffects::ChannelProcessingPreset>::Listener
    {
    public:
        PresetItem(const ChannelRecords& channels, int index, std::weak_ptr<MxSyncTypes::FxPreset> preset,
                   MxSyncTypes::CurrentChannel& current, bool userPreset, MxSyncTypes::FxPresets& presets);
        ~PresetItem() override;

        void mouseUp(const juce::MouseEvent& e) override;
        void resized() override;
        void paintButton(juce::Graphics& g, bool over, bool down) override;
        void labelTextChanged(juce::Label* l) override;
        void OnChanged(SyncPropertyBase<MxSyncEffects::ChannelProcessingPreset>& property) override;
        // isCurrent against the console's selected channel (0 to 8; any
        // other number is no selection, a negative one changes nothing).
        void UpdateHighlight();
        // The stored name as a page shows it; empty once the preset is gone.
        juce::String StoredName() const;
        // The label back to the stored name, without notification.
        void RestoreName();

        sigslot::signal_st<int> deleteRequested;
        const ChannelRecords& channels;
        juce::Label label;
        const int index;
        const std::weak_ptr<MxSyncTypes::FxPreset> preset;
        MxSyncTypes::CurrentChannel& currentChannel;
        const bool isUserPreset;
        bool isCurrent = false;
        DeletePresetButton deleteButton;
        MxSyncTypes::FxPresets& presets;

    private:
        void UpdateDescriptions();
        std::unique_ptr<juce::TextEditor::InputFilter> nameFilter;
    };

    // All references must outlive the list. deletePopup(true) asks to
    // confirm a deletion, answered by deleteConfirmed; namePopup offers the
    // name choice, namePopupDone(false) hides it.
    PresetSelector(SyncMultiClient& client, MxSyncTypes::FxPresets& presets, sigslot::signal<bool>& deletePopup,
                   sigslot::signal<bool>& namePopupDone, sigslot::signal_st<NameActions>& namePopup,
                   sigslot::signal<>& deleteConfirmed);
    ~PresetSelector() override;

    void resized() override;
    void buttonClicked(juce::Button* b) override;
    void labelTextChanged(juce::Label* l) override;
    void changed(SyncArray::Indexed<MxSyncTypes::FxPreset>* array) override;
    // The selected channel, or a channel's current preset, changed.
    void OnChanged(SyncPropertyBase<int>& property) override;

    // Rows anew for every stored preset, by index.
    void Rebuild();
    void RequestDelete(int index);
    void ConfirmDelete();
    // The row of a preset index, or none.
    PresetItem* RowOf(int index) const;

    SyncMultiClient& client;
    MxSyncTypes::FxPresets& presets;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    ChannelRecords channels;
    sigslot::signal<bool>& deletePopupSignal;
    sigslot::signal<bool>& namePopupDoneSignal;
    sigslot::signal_st<NameActions>& namePopupSignal;
    std::shared_ptr<MxSyncTypes::Channel> channelRecord;
    juce::Viewport viewport;
    juce::Component listHolder;
    std::vector<std::unique_ptr<PresetItem>> items;
    int pendingDeleteIndex = -1;

private:
    void handleAsyncUpdate() override;
    // Channels 0 to 8 that use preset index point at none.
    void ClearChannelsOf(int index);
    // The rows of the last rebuild, kept until the message loop comes round:
    // a rebuild may run while one of them is still in its own callback.
    std::vector<std::unique_ptr<PresetItem>> retired;
    std::vector<sigslot::scoped_connection> rowSlots;
    sigslot::scoped_connection confirmSlot;
};

// The lower bar's "+" that stores the channel as a new preset; the page
// says what a click does.
class AddPresetButton : public juce::Button
{
public:
    AddPresetButton();
    void resized() override;
    void paintButton(juce::Graphics& g, bool over, bool down) override;

    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<int> iconArea;
    juce::Path outline;
};
