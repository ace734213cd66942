/*
 * Binds the curve components to one of two processing models, decides which children show, lays
 * the page out and paints its background. A variant's constructor fills the part slots and then
 * calls AddParts; from then on a change of type, or of an input that picks the model, runs the
 * variant's Update(). That cuts the old bindings, lets the base class link the chosen model to the
 * curves, then adds the state and high-pass followers. Gate and compressor settings arrive as
 * whole records, so they pass through the page's own properties on their way to the curves. State
 * changes run UpdateVisibility, which works out the model in use afresh.
 */
#include "ui/console/processing/processors/ZarnexProcessingUI.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/console/processing/controls/CompressorControls.h"
#include "ui/console/processing/controls/DeEssControls.h"
#include "ui/console/processing/controls/EQControls.h"
#include "ui/console/processing/controls/ExciterControls.h"
#include "ui/console/processing/controls/HighPassControls.h"
#include "ui/console/processing/controls/NoiseGateControls.h"
#include "ui/console/processing/controls/PanningControls.h"
#include "ui/console/processing/processors/ZarnexEQPower.h"
#include "ui/console/processing/processors/ZarnexProcessorPower.h"
#include "ui/console/processing/processors/ZarnexProcessorSelector.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

namespace {

// ARGB with full alpha. The constructor gives it to the six curves it creates itself; the variants
// create the exciter's curve without it.
constexpr juce::uint32 curveColour = 0xffbdff00;

// Our own word mark, 136 x 16, in the brand's lime.
constexpr std::string_view logoSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="136" height="16" viewBox="0 0 136 16">
<g fill="none" stroke="#C2D500" stroke-width="3" stroke-linejoin="round">
<path d="M2 2h16L2 14h16"/><path d="M26 14l8-12 8 12M29 10h10"/><path d="M50 14V2h10a4 4 0 0 1 0 8H50m8 0l6 4"/>
<path d="M72 14V2l14 12V2"/><path d="M110 2H96v12h14M96 8h10"/><path d="M118 2l16 12M134 2l-16 12"/></g></svg>)svg";

// One-way link: the input takes the source's value, then follows it.
template <typename P>
void linkInto(P& source, P& input, std::vector<sigslot::scoped_connection>& keep)
{
    using T = typename P::value_type;
    // The signal reports later changes, so the present value has to be copied by hand first. The
    // lambda keeps a reference to input, so the connection put in keep must be cut before input is
    // destroyed.
    input.set(source.get());
    keep.emplace_back(source.changed.connect([&input](const T& v) { input.setAlways(v); }));
}

// Reads a plain on flag for most processors, but the enabled field of the whole record for the
// gate and the compressor. The exciter counts as on without any flag being read, and None falls
// through to false.
bool stateOf(const ChannelProcessingProperties& m, ChannelProcessorType t)
{
    switch (t)
    {
        case ChannelProcessorType::HighPass: return m.hpf.on.get();
        case ChannelProcessorType::DeEsser: return m.deesser.on.get();
        case ChannelProcessorType::NoiseGate: return m.fx.noiseGate.get().enabled;
        case ChannelProcessorType::Compressor: return m.fx.compressor.get().enabled;
        case ChannelProcessorType::Equaliser: return m.eq.on.get();
        case ChannelProcessorType::Exciter: return true;
        case ChannelProcessorType::Panning: return m.panning.on.get();
        case ChannelProcessorType::None: break;
    }
    return false;
}

using GrooveStop = std::pair<double, juce::uint32>;

