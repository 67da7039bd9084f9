#pragma once

// The most memory this process held at once while a test ran: the kernel's
// peak of resident memory, set back to the present figure when the watch
// starts, so that what earlier tests held does not count.

#include <fstream>
#include <string>

namespace quorviktest {

class PeakMemory {
public:
    PeakMemory()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_start = peakKb();
    }
    /// Kilobytes the peak rose by since the watch started.
    long risenKb() const { return peakKb() - m_start; }

private:
    static long peakKb()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        return -1;
    }
    long m_start = 0;
};

} // namespace quorviktest
