// Every shipped music, played by the mirror as the game plays it and recorded through SDL's disk
// audio driver, goes on past its loop's end exactly as it went the first time round: no click
// and no gap at the seam, whatever the file, the decoder and the mixer's resampler each add.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/sdl/AudioMirror.h"
#include "platform/sdl/ClipDecoder.h"
#include "platform/sdl/SoundOutput.h"
#include "runtime/AudioChannel.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ShippedMusic()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(STORYPLAYER_SOURCE_DIR) / "data/_Project/Resources/Audio/BGM"))
        if (entry.path().extension() == ".ogg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Output frames before the seam that are compared, and the frames after the music's first one
// in which the resampler still remembers the silence before it.
constexpr long kWindow = 2048;
constexpr long kSettling = 256;

// Counts the frames the mixer hands to the sound device and wakes the test once enough went.
class FrameCounter {
public:
    static void Count(void* self, uint8_t*, int bytes)
    {
        auto& counter = *static_cast<FrameCounter*>(self);
        std::lock_guard lock(counter.m_mutex);
        counter.m_frames += bytes / 4;
        counter.m_changed.notify_all();
    }
    long Frames()
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    bool WaitFor(long frames)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_frames >= frames; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    long m_frames = 0;
};

struct Loop {
    long start = 0;    // output frames from the file's beginning
    long length = 0;   // output frames
};

class MusicLoopTest : public ::testing::TestWithParam<fs::path> {
protected:
    void SetUp() override
    {
        log.AddSink(capture);
        mirror = sdl::AudioMirror::Open(log);
        ASSERT_TRUE(mirror->HasDevice()) << ::testing::PrintToString(capture->Texts());
        std::optional<sdl::sound::OutputFormat> output = sdl::sound::OpenedOutput();
        ASSERT_TRUE(output);
        frequency = output->frequency;
        ASSERT_EQ(output->channels, 2);
    }

    // Where the file says its loop lies, in frames of the mixer's output.
    Loop LoopOf(const fs::path& file)
    {
        auto decoder = sdl::ClipDecoder::Open(file);
        if (!decoder)
            return {};
        const sdl::ClipDecoder::Loop loop = (*decoder)->LoopTags();
        const double scale = static_cast<double>(frequency) / (*decoder)->Rate();
        return {std::lround(static_cast<double>(loop.start) * scale), std::lround(static_cast<double>(loop.length) * scale)};
    }

    // What the device was handed, left and right interleaved, once it has closed.
    std::vector<int16_t> Recording()
    {
        sdl::sound::SetAfterMix(nullptr, nullptr);
        mirror.reset();
        std::ifstream input(recordingFile, std::ios::binary);
        std::vector<int16_t> samples(fs::file_size(recordingFile) / sizeof(int16_t));
        input.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(int16_t)));
        return samples;
    }

    rt::test::TemporaryFolder folder;
    fs::path recordingFile = folder.Path() / "output.raw";
    sdl::test::ScopedEnvironment audioDriver{"SDL_AUDIODRIVER", "disk"};
    sdl::test::ScopedEnvironment diskFile{"SDL_DISKAUDIOFILE", recordingFile.c_str()};
    // The disk driver writes as fast as the mixer mixes: a loop is recorded in a fraction of its length.
    sdl::test::ScopedEnvironment diskDelay{"SDL_DISKAUDIODELAY", "0"};
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    std::unique_ptr<sdl::AudioMirror> mirror;
    int frequency = 0;
};

TEST_P(MusicLoopTest, GoesOnPastItsLoopsEndAsItWentTheFirstTimeRound)
{
    const fs::path& file = GetParam();
    SCOPED_TRACE(file.filename().string());
    const Loop loop = LoopOf(file);
    ASSERT_GT(loop.length, 0) << "no LOOPSTART and LOOPLENGTH comments: it would loop from its last sample to its first, "
                                 "where the two ends of the stream decode apart";
    // The seam is compared with the same moment the first time round, which must lie far enough
    // from the music's first frame (make_audio.py's LOOP_LEAD).
    ASSERT_GE(loop.start, kWindow + kSettling) << "its loop starts too near the file's beginning";

    FrameCounter counter;
    sdl::sound::SetAfterMix(&FrameCounter::Count, &counter);
    rt::Scene scene{rt::Services{.log = &log}};
    rt::AudioChannel* music = nullptr;
    scene.Load([&music](rt::ScreenObject& root) { music = &root.CreateChild("BGM").Add<rt::AudioChannel>(); });
    auto clip = std::make_shared<rt::AudioClip>();
    clip->name = "Audio/BGM/" + file.stem().string();
    clip->file = file;
    music->SetClip(clip);
    music->loop = true;
    music->Play();
    mirror->Sync(scene);
    const long framesAtPlay = counter.Frames();
    ASSERT_TRUE(mirror->IsStreaming(*music)) << ::testing::PrintToString(capture->Texts());
    // The music begins in the next buffer; one more covers the buffer being written.
    // A second past the seam: a player that went back somewhere else than to the loop's start,
    // or later than at its end, parts from the first time round in it.
    const long after = frequency;
    const long wanted = framesAtPlay + 2048 + loop.start + loop.length + after + 2048;
    ASSERT_TRUE(counter.WaitFor(wanted)) << "the mixer handed the device " << counter.Frames() << " frames of " << wanted;
    EXPECT_TRUE(capture->ErrorLines().empty()) << ::testing::PrintToString(capture->ErrorLines());

    const std::vector<int16_t> samples = Recording();
    const long frames = static_cast<long>(samples.size() / 2);
    long first = 0;
    while (first < frames && samples[2 * first] == 0 && samples[2 * first + 1] == 0)
        ++first;
    const long seam = first + loop.start + loop.length;
    ASSERT_LE(seam + after, frames) << "the recording ends too soon after the seam";

    for (long frame = seam - kWindow; frame < seam + after; ++frame) {
        for (int side = 0; side < 2; ++side) {
            const int now = samples[2 * frame + side];
            const int before = samples[2 * (frame - loop.length) + side];
            if (now != before) {
                std::ostringstream around;
                for (long near = frame - 3; near <= frame + 3; ++near)
                    around << samples[2 * near + side] << " (" << samples[2 * (near - loop.length) + side] << ") ";
                FAIL() << "at " << frame - seam << " frames from the seam the output is " << now
                       << " where the first time round it was " << before << "; around it: " << around.str();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MusicLoopTest, ::testing::ValuesIn(ShippedMusic()));

} // namespace
