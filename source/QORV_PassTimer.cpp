/*
 * Stores the time from OnPassBegin to OnPassEnd under the pass's iId; a single start time is kept,
 * so passes must not nest.
 */
#include "QORV_PassTimer.h"

#include <GL/glew.h>

namespace QORV
{

void PassTimer::OnPassBegin(const FramePass&)
{
    if (m_bFinishEachPass)
        glFinish();
    m_PassStart = std::chrono::steady_clock::now();
}

void PassTimer::OnPassEnd(const FramePass& pass)
{
    if (m_bFinishEachPass)
        glFinish();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - m_PassStart;
    m_adMilliseconds[pass.iId] = elapsed.count();
}

} // namespace QORV
