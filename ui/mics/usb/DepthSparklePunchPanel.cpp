#include "ui/mics/usb/DepthSparklePunchPanel.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/mics/usb/FindDeviceRecord.h"

#include <algorithm>
#include <cmath>

// Named: the library is compiled in batches.
namespace depth_sparkle_punch {

using PanelID = InputProcessingPanel::PanelID;

bool bindsKind(std::uint32_t kind)
{
    return kind == BaseSessionInfo::Tidel || kind == BaseSessionInfo::BrambleUsb
           || kind == BaseSessionInfo::LinnetFifthGen;
}

// Our own white silhouettes, at the sizes the layout was drawn for.
constexpr const char* depthSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="76">
<path fill="#FFFFFF" d="M0 38 L14 20 L28 52 L42 8 L56 68 L70 16 L84 46 L100 38 L84 58 L70 36 L56 76 L42 28 L28 70 L14 40 Z"/></svg>)svg";
constexpr const char* sparkleSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="59" height="53">
<path fill="#FFFFFF" d="M22 0 L27 20 L44 26 L27 32 L22 53 L17 32 L0 26 L17 20 Z M48 2 L50 9 L59 11 L50 13 L48 21 L46 13 L38 11 L46 9 Z"/></svg>)svg";
constexpr const char* punchSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="45" height="45">
<path fill="#FFFFFF" d="M22.5 0 L28 16 L45 16 L31 26 L37 45 L22.5 33 L8 45 L14 26 L0 16 L17 16 Z"/></svg>)svg";
constexpr const char* compressorSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="62" height="56">
<path fill="none" stroke="#FFFFFF" stroke-width="5" d="M3 53 L30 26 L59 16"/></svg>)svg";
constexpr const char* gateSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="21">
<path fill="#FFFFFF" d="M0 21 L0 17 L8 17 L8 0 L20 0 L20 17 L28 17 L28 21 Z"/></svg>)svg";
constexpr const char* highPassSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="23">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#FFFFFF"/>
<stop offset="0.5" stop-color="#E3E3E3"/><stop offset="1" stop-color="#FFFFFF"/></linearGradient></defs>
<path fill="url(#g)" d="M0 23 L6 3 L21 3 L21 7 L9 7 L4 23 Z"/></svg>)svg";
constexpr const char* airglowSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="13">
<path fill="#FFFFFF" d="M0 13 Q6 0 13.5 6 Q21 12 27 0 L27 4 Q21 16 13.5 10 Q6 4 0 13 Z"/></svg>)svg";
constexpr const char* deepwellSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="14">
<path fill="#FFFFFF" d="M0 0 Q8 14 15.5 7 Q23 0 31 14 L27 14 Q23 5 15.5 11 Q8 17 0 4 Z"/></svg>)svg";

struct ToggleRow
{
    const char* svg;
    int margin;
    PanelID page;
    int x, y, w, h;
};

// Compressor, noise gate, high-pass, Airglow, Deepwell.
const std::array<ToggleRow, DepthSparklePunchPanel::processorCount> toggleRows { {
    { compressorSvg, 2, PanelID::Compressor, 29, 63, 60, 60 },
    { gateSvg, 4, PanelID::NoiseGate, 141, 63, 60, 60 },
    { highPassSvg, 5, PanelID::HighPass, 255, 63, 60, 60 },
    { airglowSvg, 2, PanelID::Exciter, 88, 144, 60, 60 },
    { deepwellSvg, 2, PanelID::Exciter, 197, 144, 60, 60 },
} };

// Red, green and blue times 1/1.4, truncated, alpha kept.
juce::Colour pressed(juce::Colour c)
{
    const float k = 1.0f / 1.4f;
    const auto part = [k](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * k); };
    return juce::Colour(part(c.getRed()), part(c.getGreen()), part(c.getBlue()), c.getAlpha());
}

} // namespace depth_sparkle_punch

using namespace depth_sparkle_punch;

// --- Rotary ---------------------------------------------------------------

DepthSparklePunchPanel::Rotary::Rotary(juce::String caption, std::unique_ptr<juce::Drawable> picture, int inset,
                                       juce::Point<int> offset)
    : juce::Slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      name(std::move(caption)),
      icon(std::move(picture)),
      iconInset(inset),
      iconOffset(offset)
{
    setRange(0.0, 100.0, 1.0);
    setValue(0.0, juce::dontSendNotification);
}

