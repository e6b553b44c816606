#include "apps/common/SaveFolderClaim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "runtime/Result.h"

namespace apps {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLockFile = "storyplayer.lock";
// What the copy that plays says once it has come forward.
constexpr std::string_view kAnswer = "forward\n";

std::string Reason(int error)
{
    return std::strerror(error);
}

std::string Seconds(std::chrono::milliseconds duration)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", double(duration.count()) / 1000);
    return text;
}

// The same for every spelling of the folder (it is taken of the canonical path) and in every
// build of the game, which std::hash need not be: FNV-1a, 64 bits.
std::string FolderKey(const std::filesystem::path& canonicalFolder)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : canonicalFolder.native()) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// $XDG_RUNTIME_DIR/storyplayer, private to this account; the error says why there is none.
rt::Result<std::filesystem::path> SocketFolder(const rt::EnvironmentLookup& environment)
{
    auto runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime || runtime->empty())
        return rt::Error{"XDG_RUNTIME_DIR is not set"};
    if (!std::filesystem::path(*runtime).is_absolute())
        return rt::Error{"XDG_RUNTIME_DIR is not an absolute path"};
    std::filesystem::path folder = std::filesystem::path(*runtime) / "storyplayer";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return rt::Error{"cannot make " + folder.string() + " (" + Reason(errno) + ")"};
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0)
        return rt::Error{"cannot read " + folder.string() + " (" + Reason(errno) + ")"};
    // Another account's folder, or a link to one, could listen in the game's place.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return rt::Error{folder.string() + " is not a folder of this account"};
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return rt::Error{"cannot make " + folder.string() + " private (" + Reason(errno) + ")"};
    return folder;
}

rt::Result<sockaddr_un> SocketAddress(const std::filesystem::path& socket)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket.native().size() >= sizeof address.sun_path)
        return rt::Error{socket.string() + " is too long a name for a socket"};
    std::memcpy(address.sun_path, socket.c_str(), socket.native().size() + 1);
    return address;
}

