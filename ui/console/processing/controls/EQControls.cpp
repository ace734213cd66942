/*
 * Runs the three-band equaliser knobs, with two independent sets of links. The value and on-flag
 * links belong to current() and are rebuilt by UpdateChains; the mode links belong to the GUI node
 * and last as long as the component. Mouse events from the gain and Q knobs arrive here through
 * listeners: a press arms flipFunction and the timer, and a drag, a release or the timeout ends
 * the wait. A flip only sets the mode property, whose change signal then makes ShowMode swap the
 * two knobs.
 */
#include "ui/console/processing/controls/EQControls.h"

namespace {

using Mode = MxSyncTypes::EqParam::EQParamMode;

// One band's captions and frequency range in Hz. The array below must keep the order of bands,
// since the constructor pairs the two by index.
struct BandTable
{
    const char* frequencyName;
    float low, high;
    const char* gainName;
    const char* qName;
};

// Low, mid, high.
constexpr BandTable bandTable[] = {
    { "LOW BELL", 20.0f, 200.0f, "LOW GAIN", "LOW Q" },
    { "MID BELL", 200.0f, 2000.0f, "MID GAIN", "MID Q" },
    { "HIGH BELL", 2000.0f, 12000.0f, "HIGH GAIN", "HIGH Q" },
};

} // namespace

EQControlsBase::EQControlsBase(GUIInfo& guiInfo, ProcessingProperties& channel, ProcessingProperties& hosted,
                               std::unique_ptr<BundleChoice> rule, Clock& clock)
    : ProcessorControlSet(channel, hosted, std::move(rule)),
      gui(guiInfo),
      flipFunction([] {}),
      holdTimer(clock, [this] { timerCallback(); })
{
    for (std::size_t i = 0; i < bands.size(); ++i)
    {
        const auto& t = bandTable[i];
        bands[i].frequency = MakeFrequencyRotary(t.frequencyName, "Hz", t.low, t.high);
        bands[i].gain = MakeParameterRotaryWithHold(t.gainName, "dB", -12.0f, 12.0f, clock);
        bands[i].q = MakeParameterRotaryWithHold(t.qName, {}, 0.1f, 10.0f, clock);
    }
    for (auto& b : bands)
        for (ParameterRotary* knob :
             { static_cast<ParameterRotary*>(b.frequency.get()), static_cast<ParameterRotary*>(b.gain.get()),
               static_cast<ParameterRotary*>(b.q.get()) })
            StyleRotary(*knob);
    for (auto& b : bands)
    {
        // The true argument also delivers events from components nested inside the knob, which is
        // why KnobOf has to climb the parent chain.
        b.gain->addMouseListener(this, true);
        b.q->addMouseListener(this, true);
        addAndMakeVisible(*b.frequency);
        // Gain and Q start hidden; the ShowMode call below reveals the one that the band's mode
        // selects.
        addChildComponent(*b.gain);
        addChildComponent(*b.q);
    }
    for (int band = 0; band < 3; ++band)
    {
        ShowMode(band);
        modeLinks[static_cast<std::size_t>(band)] = ModeOf(band).changed.connect(
            [this, band](Mode) { ShowMode(band); });
    }
    followChoice([this] { UpdateChains(); });
}

EQControlsBase::~EQControlsBase()
{
    DisconnectChains();
    // DisconnectChains leaves the mode links alone, and their callbacks capture this, so they are
    // dropped here.
    for (auto& c : modeLinks)
        c.disconnect();
    ResetMouseTimer();
    for (auto& b : bands)
    {
        b.gain->removeMouseListener(this);
        b.q->removeMouseListener(this);
    }
}

Property_Base<Mode>& EQControlsBase::ModeOf(int band)
{
    return band == 0 ? gui.low() : band == 1 ? gui.mid() : gui.high();
}

void EQControlsBase::ShowMode(int band)
{
    const int m = static_cast<int>(ModeOf(band).get());
    auto& b = bands[static_cast<std::size_t>(band)];
    // Mode 0 shows the gain and mode 1 the Q. The comparisons are separate, so any other value
    // hides both.
    b.gain->setVisible(m == 0);
    b.q->setVisible(m == 1);
}

void EQControlsBase::DisconnectChains()
{
    links.clear();
    for (auto& c : onLinks)
        c.disconnect();
}

void EQControlsBase::UpdateChains()
{
    DisconnectChains();
    auto& eq = current().eq;
    // Rows follow the order of bands and columns the order frequency, gain, Q; the loop below
    // relies on both.
    const std::array<std::array<Property_Base<float>*, 3>, 3> values = { {
        { &eq.lowShelf, &eq.lowGain, &eq.lowQ },
        { &eq.midBell, &eq.midGain, &eq.midQ },
        { &eq.highBell, &eq.highGain, &eq.highQ },
    } };
    for (std::size_t i = 0; i < bands.size(); ++i)
    {
        chain(*values[i][0], bands[i].frequency->value, &links);
        chain(*values[i][1], bands[i].gain->value, &links);
        chain(*values[i][2], bands[i].q->value, &links);
    }
    std::size_t n = 0;
    // The overall flag and the three band flags share one handler that recomputes every band, so
    // it doesn't matter which of them changed.
    for (auto* flag : { &eq.on, &eq.lowOn, &eq.midOn, &eq.highOn })
        onLinks[n++] = flag->changed.connect([this](bool) { UpdateBandStates(); });
    UpdateBandStates();
}

