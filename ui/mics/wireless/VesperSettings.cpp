/*
 * Builds and runs the settings page of one wireless receiver or transmitter, chosen by the uid in
 * targetDevice. The controls are made once; a change of target first closes this page's windows
 * and cuts the old links, then binds the new record and decides which controls are visible. Clicks
 * write to the device's properties, and the change signals of those properties redraw the
 * controls, so the state lives in the record and not in the buttons. A receiver's page also holds
 * nested pages of this same class for its paired transmitters. Height and layout both follow from
 * visibility, so they are worked out after it.
 */
#include "ui/mics/wireless/VesperSettings.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "platform/desktop/DocumentOpener.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/DocumentOpening.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "ui/mics/wireless/Confirmation.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/VesperGainModePopover.h"
#include "ui/mics/wireless/VesperRoutingPopup.h"
#include "ui/mics/wireless/VesperTimeCodePanel.h"
#include "ui/mics/wireless/WirelessButtonModePopOver.h"
#include "ui/mics/wireless/WirelessStorage.h"
#include "update/manifest/Manifest.h"

#include <algorithm>

namespace {

using K = BaseSessionInfo;

// Compared with the transmitterProductId a paired transmitter reports. Its uid kind says no more
// than which of the two places it takes, so the model has to come from this number.
constexpr unsigned short sedgeProduct = 99, airlet3TxProduct = 95;
constexpr juce::uint32 faceColour = 0xff444548, borderColour = 0xff656565;
// The header rows in resized step by 71 pixels, which is controlSize plus a gap of 15. The
// receiver's fixed x positions (129, 200, 271 and so on) have that step written in, so a new size
// needs new positions there too.
constexpr int controlSize = 56, captionWidth = 200, captionHeight = 40, subPageMaxHeight = 202;

// Simple drawings of our own at the sizes the page gives them.
const char* const receiverRowSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="15">
<rect x="1" y="4" width="19" height="10" rx="2" fill="none" stroke="#ffffff" stroke-width="1.5"/>
<line x1="6" y1="4" x2="3" y2="0" stroke="#ffffff" stroke-width="1.5"/></svg>)";
const char* const headsetSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="81" height="21">
<path d="M2 12 V9 A7 7 0 0 1 16 9 V12" fill="none" stroke="#0094ff" stroke-width="1.6"/>
<rect x="1" y="11" width="3" height="6" fill="#0094ff"/><rect x="14" y="11" width="3" height="6" fill="#0094ff"/>
<path d="M3 17 Q5 20 9 19" fill="none" stroke="#0094ff" stroke-width="1.2"/>
<text x="22" y="15" font-size="12" fill="#0094ff">HEADSET</text></svg>)";
// The colours in these texts serve as keys: the constructor swaps black or #848484 for the colour
// of a state with replaceColour. A drawing changed to another colour here would no longer match
// and would keep it in every state.
const char* const infoSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="11" height="11">
<circle cx="5.5" cy="5.5" r="5" fill="none" stroke="#000000" stroke-width="1"/>
<rect x="5" y="4.5" width="1.2" height="4" fill="#000000"/><rect x="5" y="2.3" width="1.2" height="1.2" fill="#000000"/></svg>)";
const char* const raysSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
<g stroke="#848484" stroke-width="1.8" stroke-linecap="round">
<line x1="10" y1="1" x2="10" y2="5"/><line x1="10" y1="15" x2="10" y2="19"/><line x1="1" y1="10" x2="5" y2="10"/>
<line x1="15" y1="10" x2="19" y2="10"/><line x1="3.6" y1="3.6" x2="6.4" y2="6.4"/><line x1="13.6" y1="13.6" x2="16.4" y2="16.4"/>
<line x1="3.6" y1="16.4" x2="6.4" y2="13.6"/><line x1="13.6" y1="6.4" x2="16.4" y2="3.6"/></g></svg>)";
const char* const plugSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="20">
<rect x="3" y="0" width="2" height="5" fill="#000000"/><rect x="9" y="0" width="2" height="5" fill="#000000"/>
<path d="M1 5 H13 V10 A6 6 0 0 1 1 10 Z" fill="#000000"/><rect x="6" y="15" width="2" height="5" fill="#000000"/></svg>)";
const char* const recOffSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="23">
<circle cx="12" cy="11.5" r="9" fill="none" stroke="#848484" stroke-width="2"/>
<line x1="3" y1="21" x2="21" y2="2" stroke="#848484" stroke-width="2"/></svg>)";
const char* const recOnSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">
<circle cx="12" cy="12" r="11" fill="#848484"/></svg>)";
const char* const timeoutSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="20">
<path d="M10.5 3 A7.5 7.5 0 1 1 3 10.5" fill="none" stroke="#000000" stroke-width="2"/>
<path d="M10.5 0 L14.5 3 L10.5 6 Z" fill="#000000"/><path d="M10.5 6 V10.5 H14" fill="none" stroke="#000000" stroke-width="1.6"/></svg>)";

// Split, merged, safety, and one for the timecode routings.
const char* const routingSvgs[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16"><rect y="0" width="24" height="6" rx="2" fill="#000000"/>
<rect y="10" width="24" height="6" rx="2" fill="#000000"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16"><rect y="3" width="24" height="10" rx="3" fill="#000000"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16"><rect y="0" width="24" height="6" rx="2" fill="#000000"/>
<rect x="4" y="10" width="16" height="6" rx="2" fill="#000000"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16"><circle cx="8" cy="8" r="7" fill="none" stroke="#000000" stroke-width="2"/>
<path d="M8 4 V8 H11" fill="none" stroke="#000000" stroke-width="1.6"/><rect x="17" y="2" width="7" height="12" rx="2" fill="#000000"/></svg>)",
};

// The change handlers call this on each report from the record, so a label that stays the same
// causes no repaint.
void setTextIfChanged(juce::Button& b, const juce::String& text)
{
    if (b.getButtonText() != text)
    {
        b.setButtonText(text);
        b.repaint();
    }
}

// Parses the text anew at each call, so every state of a button gets a drawing of its own to
// recolour. The result is null when the text gives no drawing, and callers have to allow for that.
std::unique_ptr<juce::Drawable> drawing(const char* svg, juce::Colour from, juce::Colour to)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr && from != to)
        d->replaceColour(from, to);
    return d;
}

void setImages(juce::DrawableButton& b, std::unique_ptr<juce::Drawable> off, std::unique_ptr<juce::Drawable> on)
{
    const auto none = juce::Colours::transparentBlack;
    SetDrawableButtonImages(b, off, on, none, none, none);
}

// A two-way link in which the page side takes the record's value and each
// change reaches the other side once: the record is written with set, so a
// value the unit reported is not sent back to it.
template <typename Property>
void linkToRecord(Property& record, Property& page, std::vector<sigslot::scoped_connection>& links)
{
    // The first copy is made before the two sides are chained, so it does not travel through the
    // new links. The order also settles who wins at the start: whatever the page side still held
    // from an earlier device is overwritten by the record.
    page.set(record.get());
    chain(page, record, &links);
}

bool holds(const std::vector<K::UID>& uids, K::UID uid)
{
    return std::find(uids.begin(), uids.end(), uid) != uids.end();
}

// Every kind this page knows falls into one of three groups: receiver, direct transmitter or
// paired transmitter. The groups do not overlap, and visibility, height and layout are all chosen
// by them, so a new kind has to be added to exactly one.
bool isVesperReceiverKind(std::uint32_t k)
{
    return k == K::VesperRx || k == K::Airlet3Rx;
}

bool isDirectTransmitterKind(std::uint32_t k)
{
    return k == K::VesperTx || k == K::Airlet3Tx || k == K::Sedge;
}

