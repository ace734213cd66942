// The source settings page of the processing view.
#include "ui/lumara/mixer/LumaraAudioProcessingOverlay.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "engine/KnownUsbDevices.h"
#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/MeterComponent.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/mixer/InputLevelPanel.h"
#include "ui/lumara/mixer/InputTypeWidgets.h"
#include "ui/lumara/mixer/USBHostingWidgets.h"
#include "ui/lumara/mixer/ZarnexProcessingPanel.h"
#include "ui/processing/ToggleWithHold.h"

#include <algorithm>
#include <cstdio>

namespace {

using SourcePanel = LumaraAudioProcessingComponent::SourcePanel;

const juce::Colour limeAccent { 0xffbdff00 };

// Tested before a source number is used as an index into the records or as a bit number.
bool isAudioSource(int s)
{
    return s >= 0 && s < LumaraAudioRecords::audioSourceCount;
}
bool isHdmi(int s)
{
    return s >= 7 && s <= 18;
}
// Sources 7 to 18 form groups of three: two mono halves, then their stereo pair. For 11, (11 - 7)
// % 3 is 1, so the group starts at 10 and its pair is 12.
int hdmiGroupStart(int s)
{
    return s - (s - 7) % 3;
}
// 23 and 24 are the stereo forms; 25 and 26 are the mono halves of 23, and 27 and 28 those of 24.
// LINK and UNLINK move the selection between them.
bool isHosted(int s)
{
    return s >= 23 && s <= 28;
}
bool isWireless(int s)
{
    return s == 3 || s == 4;
}
constexpr int bluetoothSource = 19;

// The paired transmitter's model names, by WirelessMicrophoneType.
constexpr const char* transmitterNames[] = {
    "AIRLET2", "Vesper", "Minnow", "Sedge", "Airlet", "KELMLink II", "Petrel"
};

// A type without a name gives an empty text instead of an index past the array.
juce::String transmitterName(int type)
{
    return type >= 0 && type < int(std::size(transmitterNames)) ? juce::String(transmitterNames[type]) : juce::String();
}

// Text from the console, shown as one plain line: control characters and
// line separators become U+FFFD, and what does not fit ends in an ellipsis.
juce::String consoleLine(const juce::String& text, const juce::Font& font, float width)
{
    // Without the replacement a line feed inside a device's name would add a line to the two-line
    // Bluetooth text.
    juce::String clean;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        const bool control = c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
        clean += control ? juce::juce_wchar(0xfffd) : c;
    }
    if (font.getStringWidthFloat(clean) <= width)
        return clean;
    const juce::String ellipsis = juce::String::charToString(juce::juce_wchar(0x2026));
    // The ellipsis is measured along with the text, and one character is dropped at a time until
    // both fit. When not even one character fits, keep reaches 0 and the ellipsis stands alone.
    int keep = clean.length();
    while (keep > 0 && font.getStringWidthFloat(clean.substring(0, keep) + ellipsis) > width)
        --keep;
    return clean.substring(0, keep) + ellipsis;
}

// Both text colours are set, so the toggle state does not alter the look. Code that recolours such
// a button later has to change both as well.
void styleTextButton(juce::TextButton& button, const juce::String& text, juce::Colour colour)
{
    button.setButtonText(text);
    button.setComponentID(StyleKeys::outlinedStyle);
    button.getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), 14.0);
    button.getProperties().set(juce::Identifier(StyleKeys::cornerSizeKey), 3.0);
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    button.setColour(juce::TextButton::textColourOffId, colour);
    button.setColour(juce::TextButton::textColourOnId, colour);
}

void styleLabel(juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(GetLumaraFont(14.0f));
    label.setJustificationType(justification);
}

std::unique_ptr<ToggleWithHold> limeToggle(Clock& clock)
{
    auto toggle = std::make_unique<ToggleWithHold>(nullptr, 0, clock);
    toggle->onColour = limeAccent;
    return toggle;
}

// A high shelf: flat low, a rise, flat high; white, 20 x 10.
constexpr const char* hfBoostSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">
<path fill="none" stroke="#ffffff" stroke-width="1.5" stroke-linecap="round" d="M1 8.5h6c3 0 3-7 6-7h6"/></svg>)svg";

// The battery: an outline with its terminal, and a bar of level / 100 of
// the full 15.25 units (clamped to the outline).
juce::String batteryIconSvg(int level)
{
    const int clamped = std::clamp(level, 0, 100);
    juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="14" viewBox="0 0 22 14">)"
                       R"(<rect x="0.75" y="1.75" width="18" height="10.5" rx="2" fill="none" stroke="#D9D9D9")"
                       R"( stroke-width="1.5"/><path fill="#D9D9D9" d="M20 5h1.5v4H20z"/>)";
    // Level 40 gives a bar of 0.4 * 15.25 = 6.1 units, and level 0 or less draws no bar.
    if (clamped > 0)
    {
        char width[32];
        std::snprintf(width, sizeof width, "%f", double(clamped) / 100.0 * 15.25);
        svg << R"(<rect x="2.25" y="3.25" width=")" << width << R"(" height="7.5" fill="#00F89A"/>)";
    }
    return svg + "</svg>";
}

// The signal: a dot under three arcs, each drawn from its threshold up.
juce::String signalIconSvg(int quality)
{
    juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="14" viewBox="0 0 18 14">)";
    if (quality > 0)
        svg << R"(<circle cx="9" cy="12" r="1.6" fill="#ffffff"/>)";
    const char* arcs[] = { "M6.2 9.2a4 4 0 0 1 5.6 0", "M3.8 6.8a7.4 7.4 0 0 1 10.4 0",
                           "M1.4 4.4a10.8 10.8 0 0 1 15.2 0" };
    // The comparison is strict: quality 24 shows the dot alone, 25 adds the smallest arc, 60 has
    // two arcs and 75 all three. At 0 or less the picture is empty.
    const int thresholds[] = { 24, 49, 74 };
    for (int i = 0; i < 3; ++i)
        if (quality > thresholds[i])
            svg << R"(<path fill="none" stroke="#ffffff" stroke-width="1.6" stroke-linecap="round" d=")" << arcs[i]
                << R"("/>)";
    return svg + "</svg>";
}

} // namespace

