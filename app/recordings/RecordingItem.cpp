// The rows of the recordings list: Recordings::RecordingItem, Chapter and
// Recordings::ShowItem.
#include "app/recordings/Recordings.h"

#include "app/recordings/RecordingIcons.h"
#include "audio/formats/RecordingMetadata.h"
#include "audio/playback/FilePlayer.h"
#include "ui/common/AppFont.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/console/kit/images/DeviceImages.h"

namespace {

// Expand-button images: the triangle in FF505050, pressed 10/11 of it, disabled at alpha 0x33.
void setTriangleImages(juce::DrawableButton& button, bool open, bool withDisabledAndOn)
{
    const juce::Colour normal(0xff505050);
    const auto pressed = scaledColour(normal, 10, 11);
    auto image = [&](juce::Colour c) {
        auto d = open ? recording_icons::openTriangle() : recording_icons::closedTriangle();
        // Black is the fill of both triangle templates, so this must match it. d is this button's
        // own copy, and the cached template stays black.
        if (d != nullptr)
            d->replaceColour(juce::Colours::black, c);
        return d;
    };
    // The button keeps copies of the images it is given, so these locals may go at the end of the
    // function.
    auto n = image(normal), o = image(normal), p = image(pressed);
    if (!withDisabledAndOn)
    {
        button.setImages(n.get(), o.get(), p.get());
        return;
    }
    auto dis = image(normal.withAlpha(juce::uint8(0x33)));
    auto on = image(normal), onOver = image(normal), onDown = image(pressed),
         onDis = image(normal.withAlpha(juce::uint8(0x33)));
    button.setImages(n.get(), o.get(), p.get(), dis.get(), on.get(), onOver.get(), onDown.get(), onDis.get());
}

juce::String durationText(double seconds)
{
    return FormatDuration(float(seconds), false, false);
}

// The chapter rows' texts: "Start" counts as chapter 1, other kinds but 0 and 2 count as markers.
juce::StringArray chapterTexts(const std::vector<OrvaneContents::ChapterInfo>& chapters)
{
    juce::StringArray texts;
    // Chapters and markers are numbered separately: kinds 2, 0, 1, 0, 1 give "Start", "Chapter 2",
    // "Marker 1", "Chapter 3", "Marker 2".
    int chapterNumber = 0, markerNumber = 0;
    for (const auto& c : chapters)
    {
        if (c.kind == 2)
        {
            ++chapterNumber;
            texts.add("Start");
        }
        else if (c.kind == 0)
            texts.add("Chapter " + juce::String(++chapterNumber));
        else
            texts.add("Marker " + juce::String(++markerNumber));
    }
    return texts;
}

juce::String formatText(const OrvaneContents::RecordingInfo& r)
{
    // Tested first, so a show recording is described by its channels even when it is also 32-bit
    // float.
    if (r.isShowRecording)
        return r.multichannel ? "Multitrack" : "Stereo";
    if (r.isFloat32)
        return "32-bit";
    return r.uncompressed ? "Uncompressed" : "Compressed";
}

} // namespace

// ---------------------------------------------------------------- Chapter

