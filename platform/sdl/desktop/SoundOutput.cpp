// The desktop's own mixer. SDL calls Mix() on its audio thread, holding the device's lock, for
// every buffer the device wants; everything the game's thread changes is changed under that same
// lock, so a buffer is mixed either wholly before a change or wholly after it.

#include "platform/sdl/SoundOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sdl/ClipDecoder.h"

namespace sdl::sound {

struct Sound {
    std::vector<uint8_t> samples;   // in the output's format
};

struct Music {
    ~Music()
    {
        if (converter)
            SDL_FreeAudioStream(converter);
    }

    std::unique_ptr<ClipDecoder> decoder;
    // To the output's rate and channels. Looping happens before it, in the decoder: the samples
    // after the loop's end are the loop's start, through the same converter, so the seam is
    // neither cut nor padded.
    SDL_AudioStream* converter = nullptr;
    bool loop = false;
    bool drained = false;      // the file's end went into the converter, flushed
    int64_t position = 0;      // the decoder's next frame
    std::vector<int16_t> block;
};

namespace {

constexpr long kDecodedFrames = 4096;

struct Channel {
    Sound* sound = nullptr;
    size_t position = 0;   // bytes of the sound already mixed
    int volume = kMaxVolume;
};

struct Output {
    SDL_AudioDeviceID device = 0;
    OutputFormat format;
    std::vector<Channel> channels;
    void (*finished)(int channel) = nullptr;
    Music* music = nullptr;   // the music playing; owned by whoever opened it
    int musicVolume = kMaxVolume;
    MixListener listen = nullptr;
    void* listener = nullptr;
    std::vector<uint8_t> musicBuffer;
};

Output output;

// Holds the device's lock, which SDL holds too while it mixes.
class OutputLock {
public:
    OutputLock() : m_device(output.device)
    {
        if (m_device)
            SDL_LockAudioDevice(m_device);
    }
    ~OutputLock()
    {
        if (m_device)
            SDL_UnlockAudioDevice(m_device);
    }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    SDL_AudioDeviceID m_device;
};

int ClampVolume(int volume)
{
    return std::clamp(volume, 0, kMaxVolume);
}

// Under the lock.
void EndChannel(int index)
{
    Channel& channel = output.channels[static_cast<size_t>(index)];
    if (!channel.sound)
        return;
    channel.sound = nullptr;
    channel.position = 0;
    if (output.finished)
        output.finished(index);
}

SDL_AudioStream* NewConverter(const ClipDecoder& decoder)
{
    return SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(decoder.Channels()), decoder.Rate(), AUDIO_S16SYS,
                              static_cast<Uint8>(output.format.channels), output.format.frequency);
}

void EndOfMusicFile(Music& music)
{
    SDL_AudioStreamFlush(music.converter);
    music.drained = true;
}

// Decodes one more block of the music into its converter: up to the loop's end and on from its
// start when it loops, up to the file's end when it does not.
void DecodeMusic(Music& music)
{
    const ClipDecoder::Loop tags = music.decoder->LoopTags();
    const bool tagged = music.loop && tags.length > 0;
    const int64_t loopEnd = tagged ? tags.start + tags.length : -1;
    const int64_t loopStart = tagged ? tags.start : 0;
    // A file that gives no samples after going back to its loop's start would be decoded for ever.
    for (int wraps = 0; wraps < 2; ++wraps) {
        long wanted = kDecodedFrames;
        if (loopEnd >= 0)
            wanted = static_cast<long>(std::min<int64_t>(wanted, loopEnd - music.position));
        rt::Result<long> read = 0L;
        if (wanted > 0) {
            music.block.resize(static_cast<size_t>(kDecodedFrames) * music.decoder->Channels());
            read = music.decoder->ReadFrames(music.block.data(), wanted);
            if (!read) {
                EndOfMusicFile(music);
                return;
            }
        }
        if (*read > 0) {
            music.position += *read;
            SDL_AudioStreamPut(music.converter, music.block.data(),
                               static_cast<int>(*read * music.decoder->Channels() * sizeof(int16_t)));
            return;
        }
        if (!music.loop || !music.decoder->SeekFrame(loopStart)) {
            EndOfMusicFile(music);
            return;
        }
        music.position = loopStart;
    }
    EndOfMusicFile(music);
}

// Under the lock, on the audio thread.
void MixMusic(Uint8* stream, int bytes)
{
    Music& music = *output.music;
    while (!music.drained && SDL_AudioStreamAvailable(music.converter) < bytes)
        DecodeMusic(music);
    output.musicBuffer.resize(static_cast<size_t>(bytes));
    const int got = SDL_AudioStreamGet(music.converter, output.musicBuffer.data(), bytes);
    if (got > 0)
        SDL_MixAudioFormat(stream, output.musicBuffer.data(), AUDIO_S16SYS, static_cast<Uint32>(got), output.musicVolume);
    if (music.drained && SDL_AudioStreamAvailable(music.converter) == 0)
        output.music = nullptr;
}

void Mix(void*, Uint8* stream, int bytes)
{
    std::memset(stream, 0, static_cast<size_t>(bytes));
    if (output.music)
        MixMusic(stream, bytes);
    for (size_t index = 0; index < output.channels.size(); ++index) {
        Channel& channel = output.channels[index];
        if (!channel.sound)
            continue;
        const size_t left = channel.sound->samples.size() - channel.position;
        const size_t mixed = std::min(left, static_cast<size_t>(bytes));
        SDL_MixAudioFormat(stream, channel.sound->samples.data() + channel.position, AUDIO_S16SYS,
                           static_cast<Uint32>(mixed), channel.volume);
        channel.position += mixed;
        if (channel.position >= channel.sound->samples.size())
            EndChannel(static_cast<int>(index));
    }
    if (output.listen)
        output.listen(output.listener, stream, bytes);
}

} // namespace

