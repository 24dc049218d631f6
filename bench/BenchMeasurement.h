// The benchmark's measuring: medians of frame and pass times taken on the CPU with
// glFinish (the benchmark's plan times the frames), and the process's own figures
// (start-up time, CPU time, resident memory).
#pragma once

#include "QORV_FramePass.h"
#include "QORV_PassTimer.h"

#include <chrono>
#include <vector>

namespace QORV::Bench
{

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start, Clock::time_point end);
// The middle value (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> vValues);
// dValue / dReference, 0 without a reference.
double Ratio(double dValue, double dReference);
// Seconds since this process was started by the kernel (before the dynamic loader ran).
double SecondsSinceProcessStart();
// A line of /proc/self/status in kB ("VmHWM:", the peak, or "VmRSS:", the present); -1 without it.
long ResidentKiB(const char* pField);
// The CPU time of the whole process, the renderer's threads included.
double ProcessCpuMilliseconds();

// The medians of one way of drawing the frame.
struct Figures
{
    double dFrameMs = 0.0;
    double dFrameCpuMs = 0.0;
    double adPassMs[FramePassCount] = {};
};

// Frame and pass times of one way of drawing the frame, gathered over the rounds.
class Measurement
{
public:
    explicit Measurement(int iFrames)
    {
        for (std::vector<double>* pTimes : {&m_vWallTimes, &m_vCpuTimes})
            pTimes->reserve(iFrames);
        for (std::vector<double>& vTimes : m_avPassTimes)
            vTimes.reserve(iFrames);
    }

    // A whole frame by the wall clock and by the CPU time of the whole process, the
    // renderer's threads included: the second hardly depends on what else runs.
    void AddFrame(double dWallMs, double dCpuMs)
    {
        m_vWallTimes.push_back(dWallMs);
        m_vCpuTimes.push_back(dCpuMs);
    }

    // The same frame again, drawn with the timer on each pass.
    void AddPasses(const PassTimer& timer)
    {
        for (const FramePass& pass : kFramePasses)
            m_avPassTimes[pass.iId].push_back(timer.GetMilliseconds(pass));
    }

    Figures Medians() const
    {
        Figures figures;
        figures.dFrameMs = Median(m_vWallTimes);
        figures.dFrameCpuMs = Median(m_vCpuTimes);
        for (int i = 0; i < FramePassCount; ++i)
            figures.adPassMs[i] = Median(m_avPassTimes[i]);
        return figures;
    }

private:
    std::vector<double> m_vWallTimes;
    std::vector<double> m_vCpuTimes;
    std::vector<double> m_avPassTimes[FramePassCount];
};

} // namespace QORV::Bench
