// The sidebar's further tiles: a device that must be updated first, the
// charge case with the units sitting in it, and a video console seen only
// on USB. Message thread only.
#pragma once

#include "app/sidebar/DeviceTile.h"
#include "common/sigslot.h"

#include <array>
#include <memory>

// A listed device that cannot be used yet: its firmware must be updated
// first, or (a video console) it is newer than this program supports, or (a
// receiver) a paired transmitter needs an update. A click asks for the
// firmware window or the program-too-old prompt.
class OutdatedDevice : public DeviceComponent
{
public:
    OutdatedDevice(BaseSessionInfo::UID uid, sigslot::signal<>& firmwareRequest, sigslot::signal<>& programRequest,
                   HidDevices& hid, Session& session, bool connected);
    ~OutdatedDevice() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    juce::Label& getNameLabel() { return nameLabel; }
    juce::Label& getFirmwareLabel() { return firmwareLabel; }
    juce::Label& getAddressLabel() { return addressLabel; }
    juce::DrawableButton& getPictureButton() { return pictureButton; }
    juce::Rectangle<int> getBadgeArea() const { return badgeArea; }
    bool isTooNew() const { return tooNew; }

private:
    sigslot::signal<>& firmwareRequest;
    sigslot::signal<>& programRequest;
    std::unique_ptr<juce::Drawable> badge;
    juce::Rectangle<int> badgeArea;
    juce::DrawableButton pictureButton { "picture", juce::DrawableButton::ImageFitted };
    juce::Label nameLabel;
    juce::Label firmwareLabel;
    std::unique_ptr<juce::Drawable> updateIcon;
    juce::Label addressLabel;
    bool tooNew = false;
};

// The charge case (kind 9): an ordinary tile with one smaller tile below it
// for each unit docked in the case. 90 high when empty, 70 + 90 per unit.
class VesperCCDevice : public OrvaneDevice
{
public:
    VesperCCDevice(Session& session, SessionInfo& info, HidDevices& hid,
                   Property_Base<BaseSessionInfo::UID>& currentDevice,
                   Property_Base<BaseSessionInfo::UID>& settingsPageDevice);
    ~VesperCCDevice() override;

    // Index 0 is the case's receiver, 1 and 2 its transmitters; none: empty.
    std::array<Property_Base<BaseSessionInfo::UID>, 3> casedDevices;

    void resized() override;

    // Rebuilds the tile of one slot (0 to 2) for uid.
    void SetCasedTile(int slot, BaseSessionInfo::UID uid);
    void RebuildCasedTiles();
    // The selected unit's tile white with black text, the others dark.
    void UpdateCasedColours();

    OrvaneDevice* getCasedTile(int slot) const;

private:
    Session& session;
    HidDevices& hid;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    Property_Base<BaseSessionInfo::UID>& settingsPageDevice;
    std::array<std::unique_ptr<OrvaneDevice>, 3> casedTiles;
    std::array<sigslot::scoped_connection, 3> slotLinks;
    sigslot::scoped_connection currentLink;
};

// A video console on USB that is not reachable yet: a greyed picture, the
// name "Lumara", "USB" and a moving bar. It takes no clicks. What stands
// still is drawn once per size and kept as an image behind the bar, so a
// frame of the bar draws only the bar over it.
class UsbLumaraDevice : public DeviceComponent
{
public:
    UsbLumaraDevice();
    ~UsbLumaraDevice() override;

    void resized() override;

    juce::ProgressBar& getBusyBar() { return busyBar; }
    // How often the picture and the texts have been drawn.
    int stillDrawings() const { return still.drawings; }

private:
    class Still : public juce::Component
    {
    public:
        Still();
        void paint(juce::Graphics&) override;

        int drawings = 0;

    private:
        std::unique_ptr<juce::Drawable> picture;
    };

    Still still;
    double busyValue = -1.0;
    BusyBar busyBar { busyValue };
};
