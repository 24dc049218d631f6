// The soak: the scripted flight, frame after frame, through the platform seam (a
// stepped clock of 1/30 s and scripted input, so nothing on the machine steers it),
// with the resident memory (VmRSS) sampled every 100 frames once the driver has
// finished the frame. From the first sample on the memory must stay flat.
//
// The sampled frames follow one whole loop of the flight, drawn frame by frame. The
// GL driver's working memory (llvmpipe bins every draw) is freed after each frame, but
// the C allocator keeps the pages of the busiest frame so far, so over the first loop
// the resident memory steps up each time the flight shows its busiest view yet. After
// one loop every view has been drawn once and any further growth is a leak.
// Also the short driver for the sanitizer and valgrind runs (--warm-up-frames 0
// --no-memory-check).
//
//   halcyra-soak [--frames N] [--warm-up-frames N] [--sample-every N] [--max-growth-kib N]
//                [--no-memory-check]
#include "BenchMeasurement.h"
#include "QORV_CommandLine.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"
#include "QORV_SteppedClock.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace QORV;

namespace
{

struct Options
{
    int iFrames = 2000;
    int iWarmUpFrames = Scene::kLoopFrames;
    int iSampleEvery = 100;
    int iMaxGrowthKiB = 1024;
    bool bMemoryCheck = true;
};

// Declares the soak's options on the command line; the ranges keep every count positive.
void DeclareOptions(CommandLine& commandLine, Options& options, bool& bNoMemoryCheck)
{
    commandLine.AddInteger("--frames", "N", "frames sampled after the warm-up", 1, 10000000, options.iFrames);
    commandLine.AddInteger("--warm-up-frames", "N", "frames drawn before the first sample", 0, 10000000,
                           options.iWarmUpFrames);
    commandLine.AddInteger("--sample-every", "N", "frames between two samples of the resident memory", 1, 10000000,
                           options.iSampleEvery);
    commandLine.AddInteger("--max-growth-kib", "N", "how far the resident memory may move, in KiB", 0, 100000000,
                           options.iMaxGrowthKiB);
    commandLine.AddFlag("--no-memory-check", "only draws the frames (for the sanitizer and valgrind runs)",
                        bNoMemoryCheck);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    bool bNoMemoryCheck = false;
    CommandLine commandLine(argv[0], "the soak: plays the scripted flight frame after frame and checks that the "
                                     "resident memory stays flat once one loop has been drawn.");
    DeclareOptions(commandLine, options, bNoMemoryCheck);
    const int iStatus = commandLine.Parse(argc, argv);
    if (iStatus != CommandLine::Proceed)
        return iStatus;
    options.bMemoryCheck = !bNoMemoryCheck;

    // Silent audio unless the caller chose a driver: tools must not need a sound card.
    SteppedClock clock;
    ScriptedInput input;
    LaunchSettings settings = LaunchSettings::Scripted("HALCYRA soak", &input);
    settings.pClock = &clock;
    std::chrono::steady_clock::time_point start;
    auto Seconds = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    long lLowKiB = 0, lHighKiB = 0;
    int iBaselineFrame = 0;
    const int iLastFrame = options.iWarmUpFrames + options.iFrames;
    int iFrame = 0;
    FrameLoop loop;
    loop.dFixedStep = Scene::kScriptedStep;
    loop.isDone = [&](Scene&) { return iFrame == iLastFrame; };
    // Each frame's clock one step on, and every few frames a sample of the resident memory.
    loop.step = [&](Scene& scene, double dStep) {
        if (iFrame == 0)
        {
            start = std::chrono::steady_clock::now();
            std::printf("frame  VmRSS_KiB  seconds\n");
        }
        ++iFrame;
        clock.Advance(dStep);
        Startup::DrawFrame(scene, dStep);
        if (iFrame % options.iSampleEvery != 0)
            return;
        glFinish();
        const long lKiB = Bench::ResidentKiB("VmRSS:");
        const bool bWarmingUp = iFrame <= options.iWarmUpFrames;
        std::printf("%5d  %9ld  %7.1f%s\n", iFrame, lKiB, Seconds(), bWarmingUp ? "  warm-up" : "");
        std::fflush(stdout);
        if (bWarmingUp)
            return;
        // The first sample after the warm-up is the baseline.
        if (iBaselineFrame == 0)
        {
            iBaselineFrame = iFrame;
            lLowKiB = lHighKiB = lKiB;
            return;
        }
        lLowKiB = std::min(lLowKiB, lKiB);
        lHighKiB = std::max(lHighKiB, lKiB);
    };
    if (!Startup::Launch(argv, settings, loop))
        return 1;

    const long lSpreadKiB = lHighKiB - lLowKiB;
    std::printf("frames %d after a warm-up of %d, resident memory from frame %d on: %ld..%ld KiB (spread %ld KiB)\n",
                options.iFrames, options.iWarmUpFrames, iBaselineFrame, lLowKiB, lHighKiB, lSpreadKiB);
    std::fflush(stdout);
    if (options.bMemoryCheck && lSpreadKiB > static_cast<long>(options.iMaxGrowthKiB))
    {
        std::fprintf(stderr, "halcyra-soak: resident memory moved by %ld KiB from frame %d on (limit %ld KiB)\n",
                     lSpreadKiB, iBaselineFrame, static_cast<long>(options.iMaxGrowthKiB));
        return 1;
    }
    return 0;
}
