// The music and sound player on a real play screen, stepped 1/60 s at a time, read through its
// two channels: which clip is set, whether it plays, how often it was started, and its volume.
//
// Reading the volumes below: a fade counts the frame it is requested in, so k frames after a
// request between frames a fade of d seconds stands at (k + 1) / (60 d) of its way.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Audio/AudioMgr.h"
#include "runtime/AudioChannel.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace {

constexpr float kFrameTime = 1 / 60.f;
constexpr float kLayoutMusicVolume = 0.8f;
constexpr float kLayoutSoundVolume = 0.6f;

std::shared_ptr<const rt::AudioClip> MakeClip(std::string name)
{
    auto clip = std::make_shared<rt::AudioClip>();
    clip->name = std::move(name);
    return clip;
}

// The AudioMgr object of the layout with its two channels below it.
struct MusicWorld {
    MusicWorld()
    {
        log.AddSink(capture);
        scene.Load([this](rt::ScreenObject& root) {
            audioObject = &root.CreateChild("AudioMgr");
            audio = &audioObject->Add<AudioMgr>();
            music = &audioObject->CreateChild("BGM").Add<rt::AudioChannel>();
            music->loop = true;
            music->SetVolume(kLayoutMusicVolume);
            sound = &audioObject->CreateChild("Sound").Add<rt::AudioChannel>();
            sound->SetVolume(kLayoutSoundVolume);
            audio->bgmSource = music;
            audio->soundSource = sound;
            audio->themeSong = theme;
        });
        // The first frame: start steps have run and the frame time is the test's.
        Step();
    }

    void Step(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene.Step(kFrameTime);
    }

    std::string MusicClipName() const { return music->HasClip() ? music->Clip()->name : ""; }

    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Scene scene{rt::Services{&log}};
    rt::ScreenObject* audioObject = nullptr;
    AudioMgr* audio = nullptr;
    rt::AudioChannel* music = nullptr;
    rt::AudioChannel* sound = nullptr;

    std::shared_ptr<const rt::AudioClip> theme = MakeClip("theme");
    std::shared_ptr<const rt::AudioClip> first = MakeClip("first");
    std::shared_ptr<const rt::AudioClip> second = MakeClip("second");
    std::shared_ptr<const rt::AudioClip> third = MakeClip("third");
};

// A process that leaves the volume alone: made current, it shows which fades still write.
rt::Routine QuietProcess()
{
    co_await rt::WaitSeconds{10};
}

// --- Timelines of the music channel ---------------------------------------------------------

using Action = std::function<void(MusicWorld&)>;

struct Request {
    int frame;
    Action action;
};

// The music channel as a player hears it, read after the requests of that frame.
struct Heard {
    int frame;
    std::string clip;   // "" for none
    bool playing;
    unsigned playCount;
    float volume;
};

struct MusicCase {
    std::string name;
    Action prepare;
    std::vector<Request> requests;
    std::vector<Heard> heard;
};

std::ostream& operator<<(std::ostream& out, const MusicCase& row)
{
    return out << row.name;
}

void Silent(MusicWorld&) {}

// The first clip playing at the full music volume, started once (play count 1).
void FirstPlaying(MusicWorld& world)
{
    world.audio->FadeIn(world.first);
    world.Step(130);
}

Action Start(std::shared_ptr<const rt::AudioClip> MusicWorld::*clip)
{
    return [clip](MusicWorld& world) { world.audio->FadeIn(world.*clip); };
}

void Stop(MusicWorld& world)
{
    world.audio->FadeOut();
}

class MusicTimeline : public ::testing::TestWithParam<MusicCase> {
protected:
    MusicWorld world;
};

TEST_P(MusicTimeline, ChannelFollowsTheFades)
{
    const MusicCase& row = GetParam();
    row.prepare(world);
    int lastFrame = 0;
    for (const Request& request : row.requests)
        lastFrame = std::max(lastFrame, request.frame);
    for (const Heard& heard : row.heard)
        lastFrame = std::max(lastFrame, heard.frame);

    for (int frame = 0; frame <= lastFrame; ++frame) {
        for (const Request& request : row.requests)
            if (request.frame == frame)
                request.action(world);
        for (const Heard& heard : row.heard) {
            if (heard.frame != frame)
                continue;
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(world.MusicClipName(), heard.clip);
            EXPECT_EQ(world.music->IsPlaying(), heard.playing);
            EXPECT_EQ(world.music->PlayCount(), heard.playCount);
            EXPECT_NEAR(world.music->Volume(), heard.volume, 1e-3f);
        }
        if (frame < lastFrame)
            world.Step();
    }
}