// Builds the widgets and makes the links that last as long as the page. No console is bound here:
// that happens in OnActiveChanged once active turns true. The references must outlive the page, as
// they are kept and handed on to the child panels.
SourcePanel::SourcePanel(Session& s, Property_Base<BaseSessionInfo::UID>& t, Property_Base<SourceType>& source,
                         Property_Base<bool>& hold, LumaraDialogues& layer)
    : session(s), target(t), selectedSource(source), keepOpen(hold), dialogues(layer)
{
    const auto centred = juce::Justification::centred;
    const auto left = juce::Justification::centredLeft;
    styleLabel(inputTypeLabel, juce::String("Input type").toUpperCase(), centred);
    inputTypeLabel.setColour(juce::Label::textColourId, juce::Colour(0xff707070));
    styleLabel(usbInputTypeLabel, juce::String("Input type").toUpperCase(), centred);
    usbInputTypeLabel.setColour(juce::Label::textColourId, juce::Colour(0xff707070));
    gainStepper = std::make_unique<InputLevelPanel>(keepOpen, s.clock());
    meter = std::make_unique<MeterComponent>(MeterComponent::horizontal);
    MeterComponent::ColoursInfo scheme;
    scheme.background = juce::Colour(0xff282828);
    scheme.track = juce::Colour(0xff282828);
    scheme.low = juce::Colour(0xff24ff00);
    scheme.high = juce::Colour(0xffff0000);
    scheme.stops = { { 0.69f, juce::Colour(0xff24ff00) },
                     { 0.76f, juce::Colour(0xffffe600) },
                     { 0.90f, juce::Colour(0xffffe600) } };
    meter->colours.set(scheme);
    meter->channelGap.set(2);
    meter->monoShowsLouder.set(true);
    typeSelector = std::make_unique<InputComboTypeSelector>(&keepOpen, s.clock());
    p48Toggle = limeToggle(s.clock());
    styleLabel(p48Label, "P48", centred);
    padToggle = limeToggle(s.clock());
    styleLabel(padLabel, "PAD", left);
    padLabel.setBorderSize({});
    linkButton = std::make_unique<LumaraLinkButton>();
    unlinkButton = std::make_unique<LumaraUnlinkButton>();
    styleLabel(deviceLabel, {}, left);
    deviceLabel.setColour(juce::Label::textColourId, juce::Colour(0xff8f8f8f));
    deviceLabel.setBorderSize({});
    styleTextButton(levelmateButton, {}, juce::Colour(0xff6f6f6f));
    styleTextButton(wirelessPadButton, {}, juce::Colour(0xff6f6f6f));
    styleTextButton(pairButton, juce::String("Pair").toUpperCase(), juce::Colour(0xff2f6fd0));
    styleTextButton(unpairButton, juce::String("Unpair").toUpperCase(), juce::Colour(0xffff4747));
    styleTextButton(searchingButton, juce::String("Searching...").toUpperCase(), juce::Colour(0xff2f6fd0));
    // A status text in the form of a button: clicks pass through it, and it is not among the
    // buttons listened to below.
    searchingButton.setInterceptsMouseClicks(false, false);
    divider = std::make_unique<FillComponent>(juce::Colour(0xff000000), FillComponent::rectangle, 3.0f);
    processingPanel = std::make_unique<ZarnexProcessingPanel>(s, t, source, hold, layer);
    usbTypePanel = std::make_unique<USBHostingTypePanel>();
    hpfPanel = std::make_unique<USBHostingHPFPanel>(s.clock());
    hfBoostToggle = limeToggle(s.clock());
    hfBoostIcon = createDrawableFromSvg(hfBoostSvg);
    updateOverlay = std::make_unique<USBHostUpdateRequiredOverlay>();
    styleTextButton(turnOnButton, juce::String("Turn on").toUpperCase(), juce::Colour(0xffbdff00));
    styleTextButton(turnOffButton, juce::String("Turn off").toUpperCase(), juce::Colour(0xffeb6a5e));
    styleTextButton(disconnectButton, juce::String("Disconnect").toUpperCase(), juce::Colour(0xfffb4c41));
    bluetoothText.setJustification(juce::Justification::centred);
    bluetoothText.setWordWrap(juce::AttributedString::none);

    // Stacking order, lowest first: the update notice covers what comes
    // before it and leaves the hosted device's switches and Bluetooth usable.
    addAndMakeVisible(*gainStepper);
    addAndMakeVisible(*meter);
    // Added hidden, as are the others that depend on the source: the binding and Update methods
    // show what the selected source needs.
    addChildComponent(inputTypeLabel);
    addChildComponent(*typeSelector);
    addChildComponent(*p48Toggle);
    addChildComponent(p48Label);
    addChildComponent(*linkButton);
    addChildComponent(*unlinkButton);
    addChildComponent(deviceLabel);
    addChildComponent(wirelessPadButton);
    addChildComponent(levelmateButton);
    addChildComponent(pairButton);
    addChildComponent(unpairButton);
    addChildComponent(searchingButton);
    addAndMakeVisible(*divider);
    addChildComponent(*processingPanel);
    addChildComponent(usbInputTypeLabel);
    addChildComponent(*usbTypePanel);
    addChildComponent(*updateOverlay);
    addChildComponent(*hpfPanel);
    addChildComponent(*hfBoostToggle);
    addChildComponent(*padToggle);
    addChildComponent(padLabel);
    addChildComponent(turnOnButton);
    addChildComponent(turnOffButton);
    addChildComponent(disconnectButton);

    // The destructor removes the listener from the same list, so a button added here belongs there
    // too. The stepper, the type selector and the high-pass panel are missing because they report
    // through properties.
    for (juce::Button* b :
         std::initializer_list<juce::Button*> { p48Toggle.get(), padToggle.get(), hfBoostToggle.get(), linkButton.get(),
                                                unlinkButton.get(), &levelmateButton, &wirelessPadButton, &pairButton,
                                                &unpairButton, &turnOnButton, &turnOffButton, &disconnectButton })
        b->addListener(this);

    own.push_back(active.changed.connect([this](bool on) { OnActiveChanged(on); }));
    // The record is looked up at each change instead of being captured, so an edit reaches the
    // source selected at that moment and is dropped when there is none. OnGainChanged is the way
    // back from the record; the round trip relies on a property staying silent when it is set to
    // the value it already has.
    own.push_back(gainStepper->gain.changed.connect([this](int gain) {
        if (auto* r = record())
            r->level.set(gain);
    }));
    own.push_back(typeSelector->type.changed.connect([this](InputComboType type) {
        if (auto* r = record())
            r->type.set(type);
    }));
    // A console leaving the session takes its model out of reach of the
    // look-ups: the links to it go at once.
    sessionLink = session.deviceChanged.connect([this](BaseSessionInfo::UID uid) { OnSessionDeviceChanged(uid); });
}