void EQControlsBase::UpdateBandStates()
{
    auto& eq = current().eq;
    const bool on[] = { eq.lowOn.get(), eq.midOn.get(), eq.highOn.get() };
    for (std::size_t i = 0; i < bands.size(); ++i)
    {
        // A band is active only when the whole equaliser and the band itself are on: with eq.on
        // true and midOn false, just the three mid knobs show as off.
        const bool active = eq.on.get() && on[i];
        showOnState(*bands[i].frequency, active);
        showOnState(*bands[i].gain, active);
        showOnState(*bands[i].q, active);
    }
}

std::pair<int, int> EQControlsBase::KnobOf(const juce::MouseEvent& e) const
{
    // Climbs from the component that was hit until it meets a gain or Q knob. Reaching this
    // component, or running out of parents, means the press was elsewhere.
    for (auto* c = e.eventComponent; c != nullptr && c != this; c = c->getParentComponent())
        for (int i = 0; i < 3; ++i)
        {
            const auto& b = bands[static_cast<std::size_t>(i)];
            if (c == b.gain.get())
                return { i, 0 };
            if (c == b.q.get())
                return { i, 1 };
        }
    return { -1, 0 };
}

void EQControlsBase::mouseDown(const juce::MouseEvent& e)
{
    const auto [band, knob] = KnobOf(e);
    // The target mode is the opposite of the pressed knob, fixed at press time: holding a gain
    // knob (0) prepares mode 1, the Q. The init capture of band is needed because C++17 lambdas
    // can't capture a structured binding directly.
    if (band >= 0)
        flipFunction = [this, band = band, next = knob == 0 ? 1 : 0] { ModeOf(band).set(static_cast<Mode>(next)); };
    holdTime = 0;
    holdTimer.start(tickMs);
}

void EQControlsBase::timerCallback()
{
    // The test comes before the addition. After 34 ticks holdTime is 34 × 30 = 1020, so the 35th
    // tick is the first to pass 1000 and flips at 1050 ms.
    if (holdTime > 1000)
    {
        // Stopped before the flip, so one press flips at most once however long it is held.
        holdTimer.stop();
        holdTime = 0;
        flipFunction();
        return;
    }
    holdTime += tickMs;
}

void EQControlsBase::mouseDrag(const juce::MouseEvent& e)
{
    // Six pixels of travel count as turning the knob, which cancels the pending flip; smaller
    // jitter doesn't.
    if (e.getDistanceFromDragStart() >= 6)
        ResetMouseTimer();
}

void EQControlsBase::mouseUp(const juce::MouseEvent&)
{
    ResetMouseTimer();
}

void EQControlsBase::ResetMouseTimer()
{
    holdTimer.stop();
    holdTime = 0;
    // Replaced by an empty function rather than null, because timerCallback calls it without a
    // check, even for a press that hit no gain or Q knob.
    flipFunction = [] {};
}

void EQControlsBase::mouseDoubleClick(const juce::MouseEvent& e)
{
    const auto [band, knob] = KnobOf(e);
    // No need to read the current mode: only the visible knob can be clicked, so naming the other
    // one is a toggle.
    if (band >= 0)
        ModeOf(band).set(static_cast<Mode>(knob == 0 ? 1 : 0));
}

void EQControlsBase::resized()
{
    const auto grid = controlGrid(getWidth(), getHeight());
    // Rows from the top: high, mid, low.
    for (std::size_t row = 0; row < 3; ++row)
    {
        // Bands are stored low first but drawn high first, so row 0 takes bands[2].
        auto& b = bands[2 - row];
        b.frequency->setBounds(grid[row].first);
        b.gain->setBounds(grid[row].second);
        // Same rectangle as the gain knob, since the mode shows at most one of the two.
        b.q->setBounds(grid[row].second);
    }
}

EQControlsMx::EQControlsMx(GUIInfo& gui, ProcessingProperties& channel, ProcessingProperties& hosted,
                           Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported, Clock& clock)
    : EQControlsBase(gui, channel, hosted, std::make_unique<BundleChoice>(hostedSupported, usb2Selected), clock)
{
}

EQControlsTd::EQControlsTd(GUIInfo& gui, Property_Base<int>& selectedInput, ProcessingProperties& channel,
                           ProcessingProperties& hosted, Clock& clock)
    : EQControlsBase(gui, channel, hosted, std::make_unique<BundleChoice>(selectedInput), clock)
{
}
