// The advanced calling settings page of the console settings panel: the
// console's SIP client settings on six group pages, one shown at a time
// under a page selector. The page itself writes nothing; its rows do, on the
// user's action. Message thread only.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class GroupPageSelector;
class SyncMultiClient;

namespace MxSyncTypes {
struct SIPAdvanced;
}

class SIPAdvanced final : public juce::Component
{
public:
    static constexpr int pageCount = 6;

    explicit SIPAdvanced(SyncMultiClient& client);
    ~SIPAdvanced() override;

    void resized() override;

    // The group page shown, 0 to 5; kept while the page is hidden.
    Property_Base<int> currentPage { 0 };

    MxSyncTypes::SIPAdvanced& getRecord() const { return *record; }
    GroupPageSelector& getSelector() const { return *selector; }
    juce::Component& getGroupPage(int i) const { return *pages[static_cast<size_t>(i)]; }

private:
    void OnCurrentPageChanged(int index);

    std::unique_ptr<MxSyncTypes::SIPAdvanced> record;
    std::unique_ptr<GroupPageSelector> selector;
    std::vector<std::unique_ptr<juce::Component>> pages;
    sigslot::scoped_connection pageConnection;
};
