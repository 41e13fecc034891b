#pragma once
// Console output plus, at the end, the ratio of each measured median to its reference's median in
// the same run (and whether it stays within a budget, when one is given).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct TRatioPair {
  std::string Measured;
  std::string Reference;
  double BudgetMs = 0;  // 0: no budget
};

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  explicit TRatioReporter(std::vector<TRatioPair> APairs) : FPairs(std::move(APairs)) {}

  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& run : Runs)
      if (run.aggregate_name == "median")
        FMedianMs[run.run_name.function_name] =
            run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(Runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nMedians against their references (same run):\n");
    for (const TRatioPair& pair : FPairs) {
      const auto measured = FMedianMs.find(pair.Measured), reference = FMedianMs.find(pair.Reference);
      if (measured == FMedianMs.end() || reference == FMedianMs.end()) continue;
      std::printf("  %-28s %9.3f ms  = %7.2f x %s (%.3f ms)", pair.Measured.c_str(), measured->second,
                  measured->second / reference->second, pair.Reference.c_str(), reference->second);
      if (pair.BudgetMs > 0)
        std::printf("  [budget %.1f ms: %s]", pair.BudgetMs, measured->second <= pair.BudgetMs ? "met" : "MISSED");
      std::printf("\n");
    }
  }

private:
  std::vector<TRatioPair> FPairs;
  std::map<std::string, double> FMedianMs;
};
