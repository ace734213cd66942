/*
 * Builds and runs the sidebar tile of one unit: picture, name, kind badge, firmware and, depending
 * on the kind, battery, Settings button, pencil and address line. The tile listens to the unit's
 * session record and to two shared properties, the selected device and the settings page's device;
 * clicks and name edits write to these, and their change signals update the display. Some units
 * start disabled behind a busy bar, which a polling timer lifts. All placement is done in resized,
 * which runs again as the name changes because the badge sits right behind the text.
 */
#include "app/sidebar/DeviceTile.h"

#include "app/sidebar/DevicePictures.h"
#include "app/sidebar/DeviceTexts.h"
#include "app/sidebar/TileIcons.h"
#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "session/Session.h"
#include "session/SessionInfo.h"

#include <algorithm>
#include <cmath>

namespace {

using UID = BaseSessionInfo::UID;

// Both timers end in timerCallback and are told apart by these ids. The busy state is polled every
// 50 ms and given up after 15 s, about 300 ticks.
constexpr int busyTimerId = 0;
constexpr int holdTimerId = 1;
constexpr int busyTickMs = 50;
constexpr int busyLimitMs = 15000;
// Shortest time the picture's flag stays on, however brief the click.
constexpr int holdMs = 1100;

bool isTransmitter(std::uint32_t kind)
{
    return isUsbTransmitterKind(kind);
}
// Paired transmitters count for renaming only; the picture hold and the Settings button go by the
// narrower test above.
bool isTransmitterOrPaired(std::uint32_t kind)
{
    return isTransmitter(kind) || isPairedTransmitterKind(kind);
}
// The battery is shown for every wireless unit but the small kit's receiver.
bool showsBattery(std::uint32_t kind)
{
    return isWirelessKind(kind) && kind != BaseSessionInfo::PipitRx;
}
// Every kind accepted here needs a flag in pictureHoldFlag, which gives Sable2 its own switch and
// all others the shared transmitter switch.
bool holdsPictureKind(std::uint32_t kind)
{
    return (isTransmitter(kind) && kind != BaseSessionInfo::PipitTx) || kind == BaseSessionInfo::Sable2;
}
// Settings opens from the selected transmitter, but not from the two small
// systems' transmitters.
bool offersSettings(std::uint32_t kind)
{
    return isTransmitter(kind) && kind != BaseSessionInfo::MinnowTx && kind != BaseSessionInfo::CorvidIITx;
}
// Kinds that are never shown busy: every wireless unit and the charge case.
bool neverBusyKind(std::uint32_t kind)
{
    return (kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 23);
}
bool neverBusyProduct(std::uint16_t productId)
{
    return productId == 90 || productId == 101 || productId == 122;
}

} // namespace

DeviceComponent::DeviceComponent(BaseSessionInfo::UID u, juce::String serial) : uid(u), serialText(std::move(serial)) {}

// An empty result means that no edit is in progress; tiles with an editable name override this and
// ResumeNameEdit together.
juce::String DeviceComponent::GetEditedName()
{
    return {};
}

void DeviceComponent::ResumeNameEdit(const juce::String&) {}

// --- battery -------------------------------------------------------------------

OrvaneDevice::BatteryIndicator::BatteryIndicator(Property_Base<unsigned char>& l)
    : level(l), outline(makeTileIcon(tile_icons::batteryOutline)), fill(makeTileIcon(tile_icons::batteryFill))
{
    // The signal reports later changes only, so the current level is applied by hand right after
    // connecting.
    link = level.changed.connect([this](unsigned char n) { OnBatteryLevelChanged(n); });
    OnBatteryLevelChanged(level.get());
}

// Levels above 100 are drawn full: the fill never leaves the outline.
void OrvaneDevice::BatteryIndicator::OnBatteryLevelChanged(unsigned char n)
{
    // The tile builds its own description from this text, so it has to be current before
    // UpdateDescription reads it.
    setDescription("Battery " + juce::String(std::min<int>(n, 100)) + " percent");
    repaint();
}

