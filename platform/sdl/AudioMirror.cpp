#include "platform/sdl/AudioMirror.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace sdl {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kSamplesPerBuffer = 1024;

void FreeChunk(void* chunk)
{
    Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
}

// Drivers put line breaks and their own prefixes in messages; the log wants one line.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

std::unique_ptr<AudioMirror> AudioMirror::Open(rt::Log& log)
{
    auto alsaMessages = std::make_unique<AlsaMessagesToLog>(log);
    auto silent = [&log, &alsaMessages](const std::string& reason) {
        log.Info("Audio: no sound device (" + OneLine(reason) + "); playing silently");
        return std::unique_ptr<AudioMirror>(new AudioMirror(log, false, std::move(alsaMessages)));
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return silent(SDL_GetError());
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kSamplesPerBuffer) != 0) {
        std::string reason = Mix_GetError();
        if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0)
            Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent(reason);
    }
    return std::unique_ptr<AudioMirror>(new AudioMirror(log, true, std::move(alsaMessages)));
}

AudioMirror::~AudioMirror()
{
    if (!m_device)
        return;
    for (auto& [address, mirrored] : m_channels)
        Mix_HaltChannel(mirrored.mixerChannel);
    // Samples go before the mixer they were converted for.
    m_chunks.FreeAll();
    Mix_CloseAudio();
    // Other front ends of the process may still have the mixer open.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0)
        Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMirror::Sync(rt::Scene& scene)
{
    if (!m_device)
        return;
    // Hidden objects' channels too: the channel, not the screen, says whether it sounds.
    std::vector<rt::AudioChannel*> channels = scene.FindAll<rt::AudioChannel>(true);
    ForgetGoneChannels(channels);
    for (rt::AudioChannel* channel : channels)
        SyncChannel(*channel, Track(*channel));
}

void AudioMirror::SyncChannel(rt::AudioChannel& channel, Mirrored& mirrored)
{
    int volume = static_cast<int>(std::lround(channel.Volume() * MIX_MAX_VOLUME));
    if (volume != mirrored.volume) {
        Mix_Volume(mirrored.mixerChannel, volume);
        mirrored.volume = volume;
    }

    if (channel.PlayCount() != mirrored.playCount) {
        // Played again since the last frame, perhaps more than once: from the beginning.
        mirrored.playCount = channel.PlayCount();
        if (channel.IsPlaying() && channel.HasClip())
            Start(channel, mirrored);
        else
            Halt(mirrored);
        return;
    }
    if (!mirrored.playing)
        return;
    if (!channel.IsPlaying() || channel.Clip().get() != mirrored.clip) {
        Halt(mirrored);
        return;
    }
    if (Mix_Playing(mirrored.mixerChannel) == 0) {
        mirrored.playing = false;
        if (!mirrored.looping)
            channel.ClipEnded();
    }
}

void AudioMirror::Start(rt::AudioChannel& channel, Mirrored& mirrored)
{
    const rt::AudioClip& clip = *channel.Clip();
    mirrored.clip = &clip;
    mirrored.looping = channel.loop;
    auto* chunk = static_cast<Mix_Chunk*>(ChunkOf(clip));
    if (chunk && Mix_PlayChannel(mirrored.mixerChannel, chunk, channel.loop ? -1 : 0) != -1) {
        mirrored.playing = true;
        return;
    }
    if (chunk)
        m_log.Error("The sound " + clip.name + " could not be played: " + Mix_GetError());
    // A clip that cannot sound is over at once, so that whatever waits for its end goes on.
    Mix_HaltChannel(mirrored.mixerChannel);
    mirrored.playing = false;
    if (!channel.loop)
        channel.ClipEnded();
}

void AudioMirror::Halt(Mirrored& mirrored)
{
    if (mirrored.playing)
        Mix_HaltChannel(mirrored.mixerChannel);
    mirrored.playing = false;
    mirrored.clip = nullptr;
}

void AudioMirror::ForgetGoneChannels(const std::vector<rt::AudioChannel*>& present)
{
    std::unordered_set<const rt::AudioChannel*> stillThere(present.begin(), present.end());
    for (auto entry = m_channels.begin(); entry != m_channels.end();) {
        // A new channel may live at the address of one that is gone: the reference tells them apart.
        bool gone = !entry->second.channel || !stillThere.contains(entry->first);
        if (!gone) {
            ++entry;
            continue;
        }
        Mix_HaltChannel(entry->second.mixerChannel);
        m_freeMixerChannels.push_back(entry->second.mixerChannel);
        entry = m_channels.erase(entry);
    }
}

AudioMirror::Mirrored& AudioMirror::Track(rt::AudioChannel& channel)
{
    auto found = m_channels.find(&channel);
    if (found != m_channels.end())
        return found->second;
    Mirrored mirrored;
    mirrored.channel = rt::ObjectRef<rt::AudioChannel>(&channel);
    mirrored.mixerChannel = TakeMixerChannel();
    return m_channels.emplace(&channel, mirrored).first->second;
}

int AudioMirror::TakeMixerChannel()
{
    if (!m_freeMixerChannels.empty()) {
        int channel = m_freeMixerChannels.back();
        m_freeMixerChannels.pop_back();
        return channel;
    }
    int channel = m_mixerChannelCount++;
    if (Mix_AllocateChannels(-1) < m_mixerChannelCount)
        Mix_AllocateChannels(std::max(m_mixerChannelCount, 2 * Mix_AllocateChannels(-1)));
    return channel;
}

void* AudioMirror::ChunkOf(const rt::AudioClip& clip)
{
    if (BackendHandle* handle = m_chunks.Find(clip.backendData))
        return handle->Data();
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
    if (!chunk)
        m_log.Error("The sound " + clip.name + " could not be loaded from " + clip.file.string() + ": " +
                    Mix_GetError());
    m_chunks.Store(clip.backendData, chunk, &FreeChunk);
    return chunk;
}

} // namespace sdl