void DepthSparklePunchPanel::Rotary::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float m = std::min(w, h);
    const float v = static_cast<float>(getValue());
    const float pi = juce::MathConstants<float>::pi;

    const float radius = w / 2.0f - 2.0f;
    if (v > 0.0f && radius > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc(w / 2.0f, m / 2.0f, radius, radius, 0.0f, pi, pi + 2.0f * pi * v / 100.0f, true);
        g.setColour(juce::Colours::white);
        g.strokePath(arc, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
    g.setColour(juce::Colour(0xff414141));
    g.fillEllipse(4.0f, 4.0f, std::max(w - 8.0f, 0.0f), std::max(m - 8.0f, 0.0f));
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff2d2d2d), 0.0f, 5.0f, juce::Colour(0xff424242), 0.0f, m - 5.0f, false));
    g.fillEllipse(5.0f, 5.0f, std::max(w - 10.0f, 0.0f), std::max(m - 10.0f, 0.0f));

    if (icon != nullptr)
    {
        const float inscribed = (w / 2.0f - 6.0f) * std::sqrt(2.0f);
        const float inset = static_cast<float>(iconInset);
        const float side = std::max(inscribed - 2.0f * inset, 0.0f);
        const juce::Rectangle<float> square(
            5.0f + ((w - 10.0f) - inscribed) / 2.0f + inset + static_cast<float>(iconOffset.x),
            5.0f + ((m - 10.0f) - inscribed) / 2.0f + inset + static_cast<float>(iconOffset.y), side, side);
        if (side > 0.0f)
            icon->drawWithin(g, square, juce::RectanglePlacement::centred, 1.0f);
    }

    juce::AttributedString caption;
    caption.setJustification(juce::Justification::centred);
    caption.setWordWrap(juce::AttributedString::byWord);
    caption.append(name.substring(0, 1), getAppFont(1, 19.0f), juce::Colours::white);
    caption.append(name.substring(1), getAppFont(0, 19.0f), juce::Colours::white);
    caption.draw(g, juce::Rectangle<float>(0.0f, m, w, std::max(h - m, 0.0f)));
}

// --- AdvancedButton -------------------------------------------------------

DepthSparklePunchPanel::AdvancedButton::AdvancedButton() : juce::ToggleButton(juce::String())
{
    setClickingTogglesState(false);
}

void DepthSparklePunchPanel::AdvancedButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    juce::Colour upper(0xff414141), lower(0xff0a0a0a);
    if (down)
    {
        upper = pressed(upper);
        lower = pressed(lower);
    }
    juce::Path bar;
    bar.addRoundedRectangle(0.0f, 0.0f, w, h, 4.6f, 4.6f, false, false, true, true);
    g.setGradientFill(juce::ColourGradient(upper, 0.0f, 0.0f, lower, 0.0f, h, false));
    g.fillPath(bar);

    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 25.0f));
    g.drawText("Advanced", getLocalBounds(), juce::Justification::centred, true);

    const juce::Rectangle<float> lamp(302.0f, 23.0f, 10.0f, 10.0f);
    if (getToggleState())
    {
        juce::Path disc;
        disc.addEllipse(lamp);
        juce::DropShadow(juce::Colour(0x9924ff00), 4, {}).drawForPath(g, disc);
        g.setColour(juce::Colour(0xff24ff00));
    }
    else
    {
        g.setColour(juce::Colours::black);
    }
    g.fillEllipse(lamp);
}

// --- the panel ------------------------------------------------------------

DepthSparklePunchPanel::DepthSparklePunchPanel(Session& s, Clock& clock)
    : session(s),
      depth("Depth", createDrawableFromSvg(depthSvg), 0, { 0, -5 }),
      sparkle("Sparkle", createDrawableFromSvg(sparkleSvg), 5),
      punch("Punch", createDrawableFromSvg(punchSvg), 5),
      processingToggle(nullptr, 0, clock),
      label(juce::String(), "Processing")
{
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i] = std::make_unique<ToggleWithHold>(createDrawableFromSvg(toggleRows[i].svg), toggleRows[i].margin,
                                                      clock);

    advanced.addListener(this);
    addAndMakeVisible(advanced);
    for (auto* r : { &depth, &sparkle, &punch })
        addChildComponent(*r);
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        auto& t = *toggles[i];
        const auto page = toggleRows[i].page;
        t.onHold.connect([this, i] { holdProcessor(static_cast<int>(i)); });
        t.onTap.connect([this, page] { requestedPage.set(page); });
        addChildComponent(t);
    }
    processingToggle.addListener(this);
    addAndMakeVisible(processingToggle);
    label.setFont(getAppFont(0, 21.0f));
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(label);

    shownLink = shown.changed.connect([this](bool v) { OnShownChanged(v); });
}

DepthSparklePunchPanel::~DepthSparklePunchPanel()
{
    shownLink.disconnect();
    uidLink.disconnect();
    BindDevice(BaseSessionInfo::UID());
    advanced.removeListener(this);
    processingToggle.removeListener(this);
}

