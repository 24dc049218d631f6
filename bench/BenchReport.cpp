/*
 * Formats finished medians as text tables on the standard output and as JSON in a file, for the
 * frame benchmark and for the video run. Nothing is measured here: ratios are worked out from the
 * medians while printing, and Ratio() gives 0 where there is no reference, so a 0 in a ratio
 * column can mean a missing figure and not a very fast frame. The JSON is put together by hand, so
 * each block has to leave behind the comma or brace that the next one needs.
 */
#include "BenchReport.h"

#include "QORV_DisplaySettings.h"
#include "QORV_Scene.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace QORV::Bench
{

namespace
{

// Opens a report and writes its first keys, the build's size.
bool StartJson(std::ofstream& json, const std::string& path)
{
    // An existing file is emptied. A failed open leaves the stream in its failed state, where the
    // writes below do nothing, so the one test at the end covers it. The object is left open after
    // a comma: the caller must write at least one more key and the closing brace.
    json.open(path);
    json << "{\n";
    json << "  \"width\": " << DisplaySettings::Width << ",\n";
    json << "  \"height\": " << DisplaySettings::Height << ",\n";
    return static_cast<bool>(json);
}

double FrameToFloor(const FlightPlace& place)
{
    // How many times the cost of the pass-through drawing the program's frame takes: 30 ms over a
    // floor of 12 ms gives 2.5.
    return Ratio(place.reuse.dFrameMs, place.floor.dFrameMs);
}

double ReuseToRedrawAll(const FlightPlace& place)
{
    // Below 1 where reuse saves time: 18 ms against 24 ms redrawn gives 0.75.
    return Ratio(place.reuse.dFrameMs, place.redrawAll.dFrameMs);
}

// The median and the largest of a figure over the places of the flight.
template <typename Figure>
void FlightSpread(const std::vector<FlightPlace>& vFlight, Figure figure, double& dMedian, double& dWorst)
{
    // Ratios of 1.5, 4.0 and 2.0 give a median of 2.0 and a worst of 4.0. A place without a
    // reference time counts as 0 and pulls the median down.
    std::vector<double> vValues;
    for (const FlightPlace& place : vFlight)
        vValues.push_back(figure(place));
    dMedian = Median(vValues);
    // max_element returns the end iterator for an empty range, which must not be dereferenced;
    // both results are 0 then.
    dWorst = vValues.empty() ? 0.0 : *std::max_element(vValues.begin(), vValues.end());
}

// The pass that costs the most in the program's frame there.
const FramePass& DominantPass(const Figures& figures)
{
    // The comparison is strict, so on a tie the pass listed first wins, and with no times at all
    // the result is the first pass.
    const FramePass* pDominant = &kFramePasses[0];
    for (const FramePass& pass : kFramePasses)
        if (figures.adPassMs[pass.iId] > figures.adPassMs[pDominant->iId])
            pDominant = &pass;
    return *pDominant;
}

void PrintRow(const char* pFigure, double dReuse, double dRedrawAll, double dFloor)
{
    // Both ratios have the reuse time on top: 30, 40 and 12 ms print as 0.75 and 2.50.
    std::printf("| %-24s | %7.1f ms | %7.1f ms | %7.1f ms | %6.2f | %6.2f |\n", pFigure, dReuse, dRedrawAll, dFloor,
                Ratio(dReuse, dRedrawAll), Ratio(dReuse, dFloor));
}

void PrintFigures(const char* pTitle, const Figures& reuse, const Figures& redrawAll, const Figures& floor)
{
    std::printf("%s\n", pTitle);
    std::printf("| %-24s | %10s | %10s | %10s | %6s | %6s |\n", "figure", "reuse", "redraw all", "floor", "/ all",
                "/ floor");
    // Each run of dashes is its column's width plus the two spaces around it: 24 + 2, 10 + 2 and 6
    // + 2. A changed width has to be changed here, in the header and in PrintRow(), whose "%7.1f
    // ms" also fills 10. The temporary strings live until printf returns.
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(26, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str(), std::string(12, '-').c_str(), std::string(8, '-').c_str(),
                std::string(8, '-').c_str());
    PrintRow("frame (median)", reuse.dFrameMs, redrawAll.dFrameMs, floor.dFrameMs);
    PrintRow("frame, CPU time (median)", reuse.dFrameCpuMs, redrawAll.dFrameCpuMs, floor.dFrameCpuMs);
    for (const FramePass& pass : kFramePasses)
    {
        // Times are stored by the pass's id, not by its position in kFramePasses.
        const int i = pass.iId;
        PrintRow((std::string("  ") + pass.pName).c_str(), reuse.adPassMs[i], redrawAll.adPassMs[i], floor.adPassMs[i]);
    }
}

} // namespace

void PrintTable(const Results& r)
{
    // The frame count is the number of rounds: each way of drawing has that many whole frames and
    // as many timed by pass behind its medians.
    std::printf("Halcyra benchmark: %d x %d, %d frames from t = %.1f s of the flight%s\n", DisplaySettings::Width,
                DisplaySettings::Height, r.iFrames, r.dAt, r.bLensFlaresDrawn ? " (sun on screen)" : "");
    PrintFigures("The flight, camera moving:", r.moving, r.movingRedrawAll, r.floor);
    // The floor is drawn only in the moving rounds, so the still frames are held against that same
    // floor.
    PrintFigures("Free mode, standing still:", r.still, r.stillRedrawAll, r.floor);
    std::printf("| %-24s | %8.2f s |\n", "start-up to first frame", r.dStartupSeconds);
    std::printf("| %-24s | %8.2f s |\n", "  CPU time until then", r.dStartupCpuSeconds);
    std::printf("| %-24s | %6.0f MiB |\n", "peak resident memory", r.dPeakRssMiB);
    std::printf("| %-24s | %6.0f MiB |\n", "  resident while running", r.dRssMiB);
    std::printf("| %-24s | %10.1f |\n", "allocations per frame", r.dAllocationsPerFrame);
    // Counts every malloc of the process, the program's own among them, so it is not to be added
    // to the row above.
    std::printf("| %-24s | %10.1f |\n", "  driver's (information)", r.dProcessAllocationsPerFrame);
    if (!r.vFlight.empty())
    {
        std::printf("The whole flight, camera moving (reuse, redraw all, floor; the passes of the reuse frame):\n");
        std::printf("| %5s | %8s | %8s | %8s | %6s | %6s |", "t (s)", "reuse", "all", "floor", "/ all", "/ floor");
        // The header and the rows below both walk kFramePasses, so a new pass gets its column in
        // both. A name longer than 10 characters would push the header out of line.
        for (const FramePass& pass : kFramePasses)
            std::printf(" %10s |", pass.pName);
        std::printf(" %-10s |\n", "dominant");
        for (const FlightPlace& place : r.vFlight)
        {
            std::printf("| %5.0f | %8.1f | %8.1f | %8.1f | %6.2f | %6.2f |", place.dTime, place.reuse.dFrameMs,
                        place.redrawAll.dFrameMs, place.floor.dFrameMs, ReuseToRedrawAll(place), FrameToFloor(place));
            for (const FramePass& pass : kFramePasses)
                std::printf(" %10.1f |", place.reuse.adPassMs[pass.iId]);
            std::printf(" %-10s |\n", DominantPass(place.reuse).pName);
        }
        double dMedian = 0.0, dWorst = 0.0;
        FlightSpread(r.vFlight, FrameToFloor, dMedian, dWorst);
        std::printf("frame / floor over the flight: median %.2f, worst %.2f\n", dMedian, dWorst);
        // Overwrites both values of the call before. The worst ratio here is the place where reuse
        // saves the least.
        FlightSpread(r.vFlight, ReuseToRedrawAll, dMedian, dWorst);
        std::printf("reuse / redraw all over the flight: median %.2f, worst %.2f\n", dMedian, dWorst);
    }
    // Leaves early without the overlay's figures, so a section meant for every run has to be
    // printed above this line.
    if (!r.bOverlay)
        return;
    std::printf("The overlay (F2), free mode, standing still:\n");
    std::printf("| %-24s | %7.1f ms |\n", "frame, overlay closed", r.overlayClosed.dFrameMs);
    std::printf("| %-24s | %7.1f ms |\n", "frame, overlay open", r.overlayOpen.dFrameMs);
    // Timed by itself with the GL queue drained before and after, so it need not equal the
    // difference between the two rows above.
    std::printf("| %-24s | %7.1f ms |\n", "  the overlay's drawing", r.dOverlayDrawMs);
    std::printf("| %-24s | %10.1f |\n", "allocations per frame", r.dOverlayAllocationsPerFrame);
}

namespace
{

// pEnd closes the pass object and also whatever the caller wants closed with it, so the caller
// decides whether a comma follows.
void WritePassTimes(std::ofstream& json, const char* pKey, const Figures& figures, const char* pIndent = "  ",
                    const char* pEnd = "},\n")
{
    json << pIndent << "\"" << pKey << "\": {";
    // The separator is left out for id 0 only, which relies on that pass coming first in
    // kFramePasses.
    for (const FramePass& pass : kFramePasses)
        json << (pass.iId == 0 ? "" : ", ") << "\"" << pass.pName << "\": " << figures.adPassMs[pass.iId];
    json << pEnd;
}

// Writes its keys into the middle of the report's object and ends with a comma, so another key
// must follow the call.
void WriteFlight(std::ofstream& json, const std::vector<FlightPlace>& vFlight)
{
    double dMedian = 0.0, dWorst = 0.0;
    FlightSpread(vFlight, FrameToFloor, dMedian, dWorst);
    json << "  \"flight_median_frame_to_floor_ratio\": " << dMedian << ",\n";
    json << "  \"flight_worst_frame_to_floor_ratio\": " << dWorst << ",\n";
    FlightSpread(vFlight, ReuseToRedrawAll, dMedian, dWorst);
    json << "  \"flight_median_reuse_to_redraw_all_ratio\": " << dMedian << ",\n";
    json << "  \"flight_worst_reuse_to_redraw_all_ratio\": " << dWorst << ",\n";
    // The largest value over the places, not a mean: 0, 0 and 3.5 give 3.5, so one place that
    // allocates is not averaged away.
    double dAllocations = 0.0;
    for (const FlightPlace& place : vFlight)
        dAllocations = std::max(dAllocations, place.dAllocationsPerFrame);
    json << "  \"flight_allocations_per_frame\": " << dAllocations << ",\n";
    json << "  \"flight\": [\n";
    for (size_t i = 0; i < vFlight.size(); ++i)
    {
        const FlightPlace& place = vFlight[i];
        // This opens the place's object and leaves it open; the three pass objects below go inside
        // it.
        json << "    {\"t\": " << place.dTime << ", \"frame_ms\": " << place.reuse.dFrameMs
             << ", \"redraw_all_frame_ms\": " << place.redrawAll.dFrameMs
             << ", \"floor_frame_ms\": " << place.floor.dFrameMs
             << ", \"frame_to_floor_ratio\": " << FrameToFloor(place)
             << ", \"reuse_to_redraw_all_ratio\": " << ReuseToRedrawAll(place) << ",\n";
        WritePassTimes(json, "pass_ms", place.reuse, "     ", "},\n");
        WritePassTimes(json, "redraw_all_pass_ms", place.redrawAll, "     ", "},\n");
        // The second brace closes the place's object, opened before its time.
        WritePassTimes(json, "floor_pass_ms", place.floor, "     ", "}}");
        // JSON allows no comma after the last element of an array.
        json << (i + 1 < vFlight.size() ? ",\n" : "\n");
    }
    json << "  ],\n";
}

} // namespace

bool WriteJson(const Results& r, const std::string& path)
{
    std::ofstream json;
    if (!StartJson(json, path))
        return false;
    json << "  \"frames\": " << r.iFrames << ",\n";
    json << "  \"flight_time_s\": " << r.dAt << ",\n";
    json << "  \"lens_flares_drawn\": " << (r.bLensFlaresDrawn ? "true" : "false") << ",\n";
    json << "  \"frame_ms\": " << r.moving.dFrameMs << ",\n";
    json << "  \"redraw_all_frame_ms\": " << r.movingRedrawAll.dFrameMs << ",\n";
    json << "  \"floor_frame_ms\": " << r.floor.dFrameMs << ",\n";
    // Worked out from the unrounded medians, so it can differ a little from dividing the rounded
    // times of the printed table.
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
    // The flight's keys exist only after a sweep, so a reader of the report must treat them as
    // optional, like the overlay's.
    if (!r.vFlight.empty())
        WriteFlight(json, r.vFlight);
    // The last key written in every run: its comma depends on whether the overlay's keys follow. A
    // key added after it has to take over that choice.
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

namespace
{

// A part of the run's seconds in percent: 5 s of a 20 s run give 25.0. A run of no length gives 0.
double Share(double dPart, const VideoResults& r)
{
    return 100.0 * Ratio(dPart, r.dSeconds);
}

} // namespace

void PrintVideoTable(const VideoRun& run, const VideoResults& r)
{
    // The start is worked out from the first frame's number. The cast keeps the fraction even if
    // the rate is a whole number: frame 45 at 30 a second is 1.5 s, where whole numbers would give
    // 1.
    std::printf("Halcyra benchmark, the video: %d x %d, %ld frames from t = %.1f s of the flight into %s\n",
                DisplaySettings::Width, DisplaySettings::Height, r.times.lFrames,
                static_cast<double>(r.lFirstFrame) / Scene::kScriptedFramesPerSecond, run.path.c_str());
    std::printf("| %-32s | %10.1f |\n", "frames per second", r.FramesPerSecond());
    std::printf("| %-32s | %8.1f s |\n", "first frame to closed file", r.dSeconds);
    std::printf("| %-32s | %10.2f |\n", "  times real time", r.TimesRealTime());
    std::printf("| %-32s | %8.1f %% |\n", "drawing", Share(r.times.dDraw, r));
    std::printf("| %-32s | %8.1f %% |\n", "reading back", Share(r.times.dReadBack, r));
    std::printf("| %-32s | %8.1f %% |\n", "waiting for the encoder", Share(r.times.dWait, r));
    std::printf("| %-32s | %8.1f %% |\n", "finishing the file", Share(r.dFinishSeconds, r));
    // Encoding goes on in a thread of its own, beside the steps above, so this share is not a
    // further slice to add to theirs.
    std::printf("| %-32s | %8.1f %% |\n", "encoding thread busy", Share(r.times.dEncode, r));
    // Seconds to milliseconds for each frame: 12 s of CPU time over 300 frames print as 40.0 ms.
    // Ratio() also covers a run without frames.
    std::printf("| %-32s | %7.1f ms |\n", "CPU time per frame", 1000.0 * Ratio(r.dCpuSeconds, r.times.lFrames));
    std::printf("| %-32s | %8.2f s |\n", "start-up to first frame", r.dStartupSeconds);
    std::printf("| %-32s | %6.0f MiB |\n", "peak resident memory", r.dPeakRssMiB);
    std::printf("| %-32s | %10.1f |\n", "allocations per frame", r.dAllocationsPerFrame);
}

bool WriteVideoJson(const VideoResults& r, const std::string& path)
{
    std::ofstream json;
    if (!StartJson(json, path))
        return false;
    json << "  \"video_frames\": " << r.times.lFrames << ",\n";
    json << "  \"video_first_frame\": " << r.lFirstFrame << ",\n";
    json << "  \"video_seconds\": " << r.dSeconds << ",\n";
    json << "  \"video_frames_per_second\": " << r.FramesPerSecond() << ",\n";
    json << "  \"video_times_real_time\": " << r.TimesRealTime() << ",\n";
    // The shares are fractions here and percentages in the table: 0.25 in the file is 25.0 % on
    // screen.
    json << "  \"video_draw_share\": " << Ratio(r.times.dDraw, r.dSeconds) << ",\n";
    json << "  \"video_read_back_share\": " << Ratio(r.times.dReadBack, r.dSeconds) << ",\n";
    json << "  \"video_encoder_wait_share\": " << Ratio(r.times.dWait, r.dSeconds) << ",\n";
    json << "  \"video_finish_share\": " << Ratio(r.dFinishSeconds, r.dSeconds) << ",\n";
    json << "  \"video_encoder_busy_share\": " << Ratio(r.times.dEncode, r.dSeconds) << ",\n";
    json << "  \"video_cpu_ms_per_frame\": " << 1000.0 * Ratio(r.dCpuSeconds, r.times.lFrames) << ",\n";
    // The start-up, memory and allocation keys have the same names as in WriteJson(), so one
    // reader can take them from either report.
    json << "  \"startup_s\": " << r.dStartupSeconds << ",\n";
    json << "  \"peak_rss_mib\": " << r.dPeakRssMiB << ",\n";
    // The last key has no comma; one added after it needs the comma put here.
    json << "  \"allocations_per_frame\": " << r.dAllocationsPerFrame << "\n";
    json << "}\n";
    return static_cast<bool>(json);
}

} // namespace QORV::Bench