SourcePanel::~SourcePanel()
{
    // The links that can bind the page again go first, so that nothing refills bindings once they
    // are cleared.
    sessionLink.disconnect();
    targetChanging.disconnect();
    targetChanged.disconnect();
    sourceChanging.disconnect();
    sourceChanged.disconnect();
    // No link of the console's model may point at the page once it goes;
    // the metered bit stays, as the page leaves the meters to their owner.
    bindings.clear();
    own.clear();
    for (juce::Button* b :
         std::initializer_list<juce::Button*> { p48Toggle.get(), padToggle.get(), hfBoostToggle.get(), linkButton.get(),
                                                unlinkButton.get(), &levelmateButton, &wirelessPadButton, &pairButton,
                                                &unpairButton, &turnOnButton, &turnOffButton, &disconnectButton })
        b->removeListener(this);
}

// The starting range only. OnUsbHostPidChanged and UpdateWirelessState replace it when the
// attached device or the transmitter calls for another: a hosted source starts at -24..0 and gets
// 0..41 once a device is present.
std::pair<int, int> SourcePanel::GainRange(int source)
{
    if (source >= 0 && source <= 2)
        return { 0, 76 };
    if (isWireless(source))
        return { 0, 30 };
    if (isAudioSource(source))
        return { -24, 0 };
    return { 0, 0 };
}

// Looks the record up from target and selectedSource on each call, so callers use the pointer at
// once and do not store it. Both tests come before the look-up and the index; each caller has to
// handle null.
LumaraAudioRecords::AudioSource* SourcePanel::record()
{
    const auto uid = target.get();
    const int s = int(selectedSource.get());
    if (uid.isNone() || !isAudioSource(s))
        return nullptr;
    return &GetLumaraInfo(session, uid).audioSources[std::size_t(s)];
}

// --- binding ---------------------------------------------------------------------------

void SourcePanel::leaveTarget()
{
    // The source links go before the unbinding, so a change of selectedSource cannot bind anything
    // until OnTargetChanged connects them again. This runs on the target's changing signal because
    // UnbindSource reads target to find the console whose metered bit it clears.
    sourceChanging.disconnect();
    sourceChanged.disconnect();
    UnbindSource();
}

// Switching on is a full leave followed by a bind, so a repeated call does not double the links.
// Switching off unbinds while target still names the console, then runs OnTargetChanged with an
// empty uid, which makes the pass for source 33; target itself keeps its value.
void SourcePanel::OnActiveChanged(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    processingPanel->shown.set(on);
    targetChanging.disconnect();
    targetChanged.disconnect();
    if (on)
    {
        targetChanging = target.changing.connect([this](BaseSessionInfo::UID) { leaveTarget(); });
        targetChanged = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
        leaveTarget();
        OnTargetChanged(target.get());
    }
    else
    {
        leaveTarget();
        OnTargetChanged(BaseSessionInfo::UID());
    }
}

void SourcePanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (uid.isNone())
    {
        UnbindSource();
        OnTargetSourceChanged(SourceType(noSource));
        return;
    }
    // Assigning a scoped connection drops the one it held, so calling this again for the same
    // console leaves a single link each. Unbinding hangs on changing and binding on changed: the
    // old source's links are gone before the widgets are filled for the new one.
    sourceChanging = selectedSource.changing.connect([this](SourceType) { UnbindSource(); });
    sourceChanged = selectedSource.changed.connect([this](SourceType a) { OnTargetSourceChanged(a); });
    UnbindSource();
    OnTargetSourceChanged(selectedSource.get());
}

// Compares addresses: when the look-up answers with another object, the bindings point into a
// model that is no longer in use, and the page binds again. The same object means the links still
// hold. boundModel serves this comparison alone and is not dereferenced, as the object behind it
// may be gone.
void SourcePanel::OnSessionDeviceChanged(BaseSessionInfo::UID uid)
{
    if (!active.get() || !(uid == target.get()) || boundModel == nullptr)
        return;
    // Gone, or back: bind to whatever the look-up answers now.
    if (boundModel != &GetLumaraInfo(session, uid))
        OnTargetChanged(target.get());
}

