#include "runtime/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rt {

namespace {

std::string WhatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a named pipe, not a file";
    if (S_ISCHR(mode))
        return "it is a device, not a file";
    if (S_ISBLK(mode))
        return "it is a disk, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

// Closes the descriptor however the read ends.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : m_descriptor(descriptor) {}
    ~OpenFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

Result<std::string> ReadBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes, FinalLink finalLink)
{
    // O_NONBLOCK: a named pipe without a writer would hold the open up for ever.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (finalLink == FinalLink::Refuse ? O_NOFOLLOW : 0);
    OpenFile opened(::open(file.c_str(), flags));
    if (opened.Descriptor() < 0)
        return Error{std::strerror(errno)};
    struct stat status {};
    if (::fstat(opened.Descriptor(), &status) != 0)
        return Error{std::strerror(errno)};
    if (!S_ISREG(status.st_mode))
        return Error{WhatItIs(status.st_mode)};
    auto tooLarge = [maxBytes] {
        return Error{"it holds more than " + std::to_string(maxBytes) + " bytes, the most it may hold"};
    };
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return tooLarge();

    std::string text;
    text.reserve(static_cast<size_t>(status.st_size));
    char buffer[64 * 1024];
    // One byte past the bound is enough to tell a file that grew since fstat.
    while (text.size() <= maxBytes) {
        size_t wanted = static_cast<size_t>(std::min<std::uintmax_t>(sizeof buffer, maxBytes + 1 - text.size()));
        ssize_t count = ::read(opened.Descriptor(), buffer, wanted);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Error{std::strerror(errno)};
        if (count == 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
    }
    if (text.size() > maxBytes)
        return tooLarge();
    return text;
}

} // namespace rt
