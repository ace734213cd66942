/*
 * Draws and lays out three special device tiles. The outdated tile gathers its texts and its
 * tooNew flag once, at construction, and that flag later decides which of two signals a press
 * raises. The charge case tile is driven by properties: a change in a docked slot rebuilds the
 * smaller tiles, the height and the colours, while a change of selection touches colours only. The
 * USB console tile keeps its picture and texts in a buffered child beneath a moving bar; parent
 * and child work out the same column widths separately, so the two must agree.
 */
#include "app/sidebar/SpecialTiles.h"

#include "app/sidebar/DevicePictures.h"
#include "app/sidebar/DeviceTexts.h"
#include "app/sidebar/TileIcons.h"
#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "lumara/link/LumaraDevices.h"
#include "session/Session.h"
#include "session/SessionInfo.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"

#include <algorithm>
#include <cmath>

namespace {

using UID = BaseSessionInfo::UID;

// The gradient starts fully transparent, so what lies behind the tile shows at the top and fades
// into opaque grey at height h.
void fillDownwards(juce::Graphics& g, int w, int h)
{
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0x00000000), 0.0f, 0.0f, juce::Colour(0xff494949), 0.0f, float(h), false));
    g.fillRect(0, 0, w, h);
}

void setUpLabel(juce::Label& label, bool bold, juce::Colour colour, const juce::String& text)
{
    // With clicks passed through, a press on the text reaches the tile's own mouseDown.
    label.setInterceptsMouseClicks(false, false);
    label.setFont(tileFont(bold, 14.0f));
    // A minimum scale of 1 keeps long text from being squeezed; it is cut short instead.
    label.setMinimumHorizontalScale(1.0f);
    label.setText(text, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, colour);
}

} // namespace

// --- outdated ------------------------------------------------------------------

OutdatedDevice::OutdatedDevice(UID u, sigslot::signal<>& firmware, sigslot::signal<>& program, HidDevices& hid,
                               Session& session, bool connected)
    : DeviceComponent(u), firmwareRequest(firmware), programRequest(program)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto kind = uid.kind();
    badge = makeKindBadge(int(kind), juce::Colour(0xffffffff));
    // setImages takes its own copies, so the picture may go at the end of this block. Without a
    // picture the button is not added, though resized still reserves its column.
    if (auto picture = getDevicePicture(uid, hid, session))
    {
        pictureButton.setImages(picture.get());
        pictureButton.setInterceptsMouseClicks(false, false);
        pictureButton.setAccessible(false);
        addAndMakeVisible(pictureButton);
    }
    updateIcon = makeTileIcon(tile_icons::updatePill);

    juce::String name, firmwareText, address;
    // Consoles are looked up by unit among the link's devices, other kinds among the HID devices.
    // If nothing is found the texts stay empty and tooNew stays false; only the console branch can
    // set it.
    if (kind == BaseSessionInfo::Lumara)
    {
        if (const auto found = session.GetLumaraDevices().GetDevice(uid.unit()))
        {
            address = found->transport == LumaraDevices::usbLink ? juce::String("USB") : "IP " + found->address;
            name = found->name;
            firmwareText = juce::translate("Firmware") + " v" + found->softwareVersion;
            tooNew = !session.GetFirmwareTables().isLumaraFirmwareSupported(found->softwareVersion,
                                                                            found->model != 0 ? 1 : 0);
        }
    }
    else if (const auto device = hid.GetDeviceInfo(uid.unit()))
    {
        name = juce::String::fromUTF8(device->name.c_str());
        firmwareText = juce::translate("Firmware") + " v"
                       + firmwareVersionText({ device->versionMajor, device->versionMinor, device->versionPatch });
    }

    // This must follow the lookup, which sets tooNew. The icon turns from red to orange by exact
    // match with the colour in updatePill, and a non-empty name held by the session replaces the
    // one found above.
    if (connected || tooNew)
    {
        if (updateIcon != nullptr)
            updateIcon->replaceColour(juce::Colour(0xffff0000), juce::Colour(0xffff9900));
        if (const auto& own = session.GetDevice(uid).name.get(); own.isNotEmpty())
            name = own;
    }

    setUpLabel(nameLabel, true, juce::Colour(0xffffffff), shownDeviceText(name));
    setUpLabel(firmwareLabel, false, juce::Colour(0xffb4b4b4), shownDeviceText(firmwareText));
    setUpLabel(addressLabel, false, juce::Colour(0xffb4b4b4), shownDeviceText(address));
    for (auto* label : { &nameLabel, &firmwareLabel, &addressLabel })
        addAndMakeVisible(*label);
    setDescription(nameLabel.getText() + " " + getDeviceRoleText(int(kind)) + " " + firmwareLabel.getText());
}

OutdatedDevice::~OutdatedDevice() = default;

