// The FLEX Pads of the bank selected on the console, as the input setup
// page shows them for the sounds source: one box a slot with the pad's
// type icon in its colour, the names beside the two columns, and
// "Configure FLEX Pads", which closes the channel window and opens the
// pad customisation page. It follows the bank, the pad array and every
// shown pad. Message thread.
#pragma once

#include "common/sigslot.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ConfigurePadsButton;
enum class MXSUIMode : int;

class ChanPadsDisplay : public juce::Component,
                        public SyncPropertyBase<int>::Listener,
                        public SyncArray::Indexed<MxSyncTypes::Pad>::Listener,
                        public SyncPropertyBase<juce::String>::Listener,
                        public SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>::Listener,
                        public SyncPropertyBase<bool>::Listener,
                        public SyncPropertyBase<double>::Listener
{
public:
    static constexpr int maxSlots = 8;

    // Everything referenced must outlive the display; padsPerBank 8 or 6.
    ChanPadsDisplay(MxSyncTypes::SoundPads& pads, SyncProperty<int>& selectedBank,
                    sigslot::signal_st<bool>& windowShown, Property_Base<MXSUIMode>& uiMode, int padsPerBank);
    ~ChanPadsDisplay() override;

    void OnChanged(SyncPropertyBase<int>&) override { Update(); }
    void OnChanged(SyncPropertyBase<juce::String>&) override { Update(); }
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>&) override { Update(); }
    void OnChanged(SyncPropertyBase<bool>&) override { Update(); }
    void OnChanged(SyncPropertyBase<double>&) override { Update(); }
    void elementAdded(SyncArray::Indexed<MxSyncTypes::Pad>*, MxSyncTypes::Pad* pad) override;
    void elementRemoved(SyncArray::Indexed<MxSyncTypes::Pad>*, MxSyncTypes::Pad* pad) override;
    void changed(SyncArray::Indexed<MxSyncTypes::Pad>*) override { Update(); }

    void Update();
    // The pad number slot k shows, or -1 when the bank puts it outside the pads.
    int padNumberOf(int slot) const;
    void paint(juce::Graphics& g) override;
    void resized() override;

    const int padsPerBank;
    std::unique_ptr<ConfigurePadsButton> configureButton;
    MxSyncTypes::SoundPads& pads;
    SyncProperty<int>& selectedBank;
    std::array<juce::Rectangle<int>, maxSlots> padBoxes, iconAreas;
    std::array<std::unique_ptr<juce::Drawable>, maxSlots> slotIcons;
    std::array<juce::Label, maxSlots> nameLabels;
    std::array<juce::Colour, maxSlots> slotColours;
    std::array<int, maxSlots> slotTypes {};

private:
    void BindPad(MxSyncTypes::Pad& pad);
    void UnbindPad(MxSyncTypes::Pad& pad);
};

// The two consoles' displays: 8 and 6 pads a bank.
class ChanPadsDisplayMXS : public ChanPadsDisplay
{
public:
    ChanPadsDisplayMXS(MxSyncTypes::SoundPads& pads, SyncProperty<int>& bank, sigslot::signal_st<bool>& shown,
                       Property_Base<MXSUIMode>& uiMode)
        : ChanPadsDisplay(pads, bank, shown, uiMode, 8)
    {
    }
};

class ChanPadsDisplayCompact : public ChanPadsDisplay
{
public:
    ChanPadsDisplayCompact(MxSyncTypes::SoundPads& pads, SyncProperty<int>& bank, sigslot::signal_st<bool>& shown,
                           Property_Base<MXSUIMode>& uiMode)
        : ChanPadsDisplay(pads, bank, shown, uiMode, 6)
    {
    }
};
