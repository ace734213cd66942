/*
 * Lets the user pick a pad, change its type, clear it or put a sound on it. The shared
 * selectedPadIndex drives the page: its changes run SelectPad, which shows the one editor page
 * matching the pad's type and switches effect pads on or off through effectPadEdit. Steps that
 * destroy a pad's content go through confirmation dialogs whose first button carries the action.
 * File assignments run in the PadAssigner, and editorValue and jobMadePad remember the pad until
 * OnPadAssignEnd. The streaming variant replaces the editors with a notice while presentation mode
 * is on.
 */
#include "ui/console/device/CustomizePadsPage.h"

#include "ui/common/SvgDrawable.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/pads/PadTypeTab.h"
#include "ui/console/pads/PadsFXPage.h"
#include "ui/console/pads/PadsMidiPage.h"
#include "ui/console/pads/PadsSipPage.h"
#include "ui/console/pads/PadsSoundPage.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "session/PadAssigner.h"
#include "session/Session.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/PadEffects.h"

#include <array>

namespace {

using Pad = MxSyncTypes::Pad;

// The eraser of the bank view's Clear button and a warning triangle.
constexpr const char* clearIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 27">
<path d="M18 2 L28 12 L15 25 L7 25 L2 20 Z" fill="none" stroke="#FFFFFF" stroke-width="2"/>
<path d="M9 11 L19 21" stroke="#FFFFFF" stroke-width="2"/></svg>)";
constexpr const char* warningIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 69 68">
<circle cx="34.5" cy="34" r="32" fill="#D12A2A"/>
<rect x="31" y="14" width="7" height="28" rx="3" fill="#FFFFFF"/>
<circle cx="34.5" cy="52" r="4" fill="#FFFFFF"/></svg>)";

std::unique_ptr<juce::Drawable> svgIcon(const char* text)
{
    return createDrawableFromSvg(text);
}

// One confirmation dialog's texts, colours and icon.
struct DialogRow
{
    const char* title;
    const char* subText;
    const char* first;
    const char* second;
    juce::uint32 firstColour;
    // Null for a dialog without an icon. A row has to use the warningIconSvg pointer itself to get
    // the recoloured triangle, because fillDialog compares addresses and not text.
    const char* icon;
};
constexpr DialogRow clearRow { "Are you sure you want\nto clear this pad?",
                               "This cannot be undone",
                               "Yes! Clear the Pad.",
                               "Cancel",
                               0xFF127E00,
                               clearIconSvg };
constexpr DialogRow overwriteRow { "Changing the pad type will\noverwrite this pad.",
                                   "This cannot be undone",
                                   "Yes! Overwrite the Pad.",
                                   "Cancel",
                                   0xFF127E00,
                                   warningIconSvg };
constexpr DialogRow replaceRow { "Replace FLEX Pad?", "(this cannot be undone)",
                                 "Replace",           "Cancel",
                                 0xFF851111,          nullptr };

// Button 1 carries the confirming action in all the rows and button 2 the way out. The content's
// fields are assigned directly, so the layout and the dialog are told about the new texts at the
// end.
void fillDialog(MxDialogPopup& dialog, const DialogRow& row)
{
    auto& c = dialog.getContent();
    c.text = row.title;
    c.SetSubText(row.subText);
    c.button1->label.setText(row.first, juce::dontSendNotification);
    c.button1->colour = juce::Colour(row.firstColour);
    c.button2->label.setText(row.second, juce::dontSendNotification);
    c.button2->colour = juce::Colours::transparentBlack;
    if (row.icon != nullptr)
    {
        c.icon = svgIcon(row.icon);
        if (c.icon != nullptr && row.icon == warningIconSvg)
            c.icon->replaceColour(juce::Colour(0xFFD12A2A), juce::Colour(0xFFC69B02));
    }
    c.resized();
    dialog.textChanged();
}

// Type words of a rebuilt pad, by PadTypeIds 1 to 5.
constexpr std::array<const char*, 5> typeWords { "Sound", "Effect", "Mixer", "Trigger", "Parlo" };

