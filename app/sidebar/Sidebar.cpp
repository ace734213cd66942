/*
 * Builds a column of device tiles and fits it, with the row for the other devices, into the
 * sidebar. A change of the device list or of the local recordings path rebuilds the tiles, while a
 * change of selection only restacks them, showing either all of them or the selected one. Each
 * restack publishes the selected tile's bounds, from which the sidebar sizes its viewport and
 * finds the space left for the row below. Both panels read the same selection property and listen
 * to the same list signal.
 */
#include "app/sidebar/Sidebar.h"

#include "app/ApplicationSettings.h"
#include "app/sidebar/ConnectedDevices.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/OtherDevices.h"
#include "app/sidebar/SpecialTiles.h"
#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "session/SessionInfo.h"
#include "ui/common/UIColours.h"

#include <algorithm>

namespace {

using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo;

constexpr int ordinaryHeight = 90;
constexpr int storageHeight = 97;
// Unit -1 marks the one entry that UpdateDevices accepts while its record says it is not
// connected; any other such entry gets an OutdatedDevice tile.
constexpr UID usbAttachedVideoConsole { K::Lumara, -1 };

bool isReceiverInCase(std::uint32_t kind)
{
    return kind == K::VesperRx || kind == K::Airlet3Rx;
}
bool isTransmitterInCase(std::uint32_t kind)
{
    return kind == K::VesperTx || kind == K::Airlet3Tx;
}
bool canSitInCase(std::uint32_t kind)
{
    return isReceiverInCase(kind) || isTransmitterInCase(kind);
}
// The receivers whose paired transmitters may hold them back.
bool isListedReceiverKind(std::uint32_t kind)
{
    switch (kind)
    {
        case K::Airlet2Rx:
        case K::MinnowRx:
        case K::VesperRx:
        case K::Airlet3Rx:
        case K::PipitRx:
        case K::PipitCameraRx:
        case K::PipitCameraKitRx:
        case K::CorvidIIRx: return true;
        default: return false;
    }
}

} // namespace

DeviceListPanel::DeviceListPanel(OrvaneSession& s, HidDevices& h, Usb::DeviceDetector& d,
                                 sigslot::signal<>& deviceListChanged, sigslot::signal<>& firmwareRequest,
                                 sigslot::signal<>& programRequest, Property_Base<UID>& current,
                                 Property_Base<UID>& settingsDevice, Property_Base<MXSUIMode>& mode,
                                 MxSyncTypes::StorageVolumes& v, ApplicationSettings& applicationSettings)
    : session(s),
      hid(h),
      detector(d),
      firmwareUpdateRequest(firmwareRequest),
      appUpdateRequiredRequest(programRequest),
      currentDevice(current),
      settingsPageDevice(settingsDevice),
      uiMode(mode),
      volumes(v),
      settings(applicationSettings)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(true);
    connections[0] = currentDevice.changed.connect([this](UID) { UpdateLayout(); });
    connections[1] = deviceListChanged.connect([this] { UpdateDevices(); });
    connections[2] = settings.localContentsPath.changed.connect([this](const juce::String&) { UpdateDevices(); });
    // Ends in UpdateLayout, so the panel has its height and the selected bounds before the sidebar
    // first reads them.
    UpdateDevices();
}

DeviceListPanel::~DeviceListPanel()
{
    // Listeners and connections go before the tiles do, so that nothing can start a layout or a
    // rebuild halfway through the teardown.
    for (auto* tile : tiles)
        tile->removeComponentListener(this);
    tileConnections.clear();
    for (auto& c : connections)
        c.disconnect();
    removeTiles();
}

// Undoes place() for each tile. It runs from the last tile to the first, so the remaining indices
// stay valid while the array shrinks.
void DeviceListPanel::removeTiles()
{
    // Taken off the list before they are deleted: every part of a tile
    // deleted while showing asks the window system about the window.
    for (int i = tiles.size(); --i >= 0;)
    {
        tiles[i]->removeComponentListener(this);
        tiles[i]->removeMouseListener(this);
        removeChildComponent(tiles[i]);
        tiles.remove(i);
    }
    tiles.clear(true);
}

