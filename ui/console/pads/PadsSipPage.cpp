/*
 * Lets the user choose which phone book entry a pad dials and which call slot it uses. Selecting a
 * pad makes the page a listener of that pad's two int properties, and OnChanged copies their
 * values into the slot button and the rows. Clicks go the other way and write the pad's
 * properties. A change of the phone book rebuilds all rows, so a row pointer must not be kept
 * across one. A bound pad has to be unbound before it is released, or the record would keep a
 * pointer to a page that may be gone.
 */
#include "ui/console/pads/PadsSipPage.h"

#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/SipButton.h"

namespace {

using Pad = MxSyncTypes::Pad;

constexpr int rowCount = 8;
constexpr float downFactor = 0.71428573f;

juce::Colour pressed(juce::Colour c)
{
    // Scales red, green and blue but keeps alpha; 0xD6 (214) becomes 152, as the cast drops the
    // fraction.
    const auto f = [](juce::uint8 v) { return juce::uint8(int(v * downFactor)); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

// A device text as one plain line no wider than width (an ellipsis where cut).
juce::String fitted(const juce::String& t, const juce::Font& font, int width)
{
    auto s = shownDeviceText(t);
    // A row without a size yet passes a negative width (0 - 8 in the constructor) and gets its
    // whole text; resized() fits it later.
    if (width <= 0 || font.getStringWidthFloat(s) <= float(width))
        return s;
    const juce::String ellipsis = juce::String::charToString(juce::juce_wchar(0x2026));
    // Binary search for the longest prefix that fits together with the ellipsis. lo is a length
    // that fits, or 0, which is not measured.
    int lo = 0, hi = s.length();
    while (lo < hi)
    {
        // Rounding up keeps mid above lo, so lo = mid makes progress; with lo 4 and hi 5, rounding
        // down would give 4 for ever.
        const int mid = (lo + hi + 1) / 2;
        if (font.getStringWidthFloat(s.substring(0, mid) + ellipsis) <= float(width))
            lo = mid;
        else
            hi = mid - 1;
    }
    return s.substring(0, lo) + ellipsis;
}

const char* const slotTexts[] = { "Parlo 1", "Parlo 2", "Parlo 3" };

} // namespace

QuickdialItem::QuickdialItem(std::shared_ptr<MxSyncTypes::SIPPhoneBookEntry> e) : juce::Button({}), entry(std::move(e))
{
    setOpaque(false);
    if (entry != nullptr)
    {
        // Both properties lead to UpdateText, so a renamed entry redraws its row. The destructor
        // has to take both listeners off, as the shared entry can outlive the row.
        entry->entryName.AddListener(this);
        entry->phoneBookCallAddress.AddListener(this);
    }
    selectedLink = isSelected.changed.connect([this](bool) { UpdateText(); });
    UpdateText();
}

QuickdialItem::~QuickdialItem()
{
    selectedLink.disconnect();
    if (entry != nullptr)
    {
        entry->entryName.RemoveListener(this);
        entry->phoneBookCallAddress.RemoveListener(this);
    }
}

int QuickdialItem::index() const
{
    return entry != nullptr ? entry->phoneBookIdx.Get() : -1;
}

// Rebuilds text, colours and description from the entry's present values. It runs on a resize too,
// because the cut of the text depends on the width.
void QuickdialItem::UpdateText()
{
    text.clear();
    text.setJustification(juce::Justification::centred);
    const auto regular = getAppFont(0, 14.0f);
    const int width = getWidth() - 8;
    if (entry != nullptr)
    {
        const bool on = isSelected.get();
        const auto bold = getAppFont(1, 14.0f);
        textColour = GetUIColour(on ? 65 : 64);
        fillColour = GetUIColour(on ? 1 : 137);
        outlineColour = GetUIColour(on ? 1 : 138);
        text.append(fitted(entry->entryName.Get(), bold, width), bold, textColour);
        text.append("\n", regular, textColour);
        text.append(fitted(entry->phoneBookCallAddress.Get(), regular, width), regular, textColour);
    }
    else
    {
        // A row without entry ignores isSelected and looks the same in either state.
        textColour = fillColour = GetUIColour(64).withAlpha(juce::uint8(0x33));
        outlineColour = GetUIColour(2);
        text.append("Unavailable", regular, textColour);
    }
    setDescription(text.getText().replace("\n", " "));
    repaint();
}

void QuickdialItem::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    // A copy, so that the pressed colour does not stay in `text` once the button is let go.
    auto shown = text;
    if (entry != nullptr)
    {
        const auto fill = down ? pressed(fillColour) : fillColour;
        const auto outline = down ? pressed(outlineColour) : outlineColour;
        g.setGradientFill(juce::ColourGradient::vertical(fill, 0.0f, outline, bounds.getHeight()));
        g.fillRoundedRectangle(bounds, 8.0f);
        shown.setColour(down ? pressed(textColour) : textColour);
    }
    else
    {
        shown.setColour(textColour);
        g.setColour(fillColour);
        g.drawRoundedRectangle(bounds, 8.0f, 4.0f);
    }
    shown.draw(g, bounds);
}

PadsSipPage::PadsSipPage(MxSyncTypes::SoundPads& p, Property_Base<int>& selectedPadIndex, SyncMultiClient& client)
    : pads(p), phoneBook(std::make_unique<MxSyncTypes::SIPPhoneBookEntries>(client))
{
    setOpaque(false);
    showMenu = [](juce::PopupMenu menu, std::function<void(int)> answer) {
        menu.showMenuAsync(juce::PopupMenu::Options(), std::move(answer));
    };
    callSlotButton = std::make_unique<SipButton>();
    callSlotButton->addListener(this);
    addAndMakeVisible(*callSlotButton);
    phoneBook->addListener(this);
    // The signal tells only of later changes, so the present selection is applied by hand right
    // after.
    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    OnSelectedPadChanged(selectedPadIndex.get());
    RebuildQuickdials();
}

PadsSipPage::~PadsSipPage()
{
    // The listeners come off while the phone book and the pad are still held by this page.
    phoneBook->removeListener(this);
    unbind();
    selectionLink.disconnect();
    items.clear();
}

void PadsSipPage::unbind()
{
    if (pad == nullptr)
        return;
    pad->padSIPPhoneBookEntry.RemoveListener(this);
    pad->padSIPCallSlot.RemoveListener(this);
    pad.reset();
}

void PadsSipPage::OnSelectedPadChanged(int n)
{
    // No selection keeps what the page shows.
    if (n < 0)
        return;
    unbind();
    // An index without a pad leaves the page unbound; clicks then write nothing.
    if ((pad = pads.GetPad(n)) == nullptr)
        return;
    pad->padSIPCallSlot.AddListener(this);
    pad->padSIPPhoneBookEntry.AddListener(this);
    // Called by hand to show the new pad's values at once, without waiting for a change.
    OnChanged(pad->padSIPCallSlot);
    OnChanged(pad->padSIPPhoneBookEntry);
}

void PadsSipPage::RebuildQuickdials()
{
    // Each row leaves the page before clear() deletes it.
    for (int i = items.size(); --i >= 0;)
        removeChildComponent(items[i]);
    items.clear();
    for (int i = 0; i < rowCount; ++i)
    {
        // A null entry still gets a row, so the page has eight rows however short the phone book
        // is.
        auto* item = items.add(std::make_unique<QuickdialItem>(phoneBook->GetEntry(i)));
        item->addListener(this);
        addAndMakeVisible(*item);
    }
    resized();
}

void PadsSipPage::OnChanged(SyncPropertyBase<int>& property)
{
    if (pad == nullptr)
        return;
    // Both properties share this callback and are told apart by address. A slot outside 0 to 2
    // leaves the button blank.
    if (&property == &pad->padSIPCallSlot)
    {
        const int slot = pad->padSIPCallSlot.Get();
        callSlotButton->text = slot >= 0 && slot < 3 ? slotTexts[slot] : "";
        callSlotButton->repaint();
    }
    else if (&property == &pad->padSIPPhoneBookEntry)
    {
        const int chosen = pad->padSIPPhoneBookEntry.Get();
        // Rows without entry report -1, so a pad that holds -1 sets the flag on all of them, which
        // does not change their look.
        for (auto* item : items)
            item->isSelected.set(chosen == item->index());
    }
}

void PadsSipPage::buttonClicked(juce::Button* b)
{
    if (b == callSlotButton.get())
    {
        if (pad == nullptr)
            return;
        const int slot = pad->padSIPCallSlot.Get();
        juce::PopupMenu menu;
        // Menu ids are the slot plus one, since 0 means dismissed: slot 2 is id 3, and the answer
        // 3 is written back as 2.
        for (int id = 1; id <= 3; ++id)
            menu.addItem(id, slotTexts[id - 1], true, id - 1 == slot);
        // The answer comes later, when the page may already be deleted, hence the SafePointer.
        showMenu(menu, [page = juce::Component::SafePointer<PadsSipPage>(this)](int id) {
            if (page != nullptr && id != 0 && page->pad != nullptr)
                page->pad->padSIPCallSlot.Set(id - 1);
        });
        return;
    }
    auto* row = dynamic_cast<QuickdialItem*>(b);
    if (row == nullptr || !items.contains(row))
        return;
    // The clicked row's own flag is left to OnChanged, which compares the row's index with the
    // pad's value.
    for (auto* item : items)
        if (item != row)
            item->isSelected.set(false);
    if (pad == nullptr)
        return;
    const int k = row->index();
    // The pad is renamed along with its entry. A row without entry keeps this default name and
    // writes -1 as the entry.
    juce::String name = "Parlo QuickDial";
    if (row->entry != nullptr && k != -1 && phoneBook->size() > 0)
        if (auto e = phoneBook->GetEntry(k))
            name = e->entryName.Get();
    pad->padName.Set(name);
    pad->padSIPPhoneBookEntry.Set(k);
}

void PadsSipPage::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(1, 18.0f));
    g.drawText("Parlo Quick Dial", title, juce::Justification::centred, true);
    g.setFont(getAppFont(0, 13.0f));
    g.drawText("Mode", modeLabel, juce::Justification::centredBottom, false);
    g.setFont(getAppFont(0, 16.0f));
    g.drawText("Select a Quickdial to assign to this pad", instruction, juce::Justification::centredBottom, true);
    g.drawText("Choose a call slot for this connection", callSlotInstruction, juce::Justification::centredBottom,
               false);
    g.fillRoundedRectangle(modeBox.toFloat(), 6.0f);
    g.setColour(GetUIColour(65));
    g.drawText("Latching", modeBox, juce::Justification::centred, true);
}