// The grooves' shading: the two long ones across, the short ones at the top
// and bottom edges down their length.
constexpr GrooveStop longStops[] { { 0.0, 0xffd4d7d6 }, { 0.66, 0xffd9dcdc }, { 1.0, 0xffb8bbba } };
constexpr GrooveStop topStops[] {
    { 0.0, 0xffd4d7d6 }, { 0.33, 0xffcfd2d1 }, { 0.42, 0xffcdd0cf }, { 0.8, 0xff8f9291 }, { 1.0, 0xff8f9291 }
};
constexpr GrooveStop bottomStops[] {
    { 0.0, 0xff8f9291 }, { 0.5, 0xffcdd0cf }, { 0.6, 0xffcfd2d1 }, { 0.8, 0xffd4d7d6 }, { 1.0, 0xffd4d7d6 }
};
struct GrooveFill
{
    // The direction in which the colour changes, not the one the groove runs in: the two long
    // grooves run down the page and are shaded across.
    bool horizontal;
    // A view that owns nothing; it relies on the stop arrays being constants with static storage.
    std::span<const GrooveStop> stops;
};
// One per groove, in the order of ZarnexProcessingUI::grooves.
constexpr GrooveFill grooveFills[] { { true, longStops }, { true, longStops },    { false, topStops },
                                     { false, topStops }, { false, bottomStops }, { false, bottomStops } };

// Stretches the gradient over the path's own bounds, so the same stops fit whatever size the
// groove has. The stops must hold at least one entry and be in ascending order, since the first
// and last become the gradient's ends.
void fillGroove(juce::Graphics& g, const juce::Path& p, bool horizontal, std::span<const GrooveStop> stops)
{
    // The paths stay empty until the first resized(), and an empty path has no extent to spread a
    // gradient over.
    if (p.isEmpty())
        return;
    const auto b = p.getBounds();
    juce::ColourGradient gradient(juce::Colour(stops.front().second), b.getX(), b.getY(),
                                  juce::Colour(stops.back().second), horizontal ? b.getRight() : b.getX(),
                                  horizontal ? b.getY() : b.getBottom(), false);
    // The constructor above has already placed the colours at 0 and 1, so just the stops strictly
    // between them are added.
    for (auto [at, colour] : stops)
        if (at > 0.0 && at < 1.0)
            gradient.addColour(at, juce::Colour(colour));
    g.setGradientFill(gradient);
    g.fillPath(p);
}

} // namespace

// Leaves each curve and the label hidden, since addChildComponent does not show a child;
// UpdateVisibility decides later. The slots for the variant's parts are still null here, so
// nothing in this body may touch them.
ZarnexProcessingUI::ZarnexProcessingUI(Property_Base<ChannelProcessorType>& processor, ProcessingProperties& a,
                                       ProcessingProperties& b, Property_Base<bool>& sixty, Clock& clock)
    : highPassGraph(juce::Colour(curveColour)),
      deesserGraph(juce::Colour(curveColour)),
      noiseGateGraph(juce::Colour(curveColour), clock),
      compressorGraph(juce::Colour(curveColour)),
      eqGraph(juce::Colour(curveColour)),
      panGraph(juce::Colour(curveColour)),
      type(processor),
      first(a),
      second(b),
      sixtyHz(sixty),
      logo(createDrawableFromSvg(logoSvg))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // paint() fills a rounded rectangle and leaves the corners bare, so the parent has to be drawn
    // behind the page.
    setOpaque(false);
    setDescription("Zarnex");
    addChildComponent(highPassGraph);
    // These links join two members of the page, so they are kept in ownLinks and survive a rebind.
    // A change of model just writes new values into gateThreshold and its siblings.
    linkInto(gateThreshold, noiseGateGraph.threshold, ownLinks);
    linkInto(gateHysteresis, noiseGateGraph.hysteresis, ownLinks);
    addChildComponent(noiseGateGraph);
    compressorGraph.showLevel = false;
    linkInto(compressorThreshold, compressorGraph.threshold, ownLinks);
    linkInto(compressorRatio, compressorGraph.ratio, ownLinks);
    linkInto(compressorGain, compressorGraph.gain, ownLinks);
    addChildComponent(compressorGraph);
    addChildComponent(deesserGraph);
    addChildComponent(eqGraph);
    addChildComponent(panGraph);
    deactivated.setOpaque(false);
    deactivated.setEnabled(false);
    // A press on it reaches the page, which tells its owner.
    deactivated.setInterceptsMouseClicks(false, false);
    deactivated.setFont(getAppFont(0, 1.0f).withPointHeight(46.0f));
    deactivated.setJustificationType(juce::Justification::centred);
    deactivated.setColour(juce::Label::textColourId, juce::Colour(0xff5f5f5f));
    deactivated.setText(juce::translate("Deactivated"), juce::dontSendNotification);
    addChildComponent(deactivated);
}

