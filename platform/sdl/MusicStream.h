#pragma once

// The mixer's one music stream. Its file stays open and is decoded a buffer at a time as the
// sound card asks for more, so an hour of music costs what a minute does to start and to hold.
// Looping also happens in the decoder: the stream goes on into the loop's start without a
// pause and through the same resampler, so nothing at the seam is cut or padded; an Ogg file's
// LOOPSTART and LOOPLENGTH comments say where its loop lies (make_audio.py writes them).
//
// The sound output has a single music stream with a single volume (SoundOutput.h): one clip at a
// time plays on it, and opening another one ends the first.

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/Result.h"

namespace sdl {

namespace sound {
struct Music;
}

class MusicStream {
public:
    MusicStream();
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // --- Playing: from the file's start, looping for ever when asked; replaces what played.
    rt::Status Play(const std::filesystem::path& file, bool loop);
    // Ends the music and closes its file.
    void Halt();
    bool IsPlaying() const;

    // --- Volume, 0 to sound::kMaxVolume
    void SetVolume(int volume);

private:
    struct Closer {
        void operator()(sound::Music* music) const;
    };
    std::unique_ptr<sound::Music, Closer> m_music;
};

} // namespace sdl