Chapter::Chapter(const OrvaneContents::ChapterInfo& c, Property_Base<bool>& selected,
                 Property_Base<unsigned long long>& start, Property_Base<unsigned long long>& end, FilePlayer& p,
                 double sampleRate, const juce::String& text, const juce::StringArray& f)
    : juce::Button(text),
      chapter(c),
      rowSelected(selected),
      selectionStart(start),
      selectionEnd(end),
      player(p),
      files(f)
{
    // Makes the click fire inside mouseDown, which the Shift flag set there relies on.
    setTriggeredOnMouseDown(true);
    for (auto* label : { &nameLabel, &timeLabel })
    {
        // Lets presses on the texts fall through to the row's button.
        label->setInterceptsMouseClicks(false, false);
        label->setColour(juce::Label::outlineColourId, juce::Colour(0x00000000));
        addAndMakeVisible(*label);
    }
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    nameLabel.setText(text, juce::dontSendNotification);
    timeLabel.setJustificationType(juce::Justification::centredRight);
    // Chapter positions count samples: 96000 at 48000 Hz shows as 2 seconds. Without a valid rate
    // the time shows as 0 instead of dividing by zero.
    const double seconds = sampleRate > 0.0 ? double(c.start) / sampleRate : 0.0;
    timeLabel.setText(durationText(seconds), juce::dontSendNotification);
    // The "Start" row (kind 2) has the marker icon although it counts as a chapter. A kind other
    // than 0, 1 and 2 has no icon, and paintButton then draws none.
    if (c.kind == 0)
        icon = recording_icons::chapterIcon();
    else if (c.kind == 1 || c.kind == 2)
        icon = recording_icons::markerIcon();
    onClick = [this] { Press(); };
    // Takes any arguments, as the three signals carry different types; UpdateFont reads the
    // current values itself.
    const auto update = [this](auto&&...) { UpdateFont(); };
    connections.emplace_back(rowSelected.changed.connect(update));
    connections.emplace_back(selectionStart.changed.connect(update));
    connections.emplace_back(selectionEnd.changed.connect(update));
    UpdateFont();
    lookAndFeelChanged();
}

void Chapter::UpdateFont()
{
    // Bold marks a chapter that lies wholly inside the selected range of the selected recording. A
    // range of 0 to 900 makes chapters 0 to 400 and 400 to 900 both bold, while 0 to 800 leaves
    // the second one plain.
    bold = rowSelected.get() && selectionStart.get() <= chapter.start && selectionEnd.get() >= chapter.end;
    const auto font = getAppFont(bold ? 1 : 0, 14.0f);
    nameLabel.setFont(font);
    timeLabel.setFont(font);
}

void Chapter::mouseDown(const juce::MouseEvent& e)
{
    // The click fires inside the press; it reads Shift from the event itself.
    shiftPress = e.mods.isShiftDown();
    juce::Button::mouseDown(e);
    // Cleared at once, so that a click arriving without a mouse press counts as a plain one.
    shiftPress = false;
}

// A plain press loads the recording, moves the player to the chapter and selects just that
// chapter. With Shift the range only grows to take the chapter in, and the player's files and
// position stay: 100 to 200 with a chapter of 300 to 400 becomes 100 to 400.
void Chapter::Press()
{
    if (shiftPress)
    {
        // Both notify even when unchanged, so the waveform redraws the range.
        selectionStart.setAlways(std::min<unsigned long long>(selectionStart.get(), chapter.start));
        selectionEnd.setAlways(std::max<unsigned long long>(selectionEnd.get(), chapter.end));
        return;
    }
    // The position set next is a sample within this recording, so its files must be in the player
    // first. They are compared beforehand because setAlways would notify even for the same files.
    if (player.files.get() != files)
        player.files.setAlways(files);
    player.SetPosition(chapter.start);
    // Each of these runs UpdateFont. After the first the range still has its old end; the second
    // settles which rows are bold.
    selectionStart.setAlways(chapter.start);
    selectionEnd.setAlways(chapter.end);
}

void Chapter::lookAndFeelChanged()
{
    nameLabel.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    timeLabel.setColour(juce::Label::textColourId, juce::Colour(0xffa5a5a5));
}

void Chapter::resized()
{
    // The first 18 pixels are left to the icon. Both labels share the rest, the name aligned left
    // and the time right.
    const int w = getWidth(), x = std::min(w, 18);
    nameLabel.setBounds(x, 0, w - x, getHeight());
    timeLabel.setBounds(x, 0, w - x, getHeight());
}

