#include "apps/common/LogFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

namespace apps {

namespace {

class ErrorsOnlySink final : public rt::LogSink {
public:
    explicit ErrorsOnlySink(std::shared_ptr<rt::LogSink> sink) : m_sink(std::move(sink)) {}
    void Write(rt::LogLevel level, std::string_view text) override
    {
        if (level == rt::LogLevel::Error)
            m_sink->Write(level, text);
    }

private:
    std::shared_ptr<rt::LogSink> m_sink;
};

std::filesystem::path HomeFolder(const rt::EnvironmentLookup& environment)
{
    if (auto home = environment("HOME"); home && !home->empty())
        return *home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return {};
}

// Passes every line on to the file's own sink, and holds the file's lock as long as it does.
class LockedFileSink final : public rt::LogSink {
public:
    LockedFileSink(std::shared_ptr<rt::LogSink> sink, int lock) : m_sink(std::move(sink)), m_lock(lock) {}
    ~LockedFileSink() override { ::close(m_lock); }
    LockedFileSink(const LockedFileSink&) = delete;
    LockedFileSink& operator=(const LockedFileSink&) = delete;
    void Write(rt::LogLevel level, std::string_view text) override { m_sink->Write(level, text); }

private:
    std::shared_ptr<rt::LogSink> m_sink;
    int m_lock;
};

// A log file is written by one copy of the player at a time: the one that holds a lock on the
// file itself, taken before anything is written to it and kept for the run (the kernel drops it
// when the copy ends, however it ends).
enum class LogFileLock { Taken, HeldByAnotherCopy, NotLockable };

// Opens `file` without emptying it and tries its lock; the descriptor is the lock's while it is
// taken, and closed otherwise. Only regular files are locked: /dev/null and the terminal are
// everyone's.
LogFileLock LockLogFile(const std::filesystem::path& file, int& descriptor)
{
    std::error_code ignored;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return LogFileLock::NotLockable;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return LogFileLock::Taken;
        if (errno == EWOULDBLOCK) {
            ::close(descriptor);
            descriptor = -1;
            return LogFileLock::HeldByAnotherCopy;
        }
    }
    ::close(descriptor);
    descriptor = -1;
    return LogFileLock::NotLockable;
}

// The sink for `file`, holding its lock when one is taken.
rt::Result<std::shared_ptr<rt::LogSink>> OpenLockedFileSink(const std::filesystem::path& file, int lock)
{
    auto sink = rt::MakeFileSink(file);
    if (!sink) {
        if (lock >= 0)
            ::close(lock);
        return sink;
    }
    if (lock < 0)
        return sink;
    return std::shared_ptr<rt::LogSink>(std::make_shared<LockedFileSink>(sink.Value(), lock));
}

// The previous run's log is worth keeping when a player reports what went wrong after starting
// the game again; older ones are not. It is copied rather than moved: the lock that says which
// copy writes the log is on the file itself, and stays with it.
void KeepPreviousRun(const std::filesystem::path& file)
{
    std::error_code error;
    if (std::filesystem::file_size(file, error) > 0 && !error)
        std::filesystem::copy_file(file, file.string() + ".old", std::filesystem::copy_options::overwrite_existing, error);
}

// storyplayer.<pid>.log: the log of a copy that ran beside the one writing storyplayer.log.
bool IsLogOfACopyBeside(const std::string& name)
{
    constexpr std::string_view prefix = "storyplayer.", suffix = ".log";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    for (size_t at = prefix.size(); at < name.size() - suffix.size(); ++at)
        if (!std::isdigit(static_cast<unsigned char>(name[at])))
            return false;
    return true;
}

// Those logs are kept until the next copy takes storyplayer.log: then those whose copy has
// ended (their lock is free) go, as an older run's log does.
void RemoveLogsOfEndedCopies(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!IsLogOfACopyBeside(entry.path().filename().string()))
            continue;
        int descriptor = -1;
        if (LockLogFile(entry.path(), descriptor) == LogFileLock::Taken) {
            std::filesystem::remove(entry.path(), error);
            ::close(descriptor);
        }
    }
}

} // namespace

rt::Status AttachLogFile(rt::Log& log, const std::optional<std::filesystem::path>& file)
{
    if (!file)
        return rt::Ok{};
    auto sink = rt::MakeFileSink(*file);
    if (!sink)
        return rt::Error{sink.ErrorMessage()};
    log.AddSink(sink.Value());
    return rt::Ok{};
}

std::filesystem::path DefaultPlayerLogFile(const rt::EnvironmentLookup& environment)
{
    // A relative XDG_STATE_HOME is invalid by the base-directory rules and must be ignored.
    std::filesystem::path stateHome;
    if (auto fromEnvironment = environment("XDG_STATE_HOME");
        fromEnvironment && std::filesystem::path(*fromEnvironment).is_absolute())
        stateHome = *fromEnvironment;
    else
        stateHome = HomeFolder(environment) / ".local" / "state";
    return stateHome / "storyplayer" / "storyplayer.log";
}

rt::Result<std::optional<std::string>> AttachPlayerLog(rt::Log& log, const std::optional<std::filesystem::path>& given,
                                                       const rt::EnvironmentLookup& environment)
{
    if (given) {
        int lock = -1;
        if (LockLogFile(*given, lock) == LogFileLock::HeldByAnotherCopy)
            return rt::Error{"The log file " + given->string() +
                             " is being written by another copy of storyplayer; give this one a --log file of its own"};
        auto sink = OpenLockedFileSink(*given, lock);
        if (!sink)
            return rt::Error{sink.ErrorMessage()};
        log.AddSink(sink.Value());
    } else {
        std::filesystem::path file = DefaultPlayerLogFile(environment);
        int lock = -1;
        if (LockLogFile(file, lock) == LogFileLock::HeldByAnotherCopy) {
            file = file.parent_path() / ("storyplayer." + std::to_string(::getpid()) + ".log");
            LockLogFile(file, lock);
        } else {
            RemoveLogsOfEndedCopies(file.parent_path());
            KeepPreviousRun(file);
        }
        auto sink = OpenLockedFileSink(file, lock);
        if (!sink) {
            log.AddSink(rt::MakeStderrSink());
            return std::optional<std::string>{sink.ErrorMessage() + "; the log goes to the terminal"};
        }
        log.AddSink(sink.Value());
    }
    log.AddSink(MakeErrorsOnlySink(rt::MakeStderrSink()));
    return std::optional<std::string>{};
}

std::shared_ptr<rt::LogSink> MakeErrorsOnlySink(std::shared_ptr<rt::LogSink> sink)
{
    return std::make_shared<ErrorsOnlySink>(std::move(sink));
}

} // namespace apps
