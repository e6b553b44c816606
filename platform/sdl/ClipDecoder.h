#pragma once

// A clip file read a block at a time as 16-bit samples at its own rate and channel count, the
// one way the desktop reads its clips: the mixer's music stream and its decoded sounds, and lint's
// check of the content. Ogg Vorbis, what the content holds, goes through libvorbisfile; an
// uncompressed WAV file (8 or 16 bits) is read here. Anything else is refused when opened, with a
// reason that can follow "cannot be played: ". Desktop only: the page reads its clips with its
// own SDL_mixer.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/RegularFile.h"
#include "runtime/Result.h"

namespace sdl {

class ClipDecoder {
public:
    // The file, which must be a regular one, opened and its headers read.
    static rt::Result<std::unique_ptr<ClipDecoder>> Open(const std::filesystem::path& file);
    // Reads from a file the caller keeps open, at its start, for as long as the decoder lives.
    static rt::Result<std::unique_ptr<ClipDecoder>> Read(std::FILE* file);
    virtual ~ClipDecoder() = default;
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // --- What the headers say
    int Rate() const { return m_rate; }
    int Channels() const { return m_channels; }
    // Frames in the whole file, or -1 when its headers do not tell.
    int64_t Frames() const { return m_frames; }
    double Seconds() const { return m_frames < 0 ? -1.0 : static_cast<double>(m_frames) / m_rate; }

    // Where the file's loop lies, in its own frames: an Ogg file's LOOPSTART with LOOPLENGTH or
    // LOOPEND comments (tools/make_audio.py writes them). None (length 0) when it has none, or
    // when they point outside the file.
    struct Loop {
        int64_t start = 0;
        int64_t length = 0;
    };
    Loop LoopTags() const { return m_loop; }

    // --- Reading
    // Up to `frames` frames, channels interleaved, into `samples`: how many were read, 0 at the
    // end of the file, or the decoder's reason when the data is broken.
    virtual rt::Result<long> ReadFrames(int16_t* samples, long frames) = 0;
    // Goes to the frame, exactly: what is read next is what was read there the first time.
    virtual rt::Status SeekFrame(int64_t frame) = 0;

protected:
    ClipDecoder() = default;

    int m_rate = 0;
    int m_channels = 0;
    int64_t m_frames = -1;
    Loop m_loop;

private:
    rt::FilePtr m_ownFile;   // the file when the decoder opened it itself
};

} // namespace sdl
