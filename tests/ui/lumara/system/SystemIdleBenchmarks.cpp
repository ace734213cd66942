// The system page's idle wake-ups per second, nothing changing, shown with
// each of its sections on a console record of its own; read beside
// IdleBareComponentShown (an empty component, as the stand-ins were) in the
// same run:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Idle(SystemPage|BareComponent)Shown'  (one line)
// ("clockTimers": the session clock's timers left running; the date and time
// section asks the console's clock every second while shown.)
#include "tests/support/IdleBenchmark.h"
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/system/LumaraSystemPanel.h"

namespace {

// Arg: the section (LumaraSystemPanel::Mode).
void IdleSystemPageShown(benchmark::State& state)
{
    lumara_ui_test::BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    Property_Base<unsigned char> licences { 0 };
    LumaraLookAndFeel look;
    LumaraSystemPanel page(fixture.get(), target, licences);
    page.setLookAndFeel(&look);
    target.set(fixture.uid);
    page.mode.set(LumaraSystemPanel::Mode(state.range(0)));
    page.active.set(true);
    testing_support::idleWith(state, page, { 100, 100, 951, 631 }, [&] { return fixture.clockTimers(); });
    page.active.set(false);
    page.setLookAndFeel(nullptr);
}

BENCHMARK(IdleSystemPageShown)
    ->ArgName("mode")
    ->Arg(int(LumaraSystemPanel::Mode::DateTime))
    ->Arg(int(LumaraSystemPanel::Mode::Storage))
    ->Arg(int(LumaraSystemPanel::Mode::Bluetooth))
    ->Arg(int(LumaraSystemPanel::Mode::Info))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
