/*
 * Takes over ready-made rows, makes the non-empty ones child components and lays them out in a
 * fixed grid when the page is resized. Both page classes share adoptAll and releaseAll and differ
 * in their grid arithmetic.
 */
#include "ui/console/calling/advanced/SettingGroupPage.h"

#include <algorithm>

namespace {

template <typename Cells>
void adoptAll(juce::Component& page, Cells& cells)
{
    page.setOpaque(false);
    // Clicks between the rows pass through the page; the rows still get theirs.
    page.setInterceptsMouseClicks(false, true);
    for (auto& c : cells)
        if (c != nullptr)
            page.addAndMakeVisible(*c);
}

// The last cell goes first.
template <typename Cells>
void releaseAll(Cells& cells)
{
    for (size_t i = cells.size(); i-- > 0;)
        cells[i].reset();
}

} // namespace

SettingGroupPage::SettingGroupPage(Cells c) : cells(std::move(c))
{
    adoptAll(*this, cells);
}

SettingGroupPage::~SettingGroupPage()
{
    releaseAll(cells);
}

void SettingGroupPage::resized()
{
    const int w = getWidth(), h = getHeight();
    // Odd pixels go to the right column and the lower row: 101 wide gives 50 and 51.
    const int cw = std::min(w, w / 2), rh = std::min(h, h / 2);
    const juce::Rectangle<int> areas[] = {
        { 0, 0, cw, rh }, { cw, 0, w - cw, rh }, { 0, rh, cw, h - rh }, { cw, rh, w - cw, h - rh }
    };
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] != nullptr)
            cells[i]->setBounds(areas[i]);
}

SettingGroupPageDualColumns::SettingGroupPageDualColumns(Cells c) : cells(std::move(c))
{
    adoptAll(*this, cells);
}

SettingGroupPageDualColumns::~SettingGroupPageDualColumns()
{
    releaseAll(cells);
}

void SettingGroupPageDualColumns::resized()
{
    const int w = getWidth(), h = getHeight();
    // Two columns of 49% leave a gap in the middle: 785 wide gives 384 each and 17 between.
    const int share = (w * 49) / 100;
    const int left = std::min(w, share), right = std::min(w - left, share);
    const int q = h / 4;
    int y = 0;
    for (size_t row = 0; row < 4; ++row)
    {
        const int rh = std::min(h - y, q);
        if (auto& c = cells[row]; c != nullptr)
            c->setBounds(0, y, left, rh);
        if (auto& c = cells[row + 4]; c != nullptr)
            c->setBounds(w - right, y, right, rh);
        y += rh;
    }
}