SessionInfo* DepthSparklePunchPanel::record()
{
    return FindDeviceRecord(session, deviceUID.get());
}

void DepthSparklePunchPanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (isShown)
    {
        uidLink = deviceUID.changed.connect([this](BaseSessionInfo::UID uid) { BindDevice(uid); });
        BindDevice(deviceUID.get());
    }
    else
    {
        uidLink.disconnect();
        BindDevice(BaseSessionInfo::UID());
    }
}

void DepthSparklePunchPanel::BindDevice(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& link : deviceLinks)
        link.disconnect();
    if (!bindsKind(uid.kind()))
        return;
    auto* r = record();
    if (r == nullptr)
        return; // no such device: stay unbound, write nothing

    auto& macros = r->depthSparklePunch;
    auto& fx = r->zarnexFx[0];
    deviceLinks[0] = macros.depth.changed.connect([this](unsigned char v) { OnDepthChanged(v); });
    deviceLinks[1] = macros.sparkle.changed.connect([this](unsigned char v) { OnSparkleChanged(v); });
    deviceLinks[2] = macros.punch.changed.connect([this](unsigned char v) { OnPunchChanged(v); });
    deviceLinks[3] = macros.advanced.changed.connect([this](bool v) { OnAdvancedChanged(v); });
    deviceLinks[4] = macros.processing.changed.connect([this](bool v) { OnProcessingChanged(v); });
    depth.setValue(macros.depth.get(), juce::dontSendNotification);
    sparkle.setValue(macros.sparkle.get(), juce::dontSendNotification);
    punch.setValue(macros.punch.get(), juce::dontSendNotification);
    showMode(macros.advanced.get());
    OnProcessingChanged(macros.processing.get());

    deviceLinks[5] = fx.compressor.changed.connect([this](CompressorParams p) { OnCompressorChanged(p); });
    deviceLinks[6] = fx.noiseGate.changed.connect([this](NoiseGateParams p) { OnNoiseGateChanged(p); });
    deviceLinks[7] = fx.airglow.changed.connect([this](AirglowParams p) { OnAirglowChanged(p); });
    deviceLinks[8] = fx.deepwell.changed.connect([this](DeepwellParams p) { OnDeepwellChanged(p); });
    OnCompressorChanged(fx.compressor.get());
    OnNoiseGateChanged(fx.noiseGate.get());
    OnAirglowChanged(fx.airglow.get());
    OnDeepwellChanged(fx.deepwell.get());

    deviceLinks[9] = r->highPass[0].changed.connect([this](HighPassFiltrable v) { OnHighPassChanged(v); });
    OnHighPassChanged(r->highPass[0].get());
}

void DepthSparklePunchPanel::showMode(bool isAdvanced)
{
    advancedMode = isAdvanced;
    for (auto* r : { &depth, &sparkle, &punch })
        r->setVisible(!isAdvanced);
    for (auto& t : toggles)
        t->setVisible(isAdvanced);
    advanced.setToggleState(isAdvanced, juce::dontSendNotification);
    repaint();
}

void DepthSparklePunchPanel::OnDepthChanged(unsigned char v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    depth.setValue(v, juce::dontSendNotification);
}

void DepthSparklePunchPanel::OnSparkleChanged(unsigned char v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sparkle.setValue(v, juce::dontSendNotification);
}

void DepthSparklePunchPanel::OnPunchChanged(unsigned char v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    punch.setValue(v, juce::dontSendNotification);
}

void DepthSparklePunchPanel::OnAdvancedChanged(bool isAdvanced)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    showMode(isAdvanced);
}

void DepthSparklePunchPanel::OnProcessingChanged(bool processing)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto apply = [processing](juce::Component& c) {
        c.setEnabled(processing);
        c.setAlpha(processing ? 1.0f : 0.5f);
    };
    for (auto* r : { &depth, &sparkle, &punch })
        apply(*r);
    for (auto& t : toggles)
        apply(*t);
    processingToggle.setToggleState(processing, juce::dontSendNotification);
}

// The processor records are written by the macro worker too (its stores
// are posted to the message thread); the toggles follow a posted copy, which
// a destroyed panel never receives.
void DepthSparklePunchPanel::postToggle(int index, bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::Component::SafePointer<DepthSparklePunchPanel> self(this);
    juce::MessageManager::callAsync([self, index, on] {
        if (self != nullptr)
            self->toggles[static_cast<size_t>(index)]->setToggleState(on, juce::dontSendNotification);
    });
}

void DepthSparklePunchPanel::OnCompressorChanged(CompressorParams p)
{
    postToggle(0, p.enabled);
}

void DepthSparklePunchPanel::OnNoiseGateChanged(NoiseGateParams p)
{
    postToggle(1, p.enabled);
}

