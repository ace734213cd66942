/*
 * Draws a column with a power symbol, a round button and a lamp, and switches the shown processor
 * on or off in one of two property bundles. Each subclass supplies a selection test; Wire hands it
 * to the button and to the model subscriptions, so it is evaluated afresh at each click and each
 * refresh. A click goes through TogglePower into the model, and the model's changed signals come
 * back through RefreshIndicator to the lamp. A subclass constructor has to call Wire, since the
 * base leaves the button without an action and the lamp without a drawable.
 */
#include "ui/console/processing/processors/ZarnexProcessorPower.h"

#include "common/ThreadChecks.h"
#include "ui/common/SvgDrawable.h"

#include <algorithm>
#include <string_view>

namespace {

// The two subpaths are circles of radius 12.7 and 9.9 about the same centre; the even-odd rule
// leaves only the ring between them filled, 2.8 wide.
constexpr std::string_view powerSymbolSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="26" viewBox="0 0 27 26">
<path fill-rule="evenodd" fill="#000000" d="M13.58 0.39 A12.7 12.7 0 0 1 13.58 25.79 A12.7 12.7 0 0 1 13.58 0.39 Z M13.58 3.19 A9.9 9.9 0 0 0 13.58 22.99 A9.9 9.9 0 0 0 13.58 3.19 Z"/>
<rect x="11.94" y="4.69" width="3.29" height="16.8" rx="1.65" fill="#000000"/></svg>)svg";
constexpr std::string_view lampOnSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="33" height="33" viewBox="0 0 33 33">
<circle cx="16.5814" cy="16.5305" r="15.8001" fill="#B7E23B"/></svg>)svg";
constexpr std::string_view lampOffSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="33" height="33" viewBox="0 0 33 33">
<circle cx="16.6977" cy="16.5222" r="15.7993" fill="#262626"/></svg>)svg";

// size × size centred in a row of the work area, one pixel wider when odd.
juce::Rectangle<int> centredRow(juce::Rectangle<int> row, int size)
{
    // The division rounds down, so an odd difference leaves the spare pixel in the result: a row
    // 61 wide with size 26 gives inset 17 and a width of 27. A row narrower than size keeps its
    // full width, because a negative inset would widen it.
    const int inset = (row.getWidth() - size) / 2;
    return row.reduced(std::max(inset, 0), 0).withHeight(row.getHeight());
}

} // namespace

ZarnexProcessorPowerBase::PowerButton::PowerButton() : juce::Button({})
{
    setOpaque(false);
}

void ZarnexProcessorPowerBase::PowerButton::resized()
{
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;
    // The three odd-sized squares share one centre: in a 62 by 62 button cx is 31, and ring (1 to
    // 62), cap (12 to 51) and highlight (15 to 48) all centre on 31.5. Changing one size means
    // changing its offset too.
    ring = { cx - 30, cy - 30, 61, 61 };
    cap = { cx - 19, cy - 19, 39, 39 };
    highlight = { cx - 16, cy - 16, 33, 33 };
}

void ZarnexProcessorPowerBase::PowerButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto r = ring.toFloat();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff9da59c), 0.0f, r.getY(), juce::Colour(0xffe5e8e7), 0.0f,
                                           r.getBottom(), false));
    g.fillEllipse(r);
    g.setColour(juce::Colour(0xff1d1d1d));
    g.fillEllipse(cap.toFloat());
    const float pi = juce::MathConstants<float>::pi;
    juce::Path segment;
    // JUCE measures these angles clockwise from twelve o'clock, so the highlight is the top right
    // quarter at rest and the bottom left quarter while pressed. The 0.8 cuts out the inner part
    // and leaves a thin arc.
    segment.addPieSegment(highlight.toFloat(), down ? pi : 0.0f, down ? 1.5f * pi : 0.5f * pi, 0.8f);
    const auto b = segment.getBounds();
    // The fade runs across the arc's own bounds and turns round with the press: white at the
    // bottom right at rest, at the top left while down.
    const auto opaqueEnd = down ? b.getTopLeft() : b.getBottomRight();
    const auto clearEnd = down ? b.getBottomRight() : b.getTopLeft();
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xffffffff), opaqueEnd, juce::Colour(0x00ffffff), clearEnd, false));
    g.fillPath(segment);
}

