#include "apps/common/LogFile.h"

#include <pwd.h>
#include <unistd.h>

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

// The previous run's log is worth keeping when a player reports what went wrong after starting
// the game again; older ones are not.
void KeepPreviousRun(const std::filesystem::path& file)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error))
        std::filesystem::rename(file, file.string() + ".old", error);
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
        auto sink = rt::MakeFileSink(*given);
        if (!sink)
            return rt::Error{sink.ErrorMessage()};
        log.AddSink(sink.Value());
    } else {
        std::filesystem::path file = DefaultPlayerLogFile(environment);
        KeepPreviousRun(file);
        auto sink = rt::MakeFileSink(file);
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
