/*
 * Edits the censor sound of the selected pad, either a beep or a custom file, and previews that
 * file. The page listens to the bound pad's record and refreshes its controls from there, so a
 * click changes the record or calls the assigner instead of restyling the choice buttons. The
 * preview runs on a player the page does not own, and previewFile marks the file the page has put
 * there. Player signals count only while that mark matches the player's files. Whatever replaces
 * the pad, its sound or its action must stop the preview first.
 */
#include "ui/console/pads/CensorPage.h"

#include "audio/playback/FilePlayer.h"
#include "common/ThreadChecks.h"
#include "session/PadAssigner.h"
#include "session/Session.h"
#include "session/SessionInfo.h"
#include "ui/common/AppFont.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using Pad = MxSyncTypes::Pad;

// Our own drawings at the view boxes the buttons are laid out for.
const char* const folderSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 23 20">
<path fill="#FFFFFF" d="M0 2.5Q0 1 1.5 1h6l2 2.5h12Q23 3.5 23 5v12.5Q23 19 21.5 19h-20Q0 19 0 17.5z"/></svg>)";
// White already: recolouring reaches solid fills only, not a gradient's stops.
const char* const playSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 21 22">
<defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="22" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0.75"/></linearGradient></defs>
<path fill="url(#f)" d="M2 1.5Q2 0 3.3 0.8l16.4 9.4q1.3 0.8 0 1.6L3.3 21.2Q2 22 2 20.5z"/></svg>)svg";
// A solid fill, so SetPlaying() can recolour it, unlike the gradient of the play icon.
const char* const stopSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 66 67">
<rect x="0" y="0.5" width="66" height="66" rx="8" fill="#FFFFFF"/></svg>)";

// One row per action button kind: icon, icon size, caption, description.
struct ActionKind
{
    // May be null for a button without an icon; drawable() then returns null and painting skips
    // it.
    const char* svg;
    int iconWidth, iconHeight;
    const char* caption;
    const char* describe;
};
// The row order must follow the button kinds, because ActionButton uses its kind directly as an
// index here.
const ActionKind actionKinds[] = {
    { folderSvg, 22, 19, "", "Load sound file." },
    { playSvg, 21, 22, "", "Play" },
    { nullptr, 0, 0, "Clear", "Clear sound file." },
};

const char* const describeText = "While pressed, a sound will play and all channels will be muted.";