// The normalised values an effect pad's parameters go back to.
void resetEffects(MxSyncEffects::EffectsParameters<false>& e)
{
    e.reverb.reverbOn.Set(false);
    e.reverb.reverbMix.Set(0.5f);
    e.reverb.reverbLowCut.Set(0.6661456f);
    e.reverb.reverbHighCut.Set(0.3333246f);
    e.reverb.reverbModel.Set(0.6f);
    e.echo.echoOn.Set(false);
    e.echo.echoLowCut.Set(0.5f);
    e.echo.echoHighCut.Set(0.5f);
    e.echo.echoDelay.Set(0.165f);
    e.echo.echoMix.Set(0.5f);
    e.echo.echoDecay.Set(0.5f);
    e.distortion.distortionOn.Set(false);
    e.distortion.distortionIntensity.Set(0.7f);
    e.robot.robotOn.Set(false);
    e.robot.robotMix.Set(0.0f);
    e.robot.robotLevel.Set(0.0f);
    e.voiceDisguise.voiceDisguiseOn.Set(false);
    e.pitchShift.pitchShiftOn.Set(false);
    e.pitchShift.pitchShiftSemitones.Set(7.0f);
}

// Also turns away -1, the index that stands for no selection.
bool validPad(int pad)
{
    return pad >= 0 && pad < PadAssigner::maxPads;
}

} // namespace

// Works on an empty slot and on an existing pad alike: an existing one has its type, name and
// envelope put back to the defaults, while its file path is not touched here. Returns null for an
// index out of range or when no record could be had. Pad index 0 is named "Sound 1".
std::shared_ptr<MxSyncTypes::Pad> CreateDefaultSoundPad(MxSyncTypes::SoundPads& pads, int pad)
{
    if (!validPad(pad))
        return nullptr;
    auto p = pads.GetOrCreatePad(pad);
    if (p == nullptr)
        return nullptr;
    p->padIdx.Set(pad);
    p->padType.Set(Pad::padTypeSound);
    p->padEnvStart.Set(0.0);
    p->padEnvStop.Set(1.0);
    p->padEnvFadeIn.Set(0.0);
    p->padEnvFadeOut.Set(1.0);
    p->padName.Set("Sound " + juce::String(pad + 1));
    return p;
}

