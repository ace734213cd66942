/*
 * Builds rows and show headers from the library, stacks them inside a viewport and turns presses
 * into a selection. The selection is kept in contents.selectedIndex as a row position, with -1 for
 * none and -2 for checked rows; a press writes it and the rows follow through its signal. The
 * colour filter and collapsed shows change row visibility, after which resized() closes the gaps.
 * Row order must match the library's order, since one index addresses both.
 */
#include "app/recordings/Recordings.h"

#include "audio/formats/RecordingMetadata.h"
#include "audio/playback/FilePlayer.h"

namespace {

const juce::Colour listColour(0xff212121);
const juce::Colour separatorColour(0xff4b4b4b);
const juce::Colour selectedTop(0xff2a65d9);
const juce::Colour selectedBottom(0xff0181f7);

} // namespace

Recordings::Recordings(OrvaneContents& c, FilePlayer& p, Property_Base<int>& filter, sigslot::signal<>& showAll,
                       Clock& timerClock)
    : contents(c), player(p), colourFilter(filter), clock(timerClock)
{
    setOpaque(true);
    // The content is a member, so the viewport is told not to delete it.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);
    // Presses anywhere on the rows, their labels and buttons included, select.
    content.addMouseListener(this, true);

    connections.emplace_back(contents.contentsChanged.connect([this](int n) { OnContentsChanged(n); }));
    connections.emplace_back(contents.selectedIndex.changed.connect([this](int i) { OnSelectedRecordingChanged(i); }));
    connections.emplace_back(contents.selectionColour.changed.connect([this](int i) { OnSelectionColourChanged(i); }));
    connections.emplace_back(
        contents.selectedName.changed.connect([this](const juce::String& n) { OnSelectedRecordingRenamed(n); }));
    connections.emplace_back(colourFilter.changed.connect([this](int) { UpdateVisibility(); }));
    connections.emplace_back(showAll.connect([this] { ExpandAllShows(); }));
    connections.emplace_back(checkedCount.changed.connect([this](int n) {
        for (auto* row : items)
            row->OnCheckedCountChanged(n);
    }));
    lookAndFeelChanged();
}

// Connections are cut first, so that nothing emitted while the rows are torn down reaches the
// list. Rows and headers leave the content before their arrays delete them.
Recordings::~Recordings()
{
    connections.clear();
    showConnections.clear();
    content.removeMouseListener(this);
    for (auto* row : items)
        row->removeComponentListener(this);
    content.removeAllChildren();
    items.clear();
    shows.clear();
}

// Replaces all rows and headers, carrying over the scroll position and, by show name, which shows
// were open. Checks are not carried over here.
void Recordings::OnContentsChanged(int)
{
    // While set, row resizes and UpdateVisibility do not trigger a layout of their own; one
    // resized() at the end covers them. The old value is restored rather than false, so a caller's
    // suspension survives.
    const bool wasSuspended = layoutSuspended;
    layoutSuspended = true;
    const auto viewPosition = viewport.getViewPosition();

    std::vector<std::pair<juce::String, bool>> showStates;
    for (auto* show : shows)
        showStates.emplace_back(show->GetShowName(), show->isExpanded.get());

    for (auto* row : items)
        row->removeComponentListener(this);
    content.removeAllChildren();
    items.clear();
    showConnections.clear();
    shows.clear();
    // The rows that were counted are gone, so the count returns to zero before new rows are made.
    checkedCount.set(0);

    const int selected = contents.selectedIndex.get();
    juce::String lastShow;
    const int n = contents.GetNumRecordings();
    for (int k = 0; k < n; ++k)
    {
        const auto& record = contents.GetRecording(k);
        // A header is added at each change of name, so the order A, A, B, A gives three headers.
        // Since lastShow starts empty, a leading run with an empty show name gets none.
        if (record.showName != lastShow)
        {
            auto* show = new ShowItem(record.showName, record.showIcon);
            content.addAndMakeVisible(show);
            shows.add(show);
            showConnections.emplace_back(show->isExpanded.changed.connect([this](bool) { UpdateVisibility(); }));
            lastShow = record.showName;
        }
        auto* row = new RecordingItem(*this, record, contents, player);
        row->name.set(contents.GetRecordingName(record));
        row->isSelected.set(k == selected);
        row->addComponentListener(this);
        content.addAndMakeVisible(row);
        items.add(row);
    }

    // Shows are matched by name, not position, because the rebuilt library may hold them in
    // another order. If a name was saved twice, the later state wins.
    for (const auto& [showName, open] : showStates)
        for (auto* show : shows)
            if (show->GetShowName() == showName && show->isExpanded.get() != open)
            {
                // Restored without its signal; only its triangle follows.
                show->isExpanded = Property_Base<bool>(open);
                show->OnExpandedChanged(open);
            }

    UpdateVisibility();
    resized();
    // Comes after resized(), since the viewport limits the position to the content's height, which
    // is settled only then.
    viewport.setViewPosition(viewPosition);
    repaint();
    layoutSuspended = wasSuspended;
}

