/*
 * Measures a video capture of part of the flight, from process start to the finished file.
 * RunVideo hands the capture to the program's frame loop, samples allocations after each frame,
 * then times Finish separately and derives the totals from the capture's own times.
 */
#include "VideoBench.h"

#include "AllocationCounter.h"
#include "BenchMeasurement.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"

#include <cstdint>
#include <iostream>

namespace QORV::Bench
{

double VideoResults::FramesPerSecond() const
{
    return dSeconds > 0.0 ? static_cast<double>(times.lFrames) / dSeconds : 0.0;
}

// Seconds of work per second of film, so above 1 is slower than real time: at 30 scripted frames
// per second, 300 frames in 20 s give 2.
double VideoResults::TimesRealTime() const
{
    return times.lFrames > 0 ? dSeconds * Scene::kScriptedFramesPerSecond / static_cast<double>(times.lFrames) : 0.0;
}

bool RunVideo(char** argv, const VideoRun& run, VideoResults& results)
{
    const capture::VideoSpan span = capture::SpanOf(run.dFrom, run.dTo);
    results.lFirstFrame = span.iFirst;
    // The capture tool's defaults: CRF 18 with the music.
    capture::VideoCapture video(
        capture::ReferenceVideoSettings(run.path, 18, true), span.iFirst, span.iEnd,
        [&run](Scene&) {
            for (const std::pair<Switch, bool>& setting : run.vSwitches)
                Switches::GetInstance()->Set(setting.first, setting.second);
        },
        true);
    std::uint64_t nAllocationsAfterFirst = 0;
    std::uint64_t nAllocationsAtLast = 0;
    double dStartCpuMs = 0.0;
    FrameLoop loop;
    loop.dFixedStep = Scene::kScriptedStep;
    loop.isDone = [&video](Scene&) { return video.IsDone(); };
    loop.step = [&](Scene& scene, double dDelta) {
        // No frame drawn yet: start-up ends here and the CPU time starts counting.
        if (video.GetFramesDrawn() == 0)
        {
            results.dStartupSeconds = SecondsSinceProcessStart();
            dStartCpuMs = ProcessCpuMilliseconds();
        }
        video.DrawFrame(scene, dDelta);
        // Sampled in the loop, so allocations made while finishing stay out of the average.
        nAllocationsAtLast = ProgramAllocations();
        if (video.GetFramesDrawn() == 1)
            nAllocationsAfterFirst = nAllocationsAtLast;
    };
    ScriptedInput input;
    if (!Startup::Launch(argv, LaunchSettings::Scripted("HALCYRA benchmark", &input), loop))
        return false;

    // Taken before Finish, which adds to the read-back and wait times; the difference is needed
    // below.
    const capture::VideoTimes drawn = video.GetTimes();
    const Clock::time_point finishStart = Clock::now();
    std::string problem;
    const bool bOk = video.Finish(problem, true);
    video.EndProgressLine();
    results.dFinishSeconds = std::chrono::duration<double>(Clock::now() - finishStart).count();
    if (!bOk)
    {
        std::cerr << "halcyra-bench: " << run.path << ": " << problem << std::endl;
        return false;
    }
    results.times = video.GetTimes();
    // Uses the whole finishing time, so it must precede the subtraction: 2.0 s with 0.3 s of
    // read-back and waiting leaves 1.7 s.
    results.dSeconds = results.times.dSeconds + results.dFinishSeconds;
    // The ring's last frames are read back (and waited for) while finishing: counted there.
    results.dFinishSeconds -= results.times.dReadBack + results.times.dWait - drawn.dReadBack - drawn.dWait;
    results.dCpuSeconds = (ProcessCpuMilliseconds() - dStartCpuMs) / 1000.0;
    results.dPeakRssMiB = ResidentKiB("VmHWM:") / 1024.0;
    // The first frame is the baseline and is left out: 500 allocations over 101 frames give 5. A
    // single frame would divide by zero.
    if (results.times.lFrames > 1)
        results.dAllocationsPerFrame = static_cast<double>(nAllocationsAtLast - nAllocationsAfterFirst) /
                                       static_cast<double>(results.times.lFrames - 1);
    return true;
}

} // namespace QORV::Bench
