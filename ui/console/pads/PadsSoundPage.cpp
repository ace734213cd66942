/*
 * Edits the selected pad's sound: a file comes in by drop or chooser, goes out to a folder, and
 * gets play, loop and replay settings. The page and its three option buttons each follow
 * selectedPadIndex themselves and listen to the pad's record; option clicks write that record.
 * Files go to the PadAssigner with the pad number taken when the action starts, because choosers
 * and confirmations answer later. dragOver switches the page between its normal layout and a drop
 * view. File drops are turned off while a chooser is open.
 */
#include "ui/console/pads/PadsSoundPage.h"

#include "session/PadAssigner.h"
#include "session/Session.h"
#include "session/SessionInfo.h"
#include "ui/common/AppFont.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

namespace {

using Pad = MxSyncTypes::Pad;

// Our own drawings at the view boxes the page is laid out for; each spans
// its view box (the empty rectangle), so that its bounds give the ratio.
const char* const dropSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 38 31">
<rect width="38" height="31" fill="none"/>
<path fill="none" stroke="#FFFFFF" stroke-width="2.5" d="M19 3v18M11 13l8 8 8-8M3 20v8h32v-8"/></svg>)";
const char* const chooseSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 37 31">
<rect width="37" height="31" fill="none"/>
<path fill="none" stroke="#FFFFFF" stroke-width="2.5" d="M2 4h11l3 3h19v21H2z"/></svg>)";
const char* const exportSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 38 31">
<rect width="38" height="31" fill="none"/>
<path fill="none" stroke="#FFFFFF" stroke-width="2.5" d="M19 21V3M11 11l8-8 8 8M3 20v8h32v-8"/></svg>)";

// One look of an option button: its icon, whether black is drawn white, and
// its caption. Rows by value: play mode 0 to 2, then a flag's false and true.
struct OptionLook
{
    const char* svg;
    bool recolour;
    const char* caption;
};

// The row number is the pad's play mode value, so the order here must follow those values. Art
// drawn in black has recolour true; art already white has it false.
const OptionLook playModeLooks[] = {
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 62 52">
<rect width="62" height="52" fill="none"/>
<rect fill="none" stroke="#000000" stroke-width="4" x="2" y="14" width="58" height="24" rx="12"/>
<circle fill="#000000" cx="46" cy="26" r="8"/></svg>)",
      true, "Toggle" },
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 25">
<rect width="30" height="25" fill="none"/>
<path fill="#FFFFFF" d="M9 2h4v11h2V4h4v9h2V7h4v11q0 5-6 5h-5q-4 0-7-5L2 12l3-2 4 4z"/></svg>)",
      false, "Hold" },
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 44 47">
<rect width="44" height="47" fill="none"/>
<path fill="#000000" d="M8 4l30 19.5L8 43z"/></svg>)",
      true, "One Shot" },
};
const OptionLook loopLooks[] = {
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 59 52">
<rect width="59" height="52" fill="none"/>
<path fill="none" stroke="#000000" stroke-width="4" d="M14 14h31q10 0 10 12t-10 12H14Q4 38 4 26t10-12M6 48L53 4"/></svg>)",
      true, "Loop Off" },
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 31 15">
<rect width="31" height="15" fill="none"/>
<path fill="none" stroke="#FFFFFF" stroke-width="2" d="M8 2h15q6 0 6 5.5T23 13H8q-6 0-6-5.5T8 2"/></svg>)",
      false, "Loop" },
};
const OptionLook replayLooks[] = {
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 49 33">
<rect width="49" height="33" fill="none"/>
<path fill="none" stroke="#000000" stroke-width="4" d="M2 16.5h38M30 5l12 11.5L30 28"/></svg>)",
      true, "Continue" },
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 23 18">
<rect width="23" height="18" fill="none"/>
<path fill="none" stroke="#FFFFFF" stroke-width="2" d="M4 9a7 7 0 1 0 2-5M2 1v5h5"/></svg>)",
      false, "Replay" },
};

