#include "platform/sdl/FolderWatcher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "runtime/Log.h"

#if defined(__linux__)
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sdl {

#if defined(__linux__)

namespace {

namespace fs = std::filesystem;

// Everything an editor, a copy or a checkout does to a file that leaves it changed. Creating a
// file is left out: its writes and their close follow, and they are what make it whole.
constexpr uint32_t kFileChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
// In a folder above a watched one: a folder made, moved in or out, or removed there.
constexpr uint32_t kFolderChanges = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
// Of every folder watched: it is removed, or moved away from its path.
constexpr uint32_t kGone = IN_DELETE_SELF | IN_MOVE_SELF;

bool IsFolder(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

bool IsAtOrBelow(const fs::path& path, const fs::path& folder)
{
    auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end();
}

// The folder at the path as the system names it, or nothing when none is there.
std::optional<std::pair<uint64_t, uint64_t>> Identity(const fs::path& folder)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        return std::nullopt;
    return std::pair<uint64_t, uint64_t>{status.st_dev, status.st_ino};
}

} // namespace

rt::Result<std::unique_ptr<FolderWatcher>> FolderWatcher::Watch(const std::vector<std::filesystem::path>& folders, rt::Log& log)
{
    int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0)
        return rt::Error{std::string("cannot watch for saved files: ") + std::strerror(errno)};
    std::unique_ptr<FolderWatcher> watcher(new FolderWatcher(descriptor, log));
    for (const auto& folder : folders) {
        int watch = inotify_add_watch(descriptor, folder.c_str(), kFileChanges | kGone | IN_ONLYDIR);
        if (watch < 0)
            return rt::Error{"cannot watch " + folder.string() + " for saved files: " + std::strerror(errno)};
        auto identity = Identity(folder);
        watcher->m_watches[watch] = Watched{folder, kFileChanges | kGone, identity ? identity->first : 0, identity ? identity->second : 0};
        watcher->m_folders.push_back(folder);
    }
    watcher->Arm(Clock::now());
    return watcher;
}

FolderWatcher::~FolderWatcher()
{
    close(m_descriptor);
}

void FolderWatcher::ReadEvents(Clock::time_point now)
{
    bool armAgain = false;
    // Aligned as the kernel writes struct inotify_event into it.
    alignas(inotify_event) char buffer[16 * 1024];
    while (true) {
        ssize_t length = read(m_descriptor, buffer, sizeof buffer);
        if (length <= 0)
            break;   // EAGAIN: nothing more for now
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                m_log.Info("FolderWatcher: too many changes at once to tell apart; every watched folder is taken as changed");
                for (const auto& folder : m_folders)
                    m_changed.insert(folder);
                m_lastChange = now;
                // A folder's going may be among what was lost: each watch is checked against the
                // folder now at its path.
                std::vector<fs::path> replaced;
                for (const auto& [watch, watched] : m_watches)
                    if (Identity(watched.folder) != std::pair<uint64_t, uint64_t>{watched.device, watched.inode})
                        replaced.push_back(watched.folder);
                for (const auto& folder : replaced)
                    Forget(folder);
                armAgain = true;
                continue;
            }
            auto found = m_watches.find(event->wd);
            if (found == m_watches.end())
                continue;   // a watch let go of; the last of its events come after
            const Watched& watched = found->second;
            const bool watchesFiles = (watched.mask & kFileChanges) == kFileChanges;
            if (event->mask & (kGone | IN_IGNORED)) {
                if (watchesFiles)
                    m_lastChange = now;
                Forget(fs::path(watched.folder));
                armAgain = true;
                continue;
            }
            if (watchesFiles && (event->mask & kFileChanges) && event->len > 0) {
                m_changed.insert(watched.folder / event->name);
                m_lastChange = now;
            }
            if ((event->mask & IN_ISDIR) && (event->mask & kFolderChanges))
                armAgain = true;   // it may be one of ours, or a folder on the way to one
        }
    }
    if (armAgain)
        Arm(now);
}

void FolderWatcher::Forget(const fs::path& gone)
{
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (!IsAtOrBelow(watch->second.folder, gone)) {
            ++watch;
            continue;
        }
        if (std::find(m_folders.begin(), m_folders.end(), watch->second.folder) != m_folders.end())
            m_lost.insert(watch->second.folder);
        // A moved folder's watch would follow it to where it went; a removed one's is gone already.
        inotify_rm_watch(m_descriptor, watch->first);
        watch = m_watches.erase(watch);
    }
}

