/*
 * Follows the settings device while the overlay is shown and turns changes of device, page or
 * 32-bit flag into visibility and live links. The gain panel and the card listen to the device
 * separately: the panel binds to the record's gain, the card hands the device to main->deviceUID,
 * which the processor pages share along with main->requestedPage. Writing requestedPage opens a
 * page, and OnPanelChanged carries that out through panelLink. While a supported device is
 * followed, a timer commits the page on view. Hiding the overlay runs the same device handler with
 * a default UID.
 */
#include "ui/mics/usb/AudioSetupComponent.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "session/SessionInfo.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/TitleBarButtons.h"
#include "ui/common/UIColours.h"
#include "ui/mics/usb/DepthSparklePunchPanel.h"
#include "ui/mics/usb/FindDeviceRecord.h"
#include "ui/mics/usb/InputZarnexExciterPanel.h"

#include <algorithm>
#include <cmath>

// Named: the library is compiled in batches.
namespace audio_setup {

using PanelID = InputProcessingPanel::PanelID;
using K = BaseSessionInfo;

// Our own drawings. The pressed icons are the white ones at 5/7.
constexpr const char* minusSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="3">
<rect width="14" height="3" fill="#FFFFFF"/></svg>)svg";
constexpr const char* minusDownSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="3">
<rect width="14" height="3" fill="#B6B6B6"/></svg>)svg";
constexpr const char* plusSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="19">
<path fill="#FFFFFF" d="M8 0 H11 V8 H19 V11 H11 V19 H8 V11 H0 V8 H8 Z"/></svg>)svg";
constexpr const char* plusDownSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="19">
<path fill="#B6B6B6" d="M8 0 H11 V8 H19 V11 H11 V19 H8 V11 H0 V8 H8 Z"/></svg>)svg";
constexpr const char* chevronSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 42 73" width="42" height="73">
<path fill="#FFFFFF" d="M36 0 L42 6 L12 36.5 L42 67 L36 73 L0 36.5 Z"/></svg>)svg";
constexpr const char* brambleSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="100">
<rect x="12" y="0" width="36" height="56" rx="18" fill="#2B2B2B"/><rect x="16" y="6" width="28" height="40" rx="14"
fill="#5A5A5A"/><rect x="27" y="56" width="6" height="30" fill="#2B2B2B"/><rect x="10" y="86" width="40" height="8"
rx="4" fill="#2B2B2B"/></svg>)svg";
constexpr const char* linnetSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="100">
<rect x="10" y="0" width="40" height="64" rx="8" fill="#1E1E1E"/><circle cx="30" cy="22" r="12" fill="#C0C0C0"/>
<rect x="18" y="42" width="24" height="6" rx="3" fill="#E0E0E0"/><rect x="26" y="64" width="8" height="24"
fill="#1E1E1E"/><rect x="8" y="88" width="44" height="8" rx="4" fill="#1E1E1E"/></svg>)svg";

// For other kinds the gain panel returns and the card unbinds before either looks up a record.
bool supported(K::UID uid)
{
    return uid.kind() == K::BrambleUsb || uid.kind() == K::LinnetFifthGen;
}

// Nobody drives it: a Linnet without a record reads as not in 32-bit mode.
Property_Base<bool>& defaultFloatFlag()
{
    // A function static, so it outlives the cards and floatLink can connect to it just as to a
    // record's flag.
    static Property_Base<bool> flag { false };
    return flag;
}

// Despite the name it serves both ends of a plate: top true rounds the two upper corners and
// leaves the lower ones square, false does the reverse.
void fillTopRounded(juce::Graphics& g, juce::Rectangle<float> r, float radius, bool top)
{
    juce::Path p;
    p.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, top, top, !top, !top);
    g.fillPath(p);
}

} // namespace audio_setup

using namespace audio_setup;

// --- gain -------------------------------------------------------------------