// What one kind of option button needs to show any of its values: the table of looks, its length
// as the bound for show(), the row whose icon stands until a pad is bound, and the texts put
// before and after the caption for the description and the announcement.
struct OptionKind
{
    const OptionLook* looks;
    int rows;
    int initialRow;
    const char* describe;
    const char* announceTail;
};
// Indexed by an OptionButton's kind, so the rows must stand in the order of that enum.
const OptionKind optionKinds[] = {
    { playModeLooks, 3, 1, "Pad Play Mode: ", " mode set" },
    { loopLooks, 2, 1, "Loop mode: ", " mode set." },
    { replayLooks, 2, 1, "Replay mode: ", " mode set." },
};

// Returns null when the drawing cannot be made; the paint methods test for that and leave the icon
// out.
std::unique_ptr<juce::Drawable> drawable(const char* svg, bool recolour)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr && recolour)
        d->replaceColour(GetUIColour(0), GetUIColour(1));
    return d;
}

// Drops any fraction of the font's height, so text boxes get whole pixels.
int fontHeight(float height)
{
    return int(getAppFont(0, height).getHeight());
}

// Walks up to the top-level component, so disabling the page as a whole also dims the buttons on
// it.
bool enabledWithParents(const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (!p->isEnabled())
            return false;
    return true;
}

} // namespace

PadsSoundPage::FileButton::FileButton(const char* svg, juce::String text, bool dim)
    : juce::Button({}), caption(std::move(text)), icon(drawable(svg, false)), dimWhenDisabled(dim)
{
}

void PadsSoundPage::FileButton::resized()
{
    // Icon and text use the same offsets (34 down, 30 high, 17 between) as the drop icon and label
    // in PadsSoundPage::resized(), which keeps the three columns level. A button 166 x 128 gets an
    // inset of 64, an icon 38 wide from y 34 to 64, and its text at 81. Lower buttons shrink the
    // icon, down to a height of 0.
    const int w = getWidth(), h = getHeight();
    const int inset = (w - 37) / 2;
    iconBounds = { inset, std::min(h, 34), std::max(w - 2 * inset, 0), std::max(std::min(h - 34, 30), 0) };
    textBounds = { 0, iconBounds.getBottom() + 17, w, fontHeight(14.0f) };
}

void PadsSoundPage::FileButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // Disabled wins over pressed, and only for a button made with dim. For the text, 0.3 becomes
    // an alpha of 77 and 0.5 one of 128.
    const float opacity = dimWhenDisabled && !enabledWithParents(*this) ? 0.3f : down ? 0.5f : 1.0f;
    if (icon != nullptr)
        icon->drawWithin(g, iconBounds.toFloat(), juce::RectanglePlacement::centred, opacity);
    g.setColour(GetUIColour(64).withAlpha(juce::uint8(std::lround(opacity * 255.0f))));
    g.setFont(getAppFont(0, 14.0f));
    g.drawText(caption, textBounds, juce::Justification::centred, true);
}

// Choosing a file needs no sound on the pad, so this button does not dim, while export does.
PadsSoundPage::ChooseFileButton::ChooseFileButton() : FileButton(chooseSvg, juce::translate("Choose File"), false) {}
PadsSoundPage::ExportButton::ExportButton() : FileButton(exportSvg, "Export", true) {}

// Sets up what the option buttons share and follows the selection. The first OnSelectedPadChanged
// is left to the derived constructors, because it calls bind(), and a virtual call from here would
// not reach their versions.
PadsSoundPage::OptionButton::OptionButton(Kind k, MxSyncTypes::SoundPads& p, Property_Base<int>& selectedPadIndex)
    : juce::Button({}), kind(k), pads(p)
{
    setOpaque(false);
    caption.setFont(getAppFont(0, 19.0f));
    caption.setColour(juce::Label::textColourId, GetUIColour(64));
    caption.setJustificationType(juce::Justification::centred);
    caption.setEditable(false);
    // Clicks on the caption must fall through to the button, and a screen reader should meet one
    // element, the button with its description, instead of two.
    caption.setInterceptsMouseClicks(false, false);
    caption.setAccessible(false);
    addAndMakeVisible(caption);
    const auto& look = optionKinds[kind].looks[optionKinds[kind].initialRow];
    icon = drawable(look.svg, look.recolour);
    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
}

