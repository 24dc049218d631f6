// Where the frame loop reads the time. The window's timer by default; a stepped
// clock gives tests and the capture tool a fixed time step.
#pragma once

namespace QORV
{

class Clock
{
public:
    virtual ~Clock() = default;
    virtual double GetTime() = 0;
};

} // namespace QORV