void OutdatedDevice::mouseDown(const juce::MouseEvent&)
{
    if (tooNew)
        programRequest();
    else
        firmwareRequest();
}

void OutdatedDevice::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int W = std::max(w - 30, 0);
    const int H = std::max(h - 30, 0);
    const int R = H / 3;
    int rest = W;
    // Columns are taken from left to right out of one remainder, so in a narrow tile the later
    // ones shrink to zero and not below. At 311 by 90, W is 281 and H is 60: the picture starts at
    // 32 and is 65 wide, and the texts start at 102 with 194 left for T.
    const auto take = [&rest](int want) {
        const int got = std::min(std::max(rest, 0), want);
        rest -= got;
        return got;
    };
    const int px = 15 + take(17);
    const int p = take(65);
    pictureButton.setBounds(px, 15, p, H);
    const int x0 = px + p + take(5);
    const int T = rest;

    nameLabel.setBounds(x0, 15, T, std::min(H, R));
    // The badge follows the measured name, not the label's full width. A name 100 wide with T at
    // 194 puts it at 102 + 100 + 10 = 212, 30 wide; a name that fills T leaves it no width.
    const int measured = int(std::ceil(nameLabel.getFont().getStringWidthFloat(nameLabel.getText())));
    const int tw = std::max(0, std::min(measured, T));
    const int g = std::min(T - tw, 10);
    badgeArea = { x0 + tw + g, 15, std::min(T - tw - g, 30), std::min(H, R) };

    const int f = std::min(H - R, R);
    firmwareLabel.setBounds(x0, 15 + R, T, f);
    addressLabel.setBounds(x0, 15 + R + f, T, std::max(0, std::min(H - R - f, R)));
    // The badge is painted by the tile and is no child component, so moving its area needs a
    // repaint.
    repaint();
}

void OutdatedDevice::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    fillDownwards(g, w, h);
    if (badge != nullptr)
        badge->drawWithin(g, badgeArea.toFloat(), juce::RectanglePlacement::centred, isEnabled() ? 1.0f : 0.5f);
    if (updateIcon != nullptr)
    {
        // The icon ends 16 before the right edge: at width 311, e is 295 and x is 257. With less
        // than 38 left it keeps its size and is centred on what remains, so x can go negative.
        const int e = w - std::min(w, 16);
        const int m = std::min(e, 38);
        const int x = e - m - (38 - m) / 2;
        updateIcon->drawWithin(g, juce::Rectangle<float>(float(x), float((h - 22) / 2), 38.0f, 22.0f),
                               juce::RectanglePlacement::centred, 1.0f);
    }
}

// --- charge case ---------------------------------------------------------------

VesperCCDevice::VesperCCDevice(Session& s, SessionInfo& info, HidDevices& h, Property_Base<UID>& current,
                               Property_Base<UID>& settingsDevice)
    : OrvaneDevice(s, info, h, current, settingsDevice),
      session(s),
      hid(h),
      currentDevice(current),
      settingsPageDevice(settingsDevice)
{
    // The pointer difference is the slot index, which pairs a connection with the property of the
    // same index. A change in one slot rebuilds all three, as the height depends on how many are
    // filled.
    for (auto& link : slotLinks)
        link = casedDevices[std::size_t(&link - slotLinks.data())].changed.connect(
            [this](UID) { RebuildCasedTiles(); });
    currentLink = currentDevice.changed.connect([this](UID) { UpdateCasedColours(); });
}

VesperCCDevice::~VesperCCDevice()
{
    // The connections go first, so that a change raised while the tiles are torn down cannot start
    // a rebuild.
    currentLink.disconnect();
    for (auto& link : slotLinks)
        link.disconnect();
    for (auto& tile : casedTiles)
        tile.reset();
}

OrvaneDevice* VesperCCDevice::getCasedTile(int slot) const
{
    return slot >= 0 && slot < 3 ? casedTiles[std::size_t(slot)].get() : nullptr;
}

// Replaces the tile even if the unit is the same. The new tile gets no bounds and the unselected
// colours here, so RebuildCasedTiles lays out and recolours afterwards.
void VesperCCDevice::SetCasedTile(int slot, UID u)
{
    if (slot < 0 || slot >= 3)
        return;
    auto& tile = casedTiles[std::size_t(slot)];
    if (tile != nullptr)
        removeChildComponent(tile.get());
    tile.reset();
    if (u.isNone())
        return;
    tile = std::make_unique<OrvaneDevice>(session, session.GetDevice(u), hid, currentDevice, settingsPageDevice);
    tile->upperColour.set(juce::Colour(0xff1f1f1f));
    tile->lowerColour.set(juce::Colour(0x5e121212));
    tile->inset.set(10);
    addAndMakeVisible(*tile);
}