PadsSoundPage::OptionButton::~OptionButton()
{
    selectionLink.disconnect();
}

void PadsSoundPage::OptionButton::OnSelectedPadChanged(int n)
{
    // unbind() works on the pad member, so it has to run before the member moves to the new pad.
    if (pad != nullptr)
        unbind();
    // Without a pad the button keeps its last look; the page disables it in UpdateButtons.
    pad = pads.GetPad(n);
    if (pad != nullptr)
        bind();
}

// Switches the button to one row of its table: icon, caption, announcement and description. A
// value from the console outside the table is ignored and the last look stays. Row 1 of the play
// modes gives the caption "Hold", announces "Hold mode set" and describes itself as "Pad Play
// Mode: Hold", each text passed through translate() as a whole, so translations must be keyed by
// the joined text.
void PadsSoundPage::OptionButton::show(int row)
{
    const auto& k = optionKinds[kind];
    if (row < 0 || row >= k.rows)
        return;
    const auto& look = k.looks[row];
    icon = drawable(look.svg, look.recolour);
    // Stays 1 when there is no icon or its height is 0, which avoids a division by zero.
    iconRatio = 1.0f;
    if (icon != nullptr && icon->getDrawableBounds().getHeight() > 0.0f)
        iconRatio = icon->getDrawableBounds().getWidth() / icon->getDrawableBounds().getHeight();
    caption.setText(look.caption, juce::dontSendNotification);
    // A button that is not on screen changes silently; otherwise a hidden page would speak at each
    // change.
    if (isShowing())
        widgetAnnouncer().announce(juce::translate(juce::String(look.caption) + k.announceTail).toStdString(),
                                   AccessibilityAnnouncer::Priority::medium);
    setDescription(juce::translate(juce::String(k.describe) + look.caption));
    // The button's size has not changed, so JUCE would not call this by itself, yet the icon's
    // place can depend on the new ratio and loop state.
    resized();
    repaint();
}

void PadsSoundPage::OptionButton::resized()
{
    const int w = getWidth(), h = getHeight();
    // The caption takes the bottom strip and the icon the height a above it; in a very low button
    // the caption takes all of it.
    const int c = std::min(h, int(std::ceil(caption.getFont().getHeight())));
    caption.setBounds(0, h - c, w, c);
    const int a = h - c;
    if (kind == loop)
    {
        // The side margin is 15 percent of the width, and the top margin follows from the icon's
        // ratio. At a width of 87, mx is 13; the "Loop Off" icon (59 x 52) gives my 11, the
        // flatter "Loop" icon (31 x 15) gives 6.
        const int mx = int(std::floor(w * 0.15));
        const int my = int(std::floor(mx / iconRatio));
        iconBounds = { mx, my, std::max(w - 2 * mx, 0), std::max(a - 2 * my, 0) };
        // While looping the icon is 6 smaller on each side, so at a width of 87 it starts at x 19
        // and is 49 wide.
        if (pad != nullptr && pad->padLoop.Get())
            iconBounds = { iconBounds.getX() + 6, iconBounds.getY() + 6, std::max(iconBounds.getWidth() - 12, 0),
                           std::max(iconBounds.getHeight() - 12, 0) };
        return;
    }
    // With a width of 87 and a of 56 the margin is 9 for play mode and 14 for replay.
    const int m = int(std::floor(std::min(a, w) * (kind == playMode ? 0.175 : 0.25)));
    iconBounds = { m, m, std::max(w - 2 * m, 0), std::max(a - 2 * m, 0) };
}

void PadsSoundPage::OptionButton::paintButton(juce::Graphics& g, bool, bool)
{
    if (icon != nullptr)
        icon->drawWithin(g, iconBounds.toFloat(), juce::RectanglePlacement::centred,
                         enabledWithParents(*this) ? 1.0f : 0.4f);
}

