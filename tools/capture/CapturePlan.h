// What a capture run writes, known before its first frame: each requested time
// rounded to the frame the fixed time step really draws, and the file named after
// that frame's time, so that a name never promises a moment the picture does not
// show. Two requests that land on one frame are refused, a stopped run resumes at its
// first missing frame, and a long run reports how far it is.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace capture
{

struct PlannedFrame
{
    long iFrame; // the frame's number at the time step; frame k shows the clock at k steps
    std::string name;
};
typedef std::vector<PlannedFrame> FramePlan;

// The frame that shows the clock nearest to dTime; the first frame drawn is frame 1.
long FrameOf(double dTime, double dFps);

// "frame_005.000": the prefix and the time frame iFrame shows, to the millisecond.
std::string TimeName(const char* pPrefix, long iFrame, double dFps);

// The frames of the requested times, in the order of the times (sorted). False, with
// the problem, when two times land on one frame.
bool PlanTimes(const std::vector<double>& vSortedTimes, double dFps, const char* pPrefix, const std::string& suffix,
               FramePlan& plan, std::string& problem);

// Every frame of a loop of dSeconds.
FramePlan PlanLoop(double dSeconds, double dFps, const char* pPrefix, const std::string& suffix);

// Where a stopped run goes on: the first frame whose file is missing (plan.size() when none is).
size_t FirstMissing(const FramePlan& plan, const std::string& outDir);

// Frames done of the total, frames per second and the time left, on standard error:
// one line rewritten in place on a terminal, else a line every few percent. The rate
// counts from Start, called at the first frame, so start-up does not slow it.
class Progress
{
public:
    Progress(size_t nTotal, size_t nDone, bool bTerminal);
    void Start();
    void FrameDone();
    // Clears the line on a terminal, so that other output starts on a line of its own;
    // the next FrameDone writes it again.
    void Interrupt();

private:
    // Written into the line's own buffer: a frame's report allocates nothing.
    const char* Line();

    size_t m_nTotal;
    size_t m_nDone;
    size_t m_nDoneAtStart;
    size_t m_nNextReport;
    bool m_bTerminal;
    bool m_bShown = false;
    char m_acLine[128] = {};
    std::chrono::steady_clock::time_point m_Start;
};

} // namespace capture