void Chapter::paintButton(juce::Graphics& g, bool, bool)
{
    // The icon is fitted into a 17 x 10 box with its proportions kept: the 7 x 11 marker shrinks
    // by 10/11 to the box's height.
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<float>(0.0f, float((getHeight() - 10) / 2), 17.0f, 10.0f),
                         juce::RectanglePlacement::centred, 1.0f);
}

// ---------------------------------------------------------- RecordingItem

Recordings::RecordingItem::RecordingItem(Recordings& o, const OrvaneContents::RecordingInfo& record, OrvaneContents& c,
                                         FilePlayer& p)
    : owner(o),
      contents(c),
      player(p),
      chapters(record.chapters),
      key(record.key),
      files(record.files),
      showName(record.showName),
      colour(clampSelectionColour(c.GetRecordingColour(record))),
      renamable(record.isShowRecording),
      timer(o.GetClock(), [this] { timerCallback(); })
{
    nameLabel.setText(shownDeviceText(record.name), juce::dontSendNotification);

    expandButton.setEdgeIndent(10);
    expandButton.addListener(this);
    addChildComponent(expandButton);
    // Visibility also steers the layout: resized starts the name further right when the button
    // shows.
    expandButton.setVisible(!chapters.empty());

    const auto texts = chapterTexts(chapters);
    for (std::size_t i = 0; i < chapters.size(); ++i)
    {
        // The chapter row takes these properties by reference, so they must outlive it. All rows
        // watch the same shared range, and isSelected keeps the chapters of other recordings from
        // turning bold.
        auto* row = new Chapter(chapters[i], isSelected, contents.selectionStart, contents.selectionEnd, player,
                                record.sampleRate, texts[int(i)], files);
        addAndMakeVisible(row);
        chapterRows.add(row);
    }

    nameLabel.setFont(getAppFont(1, 14.0f));
    nameLabel.setColour(juce::Label::outlineColourId, juce::Colour(0x00000000));
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    // Keeps a long name at full width of letter; it is cut short instead of squeezed.
    nameLabel.setMinimumHorizontalScale(1.0f);
    nameLabel.addListener(this);
    // This label and the three below are hidden from screen readers, which get their texts
    // together from the row's description.
    nameLabel.setAccessible(false);
    addAndMakeVisible(nameLabel);

    formatLabel.setFont(getAppFont(0, 12.0f));
    formatLabel.setColour(juce::Label::outlineColourId, juce::Colour(0x00000000));
    formatLabel.setJustificationType(juce::Justification::centredRight);
    formatLabel.setAccessible(false);
    formatLabel.setText(formatText(record), juce::dontSendNotification);
    addAndMakeVisible(formatLabel);

    dateLabel.setFont(getAppFont(0, 14.0f));
    dateLabel.setJustificationType(juce::Justification::centredLeft);
    dateLabel.setText(owner.FormatRowDate(record.creationTime), juce::dontSendNotification);
    dateLabel.setAccessible(false);
    addAndMakeVisible(dateLabel);
    durationLabel.setFont(getAppFont(0, 14.0f));
    durationLabel.setJustificationType(juce::Justification::centredRight);
    durationLabel.setText(durationText(record.duration), juce::dontSendNotification);
    durationLabel.setAccessible(false);
    addAndMakeVisible(durationLabel);

    checkBox.setTriggeredOnMouseDown(true);
    checkBox.addListener(this);
    checkBox.setExplicitFocusOrder(1);
    addAndMakeVisible(checkBox);

    // -1 means that the recording has no time reference; the icon pointer then stays null, which
    // resized checks.
    if (record.timeReference != -1)
    {
        timeReferenceIcon = recording_icons::timeReference();
        if (timeReferenceIcon != nullptr)
            addAndMakeVisible(*timeReferenceIcon);
    }

    connections.emplace_back(name.changed.connect([this](const juce::String& n) { OnNameChanged(n); }));
    connections.emplace_back(isChecked.changed.connect([this](bool v) { OnCheckedChanged(v); }));
    connections.emplace_back(isExpanded.changed.connect([this](bool v) { OnExpandedChanged(v); }));

    // Called directly so that a row built while others are checked starts with its name and expand
    // button locked.
    OnCheckedCountChanged(owner.checkedCount.get());
    // Also runs OnExpandedChanged, which gives the expand button its images and starts the timer
    // that brings the row to its height.
    lookAndFeelChanged();
    setWantsKeyboardFocus(true);
    // Comes last, as it reads the texts of the labels filled above.
    UpdateDescription();
}

