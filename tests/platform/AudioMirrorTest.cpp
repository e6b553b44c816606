// Mirroring the scene's audio channels onto the sound output, on SDL's dummy sound device, which
// plays in real time without a sound card.

#include "platform/sdl/AudioMirror.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator counts for itself; g++ ships its library without the header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/sdl/SoundOutput.h"
#include "runtime/AudioChannel.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"

namespace {

// A mono 16-bit WAV file of a quiet tone, written a block at a time: a long one is larger than
// any buffer a test should hold.
std::filesystem::path WriteTone(const std::filesystem::path& file, double seconds)
{
    constexpr uint32_t kRate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * kRate);
    const uint32_t dataBytes = samples * 2;
    std::string bytes;
    auto put32 = [&bytes](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    };
    auto put16 = [&bytes](uint16_t value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    };
    bytes += "RIFF";
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);           // PCM
    put16(1);           // mono
    put32(kRate);
    put32(kRate * 2);   // bytes per second
    put16(2);           // bytes per frame
    put16(16);          // bits per sample
    bytes += "data";
    put32(dataBytes);
    std::ofstream output(file, std::ios::binary | std::ios::trunc);
    for (uint32_t sample = 0; sample < samples; ++sample) {
        put16(static_cast<uint16_t>(sample % 64 < 32 ? 1000 : -1000));
        if (bytes.size() >= 1 << 16 || sample + 1 == samples) {
            output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            bytes.clear();
        }
    }
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

// The heap in use, as the allocator of this build counts it (AddressSanitizer has its own).
long long HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

// What holding a clip as it plays may cost: decoders, buffers, never the samples of ten minutes
// (106 MB at the mixer's rate).
constexpr long long kPlayingCostBound = 4 << 20;

// Plays that the mixer finished or cut short, counted from its own callback.
std::atomic<int> finishedPlays{0};
void CountFinished(int)
{
    ++finishedPlays;
}

std::vector<int> SoundingMixerChannels()
{
    std::vector<int> sounding;
    for (int channel = 0; channel < sdl::sound::ChannelCount(); ++channel)
        if (sdl::sound::IsChannelPlaying(channel))
            sounding.push_back(channel);
    return sounding;
}

class AudioMirrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.AddSink(capture);
        mirror = sdl::AudioMirror::Open(log);
        ASSERT_TRUE(mirror->HasDevice()) << ::testing::PrintToString(capture->Texts());
        sdl::sound::SetChannelFinished(&CountFinished);
        finishedPlays = 0;
        longClip = Tone("Long", 9);
        shortClip = Tone("Short", 0.05);
        scene.Load([this](rt::ScreenObject& root) {
            music = &root.CreateChild("Music").Add<rt::AudioChannel>();
            sound = &root.CreateChild("Sound").Add<rt::AudioChannel>();
            ambience = &root.CreateChild("Ambience").Add<rt::AudioChannel>();
        });
    }
    void TearDown() override
    {
        if (sdl::sound::OpenedOutput())
            sdl::sound::SetChannelFinished(nullptr);
    }

    std::shared_ptr<const rt::AudioClip> Clip(const std::string& name, const std::string& bytes)
    {
        auto clip = std::make_shared<rt::AudioClip>();
        clip->name = "Audio/Sound/" + name;
        clip->file = folder.Write(name + ".wav", bytes);
        return clip;
    }
    std::shared_ptr<const rt::AudioClip> Tone(const std::string& name, double seconds)
    {
        auto clip = std::make_shared<rt::AudioClip>();
        clip->name = "Audio/Sound/" + name;
        clip->file = WriteTone(folder.Path() / (name + ".wav"), seconds);
        return clip;
    }

    // The mixer plays on its own thread in real time; wait for it, but not for ever. The bound is
    // spent only when the sound never comes, so it is far past what a busy machine needs.
    template <typename Condition>
    bool SyncUntil(Condition condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            mirror->Sync(scene);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    sdl::test::ScopedEnvironment audioDriver{"SDL_AUDIODRIVER", "dummy"};
    rt::test::TemporaryFolder folder;
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Scene scene{rt::Services{.log = &log}};
    std::unique_ptr<sdl::AudioMirror> mirror;
    std::shared_ptr<const rt::AudioClip> longClip, shortClip;
    rt::AudioChannel* music = nullptr;
    rt::AudioChannel* sound = nullptr;
    rt::AudioChannel* ambience = nullptr;
};