AudioSetupComponent::InputGainPanel::InputGainPanel(Session& s, Property_Base<BaseSessionInfo::UID>& d, Clock& clock)
    : decrease(ColouredDrawableButton::insetRoundedRectangle, clock),
      increase(ColouredDrawableButton::insetRoundedRectangle, clock),
      session(s),
      device(d)
{
    const auto black = juce::Colour(0xff000000);
    const std::pair<ColouredDrawableButton*, std::pair<const char*, const char*>> made[] = {
        { &decrease, { minusSvg, minusDownSvg } }, { &increase, { plusSvg, plusDownSvg } }
    };
    for (const auto& [b, icons] : made)
    {
        const auto icon = createDrawableFromSvg(icons.first);
        const auto down = createDrawableFromSvg(icons.second);
        b->setImages(icon.get(), icon.get(), down.get());
        b->setColours(black, black, black, black);
        b->repeatWhileHeld.set(true);
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    decrease.setName("decrease gain");
    increase.setName("increase gain");
}

AudioSetupComponent::InputGainPanel::~InputGainPanel()
{
    // The slots capture this, so they are cut before the panel goes; a later change of device or
    // gain then cannot call into it.
    gainLink.disconnect();
    afterLink.disconnect();
    beforeLink.disconnect();
    decrease.removeListener(this);
    increase.removeListener(this);
}

// Binds to the device only while shown. The signals report later changes alone, so the device
// already set is taken by a direct call.
void AudioSetupComponent::InputGainPanel::OnShownChanged(bool shown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (shown)
    {
        afterLink = device.changed.connect([this](BaseSessionInfo::UID u) { OnDeviceChanged(u); });
        // Lets go of the old device's gain as the change begins, so that no gain signal from it
        // arrives while the panel moves to the next record.
        beforeLink = device.changing.connect([this](BaseSessionInfo::UID) { gainLink.disconnect(); });
        OnDeviceChanged(device.get());
    }
    else
    {
        afterLink.disconnect();
        beforeLink.disconnect();
        gainLink.disconnect();
    }
}

void AudioSetupComponent::InputGainPanel::OnDeviceChanged(BaseSessionInfo::UID)
{
    const auto uid = device.get();
    // Leaves the last number and button states in place; on a device change the old gain link is
    // already gone through beforeLink.
    if (!supported(uid))
        return;
    gainLink.disconnect();
    auto* r = FindDeviceRecord(session, uid);
    if (r == nullptr)
        return;
    // The panel shows the first entry of the record's gains, the same one buttonClicked writes.
    auto& g = r->audioInputGain[0].inputGain;
    gainLink = g.changed.connect([this](float v) { OnGainChanged(v); });
    OnGainChanged(g.get());
}

// Puts the gain on view as a whole number. A non-finite value is dropped and the last text stays,
// because casting it to int would be undefined. The cast also removes the sign of a rounded zero:
// -0.4 shows 0, not -0.
void AudioSetupComponent::InputGainPanel::OnGainChanged(float g)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!std::isfinite(g))
        return;
    // The record is looked up again at each use rather than kept as a pointer, so a device without
    // a record simply ends the call.
    auto* r = FindDeviceRecord(session, device.get());
    if (r == nullptr)
        return;
    const auto& info = r->audioInputGain[0];
    // std::round takes halves away from zero: 2.5 shows 3, -2.5 shows -3.
    valueText = juce::String(static_cast<int>(std::round(g)));
    // At a limit the button leading past it is disabled: with a range of 0 to 36, a gain of 36
    // leaves decrease enabled and increase disabled.
    decrease.setEnabled(g > info.inputGainMin.get());
    increase.setEnabled(g < info.inputGainMax.get());
    repaint();
}

