/*
 * Shows the console's home page: a header with the show's icon and selector, above tiles that each
 * write a mode into the shared uiMode property when clicked. Sync tree listeners and the
 * interaction signal drive it: an icon change replaces the picture, while changes of transfer
 * mode, button lock or volume state run UpdateTiles. The base resized() places the header and
 * computes the column and inset values; the compact and Tidel panels call it first and then place
 * the tiles from those values.
 */
#include "ui/console/device/MXSHomePanel.h"

#include "assembly/OrvaneEngine.h"
#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/kit/buttons/ShowSelectButton.h"
#include "ui/console/kit/images/DeviceImages.h"

#include <algorithm>
#include <array>

namespace {

struct TileRow
{
    MXSUIMode mode;
    const char* text;
};

// One row a tile; the texts are shown as they stand.
constexpr std::array<TileRow, 4> tileRows { {
    { MXSUIMode::AudioSetup, "Audio Setup" },
    { MXSUIMode::Transfer, "Transfer Recordings" },
    { MXSUIMode::Pads, "Customize FLEX Pads" },
    { MXSUIMode::DeviceConfig, "Device Configuration" },
} };

// Returns null for a mode without a row; a HomeButton made for such a mode has no picture, text or
// description.
const TileRow* tileRowOf(int mode)
{
    for (const auto& row : tileRows)
        if (static_cast<int>(row.mode) == mode)
            return &row;
    return nullptr;
}

constexpr int headerHeight = 131;
constexpr int margin = 17;
constexpr int tileWidth = 258;
// Includes the vertical insets: with 10 above and below, a full row holds a tile 184 high.
constexpr int tileRowHeight = 204;
constexpr int showIconSide = 81;
constexpr int showButtonHeight = 33;

// A plain picture per tile: the maker's artwork is not ours to carry.
std::unique_ptr<juce::Drawable> makeTilePicture(MXSUIMode mode)
{
    // The coordinates are relative, in a square of about 100 units; drawWithin later scales the
    // shape to the tile.
    juce::Path p;
    switch (mode)
    {
        case MXSUIMode::AudioSetup:
            for (int i = 0; i < 4; ++i)
            {
                p.addRoundedRectangle(18.0f + 22.0f * float(i), 10.0f, 8.0f, 80.0f, 4.0f);
                // The wider bar is centred on its track, and i % 3 staggers the heights: 20, 35,
                // 50, then 20 again.
                p.addRoundedRectangle(12.0f + 22.0f * float(i), 20.0f + 15.0f * float(i % 3), 20.0f, 12.0f, 3.0f);
            }
            break;
        case MXSUIMode::Transfer:
            p.addRoundedRectangle(10.0f, 55.0f, 80.0f, 35.0f, 5.0f);
            p.addArrow({ 50.0f, 10.0f, 50.0f, 52.0f }, 10.0f, 28.0f, 16.0f);
            break;
        case MXSUIMode::Pads:
            // Four columns by two rows: i = 5 lands in column 1, row 1, at x = 29 and y = 51.
            for (int i = 0; i < 8; ++i)
                p.addRoundedRectangle(6.0f + 23.0f * float(i % 4), 25.0f + 26.0f * float(i / 4), 19.0f, 22.0f, 4.0f);
            break;
        case MXSUIMode::DeviceConfig:
            p.addStar({ 50.0f, 50.0f }, 8, 30.0f, 42.0f);
            p.addEllipse(38.0f, 38.0f, 24.0f, 24.0f);
            // With even-odd filling, the circle inside the star becomes a hole; non-zero winding
            // could fill it in.
            p.setUsingNonZeroWinding(false);
            break;
        default: return nullptr;
    }
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(p);
    d->setFill(juce::Colour(0xff9a9a9a));
    return d;
}

} // namespace