// Undoes what OnTargetSourceChanged bound. It may run twice in a row, as it does on activation:
// boundSource is noSource after the first run, so the metered bit is left alone the second time.
// target must still name the console that was bound.
void SourcePanel::UnbindSource()
{
    usbTypePanel->productId.set(0);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &usbInputTypeLabel, usbTypePanel.get(), hpfPanel.get(), hfBoostToggle.get(), padToggle.get(), &padLabel })
        c->setVisible(false);
    bindings.clear();
    const auto uid = target.get();
    if (boundSource != noSource && !uid.isNone())
    {
        auto& mask = session.GetLumaraMetersClient(uid).sourceMask2;
        // Takes out this source's bit and keeps the others. The mask is 64 bits wide, since source
        // 32 needs bit 32; a plain int shift would not reach it.
        mask.set(mask.get() & ~(1ull << unsigned(boundSource)));
    }
    boundSource = noSource;
    boundModel = nullptr;
}

// Works in three steps: defaults for the source, links to its record, then the Update methods that
// decide what is visible. The defaults must come first, because reactions run during the binding,
// such as OnUsbHostPidChanged, replace the range, the offset and the meter's stereo flag. The
// caller has to have run UnbindSource, or the old links would stay beside the new ones.
void SourcePanel::OnTargetSourceChanged(SourceType source)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int a = int(source);
    const bool valid = isAudioSource(a) && !target.get().isNone();
    // The previous source may have left the stepper disabled through its Levelmate mode;
    // UpdateWirelessState disables it again where that applies.
    setStepperEnabled(true);
    gainStepper->range.set(GainRange(a));
    gainStepper->displayOffset.set(0);
    meter->isStereo.set(isAudioSource(a) && audioSourceChannelCount(a) == 2);
    updateOverlay->setVisible(false);
    inputTypeLabel.setVisible(a >= 0 && a < 3);
    typeSelector->setVisible(a >= 0 && a < 3);
    // Sources 5 and 6, the ones with the video clip and sound icons, have no channel processing to
    // show.
    processingPanel->setVisible(a != 5 && a != 6);

    if (valid)
    {
        auto& info = GetLumaraInfo(session, target.get());
        auto& r = info.audioSources[std::size_t(a)];
        boundModel = &info;
        // A link reports later changes, not the present value. So the value is also applied once,
        // either right here or by the Update methods at the end; a new binding needs both halves.
        bindings.push_back(r.level.changed.connect([this](int v) { OnGainChanged(v); }));
        gainStepper->gain.set(r.level.get());
        bindings.push_back(info.record.changed.connect([this](bool) { UpdateLinkButtons(); }));
        bindings.push_back(info.live.changed.connect([this](bool) { UpdateLinkButtons(); }));
        if (a < 3)
        {
            bindings.push_back(r.p48.changed.connect([this](bool on) { OnP48Changed(on); }));
            bindings.push_back(r.type.changed.connect([this](InputComboType t) { OnInputComboTypeChanged(t); }));
            p48Toggle->setToggleState(r.p48.get(), juce::dontSendNotification);
            // Run as if the type had just changed, which fills the selector and also settles the
            // P48 toggle and the link buttons.
            OnInputComboTypeChanged(r.type.get());
        }
        else
        {
            if (isWireless(a))
            {
                auto& w = r.wireless;
                // Any of the next four properties can change which wireless widgets show, so each
                // runs the whole update. The captured source stays right because these links end
                // when the selection changes.
                const auto refresh = [this, source] { UpdateWirelessState(source); };
                bindings.push_back(w.state.changed.connect([refresh](auto) { refresh(); }));
                bindings.push_back(w.type.changed.connect([refresh](auto) { refresh(); }));
                bindings.push_back(w.connected.changed.connect([refresh](bool) { refresh(); }));
                bindings.push_back(w.levelmate.changed.connect([refresh](auto) { refresh(); }));
                bindings.push_back(w.record.changed.connect([this](bool b) { OnWirelessRecordingChanged(b); }));
                bindings.push_back(w.batteryLevel.changed.connect([this](int v) { OnBatteryLevelChanged(v); }));
                bindings.push_back(w.signalQuality.changed.connect([this](int v) { OnSignalQualityChanged(v); }));
                bindings.push_back(w.pad.changed.connect([this](bool b) { OnWirelessPadChanged(b); }));
                // The text and colour are set here, as UpdateWirelessState decides only whether
                // this button shows.
                OnWirelessPadChanged(w.pad.get());
            }
            if (isHosted(a))
            {
                bindings.push_back(r.usbPid.changed.connect([this](unsigned short p) { OnUsbHostPidChanged(p); }));
                bindings.push_back(
                    r.usbUpdateRequired.changed.connect([this](bool b) { OnUsbHostUpdateRequiredChanged(b); }));
                bindings.push_back(r.usbPad.changed.connect([this](bool b) { OnUsbHostPadChanged(b); }));
                bindings.push_back(r.usbHfBoost.changed.connect([this](bool b) { OnUsbHostHfBoostChanged(b); }));
                // Given bindings, so that the links in both directions end with the source like
                // the rest.
                chainCopy(r.usbHpf, hpfPanel->value, bindings);
                // Replaces the default range and offset set above and shows the hosted widgets
                // that UnbindSource hid.
                OnUsbHostPidChanged(r.usbPid.get());
                updateOverlay->setVisible(r.usbUpdateRequired.get());
                padToggle->setToggleState(r.usbPad.get(), juce::dontSendNotification);
                hfBoostToggle->setToggleState(r.usbHfBoost.get(), juce::dontSendNotification);
            }
            if (a == bluetoothSource)
            {
                auto& bt = info.bluetooth;
                bindings.push_back(bt.discover.changed.connect([this](bool) { UpdateBluetoothState(); }));
                bindings.push_back(bt.btText1.changed.connect([this](const juce::String&) { UpdateBluetoothState(); }));
                bindings.push_back(bt.btText2.changed.connect([this](const juce::String&) { UpdateBluetoothState(); }));
            }
        }
        // Marks the source as metered and notes it in boundSource, so that UnbindSource can take
        // back exactly this bit. Source 4, for example, sets 0x10 and leaves the other bits as
        // they are.
        auto& mask = session.GetLumaraMetersClient(target.get()).sourceMask2;
        mask.set(mask.get() | (1ull << unsigned(a)));
        boundSource = a;
    }
    // These run for an absent source too and then hide their widgets. All but UpdateWirelessState
    // read selectedSource themselves instead of taking the argument.
    UpdatePhantomPower();
    UpdateWirelessState(source);
    UpdateLinkButtons();
    UpdateBluetoothState();
    repaint();
}

