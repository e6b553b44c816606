#pragma once

// What a content folder may hold where a picture or a clip should be, for the tests that check
// each is refused with a reason and costs nothing: a PNG whose few hundred bytes claim gigabytes
// of pixels, a picture just past the bound made small by compression, a file cut short, and
// things that are not files to read at all (a FIFO, a folder, a link to /dev/zero). A reader
// that opened a FIFO blocking would wait for a writer for ever; FifoRelease stands in for one
// after a generous wait, so such a test fails instead of hanging.

#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

namespace hostile_detail {

inline std::string BigEndian32(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

inline std::string Chunk(const std::string& type, const std::string& data)
{
    std::string typed = type + data;
    auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size())));
    return BigEndian32(std::uint32_t(data.size())) + typed + BigEndian32(crc);
}

} // namespace hostile_detail

// A well-formed PNG of width x height grey RGB pixels, of which only the first `rows` rows carry
// data (all when rows is negative): a file that claims 20000x20000 pixels with four rows is a few
// hundred bytes, as one made by a hostile hand; one with all its rows is a real picture.
inline std::string GreyPng(std::uint32_t width, std::uint32_t height, long rows = -1)
{
    using hostile_detail::BigEndian32;
    using hostile_detail::Chunk;
    const std::uint32_t written = rows < 0 ? height : std::uint32_t(rows);
    std::string row(1 + size_t(width) * 3, char(0x80));
    row[0] = 0;   // no filter
    std::string raw;
    raw.reserve(row.size() * written);
    for (std::uint32_t index = 0; index < written; ++index)
        raw += row;
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), 9) != Z_OK)
        throw std::runtime_error("zlib could not compress the rows");
    packed.resize(packedSize);
    std::string header = BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream output(file, std::ios::binary | std::ios::trunc);
    output.write(bytes.data(), std::streamsize(bytes.size()));
    if (!output)
        throw std::runtime_error("could not write " + file.string());
}

inline void ReadBytesInto(const std::filesystem::path& file, std::string& bytes)
{
    std::ifstream input(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// The file cut to its first half, as a copy broken off or a download stopped would leave it.
inline void CutInHalf(const std::filesystem::path& file)
{
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

// Each replaces whatever is at `file`.
inline void MakeFifo(const std::filesystem::path& file)
{
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(file.parent_path());
    if (mkfifo(file.c_str(), 0600) != 0)
        throw std::runtime_error("could not make the FIFO " + file.string());
}
inline void MakeFolder(const std::filesystem::path& file)
{
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(file);
}
inline void LinkToDevZero(const std::filesystem::path& file)
{
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink("/dev/zero", file);
}

// Stands in for a writer on the FIFO once `patience` has passed without Finish, so that a reader
// blocked opening it is let go (and reads an empty file) instead of hanging the test.
class FifoRelease {
public:
    explicit FifoRelease(std::filesystem::path fifo, std::chrono::seconds patience = std::chrono::seconds(30))
        : m_fifo(std::move(fifo)), m_thread([this, patience] { Watch(patience); })
    {
    }
    ~FifoRelease() { Finish(); }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    // True when some reader was blocked on the FIFO and had to be let go.
    bool Finish()
    {
        {
            std::lock_guard lock(m_lock);
            m_finished = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

private:
    void Watch(std::chrono::seconds patience)
    {
        std::unique_lock lock(m_lock);
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!m_finished) {
            if (m_wake.wait_until(lock, deadline) == std::cv_status::timeout && !m_finished &&
                std::filesystem::is_fifo(std::filesystem::symlink_status(m_fifo))) {
                // Opening to write without blocking succeeds only while a reader holds the FIFO
                // open or waits in its open; that reader then reads an end of file.
                int writer = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) {
                    m_released = true;
                    ::close(writer);
                }
                m_wake.wait_for(lock, std::chrono::milliseconds(200));
            }
        }
    }

    std::filesystem::path m_fifo;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_finished = false;
    bool m_released = false;
    std::thread m_thread;
};

} // namespace test_support
