/*
 * Gives the control sets their switch between two models, and their knobs a common style and
 * layout. A set hands followChoice a function that rebinds its links; it runs at once and again at
 * each change of the choice. The free functions keep no state, so the pan controls use them
 * without deriving from ProcessorControlSet.
 */
#include "ui/console/processing/controls/ProcessorControlSet.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"

#include <algorithm>
#include <string_view>

namespace {

// A ridged knob face of our own, 61 x 61.
constexpr std::string_view knobFaceSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="61" height="61" viewBox="0 0 61 61">
<defs><radialGradient id="cap" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#6A6A6A"/><stop offset="1" stop-color="#2A2A2A"/></radialGradient>
<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#505050"/><stop offset="1" stop-color="#151515"/></linearGradient></defs>
<circle cx="30.5" cy="30.5" r="30" fill="url(#rim)"/>
<g stroke="#1A1A1A" stroke-width="1.4">
<line x1="30.5" y1="1" x2="30.5" y2="6"/><line x1="30.5" y1="55" x2="30.5" y2="60"/>
<line x1="1" y1="30.5" x2="6" y2="30.5"/><line x1="55" y1="30.5" x2="60" y2="30.5"/>
<line x1="9.6" y1="9.6" x2="13.2" y2="13.2"/><line x1="47.8" y1="47.8" x2="51.4" y2="51.4"/>
<line x1="9.6" y1="51.4" x2="13.2" y2="47.8"/><line x1="47.8" y1="13.2" x2="51.4" y2="9.6"/></g>
<circle cx="30.5" cy="30.5" r="23" fill="url(#cap)"/>
<rect x="29" y="9" width="3" height="13" rx="1.5" fill="#BDFF00"/></svg>)svg";

} // namespace

ProcessorControlSet::ProcessorControlSet(ProcessingProperties& channel, ProcessingProperties& hosted,
                                         std::unique_ptr<BundleChoice> rule)
    : channelModel(channel), hostedModel(hosted), choice(std::move(rule))
{
    setOpaque(false);
}

void ProcessorControlSet::followChoice(std::function<void()> rebind)
{
    // choiceLink is declared after choice and so is destroyed before it; the link never outlasts
    // the signal it listens to.
    choiceLink = choice->changed.connect([rebind](bool) { rebind(); });
    rebind();
}

void StyleRotary(ParameterRotary& rotary)
{
    rotary.knobColour = juce::Colour(0xff414141);
    rotary.arcColour = juce::Colour(0xffbdff00);
    rotary.baseColour = juce::Colour(0xff000000);
    rotary.trackColour = juce::Colour(0xff000000);
    rotary.nameLabel.setFont(getAppFont(1, 16.0f));
    rotary.nameLabel.setColour(juce::Label::textColourId, juce::Colour(0xff121212));
    rotary.valueLabel.setFont(getAppFont(0, 16.0f));
    rotary.valueLabel.setColour(juce::Label::textColourId, juce::Colour(0xff6b6b6b));
    rotary.icon = createDrawableFromSvg(knobFaceSvg);
    rotary.repaint();
}

std::array<ControlGridRow, 3> controlGrid(int width, int height)
{
    const int w = std::max(width, 0);
    // Space is handed out from the top until it runs out. A height of 214 holds everything: 18
    // above, three rows of 58 and two gaps of 11. At 100 the rows get 58, 13 and 0. An odd width
    // gives its spare pixel to the right cell.
    int remaining = std::max(height, 0);
    int y = std::min(remaining, 18);
    remaining -= y;
    const int left = w / 2;
    std::array<ControlGridRow, 3> rows;
    for (auto& row : rows)
    {
        const int h = std::min(remaining, 58);
        row = { { 0, y, left, h }, { left, y, w - left, h } };
        y += h;
        remaining -= h;
        const int gap = std::min(remaining, 11);
        y += gap;
        remaining -= gap;
    }
    return rows;
}

void showOnState(juce::Component& c, bool on)
{
    c.setEnabled(on);
    const float alpha = on ? 1.0f : 0.4f;
    // JUCE keeps alpha in 8 bits. 0.4 is exactly 102/255 and reads back unchanged, so the test
    // holds; a value such as 0.45 would read back different and be set again at each call.
    if (c.getAlpha() != alpha)
        c.setAlpha(alpha);
}
