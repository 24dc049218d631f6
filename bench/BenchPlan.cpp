/*
 * Turns the planned frames into a step and an end condition for the frame loop. Each step drains
 * the GL queue, closes the timing of the frame before, runs the actions queued ahead of the next
 * frame, and only then starts its clock and draws it. The plan must outlive the loop it hands out
 * and must not grow while that loop runs, since m_pTimed points into m_vFrames.
 */
#include "BenchPlan.h"

#include "AllocationCounter.h"
#include "QORV_PassTimer.h"
#include "QORV_Switches.h"

#include <GL/glew.h>

namespace QORV::Bench
{

void Plan::Add(PlannedFrame frame)
{
    // Whatever the caller put in vBefore is replaced by the pending actions.
    frame.vBefore = std::move(m_vPending);
    m_vPending.clear();
    m_vFrames.push_back(std::move(frame));
}

FrameLoop Plan::Loop(double dFixedStep)
{
    FrameLoop loop;
    loop.dFixedStep = dFixedStep;
    loop.isDone = [this](Scene&) { return m_nNext == m_vFrames.size(); };
    loop.step = [this](Scene& scene, double) { Step(scene); };
    return loop;
}

void Plan::Step(Scene& scene)
{
    glFinish();
    End();
    const PlannedFrame& frame = m_vFrames[m_nNext++];
    for (const std::function<void(Scene&)>& action : frame.vBefore)
        action(scene);
    Begin(frame);
    PassTimer timer(true);
    Draw(scene, frame, frame.pPasses != nullptr ? &timer : nullptr);
    if (frame.pPasses != nullptr)
        frame.pPasses->AddPasses(timer);
    if (frame.pLensFlaresSeen != nullptr)
        *frame.pLensFlaresSeen = *frame.pLensFlaresSeen || (scene.GetFrame().flared.glnFramebufferID != 0);
}

void Plan::Begin(const PlannedFrame& frame)
{
    // Untimed frames and those timed by pass leave this null, and End() then records nothing for
    // them.
    m_pTimed = frame.pWhole != nullptr ? &frame : nullptr;
    if (m_pTimed == nullptr)
        return;
    m_AllocatedBefore = Allocations{ProgramAllocations(), ProcessAllocations()};
    // What was done before the frame is not its own.
    glFinish();
    m_dStartCpuMs = ProcessCpuMilliseconds();
    m_Start = Clock::now();
}

// Called with the GL queue drained: the frame and its swap are done.
void Plan::End()
{
    if (m_pTimed == nullptr)
        return;
    m_pTimed->pWhole->AddFrame(Milliseconds(m_Start, Clock::now()), ProcessCpuMilliseconds() - m_dStartCpuMs);
    if (m_pTimed->pAllocations != nullptr)
    {
        m_pTimed->pAllocations->nProgram += ProgramAllocations() - m_AllocatedBefore.nProgram;
        m_pTimed->pAllocations->nProcess += ProcessAllocations() - m_AllocatedBefore.nProcess;
    }
    m_pTimed = nullptr;
}

void Plan::Draw(Scene& scene, const PlannedFrame& frame, FramePassObserver* pObserver)
{
    switch (frame.eKind)
    {
    case PlannedFrame::Program:
    {
        Switches* pSwitches = Switches::GetInstance();
        const bool bReuse = pSwitches->IsOn(Switch::Reuse);
        if (frame.bRedrawAll)
            pSwitches->Set(Switch::Reuse, false);
        scene.SetPassObserver(pObserver);
        Startup::DrawFrame(scene, frame.dDelta);
        scene.SetPassObserver(nullptr);
        // Puts back the value found above, so a redrawn frame does not change how the next one is
        // drawn.
        pSwitches->Set(Switch::Reuse, bReuse);
        break;
    }
    case PlannedFrame::Floor:
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        scene.Direct(frame.dDelta);
        // An earlier planned action must have made the floor: dereferencing an empty optional is
        // undefined.
        m_Floor->RenderFrame(*scene.GetActiveCamera(), pObserver, (scene.GetFrame().flared.glnFramebufferID != 0));
        break;
    case PlannedFrame::Nothing:
        break;
    }
}

} // namespace QORV::Bench
