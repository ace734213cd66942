/*
 * Shows one wireless transmitter or receiver at a time and changes a single header row of buttons
 * to suit its kind. A new target first drops the links to the old record, then connects to the new
 * one, shows its values, picks the visible columns and sets the page's height. Clicks write to the
 * record, whose change signals bring the new value back to the On and Show functions. resized()
 * places only what is visible, so it has to run after visibility changes. While storage is busy
 * the header is disabled.
 */
#include "ui/mics/wireless/Airlet2Settings.h"

#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/mics/wireless/WirelessRowLayout.h"
#include "ui/mics/wireless/WirelessStorage.h"

namespace {

using K = BaseSessionInfo;

// Simple drawings of our own at the sizes the Parts give.
const char* const levelmateSvgs[] = {
    // Auto: an "A" in a ring
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="21"><circle cx="10.5" cy="10.5" r="9.5" fill="none" stroke="#000000" stroke-width="1.6"/>
<path d="M6.5 15 L10.5 5 L14.5 15 M8 11.5 L13 11.5" fill="none" stroke="#000000" stroke-width="1.6"/></svg>)",
    // Dynamic: a wave in a ring
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="21"><circle cx="10.5" cy="10.5" r="9.5" fill="none" stroke="#000000" stroke-width="1.6"/>
<path d="M4 10.5 Q7 4 10.5 10.5 T17 10.5" fill="none" stroke="#000000" stroke-width="1.6"/></svg>)",
    // Off: a flat line in a ring
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="21"><circle cx="10.5" cy="10.5" r="9.5" fill="none" stroke="#000000" stroke-width="1.6"/>
<line x1="5" y1="10.5" x2="16" y2="10.5" stroke="#000000" stroke-width="1.6"/></svg>)",
};
const char* const recordOffSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="23">
<circle cx="12" cy="11.5" r="9" fill="none" stroke="#848484" stroke-width="2"/>
<line x1="3" y1="21" x2="21" y2="2" stroke="#848484" stroke-width="2"/></svg>)";
// The grey here is a key that lookAndFeelChanged swaps for a theme colour, so it has to match the
// grey named there.
const char* const recordOnSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">
<circle cx="12" cy="12" r="11" fill="#848484"/></svg>)";
const char* const padSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="23">
<rect x="1" y="1" width="22" height="21" rx="4" fill="none" stroke="#000000" stroke-width="2"/>
<rect x="6" y="10.5" width="12" height="2" fill="#000000"/></svg>)";
const char* const padOnSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="23">
<rect x="1" y="1" width="22" height="21" rx="4" fill="#000000"/></svg>)";
const char* const ledSunSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
<g stroke="#848484" stroke-width="1.8" stroke-linecap="round">
<line x1="10" y1="1" x2="10" y2="5"/><line x1="10" y1="15" x2="10" y2="19"/><line x1="1" y1="10" x2="5" y2="10"/>
<line x1="15" y1="10" x2="19" y2="10"/><line x1="3.6" y1="3.6" x2="6.4" y2="6.4"/><line x1="13.6" y1="13.6" x2="16.4" y2="16.4"/>
<line x1="3.6" y1="16.4" x2="6.4" y2="13.6"/><line x1="13.6" y1="6.4" x2="16.4" y2="3.6"/></g></svg>)";
const char* const safetySvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="17">
<rect x="0" y="0" width="5" height="17" rx="1" fill="#000000"/><rect x="9" y="5" width="5" height="12" rx="1" fill="#000000"/></svg>)";
// Indexed by gain mode together with gainModeTexts, so both keep the order 0 to 2 that
// OnGainModeChanged checks for.
const char* const gainModeSvgs[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="10"><rect x="0" y="0" width="8" height="10" fill="#000000"/>
<rect x="11" y="0" width="8" height="10" fill="#000000"/><rect x="22" y="0" width="8" height="10" fill="#000000"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="10"><g fill="#000000"><rect x="0" width="2" height="10"/>
<rect x="5" width="2" height="10"/><rect x="10" width="2" height="10"/><rect x="15" width="2" height="10"/>
<rect x="20" width="2" height="10"/><rect x="25" width="2" height="10"/><rect x="30" width="2" height="10"/></g></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="23" height="18"><rect x="0" y="4" width="16" height="12" rx="2" fill="#000000"/>
<path d="M17 8 L23 4 L23 16 L17 12 Z" fill="#000000"/></svg>)",
};
const char* const gainModeTexts[] = { "COARSE", "FINE", "Camera" };
const char* const recordingTexts[] = { "Off", "ALWAYS", "BACKUP", "Button" };

