// The filter's decision on a typical tempo text and on long pasted texts:
// the cost must grow linearly with the text.
#include <benchmark/benchmark.h>

#include <string>

#include "controls/numeric_edit.h"

namespace {

void BM_IsCompleteNumber_Tempo(benchmark::State& state) {
  const std::string text = "128.25";
  for (auto _ : state) benchmark::DoNotOptimize(notravo::IsCompleteNumber(text, 1));
}
BENCHMARK(BM_IsCompleteNumber_Tempo);

void BM_IsCompleteNumber_Digits(benchmark::State& state) {
  const std::string text = "0." + std::string(static_cast<std::size_t>(state.range(0)), '7');
  for (auto _ : state) benchmark::DoNotOptimize(notravo::IsCompleteNumber(text, 1));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IsCompleteNumber_Digits)
    ->RangeMultiplier(10)
    ->Range(1000, 1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