void SourcePanel::setStepperEnabled(bool enabled)
{
    // Leaves keepOpen untouched when there is nothing to change.
    if (gainStepper->isEnabled() == enabled)
        return;
    // Disabling takes the focus off a held button: the overlay stays. Back
    // to what it was after, as a menu or dialog may hold it.
    const bool held = keepOpen.get();
    keepOpen.set(true);
    gainStepper->setEnabled(enabled);
    keepOpen.set(held);
}

// Called for a new source and again for a new input type, because the type decides whether P48 is
// offered. record() has already ruled out negative numbers, so a <= 2 is enough to mean a combo
// input.
void SourcePanel::UpdatePhantomPower()
{
    const int a = int(selectedSource.get());
    auto* r = record();
    const bool shown = r != nullptr && a <= 2 && inputComboTypeOffersPhantomPower(int(r->type.get()));
    p48Toggle->setVisible(shown);
    p48Label.setVisible(shown);
}

// --- reactions -------------------------------------------------------------------------

void SourcePanel::OnGainChanged(int gain)
{
    gainStepper->gain.set(gain);
}

void SourcePanel::OnP48Changed(bool on)
{
    // Without notification, because JUCE treats a notifying change as a click: buttonClicked would
    // then flip the record straight back.
    p48Toggle->setToggleState(on, juce::dontSendNotification);
}

void SourcePanel::OnInputComboTypeChanged(InputComboType type)
{
    typeSelector->type.set(type);
    UpdatePhantomPower();
    UpdateLinkButtons();
}

void SourcePanel::OnWirelessRecordingChanged(bool recording)
{
    // A recording flag that arrives while the transmitter is out of range sets no mark.
    // UpdateWirelessState reads the flag again once the transmitter is connected.
    recordingMark = recording && showsTransmitter();
    repaint();
}

bool SourcePanel::showsTransmitter()
{
    // State 2 is paired, but a paired receiver whose transmitter is not connected still answers
    // false: that is the case labelled DISCONNECTED.
    auto* r = record();
    return r != nullptr && isWireless(int(selectedSource.get())) && int(r->wireless.state.get()) == 2
           && r->wireless.connected.get();
}

void SourcePanel::OnBatteryLevelChanged(int level)
{
    // Only a transmitter in range shows its state.
    if (!showsTransmitter())
        return;
    batterySvg = batteryIconSvg(level);
    batteryIcon = createDrawableFromSvg(batterySvg.toStdString());
    repaint();
}

void SourcePanel::OnSignalQualityChanged(int quality)
{
    // A value that comes while nothing is shown can be dropped, as UpdateWirelessState fetches the
    // current one from the record when the transmitter connects.
    if (!showsTransmitter())
        return;
    signalSvg = signalIconSvg(quality);
    signalIcon = createDrawableFromSvg(signalSvg.toStdString());
    repaint();
}

void SourcePanel::OnWirelessPadChanged(bool on)
{
    wirelessPadButton.setButtonText(juce::String("PAD: ") + (on ? "ON" : "OFF"));
    const juce::Colour c(on ? 0xff1fd6ef : 0xff6f6f6f);
    wirelessPadButton.setColour(juce::TextButton::textColourOffId, c);
    wirelessPadButton.setColour(juce::TextButton::textColourOnId, c);
}

// Shapes the page after the attached device, where pid 0 stands for none. A pid that
// findHostedUsbDevice does not know still gets the 0..41 range and the type panel, but no gain
// offset, high-pass, boost or pad.
void SourcePanel::OnUsbHostPidChanged(unsigned short pid)
{
    const int a = int(selectedSource.get());
    if (isHosted(a))
        gainStepper->range.set(pid == 0 ? std::pair { -24, 0 } : std::pair { 0, 41 });
    else
        gainStepper->range.set(GainRange(a));
    const auto* device = findHostedUsbDevice(pid);
    meter->isStereo.set(pid == 0);
    gainStepper->displayOffset.set(device != nullptr ? device->gainOffset : 0);
    usbTypePanel->productId.set(pid);
    usbInputTypeLabel.setVisible(pid != 0);
    usbTypePanel->setVisible(pid != 0);
    using HP = HostedUsbDevice::HighPass;
    const auto highPass = device != nullptr ? device->highPass : HP::none;
    hpfPanel->hasHighStep.set(highPass == HP::offLowHigh);
    hpfPanel->lowStepIs60Hz.set(highPass == HP::offLow60Hz);
    hpfPanel->setVisible(highPass != HP::none);
    hfBoostToggle->setVisible(device != nullptr && device->hfBoost);
    padToggle->setVisible(device != nullptr && device->pad);
    padLabel.setVisible(device != nullptr && device->pad);
    // Has to come after the visibility above: for a mono half such as 25, which offers LINK, it
    // hides the high-pass, boost and pad widgets again.
    UpdateLinkButtons();
    repaint();
}

void SourcePanel::OnUsbHostUpdateRequiredChanged(bool required)
{
    updateOverlay->setVisible(required);
}

void SourcePanel::OnUsbHostPadChanged(bool on)
{
    padToggle->setToggleState(on, juce::dontSendNotification);
}

void SourcePanel::OnUsbHostHfBoostChanged(bool on)
{
    hfBoostToggle->setToggleState(on, juce::dontSendNotification);
}