// Recolours by exact match: parts of the drawing in a colour other than "from" keep theirs. The
// result is null when the SVG yields no drawable.
std::unique_ptr<juce::Drawable> drawable(const char* svg, juce::Colour from, juce::Colour to)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr && from != to)
        d->replaceColour(from, to);
    return d;
}

void setTextIfChanged(juce::Button& b, const juce::String& text)
{
    if (b.getButtonText() != text)
    {
        b.setButtonText(text);
        b.repaint();
    }
}

} // namespace

// Modes 0 and 1 have their own text and an icon in a theme colour; any other value, 2 as much as
// 5, is shown as Off in grey, which keeps the lookup in range. If no drawing could be made, the
// old icon stays while the text still changes.
void ShowLevelmateMode(int mode, juce::DrawableButton& button)
{
    const int shown = mode == 0 || mode == 1 ? mode : 2;
    auto icon = drawable(levelmateSvgs[shown], juce::Colours::black,
                         mode >= 0 && mode < 2 ? GetUIColour(24) : juce::Colour(0xff848484));
    if (icon != nullptr)
        button.setImages(icon.get());
    setTextIfChanged(button, juce::translate(shown == 0 ? "Auto" : shown == 1 ? "Dynamic" : "Off"));
}

// The flag is inverted: true means off. Sending no notification keeps a value from the record from
// being passed on as a click.
void ShowOnOff(bool off, juce::Button& button)
{
    button.setToggleState(!off, juce::dontSendNotification);
    setTextIfChanged(button, juce::translate(off ? "Off" : "On"));
}