TEST_F(AudioMirrorTest, PlayStartsTheClipAndStopHaltsIt)
{
    music->SetClip(longClip);
    music->loop = true;
    music->Play();
    sound->SetClip(longClip);
    sound->Play();
    mirror->Sync(scene);
    EXPECT_EQ(sdl::sound::IsMusicPlaying(), true) << "a looping channel plays on the music stream";
    EXPECT_EQ(SoundingMixerChannels().size(), 1u) << "a one-shot channel on a mixer channel of its own";

    music->Stop();
    mirror->Sync(scene);
    EXPECT_EQ(sdl::sound::IsMusicPlaying(), false);
    EXPECT_EQ(SoundingMixerChannels().size(), 1u);
    sound->Stop();
    mirror->Sync(scene);
    EXPECT_TRUE(SoundingMixerChannels().empty());
}

// The page fetches the title's song after the title's first frame: the music asked for before its
// file is there starts once the file arrives, without an error, and a music stopped meanwhile
// does not.
TEST_F(AudioMirrorTest, AMusicWhoseFileComesLaterStartsWhenItArrives)
{
    auto later = std::make_shared<rt::AudioClip>();
    later->name = "Audio/BGM/Later";
    later->file = folder.Path() / "Later.wav";
    later->comesLater = true;
    music->SetClip(later);
    music->loop = true;
    music->Play();
    mirror->Sync(scene);
    EXPECT_EQ(sdl::sound::IsMusicPlaying(), false);
    EXPECT_TRUE(capture->Texts().empty()) << ::testing::PrintToString(capture->Texts());

    WriteTone(later->file, 9);
    mirror->Sync(scene);
    EXPECT_EQ(sdl::sound::IsMusicPlaying(), true) << "the file is there: the music plays";
    EXPECT_TRUE(capture->Texts().empty()) << ::testing::PrintToString(capture->Texts());

    music->Stop();
    mirror->Sync(scene);
    auto stopped = std::make_shared<rt::AudioClip>();
    stopped->name = "Audio/BGM/Stopped";
    stopped->file = folder.Path() / "Stopped.wav";
    stopped->comesLater = true;
    music->SetClip(stopped);
    music->Play();
    mirror->Sync(scene);
    music->Stop();
    mirror->Sync(scene);
    WriteTone(stopped->file, 9);
    mirror->Sync(scene);
    EXPECT_EQ(sdl::sound::IsMusicPlaying(), false) << "stopped before its file came";

    // One the front end never said would come, whose file has gone, is reported as before.
    auto vanished = std::make_shared<rt::AudioClip>();
    vanished->name = "Audio/BGM/Vanished";
    vanished->file = folder.Path() / "Vanished.wav";
    music->SetClip(vanished);
    music->Play();
    mirror->Sync(scene);
    ASSERT_EQ(capture->Texts().size(), 1u);
    EXPECT_NE(capture->Texts()[0].find("Audio/BGM/Vanished"), std::string::npos) << capture->Texts()[0];
}

TEST_F(AudioMirrorTest, AMusicIsStreamedFromItsFileSoATenMinutePieceCostsWhatATwoSecondOneDoes)
{
    music->loop = true;
    std::vector<long long> cost;
    for (double seconds : {2.0, 600.0}) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        music->SetClip(Tone("Music" + std::to_string(cost.size()), seconds));
        const long long before = HeapInUse();
        music->Play();
        mirror->Sync(scene);
        cost.push_back(HeapInUse() - before);
        EXPECT_TRUE(mirror->IsStreaming(*music));
        EXPECT_EQ(sdl::sound::IsMusicPlaying(), true);
        EXPECT_TRUE(SoundingMixerChannels().empty()) << "no decoded samples on a mixer channel";
        EXPECT_LT(cost.back(), kPlayingCostBound);
    }
    EXPECT_LT(cost[1] - cost[0], 256 << 10) << "2 s: " << cost[0] << " bytes, 10 min: " << cost[1] << " bytes";
}

TEST_F(AudioMirrorTest, TheMusicStreamsVolumeFollowsTheLoopingChannelsVolume)
{
    music->SetClip(longClip);
    music->loop = true;
    music->SetVolume(0.5f);
    music->Play();
    mirror->Sync(scene);
    EXPECT_EQ(sdl::sound::MusicVolume(), sdl::sound::kMaxVolume / 2) << "from its first samples";

    music->SetVolume(0);
    mirror->Sync(scene);
    EXPECT_EQ(sdl::sound::MusicVolume(), 0);
    EXPECT_EQ(sdl::sound::IsMusicPlaying(), true) << "silent, but still playing on";
}