bool FolderWatcher::WatchWhatIsNeeded()
{
    std::map<fs::path, uint32_t> wanted;
    for (const fs::path& folder : m_folders) {
        if (IsFolder(folder)) {
            wanted[folder] |= kFileChanges | kGone;
            if (fs::path parent = folder.parent_path(); parent != folder && IsFolder(parent))
                wanted[parent] |= kFolderChanges | kGone;
            continue;
        }
        for (fs::path above = folder.parent_path();; above = above.parent_path()) {
            if (IsFolder(above)) {
                wanted[above] |= kFolderChanges | kGone;
                break;
            }
            if (above == above.parent_path())
                break;
        }
    }

    bool changed = false;
    for (const auto& [folder, mask] : wanted) {
        auto current = std::find_if(m_watches.begin(), m_watches.end(), [&](const auto& watch) { return watch.second.folder == folder; });
        if (current != m_watches.end() && current->second.mask == mask)
            continue;
        // The folder may go again at any moment; what it leaves is then read as any going is.
        auto identity = Identity(folder);
        int watch = inotify_add_watch(m_descriptor, folder.c_str(), mask | IN_ONLYDIR);
        if (watch < 0 || !identity)
            continue;
        if (current != m_watches.end() && current->first != watch) {
            // Another folder stands at the path now; the one watched went and its word is on the way.
            inotify_rm_watch(m_descriptor, current->first);
            m_watches.erase(current);
        }
        m_watches[watch] = Watched{folder, mask, identity->first, identity->second};
        changed = true;
    }
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (wanted.contains(watch->second.folder)) {
            ++watch;
            continue;
        }
        inotify_rm_watch(m_descriptor, watch->first);
        watch = m_watches.erase(watch);
        changed = true;
    }
    return changed;
}

void FolderWatcher::Arm(Clock::time_point now)
{
    // A folder made between looking for it and watching the one above it would be missed: the
    // look is taken again once the watches stand, until it finds nothing new.
    for (int round = 0; round < 8 && WatchWhatIsNeeded(); ++round) {
    }
    for (const fs::path& folder : m_folders) {
        const bool armed = IsArmed(folder);
        const bool wasUnwatched = m_unwatched.contains(folder);
        if (!armed && !wasUnwatched) {
            m_log.Error("FolderWatcher: " + folder.string() + " is no longer watched (it was removed or moved)");
            m_unwatched.insert(folder);
        } else if (armed && (wasUnwatched || m_lost.contains(folder))) {
            if (wasUnwatched)
                m_log.Info("FolderWatcher: " + folder.string() + " is watched again");
            m_unwatched.erase(folder);
            // What it holds now came while nothing watched it: a folder put back, or another one
            // that took its place between two looks.
            m_changed.insert(folder);
            m_lastChange = now;
        }
    }
    m_lost.clear();
}

bool FolderWatcher::IsArmed(const fs::path& folder) const
{
    return std::any_of(m_watches.begin(), m_watches.end(), [&](const auto& watch) {
        return watch.second.folder == folder && (watch.second.mask & kFileChanges) == kFileChanges;
    });
}

std::vector<std::filesystem::path> FolderWatcher::Poll(Clock::time_point now)
{
    ReadEvents(now);
    if (m_changed.empty() || now - m_lastChange < kQuietTime)
        return {};
    std::vector<std::filesystem::path> changed(m_changed.begin(), m_changed.end());
    m_changed.clear();
    return changed;
}

std::vector<std::filesystem::path> FolderWatcher::UnwatchedFolders() const
{
    std::vector<fs::path> unwatched;
    for (const fs::path& folder : m_folders)
        if (m_unwatched.contains(folder))
            unwatched.push_back(folder);
    return unwatched;
}

void FolderWatcher::WaitForChange(std::chrono::milliseconds longest)
{
    pollfd descriptor{m_descriptor, POLLIN, 0};
    poll(&descriptor, 1, int(longest.count()));
}

#else

// The browser has no folders to watch: the content is packed into the page.
rt::Result<std::unique_ptr<FolderWatcher>> FolderWatcher::Watch(const std::vector<std::filesystem::path>&, rt::Log&)
{
    return rt::Error{"watching for saved files needs Linux's inotify, which this system does not have"};
}

FolderWatcher::~FolderWatcher() = default;

void FolderWatcher::ReadEvents(Clock::time_point) {}

std::vector<std::filesystem::path> FolderWatcher::Poll(Clock::time_point)
{
    return {};
}

std::vector<std::filesystem::path> FolderWatcher::UnwatchedFolders() const
{
    return {};
}

void FolderWatcher::WaitForChange(std::chrono::milliseconds) {}

#endif

} // namespace sdl
