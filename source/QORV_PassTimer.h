// Times each pass of a frame on the CPU. With finishing on, the GL queue is drained
// before and after each pass, so a pass is charged for its own drawing rather than
// for whatever the driver was still doing when it began; without, it is the time
// the program spends issuing the pass.
#pragma once

#include "QORV_FramePass.h"

#include <chrono>

namespace QORV
{

class PassTimer final : public FramePassObserver
{
public:
    explicit PassTimer(bool bFinishEachPass) : m_bFinishEachPass(bFinishEachPass) {}

    void OnPassBegin(const FramePass& pass) override;
    void OnPassEnd(const FramePass& pass) override;

    // The pass's time in the last frame it was drawn in.
    double GetMilliseconds(const FramePass& pass) const { return m_adMilliseconds[pass.iId]; }
    bool FinishesEachPass() const { return m_bFinishEachPass; }
    void SetFinishEachPass(bool bFinish) { m_bFinishEachPass = bFinish; }

private:
    bool m_bFinishEachPass;
    std::chrono::steady_clock::time_point m_PassStart;
    double m_adMilliseconds[FramePassCount] = {};
};

} // namespace QORV
