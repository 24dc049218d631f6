// The benchmark: the program's frame at the reference size, measured on the CPU with
// glFinish (llvmpipe's timer queries are unreliable). In one run it measures the
// program's frame as it runs (unchanged passes reused), the same frame with every
// pass redrawn, and the same passes drawn with a pass-through shader pair (the floor,
// no cheaper frame can draw the same work), each whole and pass by pass; first while
// the flight moves the camera, then standing still in free mode. It also reports the
// start-up time, peak resident memory and heap allocations per frame after the first.
// With --overlay, last, what the open overlay costs: the frame with it open against
// closed (open, the passes are timed with glFinish around each), and its drawing alone.
// With --sweep, last, the three ways again at every 5 s of the flight (0 to 75 s), a
// few rounds each with the camera moving, per place and over the whole flight.
//
//   halcyra-bench [--frames N] [--warmup N] [--at SECONDS] [--json FILE] [--overlay]
//                 [--sweep] [--sweep-frames N] [--sweep-step SECONDS] [--switch NAME=on|off]...
//
// --switch sets a live switch (F3 to F7) before the first frame, to see what a technique
// costs: "--switch shadows=off --switch parallax=off".
#include "AllocationCounter.h"
#include "BenchMeasurement.h"
#include "BenchReport.h"
#include "FloorRenderer.h"
#include "QORV_CommandLine.h"
#include "QORV_DisplaySettings.h"
#include "QORV_ObjectManager.h"
#include "QORV_Overlay.h"
#include "QORV_PassTimer.h"
#include "QORV_Platform.h"
#include "QORV_PostProcessingEffects.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"
#include "QORV_Switches.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace QORV;
using namespace QORV::Bench;

namespace
{

struct Options
{
    int iFrames = 30;
    int iWarmup = 3;
    double dAt = 32.0;
    std::string jsonPath;
    bool bOverlay = false;
    bool bSweep = false;
    int iSweepFrames = 4;
    double dSweepStep = 5.0;
    std::vector<std::pair<Switch, bool>> vSwitches;
};

void DeclareOptions(CommandLine& commandLine, Options& options)
{
    commandLine.AddInteger("--frames", "N", "measured rounds of frames", 1, 100000, options.iFrames);
    commandLine.AddInteger("--warmup", "N", "frames drawn before measuring", 0, 100000, options.iWarmup);
    commandLine.AddNumber("--at", "SECONDS", "the place in the flight", 0.0, 1000000.0, options.dAt);
    commandLine.AddText("--json", "FILE", "also writes the figures as JSON into FILE", options.jsonPath);
    commandLine.AddFlag("--overlay", "also measures what the open overlay costs", options.bOverlay);
    commandLine.AddFlag("--sweep", "measures every place of the flight, a step apart, instead of one", options.bSweep);
    commandLine.AddInteger("--sweep-frames", "N", "measured rounds at each place of the sweep (default 4)", 1, 100000,
                           options.iSweepFrames);
    commandLine.AddNumber("--sweep-step", "SECONDS", "the sweep's step along the flight (default 5)", 0.1, 80.0,
                          options.dSweepStep);
    // Reuse is the benchmark's own to switch, and the overlay its own to open.
    commandLine.AddValue("--switch", "NAME=on|off,...",
                         "sets switches before the first frame: shadows, parallax, environment_map, "
                         "bloom, flares, atmosphere",
                         [&options](const std::string& text) {
                             const size_t nBefore = options.vSwitches.size();
                             if (!Switches::ReadSettings(text, options.vSwitches))
                                 return false;
                             for (size_t i = nBefore; i < options.vSwitches.size(); ++i)
                                 if (options.vSwitches[i].first == Switch::Reuse ||
                                     options.vSwitches[i].first == Switch::Overlay)
                                     return false;
                             return true;
                         });
}

// The program's frame as the frame loop draws it.
void ProgramFrame(Scene& scene, double dDelta, FramePassObserver* pObserver)
{
    scene.SetPassObserver(pObserver);
    scene.RenderFrame(dDelta);
    Platform::SwapBuffers();
    scene.SetPassObserver(nullptr);
}

// The floor's frame, from the scene's camera after the scene directed it.
void FloorFrame(Scene& scene, Bench::FloorRenderer& floor, double dDelta, FramePassObserver* pObserver)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    scene.Direct(dDelta);
    floor.RenderFrame(*scene.GetActiveCamera(), pObserver);
    Platform::SwapBuffers();
}

