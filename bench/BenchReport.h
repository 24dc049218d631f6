// The benchmark's report: what one run measured, as a table on standard output and
// as JSON for the scripts.
#pragma once

#include "BenchMeasurement.h"
#include "VideoBench.h"

#include <string>
#include <vector>

namespace QORV::Bench
{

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

void PrintTable(const Results& results);
// False when the file cannot be written.
bool WriteJson(const Results& results, const std::string& path);

// The video's run (--video), as a table and as JSON of its own.
void PrintVideoTable(const VideoRun& run, const VideoResults& results);
bool WriteVideoJson(const VideoResults& results, const std::string& path);

} // namespace QORV::Bench