// Builds the controls for all kinds of unit once; which of them are seen is decided in
// OnTargetChanged. The links are made near the end, when the controls their handlers use are set
// up.
Airlet2Settings::Airlet2Settings(OrvaneSession& s, sigslot::signal<>& diagnostics, Property_Base<UID>& reselect,
                                 Airlet2DiskFormatter& formatter, Property_Base<bool>& hidden)
    : Airlet2SettingsBase(s, diagnostics, reselect, 112, true, hidden),
      buttonModePopOver(std::make_unique<WirelessButtonModePopOver>(s, targetDevice))
{
    storage = std::make_unique<WirelessStorage>(s, formatter);
    addChildComponent(*storage);

    autoRecordCaption.setText(juce::translate("Auto Record"), juce::dontSendNotification);
    padCaption.setText(juce::translate("-6_DB_PAD"), juce::dontSendNotification);
    backlightCaption.setText(juce::translate("Backlight"), juce::dontSendNotification);
    gainModeCaption.setText(juce::translate("GAIN_MODE"), juce::dontSendNotification);
    levelmateCaption.setText(juce::translate("Levelmate"), juce::dontSendNotification);
    fineGainCaption.setText(juce::translate("Gain"), juce::dontSendNotification);
    presetGainCaption.setText(juce::translate("PRESET"), juce::dontSendNotification);
    safetyChannelCaption.setText(juce::translate("SAFETY_CHANNEL"), juce::dontSendNotification);
    buttonModeCaption.setText(juce::translate("BUTTON_MODE"), juce::dontSendNotification);
    gainCaption.setText(juce::translate("Gain"), juce::dontSendNotification);
    gainButton.setDescription(gainCaption.getText());

    for (auto* c : { &autoRecordCaption, &padCaption, &backlightCaption, &gainModeCaption, &levelmateCaption,
                     &fineGainCaption, &presetGainCaption, &safetyChannelCaption, &buttonModeCaption })
    {
        c->setAccessible(false);
        addChildComponent(*c);
    }
    for (auto* b : { &autoRecordButton, &padButton, &backlightButton, &gainModeButton, &levelmateButton,
                     &safetyChannelButton, &buttonModeButton })
    {
        // The record's value sets the state; a click only asks for a change.
        b->setClickingTogglesState(false);
        b->addListener(this);
        addChildComponent(*b);
    }
    presetGainButton.addListener(this);
    addChildComponent(presetGainButton);
    addChildComponent(fineGainButton);

    autoRecordButton.setButtonText(juce::translate("Off"));
    padButton.drawingValue.set(0.18f);
    padButton.setDescription(padCaption.getText());
    for (auto* b : { &backlightButton, &gainModeButton, &safetyChannelButton, &levelmateButton })
        b->drawingValue.set(0.19f);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &buttonModeCaption, &buttonModeButton,
                                                                        &levelmateCaption, &levelmateButton })
        c->setVisible(true);

    // The list order is the order on screen from left to right, and the number is the caption's
    // width. Gain, fine gain and preset gain stand side by side here but take one column, since
    // with a target bound at most one of them is visible.
    headerItems = {
        { &levelmateButton, &levelmateCaption, 97 },
        { &autoRecordButton, &autoRecordCaption, 97 },
        { &padButton, &padCaption, 97 },
        { &backlightButton, &backlightCaption, 107 },
        { &gainModeButton, &gainModeCaption, 67 },
        { &gainButton, &gainCaption, 67 },
        { &fineGainButton, &fineGainCaption, 67 },
        { &presetGainButton, &presetGainCaption, 67 },
        { &modeButton, &modeCaption, 67 },
        { &safetyChannelButton, &safetyChannelCaption, 67 },
        { &buttonModeButton, &buttonModeCaption, 77 },
        { &ledsButton, &ledsCaption, 97 },
    };
    const auto font = getAppFont(0, 11.0f);
    for (auto& item : headerItems)
    {
        item.caption->setFont(font);
        item.caption->setJustificationType(juce::Justification::centredTop);
        // Captions are wider than the 56 pixel buttons, so they let clicks through rather than
        // covering a neighbour.
        item.caption->setInterceptsMouseClicks(false, false);
    }

    // The storage panel has its own target. It is given the present one here, because the link
    // below only passes on later changes.
    storage->targetDevice.setAlways(targetDevice.get());
    pageLinks[0] = targetDevice.changed.connect([this](UID uid) { storage->targetDevice.setAlways(uid); });
    pageLinks[1] = storage->busy.changed.connect([this](bool b) { OnStorageBusyChanged(b); });
    pageLinks[2] = targetDevice.changing.connect([this](UID) { OnTargetChanging(); });
    pageLinks[3] = targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    // Fine gain has no branch in buttonClicked: the button holds the value itself, and this link
    // writes it to the record.
    pageLinks[4] = fineGainButton.fineGain.changed.connect(
        [this](WirelessDeviceTypes::OutputFineGain v) { targetRecord().outputFineGain.set(v); });
    lookAndFeelChanged();
}

// Clearing the target first runs the change handlers while the page is still whole, which unhooks
// the record. Listeners are then removed from the buttons before those are destroyed.
Airlet2Settings::~Airlet2Settings()
{
    targetDevice.set(UID());
    buttonModePopOver->close();
    for (auto* b : std::initializer_list<juce::Button*> { &autoRecordButton, &padButton, &backlightButton,
                                                          &gainModeButton, &levelmateButton, &safetyChannelButton,
                                                          &buttonModeButton, &presetGainButton })
        b->removeListener(this);
}

