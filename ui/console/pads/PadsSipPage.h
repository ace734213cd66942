// The settings of a quick-dial pad on the two consoles: the console's phone
// book entries 0 to 7 as rows, one of which the pad dials, and the calling
// slot its call uses. Writes only the bound pad's record. Message thread
// only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SipButton;
class SyncMultiClient;

// One phone-book entry's row: its name over its address, or "Unavailable".
class QuickdialItem final : public juce::Button, private SyncPropertyBase<juce::String>::Listener
{
public:
    explicit QuickdialItem(std::shared_ptr<MxSyncTypes::SIPPhoneBookEntry> entry);
    ~QuickdialItem() override;

    void UpdateText();
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override { UpdateText(); }

    // The entry's index, -1 for a row without entry.
    int index() const;

    Property_Base<bool> isSelected { false };
    const std::shared_ptr<MxSyncTypes::SIPPhoneBookEntry> entry;
    juce::AttributedString text;
    juce::Colour textColour, fillColour, outlineColour;

private:
    void OnChanged(SyncPropertyBase<juce::String>&) override { UpdateText(); }

    sigslot::scoped_connection selectedLink;
};

class PadsSipPage final : public juce::Component,
                          public juce::Button::Listener,
                          private SyncArray::Indexed<MxSyncTypes::SIPPhoneBookEntry>::Listener,
                          private SyncPropertyBase<int>::Listener
{
public:
    // Shows a menu and hands its answer (0: dismissed) back later.
    using MenuShower = std::function<void(juce::PopupMenu menu, std::function<void(int)> answer)>;

    PadsSipPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex, SyncMultiClient& client);
    ~PadsSipPage() override;

    void OnSelectedPadChanged(int pad);
    void RebuildQuickdials();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;

    // JUCE's asynchronous menu unless a test gives its own.
    MenuShower showMenu;
    std::unique_ptr<SipButton> callSlotButton;
    juce::Rectangle<int> title, modeLabel, modeBox, instruction, callSlotInstruction, itemArea;
    juce::OwnedArray<QuickdialItem> items;

private:
    void changed(SyncArray::Indexed<MxSyncTypes::SIPPhoneBookEntry>*) override { RebuildQuickdials(); }
    void OnChanged(SyncPropertyBase<int>& property) override;
    void unbind();
    void layOutItems();

    MxSyncTypes::SoundPads& pads;
    std::unique_ptr<MxSyncTypes::SIPPhoneBookEntries> phoneBook;
    std::shared_ptr<MxSyncTypes::Pad> pad;
    sigslot::scoped_connection selectionLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsSipPage)
};
