#pragma once

// One copy of the game at a time plays from a save folder, so that two never write over each
// other's progress. The copy that plays holds a lock in the folder ("storyplayer.lock", taken
// with flock: the kernel drops it when the copy ends, however it ends, so a crashed copy never
// keeps the next from playing) and listens on a socket of its own,
// $XDG_RUNTIME_DIR/storyplayer/<folder>.socket, named after the folder's canonical path, so that
// copies on different save folders play side by side. A later start on the same folder asks the
// copy that plays to come forward and ends once it has answered, as desktop applications do;
// when it cannot ask (no runtime folder, no socket, no answer in time), it plays without saving.
//
// Desktop only: a browser page keeps its progress in the page's own storage.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Platform.h"

struct sockaddr_un;

namespace apps {

// The copy that plays from the save folder: the lock, and the socket later starts ask on.
class SaveFolderHolder {
public:
    ~SaveFolderHolder();
    SaveFolderHolder(const SaveFolderHolder&) = delete;
    SaveFolderHolder& operator=(const SaveFolderHolder&) = delete;

    // Answers the later starts that asked since the last call, without waiting for any: calls
    // comeForward for each, then lets it end. A connection from another account gets no answer.
    // How many were answered. Cheap enough for every frame.
    int AnswerRequestsToComeForward(const std::function<void()>& comeForward);

    // Why later starts cannot ask this copy to come forward (they play without saving then);
    // none when they can.
    const std::optional<std::string>& UnreachableBecause() const { return m_unreachableBecause; }

private:
    friend struct SaveFolderClaim;
    SaveFolderHolder() = default;
    void Listen(const std::filesystem::path& socket, const sockaddr_un& address);

    int m_lock = -1;
    int m_listener = -1;
    std::filesystem::path m_socket;
    std::optional<std::string> m_unreachableBecause;
};

struct SaveFolderClaim {
    enum class Outcome {
        Held,           // this copy plays from the folder
        HandedOver,     // another copy plays from it and has come forward: this one ends
        HeldElsewhere,  // another copy plays from it and could not be asked: this one plays without saving
        NoLock,         // no lock can be made there (the folder cannot be made or opened): the store
                        // opened there finds out why and says so
    };
    struct Timing {
        // How long a start waits for the socket of a copy that holds the lock (it makes it just
        // after taking the lock, and removes it just before letting go).
        std::chrono::milliseconds socketWait{2000};
        // How long it waits for that copy's answer: it answers from its frame loop, which a copy
        // still starting up reaches only after opening its window and reading its tables.
        std::chrono::milliseconds answerWait{10000};
    };

    // Takes the lock of the folder (making the folder if need be), or asks the copy that holds
    // it to come forward. `environment` gives XDG_RUNTIME_DIR.
    static SaveFolderClaim Claim(const std::filesystem::path& saveFolder, const rt::EnvironmentLookup& environment,
                                 Timing timing);
    static SaveFolderClaim Claim(const std::filesystem::path& saveFolder, const rt::EnvironmentLookup& environment)
    {
        return Claim(saveFolder, environment, Timing{});
    }

    Outcome outcome = Outcome::NoLock;
    std::unique_ptr<SaveFolderHolder> holder;   // with Held
    // HeldElsewhere: why the copy that plays could not be asked; NoLock: why there is no lock.
    std::string message;
};

} // namespace apps
