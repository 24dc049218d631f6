/*
 * Turns requested times or a loop's length into a list of frame numbers with file names, finds
 * where a stopped run goes on, and prints progress while frames are made. PlanTimes and PlanLoop
 * name their frames through TimeName, and FirstMissing looks for those names on disk. Progress
 * keeps its own count: Start restarts its clock, and FrameDone is called once for each finished
 * frame.
 */
#include "CapturePlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace capture
{

namespace
{

// A line every this many percent when standard error is not a terminal.
const size_t kReportPercent = 5;

std::string Seconds(long iFrame, double dFps)
{
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%.3f", static_cast<double>(iFrame) / dFps);
    return acText;
}

} // namespace

long FrameOf(double dTime, double dFps)
{
    // A time that rounds to frame 0 becomes frame 1: at 60 frames a second 0.004 s gives 0.24,
    // rounded to 0, raised to 1.
    return std::max(1L, std::lround(dTime * dFps));
}

std::string TimeName(const char* pPrefix, long iFrame, double dFps)
{
    char acName[64];
    std::snprintf(acName, sizeof(acName), "%s_%07.3f", pPrefix, static_cast<double>(iFrame) / dFps);
    return acName;
}

bool PlanTimes(const std::vector<double>& vSortedTimes, double dFps, const char* pPrefix, const std::string& suffix,
               FramePlan& plan, std::string& problem)
{
    plan.clear();
    for (size_t i = 0; i < vSortedTimes.size(); ++i)
    {
        const long iFrame = FrameOf(vSortedTimes[i], dFps);
        // Comparing with the last planned frame is enough because the times are sorted. A plan
        // that is not empty also means i is at least 1, so i - 1 is valid below. On refusal the
        // plan keeps the frames added so far.
        if (!plan.empty() && plan.back().iFrame == iFrame)
        {
            char acTimes[96];
            std::snprintf(acTimes, sizeof(acTimes), "--times %g and %g", vSortedTimes[i - 1], vSortedTimes[i]);
            problem = std::string(acTimes) + " both fall on the frame at " + Seconds(iFrame, dFps) + " s";
            return false;
        }
        plan.push_back({iFrame, TimeName(pPrefix, iFrame, dFps) + suffix});
    }
    return true;
}

FramePlan PlanLoop(double dSeconds, double dFps, const char* pPrefix, const std::string& suffix)
{
    FramePlan plan;
    const long iFrames = std::lround(dSeconds * dFps);
    for (long iFrame = 1; iFrame <= iFrames; ++iFrame)
        plan.push_back({iFrame, TimeName(pPrefix, iFrame, dFps) + suffix});
    return plan;
}

size_t FirstMissing(const FramePlan& plan, const std::string& outDir)
{
    std::error_code error;
    // A file that cannot be looked up counts as missing, since exists then returns false and sets
    // the error instead of throwing.
    for (size_t i = 0; i < plan.size(); ++i)
        if (!std::filesystem::exists(outDir + "/" + plan[i].name + ".png", error))
            return i;
    return plan.size();
}

Progress::Progress(size_t nTotal, size_t nDone, bool bTerminal)
    : m_nTotal(nTotal),
      m_nDone(nDone),
      m_nDoneAtStart(nDone),
      m_nNextReport(nDone),
      m_bTerminal(bTerminal),
      m_Start(std::chrono::steady_clock::now())
{
}

void Progress::Start()
{
    m_nDoneAtStart = m_nDone;
    m_Start = std::chrono::steady_clock::now();
}

void Progress::FrameDone()
{
    ++m_nDone;
    if (m_bTerminal)
    {
        std::fprintf(stderr, "\r%s\033[K%s", Line(), m_nDone == m_nTotal ? "\n" : "");
        // The last frame ended its line with a newline, so Interrupt has nothing left to clear.
        m_bShown = m_nDone != m_nTotal;
    }
    else if (m_nDone >= m_nNextReport || m_nDone == m_nTotal)
    {
        std::fprintf(stderr, "%s\n", Line());
        // Of 1000 frames the step is 50, so a report at frame 1 is followed by one at 51. Below 20
        // frames the division gives 0, and the minimum of 1 reports every frame.
        m_nNextReport = m_nDone + std::max<size_t>(1, m_nTotal * kReportPercent / 100);
    }
    std::fflush(stderr);
}

void Progress::Interrupt()
{
    if (!m_bShown)
        return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    m_bShown = false;
}

const char* Progress::Line()
{
    const double dElapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
    // Frames done before Start are left out of the rate: from 70 to 100 of 400 in 10 s is 3 a
    // second, so 300 frames take 100 s, shown as 1:40.
    const double dRate = dElapsed > 0.0 ? static_cast<double>(m_nDone - m_nDoneAtStart) / dElapsed : 0.0;
    const long lLeft = dRate > 0.0 ? std::lround(static_cast<double>(m_nTotal - m_nDone) / dRate) : 0;
    std::snprintf(m_acLine, sizeof(m_acLine), "frame %zu of %zu, %.1f frames/s, %ld:%02ld left", m_nDone, m_nTotal,
                  dRate, lLeft / 60, lLeft % 60);
    return m_acLine;
}

} // namespace capture