// The pop-over closes because it was opened for the outgoing device, and the links go so that a
// late signal of that device cannot redraw the page for the next one. pageLinks stay, as they
// belong to the page and not to the device.
void Airlet2Settings::OnTargetChanging()
{
    buttonModePopOver->close();
    for (auto& link : deviceLinks)
        link.disconnect();
    ledsLink.disconnect();
    gainLink.disconnect();
    modeLink.disconnect();
}

// Connects the record to the page, shows its values, then sets visibility and height. A kind that
// is neither transmitter nor receiver, and not Sedge, gets the button mode column alone.
void Airlet2Settings::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& rec = session.GetDevice(uid);
    // An empty uid in the returned record means there is no such device; the page then stays
    // unlinked and keeps its last look.
    if (rec.uid.isNone())
        return;
    const auto k = rec.uid.kind();
    const bool tx = isUsbTransmitterKind(k), rx = isReceiverKind(k);
    // The slots are fixed: 0 serves both kinds, 1 to 3 transmitters and 4 to 8 receivers. Using a
    // slot twice for one device would displace the first connection.
    deviceLinks[0] = rec.buttonMode.changed.connect(
        [this](WirelessDeviceTypes::ButtonModeType v) { OnButtonModeChanged(v); });
    if (tx)
    {
        ledsLink = rec.ledBrightness.changed.connect(
            [this](WirelessDeviceTypes::LEDsBrightnessType v) { ShowLedsBrightness(v); });
        // A non-zero value means the pad is off, so 0 reads On and 1 reads Off; a click on
        // padButton writes the same two values.
        deviceLinks[1] = rec.lavGain.changed.connect([this](unsigned char v) { OnPadChanged(v != 0); });
        deviceLinks[2] = rec.recordingMode.changed.connect(
            [this](WirelessTxDeviceTypes::RecordingModeType v) { OnRecordingModeChanged(v); });
        if (k == K::Sedge)
        {
            deviceLinks[3] = rec.levelmateMode.changed.connect(
                [this](WirelessDeviceTypes::LevelmateMode m) { ShowLevelmateMode(m, levelmateButton); });
            ShowLevelmateMode(rec.levelmateMode.get(), levelmateButton);
        }
        OnPadChanged(rec.lavGain.get() != 0);
        ShowLedsBrightness(rec.ledBrightness.get());
        OnRecordingModeChanged(rec.recordingMode.get());
    }
    else if (rx)
    {
        deviceLinks[4] = rec.outputGainMode.changed.connect(
            [this](WirelessDeviceTypes::OutputGainMode m) { OnGainModeChanged(m); });
        gainLink = rec.coarseGain.changed.connect([this](WirelessDeviceTypes::CoarseGain g) { ShowCoarseGain(g); });
        deviceLinks[5] = rec.outputFineGain.changed.connect(
            [this](WirelessDeviceTypes::OutputFineGain g) { fineGainButton.fineGain.set(g); });
        // Followed, but nothing on this page shows it.
        deviceLinks[6] = rec.outputPresetGain.changed.connect([](WirelessDeviceTypes::OutputPresetGain) {});
        // The output mode decides whether the safety channel is available, so a change of either
        // value refreshes that button.
        modeLink = rec.receiverSetting.changed.connect([this](unsigned char m) {
            ShowOutputMode(m);
            UpdateSafetyChannel();
        });
        deviceLinks[7] = rec.backlightLevel.changed.connect([this](unsigned char v) { OnBacklightChanged(v != 0); });
        deviceLinks[8] = rec.safetyChannel.changed.connect([this](unsigned char) { UpdateSafetyChannel(); });
        OnGainModeChanged(rec.outputGainMode.get());
        ShowCoarseGain(rec.coarseGain.get());
        fineGainButton.fineGain.set(rec.outputFineGain.get());
        ShowOutputMode(rec.receiverSetting.get());
        OnBacklightChanged(rec.backlightLevel.get() != 0);
        UpdateSafetyChannel();
    }
    OnButtonModeChanged(rec.buttonMode.get());

    // The mode picks the gain column: 0 coarse, 1 fine, 2 preset, and none for another value.
    // OnGainModeChanged repeats this choice when the mode changes later.
    const int m = rec.outputGainMode.get();
    const auto show = [](juce::Component& control, juce::Component& caption, bool v) {
        control.setVisible(v);
        caption.setVisible(v);
    };
    show(levelmateButton, levelmateCaption, k == K::Sedge);
    show(autoRecordButton, autoRecordCaption, tx);
    show(padButton, padCaption, tx && k != K::Sedge);
    show(backlightButton, backlightCaption, rx);
    show(gainModeButton, gainModeCaption, rx);
    show(gainButton, gainCaption, rx && m == 0);
    show(fineGainButton, fineGainCaption, rx && m == 1);
    show(presetGainButton, presetGainCaption, rx && m == 2);
    show(modeButton, modeCaption, rx);
    show(safetyChannelButton, safetyChannelCaption, rx);
    show(buttonModeButton, buttonModeCaption, k != K::Sedge);
    show(ledsButton, ledsCaption, tx && k != K::Sedge);
    storage->setVisible(tx);
    storage->showRecordingQuality.set(tx && k != K::Sedge);

    const int h = tx && k != K::Sedge ? 419 : k == K::Sedge ? 390 : 276;
    setSize(1, h);
    // JUCE calls resized() from setSize only when the size differs. Going from one receiver to
    // another can keep the size and still change the visible columns, so the layout is run by
    // hand.
    resized();
}