Recordings::RecordingItem::~RecordingItem()
{
    // The timer's callback uses this row, so it is stopped before anything is taken down.
    timer.stop();
    expandButton.removeListener(this);
    checkBox.removeListener(this);
    nameLabel.removeListener(this);
}

int Recordings::RecordingItem::GetTargetHeight() const
{
    // The height to reach, not the current one: it switches as soon as isExpanded does, while the
    // bounds follow in timerCallback. With three chapters the open height is 79 + 3 *
    // chapterHeight.
    return isExpanded.get() ? 79 + chapterHeight * GetNumChapters() : closedHeight;
}

void Recordings::RecordingItem::lookAndFeelChanged()
{
    for (auto* label : { &nameLabel, &formatLabel, &dateLabel, &durationLabel })
        label->setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    checkBox.setColour(juce::ToggleButton::tickColourId, juce::Colour(0xff000000));
    checkBox.setColour(juce::ToggleButton::tickDisabledColourId, juce::Colour(0xffffffff));
    OnExpandedChanged(isExpanded.get());
}

void Recordings::RecordingItem::paint(juce::Graphics& g)
{
    // resized sets the strip; it is empty until then and in a row too small to hold it.
    if (strip.isEmpty())
        return;
    const auto top = selectionColour(colour);
    g.setGradientFill(
        juce::ColourGradient::vertical(top, float(strip.getY()), scaledColour(top, 5, 7), float(strip.getBottom())));
    g.fillRoundedRectangle(strip.toFloat(), 2.0f);
}

void Recordings::RecordingItem::focusGained(FocusChangeType cause)
{
    // Tabbing moves an existing single selection along the list. With nothing selected (-1) or
    // rows checked (-2), focus alone selects nothing, and neither does focus gained by a click,
    // which is not a Tab cause.
    const int selected = contents.selectedIndex.get();
    if (cause != focusChangedByTabKey || selected == -1 || selected == -2)
        return;
    if (player.files.get() != files)
        player.files.setAlways(files);
    player.SetPosition(0);
    contents.selectionStart.set(0);
    // The length is that of the player's files, so it is read after they were set above.
    contents.selectionEnd.set(player.GetTotalLength());
    // Set last, so that whoever follows the index finds the player and the range already on this
    // recording.
    contents.selectedIndex.set(owner.items.indexOf(this));
}

