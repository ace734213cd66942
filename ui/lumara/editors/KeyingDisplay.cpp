#include "ui/lumara/editors/KeyingDisplay.h"

#include "common/Chain.h"
#include "ui/lumara/editors/TransformEditor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using KeyedSource = LumaraInfo::VideoSource;
using KeyedFloat = Property_Base<sigslot::detail::null_mutex, float>;
using KeyingBoxMembers = std::array<KeyedFloat KeyedSource::*, 5>; // x, y, width, height, corner

constexpr KeyingBoxMembers chromaBoxMembers { &KeyedSource::chroma_box_edge_x, &KeyedSource::chroma_box_edge_y,
                                              &KeyedSource::chroma_box_edge_width, &KeyedSource::chroma_box_edge_height,
                                              &KeyedSource::chroma_box_edge_corner_radius };
constexpr KeyingBoxMembers lumaBoxMembers { &KeyedSource::luma_box_edge_x, &KeyedSource::luma_box_edge_y,
                                            &KeyedSource::luma_box_edge_width, &KeyedSource::luma_box_edge_height,
                                            &KeyedSource::luma_box_edge_corner_radius };

const KeyingBoxMembers* keyingBoxOf(LumaraInfo::KeyModeType mode)
{
    switch (mode)
    {
        case LumaraInfo::KeyModeType::chroma: return &chromaBoxMembers;
        case LumaraInfo::KeyModeType::luma: return &lumaBoxMembers;
        default: return nullptr;
    }
}

// A box value from the console as a fraction of the canvas: not a number
// reads 0, and nothing leaves 0 to 1.
float boxFraction(float v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

int boxToPixels(float f, int size)
{
    return static_cast<int>(std::nearbyint(f * static_cast<float>(size))); // ties to even
}

// The frame and corner radius a box's values give, half being half the
// shorter side of the frame before; none without a box.
struct KeyingFrame
{
    juce::Rectangle<int> placement;
    float corners = 0.0f;
};

KeyingFrame frameOfBox(LumaraInfo::VideoSource& source, const KeyingBoxMembers* box, float half)
{
    if (box == nullptr)
        return {};
    const auto canvas = kFullFrame();
    const int w = canvas.getWidth(), h = canvas.getHeight();
    const int x = boxToPixels(boxFraction((source.*(*box)[0]).get()), w);
    const int y = boxToPixels(boxFraction((source.*(*box)[1]).get()), h);
    // Kept inside the canvas whatever the console sent.
    const int width = std::min(boxToPixels(boxFraction((source.*(*box)[2]).get()), w), w - x);
    const int height = std::min(boxToPixels(boxFraction((source.*(*box)[3]).get()), h), h - y);
    return { { x, y, width, height }, half * boxFraction((source.*(*box)[4]).get()) };
}

float halfShorterSide(juce::Rectangle<int> frame)
{
    return 0.5f * static_cast<float>(std::min(frame.getWidth(), frame.getHeight()));
}

} // namespace

KeyingDisplay::KeyingDisplay(VideoSourceWithTransform& s, Clock& clock) : selection(s)
{
    editor = std::make_unique<TransformEditor>(TransformEditSourceType::Key, clock);
    addChildComponent(*editor);
    const auto canvas = kFullFrame();
    setSize(canvas.getWidth(), canvas.getHeight());
    constructorLinks.push_back(shown.changed.connect([this](bool) { Update(); }));
    constructorLinks.push_back(selection.videoSource.index.changed.connect([this](int) { Update(); }));
    constructorLinks.push_back(selection.adjusting.changed.connect([this](bool) {
        Update();
        repaint();
    }));
    constructorLinks.push_back(editor->snapGuides.changed.connect([this](const juce::Path&) { repaint(); }));
}

KeyingDisplay::~KeyingDisplay()
{
    connections.clear();
    constructorLinks.clear();
}