// Only 0 to 3 have a text, which also guards the lookup. 1 to 3 count as on, so Off and an unknown
// value both look unlit, the latter without text.
void Airlet2Settings::OnRecordingModeChanged(int v)
{
    const bool known = v >= 0 && v <= 3;
    autoRecordButton.setToggleState(v >= 1 && v <= 3, juce::dontSendNotification);
    setTextIfChanged(autoRecordButton, known ? juce::translate(recordingTexts[v]) : juce::String());
    autoRecordButton.drawingValue.set(v >= 1 && v <= 3 ? 0.21f : 0.19f);
    autoRecordButton.setDescription(autoRecordCaption.getText() + " " + autoRecordButton.getButtonText());
}

void Airlet2Settings::OnPadChanged(bool padOff)
{
    ShowOnOff(padOff, padButton);
}

void Airlet2Settings::OnBacklightChanged(bool on)
{
    backlightButton.setToggleState(on, juce::dontSendNotification);
    setTextIfChanged(backlightButton, juce::translate(on ? "On" : "Off"));
    backlightButton.setDescription(backlightCaption.getText() + " " + backlightButton.getButtonText());
}

// The argument drives the button's text and icon, while the visible gain column is taken from the
// record.
void Airlet2Settings::OnGainModeChanged(int m)
{
    if (m >= 0 && m <= 2)
    {
        setTextIfChanged(gainModeButton, juce::translate(gainModeTexts[m]));
        iconForEveryState(gainModeButton, drawable(gainModeSvgs[m], juce::Colours::black, GetUIColour(24)));
    }
    else
        setTextIfChanged(gainModeButton, {});
    gainModeButton.setDescription(gainModeCaption.getText() + " " + gainModeButton.getButtonText());

    const bool rx = isReceiverKind(targetDevice.get().kind());
    const int mode = targetRecord().outputGainMode.get();
    gainButton.setVisible(rx && mode == 0);
    gainCaption.setVisible(rx && mode == 0);
    fineGainButton.setVisible(rx && mode == 1);
    fineGainCaption.setVisible(rx && mode == 1);
    presetGainButton.setVisible(rx && mode == 2);
    presetGainCaption.setVisible(rx && mode == 2);
    // resized() places visible columns only, so the gain control that has just appeared may still
    // stand at an old place until this runs.
    resized();
}

