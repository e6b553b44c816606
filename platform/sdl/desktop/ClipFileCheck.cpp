#include "platform/sdl/ClipFileCheck.h"

#include <ogg/ogg.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/sdl/ClipDecoder.h"
#include "runtime/RegularFile.h"

namespace sdl {

rt::Result<std::unique_ptr<ClipFileCheck>> ClipFileCheck::Open()
{
    return std::unique_ptr<ClipFileCheck>(new ClipFileCheck());
}

ClipFileCheck::~ClipFileCheck() = default;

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
    {
        auto decoder = ClipDecoder::Read(input);
        if (!decoder)
            return "cannot be played: " + decoder.ErrorMessage();
        // The game decodes a sound whole before it plays it, and music only as it plays.
        if (!asMusic) {
            std::vector<int16_t> samples(4096 * static_cast<size_t>((*decoder)->Channels()));
            for (;;) {
                rt::Result<long> read = (*decoder)->ReadFrames(samples.data(), 4096);
                if (!read)
                    return "cannot be played: " + read.ErrorMessage();
                if (*read == 0)
                    break;
            }
        }
    }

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