// A click steps through the modes 0, 1, 2 and back to 0; a value out of range also goes to 0.
PadsSoundPage::HoldButton::HoldButton(MxSyncTypes::SoundPads& p, Property_Base<int>& s) : OptionButton(playMode, p, s)
{
    onClick = [this] {
        if (pad == nullptr)
            return;
        const int m = int(pad->padPlayMode.Get());
        const auto next = Pad::PlayModeIds(m >= 0 && m < 2 ? m + 1 : 0);
        pad->padPlayMode.Set(next);
        // Leaving toggle mode turns replay on, because UpdateButtons enables the replay button in
        // toggle mode only and the user could not set it afterwards.
        if (next != Pad::playModeToggle && !pad->padReplay.Get())
            pad->padReplay.Set(true);
    };
    OnSelectedPadChanged(s.get());
}

// Must unbind here and not in the base: once this destructor is done, the base can no longer reach
// this class's unbind().
PadsSoundPage::HoldButton::~HoldButton()
{
    if (pad != nullptr)
        unbind();
}

void PadsSoundPage::HoldButton::bind()
{
    pad->padPlayMode.AddListener(this);
    // Adding a listener is followed by a call by hand, so that the button shows the pad's present
    // mode at once.
    OnChanged(pad->padPlayMode);
}

void PadsSoundPage::HoldButton::unbind()
{
    pad->padPlayMode.RemoveListener(this);
}

void PadsSoundPage::HoldButton::OnChanged(SyncPropertyBase<Pad::PlayModeIds>& p)
{
    show(int(p.Get()));
}

// Serves both loop and replay; the kind picks the property in flag() and the table in show().
PadsSoundPage::FlagButton::FlagButton(Kind k, MxSyncTypes::SoundPads& p, Property_Base<int>& s) : OptionButton(k, p, s)
{
    onClick = [this] {
        if (pad != nullptr)
            flag().Set(!flag().Get());
    };
    OnSelectedPadChanged(s.get());
}

PadsSoundPage::FlagButton::~FlagButton()
{
    if (pad != nullptr)
        unbind();
}

// Needs a bound pad, since it reads the pad member without a test; the callers check first or run
// only while one is bound.
SyncProperty<bool>& PadsSoundPage::FlagButton::flag() const
{
    return kind == loop ? pad->padLoop : pad->padReplay;
}

void PadsSoundPage::FlagButton::bind()
{
    flag().AddListener(this);
    OnChanged(flag());
}

void PadsSoundPage::FlagButton::unbind()
{
    flag().RemoveListener(this);
}

void PadsSoundPage::FlagButton::OnChanged(SyncPropertyBase<bool>& p)
{
    // false is row 0 and true row 1, as in the tables of looks.
    show(p.Get() ? 1 : 0);
}

