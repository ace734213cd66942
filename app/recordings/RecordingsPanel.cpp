/*
 * Chooses the folder to list from the kind of the current device, and decides which children show
 * for the state that results. A device change drops the connections to the previous device,
 * connects to the new one and hands its path to the list; later mount and mode changes arrive
 * through those connections. UpdateStatus works out text, busy bar and visibility afresh from the
 * current state, so it may run after any change and must run after each folder change. The
 * transfer overlay and the delete dialog lie over everything else.
 */
#include "app/recordings/RecordingsPanel.h"

#include "app/ApplicationSettings.h"
#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/WidgetAnnouncer.h"

#include <algorithm>
#include <initializer_list>

namespace {

using UID = BaseSessionInfo::UID;

constexpr const char* transferIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="47" height="40" viewBox="0 0 47 40"><path fill="#ffffff" d="M12 0 0 11l12 11v-7h23V7H12zM35 18v7H12v8h23v7l12-11z"/></svg>)";
constexpr const char* warningIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="69" height="68" viewBox="0 0 69 68"><circle cx="34.5" cy="34" r="34" fill="#d12a2a"/><path fill="#ffffff" d="M31 14h7v28h-7zM31 48h7v7h-7z"/></svg>)";

// The consoles that ask for transfer mode: their products, the name in the
// card's message and the button's description.
struct TransferProduct
{
    // An initializer_list does not own its numbers. They last as long as the table because it is
    // initialised in place at namespace scope; an entry built inside a function and kept would be
    // left dangling.
    std::initializer_list<int> productIds;
    // Passed to TRANS, so the English text is also the translation key: changing a word here loses
    // its translations until they are changed too.
    const char* description;
    bool ownKey; // "Your Tidel" is one key; the others are "Your" and the name
    const char* name;
};

const TransferProduct transferProducts[] = {
    { { 48, 55, 114, 120 }, "Continue: Your Mixara Studio will be placed into Transfer Mode.", false, "Mixara Studio" },
    { { 56, 85 }, "Continue: Your Tidel will be placed into Transfer Mode.", true, "Tidel" },
    { { 79, 80, 115, 121 },
      "Continue: Your Mixara Compact will be placed into Transfer Mode.",
      false,
      "Mixara Compact" },
};

bool isConsole(std::uint32_t kind)
{
    // A range test on the enum: any kind placed between these two values counts as a console.
    return kind >= BaseSessionInfo::MixaraStudio && kind <= BaseSessionInfo::Tidel;
}

} // namespace

RecordingsPanel::TransferModeOverlay::TransferModeOverlay(Session& s, Property_Base<UID>& current, HidDevices& h,
                                                          Property_Base<bool>& promptShown)
    : session(s),
      currentDevice(current),
      hid(h),
      transferPromptShown(promptShown),
      icon(createDrawableFromSvg(transferIconSvg))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    continueButton.setColour(juce::TextButton::buttonColourId, juce::Colour(continueColour));
    continueButton.setColour(juce::TextButton::textColourOffId, juce::Colours::black);
    continueButton.setColour(juce::TextButton::textColourOnId, juce::Colours::black);
    continueButton.onClick = [this] {
        // Cleared before the mode is requested: UpdateStatus reads this flag and can show the busy
        // bar while the console's folder is still unknown.
        transferPromptShown.set(false);
        // A console without a record has no mode to ask for; the shared
        // empty record stays untouched.
        if (auto* record = session.FindDevice(currentDevice.get()))
            record->info.console.transferMode.set(TransferModeType(1));
    };
    addAndMakeVisible(continueButton);
    deviceConnection = currentDevice.changed.connect([this](UID uid) { OnCurrentDeviceChanged(uid); });
    // The signal reports later changes, so the present device is handled once by hand.
    OnCurrentDeviceChanged(currentDevice.get());
}

RecordingsPanel::TransferModeOverlay::~TransferModeOverlay() = default;

// Picks the message and the button's description by the product id of the connected unit. A unit
// that is not found, or a product outside the table, leaves the earlier texts in place.
void RecordingsPanel::TransferModeOverlay::OnCurrentDeviceChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto info = hid.GetDeviceInfo(uid.unit());
    if (!info)
        return;
    for (const auto& product : transferProducts)
    {
        if (std::find(product.productIds.begin(), product.productIds.end(), int(info->productId))
            == product.productIds.end())
            continue;
        // The sentence is joined from separately translated pieces, while the product name stays
        // untranslated unless the entry has its own key.
        const auto your = product.ownKey ? TRANS("Your Tidel") + " "
                                         : TRANS("Your") + " " + juce::String(product.name) + " ";
        message = your + TRANS("will be\n placed into Transfer Mode");
        continueButton.setDescription(TRANS(product.description));
        repaint();
        return;
    }
}

