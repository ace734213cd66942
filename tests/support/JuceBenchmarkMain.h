// The entry of a benchmark whose subjects are message-thread only: the
// thread running the benchmarks is JUCE's message thread.
#pragma once

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

namespace testing_support {

inline int runJuceBenchmarks(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace testing_support