PadsSoundPage::PadsSoundPage(MxSyncTypes::SoundPads& p, Property_Base<int>& selected, juce::AudioFormatManager& f,
                             Session& s, Property_Base<BaseSessionInfo::UID>& device, PadAssigner& a,
                             sigslot::signal<std::function<void()>>& replace, Property_Base<bool>& drops,
                             Property_Base<int>& pending)
    : lastExportFolder(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)),
      pads(p),
      selectedPadIndex(selected),
      formats(f),
      session(s),
      currentDevice(device),
      assigner(a),
      replaceRequested(replace),
      fileDropsEnabled(drops),
      pendingAssignPad(pending),
      dropIcon(drawable(dropSvg, false))
{
    // The buttons must exist before OnSelectedPadChanged and OnDragHoverChanged run at the end, as
    // both use them without a null test.
    chooseFileButton = std::make_unique<ChooseFileButton>();
    exportButton = std::make_unique<ExportButton>();
    holdButton = std::make_unique<HoldButton>(pads, selectedPadIndex);
    loopButton = std::make_unique<LoopButton>(pads, selectedPadIndex);
    replayButton = std::make_unique<ReplayButton>(pads, selectedPadIndex);
    chooseFileButton->setDescription("Choose file");
    exportButton->setDescription("Export sound");
    // Only the two file buttons report to buttonClicked; the option buttons handle their clicks in
    // their own onClick.
    for (auto* b :
         { static_cast<juce::Button*>(chooseFileButton.get()), static_cast<juce::Button*>(exportButton.get()) })
        b->addListener(this);
    for (auto* b : { static_cast<juce::Button*>(chooseFileButton.get()), static_cast<juce::Button*>(exportButton.get()),
                     static_cast<juce::Button*>(holdButton.get()), static_cast<juce::Button*>(loopButton.get()),
                     static_cast<juce::Button*>(replayButton.get()) })
        addAndMakeVisible(*b);

    dropLabel.setFont(getAppFont(0, 14.0f));
    dropLabel.setColour(juce::Label::textColourId, GetUIColour(64));
    dropLabel.setText(juce::translate("Drag & Drop"), juce::dontSendNotification);
    dropLabel.setJustificationType(juce::Justification::centred);
    dropLabel.setEditable(false);
    dropLabel.setInterceptsMouseClicks(false, false);
    dropLabel.setDescription(
        juce::translate("Drag and Drop an audio file to the Sound Pad Page or directly to a Sound Pad."));
    addAndMakeVisible(dropLabel);

    // Both signals report later changes only, so the present selection and hover state are applied
    // by hand after connecting.
    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    hoverLink = dragOver.changed.connect([this](bool h) { OnDragHoverChanged(h); });
    OnSelectedPadChanged(selectedPadIndex.get());
    OnDragHoverChanged(dragOver.get());
}

PadsSoundPage::~PadsSoundPage()
{
    selectionLink.disconnect();
    hoverLink.disconnect();
    unbind();
}

// Takes off both listeners that OnSelectedPadChanged added and lets the pad go. With no pad bound
// it does nothing.
void PadsSoundPage::unbind()
{
    if (pad == nullptr)
        return;
    pad->padPlayMode.RemoveListener(this);
    pad->padFilePath.RemoveListener(this);
    pad.reset();
}

// Moves the page's listeners to the new pad. The buttons are updated even when there is no such
// pad, which disables all but the file chooser.
void PadsSoundPage::OnSelectedPadChanged(int n)
{
    unbind();
    if ((pad = pads.GetPad(n)) != nullptr)
    {
        pad->padPlayMode.AddListener(this);
        pad->padFilePath.AddListener(this);
    }
    UpdateButtons();
}

// Derives which buttons work from the pad's file path and play mode. A pad with a sound has loop
// and replay in toggle mode, loop alone in hold mode and neither in one shot. A pad without a
// sound leaves only the file chooser enabled.
void PadsSoundPage::UpdateButtons()
{
    const bool hasSound = pad != nullptr && pad->padFilePath.Get().isNotEmpty();
    const int mode = pad != nullptr ? int(pad->padPlayMode.Get()) : int(Pad::playModeHold);
    chooseFileButton->setEnabled(true);
    exportButton->setEnabled(hasSound);
    holdButton->setEnabled(hasSound);
    loopButton->setEnabled(hasSound && mode != Pad::playModeOneShot);
    replayButton->setEnabled(hasSound && mode == Pad::playModeToggle);
    // Loop's icon is inset while looping.
    loopButton->resized();
    repaint();
}

// The buttons and the label make way for the drop view. resized() lays out differently by
// dragOver, so it has to be called here although the size is the same.
void PadsSoundPage::OnDragHoverChanged(bool hovering)
{
    for (auto* c :
         { static_cast<juce::Component*>(chooseFileButton.get()), static_cast<juce::Component*>(exportButton.get()),
           static_cast<juce::Component*>(holdButton.get()), static_cast<juce::Component*>(loopButton.get()),
           static_cast<juce::Component*>(replayButton.get()), static_cast<juce::Component*>(&dropLabel) })
        c->setVisible(!hovering);
    resized();
    repaint();
}