MXSHomePanel::HomeButton::HomeButton(Property_Base<MXSUIMode>& mode, int value)
    : juce::Button({}), uiMode(mode), tileMode(value)
{
    setOpaque(false);
    if (const auto* row = tileRowOf(value))
    {
        tilePicture = makeTilePicture(row->mode);
        tileLabel.setText(row->text, juce::dontSendNotification);
        setDescription(row->text);
    }
    tileLabel.setFont(getAppFont(0, 16.0f));
    tileLabel.setJustificationType(juce::Justification::centred);
    tileLabel.setEditable(false);
    // The button carries the same text as its description, so the label stays out of the
    // accessibility tree.
    tileLabel.setAccessible(false);
    // The label covers the bottom of the tile; letting clicks through keeps that band part of the
    // button.
    tileLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(tileLabel);
}

MXSHomePanel::HomeButton::~HomeButton() = default;

void MXSHomePanel::HomeButton::enablementChanged()
{
    // Component alpha also applies to children, so the label fades together with the picture.
    setAlpha(isEnabled() ? 1.0f : 0.5f);
}

void MXSHomePanel::HomeButton::resized()
{
    // The label band keeps its height as long as the tile has room, and paintButton gives the
    // picture what is left above it. In a tile no taller than the band, the picture area is empty.
    const int s = std::min(getHeight(), labelHeight);
    labelArea = { 0, getHeight() - s, getWidth(), s };
    tileLabel.setBounds(labelArea);
    repaint();
}

void MXSHomePanel::HomeButton::clicked()
{
    // Only the shared mode changes here; showing the chosen page is up to whoever observes the
    // property.
    uiMode.set(static_cast<MXSUIMode>(tileMode));
}

void MXSHomePanel::HomeButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto band = labelArea.toFloat();
    g.setGradientFill(
        juce::ColourGradient::vertical(GetUIColour(121), band.getY(), GetUIColour(112), band.getBottom()));
    g.fillRect(labelArea);
    if (tilePicture != nullptr)
        tilePicture->drawWithin(g, juce::Rectangle<int>(0, 0, getWidth(), labelArea.getY()).toFloat(),
                                juce::RectanglePlacement::centred, 1.0f);
}

MXSHomePanel::MXSHomePanel(Property_Base<MXSUIMode>& uiMode, MxSyncTypes::CurrentShow& show,
                           MxSyncTypes::ShowControl& control, MxSyncTypes::MiscSystem& misc,
                           MxSyncTypes::StorageVolumes& volumes, Property_Base<bool>& interactionEnabled)
    : audioSetupTile(std::make_unique<HomeButton>(uiMode, static_cast<int>(MXSUIMode::AudioSetup))),
      padsTile(std::make_unique<HomeButton>(uiMode, static_cast<int>(MXSUIMode::Pads))),
      deviceConfigTile(std::make_unique<HomeButton>(uiMode, static_cast<int>(MXSUIMode::DeviceConfig))),
      miscSystem(misc),
      storageVolumes(volumes),
      currentShow(show),
      showControl(control),
      showSelectButton(std::make_unique<ShowSelectButton>(show))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    setTitle("Device home page");
    addAndMakeVisible(*audioSetupTile);
    addAndMakeVisible(*padsTile);
    addAndMakeVisible(*deviceConfigTile);
    addAndMakeVisible(*showSelectButton);

    // The destructor removes these registrations through the same references, so the records must
    // outlive the panel.
    currentShow.currentShowIcon.AddListener(this);
    showControl.showControlExport.AddListener(this);
    miscSystem.transferModeType.AddListener(this);
    miscSystem.disableAllPhysicalButtons.AddListener(this);
    // Entries in the volume list may be null, hence the check here, in the destructor and in
    // anyVolumeInserted.
    for (auto& v : storageVolumes.volumes)
        if (v)
            v->storageVolumeState.AddListener(this);
    accessibleConnection = interactionEnabled.changed.connect([this](bool b) { OnAccessibleChanged(b); });
}

MXSHomePanel::~MXSHomePanel()
{
    accessibleConnection.disconnect();
    currentShow.currentShowIcon.RemoveListener(this);
    showControl.showControlExport.RemoveListener(this);
    miscSystem.transferModeType.RemoveListener(this);
    miscSystem.disableAllPhysicalButtons.RemoveListener(this);
    for (auto& v : storageVolumes.volumes)
        if (v)
            v->storageVolumeState.RemoveListener(this);
}