ZarnexProcessingUI::~ZarnexProcessingUI()
{
    // Goes first because its slot calls the virtual Update(), whose override no longer exists once
    // the variant's part has been destroyed.
    typePlace.disconnect();
    Disconnect();
    ownLinks.clear();
}

// Leaves typePlace and ownLinks alone: the first is what starts the next rebind, and the second
// does not depend on the model. The variants' own connections are not touched either.
void ZarnexProcessingUI::Disconnect()
{
    for (auto* c : { &panPlace, &hpfFrequencyPlace, &hpfSlopePlace, &lowerChoicePlace, &higherChoicePlace,
                     &noiseGatePlace, &compressorPlace })
        c->disconnect();
    for (auto& c : statePlaces)
        c.disconnect();
    graphLinks.clear();
}

// Expects the variant's parts to be in place, because it ends in UpdateVisibility, which
// dereferences them. The variants call it with the class name in front, since their Update() hides
// this overload.
void ZarnexProcessingUI::Update(bool useSecond)
{
    // Without this the model bound before would go on driving the curves beside the new one, and
    // the links would pile up with each rebind.
    Disconnect();
    auto& m = (useSecond ? second : first).channel;
    hpfFrequencyPlace = m.hpf.frequency.changed.connect([this](float f) { OnHighPassFrequencyChanged(f); });
    hpfSlopePlace = m.hpf.slope.changed.connect([this](float s) { OnHighPassSlopeChanged(s); });
    highPassGraph.frequency.set(m.hpf.frequency.get());
    highPassGraph.slope.set(m.hpf.slope.get());
    linkInto(m.deesser.threshold, deesserGraph.threshold, graphLinks);
    linkInto(m.deesser.ratio, deesserGraph.ratio, graphLinks);
    linkInto(m.deesser.frequency, deesserGraph.frequency, graphLinks);
    linkInto(m.deesser.on, deesserGraph.enabled, graphLinks);
    noiseGatePlace = m.fx.noiseGate.changed.connect([this](const NoiseGateParams& r) { OnNoiseGateChanged(r); });
    compressorPlace = m.fx.compressor.changed.connect([this](const CompressorParams& r) { OnCompressorChanged(r); });
    linkInto(m.eq.lowOn, eqGraph.lowOn, graphLinks);
    linkInto(m.eq.midOn, eqGraph.midOn, graphLinks);
    linkInto(m.eq.highOn, eqGraph.highOn, graphLinks);
    linkInto(m.eq.lowShelf, eqGraph.lowFrequency, graphLinks);
    linkInto(m.eq.midBell, eqGraph.midFrequency, graphLinks);
    linkInto(m.eq.highBell, eqGraph.highFrequency, graphLinks);
    linkInto(m.eq.lowGain, eqGraph.lowGain, graphLinks);
    linkInto(m.eq.midGain, eqGraph.midGain, graphLinks);
    linkInto(m.eq.highGain, eqGraph.highGain, graphLinks);
    linkInto(m.eq.lowQ, eqGraph.lowQ, graphLinks);
    linkInto(m.eq.midQ, eqGraph.midQ, graphLinks);
    linkInto(m.eq.highQ, eqGraph.highQ, graphLinks);
    // Taken from the channel's model even when the second one is being bound, because panning has
    // no counterpart in use there.
    panPlace = first.channel.panning.pan.changed.connect([this](float) { RefreshPanningGraph(); });
    // Pushes the current records through the same handlers that serve later changes; they reach
    // the curves by way of the page's five values and ownLinks.
    OnNoiseGateChanged(m.fx.noiseGate.get());
    OnCompressorChanged(m.fx.compressor.get());
    if (!useSecond)
        RefreshPanningGraph();
    // The state followers are connected after this function returns, so the first pass over what
    // shows has to be made here.
    UpdateVisibility(useSecond ? 1 : 0);
}

