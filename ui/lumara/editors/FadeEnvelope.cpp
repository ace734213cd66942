/*
 * Edits the in, fade and out points of a scene's media, either as typed percentages or by dragging
 * handles over a strip. Pressing a handle sets the shared hold flag, and the same mouse events
 * also reach the parent strip, which turns the pointer position into a value and writes the
 * matching point. The point's change signal then lays the handles out again, so they follow the
 * scene and not the mouse directly. That signal is linked just while the strip's shown property is
 * true, and nothing is linked until a derived constructor has called Attach.
 */
#include "ui/lumara/editors/FadeEnvelope.h"

#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr juce::uint32 envelopeTrackColour = 0xffd9d9d9, envelopeGapColour = 0xff000000;

// With in 0.2 and out 0.8, 0.1 gives 0.2 and 0.9 gives 0.8. Written without std::clamp, whose
// behaviour is undefined if in lies above out.
float limitToMediaEnvelope(const LumaraSceneRecords::MediaScene& scene, float v)
{
    const float in = scene.media_in_start.get(), out = scene.media_out_end.get();
    return v < in ? in : std::min(v, out);
}

// The finite test comes first because std::clamp passes a NaN through, and converting that to int
// in TrackX would be undefined.
float envelopeUnit(float v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

} // namespace

void SetFadeInEnd(LumaraSceneRecords::MediaScene& scene, float v)
{
    const float limited = limitToMediaEnvelope(scene, v);
    scene.media_in_end.set(limited);
    // With the fade-out start at 0.5, moving the fade-in end to 0.7 takes both to 0.7. The limited
    // value is compared and copied, so the pushed point also stays within the clip.
    if (limited > scene.media_out_start.get())
        scene.media_out_start.set(limited);
}

void SetFadeOutStart(LumaraSceneRecords::MediaScene& scene, float v)
{
    const float limited = limitToMediaEnvelope(scene, v);
    scene.media_out_start.set(limited);
    if (scene.media_in_end.get() > limited)
        scene.media_in_end.set(limited);
}

// ---- Spinner ----------------------------------------------------------------

EnvelopeSpinner::EnvelopeSpinner(Property_Base<float>& point, Property_Base<bool>& e, juce::String caption,
                                 std::function<void(float)> s)
    : FloatSpinner(point, std::move(caption), 1.0f), editing(e), setter(std::move(s))
{
    UpdateText();
    // Brings the flag in line with the current drag state before the link takes over for later
    // changes.
    editing.set(dragging.get());
    draggingLink = dragging.changed.connect([this](bool d) { editing.setAlways(d); });
}

EnvelopeSpinner::~EnvelopeSpinner()
{
    draggingLink.disconnect();
}

// Infinity goes to the minimum too, not to the maximum. The result is handed to the setter instead
// of the property, so rules such as the fade limits can apply.
void EnvelopeSpinner::SetValue(float v)
{
    if (!std::isfinite(v))
        v = minimum;
    if (v > maximum)
        v = maximum;
    if (v < minimum)
        v = minimum;
    setter(v);
}

void EnvelopeSpinner::UpdateText()
{
    // The clamp to a million keeps the product at 1e8 or less, which fits an int.
    const float v = property.get();
    // The nearest percentage: 0.53 is stored a hair below and must show 53.
    const auto text = std::isfinite(v)
                          ? juce::String(static_cast<int>(std::lround(std::clamp(v, -1e6f, 1e6f) * 100.0f)))
                          : juce::String();
    valueLabel.setText(text, juce::dontSendNotification);
}

void EnvelopeSpinner::editorHidden(juce::Label*, juce::TextEditor&)
{
    // Reading stops at the first character that is not a digit: "45%" gives 0.45, "12.7" gives
    // 0.12, and "-5" or an empty field gives 0. The cap inside the loop keeps a long row of digits
    // from overflowing.
    long long whole = 0;
    for (auto p = valueLabel.getText().getCharPointer(); *p >= '0' && *p <= '9'; ++p)
        whole = std::min(whole * 10 + (*p - '0'), 1'000'000LL);
    SetValue(static_cast<float>(whole) / 100.0f);
    // Rewrites the field from the stored point, so text that was cut short or limited does not
    // stay on display.
    UpdateText();
    repaint();
}

// ---- Handle -----------------------------------------------------------------

