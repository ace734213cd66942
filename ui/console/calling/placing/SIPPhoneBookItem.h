// One quick-dial row of the calling dialog: a button showing a phone-book
// entry's name over its address, or "Empty" where the phone book has no
// entry at the row's index. It follows the entry's name and address.
// Message thread only.
#pragma once

#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace MxSyncTypes {
struct SIPPhoneBookEntry;
}

class SIPPhoneBookItem : public juce::Button, private SyncPropertyBase<juce::String>::Listener
{
public:
    explicit SIPPhoneBookItem(std::shared_ptr<MxSyncTypes::SIPPhoneBookEntry> entry);
    ~SIPPhoneBookItem() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    // Rebuilds the caption from the entry.
    void OnChanged(SyncPropertyBase<juce::String>& property) override;

    std::shared_ptr<MxSyncTypes::SIPPhoneBookEntry> entry;
    juce::AttributedString caption;
    juce::Colour textColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPPhoneBookItem)
};