void DepthSparklePunchPanel::OnAirglowChanged(AirglowParams p)
{
    postToggle(3, p.enabled);
}

void DepthSparklePunchPanel::OnDeepwellChanged(DeepwellParams p)
{
    postToggle(4, p.enabled);
}

void DepthSparklePunchPanel::OnHighPassChanged(HighPassFiltrable v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    toggles[2]->setToggleState(v != highPassOff, juce::dontSendNotification);
}

void DepthSparklePunchPanel::holdProcessor(int index)
{
    auto* r = record();
    if (r == nullptr)
        return;
    auto& fx = r->zarnexFx[0];
    const auto flip = [](auto& property) {
        auto value = property.get();
        value.enabled = !value.enabled;
        property.set(value);
    };
    switch (index)
    {
        case 0: flip(fx.compressor); break;
        case 1: flip(fx.noiseGate); break;
        case 2: r->highPass[0].set(r->highPass[0].get() == highPassOff ? highPass75Hz : highPassOff); break;
        case 3: flip(fx.airglow); break;
        case 4: flip(fx.deepwell); break;
        default: break;
    }
}

void DepthSparklePunchPanel::CommitRotaries()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto* r = record();
    if (r == nullptr)
        return;
    // The knobs' range is 0..100; the clamp keeps a bad value out of the byte.
    const auto whole = [](const Rotary& knob) {
        return static_cast<unsigned char>(std::clamp(static_cast<int>(knob.getValue()), 0, 100));
    };
    r->depthSparklePunch.depth.set(whole(depth));
    r->depthSparklePunch.sparkle.set(whole(sparkle));
    r->depthSparklePunch.punch.set(whole(punch));
}

void DepthSparklePunchPanel::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto* r = record();
    if (r == nullptr)
        return;
    if (button == &advanced)
    {
        if (!r->depthSparklePunch.advanced.get())
        {
            r->depthSparklePunch.advanced.set(true);
            return;
        }
        if (confirmationOpen.get())
            return;
        confirmationOpen.set(true);
        // Leaving advanced mode resets every processing parameter: only
        // "Continue" does it, on the record of the device shown by then.
        juce::AlertWindow::showOkCancelBox(
            juce::MessageBoxIconType::NoIcon, "Disabling Advanced", "All parameters will be reset.", "CANCEL",
            "Continue", getParentComponent(),
            juce::ModalCallbackFunction::forComponent(&DepthSparklePunchPanel::confirmationAnswered, this));
    }
    else if (button == &processingToggle)
    {
        r->depthSparklePunch.processing.set(!r->depthSparklePunch.processing.get());
    }
}

// Reaches only a living panel (the call is tied to it).
void DepthSparklePunchPanel::confirmationAnswered(int result, DepthSparklePunchPanel* panel)
{
    if (panel == nullptr)
        return;
    if (result == 1)
        if (auto* now = panel->record())
            now->depthSparklePunch.advanced.set(false);
    panel->confirmationOpen.set(false);
}

void DepthSparklePunchPanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int t = std::min(h, 46);
    const float barHeight = static_cast<float>(std::max(t + 1, 0));

    juce::Path header;
    header.addRoundedRectangle(0.0f, -0.5f, static_cast<float>(std::max(w, 0)), barHeight, 4.6f, 4.6f, true, true,
                               false, false);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff414141), 0.0f, -0.5f, juce::Colour(0xff0a0a0a), 0.0f,
                                           barHeight - 0.5f, false));
    g.fillPath(header);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 21.0f));
    g.drawText("Processing", juce::Rectangle<float>(0.0f, -0.5f, static_cast<float>(std::max(w, 0)), barHeight),
               juce::Justification::centred, true);

    g.setColour(juce::Colours::black);
    g.fillRect(0, t, w, std::min(h - t, 218));

    if (advancedMode)
    {
        g.setColour(juce::Colour(0xff202020));
        g.fillRoundedRectangle(19.0f, 131.0f, 308.0f, 85.0f, 7.0f);
    }
}

void DepthSparklePunchPanel::resized()
{
    const int w = getWidth();
    depth.setBounds(45, 100, 68, 92);
    sparkle.setBounds(143, 100, 68, 92);
    punch.setBounds(250, 100, 68, 92);
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->setBounds(toggleRows[i].x, toggleRows[i].y, toggleRows[i].w, toggleRows[i].h);
    advanced.setBounds(0, 263, w, 53);

    const int left = std::min(w, 100);
    const int rest = w - left;
    const int k = std::min(rest, 30);
    processingToggle.setBounds(left - (30 - k) / 2, 224, 30, 30);
    label.setBounds(left + k, 211, rest - k, 53);
}