// Discards all tiles and makes new ones from the current device list. State that lives only in a
// tile is lost unless it is carried over here, as the text of a rename in progress is.
void DeviceListPanel::UpdateDevices()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (rebuilding)
    {
        // A nested rebuild would delete tiles that the outer pass is still walking through. The
        // request is only noted, and however many arrive during a pass, they lead to one further
        // pass.
        rebuildAgain = true;
        return;
    }
    rebuilding = true;
    do
    {
        rebuildAgain = false;

        // The edited text is fetched before removeTiles() deletes the editor that holds it. It is
        // handed back after all tiles are placed, and dropped if the selected device no longer has
        // a tile.
        const auto selected = currentDevice.get();
        juce::String editedName;
        for (auto* tile : tiles)
            if (tile->uid == selected)
            {
                editedName = tile->GetEditedName();
                break;
            }

        removeTiles();
        // Dropping the connections may end the one that called this rebuild:
        // the signal skips it, and nothing below touches it.
        tileConnections.clear();

        const auto entries = getConnectedDevices(session, hid, detector);
        // Counted over the whole list before the first tile is made: makeCasedUnitTile() needs the
        // totals to decide whether a unit that names no case can be matched to one.
        int cases = 0, caseReceivers = 0, caseTransmitters = 0;
        for (const auto entry : entries)
        {
            const auto kind = entry.kind();
            cases += kind == K::ChargeCase;
            caseReceivers += isReceiverInCase(kind);
            caseTransmitters += isTransmitterInCase(kind);
        }
        // Restarts with each pass, so the number follows list order and does not belong to a
        // volume: when the first of two goes away, the second becomes number 1.
        int removableNumber = 1;

        for (const auto entry : entries)
        {
            auto& record = session.GetDevice(entry);
            const auto kind = entry.kind();
            const bool connected = record.connected.get();
            // The transmitters are looked up under the receiver's own unit number: a receiver with
            // unit 2 is held back when either PairedTx1 or PairedTx2 of unit 2 is outdated.
            const bool heldBack = connected && isListedReceiverKind(kind)
                                  && (session.IsPairedTransmitterOutdated(UID(K::PairedTx1, entry.unit()))
                                      || session.IsPairedTransmitterOutdated(UID(K::PairedTx2, entry.unit())));
            // Tested before the kinds, so a charge case or console that is not connected gets this
            // tile as well. The connected flag tells the tile which of the two reasons applies.
            if ((!connected && entry != usbAttachedVideoConsole) || heldBack)
                place(std::make_unique<OutdatedDevice>(entry, firmwareUpdateRequest, appUpdateRequiredRequest, hid,
                                                       session, connected),
                      ordinaryHeight);
            else if (isConsoleKind(kind))
                place(std::make_unique<Mixara2Device>(record, currentDevice, settingsPageDevice, uiMode, volumes, hid),
                      storageHeight);
            else if (kind == K::ConsoleVolume)
                place(std::make_unique<StorageDevice>(entry, currentDevice, 1,
                                                      "Removable Storage " + juce::String(removableNumber++)),
                      storageHeight);
            else if (kind == K::ChargeCase)
                place(std::make_unique<VesperCCDevice>(session, record, hid, currentDevice, settingsPageDevice),
                      ordinaryHeight);
            else if (canSitInCase(kind))
            {
                // Null means there is nothing to place: the unit went into a slot of its case's
                // tile, or no case tile can show it yet.
                if (auto tile = makeCasedUnitTile(entry, cases, caseReceivers, caseTransmitters))
                    place(std::move(tile), ordinaryHeight);
            }
            else if (entry == usbAttachedVideoConsole)
                place(std::make_unique<UsbLumaraDevice>(), ordinaryHeight);
            else
                place(makeOrdinaryTile(entry), ordinaryHeight);
        }

        // This row is not among the device entries, which is why UpdateOtherDevices() may not find
        // the selection in them.
        if (settings.localContentsPath.get().isNotEmpty())
            place(
                std::make_unique<StorageDevice>(localRecordings, currentDevice, 1, juce::translate("Local Recordings")),
                storageHeight);

        if (editedName.isNotEmpty())
            for (auto* tile : tiles)
                if (tile->uid == selected)
                {
                    tile->ResumeNameEdit(editedName);
                    break;
                }
    } while (rebuildAgain);
    // Cleared before the layout, because UpdateLayout() returns at once while it is set. That same
    // check keeps a half-built list from being stacked.
    rebuilding = false;
    UpdateLayout();
}

std::unique_ptr<DeviceComponent> DeviceListPanel::makeOrdinaryTile(UID entry)
{
    return std::make_unique<OrvaneDevice>(session, session.GetDevice(entry), hid, currentDevice, settingsPageDevice);
}