// Moves the gain by one step. It writes only the record's property; the number and the button
// states follow through gainLink and OnGainChanged.
void AudioSetupComponent::InputGainPanel::buttonClicked(juce::Button* b)
{
    auto* r = FindDeviceRecord(session, device.get());
    if (r == nullptr)
        return;
    auto& info = r->audioInputGain[0];
    const float lo = info.inputGainMin.get();
    const float hi = info.inputGainMax.get();
    const float step = info.inputGainStep.get();
    float g = info.inputGain.get();
    // A device's odd range or step must not write NaN or leave the range.
    if (!std::isfinite(g) || !std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(step) || lo > hi)
        return;
    if (b == &decrease)
        g -= step;
    else if (b == &increase)
        g += step;
    else
        return;
    // A step that overshoots stops at the limit: 33 plus 5 in a range of 0 to 36 writes 36.
    // std::clamp requires lo <= hi, which the check above ensures.
    info.inputGain.set(std::clamp(g, lo, hi));
}

void AudioSetupComponent::InputGainPanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int titleH = std::min(h, 30);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 23.0f));
    g.drawText(juce::translate("Gain"), 0, 0, w, titleH, juce::Justification::centred);

    const auto big = getAppFont(0, 41.0f);
    const auto small = getAppFont(0, 33.0f);
    const juce::String unit = "dB";
    // The number and its unit are centred as one piece, so the number shifts left as the text
    // grows.
    const float total = big.getStringWidthFloat(valueText) + small.getStringWidthFloat(unit);
    const float bandH = static_cast<float>(std::min(h - titleH, 50));
    const float x = (static_cast<float>(w) - total) / 2.0f;
    // Centres the big font's ascent and descent in the band under the title, and the unit shares
    // that baseline. With a title of 30, a band of 50, an ascent of 32 and a descent of 9, the
    // baseline is 30 + (50 + 32 - 9) / 2 = 66.5, leaving 4.5 above and below.
    const float baseline = static_cast<float>(titleH) + (bandH + big.getAscent() - big.getDescent()) / 2.0f;
    g.setFont(big);
    g.drawSingleLineText(valueText, juce::roundToInt(x), juce::roundToInt(baseline));
    g.setFont(small);
    g.drawSingleLineText(unit, juce::roundToInt(x + big.getStringWidthFloat(valueText)), juce::roundToInt(baseline));
}

void AudioSetupComponent::InputGainPanel::resized()
{
    const int w = getWidth();
    const int y = std::min(getHeight(), 45);
    // The buttons shrink before they can overlap. At the card's width of 344 the side is 25, with
    // decrease at 68 and increase at 251, so each is 68 from its edge. At 160 the side is 12, and
    // decrease ends at 80 where increase begins.
    const int side = std::clamp((w - 136) / 2, 0, 25);
    decrease.setBounds(std::min(68, w / 2), y, side, side);
    increase.setBounds(std::max(w - 68 - side, w / 2), y, side, side);
}

// --- back button and notice --------------------------------------------------

AudioSetupComponent::BackButton::BackButton() : juce::Button("back"), icon(createDrawableFromSvg(chevronSvg)) {}

AudioSetupComponent::BackButton::~BackButton() = default;

