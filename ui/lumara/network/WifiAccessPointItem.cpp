/*
 * Turns one access point record into a fixed set of drawing inputs and paints a row from them. The
 * constructor does the deriving: the lock icon, the number of bars, the inset and the signal icon
 * are settled there. Painting then asks signalBox and lockBox for places computed from the current
 * size, so a resize needs no stored layout.
 */
#include "ui/lumara/network/WifiAccessPointItem.h"

#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"

#include <cmath>
#include <string>

namespace {

constexpr int textLeft = 20, rightMargin = 9, cell = 19, cellGap = 7, band = 14, lockWidth = 17, lockHeight = 18;

const char* const lockSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="13" height="17" viewBox="0 0 13 17">
<path d="M3 7V4.5a3.5 3.5 0 0 1 7 0V7" fill="none" stroke="#ffffff" stroke-width="2"/>
<path d="M1 7h11a1 1 0 0 1 1 1v8a1 1 0 0 1-1 1H1a1 1 0 0 1-1-1V8a1 1 0 0 1 1-1z" fill="#ffffff"/></svg>)";

// Rising bars standing on one baseline; the icon of n bars has the first n.
std::string signalSvg(int bars)
{
    // The view box fits four bars exactly: the last starts at x 51, is 15 wide and 49 high, giving
    // 66 by 49.
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="66" height="49" viewBox="0 0 66 49">)";
    for (int i = 0; i < bars; ++i)
    {
        const int height = 13 + 12 * i, x = 17 * i;
        svg += "<path d=\"M" + std::to_string(x) + " 49V" + std::to_string(49 - height)
               + "h15V49z\" fill=\"#ffffff\"/>";
    }
    return svg + "</svg>";
}

} // namespace

WifiAccessPointItem::WifiAccessPointItem(const WifiAccessPoint& accessPoint)
    : juce::Button({}), record(accessPoint), shownName(shownDeviceText(accessPoint.name))
{
    if (record.secondFlag)
        lockIcon = createDrawableFromSvg(lockSvg);

    // The model keeps the console's level / 100 unclamped (and NaN as is):
    // draw it within 0 to 1.
    const float s = std::isnan(record.level) ? 0.0f : juce::jlimit(0.0f, 1.0f, record.level);
    // A level of 0.3 gives 2 bars and an inset of 0.5. NaN has to be replaced before this point:
    // it fails every comparison and would end up as 4 bars.
    signalBars = s == 0.0f ? 0 : s < 0.25f ? 1 : s < 0.5f ? 2 : s < 0.75f ? 3 : 4;
    signalInset = s < 0.25f ? 0.75f : s < 0.5f ? 0.5f : s < 0.75f ? 0.25f : 0.0f;
    if (signalBars > 0)
        signalIcon = createDrawableFromSvg(signalSvg(signalBars));
}

WifiAccessPointItem::~WifiAccessPointItem() = default;

juce::Rectangle<float> WifiAccessPointItem::signalBox() const
{
    // Space is taken from the right, each piece cut to what is left. In a row of 300 by 44 with 2
    // bars: left 20, r 280, r1 271, c1 19, so x is 272; the inset of 7 gives y 22 and height 7.
    // The inset moves only the top, so the bottom edge stays at 29 for any strength.
    const int w = getWidth(), h = getHeight();
    const int left = juce::jmin(w, textLeft), r = w - left, r1 = r - juce::jmin(r, rightMargin);
    const int c1 = juce::jmin(r1, cell);
    const float inset = juce::jmin(float(band), band * signalInset);
    const float x = float(left + r1 - c1 - (cell - c1) / 2);
    return { x, float((h - band) / 2) + inset, float(cell), band - inset };
}

juce::Rectangle<int> WifiAccessPointItem::lockBox() const
{
    // Repeats signalBox's steps, then goes on leftwards by a gap and a second cell; a change to
    // one must be made in both. For 300 by 44 the cell starts at 246 and the lock, 17 wide in 19,
    // at 247, 13.
    const int w = getWidth(), h = getHeight();
    const int left = juce::jmin(w, textLeft), r = w - left, r1 = r - juce::jmin(r, rightMargin);
    const int c1 = juce::jmin(r1, cell), afterSignal = r1 - c1;
    const int gap = juce::jmin(afterSignal, cellGap), c2 = juce::jmin(afterSignal - gap, cell);
    const int lockLeft = left + r1 - c1 - gap - c2;
    return { lockLeft + (c2 - lockWidth) / 2, (h - lockHeight) / 2, lockWidth, lockHeight };
}

void WifiAccessPointItem::paintButton(juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    if (drawBackground)
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF2D2D2D), 0.0f, 0.0f, juce::Colour(0xFF424242), 0.0f,
                                               float(h), false));
        g.fillRoundedRectangle(0.0f, 0.0f, float(w), float(h), 5.11f);
    }
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 1.0f).withPointHeight(17.0f));
    const int left = juce::jmin(w, textLeft);
    // The final true lets a name too long for the row end in an ellipsis.
    g.drawText(shownName, left, 0, w - left, h, juce::Justification(justification), true);

    if (signalIcon)
        signalIcon->drawWithin(g, signalBox(), juce::RectanglePlacement::centred, 1.0f);
    if (lockIcon)
        lockIcon->drawWithin(g, lockBox().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