// A paired transmitter is reached through its receiver and shares that receiver's unit(), which is
// how UpdateTransmitterPages finds it. Its page is the short one, without the clock, power,
// diagnostics and storage parts.
bool isPairedKind(std::uint32_t k)
{
    return k == K::PairedTx1 || k == K::PairedTx2;
}

} // namespace

// Makes the controls for all kinds of unit at once; OnTargetChanged later shows those that suit
// the target. UpdateTransmitterPages runs this same constructor for nested pages, handing on the
// parent's own session, signals, formatter and clock.
VesperSettings::VesperSettings(OrvaneSession& s, sigslot::signal<>& diagnostics, Property_Base<UID>& reselect,
                               Airlet2DiskFormatter& formatter, Property_Base<bool>& hidden, Clock& c)
    : Airlet2SettingsBase(s, diagnostics, reselect, pageHeaderHeight, true, hidden),
      confirmation(&alertConfirmation()),
      diagnosticsRequested(diagnostics),
      diskFormatter(formatter),
      clock(c),
      applyTimer(c, [this] { OnApplyHoldEnded(); }),
      receiverRowDrawing(createDrawableFromSvg(receiverRowSvg)),
      headsetDrawing(createDrawableFromSvg(headsetSvg)),
      applyButton(juce::translate("Apply")),
      discardButton(juce::translate("Discard")),
      infoIcon(drawing(infoSvg, juce::Colours::black, juce::Colours::white)),
      timecodePanel(std::make_unique<TimeCodePanel>()),
      routingPopup(std::make_unique<VesperRoutingPopup>()),
      gainModePopover(std::make_unique<GainModePopover>()),
      buttonModePopOver(std::make_unique<WirelessButtonModePopOver>(s, targetDevice)),
      pageLookAndFeel(std::make_unique<LookAndFeel>())
{
    // Parsed drawings never fail for our own texts; an empty stand-in keeps every use safe.
    for (auto* d : { &receiverRowDrawing, &headsetDrawing, &infoIcon })
        if (*d == nullptr)
            *d = std::make_unique<juce::DrawableComposite>();

    applyButton.setComponentID(StyleKeys::diagnosticsStyle);
    applyButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff008937));
    discardButton.setComponentID(StyleKeys::diagnosticsStyle);
    // Added hidden: OnPendingTransmittersChanged shows the two buttons while the paired
    // transmitter is listed as having changes waiting.
    for (auto* b : { &applyButton, &discardButton })
    {
        b->addListener(this);
        addChildComponent(*b);
    }
    addChildComponent(*receiverRowDrawing);
    addChildComponent(*headsetDrawing);

    storage = std::make_unique<WirelessStorage>(s, formatter);
    storage->showRecordingQuality.set(false);
    addChildComponent(*storage);
    // The base made the LEDs row before this panel, whose top its caption
    // overlaps on a transmitter: it lies above the panel like every other row.
    ledsButton.toFront(false);
    ledsCaption.toFront(false);
    powerLabel.setJustificationType(juce::Justification::centredLeft);

    const std::pair<WrappedTextLabel*, const char*> captions[] = {
        { &routingCaption, "Routing" },
        { &gainModeCaption, "Gain Mode" },
        { &outputGainCaption, "Output Gain" },
        { &presetCaption, "PRESET" },
        { &headsetVolumeCaption, "Volume" },
        { &headphoneVolumeCaption, "Volume" },
        { &dimCaption, "Dim\n  (Backlight)" },
        { &buttonModeCaption, "BUTTON_MODE" },
        { &muteCaption, "MUTE_BUTTON" },
        { &plugInCaption, "Plug-in\nDetect" },
        { &levelmateCaption, "Levelmate" },
        { &micGainCaption, "Mic Gain" },
        { &ledsCaption, "LEDs" },
        { &recCaption, "REC" },
        { &highPassCaption, "HPF" },
        { &timeoutCaption, "Timeout" },
    };
    for (const auto& [caption, text] : captions)
        caption->setText(juce::translate(text), juce::dontSendNotification);

    for (ColouredDrawableButton* b : std::initializer_list<ColouredDrawableButton*> {
             &routingButton, &gainModeButton, &presetButton, &dimButton, &buttonModeButton, &muteButton, &plugInButton,
             &levelmateButton, &recButton, &highPassButton, &timeoutButton })
    {
        b->setColours(juce::Colour(faceColour), juce::Colour(faceColour), juce::Colour(borderColour),
                      juce::Colour(faceColour));
        // The record's value sets the state; a click only asks for a change.
        b->setClickingTogglesState(false);
        // The preset button gets no listener because buttonClicked has no branch for it; its
        // clicks would otherwise end up in the base class's handler.
        if (b != &presetButton)
            b->addListener(this);
    }
    const juce::Colour grey(0xff848484), blue(0xff4681cd);
    {
        // The off picture is the same rays at a quarter of their opacity, the on picture is blue.
        // For this button on means level 0, the automatic setting, as OnDimChanged sets it.
        auto off = createDrawableFromSvg(raysSvg);
        if (off != nullptr)
            off->replaceColour(grey, grey.withAlpha(0.25f));
        setImages(dimButton, std::move(off), drawing(raysSvg, grey, blue));
    }
    setImages(plugInButton, drawing(plugSvg, juce::Colours::black, grey), drawing(plugSvg, juce::Colours::black, blue));
    setImages(recButton, createDrawableFromSvg(recOffSvg), drawing(recOnSvg, grey, juce::Colour(0xffcd5e46)));
    setImages(timeoutButton, drawing(timeoutSvg, juce::Colours::black, grey),
              drawing(timeoutSvg, juce::Colours::black, blue));
    dimButton.drawingValue.set(0.19f);
    plugInButton.drawingValue.set(0.175f);
    levelmateButton.drawingValue.set(0.19f);
    recButton.drawingValue.set(0.21f);
    timeoutButton.drawingValue.set(0.175f);
    highPassButton.edgeIndentProportion.set(0.0f);

    gainModeButton.setDescription(gainModeCaption.getText());
    outputGainButton.setDescription(outputGainCaption.getText());
    presetButton.setDescription(presetCaption.getText());
    micGain.setDescription(micGainCaption.getText());
    dimButton.setDescription(dimCaption.getText());
    plugInButton.setDescription(plugInCaption.getText());
    levelmateButton.setDescription(levelmateCaption.getText());
    highPassButton.setDescription(highPassCaption.getText());
    timeoutButton.setDescription(timeoutCaption.getText());
    recButton.setDescription("Record");

    // Pairs each control with its caption, so that fonts, enabling while storage is busy and the
    // placing of captions all walk this one list. A header control left out of it would stay
    // usable during a storage operation and its caption would never be placed.
    headerItems = {
        { &routingButton, &routingCaption, captionWidth },
        { &gainModeButton, &gainModeCaption, captionWidth },
        { &outputGainButton, &outputGainCaption, captionWidth },
        { &presetButton, &presetCaption, captionWidth },
        { &headsetVolume, &headsetVolumeCaption, captionWidth },
        { &headphoneVolume, &headphoneVolumeCaption, captionWidth },
        { &dimButton, &dimCaption, captionWidth },
        { &buttonModeButton, &buttonModeCaption, captionWidth },
        { &muteButton, &muteCaption, captionWidth },
        { &plugInButton, &plugInCaption, captionWidth },
        { &levelmateButton, &levelmateCaption, captionWidth },
        { &micGain, &micGainCaption, captionWidth },
        { &ledsButton, &ledsCaption, captionWidth },
        { &recButton, &recCaption, captionWidth },
        { &highPassButton, &highPassCaption, captionWidth },
        { &timeoutButton, &timeoutCaption, captionWidth },
    };
    const auto captionFont = getAppFont(0, 11.0f);
    for (auto& item : headerItems)
    {
        item.caption->setFont(captionFont);
        item.caption->setJustificationType(juce::Justification::centredTop);
        // Captions are 200 wide while the controls stand 71 apart, and each starts 2 pixels above
        // the lower edge of its control. They therefore overlap their neighbours, and a caption
        // that took clicks would steal them from the buttons beneath.
        item.caption->setInterceptsMouseClicks(false, false);
        // The controls that were given a description above already carry their caption's text, so
        // a screen reader need not meet the captions as well. The two exceptions stay accessible.
        item.caption->setAccessible(item.caption == &buttonModeCaption || item.caption == &muteCaption);
        // The LEDs button and its caption were already made by the base class, so they share the
        // font and caption settings here but are not added again.
        if (item.control != &ledsButton)
        {
            addChildComponent(*item.control);
            addChildComponent(*item.caption);
        }
    }
    for (juce::Component* shown : std::initializer_list<juce::Component*> {
             &buttonModeButton, &buttonModeCaption, &levelmateButton, &levelmateCaption, &recButton, &recCaption })
        shown->setVisible(true);
    addAndMakeVisible(*infoIcon);
    // A JUCE drawable ignores the mouse by default, so the icon needs this before the listener
    // below can hear a click on it. The click then arrives in the page's own mouseDown.
    infoIcon->setInterceptsMouseClicks(true, false);
    infoIcon->addMouseListener(this, false);

    dropoutLabel.setText(juce::translate("Drop Out Markers"), juce::dontSendNotification);
    dropoutLabel.setFont(getAppFont(1, 14.0f));
    dropoutLabel.setJustificationType(juce::Justification::centredRight);
    dropoutExplanation.setText(
        juce::translate("When enabled, dropout zones and markers will be shown on onboard recordings."),
        juce::dontSendNotification);
    dropoutExplanation.setFont(getAppFont(0, 11.0f));
    dropoutExplanation.setJustificationType(juce::Justification::centredLeft);
    dropoutToggle.setComponentID(StyleKeys::iosStyle);
    // As in the header, a click just writes dropoutEnabled; the link made in bindTransmitter moves
    // the toggle once the record has changed.
    dropoutToggle.setClickingTogglesState(false);
    dropoutToggle.addListener(this);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &dropoutBackground, &dropoutLabel,
                                                                        &dropoutToggle, &dropoutExplanation })
        addChildComponent(*c);
    addChildComponent(*timecodePanel);

    // The storage panel follows the page's target. It is given the current uid by hand because the
    // link below reports later changes only.
    storage->targetDevice.setAlways(targetDevice.get());
    pageLinks.emplace_back(targetDevice.changed.connect([this](UID uid) { storage->targetDevice.setAlways(uid); }));
    pageLinks.emplace_back(storage->busy.changed.connect([this](bool b) { OnStorageBusyChanged(b); }));
    // Passes a new host on to nested pages that already exist. One made later takes the host over
    // in UpdateTransmitterPages.
    pageLinks.emplace_back(helpHost.changed.connect([this](const juce::String& host) {
        for (auto& sub : subPages)
            if (sub != nullptr)
                sub->helpHost.set(host);
    }));
    pageLinks.emplace_back(timecodePanel->timecodeModesRequested.connect([this] { OnTimecodeModesRequested(); }));
    // The two halves of a change of target: OnTargetChanging lets go of the old device, and
    // OnTargetChanged binds the new one. These links sit in pageLinks and last as long as the
    // page, while those in binding last for one target.
    pageLinks.emplace_back(targetDevice.changing.connect([this](UID) { OnTargetChanging(); }));
    pageLinks.emplace_back(targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); }));
    // What the window covered is drawn again at once, also where nothing changed.
    pageLinks.emplace_back(routingPopup->closeRequested.connect([this] {
        if (auto* top = getTopLevelComponent())
            top->repaint();
    }));
    pageLinks.emplace_back(routingPopup->applied.connect([this] {
        // The show modes first: the routing write makes the receiver use them.
        auto& rec = targetRecord();
        rec.chargeCaseByte.set(routingPopup->showModeFlags.get());
        rec.routing.set(routingPopup->routing.get());
    }));
    // Through the chooser's side of the chain, so the record changes once.
    pageLinks.emplace_back(gainModePopover->gainModeChosen.connect(
        [this](WirelessDeviceTypes::OutputGainMode m) { OnGainModeChosen(m); }));
    pageLinks.emplace_back(timecodePanel->resetRequested.connect([this] { targetRecord().vesperRequest(); }));

    badge.clear();
    applyHeight();
}