// Shows controls and power column by type alone, but most curves by type and state together. With
// the compressor chosen and its enabled flag false, the power column stays so that it can be
// switched on again, the curve hides and the label appears.
void ZarnexProcessingUI::UpdateVisibility(int bundleIndex)
{
    const auto t = type.get();
    const auto& s = (bundleIndex == 1 ? second : first).channel;
    // Relies on the numeric value of each processor type being its slot in controls. A type whose
    // value lies outside 0 to 6 shows no control set.
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
        controls[size_t(i)]->setVisible(static_cast<int>(t) == i);
    processorPower->setVisible(t != ChannelProcessorType::Equaliser);
    eqPower->setVisible(t == ChannelProcessorType::Equaliser);

    const auto shows = [&](ChannelProcessorType p) { return t == p && stateOf(s, p); };
    highPassGraph.setVisible(shows(ChannelProcessorType::HighPass));
    deesserGraph.setVisible(shows(ChannelProcessorType::DeEsser));
    const bool gate = shows(ChannelProcessorType::NoiseGate);
    // The gate's curve is told through a property of its own as well as through its visibility, so
    // the two must be given the same value.
    noiseGateGraph.shown.set(gate);
    noiseGateGraph.setVisible(gate);
    compressorGraph.setVisible(shows(ChannelProcessorType::Compressor));
    eqGraph.setVisible(shows(ChannelProcessorType::Equaliser));
    exciterGraph->setVisible(t == ChannelProcessorType::Exciter);
    panGraph.setVisible(t == ChannelProcessorType::Panning && first.channel.panning.on.get());
    // isVisible() gives a component's own flag whatever its parents do, so this works while the
    // page itself is off screen. The exciter's curve shows whenever its type is chosen, so the
    // label does not appear for it.
    const bool anyGraph = highPassGraph.isVisible() || deesserGraph.isVisible() || noiseGateGraph.isVisible()
                          || compressorGraph.isVisible() || eqGraph.isVisible() || exciterGraph->isVisible()
                          || panGraph.isVisible();
    deactivated.setVisible(!anyGraph);
}

void ZarnexProcessingUI::OnHighPassFrequencyChanged(float f)
{
    highPassGraph.frequency.set(f);
}

void ZarnexProcessingUI::OnHighPassSlopeChanged(float s)
{
    highPassGraph.slope.set(s);
}

// Unpacks the record into the two values the curve draws. It runs on any change to the record, the
// enabled flag included; showing and hiding is left to the state followers.
void ZarnexProcessingUI::OnNoiseGateChanged(const NoiseGateParams& r)
{
    gateThreshold.set(r.threshold);
    gateHysteresis.set(r.hysteresis);
}

void ZarnexProcessingUI::OnCompressorChanged(const CompressorParams& r)
{
    compressorThreshold.set(r.threshold);
    compressorRatio.set(r.ratio);
    compressorGain.set(r.gain);
}

void ZarnexProcessingUI::RefreshPanningGraph()
{
    const auto& p = first.channel.panning;
    const float values[] = { p.pan.get(), p.panL.get(), p.panR.get() };
    Property_Base<float>* inputs[] = { &panGraph.pan, &panGraph.leftPan, &panGraph.rightPan };
    // Each value is judged by itself. With pan 0.25 and panL 1.5, the pan input takes 0.25 while
    // the left input keeps what it had.
    for (size_t i = 0; i < 3; ++i)
        if (values[i] <= 1.0f && values[i] != inputs[i]->get()) // NaN compares false both ways
            inputs[i]->set(values[i]);
}

// Fills slots by the two switches: onlyHighPass gives slot 0 alone; otherwise slots 2 to 5 are
// added, and withEqualiserAndPanning adds 1, 6 and, for the channel's model, 7. Unfilled slots
// must already be empty, so this has to follow Update(bool), whose Disconnect clears them.
void ZarnexProcessingUI::FollowStates(ChannelProcessingProperties& m, bool withEqualiserAndPanning, bool onlyHighPass)
{
    // Generic because some signals carry a bool and others a whole record; the value is ignored
    // and the states are read again from the model.
    const auto refresh = [this](const auto&) { UpdateVisibility(SecondInUse() ? 1 : 0); };
    statePlaces[0] = m.hpf.on.changed.connect(refresh);
    if (onlyHighPass)
        return;
    if (withEqualiserAndPanning)
        statePlaces[1] = m.deesser.on.changed.connect(refresh);
    statePlaces[2] = m.fx.noiseGate.changed.connect(refresh);
    statePlaces[3] = m.fx.compressor.changed.connect(refresh);
    statePlaces[4] = m.fx.airglow.changed.connect(refresh);
    statePlaces[5] = m.fx.deepwell.changed.connect(refresh);
    if (!withEqualiserAndPanning)
        return;
    statePlaces[6] = m.eq.on.changed.connect(refresh);
    // Compares addresses, not contents. The pan curve's visibility reads the first model's flag,
    // so the second model's panning switch has no effect to follow.
    if (&m == &first.channel)
        statePlaces[7] = m.panning.on.changed.connect(refresh);
}

