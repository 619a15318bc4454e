#pragma once
// The console reporter of the frame benchmarks, which also keeps the time per iteration of the
// two benchmarks compared: the engine's (or the game's) frame and the raw SDL2 one.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace bench {

class PairReporter : public benchmark::ConsoleReporter {
public:
    PairReporter(std::string engineName, std::string rawName)
        : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular), m_sEngine(std::move(engineName)),
          m_sRaw(std::move(rawName)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const double      ns = run.GetAdjustedRealTime() * 1e6; // reported in ms
            if (name.rfind(m_sEngine, 0) == 0) {
                engineNs = ns;
            } else if (name.rfind(m_sRaw, 0) == 0) {
                rawNs = ns;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double engineNs = 0.0; // 0 when a filter left the benchmark out
    double rawNs = 0.0;

private:
    std::string m_sEngine, m_sRaw;
};

} // namespace bench
