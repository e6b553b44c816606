// What laying text out costs: a story line that wraps over a few lines, a paragraph of a few
// hundred units whose breaks are chosen together or line by line, and a text with no break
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

// About 300 units of Japanese in the dialogue box's column: the balanced
// breaks against filling each line in turn.
void LayoutOfAParagraph(benchmark::State& state)
{
    rt::FixedWidthTextMeasurer measurer;
    measurer.SetLanguage(rt::TextLanguage::Japanese);
    std::string text;
    for (int count = 0; count < 10; ++count)
        text += "お母さんは夜勤なので、わたしはひとりで晩ごはんを食べた。";
    rt::LayoutOptions options;
    options.breaking = state.range(0) == 0 ? rt::LineBreaking::Balanced : rt::LineBreaking::Greedy;
    for (auto _ : state)
        benchmark::DoNotOptimize(measurer.Layout(text, kStyle, 1100, options));
    state.SetLabel(state.range(0) == 0 ? "balanced" : "greedy");
}
BENCHMARK(LayoutOfAParagraph)->Arg(0)->Arg(1);

// Fixed widths as above, with the blanks Noto Sans CJK JP's half-width forms give its marks.
class HalfWidthFormsMeasurer final : public rt::TextMeasurer, private rt::GlyphMetrics {
public:
    rt::GlyphMetrics& Metrics() override { return *this; }

private:
    float Advance(std::string_view utf8, float fontSize, bool bold, bool italic) override
    {
        return m_fixed.Metrics().Advance(utf8, fontSize, bold, italic);
    }
    float LineHeight(float fontSize) override { return fontSize * 1.2f; }
    float Ascent(float fontSize) override { return fontSize; }
    rt::PunctuationBlanks Blanks(char32_t codePoint, float fontSize, bool, bool) override
    {
        if (codePoint == U'「')
            return {fontSize / 2, 0};
        if (codePoint == U'」' || codePoint == U'、' || codePoint == U'。')
            return {0, fontSize / 2};
        return {};
    }

    rt::FixedWidthTextMeasurer m_fixed;
};

// The same paragraph as dialogue, its sentences quoted: the marks side by side and at the lines'
// edges set half-width.
void LayoutOfAParagraphWithItsPunctuationCompressed(benchmark::State& state)
{
    HalfWidthFormsMeasurer measurer;
    measurer.SetLanguage(rt::TextLanguage::Japanese);
    std::string text;
    for (int count = 0; count < 10; ++count)
        text += "「お母さんは夜勤なので、わたしはひとりで晩ごはんを食べた。」";
    for (auto _ : state)
        benchmark::DoNotOptimize(measurer.Layout(text, kStyle, 1100));
}
BENCHMARK(LayoutOfAParagraphWithItsPunctuationCompressed);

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
