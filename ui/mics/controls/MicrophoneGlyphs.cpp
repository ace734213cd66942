/*
 * Turns one of three SVG texts, chosen by input number, into a white microphone drawable. Each
 * call parses the text anew and gives the caller a drawable of its own.
 */
#include "ui/mics/controls/MicrophoneGlyphs.h"

#include "ui/common/SvgDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string_view>

namespace {

// Drawn in black, shown in white.
constexpr std::string_view microphone =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="28" viewBox="0 0 19 28">
<rect x="5" y="0" width="9" height="17" rx="4.5" fill="#000000"/>
<path d="M2 12 v1.5 a7.5 7.5 0 0 0 15 0 V12" fill="none" stroke="#000000" stroke-width="2"/>
<rect x="8.5" y="21" width="2" height="5" fill="#000000"/>
<rect x="5" y="26" width="9" height="2" fill="#000000"/>
</svg>)";

// The microphone is drawn smaller than the plain one and ends before x 15, which leaves the right
// side for the digit from x 19.
constexpr std::string_view microphoneOne =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="23" viewBox="0 0 27 23">
<rect x="4" y="0" width="7.5" height="14" rx="3.75" fill="#000000"/>
<path d="M1.5 10 v1.2 a6.25 6.25 0 0 0 12.5 0 V10" fill="none" stroke="#000000" stroke-width="1.7"/>
<rect x="6.9" y="17.5" width="1.7" height="4" fill="#000000"/>
<rect x="4" y="21.5" width="7.5" height="1.5" fill="#000000"/>
<path d="M19 6 l3 -3 h1.8 v17 h-2.2 v-13.4 l-1.6 1.6 z" fill="#000000"/>
</svg>)";

// The same microphone in a picture 5 wider, since the 2 needs more room than the 1.
constexpr std::string_view microphoneTwo =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="23" viewBox="0 0 32 23">
<rect x="4" y="0" width="7.5" height="14" rx="3.75" fill="#000000"/>
<path d="M1.5 10 v1.2 a6.25 6.25 0 0 0 12.5 0 V10" fill="none" stroke="#000000" stroke-width="1.7"/>
<rect x="6.9" y="17.5" width="1.7" height="4" fill="#000000"/>
<rect x="4" y="21.5" width="7.5" height="1.5" fill="#000000"/>
<path d="M20 7.5 a4.5 4.5 0 1 1 8 2.8 l-5.2 7.5 h5.7 v2.2 h-9 v-1.6 l6.5 -9.2 a2.3 2.3 0 1 0 -3.8 -1.7 z" fill="#000000"/>
</svg>)";

} // namespace

std::unique_ptr<juce::Drawable> createMicrophoneGlyph(int input)
{
    auto glyph = createDrawableFromSvg(input == 1 ? microphoneOne : input == 2 ? microphoneTwo : microphone);
    // Only pure black is replaced, so a shape added in another colour would keep it. A null from
    // the parser is returned as it is.
    if (glyph != nullptr)
        glyph->replaceColour(juce::Colours::black, juce::Colours::white);
    return glyph;
}