bool PeerIsThisAccount(int connection)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Waits for the answer on a connection to the copy that plays; the error says why none came.
rt::Status AwaitAnswer(int connection, Clock::time_point deadline, std::chrono::milliseconds answerWait)
{
    if (!PeerIsThisAccount(connection))
        return rt::Error{"the copy listening there is not this account's"};
    std::string answer;
    while (answer.size() < kAnswer.size()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd waiting{connection, POLLIN, 0};
        int ready = left.count() > 0 ? ::poll(&waiting, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return rt::Error{"it did not answer within " + Seconds(answerWait)};
        char bytes[16];
        ssize_t count = ::read(connection, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return rt::Error{"it closed the connection without answering"};
        answer.append(bytes, size_t(count));
    }
    if (!answer.starts_with(kAnswer))
        return rt::Error{"it answered what this game does not say"};
    return rt::Ok{};
}

} // namespace

SaveFolderHolder::~SaveFolderHolder()
{
    // The socket goes while the lock is still held: a copy that takes the lock after this one
    // makes its own socket at the same place, which this one must not remove.
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(m_socket.c_str());
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

int SaveFolderHolder::AnswerRequestsToComeForward(const std::function<void()>& comeForward)
{
    if (m_listener < 0)
        return 0;
    int answered = 0;
    for (;;) {
        int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            // A start that gave up before being answered is gone from the queue; the rest wait.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return answered;
        }
        if (PeerIsThisAccount(connection)) {
            comeForward();
            // The asking start has sent nothing and reads only this: it fits the empty buffer.
            ::send(connection, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ++answered;
        }
        ::close(connection);
    }
}

SaveFolderClaim SaveFolderClaim::Claim(const std::filesystem::path& saveFolder, const rt::EnvironmentLookup& environment,
                                       Timing timing)
{
    SaveFolderClaim claim;
    std::error_code error;
    std::filesystem::create_directories(saveFolder, error);
    if (error) {
        claim.message = "cannot make the save folder " + saveFolder.string() + " (" + error.message() + ")";
        return claim;
    }
    std::filesystem::path lockFile = saveFolder / kLockFile;
    // A folder the player may only read is locked as well: flock needs no write access.
    int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0 && (errno == EACCES || errno == EROFS))
        lock = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lock < 0) {
        claim.message = "cannot open " + lockFile.string() + " (" + Reason(errno) + ")";
        return claim;
    }

    // Where the copy that plays listens. Its absence is no reason not to play: only later starts
    // cannot ask this one to come forward then, and play without saving.
    std::optional<sockaddr_un> address;
    std::filesystem::path socket;
    std::string unreachable;
    std::filesystem::path canonical = std::filesystem::canonical(saveFolder, error);
    auto folder = SocketFolder(environment);
    if (error) {
        unreachable = "the save folder's canonical path is unknown (" + error.message() + ")";
    } else if (!folder) {
        unreachable = folder.ErrorMessage();
    } else {
        socket = folder.Value() / (FolderKey(canonical) + ".socket");
        if (auto made = SocketAddress(socket))
            address = made.Value();
        else
            unreachable = made.ErrorMessage();
    }

    const Clock::time_point started = Clock::now();
    for (;;) {
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            claim.outcome = Outcome::Held;
            claim.holder.reset(new SaveFolderHolder());
            claim.holder->m_lock = lock;
            if (address)
                claim.holder->Listen(socket, *address);
            else
                claim.holder->m_unreachableBecause = unreachable;
            return claim;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            claim.message = "cannot lock " + lockFile.string() + " (" + Reason(errno) + ")";
            ::close(lock);
            return claim;
        }
        if (!address) {
            claim.outcome = Outcome::HeldElsewhere;
            claim.message = unreachable;
            ::close(lock);
            return claim;
        }
        int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connection >= 0 && ::connect(connection, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
            auto answer = AwaitAnswer(connection, Clock::now() + timing.answerWait, timing.answerWait);
            ::close(connection);
            ::close(lock);
            claim.outcome = answer ? Outcome::HandedOver : Outcome::HeldElsewhere;
            if (!answer)
                claim.message = "asked on " + socket.string() + ", " + answer.ErrorMessage();
            return claim;
        }
        int connectError = errno;
        if (connection >= 0)
            ::close(connection);
        // No socket yet, or one left behind: the copy holding the lock is just starting or just
        // ending, or cannot make one at all; the loop tries the lock again meanwhile.
        bool mayComeOrGo = connectError == ENOENT || connectError == ECONNREFUSED;
        if (!mayComeOrGo || Clock::now() - started >= timing.socketWait) {
            claim.outcome = Outcome::HeldElsewhere;
            claim.message = "no copy answers on " + socket.string() + " (" + Reason(connectError) + ")";
            ::close(lock);
            return claim;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void SaveFolderHolder::Listen(const std::filesystem::path& socket, const sockaddr_un& address)
{
    // This copy holds the lock, so a socket there is one a copy left when it ended without
    // removing it (killed, or crashed): no copy listens on it.
    struct stat status {};
    if (::lstat(socket.c_str(), &status) == 0 && !S_ISSOCK(status.st_mode)) {
        m_unreachableBecause = socket.string() + " is in the way, and is not a socket";
        return;
    }
    ::unlink(socket.c_str());
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) {
        m_unreachableBecause = "cannot make a socket (" + Reason(errno) + ")";
        return;
    }
    // The folder is private already; the socket is made so too, for a folder made by others.
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socket.c_str(), 0600) != 0 || ::listen(listener, 8) != 0) {
        m_unreachableBecause = "cannot listen on " + socket.string() + " (" + Reason(errno) + ")";
        ::close(listener);
        ::unlink(socket.c_str());
        return;
    }
    m_listener = listener;
    m_socket = socket;
}

} // namespace apps
