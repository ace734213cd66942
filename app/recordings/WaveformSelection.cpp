/*
 * Draws the selected range and lets the mouse change it, converting samples to x and back through
 * three values set from outside: centreX, positionMs and pixelsPerMs. Mouse events, the handles'
 * own included, become a sample in SampleAt and go into the start and end properties, whose change
 * signals then move the handles and repaint the band; no mouse method places a handle itself. When
 * a drag leaves the layer, the range is left alone here and autoScrollMode and autoScrollSpeed are
 * published instead. The handles' toggle states record which edge is moving, and a change of mode
 * rewrites both.
 */
#include "app/recordings/WaveformSelection.h"

#include "audio/playback/FilePlayer.h"
#include "common/ThreadChecks.h"
#include "ui/common/SvgDrawable.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// 6 x 276 bars, the outer corners rounded, a white grip in the middle.
std::string handleSvg(bool startHandle, const char* fill, const char* opacity)
{
    // The flat side marks the sample: x 6 on the start bar, x 0 on the end bar, matching the
    // offsets in PositionStartHandle and PositionEndHandle.
    const std::string bar = startHandle ? "M5 0H6V276H5A5 5 0 0 1 0 271V5A5 5 0 0 1 5 0Z"
                                        : "M0 0H1A5 5 0 0 1 6 5V271A5 5 0 0 1 1 276H0Z";
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"276\" viewBox=\"0 0 6 276\">")
           + "<path d=\"" + bar + "\" fill=\"" + fill + "\" fill-opacity=\"" + opacity + "\"/>"
           + "<rect x=\"2\" y=\"132\" width=\"2\" height=\"12\" fill=\"#FFFFFF\"/></svg>";
}

} // namespace

WaveformPanel::Selection::Selection(FilePlayer& p, Property_Base<unsigned long long>& s,
                                    Property_Base<unsigned long long>& e)
    : player(p), start(s), end(e)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    const auto setUp = [this](juce::DrawableButton& handle, bool isStart, const char* description) {
        handle.setColour(juce::DrawableButton::backgroundOnColourId, juce::Colour(0x00ffffff));
        const auto normal = createDrawableFromSvg(handleSvg(isStart, "#CFCFCF", "1"));
        const auto on = createDrawableFromSvg(handleSvg(isStart, "#82BAEE", "0.9"));
        // setImages keeps copies, so both drawables may be destroyed when this lambda returns. The
        // last image is the one shown while toggled on.
        handle.setImages(normal.get(), nullptr, nullptr, nullptr, on.get());
        // Presses and drags on a handle thus reach this layer's mouse methods, with eventComponent
        // naming the handle.
        handle.addMouseListener(this, false);
        handle.setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
        handle.setDescription(description);
        addAndMakeVisible(handle);
    };
    setUp(startHandle, true, "Trim recording Start handle");
    setUp(endHandle, false, "Trim recording End handle");

    connections.emplace_back(autoScrollMode.changed.connect([this](AutoScrollMode m) { OnAutoScrollModeChanged(m); }));
    connections.emplace_back(hasSelection.changed.connect([this](bool) { repaint(); }));
    connections.emplace_back(centreX.changed.connect([this](int) { UpdateHandles(); }));
    connections.emplace_back(positionMs.changed.connect([this](unsigned long long) { UpdateHandles(); }));
    connections.emplace_back(pixelsPerMs.changed.connect([this](double) { UpdateHandles(); }));
    connections.emplace_back(start.changed.connect([this](unsigned long long v) { PositionStartHandle(v); }));
    connections.emplace_back(end.changed.connect([this](unsigned long long v) { PositionEndHandle(v); }));
}

WaveformPanel::Selection::~Selection()
{
    // start and end are references to properties held elsewhere, so slots that capture this must
    // be disconnected before the layer is gone.
    connections.clear();
    startHandle.removeMouseListener(this);
    endHandle.removeMouseListener(this);
}

// Integer steps, held to 1 to 4. With w 700 a step is 50 pixels: e -120 gives 2, e 710 gives 0 and
// is raised to 1, e 1000 gives 6 and is cut to 4. An x inside the layer also ends at 1. Widths up
// to 13 return early because w / 14 would be 0 and then a divisor.
int WaveformPanel::Selection::scrollSpeed(int e, int w)
{
    if (std::abs(w) <= 13)
        return 1;
    const int q = w / 14;
    const int g = e < 0 ? -(e / q) : (e - w) / q;
    return std::clamp(g, 1, 4);
}