CustomizePadsPage::CustomizePadsPage(MxSyncTypes::SoundPads& p, Property_Base<int>& selectedPad,
                                     juce::AudioFormatManager& formats, Session& s,
                                     Property_Base<BaseSessionInfo::UID>& device, HidDevices& hid, PadAssigner& a,
                                     Property_Base<EffectType>& effect, SyncMultiClient& c,
                                     Property_Base<bool>& interactionEnabled, MxSyncTypes::MiscSystem& miscSystem,
                                     sigslot::signal<bool>& presentationInfoRequest, SyncProperty<int>& bank,
                                     int columns, bool presenterFlag)
    : padColumns(columns),
      presenter(presenterFlag),
      dialog(std::make_unique<MxDialogPopup>(IconSmall, interactionEnabled)),
      overwriteDialog(std::make_unique<MxDialogPopup>(IconSmall, interactionEnabled)),
      replaceDialog(std::make_unique<MxDialogPopup>(TextOnly, interactionEnabled)),
      modeOverlay(s, device),
      soundPage(std::make_unique<PadsSoundPage>(p, selectedPad, formats, s, device, a, replaceRequested, editorFlag,
                                                editorValue)),
      midiPage(std::make_unique<PadsMidiPage>(p, selectedPad)),
      quickDialPage(std::make_unique<PadsSipPage>(p, selectedPad, c)),
      presentationNotice(std::make_unique<MultilineLabel>()),
      system(miscSystem),
      pads(p),
      selectedPadIndex(selectedPad),
      session(s),
      currentDevice(device),
      assigner(a),
      effectType(effect),
      client(c),
      noDialogOpen(interactionEnabled),
      selectedBank(bank),
      phoneBook(std::make_unique<MxSyncTypes::SIPPhoneBookEntries>(c))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    // Built in type order, so typeTabs[i] holds type i + 1 and index 4 is the quick-dial tab; the
    // code below and resized rely on this order.
    for (int type = Pad::padTypeSound; type <= Pad::padTypeQuickDial; ++type)
        typeTabs.push_back(std::make_unique<PadTypeTab>(type, selectedPadIndex, pads));
    presentationNotice->SetText("Presentation Mode is enabled.\nDisable for regular FLEX Pad functionality.");
    presentationNotice->fontHeight = 16.0f;
    presentationNotice->textColour = juce::Colours::white;
    presentationNotice->maxLines = 2;
    fillDialog(*dialog, clearRow);
    fillDialog(*overwriteDialog, overwriteRow);
    fillDialog(*replaceDialog, replaceRow);
    replaceDialog->getContent().numButtons = 2;
    replaceDialog->getContent().resized();
    dialog->getContent().SetButton1Function([this] { ClearPad(); });

    const auto uid = currentDevice.get();
    if (uid.kind() >= BaseSessionInfo::MixaraStudio && uid.kind() <= BaseSessionInfo::Tidel)
    {
        if (auto* record = session.FindDevice(uid))
        {
            auto& mode = record->info.console.transferMode;
            links.emplace_back(mode.changed.connect([this](TransferModeType m) { OnTransferModeChanged(m); }));
            modeOverlay.shown(int(mode.get()) != padTransferMode);
            if (int(mode.get()) != padTransferMode)
                selectedPadIndex.set(-1);
        }
        effectType.set(noEffectEdited);
        if (const auto info = hid.GetDeviceInfo(uid.unit()))
        {
            // A version not read counts as new enough.
            const int version = info->versionMajor * 65536 + info->versionMinor * 256 + info->versionPatch;
            // Major, minor and patch are packed one byte apart so that versions compare as plain
            // numbers: 1.6.0 gives 65536 + 1536 = 67072 and passes, 1.5.9 gives 66825 and does
            // not.
            quickDialSupported = info->productId != '8' && info->productId != 'U' && version >= 0x010600;
        }
    }

    // Added hidden; Update and the dialogs' own signals decide what is shown. The casts give the
    // list a single element type.
    for (juce::Component* child : { (juce::Component*) soundPage.get(), (juce::Component*) midiPage.get(),
                                    (juce::Component*) presentationNotice.get(), (juce::Component*) dialog.get(),
                                    (juce::Component*) overwriteDialog.get(), (juce::Component*) replaceDialog.get(),
                                    (juce::Component*) &modeOverlay })
        addChildComponent(child);
    for (size_t i = 0; i < typeTabs.size(); ++i)
    {
        typeTabs[i]->addListener(this);
        // The quick-dial type exists on the two consoles only.
        if (i < 4)
            addAndMakeVisible(*typeTabs[i]);
    }
    if (!presenter)
    {
        addChildComponent(*typeTabs[4]);
        addChildComponent(*quickDialPage);
    }

    links.emplace_back(selectedPadIndex.changed.connect([this](int s) { SelectPad(s); }));
    links.emplace_back(soundDropped.connect([this](std::pair<int, juce::String> d) { OnSoundDroppedOnPad(d); }));
    links.emplace_back(replaceRequested.connect([this](std::function<void()> f) { OnReplaceRequested(f); }));
    links.emplace_back(assigner.jobEnded.connect([this](PadAssigner::State st) { OnPadAssignEnd(st); }));
    links.emplace_back(modeOverlay.shown.connect([this](bool s) { HideChildrenFromAccessibility(s); }));
    for (auto* d : { dialog.get(), overwriteDialog.get(), replaceDialog.get() })
        links.emplace_back(d->shown.connect([this](bool s) { OnDialogVisibilityChanged(s); }));
    links.emplace_back(presentationInfoRequest.connect([this](bool hide) { setAccessible(!hide); }));
    links.emplace_back(noDialogOpen.changed.connect([this](bool open) { setAccessible(open); }));
    links.emplace_back(effectPadEdit.changed.connect([this](std::pair<int, bool> e) { OnEffectPadEditChanged(e); }));
    pads.addListener(this);
    selectedBank.AddListener(this);
    // The selection may have been dropped above, before its signal was connected, so the first
    // state is brought into view by hand.
    Update();
}