// Each round draws the program's frame whole and pass by pass, then the same with
// every pass redrawn, then (where given) the floor both ways: whatever else the
// machine does at the time weighs on all alike. The allocation counts cover the
// program's whole frames only.
void MeasureRounds(Scene& scene, Bench::FloorRenderer* pFloor, const Options& options, double dDelta,
                   Measurement& reuse, Measurement& redrawAll, Measurement& floor, Results& results)
{
    std::uint64_t nProgramAllocations = 0;
    std::uint64_t nProcessAllocations = 0;
    for (int i = 0; i < options.iFrames; ++i)
    {
        const std::uint64_t nProgramBefore = Bench::ProgramAllocations();
        const std::uint64_t nProcessBefore = Bench::ProcessAllocations();
        reuse.TimeFrame([&] { ProgramFrame(scene, dDelta, nullptr); });
        nProgramAllocations += Bench::ProgramAllocations() - nProgramBefore;
        nProcessAllocations += Bench::ProcessAllocations() - nProcessBefore;
        results.bLensFlaresDrawn = results.bLensFlaresDrawn ||
                                   PostProcessingEffects::GetInstance()->AreLensFlaresDrawn();
        reuse.TimePasses([&](FramePassObserver* pTimer) { ProgramFrame(scene, dDelta, pTimer); });

        // Every pass redrawn, as the reuse switch's off position draws them.
        Switches* pSwitches = Switches::GetInstance();
        const bool bReuse = pSwitches->IsOn(Switch::Reuse);
        pSwitches->Set(Switch::Reuse, false);
        redrawAll.TimeFrame([&] { ProgramFrame(scene, dDelta, nullptr); });
        redrawAll.TimePasses([&](FramePassObserver* pTimer) { ProgramFrame(scene, dDelta, pTimer); });
        pSwitches->Set(Switch::Reuse, bReuse);

        if (pFloor != nullptr)
        {
            floor.TimeFrame([&] { FloorFrame(scene, *pFloor, dDelta, nullptr); });
            floor.TimePasses([&](FramePassObserver* pTimer) { FloorFrame(scene, *pFloor, dDelta, pTimer); });
        }
    }
    if (pFloor != nullptr)
    {
        results.dAllocationsPerFrame = static_cast<double>(nProgramAllocations) / options.iFrames;
        results.dProcessAllocationsPerFrame = static_cast<double>(nProcessAllocations) / options.iFrames;
    }
}

// Rounds of a frame with the overlay closed and one with it open, then its drawing
// alone over the last frame. Opened once first, so that its one-time set-up is not
// counted.
void MeasureOverlay(Scene& scene, const Options& options, double dDelta, Results& results)
{
    Switches* pSwitches = Switches::GetInstance();
    pSwitches->Set(Switch::Overlay, true);
    for (int i = 0; i < std::max(options.iWarmup, 1); ++i)
        ProgramFrame(scene, dDelta, nullptr);
    Measurement closed(options.iFrames), open(options.iFrames);
    std::vector<double> vDrawTimes;
    vDrawTimes.reserve(options.iFrames);
    std::uint64_t nAllocations = 0;
    for (int i = 0; i < options.iFrames; ++i)
    {
        pSwitches->Set(Switch::Overlay, false);
        closed.TimeFrame([&] { ProgramFrame(scene, dDelta, nullptr); });
        pSwitches->Set(Switch::Overlay, true);
        const std::uint64_t nBefore = Bench::ProgramAllocations();
        open.TimeFrame([&] { ProgramFrame(scene, dDelta, nullptr); });
        nAllocations += Bench::ProgramAllocations() - nBefore;

        glFinish();
        const Bench::Clock::time_point start = Bench::Clock::now();
        Overlay::GetInstance()->Draw(scene);
        glFinish();
        vDrawTimes.push_back(Milliseconds(start, Bench::Clock::now()));
    }
    pSwitches->Set(Switch::Overlay, false);
    results.bOverlay = true;
    results.overlayClosed = closed.Medians();
    results.overlayOpen = open.Medians();
    results.dOverlayDrawMs = Median(vDrawTimes);
    results.dOverlayAllocationsPerFrame = static_cast<double>(nAllocations) / options.iFrames;
}