// Decides whether a unit gets its own tile or a slot in a charge case's tile. The search sees only
// tiles placed earlier in the same pass, so it relies on the list naming a case before its units.
std::unique_ptr<DeviceComponent> DeviceListPanel::makeCasedUnitTile(UID entry, int cases, int caseReceivers,
                                                                    int caseTransmitters)
{
    auto& record = session.GetDevice(entry);
    if (!record.chargeCaseSwitch4.get())
        return makeOrdinaryTile(entry);

    const auto caseId = record.chargeCaseText.get();
    const bool receiver = isReceiverInCase(entry.kind());
    if (caseId.isEmpty())
    {
        // With several cases and no identity text the unit could belong to any of them, so it
        // stands alone until the text arrives and triggers a rebuild.
        if (cases > 1)
        {
            listenToCaseId(entry);
            return makeOrdinaryTile(entry);
        }
        // With a single case the unit is taken to be in it, provided the numbers fit. The counts
        // cover every listed unit of these kinds: with one receiver and three transmitters, the
        // receiver is matched, but each transmitter that names no case waits without a tile.
        const bool fits = receiver ? caseReceivers == 1 : caseTransmitters < 3;
        if (cases == 0 || !fits)
        {
            listenToCaseId(entry);
            return nullptr;
        }
    }

    // Only a charge case's own tile can hold the unit: a tile of another
    // kind whose identity text happens to match (an empty one, say) must not
    // swallow it.
    VesperCCDevice* caseTile = nullptr;
    // An empty text gets this far only when exactly one case is listed, so taking the first case
    // tile is not a guess among several.
    for (auto* tile : tiles)
        if (auto* candidate = dynamic_cast<VesperCCDevice*>(tile))
            if (caseId.isEmpty() || candidate->serialText == caseId)
            {
                caseTile = candidate;
                break;
            }
    if (caseTile == nullptr)
        return nullptr;

    auto& slots = caseTile->casedDevices;
    // Slot 0 is the receiver's, slots 1 and 2 the transmitters'. Transmitter A takes slot 1 and B
    // slot 2; a third one is also pointed at slot 2, finds B there and gets its own tile.
    auto* slot = receiver ? &slots[0] : slots[1].get().isNone() ? &slots[1] : &slots[2];
    // A case holds one receiver and two transmitters; a further unit that
    // claims the same case keeps a tile of its own rather than vanishing.
    if (!slot->get().isNone() && slot->get() != entry)
        return makeOrdinaryTile(entry);
    slot->set(entry);
    return nullptr;
}

// The connection lasts until the next rebuild, which clears tileConnections and connects again
// only for units that still name no case. Repeated rebuilds therefore do not pile up connections.
void DeviceListPanel::listenToCaseId(UID entry)
{
    tileConnections.emplace_back(
        session.GetDevice(entry).chargeCaseText.changed.connect([this](const juce::String&) { UpdateDevices(); }));
}

void DeviceListPanel::mouseDown(const juce::MouseEvent& e)
{
    // The listener also covers the tiles' children, so the event may come from a label or button
    // deep inside. The climb stops at the panel's direct child; a click on the panel's bare
    // background runs up to null and is ignored.
    auto* tile = e.eventComponent;
    while (tile != nullptr && tile->getParentComponent() != this)
        tile = tile->getParentComponent();
    if (tile != nullptr && tile->isEnabled())
        tilePressed();
}

void DeviceListPanel::place(std::unique_ptr<DeviceComponent> tile, int height)
{
    // Sized before the listener is added, so this first resize causes no layout call. The width
    // must be final before the console builds its rows below.
    tile->setBounds(tile->getX(), tile->getY(), tileWidth, height);
    tile->addComponentListener(this);
    tile->addMouseListener(this, true);
    addAndMakeVisible(*tile);
    auto* placed = tiles.add(tile.release());
    // The console tile's rows need its final width: build them once placed.
    if (auto* console = dynamic_cast<Mixara2Device*>(placed))
        console->RebuildStorageRows();
}

void DeviceListPanel::UpdateLayout()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Moving a tile calls back through componentMovedOrResized(), so without layingOut the restack
    // would call itself for each tile it moves.
    if (rebuilding || layingOut)
        return;
    layingOut = true;
    const auto selected = currentDevice.get();
    const bool none = selected.isNone();
    int y = 0;
    juce::Rectangle<int> selectedBounds;
    for (auto* tile : tiles)
    {
        // An empty slot holds none: it must not select the case.
        bool isSelected = !none && tile->uid == selected;
        if (auto* caseTile = dynamic_cast<VesperCCDevice*>(tile); caseTile != nullptr && !none)
            for (const auto& slot : caseTile->casedDevices)
                isSelected = isSelected || slot.get() == selected;
        const bool shown = none || isSelected;
        tile->setVisible(shown);
        if (!shown)
            continue;
        // Tiles are stacked with a gap of one pixel, also after the last: heights of 90 and 97
        // give y = 0 and 91 and a panel 189 high.
        tile->setBounds(0, y, tile->getWidth(), tile->getHeight());
        if (isSelected)
            selectedBounds = tile->getBounds();
        y += tile->getHeight() + 1;
    }
    setBounds(getX(), getY(), tileWidth, y);
    layingOut = false;
    // Set last, since its listener lays out the sidebar and should find the panel at its final
    // size. It is empty when nothing is selected or no tile matches.
    selectedTileBounds.set(selectedBounds);
}

