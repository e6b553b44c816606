#pragma once

// The process's one sound output: a music stream, read from its file as it plays, and numbered
// channels that each play one decoded sound, mixed together at their volumes into the device's
// buffers. AudioMirror and MusicStream play through it and nothing else does.
//
// Two implementations sit behind it: on the desktop desktop/SoundOutput.cpp mixes itself in an SDL audio
// callback and decodes with ClipDecoder (libvorbisfile), which keeps SDL_mixer and the MIDI
// synthesizer and codecs it links out of the game's start; the page's web/BrowserSoundOutput.cpp
// hands everything to the SDL_mixer it is built with (Ogg Vorbis only). The CMake of platform/sdl
// builds one or the other.
//
// Every function may be called from the game's thread while the output plays on its own.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "runtime/Result.h"

namespace sdl::sound {

constexpr int kMaxVolume = 128;

// --- The output
struct OutputFormat {
    int frequency = 0;
    int channels = 0;   // 16-bit signed samples in the machine's byte order, interleaved
};
// Opens the device SDL's audio driver gives (SDL's audio subsystem must be up) and starts it.
rt::Status OpenOutput(int frequency, int channels, int samplesPerBuffer);
// Halts everything; sounds and music must have been freed.
void CloseOutput();
std::optional<OutputFormat> OpenedOutput();

// --- Sounds, decoded whole into the output's format
struct Sound;
rt::Result<Sound*> LoadSound(const std::filesystem::path& file);
// Halts the channels that play it first.
void FreeSound(Sound* sound);
// A clip's length from its headers, before anything is decoded; negative when they do not tell.
rt::Result<double> ClipSeconds(const std::filesystem::path& file);

// --- Channels, numbered from 0, each playing one sound at its own volume
void ReserveChannels(int count);
int ChannelCount();
rt::Status PlayOnChannel(int channel, Sound* sound);
void HaltChannel(int channel);
bool IsChannelPlaying(int channel);
// 0 to kMaxVolume; the volume stays with the channel from one sound to the next.
void SetChannelVolume(int channel, int volume);
int ChannelVolume(int channel);
// Called, on whichever thread ends it, each time a channel's sound ends or is halted.
void SetChannelFinished(void (*finished)(int channel));

// --- The music stream: one music at a time
struct Music;
// Reads the file's headers only; the samples come as they are played.
rt::Result<Music*> OpenMusic(const std::filesystem::path& file);
// Halts it first when it plays.
void FreeMusic(Music* music);
// From the start, once or looping for ever (from the file's loop comments when it has them);
// replaces what played.
rt::Status PlayMusic(Music* music, bool loop);
bool IsMusicPlaying();
void SetMusicVolume(int volume);
int MusicVolume();

// --- Listening: each buffer as it goes to the device, on the output's thread.
using MixListener = void (*)(void* listener, uint8_t* samples, int bytes);
void SetAfterMix(MixListener listen, void* listener);

} // namespace sdl::sound