// The order matters. The look and feel is a member of this class and would be gone before the base
// component, so it is taken off first. Clearing the target comes while pageLinks still exist,
// because those links run the handlers that close this page's windows and drop the nested pages;
// with the links cut first, none of that would happen.
VesperSettings::~VesperSettings()
{
    setLookAndFeel(nullptr);
    targetDevice.set(UID());
    pageLinks.clear();
    infoIcon->removeMouseListener(this);
    for (juce::Button* b : std::initializer_list<juce::Button*> {
             &applyButton, &discardButton, &routingButton, &gainModeButton, &dimButton, &buttonModeButton, &muteButton,
             &plugInButton, &levelmateButton, &recButton, &highPassButton, &timeoutButton, &dropoutToggle })
        b->removeListener(this);
}

// A directly connected unit is known by its kind, a paired one by its reported product. A
// PairedTx1 reporting 99 counts, the same kind reporting 95 does not. The answer decides the mute
// button, how the button mode is changed and the cycle of recording modes.
bool VesperSettings::isSedgeLike() const
{
    const auto uid = targetDevice.get();
    const auto k = uid.kind();
    return k == K::Sedge || (isPairedKind(k) && session.GetDevice(uid).transmitterProductId.get() == sedgeProduct);
}

// Leaves the page with no open window, no running hold and no link to the old record, whatever
// kind comes next. It relies on nothing from the new target.
void VesperSettings::OnTargetChanging()
{
    // Only what this page opened closes; every other window stays.
    closeApplyWarning();
    gainModePopover->close();
    buttonModePopOver->close();
    timecodePanel->closeConfirmation();
    routingPopup->close();
    badge.clear();
    applyButton.setVisible(false);
    discardButton.setVisible(false);
    // Stopping the timer also means OnApplyHoldEnded will not run, so the record button, which the
    // hold had disabled, is enabled here by hand.
    applyTimer.stop();
    recButton.setEnabled(true);
    // From here on changes in the old record no longer reach the page, and the page's own values
    // no longer reach the old record.
    binding.clear();
    ledsLink.disconnect();
}

