/*
 * Runs the settings page of one wireless unit, chosen by targetDevice, and nests up to two pages
 * of the same class under a receiver's header for its paired transmitters. Control runs in a
 * circle: a click writes the unit's record, the record's changed signal calls a handler, and the
 * handler redraws the button. A new target first goes through OnTargetChanging(), which cuts the
 * old unit's links, then OnTargetChanged(), which makes the new ones. Apply on a paired
 * transmitter's page asks first, and the question counter voids late answers. applyHeight() must
 * follow a change of the nested pages.
 */
#include "ui/mics/wireless/PipitSettings.h"

#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/mics/wireless/Confirmation.h"
#include "ui/mics/wireless/WirelessStorage.h"

#include <algorithm>

namespace {

using K = BaseSessionInfo;

// Simple drawings of our own at the sizes the page gives them.
const char* const receiverPictureSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="132">
<rect x="1" y="1" width="27" height="130" rx="6" fill="#1E1E1E" stroke="#9A9A9A" stroke-width="2"/>
<circle cx="14.5" cy="22" r="4" fill="#4681CD"/><rect x="6" y="110" width="17" height="10" rx="2" fill="#9A9A9A"/></svg>)";
// paintOverChildren() fits this into a 34 by 80 box and keeps the proportions: the width decides
// here (34 / 97 = 0.35), so it comes out about 34 by 65. The receiver's 29 by 132 is limited by
// its height instead and comes out about 18 by 80.
const char* const transmitterPictureSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="97" height="185">
<rect x="2" y="2" width="93" height="181" rx="20" fill="#1E1E1E" stroke="#9A9A9A" stroke-width="4"/>
<circle cx="48.5" cy="48" r="20" fill="none" stroke="#9A9A9A" stroke-width="4"/>
<rect x="30" y="140" width="37" height="14" rx="4" fill="#9A9A9A"/></svg>)";
// The svg delimiter is needed in this literal and the next: their url(#l) fills contain a closing
// bracket followed by a quote, which would end a plain raw string early.
const char* const meterSplitSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="17">
<defs><linearGradient id="l" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#24FF00"/>
<stop offset="0.69" stop-color="#24FF00"/><stop offset="0.77" stop-color="#FFE600"/><stop offset="0.91" stop-color="#FFE600"/>
<stop offset="1" stop-color="#FF0000"/></linearGradient></defs>
<rect width="36" height="7" rx="3" fill="url(#l)"/><rect y="10" width="36" height="7" rx="3" fill="url(#l)"/></svg>)svg";
const char* const meterMergedSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="11">
<defs><linearGradient id="l" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#24FF00"/>
<stop offset="0.69" stop-color="#24FF00"/><stop offset="0.77" stop-color="#FFE600"/><stop offset="0.91" stop-color="#FFE600"/>
<stop offset="1" stop-color="#FF0000"/></linearGradient></defs>
<rect width="36" height="11" rx="4" fill="url(#l)"/><rect x="17" width="2" height="11" fill="#000000" fill-opacity="0.15"/></svg>)svg";
// From low to high, picked by index. The grey #848484 is a key as well as a colour:
// OnOutputGainChanged() looks for exactly this value to recolour the icon, so change both
// together.
const char* const outputGainSvgs[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="18"><path d="M1 17 L26 17 L26 1 Z" fill="none" stroke="#848484" stroke-width="1.5"/>
<path d="M1 17 L9 17 L9 12 Z" fill="#848484"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="18"><path d="M1 17 L26 17 L26 1 Z" fill="none" stroke="#848484" stroke-width="1.5"/>
<path d="M1 17 L18 17 L18 6 Z" fill="#848484"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="18"><path d="M1 17 L26 17 L26 1 Z" fill="#848484" stroke="#848484" stroke-width="1.5"/></svg>)",
};
// Same order and length as outputGainSvgs, because one index picks from both.
const char* const outputGainTexts[] = { "Low", "Med", "High" };
// Drawn in pure black because OnNoiseReductionChanged() replaces juce::Colours::black to show that
// the reduction is on.
const char* const noiseReductionSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
<circle cx="10" cy="10" r="8.5" fill="none" stroke="#000000" stroke-width="1.5" stroke-dasharray="3 2"/>
<rect x="6" y="8" width="1.6" height="4" fill="#000000"/><rect x="9.2" y="5.5" width="1.6" height="9" fill="#000000"/>
<rect x="12.4" y="8" width="1.6" height="4" fill="#000000"/></svg>)";