LumaraEnvelopeHandle::LumaraEnvelopeHandle(Property_Base<bool>& e, int c, juce::Colour col)
    : corner(c), colour(col), editing(e)
{
    setSize(8, 17);
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void LumaraEnvelopeHandle::mouseDown(const juce::MouseEvent&)
{
    editing.set(true);
}

void LumaraEnvelopeHandle::mouseUp(const juce::MouseEvent&)
{
    editing.set(false);
}

// At 8 x 17, corner 18 paints the bar at x 6 to 7 and the flag at x 0 to 5, y 9 to 16. The bar is
// the edge that the layouts place on the point.
void LumaraEnvelopeHandle::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int bar = std::min(w, 2);
    const bool left = corner == 9 || corner == 17;
    const bool top = corner == 9 || corner == 10;
    const int flag = std::min(h, 8);
    g.setColour(colour);
    g.fillRect(left ? 0 : w - bar, 0, bar, h);
    g.fillRect(left ? bar : 0, top ? 0 : h - flag, w - bar, flag);
}

// ---- Envelopes ----------------------------------------------------------------

LumaraEnvelopeBase::LumaraEnvelopeBase(MediaSceneWithIndex& scene) : mediaSceneWithIndex(scene) {}

void LumaraEnvelopeBase::Attach(std::vector<LumaraEnvelopeHandle*> h, std::vector<Property_Base<float>*> f)
{
    handles = std::move(h);
    followed = std::move(f);
    for (auto* handle : handles)
    {
        // Sends the handle's drags to this strip's mouseDrag, with originalComponent still naming
        // the handle. The vector holds plain pointers; the derived strip owns the handles.
        handle->addMouseListener(this, false);
        addAndMakeVisible(*handle);
    }
    shownLink = shown.changed.connect([this](bool s) { OnShownChanged(s); });
}

// The handles, members of the derived strip, are gone by now.
LumaraEnvelopeBase::~LumaraEnvelopeBase()
{
    shownLink.disconnect();
    connections.clear();
}

LumaraSceneRecords::MediaScene& LumaraEnvelopeBase::Scene() const
{
    return mediaSceneWithIndex.mediaScene;
}

void LumaraEnvelopeBase::OnShownChanged(bool isShown)
{
    // Dropping the old links first keeps a repeated show from following a point twice.
    connections.clear();
    if (!isShown)
        return;
    for (auto* point : followed)
        connections.push_back(point->changed.connect([this](float) {
            resized();
            repaint();
        }));
    // Points may have moved while nothing was linked, so the handles are placed afresh.
    resized();
    repaint();
}

// Takes x relative to the strip, with a 16 pixel margin at each end: at width 232 the span is 200,
// so x 116 gives 0.5, and x 16 or less gives 0.
std::optional<float> LumaraEnvelopeBase::ValueAt(int x) const
{
    // A strip too narrow to map has no value: such a drag is dropped.
    const int span = getWidth() - 32;
    if (span <= 0)
        return std::nullopt;
    return std::clamp(static_cast<float>(x - 16) / static_cast<float>(span), 0.0f, 1.0f);
}

int LumaraEnvelopeBase::TrackWidth() const
{
    return std::max(getWidth() - 16, 0);
}

int LumaraEnvelopeBase::TrackHeight() const
{
    return std::max(getHeight() - 34, 0);
}

// The result counts from the track's left edge, so callers add 8 to get a strip coordinate. At
// width 232, 0.5 gives 108, drawn at 116.
int LumaraEnvelopeBase::TrackX(float v) const
{
    return static_cast<int>(envelopeUnit(v) * static_cast<float>(TrackWidth()));
}

void LumaraEnvelopeBase::paint(juce::Graphics& g)
{
    const int w = TrackWidth();
    // Up to three light bands, 2 pixels high and 2 apart, start at y 17. A track 10 high is filled
    // exactly, and a lower one cuts the last band or gap short.
    int left = TrackHeight(), y = 17;
    g.setColour(juce::Colour(envelopeTrackColour));
    for (int band = 0; band < 3 && left > 0; ++band)
    {
        const int rows = std::min(left, 2);
        g.drawRect(8, y, w, rows, 1);
        left -= rows;
        const int skip = std::min(left, 2);
        y += rows + skip;
        left -= skip;
    }
    if (w < 3)
        return;
    g.setColour(juce::Colour(envelopeGapColour));
    // Black columns then cut the bands into squares: 2 pixels are kept, up to 2 are covered, and
    // so on. A track 9 wide gets columns at x 10 and 14.
    for (int x = 8, r = w; r > 2;)
    {
        const int c = std::min(r - 2, 2);
        g.drawRect(x + 2, 17, c, TrackHeight(), 1);
        x += c + 2;
        r -= c + 2;
    }
}

