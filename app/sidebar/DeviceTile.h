// The sidebar's device tiles: the base every tile shares and the ordinary
// tile of one device. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/BusyBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

class HidDevices;
class Session;
struct SessionInfo;

// What the device list knows of every tile: the device it stands for and
// that device's identity text (the list finds a charge case's tile by it).
class DeviceComponent : public juce::Component
{
public:
    explicit DeviceComponent(BaseSessionInfo::UID uid = {}, juce::String serialText = {});

    BaseSessionInfo::UID uid;
    juce::String serialText; // empty for tiles that stand for no device

    // The text of a rename in progress; empty when none.
    virtual juce::String GetEditedName();
    // Opens a rename again with text, after the list rebuilt its tiles.
    virtual void ResumeNameEdit(const juce::String& text);
};

// The ordinary tile, 311 x 90: picture, name with the TX or RX badge,
// firmware, the battery of wireless units, Settings for the selected
// transmitter, and the video console's address and rename pencil. Its timers
// run on the session's clock.
class OrvaneDevice : public DeviceComponent,
                     public juce::Button::Listener,
                     public juce::Label::Listener,
                     public juce::TextEditor::Listener
{
public:
    class BatteryIndicator;
    class SettingsButton;

    OrvaneDevice(Session& session, SessionInfo& info, HidDevices& hid,
                 Property_Base<BaseSessionInfo::UID>& currentDevice,
                 Property_Base<BaseSessionInfo::UID>& settingsPageDevice);
    ~OrvaneDevice() override;

    // Restyling by the tile's owner (the charge case restyles its units).
    Property_Base<juce::Colour> textColour { juce::Colour(0xffffffff) };
    Property_Base<juce::Colour> upperColour { juce::Colour(0x00000000) };
    Property_Base<juce::Colour> lowerColour { juce::Colour(0xff494949) };
    Property_Base<int> inset { 0 };

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;

    juce::String GetEditedName() override;
    void ResumeNameEdit(const juce::String& text) override;

    void buttonClicked(juce::Button*) override;
    void labelTextChanged(juce::Label*) override {}
    void editorShown(juce::Label*, juce::TextEditor&) override;
    void editorHidden(juce::Label*, juce::TextEditor&) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    // 0: the busy check, every 50 ms; 1: the end of a picture hold.
    void timerCallback(int timerId);

    void OnCurrentDeviceChanged(BaseSessionInfo::UID current);

    // Gives the picture button its image (the constructor asks the device's
    // picture); null leaves the area empty.
    void setPicture(std::unique_ptr<juce::Drawable> picture);

    // For the sidebar's tests and accessibility: the parts as laid out.
    juce::Label& getNameLabel() { return nameLabel; }
    juce::Label& getFirmwareLabel() { return firmwareLabel; }
    juce::Label& getAddressLabel() { return addressLabel; }
    juce::Component& getBatteryIndicator();
    juce::Button& getSettingsButton();
    juce::DrawableButton* getEditButton() { return editButton.get(); }
    juce::DrawableButton& getPictureButton() { return pictureButton; }
    juce::ProgressBar& getBusyBar() { return busyBar; }
    juce::Rectangle<int> getBadgeArea() const { return badgeArea; }
    bool isNameEditable() const { return nameLabel.isEditableOnDoubleClick(); }

private:
    void OnTextColourChanged(juce::Colour c);
    void OnNameChanged(const juce::String& name);
    void OnCurrentSettingsDeviceChanged(BaseSessionInfo::UID u);
    void UpdateDescription();
    void UpdateNameEditable(bool ready);
    void updateEditButton();
    bool holdsPicture() const;
    Property_Base<bool>* pictureHoldFlag();
    bool beganOnPicture(const juce::MouseEvent& e) const;

    Session& session;
    SessionInfo& info;
    HidDevices& hid;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    Property_Base<BaseSessionInfo::UID>& settingsPageDevice;
    Clock& clock;

    juce::Label nameLabel;
    juce::Label firmwareLabel;
    juce::Label addressLabel;
    std::unique_ptr<BatteryIndicator> batteryIndicator;
    std::unique_ptr<juce::Drawable> badge;
    juce::Rectangle<int> badgeArea;
    juce::DrawableButton pictureButton { "picture", juce::DrawableButton::ImageFitted };
    std::unique_ptr<SettingsButton> settingsButton;
    std::unique_ptr<juce::DrawableButton> editButton;
    std::unique_ptr<juce::TextEditor::LengthAndCharacterRestriction> nameFilter;
    double busyValue = -1.0;
    BusyBar busyBar { busyValue };
    std::int64_t busySince = 0; // on the session's monotonic clock
    bool pressOnPicture = false;
    std::int64_t pressStartMs = 0;
    juce::TextEditor* openEditor = nullptr;

    ClockTimer busyTimer;
    ClockTimer holdTimer;

    sigslot::scoped_connection nameLink, currentLink, settingsLink, batteryLink, readyLink;
    sigslot::scoped_connection massStorageLink, volumePathLink;
    std::array<sigslot::scoped_connection, 4> styleLinks;
};

// The battery level of a wireless unit: an outline, filled by the level.
class OrvaneDevice::BatteryIndicator : public juce::Component
{
public:
    explicit BatteryIndicator(Property_Base<unsigned char>& level);
    void paint(juce::Graphics&) override;

private:
    void OnBatteryLevelChanged(unsigned char level);

    Property_Base<unsigned char>& level;
    std::unique_ptr<juce::Drawable> outline;
    std::unique_ptr<juce::Drawable> fill;
    sigslot::scoped_connection link;
};

// The Settings toggle of the selected transmitter.
class OrvaneDevice::SettingsButton : public juce::Button
{
public:
    SettingsButton();
    Property_Base<bool> inverted { false };

    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void OnInvertedChanged(bool inv);

    std::unique_ptr<juce::Drawable> offIcon;
    std::unique_ptr<juce::Drawable> onIcon;
    sigslot::scoped_connection link;
};
