#include "platform/sdl/MusicStream.h"

#include "platform/sdl/SoundOutput.h"

namespace sdl {

void MusicStream::Closer::operator()(sound::Music* music) const
{
    sound::FreeMusic(music);
}

MusicStream::MusicStream() = default;

MusicStream::~MusicStream() = default;

rt::Status MusicStream::Play(const std::filesystem::path& file, bool loop)
{
    Halt();
    auto opened = sound::OpenMusic(file);
    if (!opened)
        return rt::Error{opened.ErrorMessage()};
    m_music.reset(*opened);
    if (rt::Status played = sound::PlayMusic(m_music.get(), loop); !played) {
        m_music.reset();
        return played;
    }
    return rt::Ok{};
}

void MusicStream::Halt()
{
    m_music.reset();
}

bool MusicStream::IsPlaying() const
{
    return m_music && sound::IsMusicPlaying();
}

void MusicStream::SetVolume(int volume)
{
    sound::SetMusicVolume(volume);
}

} // namespace sdl
