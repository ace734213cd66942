/*
 * Shows and edits one wireless unit: a receiver with its own controls and two transmitter blocks,
 * or another unit with just Levelmate and LEDs. Clicks write to the session's record, and the
 * record's changed signals redraw the controls, so a change from elsewhere shows in the same way.
 * When the target changes, the old links are dropped before the new record is linked and its
 * present values are shown. The page picks the transmitters for its blocks from the connected
 * devices, and each block then follows its own transmitter's record. Visibility depends on the
 * unit and product, and the layout depends on both.
 */
#include "ui/mics/wireless/MinnowSettings.h"

#include "common/ThreadChecks.h"
#include "platform/desktop/DocumentOpener.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/DocumentOpening.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "update/manifest/Manifest.h"

#include <algorithm>

namespace {

using K = BaseSessionInfo;

// Simple drawings of our own at the sizes the page gives them.
const char* const receiverSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="45" height="20">
<rect x="1" y="1" width="43" height="18" rx="4" fill="none" stroke="#FFFFFF" stroke-width="2"/>
<circle cx="22.5" cy="10" r="4" fill="#FFFFFF"/></svg>)";
const char* const transmitterSvgs[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="20"><rect x="1" y="1" width="42" height="18" rx="4" fill="none" stroke="#FFFFFF" stroke-width="2"/>
<rect x="8" y="6" width="28" height="8" rx="2" fill="#FFFFFF"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="20"><rect x="1" y="1" width="42" height="18" rx="4" fill="none" stroke="#FFFFFF" stroke-width="2"/>
<rect x="8" y="6" width="12" height="8" rx="2" fill="#FFFFFF"/><rect x="24" y="6" width="12" height="8" rx="2" fill="#FFFFFF"/></svg>)",
};
const char* const outputSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="15">
<path d="M1 7.5 L8 1 L8 14 Z" fill="#FFFFFF"/><path d="M12 3 Q16 7.5 12 12 M15 1 Q21 7.5 15 14" fill="none" stroke="#FFFFFF" stroke-width="1.5"/></svg>)";
const char* const infoSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="11" height="11">
<circle cx="5.5" cy="5.5" r="5" fill="none" stroke="#000000"/>
<rect x="5" y="4.5" width="1" height="4" fill="#000000"/><rect x="5" y="2.5" width="1" height="1" fill="#000000"/></svg>)";
const char* const micSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="94" height="96">
<rect x="32" y="4" width="30" height="56" rx="15" fill="#000000"/>
<path d="M18 44 A29 29 0 0 0 76 44" fill="none" stroke="#000000" stroke-width="8"/>
<rect x="43" y="73" width="8" height="16" fill="#000000"/><rect x="28" y="88" width="38" height="8" rx="3" fill="#000000"/></svg>)";
const char* const padOffSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="23">
<rect x="1" y="1" width="22" height="21" rx="4" fill="none" stroke="#000000" stroke-width="2"/>
<rect x="6" y="10.5" width="12" height="2" fill="#000000"/></svg>)";
const char* const padOnSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="23">
<rect x="1" y="1" width="22" height="21" rx="4" fill="#000000"/></svg>)";

const char* const helpPath = "/minnow-gain-mode-explainer";
// Returns a new drawable on each call, because each owner adds it as its own child and listens to
// it. The result can be null, which the callers check.
std::unique_ptr<juce::Drawable> whiteInfoIcon()
{
    auto icon = createDrawableFromSvg(infoSvg);
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colours::white);
    return icon;
}

// The text goes through juce::translate, which returns a text without a translation unchanged, so
// a caption that is already translated can come through here again. Clicks pass through because
// captions overlap other controls: in a transmitter block without mic gain the Levelmate caption
// spans x 28 to 108 and lies over the info icon at 99.
void setUpCaption(WrappedTextLabel& caption, const juce::String& text)
{
    caption.setText(juce::translate(text), juce::dontSendNotification);
    caption.setFont(getAppFont(0, 11.0f));
    caption.setJustificationType(juce::Justification::centredTop);
    caption.setInterceptsMouseClicks(false, false);
    caption.setColour(juce::Label::textColourId, GetUIColour(41));
}

