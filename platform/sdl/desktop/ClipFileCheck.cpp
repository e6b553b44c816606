#include "platform/sdl/ClipFileCheck.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <ogg/ogg.h>

#include <cstring>
#include <set>

#include "runtime/RegularFile.h"

namespace sdl {

rt::Result<std::unique_ptr<ClipFileCheck>> ClipFileCheck::Open()
{
    // The dummy driver takes the mixer's output and plays nothing, whatever the environment asks.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::string reason = SDL_GetError();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        return rt::Error{"The clips cannot be opened as the game opens them: " + reason};
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        return rt::Error{"The clips cannot be opened as the game opens them: " + reason};
    }
    return std::unique_ptr<ClipFileCheck>(new ClipFileCheck());
}

ClipFileCheck::~ClipFileCheck()
{
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

std::optional<std::string> ClipFileCheck::WhyMusicIsRefused(const std::filesystem::path& file)
{
    return WhyRefused(file, true);
}

std::optional<std::string> ClipFileCheck::WhySoundIsRefused(const std::filesystem::path& file)
{
    return WhyRefused(file, false);
}

std::optional<std::string> ClipFileCheck::WhyRefused(const std::filesystem::path& file, bool asMusic)
{
    auto opened = rt::OpenRegularFile(file);
    if (!opened)
        return opened.ErrorMessage();
    std::FILE* input = opened.Value().get();
    // The file stays ours: SDL reads it and closes only its own handle.
    SDL_RWops* stream = SDL_RWFromFP(input, SDL_FALSE);
    if (!stream)
        return std::string("cannot be played: ") + SDL_GetError();
    bool played = false;
    if (asMusic) {
        Mix_Music* music = Mix_LoadMUS_RW(stream, SDL_TRUE);
        played = music != nullptr;
        if (music)
            Mix_FreeMusic(music);
    } else {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, SDL_TRUE);
        played = chunk != nullptr;
        if (chunk)
            Mix_FreeChunk(chunk);
    }
    if (!played)
        return std::string("cannot be played: ") + Mix_GetError();

    std::rewind(input);
    char magic[4] = {};
    if (std::fread(magic, 1, sizeof magic, input) == sizeof magic && std::memcmp(magic, "OggS", 4) == 0) {
        std::rewind(input);
        return WhyOggStreamIsNotWhole(input);
    }
    return std::nullopt;
}

std::optional<std::string> WhyOggStreamIsNotWhole(std::FILE* file)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    long whole = 0;            // bytes of the whole pages read so far
    std::set<int> unended;     // streams begun whose last page has not come
    std::optional<std::string> fault;
    while (!fault) {
        ogg_page page;
        int found = ogg_sync_pageout(&sync, &page);
        if (found == 1) {
            if (ogg_page_bos(&page))
                unended.insert(ogg_page_serialno(&page));
            if (ogg_page_eos(&page))
                unended.erase(ogg_page_serialno(&page));
            whole += page.header_len + page.body_len;
            continue;
        }
        if (found < 0) {
            fault = "is damaged: the Ogg page after byte " + std::to_string(whole) + " is broken (a wrong checksum or a gap)";
            break;
        }
        constexpr long kChunk = 64 * 1024;
        char* buffer = ogg_sync_buffer(&sync, kChunk);
        size_t read = std::fread(buffer, 1, kChunk, file);
        ogg_sync_wrote(&sync, long(read));
        if (read == 0)
            break;
    }
    const long left = sync.fill - sync.returned;
    ogg_sync_clear(&sync);
    if (fault)
        return fault;
    if (left > 0)
        return "is cut short: it stops in the middle of an Ogg page, " + std::to_string(left) + " bytes after the last whole one";
    if (!unended.empty())
        return std::string("is cut short: its Ogg stream stops before its last page");
    return std::nullopt;
}

} // namespace sdl
