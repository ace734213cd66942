// The MIDI page of the console settings: one round button switching the
// console's MIDI control (SYSTEM systemMidiControl) with the title "MIDI
// Control" and a description naming the current console's model. A click
// writes the negation of the cached value; the button follows the tree.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/kit/labels/MultilineLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class HidDevices;

class MidiConfig final : public juce::Component, private SyncPropertyBase<bool>::Listener
{
public:
    MidiConfig(SyncMultiClient& client, Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid);
    ~MidiConfig() override;

    void resized() override;
    void OnCurrentDeviceChanged(BaseSessionInfo::UID uid);

    HidDevices& devices;
    SyncProperty<bool> midiControl;
    std::unique_ptr<DeviceConfigButton> midiButton;
    juce::Label title;
    std::unique_ptr<MultilineLabel> description;

private:
    void OnChanged(SyncPropertyBase<bool>& property) override;

    sigslot::scoped_connection deviceLink;
};