void setSwitchColours(ColouredDrawableButton& b)
{
    b.setColours(GetUIColour(14), GetUIColour(14), GetUIColour(22), GetUIColour(14));
    b.repaint();
}

// These three tests decide which controls a transmitter block shows. The ids with manual gain are
// those with Levelmate except 68, and no pad id has Levelmate, so the two switches can share one
// place. An id in none of the lists, such as 0xffff, shows no controls.
bool hasLevelmate(int p)
{
    return p == 68 || p == 86 || p == 95 || p == 99;
}
bool hasManualGain(int p)
{
    return p == 86 || p == 95 || p == 99;
}
bool hasPad(int p)
{
    return p == 30 || p == 41 || p == 45;
}

// Scales the drawing to fit the area with its proportions kept, and accepts a null drawable so
// that callers need not check.
void placeDrawable(juce::Drawable* d, juce::Rectangle<int> area)
{
    if (d != nullptr)
        d->setTransformToFit(area.toFloat(), juce::RectanglePlacement::centred);
}

} // namespace

// Does nothing without an opener or when the host is refused. The host is joined into the address
// as it stands and the path brings its own slash, so the check has to come first.
void openMinnowGainHelp(const juce::String& host)
{
    auto* opener = documentOpener();
    if (opener == nullptr || !isUsableUpdateHost(host))
        return;
    opener->open(("https://" + host + helpPath).toStdString());
}

// --- transmitter block ---------------------------------------------------------------

MinnowSettings::TxThruSettings::TxThruSettings(OrvaneSession& s, int index, Property_Base<juce::String>& host)
    : session(s),
      helpHost(host),
      transmitterIcon(createDrawableFromSvg(transmitterSvgs[index & 1])),
      infoIcon(whiteInfoIcon()),
      micGainButton("dB", 30)
{
    if (transmitterIcon != nullptr)
        addAndMakeVisible(*transmitterIcon);
    setUpCaption(levelmateCaption, "Levelmate");
    setUpCaption(padCaption, "-6_DB_PAD");
    setUpCaption(micGainCaption, "Mic Gain");
    // The captions are hidden from screen readers, and the gain control carries its caption's text
    // as its description instead.
    padCaption.setAccessible(false);
    micGainCaption.setAccessible(false);
    micGainButton.setDescription(micGainCaption.getText());
    levelmateButton.drawingValue.set(0.19f);
    padButton.drawingValue.set(0.18f);
    for (auto* b : { &levelmateButton, &padButton })
    {
        // A click must not flip the button by itself: buttonClicked changes the record, and the
        // button follows the record's signal.
        b->setClickingTogglesState(false);
        b->addListener(this);
    }
    if (infoIcon != nullptr)
    {
        // The icon takes the clicks itself and its child shapes take none. Otherwise the event
        // would name a child, and mouseDown, which compares with the icon, would not match.
        infoIcon->setInterceptsMouseClicks(true, false);
        infoIcon->addMouseListener(this, false);
        addChildComponent(*infoIcon);
    }
    // These stay hidden until OnProductIdChanged knows which of them the transmitter has.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &levelmateCaption, &levelmateButton, &padCaption, &padButton, &micGainButton, &micGainCaption })
        addChildComponent(*c);

    targetChanging = targetDevice.changing.connect([this](UID) { OnTargetChanging(); });
    targetChanged = targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    // JUCE calls this only on a later change, so the first colours and pad images are set by hand.
    lookAndFeelChanged();
}

MinnowSettings::TxThruSettings::~TxThruSettings()
{
    if (infoIcon != nullptr)
        infoIcon->removeMouseListener(this);
    levelmateButton.removeListener(this);
    padButton.removeListener(this);
}

