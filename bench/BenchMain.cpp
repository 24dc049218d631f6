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
// With --video, instead of all that, the capture tool's video of a span of the flight
// (VideoBench.h), measured as one run against real time.
// Every frame is planned before the first and drawn by the program's own frame loop
// (BenchPlan.h); a frame's time runs until the next one starts, its swap included.
//
//   halcyra-bench [--frames N] [--warmup N] [--at SECONDS] [--json FILE] [--overlay]
//                 [--sweep] [--sweep-frames N] [--sweep-step SECONDS] [--switch NAME=on|off]...
//   halcyra-bench --video FILE.mp4 [--from T] [--to T] [--json FILE] [--switch NAME=on|off]...
//
// --switch sets a live switch (F3 to F7) before the first frame, to see what a technique
// costs: "--switch shadows=off --switch parallax=off".
#include "BenchMeasurement.h"
#include "BenchPlan.h"
#include "BenchReport.h"
#include "FloorRenderer.h"
#include "QORV_CommandLine.h"
#include "QORV_DisplaySettings.h"
#include "QORV_OutputPath.h"
#include "QORV_Overlay.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"
#include "QORV_Switches.h"
#include "VideoBench.h"

#include <GL/glew.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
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
    // --video: the file and the span of the flight it holds.
    std::string videoPath;
    double dFrom = 0.0;
    double dTo = Scene::kLoopSeconds;
};

void DeclareOptions(CommandLine& commandLine, Options& options)
{
    commandLine.AddInteger("--frames", "N", "measured rounds of frames", 1, 100000, options.iFrames);
    commandLine.AddInteger("--warmup", "N", "frames drawn before measuring", 0, 100000, options.iWarmup);
    commandLine.AddNumber("--at", "SECONDS", "the place in the flight", 0.0, 1000000.0, options.dAt);
    commandLine.AddText("--json", "FILE", "also writes the figures as JSON into FILE", options.jsonPath);
    commandLine.AddFlag("--overlay", "also measures what the open overlay costs", options.bOverlay);
    commandLine.AddFlag("--sweep", "also measures every place of the flight, a step apart, after the one of --at",
                        options.bSweep);
    commandLine.AddInteger("--sweep-frames", "N", "measured rounds at each place of the sweep", 1, 100000,
                           options.iSweepFrames);
    commandLine.AddNumber("--sweep-step", "SECONDS", "the sweep's step along the flight", 0.1, Scene::kLoopSeconds,
                          options.dSweepStep);
    commandLine.AddRequirement("--sweep-frames", "--sweep");
    commandLine.AddRequirement("--sweep-step", "--sweep");
    commandLine.AddText("--video", "FILE",
                        "instead, writes the flight as the capture tool's video into FILE (replaced) and measures "
                        "the whole run: frames per second, where the time went, peak memory",
                        options.videoPath);
    capture::AddSpanOptions(commandLine, options.dFrom, options.dTo);
    // The video is measured as one run of its own.
    for (const char* pOption : {"--frames", "--warmup", "--at", "--overlay", "--sweep"})
        commandLine.AddExclusion("--video", pOption);
    // Reuse is the benchmark's own to switch, and the overlay its own to open.
    commandLine.AddValue(
        "--switch", "NAME=on|off,...",
        ("sets switches before the first frame: " + Switches::ListNames({Switch::Overlay, Switch::Reuse})).c_str(),
        [&options](const std::string& text) {
            return Switches::ReadSettings(text, {Switch::Overlay, Switch::Reuse}, options.vSwitches);
        });
}

// Tried before start-up: a report that cannot be written is said before minutes of
// measuring, not after them.
bool JsonCanBeWritten(const std::string& jsonPath)
{
    std::string problem;
    if (jsonPath.empty() || OutputPath::CheckFile(jsonPath, problem))
        return true;
    std::cerr << "halcyra-bench: " << problem << std::endl;
    return false;
}