bool holds(const std::vector<BaseSessionInfo::UID>& list, BaseSessionInfo::UID uid)
{
    return std::find(list.begin(), list.end(), uid) != list.end();
}

} // namespace

// Values 3 to 7 are numbered from one, so 3 gives "TC 1" and 7 gives "TC 5". A value outside 0 to
// 7 gives an empty string, which leaves the routing button without text.
juce::String GetRoutingTypeName(int routing)
{
    switch (routing)
    {
        case 0: return juce::translate("Split");
        case 1: return juce::translate("Merged");
        case 2: return juce::translate("Safety");
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: return "TC " + juce::String(routing - 2);
        default: return {};
    }
}

// The diagnostics signal, formatter and clock are stored because RebuildTransmitterPages() hands
// them on to the nested pages. The hold timer's callback stops the timer itself, so it runs for
// one period per start and serves only as a "still holding" flag.
PipitSettings::PipitSettings(OrvaneSession& s, sigslot::signal<>& diagnostics, Property_Base<UID>& reselect,
                             Airlet2DiskFormatter& formatter, Property_Base<bool>& hidden, Clock& c)
    : Airlet2SettingsBase(s, diagnostics, reselect, 160, false, hidden),
      confirmation(&alertConfirmation()),
      diagnosticsRequested(diagnostics),
      diskFormatter(formatter),
      clock(c),
      applyButton(juce::translate("Apply")),
      discardButton(juce::translate("Discard")),
      holdTimer(c, [this] { holdTimer.stop(); })
{
    storage = std::make_unique<WirelessStorage>(s, formatter);
    storage->showRecordingQuality.set(false);
    addChildComponent(*storage);

    for (auto* b : { &routingButton, &noiseReductionButton, &outputGainButton })
    {
        b->setColours(GetUIColour(14), GetUIColour(14), GetUIColour(22), GetUIColour(14));
        // A click must not flip the button by itself: buttonClicked() writes the record, and the
        // handler linked to that value updates the text and icon.
        b->setClickingTogglesState(false);
        b->addListener(this);
        addChildComponent(*b);
    }
    applyButton.setComponentID(StyleKeys::diagnosticsStyle);
    applyButton.setColour(juce::TextButton::buttonColourId, GetUIColour(44));
    discardButton.setComponentID(StyleKeys::diagnosticsStyle);
    for (auto* b : { &applyButton, &discardButton })
    {
        b->addListener(this);
        addChildComponent(*b);
    }
    const std::pair<WrappedTextLabel*, const char*> captions[] = {
        { &routingCaption, "Routing" },
        { &pipitLedsCaption, "LEDs" },
        { &noiseReductionCaption, "Noise Reduction" },
        { &outputGainCaption, "Output Gain" },
    };
    for (const auto& [caption, text] : captions)
    {
        caption->setText(juce::translate(text), juce::dontSendNotification);
        caption->setAccessible(false);
        caption->setFont(getAppFont(0, 1.0f).withPointHeight(11.0f));
        caption->setJustificationType(juce::Justification::centredTop);
        // A caption box is 200 wide while the buttons stand 71 apart, and its top lies 2 pixels
        // above the button's lower edge. It therefore reaches over neighbouring buttons and has to
        // let clicks through.
        caption->setInterceptsMouseClicks(false, false);
        addChildComponent(*caption);
    }
    // These controls are not part of this page's layout. The battery indicator alone comes back,
    // in OnTargetChanged(), for a paired transmitter.
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &diagnosticsLabel, &diagnosticsDescription, &diagnosticsButton,
                                                   &powerButton, &powerLabel, &batteryLabel, &batteryIndicator })
        c->setVisible(false);
    // The caption is hidden from accessibility clients, so the button carries the text itself.
    // This has to come after the loop that fills the captions.
    ledsButton.setDescription(pipitLedsCaption.getText());

    // resized() walks this list to centre each caption under its control, so a control added to
    // the header needs an entry here to get its caption placed.
    headerItems = {
        { &routingButton, &routingCaption, 77 },
        { &ledsButton, &pipitLedsCaption, 77 },
        { &noiseReductionButton, &noiseReductionCaption, 77 },
        { &outputGainButton, &outputGainCaption, 77 },
    };

    // The link below reports later changes only, so the storage part is given the present target
    // by hand first.
    storage->targetDevice.setAlways(targetDevice.get());
    storageLinks[0] = targetDevice.changed.connect([this](UID uid) { storage->targetDevice.setAlways(uid); });
    storageLinks[1] = storage->busy.changed.connect([this](bool) { repaint(); });
    targetChanging = targetDevice.changing.connect([this](UID) { OnTargetChanging(); });
    targetChanged = targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    applyHeight();
}