rt::Status OpenOutput(int frequency, int channels, int samplesPerBuffer)
{
    if (output.device)
        return rt::Error{"the sound output is open already"};
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = static_cast<Uint16>(samplesPerBuffer);
    wanted.callback = &Mix;
    SDL_AudioSpec obtained{};
    // Nothing may differ from what was asked: SDL converts for a device that wants otherwise.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
        return rt::Error{SDL_GetError()};
    output.device = device;
    output.format = {frequency, channels};
    SDL_PauseAudioDevice(device, 0);
    return rt::Ok{};
}

void CloseOutput()
{
    if (!output.device)
        return;
    SDL_CloseAudioDevice(output.device);
    output = Output{};
}

std::optional<OutputFormat> OpenedOutput()
{
    if (!output.device)
        return std::nullopt;
    return output.format;
}

rt::Result<Sound*> LoadSound(const std::filesystem::path& file)
{
    if (!output.device)
        return rt::Error{"the sound output is not open"};
    auto decoder = ClipDecoder::Open(file);
    if (!decoder)
        return rt::Error{decoder.ErrorMessage()};
    SDL_AudioStream* converter = NewConverter(**decoder);
    if (!converter)
        return rt::Error{SDL_GetError()};
    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> owned(converter, &SDL_FreeAudioStream);
    std::vector<int16_t> block(static_cast<size_t>(kDecodedFrames) * (*decoder)->Channels());
    for (;;) {
        rt::Result<long> read = (*decoder)->ReadFrames(block.data(), kDecodedFrames);
        if (!read)
            return rt::Error{read.ErrorMessage()};
        if (*read == 0)
            break;
        SDL_AudioStreamPut(converter, block.data(), static_cast<int>(*read * (*decoder)->Channels() * sizeof(int16_t)));
    }
    SDL_AudioStreamFlush(converter);
    auto sound = std::make_unique<Sound>();
    sound->samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(converter)));
    const int got = SDL_AudioStreamGet(converter, sound->samples.data(), static_cast<int>(sound->samples.size()));
    sound->samples.resize(static_cast<size_t>(std::max(got, 0)));
    return sound.release();
}