// The outline is stretched over the whole component and the fill is laid 2 pixels inside it, its
// width in proportion to the level. At 20 by 13 pixels the inner width is 16, less 2 for the tip
// is 14, so level 50 draws 7 pixels. Level 0 draws the outline alone.
void OrvaneDevice::BatteryIndicator::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (outline != nullptr)
        outline->drawWithin(g, juce::Rectangle<float>(0.0f, 0.0f, float(w), float(h)),
                            juce::RectanglePlacement::stretchToFit, 1.0f);
    const int n = std::min<int>(level.get(), 100);
    if (n == 0 || fill == nullptr)
        return;
    const int inner = std::max(w - 4, 0);
    // Taking at most what is there keeps the width from going negative on a very narrow indicator.
    const int a = inner - std::min(inner, 2); // the tip is not filled
    fill->drawWithin(g, juce::Rectangle<float>(2.0f, 2.0f, float(a) * float(n) / 100.0f, float(std::max(h - 4, 0))),
                     juce::RectanglePlacement::stretchToFit, 1.0f);
}

// --- Settings ------------------------------------------------------------------

OrvaneDevice::SettingsButton::SettingsButton() : juce::Button("Settings")
{
    link = inverted.changed.connect([this](bool inv) { OnInvertedChanged(inv); });
    OnInvertedChanged(false);
}

// Both icons are made afresh from the white drawing, because replaceColour only finds white and an
// icon already recoloured could not be switched back. The copy for the on state has to be taken
// before the off icon turns grey. The on icon contrasts with its background: black on white
// normally, left white on black when inverted.
void OrvaneDevice::SettingsButton::OnInvertedChanged(bool inv)
{
    offIcon = makeTileIcon(tile_icons::gear);
    onIcon = offIcon != nullptr ? offIcon->createCopy() : nullptr;
    if (offIcon != nullptr)
        offIcon->replaceColour(juce::Colours::white, juce::Colour(0xff979292));
    if (!inv && onIcon != nullptr)
        onIcon->replaceColour(juce::Colours::white, juce::Colour(0xff000000));
    repaint();
}

void OrvaneDevice::SettingsButton::paintButton(juce::Graphics& g, bool, bool)
{
    const float w = float(getWidth());
    const float h = float(getHeight());
    juce::Drawable* icon = nullptr;
    if (getToggleState())
    {
        g.setColour(inverted.get() ? juce::Colour(0xff000000) : juce::Colour(0xffffffff));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);
        icon = onIcon.get();
    }
    else
    {
        // The grey shape stays visible as a 1 pixel border, and also shows through the lower part
        // of the gradient above it, which fades to transparent.
        g.setColour(juce::Colour(0xff5b5b5b));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff272727), 0.0f, 1.0f, juce::Colour(0x002c2c2c), 0.0f,
                                               h - 1.0f, false));
        g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 3.0f);
        icon = offIcon.get();
    }
    if (icon != nullptr)
        icon->drawWithin(
            g, juce::Rectangle<float>(float((getWidth() - 11) / 2), float((getHeight() - 11) / 2), 11.0f, 11.0f),
            juce::RectanglePlacement::centred, 1.0f);
}

// --- the tile ------------------------------------------------------------------