// Binds first, then sets visibility, then the height. The bind functions already call
// UpdateControls through their first updates, so the final call below is the one that sees every
// control in its settled state.
void VesperSettings::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    storageBusy = false;
    const auto k = uid.kind();
    auto& rec = session.GetDevice(uid);
    // A uid alone is not enough: the record's own uid must be set as well. A target whose record
    // is empty is treated as unbound and gets no links, no badge and a page of header height.
    const bool bound = !uid.isNone() && !rec.uid.isNone();
    const bool rx = bound && isVesperReceiverKind(k);
    const bool direct = bound && isDirectTransmitterKind(k);
    const bool paired = bound && isPairedKind(k);
    const bool tx = direct || paired;

    // A receiver's old nested pages are not dropped here, since bindReceiver rebuilds them. Every
    // other target, including none, has to lose them now.
    if (!rx)
        dropTransmitterPages();
    if (bound)
    {
        // Only the record's release ends the links early: a refresh keeps them.
        binding.emplace_back(session.deviceChanged.connect([this](UID changed) { OnDeviceChanged(changed); }));
        if (rx)
            bindReceiver(rec);
        if (tx)
            bindTransmitter(rec, direct);
        bindEveryKind(rec);
    }
    // An empty badge keeps paintOverChildren from drawing. A PairedTx2 gives "TX 2", while every
    // directly connected transmitter is plain "TX".
    badge = !bound ? juce::String() : rx ? "RX" : k == K::PairedTx1 ? "TX 1" : k == K::PairedTx2 ? "TX 2" : "TX";
    buttonModeCaption.setText(juce::translate(k == K::Sedge ? "Power\nButton" : "BUTTON_MODE"),
                              juce::dontSendNotification);

    const auto show = [](juce::Component& control, juce::Component& caption, bool v) {
        control.setVisible(v);
        caption.setVisible(v);
    };
    receiverRowDrawing->setVisible(rx);
    show(routingButton, routingCaption, rx);
    show(gainModeButton, gainModeCaption, rx);
    show(plugInButton, plugInCaption, rx);
    show(dimButton, dimCaption, rx);
    show(buttonModeButton, buttonModeCaption, bound);
    timecodePanel->setVisible(bound && k == K::VesperRx);
    storage->setVisible(direct);
    show(ledsButton, ledsCaption, tx);
    show(recButton, recCaption, tx);
    show(timeoutButton, timeoutCaption, tx);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &dropoutBackground, &dropoutLabel,
                                                                        &dropoutToggle, &dropoutExplanation })
        c->setVisible(direct);
    const bool inCase = rec.chargeCaseSwitch4.get();
    // Hidden for a paired transmitter and for a unit whose chargeCaseSwitch4 is on.
    show(powerButton, powerLabel, bound && !paired && !inCase);
    batteryIndicator.setVisible(bound);
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &clockLabel, &deviceTimeLabel, &timeLabel, &syncClockButton })
        c->setVisible(!paired);
    UpdateControls();
    // This sets the visibility of the diagnostics row, which applyHeight reads below. In the other
    // order the page would keep room for a hidden row, or have none for a shown one.
    OnChargeCaseChanged(bound && !paired && inCase);

    // Receivers and paired transmitters draw with the page's own look; a null pointer makes any
    // other target inherit its parent's again.
    setLookAndFeel(bound && (isVesperReceiverKind(k) || paired) ? pageLookAndFeel.get() : nullptr);
    applyHeight();
    repaint();
}

// Each handler is connected and then called once with the present value, because a signal tells of
// later changes only. A new link needs its first call too, or the control shows the previous
// device until something changes. The links that linkToRecord adds copy the value themselves.
void VesperSettings::bindReceiver(SessionInfo& rec)
{
    auto* device = session.FindDevice(rec.uid);
    binding.emplace_back(rec.chargeCaseSwitch1.changed.connect([this](bool on) { OnTimecodeEnabledChanged(on); }));
    binding.emplace_back(rec.routing.changed.connect([this](VesperRxTypes::RoutingType r) { OnRoutingChanged(r); }));
    // The flag is shown inverted, and the first call further down inverts it as well; the two have
    // to stay in step.
    binding.emplace_back(rec.chargeCaseSwitch3.changed.connect([this](bool on) { ShowOnOff(!on, plugInButton); }));
    binding.emplace_back(rec.outputGainMode.changed.connect(
        [this](WirelessDeviceTypes::OutputGainMode m) { OnOutputGainModeChanged(m); }));
    // While the level is not set by hand, the mic gain control displays this value. UpdateControls
    // copies it over and leaves a manual setting alone.
    binding.emplace_back(rec.levelmateLevel.changed.connect([this](unsigned char) { UpdateControls(); }));
    binding.emplace_back(rec.backlightLevel.changed.connect([this](unsigned char v) { OnDimChanged(v); }));
    linkToRecord(rec.routing, gainModePopover->routing, binding);
    linkToRecord(rec.outputGainMode, gainModePopover->gainMode, binding);
    linkToRecord(rec.chargeCaseSwitch1, timecodePanel->timecodeOn, binding);
    linkToRecord(rec.timecodeFrameRate, timecodePanel->frameRate, binding);
    linkToRecord(rec.chargeCaseSwitch2, timecodePanel->realTime, binding);
    linkToRecord(rec.outputFineGain, outputGainButton.fineGain, binding);
    linkToRecord(rec.receiverValueA, headsetVolume.value, binding);
    linkToRecord(rec.receiverValueB, headphoneVolume.value, binding);
    OnTimecodeEnabledChanged(rec.chargeCaseSwitch1.get());
    OnRoutingChanged(rec.routing.get());
    ShowOnOff(!rec.chargeCaseSwitch3.get(), plugInButton);
    OnOutputGainModeChanged(rec.outputGainMode.get());
    OnDimChanged(rec.backlightLevel.get());
    // The high-pass setting is read from the device and not from the record, so with no device
    // found the button keeps its look and gets no link.
    if (device != nullptr)
    {
        binding.emplace_back(
            device->info.highPass[0].changed.connect([this](HighPassFiltrable v) { OnHighPassChanged(v); }));
        OnHighPassChanged(device->info.highPass[0].get());
    }
    // Forced, because going from one receiver straight to another does not drop the old nested
    // pages beforehand. They are rebuilt here even if the list of transmitters compares equal.
    UpdateTransmitterPages(true);
}

// Serves both directly connected and paired transmitters. They part at the end: a direct one has
// the dropout toggle, while a paired one follows the session's list of changed transmitters, which
// brings up Apply and Discard.
void VesperSettings::bindTransmitter(SessionInfo& rec, bool direct)
{
    // Held apart from binding, so each place that clears binding also has to disconnect this link.
    ledsLink = rec.ledBrightness.changed.connect(
        [this](WirelessDeviceTypes::LEDsBrightnessType v) { ShowLedsBrightness(v); });
    ShowLedsBrightness(rec.ledBrightness.get());
    binding.emplace_back(rec.recordingMode.changed.connect(
        [this](WirelessTxDeviceTypes::RecordingModeType m) { OnRecordingModeChanged(m); }));
    OnRecordingModeChanged(rec.recordingMode.get());
    if (auto* device = session.FindDevice(rec.uid))
    {
        binding.emplace_back(
            device->info.highPass[0].changed.connect([this](HighPassFiltrable v) { OnHighPassChanged(v); }));
        OnHighPassChanged(device->info.highPass[0].get());
    }
    // Shown inverted in the link and in the first call alike, as with the plug-in switch of a
    // receiver.
    binding.emplace_back(rec.timeoutEnabled.changed.connect([this](bool on) { ShowOnOff(!on, timeoutButton); }));
    ShowOnOff(!rec.timeoutEnabled.get(), timeoutButton);
    if (direct)
    {
        binding.emplace_back(rec.dropoutEnabled.changed.connect(
            [this](bool on) { dropoutToggle.setToggleState(on, juce::dontSendNotification); }));
        dropoutToggle.setToggleState(rec.dropoutEnabled.get(), juce::dontSendNotification);
    }
    else
    {
        binding.emplace_back(session.changedTransmitters.changed.connect(
            [this](const std::vector<UID>& pending) { OnPendingTransmittersChanged(pending); }));
        OnPendingTransmittersChanged(session.changedTransmitters.get());
    }
}

// Links what receivers and transmitters have in common. The link from the mic gain control to the
// record also lives in binding, so moving the control on an unbound page writes nothing.
void VesperSettings::bindEveryKind(SessionInfo& rec)
{
    binding.emplace_back(micGain.value.changed.connect([this](int v) { OnMicGainMoved(v); }));
    binding.emplace_back(
        rec.buttonMode.changed.connect([this](WirelessDeviceTypes::ButtonModeType m) { OnButtonModeChanged(m); }));
    binding.emplace_back(rec.lockMute.changed.connect([this](bool locked) { OnMuteLockChanged(locked); }));
    binding.emplace_back(
        rec.levelmateMode.changed.connect([this](WirelessDeviceTypes::LevelmateMode m) { OnLevelmateModeChanged(m); }));
    // The diagnostics row comes or goes with this switch, so the height is worked out again after
    // the visibility is set.
    binding.emplace_back(rec.chargeCaseSwitch4.changed.connect([this](bool inCase) {
        OnChargeCaseChanged(inCase && !isPairedKind(targetDevice.get().kind()));
        applyHeight();
    }));
    OnButtonModeChanged(rec.buttonMode.get());
    OnMuteLockChanged(rec.lockMute.get());
    OnLevelmateModeChanged(rec.levelmateMode.get());
}