// Clears everything first and then turns on what the pairing state calls for, so a source that is
// not wireless, or a state other than 0, 1 and 2, shows none of these widgets. State 0 offers
// PAIR, 1 is searching and 2 is paired; buttonClicked writes 1 for PAIR and 0 for UNPAIR.
void SourcePanel::UpdateWirelessState(SourceType source)
{
    recordingMark = false;
    batteryIcon.reset();
    signalIcon.reset();
    batterySvg.clear();
    signalSvg.clear();
    const int a = int(source);
    bool pair = false, unpair = false, searching = false, label = false, pad = false, levelmate = false;
    auto* r = record();
    if (isWireless(a) && r != nullptr)
    {
        const auto& w = r->wireless;
        const int state = int(w.state.get());
        if (state == 0)
            pair = true;
        else if (state == 1)
            searching = true;
        else if (state == 2 && !w.connected.get())
        {
            unpair = label = true;
            deviceLabel.setText("DISCONNECTED", juce::dontSendNotification);
        }
        else if (state == 2)
        {
            unpair = label = true;
            const int type = int(w.type.get());
            deviceLabel.setText(transmitterName(type), juce::dontSendNotification);
            // Type 0 has the pad button and types 1 to 6 the Levelmate button. Both are laid out
            // on the same spot, so the two conditions must exclude each other.
            pad = type == 0;
            levelmate = type >= 1 && type <= 6;
            // The mark and both icons were cleared above and are read back from the record here.
            // The two calls pass their showsTransmitter test because this branch has already found
            // the state to be 2 and the transmitter connected.
            recordingMark = w.record.get();
            OnBatteryLevelChanged(w.batteryLevel.get());
            OnSignalQualityChanged(w.signalQuality.get());
            const int mode = int(w.levelmate.get());
            const char* modeText = mode == 0 ? "Levelmate: Auto" : mode == 1 ? "Levelmate: Dynamic" : "Levelmate: Off";
            levelmateButton.setButtonText(juce::String(modeText).toUpperCase());
            const juce::Colour c(mode == 0 || mode == 1 ? 0xff1fd6ef : 0xff6f6f6f);
            levelmateButton.setColour(juce::TextButton::textColourOffId, c);
            levelmateButton.setColour(juce::TextButton::textColourOnId, c);
            // In the Auto and Dynamic modes the gain is not set by hand: type 3 in mode 0 has its
            // stepper disabled, in mode 2 enabled. Type 0 has no Levelmate button and keeps the
            // stepper in any mode.
            setStepperEnabled(!((mode == 0 || mode == 1) && type != 0));
            gainStepper->range.set(type != 0 ? std::pair { 0, 30 } : std::pair { -12, 12 });
        }
    }
    pairButton.setVisible(pair);
    unpairButton.setVisible(unpair);
    searchingButton.setVisible(searching);
    deviceLabel.setVisible(label);
    wirelessPadButton.setVisible(pad);
    levelmateButton.setVisible(levelmate);
    repaint();
}

// Among the combo, HDMI and hosted inputs, mono sources offer LINK and stereo ones UNLINK: source
// 7 offers LINK, source 9 UNLINK. Other sources, such as Bluetooth, get neither. It also runs when
// the console starts or stops recording or going live.
void SourcePanel::UpdateLinkButtons()
{
    const int a = int(selectedSource.get());
    auto* r = record();
    bool link = false, unlink = false;
    juce::String suffix;
    bool enabled = false;
    if (r != nullptr)
    {
        const bool stereo = audioSourceChannelCount(a) == 2;
        const bool combo = a < 3, hdmi = isHdmi(a), hosted = isHosted(a);
        const bool receiver = hosted && isWirelessReceiver(int(r->usbPid.get()));
        if (combo || hdmi)
        {
            link = !stereo;
            unlink = stereo;
        }
        else if (hosted)
        {
            link = !stereo;
            // A hosted stereo source can be split only when its device is a wireless receiver.
            unlink = stereo && receiver;
        }
        suffix = combo ? " 1-2" : hdmi ? " HDMI" : "";
        const auto& info = GetLumaraInfo(session, target.get());
        // While the console records or is live the buttons stay in view but disabled, so the
        // pairing of channels cannot be changed from this page then.
        enabled = !info.record.get() && !info.live.get();
    }
    linkButton->suffix.set(suffix);
    unlinkButton->suffix.set(suffix);
    // Same precaution as in setStepperEnabled: disabling the button that was just clicked moves
    // the focus away, which would close the overlay unless keepOpen is raised meanwhile.
    const bool held = keepOpen.get();
    keepOpen.set(true);
    linkButton->setEnabled(enabled);
    unlinkButton->setEnabled(enabled);
    keepOpen.set(held);
    linkButton->setVisible(link);
    unlinkButton->setVisible(unlink);
    if (link)
        for (juce::Component* c : std::initializer_list<juce::Component*> { hpfPanel.get(), hfBoostToggle.get(),
                                                                            padToggle.get(), &padLabel })
            c->setVisible(false);
}