// Shows the safety channel as On only when the receiver merges its output and the record asks for
// it. With receiverSetting 0 and safetyChannel 1 the button reads Off, is disabled and its caption
// dimmed, yet the record keeps the 1, so the button reads On again after a return to merged.
void Airlet2Settings::UpdateSafetyChannel()
{
    auto& rec = targetRecord();
    const bool merged = rec.receiverSetting.get() != 0;
    const bool on = merged && rec.safetyChannel.get() == 1;
    safetyChannelButton.setToggleState(on, juce::dontSendNotification);
    setTextIfChanged(safetyChannelButton, juce::translate(on ? "On" : "Off"));
    safetyChannelButton.setEnabled(merged);
    safetyChannelCaption.setAlpha(merged ? 1.0f : 0.5f);
    safetyChannelButton.setDescription(safetyChannelCaption.getText() + " " + safetyChannelButton.getButtonText());
}

// Value 0 has two meanings: Backlight on Airlet2Rx and None elsewhere, so the kind is needed for
// the text as well as the icon. Values outside 0 to 3 give an empty text.
void Airlet2Settings::OnButtonModeChanged(int v)
{
    const auto k = targetDevice.get().kind();
    juce::String text;
    switch (v)
    {
        case 0: text = juce::translate(k == K::Airlet2Rx ? "Backlight" : "None"); break;
        case 1: text = juce::translate("MARKER"); break;
        case 2: text = juce::translate("MUTE"); break;
        case 3: text = juce::translate("Record"); break;
        default: break;
    }
    setTextIfChanged(buttonModeButton, text);
    iconForEveryState(buttonModeButton, GetButtonModeIcon(v, k));
    buttonModeButton.drawingValue.set(v == 3 ? 0.21f : 0.19f);
    buttonModeButton.setDescription("Mode " + buttonModeCaption.getText() + " " + text);
}

// Locks the header while the storage panel works. Unlocking enables all columns at once, so the
// safety channel has to be worked out again afterwards; done before the loop, it would be undone.
void Airlet2Settings::OnStorageBusyChanged(bool busy)
{
    for (auto& item : headerItems)
    {
        item.control->setEnabled(!busy);
        item.caption->setEnabled(!busy);
    }
    powerLabel.setEnabled(!busy);
    powerButton.setEnabled(!busy);
    // The safety switch stays off while split.
    if (!busy)
        UpdateSafetyChannel();
}

// The base class sees the click first. Here a click writes the next value or opens the pop-over;
// text and icon follow when the record reports the change.
void Airlet2Settings::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    Airlet2SettingsBase::buttonClicked(b);
    auto& rec = targetRecord();
    const auto k = targetDevice.get().kind();
    if (b == &autoRecordButton)
    {
        const int v = rec.recordingMode.get();
        // Sedge cycles through 0, 1 and 2, other units through 0 to 3. From 2 a click therefore
        // leads to 0 on Sedge and to 3 elsewhere; an unknown value starts over at 0.
        const int last = k == K::Sedge ? 2 : 3;
        rec.recordingMode.set(WirelessTxDeviceTypes::RecordingModeType(v >= 0 && v < last ? v + 1 : 0));
    }
    else if (b == &padButton)
        rec.lavGain.set(rec.lavGain.get() != 0 ? 0 : 1);
    else if (b == &backlightButton)
        rec.backlightLevel.set(rec.backlightLevel.get() != 0 ? 0 : 1);
    else if (b == &safetyChannelButton)
        rec.safetyChannel.set(rec.safetyChannel.get() != 0 ? 0 : 1);
    else if (b == &gainModeButton)
    {
        // Coarse and fine take turns: the unit takes no camera output from
        // the program, so a click landing there would spring back at the
        // next poll. One the unit chose itself steps on to coarse.
        const int m = rec.outputGainMode.get();
        if (m == WirelessDeviceTypes::gainCoarse)
            rec.outputGainMode.set(WirelessDeviceTypes::gainFine);
        else if (m == WirelessDeviceTypes::gainFine || m == WirelessDeviceTypes::gainPreset)
            rec.outputGainMode.set(WirelessDeviceTypes::gainCoarse);
    }
    else if (b == &levelmateButton)
    {
        const int m = rec.levelmateMode.get();
        // Steps 0, 1, 2 and round again, as (2 + 1) % 3 is 0; a value outside that range is left
        // alone instead of being forced to a valid one.
        if (m >= 0 && m <= 2)
            rec.levelmateMode.set(WirelessDeviceTypes::LevelmateMode((m + 1) % 3));
    }
    else if (b == &buttonModeButton)
    {
        // A receiver switches between two modes, so a click is enough: 0 becomes 1, and 1, 2 or 3
        // becomes 0. Other units choose from the pop-over, which is placed by the button's screen
        // position.
        if (isReceiverKind(k))
            rec.buttonMode.set(WirelessDeviceTypes::ButtonModeType(rec.buttonMode.get() <= 0 ? 1 : 0));
        else
            buttonModePopOver->Show(buttonModeButton.getScreenBounds());
    }
}

