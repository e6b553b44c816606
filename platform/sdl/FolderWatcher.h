#pragma once

// Tells the authors' loop which files of a few folders were saved. Editors save by writing a
// new file and renaming it over the old one, so the folders are watched, not the files: a
// rename into the folder counts as much as a write. The watcher never blocks; the frame loop
// polls it once a frame, and the changed files are reported together once nothing has happened
// in any of the folders for the quiet time, so that an editor's delete, write and rename of one
// save, or a checkout that touches a table and pictures, come as one change.

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/Result.h"

namespace rt {
class Log;
}

namespace sdl {

class FolderWatcher {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kQuietTime{100};

    // Watches every folder (not the folders inside them). Fails, naming the folder, when one
    // cannot be watched, and on systems without inotify.
    static rt::Result<std::unique_ptr<FolderWatcher>> Watch(const std::vector<std::filesystem::path>& folders, rt::Log& log);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // The files written, renamed in or out, or removed since the last report, each once, in
    // name order, when the last of their changes is at least the quiet time before `now`;
    // nothing before that. When the system lost count of the changes (its queue overflowed),
    // the watched folders themselves are reported: anything in them may have changed.
    std::vector<std::filesystem::path> Poll(Clock::time_point now = Clock::now());

    // Waits until the system has something to report or the time is up; never longer.
    void WaitForChange(std::chrono::milliseconds longest);

private:
    FolderWatcher(int descriptor, rt::Log& log) : m_descriptor(descriptor), m_log(log) {}
    void ReadEvents(Clock::time_point now);

    int m_descriptor;
    rt::Log& m_log;
    std::vector<std::pair<int, std::filesystem::path>> m_folders;   // watch descriptor -> folder
    std::set<std::filesystem::path> m_changed;
    Clock::time_point m_lastChange{};
};

} // namespace sdl
