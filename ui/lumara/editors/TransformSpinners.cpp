#include "ui/lumara/editors/TransformSpinners.h"

#include "common/Chain.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/editors/TransformPositioner.h"

#include <cmath>

namespace {

constexpr int kMinimumSide = 10;

const juce::Colour darkGrey { 0xff383838 };
const juce::Colour cyan { 0xff1fd6ef };

const char* const chainLinkSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="9" viewBox="0 0 17 9">
<path d="M7 1H4a3.5 3.5 0 0 0 0 7h3M10 1h3a3.5 3.5 0 0 1 0 7h-3M5 4.5h7" fill="none" stroke="#000000" stroke-width="1.5"/></svg>)svg";

juce::String intText(int v)
{
    return juce::String(v);
}

int roundClamped(float v)
{
    return juce::roundToInt(juce::jlimit(-(float) kTransformWorkingLimit, (float) kTransformWorkingLimit, v));
}

juce::Rectangle<int> roundedEdges(juce::Rectangle<float> r)
{
    return juce::Rectangle<int>::leftTopRightBottom(roundClamped(r.getX()), roundClamped(r.getY()),
                                                    roundClamped(r.getRight()), roundClamped(r.getBottom()));
}

void setupPositionConstrainer(juce::ComponentBoundsConstrainer& c)
{
    const auto canvas = kFullFrame();
    c.setMinimumOnscreenAmounts(canvas.getHeight(), canvas.getWidth(), canvas.getHeight(), canvas.getWidth());
}

// New x (or y) of the placement through the constrainer; the rest is kept.
void setPosition(TransformProperty& transform, juce::ComponentBoundsConstrainer& constrainer, int v, bool horizontal)
{
    auto t = transform.get();
    const auto current = WorkingRange(t.placement);
    auto moved = horizontal ? current.withX(juce::jlimit(-kTransformWorkingLimit, kTransformWorkingLimit, v))
                            : current.withY(juce::jlimit(-kTransformWorkingLimit, kTransformWorkingLimit, v));
    constrainer.checkBounds(moved, current, kFullFrame(), false, false, false, false);
    if (horizontal)
        t.placement.setX(moved.getX());
    else
        t.placement.setY(moved.getY());
    transform.set(t);
}

// New width (or height) of the placement, at least 10. A divisor of 0 (a
// frame or crop of no size, as a console may report) leaves it alone, so no
// infinite or undefined number reaches the crop.
void setSide(TransformProperty& transform, bool locked, int v, bool horizontal)
{
    auto t = transform.get();
    const auto frame = WorkingRange(t.placement);
    const auto canvas = kFullFrame().toFloat();
    const int wholeSide = juce::jmax(v, kMinimumSide);
    const float side = (float) wholeSide;
    const float fw = (float) frame.getWidth(), fh = (float) frame.getHeight();

    if (locked)
    {
        if ((horizontal ? fw : fh) == 0.0f)
            return;
        const auto wanted = horizontal ? juce::Rectangle<float>((float) frame.getX(), (float) frame.getY(), side,
                                                                side * (fh / fw))
                                       : juce::Rectangle<float>((float) frame.getX(), (float) frame.getY(),
                                                                side * (fw / fh), side);
        t.placement = roundedEdges(wanted.getIntersection(canvas));
        transform.set(t);
        return;
    }

    if (fw == 0.0f || fh == 0.0f)
        return;
    const float sx = t.crop.getWidth() / fw, sy = t.crop.getHeight() / fh;
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0f || sy == 0.0f)
        return;
    // The whole source picture as placed on the canvas at the present scale.
    const auto source = roundedEdges({ (float) frame.getX() - t.crop.getX() / sx,
                                       (float) frame.getY() - t.crop.getY() / sy, (float) t.frame.getWidth() / sx,
                                       (float) t.frame.getHeight() / sy });
    const auto visible = source.getIntersection(kFullFrame());
    // The spinner's own integer: a float round trip of the largest ones
    // does not fit an int again.
    const auto wanted = horizontal ? frame.withWidth(wholeSide) : frame.withHeight(wholeSide);
    t.placement = wanted.getIntersection(visible);
    const float cw = juce::jmax(0.0f, (float) t.placement.getWidth() * sx);
    const float ch = juce::jmax(0.0f, (float) t.placement.getHeight() * sy);
    if (!std::isfinite(cw) || !std::isfinite(ch))
        return;
    t.crop.setSize(cw, ch);
    transform.set(t);
}

} // namespace

XSpinner::XSpinner(TransformProperty& t, Property_Base<int>& xValue)
    : Spinner<int>(xValue, "X", 1), transform(t), x(xValue)
{
    setupPositionConstrainer(boundsConstrainer);
    transformLink = transform.changed.connect(
        [this](const LumaraValues::TransformInfo& v) { x.set(v.placement.getX()); });
    x.set(transform.get().placement.getX());
    UpdateText();
}