void VesperCCDevice::RebuildCasedTiles()
{
    int n = 0;
    for (int slot = 0; slot < 3; ++slot)
    {
        SetCasedTile(slot, casedDevices[std::size_t(slot)].get());
        n += casedTiles[std::size_t(slot)] != nullptr;
    }
    // No unit gives 90, one gives 160, two 250 and three 340.
    setSize(getWidth(), std::max(70 + 90 * n, 90));
    // setSize calls resized only when the size changes. When one unit replaces another the height
    // stays the same, and without this call the new tile would have no bounds.
    resized();
    UpdateCasedColours();
}

void VesperCCDevice::UpdateCasedColours()
{
    const auto selected = currentDevice.get();
    for (int slot = 0; slot < 3; ++slot)
        if (auto& tile = casedTiles[std::size_t(slot)])
        {
            // Empty slots are skipped above, so a selection of none cannot match one of them.
            const bool isSelected = selected == casedDevices[std::size_t(slot)].get();
            tile->textColour.set(isSelected ? juce::Colour(0xff000000) : juce::Colour(0xffffffff));
            tile->upperColour.set(isSelected ? juce::Colour(0xffffffff) : juce::Colour(0xff1f1f1f));
            tile->lowerColour.set(isSelected ? juce::Colour(0xffffffff) : juce::Colour(0x5e121212));
        }
}

void VesperCCDevice::resized()
{
    OrvaneDevice::resized();
    const int h = getHeight();
    int y = std::min(h, 70);
    for (auto& tile : casedTiles)
        if (tile != nullptr)
        {
            // Empty slots take no room, so a unit alone in slot 2 still sits at y 70. If the
            // height runs out, the last tiles shrink: at 200 high, two units get 90 and 40.
            const int height = std::min(std::max(h - y, 0), 90);
            tile->setBounds(0, y, getWidth(), height);
            y += height;
        }
}

// --- video console on USB ------------------------------------------------------

UsbLumaraDevice::Still::Still() : picture(createDrawableFromSvg(getVideoConsolePictureSvg(0)))
{
    setInterceptsMouseClicks(false, false);
    setBufferedToImage(true);
}

UsbLumaraDevice::UsbLumaraDevice() : DeviceComponent(UID(BaseSessionInfo::Lumara, -1))
{
    busyBar.setPercentageDisplay(false);
    // The bar is added after the still child so that it lies on top of it.
    addAndMakeVisible(still);
    addAndMakeVisible(busyBar);
    setEnabled(false);
    setDescription("Lumara USB");
}

UsbLumaraDevice::~UsbLumaraDevice() = default;

void UsbLumaraDevice::resized()
{
    const int W = std::max(getWidth() - 30, 0);
    const int H = std::max(std::min(getHeight(), 90) - 30, 0);
    const int column = std::min(W, 17);
    // This is the picture width that Still::paint also computes. At 311 by 90, p is 65 and the bar
    // 60 wide, so it sits at x 34, y 75, centred across the picture's column.
    const int p = std::max(0, std::min(W - column, 65));
    const int barW = std::min(p, 60);
    still.setBounds(getLocalBounds());
    busyBar.setBounds(15 + column + (p - barW) / 2, 50 + (H - 10) / 2, barW, 10);
}

void UsbLumaraDevice::Still::paint(juce::Graphics& g)
{
    ++drawings;
    const int w = getWidth();
    const int h = getHeight();
    fillDownwards(g, w, h);
    const int W = std::max(w - 30, 0);
    // Capping the height at 90 keeps the contents at the top of a taller tile; only the background
    // fills the rest.
    const int H = std::max(std::min(h, 90) - 30, 0);
    const int R = H / 3;
    const int p = std::max(0, std::min(W - 17, 65));
    if (picture != nullptr)
        picture->drawWithin(g, juce::Rectangle<float>(32.0f, 15.0f, float(p), float(H)),
                            juce::RectanglePlacement::centred, 0.5f);
    const int restAfterPicture = std::max(W - 17 - p, 0);
    const int x1 = 32 + p + std::min(restAfterPicture, 10);
    const int textW = std::max(restAfterPicture - 10, 0);
    // The cast selects the overload taking alpha as a byte; a plain int would be ambiguous between
    // that and the float one.
    g.setColour(juce::Colour(0xffffffff).withAlpha(juce::uint8(0x80)));
    g.setFont(tileFont(true, 14.0f));
    g.drawText("Lumara", x1, 15, textW, std::min(H, R), juce::Justification::centredLeft, true);
    g.setColour(juce::Colour(0x80b4b4b4));
    g.setFont(tileFont(false, 14.0f));
    g.drawText("USB", x1, 15 + R, textW, std::min(H - R, R), juce::Justification::centredLeft, true);
}
