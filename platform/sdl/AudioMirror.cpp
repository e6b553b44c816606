#include "platform/sdl/AudioMirror.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "platform/sdl/SoundOutput.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace sdl {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kSamplesPerBuffer = 1024;

void FreeSound(void* sound)
{
    sound::FreeSound(static_cast<sound::Sound*>(sound));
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
    if (rt::Status opened = sound::OpenOutput(kFrequency, kOutputChannels, kSamplesPerBuffer); !opened) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent(opened.ErrorMessage());
    }
    return std::unique_ptr<AudioMirror>(new AudioMirror(log, true, std::move(alsaMessages)));
}

AudioMirror::~AudioMirror()
{
    if (!m_device)
        return;
    for (auto& [address, mirrored] : m_channels)
        sound::HaltChannel(mirrored.mixerChannel);
    // Samples and the music's decoder go before the output they were made for.
    m_music.Halt();
    m_sounds.FreeAll();
    sound::CloseOutput();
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

bool AudioMirror::IsStreaming(const rt::AudioChannel& channel) const
{
    auto found = m_channels.find(&channel);
    return found != m_channels.end() && &found->second == m_musicPlayer;
}

void AudioMirror::SyncChannel(rt::AudioChannel& channel, Mirrored& mirrored)
{
    int volume = static_cast<int>(std::lround(channel.HeardVolume() * sound::kMaxVolume));
    if (volume != mirrored.volume)
        SetVolume(mirrored, volume);

    if (channel.PlayCount() != mirrored.playCount) {
        // Played again since the last frame, perhaps more than once: from the beginning.
        mirrored.playCount = channel.PlayCount();
        if (channel.IsPlaying() && channel.HasClip())
            Start(channel, mirrored);
        else
            Halt(mirrored);
        return;
    }
    if (!mirrored.playing) {
        if (mirrored.awaitingFile && channel.IsPlaying() && channel.Clip().get() == mirrored.clip) {
            std::error_code error;
            if (std::filesystem::exists(mirrored.clip->file, error))
                Start(channel, mirrored);
        }
        return;
    }
    if (!channel.IsPlaying() || channel.Clip().get() != mirrored.clip) {
        Halt(mirrored);
        return;
    }
    if (!IsSounding(mirrored)) {
        mirrored.playing = false;
        if (!mirrored.looping)
            channel.ClipEnded();
    }
}

void AudioMirror::SetVolume(Mirrored& mirrored, int volume)
{
    mirrored.volume = volume;
    // The music stream has one volume; it is the volume of the channel it plays for.
    if (&mirrored == m_musicPlayer)
        m_music.SetVolume(volume);
    else
        sound::SetChannelVolume(mirrored.mixerChannel, volume);
}

void AudioMirror::Start(rt::AudioChannel& channel, Mirrored& mirrored)
{
    const rt::AudioClip& clip = *channel.Clip();
    Halt(mirrored);
    mirrored.clip = &clip;
    mirrored.looping = channel.loop;
    mirrored.awaitingFile = false;
    mirrored.playing = channel.loop ? StartMusic(clip, mirrored) : StartSound(clip, mirrored);
    // A clip that cannot sound is over at once, so that whatever waits for its end goes on.
    if (!mirrored.playing && !channel.loop)
        channel.ClipEnded();
}

bool AudioMirror::StartMusic(const rt::AudioClip& clip, Mirrored& mirrored)
{
    if (m_musicPlayer && m_musicPlayer->playing) {
        m_log.Info("Audio: the music " + clip.name + " takes the music stream from " + m_musicPlayer->clip->name);
        m_musicPlayer->playing = false;
    }
    m_musicPlayer = &mirrored;
    // Before it plays, so that its first samples already have the channel's volume.
    m_music.SetVolume(mirrored.volume);
    std::error_code error;
    if (clip.comesLater && !std::filesystem::exists(clip.file, error)) {
        // A file the page fetches after the title (the title's own song among them).
        m_musicPlayer = nullptr;
        mirrored.awaitingFile = true;
        return false;
    }
    rt::Status played = m_music.Play(clip.file, mirrored.looping);
    if (played)
        return true;
    m_musicPlayer = nullptr;
    m_log.Error("The music " + clip.name + " could not be played from " + clip.file.string() + ": " +
                OneLine(played.ErrorMessage()));
    return false;
}

bool AudioMirror::StartSound(const rt::AudioClip& clip, Mirrored& mirrored)
{
    auto* decoded = static_cast<sound::Sound*>(SoundOf(clip));
    if (!decoded)
        return false;
    rt::Status played = sound::PlayOnChannel(mirrored.mixerChannel, decoded);
    if (played)
        return true;
    m_log.Error("The sound " + clip.name + " could not be played: " + OneLine(played.ErrorMessage()));
    sound::HaltChannel(mirrored.mixerChannel);
    return false;
}

bool AudioMirror::IsSounding(const Mirrored& mirrored) const
{
    if (&mirrored == m_musicPlayer)
        return m_music.IsPlaying();
    return sound::IsChannelPlaying(mirrored.mixerChannel);
}

void AudioMirror::Halt(Mirrored& mirrored)
{
    if (&mirrored == m_musicPlayer) {
        m_music.Halt();
        m_musicPlayer = nullptr;
    } else if (mirrored.playing) {
        sound::HaltChannel(mirrored.mixerChannel);
    }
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
        Halt(entry->second);
        sound::HaltChannel(entry->second.mixerChannel);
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
    if (sound::ChannelCount() < m_mixerChannelCount)
        sound::ReserveChannels(std::max(m_mixerChannelCount, 2 * sound::ChannelCount()));
    return channel;
}

void* AudioMirror::SoundOf(const rt::AudioClip& clip)
{
    if (BackendHandle* handle = m_sounds.Find(clip.backendData))
        return handle->Data();
    sound::Sound* decoded = nullptr;
    // Refused or not, the verdict is kept: the log has it once and the file is not read again.
    if (std::optional<std::string> tooLong = WhyTooLongForASound(clip)) {
        m_log.Error("The sound " + clip.name + " is not played: " + *tooLong);
    } else if (auto loaded = sound::LoadSound(clip.file)) {
        decoded = *loaded;
    } else {
        m_log.Error("The sound " + clip.name + " could not be loaded from " + clip.file.string() + ": " +
                    OneLine(loaded.ErrorMessage()));
    }
    m_sounds.Store(clip.backendData, decoded, &FreeSound);
    return decoded;
}

std::optional<std::string> AudioMirror::WhyTooLongForASound(const rt::AudioClip& clip)
{
    rt::Result<double> told = sound::ClipSeconds(clip.file);
    if (!told)
        return std::nullopt;   // then it does not decode as a sound either, and says why there
    const double seconds = *told;
    if (seconds > kLongestSoundSeconds) {
        char length[32];
        std::snprintf(length, sizeof length, "%.1f", seconds);
        return "it lasts " + std::string(length) + " s, and a sound may last " +
               std::to_string(static_cast<int>(kLongestSoundSeconds)) + " s at most";
    }
    if (seconds < 0) {
        // A format that does not tell its length: no compressed sound that short is larger
        // than its samples would be uncompressed.
        std::error_code error;
        const auto bytes = std::filesystem::file_size(clip.file, error);
        if (!error && bytes > kLongestSoundSeconds * kFrequency * kOutputChannels * 2)
            return "its length is not told, and at " + std::to_string(bytes / 1024) +
                   " KB it is longer than the " + std::to_string(static_cast<int>(kLongestSoundSeconds)) +
                   " s a sound may last";
    }
    return std::nullopt;
}

} // namespace sdl
