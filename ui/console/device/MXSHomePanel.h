// The console device page's home: the current show's picture and button in
// a header, and under it one picture tile per page, each of which sets the
// UI mode. Tiles are disabled while the console disables its physical
// buttons. Variants: the flagship's and compact's, with the transfer tile,
// and the streaming console's, with its quick setup under the tiles.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "sync/records/ConsoleRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ShowSelectButton;
class TidelQuickSetup;
enum class MXSUIMode : int;

class MXSHomePanel : public juce::Component,
                     public SyncPropertyBase<int>::Listener,
                     public SyncPropertyBase<TransferModeType>::Listener,
                     public SyncPropertyBase<bool>::Listener,
                     public SyncPropertyBase<MxSyncTypes::StorageVolume::State_t>::Listener
{
public:
    // One tile: its picture over a label band; a click sets the UI mode to
    // the tile's. Modes other than 1 to 4 make an empty tile.
    class HomeButton final : public juce::Button
    {
    public:
        static constexpr int labelHeight = 34;

        HomeButton(Property_Base<MXSUIMode>& uiMode, int mode);
        ~HomeButton() override;

        void enablementChanged() override;
        void resized() override;
        void clicked() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        std::unique_ptr<juce::Drawable> tilePicture;
        juce::Label tileLabel;
        juce::Rectangle<int> labelArea;
        Property_Base<MXSUIMode>& uiMode;
        const int tileMode;
    };

    // interactionEnabled: the device page's accessibility flag, false while
    // one of its dialogs is shown.
    MXSHomePanel(Property_Base<MXSUIMode>& uiMode, MxSyncTypes::CurrentShow& currentShow,
                 MxSyncTypes::ShowControl& showControl, MxSyncTypes::MiscSystem& miscSystem,
                 MxSyncTypes::StorageVolumes& volumes, Property_Base<bool>& interactionEnabled);
    ~MXSHomePanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Re-evaluates which tiles are enabled.
    virtual void UpdateTiles();

    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<TransferModeType>& property) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::StorageVolume::State_t>& property) override;

    void OnAccessibleChanged(bool accessible);

    // Whether any of the console's storage volumes reports itself inserted;
    // a state that does not hold a flag there counts as not inserted.
    static bool anyVolumeInserted(const MxSyncTypes::StorageVolumes& volumes);

    std::unique_ptr<HomeButton> audioSetupTile, padsTile, deviceConfigTile;
    MxSyncTypes::MiscSystem& miscSystem;
    MxSyncTypes::StorageVolumes& storageVolumes;
    juce::Rectangle<int> tilesArea;
    int columnWidth = 0, rowHeight = 0, tileInsetX = 0, tileInsetY = 0;
    MxSyncTypes::CurrentShow& currentShow;
    MxSyncTypes::ShowControl& showControl;
    juce::Rectangle<int> showIconArea;
    std::unique_ptr<ShowSelectButton> showSelectButton;
    std::unique_ptr<juce::Drawable> showIcon;

protected:
    // The three columns under the header: x and width of column i (0 to 2).
    juce::Range<int> column(int i) const;
    // Places a tile in the cell of column i at y, height h.
    void placeTile(juce::Component& tile, int columnIndex, int y, int h) const;

private:
    sigslot::scoped_connection accessibleConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MXSHomePanel)
};

// The flagship's and compact's home: the base tiles and "Transfer Recordings".
class MXSHomePanelMXSCompact final : public MXSHomePanel
{
public:
    MXSHomePanelMXSCompact(Property_Base<MXSUIMode>& uiMode, MxSyncTypes::CurrentShow& currentShow,
                           MxSyncTypes::ShowControl& showControl, MxSyncTypes::MiscSystem& miscSystem,
                           MxSyncTypes::StorageVolumes& volumes, Property_Base<bool>& interactionEnabled);
    ~MXSHomePanelMXSCompact() override;

    void resized() override;
    void UpdateTiles() override;

    std::unique_ptr<HomeButton> transferTile;
};

// The streaming console's home: one row of tiles over its quick setup, which
// the page factory puts in.
class MXSHomePanelTidel final : public MXSHomePanel
{
public:
    using MXSHomePanel::MXSHomePanel;
    ~MXSHomePanelTidel() override;

    void resized() override;

    std::unique_ptr<TidelQuickSetup> quickSetup;
};