// The first option wins: with both on the frequency becomes 75, with the second alone 150, and
// with neither it keeps its value. The write goes to the model, and the curve hears of it through
// hpfFrequencyPlace.
void ZarnexProcessingUI::ApplyHighPassChoice()
{
    auto& hpf = second.channel.hpf;
    if (hpf.option1.get())
        hpf.frequency.set(75.0f);
    else if (hpf.option2.get())
        hpf.frequency.set(150.0f);
}

// Ignores the new value and reads both options again, so the order of the two signals does not
// matter. Going from lower to higher, if option2 turns on first the result is 75 for a moment,
// then 150 once option1 turns off. The check covers a switch that changes when the second model is
// no longer in use but its links still stand.
void ZarnexProcessingUI::OnHighPassSwitchChanged(bool)
{
    if (SecondInUse())
        ApplyHighPassChoice();
}

void ZarnexProcessingUI::FollowHighPassChoice()
{
    lowerChoicePlace = second.channel.hpf.option1.changed.connect([this](bool v) { OnHighPassSwitchChanged(v); });
    higherChoicePlace = second.channel.hpf.option2.changed.connect([this](bool v) { OnHighPassSwitchChanged(v); });
    if (SecondInUse())
        ApplyHighPassChoice();
}

// Call it last in a variant's constructor, once selector, both power columns, all seven control
// sets and the exciter's curve exist, because each pointer is dereferenced without a check. The
// selector alone is shown at once.
void ZarnexProcessingUI::AddParts()
{
    addAndMakeVisible(*selector);
    addChildComponent(*processorPower);
    addChildComponent(*eqPower);
    for (auto& set : controls)
        addChildComponent(*set);
    addChildComponent(*exciterGraph);
    // The second pass picks the model anew and reads the states after any high-pass writes
    // Update() has made.
    typePlace = type.changed.connect([this](ChannelProcessorType) {
        Update();
        UpdateVisibility(SecondInUse() ? 1 : 0);
    });
}

