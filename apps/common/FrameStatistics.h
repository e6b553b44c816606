#pragma once

// What `storyplayer --stats` prints when the game ends: how soon the first frame was on the
// screen, how many logic steps ran and how many frames were drawn or skipped, how long the work
// of a frame took (median, 99th percentile, slowest) and how much processor time the run cost.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace apps {

class FrameStatistics {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameStatistics(Clock::time_point launched = Clock::now()) : m_launched(launched) {}

    void AddSteps(int steps) { m_stepped += steps; }
    // One pass of the loop: its work (steps and drawing, not the sleep) and whether it drew.
    void AddFrame(double workSeconds, bool drawn);
    // The first call counts: from launch to the first frame on the screen.
    void FramePresented(Clock::time_point when = Clock::now());

    uint64_t Stepped() const { return m_stepped; }
    uint64_t Drawn() const { return m_drawn; }
    uint64_t Skipped() const { return m_skipped; }
    // Of the frame work so far, in seconds; 0 before any frame. fraction 0.5 is the median.
    double Percentile(double fraction) const;
    double Slowest() const;

    // The lines printed at exit; cpuSeconds is the process's processor time.
    std::string Report(double cpuSeconds) const;

private:
    Clock::time_point m_launched;
    std::optional<double> m_firstPresented;
    uint64_t m_stepped = 0;
    uint64_t m_drawn = 0;
    uint64_t m_skipped = 0;
    std::vector<double> m_work;
};

// Processor time used by this process so far (all its threads), in seconds.
double ProcessCpuSeconds();

} // namespace apps
