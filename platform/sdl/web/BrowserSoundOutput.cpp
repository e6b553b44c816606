// The page's sound output: the SDL_mixer it is built with (platform/web/build_libraries.sh, Ogg
// Vorbis through stb_vorbis only), which is small there and already mixes in the browser's audio
// callback. BrowserFrameLoop pauses and halts it through SDL_mixer too.

#include "platform/sdl/SoundOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace sdl::sound {

struct Sound {
    Mix_Chunk* chunk;
};

struct Music {
    Mix_Music* music;
};

rt::Status OpenOutput(int frequency, int channels, int samplesPerBuffer)
{
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(frequency, AUDIO_S16SYS, channels, samplesPerBuffer) != 0) {
        std::string reason = Mix_GetError();
        if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0)
            Mix_Quit();
        return rt::Error{reason};
    }
    return rt::Ok{};
}

void CloseOutput()
{
    Mix_CloseAudio();
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0)
        Mix_Quit();
}

std::optional<OutputFormat> OpenedOutput()
{
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0)
        return std::nullopt;
    return OutputFormat{frequency, channels};
}

rt::Result<Sound*> LoadSound(const std::filesystem::path& file)
{
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk)
        return rt::Error{Mix_GetError()};
    return new Sound{chunk};
}

void FreeSound(Sound* sound)
{
    if (!sound)
        return;
    // SDL_mixer halts the channels that play it.
    Mix_FreeChunk(sound->chunk);
    delete sound;
}

rt::Result<double> ClipSeconds(const std::filesystem::path& file)
{
    Mix_Music* probe = Mix_LoadMUS(file.c_str());
    if (!probe)
        return rt::Error{Mix_GetError()};
    const double seconds = Mix_MusicDuration(probe);
    Mix_FreeMusic(probe);
    return seconds;
}

void ReserveChannels(int count)
{
    if (Mix_AllocateChannels(-1) < count)
        Mix_AllocateChannels(count);
}

int ChannelCount()
{
    return Mix_AllocateChannels(-1);
}

rt::Status PlayOnChannel(int channel, Sound* sound)
{
    if (!sound)
        return rt::Error{"there is no sound to play"};
    if (Mix_PlayChannel(channel, sound->chunk, 0) == -1)
        return rt::Error{Mix_GetError()};
    return rt::Ok{};
}

void HaltChannel(int channel)
{
    Mix_HaltChannel(channel);
}

bool IsChannelPlaying(int channel)
{
    return Mix_Playing(channel) != 0;
}

void SetChannelVolume(int channel, int volume)
{
    Mix_Volume(channel, volume);
}

int ChannelVolume(int channel)
{
    return Mix_Volume(channel, -1);
}

void SetChannelFinished(void (*finished)(int channel))
{
    Mix_ChannelFinished(finished);
}

rt::Result<Music*> OpenMusic(const std::filesystem::path& file)
{
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    if (!music)
        return rt::Error{Mix_GetError()};
    return new Music{music};
}

void FreeMusic(Music* music)
{
    if (!music)
        return;
    // Freeing the playing music halts it first.
    Mix_FreeMusic(music->music);
    delete music;
}

rt::Status PlayMusic(Music* music, bool loop)
{
    if (!music)
        return rt::Error{"there is no music to play"};
    if (Mix_PlayMusic(music->music, loop ? -1 : 1) != 0)
        return rt::Error{Mix_GetError()};
    return rt::Ok{};
}

bool IsMusicPlaying()
{
    return Mix_PlayingMusic() != 0;
}

void SetMusicVolume(int volume)
{
    Mix_VolumeMusic(volume);
}

int MusicVolume()
{
    return Mix_VolumeMusic(-1);
}

void SetAfterMix(MixListener listen, void* listener)
{
    Mix_SetPostMix(listen, listener);
}

} // namespace sdl::sound