// Works from fixed sizes clamped to the room there is. At 735 by 346 the left column takes 277,
// the power column 109 and the gap 11, so the right part starts at 397 and is 338 wide.
void ZarnexProcessingUI::resized()
{
    const int W = getWidth();
    // The lowest 32 units belong to the bottom band, outside the display. A height of 346 gives
    // 314, and the display then runs from 8 to 314.
    const int Hp = std::max(getHeight() - 32, 0);
    topStrip = { 0, 0, W, std::min(8, Hp) };
    const int displayHeight = std::max(Hp - 8, 0);
    displayArea = { 0, 8, W, displayHeight };
    // Each width is cut from what the ones before it left, so none goes negative and a narrow page
    // loses its right part first.
    const int c = std::min(W, 277);
    const int powerWidth = std::min(W - c, 109);
    const int gap = std::min(W - c - powerWidth, 11);
    const int rightX = c + powerWidth + gap;
    const int rightWidth = W - rightX;
    logoPlate = { c / 2 - 79, 8, 158, 33 };

    // Centres the curve in the left column with its foot 15 above the display's. At the designed
    // size graphX is 21, the width 235, the height 237 and the top 62, which puts the foot at 299.
    const int graphX = (c - 234) / 2;
    const int graphHeight = std::max(std::min(displayHeight - 15, 237), 0);
    graphArea = { graphX, 8 + displayHeight - 15 - graphHeight, std::max(c - 2 * graphX, 0), graphHeight };
    // The null checks here and below let the page be laid out before the variant has filled its
    // slots; a part added later gets its bounds at the next resized().
    for (juce::Component* g :
         std::initializer_list<juce::Component*> { &highPassGraph, &deesserGraph, &noiseGateGraph, &compressorGraph,
                                                   &eqGraph, exciterGraph.get(), &panGraph, &deactivated })
        if (g != nullptr)
            g->setBounds(graphArea);
    for (auto* p : { processorPower.get(), eqPower.get() })
        if (p != nullptr)
            p->setBounds(c, 8, powerWidth, displayHeight);

    auto right = juce::Rectangle<int>(rightX, 8, rightWidth, displayHeight);
    right.removeFromTop(15);
    const int selectorHeight = std::max(std::min(displayHeight - 15, 44), 0);
    // One unit wider when the spare room is odd, so that both margins come out equal: a rightWidth
    // of 341 gives an offset of 1, a width of 339 and 1 left over on the right.
    const int selectorWidth = 338 + ((rightWidth - 338) % 2 != 0 ? 1 : 0);
    if (selector != nullptr)
        selector->setBounds(rightX + (rightWidth - 338) / 2, 23, selectorWidth, selectorHeight);
    right.removeFromTop(selectorHeight);
    for (auto& set : controls)
        if (set != nullptr)
            set->setBounds(right);

    // Line segments and ellipses are appended to a path, so without clearing each resize would
    // stack new grooves on the old ones.
    for (auto& p : grooves)
        p.clear();
    // The coordinates give the centre line and the thickness of 16 spreads 8 to each side: a line
    // at x 277 covers 269 to 285.
    const auto line = [](juce::Path& p, float x0, float y0, float x1, float y1) {
        p.addLineSegment({ x0, y0, x1, y1 }, 16.0f);
    };
    const float h = static_cast<float>(Hp);
    line(grooves[0], 277, 0, 277, 314);
    line(grooves[1], 386, 0, 386, 314);
    // The line covers y 0 to 8 and the circle 0 to 16 at the same width, so the circle's lower
    // half rounds off the groove's end.
    line(grooves[2], 483, 0, 483, 8);
    grooves[2].addEllipse(475, 0, 16, 16);
    line(grooves[3], 671, 0, 671, 8);
    grooves[3].addEllipse(663, 0, 16, 16);
    line(grooves[4], 483, h, 483, h + 8);
    line(grooves[4], 671, h, 671, h + 8);
    grooves[4].addEllipse(475, h - 8, 16, 16);
    grooves[4].addEllipse(663, h - 8, 16, 16);
}

// Later fills cover earlier ones: the dark gradient is left visible in the band below displayArea.
// Children are drawn after this, so the curves lie on top of the black plate filled last.
void ZarnexProcessingUI::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2d2d2d), 0.0f, 0.0f, juce::Colour(0xff424242), 0.0f,
                                           bounds.getBottom(), false));
    g.fillRoundedRectangle(bounds, 8.0f);
    g.setColour(juce::Colour(0xffd4d7d6));
    g.fillRect(displayArea);
    if (!topStrip.isEmpty())
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xfff5f5f5), 0.0f, 0.0f, juce::Colour(0xffd4d7d6), 0.0f,
                                               static_cast<float>(topStrip.getBottom()), false));
        g.fillRect(topStrip);
    }
    // Shading is paired with paths by index. The assertion catches a difference in count, but not
    // in order.
    static_assert(std::size(grooveFills) == std::tuple_size_v<decltype(grooves)>);
    for (size_t i = 0; i < grooves.size(); ++i)
        fillGroove(g, grooves[i], grooveFills[i].horizontal, grooveFills[i].stops);
    g.setColour(juce::Colour(0xff262813));
    g.fillRoundedRectangle(logoPlate.toFloat(), 13.0f);
    // With a plate of 158 by 33 this trims 11 from each side and 9 from top and bottom, leaving
    // 136 by 15.
    const auto logoArea = logoPlate.reduced((logoPlate.getWidth() - 135) / 2, (logoPlate.getHeight() - 15) / 2);
    logo->drawWithin(g, logoArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colour(0xff000000));
    g.fillRoundedRectangle(graphArea.toFloat(), 7.0f);
}