OrvaneDevice::OrvaneDevice(Session& s, SessionInfo& record, HidDevices& h, Property_Base<UID>& current,
                           Property_Base<UID>& settingsDevice)
    : DeviceComponent(record.uid, record.serialNumber),
      session(s),
      info(record),
      hid(h),
      currentDevice(current),
      settingsPageDevice(settingsDevice),
      clock(s.clock()),
      busyTimer(clock, [this] { timerCallback(busyTimerId); }),
      holdTimer(clock, [this] { timerCallback(holdTimerId); })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto kind = uid.kind();

    // These two have to exist before setPicture and OnTextColourChanged run, since both lead to
    // code that dereferences them without a check.
    batteryIndicator = std::make_unique<BatteryIndicator>(info.wirelessStatus);
    settingsButton = std::make_unique<SettingsButton>();
    nameFilter = std::make_unique<juce::TextEditor::LengthAndCharacterRestriction>(
        21, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");

    pictureButton.setAccessible(false);
    setPicture(getDevicePicture(uid, hid, session));

    // Editing starts on a double click, and losing the focus keeps the typed text.
    // UpdateNameEditable replaces this setting at the end of the constructor.
    nameLabel.setEditable(false, isWirelessKind(kind), false);
    nameLabel.setFont(tileFont(true, 14.0f));
    nameLabel.setMinimumHorizontalScale(1.0f);
    nameLabel.addListener(this);
    // The label takes its own mouse events, so the tile listens in; a click on the name then
    // selects the device like a click elsewhere.
    nameLabel.addMouseListener(this, false);
    nameLabel.setAccessible(false);
    addAndMakeVisible(nameLabel);

    firmwareLabel.setFont(tileFont(false, 14.0f));
    firmwareLabel.setMinimumHorizontalScale(1.0f);
    firmwareLabel.setText(juce::translate("Firmware") + " v" + firmwareVersionText(info.firmwareVersion),
                          juce::dontSendNotification);
    // Clicks pass through to the tile beneath, which selects the device.
    firmwareLabel.setInterceptsMouseClicks(false, false);
    firmwareLabel.setAccessible(false);
    addAndMakeVisible(firmwareLabel);

    batteryIndicator->setInterceptsMouseClicks(false, false);
    if (showsBattery(kind))
    {
        // The handler reads the indicator's description, so the indicator's own handler, connected
        // earlier in its constructor, has to run first.
        batteryLink = info.wirelessStatus.changed.connect([this](unsigned char) { UpdateDescription(); });
        addAndMakeVisible(*batteryIndicator);
    }

    settingsButton->addListener(this);
    settingsButton->setDescription("Settings");
    addChildComponent(*settingsButton);
    busyBar.setPercentageDisplay(false);
    addChildComponent(busyBar);

    // The tile starts busy only if the unit has a HID entry, neither its kind nor its product is
    // exempt, and its communication is not active yet. timerCallback ends the state.
    if (const auto device = hid.GetDeviceInfo(uid.unit());
        device && !neverBusyKind(kind) && !neverBusyProduct(device->productId) && !session.IsDeviceCommsActive(uid))
    {
        setEnabled(false);
        busyBar.setVisible(true);
        busySince = clock.nowMs();
        busyTimer.start(busyTickMs);
    }

    styleLinks[0] = textColour.changed.connect([this](juce::Colour c) { OnTextColourChanged(c); });
    styleLinks[1] = upperColour.changed.connect([this](juce::Colour) { repaint(); });
    styleLinks[2] = lowerColour.changed.connect([this](juce::Colour) { repaint(); });
    styleLinks[3] = inset.changed.connect([this](int) { repaint(); });
    nameLink = info.name.changed.connect([this](const juce::String& n) { OnNameChanged(n); });
    currentLink = currentDevice.changed.connect([this](UID u) { OnCurrentDeviceChanged(u); });
    settingsLink = settingsPageDevice.changed.connect([this](UID u) { OnCurrentSettingsDeviceChanged(u); });

    OnTextColourChanged(textColour.get());
    nameLabel.setText(shownDeviceText(getDeviceKindName(info.name.get(), int(kind))), juce::dontSendNotification);
    UpdateDescription();
    resized();
    OnCurrentDeviceChanged(currentDevice.get());
    // Set without notification, so that mirroring the property does not come back as a click that
    // would change it.
    settingsButton->setToggleState(settingsPageDevice.get() == uid, juce::dontSendNotification);

    if (kind == BaseSessionInfo::Lumara)
    {
        // Replaces the numeric version set above with the console's own version text; the
        // description is therefore built once more at the end.
        firmwareLabel.setText(juce::translate("Firmware") + " v" + shownDeviceText(info.lumaraSoftwareVersion.get()),
                              juce::dontSendNotification);
        addressLabel.setFont(tileFont(false, 14.0f));
        addressLabel.setMinimumHorizontalScale(1.0f);
        addressLabel.setInterceptsMouseClicks(false, false);
        addressLabel.setAccessible(false);
        addressLabel.setText(int(info.lumaraTransport.get()) == 2 ? juce::String("USB")
                                                                  : "IP: " + shownDeviceText(info.lumaraAddress.get()),
                             juce::dontSendNotification);
        addressLabel.setColour(juce::Label::textColourId, juce::Colour(0xffb4b4b4));
        addAndMakeVisible(addressLabel);

        editButton = std::make_unique<juce::DrawableButton>("rename", juce::DrawableButton::ImageFitted);
        const auto pencil = makeTileIcon(tile_icons::pencil);
        // The button keeps its own copy, so the local drawing may go at the end of this block.
        editButton->setImages(pencil.get());
        editButton->setEdgeIndent(0);
        editButton->onClick = [this] { nameLabel.showEditor(); };
        addChildComponent(*editButton);
        // The name can be edited only while the console is online, so each change of that state is
        // passed on.
        readyLink = info.lumaraOnline.changed.connect([this](bool ready) { UpdateNameEditable(ready); });
    }

    UpdateNameEditable(kind == BaseSessionInfo::Lumara && info.lumaraOnline.get());
    UpdateDescription();
    lookAndFeelChanged();
}