// The look goes first because it may be this page's own warningLookAndFeel member, which must not
// be destroyed while still in use. Clearing the target then runs both target handlers while the
// members still exist: an open warning closes, the record links are cut and the nested pages are
// deleted. An empty target does not set a look again, so the first step holds.
PipitSettings::~PipitSettings()
{
    setLookAndFeel(nullptr);
    targetDevice.set(UID());
    for (auto* b : std::initializer_list<juce::Button*> { &routingButton, &noiseReductionButton, &outputGainButton,
                                                          &applyButton, &discardButton })
        b->removeListener(this);
}

// Runs before the target takes its new value. Everything tied to the old unit ends here, so that
// no signal from it can reach a page that already shows another one.
void PipitSettings::OnTargetChanging()
{
    // Only this page's own warning closes, unanswered; a late answer is void.
    ++question;
    if (auto* open = openWarning.getComponent())
    {
        // Its deletion comes later: let it go of this page's look now.
        open->setLookAndFeel(nullptr);
        if (open->isCurrentlyModal())
            open->exitModalState(0);
    }
    openWarning = nullptr;
    title.clear();
    applyButton.setVisible(false);
    discardButton.setVisible(false);
    // The links are members reused for each target. A kind that does not use one, such as
    // routingLink on a transmitter, would otherwise keep the previous unit's connection.
    for (auto* link :
         { &pendingLink, &deviceUpdatedLink, &routingLink, &ledsLink, &noiseReductionLink, &outputGainLink })
        link->disconnect();
}

// Links the page to the new unit and picks the controls for its kind: receiver, paired transmitter
// or any other unit. An empty target makes no links and leaves the title cleared.
void PipitSettings::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto k = uid.kind();
    const bool receiver = k == K::PipitRx;
    const bool sub = k == K::PairedTx1 || k == K::PairedTx2;
    if (!uid.isNone())
    {
        auto& info = session.GetDevice(uid);
        // A changed signal tells nothing about the value already there, so here and below each
        // link is followed by a direct call of the same handler with the current value.
        ledsLink = info.ledBrightness.changed.connect(
            [this](WirelessDeviceTypes::LEDsBrightnessType v) { ShowLedsBrightness(v); });
        ShowLedsBrightness(info.ledBrightness.get());
        if (receiver)
        {
            // Any device change in the session lands here, related to this receiver or not.
            // Passing false lets the rebuild return early when its own transmitters are unchanged.
            deviceUpdatedLink = session.deviceChanged.connect([this](UID) { RebuildTransmitterPages(false); });
            routingLink = info.routing.changed.connect([this](VesperRxTypes::RoutingType v) { OnRoutingChanged(v); });
            outputGainLink = info.coarseGain.changed.connect(
                [this](WirelessDeviceTypes::CoarseGain v) { OnOutputGainChanged(v); });
            OnRoutingChanged(info.routing.get());
            OnOutputGainChanged(info.coarseGain.get());
            // Forced, because the nested pages must be made anew for the new target whatever the
            // list held before.
            RebuildTransmitterPages(true);
            title = "RX";
        }
        else if (sub)
        {
            noiseReductionLink = info.noiseReduction.changed.connect(
                [this](WirelessDeviceTypes::NoiseReductionMode v) { OnNoiseReductionChanged(v); });
            OnNoiseReductionChanged(info.noiseReduction.get());
            pendingLink = session.changedTransmitters.changed.connect(
                [this](const std::vector<UID>& pending) { OnPendingTransmittersChanged(pending); });
            OnPendingTransmittersChanged(session.changedTransmitters.get());
            title = k == K::PairedTx1 ? "TX 1" : "TX 2";
        }
        else
            title = "TX";

        routingButton.setVisible(receiver);
        routingCaption.setVisible(receiver);
        noiseReductionButton.setVisible(sub);
        noiseReductionCaption.setVisible(sub);
        outputGainButton.setVisible(receiver);
        outputGainCaption.setVisible(receiver);
        storage->setVisible(!receiver);
        batteryIndicator.setVisible(sub);
        powerButton.setVisible(false);
        powerLabel.setVisible(false);
        devicePicture = createDrawableFromSvg(receiver ? receiverPictureSvg : transmitterPictureSvg);
        // The page's own look is set for the two kinds that use it; nullptr returns to the look
        // inherited from the parent.
        setLookAndFeel(receiver || sub ? &warningLookAndFeel : nullptr);
    }
    // Only a receiver has nested pages. Deleting one runs its destructor, which clears its target
    // and so closes its open warning too. This also ends the nesting after one level, as a nested
    // page's target is a transmitter.
    if (!receiver)
    {
        transmitterPage1.reset();
        transmitterPage2.reset();
        shownTransmitters.clear();
    }
    ledsButton.setVisible(true);
    pipitLedsCaption.setVisible(true);
    // Needs to come after the nested pages are built or dropped, since a receiver's height counts
    // them.
    applyHeight();
    repaint();
}

