#pragma once

// libasound writes its complaints straight to the terminal ("ALSA lib pcm.c:2666:
// (snd_pcm_open_noupdate) Unknown PCM default"): eight lines at every start on a machine with no
// sound card, while the game's log already says it plays silently. While an AlsaMessagesToLog
// lives, they go to the log instead, as normal lines written as libasound writes them. The page
// has no ALSA: there it does nothing.

namespace rt {
class Log;
}

namespace sdl {

class AlsaMessagesToLog {
public:
    // The log must outlive this; the last one made is the one written to.
    explicit AlsaMessagesToLog(rt::Log& log);
    // Gives libasound its own handler back, unless a later one has taken over.
    ~AlsaMessagesToLog();
    AlsaMessagesToLog(const AlsaMessagesToLog&) = delete;
    AlsaMessagesToLog& operator=(const AlsaMessagesToLog&) = delete;

private:
    [[maybe_unused]] rt::Log* m_log;
};

} // namespace sdl