// Accepts a drag only while drops are enabled, the current device is known, is in transfer mode
// and has a console text, and the drag is a single existing, non-empty file whose extension
// belongs to a registered audio format. Only the extension is checked here; the contents are not
// read.
bool PadsSoundPage::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (!fileDropsEnabled.get())
        return false;
    auto* record = session.FindDevice(currentDevice.get());
    if (record == nullptr || int(record->info.console.transferMode.get()) != padTransferMode
        || record->info.console.consoleText.get().isEmpty())
        return false;
    // The path is tested before a juce::File is built from it, as that class expects an absolute
    // path.
    if (files.size() != 1 || !juce::File::isAbsolutePath(files[0]))
        return false;
    const juce::File f(files[0]);
    return f.existsAsFile() && f.getSize() > 0 && formats.findFormatForFileExtension(f.getFileExtension()) != nullptr;
}

void PadsSoundPage::fileDragEnter(const juce::StringArray& files, int, int)
{
    // The name is stored before dragOver is set, because that change makes the page show its drop
    // view, which draws the name.
    draggedName = files.isEmpty() ? juce::String() : juce::File(files[0]).getFileNameWithoutExtension();
    dragOver.set(true);
}

void PadsSoundPage::fileDragExit(const juce::StringArray&)
{
    draggedName = {};
    dragOver.set(false);
}

void PadsSoundPage::filesDropped(const juce::StringArray& files, int, int)
{
    // Ends the drop view first, so the buttons come back even when nothing is assigned.
    dragOver.set(false);
    if (files.isEmpty())
        return;
    // The pad as it is now: a confirmation later must not follow a selection
    // the console may have moved meanwhile.
    const int padNumber = selectedPadIndex.get();
    if (padNumber < 0)
        return;
    pendingAssignPad.set(padNumber);
    const auto existing = pads.GetPad(padNumber);
    if (existing != nullptr && existing->padFilePath.Get().isNotEmpty())
    {
        // A pad that already has a sound is not overwritten directly: the assignment is handed
        // over as a function to be run on confirmation. It carries the pad number and the path by
        // value and does nothing if the page is gone by then.
        replaceRequested([page = juce::Component::SafePointer<PadsSoundPage>(this), padNumber, path = files[0]] {
            if (page != nullptr)
                page->assign(padNumber, path);
        });
        return;
    }
    assign(padNumber, files[0]);
}

void PadsSoundPage::assign(int padNumber, const juce::String& path)
{
    // Stops numbers outside 0 to maxPads - 1 before they reach the assigner.
    if (padNumber < 0 || padNumber >= PadAssigner::maxPads)
        return;
    assigner.AssignFile(currentDevice.get(), padNumber, path);
}

void PadsSoundPage::buttonClicked(juce::Button* b)
{
    if (b == chooseFileButton.get())
        chooseFile();
    else if (b == exportButton.get())
        exportSound();
}

void PadsSoundPage::chooseFile()
{
    // Taken now, so that the file goes to the pad selected at the click even if the selection
    // moves while the chooser is open.
    const int padNumber = selectedPadIndex.get();
    if (padNumber < 0)
        return;
    fileDropsEnabled.set(false);
    folderChooser().chooseFile(
        juce::translate("Please select a file to import"),
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), formats.getWildcardForAllFormats(),
        [page = juce::Component::SafePointer<PadsSoundPage>(this), padNumber](const juce::File& f) {
            if (page == nullptr)
                return;
            // A result that is not an existing file, such as that of a cancelled chooser, assigns
            // nothing; drops are still turned on again below.
            if (f.existsAsFile())
            {
                page->pendingAssignPad.set(padNumber);
                page->assign(padNumber, f.getFullPathName());
            }
            page->fileDropsEnabled.set(true);
        });
}

