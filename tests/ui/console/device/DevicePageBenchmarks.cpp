// The console device page's factory per model on the program's session over
// the virtual HID backend, beside a bare component adding as many children
// and decoding the input setup's pictures. Not run by ctest.
#include "tests/session/ProgramSessionFixture.h"
#include "tests/ui/console/device/DevicePageInputs.h"

#include "tools/FakeConsole.h"
#include "ui/console/device/SourcePictures.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

struct Model
{
    std::uint16_t productId, release;
    const char* serial;
    bool inputSetup;
};

constexpr std::array<Model, 4> models { { { 48, 0x0100, "B-48", true },
                                          { 79, 0x0100, "B-79", true },
                                          { 56, 0x0114, "B-56L", false },
                                          { 56, 0x0115, "B-56", false } } };

struct Bench : session_test::ProgramSessionFixture
{
    void TestBody() override {}

    void start()
    {
        SetUp();
        inputs = std::make_unique<device_page_test::PageInputs>(*program);
        for (const auto& m : models)
        {
            auto desc = hidsim::FakeConsole::consoleDescription(m.serial);
            desc.productId = m.productId;
            desc.releaseNumber = m.release;
            consoles.push_back(std::make_shared<hidsim::FakeConsole>(hidsim::FakeConsole::makeConsoleTree()));
            units.push_back(plug(desc, consoles.back()));
            uids.push_back(BaseSessionInfo::UID(deviceKindForProductId(m.productId), idOf(m.productId, m.serial)));
        }
        tick();
        tick();
        page = inputs->makePage();
        page->setBounds(0, 0, 1000, 600);
    }

    void stop()
    {
        page.reset();
        inputs.reset();
        TearDown();
    }

    std::unique_ptr<device_page_test::PageInputs> inputs;
    std::vector<std::shared_ptr<hidsim::FakeConsole>> consoles;
    std::vector<hidsim::UnitHandle> units;
    std::vector<BaseSessionInfo::UID> uids;
    std::unique_ptr<MXSSettings> page;
};

int countDescendants(const juce::Component& c)
{
    int n = 0;
    for (auto* child : c.getChildren())
        n += 1 + countDescendants(*child);
    return n;
}

void BM_OnCurrentDeviceChanged(benchmark::State& state)
{
    const auto index = std::size_t(state.range(0));
    Bench bench;
    bench.start();
    auto& page = *bench.page;
    for (auto _ : state)
    {
        page.OnCurrentDeviceChanged(bench.uids[index]);
        benchmark::DoNotOptimize(page.homePage.get());
    }
    state.counters["children"] = countDescendants(page);
    state.SetLabel((juce::String(models[index].productId) + " 0x" + juce::String::toHexString(models[index].release))
                       .toStdString());
    bench.stop();
}

// As many children as the model's pages hold, and for a model with the
// input setup its pictures: 16 sources, per strip a cog, cross and ring, the
// three link symbols.
void BM_BareComponentAnchor(benchmark::State& state)
{
    const auto index = std::size_t(state.range(0));
    int children = 0;
    {
        Bench bench;
        bench.start();
        bench.page->OnCurrentDeviceChanged(bench.uids[index]);
        children = countDescendants(*bench.page);
        bench.stop();
    }
    for (auto _ : state)
    {
        juce::Component host;
        host.setBounds(0, 0, 1000, 600);
        std::vector<std::unique_ptr<juce::Component>> owned;
        owned.reserve(std::size_t(children));
        for (int i = 0; i < children; ++i)
        {
            owned.push_back(std::make_unique<juce::Component>());
            owned.back()->setBounds(i % 1000, 0, 10, 10);
            host.addAndMakeVisible(*owned.back());
        }
        std::vector<std::unique_ptr<juce::Drawable>> pictures;
        if (models[index].inputSetup)
        {
            for (int n = 1; n <= 4; ++n)
                pictures.push_back(SourcePictures::numberedInput(n));
            for (int t = 7; t <= 18; ++t)
                pictures.push_back(SourcePictures::ofSource(t));
            for (int s = 0; s < 9; ++s)
            {
                pictures.push_back(SourcePictures::cog());
                pictures.push_back(SourcePictures::cross());
                pictures.push_back(SourcePictures::pickerRing());
            }
            for (int l = 0; l < 3; ++l)
                pictures.push_back(SourcePictures::linkSymbol());
        }
        benchmark::DoNotOptimize(pictures.data());
    }
    state.counters["children"] = children;
    state.SetLabel((juce::String(models[index].productId) + " 0x" + juce::String::toHexString(models[index].release))
                       .toStdString());
}

void perModel(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < int(models.size()); ++i)
        b->Arg(i);
    b->Unit(benchmark::kMillisecond)->Repetitions(30)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_OnCurrentDeviceChanged)->Apply(perModel);
BENCHMARK(BM_BareComponentAnchor)->Apply(perModel);

} // namespace