TEST_F(AudioMirrorTest, TheLoopingChannelStartedLastHasTheOneMusicStream)
{
    rt::AudioChannel& other = *ambience;
    music->SetClip(longClip);
    music->loop = true;
    music->SetVolume(0.25f);
    music->Play();
    mirror->Sync(scene);
    other.SetClip(shortClip);
    other.loop = true;
    other.SetVolume(0.75f);
    other.Play();
    mirror->Sync(scene);

    EXPECT_TRUE(mirror->IsStreaming(other));
    EXPECT_FALSE(mirror->IsStreaming(*music));
    EXPECT_EQ(sdl::sound::MusicVolume(), 96);
    EXPECT_TRUE(capture->ContainsPrefix("Audio: the music Audio/Sound/Short takes the music stream from Audio/Sound/Long"))
        << ::testing::PrintToString(capture->Texts());
    music->SetVolume(1);
    mirror->Sync(scene);
    EXPECT_EQ(sdl::sound::MusicVolume(), 96) << "the channel that lost the stream no longer sets its volume";
}

TEST_F(AudioMirrorTest, TheMixerVolumeFollowsTheChannelVolume)
{
    music->SetClip(longClip);
    music->SetVolume(0.5f);
    music->Play();
    mirror->Sync(scene);
    auto sounding = SoundingMixerChannels();
    ASSERT_EQ(sounding.size(), 1u);
    EXPECT_EQ(sdl::sound::ChannelVolume(sounding[0]), sdl::sound::kMaxVolume / 2);

    music->SetVolume(0);
    mirror->Sync(scene);
    EXPECT_EQ(sdl::sound::ChannelVolume(sounding[0]), 0);
    EXPECT_EQ(SoundingMixerChannels().size(), 1u) << "silent, but still playing on";
}

TEST_F(AudioMirrorTest, PlayingAgainRestartsFromTheBeginningAndSyncingAloneDoesNot)
{
    music->SetClip(longClip);
    music->Play();
    mirror->Sync(scene);
    mirror->Sync(scene);
    EXPECT_EQ(finishedPlays, 0);

    music->Play();
    mirror->Sync(scene);
    EXPECT_EQ(finishedPlays, 1) << "the first play was cut short by the second";
    EXPECT_EQ(SoundingMixerChannels().size(), 1u);
}

TEST_F(AudioMirrorTest, ClearingOrChangingTheClipHaltsWhatWasPlaying)
{
    music->SetClip(longClip);
    music->Play();
    mirror->Sync(scene);
    music->SetClip(nullptr);
    mirror->Sync(scene);
    EXPECT_TRUE(SoundingMixerChannels().empty());

    sound->SetClip(longClip);
    sound->Play();
    mirror->Sync(scene);
    sound->SetClip(shortClip);
    mirror->Sync(scene);
    EXPECT_TRUE(SoundingMixerChannels().empty()) << "a new clip waits for its own Play";
}

