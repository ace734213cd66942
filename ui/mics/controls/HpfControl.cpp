/*
 * Builds a toggling button that shows a high-pass setting as an icon made from SVG text.
 * showSetting gets the recoloured icon from createFilterIcon and hands it to the base button with
 * a margin to suit. paintButton lets the base draw face and icon, then adds the microphone glyph
 * and the button's text below them.
 */
#include "ui/mics/controls/HpfControl.h"

#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/mics/controls/MicrophoneGlyphs.h"
#include "ui/mics/controls/SettingsButton.h"

#include <algorithm>
#include <string_view>

namespace {

// The filter slope, and for 75 and 150 Hz the slope over its frequency,
// drawn in the template grey.
constexpr std::string_view filterOff =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="8" viewBox="0 0 19 8">
<path d="M0.75 7.5 Q2.5 0.75 7.5 0.75 H19" fill="none" stroke="#666666" stroke-width="1.5"/>
</svg>)";

// The second path draws the 7 and the third the 5. The stroke colour must stay #666666, since
// createFilterIcon replaces exactly that colour.
constexpr std::string_view filter75 =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="13" viewBox="0 0 20 13">
<path d="M0.75 6.5 Q2.5 0.75 7.5 0.75 H20" fill="none" stroke="#666666" stroke-width="1.5"/>
<path d="M10 5.5 H13.5 L11 12.5" fill="none" stroke="#666666" stroke-width="1.3"/>
<path d="M19 5.5 H15.5 V8.6 H17.2 Q19 8.6 19 10.5 Q19 12.4 17.2 12.4 H15.3" fill="none" stroke="#666666"
 stroke-width="1.3"/>
</svg>)";

// The 1, the 5 and, as an ellipse, the 0; the third digit makes this drawing 24 wide instead of
// 20.
constexpr std::string_view filter150 =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="13" viewBox="0 0 24 13">
<path d="M0.75 6.5 Q2.5 0.75 7.5 0.75 H24" fill="none" stroke="#666666" stroke-width="1.5"/>
<path d="M9.6 6.8 L11.4 5.5 V12.5" fill="none" stroke="#666666" stroke-width="1.3"/>
<path d="M17 5.5 H13.5 V8.6 H15.2 Q17 8.6 17 10.5 Q17 12.4 15.2 12.4 H13.3" fill="none" stroke="#666666"
 stroke-width="1.3"/>
<ellipse cx="21.2" cy="9" rx="1.8" ry="3.4" fill="none" stroke="#666666" stroke-width="1.3"/>
</svg>)";

} // namespace

HpfControl::HpfControl(int inputGlyph)
    : ColouredDrawableButton(insetRoundedRectangle), input(inputGlyph), glyph(createMicrophoneGlyph(inputGlyph))
{
    setButtonStyle(juce::DrawableButton::ImageAboveTextLabel);
    setClickingTogglesState(true);
    setColours(juce::Colour(0xff444548), juce::Colour(0xff65c979), juce::Colour(0x00000000), juce::Colour(0xff212121));
}

HpfControl::~HpfControl() = default;

std::unique_ptr<juce::Drawable> HpfControl::createFilterIcon(int setting)
{
    // Also guards the index into the array of three below.
    if (setting < 0 || setting > 2)
        return nullptr;
    const std::string_view svgs[] = { filterOff, filter75, filter150 };
    auto icon = createDrawableFromSvg(svgs[setting]);
    // Off takes a fixed grey, while 1 and 2 take their colour from the UI palette at the time of
    // the call. An icon already shown keeps its colour until showSetting runs again.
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
        // DrawableButton expects a normal image that is not null, so an empty path stands for no
        // icon.
        const juce::DrawablePath empty; // a value without a drawing shows none
        setImages(&empty);
    }
    // Off, whose drawing is the slope alone, gets the wider margin; every other value gets 0.25,
    // even one without an icon.
    edgeIndentProportion.set(setting == 0 ? 0.3f : 0.25f);
    repaint();
}

void HpfControl::paintButton(juce::Graphics& g, bool /*highlighted*/, bool down)
{
    // The highlight is passed as false, so the base is never told that the mouse is over the
    // button.
    ColouredDrawableButton::paintButton(g, false, down);
    const int h = getHeight();
    // A height of 70 gives 32 for the icon, 10 for the text and a band of 28 for the glyph. At 40
    // the icon's part takes 32 and the text the other 8, so the band is 0 and no glyph is drawn.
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