void FreeSound(Sound* sound)
{
    if (!sound)
        return;
    {
        OutputLock lock;
        for (size_t index = 0; index < output.channels.size(); ++index)
            if (output.channels[index].sound == sound)
                EndChannel(static_cast<int>(index));
    }
    delete sound;
}

rt::Result<double> ClipSeconds(const std::filesystem::path& file)
{
    auto decoder = ClipDecoder::Open(file);
    if (!decoder)
        return rt::Error{decoder.ErrorMessage()};
    return (*decoder)->Seconds();
}

void ReserveChannels(int count)
{
    OutputLock lock;
    if (count > static_cast<int>(output.channels.size()))
        output.channels.resize(static_cast<size_t>(count));
}

int ChannelCount()
{
    OutputLock lock;
    return static_cast<int>(output.channels.size());
}

rt::Status PlayOnChannel(int channel, Sound* sound)
{
    OutputLock lock;
    if (channel < 0 || channel >= static_cast<int>(output.channels.size()))
        return rt::Error{"there is no channel " + std::to_string(channel)};
    if (!sound)
        return rt::Error{"there is no sound to play"};
    EndChannel(channel);
    output.channels[static_cast<size_t>(channel)].sound = sound;
    output.channels[static_cast<size_t>(channel)].position = 0;
    return rt::Ok{};
}

void HaltChannel(int channel)
{
    OutputLock lock;
    if (channel >= 0 && channel < static_cast<int>(output.channels.size()))
        EndChannel(channel);
}

bool IsChannelPlaying(int channel)
{
    OutputLock lock;
    return channel >= 0 && channel < static_cast<int>(output.channels.size()) &&
           output.channels[static_cast<size_t>(channel)].sound != nullptr;
}

void SetChannelVolume(int channel, int volume)
{
    OutputLock lock;
    if (channel >= 0 && channel < static_cast<int>(output.channels.size()))
        output.channels[static_cast<size_t>(channel)].volume = ClampVolume(volume);
}

int ChannelVolume(int channel)
{
    OutputLock lock;
    if (channel < 0 || channel >= static_cast<int>(output.channels.size()))
        return -1;
    return output.channels[static_cast<size_t>(channel)].volume;
}

void SetChannelFinished(void (*finished)(int channel))
{
    OutputLock lock;
    output.finished = finished;
}

rt::Result<Music*> OpenMusic(const std::filesystem::path& file)
{
    if (!output.device)
        return rt::Error{"the sound output is not open"};
    auto decoder = ClipDecoder::Open(file);
    if (!decoder)
        return rt::Error{decoder.ErrorMessage()};
    auto music = std::make_unique<Music>();
    music->converter = NewConverter(**decoder);
    if (!music->converter)
        return rt::Error{SDL_GetError()};
    music->decoder = std::move(decoder.Value());
    return music.release();
}

void FreeMusic(Music* music)
{
    if (!music)
        return;
    {
        OutputLock lock;
        if (output.music == music)
            output.music = nullptr;
    }
    delete music;
}

rt::Status PlayMusic(Music* music, bool loop)
{
    if (!music)
        return rt::Error{"there is no music to play"};
    {
        OutputLock lock;
        if (output.music == music)
            output.music = nullptr;
    }
    // Off the lock: going back to the start may read the file, and the device waits for nothing.
    if (rt::Status sought = music->decoder->SeekFrame(0); !sought)
        return sought;
    SDL_AudioStreamClear(music->converter);
    music->position = 0;
    music->drained = false;
    music->loop = loop;
    OutputLock lock;
    output.music = music;
    return rt::Ok{};
}

bool IsMusicPlaying()
{
    OutputLock lock;
    return output.music != nullptr;
}

void SetMusicVolume(int volume)
{
    OutputLock lock;
    output.musicVolume = ClampVolume(volume);
}

int MusicVolume()
{
    OutputLock lock;
    return output.musicVolume;
}

void SetAfterMix(MixListener listen, void* listener)
{
    OutputLock lock;
    output.listen = listen;
    output.listener = listener;
}

} // namespace sdl::sound
