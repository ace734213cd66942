// The scrolling list of the recordings panel: one row per recording of the
// library, in its order, under a header per run of one show; where the user
// picks, checks, opens and renames recordings. The list follows the library
// (rebuilt on every contentsChanged) and the list panel's colour filter.
//
// Recordings.cpp holds the list; RecordingItem.cpp its rows
// (Recordings::RecordingItem, Chapter, Recordings::ShowItem).
//
// Message thread only.
#pragma once

#include "app/recordings/RecordingIcons.h"
#include "common/Clock.h"
#include "common/Property.h"
#include "library/OrvaneContents.h"
#include "library/RecordingNameFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <mutex>
#include <vector>

class FilePlayer;
class RecordingDateFormatter;

// One chapter, marker or start point under an open recording row: plays from
// its point, Shift widens the waveform selection to it.
class Chapter : public juce::Button
{
public:
    Chapter(const OrvaneContents::ChapterInfo& chapter, Property_Base<bool>& rowSelected,
            Property_Base<unsigned long long>& selectionStart, Property_Base<unsigned long long>& selectionEnd,
            FilePlayer& player, double sampleRate, const juce::String& text, const juce::StringArray& files);

    void lookAndFeelChanged() override;
    void resized() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    void mouseDown(const juce::MouseEvent&) override;

    // Bold while the row is selected and the selection holds the chapter.
    bool IsBold() const { return bold; }
    juce::String GetText() const { return nameLabel.getText(); }
    juce::String GetTimeText() const { return timeLabel.getText(); }
    bool HasIcon() const { return icon != nullptr; }

private:
    void UpdateFont();
    void Press();

    const OrvaneContents::ChapterInfo chapter;
    Property_Base<bool>& rowSelected;
    Property_Base<unsigned long long>& selectionStart;
    Property_Base<unsigned long long>& selectionEnd;
    FilePlayer& player;
    const juce::StringArray files;
    std::unique_ptr<juce::Drawable> icon;
    juce::Label nameLabel, timeLabel;
    bool bold = false;
    bool shiftPress = false; // of the press being handled
    std::vector<sigslot::scoped_connection> connections;
};

class Recordings : public juce::Component, public juce::ComponentListener
{
public:
    class RecordingItem;
    class ShowItem;

    // colourFilter: a selection colour 0..11, -1 all; showAll opens every show.
    // Row animations run on clock.
    Recordings(OrvaneContents& contents, FilePlayer& player, Property_Base<int>& colourFilter,
               sigslot::signal<>& showAll, Clock& clock);
    ~Recordings() override;

    // Checked rows; the rows write it, and the list hands every change to
    // each of them (one connection, not one per row: connecting thousands of
    // slots to one signal costs the square of their number).
    Property_Base<int> checkedCount { 0 };
    // Emptied by the list panel when the folder changes (then resized()).
    juce::OwnedArray<RecordingItem> items;

    void OnContentsChanged(int);
    void OnSelectedRecordingChanged(int index);
    void OnSelectionColourChanged(int colour);
    void OnSelectedRecordingRenamed(const juce::String& name);
    void ExpandAllShows();
    void UpdateVisibility();

    void mouseDown(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    const juce::OwnedArray<ShowItem>& GetShows() const { return shows; }
    juce::Viewport& GetViewport() { return viewport; }
    Clock& GetClock() { return clock; }
    // A row's date text: short date with time, today's date as "TODAY",
    // ASCII only, "AM"/"PM". The locale's formatters are made once.
    juce::String FormatRowDate(std::int64_t creationTime);

private:
    friend class RecordingItem;

    OrvaneContents& contents;
    FilePlayer& player;
    Property_Base<int>& colourFilter;
    Clock& clock;
    juce::OwnedArray<ShowItem> shows;
    juce::Viewport viewport;
    juce::Component content;
    bool layoutSuspended = false;
    std::vector<sigslot::scoped_connection> connections;
    std::vector<sigslot::scoped_connection> showConnections; // of the headers of the last rebuild
    std::unique_ptr<RecordingDateFormatter> dateWithTime, dateOnly;
};

class Recordings::RecordingItem : public juce::Component, public juce::Button::Listener, public juce::Label::Listener
{
public:
    static constexpr int closedHeight = 64;
    static constexpr int chapterHeight = 30;
    static constexpr int animationMs = 33;