void AudioSetupComponent::BackButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto colour = GetUIColour(125);
    // The cast selects the 0 to 255 overload of withAlpha; a plain int would be ambiguous with the
    // float one. 0xb2 is about 70 percent opaque.
    g.setColour(down ? colour.withAlpha(static_cast<juce::uint8>(0xb2)) : colour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
    // The margin is capped at half the size, so a tiny button yields an empty area and not a
    // negative one. At 34 x 34 the chevron gets 16 x 16 and, keeping its 42:73 shape, is about 9
    // wide.
    const auto inner = getLocalBounds().reduced(std::min({ 9, getWidth() / 2, getHeight() / 2 }));
    icon->drawWithin(g, inner.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

AudioSetupComponent::FloatModePanel::FloatModePanel()
{
    setInterceptsMouseClicks(true, true); // nothing under it is reachable
}

void AudioSetupComponent::FloatModePanel::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float headerH = std::min(h, 46.0f);
    // Header and body take their height first and the footer gets what is left. At 316 high that
    // is 46, 218 and 52; at 200 the body shrinks to 154 and there is no footer. Header and body
    // line up with the plate the card paints at the same place.
    const float bodyH = std::clamp(h - 46.0f, 0.0f, 218.0f);
    const float footerY = headerH + bodyH;
    const auto gradient = [&g](float top, float bottom) {
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(0xff414141), 0.0f, top, juce::Colour(0xff0a0a0a), 0.0f, bottom, false));
    };
    gradient(0.0f, headerH);
    fillTopRounded(g, { 0.0f, 0.0f, w, headerH }, 4.6f, true);
    g.setColour(juce::Colours::black);
    g.fillRect(0.0f, headerH, w, bodyH);
    g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x66)));
    g.setFont(getAppFont(0, 15.0f));
    g.drawFittedText(juce::translate("Processing is not available while microphone is set to 32-bit (floating point)."),
                     juce::Rectangle<float>(0.0f, headerH, w, bodyH).reduced(15.0f).toNearestInt(),
                     juce::Justification::centred, 3);
    if (h > footerY)
    {
        gradient(footerY, h);
        fillTopRounded(g, { 0.0f, footerY, w, h - footerY }, 4.6f, false);
    }
}

// --- the card ----------------------------------------------------------------

AudioSetupComponent::AudioSetupComponent(Session& s, Property_Base<bool>& shown,
                                         Property_Base<BaseSessionInfo::UID>& settingsDevice, Clock& clock)
    : session(s),
      currentDevice(settingsDevice),
      close(std::make_unique<CloseButton>(juce::String())),
      gain(s, settingsDevice, clock),
      main(std::make_unique<DepthSparklePunchPanel>(s, clock)),
      compressor(std::make_unique<InputCompressorPanel>(s, main->deviceUID, main->requestedPage)),
      gate(std::make_unique<InputNoiseGatePanel>(s, main->deviceUID, main->requestedPage)),
      highPass(std::make_unique<InputHighPassPanel>(s, main->deviceUID, main->requestedPage)),
      exciter(std::make_unique<InputZarnexExciterPanel>(s, main->deviceUID, main->requestedPage)),
      commitTimer(clock, [this] { timerCallback(); })
{
    // Closing only clears the overlay's flag, and the unbinding follows through shownLink. The
    // flag is captured by reference, so it must outlive the card.
    close->onClick = [&shown] { shown.set(false); };
    // The page initialisers above read main's deviceUID and requestedPage, so main must stay
    // declared before the pages in the class: members are built in declaration order.
    back.onClick = [this] { main->requestedPage.set(PanelID::DepthSparklePunch); };
    addAndMakeVisible(*close);
    addAndMakeVisible(gain);
    addChildComponent(back);
    // The order sets what lies on top: the pages come after gain, which the processor pages cover,
    // and the notice comes last because it shares main's bounds. They start hidden until
    // OnPanelChanged or the 32-bit flag shows them.
    for (juce::Component* c : std::initializer_list<juce::Component*> { main.get(), compressor.get(), gate.get(),
                                                                        highPass.get(), exciter.get(), &notice })
        addChildComponent(c);
    shownLink = shown.changed.connect([this](bool v) {
        gain.OnShownChanged(v);
        OnShownChanged(v);
    });
    setSize(cardWidth, cardHeight);
    // Built as its overlay first opens: that opening is taken now.
    if (shown.get())
    {
        gain.OnShownChanged(true);
        OnShownChanged(true);
    }
}

AudioSetupComponent::~AudioSetupComponent()
{
    // The timer and the slots reach into the pages, so they are stopped while the pages still
    // exist.
    commitTimer.stop();
    shownLink.disconnect();
    deviceLink.disconnect();
    panelLink.disconnect();
    advancedLink.disconnect();
    floatLink.disconnect();
}

