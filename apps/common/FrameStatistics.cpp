#include "apps/common/FrameStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace apps {

void FrameStatistics::AddFrame(double workSeconds, bool drawn)
{
    m_work.push_back(workSeconds);
    ++(drawn ? m_drawn : m_skipped);
}

void FrameStatistics::FramePresented(Clock::time_point when)
{
    if (!m_firstPresented)
        m_firstPresented = std::chrono::duration<double>(when - m_launched).count();
}

double FrameStatistics::Percentile(double fraction) const
{
    if (m_work.empty())
        return 0;
    std::vector<double> sorted = m_work;
    // Nearest rank: the smallest value with at least this fraction of the frames at or below it.
    const size_t rank = static_cast<size_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * double(sorted.size())));
    const size_t index = rank == 0 ? 0 : rank - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(index), sorted.end());
    return sorted[index];
}

double FrameStatistics::Slowest() const
{
    return m_work.empty() ? 0 : *std::max_element(m_work.begin(), m_work.end());
}

std::string FrameStatistics::Report(double cpuSeconds) const
{
    char first[64] = "none";
    if (m_firstPresented)
        std::snprintf(first, sizeof first, "%.3f s", *m_firstPresented);
    char text[512];
    std::snprintf(text, sizeof text,
                  "first frame on screen: %s\n"
                  "frames: %llu stepped, %llu drawn, %llu skipped\n"
                  "frame work: median %.3f ms, 99th percentile %.3f ms, slowest %.3f ms\n"
                  "processor time: %.3f s\n",
                  first, static_cast<unsigned long long>(m_stepped), static_cast<unsigned long long>(m_drawn),
                  static_cast<unsigned long long>(m_skipped), Percentile(0.5) * 1000.0, Percentile(0.99) * 1000.0,
                  Slowest() * 1000.0, cpuSeconds);
    return text;
}

double ProcessCpuSeconds()
{
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0)
        return 0;
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

} // namespace apps