// --- the Mixara consoles' page ---------------------------------------------------

ZarnexProcessingMx::ZarnexProcessingMx(Property_Base<ChannelProcessorType>& processor, SyncMultiClient& client,
                                       sigslot::signal_base<sigslot::detail::null_mutex>& clickSignal,
                                       Property_Base<bool>& stereoSource, GUIInfo& gui, Property_Base<bool>& usb2,
                                       ProcessingProperties& a, ProcessingProperties& b, Property_Base<bool>& hosted,
                                       Property_Base<bool>& sixty, Clock& clock)
    : ZarnexProcessingUI(processor, a, b, sixty, clock), clicked(clickSignal), usb2Source(usb2), hostedDevice(hosted)
{
    // The slots in controls must be filled in the order of the processor type's values, which
    // UpdateVisibility uses as the index.
    selector = std::make_unique<ZarnexProcessorSelectorMx>(type, client, hostedDevice, usb2Source);
    processorPower = std::make_unique<ZarnexProcessorPowerMx>(type, first, second, hostedDevice, usb2Source);
    auto eq = std::make_unique<ZarnexEQPowerMx>(type, first, second, hostedDevice, usb2Source);
    // Needs the concrete type, so the object is moved into its plain Component pointer afterwards.
    // The virtual SecondInUse() resolves to this class here, and the references it reads were set
    // in the initialiser list.
    eq->RefreshSwitches(SecondInUse());
    eqPower = std::move(eq);
    controls[0] = std::make_unique<HighPassControlsMx>(client, sixtyHz, first, second, usb2Source, hostedDevice);
    controls[1] = std::make_unique<DeEssControlsMx>(first, second, usb2Source, hostedDevice);
    controls[2] = std::make_unique<NoiseGateControlsMx>(first, second, usb2Source, hostedDevice);
    controls[3] = std::make_unique<CompressorControlsMx>(first, second, usb2Source, hostedDevice);
    controls[4] = std::make_unique<EQControlsMx>(gui, first, second, usb2Source, hostedDevice, clock);
    controls[5] = std::make_unique<ExciterControlsMx>(first, second, usb2Source, hostedDevice);
    controls[6] = std::make_unique<PanningControlsMx>(stereoSource, first, usb2Source, hostedDevice);
    exciterGraph = std::make_unique<ExciterGraphNonAudioMx>(first, second, usb2Source, hostedDevice);

    // The true flag covers nested children too, so a press on any control inside these parts also
    // reaches this page's mouseDown.
    for (juce::Component* c : { selector.get(), processorPower.get(), eqPower.get() })
        c->addMouseListener(this, true);
    for (auto& set : controls)
        set->addMouseListener(this, true);
    for (juce::Component* g :
         std::initializer_list<juce::Component*> { &highPassGraph, &deesserGraph, &noiseGateGraph, &compressorGraph,
                                                   &eqGraph, exciterGraph.get(), &panGraph })
        g->addMouseListener(this, true);

    AddParts();

    // Either input can change which model is in use, so both start a full rebind.
    hostedPlace = hostedDevice.changed.connect([this](bool) { Update(); });
    usb2Place = usb2Source.changed.connect([this](bool) { Update(); });
    panGraph.stereo.set(stereoSource.get());
    stereoPlace = stereoSource.changed.connect([this](bool s) { panGraph.stereo.setAlways(s); });
}

ZarnexProcessingMx::~ZarnexProcessingMx()
{
    for (auto* c : { &usb2Place, &panLeftPlace, &panRightPlace, &hostedPlace, &stereoPlace })
        c->disconnect();
}

