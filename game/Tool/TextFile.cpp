#include "game/Tool/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "runtime/BoundedFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// What mkostemp puts in place of its template's XXXXXX.
constexpr size_t kTemporarySuffixLength = 6;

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

bool IsWithin(const fs::path& inner, const fs::path& outer)
{
    // Component by component, so "/data/Resources2" is not taken for a place inside "/data/Resources".
    auto difference = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return difference.first == outer.end();
}

std::string TemporaryPrefix(const fs::path& file)
{
    return "." + file.filename().string() + ".";
}

} // namespace

rt::Result<std::string> ReadTextFile(const fs::path& file, const fs::path& folder, std::uintmax_t maxBytes)
{
    auto unreadable = [&file](const std::string& reason) { return rt::Error{"could not read " + file.string() + " (" + reason + ")"}; };
    std::error_code error;
    fs::path target = fs::canonical(file, error);
    if (error)
        return unreadable(error.message());
    fs::path canonicalFolder = fs::canonical(folder, error);
    if (error)
        return unreadable("its folder " + folder.string() + " could not be resolved: " + error.message());
    if (!IsWithin(target, canonicalFolder))
        return rt::Error{"refused to read " + file.string() + ": it leads through a link to " + target.string() + ", outside " +
                         canonicalFolder.string()};

    // The name has just been resolved; a link put there since is not followed.
    auto read = rt::ReadBoundedFile(target, maxBytes, rt::FinalLink::Refuse);
    if (!read)
        return unreadable(read.ErrorMessage());
    std::string text = std::move(read.Value());
    if (std::string_view(text).starts_with(kByteOrderMark))
        text.erase(0, kByteOrderMark.size());
    return text;
}

rt::Status ReplaceFileAtomically(const std::filesystem::path& file, std::string_view content)
{
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // Hidden and beside the target: rename is atomic only within one file system.
    std::string temporary = (folder / (TemporaryPrefix(file) + std::string(kTemporarySuffixLength, 'X'))).string();
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return rt::Error{"could not write " + file.string() + " (a temporary file in " + folder.string() +
                         " could not be made: " + Reason(errno) + ")"};
    // Locked until it is renamed, so that RemoveStaleTemporaryFiles in another program knows it
    // is in use. The lock belongs to the open file, which this second descriptor keeps open after
    // the first is closed to learn whether the write went well.
    int lockHolder = ::dup(descriptor);
    if (lockHolder >= 0)
        ::flock(lockHolder, LOCK_EX | LOCK_NB);

    auto fail = [&](const std::string& step, int error) -> rt::Status {
        if (descriptor >= 0)
            ::close(descriptor);
        ::unlink(temporary.c_str());
        if (lockHolder >= 0)
            ::close(lockHolder);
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
    if (lockHolder >= 0)
        ::close(lockHolder);
    SyncFolder(folder);
    return rt::Ok{};
}

std::vector<fs::path> RemoveStaleTemporaryFiles(const fs::path& file)
{
    std::vector<fs::path> removed;
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = TemporaryPrefix(file);
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (!name.starts_with(prefix) || name.size() != prefix.size() + kTemporarySuffixLength)
            continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](unsigned char character) { return std::isalnum(character) != 0; }))
            continue;
        std::error_code statusError;
        if (!fs::is_regular_file(entry->symlink_status(statusError)))
            continue;
        int descriptor = ::open(entry->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0)
            continue;
        // A replacement under way holds the lock until its rename.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry->path().c_str()) == 0)
            removed.push_back(entry->path());
        ::close(descriptor);
    }
    return removed;
}