// Also cuts the gain control's own link, so that moving it for the next transmitter cannot write
// to the previous one.
void MinnowSettings::TxThruSettings::OnTargetChanging()
{
    for (auto* link : { &levelmateLink, &productIdLink, &padLink, &micGainLink })
        link->disconnect();
}

void MinnowSettings::TxThruSettings::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Stands for no transmitter. It matches no product test, so an empty block hides all its
    // controls and keeps only the faded icon.
    unsigned short p = 0xffff;
    if (!uid.isNone())
    {
        auto& si = session.GetDevice(uid);
        productIdLink = si.transmitterProductId.changed.connect([this](unsigned short id) { OnProductIdChanged(id); });
        p = si.transmitterProductId.get();
    }
    // Linked before the first values are shown. When showing a manual mode moves the gain control,
    // OnMicGainChanged also stores that gain in levelmateLevel, where the Levelmate button later
    // finds it.
    micGainLink = micGainButton.value.changed.connect([this](int v) { OnMicGainChanged(v); });
    OnProductIdChanged(p);
}

// Runs for a new target and also when the same transmitter reports another product id. The links
// of both switches are therefore dropped first, and just the one that suits the new id is made
// again.
void MinnowSettings::TxThruSettings::OnProductIdChanged(unsigned short p)
{
    auto& si = session.GetDevice(targetDevice.get());
    levelmateLink.disconnect();
    padLink.disconnect();
    if (hasLevelmate(p))
    {
        levelmateLink = si.levelmateMode.changed.connect(
            [this](WirelessDeviceTypes::LevelmateMode m) { OnLevelmateModeChanged(m); });
        OnLevelmateModeChanged(si.levelmateMode.get());
    }
    else if (hasPad(p))
    {
        // Any lavGain other than 0 counts as pad on.
        padLink = si.lavGain.changed.connect([this](unsigned char v) { ShowOnOff(v != 0, padButton); });
        ShowOnOff(si.lavGain.get() != 0, padButton);
    }
    if (transmitterIcon != nullptr)
        transmitterIcon->setAlpha(targetDevice.get().isNone() ? 0.5f : 1.0f);
    levelmateCaption.setVisible(hasLevelmate(p));
    levelmateButton.setVisible(hasLevelmate(p));
    if (infoIcon != nullptr)
        infoIcon->setVisible(hasLevelmate(p));
    padCaption.setVisible(hasPad(p));
    padButton.setVisible(hasPad(p));
    micGainCaption.setVisible(hasManualGain(p));
    micGainButton.setVisible(hasManualGain(p));
    // The layout depends on whether the mic gain caption is visible, so it has to run after the
    // visibility is set.
    resized();
}

// Modes 0 and 1 have no manual gain; from 2 up the mode holds the gain plus 2. Mode 12 moves the
// control to 10 and enables it, while mode 1 leaves its value alone and disables and fades it.
void MinnowSettings::TxThruSettings::OnLevelmateModeChanged(int m)
{
    ShowLevelmateMode(m, levelmateButton);
    if (m >= 2)
        micGainButton.value.set(m - 2);
    micGainButton.setEnabled(m >= 2);
    micGainCaption.setEnabled(m >= 2);
    micGainCaption.setAlpha(m >= 2 ? 1.0f : 0.5f);
}

// The reverse of OnLevelmateModeChanged: a gain of 10 is stored as level 10 and mode 12. In modes
// 0 and 1 nothing is written, since that would switch the transmitter to manual gain.
void MinnowSettings::TxThruSettings::OnMicGainChanged(int v)
{
    auto& si = session.GetDevice(targetDevice.get());
    if (si.levelmateMode.get() < 2)
        return;
    // Stored before the mode, so whoever reacts to the mode change already finds the matching
    // level.
    si.levelmateLevel.set(static_cast<unsigned char>(std::clamp(v, 0, 255)));
    si.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(v + 2));
}