// Dropping the link first keeps a repeated call from leaving two connections. Hiding passes a
// default UID so that main->deviceUID stops naming the device too.
void AudioSetupComponent::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    deviceLink.disconnect();
    if (isShown)
    {
        deviceLink = currentDevice.changed.connect(
            [this](BaseSessionInfo::UID u) { OnCurrentSettingsDeviceChanged(u); });
        OnCurrentSettingsDeviceChanged(currentDevice.get());
    }
    else
    {
        OnCurrentSettingsDeviceChanged(BaseSessionInfo::UID());
    }
}

// Rebinds the whole card to one device. For an unsupported one the name and picture stay as they
// were, while the links, the commit timer and the notice are switched off.
void AudioSetupComponent::OnCurrentSettingsDeviceChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Set before a page is opened below, so that the page finds the new device when its shown flag
    // rises.
    main->deviceUID.set(uid);
    if (uid.kind() == K::BrambleUsb)
    {
        name = titleName = "Bramble USB";
        picture = createDrawableFromSvg(brambleSvg);
    }
    else if (uid.kind() == K::LinnetFifthGen)
    {
        name = titleName = "Linnet 5th Gen";
        picture = createDrawableFromSvg(linnetSvg);
    }
    // The advanced and float links may point into the previous device's record, so they go before
    // the new record is looked up.
    panelLink.disconnect();
    advancedLink.disconnect();
    floatLink.disconnect();
    if (supported(uid))
    {
        // The title at the top of the card depends on advanced mode, hence the repaint.
        if (auto* r = FindDeviceRecord(session, uid))
            advancedLink = r->depthSparklePunch.advanced.changed.connect([this](bool) { repaint(); });
        // Each device starts on the main page. The request is reset while panelLink is still cut,
        // and OnPanelChanged is then called once by hand, which also covers the case where the
        // request was already the main page and so did not change.
        main->requestedPage.set(PanelID::DepthSparklePunch);
        panelLink = main->requestedPage.changed.connect([this](PanelID p) { OnPanelChanged(p); });
        OnPanelChanged(main->requestedPage.get());
        if (uid.kind() == K::LinnetFifthGen)
        {
            auto* r = FindDeviceRecord(session, uid);
            auto& flag = r != nullptr ? r->linnetSwitch : defaultFloatFlag();
            floatLink = flag.changed.connect([this](bool f) { OnFloatModeChanged(f); });
            if (flag.get())
                main->requestedPage.set(PanelID::DepthSparklePunch);
            notice.setVisible(flag.get());
        }
        else
        {
            // Takes down a notice that a Linnet set before may have left up.
            notice.setVisible(false);
        }
        committing = true;
        commitTimer.start(commitMs);
    }
    else
    {
        committing = false;
        commitTimer.stop();
        notice.setVisible(false);
        // With panelLink cut, writing requestedPage would not reach the card, so the page is
        // switched by a direct call and the request keeps its value until the next supported
        // device.
        OnPanelChanged(PanelID::DepthSparklePunch);
    }
    repaint();
}

// Shows one page and clears the shown flags of the other four. The close and back buttons occupy
// the same spot, so exactly one of them is visible: close on the main page, back on the others.
void AudioSetupComponent::OnPanelChanged(InputProcessingPanel::PanelID t)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool onMain = t == PanelID::DepthSparklePunch;
    close->setVisible(onMain);
    back.setVisible(!onMain);
    // The index here is compared with the PanelID value, so this order must match the enum:
    // compressor 0, gate 1, high pass 2, exciter 3, main 4. Reordering one without the other opens
    // the wrong page.
    const std::pair<juce::Component*, Property_Base<bool>*> pages[] = {
        { compressor.get(), &compressor->shown }, { gate.get(), &gate->shown }, { highPass.get(), &highPass->shown },
        { exciter.get(), &exciter->shown },       { main.get(), &main->shown },
    };
    // Unbind the page that goes before the one that comes binds.
    for (int i = 0; i < 5; ++i)
        if (static_cast<int>(t) != i)
        {
            pages[i].first->setVisible(false);
            pages[i].second->set(false);
        }
    for (int i = 0; i < 5; ++i)
        if (static_cast<int>(t) == i)
        {
            pages[i].first->setVisible(true);
            pages[i].second->set(true);
        }
    repaint();
}