void Airlet2Settings::resized()
{
    Airlet2SettingsBase::resized();
    int n = 0;
    for (const auto& item : headerItems)
        n += item.control->isVisible() ? 1 : 0;
    int x = wirelessRowStart(getWidth(), n);
    for (const auto& item : headerItems)
        if (item.control->isVisible())
        {
            item.control->setBounds(x, 19, 56, 56);
            // Centres the caption under its 56 wide button: half of 56 is 28, so a width of 97
            // starts at x - 48 + 28 = x - 20 and ends at x + 77.
            item.caption->setBounds(x - item.captionWidth / 2 + 28, 73, item.captionWidth, 40);
            x += wirelessRowPitch;
        }
}

// Builds the two-state icons anew, because their theme colours are fixed in the drawables when
// they are made. Icons that depend on more than on and off are set by the functions that show
// those values.
void Airlet2Settings::lookAndFeelChanged()
{
    Airlet2SettingsBase::lookAndFeelChanged();
    const auto grey = juce::Colour(0xff848484);
    auto recordOff = createDrawableFromSvg(recordOffSvg);
    auto recordOn = drawable(recordOnSvg, grey, GetUIColour(26));
    SetDrawableButtonImages(autoRecordButton, recordOff, recordOn, juce::Colours::transparentBlack,
                            juce::Colours::transparentBlack, juce::Colours::transparentBlack);
    auto padOff = drawable(padSvg, juce::Colours::black, GetUIColour(22));
    auto padOn = drawable(padOnSvg, juce::Colours::black, GetUIColour(24));
    SetDrawableButtonImages(padButton, padOff, padOn, juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                            juce::Colours::transparentBlack);
    auto sunOff = createDrawableFromSvg(ledSunSvg);
    if (sunOff != nullptr)
        sunOff->replaceColour(grey, grey.withAlpha(0.25f));
    auto sunOn = drawable(ledSunSvg, grey, GetUIColour(24));
    SetDrawableButtonImages(backlightButton, sunOff, sunOn, juce::Colours::transparentBlack,
                            juce::Colours::transparentBlack, juce::Colours::transparentBlack);
    // Both copies stay black here; their colours are passed in the call below instead.
    auto safetyOff = createDrawableFromSvg(safetySvg);
    auto safetyOn = createDrawableFromSvg(safetySvg);
    SetDrawableButtonImages(safetyChannelButton, safetyOff, safetyOn, grey, GetUIColour(24),
                            juce::Colours::transparentBlack);

    for (ColouredDrawableButton* b : std::initializer_list<ColouredDrawableButton*> {
             &autoRecordButton, &padButton, &backlightButton, &gainModeButton, &presetGainButton, &levelmateButton,
             &safetyChannelButton, &buttonModeButton })
    {
        b->setColours(GetUIColour(14), GetUIColour(14), GetUIColour(22), GetUIColour(14));
        b->repaint();
    }
    for (auto& item : headerItems)
        item.caption->setColour(juce::Label::textColourId, GetUIColour(41));
}
