// The benchmark's frames, planned before the first one and then drawn by the program's
// own frame loop, one each step. A measured frame's time runs from the start of its
// step to the start of the next, so it holds the buffer swap the loop makes after the
// step, with the GL queue drained at both ends; the plan therefore closes with a step
// that draws nothing. What is done between frames (a jump along the flight, a key
// tapped, a reading) is planned too, before the frame it precedes, and is not timed.
#pragma once

#include "BenchMeasurement.h"
#include "FloorRenderer.h"
#include "QORV_Scene.h"
#include "QORV_Startup.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QORV::Bench
{

// Heap allocations made in measured frames: the program's own and the whole process's.
struct Allocations
{
    std::uint64_t nProgram = 0;
    std::uint64_t nProcess = 0;
};

struct PlannedFrame
{
    enum Kind
    {
        Program, // the program's frame as its loop draws it
        Floor,   // the floor's frame, from the scene's camera after the scene directed it
        Nothing  // only ends the time of the frame before
    };
    Kind eKind = Nothing;
    double dDelta = 0.0;
    bool bRedrawAll = false;             // every pass redrawn, as the reuse switch's off position draws them
    Measurement* pWhole = nullptr;       // timed whole
    Measurement* pPasses = nullptr;      // timed pass by pass, with the GL queue drained around each
    Allocations* pAllocations = nullptr; // counts what the whole frame allocates
    bool* pLensFlaresSeen = nullptr;     // set when the program's frame drew its flares
    std::vector<std::function<void(Scene&)>> vBefore; // done before the frame, not timed

    static PlannedFrame Untimed(Kind eKind, double dDelta)
    {
        PlannedFrame frame;
        frame.eKind = eKind;
        frame.dDelta = dDelta;
        return frame;
    }
    static PlannedFrame Whole(Kind eKind, double dDelta, Measurement& measurement)
    {
        PlannedFrame frame = Untimed(eKind, dDelta);
        frame.pWhole = &measurement;
        return frame;
    }
    static PlannedFrame ByPass(Kind eKind, double dDelta, Measurement& measurement)
    {
        PlannedFrame frame = Untimed(eKind, dDelta);
        frame.pPasses = &measurement;
        return frame;
    }
};

class Plan
{
public:
    // The floor frames draw the floor once it was made (by a planned action).
    explicit Plan(std::optional<FloorRenderer>& floor) : m_Floor(floor) {}

    // Done after the frame planned last and before the next one.
    void Before(std::function<void(Scene&)> action) { m_vPending.push_back(std::move(action)); }
    void Add(PlannedFrame frame);
    // Closes the plan with the step that ends the last frame's time.
    void Close() { Add(PlannedFrame()); }

    // The plan as the frame loop's step and end condition, at the given fixed step.
    FrameLoop Loop(double dFixedStep);

private:
    void Step(Scene& scene);
    void Draw(Scene& scene, const PlannedFrame& frame, FramePassObserver* pObserver);
    // Where the frame in progress began, and what had been allocated by then.
    void Begin(const PlannedFrame& frame);
    void End();

    std::optional<FloorRenderer>& m_Floor;
    std::vector<PlannedFrame> m_vFrames;
    std::vector<std::function<void(Scene&)>> m_vPending;
    size_t m_nNext = 0;
    const PlannedFrame* m_pTimed = nullptr;
    Clock::time_point m_Start;
    double m_dStartCpuMs = 0.0;
    Allocations m_AllocatedBefore;
};

} // namespace QORV::Bench
