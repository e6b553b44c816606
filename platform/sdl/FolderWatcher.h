#pragma once

// Tells the authors' loop which files of a few folders were saved. Editors save by writing a
// new file and renaming it over the old one, so the folders are watched, not the files: a
// rename into the folder counts as much as a write. The watcher never blocks; the frame loop
// polls it once a frame, and the changed files are reported together once nothing has happened
// in any of the folders for the quiet time, so that an editor's delete, write and rename of one
// save, or a checkout that touches a table and pictures, come as one change.
//
// A watched folder may go away and come back under the same name: removed and made again, moved
// aside and back, or replaced by a sibling renamed over it, as checkouts and sync tools do. The
// system's watch belongs to the folder that was there, so each folder's parent is watched too
// (or, while the parent is gone as well, the nearest folder above it that is there), and a folder
// that appears again under its name is watched again and reported whole: anything in it may be
// new. While it is gone it is among the unwatched folders.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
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
    // the watched folders themselves are reported: anything in them may have changed. So is a
    // folder that is watched again after it was gone.
    std::vector<std::filesystem::path> Poll(Clock::time_point now = Clock::now());

    // The folders asked for that are not watched now, because they are gone from their place;
    // in the order they were asked for. Up to date as of the last Poll.
    std::vector<std::filesystem::path> UnwatchedFolders() const;

    // Waits until the system has something to report or the time is up; never longer.
    void WaitForChange(std::chrono::milliseconds longest);

private:
    // A folder the system watches for us, and what for: its files, the folders in it, or both.
    struct Watched {
        std::filesystem::path folder;
        uint32_t mask = 0;
        // Which folder it is: after a lost count of changes, the one at the path may be another.
        uint64_t device = 0, inode = 0;
    };

    FolderWatcher(int descriptor, rt::Log& log) : m_descriptor(descriptor), m_log(log) {}
    void ReadEvents(Clock::time_point now);
    // Lets go of every watch at `gone` or below it: that folder is no longer where it was.
    void Forget(const std::filesystem::path& gone);
    // Watches what the folders asked for need now: each folder that is there with its parent,
    // and for each that is not, the nearest folder above it that is.
    void Arm(Clock::time_point now);
    // One round of Arm; whether it changed any watch.
    bool WatchWhatIsNeeded();
    bool IsArmed(const std::filesystem::path& folder) const;

    int m_descriptor;
    rt::Log& m_log;
    std::vector<std::filesystem::path> m_folders;   // as asked for
    std::map<int, Watched> m_watches;               // by watch descriptor
    std::set<std::filesystem::path> m_unwatched;    // asked-for folders that are gone
    std::set<std::filesystem::path> m_lost;         // asked-for folders let go of since the last Arm
    std::set<std::filesystem::path> m_changed;
    Clock::time_point m_lastChange{};
};

} // namespace sdl