void MinnowSettings::TxThruSettings::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& rec = session.GetDevice(targetDevice.get());
    if (b == &padButton)
        rec.lavGain.set(rec.lavGain.get() != 0 ? 0 : 1);
    else if (b == &levelmateButton)
    {
        const auto k = targetDevice.get().kind();
        const bool manual = (k == K::PairedTx1 || k == K::PairedTx2) && hasManualGain(rec.transmitterProductId.get());
        const int m = rec.levelmateMode.get();
        // Steps from 0 to 1, then to manual gain, then back to 0. With a stored level of 10 the
        // modes run 0, 1, 12, 0, so the gain survives being switched off. A transmitter without
        // manual gain gets mode 2 as its third step.
        const int next = m == 0 ? 1 : m == 1 ? (manual ? rec.levelmateLevel.get() + 2 : 2) : 0;
        rec.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(next));
    }
}

// Receives the block's own clicks as well as the icon's, so the event's component has to be
// checked.
void MinnowSettings::TxThruSettings::mouseDown(const juce::MouseEvent& e)
{
    if (infoIcon != nullptr && e.eventComponent == infoIcon.get())
        openMinnowGainHelp(helpHost.get());
}

void MinnowSettings::TxThruSettings::resized()
{
    const int w = getWidth(), h = getHeight();
    // When the block is lower than the icon's 20 pixels, the icon moves up by half of what is
    // missing: a height of 10 gives y -5.
    placeDrawable(transmitterIcon.get(), { (w - 43) / 2, h < 20 ? (h - 20) / 2 : 0, 43, 20 });
    // With mic gain there are two columns, at x 10 and 86. Without it the single switch moves to
    // 48, which centres its 56 pixels in the 152 wide block that the page gives (48 + 28 = 76).
    if (micGainCaption.isVisible())
    {
        levelmateButton.setBounds(10, 34, 56, 56);
        padButton.setBounds(10, 34, 56, 56);
        micGainButton.setBounds(86, 34, 56, 56);
        levelmateCaption.setBounds(-10, 89, 80, 40);
        padCaption.setBounds(-2, 89, 80, 40);
        micGainCaption.setBounds(74, 89, 80, 40);
        placeDrawable(infoIcon.get(), { 61, 98, 11, 11 });
    }
    else
    {
        levelmateButton.setBounds(48, 34, 56, 56);
        padButton.setBounds(48, 34, 56, 56);
        levelmateCaption.setBounds(28, 89, 80, 40);
        padCaption.setBounds(36, 89, 80, 40);
        placeDrawable(infoIcon.get(), { 99, 98, 11, 11 });
    }
}

void MinnowSettings::TxThruSettings::lookAndFeelChanged()
{
    setSwitchColours(levelmateButton);
    setSwitchColours(padButton);
    // Drawn anew each time: replaceColour looks for black, and once a drawing is recoloured there
    // is no black left to find.
    auto off = createDrawableFromSvg(padOffSvg);
    auto on = createDrawableFromSvg(padOnSvg);
    if (off != nullptr && on != nullptr)
    {
        off->replaceColour(juce::Colours::black, GetUIColour(22));
        on->replaceColour(juce::Colours::black, GetUIColour(24));
        SetDrawableButtonImages(padButton, off, on, juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                                juce::Colours::transparentBlack);
    }
}

// --- page ------------------------------------------------------------------------------