// A tile can go in the middle of a press or an edit. The flag lives in the session record, which
// the tile only refers to, so it is cleared here or it would stay on with nobody left to clear it.
// An open editor still belongs to the label at this point and must not keep a pointer to the tile.
OrvaneDevice::~OrvaneDevice()
{
    holdTimer.stop();
    busyTimer.stop();
    if (auto* flag = pictureHoldFlag())
        flag->set(false);
    if (openEditor != nullptr)
        openEditor->removeListener(this);
    nameLabel.removeListener(this);
    nameLabel.removeMouseListener(this);
    pictureButton.removeMouseListener(this);
}

juce::Component& OrvaneDevice::getBatteryIndicator()
{
    return *batteryIndicator;
}

juce::Button& OrvaneDevice::getSettingsButton()
{
    return *settingsButton;
}

// A null picture leaves the tile as it is. May be called again: the listener is removed before it
// is added, so it stays registered once, and the button becomes a child only the first time.
void OrvaneDevice::setPicture(std::unique_ptr<juce::Drawable> picture)
{
    if (picture == nullptr)
        return;
    pictureButton.setImages(picture.get());
    pictureButton.removeMouseListener(this);
    // The second argument also delivers events from components inside the button, which
    // beganOnPicture accepts as the picture too.
    pictureButton.addMouseListener(this, true);
    if (pictureButton.getParentComponent() == nullptr)
        addAndMakeVisible(pictureButton);
    resized();
}

void OrvaneDevice::OnTextColourChanged(juce::Colour c)
{
    nameLabel.setColour(juce::Label::textColourId, c);
    nameLabel.setColour(juce::Label::textWhenEditingColourId, c);
    nameLabel.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0x00000000));
    badge = makeKindBadge(int(uid.kind()), c);
    // Opaque black text is the sign of a light tile style, in which the switched-on button is
    // drawn black instead of white.
    settingsButton->inverted.set(c == juce::Colour(0xff000000));
    repaint();
}

void OrvaneDevice::lookAndFeelChanged()
{
    firmwareLabel.setColour(juce::Label::textColourId, juce::Colour(0xffb4b4b4));
}

void OrvaneDevice::OnNameChanged(const juce::String& n)
{
    nameLabel.setText(shownDeviceText(getDeviceKindName(n, int(uid.kind()))), juce::dontSendNotification);
    UpdateDescription();
    resized();
}

