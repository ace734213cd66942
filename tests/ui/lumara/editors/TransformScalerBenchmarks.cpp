// Message-thread time of one drag step of the bottom-right corner handle
// over the preview with 9 snap rectangles (diagonal, snapping, guides, the
// transform written, the guides filled into a 768 x 432 preview image as the
// display repaints them), beside a bare juce::ComponentDragger step of a
// plain component in the same parent. 1,000 steps an iteration; the median
// and 95th percentile of a step are counters. Goal (a guess): under 4 ms.
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Drag'  (one line)
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/lumara/editors/TransformScaler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using lumara_ui_test::timeSteps;

constexpr int steps = 1000;

juce::MouseEvent dragEvent(juce::Component& c, juce::Point<float> at, juce::Point<float> down)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &c, &c, now, down, now, 1, true);
}

void ScalerDragWithNineSnapRectangles(benchmark::State& state)
{
    juce::Component canvas, body;
    canvas.setSize(1920, 1080);
    canvas.addAndMakeVisible(body);
    body.setBounds(100, 100, 800, 450);
    Property_Base<LumaraValues::TransformInfo> transform;
    Property_Base<bool> isEditing { false }, snapSuppressed { false };
    Property_Base<SnapRectangles> snapRectangles;
    Property_Base<juce::Path> snapGuides;
    Property_Base<TransformEditCropType> cropType { TransformEditCropType::Crop };
    Property_Base<juce::Justification> activeHandle { juce::Justification(0) };
    SnapRectangles rectangles;
    for (int i = 0; i < 9; ++i)
        rectangles.push_back({ 120 + 190 * i, 60 + 100 * i, 300, 170 });
    snapRectangles.set(rectangles);
    TransformScaler corner(transform, isEditing, snapRectangles, snapGuides, snapSuppressed, cropType, activeHandle,
                           body, juce::Justification(18));
    sigslot::scoped_connection follow = transform.changed.connect(
        [&](const LumaraValues::TransformInfo& t) { body.setBounds(t.placement); });
    juce::Image preview(juce::Image::ARGB, 768, 432, true);
    const juce::Point<float> down { 6, 6 };
    corner.mouseDown(dragEvent(corner, down, down));
    timeSteps(state, steps, [&](int i) {
        corner.mouseDrag(dragEvent(corner, down + juce::Point<float>((float) (i % 400), (float) (i % 200)), down));
        juce::Graphics g(preview);
        g.addTransform(juce::AffineTransform::scale(0.4f));
        g.setColour(juce::Colour(0xff1fd6ef));
        g.fillPath(snapGuides.get());
    });
}

void BareComponentDraggerDrag(benchmark::State& state)
{
    juce::Component canvas, plain;
    canvas.setSize(1920, 1080);
    canvas.addAndMakeVisible(plain);
    plain.setBounds(100, 100, 800, 450);
    juce::ComponentDragger dragger;
    const juce::Point<float> down { 400, 200 };
    dragger.startDraggingComponent(&plain, dragEvent(plain, down, down));
    timeSteps(state, steps, [&](int i) {
        dragger.dragComponent(
            &plain, dragEvent(plain, down + juce::Point<float>((float) (i % 2 == 0 ? 1 : -1), 0), down), nullptr);
    });
}

BENCHMARK(ScalerDragWithNineSnapRectangles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareComponentDraggerDrag)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