MinnowSettings::MinnowSettings(OrvaneSession& s, sigslot::signal<>& diagnostics, Property_Base<UID>& reselect,
                               Property_Base<bool>& hidden)
    : Airlet2SettingsBase(s, diagnostics, reselect, 137, false, hidden),
      receiverIcon(createDrawableFromSvg(receiverSvg)),
      transmitterIcon(createDrawableFromSvg(transmitterSvgs[0])),
      outputIcon(createDrawableFromSvg(outputSvg)),
      infoIcon(whiteInfoIcon()),
      txBlocks { std::make_unique<TxThruSettings>(s, 0, helpHost), std::make_unique<TxThruSettings>(s, 1, helpHost) }
{
    // All three start hidden, because which of them belongs on the page depends on the kind of
    // unit and is settled in OnTargetChanged.
    for (auto* icon : { receiverIcon.get(), transmitterIcon.get(), outputIcon.get() })
        if (icon != nullptr)
            addChildComponent(*icon);
    ledsCaption.setVisible(true);
    ledsButton.setVisible(true);

    setUpCaption(gainCaption, "Level");
    setUpCaption(micCaption, "MINNOW_MIC");
    setUpCaption(levelmateCaption, "Levelmate");
    // As in the blocks, the buttons speak for their captions: each gets the caption's text as its
    // description below.
    for (auto* c : { &gainCaption, &micCaption, &levelmateCaption, &ledsCaption })
        c->setAccessible(false);
    ledsButton.setDescription(ledsCaption.getText());
    gainButton.setDescription(gainCaption.getText());
    micButton.setDescription(micCaption.getText());
    levelmateButton.setDescription(levelmateCaption.getText());
    for (auto* b : { &micButton, &levelmateButton })
    {
        b->drawingValue.set(0.19f);
        b->setClickingTogglesState(false);
        b->addListener(this);
    }
    addChildComponent(micCaption);
    addChildComponent(micButton);
    addAndMakeVisible(levelmateCaption);
    addAndMakeVisible(levelmateButton);

    if (infoIcon != nullptr)
    {
        infoIcon->setInterceptsMouseClicks(true, false);
        infoIcon->addMouseListener(this, false);
        addAndMakeVisible(*infoIcon);
    }
    for (auto& block : txBlocks)
        addChildComponent(*block);

    headerItems = {
        { &levelmateButton, &levelmateCaption, 97 }, { &gainButton, &gainCaption, 77 }, { &micButton, &micCaption, 77 },
        { &modeButton, &modeCaption, 67 },           { &ledsButton, &ledsCaption, 97 },
    };
    // Gives the captions that come from the base the same font and colour as the page's own.
    for (auto& item : headerItems)
        setUpCaption(*item.caption, item.caption->getText());

    // These links serve only the page's own controls; the base watches targetDevice for battery,
    // power and clock by itself.
    targetChanging = targetDevice.changing.connect([this](UID) { OnTargetChanging(); });
    targetChanged = targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    // Any device may be a transmitter of this receiver, so every device change looks for the pair
    // again, whichever unit it names.
    devicesLink = session.deviceChanged.connect([this](UID) { OnDevicesChanged(); });
    lookAndFeelChanged();
}

MinnowSettings::~MinnowSettings()
{
    devicesLink.disconnect();
    // The base's destructor does this too, but by then the page's buttons and blocks are gone.
    // Doing it here lets the page's handlers run while their members still exist.
    targetDevice.set(UID());
    if (infoIcon != nullptr)
        infoIcon->removeMouseListener(this);
    micButton.removeListener(this);
    levelmateButton.removeListener(this);
}

void MinnowSettings::OnTargetChanging()
{
    // The LED, gain and mode links are declared in the base but made by this page, so the page has
    // to drop them.
    for (auto* link : { &micLink, &levelmateLink, &dualSourceLink, &ledsLink, &gainLink, &modeLink })
        link->disconnect();
}

