// The soak: the scripted flight, frame after frame, through the platform seam (a
// stepped clock of 1/30 s and scripted input, so nothing on the machine steers it),
// with the resident memory (VmRSS) sampled every 100 frames. After the first 100
// frames everything the program needs exists, so the memory must stay flat.
// Also the short driver for the sanitizer and valgrind runs (--no-memory-check).
//
//   halcyra-soak [--frames N] [--sample-every N] [--max-growth-kib N] [--no-memory-check]
#include "ProgramStartup.h"

#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_SteppedClock.h"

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
    int iSampleEvery = 100;
    long lMaxGrowthKiB = 1024;
    bool bMemoryCheck = true;
};

const char* kUsage = "usage: halcyra-soak [--frames N] [--sample-every N] [--max-growth-kib N] [--no-memory-check]\n";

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
        else if (arg == "--sample-every" && bHasValue)
            options.iSampleEvery = std::atoi(argv[++i]);
        else if (arg == "--max-growth-kib" && bHasValue)
            options.lMaxGrowthKiB = std::atol(argv[++i]);
        else
            return false;
    }
    return options.iFrames > 0 && options.iSampleEvery > 0 && options.lMaxGrowthKiB >= 0;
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
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::cerr << kUsage;
        return 2;
    }
    Tools::UseDummyAudioUnlessSet();

    SteppedClock clock;
    ScriptedInput input;
    Platform::SetClock(&clock);
    Platform::SetInputSource(&input);
    Scene* pScene = Tools::StartProgram("HALCYRA soak");

    const double dStep = 1.0 / 30.0;
    long lFirstKiB = -1, lLowKiB = 0, lHighKiB = 0;
    const auto start = std::chrono::steady_clock::now();
    std::printf("frame  VmRSS_KiB  seconds\n");
    for (int iFrame = 1; iFrame <= options.iFrames; ++iFrame)
    {
        clock.Advance(dStep);
        pScene->RenderFrame(dStep);
        Platform::SwapBuffers();
        if (iFrame % options.iSampleEvery != 0)
            continue;
        const long lKiB = ResidentKiB();
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%5d  %9ld  %7.1f\n", iFrame, lKiB, dSeconds);
        std::fflush(stdout);
        // The first sample is the baseline: by then every lazy set-up has run.
        if (lFirstKiB < 0)
        {
            lFirstKiB = lLowKiB = lHighKiB = lKiB;
            continue;
        }
        lLowKiB = std::min(lLowKiB, lKiB);
        lHighKiB = std::max(lHighKiB, lKiB);
    }

    const long lSpreadKiB = lHighKiB - lLowKiB;
    std::printf("frames %d, resident memory after frame %d: %ld..%ld KiB (spread %ld KiB)\n", options.iFrames,
                options.iSampleEvery, lLowKiB, lHighKiB, lSpreadKiB);
    std::fflush(stdout);
    if (options.bMemoryCheck && lSpreadKiB > options.lMaxGrowthKiB)
    {
        std::fprintf(stderr, "halcyra-soak: resident memory moved by %ld KiB after the first %d frames (limit %ld KiB)\n",
                     lSpreadKiB, options.iSampleEvery, options.lMaxGrowthKiB);
        return 1;
    }
    return 0;
}
