#include "platform/sdl/FolderWatcher.h"

#include <cerrno>
#include <cstring>

#include "runtime/Log.h"

#if defined(__linux__)
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace sdl {

#if defined(__linux__)

namespace {

// Everything an editor, a copy or a checkout does to a file that leaves it changed. Creating a
// file is left out: its writes and their close follow, and they are what make it whole.
constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

} // namespace

rt::Result<std::unique_ptr<FolderWatcher>> FolderWatcher::Watch(const std::vector<std::filesystem::path>& folders, rt::Log& log)
{
    int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0)
        return rt::Error{std::string("cannot watch for saved files: ") + std::strerror(errno)};
    std::unique_ptr<FolderWatcher> watcher(new FolderWatcher(descriptor, log));
    for (const auto& folder : folders) {
        int watch = inotify_add_watch(descriptor, folder.c_str(), kChanges | IN_ONLYDIR);
        if (watch < 0)
            return rt::Error{"cannot watch " + folder.string() + " for saved files: " + std::strerror(errno)};
        watcher->m_folders.emplace_back(watch, folder);
    }
    return watcher;
}

FolderWatcher::~FolderWatcher()
{
    close(m_descriptor);
}

void FolderWatcher::ReadEvents(Clock::time_point now)
{
    // Aligned as the kernel writes struct inotify_event into it.
    alignas(inotify_event) char buffer[16 * 1024];
    while (true) {
        ssize_t length = read(m_descriptor, buffer, sizeof buffer);
        if (length <= 0)
            return;   // EAGAIN: nothing more for now
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                m_log.Info("FolderWatcher: too many changes at once to tell apart; every watched folder is taken as changed");
                for (const auto& [watch, folder] : m_folders)
                    m_changed.insert(folder);
                m_lastChange = now;
                continue;
            }
            for (const auto& [watch, folder] : m_folders) {
                if (watch != event->wd)
                    continue;
                if (event->mask & IN_IGNORED)
                    m_log.Error("FolderWatcher: " + folder.string() + " is no longer watched (it was removed or moved)");
                else if (event->len > 0)
                    m_changed.insert(folder / event->name);
                m_lastChange = now;
            }
        }
    }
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

void FolderWatcher::WaitForChange(std::chrono::milliseconds) {}

#endif

} // namespace sdl