// Runs in every tile at each selection change, not just in the two concerned. The storage links
// are dropped and made anew each time, so they never pile up, and are left out when the storage
// state is failed at that moment.
void OrvaneDevice::OnCurrentDeviceChanged(UID current)
{
    const auto kind = uid.kind();
    settingsButton->setVisible(current == uid && offersSettings(kind));

    massStorageLink.disconnect();
    volumePathLink.disconnect();
    if (isTransmitterOrPaired(kind) && info.massStorageState.get() != massStorageFailed)
    {
        // The argument is ignored for these kinds: UpdateNameEditable reads the storage state and
        // the volume itself.
        massStorageLink = info.massStorageState.changed.connect(
            [this](MassStorageState) { UpdateNameEditable(false); });
        volumePathLink = info.massStorageVolume.changed.connect(
            [this](const juce::String&) { UpdateNameEditable(false); });
    }

    nameLabel.setText(shownDeviceText(getDeviceKindName(info.name.get(), int(kind))), juce::dontSendNotification);
    UpdateDescription();
    resized();
}

void OrvaneDevice::OnCurrentSettingsDeviceChanged(UID u)
{
    settingsButton->setToggleState(u == uid, juce::dontSendNotification);
}

// Gives one line for accessibility, since the labels are hidden from it. A kind 8 unit without a
// name reads "Minnow TX Firmware v1.2.3 Battery 80 percent". It has to be called after any of
// these parts changes.
void OrvaneDevice::UpdateDescription()
{
    auto text = nameLabel.getText() + " " + getDeviceRoleText(int(uid.kind())) + " " + firmwareLabel.getText();
    if (showsBattery(uid.kind()))
        text += " " + batteryIndicator->getDescription();
    setDescription(text);
}

// Receivers can be renamed at any time. Transmitters are locked while mass storage has been
// requested and no volume has appeared yet, so an empty volume path together with the requested
// state means no editing. The argument counts for the video console alone, and every other kind
// stays read-only.
void OrvaneDevice::UpdateNameEditable(bool ready)
{
    const auto kind = uid.kind();
    bool editable = false;
    if (isReceiverKind(kind))
        editable = true;
    else if (isTransmitterOrPaired(kind))
        editable = !(info.massStorageState.get() == massStorageRequested && info.massStorageVolume.get().isEmpty());
    else if (kind == BaseSessionInfo::Lumara)
        editable = ready;
    nameLabel.setEditable(false, editable, false);
    updateEditButton();
}

// The pencil shows while the pointer is over an editable tile or its children, and throughout an
// edit even after the pointer has left. Only the video console has one.
void OrvaneDevice::updateEditButton()
{
    if (editButton == nullptr)
        return;
    // The source's component is already the new one inside enter and exit.
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    const bool hovered = under != nullptr && (under == this || isParentOf(under));
    editButton->setVisible((hovered && nameLabel.isEditableOnDoubleClick()) || nameLabel.isBeingEdited());
}

void OrvaneDevice::mouseEnter(const juce::MouseEvent&)
{
    updateEditButton();
}

void OrvaneDevice::mouseExit(const juce::MouseEvent&)
{
    updateEditButton();
}

bool OrvaneDevice::holdsPicture() const
{
    return holdsPictureKind(uid.kind());
}

// Returns the switch in the session record that a press on the picture turns on, or null for kinds
// without this function; callers have to check.
Property_Base<bool>* OrvaneDevice::pictureHoldFlag()
{
    if (!holdsPicture())
        return nullptr;
    return uid.kind() == BaseSessionInfo::Sable2 ? &info.sable2Switch[2] : &info.transmitterSwitch;
}

bool OrvaneDevice::beganOnPicture(const juce::MouseEvent& e) const
{
    const auto* origin = e.originalComponent;
    return origin != nullptr && (origin == &pictureButton || pictureButton.isParentOf(origin));
}

// JUCE delivers presses to disabled components too, hence the test for a busy tile. A press on the
// picture raises the flag and starts the minimum hold, and any press selects the device.
void OrvaneDevice::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    if (beganOnPicture(e))
        if (auto* flag = pictureHoldFlag())
        {
            pressOnPicture = true;
            pressStartMs = clock.nowMs();
            flag->set(true);
            holdTimer.start(holdMs);
        }
    currentDevice.set(uid);
}