void MXSHomePanel::UpdateTiles()
{
    const bool enabled = !miscSystem.disableAllPhysicalButtons.Get();
    for (auto* tile : { audioSetupTile.get(), padsTile.get(), deviceConfigTile.get() })
        tile->setEnabled(enabled);
}

void MXSHomePanel::OnChanged(SyncPropertyBase<int>& property)
{
    // The comparison is by address, so a notification from another int property cannot replace the
    // show icon.
    if (&property != &currentShow.currentShowIcon)
        return;
    showIcon = CreateShowImage(property.Get());
    repaint();
}

void MXSHomePanel::OnChanged(SyncPropertyBase<TransferModeType>&)
{
    // The three base tiles depend on the button lock alone; transfer mode and volume state matter
    // to the compact panel's transfer tile.
    UpdateTiles();
}

void MXSHomePanel::OnChanged(SyncPropertyBase<bool>&)
{
    UpdateTiles();
}

void MXSHomePanel::OnChanged(SyncPropertyBase<MxSyncTypes::StorageVolume::State_t>&)
{
    UpdateTiles();
}

void MXSHomePanel::OnAccessibleChanged(bool accessible)
{
    setAccessible(accessible);
    // Drops the handler that already exists, so assistive technology does not keep hold of a page
    // that is now hidden from it.
    if (!accessible)
        invalidateAccessibilityHandler();
}

bool MXSHomePanel::anyVolumeInserted(const MxSyncTypes::StorageVolumes& volumes)
{
    for (const auto& v : volumes.volumes)
    {
        if (!v)
            continue;
        const auto state = MxSyncTypes::GetStorageVolumeState(*v);
        // The inserted field is a variant; when it holds something other than a bool, the volume
        // counts as not inserted.
        if (const auto* inserted = std::get_if<bool>(&state.inserted); inserted != nullptr && *inserted)
            return true;
    }
    return false;
}

