#pragma once

// A channel of sound on the play screen: one clip at a time, a volume from 0 to 1, play from the
// beginning and stop. The front end mirrors every channel onto the sound card each frame; without
// one (tests, storytool, --headless) the channel still keeps its state, so fades and cues can be
// checked by reading it.

#include <memory>

#include "runtime/Behaviour.h"
#include "runtime/Resources.h"

namespace rt {

class AudioChannel : public Behaviour {
public:
    AudioChannel() { SkipFrameSteps(); }

    // --- Clip
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
    bool HasClip() const { return m_clip != nullptr; }

    // --- Volume, kept within 0..1
    float Volume() const { return m_volume; }
    void SetVolume(float volume) { m_volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }
    // A share of the volume held back while something else must be heard over the channel
    // (speech): apart from the volume, so that fades and the sliders never see it and the
    // channel returns to exactly where it was. 1 when nothing holds it down.
    float Lowering() const { return m_lowering; }
    void SetLowering(float share) { m_lowering = share < 0 ? 0 : (share > 1 ? 1 : share); }
    // What reaches the speakers.
    float HeardVolume() const { return m_volume * m_lowering; }

    // --- Playing
    void Play()
    {
        m_playing = m_clip != nullptr;
        ++m_playCount;
    }
    void Stop() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }
    // Rises on every Play(), so the front end (and a test) can tell a restart from the same clip
    // playing on.
    unsigned PlayCount() const { return m_playCount; }

    // A looping channel is music: the front end streams it from its file as it plays, one such
    // channel at a time, and goes from the loop's end back to its start without a seam. A
    // one-shot channel's clip is a sound, decoded whole before it plays, so it must be short.
    bool loop = false;
    // Music continues across frames; a one-shot channel's front end clears `playing` when the
    // clip has ended.
    void ClipEnded() { m_playing = false; }

private:
    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1;
    float m_lowering = 1;
    bool m_playing = false;
    unsigned m_playCount = 0;
};

} // namespace rt
