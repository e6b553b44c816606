#include "platform/sdl/MusicStream.h"

#include <SDL_mixer.h>

namespace sdl {

void MusicStream::Closer::operator()(void* music) const
{
    // Freeing the playing music halts it first.
    Mix_FreeMusic(static_cast<Mix_Music*>(music));
}

MusicStream::MusicStream() = default;

MusicStream::~MusicStream() = default;

rt::Status MusicStream::Play(const std::filesystem::path& file, bool loop)
{
    Halt();
    // Mix_LoadMUS reads only the file's headers; the samples come as they are played.
    m_music.reset(Mix_LoadMUS(file.c_str()));
    if (!m_music)
        return rt::Error{Mix_GetError()};
    if (Mix_PlayMusic(static_cast<Mix_Music*>(m_music.get()), loop ? -1 : 1) != 0) {
        std::string reason = Mix_GetError();
        m_music.reset();
        return rt::Error{reason};
    }
    return rt::Ok{};
}

void MusicStream::Halt()
{
    m_music.reset();
}

bool MusicStream::IsPlaying() const
{
    return m_music && Mix_PlayingMusic() != 0;
}

void MusicStream::SetVolume(int volume)
{
    Mix_VolumeMusic(volume);
}

} // namespace sdl