// The flight from its start: at each place, a frame of each way to settle, then
// rounds as at the one place above (each frame moving the flight on by a sixth of a
// step). Direction alone carries the flight from place to place.
void MeasureFlight(Scene& scene, Bench::FloorRenderer& floor, const Options& options, double dDelta, Results& results)
{
    Options placeOptions = options;
    placeOptions.iFrames = options.iSweepFrames;
    for (double dPlace = 0.0; dPlace < 80.0; dPlace += options.dSweepStep)
    {
        while (scene.GetTime() + 0.5 * dDelta < dPlace)
            scene.Direct(dDelta);
        ProgramFrame(scene, dDelta / 6.0, nullptr);
        FloorFrame(scene, floor, dDelta / 6.0, nullptr);
        FlightPlace place;
        place.dTime = dPlace;
        Measurement reuse(placeOptions.iFrames), redrawAll(placeOptions.iFrames), floorFrames(placeOptions.iFrames);
        Results placeResults;
        MeasureRounds(scene, &floor, placeOptions, dDelta / 6.0, reuse, redrawAll, floorFrames, placeResults);
        place.reuse = reuse.Medians();
        place.redrawAll = redrawAll.Medians();
        place.floor = floorFrames.Medians();
        place.dAllocationsPerFrame = placeResults.dAllocationsPerFrame;
        results.vFlight.push_back(place);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CommandLine commandLine(argv[0], "the benchmark: the program's frame at 1280 x 800 in a window, measured "
                                     "as it runs, with every pass redrawn, and against a pass-through floor.");
    DeclareOptions(commandLine, options);
    const int iStatus = commandLine.Parse(argc, argv);
    if (iStatus != CommandLine::Proceed)
        return iStatus;

    // The report goes where the caller meant, also when the data is read from elsewhere.
    std::error_code error;
    if (!options.jsonPath.empty())
        options.jsonPath = std::filesystem::absolute(options.jsonPath, error).lexically_normal().string();
    // Silent audio unless the caller chose a driver: tools must not need a sound card.
    ScriptedInput input;
    Scene* pScene = Startup::Launch(argv, LaunchSettings::Scripted("HALCYRA benchmark", &input));
    if (pScene == nullptr)
        return 1;

    Results results;
    results.iFrames = options.iFrames;
    results.dAt = options.dAt;
    const double dDelta = 1.0 / 30.0;

    // Start-up: from the process's start to the first frame on screen.
    Scene& scene = *pScene;
    for (const std::pair<Switch, bool>& setting : options.vSwitches)
        Switches::GetInstance()->Set(setting.first, setting.second);
    ProgramFrame(scene, dDelta, nullptr);
    glFinish();
    results.dStartupSeconds = SecondsSinceProcessStart();
    results.dStartupCpuSeconds = ProcessCpuMilliseconds() / 1000.0;

    // Jump along the flight: direction alone moves the timeline as frames would.
    for (double dTime = dDelta; dTime + 0.5 * dDelta < options.dAt; dTime += dDelta)
        scene.Direct(dDelta);
    for (int i = 0; i < options.iWarmup; ++i)
        ProgramFrame(scene, dDelta, nullptr);
    // The program's memory, before the floor adds targets and a program of its own.
    results.dPeakRssMiB = ResidentMiB("VmHWM:");
    results.dRssMiB = ResidentMiB("VmRSS:");
    Bench::FloorRenderer floor;
    for (int i = 0; i < options.iWarmup; ++i)
        FloorFrame(scene, floor, dDelta, nullptr);

    // A round draws six frames; at a sixth of the step each, the measured frames cover
    // as much of the flight as the program's own frames would, and the camera still
    // moves in every one of them.
    Measurement moving(options.iFrames), movingRedrawAll(options.iFrames), floorFrames(options.iFrames);
    MeasureRounds(scene, &floor, options, dDelta / 6.0, moving, movingRedrawAll, floorFrames, results);
    results.moving = moving.Medians();
    results.movingRedrawAll = movingRedrawAll.Medians();
    results.floor = floorFrames.Medians();

    // F1 tapped: free mode, where the camera stands still while nothing is pressed.
    input.SetKeyDown(Key::F1, true);
    scene.Direct(dDelta);
    input.SetKeyDown(Key::F1, false);
    Measurement still(options.iFrames), stillRedrawAll(options.iFrames), unused(0);
    MeasureRounds(scene, nullptr, options, dDelta, still, stillRedrawAll, unused, results);
    results.still = still.Medians();
    results.stillRedrawAll = stillRedrawAll.Medians();
    if (options.bOverlay)
        MeasureOverlay(scene, options, dDelta, results);
    if (options.bSweep)
    {
        // F1 again: the flight restarts from its beginning.
        input.SetKeyDown(Key::F1, true);
        scene.Direct(dDelta);
        input.SetKeyDown(Key::F1, false);
        MeasureFlight(scene, floor, options, dDelta, results);
    }

    PrintTable(results);
    if (!options.jsonPath.empty() && !WriteJson(results, options.jsonPath))
    {
        std::cerr << "halcyra-bench: cannot write " << options.jsonPath << std::endl;
        std::_Exit(1);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