void KeyingDisplay::Update()
{
    connections.clear();
    if (!(shown.get() && selection.adjusting.get()))
    {
        editor->isShown.set(false);
        return;
    }
    chainCopy(selection.transform, editor->transform, connections);
    connections.push_back(
        editor->transform.changed.connect([this](const LumaraValues::TransformInfo&) { TransformToMask(); }));
    connections.push_back(editor->isEditing.changed.connect([this](bool editing) {
        if (!editing)
            TransformToMask();
    }));
    if (const auto* box = keyingBoxOf(selection.videoSource.key_mode.get()))
        for (auto member : *box)
            connections.push_back(
                (selection.videoSource.*member).changed.connect([this](float) { MaskToTransform(); }));
    MaskToTransform();
    editor->isShown.set(true);
}

void KeyingDisplay::MaskToTransform()
{
    // The box is being written from the transform: until it is whole, it
    // gives a frame of old and new values, which would be written back.
    if (writingMask)
        return;
    auto t = selection.transform.get();
    const auto frame = frameOfBox(selection.videoSource, keyingBoxOf(selection.videoSource.key_mode.get()),
                                  halfShorterSide(t.placement));
    t.placement = frame.placement;
    t.corners = frame.corners;
    selection.transform.set(t);
}

void KeyingDisplay::TransformToMask()
{
    const auto* box = keyingBoxOf(selection.videoSource.key_mode.get());
    if (box == nullptr)
        return;
    const juce::ScopedValueSetter<bool> writing(writingMask, true);
    const auto canvas = kFullFrame();
    const auto w = static_cast<float>(canvas.getWidth()), h = static_cast<float>(canvas.getHeight());
    const auto t = selection.transform.get();
    const auto f = t.placement;
    const float half = halfShorterSide(f);
    auto& source = selection.videoSource;
    // A value that already gives the frame's pixel is left as it is: the
    // console reports each value back rounded to its text, and the exact
    // fraction written over it would go to the console again.
    const auto shown = frameOfBox(source, box, half);
    const auto put = [&](std::size_t member, int pixels, int shownPixels, float size) {
        if (pixels != shownPixels)
            (source.*(*box)[member]).set(static_cast<float>(pixels) / size);
    };
    put(0, f.getX(), shown.placement.getX(), w);
    put(1, f.getY(), shown.placement.getY(), h);
    put(2, f.getWidth(), shown.placement.getWidth(), w);
    put(3, f.getHeight(), shown.placement.getHeight(), h);
    // Likewise a corner value whose radius is the frame's to a hundredth of
    // a pixel (a reported text's rounding moves it by less than that).
    if (half != 0.0f && std::isfinite(t.corners) && !(std::abs(shown.corners - t.corners) < 0.01f))
        (source.*(*box)[4]).set(std::clamp(t.corners / half, 0.0f, 1.0f));
}

void KeyingDisplay::paintOverChildren(juce::Graphics& g)
{
    if (selection.adjusting.get())
    {
        const int mx = static_cast<int>(0.05f * static_cast<float>(getWidth()));
        const int my = static_cast<int>(0.05f * static_cast<float>(getHeight()));
        const juce::Rectangle<int> area(mx, my, std::max(getWidth() - 2 * mx, 0), std::max(getHeight() - 2 * my, 0));
        g.setColour(juce::Colour(0xffffdf37));
        g.drawRect(area.toFloat(), 6.0f);
        const float left = static_cast<float>(mx), top = static_cast<float>(my);
        const float midY = top + static_cast<float>(area.getHeight()) * 0.5f;
        const float midX = left + static_cast<float>(area.getWidth()) * 0.5f;
        const float right = left + static_cast<float>(area.getWidth());
        const float bottom = top + static_cast<float>(area.getHeight());
        g.drawLine(left - 22, midY, left + 28, midY, 6.0f);
        g.drawLine(right - 28, midY, right + 22, midY, 6.0f);
        g.drawLine(midX, top - 22, midX, top + 28, 6.0f);
        g.drawLine(midX, bottom - 28, midX, bottom + 22, 6.0f);
    }
    g.setColour(juce::Colour(0xffff0000));
    g.fillPath(editor->snapGuides.get());
}