void PipitSettings::OnRoutingChanged(int v)
{
    routingButton.drawingValue.set(0.125f);
    routingButton.setButtonText(GetRoutingTypeName(v));
    if (v == 0 || v == 1)
        if (auto icon = createDrawableFromSvg(v == 0 ? meterSplitSvg : meterMergedSvg))
            routingButton.setImages(icon.get());
    repaint();
}

// Turns the gain into an index for both tables: 0 and 1 stay, and any other value becomes 2, so an
// unexpected 5 shows "High" and does not read past the arrays.
void PipitSettings::OnOutputGainChanged(int v)
{
    const int step = v == 0 || v == 1 ? v : 2;
    auto icon = createDrawableFromSvg(outputGainSvgs[step]);
    if (icon != nullptr)
        icon->replaceColour(juce::Colour(0xff848484), GetUIColour(24));
    outputGainButton.drawingValue.set(0.19f);
    iconForEveryState(outputGainButton, std::move(icon));
    outputGainButton.setButtonText(juce::translate(outputGainTexts[step]));
    repaint();
}

// A value that is neither the low nor the high constant reads "Off". The icon is recoloured for
// any value but 0.
void PipitSettings::OnNoiseReductionChanged(int v)
{
    const auto text = v == WirelessDeviceTypes::noiseReductionLow    ? "Low"
                      : v == WirelessDeviceTypes::noiseReductionHigh ? "High"
                                                                     : "Off";
    auto icon = createDrawableFromSvg(noiseReductionSvg);
    if (icon != nullptr && v != 0)
        icon->replaceColour(juce::Colours::black, GetUIColour(24));
    noiseReductionButton.drawingValue.set(0.19f);
    iconForEveryState(noiseReductionButton, std::move(icon));
    noiseReductionButton.setButtonText(juce::translate(text));
    repaint();
}

// Shows Apply and Discard while this transmitter is in the session's pending list. After a
// confirmed Apply it can still be listed for a while; during the hold such an update is ignored,
// so the buttons just hidden do not flash back. An update without it hides them at any time.
void PipitSettings::OnPendingTransmittersChanged(const std::vector<UID>& pending)
{
    const bool listed = holds(pending, targetDevice.get());
    if (listed && holdTimer.isRunning())
        return;
    applyButton.setVisible(listed);
    discardButton.setVisible(listed);
}

// Collects the transmitters of this receiver's unit with their product ids and rebuilds the nested
// pages if that list differs from the last one or force is set. The product id is part of the
// comparison, so an id that arrives or changes later also leads to a rebuild.
void PipitSettings::RebuildTransmitterPages(bool force)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto unit = targetDevice.get().unit();
    std::vector<std::pair<UID, unsigned short>> now;
    for (const auto uid : collectConnectedDeviceUids(session.devices()))
        if ((uid.kind() == K::PairedTx1 || uid.kind() == K::PairedTx2) && uid.unit() == unit)
            now.push_back({ uid, session.GetDevice(uid).transmitterProductId.get() });
    // A refresh that leaves the transmitters as they were keeps the
    // sub-pages, their warnings and their timers.
    if (!force && now == shownTransmitters)
        return;
    shownTransmitters = now;
    // Counts the rebuilds carried out, not the refreshes that returned above.
    ++rebuilds;

    for (const auto kind : { K::PairedTx1, K::PairedTx2 })
    {
        auto& sub = kind == K::PairedTx1 ? transmitterPage1 : transmitterPage2;
        if (sub != nullptr)
            removeChildComponent(sub.get());
        sub.reset();
        // A slot gets a page only if its transmitter has product id 105. Another id stays in
        // shownTransmitters but leaves the slot empty, and applyHeight() then reserves no room for
        // it.
        for (const auto& [uid, product] : now)
            if (uid.kind() == kind && product == 105)
            {
                sub = std::make_unique<PipitSettings>(session, diagnosticsRequested, reselectDevice, diskFormatter,
                                                      pageHidden, clock);
                // Handed on before the target is set, so the nested page asks through the same
                // confirmation object as this one.
                sub->confirmation = confirmation;
                sub->targetDevice.set(uid);
                addAndMakeVisible(*sub);
                break;
            }
    }
    applyHeight();
}

