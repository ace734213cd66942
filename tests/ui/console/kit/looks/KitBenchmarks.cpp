// 20 combo boxes with the console look, painted into one software frame, as
// a settings page repaints them. Side by side in one run:
//   ArrowParsedOnTurn    MXSLookAndFeel's own paint: the arrow's SVG parsed
//                        again only when the arrow turns
//   ArrowParsedEachPaint the same boxes with the arrow parsed at every paint
//   BareComponents       plain components painting the same gradients and
//                        triangles, no look and feel, no text
//
// Built with -DORVANE_BENCHMARKS=ON:
//   build/<dir>/tests/ui/console/ui_console_benchmarks
#include "tests/support/JuceBenchmarkMain.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/MXSLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int boxCount = 20;

struct ParsedEachPaint final : MXSLookAndFeel
{
    void drawComboBox(juce::Graphics& g, int w, int h, bool down, int bx, int by, int bw, int bh,
                      juce::ComboBox& box) override
    {
        comboArrowIcon.reset();
        MXSLookAndFeel::drawComboBox(g, w, h, down, bx, by, bw, bh, box);
    }
};

struct BareBox final : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        const float w = float(getWidth()), h = float(getHeight());
        g.setGradientFill(juce::ColourGradient(GetUIColour(161), 0.0f, 0.0f, GetUIColour(162), 0.0f, h, false));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 14.0f);
        juce::Path arrow;
        arrow.addTriangle(w - 19.5f, h / 2.0f - 4.0f, w - 9.5f, h / 2.0f - 4.0f, w - 14.5f, h / 2.0f + 4.0f);
        g.setColour(juce::Colour(0xFF747474));
        g.fillPath(arrow);
    }
};

struct Page
{
    template <typename Make>
    explicit Page(Make make)
    {
        parent.setBounds(0, 0, 220, boxCount * 36);
        for (int i = 0; i < boxCount; ++i)
        {
            auto& c = *children.emplace_back(make());
            parent.addAndMakeVisible(c);
            c.setBounds(10, i * 36, 200, 30);
        }
    }
    ~Page()
    {
        for (auto& c : children)
            c->setLookAndFeel(nullptr);
    }
    juce::Component parent;
    std::vector<std::unique_ptr<juce::Component>> children;
};

std::unique_ptr<juce::Component> comboOn(juce::LookAndFeel& lf)
{
    auto box = std::make_unique<juce::ComboBox>();
    box->setLookAndFeel(&lf);
    box->addItem("Interview", 1);
    box->setSelectedId(1, juce::dontSendNotification);
    return box;
}

void paintFrames(benchmark::State& state, Page& page)
{
    for (auto _ : state)
    {
        auto frame = page.parent.createComponentSnapshot(page.parent.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(frame);
    }
}

void BM_ArrowParsedOnTurn(benchmark::State& state)
{
    MXSLookAndFeel lf;
    Page page([&] { return comboOn(lf); });
    paintFrames(state, page);
}

void BM_ArrowParsedEachPaint(benchmark::State& state)
{
    ParsedEachPaint lf;
    Page page([&] { return comboOn(lf); });
    paintFrames(state, page);
}

void BM_BareComponents(benchmark::State& state)
{
    Page page([] { return std::make_unique<BareBox>(); });
    paintFrames(state, page);
}

BENCHMARK(BM_ArrowParsedOnTurn)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_ArrowParsedEachPaint)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_BareComponents)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