juce::Point<int> RecordingsPanel::TransferModeOverlay::CardOrigin() const
{
    // Shared by paint and resized, so the button stays on the drawn card. The origin turns
    // negative when the panel is smaller than the card, which then overlaps evenly on both sides.
    return { (getWidth() - cardWidth) / 2, (getHeight() - cardHeight) / 2 };
}

void RecordingsPanel::TransferModeOverlay::paint(juce::Graphics& g)
{
    const auto o = CardOrigin();
    g.fillAll(juce::Colour(veilColour));
    g.setColour(juce::Colour(cardColour));
    g.fillRoundedRectangle(juce::Rectangle<int>(o.x, o.y, cardWidth, cardHeight).toFloat(), 12.0f);
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<int>(o.x + 145, o.y + 16, 46, 39).toFloat(),
                         juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colour(upperLineColour));
    g.fillRect(o.x, o.y + 71, cardWidth, 1);
    g.setColour(juce::Colour(lowerLineColour));
    g.fillRect(o.x, o.y + 72, cardWidth, 1);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 18.0f));
    // The y given is the baseline of the first line, not its top; the message carries its own line
    // break and also wraps at 310 pixels.
    g.drawMultiLineText(message, o.x + 13, o.y + 110, 310, juce::Justification::centred, 0.0f);
}

void RecordingsPanel::TransferModeOverlay::resized()
{
    const auto o = CardOrigin();
    continueButton.setBounds(o.x + 29, o.y + 186, 278, 34);
}

RecordingsPanel::RecordingsPanel(Session& s, Property_Base<UID>& current, HidDevices& hid, FilePlayer& player,
                                 juce::AudioFormatManager& formats, Property_Base<unsigned long long>& nextMarker,
                                 Property_Base<unsigned long long>& previousMarker,
                                 Property_Base<MarkerSearch>& markerSearch, AudioExporter& exporter, OrvaneContents& c,
                                 sigslot::signal_st<>& clearSelection, ApplicationSettings& st,
                                 Property_Base<bool>& free)
    : session(s),
      currentDevice(current),
      contents(c),
      settings(st),
      dialogFree(free),
      waveform(player, formats, current, nextMarker, previousMarker, markerSearch, c, s.clock()),
      list(c, player, clearSelection, current, s.clock()),
      exportPanel(exporter, player, c, deleteRequested, deleteConfirmed),
      transferOverlay(s, current, hid, transferPromptShown),
      deleteDialog(IconLarge, free)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    busyBar.setColour(juce::ProgressBar::backgroundColourId, juce::Colour(busyBarBackground));
    busyBar.setColour(juce::ProgressBar::foregroundColourId, juce::Colour(busyBarColour));
    // The bar and the label lie over the waveform's area, so presses are let through them.
    busyBar.setInterceptsMouseClicks(false, false);
    statusLabel.setFont(getAppFont(0, 14.0f));
    statusLabel.setJustificationType(juce::Justification::centred);
    statusLabel.setInterceptsMouseClicks(false, false);

    auto& dialog = *deleteDialog.content;
    if (deleteDialog.getLayout() != TextOnly)
        dialog.icon = createDrawableFromSvg(warningIconSvg);
    // The text goes to the drawn label, to the button itself and to its description for screen
    // readers; the three should stay equal.
    const auto setButton = [](MxDialogComponent::MxDialogButton& button, const juce::String& text, juce::uint32 face) {
        button.label.setText(text, juce::dontSendNotification);
        button.setButtonText(text);
        button.setDescription(text);
        button.colour = juce::Colour(face);
    };
    dialog.numButtons = 2;
    setButton(*dialog.button1, TRANS("Delete"), deleteColour);
    setButton(*dialog.button2, TRANS("Cancel"), cancelColour);
    dialog.text = TRANS("Are you sure you want to delete selected recordings?\nThis cannot be undone.");
    // The text and then the layout are refreshed last, once the icon, both buttons and the message
    // are in place.
    deleteDialog.textChanged();
    dialog.resized();

    // Every child is added hidden: the status and the transfer mode decide.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &busyBar, &statusLabel, &waveform, &list, &exportPanel, &transferOverlay, &deleteDialog })
        addChildComponent(child);

    // The panel deletes nothing itself: the button emits the signal that the export panel was also
    // given.
    dialog.SetButton1Function([this] { deleteConfirmed(); });
    // Once, for the panel's life: a request from any folder asks once.
    connections.emplace_back(deleteRequested.connect([this] { ShowDeleteConfirmation(); }));
    connections.emplace_back(currentDevice.changed.connect([this](UID uid) { OnCurrentDeviceChanged(uid); }));
    connections.emplace_back(contents.contentsChanged.connect([this](int) { UpdateStatus(); }));
    connections.emplace_back(contents.loading.changed.connect([this](bool) { UpdateStatus(); }));
    connections.emplace_back(contents.selectedIndex.changed.connect([this](int) { UpdateStatus(); }));
    connections.emplace_back(dialogFree.changed.connect([this](bool a) { SetChildrenAccessible(a); }));
    connections.emplace_back(transferPromptShown.changed.connect([this](bool) { UpdateStatus(); }));
}