void Recordings::RecordingItem::resized()
{
    const int w = getWidth(), h = getHeight();
    // Rows that belong to a show are set in under its heading.
    const int indent = showName.isEmpty() ? 0 : 46;
    checkBox.setBounds(12 + indent, 12, 19, 19);
    expandButton.setBounds(34 + indent, 5, 28, 28);
    // The name's right edge stays at 300 wherever it starts: in a show's row with an expand button
    // it starts at 98 and is 202 wide.
    const int nameX = (expandButton.isVisible() ? 52 : 44) + indent;
    nameLabel.setBounds(nameX, 12, 300 - nameX, 18);
    dateLabel.setBounds(44 + indent, 36, 160, 18);
    // The chapter rows are placed in full even when the row is closed. They lie below its bottom
    // edge and are clipped, and come into view as timerCallback adds height.
    for (int i = 0; i < chapterRows.size(); ++i)
        chapterRows[i]->setBounds(44 + indent, closedHeight + chapterHeight * i, w - (44 + indent), chapterHeight);

    // The strip is 6 wide with a margin of 4; the min and max calls keep it from going negative in
    // a tiny row.
    const int sx = std::min(w, 4);
    strip = { sx, 4, std::max(std::min(w - sx, 6), 0), std::max(h - 8, 0) };
    // Right-hand column, at most 200 wide and ending 10 before the row's edge. For w = 400: r =
    // 390, c = 380, cw = 200 and cx = 190, so the labels span 190 to 390.
    const int r = w - (strip.getX() + strip.getWidth());
    const int c = r - std::min(r, 10);
    const int cw = std::min(c, 200);
    const int cx = strip.getX() + strip.getWidth() + c - cw;
    const int formatY = std::min(h, 12);
    formatLabel.setBounds(cx, formatY, cw, std::max(std::min(h - 12, 14), 0));
    const int durationY = std::min(h, 36);
    durationLabel.setBounds(cx, durationY, cw, std::max(std::min(h - 36, 14), 0));
    if (timeReferenceIcon != nullptr)
        timeReferenceIcon->setTransformToFit(juce::Rectangle<float>(362.0f, 26.0f, 19.0f, 19.0f),
                                             juce::RectanglePlacement::centred);
}

// Clicks only change the properties; their signals do the work, so a change made in code takes the
// same path. The check box has already toggled itself, while the expand button keeps no state and
// the property is flipped.
void Recordings::RecordingItem::buttonClicked(juce::Button* b)
{
    if (b == &checkBox)
        isChecked.set(checkBox.getToggleState());
    else if (b == &expandButton)
        isExpanded.set(!isExpanded.get());
}

void Recordings::RecordingItem::editorShown(juce::Label*, juce::TextEditor& editor)
{
    // The filter is a member of the row, so false keeps the editor from deleting it.
    editor.setInputFilter(&nameFilter, false);
}

void Recordings::RecordingItem::editorHidden(juce::Label*, juce::TextEditor& editor)
{
    // The library stores it and hands it back through the selected row's name.
    contents.selectedName.set(editor.getText());
}

void Recordings::RecordingItem::OnNameChanged(const juce::String& n)
{
    // The label goes first, because UpdateDescription reads its text.
    nameLabel.setText(shownDeviceText(n), juce::dontSendNotification);
    UpdateDescription();
}

// Rebuilds the shared list of checked rows from all items, which keeps it in ascending order: rows
// 0, 2 and 5 give {0, 2, 5} and a count of 3. The list and the count are complete before
// selectedIndex changes, so its listeners see the new set.
void Recordings::RecordingItem::OnCheckedChanged(bool checked)
{
    // No notification, or the box would report back through buttonClicked.
    checkBox.setToggleState(checked, juce::dontSendNotification);
    auto& indices = contents.checkedIndices;
    indices.clear();
    for (int i = 0; i < owner.items.size(); ++i)
        if (owner.items[i]->isChecked.get())
            indices.push_back(i);
    owner.checkedCount.set(int(indices.size()));
    // -2 stands for "the checked rows". It is sent even when already set, because the set behind
    // it may have changed. When the last check goes it falls back to -1, while the index of a
    // single selected row is left alone.
    if (!indices.empty())
        contents.selectedIndex.setAlways(-2);
    else if (contents.selectedIndex.get() == -2)
        contents.selectedIndex.set(-1);
    owner.repaint();
}

// While any row is checked, this one is closed, cannot be expanded and cannot be renamed. A
// negative lastCheckedCount means no count was handled yet, so the first call goes through; after
// that 0 to 1 and 1 to 0 act and 3 to 4 returns early.
void Recordings::RecordingItem::OnCheckedCountChanged(int count)
{
    // Only the step between none and some checked changes anything; "All"
    // on many rows would otherwise touch every row once per row.
    if (lastCheckedCount >= 0 && (lastCheckedCount > 0) == (count > 0))
    {
        lastCheckedCount = count;
        return;
    }
    lastCheckedCount = count;
    // At 0 the name can again be edited by double click, for show recordings only. A row closed by
    // checking does not open again by itself.
    expandButton.setEnabled(count == 0);
    if (count > 0)
    {
        nameLabel.setEditable(false, false);
        isExpanded.set(false);
    }
    else
        nameLabel.setEditable(false, renamable, false);
}

