// What laying text out costs: a story line that wraps over a few lines, and a text with no break
// opportunity at all, whose cost must grow with its length and not with the square of it.

#include <benchmark/benchmark.h>

#include <string>

#include "runtime/text/TextMeasurer.h"

namespace {

const rt::TextStyle kStyle{32, false, false, true, 1};
// The width of the history screen's text column.
constexpr float kWidth = 1400;

void LayoutOfAStoryLine(benchmark::State& state)
{
    rt::FixedWidthTextMeasurer measurer;
    std::string line;
    for (int count = 0; count < 3; ++count)
        line += "我把作文本放在桌上，窗外的雨一直下，妈妈在厨房里叫我吃饭。";
    for (auto _ : state)
        benchmark::DoNotOptimize(measurer.Layout(line, kStyle, kWidth));
}
BENCHMARK(LayoutOfAStoryLine);

void LayoutOfAnUnbrokenText(benchmark::State& state)
{
    rt::FixedWidthTextMeasurer measurer;
    std::string text(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(measurer.Layout(text, kStyle, kWidth));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LayoutOfAnUnbrokenText)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Complexity();

} // namespace