RecordingsPanel::~RecordingsPanel()
{
    // The slots capture this, so both sets of connections are cut before the members they use are
    // destroyed.
    connections.clear();
    for (auto& c : deviceConnections)
        c.disconnect();
}

void RecordingsPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // Limited to the panel's size so the remainders below do not go negative. In a panel narrower
    // than listWidth the list takes the full width and the export panel gets 0.
    const int top = std::min(h, waveformHeight);
    const int left = std::min(w, listWidth);
    // Both cover the whole panel and, being added last, lie in front of the other children.
    transferOverlay.setBounds(getLocalBounds());
    deleteDialog.setBounds(getLocalBounds());
    statusLabel.setBounds(0, 0, w, top);
    // Centred in the waveform's area: in a panel 1000 wide the bar starts at x 375.
    busyBar.setBounds((w - 250) / 2, (top - 20) / 2, 250, 20);
    waveform.setBounds(0, 0, w, top);
    list.setBounds(0, top, left, h - top);
    exportPanel.setBounds(left, top, w - left, h - top);
}

void RecordingsPanel::visibilityChanged()
{
    // busyWanted keeps the wish while the panel is hidden, so the bar comes back when the panel
    // shows again.
    busyBar.setVisible(busyWanted && isVisible());
}

// An empty path is passed on as well and empties the list.
void RecordingsPanel::SetFolder(const juce::String& path)
{
    // Emits even for an unchanged path. The list resets the selection in response, which runs
    // UpdateStatus while hasSourceFolder still holds its old value; callers therefore run
    // UpdateStatus again afterwards.
    list.folder.setAlways(path);
    hasSourceFolder = path.isNotEmpty();
}

// Forgets the old device before reading the new one, so a late mount or mode change of the old one
// cannot alter this view. The device kind then decides where the folder comes from.
void RecordingsPanel::OnCurrentDeviceChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    hasSourceFolder = false;
    for (auto& c : deviceConnections)
        c.disconnect();
    transferOverlay.setVisible(false);
    UpdateAccessibility();

    const auto kind = uid.kind();
    if (isUsbTransmitterKind(kind))
    {
        auto& info = session.GetDevice(uid);
        // Entries 0 and 1 serve transmitters, 2 and 3 consoles. All four were disconnected above,
        // so at most one pair is live.
        deviceConnections[0] = info.massStorageState.changed.connect([this](MassStorageState) { UpdateStatus(); });
        deviceConnections[1] = info.massStorageVolume.changed.connect(
            [this](const juce::String& p) { OnMountPathChanged(p); });
        // A volume that is already mounted sends no change signal, so its present path is applied
        // directly.
        SetFolder(info.massStorageVolume.get());
        UpdateStatus();
    }
    else if (isConsole(kind))
    {
        auto& console = session.GetDevice(uid).console;
        deviceConnections[2] = console.consoleText.changed.connect(
            [this](const juce::String& p) { OnMountPathChanged(p); });
        deviceConnections[3] = console.transferMode.changed.connect(
            [this](TransferModeType m) { OnTransferModeChanged(m); });
        SetFolder(console.consoleText.get());
        UpdateStatus();
        // Runs after the folder is set, because mode 0 has to empty that folder again.
        OnTransferModeChanged(console.transferMode.get());
    }
    else if (kind == BaseSessionInfo::ConsoleVolume)
    {
        juce::String path;
        // A device without a record leaves the path empty, so the list is emptied. The label is
        // read once here, with no connection to follow it.
        for (const auto& record : session.devices())
            if (record.info.uid == uid)
            {
                path = record.info.consoleLabel.get();
                break;
            }
        SetFolder(path);
        UpdateStatus();
    }
    else if (uid == localLibraryDevice)
    {
        SetFolder(settings.localContentsPath.get());
        UpdateStatus();
    }
}

