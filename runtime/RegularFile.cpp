#include "runtime/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace fs = std::filesystem;

void FileClose::operator()(std::FILE* file) const
{
    std::fclose(file);
}

std::optional<std::string> WhyNotARegularFile(const fs::file_status& status)
{
    auto notRegular = [](const char* kind) { return std::string("is ") + kind + ", not a regular file"; };
    switch (status.type()) {
    case fs::file_type::regular:
    case fs::file_type::none:
    case fs::file_type::not_found:
        return std::nullopt;
    case fs::file_type::directory:
        return notRegular("a folder");
    case fs::file_type::fifo:
        return notRegular("a FIFO");
    case fs::file_type::character:
        return notRegular("a character device");
    case fs::file_type::block:
        return notRegular("a block device");
    case fs::file_type::socket:
        return notRegular("a socket");
    default:
        return notRegular("of an unknown kind");
    }
}

namespace {

fs::file_status StatusOf(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return fs::file_status(fs::file_type::regular);
    if (S_ISDIR(status.st_mode))
        return fs::file_status(fs::file_type::directory);
    if (S_ISFIFO(status.st_mode))
        return fs::file_status(fs::file_type::fifo);
    if (S_ISCHR(status.st_mode))
        return fs::file_status(fs::file_type::character);
    if (S_ISBLK(status.st_mode))
        return fs::file_status(fs::file_type::block);
    if (S_ISSOCK(status.st_mode))
        return fs::file_status(fs::file_type::socket);
    return fs::file_status(fs::file_type::unknown);
}

} // namespace

Result<FilePtr> OpenRegularFile(const fs::path& file)
{
    // Without O_NONBLOCK, opening a FIFO for reading waits for a writer; with it, the open returns
    // at once and the type is read from the descriptor.
    int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return Error{"does not exist"};
        return Error{std::string("could not be opened (") + std::strerror(errno) + ")"};
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        std::string reason = std::strerror(errno);
        ::close(descriptor);
        return Error{"could not be opened (" + reason + ")"};
    }
    if (auto reason = WhyNotARegularFile(StatusOf(status))) {
        ::close(descriptor);
        return Error{*reason};
    }
    // A regular file's reads never wait; the flag is cleared only so that nothing downstream
    // meets a descriptor it does not expect.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) {
        std::string reason = std::strerror(errno);
        ::close(descriptor);
        return Error{"could not be opened (" + reason + ")"};
    }
    return FilePtr(stream);
}

} // namespace rt