// Hears of every device in the session. If the page's own device is no longer connected, the page
// lets go of it; otherwise a receiver checks its transmitters again, since they appear and vanish
// under uids of their own.
void VesperSettings::OnDeviceChanged(UID changed)
{
    const auto uid = targetDevice.get();
    if (changed == uid && !holds(collectConnectedDeviceUids(session.devices()), uid))
    {
        // The record is free for the next device: nothing of it may reach it.
        binding.clear();
        ledsLink.disconnect();
        return;
    }
    if (isVesperReceiverKind(uid.kind()))
        UpdateTransmitterPages(false);
}

// Collects the paired transmitters of this receiver's unit and builds a nested page for each. With
// product 86 as PairedTx1 and 99 as PairedTx2 the list is (TX 1, 86), (TX 2, 99) and both slots
// are filled. Products are part of the comparison, so a different model in the same place causes a
// rebuild.
void VesperSettings::UpdateTransmitterPages(bool force)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto unit = targetDevice.get().unit();
    std::vector<std::pair<UID, unsigned short>> now;
    for (const auto uid : collectConnectedDeviceUids(session.devices()))
        if (isPairedKind(uid.kind()) && uid.unit() == unit)
        {
            const auto product = session.GetDevice(uid).transmitterProductId.get();
            // A paired transmitter whose record reports any other number gets no page yet. It is
            // picked up by a later device change, once one of these numbers is there.
            if (product == 86 || product == airlet3TxProduct || product == sedgeProduct)
                now.push_back({ uid, product });
        }
    // Sorted so that the comparison with shownTransmitters does not depend on the order in which
    // the session lists its devices.
    std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.first.kind() < b.first.kind(); });
    // A refresh that leaves the transmitters as they were keeps the
    // sub-pages with their warnings and timers.
    if (!force && now == shownTransmitters)
        return;
    dropTransmitterPages();
    shownTransmitters = now;
    ++rebuilds;
    for (const auto& [uid, product] : now)
    {
        // The slot follows from the kind and not from the position in the list, so a lone second
        // transmitter sits in slot 1 and slot 0 stays empty. Code that walks subPages must
        // therefore test for null.
        auto& slot = subPages[uid.kind() == K::PairedTx1 ? 0 : 1];
        if (slot != nullptr)
            continue;
        slot = std::make_unique<VesperSettings>(session, diagnosticsRequested, reselectDevice, diskFormatter,
                                                pageHidden, clock);
        // The page gets its confirmation and help host before its target, so it is complete when
        // the target binds. Its kind is a paired one, so it never builds nested pages of its own.
        slot->confirmation = confirmation;
        slot->helpHost.set(helpHost.get());
        slot->targetDevice.set(uid);
        addAndMakeVisible(*slot);
    }
    applyHeight();
}

// Empties both slots. Clearing the list at the end matters too: the next refresh then compares
// against nothing and builds pages for any transmitter it finds.
void VesperSettings::dropTransmitterPages()
{
    for (auto& slot : subPages)
        if (slot != nullptr)
        {
            // Let go of the unit first, so its own warnings close while it is whole.
            slot->targetDevice.set(UID());
            removeChildComponent(slot.get());
            slot.reset();
        }
    shownTransmitters.clear();
}

// Works out everything that depends on more than one value: the output gain mode, the routing, the
// levelmate mode, the kind of unit and whether storage is busy. Handlers call it after any of
// these changes. It reads the state afresh and may be called at any time, also with no bound
// device, when it hides the controls it decides on.
void VesperSettings::UpdateControls()
{
    const auto uid = targetDevice.get();
    const auto k = uid.kind();
    auto& rec = targetRecord();
    const bool rx = !rec.uid.isNone() && isVesperReceiverKind(k);
    const bool tx = !rec.uid.isNone() && (isDirectTransmitterKind(k) || isPairedKind(k));
    const int mode = rec.outputGainMode.get();
    const auto show = [](juce::Component& control, juce::Component& caption, bool v) {
        control.setVisible(v);
        caption.setVisible(v);
    };
    // These four controls share one place in the receiver's header. The mode has one value at a
    // time, so at most one of them is visible, and a mode outside the four leaves the place empty.
    show(outputGainButton, outputGainCaption, rx && mode == WirelessDeviceTypes::gainFine);
    show(presetButton, presetCaption, rx && mode == WirelessDeviceTypes::gainPreset);
    show(headphoneVolume, headphoneVolumeCaption, rx && mode == WirelessDeviceTypes::gainHeadphone);
    show(headsetVolume, headsetVolumeCaption, rx && mode == WirelessDeviceTypes::gainHeadset);
    headsetDrawing->setVisible(rx && mode == WirelessDeviceTypes::gainHeadset);
    // Only a transmitter's microphone has the filter.
    show(highPassButton, highPassCaption, tx);
    // A transmitter has its own levelmate and mic gain; on a receiver they appear in headset mode
    // alone, together with the info icon that explains them.
    const bool levelmate = tx || (rx && mode == WirelessDeviceTypes::gainHeadset);
    show(levelmateButton, levelmateCaption, levelmate);
    show(micGain, micGainCaption, levelmate);
    infoIcon->setVisible(levelmate);
    show(muteButton, muteCaption, tx && isSedgeLike());

    const int routing = rec.routing.get();
    // Routings 4 to 6 lock the gain mode. Routing 5 greys the button and its caption, while 3 and
    // 7 leave it free although OnRoutingChanged shows them with the same icon as 4 to 6.
    const bool gainModeFree = !storageBusy && !(routing >= 4 && routing <= 6);
    gainModeButton.setEnabled(gainModeFree);
    gainModeCaption.setEnabled(gainModeFree);
    gainModeCaption.setAlpha(gainModeFree ? 1.0f : 0.5f);
    // While storage is busy, OnStorageBusyChanged has disabled the whole header; without this test
    // a manual mode would enable the mic gain again in the middle of the operation.
    if (!storageBusy)
    {
        const bool manual = rec.levelmateMode.get() >= 2;
        micGain.setEnabled(manual);
        micGainCaption.setEnabled(manual);
        micGainCaption.setAlpha(manual ? 1.0f : 0.5f);
        // Outside manual mode the control is a display of the level in the record.
        if (!manual)
            showMicGain(rec.levelmateLevel.get());
    }
    // Showing or hiding the mute button moves the controls to its right, and that happens in
    // resized.
    resized();
    repaint();
}

// Sets the control without counting it as a move by the user. The flag is up while the value's own
// change signal runs OnMicGainMoved, which then returns early; without it, showing a value could
// be written back to the record. A value outside the control's range is shown at the nearer end.
void VesperSettings::showMicGain(int v)
{
    const juce::ScopedValueSetter<bool> showing(showingMicGain, true);
    micGain.value.set(std::clamp(v, micGain.minimum, micGain.maximum));
}

// In manual mode the gain travels inside the levelmate mode, offset by 2: moving to 12 stores
// level 12 and mode 14. The level is kept separately so that it is still known when the mode goes
// to 0 or 1. Outside manual mode a move is ignored.
void VesperSettings::OnMicGainMoved(int v)
{
    auto& rec = targetRecord();
    if (showingMicGain || rec.levelmateMode.get() < 2)
        return;
    rec.levelmateLevel.set(static_cast<unsigned char>(v));
    rec.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(v + 2));
}

