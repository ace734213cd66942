/*
 * Joins the selection and sort controls to the rows below them, with the shared OrvaneContents in
 * between. The buttons check and uncheck rows directly through the list, while sort type and
 * selected index are written to contents and come back as change signals that update the controls.
 * The outer panel owns the colour filter and the expand-all signal, which the controls and the
 * list hold by reference. A new folder empties the rows first and sets the root path last, so
 * nothing that hears of the new folder meets a row of the old one.
 */
#include "app/recordings/RecordingListPanel.h"

#include "ui/common/StyleKeys.h"

#include <algorithm>

// --------------------------------------------------- the selection panel

RecordingSelectionPanel::RecordingSelectionPanel(OrvaneContents& c, Recordings& l, Property_Base<int>& filter,
                                                 sigslot::signal<>& showAll)
    : contents(c), list(l), colourFilter(filter), expandAllShows(showAll)
{
    newButton.setButtonText(juce::translate("New"));
    allButton.setButtonText(juce::translate("All"));
    noneButton.setButtonText(juce::translate("None"));
    for (auto* b : { &newButton, &allButton, &noneButton })
    {
        b->setComponentID(StyleKeys::regularFontStyle);
        b->addListener(this);
    }
    allButton.setDescription(juce::translate("Select all recordings"));
    noneButton.setDescription(juce::translate("Select none"));
    // None stays disabled until OnSelectedIndexChanged reports an index other than -1.
    noneButton.setEnabled(false);

    sortBox.setComponentID("MixaraStyle");
    sortBox.setColour(juce::ComboBox::textColourId, juce::Colour(0xffffffff));
    sortBox.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff424242));
    sortBox.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xff747474));
    const char* sorts[] = { "Latest", "Oldest", "Longest", "Shortest" };
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
            sortBox.addSeparator();
        // Ids start at 1 because a juce::ComboBox keeps 0 for "nothing selected"; comboBoxChanged
        // takes the 1 off again.
        sortBox.addItem(sorts[i], i + 1);
    }
    sortBox.setDescription(juce::translate("Sort recordings"));
    sortBox.addListener(this);

    for (juce::Component* child :
         std::initializer_list<juce::Component*> { &newButton, &allButton, &noneButton, &sortBox, &colourFilterButton })
        addAndMakeVisible(child);
}

RecordingSelectionPanel::~RecordingSelectionPanel()
{
    for (auto* b : { &newButton, &allButton, &noneButton })
        b->removeListener(this);
    sortBox.removeListener(this);
}

// The filter is cleared and the shows are opened first, so neither hides a row that gets checked.
// Rows are checked but none is unchecked here: pressing New after All leaves the exported rows
// checked as well.
void RecordingSelectionPanel::CheckRows(bool onlyNew)
{
    colourFilter.set(-1);
    expandAllShows();
    const auto& exported = contents.exported;
    for (auto* row : list.items)
    {
        // A row is new while its key is absent from contents.exported: with A and B exported and
        // rows A, B and C, just C is checked.
        if (onlyNew && std::find(exported.begin(), exported.end(), row->GetKey()) != exported.end())
            continue;
        row->isChecked.set(true);
    }
}

void RecordingSelectionPanel::buttonClicked(juce::Button* b)
{
    if (b == &allButton)
        CheckRows(false);
    else if (b == &newButton)
        CheckRows(true);
    else if (b == &noneButton)
        SelectNone();
}

void RecordingSelectionPanel::SelectNone()
{
    // Going to -1 also makes the list deselect its rows and unload the player, through
    // OnSelectedRecordingChanged.
    contents.selectedIndex.set(-1);
    for (auto* row : list.items)
        row->isChecked.set(false);
}

void RecordingSelectionPanel::comboBoxChanged(juce::ComboBox*)
{
    // The id is 0 when nothing is chosen, which the range test drops. Ids 1 to 4 become sort types
    // 0 to 3, so "Longest", id 3, is stored as 2.
    const int id = sortBox.getSelectedId();
    if (id >= 1 && id <= 4)
        contents.sortType.set(OrvaneContents::SortType(id - 1));
}

void RecordingSelectionPanel::OnNewCountChanged(int n)
{
    // A count of 5 reads "New (5)"; 0 reads plain "New", and the button is disabled below.
    const juce::String text = n == 0 ? juce::String("New") : "New (" + juce::String(n) + ")";
    if (newButton.getButtonText() != text)
    {
        newButton.setButtonText(text);
        newButton.repaint();
    }
    newButton.setEnabled(n != 0);
    newButton.setDescription(juce::translate("Select ") + juce::String(n) + juce::translate(" new recordings."));
}

void RecordingSelectionPanel::OnSortTypeChanged(OrvaneContents::SortType t)
{
    // Sent without notification, otherwise comboBoxChanged would write the value straight back
    // into contents.
    sortBox.setSelectedId(int(t) + 1, juce::dontSendNotification);
}

void RecordingSelectionPanel::OnSelectedIndexChanged(int i)
{
    // Also enabled at -2, the index that stands for checked rows.
    noneButton.setEnabled(i != -1);
}

