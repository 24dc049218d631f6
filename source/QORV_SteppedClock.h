// A clock that moves only when told, so that every frame advances by a fixed time step.
#pragma once

#include "QORV_Clock.h"

namespace QORV
{

class SteppedClock final : public Clock
{
public:
    double GetTime() override { return m_dTime; }
    void Advance(double dSeconds) { m_dTime += dSeconds; }

private:
    double m_dTime = 0.0;
};

} // namespace QORV
