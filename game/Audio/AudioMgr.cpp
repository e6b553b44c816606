#include "game/Audio/AudioMgr.h"

#include <algorithm>
#include <utility>

#include "runtime/AudioChannel.h"
#include "runtime/Scene.h"

void AudioMgr::OnCreated()
{
    if (bgmSource != nullptr)
        bgmVolume = bgmSource->Volume();
}

// --- Music

void AudioMgr::PlayBGM(std::shared_ptr<const rt::AudioClip> bgm)
{
    StartMusic(std::move(bgm));
}

void AudioMgr::FadeIn(std::shared_ptr<const rt::AudioClip> clip)
{
    StartMusic(std::move(clip));
}

void AudioMgr::PlayThemeSong()
{
    StartMusic(themeSong);
}

void AudioMgr::FadeOut()
{
    StopMusic();
}

void AudioMgr::StopBGM()
{
    StopMusic();
}

void AudioMgr::StopThemeSong()
{
    StopMusic();
}

void AudioMgr::StartMusic(std::shared_ptr<const rt::AudioClip> clip)
{
    isFading = true;
    SetFadeProcess(FadeIn_Process(std::move(clip)));
}

void AudioMgr::StopMusic()
{
    isFading = false;
    SetFadeProcess(FadeBetween(RestingLevel(), Fixed(kFadeFloor), kFadeOutSeconds, true));
}

// --- Sound

void AudioMgr::PlaySound(std::shared_ptr<const rt::AudioClip> sound)
{
    if (soundSource == nullptr)
        return;
    soundSource->SetClip(std::move(sound));
    soundSource->Play();
}

// --- Fade processes

void AudioMgr::SetFadeProcess(rt::Routine enumerator)
{
    // Stop first, start second: the new process's first step may itself make a fade current,
    // and that one must survive the stop of the process it replaces.
    StopRoutine(fadeVolumeProcess);
    fadeVolumeProcess = StartRoutine(std::move(enumerator));
}

rt::Routine AudioMgr::FadeIn_Process(std::shared_ptr<const rt::AudioClip> clip)
{
    if (bgmSource == nullptr)
        co_return;
    if (bgmSource->HasClip()) {
        // Made current from this first step, the fade-down is displaced when this process is
        // stored, so a later request cannot cut it short: it always reaches the floor.
        SetFadeProcess(FadeBetween(RestingLevel(), Fixed(kFadeFloor), kChangeFadeDownSeconds, false));
        // A request during this pause stops this process, and the new clip is never set.
        co_await rt::WaitSeconds{kChangePauseSeconds};
        bgmSource->SetClip(std::move(clip));
        bgmSource->Play();
        // Whatever volume the fades left, not the floor: an older fade may still be writing.
        SetFadeProcess(FadeBetween(Fixed(bgmSource->Volume()), RestingLevel(), kChangeFadeUpSeconds, false));
    } else {
        bgmSource->SetClip(std::move(clip));
        bgmSource->Play();
        // Made current from the first step too, so this rise cannot be cut short: a change
        // during it fades down beside it, and the rise lifts the volume again once that
        // fade-down has ended.
        SetFadeProcess(FadeBetween(Fixed(kFadeFloor), RestingLevel(), kFirstFadeUpSeconds, false));
    }
}

rt::Routine AudioMgr::FadeVolume(float startVolume, float endVolume, float duration, bool isFadeOut)
{
    return FadeBetween(Fixed(startVolume), Fixed(endVolume), duration, isFadeOut);
}

rt::Routine AudioMgr::FadeBetween(FadeEnd start, FadeEnd end, float duration, bool isFadeOut)
{
    if (bgmSource == nullptr)
        co_return;
    float elapsed = 0;
    bgmSource->SetVolume(VolumeOf(start));
    while (elapsed < duration) {
        // The frame the fade is asked in counts as its first: a 1 s fade takes 60 frames at
        // 60 frames per second, that one included.
        elapsed += GetScene().GetTime().deltaTime;
        const float from = VolumeOf(start);
        bgmSource->SetVolume(from + std::clamp(elapsed / duration, 0.f, 1.f) * (VolumeOf(end) - from));
        co_await rt::NextFrame{};
    }
    bgmSource->SetVolume(VolumeOf(end));
    // A music start asked for since the fade-out request keeps the channel playing.
    if (isFadeOut && !isFading) {
        co_await rt::WaitUntil{[this] { return bgmSource->Volume() < kSilence; }};
        bgmSource->Stop();
        bgmSource->SetClip(nullptr);
    }
}