void VesperSettings::OnLevelmateModeChanged(WirelessDeviceTypes::LevelmateMode m)
{
    ShowLevelmateMode(m, levelmateButton);
    // The reverse of the offset in OnMicGainMoved: mode 14 shows a gain of 12, and mode 2 a gain
    // of 0. Modes 0 and 1 carry no gain, and UpdateControls then shows the stored level.
    if (m > 1)
        showMicGain(m - 2);
    UpdateControls();
}

// Routings 3 to 7 are the timecode ones and share the fourth icon and a larger drawing: 5 uses
// index 3 with 0.2, while 1 uses index 1 with 0.125. The range test keeps any other value from
// indexing past the four drawings; the old icon then stays while the text is still updated.
void VesperSettings::OnRoutingChanged(VesperRxTypes::RoutingType r)
{
    gainModePopover->close();
    const bool timecode = r >= 3 && r <= 7;
    if (r >= 0 && r <= 7)
        if (auto icon = createDrawableFromSvg(routingSvgs[timecode ? 3 : r]))
        {
            icon->replaceColour(juce::Colours::black, juce::Colour(0xff4681cd));
            routingButton.setImages(icon.get());
        }
    routingButton.drawingValue.set(timecode ? 0.2f : 0.125f);
    setTextIfChanged(routingButton, GetRoutingTypeName(r));
    UpdateControls();
}

void VesperSettings::OnOutputGainModeChanged(WirelessDeviceTypes::OutputGainMode m)
{
    gainModePopover->gainMode.set(m);
    const char* const names[] = { "Manual", "Preset", "Headphone", "Headset" };
    // Gain modes count from 1 and the names from 0, so mode 3 reads "Headphone". A value outside 1
    // to 4 gives an empty label, and if there is no icon for it the last one stays.
    setTextIfChanged(gainModeButton, m >= 1 && m <= 4 ? juce::translate(names[m - 1]) : juce::String());
    if (auto icon = CreateGainModeIcon(m))
        iconForEveryState(gainModeButton, std::move(icon));
    UpdateControls();
}

void VesperSettings::OnTimecodeEnabledChanged(bool on)
{
    routingCaption.setText(juce::translate(on ? "Routing\n & Timecode" : "Routing"), juce::dontSendNotification);
    // Read back from the caption after its change, so the description follows the wording on
    // screen.
    routingButton.setDescription(routingCaption.getText());
}

// Level 0 stands for automatic dimming and lights the button; every other level reads as off. The
// button itself writes no values but 0 and 1.
void VesperSettings::OnDimChanged(unsigned char v)
{
    dimButton.setToggleState(v == 0, juce::dontSendNotification);
    setTextIfChanged(dimButton, juce::translate(v == 0 ? "Auto" : "Off"));
}

void VesperSettings::OnHighPassChanged(HighPassFiltrable v)
{
    // The icon tells the frequency; only off has a word.
    highPassButton.showSetting(v);
    setTextIfChanged(highPassButton, v == highPassOff ? juce::translate("Off") : juce::String());
}

void VesperSettings::OnRecordingModeChanged(WirelessTxDeviceTypes::RecordingModeType m)
{
    const char* const texts[] = { "Off", "ALWAYS", "BACKUP", "Manual" };
    recButton.setToggleState(true, juce::dontSendNotification);
    // The names are indexed by the mode itself, starting at 0; a mode outside 0 to 3 clears the
    // label instead of reading past the names.
    setTextIfChanged(recButton, m >= 0 && m <= 3 ? juce::translate(texts[m]) : juce::String());
}

void VesperSettings::OnButtonModeChanged(WirelessDeviceTypes::ButtonModeType m)
{
    const char* const texts[] = { "None", "MARKER", "MUTE", "Record" };
    iconForEveryState(buttonModeButton, GetButtonModeIcon(m, targetDevice.get().kind()));
    buttonModeButton.drawingValue.set(m == 3 ? 0.21f : 0.19f);
    const auto text = m >= 0 && m <= 3 ? juce::translate(texts[m]) : juce::String();
    setTextIfChanged(buttonModeButton, text);
    buttonModeButton.setDescription(buttonModeCaption.getText() + " " + text);
}

// The flag tells that the mute button is locked, so it is turned round for display: locked gives
// an unlit button reading "None". The icon is asked for with the Sedge kind and not the target's,
// because a paired unit that shows this button has a paired kind.
void VesperSettings::OnMuteLockChanged(bool locked)
{
    muteButton.setToggleState(!locked, juce::dontSendNotification);
    // The glyphs of the button functions "None" and "MUTE": no-entry grey, the muted microphone orange.
    iconForEveryState(
        muteButton,
        GetButtonModeIcon(locked ? WirelessDeviceTypes::buttonNone : WirelessDeviceTypes::buttonMute, K::Sedge));
    muteButton.drawingValue.set(0.19f);
    const auto text = juce::translate(locked ? "None" : "MUTE");
    setTextIfChanged(muteButton, text);
    muteButton.setDescription(muteCaption.getText() + " " + text);
}

// Changes visibility and nothing else. The caller has to run applyHeight afterwards, as the
// diagnostics row counts towards the height.
void VesperSettings::OnChargeCaseChanged(bool inCase)
{
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &diagnosticsLabel, &diagnosticsDescription, &diagnosticsButton })
        c->setVisible(!inCase && !isPairedKind(targetDevice.get().kind()));
}

void VesperSettings::OnGainModeChosen(WirelessDeviceTypes::OutputGainMode m)
{
    // Bound, the chain carries it to the record; unbound, nothing is shown.
    if (!binding.empty() && isVesperReceiverKind(targetDevice.get().kind()))
        gainModePopover->gainMode.set(m);
}

// Opens the routing window with a timecode routing already chosen: routing 6 stays 6, while
// routing 1 becomes routingTc1. This changes the window's own copy; the record is written when the
// window reports applied.
void VesperSettings::OnTimecodeModesRequested()
{
    auto& rec = targetRecord();
    const int r = rec.routing.get();
    routingPopup->routing.set(r >= 3 && r <= 7 ? VesperRxTypes::RoutingType(r) : VesperRxTypes::routingTc1);
    routingPopup->timecodeAvailable.set(rec.chargeCaseSwitch1.get());
    routingPopup->showModeFlags.set(rec.chargeCaseByte.get());
    if (auto* top = getTopLevelComponent())
        showPopupWindow(*routingPopup, *top);
}

// While storage works, the header, the dropout toggle and the power control are locked. When it
// ends, the loop enables everything without looking at the details, so UpdateControls has to come
// last to disable again what routing or levelmate mode does not allow.
void VesperSettings::OnStorageBusyChanged(bool busy)
{
    storageBusy = busy;
    for (auto& item : headerItems)
    {
        item.control->setEnabled(!busy);
        item.caption->setEnabled(!busy);
    }
    dropoutToggle.setEnabled(!busy);
    dropoutToggle.setAlpha(busy ? 0.5f : 1.0f);
    powerLabel.setEnabled(!busy);
    powerButton.setEnabled(!busy);
    UpdateControls();
}

// Shows Apply and Discard while this transmitter is in the session's list. During the hold after
// an apply, a report that still lists it is ignored so the buttons do not flash back; a report
// without it hides them at once.
void VesperSettings::OnPendingTransmittersChanged(const std::vector<UID>& pending)
{
    const bool listed = holds(pending, targetDevice.get());
    // Just applied: the unit's own report comes before it has taken the settings.
    if (listed && applyTimer.isRunning())
        return;
    applyButton.setVisible(listed);
    discardButton.setVisible(listed);
}