void DeviceListPanel::componentMovedOrResized(juce::Component&, bool, bool)
{
    // A tile that changes its own height after being placed moves the ones below it.
    UpdateLayout();
}

void DeviceListPanel::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(28));
}

// --- the sidebar -----------------------------------------------------------------

SidebarPanel::SidebarPanel(OrvaneSession& s, HidDevices& h, Usb::DeviceDetector& d,
                           sigslot::signal<>& deviceListChanged, sigslot::signal<>& firmwareUpdateRequest,
                           sigslot::signal<>& appUpdateRequiredRequest, Property_Base<UID>& current,
                           Property_Base<UID>& settingsPageDevice, Property_Base<MXSUIMode>& uiMode,
                           MxSyncTypes::StorageVolumes& volumes, ApplicationSettings& settings,
                           Property_Base<juce::Colour>& colour)
    : session(s), hid(h), detector(d), currentDevice(current), backgroundColour(colour)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    deviceList = std::make_unique<DeviceListPanel>(session, hid, detector, deviceListChanged, firmwareUpdateRequest,
                                                   appUpdateRequiredRequest, currentDevice, settingsPageDevice, uiMode,
                                                   volumes, settings);
    otherDevices = std::make_unique<OtherDevices>(currentDevice);

    setOpaque(true);
    // The false leaves ownership with deviceList; the viewport must not delete the panel.
    viewport.setViewedComponent(deviceList.get(), false);
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, GetUIColour(5));
    addAndMakeVisible(viewport);
    // Added hidden; UpdateOtherDevices() shows it once there is a selection and something to
    // count.
    addChildComponent(*otherDevices);

    // The list connected to the selection first, so it restacks before the
    // sidebar lays itself out.
    connections[0] = deviceList->selectedTileBounds.changed.connect([this](const juce::Rectangle<int>&) { resized(); });
    connections[1] = currentDevice.changed.connect([this](UID) { UpdateOtherDevices(); });
    connections[2] = deviceListChanged.connect([this] { UpdateOtherDevices(); });
    colourConnection = backgroundColour.changed.connect([this](const juce::Colour&) { repaint(); });

    UpdateOtherDevices();
}

SidebarPanel::~SidebarPanel()
{
    colourConnection.disconnect();
    for (auto& c : connections)
        c.disconnect();
    otherDevices.reset();
    // The viewport lets go of the list before the list is deleted, so it is not left pointing at a
    // dead component.
    viewport.setViewedComponent(nullptr, false);
    deviceList.reset();
}

void SidebarPanel::UpdateOtherDevices()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto current = currentDevice.get();
    const bool selected = !current.isNone();
    const auto entries = getConnectedDevices(session, hid, detector);
    // Every listed device but the selection is another one; a selection
    // that is not listed (the local recordings row) leaves them all.
    const bool selectionListed = std::find(entries.begin(), entries.end(), current) != entries.end();
    // Counts devices, not tiles: if a case and its three units are all listed and the case is
    // selected, the badge shows 3 although they share one tile. With the local recordings
    // selected, all 4 count.
    const int others = selected ? int(entries.size()) - (selectionListed ? 1 : 0) : 0;
    otherDevices->otherDevicesCount.set(others);
    otherDevices->setVisible(selected && others > 0);
    // With a selection, the last two flags also turn off scrolling without a bar, so the wheel
    // cannot move the single tile out of view.
    viewport.setScrollBarsShown(!selected, false, false, false);
    resized();
}

void SidebarPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    if (currentDevice.get().isNone())
    {
        viewport.setBounds(0, 0, w, h);
        return;
    }
    // The list may have been scrolled when the tile was chosen, and the selected tile is now
    // stacked at the top.
    viewport.setViewPosition(0, 0);
    // The extra pixel is the gap below the tile. At a height of 600, a tile of 90 gives v = 91 and
    // leaves 509 for the row, which takes at most maxOtherDevicesHeight of it at the lower edge.
    // In a sidebar no taller than 91 the row shrinks to nothing.
    const int v = std::min(h, deviceList->selectedTileBounds.get().getHeight() + 1);
    viewport.setBounds(0, 0, w, v);
    if (otherDevices->isVisible())
    {
        const int m = std::max(0, std::min(h - v, maxOtherDevicesHeight));
        otherDevices->setBounds(0, h - m, w, m);
    }
}

void SidebarPanel::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour.get());
}
