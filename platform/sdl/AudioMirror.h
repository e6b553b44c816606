#pragma once

// Plays the play screen's sound: every AudioChannel of the scene is mirrored onto the sound
// output (SoundOutput.h) once a frame. The runtime's channel says what should be heard (clip, volume, a new Play,
// Stop); the mixer says when a one-shot clip has finished, and the mirror passes that back with
// ClipEnded(). Without a sound device it logs one line and mirrors nothing, and the channels
// keep their state as they do headless; what libasound says while it looks for one goes to the
// log too, never to the terminal.
//
// A looping channel is music: it plays on the mixer's music stream, read from its file as it
// plays (MusicStream), so that starting a long piece costs no more than a short one. There is
// one stream, so one looping channel at a time: the one started last has it. A one-shot
// channel's clip is decoded whole, once, on the frame that first plays it, onto a mixer channel
// of its own; so a sound may last kLongestSoundSeconds at most, and a longer one is refused with a
// line in the log.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/AlsaMessages.h"
#include "platform/sdl/BackendHandles.h"
#include "platform/sdl/MusicStream.h"
#include "runtime/AudioChannel.h"
#include "runtime/ScreenObject.h"

namespace rt {
class Log;
class Scene;
} // namespace rt

namespace sdl {

class AudioMirror {
public:
    static std::unique_ptr<AudioMirror> Open(rt::Log& log);
    ~AudioMirror();
    AudioMirror(const AudioMirror&) = delete;
    AudioMirror& operator=(const AudioMirror&) = delete;

    bool HasDevice() const { return m_device; }
    void Sync(rt::Scene& scene);

    // Whether the channel is heard from the music stream rather than from decoded samples.
    bool IsStreaming(const rt::AudioChannel& channel) const;

    // Decoding this much of a sound already takes a few frames' time, and what it decodes to
    // takes several megabytes.
    static constexpr double kLongestSoundSeconds = 10;

private:
    AudioMirror(rt::Log& log, bool device, std::unique_ptr<AlsaMessagesToLog> alsaMessages)
        : m_alsaMessages(std::move(alsaMessages)), m_log(log), m_device(device)
    {
    }

    struct Mirrored {
        rt::ObjectRef<rt::AudioChannel> channel;
        int mixerChannel = -1;
        unsigned playCount = 0;
        int volume = -1;
        const rt::AudioClip* clip = nullptr;   // what the mixer channel plays; not owned
        bool playing = false;
        bool looping = false;
        bool streamed = false;   // on the music stream, not on mixerChannel
        // Music whose file the page had not fetched yet when it was to start: it starts when
        // the file is there, as long as its channel still plays it.
        bool awaitingFile = false;
    };

    void SyncChannel(rt::AudioChannel& channel, Mirrored& mirrored);
    void SetVolume(Mirrored& mirrored, int volume);
    void Start(rt::AudioChannel& channel, Mirrored& mirrored);
    bool StartMusic(const rt::AudioClip& clip, Mirrored& mirrored);
    bool StartSound(const rt::AudioClip& clip, Mirrored& mirrored);
    bool IsSounding(const Mirrored& mirrored) const;
    void Halt(Mirrored& mirrored);
    // Forgets channels whose objects are gone and silences their mixer channels.
    void ForgetGoneChannels(const std::vector<rt::AudioChannel*>& present);
    Mirrored& Track(rt::AudioChannel& channel);
    int TakeMixerChannel();
    void* SoundOf(const rt::AudioClip& clip);
    // Why the clip is too long to be decoded whole, or nothing when it is not.
    std::optional<std::string> WhyTooLongForASound(const rt::AudioClip& clip);

    // libasound may complain while a device plays as well as while one is looked for; the route
    // is given up after the mixer has been closed (it is declared first, so it goes last).
    std::unique_ptr<AlsaMessagesToLog> m_alsaMessages;
    rt::Log& m_log;
    bool m_device;
    std::unordered_map<const rt::AudioChannel*, Mirrored> m_channels;
    std::vector<int> m_freeMixerChannels;
    int m_mixerChannelCount = 0;
    BackendHandleOwner m_sounds;
    MusicStream m_music;
    Mirrored* m_musicPlayer = nullptr;   // the channel the music stream plays for; not owned
};

} // namespace sdl