// Ends the hold that follows an apply. Apply and Discard are not touched here; they return with
// the next change of the list that still names this unit.
void VesperSettings::OnApplyHoldEnded()
{
    applyTimer.stop();
    recButton.setEnabled(true);
}

// Asks first and applies in the answer. With no confirmation set nothing is asked and nothing is
// applied. An earlier question of this page is withdrawn before the new one opens.
void VesperSettings::askToApply()
{
    if (confirmation == nullptr)
        return;
    closeApplyWarning();
    // It warns about recordings: Escape must not apply it.
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::NoIcon)
                             .withTitle({})
                             .withMessage(juce::translate("Changing the recording mode will interfere with ongoing "
                                                          "recordings on paired transmitters."))
                             .withButton(juce::translate("Cancel"))
                             .withButton(juce::translate("Continue"))
                             .withAssociatedComponent(this);
    // Each question has its own number, which the answer brings back. If question 5 is open and
    // the target changes, the counter goes to 6 and a late answer to 5 no longer matches, so it
    // cannot apply settings to the wrong transmitter. The safe pointer covers the other case, a
    // page deleted while the alert is open.
    const int asked = ++question;
    askingToApply = true;
    juce::Component::SafePointer<VesperSettings> self(this);
    confirmation->ask(options, [self, asked](int result) {
        if (self == nullptr || self->question != asked)
            return;
        self->askingToApply = false;
        self->openWarning = nullptr;
        if (result != 1)
            return;
        // Only the answer 1 gets this far; any other, including the 0 that closeApplyWarning
        // sends, leaves the settings pending.
        self->applyButton.setVisible(false);
        self->discardButton.setVisible(false);
        self->recButton.setEnabled(false);
        // The hold has to run before the session is told to apply: a report that still lists the
        // unit, coming during that call, would otherwise bring the buttons back.
        self->applyTimer.start(applyHoldMs);
        self->session.ApplyTransmitterSettings({ self->targetDevice.get() });
    });
    // A JUCE alert is modal by now; a test's answerer opens nothing.
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); dynamic_cast<juce::AlertWindow*>(modal) != nullptr)
        openWarning = modal;
}

// Can be called with no warning open. The number is raised before the alert is dismissed, so
// whatever answer the dismissal produces is already out of date.
void VesperSettings::closeApplyWarning()
{
    // Only this page's own warning closes, unanswered; a late answer is void.
    ++question;
    askingToApply = false;
    if (auto* open = openWarning.getComponent())
    {
        // The alert may draw once more while it closes, so it lets go of any look and feel set on
        // it, which may belong to a page that is about to disappear.
        open->setLookAndFeel(nullptr);
        // Also when another window's alert has opened above it.
        if (open->isCurrentlyModal(false))
            open->exitModalState(0);
    }
    openWarning = nullptr;
}

// The page receives its own clicks here as well as those it listens for on the icon, hence the
// first test. Without an opener or a usable help host the click does nothing. The kind, or for a
// paired unit the product, chooses between the two help pages.
void VesperSettings::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent != infoIcon.get())
        return;
    auto* opener = documentOpener();
    if (opener == nullptr || !isUsableUpdateHost(helpHost.get()))
        return;
    const auto uid = targetDevice.get();
    const auto k = uid.kind();
    const bool airlet = k == K::Airlet3Tx
                        || (isPairedKind(k) && session.GetDevice(uid).transmitterProductId.get() == airlet3TxProduct);
    opener->open(
        ("https://" + helpHost.get() + (airlet ? "/airlet-levelmate" : "/vesper-gain-mode-explainer")).toStdString());
}

// Setting branches change a property and leave the button alone; the change comes back through the
// links and redraws it. That way a change made on the unit and one made here take the same path.
// Buttons not named here belong to the base class and go on to it.
void VesperSettings::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& rec = targetRecord();
    if (b == &applyButton)
        askToApply();
    else if (b == &discardButton)
        session.RechainPairedTransmitters();
    else if (b == &routingButton)
    {
        // The window works on copies, which are filled from the record at each opening. Choices
        // left over from a cancelled visit are overwritten this way.
        routingPopup->routing.set(rec.routing.get());
        routingPopup->timecodeAvailable.set(rec.chargeCaseSwitch1.get());
        routingPopup->showModeFlags.set(rec.chargeCaseByte.get());
        if (auto* top = getTopLevelComponent())
            showPopupWindow(*routingPopup, *top);
    }
    else if (b == &gainModeButton)
        gainModePopover->Show(gainModeButton.getScreenBounds());
    else if (b == &dimButton)
        rec.backlightLevel.set(rec.backlightLevel.get() == 0 ? 1 : 0);
    else if (b == &buttonModeButton)
    {
        // A Sedge-like unit has just two choices here, so a click switches without a popover: any
        // mode other than none becomes none, and none becomes the marker.
        if (isSedgeLike())
            rec.buttonMode.set(rec.buttonMode.get() != WirelessDeviceTypes::buttonNone
                                   ? WirelessDeviceTypes::buttonNone
                                   : WirelessDeviceTypes::buttonMarker);
        else
            buttonModePopOver->Show(buttonModeButton.getScreenBounds());
    }
    else if (b == &muteButton)
        rec.lockMute.set(!rec.lockMute.get());
    else if (b == &plugInButton)
        rec.chargeCaseSwitch3.set(!rec.chargeCaseSwitch3.get());
    else if (b == &levelmateButton)
    {
        // Cycles through 0, 1, manual and back to 0. With a stored level of 12 the modes are 0, 1,
        // 14, 0. A stored level of 45 is first limited to 30 and gives mode 32, the highest value
        // allowed.
        const int m = rec.levelmateMode.get();
        // Off carries the manual level on the wire (2..32).
        const int manual = std::min<int>(rec.levelmateLevel.get(), 30);
        rec.levelmateMode.set(WirelessDeviceTypes::LevelmateMode(m == 0 ? 1 : m == 1 ? 2 + manual : 0));
    }
    else if (b == &recButton)
    {
        // The cycle runs 0, 1, 3 and then back to 0 on a Sedge-like unit, or to 1 on the others,
        // which therefore cannot be switched off from here. Mode 2 is never chosen by a click, but
        // is left the same way as 3.
        const int m = rec.recordingMode.get();
        int next = 1;
        if (m == 0)
            next = 1;
        else if (m == 1)
            next = 3;
        else if (m == 2 || m == 3)
            next = isSedgeLike() ? 0 : 1;
        rec.recordingMode.set(WirelessTxDeviceTypes::RecordingModeType(next));
    }
    else if (b == &highPassButton)
    {
        // The device's own record; a vanished device's write lands nowhere.
        const auto uid = targetDevice.get();
        if (auto* device = uid.isNone() ? nullptr : session.FindDevice(uid))
        {
            // Steps 0, 1, 2 and back to 0; any higher value also returns to 0.
            auto& highPass = device->info.highPass[0];
            const int v = highPass.get();
            highPass.set(HighPassFiltrable(v == 0 ? 1 : v == 1 ? 2 : 0));
        }
    }
    else if (b == &timeoutButton)
        rec.timeoutEnabled.set(!rec.timeoutEnabled.get());
    else if (b == &dropoutToggle)
        rec.dropoutEnabled.set(!rec.dropoutEnabled.get());
    else
        Airlet2SettingsBase::buttonClicked(b);
}