    RecordingItem(Recordings& owner, const OrvaneContents::RecordingInfo& record, OrvaneContents& contents,
                  FilePlayer& player);
    ~RecordingItem() override;

    Property_Base<bool> isSelected { false };
    Property_Base<std::recursive_mutex, bool> isChecked { false };
    Property_Base<std::recursive_mutex, bool> isExpanded { false };
    Property_Base<std::recursive_mutex, juce::String> name;

    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void focusGained(FocusChangeType cause) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void labelTextChanged(juce::Label*) override {}
    void editorShown(juce::Label*, juce::TextEditor&) override;
    void editorHidden(juce::Label*, juce::TextEditor&) override;
    void timerCallback();

    void OnNameChanged(const juce::String&);
    void OnCheckedChanged(bool checked);
    void OnExpandedChanged(bool open);
    void OnCheckedCountChanged(int count);
    void UpdateDescription();

    int GetColour() const { return colour; }
    void SetColour(int c) { colour = clampSelectionColour(c); }
    const juce::String& GetShowName() const { return showName; }
    int GetNumChapters() const { return int(chapters.size()); }
    const juce::StringArray& GetFiles() const { return files; }
    const std::string& GetKey() const { return key; }
    bool IsAnimating() const { return timer.isRunning(); }
    // Height when settled: 64, or 79 + 30 per chapter when open.
    int GetTargetHeight() const;

    // For tests and accessibility: the row's parts.
    juce::Label& GetNameLabel() { return nameLabel; }
    juce::Label& GetFormatLabel() { return formatLabel; }
    juce::Label& GetDateLabel() { return dateLabel; }
    juce::Label& GetDurationLabel() { return durationLabel; }
    juce::ToggleButton& GetCheckBox() { return checkBox; }
    juce::DrawableButton& GetExpandButton() { return expandButton; }
    const juce::OwnedArray<Chapter>& GetChapterRows() const { return chapterRows; }
    juce::Drawable* GetTimeReferenceIcon() const { return timeReferenceIcon.get(); }
    juce::Rectangle<int> GetStrip() const { return strip; }

private:
    Recordings& owner;
    OrvaneContents& contents;
    FilePlayer& player;
    std::vector<OrvaneContents::ChapterInfo> chapters;
    juce::Label nameLabel, formatLabel, dateLabel, durationLabel;
    juce::ToggleButton checkBox;
    juce::DrawableButton expandButton { "expand", juce::DrawableButton::ImageFitted };
    juce::OwnedArray<Chapter> chapterRows;
    std::unique_ptr<juce::Drawable> timeReferenceIcon;
    std::string key;
    juce::StringArray files;
    juce::String showName;
    int colour = 0;
    std::int64_t stepStartMs = 0;
    RecordingNameFilter nameFilter;
    juce::Rectangle<int> strip;
    bool renamable = false;
    int lastCheckedCount = -1;
    ClockTimer timer;
    std::vector<sigslot::scoped_connection> connections;
};

class Recordings::ShowItem : public juce::Component
{
public:
    static constexpr int height = 64;

    // icon: the show's picture number; none outside 0..35.
    ShowItem(const juce::String& showName, int icon);

    Property_Base<bool> isExpanded { true };
    void OnExpandedChanged(bool open);

    void paint(juce::Graphics&) override;
    void resized() override;

    const juce::String& GetShowName() const { return showName; }
    juce::DrawableButton& GetExpandButton() { return expandButton; }
    bool HasPicture() const { return picture != nullptr; }

private:
    juce::DrawableButton expandButton { "expand show", juce::DrawableButton::ImageFitted };
    const juce::String showName;
    std::unique_ptr<juce::Drawable> picture;
    sigslot::scoped_connection connection;
};
