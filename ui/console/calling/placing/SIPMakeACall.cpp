/*
 * Shows two buttons that push another page onto the navigation stack, above a grid of rows built
 * from the synced phone book. The phone book reports changes to this page, which then throws away
 * its rows and builds new ones, so pointers to a row do not survive a change. Taps on a row leave
 * through entrySelected with the row's index, and the owner decides what follows. The navigation
 * object is captured by reference and must outlive the page.
 */
#include "ui/console/calling/placing/SIPMakeACall.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/common/SIPCallButton.h"
#include "ui/console/calling/placing/SIPPhoneBookItem.h"

namespace {

// The code button's picture: a keypad of nine keys (173 x 55).
std::unique_ptr<juce::Drawable> makeCodeIcon()
{
    juce::Path keys;
    // Keys are 11 by 13 at steps of 15 and 17, so they cover 66 to 107 across and 4 to 51 down,
    // centred in the 173 by 55 area.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            keys.addRoundedRectangle(66.0f + float(column) * 15.0f, 4.0f + float(row) * 17.0f, 11.0f, 13.0f, 2.5f);
    auto icon = std::make_unique<juce::DrawablePath>();
    icon->setPath(keys);
    icon->setFill(juce::Colours::white);
    auto group = std::make_unique<juce::DrawableComposite>();
    // The composite deletes its children, so ownership is released to it; keeping the pointer here
    // would delete the path twice.
    group->addAndMakeVisible(icon.release());
    // Fixes the picture's area to the full size; without it the keys' own bounds would count and
    // the margins would be lost.
    group->setContentArea({ 0.0f, 0.0f, 173.0f, 55.0f });
    return group;
}

} // namespace

SIPMakeACall::SIPMakeACall(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    codeButton = std::make_unique<SIPUtils::SIPCallMxButton>(makeCodeIcon(), "Mixara Code");
    addressButton = std::make_unique<SIPUtils::SIPJoinCallButton>(SIPUtils::makeJoinCallIcon(), "Call SIP Address");
    codeButton->onClick = [&navigation] { PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::EnterCode); };
    addressButton->onClick = [&navigation] { PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::CallAddress); };
    addAndMakeVisible(*codeButton);
    addAndMakeVisible(*addressButton);
    phoneBook = std::make_unique<MxSyncTypes::SIPPhoneBookEntries>(client);
    phoneBook->addListener(this);
    // Called by hand because registering a listener does not by itself build the rows for entries
    // already there.
    changed(phoneBook.get());
}

SIPMakeACall::~SIPMakeACall()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Unregistered first, so that no change can rebuild rows while the page is being taken down.
    phoneBook->removeListener(this);
    rows.clear();
}

// The argument is ignored and phoneBook is read instead, which lets the constructor share this
// path.
void SIPMakeACall::changed(SyncArray::Indexed<MxSyncTypes::SIPPhoneBookEntry>*)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Rows leave the component tree before their owning pointers are cleared.
    for (auto& row : rows)
        removeChildComponent(row.get());
    rows.clear();
    for (int i = 0; i < rowCount; ++i)
    {
        // Rows are made for all eight places; a null entry gives a row that reads "Empty" and can
        // still be tapped.
        auto row = std::make_unique<SIPPhoneBookItem>(phoneBook->GetEntry(i));
        // The index is captured by value, since the loop variable is gone when the tap comes.
        row->onClick = [this, i] { entrySelected(i); };
        addAndMakeVisible(*row);
        rows.push_back(std::move(row));
    }
    // New rows have no bounds yet and would stay invisible until the next resize.
    resized();
}

void SIPMakeACall::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    g.drawText("Quick Dials", titleArea, juce::Justification::centred, true);
}

void SIPMakeACall::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = std::min(h, 20);
    // Below a height of 20 the difference is negative, so the band is held at 0.
    const int band = std::max(std::min(h - 20, 125), 0);
    const int half = w / 2;
    const int buttonWidth = std::max(std::min(half - 10, 250), 0);
    addressButton->setBounds(half - 10 - buttonWidth, top, buttonWidth, band);
    codeButton->setBounds(half + 10, top, buttonWidth, band);
    titleArea = { 0, top + band + 10, w, 25 };
    const int gridTop = titleArea.getBottom();
    const int gridWidth = std::max(w - 20, 0);
    const int rest = std::max(h - gridTop, 0);
    // The lower half takes what is left, so an odd pixel is not lost.
    const int upper = rest / 2;
    const int cell = gridWidth / 4;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Four columns in two halves. At 800 by 600 the grid starts at 180 and a cell is 195 wide,
        // so row 5 lands in column 1 of the lower half, at x 205 and y 390, before it shrinks to
        // nine tenths around its centre.
        const int column = int(i) % 4;
        const bool lowerHalf = i >= 4;
        const juce::Rectangle<int> area(10 + column * cell, lowerHalf ? gridTop + upper : gridTop, cell,
                                        lowerHalf ? rest - upper : upper);
        rows[i]->setBounds(
            area.withSizeKeepingCentre(int(float(area.getWidth()) * 0.9f), int(float(area.getHeight()) * 0.9f)));
    }
}
