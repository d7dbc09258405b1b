#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The engine uses JUCE types whose statics want the framework initialised,
// so the runner lives inside an initialiser rather than BENCHMARK_MAIN().
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
