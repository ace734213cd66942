/*
 * Draws the routing page's icons as vector paths, each on a canvas of its own size. outputIcon
 * looks up the canvas for an output, lets one branch add strokes to a single path, and hands path,
 * colour and stroke width to picture. Positions are mostly fractions of the canvas or of a box
 * inside it, so the shared helpers for digits, the USB symbol and calls fit wherever they are
 * placed.
 */
#include "ui/console/settings/output/RoutingIcons.h"

#include "ui/console/kit/images/SettingsDrawing.h"

#include <array>

namespace routing_icons {
namespace {

struct Size
{
    int w, h;
};

// Indexed by output number. The last three canvases are much larger, which is why their stroke is
// set to 9: at the 71 width of the headphone icons that comes to about 3.2.
constexpr std::array<Size, 13> sizes { { { 71, 31 },
                                         { 71, 32 },
                                         { 71, 33 },
                                         { 71, 33 },
                                         { 22, 35 },
                                         { 40, 40 },
                                         { 24, 36 },
                                         { 27, 42 },
                                         { 26, 55 },
                                         { 27, 42 },
                                         { 197, 124 },
                                         { 197, 124 },
                                         { 197, 124 } } };

std::unique_ptr<juce::Drawable> picture(Size s, juce::Path outline, juce::Colour colour, float thickness)
{
    return outlinedPicture(s.w, s.h, std::move(outline), colour, thickness);
}

// The digit 1, 2 or 3 as strokes within box.
void addDigit(juce::Path& p, int digit, juce::Rectangle<float> box)
{
    // Maps fractions of the box to points, so 0,0 is its top left and 1,1 its bottom right. A
    // digit other than 1 to 3 adds nothing.
    const auto at = [&](float x, float y) { return box.getRelativePoint(x, y); };
    if (digit == 1)
    {
        p.startNewSubPath(at(0.2f, 0.25f));
        p.lineTo(at(0.55f, 0.0f));
        p.lineTo(at(0.55f, 1.0f));
        p.startNewSubPath(at(0.2f, 1.0f));
        p.lineTo(at(0.9f, 1.0f));
    }
    else if (digit == 2)
    {
        p.startNewSubPath(at(0.1f, 0.28f));
        // The control points lie above the box, but the curve does not: its top is at (0.28 - 0.24
        // - 0.24 + 0.28) / 8 = 0.01.
        p.cubicTo(at(0.1f, -0.08f), at(0.9f, -0.08f), at(0.9f, 0.28f));
        p.cubicTo(at(0.9f, 0.55f), at(0.1f, 0.75f), at(0.1f, 1.0f));
        p.lineTo(at(0.9f, 1.0f));
    }
    else if (digit == 3)
    {
        p.startNewSubPath(at(0.1f, 0.0f));
        p.lineTo(at(0.85f, 0.0f));
        p.lineTo(at(0.4f, 0.42f));
        p.cubicTo(at(1.05f, 0.38f), at(1.0f, 1.0f), at(0.5f, 1.0f));
        p.cubicTo(at(0.3f, 1.0f), at(0.15f, 0.95f), at(0.05f, 0.85f));
    }
}

// The USB trident: a stem with an arrowhead, a round end on the left arm
// and a square one on the right, a round foot.
void addUsb(juce::Path& p, juce::Rectangle<float> box)
{
    const auto at = [&](float x, float y) { return box.getRelativePoint(x, y); };
    // The round and square ends take both their sides from the width, so they keep their shape in
    // a box that is taller than wide.
    const float u = box.getWidth();
    p.addTriangle(at(0.5f, 0.0f), at(0.32f, 0.16f), at(0.68f, 0.16f));
    p.startNewSubPath(at(0.5f, 0.16f));
    p.lineTo(at(0.5f, 0.84f));
    p.startNewSubPath(at(0.5f, 0.72f));
    p.lineTo(at(0.15f, 0.52f));
    p.lineTo(at(0.15f, 0.4f));
    p.addEllipse(juce::Rectangle<float>(u * 0.2f, u * 0.2f).withCentre(at(0.15f, 0.36f)));
    p.startNewSubPath(at(0.5f, 0.6f));
    p.lineTo(at(0.85f, 0.42f));
    p.lineTo(at(0.85f, 0.32f));
    p.addRectangle(juce::Rectangle<float>(u * 0.18f, u * 0.18f).withCentre(at(0.85f, 0.26f)));
    // In a box of 23 by 38 the ring's top is at 31.2 and the stem ends at 31.9, so the two meet.
    p.addEllipse(juce::Rectangle<float>(u * 0.26f, u * 0.26f).withCentre(at(0.5f, 0.9f)));
}

// Calling: a call coming in and one going out, beside the slot's number in
// a ring.
void addCall(juce::Path& p, int slot, Size s)
{
    const float w = float(s.w), h = float(s.h);
    for (const bool up : { true, false })
    {
        // The first pass draws an arrow pointing up, the second one pointing down to its right;
        // tip, back and head are mirrored about the middle of the height.
        const float x = up ? w * 0.18f : w * 0.36f;
        const float tip = up ? h * 0.12f : h * 0.88f, back = up ? h * 0.88f : h * 0.12f;
        const float head = up ? h * 0.32f : h * 0.68f;
        p.startNewSubPath(x, back);
        p.lineTo(x, tip);
        p.startNewSubPath(x - w * 0.07f, head);
        p.lineTo(x, tip);
        p.lineTo(x + w * 0.07f, head);
    }
    // Both sides use the height, which keeps the ring round. On the 197 by 124 canvas its right
    // edge is at 191.4, and half the stroke of 9 brings that to 195.9, just inside.
    const auto ring = juce::Rectangle<float>(h * 0.8f, h * 0.8f).withCentre({ w * 0.72f, h * 0.5f });
    p.addEllipse(ring);
    addDigit(p, slot, ring.reduced(ring.getWidth() * 0.3f, ring.getHeight() * 0.24f));
}

} // namespace

std::unique_ptr<juce::Drawable> outputIcon(int output)
{
    if (output < 0 || output >= int(sizes.size()))
        return nullptr;
    const auto s = sizes[size_t(output)];
    const float w = float(s.w), h = float(s.h);
    // Heights up to 40 get the minimum of 2.5; output 7, at 42, gets 2.625. Some branches use this
    // value for insets and then set another for the stroke.
    float t = juce::jmax(2.5f, h / 16.0f);
    juce::Path p;
    if (output <= 3)
    {
        // Headphones with the output's number of bars beside them.
        p.addCentredArc(h * 0.6f, h * 0.75f, h * 0.45f, h * 0.55f, 0.0f, -1.6f, 1.6f, true);
        // Output 0 gets one bar and output 3 four, 8 apart. The fourth stands at 70.2 on a canvas
        // 71 wide, so there is no room for wider spacing.
        for (int i = 0; i <= output; ++i)
        {
            const float x = h * 1.4f + float(i) * 8.0f;
            p.startNewSubPath(x, h * 0.3f);
            p.lineTo(x, h * 0.8f);
        }
    }
    else if (output == 4)
    {
        // A monitor speaker: the cabinet, its tweeter and its woofer.
        p.addRoundedRectangle(t / 2, t / 2, w - t, h - t, 3.0f);
        p.addEllipse(juce::Rectangle<float>(w * 0.3f, w * 0.3f).withCentre({ w / 2, h * 0.26f }));
        p.addEllipse(juce::Rectangle<float>(w * 0.62f, w * 0.62f).withCentre({ w / 2, h * 0.64f }));
    }
    else if (output == 5)
    {
        // Record: a ring round its dot.
        p.addEllipse(t, t, w - 2.0f * t, h - 2.0f * t);
        p.addEllipse(juce::Rectangle<float>(w * 0.3f, h * 0.3f).withCentre({ w / 2, h / 2 }));
    }
    else if (output == 6)
    {
        // The Bluetooth rune.
        p.startNewSubPath(w * 0.15f, h * 0.28f);
        p.lineTo(w * 0.82f, h * 0.7f);
        p.lineTo(w * 0.5f, h * 0.94f);
        p.lineTo(w * 0.5f, h * 0.06f);
        p.lineTo(w * 0.82f, h * 0.3f);
        p.lineTo(w * 0.15f, h * 0.72f);
    }
    else if (output == 7)
        addUsb(p, { 2.0f, 2.0f, w - 4.0f, h - 4.0f });
    else if (output == 8)
    {
        // USB chat: a speech bubble over the USB symbol.
        const float bubble = h * 0.36f;
        p.addRoundedRectangle(t / 2, t / 2, w - t, bubble, 4.0f);
        // The tail hangs from the bubble's lower edge at 21.5 and reaches 24.2, which keeps it
        // clear of the USB symbol's box starting at 27.5.
        p.startNewSubPath(w * 0.25f, bubble + t / 2);
        p.lineTo(w * 0.2f, bubble + h * 0.08f);
        p.lineTo(w * 0.45f, bubble + t / 2);
        addUsb(p, { w * 0.15f, h * 0.5f, w * 0.7f, h * 0.48f });
        // Set only now because the bubble's inset above still uses the thicker value.
        t = 2.5f;
    }
    else if (output == 9)
    {
        // USB 2: the symbol with a 2 beside its stem.
        addUsb(p, { 1.0f, 2.0f, w * 0.72f, h - 4.0f });
        addDigit(p, 2, { w * 0.7f, h * 0.55f, w * 0.28f, h * 0.35f });
        t = 2.5f;
    }
    else
    {
        // Outputs 10 to 12 become slots 1 to 3, the digits addDigit can draw.
        addCall(p, output - 9, s);
        t = 9.0f;
    }
    return picture(s, p, juce::Colours::white, t);
}

std::unique_ptr<juce::Drawable> warningTriangle()
{
    juce::Path p;
    p.addTriangle(29.0f, 3.0f, 55.0f, 48.0f, 3.0f, 48.0f);
    p.startNewSubPath(29.0f, 18.0f);
    p.lineTo(29.0f, 34.0f);
    // The dot is centred at x = 29, in line with the bar above it and the triangle's tip.
    p.addEllipse(27.5f, 39.0f, 3.0f, 3.0f);
    return picture({ 58, 51 }, p.createPathWithRoundedCorners(3.0f), juce::Colour(0xFFF4C10D), 4.0f);
}

} // namespace routing_icons
