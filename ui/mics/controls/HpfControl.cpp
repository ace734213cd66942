#include "ui/mics/controls/HpfControl.h"

#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/mics/controls/SettingsButton.h"

#include <algorithm>
#include <string_view>

namespace {

// Drawn in black, shown in white.
constexpr std::string_view hpfMicrophone =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="28" viewBox="0 0 19 28">
<rect x="5" y="0" width="9" height="17" rx="4.5" fill="#000000"/>
<path d="M2 12 v1.5 a7.5 7.5 0 0 0 15 0 V12" fill="none" stroke="#000000" stroke-width="2"/>
<rect x="8.5" y="21" width="2" height="5" fill="#000000"/>
<rect x="5" y="26" width="9" height="2" fill="#000000"/>
</svg>)";

constexpr std::string_view hpfMicrophoneOne =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="23" viewBox="0 0 27 23">
<rect x="4" y="0" width="7.5" height="14" rx="3.75" fill="#000000"/>
<path d="M1.5 10 v1.2 a6.25 6.25 0 0 0 12.5 0 V10" fill="none" stroke="#000000" stroke-width="1.7"/>
<rect x="6.9" y="17.5" width="1.7" height="4" fill="#000000"/>
<rect x="4" y="21.5" width="7.5" height="1.5" fill="#000000"/>
<path d="M19 6 l3 -3 h1.8 v17 h-2.2 v-13.4 l-1.6 1.6 z" fill="#000000"/>
</svg>)";

constexpr std::string_view hpfMicrophoneTwo =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="23" viewBox="0 0 32 23">
<rect x="4" y="0" width="7.5" height="14" rx="3.75" fill="#000000"/>
<path d="M1.5 10 v1.2 a6.25 6.25 0 0 0 12.5 0 V10" fill="none" stroke="#000000" stroke-width="1.7"/>
<rect x="6.9" y="17.5" width="1.7" height="4" fill="#000000"/>
<rect x="4" y="21.5" width="7.5" height="1.5" fill="#000000"/>
<path d="M20 7.5 a4.5 4.5 0 1 1 8 2.8 l-5.2 7.5 h5.7 v2.2 h-9 v-1.6 l6.5 -9.2 a2.3 2.3 0 1 0 -3.8 -1.7 z" fill="#000000"/>
</svg>)";

// The filter slope, and for 75 and 150 Hz the slope over its frequency,
// drawn in the template grey.
constexpr std::string_view filterOff =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="8" viewBox="0 0 19 8">
<path d="M0.75 7.5 Q2.5 0.75 7.5 0.75 H19" fill="none" stroke="#666666" stroke-width="1.5"/>
</svg>)";

constexpr std::string_view filter75 =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="13" viewBox="0 0 20 13">
<path d="M0.75 6.5 Q2.5 0.75 7.5 0.75 H20" fill="none" stroke="#666666" stroke-width="1.5"/>
<path d="M10 5.5 H13.5 L11 12.5" fill="none" stroke="#666666" stroke-width="1.3"/>
<path d="M19 5.5 H15.5 V8.6 H17.2 Q19 8.6 19 10.5 Q19 12.4 17.2 12.4 H15.3" fill="none" stroke="#666666"
 stroke-width="1.3"/>
</svg>)";

constexpr std::string_view filter150 =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="13" viewBox="0 0 24 13">
<path d="M0.75 6.5 Q2.5 0.75 7.5 0.75 H24" fill="none" stroke="#666666" stroke-width="1.5"/>
<path d="M9.6 6.8 L11.4 5.5 V12.5" fill="none" stroke="#666666" stroke-width="1.3"/>
<path d="M17 5.5 H13.5 V8.6 H15.2 Q17 8.6 17 10.5 Q17 12.4 15.2 12.4 H13.3" fill="none" stroke="#666666"
 stroke-width="1.3"/>
<ellipse cx="21.2" cy="9" rx="1.8" ry="3.4" fill="none" stroke="#666666" stroke-width="1.3"/>
</svg>)";

std::string_view hpfGlyphOf(int input)
{
    switch (input)
    {
        case 1: return hpfMicrophoneOne;
        case 2: return hpfMicrophoneTwo;
        default: return hpfMicrophone;
    }
}

} // namespace

HpfControl::HpfControl(int inputGlyph)
    : ColouredDrawableButton(insetRoundedRectangle),
      input(inputGlyph),
      glyph(createDrawableFromSvg(hpfGlyphOf(inputGlyph)))
{
    setButtonStyle(juce::DrawableButton::ImageAboveTextLabel);
    setClickingTogglesState(true);
    setColours(juce::Colour(0xff444548), juce::Colour(0xff65c979), juce::Colour(0x00000000), juce::Colour(0xff212121));
    if (glyph != nullptr)
        glyph->replaceColour(juce::Colours::black, juce::Colours::white);
}

HpfControl::~HpfControl() = default;

std::unique_ptr<juce::Drawable> HpfControl::createFilterIcon(int setting)
{
    if (setting < 0 || setting > 2)
        return nullptr;
    const std::string_view svgs[] = { filterOff, filter75, filter150 };
    auto icon = createDrawableFromSvg(svgs[setting]);
    if (icon != nullptr)
        icon->replaceColour(juce::Colour(0xff666666), setting == 0 ? juce::Colour(0xff848484) : GetUIColour(24));
    return icon;
}

void HpfControl::showSetting(int setting)
{
    if (auto icon = createFilterIcon(setting))
    {
        const auto none = juce::Colours::transparentBlack;
        const auto copy = icon->createCopy();
        SetDrawableButtonImages(*this, copy, icon, none, none, none);
    }
    else
    {
        const juce::DrawablePath empty; // a value without a drawing shows none
        setImages(&empty);
    }
    edgeIndentProportion.set(setting == 0 ? 0.3f : 0.25f);
    repaint();
}

void HpfControl::paintButton(juce::Graphics& g, bool /*highlighted*/, bool down)
{
    ColouredDrawableButton::paintButton(g, false, down);
    const int h = getHeight();
    const int top = std::min(h, 32);
    const int free = std::min(h - top, 10);
    const int band = h - top - free;
    if (glyph != nullptr && band > 0 && getWidth() > 0)
        glyph->drawWithin(g, juce::Rectangle<int>(0, top, getWidth(), band).toFloat(),
                          juce::RectanglePlacement::centred, 1.0f);
    // The text, as the style's label under the image: its line ends at the
    // bottom, so its letters stand in the band the glyph leaves free.
    if (getButtonText().isNotEmpty())
        drawSettingsButtonText(g, *this, h - settingsButtonTextHeight());
}
