// The left column under the waveform: the selection and sort controls above
// the list of recordings. Turns a source folder into a scan of the library,
// tagged with the device whose recordings show. Message thread only.
#pragma once

#include "app/recordings/ColourFilter.h"
#include "app/recordings/Recordings.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class RecordingSelectionPanel : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    static constexpr int height = 92;

    RecordingSelectionPanel(OrvaneContents& contents, Recordings& list, Property_Base<int>& colourFilter,
                            sigslot::signal<>& expandAllShows);
    ~RecordingSelectionPanel() override;

    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Clears the selection and unchecks every row; emits nothing when there is nothing to clear.
    void SelectNone();
    void OnNewCountChanged(int n);
    void OnSortTypeChanged(OrvaneContents::SortType t);
    void OnSelectedIndexChanged(int i);

    juce::TextButton& GetNewButton() { return newButton; }
    juce::TextButton& GetAllButton() { return allButton; }
    juce::TextButton& GetNoneButton() { return noneButton; }
    juce::ComboBox& GetSortBox() { return sortBox; }
    ColourFilter& GetColourFilter() { return colourFilterButton; }

private:
    // Checks the rows that pass, after opening every show and clearing the filter.
    void CheckRows(bool onlyNew);

    OrvaneContents& contents;
    Recordings& list;
    Property_Base<int>& colourFilter;
    sigslot::signal<>& expandAllShows;
    juce::TextButton newButton, allButton, noneButton;
    juce::ComboBox sortBox;
    ColourFilter colourFilterButton;
};

class RecordingListPanel : public juce::Component
{
public:
    // The key's device tag, "<unit>type<kind>".
    static juce::String DeviceTag(BaseSessionInfo::UID uid);

    RecordingListPanel(OrvaneContents& contents, FilePlayer& player, sigslot::signal_st<>& clearSelection,
                       Property_Base<BaseSessionInfo::UID>& currentDevice, Clock& clock);
    ~RecordingListPanel() override;

    // The source folder; set always, so the same path scans again.
    Property_Base<juce::String> folder;
    // -1 all colours; chained with the colour filter button's value.
    Property_Base<int> colourFilter { -1 };
    sigslot::signal<> expandAllShows;

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;

    Recordings& GetList() { return list; }
    RecordingSelectionPanel& GetSelectionPanel() { return selectionPanel; }

private:
    void OnFolderChanged(const juce::String& path);
    void OnContentsChanged(int);

    OrvaneContents& contents;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    Recordings list;
    RecordingSelectionPanel selectionPanel;
    std::vector<sigslot::scoped_connection> connections;
};
