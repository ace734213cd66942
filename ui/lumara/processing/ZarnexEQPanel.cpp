/*
 * Builds three filter bands from one table and ties each band's properties to its switch, its
 * rotaries and the drawn curve. The constructor makes the controls and fills the lists `bands` and
 * `bindings`, which layout, linking and enabling then work from. Connect attaches the controls to
 * the properties and brings the switches up to date. A band's rotaries accept edits only with both
 * the panel's power and that band's switch on, which UpdateEnables works out afresh whenever it is
 * called.
 */
#include "ui/lumara/processing/ZarnexEQPanel.h"

#include "common/ThreadChecks.h"
#include "ui/processing/CurveGraphs.h"
#include "ui/processing/ParameterRotary.h"
#include "ui/processing/ParameterRotaryWithHold.h"
#include "ui/processing/ToggleWithHold.h"

#include <algorithm>

ZarnexEQPanel::ZarnexEQPanel(juce::Font f, Clock& clock) : ZarnexGraphPanel(std::move(f))
{
    graph = std::make_unique<EqGraph>(juce::Colour(curveColour));
    bandToggles = std::make_unique<BandTogglesContainer>();

    // A row of references to the panel's own members, so that the loop below can create and wire a
    // band in place. It lives only during construction; whatever must outlast it takes plain
    // pointers.
    struct Made
    {
        std::unique_ptr<ToggleWithHold>& toggle;
        juce::Label& label;
        std::unique_ptr<FrequencyRotary>& frequencyRotary;
        std::unique_ptr<ParameterRotaryWithHold>& gainRotary;
        std::unique_ptr<ParameterRotaryWithHold>& qRotary;
        const char *letter, *prefix;
        float lowest, highest;
        Property_Base<bool>& on;
        Property_Base<float>&frequency, &gain, &q;
        Property_Base<bool>& graphOn;
        Property_Base<float>&graphFrequency, &graphGain, &graphQ;
    };
    Made made[] = {
        { highToggle, highLabel, highFrequencyRotary, highGainRotary, highQRotary, "H", "HIGH", 2000.0f, 12000.0f,
          highOn, highFrequency, highGain, highQ, graph->highOn, graph->highFrequency, graph->highGain, graph->highQ },
        { midToggle, midLabel, midFrequencyRotary, midGainRotary, midQRotary, "M", "MID", 200.0f, 2000.0f, midOn,
          midFrequency, midGain, midQ, graph->midOn, graph->midFrequency, graph->midGain, graph->midQ },
        { lowToggle, lowLabel, lowFrequencyRotary, lowGainRotary, lowQRotary, "L", "LOW", 20.0f, 200.0f, lowOn,
          lowFrequency, lowGain, lowQ, graph->lowOn, graph->lowFrequency, graph->lowGain, graph->lowQ },
    };
    for (auto& m : made)
    {
        const juce::String prefix(m.prefix);
        Add(m.frequencyRotary, MakeFrequencyRotary(prefix + " BELL", "Hz", m.lowest, m.highest));
        Add(m.gainRotary, MakeParameterRotaryWithHold(prefix + " GAIN", "dB", -12.0f, 12.0f, clock));
        Add(m.qRotary, MakeParameterRotaryWithHold(prefix + " Q", "", 0.1f, 10.0f, clock));
        // Gain and Q are given the same bounds, so just one may show. Gain comes first, and the
        // two links below make a hold swap them either way.
        m.qRotary->setVisible(false);
        LinkHoldRotaries(*m.gainRotary, *m.qRotary);
        LinkHoldRotaries(*m.qRotary, *m.gainRotary);

        m.toggle = std::make_unique<ToggleWithHold>(nullptr, 0, clock);
        m.toggle->onColour = juce::Colour(curveColour);
        // The pointer is copied out because the handler outlives `m`. The click changes the
        // property, and the switch then follows through the link made in Connect.
        auto* on = &m.on;
        m.toggle->onClick = [on] { on->set(!on->get()); };
        m.label.setText(m.letter, juce::dontSendNotification);
        m.label.setFont(font.withHeight(16.0f));
        m.label.setJustificationType(juce::Justification::centredRight);
        bandToggles->addAndMakeVisible(m.label);
        bandToggles->addAndMakeVisible(*m.toggle);

        // The curve follows the record, connected or not.
        Feed(m.frequency, m.graphFrequency);
        Feed(m.gain, m.graphGain);
        Feed(m.q, m.graphQ);
        Feed(m.on, m.graphOn);

        bands.push_back(
            { &m.on, m.toggle.get(), &m.label, m.frequencyRotary.get(), m.gainRotary.get(), m.qRotary.get() });
    }
    // Stored in the record's order: low, mid, high.
    for (auto it = std::rbegin(made); it != std::rend(made); ++it)
    {
        bindings.push_back({ &it->frequency, it->frequencyRotary.get(), {} });
        bindings.push_back({ &it->gain, it->gainRotary.get(), {} });
        bindings.push_back({ &it->q, it->qRotary.get(), {} });
    }

    addAndMakeVisible(*graph);
    addAndMakeVisible(*bandToggles);
    UpdateEnables();
}

