// MainComponent: the console dialogs it owns (the update prompt, the preset
// dialogs, the message dialog), the program update offer and the
// program-too-old prompt, and the interaction flag kept by the popups that
// own it.
#include "app/main/MainComponent.h"

#include "app/ApplicationSettings.h"
#include "app/ProgramInfo.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/popups/EffectsPopup.h"
#include "app/popups/LicencesTreeDevicePop.h"
#include "app/popups/PresentInfoPopup.h"
#include "app/popups/ResetTreeDevicePop.h"
#include "app/popups/TidelConfigPopup.h"
#include "app/popups/TidelInfoPop.h"
#include "app/popups/UnrecognizedUSBMicPopup.h"
#include "assembly/OrvaneEngine.h"
#include "common/ThreadChecks.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "update/app/OrvaneAppUpdater.h"
#include "update/manifest/FirmwareTables.h"
#include "update/manifest/Manifest.h"
#include "update/manifest/UpdateConstants.h"

namespace {

// Icons of our own: the update arrow in black (drawn white), the warning
// triangle in the red that becomes colour 118, the bin.
constexpr const char* updatePromptIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="47" height="39" viewBox="0 0 47 39"><path fill="#000000" d="M20 0h7v20h9L23.5 33 11 20h9zM2 34h43v5H2z"/></svg>)";
constexpr const char* warningIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="69" height="68" viewBox="0 0 69 68"><path fill="#d12a2a" d="M34.5 0 69 68H0zM31 24v22h7V24zM31 52v7h7v-7z"/></svg>)";
constexpr const char* deleteIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12"><path fill="#ffffff" d="M1 2h10v1H1zM4 0h4v2H4zM2 4h8l-1 8H3z"/></svg>)";

// Returns null when the SVG yields no drawable, so a caller's icon may be null. The recolouring
// replaces only fills exactly equal to `from`, alpha included: the warning triangle's fill #d12a2a
// is matched by 0xffd12a2a, and a different value would leave the icon in its drawn colour.
std::unique_ptr<juce::Drawable> iconFrom(const char* svg, juce::uint32 from, juce::Colour to)
{
    auto icon = createDrawableFromSvg(svg);
    if (icon != nullptr && juce::Colour(from) != to)
        icon->replaceColour(juce::Colour(from), to);
    return icon;
}

// One text goes to three places: the label, the accessibility description and the button's own
// text. The label is set without notification, so its listeners are not called.
void setButton(MxDialogComponent::MxDialogButton& button, const juce::String& text, juce::Colour face)
{
    button.label.setText(text, juce::dontSendNotification);
    button.setDescription(text);
    button.setButtonText(text);
    button.colour = face;
    // Needed when only the face changes: assigning the colour draws nothing by itself, and setting
    // an unchanged text triggers no repaint.
    button.repaint();
}

// After each change of a dialog's texts: its description follows, and it
// lays itself out again.
void relayout(MxDialogPopup& popup)
{
    popup.textChanged();
    // Called directly because new texts leave the bounds as they were, and JUCE calls resized() by
    // itself only when the size changes.
    popup.content->resized();
    popup.content->repaint();
}

} // namespace

// Fills the dialogs once; their answers run later and capture this. chanConfigPopup is declared
// before the three dialogs, so member destruction removes the dialogs first. Each answer of the
// save-preset dialog ends by reopening the channel configuration.
void MainComponent::SetUpPresetDialogs()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    {
        auto& dialog = *savePresetPopup->content;
        dialog.icon = iconFrom(warningIconSvg, 0xffd12a2a, GetUIColour(118));
        dialog.numButtons = 3;
        dialog.text = TRANS("Disabling Advanced will reset all parameters. Save a preset to recall them at a later "
                            "time?");
        setButton(*dialog.button1, TRANS("Clear"), GetUIColour(118));
        setButton(*dialog.button2, TRANS("Save Preset"), GetUIColour(112));
        setButton(*dialog.button3, TRANS("Cancel"), GetUIColour(112));
        dialog.button1Function = [this] {
            resetAdvancedConfirmed();
            chanConfigPopup->show(true);
        };
        dialog.button2Function = [this] {
            // The save must be raised before the reset: signals run their slots at once, so the
            // other order would reset the parameters before the preset could record them.
            savePresetConfirmed();
            resetAdvancedConfirmed();
            chanConfigPopup->show(true);
        };
        // Cancel raises neither signal, so nothing is saved or reset.
        dialog.button3Function = [this] { chanConfigPopup->show(true); };
        relayout(*savePresetPopup);
    }
    {
        auto& dialog = *deletePresetPopup->content;
        dialog.icon = createDrawableFromSvg(deleteIconSvg);
        dialog.numButtons = 2;
        dialog.text = TRANS("Are you sure you want to\ndelete this preset?");
        dialog.SetSubText(TRANS("(this cannot be undone)"));
        // Only the look is set here; the answer to "Delete" is installed by OnShowDeletePresetPop.
        setButton(*dialog.button1, TRANS("Delete"), GetUIColour(116));
        setButton(*dialog.button2, TRANS("Cancel"), GetUIColour(2));
        dialog.button2Function = [this] { chanConfigPopup->show(true); };
        relayout(*deletePresetPopup);
    }
    {
        auto& dialog = *messagePopup->content;
        dialog.numButtons = 1;
        dialog.text = TRANS("Multiple Devices Detected");
        dialog.SetSubText(TRANS("Only one Mixara or Tidel device can be\nconfigured at a time."));
        setButton(*dialog.button1, TRANS("OK"), GetUIColour(115));
        dialog.button1Function = [this] { messagePopup->show(false); };
        relayout(*messagePopup);
    }
}

