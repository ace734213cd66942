// The calling dialog's fader choice for a slot that is on no fader: one tile
// per fader of the console model with what it plays now; "Reassign Fader"
// puts the chosen slot's source on the chosen fader, takes the offered call
// there, closes the dialog and selects that channel. The button works only
// while a slot 1 to 3 is chosen. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class BasicMxButton;
class SyncMultiClient;
namespace MxSyncTypes {
struct Channel;
struct InputSource;
struct SIPCalling;
} // namespace MxSyncTypes

// One fader's tile: the icon of its source with the badges of the inputs it
// takes, veiled while selected.
class FaderSlotItem : public juce::Button,
                      private SyncPropertyBase<InputSourceType>::Listener,
                      private SyncPropertyBase<InputModeType>::Listener
{
public:
    FaderSlotItem(bool compact, int faderIndex, MxSyncTypes::Channel& channel,
                  std::vector<std::unique_ptr<MxSyncTypes::InputSource>>& sources);
    ~FaderSlotItem() override;

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    void UpdateSourceIcons();
    // The drawing of input source s's input kind; none for a kind outside
    // 0 to 3 or a source without a record.
    std::unique_ptr<juce::Drawable> MakeInputKindIcon(int source) const;

    int FaderIndex() const { return faderIndex; }
    int Source() const;

    Property_Base<bool> selected { false };
    std::unique_ptr<juce::Drawable> icon, singleBadge, firstPairBadge, secondPairBadge;
    juce::Rectangle<int> iconArea, singleBadgeArea, firstPairBadgeArea, secondPairBadgeArea;

private:
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void OnChanged(SyncPropertyBase<InputModeType>& property) override;

    MxSyncTypes::Channel& channel;
    std::vector<std::unique_ptr<MxSyncTypes::InputSource>>& sources;
    const bool compact;
    const int faderIndex;
    sigslot::scoped_connection selectedConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FaderSlotItem)
};

class SIPFaderAssign : public juce::Component, public juce::Button::Listener
{
public:
    ~SIPFaderAssign() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // "Select a fader channel to" over "assign Parlo n".
    juce::AttributedString Heading() const;
    int VisibleRows() const;

    std::vector<std::unique_ptr<MxSyncTypes::Channel>> channels;
    std::vector<std::unique_ptr<MxSyncTypes::InputSource>> sources;
    std::vector<std::unique_ptr<FaderSlotItem>> tiles;
    juce::Rectangle<int> tileBand, headingArea;
    std::unique_ptr<BasicMxButton> reassignButton;

protected:
    SIPFaderAssign(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                   Property_Base<int>& selectedCallSlot, sigslot::signal<bool>& show,
                   sigslot::signal_st<int>& channelSelectRequest);
    // The tiles of faders 0 to 8, of which hidden ones stay out of the row.
    void BuildTiles(bool compact, const std::vector<int>& hidden);
    // The visible tiles in a row of 70-wide tiles 4 apart, centred.
    void LayOutTiles();

private:
    void Select(int index);

    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    Property_Base<SIPUtils::SIPNavigation>& navigation;
    Property_Base<int>& selectedCallSlot;
    sigslot::signal<bool>& show;
    sigslot::signal_st<int>& channelSelectRequest;
    sigslot::scoped_connection slotConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPFaderAssign)
};

// The flagship console: nine tiles.
class SIPFaderAssignMXS : public SIPFaderAssign
{
public:
    SIPFaderAssignMXS(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                      Property_Base<int>& selectedCallSlot, sigslot::signal<bool>& show,
                      sigslot::signal_st<int>& channelSelectRequest);
    void resized() override;
};

// The compact console: seven tiles, as it has no faders 5 and 6.
class SIPFaderAssignCompact : public SIPFaderAssign
{
public:
    SIPFaderAssignCompact(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                          Property_Base<int>& selectedCallSlot, sigslot::signal<bool>& show,
                          sigslot::signal_st<int>& channelSelectRequest);
    void resized() override;
};