// Turning 32-bit on returns to the main page before the notice appears, since the notice has that
// page's bounds and would cover only the right part of a processor page. Turning it off just
// removes the notice.
void AudioSetupComponent::OnFloatModeChanged(bool f)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (f)
        main->requestedPage.set(PanelID::DepthSparklePunch);
    notice.setVisible(f);
}

// Only the page named by requestedPage commits on a tick; the others are not touched. There is no
// default case, so a new PanelID needs its own decision here.
void AudioSetupComponent::timerCallback()
{
    switch (main->requestedPage.get())
    {
        case PanelID::Compressor: compressor->Commit(); break;
        case PanelID::NoiseGate: gate->Commit(); break;
        case PanelID::Exciter: exciter->Commit(); break;
        case PanelID::DepthSparklePunch: main->CommitRotaries(); break;
        case PanelID::HighPass: break; // writes on each click
    }
}

// Fixed positions for the 780 x 422 card, in step with the plates paint() draws; changing one
// means changing the other.
void AudioSetupComponent::resized()
{
    close->setBounds(21, 11, 34, 34);
    back.setBounds(21, 11, 34, 34);
    // Starts below the green tile, which ends at 233, and holds the gain's title, number and
    // buttons.
    gain.setBounds(40, 249, 344, 162);
    main->setBounds(399, 80, 345, 316);
    notice.setBounds(399, 80, 345, 316);
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { compressor.get(), gate.get(), highPass.get(), exciter.get() })
        c->setBounds(40, 80, 703, 316);
}

// Draws the backdrop of the main page whichever page is open; a processor page lies over both
// plates, from x 40 to 743.
void AudioSetupComponent::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    g.setGradientFill(juce::ColourGradient(GetUIColour(137), 0.0f, 0.0f, GetUIColour(138), 0.0f, h, false));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 8.0f);

    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(40.0f, 80.0f, 344.0f, 316.0f, 4.6f);

    g.setGradientFill(juce::ColourGradient(GetUIColour(121), 0.0f, 79.5f, GetUIColour(122), 0.0f, 126.5f, false));
    fillTopRounded(g, { 399.0f, 79.5f, 344.0f, 47.0f }, 4.6f, true);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 21.0f));
    g.drawText(juce::translate("Processing"), juce::Rectangle<float>(399.0f, 79.5f, 344.0f, 47.0f),
               juce::Justification::centred);
    // Starts half a pixel above the header's lower edge at 126.5, so no seam shows. It ends at
    // 344, and the strip from there to 396 is left to the main page or the notice.
    g.setColour(juce::Colours::black);
    g.fillRect(399.0f, 126.0f, 344.0f, 218.0f);

    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff3eb420), 0.0f, 88.0f, juce::Colour(0xff1a8200), 0.0f, 233.0f, false));
    g.fillRoundedRectangle(147.0f, 88.0f, 127.0f, 145.0f, 4.6f);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 19.0f));
    // The name takes the lowest 35 px of the green tile and the picture the 110 px above it. Until
    // a first supported device has been set there is no picture and the name is empty.
    g.drawText(name, juce::Rectangle<int>(147, 198, 127, 35), juce::Justification::centredTop, true);
    if (picture != nullptr)
        picture->drawWithin(g, { 147.0f, 88.0f, 127.0f, 110.0f }, juce::RectanglePlacement::centred, 1.0f);

    // The heading appears only over a processor page in advanced mode, in the white 19 px font
    // still set from the name. Page and mode changes both repaint the card, which keeps it
    // current.
    if (main->isAdvancedMode() && main->requestedPage.get() != PanelID::DepthSparklePunch)
        g.drawText(titleName, juce::Rectangle<int>(0, 10, getWidth(), 36), juce::Justification::centred, true);
}