// Divides each colour channel's distance from 255 by 1.4 and keeps alpha: 45 is 210 away, 210 /
// 1.4 = 150, giving 105.
juce::Colour brightened(juce::Colour c)
{
    const auto f = [](juce::uint8 v) { return juce::uint8(255 - (255 - v) / 1.4f); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

// Divides each colour channel by 1.1, dropping the fraction, and keeps alpha: 255 becomes 231 and
// 0 stays 0. Used for a pressed button's face.
juce::Colour darkened(juce::Colour c)
{
    const auto f = [](juce::uint8 v) { return juce::uint8(v / 1.1f); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

void fillFace(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, float corner)
{
    g.setGradientFill(juce::ColourGradient::vertical(top, r.getY(), brightened(top), r.getBottom()));
    g.fillRoundedRectangle(r, corner);
}

void setUpCaption(juce::Label& l, const juce::String& text)
{
    l.setText(text, juce::dontSendNotification);
    l.setFont(getAppFont(0, 15.0f));
    l.setJustificationType(juce::Justification::centred);
    l.setColour(juce::Label::textColourId, GetUIColour(64));
    l.setEditable(false);
    l.setInterceptsMouseClicks(false, false);
}

std::unique_ptr<juce::Drawable> drawable(const char* svg)
{
    return svg == nullptr ? nullptr : createDrawableFromSvg(svg);
}

// Walks up to the top-level component, so a control inside a disabled parent is dimmed as well.
bool enabledWithParents(const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (!p->isEnabled())
            return false;
    return true;
}

// The real path, "" when it cannot be resolved.
juce::String realPath(const juce::String& path)
{
    // realpath() follows links, removes ".." parts and needs a buffer of PATH_MAX bytes. It fails
    // when part of the path does not exist, so a missing file ends up as an empty string.
    char resolved[PATH_MAX];
    if (::realpath(path.toRawUTF8(), resolved) == nullptr)
        return {};
    return juce::String::fromUTF8(resolved);
}

bool isRegularFile(const juce::String& path)
{
    // stat() follows links, so a link to a regular file passes, while a folder or a missing path
    // does not.
    struct stat st = {};
    return ::stat(path.toRawUTF8(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

CensorPage::CensorButton::CensorButton(bool c) : juce::Button({}), custom(c)
{
    setUpCaption(label, custom ? "Custom" : "Beep Tone");
    label.setAccessible(false);
    addAndMakeVisible(label);
    setDescription(label.getText());
    SetSelected(false);
}

// Changes the look alone. The choice itself lives in the pad's record, and OnChanged() passes it
// on to both buttons.
void CensorPage::CensorButton::SetSelected(bool s)
{
    selected = s;
    colour = GetUIColour(s ? 113 : 112);
    label.setColour(juce::Label::textColourId, GetUIColour(s ? 65 : 64));
    repaint();
}

void CensorPage::CensorButton::resized()
{
    label.setBounds(getLocalBounds());
}

void CensorPage::CensorButton::paintButton(juce::Graphics& g, bool, bool)
{
    fillFace(g, getLocalBounds().toFloat(), colour, 3.5f);
}

CensorPage::ActionButton::ActionButton(int k) : juce::Button({}), kind(k), colour(GetUIColour(112))
{
    const auto& row = actionKinds[kind];
    icon = drawable(row.svg);
    if (kind == play && icon != nullptr)
        icon->replaceColour(GetUIColour(0), GetUIColour(1));
    setUpCaption(label, row.caption);
    label.setAccessible(false);
    // Load and play show an icon, so their label is never added as a child.
    if (kind == clear)
        addAndMakeVisible(label);
    setDescription(row.describe);
}

void CensorPage::ActionButton::SetPlaying(bool p)
{
    if (kind != play)
        return;
    playing = p;
    // Loaded afresh on each change, because recolouring alters the drawable itself and the two
    // states use different drawings.
    icon = drawable(p ? stopSvg : playSvg);
    if (icon != nullptr)
        icon->replaceColour(GetUIColour(p ? 1 : 0), GetUIColour(p ? 0 : 1));
    colour = GetUIColour(p ? 113 : 112);
    setDescription(p ? "Stop" : "Play");
    // Announced only while on screen, so a preview that ends with the page hidden stays quiet.
    if (isShowing())
        widgetAnnouncer().announce(getDescription().toStdString(), AccessibilityAnnouncer::Priority::medium);
    repaint();
}

void CensorPage::ActionButton::resized()
{
    if (kind == clear)
    {
        label.setBounds(getLocalBounds());
        return;
    }
    const auto& row = actionKinds[kind];
    // Centres the icon with whole pixels: a 22 x 19 icon in a 118 x 40 button starts at x = 59 -
    // 11 = 48 and y = 20 - 9 = 11.
    iconBounds = { getWidth() / 2 - row.iconWidth / 2, getHeight() / 2 - row.iconHeight / 2, row.iconWidth,
                   row.iconHeight };
}

void CensorPage::ActionButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // Play draws the colour stored by SetPlaying(), so its face shows the playing state and not
    // the press. The other kinds work out their face from the press on every paint.
    if (kind == play)
    {
        fillFace(g, getLocalBounds().toFloat(), colour, 3.0f);
        if (icon != nullptr)
            icon->drawWithin(g, iconBounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    const auto base = GetUIColour(112);
    fillFace(g, getLocalBounds().toFloat(), down ? darkened(base) : base, 3.0f);
    if (kind == load && icon != nullptr)
        icon->drawWithin(g, iconBounds.toFloat(), juce::RectanglePlacement::centred, down ? 0.4f : 1.0f);
}

// The Clear caption is a child label that paints itself, so paintButton() cannot dim it; its alpha
// is changed here instead.
void CensorPage::ActionButton::buttonStateChanged()
{
    if (kind == clear)
        label.setAlpha(isDown() ? 0.4f : 1.0f);
}

CensorPage::CensorScrubber::CensorScrubber()
{
    // The scrubber only displays progress, so clicks pass through it and it cannot be used to
    // seek.
    setInterceptsMouseClicks(false, false);
}

void CensorPage::CensorScrubber::SetPosition(float p)
{
    // The finite check comes first because clamping does not catch NaN, whose comparisons are all
    // false. For example, 1.2 becomes 1, while NaN and infinity become 0.
    position = juce::jlimit(0.0f, 1.0f, std::isfinite(p) ? p : 0.0f);
    // The paths depend on the position as well as the size, so they are rebuilt here and not just
    // repainted.
    resized();
    repaint();
}

void CensorPage::CensorScrubber::resized()
{
    track = { getWidth() / 2.0f - trackWidth / 2.0f, getHeight() / 2.0f - trackHeight / 2.0f, trackWidth, trackHeight };
    played.clear();
    // The played part is rounded on the left and square on the right, where the thumb covers its
    // end.
    played.addRoundedRectangle(track.getX(), track.getY(), position * trackWidth, trackHeight, corner, corner, true,
                               false, true, false);
    thumb.clear();
    // The thumb is centred on the played end, so at 0 and 1 half of it extends beyond the track.
    thumb.addEllipse(track.getX() + position * trackWidth - thumbSize / 2.0f,
                     track.getY() + trackHeight / 2.0f - thumbSize / 2.0f, thumbSize, thumbSize);
}

void CensorPage::CensorScrubber::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(87));
    g.fillRoundedRectangle(track, corner);
    g.setColour(GetUIColour(88));
    g.fillPath(played);
    g.fillPath(thumb);
}

CensorPage::CensorPage(MxSyncTypes::SoundPads& p, Property_Base<int>& selected, juce::AudioFormatManager& f, Session& s,
                       Property_Base<BaseSessionInfo::UID>& device, PadAssigner& a, Property_Base<int>& pending,
                       FilePlayer& fp, sigslot::signal_st<>& stopSignal)
    : lastChosenFile(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)),
      pads(p),
      selectedPadIndex(selected),
      formats(f),
      session(s),
      currentDevice(device),
      assigner(a),
      pendingAssignPad(pending),
      player(fp)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setUpCaption(description, describeText);
    addAndMakeVisible(description);
    for (juce::Button* b : { (juce::Button*) &beepButton, (juce::Button*) &customButton, (juce::Button*) &loadButton,
                             (juce::Button*) &playButton, (juce::Button*) &clearButton })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    addAndMakeVisible(scrubber);
    // The links are made before the first bind, and the current pad is then bound by hand because
    // connecting reports nothing by itself.
    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    playingLink = player.playing.changed.connect([this](bool on) { OnPlayingChanged(on); });
    positionLink = player.progress.changed.connect([this](float at) { OnPositionChanged(at); });
    // Lets code outside the page end the preview through a signal of its own.
    stopLink = stopSignal.connect([this] { StopPreview(); });
    OnSelectedPadChanged(selectedPadIndex.get());
}

CensorPage::~CensorPage()
{
    // The links go first, so stopping the player below cannot call back into a page that is being
    // destroyed. The pad's listeners are removed last.
    selectionLink.disconnect();
    playingLink.disconnect();
    positionLink.disconnect();
    stopLink.disconnect();
    StopPreview();
    unbind();
}

// Must remove exactly the listeners that OnSelectedPadChanged() adds. Resetting boundIndex to -1
// makes the next real selection count as a different pad.
void CensorPage::unbind()
{
    if (pad == nullptr)
        return;
    pad->padType.RemoveListener(this);
    pad->padMixerMode.RemoveListener(this);
    pad->padMixerCensorCustom.RemoveListener(this);
    pad->padFilePath.RemoveListener(this);
    pad.reset();
    boundIndex = -1;
}

void CensorPage::OnSelectedPadChanged(int n)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Another pad selected: this pad's preview would go on with its Stop
    // button gone from the screen.
    if (n != boundIndex)
        StopPreview();
    unbind();
    // Without a record the page stays unbound: the controls keep their last look and
    // buttonClicked() ignores them.
    if ((pad = pads.GetPad(n)) == nullptr)
        return;
    boundIndex = n;
    pad->padType.AddListener(this);
    pad->padMixerMode.AddListener(this);
    pad->padMixerCensorCustom.AddListener(this);
    pad->padFilePath.AddListener(this);
    // One call is enough to fill the page, as this handler updates both choice buttons and then
    // the file controls.
    OnChanged(pad->padMixerCensorCustom);
}

void CensorPage::OnChanged(SyncPropertyBase<bool>&)
{
    if (pad == nullptr)
        return;
    const bool custom = pad->padMixerCensorCustom.Get();
    beepButton.SetSelected(!custom);
    customButton.SetSelected(custom);
    UpdateCustomControls();
}

void CensorPage::OnChanged(SyncPropertyBase<juce::String>&)
{
    if (pad != nullptr)
        UpdateCustomControls();
}

// Any change of pad type ends the preview, whatever the new type is.
void CensorPage::OnChanged(SyncPropertyBase<Pad::PadTypeIds>&)
{
    if (pad != nullptr)
        StopPreview();
}

void CensorPage::OnChanged(SyncPropertyBase<Pad::MixerMode>& mode)
{
    // The censor sound has no business playing on a pad of another action.
    if (pad != nullptr && mode.Get() != Pad::mixerCensor)
        StopPreview();
}

void CensorPage::UpdateCustomControls()
{
    if (pad == nullptr)
        return;
    // Load needs the custom choice; Play and Clear need a file too. With custom chosen and no
    // file, Load is at full strength while the other two are disabled and drawn at 0.4.
    const bool custom = pad->padMixerCensorCustom.Get();
    const bool loaded = pad->padFilePath.Get().isNotEmpty();
    loadButton.setEnabled(custom);
    playButton.setEnabled(custom && loaded);
    clearButton.setEnabled(custom && loaded);
    for (auto* b : { &loadButton, &playButton, &clearButton })
        b->setAlpha(enabledWithParents(*b) ? 1.0f : 0.4f);
    scrubber.setAlpha(custom && loaded ? 1.0f : 0.4f);
    repaint();
}

void CensorPage::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The handlers below rely on this check: choose() and clear() use the pad without testing it
    // again.
    if (pad == nullptr || selectedPadIndex.get() == -1)
        return;
    if (b == &beepButton || b == &customButton)
        choose(b == &customButton);
    else if (b == &loadButton)
        load();
    else if (b == &playButton)
        togglePreview();
    else if (b == &clearButton)
        clear();
}

void CensorPage::choose(bool custom)
{
    // Clicking the choice already in force does nothing, so it does not interrupt a running
    // preview.
    if (pad->padMixerCensorCustom.Get() == custom)
        return;
    StopPreview();
    pad->padMixerCensorCustom.Set(custom);
}

void CensorPage::load()
{
    StopPreview();
    // Copied now because the chooser answers later, when another pad may be selected; the file
    // still goes to the pad it was opened for.
    const int padNumber = boundIndex;
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // The last chosen file may have been moved or deleted since, in which case browsing starts in
    // the documents folder.
    const auto start = lastChosenFile.getFullPathName().isNotEmpty() && lastChosenFile.exists() ? lastChosenFile
                                                                                                : documents;
    folderChooser().chooseFile(juce::translate("Please select a file to import"), start,
                               formats.getWildcardForAllFormats(),
                               [page = juce::Component::SafePointer<CensorPage>(this), padNumber](const juce::File& f) {
                                   // A folder, a file gone meanwhile or a cancel changes nothing.
                                   if (page == nullptr || !f.existsAsFile())
                                       return;
                                   page->lastChosenFile = f;
                                   page->pendingAssignPad.set(padNumber);
                                   page->assigner.AssignFile(page->currentDevice.get(), padNumber, f.getFullPathName());
                               });
}

void CensorPage::togglePreview()
{
    // Both tests are needed: the player may be playing something that is not this page's preview.
    // A preview that is loaded but not playing is started again from the beginning.
    if (IsPreviewing() && player.playing.get())
    {
        player.Stop();
        return;
    }
    if (LoadPreview())
        player.Play();
}

void CensorPage::clear()
{
    // Ends the preview before the assigner clears the file, so the player is not left holding it.
    StopPreview();
    const int padNumber = boundIndex;
    assigner.ClearPadFile(currentDevice.get(), padNumber);
    // Pad indexes start at 0 and names at 1, so index 4 becomes "Mixer5".
    pad->padName.Set("Mixer" + juce::String(padNumber + 1));
}

// Returns the pad's sound file, or an empty string when there is no pad, no device record, no root
// folder or no regular file below that root.
juce::String CensorPage::PreviewPath() const
{
    if (pad == nullptr)
        return {};
    const auto* record = session.FindDevice(currentDevice.get());
    if (record == nullptr)
        return {};
    const auto root = realPath(record->info.console.consoleText.get());
    // The assigner's rule: the pad's own folder and sound name.
    const auto candidate = assigner.GetPadFilePath(currentDevice.get(), boundIndex);
    if (root.isEmpty() || candidate.isEmpty())
        return {};
    const auto resolved = realPath(candidate);
    // Resolved paths are compared, so links and ".." parts cannot hide a file outside the root.
    // The added slash stops a sibling from matching: "/data/pads2/a.wav" starts with "/data/pads"
    // but not with "/data/pads/".
    if (!resolved.startsWith(root + "/") || !isRegularFile(resolved))
        return {};
    return candidate;
}

// The player is the page's only while it holds exactly the file named in previewFile. Once
// something else loads another file there, the page ignores the player and no longer stops it.
bool CensorPage::IsPreviewing() const
{
    return previewFile.isNotEmpty() && player.files.get() == juce::StringArray(previewFile);
}

bool CensorPage::LoadPreview()
{
    const auto path = PreviewPath();
    if (path.isEmpty())
        return false;
    // Not the page's while the player changes files: its stop on the way is no end of a preview.
    previewFile = {};
    // A file the player already holds is not loaded again.
    if (player.files.get() != juce::StringArray(path))
        player.filePath.setAlways(path);
    // Set before the open check, because previewEnded() empties the player only if the file counts
    // as the page's.
    previewFile = path;
    if (!player.IsOpen())
    {
        previewEnded();
        return false;
    }
    // The player keeps its settings between uses, so the position and looping are reset to play
    // the sound once from the start.
    player.SetPosition(0);
    player.loop.set(false);
    // Fades only: a play range the recordings views left would cut the preview.
    player.SetEnvelope(0.0, 0.0001, 0.999, 0.0);
    return true;
}

void CensorPage::previewEnded()
{
    // Must be tested before previewFile is cleared, as the answer depends on it. If the player has
    // moved on to another file, that file is left alone.
    if (IsPreviewing())
        player.filePath.setAlways({});
    previewFile = {};
    scrubber.SetPosition(0.0f);
    // Skipped when the button already shows Play, which avoids announcing it twice.
    if (playButton.playing)
        playButton.SetPlaying(false);
    repaint();
}

void CensorPage::StopPreview()
{
    if (!IsPreviewing())
        return;
    if (player.playing.get())
        player.Stop();
    // Stopping the player may already have led here through OnPlayingChanged(). The second pass is
    // harmless: previewFile is empty, so the player is left alone and the scrubber is simply set
    // to 0 again.
    previewEnded();
}

void CensorPage::OnPlayingChanged(bool playing)
{
    // The player also reports playback started elsewhere, which must not turn this page's button
    // into Stop.
    if (!IsPreviewing())
        return;
    if (playing)
    {
        playButton.SetPlaying(true);
        repaint();
        return;
    }
    // Reached when the sound runs out as well as on a stop, so both reset the button and scrubber
    // in the same way.
    previewEnded();
}

void CensorPage::OnPositionChanged(float position)
{
    if (IsPreviewing())
        scrubber.SetPosition(position);
}

void CensorPage::resized()
{
    auto area = getLocalBounds();
    description.setBounds(area.removeFromTop(std::min(getHeight(), 76)));
    area.removeFromLeft(25);
    area.removeFromRight(25);
    auto row = area.removeFromTop(40);
    beepButton.setBounds(row.removeFromLeft(173));
    scrubber.setBounds(row.removeFromRight(373));
    area.removeFromTop(8);
    row = area.removeFromTop(40);
    customButton.setBounds(row.removeFromLeft(173));
    // Taken from the right edge inwards, so the order on screen is Load, Play, Clear. At a page
    // width of 630 they start at x = 235, 361 and 487.
    clearButton.setBounds(row.removeFromRight(118));
    row.removeFromRight(8);
    playButton.setBounds(row.removeFromRight(118));
    row.removeFromRight(8);
    loadButton.setBounds(row.removeFromRight(118));
}