// Release and timer share the job of clearing the flag. Released after 400 ms, it stays on here
// and the timer clears it at 1100 ms. Released after 3000 ms, the timer has already passed without
// clearing it, as the press was still on, so it is cleared here.
void OrvaneDevice::mouseUp(const juce::MouseEvent& e)
{
    if (!beganOnPicture(e))
        return;
    pressOnPicture = false;
    if (auto* flag = pictureHoldFlag(); flag != nullptr && clock.nowMs() - pressStartMs >= holdMs)
        flag->set(false);
}

void OrvaneDevice::timerCallback(int timerId)
{
    if (timerId == holdTimerId)
    {
        // The hold lasts 1100 ms at least, and as long as the press.
        if (!pressOnPicture)
            if (auto* flag = pictureHoldFlag())
                flag->set(false);
        // Stopped by hand, so the hold timer fires once per press.
        holdTimer.stop();
        return;
    }
    // Waits on while communication is inactive and the limit has not passed; whichever comes first
    // enables the tile.
    if (!session.IsDeviceCommsActive(uid) && clock.nowMs() - busySince <= busyLimitMs)
        return;
    setEnabled(true);
    busyBar.setVisible(false);
    busyTimer.stop();
    repaint();
}

// A second click on the same tile's button sets the property to no device. The button's toggle
// state is not touched here but follows the property through OnCurrentSettingsDeviceChanged.
void OrvaneDevice::buttonClicked(juce::Button* button)
{
    if (button != settingsButton.get() || !isEnabled())
        return;
    settingsPageDevice.set(settingsPageDevice.get() == uid ? noDeviceUid : uid);
}

void OrvaneDevice::editorShown(juce::Label* label, juce::TextEditor& editor)
{
    if (label != &nameLabel)
        return;
    // Remembered so that the destructor can detach from an editor that is still open.
    openEditor = &editor;
    editor.addListener(this);
    // The filter stays owned by the tile, so editorHidden has to take it off the editor again.
    editor.setInputFilter(nameFilter.get(), false);
    updateEditButton();
}

// Moves the badge along with the text while it is being typed.
void OrvaneDevice::textEditorTextChanged(juce::TextEditor&)
{
    resized();
}

// Commits the edit by comparing the typed text with the record's shown name, not with the label's.
// A cleared name becomes the kind's default, so kind 14 stores "Sedge"; a kind without a default
// stores the empty text.
void OrvaneDevice::editorHidden(juce::Label* label, juce::TextEditor& editor)
{
    if (label != &nameLabel)
        return;
    editor.removeListener(this);
    editor.setInputFilter(nullptr, false);
    openEditor = nullptr;

    const auto typed = editor.getText();
    const auto shown = shownDeviceText(getDeviceKindName(info.name.get(), int(uid.kind())));
    // An edit that changed nothing keeps the record's own name, even where
    // the label shows it with replacement characters.
    if (typed != shown)
        info.name.set(getDeviceKindName(typed, int(uid.kind())));

    // Read back from the record, so label and editor both end up with the name that is really
    // stored.
    const auto now = shownDeviceText(getDeviceKindName(info.name.get(), int(uid.kind())));
    nameLabel.setText(now, juce::dontSendNotification);
    // The label takes the editor's text once this returns.
    editor.setText(now, false);
    updateEditButton();
    resized();
}

// The text is what stands in the editor now and is not in the record yet. An editor that has been
// emptied gives the same result as no editor.
juce::String OrvaneDevice::GetEditedName()
{
    if (nameLabel.isEditableOnDoubleClick())
        if (auto* editor = nameLabel.getCurrentTextEditor())
            return editor->getText();
    return {};
}

// The label's text is set first because the editor opens with it. The record is untouched until
// editorHidden, which still sees the resumed text as a change even if nothing more is typed.
void OrvaneDevice::ResumeNameEdit(const juce::String& text)
{
    nameLabel.setText(text, juce::dontSendNotification);
    nameLabel.showEditor();
}