CustomizePadsPage::~CustomizePadsPage()
{
    // All connections and listeners go before any page does, so no signal can call into a page
    // that is half gone.
    padConnection.disconnect();
    links.clear();
    pads.removeListener(this);
    selectedBank.RemoveListener(this);
    system.presenterMode.RemoveListener(this);
    // The pages go before the signals they were given.
    mixerPage.reset();
    fxPage.reset();
    bankView.reset();
}

// The effect and mixer pages can still be null here, as they are not made in the constructor.
void CustomizePadsPage::hideTypePages()
{
    for (juce::Component* c :
         { (juce::Component*) soundPage.get(), (juce::Component*) fxPage.get(), (juce::Component*) mixerPage.get(),
           (juce::Component*) midiPage.get(), (juce::Component*) quickDialPage.get() })
        if (c != nullptr)
            c->setVisible(false);
}

// Brings pages and tabs in line with the selected pad. With no pad the type counts as 0, which
// matches no page and leaves the tabs disabled. It reads its whole state afresh, so it can be
// called at any time after a change.
void CustomizePadsPage::Update()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int s = selectedPadIndex.get();
    const auto p = pads.GetPad(s);
    const int t = p != nullptr ? int(p->padType.Get()) : 0;
    // The pad must lie in the bank on display: with 8 columns, pad 11 belongs to bank 11 / 8 = 1.
    // The test for s >= 0 is needed because -1 / 8 is 0 in C++ and would pass as bank 0; the one
    // for padColumns keeps the division from a zero divisor.
    const bool inView = p != nullptr && padColumns > 0 && s >= 0 && s / padColumns == selectedBank.Get();
    const std::pair<juce::Component*, int> pages[] = { { soundPage.get(), Pad::padTypeSound },
                                                       { fxPage.get(), Pad::padTypeEffect },
                                                       { mixerPage.get(), Pad::padTypeMixer },
                                                       { midiPage.get(), Pad::padTypeMidi },
                                                       { presenter ? nullptr : quickDialPage.get(),
                                                         Pad::padTypeQuickDial } };
    for (const auto& [page, type] : pages)
        if (page != nullptr)
            page->setVisible(inView && t == type);
    for (auto& tab : typeTabs)
        tab->setEnabled(inView && t != 0);
    presentationNotice->setVisible(false);
    setDescription({});
    repaint();
}

// Selecting an effect pad starts editing it, which switches it on. Going from effect pad 3 to a
// sound pad sets { 3, false } instead, keeping the old number so that OnEffectPadEditChanged knows
// which pad to switch off.
void CustomizePadsPage::SelectPad(int s)
{
    Update();
    const auto p = pads.GetPad(s);
    if (p != nullptr && p->padType.Get() == Pad::padTypeEffect)
        effectPadEdit.set({ s, true });
    else
        effectPadEdit.set({ effectPadEdit.get().first, false });
}

void CustomizePadsPage::OnEffectPadEditChanged(std::pair<int, bool> edit)
{
    if (edit.first == -1)
        return;
    if (auto p = pads.GetPad(edit.first))
        p->padActive.SetNow(edit.second);
    // Marks that no pad is being edited. This set can call the method again from inside itself;
    // the test for -1 at the top ends that second call.
    if (!edit.second)
        effectPadEdit.set({ -1, false });
}

void CustomizePadsPage::buttonClicked(juce::Button* b)
{
    const auto p = pads.GetPad(selectedPadIndex.get());
    if (p == nullptr)
        return;
    // Stays 0 when the button is none of the type tabs, and nothing happens then.
    int k = 0;
    for (auto& tab : typeTabs)
        if (tab.get() == b)
            k = tab->type;
    const int t = int(p->padType.Get());
    if (k == 0 || k == t)
        return;
    // A sound pad without a file has nothing to lose, so its type changes without a question.
    if (t == Pad::padTypeSound && p->padFilePath.Get().isEmpty())
    {
        ChangePadType(k);
        return;
    }
    overwriteDialog->shown(true);
    // Set for each click, since the action carries the type that was asked for.
    overwriteDialog->getContent().SetButton1Function([this, k] { ChangePadType(k); });
}