TEST_F(AudioMirrorTest, AOneShotClipThatEndsIsReportedAndALoopingOneGoesOn)
{
    sound->SetClip(shortClip);
    sound->Play();
    music->SetClip(shortClip);
    music->loop = true;
    music->Play();
    ASSERT_TRUE(SyncUntil([this] { return !sound->IsPlaying(); })) << "the 50 ms sound never ended";
    ASSERT_TRUE(SyncUntil([] { return finishedPlays > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    mirror->Sync(scene);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(sdl::sound::IsMusicPlaying(), true);
    EXPECT_TRUE(SoundingMixerChannels().empty());
}

TEST_F(AudioMirrorTest, AChannelWhoseObjectIsDestroyedFallsSilent)
{
    music->SetClip(longClip);
    music->Play();
    mirror->Sync(scene);
    scene.Destroy(music->Object());
    scene.Step(1.0f / 60.0f);
    mirror->Sync(scene);
    EXPECT_TRUE(SoundingMixerChannels().empty());
}

struct BrokenClip {
    const char* name;
    bool loop;
    bool playingAfter;   // a looping channel never ends by itself; a one-shot is over at once
};

class AudioMirrorBrokenClipTest : public AudioMirrorTest, public ::testing::WithParamInterface<BrokenClip> {};

TEST_P(AudioMirrorBrokenClipTest, IsReportedOnceNamingTheClip)
{
    rt::AudioChannel& channel = GetParam().loop ? *music : *sound;
    channel.loop = GetParam().loop;
    channel.SetClip(Clip("Broken", "RIFF but nothing after it"));
    channel.Play();
    mirror->Sync(scene);
    EXPECT_EQ(channel.IsPlaying(), GetParam().playingAfter);
    EXPECT_FALSE(mirror->IsStreaming(channel));
    ASSERT_EQ(capture->Lines().size(), 1u) << ::testing::PrintToString(capture->Texts());
    EXPECT_EQ(capture->Lines()[0].level, rt::LogLevel::Error);
    EXPECT_NE(capture->Lines()[0].text.find("Audio/Sound/Broken"), std::string::npos) << capture->Lines()[0].text;
    EXPECT_EQ(capture->Lines()[0].text.find('\n'), std::string::npos) << capture->Lines()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Kinds, AudioMirrorBrokenClipTest,
                         ::testing::Values(BrokenClip{"Sound", false, false}, BrokenClip{"Music", true, true}),
                         [](const ::testing::TestParamInfo<BrokenClip>& row) { return std::string(row.param.name); });

// A sound is decoded whole, on the frame that first plays it; a long one must not be.
struct SoundLength {
    const char* name;
    double seconds;
    bool refused;
};

class AudioMirrorSoundLengthTest : public AudioMirrorTest, public ::testing::WithParamInterface<SoundLength> {};

TEST_P(AudioMirrorSoundLengthTest, ASoundLongerThanASoundMayLastIsRefusedWithOneLine)
{
    sound->SetClip(Tone("Sound", GetParam().seconds));
    const long long before = HeapInUse();
    sound->Play();
    mirror->Sync(scene);
    if (GetParam().refused) {
        EXPECT_LT(HeapInUse() - before, kPlayingCostBound) << "refused before it was decoded";
    }
    EXPECT_EQ(sound->IsPlaying(), !GetParam().refused) << "a refused sound is over at once";
    EXPECT_EQ(SoundingMixerChannels().size(), GetParam().refused ? 0u : 1u);
    if (!GetParam().refused) {
        EXPECT_TRUE(capture->Lines().empty()) << ::testing::PrintToString(capture->Texts());
        return;
    }
    ASSERT_EQ(capture->Lines().size(), 1u) << ::testing::PrintToString(capture->Texts());
    EXPECT_EQ(capture->Lines()[0].level, rt::LogLevel::Error);
    EXPECT_TRUE(capture->ContainsPrefix("The sound Audio/Sound/Sound is not played: it lasts "))
        << capture->Lines()[0].text;
    EXPECT_NE(capture->Lines()[0].text.find(", and a sound may last 10 s at most"), std::string::npos)
        << capture->Lines()[0].text;

    sound->Play();
    mirror->Sync(scene);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(capture->Lines().size(), 1u) << "the verdict is kept, not logged at every play";
}

INSTANTIATE_TEST_SUITE_P(Lengths, AudioMirrorSoundLengthTest,
                         ::testing::Values(SoundLength{"ThreeSeconds", 3, false}, SoundLength{"NineSeconds", 9.9, false},
                                           SoundLength{"ElevenSeconds", 11, true},
                                           SoundLength{"TenMinutes", 600, true}),
                         [](const ::testing::TestParamInfo<SoundLength>& row) { return std::string(row.param.name); });

TEST(AudioMirrorWithoutDevice, LogsOneLineAndLeavesTheChannelsAsTheyAre)
{
    sdl::test::ScopedEnvironment audioDriver{"SDL_AUDIODRIVER", "no-such-driver"};
    rt::Log log;
    auto capture = std::make_shared<rt::CaptureSink>();
    log.AddSink(capture);
    auto mirror = sdl::AudioMirror::Open(log);
    EXPECT_FALSE(mirror->HasDevice());
    ASSERT_EQ(capture->Lines().size(), 1u);
    EXPECT_EQ(capture->Lines()[0].level, rt::LogLevel::Normal);
    EXPECT_TRUE(capture->ContainsPrefix("Audio: no sound device (")) << capture->Lines()[0].text;
    EXPECT_NE(capture->Lines()[0].text.find("); playing silently"), std::string::npos) << capture->Lines()[0].text;

    rt::Scene scene(rt::Services{.log = &log});
    rt::AudioChannel* channel = nullptr;
    scene.Load([&channel](rt::ScreenObject& root) { channel = &root.CreateChild("Sound").Add<rt::AudioChannel>(); });
    auto clip = std::make_shared<rt::AudioClip>();
    clip->file = "/nowhere/Missing.wav";
    channel->SetClip(clip);
    channel->Play();
    mirror->Sync(scene);
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_EQ(capture->Lines().size(), 1u);
}

} // namespace
