/*
 * Turns a static table of settings into six pages of rows and shows the one that currentPage
 * names. The constructor creates the record first, then has cellsOf build the rows of each page,
 * which bind to properties inside that record. The selector works on the same currentPage; a
 * change to it comes back through the changed signal, and OnCurrentPageChanged switches
 * visibility. Values pass directly between rows and record, so the record has to outlive the rows.
 */
#include "ui/console/calling/advanced/SIPAdvanced.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "ui/console/calling/advanced/GroupPageSelector.h"
#include "ui/console/calling/advanced/SettingGroupPage.h"
#include "ui/console/calling/advanced/SipAdvancedRows.h"

#include <algorithm>

namespace {

using Record = MxSyncTypes::SIPAdvanced;
using RowPtr = std::unique_ptr<juce::Component>;
using MakeRow = RowPtr (*)(Record&, const juce::String& caption);

// The member pointer is a template argument, so an instantiation is a plain function that fits
// MakeRow and can be named in the table; the record is passed in later.
template <SyncProperty<juce::String> Record::*member, bool masked>
RowPtr textRow(Record& r, const juce::String& caption)
{
    return std::make_unique<SipStringItem>(caption, r.*member, masked);
}

template <SyncProperty<bool> Record::*member>
RowPtr switchRow(Record& r, const juce::String& caption)
{
    // With an empty second text the row gives its title the full height.
    return std::make_unique<SipBoolItem>(caption, r.*member, juce::String());
}

template <typename Row, SyncProperty<juce::String> Record::*member>
RowPtr choiceRow(Record& r, const juce::String& caption)
{
    return std::make_unique<Row>(caption, r.*member);
}

struct RowSpec
{
    // From 0, the same index that currentPage holds.
    int page;
    int cell;          // from 1, as the grids count
    const char* brand; // shown untranslated ahead of the caption
    const char* caption;
    // A captureless lambda converts to this pointer too, which serves the rows that the three
    // templates above can't build.
    MakeRow make;
};

// Which row sits where; a cell not listed stays empty. Page 1 is the
// two-column page, the others two by two.
const RowSpec rows[] = {
    { 0, 1, "Kelm", "Call Quality", choiceRow<SipQualityItem, &Record::kelmCallQuality> },
    { 0, 2, nullptr, "Change Web Password",
      [](Record& r, const juce::String& c) -> RowPtr {
          // The web password is a SyncSignal, not a SyncProperty, so textRow can't bind it.
          return std::make_unique<SipStringSignalItem>(c, r.sipWebPassword, true);
      } },
    { 0, 3, nullptr, "Caller ID", textRow<&Record::sipUnitName, false> },
    { 1, 1, nullptr, "Force Codec Choice", switchRow<&Record::forceCodecChoice> },
    { 1, 2, nullptr, "Enable RFC7198 Duplication", switchRow<&Record::enableRFCDuplication> },
    { 1, 3, nullptr, "Non-HTTPS Web Interface", switchRow<&Record::nonHTTPSInterface> },
    { 1, 4, nullptr, "USB Number Pad Quick-Dial Mode", switchRow<&Record::usbNumberPad> },
    { 1, 5, nullptr, "Enable Video Stream",
      [](Record& r, const juce::String& c) -> RowPtr {
          return std::make_unique<SipBoolItem>(c, r.enableVideoStream, TRANS("(Zoom Room Connector Compatibility)"));
      } },
    { 1, 6, nullptr, "SIP Auto-Reconnect", switchRow<&Record::autoReconnect> },
    { 1, 7, nullptr, "Incoming Username Filter", switchRow<&Record::incomingNameFilter> },
    { 2, 1, nullptr, "Incoming Call Audio Routing", choiceRow<SipRoutingItem, &Record::incomingAudioRouting> },
    { 2, 2, nullptr, "Receive Jitter Buffer",
      [](Record& r, const juce::String& c) -> RowPtr { return std::make_unique<SipJitterItem>(c, r); } },
    { 2, 3, nullptr, "DTMF Mode", choiceRow<SipDTMFItem, &Record::dtmfMode> },
    { 3, 1, nullptr, "SIP Account Username", textRow<&Record::sipAccountUsername, false> },
    { 3, 2, nullptr, "SIP Auth Username", textRow<&Record::sipAccountAuthUsername, false> },
    { 3, 3, nullptr, "SIP Account Password", textRow<&Record::sipAccountPassword, true> },
    { 3, 4, nullptr, "Register to SIP", choiceRow<SipRegisterItem, &Record::sipAccountRegister> },
    { 4, 1, nullptr, "SIP Account Domain", textRow<&Record::sipAccountDomain, false> },
    { 4, 2, nullptr, "SIP Proxy Address", textRow<&Record::sipAccountProxyAddress, false> },
    { 4, 3, nullptr, "SIP Account Transport", choiceRow<SipTransportItem, &Record::sipAccountTransport> },
    { 5, 1, nullptr, "NAT Traversal Mode", choiceRow<NatTraversItem, &Record::sipNATTraversalMode> },
    { 5, 2, nullptr, "STUN/TURN Server", textRow<&Record::sipNATTraversalServer, false> },
    { 5, 3, nullptr, "TURN Username", textRow<&Record::sipNATTraversalUsername, false> },
    { 5, 4, nullptr, "TURN Password", textRow<&Record::sipNATTraversalPassword, true> },
};

// Has to agree with the table: on a four-cell page, cells 5 to 7 would fail the range check in
// cellsOf and be dropped.
constexpr int dualColumnPage = 1;

template <typename Cells>
Cells cellsOf(Record& record, int page)
{
    Cells cells;
    const auto place = [&](const RowSpec& spec) {
        if (spec.page != page || spec.cell < 1 || spec.cell > static_cast<int>(cells.size()))
            return;
        // Translated while the rows are built, not when the table is initialised.
        const auto caption = spec.brand != nullptr ? juce::String(spec.brand) + " " + TRANS(spec.caption)
                                                   : TRANS(spec.caption);
        // Cell 7 lands at index 6. If two entries named the same cell, the later row would replace
        // and destroy the earlier one.
        cells[static_cast<size_t>(spec.cell - 1)] = spec.make(record, caption);
    };
    for (const auto& spec : rows)
        place(spec);
    return cells;
}

} // namespace

