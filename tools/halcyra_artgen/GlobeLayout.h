// How the equirectangular maps of the earth and the moon wrap their spheres: u
// runs once round from the seam at the globe's -z side, v from the south pole (0)
// to the north pole (1). Texture and model both use these functions.
#pragma once

#include <glm/glm.hpp>

#include <cmath>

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

constexpr float kEarthModelRadius = 9.6f;
constexpr float kMoonModelRadius = 5.0f;

} // namespace artgen