// Replaces the pad rather than converting it: the old file and record are removed, then a fresh
// record is made at the same index with the defaults of the new type. The index is copied first
// because the selection can change on the way.
void CustomizePadsPage::ChangePadType(int type)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int s = selectedPadIndex.get();
    if (!validPad(s) || type < Pad::padTypeSound || type > Pad::padTypeQuickDial)
        return;
    if (auto old = pads.GetPad(s))
    {
        if (old->padType.Get() == Pad::padTypeEffect)
        {
            // The effect values are reached by pad number through a record set of their own, so
            // they are reset separately while the old pad can still tell its type.
            MxSyncTypes::PadEffects effects(client);
            if (auto e = effects.GetEffects(s))
                resetEffects(*e);
        }
        // Lets go of this method's hold on the record before the record is removed.
        old.reset();
        assigner.ClearPadFile(currentDevice.get(), s);
        pads.RemovePad(s);
    }
    auto p = pads.GetOrCreatePad(s);
    if (p == nullptr)
        return;
    const juce::String n(s + 1);
    p->padIdx.Set(s);
    p->padType.Set(static_cast<Pad::PadTypeIds>(type));
    // Type 2 on pad index 3 gives "Effect4": the words are indexed from 0, the types from 1, and
    // the shown number is the index plus one.
    p->padName.Set(typeWords[size_t(type - 1)] + n);
    if (type == Pad::padTypeSound)
    {
        p->padEnvStart.Set(0.0);
        p->padEnvStop.Set(1.0);
        p->padEnvFadeIn.Set(0.0);
        p->padEnvFadeOut.Set(1.0);
    }
    else if (type == Pad::padTypeEffect)
    {
        p->padEffectInput.SetNow(presenter ? 7 : 0);
        p->padEffectTriggerMode.SetNow(Pad::triggerLatching);
    }
    // Removing the old record can have set the selection to -1 through elementRemoved. If it did,
    // the pad is selected again; if not, the index is unchanged and the listeners are notified to
    // look at the new record.
    if (selectedPadIndex.get() == s)
        selectedPadIndex.notify();
    else
        selectedPadIndex.set(s);
    if (type == Pad::padTypeQuickDial)
    {
        // Fetched again because the selection handlers have just run and may have replaced or
        // removed the pad.
        const auto q = pads.GetPad(s);
        if (q == nullptr || q->padType.Get() != Pad::padTypeQuickDial)
            return;
        const int e = q->padSIPPhoneBookEntry.Get();
        const auto& entries = phoneBook->getElements();
        // The pad takes the name of its phone book entry. With no entry chosen (-1), an empty book
        // or an unknown entry it is named by number, such as "Parlo3" for pad index 2.
        const auto found = e != -1 && phoneBook->size() > 0 ? entries.find(e) : entries.end();
        q->padName.Set(found != entries.end() && found->second != nullptr ? found->second->entryName.Get()
                                                                          : "Parlo" + n);
    }
}

// The file is cleared while the pad's record still exists, then the record goes. An empty slot is
// left alone.
void CustomizePadsPage::clearPadNumber(int s)
{
    if (pads.GetPad(s) != nullptr)
    {
        assigner.ClearPadFile(currentDevice.get(), s);
        pads.RemovePad(s);
    }
}

void CustomizePadsPage::ClearPad()
{
    clearPadNumber(selectedPadIndex.get());
    selectedPadIndex.set(-1);
}

void CustomizePadsPage::startAssignment(int pad, const juce::String& path)
{
    // Asked before the call below, after which the slot is filled either way and the difference is
    // lost.
    const bool made = pads.GetPad(pad) == nullptr;
    if (CreateDefaultSoundPad(pads, pad) == nullptr)
        return;
    // Both marks are set before the job starts, because OnPadAssignEnd reads them to learn which
    // pad the job was for and whether the job made it.
    jobMadePad = made ? pad : -1;
    editorValue.set(pad);
    assigner.AssignFile(currentDevice.get(), pad, path);
}