// The video's run: refused before start-up when its span holds no frame or its file
// is not a video the capture tool writes.
int MeasureVideo(char** argv, const CommandLine& commandLine, const Options& options)
{
    VideoRun run;
    std::error_code error;
    run.path = std::filesystem::absolute(options.videoPath, error).lexically_normal().string();
    run.dFrom = options.dFrom;
    run.dTo = options.dTo;
    run.vSwitches = options.vSwitches;
    const std::string refusal = capture::VideoRefusal(options.videoPath, run.dFrom, run.dTo);
    if (!refusal.empty())
        return commandLine.Refuse(refusal);
    if (!JsonCanBeWritten(options.jsonPath) || !JsonCanBeWritten(run.path))
        return 1;
    VideoResults results;
    if (!RunVideo(argv, run, results))
        return 1;
    PrintVideoTable(run, results);
    if (!options.jsonPath.empty() && !WriteVideoJson(results, options.jsonPath))
    {
        std::cerr << "halcyra-bench: cannot write " << options.jsonPath << ": " << std::strerror(errno) << std::endl;
        return 1;
    }
    return 0;
}

// The three ways of drawing the frame at one place, measured over the same rounds.
struct Ways
{
    explicit Ways(int iFrames) : reuse(iFrames), redrawAll(iFrames), floor(iFrames) {}
    Measurement reuse;
    Measurement redrawAll;
    Measurement floor;
    Allocations allocations; // of the program's whole frames
};

// With --overlay: the frame with the overlay closed and open, and its drawing alone.
struct OverlayCosts
{
    explicit OverlayCosts(int iFrames) : closed(iFrames), open(iFrames) { vDrawTimes.reserve(iFrames); }
    Measurement closed;
    Measurement open;
    std::vector<double> vDrawTimes;
    Allocations allocations; // of the open frames
};

// With --sweep: one place of the flight.
struct Place
{
    Place(double dAt, int iFrames) : dTime(dAt), ways(iFrames) {}
    double dTime;
    Ways ways;
};

double PerFrame(std::uint64_t nCount, int iFrames)
{
    return static_cast<double>(nCount) / iFrames;
}

void TapF1(ScriptedInput& input, Scene& scene, double dDelta)
{
    input.SetKeyDown(Key::F1, true);
    scene.Direct(dDelta);
    input.SetKeyDown(Key::F1, false);
}

std::function<void(Scene&)> SetOverlay(bool bOpen)
{
    return [bOpen](Scene&) { Switches::GetInstance()->Set(Switch::Overlay, bOpen); };
}

// Each round draws the program's frame whole and pass by pass, then the same with
// every pass redrawn, then (where asked) the floor both ways: whatever else the
// machine does at the time weighs on all alike. The allocation counts cover the
// program's whole frames only.
void PlanRounds(Plan& plan, int iFrames, double dDelta, Ways& ways, bool bFloor, bool* pLensFlaresSeen)
{
    for (int i = 0; i < iFrames; ++i)
    {
        PlannedFrame program = PlannedFrame::Whole(PlannedFrame::Program, dDelta, ways.reuse);
        program.pAllocations = &ways.allocations;
        program.pLensFlaresSeen = pLensFlaresSeen;
        plan.Add(program);
        plan.Add(PlannedFrame::ByPass(PlannedFrame::Program, dDelta, ways.reuse));

        PlannedFrame redrawAll = PlannedFrame::Whole(PlannedFrame::Program, dDelta, ways.redrawAll);
        redrawAll.bRedrawAll = true;
        plan.Add(redrawAll);
        redrawAll = PlannedFrame::ByPass(PlannedFrame::Program, dDelta, ways.redrawAll);
        redrawAll.bRedrawAll = true;
        plan.Add(redrawAll);

        if (bFloor)
        {
            plan.Add(PlannedFrame::Whole(PlannedFrame::Floor, dDelta, ways.floor));
            plan.Add(PlannedFrame::ByPass(PlannedFrame::Floor, dDelta, ways.floor));
        }
    }
}

