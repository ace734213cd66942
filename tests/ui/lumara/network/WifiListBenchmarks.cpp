// The Wi-Fi page's refresh of 200 reported networks, as a scan every 5 s
// for a minute brings them (12 refreshes an iteration), each with a paint of
// the page (the rows its list shows), side by side in one run:
//   WifiRefreshReusingRows   the same names, new levels: every row kept
//   WifiRefreshRebuildingRows  new names each time: every row made anew
//   BareRowsPainted          a plain juce::Component painting all 200 rows
//                            of the same texts and icons, no row components
// Goal: reuse at most a third of the rebuild, and under 10 ms a refresh.
// Built with -DORVANE_BENCHMARKS=ON, run in the sandbox:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Wifi|Bare'  (one line)
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/lumara/network/LumaraNetworkConnectionsPanel.h"
#include "ui/lumara/network/WifiAccessPointItem.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int networks = 200, refreshesPerMinute = 12;

using lumara_ui_test::BenchSession;

std::vector<LumaraSystemRecords::WifiAccessPoint> report(int round, bool newNames)
{
    std::vector<LumaraSystemRecords::WifiAccessPoint> list;
    for (int i = 0; i < networks; ++i)
        list.push_back({ "Network " + juce::String(i) + (newNames ? " r" + juce::String(round) : juce::String()),
                         i % 9 == 0, i % 2 == 0, float((i * 7 + round) % 100) / 100.0f });
    return list;
}

void refreshes(benchmark::State& state, bool newNames)
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraNetworkConnectionsPanel::WifiPanel page(fixture.get(), target);
    page.setSize(640, 338);
    target.set(fixture.uid);
    page.active.set(true);
    page.mode.set(LumaraNetworkConnectionsPanel::WifiPanel::ModeType::Scanning); // the list shown
    auto& net = GetLumaraInfo(fixture.get(), target.get()).network;
    auto& content = page.getListContent();
    int round = 0;
    for (auto _ : state)
        for (int r = 0; r < refreshesPerMinute; ++r, ++round)
        {
            net.accessPoints.set(report(round, newNames));
            net.scanComplete();
            juce::Image image(juce::Image::ARGB, page.getWidth(), page.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g(image);
            page.paintEntireComponent(g, false); // the rows the list shows
        }
    state.SetItemsProcessed(state.iterations() * refreshesPerMinute);
    state.counters["rows"] = double(page.getRows().size());
    state.counters["height"] = content.getHeight();
    net.accessPoints.set({});
}

void WifiRefreshReusingRows(benchmark::State& state)
{
    refreshes(state, false);
}

void WifiRefreshRebuildingRows(benchmark::State& state)
{
    refreshes(state, true);
}

// The same drawing with no row components: what painting alone costs.
void BareRowsPainted(benchmark::State& state)
{
    struct Bare final : juce::Component
    {
        std::vector<std::unique_ptr<WifiAccessPointItem>> looks; // the rows' own drawing, not children
        void paint(juce::Graphics& g) override
        {
            for (std::size_t i = 0; i < looks.size(); ++i)
            {
                juce::Graphics::ScopedSaveState saved(g);
                g.setOrigin(0, 43 * int(i));
                looks[i]->paintButton(g, false, false);
            }
        }
    };
    Bare bare;
    bare.setSize(342, 43 * networks);
    for (const auto& point : report(0, false))
    {
        bare.looks.push_back(std::make_unique<WifiAccessPointItem>(point));
        bare.looks.back()->setSize(342, 38);
    }
    for (auto _ : state)
        for (int r = 0; r < refreshesPerMinute; ++r)
        {
            juce::Image image(juce::Image::ARGB, bare.getWidth(), bare.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g(image);
            bare.paintEntireComponent(g, false);
        }
    state.SetItemsProcessed(state.iterations() * refreshesPerMinute);
}

} // namespace

BENCHMARK(WifiRefreshReusingRows)->Unit(benchmark::kMillisecond);
BENCHMARK(WifiRefreshRebuildingRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BareRowsPainted)->Unit(benchmark::kMillisecond);
