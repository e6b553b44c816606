#include "platform/sdl/ClipDecoder.h"

// The header's static callbacks would be unused here, and the file's own ones are given instead.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

namespace sdl {

namespace {

// --- Ogg Vorbis

std::string VorbisReason(int code)
{
    switch (code) {
    case OV_EREAD:
        return "the file could not be read";
    case OV_ENOTVORBIS:
        return "its Ogg stream holds no Vorbis audio";
    case OV_EVERSION:
        return "its Vorbis version is not one the decoder knows";
    case OV_EBADHEADER:
        return "its Vorbis headers are broken or cut short";
    case OV_EBADLINK:
    case OV_EINVAL:
        return "its Vorbis data is broken";
    default:
        return "the Vorbis decoder failed (" + std::to_string(code) + ")";
    }
}

size_t ReadFromFile(void* buffer, size_t size, size_t count, void* file)
{
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

int SeekInFile(void* file, ogg_int64_t offset, int whence)
{
    return fseeko(static_cast<std::FILE*>(file), static_cast<off_t>(offset), whence);
}

long TellInFile(void* file)
{
    return static_cast<long>(ftello(static_cast<std::FILE*>(file)));
}

// A loop comment's value: a count of frames, or a time ("1:02.5", "0:00:12") as SDL_mixer reads it.
std::optional<int64_t> LoopPoint(const std::string& value, int rate)
{
    if (value.empty())
        return std::nullopt;
    if (value.find_first_of(":.") == std::string::npos) {
        if (!std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        return std::stoll(value);
    }
    double seconds = 0;
    size_t start = 0;
    while (start <= value.size()) {
        size_t colon = value.find(':', start);
        std::string part = value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        char* end = nullptr;
        double number = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0' || number < 0)
            return std::nullopt;
        seconds = seconds * 60 + number;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return static_cast<int64_t>(seconds * rate + 0.5);
}

class VorbisDecoder final : public ClipDecoder {
public:
    static rt::Result<std::unique_ptr<ClipDecoder>> Open(std::FILE* file)
    {
        std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder());
        const ov_callbacks callbacks{&ReadFromFile, &SeekInFile, nullptr, &TellInFile};
        if (int opened = ov_open_callbacks(file, &decoder->m_file, nullptr, 0, callbacks); opened != 0)
            return rt::Error{VorbisReason(opened)};
        decoder->m_open = true;
        const vorbis_info* info = ov_info(&decoder->m_file, -1);
        if (!info || info->channels < 1 || info->rate < 1)
            return rt::Error{"its Vorbis headers give no channels or no rate"};
        decoder->m_rate = static_cast<int>(info->rate);
        decoder->m_channels = info->channels;
        const ogg_int64_t total = ov_pcm_total(&decoder->m_file, -1);
        decoder->m_frames = total < 0 ? -1 : total;
        decoder->ReadLoopTags();
        return std::unique_ptr<ClipDecoder>(std::move(decoder));
    }

    ~VorbisDecoder() override
    {
        if (m_open)
            ov_clear(&m_file);
    }

    rt::Result<long> ReadFrames(int16_t* samples, long frames) override
    {
        const int frameBytes = 2 * m_channels;
        constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
        for (;;) {
            int link = 0;
            long read = ov_read(&m_file, reinterpret_cast<char*>(samples), static_cast<int>(frames * frameBytes),
                                kBigEndian, 2, 1, &link);
            // A hole is a page lost between two good ones: what follows still plays.
            if (read == OV_HOLE)
                continue;
            if (read < 0)
                return rt::Error{VorbisReason(static_cast<int>(read))};
            if (read > 0 && link != m_link) {
                m_link = link;
                const vorbis_info* info = ov_info(&m_file, link);
                // One clip has one rate and one channel count all through; a chained file that
                // changes them would be heard at the wrong speed.
                if (!info || info->channels != m_channels || info->rate != m_rate)
                    return rt::Error{"its chained Vorbis streams differ in rate or channels"};
            }
            return read / frameBytes;
        }
    }

    rt::Status SeekFrame(int64_t frame) override
    {
        if (int sought = ov_pcm_seek(&m_file, frame); sought != 0)
            return rt::Error{VorbisReason(sought)};
        return rt::Ok{};
    }

private:
    VorbisDecoder() = default;

    void ReadLoopTags()
    {
        const vorbis_comment* comments = ov_comment(&m_file, -1);
        if (!comments)
            return;
        std::optional<int64_t> start, length, end;
        for (int index = 0; index < comments->comments; ++index) {
            std::string comment(comments->user_comments[index], static_cast<size_t>(comments->comment_lengths[index]));
            size_t equals = comment.find('=');
            if (equals == std::string::npos)
                continue;
            std::string key = comment.substr(0, equals);
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
            std::string value = comment.substr(equals + 1);
            if (key == "LOOPSTART")
                start = LoopPoint(value, m_rate);
            else if (key == "LOOPLENGTH")
                length = LoopPoint(value, m_rate);
            else if (key == "LOOPEND")
                end = LoopPoint(value, m_rate);
        }
        if (!start)
            return;
        int64_t loopEnd = length ? *start + *length : end ? *end : m_frames;
        if (*start < 0 || loopEnd <= *start || (m_frames >= 0 && loopEnd > m_frames))
            return;
        m_loop = {*start, loopEnd - *start};
    }

    OggVorbis_File m_file{};
    bool m_open = false;
    int m_link = 0;
};

// --- WAV

uint32_t Little32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t Little16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

class WavDecoder final : public ClipDecoder {
public:
    static rt::Result<std::unique_ptr<ClipDecoder>> Open(std::FILE* file)
    {
        std::unique_ptr<WavDecoder> decoder(new WavDecoder());
        decoder->m_file = file;
        if (rt::Status read = decoder->ReadHeaders(); !read)
            return rt::Error{read.ErrorMessage()};
        return std::unique_ptr<ClipDecoder>(std::move(decoder));
    }

    rt::Result<long> ReadFrames(int16_t* samples, long frames) override
    {
        const int64_t left = m_frames - m_position;
        const long wanted = static_cast<long>(std::min<int64_t>(frames, left));
        if (wanted <= 0)
            return 0L;
        m_bytes.resize(static_cast<size_t>(wanted) * m_frameBytes);
        const size_t read = std::fread(m_bytes.data(), 1, m_bytes.size(), m_file);
        const long got = static_cast<long>(read / m_frameBytes);
        if (got == 0)
            return rt::Error{"the WAV file ends before the samples its header promises"};
        const size_t values = static_cast<size_t>(got) * m_channels;
        for (size_t index = 0; index < values; ++index)
            samples[index] = m_bits == 8 ? static_cast<int16_t>((m_bytes[index] - 128) << 8)
                                         : static_cast<int16_t>(Little16(&m_bytes[2 * index]));
        m_position += got;
        return got;
    }

    rt::Status SeekFrame(int64_t frame) override
    {
        if (frame < 0 || frame > m_frames || fseeko(m_file, static_cast<off_t>(m_dataStart + frame * m_frameBytes), SEEK_SET) != 0)
            return rt::Error{"the WAV file could not be sought to frame " + std::to_string(frame)};
        m_position = frame;
        return rt::Ok{};
    }

private:
    WavDecoder() = default;

    rt::Status ReadHeaders()
    {
        unsigned char riff[12];
        if (std::fread(riff, 1, sizeof riff, m_file) != sizeof riff || std::memcmp(riff + 8, "WAVE", 4) != 0)
            return rt::Error{"the WAV file ends inside its headers or is no WAVE file"};
        bool format = false;
        for (;;) {
            unsigned char chunk[8];
            if (std::fread(chunk, 1, sizeof chunk, m_file) != sizeof chunk)
                return rt::Error{format ? "the WAV file has no data chunk" : "the WAV file ends inside its headers"};
            const uint32_t size = Little32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                std::array<unsigned char, 40> fields{};
                if (size < 16 || std::fread(fields.data(), 1, std::min<size_t>(size, fields.size()), m_file) !=
                                     std::min<size_t>(size, fields.size()))
                    return rt::Error{"the WAV file's format chunk is cut short"};
                uint16_t tag = Little16(&fields[0]);
                if (tag == 0xFFFE && size >= 40)
                    tag = Little16(&fields[24]);   // the extensible format's sub-format
                m_channels = Little16(&fields[2]);
                m_rate = static_cast<int>(Little32(&fields[4]));
                m_bits = Little16(&fields[14]);
                if (tag != 1 || (m_bits != 8 && m_bits != 16))
                    return rt::Error{"the WAV file holds samples of format " + std::to_string(tag) + " with " +
                                     std::to_string(m_bits) + " bits, and only 8- or 16-bit PCM is played"};
                if (m_channels < 1 || m_channels > 8 || m_rate < 1000 || m_rate > 384000)
                    return rt::Error{"the WAV file's header gives " + std::to_string(m_channels) + " channels at " +
                                     std::to_string(m_rate) + " Hz"};
                m_frameBytes = m_channels * m_bits / 8;
                format = true;
                if (size > fields.size() && fseeko(m_file, static_cast<off_t>(size - fields.size() + (size & 1)), SEEK_CUR) != 0)
                    return rt::Error{"the WAV file ends inside its headers"};
                if (size <= fields.size() && (size & 1) && std::fgetc(m_file) == EOF)
                    return rt::Error{"the WAV file ends inside its headers"};
                continue;
            }
            if (std::memcmp(chunk, "data", 4) == 0) {
                if (!format)
                    return rt::Error{"the WAV file's samples come before their format"};
                m_dataStart = ftello(m_file);
                // A header may promise more than the file holds: what is there is what plays.
                fseeko(m_file, 0, SEEK_END);
                const int64_t there = ftello(m_file) - m_dataStart;
                fseeko(m_file, m_dataStart, SEEK_SET);
                m_frames = std::min<int64_t>(size, there) / m_frameBytes;
                return rt::Ok{};
            }
            if (fseeko(m_file, static_cast<off_t>(size + (size & 1)), SEEK_CUR) != 0)
                return rt::Error{"the WAV file ends inside its headers"};
        }
    }

    std::FILE* m_file = nullptr;
    int m_bits = 0;
    int m_frameBytes = 0;
    int64_t m_dataStart = 0;
    int64_t m_position = 0;
    std::vector<unsigned char> m_bytes;
};

} // namespace

rt::Result<std::unique_ptr<ClipDecoder>> ClipDecoder::Open(const std::filesystem::path& file)
{
    auto opened = rt::OpenRegularFile(file);
    if (!opened)
        return rt::Error{opened.ErrorMessage()};
    auto decoder = Read(opened.Value().get());
    if (decoder)
        decoder.Value()->m_ownFile = std::move(opened.Value());
    return decoder;
}

rt::Result<std::unique_ptr<ClipDecoder>> ClipDecoder::Read(std::FILE* file)
{
    char magic[4] = {};
    const size_t read = std::fread(magic, 1, sizeof magic, file);
    std::rewind(file);
    if (read == sizeof magic && std::memcmp(magic, "OggS", 4) == 0)
        return VorbisDecoder::Open(file);
    if (read == sizeof magic && std::memcmp(magic, "RIFF", 4) == 0)
        return WavDecoder::Open(file);
    return rt::Error{"it is neither an Ogg Vorbis nor a WAV file"};
}

} // namespace sdl
