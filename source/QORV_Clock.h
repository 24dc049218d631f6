// Where the frame loop reads the time: the window's timer, or a stepped clock that
// moves by a fixed time step.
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
