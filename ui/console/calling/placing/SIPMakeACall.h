// The calling dialog's quick dials: the ways to call another console by its
// code or a SIP address, and the phone book's eight places as rows, each
// opening the entry editor on its index. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "sync/records/CallingRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SIPPhoneBookItem;
class SyncMultiClient;
namespace SIPUtils {
class SIPCallMxButton;
class SIPJoinCallButton;
} // namespace SIPUtils

class SIPMakeACall : public juce::Component, private SyncArray::Indexed<MxSyncTypes::SIPPhoneBookEntry>::Listener
{
public:
    static constexpr int rowCount = 8;

    SIPMakeACall(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation);
    ~SIPMakeACall() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Rebuilds the eight rows from the phone book.
    void changed(SyncArray::Indexed<MxSyncTypes::SIPPhoneBookEntry>* array) override;

    // The index of the row tapped.
    sigslot::signal_st<int> entrySelected;

    std::unique_ptr<SIPUtils::SIPCallMxButton> codeButton;
    std::unique_ptr<SIPUtils::SIPJoinCallButton> addressButton;
    std::unique_ptr<MxSyncTypes::SIPPhoneBookEntries> phoneBook;
    std::vector<std::unique_ptr<SIPPhoneBookItem>> rows;
    juce::Rectangle<int> titleArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPMakeACall)
};