LumaraVideoEnvelope::LumaraVideoEnvelope(MediaSceneWithIndex& scene)
    : LumaraEnvelopeBase(scene),
      inHandle(scene.mediaScene.envelope_hold, 18, juce::Colour(handleColour)),
      outHandle(scene.mediaScene.envelope_hold, 17, juce::Colour(handleColour))
{
    Attach({ &inHandle, &outHandle }, { &scene.mediaScene.media_in_start, &scene.mediaScene.media_out_end });
}

void LumaraVideoEnvelope::resized()
{
    auto& s = Scene();
    // The in handle's right edge and the out handle's left edge sit on their points, so the two
    // bars enclose the chosen range.
    inHandle.setTopLeftPosition(TrackX(s.media_in_start.get()) - inHandle.getWidth() + 8, 17);
    outHandle.setTopLeftPosition(TrackX(s.media_out_end.get()) + 8, 17);
}

void LumaraVideoEnvelope::mouseDrag(const juce::MouseEvent& e)
{
    // Screen coordinates are used because the event's own x is relative to the handle, which moves
    // during the drag.
    const auto v = ValueAt(e.getScreenX() - getScreenX());
    if (!v)
        return;
    auto& s = Scene();
    if (e.originalComponent == &inHandle)
        s.SetInPoint(*v, false);
    else if (e.originalComponent == &outHandle)
    {
        // The in point is lowered before the out point is written, so listeners do not see in
        // above out. Dragging out to 0.4 with in at 0.6 leaves both at 0.4.
        if (s.media_in_start.get() > *v)
            s.media_in_start.set(*v);
        s.media_out_end.set(*v);
    }
}

LumaraAudioEnvelope::LumaraAudioEnvelope(MediaSceneWithIndex& scene)
    : LumaraEnvelopeBase(scene),
      inHandle(scene.mediaScene.envelope_hold, 18, juce::Colour(handleColour)),
      outHandle(scene.mediaScene.envelope_hold, 17, juce::Colour(handleColour)),
      fadeInHandle(scene.mediaScene.envelope_hold, 9, juce::Colour(handleColour)),
      fadeOutHandle(scene.mediaScene.envelope_hold, 10, juce::Colour(handleColour))
{
    auto& m = scene.mediaScene;
    Attach({ &inHandle, &outHandle, &fadeInHandle, &fadeOutHandle },
           { &m.media_in_start, &m.media_in_end, &m.media_out_start, &m.media_out_end });
}

void LumaraAudioEnvelope::resized()
{
    auto& s = Scene();
    // The track's bottom edge. The fade handles sit at y 0 and, being 17 high, end exactly at its
    // top edge.
    const int below = TrackHeight() + 17;
    inHandle.setTopLeftPosition(TrackX(s.media_in_start.get()) - inHandle.getWidth() + 8, below);
    outHandle.setTopLeftPosition(TrackX(s.media_out_end.get()) + 8, below);
    fadeInHandle.setTopLeftPosition(TrackX(s.media_in_end.get()) + 8, 0);
    fadeOutHandle.setTopLeftPosition(TrackX(s.media_out_start.get()) - fadeOutHandle.getWidth() + 8, 0);
}

// A drag that began on the strip itself matches no handle and changes nothing.
void LumaraAudioEnvelope::mouseDrag(const juce::MouseEvent& e)
{
    const auto v = ValueAt(e.getScreenX() - getScreenX());
    if (!v)
        return;
    auto& s = Scene();
    if (e.originalComponent == &inHandle)
        s.SetInPoint(*v, true);
    else if (e.originalComponent == &outHandle)
        s.SetOutPoint(*v, true);
    else if (e.originalComponent == &fadeInHandle)
        SetFadeInEnd(s, *v);
    else if (e.originalComponent == &fadeOutHandle)
        SetFadeOutStart(s, *v);
}

void LumaraAudioEnvelope::paint(juce::Graphics& g)
{
    LumaraEnvelopeBase::paint(g);
    // The outline is read from the handles' bounds, so it depends on resized having placed them.
    // It rises from the in point at the track's bottom to the fade-in end at its top, runs to the
    // fade-out start and falls to the out point. The colour is translucent, so the track painted
    // before it shows through.
    juce::Path shape;
    shape.startNewSubPath(static_cast<float>(inHandle.getRight()), static_cast<float>(inHandle.getY()));
    shape.lineTo(static_cast<float>(fadeInHandle.getX()), static_cast<float>(fadeInHandle.getBottom()));
    shape.lineTo(static_cast<float>(fadeOutHandle.getRight()), static_cast<float>(fadeOutHandle.getBottom()));
    shape.lineTo(static_cast<float>(outHandle.getX()), static_cast<float>(outHandle.getY()));
    shape.closeSubPath();
    g.setColour(juce::Colour(shapeColour));
    g.fillPath(shape);
}