void MinnowSettings::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Both blocks let go of their transmitters before the new unit is linked. Only a receiver
    // fills them again, so for other units they stay empty.
    for (auto& block : txBlocks)
        block->targetDevice.setAlways(UID());
    auto& rec = session.GetDevice(uid);
    // Tests the record's own uid rather than the argument, so a record that holds no unit is never
    // linked.
    if (!rec.uid.isNone())
    {
        levelmateLink = rec.levelmateMode.changed.connect(
            [this](WirelessDeviceTypes::LevelmateMode m) { ShowLevelmateMode(m, levelmateButton); });
        ledsLink = rec.ledBrightness.changed.connect(
            [this](WirelessDeviceTypes::LEDsBrightnessType v) { ShowLedsBrightness(v); });
        // The signals report later changes only, so the present values have to be shown once by
        // hand.
        ShowLevelmateMode(rec.levelmateMode.get(), levelmateButton);
        ShowLedsBrightness(rec.ledBrightness.get());

        const bool receiver = rec.uid.kind() == K::MinnowRx;
        // Gain, output mode, the internal mic and the transmitter blocks exist for a receiver
        // only; other units keep Levelmate and LEDs, linked above.
        if (receiver)
        {
            gainLink = rec.coarseGain.changed.connect([this](WirelessDeviceTypes::CoarseGain g) { ShowCoarseGain(g); });
            modeLink = rec.receiverSetting.changed.connect([this](unsigned char m) { ShowOutputMode(m); });
            micLink = rec.pairingValue.changed.connect([this](unsigned char v) { OnInternalMicChanged(v); });
            dualSourceLink = rec.pairingSwitch.changed.connect([this](bool b) { OnDualSourceChanged(b); });
            OnInternalMicChanged(rec.pairingValue.get());
            ShowOutputMode(rec.receiverSetting.get());
            ShowCoarseGain(rec.coarseGain.get());
            OnDualSourceChanged(rec.pairingSwitch.get());
            BindTransmitterBlocks();
        }
        // The list holds icons that may be null, hence the check in the loop.
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &gainCaption, &gainButton, &modeCaption, &modeButton, &micCaption, &micButton, txBlocks[0].get(),
                 txBlocks[1].get(), receiverIcon.get(), outputIcon.get() })
            if (c != nullptr)
                c->setVisible(receiver);
        if (transmitterIcon != nullptr)
            transmitterIcon->setVisible(!receiver);
        setSize(1, pageHeight);
    }
    // setSize calls resized only when the size really changes. Two units can have the same page
    // size but different layouts, so the layout is run in any case.
    resized();
}

void MinnowSettings::OnDevicesChanged()
{
    if (targetDevice.get().kind() == K::MinnowRx && !session.GetDevice(targetDevice.get()).uid.isNone())
        BindTransmitterBlocks();
}

// Looks for the connected transmitters that share the receiver's unit number and takes the first
// of each kind. The kind decides the block, so the blocks never swap: if just the PairedTx2 is
// connected, block 0 is set to none and block 1 gets it.
void MinnowSettings::BindTransmitterBlocks()
{
    const auto unit = targetDevice.get().unit();
    UID first, second;
    for (const auto uid : collectConnectedDeviceUids(session.devices()))
    {
        if (uid.unit() != unit)
            continue;
        if (uid.kind() == K::PairedTx1 && first.isNone())
            first = uid;
        else if (uid.kind() == K::PairedTx2 && second.isNone())
            second = uid;
    }
    txBlocks[0]->targetDevice.set(first);
    txBlocks[1]->targetDevice.set(second);
}

void MinnowSettings::OnInternalMicChanged(unsigned char v)
{
    // Sent without a notification, so showing the record's value does not count as a click and is
    // not written back.
    micButton.setToggleState(v != 0, juce::dontSendNotification);
    const auto text = juce::translate(v != 0 ? "On" : "Off");
    // Repaints only when the word changes.
    if (micButton.getButtonText() != text)
    {
        micButton.setButtonText(text);
        micButton.repaint();
    }
}

// The output mode can be chosen only while pairingSwitch is on. The caption is faded by hand to
// match the disabled button.
void MinnowSettings::OnDualSourceChanged(bool b)
{
    modeButton.setEnabled(b);
    modeCaption.setAlpha(b ? 1.0f : 0.5f);
}

void MinnowSettings::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The base handles its own buttons first; the two below are this page's.
    Airlet2SettingsBase::buttonClicked(b);
    auto& rec = targetRecord();
    if (b == &micButton)
        rec.pairingValue.set(rec.pairingValue.get() == 0 ? 1 : 0);
    else if (b == &levelmateButton)
    {
        const int m = rec.levelmateMode.get();
        // The page has no gain control, so the third step is always mode 2: 0, 1, 2, then 0. Any
        // higher mode also goes to 0.
        rec.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(m == 0 ? 1 : m == 1 ? 2 : 0));
    }
}