// Has no check of its own for a pad with a sound; it relies on UpdateButtons, which enables the
// export button only for one.
void PadsSoundPage::exportSound()
{
    const int padNumber = selectedPadIndex.get();
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // Starts in the folder of the last export, or in the documents folder when that one has been
    // removed meanwhile.
    const auto start = lastExportFolder != juce::File() && lastExportFolder.exists() ? lastExportFolder : documents;
    fileDropsEnabled.set(false);
    folderChooser().chooseFolder(
        juce::translate("EXPORT_DIRECTORY_CHOOSER"), start,
        [page = juce::Component::SafePointer<PadsSoundPage>(this), padNumber, documents](const juce::File& folder) {
            if (page == nullptr)
                return;
            // An empty File means that no folder was chosen.
            if (folder != juce::File())
            {
                // Only a folder that exists is remembered for next time; the export itself is
                // given the chosen folder in either case.
                page->lastExportFolder = folder.exists() ? folder : documents;
                page->assigner.ExportPadFile(page->currentDevice.get(), padNumber, folder);
            }
            page->fileDropsEnabled.set(true);
        });
}

void PadsSoundPage::resized()
{
    const int w = getWidth(), h = getHeight();
    // The drop view has just an icon above the middle and the file's name below it. On a page of
    // 700 x 500 the icon is at (320, 139), and with a font height of 19 the name starts at y 260.
    if (dragOver.get())
    {
        const int f = fontHeight(19.0f);
        iconBounds = { w / 2 - 30, h / 2 - 111, 60, 74 };
        nameBounds = { 0, h / 2 + f - f / 2, w, f };
        return;
    }
    auto area = getLocalBounds();
    area.removeFromTop(std::min(h, 132));
    // Centres a zone about 499 wide, split in three columns. At a width of 700, d is 100, the zone
    // is 500 wide and t is 166; the export button takes the remaining 168.
    const int d = (w - 499) / 2;
    dropZone = area.removeFromTop(128).withTrimmedLeft(d).withTrimmedRight(d);
    const int t = dropZone.getWidth() / 3;
    auto zone = dropZone;
    chooseFileButton->setBounds(zone.removeFromLeft(t));
    // The middle column is no button: it holds the painted drop icon and the label under it.
    auto middle = zone.removeFromLeft(t);
    exportButton->setBounds(zone);
    middle.removeFromTop(34);
    const int inset = (t - 37) / 2;
    iconBounds = middle.removeFromTop(30).withTrimmedLeft(inset).withTrimmedRight(inset);
    middle.removeFromTop(17);
    dropLabel.setBounds(middle.removeFromTop(fontHeight(14.0f)));
    area.removeFromTop(39);
    auto row = area.removeFromTop(75).withTrimmedLeft(174).withTrimmedRight(174);
    // Spreads three buttons of 87 (261 together) over the row. At a page width of 700 the row is
    // 352 wide and gap is 45, so the buttons start at 174, 306 and 438.
    const int gap = (row.getWidth() - 261) / 2;
    for (auto* b : { static_cast<juce::Component*>(holdButton.get()), static_cast<juce::Component*>(loopButton.get()),
                     static_cast<juce::Component*>(replayButton.get()) })
    {
        b->setBounds(row.removeFromLeft(87));
        row.removeFromLeft(gap);
    }
}

void PadsSoundPage::paint(juce::Graphics& g)
{
    // While a file hovers, the shaded area grows from the drop zone to the whole page.
    const auto fill = dragOver.get() ? getLocalBounds() : dropZone;
    g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(133).withAlpha(juce::uint8(0x4C)), float(fill.getY()),
                                                     GetUIColour(134).withAlpha(juce::uint8(0x4C)),
                                                     float(fill.getBottom())));
    g.fillRoundedRectangle(fill.toFloat(), 4.0f);
    // Drawn in both views; resized() has set iconBounds for the one that is showing.
    if (dropIcon != nullptr)
        dropIcon->drawWithin(g, iconBounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    if (dragOver.get())
    {
        g.setColour(GetUIColour(64));
        g.setFont(getAppFont(0, 14.0f));
        g.drawText(shownDeviceText(draggedName), nameBounds, juce::Justification::centred, true);
    }
}