void Recordings::RecordingItem::OnExpandedChanged(bool open)
{
    setTriangleImages(expandButton, open, true);
    // Measures the first step from now, not from the end of an earlier animation. Reversing
    // halfway carries on from the height reached so far.
    stepStartMs = owner.GetClock().nowMs();
    timer.start(animationMs);
}

// Moves the height by the time elapsed since the last step, so the speed does not depend on how
// punctual the timer is. The chapters' total height is covered in about 150 ms: for 90 pixels that
// is 0.6 per ms, and a 16 ms step adds int(9.6) = 9.
void Recordings::RecordingItem::timerCallback()
{
    const int n = GetNumChapters();
    const double distance = chapterHeight * n;
    const bool open = isExpanded.get();
    const double speed = (open ? distance : -distance) / 150.0;
    const auto now = owner.GetClock().nowMs();
    int height = getHeight() + int(double(now - stepStartMs) * speed);
    const int target = GetTargetHeight();
    // A step that reaches or passes the target ends exactly on it. A closed row still at height 0
    // passes this test on its first tick and gets its closed height at once.
    if ((open && height >= target) || (!open && height <= target))
    {
        timer.stop();
        height = target;
    }
    stepStartMs = now;
    setBounds(getX(), getY(), getWidth(), height);
}

// Joins the texts as shown on the labels, so it must run again whenever one of them changes.
void Recordings::RecordingItem::UpdateDescription()
{
    setDescription(nameLabel.getText() + " " + dateLabel.getText() + " " + durationLabel.getText() + " "
                   + formatLabel.getText());
}

// --------------------------------------------------------------- ShowItem

Recordings::ShowItem::ShowItem(const juce::String& name, int icon)
    : showName(name), picture(icon >= 0 && icon <= 35 ? CreateDeviceImage(icon) : nullptr)
{
    expandButton.setEdgeIndent(10);
    expandButton.onClick = [this] { isExpanded.set(!isExpanded.get()); };
    addAndMakeVisible(expandButton);
    connection = isExpanded.changed.connect([this](bool open) { OnExpandedChanged(open); });
    // Called directly because the signal reports changes only; it gives the button its first
    // images, the open triangle.
    OnExpandedChanged(true);
}

void Recordings::ShowItem::OnExpandedChanged(bool open)
{
    // This button is not disabled here, so three images are enough.
    setTriangleImages(expandButton, open, false);
}

void Recordings::ShowItem::resized()
{
    // At the left edge when there is room, otherwise centred on the width: a row 20 wide puts the
    // 30-wide button at -5.
    expandButton.setBounds(getWidth() >= 30 ? 0 : -(30 - getWidth()) / 2, (getHeight() - 30) / 2, 30, 30);
}

void Recordings::ShowItem::paint(juce::Graphics& g)
{
    // The picture is null for an icon number outside 0 to 35. Its space from 35 to 75 then stays
    // blank, and the name starts at 85 either way, so names line up across shows.
    if (picture != nullptr)
        picture->drawWithin(g, juce::Rectangle<float>(35.0f, float((getHeight() - 40) / 2), 40.0f, 40.0f),
                            juce::RectanglePlacement::centred, 1.0f);
    g.setFont(getAppFont(0, 16.0f));
    g.setColour(juce::Colour(0xffffffff));
    g.drawText(shownDeviceText(showName), juce::Rectangle<int>(85, 0, getWidth() - 85, getHeight()),
               juce::Justification::centredLeft, true);
}
