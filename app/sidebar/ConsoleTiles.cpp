#include "app/sidebar/ConsoleTiles.h"

#include "app/sidebar/DeviceTexts.h"
#include "app/sidebar/TileIcons.h"
#include "assembly/OrvaneEngine.h"
#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "session/SessionInfo.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace {

using UID = BaseSessionInfo::UID;
using VolumeState = MxSyncTypes::StorageVolume::State_t;

constexpr int collapsedHeight = 97;
constexpr int rowHeight = 22;
constexpr long long bytesPerGB = 1LL << 30;

// The state's fields as numbers and flags, whatever form the console sent.
long long numberOf(const VolumeState::Field& f)
{
    return std::visit(
        [](const auto& v) -> long long {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? 1 : 0;
            else if constexpr (std::is_same_v<T, double>)
                return std::isfinite(v) ? static_cast<long long>(std::clamp(v, -9.0e18, 9.0e18)) : 0;
            else if constexpr (std::is_same_v<T, juce::String>)
                return v.getLargeIntValue();
            else
                return v;
        },
        f);
}

bool flagOf(const VolumeState::Field& f)
{
    return numberOf(f) != 0;
}

struct Usage
{
    long long capacity = 0; // never below 0
    long long used = 0;     // 0 to capacity
};

Usage usageOf(const VolumeState& s)
{
    Usage u;
    u.capacity = std::max(numberOf(s.capacity), 0LL);
    const long long freeBytes = std::clamp(numberOf(s.free), 0LL, u.capacity);
    u.used = u.capacity - freeBytes;
    return u;
}

void fillDownwards(juce::Graphics& g, int w, int h)
{
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0x00000000), 0.0f, 0.0f, juce::Colour(0xff494949), 0.0f, float(h), false));
    g.fillRect(0, 0, w, h);
}

// The pictures of the three console families; the others have none.
bool hasConsolePicture(std::uint16_t productId)
{
    switch (productId)
    {
        case 48:
        case 55:
        case 114:
        case 120: // flagship
        case 56:
        case 85: // streaming
        case 79:
        case 80:
        case 115:
        case 121: // compact
            return true;
        default: return false;
    }
}

} // namespace

// --- storage -------------------------------------------------------------------

StorageDevice::StorageDevice(UID u, Property_Base<UID>& t, int kind, const juce::String& name)
    : DeviceComponent(u), target(t), storageKind(kind), storageName(name)
{
    icon = makeTileIcon(storageKind != 0 ? tile_icons::usbStorage : tile_icons::microSdCard);
    setDescription(shownDeviceText(storageName) + " " + (storageKind != 0 ? "USB" : "MicroSD"));
}

StorageDevice::~StorageDevice() = default;

void StorageDevice::mouseDown(const juce::MouseEvent&)
{
    target.set(uid);
}

void StorageDevice::paint(juce::Graphics& g)
{
    fillDownwards(g, getWidth(), getHeight());
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<float>(33.0f, 25.0f, 62.0f, 47.0f), juce::RectanglePlacement::centred,
                         1.0f);
    const bool card = storageKind == 0;
    g.setColour(juce::Colour(0xffffffff));
    g.setFont(tileFont(false, card ? 16.0f : 14.0f));
    g.drawText(shownDeviceText(storageName), 105, card ? 25 : 36, 150, 22, juce::Justification::centredLeft, true);
}

// --- one volume's row ----------------------------------------------------------

Mixara2Device::VolumeInfo::VolumeInfo(MxSyncTypes::StorageVolume& v) : volume(v)
{
    icon = makeTileIcon(volume.index == 0 ? tile_icons::firstVolume : tile_icons::otherVolume);
    volume.storageVolumeState.AddListener(this);
    OnChanged(volume.storageVolumeState);
}

Mixara2Device::VolumeInfo::~VolumeInfo()
{
    volume.storageVolumeState.RemoveListener(this);
}

