#pragma once

// The music and sound player: background music with fades and one-shot sound effects.
//
// Every change of the music's volume is a fade process, a routine; at most one is held as the
// current one, and a new request stops it. The handle is stored only after the new process's
// first step, so a fade started from inside that first step is displaced before it is stored:
// it runs to its end and can no longer be stopped. Several fades may then write the volume in
// one frame; the one that resumes last (the one started last) decides.
//
// A missing clip (nullptr) is the caller's to report. Here it is played like any clip: the
// channel ends up without a clip and not playing, with its volume faded as for real music, and
// the next music start rises from the floor because no clip is set.
//
// The routines belong to this behaviour: hiding its object ends every fade at once (the volume
// stays where it was, a pending clip is never set), and while it is hidden a music request
// starts nothing (the runtime logs it). A screen without a music or sound channel plays nothing.

#include <memory>

#include "game/SingletonBase.h"
#include "runtime/Resources.h"
#include "runtime/Routine.h"

namespace rt {
class AudioChannel;
}

class AudioMgr : public SingletonBase<AudioMgr> {
public:
    // --- Given by the layout
    rt::AudioChannel* bgmSource = nullptr;
    rt::AudioChannel* soundSource = nullptr;
    std::shared_ptr<const rt::AudioClip> themeSong;
    float bgmVolume = 1;

    // --- Music. The names are the callers' own: the starts are one operation, the stops another.
    // Starts bgm: the music playing fades down to the floor, a pause, then bgm rises to
    // bgmVolume; from silence it rises at once, over kFirstFadeUpSeconds.
    void PlayBGM(std::shared_ptr<const rt::AudioClip> bgm);
    // The same as PlayBGM, as a line's music cue asks for it.
    void FadeIn(std::shared_ptr<const rt::AudioClip> clip);
    // PlayBGM with the title's theme song.
    void PlayThemeSong();
    // Fades the music out over kFadeOutSeconds and stops it once it is silent.
    void FadeOut();
    // The same as FadeOut.
    void StopBGM();
    // The same as FadeOut, when the title leaves.
    void StopThemeSong();

    // --- Sound
    // Plays sound once on the sound channel, in place of one still playing.
    void PlaySound(std::shared_ptr<const rt::AudioClip> sound);

    // --- Fade processes
    // Makes enumerator the current fade process, stopping the one before it.
    void SetFadeProcess(rt::Routine enumerator);
    // The process of a music start (see PlayBGM).
    rt::Routine FadeIn_Process(std::shared_ptr<const rt::AudioClip> clip);
    // Fades the music's volume from startVolume to endVolume over duration; a fade-out then
    // stops the music once it is silent, unless a start was asked for meanwhile.
    rt::Routine FadeVolume(float startVolume, float endVolume, float duration, bool isFadeOut);

    // --- For tests
    bool IsFading() const { return isFading; }

    static constexpr float kFadeFloor = 0.01f;
    static constexpr float kSilence = 0.02f;
    static constexpr float kFadeOutSeconds = 3;
    static constexpr float kChangeFadeDownSeconds = 1;
    static constexpr float kChangePauseSeconds = 1.1f;
    static constexpr float kChangeFadeUpSeconds = 1;
    static constexpr float kFirstFadeUpSeconds = 2;

protected:
    // The layout has set the music channel's starting volume by now: it becomes the volume
    // that fades rise to.
    void OnCreated() override;

private:
    // One end of a fade: a fixed volume, or the level the music rests at (bgmVolume), read at
    // every step, so that the music slider moved during a fade also sets where the fade ends.
    struct FadeEnd {
        float volume = 0;
        bool isRestingLevel = false;
    };
    static FadeEnd RestingLevel() { return {0, true}; }
    static FadeEnd Fixed(float volume) { return {volume, false}; }
    float VolumeOf(FadeEnd end) const { return end.isRestingLevel ? bgmVolume : end.volume; }
    rt::Routine FadeBetween(FadeEnd start, FadeEnd end, float duration, bool isFadeOut);

    void StartMusic(std::shared_ptr<const rt::AudioClip> clip);
    void StopMusic();

    bool isFading = false;
    rt::RoutineHandle fadeVolumeProcess;
};