void CustomizePadsPage::OnSoundDroppedOnPad(std::pair<int, juce::String> drop)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto [i, path] = drop;
    if (!validPad(i))
        return;
    // Selected first, so that the page shows the pad the question below is about.
    selectedPadIndex.set(i);
    const auto p = pads.GetPad(i);
    if (p != nullptr && p->padFilePath.Get().isNotEmpty())
    {
        auto& c = replaceDialog->getContent();
        // Drops the action of an earlier question, as this dialog is shared with
        // OnReplaceRequested.
        c.ResetButtonFunctions();
        // The pad of the drop, whatever the selection is by the answer.
        c.SetButton1Function([this, i = i, path = path] {
            clearPadNumber(i);
            selectedPadIndex.set(-1);
            startAssignment(i, path);
        });
        replaceDialog->shown(true);
        return;
    }
    startAssignment(i, path);
    // The index was set before the pad had a record, so listeners are told once more now that
    // there is something to show.
    selectedPadIndex.notify();
}

// Asks on behalf of the sound page, which was given this signal in the constructor; the action
// runs if the user confirms.
void CustomizePadsPage::OnReplaceRequested(std::function<void()> action)
{
    auto& c = replaceDialog->getContent();
    c.ResetButtonFunctions();
    c.SetButton1Function(std::move(action));
    replaceDialog->shown(true);
}

void CustomizePadsPage::OnPadTileClicked(int pad)
{
    lastPadSelected = pad;
    // The record has to exist before the selection changes, or SelectPad would find no pad and
    // show no page.
    if (pads.GetPad(pad) == nullptr)
        CreateDefaultSoundPad(pads, pad);
    selectedPadIndex.set(pad);
}

void CustomizePadsPage::OnPadAssignEnd(int state)
{
    const int p = editorValue.get();
    // Taken and reset in one step, so that a later job cannot find the mark of this one.
    const int made = std::exchange(jobMadePad, -1);
    if (p < 0)
        return; // an export, or no pad of ours
    if (state == PadAssigner::failed)
    {
        // Only a record this job made goes; a refused file leaves a pad's
        // sound and set-up as they were.
        if (made == p)
        {
            selectedPadIndex.set(p);
            ClearPad();
            return;
        }
    }
    else
        editorValue.set(-1);
    // The pad's content may have changed while its index did not, so an unchanged selection is
    // notified explicitly.
    if (selectedPadIndex.get() == p)
        selectedPadIndex.notify();
    else
        selectedPadIndex.set(p);
}

// Pads can be edited only while the device is in pad transfer mode. In any other mode the overlay
// covers the page and the selection is dropped, which also ends the editing of an effect pad.
void CustomizePadsPage::OnTransferModeChanged(TransferModeType mode)
{
    const bool off = int(mode) != padTransferMode;
    modeOverlay.shown(off);
    if (off)
        selectedPadIndex.set(-1);
    effectType.set(noEffectEdited);
}

void CustomizePadsPage::HideChildrenFromAccessibility(bool hide)
{
    std::vector<juce::Component*> children { bankView.get(),      fxPage.get(),    mixerPage.get(),
                                             quickDialPage.get(), soundPage.get(), midiPage.get() };
    for (auto& tab : typeTabs)
        children.push_back(tab.get());
    for (auto* c : children)
        if (c != nullptr)
            c->setAccessible(!hide);
}

void CustomizePadsPage::OnDialogVisibilityChanged(bool shown)
{
    // A dialog closing under the overlay would otherwise make the covered children accessible
    // again.
    if (modeOverlay.isVisible())
        return;
    HideChildrenFromAccessibility(shown);
    noDialogOpen.set(!shown);
}

void CustomizePadsPage::elementRemoved(SyncArray::Indexed<MxSyncTypes::Pad>*, MxSyncTypes::Pad* pad)
{
    // Compares the index stored in the record, which is why padIdx is set whenever this page
    // creates a pad.
    if (pad != nullptr && pad->padIdx.Get() == selectedPadIndex.get())
        selectedPadIndex.set(-1);
}