void SourcePanel::UpdateBluetoothState()
{
    // Emptied for any source, because paint draws the text whenever there is some: leaving the
    // Bluetooth source has to remove it.
    bluetoothText.clear();
    bluetoothText.setJustification(juce::Justification::centred);
    bool on = false, off = false, disconnect = false;
    if (!target.get().isNone() && int(selectedSource.get()) == bluetoothSource)
    {
        const auto& bt = GetLumaraInfo(session, target.get()).bluetooth;
        const auto font = GetLumaraFont(14.0f);
        juce::String heading, value;
        // The first match wins: a PIN code hides the name of a paired device, and that hides the
        // discoverable state. At most one of the three buttons follows from this, and none while a
        // PIN code is shown.
        if (bt.btText2.get().isNotEmpty())
            heading = "PIN code", value = bt.btText2.get();
        else if (bt.btText1.get().isNotEmpty())
            heading = "Paired to", value = bt.btText1.get(), disconnect = true;
        else if (bt.discover.get())
            heading = "Now discoverable as", value = session.GetDevice(target.get()).name.get(), off = true;
        else
            heading = "Bluetooth is off", on = true;
        bluetoothText.append(heading.toUpperCase(), font, juce::Colour(0xff6c6c6c));
        bluetoothText.append("\n", font, juce::Colour(0xff6c6c6c));
        // The value is a text from the console, so it goes through consoleLine to stay on one line
        // within the column; the heading is one of the fixed texts above.
        if (value.isNotEmpty())
            bluetoothText.append(consoleLine(value, font, float(columnWidth)), font, juce::Colours::white);
    }
    turnOnButton.setVisible(on);
    turnOffButton.setVisible(off);
    disconnectButton.setVisible(disconnect);
    repaint();
}

// --- actions ---------------------------------------------------------------------------

void SourcePanel::buttonClicked(juce::Button* button)
{
    // Clicks write to the model or move the selection, and the widgets follow through the
    // bindings, so a click and a change made on the console take the same path. Without a record
    // the click is dropped.
    auto* r = record();
    if (r == nullptr)
        return;
    const int a = int(selectedSource.get());
    auto& info = GetLumaraInfo(session, target.get());
    if (button == p48Toggle.get())
        r->p48.set(!r->p48.get());
    else if (button == linkButton.get())
    {
        // Links on the current record before the selection moves, as moving it unbinds this source
        // and binds the pair. From source 11 the selection goes to 10 + 2 = 12, from 0 or 1 to 2,
        // and from 26 to 23.
        r->link();
        const int to = a <= 2                 ? 2
                       : isHdmi(a)            ? hdmiGroupStart(a) + 2
                       : (a == 25 || a == 26) ? 23
                       : (a == 27 || a == 28) ? 24
                                              : a;
        selectedSource.set(SourceType(to));
    }
    else if (button == unlinkButton.get())
    {
        // The reverse of LINK, landing on the first half of the pair: 12 goes to 10, 2 to 0 and 24
        // to 27.
        r->unlink();
        const int to = a <= 2 ? 0 : isHdmi(a) ? hdmiGroupStart(a) : a == 23 ? 25 : a == 24 ? 27 : a;
        selectedSource.set(SourceType(to));
    }
    else if (button == &pairButton)
        r->wireless.state.set(WirelessDeviceTypes::PairingState(1));
    else if (button == &unpairButton)
        r->wireless.state.set(WirelessDeviceTypes::PairingState(0));
    else if (button == &wirelessPadButton)
        r->wireless.pad.set(!r->wireless.pad.get());
    else if (button == &levelmateButton)
    {
        // Steps through Auto (0), Dynamic (1) and Off (2) and back to Auto. The mode is read
        // before it is written, so the test below asks which mode was left: going from Dynamic to
        // Off also sets the level to 20, the point from which the gain is set by hand again.
        const int mode = int(r->wireless.levelmate.get());
        r->wireless.levelmate.set(WirelessDeviceTypes::LevelmateMode(mode == 0 ? 1 : mode == 1 ? 2 : 0));
        if (mode == 1)
            r->level.set(20);
    }
    else if (button == padToggle.get())
        r->usbPad.set(!r->usbPad.get());
    else if (button == hfBoostToggle.get())
        r->usbHfBoost.set(!r->usbHfBoost.get());
    else if (button == &turnOnButton)
        info.bluetooth.discover.set(true);
    else if (button == &turnOffButton)
        info.bluetooth.discover.set(false);
    else if (button == &disconnectButton)
        info.bluetooth.unpair();
}

void SourcePanel::tick(std::pair<float, float> levels, std::pair<float, float> peaks)
{
    meter->setLevels(levels);
    meter->setPeaks(peaks);
    processingPanel->tick(levels.first);
}

// --- layout and drawing ------------------------------------------------------------------

void SourcePanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int L = std::min(W, columnWidth);
    updateOverlay->setBounds(0, 0, W, H);
    auto column = juce::Rectangle<int>(0, 0, L, H);
    // Cuts the next strip off the column but not more than is left, so a low page gets empty
    // strips at its bottom edge instead of negative heights. With enough height the meter lands at
    // y 129, the labels at 170, the row at 200 and the high-pass panel at 247.
    const auto take = [&column](int n) { return column.removeFromTop(std::min(column.getHeight(), n)); };
    take(20);
    gainStepper->setBounds(take(100).withSizeKeepingCentre(176, 100));
    take(9);
    meter->setBounds((L - 173) / 2, take(6).getY(), 173, 6);
    take(35);
    const int labelY = take(16).getY();
    // Three labels share this strip: the device label belongs to wireless sources, the other two
    // to combo and hosted ones, so they do not show together.
    deviceLabel.setBounds((L - 175) / 2, labelY, 175, 16);
    inputTypeLabel.setBounds(0, labelY, L, 16);
    usbInputTypeLabel.setBounds(0, labelY, L, 16);
    take(14);
    const int rowY = take(29).getY();
    const juce::Rectangle<int> row((L - 173) / 2, rowY, 173, 29);
    // One place for four widgets, of which a source shows at most one. Making two of them visible
    // for the same source would stack them.
    for (juce::Component* c : std::initializer_list<juce::Component*> { typeSelector.get(), usbTypePanel.get(),
                                                                        &levelmateButton, &wirelessPadButton })
        c->setBounds(row);
    // The action buttons start 40 px below the row, at y 240. They share the place because
    // linking, pairing and Bluetooth belong to different sources, and each of these groups shows
    // one button at a time.
    const auto buttons = row.withY(rowY + 40);
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { linkButton.get(), unlinkButton.get(), &pairButton, &unpairButton,
                                                   &searchingButton, &turnOnButton, &turnOffButton, &disconnectButton })
        c->setBounds(buttons);
    take(18);
    const int hpfY = column.getY();
    // The width between margins of 37 px: 248 - 74 = 174. The P48 toggle, a gap and the label take
    // 22 + 6 + 37 = 65 px and are centred in it: (174 - 65) / 2 = 54 puts the toggle at x 91 and
    // the label at x 119.
    const int M = std::max(L - 74, 0);
    hpfPanel->setBounds(37, hpfY, M, 22);
    p48Toggle->setBounds(37 + (M - 65) / 2, hpfY + 35, 22, 22);
    p48Label.setBounds(65 + (M - 65) / 2, hpfY + 35, 37, 22);
    // Starts 117 px into the usable width, at x 154. In a narrow column its width shrinks to 0
    // before it could cross the right margin.
    hfBoostToggle->setBounds(37 + std::min(M, 117), hpfY, std::max(std::min(M - 117, 22), 0), 22);
    padToggle->setBounds(37, hpfY + 28, 22, 22);
    padLabel.setBounds(65, hpfY + 28, std::max(M - 28, 0), 22);
    // The divider takes the 2 px after the column and the processing panel the rest, from x 250
    // on. Both widths stop at 0 when the page is no wider than the column.
    divider->setBounds(L, 0, std::max(std::min(W - L, 2), 0), H);
    processingPanel->setBounds(L + 2, 0, std::max(W - L - 2, 0), H);
}

