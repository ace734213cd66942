// The audio consoles' tile, which grows by its mounted volumes' usage rows
// and its card's sub-tile while the console is selected, and the plain
// tile of a storage location. Message thread only.
#pragma once

#include "app/sidebar/DeviceTile.h"
#include "sync/records/ConsoleRecords.h"

#include <array>
#include <memory>

enum class MXSUIMode : int;

// A storage location: the console's card while it is mounted for transfer,
// a removable volume, the local recordings folder. A click sets target.
class StorageDevice : public DeviceComponent
{
public:
    // storageKind 1: a USB volume or a folder; 0: a microSD card.
    StorageDevice(BaseSessionInfo::UID uid, Property_Base<BaseSessionInfo::UID>& target, int storageKind,
                  const juce::String& name);
    ~StorageDevice() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    int getStorageKind() const { return storageKind; }
    const juce::String& getStorageName() const { return storageName; }

private:
    Property_Base<BaseSessionInfo::UID>& target;
    std::unique_ptr<juce::Drawable> icon;
    int storageKind;
    juce::String storageName;
};

// The console tile, 311 wide, 97 high while not selected.
class Mixara2Device : public DeviceComponent, public SyncPropertyBase<MxSyncTypes::StorageVolume::State_t>::Listener
{
public:
    using VolumeState = MxSyncTypes::StorageVolume::State_t;

    // One volume's usage: an icon, a bar and "used / total" in GB.
    class VolumeInfo : public juce::Component, public SyncPropertyBase<VolumeState>::Listener
    {
    public:
        explicit VolumeInfo(MxSyncTypes::StorageVolume& volume);
        ~VolumeInfo() override;

        void paint(juce::Graphics&) override;
        void OnChanged(SyncPropertyBase<VolumeState>&) override;

        int getUsedGB() const { return usedGB; }
        int getTotalGB() const { return totalGB; }

    private:
        int usedGB = 0;
        int totalGB = 0;
        MxSyncTypes::StorageVolume& volume;
        std::unique_ptr<juce::Drawable> icon;
    };

    Mixara2Device(SessionInfo& info, Property_Base<BaseSessionInfo::UID>& currentDevice,
                  Property_Base<BaseSessionInfo::UID>& settingsPageDevice, Property_Base<MXSUIMode>& uiMode,
                  MxSyncTypes::StorageVolumes& volumes, HidDevices& hid);
    ~Mixara2Device() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void OnChanged(SyncPropertyBase<VolumeState>&) override;

    // Rebuilds the usage rows and the card's sub-tile and sets the height;
    // the device list runs it again once it has placed the tile.
    void RebuildStorageRows();

    StorageDevice* getCardTile() const { return cardTile.get(); }
    VolumeInfo* getVolumeRow(int index) const;
    bool hasPicture() const { return picture != nullptr; }

private:
    MxSyncTypes::StorageVolume* volumeAt(int index) const;

    SessionInfo& info;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    Property_Base<BaseSessionInfo::UID>& settingsPageDevice;
    Property_Base<MXSUIMode>& uiMode;
    MxSyncTypes::StorageVolumes& volumes;
    HidDevices& hid;
    std::unique_ptr<juce::Drawable> picture;
    std::unique_ptr<StorageDevice> cardTile;
    std::array<std::unique_ptr<VolumeInfo>, 2> volumeRows;
    sigslot::scoped_connection currentLink, transferLink, pathLink;
};