// A paired transmitter takes 160, a receiver 160 plus one subPagePitch for each nested page, and
// any other target, the empty one included, 301.
void PipitSettings::applyHeight()
{
    const auto k = targetDevice.get().kind();
    int h = 301;
    if (k == K::PairedTx1 || k == K::PairedTx2)
        h = 160;
    else if (k == K::PipitRx)
        h = 160 + subPagePitch * ((transmitterPage1 ? 1 : 0) + (transmitterPage2 ? 1 : 0));
    setBounds(getX(), getY(), 1, h);
    // setBounds() calls resized() only when the size changes. The direct call also covers an equal
    // size, for instance when a transmitter in one slot gives way to one in the other and the new
    // nested page has no bounds yet.
    resized();
}

// Asks before sending the settings and returns without waiting for the answer. Without a
// confirmation object nothing is asked and nothing is applied.
void PipitSettings::askToApply()
{
    if (confirmation == nullptr)
        return;
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::NoIcon)
                             .withMessage("Changing the recording mode will interfere with ongoing recordings on "
                                          "paired transmitters.")
                             .withButton(juce::translate("Cancel"))
                             .withButton("Continue")
                             .withAssociatedComponent(this);
    // Each question gets its own number. If this one is 5 and the target changes, the counter
    // moves to 6 and the answer to 5 is dropped; a second question voids the first in the same
    // way.
    const int asked = ++question;
    // The page can be deleted while the alert is open. The safe pointer then turns null, and the
    // callback must test it before touching any member.
    juce::Component::SafePointer<PipitSettings> self(this);
    confirmation->ask(options, [self, asked](int result) {
        if (self == nullptr || self->question != asked)
            return;
        self->openWarning = nullptr;
        // Only result 1 goes on; with any other the buttons stay and the settings remain pending.
        if (result != 1)
            return;
        self->applyButton.setVisible(false);
        self->discardButton.setVisible(false);
        // Started before the session call, so that a pending-list update sent during that call
        // already finds the hold running.
        self->holdTimer.start(applyHoldMs);
        self->session.ApplyTransmitterSettings({ self->targetDevice.get() });
    });
    // A JUCE alert is modal by now; a test's answerer opens nothing.
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); dynamic_cast<juce::AlertWindow*>(modal) != nullptr)
        openWarning = modal;
}

// Writes to the record or session and leaves the buttons alone; the linked handlers redraw them.
// Buttons not handled here must reach the base class.
void PipitSettings::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& info = targetRecord();
    if (b == &applyButton)
        askToApply();
    else if (b == &discardButton)
        session.RechainPairedTransmitters();
    else if (b == &routingButton)
        info.routing.set(VesperRxTypes::RoutingType(info.routing.get() == 0 ? 1 : 0));
    else if (b == &noiseReductionButton)
    {
        // Steps 0, 3, 6 and back to 0; any other value also returns to 0.
        const int v = info.noiseReduction.get();
        info.noiseReduction.set(WirelessDeviceTypes::NoiseReductionMode(v == 0 ? 3 : v == 3 ? 6 : 0));
    }
    else if (b == &outputGainButton)
    {
        // Steps 0, 1, 2 and back to 0; a value outside these goes to 2, the step it is already
        // shown as.
        const int v = info.coarseGain.get();
        info.coarseGain.set(WirelessDeviceTypes::CoarseGain(v == 0 ? 1 : v == 2 ? 0 : 2));
    }
    else
        Airlet2SettingsBase::buttonClicked(b);
}

