// How the equirectangular maps of the earth and the moon wrap their spheres: u
// runs once round from the seam at the globe's -z side, v from the south pole (0)
// to the north pole (1). Texture and model both use these functions.
#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace artgen
{

constexpr float kGlobeSeamAngle = 3.14159265f;

inline glm::vec3 GlobeDirection(float fU, float fV)
{
    const float fLongitude = kGlobeSeamAngle + 6.28318531f * fU;
    const float fLatitude = 3.14159265f * (fV - 0.5f);
    return glm::vec3(std::cos(fLatitude) * std::sin(fLongitude), std::sin(fLatitude),
                     std::cos(fLatitude) * std::cos(fLongitude));
}

// The earth model is turned so that this point of the globe faces up (+y), under
// the scene: a coast at about 25 degrees north.
constexpr float kEarthTiltDegrees = -65.0f;

// The earth's map spends its texels where the flight looks closely: the globe's
// u and v (as the lathe lays them, one step per segment of the model) are each
// mapped to the map's by a piecewise-linear function with its nodes on the model's
// grid lines. Across each triangle the texture coordinate then moves exactly as the
// globe's does, so map and model agree everywhere. Outside the window the map keeps
// half the density of a plain 8192 x 4096 map, as a 4096-wide map has.
class EarthMapAxis
{
public:
    // iSegments grid steps; steps [iFirst, iEnd) are the window, whose neighbours
    // taper at fTaper times the outside density.
    EarthMapAxis(int iSegments, int iFirst, int iEnd, float fTaper) : m_vNodes(iSegments + 1, 0.0f)
    {
        constexpr float kOutside = 0.5f;
        const float fWindow = (1.0f - kOutside * (iSegments - (iEnd - iFirst) - 2) / iSegments -
                               2.0f * fTaper * kOutside / iSegments) *
                              iSegments / (iEnd - iFirst);
        for (int i = 0; i < iSegments; ++i)
        {
            const bool bWindow = i >= iFirst && i < iEnd;
            const bool bTaper = i == iFirst - 1 || i == iEnd;
            const float fDensity = bWindow ? fWindow : (bTaper ? fTaper * kOutside : kOutside);
            m_vNodes[i + 1] = m_vNodes[i] + fDensity / iSegments;
        }
        m_vNodes.back() = 1.0f;
    }

    // The map's coordinate of the globe's.
    float ToMap(float fGlobe) const
    {
        const int n = static_cast<int>(m_vNodes.size()) - 1;
        const float f = std::clamp(fGlobe, 0.0f, 1.0f) * n;
        const int i = std::min(n - 1, static_cast<int>(f));
        return m_vNodes[i] + (f - i) * (m_vNodes[i + 1] - m_vNodes[i]);
    }

    // The globe's coordinate of the map's.
    float ToGlobe(float fMap) const
    {
        const int n = static_cast<int>(m_vNodes.size()) - 1;
        const auto it = std::upper_bound(m_vNodes.begin(), m_vNodes.end(), fMap);
        const int i = std::clamp(static_cast<int>(it - m_vNodes.begin()) - 1, 0, n - 1);
        return (i + (fMap - m_vNodes[i]) / (m_vNodes[i + 1] - m_vNodes[i])) / n;
    }

    // Map units per globe unit at a globe coordinate.
    float Density(float fGlobe) const
    {
        const int n = static_cast<int>(m_vNodes.size()) - 1;
        const int i = std::clamp(static_cast<int>(fGlobe * n), 0, n - 1);
        return (m_vNodes[i + 1] - m_vNodes[i]) * n;
    }

private:
    std::vector<float> m_vNodes;
};

constexpr int kEarthModelSegments = 128; // round; half as many from pole to pole

// The window the closest views look into: longitudes u 0.453 .. 0.547 and latitudes
// v 0.5625 .. 0.71875 of the globe, where a plain map would show a texel over
// several pixels.
inline const EarthMapAxis& EarthMapU()
{
    static const EarthMapAxis axis(kEarthModelSegments, 58, 70, 4.0f);
    return axis;
}

inline const EarthMapAxis& EarthMapV()
{
    static const EarthMapAxis axis(kEarthModelSegments / 2, 36, 46, 3.0f);
    return axis;
}

constexpr float kEarthModelRadius = 9.6f;
constexpr float kMoonModelRadius = 5.0f;

} // namespace artgen