// Adds up the rows that resized lays out, so the two must agree on which rows exist and on the
// gaps between them. A VesperRx with diagnostics and one transmitter gets the header plus four
// rows, each with its gap: timecode, clock, diagnostics and the nested page.
void VesperSettings::applyHeight()
{
    const auto uid = targetDevice.get();
    const auto k = uid.kind();
    const bool bound = !uid.isNone() && !session.GetDevice(uid).uid.isNone();
    int h = pageHeaderHeight;
    if (bound && !isPairedKind(k))
    {
        if (k == K::VesperRx)
            h += rowGap + TimeCodePanel::height;
        // The dropout band joins the header directly, so it alone is added without a gap, and
        // resized leaves none either.
        if (isDirectTransmitterKind(k))
            h += dropoutBandHeight;
        h += rowGap + clockRowHeight;
        if (diagnosticsLabel.isVisible())
            h += rowGap + diagnosticsRowHeight;
    }
    for (auto& sub : subPages)
        if (sub != nullptr)
            h += rowGap + std::min(sub->getHeight(), subPageMaxHeight);
    // This settles the height; a nested page gets its width from its parent's resized. JUCE calls
    // resized by itself when the size really changes, so the call below covers the case where the
    // height stayed the same but the visible controls did not.
    setSize(1, h);
    resized();
}

// Takes strips off the top in the same order as applyHeight adds them. It goes by the kind alone
// and also positions hidden controls, so they are in place when they become visible; the mute
// button and the diagnostics row are the exceptions.
void VesperSettings::resized()
{
    const auto uid = targetDevice.get();
    const auto k = uid.kind();
    const bool rx = isVesperReceiverKind(k);
    auto area = getLocalBounds();
    headerBounds = area.removeFromTop(std::min(area.getHeight(), pageHeaderHeight));
    batteryRow = {};

    auto header = headerBounds;
    header.removeFromTop(15);
    auto top = header.removeFromTop(24);
    top.removeFromLeft(70); // the badge
    batteryIndicator.setBounds(top.removeFromLeft(87).withSizeKeepingCentre(87, 22));
    top.removeFromLeft(10);
    powerButton.setBounds(top.removeFromLeft(24));
    powerLabel.setBounds(top.removeFromLeft(100));
    top.removeFromLeft(95);
    applyButton.setBounds(top.removeFromLeft(100));
    top.removeFromLeft(15);
    discardButton.setBounds(top.removeFromLeft(100));
    batteryLabel.setBounds({});

    const auto place = [](juce::Component& c, int x, int y) { c.setBounds(x, y, controlSize, controlSize); };
    if (rx)
    {
        header.removeFromTop(19);
        auto drawings = header.removeFromTop(18);
        receiverRowDrawing->setTransformToFit(drawings.withX(220).withWidth(25).toFloat(),
                                              juce::RectanglePlacement::centred);
        headsetDrawing->setTransformToFit(juce::Rectangle<float>(687.0f, 57.0f, 70.0f, 20.0f),
                                          juce::RectanglePlacement::centred);
        header.removeFromTop(12);
        // The strips taken so far are 15, 24, 19, 18 and 12, so the receiver's row starts at 88.
        // On a transmitter 15, 24 and 25 give 64, which leaves room for the storage panel below
        // the row.
        const int y = header.getY();
        place(routingButton, 129, y);
        place(gainModeButton, 200, y);
        // One shared place for the four output gain controls; UpdateControls lets at most one of
        // them show.
        for (juce::Component* c : std::initializer_list<juce::Component*> { &outputGainButton, &presetButton,
                                                                            &headsetVolume, &headphoneVolume })
            place(*c, 271, y);
        place(dimButton, 378, y);
        place(buttonModeButton, 449, y);
        place(plugInButton, 520, y);
        place(levelmateButton, 627, y);
        place(micGain, 698, y);
        place(highPassButton, 769, y);
        infoIcon->setTransformToFit(juce::Rectangle<float>(678.0f, 151.0f, 11.0f, 11.0f),
                                    juce::RectanglePlacement::centred);
    }
    else
    {
        header.removeFromTop(25);
        const int y = header.getY();
        place(levelmateButton, 208, y);
        place(micGain, 279, y);
        place(buttonModeButton, 350, y);
        int x = 421;
        // With the mute button the LEDs button moves from 421 to 492 and the three after it move
        // along by the same 71 pixels, so no hole is left on units without one.
        if (muteButton.isVisible())
        {
            place(muteButton, x, y);
            x += controlSize + 15;
        }
        for (juce::Component* c :
             std::initializer_list<juce::Component*> { &ledsButton, &recButton, &highPassButton, &timeoutButton })
        {
            place(*c, x, y);
            x += controlSize + 15;
        }
        infoIcon->setTransformToFit(juce::Rectangle<float>(261.0f, 127.0f, 11.0f, 11.0f),
                                    juce::RectanglePlacement::centred);
        header.removeFromTop(controlSize);
        header.removeFromTop(7);
        header.removeFromLeft(125);
        // The panel gets what remains of the header below the row: from 64 + 56 + 7 = 127
        // downwards, starting 125 from the left.
        storage->setBounds(header);
    }
    for (const auto& item : headerItems)
    {
        const auto centre = item.control->getBounds().getCentre();
        // The levelmate caption moves 8 pixels to the left, as the info icon is placed at the
        // right of its text.
        const int shift = item.control == &levelmateButton ? 8 : 0;
        // Centred under the control: the routing button at x 129 has its centre at 157, so its
        // caption runs from 57 to 257. The levelmate offset comes on top.
        item.caption->setBounds(centre.x - captionWidth / 2 - shift, centre.y + 26, captionWidth, captionHeight);
    }

    if (k == K::VesperRx)
    {
        area.removeFromTop(rowGap);
        timecodePanel->setBounds(area.removeFromTop(TimeCodePanel::height));
    }
    if (isDirectTransmitterKind(k))
    {
        auto band = area.removeFromTop(dropoutBandHeight);
        dropoutBackground.setBounds(band);
        dropoutLabel.setBounds(band.removeFromLeft(190));
        band.removeFromLeft(15);
        dropoutToggle.setBounds(band.removeFromLeft(46).withSizeKeepingCentre(46, 26));
        band.removeFromLeft(12);
        dropoutExplanation.setBounds(band);
    }
    // Emptied first, so a paired transmitter, which has neither row, does not keep the rectangles
    // of the previous target.
    clockRow = {};
    diagnosticsRow = {};
    if (!isPairedKind(k))
    {
        area.removeFromTop(rowGap);
        LayoutClockRow(area.removeFromTop(clockRowHeight));
        // The same test as in applyHeight. If the two differed, the nested pages below would be
        // shifted or cut off.
        if (diagnosticsLabel.isVisible())
        {
            area.removeFromTop(rowGap);
            diagnosticsRow = area.removeFromTop(diagnosticsRowHeight);
            auto row = diagnosticsRow;
            diagnosticsLabel.setBounds(row.removeFromLeft(labelColumn));
            row.removeFromLeft(columnGap);
            diagnosticsDescription.setBounds(row.removeFromLeft(valueColumn));
            diagnosticsButton.setBounds(row.removeFromLeft(135).withSizeKeepingCentre(135, 28));
        }
    }
    for (auto& sub : subPages)
        if (sub != nullptr)
        {
            area.removeFromTop(rowGap);
            // The cap on the height is the one applyHeight used for its sum. Setting these bounds
            // also gives the nested page its real width.
            sub->setBounds(area.removeFromTop(std::min(sub->getHeight(), subPageMaxHeight)));
        }
}

// Runs after the children have been painted, so nothing in the header covers the badge. The pill
// spans 18 to 56 across and 16 to 38 down, inside the 70 pixels that resized keeps free at the
// left of the top row.
void VesperSettings::paintOverChildren(juce::Graphics& g)
{
    if (badge.isEmpty())
        return;
    const juce::Rectangle<float> pill(18.0f, 16.0f, 38.0f, 22.0f);
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(pill, 6.0f);
    g.setColour(juce::Colour(faceColour));
    g.setFont(getAppFont(1, 16.0f));
    g.drawText(badge, pill, juce::Justification::centred, true);
}