void PipitSettings::resized()
{
    const int w = getWidth(), h = getHeight();
    batteryRow = clockRow = diagnosticsRow = {};
    // The header stays at most 160 high however tall the page is; the space below belongs to the
    // nested pages.
    auto header = juce::Rectangle<int>(0, 0, w, std::min(h, 160));
    headerBounds = header;
    auto area = header;
    area.removeFromTop(15);
    auto band = area.removeFromTop(24);
    band.removeFromLeft(70);
    const auto batterySlot = band.removeFromLeft(87);
    batteryIndicator.setBounds(batterySlot.getX(), batterySlot.getY() + (batterySlot.getHeight() - 22) / 2,
                               batterySlot.getWidth(), std::min(22, batterySlot.getHeight()));
    band.removeFromLeft(10);
    band.removeFromLeft(95);
    // The gaps before it add up to 70 + 87 + 10 + 95, so Apply starts at x = 262 and Discard at
    // 377. On a narrower page removeFromLeft() hands out only what is left, down to zero width.
    applyButton.setBounds(band.removeFromLeft(100));
    band.removeFromLeft(15);
    discardButton.setBounds(band.removeFromLeft(100));

    const auto k = targetDevice.get().kind();
    area.removeFromTop(k == K::PipitRx ? 6 : 2);
    auto row = area.removeFromTop(72);
    row.removeFromLeft(129);
    // The three columns start at x = 129, 200 and 271. The receiver fills all of them; other kinds
    // use the first two, with the LEDs button moved to the first.
    const auto c1 = row.removeFromLeft(56);
    row.removeFromLeft(15);
    const auto c2 = row.removeFromLeft(56);
    row.removeFromLeft(15);
    const auto c3 = row.removeFromLeft(56);
    const auto square = [](juce::Rectangle<int> c) { return c.withHeight(std::min(56, c.getHeight())); };
    if (k == K::PipitRx)
    {
        routingButton.setBounds(square(c1));
        ledsButton.setBounds(square(c2));
        outputGainButton.setBounds(square(c3));
    }
    else
    {
        ledsButton.setBounds(square(c1));
        noiseReductionButton.setBounds(square(c2));
        if (k != K::PairedTx1 && k != K::PairedTx2)
        {
            area.removeFromLeft(125);
            area.removeFromTop(7);
            storage->setBounds(area);
        }
    }
    for (const auto& item : headerItems)
    {
        const auto c = item.control->getBounds();
        item.caption->setBounds(c.getCentreX() - 100, c.getCentreY() - 20 + 46, 200, 40);
    }

    // Nested pages stack from below the header, and a missing first one lets the second move up.
    // rowGap plus subPageHeight has to match the subPagePitch that applyHeight() counts, or the
    // last page would be cut off or leave a gap.
    int y = std::min(h, 160);
    for (auto* sub : { transmitterPage1.get(), transmitterPage2.get() })
        if (sub != nullptr)
        {
            y += rowGap;
            sub->setBounds(0, y, w, subPageHeight);
            y += subPageHeight;
        }
}

// Draws the title pill and the unit's picture over the children. The offsets 15, 24 and 39 repeat
// the header split in resized() and must change with it.
void PipitSettings::paintOverChildren(juce::Graphics& g)
{
    const int w = getWidth();
    auto area = headerBounds;
    area.removeFromTop(15);
    auto band = area.removeFromTop(24);
    band.removeFromLeft(18);
    // The part of the 38-wide slot at x = 18 that fits the page. Pill and picture are centred on
    // it: at width 40 it is 22, so the pill starts at 10 and the picture at 12, both centred on
    // 29. At full width they start at 18 and 20.
    const int c = std::min(std::max(w - 18, 0), 38);
    if (title.isNotEmpty())
    {
        const juce::Rectangle<float> pill(static_cast<float>(18 - (38 - c) / 2),
                                          static_cast<float>(15 + (band.getHeight() - 22) / 2), 38.0f, 22.0f);
        g.setColour(juce::Colours::white);
        g.fillRoundedRectangle(pill, 6.0f);
        g.setColour(GetUIColour(14));
        g.setFont(getAppFont(1, 1.0f).withPointHeight(16.0f));
        g.drawText(title, pill, juce::Justification::centred, true);
    }
    if (devicePicture != nullptr)
    {
        // The height under the title band: 160 - 39 = 121, which puts the 80-high box at y = 59.
        // The max keeps it from going negative on a very low page.
        const int rest = std::max(headerBounds.getBottom() - 39, 0);
        const juce::Rectangle<float> box(static_cast<float>(18 + (c - 34) / 2),
                                         static_cast<float>(39 + (rest - 80) / 2), 34.0f, 80.0f);
        devicePicture->drawWithin(g, box, juce::RectanglePlacement::centred, 1.0f);
    }
}