void MinnowSettings::mouseDown(const juce::MouseEvent& e)
{
    if (infoIcon != nullptr && e.eventComponent == infoIcon.get())
        openMinnowGainHelp(helpHost.get());
}

void MinnowSettings::resized()
{
    // Has to come first, because the base's layout sets the header bounds read next. The copy is
    // then cut up from left to right.
    Airlet2SettingsBase::resized();
    auto a = getHeaderBounds();
    a.removeFromTop(11);
    // Puts a 56 wide button dx into its group, 34 below the top to leave room for the group's
    // icon. The height shrinks when less than 56 is left: a group 126 high leaves 92 and gets the
    // full 56, one 60 high gets 26.
    const auto place = [](juce::Component& c, juce::Rectangle<int> group, int dx) {
        auto controls = group.withTrimmedTop(34);
        c.setBounds(group.getX() + dx, controls.getY(), 56, std::min(56, controls.getHeight()));
    };
    const bool receiver = targetDevice.get().kind() == K::MinnowRx;
    // Counted from the header's left edge, the mic group starts at 40, the output group at 192 and
    // the blocks at 466 and 674. A change to one width moves everything after it.
    if (receiver)
    {
        a.removeFromLeft(40);
        const auto mic = a.removeFromLeft(132);
        placeDrawable(receiverIcon.get(), { mic.getX() + (mic.getWidth() - 45) / 2, mic.getY(), 45, 20 });
        place(micButton, mic, 0);
        place(levelmateButton, mic, 76);
        a.removeFromLeft(20);
        const auto output = a.removeFromLeft(208);
        placeDrawable(outputIcon.get(), { output.getX() + (output.getWidth() - 20) / 2, output.getY() + 3, 20, 14 });
        place(modeButton, output, 0);
        place(gainButton, output, 76);
        place(ledsButton, output, 152);
        a.removeFromLeft(66);
        txBlocks[0]->setBounds(a.removeFromLeft(152));
        a.removeFromLeft(56);
        txBlocks[1]->setBounds(a.removeFromLeft(152));
    }
    else
    {
        a.removeFromLeft(377);
        const auto group = a.removeFromLeft(132);
        placeDrawable(transmitterIcon.get(), { group.getX() + (group.getWidth() - 45) / 2 + 5, group.getY(), 45, 20 });
        place(levelmateButton, group, 0);
        place(ledsButton, group, 76);
    }
    // Each caption is 200 wide and centred under its control, whatever the text's length.
    // Levelmate's sits 8 further left to make room for the info icon beside it.
    for (const auto& item : headerItems)
    {
        const int shift = item.control == &levelmateButton ? 8 : 0;
        item.caption->setBounds(item.control->getBounds().getCentreX() - 100 - shift, 100, 200, 40);
    }
    // These places are fixed and do not follow the groups. For a receiver the Levelmate button's
    // centre is 40 + 76 + 28 = 144 from the header's left, and the icon stands at 167, so moving a
    // group means changing these numbers too.
    placeDrawable(infoIcon.get(),
                  receiver ? juce::Rectangle<int>(167, 109, 11, 11) : juce::Rectangle<int>(427, 109, 11, 11));
}

void MinnowSettings::lookAndFeelChanged()
{
    Airlet2SettingsBase::lookAndFeelChanged();
    for (auto* b : { &ledsButton, &micButton, &levelmateButton })
        setSwitchColours(*b);
    // Both states use the same drawing, so only the colours passed along tell on from off.
    auto off = createDrawableFromSvg(micSvg);
    auto on = createDrawableFromSvg(micSvg);
    SetDrawableButtonImages(micButton, off, on, juce::Colour(0xff848484), GetUIColour(24),
                            juce::Colours::transparentBlack);
}