void MainComponent::OnShowDeletePresetPop(bool shown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    chanConfigPopup->show(false);
    deletePresetPopup->show(shown);
    // Installed again at each call, replacing the previous answer. The deletion is confirmed
    // before the configuration reappears.
    deletePresetPopup->content->SetButton1Function([this] {
        deletePresetConfirmed();
        chanConfigPopup->show(true);
    });
}

void MainComponent::CheckForOrvaneUpdate()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& dialog = *updatePrompt->content;
    // The arrow's fill is #000000, so it is recoloured only if colour 0 is opaque black.
    dialog.icon = iconFrom(updatePromptIconSvg, GetUIColour(0).getARGB(), GetUIColour(1));
    dialog.numButtons = 2;
    dialog.text = TRANS("A new version of Mixara App is\navailable to download");
    setButton(*dialog.button1, TRANS("Download Now"), GetUIColour(1));
    // setButton sets the face but not the text colour, so this button's label gets its own.
    dialog.button1->label.setColour(juce::Label::textColourId, GetUIColour(65));
    setButton(*dialog.button2, TRANS("Skip This Version"), GetUIColour(2));
    relayout(*updatePrompt);

    // Download: the earlier skip is forgotten, the updater's window follows
    // the run. Nothing here opens an address.
    dialog.button1Function = [this] {
        updatePrompt->show(false);
        settings.skipOrvaneUpdate.set({});
        appUpdater.StartUpdate();
    };
    dialog.button2Function = [this] {
        updatePrompt->show(false);
        // The version is read at the click, not at set-up, so a manifest that arrives in between
        // is taken into account.
        settings.skipOrvaneUpdate.set(juce::String(formatVersionTriple(appUpdater.latestVersion)));
    };

    // Must stay last: it may show the prompt at once, which needs its texts and both answers in
    // place.
    OnUpdateManifestRead();
}

void MainComponent::OnUpdateManifestRead()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The video-console limits of this program version, from the manifest
    // start-up fetched: no second fetch.
    namespace K = AppUpdateKeys;
    const Manifest manifest(appUpdater.manifestText);
    const auto limits = manifest[K::entry][K::lumaraLimits][kProgramVersion];
    const std::string* keys[] = { &K::firstLumaraLimit, &K::secondLumaraLimit };
    for (int group = 0; group < 2; ++group)
    {
        const auto value = limits[*keys[group]];
        // Group 0 takes the first key and group 1 the second. A value that is not text stores an
        // empty string, so a limit from an earlier call does not survive.
        engine.firmwareTables.setMaximumLumaraVersion(group, value.isText() ? value.text() : juce::String());
    }

    // Offered once; an empty manifest (none yet) offers nothing.
    if (appUpdater.updateAvailable && !updatePrompt->isVisible())
        updatePrompt->show(true);
}

// Reuses the update prompt, changing only its message and second button. The icon, the first
// button and both answers remain those set by CheckForOrvaneUpdate, which must therefore have run
// before.
void MainComponent::OnAppUpdateRequired()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& dialog = *updatePrompt->content;
    dialog.text = "To use this device Mixara App\n must be updated";
    setButton(*dialog.button2, TRANS("Skip"), GetUIColour(2));
    relayout(*updatePrompt);
    // Leaves a running run alone: its window closes when it is done.
    appUpdater.PrepareDownload();
    updatePrompt->show(true);
}

// Recomputed from the whole list rather than counted, so repeated calls do no harm. With two
// owners open, closing one still gives false; closing the second gives true, as does an empty
// list. It must run after a popup's visibility has changed, since it reads the current state.
void MainComponent::RecomputeInteraction()
{
    bool open = false;
    for (auto* popup : interactionOwners)
        open = open || popup->isVisible();
    engine.interactionEnabled.set(!open);
}