void Recordings::OnSelectedRecordingChanged(int index)
{
    // With no single recording selected the player lets go of its files. The emptiness test avoids
    // emitting when nothing is loaded.
    if ((index == -1 || index == -2) && !player.files.get().isEmpty())
        player.files.setAlways({});
    for (int i = 0; i < items.size(); ++i)
        items[i]->isSelected.set(i == index);
    repaint();
}

void Recordings::OnSelectionColourChanged(int colour)
{
    const auto recolour = [&](int i) {
        if (i < 0 || i >= items.size())
            return;
        items[i]->SetColour(colour);
        items[i]->repaint();
        // With a filter on, a recoloured row would drop out of view and lose its selection, so the
        // filter follows it. With filter 2 and a row changed to 5, the filter becomes 5. The
        // colour is read back from the row because SetColour clamps it.
        if (colourFilter.get() != -1)
            colourFilter.set(items[i]->GetColour());
    };
    const int selected = contents.selectedIndex.get();
    if (selected == -2)
    {
        // A copy, because setting the filter inside the loop runs slots that may change the
        // checked rows.
        const auto checked = contents.checkedIndices;
        for (int i : checked)
            recolour(i);
    }
    else if (selected >= 0)
        recolour(selected);
}

void Recordings::OnSelectedRecordingRenamed(const juce::String& name)
{
    const int selected = contents.selectedIndex.get();
    if (selected >= 0 && selected < items.size())
        items[selected]->name.set(name);
}

void Recordings::ExpandAllShows()
{
    for (auto* show : shows)
        show->isExpanded.set(true);
}

// A row shows when its colour passes the filter and its show is open. The first header with a
// matching name decides, also for later runs of that show; a row without a header depends on the
// filter alone.
void Recordings::UpdateVisibility()
{
    const int filter = colourFilter.get();
    for (auto* row : items)
    {
        bool visible = filter == -1 || filter == row->GetColour();
        for (auto* show : shows)
            if (show->GetShowName() == row->GetShowName())
            {
                visible = visible && show->isExpanded.get();
                break;
            }
        row->setVisible(visible);
    }
    const int selected = contents.selectedIndex.get();
    // A hidden row must not stay selected. An index of -2 is left alone, so checked rows keep
    // their checks while hidden.
    if (selected >= 0 && selected < items.size() && !items[selected]->isVisible())
        contents.selectedIndex.set(-1);
    if (!layoutSuspended)
    {
        resized();
        repaint();
    }
}

void Recordings::mouseDown(const juce::MouseEvent& e)
{
    // While rows are checked, a press must not replace that with a single selection.
    if (contents.selectedIndex.get() == -2)
        return;
    // The event may come from a label or button inside a row, so its position is converted to the
    // content's coordinates before the comparison.
    const auto at = e.getEventRelativeTo(&content).getPosition();
    // Stays -1 for a press on a show header or on empty space, which clears the selection below.
    int n = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isVisible() && items[i]->getBounds().contains(at))
        {
            n = i;
            break;
        }
    if (n >= 0)
    {
        auto* row = items[n];
        // Pressing the row that is already loaded leaves its position and waveform selection as
        // they are.
        if (player.files.get() != row->GetFiles())
        {
            player.files.setAlways(row->GetFiles());
            // Only the top 64 pixels rewind and select the whole recording. For a row at y 128, a
            // press at 200 is 72 down, among the chapters, and leaves the position to them.
            if (at.y - row->getY() < std::min(row->getHeight(), RecordingItem::closedHeight))
            {
                player.SetPosition(0);
                contents.selectionStart.set(0);
                contents.selectionEnd.set(player.GetTotalLength());
            }
        }
    }
    contents.selectedIndex.set(n);
}

