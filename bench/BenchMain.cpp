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

using Clock = std::chrono::steady_clock;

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
double ResidentMiB(const char* pField)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t nLength = std::char_traits<char>::length(pField);
    while (std::getline(status, line))
        if (line.compare(0, nLength, pField) == 0)
            return std::stod(line.substr(nLength)) / 1024.0;
    return 0.0;
}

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
                         "bloom, flares",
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

double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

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
    template <typename Work>
    void TimeFrame(Work work)
    {
        glFinish();
        const double dCpuStart = ProcessCpuMilliseconds();
        const Clock::time_point start = Clock::now();
        work();
        glFinish();
        m_vWallTimes.push_back(Milliseconds(start, Clock::now()));
        m_vCpuTimes.push_back(ProcessCpuMilliseconds() - dCpuStart);
    }

    // The same frame again with a timer on each pass.
    template <typename Work>
    void TimePasses(Work work)
    {
        PassTimer timer(true);
        work(&timer);
        for (FramePass ePass : FramePassOrder)
            m_avPassTimes[static_cast<int>(ePass)].push_back(timer.GetMilliseconds(ePass));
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

// One place of the flight: the three ways' medians there.
struct FlightPlace
{
    double dTime = 0.0;
    Figures reuse;
    Figures redrawAll;
    Figures floor;
    double dAllocationsPerFrame = 0.0;
};

struct Results
{
    Figures moving;
    Figures movingRedrawAll;
    Figures floor;
    Figures still;
    Figures stillRedrawAll;
    double dStartupSeconds = 0.0;
    double dStartupCpuSeconds = 0.0;
    double dPeakRssMiB = 0.0;
    double dRssMiB = 0.0;
    double dAllocationsPerFrame = 0.0;
    double dProcessAllocationsPerFrame = 0.0;
    bool bLensFlaresDrawn = false;
    // With --overlay: the frame with the overlay closed and open, and its drawing alone.
    bool bOverlay = false;
    Figures overlayClosed;
    Figures overlayOpen;
    double dOverlayDrawMs = 0.0;
    double dOverlayAllocationsPerFrame = 0.0;
    int iFrames = 0;
    double dAt = 0.0;
    // With --sweep: every place of the flight measured.
    std::vector<FlightPlace> vFlight;
};

double FrameToFloor(const FlightPlace& place)
{
    return Ratio(place.reuse.dFrameMs, place.floor.dFrameMs);
}

double ReuseToRedrawAll(const FlightPlace& place)
{
    return Ratio(place.reuse.dFrameMs, place.redrawAll.dFrameMs);
}

// The median and the largest of a figure over the places of the flight.
template <typename Figure>
void FlightSpread(const std::vector<FlightPlace>& vFlight, Figure figure, double& dMedian, double& dWorst)
{
    std::vector<double> vValues;
    for (const FlightPlace& place : vFlight)
        vValues.push_back(figure(place));
    dMedian = Median(vValues);
    dWorst = vValues.empty() ? 0.0 : *std::max_element(vValues.begin(), vValues.end());
}

// The pass that costs the most in the program's frame there.
FramePass DominantPass(const Figures& figures)
{
    FramePass eDominant = FramePass::CubeMap;
    for (FramePass ePass : FramePassOrder)
        if (figures.adPassMs[static_cast<int>(ePass)] > figures.adPassMs[static_cast<int>(eDominant)])
            eDominant = ePass;
    return eDominant;
}

void PrintRow(const char* pFigure, double dReuse, double dRedrawAll, double dFloor)
{
    std::printf("| %-24s | %7.1f ms | %7.1f ms | %7.1f ms | %6.2f | %6.2f |\n", pFigure, dReuse, dRedrawAll, dFloor,
                Ratio(dReuse, dRedrawAll), Ratio(dReuse, dFloor));
}

void PrintFigures(const char* pTitle, const Figures& reuse, const Figures& redrawAll, const Figures& floor)
{
    std::printf("%s\n", pTitle);
    std::printf("| %-24s | %10s | %10s | %10s | %6s | %6s |\n", "figure", "reuse", "redraw all", "floor", "/ all",
                "/ floor");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(26, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str(), std::string(12, '-').c_str(), std::string(8, '-').c_str(),
                std::string(8, '-').c_str());
    PrintRow("frame (median)", reuse.dFrameMs, redrawAll.dFrameMs, floor.dFrameMs);
    PrintRow("frame, CPU time (median)", reuse.dFrameCpuMs, redrawAll.dFrameCpuMs, floor.dFrameCpuMs);
    for (FramePass ePass : FramePassOrder)
    {
        const int i = static_cast<int>(ePass);
        PrintRow((std::string("  ") + GetFramePassName(ePass)).c_str(), reuse.adPassMs[i], redrawAll.adPassMs[i],
                 floor.adPassMs[i]);
    }
}

void PrintTable(const Results& r)
{
    std::printf("Halcyra benchmark: %d x %d, %d frames from t = %.1f s of the flight%s\n", DisplaySettings::Width,
                DisplaySettings::Height, r.iFrames, r.dAt, r.bLensFlaresDrawn ? " (sun on screen)" : "");
    PrintFigures("The flight, camera moving:", r.moving, r.movingRedrawAll, r.floor);
    PrintFigures("Free mode, standing still:", r.still, r.stillRedrawAll, r.floor);
    std::printf("| %-24s | %8.2f s |\n", "start-up to first frame", r.dStartupSeconds);
    std::printf("| %-24s | %8.2f s |\n", "  CPU time until then", r.dStartupCpuSeconds);
    std::printf("| %-24s | %6.0f MiB |\n", "peak resident memory", r.dPeakRssMiB);
    std::printf("| %-24s | %6.0f MiB |\n", "  resident while running", r.dRssMiB);
    std::printf("| %-24s | %10.1f |\n", "allocations per frame", r.dAllocationsPerFrame);
    std::printf("| %-24s | %10.1f |\n", "  driver's (information)", r.dProcessAllocationsPerFrame);
    if (!r.vFlight.empty())
    {
        std::printf("The whole flight, camera moving (reuse, redraw all, floor; the passes of the reuse frame):\n");
        std::printf("| %5s | %8s | %8s | %8s | %6s | %6s |", "t (s)", "reuse", "all", "floor", "/ all", "/ floor");
        for (FramePass ePass : FramePassOrder)
            std::printf(" %10s |", GetFramePassName(ePass));
        std::printf(" %-10s |\n", "dominant");
        for (const FlightPlace& place : r.vFlight)
        {
            std::printf("| %5.0f | %8.1f | %8.1f | %8.1f | %6.2f | %6.2f |", place.dTime, place.reuse.dFrameMs,
                        place.redrawAll.dFrameMs, place.floor.dFrameMs, ReuseToRedrawAll(place), FrameToFloor(place));
            for (FramePass ePass : FramePassOrder)
                std::printf(" %10.1f |", place.reuse.adPassMs[static_cast<int>(ePass)]);
            std::printf(" %-10s |\n", GetFramePassName(DominantPass(place.reuse)));
        }
        double dMedian = 0.0, dWorst = 0.0;
        FlightSpread(r.vFlight, FrameToFloor, dMedian, dWorst);
        std::printf("frame / floor over the flight: median %.2f, worst %.2f\n", dMedian, dWorst);
        FlightSpread(r.vFlight, ReuseToRedrawAll, dMedian, dWorst);
        std::printf("reuse / redraw all over the flight: median %.2f, worst %.2f\n", dMedian, dWorst);
    }
    if (!r.bOverlay)
        return;
    std::printf("The overlay (F2), free mode, standing still:\n");
    std::printf("| %-24s | %7.1f ms |\n", "frame, overlay closed", r.overlayClosed.dFrameMs);
    std::printf("| %-24s | %7.1f ms |\n", "frame, overlay open", r.overlayOpen.dFrameMs);
    std::printf("| %-24s | %7.1f ms |\n", "  the overlay's drawing", r.dOverlayDrawMs);
    std::printf("| %-24s | %10.1f |\n", "allocations per frame", r.dOverlayAllocationsPerFrame);
}

void WritePassTimes(std::ofstream& json, const char* pKey, const Figures& figures, const char* pIndent = "  ",
                    const char* pEnd = "},\n")
{
    json << pIndent << "\"" << pKey << "\": {";
    for (FramePass ePass : FramePassOrder)
        json << (ePass == FramePass::CubeMap ? "" : ", ") << "\"" << GetFramePassName(ePass)
             << "\": " << figures.adPassMs[static_cast<int>(ePass)];
    json << pEnd;
}

void WriteFlight(std::ofstream& json, const std::vector<FlightPlace>& vFlight)
{
    double dMedian = 0.0, dWorst = 0.0;
    FlightSpread(vFlight, FrameToFloor, dMedian, dWorst);
    json << "  \"flight_median_frame_to_floor_ratio\": " << dMedian << ",\n";
    json << "  \"flight_worst_frame_to_floor_ratio\": " << dWorst << ",\n";
    FlightSpread(vFlight, ReuseToRedrawAll, dMedian, dWorst);
    json << "  \"flight_median_reuse_to_redraw_all_ratio\": " << dMedian << ",\n";
    json << "  \"flight_worst_reuse_to_redraw_all_ratio\": " << dWorst << ",\n";
    double dAllocations = 0.0;
    for (const FlightPlace& place : vFlight)
        dAllocations = std::max(dAllocations, place.dAllocationsPerFrame);
    json << "  \"flight_allocations_per_frame\": " << dAllocations << ",\n";
    json << "  \"flight\": [\n";
    for (size_t i = 0; i < vFlight.size(); ++i)
    {
        const FlightPlace& place = vFlight[i];
        json << "    {\"t\": " << place.dTime << ", \"frame_ms\": " << place.reuse.dFrameMs
             << ", \"redraw_all_frame_ms\": " << place.redrawAll.dFrameMs
             << ", \"floor_frame_ms\": " << place.floor.dFrameMs
             << ", \"frame_to_floor_ratio\": " << FrameToFloor(place)
             << ", \"reuse_to_redraw_all_ratio\": " << ReuseToRedrawAll(place) << ",\n";
        WritePassTimes(json, "pass_ms", place.reuse, "     ", "},\n");
        WritePassTimes(json, "redraw_all_pass_ms", place.redrawAll, "     ", "},\n");
        WritePassTimes(json, "floor_pass_ms", place.floor, "     ", "}}");
        json << (i + 1 < vFlight.size() ? ",\n" : "\n");
    }
    json << "  ],\n";
}

bool WriteJson(const Results& r, const std::string& path)
{
    std::ofstream json(path);
    if (!json)
        return false;
    json << "{\n";
    json << "  \"width\": " << DisplaySettings::Width << ",\n";
    json << "  \"height\": " << DisplaySettings::Height << ",\n";
    json << "  \"frames\": " << r.iFrames << ",\n";
    json << "  \"flight_time_s\": " << r.dAt << ",\n";
    json << "  \"lens_flares_drawn\": " << (r.bLensFlaresDrawn ? "true" : "false") << ",\n";
    json << "  \"frame_ms\": " << r.moving.dFrameMs << ",\n";
    json << "  \"redraw_all_frame_ms\": " << r.movingRedrawAll.dFrameMs << ",\n";
    json << "  \"floor_frame_ms\": " << r.floor.dFrameMs << ",\n";
    json << "  \"frame_to_floor_ratio\": " << Ratio(r.moving.dFrameMs, r.floor.dFrameMs) << ",\n";
    json << "  \"reuse_to_redraw_all_ratio\": " << Ratio(r.moving.dFrameMs, r.movingRedrawAll.dFrameMs) << ",\n";
    json << "  \"frame_cpu_ms\": " << r.moving.dFrameCpuMs << ",\n";
    json << "  \"redraw_all_frame_cpu_ms\": " << r.movingRedrawAll.dFrameCpuMs << ",\n";
    json << "  \"floor_frame_cpu_ms\": " << r.floor.dFrameCpuMs << ",\n";
    WritePassTimes(json, "pass_ms", r.moving);
    WritePassTimes(json, "redraw_all_pass_ms", r.movingRedrawAll);
    WritePassTimes(json, "floor_pass_ms", r.floor);
    json << "  \"still_frame_ms\": " << r.still.dFrameMs << ",\n";
    json << "  \"still_redraw_all_frame_ms\": " << r.stillRedrawAll.dFrameMs << ",\n";
    json << "  \"still_reuse_to_redraw_all_ratio\": " << Ratio(r.still.dFrameMs, r.stillRedrawAll.dFrameMs) << ",\n";
    WritePassTimes(json, "still_pass_ms", r.still);
    WritePassTimes(json, "still_redraw_all_pass_ms", r.stillRedrawAll);
    json << "  \"startup_s\": " << r.dStartupSeconds << ",\n";
    json << "  \"startup_cpu_s\": " << r.dStartupCpuSeconds << ",\n";
    json << "  \"peak_rss_mib\": " << r.dPeakRssMiB << ",\n";
    json << "  \"rss_mib\": " << r.dRssMiB << ",\n";
    json << "  \"allocations_per_frame\": " << r.dAllocationsPerFrame << ",\n";
    if (!r.vFlight.empty())
        WriteFlight(json, r.vFlight);
    json << "  \"process_allocations_per_frame\": " << r.dProcessAllocationsPerFrame << (r.bOverlay ? ",\n" : "\n");
    if (r.bOverlay)
    {
        json << "  \"overlay_closed_frame_ms\": " << r.overlayClosed.dFrameMs << ",\n";
        json << "  \"overlay_open_frame_ms\": " << r.overlayOpen.dFrameMs << ",\n";
        json << "  \"overlay_draw_ms\": " << r.dOverlayDrawMs << ",\n";
        json << "  \"overlay_allocations_per_frame\": " << r.dOverlayAllocationsPerFrame << "\n";
    }
    json << "}\n";
    return static_cast<bool>(json);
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
        const Clock::time_point start = Clock::now();
        Overlay::GetInstance()->Draw(scene);
        glFinish();
        vDrawTimes.push_back(Milliseconds(start, Clock::now()));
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
    LaunchSettings settings;
    settings.pTitle = "HALCYRA benchmark";
    settings.bSilentAudio = true;
    settings.pInput = &input;
    Scene* pScene = Startup::Launch(argv, settings);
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