SIPAdvanced::SIPAdvanced(SyncMultiClient& client)
    : record(std::make_unique<Record>(client)), selector(std::make_unique<GroupPageSelector>(currentPage))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    addAndMakeVisible(*selector);
    // The position in pages is the page number that OnCurrentPageChanged compares with.
    // GroupPageSelector has its own pageCount, so a new page means changing both.
    for (int p = 0; p < pageCount; ++p)
    {
        if (p == dualColumnPage)
            pages.push_back(
                std::make_unique<SettingGroupPageDualColumns>(cellsOf<SettingGroupPageDualColumns::Cells>(*record, p)));
        else
            pages.push_back(std::make_unique<SettingGroupPage>(cellsOf<SettingGroupPage::Cells>(*record, p)));
        // Added hidden; the OnCurrentPageChanged call below reveals the current one.
        addChildComponent(*pages.back());
    }
    resized();
    pageConnection = currentPage.changed.connect([this](int index) { OnCurrentPageChanged(index); });
    OnCurrentPageChanged(currentPage.get());
}

SIPAdvanced::~SIPAdvanced()
{
    // Cut first, so that a page change can't reach pages that are being destroyed.
    pageConnection.disconnect();
    // Rows listen to the record: they go first, the last page first.
    while (!pages.empty())
        pages.pop_back();
    selector.reset();
    record.reset();
}

// An index outside 0 to 5 matches no page and hides them all.
void SIPAdvanced::OnCurrentPageChanged(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->setVisible(static_cast<int>(i) == index);
}

void SIPAdvanced::resized()
{
    const int w = getWidth(), h = getHeight();
    const int usable = w - std::min(w, 15);
    const int top = std::min(h, 125);
    selector->setBounds(0, 0, usable, top);
    // Heights are taken from what is left, so as the component gets lower the page shrinks first,
    // then the gap, then the bar. At 800 by 480 the page is 785 by 200 at y 200; at height 180 the
    // gap is 55 and the page height 0.
    const int gap = std::min(h - top, 75);
    const int pageHeight = std::min(h - top - gap, 200);
    for (auto& p : pages)
        p->setBounds(0, top + gap, usable, pageHeight);
}