ZarnexEQPanel::~ZarnexEQPanel() = default;

void ZarnexEQPanel::BandTogglesContainer::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(fillColour));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    g.setColour(juce::Colour(outlineColour));
    // The line is 2 wide and centred on its path, so a rectangle 1 pixel in keeps its outer half
    // inside the component.
    g.drawRoundedRectangle(1.0f, 1.0f, static_cast<float>(std::max(getWidth() - 2, 0)),
                           static_cast<float>(std::max(getHeight() - 2, 0)), 4.0f, 2.0f);
}

void ZarnexEQPanel::LayoutGraph(juce::Rectangle<int> area)
{
    graph->setBounds(area);
    const int w = std::max(area.getWidth() - 8, 0);
    // The strip sits over the foot of the graph, 36 high with 3 pixels under it: in an area 200
    // high it runs from 161 to 197 below the area's top. In an area under 39 high it starts at the
    // top instead.
    bandToggles->setBounds(area.getX() + 4, area.getY() + std::max(area.getHeight() - 39, 0), w,
                           std::min(36, area.getHeight()));
    const int d = w / 6;
    int x = 0;
    // Hands out the next width from the left and clips it at w. With w at 300 each column is 50,
    // so labels start at 0, 100 and 200 and switches at 50, 150 and 250.
    const auto column = [&](int width) {
        const int at = std::min(x, w), cut = std::min(width, std::max(w - at, 0));
        x = at + cut;
        return std::pair { at, cut };
    };
    // Low, mid, high from the left: label, then switch, a column each.
    for (auto it = bands.rbegin(); it != bands.rend(); ++it)
    {
        const auto [labelX, labelW] = column(d);
        it->label->setBounds(labelX, 6, labelW, 24);
        const auto [toggleX, toggleW] = column(d);
        it->toggle->setBounds(toggleX, 6, std::min(toggleW, 24), 24);
    }
}

void ZarnexEQPanel::LayoutControls(juce::Rectangle<int> area)
{
    const int w = area.getWidth(), h = area.getHeight();
    int y = 0;
    for (const auto& b : bands)
    {
        const int rowH = std::min(rowHeight, std::max(h - y, 0));
        const int frequencyW = std::min(w, columnWidth);
        const int gap = std::min(std::max(w - frequencyW, 0), columnGap);
        const int shareX = frequencyW + gap;
        const int shareW = std::min(std::max(w - shareX, 0), columnWidth);
        b.frequency->setBounds(area.getX(), area.getY() + y, frequencyW, rowH);
        b.gain->setBounds(area.getX() + shareX, area.getY() + y, shareW, rowH);
        b.q->setBounds(area.getX() + shareX, area.getY() + y, shareW, rowH);
        // y stops at h, so rows that no longer fit get a height of zero instead of falling outside
        // the area.
        y = std::min(y + rowH + rowGap, h);
    }
}

void ZarnexEQPanel::Connect(bool on)
{
    ZarnexBasePanel::Connect(on);
    bandLinks.clear();
    ConnectBindings(on);
    if (!on)
        return;
    for (const auto& b : bands)
        bandLinks.emplace_back(b.on->changed.connect([this, toggle = b.toggle](bool v) {
            toggle->setToggleState(v, juce::dontSendNotification);
            UpdateEnables();
        }));
    for (const auto& b : bands)
    {
        // The links tell of later changes only, so the present states are copied here, quietly,
        // without counting as a click.
        b.toggle->setToggleState(b.on->get(), juce::dontSendNotification);
        UpdateEnables();
    }
}

// The argument is ignored: UpdateEnables reads `power`, which must hold the new state by now.
void ZarnexEQPanel::OnPowerChanged(bool)
{
    repaint();
    UpdateEnables();
}

void ZarnexEQPanel::UpdateEnables()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool on = power.get();
    graph->setVisible(on);
    for (const auto& b : bands)
    {
        b.toggle->setEnabled(on);
        b.toggle->setAlpha(on ? 1.0f : 0.5f);
        b.label->setAlpha(on ? 1.0f : 0.5f);
        // With power on and the mid band off, the mid switch can still be pressed while its three
        // rotaries are disabled.
        const bool editable = on && b.on->get();
        for (auto* r : { b.frequency, static_cast<ParameterRotary*>(b.gain), static_cast<ParameterRotary*>(b.q) })
            r->setEnabled(editable);
    }
    repaint();
}

// Works one way, so the constructor calls it twice per pair. Connect does not clear holdLinks: the
// swap works for as long as the panel lives.
void ZarnexEQPanel::LinkHoldRotaries(ParameterRotaryWithHold& first, ParameterRotaryWithHold& second)
{
    holdLinks.emplace_back(first.onHold.connect([&first, &second] {
        first.setVisible(false);
        second.setVisible(true);
    }));
}