// Rounds of a frame with the overlay closed and one with it open, then its drawing
// alone over the last frame. Opened once first, so that its one-time set-up is not
// counted.
void PlanOverlay(Plan& plan, const Options& options, double dDelta, OverlayCosts& costs)
{
    plan.Before(SetOverlay(true));
    for (int i = 0; i < std::max(options.iWarmup, 1); ++i)
        plan.Add(PlannedFrame::Untimed(PlannedFrame::Program, dDelta));
    for (int i = 0; i < options.iFrames; ++i)
    {
        plan.Before(SetOverlay(false));
        plan.Add(PlannedFrame::Whole(PlannedFrame::Program, dDelta, costs.closed));
        plan.Before(SetOverlay(true));
        PlannedFrame open = PlannedFrame::Whole(PlannedFrame::Program, dDelta, costs.open);
        open.pAllocations = &costs.allocations;
        plan.Add(open);
        plan.Before([&costs](Scene& scene) {
            glFinish();
            const Bench::Clock::time_point start = Bench::Clock::now();
            Overlay::GetInstance()->Draw(scene);
            glFinish();
            costs.vDrawTimes.push_back(Milliseconds(start, Bench::Clock::now()));
        });
    }
    plan.Before(SetOverlay(false));
}

// The flight from its start: at each place, a frame of each way to settle, then
// rounds as at the one place above (each frame moving the flight on by a sixth of a
// step). Direction alone carries the flight from place to place.
void PlanFlight(Plan& plan, const Options& options, double dDelta, std::deque<Place>& places)
{
    for (double dPlace = 0.0; dPlace < Scene::kLoopSeconds; dPlace += options.dSweepStep)
    {
        plan.Before([dPlace, dDelta](Scene& scene) {
            while (scene.GetTime() + 0.5 * dDelta < dPlace)
                scene.Direct(dDelta);
        });
        plan.Add(PlannedFrame::Untimed(PlannedFrame::Program, dDelta / 6.0));
        plan.Add(PlannedFrame::Untimed(PlannedFrame::Floor, dDelta / 6.0));
        places.emplace_back(dPlace, options.iSweepFrames);
        PlanRounds(plan, options.iSweepFrames, dDelta / 6.0, places.back().ways, true, nullptr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CommandLine commandLine(argv[0], "the benchmark: the program's frame at " + std::to_string(DisplaySettings::Width) +
                                         " x " + std::to_string(DisplaySettings::Height) +
                                         " in a window, measured as it runs, with every pass redrawn, and against a "
                                         "pass-through floor.");
    DeclareOptions(commandLine, options);
    const int iStatus = commandLine.Parse(argc, argv);
    if (iStatus != CommandLine::Proceed)
        return iStatus;

    // The report goes where the caller meant, also when the data is read from elsewhere.
    std::error_code error;
    if (!options.jsonPath.empty())
        options.jsonPath = std::filesystem::absolute(options.jsonPath, error).lexically_normal().string();
    if (!options.videoPath.empty() || commandLine.WasGiven("--video"))
    {
        const int iVideoStatus = MeasureVideo(argv, commandLine, options);
        std::fflush(stdout);
        // Leave at once: the managers and the scene live until the process ends.
        std::_Exit(iVideoStatus);
    }
    if (!JsonCanBeWritten(options.jsonPath))
        return 1;

    Results results;
    results.iFrames = options.iFrames;
    results.dAt = options.dAt;
    const double dDelta = Scene::kScriptedStep;
    ScriptedInput input;
    std::optional<FloorRenderer> floor;
    Plan plan(floor);

    // Start-up: from the process's start to the first frame on screen.
    plan.Before([&options](Scene&) {
        for (const std::pair<Switch, bool>& setting : options.vSwitches)
            Switches::GetInstance()->Set(setting.first, setting.second);
    });
    plan.Add(PlannedFrame::Untimed(PlannedFrame::Program, dDelta));
    plan.Before([&results, &options, dDelta](Scene& scene) {
        results.dStartupSeconds = SecondsSinceProcessStart();
        results.dStartupCpuSeconds = ProcessCpuMilliseconds() / 1000.0;
        // Jump along the flight: direction alone moves the timeline as frames would.
        for (double dTime = dDelta; dTime + 0.5 * dDelta < options.dAt; dTime += dDelta)
            scene.Direct(dDelta);
    });
    for (int i = 0; i < options.iWarmup; ++i)
        plan.Add(PlannedFrame::Untimed(PlannedFrame::Program, dDelta));
    // The program's memory, before the floor adds targets and a program of its own.
    plan.Before([&results, &floor](Scene&) {
        results.dPeakRssMiB = ResidentKiB("VmHWM:") / 1024.0;
        results.dRssMiB = ResidentKiB("VmRSS:") / 1024.0;
        floor.emplace();
    });
    for (int i = 0; i < options.iWarmup; ++i)
        plan.Add(PlannedFrame::Untimed(PlannedFrame::Floor, dDelta));

    // A round draws six frames; at a sixth of the step each, the measured frames cover
    // as much of the flight as the program's own frames would, and the camera still
    // moves in every one of them.
    Ways moving(options.iFrames);
    PlanRounds(plan, options.iFrames, dDelta / 6.0, moving, true, &results.bLensFlaresDrawn);

    // F1 tapped: free mode, where the camera stands still while nothing is pressed.
    plan.Before([&input, dDelta](Scene& scene) { TapF1(input, scene, dDelta); });
    Ways still(options.iFrames);
    PlanRounds(plan, options.iFrames, dDelta, still, false, &results.bLensFlaresDrawn);
    OverlayCosts overlay(options.bOverlay ? options.iFrames : 0);
    if (options.bOverlay)
        PlanOverlay(plan, options, dDelta, overlay);
    std::deque<Place> places;
    if (options.bSweep)
    {
        // F1 again: the flight restarts from its beginning.
        plan.Before([&input, dDelta](Scene& scene) { TapF1(input, scene, dDelta); });
        PlanFlight(plan, options, dDelta, places);
    }
    plan.Close();

    // Silent audio unless the caller chose a driver: tools must not need a sound card.
    if (!Startup::Launch(argv, LaunchSettings::Scripted("HALCYRA benchmark", &input), plan.Loop(dDelta)))
        return 1;

    results.moving = moving.reuse.Medians();
    results.movingRedrawAll = moving.redrawAll.Medians();
    results.floor = moving.floor.Medians();
    results.dAllocationsPerFrame = PerFrame(moving.allocations.nProgram, options.iFrames);
    results.dProcessAllocationsPerFrame = PerFrame(moving.allocations.nProcess, options.iFrames);
    results.still = still.reuse.Medians();
    results.stillRedrawAll = still.redrawAll.Medians();
    if (options.bOverlay)
    {
        results.bOverlay = true;
        results.overlayClosed = overlay.closed.Medians();
        results.overlayOpen = overlay.open.Medians();
        results.dOverlayDrawMs = Median(overlay.vDrawTimes);
        results.dOverlayAllocationsPerFrame = PerFrame(overlay.allocations.nProgram, options.iFrames);
    }
    for (const Place& place : places)
    {
        FlightPlace flightPlace;
        flightPlace.dTime = place.dTime;
        flightPlace.reuse = place.ways.reuse.Medians();
        flightPlace.redrawAll = place.ways.redrawAll.Medians();
        flightPlace.floor = place.ways.floor.Medians();
        flightPlace.dAllocationsPerFrame = PerFrame(place.ways.allocations.nProgram, options.iSweepFrames);
        results.vFlight.push_back(flightPlace);
    }

    PrintTable(results);
    if (!options.jsonPath.empty() && !WriteJson(results, options.jsonPath))
    {
        std::cerr << "halcyra-bench: cannot write " << options.jsonPath << ": " << std::strerror(errno) << std::endl;
        std::_Exit(1);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