void RecordingSelectionPanel::lookAndFeelChanged()
{
    newButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff008937));
}

void RecordingSelectionPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1e1e1e));
}

void RecordingSelectionPanel::resized()
{
    // With enough room New starts at x 11, All at 102 and None at 193, all at y 11. The second row
    // starts at y 51, with the sort box at x 11 and the colour filter at 350. Its bottom at 81
    // leaves 11 of the panel's 92 pixels as margin.
    auto area = getLocalBounds();
    area.removeFromLeft(std::min(area.getWidth(), 11));
    area.removeFromTop(std::min(area.getHeight(), 11));
    auto take = [](juce::Rectangle<int>& row, int w) { return row.removeFromLeft(std::min(row.getWidth(), w)); };
    auto first = area.removeFromTop(std::min(area.getHeight(), 30));
    newButton.setBounds(take(first, 88));
    take(first, 3);
    allButton.setBounds(take(first, 88));
    take(first, 3);
    noneButton.setBounds(take(first, 88));
    area.removeFromTop(std::min(area.getHeight(), 10));
    auto second = area.removeFromTop(std::min(area.getHeight(), 30));
    sortBox.setBounds(take(second, 181));
    take(second, 158);
    colourFilterButton.setBounds(take(second, 84));
}

// -------------------------------------------------------- the list panel

juce::String RecordingListPanel::DeviceTag(BaseSessionInfo::UID uid)
{
    return juce::String(uid.unit()) + "type" + juce::String(int(uid.kind()));
}

// The list and the selection panel take references to colourFilter and expandAllShows, and the
// list connects to both while it is built. They must therefore stay declared before these two
// members in the class.
RecordingListPanel::RecordingListPanel(OrvaneContents& c, FilePlayer& player, sigslot::signal_st<>& clearSelection,
                                       Property_Base<BaseSessionInfo::UID>& device, Clock& clock)
    : contents(c),
      currentDevice(device),
      list(c, player, colourFilter, expandAllShows, clock),
      selectionPanel(c, list, colourFilter, expandAllShows)
{
    setOpaque(true);
    connections.emplace_back(contents.newCount.changed.connect([this](int n) { selectionPanel.OnNewCountChanged(n); }));
    connections.emplace_back(
        contents.sortType.changed.connect([this](OrvaneContents::SortType t) { selectionPanel.OnSortTypeChanged(t); }));
    connections.emplace_back(
        contents.selectedIndex.changed.connect([this](int i) { selectionPanel.OnSelectedIndexChanged(i); }));
    connections.emplace_back(clearSelection.connect([this] { selectionPanel.SelectNone(); }));

    // The signals report later changes, so the present count and sort type are handed over once by
    // hand.
    selectionPanel.OnNewCountChanged(contents.newCount.get());
    selectionPanel.OnSortTypeChanged(contents.sortType.get());
    // Chained both ways; the button takes the panel's value first.
    auto& buttonFilter = selectionPanel.GetColourFilter().filterColour;
    buttonFilter.set(colourFilter.get());
    // The two slots set each other; the exchange ends because set stays silent when the value is
    // already equal.
    connections.emplace_back(colourFilter.changed.connect([&buttonFilter](int v) { buttonFilter.set(v); }));
    connections.emplace_back(buttonFilter.changed.connect([this](int v) { colourFilter.set(v); }));

    selectionPanel.lookAndFeelChanged();
    addAndMakeVisible(selectionPanel);
    addAndMakeVisible(list);

    connections.emplace_back(contents.contentsChanged.connect([this](int n) { OnContentsChanged(n); }));
    connections.emplace_back(folder.changed.connect([this](const juce::String& p) { OnFolderChanged(p); }));
    OnContentsChanged(0);
}

RecordingListPanel::~RecordingListPanel()
{
    connections.clear();
}

// The rows go before contents is touched, so the slots run by the writes below find an empty list.
// The device tag is set before the root path so that the scan of the new folder finds it in place.
void RecordingListPanel::OnFolderChanged(const juce::String& path)
{
    for (auto* row : list.items)
        row->removeComponentListener(&list);
    list.items.clear(true);
    list.resized();
    contents.deviceTag.set(DeviceTag(currentDevice.get()));
    // Emits even when the index is already -1, so the list and the status react to each folder
    // change.
    contents.selectedIndex.setAlways(-1);
    contents.rootPath.setAlways(path);
}

void RecordingListPanel::OnContentsChanged(int)
{
    // With fewer than two recordings there is nothing to sort or pick from; resized() then gives
    // the list the whole height.
    selectionPanel.setVisible(contents.GetNumRecordings() >= 2);
    resized();
}

void RecordingListPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff212121));
}

void RecordingListPanel::paintOverChildren(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff4b4b4b));
    // Drawn over the children, which would otherwise cover the line at the right edge.
    g.fillRect(getWidth() - 1, 0, 1, getHeight());
}

void RecordingListPanel::resized()
{
    auto area = getLocalBounds();
    if (selectionPanel.isVisible())
        selectionPanel.setBounds(area.removeFromTop(std::min(area.getHeight(), RecordingSelectionPanel::height)));
    list.setBounds(area);
}