// With an inset the background is a rounded box inside the bounds; without one it fills them with
// square corners. The gradient spans the box, not the component. The badge is dimmed to half while
// the tile is disabled.
void OrvaneDevice::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int d = inset.get();
    const int bw = std::max(w - 2 * d, 0);
    const int bh = std::max(h - 2 * d, 0);
    g.setGradientFill(
        juce::ColourGradient(upperColour.get(), 0.0f, float(d), lowerColour.get(), 0.0f, float(d + bh), false));
    if (d > 0)
        g.fillRoundedRectangle(float(d), float(d), float(bw), float(bh), 4.0f);
    else
        g.fillRect(d, d, bw, bh);
    if (badge != nullptr)
        badge->drawWithin(g, badgeArea.toFloat(), juce::RectanglePlacement::centred, isEnabled() ? 1.0f : 0.5f);
}

// Splits the width from left to right and the height into three rows, each step taking no more
// than is left. A tile 311 by 90 gives W 281, H 60 and R 20: picture at x 32, 65 wide; texts from
// x 102, 194 wide. Heights above 90 count as 90, so a taller tile keeps its contents at the top.
void OrvaneDevice::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int W = std::max(w - 30, 0);
    const int H = std::max(std::min(h, 90) - 30, 0);
    const int R = H / 3;

    int restW = W;
    // Hands out up to the wanted size and lowers the remainder, which never goes below zero.
    const auto take = [](int& rest, int want) {
        const int got = std::min(std::max(rest, 0), want);
        rest -= got;
        return got;
    };

    const int column = take(restW, 17);
    const int px = 15 + column;
    const int p = take(restW, 65);
    pictureButton.setBounds(px, 15, p, H);

    // A tile narrower than the bar gets a bar as wide as its picture.
    const int barW = std::min(p, 60);
    busyBar.setBounds(px + (p - barW) / 2, 50 + (H - 10) / 2, barW, 10);

    const int gap = take(restW, 5);
    const int x0 = px + p + gap;
    const int T = restW;

    if (editButton != nullptr)
        editButton->setBounds(W, 18, 15, R);

    // The 45 pixels kept free hold a gap of 10, the badge's 30 and 5 to spare.
    const int nameW = T - std::min(T, 45);
    nameLabel.setBounds(x0, 15, nameW, R);

    // During an edit the editor's text is measured, as the label still holds the old name.
    const auto* editor = nameLabel.getCurrentTextEditor();
    const auto& shownName = editor != nullptr ? editor->getText() : nameLabel.getText();
    const int measured = int(std::ceil(nameLabel.getFont().getStringWidthFloat(shownName)));
    const int tw = std::max(0, std::min({ measured, nameW, T }));
    const int r = T - tw;
    const int g = std::min(r, 10);
    // With T 194 and a name 80 wide the badge starts at 102 + 80 + 10 = 192. If fewer than 30
    // pixels remain, it moves left by half of what is missing.
    badgeArea = { x0 + tw + g - (30 - std::min(r - g, 30)) / 2, 15, 30, R };

    int restH = H - R;
    const int firmwareH = std::min(H - R, R);
    firmwareLabel.setBounds(x0, 15 + R, T, firmwareH);
    restH -= firmwareH;
    int y = 15 + R + firmwareH;
    // The address line uses up the last row, which leaves the battery no height.
    if (addressLabel.isVisible())
    {
        const int addressH = take(restH, R);
        addressLabel.setBounds(x0, y, T, addressH);
        y += addressH;
    }

    int restT = T;
    y += take(restH, 5);
    const int batteryX = x0 + take(restT, 5);
    const int batteryW = take(restT, 20);
    batteryIndicator->setBounds(batteryX, y + 1, batteryW, std::max(restH - 2, 0));

    // In the example the slot starts at x 136 with 160 pixels left, so the button is not shifted.
    // Its 23 pixels exceed the 15 left in the row and overlap evenly, placing it at y 56.
    const int settingsX = batteryX + batteryW + take(restT, 9);
    // Centred on its slot, but never left of the tile.
    settingsButton->setBounds(std::max(0, settingsX - (62 - std::min(restT, 62)) / 2), y + (restH - 23) / 2, 62, 23);
    repaint();
}
