#include "BenchMeasurement.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace QORV::Bench
{

double Milliseconds(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> vValues)
{
    if (vValues.empty())
        return 0.0;
    std::sort(vValues.begin(), vValues.end());
    const size_t n = vValues.size();
    return n % 2 == 1 ? vValues[n / 2] : 0.5 * (vValues[n / 2 - 1] + vValues[n / 2]);
}

double Ratio(double dValue, double dReference)
{
    return dReference > 0.0 ? dValue / dReference : 0.0;
}

// Seconds since this process was started by the kernel (before the dynamic loader ran).
double SecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::stringstream ssFields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long nStartTicks = 0;
    for (int i = 3; i <= 22 && ssFields >> field; ++i)
        if (i == 22)
            nStartTicks = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double dNow = static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    return dNow - static_cast<double>(nStartTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/self/status in kB ("VmHWM:", the peak, or "VmRSS:", the present), in MiB.
long ResidentKiB(const char* pField)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t nLength = std::char_traits<char>::length(pField);
    while (std::getline(status, line))
        if (line.compare(0, nLength, pField) == 0)
            return std::stol(line.substr(nLength));
    return -1;
}

double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

} // namespace QORV::Bench