void Mixara2Device::VolumeInfo::OnChanged(SyncPropertyBase<VolumeState>&)
{
    const auto usage = usageOf(MxSyncTypes::GetStorageVolumeState(volume));
    usedGB = int(usage.used / bytesPerGB);
    totalGB = int(usage.capacity / bytesPerGB);
    setDescription(juce::String(usedGB) + " GB used of " + juce::String(totalGB) + " GB total");
    repaint();
}

void Mixara2Device::VolumeInfo::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int r = std::min(getHeight(), 20);
    int rest = w;
    const auto take = [&rest](int want) {
        const int got = std::min(std::max(rest, 0), want);
        rest -= got;
        return got;
    };

    int x = take(37);
    const int iconX = 37 - (16 - std::min(rest, 16)) / 2;
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<float>(float(iconX), float((r - 12) / 2), 16.0f, 12.0f),
                         juce::RectanglePlacement::centred, 1.0f);
    x += take(16);
    x += take(12);

    const auto state = MxSyncTypes::GetStorageVolumeState(volume);
    const int b = take(133);
    const float xb = float(x - (133 - b) / 2);
    const float yb = float((r - 7) / 2);
    if (flagOf(state.mounted) && !flagOf(state.formatted))
    {
        g.setColour(juce::Colour(0xffffe600));
        g.fillRoundedRectangle(xb, yb, 133.0f, 7.0f, 4.0f);
    }
    else
    {
        g.setColour(juce::Colour(0xff2d2d2d));
        g.fillRoundedRectangle(xb, yb, 133.0f, 7.0f, 4.0f);
        const auto usage = usageOf(state);
        const int f = usage.capacity > 0 ? int(double(usage.used) / double(usage.capacity) * 133.0) : 0;
        g.setColour(juce::Colour(0xffa1a1a1));
        g.fillRoundedRectangle(xb, yb, float(std::clamp(f, 0, 133)), 7.0f, 4.0f);
    }

    x += b;
    const auto font = tileFont(false, 13.0f);
    g.setFont(font);
    g.setColour(juce::Colour(0xffa1a1a1));
    const int s = int(std::ceil(font.getStringWidthFloat(" / ")));
    const int usedW = take(std::max((rest - s) / 2, 0));
    g.drawText(juce::String(usedGB) + "GB", x, 0, usedW, r, juce::Justification::centredRight, true);
    x += usedW;
    const int slashW = take(s);
    g.drawText(" / ", x, 0, slashW, r, juce::Justification::centred, true);
    x += slashW;
    g.drawText(juce::String(totalGB) + "GB", x, 0, std::max(rest, 0), r, juce::Justification::centredLeft, true);
}

// --- the console ---------------------------------------------------------------

Mixara2Device::Mixara2Device(SessionInfo& record, Property_Base<UID>& current, Property_Base<UID>& settingsDevice,
                             Property_Base<MXSUIMode>& mode, MxSyncTypes::StorageVolumes& v, HidDevices& h)
    : DeviceComponent(record.uid, record.serialNumber),
      info(record),
      currentDevice(current),
      settingsPageDevice(settingsDevice),
      uiMode(mode),
      volumes(v),
      hid(h)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    currentLink = currentDevice.changed.connect([this](UID) { RebuildStorageRows(); });
    transferLink = info.console.transferMode.changed.connect([this](TransferModeType) { RebuildStorageRows(); });
    pathLink = info.console.consoleText.changed.connect([this](const juce::String&) { RebuildStorageRows(); });
    for (int i = 0; i < 2; ++i)
        if (auto* volume = volumeAt(i))
            volume->storageVolumeState.AddListener(this);

    RebuildStorageRows();

    if (const auto device = hid.GetDeviceInfo(uid.unit()); device && hasConsolePicture(device->productId))
        picture = createDrawableFromSvg(getProductPictureSvg(device->productId));
    repaint();

    setDescription(shownDeviceText(info.name.get()) + " Firmware " + firmwareVersionText(info.firmwareVersion));
}

Mixara2Device::~Mixara2Device()
{
    currentLink.disconnect();
    transferLink.disconnect();
    pathLink.disconnect();
    for (int i = 0; i < 2; ++i)
        if (auto* volume = volumeAt(i))
            volume->storageVolumeState.RemoveListener(this);
    cardTile.reset();
    for (auto& row : volumeRows)
        row.reset();
}