void CustomizePadsPage::OnChanged(SyncPropertyBase<bool>&)
{
    ++presenterModeCalls;
    selectedPadIndex.set(-1);
    // Called directly as well, because the selection may already have been -1 and then brings no
    // change to react to.
    Update();
}

void CustomizePadsPage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF212121));
    if (bankView != nullptr)
    {
        const auto r = bankView->getBounds().toFloat();
        g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xFF212121), r.getY(), juce::Colour(0xFF3A3A3A),
                                                         r.getBottom()));
        g.fillRect(r);
    }
}

void CustomizePadsPage::resized()
{
    const int w = getWidth(), h = getHeight();
    for (juce::Component* c : { (juce::Component*) dialog.get(), (juce::Component*) overwriteDialog.get(),
                                (juce::Component*) replaceDialog.get(), (juce::Component*) &modeOverlay })
        c->setBounds(0, 0, w, h);
    // The bank view takes up to 284 pixels on the right and the tabs and pages share the rest. At
    // 1024 by 600 that leaves 740: a tab strip 84 high, pages of 740 by 516 below it, and the
    // notice at y 253.
    const int panel = std::min(w, 284);
    if (bankView != nullptr)
        bankView->setBounds(w - panel, 0, panel, h);
    const int left = w - panel;
    const int strip = std::min(h, 84);
    tabStripArea = { 0, 0, left, strip };
    contentArea = { 0, strip, left, h - strip };
    for (juce::Component* c :
         { (juce::Component*) soundPage.get(), (juce::Component*) fxPage.get(), (juce::Component*) mixerPage.get(),
           (juce::Component*) midiPage.get(), (juce::Component*) quickDialPage.get() })
        if (c != nullptr)
            c->setBounds(contentArea);
    const int a = std::min(h - strip, 169);
    presentationNotice->setBounds(0, strip + a, left, std::min(h - strip - a, 50));

    const int count = shownTabCount();
    const int each = count > 0 ? left / count : 0;
    int x = 0;
    for (int i = 0; i < int(typeTabs.size()); ++i)
    {
        auto& tab = *typeTabs[size_t(i)];
        if (i >= count)
        {
            tab.setVisible(false);
            continue;
        }
        // The last tab takes what the integer division leaves over: 741 pixels for four tabs give
        // 185, 185, 185 and 186, so no gap remains at the edge.
        const int width = i == count - 1 ? left - x : std::min(left - x, each);
        tab.setBounds(x, 0, width, strip);
        tab.setVisible(true);
        x += width;
    }
}

void CustomizePadsPage::childrenChanged()
{
    // The factory adds the bank view and the pages later; the dialogs and
    // the overlay stay above them.
    if (reordering)
        return;
    const juce::ScopedValueSetter<bool> guard(reordering, true);
    // The overlay comes last in the list and so ends up above the dialogs.
    for (juce::Component* c : { (juce::Component*) dialog.get(), (juce::Component*) overwriteDialog.get(),
                                (juce::Component*) replaceDialog.get(), (juce::Component*) &modeOverlay })
        if (c != nullptr && c->getParentComponent() == this)
            c->toFront(false);
}

// In presentation mode no pad can be edited: the pages are hidden, the tabs disabled, and the
// notice is shown and also given as the page's description. Leaving the mode needs no clean-up
// here, since the base version hides the notice and clears the description.
void CustomizePadsPageStreaming::Update()
{
    if (!system.presenterMode.Get())
    {
        CustomizePadsPage::Update();
        return;
    }
    hideTypePages();
    for (auto& tab : typeTabs)
        tab->setEnabled(false);
    presentationNotice->setVisible(true);
    setDescription(presentationNotice->text);
    repaint();
}

// In presentation mode a selection refreshes the page but does not reach effectPadEdit, so
// selecting an effect pad does not switch it on.
void CustomizePadsPageStreaming::SelectPad(int pad)
{
    Update();
    if (!system.presenterMode.Get())
        CustomizePadsPage::SelectPad(pad);
}