void SourcePanel::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int L = std::min(W, columnWidth);

    // The level scale under the meter.
    const int y = std::min(H, 137);
    // The scale starts 2 px below the meter, which ends at y 135. Heights are cut to what is left
    // of the page, and with nothing left the scale is skipped.
    const int bar = std::min(2, H - y), tick = std::min(5, H - y);
    if (bar > 0)
    {
        const int right = L - 37;
        int x = 37;
        // Clips the drawn width at the right margin yet moves x on by the full width, so a narrow
        // column cuts the scale off instead of squeezing it. At 248 px the scale runs from 37 to
        // 211: grey up to 123, the hollow mark at 125, ticks at 152 and 177, and red from 181 to
        // the end.
        const auto fill = [&](int w, int h) {
            const int cut = std::max(std::min(w, right - x), 0);
            g.fillRect(x, y, cut, h);
            x += w;
        };
        g.setColour(juce::Colour(0xff3a3a3a));
        fill(86, bar);
        x += 2;
        g.setColour(juce::Colour(0xffcbfd50));
        if (x < right)
            g.drawRect(x, y, std::min(3, right - x), tick, 1);
        x += 3;
        fill(24, bar);
        fill(2, tick);
        fill(23, bar);
        fill(2, tick);
        x += 2;
        g.setColour(juce::Colour(0xffbc362e));
        fill(std::max(right - x, 0), bar);
    }

    // The transmitter's state at the end of the device label.
    if (deviceLabel.isVisible())
    {
        const auto label = deviceLabel.getBounds();
        // The icons are placed from the right end leftwards: the signal at x 193, the battery at
        // 163 and the recording mark at 140. Without a battery icon the mark moves up to 170,
        // while the signal's slot stays reserved even when it has no icon.
        auto slot = juce::Rectangle<int>(label.getRight() - 18, label.getY(), 18, label.getHeight());
        const auto drawAtOwnSize = [&g](juce::Drawable& d, juce::Rectangle<int> box) {
            const auto size = d.getDrawableBounds();
            // The box has the drawing's own size, so the placement centres it and has nothing to
            // scale.
            d.drawWithin(g, box.toFloat().withSizeKeepingCentre(size.getWidth(), size.getHeight()),
                         juce::RectanglePlacement::centred, 1.0f);
        };
        if (signalIcon != nullptr)
            drawAtOwnSize(*signalIcon, slot);
        int left = slot.getX();
        if (batteryIcon != nullptr)
        {
            const juce::Rectangle<int> box(slot.getX() - 8 - 22, label.getY(), 22, label.getHeight());
            drawAtOwnSize(*batteryIcon, box);
            left = box.getX();
        }
        if (recordingMark)
        {
            const float cy = float(label.getCentreY());
            const float x = float(left - 8 - 15);
            g.setColour(juce::Colour(0xff000000));
            g.fillEllipse(x, cy - 7.5f, 15.0f, 15.0f);
            g.setColour(juce::Colour(0xffff3535));
            g.fillEllipse(x + 2.0f, cy - 5.5f, 11.0f, 11.0f);
        }
    }

    if (searchingButton.isVisible())
    {
        g.setColour(juce::Colour(0xffb7b7b7));
        g.setFont(GetLumaraFont(13.0f));
        // The y given here is the baseline of the first line. The text ends above the searching
        // button, which starts at y 240.
        g.drawMultiLineText("TURN ON TX AND PRESS\n POWER BUTTON TO PAIR", 37, 194, 173, juce::Justification::centred);
    }

    // Depends on the toggle being visible, as the icon is painted by the page and would otherwise
    // remain without its toggle. It sits 28 px to the right: the toggle's 22 px and a gap of 6.
    if (hfBoostToggle->isVisible() && hfBoostIcon != nullptr)
        hfBoostIcon->drawWithin(g, hfBoostToggle->getBounds().translated(28, 0).toFloat(),
                                juce::RectanglePlacement::centred, 1.0f);

    // The text area ends at y 217, clear of the Bluetooth buttons at y 240. For other sources
    // UpdateBluetoothState has left the text empty.
    if (!bluetoothText.getText().isEmpty())
        bluetoothText.draw(g, juce::Rectangle<float>(0.0f, 177.0f, 248.0f, 40.0f));
}