void Recordings::lookAndFeelChanged()
{
    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xffffffff));
    bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colour(0xff202020));
}

void Recordings::paint(juce::Graphics& g)
{
    // Row backgrounds are painted here instead of in the rows, so they span the full width,
    // including the strip kept for the scroll bar.
    g.fillAll(listColour);
    const int w = getWidth();
    for (auto* show : shows)
    {
        if (!show->isVisible() || show->getParentComponent() == nullptr)
            continue;
        const auto b = getLocalArea(&content, show->getBounds());
        const int lineHeight = std::min(1, b.getHeight());
        g.setColour(separatorColour);
        g.fillRect(0, b.getBottom() - lineHeight, w, lineHeight);
    }
    for (auto* row : items)
    {
        if (!row->isVisible())
            continue;
        const auto b = getLocalArea(&content, row->getBounds());
        const juce::Rectangle<int> area(0, b.getY(), w, b.getHeight());
        if (row->isSelected.get() || row->isChecked.get())
            g.setGradientFill(juce::ColourGradient::vertical(selectedTop, float(area.getY()), selectedBottom,
                                                             float(area.getBottom())));
        else
            g.setColour(listColour);
        g.fillRect(area);
        const int lineHeight = std::min(1, b.getHeight());
        g.setColour(separatorColour);
        g.fillRect(0, b.getBottom() - lineHeight, w, lineHeight);
    }
}

void Recordings::resized()
{
    const auto viewPosition = viewport.getViewPosition();
    // The bar's width is taken off even while the bar is hidden, so rows keep their width when it
    // appears.
    const int w = getWidth() - viewport.getScrollBarThickness();
    int y = 0;
    juce::String currentShow;
    // A header stays placed while its show is collapsed; one without rows is not placed.
    for (auto* show : shows)
        show->setVisible(false);
    for (auto* row : items)
    {
        if (row->GetShowName() != currentShow)
        {
            for (auto* show : shows)
                if (show->GetShowName() == row->GetShowName())
                {
                    show->setBounds(0, y, w, ShowItem::height);
                    show->setVisible(true);
                    y += ShowItem::height;
                }
            currentShow = row->GetShowName();
        }
        if (!row->isVisible())
            continue;
        // A row not yet grown (just built) counts at its settled height, so a
        // rebuild keeps the scroll position instead of collapsing the content.
        const int h = row->IsAnimating() && row->getHeight() > 0 ? row->getHeight() : row->GetTargetHeight();
        row->setBounds(0, y, w, h);
        y += h;
    }
    // At least as tall as the panel, so a press below the last row still lands on the content and
    // clears the selection. A header and two closed rows need 3 x 64 = 192; in a panel 500 high
    // the content is 500.
    content.setBounds(0, 0, w, std::max(y, getHeight()));
    viewport.setBounds(getLocalBounds());
    viewport.setViewPosition(viewPosition);
    repaint();
}

void Recordings::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    // Row moves come from the layout itself and are ignored. A resize done by resized() lands here
    // as well, and the nested pass ends because a row already at its bounds reports no change.
    if (!layoutSuspended && wasResized)
        resized();
}

juce::String Recordings::FormatRowDate(std::int64_t creationTime)
{
    if (dateWithTime == nullptr)
    {
        dateWithTime = std::make_unique<RecordingDateFormatter>(true, false);
        dateOnly = std::make_unique<RecordingDateFormatter>(false, false);
    }
    auto t = dateWithTime->format(juce::Time(creationTime));
    const auto today = dateOnly->format(juce::Time(clock.wallMs()));
    // Finds today's date as text, so "5/3/24, 2:10 pm" becomes "TODAY, 2:10 pm" on that day. This
    // has to precede the ASCII step, since today is unfiltered and might no longer match. The
    // empty test matters because every string contains the empty one.
    if (today.isNotEmpty() && t.contains(today))
        t = t.replace(today, "TODAY");
    t = ReplaceNonAscii(t, " ");
    // A text with neither mark, as on a 24-hour clock, passes through unchanged.
    return t.contains("am") ? t.replace("am", "AM") : t.replace("pm", "PM");
}
