// What reading the shipped tables costs: nlohmann's own parse of the text is the floor, and the
// game's reading, which parses once while it notes where the values stand (for the messages that
// give a line and column), should stay close to it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/TableReader.h"

namespace {

const std::filesystem::path kStory = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data/_Project/Resources/Story";

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void ParseWithNlohmann(benchmark::State& state, const char* file)
{
    const std::string text = ReadText(kStory / file);
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK_CAPTURE(ParseWithNlohmann, StoryTable, "Story.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseWithNlohmann, MultilingualTable, "Multilingualism.json")->Unit(benchmark::kMillisecond);

void ReadStoryTable(benchmark::State& state)
{
    const std::string text = ReadText(kStory / "Story.json");
    for (auto _ : state) {
        auto reading = TableReader::ReadStoryTable(text, "Story/Story.json");
        benchmark::DoNotOptimize(reading);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(ReadStoryTable)->Unit(benchmark::kMillisecond);

void ReadMultilingualTable(benchmark::State& state)
{
    const std::string text = ReadText(kStory / "Multilingualism.json");
    for (auto _ : state) {
        auto reading = TableReader::ReadMultilingualTable(text, "Story/Multilingualism.json");
        benchmark::DoNotOptimize(reading);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(ReadMultilingualTable)->Unit(benchmark::kMillisecond);

} // namespace