ZarnexProcessorPowerBase::ZarnexProcessorPowerBase(Property_Base<ChannelProcessorType>& processor,
                                                   ProcessingProperties& a, ProcessingProperties& b)
    : type(processor), first(a), second(b), symbol(createDrawableFromSvg(powerSymbolSvg))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    addAndMakeVisible(powerButton);
}

ZarnexProcessorPowerBase::~ZarnexProcessorPowerBase()
{
    // Disconnects while the whole object still exists. The drawables are declared after
    // connections and would otherwise be destroyed first, with callbacks that replace the
    // indicator still attached.
    connections.clear();
}

void ZarnexProcessorPowerBase::Wire(std::function<bool()> selection)
{
    // The click does not touch the lamp; that changes only when a property reports the new state.
    // The selection is copied into each handler, so whatever it refers to must live as long as
    // this component.
    powerButton.onClick = [this, selection] { TogglePower(selection()); };
    const auto refresh = [this, selection](const auto&) { RefreshIndicator(selection()); };
    connections.push_back(type.changed.connect(refresh));
    // Both bundles are watched whichever is selected, so a change of selection needs no rewiring.
    // A signal from the other bundle only redraws the current state.
    for (ChannelProcessingProperties* m : { &second.channel, &first.channel })
    {
        connections.push_back(m->hpf.on.changed.connect(refresh));
        connections.push_back(m->deesser.on.changed.connect(refresh));
        connections.push_back(m->fx.noiseGate.changed.connect(refresh));
        connections.push_back(m->fx.compressor.changed.connect(refresh));
        connections.push_back(m->fx.airglow.changed.connect(refresh));
        connections.push_back(m->fx.deepwell.changed.connect(refresh));
    }
    // Panning is watched in the first bundle alone, because Chosen never returns the second one
    // for it.
    connections.push_back(first.channel.panning.on.changed.connect(refresh));
    indicator = createDrawableFromSvg(lampOffSvg);
    repaint();
    // Signals report later changes only, so the state at construction has to be read once here.
    RefreshIndicator(selection());
}

ChannelProcessingProperties& ZarnexProcessorPowerBase::Chosen(bool secondBundle) const
{
    // StateOf and TogglePower both pick their bundle here, so the lamp shows the same bundle that
    // a click writes.
    return secondBundle && type.get() != ChannelProcessorType::Panning ? second.channel : first.channel;
}

bool ZarnexProcessorPowerBase::StateOf(bool secondBundle) const
{
    const auto& m = Chosen(secondBundle);
    switch (type.get())
    {
        case ChannelProcessorType::HighPass: return m.hpf.on.get();
        case ChannelProcessorType::DeEsser: return m.deesser.on.get();
        case ChannelProcessorType::NoiseGate: return m.fx.noiseGate.get().enabled;
        case ChannelProcessorType::Compressor: return m.fx.compressor.get().enabled;
        // The exciter has two separate switches, and either one is enough to light the lamp.
        case ChannelProcessorType::Exciter: return m.fx.airglow.get().enabled || m.fx.deepwell.get().enabled;
        case ChannelProcessorType::Panning: return m.panning.on.get();
        // These two have no switch here: the lamp stays dark, and TogglePower likewise does
        // nothing for them.
        case ChannelProcessorType::Equaliser:
        case ChannelProcessorType::None: break;
    }
    return false;
}

void ZarnexProcessorPowerBase::RefreshIndicator(bool secondBundle)
{
    lampOn = StateOf(secondBundle);
    indicator = createDrawableFromSvg(lampOn ? lampOnSvg : lampOffSvg);
    repaint();
}