double WaveformPanel::Selection::SampleRate() const
{
    return player.positionRate.get();
}

unsigned long long WaveformPanel::Selection::LengthMs() const
{
    const double r = SampleRate();
    if (!player.IsOpen() || !(r > 0.0))
        return 0;
    const auto seconds = static_cast<float>(static_cast<double>(player.GetTotalLength()) / r);
    return static_cast<unsigned long long>(seconds * 1000.0f);
}

// Rounds down to a whole millisecond, then measures from the play position. At 48000 Hz, sample
// 72000 is 1500 ms; with positionMs 1000, centreX 400 and 0.1 pixels per ms it lands at 450. Both
// times are doubles before the subtraction, since samples left of the play head need a negative
// difference.
float WaveformPanel::Selection::XOfSample(unsigned long long sample) const
{
    const double r = SampleRate();
    const double ms = r > 0.0 ? std::floor(static_cast<double>(sample) * 1000.0 / r) : 0.0;
    return static_cast<float>(centreX.get() + (ms - static_cast<double>(positionMs.get())) * pixelsPerMs.get());
}

// Uses screen coordinates because an event from a handle has its x relative to that handle, which
// moves during the drag.
int WaveformPanel::Selection::MouseX(const juce::MouseEvent& e) const
{
    return juce::roundToInt(e.getScreenPosition().toFloat().x) - getScreenPosition().x;
}

unsigned long long WaveformPanel::Selection::SampleAt(const juce::MouseEvent& e) const
{
    const double k = pixelsPerMs.get();
    double m = static_cast<double>(positionMs.get());
    // Without a scale every point is the play position.
    if (k > 0.0)
        m = std::trunc(m + (MouseX(e) - centreX.get()) / k);
    // Keeps the result inside the recording, and keeps a negative time from reaching the unsigned
    // cast below. With nothing open the length is 0, so the answer is sample 0.
    m = std::clamp(m, 0.0, static_cast<double>(LengthMs()));
    const double r = SampleRate();
    return r > 0.0 ? static_cast<unsigned long long>(r * m / 1000.0) : 0ull;
}

// Only a handle that is toggled on has its x limited; otherwise it may lie far outside the view.
// The limited x is also what paint uses for the band's edge.
void WaveformPanel::Selection::PositionStartHandle(unsigned long long sample)
{
    startHandleX = XOfSample(sample);
    if (startHandle.getToggleState())
        startHandleX = std::clamp(startHandleX, -static_cast<float>(startHandle.getWidth()),
                                  static_cast<float>(getRight()));
    startHandle.setTransform(juce::AffineTransform::translation(startHandleX - startHandle.getWidth(), 0.0f));
    repaint();
}

void WaveformPanel::Selection::PositionEndHandle(unsigned long long sample)
{
    endHandleX = XOfSample(sample);
    if (endHandle.getToggleState())
        endHandleX = std::clamp(endHandleX, 0.0f, static_cast<float>(getRight() + endHandle.getWidth()));
    endHandle.setTransform(juce::AffineTransform::translation(endHandleX, 0.0f));
    repaint();
}

void WaveformPanel::Selection::UpdateHandles()
{
    PositionStartHandle(start.get());
    PositionEndHandle(end.get());
}

// None turns both handles off, so setting the mode can undo a toggle state set earlier in the same
// gesture.
void WaveformPanel::Selection::OnAutoScrollModeChanged(AutoScrollMode mode)
{
    startHandle.setToggleState(mode == AutoScrollMode::StartBackward || mode == AutoScrollMode::StartForward,
                               juce::dontSendNotification);
    endHandle.setToggleState(mode == AutoScrollMode::EndBackward || mode == AutoScrollMode::EndForward,
                             juce::dontSendNotification);
}

void WaveformPanel::Selection::resized()
{
    // Both bounds stay at the left edge; the horizontal place comes from the transform alone,
    // which can hold fractions of a pixel.
    startHandle.setBounds(0, 0, handleWidth, getHeight());
    endHandle.setBounds(0, 0, handleWidth, getHeight());
    UpdateHandles();
}

