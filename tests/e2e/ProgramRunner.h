#pragma once

// Runs one of the real programs the way a player or an author would, and keeps what it said.

#include <filesystem>
#include <functional>
#include <utility>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// How long a test waits for what a program is to do (its output, a line in its log, its exit, a
// window) before it takes it as not coming. Every wait ends as soon as the thing comes, so this
// is only ever spent on a failure: it is set far past what the slowest machine the suite runs on
// needs (two busy cores, the sanitizers' start-up), so that a slow machine is slow, not red.
inline constexpr int kPatientSeconds = 180;

struct ProgramResult {
    int exitStatus = -1;     // -1 when the program did not exit normally (a crash)
    std::string output;      // stdout
    std::string errors;      // stderr
};

std::filesystem::path ProgramPath(const std::string& name);   // build/.../bin/<name>
std::filesystem::path SourceDataFolder();                     // the shipped content

// Runs the program with the arguments; `environment` entries are set on top of ours (an empty
// value unsets the variable). Waits for it to end, at most `timeoutSeconds`, then kills it.
ProgramResult Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& environment = {}, int timeoutSeconds = kPatientSeconds);

// A program left running while the test acts around it (saves a file, reads the log); its
// output goes to files of its own, so it never waits on a full pipe. Stopped with SIGTERM, as a
// terminal's user stops it, when the test asks or the object goes.
class RunningProgram {
public:
    RunningProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& outputFolder, const std::map<std::string, std::string>& environment = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool IsRunning();
    int Pid() const { return m_pid; }
    // Asks it to stop and waits for it to end, at most `timeoutSeconds` before killing it.
    ProgramResult Stop(int timeoutSeconds = kPatientSeconds);
    // Ends it at once, as a crash does: nothing of its own runs on the way out.
    ProgramResult Kill();

private:
    int m_pid = -1;
    int m_status = 0;
    bool m_exited = false;
    std::filesystem::path m_output;
    std::filesystem::path m_errors;
};

// Reads `file` every 50 ms until `found` holds for its text or `timeoutSeconds` pass; the text
// last read, and whether it was found.
std::pair<bool, std::string> WaitForFile(const std::filesystem::path& file, const std::function<bool(const std::string&)>& found,
                                         double timeoutSeconds = kPatientSeconds);

// Waits until something (a socket a server opens, a file) stands at `path`, at most
// `timeoutSeconds`; whether it came.
bool WaitForPath(const std::filesystem::path& path, double timeoutSeconds = 60);

std::string ReadFile(const std::filesystem::path& file);
// What a program printed, a line each, without the line ends.
std::vector<std::string> OutputLines(const std::string& output);
void WriteFile(const std::filesystem::path& file, const std::string& text);

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A copy of the shipped content that a test may break.
std::filesystem::path CopyContent(const TemporaryFolder& folder);

// An X server of our own for window tests, answering once constructed; Display() is empty when
// Xvfb is not installed or does not start.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& Display() const { return m_display; }

private:
    int m_pid = -1;
    std::string m_display;
};

} // namespace e2e
