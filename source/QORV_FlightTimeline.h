// The scripted flight as one table: each row moves the flight camera at steady rates
// while the clock is strictly inside its span; rows whose spans overlap all act in
// the same frame, in the table's order. The scene plays it, and the check that the
// flight keeps clear of every model integrates the same rows.
#pragma once

#include <glm/glm.hpp>

namespace QORV
{

// A steady rate, so much every so many seconds. Kept as the two numbers, so that a
// frame's step is dDelta * dAmount / dSeconds, rounded to float once.
struct FlightRate
{
    double dAmount = 0.0;
    double dSeconds = 1.0;

    bool IsStill() const { return dAmount == 0.0; }
    float Step(double dDelta) const { return static_cast<float>(dDelta * dAmount / dSeconds); }
    double PerSecond() const { return dAmount / dSeconds; }
};

struct FlightSegment
{
    // Acts while dFrom < t < dTo, t the clock after the frame's delta is added.
    double dFrom;
    double dTo;
    // World units along x, y and z, then degrees about the camera's own axes; a row
    // moves the camera first, then pitches, then turns.
    FlightRate translateX, translateY, translateZ;
    FlightRate pitch, yaw;

    bool IsActive(double t) const { return dFrom < t && t < dTo; }
    bool Translates() const { return !translateX.IsStill() || !translateY.IsStill() || !translateZ.IsStill(); }
    glm::dvec3 TranslationPerSecond() const
    {
        return {translateX.PerSecond(), translateY.PerSecond(), translateZ.PerSecond()};
    }
};

namespace FlightTimeline
{

// The loop's length; the flight starts again after it.
constexpr double kLoopSeconds = 80.0;

// {amount, seconds}; {} stands still.
inline constexpr FlightSegment kSegments[] = {
    // From the start past the astronaut.
    {0.0, 10.0, {}, {}, {-1.0, 10.0}, {}, {}},
    {9.0, 13.0, {}, {}, {}, {-5.0, 1.0}, {}},
    {9.0, 13.0, {-1.0, 10.0}, {-1.0, 10.0}, {-1.0, 10.0}, {}, {}},
    {13.0, 16.0, {}, {-1.0, 10.0}, {-1.0, 10.0}, {}, {}},
    {16.0, 25.0, {}, {}, {-1.0, 10.0}, {}, {}},
    // The turn towards the sun.
    {24.0, 27.5, {1.0, 6.0}, {}, {1.0, 5.0}, {8.0, 1.0}, {-50.0, 1.0}},
    {27.0, 32.0, {}, {0.125, 1.0}, {}, {}, {}},
    // Round the capsule, then away.
    {32.0, 43.0, {}, {}, {}, {}, {-15.0, 1.0}},
    {32.0, 50.0, {1.0, 12.0}, {}, {0.25, 1.0}, {}, {}},
    {39.0, 45.0, {}, {}, {}, {-4.0, 1.0}, {}},
    {50.0, 80.0, {}, {}, {-0.25, 1.0}, {}, {4.0, 1.0}},
};

} // namespace FlightTimeline

} // namespace QORV