void WaveformPanel::Selection::paint(juce::Graphics& g)
{
    if (!(pixelsPerMs.get() > 0.0) || !hasSelection.get())
        return;
    g.setColour(juce::Colour(bandColour).withAlpha(bandAlpha));
    g.fillRect(juce::Rectangle<float>(std::min(startHandleX, endHandleX), 0.0f, std::abs(startHandleX - endHandleX),
                                      static_cast<float>(getHeight())));
}

void WaveformPanel::Selection::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
    {
        if (e.eventComponent == &startHandle || e.eventComponent == &endHandle)
            static_cast<juce::Button*>(e.eventComponent)->setToggleState(true, juce::dontSendNotification);
        return;
    }
    if (e.mods.isRightButtonDown())
    {
        // Kept as a sample rather than an x, so the fixed end of the selection stays put when the
        // view scrolls during the drag.
        anchor = SampleAt(e);
        start.set(anchor);
        end.set(anchor);
    }
}

void WaveformPanel::Selection::mouseDrag(const juce::MouseEvent& e)
{
    const bool left = e.mods.isLeftButtonDown(), right = e.mods.isRightButtonDown();
    const bool onStart = e.eventComponent == &startHandle, onEnd = e.eventComponent == &endHandle;
    const auto screen = e.getScreenPosition();
    if (!getScreenBounds().contains(screen))
    {
        const int x = MouseX(e);
        autoScrollSpeed.set(scrollSpeed(x, getWidth()));
        // Above or below the layer with x inside it counts as forward.
        const bool backward = x < 0;
        if (left)
        {
            if (onStart)
                autoScrollMode.set(backward ? AutoScrollMode::StartBackward : AutoScrollMode::StartForward);
            else if (onEnd)
                autoScrollMode.set(backward ? AutoScrollMode::EndBackward : AutoScrollMode::EndForward);
        }
        else if (right)
        {
            // A right drag has no handle of its own. The toggle state left by its last move inside
            // the layer tells which edge to scroll; if neither is on, the mode stays as it was.
            if (startHandle.getToggleState())
                autoScrollMode.set(backward ? AutoScrollMode::StartBackward : AutoScrollMode::StartForward);
            else if (endHandle.getToggleState())
                autoScrollMode.set(backward ? AutoScrollMode::EndBackward : AutoScrollMode::EndForward);
        }
        return;
    }

    // Must come before the toggles below are set, because leaving an auto-scroll mode clears both.
    autoScrollMode.set(AutoScrollMode::None);
    autoScrollSpeed.set(1);
    const auto s = SampleAt(e);
    if (left)
    {
        // A dragged handle stops at the other one: with end at 48000, a mouse at sample 60000 sets
        // start to 48000.
        if (onStart)
            start.set(std::min(s, end.get()));
        else if (onEnd)
            end.set(std::max(s, start.get()));
        return;
    }
    if (!right)
        return;
    // The edge across the anchor follows the mouse and the other returns to the anchor. With
    // anchor 1000, dragging to 1500 and then to 800 gives 800 to 1000. The moving edge is set
    // first, so start does not pass end between the two changes.
    if (s < anchor)
    {
        startHandle.setToggleState(true, juce::dontSendNotification);
        endHandle.setToggleState(false, juce::dontSendNotification);
        start.set(s);
        if (end.get() > anchor)
            end.set(anchor);
    }
    else if (s > anchor)
    {
        startHandle.setToggleState(false, juce::dontSendNotification);
        endHandle.setToggleState(true, juce::dontSendNotification);
        end.set(s);
        if (start.get() < anchor)
            start.set(anchor);
    }
}

void WaveformPanel::Selection::mouseUp(const juce::MouseEvent& e)
{
    if (e.eventComponent == &startHandle || e.eventComponent == &endHandle)
        static_cast<juce::Button*>(e.eventComponent)->setToggleState(false, juce::dontSendNotification);
    // A right drag inside the layer leaves a handle toggled on while the mode is already None, so
    // OnAutoScrollModeChanged has to run even without a change of mode.
    autoScrollMode.setAlways(AutoScrollMode::None);
    autoScrollSpeed.set(1);
}

void WaveformPanel::Selection::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A handle passes its wheel up to this layer and tells it as its
    // listener too: pass it on to the panel once.
    if (e.eventComponent == this)
        juce::Component::mouseWheelMove(e, wheel);
}