void PadsSipPage::resized()
{
    const int w = getWidth();
    auto area = getLocalBounds();
    area.removeFromTop(10);
    title = area.removeFromTop(75);
    modeLabel = area.removeFromTop(25);
    area.removeFromTop(5);
    // At a width of 400 the mode box starts at 40 and is 320 wide; the slot button below starts at
    // 100 and is 200 wide.
    const int boxX = int(0.1 * w);
    modeBox = area.removeFromTop(50).withX(boxX).withWidth(std::max(w - 2 * boxX, 0));
    instruction = area.removeFromTop(50);
    itemArea = area.removeFromTop(200);
    callSlotInstruction = area.removeFromTop(50);
    const int slotX = int(0.25 * w);
    callSlotButton->setBounds(area.removeFromTop(50).withX(slotX).withWidth(std::max(w - 2 * slotX, 0)));
    layOutItems();
}

// Lays the rows out in two lines of half the items each, every item centred in its cell at nine
// tenths of the cell's size. With 8 items at a width of 400, m is 10, u is 380 and a cell is 95,
// so an item is 85 wide and starts 5 into its cell. An item area 200 high gives two lines of 100
// with items 90 high.
void PadsSipPage::layOutItems()
{
    const int c = items.size();
    if (c == 0)
        return;
    const int w = getWidth();
    const int a = itemArea.getHeight();
    const int m = int(0.025 * w);
    const int u = std::max(w - 2 * m, 0);
    const int half = c / 2;
    const int cell = half > 0 ? u / half : u;
    const int upper = int(a * 0.5);
    const int lowerHeight = int((a - upper) * 0.9);
    const int lowerY = itemArea.getY() + upper + (a - upper - lowerHeight) / 2;
    for (int line = 0; line < 2; ++line)
    {
        int x = m, left = u;
        for (int i = line * half; i < (line == 0 ? half : c); ++i)
        {
            const int cw = std::min(cell, left);
            const int rw = int(cw * 0.9);
            if (line == 0)
            {
                const int rh = int(upper * 0.9);
                items[i]->setBounds(x + (cw - rw) / 2, itemArea.getY() + (upper - rh) / 2, rw, rh);
            }
            else
                items[i]->setBounds(x + (cw - rw) / 2, lowerY, rw, lowerHeight);
            x += cw;
            left -= cw;
        }
    }
}