MxSyncTypes::StorageVolume* Mixara2Device::volumeAt(int index) const
{
    auto& slot = volumes.volumes[std::size_t(index)];
    return slot.has_value() ? &*slot : nullptr;
}

Mixara2Device::VolumeInfo* Mixara2Device::getVolumeRow(int index) const
{
    return index >= 0 && index < 2 ? volumeRows[std::size_t(index)].get() : nullptr;
}

void Mixara2Device::OnChanged(SyncPropertyBase<VolumeState>&)
{
    RebuildStorageRows();
}

void Mixara2Device::RebuildStorageRows()
{
    cardTile.reset();
    for (auto& row : volumeRows)
        row.reset();

    const int w = getWidth();
    int a = collapsedHeight;
    if (currentDevice.get() == uid)
    {
        int next = collapsedHeight;
        for (int i = 0; i < 2; ++i)
        {
            auto* volume = volumeAt(i);
            if (volume == nullptr || !flagOf(MxSyncTypes::GetStorageVolumeState(*volume).mounted))
                continue;
            volumeRows[std::size_t(i)] = std::make_unique<VolumeInfo>(*volume);
            volumeRows[std::size_t(i)]->setBounds(0, next, w, rowHeight);
            next += rowHeight;
        }
        a = next;
        if (volumeRows[0] != nullptr || volumeRows[1] != nullptr)
            a += rowHeight; // a free band below the rows

        if (int(info.console.transferMode.get()) == 1 && info.console.consoleText.get().isNotEmpty())
        {
            cardTile = std::make_unique<StorageDevice>(currentDevice.get(), currentDevice, 0, "microSD");
            cardTile->setBounds(0, a, w, collapsedHeight);
            a += collapsedHeight;
        }
        for (juce::Component* child :
             { static_cast<juce::Component*>(volumeRows[0].get()), static_cast<juce::Component*>(volumeRows[1].get()),
               static_cast<juce::Component*>(cardTile.get()) })
            if (child != nullptr)
            {
                child->setInterceptsMouseClicks(false, false);
                addAndMakeVisible(*child);
            }
    }
    setBounds(getX(), getY(), w, a);
    repaint();
}

void Mixara2Device::resized()
{
    // Rows and sub-tile span the tile, whenever the list gives it its width.
    for (auto& row : volumeRows)
        if (row != nullptr)
            row->setSize(getWidth(), row->getHeight());
    if (cardTile != nullptr)
        cardTile->setSize(getWidth(), cardTile->getHeight());
}

void Mixara2Device::mouseDown(const juce::MouseEvent& e)
{
    currentDevice.set(uid);
    settingsPageDevice.set(uid);
    // Selecting rebuilt the rows: the sub-tile is the one in place now.
    const bool onCard = cardTile != nullptr && cardTile->getScreenBounds().contains(e.getScreenPosition());
    const int transfer = int(info.console.transferMode.get());
    if (onCard || transfer == 1)
        uiMode.set(MXSUIMode::Transfer);
    else if (transfer == 2)
        uiMode.set(MXSUIMode::Pads);
    else
        uiMode.set(MXSUIMode::Home);
}

void Mixara2Device::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int top = cardTile != nullptr ? h - std::min(h, cardTile->getHeight()) : h;
    fillDownwards(g, w, top);
    if (picture != nullptr)
        picture->drawWithin(g, juce::Rectangle<float>(33.0f, 17.0f, 66.0f, 58.0f), juce::RectanglePlacement::centred,
                            1.0f);
    g.setColour(juce::Colour(0xffffffff));
    g.setFont(tileFont(false, 16.0f));
    g.drawText(shownDeviceText(info.name.get()), 105, 25, std::max(w - 105, 0), 22, juce::Justification::centredLeft,
               true);
    g.setColour(juce::Colour(0xffb4b4b4));
    g.setFont(tileFont(false, 14.0f));
    g.drawText("Firmware " + firmwareVersionText(info.firmwareVersion), 105, 48, 130, 20,
               juce::Justification::centredLeft, true);
}