void RecordingsPanel::OnMountPathChanged(const juce::String& path)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    SetFolder(path);
    UpdateStatus();
}

// Any mode but 1 brings up the overlay. Mode 0 also drops the console's folder, while other values
// keep the list's folder underneath.
void RecordingsPanel::OnTransferModeChanged(TransferModeType mode)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    transferOverlay.setVisible(mode != 1);
    // isVisible is the overlay's own flag, so the prompt counts as shown even while the whole
    // panel is hidden. A change here runs UpdateStatus.
    transferPromptShown.set(transferOverlay.isVisible());
    UpdateAccessibility();
    const auto uid = currentDevice.get();
    if (mode == 0 && isConsole(uid.kind()))
    {
        SetFolder({});
        UpdateStatus();
        // Clearing the stored path makes the next mount count as a change even at the same path;
        // otherwise set would stay silent and the list would remain empty.
        if (auto* record = session.FindDevice(uid))
            record->info.console.consoleText.set({});
    }
}

// Distinguishes three cases by the selected index. At -2 it counts the checked recordings, at -1
// it reports mount, scan or hint, and from 0 up the text stays empty so that the waveform can
// show.
void RecordingsPanel::UpdateStatus()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::String text;
    bool error = false, loading = false;
    const int selected = contents.selectedIndex.get();
    const auto uid = currentDevice.get();
    if (selected == -2)
    {
        const auto n = contents.checkedIndices.size();
        text = n == 1 ? juce::String("1 recording selected") : juce::String(int(n)) + " recordings selected";
    }
    else if (selected == -1)
    {
        // The failure is looked up for transmitters alone; it hides the list and the export panel,
        // leaving the message by itself.
        if (isUsbTransmitterKind(uid.kind()))
            if (auto* record = session.FindDevice(uid);
                record != nullptr && record->info.massStorageState.get() == massStorageFailed)
            {
                text = TRANS("MOUNTING_MASS_STORAGE_ERROR");
                error = true;
            }
        if (hasSourceFolder && !contents.loading.get())
            text = contents.GetNumRecordings() == 0 ? TRANS("No recordings available")
                                                    : TRANS("Click a recording to get started");
        else if (!error)
        {
            // Busy covers both a running scan and a folder that is not known yet. A device with an
            // empty path and no prompt thus shows the bar without text, and the list stays hidden.
            // While the prompt is up it is the user's turn, so no bar is shown.
            loading = !transferPromptShown.get();
            text = contents.loading.get() ? TRANS("Loading Recordings...") : juce::String();
        }
    }

    // Spoken only while the panel is on screen, so background changes do not interrupt the user
    // elsewhere.
    if (isShowing())
        widgetAnnouncer().announce(text.toStdString(), AccessibilityAnnouncer::Priority::medium);
    statusLabel.setText(text, juce::dontSendNotification);
    statusLabel.setVisible(text.isNotEmpty());
    busyWanted = loading;
    busyBar.setVisible(busyWanted && isVisible());
    list.setVisible(!error && !loading);
    // The waveform shares its area with the status label, so it shows just when there is no text.
    // The list has its own area and stays visible beside a text such as the selection count.
    waveform.shown.set(!error && !loading && text.isEmpty());
    exportPanel.setVisible(!error && !loading);
}

void RecordingsPanel::ShowDeleteConfirmation()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    deleteDialog.show(true);
}

// The argument is unused because UpdateAccessibility reads dialogFree itself.
void RecordingsPanel::SetChildrenAccessible(bool)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    UpdateAccessibility();
}

// Keeps screen readers on the front layer. With dialogFree false, none of these children is
// reachable; with it true, the overlay alone is reachable while visible, and the others once it is
// hidden. It does not follow the overlay by itself, so it has to run after each change of the
// overlay's visibility.
void RecordingsPanel::UpdateAccessibility()
{
    const bool free = dialogFree.get();
    const bool overlay = transferOverlay.isVisible();
    for (juce::Component* child :
         std::initializer_list<juce::Component*> { &busyBar, &statusLabel, &waveform, &list, &exportPanel })
        child->setAccessible(free && !overlay);
    transferOverlay.setAccessible(free);
}