void ZarnexProcessorPowerBase::TogglePower(bool secondBundle)
{
    auto& m = Chosen(secondBundle);
    // For properties that hold a whole record: copies it, flips enabled and sets it back, so the
    // other settings stay as they were and the change goes through set.
    const auto negated = [](auto& property) {
        auto record = property.get();
        record.enabled = !record.enabled;
        property.set(record);
    };
    switch (type.get())
    {
        case ChannelProcessorType::HighPass: m.hpf.on.set(!m.hpf.on.get()); break;
        case ChannelProcessorType::DeEsser: m.deesser.on.set(!m.deesser.on.get()); break;
        case ChannelProcessorType::NoiseGate: negated(m.fx.noiseGate); break;
        case ChannelProcessorType::Compressor: negated(m.fx.compressor); break;
        case ChannelProcessorType::Exciter:
            negated(m.fx.airglow);
            negated(m.fx.deepwell);
            break;
        case ChannelProcessorType::Panning: m.panning.on.set(!m.panning.on.get()); break;
        case ChannelProcessorType::Equaliser:
        case ChannelProcessorType::None: break;
    }
}

void ZarnexProcessorPowerBase::resized()
{
    auto work = getLocalBounds();
    // The column is cut from the top down, so the order of these calls is the layout. It uses 239
    // pixels of height: 70, 26, 17, 62, 16 and 48. In a width of 69 the left margin leaves 62,
    // which the button fills exactly.
    work.removeFromTop(70);
    work.removeFromLeft(7);
    symbolBounds = centredRow(work.removeFromTop(26), 26);
    work.removeFromTop(17);
    powerButton.setBounds(centredRow(work.removeFromTop(62), 62));
    work.removeFromTop(16);
    bezelBounds = centredRow(work.removeFromTop(48), 48);
    indicatorBounds = { bezelBounds.getX() + (bezelBounds.getWidth() - 32) / 2,
                        bezelBounds.getY() + (bezelBounds.getHeight() - 32) / 2, 32, 32 };
}

void ZarnexProcessorPowerBase::paint(juce::Graphics& g)
{
    symbol->drawWithin(g, symbolBounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    const auto bezel = bezelBounds.toFloat();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff9da59c), 0.0f, bezel.getY(), juce::Colour(0xffe5e8e7), 0.0f,
                                           bezel.getBottom(), false));
    g.fillEllipse(bezel);
    if (indicator != nullptr)
        indicator->drawWithin(g, indicatorBounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

ZarnexProcessorPowerMx::ZarnexProcessorPowerMx(Property_Base<ChannelProcessorType>& processor, ProcessingProperties& a,
                                               ProcessingProperties& b, Property_Base<bool>& hostedDevice,
                                               Property_Base<bool>& usb2Source)
    : ZarnexProcessorPowerBase(processor, a, b)
{
    // The second bundle needs both flags; with either one false the first is edited. Both flags
    // are therefore subscribed to, as a change of either can move the lamp to the other bundle.
    const auto selection = [&hostedDevice, &usb2Source] { return hostedDevice.get() && usb2Source.get(); };
    connections.push_back(hostedDevice.changed.connect([this, selection](bool) { RefreshIndicator(selection()); }));
    connections.push_back(usb2Source.changed.connect([this, selection](bool) { RefreshIndicator(selection()); }));
    Wire(selection);
}

ZarnexProcessorPowerTd::ZarnexProcessorPowerTd(Property_Base<ChannelProcessorType>& processor, ProcessingProperties& a,
                                               ProcessingProperties& b, Property_Base<int>& channel)
    : ZarnexProcessorPowerBase(processor, a, b)
{
    // Channel value 6 selects the second bundle, any other value the first.
    const auto selection = [&channel] { return channel.get() == 6; };
    connections.push_back(channel.changed.connect([this, selection](int) { RefreshIndicator(selection()); }));
    Wire(selection);
}
