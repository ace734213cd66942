// One channel's strip of a custom mix: the icon of the channel's input
// source, its level in the selected output's mix on a fader, and the link
// button that steps the source through linked, unlinked and disabled.
// Follows the console tree only while the routing page is active.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/console/settings/output/MixStripFader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class HidDevices;

// A source's name followed by one blank; empty for no source.
juce::String GetSourceLabel(InputSourceType source);

class MixStrip final : public juce::Component,
                       private juce::Button::Listener,
                       private SyncPropertyBase<InputSourceType>::Listener,
                       private SyncPropertyBase<bool>::Listener,
                       private SyncPropertyBase<MxSyncTypes::Mix::LevelWithAnchorT>::Listener
{
public:
    MixStrip(SyncMultiClient& client, int channelIndex, Property_Base<MixType>& selectedMix,
             Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid, Property_Base<bool>& pageActive);
    ~MixStrip() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Icon, text and enabling of the link button from the selected mix's state.
    void UpdateLinkButton();

    Property_Base<MixType>& selectedMix;
    MxSyncTypes::Channel channel;
    HidDevices& hidDevices;
    MixStripFader fader;
    ColouredDrawableButton linkButton { 0 };

    bool pendingLink = false;
    bool isCompact = false;
    // The owner clears it where the link cannot be used.
    bool linkEnabled = true;

    const juce::Drawable* getIcon() const { return icon.get(); }
    // The record of the selected output's mix of the channel's source; none
    // for no source or an output out of range.
    MxSyncTypes::Mix* selectedMixRecord() const { return mixRecord(selectedMix.get()); }

private:
    void buttonClicked(juce::Button* b) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::Mix::LevelWithAnchorT>& property) override;

    void OnPageActiveChanged(bool active);
    void OnCurrentDeviceChanged(BaseSessionInfo::UID uid);
    void OnSelectedMixChanging(MixType old);
    void OnSelectedMixChanged(MixType t);
    void OnFaderLevelChanged(float v);
    void RefreshSource();
    void UpdateFader();
    void ListenToMix(MixType t);
    void StopListeningToMix();
    bool hasSource() const;
    MxSyncTypes::Mix* mixRecord(int t) const;

    SyncMultiClient& client;
    // Rebuilt for each source the channel takes: its number is fixed.
    std::unique_ptr<MxSyncTypes::InputSource> source;
    std::unique_ptr<juce::Drawable> icon;
    // The mix whose properties the strip listens to, -1 none.
    int listenedMix = -1;
    bool active = false;
    bool applyingConsoleLevel = false;

    sigslot::scoped_connection pageActiveConnection, currentDeviceConnection;
    sigslot::scoped_connection mixChangedConnection, mixChangingConnection, levelConnection;
};
