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
#include "QORV_LargePages.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"
#include "QORV_SteppedClock.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

using namespace QORV;

namespace
{

struct Options
{
    int iFrames = 2000;
    int iWarmUpFrames = 2400; // one loop of the flight at 30 frames per second
    int iSampleEvery = 100;
    long lMaxGrowthKiB = 1024;
    bool bMemoryCheck = true;
};

const char* kUsage = "usage: halcyra-soak [--frames N] [--warm-up-frames N] [--sample-every N] [--max-growth-kib N] "
                     "[--no-memory-check]\n";

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (arg == "--no-memory-check")
            options.bMemoryCheck = false;
        else if (arg == "--frames" && bHasValue)
            options.iFrames = std::atoi(argv[++i]);
        else if (arg == "--warm-up-frames" && bHasValue)
            options.iWarmUpFrames = std::atoi(argv[++i]);
        else if (arg == "--sample-every" && bHasValue)
            options.iSampleEvery = std::atoi(argv[++i]);
        else if (arg == "--max-growth-kib" && bHasValue)
            options.lMaxGrowthKiB = std::atol(argv[++i]);
        else
            return false;
    }
    return options.iFrames > 0 && options.iWarmUpFrames >= 0 && options.iSampleEvery > 0 && options.lMaxGrowthKiB >= 0;
}

// Resident memory of this process in KiB, from /proc/self/status.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            long lKiB = 0;
            status >> lKiB;
            return lKiB;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    LargePages::Request(argv);
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::cerr << kUsage;
        return 2;
    }
    // Silent audio unless the caller chose a driver: tools must not need a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    SteppedClock clock;
    ScriptedInput input;
    Platform::SetClock(&clock);
    Platform::SetInputSource(&input);
    Scene* pScene = Startup::Start("HALCYRA soak");

    const double dStep = 1.0 / 30.0;
    const auto start = std::chrono::steady_clock::now();
    auto Seconds = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    long lLowKiB = 0, lHighKiB = 0;
    int iBaselineFrame = 0;
    std::printf("frame  VmRSS_KiB  seconds\n");
    const int iLastFrame = options.iWarmUpFrames + options.iFrames;
    for (int iFrame = 1; iFrame <= iLastFrame; ++iFrame)
    {
        clock.Advance(dStep);
        pScene->RenderFrame(dStep);
        Platform::SwapBuffers();
        if (iFrame % options.iSampleEvery != 0)
            continue;
        glFinish();
        const long lKiB = ResidentKiB();
        const bool bWarmingUp = iFrame <= options.iWarmUpFrames;
        std::printf("%5d  %9ld  %7.1f%s\n", iFrame, lKiB, Seconds(), bWarmingUp ? "  warm-up" : "");
        std::fflush(stdout);
        if (bWarmingUp)
            continue;
        // The first sample after the warm-up is the baseline.
        if (iBaselineFrame == 0)
        {
            iBaselineFrame = iFrame;
            lLowKiB = lHighKiB = lKiB;
            continue;
        }
        lLowKiB = std::min(lLowKiB, lKiB);
        lHighKiB = std::max(lHighKiB, lKiB);
    }

    const long lSpreadKiB = lHighKiB - lLowKiB;
    std::printf("frames %d after a warm-up of %d, resident memory from frame %d on: %ld..%ld KiB (spread %ld KiB)\n",
                options.iFrames, options.iWarmUpFrames, iBaselineFrame, lLowKiB, lHighKiB, lSpreadKiB);
    std::fflush(stdout);
    if (options.bMemoryCheck && lSpreadKiB > options.lMaxGrowthKiB)
    {
        std::fprintf(stderr, "halcyra-soak: resident memory moved by %ld KiB from frame %d on (limit %ld KiB)\n",
                     lSpreadKiB, iBaselineFrame, options.lMaxGrowthKiB);
        return 1;
    }
    return 0;
}