// Volumes: 0.8 the music volume of the layout; a 2 s rise from the floor moves 0.79/120 per
// frame, a 1 s fade 0.79/60, the 3 s fade-out 0.79/180.
INSTANTIATE_TEST_SUITE_P(
    AudioMgr, MusicTimeline,
    ::testing::Values(
        MusicCase{"FirstStartPlaysAtOnceAndRisesFromTheFloorInTwoSeconds", Silent, {{0, Start(&MusicWorld::first)}},
                  {{0, "first", true, 1, 0.0166f}, {59, "first", true, 1, 0.405f}, {100, "first", true, 1, 0.6749f},
                   {119, "first", true, 1, 0.8f}, {140, "first", true, 1, 0.8f}}},
        MusicCase{"ThemeSongStartsLikeAnyMusic", Silent, {{0, [](MusicWorld& world) { world.audio->PlayThemeSong(); }}},
                  {{0, "theme", true, 1, 0.0166f}, {119, "theme", true, 1, 0.8f}}},
        MusicCase{"PlayBGMStartsLikeFadeIn", Silent, {{0, [](MusicWorld& world) { world.audio->PlayBGM(world.second); }}},
                  {{0, "second", true, 1, 0.0166f}, {119, "second", true, 1, 0.8f}}},
        MusicCase{"ChangeFadesTheOldDownThenStartsTheNewAfterOnePointOneSeconds",
                  FirstPlaying,
                  {{0, Start(&MusicWorld::second)}},
                  {{0, "first", true, 1, 0.7868f},
                   {29, "first", true, 1, 0.405f},
                   {59, "first", true, 1, 0.01f},
                   {65, "first", true, 1, 0.01f},
                   {66, "second", true, 2, 0.0232f},
                   {95, "second", true, 2, 0.405f},
                   {125, "second", true, 2, 0.8f},
                   {140, "second", true, 2, 0.8f}}},
        MusicCase{"SameMusicAgainRestartsFromItsBeginningAfterTheFadeDownAndUp",
                  FirstPlaying,
                  {{0, Start(&MusicWorld::first)}},
                  {{59, "first", true, 1, 0.01f}, {65, "first", true, 1, 0.01f}, {66, "first", true, 2, 0.0232f},
                   {125, "first", true, 2, 0.8f}}},
        MusicCase{"FadeOutTakesThreeSecondsThenStopsAndClearsTheClip",
                  FirstPlaying,
                  {{0, Stop}},
                  {{0, "first", true, 1, 0.7956f},
                   {89, "first", true, 1, 0.405f},
                   {175, "first", true, 1, 0.0276f},
                   {185, "", false, 1, 0.01f}}},
        MusicCase{"StopBGMFadesOutLikeFadeOut", FirstPlaying, {{0, [](MusicWorld& world) { world.audio->StopBGM(); }}},
                  {{89, "first", true, 1, 0.405f}, {185, "", false, 1, 0.01f}}},
        MusicCase{"StopThemeSongFadesOutLikeFadeOut",
                  [](MusicWorld& world) {
                      world.audio->PlayThemeSong();
                      world.Step(130);
                  },
                  {{0, [](MusicWorld& world) { world.audio->StopThemeSong(); }}},
                  {{89, "theme", true, 1, 0.405f}, {185, "", false, 1, 0.01f}}},
        MusicCase{"StartAfterAFadeOutRisesFromTheFloorOverTwoSeconds",
                  FirstPlaying,
                  {{0, Stop}, {200, Start(&MusicWorld::second)}},
                  {{200, "second", true, 2, 0.0166f}, {319, "second", true, 2, 0.8f}}},
        MusicCase{"StartDuringAFadeOutJumpsBackToTheMusicVolumeAndChangesTheClip",
                  FirstPlaying,
                  {{0, Stop}, {90, Start(&MusicWorld::second)}},
                  {{89, "first", true, 1, 0.405f},
                   {90, "first", true, 1, 0.7868f},
                   {149, "first", true, 1, 0.01f},
                   {156, "second", true, 2, 0.0232f},
                   // Past the moment the fade-out would have stopped the channel.
                   {185, "second", true, 2, 0.405f},
                   {215, "second", true, 2, 0.8f}}},
        MusicCase{"SecondChangeWithinThePauseNeverPlaysTheFirstChange",
                  FirstPlaying,
                  {{0, Start(&MusicWorld::second)}, {30, Start(&MusicWorld::third)}},
                  {{29, "first", true, 1, 0.405f},
                   // The second change's own fade-down starts from the music volume.
                   {30, "first", true, 1, 0.7868f},
                   {66, "first", true, 1, 0.3128f},
                   {89, "first", true, 1, 0.01f},
                   {95, "first", true, 1, 0.01f},
                   {96, "third", true, 2, 0.0232f},
                   {155, "third", true, 2, 0.8f}}},
        MusicCase{"ChangeDuringTheFirstRiseCannotStopTheRise",
                  Silent,
                  {{0, Start(&MusicWorld::first)}, {30, Start(&MusicWorld::second)}},
                  {{30, "first", true, 1, 0.7868f},
                   // Once the fade-down has ended, the rise of the first start writes alone.
                   {92, "first", true, 1, 0.6223f},
                   {95, "first", true, 1, 0.6421f},
                   // The new clip fades up from where the rise had brought the volume.
                   {96, "second", true, 2, 0.6511f},
                   {155, "second", true, 2, 0.8f}}},
        MusicCase{"RequestDuringTheFadeDownOfAChangeCannotStopTheFadeDown",
                  FirstPlaying,
                  {{0, Start(&MusicWorld::second)}, {30, [](MusicWorld& world) { world.audio->SetFadeProcess(QuietProcess()); }}},
                  {{30, "first", true, 1, 0.3918f},
                   {45, "first", true, 1, 0.1943f},
                   {59, "first", true, 1, 0.01f},
                   // The change was the process stopped: its clip is never set.
                   {120, "first", true, 1, 0.01f}}},
        MusicCase{"SliderDuringAFadeSetsTheLevelThatFadeAndLaterFadesEndAt",
                  Silent,
                  {{0, Start(&MusicWorld::first)},
                   {60,
                    [](MusicWorld& world) {
                        world.music->SetVolume(0.3f);
                        world.audio->bgmVolume = world.music->Volume();
                    }},
                   {130, Start(&MusicWorld::second)}},
                  {{60, "first", true, 1, 0.3f},
                   // The rise goes on from the floor to the new level.
                   {61, "first", true, 1, 0.1598f},
                   {119, "first", true, 1, 0.3f},
                   // The change fades down from the slider's volume and up to it.
                   {130, "first", true, 1, 0.2952f},
                   {196, "second", true, 2, 0.0148f},
                   {255, "second", true, 2, 0.3f}}},
        MusicCase{"MissingClipSilencesTheMusicAfterTheFadeDownAndTheNextStartRisesFromTheFloor",
                  FirstPlaying,
                  {{0, [](MusicWorld& world) { world.audio->FadeIn(nullptr); }}, {140, Start(&MusicWorld::second)}},
                  {{65, "first", true, 1, 0.01f},
                   {66, "", false, 2, 0.0232f},
                   {125, "", false, 2, 0.8f},
                   {140, "second", true, 3, 0.0166f},
                   {259, "second", true, 3, 0.8f}}},
        MusicCase{"MissingClipOnASilentChannelPlaysNothing", Silent, {{0, [](MusicWorld& world) { world.audio->FadeIn(nullptr); }}},
                  {{0, "", false, 1, 0.0166f}, {130, "", false, 1, 0.8f}}}),
    [](const ::testing::TestParamInfo<MusicCase>& row) { return row.param.name; });

