#include "game/Tool/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Reason(int error)
{
    return std::strerror(error);
}

// The umask cannot be read without setting it, and setting it races with any thread that creates
// a file; Linux reports it in the process status instead.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

bool WriteAll(int descriptor, std::string_view content)
{
    while (!content.empty()) {
        ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The rename is only durable once the folder's entry is on the disk as well. A folder that cannot
// be opened or synced leaves the new text in place all the same, so this is best effort.
void SyncFolder(const std::filesystem::path& folder)
{
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

rt::Result<std::string> ReadTextFile(const std::filesystem::path& file)
{
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return rt::Error{"could not read " + file.string() + " (" + Reason(errno) + ")"};
    std::string text;
    char buffer[64 * 1024];
    while (true) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            int error = errno;
            ::close(descriptor);
            return rt::Error{"could not read " + file.string() + " (" + Reason(error) + ")"};
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
    }
    ::close(descriptor);
    if (std::string_view(text).starts_with(kByteOrderMark))
        text.erase(0, kByteOrderMark.size());
    return text;
}

rt::Status ReplaceFileAtomically(const std::filesystem::path& file, std::string_view content)
{
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // Hidden and beside the target: rename is atomic only within one file system.
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return rt::Error{"could not write " + file.string() + " (a temporary file in " + folder.string() +
                         " could not be made: " + Reason(errno) + ")"};

    auto fail = [&](const std::string& step, int error) -> rt::Status {
        if (descriptor >= 0)
            ::close(descriptor);
        ::unlink(temporary.c_str());
        return rt::Error{"could not write " + file.string() + " (" + step + ": " + Reason(error) + ")"};
    };

    struct stat existing {};
    mode_t mode = ::stat(file.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(descriptor, mode) != 0)
        return fail("setting its permissions", errno);
    if (!WriteAll(descriptor, content))
        return fail("writing", errno);
    if (::fsync(descriptor) != 0)
        return fail("flushing it to the disk", errno);
    int closed = ::close(descriptor);
    descriptor = -1;
    if (closed != 0)
        return fail("closing it", errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        return fail("replacing the old file", errno);
    SyncFolder(folder);
    return rt::Ok{};
}