// Takes a number for this run and compares it after each step that can set off listeners. If one
// of them starts another Update(), say run 6 inside run 5, run 5 finds rebinds at 6 and stops,
// leaving the bindings run 6 made.
void ZarnexProcessingMx::Update()
{
    const unsigned run = ++rebinds;
    const bool useSecond = usb2Source.get() && hostedDevice.get();
    ZarnexProcessingUI::Update(useSecond);
    // Going on after a nested run would use an outdated useSecond and put followers of the wrong
    // model into statePlaces.
    if (run != rebinds)
        return;
    if (useSecond)
    {
        // The curve is already linked by now, so it follows this write. With sixtyHz set the two
        // choice switches are not followed, and would not replace the 60. The flag is read at each
        // rebind, not followed here.
        if (sixtyHz.get())
            second.channel.hpf.frequency.set(60.0f);
        else
            FollowHighPassChoice();
        // A write above may have started a rebind of its own; it holds.
        if (run != rebinds)
            return;
    }
    // The base class follows pan alone; this variant adds the left and right values, again from
    // the channel's model.
    panLeftPlace = first.channel.panning.panL.changed.connect([this](float) { RefreshPanningGraph(); });
    panRightPlace = first.channel.panning.panR.changed.connect([this](float) { RefreshPanningGraph(); });
    FollowStates(useSecond ? second.channel : first.channel, true, false);
}

// Runs for presses on the page itself and, through the listeners added in the constructor, for
// those on its parts. The event is not used, so receivers cannot tell where the press fell.
void ZarnexProcessingMx::mouseDown(const juce::MouseEvent&)
{
    if (!clicked.blocked())
        clicked();
}

// --- the streaming console's page -------------------------------------------------

ZarnexProcessingTd::ZarnexProcessingTd(SyncMultiClient& client, Property_Base<int>& channelNumber,
                                       Property_Base<ChannelProcessorType>& processor, ProcessingProperties& a,
                                       ProcessingProperties& b, Property_Base<bool>& sixty, GUIInfo& gui, Clock& clock)
    : ZarnexProcessingUI(processor, a, b, sixty, clock), channel(channelNumber)
{
    juce::ignoreUnused(client); // the streaming console's gate set keeps no console values of its own
    selector = std::make_unique<ZarnexProcessorSelectorTd>(type, channel);
    processorPower = std::make_unique<ZarnexProcessorPowerTd>(type, first, second, channel);
    eqPower = std::make_unique<ZarnexEQPowerTd>(type, first, second, channel);
    controls[0] = std::make_unique<HighPassControlsTd>(channel, first, second, sixtyHz);
    controls[1] = std::make_unique<DeEssControlsTd>(channel, first, second);
    controls[2] = std::make_unique<NoiseGateControlsTd>(channel, first, second);
    controls[3] = std::make_unique<CompressorControlsTd>(channel, first, second);
    controls[4] = std::make_unique<EQControlsTd>(gui, channel, first, second, clock);
    controls[5] = std::make_unique<ExciterControlsTd>(channel, first, second);
    controls[6] = std::make_unique<PanningControlsTd>(channel, first);
    exciterGraph = std::make_unique<ExciterGraphNonAudioTd>(channel, first, second);

    AddParts();

    // The test for 6 has to agree with SecondInUse(), or this pass would read its states from a
    // different model than the one just bound.
    channelPlace = channel.changed.connect([this](int c) {
        Update();
        UpdateVisibility(c == 6 ? 1 : 0);
    });
}

// Cut here, while this class is still whole, because the slot calls its Update().
ZarnexProcessingTd::~ZarnexProcessingTd()
{
    channelPlace.disconnect();
}

// Uses the same run counter as the other variant, but follows fewer states on the second model:
// all but de-esser, equaliser and panning with sixtyHz set, and the high-pass switch alone without
// it.
void ZarnexProcessingTd::Update()
{
    const unsigned run = ++rebinds;
    const bool useSecond = SecondInUse();
    ZarnexProcessingUI::Update(useSecond);
    if (run != rebinds)
        return;
    if (!useSecond)
    {
        FollowStates(first.channel, true, false);
        return;
    }
    if (sixtyHz.get())
    {
        // The write can start a nested rebind, hence the check before the state slots are filled.
        second.channel.hpf.frequency.set(60.0f);
        if (run == rebinds)
            FollowStates(second.channel, false, false);
        return;
    }
    FollowHighPassChoice();
    // FollowHighPassChoice may itself have written a frequency and set off a newer run, in which
    // case that run's followers stay.
    if (run == rebinds)
        FollowStates(second.channel, false, true);
}