// --- The rest of the player -----------------------------------------------------------------

class AudioPlayer : public ::testing::Test {
protected:
    MusicWorld world;
};

TEST_F(AudioPlayer, MusicVolumeStartsAsTheLayoutSetTheMusicChannel)
{
    EXPECT_FLOAT_EQ(world.audio->bgmVolume, kLayoutMusicVolume);
    EXPECT_EQ(AudioMgr::I, world.audio);
}

TEST_F(AudioPlayer, SoundCutsOffTheSoundStillPlayingAndLeavesTheMusicAlone)
{
    auto door = MakeClip("door");
    auto bell = MakeClip("bell");
    world.audio->FadeIn(world.first);
    world.Step(130);

    world.audio->PlaySound(door);
    world.Step();
    world.audio->PlaySound(bell);

    EXPECT_EQ(world.sound->Clip(), bell);
    EXPECT_TRUE(world.sound->IsPlaying());
    EXPECT_EQ(world.sound->PlayCount(), 2u);
    EXPECT_FLOAT_EQ(world.sound->Volume(), kLayoutSoundVolume);
    EXPECT_EQ(world.music->Clip(), world.first);
    EXPECT_EQ(world.music->PlayCount(), 1u);
    EXPECT_FLOAT_EQ(world.music->Volume(), kLayoutMusicVolume);
}

