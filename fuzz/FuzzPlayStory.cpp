// A fuzzed story table played on the real play screen, headless, with auto-play at simulated
// time: whatever the table says, the play either ends, stalls (and says so) or is refused with a
// message, without crashing, hanging or leaking. The rest of the content (the multilingual
// table, pictures, audio) is the shipped one, copied into a folder of the target's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "authoring/StorySimulator.h"
#include "runtime/Log.h"
#include "runtime/text/TextMeasurer.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeContentFolder()
{
    std::string pattern = (fs::temp_directory_path() / "storyplayer-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    const fs::path shipped = fs::path(STORYPLAYER_SOURCE_DIR) / "data" / "_Project" / "Resources";
    const fs::path resources = fs::path(pattern) / "_Project" / "Resources";
    fs::create_directories(resources / "Story");
    // Copies, not links: the resources refuse a path that leads out of their folder.
    for (const char* folder : {"Sprite", "Audio"})
        fs::copy(shipped / folder, resources / folder, fs::copy_options::recursive);
    fs::copy_file(shipped / "Story" / "Multilingualism.json", resources / "Story" / "Multilingualism.json");
    return pattern;
}

const fs::path& ContentFolder()
{
    static const fs::path folder = MakeContentFolder();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path table = ContentFolder() / "_Project" / "Resources" / "Story" / "Story.json";
    {
        std::ofstream out(table, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    rt::FixedWidthTextMeasurer measurer;
    rt::Log log;
    SimulationSetup setup;
    setup.contentFolder = ContentFolder();
    setup.measurer = &measurer;
    setup.log = &log;
    // A line that waits this long on auto-play is stuck; the simulator says so and stops.
    setup.stallSeconds = 30;
    StoryRunSummary summary = StorySimulator(setup).PlayStory(1);
    if (std::getenv("FUZZ_DESCRIBE") != nullptr)
        std::fprintf(stderr, "%s | %s\n", Describe(summary).c_str(), summary.problem.c_str());
    if (!summary.finished)
        fuzz::CheckMessage(summary.problem);
    return 0;
}