void XSpinner::SetValue(int v)
{
    setPosition(transform, boundsConstrainer, v, true);
}
void XSpinner::Step(int steps)
{
    SetValue(spinner_detail::addSteps(x.get(), steps));
}
void XSpinner::UpdateText()
{
    valueLabel.setText(intText(x.get()), juce::dontSendNotification);
}

YSpinner::YSpinner(TransformProperty& t, Property_Base<int>& yValue)
    : Spinner<int>(yValue, "Y", 1), transform(t), y(yValue)
{
    setupPositionConstrainer(boundsConstrainer);
    transformLink = transform.changed.connect(
        [this](const LumaraValues::TransformInfo& v) { y.set(v.placement.getY()); });
    y.set(transform.get().placement.getY());
    UpdateText();
}

void YSpinner::SetValue(int v)
{
    setPosition(transform, boundsConstrainer, v, false);
}
void YSpinner::Step(int steps)
{
    SetValue(spinner_detail::addSteps(y.get(), steps));
}
void YSpinner::UpdateText()
{
    valueLabel.setText(intText(y.get()), juce::dontSendNotification);
}

WSpinner::WSpinner(TransformProperty& t, Property_Base<bool>& locked, Property_Base<int>& w)
    : Spinner<int>(w, "W", 2), transform(t), aspectLocked(locked), width(w)
{
    links.push_back(
        transform.changed.connect([this](const LumaraValues::TransformInfo& v) { width.set(v.placement.getWidth()); }));
    width.set(transform.get().placement.getWidth());
    UpdateText();
}

void WSpinner::SetValue(int v)
{
    setSide(transform, aspectLocked.get(), v, true);
}
void WSpinner::Step(int steps)
{
    SetValue(spinner_detail::addSteps(width.get(), 2LL * steps));
}
void WSpinner::UpdateText()
{
    valueLabel.setText(intText(width.get()), juce::dontSendNotification);
}

HSpinner::HSpinner(TransformProperty& t, Property_Base<bool>& locked, Property_Base<int>& h)
    : Spinner<int>(h, "H", 2), transform(t), aspectLocked(locked), height(h)
{
    links.push_back(transform.changed.connect(
        [this](const LumaraValues::TransformInfo& v) { height.set(v.placement.getHeight()); }));
    height.set(transform.get().placement.getHeight());
    UpdateText();
}

void HSpinner::SetValue(int v)
{
    setSide(transform, aspectLocked.get(), v, false);
}
void HSpinner::Step(int steps)
{
    SetValue(spinner_detail::addSteps(height.get(), 2LL * steps));
}
void HSpinner::UpdateText()
{
    valueLabel.setText(intText(height.get()), juce::dontSendNotification);
}

XYSpinner::XYSpinner(TransformProperty& transform) : xSpinner(transform, x), ySpinner(transform, y)
{
    chain(dragging, xSpinner.dragging, &links);
    chain(dragging, ySpinner.dragging, &links);
    addAndMakeVisible(xSpinner);
    addAndMakeVisible(ySpinner);
}

void XYSpinner::paint(juce::Graphics& g)
{
    spinner_detail::paintFieldBackground(g, getLocalBounds());
}

void XYSpinner::resized()
{
    auto r = getLocalBounds();
    xSpinner.setBounds(r.removeFromLeft(getWidth() / 2));
    ySpinner.setBounds(r);
}

WHSpinner::WHSpinner(TransformProperty& transform)
    : widthSpinner(transform, aspectLocked, width), heightSpinner(transform, aspectLocked, height)
{
    chain(dragging, widthSpinner.dragging, &links);
    chain(dragging, heightSpinner.dragging, &links);
    addAndMakeVisible(widthSpinner);
    addAndMakeVisible(heightSpinner);

    auto off = createDrawableFromSvg(chainLinkSvg);
    auto on = createDrawableFromSvg(chainLinkSvg);
    if (off != nullptr && on != nullptr)
    {
        off->replaceColour(juce::Colours::black, darkGrey);
        on->replaceColour(juce::Colours::black, cyan);
        linkButton.setImages(off.get(), off.get(), off.get(), off.get(), on.get());
    }
    linkButton.onClick = [this] { aspectLocked.set(!aspectLocked.get()); };
    lockLink = aspectLocked.changed.connect(
        [this](bool v) { linkButton.setToggleState(v, juce::dontSendNotification); });
    addAndMakeVisible(linkButton);
}

void WHSpinner::paint(juce::Graphics& g)
{
    spinner_detail::paintFieldBackground(g, getLocalBounds());
}

void WHSpinner::resized()
{
    auto r = getLocalBounds();
    widthSpinner.setBounds(r.removeFromLeft((getWidth() - 20) / 2));
    linkButton.setBounds(r.removeFromLeft(juce::jmin(r.getWidth(), 20)));
    heightSpinner.setBounds(r);
}