TEST_F(AudioPlayer, SameSoundAgainRestartsFromItsBeginning)
{
    auto door = MakeClip("door");
    world.audio->PlaySound(door);
    world.Step(10);
    world.audio->PlaySound(door);

    EXPECT_EQ(world.sound->PlayCount(), 2u);
    EXPECT_TRUE(world.sound->IsPlaying());
}

TEST_F(AudioPlayer, MissingSoundCutsOffThePlayingSoundAndPlaysNothing)
{
    world.audio->PlaySound(MakeClip("door"));
    world.audio->PlaySound(nullptr);

    EXPECT_FALSE(world.sound->HasClip());
    EXPECT_FALSE(world.sound->IsPlaying());
}

TEST_F(AudioPlayer, MusicStartRemembersItUntilTheNextStop)
{
    EXPECT_FALSE(world.audio->IsFading());
    world.audio->FadeIn(world.first);
    EXPECT_TRUE(world.audio->IsFading());
    world.audio->FadeOut();
    EXPECT_FALSE(world.audio->IsFading());
}

TEST_F(AudioPlayer, HidingThePlayerEndsItsFadesWhereTheyStand)
{
    world.audio->FadeIn(world.first);
    world.Step(130);
    world.audio->FadeIn(world.second);
    world.Step(30);
    float volumeWhenHidden = world.music->Volume();

    world.audioObject->Hide();
    world.Step(200);

    EXPECT_FLOAT_EQ(world.music->Volume(), volumeWhenHidden);
    EXPECT_EQ(world.music->Clip(), world.first);
    EXPECT_EQ(world.music->PlayCount(), 1u);
    EXPECT_EQ(world.scene.RunningRoutineCount(), 0u);
}

TEST_F(AudioPlayer, RequestWhileHiddenIsLoggedAndLeavesTheMusicAsItWas)
{
    world.audio->FadeIn(world.first);
    world.Step(130);
    world.audioObject->Hide();

    world.audio->FadeIn(world.second);
    world.Step(200);

    EXPECT_EQ(world.music->Clip(), world.first);
    EXPECT_EQ(world.music->PlayCount(), 1u);
    EXPECT_FLOAT_EQ(world.music->Volume(), kLayoutMusicVolume);
    EXPECT_TRUE(world.capture->ContainsPrefix("StartRoutine(): AudioMgr is hidden"));
}

TEST_F(AudioPlayer, ShownAgainThePlayerTakesNewRequests)
{
    world.audio->FadeIn(world.first);
    world.Step(130);
    world.audio->FadeOut();
    world.Step(30);
    world.audioObject->Hide();
    world.Step();
    world.audioObject->Show();

    world.audio->FadeIn(world.second);
    world.Step(66);

    EXPECT_EQ(world.music->Clip(), world.second);
    EXPECT_EQ(world.music->PlayCount(), 2u);
    world.Step(70);
    EXPECT_FLOAT_EQ(world.music->Volume(), kLayoutMusicVolume);
}

// A screen built without the player's channels (a test world, a broken layout) must not crash
// when a story cue asks for music or a sound.
TEST(AudioMgrWithoutChannels, RequestsPlayNothingAndKeepTheDefaultMusicVolume)
{
    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    AudioMgr* audio = nullptr;
    scene.Load([&audio](rt::ScreenObject& root) { audio = &root.CreateChild("AudioMgr").Add<AudioMgr>(); });
    scene.Step(kFrameTime);

    audio->FadeIn(MakeClip("first"));
    audio->PlaySound(MakeClip("door"));
    scene.Step(kFrameTime);
    audio->FadeOut();
    for (int frame = 0; frame < 200; ++frame)
        scene.Step(kFrameTime);

    EXPECT_FLOAT_EQ(audio->bgmVolume, 1.f);
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

} // namespace
