// Mirroring the scene's audio channels onto SDL_mixer, on SDL's dummy sound device, which plays
// in real time without a sound card.

#include "platform/sdl/AudioMirror.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "PlatformTestSupport.h"
#include "runtime/AudioChannel.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"

namespace {

// A mono 16-bit WAV file of a quiet tone.
std::string WavBytes(double seconds)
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
    for (uint32_t sample = 0; sample < samples; ++sample)
        put16(static_cast<uint16_t>(sample % 64 < 32 ? 1000 : -1000));
    return bytes;
}

// Plays that the mixer finished or cut short, counted from its own callback.
std::atomic<int> finishedPlays{0};
void CountFinished(int)
{
    ++finishedPlays;
}

std::vector<int> SoundingMixerChannels()
{
    std::vector<int> sounding;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_Playing(channel))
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
        Mix_ChannelFinished(&CountFinished);
        finishedPlays = 0;
        longClip = Clip("Long", WavBytes(30));
        shortClip = Clip("Short", WavBytes(0.05));
        scene.Load([this](rt::ScreenObject& root) {
            music = &root.CreateChild("Music").Add<rt::AudioChannel>();
            sound = &root.CreateChild("Sound").Add<rt::AudioChannel>();
        });
    }
    void TearDown() override
    {
        if (Mix_QuerySpec(nullptr, nullptr, nullptr))
            Mix_ChannelFinished(nullptr);
    }

    std::shared_ptr<const rt::AudioClip> Clip(const std::string& name, const std::string& bytes)
    {
        auto clip = std::make_shared<rt::AudioClip>();
        clip->name = "Audio/Sound/" + name;
        clip->file = folder.Write(name + ".wav", bytes);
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
};

TEST_F(AudioMirrorTest, PlayStartsTheClipOnAChannelOfItsOwnAndStopHaltsIt)
{
    music->SetClip(longClip);
    music->loop = true;
    music->Play();
    sound->SetClip(longClip);
    sound->Play();
    mirror->Sync(scene);
    EXPECT_EQ(SoundingMixerChannels().size(), 2u);

    music->Stop();
    mirror->Sync(scene);
    EXPECT_EQ(SoundingMixerChannels().size(), 1u);
    sound->Stop();
    mirror->Sync(scene);
    EXPECT_TRUE(SoundingMixerChannels().empty());
}

TEST_F(AudioMirrorTest, TheMixerVolumeFollowsTheChannelVolume)
{
    music->SetClip(longClip);
    music->SetVolume(0.5f);
    music->Play();
    mirror->Sync(scene);
    auto sounding = SoundingMixerChannels();
    ASSERT_EQ(sounding.size(), 1u);
    EXPECT_EQ(Mix_Volume(sounding[0], -1), MIX_MAX_VOLUME / 2);

    music->SetVolume(0);
    mirror->Sync(scene);
    EXPECT_EQ(Mix_Volume(sounding[0], -1), 0);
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
    EXPECT_EQ(SoundingMixerChannels().size(), 1u);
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

TEST_F(AudioMirrorTest, AClipThatCannotBeDecodedIsReportedAndEndsAtOnce)
{
    sound->SetClip(Clip("Broken", "RIFF but nothing after it"));
    sound->Play();
    mirror->Sync(scene);
    EXPECT_FALSE(sound->IsPlaying());
    ASSERT_EQ(capture->Lines().size(), 1u);
    EXPECT_EQ(capture->Lines()[0].level, rt::LogLevel::Error);
    EXPECT_NE(capture->Lines()[0].text.find("Audio/Sound/Broken"), std::string::npos) << capture->Lines()[0].text;
}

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
