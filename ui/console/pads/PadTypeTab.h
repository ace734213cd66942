// One of the type tabs above the pad editor's pages: lit while the selected
// pad has the tab's type. A click goes to the owner as a juce::Button click;
// the tab itself never changes a pad. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PadTypeTab final : public juce::Button, private SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>::Listener
{
public:
    // type is a pad type (1 sound to 5 quick dial); any other shows nothing.
    PadTypeTab(int type, Property_Base<int>& selectedPadIndex, MxSyncTypes::SoundPads& pads);
    ~PadTypeTab() override;

    // Rebinds to the pad's record; the slot on the selected-pad index.
    void OnSelectedPadChanged(int pad);

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    bool isSelected() const { return selected; }
    bool hasIcon() const { return icon != nullptr; }
    juce::Rectangle<int> getIconBounds() const { return { iconX, iconY, iconWidth, iconHeight }; }
    bool isBound() const { return pad != nullptr; }

    const int type;
    juce::Label label;

private:
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>&) override;
    void unbind();

    MxSyncTypes::SoundPads& pads;
    std::shared_ptr<MxSyncTypes::Pad> pad;
    std::unique_ptr<juce::Drawable> icon;
    int iconX = 0, iconY = 0, iconWidth = 0, iconHeight = 0;
    bool selected = false;
    sigslot::scoped_connection selectionLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadTypeTab)
};
