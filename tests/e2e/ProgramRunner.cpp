#include "ProgramRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

std::filesystem::path ProgramPath(const std::string& name)
{
    return std::filesystem::path(STORYPLAYER_BINARY_DIR) / "bin" / name;
}

std::filesystem::path SourceDataFolder()
{
    return std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
}

namespace {

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides)
{
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        auto equals = text.find('=');
        if (equals != std::string::npos)
            merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // The programs under test are built with the sanitizers; system libraries' own leaks are
    // suppressed as in the test programs themselves, also when a test runs outside CTest.
    merged.try_emplace("LSAN_OPTIONS", "suppressions=" STORYPLAYER_SOURCE_DIR "/tests/lsan.supp");
    for (auto& [name, value] : overrides) {
        if (value.empty())
            merged.erase(name);
        else
            merged[name] = value;
    }
    std::vector<std::string> result;
    for (auto& [name, value] : merged)
        result.push_back(name + "=" + value);
    return result;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ProgramResult Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& environment, int timeoutSeconds)
{
    int outputPipe[2], errorPipe[2];
    if (pipe(outputPipe) != 0 || pipe(errorPipe) != 0)
        throw std::runtime_error("pipe() failed");
    std::vector<std::string> argumentTexts = {program.string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = MergedEnvironment(environment);
    auto argumentPointers = PointersTo(argumentTexts);
    auto environmentPointers = PointersTo(environmentTexts);

    pid_t child = fork();
    if (child == 0) {
        dup2(outputPipe[1], STDOUT_FILENO);
        dup2(errorPipe[1], STDERR_FILENO);
        int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        close(outputPipe[0]);
        close(errorPipe[0]);
        execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
        _exit(127);
    }
    close(outputPipe[1]);
    close(errorPipe[1]);

    ProgramResult result;
    std::array<pollfd, 2> streams{{{outputPipe[0], POLLIN, 0}, {errorPipe[0], POLLIN, 0}}};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int open = 2;
    bool killed = false;
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline && !killed) {
            kill(child, SIGKILL);
            killed = true;
        }
        if (poll(streams.data(), streams.size(), 200) <= 0)
            continue;
        for (size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].fd < 0 || !(streams[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            ssize_t count = read(streams[i].fd, buffer, sizeof buffer);
            if (count <= 0) {
                close(streams[i].fd);
                streams[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? result.output : result.errors).append(buffer, size_t(count));
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunningProgram::RunningProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& outputFolder, const std::map<std::string, std::string>& environment)
    : m_output(outputFolder / "stdout.txt"), m_errors(outputFolder / "stderr.txt")
{
    std::filesystem::create_directories(outputFolder);
    std::vector<std::string> argumentTexts = {program.string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = MergedEnvironment(environment);
    auto argumentPointers = PointersTo(argumentTexts);
    auto environmentPointers = PointersTo(environmentTexts);
    m_pid = fork();
    if (m_pid == 0) {
        int output = open(m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int errors = open(m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int nothing = open("/dev/null", O_RDONLY);
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        dup2(nothing, STDIN_FILENO);
        execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
        _exit(127);
    }
    if (m_pid < 0)
        throw std::runtime_error("fork() failed");
}

RunningProgram::~RunningProgram()
{
    if (!m_exited)
        Stop();
}

bool RunningProgram::IsRunning()
{
    if (!m_exited && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_exited = true;
    return !m_exited;
}

ProgramResult RunningProgram::Stop(int timeoutSeconds)
{
    if (IsRunning()) {
        kill(m_pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (IsRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (IsRunning()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_exited = true;
        }
    }
    ProgramResult result;
    result.exitStatus = WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    result.output = ReadFile(m_output);
    result.errors = ReadFile(m_errors);
    return result;
}

ProgramResult RunningProgram::Kill()
{
    if (IsRunning()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
        m_exited = true;
    }
    return Stop();
}

std::pair<bool, std::string> WaitForFile(const std::filesystem::path& file, const std::function<bool(const std::string&)>& found,
                                         double timeoutSeconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        std::string text = ReadFile(file);
        if (found(text))
            return {true, text};
        if (std::chrono::steady_clock::now() > deadline)
            return {false, text};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool WaitForPath(const std::filesystem::path& path, double timeoutSeconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<std::string> OutputLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
}

TemporaryFolder::TemporaryFolder()
{
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() / ("storyplayer-e2e-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path CopyContent(const TemporaryFolder& folder)
{
    auto target = folder / "data";
    std::filesystem::copy(SourceDataFolder(), target, std::filesystem::copy_options::recursive);
    return target;
}

namespace {

// Starts Xvfb at `number` and waits until it answers there. A number another server holds makes
// this one end at once: its lock file may sit in another /tmp (a chroot or a container shares the
// abstract sockets of the host's servers), or a parallel test may have started it since the look
// at the lock files. Only the server's own word on the pipe says that the display is its own and
// that it accepts clients; a socket file can stand for another server, or before any listens.
pid_t StartXvfb(const char* xvfb, int number)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return -1;
    std::string display = ":" + std::to_string(number);
    std::string readyOut = std::to_string(ready[1]);
    pid_t child = fork();
    if (child == 0) {
        int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        fcntl(ready[1], F_SETFD, 0);   // the one descriptor the server keeps
        execl(xvfb, xvfb, display.c_str(), "-displayfd", readyOut.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
              nullptr);
        _exit(127);
    }
    close(ready[1]);
    std::string answer;
    // A loaded machine may take a while to start the server.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatientSeconds);
    while (child > 0 && answer.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waiting{ready[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&waiting, 1, int(left.count())) <= 0)
            break;
        char bytes[32];
        ssize_t count = read(ready[0], bytes, sizeof bytes);
        if (count <= 0)   // the server ended: the display was taken
            break;
        answer.append(bytes, size_t(count));
    }
    close(ready[0]);
    if (child > 0 && answer == std::to_string(number) + "\n")
        return child;
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return -1;
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0)
        return;
    // A display number of our own, so parallel tests never share a server.
    for (int number = 90 + int(getpid() % 400); number < 1000; number += 7) {
        std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (access(lock.c_str(), F_OK) == 0)
            continue;
        if (pid_t server = StartXvfb(xvfb, number); server > 0) {
            m_pid = server;
            m_display = ":" + std::to_string(number);
            return;
        }
    }
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

} // namespace e2e