void MXSHomePanel::paint(juce::Graphics& g)
{
    g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(132), 0.0f, GetUIColour(0), float(getHeight())));
    g.fillAll();
    if (showIcon != nullptr)
        showIcon->drawWithin(g, showIconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

// Gives the horizontal range of a tile column. The third column takes the rounding remainder: a
// tiles area 1000 wide starting at x = 17 gives 17 to 350, 350 to 683 and 683 to 1017. An index
// other than 0 or 1 means the third.
juce::Range<int> MXSHomePanel::column(int i) const
{
    const int cw = tilesArea.getWidth();
    const int c1 = std::min(cw, columnWidth);
    const int c2 = std::min(cw - c1, columnWidth);
    const int c3 = cw - c1 - c2;
    const int x = tilesArea.getX();
    switch (i)
    {
        case 0: return { x, x + c1 };
        case 1: return { x + c1, x + c1 + c2 };
        default: return { x + c1 + c2, x + c1 + c2 + c3 };
    }
}

// Needs the insets and column width that the base resized() stores, so it must run after it. At a
// panel width of 1034 the inset is (333 - 258) / 2 = 37, which puts the first tile at x = 54 with
// width 259. The lower limits prevent negative sizes.
void MXSHomePanel::placeTile(juce::Component& tile, int columnIndex, int y, int h) const
{
    const auto c = column(columnIndex);
    tile.setBounds(c.getStart() + tileInsetX, y + tileInsetY, std::max(c.getLength() - 2 * tileInsetX, 0),
                   std::max(h - 2 * tileInsetY, 0));
}

void MXSHomePanel::resized()
{
    const int w = std::max(getWidth(), 0);
    const int h = std::max(getHeight(), 0);
    const int cw = std::max(w - 2 * margin, 0);
    const int hd = std::min(h, headerHeight);
    columnWidth = cw / 3;
    rowHeight = tileRowHeight;
    tileInsetX = (columnWidth - tileWidth) / 2;
    tileInsetY = 10;

    const int lead = std::min(cw, 100);
    const int iconSide = std::min(cw, showIconSide);
    // With the full header the icon starts at (131 - 81) / 2 = 25 and is 131 - 50 = 81 high; its
    // right edge ends at margin + lead.
    const int iconY = (hd - showIconSide) / 2;
    showIconArea = { margin + lead - iconSide, iconY, iconSide, std::max(hd - 2 * iconY, 0) };
    const int buttonY = (hd - showButtonHeight) / 2;
    // The 27 is the margin plus 10, and the 20 taken off the width is that gap on both sides: at
    // 1034 wide, the button spans 127 to 367.
    showSelectButton->setBounds(27 + lead, buttonY, std::max(std::min(cw - lead, 260) - 20, 0),
                                std::max(hd - 2 * buttonY, 0));
    // The header height was capped at h, so the remaining height cannot be negative.
    tilesArea = { margin, hd, cw, h - hd };
}

MXSHomePanelMXSCompact::MXSHomePanelMXSCompact(Property_Base<MXSUIMode>& uiMode, MxSyncTypes::CurrentShow& show,
                                               MxSyncTypes::ShowControl& control, MxSyncTypes::MiscSystem& misc,
                                               MxSyncTypes::StorageVolumes& volumes,
                                               Property_Base<bool>& interactionEnabled)
    : MXSHomePanel(uiMode, show, control, misc, volumes, interactionEnabled),
      transferTile(std::make_unique<HomeButton>(uiMode, static_cast<int>(MXSUIMode::Transfer)))
{
    // UpdateTiles uses this tile without a null check, so it has to exist before the first
    // notification is handled.
    addAndMakeVisible(*transferTile);
}

MXSHomePanelMXSCompact::~MXSHomePanelMXSCompact()
{
    transferTile.reset();
}

void MXSHomePanelMXSCompact::UpdateTiles()
{
    MXSHomePanel::UpdateTiles();
    const bool buttonsOn = !miscSystem.disableAllPhysicalButtons.Get();
    const bool inTransfer = static_cast<int>(miscSystem.transferModeType.Get()) == 1;
    // A running transfer keeps the tile enabled even when no volume reports itself inserted; the
    // button lock overrides both conditions.
    transferTile->setEnabled(buttonsOn && (anyVolumeInserted(storageVolumes) || inTransfer));
}

void MXSHomePanelMXSCompact::resized()
{
    MXSHomePanel::resized();
    const int r = tilesArea.getHeight();
    const int a = std::min(r, rowHeight);
    const int y = tilesArea.getY();
    placeTile(*audioSetupTile, 0, y, a);
    placeTile(*deviceConfigTile, 1, y, a);
    placeTile(*padsTile, 2, y, a);
    // The second row gets what the first leaves, up to a full row: a tiles area 300 high leaves
    // 96, so this tile is 76 high.
    placeTile(*transferTile, 0, y + a, std::min(r - a, rowHeight));
}

MXSHomePanelTidel::~MXSHomePanelTidel()
{
    quickSetup.reset();
}

void MXSHomePanelTidel::resized()
{
    MXSHomePanel::resized();
    const int below = tilesArea.getHeight();
    const int gap = std::min(below, 20);
    // Height goes first to the bottom gap, then to the quick setup, and last to the tiles. With
    // 569 available, that is 20, 278 and 271, of which the tile row uses 204; with 400, the row
    // shrinks to 102.
    const int q = std::min(below - gap, 278);
    const int r = below - gap - q;
    const int y = tilesArea.getY();
    const int a = std::min(r, rowHeight);
    placeTile(*audioSetupTile, 0, y, a);
    placeTile(*deviceConfigTile, 1, y, a);
    placeTile(*padsTile, 2, y, a);
    if (quickSetup != nullptr)
    {
        const int cw = tilesArea.getWidth();
        const int lead = std::min(cw, tileInsetX + 1);
        // Reads the bounds just set on the tiles, so this block must follow the placeTile calls.
        // At a panel width of 1034 the span is 980 - 54 = 926.
        const int span = padsTile->getRight() - audioSetupTile->getX();
        quickSetup->setBounds(margin + lead, y + r, std::min(cw - lead, span), q);
    }
}
